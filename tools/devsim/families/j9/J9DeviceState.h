#pragma once
// Everything an emulated J9 unit holds beyond the generic device: the current settings and
// twenty-five presets, each with its 168-byte memory record (name, eight channel names, sample rate,
// link bytes, recall flags, memory version), which preset slots are used, the levels its meters report
// and a few counters. Kept per device in CEmulatedDevice::m_aFamilyState; the name, sample rate,
// global mute and active preset live in the device-information block itself, as the unit reports them.

#include "PresetStore.h"
#include "families/j9/J9EmulatedImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CJ9DeviceState
{
public:
    static constexpr int32_t PRESETS = 25;
    static constexpr size_t RECORD_SIZE = 168;
    // Fields of the memory record.
    static constexpr size_t RECORD_NAME = 0; // 44 bytes
    static constexpr size_t RECORD_NAME_SIZE = 44;
    static constexpr size_t RECORD_CHANNEL_NAMES = 44; // 8 x 12 bytes
    static constexpr size_t RECORD_CHANNEL_NAMES_SIZE = 96;
    static constexpr size_t RECORD_SAMPLE_RATE = 140;
    static constexpr size_t RECORD_LINKS = 148; // 8 bytes
    static constexpr size_t RECORD_RECALL_FLAGS = 156;
    // Recall flags: bit 0 mutes the outputs; bits 1-3 set leave the inputs, matrix or outputs alone.
    static constexpr uint32_t RECALL_MUTE = 1;
    static constexpr uint32_t RECALL_KEEP_INPUTS = 2;
    static constexpr uint32_t RECALL_KEEP_MATRIX = 4;
    static constexpr uint32_t RECALL_KEEP_OUTPUTS = 8;

    using Record = std::array<uint8_t, RECORD_SIZE>;
    static constexpr uint32_t NOT_REDUCING = 0x01000000; // 2^24: a gain reduction of 0 dB

    // A reset unit: default current settings ("Current Settings"), twenty-five unused presets at
    // their defaults ("Preset 1" ...), levels at the given level and no gain reduction.
    void vInit(int32_t lInputs, int32_t lOutputs, uint32_t ulMeterLevel);

    // Settings index 0 is the current settings, 1-25 preset 1-25; null for any other index.
    CJ9EmulatedImage* pcImage(int32_t lSettingsIndex);
    const CJ9EmulatedImage* pcImage(int32_t lSettingsIndex) const;
    Record* pcRecord(int32_t lSettingsIndex);
    const Record* pcRecord(int32_t lSettingsIndex) const;
    // The same by the names the preset base asks (CPresetFamilyHandler): the records stand beside
    // the images.
    CJ9EmulatedImage* pcGetImage(int32_t lSettingsIndex) { return pcImage(lSettingsIndex); }
    uint8_t* pucGetRecord(int32_t lSettingsIndex)
    {
        Record* r = pcRecord(lSettingsIndex);
        return r ? r->data() : nullptr;
    }

    static std::string strGetName(const Record& r);
    static void vSetName(Record& r, const std::string& strName); // 43 characters at most
    static std::string strGetChannelName(const Record& r, int32_t lSlot);
    static uint32_t ulGetWord(const Record& r, size_t ulOffset);
    static void vSetWord(Record& r, size_t ulOffset, uint32_t ulValue);

    // Recall of preset n (0-based) into the current settings by its recall flags; false (nothing
    // changed) for an unused slot.
    bool bRecallPreset(int32_t lPresetIndex);

    // The status report (method 111): per input level, compressor and two dynamic-EQ words, per
    // output index two dynamic-EQ words, four limiter words, four output levels.
    std::vector<uint8_t> vecBuildStatus() const;

    std::array<CJ9EmulatedImage, PRESETS + 1> m_acImages{};
    std::array<Record, PRESETS + 1> m_aRecords{};
    CPresetStore m_cPresets{PRESETS};

    // Meter words as the status report carries them.
    std::array<uint32_t, CJ9EmulatedImage::ENTRIES> m_aulLevel{}; // by channel
    std::array<uint32_t, CJ9EmulatedImage::ROOM> m_aulCompressorReduction{};
    std::array<uint32_t, CJ9EmulatedImage::ROOM> m_aulLimiterReduction{};
    std::array<std::array<uint32_t, 2>, CJ9EmulatedImage::ENTRIES> m_aulDynEQReduction{}; // by channel

    uint32_t m_ulParameterFrames = 0;
    uint32_t m_ulSectionsReceived = 0;
    uint32_t m_ulSectionsSent = 0;
    uint32_t m_ulReadBacksSent = 0;
    uint32_t m_ulRecalls = 0;
    uint32_t m_ulReboots = 0;
    uint32_t m_ulRefused = 0; // frames not taken (and not answered)
    std::string m_strLastRefusal;
};
