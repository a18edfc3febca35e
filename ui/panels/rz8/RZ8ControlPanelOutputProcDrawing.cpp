#include "ui/panels/rz8/RZ8ControlPanel.h"

// What the output processing view (view 2) draws under its controls, in the pattern of the input
// channel view: the selection box with the output numbers and the names of its three rows, the
// PEQ frame with its band captions, the meter column with its scale, the mute, delay and phase
// boxes, the two crossover boxes, the sources box and the limiter box with its captions and
// gain-reduction scales. The strip rectangles come from the first output's controls (every output
// stands in the same place); what is shown follows the edited output. The limiter is the exception:
// its columns move with each output's band mode, so its captions follow the edited output's own.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/AppPreferences.h"
#include "graphics/GraphicsContext.h"
#include "ui/panels/rz8/RZ8ViewPainter.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <array>
#include <span>

void CRZ8ControlPanel::vDrawOutputProcView(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!m_pcTitleText || !m_pcOutputProcButton || !m_pcPEQGraph[MAX_INPUTS] || ulNumOutputs() == 0)
        return;
    CRZ8ViewPainter P(cContext, m_cTextStyle, rDirty, m_cViewSize.x, m_cViewSize.y);
    const float s = P.s, sx = P.sx, sy = P.sy;
    const int32_t W = P.W, H = P.H;
    auto rc = [](const CBaseControl* pc) -> const CXPRect& { return CRZ8ViewPainter::rcOf(pc); };

    // The selection box: no title, the output numbers under the output buttons.
    const CXPRect& rcHeader = m_pcTitleText->m_cRect;
    const int32_t nVSBBottom = m_pcOutputProcButton->m_cRect.bottom + P.nTrunc(15 * s);
    const CXPRect rTitle =
        P.cSelectionBox(nVSBBottom, rcHeader, nullptr,
                        std::span<CButtonControl* const>(m_pcOutputSelectButton.data(), ulNumOutputs()));

    // The names of its rows, right-aligned left of the header: the module buttons' row and the
    // output buttons' row as the layout places them, then the numbers' strip under those.
    {
        const int32_t nLeft = P.nTrunc(float(rcHeader.left) - 125 * s), nRight = rcHeader.left - 5;
        const int32_t nModuleTop = P.nTrunc(float(rcHeader.bottom) + 42 * s);
        const int32_t nModuleBottom = P.nTrunc(float(nModuleTop) + 15 * s);
        const int32_t nOutputTop = P.nTrunc(float(nModuleBottom) + s);
        const int32_t nOutputBottom = P.nTrunc(float(nModuleBottom) + 16 * s);
        const std::pair<CXPRect, const char*> aRows[] = {
            {P.cRect(nLeft, nModuleTop, nRight, nModuleBottom), "Module Selection"},
            {P.cRect(nLeft, nOutputTop, nRight, nOutputBottom), "Channel Selection"},
            {P.cRect(nLeft, nOutputBottom, nRight, rTitle.bottom), "Output Processing No."},
        };
        for (const auto& [r, pch] : aRows)
            if (P.bMeets(r))
                P.vText(r, 8 * s, pch, 0x24);
    }
    P.vSetSize(9 * s);

    const int32_t c = m_nChannel.load();
    if (c > int32_t(MAX_CHANNELS) - 1)
        return;
    // The output whose controls are shown; an input edited here shows none of them.
    const bool bOutputEdited = c >= int32_t(MAX_INPUTS);
    const size_t e = bOutputEdited ? size_t(c) - MAX_INPUTS : 0;
    const bool bBandwidth = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;

    // The PEQ frame over the band editor, with its captions.
    const CXPRect& G = m_pcPEQGraph[MAX_INPUTS]->m_cRect;
    const int32_t nRight1 = P.nTrunc(float(W) - 221 * sx), nRight2 = P.nTrunc(float(W) - 89 * sx);
    // Both frames end together, low enough for the meter box to hold the total gain under the
    // gain value (the two values stacked under the fader reach past the graph's foot).
    int32_t nGraphBottom = P.nTrunc(float(G.bottom) - 13 * s + 15 * sy);
    if (CTextControl* pcTotal = m_pcOutputTotalGainText[e]; pcTotal && CRZ8ViewPainter::bShown(pcTotal))
        nGraphBottom = std::max(nGraphBottom, rc(m_pcOutputTotalGainText[0]).bottom + P.nTrunc(2 * sy));
    const CXPRect rEQ = P.cRect(nRight1, P.nTrunc(float(G.top) + 39 * s), nRight2, nGraphBottom);
    if (P.bMeets(rEQ))
        P.vFramedBox(rEQ);
    P.vBandCaptions(m_pcOutputBandFreqText[0], m_pcOutputBandGainText[0], m_pcOutputBandQText[0], bBandwidth);

    // The strip column: the meter box with its scale and the meter's caption.
    const CXPRect& F = rc(m_pcOutputFader[0]);
    const float fc = float(F.left + (F.right - F.left) / 2);
    const int32_t nColLeft = P.nTrunc(fc - 45 * sx), nColRight = P.nTrunc(fc + 32 * sx);
    const CXPRect rMeterBox = P.cRect(nColLeft, rc(m_pcOutputAddBandButton[0]).top, nColRight, nGraphBottom);
    if (P.bMeets(rMeterBox))
        P.vFramedBox(rMeterBox);
    if (const CBaseControl* pcMeter = m_pcOutputMeter[0])
    {
        // Over the scale's 0, left of the meter: the channel's own level.
        const CXPRect& M = pcMeter->m_cRect;
        const CXPRect r = P.cRect(M.left - P.nTrunc(20 * s), P.nTrunc(float(M.top) - 16 * sy), M.left,
                                  P.nTrunc(float(M.top) - 2 * sy));
        if (P.bMeets(r))
            P.vText(r, 9 * s, "Ch", 0x22);
    }

    // Down the column: mute and phase, each with its button and under it the module's and the
    // group's states named beside them, then the delay at the foot. Each box starts below the one
    // above it and the last ends inside the panel.
    const int32_t nUnder = P.nTrunc(float(G.bottom) + 15 * sy);
    const int32_t nGap = P.nTrunc(4 * sy);
    auto vColumnBox = [&](int32_t nTop, int32_t nBottom, const char* pchTitle)
    {
        const CXPRect r = P.cRect(nColLeft, nTop, nColRight, nBottom);
        if (P.bMeets(r))
            P.vTitledBox(r, pchTitle);
    };
    auto vStateNames = [&](const CBaseControl* pcModule, const CBaseControl* pcGroup)
    {
        for (const auto& [pc, pch] : {std::pair{pcModule, "Module"}, std::pair{pcGroup, "Group"}})
        {
            const CXPRect& I = rc(pc);
            const CXPRect r = P.cRect(I.right + P.nTrunc(2 * s), I.top, nColRight, I.bottom);
            if (pc && P.bMeets(r))
                P.vText(r, 9 * s, pch, 0x21);
        }
    };
    const CXPRect& rMute = rc(m_pcOutputMuteButton[0]);
    const int32_t nMuteBottom = std::max(rMute.bottom, rc(m_pcGroupMuteIndicator[0]).bottom) + nGap;
    vColumnBox(nUnder, nMuteBottom, "Mute");
    vStateNames(m_pcModuleMuteIndicator[0], m_pcGroupMuteIndicator[0]);
    const CXPRect& rPhase = rc(m_pcOutputPolarityButton[0]);
    const int32_t nPhaseTop = std::max(nMuteBottom + nGap, P.nTrunc(float(rPhase.top) - 35 * sy));
    const int32_t nPhaseBottom = std::max(rPhase.bottom, rc(m_pcGroupPolarityIndicator[0]).bottom) + nGap;
    vColumnBox(nPhaseTop, nPhaseBottom, "Phase");
    vStateNames(m_pcModulePolarityIndicator[0], m_pcGroupPolarityIndicator[0]);
    const CXPRect& rDelay = rc(m_pcOutputDelayText[0]);
    vColumnBox(std::max(nPhaseBottom + nGap, P.nTrunc(float(rDelay.top) - 35 * sy)),
               std::min(P.nTrunc(float(rDelay.bottom) + 15 * sy), H - 6), "Delay");
    P.vMeterScale(rMeterBox, m_pcOutputMeter[0]);

    // The two crossover filters share the equaliser column, split between their type buttons.
    {
        const CXPRect& rHP = rc(m_pcOutputHPFTypeButton[0]);
        const CXPRect& rLP = rc(m_pcOutputLPFTypeButton[0]);
        const int32_t nMid = rHP.right + (rLP.left - rHP.right) / 2;
        const CXPRect rHPF = P.cRect(nRight1, nUnder, nMid - 2, H - 6);
        const CXPRect rLPF = P.cRect(nMid + 2, nUnder, nRight2, H - 6);
        if (P.bMeets(rHPF))
        {
            P.vTitledBox(rHPF, "HPF", 3);
            vDrawFilterCaptions(P, m_pcOutputHPFTypeButton[0], m_pcOutputHPFFreqText[0], "Freq");
        }
        if (P.bMeets(rLPF))
        {
            P.vTitledBox(rLPF, "LPF", 3);
            vDrawFilterCaptions(P, m_pcOutputLPFTypeButton[0], m_pcOutputLPFFreqText[0], "Freq");
        }
    }

    // The sources box (its row numbers only on the UGF35) and the limiter box beside it.
    const int32_t hw = int32_t(float(W) - 245 * sx) / 2;
    const int32_t nSourcesRight = P.nTrunc(float(hw) + 6 * sx);
    const CXPRect rSources = P.cRect(P.nTrunc(12 * sx), nUnder, nSourcesRight, H - 6);
    if (P.bMeets(rSources))
    {
        P.vTitledBox(rSources, "Sources");
        if (bIsUGF35())
            vDrawSourceNumbers(P, m_pcOutputSourceTypeCombo[0], m_pcOutputSourceCombo[0]);
    }
    const CXPRect rLimiter = P.cRect(nSourcesRight + 12, nUnder, nSourcesRight + 6 + hw, H - 6);
    if (!P.bMeets(rLimiter))
        return;
    P.vTitledBox(rLimiter, "Limiter");
    if (!bOutputEdited)
        return;
    const float f10 = 10 * s;
    // The captions are wider than the value boxes: they spread 20 units to each side.
    const int32_t nWide = P.nTrunc(20 * s);
    const bool bDual = bIsDualBandLimiter(uint32_t(e));
    P.vCaptionAbove(rc(m_pcLimiterModeCombo[e]), nWide, f10, "Limiter Mode");
    if (bDual)
        P.vCaptionAbove(rc(m_pcLimiterCrossoverText[e]), nWide, f10, "Xover Freq");
    // The high band's column, then in dual-band mode the low band's; "HF" and "LF" over their
    // threshold captions.
    auto vBand = [&](const std::array<CBaseControl*, 5>& apc, const char* pchTag)
    {
        static constexpr const char* s_apchCaptions[5] = {"Threshold", "Attack", "Release", "Clip Threshold",
                                                          "Clip Release"};
        for (size_t k = 0; k < apc.size(); ++k)
            P.vCaptionAbove(rc(apc[k]), nWide, f10, s_apchCaptions[k]);
        const CXPRect& T = rc(apc[0]);
        const int32_t nUp = P.nTrunc(15 * s);
        P.vCaptionAbove(P.cRect(T.left, T.top - nUp, T.right, T.bottom - nUp), 0, f10, pchTag);
    };
    vBand({m_pcLimiterBand2ThresholdText[e], m_pcLimiterBand2AttackText[e], m_pcLimiterBand2ReleaseText[e],
           m_pcLimiterBand2ClipThresholdText[e], m_pcLimiterBand2ClipReleaseText[e]},
          "HF");
    if (bDual)
        vBand({m_pcLimiterBand1ThresholdText[e], m_pcLimiterBand1AttackText[e],
               m_pcLimiterBand1ReleaseText[e], m_pcLimiterBand1ClipThresholdText[e],
               m_pcLimiterBand1ClipReleaseText[e]},
              "LF");
    // Each band's gain-reduction meter: 0 at its top, 10 at its bottom, beside it on the right.
    for (size_t b = 0; b < (bDual ? 2u : 1u); ++b)
        if (const CBaseControl* pcMeter = m_pcLimiterGRMeter[b][e])
        {
            const CXPRect& M = pcMeter->m_cRect;
            const int32_t h = P.nTrunc(6 * s), w = P.nTrunc(20 * s);
            const CXPRect rTop = P.cRect(M.right, M.top - h, M.right + w, M.top + h);
            const CXPRect rBottom = P.cRect(M.right, M.bottom - h, M.right + w, M.bottom + h);
            if (P.bMeets(rTop))
                P.vText(rTop, 9 * s, "0", 0x21);
            if (P.bMeets(rBottom))
                P.vText(rBottom, 9 * s, "10", 0x21);
        }
}
