#pragma once
// What every panel does with a live measurement trace (CBaseControlPanel::vOnRTAData, on the
// stream's thread): the EQ graph (null: nothing) takes it under its own lock, and the graph's
// rectangle is redrawn (1013) for the first active stream only, or for every stream while none is
// active, so that several streams cost one redraw per message.

#include "core/MeasurementPoint.h"

#include <cstdint>

class CBaseControlPanel;
class CPEQControl;

void vFeedMeasurementTrace(CBaseControlPanel& cPanel, CPEQControl* pcGraph, const MeasurementTrace& vecPoints,
                           uint32_t ulSlot, int32_t lGainOffset);
