/*
 * Turns one panel rectangle into places for the controls of all views, shown or not. vResize runs
 * the page methods in turn, and they pass positions on through the controls: a method places one,
 * reads its rectangle back and hangs the next from it. The header comes first, since the strips
 * hang from the System tab and the restricted page from the ID button. The strips precede the EQ
 * page because both place the offset gain texts and, in the EQ view, the later place has to win.
 * Strip places also depend on the current view, so a view switch can need a new layout at an
 * unchanged size.
 */
#include "ui/panels/tqn29/TQN29ControlPanel.h"

// Placement of every control of the TQN29 panel, for all views at once, from the view rectangle R:
// the header and tab row, the output strips (page strip width SW = (W - 12) / (outputs / 2)), the EQ
// columns (BW = (W - 12) / 18), the module library, the matrix (MW = (W - 50) / (outputs + 1)), the
// system and presets pages and the restricted volume page (VW = (W - 12) / outputs). A control
// keeps the size it was built with unless a rule gives it another. The compact view (6) frames its
// sixteen strips (W - 20) / 16 wide from x 14, as its drawing does, so that all of them are on the panel.

#include "devices/tqn29/TQN29Device.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/panels/tqn29/TQN29PresetControl.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <mutex>

namespace
{
// Sizes are written at a scale of one and pass through here. The worked numbers in the comments
// below leave the scaling out, so s(n) counts as n in them.
int32_t s(int32_t n)
{
    return iScale(n);
}

// Every rectangle is placed normalised, so a control's own is one.
constexpr auto& cTQN29Rect = CControlPlacement::rcOf;
constexpr auto& nTQN29Width = CControlPlacement::nWidth;
constexpr auto& nTQN29Height = CControlPlacement::nHeight;
constexpr auto& vTQN29Set = CControlPlacement::vSet;
constexpr auto& vTQN29At = CControlPlacement::vPlace;
constexpr auto vTQN29Centred =
    static_cast<void (*)(CBaseControl*, int32_t, int32_t)>(&CControlPlacement::vCentreHalves);
} // namespace

// R is expected to start at 0, 0, as in the calls from the view code: many places count from W, H
// or zero and not from R.left and R.top. A new page method must come after the ones whose controls
// it reads.
void CTQN29ControlPanel::vResize(const CXPRect& R)
{
    vLayoutHeader(R);
    vLayoutStrips(R);
    vLayoutEQ(R);
    vLayoutMatrix(R);
    vLayoutSystem();
    vLayoutPresets(R);
    vLayoutRestricted(R);
    const int32_t W = R.right - R.left, H = R.bottom - R.top;
    // Compared ahead of the base class call, against the size held from before. A layout repeated
    // at the same size, as vRelayout and vLayoutForView ask for, passes m_cViewSize back and so
    // skips the curve rebuild.
    if (W != m_cViewSize.x || H != m_cViewSize.y)
        vRebuildCurvesOnMain();
    CFamilyControlPanel::vResize(R);
}

void CTQN29ControlPanel::vLayoutHeader(const CXPRect& R)
{
    const int32_t M = s(6), G = s(5);
    const int32_t W = R.right - R.left;
    // The brand's logo scaled to 100 wide; the name row 25 high.
    CPanelHeader::vPlaceLogo(m_pcLogo, M, R.top + M, s(100));
    const CXPRect logo = cTQN29Rect(m_pcLogo);
    CPanelHeader::vLayoutNameRow({m_pcDeviceNameText, m_pcStatusText, m_pcIDButton}, W, logo.right + G,
                                 M + s(1), s(25));
    const CXPRect name = cTQN29Rect(m_pcDeviceNameText);

    // The tab row: a tab whose view the restriction word hides keeps its place and the rest close up.
    const int32_t y = name.bottom + s(2);
    int32_t x = logo.right + G + s(2);
    // Places a tab and moves x past it by its own width and a gap of 5. With the logo ending at
    // 106 the first tab starts at 113, and if that is 80 wide the next starts at 198.
    const auto vTab = [&](CBaseControl* pc)
    {
        vTQN29At(pc, x, y);
        x += nTQN29Width(pc) + G;
    };
    if (!bIsLockOptionInForce(HIDE_MATRIX))
        vTab(m_pcMatrixTab);
    if (!bIsLockOptionInForce(HIDE_OUTPUT_EQ))
        vTab(m_pcEQTab);
    // The System tab goes last, so its right edge ends the row whichever tabs were skipped. The
    // preset name and the header text start from that edge.
    for (CBaseControl* pc : {m_pcOutputs1to8Tab, m_pcOutputs9to16Tab, m_pcPresetsTab, m_pcSystemTab})
        vTab(pc);

    // The buttons at the right end of the tab row (of different views).
    vTQN29At(m_pcLinkingButton, W - M - nTQN29Width(m_pcLinkingButton), y);
    vTQN29At(m_pcShowGlobalEQButton, W - M - nTQN29Width(m_pcShowGlobalEQButton), y);
    const CXPRect sg = cTQN29Rect(m_pcShowGlobalEQButton);
    vTQN29Set(m_pcSmaartButton, sg.left, sg.bottom + G, sg.right, sg.bottom + G + (sg.bottom - sg.top));
    const CXPRect sb = cTQN29Rect(m_pcSmaartButton);
    vTQN29Set(m_pcSmaartControl, R.right - s(250), sb.bottom + G, R.right - s(2), sb.bottom + s(350));
    m_pcSmaartControl->vClampScroll();

    // The active preset's name, with the header text directly above it.
    const CXPRect sys = cTQN29Rect(m_pcSystemTab);
    const CXPRect link = cTQN29Rect(m_pcLinkingButton);
    vTQN29At(m_pcCurrentPresetText, sys.right + G, link.bottom);
    // The name (up to 63 characters) reaches as far as the header text above it: 100 wide cut a
    // name as short as "Evening Service With Choir" after its nineteenth letter.
    const CXPRect cpAt = cTQN29Rect(m_pcCurrentPresetText);
    vTQN29Set(m_pcCurrentPresetText, cpAt.left, cpAt.top, link.left - s(2), cpAt.bottom);
    const CXPRect cp = cTQN29Rect(m_pcCurrentPresetText);
    // The top is the name's top less the name's height, so both texts are equally high: a name
    // from 60 to 80 puts this one from 40 to 60.
    vTQN29Set(m_pcHeaderInfoText, sys.right + G, 2 * cp.top - cp.bottom, link.left - s(2), cp.top);

    // The module library under the linking button.
    vTQN29Set(m_pcModuleLibraryButton, link.left, link.bottom + s(2), link.right, link.bottom + s(17));
    const CXPRect lib = cTQN29Rect(m_pcModuleLibraryButton);
    vTQN29Set(m_pcLibraryView, R.right - s(250), lib.bottom + s(7), R.right - s(2), R.bottom - s(302));
    m_pcLibraryView->vClampScrollOffset(1);
}

// A strip is built from two ends: mute, name and gain hang from the panel's bottom, while the
// limiter button and the texts after it run down from the top. On the output pages the fader takes
// the space between. Most steps read a rectangle set just before them, so the statements can't be
// reordered freely.
void CTQN29ControlPanel::vLayoutStrips(const CXPRect& R)
{
    const int32_t M = s(6), G = s(5), T = s(70);
    const int32_t n = static_cast<int32_t>(m_ulChannels);
    // Half the outputs fill a page: with 16 outputs and R 1212 wide, SW is 1200 / 8 = 150. The
    // division is unsigned, so R must be at least 2 * M wide.
    const uint32_t ulHalf = m_pcDevice->ulGetNumOutputs() / 2;
    // Fewer than two outputs give no page width (and nothing to divide by).
    const int32_t SW =
        ulHalf ? static_cast<int32_t>(static_cast<uint32_t>(R.right - 2 * M - R.left) / ulHalf) : 0;
    // The view is asked from the panel and not passed in, so it has to be switched before a layout
    // for it is requested.
    const int32_t nView = nGetCurrentView();
    const bool bPage = nView == VIEW_OUTPUTS_1_8 || nView == VIEW_OUTPUTS_9_16;
    const CXPRect sys = cTQN29Rect(m_pcSystemTab);
    for (int32_t k = 0; k < n; ++k)
    {
        // m counts from the right, so the last button has m = 0. With R from 0 to 1000 it runs
        // from 969 to 994 and its left neighbour from 939 to 964.
        const int32_t m = n - 1 - k;
        // Channel buttons 25 wide, 5 apart, the last output's at the right edge.
        vTQN29Set(m_apcChannelButton[k], R.right - (R.left + M + s(5 * m) + s(25 * m + 25)), sys.top + s(40),
                  R.right - (R.left + M + s(5 * m) + s(25 * m)), sys.top + s(60));
    }
    // The compact view's sixteen strips share the width, as its drawing frames them, from M + S.
    const bool bCompact = nView == VIEW_ALL_OUTPUTS;
    const int32_t nCompactW = n ? (R.right - R.left - (s(8) + 2 * M)) / n : 0;
    for (int32_t k = 0; k < n; ++k)
    {
        // On the second page the count starts again, so k = 8 of 16 gets j = 0 and x 6. The other
        // page's strips fall outside the panel: with SW = 150, k = 0 gets j = -8 and x -1194.
        const int32_t j = nView == VIEW_OUTPUTS_9_16 ? k - n / 2 : k;
        const int32_t nStripW = bCompact ? nCompactW : SW;
        const int32_t sx = bCompact ? M + s(8) + k * nCompactW : M + j * SW;
        const int32_t cx = sx + nStripW / 2;
        const CXPRect cb = cTQN29Rect(m_apcChannelButton[k]);
        vTQN29Set(m_apcLinkedNamesText[k], M + s(10), cb.top - s(3),
                  cTQN29Rect(m_apcChannelButton[0]).left - s(20), cb.bottom + s(3));
        vTQN29Centred(m_apcMuteButton[k], cx + s(1), R.bottom - s(40));
        const CXPRect mute = cTQN29Rect(m_apcMuteButton[k]);
        vTQN29Set(m_apcChannelNameText[k], sx + s(5), mute.bottom + G - s(2), sx + nStripW - s(3),
                  mute.bottom + G - s(2) + nTQN29Height(m_apcChannelNameText[k]));
        const int32_t nGainH = nTQN29Height(m_apcGainText[k]);
        vTQN29Centred(m_apcGainText[k], cx, mute.top - G + s(1) - nGainH);
        vTQN29Centred(m_apcLimiterAutoButton[k], cx, T + s(25));
        // In the remaining views the threshold text isn't moved, and the chain below continues
        // from wherever it last stood. An output view gets proper places when it is laid out
        // again.
        if (bPage)
            vTQN29Centred(m_apcThresholdText[k], cx, cTQN29Rect(m_apcLimiterAutoButton[k]).bottom + s(15));
        else if (nView == VIEW_ALL_OUTPUTS)
            vTQN29Centred(m_apcThresholdText[k], cx, T + s(40));
        vTQN29Centred(m_apcAttackText[k], cx, cTQN29Rect(m_apcThresholdText[k]).bottom + s(15));
        vTQN29Centred(m_apcReleaseText[k], cx, cTQN29Rect(m_apcAttackText[k]).bottom + s(15));
        vTQN29Centred(m_apcClipText[k], cx, cTQN29Rect(m_apcReleaseText[k]).bottom + s(25));
        vTQN29Centred(m_apcClipReleaseText[k], cx, cTQN29Rect(m_apcClipText[k]).bottom + s(25));
        vTQN29Centred(m_apcEQThumbnail[k], cx, cTQN29Rect(m_apcClipReleaseText[k]).bottom + s(18));
        vTQN29Centred(m_apcPolarityButton[k], cx, cTQN29Rect(m_apcEQThumbnail[k]).bottom + G);
        // The offset gain text can be absent, and the delay text then moves up into its place.
        // With the polarity button ending at 400 and a text 15 high, the delay starts at 453, or
        // at 419 without the offset gain.
        if (m_apcOffsetGainText[k])
            vTQN29Centred(m_apcOffsetGainText[k], cx,
                          cTQN29Rect(m_apcPolarityButton[k]).bottom + s(1) + s(18));
        const CXPRect above =
            m_apcOffsetGainText[k] ? cTQN29Rect(m_apcOffsetGainText[k]) : cTQN29Rect(m_apcPolarityButton[k]);
        vTQN29Centred(m_apcDelayText[k], cx, above.bottom + s(1) + s(18));
        const CXPRect gain = cTQN29Rect(m_apcGainText[k]);
        // On a page the fader fills what is left between the delay and gain texts, so it shrinks
        // with the panel. In the compact view it has a fixed height instead, 356 - 5 = 351,
        // measured up from the gain text.
        if (bPage)
            vTQN29Set(m_apcFader[k], cx - s(24) / 2, cTQN29Rect(m_apcDelayText[k]).bottom + G, cx + s(24) / 2,
                      gain.top - G);
        else if (nView == VIEW_ALL_OUTPUTS)
            vTQN29Set(m_apcFader[k], cx - s(24) / 2, gain.top - (s(36) + s(320)), cx + s(24) / 2,
                      gain.top - G);
        const CXPRect f = cTQN29Rect(m_apcFader[k]);
        const int32_t fh = f.bottom - f.top, mw = nTQN29Width(m_apcMeter[k]);
        // Both meters share one column, inset by 18 from the fader's ends. For a fader 306 high
        // this one runs from 108 to 288 below the fader's top and the GR meter from 18 to 78,
        // which leaves 30 between them.
        vTQN29Set(m_apcMeter[k], sx + s(10), f.top + s(36) / 2 + (fh - 36) / 3, sx + s(10) + mw,
                  f.bottom - s(36) / 2);
        vTQN29Set(m_apcGRMeter[k], sx + s(10), f.top + s(36) / 2, sx + s(10) + mw,
                  f.top + s(36) / 2 + (10 * fh - 360) / 45);
    }
}

// The columns are numbered 0 to 17: HPF in 0, band b in b + 1 and LPF in 17. The outputs' sets lie
// on top of one another, which works because vShowEQView shows one output's set at a time.
void CTQN29ControlPanel::vLayoutEQ(const CXPRect& R)
{
    const int32_t M = s(6), T = s(70);
    const int32_t BW = (R.right - 2 * M - R.left) / 18;
    const int32_t y1 = R.bottom;
    const auto nCentre = [&](int32_t c) { return M + c * BW + BW / 2; };
    const bool bEQShown = nGetCurrentView() == VIEW_EQ;
    for (uint32_t k = 0; k < m_ulOutputs; ++k)
    {
        const int32_t c0 = nCentre(0), c17 = nCentre(17);
        vTQN29Set(m_apcHPFTypeButton[k], c0 - s(19), y1 - s(120), c0 + s(19), y1 - s(80));
        vTQN29Set(m_apcLPFTypeButton[k], c17 - s(19), y1 - s(120), c17 + s(19), y1 - s(80));
        vTQN29Set(m_apcHPFFreqText[k], M + s(5), y1 - s(53), M + BW - s(5), y1 - s(38));
        vTQN29Set(m_apcLPFFreqText[k], M + 17 * BW + s(5), y1 - s(53), M + 18 * BW - s(5), y1 - s(38));
        vTQN29At(m_apcBypassAllEQButton[k], R.right - 2 * M - nTQN29Width(m_apcBypassAllEQButton[k]),
                 y1 - s(202));
        vTQN29At(m_apcForceFlatButton[k], 2 * M, y1 - s(202));
        // Outside the EQ view the offset gain has to stay in its strip, where vLayoutStrips has
        // just put it.
        if (bEQShown)
        {
            const CXPRect ff = cTQN29Rect(m_apcForceFlatButton[k]);
            vTQN29At(m_apcOffsetGainText[k], ff.right + s(100), ff.top);
        }
        vTQN29Centred(m_apcLPFBypassButton[k], c17, y1 - s(35));
        for (uint32_t b = 0; b < BANDS; ++b)
        {
            const int32_t c = static_cast<int32_t>(b) + 1, cc = nCentre(c);
            const int32_t l = M + c * BW + s(5), r = M + (c + 1) * BW - s(5);
            vTQN29Set(m_apcBandTypeButton[k][b], cc - s(15), y1 - s(152), cc + s(15), y1 - s(122));
            // The gain, Q and frequency rows are 15 high and 28 apart, and the frequency row is
            // level with the HPF and LPF texts. vBuildTabOrder steps through a band in this same
            // order.
            vTQN29Set(m_apcBandGainText[k][b], l, y1 - s(109), r, y1 - s(94));
            vTQN29Set(m_apcBandQText[k][b], l, y1 - s(81), r, y1 - s(66));
            vTQN29Set(m_apcBandFreqText[k][b], l, y1 - s(53), r, y1 - s(38));
            vTQN29Centred(m_apcBandBypassButton[k][b], cc, y1 - s(35));
        }
        vTQN29Set(m_apcPEQGraph[k], M, T + s(40), R.right - M, y1 - (s(200) + M));
    }
}

// Column 0 holds the input gains and column c + 1 the crosspoints of output c; k is the input and
// gives the row. With R 1070 wide and 16 outputs MW is 1020 / 17 = 60, so the inputs centre on 80
// and output 0 on 140.
void CTQN29ControlPanel::vLayoutMatrix(const CXPRect& R)
{
    const int32_t T = s(70), X50 = s(50);
    const uint32_t o = m_ulOutputs;
    if (o == 0)
        return;
    const int32_t MW = static_cast<int32_t>(static_cast<uint32_t>(R.right - (R.left + X50)) / (o + 1));
    const int32_t Y0 = T + s(50);
    const int32_t nInputX = MW / 2 + X50;
    for (uint32_t c = 0; c < o; ++c)
        for (uint32_t k = 0; k < o; ++k)
        {
            // Rows follow the controls' heights: a knob of 30 and a text of 15 give a pitch of 52,
            // so row 2 starts at 120 + 104 = 224. The text sits 5 below its knob, which leaves 2
            // before the next row.
            const int32_t pitch =
                nTQN29Height(m_apcCrosspointKnob[k][c]) + s(7) + nTQN29Height(m_apcCrosspointText[k][c]);
            const int32_t cx = static_cast<int32_t>(c + 1) * MW + MW / 2 + X50;
            vTQN29Centred(m_apcCrosspointKnob[k][c], cx, Y0 + static_cast<int32_t>(k) * pitch);
            vTQN29Centred(m_apcCrosspointText[k][c], cx, cTQN29Rect(m_apcCrosspointKnob[k][c]).bottom + s(5));
        }
    for (uint32_t c = 0; c < o; ++c)
    {
        const int32_t pitch =
            nTQN29Height(m_apcInputGainKnob[c]) + s(7) + nTQN29Height(m_apcInputGainText[c]);
        vTQN29Centred(m_apcInputGainKnob[c], nInputX, Y0 + static_cast<int32_t>(c) * pitch);
        vTQN29Centred(m_apcInputGainText[c], nInputX, cTQN29Rect(m_apcInputGainKnob[c]).bottom + s(5));
    }
}

// Takes no rectangle, because everything here is measured from the left and top and doesn't follow
// the panel's size. Hidden controls are placed too, so showing one later needs no new layout.
void CTQN29ControlPanel::vLayoutSystem()
{
    const int32_t M = s(6), G = s(5), T = s(70);
    vTQN29At(m_pcLockButton, M + s(10), T + s(185));
    const CXPRect lock = cTQN29Rect(m_pcLockButton);
    vTQN29Set(m_pcUpgradeFirmwareButton, M + s(10), lock.bottom + s(10), M + s(10) + (lock.right - lock.left),
              lock.bottom + s(10) + nTQN29Height(m_pcUpgradeFirmwareButton));
    const CXPRect up = cTQN29Rect(m_pcUpgradeFirmwareButton);
    vTQN29Set(m_pcFactoryResetFirmwareButton, M + s(10), up.bottom + s(10), M + s(10) + (up.right - up.left),
              up.bottom + s(10) + nTQN29Height(m_pcFactoryResetFirmwareButton));
    const CXPRect fr = cTQN29Rect(m_pcFactoryResetFirmwareButton);
    vTQN29Set(m_pcGetFirmwareImagesButton, fr.right + s(10), fr.top, fr.right + s(10) + (fr.right - fr.left),
              fr.bottom);
    for (uint32_t i = 0; i < GPIO_INPUTS; ++i)
    {
        // Counted from the upgrade button, not from the factory reset button below it: if that
        // ends at 320, the rows start at 390, 420 and so on.
        const int32_t y = up.bottom + s(70) + s(30) * static_cast<int32_t>(i);
        vTQN29At(m_apcGPIOFunctionCombo[i], M + s(25), y);
        const CXPRect fn = cTQN29Rect(m_apcGPIOFunctionCombo[i]);
        vTQN29Set(m_apcGPIOPresetCombo[i], fn.right + s(25), y,
                  fn.right + s(25) + nTQN29Width(m_apcGPIOPresetCombo[i]), y + (fn.bottom - fn.top));
    }
    vTQN29At(m_pcIPAddressText, M + s(25), s(130) + s(52));
    const CXPRect ip = cTQN29Rect(m_pcIPAddressText);
    vTQN29Set(m_pcAdvancedButton, ip.right + s(50), ip.top,
              ip.right + s(50) + nTQN29Width(m_pcAdvancedButton), ip.bottom);
    vTQN29At(m_pcDHCPCheckBox, M + s(5) + s(45), ip.bottom + s(3));
    const CXPRect dhcp = cTQN29Rect(m_pcDHCPCheckBox);
    vTQN29Set(m_pcSubnetMaskText, M + s(5) + s(75), dhcp.bottom + s(3), ip.right,
              dhcp.bottom + s(3) + nTQN29Height(m_pcSubnetMaskText));
    const CXPRect adv = cTQN29Rect(m_pcAdvancedButton);
    vTQN29Set(m_pcApplyIPButton, adv.left, adv.bottom + G, adv.right,
              adv.bottom + G + nTQN29Height(m_pcApplyIPButton));
}

// Buttons in a row start 20 after the one before, so a wider one pushes the rest along. The list
// keeps its width and takes the height from 80 below the buttons to 20 above the bottom.
void CTQN29ControlPanel::vLayoutPresets(const CXPRect& R)
{
    const int32_t M = s(6);
    const int32_t y = s(100);
    vTQN29At(m_pcStoreButton, 2 * M, y);
    vTQN29At(m_pcRecallButton, cTQN29Rect(m_pcStoreButton).right + s(20), y);
    vTQN29At(m_pcRenameButton, cTQN29Rect(m_pcRecallButton).right + s(20), y);
    vTQN29At(m_pcDeleteButton, cTQN29Rect(m_pcRenameButton).right + s(20), y);
    vTQN29Set(m_pcPresetList, 2 * M, cTQN29Rect(m_pcStoreButton).bottom + s(80),
              2 * M + nTQN29Width(m_pcPresetList), R.bottom - s(20));
    vTQN29At(m_pcSavePresetFileButton, 3 * M + s(400), y);
    vTQN29At(m_pcOpenPresetFileButton, cTQN29Rect(m_pcSavePresetFileButton).right + s(20), y);
    vTQN29At(m_pcResetSettingsButton, cTQN29Rect(m_pcOpenPresetFileButton).right + s(20), y);
    vTQN29At(m_pcSaveLibraryFileButton, 3 * M + s(400), M + s(100) + s(80));
    vTQN29At(m_pcOpenLibraryFileButton, cTQN29Rect(m_pcSaveLibraryFileButton).right + s(20),
             M + s(100) + s(80));
}

// Runs after the header because the unlock button copies the ID button's width and hangs 5 below
// it. It also refreshes the recall captions, so a new layout picks up changed preset names.
void CTQN29ControlPanel::vLayoutRestricted(const CXPRect& R)
{
    const int32_t M = s(6), G = s(5);
    const int32_t W = R.right - R.left, H = R.bottom - R.top;
    const int32_t kw = nTQN29Width(m_pcVolumeKnob), kh = nTQN29Height(m_pcVolumeKnob);
    vTQN29Set(m_pcVolumeKnob, W / 2 - kw / 2, H / 2 - kh, W / 2 + kw / 2, H / 2);
    vTQN29Centred(m_pcVolumeText, W / 2, cTQN29Rect(m_pcVolumeKnob).bottom + s(40));
    for (uint32_t i = 0; i < RECALL_BUTTONS; ++i)
    {
        CButtonControl* pc = m_apcRecallButton[i];
        vTQN29At(pc, 2 * M, s(100) + static_cast<int32_t>(i) * (nTQN29Height(pc) + s(10)));
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        pc->m_strCaption = m_pcDevice->m_acPresetMemInfo[i].strGetName();
    }
    const CXPRect id = cTQN29Rect(m_pcIDButton);
    vTQN29Set(m_pcUnlockButton, W - M - (id.right - id.left), id.bottom + G, W - M,
              id.bottom + G + nTQN29Height(m_pcDeviceNameText));
    const uint32_t o = m_pcDevice->ulGetNumOutputs();
    // A model without outputs has no meter columns (and nothing to divide by).
    const int32_t VW = o ? static_cast<int32_t>(static_cast<uint32_t>(W - 2 * M) / o) : 0;
    // Runs over the whole array, not just the outputs the model has. With W = 1212 and 8 outputs
    // VW is 150, so meter 7 centres on 1131 and meter 8 on 1281, past the right edge.
    for (uint32_t k = 0; k < MAX_OUTPUTS; ++k)
    {
        const int32_t cx = M + VW / 2 + static_cast<int32_t>(k) * VW;
        const int32_t w = nTQN29Width(m_apcVolumeMeter[k]);
        vTQN29Set(m_apcVolumeMeter[k], cx - w / 2, H / 2 + s(100), cx + w / 2, R.bottom - (s(80) + R.top));
    }
}
