#pragma once
// The grid under the graphic EQ and impedance curves, painted into a graph's cached background:
// the plot filled with a black, background colour, black gradient, vertical lines on a
// logarithmic frequency axis (decades white, labelled at 1, 2 and 5), horizontal lines every 3 dB
// (0 dB white, labelled "%ddB"), and a white frame. Coordinates are relative to the control.

#include "foundation/XPRect.h"
#include "graphics/XPColour.h"

#include <cstdint>

class IGraphicsContext;

struct CEQGridSpec
{
    CXPRect rPlot;                       // relative to the control's top-left corner
    uint32_t ulLowerFrequency = 1000;    // Hz x 100
    uint32_t ulUpperFrequency = 2000000; // Hz x 100
    int32_t lLowerGain = -1800;          // dB x 100
    int32_t lUpperGain = 1800;
    CXPColour cBackground{0xFF4B5A4B};
    int32_t nLabelSize = 8; // points at scale 1
};

// Paints the grid at scale s (the off-screen image's backing scale).
void vPaintEQGrid(IGraphicsContext& cContext, double s, const CEQGridSpec& cSpec);
