// Whole-channel images an RZ8 unit sends when its settings are read (179), the output edit limits
// (181), failover sources (183, 226), the output routing (185), a PEQ band the unit removed (187)
// and the error bytes of our channel settings and limits messages (180, 182). Values of the
// current settings go through the core as changes the unit reported; a preset's records are
// unpacked straight into the preset. Every reply is checked against its layout first, counts are
// clamped to the records they fill, and a reply whose indexes are out of range changes nothing.
// Every reply of a settings read still counts as the section it answers, so a read never stalls.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/ReportedValueBatch.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8SettingsChecks.h"
#include "foundation/PlatformServices.h"
#include "model/ByteReader.h"
#include "core/SidePanelFactory.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t RZ8_MODULE_INFO = 177;
constexpr int32_t RZ8_CHANNEL_IMAGE = 179;
constexpr int32_t RZ8_CHANNEL_SETTINGS_REPLY = 180;
constexpr int32_t RZ8_CHANNEL_LIMITS = 181;
constexpr int32_t RZ8_CHANNEL_LIMITS_REPLY = 182;
constexpr int32_t RZ8_INPUT_FAILOVER_REPLY = 183;
constexpr int32_t RZ8_OUTPUT_ROUTING = 185;
constexpr int32_t RZ8_BAND_REMOVED = 187;
constexpr int32_t RZ8_ALL_FAILOVER_SOURCES = 226;

// Output limits (181).
constexpr uint32_t RZ8_LIMITS_HEAD_SIZE = 72;
constexpr uint32_t RZ8_LIMITS_BAND_SIZE = 24;
// Failover sources (183, 226) and routing (185).
constexpr uint32_t RZ8_FAILOVER_ENTRY_SIZE = 16;
constexpr uint32_t RZ8_FAILOVER_RECORD_SIZE = RZ8_FAILOVER_ENTRY_SIZE * RZ8_FAILOVER_SOURCES;
constexpr uint32_t RZ8_ROUTING_ENTRY_SIZE = 8;
constexpr uint32_t RZ8_ROUTING_SIZE = 8 + RZ8_ROUTING_ENTRY_SIZE * RZ8_ROUTING_ENTRIES;
constexpr uint32_t RZ8_BAND_REMOVED_SIZE = 8;

constexpr int32_t RZ8_DEVICE_LEVEL = -1;

// The link flag and the peer flag on.
constexpr CExecuteFlags RZ8_IMAGE_LINKED_VALUE{.bLinks = true, .bPeers = true};

using CRZ8ImageBand = CRZ8ChannelFrameDecoder::CImageBand;

int32_t lImageBandOwner(int32_t lGroup)
{
    return CRZ8ChannelFrameDecoder::lImageBandOwner(lGroup);
}

void vResetImageBands(std::array<CFilterDynObj, RZ8_PEQ_BANDS>& acBands,
                      const std::vector<CRZ8ImageBand>& vecBands)
{
    for (size_t i = 0; i < RZ8_PEQ_BANDS; ++i)
    {
        acBands[i].vSetDefaults();
        acBands[i].vSetBandIndex(vecBands[i].ucBandIndex);
        acBands[i].vSetGroupId(lImageBandOwner(vecBands[i].lGroup));
    }
}

// An image entry's values kept in its band until a group takes them. Values merely out of range are
// pulled into it; an entry no band can hold (a type that does not exist, a switch neither on nor off)
// leaves the band at its defaults: the settings must stay ones a system file can hold meanwhile.
void vHoldImageBandValues(CFilterDynObj& cModelBand, const CRZ8ImageBand& cEntry)
{
    CFilterDynObj cBand = cModelBand;
    // Through the band's own setters, so that its rules and limits hold; the type first, as it moves
    // the others.
    const std::pair<int32_t, int32_t> aValues[] = {
        {CFilterObj::TYPE, cEntry.lType},      {CFilterObj::FREQUENCY, cEntry.lFrequency},
        {CFilterObj::GAIN, cEntry.lGain},      {CFilterObj::Q, cEntry.lQ},
        {CFilterObj::BYPASS, cEntry.ucBypass},
    };
    for (const auto& [lMethod, lValue] : aValues)
    {
        CParamValue v(ParamRef{0, 0, 3, lMethod, 0, 0});
        v.ulValueType = lMethod == CFilterObj::GAIN ? PVT_LEVEL : PVT_INTEGER;
        v.lValue = lValue;
        v.ulValue = static_cast<uint32_t>(lValue);
        cBand.pcSetParameter(v, false);
    }
    cBand.vClampToRange();
    if (cBand.bIsValid())
        cModelBand = cBand;
}

// An image lays band cModel out as the model holds it already: the same owner and band index and no
// lock, and a band it leaves free at the defaults of a free band. The values the image reports for a
// band it owns set the rest, so laying such a band out afresh would change nothing they do not.
bool bIsBandLaidOut(const CFilterDynObj& cModel, const CRZ8ImageBand& cEntry)
{
    const int32_t lOwner = lImageBandOwner(cEntry.lGroup);
    if (cModel.m_lGroupId != lOwner || cModel.m_ucBandIndex != cEntry.ucBandIndex || cModel.m_ucLockByte != 0)
        return false;
    if (lOwner != FILTER_GROUP_FREE)
        return true;
    CFilterDynObj cFree;
    cFree.vSetDefaults();
    cFree.vSetBandIndex(cEntry.ucBandIndex);
    return cModel.bIsEqual(cFree);
}

// An output's limit record from the 181 layout (offset 12 on). The int16 fields are widened.
void vReadLimitRecord(CByteReader& r, CRZ8ChannelLimits& c, uint32_t ulBands,
                      std::vector<FilterLimits>& vecBands)
{
    auto lInt16 = [&r]
    {
        const uint32_t lo = r.ucUInt8();
        const uint32_t hi = r.ucUInt8();
        return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8))));
    };
    c.m_cGainLimit.lMinimum = lInt16();
    c.m_cGainLimit.lMaximum = lInt16();
    c.m_cGainLimit.ulLockMask = r.ulUInt32();
    c.m_cDelayLimit.lMinimum = r.lInt32();
    c.m_cDelayLimit.lMaximum = r.lInt32();
    c.m_cDelayLimit.ulLockMask = r.ulUInt32();
    for (ParamLimits* pc : {&c.m_cHighPassLimit, &c.m_cLowPassLimit})
    {
        pc->lMinimum = r.lInt32();
        pc->lMaximum = r.lInt32();
        pc->ulLockMask = r.ulUInt32();
    }
    // The record's first pair is the one LimiterLimits names band 2.
    c.m_cLimiterLimit.lBand2ThresholdMin = lInt16();
    c.m_cLimiterLimit.lBand2ThresholdMax = lInt16();
    c.m_cLimiterLimit.lBand1ThresholdMin = lInt16();
    c.m_cLimiterLimit.lBand1ThresholdMax = lInt16();
    c.m_cLimiterLimit.ulLockMask = r.ulUInt32();
    r.vSkip(4); // the band count, already taken
    vecBands.resize(ulBands);
    for (FilterLimits& b : vecBands)
    {
        b.lGainMin = lInt16();
        b.lGainMax = lInt16();
        b.ulQMin = r.ulUInt32();
        b.ulQMax = r.ulUInt32();
        b.ulFrequencyMin = r.ulUInt32();
        b.ulFrequencyMax = r.ulUInt32();
        b.ulLockMask = r.ulUInt32();
    }
}
} // namespace

bool CRZ8Device::bHandleReadBackReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!p)
        ulLength = 0;
    switch (ulMethod)
    {
    case RZ8_MODULE_INFO:
        vHandleModuleInfo(ulLength, p);
        return true;
    case RZ8_CHANNEL_IMAGE:
        vHandleChannelImage(ulLength, p);
        return true;
    case RZ8_CHANNEL_SETTINGS_REPLY:
    case RZ8_CHANNEL_LIMITS_REPLY:
        if (ulLength >= 1 && p[0] != 0)
            std::printf("%s\n", ulMethod == RZ8_CHANNEL_SETTINGS_REPLY ? "ERROR SETTING THIS PRESET"
                                                                       : "ERROR SETTING CHANNEL LIMITS");
        return true;
    case RZ8_CHANNEL_LIMITS:
        vHandleOutputLimits(ulLength, p);
        return true;
    case RZ8_INPUT_FAILOVER_REPLY:
        vHandleFailoverSources(ulLength, p);
        return true;
    case RZ8_ALL_FAILOVER_SOURCES:
        vHandleAllFailoverSources(ulLength, p);
        return true;
    case RZ8_OUTPUT_ROUTING:
        vHandleOutputRouting(ulLength, p);
        return true;
    case RZ8_BAND_REMOVED:
        vHandleBandRemoved(ulLength, p);
        return true;
    default:
        return false;
    }
}

bool CRZ8Device::bIsOutputLimiterOn(uint32_t ulOutput)
{
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return false;
    return m_cCurrentChannels.m_acOutputs[ulOutput].m_cLimiter.m_ucMode != 0;
}

int32_t CRZ8Device::nGetOutputFilterIndexByKind(uint32_t ulOutput, int32_t lOwner, int32_t lBandIndex)
{
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return -1;
    const auto& acBands = m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands;
    for (size_t i = 0; i < acBands.size(); ++i)
        if (acBands[i].m_lGroupId == lOwner && acBands[i].m_ucBandIndex == lBandIndex)
            return int32_t(i);
    return -1;
}

// ---- Channel image (179) ------------------------------------------------------------------------

void CRZ8Device::vHandleChannelImage(uint32_t ulLength, const uint8_t* p)
{
    // Handed in whole: the decoder's road, under the core's lock.
    vApplyChannelImage(*CRZ8ChannelFrameDecoder::pcDecodeChannelImage(m_ulDeviceId, ulLength, p));
}

void CRZ8Device::vApplyPreparedDeviceFrame(int32_t lMethod, CPreparedChannelFrame& cFrame)
{
    // Only this family's decoder prepares this device's frames, and only its channel images.
    auto* pcImage = dynamic_cast<CRZ8ChannelFrameDecoder::CChannelImage*>(&cFrame);
    if (!pcImage || lMethod != CRZ8ChannelFrameDecoder::METHOD_CHANNEL_IMAGE)
        return CDSPDevice::vApplyPreparedDeviceFrame(lMethod, cFrame);
    m_bUploadActive = 1; // the transfer watchdog sees the unit answer, as for any device frame
    vApplyChannelImage(*pcImage);
}

void CRZ8Device::vApplyChannelImage(CRZ8ChannelFrameDecoder::CChannelImage& cImage)
{
    // An image of another channel than the one asked for (a late second answer), or one cut short,
    // leaves the request to go again and counts nothing.
    const int32_t alNamed[] = {cImage.m_lChannel};
    if (bKeepRequestUnlessItemAnswered(*this, cImage.m_bCutShort, alNamed))
        return;
    // The decoder's lines, written out once the image is decoded (unless written already).
    cImage.vWriteLines();
    if (!cImage.m_bDecoded)
    {
        vIncrementLoadProgress();
        return;
    }
    const int32_t lChannel = cImage.m_lChannel;
    const bool bInput = cImage.m_bInput;
    const bool bOutput = cImage.m_bOutput;
    const std::vector<CRZ8ImageBand>& vecBands = cImage.m_vecBands;
    CInputInfo& cInfo = cImage.m_cInfo;

    // Entries owned by a group slot that no engine group stands behind are freed on the unit;
    // entries of a known group are compared with the group afterwards.
    std::vector<size_t> vecFreed;
    std::vector<size_t> vecGroupOwned;
    std::vector<size_t> vecAwaiting;
    std::vector<bool> vecIsFreed(vecBands.size(), false);
    for (size_t i = 0; i < vecBands.size(); ++i)
    {
        const int32_t lOwner = lImageBandOwner(vecBands[i].lGroup);
        if (lOwner == FILTER_GROUP_FREE || bInput || lOwner == FILTER_GROUP_CHANNEL)
            continue;
        if (pcFindEngineSystemGroupOfSlot(lOwner))
            vecGroupOwned.push_back(i);
        else if (!m_cCurrentSystemGroups[size_t(lOwner)].cGuid.bIsNil())
        {
            vecFreed.push_back(i);
            vecIsFreed[i] = true;
        }
        else
        {
            // A slot whose record this side has not read yet (the records are read after the
            // channels) keeps its band as the unit holds it: the record gives it to its group, the
            // slot's usage frees it.
            vecAwaiting.push_back(i);
        }
    }
    // The values of freed bands are left out; with none freed the image's own values are applied.
    CReportedValueBatch cKept;
    if (!vecFreed.empty())
    {
        cKept.vReserve(cImage.m_cBatch.nSize());
        const std::vector<CParamValue>& vecDecoded = cImage.m_cBatch.vecGetValues();
        for (size_t v = 0; v < vecDecoded.size(); ++v)
        {
            const int32_t lBand = v < cImage.m_vecValueBand.size() ? cImage.m_vecValueBand[v] : -1;
            if (lBand >= 0 && size_t(lBand) < vecIsFreed.size() && vecIsFreed[size_t(lBand)])
                continue;
            cKept.vAdd(vecDecoded[v], cImage.m_cBatch.cGetFlags(v));
        }
    }
    CReportedValueBatch& cBatch = vecFreed.empty() ? cImage.m_cBatch : cKept;

    const uint32_t ulOutput = bOutput ? uint32_t(lChannel) - RZ8_NUM_INPUTS : 0;
    std::array<CFilterDynObj, RZ8_PEQ_BANDS>& acModelBands =
        bInput ? m_cCurrentChannels.m_acInputs[size_t(lChannel)].m_acBands
               : m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands;
    // The image replaces the channel's band layout: every band reset, then given its entry's index
    // and owner. The check runs on a copy laid out the same way. A unit read again reports the layout
    // the model holds: then the bands stay as they are and, as for any read-back, the values the model
    // holds are left out (a reset would have made every band value a change).
    bool bLaidOut = vecFreed.empty();
    for (size_t i = 0; bLaidOut && i < RZ8_PEQ_BANDS; ++i)
        bLaidOut = bIsBandLaidOut(acModelBands[i], vecBands[i]);
    ChannelPrepareFn fnLayOut;
    if (bLaidOut)
        nDropHeldChannelValues(lChannel, cBatch);
    else
        fnLayOut = [&](std::array<CFilterDynObj, RZ8_PEQ_BANDS>& acBands)
        {
            vResetImageBands(acBands, vecBands);
            for (size_t i : vecFreed)
                acBands[i].vSetDefaults();
        };
    if ((fnLayOut || !cBatch.bEmpty()) &&
        !bCheckReportedChannelValues(lChannel, cBatch.vecGetValues(), true, fnLayOut))
    {
        std::printf("RZ8 channel image of channel %d refused: values out of range\n", lChannel);
        vIncrementLoadProgress();
        return;
    }

    IRZ8Panel* pcPanel = pcGetPanel();
    if (pcPanel)
    {
        pcPanel->vClearEQCurves(uint32_t(lChannel));
        if (bOutput)
            pcPanel->vClearOwnerFilterCurves(ulOutput);
    }
    // The edit limits the unit gave the output's own bands (181, read before the images in a full read
    // and not at all when a crossover change or a recall reads a channel again) stay with their bands:
    // own band k's limits go to wherever the image places band k, every other place takes the defaults.
    // They are put back once the image's values are in (the values are taken under the default limits,
    // so that no lock keeps out what the unit reports); reset for good, they were lost, and the next
    // send gave the unit the default limits back.
    std::array<FilterLimits, RZ8_PEQ_BANDS> acKeptLimits{};
    if (bOutput)
    {
        const std::array<FilterLimits, RZ8_PEQ_BANDS>& acHeld = m_cCurrentLimits[ulOutput].m_acBandLimits;
        for (size_t i = 0; i < RZ8_PEQ_BANDS; ++i)
        {
            const CRZ8ImageBand& e = vecBands[i];
            if (lImageBandOwner(e.lGroup) != FILTER_GROUP_CHANNEL || e.ucBandIndex >= RZ8_PEQ_BANDS)
                continue;
            // Where 181 placed band k's limits: at the own band carrying k, else at place k.
            const int32_t lHeldAt = nGetFilterIndexByKind(uint32_t(lChannel), e.ucBandIndex, 0);
            acKeptLimits[i] = acHeld[lHeldAt >= 0 ? size_t(lHeldAt) : size_t(e.ucBandIndex)];
        }
        // The image's bands take their values under the default band limits.
        for (FilterLimits& b : m_cCurrentLimits[ulOutput].m_acBandLimits)
            b = FilterLimits{};
    }
    if (fnLayOut)
        fnLayOut(acModelBands);
    // A band of a group this side does not know: freed on the unit as well.
    for (size_t i : vecFreed)
        vFreeOutputBand(ulOutput, i);

    m_bApplyingDeviceValues = true;
    cBatch.bApplyIfValidWithFlags({}, [&](const CParamValue& v, CExecuteFlags f)
                                  { vExecuteReportedValue(v, f); });
    if (bOutput)
    {
        for (size_t i : vecGroupOwned)
            vMatchGroupBand(ulOutput, vecBands[i].ucBandIndex, vecBands[i].lGroup, vecBands[i].lType,
                            vecBands[i].lFrequency, vecBands[i].lGain, vecBands[i].lQ, vecBands[i].ucBypass);
        // No group takes these values yet: the band holds them for the slot's record.
        for (size_t i : vecAwaiting)
            vHoldImageBandValues(acModelBands[i], vecBands[i]);
        m_cCurrentLimits[ulOutput].m_acBandLimits = acKeptLimits;
    }
    m_bApplyingDeviceValues = false;
    if (pcPanel)
    {
        for (const CRZ8ImageBand& b : vecBands)
            if (lImageBandOwner(b.lGroup) != FILTER_GROUP_FREE)
                pcPanel->vSelectPEQBand(uint32_t(lChannel), b.ucBandIndex, lImageBandOwner(b.lGroup));
        pcPanel->vRebuildEQCurves(uint32_t(lChannel));
        pcPanel->vSelectPEQBand(uint32_t(lChannel), -1, FILTER_GROUP_CHANNEL);
    }

    if (bInput)
    {
        CInputInfo& cStored = m_cCurrentChannels.m_acInputs[size_t(lChannel)].m_cInputInfo;
        cStored.m_lX = cInfo.m_lX;
        cStored.m_lY = cInfo.m_lY;
        cStored.m_lFlags = cInfo.m_lFlags;
        cStored.vSetName(cInfo.strGetName());
        vUpdateSystemViewObject(false, lChannel, (cInfo.m_lFlags & CInputInfo::FLAG_SHOWN) != 0,
                                (static_cast<uint64_t>(static_cast<uint32_t>(cInfo.m_lY)) << 32) |
                                    static_cast<uint32_t>(cInfo.m_lX));
    }
    vIncrementLoadProgress();
}

CSystemGroup* CRZ8Device::pcFindEngineSystemGroupOfSlot(int32_t lSlot)
{
    if (lSlot < 0 || lSlot >= int32_t(RZ8_SYSTEM_GROUP_SLOTS) || !pcGetCore())
        return nullptr;
    const CRZ8SystemGroupSlot& cSlot = m_cCurrentSystemGroups[size_t(lSlot)];
    if (cSlot.cGuid.bIsNil())
        return nullptr;
    return pcGetCore()->pcGetSystemGroupFromGUID(cSlot.cGuid);
}

void CRZ8Device::vMatchGroupBand(uint32_t ulOutput, uint8_t ucBandIndex, int32_t lSlot, int32_t lType,
                                 int32_t lFrequency, int32_t lGain, int32_t lQ, uint8_t ucBypass)
{
    CSystemGroup* pcGroup = pcFindEngineSystemGroupOfSlot(lSlot);
    if (!pcGroup)
        return;
    const int32_t lGroupId = pcGroup->ulGetGroupId();
    const int32_t lBand = ucBandIndex;
    const bool bCounterHolds =
        m_cCurrentSystemGroups[size_t(lSlot)].ulMessageCounter >= pcGroup->m_ulMessageCounter;
    auto fnSet = [&](int32_t lMethod, int32_t lKind, int32_t lValue)
    {
        CParamValue v(ParamRef{PARAMREF_SYSTEM_GROUP, lGroupId, 3, lMethod, lBand, lGroupId});
        v.ulValueType = lKind;
        if (lKind == PVT_LEVEL)
            v.lValue = lValue;
        else
            v.ulValue = static_cast<uint32_t>(lValue);
        pcGroup->pcSetParameter(v, false, false, false);
    };
    if (CFilterDynObj* pcGroupBand = pcGroup->pcGetBand(lBand))
    {
        const int32_t lIndex = nGetOutputFilterIndexByKind(ulOutput, lSlot, lBand);
        if (lIndex >= 0 &&
            m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands[size_t(lIndex)].bIsEqual(*pcGroupBand))
        {
            std::printf("PEQ Data same as group");
            return;
        }
        if (!bCounterHolds)
            return;
        pcGroup->vSetActiveBand(lBand);
        fnSet(4, PVT_INTEGER, lType);
    }
    else
    {
        if (!bCounterHolds)
            return;
        pcGroup->vSetActiveBand(lBand);
        CParamValue v(ParamRef{PARAMREF_SYSTEM_GROUP, lGroupId, -3, 8, lBand, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = static_cast<uint32_t>(lType);
        vExecuteReportedValue(v, EXECUTE_DEVICE_REPORT);
    }
    fnSet(2, PVT_FREQUENCY, lFrequency);
    fnSet(1, PVT_LEVEL, lGain);
    fnSet(3, PVT_Q, lQ);
    fnSet(5, PVT_ONOFF, ucBypass);
    if (IRZ8Panel* pcPanel = pcGetPanel())
        pcPanel->vAddOwnerFilterCurve(ulOutput, lBand, lSlot);
}

void CRZ8Device::vMatchGroupBandsOfSlot(int32_t lSlot)
{
    struct SHeld
    {
        uint32_t ulOutput;
        CFilterDynObj cBand;
    };
    // Copied first: matching may change the outputs' bands through the group.
    std::vector<SHeld> vecHeld;
    for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
        for (const CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[o].m_acBands)
            if (b.lGetGroupId() == lSlot)
                vecHeld.push_back({o, b});
    for (const SHeld& h : vecHeld)
        vMatchGroupBand(h.ulOutput, h.cBand.ucGetBandIndex(), lSlot, int32_t(h.cBand.m_ulType),
                        int32_t(h.cBand.m_ulFrequency), h.cBand.m_lGain, int32_t(h.cBand.m_ulQ),
                        h.cBand.m_ucBypass);
}

void CRZ8Device::vFreeOutputBand(uint32_t ulOutput, size_t ulPlace)
{
    if (ulOutput >= RZ8_NUM_OUTPUTS || ulPlace >= RZ8_PEQ_BANDS)
        return;
    CFilterDynObj& cBand = m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands[ulPlace];
    // The band's whole record, free, goes to the unit.
    cBand.vSetDefaults();
    CParamValue v(ParamRef{m_ulDeviceId, int32_t(RZ8_NUM_INPUTS + ulOutput), 3, 0, int32_t(ulPlace), 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    if (std::unique_ptr<CCommsMessage> pcMessage = cBand.pcSetParameter(v, true))
    {
        pcMessage->m_bNoRepeatCheck = true;
        vAddCommsMessage(pcMessage.release());
    }
}

void CRZ8Device::vFreeGroupBandsOfSlot(int32_t lSlot)
{
    for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
    {
        bool bFreed = false;
        const auto& acBands = m_cCurrentChannels.m_acOutputs[o].m_acBands;
        for (size_t i = 0; i < acBands.size(); ++i)
            if (acBands[i].lGetGroupId() == lSlot)
            {
                vFreeOutputBand(o, i);
                bFreed = true;
            }
        if (bFreed)
            if (IRZ8Panel* pcPanel = pcGetPanel())
                pcPanel->vRebuildEQCurves(RZ8_NUM_INPUTS + o);
    }
}

// ---- Output edit limits (181) -------------------------------------------------------------------

void CRZ8Device::vHandleOutputLimits(uint32_t ulLength, const uint8_t* p)
{
    // Limits of another channel or settings image than the one asked for (a late second answer), or
    // cut short before their bands, leave the request to go again and count for nothing.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(*this, ulLength, p, 2, RZ8_LIMITS_HEAD_SIZE))
        return;
    CByteReader r(p, ulLength);
    if (ulLength < RZ8_LIMITS_HEAD_SIZE)
    {
        std::printf("RZ8 channel limits refused: %u bytes\n", ulLength);
        vIncrementLoadProgress();
        return;
    }
    const int32_t lChannel = r.lInt32();
    const int32_t lPreset = r.lInt32();
    r.vSkip(4); // the byte count: the band count and the frame's length say what is there
    CByteReader cCount(p + 68, ulLength - 68);
    const int32_t lBands = cCount.lInt32();
    const uint32_t ulRoom = (ulLength - RZ8_LIMITS_HEAD_SIZE) / RZ8_LIMITS_BAND_SIZE;
    const uint32_t ulBands =
        std::min({static_cast<uint32_t>(std::max(lBands, 0)), ulRoom, static_cast<uint32_t>(RZ8_PEQ_BANDS)});
    const bool bChannelOk = lChannel >= int32_t(RZ8_NUM_INPUTS) && lChannel < int32_t(RZ8_NUM_CHANNELS);
    CRZ8SettingsImage* pcImage =
        lPreset >= 0 && lPreset <= int32_t(RZ8_PRESET_SLOTS) ? pcGetImage(uint32_t(lPreset)) : nullptr;
    if (!bChannelOk || !pcImage)
    {
        std::printf("RZ8 channel limits refused: channel %d, settings %d\n", lChannel, lPreset);
        vIncrementLoadProgress();
        return;
    }
    const uint32_t ulOutput = uint32_t(lChannel) - RZ8_NUM_INPUTS;
    // The record is built on a copy of the output's limits in the image and kept only when every limit
    // keeps within its bounds: a file saved with it must open again. (The other outputs' records stay as
    // the image holds them, checked when they came in: only this one is copied and checked, not the
    // eight, each of fifty bands, for every record a unit sends.)
    CRZ8ChannelLimits cLimits = pcImage->m_acLimits[ulOutput];
    std::vector<FilterLimits> vecBands;
    vReadLimitRecord(r, cLimits, ulBands, vecBands);
    for (uint32_t k = 0; k < ulBands; ++k)
    {
        // Entry k limits the output's own band k, found as everywhere else; while no own band
        // carries that number (a unit read before its bands are laid out) the entry keeps its place.
        const int32_t lOwn = nGetFilterIndexByKind(uint32_t(lChannel), k, uint32_t(lPreset));
        const int32_t lIndex = lOwn >= 0 ? lOwn : int32_t(k);
        if (lIndex >= 0 && lIndex < int32_t(RZ8_PEQ_BANDS))
            cLimits.m_acBandLimits[size_t(lIndex)] = vecBands[k];
    }
    if (!bIsChannelLimitsValid(cLimits))
    {
        std::printf("RZ8 channel limits of channel %d refused: limits out of range\n", lChannel);
        vIncrementLoadProgress();
        return;
    }
    pcImage->m_acLimits[ulOutput] = cLimits;
    if (lPreset != 0)
        pcImage->vApplyChannelLimits();
    vIncrementLoadProgress();
}

// ---- Failover sources (183, 226) ----------------------------------------------------------------

bool CRZ8Device::bApplyFailoverRecord(uint32_t ulInput, uint32_t ulImage, const uint8_t* p)
{
    CRZ8SettingsImage* pcImage = pcGetImage(ulImage);
    if (!pcImage || ulInput >= RZ8_NUM_INPUTS)
        return false;
    // Tried on a copy first: a source set without a mode is not a record a saved system may hold.
    CRZ8FailoverChannel cCopy = pcImage->m_cChannels.m_acFailovers[ulInput];
    for (uint32_t k = 0; k < RZ8_FAILOVER_SOURCES; ++k)
        cCopy.m_acSources[k].ulUnpack(p + RZ8_FAILOVER_ENTRY_SIZE * k, RZ8_FAILOVER_ENTRY_SIZE);
    for (const CFailoverSourceSelectObj& c : cCopy.m_acSources)
        if (!c.bIsValid())
        {
            std::printf("RZ8 failover sources of input %u refused: a source without a mode\n", ulInput);
            return false;
        }
    if (ulImage != 0)
    {
        pcImage->m_cChannels.m_acFailovers[ulInput].m_acSources = cCopy.m_acSources;
        return true;
    }
    CReportedValueBatch cBatch;
    for (uint32_t k = 0; k < RZ8_FAILOVER_SOURCES; ++k)
    {
        CByteReader r(p + RZ8_FAILOVER_ENTRY_SIZE * k, RZ8_FAILOVER_ENTRY_SIZE);
        const int32_t lSource = r.lInt32();
        const uint8_t ucMode = r.ucUInt8(), ucThird = r.ucUInt8();
        r.vSkip(2);
        const int32_t lFourth = r.lInt32(), lFifth = r.lInt32();
        auto fnAdd = [&](int32_t lMethod, int32_t lKind, int32_t lValue)
        {
            cBatch.vAdd(ParamRef{m_ulDeviceId, RZ8_DEVICE_LEVEL, int32_t(ulInput), lMethod, int32_t(k), 0},
                        lKind, lValue, RZ8_IMAGE_LINKED_VALUE);
        };
        fnAdd(66, PVT_INTEGER, ucMode);
        fnAdd(67, PVT_INTEGER, lSource);
        fnAdd(100, PVT_INTEGER, ucThird);
        fnAdd(98, PVT_LEVEL, lFourth);
        fnAdd(99, PVT_LEVEL, lFifth);
    }
    cBatch.bApplyIfValidWithFlags({}, [&](const CParamValue& v, CExecuteFlags f)
                                  { vExecuteReportedValue(v, f); });
    return true;
}

void CRZ8Device::vHandleFailoverSources(uint32_t ulLength, const uint8_t* p)
{
    // Sources of another input or settings image than the one asked for (a late second answer), or
    // cut short, leave the request to go again and count for nothing.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(*this, ulLength, p, 2, 8 + RZ8_FAILOVER_RECORD_SIZE))
        return;
    if (ulLength >= 8 + RZ8_FAILOVER_RECORD_SIZE)
    {
        CByteReader r(p, ulLength);
        const int32_t lInput = r.lInt32();
        const int32_t lImage = r.lInt32();
        if (lInput >= 0 && lInput < int32_t(std::min(ulGetNumFailoverSources(), RZ8_NUM_INPUTS)) &&
            lImage >= 0 && lImage <= int32_t(RZ8_PRESET_SLOTS))
            bApplyFailoverRecord(uint32_t(lInput), uint32_t(lImage), p + 8);
        else
            std::printf("RZ8 failover sources refused: input %d, settings %d\n", lInput, lImage);
    }
    else
        std::printf("RZ8 failover sources refused: %u bytes\n", ulLength);
    vIncrementLoadProgress();
}

void CRZ8Device::vHandleAllFailoverSources(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength >= 4)
    {
        const int32_t lImage = CByteReader(p, ulLength).lInt32();
        // As many inputs as the model has failover records and the frame holds whole.
        const uint32_t ulInputs =
            std::min({ulGetNumFailoverSources(), RZ8_NUM_INPUTS, (ulLength - 4) / RZ8_FAILOVER_RECORD_SIZE});
        if (lImage >= 0 && lImage <= int32_t(RZ8_PRESET_SLOTS))
            for (uint32_t i = 0; i < ulInputs; ++i)
                bApplyFailoverRecord(i, uint32_t(lImage), p + 4 + RZ8_FAILOVER_RECORD_SIZE * i);
        else
            std::printf("RZ8 failover sources refused: settings %d\n", lImage);
    }
    vIncrementLoadProgress();
}

// ---- Output routing (185) -----------------------------------------------------------------------

void CRZ8Device::vHandleOutputRouting(uint32_t ulLength, const uint8_t* p)
{
    CByteReader r(p, ulLength);
    const int32_t lImage = ulLength >= RZ8_ROUTING_SIZE ? r.lInt32() : -1;
    CRZ8SettingsImage* pcImage =
        lImage >= 0 && lImage <= int32_t(RZ8_PRESET_SLOTS) ? pcGetImage(uint32_t(lImage)) : nullptr;
    if (!pcImage)
    {
        std::printf("RZ8 output routing refused: %u bytes, settings %d\n", ulLength, lImage);
        vIncrementLoadProgress();
        return;
    }
    r.vSkip(4);
    if (lImage != 0)
    {
        for (uint32_t i = 0; i < RZ8_ROUTING_ENTRIES; ++i)
            pcImage->m_cOutputRouting.m_acEntries[i].ulUnpack(p + 8 + RZ8_ROUTING_ENTRY_SIZE * i,
                                                              RZ8_ROUTING_ENTRY_SIZE);
        vIncrementLoadProgress();
        return;
    }
    CReportedValueBatch cBatch;
    const struct
    {
        uint32_t ulCount;
        int32_t lEnableMethod;
    } aGroups[] = {{RZ8_ANALOGUE_OUTPUTS, 56}, {RZ8_AES_OUTPUTS, 58}, {RZ8_NETWORK_OUTPUTS, 60}};
    for (const auto& g : aGroups)
        for (uint32_t i = 0; i < g.ulCount; ++i)
        {
            const int32_t lSource = r.lInt32();
            const uint8_t ucEnable = r.ucUInt8();
            r.vSkip(3);
            cBatch.vAdd(ParamRef{m_ulDeviceId, RZ8_DEVICE_LEVEL, 0, g.lEnableMethod, int32_t(i), 0},
                        PVT_INTEGER, ucEnable, RZ8_IMAGE_LINKED_VALUE);
            cBatch.vAdd(ParamRef{m_ulDeviceId, RZ8_DEVICE_LEVEL, 0, g.lEnableMethod + 1, int32_t(i), 0},
                        PVT_INTEGER, lSource, RZ8_IMAGE_LINKED_VALUE);
        }
    cBatch.bApplyIfValidWithFlags({}, [&](const CParamValue& v, CExecuteFlags f)
                                  { vExecuteReportedValue(v, f); });
    vIncrementLoadProgress();
}

// ---- Band removed (187) -------------------------------------------------------------------------

void CRZ8Device::vHandleBandRemoved(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_BAND_REMOVED_SIZE)
        return;
    CByteReader r(p, ulLength);
    const int32_t lChannel = r.lInt32();
    const int32_t lBand = r.lInt32();
    if (lChannel < int32_t(RZ8_NUM_INPUTS) || lChannel >= int32_t(RZ8_NUM_CHANNELS) || lBand < 0 ||
        lBand >= int32_t(RZ8_PEQ_BANDS))
    {
        std::printf("RZ8 band removal refused: channel %d, band %d\n", lChannel, lBand);
        return;
    }
    CParamValue v(ParamRef{m_ulDeviceId, RZ8_DEVICE_LEVEL, 0, 1004, lChannel, lBand});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    vExecuteReportedValue(v, RZ8_IMAGE_LINKED_VALUE);
    // The output's settings as this side now holds them go back to the unit.
    vAddCommsMessage(pcBuildChannelSettingsMessage(uint32_t(lChannel), 0));
}

void CRZ8Device::vUpdateSystemViewObject(bool bModule, int32_t lIndex, bool bShown, uint64_t ullPosition)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    // The system view is the interface's: the update runs on the main thread, and not at all when
    // this device has gone by then.
    std::array<uint8_t, 6> aucMAC{};
    std::copy(std::begin(m_ucMAC), std::end(m_ucMAC), aucMAC.begin());
    const int32_t lDeviceId = m_ulDeviceId;
    pcCore->vCallOnMainThread(
        [pcCore, bModule, lDeviceId, aucMAC, lIndex, bShown, ullPosition]
        {
            ISidePanelFactory* pcPanels = pcGetSidePanelFactory();
            if (!pcPanels || !pcCore->m_pSystemView)
                return;
            if (bModule)
                pcPanels->vUpdateModuleObject(pcCore->m_pSystemView, lDeviceId, aucMAC.data(), lIndex, bShown,
                                              ullPosition);
            else
                pcPanels->vUpdateInputChannelObject(pcCore->m_pSystemView, lDeviceId, aucMAC.data(), lIndex,
                                                    bShown, ullPosition);
        },
        this);
}
