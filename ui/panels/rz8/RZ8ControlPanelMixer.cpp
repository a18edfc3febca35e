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
#include "ui/toolkit/ButtonControl.h"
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
// Draws a device text one line per newline: what follows the last newline is not a line.
void vRZ8MixerDrawLines(IGraphicsContext& cContext, CXPRect r, const std::string& strText,
                        const CXPTextStyle& st, int32_t nStep)
{
    size_t nStart = 0;
    for (size_t nEnd = strText.find('\n'); nEnd != std::string::npos; nEnd = strText.find('\n', nStart))
    {
        vDrawText(cContext, r, st.m_strFontName, st.m_iSize / 100,
                  CXPString(strText.substr(nStart, nEnd - nStart)), 0x11, st.m_cColour);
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
    }

    // Input columns, lettered, with "Delay" over each delay field.
    for (uint32_t k = 0; k < nIn; ++k)
    {
        const int32_t x0 = int32_t(6 + k * colW), x1 = int32_t(6 + (k + 1) * colW);
        const CXPRect C = CBaseControl::cNormalised(CXPRect{x0 + 3, y1, x1 - 3, H - 6});
        if (!CBaseControl::bRectsMeet(C, rDirty))
            continue;
        vFillRoundedRectRGBA(cContext, C, 5, 0.1f, 0.1f, 0.1f, 0.5f);
        vStrokeRoundedRectColour(cContext, C, 5, 1, CXPColour(0xFFFFFFFF));
        const char szLetter[2] = {char('A' + k), 0};
        vSize(9);
        vText(CXPRect{x0 + 3, y1 + 1, x1 - 3, y1 + 11}, szLetter, 0x22);
        if (const CBaseControl* pcDelay = m_pcInputDelayText[k])
        {
            vSize(9 * s);
            const CXPRect& d = pcDelay->m_cRect;
            vText(CXPRect{d.left, d.top - 12, d.right, d.top}, "Delay", 0x22);
        }
    }
}
