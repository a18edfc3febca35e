/*
 * Keeps a group of device modules that share a gain, a delay and EQ bands, and carries changes on
 * to the member devices. A change enters through pcSetParameter, is range-checked, applied to the
 * group's own objects and fanned out by vSendToMembers. Bands live in a fixed pool, where the
 * group id and band index stored in a band, not its pool position, tell which band it is. Members
 * sit in locked slots that are copied before a walk. Panel work is posted to the main thread,
 * where the group is looked up again by id.
 */
#include "model/SystemGroup.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/GroupRecords.h"
#include "core/SidePanelFactory.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "foundation/SharedHelpers.h"
#include "model/GroupMembers.h"
#include "model/LinkGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// Serves both as the level and as the object of a reference that addresses the group itself.
// kGroupObject is the object used for the group's name and position.
constexpr int32_t kGroupLevel = PARAMREF_SYSTEM_GROUP;
constexpr int32_t kGroupObject = 100;

bool bIsListed(const std::vector<int32_t>& vec, int32_t l)
{
    return std::find(vec.begin(), vec.end(), l) != vec.end();
}

// Fills only ulValue, so the kind has to be one that is read from there, such as PVT_INTEGER or
// PVT_ONOFF.
CParamValue cIntValue(const ParamRef& r, int32_t lKind, uint32_t ulValue)
{
    CParamValue v(r);
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    return v;
}

// Whether a band can hold the filter type: a fresh band given it stays in range.
bool bIsBandType(uint32_t ulType)
{
    return bChangeKeepsInRange(CFilterDynObj(),
                               cIntValue(ParamRef{0, 0, 3, CFilterObj::TYPE, 0, 0}, PVT_INTEGER, ulType));
}

} // namespace

CSystemGroup::CSystemGroup(CCore* pCore, int32_t groupId)
    : m_ulGroupId(groupId), m_cMembers(pCore), m_pCore(pCore)
{
    bSetGroupName(m_szName, "Group Object");
    for (CFilterDynObj& b : m_cBands)
        b.vSetDefaults();
    // Made last, since the panel is handed this group and should find its name and bands already
    // set. A group without a core has no panel.
    if (m_pCore)
        m_pcControlPanel = pcCreateSystemGroupPanel(*m_pCore, this);
}

CSystemGroup::~CSystemGroup()
{
    if (m_pCore)
        vDeleteSystemGroupPanel(*m_pCore, m_pcControlPanel);
}

uint32_t CSystemGroup::ulGetMemberCount() const
{
    return groupmembers::ulCount(m_cMembers.cCopy());
}

// Counted from the pool on each call, so there is no separate counter to keep in step when bands
// are added, removed or reset.
uint32_t CSystemGroup::ulGetBandCount() const
{
    uint32_t n = 0;
    for (const CFilterDynObj& b : m_cBands)
        n += b.lGetGroupId() == m_ulGroupId ? 1 : 0;
    return n;
}

bool CSystemGroup::bHasMember(int32_t deviceId, const uint8_t mac[6], int32_t module) const
{
    return groupmembers::bHas(m_cMembers.cCopy(), deviceId, mac, module);
}

bool CSystemGroup::bContainsMac(const uint8_t mac[6]) const
{
    return groupmembers::bContainsMac(m_cMembers.cCopy(), mac);
}

bool CSystemGroup::bAllMembersOnline() const
{
    return groupmembers::bAllOnline(m_pCore, m_cMembers.cCopy());
}

void CSystemGroup::vSetActiveBand(int32_t band)
{
    m_lSelectedBand = band;
    vWithPanel([band](ISystemViewGroupHooks& h, CBaseControlPanel* p) { h.vSelectEQBand(p, band); });
}

// Runs a panel action on the main thread. The action may run after the caller has returned, so it
// must capture its values by copy. Only the core and the group id go into the posted call; group,
// hooks and panel are tested again there, and the action is dropped if one of them is gone.
void CSystemGroup::vWithPanel(std::function<void(ISystemViewGroupHooks&, CBaseControlPanel*)> fn) const
{
    if (!m_pCore || !m_pcControlPanel)
        return;
    CCore* pCore = m_pCore;
    const int32_t lId = m_ulGroupId;
    pCore->vCallOnMainThread(
        [pCore, lId, fn]
        {
            CSystemGroup* pGroup = pCore->pcGetSystemGroup(lId);
            ISystemViewGroupHooks* pcHooks = pcGetSystemViewGroupHooks();
            if (pGroup && pcHooks && pGroup->m_pcControlPanel)
                fn(*pcHooks, pGroup->m_pcControlPanel);
        });
}

// Indexes below the band count are searched by owner and band index, wherever the band sits in the
// pool. From the count upwards only the pool band at that very position is considered, and only if
// it carries that index. With three bands, index 2 may come from pool position 7, but index 5 can
// only come from position 5.
CFilterDynObj* CSystemGroup::pcGetBand(int32_t b)
{
    if (b < 0)
        return nullptr;
    if (static_cast<uint32_t>(b) < ulGetBandCount())
    {
        for (CFilterDynObj& band : m_cBands)
            if (band.lGetGroupId() == m_ulGroupId && band.ucGetBandIndex() == b)
                return &band;
        return nullptr;
    }
    if (b < SYSTEM_GROUP_BANDS && m_cBands[b].ucGetBandIndex() == b)
        return &m_cBands[b];
    return nullptr;
}

// Returns 0 both for a band at pool position 0 and for one that is not found. A caller must
// therefore check the index against the band count first, or test the owner and index of the band
// it gets.
int32_t CSystemGroup::iGetBandPoolIndex(int32_t b) const
{
    for (int i = 0; i < SYSTEM_GROUP_BANDS; ++i)
        if (m_cBands[i].lGetGroupId() == m_ulGroupId && m_cBands[i].ucGetBandIndex() == b)
            return i;
    return 0;
}

void CSystemGroup::vSetObjectControl(CGroupObjectControl* pObject)
{
    if (!pObject)
        return;
    m_pcObjectControl = pObject;
    if (ISystemViewGroupHooks* pcHooks = pcGetSystemViewGroupHooks())
    {
        // Every pool band: a band added later already has its curve, and the object draws only
        // those the group owns.
        for (CFilterDynObj& band : m_cBands)
            pcHooks->vAddEQCurve(pObject, &band);
        pcHooks->vInvalidateEQCurves(pObject);
    }
    vBandsChanged(0);
}

void CSystemGroup::vForgetObjectControl(const CGroupObjectControl* pObject)
{
    // The comparison keeps an object that goes away late from clearing the pointer to the one that
    // replaced it.
    if (m_pcObjectControl == pObject)
        m_pcObjectControl = nullptr;
}

// Asks for redraws after a band change. A message other than 0 is posted for the group's panel as
// well; 0 leaves the panel alone.
void CSystemGroup::vBandsChanged(uint32_t ulMessage) const
{
    if (!m_pCore)
        return;
    // The group object's curves are recalculated at its next draw, on the main thread (a band may
    // change on the comms thread); the group is looked up again there, as it may have gone.
    CCore* pCore = m_pCore;
    const int32_t lId = m_ulGroupId;
    pCore->vCallOnMainThread(
        [pCore, lId]
        {
            CSystemGroup* pGroup = pCore->pcGetSystemGroup(lId);
            ISystemViewGroupHooks* pcHooks = pcGetSystemViewGroupHooks();
            if (pGroup && pcHooks && pGroup->m_pcObjectControl)
                pcHooks->vInvalidateEQCurves(pGroup->m_pcObjectControl);
        });
    // The group object and the panel draw their curves from the bands: a redraw recalculates them.
    PostUIMessage(m_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    if (ulMessage != 0 && m_pcControlPanel)
        PostUIMessage(m_pCore, ulMessage, ullPointer(m_pcControlPanel), 0);
}

// The text is copied into the posted call, as the caller's string may be gone when it runs. The
// box opens with the group route lock given up, so the lock is not held while the user reads.
// Without a core there is no thread to post to, and the box is shown at once.
void CSystemGroup::vWarn(const std::string& strText) const
{
    if (!m_pCore)
    {
        bShowMessageBox(CXPString(strText), 0);
        return;
    }
    CCore* pCore = m_pCore;
    pCore->vCallOnMainThread(
        [pCore, strText] { pCore->vWithoutGroupRouteLock([&] { bShowMessageBox(CXPString(strText), 0); }); });
}

// ---- Membership ------------------------------------------------------------------------------------

void CSystemGroup::vAddMember(int32_t deviceId, const uint8_t mac[6], int32_t module)
{
    // Found and filled under one hold of the lock: a report on the other thread may fill a slot too.
    const int nSlot = m_cMembers.xWithSlots(
        [&](std::span<CGroupMember> slots)
        {
            // A slot is free only when both its id and its MAC are zero: a member known by MAC
            // alone has the device id 0 and must not be overwritten.
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].m_ulDeviceId == 0 && slots[i].bMacIsZero())
                {
                    slots[i].vSet(deviceId, mac, module);
                    return static_cast<int>(i);
                }
            return -1;
        });
    if (nSlot < 0)
        return;
    // Sent once the member is in its slot, because the fan-out walks the slots and has to reach
    // the new device too. The value is the slot number.
    vSendToMembers(cIntValue(ParamRef{0, kGroupLevel, kGroupLevel, 104, 0, 0}, PVT_INTEGER,
                             static_cast<uint32_t>(nSlot)),
                   true, false, 0);
}

// True means that the member was found, not that it is gone: it is also returned when the question
// was handed to the main thread or the user declined. False means that no slot matched.
bool CSystemGroup::bRemoveMember(int32_t deviceId, const uint8_t mac[6], int32_t module,
                                 bool tellRemovedDevice, bool askFirst)
{
    const auto aSlots = m_cMembers.cCopy();
    int nSlot = -1;
    for (int i = 0; i < SYSTEM_GROUP_SLOTS && nSlot < 0; ++i)
        if (aSlots[i].bIsUsed() && aSlots[i].bIs(deviceId, mac, module))
            nSlot = i;
    if (nSlot < 0)
        return false;
    // Only the last member leaving a group that still has bands raises the question, as
    // vRemoveMemberAt then resets the bands. Two members, no bands or askFirst false go straight
    // to the removal.
    if (ulGetMemberCount() == 1 && ulGetBandCount() > 0 && askFirst)
    {
        if (m_pCore && m_pCore->bIsCommsThread())
        {
            // The question belongs to the main thread: the removal happens there once answered,
            // on the group as it is then (found again by id; gone groups drop the call).
            CCore* pCore = m_pCore;
            const int32_t lId = m_ulGroupId;
            const CGroupMember cMember = aSlots[nSlot];
            pCore->vCallOnMainThread(
                [pCore, lId, cMember, tellRemovedDevice]
                {
                    CSystemGroup* pGroup = pCore->pcGetSystemGroup(lId);
                    if (pGroup)
                        pGroup->bRemoveMember(cMember.m_ulDeviceId, cMember.m_ucMAC, cMember.m_ulIndex,
                                              tellRemovedDevice, true);
                });
            return true;
        }
        // Asked without the lock the command's group route holds: the user may delete the group
        // meanwhile.
        bool bContinue = true;
        const auto fnAsk = [&]
        {
            bContinue = bShowMessageBox2(CXPString("Removing the last module from the group will remove all "
                                                   "group EQ. Do you want to continue?"),
                                         1);
        };
        if (m_pCore)
            m_pCore->vWithoutGroupRouteLock(fnAsk);
        else
            fnAsk();
        if (!bContinue || (m_pCore && !m_pCore->bHasSystemGroup(this)))
            return true;
    }
    vRemoveMemberAt(nSlot, tellRemovedDevice);
    return true;
}

void CSystemGroup::vRemoveMemberAt(int slot, bool tellRemovedDevice)
{
    if (slot < 0 || slot >= SYSTEM_GROUP_SLOTS)
        return;
    const CGroupMember cMember = m_cMembers.cGet(slot);
    const int32_t lDevice = cMember.m_ulDeviceId;
    // The removal is sent while the slot is still filled, since the fan-out would otherwise miss
    // the device being removed. When that device is not to be told, its id is passed as the
    // excluded one; 0 excludes none.
    vSendToMembers(cIntValue(ParamRef{lDevice, kGroupLevel, kGroupLevel, 105, m_ulGroupId, 0}, PVT_INTEGER,
                             static_cast<uint32_t>(slot)),
                   true, true, tellRemovedDevice ? 0 : lDevice);
    // Only the member named above: the slot may have been given to another meanwhile.
    m_cMembers.bClearIf(slot, cMember);
    if (ulGetMemberCount() != 0)
        return;
    // The EQ goes with the last member: the bands return to their defaults and the selection to
    // -1, which stands for no band.
    for (CFilterDynObj& b : m_cBands)
        b.vSetDefaults();
    m_lSelectedBand = -1;
    vWithPanel(
        [](ISystemViewGroupHooks& h, CBaseControlPanel* p)
        {
            h.vRemoveBandCurves(p);
            h.vSelectEQBand(p, -1);
        });
    if (m_pCore)
    {
        PostUIMessage(m_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        if (m_pcControlPanel)
            PostUIMessage(m_pCore, UIMSG_REDRAW_PANEL_ALL, ullPointer(m_pcControlPanel), 0);
    }
}

// Uses the ordinary fan-out, so a device with several modules in the group is told once.
void CSystemGroup::vSendRemoveGroup()
{
    vSendToMembers(cIntValue(ParamRef{0, kGroupLevel, kGroupLevel, 108, m_ulGroupId, 0}, PVT_ONOFF, 1), true,
                   false, 0);
}

// The command goes to the other members, not to the device named, and one is issued per slot with
// that slot's module number as its value. The result is false when no other member is known to the
// core.
bool CSystemGroup::bSendGroupToDevice(int32_t deviceId)
{
    if (!m_pCore)
        return false;
    bool bSent = false;
    for (const CGroupMember& m : m_cMembers.cCopy())
    {
        if (!m.bIsUsed() || m.m_ulDeviceId == 0 || m.m_ulDeviceId == deviceId ||
            !m_pCore->pcGetDevice(m.m_ulDeviceId))
            continue;
        m_pCore->ulExecuteCommand(
            cIntValue(ParamRef{m.m_ulDeviceId, kGroupLevel, kGroupLevel, 111, m_ulGroupId, 0}, PVT_INTEGER,
                      static_cast<uint32_t>(m.m_ulIndex)),
            nullptr, nullptr, EXECUTE_USER_CHANGE);
        bSent = true;
    }
    return bSent;
}

void CSystemGroup::vResetAllPEQ(bool tellMembers)
{
    // With tellMembers false only the group's own bands are reset.
    if (tellMembers)
        vSendToMembers(cIntValue(ParamRef{kGroupLevel, kGroupLevel, kGroupLevel, 2, 0, 0}, PVT_ONOFF, 1),
                       true, true, 0);
    // The count is taken once, before the loop, so that resetting a band cannot shorten the walk.
    const uint32_t n = ulGetBandCount();
    for (uint32_t b = 0; b < n; ++b)
    {
        for (CFilterDynObj& band : m_cBands)
            if (band.lGetGroupId() == m_ulGroupId && band.ucGetBandIndex() == b)
            {
                band.vSetDefaults();
                break;
            }
    }
    m_lSelectedBand = -1;
    vWithPanel(
        [](ISystemViewGroupHooks& h, CBaseControlPanel* p)
        {
            h.vRemoveBandCurves(p);
            h.vSelectEQBand(p, -1);
        });
    if (m_pcControlPanel && m_pCore)
        PostUIMessage(m_pCore, UIMSG_REDRAW_PANEL_ALL, ullPointer(m_pcControlPanel), 0);
}

// Hands one change to the member devices. A device is listed once it has been served, so one with
// three modules in the group gets a single command; a device unknown to the core is passed over. A
// member whose device turns out not to hold the group loses its slot, and the user is warned
// afterwards.
void CSystemGroup::vSendToMembers(const CParamValue& value, bool bSend, bool bNoRepeatCheck,
                                  int32_t excludedDeviceId)
{
    // Only a change that is to be sent starts a new message: the counter goes up, is marked as not
    // coming from a device, and the delivered flag is cleared before the first member is served.
    if (bSend)
    {
        ++m_ulMessageCounter;
        m_bCounterFromDevice = 0;
        m_bDelivered = 0;
    }
    std::vector<int32_t> vecHandled;
    if (excludedDeviceId != 0)
        vecHandled.push_back(excludedDeviceId);
    int nForgotten = 0;
    const ParamRef& r = value.m_cParamRef;
    // The walk uses a copy, because the slots may change on another thread meanwhile. For the same
    // reason bClearIf gets the copied member and clears the slot only if it still holds that one.
    const auto aSlots = m_cMembers.cCopy();
    for (int i = 0; i < SYSTEM_GROUP_SLOTS; ++i)
    {
        const CGroupMember& m = aSlots[static_cast<size_t>(i)];
        if (!m.bIsUsed() || bIsListed(vecHandled, m.m_ulDeviceId))
            continue;
        CDevice* pDevice = m_pCore ? m_pCore->pcGetDevice(m.m_ulDeviceId) : nullptr;
        if (!pDevice)
        {
            vecHandled.push_back(m.m_ulDeviceId);
            continue;
        }
        // Readdresses the change for the member: the group id takes the first extra word and the
        // old first extra moves to the second. A change to band 2 of group 9 arrives with extras 9
        // and 2. The old second extra is not passed on, so callers must put what members need into
        // the first.
        CParamValue cMember(
            ParamRef{m.m_ulDeviceId, kGroupLevel, r.ulObj, r.ulMthd, m_ulGroupId, r.ulExData1});
        vCopyGroupPayload(cMember, value);
        // The device is read and changed under the core's lock, as the core changes it; a check that
        // asks the user takes the lock itself and gives it up while its window is open.
        groupmembers::CDevicesLock cLock(*m_pCore);
        const bool bHolds =
            m_pCore->cGetParameter(ParamRef{m.m_ulDeviceId, kGroupLevel, kGroupObject, 107, m_ulGroupId, 0})
                .ulValue != 0;
        // Method 107 asks whether the device has a record of the group. Adding a member, 104, must
        // pass without one, as a new device cannot know the group yet.
        if (bHolds || r.ulMthd == 104 || r.ulMthd == 106 || m_bDelivered == 1)
        {
            groupmembers::vApplyToMember(cLock, *pDevice, cMember, bSend, bNoRepeatCheck, m_bDelivered);
            vecHandled.push_back(m.m_ulDeviceId);
        }
        else if (m_cMembers.bClearIf(i, m))
        {
            ++nForgotten;
        }
    }
    // After the fan-out: the boxes are windows, and the user may delete the group while one is open.
    for (int i = 0; i < nForgotten; ++i)
        vWarn("Warning Device Doesn't Have Knowledge of this Group, removing Group's knowledge of the "
              "device");
}

// ---- Requests ---------------------------------------------------------------------------------------

CParamValue CSystemGroup::cGetParameter(const ParamRef& ref) const
{
    CParamValue v(ref);
    // Objects 0, 2 and 3 are the gain, the delay and the bands. A reference that matches no case
    // is answered with a default-made value, which does not carry the reference.
    switch (ref.ulObj)
    {
    case 0:
        return m_cGain.cGetParameter(ref);
    case 2:
        return m_cDelay.cGetParameter(ref);
    case 3:
        // The range test has to come before the lookup, which answers 0 for a missing band and
        // would report the values of another one.
        if (ref.ulExData1 != -1 && ref.ulExData1 >= 0 &&
            static_cast<uint32_t>(ref.ulExData1) < ulGetBandCount())
            return m_cBands[iGetBandPoolIndex(ref.ulExData1)].cGetParameter(ref);
        return CParamValue();
    case 7:
        v.ulValueType = PVT_LEVEL;
        v.lValue = ref.ulMthd == 1 ? 0 : -20000;
        return v;
    case kGroupObject:
        if (ref.ulMthd == 101)
        {
            v.ulValueType = PVT_TEXT;
            v.strValue = CXPString(m_szName);
            return v;
        }
        if (ref.ulMthd == 109)
        {
            v.vSetInt64(m_llPosition);
            return v;
        }
        return CParamValue();
    case kGroupLevel:
        switch (ref.ulMthd)
        {
        case 1:
            v.ulValueType = PVT_ONOFF;
            v.ulValue = m_bEQBypass;
            return v;
        case 7:
            v.ulValueType = PVT_TEXT;
            // Shown counting from one: index 0 reads as Band 1, and no selection as dashes.
            v.strValue = m_lSelectedBand < 0 ? CXPString("- - -")
                                             : CXPString("Band " + std::to_string(m_lSelectedBand + 1));
            return v;
        case 1007:
            v.ulValueType = PVT_INTEGER;
            v.ulValue = ulGetBandCount();
            return v;
        default:
            return CParamValue();
        }
    default:
        return CParamValue();
    }
}

// Lowers a requested group delay to what the members can still take. With 300 of room and a
// current delay of 500, a request for 900 becomes 800. If the room is -600 the sum falls below
// zero and the request becomes 0. Without a core, or with no known member device, the limit rests
// on a path delay of 0.
void CSystemGroup::vLimitDelay(CParamValue& value) const
{
    if (!m_pCore)
        return;
    uint32_t U = 0;
    for (const CGroupMember& m : m_cMembers.cCopy())
    {
        if (!m.bIsUsed())
            continue;
        // The MAC decides when the member has one; the id is used only while the MAC is zero.
        CDevice* pDevice =
            m.bMacIsZero() ? m_pCore->pcGetDevice(m.m_ulDeviceId) : m_pCore->pcGetDeviceFromMAC(m.m_ucMAC);
        if (!pDevice)
            continue;
        const CParamValue u = m_pCore->cGetParameter(
            ParamRef{pDevice->m_ulDeviceId, PARAMREF_CORE, kGroupObject, 115, m.m_ulIndex, 0});
        // The member with the largest value leaves the least room and so sets the limit for the
        // group.
        U = std::max(U, u.ulValue);
    }
    const int64_t llCurrent = m_cDelay.m_ulDelay;
    // Signed 64-bit arithmetic, since the room may be negative and unsigned subtraction would wrap
    // to a huge allowance.
    const int64_t llRoom = GROUP_MAX_PATH_DELAY - static_cast<int64_t>(U);
    if (static_cast<int64_t>(value.ulValue) - llCurrent > llRoom)
        value.ulValue = static_cast<uint32_t>(std::max<int64_t>(0, llCurrent + llRoom));
}

// Flips the group's EQ bypass on each call; the value passed in is not read. The mask remembers
// which bands the group bypass switched off, so that bands bypassed on their own stay so
// afterwards. With band 0 already bypassed and band 1 active, switching on marks and bypasses band
// 1 alone, and switching off frees band 1 alone.
void CSystemGroup::vToggleEQBypass(const CParamValue& value)
{
    m_bEQBypass = m_bEQBypass ? 0 : 1;
    for (int i = 0; i < SYSTEM_GROUP_BANDS; ++i)
    {
        CFilterDynObj& band = m_cBands[i];
        if (band.bIsFree())
            continue;
        // The bit follows the pool position, not the band index, because indexes shift when other
        // bands are inserted or removed.
        const uint64_t ullBit = uint64_t{1} << i;
        const bool bBypassed = band.cGetParameter(ParamRef{0, 0, 3, CFilterObj::BYPASS, 0, 0}).ulValue != 0;
        bool bSet;
        if (m_bEQBypass && !bBypassed)
        {
            m_ullBypassMask |= ullBit;
            bSet = true;
        }
        else if (!m_bEQBypass && (m_ullBypassMask & ullBit))
        {
            m_ullBypassMask &= ~ullBit;
            bSet = false;
        }
        else
            continue;
        CParamValue v = cIntValue(ParamRef{value.m_cParamRef.ulDeviceId, m_ulGroupId, 3, CFilterObj::BYPASS,
                                           band.ucGetBandIndex(), 0},
                                  PVT_ONOFF, bSet ? 1 : 0);
        // The group's own band is set without building a message; the members get the change from
        // the fan-out on the next line.
        band.pcSetParameter(v, false);
        vSendToMembers(v, true, true, 0);
        if (m_pCore)
        {
            std::vector<CXPRect> vecRects;
            m_pCore->vUpdatePanelsForParameter(v, vecRects, nullptr);
        }
    }
    vBandsChanged(0);
}

void CSystemGroup::vAddBand(const CParamValue& value, bool bSend)
{
    // A type no band can hold (a peer's) adds nothing: the band, and the members' copies of it, would
    // fail the system file's check.
    if (!bIsBandType(value.ulValue))
        return;
    // Takes the first free band of the pool. With none free the call ends here, and neither the
    // group nor the members change.
    int i = -1;
    for (int k = 0; k < SYSTEM_GROUP_BANDS && i < 0; ++k)
        if (m_cBands[k].bIsFree())
            i = k;
    if (i < 0)
        return;
    const int32_t lPosition = value.m_cParamRef.ulExData2;
    const uint32_t ulCount = ulGetBandCount();
    CFilterDynObj& band = m_cBands[i];
    uint8_t ucIndex;
    if (lPosition == -1 || lPosition < 0 || static_cast<uint32_t>(lPosition) > ulCount)
    {
        // An appended band takes the count as its index: with bands 0 to 2 present it becomes 3.
        ucIndex = static_cast<uint8_t>(ulCount);
        band.vSetBandIndex(ucIndex);
        band.vSetGroupId(m_ulGroupId);
        band.pcSetParameter(
            cIntValue(ParamRef{0, 0, 3, CFilterObj::TYPE, ucIndex, 0}, PVT_INTEGER, value.ulValue), false);
        const uint64_t ullBit = uint64_t{1} << i;
        if (m_bEQBypass)
            m_ullBypassMask |= ullBit; // a fresh band is bypassed: it stays so under the group bypass
        else
        {
            band.pcSetParameter(cIntValue(ParamRef{0, 0, 3, CFilterObj::BYPASS, ucIndex, 0}, PVT_ONOFF, 0),
                                false);
            m_ullBypassMask &= ~ullBit;
        }
        vWithPanel([ucIndex](ISystemViewGroupHooks& h, CBaseControlPanel* p)
                   { h.vAddBandCurve(p, ucIndex); });
    }
    else
    {
        ucIndex = static_cast<uint8_t>(lPosition);
        // Bands at or above the position move up before the new band takes it, so that no two
        // share an index. Inserting at 1 among 0, 1 and 2 turns them into 0, 2 and 3.
        for (CFilterDynObj& other : m_cBands)
            if (other.lGetGroupId() == m_ulGroupId && other.ucGetBandIndex() >= ucIndex)
                other.vSetBandIndex(static_cast<uint8_t>(other.ucGetBandIndex() + 1));
        band.vSetBandIndex(ucIndex);
        band.vSetGroupId(m_ulGroupId);
        vWithPanel(
            [](ISystemViewGroupHooks& h, CBaseControlPanel* p)
            {
                h.vClearEQCurves(p);
                h.vRebuildEQCurves(p);
            });
    }
    // The request named the position in its second extra word. It is rebuilt with the final index
    // in the first, as that is the one vSendToMembers passes on.
    CParamValue v(ParamRef{value.m_cParamRef.ulDeviceId, kGroupLevel, kGroupLevel, 3, ucIndex, 0});
    v.ulValueType = value.ulValueType;
    v.ulValue = value.ulValue;
    v.lValue = value.lValue;
    // The index sent is the one settled above, so this has to follow the numbering.
    vSendToMembers(v, bSend, false, 0);
    m_lSelectedBand = ucIndex;
    vWithPanel(
        [ucIndex](ISystemViewGroupHooks& h, CBaseControlPanel* p)
        {
            h.vSelectEQBand(p, ucIndex);
            h.vSetEQGraphSelectedBand(p, ucIndex);
        });
    vBandsChanged(UIMSG_REDRAW_PANEL_ALL_2);
}

// Removes the band whose index stands in the second extra word, closes the gap in the numbering
// and tells the members.
void CSystemGroup::vRemoveBand(const CParamValue& value)
{
    const int32_t f = value.m_cParamRef.ulExData2;
    if (f < 0)
        return;
    const int32_t iPool = iGetBandPoolIndex(f);
    // The lookup answers 0 for an unknown index, so without this test the request could wipe the
    // band at the start of the pool.
    const bool bOwned = m_cBands[iPool].lGetGroupId() == m_ulGroupId && m_cBands[iPool].ucGetBandIndex() == f;
    if (!bOwned)
        return;
    m_cBands[iPool].vSetDefaults();
    // Cleared along with the band, as the next band to use this pool position would otherwise
    // inherit the remembered bypass.
    m_ullBypassMask &= ~(uint64_t{1} << iPool);
    // Higher bands move down so that the indexes run from 0 without a gap, which the checks
    // against ulGetBandCount rely on. Removing 1 from 0, 1 and 2 leaves 0 and 1.
    for (CFilterDynObj& other : m_cBands)
        if (other.lGetGroupId() == m_ulGroupId && other.ucGetBandIndex() > f)
            other.vSetBandIndex(static_cast<uint8_t>(other.ucGetBandIndex() - 1));
    CParamValue v(ParamRef{value.m_cParamRef.ulDeviceId, kGroupLevel, kGroupLevel, 4, f, 0});
    v.ulValueType = value.ulValueType;
    v.ulValue = value.ulValue;
    v.lValue = value.lValue;
    vSendToMembers(v, true, false, 0);
    m_lSelectedBand = -1;
    vWithPanel(
        [f](ISystemViewGroupHooks& h, CBaseControlPanel* p)
        {
            h.vRemoveBandCurve(p, f);
            h.vSelectEQBand(p, -1);
        });
    vBandsChanged(UIMSG_REDRAW_PANEL_ALL);
}

// Adds a member for method 104 and removes one for 105. The device is named either by its id in
// the first extra word or, with that word 0, by the first six bytes of a text value taken as a raw
// MAC. The second extra word is the module. The id form may ask before the last member goes; the
// MAC form does not ask.
void CSystemGroup::vChangeMembership(const CParamValue& value)
{
    const ParamRef& r = value.m_cParamRef;
    CDevice* pDevice = m_pCore ? m_pCore->pcGetDevice(r.ulExData1) : nullptr;
    if (pDevice)
    {
        // A copy, taken under the core's lock: the comms thread writes the MAC as the unit reports it.
        uint8_t ucMAC[6];
        {
            const groupmembers::CDevicesLock cLock(*m_pCore);
            std::memcpy(ucMAC, pDevice->m_ucMAC, 6);
        }
        if (r.ulMthd == 104)
            vAddMember(pDevice->m_ulDeviceId, ucMAC, r.ulExData2);
        else
            bRemoveMember(pDevice->m_ulDeviceId, ucMAC, r.ulExData2, true, true);
        // The module's object shows whether it is in the group now (the user adds and removes modules
        // by clicking them while the group's membership is edited).
        if (m_pCore)
            vFlagMemberObject(*m_pCore, true, pDevice->m_ulDeviceId, r.ulExData2,
                              bHasMember(pDevice->m_ulDeviceId, ucMAC, r.ulExData2));
    }
    else if (r.ulExData1 == 0 && value.ulValueType == PVT_TEXT && value.strValue.sGetString().size() >= 6)
    {
        uint8_t ucMAC[6];
        std::memcpy(ucMAC, value.strValue.sGetString().data(), 6);
        std::printf("\nDevice Mac: %s \n", strMacToText(ucMAC).sGetString().c_str());
        if (r.ulMthd == 104)
            vAddMember(0, ucMAC, r.ulExData2);
        else
            bRemoveMember(0, ucMAC, r.ulExData2, true, false);
        return;
    }
    else
        return;
    if (m_pCore)
        PostUIMessage(m_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CSystemGroup::pcSetParameter(const CParamValue& cValue, bool bSend, bool, bool bForward)
{
    // A copy, because vLimitDelay may lower the value and the members have to get the lowered one,
    // not the one requested.
    CParamValue value = cValue;
    const ParamRef& r = value.m_cParamRef;
    bool bForwardIt = true;
    // A value that would take the group's gain, delay or a band out of range (a peer's, a link's) is
    // neither applied nor handed to the members: their records would hold it, and the system file's
    // check of the members would refuse every save.
    switch (r.ulObj)
    {
    case 0:
        if (!bChangeKeepsInRange(m_cGain, value))
            return;
        m_cGain.pcSetParameter(value, false);
        break;
    case 2:
        // The limit runs before the range check, so that a request beyond the members' room is cut
        // down first and only the result is judged.
        if (r.ulMthd == 0)
            vLimitDelay(value);
        if (!bChangeKeepsInRange(m_cDelay, value))
            return;
        m_cDelay.pcSetParameter(value, false);
        break;
    case 3:
    {
        const int32_t iPool = iGetBandPoolIndex(r.ulExData1);
        CFilterDynObj& band = m_cBands[iPool];
        // Tested because the lookup gives pool position 0 for a missing band; a value meant for
        // that band must not land on another.
        const bool bOwnBand = band.lGetGroupId() == m_ulGroupId && band.ucGetBandIndex() == r.ulExData1;
        if (bOwnBand && !bChangeKeepsInRange(band, value))
            return;
        if (bOwnBand)
            band.pcSetParameter(value, false);
        vBandsChanged(0);
        break;
    }
    case kGroupObject:
        if (r.ulMthd == 109)
        {
            m_llPosition = value.llValue;
            if (m_pCore)
                vMoveGroupObject(*m_pCore, PARAMREF_SYSTEM_GROUP, m_ulGroupId, m_llPosition);
        }
        else if (r.ulMthd == 101)
        {
            // A name that bSetGroupName turns down is not forwarded either, so the members do not
            // get a name the group itself lacks.
            bForwardIt = bSetGroupName(m_szName, value.strValue.sGetString());
            if (bForwardIt && m_pCore)
            {
                PostUIMessage(m_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
            }
        }
        break;
    case kGroupLevel:
        // Off by default for commands on the group itself, as adding, removing or resetting bands
        // and changing members do their own sending with a rebuilt reference. Method 110 and
        // methods without a case here switch it back on.
        bForwardIt = false;
        switch (r.ulMthd)
        {
        case 1:
            vToggleEQBypass(value);
            break;
        case 2:
            vResetAllPEQ(true);
            if (m_pCore)
            {
                // The reset cannot be undone, so the undo list is emptied, on the main thread.
                m_pCore->vCallOnMainThread([pCore = m_pCore] { pCore->vClearUndoRedo(); });
                PostUIMessage(m_pCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
            }
            vBandsChanged(0);
            break;
        case 3:
            vAddBand(value, bSend);
            break;
        case 4:
            vRemoveBand(value);
            break;
        case 5:
        case 6:
        {
            // Method 5 steps forward and 6 back, wrapping at both ends: with three bands, forward
            // from 2 gives 0 and back from 0 gives 2. With nothing selected, forward gives 0 and
            // back gives 2. Without bands the selection stays as it is.
            const int32_t n = static_cast<int32_t>(ulGetBandCount());
            if (n > 0)
            {
                if (r.ulMthd == 5)
                    m_lSelectedBand =
                        (m_lSelectedBand >= 0 && m_lSelectedBand < n - 1) ? m_lSelectedBand + 1 : 0;
                else
                    m_lSelectedBand = m_lSelectedBand > 0 ? m_lSelectedBand - 1 : n - 1;
            }
            vSetActiveBand(m_lSelectedBand);
            if (m_pCore && m_pcControlPanel)
                PostUIMessage(m_pCore, UIMSG_REDRAW_PANEL_ALL, ullPointer(m_pcControlPanel), 0);
            break;
        }
        case 8:
        {
            // Puts a band at a fixed place, where pool position and band index are both i, whereas
            // method 3 takes the first free one. Nothing goes to the members from here.
            const int32_t i = r.ulExData1;
            // A type no band can hold (a unit's report, a peer's) adds nothing, as for method 3.
            if (i >= 0 && i < SYSTEM_GROUP_BANDS && bIsBandType(value.ulValue))
            {
                m_cBands[i].vSetGroupId(m_ulGroupId);
                m_cBands[i].vSetBandIndex(static_cast<uint8_t>(i));
                m_cBands[i].pcSetParameter(
                    cIntValue(ParamRef{0, 0, 3, CFilterObj::TYPE, i, 0}, PVT_INTEGER, value.ulValue), false);
                vWithPanel([i](ISystemViewGroupHooks& h, CBaseControlPanel* p) { h.vAddBandCurve(p, i); });
                vSetActiveBand(i);
                vBandsChanged(0);
            }
            break;
        }
        case 10:
            vWithPanel([](ISystemViewGroupHooks& h, CBaseControlPanel* p)
                       { h.vSetEQBypass(p, !h.bGetEQBypass(p)); });
            if (m_pCore && m_pcControlPanel)
                PostUIMessage(m_pCore, UIMSG_REDRAW_PANEL_ALL, ullPointer(m_pcControlPanel), 0);
            break;
        case 104:
        case 105:
            vChangeMembership(value);
            break;
        case 110:
            bForwardIt = true;
            if (m_pCore)
                vMarkGroupMembers(*m_pCore, PARAMREF_SYSTEM_GROUP, m_ulGroupId);
            break;
        case 1002:
            vSetActiveBand(static_cast<int32_t>(value.ulValue));
            if (m_pCore && m_pcControlPanel)
                PostUIMessage(m_pCore, UIMSG_REDRAW_PANEL_ALL_2, ullPointer(m_pcControlPanel), 0);
            break;
        case 1005:
            if (m_pCore)
            {
                // A question: asked on the main thread, the reset then runs through the core.
                CCore* pCore = m_pCore;
                const int32_t lId = m_ulGroupId;
                // The call captures the core and the group id but not the group, which may be
                // deleted while the box is open. On consent the reset goes through the core as
                // method 2, addressed to the id.
                pCore->vCallOnMainThread(
                    [pCore, lId]
                    {
                        if (!bShowMessageBox2(
                                CXPString("This action will reset all PEQ to default settings, and "
                                          "cannot be undone. Do you wish to continue?"),
                                1))
                            return;
                        CParamValue v(ParamRef{kGroupLevel, lId, kGroupLevel, 2, 0, 0});
                        v.ulValueType = PVT_ONOFF;
                        v.ulValue = 1;
                        pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
                        pCore->vClearUndoRedo();
                        PostUIMessage(pCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
                    });
            }
            break;
        case 1008:
            vWithPanel([](ISystemViewGroupHooks& h, CBaseControlPanel* p) { h.vRedrawBypassButton(p); });
            break;
        default:
            bForwardIt = true;
            break;
        }
        break;
    default:
        break;
    }
    // Values refused by a range check have returned before this point, so what is forwarded is
    // what the group itself accepted.
    if (bForward && bForwardIt)
        vSendToMembers(value, bSend, false, 0);
}

bool CSystemGroup::bIsParameterEnabled(const ParamRef& ref) const
{
    // Tells whether each member module can take another band. A group without members has no room,
    // and members known only by MAC are passed over. The flag decides about a device the core does
    // not know: true makes the answer no, false skips it.
    auto bMembersHaveRoom = [&](bool bUnknownFails)
    {
        const auto aSlots = m_cMembers.cCopy();
        if (groupmembers::ulCount(aSlots) == 0)
            return false;
        for (const CGroupMember& m : aSlots)
        {
            if (!m.bIsUsed() || m.m_ulDeviceId == 0)
                continue;
            CDevice* pDevice = m_pCore ? m_pCore->pcGetDevice(m.m_ulDeviceId) : nullptr;
            if (!pDevice)
            {
                if (bUnknownFails)
                    return false;
                continue;
            }
            // One module that fails the test is enough to refuse the band for the whole group, as
            // a band goes to the members together.
            if (!bRZ8ChannelTest(*m_pCore, ParamRef{m.m_ulDeviceId, PARAMREF_CORE, 0, 0, m.m_ulIndex, 0}))
                return false;
        }
        return true;
    };
    if (ref.ulObj == 3 && ref.ulMthd == CFilterObj::WHOLE_BAND)
        return bMembersHaveRoom(false);
    // Adding a band is stricter than the check above: here a member device that the core does not
    // know also disables it.
    if (ref.ulObj == kGroupLevel && ref.ulMthd == 3)
        return bMembersHaveRoom(true);
    if (ref.ulObj == 3 && ref.ulMthd == CFilterObj::BYPASS)
        return m_lSelectedBand >= 0;
    if (ref.ulObj == kGroupLevel && (ref.ulMthd == 5 || ref.ulMthd == 6))
        return ulGetBandCount() > 0;
    if (ref.ulObj == kGroupLevel && ref.ulMthd == 4)
        return ulGetBandCount() > 0 && m_lSelectedBand >= 0;
    return true;
}

bool CSystemGroup::bIsParameterHidden(const ParamRef& ref) const
{
    if (ref.ulObj != 3)
        return false;
    // Has to come before the lookup, which would answer for another band. A band that does not
    // exist counts as hidden.
    if (ref.ulExData1 < 0 || static_cast<uint32_t>(ref.ulExData1) >= ulGetBandCount())
        return true;
    return m_cBands[iGetBandPoolIndex(ref.ulExData1)].bIsParameterHidden(ref);
}

bool CSystemGroup::bIsParameterSharedWithPeers(const ParamRef& ref) const
{
    // vApplyPeerParameter keeps its own list of what it accepts. A method that is newly shared
    // here has to be added there too, or the receiving side will only print it.
    switch (ref.ulObj)
    {
    case 0:
    case 2:
    case 3:
        return true;
    case kGroupObject:
        if (ref.ulMthd != 101 && ref.ulMthd != 109)
            vPrintUnhandledParameter(ref);
        return true;
    case kGroupLevel:
        if ((ref.ulMthd >= 1 && ref.ulMthd <= 4) || ref.ulMthd == 104 || ref.ulMthd == 105)
            return true;
        switch (ref.ulMthd)
        {
        case 5:
        case 6:
        case 8:
        case 10:
        case 110:
        case 1002:
        case 1005:
        case 1008:
            return false;
        default:
            vPrintUnhandledParameter(ref);
            return false;
        }
    default:
        vPrintUnhandledParameter(ref);
        return false;
    }
}

void CSystemGroup::vApplyPeerParameter(const CParamValue& value)
{
    const ParamRef& r = value.m_cParamRef;
    // Anything outside this list is printed and dropped, and so is everything when there is no
    // core to execute it.
    const bool bHandled =
        r.ulObj == 0 || r.ulObj == 2 || r.ulObj == 3 ||
        (r.ulObj == kGroupObject && (r.ulMthd == 101 || r.ulMthd == 109)) ||
        (r.ulObj == kGroupLevel && ((r.ulMthd >= 1 && r.ulMthd <= 4) || r.ulMthd == 104 || r.ulMthd == 105));
    if (!bHandled || !m_pCore)
    {
        vPrintUnhandledParameter(r);
        return;
    }
    m_pCore->ulExecuteCommand(value, nullptr, nullptr, CExecuteFlags{.bSend = true});
}

// Builds the commands that, run in this order on a peer's group, give it the state of this one.
// The order matters: members, gain and delay, the bands each with its values, and the group bypass
// at the end.
std::vector<CParamValue> CSystemGroup::vecPeerState() const
{
    std::vector<CParamValue> vec;
    // Takes the value and its kind from the source but the address from cRef, since a value may be
    // read under one reference and sent under another, as the band type below is.
    auto vAdd = [&](const CParamValue& cSource, const ParamRef& cRef)
    {
        CParamValue v = cSource;
        v.m_cParamRef = cRef;
        vec.push_back(v);
    };
    // Members first: a peer's group takes bands only once it has a member to hold them.
    for (const CGroupMember& m : m_cMembers.cCopy())
        if (m.bIsUsed())
            vec.push_back(groupmembers::cPeerMembership(
                m_pCore, ParamRef{kGroupLevel, m_ulGroupId, kGroupLevel, 104, 0, 0}, m));
    for (int32_t lMethod :
         {int32_t{CGainObj::GAIN}, int32_t{CGainObj::FLAG_BIT0}, int32_t{CGainObj::FLAG_BIT1}})
    {
        const ParamRef r{kGroupLevel, m_ulGroupId, 0, lMethod, 0, 0};
        vAdd(m_cGain.cGetParameter(r), r);
    }
    const ParamRef cDelay{kGroupLevel, m_ulGroupId, 2, CDelayObj::DELAY, 0, 0};
    vAdd(m_cDelay.cGetParameter(cDelay), cDelay);
    // Bands in their order, each added with its type and then given its values. Under the group's EQ
    // bypass a band carries the bypass the group gave it: the peer is sent the band's own, and then
    // the group's bypass, which bypasses the same bands there.
    const uint32_t n = ulGetBandCount();
    for (uint32_t b = 0; b < n; ++b)
    {
        const int32_t iPool = iGetBandPoolIndex(static_cast<int32_t>(b));
        const CFilterDynObj& band = m_cBands[iPool];
        const auto lBand = static_cast<int32_t>(b);
        // The type is read from the band but sent as method 3, which adds a band of that type. The
        // position -1 makes the peer append, so sending bands 0, 1 and 2 in turn gives them the
        // same indexes there, and the values that follow find their band.
        vAdd(band.cGetParameter(ParamRef{kGroupLevel, m_ulGroupId, 3, CFilterObj::TYPE, lBand, 0}),
             ParamRef{kGroupLevel, m_ulGroupId, kGroupLevel, 3, 0, -1});
        for (int32_t lMethod : {int32_t{CFilterObj::FREQUENCY}, int32_t{CFilterObj::GAIN},
                                int32_t{CFilterObj::Q}, int32_t{CFilterObj::BYPASS}})
        {
            const ParamRef r{kGroupLevel, m_ulGroupId, 3, lMethod, lBand, 0};
            CParamValue v = band.cGetParameter(r);
            if (lMethod == CFilterObj::BYPASS && (m_ullBypassMask & (uint64_t{1} << iPool)))
                v.ulValue = 0;
            vAdd(v, r);
        }
    }
    // Sent only while the bypass is on, because method 1 toggles: sending it for a group without
    // bypass would switch the peer's on. It comes after the bands so that the toggle finds them.
    if (m_bEQBypass)
    {
        const ParamRef r{kGroupLevel, m_ulGroupId, kGroupLevel, 1, 0, 0};
        vAdd(cGetParameter(r), r);
    }
    return vec;
}

// ---- Device identity --------------------------------------------------------------------------------

void CSystemGroup::vUpdateMemberMac(int32_t deviceId)
{
    if (!m_pCore)
        return;
    // Held from the filling of the slots until the devices' records have been updated, so that
    // both steps see the same devices. The slots are filled first.
    const groupmembers::CDevicesLock cLock(*m_pCore);
    vFillMemberMacs(deviceId);
    for (CDevice* pDevice : groupmembers::vecDevices(*m_pCore, m_cMembers.cCopy()))
        if (IGroupRecords* p = pcGetDeviceGroupRecords(pDevice))
            p->vUpdateSystemGroup(m_cGuid, 0, 1);
}

void CSystemGroup::vFillMemberMacs(int32_t deviceId)
{
    // Changes the slots in place under their own lock; working on a copy would lose the result.
    if (m_pCore)
        m_cMembers.xWithSlots([&](std::span<CGroupMember> slots)
                              { groupmembers::vFillMacs(*m_pCore, slots, deviceId); });
}

// Like vFillMemberMacs this edits the slots in place, and it does nothing without a core.
void CSystemGroup::vResolveDeviceIds()
{
    if (m_pCore)
        m_cMembers.xWithSlots([&](std::span<CGroupMember> slots)
                              { groupmembers::vResolveDeviceIds(*m_pCore, slots); });
}

bool CSystemGroup::bReplaceDeviceMac(const uint8_t oldMac[6], const uint8_t newMac[6])
{
    // The search and the replacement run under one hold of the slot lock, so no other thread sees
    // the list half changed. The helper's answer is passed on to the caller.
    return m_cMembers.xWithSlots([&](std::span<CGroupMember> slots)
                                 { return groupmembers::bReplaceMac(m_pCore, slots, oldMac, newMac); });
}
