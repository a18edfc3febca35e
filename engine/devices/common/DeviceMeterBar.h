#pragma once
// One level meter bar of a device's tile, system-monitor item or system-view object, u wide: an
// over box u/2 high at the top, the level area from u below the top to u above the bottom (unlit
// from the top down to the level, a red-yellow-green gradient under it), and a signal box u/2 high
// at the bottom. Levels and the scale's top and bottom are in dB. While a fire alarm mutes the unit
// the whole area is unlit, the over box red and the signal box yellow. Returns the bar rectangle; a
// null context draws nothing.

#include "foundation/XPRect.h"

#include <cstdint>

class IGraphicsContext;

struct SDeviceMeterBar
{
    bool bOver = false;
    bool bMuted = false;
    float fLevel = 0.0f;
    float fTop = 0.0f;
    float fBottom = -60.0f;
    int32_t lUnit = 8;
    bool bFireAlarm = false;
};

CXPRect vDrawDeviceMeterBar(IGraphicsContext* pContext, const CXPRect& rcBar, const SDeviceMeterBar& cBar);
