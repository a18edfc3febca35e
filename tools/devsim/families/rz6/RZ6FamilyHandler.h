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
// into the current settings after an exact length and index check. What every preset unit does is
// CPresetFamilyHandler's; discovery, keep-alive, identify, global mute, address reset and the firmware
// transfer (with CFirmwareRefusal) are the generic device's; replies are spoiled on request
// (CReplyFaults, with the family's layouts).
//
// A frame the unit cannot take (a payload of the wrong length, a size word that does not match, a
// preset, block, channel, band or input it does not have) changes nothing and is not answered; the
// refusal is logged and counted (CRZ6DeviceState::m_ulRefused).

#include "PresetFamilyHandler.h"
#include "families/rz6/RZ6DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRZ6FamilyHandler : public CPresetFamilyHandler<CRZ6DeviceState, CRZ6EmulatedImage>
{
public:
    // Fields of the 84-byte information block (after the model word and the spare word of the reply).
    static constexpr size_t INFO_FIRMWARE = 60;
    static constexpr size_t INFO_LOCK_CODE = 72;
    static constexpr size_t INFO_RESTRICTIONS = 76;
    static constexpr size_t INFO_AES_SETUP = 81;
    static constexpr size_t INFO_ACTIVE_PRESET = 83; // bits 0-6 preset 1-100 (0 none), bit 7 modified

    // The family's own device methods; the shared ones are CPresetFamilyHandler's.
    static constexpr int32_t METHOD_BLOCK = 120;
    static constexpr int32_t METHOD_CALIBRATION = 128;
    static constexpr int32_t METHOD_SET_CALIBRATION = 129;
    static constexpr int32_t METHOD_AES_SETUP = 130;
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

    // lRefuseFirmwareBlock: every unit refuses that block of its first firmware transfer (-1 none).
    explicit CRZ6FamilyHandler(int32_t lRefuseFirmwareBlock = -1)
        : CPresetFamilyHandler({INFO_FIRMWARE, INFO_LOCK_CODE, INFO_RESTRICTIONS, INFO_ACTIVE_PRESET},
                               lRefuseFirmwareBlock)
    {
    }

protected:
    CRZ6DeviceState cMakeState(const CEmulatedDevice& d) const override;
    std::vector<uint8_t> vecBuildChannelReport(const CRZ6DeviceState& s, int32_t lChannel) const override;
    bool bAnswerOwnFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
                         std::vector<CEmulatorFrame>& replies) override;
    // A mute leaves the active preset as it is.
    bool bMarksPresetModified(const CEmulatorFrame& f) const override;
    // Gains (level, mute and polarity alike), delay, filters, limiter, compressor, dynamic and graphic
    // EQ follow the current record's link bytes to the linked channels of the same side; the matrix
    // does not.
    void vApplyToLinked(CRZ6DeviceState& s, const CEmulatorFrame& f) override;
    bool bTakeBlock(CRZ6DeviceState& s, CRZ6EmulatedImage& img, int32_t lSettings, int32_t lBlock,
                    const uint8_t* p, size_t ulSize) override;
    // The current settings keep the stored preset's recall flags, as after a recall.
    void vStored(CRZ6DeviceState& s, int32_t lPreset) override;
    ELayoutSpoil eSpoilOwnLayout(EKind eKind, CEmulatorFrame& f) const override;

private:
    // Preset blocks and the FIR data of the settings (RZ6SettingsFrames.cpp); false for a method it
    // does not hold.
    bool bHandleSettingsFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
                              std::vector<CEmulatorFrame>& replies);
};
