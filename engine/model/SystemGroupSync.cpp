// Bringing the member devices' records of a system group in line with the program's group, which is
// the reference: stale records dropped, differing members told to take the group's values or bands,
// modules that cannot take the group's delay or bands removed with a warning.

#include "model/SystemGroup.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/Device.h"
#include "core/GroupRecords.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"
#include "model/GroupMembers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// References come in two shapes here. A device's copy is addressed by device id, kLevel, section,
// parameter and group id; the program's own group puts kLevel first and the group id second.
constexpr int32_t kLevel = PARAMREF_SYSTEM_GROUP;

// Compares pointer values only, so p may point to a device that has already been deleted. Call it
// before reading anything through p.
template <class T> bool bGroupSyncListed(const std::vector<T*>& vec, const T* p)
{
    return std::find(vec.begin(), vec.end(), p) != vec.end();
}

// The device's check opens a window, and the user may delete a device or the group meanwhile.
void vSendTake(CDevice* pDevice, int32_t lGroupId, int32_t lModule, uint32_t ulWhat)
{
    // ulWhat is 1 for the group's values and 2 for its bands; module 0 together with 1 goes to a
    // device that has no member module. Callers run this without the core's lock and then ask
    // whether the group still exists.
    CParamValue v(ParamRef{pDevice->m_ulDeviceId, kLevel, kLevel, 9, lGroupId, lModule});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = ulWhat;
    pDevice->ulExecuteCommand(v, CExecuteFlags{.bSend = true, .bLinks = true});
}

} // namespace

void CSystemGroup::vRemoveWithWarning(int slot, const std::string& strText)
{
    vWarn(strText);
    // The member is copied out of its slot, so its ids stay readable while bRemoveMember changes
    // the slots.
    const CGroupMember m = m_cMembers.cGet(slot);
    bRemoveMember(m.m_ulDeviceId, m.m_ucMAC, m.m_ulIndex, true, true);
}

// Step 3 only compares and notes slot numbers; steps 4 and 5 act on them. The two are kept apart
// because acting gives up the lock, after which devices, slots and the group itself may have
// changed. So after a send or warning the group's existence is checked before any member is
// touched, and slots and devices are looked up afresh.
void CSystemGroup::vSyncGroupData()
{
    if (!m_pCore)
        return;
    CCore& core = *m_pCore;
    // What the members' devices hold is read under the core's lock; every device's check runs without
    // it, as its window is opened there, and so does every warning.
    groupmembers::CDevicesLock cLock(core);
    // Takes the slot's module out of the group with a warning that names it after pszWhy (the warning
    // is shown without the lock); false when the group itself went meanwhile.
    const auto bRemoveModule = [&](int s, const char* pszWhy)
    {
        const CGroupMember m = m_cMembers.cGet(s);
        // The device is found by its MAC for the name; when there is none, the warning is still
        // shown with an empty device name.
        CDevice* pNamed = core.pcGetDeviceFromMAC(m.m_ucMAC);
        const std::string strText =
            pszWhy + std::string(m_szName) +
            ". Device: " + (pNamed ? pNamed->m_strName.sGetString() : std::string()) + "Module Name:" +
            core.cGetParameter(ParamRef{m.m_ulDeviceId, PARAMREF_CORE, 100, 101, m.m_ulIndex, 0})
                .strValue.sGetString();
        cLock.vWithout([&] { vRemoveWithWarning(s, strText); });
        // Asked through the local core reference and not through m_pCore, because this object may
        // be gone by now. On false the caller must return without touching a member.
        return core.bHasSystemGroup(this);
    };

    // 1. Devices that hold the group without a member module drop it.
    const std::vector<CDevice*> vecDevices = core.m_vecDevices;
    // The loop runs over a copy, since a send can change the core's own list. Each pointer is
    // looked up in the live list before it is read, and the order of the two conditions matters
    // for that.
    for (CDevice* pDevice : vecDevices)
    {
        if (!bGroupSyncListed(core.m_vecDevices, pDevice) || pDevice->ulGetDeviceFamily() != 8)
            continue;
        const bool bHolds =
            pDevice->cGetParameter(ParamRef{pDevice->m_ulDeviceId, kLevel, 100, 107, m_ulGroupId, 0})
                .ulValue != 0;
        // Devices that are not connected, are still bulk loading or have no MAC yet are left as
        // they are.
        if (bHolds && !bIsZeroMAC(pDevice->m_ucMAC) && !bContainsMac(pDevice->m_ucMAC) &&
            pDevice->m_bConnected && !pDevice->m_bBulkLoad)
        {
            cLock.vWithout([&] { vSendTake(pDevice, m_ulGroupId, 0, 1); });
            if (!core.bHasSystemGroup(this))
                return;
        }
    }

    // 2.
    vUpdateMemberMac(0);

    // 3. Which members differ in values, which in bands.
    std::vector<int> vecValues;
    // Both lists hold slot numbers, each at most once per list. A slot can be in both, and then
    // gets its values before its bands.
    std::vector<int> vecBands;
    bool bPositionDiffers = false;
    for (int s = 0; s < SYSTEM_GROUP_SLOTS; ++s)
    {
        CGroupMember m = m_cMembers.cGet(s);
        if (!m.bIsUsed())
            continue;
        // A device with the member's MAC but another id: the slot takes over the device's present
        // id, as the lookups below go by id.
        if (CDevice* p = core.pcGetDeviceFromMAC(m.m_ucMAC); p && p->m_ulDeviceId != m.m_ulDeviceId)
        {
            const CGroupMember cWas = m;
            m.m_ulDeviceId = p->m_ulDeviceId;
            m_cMembers.xWithSlots(
                [&](std::span<CGroupMember> slots)
                {
                    // Written only if the slot still holds what was read above, so that a change
                    // made in between is not overwritten. The local copy goes on with the new id
                    // either way.
                    if (slots[static_cast<size_t>(s)] == cWas)
                        slots[static_cast<size_t>(s)] = m;
                });
        }
        CDevice* pDevice = core.pcGetDevice(m.m_ulDeviceId);
        if (!pDevice || pDevice->m_bBulkLoad)
            continue;
        const int32_t d = pDevice->m_ulDeviceId;
        // The first difference settles it: each later comparison runs only while everything before
        // it matched. The order is the device's own sync state, three gain parameters, two delay
        // parameters and the name.
        bool bValuesSame = pDevice->bIsSystemGroupInSync(m_ulGroupId);
        for (int32_t k = 0; k <= 2 && bValuesSame; ++k)
            bValuesSame = groupmembers::bSameReportedValue(
                pDevice->cGetParameter(ParamRef{d, kLevel, 0, k, m_ulGroupId, 0}),
                m_cGain.cGetParameter(ParamRef{kLevel, m_ulGroupId, 0, k, 0, 0}));
        for (int32_t k = 0; k <= 1 && bValuesSame; ++k)
            bValuesSame = groupmembers::bSameReportedValue(
                pDevice->cGetParameter(ParamRef{d, kLevel, 2, k, m_ulGroupId, 0}),
                m_cDelay.cGetParameter(ParamRef{kLevel, m_ulGroupId, 2, k, 0, 0}));
        if (bValuesSame)
            bValuesSame =
                core.cGetParameter(ParamRef{d, kLevel, 100, 101, m_ulGroupId, 0}).strValue.sGetString() ==
                std::string(m_szName);
        if (bValuesSame)
        {
            // A position that differs alone does not put the member on the values list; it is only
            // noted, and step 6 sends it.
            if (core.cGetParameter(ParamRef{d, kLevel, 100, 109, m_ulGroupId, 0}).llValue != m_llPosition)
                bPositionDiffers = true;
        }
        else
            vecValues.push_back(s);

        const bool bHolds = core.cGetParameter(ParamRef{d, kLevel, 100, 107, m_ulGroupId, 0}).ulValue != 0;
        if (!bHolds)
        {
            // A device that does not hold the group has no bands to compare, so its module is
            // listed at once.
            vecBands.push_back(s);
            continue;
        }
        IGroupRecords* pRecords = pcGetDeviceGroupRecords(pDevice);
        if (ulGetBandCount() == 0 || !pRecords)
            continue;
        const int32_t lRecord = pRecords->nFindSystemGroupById(m_cGuid);
        for (const CFilterDynObj& band : m_cBands)
        {
            if (band.lGetGroupId() != m_ulGroupId)
                continue;
            const CFilterDynObj* pCopy =
                pRecords->pcGetModuleLinkInfo(m.m_ulIndex, lRecord, band.ucGetBandIndex());
            // A band the device lacks counts as different. One such band is enough, as the slot
            // must be listed only once.
            if (!pCopy || !pCopy->bIsEqual(band))
            {
                vecBands.push_back(s);
                break;
            }
        }
    }

    // 4. Values.
    for (int s : vecValues)
    {
        // Read again because the lock was given up for earlier slots, and this one may have been
        // emptied meanwhile.
        const CGroupMember m = m_cMembers.cGet(s);
        if (!m.bIsUsed())
            continue;
        const int64_t U =
            core.cGetParameter(ParamRef{m.m_ulDeviceId, PARAMREF_CORE, 100, 115, m.m_ulIndex, 0}).ulValue;
        int64_t D = GROUP_MAX_PATH_DELAY;
        if (core.cGetParameter(ParamRef{m.m_ulDeviceId, kLevel, 100, 107, m_ulGroupId, 0}).ulValue != 0)
            D += core.cGetParameter(ParamRef{m.m_ulDeviceId, kLevel, 2, 0, m_ulGroupId, 0}).ulValue;
        const int64_t V = m_cDelay.m_ulDelay;
        // The delay the device already applies for this group is added to the limit, so that it
        // does not count against the new one. With a limit of 1000, U of 700 and a held delay of
        // 200, D is 1200 and 500 remains: a group delay of 500 fits, 501 removes the module. The
        // sums are signed, so a U of 1300 leaves -100 and fails even for a delay of 0.
        if (D - U < V)
        {
            // Taken off the bands list first, so that step 5 does not go on to a module that is
            // being removed.
            vecBands.erase(std::remove(vecBands.begin(), vecBands.end(), s), vecBands.end());
            if (!bRemoveModule(s, "Too much delay in group for module, removing module from Group: "))
                return;
            continue;
        }
        if (m.m_ulDeviceId != 0)
            if (CDevice* pDevice = core.pcGetDevice(m.m_ulDeviceId))
            {
                cLock.vWithout([&] { vSendTake(pDevice, m_ulGroupId, m.m_ulIndex, 1); });
                if (!core.bHasSystemGroup(this))
                    return;
            }
    }

    // 5. Bands.
    for (int s : vecBands)
    {
        const CGroupMember m = m_cMembers.cGet(s);
        CDevice* pDevice = core.pcGetDevice(m.m_ulDeviceId);
        IGroupRecords* pRecords = pcGetDeviceGroupRecords(pDevice);
        if (!m.bIsUsed() || !pRecords)
            continue;
        const uint32_t H = pRecords->ulCountModuleChannelsInGroup(m.m_ulIndex, m_ulGroupId);
        const uint32_t B = ulGetBandCount();
        // Only the shortfall is asked for: with 6 bands in the group and 4 already in the module,
        // room for 2 is needed. The H < B test also keeps the unsigned difference from wrapping
        // when the module holds more bands than the group.
        if (H < B && !pRecords->ulGetModuleMemberCount(static_cast<int32_t>(B - H), 0, m.m_ulIndex))
        {
            if (!bRemoveModule(s, "Too many PEQs in group for module, removing module from Group: "))
                return;
            continue;
        }
        cLock.vWithout([&] { vSendTake(pDevice, m_ulGroupId, m.m_ulIndex, 2); });
        if (!core.bHasSystemGroup(this))
            return;
    }

    // 6.
    if (bPositionDiffers)
    {
        CParamValue v(ParamRef{kLevel, m_ulGroupId, 100, 109, 0, 0});
        v.vSetInt64(m_llPosition);
        // Sent once for the whole group, however many members differ. Nothing after it reads the
        // group, so no check of its existence follows.
        cLock.vWithout([&] { vSendToMembers(v, true, false, 0); });
    }
}

// Tests every member outside the given device for delay, then bands, then room on the device, and
// removes the module at the first test it fails.
void CSystemGroup::vCheckOtherMembersFit(int32_t deviceId)
{
    if (!m_pCore)
        return;
    CCore& core = *m_pCore;
    for (int s = 0; s < SYSTEM_GROUP_SLOTS; ++s)
    {
        const CGroupMember m = m_cMembers.cGet(s);
        if (m.m_ulDeviceId == 0 || m.m_ulDeviceId == deviceId)
            continue;
        CDevice* pDevice = core.pcGetDevice(m.m_ulDeviceId);
        const std::string strDevice = pDevice ? pDevice->m_strName.sGetString() : std::string("Not Found");
        const std::string strModule =
            core.cGetParameter(ParamRef{m.m_ulDeviceId, PARAMREF_CORE, 100, 101, m.m_ulIndex, 0})
                .strValue.sGetString();
        const bool bHolds =
            core.cGetParameter(ParamRef{m.m_ulDeviceId, kLevel, 100, 107, m_ulGroupId, 0}).ulValue != 0;
        const int64_t U =
            core.cGetParameter(ParamRef{m.m_ulDeviceId, PARAMREF_CORE, 100, 115, m.m_ulIndex, 0}).ulValue;
        int64_t D = GROUP_MAX_PATH_DELAY;
        if (bHolds)
            D += core.cGetParameter(ParamRef{m.m_ulDeviceId, kLevel, 2, 0, m_ulGroupId, 0}).ulValue;
        // The same sum as in step 4 of vSyncGroupData; for a device without the group, D is the
        // bare limit.
        if (D - U < static_cast<int64_t>(m_cDelay.m_ulDelay))
        {
            vRemoveWithWarning(s, "Too much delay in group for module, removing module from Group: " +
                                      std::string(m_szName) + ". Device: " + strDevice +
                                      " Module Name:" + strModule);
            continue;
        }
        IGroupRecords* pRecords = pcGetDeviceGroupRecords(pDevice);
        if (!pRecords)
            continue;
        // A device without the group counts as holding none of its bands, so room for all of them
        // is asked for.
        const uint32_t H = bHolds ? pRecords->ulCountModuleChannelsInGroup(m.m_ulIndex, m_ulGroupId) : 0;
        const uint32_t B = ulGetBandCount();
        if (H < B && !pRecords->ulGetModuleMemberCount(static_cast<int32_t>(B - H), 0, m.m_ulIndex))
        {
            vRemoveWithWarning(
                s, "Too many PEQs in group for module, removing module from Group: " + std::string(m_szName) +
                       ". Device: " + strDevice + " Module Name:" + strModule);
            continue;
        }
        // Asked only of devices that do not hold the group yet; one that holds it already has its
        // record.
        if (!bHolds && !pRecords->bIsSystemGroupEmpty(*this))
        {
            vRemoveWithWarning(s, "Device doesn't have enough space to hold this group: " +
                                      std::string(m_szName) + ". Device: " + strDevice);
            // Built from the copy taken at the top of the loop, which still names the module after
            // the removal above.
            CParamValue v(ParamRef{m.m_ulDeviceId, kLevel, kLevel, 111, m_ulGroupId, 0});
            v.ulValueType = PVT_INTEGER;
            v.ulValue = static_cast<uint32_t>(m.m_ulIndex);
            core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
        }
    }
}
