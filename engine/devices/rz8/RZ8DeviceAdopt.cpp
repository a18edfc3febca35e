// Adoption of settings that arrived in one piece (a system file, a family file, a replaced device)
// into the system model: the device's input channels and modules are placed in the system view
// again, the groups and links its records name are created in the core when the core does not know
// them, and the PEQ bands a group owns on this device are copied into the core's group.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/SidePanelFactory.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <cstring>

namespace
{

// Packs a view position into one 64-bit value, y in the upper half and x in the lower, the form in
// which input positions are handed to the panel factory.
int64_t llRZ8Point(int32_t x, int32_t y)
{
    // Both coordinates go through uint32_t first, because a negative x widened directly would
    // sign-extend over the y half. With x = -1 and y = 2 the result is 0x00000002FFFFFFFF.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) |
                                static_cast<uint32_t>(x));
}

CParamValue cRZ8Request(int32_t lDevice, int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lEx1,
                        int32_t lEx2)
{
    return CParamValue(ParamRef{lDevice, lChannel, lObject, lMethod, lEx1, lEx2});
}

// Runs a request through the core's command path with default flags. The command's result is not
// passed on, so a caller that depends on the effect has to look for it afterwards, as the group
// creation below does by GUID.
void vRZ8Execute(CCore& cCore, CParamValue cValue)
{
    cCore.ulExecuteCommand(cValue, nullptr, nullptr, CExecuteFlags{});
}

} // namespace

void CRZ8Device::vSystemFileOpened()
{
    // Adopted only once the file is the system: the open system's reset would take it away again.
    if (!m_bLoadedFromFile)
        return;
    // Cleared before the work starts, so one load is adopted once and a later call returns at the
    // test above.
    m_bLoadedFromFile = false;
    vApplyModulePositions();
}

// Works from the current records only. Without a core or a system view nothing happens at all;
// without a panel factory only the placing of objects is skipped, and groups and links are still
// adopted.
void CRZ8Device::vApplyModulePositions()
{
    CCore* pcCore = pcGetCore();
    if (!pcCore || !pcCore->m_pSystemView)
        return;
    CSystemView* pcView = pcCore->m_pSystemView;
    ISidePanelFactory* pcFactory = pcGetSidePanelFactory();

    // 1-3: the device's objects in the system view, from the stored positions.
    if (pcFactory)
    {
        // The device's old objects go first, so running this again does not add a second set on
        // top of them.
        pcFactory->vRemoveDeviceObjects(pcView, this);
        for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
        {
            const CInputInfo& c = m_cCurrentChannels.m_acInputs[i].m_cInputInfo;
            if (c.m_lFlags & CInputInfo::FLAG_SHOWN)
                pcFactory->vAddDeviceObject(pcView, m_ulDeviceId, m_ucMAC, SYSTEM_OBJECT_INPUT,
                                            static_cast<int32_t>(i), llRZ8Point(c.m_lX, c.m_lY));
        }
        // Bounded by the device's module count and by the slot array, since m indexes the records
        // directly.
        for (uint32_t m = 0; m < std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS); ++m)
        {
            CModuleInfo& c = m_cCurrentModules[m];
            const int32_t lSlot = static_cast<int32_t>(m);
            const CParamValue cWays = c.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 111, lSlot, 0});
            const CParamValue cPlaced = c.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 107, lSlot, 0});
            // A module is placed only if it has at least one way and its placed value is exactly
            // 1.
            if (cWays.ulValue == 0 || cPlaced.ulValue != 1)
                continue;
            const CParamValue cPosition = c.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 119, lSlot, 0});
            pcFactory->vAddDeviceObject(pcView, m_ulDeviceId, m_ucMAC, SYSTEM_OBJECT_MODULE, lSlot,
                                        cPosition.llValue);
        }
    }

    // 4: system groups the current settings use.
    for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
    {
        if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(g))
            continue;
        const CRZ8SystemGroupSlot& s = m_cCurrentSystemGroups[g];
        // The GUID decides identity, because slot numbers are local to this device and group ids
        // are local to the core. A group that is already known keeps the core's name, gain, delay
        // and members; only its device ids are resolved again.
        if (CSystemGroup* pcKnown = pcCore->pcGetSystemGroupFromGUID(s.cGuid))
        {
            pcKnown->vResolveDeviceIds();
            continue;
        }
        // The position travels in the two extra fields and the GUID as the text value, so the new
        // group can be found again by that GUID.
        CParamValue cCreate = cRZ8Request(PARAMREF_CORE, 0, 0, 104, s.lPosX, s.lPosY);
        cCreate.ulValueType = PVT_TEXT;
        cCreate.strValue = CXPString(strGuidToString(s.cGuid));
        vRZ8Execute(*pcCore, cCreate);
        // This lookup is the test of whether the creation worked; if it finds nothing, the slot is
        // skipped and the next one is tried.
        CSystemGroup* pcGroup = pcCore->pcGetSystemGroupFromGUID(s.cGuid);
        if (!pcGroup)
            continue;
        // From here on commands address the group by the core's id, not by the slot index g.
        const int32_t lGid = pcGroup->ulGetGroupId();

        CParamValue cName = cRZ8Request(PARAMREF_SYSTEM_GROUP, lGid, 100, 101, 0, 0);
        cName.ulValueType = PVT_TEXT;
        cName.strValue = CXPString(s.strGetName());
        vRZ8Execute(*pcCore, cName);

        CParamValue cGain = cRZ8Request(PARAMREF_SYSTEM_GROUP, lGid, 0, 0, lGid, 0);
        cGain.ulValueType = PVT_LEVEL;
        cGain.lValue = s.cGain.m_lGain;
        vRZ8Execute(*pcCore, cGain);
        for (int32_t lFlag = 1; lFlag <= 2; ++lFlag)
        {
            CParamValue c = cRZ8Request(PARAMREF_SYSTEM_GROUP, lGid, 0, lFlag, lGid, 0);
            c.ulValueType = PVT_ONOFF;
            // Methods 1 and 2 take bits 0 and 1 of the flag byte. Flags of 2 therefore send off
            // for method 1 and on for method 2.
            c.ulValue = (s.cGain.m_ucFlags >> (lFlag - 1)) & 1u;
            vRZ8Execute(*pcCore, c);
        }
        for (int32_t lDelay = 0; lDelay <= 1; ++lDelay)
        {
            CParamValue c = cRZ8Request(PARAMREF_SYSTEM_GROUP, lGid, 2, lDelay, lGid, 0);
            c.ulValueType = PVT_DELAY;
            c.ulValue = lDelay == 0 ? s.cDelay.m_ulDelay : s.cDelay.m_ulSecondDelay;
            vRZ8Execute(*pcCore, c);
        }

        // Becomes the member key of the first entry that belongs to this device. It stays -1 when
        // there is none, and then no bands are copied.
        int32_t lOwnKey = -1;
        for (uint32_t i = 0;
             i < CRZ8SystemGroupSlot::MEMBERS && i < static_cast<uint32_t>(SYSTEM_GROUP_SLOTS); ++i)
        {
            const CRZ8GroupMember& m = s.sMember[i];
            pcGroup->m_cMembers.vSet(int(i), m.ulDeviceId, m.ucMAC.data(), m.ulMember);
            if (lOwnKey < 0 && m.ulDeviceId == m_ulDeviceId)
                lOwnKey = m.ulMember;
        }

        // The bands this group owns on the output of this device's member module.
        if (lOwnKey >= 0 && lOwnKey < static_cast<int32_t>(RZ8_MODULE_SLOTS))
        {
            // The member key is used as a module slot here, and the module is asked for the output
            // of its way 0.
            const uint32_t ulOutput = m_cCurrentModules[static_cast<size_t>(lOwnKey)]
                                          .cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 112, lOwnKey, 0})
                                          .ulValue;
            if (ulOutput < RZ8_NUM_OUTPUTS)
                for (const CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands)
                {
                    // On the device a band's group id is a slot index into m_cCurrentSystemGroups,
                    // so it is range-checked and then translated to a GUID before it is compared
                    // with this group.
                    const int32_t lOwner = b.lGetGroupId();
                    if (lOwner < 0 || lOwner >= static_cast<int32_t>(RZ8_SYSTEM_GROUP_SLOTS) ||
                        m_cCurrentSystemGroups[static_cast<size_t>(lOwner)].cGuid != s.cGuid)
                        continue;
                    // The type is set by command before the group's band is fetched and
                    // overwritten with the device's copy.
                    CParamValue cType =
                        cRZ8Request(PARAMREF_SYSTEM_GROUP, lGid, -3, 8, b.ucGetBandIndex(), 0);
                    cType.ulValueType = PVT_INTEGER;
                    cType.ulValue = b.m_ulType;
                    vRZ8Execute(*pcCore, cType);
                    if (CFilterDynObj* pcBand = pcGroup->pcGetBand(b.ucGetBandIndex()))
                    {
                        // The assignment replaces the whole band, so the group band's own limits
                        // pointer is kept aside and put back afterwards.
                        const FilterLimits* pcLimits = pcBand->pcGetBandLimits();
                        *pcBand = b;
                        pcBand->vSetBandLimits(pcLimits);
                        // The copied id is still the device's slot index; the core's band must
                        // carry the core's group id.
                        pcBand->vSetGroupId(lGid);
                    }
                }
        }
        // Written after the commands above, so the stored count is the value that remains.
        pcGroup->m_ulMessageCounter = s.ulMessageCounter;
    }

    // 5: link groups the current settings use.
    for (uint32_t l = 0; l < RZ8_LINK_GROUP_SLOTS; ++l)
    {
        if (!m_sCurrentPresetInfo.bIsLinkGroupInUse(l))
            continue;
        const CRZ8LinkGroupSlot& s = m_cCurrentLinkGroups[l];
        // Same rule as for system groups: a link the core already has is left as it is, apart from
        // resolving its device ids.
        if (CLinkGroup* pcKnown = pcCore->pcGetLinkGroupFromGUID(s.cGuid))
        {
            pcKnown->vResolveDeviceIds();
            continue;
        }
        CParamValue cCreate = cRZ8Request(PARAMREF_CORE, 0, 0, 112, s.lPosX, s.lPosY);
        cCreate.ulValueType = PVT_TEXT;
        cCreate.strValue = CXPString(strGuidToString(s.cGuid));
        vRZ8Execute(*pcCore, cCreate);
        CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(s.cGuid);
        if (!pcLink)
            continue;
        const int32_t lLid = pcLink->ulGetLinkId();
        CParamValue cName = cRZ8Request(PARAMREF_LINK_GROUP, lLid, 100, 101, 0, 0);
        cName.ulValueType = PVT_TEXT;
        cName.strValue = CXPString(s.strGetName());
        vRZ8Execute(*pcCore, cName);
        pcLink->m_ulKind = static_cast<uint32_t>(s.ulKind);
        pcLink->m_ulMessageCounter = s.ulMessageCounter;
        int32_t lOwnKey = -1;
        for (uint32_t i = 0; i < CRZ8LinkGroupSlot::MEMBERS && i < static_cast<uint32_t>(LINK_GROUP_SLOTS);
             ++i)
        {
            const CRZ8GroupMember& m = s.sMember[i];
            pcLink->m_cMembers.vSet(int(i), m.ulDeviceId, m.ucMAC.data(), m.ulMember);
            if (lOwnKey < 0 && m.ulDeviceId == m_ulDeviceId)
                lOwnKey = m.ulMember;
        }
        // Only kind 2 takes a module GUID, and only if this device is a member with a valid module
        // slot.
        if (s.ulKind == 2 && lOwnKey >= 0 && lOwnKey < static_cast<int32_t>(RZ8_MODULE_SLOTS))
            pcLink->vSetModuleGuidFromString(
                strGuidToString(m_cCurrentModules[static_cast<size_t>(lOwnKey)].m_cGUID));
        // Has to follow the member loop, since it works on the entries set there.
        pcLink->vResolveDeviceIds();
    }

    // 6: the panel draws the group-owned bands of each output as owner curves.
    if (IRZ8Panel* pcPanel = m_pControlPanel.get())
        for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
            for (const CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[o].m_acBands)
                if (b.lGetGroupId() >= 0)
                    pcPanel->vAddOwnerFilterCurve(o, int32_t(b.ucGetBandIndex()), b.lGetGroupId());
}
