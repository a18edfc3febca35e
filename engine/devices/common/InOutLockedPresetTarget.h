#pragma once
// The locked preset options window's target over a copy of a CInOutObjectSet and its outputs' link
// masks: the lock bytes of an output's PEQ bands, high-pass, low-pass and limiter, and of the gain and
// delay of its channel (ulFirstOutput + output). The family has no second band gain and no FIR lock.

#include "devices/common/InOutObjectSet.h"
#include "devices/common/LockedPresetTarget.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

template <class Set> class CInOutLockedPresetTarget : public ILockedPresetTarget
{
    using Shared = CInOutObjectSet<Set>;

public:
    // None is owned; pucOutputLinks holds one link mask per output (bit o: linked with output o).
    // The outputs counted are those of the model, at most as many as the set has room for.
    CInOutLockedPresetTarget(Set& cSet, const uint8_t* pucOutputLinks, uint32_t nOutputs,
                             uint32_t ulFirstOutput)
        : m_cSet(cSet), m_pucOutputLinks(pucOutputLinks), m_nOutputs(std::min(nOutputs, Shared::NUM_OUTPUTS)),
          m_ulFirstOutput(ulFirstOutput)
    {
    }

    uint32_t ulGetNumOutputs() const override { return m_nOutputs; }
    uint8_t ucGetLinkMask(uint32_t ulOutput) const override
    {
        return m_pucOutputLinks && ulOutput < m_nOutputs ? m_pucOutputLinks[ulOutput] : 0;
    }
    uint32_t ulGetNumPEQBands() const override { return Shared::OUTPUT_PEQ_BANDS; }
    uint8_t* pucGetLockByte(ELockedObject eObject, uint32_t ulOutput, uint32_t ulBand) override
    {
        constexpr uint32_t nEntries = std::extent_v<decltype(Set::m_cChannelGain)>;
        const uint32_t ulChannel = m_ulFirstOutput + ulOutput;
        if (ulOutput >= m_nOutputs || ulChannel >= nEntries)
            return nullptr;
        switch (eObject)
        {
        case ELockedObject::PEQ_BAND:
            return ulBand < Shared::OUTPUT_PEQ_BANDS
                       ? &Shared::cOutputPEQ(m_cSet, ulOutput, ulBand).m_ucLockByte
                       : nullptr;
        case ELockedObject::HIGH_PASS:
            return &m_cSet.m_cOutputHighPass[ulOutput].m_ucLockByte;
        case ELockedObject::LOW_PASS:
            return &m_cSet.m_cOutputLowPass[ulOutput].m_ucLockByte;
        case ELockedObject::LIMITER:
            return &m_cSet.m_cLimiter[ulOutput].m_ucLockByte;
        case ELockedObject::DELAY:
            return &m_cSet.m_cDelay[ulChannel].m_ucLockByte;
        case ELockedObject::GAIN:
            return &m_cSet.m_cChannelGain[ulChannel].m_ucLockByte;
        case ELockedObject::BAND_GAIN:
            return nullptr;
        }
        return nullptr;
    }

private:
    Set& m_cSet;
    const uint8_t* m_pucOutputLinks;
    uint32_t m_nOutputs;
    uint32_t m_ulFirstOutput;
};
