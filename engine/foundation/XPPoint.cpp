/*
 * Transfers a point through an archive behind a version number, in either direction.
 */
#include "foundation/XPPoint.h"

#include "foundation/XPArchive.h"

void CXPPoint::vSerialize(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (ar.bIsLoading())
        lVersion = 0;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    ar.bXfer(x);
    ar.bXfer(y);
}
