#pragma once
// Settings transfer of a TQN29 device: its images as a memory record (125) plus ten sections (126) on
// the family base's section transfer, the presets read back through the base's preset chain
// (118 -> 119 -> 120), the go-online sync in both directions and the settings snapshot pair.
//
// Threads: the sync runs on the comms thread under the device's comms mutex; the snapshot pair on
// the main thread, taking that mutex while it changes the device's settings or queue.

#include "devices/common/PresetImageSync.h"

#include <cstdint>

class CDeviceSettingsBlob;
class CTQN29Device;

// Device-level methods of the transfer.
inline constexpr int32_t TQN29_METHOD_DEVICE_INFO = 104;
inline constexpr int32_t TQN29_METHOD_START_PRESET_UPLOAD = 124;
inline constexpr int32_t TQN29_METHOD_GET_CURRENT_SECTION = 140;
inline constexpr int32_t TQN29_METHOD_GET_GPIO_CONFIG = 141;
inline constexpr int32_t TQN29_METHOD_GET_NETWORK_NAMES = 153;
inline constexpr int32_t TQN29_METHOD_GET_REMOTE_FILE_INFO = 161;
// Firmware from which the unit answers 153 (network names) and 161 (its wall-remote file).
inline constexpr uint32_t TQN29_NETWORK_NAMES_FIRMWARE = 200047;
inline constexpr uint32_t TQN29_REMOTE_FILE_FIRMWARE = 200080;
inline constexpr int32_t TQN29_SECTION_WAIT_MS = 100;
inline constexpr int32_t TQN29_REQUEST_WAIT_MS = 30;

class CTQN29DeviceSync : public CPresetImageSync
{
public:
    explicit CTQN29DeviceSync(CTQN29Device& cDevice);
    ~CTQN29DeviceSync() override;

    // Images: 0 (current) or 1-30 (preset slot); sections 0-9, and the record as section 125.
    // The current settings' ten sections asked for (140), each kept by the queue.
    void vRequestCurrentSections() const;

    // The snapshot of the current settings: an archive of int32 1, the current record and image; its
    // size is the archive's bytes (no temporary file).
    CDeviceSettingsBlob* pcGetSettingsBlob();
    // A whole snapshot of version 1 replaces the current record and image (one of another version, or
    // damaged, changes none of them: it is read into scratch first). Either way the EQ-bypass state is
    // cleared, the current settings are queued to the unit and no preset is active.
    void vApplySettingsBlob(const CDeviceSettingsBlob* pBlob);

private:
    void vQueueFetch() override;
    void vQueueSend() override;
    void vQueueNetworkNames() const;

    CTQN29Device& m_cDevice;
};
