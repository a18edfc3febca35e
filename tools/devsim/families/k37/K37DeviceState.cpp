/*
 * Keeps the settings of one emulated K37 unit: it resets them, finds images and records by
 * settings index, recalls and stores presets, and packs the meter report. Images and records stand
 * in parallel arrays, so each recall or store has to treat both. Settings indexes count the
 * current settings as 0, while recall and store take a 0-based preset, so preset 0 is settings
 * index 1.
 */
#include "families/k37/K37DeviceState.h"

#include "EmulatorFrame.h"
#include "families/k37/K37FamilyHandler.h"
#include "families/k37/K37ModelInfo.h"

void CK37DeviceState::vInit(int32_t lModel, uint32_t ulSerial, uint32_t ulMeterLevel)
{
    m_lModel = lModel;
    m_cCurrent.vSetDefaults(lModel);
    m_cCurrentRecord.vSetDefaults("Current Settings", lModel);
    for (int32_t p = 0; p < PRESETS; ++p)
    {
        m_acPresets[p].vSetDefaults(lModel);
        m_acPresetRecords[p].vSetDefaults("Preset " + std::to_string(p + 1), lModel);
    }
    m_cPresets.vClear();
    m_aucCalibration.fill(0);
    // The serial number fills the last four of the 60 bytes, lowest byte first: 0x01020304 is
    // stored as 04 03 02 01.
    for (size_t i = 0; i < 4; ++i)
        m_aucCalibration[56 + i] = static_cast<uint8_t>((ulSerial >> (8 * i)) & 0xFF);
    m_aulLevel.fill(ulMeterLevel);
    m_aulCompressorReduction.fill(NO_REDUCTION);
    m_aulLimiterReduction.fill(NO_REDUCTION_FINE);
    for (auto& a : m_aulDynEQReduction)
        a.fill(NO_REDUCTION_FINE);
}

CK37EmulatedImage* CK37DeviceState::pcImage(int32_t lSettingsIndex)
{
    if (lSettingsIndex == 0)
        return &m_cCurrent;
    if (lSettingsIndex >= 1 && lSettingsIndex <= PRESETS)
        return &m_acPresets[lSettingsIndex - 1];
    return nullptr;
}

const CK37EmulatedImage* CK37DeviceState::pcImage(int32_t lSettingsIndex) const
{
    // The cast is only there to share the index check; the other overload picks an address and
    // writes nothing.
    return const_cast<CK37DeviceState*>(this)->pcImage(lSettingsIndex);
}

CK37MemoryRecord* CK37DeviceState::pcRecord(int32_t lSettingsIndex)
{
    if (lSettingsIndex == 0)
        return &m_cCurrentRecord;
    if (lSettingsIndex >= 1 && lSettingsIndex <= PRESETS)
        return &m_acPresetRecords[lSettingsIndex - 1];
    return nullptr;
}

const CK37MemoryRecord* CK37DeviceState::pcRecord(int32_t lSettingsIndex) const
{
    return const_cast<CK37DeviceState*>(this)->pcRecord(lSettingsIndex);
}

bool CK37DeviceState::bIsPresetUsed(int32_t lPresetIndex) const
{
    return m_cPresets.bIsUsed(lPresetIndex);
}

bool CK37DeviceState::bRecallPreset(int32_t lPresetIndex)
{
    // This is the only check before the preset arrays are indexed.
    if (!bIsPresetUsed(lPresetIndex))
        return false;
    const CK37EmulatedImage& src = m_acPresets[lPresetIndex];
    const CK37MemoryRecord& rec = m_acPresetRecords[lPresetIndex];
    const uint32_t flags = rec.ulGetRecallFlags();
    if (rec.bIsRecallOptionOn(1))
        m_cCurrent.vCopyInputsFrom(src);
    if (rec.bIsRecallOptionOn(2))
        m_cCurrent.vCopyMatrixFrom(src);
    if (rec.bIsRecallOptionOn(3))
        m_cCurrent.vCopyOutputsFrom(src);
    m_cCurrentRecord.vCopyForRecall(rec, flags);
    // Muting follows the output copy, which could otherwise bring back the preset's own mute
    // flags.
    if (rec.bIsRecallOptionOn(0))
        m_cCurrent.vMuteOutputs();
    ++m_ulRecalls;
    return true;
}

bool CK37DeviceState::bStorePreset(int32_t lPresetIndex, const CK37MemoryRecord& cFromProgram)
{
    // What a store (114) carries after its preset and length words, as the record lays it out.
    using R = CK37MemoryRecord;
    const auto& b = cFromProgram.m_aucBytes;
    std::vector<uint8_t> v(b.begin() + R::NAME_OFFSET, b.begin() + R::NAME_OFFSET + R::NAME_SIZE);
    v.insert(v.end(), b.begin() + R::CHANNEL_NAMES_OFFSET,
             b.begin() + R::CHANNEL_NAMES_OFFSET + R::CHANNEL_NAME_SIZE * CK37ModelInfo::CHANNELS);
    v.insert(v.end(), b.begin() + R::LINKS_OFFSET, b.begin() + R::LINKS_OFFSET + CK37ModelInfo::CHANNELS);
    v.push_back(cFromProgram.ucGetRoutingMode());
    // Only a pointer is passed, without a length, so the block built above must be complete and in
    // this order: name, channel names, links, routing byte.
    return CK37FamilyHandler::bStoreCurrent(*this, CK37FamilyHandler::cRules(), lPresetIndex, v.data());
}

std::vector<uint8_t> CK37DeviceState::vecBuildStatus() const
{
    constexpr uint32_t NO_SIGNAL = 0xFFFFFFFFu;
    // Words 0-15 hold four per input, 24-31 the limiters, 32-39 the output levels, 40-55 the
    // output dynamic EQ pairs and 56 the status word; 16-23 stay zero.
    std::array<uint32_t, 57> w{};
    for (int32_t i = 0; i < CK37EmulatedImage::INPUTS; ++i)
    {
        // A mute replaces only the level; the reductions are still reported.
        w[4 * i] = m_cCurrent.bIsMuted(i) ? NO_SIGNAL : m_aulLevel[i];
        w[4 * i + 1] = m_aulCompressorReduction[i];
        w[4 * i + 2] = m_aulDynEQReduction[i][0];
        w[4 * i + 3] = m_aulDynEQReduction[i][1];
    }
    for (int32_t k = 0; k < CK37EmulatedImage::OUTPUTS; ++k)
    {
        const int32_t ch = CK37EmulatedImage::INPUTS + k;
        w[24 + k] = m_aulLimiterReduction[k];
        w[32 + k] = m_cCurrent.bIsMuted(ch) ? NO_SIGNAL : m_aulLevel[ch];
        // Dynamic EQ is indexed by channel but limiters by output: output 7 is channel 11 and
        // fills words 54 and 55.
        w[40 + 2 * k] = m_aulDynEQReduction[ch][0];
        w[41 + 2 * k] = m_aulDynEQReduction[ch][1];
    }
    w[56] = m_ulStatusWord;
    std::vector<uint8_t> v;
    v.reserve(4 * w.size());
    for (uint32_t x : w)
        vAppendUInt32(v, x);
    return v;
}
