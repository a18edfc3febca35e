/*
 * Holds the settings of an emulated RZ6: the current image, the stored presets, a calibration
 * block and the status words. vInit fills them all, and pcGetImage gives access to an image by
 * number. bRecallPreset copies a used preset into the current image, leaving out the parts that
 * the preset's recall flags protect.
 */
#include "families/rz6/RZ6DeviceState.h"

#include "EmulatorFrame.h"

#include <algorithm>

void CRZ6DeviceState::vInit(uint32_t ulMeterLevel, uint32_t ulSerial)
{
    m_cCurrent.vSetDefaults("Current Settings");
    for (int32_t i = 0; i < PRESETS; ++i)
        m_acPresets[size_t(i)].vSetDefaults("Preset " + std::to_string(i + 1));
    m_cPresets.vClear();
    m_aucCal.fill(0);
    const uint32_t s = ulSerial;
    // The serial number takes the last four bytes, lowest byte first: 0x12345678 is stored as 78
    // 56 34 12.
    for (size_t i = 0; i < 4; ++i)
        m_aucCal[CAL_SIZE - 4 + i] = uint8_t(s >> (8 * i));
    for (size_t i = 0; i < 4; ++i)
    {
        // Words 0 to 19 are four groups of five, a level and four reductions; words 20 to 35 are
        // four rows of four, reductions and levels in turn.
        m_aulStatus[5 * i] = ulMeterLevel;
        for (size_t k = 1; k < 5; ++k)
            m_aulStatus[5 * i + k] = NOT_REDUCING;
        m_aulStatus[20 + i] = NOT_REDUCING;
        m_aulStatus[24 + i] = ulMeterLevel;
        m_aulStatus[28 + i] = NOT_REDUCING;
        m_aulStatus[32 + i] = ulMeterLevel;
    }
    m_aulStatus[36] = 0;
}

CRZ6EmulatedImage* CRZ6DeviceState::pcGetImage(int32_t lIndex)
{
    if (lIndex == 0)
        return &m_cCurrent;
    // Image 0 is the current one, so image 3 is m_acPresets[2]. bRecallPreset counts from 0
    // instead and would take 2 for the same preset.
    if (lIndex < 1 || lIndex > PRESETS)
        return nullptr;
    return &m_acPresets[size_t(lIndex - 1)];
}

const CRZ6EmulatedImage* CRZ6DeviceState::pcGetImage(int32_t lIndex) const
{
    return const_cast<CRZ6DeviceState*>(this)->pcGetImage(lIndex);
}

std::vector<uint8_t> CRZ6DeviceState::vecBuildStatus() const
{
    std::vector<uint8_t> v;
    v.reserve(4 * STATUS_WORDS);
    for (uint32_t w : m_aulStatus)
        vAppendUInt32(v, w);
    return v;
}

bool CRZ6DeviceState::bRecallPreset(int32_t lPreset)
{
    using Img = CRZ6EmulatedImage;
    // No other range check follows, so the index below depends on bIsUsed being false for numbers
    // outside the presets.
    if (!m_cPresets.bIsUsed(lPreset))
        return false;
    const Img& p = m_acPresets[size_t(lPreset)];
    Img& c = m_cCurrent;
    // A set bit 2, 4 or 8 keeps the current inputs, matrix or outputs. With flags 10 (2 + 8) only
    // the matrix is copied, all channel names and links stay, and the outputs are muted because
    // bit 1 is clear.
    const uint32_t F = p.ulGetRecallFlags();
    if ((F & 2) == 0)
        c.vCopyInputsFrom(p);
    if ((F & 4) == 0)
        c.vCopyMatrixFrom(p);
    if ((F & 8) == 0)
        c.vCopyOutputsFrom(p);
    // The record: the name always, channel names and links by side, the words and FIR settings always.
    std::copy_n(p.m_vecRecord.begin(), Img::REC_NAME_SIZE, c.m_vecRecord.begin());
    for (size_t ch = 0; ch < size_t(Img::CHANNELS); ++ch)
    {
        const bool bKeep = ch < size_t(Img::INPUTS) ? (F & 2) != 0 : (F & 8) != 0;
        if (bKeep)
            continue;
        std::copy_n(p.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_CHANNEL_NAMES + 12 * ch), 12,
                    c.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_CHANNEL_NAMES + 12 * ch));
        c.m_vecRecord[Img::REC_LINKS + ch] = p.m_vecRecord[Img::REC_LINKS + ch];
    }
    // Ends before REC_LINKS, since the loop above has already settled the links channel by
    // channel.
    std::copy(p.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_SAMPLE_RATE),
              p.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_LINKS),
              c.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_SAMPLE_RATE));
    std::copy(p.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_FIR_DELAY), p.m_vecRecord.end(),
              c.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_FIR_DELAY));
    // Muting comes after the outputs are copied, so that the copy cannot undo it.
    if ((F & 1) == 0)
        c.vMuteOutputs();
    return true;
}
