/*
 * Works out the rectangle of every control on the panel from its width and height. vResize runs
 * five layout steps, and each writes straight into the controls' m_cRect; within a step, later
 * lines often read back the rectangle of a control placed just before, so the order of statements
 * matters. Nothing here shows or hides a control: several are given the same place on purpose, and
 * the view code decides which of them is seen. Only the header consults the lock options, to close
 * the gaps left by hidden view buttons. Curves are rebuilt only when the size has really changed.
 */
#include "ui/panels/rz6/RZ6ControlPanel.h"

// The layout: one pass gives the controls their rectangles for the panel size. The strips of the
// main and monitor views share one pitch, S = (W - 20) / channels; the EQ, DEQ and GEQ views divide
// the width into band columns and hang their rows from the bottom edge; the presets and system views
// are fixed. In views 1-5 the strips keep where the last main or monitor layout put them.

#include "devices/rz6/RZ6Device.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GEQControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>

namespace
{
// Every pixel constant of the layout passes through the scaling hook.
int32_t k(int32_t n)
{
    return iScale(n);
}

constexpr auto& nRZ6Width = CControlPlacement::nWidth;
constexpr auto& nRZ6Height = CControlPlacement::nHeight;
// vRZ6Set takes the four edges, left, top, right and bottom, not a width and a height. vRZ6Place
// takes only the left and top, so code that needs the far side of a placed control reads it back
// from m_cRect.
constexpr auto& vRZ6Set = CControlPlacement::vSet;
constexpr auto& vRZ6Place = CControlPlacement::vPlace;

constexpr auto vRZ6Centre =
    static_cast<void (*)(CBaseControl*, int32_t, int32_t, int32_t)>(&CControlPlacement::vCentreHalves);
// vCentreHalves is overloaded, so auto cannot deduce a type from its name alone; the cast picks
// the overload by its parameters.
constexpr auto vRZ6CentreTop =
    static_cast<void (*)(CBaseControl*, int32_t, int32_t)>(&CControlPlacement::vCentreHalves);
} // namespace

// Can be called again with the size already held, as vRelayout does: the controls are then placed
// afresh but no curve is rebuilt.
void CRZ6ControlPanel::vResize(const CXPRect& cRect)
{
    // The layout steps get only the size, so their coordinates start at the panel's own corner;
    // the origin of cRect goes no further than the base class.
    const int32_t W = cRect.right - cRect.left;
    const int32_t H = cRect.bottom - cRect.top;
    vLayoutHeader(W, H);
    vLayoutStrips(W, H);
    vLayoutEQ(W, H);
    vLayoutDEQAndGEQ(W, H);
    vLayoutPresetsAndSystem(H);
    // The comparison is with the size held before CBaseControlPanel::vResize gets the new
    // rectangle, so keep it ahead of that call.
    if (W != m_cViewSize.x || H != m_cViewSize.y)
    {
        // The graphs build their curves again for their new widths.
        vUpdateCompressorGraphs();
        vSetDEQCurvesDirty();
        vSetChannelControlsDirty();
    }
    CBaseControlPanel::vResize(cRect);
}

void CRZ6ControlPanel::vLayoutHeader(int32_t W, int32_t H)
{
    // The maker's logo is 100 wide; the name row 25 high.
    CPanelHeader::vPlaceLogo(m_pcLogoImage, k(6), k(6), k(100));
    const int32_t lLogoRight = m_pcLogoImage->m_cRect.right;
    CPanelHeader::vLayoutNameRow({m_pcDeviceNameText, m_pcOnlineStatusText, m_pcIDButton}, W,
                                 lLogoRight + k(5), k(7), k(25));

    // The view buttons, 5 apart; those the restriction word hides take no place.
    int32_t x = lLogoRight + k(7);
    const bool bEQLocked = bIsEQViewLocked();
    for (CButtonControl* pc :
         {m_pcRoutingViewButton, m_pcLimitersViewButton, m_pcEQViewButton, m_pcDEQViewButton,
          m_pcGEQViewButton, m_pcPresetsViewButton, m_pcSystemViewButton, m_pcMonitorViewButton})
    {
        if ((pc == m_pcLimitersViewButton && bIsLockOptionInForce(HIDE_OUTPUT_LIMITERS)) ||
            (pc == m_pcDEQViewButton && bIsLockOptionInForce(HIDE_INPUT_DEQ)) ||
            (pc == m_pcGEQViewButton && bIsLockOptionInForce(HIDE_INPUT_GEQ)) ||
            (pc == m_pcEQViewButton && bEQLocked))
            continue;
        // The next button starts from this one's placed right edge, so buttons of different widths
        // keep the gap of 5. A skipped button leaves x untouched, and the following one moves up
        // into its place.
        vRZ6Place(pc, x, k(34));
        x = pc->m_cRect.right + k(5);
    }
    vRZ6Set(m_pcRoutingWizardButton, W - k(106), k(34), W - k(6), k(49));
    vRZ6Set(m_pcLoadProgress, W - k(211), k(4), W - k(111), k(29));
    // Takes the same rectangle as the routing wizard button, so the two must not be visible in one
    // view.
    vRZ6Set(m_pcShowGlobalEQButton, W - k(106), k(34), W - k(6), k(49));
    vRZ6Set(m_pcSmaartButton, W - k(106), k(54), W - k(6), k(69));
    vRZ6Set(m_pcSmaartControl, W - k(250), k(74), W - k(2), k(419));
    // The scroll position is clamped after the rectangle is set, because its limits may depend on
    // the new size.
    m_pcSmaartControl->vClampScroll();
    // Read after the loop above, which has just placed the monitor button. That button is last in
    // the row and no lock option hides it, so its right edge marks the end of the row however many
    // others were skipped.
    const int32_t lTextLeft = m_pcMonitorViewButton->m_cRect.right + k(5);
    vRZ6Set(m_pcRoutingModeText, lTextLeft, k(34), W - k(108), k(49));
    // The preset's name (up to 63 characters) has the routing mode's width: 100 cut a name as short
    // as "Evening Service With Choir" after its nineteenth letter.
    vRZ6Set(m_pcCurrentPresetText, lTextLeft, k(49), W - k(108), k(64));
    vRZ6Set(m_pcModuleLibraryButton, W - k(106), k(51), W - k(6), k(66));
    vRZ6Set(m_pcLibraryView, W - k(250), k(73), W - k(2), H - k(302));
    m_pcLibraryView->vClampScrollOffset(1);

    // The channel selection row of views 1-3; the link texts share one rectangle.
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
    {
        // Buttons are 25 wide at a pitch of 30, which leaves 5 between neighbours. The outputs
        // start 10 further right, so the gap between the last input and the first output is 15.
        const int32_t l = (ch < MAX_INPUTS ? W - k(371) : W - k(361)) + k(30) * static_cast<int32_t>(ch);
        vRZ6Set(m_pcChannelSelectButton[ch], l, k(74), l + k(25), k(94));
        vRZ6Set(m_pcChannelLinkText[ch], k(16), k(71), W - k(391), k(97));
    }
}

// Walks the strips from left to right and stacks each one from top to bottom, every control
// hanging from the one above it. The EQ thumbnail and the fader sit at different heights in the
// main and monitor views, which is why vLayoutForView lays out again on a switch to either.
void CRZ6ControlPanel::vLayoutStrips(int32_t W, int32_t H)
{
    const uint32_t ulChannels = ulNumChannels();
    // A unit with no channels has no strips, and the pitch below divides by the channel count.
    if (ulChannels == 0)
        return;
    const int32_t nView = nGetCurrentView();
    const bool bStripView = nView == VIEW_MAIN || nView == VIEW_MONITOR;
    // A view narrower than the margins gives the strips no pitch: divided unsigned, its negative width
    // made a pitch of hundreds of millions whose strip edges overflowed.
    const int32_t S = W > k(20) ? (W - k(20)) / static_cast<int32_t>(ulChannels) : 0;
    const int32_t hS = S / 2;
    // Side of the compressor graph: the pitch less 20, but no more than an eighth of the panel's
    // height. S = 100 and H = 600 give min(80, 75) = 75.
    const int32_t c = std::min(S - k(20), H / 8);
    const int32_t hc = c / 2;
    // Outputs are shifted 8 to the right of the inputs to part the two groups. With unscaled
    // pixels, W = 1020 and 10 channels, S is 100: strip 0 starts at 6, and the last one, an
    // output, runs from 914 to 1014, which leaves the same margin of 6 on the right.
    const auto x = [&](uint32_t ulStrip)
    { return (ulStrip < m_ulInputs ? k(6) : k(14)) + static_cast<int32_t>(ulStrip) * S; };
    const auto cx = [&](uint32_t ulStrip) { return x(ulStrip) + hS; };

    for (uint32_t s = 0; s < ulChannels; ++s)
    {
        const bool bIn = s < m_ulInputs;
        // Strips are packed by the unit's own input count, while the control arrays always start
        // the outputs at MAX_INPUTS. If a unit had 2 inputs and MAX_INPUTS were 4, strip 2 would
        // use channel 4, which is output 0.
        const uint32_t ch = bIn ? s : MAX_INPUTS + (s - m_ulInputs);
        // Wraps to a huge number for an input, so it may be used as an index only where bIn is
        // false.
        const uint32_t o = ch - MAX_INPUTS;
        const int32_t X = x(s), CX = cx(s);
        vRZ6CentreTop(m_pcChannelGainText[ch], CX, H - k(59));
        vRZ6CentreTop(m_pcChannelMuteButton[ch], CX + k(1), H - k(40));
        vRZ6Set(m_pcChannelNameText[ch], X + k(5), H - k(21), X + S - k(3), H - k(6));
        if (bIn)
        {
            vRZ6Set(m_pcInputCompGraph[ch], CX - hc, k(100), CX + hc, k(100) + c);
            // The first text is 28 below the graph's bottom edge, and the five follow at a pitch
            // of 35, the last starting at c + 268. The EQ thumbnail of an input starts at c + 310
            // in the main view, so a sixth row would run into it.
            int32_t t = c + k(128);
            for (CTextControl* pc :
                 {m_pcInputCompThresholdText[ch], m_pcInputCompAttackText[ch], m_pcInputCompReleaseText[ch],
                  m_pcInputCompRatioText[ch], m_pcInputCompKneeText[ch]})
                vRZ6CentreTop(pc, CX, t), t += k(35);
        }
        else
        {
            for (uint32_t in = 0; in < m_ulInputs; ++in)
            {
                const int32_t t = k(90) + k(66) * static_cast<int32_t>(in);
                // The knob and the route button of a crosspoint share one place; vShowMainView
                // leaves at most one of them visible, by the routing mode.
                vRZ6CentreTop(m_pcMatrixKnob[in][o], CX, t);
                vRZ6CentreTop(m_pcMatrixRouteButton[in][o], CX, t);
                vRZ6CentreTop(m_pcMatrixGainText[in][o], CX, t + k(44));
            }
            vRZ6CentreTop(m_pcOutputLimiterAutoButton[o], CX, k(110));
        }

        // The EQ thumbnail, the fader and the limiter threshold move in the strip views only; what
        // hangs from them follows their rectangles.
        CEQButtonControl* pcEQ = m_pcChannelEQButton[ch];
        CFaderControl* pcFader = m_pcChannelFader[ch];
        if (bStripView)
        {
            // In the main view the output thumbnails clear MAX_INPUTS matrix rows, not the unit's
            // own number, so their height does not depend on the input count. In the monitor view
            // both sides start at 140.
            int32_t lEQTop = 0;
            if (nView == VIEW_MAIN)
                lEQTop = bIn ? c + k(310) : k(90) + k(66) * static_cast<int32_t>(MAX_INPUTS) + k(8);
            else
                lEQTop = k(140);
            vRZ6CentreTop(pcEQ, CX, lEQTop);
        }
        const int32_t lPolarityTop = pcEQ->m_cRect.bottom + (bIn ? k(6) : k(5));
        vRZ6CentreTop(m_pcChannelPolarityButton[ch], CX, lPolarityTop);
        const int32_t lDelayTop = m_pcChannelPolarityButton[ch]->m_cRect.bottom + (bIn ? k(15) : k(16));
        vRZ6CentreTop(m_pcChannelDelayText[ch], bIn ? CX + k(1) : CX, lDelayTop);
        if (bStripView)
        {
            const int32_t lFaderTop =
                m_pcChannelDelayText[ch]->m_cRect.bottom + (nView == VIEW_MAIN ? k(5) : k(24));
            // 24 wide about the centre line, 25 when the pitch is odd.
            vRZ6Set(pcFader, CX - k(12), lFaderTop, X + (S - hS) + k(12), H - k(64));
        }
        // The meters span the fader less 18 at each end. With A = 200 and B = 380, the level meter
        // takes the lower two thirds, 260 to 380, and the gain reduction meter the top two ninths,
        // 200 to 240, so 20 stay free between them.
        const int32_t A = pcFader->m_cRect.top + k(18), B = pcFader->m_cRect.bottom - k(18);
        vRZ6Set(m_pcChannelMeter[ch], X + k(3), A + (B - A) / 3, X + k(3) + k(12), B);
        vRZ6Set(m_pcChannelMonitorMeter[ch], X + k(4), A + (B - A) / 3, X + k(4) + k(15), B);
        if (!bIn)
        {
            vRZ6Set(m_pcOutputGRMeter[o], X + k(3), A, X + k(3) + k(12), A + 2 * (B - A) / 9);
            vRZ6Set(m_pcOutputMonitorGRMeter[o], X + k(4), A, X + k(4) + k(15), A + 2 * (B - A) / 9);
            CTextControl* pcThreshold = m_pcOutputLimiterThresholdText[o];
            // The threshold sits below the auto button in the main view and takes that button's
            // place in the monitor view. Both cases read the button's rectangle, so it must have
            // been placed already.
            if (nView == VIEW_MAIN)
                vRZ6CentreTop(pcThreshold, CX, m_pcOutputLimiterAutoButton[o]->m_cRect.bottom + k(30));
            else if (nView == VIEW_MONITOR)
                vRZ6CentreTop(pcThreshold, CX, m_pcOutputLimiterAutoButton[o]->m_cRect.top);
            int32_t lBottom = pcThreshold->m_cRect.bottom;
            // Each gap is measured from the bottom of the text above, so a taller text pushes the
            // rest down. The wider 35 sets the two clip texts apart from the limiter's attack and
            // release.
            const int32_t alGap[4] = {k(20), k(20), k(35), k(25)};
            CTextControl* apc[4] = {m_pcOutputLimiterAttackText[o], m_pcOutputLimiterReleaseText[o],
                                    m_pcOutputClipThresholdText[o], m_pcOutputClipReleaseText[o]};
            for (int n = 0; n < 4; ++n)
            {
                vRZ6CentreTop(apc[n], CX, lBottom + alGap[n]);
                lBottom = apc[n]->m_cRect.bottom;
            }
        }
    }
}

void CRZ6ControlPanel::vLayoutEQ(int32_t W, int32_t H)
{
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
    {
        // All channels' graphs get the same rectangle, and so do the band controls of each side
        // below; vShowEQView shows one channel's set at a time.
        vRZ6Set(m_pcPEQGraph[ch], k(6), k(110), W - k(6), H - k(206));
        vRZ6Place(m_pcForceFlatButton[ch], k(12), H - k(202));
    }
    for (CButtonControl* pc : m_pcInputEQBypassButton)
        vRZ6Set(pc, W - k(62), H - k(202), W - k(12), H - k(182));
    for (CButtonControl* pc : m_pcOutputEQBypassButton)
        vRZ6Set(pc, W - k(62), H - k(202), W - k(12), H - k(182));
    vRZ6Set(m_pcFIRConfigButton, k(77), H - k(202), k(137), H - k(182));
    for (CImageControl* pc : m_pcOutputFIRImage)
        vRZ6Set(pc, W - k(180), H - k(202), W - k(160), H - k(182));

    // Inputs: nine columns, the high-pass filter in column 0 and band b in column b + 1.
    const int32_t Ci = (W - k(12)) / 9;
    // Left edge of column j, and so also the right edge of column j - 1. W = 912 gives columns of
    // 100, so band 0 runs from 106 to 206 and its texts from 121 to 191. Pixels left over from the
    // division stay empty at the right.
    const auto Xi = [&](int32_t j) { return k(6) + j * Ci; };
    for (uint32_t in = 0; in < m_ulInputs; ++in)
    {
        const int32_t c0 = Xi(0) + Ci / 2;
        vRZ6Set(m_pcInputHPFTypeButton[in], c0 - k(30), H - k(126), c0 + k(30), H - k(66));
        vRZ6Set(m_pcInputHPFFreqText[in], Xi(0) + k(15), H - k(53), Xi(1) - k(15), H - k(38));
        vRZ6CentreTop(m_pcInputHPFBypassButton[in], c0, H - k(35));
        for (int32_t b = 0; b < static_cast<int32_t>(INPUT_BANDS); ++b)
        {
            const int32_t cb = Xi(b + 1) + Ci / 2;
            const int32_t l = Xi(b + 1) + k(15), r = Xi(b + 2) - k(15);
            vRZ6Set(m_pcInputPEQTypeButton[in][b], cb - k(15), H - k(152), cb + k(15), H - k(122));
            vRZ6Set(m_pcInputPEQGainText[in][b], l, H - k(109), r, H - k(94));
            vRZ6Set(m_pcInputPEQQText[in][b], l, H - k(81), r, H - k(66));
            vRZ6Set(m_pcInputPEQFreqText[in][b], l, H - k(53), r, H - k(38));
            vRZ6CentreTop(m_pcInputPEQBypassButton[in][b], cb, H - k(35));
        }
    }
    // Outputs: eighteen columns, the high-pass in column 0, band b in b + 1, the low-pass in 17.
    const int32_t Co = (W - k(12)) / 18;
    // The same scheme with half the width: W = 912 gives columns of 50, so the texts are inset by
    // 5 rather than 15, and band 0's run from 61 to 101.
    const auto Xo = [&](int32_t j) { return k(6) + j * Co; };
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        const int32_t c0 = Xo(0) + Co / 2, c17 = Xo(17) + Co / 2;
        vRZ6Set(m_pcOutputHPFTypeButton[o], c0 - k(19), H - k(120), c0 + k(19), H - k(80));
        vRZ6Set(m_pcOutputHPFFreqText[o], Xo(0) + k(5), H - k(53), Xo(1) - k(5), H - k(38));
        for (int32_t b = 0; b < static_cast<int32_t>(OUTPUT_BANDS); ++b)
        {
            const int32_t cb = Xo(b + 1) + Co / 2;
            const int32_t l = Xo(b + 1) + k(5), r = Xo(b + 2) - k(5);
            vRZ6Set(m_pcOutputPEQTypeButton[o][b], cb - k(15), H - k(152), cb + k(15), H - k(122));
            vRZ6Set(m_pcOutputPEQGainText[o][b], l, H - k(109), r, H - k(94));
            vRZ6Set(m_pcOutputPEQQText[o][b], l, H - k(81), r, H - k(66));
            vRZ6Set(m_pcOutputPEQFreqText[o][b], l, H - k(53), r, H - k(38));
            vRZ6CentreTop(m_pcOutputPEQBypassButton[o][b], cb, H - k(35));
        }
        vRZ6Set(m_pcOutputLPFTypeButton[o], c17 - k(19), H - k(120), c17 + k(19), H - k(80));
        vRZ6Set(m_pcOutputLPFFreqText[o], Xo(17) + k(5), H - k(53), Xo(18) - k(5), H - k(38));
        vRZ6CentreTop(m_pcOutputLPFBypassButton[o], c17, H - k(35));
    }
}

void CRZ6ControlPanel::vLayoutDEQAndGEQ(int32_t W, int32_t H)
{
    vRZ6Set(m_pcDEQGraph, k(6), k(110), W - k(6), H - k(206));
    const int32_t D = (W - k(20)) / 3;
    // Width shared out between the two text columns once the compressor graph and the gaps are
    // taken off. W = 1046 gives D = 342 and e = 100: the left texts run from 20 to 114, the middle
    // ones from 126 to 220 and the graph from 232 to 322, all relative to Xd.
    const int32_t e = (D - k(142)) / 2;
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        const int32_t Xd = k(6) + static_cast<int32_t>(b) * D;
        vRZ6Set(m_pcDEQModeCombo[b], Xd + k(26), H - k(145), Xd + k(140), H - k(130));
        vRZ6Set(m_pcDEQTypeButton[b], Xd + D - k(20) - k(30), H - k(155), Xd + D - k(20), H - k(125));
        const int32_t alTop[4] = {k(115), k(90), k(65), k(40)};
        CTextControl* apcLeft[4] = {m_pcDEQThresholdText[b], m_pcDEQAttackText[b], m_pcDEQReleaseText[b],
                                    m_pcDEQRatioText[b]};
        for (int n = 0; n < 4; ++n)
            vRZ6Set(apcLeft[n], Xd + k(20), H - alTop[n], Xd + e + k(14), H - alTop[n] + k(15));
        CTextControl* apcMiddle[3] = {m_pcDEQGainText[b], m_pcDEQFreqText[b], m_pcDEQQText[b]};
        for (int n = 0; n < 3; ++n)
            vRZ6Set(apcMiddle[n], Xd + e + k(26), H - alTop[n], Xd + D - k(122), H - alTop[n] + k(15));
        // Centres the button under the middle column, in the fourth row that its three texts leave
        // free. With D = 342 and e = 100 the centre is 120 + 53 = 173, midway between 126 and 220.
        vRZ6CentreTop(m_pcDEQBypassButton[b], Xd + e + k(20) + (D - e - k(136)) / 2, H - k(43));
        vRZ6Set(m_pcDEQCompGraph[b], Xd + D - k(110), H - k(115), Xd + D - k(20), H - k(25));
    }

    vRZ6Set(m_pcGEQGraph, k(6), k(110), W - k(6), H - k(306));
    // The band pitch of the graph's plot area, 40 to (width - 15) in its own coordinates; the first
    // band starts 50 right of the plot's left edge.
    const int32_t G = (W - k(112)) / static_cast<int32_t>(GEQ_BANDS);
    // The 90 pixels left of the first band hold the bypass and force flat buttons, placed below.
    const int32_t x0 = k(90);
    for (int32_t b = 0; b < static_cast<int32_t>(GEQ_BANDS); ++b)
    {
        // Centres a fader 16 wide in its band. A pitch of 20 puts band 0 at 90 to 110 and its
        // fader at 92 to 108; the gain text takes the full pitch.
        const int32_t l = x0 + b * G + G / 2 - k(8);
        vRZ6Set(m_pcGEQFader[b], l, H - k(286), l + k(16), H - k(30));
        vRZ6Set(m_pcGEQGainText[b], x0 + b * G, H - k(20), x0 + (b + 1) * G, H - k(5));
    }
    vRZ6Place(m_pcGEQBypassButton, k(16), H - k(276));
    vRZ6Place(m_pcGEQForceFlatButton, k(16), H - k(246));
}

// Takes no width because nothing here follows it; the preset list alone stretches, and only
// downwards.
void CRZ6ControlPanel::vLayoutPresetsAndSystem(int32_t H)
{
    vRZ6Place(m_pcPresetStoreButton, k(12), k(100));
    vRZ6Place(m_pcPresetRecallButton, k(92), k(100));
    vRZ6Place(m_pcPresetRenameButton, k(172), k(100));
    vRZ6Place(m_pcPresetDeleteButton, k(252), k(100));
    vRZ6Set(m_pcPresetList, k(12), k(200), k(312), H - k(20));
    vRZ6Place(m_pcSavePresetFileButton, k(418), k(100));
    vRZ6Place(m_pcOpenPresetFileButton, k(468), k(100));
    vRZ6Place(m_pcResetSettingsButton, k(518), k(100));
    vRZ6Place(m_pcSaveLibraryFileButton, k(418), k(186));
    vRZ6Place(m_pcOpenLibraryFileButton, k(468), k(186));

    vRZ6Set(m_pcIPAddressText, k(31), k(182), k(131), k(197));
    vRZ6Set(m_pcAdvancedButton, k(181), k(182), k(231), k(197));
    vRZ6Set(m_pcDHCPCheckBox, k(56), k(200), k(66), k(210));
    vRZ6Set(m_pcSubnetMaskText, k(86), k(213), k(131), k(228));
    vRZ6Set(m_pcApplyButton, k(181), k(202), k(231), k(217));
    vRZ6Set(m_pcLockButton, k(16), k(235), k(136), k(250));
    vRZ6Set(m_pcUpgradeFirmwareButton, k(16), k(260), k(136), k(275));
    vRZ6Set(m_pcGetFirmwareImagesButton, k(16), k(285), k(136), k(300));
    // Rows 15 high at a pitch of 30, so combo 2 lies between 440 and 455.
    for (int32_t i = 0; i < static_cast<int32_t>(NUM_IO_MODES); ++i)
        vRZ6Set(m_pcIOModeCombo[i], k(106), k(380) + k(30) * i, k(206), k(395) + k(30) * i);
}
