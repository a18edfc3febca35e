#pragma once
// The emulated RZ7 unit (models 501, 506, 508, 511-514, 521-526): eight inputs, eight outputs, eight
// network inputs and outputs, a local and a network matrix, the current settings and 100 presets
// (CRZ7DeviceState). It answers what the program asks of the family: device information (104), the
// memory records (119 read, 125 written), the current settings by section (140), a preset's sections
// (120), settings blocks written (126), the presets in use (118), preset store, recall, delete, rename
// and recall options (114-117, 134), the channel reports (104 on a channel, object -1), the device
// name (113), channel names and links (122, 127), the lock word and restriction flags (131, 133), the
// GPIO configuration (141) and the network channel names (153, 154); its status report (111) carries
// the meters, the message error count and the fire-alarm mute. Parameter frames are written into the
// current settings after an exact length and index check. Discovery, keep-alive, identify, global mute,
// address reset and the firmware transfer (with CFirmwareRefusal) are the generic device's; replies
// are spoiled on request (CReplyFaults, with the family's layouts).
//
// A frame the unit cannot take (a payload of the wrong length, a size word that does not match, a
// preset, block, section, channel or band it does not have) changes nothing and is not answered; the
// refusal is logged and counted (CRZ7DeviceState::m_ulRefused).

#include "StatefulFamilyHandler.h"
#include "families/rz7/RZ7DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRZ7FamilyHandler : public CStatefulFamilyHandler<CRZ7DeviceState>
{
public:
    // Fields of the 132-byte information block (after the model word and the spare word of the reply).
    static constexpr size_t INFO_FIRMWARE = 60;
    static constexpr size_t INFO_LOCK_WORD = 76;     // PIN bits 0-15, lock mode bits 16-31
    static constexpr size_t INFO_RESTRICTIONS = 80;  // bit set: that control is disabled while locked
    static constexpr size_t INFO_ACTIVE_PRESET = 87; // bits 0-6 preset 1-100 (0 none), bit 7 modified
    static constexpr size_t INFO_GPIO = 120;         // 4 bytes

    static constexpr int32_t METHOD_REBOOT = 108;
    static constexpr int32_t METHOD_NAME = 113;
    static constexpr int32_t METHOD_STORE_PRESET = 114;
    static constexpr int32_t METHOD_RECALL_PRESET = 115;
    static constexpr int32_t METHOD_DELETE_PRESET = 116;
    static constexpr int32_t METHOD_RENAME_PRESET = 117;
    static constexpr int32_t METHOD_PRESETS_IN_USE = 118;
    static constexpr int32_t METHOD_MEMORY_RECORD = 119;
    static constexpr int32_t METHOD_PRESET_SECTION = 120;
    static constexpr int32_t METHOD_CHANNEL_NAMES = 122;
    static constexpr int32_t METHOD_SEND_START = 124;
    static constexpr int32_t METHOD_SEND_MEMORY_RECORD = 125;
    static constexpr int32_t METHOD_SEND_BLOCK = 126;
    static constexpr int32_t METHOD_LINKS = 127;
    static constexpr int32_t METHOD_LOCK = 131;
    static constexpr int32_t METHOD_RESTRICTIONS = 133;
    static constexpr int32_t METHOD_RECALL_OPTIONS = 134;
    static constexpr int32_t METHOD_CURRENT_SECTION = 140;
    static constexpr int32_t METHOD_GPIO = 141;
    static constexpr int32_t METHOD_NETWORK_IN_NAMES = 153;
    static constexpr int32_t METHOD_NETWORK_OUT_NAMES = 154;
    static constexpr int32_t CHANNELS = 16;

    // lRefuseFirmwareBlock: every unit refuses that block of its first firmware transfer (-1 none).
    explicit CRZ7FamilyHandler(int32_t lRefuseFirmwareBlock = -1)
        : m_lRefuseFirmwareBlock(lRefuseFirmwareBlock)
    {
    }

    void vInitDevice(CEmulatedDevice& d) override;

    // Models that letter their channels (the 4-input models).
    static bool bIsLettered(int32_t lModel);

protected:
    int32_t lGetChannelCount(const CEmulatedDevice& d) const override;
    CReplyFaults::ELayoutSpoil eSpoilReplyLayout(CReplyFaults::EKind eKind, CEmulatorFrame& f) const override;

    void vAnswerFrame(CEmulatedDevice& d, CRZ7DeviceState& s, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override;

private:
    // Records, sections and blocks of the settings; false for a method it does not hold.
    bool bHandleSettingsFrame(CEmulatedDevice& d, CRZ7DeviceState& s, const CEmulatorFrame& f,
                              std::vector<CEmulatorFrame>& replies);
    // Presets, names, links, lock and unit data; false for a method it does not hold.
    bool bHandleUnitFrame(CEmulatedDevice& d, CRZ7DeviceState& s, const CEmulatorFrame& f,
                          std::vector<CEmulatorFrame>& replies);

    int32_t m_lRefuseFirmwareBlock = -1;
};
