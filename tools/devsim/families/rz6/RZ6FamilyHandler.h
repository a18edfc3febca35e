#pragma once
// The emulated RZ6 unit (models 235, 240, 241, 301-306, 311-318, 320-324): four inputs, eight outputs
// with FIR filters, the current settings and 100 presets (CRZ6DeviceState). It answers what the
// program asks of the family: device information (104) and network settings (241, set with 188), the
// memory records (119, written 125) and settings blocks (120 of a preset, written 126 for the current
// settings or a preset), the channel read-backs (104 on a channel, object -1), the presets in use
// (118), FIR coefficient blocks and names (149, 151; written 147, 150 and placed by the FIR
// configuration 146), preset store, recall, delete, rename and recall options (114-117, 134), channel
// names and links (122, 127), lock word, restriction flags and AES setup (131, 133, 130), calibration
// (128, 129), the firmware images (237-239) and the status report (111). Parameter frames are written
// into the current settings after an exact length and index check. Discovery, keep-alive, identify,
// global mute, address reset and the firmware transfer (with CFirmwareRefusal) are the generic
// device's; replies are spoiled on request (CReplyFaults, with the family's layouts).
//
// A frame the unit cannot take (a payload of the wrong length, a size word that does not match, a
// preset, block, channel, band or input it does not have) changes nothing and is not answered; the
// refusal is logged and counted (CRZ6DeviceState::m_ulRefused).

#include "StatefulFamilyHandler.h"
#include "families/rz6/RZ6DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CRZ6FamilyHandler : public CStatefulFamilyHandler<CRZ6DeviceState>
{
public:
    // Fields of the 84-byte information block (after the model word and the spare word of the reply).
    static constexpr size_t INFO_FIRMWARE = 60;
    static constexpr size_t INFO_LOCK_CODE = 72;
    static constexpr size_t INFO_RESTRICTIONS = 76;
    static constexpr size_t INFO_AES_SETUP = 81;
    static constexpr size_t INFO_ACTIVE_PRESET = 83; // bits 0-6 preset 1-100 (0 none), bit 7 modified

    static constexpr int32_t METHOD_NAME = 113;
    static constexpr int32_t METHOD_STORE_PRESET = 114;
    static constexpr int32_t METHOD_RECALL_PRESET = 115;
    static constexpr int32_t METHOD_DELETE_PRESET = 116;
    static constexpr int32_t METHOD_RENAME_PRESET = 117;
    static constexpr int32_t METHOD_PRESETS_IN_USE = 118;
    static constexpr int32_t METHOD_MEMORY_RECORD = 119;
    static constexpr int32_t METHOD_BLOCK = 120;
    static constexpr int32_t METHOD_CHANNEL_NAMES = 122;
    static constexpr int32_t METHOD_PRESET_SEND_START = 124;
    static constexpr int32_t METHOD_SEND_MEMORY_RECORD = 125;
    static constexpr int32_t METHOD_SEND_BLOCK = 126;
    static constexpr int32_t METHOD_LINKS = 127;
    static constexpr int32_t METHOD_CALIBRATION = 128;
    static constexpr int32_t METHOD_SET_CALIBRATION = 129;
    static constexpr int32_t METHOD_AES_SETUP = 130;
    static constexpr int32_t METHOD_LOCK = 131;
    static constexpr int32_t METHOD_RESTRICTIONS = 133;
    static constexpr int32_t METHOD_RECALL_OPTIONS = 134;
    static constexpr int32_t METHOD_FIR_CONFIG = 146;
    static constexpr int32_t METHOD_SEND_FIR_BLOCK = 147;
    static constexpr int32_t METHOD_FIR_BLOCK = 149;
    static constexpr int32_t METHOD_SEND_FIR_NAMES = 150;
    static constexpr int32_t METHOD_FIR_NAMES = 151;
    static constexpr int32_t METHOD_SET_NETWORK = 188;
    static constexpr int32_t METHOD_FIRMWARE_IMAGES = 237;
    static constexpr int32_t METHOD_ERASE_IMAGE_1 = 238;
    static constexpr int32_t METHOD_ERASE_IMAGE_2 = 239;
    static constexpr int32_t METHOD_NETWORK = 241;
    static constexpr int32_t METHOD_REBOOT = 108;
    static constexpr int32_t CHANNELS = 12;

    // lRefuseFirmwareBlock: every unit refuses that block of its first firmware transfer (-1 none).
    explicit CRZ6FamilyHandler(int32_t lRefuseFirmwareBlock = -1)
        : m_lRefuseFirmwareBlock(lRefuseFirmwareBlock)
    {
    }

    void vInitDevice(CEmulatedDevice& d) override;

    // A preset recall as the unit makes it (115, and its front panel): the preset's settings by its
    // recall flags, outputs muted unless flag bit 0 is set; false, with nothing changed, for a preset
    // (0-99) not in use.
    static bool bRecallPreset(CEmulatedDevice& d, CRZ6DeviceState& s, int32_t lPreset);

protected:
    int32_t lGetChannelCount(const CEmulatedDevice& d) const override;
    CReplyFaults::ELayoutSpoil eSpoilReplyLayout(CReplyFaults::EKind eKind, CEmulatorFrame& f) const override;

    void vAnswerFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override;

private:
    // Memory records, blocks and FIR data of the settings (RZ6SettingsFrames.cpp); false for a method
    // it does not hold.
    bool bHandleSettingsFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
                              std::vector<CEmulatorFrame>& replies);
    // Presets, names, links, lock, network and unit data; false for a method it does not hold.
    bool bHandleUnitFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
                          std::vector<CEmulatorFrame>& replies);

    int32_t m_lRefuseFirmwareBlock = -1;
};
