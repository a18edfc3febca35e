/*
 * Gives a window placement its starting values and serialises it, leaving the points and the
 * rectangle to their own versioned forms.
 */
#include "foundation/XPWindowPosition.h"

#include "foundation/XPArchive.h"

CXPWindowPosition::CXPWindowPosition()
{
    ptMaxPosition = {-1, -1};
    ptMinPosition = {-1, -1};
    rcNormalPosition.left = -1;
    rcNormalPosition.top = -1;
    rcNormalPosition.right = 500;
    rcNormalPosition.bottom = 500;
}

void CXPWindowPosition::vSerialize(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (ar.bIsLoading())
        lVersion = 0;
    // When storing, lVersion stays 1, so only a load can be refused for its version.
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    ar.bXfer(ulFlags);
    ar.bXfer(ulShowCmd);
    ptMaxPosition.vSerialize(ar);
    ptMinPosition.vSerialize(ar);
    rcNormalPosition.vSerialize(ar);
}
