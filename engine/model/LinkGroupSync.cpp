// Bringing a link group's members back in step: stale device records dropped, the member whose
// device saw the newest change taken as the reference, differing members told to copy it, modules
// that cannot take the reference's bands or delay removed with a warning.

#include "model/LinkGroup.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"
#include "model/GroupMembers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The channel index of references to a device's link records; the link id then goes in ulExData1.
constexpr int32_t kLevel = PARAMREF_LINK_GROUP;
// Upper limit of the delay used on one output path, in the unit the devices report; step 5 of
// vSyncLinkData measures against it.
constexpr int64_t kMaxPathDelay = 1300000;
constexpr int32_t kMaxBands = 50;

// Pairs one channel of the reference with one of the member and compares what the core reports for
// both. It keeps no result, so the callers stop at the first false.
class CComparer
{
public:
    CComparer(CCore& core, int32_t lRefDevice, int32_t lRefChannel, int32_t lDevice, int32_t lChannel)
        : m_core(core), m_lRefDevice(lRefDevice), m_lRefChannel(lRefChannel), m_lDevice(lDevice),
          m_lChannel(lChannel)
    {
    }
    // False at the first difference.
    bool bSame(int32_t lObj, std::initializer_list<int32_t> methods, int32_t lExtra1 = 0, int32_t lExtra2 = 0,
               int32_t lMemberExtra1 = -1000000)
    {
        // -1000000 means "not given": the member is then read with the same first extra value as
        // the reference.
        const int32_t lOwnExtra = lMemberExtra1 == -1000000 ? lExtra1 : lMemberExtra1;
        for (int32_t m : methods)
        {
            const CParamValue a =
                m_core.cGetParameter(ParamRef{m_lRefDevice, m_lRefChannel, lObj, m, lExtra1, lExtra2});
            const CParamValue b =
                m_core.cGetParameter(ParamRef{m_lDevice, m_lChannel, lObj, m, lOwnExtra, lExtra2});
            if (!groupmembers::bSameReportedValue(a, b))
                return false;
        }
        return true;
    }
    uint32_t ulRefBands() const { return ulBands(m_lRefDevice, m_lRefChannel); }
    uint32_t ulOwnBands() const { return ulBands(m_lDevice, m_lChannel); }

private:
    // A missing device or a negative channel counts as 0 bands, which also keeps a negative number
    // out of the unsigned cast.
    uint32_t ulBands(int32_t lDevice, int32_t lChannel) const
    {
        CDevice* p = m_core.pcGetDevice(lDevice);
        return p && lChannel >= 0 ? p->ulGetNumFreeBands(static_cast<uint32_t>(lChannel)) : 0;
    }
    CCore& m_core;
    int32_t m_lRefDevice, m_lRefChannel, m_lDevice, m_lChannel;
};

bool bInputChannelsSame(CComparer& c)
{
    if (!c.bSame(0, {0, 1, 2}) || !c.bSame(2, {0}))
        return false;
    const uint32_t n = c.ulRefBands();
    const uint32_t nOwn = c.ulOwnBands();
    // Bands are compared by index, so unequal counts already mean a difference and the loop below
    // can use one count for both sides.
    if (n != nOwn)
        return false;
    for (uint32_t b = 0; b < n; ++b)
        if (!c.bSame(3, {4, 2, 1, 3, 5}, static_cast<int32_t>(b)))
            return false;
    // One more entry follows the free bands, compared by three methods only. With n = 5, entries 0
    // to 4 are compared by five methods and entry 5 by three.
    if (!c.bSame(3, {4, 2, 5}, static_cast<int32_t>(n), 0, static_cast<int32_t>(nOwn)))
        return false;
    if (!c.bSame(5, {0, 2, 3, 4, 1}))
        return false;
    for (int32_t b = 0; b < 3; ++b)
        if (!c.bSame(6, {4, 2, 1, 3, 11, 5, 7, 8, 9, 6, 10, 12}, b))
            return false;
    return true;
}

// Like the input check, but band references carry -2 as second extra value, two entries follow the
// free bands instead of one, and object 16 takes the place of objects 5 and 6.
bool bOutputChannelsSame(CComparer& c)
{
    if (!c.bSame(0, {0, 1, 2}) || !c.bSame(2, {0}))
        return false;
    const uint32_t n = c.ulRefBands();
    if (n != c.ulOwnBands())
        return false;
    for (uint32_t b = 0; b < n; ++b)
        if (!c.bSame(3, {4, 2, 1, 3, 5}, static_cast<int32_t>(b), -2))
            return false;
    // With n = 5 these are entries 5 and 6.
    if (!c.bSame(3, {4, 2, 5}, static_cast<int32_t>(n), -2) ||
        !c.bSame(3, {4, 2, 5}, static_cast<int32_t>(n + 1), -2))
        return false;
    return c.bSame(16, {11, 12, 1, 2, 3, 7, 8, 4, 5, 6, 9, 10, 0});
}

// The device channel of way w of a module: its output number, plus the input slots when below them.
int32_t lWayChannel(CCore& core, int32_t lDevice, int32_t lModule, int32_t w)
{
    // With 8 input slots, output 2 gives channel 10, while output 12 is taken as a channel already
    // and stays 12. Without a device the slot count is 0 and the number comes back unchanged.
    const int32_t lOut = static_cast<int32_t>(
        core.cGetParameter(ParamRef{lDevice, PARAMREF_CORE, 100, 112, lModule, w}).ulValue);
    CDevice* p = core.pcGetDevice(lDevice);
    const int32_t lSlots = p ? static_cast<int32_t>(p->ulGetNumInputSlots()) : 0;
    return lOut < lSlots ? lOut + lSlots : lOut;
}

uint32_t ulWays(CCore& core, int32_t lDevice, int32_t lModule)
{
    return core.cGetParameter(ParamRef{lDevice, PARAMREF_CORE, 100, 111, lModule, 0}).ulValue;
}

// Compares pointers without following them, so it can be asked about a device that has since been
// deleted.
template <class T> bool bLinkSyncListed(const std::vector<T*>& vec, const T* p)
{
    return std::find(vec.begin(), vec.end(), p) != vec.end();
}

} // namespace

// Each numbered step builds on the one before. The devices lock is held while values are read and
// let go around each command, box or send, so whatever was read before such a gap may be outdated
// after it. That is why devices, slots and the link itself are looked up again.
void CLinkGroup::vSyncLinkData()
{
    std::printf("\n\n\nSYNC LINK DATA()\n");
    if (!m_pCore)
        return;
    CCore& core = *m_pCore;
    // What the members' devices hold is read under the core's lock; every device's check runs without
    // it, as its window is opened there.
    groupmembers::CDevicesLock cLock(core);

    // 1. Devices that hold the link without being members drop it.
    const std::vector<CDevice*> vecDevices = core.m_vecDevices;
    // Walks a copy, since the live list may change while the lock is let go. The test against the
    // live list has to stand first, before the pointer is followed.
    for (CDevice* pDevice : vecDevices)
    {
        // A device's check opens a window, and the user may delete a device or this link meanwhile.
        if (!bLinkSyncListed(core.m_vecDevices, pDevice) || pDevice->ulGetDeviceFamily() != 8)
            continue;
        const bool bHoldsLink =
            pDevice->cGetParameter(ParamRef{pDevice->m_ulDeviceId, kLevel, 100, 110, m_ulLinkId, 0})
                .ulValue != 0;
        // A device with a zero MAC cannot be told apart from a member and is left alone, as is one
        // that is not connected.
        if (bHoldsLink && !bIsZeroMAC(pDevice->m_ucMAC) && !bContainsMac(pDevice->m_ucMAC) &&
            pDevice->m_bConnected)
        {
            CParamValue v(ParamRef{pDevice->m_ulDeviceId, kLevel, 100, 1, m_ulLinkId, 0});
            v.ulValueType = PVT_INTEGER;
            v.ulValue = 1;
            cLock.vWithout([&]
                           { pDevice->ulExecuteCommand(v, CExecuteFlags{.bSend = true, .bLinks = true}); });
            // This object may be gone after the command. The test goes through the local core
            // reference and must come before any field is used again.
            if (!core.bHasLinkGroup(this))
                return;
        }
    }

    // 2. Missing MACs, and every member device sends its record again.
    vUpdateMemberMac(0);

    // 3. The reference: the member whose device saw the newest change.
    int iRef = -1;
    // Starting at 0 with a strict comparison means a member without a record is never chosen, and
    // the lowest slot wins a tie: counters 7, 9, 9 select the second member.
    uint32_t ulRefCounter = 0;
    for (int i = 0; i < LINK_GROUP_SLOTS; ++i)
    {
        CGroupMember m = m_cMembers.cGet(i);
        if (!m.bIsUsed())
            continue;
        // The MAC identifies the member's device; the device id in the slot is brought up to date
        // when that MAC now belongs to another id.
        if (CDevice* p = core.pcGetDeviceFromMAC(m.m_ucMAC); p && p->m_ulDeviceId != m.m_ulDeviceId)
        {
            const CGroupMember cWas = m;
            m.m_ulDeviceId = p->m_ulDeviceId;
            m_cMembers.xWithSlots(
                [&](std::span<CGroupMember> slots)
                {
                    // Writes only if the slot still holds what was read, so a change made in
                    // between is not overwritten.
                    if (slots[static_cast<size_t>(i)] == cWas)
                        slots[static_cast<size_t>(i)] = m;
                });
        }
        const bool bHolds =
            core.cGetParameter(ParamRef{m.m_ulDeviceId, kLevel, 100, 110, m_ulLinkId, 0}).ulValue != 0;
        const uint32_t ulCounter =
            bHolds ? core.cGetParameter(ParamRef{m.m_ulDeviceId, kLevel, 100, 0, m_ulLinkId, 0}).ulValue : 0;
        CDevice* pDevice = core.pcGetDevice(m.m_ulDeviceId);
        const bool bReachable = pDevice && pDevice->m_bConnected;
        // A device that is not connected counts only if the link is marked delivered and its
        // counter equals the link's own; otherwise its record could pass for the newest when it is
        // not.
        if (ulCounter > ulRefCounter &&
            (bReachable || (m_bDelivered == 1 && ulCounter == m_ulMessageCounter)))
        {
            iRef = i;
            ulRefCounter = ulCounter;
        }
    }
    // With no usable counter there is nothing to copy from, so the members stay as they are and
    // the position is not sent either.
    if (iRef < 0)
        return;
    const CGroupMember cRef = m_cMembers.cGet(iRef);

    // 4. Members that differ from the reference.
    std::vector<int> vecDiffer;
    bool bPositionDiffers = false;
    for (int i = 0; i < LINK_GROUP_SLOTS; ++i)
    {
        const CGroupMember m = m_cMembers.cGet(i);
        if (i == iRef || !m.bIsUsed() || !core.pcGetDevice(m.m_ulDeviceId))
            continue;
        CDevice* pDevice = core.pcGetDevice(m.m_ulDeviceId);
        // The link record belongs to the device, not to the single member, so a member on the
        // reference's own device would only be compared with the same record.
        if (m.m_ulDeviceId != cRef.m_ulDeviceId)
        {
            const CParamValue cName =
                core.cGetParameter(ParamRef{m.m_ulDeviceId, kLevel, 100, 101, m_ulLinkId, 0});
            // An outdated record or another name is enough for a repair; the channels need not be
            // compared then.
            if (!pDevice->bIsLinkGroupInSync(m_ulLinkId) ||
                cName.strValue.sGetString() != std::string(m_szName))
            {
                vecDiffer.push_back(i);
                continue;
            }
            // A position difference alone does not cause a repair, which would copy the whole
            // member; step 6 settles it with one send.
            if (core.cGetParameter(ParamRef{m.m_ulDeviceId, kLevel, 100, 102, m_ulLinkId, 0}).llValue !=
                m_llPosition)
                bPositionDiffers = true;
        }
        bool bSame = true;
        if (m_ulKind == LINK_KIND_INPUTS)
        {
            CComparer c(core, cRef.m_ulDeviceId, cRef.m_ulIndex, m.m_ulDeviceId, m.m_ulIndex);
            bSame = bInputChannelsSame(c);
        }
        else if (m_ulKind == LINK_KIND_MODULES)
        {
            // Ways are matched by position, and the first differing way marks the whole module.
            const uint32_t n = ulWays(core, cRef.m_ulDeviceId, cRef.m_ulIndex);
            for (uint32_t w = 0; w < n && bSame; ++w)
            {
                CComparer c(core, cRef.m_ulDeviceId,
                            lWayChannel(core, cRef.m_ulDeviceId, cRef.m_ulIndex, static_cast<int32_t>(w)),
                            m.m_ulDeviceId,
                            lWayChannel(core, m.m_ulDeviceId, m.m_ulIndex, static_cast<int32_t>(w)));
                bSame = bOutputChannelsSame(c);
            }
        }
        if (!bSame)
            vecDiffer.push_back(i);
    }

    // 5. Repair: the member's device copies the reference member.
    for (int i : vecDiffer)
    {
        // Read again, because the slot may have been emptied while an earlier round let the lock
        // go.
        const CGroupMember m = m_cMembers.cGet(i);
        CDevice* pDevice = core.pcGetDevice(m.m_ulDeviceId);
        if (!pDevice || !m.bIsUsed())
            continue;
        // Stays true for input links, which are repaired without a check of bands or delay.
        bool bFits = true;
        if (m_ulKind == LINK_KIND_MODULES)
        {
            // The module's delay applies to each of its ways and is added to the channel's own
            // delay below.
            const int64_t llRefModuleDelay =
                core.cGetParameter(ParamRef{cRef.m_ulDeviceId, PARAMREF_CORE, 2, 0, cRef.m_ulIndex, 0})
                    .ulValue;
            const int64_t llOwnModuleDelay =
                core.cGetParameter(ParamRef{m.m_ulDeviceId, PARAMREF_CORE, 2, 0, m.m_ulIndex, 0}).ulValue;
            const uint32_t n = ulWays(core, m.m_ulDeviceId, m.m_ulIndex);
            for (uint32_t w = 0; w < n && bFits; ++w)
            {
                const int32_t R =
                    lWayChannel(core, cRef.m_ulDeviceId, cRef.m_ulIndex, static_cast<int32_t>(w));
                const int32_t M = lWayChannel(core, m.m_ulDeviceId, m.m_ulIndex, static_cast<int32_t>(w));
                const int64_t llRefBands =
                    core.cGetParameter(ParamRef{cRef.m_ulDeviceId, R, -1, 98, 0, 0}).ulValue;
                const int64_t llOwnBands =
                    core.cGetParameter(ParamRef{m.m_ulDeviceId, M, -1, 98, 0, 0}).ulValue;
                const int64_t llDeviceBands =
                    core.cGetParameter(ParamRef{m.m_ulDeviceId, M, -1, 98, 1, 0}).ulValue;
                // The extra bands must fit in what is left of 50. Reference 10 and own 6 need 4
                // more: with 46 in use they just fit, with 47 the module is removed. Signed 64-bit
                // values keep the differences from wrapping.
                if (llRefBands > llOwnBands && kMaxBands - llDeviceBands < llRefBands - llOwnBands)
                    bFits = false;
                const int64_t llRefDelay =
                    core.cGetParameter(ParamRef{cRef.m_ulDeviceId, R, 2, 0, 0, 0}).ulValue + llRefModuleDelay;
                const int64_t llOwnDelay =
                    core.cGetParameter(ParamRef{m.m_ulDeviceId, M, 2, 0, 0, 0}).ulValue + llOwnModuleDelay;
                const int64_t llUsed = core.cGetParameter(ParamRef{m.m_ulDeviceId, M, -1, 115, 0, 0}).ulValue;
                // Only the increase has to fit. Going from 200000 to 500000 needs 300000 more:
                // with 1000000 used that is exactly the room left and fits, with 1100000 it does
                // not.
                if (llRefDelay > llOwnDelay && llRefDelay - llOwnDelay > kMaxPathDelay - llUsed)
                    bFits = false;
            }
        }
        if (bFits)
        {
            // The request goes to the member's device: the last extra value names the member to
            // overwrite, the value the slot of the reference to copy from.
            CParamValue v(ParamRef{m.m_ulDeviceId, kLevel, kLevel, 1, m_ulLinkId, m.m_ulIndex});
            v.ulValueType = PVT_INTEGER;
            v.ulValue = static_cast<uint32_t>(iRef);
            cLock.vWithout([&]
                           { pDevice->ulExecuteCommand(v, CExecuteFlags{.bSend = true, .bLinks = true}); });
            if (!core.bHasLinkGroup(this))
                return;
            continue;
        }
        CDevice* pNamed = core.pcGetDeviceFromMAC(m.m_ucMAC);
        const std::string strModule =
            core.cGetParameter(ParamRef{m.m_ulDeviceId, PARAMREF_CORE, 100, 101, m.m_ulIndex, 0})
                .strValue.sGetString();
        // The text is completed while the lock is held, since the device may be gone once it is
        // let go. An unknown MAC leaves the device name empty.
        const std::string strText =
            "Too many PEQs or too much delay when trying to sync link: " + std::string(m_szName) +
            " removing module. Device: " + (pNamed ? pNamed->m_strName.sGetString() : std::string()) +
            "Module Name:" + strModule;
        cLock.vWithout(
            [&]
            {
                // The text is captured by value, so the call does not depend on this function's
                // local variables.
                core.vCallOnMainThread([strText] { bShowMessageBox(CXPString(strText), 0); });
                vRemoveMember(m.m_ulDeviceId, m.m_ucMAC, m.m_ulIndex, true);
            });
        // The user may have deleted the link while the box was open.
        if (!core.bHasLinkGroup(this))
            return;
    }

    // 6. A differing position goes to every member once.
    if (bPositionDiffers)
    {
        // The link level stands in the device field and the link id in the channel field: this
        // addresses the link itself, not one device's record. The position sent is the one this
        // object holds, not the reference device's.
        CParamValue v(ParamRef{kLevel, m_ulLinkId, 100, 102, 0, 0});
        v.vSetInt64(m_llPosition);
        cLock.vWithout([&] { vSendToMembers(v, true, false, 0); });
    }
}
