#pragma once
// The emulated K37 unit: device information with the unit's own fields (lock word and options, AES
// setup, preset flags), the memory records and the four settings sections of the current settings
// and thirty presets in both directions, preset store, recall, rename and delete, sample rate, names
// and links, lock word and options, calibration record, gain and mute tables, channel read-backs,
// parameter frames applied to its settings image and acknowledged, meters (method 111) and replies
// spoiled on request (CReplyFaults, with the family's layouts in CK37ReplyLayouts), and the firmware transfer
// checked as the unit checks it (CK37FirmwareReceiver). What every preset unit does is
// CPresetFamilyHandler's, with the K37's rules (SPresetRules: sections read with 120, a recall of an
// unused preset acknowledged, names kept as text, the lock word answered with the word); keep-alive,
// identify, global mute and address reset are the generic device's.
//
// A frame the unit cannot take (a wrong length, a channel, band or slot it does not have) changes
// nothing and is not answered; the refusal is logged and counted (CK37DeviceState::m_ulRefused).
// Methods it does not know are left to the generic device, which keeps and acknowledges them.

#include "PresetFamilyHandler.h"
#include "families/k37/K37DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CK37FamilyHandler : public CPresetFamilyHandler<CK37DeviceState, CK37EmulatedImage>
{
public:
    // Fields of the 84-byte information block (after the model word and the spare word of the reply).
    static constexpr size_t INFO_FIRMWARE = 60;
    static constexpr size_t INFO_SAMPLE_RATE = 64;
    static constexpr size_t INFO_GLOBAL_MUTE = 68;
    static constexpr size_t INFO_LOCK_CODE = 72;
    static constexpr size_t INFO_LOCK_OPTIONS = 76;
    static constexpr size_t INFO_AES_SETUP = 81;
    static constexpr size_t INFO_PRESET_FLAGS = 83; // bits 0-6 active preset (1-30), bit 7 changed since

    CK37FamilyHandler();
    // Every device starts with these reply faults (the command line's --reply-fault).
    explicit CK37FamilyHandler(const CReplyFaults& cFaults);

    // The memory record's fields and the unit's own preset rules.
    static SPresetRules cRules();

    void vInitDevice(CEmulatedDevice& d) override;

    static uint32_t ulGetInfoWord(const CEmulatedDevice& d, size_t ulOffset); // 0 past the block
    static uint8_t ucGetInfoByte(const CEmulatedDevice& d, size_t ulOffset);
    static void vSetInfoByte(CEmulatedDevice& d, size_t ulOffset, uint8_t ucValue);

    // What the unit does by itself, for a test or the command line to send with
    // CDeviceEmulator::bSendFrames. Empty (with the reason) when the unit refuses.
    // A recall on the front panel: refused while locked unless the lock word allows recalls (bit 16).
    static std::vector<CEmulatorFrame> vecFrontPanelRecall(CEmulatedDevice& d, int32_t lPresetIndex,
                                                           std::string& strWhy);
    // A lock word set on the unit itself, reported with method 131.
    static std::vector<CEmulatorFrame> vecFrontPanelLock(CEmulatedDevice& d, uint32_t ulLockWord);
    // The unit changed its crossovers itself (method 132): the program reads them back.
    static std::vector<CEmulatorFrame> vecNewCrossover(CEmulatedDevice& d);
    // A single-object report of the current settings (object 0 gain, 2 delay, 3 filter band, 4 limiter).
    static std::vector<CEmulatorFrame> vecObjectReport(CEmulatedDevice& d, int32_t lChannel, int32_t lObject,
                                                       int32_t lBand, std::string& strWhy);

protected:
    CK37DeviceState cMakeState(const CEmulatedDevice& d) const override;
    std::vector<uint8_t> vecBuildChannelReport(const CK37DeviceState& s, int32_t lChannel) const override;
    // Firmware, reboot, sections (120), sample rate, calibration, AES setup, gain and mute tables.
    bool bAnswerOwnFrame(CEmulatedDevice& d, CK37DeviceState& s, const CEmulatorFrame& f,
                         std::vector<CEmulatorFrame>& replies) override;
    // The request of all values of one object (method -1), answered with that object's report.
    bool bAnswerOwnChannelFrame(CEmulatedDevice& d, CK37DeviceState& s, const CEmulatorFrame& f,
                                std::vector<CEmulatorFrame>& replies) override;
    // A mute leaves the active preset as it is.
    bool bMarksPresetModified(const CEmulatorFrame& f) const override;
    // Gain (every method: level, mute, polarity ...), delay, filter bands, limiter, compressor and
    // dynamic EQ follow the current record's link bytes on the channel's side; the matrix does not.
    void vApplyToLinked(CK37DeviceState& s, const CEmulatorFrame& f) override;
    bool bTakeBlock(CK37DeviceState& s, CK37EmulatedImage& img, int32_t lSettings, int32_t lSection,
                    const uint8_t* p, size_t ulSize) override;
    // The family's own layouts throughout (CK37ReplyLayouts).
    CReplyFaults::ELayoutSpoil eSpoilReplyLayout(CReplyFaults::EKind eKind, CEmulatorFrame& f) const override;
};
