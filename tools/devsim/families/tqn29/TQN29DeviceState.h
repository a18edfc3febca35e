#pragma once
// What an emulated TQN29 unit holds beside its information block: the current settings and its
// thirty presets (each a CTQN29EmulatedImage with its memory record), which presets are in use, the
// names of its sixteen network inputs (153), the words of its status report (111) and the frames it
// refused. Name, lock word, restriction word, switch bits, active preset, contact inputs and network
// settings live in the information block itself, as the unit reports them (CTQN29FamilyHandler::INFO_...).

#include "EmulatedRemoteFile.h"
#include "PresetStore.h"
#include "families/tqn29/TQN29EmulatedImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTQN29DeviceState
{
public:
    static constexpr int32_t PRESETS = 30;
    static constexpr size_t NETWORK_NAME = 64;
    static constexpr size_t NETWORK_INPUTS = 16;
    // Status report: outputs 4g+1 .. 4g+4 their limiter (words 8g .. 8g + 3) and level (8g + 4 ..
    // 8g + 7), g = 0-3; then the status word (32: the message error count, which the frames not
    // taken add to) and the fire-alarm mute (33).
    static constexpr size_t STATUS_WORDS = 34;
    // A limiter reading of 1.0 (2^24): no gain reduction, the limiter idle.
    static constexpr uint32_t NO_GAIN_REDUCTION = 1u << 24;
    static constexpr size_t STATUS_ERRORS = 32;
    static constexpr size_t STATUS_FIRE_ALARM = 33;

    // A reset unit: every set at its defaults ("Current Settings", "Preset 1" ...), no preset in use,
    // meters at the given level.
    void vInit(uint32_t ulMeterLevel);

    // Settings i: 0 the current settings, 1-30 preset i - 1; null outside.
    CTQN29EmulatedImage* pcGetImage(int32_t lIndex);
    const CTQN29EmulatedImage* pcGetImage(int32_t lIndex) const;

    // The preset (0-29) recalled into the current settings by its recall flags (bit 2 set keeps the
    // matrix and input gains, bit 3 the outputs; bit 0 clear mutes the outputs); false, nothing
    // changed, for a preset not in use.
    bool bRecallPreset(int32_t lPreset);

    // A 153 reply of page 0 or 1: {0, page, 8 names of 64 bytes}.
    std::vector<uint8_t> vecBuildNetworkNames(int32_t lPage) const;
    std::vector<uint8_t> vecBuildStatus() const;

    int32_t m_lModel = 502; // 502, 505 or 507: a 507's outputs share one volume
    CTQN29EmulatedImage m_cCurrent;
    std::array<CTQN29EmulatedImage, PRESETS> m_acPresets;
    CPresetStore m_cPresets{PRESETS};
    std::array<std::string, NETWORK_INPUTS> m_astrNetworkIn;
    std::array<uint32_t, STATUS_WORDS> m_aulStatus{};

    uint32_t m_ulParameterFrames = 0;  // parameter frames written into the current settings
    uint32_t m_ulSectionsReceived = 0; // settings sections (126) taken
    uint32_t m_ulRefused = 0;          // frames not taken (and not answered)
    // The wall-remote file stored into the unit (158-162, 176).
    CEmulatedRemoteFile m_cRemoteFile;
    std::string m_strLastRefusal;
};
