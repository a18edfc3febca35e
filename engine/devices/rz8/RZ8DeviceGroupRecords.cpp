// What the core's links and system groups ask of an RZ8 device about its own records of them: the
// record of a link or group sent again with the member MACs it was missing, the record of a group,
// the bands a group placed on a module, and whether a module fits a group.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstring>

int32_t CRZ8Device::nFindSystemGroupById(const CGUID& cGroupGuid)
{
    if (cGroupGuid.bIsNil())
        return -1;
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
        if (m_cCurrentSystemGroups[s].cGuid == cGroupGuid)
            return int32_t(s);
    return -1;
}

void CRZ8Device::vUpdateSystemGroup(const CGUID& cGroupGuid, int32_t lDeviceId, int32_t lSend)
{
    CCore* pcCore = pcGetCore();
    const int32_t lSlot = nFindSystemGroupById(cGroupGuid);
    if (!pcCore || lSlot < 0)
        return;
    bool bFilled = false;
    for (CRZ8GroupMember& m : m_cCurrentSystemGroups[size_t(lSlot)].sMember)
    {
        if (m.ulDeviceId == 0 || m.bHasMAC() || (lDeviceId != 0 && m.ulDeviceId != lDeviceId))
            continue;
        const CDevice* pcDevice = pcCore->pcGetDevice(m.ulDeviceId);
        if (pcDevice &&
            std::any_of(pcDevice->m_ucMAC, pcDevice->m_ucMAC + 6, [](uint8_t c) { return c != 0; }))
        {
            std::memcpy(m.ucMAC.data(), pcDevice->m_ucMAC, 6);
            bFilled = true;
        }
    }
    const CSystemGroup* pcGroup = pcCore->pcGetSystemGroupFromGUID(cGroupGuid);
    if (lSend && bFilled && pcGroup)
        if (CCommsMessage* pcMessage =
                pcBuildSystemGroupMessage(uint32_t(lSlot), 0, pcGroup->m_ulMessageCounter))
        {
            pcMessage->m_bNoRepeatCheck = true;
            vAddCommsMessage(pcMessage);
        }
}

const CFilterDynObj* CRZ8Device::pcGetModuleLinkInfo(int32_t lModule, int32_t lRecord, int32_t lBand)
{
    if (lModule < 0 || lRecord < 0 || lRecord >= int32_t(RZ8_SYSTEM_GROUP_SLOTS) || lBand < 0)
        return nullptr;
    return pcFindModuleBand(uint32_t(lModule), lRecord, uint32_t(lBand));
}

uint32_t CRZ8Device::ulCountModuleChannelsInGroup(int32_t lModule, int32_t lGroupId)
{
    return ulCountGroupBandsOfModule(lModule, lGroupId);
}

bool CRZ8Device::bIsSystemGroupEmpty(const CSystemGroup& cGroup)
{
    return bHasRoomInSystemGroup(&cGroup);
}

bool CRZ8Device::bHasRoomInLink(const CLinkGroup& cLink)
{
    return bHasRoomInLinkGroup(&cLink);
}

bool CRZ8Device::ulGetModuleMemberCount(int32_t lExtraBands, int32_t lExtraDelay, int32_t lModule)
{
    return bCanModuleJoinGroup(uint32_t(std::max(lExtraBands, 0)), uint32_t(std::max(lExtraDelay, 0)),
                               lModule);
}
