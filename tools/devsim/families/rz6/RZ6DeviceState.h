#pragma once
// What an emulated RZ6 unit holds beside its information block: the current settings and its 100
// presets (each a CRZ6EmulatedImage), which presets are in use, its network settings (241, 188), its
// calibration record (128), the words of its status report (111), the FIR coefficient blocks and names
// a settings send delivers before the FIR configuration that places them (147, 150, then 146), and the
// frames it refused.

#include "PresetStore.h"
#include "families/rz6/RZ6EmulatedImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CRZ6DeviceState
{
public:
    static constexpr int32_t PRESETS = 100;
    // Status report: per input its level, compressor gain reduction and 3 dynamic-EQ band meters
    // (words 5i to 5i + 4), the limiter gain reductions and levels of outputs 1-4 (20-27) and 5-8
    // (28-35), then the status word (36, the message error count).
    static constexpr size_t STATUS_WORDS = 37;
    static constexpr uint32_t NOT_REDUCING = 0x01000000; // 2^24: a gain reduction of 0 dB
    static constexpr size_t CAL_SIZE = 60;               // serial number in the last word

    void vInit(uint32_t ulMeterLevel, uint32_t ulSerial);

    // Settings i: 0 the current settings, 1-100 preset i - 1; null outside.
    CRZ6EmulatedImage* pcGetImage(int32_t lIndex);
    const CRZ6EmulatedImage* pcGetImage(int32_t lIndex) const;

    // A preset recall as the unit makes it (115, and its front panel): the preset's settings by its
    // recall flags, outputs muted unless flag bit 0 is set; false, with nothing changed, for a preset
    // (0-99) not in use.
    bool bRecallPreset(int32_t lPreset);

    std::vector<uint8_t> vecBuildStatus() const;

    CRZ6EmulatedImage m_cCurrent;
    std::array<CRZ6EmulatedImage, PRESETS> m_acPresets;
    CPresetStore m_cPresets{PRESETS};
    std::array<uint8_t, 6> m_aucNetwork{}; // static flag, IPv4 address, prefix length
    bool m_bNetworkSet = false;            // false: reported from the unit's own address (DHCP)
    std::array<uint8_t, CAL_SIZE> m_aucCal{};
    std::array<uint32_t, STATUS_WORDS> m_aulStatus{};
    // Firmware images held: factory, upgrade 1, upgrade 2 (237), packed as the firmware version.
    std::array<uint32_t, 3> m_aulFirmwareImages{};

    // Coefficient blocks (147) and names (150) of settings i, kept until its FIR configuration (146)
    // says where they go.
    struct SPendingFIR
    {
        std::map<uint32_t, std::vector<int32_t>> mapBlocks;
        std::vector<uint8_t> vecNames;
    };
    std::map<int32_t, SPendingFIR> m_mapPendingFIR;

    uint32_t m_ulParameterFrames = 0; // parameter frames written into the current settings
    uint32_t m_ulRefused = 0;         // frames not taken (and not answered)
    std::string m_strLastRefusal;
};
