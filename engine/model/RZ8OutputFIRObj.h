#pragma once
// The FIR filter of an RZ8-family output channel as the EQ graph reads it: 1024 coefficients, the
// sample rate they were designed for and a flag word whose bit 0 says coefficients are present
// (bit 1 set marks them as not to be shown).

#include <array>
#include <cstdint>

struct CRZ8OutputFIRObj
{
    static constexpr uint32_t TAPS = 1024;
    enum : uint32_t
    {
        FLAG_COEFFICIENTS = 0x1,
        FLAG_HIDDEN = 0x2,
    };

    std::array<float, TAPS> m_afCoefficients{};
    uint32_t m_ulSampleRate = 96000; // Hz
    uint32_t m_ulFlags = 0;
};
