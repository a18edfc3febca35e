#pragma once
// Called by the hosting views before they redraw a list of rectangles.

#include "foundation/XPRect.h"

#include <QRectF>

#include <vector>

class DrawHelpers
{
public:
    // Removes repeated and all-zero rectangles in place (the first element always stays).
    static void removeDuplicateRects(std::vector<CXPRect>* pvecRects);
    // The same for the view's pending rectangles: a rectangle equal to an earlier one, or empty
    // (width or height not positive), goes; the first element always stays.
    static void removeDuplicateNSRects(std::vector<QRectF>* pvecRects);
};
