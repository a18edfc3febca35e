#pragma once
// What the EQ graphs read of the measurement-program client for its live traces: the banding the
// user chose for them and the measurement shown in each of the five stream slots. The client
// registers itself while it exists; without one, traces are reduced per pixel column and none is
// drawn.

#include "graphics/XPColour.h"

#include <cstdint>

class IMeasurementStreams
{
public:
    enum EBanding : uint32_t
    {
        BANDING_NONE = 0, // "No Banding": one value per pixel column
        BANDING_48 = 1,   // "1/48 Oct"
        BANDING_24 = 2,   // "1/24 Oct"
        BANDING_12 = 3,   // "1/12 Oct"
        BANDING_6 = 4,    // "1/6 Oct"
        BANDING_3 = 5,    // "1/3 Oct"
        BANDING_OCTAVE = 6,
    };
    static constexpr uint32_t STREAM_SLOTS = 5;

    virtual ~IMeasurementStreams() = default;
    // The banding index 0-6; may be read from a stream's thread.
    virtual uint32_t ulGetBanding() = 0;
    // The colour of the measurement shown in the stream slot; false when the slot is free.
    virtual bool bGetStreamMeasurementColour(uint32_t ulSlot, CXPColour& cColour) = 0;
    // The lowest slot whose stream is open, -1 when none: panels redraw their graph for that
    // stream's messages only (or for every message while it is -1).
    virtual int32_t nGetFirstActiveStream() { return -1; }
};

// The registered client, or null. Registration happens on the main thread while no stream runs.
IMeasurementStreams* pcGetMeasurementStreams();
void vSetMeasurementStreams(IMeasurementStreams* pStreams);
