#pragma once
// The questions the system view asks before it changes the membership of a system group or a
// link: whether the object is already a member, whether the group or link can take it, and what
// the object's device says about room and about being busy with its settings. The answers belong
// to the core's groups and links and to the devices that hold group and link records; the view
// asks them through this one object so that every rule of its mouse handling reads the same way
// whichever family answers. This base answers for an installation whose devices keep no group or
// link records of their own: nothing is a member, everything fits, no device is busy.
//
// Main thread only.

#include "core/ParamValue.h"

#include <cstdint>

class CCore;

class CSystemViewRules
{
public:
    explicit CSystemViewRules(CCore* pCore) : m_pcCore(pCore) {}
    virtual ~CSystemViewRules() = default;

    // The group holds the module object's device (id and MAC) and module (ulExData1).
    virtual bool bIsSystemGroupMember(int32_t lGroupId, const ParamRef& cObject);
    // The module's device can take the group's EQ bands and delay.
    virtual bool bCanTakeSystemGroup(int32_t lGroupId, const ParamRef& cObject);
    // The link (of the object's kind: 1 module, 4 input) holds the object.
    virtual bool bIsLinkMember(int32_t lKind, int32_t lLinkId, const ParamRef& cObject);
    // The link may take the object.
    virtual bool bCanAddToLink(int32_t lKind, int32_t lLinkId, const ParamRef& cObject);
    // The link exists, and its member count (the core's {-4, id, 100, 109}).
    virtual bool bLinkExists(int32_t lLinkId);
    virtual int32_t nGetLinkMemberCount(int32_t lLinkId);
    // Every member's device of the link or group is online.
    virtual bool bLinkMembersOnline(int32_t lLinkId);
    virtual bool bGroupMembersOnline(int32_t lGroupId);
    // A system file keeps the group (bGroup) or link: some device of the system holds its record.
    // One without a member is not saved, and its object says so.
    virtual bool bIsKeptInFile(bool bGroup, int32_t lId);
    // The device keeps group and link records of its own (the checks below then apply).
    virtual bool bDeviceHoldsGroupRecords(int32_t lDeviceId);
    // The device is busy sending or receiving its settings.
    virtual bool bIsDeviceBusy(int32_t lDeviceId);
    virtual bool bHasRoomInSystemGroup(int32_t lDeviceId, int32_t lGroupId);
    virtual bool bHasRoomInLink(int32_t lDeviceId, int32_t lLinkId);
    // The module (kind 1) or input (kind 4) is already in a link of its kind on the device.
    virtual bool bIsObjectInLinkGroup(int32_t lDeviceId, int32_t lKind, const ParamRef& cObject);

protected:
    CCore* m_pcCore;
};
