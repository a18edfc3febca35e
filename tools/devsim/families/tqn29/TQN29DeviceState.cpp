/*
 * Sets up and serves the state of one emulated unit: a current settings image, the presets that
 * can be recalled into it, the network input names and the status words. Call vInit first, as it
 * gives the images their records and names.
 */
#include "families/tqn29/TQN29DeviceState.h"

#include "EmulatorFrame.h"

#include <algorithm>
#include <cstring>

void CTQN29DeviceState::vInit(uint32_t ulMeterLevel)
{
    m_cCurrent.vReset("Current Settings");
    for (int32_t p = 0; p < PRESETS; ++p)
        m_acPresets[static_cast<size_t>(p)].vReset("Preset " + std::to_string(p + 1));
    m_cPresets.vClear();
    for (size_t k = 0; k < NETWORK_INPUTS; ++k)
        m_astrNetworkIn[k] = "Dante In " + std::to_string(k + 1);
    // Every output at the meter level, none of them limiting.
    m_aulStatus.fill(ulMeterLevel);
    // Overwrites words 0-3, 8-11, 16-19 and 24-27 after the fill; the level words between them
    // keep the meter level.
    for (size_t g = 0; g < 4; ++g)
        std::fill_n(m_aulStatus.begin() + std::ptrdiff_t(8 * g), 4, NO_GAIN_REDUCTION);
    m_aulStatus[STATUS_ERRORS] = 0;
    m_aulStatus[STATUS_FIRE_ALARM] = 0;
}

// Index 30 is m_acPresets[29]; bRecallPreset counts presets from 0 instead.
CTQN29EmulatedImage* CTQN29DeviceState::pcGetImage(int32_t lIndex)
{
    if (lIndex == 0)
        return &m_cCurrent;
    if (lIndex >= 1 && lIndex <= PRESETS)
        return &m_acPresets[static_cast<size_t>(lIndex - 1)];
    return nullptr;
}

const CTQN29EmulatedImage* CTQN29DeviceState::pcGetImage(int32_t lIndex) const
{
    return const_cast<CTQN29DeviceState*>(this)->pcGetImage(lIndex);
}

bool CTQN29DeviceState::bRecallPreset(int32_t lPreset)
{
    if (!m_cPresets.bIsUsed(lPreset))
        return false;
    m_cCurrent.vRecallFrom(m_acPresets[static_cast<size_t>(lPreset)]);
    return true;
}

// The page must be 0 or 1, as it is not checked here: page 1 reads names 8-15.
std::vector<uint8_t> CTQN29DeviceState::vecBuildNetworkNames(int32_t lPage) const
{
    std::vector<uint8_t> v;
    vAppendInt32(v, 0);
    vAppendInt32(v, lPage);
    for (size_t k = 0; k < 8; ++k)
    {
        const std::string& str = m_astrNetworkIn[static_cast<size_t>(lPage) * 8 + k];
        const size_t n = v.size();
        // Zero-filled first, so a name cut to 63 bytes still ends in a zero.
        v.resize(n + NETWORK_NAME, 0);
        std::memcpy(v.data() + n, str.data(), std::min(str.size(), NETWORK_NAME - 1));
    }
    return v;
}

std::vector<uint8_t> CTQN29DeviceState::vecBuildStatus() const
{
    std::vector<uint8_t> v;
    // Refusals are added in the reply alone; the stored word stays as set.
    for (size_t i = 0; i < STATUS_WORDS; ++i)
        vAppendUInt32(v, i == STATUS_ERRORS ? m_aulStatus[i] + m_ulRefused : m_aulStatus[i]);
    return v;
}
