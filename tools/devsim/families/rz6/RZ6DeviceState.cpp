#include "families/rz6/RZ6DeviceState.h"

#include "EmulatorFrame.h"

void CRZ6DeviceState::vInit(uint32_t ulMeterLevel, uint32_t ulSerial)
{
    m_cCurrent.vSetDefaults("Current Settings");
    for (int32_t i = 0; i < PRESETS; ++i)
        m_acPresets[size_t(i)].vSetDefaults("Preset " + std::to_string(i + 1));
    m_cPresets.vClear();
    m_aucCal.fill(0);
    const uint32_t s = ulSerial;
    for (size_t i = 0; i < 4; ++i)
        m_aucCal[CAL_SIZE - 4 + i] = uint8_t(s >> (8 * i));
    for (size_t i = 0; i < 4; ++i)
    {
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
