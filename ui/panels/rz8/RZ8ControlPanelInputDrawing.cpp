#include "ui/panels/rz8/RZ8ControlPanel.h"

// What the routing view (view 0) and the input channel view (view 1) draw under their controls.
// The routing view: its title, content and reset boxes, the headings, source numbers and source
// kinds over the grid the page shows (in the grid's own columns, so that every caption stands over
// its cells on every model) and the output names beside each grid.
// The input channel view: the input selection box with the
// input numbers, the "Display in system view" caption, the meter column with its scale and the
// mute, delay and phase boxes, the high-pass, sources and compressor boxes with their captions,
// and the frames and captions of the PEQ or dynamic-EQ page. The rectangles come from the first
// input's controls (all inputs stand in the same place); what is shown follows the edited input.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/AppPreferences.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/panels/rz8/RZ8ViewPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

void CRZ8ControlPanel::vDrawInputChannelView(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!m_pcTitleText || !m_pcOutputProcButton || !m_pcPEQGraph[0])
        return;
    CRZ8ViewPainter P(cContext, m_cTextStyle, rDirty, m_cViewSize.x, m_cViewSize.y);
    const float s = P.s, sx = P.sx, sy = P.sy;
    const int32_t W = P.W, H = P.H;
    const int32_t c = m_nChannel.load();
    const bool bInputEdited = c >= 0 && c < int32_t(MAX_INPUTS);
    const size_t e = bInputEdited ? size_t(c) : 0;
    const bool bBandwidth = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    auto rc = [](const CBaseControl* pc) -> const CXPRect& { return CRZ8ViewPainter::rcOf(pc); };

    // The input selection box under the view-selector box, with the input numbers.
    const int32_t nVSBBottom = m_pcOutputProcButton->m_cRect.bottom + P.nTrunc(15 * s);
    P.cSelectionBox(nVSBBottom, m_pcTitleText->m_cRect, "Input selection",
                    std::span<CButtonControl* const>(m_pcInputSelectButton.data(), ulNumInputs()));

    // "Display in system view" beside the first input's check box.
    if (const CBaseControl* pc = m_pcShowInSystemViewCheckBox[0])
    {
        const CXPRect& b = pc->m_cRect;
        const CXPRect r = P.cRect(P.nTrunc(float(b.right) + 3 * s), b.top - 4,
                                  P.nTrunc(float(b.right) + 70 * s), b.bottom + 4);
        if (P.bMeets(r))
        {
            P.vText(r, 8 * s, "Display in", 0x11);
            P.vText(r, 8 * s, "system view", 0x41);
        }
    }

    // The strip column: meter box with its scale, then the mute, delay and phase boxes.
    const CXPRect& G = m_pcPEQGraph[0]->m_cRect;
    const CXPRect& F = rc(m_pcInputFader[0]);
    const float fc = float(F.left + (F.right - F.left) / 2);
    const int32_t nColLeft = P.nTrunc(fc - 45 * sx), nColRight = P.nTrunc(fc + 32 * sx);
    const int32_t nGraphBottom = P.nTrunc(float(G.bottom) - 13 * s + 15 * sy);
    const CXPRect rMeterBox = P.cRect(nColLeft, rc(m_pcInputAddBandButton[0]).top, nColRight, nGraphBottom);
    if (P.bMeets(rMeterBox))
        P.vFramedBox(rMeterBox);
    const int32_t nUnder = P.nTrunc(float(G.bottom) + 15 * sy);
    auto vColumnBox = [&](int32_t nTop, int32_t nBottom, const char* pchTitle)
    {
        const CXPRect r = P.cRect(nColLeft, nTop, nColRight, nBottom);
        if (P.bMeets(r))
            P.vTitledBox(r, pchTitle);
    };
    vColumnBox(nUnder, P.nTrunc(float(rc(m_pcInputMuteButton[0]).bottom) + 15 * sy), "Mute");
    vColumnBox(P.nTrunc(float(rc(m_pcInputDelayText[0]).top) - 35 * sy),
               P.nTrunc(float(rc(m_pcInputDelayText[0]).bottom) + 15 * sy), "Delay");
    vColumnBox(P.nTrunc(float(rc(m_pcInputPolarityButton[0]).top) - 35 * sy),
               P.nTrunc(float(rc(m_pcInputPolarityButton[0]).bottom) + 15 * sy), "Phase");
    P.vMeterScale(rMeterBox, m_pcInputMeter[0]);

    // The high-pass filter box of the equaliser column, with its captions.
    const int32_t nRight1 = P.nTrunc(float(W) - 221 * sx), nRight2 = P.nTrunc(float(W) - 89 * sx);
    const CXPRect rHPF = P.cRect(nRight1, nUnder, nRight2, H - 6);
    if (P.bMeets(rHPF))
    {
        P.vTitledBox(rHPF, "HPF");
        vDrawFilterCaptions(P, m_pcInputHPFTypeButton[0], m_pcInputHPFFreqText[0], "Frequency");
    }

    // The sources box (the mixer models choose no sources here) and the compressor box beside it.
    const int32_t hw = int32_t(float(W) - 245 * sx) / 2;
    const int32_t nSourcesRight = P.nTrunc(float(hw) + 6 * sx);
    if (!bIsMixerModel())
    {
        const CXPRect rSources = P.cRect(P.nTrunc(12 * sx), nUnder, nSourcesRight, H - 6);
        if (P.bMeets(rSources))
        {
            P.vTitledBox(rSources, "Sources");
            vDrawSourceNumbers(P, m_pcInputSourceTypeCombo[0], m_pcInputSourceCombo[0]);
        }
    }
    const CXPRect rComp = P.cRect(nSourcesRight + 12, nUnder, nSourcesRight + 6 + hw, H - 6);
    if (P.bMeets(rComp))
    {
        P.vFramedBox(rComp);
        if (P.bShown(m_pcCompGRMeter[e]))
        {
            const CXPRect& R = rc(m_pcCompGRMeter[0]);
            const CXPRect r = P.cRect(R.right, R.top - 5, 2 * R.right - R.left + 8, R.bottom + 5);
            P.vText(r, 9 * s, "0", 0x11);
            P.vText(r, 9 * s, "20", 0x41);
        }
        const std::pair<CTextControl* const*, const char*> aCaptions[] = {
            {m_pcCompThresholdText.data(), "Threshold"}, {m_pcCompAttackText.data(), "Attack"},
            {m_pcCompReleaseText.data(), "Release"},     {m_pcCompRatioText.data(), "Ratio"},
            {m_pcCompKneeText.data(), "Knee"},
        };
        for (const auto& [apc, pch] : aCaptions)
            if (P.bShown(apc[e]))
                P.vCaptionAbove(rc(apc[0]), 0, 9 * s, pch);
        // Its title strip last, over what the box holds.
        P.vTitleStrip(rComp, "Compressor");
    }

    if (m_nChannelSubPage.load() == 7)
    {
        const CXPRect rFrame = P.cRect(nRight1, rMeterBox.top, nRight2, rMeterBox.bottom);
        if (P.bMeets(rFrame))
            P.vFramedBox(rFrame);
        if (!bInputEdited)
            return;
        // Each caption in a box of its control's height just above it, overlapping it by one.
        const float f8 = 8 * s;
        P.vCaptionAbove(rc(m_pcDEQGainText), 10, f8, "Max Effect", 1);
        P.vCaptionAbove(rc(m_pcDEQQText), 0, f8, bBandwidth ? "BW" : "Q", 1);
        P.vCaptionAbove(rc(m_pcDEQFreqText), 10, f8, "Frequency", 1);
        P.vCaptionAbove(rc(m_pcDEQThresholdText), 0, f8, "Threshold", 1);
        P.vCaptionAbove(rc(m_pcDEQAttackText), 0, f8, "Attack", 1);
        P.vCaptionAbove(rc(m_pcDEQReleaseText), 0, f8, "Release", 1);
        P.vCaptionAbove(rc(m_pcDEQRatioText), 0, f8, "Ratio", 1);
        P.vCaptionAbove(rc(m_pcDEQModeCombo), 0, f8, "Mode", 1);
        const CXPRect& T = rc(m_pcDEQTypeButton);
        const CXPRect rType = P.cRect(T.left - (T.right - T.left), T.top, T.left, T.bottom);
        if (P.bMeets(rType))
        {
            const int32_t nMid = rType.top + (rType.bottom - rType.top) / 2;
            P.vText(P.cRect(rType.left, rType.top, rType.right, nMid), f8, "Filter", 0x21);
            P.vText(P.cRect(rType.left, nMid, rType.right, rType.bottom), f8, "Type", 0x21);
        }
        return;
    }
    if (m_nChannelSubPage.load() != 6 || !bInputEdited)
        return;
    const CXPRect rEQ = P.cRect(nRight1, P.nTrunc(float(G.top) + 39 * s), nRight2, nGraphBottom);
    if (P.bMeets(rEQ))
        P.vFramedBox(rEQ);
    P.vBandCaptions(m_pcInputBandFreqText[0], m_pcInputBandGainText[0], m_pcInputBandQText[0], bBandwidth);
    P.vSetSize(8 * s);
    const CXPRect& A = rc(m_pcInputAddBandButton[0]);
    const CXPRect& B = rc(m_pcInputRemoveBandButton[0]);
    const CXPRect rAdd = P.cRect(nRight1, A.top, P.nTrunc(float(W) - 157 * sx), A.bottom);
    const CXPRect rRemove = P.cRect(P.nTrunc(float(W) - 153 * sx), B.top, nRight2, B.bottom);
    for (const CXPRect& r : {rAdd, rRemove})
        if (P.bMeets(r))
            P.vFramedBox(r);
}

void CRZ8ControlPanel::vDrawFilterCaptions(CRZ8ViewPainter& P, const CBaseControl* pcType,
                                           const CBaseControl* pcFreq, const char* pchFreq)
{
    // "Type" at the top of the type button's place raised by 15, the frequency caption just above
    // its value box; both ten wider on each side than their controls.
    const CXPRect& T = CRZ8ViewPainter::rcOf(pcType);
    const int32_t nUp = P.nTrunc(15 * P.s);
    P.vText(P.cRect(T.left - 10, T.top - nUp, T.right + 10, T.bottom - nUp), 9 * P.s, "Type", 0x12);
    const CXPRect& Q = CRZ8ViewPainter::rcOf(pcFreq);
    P.vText(P.cRect(Q.left - 10, Q.top - (Q.bottom - Q.top), Q.right + 10, Q.top), 9 * P.s, pchFreq, 0x22);
}

void CRZ8ControlPanel::vDrawSourceNumbers(CRZ8ViewPainter& P,
                                          const std::array<CComboBoxControl*, SOURCE_SLOTS>& apcType,
                                          const std::array<CComboBoxControl*, SOURCE_SLOTS>& apcSource)
{
    // The rank of each source row in a 35-wide cell left of its selectors, as high as the row.
    for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
    {
        const CXPRect& A = CRZ8ViewPainter::rcOf(apcType[k]);
        const CXPRect& B = CRZ8ViewPainter::rcOf(apcSource[k]);
        P.vText(P.cRect(A.left - 35, A.top, A.left, B.bottom), 9 * P.s, std::to_string(k + 1).c_str(), 0x22);
    }
}

void CRZ8ControlPanel::vDrawRoutingView(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!m_pcTitleText || !m_pcOutputProcButton)
        return;
    CRZ8ViewPainter P(cContext, m_cTextStyle, rDirty, m_cViewSize.x, m_cViewSize.y);
    const float s = P.s;
    const int32_t W = P.W, H = P.H;
    auto bMeets = [&P](const CXPRect& r) { return P.bMeets(r); };
    CRZ8Device& d = *m_pcDevice;

    // The title box under the view-selector box, the content box, and the box around "Reset".
    const CXPRect& rcHeader = m_pcTitleText->m_cRect;
    const int32_t nVSBBottom = m_pcOutputProcButton->m_cRect.bottom + P.nTrunc(15 * s);
    const int32_t nBoxTop = P.nTrunc(float(nVSBBottom) + 3 * s);
    const int32_t nBoxBottom = P.nTrunc(float(nVSBBottom) + 40 * s);
    auto vTitledSection = [&](const CXPRect& r, const char* pchTitle)
    {
        if (!bMeets(r))
            return;
        P.vSectionBox(r);
        P.vText(P.cRect(r.left, r.top, r.right, r.top + P.nTrunc(12 * s)), 9 * s, pchTitle, 0x42);
    };
    const CXPRect rTitle = P.cRect(rcHeader.left, nBoxTop, rcHeader.right, nBoxBottom);
    vTitledSection(rTitle, "Output Routing");
    const CXPRect rContent = P.cRect(5, rTitle.bottom + 5, W - 5, H - 5);
    if (bMeets(rContent))
        P.vSectionBox(rContent);
    if (const CBaseControl* pcReset = m_pcRoutingResetButton)
        vTitledSection(P.cRect(pcReset->m_cRect.left - 2, nBoxTop, pcReset->m_cRect.right + 2, nBoxBottom),
                       "Reset Routing");

    const CRZ8OutputRoutingControl* pcA = m_pcOutputRouting[0];
    const CRZ8OutputRoutingControl* pcB = m_pcOutputRouting[1];
    const CRZ8OutputRoutingControl* pcC = m_pcOutputRouting[2];
    const bool bAnalogue = m_nOutputSubPage.load() == 106;
    // The captions follow the grid the page shows, in its own columns: one per source kind it
    // offers, a gap, then as many numbers as its largest kind has sources.
    const CRZ8OutputRoutingControl* pcGrid = bAnalogue ? pcA : pcC;
    if (!pcGrid)
        return;
    const CXPRect& G = pcGrid->m_cRect;
    const int32_t u = pcGrid->nGetColumnWidth();
    const int32_t K = int32_t(pcGrid->vecGetSourceItems().size());
    const int32_t N = std::max(0, pcGrid->nGetColumnCount() - K - 2);

    const int32_t nHeadTop = P.nTrunc(float(G.top) - 90 * s), nHeadBottom = P.nTrunc(float(G.top) - 70 * s);
    CXPRect r = P.cRect(G.left + u, nHeadTop, G.left + (K + 1) * u, nHeadBottom);
    if (bMeets(r))
        P.vText(r, 10 * s, "Available Sources", 0x22);
    r = P.cRect(G.left + (K + 2) * u, nHeadTop, G.right, nHeadBottom);
    if (bMeets(r))
        P.vText(r, 10 * s, "Source Channel", 0x22);
    for (int32_t i = 1; i <= N; ++i)
    {
        r = P.cRect(G.left + (K + 1 + i) * u, G.top - 15, G.left + (K + 2 + i) * u, G.top);
        if (bMeets(r))
            P.vText(r, 9 * s, std::to_string(i).c_str(), 0x22);
    }

    // The output names down the left of each grid, with the group's title turned upwards.
    auto vRows = [&](const CRZ8OutputRoutingControl* pcRows, uint32_t ulCount, auto&& fnName)
    {
        if (!pcRows || ulCount == 0)
            return;
        const CXPRect& R = pcRows->m_cRect;
        const int32_t h = (R.bottom - R.top) / int32_t(ulCount);
        for (uint32_t k = 0; k < ulCount; ++k)
        {
            const CXPRect rRow = P.cRect(P.nTrunc(float(R.left) - 80 * s), R.top + int32_t(k) * h, R.left,
                                         R.top + int32_t(k + 1) * h);
            if (bMeets(rRow))
                P.vText(rRow, 9 * s, fnName(k).sGetString().c_str(), 0x24);
        }
    };
    auto vTurned = [&](const CXPRect& rStrip, int32_t x, int32_t y, float fSize, const char* pch)
    {
        if (!bMeets(rStrip))
            return;
        P.vSetSize(fSize);
        vDrawTextRotated(cContext, CXPRect{x, y, x, y}, m_cTextStyle.m_strFontName,
                         m_cTextStyle.m_iSize / 100, CXPString(pch), 0, m_cTextStyle.m_cColour, 270);
    };
    const uint32_t ulAnalogueIn = d.ulGetNumAnalogueInputs(), ulAESIn = d.ulGetNumAESInputs();
    if (bAnalogue)
    {
        if (pcA)
        {
            const CXPRect& A = pcA->m_cRect;
            vTurned(P.cRect(A.left - 30, A.top, A.left, A.bottom), P.nTrunc(float(A.left) - 115 * s),
                    A.top + 50 + (A.bottom - A.top) / 2, 12 * s, "Analogue Output");
        }
        const uint32_t ulAESOut = d.ulGetNumAESOutputs();
        if (pcB && ulAESOut != 0)
        {
            const CXPRect& B = pcB->m_cRect;
            // This title keeps its size whatever the scale.
            vTurned(P.cRect(B.left - 30, B.top, B.left, B.bottom), P.nTrunc(float(B.left) - 115 * s),
                    B.top + 40 + (B.bottom - B.top) / 2, 12, "AES Output");
        }
        const uint32_t ulAnalogueOut = d.ulGetNumAnalogueOutputs();
        vRows(pcA, ulAnalogueOut,
              [&](uint32_t k) { return d.strGetChannelOrIOName(ulAnalogueIn + ulAESIn + k, 1); });
        if (ulAESOut != 0)
            vRows(pcB, ulAESOut,
                  [&](uint32_t k)
                  { return d.strGetChannelOrIOName(ulAnalogueIn + ulAESIn + ulAnalogueOut + k, 1); });
    }
    else if (pcC)
    {
        const CXPRect& C = pcC->m_cRect;
        vTurned(P.cRect(P.nTrunc(float(C.left) - 30 * s), C.top, C.left, C.bottom),
                P.nTrunc(float(C.left) - 115 * s), C.top + 70 + (C.bottom - C.top) / 2, 12 * s,
                "Network Audio Output");
        vRows(pcC, d.ulGetNumDanteOutputs(), [&](uint32_t k) { return d.strGetNetworkChannelName(16 + k); });
    }

    // The source kinds over their columns, turned upwards, last: the grid's own entries, each named
    // as the kind it selects.
    const CXPRect rKinds = P.cRect(G.left + u, G.top - 125, G.left + (K + 1) * u, G.top);
    if (!bMeets(rKinds))
        return;
    const int32_t x0 = G.left + 2 * u - (u - u / 3) / 2;
    int32_t nColumn = 0;
    for (const CRZ8OutputRoutingControl::SourceItem& cItem : pcGrid->vecGetSourceItems())
    {
        static constexpr const char* s_apchKinds[] = {"No Source", "Analogue in.", "AES in.",     "Dante in.",
                                                      "Failover",  "Input proc.",  "Output proc."};
        const char* pch = cItem.nValue >= 0 && cItem.nValue < 7 ? s_apchKinds[cItem.nValue] : "";
        vTurned(rKinds, x0 + nColumn * u, G.top, 10 * s, pch);
        ++nColumn;
    }
}
