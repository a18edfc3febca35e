/*
 * Creates the controls for storing, recalling and managing presets and gives them their places in
 * the window. Building comes first and stores each control in a member; the layout can then run
 * again whenever the size changes. The layout works as a chain, in which a control's rectangle is
 * read back to place the next one, so its steps cannot be reordered freely. Which recall
 * categories take up a row is asked of the device each time. A rename is handed to the main
 * thread, where the list opens its editor.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The Presets page (view 3): its controls and their places (what the page shows is decided in
// RZ8ControlPanelViews.cpp). Every control sends a device-level command {-1, 0, method}; the device
// stores, recalls, renames and deletes presets, sets the recall-option category and runs the file
// windows and resets.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/rz8/PresetRecallOptionsListControl.h"
#include "ui/panels/rz8/RZ8PresetControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gives a size at the origin only; the layout later sets the real rectangle, place and size alike.
CXPRect cRZ8PresetsSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

ParamRef cRZ8PresetsRef(int32_t lDevice, int32_t lMthd)
{
    return ParamRef{lDevice, -1, 0, lMthd, 0, 0};
}

int32_t nRZ8PresetsTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// A missing control is skipped, so the layout needs no null tests around its calls.
void vRZ8PresetsSetRect(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}

// A missing control reads as an empty rectangle at 0, so whatever is chained to it is still
// placed, counted from 0. The result refers to the control's live rectangle, which is why the
// layout copies it into locals.
const CXPRect& rcRZ8Presets(const CBaseControl* pc)
{
    static const CXPRect s_rcNone{};
    return pc ? pc->m_cRect : s_rcNone;
}

// The position in this table is the category number, shared by the tab buttons, their methods and
// bHasRecallCategory. Reordering the captions alone would put them on the wrong buttons.
constexpr const char* s_apszRZ8RecallTabCaptions[CRZ8ControlPanel::RECALL_OPTION_TABS] = {
    "Input Proc Sources", "Input Proc",          "Module Sources", "Modules",
    "Failover",           "Dante Input Sources", "Output Routing",
};
} // namespace

// Needs m_pcDevice, whose id goes into the reference of every control made here.
void CRZ8ControlPanel::vBuildPresetsPage()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t ulPresets = ulViewMask({VIEW_PRESETS});

    auto pcButton = [&](int32_t lMthd, int32_t w, int32_t h, const char* pchCaption, uint32_t ulStyle)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cRZ8PresetsSize(w, h), cRZ8PresetsRef(d, lMthd),
                                                   nullptr, nullptr, ulAccent, ulStyle),
                                ulPresets);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 8;
        return pc;
    };
    // The file buttons are their icon's pixel size, with the icon for both states and no caption.
    auto pcIconButton = [&](int32_t lMthd, ESharedImage eImage)
    {
        CXPImage* pcIcon = pcImage(eImage);
        // A missing icon gives a button of size 0 instead of a null access; the layout assigns the
        // final size anyway.
        const CXPRect rSize{0, 0, pcIcon ? pcIcon->nGetWidth() : 0, pcIcon ? pcIcon->nGetHeight() : 0};
        auto* pc = pcAddControl(
            new CButtonControl(this, rSize, cRZ8PresetsRef(d, lMthd), pcIcon, pcIcon, ulAccent, 0x2),
            ulPresets);
        pc->m_bToggle = 1;
        return pc;
    };

    m_pcStorePresetButton = pcButton(14, 60, 20, "Store", 0x2);
    m_pcRecallPresetButton = pcButton(15, 60, 20, "Recall", 0x2);
    m_pcDeletePresetButton = pcButton(16, 60, 20, "Delete", 0x2);
    m_pcRenamePresetButton = pcButton(17, 60, 20, "Rename", 0x2);
    // All 64 slots whatever the model.
    m_pcPresetList = pcAddControl(
        new CRZ8PresetControl(this, cRZ8PresetsSize(350, 250), cRZ8PresetsRef(d, 19), 64, 0), ulPresets);
    m_pcPresetList->vSetSelectionColour(ulAccent);
    // The method follows the category: k = 0 sends 78 and k = 6 sends 84.
    for (uint32_t k = 0; k < RECALL_OPTION_TABS; ++k)
        m_pcRecallOptionTabButton[k] = pcButton(78 + int32_t(k), 60, 20, s_apszRZ8RecallTabCaptions[k], 0x0);
    m_pcRecallOptionsList = pcAddControl(
        new CPresetRecallOptionsListControl(this, cRZ8PresetsSize(300, 250), cRZ8PresetsRef(d, 77), 0),
        ulPresets);
    m_pcPresetNotesText = pcAddControl(
        new CTextControl(this, cRZ8PresetsSize(300, 200), cRZ8PresetsRef(d, 87), 0, 0, nullptr, 0x50270000),
        ulPresets);
    m_pcPresetNotesText->m_cBorderColour = CXPColour(0xFFFFFFFF);
    // The preset file and library file buttons share the same two icons, so only the method tells
    // them apart: 26 and 25 here, 29 and 30 for the library.
    m_pcSavePresetFileButton = pcIconButton(26, IMG_SAVE);
    m_pcOpenPresetFileButton = pcIconButton(25, IMG_OPEN_FILE);
    m_pcResetToDefaultButton = pcButton(27, 200, 30, "Reset Current Settings to Default", 0x2);
    m_pcResetNamesButton = pcButton(127, 75, 23, "Reset Names", 0x2);
    m_pcOpenLibraryFileButton = pcIconButton(30, IMG_OPEN_FILE);
    m_pcSaveLibraryFileButton = pcIconButton(29, IMG_SAVE);
}

// Takes R.right and R.bottom as width and height, so R has to start at 0, 0.
void CRZ8ControlPanel::vLayoutPresets(const CXPRect& R)
{
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    // A NaN arises from 0 divided by 0. std::min returns its first argument when the comparison
    // fails, so a NaN in sx would get through and is tested for; a NaN in sy already leaves sx as
    // the result.
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);

    // The preset buttons in one row: Store, Recall, Rename, Delete.
    const int32_t Y = nRZ8PresetsTrunc(100 * s);
    const int32_t nButtonHeight = nRZ8PresetsTrunc(20 * s);
    const int32_t nButtonWidth = nRZ8PresetsTrunc(60 * s);
    vRZ8PresetsSetRect(m_pcStorePresetButton, 12, Y, 12 + nButtonWidth, Y + nButtonHeight);
    int32_t nRight = rcRZ8Presets(m_pcStorePresetButton).right;
    // The order here is the order on screen. With all scales at 1 Store takes 12 to 72, Recall 92
    // to 152, Rename 172 to 232 and Delete 252 to 312.
    for (CButtonControl* pc : {m_pcRecallPresetButton, m_pcRenamePresetButton, m_pcDeletePresetButton})
    {
        const int32_t nLeft = nRight + nRZ8PresetsTrunc(20 * sx);
        vRZ8PresetsSetRect(pc, nLeft, Y, nLeft + nButtonWidth, Y + nButtonHeight);
        nRight = rcRZ8Presets(pc).right;
    }

    const CXPRect rStore = rcRZ8Presets(m_pcStorePresetButton);
    vRZ8PresetsSetRect(m_pcPresetList, 12, nRZ8PresetsTrunc(float(rStore.bottom) + 100 * s),
                       nRZ8PresetsTrunc(371 * sx), R.bottom - 20);
    // Comes after the new rectangle is set, because the scroll range depends on the list's height.
    if (m_pcPresetList)
        m_pcPresetList->vClampScroll();
    const CXPRect rList = rcRZ8Presets(m_pcPresetList);

    // The category buttons stand in a column between the two lists.
    const int32_t xa = nRZ8PresetsTrunc(float(rList.right) + 10 * sx);
    const int32_t xb = xa + nRZ8PresetsTrunc(100 * sx);
    // Starts 50 pixels below the top of the preset list and ends 150 * sy above its bottom, which
    // leaves the space for the notes. With sx at 1 the tab column is 381 to 481 and this list
    // starts at 491.
    vRZ8PresetsSetRect(m_pcRecallOptionsList, nRZ8PresetsTrunc(float(xb) + 10 * sx), rList.top + 50,
                       R.right - 10, nRZ8PresetsTrunc(float(rList.bottom) - 150 * sy));
    if (m_pcRecallOptionsList)
        m_pcRecallOptionsList->vClampScroll();
    const CXPRect rOptions = rcRZ8Presets(m_pcRecallOptionsList);

    // A category the device does not have keeps its button under the next one: "Input Proc
    // Sources" takes a row on the GF73 models, "Input Proc" when the device has inputs, "Failover"
    // when it has failover channels, "Dante Input Sources" when it has Dante inputs; the module
    // categories and "Output Routing" always.
    const int32_t nTabHeight = nRZ8PresetsTrunc(20 * sy);
    const int32_t nPitch = nRZ8PresetsTrunc(5 * sy) + nTabHeight;
    int32_t nTop = rOptions.top;
    for (uint32_t k = 0; k < RECALL_OPTION_TABS; ++k)
    {
        // Every button gets a place, but only a present category moves the next one down. With sy
        // at 1, no category 0 and some inputs, buttons 0 and 1 share the first row and button 2
        // stands 25 pixels lower.
        vRZ8PresetsSetRect(m_pcRecallOptionTabButton[k], xa, nTop, xb, nTop + nTabHeight);
        if (bHasRecallCategory(k))
            nTop += nPitch;
    }

    vRZ8PresetsSetRect(m_pcPresetNotesText, rOptions.left, rOptions.bottom + 30, R.right - 10, rList.bottom);
    const CXPRect rNotes = rcRZ8Presets(m_pcPresetNotesText);

    // The current-settings row from the notes' left edge at the preset buttons' height, and the
    // library row under its first button.
    const int32_t nRowBottom = nRZ8PresetsTrunc(float(Y) + 30 * s);
    vRZ8PresetsSetRect(m_pcSavePresetFileButton, nRZ8PresetsTrunc(float(rNotes.left) + 5 * s), Y,
                       nRZ8PresetsTrunc(float(rNotes.left) + 5 * s + 30 * s), nRowBottom);
    // P holds the last placed button, and each step reads it back before placing the next. With s
    // at 1 and the notes at 491 the row runs 496 to 526, 531 to 561, 566 to 716 and 721 to 796.
    CXPRect P = rcRZ8Presets(m_pcSavePresetFileButton);
    vRZ8PresetsSetRect(m_pcOpenPresetFileButton, nRZ8PresetsTrunc(float(P.right) + 5 * s), Y,
                       nRZ8PresetsTrunc(float(P.right) + 35 * s), nRowBottom);
    P = rcRZ8Presets(m_pcOpenPresetFileButton);
    vRZ8PresetsSetRect(m_pcResetToDefaultButton, nRZ8PresetsTrunc(float(P.right) + 5 * s), Y,
                       nRZ8PresetsTrunc(float(P.right) + 5 * s + 150 * s), nRowBottom);
    P = rcRZ8Presets(m_pcResetToDefaultButton);
    vRZ8PresetsSetRect(m_pcResetNamesButton, nRZ8PresetsTrunc(float(P.right) + 5 * s), Y,
                       nRZ8PresetsTrunc(float(P.right) + 10 * s + 70 * s), nRowBottom);

    const CXPRect A = rcRZ8Presets(m_pcSavePresetFileButton);
    // Equals the bottom of the save button, whose top is Y. Without that button A is empty and y
    // falls back to Y.
    const int32_t y = Y - A.top + A.bottom;
    vRZ8PresetsSetRect(m_pcSaveLibraryFileButton, A.left, nRZ8PresetsTrunc(float(y) + 30 * s),
                       nRZ8PresetsTrunc(float(A.left) + 30 * s), nRZ8PresetsTrunc(float(y) + 60 * s));
    P = rcRZ8Presets(m_pcSaveLibraryFileButton);
    // Takes its top and bottom from the button beside it, so the two stay level.
    vRZ8PresetsSetRect(m_pcOpenLibraryFileButton, nRZ8PresetsTrunc(float(P.right) + 10 * s), P.top,
                       nRZ8PresetsTrunc(float(P.right) + 40 * s), P.bottom);
}

// Takes the index of a tab button. Categories without a case of their own are present on all
// devices, and an index past the last tab gives false.
bool CRZ8ControlPanel::bHasRecallCategory(uint32_t k) const
{
    switch (k)
    {
    case 0:
        return bIsGF73();
    case 1:
        return m_pcDevice->ulGetNumInputs() != 0;
    case 4:
        return m_pcDevice->ulGetNumFailoverSources() != 0;
    case 5:
        return m_pcDevice->ulGetNumDanteInputs() != 0;
    default:
        return k < RECALL_OPTION_TABS;
    }
}

void CRZ8ControlPanel::vBeginPresetRename()
{
    vCallOnMainThread(
        [this]()
        {
            // Tested inside the callback, so the list and the current view are judged when it runs
            // and not when the rename was requested. The callback holds a bare this, so the panel
            // must still exist by then.
            if (m_pcPresetList && nGetCurrentView() == VIEW_PRESETS)
                m_pcPresetList->vStartRenameEditor();
        });
}
