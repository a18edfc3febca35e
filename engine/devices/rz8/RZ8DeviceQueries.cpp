// Small questions about an RZ8 device's current settings that the panel, the system view, the
// core's group and link code and the command handler ask: the modules and their ways, room in a
// module's outputs, groups and links, names, the failover sources of an input, and how a
// reference behaves on channel links. Every index is checked against the records: outside them a
// question answers nothing, false or zero.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreObjectFactory.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The fixed-size name of a slot up to its first zero byte.
template <size_t N> std::string strRZ8SlotName(const std::array<char, N>& ach)
{
    // strnlen stops at N, so a name that fills its array without a zero byte is still read only
    // within it.
    return std::string(ach.data(), strnlen(ach.data(), N));
}
} // namespace

// A member is ours by device id or, failing that, by MAC, so one stored under another id is still
// recognised by its hardware address.
bool CRZ8Device::bIsThisDevice(const CRZ8GroupMember& cMember) const
{
    if (cMember.bIsEmpty())
        return false;
    if (cMember.ulDeviceId == m_ulDeviceId)
        return true;
    // An all-zero MAC of ours (a device prepared offline) names no member: every other offline
    // device's members carry it too.
    return std::any_of(m_ucMAC, m_ucMAC + 6, [](uint8_t c) { return c != 0; }) &&
           std::memcmp(cMember.ucMAC.data(), m_ucMAC, 6) == 0;
}

// Stricter than bIsThisDevice: the id decides only while the member has no MAC. Once it carries
// one, a different MAC means another device even if the ids are equal.
bool CRZ8Device::bIsOwnGroupMember(const CGroupMember& cMember) const
{
    if (!cMember.bIsUsed())
        return false;
    if (cMember.bMacIsZero())
        return cMember.m_ulDeviceId == m_ulDeviceId;
    return cMember.bHasMac(m_ucMAC);
}

CXPString CRZ8Device::strGetModuleName(int32_t nSlot)
{
    if (nSlot < 0 || nSlot >= int32_t(RZ8_MODULE_SLOTS))
        return CXPString("");
    // Without a zero byte find gives npos, and substr then keeps the whole label.
    const std::string& str = m_cCurrentModules[size_t(nSlot)].m_strLabel;
    return CXPString(str.substr(0, str.find('\0')).c_str());
}

uint32_t CRZ8Device::ulGetParamType(const ParamRef& cRef)
{
    // A reference that names a channel is settled before its method is looked at: method 14 on
    // channel 3 gives 1, while method 14 with channel index -1 gives 10.
    if (cRef.ulChIdx != -1)
        return 1;
    switch (cRef.ulMthd)
    {
    case 14:
    case 15:
    case 16:
    case 21:
    case 22:
    case 24:
    case 25:
    case 26:
    case 27:
    case 29:
    case 30:
    case 31:
    case 32:
    case 36:
        return 10; // device-level, and refused on linked devices
    // These two answer like a channel reference although their channel index is -1.
    case 1005:
    case 1006:
        return 1;
    default:
        return 2;
    }
}

uint32_t CRZ8Device::ulGetModuleNumChannels(int32_t lModule)
{
    if (lModule < 0 || lModule >= int32_t(RZ8_MODULE_SLOTS))
        return 0;
    // Clamped as a signed number, so a negative count in the record gives 0 and a too large one
    // gives MODULE_WAY_COUNT; callers can loop up to the result.
    return uint32_t(std::clamp<int32_t>(m_cCurrentModules[size_t(lModule)].m_ulNumWays, 0, MODULE_WAY_COUNT));
}

const CGUID* CRZ8Device::pcGetModuleGuid(int32_t lModule)
{
    if (lModule < 0 || lModule >= int32_t(RZ8_MODULE_SLOTS))
        return nullptr;
    // Points into the current module record and is no copy: the caller sees later changes to the
    // slot and must not keep the pointer longer than the device.
    return &m_cCurrentModules[size_t(lModule)].m_cGUID;
}

bool CRZ8Device::bIsModuleExportable(int32_t lModule)
{
    return lModule >= 0 && lModule < int32_t(RZ8_MODULE_SLOTS) && m_ucModuleExportable[size_t(lModule)] != 0;
}

// Outputs are appended, so what the vector already holds stays in front of them. With no panel the
// module asked for is -1.
void CRZ8Device::vGetModuleWayOutputs(std::vector<int32_t>& vecOutputs)
{
    const int32_t lModule = m_pControlPanel ? m_pControlPanel->nGetSelectedModule() : -1;
    for (const uint32_t o : vecGetModuleWayOutputs(lModule))
        vecOutputs.push_back(int32_t(o));
}

uint32_t CRZ8Device::ulCountUsedOutputBands(uint32_t ulOutput) const
{
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return 0;
    const auto& acBands = m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands;
    return uint32_t(
        std::count_if(acBands.begin(), acBands.end(), [](const CFilterDynObj& b) { return !b.bIsFree(); }));
}

bool CRZ8Device::bCanModuleJoinGroup(uint32_t ulExtraBands, uint32_t ulExtraDelay, int32_t lModule)
{
    // Every way output must have room for both extras, and the first one without it refuses the
    // module. Reaching a limit exactly is allowed. The sums are 64 bits wide because 1 used band
    // plus 4294967295 extra would wrap to 0 in 32 bits and pass. Bands are counted by output
    // number, but the delay is asked for by channel number, where outputs follow the inputs; hence
    // the added RZ8_NUM_INPUTS.
    for (const uint32_t o : vecGetModuleWayOutputs(lModule))
        if (uint64_t(ulCountUsedOutputBands(o)) + ulExtraBands > RZ8_PEQ_BANDS ||
            uint64_t(ulGetTotalDelay(o + RZ8_NUM_INPUTS, false)) + ulExtraDelay > RZ8_MAX_DELAY)
            return false;
    return true;
}

bool CRZ8Device::bModuleOutputsHaveFreeBands(int32_t lModule)
{
    // One full output is enough to answer false, and a module without outputs answers true.
    // Equality is a sufficient test because an output's band array holds just RZ8_PEQ_BANDS
    // entries.
    for (const uint32_t o : vecGetModuleWayOutputs(lModule))
        if (ulCountUsedOutputBands(o) == RZ8_PEQ_BANDS)
            return false;
    return true;
}

uint32_t CRZ8Device::ulCountGroupBandsOfModule(int32_t lModule, int32_t lGroupId)
{
    CCore* pcCore = m_pCore;
    CSystemGroup* pcGroup = pcCore ? pcCore->pcGetSystemGroup(lGroupId) : nullptr;
    const std::vector<uint32_t> vecWays = vecGetModuleWayOutputs(lModule);
    if (!pcGroup || vecWays.empty())
        return 0;
    // The engine's group id is first turned into this device's slot through the GUID, since a band
    // records the slot as its owner: if engine group 7 sits in slot 2, the bands counted are those
    // with group id 2.
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
    {
        if (m_cCurrentSystemGroups[s].cGuid != pcGroup->cGetGuid())
            continue;
        // Only the first way's output is counted, so the result is a number per output and not a
        // sum over the module's ways.
        const auto& acBands = m_cCurrentChannels.m_acOutputs[vecWays[0]].m_acBands;
        return uint32_t(std::count_if(acBands.begin(), acBands.end(),
                                      [s](const CFilterDynObj& b) { return b.lGetGroupId() == int32_t(s); }));
    }
    return 0;
}

bool CRZ8Device::bHasRoomInSystemGroup(const CSystemGroup* pcGroup)
{
    if (!pcGroup)
        return false;
    // A group that already has a slot is judged by that slot alone: with its member list full the
    // answer is false, even while other slots are free.
    for (const CRZ8SystemGroupSlot& s : m_cCurrentSystemGroups)
        if (s.cGuid == pcGroup->cGetGuid())
            return std::any_of(s.sMember.begin(), s.sMember.end(),
                               [](const CRZ8GroupMember& m) { return m.bIsEmpty(); });
    // A group not on the device yet needs a whole slot, and a nil GUID marks a free one.
    return std::any_of(m_cCurrentSystemGroups.begin(), m_cCurrentSystemGroups.end(),
                       [](const CRZ8SystemGroupSlot& s) { return s.cGuid.bIsNil(); });
}

bool CRZ8Device::bHasRoomInLinkGroup(const CLinkGroup* pcLink)
{
    if (!pcLink)
        return false;
    // The same two cases as for system groups, on the link slots. The slot's kind is not compared
    // here.
    for (const CRZ8LinkGroupSlot& s : m_cCurrentLinkGroups)
        if (s.cGuid == pcLink->cGetGuid())
            return std::any_of(s.sMember.begin(), s.sMember.end(),
                               [](const CRZ8GroupMember& m) { return m.bIsEmpty(); });
    return std::any_of(m_cCurrentLinkGroups.begin(), m_cCurrentLinkGroups.end(),
                       [](const CRZ8LinkGroupSlot& s) { return s.cGuid.bIsNil(); });
}

std::string CRZ8Device::strGetLinkName(uint32_t ulKey, int32_t lKind)
{
    // Module links are slots of kind 2, input links of kind 1.
    const int32_t lSlotKind = lKind == 1 ? 2 : lKind == 4 ? 1 : -1;
    if (lSlotKind < 0)
        return {};
    for (const CRZ8LinkGroupSlot& s : m_cCurrentLinkGroups)
    {
        // The kind has to be checked before the members, because the same member number means a
        // module in one kind of slot and an input in the other. The first slot that lists the key
        // gives the name.
        if (s.ulKind != lSlotKind)
            continue;
        for (const CRZ8GroupMember& m : s.sMember)
            if (bIsThisDevice(m) && uint32_t(m.ulMember) == ulKey)
                return strRZ8SlotName(s.chName);
    }
    return {};
}

void CRZ8Device::vGetSystemGroupsOfChannel(int32_t lChannel, std::vector<int32_t>& vecSlots)
{
    // Groups hold modules: an output belongs through its module, an input never.
    if (lChannel < int32_t(RZ8_NUM_INPUTS))
        return;
    // Members are stored by module number, so the channel is translated first; an output without a
    // module belongs to no group.
    const int32_t lKey = nGetModuleOfChannel(lChannel);
    if (lKey < 0)
        return;
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
    {
        if (!bIsSystemSlotInUse(s))
            continue;
        // A slot is added once for each matching member, so a module listed twice puts its slot in
        // the list twice. vGetChannelSystemGroups gives each slot at most once.
        for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[s].sMember)
            if (bIsThisDevice(m) && m.ulMember == lKey)
                vecSlots.push_back(int32_t(s));
    }
}

void CRZ8Device::vGetChannelSystemGroups(int32_t lChannel, std::vector<int32_t>& vecSlots)
{
    // A module listed twice in a group still makes one button.
    for (int32_t s = 0; s < int32_t(RZ8_SYSTEM_GROUP_SLOTS); ++s)
        if (bIsChannelInSystemGroup(lChannel, s))
            vecSlots.push_back(s);
}

std::string CRZ8Device::strGetSystemGroupName(int32_t lSlot)
{
    // The range check comes first, so a negative slot never reaches the unsigned cast. Callers get
    // this text and not an empty string, both for a bad index and for an unused slot.
    if (lSlot < 0 || lSlot >= int32_t(RZ8_SYSTEM_GROUP_SLOTS) || !bIsSystemSlotInUse(uint32_t(lSlot)))
        return "Not In Use";
    return strRZ8SlotName(m_cCurrentSystemGroups[size_t(lSlot)].chName);
}

uint32_t CRZ8Device::ulGetFailoverSource(int32_t lInput, int32_t lSource)
{
    if (lInput < 0 || lInput >= int32_t(RZ8_NUM_INPUTS) || lSource < 0 ||
        lSource >= int32_t(RZ8_FAILOVER_SOURCES))
        return 0;
    // The stored source is signed: a value of -1 comes out as 4294967295, not as the 0 given for a
    // bad index.
    return uint32_t(m_cCurrentChannels.m_acFailovers[size_t(lInput)].m_acSources[size_t(lSource)].m_lSource);
}

uint32_t CRZ8Device::ulGetFailoverSourceType(int32_t lInput, int32_t lSource)
{
    if (lInput < 0 || lInput >= int32_t(RZ8_NUM_INPUTS) || lSource < 0 ||
        lSource >= int32_t(RZ8_FAILOVER_SOURCES))
        return 0;
    return m_cCurrentChannels.m_acFailovers[size_t(lInput)].m_acSources[size_t(lSource)].m_ucSourceType;
}

// ---- Load progress ---------------------------------------------------------------------------------

void CRZ8Device::vShowLoadProgress()
{
    CCore* pcCore = m_pCore;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    // Without a panel or core the closing steps of a load are skipped too, including the group
    // curves and the sync message at the end.
    if (!pcPanel || !pcCore)
        return;
    // The fraction is cut off, so 199 of 200 shows 99 and 100 is not shown before everything has
    // arrived. Nothing expected gives 0 and avoids the division by zero.
    const uint32_t ulPercent =
        m_ulLoadExpected ? uint32_t(double(m_ulLoadReceived) * 100.0 / double(m_ulLoadExpected)) : 0;
    // The percentage goes out as a device-level parameter value, method 38 with channel index -1,
    // so it reaches the panels by the same call as other parameters.
    CParamValue cProgress(ParamRef{m_ulDeviceId, -1, 0, 38, 0, 0});
    cProgress.ulValueType = PVT_INTEGER;
    cProgress.ulValue = ulPercent;
    std::vector<CXPRect> vecRects;
    pcCore->vUpdatePanelsForParameter(cProgress, vecRects, nullptr);
    // Everything below is closing work for a finished load; calls made during the load end here.
    if (ulPercent != 100)
        return;

    // Names follow the modules only when every output has its module.
    bool bEveryOutputHasAModule = true;
    for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
        bEveryOutputHasAModule = bEveryOutputHasAModule && nGetModuleOfChannel(int32_t(o)) >= 0;
    if (bEveryOutputHasAModule)
    {
        pcPanel->vUpdateModuleNames();
        pcPanel->vUpdateChannelNames();
    }
    pcPanel->vUpdateModuleToolTips();
    const uint64_t ullPanel = reinterpret_cast<uintptr_t>(pcPanel->pcGetBasePanel());
    if (m_bConnected && pcPanel->bIsShown())
    {
        // These two views get their page reset. Elsewhere the top 50 rows are redrawn only if one
        // of the listed conditions holds; a clock offset of exactly 60 or -60 does not count. The
        // rectangle is passed as a bare pointer and is not freed here, so it is left to the
        // message's receiver.
        if (pcPanel->nGetView() == 5 || pcPanel->nGetView() == 2)
            PostUIMessage(pcCore, UIMSG_RESET_ACTIVE_PAGE, ullPanel, 0);
        else if (m_ulFireAlarmMute == 1 || bIsFirmwareUpdateAvailable() || m_nClockOffset < -60 ||
                 m_nClockOffset > 60)
            PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_RECT, ullPanel,
                          reinterpret_cast<uintptr_t>(new CXPRect{0, 0, pcPanel->nGetWidth(), 50}));
        for (uint32_t c = 0; c < RZ8_NUM_INPUTS; ++c)
            for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
                pcPanel->vFillSourceCombo(IRZ8Panel::INDICATOR_INPUT_SOURCE, c, k,
                                          m_cCurrentChannels.m_acInputs[c].m_acSourceSelects[k].ucGetType());
        // Bounded by the model's output count and by the record array, so a model with fewer
        // outputs fills no combos beyond its own and the index stays inside the records.
        for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
            for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
                pcPanel->vFillSourceCombo(IRZ8Panel::INDICATOR_OUTPUT_SOURCE, o, k,
                                          m_cCurrentChannels.m_acOutputs[o].m_acSourceSelects[k].ucGetType());
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL, ullPanel, 0);
    }
    // Outside the check above, so the preset combos are filled even while the panel is hidden or
    // the device is not connected.
    pcPanel->vFillPresetCombos();

    // The panels of the groups this device is part of show its bands again. A load ends with the
    // unit's last reply, on the comms thread; the panels are the main thread's, and each group is
    // found again there by its id (one deleted meanwhile is passed over).
    std::vector<int32_t> vecGroups;
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
        if (bIsSystemSlotInUse(s))
            if (CSystemGroup* pcGroup = pcCore->pcGetSystemGroupFromGUID(m_cCurrentSystemGroups[s].cGuid))
                vecGroups.push_back(pcGroup->ulGetGroupId());
    // The lambda holds copies of the ids and the core pointer but not this device, so it does not
    // depend on the device still existing when it runs.
    if (!vecGroups.empty())
        pcCore->vCallOnMainThread(
            [pcCore, vecGroups]
            {
                ICoreObjectFactory* pcObjects = pcCore->pcGetObjectFactory();
                ISystemViewGroupHooks* pcHooks = pcGetSystemViewGroupHooks();
                if (!pcObjects || !pcHooks)
                    return;
                // A group that has no panel is passed over as well.
                for (const int32_t lGroup : vecGroups)
                    if (CSystemGroup* pcGroup = pcCore->pcGetSystemGroup(lGroup))
                        if (CBaseControlPanel* pcGroupPanel = pcObjects->pcGetSystemGroupPanel(pcGroup))
                            pcHooks->vRebuildEQCurves(pcGroupPanel);
            });
    // The cast to CDevice comes before the conversion to an integer, because a base class pointer
    // can differ from this; the receiver must turn the number back into a CDevice pointer.
    PostUIMessage(pcCore, UIMSG_SYNC_GROUPS_AND_LINKS,
                  reinterpret_cast<uintptr_t>(static_cast<CDevice*>(this)), 0);
}
