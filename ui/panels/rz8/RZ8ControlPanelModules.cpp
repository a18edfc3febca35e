/*
 * Creates the controls of both pages once with sizes but no positions, then places them whenever
 * the panel is laid out. The module geometry starts from vecModulePlaces, which reads the device's
 * order and yields pairs of position and slot; keep the two apart, since controls and rectangles
 * go by slot while hit tests and swaps go by position. A press stores the dragged slot, moves swap
 * it with a neighbour in the device and run vResize, and the release ends the drag. The geometry
 * scales by m_cViewSize, so that must hold the new size before vLayoutModules runs.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The Modules page (view 5): one strip per module slot and one per output, the module file
// buttons; the Outputs page (view 0): the sub-page buttons, the three routing grids and "Reset".
// Module geometry: a module is as wide as a column of the slot count, wider by 55 units for each
// channel beyond the first; the positions of the device's module order follow each other 3 units
// apart. The hit tests, the drag that swaps neighbouring modules and the page's layout use it.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Gives a new control its scaled size at the origin. The position is left to the layout, which
// mostly replaces the size as well; the "Load Custom Module" button is an exception and keeps its
// width and height.
CXPRect cRZ8ModuleSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// Truncates toward zero, so 66.9 becomes 66 and -0.5 becomes 0. Drawn rectangles and hit ranges
// both round through here, which keeps their edges consistent.
int32_t nRZ8ModTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// Takes edges, not a width and height. A null control is skipped, so the layout can name controls
// that were not created without testing each one.
void vRZ8ModSetRect(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}

// Returns a reference into the control, which changes when the control is moved. The layout
// therefore copies the result wherever it still needs the values after further placing. A null
// control yields an empty rectangle.
const CXPRect& rcRZ8Mod(const CBaseControl* pc)
{
    static const CXPRect s_rcNone{};
    return pc ? pc->m_cRect : s_rcNone;
}

void vRZ8ModShow(CBaseControl* pc, bool bShow)
{
    if (pc)
        pc->vSetVisible(bShow);
}

// Edges included, as the module hit tests count them.
bool bRZ8ModContains(const CXPRect& r, const CXPPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Rejects the default rectangle that the geometry methods return for a module without a place. The
// test is needed because bRZ8ModContains counts edges and would otherwise find the point 0, 0
// inside a rectangle of zeros.
bool bRZ8ModIsEmpty(const CXPRect& r)
{
    return r.left == r.right || r.top == r.bottom;
}

constexpr uint32_t RZ8_MOD_VALUE_TEXT = 0x4A3101;
// Cursor shapes of the module drag.
constexpr uint32_t RZ8_CURSOR_ARROW = 0;
constexpr uint32_t RZ8_CURSOR_OPEN_HAND = 1;
constexpr uint32_t RZ8_CURSOR_CLOSED_HAND = 2;
} // namespace

// ---------------------------------------------------------------- construction

void CRZ8ControlPanel::vBuildModulesPage()
{
    // The library view must exist before this runs, because the end of the module part moves it
    // behind the strips created here. The control arrays are filled by slot and by output index,
    // the same indices the layout uses.
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    // A control added under V5 | V143 is one object listed in both the Modules page and the mixer,
    // not a copy for each. Changing its style or range here therefore affects both pages.
    const uint64_t V5 = ulViewMask({5}), V143 = ulViewMask({143}), V0 = ulViewMask({0});
    auto pcText = [&](const ParamRef& r, int32_t w, int32_t h, int32_t lMin, int32_t lMax, uint32_t ulStyle,
                      int32_t nFont, uint64_t ulViews)
    {
        auto* pc = pcAddControl(new CTextControl(this, cRZ8ModuleSize(w, h), r, lMin, lMax, nullptr, ulStyle),
                                ulViews);
        // Text styles hold the size in hundredths, so 8 becomes 800; 0 keeps the control's own
        // default. The buttons below take the same number unscaled in m_iFontSize.
        if (nFont)
            pc->m_cTextStyle.m_iSize = nFont * 100;
        return pc;
    };
    auto pcImageButton =
        [&](const ParamRef& r, ESharedImage eOff, ESharedImage eOn, uint32_t ulColour, uint64_t ulViews)
    {
        return pcAddControl(
            new CButtonControl(this, cRZ8ModuleSize(52, 15), r, pcImage(eOff), pcImage(eOn), ulColour, 0x40),
            ulViews);
    };
    auto pcButton = [&](const ParamRef& r, int32_t w, int32_t h, const char* pchCaption, uint32_t ulStyle,
                        int32_t nFont, uint64_t ulViews)
    {
        auto* pc = pcAddControl(
            new CButtonControl(this, cRZ8ModuleSize(w, h), r, nullptr, nullptr, ulAccent, ulStyle), ulViews);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = nFont;
        return pc;
    };
    // Device-level commands use channel -1 and object 0. Where a command concerns one module or
    // output, its index travels in lEx1, as the "Edit" buttons do.
    auto cDeviceRef = [d](int32_t lMthd, int32_t lEx1 = 0) { return ParamRef{d, -1, 0, lMthd, lEx1, 0}; };

    // Module strips: a module is addressed by its slot in ulExData1 with channel -2.
    const uint32_t ulSlots = ulNumModuleSlots();
    for (uint32_t m = 0; m < ulSlots; ++m)
    {
        auto cRef = [&](int32_t lObj, int32_t lMthd) { return ParamRef{d, -2, lObj, lMthd, int32_t(m), 0}; };
        // The name wraps: the mixer's module blocks are narrower than a default module's name.
        m_pcModuleNameText[m] =
            pcText(cRef(100, 101), 90, 20, 0, 0, 0x480004 | CTextControl::STYLE_WRAP, 8, V5 | V143);
        m_pcModuleGainText[m] = pcText(cRef(0, 0), 52, 15, -3000, 1500, RZ8_MOD_VALUE_TEXT, 0, V5 | V143);
        // Uses the same reference as the gain text above, so both work on one parameter and their
        // ranges must agree. The fader takes its maximum before its minimum, the reverse of the
        // text control.
        m_pcModuleFader[m] =
            pcAddControl(new CFaderControl(this, cRZ8ModuleSize(24, 200), pcImage(IMG_FADER_GEQ), cRef(0, 0),
                                           0x2, 1500, -3000),
                         V5 | V143);
        m_pcModuleMuteButton[m] = pcImageButton(cRef(0, 1), IMG_MUTE_OFF, IMG_MUTE_ON, 0xFF800000, V5 | V143);
        m_pcModuleDelayText[m] = pcText(cRef(2, 0), 60, 15, 0, 1300000, RZ8_MOD_VALUE_TEXT, 0, V5 | V143);
        m_pcModulePolarityButton[m] =
            pcImageButton(cRef(0, 2), IMG_POLARITY_OFF, IMG_POLARITY_ON, 0xFFD0D000, V5 | V143);
        m_pcModuleEditButton[m] = pcButton(cDeviceRef(142, int32_t(m)), 60, 20, "Edit", 0, 9, V5);
        // The information button sends nothing the device acts on: its tooltip carries the text.
        m_pcModuleInfoButton[m] = pcButton(ParamRef{d, 0, 500, 0, 0, 0}, 20, 20, "i", 0, 9, V5 | V143);
        auto* pcLabel = pcText(cRef(100, 102), 90, 20, 0, 1300000, RZ8_MOD_VALUE_TEXT, 8, V5 | V143);
        pcLabel->m_cTextColour = CXPColour(0xFF000000);
        pcLabel->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
        pcLabel->m_nEditFormat = 63;
        m_pcModuleLabelText[m] = pcLabel;
        auto* pcCheck = pcAddControl(new CCheckBoxControl(this, CXPString("Display Module"), cRef(100, 107),
                                                          cRZ8ModuleSize(80, 15),
                                                          0x440000 | CCheckBoxControl::STYLE_CAPTION_WRAP),
                                     V5 | V143);
        pcCheck->m_cTextStyle.m_iSize = 800;
        m_pcModuleCheckBox[m] = pcCheck;
    }

    // Output strips: output o is channel 8 + o.
    for (uint32_t o = 0; o < ulNumOutputs(); ++o)
    {
        // The channel number is needed for parameter references, while the control arrays and the
        // "Edit" command below use the plain output index o. With 8 inputs reserved, output 2 is
        // channel 10.
        const int32_t c = int32_t(o + MAX_INPUTS);
        auto cRef = [&](int32_t lObj, int32_t lMthd) { return ParamRef{d, c, lObj, lMthd, 0, 0}; };
        m_pcOutputPageMeter[o] =
            pcAddControl(new CMeterControl(this, cRZ8ModuleSize(12, 200), cRef(7, 0), 0x8, 6000), V5, true);
        m_pcOutputPageGainText[o] = pcText(cRef(0, 0), 52, 15, -3000, 1500, RZ8_MOD_VALUE_TEXT, 8, V5 | V143);
        m_pcOutputPageFader[o] =
            pcAddControl(new CFaderControl(this, cRZ8ModuleSize(24, 200), pcImage(IMG_FADER_RED), cRef(0, 0),
                                           0x2, 1500, -3000),
                         V5);
        m_pcOutputPageFader[o]->m_cTextStyle.m_iSize = 600;
        // A second fader on the same gain parameter, because the mixer uses a different style flag
        // from the Modules page. The gain text, mute and polarity controls are shared by the two
        // pages instead.
        m_pcOutputMixerFader[o] =
            pcAddControl(new CFaderControl(this, cRZ8ModuleSize(24, 200), pcImage(IMG_FADER_RED), cRef(0, 0),
                                           0x1, 1500, -3000),
                         V143);
        m_pcOutputMixerFader[o]->m_cTextStyle.m_iSize = 600;
        m_pcOutputPageMuteButton[o] =
            pcImageButton(cRef(0, 1), IMG_MUTE_OFF, IMG_MUTE_ON, 0xFF800000, V5 | V143);
        m_pcOutputPagePolarityButton[o] =
            pcImageButton(cRef(0, 2), IMG_POLARITY_OFF, IMG_POLARITY_ON, 0xFFD0D000, V5 | V143);
        // The output's name, kept by the device as a device-level text of the channel.
        auto* pcName = pcText(ParamRef{d, -1, c, 22, 0, 0}, 50, 20, 0, 0, 0x4A0000, 8, V5 | V143);
        pcName->m_nEditFormat = 15;
        m_pcOutputPageNameText[o] = pcName;
        m_pcOutputEditButton[o] = pcButton(cDeviceRef(129, int32_t(o)), 80, 20, "Edit", 0, 9, V5 | V143);
    }

    // Module file buttons, then the library list (built with the panel tools) moves to the end of
    // the lists of views 5 and 143 and of the meter list: it opens over the strips and their meters.
    m_pcLoadCustomModuleButton = pcButton(cDeviceRef(40), 75, 18, "Load Custom Module", 0x2, 8, V5);
    m_pcModuleLibraryButton = pcButton(cDeviceRef(55), 75, 18, "Module Library", 0x2, 8, V5 | V143);
    // Removes the library view from its present place, if it has one, and appends it. A list that
    // did not contain it gains it, and a null list or library view is ignored. Strip controls
    // added after these calls would come behind the library in the list.
    auto vToEnd = [this](std::vector<CBaseControl*>* pvec)
    {
        if (!pvec || !m_pcLibraryView)
            return;
        const auto it = std::find(pvec->begin(), pvec->end(), m_pcLibraryView);
        if (it != pvec->end())
            pvec->erase(it);
        pvec->push_back(m_pcLibraryView);
    };
    vToEnd(pvecGetViewControls(VIEW_MODULES));
    vToEnd(pvecGetViewControls(VIEW_MIXER));
    vToEnd(&m_vecMeterControls);

    // Outputs page.
    m_pcAnalogueOutputsButton = pcButton(cDeviceRef(106), 130, 20, "", 0, 8, V0);
    m_pcAnalogueOutputsButton->m_strCaption =
        CXPString(m_pcDevice->ulGetNumAESOutputs() > 0 ? "Analogue & AES Outputs" : "Analogue Outputs");
    m_pcNetworkOutputsButton = pcButton(cDeviceRef(107), 130, 20, "Network Audio Outputs", 0, 8, V0);
    // One row per routing grid: the method number of its parameter, its initial unscaled height,
    // and the value passed to vSetOutputGroup. The row index is also the index in
    // m_pcOutputRouting, on which the layout relies.
    struct SRZ8Grid
    {
        int32_t lMethod;
        int32_t nHeight;
        int32_t nKind;
    };
    static constexpr SRZ8Grid s_asGrids[3] = {{56, 160, 0}, {58, 160, 1}, {60, 320, 3}};
    const bool bHasInputs = m_pcDevice->ulGetNumInputs() > 0;
    for (size_t g = 0; g < 3; ++g)
    {
        auto* pc = new CRZ8OutputRoutingControl(this, cRZ8ModuleSize(500, s_asGrids[g].nHeight),
                                                cDeviceRef(s_asGrids[g].lMethod), m_pcDevice, 0);
        pc->vSetOutputGroup(s_asGrids[g].nKind);
        pc->vAddSourceItem(CXPString("Unused"), 0);
        pc->vAddSourceItem(CXPString("Analogue in."), 1);
        pc->vAddSourceItem(CXPString("AES in."), 2);
        pc->vAddSourceItem(CXPString("Dante in."), 3);
        pc->vAddSourceItem(CXPString("Failover"), 4);
        // The source numbers are fixed identifiers, not row indices. A device without inputs omits
        // 5, yet "Output Proc." keeps 6, so the numbers must not be closed up.
        if (bHasInputs)
            pc->vAddSourceItem(CXPString("Input Proc."), 5);
        pc->vAddSourceItem(CXPString("Output Proc."), 6);
        m_pcOutputRouting[g] = pcAddControl(pc, V0);
    }
    m_pcRoutingResetButton = pcButton(cDeviceRef(108), 75, 20, "Reset", 0x2, 8, V0);
}

// ---------------------------------------------------------------- geometry

int32_t CRZ8ControlPanel::nModuleWidth(uint32_t ulChannels, int32_t nColumn, float sx)
{
    // A module with no channel or one channel takes a plain column. With sx at 1, two channels add
    // 55 * 2 - 10 = 100 units and three add 155, which makes room for the output strips that
    // vLayoutModules sets 55 units apart to the right of the module fader.
    if (ulChannels <= 1)
        return nColumn;
    return nRZ8ModTrunc(float(nColumn) + float(55 * int32_t(ulChannels) - 10) * sx);
}

std::vector<CRZ8ControlPanel::SModulePlace> CRZ8ControlPanel::vecModulePlaces()
{
    // Walks the positions from left to right and keeps those that show a module. The result is
    // rebuilt from the device on each call, so it follows a swap at once, but a list held across a
    // swap is out of date.
    std::vector<SModulePlace> vec;
    const uint32_t n = ulNumModuleSlots();
    for (uint32_t p = 0; p < n; ++p)
    {
        const int32_t m = m_pcDevice->ulGetChannelModuleSlot(int32_t(p));
        // Skips slot numbers out of range, unused slots, and repeats: a slot entered at several
        // positions counts only at the one nFindChannelOfModuleSlot returns. A slot thus appears
        // at most once, which lets the callers look modules up by slot.
        if (m < 0 || uint32_t(m) >= n || !m_pcDevice->bIsModuleSlotUsed(m) ||
            m_pcDevice->nFindChannelOfModuleSlot(m) != int32_t(p))
            continue;
        vec.push_back(SModulePlace{int32_t(p), m});
    }
    return vec;
}

bool CRZ8ControlPanel::bIsModulePlaced(int32_t nSlot)
{
    // A slot can be in use and still have no place in the order, so this is a separate question
    // from bIsModuleSlotUsed. The layout asks both.
    const auto vec = vecModulePlaces();
    return std::any_of(vec.begin(), vec.end(), [nSlot](const SModulePlace& c) { return c.nSlot == nSlot; });
}

CXPRect CRZ8ControlPanel::cGetModuleRect(int32_t nSlot, const CXPRect& cBounds)
{
    // Finds the left edge by adding up the widths of the modules placed before this one, since
    // widths differ with the channel count. An unplaced slot, a negative slot or a device without
    // slots gives an empty rectangle, which callers must test for.
    const uint32_t n = ulNumModuleSlots();
    if (nSlot < 0 || n == 0)
        return CXPRect{};
    const float sx = float(m_cViewSize.x) / float(iScale(DESIGN_WIDTH));
    const float s = fScaleFor(m_cViewSize.x, m_cViewSize.y);
    // There is one more gap than there are columns: 1000 units and 8 slots give (1000 - 27) / 8 =
    // 121. The divisor is the slot count, not the number of placed modules, so an unused slot does
    // not widen the others. The bounds must be wider than the gaps, because the division is
    // unsigned.
    const int32_t nColumn = int32_t(uint32_t(cBounds.right - 3 * int32_t(n + 1)) / n);
    // With columns of 121 the first module spans 6 to 127 and the second starts at 130.
    // nHitTestModule repeats this walk from 3, so a change of widths or gaps has to be made in
    // both.
    int32_t x = 6;
    for (const SModulePlace& c : vecModulePlaces())
    {
        const int32_t w = nModuleWidth(m_pcDevice->ulGetModuleNumChannels(c.nSlot), nColumn, sx);
        if (c.nSlot == nSlot)
            return CBaseControl::cNormalised(CXPRect{x, nRZ8ModTrunc(72 * s), x + w, cBounds.bottom - 6});
        x += w + 3;
    }
    return CXPRect{};
}

CXPRect CRZ8ControlPanel::cGetModuleBlockRect(int32_t nSlot, const CXPRect& cBounds)
{
    // The mixer's counterpart of cGetModuleRect: its columns are channels, not slots, so a
    // module's block is as wide as the channels it holds. Failure is again an empty rectangle.
    const uint32_t k = m_pcDevice->ulGetNumChannels();
    if (nSlot < 0 || k == 0)
        return CXPRect{};
    const float s = fScaleFor(m_cViewSize.x, m_cViewSize.y);
    const int32_t nColumn = int32_t(uint32_t(cBounds.right - cBounds.left - 18) / k);
    // Counts the columns to the left of the block, beginning with the inputs, which come first in
    // the row. With 8 inputs and columns of 50, a first module of two channels spans 15 + 400 =
    // 415 to 9 + 500 = 509, and the next block starts at 515.
    int32_t w = int32_t(ulNumInputs());
    for (const SModulePlace& p : vecModulePlaces())
    {
        const int32_t c = int32_t(m_pcDevice->ulGetModuleNumChannels(p.nSlot));
        if (p.nSlot == nSlot)
            return CBaseControl::cNormalised(
                CXPRect{15 + w * nColumn, nRZ8ModTrunc(72 * s), 9 + (w + c) * nColumn, cBounds.bottom - 6});
        w += c;
    }
    return CXPRect{};
}

int32_t CRZ8ControlPanel::nHitTestModule(const CXPPoint& cPoint)
{
    // Returns the position in the module order, or -1 outside the modules; lGetModuleMenuIndex
    // returns a slot instead. The result can be compared with m_nHoverModulePosition but is no
    // index into the control arrays.
    const uint32_t n = ulNumModuleSlots();
    if (n == 0)
        return -1;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const float sx = float(W) / float(iScale(DESIGN_WIDTH));
    const float s = fScaleFor(W, H);
    const int32_t nColumn = int32_t(uint32_t(W - 3 * int32_t(n + 1)) / n);
    // Each range lies 3 units left of the drawn rectangle, and starts 2 units above it.
    if (cPoint.y < nRZ8ModTrunc(70 * s) || cPoint.y > H - 6)
        return -1;
    // For a width of 1000 and 8 slots with single-channel modules, the ranges are 3 to 124, 127 to
    // 248 and so on. Points between two ranges belong to no module.
    int32_t x = 3;
    for (const SModulePlace& p : vecModulePlaces())
    {
        const int32_t w = nModuleWidth(m_pcDevice->ulGetModuleNumChannels(p.nSlot), nColumn, sx);
        if (cPoint.x >= x && cPoint.x <= x + w)
            return p.nPosition;
        x += w + 3;
    }
    return -1;
}

int32_t CRZ8ControlPanel::nHitTestModuleBlock(const CXPPoint& cPoint)
{
    // Applies the column arithmetic of cGetModuleBlockRect to a point and returns a position, or
    // -1. The input columns and the 6-unit gaps between blocks give -1, as does a device without
    // channels.
    const uint32_t k = m_pcDevice->ulGetNumChannels();
    if (k == 0)
        return -1;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    // Unlike the drawn blocks, the range starts at 72 whatever the scale.
    if (cPoint.y < 72 || cPoint.y > H - 6)
        return -1;
    const int32_t nColumn = int32_t(uint32_t(W - 18) / k);
    int32_t w = int32_t(ulNumInputs());
    for (const SModulePlace& p : vecModulePlaces())
    {
        const int32_t c = int32_t(m_pcDevice->ulGetModuleNumChannels(p.nSlot));
        if (cPoint.x >= 15 + w * nColumn && cPoint.x <= 9 + (w + c) * nColumn)
            return p.nPosition;
        w += c;
    }
    return -1;
}

// ---------------------------------------------------------------- mouse

int32_t CRZ8ControlPanel::lGetModuleMenuIndex(const CXPPoint& cPoint)
{
    // Tests the drawn rectangles of the Modules page, not the shifted hover ranges, and returns
    // the slot. Its value for no module is -2, unlike the -1 of the hit tests, so callers must not
    // mix the two.
    const CXPRect rcView{0, 0, m_cViewSize.x, m_cViewSize.y};
    for (const SModulePlace& p : vecModulePlaces())
    {
        const CXPRect r = cGetModuleRect(p.nSlot, rcView);
        if (!bRZ8ModIsEmpty(r) && bRZ8ModContains(r, cPoint))
            return p.nSlot;
    }
    return -2;
}

void CRZ8ControlPanel::vOnModulesMouse(int32_t nType, const CXPPoint& cPoint)
{
    const int32_t nView = nGetCurrentView();
    if (nView != VIEW_MODULES && nView != VIEW_MIXER)
        return;
    const bool bBlocks = nView == VIEW_MIXER;
    const CXPRect rcView{0, 0, m_cViewSize.x, m_cViewSize.y};
    // Taken once per event and valid up to a swap. The swap branch returns straight afterwards, so
    // the old order is not used again.
    const std::vector<SModulePlace> vecPlaces = vecModulePlaces();
    // Chooses the rectangles of the current page, so that press and drag share one path for both.
    // nHitTest below makes the same choice for hovering.
    auto cRectOf = [&](const SModulePlace& c)
    { return bBlocks ? cGetModuleBlockRect(c.nSlot, rcView) : cGetModuleRect(c.nSlot, rcView); };
    auto vRedraw = [this]()
    {
        SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL,
                      reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)), 0);
    };
    auto nHitTest = [&]() { return bBlocks ? nHitTestModuleBlock(cPoint) : nHitTestModule(cPoint); };

    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
    {
        // A press on the open list or on its button leaves the list as it is here. A press
        // elsewhere closes it but does not return, so the same press can go on to start a drag.
        if (m_bPopupOpen.load() && !bRZ8ModContains(rcRZ8Mod(m_pcLibraryView), cPoint) &&
            !bRZ8ModContains(rcRZ8Mod(m_pcModuleLibraryButton), cPoint))
        {
            m_bPopupOpen = false;
            vRZ8ModShow(m_pcLibraryView, false);
            vRedraw();
        }
        // A control under the pointer or one holding the capture has priority, so using a fader or
        // button inside a module does not pick the module up.
        if (m_pcHoverControl || m_pcCaptureControl)
            return;
        for (const SModulePlace& c : vecPlaces)
        {
            const CXPRect r = cRectOf(c);
            if (bRZ8ModIsEmpty(r) || !bRZ8ModContains(r, cPoint))
                continue;
            m_bDraggingModule = 1;
            vSetCursor(m_pcCore, RZ8_CURSOR_CLOSED_HAND);
            // Keeps the slot, not the position: the position changes with each swap, while the
            // slot identifies the same module throughout the drag.
            m_nDraggedModule = c.nSlot;
            vRedraw();
            return;
        }
        return;
    }
    case MOUSE_LEFT_UP:
        if (!m_bDraggingModule)
            return;
        // The pointer may have left the modules by the time of the release, so the cursor is
        // chosen anew from what lies under it.
        vSetCursor(m_pcCore, nHitTest() >= 0 ? RZ8_CURSOR_OPEN_HAND : RZ8_CURSOR_ARROW);
        m_bDraggingModule = 0;
        vRedraw();
        return;
    case MOUSE_MOVE:
        break;
    default:
        return;
    }

    if (m_bDraggingModule)
    {
        // The neighbours are the modules shown beside it: places that show nothing are passed over.
        const auto it = std::find_if(vecPlaces.begin(), vecPlaces.end(),
                                     [this](const SModulePlace& c) { return c.nSlot == m_nDraggedModule; });
        // The dragged module may no longer be in the order. p is then -1 and blocks both
        // comparisons below, which would otherwise step away from the end iterator.
        const int32_t p = it != vecPlaces.end() ? it->nPosition : -1;
        auto nMiddle = [&](const SModulePlace& c)
        {
            const CXPRect r = cRectOf(c);
            return r.left + (r.right - r.left) / 2;
        };
        // A swap needs the pointer beyond the middle of the neighbour. With modules at 6 to 127
        // and 130 to 251, dragging the second one left swaps below x = 66. The neighbour then
        // moves right by the dragged width plus the gap, so its middle lies further from the
        // pointer and the next move does not swap back. One move event makes at most one swap.
        int32_t nOther = -1;
        if (p >= 0 && it != vecPlaces.begin() && cPoint.x < nMiddle(*(it - 1)))
            nOther = (it - 1)->nPosition;
        else if (p >= 0 && it + 1 != vecPlaces.end() && cPoint.x > nMiddle(*(it + 1)))
            nOther = (it + 1)->nPosition;
        if (nOther >= 0)
        {
            // Both arguments are positions. When a position between the two shows nothing, they
            // are not consecutive numbers.
            m_pcDevice->vSetModuleSlotOfChannel(p, nOther);
            std::printf("Swapping module %d with %d\n", p, nOther);
            std::fflush(stdout);
            // The controls still stand where the old order put them. The layout must run after the
            // device has changed, since it reads the new order from there, and before the redraw.
            vResize(rcView);
            m_nHoverModulePosition = nOther;
            vRedraw();
            return;
        }
    }

    const int32_t h = nHitTest();
    if (h < 0)
    {
        // During a drag the closed hand and the outline stay as they are, even when the pointer is
        // over no module.
        if (m_bDraggingModule)
            return;
        vSetCursor(m_pcCore, RZ8_CURSOR_ARROW);
        if (m_nHoverModulePosition != -1)
        {
            m_nHoverModulePosition = -1;
            vRedraw();
        }
        return;
    }
    if (m_bDraggingModule || h == m_nHoverModulePosition)
        return;
    // Over the open library or over a control of the page, the arrow and no outline change.
    bool bOverControl = m_bPopupOpen.load() && bRZ8ModContains(rcRZ8Mod(m_pcLibraryView), cPoint);
    if (!bOverControl)
        if (const auto* pvec = pvecGetViewControls(VIEW_MODULES))
            for (CBaseControl* pc : *pvec)
            {
                const CXPRect& r = pc->m_cRect;
                const CXPRect& rl = rcRZ8Mod(m_pcLibraryView);
                // The library view is in this list as well. It is excluded by its rectangle
                // because it has been handled above, where it counts only while it is open.
                const bool bLibraryRect =
                    r.left == rl.left && r.top == rl.top && r.right == rl.right && r.bottom == rl.bottom;
                if (pc->bIsVisible() && !bLibraryRect &&
                    bRZ8ModContains(CBaseControl::cNormalised(r), cPoint))
                {
                    bOverControl = true;
                    break;
                }
            }
    if (bOverControl)
    {
        vSetCursor(m_pcCore, RZ8_CURSOR_ARROW);
        return;
    }
    vSetCursor(m_pcCore, RZ8_CURSOR_OPEN_HAND);
    m_nHoverModulePosition = h;
    vRedraw();
}

void CRZ8ControlPanel::vReleaseMouseCapture()
{
    // Goes through vCallOnMainThread rather than writing the pointer directly. While it is set, a
    // left press in vOnModulesMouse cannot start a module drag.
    vCallOnMainThread([this]() { m_pcCaptureControl = nullptr; });
}

// ---------------------------------------------------------------- layout

void CRZ8ControlPanel::vLayoutModules(const CXPRect& R)
{
    // Places controls from top to bottom, reading back rectangles set a few lines earlier, so the
    // order of the steps matters. The ID button, the title text and the output processing button
    // must be placed before this call. The scales use right and bottom as sizes, so R is expected
    // to start at 0, 0.
    const int32_t W = R.right - R.left;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    // A zero width over a zero design width gives NaN, and std::min would return it, because
    // comparisons with NaN are false and the first argument wins. A NaN in sy needs no test, as
    // std::min then yields sx.
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    CRZ8Device& d = *m_pcDevice;
    const uint32_t ulSlots = ulNumModuleSlots();

    if (ulSlots != 0)
    {
        // Half a plain column, whatever the module's width. For 1000 units and 8 slots it is (1000
        // - 54) / 8 / 2 = 59, so the fader of a wide module stays near its left side and leaves
        // the rest to the output strips.
        const int32_t halfCol = int32_t(uint32_t(W - 6 * int32_t(ulSlots + 1)) / ulSlots / 2);
        // Top of the name row; stepF is the distance from one row to the next. With the scales at
        // 1 they are 75 and 25, so the name starts at 75, the label at 100, the "Edit" button at
        // 125 and the fader at 150.
        const float rowF = 70 * s + float(nRZ8ModTrunc(5 * s)) * sy;
        const float stepF = 20 * sy + float(nRZ8ModTrunc(5 * s)) * sy;
        for (uint32_t M = 0; M < std::min(ulNumOutputs(), ulSlots); ++M)
        {
            // A module the order does not place has no strip here (the page hides it).
            if (!d.bIsModuleSlotUsed(int32_t(M)) || !bIsModulePlaced(int32_t(M)))
                continue;
            const CXPRect rcModule = cGetModuleRect(int32_t(M), R);
            const int32_t mL = rcModule.left, mR = rcModule.right;
            const float mC = float(mL + int32_t(uint32_t(mR - mL) / 2));
            vRZ8ModSetRect(m_pcModuleNameText[M], mL, nRZ8ModTrunc(rowF), mR, nRZ8ModTrunc(rowF + 20 * s));
            const float fName = float(rcRZ8Mod(m_pcModuleNameText[M]).top);
            vRZ8ModSetRect(m_pcModuleLabelText[M], nRZ8ModTrunc(float(mL) + 3 * sx),
                           nRZ8ModTrunc(fName + stepF), nRZ8ModTrunc(float(mR) - 3 * sx),
                           nRZ8ModTrunc(fName + stepF + 20 * s));
            const float fLabel = float(rcRZ8Mod(m_pcModuleLabelText[M]).top);
            vRZ8ModSetRect(m_pcModuleEditButton[M], nRZ8ModTrunc(mC - 40 * s), nRZ8ModTrunc(fLabel + stepF),
                           nRZ8ModTrunc(mC + 20 * s), nRZ8ModTrunc(fLabel + stepF + 20 * s));
            const CXPRect rcEdit = rcRZ8Mod(m_pcModuleEditButton[M]);
            vRZ8ModSetRect(m_pcModuleInfoButton[M], nRZ8ModTrunc(mC + 25 * s), rcEdit.top,
                           nRZ8ModTrunc(mC + 45 * s), rcEdit.bottom);
            vRZ8ModSetRect(m_pcModuleFader[M], mL + halfCol - 12, nRZ8ModTrunc(float(rcEdit.bottom) + 5 * sy),
                           mL + halfCol + 12, nRZ8ModTrunc(float(R.bottom) - 150 * sy));
            const CXPRect f = rcRZ8Mod(m_pcModuleFader[M]);
            const float fC = float(f.left + (f.right - f.left) / 2);
            const float fB = float(f.bottom);
            // Stacks the value rows below the fader. Offsets grow with sy, like the 150 units kept
            // free under the fader, while the row height grows with s. At scale 1 the last row
            // ends at 120 + 15 = 135, inside those 150 units.
            auto vBelow = [&](CBaseControl* pc, float l, float r, float dy)
            {
                vRZ8ModSetRect(pc, nRZ8ModTrunc(l), nRZ8ModTrunc(fB + dy * sy), nRZ8ModTrunc(r),
                               nRZ8ModTrunc(fB + dy * sy + 15 * s));
            };
            vBelow(m_pcModuleGainText[M], fC - 26 * s, fC + 26 * s, 5);
            vBelow(m_pcModuleMuteButton[M], fC - 26 * s, fC + 26 * s, 30);
            const CXPRect rcMute = rcRZ8Mod(m_pcModuleMuteButton[M]);
            vBelow(m_pcModulePolarityButton[M], float(rcMute.left), float(rcMute.right), 55);
            vBelow(m_pcModuleDelayText[M], float(rcMute.left), float(rcMute.right), 95);
            vBelow(m_pcModuleCheckBox[M], mC - 45 * s, mC + 45 * s, 120);

            // The module's ways: one way has only its meter, beside the module fader.
            const uint32_t n = d.ulGetModuleNumChannels(int32_t(M));
            // The single output's fader and buttons are not placed here, since the module's own
            // fader stands for the strip. A fader from 150 to 486 gives a meter from 150 + 17 +
            // 100 = 267 to 468.
            if (n == 1)
            {
                const int32_t c = d.nGetModuleChannelOutput(int32_t(M), 0);
                if (c >= 0 && uint32_t(c) < ulNumOutputs())
                    vRZ8ModSetRect(m_pcOutputPageMeter[size_t(c)], nRZ8ModTrunc(float(f.right) + 10 * s),
                                   f.top + 17 + (f.bottom - f.top - 36) / 3,
                                   nRZ8ModTrunc(float(f.right) + 22 * s), f.bottom - 18);
                continue;
            }
            for (uint32_t k = 0; k < n; ++k)
            {
                const int32_t c = d.nGetModuleChannelOutput(int32_t(M), int32_t(k));
                // A way without an output (0xFF in the record) has no strip to place.
                if (c < 0 || uint32_t(c) >= ulNumOutputs())
                    continue;
                const size_t o = size_t(c);
                // Centre line of the strip. With sx at 1 the strips stand 45, 100 and 155 units
                // right of the module fader, the 55-unit step that nModuleWidth reserves.
                const float fx = float(f.right) + 45 * sx + 55 * sx * float(k);
                // The 60 * s taken off the bottom holds the gain, mute and polarity rows, each 15
                // high after a gap of 5. The 20 * s at the top makes room for the name; the "Edit"
                // button goes above that.
                vRZ8ModSetRect(m_pcOutputPageFader[o], nRZ8ModTrunc(fx - 12),
                               nRZ8ModTrunc(float(f.top) + 18 + 20 * s), nRZ8ModTrunc(fx + 12),
                               nRZ8ModTrunc(float(f.bottom) - 18 - 60 * s));
                const CXPRect of = rcRZ8Mod(m_pcOutputPageFader[o]);
                vRZ8ModSetRect(m_pcOutputPageMeter[o], nRZ8ModTrunc(float(of.right) + 2 * s),
                               of.top + 17 + (of.bottom - of.top - 36) / 3,
                               nRZ8ModTrunc(float(of.right) + 10 * s), of.bottom - 18);
                const float fl = float(of.left + 12);
                // The text is 48 * s wide, less than the 55 * sx between strips since s does not
                // exceed sx, so neighbours do not overlap. Mute, polarity, name and "Edit" take
                // over its left and right edges.
                vRZ8ModSetRect(m_pcOutputPageGainText[o], nRZ8ModTrunc(fl - 26 * s),
                               nRZ8ModTrunc(float(of.bottom) + 5 * s), nRZ8ModTrunc(fl + 22 * s),
                               nRZ8ModTrunc(float(of.bottom) + 20 * s));
                const CXPRect g = rcRZ8Mod(m_pcOutputPageGainText[o]);
                vRZ8ModSetRect(m_pcOutputPageMuteButton[o], g.left, nRZ8ModTrunc(float(g.bottom) + 5 * s),
                               g.right, nRZ8ModTrunc(float(g.bottom) + 20 * s));
                const CXPRect mu = rcRZ8Mod(m_pcOutputPageMuteButton[o]);
                vRZ8ModSetRect(m_pcOutputPagePolarityButton[o], mu.left,
                               nRZ8ModTrunc(float(mu.bottom) + 5 * s), mu.right,
                               nRZ8ModTrunc(float(mu.bottom) + 20 * s));
                vRZ8ModSetRect(m_pcOutputPageNameText[o], mu.left, nRZ8ModTrunc(float(of.top) - 20 * s),
                               mu.right, nRZ8ModTrunc(float(of.top) - 5 * s));
                const CXPRect nm = rcRZ8Mod(m_pcOutputPageNameText[o]);
                vRZ8ModSetRect(m_pcOutputEditButton[o], nm.left, nRZ8ModTrunc(float(nm.top) - 20 * s),
                               nm.right, nRZ8ModTrunc(float(nm.top) - 5 * s));
            }
        }
    }

    // Module library buttons and list (the progress bar stands in the frame's header).
    const CXPRect rcID = rcRZ8Mod(m_pcIDButton);
    if (m_pcLoadCustomModuleButton)
    {
        // The button is anchored to the right edge and keeps its current size, so the old
        // rectangle is copied before the move.
        const CXPRect b = m_pcLoadCustomModuleButton->m_cRect;
        const int32_t w = b.right - b.left, h = b.bottom - b.top;
        const int32_t nNavTop = rcRZ8Mod(m_pcOutputProcButton).top;
        vRZ8ModSetRect(m_pcLoadCustomModuleButton, W - 8 - w, nNavTop, W - 8, nNavTop + h);
    }
    vRZ8ModSetRect(m_pcModuleLibraryButton, rcID.left, nRZ8ModTrunc(51 * s), rcID.right,
                   nRZ8ModTrunc(69 * s));
    if (m_pcLibraryView)
    {
        // The list hangs directly under its button, so the button has to be placed first. The
        // scroll offset is clamped afterwards, because a new height changes how far the list can
        // scroll.
        const int32_t t = rcRZ8Mod(m_pcModuleLibraryButton).bottom + 1;
        vRZ8ModSetRect(m_pcLibraryView, nRZ8ModTrunc(float(R.right) - 250 * s), t, R.right - 2,
                       nRZ8ModTrunc(float(t) + 340 * s));
        m_pcLibraryView->vClampScrollOffset(1);
    }

    // Routing area, only while it is shown.
    if (nGetCurrentView() != VIEW_OUTPUTS)
        return;
    const CXPRect H = rcRZ8Mod(m_pcTitleText);
    const float yOut = float(nRZ8ModTrunc(float(H.bottom) + 55 * s));
    const float labelC = float(H.left + (H.right - H.left) / 2);
    vRZ8ModSetRect(m_pcAnalogueOutputsButton, nRZ8ModTrunc(labelC - 2 * sx - 130 * sx), nRZ8ModTrunc(yOut),
                   nRZ8ModTrunc(labelC - 2 * sx), nRZ8ModTrunc(yOut + 20 * s));
    vRZ8ModSetRect(m_pcNetworkOutputsButton, nRZ8ModTrunc(labelC + 2 * sx), nRZ8ModTrunc(yOut),
                   nRZ8ModTrunc(labelC + 2 * sx + 130 * sx), nRZ8ModTrunc(yOut + 20 * s));
    // The first two grids are stacked and the third covers the same area alone: with both scales
    // at 1 they span 220 to 420, 440 to 640 and 220 to 620. The third therefore cannot be shown
    // together with the others.
    const int32_t gl = nRZ8ModTrunc(150 * sx), gr = nRZ8ModTrunc(float(R.right) - 50 * sx);
    const float gt = 120 * s + 100 * sy;
    vRZ8ModSetRect(m_pcOutputRouting[0], gl, nRZ8ModTrunc(gt), gr, nRZ8ModTrunc(gt + 200 * sy));
    const float fB = float(rcRZ8Mod(m_pcOutputRouting[0]).bottom);
    vRZ8ModSetRect(m_pcOutputRouting[1], gl, nRZ8ModTrunc(fB + 20 * sy), gr,
                   nRZ8ModTrunc(fB + 20 * sy + 200 * sy));
    vRZ8ModSetRect(m_pcOutputRouting[2], gl, nRZ8ModTrunc(gt), gr, nRZ8ModTrunc(gt + 400 * sy));
    const CXPRect a = rcRZ8Mod(m_pcAnalogueOutputsButton);
    vRZ8ModSetRect(m_pcRoutingResetButton, rcID.left, a.top, rcID.right, a.bottom);
}

void CRZ8ControlPanel::vUpdateModuleToolTips()
{
    // Reads the texts and sets the tooltips in one call on the main thread. The core is tested
    // inside it, at the time of use, and without one the old tooltips remain.
    vCallOnMainThread(
        [this]()
        {
            if (!m_pcCore)
                return;
            // Limits the loop to MAX_MODULES, whatever slot count the device reports, because m is
            // used as an index into the button array.
            const uint32_t n = std::min<uint32_t>(ulNumModuleSlots(), MAX_MODULES);
            for (uint32_t m = 0; m < n; ++m)
            {
                CButtonControl* pc = m_pcModuleInfoButton[m];
                if (!pc)
                    continue;
                const ParamRef r{int32_t(m_pcDevice->m_ulDeviceId), -2, 100, 105, int32_t(m), 0};
                const std::string s = m_pcCore->cGetParameter(r).strValue.sGetString();
                // Cuts the text at its first zero character, since a std::string can carry
                // characters beyond it; without one, find returns npos and the whole text is kept.
                // The slot number follows on a line of its own, so slot 3 ends with "[MI:3]" even
                // when the text is empty.
                pc->vSetToolTip(CXPString(s.substr(0, s.find('\0')) + "\n[MI:" + std::to_string(m) + "]"));
            }
        });
}
