#pragma once
// Looking up what a recording context filled: the fill whose path is a rectangle with its top left
// corner at (x, y), as the meter bars of tiles and rows draw their parts.

#include "graphics/RecordingContext.h"

#include <gtest/gtest.h>

#include <vector>

// The fill of the filled rectangle at (x, y), or null.
inline const CDrawCall* pcFillAt(const std::vector<CDrawCall>& vecFills, double x, double y)
{
    for (const CDrawCall& c : vecFills)
        for (const CPathElement& e : c.vecPath)
            if (e.eType == EPathElement::Rect && e.vecArgs.size() == 4 && e.vecArgs[0] == x &&
                e.vecArgs[1] == y)
                return &c;
    return nullptr;
}

// The meter bar at x (from 10 down to 110) has its top light of cTop and its bottom light of cBottom.
inline void vExpectBarLights(const std::vector<CDrawCall>& vecFills, double x, const CGfxColour& cTop,
                             const CGfxColour& cBottom)
{
    const CDrawCall* pTop = pcFillAt(vecFills, x, 10);
    const CDrawCall* pBottom = pcFillAt(vecFills, x, 106);
    ASSERT_TRUE(pTop && pBottom);
    EXPECT_EQ(pTop->cState.cFill, cTop);
    EXPECT_EQ(pBottom->cState.cFill, cBottom);
}
