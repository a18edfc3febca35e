/*
 * Works on spans of member slots that the groups own, so nothing is kept here between calls. A
 * slot names its device by id, by MAC or by both, and the fill and resolve passes complete the
 * missing half from the devices the core knows. Slots are guarded by the group-list lock, while
 * changes to a member's device run under the core's own mutex, which vApplyToMember gives up while
 * the user may be asked.
 */
#include "model/GroupMembers.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/ParamValue.h"
#include "foundation/SharedHelpers.h"

#include <algorithm>
#include <cstring>

namespace groupmembers
{

std::unique_lock<std::recursive_mutex> cLockSlots(const CCore* pCore)
{
    // The empty unique_lock owns no mutex, so callers can hold the result the same way with or
    // without a core.
    if (!pCore)
        return {};
    return std::unique_lock<std::recursive_mutex>(pCore->m_cGroupListMutex);
}

CDevicesLock::CDevicesLock(CCore& core) : m_cLock(core.m_cMutex) {}

void vApplyToMember(CDevicesLock& cLock, CDevice& cDevice, const CParamValue& cMember, bool bSend,
                    bool bNoRepeatCheck, uint8_t& ucDelivered)
{
    const auto fnExecute = [&]
    {
        cDevice.ulExecuteCommand(
            cMember, CExecuteFlags{.bSend = bSend, .bNoRepeatCheck = bNoRepeatCheck, .bLinks = true});
    };
    // vWithout releases one level of the recursive mutex, so a caller that took it once more
    // outside would still hold it while the window is open.
    if (cDevice.bAsksUser(cMember.m_cParamRef))
        cLock.vWithout(fnExecute);
    else
        fnExecute();
    // Read after the command, with the lock held again in both branches. With devices offline,
    // online, offline in turn, the value goes 0, 1 and then stays 1.
    if (bSend && ucDelivered == 0)
        ucDelivered = cDevice.m_bConnected ? 1 : 0;
}

uint32_t ulCount(std::span<const CGroupMember> members)
{
    uint32_t n = 0;
    for (const CGroupMember& m : members)
        n += m.bIsUsed() ? 1 : 0;
    return n;
}

bool bHas(std::span<const CGroupMember> members, int32_t lDeviceId, const uint8_t* ucMAC, int32_t lIndex)
{
    return std::any_of(members.begin(), members.end(),
                       [&](const CGroupMember& m) { return m.bIs(lDeviceId, ucMAC, lIndex); });
}

bool bContainsMac(std::span<const CGroupMember> members, const uint8_t* ucMAC)
{
    return std::any_of(members.begin(), members.end(),
                       [&](const CGroupMember& m) { return m.bIsUsed() && m.bHasMac(ucMAC); });
}

bool bAllOnline(const CCore* pCore, std::span<const CGroupMember> members)
{
    if (!pCore || !pCore->m_bOnline)
        return true;
    for (const CGroupMember& m : members)
    {
        // A member without a MAC cannot be looked up here, so it does not make the group count as
        // offline.
        if (!m.bIsUsed() || m.bMacIsZero())
            continue;
        CDevice* pDevice = pCore->pcGetDeviceFromMAC(m.m_ucMAC);
        if (!pDevice || !pDevice->m_bConnected)
            return false;
    }
    return true;
}

void vFillMacs(CCore& core, std::span<CGroupMember> members, int32_t lDeviceId)
{
    for (CGroupMember& m : members)
    {
        if (lDeviceId != 0)
        {
            if (m.m_ulDeviceId != lDeviceId)
                continue;
            CDevice* pDevice = core.pcGetDevice(lDeviceId);
            // A member that already has this MAC is rewritten with the same bytes; one with a
            // different MAC is left alone even though its id matches.
            if (pDevice && !bIsZeroMAC(pDevice->m_ucMAC) && (m.bMacIsZero() || m.bHasMac(pDevice->m_ucMAC)))
                std::memcpy(m.m_ucMAC, pDevice->m_ucMAC, 6);
        }
        else if (m.m_ulDeviceId != 0 && m.bMacIsZero())
        {
            CDevice* pDevice = core.pcGetDevice(m.m_ulDeviceId);
            if (pDevice && !bIsZeroMAC(pDevice->m_ucMAC))
                std::memcpy(m.m_ucMAC, pDevice->m_ucMAC, 6);
        }
    }
}

std::vector<CDevice*> vecDevices(CCore& core, std::span<const CGroupMember> members)
{
    std::vector<int32_t> vecDone;
    std::vector<CDevice*> vecOut;
    for (const CGroupMember& m : members)
    {
        // Ids are compared rather than pointers, so an unknown id yields a single null: ids 3, 3,
        // 9 with 9 unknown give the device of 3 and one null.
        if (!m.bIsUsed() || std::find(vecDone.begin(), vecDone.end(), m.m_ulDeviceId) != vecDone.end())
            continue;
        vecDone.push_back(m.m_ulDeviceId);
        vecOut.push_back(core.pcGetDevice(m.m_ulDeviceId));
    }
    return vecOut;
}

void vResolveDeviceIds(CCore& core, std::span<CGroupMember> members)
{
    for (CGroupMember& m : members)
        if (m.bIsUsed() && !m.bMacIsZero())
            if (CDevice* pDevice = core.pcGetDeviceFromMAC(m.m_ucMAC))
                m.m_ulDeviceId = pDevice->m_ulDeviceId;
}

bool bReplaceMac(CCore* pCore, std::span<CGroupMember> members, const uint8_t* ucOldMAC,
                 const uint8_t* ucNewMAC)
{
    // Null while the core does not know the new device; the members then keep their old id beside
    // the new MAC until vResolveDeviceIds finds it.
    CDevice* pDevice = pCore ? pCore->pcGetDeviceFromMAC(ucNewMAC) : nullptr;
    bool bChanged = false;
    for (CGroupMember& m : members)
        if (m.bIsUsed() && m.bHasMac(ucOldMAC))
        {
            std::memcpy(m.m_ucMAC, ucNewMAC, 6);
            if (pDevice)
                m.m_ulDeviceId = pDevice->m_ulDeviceId;
            bChanged = true;
        }
    return bChanged;
}

CParamValue cPeerMembership(CCore* pCore, ParamRef cRef, const CGroupMember& m)
{
    cRef.ulExData2 = m.m_ulIndex;
    if (m.m_ulDeviceId != 0 && pCore && pCore->pcGetDevice(m.m_ulDeviceId))
    {
        cRef.ulExData1 = m.m_ulDeviceId;
        CParamValue v(cRef);
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        return v;
    }
    // A zero device word together with a text value is what makes CLinkGroup::vChangeMembership
    // read a MAC. The explicit length of 6 takes all the bytes, even where one of them is zero.
    cRef.ulExData1 = 0;
    CParamValue v(cRef);
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString(std::string(reinterpret_cast<const char*>(m.m_ucMAC), 6));
    return v;
}

bool bSameReportedValue(const CParamValue& a, const CParamValue& b)
{
    // One level among the two is enough to compare the signed word, since vCopyGroupPayload leaves
    // the first word of a level at 0.
    if (a.ulValueType == PVT_LEVEL || b.ulValueType == PVT_LEVEL)
        return a.lValue == b.lValue;
    return a.ulValue == b.ulValue;
}

} // namespace groupmembers
