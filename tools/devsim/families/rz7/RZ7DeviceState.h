#pragma once
// What an emulated RZ7 unit holds beside its information block: the current settings and its 100
// presets (each a CRZ7EmulatedImage with its memory record), which presets are in use, the names of its
// sixteen network inputs and outputs (153, 154), the words of its status report (111) and the frames
// it refused. Name, lock word, restriction flags, active preset and GPIO configuration live in the
// information block itself, as the unit reports them (CRZ7FamilyHandler::INFO_...).

#include "EmulatedRemoteFile.h"
#include "PresetStore.h"
#include "families/rz7/RZ7EmulatedImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CRZ7DeviceState
{
public:
    static constexpr int32_t PRESETS = 100;
    static constexpr size_t NETWORK_NAME = 64; // bytes of one network channel's name
    static constexpr size_t NETWORK_CHANNELS = 16;
    // Status report: per input c its level, compressor and two dynamic-EQ meters (words 4c to 4c + 3),
    // outputs 1-4 limiter (32-35) and level (36-39), outputs 5-8 the same (40-47), the message error
    // count (48) and the fire-alarm mute (49).
    static constexpr size_t STATUS_WORDS = 50;
    static constexpr size_t STATUS_ERRORS = 48;
    static constexpr size_t STATUS_FIRE_ALARM = 49;

    // A reset unit: every settings set at its defaults ("Current Settings", "Preset 1" ...), no preset
    // in use, meters at the given level.
    void vInit(bool bLettered, uint32_t ulMeterLevel);

    // Settings i: 0 the current settings, 1-100 preset i - 1; null outside.
    CRZ7EmulatedImage* pcGetImage(int32_t lIndex);
    const CRZ7EmulatedImage* pcGetImage(int32_t lIndex) const;

    // The preset (0-99) recalled by its recall flags (bit clear: inputs 1, matrices 2, outputs 3 are
    // taken; bit 0 clear mutes the outputs), the record's name always and channel names and links by
    // side; false, nothing changed, for a preset not in use.
    bool bRecallPreset(int32_t lPreset);

    // A 153 or 154 reply of page 0 or 1: {0, page, 8 names of 64 bytes}.
    std::vector<uint8_t> vecBuildNetworkNames(bool bOutputs, int32_t lPage) const;

    std::vector<uint8_t> vecBuildStatus() const;

    CRZ7EmulatedImage m_cCurrent;
    std::array<CRZ7EmulatedImage, PRESETS> m_acPresets;
    CPresetStore m_cPresets{PRESETS};
    std::array<std::string, NETWORK_CHANNELS> m_astrNetworkIn;
    std::array<std::string, NETWORK_CHANNELS> m_astrNetworkOut;
    std::array<uint32_t, STATUS_WORDS> m_aulStatus{};

    uint32_t m_ulParameterFrames = 0; // parameter frames written into the current settings
    uint32_t m_ulBlocksReceived = 0;  // settings blocks (126) taken
    uint32_t m_ulRefused = 0;         // frames not taken (and not answered)
    // The wall-remote file stored into the unit (158-162, 176).
    CEmulatedRemoteFile m_cRemoteFile;
    std::string m_strLastRefusal;
};
