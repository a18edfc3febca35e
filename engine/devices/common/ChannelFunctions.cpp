/*
 * Applies bypass-all and equalizer reset to a channel and those linked to it within a half-open
 * channel range. The caller owns the state and mask arrays and supplies link tests, band lookup
 * and queuing through hooks. Bypass-all remembers in each channel's mask which bands it switched,
 * so that the next toggle restores just those. A channel changes only if the link hook accepts it,
 * the chosen one included.
 */
#include "devices/common/ChannelFunctions.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/Device.h"
#include "model/FilterObj.h"

#include <vector>

namespace
{
// The filter object's method and the bypass-all band lock bits.
constexpr int32_t CHANNEL_FN_FILTER_OBJECT = 3;
constexpr uint8_t CHANNEL_FN_BAND_HELD = 0x90;

CCore* pcChannelFnCore(const CDevice& d)
{
    return d.m_pCore ? d.m_pCore : g_pCore;
}
} // namespace

void CChannelFunctions::vToggleBypassAll(CDevice& cDevice, uint32_t ulChannel, uint32_t ulFirst,
                                         uint32_t ulEnd, uint32_t ulBands, uint8_t* pucState,
                                         uint32_t* pulMask, const Hooks& cHooks, CExecuteFlags cFlags)
{
    if (ulChannel < ulFirst || ulChannel >= ulEnd)
        return;
    // The new state comes from the chosen channel alone and is given to every linked one, so
    // channels that differed agree afterwards.
    const uint8_t ucState = pucState[ulChannel] ? 0 : 1;
    for (uint32_t j = ulFirst; j < ulEnd; ++j)
    {
        if (!cHooks.fnIsLinked(ulChannel, j))
            continue;
        pucState[j] = ucState;
        for (uint32_t b = 0; b < ulBands; ++b)
        {
            CFilterObj* pcBand = cHooks.fnBand(j, b);
            // A band a locked preset holds stays as it is.
            if (!pcBand || (pcBand->m_ucLockByte & CHANNEL_FN_BAND_HELD) != 0)
                continue;
            // One bit stands for each band, so ulBands must not exceed 32.
            const uint32_t ulBit = 1u << b;
            uint32_t ulBypass = 0;
            if (ucState)
            {
                // A band already bypassed is left out of the mask. With band 1 bypassed and bands
                // 0 and 2 active, the mask gains 5, and switching back leaves band 1 bypassed.
                if (pcBand->m_ucBypass != 0)
                    continue;
                pulMask[j] |= ulBit;
                ulBypass = 1;
            }
            else
            {
                if (!(pulMask[j] & ulBit))
                    continue;
                pulMask[j] &= ~ulBit;
            }
            CParamValue cBand(ParamRef{cDevice.m_ulDeviceId, static_cast<int32_t>(j),
                                       CHANNEL_FN_FILTER_OBJECT, CFilterObj::BYPASS, static_cast<int32_t>(b),
                                       0});
            cBand.ulValueType = PVT_ONOFF;
            cBand.ulValue = ulBypass;
            std::unique_ptr<CCommsMessage> pcMessage = pcBand->pcSetParameter(cBand, j == ulChannel);
            // Linked channels have their band objects set and panels updated too, but only the
            // chosen channel's message is queued; theirs are dropped.
            if (j == ulChannel)
            {
                CExecuteFlags cBandFlags = cFlags;
                cBandFlags.bNoRepeatCheck = true;
                cHooks.fnQueue(std::move(pcMessage), cBandFlags);
            }
            vUpdatePanels(cDevice, cBand);
        }
    }
}

void CChannelFunctions::vResetPEQ(uint32_t ulChannel, uint32_t ulFirst, uint32_t ulEnd, uint32_t ulBands,
                                  const uint32_t* pulFrequencies, const Hooks& cHooks)
{
    for (uint32_t j = ulFirst; j < ulEnd; ++j)
    {
        if (!cHooks.fnIsLinked(ulChannel, j))
            continue;
        // Any lock bit keeps a band from being reset, while bypass-all tests only two: a lock byte
        // of 1 stops this but not that. The frequency array needs ulBands values, and nothing is
        // queued or redrawn here.
        for (uint32_t b = 0; b < ulBands; ++b)
            if (CFilterObj* pcBand = cHooks.fnBand(j, b); pcBand && pcBand->m_ucLockByte == 0)
                pcBand->vSetDefaultsAtFrequency(pulFrequencies[b]);
    }
}

void CChannelFunctions::vUpdatePanels(CDevice& cDevice, const CParamValue& cValue)
{
    if (CCore* pcCore = pcChannelFnCore(cDevice))
    {
        std::vector<CXPRect> vecRects;
        pcCore->vUpdatePanelsForParameter(cValue, vecRects, nullptr);
    }
}
