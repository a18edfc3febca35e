#pragma once
// The settings transfer of a K37 device, one of the device's parts: the four settings sections and
// the memory record that carry one settings image, the device-name message, the 4-byte requests
// and the go-online sync (the family's messages and counts on the shared CSettingsSync). The device
// owns it (CK37Device::m_pcSettingsTransfer) and answers its own operations of the same names
// through it; it reads the device's records and queues on the device, and keeps no state of its own
// beyond the sync's counts.

#include "devices/common/SettingsSync.h"

#include <cstdint>

class CCommsMessage;
class CK37Device;

class CK37SettingsTransfer
{
public:
    explicit CK37SettingsTransfer(CK37Device& cDevice);
    CK37SettingsTransfer(const CK37SettingsTransfer&) = delete;
    CK37SettingsTransfer& operator=(const CK37SettingsTransfer&) = delete;

    // A new message carrying section 0-3 or the memory record (125) of settings index 0-30; null
    // for another section or index. The caller owns it (normally hands it to vAddCommsMessage).
    CCommsMessage* pcBuildSectionMessage(uint32_t ulIndex, int32_t lSection) const;
    // Queues the memory record and sections 0-3 of the settings index.
    void vQueueSettings(uint32_t ulIndex);
    // Queues the device name (at most 49 characters and a zero).
    void vSendDeviceName();
    // Firmware not yet known, or at least 0.6.0.372: lock flags may travel to and from the device.
    bool bFirmwareSupportsLockedPresets() const;
    // Queues a 4-byte request {int32 value} (reply expected).
    void vQueueRequest(int32_t lChannel, int32_t lObject, int32_t ulMethod, int32_t lValue,
                       bool bNoRepeatCheck = false, int32_t lTimeout = 30);
    // Requests every channel's read-back.
    void vQueueChannelReadBacks();

    // The go-online sync in either direction and the counts of a load or send.
    CSettingsSync& cSync() { return m_cSync; }

private:
    CSettingsSync::Hooks cSyncHooks();

    CK37Device& m_cDevice;
    CSettingsSync m_cSync;
};
