// Device tile and system-monitor item of a K37 device: the header band with logo, name, model,
// status light, firmware and lock marks, and the meter part with one bar per input and output.

#include "devices/k37/K37Device.h"
#include "devices/k37/K37MeterBar.h"

#include "devices/common/DeviceMeterBar.h"
#include "devices/common/DeviceTileHeader.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/k37/K37Constants.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int32_t HEADER_HEIGHT = 40;
constexpr uint8_t MUTE_FLAG = 0x01;
// Meter levels are hundredths of dB.
constexpr float INPUT_OFFLINE_DB = -60.0f;
constexpr float OUTPUT_OFFLINE_DB = -200.0f;
constexpr float THRESHOLD_MIN_DB = -100.0f;
constexpr float THRESHOLD_MAX_DB = 40.0f;

const CXPColour HEADER_TEXT(255, 200, 200, 200);

} // namespace

int32_t CK37Device::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(HEADER_HEIGHT);
    if (!pContext)
        return lHeight;
    IGraphicsContext& c = *pContext;
    c.vSaveGState();

    // 1. Header gradient and border.
    const bool bMaker = m_ulModelId == 201;
    vDrawDeviceTileBackground(c, rcTile, bMaker ? 0.20 : 0.08, bMaker ? 0.27 : 0.16);

    // 2-4. Logo, name and model. The maker's models by their names ("K37", "UK37"); a partner model
    // by its type code, never as one of the maker's.
    const int32_t lLogoRight = lDrawDeviceTileLogo(c, m_pcLogo.get(), rcTile, 6);
    vDrawDeviceTileNames(c, rcTile, lLogoRight, m_strName, HEADER_TEXT,
                         CXPString(CDeviceTypeTable::strGetDisplayName(static_cast<int32_t>(m_ulModelId))),
                         HEADER_TEXT);

    // 5-7. Status light, firmware badge, lock code and mark.
    vDrawDeviceTileMarks(c, rcTile, sDeviceTileMarks(*this, pcGetWarningIcon(), pcGetLockIcon()));
    c.vRestoreGState();
    return lHeight;
}

int32_t CK37Device::nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea)
{
    return nDrawSysMonRow(*this, pContext, rcArea, bMetersOnly, true, pcGetLockIcon(), -4);
}

CXPRect CK37Device::cGetSysMonItemRect(const CXPRect& rcRow)
{
    const uint32_t n = ulGetNumInputs() + ulGetNumOutputs();
    return cSysMonMeterBlock(rcRow, n);
}

bool CK37Device::bIsChannelClipping(uint32_t ulChannel)
{
    if (!m_bConnected || ulChannel >= ulGetNumInputs() + ulGetNumOutputs() || ulChannel >= K37_NUM_CHANNELS)
        return false;
    // A meter the unit has not reported yet shows silence.
    return static_cast<float>(m_cCurrentSettings.m_cChannelMeter[ulChannel].lGetReading(CMeterObj::SILENCE)) /
               100.0f >
           -1.0f;
}

CXPRect CK37Device::cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea)
{
    const int32_t L = rcArea.left, T = rcArea.top, B = rcArea.bottom;
    const int32_t y0 = T + iScale(10);
    const int32_t y1 = (B - T) <= iScale(40) ? T + iScale(10) : B - iScale(30);
    const bool bConnected = m_bConnected;
    CK37ProcObjSet& s = m_cCurrentSettings;
    CXPRect rcUnion{};

    for (uint32_t i = 0; i < K37_NUM_INPUTS; ++i)
    {
        const bool bMuted = (s.m_cChannelGain[i].m_ucFlags & MUTE_FLAG) != 0;
        float fLevel =
            bConnected ? s.m_cChannelMeter[i].lGetReading(CMeterObj::SILENCE) / 100.0f : INPUT_OFFLINE_DB;
        if (bMuted)
            fLevel = INPUT_OFFLINE_DB;
        const int32_t x = L + iScale(20 + 12 * static_cast<int32_t>(i));
        const CXPRect r = vDrawMeterBar(pContext, {x, y0, x + iScale(8), y1}, fLevel >= -1.0f, bMuted, fLevel,
                                        0.0f, -40.0f);
        bUnionRect(rcUnion, rcUnion, r);
    }
    for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
    {
        const uint32_t ch = K37_NUM_INPUTS + o;
        ParamRef cRef;
        cRef.ulDeviceId = m_ulDeviceId;
        cRef.ulChIdx = static_cast<int32_t>(ch);
        cRef.ulObj = K37_OBJ_LEVEL_METER;
        cRef.ulMthd = 1;
        // The threshold line comes from the image: one that reads as nothing, or beyond any level a
        // meter shows, is held to the scale so that the column stays meaningful.
        const CParamValue cLine = cGetParameter(cRef);
        const float t = cLine.ulValueType == PVT_EMPTY ? 0.0f
                                                       : std::clamp(static_cast<float>(cLine.lValue) / 100.0f,
                                                                    THRESHOLD_MIN_DB, THRESHOLD_MAX_DB);
        const float fLevel =
            bConnected ? s.m_cChannelMeter[ch].lGetReading(CMeterObj::SILENCE) / 100.0f : OUTPUT_OFFLINE_DB;
        const bool bLimiting = bConnected && s.m_cLimiterMeter[o].lGetReading(0) < -50;
        const bool bMuted = (s.m_cChannelGain[ch].m_ucFlags & MUTE_FLAG) != 0;
        const int32_t x = L + iScale(76 + 12 * static_cast<int32_t>(o));
        const CXPRect r = vDrawMeterBar(pContext, {x, y0, x + iScale(8), y1}, bLimiting, bMuted,
                                        std::min(fLevel, t), t, t - 40.0f);
        bUnionRect(rcUnion, rcUnion, r);
    }
    return rcUnion;
}

CXPRect vDrawMeterBar(IGraphicsContext* pContext, const CXPRect& rcBar, bool bTopLit, bool bMuted,
                      float fLevel, float fTop, float fBottom)
{
    return vDrawDeviceMeterBar(pContext, rcBar,
                               SDeviceMeterBar{bTopLit, bMuted, fLevel, fTop, fBottom, iScale(8)});
}
