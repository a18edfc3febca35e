#pragma once
// What link groups and system groups do alike with their member slots: counting and finding
// members, filling in MACs and device ids as devices become known, and moving members to a
// replacement device. Each group keeps its own array of slots and passes it here.

#include "core/GroupMember.h"
#include "core/ParamValue.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

class CCore;
class CDevice;

namespace groupmembers
{

// The core's group-list lock (the last lock of all), or none without a core.
std::unique_lock<std::recursive_mutex> cLockSlots(const CCore* pCore);

uint32_t ulCount(std::span<const CGroupMember> members);
bool bHas(std::span<const CGroupMember> members, int32_t lDeviceId, const uint8_t* ucMAC, int32_t lIndex);
bool bContainsMac(std::span<const CGroupMember> members, const uint8_t* ucMAC);
// True offline; online, every member named by MAC has a connected device.
bool bAllOnline(const CCore* pCore, std::span<const CGroupMember> members);
// Members of the device (lDeviceId not 0), or every member with an id and no MAC (0), take the
// device's MAC when it has one (a member already holding another MAC keeps it).
void vFillMacs(CCore& core, std::span<CGroupMember> members, int32_t lDeviceId);
// The distinct devices of the used members, in slot order (null for ids the core does not know).
std::vector<CDevice*> vecDevices(CCore& core, std::span<const CGroupMember> members);
// Members named by MAC take the id of the core's device with that MAC.
void vResolveDeviceIds(CCore& core, std::span<CGroupMember> members);
// Members with the old MAC take the new one (and the id of the device that has it). True when any
// member changed.
bool bReplaceMac(CCore* pCore, std::span<CGroupMember> members, const uint8_t* ucOldMAC,
                 const uint8_t* ucNewMAC);

// The core's lock for reading and changing the members' devices, which the comms thread changes
// under it as their units report. Held by the main thread's synchronisations and fan-outs, and given
// up around whatever may open a window (a device's out-of-sync check, a warning box), so that links,
// meters and discovery go on meanwhile. Recursive: it nests in a caller that holds the lock already.
class CDevicesLock
{
public:
    explicit CDevicesLock(CCore& core);
    // Runs fn without this lock, and takes it back after.
    template <class Fn> void vWithout(Fn&& fn)
    {
        m_cLock.unlock();
        fn();
        m_cLock.lock();
    }

private:
    std::unique_lock<std::recursive_mutex> m_cLock;
};

// A group's change applied to one member's device (links copied on): under cLock, or without it where
// the command asks the user (its window must not hold the lock). ucDelivered, while 0 and the change
// is sent, records whether the device was connected (1) or not.
void vApplyToMember(CDevicesLock& cLock, CDevice& cDevice, const CParamValue& cMember, bool bSend,
                    bool bNoRepeatCheck, uint8_t& ucDelivered);

// A membership request naming member m as the system view's click on it does (cRef's extra words
// become the member's device and index). A member whose device the core does not know (yet) is named
// by its MAC in the text instead, the form a peer program sends for a device it does not have.
CParamValue cPeerMembership(CCore* pCore, ParamRef cRef, const CGroupMember& m);

// Whether two members report the same value: levels compare in the second word, others in the first.
bool bSameReportedValue(const CParamValue& a, const CParamValue& b);

} // namespace groupmembers

// A group's member slots. They change on the comms thread (a unit's report or recall of its group
// records, a peer's request) and on the main thread (the user's edits), and the main thread reads
// them as it draws the system view and the panels, without the core's lock. So every change is made,
// and every read taken as a copy, under the core's group-list lock, the last lock of all: nothing that
// takes another lock runs while it is held.
template <int N> class CGroupMemberSlots
{
public:
    using Slots = std::array<CGroupMember, N>;

    explicit CGroupMemberSlots(const CCore* pCore) : m_pCore(pCore) {}
    CGroupMemberSlots(const CGroupMemberSlots&) = delete;
    CGroupMemberSlots& operator=(const CGroupMemberSlots&) = delete;

    Slots cCopy() const
    {
        const auto cLock = groupmembers::cLockSlots(m_pCore);
        return m_aSlots;
    }
    // Slot i, or an unused slot out of range.
    CGroupMember cGet(int i) const
    {
        if (i < 0 || i >= N)
            return CGroupMember{};
        const auto cLock = groupmembers::cLockSlots(m_pCore);
        return m_aSlots[static_cast<size_t>(i)];
    }
    void vSet(int i, int32_t lDeviceId, const uint8_t* ucMAC, int32_t lIndex)
    {
        if (i < 0 || i >= N)
            return;
        const auto cLock = groupmembers::cLockSlots(m_pCore);
        m_aSlots[static_cast<size_t>(i)].vSet(lDeviceId, ucMAC, lIndex);
    }
    void vClear(int i) { vSet(i, 0, nullptr, 0); }
    // Clears slot i only while it still holds m: another thread may have changed it since m was read.
    bool bClearIf(int i, const CGroupMember& m)
    {
        if (i < 0 || i >= N)
            return false;
        const auto cLock = groupmembers::cLockSlots(m_pCore);
        CGroupMember& cSlot = m_aSlots[static_cast<size_t>(i)];
        if (!(cSlot == m))
            return false;
        cSlot.vClear();
        return true;
    }
    // Runs fn on the slots under the lock; fn takes no other lock.
    template <class Fn> decltype(auto) xWithSlots(Fn&& fn)
    {
        const auto cLock = groupmembers::cLockSlots(m_pCore);
        return fn(std::span<CGroupMember>(m_aSlots));
    }
    template <class Fn> decltype(auto) xWithSlots(Fn&& fn) const
    {
        const auto cLock = groupmembers::cLockSlots(m_pCore);
        return fn(std::span<const CGroupMember>(m_aSlots));
    }

private:
    const CCore* m_pCore;
    Slots m_aSlots{};
};
