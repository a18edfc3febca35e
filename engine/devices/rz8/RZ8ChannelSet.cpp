/*
 * Builds, archives and resets the channel records of one settings image, mostly by walking the
 * inputs, then the outputs, and handing the work to each record's own objects. Storing and loading
 * follow the same fixed order behind a version number. The edit limits stay outside the set: its
 * output objects are only pointed at them, so they are attached separately and are not part of
 * what is archived here.
 */
#include "devices/rz8/RZ8ChannelSet.h"

#include "devices/rz8/RZ8RecordArchive.h"

using namespace rz8archive;

CRZ8ChannelSet::CRZ8ChannelSet()
{
    for (CRZ8InputChannel& c : m_acInputs)
    {
        c.m_cGain.vSetLayout(GAIN_LAYOUT_2);
        for (CGainObj& g : c.m_acSourceGains)
            g.vSetLayout(GAIN_LAYOUT_2);
    }
    for (CRZ8OutputChannel& c : m_acOutputs)
    {
        c.m_cGain.vSetLayout(GAIN_LAYOUT_2);
        for (CGainObj& g : c.m_acSourceGains)
            g.vSetLayout(GAIN_LAYOUT_2);
    }
}

void CRZ8ChannelSet::vStore(CXPArchive& ar)
{
    ar.vWriteInt32(1);
    // Nothing is written between the records to tell them apart, so bLoad must read them in
    // exactly this order.
    for (CRZ8InputChannel& c : m_acInputs)
        c.vStore(ar);
    for (CRZ8OutputChannel& c : m_acOutputs)
        c.vStore(ar);
    for (CRZ8FailoverChannel& c : m_acFailovers)
        c.vStore(ar);
}

// Reads straight into the set and stops at the first failure: if output 3 fails, all inputs and
// outputs 0 to 2 already hold the archive's values. vSerialize is the entry that leaves the set
// unchanged on failure.
bool CRZ8ChannelSet::bLoad(CXPArchive& ar)
{
    int32_t lVersion = 0;
    if (!bReadVersion(ar, lVersion, 1, 1))
        return false;
    for (CRZ8InputChannel& c : m_acInputs)
        if (!c.bLoad(ar))
            return false;
    for (CRZ8OutputChannel& c : m_acOutputs)
        if (!c.bLoad(ar))
            return false;
    for (CRZ8FailoverChannel& c : m_acFailovers)
        if (!c.bLoad(ar))
            return false;
    return true;
}

void CRZ8ChannelSet::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
        vStore(ar);
    else
        vLoadWhole(ar, *this, "RZ8 channel set");
}

bool CRZ8ChannelSet::bHasLockedObjects() const
{
    for (const CRZ8OutputChannel& c : m_acOutputs)
    {
        if (c.m_cGain.m_ucLockByte || c.m_cDelay.m_ucLockByte || c.m_cHighPass.m_ucLockByte ||
            c.m_cLowPass.m_ucLockByte)
            return true;
        for (const CFilterDynObj& b : c.m_acBands)
            if (b.m_ucLockByte)
                return true;
    }
    return false;
}

namespace
{
// What inputs and outputs both lock: the gain, the delay, the bands and the high-pass.
template <class TChannel> void vClearSharedLockFlags(TChannel& c)
{
    c.m_cGain.m_ucLockByte = 0;
    c.m_cDelay.m_ucLockByte = 0;
    for (CFilterDynObj& b : c.m_acBands)
        b.m_ucLockByte = 0;
    c.m_cHighPass.m_ucLockByte = 0;
}

void vClearInputLockFlags(CRZ8InputChannel& c)
{
    vClearSharedLockFlags(c);
    for (CDEQObj& d : c.m_acDynEQ)
    {
        d.m_ucFlag2 = 0;
        d.m_ucFlag3 = 0;
    }
    c.m_cCompressor.m_lMode = 0;
}

void vClearOutputLockFlags(CRZ8OutputChannel& c)
{
    vClearSharedLockFlags(c);
    c.m_cLowPass.m_ucLockByte = 0;
    for (CGainObj& g : c.m_acSourceGains)
        g.m_ucLockByte = 0;
}
} // namespace

void CRZ8ChannelSet::vClearLockFlags()
{
    for (CRZ8InputChannel& c : m_acInputs)
        vClearInputLockFlags(c);
    for (CRZ8OutputChannel& c : m_acOutputs)
        vClearOutputLockFlags(c);
}

// The objects are given addresses inside acLimits, so it must outlive their use of them and stay
// where it is; a temporary must not be passed. Assigning new values into the same array keeps the
// pointers good.
void CRZ8ChannelSet::vAttachLimits(const CRZ8ChannelLimitsSet& acLimits)
{
    for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
    {
        CRZ8OutputChannel& c = m_acOutputs[o];
        const CRZ8ChannelLimits& l = acLimits[o];
        c.m_cGain.vSetLimits(&l.m_cGainLimit);
        c.m_cDelay.vSetLimits(&l.m_cDelayLimit);
        for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
            c.m_acBands[b].vSetBandLimits(&l.m_acBandLimits[b]);
        c.m_cHighPass.vSetLimits(&l.m_cHighPassLimit);
        c.m_cLowPass.vSetLimits(&l.m_cLowPassLimit);
        c.m_cLimiter.vSetLimits(&l.m_cLimiterLimit);
    }
}

void CRZ8ChannelSet::vClearBandsAndCoefficients()
{
    for (CRZ8InputChannel& c : m_acInputs)
        for (CFilterDynObj& b : c.m_acBands)
            b.vSetDefaults();
    for (CRZ8OutputChannel& c : m_acOutputs)
    {
        for (CFilterDynObj& b : c.m_acBands)
            b.vSetDefaults();
        // Only the coefficients are zeroed; the FIR's other members stay as they were, as do the
        // pass filters.
        c.m_cFIR.m_afCoefficients.fill(0.0f);
    }
}
