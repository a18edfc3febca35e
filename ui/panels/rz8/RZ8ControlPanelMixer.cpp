#include "ui/panels/rz8/RZ8ControlPanel.h"

// The module-channel view (view 143, "Mixer" of the mixer models): every input as a vertical strip
// on the left under the device's information box, every module as a strip over its output channels
// on the right. Its controls are those of the channel, module and device views, moved to their
// view-143 places while this view is current; the drawing adds the information box, the lettered
// input columns and the module blocks.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace
{
int32_t nRZ8MixerTrunc(float f)
{
    return static_cast<int32_t>(f);
}

void vRZ8MixerPlace(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}

const CXPRect& rcRZ8Mixer(const CBaseControl* pc)
{
    static const CXPRect s_rcNone{};
    return pc ? pc->m_cRect : s_rcNone;
}

// A level meter beside a fader: a third of the way down its free height, 18 pixels above its end.
void vRZ8MixerMeterBeside(CBaseControl* pcMeter, const CXPRect& F, int32_t l, int32_t r)
{
    vRZ8MixerPlace(pcMeter, l, F.top + 17 + (F.bottom - F.top - 36) / 3, r, F.bottom - 18);
}
} // namespace

// ---------------------------------------------------------------- layout

void CRZ8ControlPanel::vLayoutMixer(const CXPRect& R)
{
    if (nGetCurrentView() != VIEW_MIXER)
        return;
    const auto T = nRZ8MixerTrunc;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const int32_t W = R.right - R.left;
    const uint32_t nIn = ulNumInputs();
    const uint32_t nColumns = nIn + ulNumOutputs();
    if (nColumns == 0)
        return;
    const uint32_t colW = uint32_t(std::max(W - 18, 0)) / nColumns;
    const int32_t yA = T(2 + 70 * (float(nIn) * s) + 70 * s);
    const int32_t y77 = T(float(yA) + 77 * s);
    const int32_t d3 = T(3 * s);

    // Input strips.
    for (uint32_t k = 0; k < nIn; ++k)
    {
        const int32_t xk = int32_t(6 + k * colW), xk1 = int32_t(6 + (k + 1) * colW);
        const float hc = float(colW / 2);
        const int32_t cx = xk + int32_t(colW / 2);
        vRZ8MixerPlace(m_pcMixerChannelNameText[k], T(float(xk) + 5 * s), T(float(yA) + 16 * s),
                       T(float(xk1) - 5 * s), T(float(yA) + 16 * s + 15 * s));
        vRZ8MixerPlace(m_pcEQThumbButton[k], T(float(xk) + 3 * s), T(float(yA) + 32 * s),
                       T(float(xk1) - 3 * s), T(float(yA) + 32 * s + 30 * s));
        // As wide as the polarity button the channel page gave it in this pass.
        const CXPRect pol = rcRZ8Mixer(m_pcInputPolarityButton[k]);
        const int32_t hw = (pol.right - pol.left) / 2;
        vRZ8MixerPlace(m_pcInputDelayText[k], cx - hw, y77, cx + hw, T(float(y77) + 15 * s));
        const float fMuteTop = float(R.bottom) - 40 * s;
        vRZ8MixerPlace(m_pcInputMuteButton[k], T(float(xk + 1) + hc - 26 * s), T(fMuteTop),
                       T(float(xk + 1) + hc + 26 * s), T(fMuteTop + 15 * s));
        const CXPRect mute = rcRZ8Mixer(m_pcInputMuteButton[k]);
        vRZ8MixerPlace(m_pcInputPolarityButton[k], mute.left, T(float(mute.bottom) + s * float(d3)),
                       mute.right, T(float(mute.bottom) + s * float(d3) + 15 * s));
        vRZ8MixerPlace(m_pcInputGainText[k], mute.left, T(float(mute.top) - s * float(d3) - 15 * s),
                       mute.right, T(float(mute.top) - s * float(d3)));
        // The fader is 18 pixels wide at every scale.
        const int32_t nFaderTop = rcRZ8Mixer(m_pcInputDelayText[k]).bottom + d3;
        const int32_t nFaderBottom = rcRZ8Mixer(m_pcInputGainText[k]).top - 5;
        vRZ8MixerPlace(m_pcInputMixerFader[k], cx - 9, nFaderTop, int32_t((k + 1) * colW + 6 - colW / 2 + 9),
                       nFaderBottom);
        const CXPRect F = rcRZ8Mixer(m_pcInputMixerFader[k]);
        vRZ8MixerMeterBeside(m_pcInputMeter[k], F, T(float(F.right) + 4 * s), T(float(F.right) + 16 * s));
    }

    // Module strips over their output channels, block by block.
    const uint32_t n = ulNumModuleSlots();
    const uint32_t mw =
        n ? uint32_t(std::max(R.right - R.left - 6 - int32_t(nIn * colW) - 6 * int32_t(n + 1), 0)) / n : 0;
    for (uint32_t p = 0; p < std::min(n, ulNumOutputs()); ++p)
    {
        // A module the order does not place has no block here (the view hides it).
        if (!m_pcDevice->bIsModuleSlotUsed(int32_t(p)) || !bIsModulePlaced(int32_t(p)))
            continue;
        const CXPRect MB = cGetModuleBlockRect(int32_t(p), R);
        const float mc = float(MB.left + int32_t(mw / 2));
        // Two lines of the name: a block is narrower than "Default 1-Way Module", and in its
        // 20 s the second line was left out, the label standing 4 s into it. The name takes 4 s
        // more of the free room under the gain box and ends where the label starts, so that the
        // label and what stands under it keep their places.
        vRZ8MixerPlace(m_pcModuleNameText[p], MB.left, T(float(yA - 1) - 4 * s), MB.right,
                       T(float(yA - 1) + 16 * s));
        const CXPRect name = rcRZ8Mixer(m_pcModuleNameText[p]);
        vRZ8MixerPlace(m_pcModuleLabelText[p], T(float(MB.left) + 3 * sx), name.bottom,
                       T(float(MB.right) - 3 * sx), T(float(name.bottom) + 16 * s));
        const CXPRect DT = rcRZ8Mixer(m_pcModuleLabelText[p]);
        const int32_t nQuarter = MB.right - int32_t(mw / 4);
        vRZ8MixerPlace(m_pcModuleEditButton[p], T(float(MB.left) + sx), DT.bottom + d3, nQuarter,
                       T(float(DT.bottom + d3) + 16 * s));
        vRZ8MixerPlace(m_pcModuleInfoButton[p], nQuarter, DT.bottom + d3, T(float(MB.right) - sx),
                       T(float(DT.bottom + d3) + 16 * s));
        vRZ8MixerPlace(m_pcModuleDelayText[p], T(mc - 26 * s), y77, T(mc + 26 * s), T(float(y77) + 15 * s));
        const float fMuteTop = float(R.bottom) - 40 * s;
        vRZ8MixerPlace(m_pcModuleMuteButton[p], T(mc - 26 * s), T(fMuteTop), T(mc + 26 * s),
                       T(fMuteTop + 15 * s));
        const CXPRect mute = rcRZ8Mixer(m_pcModuleMuteButton[p]);
        vRZ8MixerPlace(m_pcModulePolarityButton[p], mute.left, T(float(mute.bottom) + s * float(d3)),
                       mute.right, T(float(mute.bottom) + s * float(d3) + 15 * s));
        vRZ8MixerPlace(m_pcModuleGainText[p], mute.left, T(float(mute.top) - s * float(d3) - 15 * s),
                       mute.right, T(float(mute.top) - s * float(d3)));
        const CXPRect gain = rcRZ8Mixer(m_pcModuleGainText[p]), pol = rcRZ8Mixer(m_pcModulePolarityButton[p]);
        // "Display Module" across the block over the gain box, its caption on two lines: the block is
        // narrower than the caption, and 120 units under the fader is under the panel's bottom. The
        // fader ends above it.
        const int32_t nBoxBottom = gain.top - d3;
        vRZ8MixerPlace(m_pcModuleCheckBox[p], T(float(MB.left) + sx), T(float(nBoxBottom) - 26 * s),
                       T(float(MB.right) - sx), nBoxBottom);
        // The module fader is 18 units wide, scaled.
        vRZ8MixerPlace(m_pcModuleFader[p], T(mc - 9 * s), rcRZ8Mixer(m_pcModuleDelayText[p]).bottom + d3,
                       T(mc + 9 * s), rcRZ8Mixer(m_pcModuleCheckBox[p]).top - d3);
        const CXPRect F = rcRZ8Mixer(m_pcModuleFader[p]);

        // Gain-reduction meters beside a level meter: the first in its left half, the second moved
        // right by half its width and a gap.
        auto vGRMeters = [&](uint32_t a, const CXPRect& M, const CXPRect& Fa, float fGap)
        {
            const int32_t l = T(float(M.left) + s);
            const int32_t nTop = Fa.top + 18;
            vRZ8MixerPlace(m_pcLimiterGRMeter[0][a], l, nTop,
                           T(float(M.left) + s + float((M.right - M.left) / 2) - s),
                           nTop + (10 * (Fa.bottom - Fa.top) - 360) / 45);
            const CXPRect G = rcRZ8Mixer(m_pcLimiterGRMeter[0][a]);
            const int32_t dx = T(fGap * s + float((G.right - G.left) / 2));
            vRZ8MixerPlace(m_pcLimiterGRMeter[1][a], G.left + dx, G.top, G.right + dx, G.bottom);
            // The System page's limiter meters are the ones this view shows: they take the same places.
            vRZ8MixerPlace(m_pcSystemLimiterGRMeter[a], G.left, G.top, G.right, G.bottom);
            vRZ8MixerPlace(m_pcSystemLimiterGRMeter[MAX_OUTPUTS + a], G.left + dx, G.top, G.right + dx,
                           G.bottom);
        };
        const uint32_t w = std::min<uint32_t>(m_pcDevice->ulGetModuleNumChannels(int32_t(p)), 6);
        auto nOutput = [&](uint32_t e)
        {
            const int32_t a = m_pcDevice->nGetModuleChannelOutput(int32_t(p), int32_t(e));
            return a >= 0 && uint32_t(a) < ulNumOutputs() ? a : -1;
        };
        // The source trims of the module's first output stand in a column down the block's middle,
        // beside the block's row numbers.
        if (const int32_t a0 = w ? nOutput(0) : -1; a0 >= 0)
        {
            const float fKnob = float(T(34 * s));
            for (uint32_t i = 0; i < BUILT_SOURCE_SLOTS; ++i)
            {
                const float fRow = float(i) * (15 * s + 17 * s + fKnob);
                vRZ8MixerPlace(m_pcOutputSourceGainKnob[size_t(a0)][i], T(mc - 17 * s), T(90 * s + fRow),
                               T(mc + 17 * s), T(70 * s + 20 * s + fKnob + fRow));
                const CXPRect k = rcRZ8Mixer(m_pcOutputSourceGainKnob[size_t(a0)][i]);
                vRZ8MixerPlace(m_pcOutputSourceGainText[size_t(a0)][i], T(mc - 26 * s), k.bottom + 10,
                               T(mc + 26 * s), k.bottom + 25);
            }
        }
        if (w == 1)
        {
            const int32_t a = nOutput(0);
            if (a < 0)
                continue;
            vRZ8MixerMeterBeside(m_pcOutputPageMeter[size_t(a)], F, T(float(F.right) + 10 * s),
                                 T(float(F.right) + 22 * s));
            vRZ8MixerPlace(m_pcEQThumbButton[MAX_INPUTS + uint32_t(a)], T(float(MB.left) + sx),
                           DT.bottom + d3, nQuarter, T(float(DT.bottom) + 30 * s));
            vRZ8MixerMeterBeside(m_pcOutputMeter[size_t(a)], F, T(float(F.right) + 4 * s),
                                 T(float(F.right) + 16 * s));
            vGRMeters(uint32_t(a), rcRZ8Mixer(m_pcOutputMeter[size_t(a)]), F, 4);
            continue;
        }
        const CXPRect info = rcRZ8Mixer(m_pcModuleInfoButton[p]);
        const uint32_t u = w ? uint32_t(std::max(info.left - MB.left, 0)) / w : 0;
        for (uint32_t e = 0; e < w; ++e)
        {
            const int32_t a = nOutput(e);
            if (a < 0)
                continue;
            const size_t o = size_t(a);
            const float xe = float(T(float(F.right) + 35 * s + float(e) * 36 * s));
            vRZ8MixerPlace(m_pcOutputPageGainText[o], T(xe - 16 * s), gain.top, T(xe + 17 * s), gain.bottom);
            const CXPRect g = rcRZ8Mixer(m_pcOutputPageGainText[o]);
            vRZ8MixerPlace(m_pcOutputPageMuteButton[o], g.left, mute.top, g.right, mute.bottom);
            vRZ8MixerPlace(m_pcOutputPagePolarityButton[o], g.left, pol.top, g.right, pol.bottom);
            vRZ8MixerPlace(m_pcOutputMixerFader[o], g.left, F.top, T(float(g.left) + 12 * s), F.bottom);
            vRZ8MixerPlace(m_pcEQThumbButton[MAX_INPUTS + o], T(float(MB.left) + float(e * u) + s),
                           DT.bottom + d3, T(float(MB.left) + float((e + 1) * u) + s),
                           T(float(DT.bottom + d3) + 30 * s));
            vRZ8MixerPlace(m_pcOutputPageNameText[o], g.left, y77, g.right, T(float(y77) + 15 * s));
            const CXPRect nm = rcRZ8Mixer(m_pcOutputPageNameText[o]);
            const CXPRect Fa = rcRZ8Mixer(m_pcOutputMixerFader[o]);
            vRZ8MixerMeterBeside(m_pcOutputMeter[o], Fa, T(float(nm.right) - 18 * s),
                                 T(float(nm.right) - 8 * s));
            vGRMeters(uint32_t(a), rcRZ8Mixer(m_pcOutputMeter[o]), Fa, 3);
        }
    }

    // The module file buttons and the library list.
    if (m_pcLoadCustomModuleButton)
    {
        const CXPRect b = rcRZ8Mixer(m_pcLoadCustomModuleButton);
        const int32_t nTop = rcRZ8Mixer(m_pcOutputProcButton).top;
        vRZ8MixerPlace(m_pcLoadCustomModuleButton, W - 8 - (b.right - b.left), nTop, W - 8,
                       nTop + (b.bottom - b.top));
    }
    const CXPRect rcID = rcRZ8Mixer(m_pcIDButton);
    vRZ8MixerPlace(m_pcModuleLibraryButton, rcID.left, T(51 * s), rcID.right, T(69 * s));
    if (m_pcLibraryView && m_pcModuleLibraryButton)
    {
        const int32_t t = rcRZ8Mixer(m_pcModuleLibraryButton).bottom + 1;
        vRZ8MixerPlace(m_pcLibraryView, T(float(R.right) - 250 * s), t, R.right - 2, T(float(t) + 340 * s));
        m_pcLibraryView->vClampScrollOffset(1);
    }

    // The information box over the input columns and the network block inside it.
    {
        const int32_t lEnd = int32_t(nIn * colW) + 3, lTop = T(70 * s);
        const CXPRect B{std::min(9, lEnd), std::min(lTop, yA - 3), std::max(9, lEnd), std::max(lTop, yA - 3)};
        vRZ8MixerPlace(m_pcTemperatureText, B.left, T(float(B.bottom - 6) - 18 * s),
                       T(float(B.left) + 200 * s), T(float(B.bottom - 6) - 2 * s));
        vRZ8MixerPlace(m_pcIPSettingsButton, T(float(B.right - 6) - 110 * s), T(float(B.top) + 35 * s),
                       T(float(B.right - 6) - 60 * s), T(float(B.top) + 35 * s + 15 * s));
        const CXPRect adv = rcRZ8Mixer(m_pcIPSettingsButton);
        vRZ8MixerPlace(m_pcIPApplyButton, T(float(adv.right) + 5 * s), adv.top, T(float(adv.right) + 55 * s),
                       adv.bottom);
        vRZ8MixerPlace(m_pcIPAddressText, adv.left, T(float(adv.bottom) + 14 * s), B.right - 6,
                       T(float(adv.bottom) + 29 * s));
        const CXPRect ip = rcRZ8Mixer(m_pcIPAddressText);
        vRZ8MixerPlace(m_pcIPModeCheckBox, T(float(B.right - 6) - 25 * s), T(float(ip.bottom) + 3 * s),
                       B.right - 12, T(float(ip.bottom) + 3 * s + 10 * s));
        const CXPRect dhcp = rcRZ8Mixer(m_pcIPModeCheckBox);
        vRZ8MixerPlace(m_pcIPPrefixText, T(float(B.right - 6) - 25 * s), T(float(dhcp.bottom) + 3 * s),
                       B.right - 6, T(float(dhcp.bottom) + 3 * s + 15 * s));
    }

    // The load progress bar keeps its width at the header label's right end, inside the status
    // text's height.
    if (m_pcLoadProgress && m_pcTitleText && m_pcOnlineStatusText)
    {
        const CXPRect p = rcRZ8Mixer(m_pcLoadProgress), st = rcRZ8Mixer(m_pcOnlineStatusText);
        const int32_t nRight = rcRZ8Mixer(m_pcTitleText).right - 3;
        vRZ8MixerPlace(m_pcLoadProgress, nRight - (p.right - p.left), st.top + 3, nRight, st.bottom - 3);
    }
}

// ---------------------------------------------------------------- drawing

namespace
{
// Draws a device text one line per newline: what follows the last newline is not a line. Each
// line is centred in its own step: aligned to the top, a line stands by its glyphs' height, so one
// without descenders rose into the line above.
void vRZ8MixerDrawLines(IGraphicsContext& cContext, CXPRect r, const std::string& strText,
                        const CXPTextStyle& st, int32_t nStep)
{
    size_t nStart = 0;
    r.bottom = r.top + nStep;
    for (size_t nEnd = strText.find('\n'); nEnd != std::string::npos; nEnd = strText.find('\n', nStart))
    {
        vDrawText(cContext, r, st.m_strFontName, st.m_iSize / 100,
                  CXPString(strText.substr(nStart, nEnd - nStart)), 0x21, st.m_cColour);
        nStart = nEnd + 1;
        r.top += nStep;
        r.bottom += nStep;
    }
}
} // namespace

void CRZ8ControlPanel::vDrawMixer(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (nGetCurrentView() != VIEW_MIXER)
        return;
    const auto T = nRZ8MixerTrunc;
    const float s = fGetScale();
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const uint32_t nIn = ulNumInputs();
    const uint32_t nChannels = nIn + ulNumOutputs();
    if (nChannels == 0)
        return;
    const uint32_t colW = uint32_t(std::max(W - 18, 0)) / nChannels;
    auto vSize = [&](float fPoints)
    { m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, fPoints); };
    auto vText = [&](const CXPRect& r, const char* pch, uint32_t ulFlags)
    {
        vDrawText(cContext, CBaseControl::cNormalised(r), m_cTextStyle.m_strFontName,
                  m_cTextStyle.m_iSize / 100, CXPString(pch), ulFlags, m_cTextStyle.m_cColour);
    };
    vSize(12 * s);

    // Information box over the input columns.
    const int32_t y1 = T(2 + 70 * (float(nIn) * s) + 72 * s);
    const CXPRect B = CBaseControl::cNormalised(CXPRect{9, T(72 * s), int32_t(6 + nIn * colW) - 3, y1 - 3});
    if (CBaseControl::bRectsMeet(B, rDirty))
    {
        vFillRoundedRectRGBA(cContext, B, 5, 0.1f, 0.1f, 0.1f, 0.5f);
        vSize(12 * s);
        vText(CXPRect{B.left + 5, B.top + T(1 * s), B.right - 5, B.top + T(18 * s)}, "Information", 0x21);
        vSize(10 * s);
        vRZ8MixerDrawLines(cContext,
                           CBaseControl::cNormalised(
                               CXPRect{B.left + 5, B.top + T(20 * s), B.right - 5, B.bottom - T(5 * s)}),
                           m_pcDevice->strGetDeviceInfoText(), m_cTextStyle, T(14 * s));
        // The network block's labels, at ten points scaled, and the editable fields' backings.
        const int32_t nLabelSize = T(10 * s);
        auto vLabel = [&](CBaseControl* pc, float fWidth, const char* pch)
        {
            if (!pc || !pc->bIsVisible())
                return;
            const CXPRect& c = pc->m_cRect;
            vDrawText(
                cContext,
                CBaseControl::cNormalised(CXPRect{T(float(c.left) - fWidth * s), c.top, c.left, c.bottom}),
                m_cTextStyle.m_strFontName, nLabelSize, CXPString(pch), 0x21, CXPColour(0xFFFFFFFF));
        };
        auto vBacking = [&](CBaseControl* pc, bool bWhen)
        {
            if (pc && bWhen && pc->bIsVisible() && CBaseControl::bRectsMeet(pc->m_cRect, rDirty))
                vFillRoundedRectRGBA(cContext, pc->m_cRect, 2, 0.1f, 0.1f, 0.1f, 0.5f);
        };
        vBacking(m_pcIPAddressText, m_pcDevice->bGetSettingsFlag());
        vLabel(m_pcIPAddressText, 20, "IP :");
        vLabel(m_pcIPModeCheckBox, 45, "DHCP :");
        vLabel(m_pcIPPrefixText, 80, "Subnet Mask :");
        vBacking(m_pcIPPrefixText, true);
    }

    // Input columns, lettered, with "Delay" over each delay field.
    for (uint32_t k = 0; k < nIn; ++k)
    {
        const int32_t x0 = int32_t(6 + k * colW), x1 = int32_t(6 + (k + 1) * colW);
        const CXPRect C = CBaseControl::cNormalised(CXPRect{x0 + 3, y1, x1 - 3, H - 6});
        if (CBaseControl::bRectsMeet(C, rDirty))
        {
            vFillRoundedRectRGBA(cContext, C, 5, 0.1f, 0.1f, 0.1f, 0.5f);
            vStrokeRoundedRectColour(cContext, C, 5, 1, CXPColour(0xFFFFFFFF));
        }
        const char szLetter[2] = {char('A' + k), 0};
        const CXPRect rcLetter{x0 + 3, y1 + 1, x1 - 3, y1 + 11};
        vSize(9);
        if (CBaseControl::bRectsMeet(CBaseControl::cNormalised(rcLetter), rDirty))
            vText(rcLetter, szLetter, 0x22);
        if (const CBaseControl* pcDelay = m_pcInputDelayText[k])
        {
            vSize(9 * s);
            const CXPRect& d = pcDelay->m_cRect;
            const CXPRect rc = CBaseControl::cNormalised(CXPRect{d.left, d.top - 12, d.right, d.top});
            if (CBaseControl::bRectsMeet(rc, rDirty))
                vText(rc, "Delay", 0x22);
        }
    }

    // Module blocks: each slot's block over its output channels, its first channel's area, the
    // output numbers over its channels, the input rows numbered, and "Delay" over its delay field.
    const uint32_t nMod = ulNumModuleSlots();
    if (nMod == 0)
        return;
    const int32_t mW =
        int32_t(uint32_t(std::max(W - 6 * int32_t(nMod + 1) - int32_t(nIn * colW) - 6, 0)) / nMod);
    const CXPRect rcView{0, 0, W, H};
    for (uint32_t m = 0; m + nIn < nChannels && m < MAX_MODULES; ++m)
    {
        const CXPRect Bm = cGetModuleBlockRect(int32_t(m), rcView);
        if (Bm.left == Bm.right || Bm.top == Bm.bottom)
            continue;
        if (CBaseControl::bRectsMeet(Bm, rDirty))
        {
            vFillRoundedRectRGBA(cContext, Bm, 5, 0.8f, 0.8f, 0.8f, 0.5f);
            vStrokeRoundedRectColour(cContext, Bm, 5, 1, CXPColour(0xFFFFFFFF));
        }
        const CXPRect rcFirst = CBaseControl::cNormalised(
            CXPRect{Bm.left + 3, T(82 * s), Bm.left + mW - 3, T(float(74 + 70 * int32_t(nIn)) * s)});
        if (CBaseControl::bRectsMeet(rcFirst, rDirty))
            vFillRoundedRectRGBA(cContext, rcFirst, 3, 0.5f, 0.5f, 0.5f, 0.5f);
        const uint32_t nWays = std::min<uint32_t>(m_pcDevice->ulGetModuleNumChannels(int32_t(m)), 6);
        vSize(9 * s);
        for (uint32_t j = 0; j < nWays; ++j)
        {
            const CXPRect r = CBaseControl::cNormalised(CXPRect{
                Bm.left + 3 + int32_t(j) * mW, T(73 * s), Bm.left + int32_t(j + 1) * mW - 3, T(83 * s)});
            if (!CBaseControl::bRectsMeet(r, rDirty))
                continue;
            const int32_t a = m_pcDevice->nGetModuleChannelOutput(int32_t(m), int32_t(j));
            vText(r, std::to_string(a + 1).c_str(), 0x22);
        }
        vSize(8 * s);
        for (uint32_t r = 0; r < nIn; ++r)
        {
            const CXPRect rc =
                CBaseControl::cNormalised(CXPRect{Bm.left + 5, T(float(85 + 66 * int32_t(r)) * s),
                                                  Bm.left + 14, T(float(97 + 66 * int32_t(r)) * s)});
            if (CBaseControl::bRectsMeet(rc, rDirty))
                vText(rc, std::to_string(r + 1).c_str(), 0x21);
        }
        if (const CBaseControl* pcDelay = m_pcModuleDelayText[m])
        {
            const CXPRect& d = pcDelay->m_cRect;
            const CXPRect rc = CBaseControl::cNormalised(CXPRect{d.left, d.top - 12, d.right, d.top});
            vSize(9 * s);
            if (CBaseControl::bRectsMeet(rc, rDirty))
                vText(rc, "Delay", 0x22);
        }
    }
}
