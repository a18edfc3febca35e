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
constexpr int32_t METER_PART_HEIGHT = 140;
constexpr uint8_t MUTE_FLAG = 0x01;
// Meter levels are hundredths of dB.
constexpr float INPUT_OFFLINE_DB = -60.0f;
constexpr float OUTPUT_OFFLINE_DB = -200.0f;
constexpr float THRESHOLD_MIN_DB = -100.0f;
constexpr float THRESHOLD_MAX_DB = 40.0f;

const CXPColour HEADER_TEXT(255, 200, 200, 200);
const CXPColour METER_TEXT(255, 221, 221, 221);
const CGfxColour BORDER{0.8, 0.8, 0.8, 1.0};

} // namespace

int32_t CK37Device::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(HEADER_HEIGHT);
    if (!pContext)
        return lHeight;
    IGraphicsContext& c = *pContext;
    const int32_t L = rcTile.left, T = rcTile.top, R = rcTile.right, B = rcTile.bottom;
    const int32_t H = B - T;
    c.vSaveGState();

    // 1. Header gradient and border.
    const bool bMaker = m_ulModelId == 201;
    const double dEdge = bMaker ? 0.20 : 0.08, dMiddle = bMaker ? 0.27 : 0.16;
    c.vSaveGState();
    c.vBeginPath();
    c.vAddRect(cGfxRect(rcTile));
    c.vClip(EFillRule::NonZero);
    c.vDrawLinearGradient({{0.0, {dEdge, dEdge, dEdge, 1.0}},
                           {0.5, {dMiddle, dMiddle, dMiddle, 1.0}},
                           {1.0, {dEdge, dEdge, dEdge, 1.0}}},
                          CGfxPoint{double(L), double(T)}, CGfxPoint{double(L), double(B)}, 0);
    c.vRestoreGState();
    c.vSetStrokeColour(BORDER);
    c.vSetLineWidth(1.0);
    c.vStrokeRect({L + 0.5, T + 0.5, double(R - L) - 0.5, double(H) - 0.5});

    // 2-4. Logo, name and model. The maker's models by their names ("K37", "UK37"); a partner model
    // by its type code, never as one of the maker's.
    const int32_t lLogoRight = lDrawDeviceTileLogo(c, m_pcLogo.get(), rcTile, 6);
    vDrawDeviceTileNames(c, rcTile, lLogoRight, m_strName, HEADER_TEXT,
                         CXPString(CDeviceTypeTable::strGetDisplayName(static_cast<int32_t>(m_ulModelId))),
                         HEADER_TEXT);

    // 5. Status light.
    const bool bConnected = m_bConnected;
    const bool bUpdate = bIsFirmwareUpdateAvailable();
    vDrawStatusLED(&c, {R - iScale(20), B - iScale(15), R - iScale(10), B - iScale(5)},
                   !bConnected ? 0u : (bUpdate ? 2u : 1u));

    // 6. Firmware badge.
    if (bConnected && bUpdate)
        if (CXPImage* pWarning = pcGetWarningIcon())
            pWarning->vDraw(c, {R - iScale(44), B - iScale(22), R - iScale(22), B - iScale(1)});

    // 7. Lock code and mark.
    if (bIsLocked())
    {
        char ach[16];
        std::snprintf(ach, sizeof ach, "%04d", static_cast<int>(m_sDeviceInfo.m_ulLockCode & 0xFFFFu));
        vDrawText(c, CXPRect::cFromCorners(L + (R - L) / 2, B - iScale(30), R - iScale(5), B - iScale(2)),
                  CXPString("Oxygen"), 10, CXPString(ach), TEXT_ALIGN_LEFT | TEXT_ALIGN_BOTTOM, HEADER_TEXT);
        if (CXPImage* pLock = pcGetLockIcon())
            pLock->vDraw(
                c, CXPRect::cFromCorners(R - iScale(21), T + iScale(10), R - iScale(9), B - iScale(17)));
    }
    c.vRestoreGState();
    return lHeight;
}

int32_t CK37Device::nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea)
{
    const uint32_t n = ulGetNumInputs() + ulGetNumOutputs();
    const int32_t W = iScale(static_cast<int32_t>(n * 1.5 + 6) * 8 + 10);
    if (!pContext)
        return W;
    IGraphicsContext& c = *pContext;
    const int32_t L = rcArea.left, T = rcArea.top;
    c.vSaveGState();
    c.vBeginPath();
    c.vAddRect({double(L), double(T), double(W), double(iScale(METER_PART_HEIGHT))});
    c.vClip(EFillRule::NonZero);
    cGetTileChannelRect(&c, {L, T, L + W, T + iScale(METER_PART_HEIGHT)});

    if (!bMetersOnly)
    {
        // Scale beside the bars.
        const int32_t lTickX = L + iScale(24 + 12 * static_cast<int32_t>(n));
        c.vSetStrokeColour(BORDER);
        c.vSetLineWidth(1.0);
        for (int k = 0; k < 4; ++k)
        {
            const double y = T + iScale(18) + (10.0 * k / 40.0) * iScale(84);
            c.vBeginPath();
            c.vMoveTo(lTickX, y);
            c.vAddLineTo(lTickX + iScale(3), y);
            c.vStrokePath();
            char ach[8];
            std::snprintf(ach, sizeof ach, "%d", k * -10);
            const int32_t iy = static_cast<int32_t>(y);
            vDrawText(c, {lTickX + iScale(4), iy - iScale(5), lTickX + iScale(23), iy + iScale(5)},
                      CXPString("Oxygen"), 7, CXPString(ach), TEXT_ALIGN_LEFT, METER_TEXT);
        }
        if (bIsLocked())
            if (CXPImage* pLock = pcGetLockIcon())
                pLock->vDraw(c, {L + W - iScale(28), T + iScale(114), L + W - iScale(16), T + iScale(127)});
        const CXPRect rcName =
            CXPRect::cFromCorners(L + iScale(20), T + iScale(112), L + W - iScale(32), T + iScale(124));
        c.vSaveGState();
        c.vBeginPath();
        c.vAddRect(cGfxRect(rcName));
        c.vClip(EFillRule::NonZero);
        vDrawText(c, rcName, CXPString("Oxygen"), 9, m_strName, TEXT_ALIGN_LEFT, METER_TEXT);
        c.vRestoreGState();
        const CXPRect rcOuter =
            CXPRect::cFromCorners(L + iScale(5), T + iScale(5), L + W - iScale(10), T + iScale(130));
        vStrokeRoundedRectColour(c, rcOuter, 6, 4,
                                 m_bConnected ? CXPColour(255, 0, 160, 0) : CXPColour(255, 160, 0, 0));
        const CXPRect rcInner{rcOuter.left + iScale(4), rcOuter.top + iScale(4), rcOuter.right - iScale(4),
                              rcOuter.bottom - iScale(4)};
        vStrokeRoundedRectColour(c, rcInner, 10, 1, METER_TEXT);
    }
    c.vRestoreGState();
    return W;
}

CXPRect CK37Device::cGetSysMonItemRect(const CXPRect& rcRow)
{
    const uint32_t n = ulGetNumInputs() + ulGetNumOutputs();
    const int32_t lTop = rcRow.top + 10;
    const int32_t lLeft = rcRow.left + 20;
    const int32_t lRight = rcRow.left + static_cast<int32_t>((n * 1.5 + 3) * 8);
    // A row narrower than the bars gives swapped edges: they are put in order.
    return CXPRect{std::min(lLeft, lRight), lTop, std::max(lLeft, lRight),
                   lTop + std::max(0, rcRow.bottom - rcRow.top - 40)};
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
        float fLevel = bConnected ? s.m_cChannelMeter[i].m_lLevel / 100.0f : INPUT_OFFLINE_DB;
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
        const float fLevel = bConnected ? s.m_cChannelMeter[ch].m_lLevel / 100.0f : OUTPUT_OFFLINE_DB;
        const bool bLimiting = bConnected && s.m_cLimiterMeter[o].m_lLevel < -50;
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
