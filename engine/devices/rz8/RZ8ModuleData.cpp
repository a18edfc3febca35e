#include "devices/rz8/RZ8ModuleData.h"

#include "devices/rz8/RZ8ChannelSet.h"
#include "devices/rz8/RZ8SettingsChecks.h"
#include "foundation/XPArchive.h"
#include "model/ModuleInfo.h"

#include <climits>
#include <memory>

ModuleChannelCheck cCheckRZ8ModuleChannels(const uint8_t* pchBlob, size_t nSize)
{
    ModuleChannelCheck cResult;
    // The record's version word sits after the header and format words; the record's own reader
    // skips one it does not know, which would leave the ways to be read from the wrong place.
    if (!pchBlob || nSize < 12 || nSize > size_t(INT_MAX))
        return cResult;
    const int32_t lRecordVersion = int32_t(uint32_t(pchBlob[8]) | uint32_t(pchBlob[9]) << 8 |
                                           uint32_t(pchBlob[10]) << 16 | uint32_t(pchBlob[11]) << 24);
    if (lRecordVersion != 1 && lRecordVersion != 2)
        return cResult;

    CXPArchive ar(pchBlob, int(nSize)); // takes the blob's header word
    int32_t lFormat = 0;
    if (!ar.bIsGood() || !ar.bReadInt32(lFormat) || lFormat != 1)
        return cResult;
    auto pcModule = std::make_unique<CModuleInfo>();
    pcModule->vSerialize(ar);
    const int32_t lWays = pcModule->m_ulNumWays;
    if (!ar.bIsGood() || lWays < 0 || lWays > MODULE_WAY_COUNT)
        return cResult;

    auto pacLimits = std::make_unique<CRZ8ChannelLimitsSet>();
    auto pcChannels = std::make_unique<CRZ8ChannelSet>();
    for (CRZ8OutputChannel& o : pcChannels->m_acOutputs)
        o.vSetDefaults();
    for (int32_t k = 0; k < lWays; ++k)
        (*pacLimits)[size_t(k)].vSerialize(ar);
    for (int32_t k = 0; k < lWays; ++k)
        pcChannels->m_acOutputs[size_t(k)].vSerialize(ar);
    if (!ar.bIsGood())
        return cResult;

    cResult.bValid = vCheckSettingsRanges(*pcChannels, *pacLimits, *pcModule);
    for (int32_t k = 0; k < lWays; ++k)
    {
        const CRZ8OutputChannel& o = pcChannels->m_acOutputs[size_t(k)];
        ModuleWayFacts w;
        // The limiter's record holds no lock of its own (its locks are the limit record's mask).
        w.bLimiterLocked = false;
        w.lFIRTaps = o.m_cFIR.m_lTaps;
        for (const CFilterDynObj& b : o.m_acBands)
            w.ulGroupedBands += b.bIsFree() ? 0 : 1;
        cResult.vecWays.push_back(w);
    }
    return cResult;
}
