#pragma once
// What an emulated RZ8 unit holds beside its information block: the words of its status report
// (method 111) and the diagnostic values it reports when asked (temperatures 213, failover input
// status 215, extended status 236 of the partner variants), and the frames it refused.

#include "PresetStore.h"
#include "families/rz8/RZ8EmulatedImage.h"
#include "families/rz8/RZ8UnitData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRZ8DeviceState
{
public:
    // Words of the status report: 0-111 meters, 112 message error count, 113 fire-alarm mute (1 on),
    // 114-126 meters. A meter word is a level with full scale at 2^24; 0xFFFFFFFF is no signal.
    static constexpr uint32_t STATUS_WORDS = 127;
    static constexpr uint32_t STATUS_ERROR_COUNT = 112;
    static constexpr uint32_t STATUS_FIRE_ALARM_MUTE = 113;
    static constexpr uint32_t LIMITER_NOT_LIMITING = 0x01000000; // 2^24 reads 0 dB of gain reduction
    // Settings images: 0 the current settings, 1-64 the presets.
    static constexpr int32_t PRESETS = 64;
    static constexpr size_t NAME_RECORD_SIZE = 420;
    static constexpr size_t NAME_RECORD_STORE_FLAGS = 416;
    // Output routing: 8 analogue, 8 AES, 16 network outputs, each {int32 source, uint8 type, 3 unused}.
    static constexpr size_t ROUTING_SIZE = 256;

    void vInit(int32_t lModel, uint32_t ulMeterLevel);
    // Name record of a new unit: "Current Settings" or "Preset n", memory version 1, module slot map
    // i = i below the model's module channel count; everything else 0.
    static std::vector<uint8_t> vecDefaultNameRecord(int32_t lModel, int32_t lImage);
    // Routing of a reset unit's current settings: analogue and AES outputs n and network outputs 1-8
    // carry output channel n (type 6), network outputs 9-16 nothing. A preset's starts all zero.
    static std::vector<uint8_t> vecDefaultRouting();
    std::vector<uint8_t> vecBuildStatus() const;
    std::vector<uint8_t> vecBuildTemperatures() const;   // 213: n, n temperatures
    std::vector<uint8_t> vecBuildFailoverStatus() const; // 215: 8 + 4 + 16 bytes
    std::vector<uint8_t> vecBuildExtendedStatus() const; // 236: three counted lists

    // Settings image n (0 current, 1-64 presets); a preset never written reads as a reset unit's image.
    const CRZ8EmulatedImage& cGetImage(int32_t lImage) const;
    CRZ8EmulatedImage& cEditImage(int32_t lImage);
    // Counts of the model: input processing channels, outputs, module slots, failover records and
    // network inputs.
    uint32_t ulGetInputs() const;
    uint32_t ulGetOutputs() const;
    uint32_t ulGetModuleSlots() const;
    uint32_t ulGetFailovers() const;
    uint32_t ulGetNetworkInputs() const;
    uint32_t ulGetNetworkOutputs() const { return ulGetNetworkInputs(); } // the same on every model

    int32_t m_lModel = 0;
    // Each image's name record (420 bytes, as it travels with methods 119 and 125) and whether each
    // preset holds settings (1 in use).
    std::array<std::vector<uint8_t>, PRESETS + 1> m_avecNameRecords;
    CPresetStore m_cPresets{PRESETS};
    std::array<std::vector<uint8_t>, PRESETS + 1> m_avecRouting; // 256 bytes each, as methods 185, 186
    // Channel settings of each image, built when first written (null: the reset image).
    std::array<std::shared_ptr<CRZ8EmulatedImage>, PRESETS + 1> m_apcImages;
    std::shared_ptr<const CRZ8EmulatedImage> m_pcResetImage;
    std::vector<uint8_t> m_vecIONames;  // 32 names of 16 bytes (216, 122)
    std::vector<uint8_t> m_vecSecurity; // six user profiles of 36 bytes (217, 218)
    uint32_t m_ulSerialNumber = 0;      // 214
    std::array<uint32_t, STATUS_WORDS> m_aulStatus{};
    std::vector<int32_t> m_vecTemperatures;       // 1/100 degree Celsius
    std::array<uint8_t, 8> m_aucFailoverSource{}; // active failover source per input
    std::array<uint8_t, 4> m_aucAesStatus{};      // one per AES channel pair
    std::array<uint8_t, 16> m_aucNetworkStatus{}; // one per network input
    std::vector<int32_t> m_vecFanValues;
    std::vector<int32_t> m_vecSupplyValues;

    // The parameter frames applied, in arrival order (resends too), with the first payload word: the
    // value of a gain or delay. The oldest are dropped past PARAMETER_LOG_SIZE.
    struct ParameterFrame
    {
        int32_t lChannel = 0;
        int32_t lObject = 0;
        int32_t lMethod = 0;
        int32_t lFirstWord = 0;
    };
    static constexpr size_t PARAMETER_LOG_SIZE = 8192;
    std::vector<ParameterFrame> m_vecParameterLog;
    void vLogParameterFrame(const ParameterFrame& cFrame);

    CRZ8UnitData m_cUnitData; // event log, wall-remote file, display flash

    uint32_t m_ulRefused = 0; // frames not taken (and not answered)
    std::string m_strLastRefusal;
};
