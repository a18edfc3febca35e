/*
 * Paints the static graphics beneath the panel's controls and builds the text of the system view's
 * information box. vDrawPanel is the entry: it paints the header with the background first, then
 * hands over to one painter chosen by the current view. The painters take most positions from the
 * controls' own rectangles, so the layout has to have placed the controls before anything is
 * drawn, and a moved control takes its caption along. vBox and vLabel do nearly all the painting,
 * and lock options in force on the device leave out the matching captions and boxes.
 */
#include "ui/panels/k37/K37ControlPanel.h"

#include "devices/k37/K37DeviceInfoText.h"

// The panel's own drawing under its controls: background, global-mute frame, header boxes, the
// channel-strip frames and labels of the overview and monitor, the EQ and DEQ band columns and
// the boxes of the presets and system views. Every element is tested against the dirty rectangle
// first, so a control's redraw repaints only what lies under it.

#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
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
#include <cstdio>
#include <mutex>
#include <string>

namespace
{
bool bMeets(const CXPRect& r, const CXPRect& rDirty)
{
    return CBaseControl::bRectsMeet(r, rDirty);
}

// Fills r with a translucent grey, using fGrey for all three colour channels. The radius is handed
// on as given; callers scale only the rectangle.
void vBox(IGraphicsContext& c, const CXPRect& r, const CXPRect& rDirty, float fGrey, float fAlpha,
          uint32_t ulRadius)
{
    if (bMeets(r, rDirty))
        vFillRoundedRectRGBA(c, r, ulRadius, fGrey, fGrey, fGrey, fAlpha);
}

// A rectangle of C's height ending d above C's top edge... moved up by d.
CXPRect cAbove(const CXPRect& r, int32_t d)
{
    // Both edges move by the same d, so the height is kept: 100..120 with d = 15 becomes 85..105.
    // The result overlaps r when r is taller than d.
    return CXPRect{r.left, r.top - d, r.right, r.bottom - d};
}

// Gives a rectangle of r's own height that ends exactly at r's top edge: 100..120 becomes 80..100,
// as 2 * 100 - 120 = 80.
CXPRect cDirectlyAbove(const CXPRect& r)
{
    return CXPRect{r.left, 2 * r.top - r.bottom, r.right, r.top};
}

// Adds d on each side, 2 * d in all, so that a caption can be wider than the narrow control it
// belongs to.
CXPRect cWiden(const CXPRect& r, int32_t d)
{
    return CXPRect{r.left - d, r.top, r.right + d, r.bottom};
}

// Model labels under the logo.
const char* pchModelLabel(int32_t lType)
{
    // The cases are model ids. An id not listed yields null, and the caller then draws no model
    // label at all, so a new model needs an entry here to show its name.
    switch (lType)
    {
    case 201:
        return "K37";
    case 209:
        return "UK37";
    case 202:
        return "K37M";
    case 204:
        return "DPX48";
    case 206:
        return "BX8";
    case 207:
        return "BX8M";
    case 216:
        return "K37 Lite";
    case 224:
        return "K37R";
    case 225:
        return "GP46";
    case 228:
        return "LP46";
    default:
        return nullptr;
    }
}
} // namespace

// Draws one caption in the panel's font and colour. The text is turned into a CXPString during the
// call, so callers may pass the c_str() of a temporary.
void CK37ControlPanel::vLabel(IGraphicsContext& cContext, const CXPRect& rDirty, const CXPRect& r,
                              const char* pchText, int32_t nSize, uint32_t ulFlags)
{
    if (!bMeets(r, rDirty))
        return;
    // The style keeps the last size drawn, with its style word reset.
    const CXPString strFont = m_cTextStyle.m_strFontName;
    // vSetFont rewrites the same style object the font name comes from, which is why it is given a
    // copy of the name and not the member itself.
    m_cTextStyle.vSetFont(strFont, m_cTextStyle.m_cColour, static_cast<float>(nSize));
    vDrawText(cContext, r, m_cTextStyle.m_strFontName, nSize, CXPString(pchText), ulFlags,
              m_cTextStyle.m_cColour);
}

void CK37ControlPanel::vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Leaves before even the background is filled when the base claims this rectangle as a repaint
    // of its own layer.
    if (bIsOwnLayerRepaint(rDirty))
        return;
    // W and H are already in scaled pixels. Fixed distances go through iScale before they are
    // combined with them; scaling W or H again would push everything off its place.
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    // The header has to come first because it fills the whole dirty rectangle with the background
    // colour and would cover anything drawn earlier.
    vDrawHeader(cContext, rDirty, W, H);
    // A view number outside the six known ones gets the header and background only.
    switch (nGetCurrentView())
    {
    case VIEW_OVERVIEW:
        vDrawStrips(cContext, rDirty, W, H, false);
        break;
    case VIEW_MONITOR:
        vDrawStrips(cContext, rDirty, W, H, true);
        break;
    case VIEW_EQ:
        vDrawEQView(cContext, rDirty, W, H);
        break;
    case VIEW_DEQ:
        vDrawDEQView(cContext, rDirty, W, H);
        break;
    case VIEW_PRESETS:
        vDrawPresetsView(cContext, rDirty, W, H);
        break;
    case VIEW_SYSTEM:
        vDrawSystemView(cContext, rDirty);
        break;
    default:
        break;
    }
}

void CK37ControlPanel::vDrawHeader(IGraphicsContext& c, const CXPRect& rDirty, int32_t W, int32_t H)
{
    // Background.
    const uint32_t ulBack = ulGetBackgroundColour();
    // The top byte is set so the fill is opaque whatever the background colour holds there;
    // otherwise earlier pixels could show through. Only the dirty rectangle is filled, which keeps
    // the rest of the panel untouched.
    c.vSetFillColour(CXPColour(ulBack | 0xFF000000u).cGetDeviceRGB());
    c.vFillRect(cGfxRect(rDirty));

    // Global mute frame.
    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        const CXPRect r{iScale(2), iScale(2), W - iScale(2), H - iScale(2)};
        vStrokeRoundedRectColour(c, r, 0, iScale(6), CXPColour(0xFFFF0000));
    }

    // Device name box and the firmware notice in it.
    const CXPRect& rName = m_pcDeviceNameText->m_cRect;
    const CXPRect rBox{rName.left, rName.top, rName.right, rName.bottom - iScale(2)};
    vBox(c, rBox, rDirty, 0.1f, 0.5f, 5);
    if (m_pcDevice->bIsConnected() && m_pcDevice->bIsFirmwareUpdateAvailable())
    {
        // The icon is centred on the box's height and sits at its right end: 22 units wide (from
        // 24 to 2 units before the edge) and 20 high.
        const int32_t cy = rBox.top + (rBox.bottom - rBox.top) / 2;
        const CXPRect rIcon{rBox.right - iScale(24), cy - iScale(10), rBox.right - iScale(2),
                            cy + iScale(10)};
        // Icon and text are tested separately, so either can be repainted alone. Without an icon
        // image the notice still appears as text.
        if (bMeets(rIcon, rDirty))
            if (const CXPImage* pcIcon = CK37Device::pcGetWarningIcon())
                pcIcon->vDraw(c, rIcon);
        const CXPRect rText{rIcon.left - iScale(300), rIcon.top, rIcon.left, rIcon.bottom};
        if (bMeets(rText, rDirty))
            vDrawText(c, rText, CXPString("Oxygen"), 10, CXPString("Firmware Update Available"), 36,
                      CXPColour(255, 255, 255, 0));
    }

    // Status box; the status text follows the online flag.
    const CXPRect& rStatus = m_pcOnlineStatusText->m_cRect;
    const CXPRect rStatusBox{rStatus.left, rStatus.top, rStatus.right, rStatus.bottom - iScale(2)};
    // The colour of the status text is set here, during painting, and not when the connection
    // changes. A change of the online flag therefore becomes visible only once this box lies in a
    // dirty rectangle.
    if (bMeets(rStatusBox, rDirty))
    {
        const CXPColour cInk =
            m_pcDevice->bIsConnected() ? CXPColour(255, 0, 160, 0) : CXPColour(255, 230, 0, 0);
        // The control keeps its colour in two places, and both are set to the same value so that
        // they cannot disagree.
        m_pcOnlineStatusText->m_cTextColour = cInk;
        m_pcOnlineStatusText->m_cTextStyle.m_cColour = cInk;
        vFillRoundedRectRGBA(c, rStatusBox, 5, 0.1f, 0.1f, 0.1f, 0.5f);
    }

    // Model label under the logo.
    const int32_t lType = m_pcDevice->m_ulModelId;
    // Model 224 gets text flags of its own; the other labelled models share one set.
    if (const char* pchModel = pchModelLabel(lType))
    {
        const CXPRect& rLogo = m_pcLogo->m_cRect;
        vLabel(c, rDirty, CXPRect{rLogo.left, rLogo.bottom, rLogo.right, rLogo.bottom + iScale(10)}, pchModel,
               10, lType == 224 ? 66 : 17);
    }

    // View box.
    const CXPRect rView{
        m_pcRoutingViewButton->m_cRect.left - iScale(2), m_pcRoutingViewButton->m_cRect.top - iScale(2),
        m_pcMonitorViewButton->m_cRect.right + iScale(2), m_pcRoutingViewButton->m_cRect.bottom + iScale(15)};
    // The box runs from the routing button to the monitor button, so these two have to stay the
    // ends of the button row. The 15 units below the buttons leave room for the caption.
    vBox(c, rView, rDirty, 0.1f, 0.5f, 5);
    vLabel(c, rDirty, CXPRect{rView.left, rView.top, rView.right, rView.bottom - iScale(3)}, "View", 10, 66);

    // Inputs, outputs and channel title boxes of the channel views.
    const int32_t nView = nGetCurrentView();
    const uint32_t nIn = m_ulInputs, nCh = ulNumChannels();
    // These conditions protect the indexing below: channel arrays hold the inputs first and then
    // the outputs, so index nIn is the first output and nIn - 1 the last input. With 4 inputs and
    // 8 outputs the output buttons are 4 to 11.
    if ((nView == VIEW_EQ || nView == VIEW_DEQ) && nCh > nIn && nIn > 0)
    {
        const CXPRect& rIn0 = m_pcChannelSelectButton[0]->m_cRect;
        const CXPRect& rOut0 = m_pcChannelSelectButton[nIn]->m_cRect;
        // Lock options come in pairs here: 3 (EQ view) and 5 (dynamic EQ view) remove the inputs
        // box, while 15 and 17 do the same for the outputs box.
        if (!bIsLockOptionInForce(nView == VIEW_EQ ? 3 : 5))
        {
            const CXPRect r{rIn0.left - iScale(2), rIn0.top - iScale(2),
                            m_pcChannelSelectButton[nIn - 1]->m_cRect.right + iScale(2),
                            rIn0.bottom + iScale(15)};
            vBox(c, r, rDirty, 0.1f, 0.5f, 5);
            vLabel(c, rDirty, CXPRect{r.left, r.top, r.right, r.bottom - iScale(3)}, "Inputs", 10, 66);
        }
        if (!bIsLockOptionInForce(nView == VIEW_EQ ? 15 : 17))
        {
            const CXPRect r{rOut0.left - iScale(2), rOut0.top - iScale(2),
                            m_pcChannelSelectButton[nCh - 1]->m_cRect.right + iScale(2),
                            rOut0.bottom + iScale(15)};
            vBox(c, r, rDirty, 0.1f, 0.5f, 5);
            vLabel(c, rDirty, CXPRect{r.left, r.top, r.right, r.bottom - iScale(3)}, "Outputs", 10, 66);
        }
        // The channel title box fills the space left of the first input button. It is drawn
        // whatever the lock options say, and still relies on that button's rectangle when the
        // inputs box is left out.
        vBox(c, CXPRect{iScale(6), rOut0.top - iScale(2), rIn0.left - iScale(12), rOut0.bottom + iScale(15)},
             rDirty, 0.1f, 0.5f, 5);
    }
}

// Draws one column per channel for both the overview and the monitor view; bMonitor replaces the
// compressor, matrix and full limiter captions with a short limiter heading.
void CK37ControlPanel::vDrawStrips(IGraphicsContext& c, const CXPRect& rDirty, int32_t W, int32_t H,
                                   bool bMonitor)
{
    const uint32_t nIn = m_ulInputs, nCh = ulNumChannels();
    // Without channels the column width below would be a division by zero.
    if (nCh == 0)
        return;
    // Twenty units are set aside for margins and the gap between inputs and outputs, and the
    // division drops the remainder. At scale 1 with W = 1020 and 12 channels a column is 1000 / 12
    // = 83 wide.
    const int32_t colW = (W - iScale(20)) / static_cast<int32_t>(nCh);
    const int32_t lType = m_pcDevice->m_ulModelId;
    const bool bLettered = m_pcDevice->bHasLetteredOutputs();
    // Captions shared by inputs and outputs. The option numbers are parameters because the two
    // kinds are locked separately: 3 and 7 for inputs, 15 and 19 for outputs.
    auto vEQAndDelay = [&](uint32_t j, uint32_t ulEQOption, uint32_t ulDelayOption)
    {
        if (!bIsLockOptionInForce(ulEQOption))
        {
            const CXPRect& r = m_pcEQThumbnail[j]->m_cRect;
            vLabel(c, rDirty, CXPRect{r.left, r.top - iScale(10), r.right, r.top}, "EQ", 8, 34);
        }
        if (!bIsLockOptionInForce(ulDelayOption))
        {
            const CXPRect& r = m_pcDelayText[j]->m_cRect;
            vLabel(c, rDirty, CXPRect{r.left, r.top - iScale(12), r.right, r.top}, "Delay", 8, 34);
        }
    };
    for (uint32_t j = 0; j < nCh; ++j)
    {
        const bool bInput = j < nIn;
        // Outputs start 8 units further right than their index alone would give, which forms the
        // gap between the groups. With columns of 83 and four inputs, the last input spans
        // 255..338 and the first output 346..429. Captions placed by these numbers must agree with
        // where the layout puts the strip's controls.
        const int32_t x0 = (bInput ? iScale(6) : iScale(14)) + static_cast<int32_t>(j) * colW;
        const int32_t x1 = x0 + colW;
        const CXPRect rColumn{x0 + iScale(3), iScale(70), x1 - iScale(3), H - iScale(6)};
        // A strip is skipped as a whole when its column is not dirty. Whatever a strip draws
        // therefore has to lie inside rColumn, or a repaint of just the outlying part would miss
        // it.
        if (!bMeets(rColumn, rDirty))
            continue;
        const CXPRect rName{x0 + iScale(3), iScale(71), x1 - iScale(3), iScale(83)};
        if (bInput)
        {
            // Model 224 marks its inputs with a thicker coloured frame, on the overview only; on
            // the monitor view it looks like the other models.
            if (lType == 224 && !bMonitor)
                vStrokeRoundedRectColour(c, rColumn, 5, 3, CXPColour(255, 176, 0, 0));
            else
                vStrokeRoundedRectColour(c, rColumn, 5, 1, CXPColour(0xFFFFFFFF));
            // Inputs are lettered from their index, 0 as A up to 3 as D; the trailing zero makes
            // the pair a C string.
            const char achLetter[2] = {static_cast<char>('A' + j), 0};
            if (!bMonitor)
            {
                // The box ends 10 units below the knee field, the lowest one it has to enclose. It
                // stays when option 9 removes the captions.
                vBox(c,
                     CXPRect{x0 + iScale(6), iScale(80), x1 - iScale(6),
                             m_pcCompKneeText[j]->m_cRect.bottom + iScale(10)},
                     rDirty, 0.5f, 0.5f, 3);
                vLabel(c, rDirty, rName, achLetter, 9, 34);
                vLabel(c, rDirty, CXPRect{x0 + iScale(3), iScale(88), x1 - iScale(3), iScale(98)},
                       "Compressor", 8, 34);
                if (!bIsLockOptionInForce(9))
                {
                    const char* apch[] = {"Threshold", "Attack", "Release", "Ratio", "Knee"};
                    CTextControl* apc[] = {m_pcCompThresholdText[j], m_pcCompAttackText[j],
                                           m_pcCompReleaseText[j], m_pcCompRatioText[j], m_pcCompKneeText[j]};
                    // Captions and controls are matched by index, so both arrays need the same
                    // order and length.
                    for (size_t n = 0; n < 5; ++n)
                        vLabel(c, rDirty, cAbove(apc[n]->m_cRect, iScale(15)), apch[n], 8, 34);
                }
            }
            else
            {
                vLabel(c, rDirty, rName, achLetter, 9, 34);
            }
            vEQAndDelay(j, 3, 7);
            continue;
        }

        // From here on the channel is an output; k is its number within the outputs, which is what
        // letters, digits and the output arrays count by.
        const uint32_t k = j - nIn;
        vBox(c, rColumn, rDirty, 0.8f, 0.5f, 5);
        // The box grows by 70 units per input: with four inputs it ends at 72 + 280 = 352.
        if (!bMonitor && !bIsLockOptionInForce(11))
            vBox(c,
                 CXPRect{x0 + iScale(6), iScale(80), x1 - iScale(6),
                         iScale(72) + iScale(70) * static_cast<int32_t>(nIn)},
                 rDirty, 0.1f, 0.3f, 3);
        // Lettered outputs start again at A and do not continue after the input letters; otherwise
        // the first output is 1.
        std::string strName = bLettered ? std::string(1, static_cast<char>('A' + k)) : std::to_string(k + 1);
        vLabel(c, rDirty, rName, strName.c_str(), 9, 34);
        const bool bLimiterLabels = !bIsLockOptionInForce(21);
        if (bMonitor)
        {
            if (bLimiterLabels)
            {
                vLabel(c, rDirty, CXPRect{x0 + iScale(3), iScale(88), x1 - iScale(3), iScale(98)}, "Limiter",
                       8, 34);
                vLabel(c, rDirty, CXPRect{x0 + iScale(3), iScale(98), x1 - iScale(3), iScale(108)},
                       "Threshold", 8, 34);
            }
        }
        else if (m_ulOverviewMode.load() == OVERVIEW_ROUTING)
        {
            // Each input's letter stands 66 units below the previous one, marking its row of the
            // matrix. The fourth is at 83 + 198 = 281 and ends at 293, inside the box drawn above.
            if (!bIsLockOptionInForce(11))
                for (uint32_t i = 0; i < nIn; ++i)
                {
                    const char achIn[2] = {static_cast<char>('A' + i), 0};
                    const int32_t y = iScale(66) * static_cast<int32_t>(i);
                    vLabel(c, rDirty,
                           CXPRect{x0 + iScale(5), iScale(83) + y, x0 + iScale(14), iScale(95) + y}, achIn, 8,
                           33);
                }
        }
        else if (bLimiterLabels)
        {
            const int32_t l = x0 + iScale(3), r = x1 - iScale(3);
            vLabel(c, rDirty, CXPRect{l, iScale(88), r, iScale(98)}, "Limiter", 8, 34);
            vLabel(c, rDirty, CXPRect{l, iScale(148), r, iScale(158)}, "Threshold", 8, 34);
            vLabel(c, rDirty, CXPRect{l, iScale(183), r, iScale(193)}, "Attack", 8, 34);
            vLabel(c, rDirty, CXPRect{l, iScale(218), r, iScale(228)}, "Release", 8, 34);
            // The clip captions exist at exactly 48000 only, so a change of sample rate needs the
            // strips repainted. "Clip" is drawn as its own line right above the word it belongs
            // to, 258..268 over 268..278.
            if (ulGetSampleRate() == 48000)
            {
                vLabel(c, rDirty, CXPRect{l, iScale(268), r, iScale(278)}, "Threshold", 8, 34);
                vLabel(c, rDirty, CXPRect{l, iScale(258), r, iScale(268)}, "Clip", 8, 34);
                vLabel(c, rDirty, CXPRect{l, iScale(308), r, iScale(318)}, "Release", 8, 34);
                vLabel(c, rDirty, CXPRect{l, iScale(298), r, iScale(308)}, "Clip", 8, 34);
            }
        }
        vEQAndDelay(j, 15, 19);
    }
}

void CK37ControlPanel::vDrawEQView(IGraphicsContext& c, const CXPRect& rDirty, int32_t W, int32_t H)
{
    // The selection is an atomic that can change at any moment; reading it once keeps the whole
    // paint on one channel.
    const uint32_t s = m_ulSelectedChannel.load();
    const uint32_t nIn = m_ulInputs;
    // A selected channel beyond this model's count, or a model lacking inputs or outputs, would
    // give no valid rectangles below, so only the header stays.
    if (s >= ulNumChannels() || nIn == 0 || ulNumChannels() == nIn)
        return;
    const bool bInput = s < nIn;
    // The first input or first output stands in for whichever channel of that kind is selected,
    // which requires the layout to give all channels of a kind the same places. The graph array
    // counts by channel, hence nIn; the output arrays below count by output, hence 0.
    const CXPRect& g = (bInput ? m_pcPEQGraph[0] : m_pcPEQGraph[nIn])->m_cRect;
    const CXPRect E{g.left, g.bottom, g.right, H - iScale(6)};
    vBox(c, E, rDirty, 0.1f, 0.5f, 5);

    const CXPRect& b = (bInput ? static_cast<CBaseControl*>(m_pcInputEQBypassButton[0])
                               : static_cast<CBaseControl*>(m_pcOutputEQBypassButton[0]))
                           ->m_cRect;
    // The label is as wide as the button plus 30 units and ends 15 units before it. For a button
    // at 500..560 that is 395..485.
    const CXPRect rLabel{2 * b.left - b.right - iScale(45), b.top, b.left - iScale(15), b.bottom};
    vBox(c, CXPRect{rLabel.left, b.top, b.right, b.bottom}, rDirty, 0.5f, 0.5f, 3);
    vLabel(c, rDirty, rLabel, "Bypass All EQ", 10, 36);

    // Inputs have a high-pass column and six bands; outputs have a high-pass, eight bands and a
    // low-pass.
    const int32_t nColumns = bInput ? 7 : 10;
    const int32_t e = (W - iScale(12)) / nColumns;
    // Without a core the preference cannot be read and the caption falls back to "Q".
    const bool bBW = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    for (int32_t col = 0; col < nColumns; ++col)
    {
        // Each column is drawn 5 units narrower on both sides, leaving 10 units between
        // neighbours. With W = 712 and 7 columns, e is 100 and the first box spans 11..101.
        const CXPRect rCol{iScale(6) + col * e + iScale(5), E.top + iScale(26),
                           iScale(6) + (col + 1) * e - iScale(5), E.bottom - iScale(5)};
        vBox(c, rCol, rDirty, 0.5f, 0.5f, 3);
        const CXPRect rHead{rCol.left + iScale(5), rCol.top + iScale(5), rCol.left + iScale(50),
                            rCol.top + iScale(20)};
        // Column 0 is the high-pass, so the column number equals the band number shown and the
        // array index is one less. Column 9 exists for outputs only.
        const bool bHPF = col == 0, bLPF = !bInput && col == 9;
        if (bHPF || bLPF)
            vLabel(c, rDirty, rHead, bHPF ? "HPF" : "LPF", 12, 34);
        else
            vLabel(c, rDirty, rHead, std::to_string(col).c_str(), 12, 33);

        // The high-pass and low-pass columns have no gain or Q field; those pointers stay null and
        // their captions are skipped.
        CBaseControl *pcType, *pcGain = nullptr, *pcQ = nullptr, *pcFreq;
        if (bInput)
        {
            // The commas join the assignments into one statement because the branches have no
            // braces. Splitting them with semicolons would detach the later assignments and the
            // else.
            if (bHPF)
                pcType = m_pcInputHPFTypeButton[0], pcFreq = m_pcInputHPFFreqText[0];
            else
                pcType = m_pcInputBandTypeButton[0][col - 1], pcGain = m_pcInputBandGainText[0][col - 1],
                pcQ = m_pcInputBandQText[0][col - 1], pcFreq = m_pcInputBandFreqText[0][col - 1];
        }
        else if (bHPF)
            pcType = m_pcOutputHPFTypeButton[0], pcFreq = m_pcOutputHPFFreqText[0];
        else if (bLPF)
            pcType = m_pcOutputLPFTypeButton[0], pcFreq = m_pcOutputLPFFreqText[0];
        else
            pcType = m_pcOutputBandTypeButton[0][col - 1], pcGain = m_pcOutputBandGainText[0][col - 1],
            pcQ = m_pcOutputBandQText[0][col - 1], pcFreq = m_pcOutputBandFreqText[0][col - 1];
        // This caption is raised by a fixed 15 units, whereas the ones below use the height of
        // their field, so it does not move with the height of the type button.
        vLabel(c, rDirty, cAbove(cWiden(pcType->m_cRect, iScale(10)), iScale(15)), "Type", 10, 18);
        if (pcGain)
            vLabel(c, rDirty, cDirectlyAbove(pcGain->m_cRect), "Gain", 10, 34);
        if (pcQ)
            vLabel(c, rDirty, cDirectlyAbove(pcQ->m_cRect), bBW ? "BW" : "Q", 10, 34);
        vLabel(c, rDirty, cWiden(cDirectlyAbove(pcFreq->m_cRect), iScale(10)), "Frequency", 10, 34);
    }
}

// Both bands are drawn from the set that belongs to the selected channel's kind: one set serves
// all inputs and the other all outputs.
void CK37ControlPanel::vDrawDEQView(IGraphicsContext& c, const CXPRect& rDirty, int32_t W, int32_t H)
{
    const CXPRect& g = m_pcDEQGraph->m_cRect;
    const CXPRect D{g.left, g.bottom + iScale(6), g.right, H - iScale(6)};
    vBox(c, D, rDirty, 0.1f, 0.5f, 5);
    const int32_t d = (W - iScale(20)) / 2;
    const bool bOutput = m_ulSelectedChannel.load() >= m_ulInputs;
    const bool bBW = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    for (uint32_t k = 0; k < DEQ_BANDS; ++k)
    {
        const int32_t lk = static_cast<int32_t>(k);
        const CXPRect rCol{iScale(6) + lk * d + iScale(5), D.top + iScale(25),
                           iScale(6) + (lk + 1) * d - iScale(5), D.bottom - iScale(10)};
        vBox(c, rCol, rDirty, 0.5f, 0.5f, 3);
        vLabel(c, rDirty,
               CXPRect{rCol.left + iScale(5), rCol.top + iScale(5), rCol.left + iScale(20),
                       rCol.top + iScale(20)},
               std::to_string(k + 1).c_str(), 12, 34);
        // The indexes used below follow the fixed order of apcDEQSet: 0 gain, 1 Q, 2 frequency, 4
        // type, 5 to 8 threshold to ratio, 9 mode. Reordering that array would put captions over
        // the wrong controls.
        const auto apc = apcDEQSet(bOutput, k);
        auto cRaised = [](const CXPRect& r)
        {
            // Like cDirectlyAbove, but 2 units lower, so the caption reaches slightly into the
            // control: 100..120 becomes 82..102.
            const int32_t h = r.bottom - r.top;
            return CXPRect{r.left, r.top - h + iScale(2), r.right, r.top + iScale(2)};
        };
        vLabel(c, rDirty, cWiden(cRaised(apc[0]->m_cRect), iScale(10)), "Max Effect", 8, 34);
        vLabel(c, rDirty, cRaised(apc[1]->m_cRect), bBW ? "BW" : "Q", 8, 34);
        vLabel(c, rDirty, cWiden(cRaised(apc[2]->m_cRect), iScale(10)), "Frequency", 8, 34);
        const char* apch[] = {"Threshold", "Attack", "Release", "Ratio"};
        for (size_t n = 0; n < 4; ++n)
            vLabel(c, rDirty, cRaised(apc[5 + n]->m_cRect), apch[n], 8, 34);
        const CXPRect& T = apc[4]->m_cRect;
        // The area left of the type button, as wide as the button and covering its upper half. A
        // button at x 200..240, y 50..70 gives x 160..200, y 50..60; "Type" follows one unit
        // below, at 61..71.
        const CXPRect rFilter{2 * T.left - T.right, T.top, T.left, T.bottom - (T.bottom - T.top) / 2};
        vLabel(c, rDirty, rFilter, "Filter", 8, 33);
        const int32_t h = rFilter.bottom - rFilter.top + iScale(1);
        vLabel(c, rDirty, CXPRect{rFilter.left, rFilter.top + h, rFilter.right, rFilter.bottom + h}, "Type",
               8, 33);
        const CXPRect& M = apc[9]->m_cRect;
        const int32_t hm = M.bottom - M.top;
        vLabel(c, rDirty, CXPRect{M.left, M.top - hm + iScale(1), M.right, M.top + iScale(1)}, "Mode", 8, 34);
    }
}

void CK37ControlPanel::vDrawPresetsView(IGraphicsContext& c, const CXPRect& rDirty, int32_t W, int32_t H)
{
    const CXPRect rPresets{iScale(6), iScale(70), iScale(406), H - iScale(6)};
    vBox(c, rPresets, rDirty, 0.1f, 0.5f, 5);
    vLabel(c, rDirty,
           CXPRect{rPresets.left + iScale(5), rPresets.top + iScale(5), rPresets.right - iScale(20),
                   rPresets.top + iScale(22)},
           "Presets", 12, 17);
    // Until a list has been placed there is no rectangle to hang the column captions on, so they
    // are left out.
    if (m_pcPresetList)
    {
        const CXPRect& L = m_pcPresetList->m_cRect;
        const char* apch[] = {"Mute On Recall", "Recall Inputs", "Recall Matrix", "Recall Outputs"};
        // Distances from the list's right edge, 14 units apart, in the order of the captions.
        const int32_t aOffset[] = {iScale(47), iScale(33), iScale(19), iScale(5)};
        for (size_t n = 0; n < 4; ++n)
        {
            const CXPRect r{L.right - aOffset[n], L.top - iScale(2) - iScale(120),
                            L.right - aOffset[n] + iScale(120), L.top - iScale(2)};
            // The draw call gets a flat rectangle of 120 by 14 units at the list's top edge and
            // turns the text by 270 degrees, so it runs upwards. The dirty test therefore uses an
            // upright strip, 28 wide and 120 high, and not the rectangle passed to the call.
            if (bMeets(CXPRect{r.left - iScale(14), r.top, r.left + iScale(14), r.bottom}, rDirty))
                vDrawTextRotated(
                    c, CXPRect{r.left, L.top - iScale(2), r.right, L.top - iScale(2) + iScale(14)},
                    m_cTextStyle.m_strFontName, 9, CXPString(apch[n]), 0, m_cTextStyle.m_cColour, 270);
        }
    }
    const CXPRect rCurrent{rPresets.right + iScale(6), iScale(70), W - iScale(6), iScale(150)};
    vBox(c, rCurrent, rDirty, 0.1f, 0.5f, 5);
    vLabel(c, rDirty,
           CXPRect{rCurrent.left + iScale(5), rCurrent.top + iScale(5), rCurrent.right - iScale(20),
                   rCurrent.top + iScale(22)},
           "Current Settings", 12, 17);
    const CXPRect rLibrary{rPresets.right + iScale(6), iScale(156), W - iScale(6), iScale(236)};
    vBox(c, rLibrary, rDirty, 0.1f, 0.5f, 5);
    vLabel(c, rDirty,
           CXPRect{rLibrary.left + iScale(5), rLibrary.top + iScale(5), rLibrary.right - iScale(20),
                   rLibrary.top + iScale(22)},
           "Preset Library", 12, 17);
}

void CK37ControlPanel::vDrawSystemView(IGraphicsContext& c, const CXPRect& rDirty)
{
    const CXPRect rInfo{iScale(6), iScale(70), iScale(406), iScale(290)};
    vBox(c, rInfo, rDirty, 0.1f, 0.5f, 5);
    const CXPRect rCaption{rInfo.left + iScale(5), rInfo.top + iScale(5), rInfo.right - iScale(20),
                           rInfo.top + iScale(22)};
    vLabel(c, rDirty, rCaption, "Information", 12, 33);
    // One line per line feed; a last line without one is not drawn.
    const std::string strInfo = strGetDeviceInfoText();
    CXPRect rLine =
        CXPRect{rCaption.left, rCaption.top + iScale(30), rCaption.right, rCaption.bottom + iScale(30)};
    size_t nStart = 0;
    // Two line feeds in a row still use up a row. Nothing stops the rows at the end of the box:
    // the first is at 105..122 and each next one 15 lower, so twelve fit, the last ending at 287
    // of 290.
    for (size_t nEnd = strInfo.find('\n'); nEnd != std::string::npos; nEnd = strInfo.find('\n', nStart))
    {
        vLabel(c, rDirty, rLine, strInfo.substr(nStart, nEnd - nStart).c_str(), 10, 33);
        rLine.top += iScale(15), rLine.bottom += iScale(15);
        nStart = nEnd + 1;
    }

    // The button's visibility decides whether the version notice appears, so the two show and
    // vanish together.
    if (m_pcUpgradeFirmwareButton->bIsVisible())
    {
        const uint32_t v = m_pcDevice->ulGetLatestFirmwareVersion();
        char achText[64];
        // The version is packed in decimal: the last three digits are the fourth part, the two
        // pairs before them the third and second, and the rest the first. 10203004 reads as
        // v1.2.3.4.
        std::snprintf(achText, sizeof achText, "v%u.%u.%u.%u available", v / 10000000,
                      (v % 10000000) / 100000, (v % 100000) / 1000, v % 1000);
        const CXPRect& b = m_pcUpgradeFirmwareButton->m_cRect;
        const CXPRect r{b.right + iScale(5), b.top, b.right + iScale(255), b.bottom};
        if (bMeets(r, rDirty))
            vDrawText(c, r, m_cTextStyle.m_strFontName, 10, CXPString(achText), 33,
                      CXPColour(255, 255, 255, 0));
    }

    const int32_t lType = m_pcDevice->m_ulModelId;
    const bool bMatrix = bIsMatrixModel(lType), bLockable = bIsLockableModel(lType);
    if ((bMatrix || bLockable) && !bIsLockOptionInForce(30))
    {
        const CXPRect rMode{iScale(6), iScale(310), iScale(406), iScale(610)};
        vBox(c, rMode, rDirty, 0.1f, 0.5f, 5);
        vLabel(c, rDirty,
               CXPRect{rMode.left + iScale(5), rMode.top + iScale(5), rMode.right - iScale(20),
                       rMode.top + iScale(20)},
               "Input / Output Mode", 12, 33);
        const char* apch[] = {"Inputs A&B",  "Inputs C&D",  "Outputs 1&2",
                              "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
        for (uint32_t k = 0; k < NUM_SOURCE_COMBOS; ++k)
        {
            // The first two selectors choose input sources and need bMatrix; the other four belong
            // to output pairs and need bLockable. A model with only one of the two gets just its
            // own captions.
            if (k < 2 ? !bMatrix : !bLockable)
                continue;
            const CXPRect& C = m_pcInputSourceCombo[k]->m_cRect;
            vLabel(c, rDirty, CXPRect{rMode.left + iScale(5), C.top, C.left - iScale(5), C.bottom}, apch[k],
                   10, 33);
        }
    }
}

// The text is returned by value, so both locks are released again before the caller draws it. The
// painting thread waits here while another thread holds either of them.
std::string CK37ControlPanel::strGetDeviceInfoText() const
{
    // The comms thread writes the address under the core's lock and what the device reports under
    // its comms mutex: the text is built under both, in that order.
    std::unique_lock<std::recursive_mutex> coreLock;
    // Without a core this lock stays empty and only the comms mutex is taken. Taking the two in
    // the opposite order could deadlock with a thread that takes them in this one.
    if (CCore* pCore = m_pcCore)
        coreLock = std::unique_lock<std::recursive_mutex>(pCore->m_cMutex);
    std::unique_lock<std::recursive_mutex> commsLock(m_pcDevice->m_cCommsMutex);
    // The leading :: selects the free function; inside the class the plain name would find this
    // method instead. The result is built before the locks are destroyed.
    return ::strGetDeviceInfoText(*m_pcDevice).sGetString();
}
