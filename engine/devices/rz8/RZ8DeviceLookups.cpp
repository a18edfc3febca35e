// Small lookups of an RZ8 device that its replies, messages, parameters and panels share: PEQ
// bands by band index and owner, the compressor threshold ceiling, and the value copy of one
// channel set over another.

#include "devices/rz8/RZ8Device.h"

namespace
{

// Values only: the gain keeps its layout and its limits.
void vCopyGainValues(CGainObj& cTo, const CGainObj& cFrom)
{
    // Layout and limits are read before the assignment and put back after it; otherwise the
    // destination could take on the source's layout and limits.
    const int32_t lLayout = cTo.lGetLayout();
    const ParamLimits* pcLimits = cTo.pcGetLimits();
    cTo = cFrom;
    cTo.vSetLayout(lLayout);
    cTo.vSetLimits(pcLimits);
}

void vCopyDelayValues(CDelayObj& cTo, const CDelayObj& cFrom)
{
    // A delay has no layout to preserve, so saving the limits pointer is enough.
    const ParamLimits* pcLimits = cTo.pcGetLimits();
    cTo = cFrom;
    cTo.vSetLimits(pcLimits);
}

// Bands, crossover filters and limiters come out without limits: whoever needs them on the
// destination attaches them afterwards.
void vCopyBandValues(CFilterDynObj& cTo, const CFilterDynObj& cFrom)
{
    cTo = cFrom;
    cTo.vSetLimits(nullptr);
    cTo.vSetBandLimits(nullptr);
}

void vCopyFilterValues(CFilterObj& cTo, const CFilterObj& cFrom)
{
    cTo = cFrom;
    cTo.vSetLimits(nullptr);
}

// The threshold offset belongs to the destination and survives the copy.
void vCopyDynEQValues(CDEQObj& cTo, const CDEQObj& cFrom)
{
    const int32_t lOffset = cTo.lGetThresholdOffset();
    cTo = cFrom;
    cTo.m_lThresholdOffset = lOffset;
}

} // namespace

// Turns a band index into a pool position; the two can differ, since a channel's own bands may sit
// anywhere in the pool. It takes a channel number, inputs first and outputs behind them. If two
// bands matched, the lower position would win. The result is -1 for no match, an image without a
// channel set or a channel out of range, so it has to be checked before it is used as an index.
int32_t CRZ8Device::nGetFilterIndexByKind(uint32_t ulChannel, uint32_t ulBandIndex, uint32_t ulImage)
{
    const CRZ8ChannelSet* pcSet = pcGetChannelSet(ulImage);
    if (!pcSet || ulChannel >= RZ8_NUM_CHANNELS)
        return -1;
    const auto& acBands = ulChannel < RZ8_NUM_INPUTS
                              ? pcSet->m_acInputs[ulChannel].m_acBands
                              : pcSet->m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_acBands;
    for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
        if (acBands[b].lGetGroupId() == FILTER_GROUP_CHANNEL && acBands[b].ucGetBandIndex() == ulBandIndex)
            return static_cast<int32_t>(b);
    return -1;
}

// The same search for outputs, with two differences: it takes an output index, not a channel
// number, and the caller names the owner, so bands placed by a group can be found as well.
int32_t CRZ8Device::nGetOutputFilterIndexByKind(uint32_t ulOutput, int32_t lOwner, uint32_t ulBandIndex,
                                                uint32_t ulImage)
{
    const CRZ8ChannelSet* pcSet = pcGetChannelSet(ulImage);
    if (!pcSet || ulOutput >= RZ8_NUM_OUTPUTS)
        return -1;
    const auto& acBands = pcSet->m_acOutputs[ulOutput].m_acBands;
    for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
        if (acBands[b].lGetGroupId() == lOwner && acBands[b].ucGetBandIndex() == ulBandIndex)
            return static_cast<int32_t>(b);
    return -1;
}

// Works part by part, because a plain assignment of the set would not keep what belongs to the
// destination. Afterwards gains and delays have the destination's limits, while bands, crossover
// filters and limiters have none until the caller attaches them again.
CRZ8ChannelSet& CRZ8Device::vCopyPresetSlots(CRZ8ChannelSet& cTo, const CRZ8ChannelSet& cFrom)
{
    // More than a shortcut: copying a set onto itself would strip the limits from its bands,
    // crossover filters and limiters.
    if (&cTo == &cFrom)
        return cTo;
    for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
    {
        CRZ8InputChannel& t = cTo.m_acInputs[i];
        const CRZ8InputChannel& f = cFrom.m_acInputs[i];
        t.m_cCompressor = f.m_cCompressor;
        for (size_t m = 0; m < t.m_acCompressorMeters.size(); ++m)
            t.m_acCompressorMeters[m] = f.m_acCompressorMeters[m];
        for (size_t m = 0; m < t.m_acDynEQMeters.size(); ++m)
            t.m_acDynEQMeters[m] = f.m_acDynEQMeters[m];
        t.m_cMeter = f.m_cMeter;
        for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
            vCopyBandValues(t.m_acBands[b], f.m_acBands[b]);
        vCopyFilterValues(t.m_cHighPass, f.m_cHighPass);
        for (uint32_t d = 0; d < RZ8_DEQ_BANDS; ++d)
            vCopyDynEQValues(t.m_acDynEQ[d], f.m_acDynEQ[d]);
        vCopyGainValues(t.m_cGain, f.m_cGain);
        vCopyDelayValues(t.m_cDelay, f.m_cDelay);
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
        {
            vCopyGainValues(t.m_acSourceGains[k], f.m_acSourceGains[k]);
            t.m_acSourceSelects[k] = f.m_acSourceSelects[k];
        }
        t.m_cInputInfo = f.m_cInputInfo;
    }
    for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
    {
        CRZ8OutputChannel& t = cTo.m_acOutputs[o];
        const CRZ8OutputChannel& f = cFrom.m_acOutputs[o];
        t.m_cLimiter = f.m_cLimiter;
        // Cleared after the assignment, so that no limits from the source stay attached.
        t.m_cLimiter.vSetLimits(nullptr);
        for (size_t m = 0; m < t.m_acLimiterMeters.size(); ++m)
            t.m_acLimiterMeters[m] = f.m_acLimiterMeters[m];
        t.m_cMeter = f.m_cMeter;
        for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
            vCopyBandValues(t.m_acBands[b], f.m_acBands[b]);
        vCopyFilterValues(t.m_cHighPass, f.m_cHighPass);
        vCopyFilterValues(t.m_cLowPass, f.m_cLowPass);
        // The FIR is copied field by field. A field added to the object later needs its own line
        // here, or it stays behind.
        t.m_cFIR.m_afCoefficients = f.m_cFIR.m_afCoefficients;
        t.m_cFIR.m_strName = f.m_cFIR.m_strName;
        t.m_cFIR.m_ulSampleRate = f.m_cFIR.m_ulSampleRate;
        t.m_cFIR.m_lTaps = f.m_cFIR.m_lTaps;
        t.m_cFIR.m_ulFlags = f.m_cFIR.m_ulFlags;
        vCopyGainValues(t.m_cGain, f.m_cGain);
        vCopyDelayValues(t.m_cDelay, f.m_cDelay);
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
        {
            vCopyGainValues(t.m_acSourceGains[k], f.m_acSourceGains[k]);
            t.m_acSourceSelects[k] = f.m_acSourceSelects[k];
        }
    }
    // Failover sources and the input meters below belong to the set and not to a channel record,
    // so they are copied outside the channel loops.
    for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
    {
        cTo.m_acFailovers[i].m_acSources = cFrom.m_acFailovers[i].m_acSources;
        cTo.m_acFailovers[i].m_cMeter = cFrom.m_acFailovers[i].m_cMeter;
    }
    for (size_t m = 0; m < cTo.m_acAnalogueInputMeters.size(); ++m)
        cTo.m_acAnalogueInputMeters[m] = cFrom.m_acAnalogueInputMeters[m];
    for (size_t m = 0; m < cTo.m_acAESInputMeters.size(); ++m)
        cTo.m_acAESInputMeters[m] = cFrom.m_acAESInputMeters[m];
    for (size_t m = 0; m < cTo.m_acNetworkInputMeters.size(); ++m)
        cTo.m_acNetworkInputMeters[m] = cFrom.m_acNetworkInputMeters[m];
    return cTo;
}
