#include "ui/system/SystemViewRules.h"

#include "core/Core.h"

bool CSystemViewRules::bIsSystemGroupMember(int32_t, const ParamRef&)
{
    return false;
}

bool CSystemViewRules::bCanTakeSystemGroup(int32_t, const ParamRef&)
{
    return true;
}

bool CSystemViewRules::bIsLinkMember(int32_t, int32_t, const ParamRef&)
{
    return false;
}

bool CSystemViewRules::bCanAddToLink(int32_t lKind, int32_t, const ParamRef&)
{
    return lKind == 1 || lKind == 4;
}

bool CSystemViewRules::bLinkExists(int32_t lLinkId)
{
    return m_pcCore && m_pcCore->pcGetLinkGroup(lLinkId) != nullptr;
}

int32_t CSystemViewRules::nGetLinkMemberCount(int32_t lLinkId)
{
    if (!m_pcCore)
        return 0;
    return static_cast<int32_t>(
        m_pcCore->cGetParameter(ParamRef{PARAMREF_LINK_GROUP, lLinkId, 100, 109, 0, 0}).ulValue);
}

bool CSystemViewRules::bDeviceHoldsGroupRecords(int32_t)
{
    return false;
}

bool CSystemViewRules::bIsDeviceBusy(int32_t)
{
    return false;
}

bool CSystemViewRules::bHasRoomInSystemGroup(int32_t, int32_t)
{
    return true;
}

bool CSystemViewRules::bHasRoomInLink(int32_t, int32_t)
{
    return true;
}

bool CSystemViewRules::bIsObjectInLinkGroup(int32_t, int32_t, const ParamRef&)
{
    return false;
}

bool CSystemViewRules::bLinkMembersOnline(int32_t)
{
    return true;
}

bool CSystemViewRules::bGroupMembersOnline(int32_t)
{
    return true;
}
