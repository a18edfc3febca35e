/*
 * Paints the layer beneath the TQN29 panel's controls, in one pass per dirty rectangle. vDrawPanel
 * is the entry: it fills the background and header through vDrawCommon, then hands the same
 * rectangle to the routine of the current view. Positions come partly from the view size and
 * partly from the rectangles of the controls, so the layout has to have run before a pass gives
 * the right picture. Labels share m_cTextStyle, whose size changes from call to call while its
 * colour is just read. Values that the comms thread may be writing are copied out under the
 * device's mutex before they are drawn.
 */
#include "ui/panels/tqn29/TQN29ControlPanel.h"

// The panel's own drawing under its controls: background, global-mute frame, the header frames and
// status banner, the strips of the output pages and of the compact view, the filter columns of the
// EQ view, the matrix frames and names, the boxes of the presets and system pages and the labels of
// the restricted view. Every element is tested against the dirty rectangle first (the banner, the
// input logo and the system page's version and contact-input labels are drawn on every pass), and a
// meter's or the EQ graph's own redraw paints nothing of the panel at all.

#include "core/Core.h"
#include "devices/tqn29/TQN29Device.h"
#include "foundation/AppPreferences.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/OneLineTextFit.h"
#include "ui/panels/tqn29/TQN29PresetControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Scales a design length. The view size and the control rectangles are used here without it, so
// passing one of those through t() would scale it a second time.
int32_t t(int32_t n)
{
    return iScale(n);
}

// The static local is built on the first call and lives until the program ends, so callers may
// hold on to the reference.
const CXPString& strTQN29Font()
{
    static const CXPString s_str("Oxygen");
    return s_str;
}

// Only r is normalised here; D goes into the test just as the paint call delivered it.
bool bTQN29Meets(const CXPRect& r, const CXPRect& D)
{
    return CBaseControl::bRectsMeet(CBaseControl::cNormalised(r), D);
}

// One grey value serves red, green and blue, at a fixed alpha of 0.5. What lies beneath shows
// through, so where boxes overlap, as the filter columns do on the EQ base, the order of drawing
// changes the shade.
void vTQN29Box(IGraphicsContext& c, const CXPRect& r, uint32_t ulRadius, float fGrey)
{
    vFillRoundedRectRGBA(c, CBaseControl::cNormalised(r), ulRadius, fGrey, fGrey, fGrey, 0.5f);
}

void vTQN29Frame(IGraphicsContext& c, const CXPRect& r, uint32_t ulColour)
{
    vStrokeRoundedRectColour(c, CBaseControl::cNormalised(r), 5, 1, CXPColour(ulColour));
}

// Moves the rectangle without changing its height. A negative n moves it up, which is how the
// "Clip" captions get above their second lines.
CXPRect cTQN29Down(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left, r.top + n, r.right, r.bottom + n};
}

// Alignment flags of the labels.
enum : uint32_t
{
    // The low digit sets the horizontal place (1 left, 2 centre, 4 right) and the high digit the
    // vertical one (1 top, 2 middle, 4 bottom). 0x42 is therefore centred at the bottom edge, and
    // 0x24 right-aligned at middle height.
    TQN29_CENTRED = 0x22,
    TQN29_CENTRED_BOTTOM = 0x42,
    TQN29_CENTRED_TOP = 0x12,
    TQN29_LEFT_TOP = 0x11,
    TQN29_LEFT_MIDDLE = 0x21,
    TQN29_RIGHT_MIDDLE = 0x24,
};
} // namespace

// Takes the colour from m_cTextStyle and leaves its size changed for whoever uses the style next.
// The style counts in hundredths of a point, so 10 points are stored as 1000, while vDrawText gets
// the plain 10.
void CTQN29ControlPanel::vLabel(IGraphicsContext& c, const char* pszText, const CXPRect& r, int32_t nPoints,
                                uint32_t ulFlags)
{
    m_cTextStyle.m_iSize = nPoints * 100;
    vDrawText(c, CBaseControl::cNormalised(r), strTQN29Font(), nPoints, CXPString(pszText), ulFlags,
              m_cTextStyle.m_cColour);
}

void CTQN29ControlPanel::vDrawPanel(IGraphicsContext& c, const CXPRect& D)
{
    // This test has to come before vDrawCommon, which fills the whole of D and would paint over
    // the background of a control that is redrawing just itself.
    if (bIsOwnLayerRepaint(D))
        return;
    // The common part goes first because it starts with the background fill; a view's boxes drawn
    // ahead of it would be wiped out.
    vDrawCommon(c, D);
    switch (nGetCurrentView())
    {
    case VIEW_OUTPUTS_1_8:
    case VIEW_OUTPUTS_9_16:
        // Both pages use one routine, which reads the current view again to choose its half of the
        // channels.
        vDrawOutputPage(c, D);
        break;
    case VIEW_EQ:
        vDrawEQ(c, D);
        break;
    case VIEW_MATRIX:
        vDrawMatrix(c, D);
        break;
    case VIEW_PRESETS:
        vDrawPresets(c, D);
        break;
    case VIEW_SYSTEM:
        vDrawSystem(c, D);
        break;
    case VIEW_ALL_OUTPUTS:
        vDrawAllOutputs(c, D);
        break;
    case VIEW_RESTRICTED:
        vDrawRestricted(c, D);
        break;
    // A view number without a case still gets the background and the header.
    default:
        break;
    }
}

void CTQN29ControlPanel::vDrawCommon(IGraphicsContext& c, const CXPRect& D)
{
    CTQN29Device& dev = *m_pcDevice;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, M = t(6);
    const int32_t nView = nGetCurrentView();

    // The alpha byte is forced to 0xFF so that the fill is opaque and leaves nothing of the
    // previous picture behind, whatever alpha the background colour carries.
    c.vSetFillColour(CXPColour(ulGetBackgroundColour() | 0xFF000000u).cGetDeviceRGB());
    c.vFillRect(cGfxRect(D));

    // Drawn after the fill, which would cover it. The 6-wide line runs along a rectangle set in by
    // 2 from the view's edges; without a core there is no mute state to show.
    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        c.vSetStrokeColour(CXPColour(0xFFFF0000).cGetDeviceRGB());
        c.vSetLineWidth(t(6));
        c.vStrokeRect(cGfxRect(CXPRect{t(2), t(2), W - t(2), H - t(2)}));
    }

    // The header frame in the brand's colour.
    const CXPRect rName = CBaseControl::cNormalised(m_pcDeviceNameText->m_cRect);
    const CXPRect h{rName.left, rName.top, rName.right, rName.bottom - t(2)};
    if (bTQN29Meets(h, D))
    {
        vTQN29Box(c, h, 5, 0.1f);
        // The tests run in order: a WEN unit gets white before the OKT test is reached, and a unit
        // that is neither gets the default colour.
        vTQN29Frame(c, h, bIsWEN() ? 0xFFFFFFFF : dev.bIsOKTDevice() ? 0xFFC12978 : 0xFF009CBE);
    }

    // The status banner: fire-alarm mute before an available firmware update.
    const bool bOnline = dev.bIsConnected();
    uint32_t ulFireAlarm = 0;
    {
        // The inner block holds the mutex just long enough to copy the word, so the comms thread
        // does not wait while the header is painted.
        std::lock_guard<std::recursive_mutex> lock(dev.m_cCommsMutex);
        ulFireAlarm = dev.m_ulFireAlarmMute;
    }
    // Stays null while the unit is offline, so neither message is shown from state read before the
    // connection was lost. With both conditions true the alarm wins, as there is room for one
    // banner.
    const char* pszBanner = nullptr;
    if (bOnline && ulFireAlarm != 0)
        pszBanner = "Fire Alarm Mute";
    else if (bOnline && dev.bIsFirmwareUpdateAvailable())
        pszBanner = "Firmware Update Available";
    if (pszBanner)
    {
        // The icon is 22 wide and 20 high, centred on the header's height. At scale 1 a header
        // from 10 to 50 gives cy = 30 and an icon from 20 to 40. The text is right-aligned in a
        // 300-wide box that ends at the icon, so it grows to the left.
        const int32_t cy = h.top + (h.bottom - h.top) / 2;
        const CXPRect rIcon{h.right - t(2) - t(22), cy - t(10), h.right - t(2), cy + t(10)};
        // A missing image costs just the icon; the message is drawn either way.
        if (const CXPImage* pcIcon = pcGetSharedImage("WarningIconSVG"))
            pcIcon->vDraw(c, rIcon);
        vDrawText(c, CXPRect{rIcon.left - t(300), rIcon.top, rIcon.left, rIcon.bottom}, strTQN29Font(), 10,
                  CXPString(pszBanner), TQN29_RIGHT_MIDDLE, CXPColour(0xFFFFFF00));
    }

    // The status text is green online and red offline, on a dark box.
    const CXPRect rStatus = CBaseControl::cNormalised(m_pcStatusText->m_cRect);
    const CXPRect s{rStatus.left, rStatus.top, rStatus.right, rStatus.bottom - t(2)};
    if (bTQN29Meets(s, D))
    {
        // This writes to the control, not to the canvas: the colour shows when the text control
        // paints itself over the box. It is refreshed only in passes that touch the status box.
        m_pcStatusText->m_cTextColour = CXPColour(bOnline ? 0xFF00A000 : 0xFFE60000);
        vTQN29Box(c, s, 5, 0.1f);
    }

    // The model's name under the logo (none for the OKT brand).
    if (!dev.bIsOKTDevice() && (dev.bIsQVLDevice() || bIsWEN()))
    {
        const CXPRect logo = CBaseControl::cNormalised(m_pcLogo->m_cRect);
        const CXPRect r{logo.left, logo.bottom, logo.right, logo.bottom + t(10)};
        if (bTQN29Meets(r, D))
            vDrawText(c, r, strTQN29Font(), 10, CXPString(CTQN29Device::pszGetModelName(dev.m_ulModelId)),
                      TQN29_LEFT_TOP, CXPColour(bIsWEN() ? 0xFFFFFFFF : 0xFF009CBE));
    }

    if (nView != VIEW_RESTRICTED)
    {
        const CXPRect mt = CBaseControl::cNormalised(m_pcMatrixTab->m_cRect);
        const CXPRect st = CBaseControl::cNormalised(m_pcSystemTab->m_cRect);
        // The box takes its left edge from the Matrix tab and its right edge from the System tab,
        // so those two have to stay the outermost of the row. The 15 below the tabs is the room
        // for the caption "View".
        const CXPRect r{mt.left - t(2), mt.top - t(2), st.right + t(2), mt.bottom + t(15)};
        if (bTQN29Meets(r, D))
        {
            vTQN29Box(c, r, 5, 0.1f);
            vLabel(c, "View", CXPRect{r.left, r.top, r.right, r.bottom - t(3)}, 10, TQN29_CENTRED_BOTTOM);
        }
    }
    // The count is tested because the last button is found at m_ulChannels - 1, which would wrap
    // round to a huge index for an unsigned zero.
    if (nView == VIEW_EQ && m_ulChannels > 0)
    {
        const CXPRect b0 = CBaseControl::cNormalised(m_apcChannelButton[0]->m_cRect);
        const CXPRect bn = CBaseControl::cNormalised(m_apcChannelButton[m_ulChannels - 1]->m_cRect);
        const CXPRect r{b0.left - t(2), b0.top - t(2), bn.right + t(2), b0.bottom + t(15)};
        if (!bIsLockOptionInForce(HIDE_OUTPUT_EQ) && bTQN29Meets(r, D))
        {
            vTQN29Box(c, r, 5, 0.1f);
            vLabel(c, "Outputs", CXPRect{r.left, r.top, r.right, r.bottom - t(3)}, 10, TQN29_CENTRED_BOTTOM);
        }
        // The second box fills the room from the left margin to 10 short of the button group: with
        // b0.left at 200 and scale 1 it ends at 188. The EQ restriction removes the group's box
        // but not this one.
        const CXPRect n{M, b0.top - t(2), b0.left - t(2) - t(10), b0.bottom + t(15)};
        if (bTQN29Meets(n, D))
            vTQN29Box(c, n, 5, 0.1f);
    }
}

// The strips are worked out here from the view size and the output count, while the captions of
// the EQ, the offset gain and the delay hang from their controls. A change to the column
// arithmetic has to be matched in the layout, or frames and controls drift apart.
void CTQN29ControlPanel::vDrawOutputPage(IGraphicsContext& c, const CXPRect& D)
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, M = t(6), T = t(70);
    const uint32_t n = m_ulChannels, o = m_pcDevice->ulGetNumOutputs();
    // With fewer than two outputs o / 2 is zero and the width below would divide by it.
    if (o < 2 || n == 0)
        return;
    // Half of the outputs share the width between the margins. At scale 1, W = 1000 and 16 outputs
    // give 988 / 8 = 123 per strip, and the 4 pixels lost in rounding stay empty at the right.
    const int32_t w = (W - 2 * M) / static_cast<int32_t>(o / 2);
    const bool bPage1 = nGetCurrentView() == VIEW_OUTPUTS_9_16;
    // ulEnd is one past the last channel. With 16 channels the first page covers indices 0 to 7
    // and the second 8 to 15.
    const uint32_t ulFirst = bPage1 ? n / 2 : 0, ulEnd = bPage1 ? n : n / 2;
    const uint32_t ulFrame = bIsWEN() ? 0xFFFFFFFF : 0xFF009CBE;
    const bool bLimiters = !bIsLockOptionInForce(HIDE_OUTPUT_LIMITERS);
    for (uint32_t k = ulFirst; k < ulEnd; ++k)
    {
        const int32_t j = static_cast<int32_t>(k - ulFirst);
        const int32_t x1 = M + w * j, x2 = M + w * (j + 1);
        const CXPRect strip{x1 + t(3), T, x2 - t(3), H - M};
        if (!bTQN29Meets(strip, D))
            continue;
        vTQN29Frame(c, strip, ulFrame);
        vTQN29Box(c, CXPRect{x1 + t(6), T + t(12), x2 - t(6), T + t(220)}, 5, 0.5f);
        char chNumber[8];
        // The second page counts on from half the outputs, not from the channel index: with 16
        // outputs its first strip shows 8 + 0 + 1 = 9.
        std::snprintf(chNumber, sizeof chNumber, "%u", bPage1 ? o / 2 + static_cast<uint32_t>(j) + 1 : k + 1);
        vLabel(c, chNumber, CXPRect{x1 + t(3), T + t(2), x2 - t(3), T + t(13)}, 9, TQN29_CENTRED);
        CXPRect r{x1 + t(3), T + t(15), x2 - t(3), T + t(25)};
        if (bLimiters)
        {
            vLabel(c, "Limiter", r, 8, TQN29_CENTRED);
            // r steps down the strip, so changing one step moves the captions after it as well.
            // From T the lines stand at 15, 50, 78, 108, 148 and 188, and the two "Clip" captions
            // at 138 and 178, 10 above the line they qualify. These places have to match the
            // limiter's text controls.
            r = cTQN29Down(r, t(35));
            vLabel(c, "Threshold", r, 8, TQN29_CENTRED);
            r = cTQN29Down(r, t(28));
            vLabel(c, "Attack", r, 8, TQN29_CENTRED);
            r = cTQN29Down(r, t(30));
            vLabel(c, "Release", r, 8, TQN29_CENTRED);
            r = cTQN29Down(r, t(40));
            vLabel(c, "Threshold", r, 8, TQN29_CENTRED);
            vLabel(c, "Clip", cTQN29Down(r, -t(10)), 8, TQN29_CENTRED);
            r = cTQN29Down(r, t(40));
            vLabel(c, "Release", r, 8, TQN29_CENTRED);
            vLabel(c, "Clip", cTQN29Down(r, -t(10)), 8, TQN29_CENTRED);
        }
        if (!bIsLockOptionInForce(HIDE_OUTPUT_EQ))
        {
            // The caption hangs from the thumbnail's own rectangle, so it follows the control when
            // the layout moves it.
            const CXPRect e = CBaseControl::cNormalised(m_apcEQThumbnail[k]->m_cRect);
            vLabel(c, "EQ", CXPRect{e.left, e.top - t(10), e.right, e.top}, 8, TQN29_CENTRED);
        }
        // The label goes with its control, which the restriction word hides with the EQ on both
        // pages: tied to the delay on the second page, it named a hidden box there and left a shown
        // one bare.
        if (m_apcOffsetGainText[k] && m_apcOffsetGainText[k]->bIsVisible())
        {
            const CXPRect g = CBaseControl::cNormalised(m_apcOffsetGainText[k]->m_cRect);
            vLabel(c, "Offset Gain", CXPRect{g.left, g.top - t(12), g.right, g.top}, 8, TQN29_CENTRED);
        }
        if (!bIsLockOptionInForce(HIDE_OUTPUT_DELAY))
        {
            const CXPRect d = CBaseControl::cNormalised(m_apcDelayText[k]->m_cRect);
            vLabel(c, "Delay", CXPRect{d.left, d.top - t(12), d.right, d.top}, 8, TQN29_CENTRED);
        }
    }
}

// Takes its positions from the controls of output 0 whichever output is selected, so the EQ
// controls of the other outputs have to lie in the same places. Without outputs there are no such
// controls to read, hence the early return.
void CTQN29ControlPanel::vDrawEQ(IGraphicsContext& c, const CXPRect& D)
{
    if (m_ulOutputs == 0)
        return;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, M = t(6);
    const CXPRect g = CBaseControl::cNormalised(m_apcPEQGraph[0]->m_cRect);
    const CXPRect base{g.left, g.bottom, g.right, H - M};
    if (bTQN29Meets(base, D))
    {
        vTQN29Box(c, base, 5, 0.1f);
        const CXPRect b = CBaseControl::cNormalised(m_apcBypassAllEQButton[0]->m_cRect);
        // The label box is as wide as the button plus 30 and ends 15 before it. At scale 1 a
        // 20-wide button at 300 gives a label from 235 to 285. The darker box behind spans both,
        // so they read as one unit.
        const CXPRect label{b.left - (b.right - b.left) - t(45), b.top, b.left - t(15), b.bottom};
        vTQN29Box(c, CXPRect{label.left, b.top, b.right, b.bottom}, 3, 0.5f);
        vLabel(c, "Bypass All EQ", label, 10, TQN29_RIGHT_MIDDLE);
        const CXPRect o = CBaseControl::cNormalised(m_apcOffsetGainText[0]->m_cRect);
        vLabel(c, "Offset Gain",
               CXPRect{o.left - (o.right - o.left) - t(55), o.top - t(2), o.left - t(5), o.bottom - t(2)}, 10,
               TQN29_RIGHT_MIDDLE);
    }
    // The width is split into 18 columns: the high-pass at 0, the bands at 1 to 16 and the
    // low-pass at 17. At scale 1 and W = 1000 a column is 988 / 18 = 54 wide.
    const int32_t cw = (W - 2 * M) / 18;
    // Without a core there is no preference to read, and the columns fall back to "Q".
    const bool bBandwidth = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    // Moves the control's rectangle up by 15 and keeps its height, so the caption's box may
    // overlap the button; top alignment keeps the text in the upper part. cAbove instead makes a
    // box of the control's height that ends exactly at its top edge.
    const auto cAboveType = [](const CXPRect& x) {
        return CXPRect{x.left - t(10), x.top - t(15), x.right + t(10), x.bottom - t(15)};
    };
    const auto cAbove = [](const CXPRect& x, int32_t nWiden) {
        return CXPRect{x.left - nWiden, x.top - (x.bottom - x.top), x.right + nWiden, x.top};
    };
    for (int32_t col = 0; col < 18; ++col)
    {
        // Each side gives up 5, which leaves a gap of 10 between columns. With 54-wide columns at
        // scale 1 the first box runs from 11 to 55 and the next starts at 65.
        const CXPRect box{M + t(5) + col * cw, g.bottom + M + t(20), M - t(5) + (col + 1) * cw, H - M - t(5)};
        if (!bTQN29Meets(CXPRect{box.left, box.top - t(20), box.right, box.bottom}, D))
            continue;
        vTQN29Box(c, box, 3, 0.5f);
        char chTitle[8];
        // Column 0 is a filter, so the column number is also the band number the user sees; the
        // band's controls sit at col - 1 in the arrays.
        std::snprintf(chTitle, sizeof chTitle, "%d", col);
        vLabel(c,
               col == 0    ? "HPF"
               : col == 17 ? "LPF"
                           : chTitle,
               CXPRect{box.left, box.top, box.right, box.top + t(12)}, 10, TQN29_CENTRED);
        // The three buttons have different classes, and a conditional expression needs one common
        // type, hence the casts to the base. The frequency fields below are all text controls and
        // need none.
        CBaseControl* pcType = col == 0    ? static_cast<CBaseControl*>(m_apcHPFTypeButton[0])
                               : col == 17 ? static_cast<CBaseControl*>(m_apcLPFTypeButton[0])
                                           : static_cast<CBaseControl*>(m_apcBandTypeButton[0][col - 1]);
        CBaseControl* pcFreq = col == 0    ? m_apcHPFFreqText[0]
                               : col == 17 ? m_apcLPFFreqText[0]
                                           : m_apcBandFreqText[0][col - 1];
        vLabel(c, "Type", cAboveType(CBaseControl::cNormalised(pcType->m_cRect)), 10, TQN29_CENTRED_TOP);
        vLabel(c, "Freq", cAbove(CBaseControl::cNormalised(pcFreq->m_cRect), t(10)), 10, TQN29_CENTRED);
        // The two end columns have no gain or Q field, and col - 1 would index outside the bands
        // for column 0.
        if (col > 0 && col < 17)
        {
            vLabel(c, "Gain", cAbove(CBaseControl::cNormalised(m_apcBandGainText[0][col - 1]->m_cRect), 0),
                   10, TQN29_CENTRED);
            vLabel(c, bBandwidth ? "BW" : "Q",
                   cAbove(CBaseControl::cNormalised(m_apcBandQText[0][col - 1]->m_cRect), 0), 10,
                   TQN29_CENTRED);
        }
    }
}

// Lays the grid out as o + 1 equal columns to the right of the input names: the input gain first,
// then one per output. Names are handled in two passes, collected first and drawn after, because
// one size has to be found for a whole list.
void CTQN29ControlPanel::vDrawMatrix(IGraphicsContext& c, const CXPRect& D)
{
    const uint32_t o = m_ulOutputs;
    if (o == 0)
        return;
    const int32_t W = m_cViewSize.x, M = t(6), T = t(70), S = t(8), X50 = t(50);
    // At scale 1, W = 1000 and 16 outputs give 950 / 17 = 55 per column, so the frame of output 0
    // runs from 107 to 158. The input gain takes the column before it, starting at 50.
    const int32_t mw = (W - X50) / static_cast<int32_t>(o + 1);
    const int32_t base = T - M - S + X50;
    const uint32_t ulFrame = bIsWEN() ? 0xFFFFFFFF : 0xFF009CBE;
    // Names come from the unit and the user: a list of them that does not stand whole in its boxes
    // at the label's size is drawn smaller, all at one size, down to 6 points.
    const auto nListSize = [](const OneLineTextList& vec, int32_t nPoints, uint32_t ulFlags)
    { return nGetOneLineListSize(vec, strTQN29Font(), nPoints, 6, ulFlags); };
    OneLineTextList vecNames;
    for (uint32_t col = 0; col < o; ++col)
    {
        const int32_t lc = static_cast<int32_t>(col);
        // The frame ends 5 below the text of the last row, so it encloses the column however high
        // the rows are.
        const CXPRect frame{X50 + t(2) + mw * (lc + 1), base, X50 + mw * (lc + 2) - t(2),
                            CBaseControl::cNormalised(m_apcCrosspointText[o - 1][col]->m_cRect).bottom +
                                t(5)};
        // The name goes into the list even when its column is outside D. The common size depends
        // on the longest name, and a partial repaint that measured just the dirty ones could pick
        // a different size from the names already on screen.
        vecNames.emplace_back(m_pcDevice->strGetChannelName(col).sGetString(),
                              CXPRect{frame.left, frame.top - t(20), frame.right, frame.top - t(3)});
        if (bTQN29Meets(CXPRect{frame.left, frame.top - t(20), frame.right, frame.bottom}, D))
            vTQN29Frame(c, frame, ulFrame);
    }
    const int32_t nOutputPoints = nListSize(vecNames, 8, TQN29_CENTRED);
    for (const auto& [strName, r] : vecNames)
        if (bTQN29Meets(r, D))
            vLabel(c, strName.c_str(), r, nOutputPoints, TQN29_CENTRED);
    // The caption stands over the row of output names (in the names' own row it would run across
    // them).
    vLabel(c, "Output Channels", CXPRect{X50 + mw, base - t(40), X50 + 17 * mw, base - t(20)}, 12,
           TQN29_CENTRED);
    vecNames.clear();
    for (uint32_t k = 0; k < o; ++k)
    {
        // Taken anew for each row and released at the end of the iteration, so the mutex is not
        // held while names are measured or drawn.
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        vecNames.emplace_back(m_pcDevice->m_strNetworkInputNames[k].sGetString(),
                              CXPRect{t(5), CBaseControl::cNormalised(m_apcCrosspointKnob[k][0]->m_cRect).top,
                                      M + X50 - t(5) - S,
                                      CBaseControl::cNormalised(m_apcCrosspointText[k][0]->m_cRect).bottom});
    }
    // Names too wide for their boxes take the room up to the input gain column.
    if (nListSize(vecNames, 10, TQN29_RIGHT_MIDDLE) < 10)
        for (auto& [strName, r] : vecNames)
            r = CXPRect{t(2), r.top, X50 - t(2), r.bottom};
    // Measured again because the boxes may have changed. At scale 1 they grow from 38 wide (5 to
    // 43) to 46 (2 to 48), for the whole list at once so that the names stay aligned. Names that
    // still do not fit are drawn smaller.
    const int32_t nInputPoints = nListSize(vecNames, 10, TQN29_RIGHT_MIDDLE);
    for (const auto& [strName, r] : vecNames)
        if (bTQN29Meets(r, D))
            vLabel(c, strName.c_str(), r, nInputPoints, TQN29_RIGHT_MIDDLE);
    const CXPRect gain{X50, base - t(20), X50 + mw, base - t(3)};
    vLabel(c, "Input Gain", gain, nListSize({{"Input Gain", gain}}, 8, TQN29_CENTRED), TQN29_CENTRED);
    const CXPRect input{t(2), base - t(20), X50 - t(2), base - t(3)};
    vLabel(c, "Input", input, 8, TQN29_CENTRED);
    // The width test guards the division below. The logo is fitted to the width of the "Input" box
    // and keeps its proportions: in a 46-wide box an image of 92 x 40 is scaled by 0.5 and drawn
    // 20 high.
    if (const CXPImage* pcDante = pcGetSharedImage("Dante_LogoSVG"); pcDante && pcDante->nGetWidth() > 0)
    {
        const float fScale =
            static_cast<float>(input.right - input.left) / static_cast<float>(pcDante->nGetWidth());
        pcDante->vDraw(c, CXPRect{input.left, input.top - t(10), input.right,
                                  input.top - t(10) + static_cast<int32_t>(pcDante->nGetHeight() * fScale)});
    }
    // The input gain column is framed in white on every brand, which sets it apart from the output
    // columns where those use the brand colour.
    vTQN29Frame(c,
                CXPRect{X50 + t(2), base, X50 + mw - t(2),
                        CBaseControl::cNormalised(m_apcInputGainText[o - 1]->m_cRect).bottom + t(5)},
                0xFFFFFFFF);
}

// The list's box has a fixed width of 400, and the two boxes to its right take what remains of the
// view.
void CTQN29ControlPanel::vDrawPresets(IGraphicsContext& c, const CXPRect& D)
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, M = t(6), T = t(70);
    const CXPRect box{M, T, M + t(400), H - M};
    if (bTQN29Meets(box, D))
    {
        vTQN29Box(c, box, 5, 0.1f);
        vLabel(c, "Presets", CXPRect{M + t(5), T + t(5), M + t(400) - t(20), T + t(22)}, 12, TQN29_LEFT_TOP);
        const CXPRect p = CBaseControl::cNormalised(m_pcPresetList->m_cRect);
        // A scroll bar takes 15 from the right of the list, and the headings move left with the
        // columns they name.
        const int32_t right = p.right - (m_pcPresetList->bNeedsScrollBar() ? t(15) : 0);
        const char* apszHeadings[4] = {"Mute On Recall", "Recall Matrix", "Recall Outputs",
                                       "Network Sources"};
        const int32_t anOffsets[4] = {42, 28, 14, 0};
        // vDrawTextRotated is called directly, not through vLabel, so the style's size is set by
        // hand to match the 9 points passed below.
        m_cTextStyle.m_iSize = 900;
        for (int32_t i = 0; i < 4; ++i)
        {
            const int32_t x = right - t(5) - anOffsets[i];
            vDrawTextRotated(c, CXPRect{x, p.top - t(2), x + t(100), p.top - t(2) + t(14)}, strTQN29Font(), 9,
                             CXPString(apszHeadings[i]), 0, m_cTextStyle.m_cColour, 270);
        }
    }
    const CXPRect cur{2 * M + t(400), T, W - M, T + t(80)};
    if (bTQN29Meets(cur, D))
    {
        vTQN29Box(c, cur, 5, 0.1f);
        vLabel(c, "Current Settings",
               CXPRect{cur.left + t(5), cur.top + t(5), cur.right - t(20), cur.top + t(22)}, 12,
               TQN29_LEFT_TOP);
    }
    // Starts one margin below the box above: at scale 1 that one covers 70 to 150 and this one 156
    // to 236.
    const CXPRect lib{2 * M + t(400), T + M + t(80), W - M, T + M + t(160)};
    if (bTQN29Meets(lib, D))
    {
        vTQN29Box(c, lib, 5, 0.1f);
        vLabel(c, "Preset Library",
               CXPRect{lib.left + t(5), lib.top + t(5), lib.right - t(20), lib.top + t(22)}, 12,
               TQN29_LEFT_TOP);
    }
}

void CTQN29ControlPanel::vDrawSystem(IGraphicsContext& c, const CXPRect& D)
{
    const int32_t M = t(6), T = t(70);
    const CXPRect box{M, T, M + t(400), T + t(260)};
    if (bTQN29Meets(box, D))
    {
        vTQN29Box(c, box, 5, 0.1f);
        const CXPRect title{M + t(5), T + t(5), M + t(400) - t(20), T + t(22)};
        vLabel(c, "Information", title, 12, TQN29_LEFT_MIDDLE);
        // Each line that ends with a line feed, 15 apart under the title; a last piece without one is
        // not a line.
        const std::string strInfo = m_pcDevice->strGetDeviceInfoText().sGetString();
        CXPRect r = cTQN29Down(title, t(30));
        // Start of the line being cut out. Two line feeds in a row give an empty piece, which
        // draws nothing but still uses up its 15, so blank lines in the text keep their gap.
        size_t ulStart = 0;
        for (size_t ulEnd = strInfo.find('\n'); ulEnd != std::string::npos;
             ulEnd = strInfo.find('\n', ulStart))
        {
            vLabel(c, strInfo.substr(ulStart, ulEnd - ulStart).c_str(), r, 10, TQN29_LEFT_MIDDLE);
            r = cTQN29Down(r, t(15));
            ulStart = ulEnd + 1;
        }
    }
    // The version is shown only beside a visible button, so the view rules that hide the button
    // hide this text too.
    if (m_pcUpgradeFirmwareButton->bIsVisible())
    {
        const uint32_t v = m_pcDevice->ulGetLatestFirmwareVersion();
        char chVersion[64];
        // The version is packed in decimal, with three digits for the last part, two for each of
        // the middle ones and the rest for the first. 10203004 splits into 1, 2, 3 and 4 and is
        // shown as v1.2.3.4.
        std::snprintf(chVersion, sizeof chVersion, "v%u.%u.%u.%u available", v / 10000000,
                      (v % 10000000) / 100000, (v % 100000) / 1000, v % 1000);
        const CXPRect b = CBaseControl::cNormalised(m_pcUpgradeFirmwareButton->m_cRect);
        vDrawText(c, CXPRect{b.right + t(5), b.top, b.right + t(5) + t(250), b.bottom}, strTQN29Font(), 10,
                  CXPString(chVersion), TQN29_LEFT_MIDDLE, CXPColour(0xFFFFFF00));
    }
    // The heading and the numbers hang from the function combos, so they move with them.
    const CXPRect r0 = CBaseControl::cNormalised(m_apcGPIOFunctionCombo[0]->m_cRect);
    vLabel(c, "GPIO Configuration", CXPRect{M + t(5), r0.top - t(25), M + t(400) - t(20), r0.top - t(10)}, 12,
           TQN29_LEFT_MIDDLE);
    for (int32_t i = 0; i < static_cast<int32_t>(GPIO_INPUTS); ++i)
    {
        const CXPRect ri = CBaseControl::cNormalised(m_apcGPIOFunctionCombo[i]->m_cRect);
        char chNumber[8];
        std::snprintf(chNumber, sizeof chNumber, "%d.", i + 1);
        // Up to the combo's left edge: the 10-wide box cut "1." into two lines.
        vLabel(c, chNumber, CXPRect{M + t(5), ri.top, ri.left - t(1), ri.bottom}, 10, TQN29_LEFT_MIDDLE);
    }
    // Draws a caption to the left of a field and skips it when the field is hidden, so no caption
    // stands alone. nLeft is the room for the text and has to grow with a longer caption.
    const auto vFieldLabel = [&](CBaseControl* pc, const char* psz, int32_t nLeft)
    {
        if (!pc->bIsVisible())
            return;
        const CXPRect a = CBaseControl::cNormalised(pc->m_cRect);
        const CXPRect r{a.left - t(nLeft), a.top, a.left, a.bottom};
        if (bTQN29Meets(r, D))
            vLabel(c, psz, r, 10, TQN29_LEFT_MIDDLE);
    };
    // The address gets its box just while static addressing is selected; the caption "IP : "
    // depends on the field's visibility alone.
    if (m_pcIPAddressText->bIsVisible() && bTQN29Meets(m_pcIPAddressText->m_cRect, D) &&
        m_pcDevice->m_bStaticIPSelected)
        vTQN29Box(c, m_pcIPAddressText->m_cRect, 2, 0.1f);
    vFieldLabel(m_pcIPAddressText, "IP : ", 20);
    vFieldLabel(m_pcDHCPCheckBox, "DHCP", 45);
    vFieldLabel(m_pcSubnetMaskText, "Subnet Mask : ", 75);
    if (m_pcSubnetMaskText->bIsVisible() && bTQN29Meets(m_pcSubnetMaskText->m_cRect, D))
        vTQN29Box(c, m_pcSubnetMaskText->m_cRect, 2, 0.1f);
}

// Shows the channels side by side, so the strips are narrower than on the output pages and carry
// just the first limiter captions. The number is k + 1 throughout, as there is no second half to
// count on from.
void CTQN29ControlPanel::vDrawAllOutputs(IGraphicsContext& c, const CXPRect& D)
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, M = t(6), T = t(70), S = t(8);
    const uint32_t n = m_ulChannels;
    if (n == 0)
        return;
    // At scale 1, W = 1000 and 16 channels give 980 / 16 = 61 per strip, so the second one runs
    // from 75 to 136.
    const int32_t w = (W - (S + 2 * M)) / static_cast<int32_t>(n);
    const bool bLimiters = !bIsLockOptionInForce(HIDE_OUTPUT_LIMITERS);
    for (uint32_t k = 0; k < n; ++k)
    {
        const int32_t x1 = M + S + w * static_cast<int32_t>(k), x2 = x1 + w;
        const CXPRect strip{x1 + t(3), T, x2 - t(3), H - M};
        if (!bTQN29Meets(strip, D))
            continue;
        // The fill comes before the frame; the other way round it would tint the line.
        vTQN29Box(c, strip, 5, 0.8f);
        vTQN29Frame(c, strip, 0xFFFFFFFF);
        char chNumber[8];
        std::snprintf(chNumber, sizeof chNumber, "%u", k + 1);
        vLabel(c, chNumber, CXPRect{x1 + t(3), T + t(2), x2 - t(3), T + t(13)}, 9, TQN29_CENTRED);
        const CXPRect r{x1 + t(3), T + t(18), x2 - t(3), T + t(28)};
        if (bLimiters)
        {
            vLabel(c, "Limiter", r, 8, TQN29_CENTRED);
            vLabel(c, "Threshold", cTQN29Down(r, t(10)), 8, TQN29_CENTRED);
        }
        if (!bIsLockOptionInForce(HIDE_OUTPUT_EQ))
        {
            const CXPRect e = CBaseControl::cNormalised(m_apcEQThumbnail[k]->m_cRect);
            vLabel(c, "EQ", CXPRect{e.left, e.top - t(10), e.right, e.top}, 8, TQN29_CENTRED);
        }
        if (!bIsLockOptionInForce(HIDE_OUTPUT_DELAY))
        {
            const CXPRect d = CBaseControl::cNormalised(m_apcDelayText[k]->m_cRect);
            vLabel(c, "Delay", CXPRect{d.left, d.top - t(12), d.right, d.top}, 8, TQN29_CENTRED);
        }
    }
}

// Goes through MAX_OUTPUTS, not the channel count, so the sixteen volume meters all have to exist
// before this view is painted.
void CTQN29ControlPanel::vDrawRestricted(IGraphicsContext& c, const CXPRect& D)
{
    const int32_t H = m_cViewSize.y;
    for (uint32_t k = 0; k < MAX_OUTPUTS; ++k)
    {
        const CXPRect m = CBaseControl::cNormalised(m_apcVolumeMeter[k]->m_cRect);
        // The text is turned upright: 150 is the room along the name and 14 the height of its
        // line. It is tied to the meter's right edge and to the bottom of the view.
        const CXPRect r{m.right - t(5), H - t(10), m.right - t(5) + t(150), H - t(10) + t(14)};
        vDrawTextRotated(c, r, strTQN29Font(), 10, m_pcDevice->strGetChannelName(k), 0,
                         m_cTextStyle.m_cColour, 270);
    }
    const CXPRect v = CBaseControl::cNormalised(m_pcVolumeText->m_cRect);
    const CXPRect r{v.left, v.top - t(20), v.right, v.top};
    if (bTQN29Meets(r, D))
        vLabel(c, "Volume", r, 12, TQN29_CENTRED);
}
