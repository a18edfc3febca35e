/*
 * Serialises a rectangle behind a version number and joins two rectangles into their bounding one.
 */
#include "foundation/XPRect.h"

#include "foundation/XPArchive.h"

#include <algorithm>

void CXPRect::vSerialize(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (ar.bIsLoading())
        lVersion = 0;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    ar.bXfer(left);
    ar.bXfer(right);
    ar.bXfer(top);
    ar.bXfer(bottom);
}

bool bUnionRect(CXPRect& out, const CXPRect& a, const CXPRect& b)
{
    if (a.bIsEmpty())
    {
        out = b;
        return !b.bIsEmpty();
    }
    if (b.bIsEmpty())
    {
        out = a;
        return true;
    }
    // Built in a local because out may be the same object as a or b, whose sides are still being
    // read.
    CXPRect u;
    u.left = std::min(a.left, b.left);
    u.top = std::min(a.top, b.top);
    u.right = std::max(a.right, b.right);
    u.bottom = std::max(a.bottom, b.bottom);
    out = u;
    return !out.bIsEmpty();
}
