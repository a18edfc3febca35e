#pragma once
// What the link groups, system groups and the core ask of a device that keeps its own records of
// the groups and links it belongs to. Such a device derives from this interface, which
// CDevice::pcGetGroupRecords finds on it; a device that keeps no records answers null there and is
// never asked.

#include <cstdint>

class CDevice;
class CFilterDynObj;
class CGUID;
class CLinkGroup;
class CSystemGroup;

class IGroupRecords
{
public:
    virtual ~IGroupRecords() = default;

    // Sends the device its record of the link again / updates its record of the system group from
    // the core's group and queues it.
    virtual void vResendLinkGroup(const CGUID& cLinkGuid, int32_t lUnused, int32_t lSend) = 0;
    virtual void vUpdateSystemGroup(const CGUID& cGroupGuid, int32_t lUnused, int32_t lSend) = 0;
    // Index 0-19 of the device's record of the group, -1 when none.
    virtual int32_t nFindSystemGroupById(const CGUID& cGroupGuid) = 0;
    // The device's copy of band lBand of the group record lRecord for the module, or null.
    virtual const CFilterDynObj* pcGetModuleLinkInfo(int32_t lModule, int32_t lRecord, int32_t lBand) = 0;
    // PEQ bands that the device's record of the group holds on the module's way outputs (0 without
    // a record).
    virtual uint32_t ulCountModuleChannelsInGroup(int32_t lModule, int32_t lGroupId) = 0;
    // Room for the group: a free member slot in the device's record of it, or a free group record.
    virtual bool bIsSystemGroupEmpty(const CSystemGroup& cGroup) = 0;
    // Room for the link: a free member slot in the device's record of it, or a free link record.
    virtual bool bHasRoomInLink(const CLinkGroup& cLink) = 0;
    // Every way output of the module can take lExtraBands more bands (50 at most) and lExtraDelay
    // more microseconds of delay (1,300,000 at most).
    virtual bool ulGetModuleMemberCount(int32_t lExtraBands, int32_t lExtraDelay, int32_t lModule) = 0;
    // Every output channel of the module uses fewer than 50 filter bands.
    virtual bool bModuleOutputsHaveFreeBands(int32_t lModule) = 0;
    // The 16-byte module GUID of the module slot, or null for a slot the device does not have.
    virtual const CGUID* pcGetModuleGuid(int32_t lModule) = 0;
};

// The device's group records when it keeps them; null for a device that keeps none, or no device.
IGroupRecords* pcGetDeviceGroupRecords(CDevice* pDevice);
