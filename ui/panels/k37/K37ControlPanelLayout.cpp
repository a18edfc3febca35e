/*
 * Turns the panel's outer rectangle into positions for its controls, header first, then channel
 * strips, EQ, DEQ, and the presets and system pages. Controls that never appear together are given
 * the same place, so the show methods decide what is seen. Many positions start from the m_cRect
 * of a control placed a few lines earlier, which makes the order of statements part of the layout.
 * Apart from lock options, sample rate and current view, which shift some places, the result
 * follows from width and height alone.
 */
#include "ui/panels/k37/K37ControlPanel.h"

// The layout: one pass gives every control of all six views its rectangle for the panel size.
// Strip, EQ and DEQ columns divide the width; rows below the graphs hang from the bottom edge.

#include "devices/k37/K37Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/panels/common/PanelHeader.h"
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

namespace
{
// auto& cannot deduce from an overload set, so if one of these is a function and gains an overload
// in CControlPlacement, its line here stops compiling.
constexpr auto& nWidth = CControlPlacement::nWidth;
constexpr auto& nHeight = CControlPlacement::nHeight;
constexpr auto& vSet = CControlPlacement::vSet;
constexpr auto& vPlace = CControlPlacement::vPlace;
constexpr auto& vCentre = CControlPlacement::vCentre;
constexpr auto& vCentreWidth = CControlPlacement::vCentreWidth;
} // namespace

// Works in panel coordinates: the passes receive width and height only, so the left and top of
// cRect never shift a control. The rectangle itself still goes to the base class at the end.
void CK37ControlPanel::vResize(const CXPRect& cRect)
{
    const int32_t W = cRect.right - cRect.left;
    const int32_t H = cRect.bottom - cRect.top;
    vLayoutHeader(W);
    vLayoutStrips(W, H);
    vLayoutEQ(W, H);
    vLayoutDEQ(W, H);
    vLayoutPresetsAndSystem(H);
    // Curves depend on the graph's size, so they are redone when it changes. m_cViewSize has to
    // hold the previous size here; vRelayout and vLayoutForView pass that same size back in and so
    // skip this work.
    if (W != m_cViewSize.x || H != m_cViewSize.y)
    {
        vInvalidateCompressorGraphs();
        vInvalidateDEQGraph();
        vInvalidateEQGraphs();
    }
    CBaseControlPanel::vResize(cRect);
}

// Builds from left to right and top to bottom: the logo's right edge starts the name row and the
// view buttons, and the name text's bottom edge sets the button row.
void CK37ControlPanel::vLayoutHeader(int32_t W)
{
    // Logo: 100 wide (200 for BraskNine, its own width for Grindle), height by the image's aspect.
    const CXPImage* pcImage = m_pcLogo->m_pImage;
    // Without an image both sizes are 0, and the test on lImageW below then gives height 0 instead
    // of dividing by zero.
    const int32_t lImageW = pcImage ? pcImage->nGetWidth() : 0;
    const int32_t lImageH = pcImage ? pcImage->nGetHeight() : 0;
    int32_t lLogoW = iScale(100), lLogoTop = iScale(6);
    if (m_pcDevice->bIsBraskNineDevice())
        lLogoW = iScale(200);
    else if (m_pcDevice->bIsGrindleDevice())
        lLogoW = lImageW, lLogoTop = iScale(21);
    // Multiplying before dividing keeps the integer precision: a 400 by 100 image drawn 100 wide
    // gets 100 * 100 / 400 = 25, where 100 / 400 first would give 0.
    const int32_t lLogoH = lImageW > 0 ? lImageH * lLogoW / lImageW : 0;
    vSet(m_pcLogo, iScale(6), lLogoTop, iScale(6) + lLogoW, lLogoTop + lLogoH);

    // Must come before the button row, which reads the bottom of m_pcDeviceNameText.
    CPanelHeader::vLayoutNameRow({m_pcDeviceNameText, m_pcOnlineStatusText, m_pcIdentifyButton}, W,
                                 m_pcLogo->m_cRect.right + iScale(5), iScale(4), 0);

    // View buttons in one row; a button its view cannot show is skipped and the rest close up.
    const int32_t lRowTop = m_pcDeviceNameText->m_cRect.bottom + iScale(2);
    int32_t x = m_pcLogo->m_cRect.right + iScale(7);
    // The skip flags affect placement only: a skipped button keeps its old rectangle and is hidden
    // elsewhere. The conditions must match those that hide the buttons, or the row shows a gap or
    // two buttons overlap.
    const struct
    {
        CButtonControl* pc;
        bool bSkip;
    } aRow[] = {
        {m_pcRoutingViewButton, false},
        {m_pcLimitersViewButton, bIsLockOptionInForce(21)},
        {m_pcEQViewButton, bIsEQViewLocked()},
        {m_pcDEQViewButton, ulGetSampleRate() != 48000 || bIsDEQViewLocked()},
        {m_pcPresetsViewButton, false},
        {m_pcSystemViewButton, false},
        {m_pcMonitorViewButton, false},
    };
    for (const auto& e : aRow)
    {
        if (e.bSkip)
            continue;
        vPlace(e.pc, x, lRowTop);
        x = e.pc->m_cRect.right + iScale(5);
    }

    // Both buttons are right-aligned in the same spot. The band curves button comes with the EQ
    // view, while the wizard's lock rule belongs to the overview.
    vPlace(m_pcRoutingWizardButton, W - iScale(8) - nWidth(m_pcRoutingWizardButton), lRowTop);
    vPlace(m_pcBandCurvesButton, W - iScale(8) - nWidth(m_pcBandCurvesButton), lRowTop);
    // The monitor button is last in the row and never skipped, so its right edge marks the end of
    // the row whichever buttons were left out.
    const int32_t lTextLeft = m_pcMonitorViewButton->m_cRect.right + iScale(5);
    const int32_t lTextH = nHeight(m_pcPresetNameText);
    const int32_t lNameTop = m_pcRoutingWizardButton->m_cRect.bottom;
    vSet(m_pcPresetNameText, lTextLeft, lNameTop, W - iScale(8), lNameTop + lTextH);
    // Routing mode and preset name are stacked lines that meet at the wizard button's bottom edge;
    // the upper one stops short of that button.
    vSet(m_pcRoutingModeText, lTextLeft, lNameTop - lTextH, m_pcRoutingWizardButton->m_cRect.left - iScale(2),
         lNameTop);

    // Channel buttons (EQ and DEQ views): right-aligned, inputs set apart from outputs.
    const uint32_t nCh = ulNumChannels();
    const int32_t lSelTop = lRowTop + iScale(40);
    for (uint32_t j = 0; j < nCh; ++j)
    {
        // Counts back from the right edge. At scale 1 with W = 1000, two inputs and four outputs,
        // the right edges are 834, 864, 904, 934, 964 and 994: a step of 30, but 40 where inputs
        // end.
        const int32_t lRight = W - iScale(6) - iScale(30) * static_cast<int32_t>(nCh - 1 - j) -
                               (j < m_ulInputs ? iScale(10) : 0);
        vSet(m_pcChannelSelectButton[j], lRight - iScale(25), lSelTop, lRight, lSelTop + iScale(20));
    }
    // The titles share one rectangle, since the EQ and DEQ views show the selected channel's
    // title. It ends left of button 0, so the buttons must be placed first.
    if (nCh > 0)
        for (uint32_t j = 0; j < nCh; ++j)
            vSet(m_pcChannelTitleText[j], iScale(16), lSelTop - iScale(3),
                 m_pcChannelSelectButton[0]->m_cRect.left - iScale(20), lSelTop + iScale(20) + iScale(3));
}

// Fills each strip from both ends: name, mute and gain upwards from the bottom, processing
// controls downwards from the top, and the fader in what remains. Positions differ between the
// monitor and other views, so a view change needs a new pass.
void CK37ControlPanel::vLayoutStrips(int32_t W, int32_t H)
{
    const uint32_t nCh = ulNumChannels();
    // Also keeps the column width below from dividing by zero.
    if (nCh == 0)
        return;
    const bool bMonitor = nGetCurrentView() == VIEW_MONITOR;
    // The 20 covers the side margins and a gap of 8 between inputs and outputs. With W = 1000 and
    // six channels, colW is 163; input 1 ends at 332 and output 0 starts at 340.
    const int32_t colW = (W - iScale(20)) / static_cast<int32_t>(nCh);
    for (uint32_t j = 0; j < nCh; ++j)
    {
        const bool bInput = j < m_ulInputs;
        const int32_t x0 = (bInput ? iScale(6) : iScale(14)) + static_cast<int32_t>(j) * colW;
        const int32_t x1 = x0 + colW;
        const int32_t cx = x0 + colW / 2;

        vSet(m_pcChannelNameText[j], x0 + iScale(5), H - iScale(21), x1 - iScale(3), H - iScale(6));
        vCentre(m_pcMuteButton[j], cx + iScale(1), H - iScale(40));
        vCentre(m_pcGainText[j], cx, H - iScale(59));

        int32_t lThumbTop = iScale(140);
        if (bInput)
        {
            // The graph is a square as wide as the column less 20, so wider columns also push the
            // texts beneath it down.
            const int32_t s = colW - iScale(20);
            vSet(m_pcCompGraph[j], cx - s / 2, iScale(100), cx + s / 2, iScale(100) + s);
            int32_t t = m_pcCompGraph[j]->m_cRect.bottom + iScale(28);
            for (CTextControl* pc : {m_pcCompThresholdText[j], m_pcCompAttackText[j], m_pcCompReleaseText[j],
                                     m_pcCompRatioText[j], m_pcCompKneeText[j]})
            {
                vCentre(pc, cx, t);
                t += iScale(35);
            }
            // In the monitor the thumbnail keeps its fixed top of 140; otherwise it hangs below
            // the last compressor text.
            if (!bMonitor)
                lThumbTop = m_pcCompKneeText[j]->m_cRect.bottom + iScale(27);
        }
        else
        {
            // Matrix, limiter and clip arrays are indexed by output number, the common strip
            // arrays by channel number with inputs first.
            const uint32_t k = j - m_ulInputs;
            for (uint32_t i = 0; i < m_ulInputs; ++i)
            {
                // Knob and route button share a place because the routing mode shows one or the
                // other. Rows are 66 apart: for input 1 they sit at 156 and the gain text at 200.
                vCentre(m_pcMatrixGainKnob[i][k], cx, iScale(90) + iScale(66) * static_cast<int32_t>(i));
                vCentre(m_pcMatrixRouteButton[i][k], cx, iScale(90) + iScale(66) * static_cast<int32_t>(i));
                vCentre(m_pcMatrixGainText[i][k], cx, iScale(134) + iScale(66) * static_cast<int32_t>(i));
            }
            vCentre(m_pcLimiterAutoButton[k], cx, iScale(110));
            // The monitor moves the limiter texts up to the place the auto button has in the
            // overview.
            int32_t t = bMonitor ? iScale(110) : m_pcLimiterAutoButton[k]->m_cRect.bottom + iScale(30);
            // Steps are added up, not absolute: a start of 110 gives tops of 110, 145, 180, 230
            // and 270. Both arrays and the loop count must keep the same length.
            const int32_t aStep[] = {0, iScale(35), iScale(35), iScale(50), iScale(40)};
            CTextControl* apc[] = {m_pcLimiterThresholdText[k], m_pcLimiterAttackText[k],
                                   m_pcLimiterReleaseText[k], m_pcClipThresholdText[k],
                                   m_pcClipReleaseText[k]};
            for (size_t n = 0; n < 5; ++n)
            {
                t += aStep[n];
                vCentre(apc[n], cx, t);
            }
            if (!bMonitor)
                lThumbTop = m_pcClipReleaseText[k]->m_cRect.bottom + iScale(25);
        }
        // Thumbnail, polarity button and delay text form a chain, each measured from the bottom of
        // the one before.
        vCentre(m_pcEQThumbnail[j], cx, lThumbTop);
        vCentre(m_pcPolarityButton[j], cx,
                m_pcEQThumbnail[j]->m_cRect.bottom + (bInput ? iScale(6) : iScale(5)));
        vCentre(m_pcDelayText[j], cx + iScale(1),
                m_pcPolarityButton[j]->m_cRect.bottom + (bInput ? iScale(15) : iScale(16)));

        const int32_t lGainTop = m_pcGainText[j]->m_cRect.top;
        // In the monitor the fader has a fixed length of 351, reaching up from the gain text.
        // Elsewhere it takes the room left under the delay text, so it shrinks with the panel
        // height.
        const int32_t lFaderTop =
            bMonitor ? lGainTop - iScale(356) : m_pcDelayText[j]->m_cRect.bottom + iScale(5);
        vSet(m_pcGainFader[j], cx - iScale(12), lFaderTop, cx + iScale(12), lGainTop - iScale(5));
        const CXPRect& rFader = m_pcGainFader[j]->m_cRect;
        // The meters span the lower two thirds of the fader's travel, which is inset by 18 at both
        // ends. A fader from 400 to 736 has 300 of travel, so the meters run from 518 to 718.
        const int32_t lMeterTop = rFader.top + iScale(18) + (rFader.bottom - rFader.top - iScale(36)) / 3;
        const int32_t lMeterBottom = rFader.bottom - iScale(18);
        vSet(m_pcLevelMeter[j], x0 + iScale(3), lMeterTop, x0 + iScale(3) + nWidth(m_pcLevelMeter[j]),
             lMeterBottom);
        vSet(m_pcMonitorLevelMeter[j], x0 + iScale(4), lMeterTop,
             x0 + iScale(4) + nWidth(m_pcMonitorLevelMeter[j]), lMeterBottom);
        if (!bInput)
        {
            const uint32_t k = j - m_ulInputs;
            // The gain reduction meters use the space above the level meter, which is why
            // lMeterTop serves as their lower limit.
            vSet(m_pcGainReductionMeter[k], x0 + iScale(3), m_pcDelayText[j]->m_cRect.bottom + iScale(20),
                 x0 + iScale(3) + nWidth(m_pcGainReductionMeter[k]), lMeterTop - iScale(20));
            vSet(m_pcMonitorGRMeter[k], x0 + iScale(4), rFader.top + iScale(18),
                 x0 + iScale(4) + nWidth(m_pcMonitorGRMeter[k]), lMeterTop - iScale(35));
        }
    }
}

// Stacks the channels' EQ controls on the same rectangles, as the EQ view shows one channel at a
// time. The 206 kept free under the graph holds the button row and the band columns.
void CK37ControlPanel::vLayoutEQ(int32_t W, int32_t H)
{
    for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
    {
        vSet(m_pcPEQGraph[ch], iScale(6), iScale(110), W - iScale(6), H - iScale(206));
        vPlace(m_pcForceFlatButton[ch], iScale(12), H - iScale(202));
    }
    // Places column k of width e, centred on ex. Null stands for a control the column does not
    // have. Crossover columns use a 60 by 60 type button that takes up the height where bands have
    // gain and Q.
    auto vColumn = [&](int32_t e, int32_t k, CBaseControl* pcType, bool bXover, CBaseControl* pcGain,
                       CBaseControl* pcQ, CBaseControl* pcFreq, CBaseControl* pcBypass)
    {
        const int32_t ex = iScale(6) + k * e + e / 2;
        if (bXover)
            vSet(pcType, ex - iScale(30), H - iScale(130), ex + iScale(30), H - iScale(70));
        else
            vCentre(pcType, ex, H - iScale(160));
        vCentreWidth(pcGain, ex, e - iScale(30), H - iScale(115));
        vCentreWidth(pcQ, ex, e - iScale(30), H - iScale(85));
        vCentreWidth(pcFreq, ex, e - iScale(30), H - iScale(55));
        vCentre(pcBypass, ex, H - iScale(35));
    };
    // Seven columns: the high-pass in column 0, then the bands. With W = 712 each is 100 wide and
    // column 3 is centred at 356. More than six bands would run past the right edge.
    const int32_t eIn = (W - iScale(12)) / 7;
    for (uint32_t i = 0; i < m_ulInputs; ++i)
    {
        vPlace(m_pcInputEQBypassButton[i], W - iScale(12) - nWidth(m_pcInputEQBypassButton[i]),
               H - iScale(202));
        vColumn(eIn, 0, m_pcInputHPFTypeButton[i], true, nullptr, nullptr, m_pcInputHPFFreqText[i],
                m_pcInputHPFBypassButton[i]);
        for (uint32_t b = 0; b < INPUT_BANDS; ++b)
            vColumn(eIn, static_cast<int32_t>(b) + 1, m_pcInputBandTypeButton[i][b], false,
                    m_pcInputBandGainText[i][b], m_pcInputBandQText[i][b], m_pcInputBandFreqText[i][b],
                    m_pcInputBandBypassButton[i][b]);
    }
    // Ten columns, with the low-pass fixed in column 9. Bands start at 1, so more than eight of
    // them would collide with it.
    const int32_t eOut = (W - iScale(12)) / 10;
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        vPlace(m_pcOutputEQBypassButton[o], W - iScale(12) - nWidth(m_pcOutputEQBypassButton[o]),
               H - iScale(202));
        vColumn(eOut, 0, m_pcOutputHPFTypeButton[o], true, nullptr, nullptr, m_pcOutputHPFFreqText[o],
                nullptr);
        for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
            vColumn(eOut, static_cast<int32_t>(b) + 1, m_pcOutputBandTypeButton[o][b], false,
                    m_pcOutputBandGainText[o][b], m_pcOutputBandQText[o][b], m_pcOutputBandFreqText[o][b],
                    m_pcOutputBandBypassButton[o][b]);
        vColumn(eOut, 9, m_pcOutputLPFTypeButton[o], true, nullptr, nullptr, m_pcOutputLPFFreqText[o],
                m_pcOutputLPFBypassButton[o]);
    }
}

void CK37ControlPanel::vLayoutDEQ(int32_t W, int32_t H)
{
    vSet(m_pcDEQGraph, iScale(6), iScale(110), W - iScale(6), H - iScale(206));
    const int32_t d = (W - iScale(20)) / 2;
    // Width of one text. The 154 is the graph's 90, two margins of 20 and two gaps of 12. With W =
    // 1000, d is 490 and t is 168: texts at 20 to 188 and 200 to 368, graph at 380 to 470.
    const int32_t t = (d - iScale(154)) / 2;
    for (uint32_t k = 0; k < DEQ_BANDS; ++k)
    {
        const int32_t dx = iScale(6) + static_cast<int32_t>(k) * d;
        for (bool bOut : {false, true})
        {
            // Input and output sets get identical rectangles, as the selected channel's side
            // decides which one is shown. The indices below rely on the order apcDEQSet returns.
            const auto apc = apcDEQSet(bOut, k);
            // gain, Q, frequency, bypass, type, threshold, attack, release, ratio, mode, graph
            vSet(apc[9], dx + iScale(26), H - iScale(145), dx + iScale(140), H - iScale(130));
            const int32_t aLeftTops[] = {H - iScale(115), H - iScale(90), H - iScale(65), H - iScale(40)};
            for (size_t n = 0; n < 4; ++n)
                vSet(apc[5 + n], dx + iScale(20), aLeftTops[n], dx + iScale(20) + t,
                     aLeftTops[n] + iScale(15));
            vSet(apc[0], dx + iScale(32) + t, H - iScale(115), dx + iScale(32) + 2 * t, H - iScale(100));
            vSet(apc[2], dx + iScale(32) + t, H - iScale(90), dx + iScale(32) + 2 * t, H - iScale(75));
            vSet(apc[1], dx + iScale(32) + t, H - iScale(65), dx + iScale(32) + 2 * t, H - iScale(50));
            // Centred under the right-hand texts by way of the gain text's rectangle, which must
            // be set by now.
            vCentre(apc[3], apc[0]->m_cRect.left + t / 2, H - iScale(43));
            vPlace(apc[4], dx + d - iScale(20) - nWidth(apc[4]), H - iScale(155));
            vSet(apc[10], dx + d - iScale(110), H - iScale(115), dx + d - iScale(20), H - iScale(25));
        }
    }
}

// Needs no width: everything is anchored to the left, and the preset list alone stretches with the
// height.
void CK37ControlPanel::vLayoutPresetsAndSystem(int32_t H)
{
    int32_t x = iScale(12);
    for (CButtonControl* pc :
         {m_pcStorePresetButton, m_pcRecallPresetButton, m_pcRenamePresetButton, m_pcDeletePresetButton})
    {
        vPlace(pc, x, iScale(100));
        x = pc->m_cRect.right + iScale(20);
    }
    vSet(m_pcPresetList, iScale(12), iScale(200), iScale(312), H - iScale(20));
    // The file and library buttons begin at 418, clear of the preset list, which ends at 312.
    vPlace(m_pcSavePresetFileButton, iScale(418), iScale(100));
    vPlace(m_pcLoadPresetFileButton, m_pcSavePresetFileButton->m_cRect.right + iScale(20), iScale(100));
    vPlace(m_pcResetSettingsButton, m_pcLoadPresetFileButton->m_cRect.right + iScale(20), iScale(100));
    vPlace(m_pcSaveLibraryButton, iScale(418), iScale(186));
    vPlace(m_pcLoadLibraryButton, m_pcSaveLibraryButton->m_cRect.right + iScale(20), iScale(186));

    vPlace(m_pcLockButton, iScale(16), iScale(215));
    vPlace(m_pcSampleRateButton, iScale(16), m_pcLockButton->m_cRect.bottom + iScale(10));
    vPlace(m_pcUpgradeFirmwareButton, iScale(16), m_pcSampleRateButton->m_cRect.bottom + iScale(10));
    // The combos start at a fixed height and do not follow the button column above, so taller
    // buttons there could run into them.
    int32_t t = iScale(360);
    for (CComboBoxControl* pc : m_pcInputSourceCombo)
    {
        vPlace(pc, iScale(106), t);
        t = pc->m_cRect.bottom + iScale(15);
    }
}
