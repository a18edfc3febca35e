/*
 * Paints the layer beneath the panel's controls in a fixed order: opaque background, mute border,
 * the frame shared by the views, then the parts of the current view. One CPanelFrames object,
 * built from the graphics context and the dirty rectangle, is passed down through these steps and
 * draws the boxes and captions. Many positions are read from the controls' own rectangles, so the
 * controls must exist and be laid out before a paint. Painting also changes panel state: the text
 * style's size and the colour of the connection text.
 */
#include "ui/panels/rz7/RZ7ControlPanel.h"

// The panel's own drawing under its controls: the background, the global-mute border, the frame
// every view shares (device name, status message, connection field, model name, the view tabs'
// frame, the channel selection of the EQ and DEQ views) and the channel strips of the Inputs,
// Outputs, Mixer and Monitor views. The section views' frames and captions come from
// RZ7ControlPanelFrames.cpp. Every element is tested against the dirty rectangle, and a meter's or
// a graph's own redraw paints nothing of the panel at all.

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/PanelFrames.h"
#include "ui/panels/rz7/RZ7PanelImages.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"

#include <string>

namespace
{
using F = CPanelFrames;

// Turns a layout distance into a scaled one. Constants go through it, while rectangles read from
// controls are used as they are; scaling one of those again would shift the drawing away from its
// control.
int32_t rz7d(int32_t n)
{
    return iScale(n);
}

// The model's name under the maker's and WEN logos.
const char* pszRZ7ModelName(const CRZ7Device& d)
{
    // The id is looked up within the brand, and the QVL test comes before the WEN one. A device of
    // neither kind gives null, which vDrawCommonFrame takes as the sign to draw no model caption.
    const int32_t lModel = d.m_ulModelId;
    if (d.bIsQVLDevice())
        return lModel == 501 ? "TQW57" : lModel == 508 ? "TQW57L" : "";
    if (d.bIsWENDevice())
        return lModel == 525 ? "RQZ" : lModel == 506 ? "Tolvardo" : "";
    return nullptr;
}

// A strip's title: inputs lettered, outputs numbered (or lettered).
std::string strRZ7StripTitle(uint32_t ulIndex, bool bLetter)
{
    // Index 2 gives "C" when lettered and "3" when numbered. The letter is reached by adding to
    // 'A', so a lettered index must stay below 26 to remain in the alphabet.
    return bLetter ? std::string(1, static_cast<char>('A' + ulIndex)) : std::to_string(ulIndex + 1);
}
} // namespace

// The order of the calls is the stacking order. The own-layer test has to come before the fill,
// which would otherwise cover the dirty rectangle with plain background. vDrawStripViews and
// vDrawSectionFrames serve different views: the second is called for the strip views too, but
// draws nothing there.
void CRZ7ControlPanel::vDrawViewBackground(IGraphicsContext& c, const CXPRect& D)
{
    if (bIsOwnLayerRepaint(D))
        return;
    const F f(c, D);
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;

    // Background, then opaque black as the fill colour.
    c.vSetFillColour(CXPColour(ulGetBackgroundColour() | 0xFF000000u).cGetDeviceRGB());
    c.vFillRect(cGfxRect(D));
    c.vSetFillColour(CXPColour(0xFF000000).cGetDeviceRGB());

    // Without a core there is no border. It is laid down before the frames and captions, so these
    // stay on top wherever they touch it.
    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        c.vSetStrokeColour(CXPColour(0xFFFF0000).cGetDeviceRGB());
        c.vSetLineWidth(rz7d(6));
        c.vStrokeRect(cGfxRect(CXPRect{rz7d(2), rz7d(2), W - rz7d(2), H - rz7d(2)}));
    }

    vDrawCommonFrame(f);
    switch (nGetCurrentView())
    {
    case VIEW_INPUTS:
    case VIEW_OUTPUTS:
    case VIEW_MIXER:
    case VIEW_MONITOR:
        vDrawStripViews(f, W, H);
        break;
    default:
        break;
    }
    vDrawSectionFrames(c, D);
}

// Needs a device, which is dereferenced at once, as well as the name, connection, logo and tab
// controls whose rectangles place the boxes. It runs for every view; the channel selection at its
// end is left out unless the view is EQ or DEQ.
void CRZ7ControlPanel::vDrawCommonFrame(const CPanelFrames& f)
{
    const CRZ7Device& d = *m_pcDevice;
    const int32_t nView = nGetCurrentView();

    // The device-name box.
    const CXPRect& rName = m_pcDeviceNameText->m_cRect;
    const CXPRect B{rName.left, rName.top, rName.right, rName.bottom - rz7d(2)};
    f.vSection(B);
    // WEN is tested before OKT, and the last colour serves the remaining devices.
    f.vOutline(B, d.bIsWENDevice() ? 0xFFFFFFFF : d.bIsOKTDevice() ? 0xFFC12978 : 0xFF009CBE);

    // The status message, while online.
    if (m_pcDevice->bIsConnected())
    {
        // One message at a time: the fire alarm mute is tested first and so hides the notice of a
        // firmware update.
        const char* pszStatus = d.m_ulFireAlarmMute != 0                   ? "Fire Alarm Mute"
                                : m_pcDevice->bIsFirmwareUpdateAvailable() ? "Firmware Update Available"
                                                                           : nullptr;
        if (pszStatus)
        {
            const int32_t cy = B.top + (B.bottom - B.top) / 2;
            // The icon is 22 wide and 20 high, 2 in from the box's right edge and centred on its
            // height: a box from 10 to 40 has its middle at 25, so the icon runs from 15 to 35.
            // The caption ends at the icon's left edge and is drawn even when the image is not
            // available.
            const CXPRect rIcon{B.right - rz7d(24), cy - rz7d(10), B.right - rz7d(2), cy + rz7d(10)};
            if (CXPImage* pcWarning = CRZ7PanelImages::pcImage(RZ7_IMG_WARNING); pcWarning && f.bMeets(rIcon))
                pcWarning->vDraw(f.rContext(), rIcon);
            f.vCaption(CXPRect{rIcon.left - rz7d(300), rIcon.top, rIcon.left, rIcon.bottom}, 10, pszStatus,
                       F::RIGHT, 0xFFFFFF00);
        }
    }

    // The connection field: green online, red offline.
    m_pcOnlineText->m_cTextColour = CXPColour(m_pcDevice->bIsConnected() ? 0xFF00A000 : 0xFFE60000);
    // The colour set above is stored in the control, not drawn here. It shows when the text
    // control paints itself over this box.
    const CXPRect& rOnline = m_pcOnlineText->m_cRect;
    f.vSection(CXPRect{rOnline.left, rOnline.top, rOnline.right, rOnline.bottom - rz7d(2)});

    // The model's name under the logo.
    if (const char* pszModel = pszRZ7ModelName(d))
    {
        const CXPRect& rLogo = m_pcLogoImage->m_cRect;
        // The style counts in hundredths of the size given to vCaption: 1000 goes with 10, 900
        // with 9 and 800 with 8. The two are set separately, so a new caption size has to be
        // changed in both places.
        m_cTextStyle.m_iSize = 1000;
        f.vCaption(CXPRect{rLogo.left, rLogo.bottom, rLogo.right, rLogo.bottom + rz7d(10)}, 10, pszModel,
                   F::TOP_LEFT, d.bIsQVLDevice() ? 0xFF009CBE : 0xFFFFFFFF);
    }

    // The frame of the view tabs.
    const bool bLettered = bHasLetteredOutputs();
    // With lettered outputs the framed tabs run from Mixer to Monitor, otherwise from Inputs to
    // System. A tab added at either end must be named here, or the frame will stop short of it.
    const CXPRect& rFirst = (bLettered ? m_pcMixerButton : m_pcInputsButton)->m_cRect;
    const CXPRect& rLast = (bLettered ? m_pcMonitorButton : m_pcSystemButton)->m_cRect;
    vDrawTitledFrame(f, rFirst, rLast, "View");

    // The channel selection of the EQ and DEQ views.
    if (nView != VIEW_EQ && nView != VIEW_DEQ)
        return;
    const uint32_t nIn = ulNumInputs(), nOut = ulNumOutputs();
    const bool bEQ = nView == VIEW_EQ;
    // The count is tested first because nIn - 1 is unsigned and would wrap at zero to an index far
    // outside the array. A lock option in force removes the frame together with its title.
    if (nIn > 0 && !bIsLockOptionInForce(bEQ ? RESTRICT_INPUT_EQ : RESTRICT_INPUT_DEQ))
        vDrawTitledFrame(f, m_apcChannelSelectButton[0]->m_cRect, m_apcChannelSelectButton[nIn - 1]->m_cRect,
                         "Inputs");
    // Output buttons start at MAX_INPUTS, not at nIn, so four outputs take MAX_INPUTS to
    // MAX_INPUTS + 3 however many inputs the model has.
    if (bEQ && nOut > 0 && !bIsLockOptionInForce(RESTRICT_OUTPUT_EQ))
        vDrawTitledFrame(f, m_apcChannelSelectButton[MAX_INPUTS]->m_cRect,
                         m_apcChannelSelectButton[MAX_INPUTS + nOut - 1]->m_cRect, "Outputs");
    // This box fills the room left of the input buttons at the height of the output row, whatever
    // the locks say. It reads both buttons directly, so they must exist in these two views.
    const CXPRect& rOut = m_apcChannelSelectButton[MAX_INPUTS]->m_cRect;
    f.vSection(CXPRect{rz7d(6), rOut.top - rz7d(2), m_apcChannelSelectButton[0]->m_cRect.left - rz7d(12),
                       rOut.bottom + rz7d(15)});
}

// Spans two controls of one row, since top and bottom both come from rFirst. Buttons from 40 to 60
// give a frame from 38 to 75 at a scale of 1, with the title resting on 72.
void CRZ7ControlPanel::vDrawTitledFrame(const CPanelFrames& f, const CXPRect& rFirst, const CXPRect& rLast,
                                        const char* pszTitle)
{
    const CXPRect r{rFirst.left - rz7d(2), rFirst.top - rz7d(2), rLast.right + rz7d(2),
                    rFirst.bottom + rz7d(15)};
    f.vSection(r);
    m_cTextStyle.m_iSize = 1000;
    f.vCaption(CXPRect{r.left, r.top, r.right, r.bottom - rz7d(3)}, 10, pszTitle, F::BOTTOM_CENTRE);
}

void CRZ7ControlPanel::vDrawStripViews(const CPanelFrames& f, int32_t W, int32_t H)
{
    const int32_t nView = nGetCurrentView();
    const uint32_t nIn = ulNumInputs(), nOut = ulNumOutputs(), N = nIn + nOut;
    if (N == 0)
        return;
    const bool bLettered = bHasLetteredOutputs();
    const uint32_t ulOutline =
        m_pcDevice->bIsOKTDevice() || m_pcDevice->bIsWENDevice() ? 0xFFFFFFFF : 0xFF009CBE;
    // True while the lock option is not in force. In this method 3, 7 and 9 govern the EQ, delay
    // and compressor captions of inputs; 15, 19 and 21 govern the EQ, delay and limiter captions
    // of outputs.
    const auto bShown = [this](uint32_t ulBit) { return !bIsLockOptionInForce(ulBit); };
    const auto vTitle = [&](int32_t x, int32_t w, const std::string& str)
    {
        m_cTextStyle.m_iSize = 900;
        f.vCaption(CXPRect{x + rz7d(3), rz7d(71), x + w - rz7d(3), rz7d(83)}, 9, str.c_str(), F::CENTRE);
    };
    const auto vCaption = [&](const CXPRect& r, const char* psz, uint32_t ulFlags = F::CENTRE)
    {
        m_cTextStyle.m_iSize = 800;
        f.vCaption(r, 8, psz, ulFlags);
    };
    // An input strip of the Inputs and Mixer views.
    const auto vInputStrip = [&](uint32_t i, int32_t x, int32_t w)
    {
        const CXPRect rStrip{x + rz7d(3), rz7d(70), x + w - rz7d(3), H - rz7d(6)};
        f.vSection(rStrip);
        f.vOutline(rStrip, 0xFFFFFFFF);
        // The lower edge comes from the first input's knee field whichever strip is drawn, so the
        // headers end at one height. This relies on the knee fields sharing a row.
        f.vHeader(
            CXPRect{x + rz7d(6), rz7d(80), x + w - rz7d(6), m_apcCompKneeText[0]->m_cRect.bottom + rz7d(10)});
        vTitle(x, w, strRZ7StripTitle(i, true));
        vCaption(CXPRect{x + rz7d(3), rz7d(88), x + w - rz7d(3), rz7d(98)}, "Compressor");
        if (bShown(9))
        {
            const std::pair<CTextControl*, const char*> aFields[] = {{m_apcCompThresholdText[i], "Threshold"},
                                                                     {m_apcCompAttackText[i], "Attack"},
                                                                     {m_apcCompReleaseText[i], "Release"},
                                                                     {m_apcCompRatioText[i], "Ratio"},
                                                                     {m_apcCompKneeText[i], "Knee"}};
            // The field's own rectangle is shifted up by 15, which keeps the caption as wide as
            // the field and centred on it.
            for (const auto& [pc, psz] : aFields)
                vCaption(F::cMoved(pc->m_cRect, -rz7d(15)), psz);
        }
        if (bShown(3))
            vCaption(F::cAbove(m_apcEQThumbButton[i]->m_cRect, rz7d(10)), "EQ");
        if (bShown(7))
            vCaption(F::cAbove(m_apcDelayText[i]->m_cRect, rz7d(12)), "Delay");
    };
    // The limiter captions of an output strip: "Limiter" at the top, then each row moved down from
    // the one before; the two clip rows carry "Clip" 10 higher.
    const auto vLimiterCaptions = [&](int32_t x, int32_t w, int32_t lTop, const int32_t(&alSteps)[5])
    {
        if (!bShown(21))
            return;
        CXPRect r{x + rz7d(3), rz7d(lTop), x + w - rz7d(3), rz7d(lTop + 10)};
        vCaption(r, "Limiter");
        const char* const apszRows[5] = {"Threshold", "Attack", "Release", "Threshold", "Release"};
        for (size_t n = 0; n < 5; ++n)
        {
            // The steps add up. In the Outputs view a start of 85 with steps 35, 28, 30, 40 and 40
            // puts the rows at 120, 148, 178, 218 and 258, and the "Clip" lines at 208 and 248.
            // Changing one step moves the rows after it as well.
            r = F::cMoved(r, rz7d(alSteps[n]));
            vCaption(r, apszRows[n]);
            if (n >= 3)
                vCaption(F::cMoved(r, -rz7d(10)), "Clip");
        }
    };
    const auto vOutputTail = [&](uint32_t ch)
    {
        if (bShown(15))
            vCaption(F::cAbove(m_apcEQThumbButton[ch]->m_cRect, rz7d(10)), "EQ");
        if (bShown(19))
            vCaption(F::cAbove(m_apcDelayText[ch]->m_cRect, rz7d(12)), "Delay");
    };

    if (nView == VIEW_INPUTS)
    {
        const int32_t w = (W - rz7d(12)) / static_cast<int32_t>(nIn);
        for (uint32_t i = 0; i < nIn; ++i)
            vInputStrip(i, rz7d(6) + static_cast<int32_t>(i) * w, w);
        return;
    }
    if (nView == VIEW_OUTPUTS)
    {
        const int32_t w = (W - rz7d(12)) / static_cast<int32_t>(nOut);
        for (uint32_t k = 0; k < nOut; ++k)
        {
            const uint32_t ch = MAX_INPUTS + k;
            const int32_t x = rz7d(6) + static_cast<int32_t>(k) * w;
            f.vOutline(CXPRect{x + rz7d(3), rz7d(70), x + w - rz7d(3), H - rz7d(6)}, ulOutline);
            f.vHeader(CXPRect{x + rz7d(6), rz7d(82), x + w - rz7d(6), rz7d(290)}, 5);
            vTitle(x, w, strRZ7StripTitle(k, false));
            vLimiterCaptions(x, w, 85, {35, 28, 30, 40, 40});
            if (bShown(15))
            {
                vCaption(F::cAbove(m_apcEQThumbButton[ch]->m_cRect, rz7d(10)), "EQ");
                // The offset gain field can be absent, hence its own test. Its caption is hidden
                // by the same lock option as the EQ caption.
                if (m_apcOutEQGainText[k])
                    vCaption(F::cAbove(m_apcOutEQGainText[k]->m_cRect, rz7d(12)), "Offset Gain");
            }
            if (bShown(19))
                vCaption(F::cAbove(m_apcDelayText[ch]->m_cRect, rz7d(12)), "Delay");
        }
        return;
    }
    // Mixer and Monitor: every channel, the outputs 8 further right.
    const bool bMixer = nView == VIEW_MIXER;
    // The division drops the remainder, which stays free at the right. At a scale of 1, a view
    // 1000 wide with 12 channels gives strips of 980 / 12 = 81; with 8 inputs the first output
    // starts at 6 + 8 + 8 * 81 = 662.
    const int32_t w = (W - rz7d(12) - rz7d(8)) / static_cast<int32_t>(N);
    for (uint32_t i = 0; i < nIn; ++i)
    {
        const int32_t x = rz7d(6) + static_cast<int32_t>(i) * w;
        if (bMixer)
        {
            vInputStrip(i, x, w);
            continue;
        }
        const CXPRect rStrip{x + rz7d(3), rz7d(70), x + w - rz7d(3), H - rz7d(6)};
        f.vSection(rStrip);
        f.vOutline(rStrip, 0xFFFFFFFF);
        vTitle(x, w, strRZ7StripTitle(i, true));
        if (bShown(3))
            vCaption(F::cAbove(m_apcEQThumbButton[i]->m_cRect, rz7d(10)), "EQ", F::TOP_CENTRE);
        if (bShown(7))
            vCaption(F::cAbove(m_apcDelayText[i]->m_cRect, rz7d(12)), "Delay");
    }
    for (uint32_t k = 0; k < nOut; ++k)
    {
        const uint32_t ch = MAX_INPUTS + k;
        const int32_t x = rz7d(6) + rz7d(8) + static_cast<int32_t>(nIn + k) * w;
        const CXPRect rStrip{x + rz7d(3), rz7d(70), x + w - rz7d(3), H - rz7d(6)};
        f.vLightStrip(rStrip);
        f.vOutline(rStrip, 0xFFFFFFFF);
        if (bMixer)
        {
            // The filled area grows by 70 per input: with 8 inputs it ends at 72 + 560 = 632. It
            // is painted before the title and the limiter captions so that they stay readable on
            // it.
            f.vFill(CXPRect{x + rz7d(6), rz7d(80), x + w - rz7d(6),
                            rz7d(72) + rz7d(70) * static_cast<int32_t>(nIn)},
                    3, 0.1f, 0.3f);
            vTitle(x, w, strRZ7StripTitle(k, bLettered));
            vLimiterCaptions(x, w, 88, {60, 35, 35, 50, 40});
        }
        else
        {
            vTitle(x, w, strRZ7StripTitle(k, false));
            if (bShown(21))
            {
                const CXPRect r{x + rz7d(3), rz7d(88), x + w - rz7d(3), rz7d(98)};
                vCaption(r, "Limiter");
                vCaption(F::cMoved(r, rz7d(10)), "Threshold");
            }
        }
        vOutputTail(ch);
    }
}
