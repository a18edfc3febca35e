#pragma once
// What the emulated K37 device needs to know about its model id: which ids are K37 units, how many
// outputs they have and how they are named, the sample rate a new unit starts with, and the reference
// levels the unit subtracts from the thresholds it holds (so the program adds them back).

#include <cstdint>

class CK37ModelInfo
{
public:
    static constexpr uint32_t INPUTS = 4;
    static constexpr uint32_t OUTPUTS = 8; // every image holds eight; six-output units leave 7 and 8 unused
    static constexpr uint32_t CHANNELS = INPUTS + OUTPUTS;

    static bool bIsK37(int32_t lModel);
    // Units whose outputs are lettered ("Output A"...) have six outputs and a 48 kHz start rate.
    static bool bHasLetteredOutputs(int32_t lModel);
    static uint32_t ulGetOutputCount(int32_t lModel);
    static uint32_t ulGetDefaultSampleRate(int32_t lModel);
    // Compressor and dynamic-EQ thresholds: 1000 for model 216, otherwise 2200.
    static int32_t lGetDynamicsReference(int32_t lModel);
    // Limiter thresholds: 1400 for lettered units, 1000 for model 216, otherwise 2200.
    static int32_t lGetLimiterReference(int32_t lModel);
};
