#pragma once
// What the locked preset options window works on: one device family's copies of a device's
// processing objects and memory record. The window keeps the rules (which bit each box sets, link
// masks, the mute warning, the password); a family says only where its lock bytes and link masks are.
// A family that saves locked presets gives the window its own target (a family with inputs, outputs
// and a routing matrix takes CInOutLockedPresetTarget); the window stays as it is.

#include <cstdint>

// The objects of an output whose lock bytes the window sets.
enum class ELockedObject
{
    PEQ_BAND,  // band b of the output's parametric EQ
    HIGH_PASS, // the output's high-pass filter
    LOW_PASS,  // the output's low-pass filter
    LIMITER,   // the output's limiter
    DELAY,     // the delay object of the output's channel
    GAIN,      // the gain object of the output's channel (bit 0 gain, 1 mute, 2 polarity)
    BAND_GAIN, // the output's second gain object, where the family has one
};

class ILockedPresetTarget
{
public:
    virtual ~ILockedPresetTarget() = default;

    // The device's number of outputs (the window shows at most eight).
    virtual uint32_t ulGetNumOutputs() const = 0;
    // The memory record's link mask of the output: bit i set for every output linked with it.
    virtual uint8_t ucGetLinkMask(uint32_t ulOutput) const = 0;
    // How many PEQ bands per output the family locks (at most 16).
    virtual uint32_t ulGetNumPEQBands() const = 0;
    // The lock byte of the object of the output (ulBand only for PEQ_BAND), or null when the family
    // has no such object. Called only with an output below ulGetNumOutputs.
    virtual uint8_t* pucGetLockByte(ELockedObject eObject, uint32_t ulOutput, uint32_t ulBand) = 0;
    // The preset-wide FIR flags word, or null when the family has none (the FIR lock is then hidden).
    virtual uint32_t* pulGetFIRFlags() { return nullptr; }
};
