#include "ui/panels/rz8/RZ8ControlPanel.h"

// The layout: every call places every control for the panel's rectangle from an 840 x 681 design.
// s = min(sx, sy) scales lengths; right-anchored positions use sx. Sums are formed in float and
// truncated toward zero where a position is taken; every rectangle is normalised before it is set.
// The frame (logo, header, navigation row, the column under "ID", preset name line and selector
// rows) is placed here first; the pages follow.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "model/ModuleInfo.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Truncation toward zero of a position formed in float.
int32_t nRZ8Trunc(float f)
{
    return static_cast<int32_t>(f);
}

constexpr auto& vRZ8SetRect = CControlPlacement::vSet;
constexpr auto& rcRZ8 = CControlPlacement::rcOf;
} // namespace

void CRZ8ControlPanel::vResize(const CXPRect& cRect)
{
    const CXPPoint cOldSize = m_cViewSize;
    CBaseControlPanel::vResize(cRect);
    m_nWidth = cRect.right - cRect.left;
    // An open drop-down list closes before its control moves; a layout at the same size (the page
    // reset that a unit's status asks for every second) moves nothing and leaves it open.
    if (auto* pcCombo = dynamic_cast<CComboBoxControl*>(m_pcCaptureControl))
        if (cOldSize.x != m_cViewSize.x || cOldSize.y != m_cViewSize.y)
            (void)pcCombo->cOnLoseFocus();
    vLayoutFrame(cRect);
    vLayoutStrips(cRect);
    vLayoutEQ(cRect);
    vLayoutModules(cRect);
    vLayoutSourceRows(cRect);
    vLayoutDEQPage(cRect);
    vLayoutFailover(cRect);
    vLayoutFailoverSourceMeters(cRect);
    vLayoutGroupButtons(cRect);
    vLayoutMonitor(cRect);
    vLayoutModuleEdit(cRect);
    vLayoutSystemPage(cRect);
    vLayoutPresets(cRect);
    vLayoutMixer(cRect);
}

void CRZ8ControlPanel::vLayoutFrame(const CXPRect& R)
{
    const int32_t W = R.right - R.left;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    CRZ8Device& d = *m_pcDevice;

    // Logo: 100 design units wide (200 for BraskNine), the height from the image's proportions.
    ESharedImage eLogo = IMG_LOGO_MAKER;
    int32_t nDesignWidth = 100;
    if (d.bIsOKTDevice())
        eLogo = IMG_LOGO_OKT;
    else if (d.bIsBraskNineDevice())
        eLogo = IMG_LOGO_BRASKNINE, nDesignWidth = 200;
    else if (d.bIsWENDevice())
        eLogo = IMG_LOGO_WEN;
    const CXPImage* pcLogoImage = pcImage(eLogo);
    const int32_t nImageWidth = pcLogoImage ? pcLogoImage->nGetWidth() : 0;
    const int32_t nImageHeight = pcLogoImage ? pcLogoImage->nGetHeight() : 0;
    // An image that did not load has no proportions: the logo keeps no height.
    const int32_t nDesignHeight =
        nImageWidth > 0 ? nRZ8Trunc(float(nImageHeight) * (float(nDesignWidth) / float(nImageWidth))) : 0;
    vRZ8SetRect(m_pcLogo, 6, R.top + 6, nRZ8Trunc(6 + float(nDesignWidth) * s),
                nRZ8Trunc(float(R.top + 6) + float(nDesignHeight) * s));
    const CXPRect rcLogo = rcRZ8(m_pcLogo);

    // Header label, identify button and status text; the right end is anchored with sx.
    vRZ8SetRect(m_pcTitleText, nRZ8Trunc(float(rcLogo.right) + 5 * sx), nRZ8Trunc(7 * s),
                nRZ8Trunc(float(W) - 163 * sx), nRZ8Trunc(32 * s));
    CXPRect H = rcRZ8(m_pcTitleText);
    vRZ8SetRect(m_pcIDButton, nRZ8Trunc(float(W - 6) - 75 * sx), H.top, W - 6, H.bottom - 2);
    const CXPRect rcID = rcRZ8(m_pcIDButton);
    vRZ8SetRect(m_pcOnlineStatusText, H.right + 5, H.top, rcID.left - 5, H.bottom);
    const CXPRect rcStatus = rcRZ8(m_pcOnlineStatusText);

    // Navigation row.
    const int32_t nNavTop = nRZ8Trunc(float(H.bottom) + 2 * s);
    const int32_t nNavBottom = nNavTop + nRZ8Trunc(20 * s);
    const int32_t x0 = H.left + 2;
    const int32_t nAvailable = W - (rcID.right - rcID.left) - (rcStatus.right - rcStatus.left) - 18;
    // The 602 has a row of five: "Mixer", "Input Proc", "Output Proc", "Presets" and its own
    // "System". Every other model has a row of seven, where the GF35 models (601, 602) have no
    // "Modules" and "Outputs" and the partner models end with "Monitor".
    const bool bFiveRow = bIsUGF35() && !bIsGF73() && !bIsOEMVariant();
    const bool bGF35 = bIsMixerModel();
    const int32_t w = bFiveRow ? (nAvailable - x0 - 20) / 5 : (nAvailable - x0 - 30) / 7;
    int32_t x = x0;
    auto vNext = [&](CBaseControl* pc, int32_t nWiden = 0)
    {
        vRZ8SetRect(pc, x - nWiden, nNavTop, x + w + nWiden, nNavBottom);
        x += w + 5;
    };
    if (bFiveRow)
        vNext(m_pcMixerButton);
    else
    {
        vNext(m_pcSystemButton);
        // The home icon's face stays at most 25 units wide, at the left of the button.
        if (m_pcSystemButton)
            m_pcSystemButton->m_iImageInsetRight = nRZ8Trunc(float(w) - 25 * s);
        vNext(m_pcFailoverButton);
    }
    if (ulNumInputs() != 0)
        vNext(m_pcInputProcButton);
    vNext(m_pcOutputProcButton);
    if (!bGF35)
    {
        vNext(m_pcModulesButton);
        vNext(m_pcOutputsButton, 1);
    }
    vNext(m_pcPresetsButton);
    if (bIsOEMVariant())
        vNext(m_pcMonitorButton);
    else if (bFiveRow)
        vNext(m_pcMixerSystemButton);
    if (bGF35)
    {
        // The buttons this row leaves out would stay where they were built, at the panel's corner.
        // Each takes the place of a button that is never shown with it: on the 601 "Mixer" and
        // its "System" those of "System" (view 4) and "Failover", which the model hides; "Modules"
        // (shown on its own view only) that of the view-144 "System", which that view lacks.
        if (!bFiveRow)
        {
            vRZ8SetRect(m_pcMixerButton, rcRZ8(m_pcSystemButton).left, nNavTop, rcRZ8(m_pcSystemButton).right,
                        nNavBottom);
            vRZ8SetRect(m_pcMixerSystemButton, rcRZ8(m_pcFailoverButton).left, nNavTop,
                        rcRZ8(m_pcFailoverButton).right, nNavBottom);
        }
        const CXPRect rcMixerSystem = rcRZ8(m_pcMixerSystemButton);
        vRZ8SetRect(m_pcModulesButton, rcMixerSystem.left, nNavTop, rcMixerSystem.right, nNavBottom);
    }

    // Header label once more, level with the status text.
    vRZ8SetRect(m_pcTitleText, nRZ8Trunc(float(rcLogo.right) + 5 * sx), rcStatus.top,
                nRZ8Trunc(float(W) - 163 * sx), rcStatus.bottom);
    H = rcRZ8(m_pcTitleText);

    // The column under "ID": the first row stays free, then each output's FIR buttons (all in the
    // same place), then "SMAART".
    const int32_t g = nRZ8Trunc(5 * s);
    const int32_t r = nRZ8Trunc(15 * s);
    int32_t nColumnBottom = rcID.bottom + g + r;
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
    {
        const int32_t nTop = rcID.bottom + g + r + g;
        vRZ8SetRect(m_pcFIRConfigButton[o], rcID.left, nTop, rcID.right, nTop + r);
        vRZ8SetRect(m_pcRemoveFIRButton[o], rcID.left, nTop + r + g, rcID.right, nTop + r + g + r);
        if (m_pcRemoveFIRButton[o])
            nColumnBottom = nTop + r + g + r;
    }
    vRZ8SetRect(m_pcSmaartButton, rcID.left, nColumnBottom + g, rcID.right, nColumnBottom + g + r);
    // The measurement list from under "SMAART" down, at the panel's right edge.
    const CXPRect rcSmaart = rcRZ8(m_pcSmaartButton);
    vRZ8SetRect(m_pcSmaartControl, nRZ8Trunc(float(R.right) - 250 * s), rcSmaart.bottom + 5, R.right - 2,
                nRZ8Trunc(float(rcSmaart.bottom) + 350 * s));
    if (m_pcSmaartControl)
        m_pcSmaartControl->vClampScroll();

    // Preset name line under the row, from the leftmost placed button to "Presets".
    const CXPRect rcPresets = rcRZ8(m_pcPresetsButton);
    // On the GF35 models "Modules" is not in the row: the line starts with the row instead.
    const CXPRect rcFirst = rcRZ8(bGF35 ? m_pcMixerButton : m_pcModulesButton);
    vRZ8SetRect(m_pcPresetNameText, rcFirst.left, nRZ8Trunc(float(rcPresets.bottom) + 3 * s), rcPresets.right,
                nRZ8Trunc(float(rcPresets.bottom) + 15 * s));

    // The load progress bar inside the header box, at its right end.
    if (m_pcLoadProgress)
    {
        const int32_t nBar = m_pcLoadProgress->m_cRect.right - m_pcLoadProgress->m_cRect.left;
        vRZ8SetRect(m_pcLoadProgress, H.right - 3 - nBar, rcStatus.top + 3, H.right - 3, rcStatus.bottom - 3);
    }

    // Selector rows: eight cells with 5-pixel gaps across the header label's width.
    const int32_t nSpan = (H.right - H.left) - 39;
    const int32_t cy = nRZ8Trunc(float(H.bottom) + 55 * s);
    const uint32_t ulInputs = ulNumInputs();
    if (ulInputs != 0)
    {
        const int32_t c = int32_t(uint32_t(std::max(nSpan, 0)) / ulInputs);
        for (uint32_t i = 0; i < ulInputs; ++i)
        {
            const int32_t l = H.left + 2 + int32_t(i) * (c + 5);
            vRZ8SetRect(m_pcInputSelectButton[i], l, nRZ8Trunc(float(cy) - 2 * s), l + c,
                        nRZ8Trunc(float(cy) + 18 * s));
        }
    }
    const uint32_t ulFailover = ulNumFailoverChannels();
    {
        const int32_t c = int32_t(uint32_t(std::max(nSpan, 0)) / (ulFailover ? ulFailover : 8u));
        for (uint32_t k = 0; k < ulFailover; ++k)
        {
            const int32_t l = H.left + 2 + int32_t(k) * (c + 5);
            vRZ8SetRect(m_pcFailoverChannelButton[k], l, cy, l + c, nRZ8Trunc(float(cy) + 20 * s));
        }
    }
    const uint32_t ulSlots = ulNumModuleSlots();
    if (ulSlots != 0)
    {
        const int32_t c = int32_t(uint32_t(std::max(nSpan, 0)) / ulSlots);
        const int32_t mt = nRZ8Trunc(float(H.bottom) + 42 * s);
        const auto* pcModules = d.pcGetModules(0);
        int32_t nCursor = H.left + 2;
        for (uint32_t p = 0; p < ulSlots && pcModules; ++p)
        {
            const int32_t m = d.ulGetChannelModuleSlot(int32_t(p));
            // A slot a damaged order names twice takes room once, at its first place.
            if (m < 0 || uint32_t(m) >= ulSlots || !d.bIsModuleSlotUsed(m) ||
                d.nFindChannelOfModuleSlot(m) != int32_t(p))
                continue;
            const CModuleInfo& cModule = (*pcModules)[size_t(m)];
            // A record that claims no ways, or more than a module has, is drawn within them.
            const int32_t k = std::clamp<int32_t>(cModule.m_ulNumWays, 1, MODULE_WAY_COUNT);
            vRZ8SetRect(m_pcModuleSelectButton[size_t(m)], nCursor, mt, nCursor + (k * c + (k - 1) * 5),
                        nRZ8Trunc(float(mt) + 15 * s));
            const CXPRect rcModule = rcRZ8(m_pcModuleSelectButton[size_t(m)]);
            const int32_t q = int32_t(uint32_t(rcModule.right - rcModule.left) / uint32_t(k));
            for (int32_t j = 0; j < k; ++j)
            {
                const uint32_t o = cModule.m_ucWayOutputs[size_t(j)];
                if (o >= MAX_OUTPUTS)
                    continue;
                vRZ8SetRect(m_pcOutputSelectButton[o], rcModule.left + j * q,
                            nRZ8Trunc(float(rcModule.bottom) + s), rcModule.left + (j + 1) * q,
                            nRZ8Trunc(float(rcModule.bottom) + 16 * s));
            }
            nCursor = rcModule.right + 5;
        }
    }
    // "Show Module EQ", under the graphs at the right of the output page.
    {
        const float X = float(nRZ8Trunc(float(R.right) - 230 * sx - 85 * s - 6 * s));
        vRZ8SetRect(m_pcShowModuleEQButton, nRZ8Trunc(X + 5 * s), nRZ8Trunc(float(R.bottom) - 216 * sy - 6),
                    nRZ8Trunc(X + 80 * s), nRZ8Trunc(float(R.bottom) - 203 * sy - 6));
    }
    if (ulInputs != 0 && m_pcInputSelectButton[0])
    {
        const CXPRect& rcIn0 = m_pcInputSelectButton[0]->m_cRect;
        vRZ8SetRect(m_pcEQButton, nRZ8Trunc(float(rcIn0.left) - 55 * s), nRZ8Trunc(float(H.bottom) + 40 * s),
                    rcIn0.left - 5, nRZ8Trunc(float(H.bottom) + 57 * s));
        vRZ8SetRect(m_pcDEQButton, nRZ8Trunc(float(rcIn0.left) - 55 * s), nRZ8Trunc(float(H.bottom) + 59 * s),
                    rcIn0.left - 5, nRZ8Trunc(float(H.bottom) + 76 * s));
    }
}

void CRZ8ControlPanel::vLayoutStrips(const CXPRect& R)
{
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const float fBottom = float(R.bottom);
    const int32_t gx = nRZ8Trunc(float(R.right) - 38 * sx);
    const int32_t nx = nRZ8Trunc(float(R.right) - 45 * sx);
    const int32_t h52 = int32_t(uint32_t(nRZ8Trunc(52 * s)) >> 1);
    const int32_t r15 = nRZ8Trunc(15 * s);
    // The channel graphs' rectangle: the strips hang from its top.
    const int32_t nGraphTop = nRZ8Trunc(110 * s);

    auto vFader = [&](CBaseControl* pcFader, CBaseControl* pcMeter)
    {
        vRZ8SetRect(pcFader, nRZ8Trunc(float(gx) - 12 * s), nGraphTop + 10, nRZ8Trunc(float(gx) + 12 * s),
                    nRZ8Trunc(fBottom - 248 * sy));
        const CXPRect f = rcRZ8(pcFader);
        vRZ8SetRect(pcMeter, nRZ8Trunc(float(f.left) - 16 * s), f.top + 17 + (f.bottom - f.top - 36) / 3,
                    nRZ8Trunc(float(f.left) - 4 * s), f.bottom - 18);
    };

    const CXPRect rcID = rcRZ8(m_pcIDButton);
    const CXPRect rcPresets = rcRZ8(m_pcPresetsButton);
    for (uint32_t i = 0; i < ulNumInputs(); ++i)
    {
        // Compressor: the transfer graph, its gain-reduction meter and two columns of values.
        const int32_t gl = nRZ8Trunc(320 * sx), gt = nRZ8Trunc(fBottom - 140 * sy);
        vRZ8SetRect(m_pcCompGraph[i], gl, gt, gl + nRZ8Trunc(100 * s), gt + nRZ8Trunc(100 * s));
        const CXPRect g = rcRZ8(m_pcCompGraph[i]);
        const int32_t ml = g.right + nRZ8Trunc(6 * s);
        vRZ8SetRect(m_pcCompGRMeter[i], ml, g.top, ml + nRZ8Trunc(12 * s), g.bottom);
        const int32_t w60 = nRZ8Trunc(60 * s);
        auto vBelow = [&](CBaseControl* pc, int32_t x, const CBaseControl* pcAbove)
        {
            const float fTop = float(rcRZ8(pcAbove).top + nRZ8Trunc(20 * sy)) + 15 * sy;
            vRZ8SetRect(pc, x, nRZ8Trunc(fTop), x + w60, nRZ8Trunc(fTop + 15 * s));
        };
        const int32_t x1 = nRZ8Trunc(450 * sx), x2 = nRZ8Trunc(522 * sx);
        vRZ8SetRect(m_pcCompThresholdText[i], x1, g.top, x1 + w60, nRZ8Trunc(float(g.top) + 15 * s));
        vBelow(m_pcCompAttackText[i], x1, m_pcCompThresholdText[i]);
        vRZ8SetRect(m_pcCompReleaseText[i], x2, g.top, x2 + w60, nRZ8Trunc(float(g.top) + 15 * s));
        vRZ8SetRect(m_pcCompRatioText[i], x2, rcRZ8(m_pcCompAttackText[i]).top, x2 + w60,
                    rcRZ8(m_pcCompAttackText[i]).bottom);
        vBelow(m_pcCompKneeText[i], x2, m_pcCompRatioText[i]);

        vRZ8SetRect(m_pcShowInSystemViewCheckBox[i], rcID.left + nRZ8Trunc(15 * s),
                    nRZ8Trunc(float(rcPresets.bottom) + 10 * s), rcID.left,
                    nRZ8Trunc(float(rcPresets.bottom) + 25 * s));

        // Gain strip: fader and meter, the gain value under the fader and the total gain under
        // that; then mute, polarity and delay at fixed heights from the bottom, one to each of the
        // "Mute", "Phase" and "Delay" boxes stacked down the column.
        vFader(m_pcInputFader[i], m_pcInputMeter[i]);
        const CXPRect f = rcRZ8(m_pcInputFader[i]);
        vRZ8SetRect(m_pcInputGainText[i], nx - h52, f.bottom, nx + h52, f.bottom + r15);
        const int32_t nBelow = rcRZ8(m_pcInputGainText[i]).bottom + 5;
        vRZ8SetRect(m_pcInputTotalGainText[i], nx - h52, nBelow, nx + h52, nBelow + r15);
        const int32_t yMute = nRZ8Trunc(fBottom - 164 * sy), yPol = nRZ8Trunc(fBottom - 96 * sy);
        const int32_t r15Half = int32_t(uint32_t(r15) >> 1);
        vRZ8SetRect(m_pcInputMuteButton[i], nx - h52, yMute - r15Half, nx + h52, yMute + r15Half);
        vRZ8SetRect(m_pcInputPolarityButton[i], nx - h52, yPol - r15Half, nx + h52, yPol + r15Half);
        const int32_t yDelay = nRZ8Trunc(fBottom - 36 * sy);
        vRZ8SetRect(m_pcInputDelayText[i], nx - h52, yDelay, nx + h52, yDelay + r15);
    }

    for (uint32_t o = 0; o < ulNumOutputs(); ++o)
    {
        vFader(m_pcOutputFader[o], m_pcOutputMeter[o]);
        const CXPRect f = rcRZ8(m_pcOutputFader[o]);
        // The gain value under the fader, the total gain (module and groups added) under that, and
        // the delay at the foot of the column, as on the input page.
        const float fx = float(nx) + 9 * s;
        vRZ8SetRect(m_pcOutputGainText[o], nRZ8Trunc(fx - 26 * s), f.bottom, nRZ8Trunc(fx + 26 * s),
                    nRZ8Trunc(float(f.bottom) + 15 * s));
        const int32_t nName = rcRZ8(m_pcOutputGainText[o]).bottom;
        vRZ8SetRect(m_pcOutputTotalGainText[o], nRZ8Trunc(fx - 52 * s), nName, nRZ8Trunc(fx + 52 * s),
                    nRZ8Trunc(float(nName) + 15 * s));
        const int32_t l = nRZ8Trunc(float(nx) - 26 * s), r = nRZ8Trunc(float(nx) + 26 * s);
        vRZ8SetRect(m_pcOutputMuteButton[o], l, nRZ8Trunc(fBottom - 175 * sy - 7 * s), r,
                    nRZ8Trunc(fBottom - 175 * sy + 7.5f * s));
        vRZ8SetRect(m_pcOutputPolarityButton[o], l, nRZ8Trunc(fBottom - 93 * sy - 7.5f * s), r,
                    nRZ8Trunc(fBottom - 93 * sy + 7.5f * s));
        vRZ8SetRect(m_pcOutputDelayText[o], l, nRZ8Trunc(fBottom - 24 * sy), r,
                    nRZ8Trunc(fBottom - 24 * sy + 15 * s));
        // The module's and the groups' states in two pairs, under mute and under polarity.
        auto vPair = [&](const CBaseControl* pcAbove, CBaseControl* pcFirst, CBaseControl* pcSecond)
        {
            const CXPRect a = rcRZ8(pcAbove);
            const int32_t pl = nRZ8Trunc(float(a.left) - 4 * s), pr = nRZ8Trunc(float(a.left) + 14 * s);
            vRZ8SetRect(pcFirst, pl, nRZ8Trunc(float(a.bottom) + s), pr, nRZ8Trunc(float(a.bottom) + 17 * s));
            const int32_t b = rcRZ8(pcFirst).bottom;
            vRZ8SetRect(pcSecond, pl, nRZ8Trunc(float(b) + s), pr, nRZ8Trunc(float(b) + 17 * s));
        };
        vPair(m_pcOutputMuteButton[o], m_pcModuleMuteIndicator[o], m_pcGroupMuteIndicator[o]);
        vPair(m_pcOutputPolarityButton[o], m_pcModulePolarityIndicator[o], m_pcGroupPolarityIndicator[o]);

        // Limiter: the auto button, the band-mode choice under it, the crossover under that, and
        // the values of each band in a column of five.
        const int32_t bl = nRZ8Trunc(338 * sx), bt = nRZ8Trunc(fBottom - 150 * sy);
        vRZ8SetRect(m_pcLimiterAutoButton[o], bl, bt, nRZ8Trunc(338 * sx + 52 * s),
                    nRZ8Trunc(fBottom - 150 * sy + 25 * s));
        const CXPRect btn = rcRZ8(m_pcLimiterAutoButton[o]);
        const int32_t nModeTop = btn.top + nRZ8Trunc(50 * sy);
        vRZ8SetRect(m_pcLimiterModeCombo[o], nRZ8Trunc(float(btn.left) - 14 * s), nModeTop,
                    nRZ8Trunc(float(btn.right) + 14 * s), nRZ8Trunc(float(nModeTop) + 15 * s));
        const int32_t nCrossTop = nModeTop + nRZ8Trunc(50 * sy);
        vRZ8SetRect(m_pcLimiterCrossoverText[o], btn.left, nCrossTop, btn.right,
                    nRZ8Trunc(float(nCrossTop) + 15 * s));
        const std::array<CBaseControl*, 5> apcA = {
            m_pcLimiterBand1ThresholdText[o], m_pcLimiterBand1AttackText[o], m_pcLimiterBand1ReleaseText[o],
            m_pcLimiterBand1ClipThresholdText[o], m_pcLimiterBand1ClipReleaseText[o]};
        const std::array<CBaseControl*, 5> apcB = {
            m_pcLimiterBand2ThresholdText[o], m_pcLimiterBand2AttackText[o], m_pcLimiterBand2ReleaseText[o],
            m_pcLimiterBand2ClipThresholdText[o], m_pcLimiterBand2ClipReleaseText[o]};
        auto vColumn = [&](const std::array<CBaseControl*, 5>& apc, float x)
        {
            int32_t nTop = btn.top;
            for (CBaseControl* pc : apc)
            {
                vRZ8SetRect(pc, nRZ8Trunc(x), nTop, nRZ8Trunc(x + 52 * s), nRZ8Trunc(float(nTop) + 15 * s));
                nTop = rcRZ8(pc).bottom + nRZ8Trunc(15 * sy);
            }
        };
        const int32_t nMeterWidth = rcRZ8(m_pcOutputMeter[o]).right - rcRZ8(m_pcOutputMeter[o]).left;
        auto vMeterBeside = [&](CBaseControl* pcMeter, const std::array<CBaseControl*, 5>& apc, int32_t nGap)
        {
            const CXPRect a = rcRZ8(apc[0]);
            vRZ8SetRect(pcMeter, a.right + nGap, a.top, a.right + nGap + nMeterWidth, rcRZ8(apc[2]).top);
        };
        if (bIsDualBandLimiter(o))
        {
            vColumn(apcA, 420 * sx);
            vColumn(apcB, 507 * sx);
            vMeterBeside(m_pcLimiterGRMeter[0][o], apcA, nRZ8Trunc(4 * sx));
            vMeterBeside(m_pcLimiterGRMeter[1][o], apcB, nRZ8Trunc(4 * sx));
        }
        else
        {
            // One band: both columns and both meters share one place.
            vColumn(apcA, 473 * sx);
            for (size_t k = 0; k < apcA.size(); ++k)
                vRZ8SetRect(apcB[k], rcRZ8(apcA[k]).left, rcRZ8(apcA[k]).top, rcRZ8(apcA[k]).right,
                            rcRZ8(apcA[k]).bottom);
            vMeterBeside(m_pcLimiterGRMeter[0][o], apcA, nRZ8Trunc(6 * sx));
            const CXPRect m = rcRZ8(m_pcLimiterGRMeter[0][o]);
            vRZ8SetRect(m_pcLimiterGRMeter[1][o], m.left, m.top, m.right, m.bottom);
        }
    }
}

void CRZ8ControlPanel::vLayoutBandEditor(const CXPRect& R, uint32_t ulChannel)
{
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const bool bInput = ulChannel < MAX_INPUTS;
    const size_t k = bInput ? ulChannel : ulChannel - MAX_INPUTS;
    const int32_t cx = nRZ8Trunc(float(R.right) - 155 * sx);
    const CXPRect g = rcRZ8(m_pcPEQGraph[ulChannel]);
    const int32_t t0 = nRZ8Trunc(float(g.top) + 10 * s);
    // The editor's vertical unit shares the room under the graph's top; its size unit never
    // exceeds the scale, so a short window shrinks the editor to fit.
    const float v = float(nRZ8Trunc(float(R.bottom) - 200 * s - 6) - t0) / 335.0f;
    const float u = std::isnan(v) ? s : std::min(s, v);
    CBaseControl* pcAdd =
        bInput ? static_cast<CBaseControl*>(m_pcInputAddBandButton[k]) : m_pcOutputAddBandButton[k];
    CBaseControl* pcRemove = bInput ? m_pcInputRemoveBandButton[k] : m_pcOutputRemoveBandButton[k];
    CBaseControl* pcPrev = bInput ? m_pcInputPrevBandButton[k] : m_pcOutputPrevBandButton[k];
    CBaseControl* pcNext = bInput ? m_pcInputNextBandButton[k] : m_pcOutputNextBandButton[k];
    CBaseControl* pcNumber = bInput ? m_pcInputBandNumberText[k] : m_pcOutputBandNumberText[k];
    CBaseControl* pcType = bInput ? static_cast<CBaseControl*>(m_pcInputBandTypeIndicator[k])
                                  : static_cast<CBaseControl*>(m_pcOutputBandTypeIndicator[k]);
    CBaseControl* pcGain = bInput ? m_pcInputBandGainText[k] : m_pcOutputBandGainText[k];
    CBaseControl* pcQ = bInput ? m_pcInputBandQText[k] : m_pcOutputBandQText[k];
    CBaseControl* pcFreq = bInput ? m_pcInputBandFreqText[k] : m_pcOutputBandFreqText[k];
    CBaseControl* pcBypass = bInput ? m_pcInputBandBypassButton[k] : m_pcOutputBandBypassButton[k];

    const float fcx = float(cx);
    vRZ8SetRect(pcAdd, nRZ8Trunc(fcx - 35 * sx - 30 * u), t0, nRZ8Trunc(fcx - 33 * sx + 30 * u),
                nRZ8Trunc(float(t0) + 24 * u));
    vRZ8SetRect(pcRemove, nRZ8Trunc(fcx + 35 * sx - 30 * u), t0, nRZ8Trunc(fcx + 35 * sx + 30 * u),
                nRZ8Trunc(float(t0) + 24 * u));
    const CXPRect a = rcRZ8(pcAdd), r = rcRZ8(pcRemove);
    const int32_t st = nRZ8Trunc(float(a.bottom) + 10 * v), sb = nRZ8Trunc(float(a.bottom) + 10 * v + 20 * u);
    vRZ8SetRect(pcPrev, a.left + 10, st, nRZ8Trunc(float(a.left + 10) + 20 * u), sb);
    vRZ8SetRect(pcNext, nRZ8Trunc(float(r.right - 10) - 20 * u), st, r.right - 10, sb);
    const CXPRect p = rcRZ8(pcPrev), n = rcRZ8(pcNext);
    vRZ8SetRect(pcNumber, nRZ8Trunc(float(p.right) + 10 * u), p.top, nRZ8Trunc(float(n.left) - 10 * u),
                p.bottom);
    vRZ8SetRect(pcType, nRZ8Trunc(fcx - 15 * u), nRZ8Trunc(float(p.bottom) + 7 * v), nRZ8Trunc(fcx + 15 * u),
                nRZ8Trunc(float(p.bottom) + 7 * v + 30 * u));
    const int32_t gt = nRZ8Trunc(float(rcRZ8(pcType).bottom) + 20 * v);
    vRZ8SetRect(pcGain, nRZ8Trunc(fcx - 50 * u), gt, nRZ8Trunc(fcx + 50 * u), nRZ8Trunc(float(gt) + 20 * u));
    const int32_t qt = nRZ8Trunc(float(gt) + 20 * v + 20 * v);
    vRZ8SetRect(pcQ, nRZ8Trunc(fcx - 50 * u), qt, nRZ8Trunc(fcx + 50 * u),
                nRZ8Trunc(float(gt) + 20 * v + 20 * v + 20 * u));
    const int32_t ft = nRZ8Trunc(float(qt) + 20 * v + 20 * v);
    vRZ8SetRect(pcFreq, nRZ8Trunc(fcx - 50 * u), ft, nRZ8Trunc(fcx + 50 * u),
                nRZ8Trunc(float(qt) + 20 * v + 20 * v + 20 * u));
    const int32_t w25 = nRZ8Trunc(25 * u);
    vRZ8SetRect(pcBypass, cx - w25, nRZ8Trunc(float(ft) + 20 * v + 6 * v), cx + w25,
                nRZ8Trunc(float(ft) + 20 * v + 6 * v + 20 * u));
}

void CRZ8ControlPanel::vLayoutEQ(const CXPRect& R)
{
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const float fBottom = float(R.bottom), fRight = float(R.right);
    const int32_t cx = nRZ8Trunc(fRight - 155 * sx);
    const int32_t r15 = nRZ8Trunc(15 * s);
    auto vGraph = [&](uint32_t c)
    {
        vRZ8SetRect(m_pcPEQGraph[c], nRZ8Trunc(6 * s), nRZ8Trunc(110 * s), nRZ8Trunc(fRight - 230 * sx),
                    nRZ8Trunc(fBottom - 216 * sy - 6));
    };
    for (uint32_t i = 0; i < ulNumInputs(); ++i)
    {
        // High-pass filter on the editor's centre line, under it the graph and its band editor.
        const int32_t a = int32_t(uint32_t(nRZ8Trunc(60 * s)) / 2),
                      b = int32_t(uint32_t(nRZ8Trunc(50 * s)) / 2);
        vRZ8SetRect(m_pcInputHPFTypeButton[i], cx - a, nRZ8Trunc(fBottom - 115 * sy - float(a)), cx + a,
                    nRZ8Trunc(fBottom - 115 * sy + float(a)));
        vRZ8SetRect(m_pcInputHPFFreqText[i], cx - a, nRZ8Trunc(fBottom - 55 * sy), cx + a,
                    nRZ8Trunc(fBottom - 55 * sy + float(r15)));
        vRZ8SetRect(m_pcInputHPFBypassButton[i], cx - b, nRZ8Trunc(fBottom - 35 * sy), cx + b,
                    nRZ8Trunc(fBottom - 35 * sy + float(nRZ8Trunc(20 * s))));
        vGraph(i);
        vLayoutBandEditor(R, i);
    }
    for (uint32_t o = 0; o < ulNumOutputs(); ++o)
    {
        vGraph(o + MAX_INPUTS);
        vLayoutBandEditor(R, o + MAX_INPUTS);
        auto vCrossover = [&](CBaseControl* pcType, CBaseControl* pcFreq, float a)
        {
            vRZ8SetRect(pcType, nRZ8Trunc(fRight - a - 20 * s), nRZ8Trunc(fBottom - 150 * sy),
                        nRZ8Trunc(fRight - a + 20 * s), nRZ8Trunc(fBottom - 150 * sy + 40 * s));
            const float ft = float(rcRZ8(pcType).bottom) + 30 * sy;
            vRZ8SetRect(pcFreq, nRZ8Trunc(fRight - a - 25 * s), nRZ8Trunc(ft), nRZ8Trunc(fRight - a + 25 * s),
                        nRZ8Trunc(ft + 15 * s));
        };
        vCrossover(m_pcOutputHPFTypeButton[o], m_pcOutputHPFFreqText[o], float(nRZ8Trunc(188 * sx)));
        vCrossover(m_pcOutputLPFTypeButton[o], m_pcOutputLPFFreqText[o], float(nRZ8Trunc(122 * sx)));
        const CXPRect f = rcRZ8(m_pcOutputLPFFreqText[o]);
        vRZ8SetRect(m_pcOutputLPFBypassButton[o], f.left, nRZ8Trunc(fBottom - 45 * sy), f.right,
                    nRZ8Trunc(fBottom - 45 * sy + 20 * s));
    }
}
