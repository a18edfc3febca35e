#pragma once
// One meter bar of the K37 tile, drawn into rcBar (8 wide): a 4-pixel top indicator (lit when
// bTopLit or bMuted), the column from 8 below the top to 8 above the bottom with its unlit part at
// the top, and a 4-pixel bottom indicator lit while the level is above fTop - 60. The level and the
// scale's top and bottom are in dB. Returns the bar rectangle; a null context draws nothing.

#include "foundation/XPRect.h"

class IGraphicsContext;

CXPRect vDrawMeterBar(IGraphicsContext* pContext, const CXPRect& rcBar, bool bTopLit, bool bMuted,
                      float fLevel, float fTop, float fBottom);
