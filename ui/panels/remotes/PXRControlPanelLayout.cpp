/*
 * Places the panel's controls by chaining rectangles: cPXRPlace sets one control and returns a
 * rectangle, and the next control is measured from it. The steps also depend on each other through
 * the stored m_cRect values: the page column starts from the logo, the editors from the page list,
 * and the network fields from the page list and the display-off text. The order in vResize is
 * therefore fixed. Worked numbers below assume a panel of 840 x 681 at the origin, scales of 1 and
 * iScale returning its argument.
 */
#include "ui/panels/remotes/PXRControlPanel.h"

// The layout: every control's rectangle from the panel's rectangle, scaled from the 840 x 681 design
// by sx (width), sy (height) and s (the smaller). Products are taken in single precision and
// truncated toward zero (nPXRTrunc) where the rectangle is set; a term truncated on its own is
// truncated before it joins its sum. The five editors share one column right of the page list and
// overlap; only the selected page's editor is shown (vUpdateControls, run at the end).

#include "devices/remotes/PXRDevice.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/panels/remotes/PXRLayoutMath.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/PXRPageListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"

#include <cmath>

namespace
{
// Integer halves drop the odd pixel toward zero: 5 gives 2 and -5 gives -2.
int32_t nHalf(int32_t n)
{
    return n / 2;
}

constexpr auto& cPXRPlace = CControlPlacement::cSetRect;
} // namespace

// Recomputes the whole layout from rc. Each step reads rectangles left by earlier ones, so running
// a step alone is valid only while those are current.
void CPXRControlPanel::vResize(const CXPRect& rc)
{
    const float sx = fGetScaleX(rc), sy = fGetScaleY(rc);
    // std::min returns its first argument when the comparison with NaN is false, so a NaN sx would
    // be passed on into s. The test picks sy instead; a NaN sy already yields sx.
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    vLayoutHeader(rc, s, sx, sy);
    vLayoutPageColumn(s, sx, sy);
    vLayoutEditors(rc, s, sx, sy);
    vLayoutNetwork(s, sy);
    vUpdateControls();
    CBaseControlPanel::vResize(rc);
}

// Lays the top row as logo, name, status and identify, with a column of three buttons under the
// right end. Heights here follow s, which is why the vertical scale is left unnamed.
void CPXRControlPanel::vLayoutHeader(const CXPRect& rc, float s, float sx, float)
{
    const int32_t Top = rc.top, W = rc.right - rc.left;
    // The logo keeps its picture's proportions; a picture without width gets no height.
    const CXPImage* pcLogo = pcGetSharedImage(0);
    // A missing picture counts as 0 x 0, which takes the zero-height branch below and avoids the
    // division.
    const int32_t w = pcLogo ? pcLogo->nGetWidth() : 0, h = pcLogo ? pcLogo->nGetHeight() : 0;
    // This is the height at the design width of 100, before s is applied: a 200 x 50 picture gives
    // 50 * 0.5 = 25. Multiplying both sides by s afterwards keeps the ratio.
    const int32_t nLogoHeight =
        w > 0 ? nPXRTrunc(static_cast<float>(h) * (100.0f / static_cast<float>(w))) : 0;
    const CXPRect logo = cPXRPlace(m_pcLogoImage, nPXRUnit(6), nPXRTrunc(Top + nPXRUnit(6) * s),
                                   nPXRTrunc(nPXRUnit(6) + nPXRUnit(100) * s),
                                   nPXRTrunc(Top + nPXRUnit(6) * s + nLogoHeight * s));
    // The right edge is found by subtracting everything that follows in the row: 6 + 5 + 75 + 72 +
    // 5 = 163, so the name ends at 840 - 163 = 677. The 72 is the room reserved for the status
    // text.
    const CXPRect name =
        cPXRPlace(m_pcNameText, nPXRTrunc(logo.right + nPXRUnit(5) * sx), nPXRTrunc(nPXRUnit(6) * s),
                  nPXRTrunc(W - nPXRUnit(6) * sx - nPXRUnit(5) * sx - nPXRUnit(75) * sx - nPXRUnit(72) * sx -
                            nPXRUnit(5) * sx),
                  nPXRTrunc(nPXRUnit(6) * s + nPXRUnit(25) * s));
    const CXPRect identify =
        cPXRPlace(m_pcIdentifyButton, nPXRTrunc((W - nPXRUnit(6)) - nPXRUnit(75) * sx),
                  nPXRTrunc(nPXRUnit(6) * s), W - nPXRUnit(6), nPXRTrunc(nPXRUnit(6) * s + nPXRUnit(25) * s));
    // The status fills what its two neighbours leave, so both must be placed first: 677 + 5 = 682
    // to 759 - 5 = 754, which is the 72 reserved above. These gaps are not multiplied by sx.
    cPXRPlace(m_pcStatusText, name.right + nPXRUnit(5), nPXRTrunc(nPXRUnit(6) * s),
              identify.left - nPXRUnit(5), nPXRTrunc(nPXRUnit(6) * s + nPXRUnit(25) * s));
    // Only the visibility changes here. The button is still placed below, and the lock button
    // hangs from its bottom edge, so hiding it leaves its space empty and moves nothing.
    m_pcUpgradeFirmwareButton->vSetVisible(m_pcDevice->bIsFirmwareUpdateAvailable() &&
                                           m_pcDevice->bIsConnected());
    // The width of 120 follows s while the right margin stays fixed, so a panel that only gets
    // wider keeps the button's size and moves it right. The two buttons below copy its left and
    // right edges.
    const CXPRect bitmap = cPXRPlace(m_pcSetBitmapButton, nPXRTrunc((W - nPXRUnit(6)) - nPXRUnit(120) * s),
                                     nPXRTrunc(name.bottom + nPXRUnit(5) * s), W - nPXRUnit(6),
                                     nPXRTrunc(name.bottom + nPXRUnit(5) * s + nPXRUnit(20) * s));
    const CXPRect upgrade =
        cPXRPlace(m_pcUpgradeFirmwareButton, bitmap.left, nPXRTrunc(bitmap.bottom + nPXRUnit(5) * s),
                  bitmap.right, nPXRTrunc(bitmap.bottom + nPXRUnit(5) * s + nPXRUnit(20) * s));
    cPXRPlace(m_pcLockButton, bitmap.left, nPXRTrunc(upgrade.bottom + nPXRUnit(5) * s), bitmap.right,
              nPXRTrunc(upgrade.bottom + nPXRUnit(5) * s + nPXRUnit(20) * s));
}

// Needs the logo's rectangle from vLayoutHeader. It sets the page list and display-off text
// rectangles that the later steps start from.
void CPXRControlPanel::vLayoutPageColumn(float s, float sx, float sy)
{
    const CXPRect& logo = m_pcLogoImage->m_cRect;
    // The list is placed before its buttons because they are measured upward from its top. It
    // spans 11 to 311 across and 110 to 460 down.
    const CXPRect pages = cPXRPlace(m_pcPageList, logo.left + nPXRUnit(5), nPXRTrunc(nPXRUnit(110) * s),
                                    nPXRTrunc(nPXRUnit(300) * sx + logo.left + nPXRUnit(5)),
                                    nPXRTrunc(nPXRUnit(350) * sy + nPXRUnit(110)));
    // Built upward from the list: the bottom is 110 - 5 = 105 and the top 85. The remove button
    // shares both edges and starts 5 to the right, at 106.
    const CXPRect add = cPXRPlace(m_pcAddPageButton, nPXRTrunc(pages.left + nPXRUnit(70) * s),
                                  nPXRTrunc(pages.top - nPXRUnit(5) * s - nPXRUnit(20) * s),
                                  nPXRTrunc(pages.left + nPXRUnit(70) * s + nPXRUnit(20) * s),
                                  nPXRTrunc(pages.top - nPXRUnit(5) * s));
    cPXRPlace(m_pcRemovePageButton, nPXRTrunc(add.right + nPXRUnit(5) * s), add.top,
              nPXRTrunc(add.right + nPXRUnit(5) * s + nPXRUnit(20) * s), add.bottom);
    // The two timeout fields stack below the list, at 465 to 480 and 485 to 500. The second is
    // measured from the first, so moving this one also moves the network block.
    const CXPRect saver =
        cPXRPlace(m_pcScreensaverTimeoutText, pages.left, nPXRTrunc(pages.bottom + nPXRUnit(5) * sy),
                  nPXRTrunc(pages.left + nPXRUnit(50) * s),
                  nPXRTrunc(pages.bottom + nPXRUnit(5) * s + nPXRUnit(15) * s));
    cPXRPlace(m_pcDisplayOffTimeoutText, pages.left, nPXRTrunc(saver.bottom + nPXRUnit(5) * s),
              nPXRTrunc(pages.left + nPXRUnit(50) * s),
              nPXRTrunc(saver.bottom + nPXRUnit(5) * s + nPXRUnit(15) * s));
}

// Places all five editors on each call, whichever page is selected, so switching pages needs no
// new layout. Upper lists have set heights and the last list of each editor runs down to Bm,
// taking up the remaining height.
void CPXRControlPanel::vLayoutEditors(const CXPRect& rc, float s, float sx, float sy)
{
    const int32_t R = rc.right, B = rc.bottom;
    const CXPRect& pages = m_pcPageList->m_cRect;
    // The shared column: x0 = 311 + 5 = 316, xR = 840 - 6 = 834, mid = 316 + 518 / 2 = 575 and Bm
    // = 681 - 6 = 675.
    const int32_t x0 = pages.right + nPXRUnit(5), xR = R - nPXRUnit(6), mid = x0 + nHalf(xR - x0),
                  Bm = B - nPXRUnit(6);
    // An editor's add and remove arrows, centred under its upper list.
    const auto cArrows = [&](CButtonControl* pcAdd, CButtonControl* pcRemove, const CXPRect& list)
    {
        // The pair is mirrored about mid with 5 on either side: add runs from 510 to 570, remove
        // from 580 to 640. The remove button's rectangle is returned because callers need its
        // bottom to start the lower list.
        const CXPRect add =
            cPXRPlace(pcAdd, nPXRTrunc(mid - nPXRUnit(5) * s - nPXRTrunc(nPXRUnit(60) * s)),
                      nPXRTrunc(list.bottom + nPXRUnit(5) * s), nPXRTrunc(mid - nPXRUnit(5) * s),
                      nPXRTrunc(list.bottom + nPXRUnit(5) * s + nPXRTrunc(nPXRUnit(24) * s)));
        return cPXRPlace(pcRemove, nPXRTrunc(mid + nPXRUnit(5) * s), add.top,
                         nPXRTrunc(mid + nPXRUnit(5) * s + nPXRTrunc(nPXRUnit(60) * s)), add.bottom);
    };

    // Preset recall.
    {
        // Truncating the 40 separately can shift an edge by a pixel: at s = 0.99 the top is 108.9
        // + 39 = 147.9, so 147, where 150 * 0.99 = 148.5 would give 148. Merging the terms would
        // change the layout. At scale 1 the list runs from 150 to 300, the arrows from 305 to 329
        // and the device list from 334 to 675.
        const CXPRect targets = cPXRPlace(
            m_pcPresetTargetList, x0, nPXRTrunc(nPXRUnit(110) * s + nPXRTrunc(nPXRUnit(40) * s)), xR,
            nPXRTrunc(nPXRTrunc(nPXRUnit(150) * sy) + nPXRUnit(110) * s + nPXRTrunc(nPXRUnit(40) * s)));
        const CXPRect remove = cArrows(m_pcAddPresetButton, m_pcRemovePresetButton, targets);
        cPXRPlace(m_pcDevicePresetList, x0, nPXRTrunc(remove.bottom + nPXRUnit(5) * sy), xR, Bm);
    }
    // Gain change: the limits row and the two options above the targets.
    {
        // The top at 230 leaves room for the limits row (140 to 155) and the check boxes (165 to
        // 180 and 190 to 205). All of these offsets use s, so the rows above keep clear of the
        // list however tall the panel is.
        const CXPRect targets = cPXRPlace(
            m_pcGainTargetList, x0, nPXRTrunc(nPXRUnit(120) * s + nPXRTrunc(nPXRUnit(110) * s)), xR,
            nPXRTrunc(nPXRTrunc(nPXRUnit(100) * sy) + nPXRUnit(120) * s + nPXRTrunc(nPXRUnit(110) * s)));
        // The row is chained left to right: boxes of 50 * s, with gaps that stretch by sx. They
        // start at 386, 506, 626 and 766; the last gap is 90 instead of 70, and the row ends at
        // 816, inside xR.
        const CXPRect min =
            cPXRPlace(m_pcMinGainText, nPXRTrunc(x0 + nPXRUnit(70) * s),
                      nPXRTrunc(nPXRUnit(110) * s + nPXRUnit(30) * s),
                      nPXRTrunc(x0 + nPXRUnit(70) * s + nPXRTrunc(nPXRUnit(50) * s)),
                      nPXRTrunc(nPXRUnit(110) * s + nPXRUnit(30) * s + nPXRTrunc(nPXRUnit(15) * s)));
        const CXPRect max =
            cPXRPlace(m_pcMaxGainText, nPXRTrunc(min.right + nPXRUnit(70) * sx), min.top,
                      nPXRTrunc(min.right + nPXRUnit(70) * sx + nPXRTrunc(nPXRUnit(50) * s)), min.bottom);
        const CXPRect step =
            cPXRPlace(m_pcGainIncrementCombo, nPXRTrunc(max.right + nPXRUnit(70) * sx), min.top,
                      nPXRTrunc(max.right + nPXRUnit(70) * sx + nPXRTrunc(nPXRUnit(50) * s)), min.bottom);
        cPXRPlace(m_pcDisplayOffsetText, nPXRTrunc(step.right + nPXRUnit(90) * sx), min.top,
                  nPXRTrunc(step.right + nPXRUnit(90) * sx + nPXRTrunc(nPXRUnit(50) * s)), min.bottom);
        const CXPRect percent = cPXRPlace(
            m_pcDisplayAsPercentageCheck, x0 + nPXRUnit(15), nPXRTrunc(min.bottom + nPXRUnit(10) * s),
            x0 + nPXRUnit(15) + nPXRTrunc(nPXRUnit(200) * s),
            nPXRTrunc(min.bottom + nPXRUnit(10) * s + nPXRTrunc(nPXRUnit(15) * s)));
        cPXRPlace(m_pcMinimumValueMutesCheck, x0 + nPXRUnit(15), nPXRTrunc(percent.bottom + nPXRUnit(10) * s),
                  x0 + nPXRUnit(15) + nPXRTrunc(nPXRUnit(200) * s),
                  nPXRTrunc(percent.bottom + nPXRUnit(10) * s + nPXRTrunc(nPXRUnit(15) * s)));
        const CXPRect remove = cArrows(m_pcAddGainButton, m_pcRemoveGainButton, targets);
        cPXRPlace(m_pcDeviceGainTree, x0, nPXRTrunc(remove.bottom + nPXRUnit(5) * sy), xR, Bm);
    }
    // Routing change.
    {
        // Here both terms are truncated before the sum, and the list's height uses s, not sy.
        // Extra panel height therefore goes to the mute tree below.
        const int32_t top = nPXRTrunc(nPXRUnit(110) * s) + nPXRTrunc(nPXRUnit(40) * s);
        const CXPRect targets =
            cPXRPlace(m_pcRoutingTargetList, x0, top, xR, top + nPXRTrunc(nPXRUnit(100) * s));
        const CXPRect remove = cArrows(m_pcAddRoutingButton, m_pcRemoveRoutingButton, targets);
        cPXRPlace(m_pcDeviceMuteTree, x0, nPXRTrunc(remove.bottom + nPXRUnit(5) * s), xR, Bm);
    }
    // Source select: the item's outputs and those available side by side, "<<" and ">>" between.
    {
        // Each list gets half of what remains after the margins and 40 * sx for the middle: (840 -
        // 15 - 317 - 40) / 2 = 234. The outputs span 316 to 550 and the available ones 600 to 834.
        const int32_t hw =
            nPXRTrunc(((R - nPXRUnit(15) - (pages.right + nPXRUnit(6))) - nPXRUnit(40) * sx) * 0.5f);
        const int32_t top = nPXRTrunc(nPXRUnit(40) * s) + nPXRTrunc(nPXRUnit(110) * s);
        const CXPRect outputs =
            cPXRPlace(m_pcSourceOutputList, x0, top, x0 + hw, top + nPXRTrunc(nPXRUnit(100) * sy));
        const CXPRect available = cPXRPlace(m_pcDeviceOutputList, R - (hw + nPXRUnit(6)), outputs.top, xR,
                                            top + nPXRTrunc(nPXRUnit(100) * sy));
        // The centre of the gap between the lists, (575, 200) here. The buttons stand above and
        // below gy, each 5 away from it.
        const int32_t gy = outputs.top + nHalf(outputs.bottom - outputs.top);
        const int32_t gx = outputs.right + nHalf(available.left - outputs.right);
        // Half the button width, applied to both sides of gx, so an odd width loses a pixel: 39
        // gives 19 and a button 38 wide.
        const int32_t hb = nHalf(nPXRTrunc(nPXRUnit(40) * s));
        const CXPRect add =
            cPXRPlace(m_pcAddSourceOutputButton, gx - hb, gy - (nPXRTrunc(nPXRUnit(20) * s) + nPXRUnit(5)),
                      gx + hb, gy - nPXRUnit(5));
        cPXRPlace(m_pcRemoveSourceOutputButton, add.left, gy + nPXRUnit(5), add.right,
                  gy + nPXRUnit(5) + nPXRTrunc(nPXRUnit(20) * s));
        // The state list is only 150 * sx wide, which leaves room for its two buttons on the
        // right. It runs from 280 to 380.
        const CXPRect states =
            cPXRPlace(m_pcSourceStateList, x0, nPXRTrunc(outputs.bottom + nPXRUnit(30) * sy),
                      pages.right + nPXRUnit(5) + nPXRTrunc(nPXRUnit(150) * sx),
                      nPXRTrunc(nPXRTrunc(nPXRUnit(100) * sy) + nPXRUnit(30) * sy + outputs.bottom));
        // A vertical pixel position, the state list's middle (330), and not a scale like sy.
        const int32_t sy0 = states.top + nHalf(states.bottom - states.top);
        const CXPRect plus = cPXRPlace(
            m_pcAddSourceStateButton, nPXRTrunc(states.right + nPXRUnit(5) * sx),
            sy0 - (nPXRTrunc(nPXRUnit(20) * s) + nPXRUnit(5)),
            nPXRTrunc(states.right + nPXRUnit(5) * sx + nPXRTrunc(nPXRUnit(40) * s)), sy0 - nPXRUnit(5));
        cPXRPlace(m_pcRemoveSourceStateButton, plus.left, sy0 + nPXRUnit(5), plus.right,
                  sy0 + nPXRUnit(5) + nPXRTrunc(nPXRUnit(20) * s));
        const CXPRect sources =
            cPXRPlace(m_pcStateSourceList, x0, nPXRTrunc(states.bottom + nPXRUnit(20) * sy), xR,
                      nPXRTrunc(nPXRTrunc(nPXRUnit(80) * sy) + nPXRUnit(20) * sy + states.bottom));
        // cArrows is not used because the gap of 5 about mid is not multiplied by s here. At scale
        // 1 both give the same positions.
        const CXPRect addSource =
            cPXRPlace(m_pcAddStateSourceButton, mid - (nPXRTrunc(nPXRUnit(60) * s) + nPXRUnit(5)),
                      nPXRTrunc(sources.bottom + nPXRUnit(5) * s), mid - nPXRUnit(5),
                      nPXRTrunc(sources.bottom + nPXRUnit(5) * s + nPXRTrunc(nPXRUnit(24) * s)));
        cPXRPlace(m_pcRemoveStateSourceButton, mid + nPXRUnit(5), addSource.top,
                  mid + nPXRUnit(5) + nPXRTrunc(nPXRUnit(60) * s), addSource.bottom);
        cPXRPlace(m_pcDeviceSourceList, x0, nPXRTrunc(addSource.bottom + nPXRUnit(5) * s), xR, Bm);
    }
    // GF-series source select: the channel tree leaves a column of 250sx for the arrows and choosers.
    {
        // The top at 180 is 30 lower than in the other source editor; the list's height still
        // stretches by sy.
        const CXPRect states = cPXRPlace(m_pcGFSourceStateList, x0, nPXRTrunc(nPXRUnit(180) * s),
                                         pages.right + nPXRUnit(5) + nPXRTrunc(nPXRUnit(150) * sx),
                                         nPXRTrunc(nPXRUnit(180) * s + nPXRTrunc(nPXRUnit(100) * sy)));
        const int32_t gy = states.top + nHalf(states.bottom - states.top);
        const CXPRect plus = cPXRPlace(
            m_pcAddGFStateButton, states.right + nPXRUnit(5), gy - nPXRUnit(5) - nPXRTrunc(nPXRUnit(20) * s),
            states.right + nPXRUnit(5) + nPXRTrunc(nPXRUnit(40) * s), gy - nPXRUnit(5));
        // The right edge is taken from plus.left, which equals this button's own left edge, so
        // both buttons have the same width.
        cPXRPlace(m_pcRemoveGFStateButton, states.right + nPXRUnit(5), gy + nPXRUnit(5),
                  plus.left + nPXRTrunc(nPXRUnit(40) * s), gy + nPXRUnit(5) + nPXRTrunc(nPXRUnit(20) * s));
        const CXPRect enabled =
            cPXRPlace(m_pcGFSourcesEnabledList, x0, nPXRTrunc(states.bottom + nPXRUnit(20) * sy), xR,
                      nPXRTrunc(nPXRTrunc(nPXRUnit(80) * sy) + nPXRUnit(20) * sy + states.bottom));
        const CXPRect channels =
            cPXRPlace(m_pcGFDSPChannelList, x0, nPXRTrunc(enabled.bottom + nPXRUnit(35) * sy),
                      nPXRTrunc(R - nPXRUnit(250) * sx), Bm);
        // Half the space right of the channel tree, less the margin of 6 and two gaps of 5: (840 -
        // 606) / 2 = 117. The two choosers each come out 117 wide, at 595 to 712 and 717 to 834.
        const int32_t hc = nHalf(R - (channels.right + nPXRUnit(6) + nPXRUnit(10)));
        // The arrows sit between the enabled list and the choosers. They end 29 * s below that
        // list and the channel tree begins 35 * sy below it; s does not exceed sy, so they stay
        // above the tree's top.
        const CXPRect add =
            cPXRPlace(m_pcAddGFSourceButton, channels.right + hc - nPXRTrunc(nPXRUnit(60) * s),
                      nPXRTrunc(enabled.bottom + nPXRUnit(5) * s), channels.right + hc,
                      nPXRTrunc(enabled.bottom + nPXRUnit(5) * s + nPXRTrunc(nPXRUnit(24) * s)));
        cPXRPlace(m_pcRemoveGFSourceButton, channels.right + hc + nPXRUnit(10), add.top,
                  channels.right + hc + nPXRUnit(10) + nPXRTrunc(nPXRUnit(60) * s), add.bottom);
        const CXPRect type = cPXRPlace(
            m_pcGFSourceTypeCombo, channels.right + nPXRUnit(5), nPXRTrunc(channels.top + nPXRUnit(20) * s),
            channels.right + hc + nPXRUnit(5), nPXRTrunc(channels.top + nPXRUnit(40) * s));
        cPXRPlace(m_pcGFSourceChannelCombo, channels.right + hc + nPXRUnit(10), type.top, xR, type.bottom);
    }
}

// Needs vLayoutPageColumn to have run: the block hangs from the display-off text and takes its
// left edge from the page list.
void CPXRControlPanel::vLayoutNetwork(float s, float sy)
{
    const CXPRect& pages = m_pcPageList->m_cRect;
    const CXPRect& off = m_pcDisplayOffTimeoutText->m_cRect;
    // The address runs from 31 to 131 across and 540 to 555 down. The Advanced and Apply buttons
    // both start 50 * s right of it, so they form a second column at 181 to 231.
    const CXPRect ip = cPXRPlace(m_pcIPAddressText, nPXRTrunc(pages.left + nPXRUnit(20) * s),
                                 nPXRTrunc(off.bottom + nPXRUnit(40) * sy),
                                 nPXRTrunc(pages.left + nPXRUnit(20) * s + nPXRUnit(100) * s),
                                 nPXRTrunc(off.bottom + nPXRUnit(40) * sy + nPXRUnit(15) * s));
    cPXRPlace(m_pcAdvancedButton, nPXRTrunc(ip.right + nPXRUnit(50) * s), ip.top,
              nPXRTrunc(ip.right + nPXRUnit(50) * s + nPXRUnit(50) * s), ip.bottom);
    const CXPRect dhcp = cPXRPlace(m_pcDHCPCheck, nPXRTrunc(pages.left + nPXRUnit(45) * s),
                                   nPXRTrunc(ip.bottom + nPXRUnit(3) * sy),
                                   nPXRTrunc(pages.left + nPXRUnit(45) * s + nPXRUnit(10) * s),
                                   nPXRTrunc(ip.bottom + nPXRUnit(3) * sy + nPXRUnit(10) * s));
    // The right edge repeats the address field's expression so that the two line up at 131; only
    // the left edge is moved in, to 86.
    cPXRPlace(m_pcSubnetBitsText, nPXRTrunc(pages.left + nPXRUnit(75) * s),
              nPXRTrunc(dhcp.bottom + nPXRUnit(3) * sy),
              nPXRTrunc(pages.left + nPXRUnit(20) * s + nPXRUnit(100) * s),
              nPXRTrunc(dhcp.bottom + nPXRUnit(3) * sy + nPXRUnit(15) * s));
    cPXRPlace(m_pcApplyIPButton, nPXRTrunc(ip.right + nPXRUnit(50) * s),
              nPXRTrunc(ip.bottom + nPXRUnit(5) * sy), nPXRTrunc(ip.right + nPXRUnit(100) * s),
              nPXRTrunc(ip.bottom + nPXRUnit(5) * sy + nPXRUnit(15) * s));
}
