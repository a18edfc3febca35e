#pragma once
// Settings transfer of an RZ6 device: its images as a memory record (125) plus five blocks (126)
// on the family base's section transfer, the presets read back through the base's preset chain
// (118 -> 119 -> 120), the go-online sync in both directions with the counts behind its progress,
// the device-name message, the settings snapshot pair and the device record in the system file.
//
// Threads: the sync and the reply steps run on the comms thread under the device's comms mutex;
// the snapshot pair and the record on the main thread, taking that mutex while they change the
// device's settings or queue.

#include "devices/common/SectionTransfer.h"
#include "devices/common/SettingsSync.h"

#include <cstdint>
#include <memory>

class CCommsMessage;
class CDeviceSettingsBlob;
class CRZ6Device;
class CXPArchive;

// Device-level methods of the transfer.
inline constexpr int32_t RZ6_METHOD_DEVICE_INFO = 104;
inline constexpr int32_t RZ6_METHOD_START_PRESET_UPLOAD = 124;
inline constexpr int32_t RZ6_METHOD_NETWORK_SETTINGS = 241;
// Firmware from which the unit reports its network settings (above this version).
inline constexpr uint32_t RZ6_NETWORK_SETTINGS_FIRMWARE = 100234;
// Firmware that takes lock flags, and whose memory records carry version 3 (0 = not known yet).
inline constexpr uint32_t RZ6_LOCKS_FIRMWARE = 100121;
inline constexpr uint8_t RZ6_MEMORY_VERSION = 3;
inline constexpr int32_t RZ6_SECTION_WAIT_MS = 60;
inline constexpr int32_t RZ6_SECTION_READ_WAIT_MS = 15;
inline constexpr int32_t RZ6_NAME_WAIT_MS = 50;

class CRZ6DeviceSync
{
public:
    explicit CRZ6DeviceSync(CRZ6Device& cDevice);
    ~CRZ6DeviceSync();
    CRZ6DeviceSync(const CRZ6DeviceSync&) = delete;
    CRZ6DeviceSync& operator=(const CRZ6DeviceSync&) = delete;

    const CSectionTransfer& cTransfer() const { return *m_pcTransfer; }
    CSettingsSync& cSettingsSync() { return *m_pcSettingsSync; }

    // Image 0-100, block 0-4 or CSectionTransfer::RECORD_BLOCK; null otherwise. The record message
    // first marks the image's own record version 3 when the firmware is 0 or takes locks.
    CCommsMessage* pcBuildSectionMessage(uint32_t ulIndex, int32_t lBlock);
    // The record and the five blocks of image ulIndex.
    void vQueueImage(uint32_t ulIndex);

    // 0 reads everything from the unit; anything else sends everything to it.
    void vSync(uint32_t ulMode);
    // 113 {50, the name cut to 49 characters and a zero}.
    void vSendDeviceName();
    // The replies a send brings: 5 per image (the current settings and each used preset).
    uint32_t ulCountSendReplies() const;
    // A one-word request on channel -1, object 0 (channel lChannel, object lObject when given).
    void vQueueRequest(int32_t lMethod, int32_t lWord, bool bNoRepeat = false, int32_t lWaitMs = 30,
                       int32_t lChannel = -1, int32_t lObject = 0);
    // The firmware takes settings with lock flags (not known yet counts as yes).
    bool bFirmwareTakesLocks() const;

    // The snapshot of the current settings: an archive of int32 1, the current record and set.
    CDeviceSettingsBlob* pcGetSettingsBlob();
    // Reads a snapshot whole into scratch records; only a whole one replaces the current settings,
    // which are then queued to the unit. False (nothing changed) for a damaged one.
    bool bApplySettingsBlob(const CDeviceSettingsBlob* pBlob);

    // The device record after the base's part (version 2): information, current set and record,
    // the used presets, network settings. A load reads the whole record into scratch first and
    // changes the device only when all of it read well.
    void vSerialize(CXPArchive& ar);

private:
    CRZ6Device& m_cDevice;
    std::unique_ptr<CSectionTransfer> m_pcTransfer;
    std::unique_ptr<CSettingsSync> m_pcSettingsSync;
};
