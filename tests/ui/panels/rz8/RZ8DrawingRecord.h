#pragma once
// What a panel draws, recorded without pixels: the white outlines (framed boxes) by their bounds,
// and the texts with where they were drawn.

#include "graphics/RecordingContext.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace rz8panel
{
struct SRZ8Drawing
{
    std::vector<CXPRect> vecFrames; // white outlines
    std::vector<std::string> vecTexts;
    std::vector<CDrawCall> vecTextCalls;
};

// The bounds of a drawn path; bRound rounds fractional edges (anti-aliased strokes at half pixels)
// to the nearest pixel instead of truncating them.
inline CXPRect cRZ8DrawingBounds(const CDrawCall& c, bool bRound = false)
{
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (const CPathElement& e : c.vecPath)
    {
        if (e.eType != EPathElement::MoveTo && e.eType != EPathElement::LineTo &&
            e.eType != EPathElement::ArcToPoint)
            continue;
        for (size_t i = 0; i + 1 < std::min<size_t>(e.vecArgs.size(), 4); i += 2)
        {
            l = std::min(l, e.vecArgs[i]);
            r = std::max(r, e.vecArgs[i]);
            t = std::min(t, e.vecArgs[i + 1]);
            b = std::max(b, e.vecArgs[i + 1]);
        }
    }
    if (bRound)
        return CXPRect{int32_t(std::lround(l)), int32_t(std::lround(t)), int32_t(std::lround(r)),
                       int32_t(std::lround(b))};
    return CXPRect{int32_t(l), int32_t(t), int32_t(r), int32_t(b)};
}

inline SRZ8Drawing cRZ8Draw(CRZ8ControlPanel& p, const CXPRect& rDirty = CXPRect{0, 0, 840, 681})
{
    CRecordingContext cContext;
    p.vDrawPanel(cContext, rDirty);
    SRZ8Drawing d;
    for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::StrokePath))
        if (c.cState.cStroke.dRed > 0.99 && c.cState.cStroke.dGreen > 0.99 && c.cState.cStroke.dBlue > 0.99)
            d.vecFrames.push_back(cRZ8DrawingBounds(c));
    d.vecTexts = cContext.vecGetTexts();
    d.vecTextCalls = cContext.vecGetCalls(EDrawOp::Text);
    return d;
}

inline bool bHasFrame(const SRZ8Drawing& d, const CXPRect& r)
{
    return std::find(d.vecFrames.begin(), d.vecFrames.end(), r) != d.vecFrames.end();
}

inline size_t nTextCount(const SRZ8Drawing& d, const std::string& s)
{
    return size_t(std::count(d.vecTexts.begin(), d.vecTexts.end(), s));
}

// Where a text was drawn: its baseline origin lies in r.
inline bool bTextIn(const SRZ8Drawing& d, const std::string& s, const CXPRect& r)
{
    for (const CDrawCall& c : d.vecTextCalls)
        if (c.strText == s && c.cPoint.x >= r.left && c.cPoint.x <= r.right && c.cPoint.y >= r.top &&
            c.cPoint.y <= r.bottom)
            return true;
    return false;
}
} // namespace rz8panel
