// The RZ8 device drawn outside its control panel: the tile of the side bar's rack list, the
// system-monitor item with a meter bar per input and output, and the meter bars on the device's
// input and module objects in the system view. The bars are the family base's meter bar.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "devices/common/DeviceMeterBar.h"
#include "devices/common/DeviceTileHeader.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int32_t RZ8_TILE_HEIGHT = 40;
constexpr int32_t RZ8_ITEM_HEIGHT = 140;
constexpr float RZ8_METER_OFF_DB = -200.0f;
constexpr float RZ8_INPUT_FLOOR_DB = -60.0f;

const CXPColour RZ8_TILE_TEXT(255, 200, 200, 200);
const CXPColour RZ8_TILE_MODEL_TEXT(255, 0, 156, 190);
const CXPColour RZ8_ITEM_TEXT(255, 221, 221, 221);
const CGfxColour RZ8_TILE_BORDER{0.8, 0.8, 0.8, 1.0};

} // namespace

// Channels count through the inputs first and then the outputs, with the outputs starting at
// RZ8_NUM_INPUTS however many inputs the model has. A disconnected device or a channel past the
// last output reads as -200 dB.
float CRZ8Device::fGetMeterLevel(uint32_t ulChannel)
{
    if (!m_bConnected || ulChannel >= RZ8_NUM_INPUTS + std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS))
        return RZ8_METER_OFF_DB;
    const CMeterObj& c = ulChannel < RZ8_NUM_INPUTS
                             ? m_cCurrentChannels.m_acInputs[ulChannel].m_cMeter
                             : m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_cMeter;
    // Readings are in hundredths of a dB: -1250 becomes -12.5.
    return float(c.lGetReading(CMeterObj::SILENCE)) / 100.0f;
}

bool CRZ8Device::bIsChannelClipping(uint32_t ulChannel)
{
    // A reading of -99 counts as clipping and -100 does not. A disconnected device reads -200 dB
    // and therefore never clips.
    return fGetMeterLevel(ulChannel) > -1.0f;
}

CXPRect CRZ8Device::cDrawMeterBar(IGraphicsContext* pContext, const CXPRect& rcBar, bool bOver, bool bMuted,
                                  float fLevel, float fTop, float fBottom)
{
    // The unit width is 8 scaled by the interface scale. The system view has its own zoom and uses
    // cDrawZoomedMeterBar, which takes the unit from the caller. Both pass on the fire alarm mute
    // state.
    return vDrawDeviceMeterBar(
        pContext, rcBar,
        SDeviceMeterBar{bOver, bMuted, fLevel, fTop, fBottom, iScale(8), m_ulFireAlarmMute != 0});
}

CXPRect CRZ8Device::cDrawZoomedMeterBar(IGraphicsContext* pContext, const CXPRect& rcBar, bool bOver,
                                        bool bMuted, float fLevel, float fTop, float fBottom, int32_t lUnit)
{
    return vDrawDeviceMeterBar(
        pContext, rcBar,
        SDeviceMeterBar{bOver, bMuted, fLevel, fTop, fBottom, lUnit, m_ulFireAlarmMute != 0});
}

int32_t CRZ8Device::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(RZ8_TILE_HEIGHT);
    // Without a context the call only measures: the caller gets the scaled height and nothing is
    // drawn.
    if (!pContext)
        return lHeight;
    IGraphicsContext& c = *pContext;
    const int32_t L = rcTile.left, T = rcTile.top, R = rcTile.right, B = rcTile.bottom;
    const int32_t W = R - L, H = B - T;
    c.vSaveGState();

    // 1. The maker's models have a shaded band with a border; the partner variants draw on the row.
    const bool bMaker = m_ulModelId == RZ8_MODEL_GF73_OLD || m_ulModelId == RZ8_MODEL_GF73 ||
                        m_ulModelId == RZ8_MODEL_GF35 || m_ulModelId == RZ8_MODEL_UGF35;
    if (bMaker)
    {
        // An inner save, so that the clip holds for the gradient only and is gone again before the
        // border is stroked.
        c.vSaveGState();
        c.vBeginPath();
        c.vAddRect(cGfxRect(rcTile));
        c.vClip(EFillRule::NonZero);
        // The gradient runs straight down the tile, dark at the top and bottom edges and slightly
        // lighter halfway.
        c.vDrawLinearGradient(
            {{0.0, {0.2, 0.2, 0.2, 1.0}}, {0.5, {0.27, 0.27, 0.27, 1.0}}, {1.0, {0.2, 0.2, 0.2, 1.0}}},
            CGfxPoint{double(L), double(T)}, CGfxPoint{double(L), double(B)}, 0);
        c.vRestoreGState();
        c.vSetStrokeColour(RZ8_TILE_BORDER);
        c.vSetLineWidth(1.0);
        c.vStrokeRect({L + 0.5, T + 0.5, double(W) - 0.5, double(H) - 0.5});
    }

    // 2-4. Logo, name, and the model under it.
    const int32_t lLogoRight = lDrawDeviceTileLogo(c, m_pLogo.get(), rcTile, 5);
    // The device name is the fallback, so a model without a label below shows its own name on this
    // line as well.
    CXPString strModel = m_strName;
    if (m_ulModelId == RZ8_MODEL_GF73_OLD || m_ulModelId == RZ8_MODEL_GF73)
        strModel = CXPString("GF73");
    else if (m_ulModelId == RZ8_MODEL_GF35)
        strModel = CXPString("GF35");
    else if (m_ulModelId == RZ8_MODEL_UGF35)
        strModel = CXPString("UGF35");
    vDrawDeviceTileNames(c, rcTile, lLogoRight, m_strName, RZ8_TILE_TEXT, strModel, RZ8_TILE_MODEL_TEXT);

    // 5-6. Status light, and the firmware mark beside it.
    const bool bConnected = m_bConnected;
    const bool bUpdate = bConnected && bIsFirmwareUpdateAvailable();
    // State 0 is disconnected, 1 connected, and 2 connected with a firmware update available.
    vDrawStatusLED(&c, {R - iScale(20), B - iScale(15), R - iScale(10), B - iScale(5)},
                   !bConnected ? 0u : (bUpdate ? 2u : 1u));
    if (bUpdate)
        if (CXPImage* pcWarning = pcGetWarningIcon())
            pcWarning->vDraw(c, {R - iScale(44), B - iScale(22), R - iScale(22), B - iScale(1)});

    // 7. Locked: the first user's name and the lock mark.
    if (bIsLocked())
    {
        // The name sits in a fixed array and may fill it without a terminator, so the search for
        // the zero stops at the array's end.
        const auto& ach = m_cSecuritySettings.m_sUserProfile[0].chUsername;
        vDrawText(c, CXPRect::cFromCorners(L + W / 2, B - iScale(30), R - iScale(5), B - iScale(2)),
                  CXPString("Oxygen"), 10,
                  CXPString(std::string(ach.data(), std::find(ach.begin(), ach.end(), '\0'))),
                  TEXT_ALIGN_LEFT | TEXT_ALIGN_BOTTOM, RZ8_TILE_TEXT);
        if (CXPImage* pcLock = pcGetLockIcon())
            pcLock->vDraw(
                c, CXPRect::cFromCorners(R - iScale(21), T + iScale(10), R - iScale(9), B - iScale(17)));
    }
    c.vRestoreGState();
    return lHeight;
}

int32_t CRZ8Device::nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea)
{
    const uint32_t n =
        std::min(ulGetNumInputs(), RZ8_NUM_INPUTS) + std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS);
    // Each bar takes 1.5 units of 8, plus a fixed margin: 12 channels give 24 * 8 + 10 = 202
    // before scaling. The cast drops half units, so 5 channels count as 13 units, not 13.5.
    const int32_t Wd = iScale(int32_t(n * 1.5 + 6.0) * 8 + 10);
    // As with the tile, a null context asks for the size only.
    if (!pContext)
        return Wd;
    IGraphicsContext& c = *pContext;
    const int32_t L = rcArea.left, T = rcArea.top;
    const int32_t lN = int32_t(n);
    c.vSaveGState();
    c.vBeginPath();
    c.vAddRect({double(L), double(T), double(Wd), double(iScale(RZ8_ITEM_HEIGHT))});
    c.vClip(EFillRule::NonZero);
    // Called here for its drawing; the rectangle it returns is not needed. The bars come first, so
    // that a meters-only pass can stop right after them.
    cGetTileChannelRect(&c, {L, T, L + Wd, T + iScale(RZ8_ITEM_HEIGHT)});
    if (bMetersOnly)
    {
        // The early exit has to undo the save above, or the clip would stay on the caller's
        // context.
        c.vRestoreGState();
        return Wd;
    }

    // 4. The dB scale beside the bars.
    const int32_t lTickX = L + iScale(12 * lN + 24);
    c.vSetStrokeColour(RZ8_TILE_BORDER);
    c.vSetLineWidth(1.0);
    for (int32_t d = 0; d <= 50; d += 10)
    {
        // 60 dB span 84 units, starting 18 below the top: the -30 mark lies at 18 + 42 = 60 before
        // scaling.
        const int32_t y = T + iScale(18) + int32_t(d / 60.0 * iScale(84));
        c.vBeginPath();
        c.vMoveTo(lTickX, y);
        c.vAddLineTo(lTickX + iScale(3), y);
        c.vStrokePath();
        char ach[8];
        std::snprintf(ach, sizeof ach, "%d", -d);
        vDrawText(c, {lTickX + iScale(4), y - iScale(5), lTickX + iScale(23), y + iScale(5)},
                  CXPString("Oxygen"), 7, CXPString(ach), TEXT_ALIGN_LEFT | 0x20, RZ8_ITEM_TEXT);
    }

    // 5. Lock mark; 6. name; 7. outline, green while connected.
    if (bIsLocked())
        if (CXPImage* pcLock = pcGetLockIcon())
            pcLock->vDraw(c, {L + Wd - iScale(28), T + iScale(114), L + Wd - iScale(16), T + iScale(127)});
    const CXPRect rcName =
        CXPRect::cFromCorners(L + iScale(20), T + iScale(112), L + Wd - iScale(32), T + iScale(124));
    // A long name is cut at its rectangle, which ends 4 units before the lock mark. The save and
    // restore keep this clip away from the outlines.
    c.vSaveGState();
    c.vBeginPath();
    c.vAddRect(cGfxRect(rcName));
    c.vClip(EFillRule::NonZero);
    vDrawText(c, rcName, CXPString("Oxygen"), 9, m_strName, TEXT_ALIGN_LEFT | 0x20 | 0x80, RZ8_ITEM_TEXT);
    c.vRestoreGState();
    const CXPRect rcOuter =
        CXPRect::cFromCorners(L + iScale(5), T + iScale(5), L + Wd - iScale(10), T + iScale(130));
    // Green while connected, red otherwise.
    vStrokeRoundedRectColour(c, rcOuter, 6, 4,
                             m_bConnected ? CXPColour(255, 0, 160, 0) : CXPColour(255, 160, 0, 0));
    // The second outline lies 4 units outside the first. Its left edge is then 1 unit inside the
    // item and its bottom edge at 134 of 140, so the clip does not cut it.
    const CXPRect rcAround{rcOuter.left - iScale(4), rcOuter.top - iScale(4), rcOuter.right + iScale(4),
                           rcOuter.bottom + iScale(4)};
    vStrokeRoundedRectColour(c, rcAround, 10, 1, RZ8_ITEM_TEXT);
    c.vRestoreGState();
    return Wd;
}

CXPRect CRZ8Device::cGetSysMonItemRect(const CXPRect& rcRow)
{
    const uint32_t n =
        std::min(ulGetNumInputs(), RZ8_NUM_INPUTS) + std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS);
    // Plain units without iScale. For 12 channels the rectangle runs from 20 to 168, which is
    // where the bars start and end at scale 1. A row less than 40 high gives height 0, not a
    // negative one.
    const int32_t lTop = rcRow.top + 10;
    return CXPRect::cFromCorners(rcRow.left + 20, lTop, rcRow.left + int32_t((n * 1.5 + 3.0) * 8),
                                 lTop + std::max(0, rcRow.bottom - rcRow.top - 40));
}

bool CRZ8Device::bGetOutputBarValues(uint32_t ulOutput, float& fLevel, float& fTop, bool& bOver, bool& bMuted)
{
    // On failure the four results are left as they were, so a caller that cannot rule out a bad
    // index must check the return value.
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return false;
    const CRZ8OutputChannel& o = m_cCurrentChannels.m_acOutputs[ulOutput];
    int32_t r = 0;
    if (m_bConnected)
    {
        // The second limiter meter always counts; the first only in mode 1, and then the lower
        // reading wins. While disconnected r stays 0, so no bar is marked as over.
        r = o.m_acLimiterMeters[1].lGetReading(0);
        if (o.m_cLimiter.m_ucMode == 1)
            r = std::min(r, o.m_acLimiterMeters[0].lGetReading(0));
    }
    CCore* pcCore = pcGetCore();
    // The same parameter is read through the core if there is one, otherwise from the device
    // directly.
    const CParamValue cScale =
        pcCore ? pcCore->cGetParameter(ParamRef{m_ulDeviceId, int32_t(8 + ulOutput), 7, 1, 0, 0})
               : cGetParameter(ParamRef{m_ulDeviceId, int32_t(8 + ulOutput), 7, 1, 0, 0});
    fTop = float(cScale.lValue) / 100.0f;
    // The level is capped at the top of the scale. The 8 has to equal RZ8_NUM_INPUTS, because
    // fGetMeterLevel subtracts that constant to find the output.
    fLevel = std::min(fTop, fGetMeterLevel(8 + ulOutput));
    // A reading of -51 marks the bar and -50 does not.
    bOver = r < -50;
    bMuted = (o.m_cGain.m_ucFlags & 1u) != 0;
    return true;
}

CXPRect CRZ8Device::cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea)
{
    const int32_t L = rcArea.left, T = rcArea.top;
    const int32_t y0 = T + iScale(10);
    // The bars start 10 below the top and end 30 above the bottom, before scaling. An area too low
    // for that gives bars of height 0.
    const int32_t y1 = y0 + std::max(0, (rcArea.bottom - rcArea.top) - iScale(40));
    const int32_t lInputs = int32_t(std::min(ulGetNumInputs(), RZ8_NUM_INPUTS));
    const int32_t lOutputs = int32_t(std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS));
    CXPRect rcUnion{};
    for (int32_t i = 0; i < lInputs; ++i)
    {
        const bool bMuted = (m_cCurrentChannels.m_acInputs[size_t(i)].m_cGain.m_ucFlags & 1u) != 0;
        // A disconnected or muted input is drawn at the bottom of its -60 to 0 dB scale. That
        // value is also below -1 dB, so such an input never shows as over.
        float fLevel = m_bConnected ? fGetMeterLevel(uint32_t(i)) : RZ8_INPUT_FLOOR_DB;
        if (bMuted)
            fLevel = RZ8_INPUT_FLOOR_DB;
        const int32_t x = L + iScale(20 + 12 * i);
        const CXPRect r = cDrawMeterBar(pContext, {x, y0, x + iScale(8), y1}, fLevel >= -1.0f, bMuted, fLevel,
                                        0.0f, -60.0f);
        bUnionRect(rcUnion, rcUnion, r);
    }
    for (int32_t j = 0; j < lOutputs; ++j)
    {
        float fLevel = 0, fTop = 0;
        bool bOver = false, bMuted = false;
        // The return value can be ignored, since j stays below RZ8_NUM_OUTPUTS.
        bGetOutputBarValues(uint32_t(j), fLevel, fTop, bOver, bMuted);
        // Bars are 12 apart, and the outputs start 8 further on to set the groups apart: with 8
        // inputs the last one ends at 112 and the first output starts at 124, before scaling.
        const int32_t x = L + iScale(28 + 12 * lInputs + 12 * j);
        // The scale always spans 60 dB below the output's own top: a top of 20 dB gives -40 to 20.
        const CXPRect r =
            cDrawMeterBar(pContext, {x, y0, x + iScale(8), y1}, bOver, bMuted, fLevel, fTop, fTop - 60.0f);
        bUnionRect(rcUnion, rcUnion, r);
    }
    return rcUnion;
}

CXPRect CRZ8Device::cDrawSystemObjectPart(IGraphicsContext* pContext, const CXPRect& rcObject, int32_t nIndex,
                                          int32_t nKind)
{
    const double z = dGetSystemViewZoom();
    // Whole units, so widths and steps stay integers. Zoom 1 gives a unit of 8 and a step of 12;
    // zoom 0.6 gives 4 and 6.
    const int32_t u = int32_t(8 * z);
    const int32_t lStep = int32_t(1.5 * u);
    const int32_t R = rcObject.right, T = rcObject.top;
    const int32_t y0 = T + int32_t(5 * z);
    const int32_t y1 = y0 + std::max(0, rcObject.bottom - (T + int32_t(10 * z)));
    CXPRect rcUnion{};
    // Kind 4 is an input object with one bar, kind 1 a module with a bar per way. Another kind or
    // an index out of range draws nothing and returns an empty rectangle.
    if (nKind == 4)
    {
        if (nIndex < 0 || nIndex >= int32_t(std::min(ulGetNumInputs(), RZ8_NUM_INPUTS)))
            return rcUnion;
        const bool bMuted = (m_cCurrentChannels.m_acInputs[size_t(nIndex)].m_cGain.m_ucFlags & 1u) != 0;
        float fLevel = m_bConnected ? fGetMeterLevel(uint32_t(nIndex)) : RZ8_INPUT_FLOOR_DB;
        if (bMuted)
            fLevel = RZ8_INPUT_FLOOR_DB;
        // The halves cancel out, so the bar is exactly u wide even for an odd unit: at u = 8 it
        // runs from R - 12 to R - 4, at u = 9 from R - 13 to R - 4.
        const int32_t x0 = R - 2 * (u + u / 2) + lStep;
        const int32_t x1 = R - (u + 2 * (u / 2)) + lStep;
        return cDrawZoomedMeterBar(pContext, {x0, y0, x1, y1}, fLevel >= -1.0f, bMuted, fLevel, 0.0f, -60.0f,
                                   u);
    }
    if (nKind != 1 || nIndex < 0 || nIndex >= int32_t(RZ8_MODULE_SLOTS))
        return rcUnion;
    CModuleInfo& cModule = m_cCurrentModules[size_t(nIndex)];
    // The number of ways comes from the module's parameters and is limited before it drives the
    // loop and the layout.
    const int32_t w = std::clamp<int32_t>(
        int32_t(cModule.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 111, nIndex, 0}).ulValue), 0,
        MODULE_WAY_COUNT);
    for (int32_t k = 0; k < w; ++k)
    {
        // The module tells which output each way uses. An output number out of range is refused by
        // bGetOutputBarValues, and its place stays empty because x depends on k alone.
        const uint32_t o = cModule.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 112, nIndex, k}).ulValue;
        float fLevel = 0, fTop = 0;
        bool bOver = false, bMuted = false;
        if (!bGetOutputBarValues(o, fLevel, fTop, bOver, bMuted))
            continue;
        // The bars are lined up from the right edge: two ways at u = 8 start at R - 24 and R - 12,
        // so the last one sits where an input's bar would.
        const int32_t x = R - (w + 1) * (u + u / 2) + lStep * (k + 1);
        const CXPRect r =
            cDrawZoomedMeterBar(pContext, {x, y0, x + u, y1}, bOver, bMuted, fLevel, fTop, fTop - 60.0f, u);
        bUnionRect(rcUnion, rcUnion, r);
    }
    return rcUnion;
}

double CRZ8Device::dGetSystemViewZoom()
{
    CCore* pcCore = pcGetCore();
    ISystemViewGroupHooks* pcHooks = pcGetSystemViewGroupHooks();
    if (!pcCore || !pcCore->m_pSystemView || !pcHooks)
        return 1.0;
    const double z = pcHooks->dGetZoom(pcCore->m_pSystemView);
    // A zero or negative zoom would collapse the bars, so it counts as 1, just like a missing
    // core, view or hook.
    return z > 0 ? z : 1.0;
}
