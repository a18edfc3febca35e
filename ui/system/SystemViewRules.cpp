/*
 * Answers yes-or-no questions about system groups, links and devices, plus one member count, by
 * passing each to the core or to an object looked up there. Nothing is cached: ids are resolved
 * again on every call, so an answer holds only for the moment it is given. A missing core, device,
 * group or link yields a fixed default instead of a failure, and that default differs from method
 * to method.
 */
#include "ui/system/SystemViewRules.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/Device.h"
#include "core/GroupRecords.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

bool CSystemViewRules::bIsSystemGroupMember(int32_t lGroupId, const ParamRef& cObject)
{
    return m_pcCore && lAddChannelToSystemGroup(*m_pcCore, lGroupId, cObject);
}

bool CSystemViewRules::bCanTakeSystemGroup(int32_t lGroupId, const ParamRef& cObject)
{
    // Only a device that keeps group records says whether its module has room; others are not asked.
    if (!m_pcCore || !pcGetDeviceGroupRecords(m_pcCore->pcGetDevice(cObject.ulDeviceId)))
        return true;
    return lGetSystemGroupChannelState(*m_pcCore, lGroupId, cObject);
}

bool CSystemViewRules::bIsLinkMember(int32_t lKind, int32_t lLinkId, const ParamRef& cObject)
{
    return m_pcCore && lAddChannelToLinkGroup(*m_pcCore, lKind, lLinkId, cObject);
}

bool CSystemViewRules::bCanAddToLink(int32_t lKind, int32_t lLinkId, const ParamRef& cObject)
{
    return m_pcCore && lIsLinkGroupMember(*m_pcCore, lKind, lLinkId, cObject);
}

bool CSystemViewRules::bLinkExists(int32_t lLinkId)
{
    return m_pcCore && m_pcCore->pcGetLinkGroup(lLinkId) != nullptr;
}

int32_t CSystemViewRules::nGetLinkMemberCount(int32_t lLinkId)
{
    if (!m_pcCore)
        return 0;
    // The number comes from a core parameter read, not from the link object, and lLinkId is not
    // checked first; bLinkExists answers that separately.
    return static_cast<int32_t>(
        m_pcCore->cGetParameter(ParamRef{PARAMREF_LINK_GROUP, lLinkId, 100, 109, 0, 0}).ulValue);
}

bool CSystemViewRules::bDeviceHoldsGroupRecords(int32_t lDeviceId)
{
    return m_pcCore && pcGetDeviceGroupRecords(m_pcCore->pcGetDevice(lDeviceId)) != nullptr;
}

bool CSystemViewRules::bIsDeviceBusy(int32_t lDeviceId)
{
    CDevice* pDevice = m_pcCore ? m_pcCore->pcGetDevice(lDeviceId) : nullptr;
    // An unknown device counts as not busy, so false does not prove that the device exists.
    return pDevice && pDevice->m_bBulkLoad;
}

bool CSystemViewRules::bHasRoomInSystemGroup(int32_t lDeviceId, int32_t lGroupId)
{
    IGroupRecords* pRecords = m_pcCore ? pcGetDeviceGroupRecords(m_pcCore->pcGetDevice(lDeviceId)) : nullptr;
    CSystemGroup* pGroup = m_pcCore ? m_pcCore->pcGetSystemGroup(lGroupId) : nullptr;
    if (!pRecords || !pGroup)
        return true;
    return pRecords->bIsSystemGroupEmpty(*pGroup);
}

bool CSystemViewRules::bHasRoomInLink(int32_t lDeviceId, int32_t lLinkId)
{
    // A device holds a fixed number of link records: a new link needs a free one, a link it
    // already holds a free member slot in its record.
    IGroupRecords* pRecords = m_pcCore ? pcGetDeviceGroupRecords(m_pcCore->pcGetDevice(lDeviceId)) : nullptr;
    CLinkGroup* pLink = m_pcCore ? m_pcCore->pcGetLinkGroup(lLinkId) : nullptr;
    // Without a record store or a link there is no limit to apply, so the answer is true. The test
    // must come before the dereference below.
    if (!pRecords || !pLink)
        return true;
    return pRecords->bHasRoomInLink(*pLink);
}

bool CSystemViewRules::bIsObjectInLinkGroup(int32_t lDeviceId, int32_t lKind, const ParamRef& cObject)
{
    CDevice* pDevice = m_pcCore ? m_pcCore->pcGetDevice(lDeviceId) : nullptr;
    if (!pDevice)
        return false;
    // The kind selects both the list and the index: 4 searches input links by ulChIdx, while 1, or
    // any other value, searches module links by ulExData1.
    const bool bInput = lKind == 4;
    // Only -1 means not found, so a result of 0 still counts as being in a link.
    return iFindLinkGroup(*m_pcCore, bInput ? LINK_KIND_INPUTS : LINK_KIND_MODULES, lDeviceId,
                          bInput ? cObject.ulChIdx : cObject.ulExData1, pDevice->m_ucMAC) != -1;
}

bool CSystemViewRules::bLinkMembersOnline(int32_t lLinkId)
{
    CLinkGroup* pGroup = m_pcCore ? m_pcCore->pcGetLinkGroup(lLinkId) : nullptr;
    // A link that cannot be found counts as online, so true alone does not show that it exists.
    return !pGroup || pGroup->bAllMembersOnline();
}

bool CSystemViewRules::bGroupMembersOnline(int32_t lGroupId)
{
    CSystemGroup* pGroup = m_pcCore ? m_pcCore->pcGetSystemGroup(lGroupId) : nullptr;
    // Same default as for links: an unknown group does not count as offline.
    return !pGroup || pGroup->bAllMembersOnline();
}

bool CSystemViewRules::bIsKeptInFile(bool bGroup, int32_t lId)
{
    // Without a core the answer is true, so nothing is reported as left out of the file. lId alone
    // does not tell a group from a link; bGroup decides which it names.
    return !m_pcCore ||
           m_pcCore->bIsGroupKeptByDevices(bGroup ? PARAMREF_SYSTEM_GROUP : PARAMREF_LINK_GROUP, lId);
}
