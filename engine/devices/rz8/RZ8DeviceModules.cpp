// The module records an RZ8 unit reports (177), the map from its channels to module slots, and the
// two small operations of the module side of the device: going offline and whether module
// channels may be assigned. A reported module is checked whole before any field of it is taken:
// its gain and delays in range, at most six ways, each way's output an output channel or none.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/AskingCommandLock.h"
#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8SettingsChecks.h"
#include "foundation/PlatformServices.h"
#include "model/ByteReader.h"
#include "model/LinkGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t RZ8_MODULE_INFO_HEAD = 12;
constexpr uint32_t RZ8_MODULE_INFO_SIZE = RZ8_MODULE_INFO_HEAD + MODULE_INFO_PACKED_SIZE;
constexpr int32_t RZ8_MODULE_LEVEL = -2;
constexpr int32_t RZ8_OBJ_MODULE = 100;
constexpr uint8_t RZ8_WAY_OUTPUT_NONE = 0xFF;
// Kind of a link group whose members are modules.
constexpr int32_t RZ8_LINK_KIND_MODULES = 2;

// A module this side can hold: the ranges the settings checks keep, and ways that name outputs.
bool bIsReportedModuleValid(const CModuleInfo& c)
{
    if (c.m_ulNumWays < 0 || c.m_ulNumWays > MODULE_WAY_COUNT)
        return false;
    for (uint8_t ucOutput : c.m_ucWayOutputs)
        if (ucOutput != RZ8_WAY_OUTPUT_NONE && ucOutput >= RZ8_NUM_OUTPUTS)
            return false;
    return bIsModuleDataValid(c);
}
} // namespace

void CRZ8Device::vHandleModuleInfo(uint32_t ulLength, const uint8_t* p)
{
    // Information of another slot or settings image than the one asked for (a late second answer),
    // or cut short, leaves the request to go again and counts for nothing.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(*this, ulLength, p, 2, RZ8_MODULE_INFO_SIZE))
        return;
    // A reply too short for the record, or naming a slot or settings image that does not exist,
    // changes nothing; it still counts as the section it answers.
    if (!p || ulLength <= RZ8_MODULE_INFO_HEAD)
    {
        vIncrementLoadProgress();
        return;
    }
    CByteReader r(p, ulLength);
    const int32_t lSlot = r.lInt32();
    const int32_t lImage = r.lInt32();
    CRZ8SettingsImage* pcImage = ulLength >= RZ8_MODULE_INFO_SIZE && lSlot >= 0 &&
                                         lSlot < int32_t(RZ8_MODULE_SLOTS) && lImage >= 0 &&
                                         lImage <= int32_t(RZ8_PRESET_SLOTS)
                                     ? pcGetImage(uint32_t(lImage))
                                     : nullptr;
    if (!pcImage)
    {
        std::printf("RZ8 module information refused: %u bytes, slot %d, settings %d\n", ulLength, lSlot,
                    lImage);
        vIncrementLoadProgress();
        return;
    }
    CModuleInfo& cRecord = pcImage->m_acModules[size_t(lSlot)];
    CModuleInfo cReported = cRecord;
    cReported.ulUnpack(p + RZ8_MODULE_INFO_HEAD);
    if (!bIsReportedModuleValid(cReported))
    {
        std::printf("RZ8 module information of slot %d refused: values out of range\n", lSlot);
        vIncrementLoadProgress();
        return;
    }
    if (lImage != 0)
    {
        cRecord = cReported;
        vIncrementLoadProgress();
        return;
    }

    const CExecuteFlags cLocal{.bLinks = false, .bPeers = false};
    const CExecuteFlags cShared{.bLinks = false, .bPeers = true};
    auto fnValue = [&](int32_t lObject, int32_t lMethod, int32_t lExData2, int32_t lKind)
    {
        CParamValue v(ParamRef{m_ulDeviceId, RZ8_MODULE_LEVEL, lObject, lMethod, lSlot, lExData2});
        v.ulValueType = lKind;
        return v;
    };
    auto fnText = [&](int32_t lMethod, int32_t lExData2, const std::string& str)
    {
        CParamValue v = fnValue(RZ8_OBJ_MODULE, lMethod, lExData2, PVT_TEXT);
        v.strValue = CXPString(str);
        vExecuteReportedValue(v, cLocal);
    };
    auto fnNumber = [&](int32_t lObject, int32_t lMethod, int32_t lExData2, int32_t lKind, int32_t lValue,
                        CExecuteFlags cFlags)
    {
        CParamValue v = fnValue(lObject, lMethod, lExData2, lKind);
        if (lKind == PVT_LEVEL)
            v.lValue = lValue;
        else
            v.ulValue = static_cast<uint32_t>(lValue);
        vExecuteReportedValue(v, cFlags);
    };

    char achGuid[37] = {};
    vGuidToText(cReported.m_cGUID.m_UUID.data(), achGuid);
    fnText(120, 0, std::string(achGuid, 36));
    fnText(102, 0, cReported.m_strLabel);
    fnText(101, 0, cReported.m_strName);
    for (int32_t w = 0; w < MODULE_WAY_COUNT; ++w)
        fnText(103, w, cReported.m_strWayNames[size_t(w)]);
    fnText(105, 0, cReported.m_strNotes);
    fnNumber(RZ8_OBJ_MODULE, 111, 0, PVT_INTEGER, cReported.m_ulNumWays, cLocal);
    fnNumber(RZ8_OBJ_MODULE, 106, 0, PVT_INTEGER, cReported.m_ulProperty106, cLocal);
    fnText(104, 0, cReported.m_strPassword);
    for (int32_t w = 0; w < MODULE_WAY_COUNT; ++w)
        fnNumber(RZ8_OBJ_MODULE, 112, w, PVT_INTEGER,
                 static_cast<int8_t>(cReported.m_ucWayOutputs[size_t(w)]), cLocal);
    fnNumber(0, 0, 0, PVT_LEVEL, cReported.m_cGain.m_lGain, cShared);
    fnNumber(0, 1, 0, PVT_ONOFF, cReported.m_cGain.m_ucFlags & 0x01, cShared);
    fnNumber(0, 2, 0, PVT_ONOFF, (cReported.m_cGain.m_ucFlags >> 1) & 0x01, cShared);
    fnNumber(2, 0, 0, PVT_DELAY, static_cast<int32_t>(cReported.m_cDelay.m_ulDelay), cShared);
    fnNumber(2, 1, 0, PVT_DELAY, static_cast<int32_t>(cReported.m_cDelay.m_ulSecondDelay), cShared);
    {
        // The position goes to the record alone.
        CParamValue v = fnValue(RZ8_OBJ_MODULE, 119, 0, PVT_INT64);
        v.llValue = cReported.m_llProperty119;
        delete cRecord.pcSetParameter(v, false);
    }
    fnNumber(RZ8_OBJ_MODULE, 108, 0, PVT_INTEGER, cReported.m_ulProperty108, cLocal);
    fnNumber(RZ8_OBJ_MODULE, 123, 0, PVT_INTEGER, static_cast<int32_t>(cReported.m_ulFlags), cLocal);
    {
        CParamValue v = fnValue(RZ8_OBJ_MODULE, 107, 0, PVT_ONOFF);
        v.ulValue = cReported.m_bProperty107 ? 1 : 0;
        delete cRecord.pcSetParameter(v, false);
    }

    // A module with a password cannot be exported from the input channel menu. The text keeps its
    // field's full length: a password is there when its first byte is not zero.
    if (!cReported.m_strPassword.empty() && cReported.m_strPassword[0] != '\0')
        m_ucModuleExportable[size_t(lSlot)] = 0;
    vUpdateSystemViewObject(true, lSlot, cReported.m_bProperty107,
                            static_cast<uint64_t>(cReported.m_llProperty119));
    m_acModuleCopies[size_t(lSlot)] = cRecord;

    vMatchModuleLink(lSlot, achGuid);
    vIncrementLoadProgress();
}

void CRZ8Device::vMatchModuleLink(int32_t lSlot, const char* pszGuid)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    for (const CRZ8LinkGroupSlot& cSlot : m_cCurrentLinkGroups)
    {
        if (cSlot.ulKind != RZ8_LINK_KIND_MODULES)
            continue;
        const bool bHolds = std::any_of(cSlot.sMember.begin(), cSlot.sMember.end(),
                                        [&](const CRZ8GroupMember& m)
                                        {
                                            return !m.bIsEmpty() && m.ulMember == lSlot &&
                                                   (std::memcmp(m.ucMAC.data(), m_ucMAC, 6) == 0 ||
                                                    m.ulDeviceId == m_ulDeviceId);
                                        });
        if (!bHolds)
            continue;
        CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(cSlot.cGuid);
        // A link this side changed since the unit's record was written keeps its own module.
        if (!pcLink || pcLink->ulGetLinkId() == 0 || cSlot.ulMessageCounter != pcLink->m_ulMessageCounter)
            continue;
        CParamValue v(ParamRef{PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), RZ8_OBJ_MODULE, 108, 0, 0});
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(std::string(pszGuid, 36));
        vExecuteReportedValue(v, CExecuteFlags{.bLinks = false, .bPeers = true});
        return;
    }
}

// ---- Channel-to-module map ----------------------------------------------------------------------

int32_t CRZ8Device::ulGetChannelModuleSlot(int32_t lChannel)
{
    const auto& acMap = m_sCurrentPresetInfo.ucModuleOrder;
    const uint32_t ulPlaces = std::min<uint32_t>(ulGetNumModuleChannels(), uint32_t(acMap.size()));
    if (lChannel < 0 || uint32_t(lChannel) >= ulPlaces)
        return -1;
    // A byte at or above the slot count names no module, whatever its value.
    const uint32_t ulSlot = acMap[size_t(lChannel)];
    return ulSlot < std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS) ? int32_t(ulSlot) : -1;
}

int32_t CRZ8Device::nFindChannelOfModuleSlot(int32_t lSlot)
{
    if (lSlot < 0 || uint32_t(lSlot) >= std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS))
        return -1;
    const auto& acMap = m_sCurrentPresetInfo.ucModuleOrder;
    const size_t nChannels = std::min<size_t>(ulGetNumModuleChannels(), acMap.size());
    for (size_t c = 0; c < nChannels; ++c)
        if (acMap[c] == uint32_t(lSlot))
            return int32_t(c);
    return -1;
}

void CRZ8Device::vSetModuleSlotOfChannel(int32_t lChannelA, int32_t lChannelB)
{
    auto& acMap = m_sCurrentPresetInfo.ucModuleOrder;
    if (lChannelA < 0 || lChannelB < 0 || size_t(lChannelA) >= acMap.size() ||
        size_t(lChannelB) >= acMap.size())
        return;
    std::swap(acMap[size_t(lChannelA)], acMap[size_t(lChannelB)]);
    // The unit keeps the map in the current settings' preset information.
    vAddCommsMessage(pcBuildPresetNameMessage(0));
    // The module views show the map again.
    if (IRZ8Panel* pcPanel = pcGetPanel())
        if (const int32_t nView = pcPanel->nGetView(); nView == 5 || nView == 143)
            pcPanel->vSetView(nView);
    CParamValue v(ParamRef{m_ulDeviceId, -1, 0, 1009, 0, 0});
    v.ulValueType = PVT_INTEGER;
    if (CCore* pcCore = pcGetCore())
    {
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    }
}

void CRZ8Device::vShowInputContextMenuAt(int32_t lIndex, const CXPPoint&)
{
    vShowInputContextMenu(lIndex);
}

void CRZ8Device::vShowInputContextMenu(int32_t lIndex)
{
    if (lIndex < -1 || lIndex >= int32_t(RZ8_NUM_CHANNELS))
        return;
    const CAskingCommandLock::CWindowOpen cOpen;
    CDeviceDialogs::vShowContextMenu(*this, uint32_t(lIndex));
}

bool CRZ8Device::bCanAssignModuleChannels(const int32_t*)
{
    return true;
}
