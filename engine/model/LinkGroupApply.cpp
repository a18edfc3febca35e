// A change accepted by a device, copied to the other members of its link group: which group holds
// the changed channel or module, and the member references the copy goes to.

#include "model/ModelObjectFactory.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/Device.h"
#include "model/LinkGroup.h"

#include <vector>

namespace
{

// With this value in ulChIdx a reference means a module, and ulExData1 carries the module number.
constexpr int32_t kModuleLevel = PARAMREF_CORE;

// These requests leave ulChIdx at -1 and name their channel in ulExData1, so whoever needs the
// channel must ask here before reading ulChIdx.
bool bIsChannelRequest(const ParamRef& r)
{
    return r.ulChIdx == -1 && r.ulMthd >= 1003 && r.ulMthd <= 1006;
}

bool bIsModuleRequest(const ParamRef& r)
{
    return r.ulChIdx == kModuleLevel && (r.ulObj == 0 || r.ulObj == 2);
}

// The kind of group (1 inputs, 2 modules, 0 none) and channel or module a change addresses.
void vWantedMember(CDevice& device, const ParamRef& r, uint32_t& ulKind, int32_t& lIndex)
{
    // Set before the first return, so that a reference which is not copied leaves the kind empty
    // and iGetLinkGroupIndex answers -1.
    ulKind = LINK_KIND_EMPTY;
    lIndex = 0;
    int32_t lChannel;
    if (r.ulChIdx == -1)
    {
        if (!bIsChannelRequest(r))
            return;
        lChannel = r.ulExData1;
    }
    else if (r.ulChIdx == kModuleLevel)
    {
        if (bIsModuleRequest(r))
        {
            ulKind = LINK_KIND_MODULES;
            lIndex = r.ulExData1;
        }
        return;
    }
    else
        lChannel = r.ulChIdx;
    // Must come before the cast: -1 would become 4294967295, and a channel request with that
    // number would pass as a module channel below.
    if (lChannel < 0)
        return;
    const uint32_t ulChannel = static_cast<uint32_t>(lChannel);
    // Channels below the input count are linked one by one, the rest through their module. With 4
    // inputs, channel 2 gives inputs, index 2, while channel 9 gives modules and the index of the
    // module that holds it.
    if (ulChannel < device.ulGetNumInputs())
    {
        ulKind = LINK_KIND_INPUTS;
        lIndex = lChannel;
    }
    else if (r.ulChIdx == -1 || ulChannel < device.ulGetMaxChannels())
    {
        ulKind = LINK_KIND_MODULES;
        lIndex = device.nGetModuleOfChannel(lChannel);
    }
}

bool bIsKnownDevice(CCore& core, int32_t lId)
{
    for (CDevice* p : core.m_vecDevices)
        if (p && p->m_ulDeviceId == lId)
            return true;
    return false;
}

// Keeps the form of the request and swaps in the member. For member device 7, channel 6, a channel
// request {5, -1, obj, 1004, 3, x} becomes {7, -1, obj, 1004, 6, x}, and a plain {5, 3, obj, m, a,
// b} becomes {7, 6, obj, m, a, b}.
ParamRef cChannelTarget(const ParamRef& r, int32_t lDevice, int32_t lChannel)
{
    if (bIsChannelRequest(r))
        return ParamRef{lDevice, -1, r.ulObj, r.ulMthd, lChannel, r.ulExData2};
    return ParamRef{lDevice, lChannel, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2};
}

} // namespace

// Works out which kind of member the change addresses, then returns the position of the first
// group of that kind holding it, or -1. The list lock is released on return, so the position can
// go stale; vApplyToLinkGroupMembers checks its range again.
int32_t CModelObjectFactory::iGetLinkGroupIndex(CCore& core, const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    CDevice* pDevice = core.pcGetDevice(r.ulDeviceId);
    if (!pDevice)
        return -1;
    uint32_t ulKind;
    int32_t lIndex;
    vWantedMember(*pDevice, r, ulKind, lIndex);
    if (ulKind == LINK_KIND_EMPTY)
        return -1;
    std::lock_guard<std::recursive_mutex> cLists(core.m_cGroupListMutex);
    for (size_t g = 0; g < core.m_vecLinkGroups.size(); ++g)
    {
        const CLinkGroup* pGroup = core.m_vecLinkGroups[g];
        if (!pGroup || pGroup->ulGetLinkKind() != ulKind)
            continue;
        for (const CGroupMember& m : pGroup->m_cMembers.cCopy())
            if (m.bIsUsed() && m.m_ulDeviceId == r.ulDeviceId && m.m_ulIndex == lIndex)
                return static_cast<int32_t>(g);
    }
    return -1;
}

// Works in two passes: first the references of the other members are collected, then the value is
// executed once for each. An index of -1 or past the end does nothing.
void CModelObjectFactory::vApplyToLinkGroupMembers(CCore& core, int32_t iIndex, const CParamValue& cValue,
                                                   std::vector<CXPRect>* pvecRects, CBaseControlPanel* pPanel,
                                                   bool bSend, bool bNoRepeatCheck, bool bPeers)
{
    CLinkGroup* pGroup = nullptr;
    {
        std::lock_guard<std::recursive_mutex> cLists(core.m_cGroupListMutex);
        if (iIndex < 0 || static_cast<size_t>(iIndex) >= core.m_vecLinkGroups.size())
            return;
        pGroup = core.m_vecLinkGroups[iIndex];
    }
    CDevice* pSource = core.pcGetDevice(cValue.m_cParamRef.ulDeviceId);
    if (!pGroup || !pSource)
        return;
    // Without this mark vSyncLinkData does not accept a member whose device is not connected as
    // its reference.
    if (!core.m_bOnline)
        pGroup->m_bDelivered = 0;
    const ParamRef& r = cValue.m_cParamRef;
    // The members are read first: a copied change may not reshape the group under the walk.
    const auto vecMembers = pGroup->m_cMembers.cCopy();
    std::vector<ParamRef> vecTargets;
    if (pGroup->ulGetLinkKind() == LINK_KIND_INPUTS)
    {
        for (const CGroupMember& m : vecMembers)
        {
            if (!m.bIsUsed())
                continue;
            const int32_t lSourceChannel = bIsChannelRequest(r) ? r.ulExData1 : r.ulChIdx;
            // Device and index are both compared, since one device may hold several members of the
            // same link.
            if (m.m_ulDeviceId == r.ulDeviceId && m.m_ulIndex == lSourceChannel)
                continue;
            vecTargets.push_back(cChannelTarget(r, m.m_ulDeviceId, m.m_ulIndex));
        }
    }
    else if (pGroup->ulGetLinkKind() == LINK_KIND_MODULES)
    {
        const bool bModule = bIsModuleRequest(r);
        if (r.ulChIdx == kModuleLevel && !bModule)
            return; // module-level references of other objects are not copied
        const int32_t lChanged = bIsChannelRequest(r) ? r.ulExData1 : r.ulChIdx;
        // A module request names its module directly; for a channel change the module is looked up
        // from the channel.
        const int32_t lSourceModule = bModule ? r.ulExData1 : pSource->nGetModuleOfChannel(lChanged);
        // The number of ways (output channels) of the source module; with 0 nothing is copied.
        const uint32_t n =
            core.cGetParameter(ParamRef{r.ulDeviceId, kModuleLevel, 100, 111, lSourceModule, 0}).ulValue;
        for (const CGroupMember& m : vecMembers)
        {
            if (!m.bIsUsed() || n == 0)
                continue;
            if (bModule)
            {
                if (m.m_ulDeviceId == r.ulDeviceId && m.m_ulIndex == lSourceModule)
                    continue;
                // The last extra value is sent as 0, not carried over from the source reference.
                vecTargets.push_back(
                    ParamRef{m.m_ulDeviceId, kModuleLevel, r.ulObj, r.ulMthd, m.m_ulIndex, 0});
                continue;
            }
            CDevice* pMember = core.pcGetDevice(m.m_ulDeviceId);
            if (!pMember)
                continue;
            // The way list holds output numbers, which do not count the input slots: with 8 slots,
            // channel 10 is output 2.
            const int32_t lWanted = lChanged - static_cast<int32_t>(pSource->ulGetNumInputSlots());
            // Ways are paired by position, not by output number. If the source module has outputs
            // 2 and 3 and output 3 changed, i is 1, and the copy goes to the second output of the
            // member module. The limit of 64 bounds the walk whatever count is reported.
            for (uint32_t i = 0; i < n && i < 64; ++i)
            {
                const int32_t lOut =
                    static_cast<int32_t>(core.cGetParameter(ParamRef{r.ulDeviceId, kModuleLevel, 100, 112,
                                                                     lSourceModule, static_cast<int32_t>(i)})
                                             .ulValue);
                if (lOut != lWanted)
                    continue;
                const int32_t lMemberOut =
                    static_cast<int32_t>(core.cGetParameter(ParamRef{m.m_ulDeviceId, kModuleLevel, 100, 112,
                                                                     m.m_ulIndex, static_cast<int32_t>(i)})
                                             .ulValue);
                // The member's own device supplies the slot count, as devices may differ: output 5
                // on a device with 8 slots is channel 13.
                vecTargets.push_back(cChannelTarget(
                    r, m.m_ulDeviceId, lMemberOut + static_cast<int32_t>(pMember->ulGetNumInputSlots())));
                break;
            }
        }
    }
    const bool bInputs = pGroup->ulGetLinkKind() == LINK_KIND_INPUTS;
    for (const ParamRef& t : vecTargets)
    {
        const ParamRef cZero{};
        // A target equal to the source would apply the change to itself again, and a member may
        // still name a device that is no longer in the list.
        if (bIsSameParamRef(t, r) || bIsSameParamRef(t, cZero) || !bIsKnownDevice(core, t.ulDeviceId))
            continue;
        CParamValue cCopy = cValue;
        cCopy.m_cParamRef = t;
        // Copies within a module link run with bSend false whatever the caller asked; copies
        // within an input link follow the caller.
        core.ulExecuteCommand(
            cCopy, pvecRects, pPanel,
            CExecuteFlags{.bSend = bInputs && bSend, .bNoRepeatCheck = bNoRepeatCheck, .bPeers = bPeers});
    }
}
