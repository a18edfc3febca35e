#pragma once
// The channel part of one RZ8 settings image: the 16 channel records, the failover records of the
// 8 inputs and the input meters. Its records own their objects by value.

#include "devices/rz8/RZ8ChannelLimits.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8FailoverChannel.h"
#include "devices/rz8/RZ8InputChannel.h"
#include "devices/rz8/RZ8OutputChannel.h"
#include "model/MeterObj.h"

#include <array>

class CXPArchive;

class CRZ8ChannelSet
{
public:
    // Every record at its defaults; every gain object of the 16 channels in layout 2.
    CRZ8ChannelSet();
    // A copy keeps the original's pointers to edit limits; an image that copies a set attaches its
    // own limits again (CRZ8SettingsImage).

    // Archive form, version 1: int32 1, the 8 input, 8 output and 8 failover records (meters are
    // not kept). Another version, or any record that fails, changes nothing in the set, fails the
    // archive and prints why.
    void vSerialize(CXPArchive& ar);
    bool bLoad(CXPArchive& ar);
    void vStore(CXPArchive& ar);

    // Any output's gain, delay, band, high-pass or low-pass carries a lock byte (inputs are not
    // looked at).
    bool bHasLockedObjects() const;
    // Lock bytes to 0: per input the gain, delay, bands, high-pass, the two flag bytes of each
    // dynamic EQ band and the compressor's mode word; per output the gain, delay, bands, high-pass,
    // low-pass and source gains. Limiters and the inputs' source gains keep theirs.
    void vClearLockFlags();
    // Points each output's gain, delay, bands, high-pass, low-pass and limiter at its entries of
    // the 8 limit records.
    void vAttachLimits(const CRZ8ChannelLimitsSet& acLimits);
    // Every PEQ band free and every output's FIR coefficients 0: what the set's archive may leave
    // out (the bands it does not list, the coefficients below an output's taps). A set read from a
    // file is read over a set cleared so, so that none of the bands and coefficients it held before
    // stays among the file's.
    void vClearBandsAndCoefficients();

    std::array<CRZ8InputChannel, RZ8_NUM_INPUTS> m_acInputs;
    std::array<CRZ8OutputChannel, RZ8_NUM_OUTPUTS> m_acOutputs;
    std::array<CRZ8FailoverChannel, RZ8_NUM_INPUTS> m_acFailovers;
    std::array<CMeterObj, RZ8_ANALOGUE_INPUTS> m_acAnalogueInputMeters;
    std::array<CMeterObj, RZ8_AES_INPUTS> m_acAESInputMeters;
    std::array<CMeterObj, RZ8_NETWORK_INPUTS> m_acNetworkInputMeters;
};
