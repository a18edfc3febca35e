#pragma once
// One point of a live measurement trace from the measurement program: a frequency in Hz and a level
// in dB. Traces are lists of these in ascending frequency; an empty list clears a trace.

#include <vector>

struct CMeasurementPoint
{
    float fFrequency = 0.0f;
    float fLevel = 0.0f;
};

using MeasurementTrace = std::vector<CMeasurementPoint>;
