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
#include "ui/toolkit/RZ8PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
int32_t nRZ8InTrunc(float f)
{
    return static_cast<int32_t>(f);
}

CXPRect cRZ8InRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return CBaseControl::cNormalised(CXPRect{l, t, r, b});
}

const CXPRect& rcRZ8In(const CBaseControl* pc)
{
    static const CXPRect s_rcNone{};
    return pc ? pc->m_cRect : s_rcNone;
}

bool bRZ8InShown(CBaseControl* pc)
{
    return pc && pc->bIsVisible();
}

void vRZ8InSectionBox(IGraphicsContext& cContext, const CXPRect& r)
{
    vFillRoundedRectRGBA(cContext, r, 5, 0.1f, 0.1f, 0.1f, 0.5f);
}

void vRZ8InFramedBox(IGraphicsContext& cContext, const CXPRect& r)
{
    vRZ8InSectionBox(cContext, r);
    vStrokeRoundedRectColour(cContext, r, 5, 1, CXPColour(0xFFFFFFFF));
}

// Text in the panel text style at a size of n x s (the style keeps hundredths of a point).
void vRZ8InText(IGraphicsContext& cContext, CXPTextStyle& cStyle, const CXPRect& r, float fSize,
                const char* pchText, uint32_t ulFlags)
{
    cStyle.vSetFont(cStyle.m_strFontName, cStyle.m_cColour, fSize);
    vDrawText(cContext, r, cStyle.m_strFontName, cStyle.m_iSize / 100, CXPString(pchText), ulFlags,
              cStyle.m_cColour);
}

// A framed section box whose top strip, 20 x sy high, is framed again and holds the title.
void vRZ8InTitledBox(IGraphicsContext& cContext, CXPTextStyle& cStyle, const CXPRect& rBox,
                     const char* pchTitle, float s, float sy)
{
    vRZ8InFramedBox(cContext, rBox);
    const CXPRect rStrip =
        cRZ8InRect(rBox.left, rBox.top, rBox.right, nRZ8InTrunc(float(rBox.top) + 20 * sy));
    vRZ8InFramedBox(cContext, rStrip);
    vRZ8InText(cContext, cStyle, rStrip, 10 * s, pchTitle, 0x22);
}
} // namespace

void CRZ8ControlPanel::vDrawInputChannelView(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!m_pcTitleText || !m_pcOutputProcButton || !m_pcPEQGraph[0])
        return;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const float s = fGetScale();
    const float sx = float(W) / float(iScale(DESIGN_WIDTH));
    const float sy = float(H) / float(iScale(DESIGN_HEIGHT));
    auto bMeets = [&rDirty](const CXPRect& r) { return CBaseControl::bRectsMeet(r, rDirty); };
    const int32_t c = m_nChannel.load();
    const bool bInputEdited = c >= 0 && c < int32_t(MAX_INPUTS);
    const size_t e = bInputEdited ? size_t(c) : 0;
    const bool bBandwidth = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    // A caption in a box of its control's size just above it (nDown lets it overlap the control).
    auto vCaptionAbove =
        [&](const CXPRect& rc, int32_t nWiden, float fSize, const char* pch, int32_t nDown = 0)
    {
        const int32_t h = rc.bottom - rc.top;
        const CXPRect r = cRZ8InRect(rc.left - nWiden, rc.top - h + nDown, rc.right + nWiden, rc.top + nDown);
        if (bMeets(r))
            vRZ8InText(cContext, m_cTextStyle, r, fSize, pch, 0x22);
    };

    // The input selection box under the view-selector box, with the input numbers.
    const CXPRect& rcHeader = m_pcTitleText->m_cRect;
    const int32_t nVSBBottom = m_pcOutputProcButton->m_cRect.bottom + nRZ8InTrunc(15 * s);
    const CXPRect rTitle = cRZ8InRect(rcHeader.left, nRZ8InTrunc(float(nVSBBottom) + 3 * s), rcHeader.right,
                                      nRZ8InTrunc(float(nVSBBottom) + 45 * s));
    if (bMeets(rTitle))
    {
        vRZ8InSectionBox(cContext, rTitle);
        vRZ8InText(cContext, m_cTextStyle,
                   cRZ8InRect(rTitle.left, rTitle.top, rTitle.right, rTitle.top + nRZ8InTrunc(12 * s)), 9 * s,
                   "Input selection", 0x42);
    }
    for (uint32_t i = 0; i < ulNumInputs(); ++i)
        if (const CBaseControl* pc = m_pcInputSelectButton[i])
        {
            const CXPRect r =
                cRZ8InRect(pc->m_cRect.left, pc->m_cRect.bottom, pc->m_cRect.right, rTitle.bottom);
            if (bMeets(r))
                vRZ8InText(cContext, m_cTextStyle, r, 8 * s, std::to_string(i + 1).c_str(), 0x22);
        }

    // "Display in system view" beside the first input's check box.
    if (const CBaseControl* pc = m_pcShowInSystemViewCheckBox[0])
    {
        const CXPRect& b = pc->m_cRect;
        const CXPRect r = cRZ8InRect(nRZ8InTrunc(float(b.right) + 3 * s), b.top - 4,
                                     nRZ8InTrunc(float(b.right) + 70 * s), b.bottom + 4);
        if (bMeets(r))
        {
            vRZ8InText(cContext, m_cTextStyle, r, 8 * s, "Display in", 0x11);
            vRZ8InText(cContext, m_cTextStyle, r, 8 * s, "system view", 0x41);
        }
    }

    // The strip column: meter box with its scale, then the mute, delay and phase boxes.
    const CXPRect& G = m_pcPEQGraph[0]->m_cRect;
    const CXPRect& F = rcRZ8In(m_pcInputFader[0]);
    const float fc = float(F.left + (F.right - F.left) / 2);
    const int32_t nColLeft = nRZ8InTrunc(fc - 45 * sx), nColRight = nRZ8InTrunc(fc + 32 * sx);
    const int32_t nGraphBottom = nRZ8InTrunc(float(G.bottom) - 13 * s + 15 * sy);
    const CXPRect rMeterBox =
        cRZ8InRect(nColLeft, rcRZ8In(m_pcInputAddBandButton[0]).top, nColRight, nGraphBottom);
    if (bMeets(rMeterBox))
        vRZ8InFramedBox(cContext, rMeterBox);
    if (const CBaseControl* pcMeter = m_pcInputMeter[0])
    {
        const CXPRect& M = pcMeter->m_cRect;
        CXPRect r = cRZ8InRect(rMeterBox.left - 3, nRZ8InTrunc(float(M.top) - 2 * sy), M.left - 2,
                               nRZ8InTrunc(float(M.top) + 10 * sy));
        if (bMeets(r))
            vRZ8InText(cContext, m_cTextStyle, r, 8 * s, "0", 0x24);
        const int32_t d = nRZ8InTrunc(float((M.bottom - M.top) / 2) - 2 * sy);
        r.right = M.left - 1;
        for (const char* pch : {"-30", "-60"})
        {
            r.top += d;
            r.bottom += d;
            if (bMeets(r))
                vRZ8InText(cContext, m_cTextStyle, r, 8 * s, pch, 0x24);
        }
    }
    const int32_t nUnder = nRZ8InTrunc(float(G.bottom) + 15 * sy);
    auto vColumnBox = [&](int32_t nTop, int32_t nBottom, const char* pchTitle)
    {
        const CXPRect r = cRZ8InRect(nColLeft, nTop, nColRight, nBottom);
        if (bMeets(r))
            vRZ8InTitledBox(cContext, m_cTextStyle, r, pchTitle, s, sy);
    };
    vColumnBox(nUnder, nRZ8InTrunc(float(rcRZ8In(m_pcInputMuteButton[0]).bottom) + 15 * sy), "Mute");
    vColumnBox(nRZ8InTrunc(float(rcRZ8In(m_pcInputDelayText[0]).top) - 35 * sy),
               nRZ8InTrunc(float(rcRZ8In(m_pcInputDelayText[0]).bottom) + 15 * sy), "Delay");
    vColumnBox(nRZ8InTrunc(float(rcRZ8In(m_pcInputPolarityButton[0]).top) - 35 * sy),
               nRZ8InTrunc(float(rcRZ8In(m_pcInputPolarityButton[0]).bottom) + 15 * sy), "Phase");

    // The high-pass filter box of the equaliser column, with its captions.
    const int32_t nRight1 = nRZ8InTrunc(float(W) - 221 * sx), nRight2 = nRZ8InTrunc(float(W) - 89 * sx);
    const CXPRect rHPF = cRZ8InRect(nRight1, nUnder, nRight2, H - 6);
    if (bMeets(rHPF))
    {
        vRZ8InTitledBox(cContext, m_cTextStyle, rHPF, "HPF", s, sy);
        const CXPRect& T = rcRZ8In(m_pcInputHPFTypeButton[0]);
        const int32_t nUp = nRZ8InTrunc(15 * s);
        vRZ8InText(cContext, m_cTextStyle, cRZ8InRect(T.left - 10, T.top - nUp, T.right + 10, T.bottom - nUp),
                   9 * s, "Type", 0x12);
        const CXPRect& Q = rcRZ8In(m_pcInputHPFFreqText[0]);
        vRZ8InText(cContext, m_cTextStyle,
                   cRZ8InRect(Q.left - 10, Q.top - (Q.bottom - Q.top), Q.right + 10, Q.top), 9 * s,
                   "Frequency", 0x22);
    }

    // The sources box (the mixer models choose no sources here) and the compressor box beside it.
    const int32_t hw = int32_t(float(W) - 245 * sx) / 2;
    const int32_t nSourcesRight = nRZ8InTrunc(float(hw) + 6 * sx);
    if (!bIsMixerModel())
    {
        const CXPRect rSources = cRZ8InRect(nRZ8InTrunc(12 * sx), nUnder, nSourcesRight, H - 6);
        if (bMeets(rSources))
        {
            vRZ8InTitledBox(cContext, m_cTextStyle, rSources, "Sources", s, sy);
            for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
            {
                const CXPRect& A = rcRZ8In(m_pcInputSourceTypeCombo[0][k]);
                const CXPRect& B = rcRZ8In(m_pcInputSourceCombo[0][k]);
                vRZ8InText(cContext, m_cTextStyle, cRZ8InRect(A.left - 35, A.top, A.left, B.bottom), 9 * s,
                           std::to_string(k + 1).c_str(), 0x22);
            }
        }
    }
    const CXPRect rComp = cRZ8InRect(nSourcesRight + 12, nUnder, nSourcesRight + 6 + hw, H - 6);
    if (bMeets(rComp))
    {
        vRZ8InFramedBox(cContext, rComp);
        if (bRZ8InShown(m_pcCompGRMeter[e]))
        {
            const CXPRect& R = rcRZ8In(m_pcCompGRMeter[0]);
            const CXPRect r = cRZ8InRect(R.right, R.top - 5, 2 * R.right - R.left + 8, R.bottom + 5);
            vRZ8InText(cContext, m_cTextStyle, r, 9 * s, "0", 0x11);
            vRZ8InText(cContext, m_cTextStyle, r, 9 * s, "20", 0x41);
        }
        const std::pair<CTextControl* const*, const char*> aCaptions[] = {
            {m_pcCompThresholdText.data(), "Threshold"}, {m_pcCompAttackText.data(), "Attack"},
            {m_pcCompReleaseText.data(), "Release"},     {m_pcCompRatioText.data(), "Ratio"},
            {m_pcCompKneeText.data(), "Knee"},
        };
        for (const auto& [apc, pch] : aCaptions)
            if (bRZ8InShown(apc[e]))
                vCaptionAbove(rcRZ8In(apc[0]), 0, 9 * s, pch);
        // Its title strip last, over what the box holds.
        const CXPRect rStrip =
            cRZ8InRect(rComp.left, rComp.top, rComp.right, nRZ8InTrunc(float(rComp.top) + 20 * sy));
        vRZ8InFramedBox(cContext, rStrip);
        vRZ8InText(cContext, m_cTextStyle, rStrip, 10 * s, "Compressor", 0x22);
    }

    const char* pchQ = bBandwidth ? "BW" : "Q";
    if (m_nChannelSubPage.load() == 7)
    {
        const CXPRect rFrame = cRZ8InRect(nRight1, rMeterBox.top, nRight2, rMeterBox.bottom);
        if (bMeets(rFrame))
            vRZ8InFramedBox(cContext, rFrame);
        if (!bInputEdited)
            return;
        // Each caption in a box of its control's height just above it, overlapping it by one.
        const float f8 = 8 * s;
        vCaptionAbove(rcRZ8In(m_pcDEQGainText), 10, f8, "Max Effect", 1);
        vCaptionAbove(rcRZ8In(m_pcDEQQText), 0, f8, pchQ, 1);
        vCaptionAbove(rcRZ8In(m_pcDEQFreqText), 10, f8, "Frequency", 1);
        vCaptionAbove(rcRZ8In(m_pcDEQThresholdText), 0, f8, "Threshold", 1);
        vCaptionAbove(rcRZ8In(m_pcDEQAttackText), 0, f8, "Attack", 1);
        vCaptionAbove(rcRZ8In(m_pcDEQReleaseText), 0, f8, "Release", 1);
        vCaptionAbove(rcRZ8In(m_pcDEQRatioText), 0, f8, "Ratio", 1);
        vCaptionAbove(rcRZ8In(m_pcDEQModeCombo), 0, f8, "Mode", 1);
        const CXPRect& T = rcRZ8In(m_pcDEQTypeButton);
        const CXPRect rType = cRZ8InRect(T.left - (T.right - T.left), T.top, T.left, T.bottom);
        if (bMeets(rType))
        {
            const int32_t nMid = rType.top + (rType.bottom - rType.top) / 2;
            vRZ8InText(cContext, m_cTextStyle, cRZ8InRect(rType.left, rType.top, rType.right, nMid), f8,
                       "Filter", 0x21);
            vRZ8InText(cContext, m_cTextStyle, cRZ8InRect(rType.left, nMid, rType.right, rType.bottom), f8,
                       "Type", 0x21);
        }
        return;
    }
    if (m_nChannelSubPage.load() != 6 || !bInputEdited)
        return;
    const CXPRect rEQ = cRZ8InRect(nRight1, nRZ8InTrunc(float(G.top) + 39 * s), nRight2, nGraphBottom);
    if (bMeets(rEQ))
        vRZ8InFramedBox(cContext, rEQ);
    vCaptionAbove(rcRZ8In(m_pcInputBandFreqText[0]), 0, 9 * s, "Freq");
    vCaptionAbove(rcRZ8In(m_pcInputBandGainText[0]), 0, 9 * s, "Gain");
    vCaptionAbove(rcRZ8In(m_pcInputBandQText[0]), 0, 9 * s, pchQ);
    m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, 8 * s);
    const CXPRect& A = rcRZ8In(m_pcInputAddBandButton[0]);
    const CXPRect& B = rcRZ8In(m_pcInputRemoveBandButton[0]);
    const CXPRect rAdd = cRZ8InRect(nRight1, A.top, nRZ8InTrunc(float(W) - 157 * sx), A.bottom);
    const CXPRect rRemove = cRZ8InRect(nRZ8InTrunc(float(W) - 153 * sx), B.top, nRight2, B.bottom);
    for (const CXPRect& r : {rAdd, rRemove})
        if (bMeets(r))
            vRZ8InFramedBox(cContext, r);
}

void CRZ8ControlPanel::vDrawRoutingView(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!m_pcTitleText || !m_pcOutputProcButton)
        return;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const float s = fGetScale();
    auto bMeets = [&rDirty](const CXPRect& r) { return CBaseControl::bRectsMeet(r, rDirty); };
    CRZ8Device& d = *m_pcDevice;

    // The title box under the view-selector box, the content box, and the box around "Reset".
    const CXPRect& rcHeader = m_pcTitleText->m_cRect;
    const int32_t nVSBBottom = m_pcOutputProcButton->m_cRect.bottom + nRZ8InTrunc(15 * s);
    const int32_t nBoxTop = nRZ8InTrunc(float(nVSBBottom) + 3 * s);
    const int32_t nBoxBottom = nRZ8InTrunc(float(nVSBBottom) + 40 * s);
    auto vTitledSection = [&](const CXPRect& r, const char* pchTitle)
    {
        if (!bMeets(r))
            return;
        vRZ8InSectionBox(cContext, r);
        vRZ8InText(cContext, m_cTextStyle, cRZ8InRect(r.left, r.top, r.right, r.top + nRZ8InTrunc(12 * s)),
                   9 * s, pchTitle, 0x42);
    };
    const CXPRect rTitle = cRZ8InRect(rcHeader.left, nBoxTop, rcHeader.right, nBoxBottom);
    vTitledSection(rTitle, "Output Routing");
    const CXPRect rContent = cRZ8InRect(5, rTitle.bottom + 5, W - 5, H - 5);
    if (bMeets(rContent))
        vRZ8InSectionBox(cContext, rContent);
    if (const CBaseControl* pcReset = m_pcRoutingResetButton)
        vTitledSection(cRZ8InRect(pcReset->m_cRect.left - 2, nBoxTop, pcReset->m_cRect.right + 2, nBoxBottom),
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

    const int32_t nHeadTop = nRZ8InTrunc(float(G.top) - 90 * s),
                  nHeadBottom = nRZ8InTrunc(float(G.top) - 70 * s);
    CXPRect r = cRZ8InRect(G.left + u, nHeadTop, G.left + (K + 1) * u, nHeadBottom);
    if (bMeets(r))
        vRZ8InText(cContext, m_cTextStyle, r, 10 * s, "Available Sources", 0x22);
    r = cRZ8InRect(G.left + (K + 2) * u, nHeadTop, G.right, nHeadBottom);
    if (bMeets(r))
        vRZ8InText(cContext, m_cTextStyle, r, 10 * s, "Source Channel", 0x22);
    for (int32_t i = 1; i <= N; ++i)
    {
        r = cRZ8InRect(G.left + (K + 1 + i) * u, G.top - 15, G.left + (K + 2 + i) * u, G.top);
        if (bMeets(r))
            vRZ8InText(cContext, m_cTextStyle, r, 9 * s, std::to_string(i).c_str(), 0x22);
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
            const CXPRect rRow = cRZ8InRect(nRZ8InTrunc(float(R.left) - 80 * s), R.top + int32_t(k) * h,
                                            R.left, R.top + int32_t(k + 1) * h);
            if (bMeets(rRow))
                vRZ8InText(cContext, m_cTextStyle, rRow, 9 * s, fnName(k).sGetString().c_str(), 0x24);
        }
    };
    auto vTurned = [&](const CXPRect& rStrip, int32_t x, int32_t y, float fSize, const char* pch)
    {
        if (!bMeets(rStrip))
            return;
        m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, fSize);
        vDrawTextRotated(cContext, CXPRect{x, y, x, y}, m_cTextStyle.m_strFontName,
                         m_cTextStyle.m_iSize / 100, CXPString(pch), 0, m_cTextStyle.m_cColour, 270);
    };
    const uint32_t ulAnalogueIn = d.ulGetNumAnalogueInputs(), ulAESIn = d.ulGetNumAESInputs();
    if (bAnalogue)
    {
        if (pcA)
        {
            const CXPRect& A = pcA->m_cRect;
            vTurned(cRZ8InRect(A.left - 30, A.top, A.left, A.bottom), nRZ8InTrunc(float(A.left) - 115 * s),
                    A.top + 50 + (A.bottom - A.top) / 2, 12 * s, "Analogue Output");
        }
        const uint32_t ulAESOut = d.ulGetNumAESOutputs();
        if (pcB && ulAESOut != 0)
        {
            const CXPRect& B = pcB->m_cRect;
            // This title keeps its size whatever the scale.
            vTurned(cRZ8InRect(B.left - 30, B.top, B.left, B.bottom), nRZ8InTrunc(float(B.left) - 115 * s),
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
        vTurned(cRZ8InRect(nRZ8InTrunc(float(C.left) - 30 * s), C.top, C.left, C.bottom),
                nRZ8InTrunc(float(C.left) - 115 * s), C.top + 70 + (C.bottom - C.top) / 2, 12 * s,
                "Network Audio Output");
        vRows(pcC, d.ulGetNumDanteOutputs(), [&](uint32_t k) { return d.strGetNetworkChannelName(16 + k); });
    }

    // The source kinds over their columns, turned upwards, last: the grid's own entries, each named
    // as the kind it selects.
    const CXPRect rKinds = cRZ8InRect(G.left + u, G.top - 125, G.left + (K + 1) * u, G.top);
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
