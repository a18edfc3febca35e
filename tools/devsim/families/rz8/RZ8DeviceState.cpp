#include "families/rz8/RZ8DeviceState.h"

#include "EmulatorFrame.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
// Analogue inputs, AES inputs, analogue outputs and AES outputs each model has; 319 is the 600.
std::array<uint32_t, 4> aulPhysicalIO(int32_t lModel)
{
    switch (lModel)
    {
    case 601:
        return {4, 4, 8, 8};
    case 602:
        return {4, 0, 8, 0};
    case 611:
    case 612:
        return {4, 4, 4, 0};
    default:
        return {8, 8, 8, 8};
    }
}
} // namespace

void CRZ8DeviceState::vInit(int32_t lModel, uint32_t ulMeterLevel)
{
    m_lModel = lModel;
    m_aulStatus.fill(ulMeterLevel);
    // Outputs 0-3 at words 88-99, 4-7 at 100-111: eight limiter gain-reduction meters, then four
    // levels. The limiters read 0 dB (nothing is being limited) and the outputs sit 12 dB below the
    // inputs, under the default limiter's ceiling: a unit reporting the signal level everywhere
    // would show every output as limiting hard.
    for (uint32_t half = 0; half < 2; ++half)
    {
        for (uint32_t k = 0; k < 8; ++k)
            m_aulStatus[88 + 12 * half + k] = LIMITER_NOT_LIMITING;
        for (uint32_t k = 8; k < 12; ++k)
            m_aulStatus[88 + 12 * half + k] = ulMeterLevel / 4;
    }
    m_aulStatus[STATUS_ERROR_COUNT] = 0;
    m_aulStatus[STATUS_FIRE_ALARM_MUTE] = 0;
    m_vecTemperatures = {3850, 4200};
    m_vecFanValues = {2400};
    m_vecSupplyValues = {4800, 1200};
    for (int32_t i = 0; i <= PRESETS; ++i)
        m_avecNameRecords[static_cast<size_t>(i)] = vecDefaultNameRecord(lModel, i);
    m_cPresets.vClear();
    m_avecRouting[0] = vecDefaultRouting();
    for (int32_t i = 1; i <= PRESETS; ++i)
        m_avecRouting[static_cast<size_t>(i)].assign(ROUTING_SIZE, 0);
    auto pcReset = std::make_shared<CRZ8EmulatedImage>();
    pcReset->vInit(lModel);
    m_pcResetImage = pcReset;
    m_apcImages.fill(nullptr);
    m_apcImages[0] = std::make_shared<CRZ8EmulatedImage>(*pcReset);
    // Physical I/O names: the model's analogue and AES inputs, then its analogue and AES outputs,
    // one after another in 32 entries of 16 bytes.
    m_vecIONames.assign(32 * 16, 0);
    static const char* const kGroups[] = {"Analog In ", "AES In ", "Analog Out ", "AES Out "};
    const std::array<uint32_t, 4> aulPhysical = aulPhysicalIO(lModel);
    size_t ulEntry = 0;
    for (size_t g = 0; g < 4; ++g)
        for (uint32_t k = 0; k < aulPhysical[g] && ulEntry < 32; ++k, ++ulEntry)
        {
            const std::string name = kGroups[g] + std::to_string(k + 1);
            std::copy(name.begin(), name.end(),
                      m_vecIONames.begin() + static_cast<std::ptrdiff_t>(16 * ulEntry));
        }
    m_ulSerialNumber = 80001;
    // Six user profiles, none with a PIN: the unit has no security set up.
    m_vecSecurity.assign(216, 0);
    for (size_t u = 0; u < 6; ++u)
        vPutUInt32At(m_vecSecurity, 36 * u + 16, 0xFFFFFFFFu);
}

const CRZ8EmulatedImage& CRZ8DeviceState::cGetImage(int32_t lImage) const
{
    if (lImage >= 0 && lImage <= PRESETS && m_apcImages[static_cast<size_t>(lImage)])
        return *m_apcImages[static_cast<size_t>(lImage)];
    return *m_pcResetImage;
}

CRZ8EmulatedImage& CRZ8DeviceState::cEditImage(int32_t lImage)
{
    const size_t n = lImage >= 0 && lImage <= PRESETS ? static_cast<size_t>(lImage) : 0;
    if (!m_apcImages[n])
        m_apcImages[n] = std::make_shared<CRZ8EmulatedImage>(*m_pcResetImage);
    return *m_apcImages[n];
}

namespace
{
struct SRZ8EmuCounts
{
    int32_t lModel;
    uint32_t ulInputs, ulOutputs, ulModules, ulFailovers, ulNetworkInputs;
};
// The counts each model answers; 319 behaves as 600.
constexpr SRZ8EmuCounts kRZ8EmuCounts[] = {
    {319, 8, 8, 8, 8, 16}, {600, 8, 8, 8, 8, 16}, {601, 4, 8, 8, 0, 8},
    {602, 4, 8, 8, 0, 0},  {611, 0, 4, 4, 8, 8},  {612, 0, 4, 4, 8, 8},
};
const SRZ8EmuCounts& cRZ8EmuCounts(int32_t lModel)
{
    for (const SRZ8EmuCounts& c : kRZ8EmuCounts)
        if (c.lModel == lModel)
            return c;
    return kRZ8EmuCounts[1];
}
} // namespace

uint32_t CRZ8DeviceState::ulGetInputs() const
{
    return cRZ8EmuCounts(m_lModel).ulInputs;
}
uint32_t CRZ8DeviceState::ulGetOutputs() const
{
    return cRZ8EmuCounts(m_lModel).ulOutputs;
}
uint32_t CRZ8DeviceState::ulGetModuleSlots() const
{
    return cRZ8EmuCounts(m_lModel).ulModules;
}
uint32_t CRZ8DeviceState::ulGetFailovers() const
{
    return cRZ8EmuCounts(m_lModel).ulFailovers;
}
uint32_t CRZ8DeviceState::ulGetNetworkInputs() const
{
    return cRZ8EmuCounts(m_lModel).ulNetworkInputs;
}

std::vector<uint8_t> CRZ8DeviceState::vecDefaultRouting()
{
    std::vector<uint8_t> v(ROUTING_SIZE, 0);
    for (uint32_t e = 0; e < 24; ++e) // analogue 0-7, AES 8-15, network 16-23
    {
        vPutUInt32At(v, 8 * e, e % 8);
        v[8 * e + 4] = 6;
    }
    return v;
}

std::vector<uint8_t> CRZ8DeviceState::vecDefaultNameRecord(int32_t lModel, int32_t lImage)
{
    std::vector<uint8_t> v(NAME_RECORD_SIZE, 0);
    const std::string name = lImage == 0 ? "Current Settings" : "Preset " + std::to_string(lImage);
    std::copy(name.begin(), name.end(), v.begin());
    vPutUInt32At(v, 68, 1); // memory version
    const uint8_t modules = (lModel == 611 || lModel == 612) ? 4 : 8;
    for (uint8_t i = 0; i < modules; ++i)
        v[72 + i] = i;
    return v;
}

std::vector<uint8_t> CRZ8DeviceState::vecBuildStatus() const
{
    std::vector<uint8_t> v;
    v.reserve(4 * STATUS_WORDS);
    for (uint32_t w : m_aulStatus)
        vAppendUInt32(v, w);
    return v;
}

namespace
{
// A count and that many words; the count is held to what one reply can carry.
void vAppendCountedList(std::vector<uint8_t>& v, const std::vector<int32_t>& vecValues)
{
    const size_t n = vecValues.size() < 64 ? vecValues.size() : 64;
    vAppendInt32(v, static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
        vAppendInt32(v, vecValues[i]);
}
} // namespace

std::vector<uint8_t> CRZ8DeviceState::vecBuildTemperatures() const
{
    std::vector<uint8_t> v;
    vAppendCountedList(v, m_vecTemperatures);
    return v;
}

std::vector<uint8_t> CRZ8DeviceState::vecBuildFailoverStatus() const
{
    std::vector<uint8_t> v(m_aucFailoverSource.begin(), m_aucFailoverSource.end());
    v.insert(v.end(), m_aucAesStatus.begin(), m_aucAesStatus.end());
    v.insert(v.end(), m_aucNetworkStatus.begin(), m_aucNetworkStatus.end());
    return v;
}

std::vector<uint8_t> CRZ8DeviceState::vecBuildExtendedStatus() const
{
    std::vector<uint8_t> v;
    vAppendCountedList(v, m_vecTemperatures);
    vAppendCountedList(v, m_vecFanValues);
    vAppendCountedList(v, m_vecSupplyValues);
    return v;
}

void CRZ8DeviceState::vLogParameterFrame(const ParameterFrame& cFrame)
{
    if (m_vecParameterLog.size() >= PARAMETER_LOG_SIZE)
        m_vecParameterLog.erase(m_vecParameterLog.begin(),
                                m_vecParameterLog.begin() + PARAMETER_LOG_SIZE / 2);
    m_vecParameterLog.push_back(cFrame);
}
