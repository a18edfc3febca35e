/*
 * Thins lists of rectangles in place; one form passes the work to a shared routine, the other
 * compares pairs itself and keeps the survivors in order.
 */
#include "platform/DrawHelpers.h"

#include "graphics/DrawPrimitives.h"

void DrawHelpers::removeDuplicateRects(std::vector<CXPRect>* pvecRects)
{
    vRemoveDuplicateRects(pvecRects);
}

void DrawHelpers::removeDuplicateNSRects(std::vector<QRectF>* pvecRects)
{
    if (!pvecRects)
        return;
    std::vector<QRectF>& v = *pvecRects;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size();)
        {
            // Exact equality: Qt's own operator compares fuzzily.
            const bool bSame = v[j].x() == v[i].x() && v[j].y() == v[i].y() && v[j].width() == v[i].width() &&
                               v[j].height() == v[i].height();
            // Negated so that a NaN size goes too. After an erase j stays, as the next element has
            // moved there.
            if (bSame || !(v[j].width() > 0.0) || !(v[j].height() > 0.0))
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(j));
            else
                ++j;
        }
}
