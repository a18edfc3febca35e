/*
 * Builds the reset state of a unit, recalls presets into its current settings and lays out two of
 * its replies, the network names and the status words. vInit has to run first, since it gives the
 * images their records and marks no preset as used. bRecallPreset then copies parts of a stored
 * image over m_cCurrent as the preset's own recall flags allow. The two build methods only read
 * the state.
 */
#include "families/rz7/RZ7DeviceState.h"

#include "EmulatorFrame.h"

#include <algorithm>

void CRZ7DeviceState::vInit(bool bLettered, uint32_t ulMeterLevel)
{
    m_cCurrent.vSetDefaults("Current Settings", bLettered);
    for (int32_t p = 0; p < PRESETS; ++p)
        m_acPresets[size_t(p)].vSetDefaults("Preset " + std::to_string(p + 1), bLettered);
    m_cPresets.vClear();
    for (size_t k = 0; k < NETWORK_CHANNELS; ++k)
    {
        m_astrNetworkIn[k] = "Dante In " + std::to_string(k + 1);
        m_astrNetworkOut[k] = "Dante Out " + std::to_string(k + 1);
    }
    m_aulStatus.fill(0);
    for (size_t c = 0; c < 8; ++c)
    {
        m_aulStatus[4 * c] = ulMeterLevel;
        m_aulStatus[4 * c + 1] = 0x00800000; // 2^23: no gain reduction
        m_aulStatus[4 * c + 2] = 0x01000000; // 2^24: no gain reduction
        m_aulStatus[4 * c + 3] = 0x01000000;
    }
    // Outputs 1-4 and 5-8 repeat the same pair of groups: k = 2 sets words 34, 38, 42 and 46.
    // Words 48 and 49 keep the 0 of the fill.
    for (size_t k = 0; k < 4; ++k)
    {
        m_aulStatus[32 + k] = 0x01000000;
        m_aulStatus[36 + k] = ulMeterLevel;
        m_aulStatus[40 + k] = 0x01000000;
        m_aulStatus[44 + k] = ulMeterLevel;
    }
}

CRZ7EmulatedImage* CRZ7DeviceState::pcGetImage(int32_t lIndex)
{
    if (lIndex == 0)
        return &m_cCurrent;
    return (lIndex >= 1 && lIndex <= PRESETS) ? &m_acPresets[size_t(lIndex - 1)] : nullptr;
}

const CRZ7EmulatedImage* CRZ7DeviceState::pcGetImage(int32_t lIndex) const
{
    // The cast only shares the range check; the other overload modifies nothing, and the result is
    // const again.
    return const_cast<CRZ7DeviceState*>(this)->pcGetImage(lIndex);
}

bool CRZ7DeviceState::bRecallPreset(int32_t lPreset)
{
    using RZ7Img = CRZ7EmulatedImage;
    if (!m_cPresets.bIsUsed(lPreset))
        return false;
    const RZ7Img& p = m_acPresets[size_t(lPreset)];
    RZ7Img& c = m_cCurrent;
    // A set bit holds back its part: flags 10 (2 + 8) take only the matrices, keep inputs and
    // outputs as they are, and still mute the outputs because bit 0 is clear.
    const uint32_t F = p.ulGetRecallFlags();
    if ((F & 2) == 0)
        c.vCopyInputsFrom(p);
    if ((F & 4) == 0)
        c.vCopyMatricesFrom(p);
    if ((F & 8) == 0)
        c.vCopyOutputsFrom(p);
    std::copy_n(p.m_vecRecord.begin(), RZ7Img::REC_NAME_SIZE, c.m_vecRecord.begin());
    for (size_t ch = 0; ch < size_t(RZ7Img::CHANNELS); ++ch)
    {
        // Names and links of a channel follow its side's flag, so they stay with the settings they
        // belong to.
        if ((F & (ch < size_t(RZ7Img::INPUTS) ? 2u : 8u)) != 0)
            continue;
        std::copy_n(p.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_CHANNEL_NAMES + 12 * ch), 12,
                    c.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_CHANNEL_NAMES + 12 * ch));
        for (size_t a = 0; a < 3; ++a)
            c.m_vecRecord[RZ7Img::REC_LINKS + 16 * a + ch] = p.m_vecRecord[RZ7Img::REC_LINKS + 16 * a + ch];
    }
    // The four words and four bytes after the names, and the trailing bytes.
    std::copy_n(p.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_WORDS), 20,
                c.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_WORDS));
    std::copy(p.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_TAIL), p.m_vecRecord.end(),
              c.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_TAIL));
    // This has to come after the outputs are copied, or the preset's own mute states would
    // overwrite it.
    if ((F & 1) == 0)
        c.vMuteOutputs();
    return true;
}

std::vector<uint8_t> CRZ7DeviceState::vecBuildNetworkNames(bool bOutputs, int32_t lPage) const
{
    std::vector<uint8_t> v;
    vAppendInt32(v, 0);
    vAppendInt32(v, lPage);
    const auto& names = bOutputs ? m_astrNetworkOut : m_astrNetworkIn;
    for (size_t k = 0; k < 8; ++k)
    {
        // Page 1 starts at name 8, so its k = 3 is index 11. The page is not checked here, and the
        // caller must pass 0 or 1.
        const std::string& s = names[8 * size_t(lPage) + k];
        // At most 63 bytes are taken, so a field ends in at least one zero: "Dante In 1" is 10
        // bytes and 54 zeros.
        const size_t n = std::min(s.size(), NETWORK_NAME - 1);
        v.insert(v.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
        v.insert(v.end(), NETWORK_NAME - n, 0);
    }
    return v;
}

std::vector<uint8_t> CRZ7DeviceState::vecBuildStatus() const
{
    std::vector<uint8_t> v;
    for (uint32_t u : m_aulStatus)
        vAppendUInt32(v, u);
    return v;
}
