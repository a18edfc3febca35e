/*
 * Paints what lies beneath the panel's controls, in one pass per paint request. vPaint gives
 * vDrawPanel to the base's paint routine as a callback; vDrawPanel first has vCopyPaintedRemote
 * fill m_cPainted under the locks, then fills the background and runs the five drawing parts over
 * it. The header and the information block draw from that copy, while user names and the static
 * address flag are read from the device as they are needed. Nearly all positions derive from the
 * controls' current rectangles, including those of hidden controls, so the layout must have placed
 * every control before the first paint.
 */
#include "ui/panels/remotes/HB6ControlPanel.h"

// The touch remote panel's own drawing under its controls: background, global-mute frame, the
// header's boxes and warnings, the clock offset, the device information and every caption of the
// views and pane editors. A caption belongs to one control and is drawn only while that control
// shows, so the captions follow the view and the selected pane without testing them here. Every
// caption and box but the warnings, the clock offset and the two rotated captions is tested against
// the dirty rectangle first.

#include "core/Core.h"
#include "devices/remotes/HB6Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/panels/remotes/KVXChannelSourceDataListControl.h"
#include "ui/panels/remotes/KVXGainInfoListControl.h"
#include "ui/panels/remotes/KVXSourceSelectListControl.h"
#include "ui/panels/remotes/WallRemoteModelLock.h"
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
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <tuple>

namespace
{
// Placements of vDrawText.
constexpr uint32_t HB6_LEFT = TEXT_ALIGN_LEFT, HB6_RIGHT = TEXT_ALIGN_RIGHT, HB6_CENTRE = 0,
                   HB6_LEFT_TOP = TEXT_ALIGN_LEFT | TEXT_ALIGN_TOP,
                   HB6_LEFT_BOTTOM = TEXT_ALIGN_LEFT | TEXT_ALIGN_BOTTOM;
// The bytes run alpha, red, green, blue from the top, so 0xFFFFFF00 is opaque yellow.
constexpr uint32_t HB6_WHITE = 0xFFFFFFFF, HB6_YELLOW = 0xFFFFFF00;
const CXPString s_strHB6Font("Oxygen");

// Cuts towards zero: 7.5 gives 7 and -7.5 gives -7. NaN, infinities and values too large for 32
// bits give 0, because converting those to an integer is undefined in C++.
int32_t nHB6DrawTrunc(float f)
{
    // The largest int32_t has no exact float and rounds up to 2147483648, so the test needs >= to
    // catch the first value that no longer fits.
    if (!std::isfinite(f) || std::fabs(f) >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(f);
}

// k·s, truncated.
int32_t nS(float k, float s)
{
    // Each term is cut on its own, so scaled parts need not add up to the scaled whole: at scale
    // 0.5, 5 gives 2 and twice that is 4, while 10 gives 5. Edges that must coincide should come
    // from the same expression.
    return nHB6DrawTrunc(k * s);
}

// Only the first rectangle is normalised; the dirty rectangle goes into the test as it was
// received.
bool bHB6Meets(const CXPRect& a, const CXPRect& d)
{
    return CBaseControl::bRectsMeet(CBaseControl::cNormalised(a), d);
}

// A null control counts as hidden, which lets a caller test the pointer and the visibility in one
// call before it touches the control's rectangle.
bool bHB6Shown(CBaseControl* pc)
{
    return pc && pc->bIsVisible();
}

// Draws without testing visibility or the dirty rectangle. Whoever calls it directly, as the
// warning, the clock offset and the information rows do, has to decide beforehand whether the text
// belongs on screen.
void vHB6Text(IGraphicsContext& c, const CXPRect& r, int32_t iSize, const std::string& strText,
              uint32_t ulFlags, uint32_t ulColour = HB6_WHITE)
{
    vDrawText(c, CBaseControl::cNormalised(r), s_strHB6Font, iSize, CXPString(strText), ulFlags,
              CXPColour(ulColour));
}

// A caption gated by its control: drawn while the control shows and the rectangle meets the dirty one.
void vHB6Caption(IGraphicsContext& c, const CXPRect& D, CBaseControl* pcGate, const CXPRect& r, int32_t iSize,
                 const char* pszText, uint32_t ulFlags)
{
    // The callers work out the rectangle from control positions before this test runs, so the
    // controls they use must exist even while their editor is hidden.
    if (bHB6Shown(pcGate) && bHB6Meets(r, D))
        vHB6Text(c, r, iSize, pszText, ulFlags);
}

// The translucent dark box behind the name, the status and value boxes.
void vHB6DarkBox(IGraphicsContext& c, const CXPRect& r, uint32_t ulRadius)
{
    // The last value is the opacity: the box mixes half of a near-black with half of what is
    // already there. Drawing it twice without a fresh background would make it darker.
    vFillRoundedRectRGBA(c, CBaseControl::cNormalised(r), ulRadius, 0.1f, 0.1f, 0.1f, 0.5f);
}

// A value box's dark box, while the box shows and meets the dirty rectangle.
void vHB6ValueBox(IGraphicsContext& c, const CXPRect& D, CBaseControl* pc, uint32_t ulRadius)
{
    // The visibility test has to stand first, since it also stops a null control before its
    // rectangle is read.
    if (bHB6Shown(pc) && bHB6Meets(pc->m_cRect, D))
        vHB6DarkBox(c, pc->m_cRect, ulRadius);
}

// The caption above a list, over its width: "title" rows of the editors.
CXPRect rHB6Above(const CXPRect& X, float fHeight, float s)
{
    // At scale 1 a height of 14 over a list whose top is 200 gives the band 186 to 200; at scale
    // 0.5 the height is cut to 7 and the band starts at 193.
    return CXPRect{X.left, X.top - nS(fHeight, s), X.right, X.top};
}
} // namespace

void CHB6ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Every visible control in list order; the capturing control is not held back.
    vPaintControls(
        cContext, rDirty, [this](IGraphicsContext& c, const CXPRect& r) { vDrawPanel(c, r); }, false);
}

void CHB6ControlPanel::vCopyPaintedRemote()
{
    // Held to the end of this function and not for the whole paint, so the comms thread waits only
    // for the copying and never for the drawing of the copy.
    const CWallRemoteModelLock cLock(m_pcDevice);
    SPaintedRemote& p = m_cPainted;
    p.bOKT = m_pcDevice->bIsOKTDevice();
    // Must be set before bDevicesAvailable, which reads it. For an offline remote that flag
    // becomes true without a lookup, so true there means "not checked" and must not be taken as
    // "all present".
    p.bOnline = m_pcDevice->bIsConnected();
    // The panes' targets are looked up only for a remote online, where the warning shows.
    p.bDevicesAvailable = !p.bOnline || m_pcDevice->bAllPaneDevicesAvailable();
    p.bUpdateAvailable = m_pcDevice->bIsFirmwareUpdateAvailable();
    p.nClockOffset = m_pcDevice->m_nClockOffset;
    p.bServiceControls = m_pcDevice->m_bServiceControls;
    p.strInfo = m_pcDevice->strGetDeviceInfoText();
}

void CHB6ControlPanel::vDrawPanel(IGraphicsContext& c, const CXPRect& D)
{
    // Comes before every part, because the header and the information block read m_cPainted and
    // would otherwise show the state of the previous paint.
    vCopyPaintedRemote();
    const float s = fGetScale();
    // 1. Background, opaque, over the dirty rectangle.
    c.vSetFillColour(CXPColour(ulGetBackgroundColour() | 0xFF000000u).cGetDeviceRGB());
    // The dark boxes drawn later are translucent and blend with these pixels. Refilling the dirty
    // area first keeps them at the same shade however often it is painted; the alpha byte is
    // forced to full for the same reason.
    c.vFillRect(cGfxRect(D));
    // 2. Global mute: a red frame 2 inside the panel's edge.
    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        c.vSetStrokeColour(CXPColour(0xFFFF0000).cGetDeviceRGB());
        c.vSetLineWidth(6);
        // The line is centred on its path. With a view 840 wide the path runs from 2 to 838 and
        // the 6 wide line covers -1 to 5 on the left, so 5 of its 6 units fall inside the panel.
        c.vStrokeRect(CGfxRect{2.0, 2.0, static_cast<double>(m_cViewSize.x - 4),
                               static_cast<double>(m_cViewSize.y - 4)});
    }
    vDrawHeader(c, D);
    vDrawListsAndSettings(c, D, s);
    vDrawDeviceInfo(c, D, s);
    vDrawEditorCaptions(c, D, s);
    vDrawTimedPresetCaptions(c, D, s);
}

void CHB6ControlPanel::vDrawHeader(IGraphicsContext& c, const CXPRect& D)
{
    // 3. The name box, outlined in the brand's colour.
    const CXPRect& name = m_pcDeviceNameText->m_cRect;
    // Ends 2 above the control's own bottom. The warning below is centred on this shortened box,
    // so a change here moves the warning too.
    const CXPRect Nb{name.left, name.top, name.right, name.bottom - 2};
    if (bHB6Meets(Nb, D))
    {
        vHB6DarkBox(c, Nb, 5);
        vStrokeRoundedRectColour(c, CBaseControl::cNormalised(Nb), 5, 1,
                                 CXPColour(m_cPainted.bOKT ? 0xFFC12978 : 0xFF009CBE));
    }
    // 4. One warning at the name box's right end, the most pressing, only while online. The icon
    // comes with a warning only: an online remote with nothing to warn of shows none.
    if (m_cPainted.bOnline)
    {
        // Stays null when no condition holds, which suppresses both icon and text. The order of
        // the tests is the priority: unavailable devices hide a firmware notice, and either hides
        // the clock warning.
        const char* pszWarning = nullptr;
        // The room for the text left of the icon, set together with each text because the longest
        // one needs more. A new warning has to bring a width that holds it.
        int32_t nWidth = 0;
        if (!m_cPainted.bDevicesAvailable)
        {
            pszWarning = "1 or more devices under control of this HB6 are unavailable";
            nWidth = 350;
        }
        else if (m_cPainted.bUpdateAvailable)
        {
            pszWarning = "Firmware Update Available";
            nWidth = 300;
        }
        else if (m_cPainted.nClockOffset < -60 || m_cPainted.nClockOffset > 60)
        {
            // Reached only from 61 or -61 onwards; an offset of exactly 60 either way gives no
            // warning.
            pszWarning = "Device Date/Time Needs Setting";
            nWidth = 300;
        }
        if (pszWarning)
        {
            // The measures from here on are fixed and do not follow the scale. For a box from 10
            // to 38 with its right edge at 600, the middle is 24, the icon covers 576 to 598 by 14
            // to 34, and a 350 wide text covers 226 to 576, right-aligned against the icon.
            const int32_t mid = Nb.top + (Nb.bottom - Nb.top) / 2;
            const CXPRect rIcon{Nb.right - 24, mid - 10, Nb.right - 2, mid + 10};
            // Without the image the text is still drawn, at the same place.
            if (const CXPImage* pcIcon = pcGetSharedImage(IMG_WARNING))
                pcIcon->vDraw(c, rIcon);
            vHB6Text(c, CXPRect{rIcon.left - nWidth, mid - 10, rIcon.left, mid + 10}, 10, pszWarning,
                     HB6_RIGHT, HB6_YELLOW);
        }
    }
    // 5. The status box; the control writes "Online" in green or "Offline" in red on it.
    const CXPRect& status = m_pcOnlineStateText->m_cRect;
    const CXPRect rStatus{status.left, status.top, status.right, status.bottom - 2};
    if (bHB6Meets(rStatus, D))
    {
        // Changes the control itself during the paint. That works because this drawing comes
        // beneath the controls, so the text control is painted afterwards with the new colour. It
        // happens only when the status box meets the dirty rectangle, so a change of state must
        // have that box repainted.
        m_pcOnlineStateText->m_cTextColour =
            m_cPainted.bOnline ? CXPColour(0xFF, 0, 160, 0) : CXPColour(0xFF, 230, 0, 0);
        vHB6DarkBox(c, rStatus, 5);
    }
    // 6. The clock offset, for the service menu's user.
    if (m_cPainted.bServiceControls)
    {
        char chOffset[32];
        // The longest result, nine characters of text plus a sign and ten digits, takes 21 bytes
        // with its terminator and fits the 32.
        std::snprintf(chOffset, sizeof chOffset, "Offset = %d", m_cPainted.nClockOffset);
        const CXPRect& t = m_pcSetDeviceTimeButton->m_cRect;
        const CXPRect& f = m_pcRTCFrequencyText->m_cRect;
        // Takes its columns from the time button and its row from the frequency box, so the text
        // ends at the button's right edge on the frequency box's line.
        vHB6Text(c, CXPRect{t.left, f.top, t.right, f.bottom}, 10, chOffset, HB6_RIGHT, HB6_YELLOW);
    }
}

void CHB6ControlPanel::vDrawListsAndSettings(IGraphicsContext& c, const CXPRect& D, float s)
{
    const CXPRect& UL = m_pcUserList->m_cRect;
    const CXPRect& PL = m_pcPageList->m_cRect;
    const CXPRect& TP = m_pcTimedPresetList->m_cRect;
    const int32_t i14 = nS(14, s), i10 = nS(10, s), i9 = nS(9, s);
    vHB6Caption(c, D, m_pcUserList,
                CXPRect{UL.left, UL.top - nS(40, s), UL.left + nS(150, s), UL.top - nS(10, s)}, i14, "Users",
                HB6_LEFT);
    // The two headings share this edge. A list from 20 to 221 gives 120, so with an odd width the
    // PIN half gets the extra unit.
    const int32_t nUserMid = UL.left + (UL.right - UL.left) / 2;
    vHB6Caption(c, D, m_pcUserList, CXPRect{UL.left, UL.top - nS(10, s), nUserMid, UL.top}, i9, "Username",
                HB6_LEFT);
    vHB6Caption(c, D, m_pcUserList, CXPRect{nUserMid, UL.top - nS(10, s), UL.right, UL.top}, i9, "PIN",
                HB6_LEFT);
    vHB6Caption(c, D, m_pcPageList, CXPRect{PL.left, PL.top - nS(30, s), PL.left + nS(150, s), PL.top}, i14,
                "Panes", HB6_LEFT);
    vHB6Caption(c, D, m_pcTimedPresetList, CXPRect{TP.left, TP.top - nS(30, s), TP.left + nS(150, s), TP.top},
                i14, "Timed Presets", HB6_LEFT);

    // The users' names over the page list's access columns, the last user rightmost.
    if (bHB6Shown(m_pcPageList))
    {
        // The users' reply replaces them on the comms thread under the core's lock; painting holds
        // no lock, so they are read under it.
        std::unique_lock<std::recursive_mutex> cLock;
        // Without a core the lock object stays empty and the names are read unlocked. When taken,
        // it is held until the last name has been drawn, since the loop asks the device for each
        // name.
        if (m_pcCore)
            cLock = std::unique_lock<std::recursive_mutex>(m_pcCore->m_cMutex);
        int32_t n = 0;
        // Only occupied slots count. The names are then asked for by the numbers 0 to n - 1, not
        // by the slots found here.
        for (int32_t u = 0; u < static_cast<int32_t>(HB6_MAX_USERS); ++u)
            n += m_pcDevice->m_apcUsers[static_cast<size_t>(u)] ? 1 : 0;
        // A visible scroll bar takes 15·s off the list's right side, so the name columns move left
        // by the same amount.
        const int32_t PR = PL.right - (m_pcPageList->bNeedsScrollBar() ? nS(15, s) : 0);
        for (int32_t i = 0; i < n; ++i)
        {
            // Columns are 14 apart, counted back from the right. With PR at 300 and three users, x
            // is 267, 281 and 295. The step is not scaled, so it has to agree with the access
            // columns drawn by the page list.
            const int32_t x = PR - 5 - 14 * (n - 1 - i), y = PL.top - 2;
            vDrawTextRotated(c, CXPRect{x, y, x + 200, y + 14}, s_strHB6Font, 9,
                             CXPString(m_pcDevice->strGetUserName(i)), HB6_LEFT_TOP, m_cTextStyle.m_cColour,
                             270);
        }
    }

    // The Settings view: each caption in the left column, left of its control, then its dark box.
    const auto fnLeftOf = [&](CBaseControl* pc, int32_t nRight, const char* pszText, int32_t iSize)
    {
        // The caption starts at the page list's left edge although that list belongs to another
        // view. This holds because the layout places the controls of every view, hidden or not.
        const CXPRect& X = pc->m_cRect;
        vHB6Caption(c, D, pc, CXPRect{PL.left, X.top, nRight, X.bottom}, iSize, pszText, HB6_LEFT);
    };
    fnLeftOf(m_pcOrientationLeftButton, m_pcOrientationLeftButton->m_cRect.left + nS(10, s),
             "Screen Orientation", i10);
    // The right limit reaches 10·s past the box's left edge. The text is left-aligned, so this
    // only gives a long caption more room and does not move it.
    fnLeftOf(m_pcScreensaverTimeoutText, m_pcScreensaverTimeoutText->m_cRect.left + nS(10, s),
             "Screensaver Timeout (seconds)", i10);
    vHB6ValueBox(c, D, m_pcScreensaverTimeoutText, 2);
    fnLeftOf(m_pcDisplayOffTimeoutText, m_pcDisplayOffTimeoutText->m_cRect.left + nS(10, s),
             "Display Off Timeout (seconds)", i10);
    vHB6ValueBox(c, D, m_pcDisplayOffTimeoutText, 2);
    fnLeftOf(m_pcBezelOffTimeoutText, m_pcBezelOffTimeoutText->m_cRect.left - 10,
             "Bezel Off Timeout (seconds)", i10);
    vHB6ValueBox(c, D, m_pcBezelOffTimeoutText, 2);
    fnLeftOf(m_pcBezelColourButton, m_pcBezelColourButton->m_cRect.left - nS(5, s), "Bezel Colour", i10);
    // "IP:" at 10·s like its neighbours: the panel style's size changes once the information block
    // is drawn, and a caption must not change size between two paints.
    const CXPRect& ip = m_pcIPAddressText->m_cRect;
    vHB6Caption(c, D, m_pcIPAddressText, CXPRect{ip.left - nS(20, s), ip.top, ip.left, ip.bottom}, i10,
                "IP:", HB6_LEFT);
    // The address gets its dark box only with a static address; otherwise it stands on the plain
    // background.
    if (m_pcDevice->bIsStaticIPEnabled())
        vHB6ValueBox(c, D, m_pcIPAddressText, 2);
    const CXPRect& dhcp = m_pcDHCPCheck->m_cRect;
    vHB6Caption(c, D, m_pcDHCPCheck, CXPRect{dhcp.left - nS(45, s), dhcp.top, dhcp.left, dhcp.bottom}, i10,
                "DHCP:", HB6_LEFT);
    const CXPRect& subnet = m_pcSubnetPrefixText->m_cRect;
    vHB6Caption(c, D, m_pcSubnetPrefixText,
                CXPRect{subnet.left - nS(75, s), subnet.top, subnet.left, subnet.bottom}, i10,
                "Subnet Mask:", HB6_LEFT);
    vHB6ValueBox(c, D, m_pcSubnetPrefixText, 2);
}

// Cuts the copied text at its line feeds and draws one row per piece. A piece without a closing
// line feed is not drawn: "a", line feed, "b" shows only "a". The bezel colour button stands for
// the whole Settings view in the visibility test.
void CHB6ControlPanel::vDrawDeviceInfo(IGraphicsContext& c, const CXPRect& D, float s)
{
    // 8. Firmware version and MAC under the daylight-saving row, one row per line feed.
    if (!bHB6Shown(m_pcBezelColourButton))
        return;
    const int32_t L = m_pcPageList->m_cRect.left;
    const int32_t nTop = m_pcDSTEnableCheck->m_cRect.bottom;
    // The tested area runs from 20·s to 85·s below the daylight-saving row, enough for four rows
    // of 15·s. If the text grows beyond that, this area has to grow with it, or a repaint touching
    // only the lower rows would skip them.
    if (!bHB6Meets(CXPRect{L, nTop + nS(20, s), L + nS(300, s), nTop + nS(85, s)}, D))
        return;
    // The rows below do not use this style; they pass their own size. The change stays in the
    // member after the paint.
    m_cTextStyle.m_iSize = CXPTextStyle::iSizeFromPoints(10.0f);
    const std::string& strInfo = m_cPainted.strInfo;
    int32_t nRow = 0;
    size_t nStart = 0;
    for (size_t nEnd = strInfo.find('\n'); nEnd != std::string::npos;
         nEnd = strInfo.find('\n', nStart), ++nRow)
    {
        // Adds up in floating point and cuts once, so rounding does not build up from row to row.
        // With nTop 400 and scale 0.5, row 2 lands at 400 + 10 + 15 = 425, whereas adding rows
        // already cut to 7 would give 424.
        const int32_t t =
            nHB6DrawTrunc(static_cast<float>(nTop) + 20.0f * s + 15.0f * s * static_cast<float>(nRow));
        vHB6Text(c, CXPRect{L, t, L + nS(300, s), t + nS(15, s)}, nS(10, s),
                 strInfo.substr(nStart, nEnd - nStart), HB6_LEFT);
        // Steps over the line feed itself. Two in a row leave an empty piece, which still takes up
        // the height of a row.
        nStart = nEnd + 1;
    }
}

// Editors whose headings fit the common measures use fnTitle and fnAbove; the KVX and GF-series
// editors write their rectangles out. A change to the two helpers therefore does not reach all
// editors.
void CHB6ControlPanel::vDrawEditorCaptions(IGraphicsContext& c, const CXPRect& D, float s)
{
    const int32_t i14 = nS(14, s), i10 = nS(10, s), i8 = nS(8, s);
    // 9. The notes beside the screensaver and logo buttons.
    for (const auto& [pc, pszTop, pszBottom] :
         {std::tuple<CButtonControl*, const char*, const char*>{
              m_pcSetScreensaverButton, "Shown after Screensaver Timeout",
              "Max size 320x320px, 8/24/32-bit, PNG format"},
          std::tuple<CButtonControl*, const char*, const char*>{
              m_pcSetLogoButton, "Shown on Users Selection Screen",
              "Max size 180x60px, 8/24/32-bit, PNG format"}})
    {
        const CXPRect& X = pc->m_cRect;
        // Both notes share this rectangle beside the button, one aligned to its top and the other
        // to its bottom, so a lower button brings the two lines closer together.
        const CXPRect r{X.right + nS(10, s), X.top, X.right + nS(250, s), X.bottom};
        vHB6Caption(c, D, pc, r, i8, pszTop, HB6_LEFT_TOP);
        vHB6Caption(c, D, pc, r, i8, pszBottom, HB6_LEFT_BOTTOM);
    }

    // An editor's title in the band 80·s to 110·s, and its swatch's "Pane Colour".
    const auto fnTitle = [&](CBaseControl* pcGate, int32_t nWidth, const char* pszTitle, int32_t nType)
    {
        // Only the left edge comes from the gate control. The band's height is measured from the
        // top of the panel, so titles stay on one line wherever an editor's first list begins.
        const int32_t l = pcGate->m_cRect.left;
        vHB6Caption(c, D, pcGate, CXPRect{l, nS(80, s), l + nS(static_cast<float>(nWidth), s), nS(110, s)},
                    i14, pszTitle, HB6_LEFT);
        // The swatch, not the title's control, decides whether its caption shows. A type without a
        // swatch simply gets no such caption.
        if (CButtonControl* PC = pcSwatchOf(nType))
            vHB6Caption(
                c, D, PC,
                CXPRect{PC->m_cRect.left - nS(80, s), PC->m_cRect.top, PC->m_cRect.left, PC->m_cRect.bottom},
                i10, "Pane Colour", HB6_LEFT);
    };
    const auto fnAbove = [&](CBaseControl* pc, const char* pszText)
    { vHB6Caption(c, D, pc, rHB6Above(pc->m_cRect, 14, s), i10, pszText, HB6_LEFT); };

    // Preset recall.
    fnTitle(m_pcPresetTargetList, 150, "Recall Presets", HB6_PANE_PRESET_RECALL);
    {
        const CXPRect& X = m_pcPresetTargetList->m_cRect;
        vHB6Caption(c, D, m_pcPresetTargetList,
                    CXPRect{X.left, X.top - nS(14, s), X.left + nS(150, s), X.top}, i10, "Presets Recalled",
                    HB6_LEFT);
    }
    fnAbove(m_pcAvailablePresetList, "Presets Available");

    // Gain change: the value boxes' captions follow the available-gains tree.
    fnTitle(m_pcGainTargetList, 150, "Gain Change", HB6_PANE_GAIN_CHANGE);
    fnAbove(m_pcGainTargetList, "Gains Changed");
    fnAbove(m_pcGainTree, "Gains Available");
    for (const auto& [M, nLeft, pszText] :
         {std::tuple<CBaseControl*, int32_t, const char*>{m_pcGainMinText, 60, "Min Gain"},
          std::tuple<CBaseControl*, int32_t, const char*>{m_pcGainMaxText, 60, "Max Gain"},
          std::tuple<CBaseControl*, int32_t, const char*>{m_pcGainStepCombo, 65, "Increment"},
          std::tuple<CBaseControl*, int32_t, const char*>{m_pcGainOffsetText, 85, "Display Offset"}})
    {
        const CXPRect& r = M->m_cRect;
        vHB6Caption(c, D, m_pcGainTree,
                    CXPRect{r.left - nS(static_cast<float>(nLeft), s), r.top, r.right, r.bottom}, i10,
                    pszText, HB6_LEFT);
        // The three text boxes get a dark box behind their value; the step combo is left without
        // one here.
        if (M != m_pcGainStepCombo)
            vHB6ValueBox(c, D, M, 2);
    }

    // Amplifier gain change.
    {
        CButtonControl* PC = m_pcKVXGainColourButton;
        // The title's left edge is borrowed from the gain editor's target list, which is placed by
        // the layout even while that editor is hidden.
        const int32_t G = m_pcGainTargetList->m_cRect.left;
        vHB6Caption(c, D, PC, CXPRect{G, 80, G + nS(150, s), 80 + nS(30, s)}, i14, "KVX Gain Change",
                    HB6_LEFT);
        vHB6Caption(
            c, D, PC,
            CXPRect{PC->m_cRect.left - nS(80, s), PC->m_cRect.top, PC->m_cRect.left, PC->m_cRect.bottom}, i10,
            "Pane Colour", HB6_LEFT);
        const CXPRect& K = m_pcKVXGainTargetList->m_cRect;
        // Four columns of 14·s end 2 short of the list's right edge. With that edge at 500 and
        // scale 1, channel 1 covers 442 to 456 and channel 4 covers 484 to 498. One column's right
        // edge and the next one's left come from the same expression, so rounding leaves no gap.
        for (int32_t ch = 1; ch <= 4; ++ch)
            vHB6Caption(c, D, m_pcKVXGainTargetList,
                        CXPRect{K.right - 2 - nS(static_cast<float>(14 * (5 - ch)), s), K.top - nS(14, s),
                                K.right - 2 - nS(static_cast<float>(14 * (4 - ch)), s), K.top},
                        i10, std::to_string(ch).c_str(), HB6_CENTRE);
        vHB6Caption(c, D, m_pcKVXGainTargetList,
                    CXPRect{K.right - nS(56, s), K.top - nS(30, s), K.right, K.top - nS(16, s)}, i10,
                    "Channels", HB6_LEFT);
        const int32_t nTextRight = K.right - nS(56, s) - 2;
        // The two address columns halve what the channel columns leave. For a list from 200 to 500
        // at scale 1 the text ends at 442 and the middle is 200 + 242 / 2 = 321.
        const int32_t nMid = K.left + (K.right - K.left - nS(56, s) - 2) / 2;
        vHB6Caption(c, D, m_pcKVXGainTargetList, CXPRect{K.left, K.top - nS(15, s), nMid, K.top}, i10,
                    "IP Address", HB6_LEFT);
        vHB6Caption(c, D, m_pcKVXGainTargetList, CXPRect{nMid, K.top - nS(15, s), nTextRight, K.top}, i10,
                    "MAC Address", HB6_LEFT);
        const CXPRect& inc = m_pcKVXGainStepCombo->m_cRect;
        // This caption stands right of its combo, unlike the others: the rectangle runs 85·s past
        // the combo and the text is aligned to that far end.
        vHB6Caption(c, D, m_pcKVXGainStepCombo, CXPRect{inc.left, inc.top, inc.right + nS(85, s), inc.bottom},
                    i10, "Gain Increment", HB6_RIGHT);
        const CXPRect& off = m_pcKVXGainOffsetText->m_cRect;
        vHB6Caption(c, D, m_pcKVXGainOffsetText,
                    CXPRect{off.left - nS(85, s), off.top, off.right, off.bottom}, i10, "Display Offset",
                    HB6_LEFT);
        vHB6ValueBox(c, D, m_pcKVXGainOffsetText, 2);
    }

    // Routing change.
    fnTitle(m_pcRoutingTargetList, 250, "Routing Change & Mutes", HB6_PANE_ROUTING_CHANGE);
    fnAbove(m_pcRoutingTargetList, "Mutes Changed");
    {
        const CXPRect& X = m_pcRoutingTargetList->m_cRect;
        // The text is right-aligned, so its place depends on the right edge, which is taken from
        // the gain editor's target list and not from the list named in the gate. Moving that list
        // moves this caption.
        vHB6Caption(c, D, m_pcRoutingTargetList,
                    CXPRect{X.left - nS(150, s), X.top - nS(14, s), m_pcGainTargetList->m_cRect.right, X.top},
                    i10, "Mute State", HB6_RIGHT);
    }
    fnAbove(m_pcMuteTree, "Mutes Available");

    // Source select.
    fnTitle(m_pcOutputTargetList, 150, "Source Select", HB6_PANE_SOURCE_SELECT);
    fnAbove(m_pcOutputTargetList, "Outputs");
    fnAbove(m_pcAvailableOutputList, "Outputs Available");
    fnAbove(m_pcSourceStateList, "Source Select States");
    fnAbove(m_pcStateSourceList, "Sources Enabled");
    fnAbove(m_pcAvailableSourceList, "Sources Available");

    // Amplifier source select: its captions keep their design sizes at every scale.
    {
        const CXPRect& X = m_pcKVXStateList->m_cRect;
        vHB6Caption(c, D, m_pcKVXStateList, CXPRect{X.left, 80, X.left + 150, 110}, 14, "Source Select",
                    HB6_LEFT);
        CButtonControl* PC = m_pcKVXSourceColourButton;
        vHB6Caption(c, D, PC,
                    CXPRect{PC->m_cRect.left - 80, PC->m_cRect.top, PC->m_cRect.left, PC->m_cRect.bottom}, 10,
                    "Pane Colour", HB6_LEFT);
        vHB6Caption(c, D, m_pcKVXStateList, CXPRect{X.left, X.top - 15, X.right, X.top}, 10,
                    "Source Select States", HB6_LEFT);
        const CXPRect& C = m_pcKVXChannelTargetList->m_cRect;
        // The list is divided into sixths: two each for the addresses, one each for channel and
        // source. From 200 to 500 the sixth is 50 and the edges are 202, 297, 397, 447 and 497.
        // What the integer division drops goes to the last column.
        const int32_t q = (C.right - C.left) / 6;
        const int32_t aEdges[5] = {C.left + 2, C.left - 3 + 2 * q, C.left - 3 + 4 * q, C.left - 3 + 5 * q,
                                   C.right - 3};
        const char* const apszColumns[4] = {"IP Address", "MAC Address", "Channel", "Source"};
        for (size_t i = 0; i < 4; ++i)
            vHB6Caption(c, D, m_pcKVXChannelTargetList, CXPRect{aEdges[i], C.top - 15, aEdges[i + 1], C.top},
                        10, apszColumns[i], HB6_LEFT);
    }

    // GF-series source select.
    {
        const CXPRect& X = m_pcGFStateList->m_cRect;
        vHB6Caption(c, D, m_pcGFStateList, CXPRect{X.left, nS(80, s), X.left + nS(200, s), nS(105, s)}, i14,
                    "GF Series Source Select", HB6_LEFT);
        CButtonControl* PC = m_pcGFColourButton;
        vHB6Caption(
            c, D, PC,
            CXPRect{PC->m_cRect.left - nS(80, s), PC->m_cRect.top, PC->m_cRect.left, PC->m_cRect.bottom}, i10,
            "Pane Colour", HB6_LEFT);
        vHB6Caption(c, D, m_pcGFStateList, rHB6Above(X, 15, s), i10, "Source Select States", HB6_LEFT);
        vHB6Caption(c, D, m_pcGFStateSourceList, rHB6Above(m_pcGFStateSourceList->m_cRect, 15, s), i10,
                    "Sources Enable", HB6_LEFT);
        vHB6Caption(c, D, m_pcGFChannelTree, rHB6Above(m_pcGFChannelTree->m_cRect, 15, s), i10,
                    "DSP Channels Available", HB6_LEFT);
        const CXPRect& type = m_pcGFSourceTypeCombo->m_cRect;
        // One caption spans both combos, from the left of the type to the right of the channel,
        // which relies on their standing in that order. It shows with the channel tree, while the
        // dark boxes follow the combos themselves.
        vHB6Caption(
            c, D, m_pcGFChannelTree,
            CXPRect{type.left, type.top - nS(20, s), m_pcGFSourceChannelCombo->m_cRect.right, type.top}, i10,
            "DSP Channel Sources Available", HB6_LEFT);
        vHB6ValueBox(c, D, m_pcGFSourceTypeCombo, 1);
        vHB6ValueBox(c, D, m_pcGFSourceChannelCombo, 1);
    }

    // IP command: the row captions end 5·s left of their boxes.
    fnTitle(m_pcIPButtonLabelText[0], 150, "IP Command", HB6_PANE_IP_COMMAND);
    for (size_t i = 0; i < IP_BUTTONS; ++i)
    {
        for (const auto& [X, nLeft, pszText] :
             {std::tuple<CBaseControl*, int32_t, const char*>{m_pcIPButtonFormatCombo[i], 50, "Format"},
              std::tuple<CBaseControl*, int32_t, const char*>{m_pcIPButtonProtocolCombo[i], 60, "Protocol"},
              std::tuple<CBaseControl*, int32_t, const char*>{m_pcIPButtonAddressText[i], 70, "IP Address"},
              std::tuple<CBaseControl*, int32_t, const char*>{m_pcIPButtonPortText[i], 40, "Port"}})
        {
            const CXPRect& r = X->m_cRect;
            // With a box starting at 300 and scale 1, "Format" gets 250 to 295, right-aligned, so
            // captions of different length all end at the same distance from their boxes.
            vHB6Caption(
                c, D, X,
                CXPRect{r.left - nS(static_cast<float>(nLeft), s), r.top, r.left - nS(5, s), r.bottom}, i10,
                pszText, HB6_RIGHT);
        }
        fnAbove(m_pcIPButtonDataText[i], "Command");
    }
}

void CHB6ControlPanel::vDrawTimedPresetCaptions(IGraphicsContext& c, const CXPRect& D, float s)
{
    const int32_t i10 = nS(10, s);
    const CXPRect& T = m_pcTimedPresetTargetList->m_cRect;
    vHB6Caption(c, D, m_pcTimedPresetTargetList,
                CXPRect{T.left, T.top - nS(15, s), T.left + nS(150, s), T.top}, i10, "Presets Recalled",
                HB6_LEFT);
    vHB6Caption(c, D, m_pcTimedPresetAvailableList, rHB6Above(m_pcTimedPresetAvailableList->m_cRect, 15, s),
                i10, "Presets Available", HB6_LEFT);
    // Turned text cannot go through vHB6Caption, so the visibility test is made by hand here.
    // Without it the heading would also appear in the other views.
    if (bHB6Shown(m_pcTimedPresetList))
    {
        const CXPRect& X = m_pcTimedPresetList->m_cRect;
        const int32_t x = X.right - nS(5, s), y = X.top - nS(2, s);
        vDrawTextRotated(c, CXPRect{x, y, x + nS(100, s), y + nS(14, s)}, s_strHB6Font, nS(9, s),
                         CXPString("Enabled"), HB6_LEFT_TOP, m_cTextStyle.m_cColour, 270);
    }
    const CXPRect& H = m_pcTimedPresetHourText->m_cRect;
    const CXPRect& Dl = m_pcTimedPresetAvailableList->m_cRect;
    // Combines two controls: the left edge of the available presets list and the row of the hour
    // box, whose visibility decides.
    vHB6Caption(c, D, m_pcTimedPresetHourText, CXPRect{Dl.left, H.top, Dl.left + nS(60, s), H.bottom}, i10,
                "Schedule :", HB6_CENTRE);
    // A heading over a box: 10·s wider each side, from 12·s to 2·s above it.
    const auto fnOver = [&](CBaseControl* pc, const char* pszText)
    {
        const CXPRect& r = pc->m_cRect;
        // For a box from 100 to 130 with its top at 300 and scale 1, the heading covers 90 to 140
        // by 288 to 298. The extra width lets a word wider than a check box stay centred over it.
        vHB6Caption(c, D, pc,
                    CXPRect{r.left - nS(10, s), r.top - nS(12, s), r.right + nS(10, s), r.top - nS(2, s)},
                    i10, pszText, HB6_CENTRE);
    };
    fnOver(m_pcTimedPresetHourText, "HH");
    fnOver(m_pcTimedPresetMinuteText, "MM");
    // The order must match the index of the day check boxes, as each name is paired with the box
    // of the same position.
    const char* const apszDays[WEEKDAYS] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (size_t d = 0; d < WEEKDAYS; ++d)
        fnOver(m_pcTimedPresetDayCheck[d], apszDays[d]);
}
