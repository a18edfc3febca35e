#pragma once
// The meter bars of a device of inputs and outputs, on its tile and system-monitor row: one bar per
// input from 20 units in, 12 apart, then one per output from a gap of 8 after the inputs (from 20
// units in for a unit without inputs). An input shows its level on a 0 to -40 dB scale (-60 dB while
// offline or muted); an output shows its level below its limiter's threshold on a 40 dB scale topped
// by that threshold (nothing while offline), with the over box lit while its limiter works. The bars run from
// 10 below the area's top to 30 above its bottom (none in an area lower than 40).

#include "foundation/XPRect.h"

#include <cstdint>
#include <functional>

class IGraphicsContext;

struct SInOutTileMeters
{
    uint32_t ulInputs = 0;
    uint32_t ulOutputs = 0;
    bool bConnected = false;
    // The unit's fire alarm mutes it: every bar unlit, its boxes showing the alarm.
    bool bFireAlarm = false;
    // An input's over box lights from -1 dB, and a muted channel's too.
    bool bInputOverFromLevel = false;
    bool bShowMutes = false;
    // Levels and thresholds in dB; channels by their index on their side.
    std::function<float(uint32_t)> fnInputLevel;
    std::function<bool(uint32_t)> fnInputMuted;
    std::function<float(uint32_t)> fnOutputLevel;
    std::function<bool(uint32_t)> fnOutputMuted;
    std::function<float(uint32_t)> fnOutputThreshold;
    std::function<bool(uint32_t)> fnOutputLimiting;
};

// Draws the bars (a null context draws nothing) and returns the union of their rectangles.
CXPRect cDrawInOutTileMeters(IGraphicsContext* pContext, const CXPRect& rcArea, const SInOutTileMeters& m);
