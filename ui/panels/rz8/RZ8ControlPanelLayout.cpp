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
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Truncation toward zero of a position formed in float.
int32_t nRZ8Trunc(float f)
{
    return static_cast<int32_t>(f);
}

void vRZ8SetRect(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}

const CXPRect& rcRZ8(const CBaseControl* pc)
{
    static const CXPRect s_rcNone{};
    return pc ? pc->m_cRect : s_rcNone;
}
} // namespace

void CRZ8ControlPanel::vResize(const CXPRect& cRect)
{
    CBaseControlPanel::vResize(cRect);
    m_nWidth = cRect.right - cRect.left;
    // An open drop-down list closes before its control moves.
    if (auto* pcCombo = dynamic_cast<CComboBoxControl*>(m_pcCaptureControl))
        (void)pcCombo->cOnLoseFocus();
    vLayoutFrame(cRect);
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
    // The mixer models (601 and 602) have five buttons: "Mixer", "Input Proc", "Output Proc",
    // "Presets" and their own "System".
    const bool bMixerRow = bIsMixerModel();
    const int32_t w = bMixerRow ? (nAvailable - x0 - 20) / 5 : (nAvailable - x0 - 30) / 7;
    int32_t x = x0;
    auto vNext = [&](CBaseControl* pc, int32_t nWiden = 0)
    {
        vRZ8SetRect(pc, x - nWiden, nNavTop, x + w + nWiden, nNavBottom);
        x += w + 5;
    };
    if (bMixerRow)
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
    if (!bMixerRow)
    {
        vNext(m_pcModulesButton);
        vNext(m_pcOutputsButton, 1);
    }
    vNext(m_pcPresetsButton);
    if (bIsOEMVariant())
        vNext(m_pcMonitorButton);
    else if (bMixerRow)
        vNext(m_pcMixerSystemButton);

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

    // Preset name line under the row, from the leftmost placed button to "Presets".
    const CXPRect rcPresets = rcRZ8(m_pcPresetsButton);
    const CXPRect rcFirst = rcRZ8(bMixerRow ? m_pcMixerButton : m_pcModulesButton);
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
            if (m < 0 || uint32_t(m) >= ulSlots || !d.bIsModuleSlotUsed(m))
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
