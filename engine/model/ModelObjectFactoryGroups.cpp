// What the core asks of system groups and link groups, answered by the groups themselves.

#include "model/ModelObjectFactory.h"

#include "model/LinkGroup.h"
#include "model/LinkInfo.h"
#include "model/SystemGroup.h"

// Nothing in this function keeps the pointer, so releasing the new group falls to whoever receives
// it. The id is passed on unchecked, and no search is made for a group that already has it.
CSystemGroup* CModelObjectFactory::pcCreateSystemGroup(CCore& core, int32_t lId)
{
    return new CSystemGroup(&core, lId);
}

CLinkGroup* CModelObjectFactory::pcCreateLinkGroup(CCore& core, int32_t lId)
{
    return new CLinkGroup(&core, lId);
}

// The GUID is written straight into the group's field, with no setter in between, so this call
// sends and synchronises nothing by itself. A null group is skipped without any sign to the
// caller.
void CModelObjectFactory::vSetSystemGroupGUID(CSystemGroup* p, const CGUID& cGUID)
{
    if (p)
        p->m_cGuid = cGUID;
}

void CModelObjectFactory::vSetLinkGroupGUID(CLinkGroup* p, const CGUID& cGUID)
{
    if (p)
        p->m_cGuid = cGUID;
}

// A null group yields a value-initialised member instead of an error. The index is not checked
// here; it reaches the group's cGetMember as given.
CGroupMember CModelObjectFactory::cGetLinkGroupMember(CLinkGroup* p, int i)
{
    return p ? p->cGetMember(i) : CGroupMember{};
}

CGroupMember CModelObjectFactory::cGetSystemGroupMember(CSystemGroup* p, int i)
{
    return p ? p->cGetMember(i) : CGroupMember{};
}

// Zero stands for a missing group as well as for a kind that is 0, so a caller who must tell them
// apart has to test the pointer first.
uint32_t CModelObjectFactory::ulGetLinkGroupKind(CLinkGroup* p)
{
    return p ? p->ulGetLinkKind() : 0;
}

// The && stops at a null pointer, so a missing group answers false and is never called.
bool CModelObjectFactory::bLinkGroupCanAddInput(CLinkGroup* p)
{
    return p && p->bCanAddInput();
}

bool CModelObjectFactory::bLinkGroupCanAddModule(CLinkGroup* p, const CGUID& cModule)
{
    return p && p->bCanAddModule(cModule);
}

// Only the group pointer is tested here. ucMAC goes on to bHasMember as it is, whereas
// bLinkGroupContainsMac answers false for a null address.
bool CModelObjectFactory::bLinkGroupHasMember(CLinkGroup* p, int32_t lDeviceId, const uint8_t* ucMAC,
                                              int32_t lIndex)
{
    return p && p->bHasMember(lDeviceId, ucMAC, lIndex);
}

uint32_t CModelObjectFactory::ulGetLinkGroupMessageCounter(CLinkGroup* p)
{
    return p ? p->m_ulMessageCounter : 0;
}

uint32_t CModelObjectFactory::ulGetSystemGroupMessageCounter(CSystemGroup* p)
{
    return p ? p->m_ulMessageCounter : 0;
}

// The counter is replaced, not advanced or compared: with 10 stored, setting 4 leaves 4.
void CModelObjectFactory::vSetSystemGroupMessageCounter(CSystemGroup* p, uint32_t ulCounter)
{
    if (p)
        p->m_ulMessageCounter = ulCounter;
}

void CModelObjectFactory::vSetLinkGroupMessageCounter(CLinkGroup* p, uint32_t ulCounter)
{
    if (p)
        p->m_ulMessageCounter = ulCounter;
}

void CModelObjectFactory::vApplySystemGroupPeerParameter(CSystemGroup* p, const CParamValue& cValue)
{
    if (p)
        p->vApplyPeerParameter(cValue);
}

void CModelObjectFactory::vApplyLinkGroupPeerParameter(CLinkGroup* p, const CParamValue& cValue)
{
    if (p)
        p->vApplyPeerParameter(cValue);
}

// Stored as exactly 1 or 0, because bIsLinkGroupDelivered compares the field with 1 and takes any
// other content as not delivered.
void CModelObjectFactory::vSetLinkGroupDelivered(CLinkGroup* p, bool bDelivered)
{
    if (p)
        p->m_bDelivered = bDelivered ? 1 : 0;
}

uint32_t CModelObjectFactory::ulGetSystemGroupBandCount(CSystemGroup* p)
{
    return p ? p->ulGetBandCount() : 0;
}

bool CModelObjectFactory::bSystemGroupHasMember(CSystemGroup* p, int32_t lDeviceId, const uint8_t* ucMAC,
                                                int32_t lModule)
{
    return p && p->bHasMember(lDeviceId, ucMAC, lModule);
}

// All three pointers must be present before the group is asked. A false result can therefore mean
// a missing argument as well as a refusal by the group.
bool CModelObjectFactory::bReplaceSystemGroupMAC(CSystemGroup* p, const uint8_t* ucOld, const uint8_t* ucNew)
{
    return p && ucOld && ucNew && p->bReplaceDeviceMac(ucOld, ucNew);
}

bool CModelObjectFactory::bReplaceLinkGroupMAC(CLinkGroup* p, const uint8_t* ucOld, const uint8_t* ucNew)
{
    return p && ucOld && ucNew && p->bReplaceDeviceMac(ucOld, ucNew);
}

// The id leaves as int32_t, and 0 is the answer when there is no group.
int32_t CModelObjectFactory::lGetSystemGroupId(CSystemGroup* p)
{
    return p ? p->ulGetGroupId() : 0;
}

// The result points into the group itself and is no copy. It may be used only while the group
// lives, and a later vSetSystemGroupGUID changes what it shows.
const CGUID* CModelObjectFactory::pcGetSystemGroupGUID(CSystemGroup* p)
{
    return p ? &p->m_cGuid : nullptr;
}

CBaseControlPanel* CModelObjectFactory::pcGetSystemGroupPanel(CSystemGroup* p)
{
    return p ? p->pcGetControlPanel() : nullptr;
}

const CGUID* CModelObjectFactory::pcGetLinkGroupGUID(CLinkGroup* p)
{
    return p ? &p->m_cGuid : nullptr;
}

// The list is returned by value, so the caller may change it or keep it after the group is gone.
// It is empty when there is no group.
std::vector<CParamValue> CModelObjectFactory::vecSystemGroupPeerState(CSystemGroup* p)
{
    return p ? p->vecPeerState() : std::vector<CParamValue>();
}

std::vector<CParamValue> CModelObjectFactory::vecLinkGroupPeerState(CLinkGroup* p)
{
    return p ? p->vecPeerState() : std::vector<CParamValue>();
}

bool CModelObjectFactory::bSystemGroupContainsMac(CSystemGroup* p, const uint8_t* ucMAC)
{
    return p && ucMAC && p->bContainsMac(ucMAC);
}

bool CModelObjectFactory::bIsSystemGroupDelivered(CSystemGroup* p)
{
    return p && p->m_bDelivered == 1;
}

// Members written directly by the setters above do not pass through here; a caller who wants the
// group's own synchronising step has to call this separately.
void CModelObjectFactory::vSyncSystemGroupData(CSystemGroup* p)
{
    if (p)
        p->vSyncGroupData();
}

// Only the device id is handed over, not an address, so the new address must be known on the
// group's side before this is called.
void CModelObjectFactory::vUpdateSystemGroupMemberMac(CSystemGroup* p, int32_t lDeviceId)
{
    if (p)
        p->vUpdateMemberMac(lDeviceId);
}

void CModelObjectFactory::vUpdateLinkGroupMemberMac(CLinkGroup* p, int32_t lDeviceId)
{
    if (p)
        p->vUpdateMemberMac(lDeviceId);
}

bool CModelObjectFactory::bLinkGroupContainsMac(CLinkGroup* p, const uint8_t* ucMAC)
{
    return p && ucMAC && p->bContainsMac(ucMAC);
}

bool CModelObjectFactory::bIsLinkGroupDelivered(CLinkGroup* p)
{
    return p && p->m_bDelivered == 1;
}

void CModelObjectFactory::vSyncLinkGroupData(CLinkGroup* p)
{
    if (p)
        p->vSyncLinkData();
}

// Without a group the result is a default value that does not carry cRef, so it cannot be matched
// to the request by its reference.
CParamValue CModelObjectFactory::cGetSystemGroupParameter(CSystemGroup* p, const ParamRef& cRef)
{
    return p ? p->cGetParameter(cRef) : CParamValue();
}

// The three switches go on in the order given here, and none of them is acted upon in this
// function.
void CModelObjectFactory::vSetSystemGroupParameter(CSystemGroup* p, const CParamValue& cValue, bool bSend,
                                                   bool bUnused, bool bForward)
{
    if (p)
        p->pcSetParameter(cValue, bSend, bUnused, bForward);
}

bool CModelObjectFactory::bIsSystemGroupParameterShared(CSystemGroup* p, const ParamRef& cRef)
{
    return p && p->bIsParameterSharedWithPeers(cRef);
}

int32_t CModelObjectFactory::lGetLinkGroupId(CLinkGroup* p)
{
    return p ? p->ulGetLinkId() : 0;
}

CParamValue CModelObjectFactory::cGetLinkGroupParameter(CLinkGroup* p, const ParamRef& cRef)
{
    return p ? p->cGetParameter(cRef) : CParamValue();
}

void CModelObjectFactory::vSetLinkGroupParameter(CLinkGroup* p, const CParamValue& cValue, bool bSend,
                                                 bool bUnused, bool bForward)
{
    if (p)
        p->pcSetParameter(cValue, bSend, bUnused, bForward);
}

bool CModelObjectFactory::bIsLinkGroupParameterShared(CLinkGroup* p, const ParamRef& cRef)
{
    return p && p->bIsParameterSharedWithPeers(cRef);
}

// The arguments after the value are fixed, so callers choose what is sent but not how. The link
// group version uses the same ones, and the two should be changed together if both kinds are to
// behave alike.
void CModelObjectFactory::vSendSystemGroupToMembers(CSystemGroup* p, const CParamValue& cValue)
{
    if (p)
        p->vSendToMembers(cValue, true, false, 0);
}

// This function does not delete the group itself; it only starts the group's own removal sending.
void CModelObjectFactory::vSendRemoveSystemGroup(CSystemGroup* p)
{
    if (p)
        p->vSendRemoveGroup();
}

void CModelObjectFactory::vSendLinkGroupToMembers(CLinkGroup* p, const CParamValue& cValue)
{
    if (p)
        p->vSendToMembers(cValue, true, false, 0);
}

void CModelObjectFactory::vSendRemoveLinkGroup(CLinkGroup* p)
{
    if (p)
        p->vSendRemoveLink();
}

// Together with bIsSystemGroupParameterHidden this makes a missing group neither enabled nor
// hidden, so "not hidden" must not be read as "usable".
bool CModelObjectFactory::bIsSystemGroupParameterEnabled(CSystemGroup* p, const ParamRef& cRef)
{
    return p && p->bIsParameterEnabled(cRef);
}

bool CModelObjectFactory::bIsSystemGroupParameterHidden(CSystemGroup* p, const ParamRef& cRef)
{
    return p && p->bIsParameterHidden(cRef);
}

// The result tells whether there was a link, not whether it has members: a link without members
// gives true and an empty list. On false the caller's list keeps its old content.
bool CModelObjectFactory::bGetLinkMembers(CLinkInfo* pLink, std::vector<ParamRef>& vecMembers)
{
    if (!pLink)
        return false;
    // An assignment, so whatever the caller's list held is replaced and not extended.
    vecMembers = pLink->m_vecMembers;
    return true;
}

// As with the members, an existing link with an empty name gives true, and on false strName stays
// as the caller passed it.
bool CModelObjectFactory::bGetLinkName(CLinkInfo* pLink, CXPString& strName)
{
    if (!pLink)
        return false;
    strName = pLink->m_strName;
    return true;
}
