#pragma once
// What link groups and system groups do alike with their member slots: counting and finding
// members, filling in MACs and device ids as devices become known, and moving members to a
// replacement device. Each group keeps its own array of slots and passes it here.

#include "core/GroupMember.h"
#include "core/ParamValue.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

class CCore;
class CDevice;

namespace groupmembers
{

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
