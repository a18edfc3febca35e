// Re-sending the system groups and link groups of a device that has come back online, and which
// groups and links the devices' records keep. The groups' own records live above the core; what is
// asked of them goes through the object factory.

#include "core/Core.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const uint8_t kNoMAC[6] = {};

// Whether the device answers that it holds the group: the request on the group's level (-3 or -4)
// with the group's id.
bool bDeviceHoldsGroup(CCore& core, int32_t lDeviceId, int32_t lLevel, int32_t lRequest, int32_t lGroupId)
{
    const CParamValue cAnswer = core.cGetParameter(ParamRef{lDeviceId, lLevel, 100, lRequest, lGroupId, 0});
    return cAnswer.ulValue != 0;
}

} // namespace

void CCore::vSyncSystemGroupsForDevice(const uint8_t* ucMAC, int32_t lDeviceId)
{
    if (!m_pcObjectFactory)
        return;
    ICoreObjectFactory& objects = *m_pcObjectFactory;
    const uint8_t* pMAC = ucMAC ? ucMAC : kNoMAC;
    // A re-send may drop members or groups: walk a copy and skip a group that has left the list.
    const std::vector<CSystemGroup*> vecGroups = vecCopySystemGroups();
    for (CSystemGroup* pGroup : vecGroups)
    {
        if (!bHasSystemGroup(pGroup))
            continue;
        // The program's group is the reference: only a group whose last change reached a member is
        // worth sending again.
        if (!objects.bIsSystemGroupDelivered(pGroup))
            continue;
        if (objects.bSystemGroupContainsMac(pGroup, pMAC) ||
            bDeviceHoldsGroup(*this, lDeviceId, PARAMREF_SYSTEM_GROUP, 107,
                              objects.lGetSystemGroupId(pGroup)))
            objects.vSyncSystemGroupData(pGroup);
    }
}

void CCore::vSyncLinkGroupsForDevice(const uint8_t* ucMAC, int32_t lDeviceId)
{
    if (!m_pcObjectFactory)
        return;
    ICoreObjectFactory& objects = *m_pcObjectFactory;
    const uint8_t* pMAC = ucMAC ? ucMAC : kNoMAC;
    const std::vector<CLinkGroup*> vecGroups = vecCopyLinkGroups();
    for (CLinkGroup* pGroup : vecGroups)
    {
        if (!bHasLinkGroup(pGroup))
            continue;
        // A member always gets the link again: the link's synchronisation picks the member with the
        // newest change as the reference, whether or not the program's last change was delivered.
        if (objects.bLinkGroupContainsMac(pGroup, pMAC))
            objects.vSyncLinkGroupData(pGroup);
        else if (bDeviceHoldsGroup(*this, lDeviceId, PARAMREF_LINK_GROUP, 110,
                                   objects.lGetLinkGroupId(pGroup)) &&
                 objects.bIsLinkGroupDelivered(pGroup))
            objects.vSyncLinkGroupData(pGroup);
    }
}

bool CCore::bIsGroupKeptByDevices(int32_t lLevel, int32_t lId)
{
    const int32_t lRequest = lLevel == PARAMREF_SYSTEM_GROUP ? 107 : 110;
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return std::any_of(m_vecDevices.begin(), m_vecDevices.end(),
                       [&](const CDevice* pDevice)
                       { return bDeviceHoldsGroup(*this, pDevice->m_ulDeviceId, lLevel, lRequest, lId); });
}

std::vector<std::string> CCore::vecGroupsNotKept()
{
    std::vector<std::string> vecNames;
    if (!m_pcObjectFactory)
        return vecNames;
    ICoreObjectFactory& objects = *m_pcObjectFactory;
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    const auto vName = [&](const char* pchKind, int32_t lLevel, int32_t lId, int32_t lNameRequest)
    {
        if (bIsGroupKeptByDevices(lLevel, lId))
            return;
        const CParamValue cName = cGetParameter(ParamRef{lLevel, lId, 100, lNameRequest, 0, 0});
        vecNames.push_back(std::string(pchKind) + " \"" + cName.strValue.sGetString() + "\"");
    };
    for (CSystemGroup* pGroup : vecCopySystemGroups())
        vName("Group", PARAMREF_SYSTEM_GROUP, objects.lGetSystemGroupId(pGroup), 101);
    for (CLinkGroup* pGroup : vecCopyLinkGroups())
        vName("Link", PARAMREF_LINK_GROUP, objects.lGetLinkGroupId(pGroup), 101);
    return vecNames;
}
