#pragma once
// Settings transfer of an RZ7 device: its images as a memory record (125) plus seven blocks (126) on
// the family base's section transfer, the presets read back through the base's preset chain
// (118 -> 119 -> 120), the go-online sync in both directions, the re-read request, the device-name
// message, the settings snapshot pair and the device record in the system file.
//
// Threads: the sync runs on the comms thread under the device's comms mutex; the snapshot pair and
// the record on the main thread, taking that mutex while they change the device's settings or queue.

#include "devices/common/PresetImageSync.h"

#include <cstdint>

class CDeviceSettingsBlob;
class CRZ7Device;
class CXPArchive;

// Device-level methods of the transfer.
inline constexpr int32_t RZ7_METHOD_DEVICE_INFO = 104;
inline constexpr int32_t RZ7_METHOD_START_PRESET_UPLOAD = 124;
inline constexpr int32_t RZ7_METHOD_GET_CURRENT_SECTION = 140;
inline constexpr int32_t RZ7_METHOD_GET_GPIO_CONFIG = 141;
inline constexpr int32_t RZ7_METHOD_GET_NETWORK_INPUT_NAMES = 153;
inline constexpr int32_t RZ7_METHOD_GET_NETWORK_OUTPUT_NAMES = 154;
inline constexpr int32_t RZ7_METHOD_GET_REMOTE_FILE_INFO = 161;
// Firmware from which the unit answers 141 (GPIO), 153/154 (network names) and 161.
inline constexpr uint32_t RZ7_GPIO_FIRMWARE = 200075;
inline constexpr uint32_t RZ7_NETWORK_NAMES_FIRMWARE = 200108;
inline constexpr uint32_t RZ7_REMOTE_FILE_FIRMWARE = 200154;
inline constexpr int32_t RZ7_SECTION_WAIT_MS = 100;
inline constexpr int32_t RZ7_REQUEST_WAIT_MS = 30;
inline constexpr int32_t RZ7_NAME_WAIT_MS = 50;

class CRZ7DeviceSync : public CPresetImageSync
{
public:
    explicit CRZ7DeviceSync(CRZ7Device& cDevice);
    ~CRZ7DeviceSync() override;

    // Images 0-100, blocks 0-6 and the record as block CSectionTransfer::RECORD_BLOCK.

    // Device information, the current settings' record and sections, and what the firmware adds.
    void vRequestAllSettings();
    // 113 {50, the name cut to 49 characters and a zero}.
    void vSendDeviceName();

    // The snapshot of the current settings: an archive of int32 1, the current record and set; its
    // size is the archive's bytes.
    CDeviceSettingsBlob* pcGetSettingsBlob();
    // Reads a snapshot whole into scratch records; only a whole one of version 1 replaces the current
    // settings, which are then queued to the unit. False (nothing changed, nothing sent) otherwise.
    bool bApplySettingsBlob(const CDeviceSettingsBlob* pBlob);

    // The device record after the base's part (version 2): information, current set and record, the
    // used presets, the wall-remote file (version 1 has none). A load reads the whole record into
    // scratch first and changes the device only when all of it read well; a preset count above 100
    // or an index outside 0-99 (or given twice) fails it.
    void vSerialize(CXPArchive& ar);

private:
    void vQueueFetch() override;
    void vQueueSend() override;

    CRZ7Device& m_cDevice;
};
