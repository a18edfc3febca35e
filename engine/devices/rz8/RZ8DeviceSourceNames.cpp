// Gain and mute reports of an RZ8 unit that devices and wall remotes exchange (136, 139), applied
// to the model through the core, and the names of channels and sources that panels, wall-remote
// editors and the system view label them with.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "foundation/ByteOrder.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

namespace
{

// Sizes of a report: 16 header bytes, then 8 input, 8 output, 32 input source and 32 output source
// entries, 80 in all. The longer form adds 8 module entries, which makes 88.
constexpr uint32_t RZ8_REPORT_HEADER = 16;
constexpr uint32_t RZ8_REPORT_ENTRIES = 80;
constexpr uint32_t RZ8_REPORT_ENTRIES_WITH_MODULES = 88;

// The text ends at the first NUL, or after nSize bytes if the field is filled to its end without
// one.
std::string strRZ8FixedText(const char* p, size_t nSize)
{
    return std::string(p, std::find(p, p + nSize, '\0'));
}

} // namespace

// Checks a report against this device and its expected length, then walks the entries in a fixed
// order and runs each as a core command. The header holds the model id at byte 0 and the entry
// count at byte 12.
void CRZ8Device::vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload)
{
    if (ulMethod != CONTROL_PANEL_GET_GAINS && ulMethod != CONTROL_PANEL_GET_MUTES)
        return;
    // This check also keeps the subtraction of the header size further down from wrapping round.
    if (!pchPayload || ulLength < RZ8_REPORT_HEADER)
        return;
    if (lGet32(pchPayload) != m_ulModelId)
        return;
    const bool bGains = ulMethod == CONTROL_PANEL_GET_GAINS;
    const uint32_t ulEntrySize = bGains ? 4u : 1u;
    // Any count other than 80 is read as the longer form and must bring 88 entries: 16 + 88 * 4 =
    // 368 bytes for gains, 16 + 88 = 104 for mutes.
    const bool bModules = lGet32(pchPayload + 12) != int32_t(RZ8_REPORT_ENTRIES);
    const uint32_t ulEntries = bModules ? RZ8_REPORT_ENTRIES_WITH_MODULES : RZ8_REPORT_ENTRIES;
    // The whole report must be there before any value is taken: a short one is dropped.
    if ((ulLength - RZ8_REPORT_HEADER) / ulEntrySize < ulEntries)
    {
        std::printf("%s: report of %u bytes too short for %u entries\n",
                    bGains ? "CONTROL_PANEL_GET_GAINS" : "CONTROL_PANEL_GET_MUTES", ulLength, ulEntries);
        return;
    }
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    const uint8_t* p = pchPayload + RZ8_REPORT_HEADER;
    const int32_t lId = m_ulDeviceId;
    const int32_t lMethod = bGains ? 0 : 1;
    uint32_t ulEntry = 0;
    const auto next = [&](const ParamRef& cRef, bool bApply)
    {
        const uint8_t* q = p + size_t(ulEntry) * ulEntrySize;
        // The position moves on even when the entry is not applied; otherwise every later value
        // would land on the wrong parameter.
        ++ulEntry;
        if (!bApply)
            return;
        CParamValue cValue(cRef);
        if (bGains)
        {
            cValue.ulValueType = PVT_LEVEL;
            cValue.lValue = lGet32(q);
        }
        else
        {
            cValue.ulValueType = PVT_ONOFF;
            // Only bit 0 of a mute byte counts.
            cValue.ulValue = *q & 1u;
        }
        pcCore->ulExecuteCommand(cValue, nullptr, nullptr, CExecuteFlags{});
    };
    const int32_t lInputSlots = int32_t(ulGetNumInputSlots());
    for (int32_t i = 0; i < 8; ++i)
        next(ParamRef{lId, i, 0, lMethod, 0, 0}, true);
    // An output's gain is applied in any case, its mute only if a module serves the channel.
    for (int32_t j = 0; j < 8; ++j)
        next(ParamRef{lId, lInputSlots + j, 0, lMethod, 0, 0}, bGains || nGetModuleOfChannel(8 + j) != -1);
    // Sources run fastest: source s of input i is entry 16 + 4 * i + s, so source 3 of input 2 is
    // entry 27. The output sources follow from entry 48.
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t s = 0; s < 4; ++s)
            next(ParamRef{lId, i, 1, lMethod, lId, s}, true);
    for (int32_t j = 0; j < 8; ++j)
        for (int32_t s = 0; s < 4; ++s)
            next(ParamRef{lId, 8 + j, 1, lMethod, lId, s}, true);
    if (bModules)
        for (int32_t m = 0; m < 8; ++m)
            next(ParamRef{lId, -2, 0, lMethod, m, 0}, bIsModuleSlotUsed(m));
}

// Inputs carry their own name. An output borrows the name of the module way that drives it, and
// stays empty if it has no module or no way is set to it.
CXPString CRZ8Device::strGetChannelName(uint32_t ulChannel)
{
    if (ulChannel < RZ8_NUM_INPUTS)
        return CXPString(m_cCurrentChannels.m_acInputs[ulChannel].m_cInputInfo.strGetName());
    if (ulChannel >= RZ8_NUM_CHANNELS)
        return CXPString();
    const int32_t lOutput = int32_t(ulChannel) - int32_t(RZ8_NUM_INPUTS);
    const int32_t lSlot = nGetModuleOfChannel(int32_t(ulChannel));
    if (lSlot < 0 || lSlot >= int32_t(RZ8_MODULE_SLOTS))
        return CXPString();
    CModuleInfo& cModule = m_cCurrentModules[size_t(lSlot)];
    for (int32_t n = 0; n < MODULE_WAY_COUNT; ++n)
    {
        // Parameter 112 of a way gives its output, counted from 0 without the inputs; parameter
        // 103 gives the name to return.
        const CParamValue cWay = cModule.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 112, lSlot, n});
        if (int32_t(cWay.ulValue) == lOutput)
            return cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 103, lSlot, n}).strValue;
    }
    return CXPString();
}

// The callers treat this as one packed list: analogue inputs, AES inputs, analogue outputs, AES
// outputs, each group starting where the unit's real count of the one before ends.
CXPString CRZ8Device::strGetIONameEntry(uint32_t ulEntry) const
{
    if (ulEntry >= RZ8_IO_NAMES)
        return CXPString();
    return CXPString(strRZ8FixedText(m_szIONames[ulEntry].data(), RZ8_IO_NAME_SIZE));
}

CXPString CRZ8Device::strGetNetworkChannelName(uint32_t ulEntry) const
{
    // The comms thread renames the labels (153, 154).
    std::lock_guard<std::mutex> cLock(m_cReportedTextMutex);
    if (ulEntry < m_astrNetworkInLabels.size())
        return CXPString(m_astrNetworkInLabels[ulEntry]);
    // Output labels follow the input labels: with 16 input labels, entry 18 is output label 2.
    ulEntry -= uint32_t(m_astrNetworkInLabels.size());
    if (ulEntry < m_astrNetworkOutLabels.size())
        return CXPString(m_astrNetworkOutLabels[ulEntry]);
    return CXPString();
}

CXPString CRZ8Device::strGetChannelNameForRef(const ParamRef& cRef)
{
    // Only an extra index of 1 makes the channel index a source number, decoded by the ranges
    // below; otherwise it is a plain channel.
    if (cRef.ulExData1 != 1)
        return cRef.ulChIdx < 0 ? CXPString() : strGetChannelName(uint32_t(cRef.ulChIdx));
    const int32_t n = cRef.ulChIdx;
    const uint32_t ulAnalogueIn = ulGetNumAnalogueInputs();
    const uint32_t ulAESIn = ulGetNumAESInputs();
    const uint32_t ulAnalogueOut = ulGetNumAnalogueOutputs();
    if (n >= 0 && n <= 7)
        return strGetIONameEntry(uint32_t(n));
    // With 4 analogue inputs, source 9 becomes name entry 4 + 1 = 5.
    if (n >= 8 && n <= 15)
        return strGetIONameEntry(ulAnalogueIn + uint32_t(n - 8));
    if (n >= 16 && n <= 31)
        return strGetNetworkChannelName(uint32_t(n - 16));
    // Numbers shown count from 1: source 32 reads "Failover 1" and source 39 "Failover 8".
    if (n >= 32 && n <= 39)
        return CXPString("Failover " + std::to_string(n - 31));
    if (n >= 65 && n <= 72)
        return strGetIONameEntry(ulAnalogueIn + ulAESIn + uint32_t(n - 65));
    if (n >= 73 && n <= 80)
        return strGetIONameEntry(ulAnalogueIn + ulAESIn + ulAnalogueOut + uint32_t(n - 73));
    // The offset of 16 steps over the network input labels and so relies on there being 16 of
    // them.
    if (n >= 81 && n <= 96)
        return strGetNetworkChannelName(16 + uint32_t(n - 81));
    return CXPString();
}

CXPString CRZ8Device::strGetChannelOrIOName(uint32_t ulEntry, uint32_t ulKind)
{
    if (ulKind == 0)
        return ulEntry < RZ8_NUM_CHANNELS ? strGetChannelName(ulEntry) : CXPString();
    return strGetIONameEntry(ulEntry);
}

// ulIndex counts from 0 within its type; an unknown type gives an empty name.
CXPString CRZ8Device::strGetSourceTypeName(uint32_t ulType, uint32_t ulIndex)
{
    switch (ulType)
    {
    case 1:
        return strGetIONameEntry(ulIndex);
    case 2:
        // The index is tested before the addition, since a huge one could wrap round to a valid
        // entry.
        return ulIndex < RZ8_IO_NAMES ? strGetIONameEntry(ulGetNumAnalogueInputs() + ulIndex) : CXPString();
    case 3:
        return strGetNetworkChannelName(ulIndex);
    case 4:
        return ulIndex < 0x7FFFFFFFu ? CXPString("Failover " + std::to_string(uint64_t(ulIndex) + 1))
                                     : CXPString();
    case 5:
        return strGetChannelName(ulIndex);
    case 6:
        // Outputs start at channel 8, and the limit is again tested before the offset is added.
        return ulIndex < RZ8_NUM_OUTPUTS ? strGetChannelName(ulIndex + 8) : CXPString();
    default:
        return CXPString();
    }
}
