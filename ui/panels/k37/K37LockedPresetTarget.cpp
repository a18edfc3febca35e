/*
 * Answers questions about a K37 for locked presets: how many outputs it has, an output's link
 * mask, and where each lockable object keeps its lock byte. Link bytes, delays and gains are
 * stored per channel with the inputs first, so those look-ups add K37_NUM_INPUTS, while filters
 * and limiters are indexed by output alone. A missing device, record or object set gives 0 or a
 * null pointer.
 */
#include "ui/panels/k37/K37LockedPresetTarget.h"

#include "devices/k37/K37Device.h"

#include <algorithm>

uint32_t CK37LockedPresetTarget::ulGetNumOutputs() const
{
    return m_pcK37Device ? std::min(m_pcK37Device->ulGetNumOutputs(), K37_NUM_OUTPUTS) : 0;
}

uint8_t CK37LockedPresetTarget::ucGetLinkMask(uint32_t ulOutput) const
{
    if (!m_pcK37MemoryInfo || ulOutput >= K37_NUM_OUTPUTS)
        return 0;
    return m_pcK37MemoryInfo->ucLinks[K37_NUM_INPUTS + ulOutput];
}

uint32_t CK37LockedPresetTarget::ulGetNumPEQBands() const
{
    return K37_OUTPUT_PEQ_BANDS;
}

uint8_t* CK37LockedPresetTarget::pucGetLockByte(ELockedObject eObject, uint32_t ulOutput, uint32_t ulBand)
{
    if (!m_pcK37ProcObjs || ulOutput >= K37_NUM_OUTPUTS)
        return nullptr;
    CK37ProcObjSet& s = *m_pcK37ProcObjs;
    const uint32_t ulChannel = K37_NUM_INPUTS + ulOutput;
    switch (eObject)
    {
    case ELockedObject::PEQ_BAND:
        // The bands lie output by output in one flat array: at eight bands each, output 2, band 3
        // is entry 2 * 8 + 3 = 19.
        return ulBand < K37_OUTPUT_PEQ_BANDS
                   ? &s.m_cOutputPEQ[ulOutput * K37_OUTPUT_PEQ_BANDS + ulBand].m_ucLockByte
                   : nullptr;
    case ELockedObject::HIGH_PASS:
        return &s.m_cOutputHighPass[ulOutput].m_ucLockByte;
    case ELockedObject::LOW_PASS:
        return &s.m_cOutputLowPass[ulOutput].m_ucLockByte;
    case ELockedObject::LIMITER:
        return &s.m_cLimiter[ulOutput].m_ucLockByte;
    case ELockedObject::DELAY:
        return &s.m_cDelay[ulChannel].m_ucLockByte;
    case ELockedObject::GAIN:
        return &s.m_cChannelGain[ulChannel].m_ucLockByte;
    case ELockedObject::BAND_GAIN:
        return nullptr;
    }
    return nullptr;
}
