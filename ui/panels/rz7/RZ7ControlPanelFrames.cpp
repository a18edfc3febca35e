/*
 * Draws the boxes, headings and field captions of the views that are not made of channel strips.
 * vDrawSectionFrames picks one drawing function by the current view and gives it the panel and a
 * CPanelFrames for the dirty rectangle. That function reads the rectangles of the panel's controls
 * and places its boxes and captions around them, so the controls must be laid out first; a missing
 * one leads to a skipped caption or an early return. Names kept by the device are copied under its
 * mutex before they are drawn.
 */
#include "ui/panels/rz7/RZ7ControlPanel.h"

// The frames and captions of the EQ, DEQ, Matrix, Network In, Network Out, Presets and System views,
// drawn over the background and the common frame and under the controls. Each element is drawn only
// where it meets the dirty rectangle. Captions of the EQ view stand over the first channel of the
// selected side: every channel's controls share those places.

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "foundation/AppPreferences.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/PanelFrames.h"
#include "ui/panels/rz7/RZ7PanelImages.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{
using RZ7F = CPanelFrames;

// Scales a layout distance. Here f is the scaler and fr the frame helper, whereas in
// RZ7ControlPanelDrawing.cpp f is the frame helper, so code moved between the two needs its names
// changed.
int32_t f(int32_t n)
{
    return iScale(n);
}

// The high digit places the text vertically, 1 for top and 2 for centre; the low digit places it
// horizontally, 1 for left, 2 for centre and 4 for right. RZ7_RIGHT, 0x24, is therefore
// right-aligned and centred in height.
constexpr uint32_t RZ7_TOP_LEFT = 0x11, RZ7_TOP_CENTRE = 0x12, RZ7_LEFT = 0x21, RZ7_CENTRE = 0x22,
                   RZ7_RIGHT = 0x24;

void vRZ7Caption(const CPanelFrames& fr, const CXPRect& r, int32_t nSize, const std::string& str,
                 uint32_t ulFlags, uint32_t ulColour = 0xFFFFFFFF)
{
    fr.vCaption(r, nSize, str.c_str(), ulFlags, ulColour);
}

// A caption over a control that exists, where it meets the dirty rectangle.
void vRZ7Over(const CPanelFrames& fr, const CBaseControl* pc, const CXPRect& r, int32_t nSize,
              const char* psz, uint32_t ulFlags)
{
    // The null test protects the drawing alone. Callers work out r from the same control, so they
    // must have tested the pointer before calling.
    if (pc && fr.bMeets(r))
        vRZ7Caption(fr, r, nSize, psz, ulFlags);
}

// One line reading upwards from (x, y).
void vRZ7CaptionUpwards(const CPanelFrames& fr, int32_t x, int32_t y, int32_t nSize, const char* psz)
{
    // The rectangle is given as if the text ran level, 300 long and nSize + 6 high, and the angle
    // of 270 makes it read upwards. There is no test against the dirty rectangle here; a caller
    // that wants one has to make it.
    vDrawTextRotated(fr.rContext(), CXPRect{x, y, x + f(300), y + f(nSize + 6)}, CXPString("Oxygen"), nSize,
                     CXPString(psz), 0x11, CXPColour(0xFFFFFFFF), 270);
}

// The band of a control's own height directly above it, and a rectangle widened on both sides.
CXPRect cRZ7BandAbove(const CXPRect& C)
{
    // Top minus height, written in one step: a control from 100 to 120 gives the band from 80 to
    // 100.
    return CXPRect{C.left, 2 * C.top - C.bottom, C.right, C.top};
}

CXPRect cRZ7Widened(const CXPRect& C, int32_t n)
{
    return CXPRect{C.left - n, C.top, C.right + n, C.bottom};
}

// The lines of a text each ended by a newline (text after the last one is not drawn): the first in
// rFirst, each further one 15 lower.
void vRZ7TextLines(const CPanelFrames& fr, const CXPRect& rFirst, const std::string& strText)
{
    // "A\nB\nC" draws A and B, as C has no newline after it. An empty line draws no text but still
    // takes its 15. The step is scaled first and then multiplied, which keeps the lines evenly
    // spaced.
    size_t nStart = 0;
    int32_t n = 0;
    for (size_t nEnd = strText.find('\n'); nEnd != std::string::npos; nEnd = strText.find('\n', nStart), ++n)
    {
        vRZ7Caption(fr, CPanelFrames::cMoved(rFirst, f(15) * n), 10, strText.substr(nStart, nEnd - nStart),
                    0x21);
        nStart = nEnd + 1;
    }
}

// "v1.2.3.4 available" for the version word 10203004.
std::string strRZ7FirmwareAvailable(uint32_t v)
{
    // The word packs its parts in decimal, with two digits for the second and third and three for
    // the last. For 10203004 the divisions give 1, then 203004 / 100000 = 2, then 3004 / 1000 = 3,
    // and the remainder 4. The longest 32-bit value fits the buffer easily.
    char chText[64];
    std::snprintf(chText, sizeof chText, "v%u.%u.%u.%u available", v / 10000000u, (v % 10000000u) / 100000u,
                  (v % 100000u) / 1000u, v % 1000u);
    return chText;
}

// The captions of the preset list's four recall columns, reading upwards from 2 above its top.
void vRZ7PresetColumnCaptions(const CPanelFrames& fr, int32_t R, int32_t nTop)
{
    // Distances from R leftwards, so the columns are 14 apart and the last caption stands nearest
    // the right edge. They have to follow the list's own columns if those are moved.
    const std::pair<int32_t, const char*> aCaptions[] = {
        {47, "Mute On Recall"}, {33, "Recall Inputs"}, {19, "Recall Matrix"}, {5, "Recall Outputs"}};
    for (const auto& [n, psz] : aCaptions)
        vRZ7CaptionUpwards(fr, R - f(n), nTop - f(2), 9, psz);
}

// The names the unit reports, as they stand: its reply handler renames channels and network
// channels on the comms thread while it holds the device's comms mutex, so they are copied under it.
// eKind: the device's channels, or its network inputs or outputs.
enum class ERZ7Names
{
    CHANNELS,
    NETWORK_INPUTS,
    NETWORK_OUTPUTS
};

// Returns copies, so the lock is released before drawing starts and the comms thread is not held
// up by it. In the CHANNELS list the position is the channel number, with outputs from MAX_INPUTS
// on. The network lists are as long as the device's own, which is why strRZ7Name checks the index.
std::vector<std::string> vecRZ7Names(CRZ7Device& d, ERZ7Names eKind)
{
    std::vector<std::string> vecNames;
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    if (eKind == ERZ7Names::CHANNELS)
        for (uint32_t ch = 0; ch < CRZ7ControlPanel::MAX_CHANNELS; ++ch)
            vecNames.push_back(d.strGetChannelName(ch).sGetString());
    else
        for (const CXPString& str :
             eKind == ERZ7Names::NETWORK_INPUTS ? d.m_astrNetworkInputNames : d.m_astrNetworkOutputNames)
            vecNames.push_back(str.sGetString());
    return vecNames;
}

const std::string& strRZ7Name(const std::vector<std::string>& vecNames, uint32_t n)
{
    // The result refers either to an element of vecNames or to this static string. The vector must
    // outlive its use, so callers keep it in a local variable and do not pass a temporary.
    static const std::string s_strNone;
    return n < vecNames.size() ? vecNames[n] : s_strNone;
}

bool bRZ7ShowsBandwidth(const CRZ7ControlPanel& p)
{
    // Without a core the answer is false, and the captions read "Q" instead of "BW".
    return p.m_pcCore && p.m_pcCore->cGetAppPreferences().m_bDisplayQasBandwidth;
}

// The logo stands at the left edge, 17 wide and 74 high, centred on cy. Its right edge at 28
// leaves room for the upward caption, which the network views start at 44.
void vRZ7DrawDanteLogo(const CPanelFrames& fr, int32_t cy)
{
    const CXPRect rLogo{f(11), cy - f(37), f(28), cy + f(37)};
    if (const CXPImage* pcLogo = CRZ7PanelImages::pcImage(RZ7_IMG_LOGO_DANTE); pcLogo && fr.bMeets(rLogo))
        pcLogo->vDraw(fr.rContext(), rLogo);
}

void vRZ7DrawEQFrames(CRZ7ControlPanel& p, const CPanelFrames& fr)
{
    // Outputs are numbered from MAX_INPUTS up, so this comparison settles the side. The selected
    // channel is loaded again further down and may have changed by then; the bound on
    // ulSelectedOutput covers that case.
    const bool bInput = p.m_ulSelectedChannel.load() < CRZ7ControlPanel::MAX_INPUTS;
    const CBaseControl* pcGraph =
        bInput ? static_cast<CBaseControl*>(p.m_apcInPEQGraph[0]) : p.m_apcOutPEQGraph[0];
    if (!pcGraph)
        return; // a model without outputs
    const int32_t W = p.m_cViewSize.x, H = p.m_cViewSize.y;
    const CXPRect& G = pcGraph->m_cRect;
    const CXPRect rArea{G.left, G.bottom, G.right, H - f(6)};
    if (fr.bMeets(rArea))
        fr.vSection(rArea);

    // "Bypass All EQ" left of the side's bypass-all button, on a box that reaches the outputs' one.
    const CBaseControl* pcBypassAll =
        bInput ? static_cast<CBaseControl*>(p.m_apcInEQBypassButton[0]) : p.m_apcOutEQBypassButton[0];
    if (pcBypassAll)
    {
        const CXPRect& K = pcBypassAll->m_cRect;
        // The caption is 30 wider than the button and ends 15 before it: a button from 100 to 130
        // gives a caption from 25 to 85 at a scale of 1.
        const CXPRect rCaption{K.left - (K.right - K.left) - f(45), K.top, K.left - f(15), K.bottom};
        const CXPRect rBox{rCaption.left, K.top,
                           p.m_apcOutEQBypassButton[0] ? p.m_apcOutEQBypassButton[0]->m_cRect.right : K.right,
                           K.bottom};
        if (fr.bMeets(rBox))
            fr.vHeader(rBox);
        vRZ7Over(fr, pcBypassAll, rCaption, 10, "Bypass All EQ", RZ7_RIGHT);
    }
    // Beside the selected output's offset gain: the view switch moves only the shown output's field
    // into the view, so the other outputs' fields may still stand in their strips.
    const uint32_t ulSelectedOutput = p.m_ulSelectedChannel.load() - CRZ7ControlPanel::MAX_INPUTS;
    // The subtraction above is unsigned, so an input channel wraps to a huge number instead of
    // going negative. The test against MAX_OUTPUTS catches that as well as a number too high,
    // before it is used as an index.
    const CTextControl* pcOffset = bInput || ulSelectedOutput >= CRZ7ControlPanel::MAX_OUTPUTS
                                       ? nullptr
                                       : p.m_apcOutEQGainText[ulSelectedOutput];
    if (pcOffset)
    {
        // The caption starts the field's own width plus 55 to its left: a field from 200 to 250
        // gives a caption from 95 to 195. It sits 2 higher than the field.
        const CXPRect& O = pcOffset->m_cRect;
        vRZ7Over(fr, pcOffset,
                 CXPRect{2 * O.left - O.right - f(55), O.top - f(2), O.left - f(5), O.bottom - f(2)}, 10,
                 "Offset Gain", RZ7_RIGHT);
    }

    // The band columns: the high-pass, the bands, and on outputs the low-pass.
    const bool bBW = bRZ7ShowsBandwidth(p);
    // Inputs have one extra column, for the high-pass; outputs have two, with the low-pass last.
    // Column j therefore shows band j - 1, and the heading of a band is simply j.
    const int32_t nColumns = bInput ? static_cast<int32_t>(CRZ7ControlPanel::INPUT_BANDS) + 1
                                    : static_cast<int32_t>(CRZ7ControlPanel::OUTPUT_BANDS) + 2;
    const int32_t cw = (W - f(12)) / nColumns;
    const char* pszFreq = bInput ? "Frequency" : "Freq";
    for (int32_t j = 0; j < nColumns; ++j)
    {
        // Columns are cw apart and the box is drawn in by 5 on both sides, which leaves a gap of
        // 10 between neighbours. The controls are placed elsewhere, so a changed column width must
        // be matched there.
        const CXPRect rBox{f(6) + j * cw + f(5), G.bottom + f(26), f(6) + (j + 1) * cw - f(5), H - f(11)};
        if (fr.bMeets(rBox))
        {
            fr.vHeader(rBox);
            const bool bLowPass = !bInput && j == nColumns - 1;
            const std::string strHeading = j == 0 ? "HPF" : bLowPass ? "LPF" : std::to_string(j);
            vRZ7Caption(fr, CXPRect{rBox.left, rBox.top, rBox.right, rBox.top + f(12)}, 10, strHeading,
                        RZ7_CENTRE);
        }
        // Pointers left null mean that the column has no such control: the high-pass and low-pass
        // columns set a type and a frequency but no gain or Q, and so get no captions for these.
        const CBaseControl *pcType = nullptr, *pcGain = nullptr, *pcQ = nullptr, *pcFreq = nullptr;
        // In the branches below, commas join the assignments into a single statement. A semicolon
        // in their place would break the else chain, and in the last branch it would let the later
        // assignments run for every column.
        if (j == 0)
        {
            pcType =
                bInput ? static_cast<CBaseControl*>(p.m_apcInHPFTypeButton[0]) : p.m_apcOutHPFTypeButton[0];
            pcFreq = bInput ? p.m_apcInHPFFreqText[0] : p.m_apcOutHPFFreqText[0];
        }
        else if (!bInput && j == nColumns - 1)
            pcType = p.m_apcOutLPFTypeButton[0], pcFreq = p.m_apcOutLPFFreqText[0];
        else if (bInput)
            pcType = p.m_apcInBandTypeButton[0][j - 1], pcGain = p.m_apcInBandGainText[0][j - 1],
            pcQ = p.m_apcInBandQText[0][j - 1], pcFreq = p.m_apcInBandFreqText[0][j - 1];
        else
            pcType = p.m_apcOutBandTypeButton[0][j - 1], pcGain = p.m_apcOutBandGainText[0][j - 1],
            pcQ = p.m_apcOutBandQText[0][j - 1], pcFreq = p.m_apcOutBandFreqText[0][j - 1];
        if (pcType)
        {
            // The button's rectangle is moved up by 15 and widened by 10 on both sides; with the
            // text at its top, "Type" starts 15 above the button whatever the button's height.
            const CXPRect& T = pcType->m_cRect;
            vRZ7Over(fr, pcType, CXPRect{T.left - f(10), T.top - f(15), T.right + f(10), T.bottom - f(15)},
                     10, "Type", RZ7_TOP_CENTRE);
        }
        if (pcGain)
            vRZ7Over(fr, pcGain, cRZ7BandAbove(pcGain->m_cRect), 10, "Gain", RZ7_CENTRE);
        if (pcQ)
            vRZ7Over(fr, pcQ, cRZ7BandAbove(pcQ->m_cRect), 10, bBW ? "BW" : "Q", RZ7_CENTRE);
        // The frequency caption gets 10 more on both sides than its field, as its word is longer
        // than "Gain" or "Q".
        if (pcFreq)
            vRZ7Over(fr, pcFreq, cRZ7Widened(cRZ7BandAbove(pcFreq->m_cRect), f(10)), 10, pszFreq, RZ7_CENTRE);
    }
    // Leaves the panel's text style at a hundred times the size of the last captions, here 10. The
    // other view functions end in the same way with their own size.
    p.m_cTextStyle.m_iSize = 1000;
}

void vRZ7DrawDEQFrames(CRZ7ControlPanel& p, const CPanelFrames& fr)
{
    if (!p.m_pcDEQGraph)
        return;
    const int32_t W = p.m_cViewSize.x, H = p.m_cViewSize.y;
    const CXPRect& G = p.m_pcDEQGraph->m_cRect;
    // Drawn before the channel is looked at, so a selected output still shows the empty section
    // beneath the graph.
    const CXPRect rArea{G.left, G.bottom + f(6), G.right, H - f(6)};
    if (fr.bMeets(rArea))
        fr.vSection(rArea);
    // The outputs have no dynamic EQ.
    if (p.m_ulSelectedChannel.load() >= CRZ7ControlPanel::MAX_INPUTS)
        return;
    // The 2 is the number of band columns and has to agree with DEQ_BANDS. At a scale of 1, a view
    // 1000 wide gives columns of 490, with boxes from 11 to 491 and from 501 to 981.
    const int32_t cw = (W - f(12) - f(8)) / 2;
    // A caption in the band of the field's own height above it, 2 lower.
    const auto rAbove = [](const CBaseControl* pc, int32_t nDown)
    {
        // Same band as cRZ7BandAbove gives, but lowered by nDown so that the caption sits closer
        // to its field. It reads pc without a test.
        const CXPRect& C = pc->m_cRect;
        return CXPRect{C.left, C.top - (C.bottom - C.top) + nDown, C.right, C.top + nDown};
    };
    for (uint32_t b = 0; b < CRZ7ControlPanel::DEQ_BANDS; ++b)
    {
        const int32_t j = static_cast<int32_t>(b);
        const CXPRect rBox{f(6) + j * cw + f(5), rArea.top + f(25), f(6) + (j + 1) * cw - f(5),
                           rArea.bottom - f(10)};
        if (fr.bMeets(rBox))
        {
            fr.vHeader(rBox);
            vRZ7Caption(fr, CXPRect{rBox.left + f(5), rBox.top + f(5), rBox.left + f(20), rBox.top + f(20)},
                        12, std::to_string(j + 1), RZ7_CENTRE);
        }
        // Tested together up front because rAbove and the type button's rectangle are read before
        // vRZ7Over could notice a null. A band lacking one of these controls keeps its box and
        // number but gets no captions.
        if (!p.m_apcDEQGainText[b] || !p.m_apcDEQFreqText[b] || !p.m_apcDEQQText[b] ||
            !p.m_apcDEQThresholdText[b] || !p.m_apcDEQAttackText[b] || !p.m_apcDEQReleaseText[b] ||
            !p.m_apcDEQRatioText[b] || !p.m_apcDEQTypeButton[b] || !p.m_apcDEQModeCombo[b])
            continue;
        const std::pair<const CBaseControl*, const char*> aWide[] = {{p.m_apcDEQGainText[b], "Max Effect"},
                                                                     {p.m_apcDEQFreqText[b], "Frequency"}};
        for (const auto& [pc, psz] : aWide)
            vRZ7Over(fr, pc, cRZ7Widened(rAbove(pc, f(2)), f(10)), 8, psz, RZ7_CENTRE);
        const std::pair<const CBaseControl*, const char*> aPlain[] = {
            {p.m_apcDEQQText[b], bRZ7ShowsBandwidth(p) ? "BW" : "Q"},
            {p.m_apcDEQThresholdText[b], "Threshold"},
            {p.m_apcDEQAttackText[b], "Attack"},
            {p.m_apcDEQReleaseText[b], "Release"},
            {p.m_apcDEQRatioText[b], "Ratio"}};
        for (const auto& [pc, psz] : aPlain)
            vRZ7Over(fr, pc, rAbove(pc, f(2)), 8, psz, RZ7_CENTRE);
        // "Filter" and "Type" in the upper and lower half of a box of the button's width to its left.
        const CXPRect& F = p.m_apcDEQTypeButton[b]->m_cRect;
        // Half the height is already in scaled units and must not pass through f again. A button
        // from 100 to 140 across and 50 to 70 down puts "Filter" in 60 to 100 by 50 to 60, and
        // "Type" 11 lower, from 61 to 71.
        const int32_t nHalf = (F.bottom - F.top) / 2;
        const CXPRect rFilter{2 * F.left - F.right, F.top, F.left, F.bottom - nHalf};
        vRZ7Over(fr, p.m_apcDEQTypeButton[b], rFilter, 8, "Filter", RZ7_LEFT);
        vRZ7Over(fr, p.m_apcDEQTypeButton[b], RZ7F::cMoved(rFilter, nHalf + 1), 8, "Type", RZ7_LEFT);
        vRZ7Over(fr, p.m_apcDEQModeCombo[b], rAbove(p.m_apcDEQModeCombo[b], f(1)), 8, "Mode", RZ7_CENTRE);
    }
    p.m_cTextStyle.m_iSize = 800;
}

void vRZ7DrawMatrixFrames(CRZ7ControlPanel& p, const CPanelFrames& fr, bool bNetwork)
{
    const uint32_t ulOutputs = p.ulNumOutputs();
    const uint32_t ulRows = bNetwork ? CRZ7ControlPanel::NETWORK_CHANNELS : p.ulNumInputs();
    if (ulOutputs == 0 || ulRows == 0)
        return;
    // Both grids are read through a pointer to their first element, so one piece of code serves
    // the two views. The step from row to row is MAX_OUTPUTS, the declared width, and not the
    // number of outputs in use: row 1 starts at element MAX_OUTPUTS even on a model with fewer
    // outputs.
    CKnobControl* const* ppcKnobs = bNetwork ? &p.m_apcNetMatrixKnob[0][0] : &p.m_apcMatrixKnob[0][0];
    CTextControl* const* ppcTexts = bNetwork ? &p.m_apcNetMatrixText[0][0] : &p.m_apcMatrixText[0][0];
    const auto pcKnob = [&](uint32_t r, uint32_t o)
    { return ppcKnobs[r * CRZ7ControlPanel::MAX_OUTPUTS + o]; };
    const auto pcText = [&](uint32_t r, uint32_t o)
    { return ppcTexts[r * CRZ7ControlPanel::MAX_OUTPUTS + o]; };
    // These two controls give the grid's top and bottom, which the side caption needs further
    // down. Other gaps in the grid are passed over one by one.
    if (!pcKnob(0, 0) || !pcText(ulRows - 1, 0))
        return;
    const int32_t W = p.m_cViewSize.x;
    // The 120 is made up of 114 on the left for the names and 6 on the right. The columns share
    // the rest equally.
    const int32_t cw = (W - f(120)) / static_cast<int32_t>(ulOutputs), x0 = f(114);
    const uint32_t ulOutline =
        p.m_pcDevice->bIsOKTDevice() || p.m_pcDevice->bIsWENDevice() ? 0xFFFFFFFF : 0xFF009CBE;
    // The output names come from the device's channels in both views. The row names come from the
    // network inputs in one view, and in the other from the same channel list, whose first entries
    // are the inputs.
    const std::vector<std::string> vecChannelNames = vecRZ7Names(*p.m_pcDevice, ERZ7Names::CHANNELS);
    const std::vector<std::string> vecRowNames =
        bNetwork ? vecRZ7Names(*p.m_pcDevice, ERZ7Names::NETWORK_INPUTS) : vecChannelNames;

    // A column per output, down to its last row's text, with the output's name over it.
    for (uint32_t a = 0; a < ulOutputs; ++a)
    {
        const CTextControl* pcLast = pcText(ulRows - 1, a);
        if (!pcLast)
            continue;
        const int32_t l = x0 + static_cast<int32_t>(a) * cw + f(3),
                      r = x0 + static_cast<int32_t>(a + 1) * cw - f(3);
        const CXPRect rColumn{l, f(106), r, pcLast->m_cRect.bottom + f(5)};
        if (fr.bMeets(rColumn))
            fr.vOutline(rColumn, ulOutline);
        const CXPRect rName{l, f(86), r, f(103)};
        // Outputs follow the inputs in the channel list at MAX_INPUTS, so column 0 takes the name
        // at that position.
        if (fr.bMeets(rName))
            vRZ7Caption(fr, rName, 10, strRZ7Name(vecChannelNames, CRZ7ControlPanel::MAX_INPUTS + a),
                        RZ7_CENTRE);
    }
    const CXPRect rOutputs{x0, f(60), x0 + 8 * cw, f(86)};
    if (fr.bMeets(rOutputs))
        vRZ7Caption(fr, rOutputs, 12, "Output Channels", RZ7_CENTRE);

    // A name per row, right of the grid's name column.
    for (uint32_t i = 0; i < ulRows; ++i)
    {
        const CKnobControl* K = pcKnob(i, 0);
        const CTextControl* T = pcText(i, 0);
        if (!K || !T)
            continue;
        // Half of the two heights added together, measured from the knob's top: a knob from 100 to
        // 140 with a text from 140 to 160 gives 100 + 60 / 2 = 130, the middle of the pair when
        // the text stands directly below.
        const int32_t cy = K->m_cRect.top +
                           ((K->m_cRect.bottom - K->m_cRect.top) + (T->m_cRect.bottom - T->m_cRect.top)) / 2;
        const CXPRect rName{f(36), cy - f(40), x0, cy + f(40)};
        if (fr.bMeets(rName))
            vRZ7Caption(fr, rName, 12, strRZ7Name(vecRowNames, i), RZ7_RIGHT);
    }
    // The middle of the whole grid. An upward caption starts at its lower end, so it is begun
    // below this point, by 70 for the longer network text and by 40 for the shorter one.
    const int32_t cy = (pcKnob(0, 0)->m_cRect.top + pcText(ulRows - 1, 0)->m_cRect.bottom) / 2;
    if (bNetwork)
    {
        vRZ7CaptionUpwards(fr, f(44), cy + f(70), 12, "Network Input Channels");
        vRZ7DrawDanteLogo(fr, cy);
    }
    else
        vRZ7CaptionUpwards(fr, f(31), cy + f(40), 12, "Input Channels");
    p.m_cTextStyle.m_iSize = 1200;
}

void vRZ7DrawNetworkOutFrames(CRZ7ControlPanel& p, const CPanelFrames& fr)
{
    // The first controls carry the column headings, and the first and last of the first column
    // give the vertical middle, so without them nothing is drawn. The controls in between are
    // tested in the loop.
    if (!p.m_apcNetOutOption1Check[0] || !p.m_apcNetOutOption2Check[0] || !p.m_apcNetOutOption4Check[0] ||
        !p.m_apcNetOutSourceCombo[0] || !p.m_apcNetOutOption1Check[CRZ7ControlPanel::NETWORK_CHANNELS - 1])
        return;
    const std::vector<std::string> vecNames = vecRZ7Names(*p.m_pcDevice, ERZ7Names::NETWORK_OUTPUTS);
    for (uint32_t n = 0; n < CRZ7ControlPanel::NETWORK_CHANNELS; ++n)
        if (const CCheckBoxControl* S = p.m_apcNetOutOption1Check[n])
        {
            const CXPRect rName{f(50), S->m_cRect.top - f(10), S->m_cRect.left - f(15),
                                S->m_cRect.bottom + f(12)};
            if (fr.bMeets(rName))
                vRZ7Caption(fr, rName, 12, strRZ7Name(vecNames, n), RZ7_RIGHT);
        }
    // Column headings, a word a line, over each column's first control.
    struct SHeading
    {
        const CBaseControl* pc;
        // How far above the control the heading begins, before scaling. It depends on the number
        // of words: 26 for one and 12 more for each further word.
        int32_t h;
        std::vector<const char*> vecWords;
    };
    // At a scale of 1 the last words line up: three words start 50 above and end on 50 - 24 = 26,
    // two start at 38 and end on 38 - 12 = 26, and a single word starts at 26. A heading with
    // another word count needs its height changed to match.
    const SHeading aHeadings[] = {{p.m_apcNetOutOption1Check[0], 50, {"Input", "Post", "Processing"}},
                                  {p.m_apcNetOutOption2Check[0], 38, {"Matrix", "Output"}},
                                  {p.m_apcNetOutOption4Check[0], 50, {"Output", "Post", "Processing"}},
                                  {p.m_apcNetOutSourceCombo[0], 26, {"Channel"}}};
    for (const SHeading& s : aHeadings)
    {
        const CXPRect& C = s.pc->m_cRect;
        // The block reaches 60 past the control on both sides, because the words are wider than a
        // check box; centred text keeps them over the control.
        const CXPRect rBlock{C.left - f(60), C.top - f(s.h), C.right + f(60), C.top - f(5)};
        for (size_t w = 0; w < s.vecWords.size(); ++w)
        {
            const CXPRect r = RZ7F::cMoved(rBlock, 12 * static_cast<int32_t>(w));
            if (fr.bMeets(r))
                vRZ7Caption(fr, r, 10, s.vecWords[w], RZ7_TOP_CENTRE);
        }
    }
    const int32_t cy = (p.m_apcNetOutOption1Check[0]->m_cRect.top +
                        p.m_apcNetOutOption1Check[CRZ7ControlPanel::NETWORK_CHANNELS - 1]->m_cRect.bottom) /
                       2;
    vRZ7CaptionUpwards(fr, f(44), cy + f(70), 12, "Network Output Channels");
    vRZ7DrawDanteLogo(fr, cy);
    // "Source" is centred over the span from the first check column to the column of option 4; the
    // channel selector lies outside the span used for centring.
    const CXPRect rSource{p.m_apcNetOutOption1Check[0]->m_cRect.left, f(70),
                          p.m_apcNetOutOption4Check[0]->m_cRect.right, f(90)};
    if (fr.bMeets(rSource))
        vRZ7Caption(fr, rSource, 12, "Source", RZ7_CENTRE);
    p.m_cTextStyle.m_iSize = 1200;
}

void vRZ7DrawPresetsFrames(CRZ7ControlPanel& p, const CPanelFrames& fr)
{
    const int32_t W = p.m_cViewSize.x, H = p.m_cViewSize.y;
    // The title and the column captions are drawn within this test, so they are repainted together
    // with the section that lies behind them.
    const CXPRect rPresets{f(6), f(70), f(406), H - f(6)};
    if (fr.bMeets(rPresets))
    {
        fr.vSection(rPresets);
        vRZ7Caption(fr, CXPRect{f(11), f(75), f(386), f(92)}, 12, "Presets", RZ7_TOP_LEFT);
        if (p.m_pcPresetList)
        {
            const CXPRect& L = p.m_pcPresetList->m_cRect;
            // A scroll bar takes 15 from the list's right side and moves its columns left, so the
            // captions move with them. The need for one is asked at each paint, as it can change
            // with the list.
            vRZ7PresetColumnCaptions(fr, L.right - (p.m_pcPresetList->bNeedsScrollBar() ? f(15) : 0), L.top);
        }
    }
    const std::pair<int32_t, const char*> aSections[] = {{70, "Current Settings"}, {156, "Preset Library"}};
    for (const auto& [nTop, psz] : aSections)
    {
        // The sections are 80 high, so they run from 70 to 150 and from 156 to 236, 6 apart.
        const CXPRect r{f(412), f(nTop), W - f(6), f(nTop + 80)};
        if (!fr.bMeets(r))
            continue;
        fr.vSection(r);
        vRZ7Caption(fr, CXPRect{f(417), f(nTop + 5), W - f(26), f(nTop + 22)}, 12, psz, RZ7_TOP_LEFT);
    }
    p.m_cTextStyle.m_iSize = 1200;
}

void vRZ7DrawSystemFrames(CRZ7ControlPanel& p, const CPanelFrames& fr)
{
    const CXPRect rInfo{f(6), f(70), f(406), f(330)};
    if (fr.bMeets(rInfo))
    {
        fr.vSection(rInfo);
        const CXPRect rTitle{f(11), f(75), f(386), f(92)};
        vRZ7Caption(fr, rTitle, 12, "Information", RZ7_LEFT);
        // The information text is fetched when the section is repainted. Its first line stands 30
        // below the title, and lines are drawn as far as the last newline.
        vRZ7TextLines(fr, RZ7F::cMoved(rTitle, f(30)), p.m_pcDevice->strGetDeviceInfoText().sGetString());
    }
    // The button's visibility decides, so the version text comes and goes with the button and does
    // not ask the device separately whether an update is there.
    if (p.m_pcUpgradeFirmwareButton && p.m_pcUpgradeFirmwareButton->bIsVisible())
    {
        const CXPRect& B = p.m_pcUpgradeFirmwareButton->m_cRect;
        const CXPRect r{B.right + f(5), B.top, B.right + f(255), B.bottom};
        if (fr.bMeets(r))
            vRZ7Caption(fr, r, 10, strRZ7FirmwareAvailable(p.m_pcDevice->ulGetLatestFirmwareVersion()),
                        RZ7_LEFT, 0xFFFFFF00);
    }
    // The first selector stands for the group: without it there is no heading, and its top places
    // the heading from 25 to 10 above.
    if (const CBaseControl* P = p.m_apcGPIOModeCombo[0])
    {
        const CXPRect r{f(11), P->m_cRect.top - f(25), f(386), P->m_cRect.top - f(10)};
        if (fr.bMeets(r))
            vRZ7Caption(fr, r, 12, "GPIO Configuration", RZ7_LEFT);
    }
    for (uint32_t g = 0; g < CRZ7ControlPanel::GPIO_COUNT; ++g)
        if (const CBaseControl* pc = p.m_apcGPIOModeCombo[g])
        {
            // The number takes the room up to its selector: a box 10 wide holds no "1." at 10 points,
            // and the text layout leaves out what does not fit.
            const CXPRect r{f(11), pc->m_cRect.top, pc->m_cRect.left, pc->m_cRect.bottom};
            if (fr.bMeets(r))
                vRZ7Caption(fr, r, 10, std::to_string(g + 1) + ".", RZ7_LEFT);
        }
    // The network settings' captions, and a box behind the fields the user edits.
    const auto vLabel = [&](const CBaseControl* pc, int32_t nWidth, const char* psz)
    {
        // The label takes nWidth to the left of the control and ends at its edge. The control is
        // read without a test, so each caller checks it first.
        const CXPRect& C = pc->m_cRect;
        const CXPRect r{C.left - f(nWidth), C.top, C.left, C.bottom};
        if (fr.bMeets(r))
            vRZ7Caption(fr, r, 10, psz, RZ7_LEFT);
    };
    if (p.m_pcIPAddressText && p.m_pcIPAddressText->bIsVisible())
    {
        vLabel(p.m_pcIPAddressText, 20, "IP : ");
        // The box is drawn for a static address alone, as the address is not there to be edited
        // otherwise. The caption appears in both cases.
        if (p.m_pcDevice->bIsStaticIPSelected() && fr.bMeets(p.m_pcIPAddressText->m_cRect))
            fr.vFill(p.m_pcIPAddressText->m_cRect, 2, 0.1f, 0.5f);
    }
    if (p.m_pcDHCPCheck && p.m_pcDHCPCheck->bIsVisible())
        vLabel(p.m_pcDHCPCheck, 45, "DHCP");
    if (p.m_pcPrefixText && p.m_pcPrefixText->bIsVisible())
    {
        vLabel(p.m_pcPrefixText, 75, "Subnet Mask : ");
        if (fr.bMeets(p.m_pcPrefixText->m_cRect))
            fr.vFill(p.m_pcPrefixText->m_cRect, 2, 0.1f, 0.5f);
    }
    p.m_cTextStyle.m_iSize = 1000;
}
} // namespace

// Called last by vDrawViewBackground, for whatever view is current. The strip views reach the
// default branch and draw nothing here. A new view with frames of its own needs a case in this
// switch, and one made of strips belongs in the switch of the caller.
void CRZ7ControlPanel::vDrawSectionFrames(IGraphicsContext& c, const CXPRect& D)
{
    const CPanelFrames fr(c, D);
    switch (nGetCurrentView())
    {
    case VIEW_EQ:
        vRZ7DrawEQFrames(*this, fr);
        break;
    case VIEW_DEQ:
        vRZ7DrawDEQFrames(*this, fr);
        break;
    case VIEW_MATRIX:
    case VIEW_NETWORK_IN:
        // Both matrix views share one function; the flag chooses the network grid, its row names
        // and the logo.
        vRZ7DrawMatrixFrames(*this, fr, nGetCurrentView() == VIEW_NETWORK_IN);
        break;
    case VIEW_NETWORK_OUT:
        vRZ7DrawNetworkOutFrames(*this, fr);
        break;
    case VIEW_PRESETS:
        vRZ7DrawPresetsFrames(*this, fr);
        break;
    case VIEW_SYSTEM:
        vRZ7DrawSystemFrames(*this, fr);
        break;
    default:
        break;
    }
}
