/*
 * Draws the inputs' bars, then the outputs', at one shared height, and gathers the rectangles of
 * the bars into the result, which stays empty without channels. Each callback may be unset: a
 * level then takes its offline value, a threshold 0 dB, and a mute or limiting state false.
 */
#include "devices/common/InOutTileMeters.h"

#include "devices/common/DeviceMeterBar.h"
#include "graphics/DrawPrimitives.h"

#include <algorithm>

namespace
{
constexpr float TILE_INPUT_FLOOR_DB = -60.0f;
constexpr float TILE_METER_OFF_DB = -200.0f;
constexpr float TILE_INPUT_OVER_DB = -1.0f;
constexpr float TILE_SCALE_DB = 40.0f;
} // namespace

CXPRect cDrawInOutTileMeters(IGraphicsContext* pContext, const CXPRect& rcArea, const SInOutTileMeters& m)
{
    const int32_t L = rcArea.left, T = rcArea.top;
    const int32_t y0 = T + iScale(10);
    const int32_t y1 = y0 + std::max(0, rcArea.bottom - T - iScale(40));
    const int32_t lUnit = iScale(8);
    CXPRect rcUnion{};
    for (uint32_t i = 0; i < m.ulInputs; ++i)
    {
        const bool bMuted = m.fnInputMuted && m.fnInputMuted(i);
        float fLevel = m.bConnected && m.fnInputLevel ? m.fnInputLevel(i) : TILE_INPUT_FLOOR_DB;
        // A mute lowers the level even when bShowMutes is off; that flag only decides whether the
        // bar is told of it.
        if (bMuted)
            fLevel = TILE_INPUT_FLOOR_DB;
        const int32_t x = L + iScale(20 + 12 * static_cast<int32_t>(i));
        SDeviceMeterBar cBar{false,       m.bShowMutes && bMuted, fLevel, 0.0f, -TILE_SCALE_DB, lUnit,
                             m.bFireAlarm};
        // A muted or offline input is at -60 dB by now, so it can't reach the -1 dB mark.
        cBar.bOver = m.bInputOverFromLevel && fLevel >= TILE_INPUT_OVER_DB;
        bUnionRect(rcUnion, rcUnion, vDrawDeviceMeterBar(pContext, {x, y0, x + lUnit, y1}, cBar));
    }
    // The gap between the two runs only where there are inputs: a unit of outputs alone starts at 20.
    const int32_t lGap = m.ulInputs ? 8 : 0;
    // Two inputs put the first output at 20 + 8 + 24 = 52 units.
    const int32_t lOutputs = L + iScale(20 + lGap + 12 * static_cast<int32_t>(m.ulInputs));
    for (uint32_t o = 0; o < m.ulOutputs; ++o)
    {
        const float t = m.fnOutputThreshold ? m.fnOutputThreshold(o) : 0.0f;
        const float fLevel = m.bConnected && m.fnOutputLevel ? m.fnOutputLevel(o) : TILE_METER_OFF_DB;
        const bool bLimiting = m.bConnected && m.fnOutputLimiting && m.fnOutputLimiting(o);
        const bool bMuted = m.bShowMutes && m.fnOutputMuted && m.fnOutputMuted(o);
        const int32_t x = lOutputs + iScale(12 * static_cast<int32_t>(o));
        // A threshold of -10 gives a scale from -50 to -10 dB, and a level of -4 is passed as -10.
        const SDeviceMeterBar cBar{bLimiting,         bMuted, std::min(fLevel, t), t,
                                   t - TILE_SCALE_DB, lUnit,  m.bFireAlarm};
        bUnionRect(rcUnion, rcUnion, vDrawDeviceMeterBar(pContext, {x, y0, x + lUnit, y1}, cBar));
    }
    return rcUnion;
}
