#pragma once
// The emulated J9 unit: device information with the unit's active preset and sample rate, the
// memory records and the two settings sections of the current settings and twenty-five presets in
// both directions, preset store, recall, rename and delete, sample rate, names and link bytes,
// channel read-backs (method 104 on a channel), parameter frames applied to its settings image and
// acknowledged, and meters (method 111). What every preset unit does is CPresetFamilyHandler's, with
// the J9's rules (SPresetRules: the active preset from 0 with 0xFF for none, eight channel names and
// link bytes whatever the model, no routing byte, sections read with 120, a recall of an unused
// preset acknowledged, no lock word, restriction flags or recall options). Keep-alive, identify,
// global mute, address reset and the firmware transfer (with a refused block on request) are the
// generic device's.
//
// A frame the unit cannot take (a wrong length, a channel, band, section or slot it does not have)
// changes nothing and is not answered; the refusal is logged and counted (CJ9DeviceState::m_ulRefused).

#include "PresetFamilyHandler.h"
#include "families/j9/J9DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CJ9FamilyHandler : public CPresetFamilyHandler<CJ9DeviceState, CJ9EmulatedImage>
{
public:
    // Fields of the 84-byte information block.
    static constexpr size_t INFO_FIRMWARE = 60;
    static constexpr size_t INFO_SAMPLE_RATE = 64;
    static constexpr size_t INFO_ACTIVE_PRESET = 81; // 0-based, bit 7 changed since, 0xFF none

    // Inputs and outputs of a model (0 for a model of another family).
    static int32_t lGetInputs(int32_t lModel);
    static int32_t lGetOutputs(int32_t lModel);

    CJ9FamilyHandler();

    // The memory record's fields and the unit's own preset rules.
    static SPresetRules cRules();

protected:
    int32_t lGetChannelCount(const CEmulatedDevice& d) const override;
    CJ9DeviceState cMakeState(const CEmulatedDevice& d) const override;
    std::vector<uint8_t> vecBuildChannelReport(const CJ9DeviceState& s, int32_t lChannel) const override;
    // Reboot, sections (120), sample rate and calibration.
    bool bAnswerOwnFrame(CEmulatedDevice& d, CJ9DeviceState& s, const CEmulatorFrame& f,
                         std::vector<CEmulatorFrame>& replies) override;
    // A mute leaves the active preset as it is.
    bool bMarksPresetModified(const CEmulatorFrame& f) const override;
    // Gain level, delay, filters, limiter, compressor and dynamic EQ follow the current record's link
    // bytes to the linked channels of the same side; the matrix does not.
    void vApplyToLinked(CJ9DeviceState& s, const CEmulatorFrame& f) override;
    bool bTakeBlock(CJ9DeviceState& s, CJ9EmulatedImage& img, int32_t lSettings, int32_t lSection,
                    const uint8_t* p, size_t ulSize) override;
    // The unit's replies know no spoiled layout.
    CReplyFaults::ELayoutSpoil eSpoilReplyLayout(CReplyFaults::EKind eKind, CEmulatorFrame& f) const override;
};
