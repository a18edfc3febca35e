#pragma once
// What an item of either wall remote is (a touch-remote pane, a button-remote page item): a named
// control of one type whose targets name other devices by MAC (all zero while unknown) and by
// device id. The remotes' own item classes add their records and messages.

#include "devices/remotes/WallRemoteTargetPresence.h"

#include <cstdint>
#include <string>

class CWallRemoteItem
{
public:
    explicit CWallRemoteItem(const std::string& strName = std::string()) : m_strName(strName) {}
    virtual ~CWallRemoteItem() = default;
    CWallRemoteItem(const CWallRemoteItem&) = delete;
    CWallRemoteItem& operator=(const CWallRemoteItem&) = delete;

    virtual int32_t nGetType() const = 0;
    // No examined target with an all-zero MAC (the sets each type examines differ).
    virtual bool bIsResolved() const { return true; }
    // Targets with an all-zero MAC that name the device id take the MAC.
    virtual void vResolveDeviceMAC(int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/) {}
    // Targets with the old MAC take the new one; true when any had it.
    virtual bool bReplaceMAC(const uint8_t* /*ucOld*/, const uint8_t* /*ucNew*/) { return false; }
    // Targets with that (non-zero) MAC take the model type as word 1 (the types that learn it).
    virtual void vSetTargetDeviceType(int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/, int32_t /*lModelType*/)
    {
    }
    // The devices the item controls are in the system (types without a rule always are).
    virtual bool bTargetsPresent(const CWallRemoteTargetPresence& /*cPresence*/) const { return true; }

    std::string m_strName;
};
