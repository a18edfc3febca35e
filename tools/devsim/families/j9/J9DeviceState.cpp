/*
 * Holds the current settings and the presets of one unit as two parallel arrays, images and memory
 * records, where index 0 is the current settings and preset slot n sits at n + 1. vInit must run
 * first, as it gives every image its channel counts and every record its texts. After that a
 * recall copies from a preset's pair into pair 0, and the status report reads pair 0 together with
 * the meter arrays.
 */
#include "families/j9/J9DeviceState.h"

#include "EmulatorFrame.h"

#include <algorithm>
#include <cstring>

namespace
{
// Clears the whole field before writing, so no tail of a longer old text survives. At most ulField
// - 1 characters are copied, which keeps a closing zero: a 12-byte channel name holds 11. ulField
// must not be 0, or the subtraction wraps.
void vJ9PutText(CJ9DeviceState::Record& r, size_t ulOffset, size_t ulField, const std::string& s)
{
    std::fill(r.begin() + ulOffset, r.begin() + ulOffset + ulField, 0);
    const size_t n = std::min(s.size(), ulField - 1);
    std::copy(s.begin(), s.begin() + n, r.begin() + ulOffset);
}

// The length is bounded by the field, so a text that fills it without a closing zero does not run
// on into the next one.
std::string strJ9Text(const CJ9DeviceState::Record& r, size_t ulOffset, size_t ulField)
{
    const char* p = reinterpret_cast<const char*>(r.data() + ulOffset);
    return std::string(p, strnlen(p, ulField));
}
} // namespace

void CJ9DeviceState::vInit(int32_t lInputs, int32_t lOutputs, uint32_t ulMeterLevel)
{
    // The bound is inclusive because the arrays have PRESETS + 1 entries.
    for (int32_t n = 0; n <= PRESETS; ++n)
    {
        m_acImages[n].vSetDefaults(lInputs, lOutputs);
        Record& r = m_aRecords[n];
        // Zeroing the record also clears its recall flags, so a preset left at its defaults
        // recalls inputs, matrix and outputs and mutes nothing.
        r.fill(0);
        vSetName(r, n == 0 ? std::string("Current Settings") : "Preset " + std::to_string(n));
        for (int32_t s = 0; s < 8; ++s)
        {
            const std::string name =
                s < lInputs ? std::string("Input ") + char('A' + s) : "Output " + std::to_string(s - 3);
            vJ9PutText(r, RECORD_CHANNEL_NAMES + 12 * static_cast<size_t>(s), 12, name);
            // Gives each slot of a group of four its own bit: slots 0 to 3 get 1, 2, 4 and 8, and
            // slots 4 to 7 the same again.
            r[RECORD_LINKS + static_cast<size_t>(s)] = static_cast<uint8_t>(1u << (s % 4));
        }
        vSetWord(r, RECORD_SAMPLE_RATE, 96000);
    }
    // Marks the slots unused although their images and records were just filled. The frame
    // counters and the last refusal are not reset here.
    m_cPresets.vClear();
    // Levels at the given level; the compressors, dynamic EQs and limiters reduce nothing (their
    // words are gains against 2^24).
    m_aulLevel.fill(ulMeterLevel);
    m_aulCompressorReduction.fill(NOT_REDUCING);
    m_aulLimiterReduction.fill(NOT_REDUCING);
    for (auto& a : m_aulDynEQReduction)
        a.fill(NOT_REDUCING);
}

CJ9EmulatedImage* CJ9DeviceState::pcImage(int32_t lSettingsIndex)
{
    return (lSettingsIndex >= 0 && lSettingsIndex <= PRESETS) ? &m_acImages[lSettingsIndex] : nullptr;
}

const CJ9EmulatedImage* CJ9DeviceState::pcImage(int32_t lSettingsIndex) const
{
    return (lSettingsIndex >= 0 && lSettingsIndex <= PRESETS) ? &m_acImages[lSettingsIndex] : nullptr;
}

CJ9DeviceState::Record* CJ9DeviceState::pcRecord(int32_t lSettingsIndex)
{
    return (lSettingsIndex >= 0 && lSettingsIndex <= PRESETS) ? &m_aRecords[lSettingsIndex] : nullptr;
}

const CJ9DeviceState::Record* CJ9DeviceState::pcRecord(int32_t lSettingsIndex) const
{
    return (lSettingsIndex >= 0 && lSettingsIndex <= PRESETS) ? &m_aRecords[lSettingsIndex] : nullptr;
}

std::string CJ9DeviceState::strGetName(const Record& r)
{
    return strJ9Text(r, RECORD_NAME, RECORD_NAME_SIZE);
}

void CJ9DeviceState::vSetName(Record& r, const std::string& strName)
{
    vJ9PutText(r, RECORD_NAME, RECORD_NAME_SIZE, strName);
}

std::string CJ9DeviceState::strGetChannelName(const Record& r, int32_t lSlot)
{
    if (lSlot < 0 || lSlot >= 8)
        return {};
    return strJ9Text(r, RECORD_CHANNEL_NAMES + 12 * static_cast<size_t>(lSlot), 12);
}

// Little-endian, without a range check: ulOffset may be at most RECORD_SIZE - 4, which is 164. The
// casts come before the shifts so that a high byte of 128 or more is not shifted into the sign bit
// of an int.
uint32_t CJ9DeviceState::ulGetWord(const Record& r, size_t ulOffset)
{
    return static_cast<uint32_t>(r[ulOffset]) | static_cast<uint32_t>(r[ulOffset + 1]) << 8 |
           static_cast<uint32_t>(r[ulOffset + 2]) << 16 | static_cast<uint32_t>(r[ulOffset + 3]) << 24;
}

// The counterpart of ulGetWord: 96000 (0x00017700) is stored as the bytes 00, 77, 01, 00.
void CJ9DeviceState::vSetWord(Record& r, size_t ulOffset, uint32_t ulValue)
{
    for (size_t i = 0; i < 4; ++i)
        r[ulOffset + i] = static_cast<uint8_t>(ulValue >> (8 * i));
}

bool CJ9DeviceState::bRecallPreset(int32_t lPresetIndex)
{
    if (!m_cPresets.bIsUsed(lPresetIndex))
        return false;
    // Preset slot 0 is settings index 1, hence the + 1 for image and record alike.
    const CJ9EmulatedImage& src = m_acImages[lPresetIndex + 1];
    const Record& rec = m_aRecords[lPresetIndex + 1];
    CJ9EmulatedImage& cur = m_acImages[0];
    const uint32_t flags = ulGetWord(rec, RECORD_RECALL_FLAGS);
    if (!(flags & RECALL_KEEP_INPUTS))
        cur.vCopyInputsFrom(src);
    if (!(flags & RECALL_KEEP_MATRIX))
        cur.vCopyMatrixFrom(src);
    if (!(flags & RECALL_KEEP_OUTPUTS))
        cur.vCopyOutputsFrom(src);
    // Channel names and link bytes follow the preset whatever the keep flags say. The current
    // record's own name and sample rate stay as they were.
    std::copy(rec.begin() + RECORD_CHANNEL_NAMES,
              rec.begin() + RECORD_CHANNEL_NAMES + RECORD_CHANNEL_NAMES_SIZE,
              m_aRecords[0].begin() + RECORD_CHANNEL_NAMES);
    std::copy(rec.begin() + RECORD_LINKS, rec.begin() + RECORD_LINKS + 8,
              m_aRecords[0].begin() + RECORD_LINKS);
    // Comes after the copies so that it acts on the outputs as recalled. Flags of 9 (mute and keep
    // outputs) leave the current output settings in place but mute them.
    if (flags & RECALL_MUTE)
        cur.vMuteOutputs();
    ++m_ulRecalls;
    return true;
}

std::vector<uint8_t> CJ9DeviceState::vecBuildStatus() const
{
    const CJ9EmulatedImage& cur = m_acImages[0];
    const int32_t n = cur.lGetInputs();
    std::vector<uint8_t> v;
    // Four words per input plus 16 for the four output places: with four inputs that is 32 words,
    // or 128 bytes.
    v.reserve(4 * (4 * static_cast<size_t>(n) + 16));
    auto level = [&](int32_t c)
    { return (cur.m_acGain[c].ucFlags & 1) ? 0xFFFFFFFFu : m_aulLevel[c]; }; // a muted channel: no signal
    for (int32_t i = 0; i < n; ++i)
    {
        vAppendUInt32(v, level(i));
        vAppendUInt32(v, m_aulCompressorReduction[i]);
        vAppendUInt32(v, m_aulDynEQReduction[i][0]);
        vAppendUInt32(v, m_aulDynEQReduction[i][1]);
    }
    // Outputs follow the inputs in the per-channel arrays, so output o is channel n + o. The loops
    // run over ROOM and not over the model's output count, which keeps the output part of the
    // report at a fixed length.
    for (int32_t o = 0; o < CJ9EmulatedImage::ROOM; ++o)
    {
        vAppendUInt32(v, m_aulDynEQReduction[n + o][0]);
        vAppendUInt32(v, m_aulDynEQReduction[n + o][1]);
    }
    for (int32_t o = 0; o < CJ9EmulatedImage::ROOM; ++o)
        vAppendUInt32(v, m_aulLimiterReduction[o]);
    for (int32_t o = 0; o < CJ9EmulatedImage::ROOM; ++o)
        vAppendUInt32(v, level(n + o));
    return v;
}
