/*
 * The code paints in one fixed order: vDrawPanel saves the graphics state, lays what the views
 * share, hands over to the routine of the current view and restores the state. Most places are
 * worked out from the controls' current rectangles and the view size, with offsets scaled by d, so
 * the controls must be laid out before a draw. The frames and boxes are half transparent, which
 * makes the order matter: background, frame, inner box, then caption. Device state, lock options
 * and the requested view decide which parts appear. Drawing also writes one piece of state, the
 * text colour of the online status control.
 */
#include "ui/panels/rz6/RZ6ControlPanel.h"

// The panel's own drawing under its controls: background, global-mute frame, header frames, the
// channel strips and captions of the main and monitor views, the band columns of the EQ and DEQ
// views, the scale and band labels of the GEQ view, and the sections of the presets and system
// views. Every element is tested against the dirty rectangle first, so a control's redraw repaints
// only what lies under it; a meter's or a graph's own redraw paints nothing of the panel at all.

#include "core/Core.h"
#include "devices/rz6/RZ6Device.h"
#include "foundation/AppPreferences.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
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
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <cstdio>
#include <string>

namespace
{
// Layout lengths go through here. The corner radii, the one-pixel line widths and a few small
// offsets in the GEQ scale are passed as plain numbers instead.
int32_t d(int32_t n)
{
    return iScale(n);
}

// Built on the first call and then handed out by reference, so a redraw with dozens of captions
// does not construct the string again for each of them.
const CXPString& strOxygen()
{
    static const CXPString s_str("Oxygen");
    return s_str;
}

// The element's rectangle is normalised first, just as the fills below do it, so the test and the
// drawing work on the same area. D is used as it comes.
bool bRZ6Meets(const CXPRect& r, const CXPRect& D)
{
    return CBaseControl::bRectsMeet(CBaseControl::cNormalised(r), D);
}

// The fills of the drawing.
void vDarkFrame(IGraphicsContext& c, const CXPRect& r)
{
    vFillRoundedRectRGBA(c, CBaseControl::cNormalised(r), 5, 0.1f, 0.1f, 0.1f, 0.5f);
}

void vLightStrip(IGraphicsContext& c, const CXPRect& r)
{
    vFillRoundedRectRGBA(c, CBaseControl::cNormalised(r), 5, 0.8f, 0.8f, 0.8f, 0.5f);
}

void vGreyBox(IGraphicsContext& c, const CXPRect& r)
{
    vFillRoundedRectRGBA(c, CBaseControl::cNormalised(r), 3, 0.5f, 0.5f, 0.5f, 0.5f);
}

void vWhiteEdge(IGraphicsContext& c, const CXPRect& r)
{
    vStrokeRoundedRectColour(c, CBaseControl::cNormalised(r), 5, 1, CXPColour(0xFFFFFFFF));
}

void vField(IGraphicsContext& c, const CXPRect& r)
{
    vFillRoundedRectRGBA(c, CBaseControl::cNormalised(r), 2, 0.1f, 0.1f, 0.1f, 0.5f);
}

// The one route for unrotated text, white unless a colour is given. The text goes through
// CXPString, and ulFlags takes a value of the alignment enum below.
void vCaption(IGraphicsContext& c, const CXPRect& r, int32_t nSize, const char* psz, uint32_t ulFlags,
              CXPColour cColour = CXPColour(0xFFFFFFFF))
{
    vDrawText(c, CBaseControl::cNormalised(r), strOxygen(), nSize, CXPString(psz), ulFlags, cColour);
}

// Shorthands of the captions' places by a control's rectangle.
CXPRect cAboveBy(const CXPRect& C, int32_t n)
{
    return CXPRect{C.left, C.top - n, C.right, C.top};
}

// A box as large as C that ends where C begins, moved down by nDown. With C from 100 to 114 the
// top is 200 - 114 = 86, so the box is 86 to 100; with nDown = 2 it is 88 to 102 and reaches
// slightly into the control.
CXPRect cBoxAbove(const CXPRect& C, int32_t nDown = 0)
{
    return CXPRect{C.left, 2 * C.top - C.bottom + nDown, C.right, C.top + nDown};
}

// Gives a caption 10 scaled units more on either side, for words wider than the control they
// belong to. The centre stays where it was, so centred text does not shift.
CXPRect cWidened(const CXPRect& C)
{
    return CXPRect{C.left - d(10), C.top, C.right + d(10), C.bottom};
}

// C moved up as a whole, keeping its height. Its lower part therefore still overlaps a control
// taller than 15 units, which is why the callers with tall buttons align the text to the top.
CXPRect cUp15(const CXPRect& C)
{
    return CXPRect{C.left, C.top - d(15), C.right, C.bottom - d(15)};
}

// The mirror of C across its left edge: C from 50 to 80 gives 20 to 50, with the same top and
// bottom.
CXPRect cBoxLeftOf(const CXPRect& C)
{
    return CXPRect{2 * C.left - C.right, C.top, C.left, C.bottom};
}

// Labels under the logo of the maker's models.
const char* pszRZ6ModelLabel(int32_t lModel)
{
    switch (lModel)
    {
    case 301:
        return "K37S";
    case 302:
        return "UK37S";
    case 311:
        return "K37X";
    case 312:
        return "UK37X";
    default:
        return "";
    }
}

// Indexed by GEQ band in step with the faders, so the order matters. Too many entries fail to
// compile, but too few would leave null pointers at the end that vDrawGEQView would pass on as
// text.
constexpr const char* RZ6_GEQ_BAND_LABELS[CRZ6ControlPanel::GEQ_BANDS] = {
    "31",  "40", "50",   "63",  "80", "100", "125",  "160", "200", "250", "315", "400", "500",  "630",
    "800", "1k", "1k25", "1k6", "2k", "2k5", "3k15", "4k",  "5k",  "6k3", "8k",  "10k", "12k5", "16k"};

// Each value is a sum: 1, 2 or 4 for left, centre or right, plus 16, 32 or 64 for top, middle or
// bottom. CENTRE is thus 32 + 2 = 34, and CENTRE_UNLIMITED is the same with 128 added to lift the
// width limit.
enum : uint32_t
{
    TOP_LEFT = 17,
    TOP_CENTRE = 18,
    LEFT = 33,
    CENTRE = 34,
    RIGHT = 36,
    BOTTOM_CENTRE = 66,
    CENTRE_UNLIMITED = 162,
};
} // namespace

// The early return comes before the state is saved, so saves and restores stay paired; a new exit
// added after the save must restore too. A view without a case still gets the common parts.
void CRZ6ControlPanel::vDrawPanel(IGraphicsContext& c, const CXPRect& D)
{
    if (bIsOwnLayerRepaint(D))
        return;
    c.vSaveGState();
    vDrawCommon(c, D);
    switch (nGetCurrentView())
    {
    case VIEW_MAIN:
    case VIEW_MONITOR:
        vDrawStripViews(c, D);
        break;
    case VIEW_EQ:
        vDrawEQView(c, D);
        break;
    case VIEW_DEQ:
        vDrawDEQView(c, D);
        break;
    case VIEW_GEQ:
        vDrawGEQView(c, D);
        break;
    case VIEW_PRESETS:
        vDrawPresetsView(c, D);
        break;
    case VIEW_SYSTEM:
        vDrawSystemView(c, D);
        break;
    default:
        break;
    }
    c.vRestoreGState();
}

// Runs before the view's own routine because it lays the background. The numbered steps go from
// back to front, and the firmware notice has to follow the name frame it lies on.
void CRZ6ControlPanel::vDrawCommon(IGraphicsContext& c, const CXPRect& D)
{
    CRZ6Device& dev = *m_pcDevice;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const int32_t nView = nGetCurrentView();

    // 1. Background.
    c.vSetFillColour(CXPColour(ulGetBackgroundColour() | 0xFF000000u).cGetDeviceRGB());
    // The OR above forces full opacity, so this wipes whatever stood in D. Anything that meets D
    // has to be drawn again after this point or it is gone.
    c.vFillRect(cGfxRect(D));

    // 2. Global mute: a red frame around the edge.
    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        c.vSetStrokeColour(CXPColour(0xFFFF0000).cGetDeviceRGB());
        c.vSetLineWidth(d(6));
        c.vStrokeRect(cGfxRect(CXPRect{d(2), d(2), W - d(2), H - d(2)}));
    }

    // 3. Device name frame.
    const CXPRect& rName = m_pcDeviceNameText->m_cRect;
    const CXPRect rNameFrame{rName.left, rName.top, rName.right, rName.bottom - d(2)};
    if (bRZ6Meets(rNameFrame, D))
    {
        vDarkFrame(c, rNameFrame);
        vStrokeRoundedRectColour(c, CBaseControl::cNormalised(rNameFrame), 5, 1, CXPColour(0xFF009CBE));
    }

    // 4. Firmware notice, at the right end of the name frame.
    if (dev.bIsConnected() && dev.bIsFirmwareUpdateAvailable())
    {
        // Centres the icon on the frame's height. A frame from 10 to 40 has its middle at 25, so
        // the icon, 20 high, runs from 15 to 35.
        const int32_t lTop = rNameFrame.top + (rNameFrame.bottom - rNameFrame.top) / 2 - d(10);
        const CXPRect rIcon{rNameFrame.right - d(2) - d(22), lTop, rNameFrame.right - d(2), lTop + d(20)};
        if (const CXPImage* pcIcon = CRZ6Device::pcGetWarningIcon())
            pcIcon->vDraw(c, rIcon);
        vCaption(c, CXPRect{rIcon.left - d(300), rIcon.top, rIcon.left, rIcon.bottom}, 10,
                 "Firmware Update Available", RIGHT, CXPColour(255, 255, 255, 0));
    }

    // 5. Online state frame; the text is green online and red offline.
    const CXPRect& rOnline = m_pcOnlineStatusText->m_cRect;
    const CXPRect rOnlineFrame{rOnline.left, rOnline.top, rOnline.right, rOnline.bottom - d(2)};
    if (bRZ6Meets(rOnlineFrame, D))
    {
        // Drawing changes the control here. The colour follows the connection only when the frame
        // meets D, so a change of connection shows once this area has been invalidated.
        m_pcOnlineStatusText->m_cTextColour =
            dev.bIsConnected() ? CXPColour(255, 0, 160, 0) : CXPColour(255, 230, 0, 0);
        vDarkFrame(c, rOnlineFrame);
    }

    // 6. Model label under the logo.
    const CXPRect& rLogo = m_pcLogoImage->m_cRect;
    const CXPRect rLabel{rLogo.left, rLogo.bottom, rLogo.right, rLogo.bottom + d(10)};
    if (bRZ6Meets(rLabel, D))
    {
        // The model is looked up on each draw, so the label follows a change of m_ulModelId at the
        // next repaint of this area.
        const char* pszLabel = pszRZ6ModelLabel(dev.m_ulModelId);
        if (*pszLabel)
            vCaption(c, rLabel, 10, pszLabel, LEFT, CXPColour(255, 0, 156, 190));
    }

    // 7. "View" frame around the view buttons.
    const CXPRect& rRouting = m_pcRoutingViewButton->m_cRect;
    // The frame spans from the routing button to the monitor button and goes 15 units below them,
    // which leaves the room for the caption under the buttons.
    const CXPRect rView{rRouting.left - d(2), rRouting.top, m_pcMonitorViewButton->m_cRect.right + d(2),
                        rRouting.bottom + d(15)};
    if (bRZ6Meets(rView, D))
    {
        vDarkFrame(c, rView);
        vCaption(c, CXPRect{rView.left, rRouting.bottom, rView.right, rView.bottom}, 10, "View",
                 BOTTOM_CENTRE);
    }

    // 8-10. The channel selection frames of views 1-3.
    if ((nView == VIEW_EQ || nView == VIEW_DEQ || nView == VIEW_GEQ) && m_ulInputs > 0)
    {
        // Each view has its own lock option for the input side, so hiding the input EQ leaves the
        // input frame of the DEQ and GEQ views in place.
        const uint32_t ulBit = nView == VIEW_EQ    ? HIDE_INPUT_EQ
                               : nView == VIEW_DEQ ? HIDE_INPUT_DEQ
                                                   : HIDE_INPUT_GEQ;
        const CXPRect& rFirst = m_pcChannelSelectButton[0]->m_cRect;
        const CXPRect rInputs{rFirst.left - d(2), rFirst.top,
                              m_pcChannelSelectButton[m_ulInputs - 1]->m_cRect.right + d(2),
                              rFirst.bottom + d(15)};
        // While the option is in force the frame and its caption are left out together, so no
        // empty frame remains.
        if (bRZ6Meets(rInputs, D) && !bIsLockOptionInForce(ulBit))
        {
            vDarkFrame(c, rInputs);
            vCaption(c, CXPRect{rInputs.left, rFirst.bottom, rInputs.right, rInputs.bottom}, 10, "Inputs",
                     BOTTOM_CENTRE);
        }
        if (m_ulOutputs > 0)
        {
            // Output buttons start at MAX_INPUTS whatever the number of inputs the model has; the
            // slots between m_ulInputs and MAX_INPUTS are not used here.
            const CXPRect& rOut = m_pcChannelSelectButton[MAX_INPUTS]->m_cRect;
            // DEQ and GEQ have no output side to select, so the outputs frame belongs to the EQ
            // view alone.
            if (nView == VIEW_EQ)
            {
                const CXPRect rOutputs{rOut.left - d(2), rOut.top,
                                       m_pcChannelSelectButton[MAX_INPUTS + m_ulOutputs - 1]->m_cRect.right +
                                           d(2),
                                       rOut.bottom + d(15)};
                if (bRZ6Meets(rOutputs, D) && !bIsLockOptionInForce(HIDE_OUTPUT_EQ))
                {
                    vDarkFrame(c, rOutputs);
                    vCaption(c, CXPRect{rOutputs.left, rOut.bottom, rOutputs.right, rOutputs.bottom}, 10,
                             "Outputs", BOTTOM_CENTRE);
                }
            }
            // The area to the left of the selection buttons, level with the output row. Unlike the
            // outputs frame it is drawn in all three views and does not ask the lock options.
            const CXPRect rSide{d(6), rOut.top - d(2), rFirst.left - d(12), rOut.bottom + d(15)};
            if (bRZ6Meets(rSide, D))
                vDarkFrame(c, rSide);
        }
    }
}

// One loop serves both views and both sides: first the strip, its number and the EQ and Delay
// captions, then a branch for main inputs, main outputs or monitor outputs. Monitor inputs match
// no branch and need nothing further.
void CRZ6ControlPanel::vDrawStripViews(IGraphicsContext& c, const CXPRect& D)
{
    const uint32_t ulChannels = ulNumChannels();
    // A model without channels has no strips (and nothing to divide by).
    if (ulChannels == 0)
        return;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, g = d(6), T = d(70);
    const bool bMain = nGetCurrentView() == VIEW_MAIN;
    // Whole pixels per strip, so the remainder of the division stays free at the right. At scale
    // 1, a width of 820 with 8 channels gives (820 - 12 - 8) / 8 = 100.
    const int32_t s = (W - 2 * g - d(8)) / static_cast<int32_t>(ulChannels);
    const bool bLettered = m_pcDevice->bHasLetteredOutputs();
    for (uint32_t n = 0; n < ulChannels; ++n)
    {
        const bool bIn = n < m_ulInputs;
        // Two numberings meet here: n counts the strips without gaps, ch indexes the control
        // arrays, where outputs begin at MAX_INPUTS. Using n for the controls would pick the wrong
        // ones on models with fewer inputs.
        const uint32_t ch = bIn ? n : MAX_INPUTS + (n - m_ulInputs);
        // Outputs are shifted by 8 more units, which makes the gap between the two sides. With
        // strips of 100 and 4 inputs, input 3 starts at 306 and the first output at 14 + 400 =
        // 414.
        const int32_t x = (bIn ? g : g + d(8)) + static_cast<int32_t>(n) * s;
        const CXPRect rStrip{x + d(3), T, x + s - d(3), H - g};
        const CXPRect rNumber{x + d(3), T + d(1), x + s - d(3), T + d(13)};
        if (bRZ6Meets(rStrip, D))
        {
            if (bIn)
                vDarkFrame(c, rStrip);
            else
                vLightStrip(c, rStrip);
            vWhiteEdge(c, rStrip);
        }
        // One character and its terminator, so the name has room for a single letter or digit.
        char chNumber[2] = {0, 0};
        const uint32_t ulIndex = bIn ? n : n - m_ulInputs;
        // Inputs carry letters in both views. Outputs carry letters only in the main view of a
        // device with lettered outputs, and digits otherwise; digits hold up to index 8, which
        // gives '9'.
        chNumber[0] = static_cast<char>(bIn || (bMain && bLettered) ? 'A' + ulIndex : '1' + ulIndex);
        if (bRZ6Meets(rNumber, D))
            vCaption(c, rNumber, 9, chNumber, CENTRE);
        const uint32_t ulEQBit = bIn ? HIDE_INPUT_EQ : HIDE_OUTPUT_EQ;
        const uint32_t ulDelayBit = bIn ? HIDE_INPUT_DELAY : HIDE_OUTPUT_DELAY;
        // The caption hangs on the channel's own button, so it moves with the layout. The lock
        // option is asked separately for inputs and outputs.
        const CXPRect rEQ = cAboveBy(m_pcChannelEQButton[ch]->m_cRect, d(10));
        if (bRZ6Meets(rEQ, D) && !bIsLockOptionInForce(ulEQBit))
            vCaption(c, rEQ, 8, "EQ", bIn && !bMain ? TOP_CENTRE : CENTRE);
        const CXPRect rDelay = cAboveBy(m_pcChannelDelayText[ch]->m_cRect, d(12));
        if (bRZ6Meets(rDelay, D) && !bIsLockOptionInForce(ulDelayBit))
            vCaption(c, rDelay, 8, "Delay", CENTRE);

        if (bIn && bMain)
        {
            // The lower edge comes from the first input's knee text for all strips, so the boxes
            // end level. This relies on the compressor controls standing at the same height in
            // each strip.
            const CXPRect rComp{x + d(6), T + d(10), x + s - d(6),
                                m_pcInputCompKneeText[0]->m_cRect.bottom + d(10)};
            if (bRZ6Meets(rComp, D))
                vGreyBox(c, rComp);
            const CXPRect rTitle{x + d(3), T + d(18), x + s - d(3), T + d(28)};
            if (bRZ6Meets(rTitle, D))
                vCaption(c, rTitle, 8, "Compressor", CENTRE);
            // The option governs the parameter captions; the box and the title above are drawn
            // either way.
            if (!bIsLockOptionInForce(HIDE_INPUT_COMPRESSOR))
            {
                const std::pair<CTextControl*, const char*> aCaptions[] = {
                    {m_pcInputCompThresholdText[ch], "Threshold"},
                    {m_pcInputCompAttackText[ch], "Attack"},
                    {m_pcInputCompReleaseText[ch], "Release"},
                    {m_pcInputCompRatioText[ch], "Ratio"},
                    {m_pcInputCompKneeText[ch], "Knee"}};
                for (const auto& [pc, psz] : aCaptions)
                {
                    // The caption has the value's size and sits 15 units higher. It is placed from
                    // the control, so a moved control takes its caption along.
                    const CXPRect r{pc->m_cRect.left, pc->m_cRect.top - d(15), pc->m_cRect.right,
                                    pc->m_cRect.bottom - d(15)};
                    if (bRZ6Meets(r, D))
                        vCaption(c, r, 8, psz, CENTRE);
                }
            }
        }
        else if (!bIn && bMain)
        {
            // The main view shows either the routing matrix or the limiters in the output strips,
            // and the requested view tells which.
            const bool bRouting = m_ulRequestedView.load() == SHOW_ROUTING;
            // The height grows with the number of inputs: with 4 inputs the box runs from T + 10
            // to T + 282.
            const CXPRect rBox{x + d(6), T + d(10), x + s - d(6),
                               T + d(2) + d(70) * static_cast<int32_t>(m_ulInputs)};
            if (!bIsLockOptionInForce(HIDE_MATRIX))
            {
                if (bRZ6Meets(rBox, D))
                    vGreyBox(c, rBox);
                if (bRouting)
                    for (uint32_t r = 0; r < m_ulInputs; ++r)
                    {
                        // Signed copy for the coordinate arithmetic. Rows are 12 high and 66
                        // apart: row A is at T + 13 to T + 25, row B at T + 79 to T + 91. Only the
                        // inputs the model has get a letter.
                        const int32_t lr = static_cast<int32_t>(r);
                        const CXPRect rRow{x + d(5), T + d(13) + d(66) * lr, x + d(14),
                                           T + d(25) + d(66) * lr};
                        const char chRow[2] = {static_cast<char>('A' + r), 0};
                        if (bRZ6Meets(rRow, D))
                            vCaption(c, rRow, 8, chRow, LEFT);
                    }
            }
            if (!bRouting && !bIsLockOptionInForce(HIDE_OUTPUT_LIMITERS))
            {
                // Offsets from the strip's top T, not taken from the limiter controls as the
                // compressor captions are. If those controls move, these numbers must be changed
                // by hand.
                const std::pair<int32_t, const char*> aLimiter[] = {
                    {18, "Limiter"}, {78, "Threshold"}, {113, "Attack"}, {148, "Release"}};
                for (const auto& [a, psz] : aLimiter)
                {
                    const CXPRect r{x + d(3), T + d(a), x + s - d(3), T + d(a) + d(10)};
                    if (bRZ6Meets(r, D))
                        vCaption(c, r, 8, psz, CENTRE);
                }
                // Each "Clip" goes with the caption under it.
                const std::pair<int32_t, const char*> aClip[] = {{198, "Threshold"}, {238, "Release"}};
                for (const auto& [a, psz] : aClip)
                {
                    const CXPRect rLower{x + d(3), T + d(a), x + s - d(3), T + d(a) + d(10)};
                    if (bRZ6Meets(rLower, D))
                    {
                        vCaption(c, CXPRect{rLower.left, rLower.top - d(10), rLower.right, rLower.top}, 8,
                                 "Clip", CENTRE);
                        vCaption(c, rLower, 8, psz, CENTRE);
                    }
                }
            }
        }
        else if (!bIn && !bIsLockOptionInForce(HIDE_OUTPUT_LIMITERS))
        {
            const std::pair<int32_t, const char*> aMonitor[] = {{18, "Limiter"}, {28, "Threshold"}};
            for (const auto& [a, psz] : aMonitor)
            {
                const CXPRect r{x + d(3), T + d(a), x + s - d(3), T + d(a) + d(10)};
                if (bRZ6Meets(r, D))
                    vCaption(c, r, 8, psz, CENTRE);
            }
        }
    }
}

// The first channel of the selected side supplies all positions, whichever channel is selected.
// This holds as long as the controls of a side lie on top of each other.
void CRZ6ControlPanel::vDrawEQView(IGraphicsContext& c, const CXPRect& D)
{
    // Read once for the whole routine, so that graph, column count and captions agree on one side
    // even if the selection changes during the drawing.
    const uint32_t ulSel = m_ulSelectedChannel.load();
    const bool bInput = ulSel < MAX_INPUTS;
    const uint32_t ulFirst = bInput ? 0 : MAX_INPUTS;
    // Without a graph there is no anchor for the frame and the columns, so nothing of this view is
    // drawn.
    if (!m_pcPEQGraph[ulFirst])
        return;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, g = d(6);
    const CXPRect& rGraph = m_pcPEQGraph[ulFirst]->m_cRect;
    const CXPRect rFrame{rGraph.left, rGraph.bottom, rGraph.right, H - g};
    if (bRZ6Meets(rFrame, D))
    {
        vDarkFrame(c, rFrame);
        // The casts give both arms of the choice one pointer type; only the rectangle is needed.
        const CXPRect& B = (bInput ? static_cast<CBaseControl*>(m_pcInputEQBypassButton[0])
                                   : static_cast<CBaseControl*>(m_pcOutputEQBypassButton[0]))
                               ->m_cRect;
        // Ends 15 units before the button and is 30 units wider than it. A button from 300 to 360
        // puts the caption at 195 to 285.
        const CXPRect rCaption{B.left - (B.right - B.left) - d(45), B.top, B.left - d(15), B.bottom};
        // Stretches to the output bypass button when there is one, so a single box lies under the
        // caption and the buttons of both sides.
        const CXPRect rGrey{
            rCaption.left, B.top,
            m_pcOutputEQBypassButton[0] ? m_pcOutputEQBypassButton[0]->m_cRect.right : B.right, B.bottom};
        if (bRZ6Meets(rGrey, D))
            vGreyBox(c, rGrey);
        if (bRZ6Meets(rCaption, D))
            vCaption(c, rCaption, 10, "Bypass All EQ", RIGHT);
    }
    // The preference changes just the name of the parameter. Without a core the label stays "Q".
    const bool bBandwidth = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    // Inputs have a high-pass column before the bands; outputs have a low-pass column after them
    // as well, hence one or two extra columns.
    const int32_t nCols =
        bInput ? static_cast<int32_t>(INPUT_BANDS) + 1 : static_cast<int32_t>(OUTPUT_BANDS) + 2;
    const int32_t w = (W - 2 * g) / nCols;
    for (int32_t j = 0; j < nCols; ++j)
    {
        const CXPRect rCol{g + j * w + d(5), rGraph.bottom + g + d(20), g + (j + 1) * w - d(5), H - g - d(5)};
        if (bRZ6Meets(rCol, D))
        {
            vGreyBox(c, rCol);
            // Band columns are headed by j itself because column 0 is the filter, so column 1 is
            // band 1 and reads array index 0.
            std::string strHeading = j == 0 ? "HPF" : (!bInput && j == nCols - 1) ? "LPF" : std::to_string(j);
            vCaption(c, CXPRect{rCol.left, rCol.top, rCol.right, rCol.top + d(12)}, 10, strHeading.c_str(),
                     CENTRE);
        }
        // The captions over the first channel's controls of the side, where the selected one's show.
        const auto vOver = [&](const CBaseControl* pc, const char* psz, bool bWiden, bool bType)
        {
            if (!pc)
                return;
            CXPRect r = bType ? cUp15(pc->m_cRect) : cBoxAbove(pc->m_cRect);
            if (bWiden)
                r = cWidened(r);
            if (bRZ6Meets(r, D))
                vCaption(c, r, 10, psz, bType ? TOP_CENTRE : CENTRE);
        };
        if (bInput)
        {
            if (j == 0)
            {
                vOver(m_pcInputHPFTypeButton[0], "Type", true, true);
                vOver(m_pcInputHPFFreqText[0], "Frequency", true, false);
            }
            else
            {
                // Back from column to band index; column 0 was handled above, so b never becomes
                // negative.
                const int32_t b = j - 1;
                vOver(m_pcInputPEQTypeButton[0][b], "Type", true, true);
                vOver(m_pcInputPEQGainText[0][b], "Gain", false, false);
                vOver(m_pcInputPEQQText[0][b], bBandwidth ? "BW" : "Q", false, false);
                vOver(m_pcInputPEQFreqText[0][b], "Frequency", true, false);
            }
        }
        else if (j == 0)
        {
            vOver(m_pcOutputHPFTypeButton[0], "Type", true, true);
            vOver(m_pcOutputHPFFreqText[0], "Freq", true, false);
        }
        else if (j == nCols - 1)
        {
            vOver(m_pcOutputLPFTypeButton[0], "Type", true, true);
            vOver(m_pcOutputLPFFreqText[0], "Freq", true, false);
        }
        else
        {
            const int32_t b = j - 1;
            vOver(m_pcOutputPEQTypeButton[0][b], "Type", true, true);
            vOver(m_pcOutputPEQGainText[0][b], "Gain", true, false);
            vOver(m_pcOutputPEQQText[0][b], bBandwidth ? "BW" : "Q", true, false);
            vOver(m_pcOutputPEQFreqText[0][b], "Freq", true, false);
        }
    }
}

// The frame is drawn for any selection, the columns only for an input. Each band column then gets
// its box, number and captions from that band's controls.
void CRZ6ControlPanel::vDrawDEQView(IGraphicsContext& c, const CXPRect& D)
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, g = d(6);
    const CXPRect& rGraph = m_pcDEQGraph->m_cRect;
    const CXPRect rFrame{rGraph.left, rGraph.bottom + g, rGraph.right, H - g};
    if (bRZ6Meets(rFrame, D))
        vDarkFrame(c, rFrame);
    // Outputs have no DEQ. Their indices start at MAX_INPUTS, so this comparison turns them away
    // along with inputs the model lacks.
    if (m_ulSelectedChannel.load() >= m_ulInputs)
        return;
    const bool bBandwidth = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    // The 3 stands for the number of columns and has to agree with DEQ_BANDS, which runs the loop;
    // otherwise the columns no longer fill the frame.
    const int32_t w = (W - 2 * g - d(8)) / 3;
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        const int32_t x = g + static_cast<int32_t>(b) * w;
        const CXPRect rCol{x + d(5), rGraph.bottom + g + d(25), x + w - d(5), H - g - d(10)};
        if (bRZ6Meets(rCol, D))
        {
            vGreyBox(c, rCol);
            const char chBand[2] = {static_cast<char>('1' + b), 0};
            vCaption(c, CXPRect{rCol.left + d(5), rCol.top + d(5), rCol.left + d(20), rCol.top + d(20)}, 12,
                     chBand, CENTRE);
        }
        // Captions sit in a box of the control's height, let down by nDown to bring the text
        // closer to its control.
        const auto vOver = [&](const CBaseControl* pc, const char* psz, int32_t nDown, bool bWiden)
        {
            CXPRect r = cBoxAbove(pc->m_cRect, nDown);
            if (bWiden)
                r = cWidened(r);
            if (bRZ6Meets(r, D))
                vCaption(c, r, 8, psz, CENTRE);
        };
        vOver(m_pcDEQGainText[b], "Max Effect", d(2), true);
        vOver(m_pcDEQQText[b], bBandwidth ? "BW" : "Q", d(2), false);
        vOver(m_pcDEQFreqText[b], "Frequency", d(2), true);
        vOver(m_pcDEQThresholdText[b], "Threshold", d(2), false);
        vOver(m_pcDEQAttackText[b], "Attack", d(2), false);
        vOver(m_pcDEQReleaseText[b], "Release", d(2), false);
        vOver(m_pcDEQRatioText[b], "Ratio", d(2), false);
        vOver(m_pcDEQModeCombo[b], "Mode", d(1), false);
        const CXPRect rLeft = cBoxLeftOf(m_pcDEQTypeButton[b]->m_cRect);
        if (bRZ6Meets(rLeft, D))
        {
            // Splits the box for a caption of two lines. With a height of 20, h is 10: "Filter"
            // gets 0 to 10 and "Type" 11 to 21. An odd height gives the spare pixel to both lines.
            const int32_t h = (rLeft.bottom - rLeft.top) / 2;
            const CXPRect rUpper{rLeft.left, rLeft.top, rLeft.right, rLeft.bottom - h};
            vCaption(c, rUpper, 8, "Filter", LEFT);
            vCaption(c, CXPRect{rUpper.left, rUpper.top + h + 1, rUpper.right, rUpper.bottom + h + 1}, 8,
                     "Type", LEFT);
        }
    }
}

// The scale and the band labels share one test with the frame: any hit repaints the whole set, so
// nothing below is tested again.
void CRZ6ControlPanel::vDrawGEQView(IGraphicsContext& c, const CXPRect& D)
{
    const int32_t H = m_cViewSize.y, g = d(6);
    const CXPRect& rGraph = m_pcGEQGraph->m_cRect;
    const CXPRect rFrame{rGraph.left, rGraph.bottom + g, rGraph.right, H - g};
    if (!bRZ6Meets(rFrame, D))
        return;
    vDarkFrame(c, rFrame);
    const CXPRect& F = m_pcGEQFader[0]->m_cRect;
    // The fader's width sets the inset of the scale at both ends, since the marks do not start at
    // the very edges of the fader.
    const int32_t f = F.right - F.left;
    // Example: a fader 16 wide from 200 to 382 has y0 = 200 + 10 = 210. The lower inset is 12, so
    // the span is 160 and the step 20: +12 at 210, 0 at 290, -12 at 370.
    const int32_t y0 = F.top + (5 + f) / 2;
    // Kept as a double so that rounding does not add up: a span of 179 cut to whole steps of 22
    // would put the last label 3 pixels too high.
    const double dStep = static_cast<double>(F.bottom - y0 - (8 + f) / 2) / 8.0;
    for (int32_t j = 0; j <= 8; ++j)
    {
        const std::string str = std::to_string(12 - 3 * j);
        const double dy = y0 + j * dStep;
        vCaption(
            c, CXPRect{F.left - f - d(7), static_cast<int32_t>(dy - 5), F.left, static_cast<int32_t>(dy + 5)},
            10, str.c_str(), LEFT);
    }
    for (uint32_t b = 0; b < GEQ_BANDS; ++b)
    {
        // Centred over the fader; the text layout keeps its box's width even without a width limit,
        // so the box is widened to hold "3k15" whole.
        const CXPRect& r = m_pcGEQFader[b]->m_cRect;
        vCaption(c, cWidened(CXPRect{r.left, rFrame.top, r.right, r.top}), 8, RZ6_GEQ_BAND_LABELS[b],
                 CENTRE_UNLIMITED);
    }
}

// Three frames: presets at the left with a fixed width, and at the right the current settings
// above the library, both taking the width that remains.
void CRZ6ControlPanel::vDrawPresetsView(IGraphicsContext& c, const CXPRect& D)
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, g = d(6), T = d(70);
    const auto vTitle = [&](const CXPRect& r, const char* psz) {
        vCaption(c, CXPRect{r.left + d(5), r.top + d(5), r.right - d(20), r.top + d(22)}, 12, psz, TOP_LEFT);
    };
    const CXPRect rPresets{g, T, g + d(400), H - g};
    if (bRZ6Meets(rPresets, D))
    {
        vDarkFrame(c, rPresets);
        vTitle(rPresets, "Presets");
        if (m_pcPresetList)
        {
            const CXPRect& L = m_pcPresetList->m_cRect;
            // A scroll bar takes 15 units from the list's right side, and the headings move left
            // with the columns by the same amount.
            const int32_t xr = L.right - (m_pcPresetList->bNeedsScrollBar() ? d(15) : 0);
            const int32_t y = L.top - d(2);
            // The first number is the distance from the right edge, one column per 14 units. With
            // xr = 385 at scale 1 the headings stand at 338, 352, 366 and 380.
            const std::pair<int32_t, const char*> aHeadings[] = {
                {42, "Mute On Recall"}, {28, "Recall Inputs"}, {14, "Recall Matrix"}, {0, "Recall Outputs"}};
            for (const auto& [n, psz] : aHeadings)
            {
                const int32_t x = xr - d(5) - d(n);
                vDrawTextRotated(c, CXPRect{x, y, x + d(100), y + d(14)}, strOxygen(), 9, CXPString(psz), 0,
                                 CXPColour(0xFFFFFFFF), 270);
            }
        }
    }
    const CXPRect rCurrent{g + d(400) + g, T, W - g, T + d(80)};
    if (bRZ6Meets(rCurrent, D))
    {
        vDarkFrame(c, rCurrent);
        vTitle(rCurrent, "Current Settings");
    }
    const CXPRect rLibrary{g + d(400) + g, T + d(80) + g, W - g, T + d(80) + g + d(80)};
    if (bRZ6Meets(rLibrary, D))
    {
        vDarkFrame(c, rLibrary);
        vTitle(rLibrary, "Preset Library");
    }
}

// Sections are independent of each other: information, firmware version, input and output modes,
// network fields. Captions and fields are tested apart, so a redraw of an address text need not
// repaint its caption.
void CRZ6ControlPanel::vDrawSystemView(IGraphicsContext& c, const CXPRect& D)
{
    CRZ6Device& dev = *m_pcDevice;
    const int32_t g = d(6), T = d(70);
    const CXPRect rInfo{g, T, g + d(400), T + d(240)};
    if (bRZ6Meets(rInfo, D))
    {
        vDarkFrame(c, rInfo);
        vCaption(c, CXPRect{rInfo.left + d(5), rInfo.top + d(5), rInfo.right - d(20), rInfo.top + d(22)}, 12,
                 "Information", LEFT);
        // One line per newline; text after the last newline is not drawn.
        const std::string strInfo = dev.strGetDeviceInfoText().sGetString();
        size_t nStart = 0;
        int32_t n = 0;
        // With "A\nB\nC" the rows A and B appear. Two newlines in a row give an empty line that
        // still takes its row. Rows are 15 units apart, and the frame holds thirteen of them.
        for (size_t nEnd = strInfo.find('\n'); nEnd != std::string::npos;
             nEnd = strInfo.find('\n', nStart), ++n)
        {
            const std::string strLine = strInfo.substr(nStart, nEnd - nStart);
            vCaption(c,
                     CXPRect{rInfo.left + d(5), rInfo.top + d(35) + d(15) * n, rInfo.right - d(20),
                             rInfo.top + d(52) + d(15) * n},
                     10, strLine.c_str(), LEFT);
            nStart = nEnd + 1;
        }
    }
    if (m_pcUpgradeFirmwareButton->bIsVisible())
    {
        const uint32_t v = dev.ulGetLatestFirmwareVersion();
        char chText[64];
        std::snprintf(chText, sizeof chText, "v%u.%u.%u.%u available", v / 10000000u,
                      (v % 10000000u) / 100000u, (v % 100000u) / 1000u, v % 1000u);
        const CXPRect& B = m_pcUpgradeFirmwareButton->m_cRect;
        vCaption(c, CXPRect{B.right + d(5), B.top, B.right + d(255), B.bottom}, 10, chText, LEFT,
                 CXPColour(255, 255, 255, 0));
    }
    const bool bInputs = dev.bHasInputModeSelect(), bOutputs = dev.bHasOutputModeSelect();
    const CXPRect rModes{g, T + d(260), g + d(400), T + d(560)};
    // One kind of mode selection is enough for the frame; the loop below then leaves out the
    // labels of the other kind.
    if (bRZ6Meets(rModes, D) && (bInputs || bOutputs) && !bIsLockOptionInForce(HIDE_AES))
    {
        vDarkFrame(c, rModes);
        vCaption(c, CXPRect{rModes.left + d(5), rModes.top + d(5), rModes.right - d(20), rModes.top + d(20)},
                 12, "Input / Output Mode", LEFT);
        // The order must match m_pcIOModeCombo: the two input pairs first, then the outputs. The
        // loop relies on that split when it compares i with 2.
        const char* apszLabels[NUM_IO_MODES] = {"Inputs A&B",  "Inputs C&D",  "Outputs 1&2",
                                                "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
        for (uint32_t i = 0; i < NUM_IO_MODES; ++i)
        {
            if ((i < 2 && !bInputs) || (i >= 2 && !bOutputs))
                continue;
            const CXPRect& C = m_pcIOModeCombo[i]->m_cRect;
            vCaption(c, CXPRect{rModes.left + d(5), C.top, C.left - d(5), C.bottom}, 10, apszLabels[i], LEFT);
        }
    }
    const CXPRect& rIP = m_pcIPAddressText->m_cRect;
    // The field behind the address appears only while the network editor is shown; at other times
    // the address stands as plain text.
    if (m_pcIPAddressText->bIsVisible() && bRZ6Meets(rIP, D) && dev.m_bNetworkEditorShown)
        vField(c, rIP);
    const CXPRect rIPCaption{rIP.left - d(20), rIP.top, rIP.left, rIP.bottom};
    if (m_pcIPAddressText->bIsVisible() && bRZ6Meets(rIPCaption, D))
        vCaption(c, rIPCaption, 10, "IP : ", LEFT);
    const CXPRect& rBox = m_pcDHCPCheckBox->m_cRect;
    const CXPRect rDHCP{rBox.left - d(45), rBox.top, rBox.left, rBox.bottom};
    if (m_pcDHCPCheckBox->bIsVisible() && bRZ6Meets(rDHCP, D))
        vCaption(c, rDHCP, 10, "DHCP", LEFT);
    const CXPRect& rMask = m_pcSubnetMaskText->m_cRect;
    const CXPRect rMaskCaption{rMask.left - d(75), rMask.top, rMask.left, rMask.bottom};
    if (m_pcSubnetMaskText->bIsVisible() && bRZ6Meets(rMaskCaption, D))
        vCaption(c, rMaskCaption, 10, "Subnet Mask : ", LEFT);
    // Here visibility alone decides, because the mask's field does not depend on the editor flag.
    if (m_pcSubnetMaskText->bIsVisible() && bRZ6Meets(rMask, D))
        vField(c, rMask);
}
