/*
 * Turns the size of the view into a rectangle for each of the panel's controls. vResize goes to
 * vLayout, which works out the three factors once and passes them to vLayoutFrame and then to
 * vLayoutEditors. That order is needed because the editors read back the page list's rectangle,
 * which the frame pass has just set. Inside a pass a control is mostly placed from the rectangle
 * its neighbour's placement answered, so statements follow that chain. Figures called "at design
 * size" below take an 840 x 681 view and an iScale that changes nothing, so sx, sy and s are all
 * 1.
 */
#include "ui/panels/remotes/HB6ControlPanel.h"

// Layout of the touch remote's panel: every control of every view is placed on each resize, so a
// view switch only shows and hides. Positions come from the 840 x 681 design scaled by sx (width),
// sy (height) and s (the smaller); each scaled length is taken in single precision and truncated
// toward zero before it joins its sum, and every rectangle is normalised when it is set. The eight
// pane editors and the timed-preset editor share the region right of the left column and overlap.

#include "devices/remotes/HB6Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/panels/remotes/KVXChannelSourceDataListControl.h"
#include "ui/panels/remotes/KVXGainInfoListControl.h"
#include "ui/panels/remotes/KVXSourceSelectListControl.h"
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
#include "ui/toolkit/HB6PageListControl.h"
#include "ui/toolkit/HB6TimedPresetListControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/UserListControl.h"

#include <cmath>
#include <limits>

namespace
{
// The logo's height when its picture has no pixels to take the proportions from.
constexpr int32_t HB6_LOGO_FALLBACK_HEIGHT = 25;

// A length in pixels: truncated toward zero; a product that is no number or out of range is 0.
int32_t nHB6Trunc(float f)
{
    // INT32_MAX becomes 2147483648 as a float, so >= turns away each value whose conversion to
    // int32_t would be undefined. NaN and infinity, which a view with a zero scale base can yield,
    // are caught by isfinite.
    if (!std::isfinite(f) || std::fabs(f) >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(f);
}

// The design length a scaled by f.
int32_t nHB6Len(int32_t a, float f)
{
    // Truncation happens for each length, so lengths must not be merged or split when editing.
    // With f = 1.5 two lengths of 5 add up to 7 + 7 = 14, while one length of 10 gives 15.
    return nHB6Trunc(static_cast<float>(iScale(a)) * f);
}

int32_t nHB6Centre(int32_t a, int32_t b)
{
    // Halving the distance rather than the sum keeps a + b from overflowing, and an odd distance
    // rounds toward a: 10 and 15 give 12.
    return a + (b - a) / 2;
}

int32_t nHB6Width(const CXPRect& r)
{
    return r.right - r.left;
}

int32_t nHB6Height(const CXPRect& r)
{
    return r.bottom - r.top;
}

// Short names for the two placement functions. cHB6Place answers the rectangle as it was set, that
// is after normalising, and the chains below build on that answer rather than on the numbers
// passed in.
constexpr auto& cHB6Place = CControlPlacement::cSetRect;
constexpr auto& cHB6RectOf = CControlPlacement::rcOf;

// The add and remove image buttons under a list: 60·s wide each beside the list's centre, 5·s
// below it, nHeight high. Answers the remove button's rectangle.
CXPRect cHB6PairUnder(CBaseControl* pcAdd, CBaseControl* pcRemove, const CXPRect& rList, float s,
                      int32_t nHeight)
{
    // A list from 100 to 500 at s = 1 has its centre at 300, so the add button runs from 235 to
    // 295 and the remove button from 305 to 365. Each width is the difference of two truncated
    // lengths and can be a pixel off int(60·s): at s = 1.19 it is 77 - 5 = 72, not 71.
    const int32_t c = nHB6Centre(rList.left, rList.right);
    const int32_t t = rList.bottom + nHB6Len(5, s);
    cHB6Place(pcAdd, c - nHB6Len(65, s), t, c - nHB6Len(5, s), t + nHeight);
    // Both buttons share top and bottom, so one rectangle is enough for the caller to stack the
    // next list under the pair.
    return cHB6Place(pcRemove, c + nHB6Len(5, s), t, c + nHB6Len(65, s), t + nHeight);
}

// The "+" and "-" text buttons beside a state list, either side of its vertical centre.
void vHB6PairBeside(CBaseControl* pcAdd, CBaseControl* pcRemove, const CXPRect& rList, float s)
{
    // The pair depends on the list only for its right edge and its centre; its size follows s
    // alone. A list from 100 to 200 at s = 1 has vc = 150, which puts "+" at 125 to 145 and "-" at
    // 155 to 175. A list lower than 50·s is overhung by the pair.
    const int32_t l = rList.right + nHB6Len(5, s);
    const int32_t vc = nHB6Centre(rList.top, rList.bottom);
    const int32_t tAdd = vc - nHB6Len(25, s), tRemove = vc + nHB6Len(5, s);
    cHB6Place(pcAdd, l, tAdd, l + nHB6Len(40, s), tAdd + nHB6Len(20, s));
    cHB6Place(pcRemove, l, tRemove, l + nHB6Len(40, s), tRemove + nHB6Len(20, s));
}
} // namespace

float CHB6ControlPanel::fGetScaleX(const CXPRect& cRect) const
{
    // Only the right edge is read, so the rectangle must start at 0. Dividing by the iScaled
    // design width matches nHB6Len, which multiplies an iScaled length: the display's own scaling
    // then largely cancels out, and a width of twice iScale(DESIGN_WIDTH) gives 2.
    return static_cast<float>(cRect.right) / static_cast<float>(iScale(DESIGN_WIDTH));
}

float CHB6ControlPanel::fGetScaleY(const CXPRect& cRect) const
{
    // As with the width, the bottom edge stands for the height. The division is in floating point,
    // so a zero base gives infinity or NaN instead of a trap, and nHB6Trunc later makes such
    // lengths 0.
    return static_cast<float>(cRect.bottom) / static_cast<float>(iScale(SCALE_HEIGHT));
}

float CHB6ControlPanel::fGetScale()
{
    // Uses the stored view size, for callers that have no rectangle at hand.
    const CXPRect rView{0, 0, m_cViewSize.x, m_cViewSize.y};
    const float sx = fGetScaleX(rView), sy = fGetScaleY(rView);
    // NaN is sorted out before std::min because that function's answer would depend on the
    // argument order: min(NaN, 2) is NaN, but min(2, NaN) is 2. If both are NaN the result is NaN,
    // and lengths scaled by it become 0.
    if (std::isnan(sx))
        return sy;
    if (std::isnan(sy))
        return sx;
    return std::min(sx, sy);
}

void CHB6ControlPanel::vResize(const CXPRect& cRect)
{
    // The controls are placed before the base class handles the resize, so whatever it does with
    // their rectangles works on the new ones.
    vLayout(cRect);
    CBaseControlPanel::vResize(cRect);
}

void CHB6ControlPanel::vLayout(const CXPRect& cRect)
{
    // The factors come from cRect and not from m_cViewSize, so the result does not depend on
    // whether the stored size has been updated yet. The choice of s follows the same NaN rule as
    // fGetScale.
    const float sx = fGetScaleX(cRect), sy = fGetScaleY(cRect);
    const float s = std::isnan(sx) ? sy : std::isnan(sy) ? sx : std::min(sx, sy);
    vLayoutFrame(cRect.right, cRect.bottom, sx, sy, s);
    vLayoutEditors(cRect.right, cRect.bottom, sx, sy, s);
}

void CHB6ControlPanel::vLayoutFrame(int32_t W, int32_t H, float sx, float sy, float s)
{
    // Header band.
    const int32_t nLw = m_pcDevice->m_ulModelId == 406 ? static_cast<int32_t>(100 * 0.7) : 100;
    // The logo's height keeps the picture's proportions at width nLw: a picture of 200 x 50 at 100
    // gives 50 · (100 / 200) = 25. Only the width is tested, as it is the divisor; a missing image
    // control or picture counts as width 0 and takes the fallback.
    const CXPImage* pcLogo = m_pcBrandLogoImage ? m_pcBrandLogoImage->m_pImage : nullptr;
    const int32_t iw = pcLogo ? pcLogo->nGetWidth() : 0, ih = pcLogo ? pcLogo->nGetHeight() : 0;
    const int32_t nLogoH =
        iw > 0 ? nHB6Trunc(static_cast<float>(ih) * (static_cast<float>(nLw) / static_cast<float>(iw)))
               : HB6_LOGO_FALLBACK_HEIGHT;
    const int32_t nLogoTop = nHB6Len(6, s);
    // The left margin is iScale(6) and does not grow with the window, while the top does. The tab
    // row and the whole left column hang from logo.left.
    const CXPRect logo = cHB6Place(m_pcBrandLogoImage, iScale(6), nLogoTop, iScale(6) + nHB6Len(nLw, s),
                                   nLogoTop + nHB6Trunc(static_cast<float>(nLogoH) * s));
    // The name stretches between the logo and a point 163·sx from the right edge. At design size
    // it ends at 677, the identify button spans 759 to 834, and the online text fills 682 to 754
    // between them.
    const CXPRect name = cHB6Place(m_pcDeviceNameText, logo.right + nHB6Len(5, sx), nHB6Len(6, s),
                                   W - nHB6Len(163, sx), nHB6Len(6, s) + nHB6Len(25, s));
    const CXPRect identify =
        cHB6Place(m_pcFlashIDButton, (W - iScale(6)) - nHB6Len(75, sx), name.top, W - iScale(6), name.bottom);
    cHB6Place(m_pcOnlineStateText, name.right + iScale(5), name.top, identify.left - iScale(5), name.bottom);
    const int32_t nUpgradeTop = name.bottom + nHB6Len(5, s);
    const CXPRect upgrade = cHB6Place(m_pcUpgradeFirmwareButton, name.right - nHB6Len(120, s), nUpgradeTop,
                                      name.right, nUpgradeTop + nHB6Len(20, s));
    // The service row keeps its buttons' sizes and unscaled gaps, and takes the upgrade button's
    // place while that is hidden.
    const auto fnRowLeftOf = [&](CBaseControl* pc, int32_t nRight)
    {
        // Reads the button's present rectangle for its size and changes only its position, so
        // repeated layouts do not make it grow or shrink.
        const CXPRect r = cHB6RectOf(pc);
        const int32_t t = name.bottom + iScale(5);
        return cHB6Place(pc, nRight - nHB6Width(r), t, nRight, t + nHB6Height(r));
    };
    // Visibility is read at layout time, so the row moves only with the next layout after the
    // upgrade button is shown or hidden. At design size that button starts at 557, which puts the
    // right end of the set-time button at 547, or at 677 when it is hidden.
    const bool bUpgradeShown = m_pcUpgradeFirmwareButton && m_pcUpgradeFirmwareButton->bIsVisible();
    const CXPRect setTime =
        fnRowLeftOf(m_pcSetDeviceTimeButton, bUpgradeShown ? upgrade.left - iScale(10) : name.right);
    // Each button is placed from the left edge of the one before, whether or not that one is
    // visible, so a hidden button still keeps its room.
    const CXPRect eve = fnRowLeftOf(m_pcSetEVEFlashFileButton, setTime.left - iScale(10));
    const CXPRect rtc = fnRowLeftOf(m_pcSendRTCFrequencyButton, eve.left - iScale(10));
    const CXPRect rtcText = cHB6RectOf(m_pcRTCFrequencyText);
    cHB6Place(m_pcRTCFrequencyText, rtc.left, rtc.bottom + iScale(5), rtc.right,
              rtc.bottom + iScale(5) + nHB6Height(rtcText));

    // Tab row.
    const auto fnTab = [&](CBaseControl* pc, int32_t l)
    { return cHB6Place(pc, l, nHB6Len(80, s), l + nHB6Len(80, s), nHB6Len(80, s) + nHB6Len(20, s)); };
    // The tabs are sized by s but spaced by sx, so a wide window spreads them without stretching
    // them. At design size the first spans 11 to 91 and the second starts at 96.
    const CXPRect panes = fnTab(m_pcPanesTabButton, logo.left + iScale(5));
    const CXPRect timed = fnTab(m_pcTimedPresetsTabButton, panes.right + nHB6Len(5, sx));
    fnTab(m_pcSettingsTabButton, timed.right + nHB6Len(5, sx));

    // Left column: each view's list at the same place.
    const int32_t L = logo.left + iScale(5);
    // The 80·s between the tabs and the lists leaves room for the add and delete buttons, which
    // sit 35·s above the user list and 25·s above the page list. At design size the lists start at
    // 180.
    const int32_t nColTop = panes.bottom + nHB6Len(80, s);
    const int32_t nColRight = L + nHB6Len(300, sx);
    const CXPRect users = cHB6Place(m_pcUserList, L, nColTop, nColRight, nColTop + nHB6Len(70, sy));
    const int32_t nAddUserLeft = users.left + nHB6Len(70, s), nAddUserTop = users.top - nHB6Len(35, s);
    const CXPRect addUser = cHB6Place(m_pcAddUserButton, nAddUserLeft, nAddUserTop,
                                      nAddUserLeft + nHB6Len(20, s), nAddUserTop + nHB6Len(20, s));
    cHB6Place(m_pcDeleteUserButton, addUser.right + nHB6Len(5, sx), addUser.top,
              addUser.right + nHB6Len(5, sx) + nHB6Len(20, s), addUser.bottom);
    // This list's right edge decides where the editors begin. Its top is about 180·s and its
    // bottom about 441·sy, and as s is never more than sy the two do not cross. At design size it
    // runs from 180 to 441.
    const CXPRect pages = cHB6Place(m_pcPageList, L, nColTop, nColRight, H - nHB6Len(240, sy));
    const int32_t nAddPaneLeft = pages.left + nHB6Len(70, s), nAddPaneTop = pages.top - nHB6Len(25, s);
    const CXPRect addPane = cHB6Place(m_pcAddPaneButton, nAddPaneLeft, nAddPaneTop,
                                      nAddPaneLeft + nHB6Len(20, s), nAddPaneTop + nHB6Len(20, s));
    cHB6Place(m_pcDeletePaneButton, addPane.right + nHB6Len(5, s), addPane.top,
              addPane.right + nHB6Len(5, s) + nHB6Len(20, s), addPane.bottom);
    cHB6Place(m_pcTimedPresetList, L, nColTop, nColRight, nColTop + nHB6Len(200, s));

    // Settings view, below the user list.
    const int32_t nOrientTop = users.bottom + nHB6Len(20, s);
    const auto fnSquare = [&](CBaseControl* pc, int32_t l)
    { return cHB6Place(pc, l, nOrientTop, l + nHB6Len(30, s), nOrientTop + nHB6Len(30, s)); };
    // Each square starts from the previous one's right edge plus a gap that ignores the window
    // size. At design size they begin at L + 120, L + 155 and L + 190.
    const CXPRect left = fnSquare(m_pcOrientationLeftButton, L + nHB6Len(120, s));
    const CXPRect vertical = fnSquare(m_pcOrientationVerticalButton, left.right + iScale(5));
    fnSquare(m_pcOrientationRightButton, vertical.right + iScale(5));
    // A box of w x h at (l, t), all in s.
    const auto fnBox = [&](CBaseControl* pc, int32_t l, int32_t t, int32_t w, int32_t h)
    { return cHB6Place(pc, l, t, l + nHB6Len(w, s), t + nHB6Len(h, s)); };
    const int32_t nTimeoutLeft = L + nHB6Len(180, s);
    // From here down each row starts at the bottom of the row above. The gaps follow sy and the
    // boxes s, so a tall window spreads the rows but keeps the fields' size, and a change to one
    // row moves those below it.
    const CXPRect saver =
        fnBox(m_pcScreensaverTimeoutText, nTimeoutLeft, left.bottom + nHB6Len(10, sy), 50, 15);
    const CXPRect off = fnBox(m_pcDisplayOffTimeoutText, nTimeoutLeft, saver.bottom + nHB6Len(5, sy), 50, 15);
    const CXPRect bezelOff =
        fnBox(m_pcBezelOffTimeoutText, nTimeoutLeft, off.bottom + nHB6Len(5, sy), 50, 15);
    const CXPRect follows = fnBox(m_pcBezelFollowsPaneCheck, L, bezelOff.bottom + nHB6Len(5, sy), 195, 15);
    const CXPRect bezel = fnBox(m_pcBezelColourButton, nTimeoutLeft, follows.bottom + nHB6Len(5, sy), 30, 20);
    const CXPRect daylight = fnBox(m_pcDSTEnableCheck, L, bezel.bottom + nHB6Len(5, sy), 195, 15);
    fnBox(m_pcDSTRegionCombo, daylight.right + nHB6Len(20, s), daylight.top, 150, 15);
    // The address block hangs from daylight.bottom, as do the three large buttons further down.
    // The two chains do not know each other, so a row added to the block needs more room at the
    // screensaver button too.
    const CXPRect ip =
        fnBox(m_pcIPAddressText, L + nHB6Len(20, s), daylight.bottom + nHB6Len(50, sy), 100, 15);
    const CXPRect advanced = fnBox(m_pcAdvancedIPButton, ip.right + nHB6Len(50, s), ip.top, 50, 15);
    const CXPRect dhcp = fnBox(m_pcDHCPCheck, L + nHB6Len(45, s), ip.bottom + nHB6Len(3, s), 10, 10);
    const int32_t nSubnetTop = dhcp.bottom + nHB6Len(3, s);
    // The right edge is taken from the address field so that both fields end together; at design
    // size this one is 45 wide, from L + 75 to L + 120.
    cHB6Place(m_pcSubnetPrefixText, L + nHB6Len(75, s), nSubnetTop, ip.right, nSubnetTop + nHB6Len(15, s));
    const int32_t nApplyTop = advanced.bottom + nHB6Len(5, s);
    cHB6Place(m_pcApplyIPButton, advanced.left, nApplyTop, advanced.right, nApplyTop + nHB6Len(15, s));
    // A static address pushes the three buttons down. At design size the subnet field ends 96
    // below the daylight row, and the first button starts at 100, or at 140 with the static
    // setting on.
    const int32_t nStatic = m_pcDevice->bIsStaticIPEnabled() ? nHB6Len(40, s) : 0;
    const CXPRect saverButton =
        fnBox(m_pcSetScreensaverButton, L, daylight.bottom + nHB6Len(100, sy) + nStatic, 120, 20);
    const CXPRect logoButton = fnBox(m_pcSetLogoButton, L, saverButton.bottom + nHB6Len(10, sy), 120, 20);
    fnBox(m_pcLockButton, L, logoButton.bottom + nHB6Len(10, sy), 120, 20);
}

void CHB6ControlPanel::vLayoutEditors(int32_t W, int32_t H, float sx, float sy, float s)
{
    // Where the left column ends the editors begin. At design size the page list ends at 311, so
    // X0 = 331, XR = 829 and B = 670; these three margins ignore the window size.
    const int32_t X0 = cHB6RectOf(m_pcPageList).right + iScale(20);
    const int32_t XR = W - iScale(11);
    const int32_t B = H - iScale(11);
    const auto fnBox = [&](CBaseControl* pc, int32_t l, int32_t t, int32_t w, int32_t h)
    { return cHB6Place(pc, l, t, l + nHB6Len(w, s), t + nHB6Len(h, s)); };

    // The swatch, at the same place in every editor.
    CXPRect swatch{};
    // The loop needs the pane type values to be consecutive from the first to the last named here.
    // The rectangle does not depend on nType, so the one left from the last turn serves each
    // editor below.
    for (int32_t nType = HB6_PANE_PRESET_RECALL; nType <= HB6_PANE_GF_SERIES_SOURCE_SELECT; ++nType)
        swatch = fnBox(pcSwatchOf(nType), X0 + nHB6Len(80, s), nHB6Len(120, s), 30, 20);
    const int32_t nPair = nHB6Len(24, s);

    // Preset recall.
    {
        // The upper list has a scaled height and the lower one takes what is left down to B. At
        // design size the swatch ends at 140, the held list spans 160 to 310, the buttons 315 to
        // 339 and the available list 344 to 670.
        const int32_t t = swatch.bottom + nHB6Len(20, s);
        const CXPRect list = cHB6Place(m_pcPresetTargetList, X0, t, XR, t + nHB6Len(150, sy));
        const CXPRect remove = cHB6PairUnder(m_pcAddPresetButton, m_pcRemovePresetButton, list, s, nPair);
        cHB6Place(m_pcAvailablePresetList, X0, remove.bottom + nHB6Len(5, s), XR, B);
    }
    // Gain change.
    CXPRect mutes{};
    {
        // Gaps in sx and boxes in s keep the row inside the region: at design size the fields
        // start at 391, 506, 621 and 761, and the last ends at 811, before XR = 829.
        const CXPRect min =
            fnBox(m_pcGainMinText, X0 + nHB6Len(60, s), swatch.bottom + nHB6Len(10, s), 50, 15);
        const CXPRect max = fnBox(m_pcGainMaxText, min.right + nHB6Len(65, sx), min.top, 50, 15);
        const CXPRect step = fnBox(m_pcGainStepCombo, max.right + nHB6Len(65, sx), min.top, 50, 15);
        fnBox(m_pcGainOffsetText, step.right + nHB6Len(90, sx), min.top, 50, 15);
        const CXPRect percent =
            fnBox(m_pcGainPercentageCheck, X0 + iScale(5), min.bottom + nHB6Len(10, sy), 200, 15);
        // Stored in the variable declared outside this block because the amplifier source editor
        // further down starts its channel list from it; this block must therefore stay ahead of
        // that one. At design size it spans 200 to 215.
        mutes = fnBox(m_pcGainMinMutesCheck, X0 + iScale(5), percent.bottom + nHB6Len(10, s), 200, 15);
        const int32_t t = mutes.bottom + nHB6Len(40, s);
        const CXPRect list = cHB6Place(m_pcGainTargetList, X0, t, XR, t + nHB6Len(100, sy));
        const CXPRect remove = cHB6PairUnder(m_pcAddGainButton, m_pcRemoveGainButton, list, s, nPair);
        cHB6Place(m_pcGainTree, X0, remove.bottom + nHB6Len(5, s), XR, B);
    }
    // Amplifier gain change: the subzone and mutes check boxes share one place.
    {
        const CXPRect step =
            fnBox(m_pcKVXGainStepCombo, X0 + iScale(5), swatch.bottom + nHB6Len(10, s), 50, 15);
        fnBox(m_pcKVXGainOffsetText, step.right + nHB6Len(90, s), step.top, 50, 15);
        const CXPRect percent =
            fnBox(m_pcKVXGainPercentageCheck, X0 + iScale(5), step.bottom + nHB6Len(10, s), 200, 15);
        fnBox(m_pcKVXGainMinMutesCheck, X0 + iScale(5), percent.bottom + nHB6Len(10, s), 200, 15);
        const CXPRect subzone =
            fnBox(m_pcKVXSubzoneCheck, X0 + iScale(5), percent.bottom + nHB6Len(10, s), 200, 15);
        // This list reaches down to B, so its buttons go above it, in the 70·s gap. At design size
        // the list starts at 285 and the buttons span 240 to 260.
        const CXPRect list = cHB6Place(m_pcKVXGainTargetList, X0, subzone.bottom + nHB6Len(70, s), XR, B);
        const CXPRect add = fnBox(m_pcAddKVXGainTargetButton, list.left, list.top - nHB6Len(45, s), 20, 20);
        fnBox(m_pcRemoveKVXGainTargetButton, add.right + nHB6Len(5, s), list.top - nHB6Len(45, s), 20, 20);
    }
    // Routing change: the upper list's height follows s, not sy.
    {
        // With sx = 1 and sy = 2, s is 1: this list is 100 high where the gain editor's is 200,
        // and the extra height goes to the tree below.
        const int32_t t = swatch.bottom + nHB6Len(25, s);
        const CXPRect list = cHB6Place(m_pcRoutingTargetList, X0, t, XR, t + nHB6Len(100, s));
        const CXPRect remove = cHB6PairUnder(m_pcAddRoutingButton, m_pcRemoveRoutingButton, list, s, nPair);
        cHB6Place(m_pcMuteTree, X0, remove.bottom + nHB6Len(5, s), XR, B);
    }
    // Source select: two output lists with the arrows in the gap between them.
    {
        // Half of the region after taking off the gap, computed as one float and truncated once.
        // At design size it is (498 - 15 - 40) / 2 = 221.5, so 221.
        const int32_t w2 = nHB6Trunc((static_cast<float>(XR - X0) - static_cast<float>(iScale(15)) -
                                      static_cast<float>(iScale(40)) * sx) /
                                     2.0f);
        const int32_t t = swatch.bottom + nHB6Len(25, s);
        const CXPRect outputs = cHB6Place(m_pcOutputTargetList, X0, t, X0 + w2, t + nHB6Len(100, sy));
        const CXPRect available =
            cHB6Place(m_pcAvailableOutputList, W - iScale(6) - w2, outputs.top, XR, outputs.bottom);
        // At design size the lists leave a gap from 552 to 613 with its centre at 582, and the 40
        // wide arrows span 562 to 602 inside it. If the 40·sx in w2 were reduced, the arrows would
        // run over the lists.
        const int32_t g = nHB6Centre(outputs.right, available.left);
        const int32_t vc = nHB6Centre(outputs.top, outputs.bottom);
        fnBox(m_pcAddOutputButton, g - nHB6Len(20, s), vc - nHB6Len(25, s), 40, 20);
        fnBox(m_pcRemoveOutputButton, g - nHB6Len(20, s), vc + nHB6Len(5, s), 40, 20);
        // The rest is stacked: at design size the states span 295 to 395, the state's sources 415
        // to 495, the buttons 500 to 524, and the available sources 529 to 670.
        const int32_t ts = outputs.bottom + nHB6Len(30, sy);
        const CXPRect states =
            cHB6Place(m_pcSourceStateList, X0, ts, X0 + nHB6Len(150, sx), ts + nHB6Len(100, sy));
        vHB6PairBeside(m_pcAddStateButton, m_pcRemoveStateButton, states, s);
        const int32_t te = states.bottom + nHB6Len(20, sy);
        const CXPRect enabled = cHB6Place(m_pcStateSourceList, X0, te, XR, te + nHB6Len(80, sy));
        const CXPRect remove =
            cHB6PairUnder(m_pcAddStateSourceButton, m_pcRemoveStateSourceButton, enabled, s, nPair);
        cHB6Place(m_pcAvailableSourceList, X0, remove.bottom + nHB6Len(5, s), XR, B);
    }
    // Amplifier source select: the channel list starts where the gain editor's check boxes end.
    {
        const int32_t t = swatch.bottom + nHB6Len(30, s);
        const CXPRect states = cHB6Place(m_pcKVXStateList, X0, t, X0 + nHB6Len(150, sx), t + nHB6Len(75, sy));
        vHB6PairBeside(m_pcAddKVXStateButton, m_pcRemoveKVXStateButton, states, s);
        // At design size the states end at 245 and this list starts at 215 + 70 = 285. Its top
        // does not follow the states list, so a taller states list must still end above the two
        // buttons here.
        const CXPRect list = cHB6Place(m_pcKVXChannelTargetList, X0, mutes.bottom + nHB6Len(70, sy), XR, B);
        fnBox(m_pcAddKVXChannelTargetButton, list.right - nHB6Len(45, s), list.top - nHB6Len(25, s), 20, 20);
        cHB6Place(m_pcRemoveKVXChannelTargetButton, list.right - nHB6Len(20, s), list.top - nHB6Len(25, s),
                  list.right, list.top - nHB6Len(25, s) + nHB6Len(20, s));
    }
    // IP command: three rows, each int(135·sy) below the one before.
    for (size_t r = 0; r < IP_BUTTONS; ++r)
    {
        // The step is truncated once and then multiplied, so the rows are evenly spaced: at sy =
        // 1.01 it is 136, and the third row sits at 272. A row is 95·s high from check box to data
        // field, and as s is never more than sy it ends before the next one begins.
        const int32_t D = static_cast<int32_t>(r) * nHB6Len(135, sy);
        // The check box is measured from the window's left edge and the other fields from X0, so
        // the two move apart differently as the width changes. At design size the label ends at
        // 381 and the check box starts at 401.
        const CXPRect enable = fnBox(m_pcIPButtonEnableCheck[r], nHB6Len(381, sx) + nHB6Len(20, s),
                                     swatch.bottom + nHB6Len(30, s) + D, 150, 15);
        fnBox(m_pcIPButtonLabelText[r], X0, enable.top, 50, 15);
        const CXPRect format =
            fnBox(m_pcIPButtonFormatCombo[r], X0 + nHB6Len(45, s), enable.bottom + nHB6Len(20, s), 50, 15);
        const CXPRect protocol =
            fnBox(m_pcIPButtonProtocolCombo[r], format.right + nHB6Len(60, s), format.top, 50, 15);
        const CXPRect address =
            fnBox(m_pcIPButtonAddressText[r], protocol.right + nHB6Len(80, s), format.top, 80, 15);
        fnBox(m_pcIPButtonPortText[r], address.right + nHB6Len(45, s), format.top, 50, 15);
        const int32_t t = format.bottom + nHB6Len(30, s);
        cHB6Place(m_pcIPButtonDataText[r], X0, t, XR, t + nHB6Len(15, s));
    }
    // Timed presets: the target list's height takes both int(150·sy) and s.
    {
        // This editor has no swatch, so its rows are measured from the top of the window. The days
        // start 150·s from X0 and step by 30: d = 2 gives 210, which is 541 at design size.
        const CXPRect hour = fnBox(m_pcTimedPresetHourText, X0 + nHB6Len(70, s), nHB6Len(90, s), 25, 15);
        fnBox(m_pcTimedPresetMinuteText, hour.right + nHB6Len(5, s), hour.top, 25, 15);
        for (size_t d = 0; d < WEEKDAYS; ++d)
            fnBox(m_pcTimedPresetDayCheck[d], X0 + nHB6Len(150 + 30 * static_cast<int32_t>(d), s), hour.top,
                  15, 15);
        const int32_t t = nHB6Len(130, s);
        const CXPRect list = cHB6Place(m_pcTimedPresetTargetList, X0, t, XR,
                                       t + nHB6Trunc(static_cast<float>(nHB6Len(150, sy)) * s));
        const CXPRect remove = cHB6PairUnder(m_pcAddTimedPresetTargetButton,
                                             m_pcRemoveTimedPresetTargetButton, list, s, nHB6Len(24, sy));
        cHB6Place(m_pcTimedPresetAvailableList, X0, remove.bottom + nHB6Len(5, s), XR, B);
    }
    // GF-series source select: margins of 6 at the right and bottom.
    {
        // m2 is the dividing line for the lower right part: the add button and the type combo end
        // just left of it, the remove button and the channel combo start just right of it. At
        // design size it is 715, giving combos from 595 to 712 and from 717 to 834.
        const int32_t m2 = nHB6Len(715, sx);
        const int32_t t = nHB6Len(180, s);
        const CXPRect states = cHB6Place(m_pcGFStateList, X0, t, X0 + nHB6Len(150, sx), t + nHB6Len(100, sy));
        vHB6PairBeside(m_pcAddGFStateButton, m_pcRemoveGFStateButton, states, s);
        const int32_t te = states.bottom + nHB6Len(20, sy);
        const CXPRect enabled = cHB6Place(m_pcGFStateSourceList, X0, te, W - iScale(6), te + nHB6Len(80, sy));
        const CXPRect dsp = cHB6Place(m_pcGFChannelTree, X0, enabled.bottom + nHB6Len(35, sy),
                                      nHB6Len(590, sx), H - iScale(6));
        // The buttons use the gap of 35·sy between the two lists. They need 5·s + 24·sy, at most
        // 29·sy, so they fit whatever the window's shape.
        const int32_t tb = enabled.bottom + nHB6Len(5, s);
        cHB6Place(m_pcAddGFSourceButton, (m2 - iScale(8)) - nHB6Len(60, sy), tb, m2 - iScale(8),
                  tb + nHB6Len(24, sy));
        cHB6Place(m_pcRemoveGFSourceButton, m2 + iScale(2), tb, m2 + iScale(2) + nHB6Len(60, sy),
                  tb + nHB6Len(24, sy));
        const int32_t tc = dsp.top + nHB6Len(20, s);
        cHB6Place(m_pcGFSourceTypeCombo, dsp.right + iScale(5), tc, m2 - iScale(3), tc + nHB6Len(20, s));
        cHB6Place(m_pcGFSourceChannelCombo, m2 + iScale(2), tc, W - iScale(6), tc + nHB6Len(20, s));
    }
}
