/*
 * Turns the panel's width and height into control rectangles, one method for each region or view,
 * all run from vResize. Within a method, positions are chained: a control is placed from the edges
 * of one placed before it, so the order of the statements matters. Widths and heights are often
 * read from the controls themselves, which must have their size beforehand. The drawing code
 * anchors its boxes and labels to the results and repeats the column arithmetic, so changes here
 * usually need a matching change there.
 */
#include "ui/panels/j9/J9ControlPanel.h"

// Layout of the J9 panel: every control of all three views placed for the panel rectangle
// {0, 0, W, H}. The strips share W - 420 (the right column keeps the rest); the EQ and DEQ views
// put their controls in columns below one graph rectangle. Every length passes through iScale.

#include "devices/j9/J9Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/panels/j9/J9PresetControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>

namespace
{
using P = CControlPlacement;

int32_t S(int32_t n)
{
    return iScale(n);
}

constexpr auto& rcOf = P::rcOf;
} // namespace

void CJ9ControlPanel::vResize(const CXPRect& cRect)
{
    const int32_t W = cRect.right - cRect.left, H = cRect.bottom - cRect.top;
    vLayoutHeader(W);
    vLayoutStrips(W, H);
    vLayoutRightColumn(W, H);
    vLayoutEQ(W, H);
    vLayoutDEQ(W, H);
    // The base class gets the rectangle last, when the controls already have their new places.
    CBaseControlPanel::vResize(cRect);
}

void CJ9ControlPanel::vLayoutHeader(int32_t W)
{
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);
    const int32_t nCh = static_cast<int32_t>(ulNumChannels());
    // A model without channels has no strips (and nothing to divide by).
    const int32_t sw =
        nCh > 0 ? static_cast<int32_t>(static_cast<uint32_t>(W - S(420)) / static_cast<uint32_t>(nCh)) : 0;
    const int32_t X = S(26) + nCh * sw;

    // The logo keeps its proportions; a logo that did not load has no height.
    CXPImage* pcLogo = m_pcDevice->m_pcLogo.get();
    const int32_t imgW = pcLogo ? pcLogo->nGetWidth() : 0;
    const bool bGrindle = m_pcDevice->bIsGrindleDevice();
    // The model id is tested first, so it outranks the family. A Grindle logo is shown at the
    // image's own width, which is 0 when no image was loaded.
    const int32_t d = m_pcDevice->m_ulModelId == 205 ? S(200) : bGrindle ? imgW : S(100);
    CPanelHeader::vPlaceLogo(m_pcLogoImage, S(6), bGrindle ? S(21) : S(6), d);

    // The name over the inputs' strips; each control of the row at its own height.
    CPanelHeader::vLayoutNameRow({m_pcDeviceNameText, m_pcOnlineText, m_pcIDButton}, W, S(17) + nIn * sw,
                                 S(6), 0);
    // Hangs on the ID button, so vLayoutNameRow has to run first; the tabs below depend on the
    // name text in the same way.
    const int32_t lLinkTop = rcOf(m_pcIDButton).bottom + S(6);
    P::vSet(m_pcLinkingButton, W - S(6) - P::nWidth(m_pcLinkingButton), lLinkTop, W - S(6),
            lLinkTop + P::nHeight(m_pcLinkingButton));
    const int32_t lTabTop = rcOf(m_pcDeviceNameText).bottom;
    P::vPlace(m_pcMixerTab, X, lTabTop);
    P::vPlace(m_pcEQTab, rcOf(m_pcMixerTab).right + S(5), lTabTop);
    // The DEQ button under "Linking" (the row of the other view buttons holds the channel buttons);
    // the preset's name ends 5 units before it.
    P::vPlace(m_pcDEQTab, rcOf(m_pcLinkingButton).left, rcOf(m_pcLinkingButton).bottom + S(5));
    const CXPRect& rMixer = rcOf(m_pcMixerTab);
    // The 15 units under the tab belong to the caption of the box drawn around the view buttons,
    // and the name starts where that box ends.
    P::vSet(m_pcPresetNameText, rMixer.left, rMixer.bottom + S(15),
            std::min(W - S(8), rcOf(m_pcDEQTab).left - S(5)),
            rMixer.bottom + S(15) + P::nHeight(m_pcPresetNameText));
    const int32_t e = rcOf(m_pcEQTab).right;
    for (int32_t ch = 0; ch < nCh; ++ch)
    {
        // A further 10 units between the input and the output buttons.
        const int32_t g = ch < nIn ? S(20) : S(30);
        // Counted from e and unscaled, 2 inputs take 20 to 45 and 50 to 75, and the first output
        // starts at 30 + 60 = 90. That leaves 15 units between the groups instead of 5.
        P::vSet(m_pcChannelButton[ch], e + g + S(30) * ch, rMixer.top, e + g + S(25) + S(30) * ch,
                rMixer.top + S(20));
    }
}

void CJ9ControlPanel::vLayoutStrips(int32_t W, int32_t H)
{
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);
    const int32_t nCh = static_cast<int32_t>(ulNumChannels());
    if (nCh == 0)
        return;
    const int32_t sw = static_cast<int32_t>(static_cast<uint32_t>(W - S(420)) / static_cast<uint32_t>(nCh));
    for (int32_t k = 0; k < nCh; ++k)
    {
        const bool bInput = k < nIn;
        const int32_t x0 = (bInput ? S(6) : S(14)) + k * sw;
        const int32_t cx = x0 + sw / 2;
        CEQButtonControl* pcEQ = m_pcEQButton[k];
        if (bInput)
        {
            // From here the strip is built downwards, each control starting a fixed gap below the
            // previous one, so a change of height moves the rest of the stack. The painted
            // compressor labels stand at fixed heights and do not follow.
            P::vCentre(m_pcCompGraph[k], cx, S(110));
            P::vCentre(m_pcCompThresholdText[k], cx, rcOf(m_pcCompGraph[k]).bottom + S(28));
            CBaseControl* pcPrev = m_pcCompThresholdText[k];
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcCompAttackText[k]),
                                     static_cast<CBaseControl*>(m_pcCompReleaseText[k]),
                                     static_cast<CBaseControl*>(m_pcCompRatioText[k]),
                                     static_cast<CBaseControl*>(m_pcCompKneeText[k])})
            {
                P::vCentre(pc, cx, rcOf(pcPrev).bottom + S(20));
                pcPrev = pc;
            }
            P::vCentre(pcEQ, cx, rcOf(m_pcCompKneeText[k]).bottom + S(25));
        }
        else
        {
            // Limiter, clip and matrix controls are indexed by output from 0, while the controls
            // common to both kinds of strip use the channel index k.
            const int32_t j = k - nIn;
            P::vCentre(m_pcLimiterAutoButton[j], cx, S(56));
            CBaseControl* pcPrev = m_pcLimiterAutoButton[j];
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcLimiterThresholdText[j]),
                                     static_cast<CBaseControl*>(m_pcLimiterAttackText[j]),
                                     static_cast<CBaseControl*>(m_pcLimiterReleaseText[j]),
                                     static_cast<CBaseControl*>(m_pcClipThresholdText[j]),
                                     static_cast<CBaseControl*>(m_pcClipReleaseText[j])})
            {
                P::vCentre(pc, cx, rcOf(pcPrev).bottom + S(12));
                pcPrev = pc;
            }
            const int32_t lMatrixTop = rcOf(m_pcClipReleaseText[j]).bottom + S(20);
            for (int32_t i = 0; i < nIn; ++i)
            {
                CKnobControl* pcKnob = m_pcMatrixKnob[i][j];
                // The drawing code steps its row letters by a fixed 66 units, so knob and text
                // heights plus 17 have to add up to that.
                const int32_t lStep = P::nHeight(pcKnob) + P::nHeight(m_pcMatrixText[i][j]) + S(17);
                P::vCentre(pcKnob, cx, lMatrixTop + i * lStep);
                P::vCentre(m_pcMatrixText[i][j], cx, rcOf(pcKnob).bottom + S(10));
            }
            P::vCentre(pcEQ, cx, rcOf(m_pcMatrixText[nIn - 1][j]).bottom + S(15));
        }
        P::vCentre(m_pcPolarityButton[k], cx, rcOf(pcEQ).bottom + S(5));
        P::vCentre(m_pcDelayText[k], cx, rcOf(m_pcPolarityButton[k]).bottom + S(15));
        // From here the strip is built upwards from the bottom edge: mute button, then the gain
        // text above it. The fader takes the height left between the two stacks, so it comes after
        // both.
        P::vCentre(m_pcMuteButton[k], cx, H - S(40));
        const CXPRect& rMute = rcOf(m_pcMuteButton[k]);
        P::vSet(m_pcChannelNameText[k], x0 + S(4), rMute.bottom + S(5), x0 + sw - S(4),
                rMute.bottom + S(5) + P::nHeight(m_pcChannelNameText[k]));
        CTextControl* pcGain = m_pcGainText[k];
        P::vCentre(pcGain, cx, rMute.top - S(5) - P::nHeight(pcGain));
        // sw - sw / 2 rounds up where cx rounded down, which keeps the fader centred in an odd
        // width: sw = 97 gives 36 to 61, with 36 units free on either side.
        P::vSet(m_pcGainFader[k], cx - S(12), rcOf(m_pcDelayText[k]).bottom + S(5),
                x0 + (sw - sw / 2) + S(12), rcOf(pcGain).top - S(5));
        // The meter spans the lower two thirds of the fader's travel.
        const CXPRect f = rcOf(m_pcGainFader[k]);
        const int32_t lMeterW = P::nWidth(m_pcLevelMeter[k]);
        // Unscaled, a fader from 400 to 736 has 300 units of travel between its 18-unit ends; the
        // meter skips the first 100 and runs from 518 to 718.
        P::vSet(m_pcLevelMeter[k], x0 + S(3), f.top + S(18) + (f.bottom - f.top - 36) / 3,
                x0 + S(3) + lMeterW, f.bottom - S(18));
        // The gain reduction meter fills the space between the delay text and the level meter, so
        // the level meter must be placed first.
        if (!bInput)
            P::vSet(m_pcLimiterGRMeter[k - nIn], x0 + S(3), rcOf(m_pcDelayText[k]).bottom + S(20),
                    x0 + S(3) + lMeterW, rcOf(m_pcLevelMeter[k]).top - S(20));
    }
}

void CJ9ControlPanel::vLayoutRightColumn(int32_t W, int32_t H)
{
    const int32_t nCh = static_cast<int32_t>(ulNumChannels());
    const int32_t sw =
        nCh > 0 ? static_cast<int32_t>(static_cast<uint32_t>(W - S(420)) / static_cast<uint32_t>(nCh)) : 0;
    const int32_t XR = S(22) + nCh * sw;
    P::vSet(m_pcUpgradeFirmwareButton, W - S(12) - P::nWidth(m_pcUpgradeFirmwareButton), S(86), W - S(12),
            S(86) + P::nHeight(m_pcUpgradeFirmwareButton));
    // The 126 units leave room for the label painted to the left of the button. The library button
    // takes over this left edge and so keeps its own label aligned.
    P::vPlace(m_pcSavePresetFileButton, XR + S(126), S(204));
    P::vPlace(m_pcOpenPresetFileButton, rcOf(m_pcSavePresetFileButton).right + S(8), S(204));
    P::vPlace(m_pcSaveLibraryButton, rcOf(m_pcSavePresetFileButton).left,
              rcOf(m_pcSavePresetFileButton).bottom + S(16));
    P::vPlace(m_pcOpenLibraryButton, rcOf(m_pcSaveLibraryButton).right + S(8),
              rcOf(m_pcSaveLibraryButton).top);
    P::vPlace(m_pcStorePresetButton, XR + S(6), S(327));
    CBaseControl* pcPrev = m_pcStorePresetButton;
    for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcRecallPresetButton),
                             static_cast<CBaseControl*>(m_pcDeletePresetButton),
                             static_cast<CBaseControl*>(m_pcRenamePresetButton)})
    {
        P::vPlace(pc, rcOf(pcPrev).right + S(20), S(327));
        pcPrev = pc;
    }
    // The 25 units above the list are where the rotated headings of the recall options are drawn.
    // Its right and bottom edges stay 6 units inside the painted box.
    P::vSet(m_pcPresetList, XR + S(6), rcOf(m_pcRenamePresetButton).bottom + S(25), W - S(12), H - S(12));
}

void CJ9ControlPanel::vLayoutEQ(int32_t W, int32_t H)
{
    for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
        P::vSet(m_pcPEQGraph[ch], S(6), S(80), W - S(6), H - S(206));
    struct SColumn
    {
        int32_t l, r, cc;
    };
    const auto fnColumn = [W](int32_t n, int32_t c)
    {
        // The same division as in vDrawEQ, whose boxes lie 5 units inside these columns. Unscaled,
        // W = 1200 and n = 7 give 168, so column 1 runs from 174 to 342 with its centre at 258.
        const int32_t cw = (W - S(20)) / n;
        const int32_t l = S(6) + c * cw;
        return SColumn{l, l + cw, l + cw / 2};
    };
    // lTop and lBottom are distances up from the panel's bottom edge, so lTop is the larger. The
    // filters at the ends get 60 by 60 units, the bands 30 by 30.
    const auto fnType = [H](CBaseControl* pc, const SColumn& k, int32_t lHalf, int32_t lTop, int32_t lBottom)
    { P::vSet(pc, k.cc - lHalf, H - lTop, k.cc + lHalf, H - lBottom); };
    const auto fnField = [H](CBaseControl* pc, const SColumn& k, int32_t lTop)
    { P::vSet(pc, k.l + S(15), H - lTop, k.r - S(15), H - lTop + S(15)); };
    const auto fnBypass = [H](CBaseControl* pc, const SColumn& k) { P::vCentre(pc, k.cc, H - S(45)); };

    for (uint32_t i = 0; i < m_ulInputs; ++i)
    {
        const SColumn c0 = fnColumn(7, 0);
        fnType(m_pcInputHPFTypeButton[i], c0, S(30), S(140), S(80));
        fnField(m_pcInputHPFFreqText[i], c0, S(65));
        fnBypass(m_pcInputHPFBypassButton[i], c0);
        for (uint32_t b = 0; b < INPUT_BANDS; ++b)
        {
            // Column 0 holds the high-pass, so band b goes to column b + 1. The fields are 15
            // units high and start 30 apart, which leaves 15 free above each for its painted
            // label.
            const SColumn k = fnColumn(7, static_cast<int32_t>(b) + 1);
            fnType(m_pcInputBandTypeButton[i][b], k, S(15), S(170), S(140));
            fnField(m_pcInputBandGainText[i][b], k, S(125));
            fnField(m_pcInputBandQText[i][b], k, S(95));
            fnField(m_pcInputBandFreqText[i][b], k, S(65));
            fnBypass(m_pcInputBandBypassButton[i][b], k);
        }
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        // Column 9 is the low-pass, so the bands have columns 1 to 8 to themselves.
        const SColumn c0 = fnColumn(10, 0), c9 = fnColumn(10, 9);
        fnType(m_pcOutputHPFTypeButton[o], c0, S(30), S(140), S(80));
        fnType(m_pcOutputLPFTypeButton[o], c9, S(30), S(140), S(80));
        fnField(m_pcOutputHPFFreqText[o], c0, S(65));
        fnField(m_pcOutputLPFFreqText[o], c9, S(65));
        fnBypass(m_pcOutputLPFBypassButton[o], c9);
        for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
        {
            const SColumn k = fnColumn(10, static_cast<int32_t>(b) + 1);
            fnType(m_pcOutputBandTypeButton[o][b], k, S(15), S(170), S(140));
            fnField(m_pcOutputBandGainText[o][b], k, S(125));
            fnField(m_pcOutputBandQText[o][b], k, S(95));
            fnField(m_pcOutputBandFreqText[o][b], k, S(65));
            fnBypass(m_pcOutputBandBypassButton[o][b], k);
        }
    }
}

void CJ9ControlPanel::vLayoutDEQ(int32_t W, int32_t H)
{
    P::vSet(m_pcDEQGraph, S(6), S(80), W - S(6), H - S(206));
    const int32_t dw = (W - S(20)) / 2;
    // Both sets get the same rectangles, so changing between an input and an output needs no new
    // layout.
    for (const SDEQSet* ps : {&m_sInDEQ, &m_sOutDEQ})
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        {
            const int32_t cl = S(6) + static_cast<int32_t>(b) * dw, cr = cl + dw;
            const int32_t a = cl + S(20), e = cr - S(122);
            // m halves the space left of the compressor graph into two columns of fields, 12 units
            // apart. Unscaled, W = 1200 gives band 0 a = 26, e = 474 and m = 250, so the fields
            // run from 26 to 244 and from 256 to 474, and the graph from 486 to 576.
            const int32_t m = a + (e - a) / 2;
            P::vSet(ps->pcType[b], cr - S(50), H - S(155), cr - S(20), H - S(125));
            P::vSet(ps->pcCompGraph[b], cr - S(110), H - S(115), cr - S(20), H - S(25));
            P::vSet(ps->pcGain[b], m + S(6), H - S(115), e, H - S(100));
            P::vSet(ps->pcFreq[b], m + S(6), H - S(90), e, H - S(75));
            P::vSet(ps->pcQ[b], m + S(6), H - S(65), e, H - S(50));
            // The extra 6 centres the button on the right-hand fields, which start at m + 6, and
            // not on the half itself: 250 + 230 / 2 = 365, the middle of 256 and 474.
            P::vCentre(ps->pcBypass[b], m + (e + S(6) - m) / 2, H - S(43));
            P::vSet(ps->pcThreshold[b], a, H - S(115), m - S(6), H - S(100));
            P::vSet(ps->pcAttack[b], a, H - S(90), m - S(6), H - S(75));
            P::vSet(ps->pcRelease[b], a, H - S(65), m - S(6), H - S(50));
            P::vSet(ps->pcRatio[b], a, H - S(40), m - S(6), H - S(25));
            P::vSet(ps->pcMode[b], cl + S(26), H - S(145), cl + S(140), H - S(130));
        }
}
