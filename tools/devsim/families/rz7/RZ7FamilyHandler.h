#pragma once
// The emulated RZ7 unit (models 501, 506, 508, 511-514, 521-526): eight inputs, eight outputs, eight
// network inputs and outputs, a local and a network matrix, the current settings and 100 presets
// (CRZ7DeviceState). It answers what the program asks of the family: device information (104), the
// memory records (119 read, 125 written), the current settings by section (140), a preset's sections
// (120), settings blocks written (126), the presets in use (118), preset store, recall, delete, rename
// and recall options (114-117, 134), the channel reports (104 on a channel, object -1), the device
// name (113), channel names and links (122, 127), the lock word and restriction flags (131, 133), the
// GPIO configuration (141 read, 142 written) and the network channel names (153, 154); its status
// report (111) carries
// the meters, the message error count and the fire-alarm mute. Parameter frames are written into the
// current settings after an exact length and index check. What every preset unit does is
// CPresetFamilyHandler's; discovery, keep-alive, identify, global mute, address reset and the firmware
// transfer (with CFirmwareRefusal) are the generic device's; replies are spoiled on request
// (CReplyFaults, with the family's layouts).
//
// A frame the unit cannot take (a payload of the wrong length, a size word that does not match, a
// preset, block, section, channel or band it does not have) changes nothing and is not answered; the
// refusal is logged and counted (CRZ7DeviceState::m_ulRefused).

#include "PresetFamilyHandler.h"
#include "families/rz7/RZ7DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRZ7FamilyHandler : public CPresetFamilyHandler<CRZ7DeviceState, CRZ7EmulatedImage>
{
public:
    // Fields of the 132-byte information block (after the model word and the spare word of the reply).
    static constexpr size_t INFO_FIRMWARE = 60;
    static constexpr size_t INFO_LOCK_WORD = 76;     // PIN bits 0-15, lock mode bits 16-31
    static constexpr size_t INFO_RESTRICTIONS = 80;  // bit set: that control is disabled while locked
    static constexpr size_t INFO_ACTIVE_PRESET = 87; // bits 0-6 preset 1-100 (0 none), bit 7 modified
    static constexpr size_t INFO_NETWORK_OUT = 88;   // 8 words: bits 0-7 channel, 16-31 source
    static constexpr size_t INFO_GPIO = 120;         // 4 bytes

    // The family's own device methods; the shared ones are CPresetFamilyHandler's.
    static constexpr int32_t METHOD_PRESET_SECTION = 120;
    static constexpr int32_t METHOD_CURRENT_SECTION = 140;
    static constexpr int32_t METHOD_GPIO = 141;
    static constexpr int32_t METHOD_GPIO_SET = 142;
    static constexpr int32_t METHOD_NETWORK_OUT_SET = 152;
    static constexpr int32_t METHOD_NETWORK_IN_NAMES = 153;
    static constexpr int32_t METHOD_NETWORK_OUT_NAMES = 154;

    // lRefuseFirmwareBlock: every unit refuses that block of its first firmware transfer (-1 none).
    explicit CRZ7FamilyHandler(int32_t lRefuseFirmwareBlock = -1)
        : CPresetFamilyHandler({INFO_FIRMWARE, INFO_LOCK_WORD, INFO_RESTRICTIONS, INFO_ACTIVE_PRESET},
                               lRefuseFirmwareBlock, cRules())
    {
    }

    // Models that letter their channels (the 4-input models).
    static bool bIsLettered(int32_t lModel);

    // The record's three link arrays are stored and recalled whole; the links message (127)
    // carries the first one only, a byte a channel.
    static SPresetRules cRules()
    {
        SPresetRules r = cImageRules();
        r.ulLinkMessageCount = size_t(CRZ7EmulatedImage::CHANNELS);
        return r;
    }

protected:
    CRZ7DeviceState cMakeState(const CEmulatedDevice& d) const override;
    std::vector<uint8_t> vecBuildChannelReport(const CRZ7DeviceState& s, int32_t lChannel) const override;
    // The sections read, the GPIO configuration read and written and the network channel names.
    bool bAnswerOwnFrame(CEmulatedDevice& d, CRZ7DeviceState& s, const CEmulatorFrame& f,
                         std::vector<CEmulatorFrame>& replies) override;
    // A block written into a preset puts it in use; every block taken is counted.
    bool bTakeBlock(CRZ7DeviceState& s, CRZ7EmulatedImage& img, int32_t lSettings, int32_t lBlock,
                    const uint8_t* p, size_t ulSize) override;
    ELayoutSpoil eSpoilOwnLayout(EKind eKind, CEmulatorFrame& f) const override;
    // Gain level, delay, filters, limiter, compressor, dynamic EQ and the outputs' EQ gain follow the
    // current record's link bytes to the linked channels of the same side; mute, polarity and the
    // matrices do not.
    void vApplyToLinked(CRZ7DeviceState& s, const CEmulatorFrame& f) override;
};
