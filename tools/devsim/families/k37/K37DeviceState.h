#pragma once
// Everything an emulated K37 unit holds beyond the generic device: the current settings and thirty
// presets with their memory records, which preset slots are used, the calibration record, the levels
// its meters report and a few counters (the reply faults it injects are the device's own,
// CEmulatedDevice::m_cReplyFaults). Kept per device in
// CEmulatedDevice::m_aFamilyState; the lock word, lock options, AES setup, sample rate and preset flags
// live in the device-information block itself (CEmulatedDevice::m_vecInfo), as the unit reports them.

#include "PresetStore.h"
#include "families/k37/K37EmulatedImage.h"
#include "families/k37/K37FirmwareReceiver.h"
#include "families/k37/K37MemoryRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CK37DeviceState
{
public:
    static constexpr int32_t PRESETS = 30;
    static constexpr size_t CALIBRATION_SIZE = 60;
    static constexpr uint32_t FULL_SCALE_LEVEL = 0x00800000;  // 2^23: 0 dB on a level meter
    static constexpr uint32_t NO_REDUCTION = 0x00800000;      // compressor gain reduction, 2^23 scale
    static constexpr uint32_t NO_REDUCTION_FINE = 0x01000000; // limiter and dynamic EQ, 2^24 scale

    // A reset unit of this model: default current settings ("Current Settings"), thirty unused presets
    // at their defaults ("Preset 1" ...), the serial number in the calibration record, meters at the level.
    void vInit(int32_t lModel, uint32_t ulSerial, uint32_t ulMeterLevel);

    // Settings index 0 is the current settings, 1-30 preset 1-30; null for any other index.
    CK37EmulatedImage* pcImage(int32_t lSettingsIndex);
    const CK37EmulatedImage* pcImage(int32_t lSettingsIndex) const;
    CK37MemoryRecord* pcRecord(int32_t lSettingsIndex);
    const CK37MemoryRecord* pcRecord(int32_t lSettingsIndex) const;
    // The same by the names the preset base asks (CPresetFamilyHandler): the records stand beside
    // the images.
    CK37EmulatedImage* pcGetImage(int32_t lSettingsIndex) { return pcImage(lSettingsIndex); }
    uint8_t* pucGetRecord(int32_t lSettingsIndex)
    {
        CK37MemoryRecord* r = pcRecord(lSettingsIndex);
        return r ? r->m_aucBytes.data() : nullptr;
    }
    bool bIsPresetUsed(int32_t lPresetIndex) const; // 0-based

    // Recall of preset n (0-based) into the current settings, as the unit does it: inputs, matrix and
    // outputs by the preset's recall options, the memory record, and the outputs muted when option 0
    // is on. False (nothing changed) for an unused or impossible slot.
    bool bRecallPreset(int32_t lPresetIndex);
    // Stores the current settings as preset n, as a store from the program does: the image, the
    // current record with the name, channel names, links and routing mode of cFromProgram, and the
    // preset's own recall flags kept.
    bool bStorePreset(int32_t lPresetIndex, const CK37MemoryRecord& cFromProgram);

    // The status report (method 111): 57 words, 228 bytes.
    std::vector<uint8_t> vecBuildStatus() const;

    int32_t m_lModel = 201;
    CK37EmulatedImage m_cCurrent;
    CK37MemoryRecord m_cCurrentRecord;
    std::array<CK37EmulatedImage, PRESETS> m_acPresets{};
    std::array<CK37MemoryRecord, PRESETS> m_acPresetRecords{};
    CPresetStore m_cPresets{PRESETS}; // which slots hold a preset
    std::array<uint8_t, CALIBRATION_SIZE> m_aucCalibration{};

    // Meter words as the status report carries them. A muted channel reports no signal (0xFFFFFFFF).
    std::array<uint32_t, 12> m_aulLevel{};
    std::array<uint32_t, 4> m_aulCompressorReduction{};
    std::array<uint32_t, 8> m_aulLimiterReduction{};
    std::array<std::array<uint32_t, 2>, 12> m_aulDynEQReduction{};
    uint32_t m_ulStatusWord = 0;

    CK37FirmwareState m_cFirmware; // the firmware transfer (K37FirmwareReceiver)

    uint32_t m_ulParameterFrames = 0; // parameter frames applied
    uint32_t m_ulSectionsReceived = 0;
    uint32_t m_ulSectionsSent = 0;
    uint32_t m_ulReadBacksSent = 0;
    uint32_t m_ulRecalls = 0;
    uint32_t m_ulReboots = 0;
    uint32_t m_ulRefused = 0; // frames not taken (and not answered)
    std::string m_strLastRefusal;
};
