#pragma once
// The emulated TQN29 unit (models 502, 505, 507): sixteen outputs, sixteen network inputs, the 16 x 16
// network matrix, the current settings and 30 presets (CTQN29DeviceState), on the emulator's base for
// units with presets and memory records (CPresetFamilyHandler: name, presets, records, sections
// written, output names, lock and restriction words, parameter frames, the output reports). Its own
// frames: the current settings by section (140), a preset's sections (120), the output link masks
// (127, a word per output), switch bits (130), contact inputs (141 read, 142 written), network
// settings (188) and the network input names (153); its status report (111) carries the meters, the
// status word and the fire-alarm mute. Parameter frames reach the outputs' gain, delay, filters,
// limiter and offset gain, the network matrix and the network input gains.
//
// A frame the unit cannot take (a payload of the wrong length, a size word that does not match, a
// preset, section, output, band or input it does not have) changes nothing and is not answered; the
// refusal is logged and counted (CTQN29DeviceState::m_ulRefused).

#include "PresetFamilyHandler.h"
#include "families/tqn29/TQN29DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CTQN29FamilyHandler : public CPresetFamilyHandler<CTQN29DeviceState, CTQN29EmulatedImage>
{
public:
    // Fields of the 132-byte information block (after the model word and the spare word of the reply).
    static constexpr size_t INFO_FIRMWARE = 60;
    static constexpr size_t INFO_LOCK_WORD = 76;
    static constexpr size_t INFO_RESTRICTIONS = 80;
    static constexpr size_t INFO_SWITCH_BITS = 85;
    static constexpr size_t INFO_ACTIVE_PRESET = 87; // bits 0-6 preset 1-30 (0 none), bit 7 modified
    static constexpr size_t INFO_GPIO = 88;          // 4 bytes
    static constexpr size_t INFO_NETWORK = 92;       // static flag, address (4 bytes), prefix length

    // The family's own device methods; the shared ones are CPresetFamilyHandler's.
    static constexpr int32_t METHOD_PRESET_SECTION = 120;
    static constexpr int32_t METHOD_SWITCH_BITS = 130;
    static constexpr int32_t METHOD_CURRENT_SECTION = 140;
    static constexpr int32_t METHOD_GET_GPIO = 141;
    static constexpr int32_t METHOD_SET_GPIO = 142;
    static constexpr int32_t METHOD_NETWORK_NAMES = 153;
    static constexpr int32_t METHOD_NETWORK_SETTINGS = 188;
    // The model whose sixteen outputs take one volume (the first output's gain frame sets them all).
    static constexpr int32_t MODEL_ONE_VOLUME = 507;

    // lRefuseFirmwareBlock: every unit refuses that block of its first firmware transfer (-1 none).
    explicit CTQN29FamilyHandler(int32_t lRefuseFirmwareBlock = -1)
        : CPresetFamilyHandler({INFO_FIRMWARE, INFO_LOCK_WORD, INFO_RESTRICTIONS, INFO_ACTIVE_PRESET},
                               lRefuseFirmwareBlock)
    {
    }

protected:
    CTQN29DeviceState cMakeState(const CEmulatedDevice& d) const override;
    std::vector<uint8_t> vecBuildChannelReport(const CTQN29DeviceState& s, int32_t lChannel) const override;
    bool bAnswerOwnFrame(CEmulatedDevice& d, CTQN29DeviceState& s, const CEmulatorFrame& f,
                         std::vector<CEmulatorFrame>& replies) override;
    // An output's mute leaves the active preset as it is.
    bool bMarksPresetModified(const CEmulatorFrame& f) const override;
    // Output gain level, delay, offset gain, filters and limiter follow the current record's output
    // link masks; the network matrix and the network input gains do not. On a 507 an output gain
    // level is every output's.
    void vApplyToLinked(CTQN29DeviceState& s, const CEmulatorFrame& f) override;
    // A section written into a preset puts it in use; every section taken is counted.
    bool bTakeBlock(CTQN29DeviceState& s, CTQN29EmulatedImage& img, int32_t lSettings, int32_t lBlock,
                    const uint8_t* p, size_t ulSize) override;
};
