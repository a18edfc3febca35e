/*
 * Paints what lies behind and between the panel's controls. vDrawPanel clears the dirty rectangle,
 * draws the header and passes on to the current view. Many positions are taken from the controls'
 * rectangles, so the layout has to have run first; the mixer's strips and right column instead
 * repeat the layout's arithmetic, so the two must be changed together. Painting also writes state
 * back: the update button's visibility and the online text's colour.
 */
#include "ui/panels/j9/J9ControlPanel.h"

// The panel's own drawing under its controls: background, global-mute frame, header boxes and
// status texts, the strips and right column of the Mixer view, the band columns of the EQ and DEQ
// views. Every box and label is tested against the dirty rectangle first, so a control's redraw
// repaints only what lies under it; a meter's or a graph's own redraw paints nothing of the panel.

#include "core/Core.h"
#include "devices/j9/J9Device.h"
#include "foundation/AppPreferences.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/panels/j9/J9PresetControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
int32_t u(int32_t n)
{
    return iScale(n);
}

// Text placement flags of vDrawText.
constexpr uint32_t J9_LEFT = 0x1, J9_RIGHT = 0x4, J9_TOP = 0x10, J9_BOTTOM = 0x40;
// The DEQ view's field labels fit the 10 units between two rows of fields.
constexpr int32_t J9_DEQ_LABEL_SIZE = 8;

// The box is normalised before the test because it is computed from control edges and fixed
// offsets and can come out upside down: the name box of an empty rectangle at the origin would run
// from 0 to -2.
bool bJ9Meets(const CXPRect& r, const CXPRect& D)
{
    return CBaseControl::bRectsMeet(CBaseControl::cNormalised(r), D);
}

// The four box styles of the drawing.
void vJ9Box(IGraphicsContext& c, const CXPRect& r, uint32_t ulRadius, float f, float fAlpha)
{
    // The boxes are translucent and need a freshly cleared ground. With ordinary alpha blending,
    // grey 0.1 at alpha 0.5 over a background of 0.3 gives 0.2; a second pass without clearing
    // would darken it to 0.15.
    vFillRoundedRectRGBA(c, CBaseControl::cNormalised(r), ulRadius, f, f, f, fAlpha);
}
void vDarkBox(IGraphicsContext& c, const CXPRect& r)
{
    vJ9Box(c, r, 5, 0.1f, 0.5f);
}
void vGreyBox(IGraphicsContext& c, const CXPRect& r)
{
    vJ9Box(c, r, 3, 0.5f, 0.5f);
}
void vLightBox(IGraphicsContext& c, const CXPRect& r)
{
    vJ9Box(c, r, 5, 0.8f, 0.5f);
}
void vShadeBox(IGraphicsContext& c, const CXPRect& r)
{
    vJ9Box(c, r, 3, 0.1f, 0.3f);
}

// Gives the position arithmetic a rectangle even for a control that does not exist, so callers
// need no null test. The reference is to the control's own member or to a static, not to a
// temporary, so it can be held through a draw call.
const CXPRect& rcJ9(const CBaseControl* pc)
{
    static const CXPRect s_cNone{};
    return pc ? pc->m_cRect : s_cNone;
}
} // namespace

void CJ9ControlPanel::vDrawPanel(IGraphicsContext& c, const CXPRect& D)
{
    // Meters and graphs repaint their own layers.
    if (bIsOwnLayerRepaint(D))
        return;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    // Setting the alpha byte makes the colour opaque, so the fill replaces the old pixels instead
    // of mixing with them. It has to come before the frame and the boxes, which it would otherwise
    // wipe out within D.
    c.vSetFillColour(CXPColour(ulGetBackgroundColour() | 0xFF000000u).cGetDeviceRGB());
    c.vFillRect(cGfxRect(D));
    // Stroked before the header and the view, so their boxes lie over the frame. It is not tested
    // against D and is drawn on each pass that gets this far while the mute is on.
    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        c.vSetStrokeColour(CXPColour(0xFFFF0000).cGetDeviceRGB());
        c.vSetLineWidth(u(6));
        c.vStrokeRect(CGfxRect{static_cast<double>(u(2)), static_cast<double>(u(2)),
                               static_cast<double>(W - u(4)), static_cast<double>(H - u(4))});
    }
    vDrawHeader(c, D);
    switch (nGetCurrentView())
    {
    case VIEW_MIXER:
        // A unit gone offline shows the panel again but sets no view: the update button (and the
        // version drawn under it) goes with the header's note, instead of offering a load to a unit
        // that cannot take it.
        if (m_pcUpgradeFirmwareButton && m_pcUpgradeFirmwareButton->bIsVisible() != bFirmwareUpdateOffered())
            m_pcUpgradeFirmwareButton->vSetVisible(bFirmwareUpdateOffered());
        // Comes after the visibility update because vDrawMixer reads bIsVisible to decide whether
        // to print the version.
        vDrawMixer(c, D);
        break;
    case VIEW_EQ:
        vDrawEQ(c, D);
        break;
    case VIEW_DEQ:
        vDrawDEQ(c, D);
        break;
    default:
        break;
    }
}

void CJ9ControlPanel::vDrawHeader(IGraphicsContext& c, const CXPRect& D)
{
    const CXPString strFont("Oxygen");
    const CXPColour cText = m_cTextStyle.m_cColour;
    CJ9Device& dev = *m_pcDevice;

    const CXPRect& rName = rcJ9(m_pcDeviceNameText);
    const CXPRect hb{rName.left, rName.top, rName.right, rName.bottom - u(2)};
    if (bJ9Meets(hb, D))
        vDarkBox(c, hb);
    if (dev.m_bConnected && dev.bIsFirmwareUpdateAvailable())
    {
        // Icon and text share the box's middle line. The right-aligned text ends 24 units before
        // the box's edge, where the icon begins, and is drawn even if the image is not found.
        const int32_t m = hb.top + (hb.bottom - hb.top) / 2;
        if (CXPImage* pcIcon = pcGetSharedImage("WarningIconSVG"))
            pcIcon->vDraw(c, CXPRect{hb.right - u(24), m - u(10), hb.right - u(2), m + u(10)});
        vDrawText(c, CXPRect{hb.right - u(324), m - u(10), hb.right - u(24), m + u(10)}, strFont, 10,
                  CXPString("Firmware Update Available"), J9_RIGHT, CXPColour(255, 255, 255, 0));
    }
    if (m_pcOnlineText)
    {
        const CXPRect& r = m_pcOnlineText->m_cRect;
        const CXPRect rBox{r.left, r.top, r.right, r.bottom - u(2)};
        if (bJ9Meets(rBox, D))
        {
            // The panel stores the colour in the control and draws just the box: green when
            // connected, red when not. This happens when the box meets D, so a change of
            // connection needs a repaint of this area to show.
            m_pcOnlineText->m_cTextColour =
                dev.m_bConnected ? CXPColour(255, 0, 160, 0) : CXPColour(255, 230, 0, 0);
            vDarkBox(c, rBox);
        }
    }
    // The model line under the logo.
    const CXPRect& rLogo = rcJ9(m_pcLogoImage);
    const CXPRect rModel{rLogo.left, rLogo.bottom, rLogo.right, rLogo.bottom + u(10)};
    const char* pszModel = nullptr;
    CXPColour cModel = cText;
    if (dev.bIsQVLDevice())
    {
        // An id other than these two leaves the pointer null, and the test before vDrawText then
        // skips the line.
        pszModel = dev.m_ulModelId == 226 ? "W62" : dev.m_ulModelId == 223 ? "M62" : nullptr;
        cModel = CXPColour(255, 0, 156, 190);
    }
    else if (dev.bIsTarpoDevice() && dev.m_ulModelId == 234)
    {
        pszModel = "UK15";
        cModel = CXPColour(0xFFFFFFFF);
    }
    if (pszModel && bJ9Meets(rModel, D))
        vDrawText(c, rModel, strFont, 10, CXPString(pszModel), J9_LEFT | J9_TOP, cModel);

    // A dark box with its caption at the bottom, around a row of buttons.
    const auto fnLabelledBox = [&](const CXPRect& rBox, const char* pszLabel)
    {
        if (!bJ9Meets(rBox, D))
            return;
        vDarkBox(c, rBox);
        // The caption ends 3 units above the lower edge, inside the 15 units the callers leave
        // below their buttons.
        const CXPRect rLabel = CBaseControl::cNormalised(rBox);
        vDrawText(c, CXPRect{rLabel.left, rLabel.top, rLabel.right, rLabel.bottom - u(3)}, strFont, 10,
                  CXPString(pszLabel), J9_BOTTOM, cText);
    };
    const CXPRect& rMixer = rcJ9(m_pcMixerTab);
    fnLabelledBox(
        CXPRect{rMixer.left - u(2), rMixer.top - u(2), rcJ9(m_pcEQTab).right + u(2), rMixer.bottom + u(15)},
        "View");
    const int32_t nView = nGetCurrentView();
    const uint32_t nIn = m_ulInputs, nCh = ulNumChannels();
    // Both groups need at least one button: nIn - 1 is unsigned and would wrap at zero, and nIn is
    // itself used as an index, which needs a channel beyond the inputs. With 2 inputs and 8
    // channels the groups are buttons 0 to 1 and 2 to 7.
    if ((nView == VIEW_EQ || nView == VIEW_DEQ) && nCh > nIn && nIn > 0)
    {
        const auto fnGroup = [&](uint32_t ulFirst, uint32_t ulLast, const char* pszLabel)
        {
            const CXPRect& a = rcJ9(m_pcChannelButton[ulFirst]);
            const CXPRect& b = rcJ9(m_pcChannelButton[ulLast]);
            fnLabelledBox(CXPRect{a.left - u(2), a.top - u(2), b.right + u(2), a.bottom + u(15)}, pszLabel);
        };
        fnGroup(0, nIn - 1, "Inputs");
        fnGroup(nIn, nCh - 1, "Outputs");
    }
}

void CJ9ControlPanel::vDrawMixer(IGraphicsContext& c, const CXPRect& D)
{
    const CXPString strFont("Oxygen");
    const CXPColour cText = m_cTextStyle.m_cColour;
    const CXPColour cYellow(255, 255, 255, 0);
    CJ9Device& dev = *m_pcDevice;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const int32_t nIn = static_cast<int32_t>(m_ulInputs), nCh = static_cast<int32_t>(ulNumChannels());
    // The 400, 8 and 12 are the 420 units that the layout withholds from the strips. Unscaled, W =
    // 1200 with 6 channels gives sw = 130 and XR = 802; with 8 channels it gives 97 and 798, the
    // remainder of the division going to the right column. Without channels the width is 0, which
    // avoids dividing by zero.
    const int32_t sw = nCh > 0 ? (W - u(400) - u(8) - u(12)) / nCh : 0;
    const int32_t XR = u(22) + nCh * sw;
    const auto fnText = [&](const CXPRect& r, int32_t nSize, const char* psz, uint32_t ulFlags)
    {
        if (bJ9Meets(r, D))
            vDrawText(c, r, strFont, nSize, CXPString(psz), ulFlags, cText);
    };

    // Presets, with the vertical headings of the four recall options.
    const CXPRect rPresets{XR, u(296), W - u(6), H - u(6)};
    if (bJ9Meets(rPresets, D))
    {
        vDarkBox(c, rPresets);
        vDrawText(c, CXPRect{XR + u(5), u(301), W - u(26), u(316)}, strFont, 12, CXPString("Presets"),
                  J9_LEFT | J9_TOP, cText);
        const CXPRect& rList = rcJ9(m_pcPresetList);
        const char* const apszOptions[] = {"Mute On Recall", "Recall Inputs", "Recall Matrix",
                                           "Recall Outputs"};
        // Distances to the left of the last heading, read with the same index as the texts, so the
        // first option stands 42 away and the others follow 14 apart.
        const int32_t anOffsets[] = {42, 28, 14, 0};
        for (int k = 0; k < 4; ++k)
        {
            const int32_t x = rList.right - u(5) - anOffsets[k], y = rList.top - u(2);
            vDrawTextRotated(c, CXPRect{x, y, x + u(100), y + u(12)}, strFont, 9, CXPString(apszOptions[k]),
                             J9_LEFT | J9_TOP, cText, 270);
        }
    }
    // The device's information, line by line.
    const CXPRect rInfo{XR, u(80), W - u(6), u(180)};
    if (bJ9Meets(rInfo, D))
    {
        vDarkBox(c, rInfo);
        vDrawText(c, CXPRect{XR + u(5), u(85), W - u(26), u(100)}, strFont, 12, CXPString("System Info"),
                  J9_LEFT | J9_TOP, cText);
        const std::string strInfo = dev.strGetDeviceInfoText().sGetString();
        // Rows start at 115 and step by 15, so four of them, the last from 160 to 175, fit in the
        // box that ends at 180. Two line feeds in a row leave a blank row.
        int32_t y = u(115);
        // Only lines ended by a line feed are shown.
        for (size_t nStart = 0, nEnd; (nEnd = strInfo.find('\n', nStart)) != std::string::npos;
             nStart = nEnd + 1)
        {
            vDrawText(c, CXPRect{XR + u(5), y, W - u(26), y + u(15)}, strFont, 10,
                      CXPString(strInfo.substr(nStart, nEnd - nStart)), J9_LEFT | J9_TOP, cText);
            y += u(15);
        }
    }
    const CXPRect rFiles{XR, u(188), W - u(6), u(288)};
    if (bJ9Meets(rFiles, D))
        vDarkBox(c, rFiles);
    // Each of the two labels starts 120 units before its button. The layout sets the buttons 126
    // units into the column, which leaves 6 units between the column's edge and the text.
    const CXPRect& rSave = rcJ9(m_pcSavePresetFileButton);
    fnText(CXPRect{rSave.left - u(120), rSave.top, rSave.left - u(5), rSave.bottom}, 10, "Current Settings",
           J9_LEFT);
    const CXPRect& rLib = rcJ9(m_pcSaveLibraryButton);
    fnText(CXPRect{rLib.left - u(120), rLib.top, rLib.left - u(5), rLib.bottom}, 10, "Preset Library",
           J9_LEFT);
    if (m_pcUpgradeFirmwareButton && m_pcUpgradeFirmwareButton->bIsVisible())
    {
        const CXPRect& r = m_pcUpgradeFirmwareButton->m_cRect;
        const int32_t h = r.bottom - r.top;
        const uint32_t a = dev.ulGetLatestFirmwareVersion();
        char achVersion[64];
        std::snprintf(achVersion, sizeof achVersion, "v%u.%u.%u.%u available", a / 10000000,
                      a % 10000000 / 100000, a % 100000 / 1000, a % 1000);
        vDrawText(c, CXPRect{r.left, r.top + h, r.right, r.bottom + h}, strFont, 10, CXPString(achVersion),
                  J9_LEFT | J9_TOP, cYellow);
    }

    // The strips.
    for (int32_t k = 0; k < nCh; ++k)
    {
        const bool bInput = k < nIn;
        // Outputs are shifted by 8 more units, which makes the gap between the groups. With sw =
        // 130 and 2 inputs, strip 1 spans 136 to 266 and strip 2, the first output, 274 to 404.
        // vLayoutStrips has to use the same origins.
        const int32_t x1 = (bInput ? u(6) : u(14)) + k * sw, x2 = x1 + sw;
        const auto fnLabel = [&](int32_t y, int32_t nSize, const std::string& str)
        {
            const CXPRect r{x1 + u(3), y, x2 - u(3), y + u(10)};
            if (bJ9Meets(r, D))
                vDrawText(c, r, strFont, nSize, CXPString(str), 0, cText);
        };
        if (bInput)
        {
            const CXPRect rStrip{x1 + u(3), u(80), x2 - u(3), H - u(6)};
            if (bJ9Meets(rStrip, D))
                vDarkBox(c, rStrip);
            const CXPRect rComp{x1 + u(6), u(90), x2 - u(6), u(360)};
            if (bJ9Meets(rComp, D))
                vGreyBox(c, rComp);
            const CXPRect rLetter{x1 + u(3), u(81), x2 - u(3), u(93)};
            if (bJ9Meets(rLetter, D))
                vDrawText(c, rLetter, strFont, 9, CXPString(std::string(1, static_cast<char>('A' + k))), 0,
                          cText);
            // Fixed heights for controls that the layout stacks one under the other. Fields 15
            // units high with its gaps of 20 repeat every 35 units, as the labels from 178 to 318
            // do; a new height or gap there needs new numbers here.
            const struct
            {
                int32_t y;
                const char* psz;
            } asLabels[] = {{98, "Compressor"}, {178, "Threshold"}, {213, "Attack"}, {248, "Release"},
                            {283, "Ratio"},     {318, "Knee"},      {360, "EQ"},     {423, "Delay"}};
            for (const auto& s : asLabels)
                fnLabel(u(s.y), 8, s.psz);
            continue;
        }
        const CXPRect rStrip{x1 + u(3), u(30), x2 - u(3), H - u(6)};
        if (bJ9Meets(rStrip, D))
            vLightBox(c, rStrip);
        const CXPRect rNumber{x1 + u(3), u(31), x2 - u(3), u(43)};
        if (bJ9Meets(rNumber, D))
            vDrawText(c, rNumber, strFont, 9, CXPString(std::to_string(k - nIn + 1)), 0, cText);
        const CXPRect rLimiter{x1 + u(6), u(40), x2 - u(6), u(215)};
        if (bJ9Meets(rLimiter, D))
            vShadeBox(c, rLimiter);
        // The outputs' gaps are 12, so 15 + 12 gives the step of 27 from Threshold at 78 to Clip
        // Release at 186.
        const struct
        {
            int32_t y;
            const char* psz;
        } asLabels[] = {{43, "Limiter"},  {78, "Threshold"},       {105, "Attack"},
                        {132, "Release"}, {159, "Clip Threshold"}, {186, "Clip Release"}};
        for (const auto& s : asLabels)
            fnLabel(u(s.y), 8, s.psz);
        const int32_t lLower = dev.m_ulModelId == 208 ? u(15) : 0;
        const CXPRect rMatrix{x1 + u(6), u(221) + lLower, x2 - u(6), u(223) + u(70) * nIn + lLower};
        if (bJ9Meets(rMatrix, D))
            vShadeBox(c, rMatrix);
        for (int32_t i = 0; i < nIn; ++i)
        {
            // The step of 66 has to equal lStep in vLayoutStrips, knob height plus text height
            // plus 17, or the letters drift away from their knobs. It fits a knob and text that
            // are together 49 units high.
            const CXPRect r{x1 + u(5), u(223) + u(66) * i, x1 + u(14), u(235) + u(66) * i};
            if (bJ9Meets(r, D))
                vDrawText(c, r, strFont, 8, CXPString(std::string(1, static_cast<char>('A' + i))), 0, cText);
        }
        // More inputs make a taller matrix and push these controls down, so the labels hang on the
        // EQ button. The 63 units between them match 360 and 423 in the inputs' table.
        const CXPRect& rEQ = rcJ9(m_pcEQButton[k]);
        fnLabel(rEQ.top - u(10), 8, "EQ");
        fnLabel(rEQ.top - u(10) + u(63), 8, "Delay");
    }
}

void CJ9ControlPanel::vDrawEQ(IGraphicsContext& c, const CXPRect& D)
{
    const uint32_t nIn = m_ulInputs;
    const bool bInput = bSelectedIsInput();
    // The layout gives the graphs of all channels one rectangle, so the first graph of the group
    // can stand for the selected channel. The first output's index is checked against the array
    // size before use.
    const CPEQControl* pcGraph =
        bInput ? m_pcPEQGraph[0] : (nIn < MAX_CHANNELS ? m_pcPEQGraph[nIn] : nullptr);
    if (!pcGraph)
        return;
    const CXPString strFont("Oxygen");
    const CXPColour cText = m_cTextStyle.m_cColour;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const CXPRect& g = pcGraph->m_cRect;
    const CXPRect rBox{g.left, g.bottom + u(6), g.right, H - u(6)};
    if (bJ9Meets(rBox, D))
        vDarkBox(c, rBox);
    // A high-pass and the bands for an input, with a low-pass added for an output; the division
    // must match fnColumn in the layout. Unscaled, W = 1200 gives input columns of 168, with boxes
    // from 11 to 169 and from 179 to 337.
    const int32_t n = bInput ? 7 : 10;
    const int32_t cw = (W - u(20)) / n;
    const bool bBandwidth = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    const auto fnText = [&](const CXPRect& r, int32_t nSize, const std::string& str, uint32_t ulFlags)
    {
        if (bJ9Meets(r, D))
            vDrawText(c, CBaseControl::cNormalised(r), strFont, nSize, CXPString(str), ulFlags, cText);
    };
    const auto fnType = [&](const CBaseControl* pc)
    {
        const CXPRect& t = rcJ9(pc);
        fnText(CXPRect{t.left - u(10), t.top - u(15), t.right + u(10), t.bottom - u(15)}, 10, "Type", J9_TOP);
    };
    const auto fnAbove = [&](const CBaseControl* pc, int32_t lGrow, const char* psz)
    {
        // The label's rectangle is the control's height mirrored above its top edge: a field from
        // 500 to 515 gets its label between 485 and 500. lGrow widens it on both sides.
        const CXPRect& x = rcJ9(pc);
        fnText(CXPRect{x.left - lGrow, 2 * x.top - x.bottom, x.right + lGrow, x.top}, 10, psz, 0);
    };
    for (int32_t col = 0; col < n; ++col)
    {
        const CXPRect rCol{u(6) + u(5) + col * cw, rBox.top + u(10), u(6) + (col + 1) * cw - u(5),
                           rBox.bottom - u(10)};
        if (bJ9Meets(rCol, D))
            vGreyBox(c, rCol);
        const CXPRect rTitle{rCol.left + u(5), rCol.top + u(5), rCol.right - u(5), rCol.top + u(20)};
        // With the high-pass in column 0, the column number doubles as the band number counted
        // from 1. An input's last column, 6, is therefore a band and not a low-pass.
        if (col == 0)
            fnText(rTitle, 12, "HPF", 0);
        else if (!bInput && col == n - 1)
            fnText(rTitle, 12, "LPF", 0);
        else
            fnText(rTitle, 12, std::to_string(col), J9_LEFT);
    }
    // Over the first channel of the group: every channel of it has its controls at the same places.
    if (bInput)
    {
        fnType(m_pcInputHPFTypeButton[0]);
        fnAbove(m_pcInputHPFFreqText[0], u(10), "Frequency");
        for (uint32_t b = 0; b < INPUT_BANDS; ++b)
        {
            fnType(m_pcInputBandTypeButton[0][b]);
            fnAbove(m_pcInputBandGainText[0][b], 0, "Gain");
            fnAbove(m_pcInputBandQText[0][b], 0, bBandwidth ? "BW" : "Q");
            fnAbove(m_pcInputBandFreqText[0][b], u(10), "Frequency");
        }
        return;
    }
    fnType(m_pcOutputHPFTypeButton[0]);
    fnAbove(m_pcOutputHPFFreqText[0], u(10), "Frequency");
    for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
    {
        fnType(m_pcOutputBandTypeButton[0][b]);
        fnAbove(m_pcOutputBandGainText[0][b], 0, "Gain");
        fnAbove(m_pcOutputBandQText[0][b], 0, bBandwidth ? "BW" : "Q");
        fnAbove(m_pcOutputBandFreqText[0][b], u(10), "Frequency");
    }
    fnType(m_pcOutputLPFTypeButton[0]);
    fnAbove(m_pcOutputLPFFreqText[0], u(10), "Frequency");
}

void CJ9ControlPanel::vDrawDEQ(IGraphicsContext& c, const CXPRect& D)
{
    if (!m_pcDEQGraph)
        return;
    const CXPString strFont("Oxygen");
    const CXPColour cText = m_cTextStyle.m_cColour;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const CXPRect& d = m_pcDEQGraph->m_cRect;
    const CXPRect rBox{d.left, d.bottom + u(6), d.right, H - u(6)};
    if (bJ9Meets(rBox, D))
        vDarkBox(c, rBox);
    // Halving the width fits two bands, and vLayoutDEQ halves it in the same way. Unscaled, W =
    // 1200 gives 590 and boxes from 11 to 591 and from 601 to 1181.
    const int32_t cw = (W - u(20)) / 2;
    const bool bBandwidth = m_pcCore && m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
    // The layout puts the input and the output set at the same positions, so the labels stand in
    // the same places whichever set is returned.
    const SDEQSet& s = cSelectedDEQSet();
    // The fields fill their half of the band's column, so a label has no room beside its field: it
    // stands in the 10-unit gap above it, in a smaller size. The type button's label stands left of
    // it, the mode box's right of it.
    const auto fnText = [&](const CXPRect& r, int32_t nSize, const char* psz, uint32_t ulFlags)
    {
        if (bJ9Meets(r, D))
            vDrawText(c, r, strFont, nSize, CXPString(psz), ulFlags, cText);
    };
    const auto fnAbove = [&](const CBaseControl* pc, const char* psz)
    {
        const CXPRect& x = rcJ9(pc);
        fnText(CXPRect{x.left, x.top - u(10), x.right, x.top}, J9_DEQ_LABEL_SIZE, psz, 0);
    };
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        const CXPRect rCol{u(11) + lb * cw, rBox.top + u(25), u(6) + (lb + 1) * cw - u(5),
                           rBox.bottom - u(10)};
        if (bJ9Meets(rCol, D))
            vGreyBox(c, rCol);
        const CXPRect rTitle{rCol.left + u(5), rCol.top + u(5), rCol.left + u(20), rCol.top + u(20)};
        if (bJ9Meets(rTitle, D))
            vDrawText(c, rTitle, strFont, 12, CXPString(std::to_string(b + 1)), 0, cText);
        fnAbove(s.pcGain[b], "Max Effect");
        fnAbove(s.pcQ[b], bBandwidth ? "BW" : "Q");
        fnAbove(s.pcFreq[b], "Frequency");
        fnAbove(s.pcThreshold[b], "Threshold");
        fnAbove(s.pcAttack[b], "Attack");
        fnAbove(s.pcRelease[b], "Release");
        fnAbove(s.pcRatio[b], "Ratio");
        const CXPRect& t = rcJ9(s.pcType[b]);
        fnText(CXPRect{t.left - u(90), t.top, t.left - u(6), t.bottom}, 10, "Filter Type", J9_RIGHT);
        const CXPRect& k = rcJ9(s.pcMode[b]);
        fnText(CXPRect{k.right + u(6), k.top, k.right + u(66), k.bottom}, 10, "Mode", J9_LEFT);
    }
}
