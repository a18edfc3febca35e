/*
 * Draws the captions of the remote file configuration panel and brings its controls into line with
 * the core's remote file. Captions take their places from the controls' own rectangles, so
 * painting first lays the controls out for the current scroll position. A refresh rebuilds the
 * device box, takes the selected page and item from the core, shows that item's editor and refills
 * it. Refills put in the item's held targets first, then what the devices offer and the item
 * lacks. The selected item index is the one value set in the core here, to keep it inside the
 * page.
 */
#include "ui/system/RemoteFileConfigPanel.h"

// Painting (title, labels, the page list's user heads) and the refresh that brings the device box,
// the item list, the shown editor and its lists up to date with the core's file and devices.

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "foundation/SharedHelpers.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/Rack.h"
#include "model/RemoteControlItemData.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteGainMuteItemData.h"
#include "model/RemoteMetersItemData.h"
#include "model/RemotePresetRecallItemData.h"
#include "model/RemoteSourceSelectItemData.h"
#include "ui/system/RemoteDeviceComboBoxControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/RemoteBasicPageListControl.h"
#include "ui/toolkit/RemotePageListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/UserListControl.h"

#include <algorithm>
#include <cstdio>

namespace
{

// vShowEditor walks this table to hide and show editors, so an item type with an editor of its own
// must be listed here or its controls keep whatever visibility they had.
constexpr int32_t RF_EDITOR_TYPES[] = {REMOTE_ITEM_PRESET_RECALL, REMOTE_ITEM_GAIN_CHANGE,
                                       REMOTE_ITEM_SOURCE_SELECT, REMOTE_ITEM_METERS, REMOTE_ITEM_GAIN_MUTE};
constexpr uint32_t RF_LABEL_FLAGS = TEXT_ALIGN_LEFT | 0x20;
constexpr uint32_t RF_TITLE_FLAGS = TEXT_ALIGN_LEFT | TEXT_ALIGN_TOP | TEXT_UNLIMITED_WIDTH;

// The same device: by MAC while both targets carry one, else by device id.
bool bRfSameDevice(const CRemoteParamTarget& a, const CRemoteParamTarget& b)
{
    // One missing MAC is enough to fall back to ids. A target with a MAC and id 5 matches one
    // without a MAC and id 5, while two targets with different MACs differ even if both have id 5.
    if (bIsZeroMAC(a.m_ucMAC) || bIsZeroMAC(b.m_ucMAC))
        return a.lGetDeviceId() == b.lGetDeviceId();
    return bIsSameMAC(a.m_ucMAC, b.m_ucMAC);
}

// A list holds the candidate: the same device and the same words 2, 3 and 4.
bool bRfListHolds(const std::vector<CRemoteParamTarget>& vec, const CRemoteParamTarget& c)
{
    // The word at index 0 is not compared, so two targets that differ only there count as the same
    // one.
    return std::any_of(vec.begin(), vec.end(),
                       [&c](const CRemoteParamTarget& t)
                       {
                           return bRfSameDevice(t, c) && t.m_alWords[1] == c.m_alWords[1] &&
                                  t.m_alWords[2] == c.m_alWords[2] && t.m_alWords[3] == c.m_alWords[3];
                       });
}

// Gives null for a null item, another type number or another class, so callers can pass the
// selected item straight in and test only the result.
template <class T> T* pcRfItemOf(CRemoteControlItemData* p, int32_t lType)
{
    return p && p->nGetType() == lType ? dynamic_cast<T*>(p) : nullptr;
}

} // namespace

// A result other than null also proves that m_pcCore is set. pcGetSelectedItem, vRefresh and the
// editor refills rely on this and use the core without testing it again.
CRemoteFileBasicPage* CRemoteFileConfigPanel::pcGetSelectedBasicPage() const
{
    if (!m_pcCore)
        return nullptr;
    CRemoteFileBasePage* pPage = m_pcCore->pcGetSelectedRemotePage();
    return pPage && pPage->nGetPageType() == REMOTE_PAGE_BASIC ? dynamic_cast<CRemoteFileBasicPage*>(pPage)
                                                               : nullptr;
}

CRemoteControlItemData* CRemoteFileConfigPanel::pcGetSelectedItem() const
{
    CRemoteFileBasicPage* pPage = pcGetSelectedBasicPage();
    // The page is tested first because only a page guarantees the core read after it. The index is
    // unsigned, so this one comparison also covers an empty page, where 0 >= 0 gives null.
    if (!pPage || m_pcCore->m_ulSelectedPageItem >= pPage->m_vecItems.size())
        return nullptr;
    return pPage->m_vecItems[m_pcCore->m_ulSelectedPageItem];
}

// ---------------------------------------------------------------- painting

void CRemoteFileConfigPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // The scroll position is clamped before it is read below, since the title, the headings and
    // the layout test are all placed at their unscrolled height minus m_iScrollV.
    vUpdateScrollBars();
    vClampScrollPositions();
    vDrawBackground(cContext, rDirty);

    const int32_t sy = m_iScrollV;
    // The label and user head drawing below take the font name from this style, and the user heads
    // its colour too, so it has to be set before they run.
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 14.0f);
    vDrawText(cContext, CXPRect{iScale(25), iScale(20) - sy, iScale(250), iScale(40) - sy},
              m_cTextStyle.m_strFontName, 14, CXPString("HB-Remote File Configuration"), RF_TITLE_FLAGS,
              CXPColour(0xFFFFFFFF));

    // Scrolling moves the controls here.
    if (m_pStorageDeviceCombo->cGetControlRect().top != iScale(70) - sy)
        vLayoutControls();

    // Drawn after the layout test above, because captions are read off the control rectangles. At
    // scale 1 and scroll 30 the device box belongs at 70 - 30 = 40; any other top means the
    // controls still stand where an earlier scroll position put them, and the captions would
    // follow them there.
    vDrawLabels(cContext, rDirty);

    // Clamped a second time because vLayoutControls may have run since the first clamp, and the
    // scroll bars are drawn from the result.
    vClampScrollPositions();
    vDrawScrollBars(cContext, rDirty);
    // The base class paints last, so what it draws lies over the background and the captions.
    CBaseControlPanel::vPaint(cContext, rDirty);
}

// The captions of all editors are passed through here on every paint, with no test of the item
// type: a caption is dropped when the control it belongs to is hidden. A new caption therefore
// needs only the right control.
void CRemoteFileConfigPanel::vDrawLabels(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    const CXPColour cWhite(0xFFFFFFFF);
    // Needed for the editor headings alone, which stand at a fixed height. The other captions
    // follow control rectangles, which already include the scroll offset.
    const int32_t sy = m_iScrollV;
    const auto label = [&](CBaseControl* pControl, const char* pchText, int32_t nSize, const CXPRect& r,
                           uint32_t ulFlags = RF_LABEL_FLAGS)
    {
        // Visibility is the caption's link to its editor, and the second test skips text outside
        // the area being repainted.
        if (!pControl->bIsVisible() || !CBaseControl::bRectsMeet(r, rDirty))
            return;
        vDrawText(cContext, r, m_cTextStyle.m_strFontName, nSize, CXPString(pchText), ulFlags, cWhite);
    };
    const auto rc = [](const CBaseControl* p) { return p->cGetControlRect(); };
    // The 10-point caption over a list: from its left edge, 15 high, to its right edge or 150 wide.
    const auto over = [&](CBaseControl* p, const char* pchText, bool bFullWidth)
    {
        // For a list from 300 to 500 with its top at 200, the caption box is 185 to 200 high and
        // runs from 300 to 500 at full width, else from 300 to 450.
        const CXPRect r = rc(p);
        label(p, pchText, 10, CXPRect{r.left, r.top - 15, bFullWidth ? r.right : r.left + 150, r.top});
    };
    // An editor's 14-point heading at the top of the right column.
    const auto heading = [&](CBaseControl* p, const char* pchText)
    {
        // Only the left edge comes from the control; the height is that of the column's top,
        // wherever the list itself begins.
        const int32_t l = rc(p).left;
        label(p, pchText, 14, CXPRect{l, iScale(50) - sy, l + 150, iScale(70) - sy});
    };
    // A caption left of a field: from dl left of it to its right edge (or its left edge).
    const auto before = [&](CBaseControl* p, const char* pchText, int32_t dl, bool bToRight)
    {
        // With a field from 400 to 460 and dl 60, the box starts at 340 and ends at 460, or at 400
        // when bToRight is false.
        const CXPRect r = rc(p);
        label(p, pchText, 10, CXPRect{r.left - dl, r.top, bToRight ? r.right : r.left, r.bottom});
    };
    // The 14-point caption of a left-column list, 40 to 10 above it.
    const auto title = [&](CBaseControl* p, const char* pchText)
    {
        // The box ends 10 above the list, which leaves a strip free for column captions such as
        // Username and PIN.
        const CXPRect r = rc(p);
        label(p, pchText, 14, CXPRect{r.left, r.top - 40, r.left + 150, r.top - 10});
    };

    {
        const CXPRect r = rc(m_pStorageDeviceCombo);
        label(m_pStorageDeviceCombo, "Storage Device", 10, CXPRect{iScale(25), r.top, r.left - 10, r.bottom});
    }
    over(m_pFileNameText, "Filename", false);
    over(m_pLockCodeText, "Lock Code", false);
    // The lock code of the file the storage device holds.
    if (CDevice* pDevice =
            m_pcCore ? m_pcCore->pcGetDevice(static_cast<int32_t>(m_pcCore->m_ulRemoteTargetDeviceId))
                     : nullptr;
        pDevice && pDevice->bHasRemoteFile())
        if (const CRemoteFile* pStored = pDevice->pcGetRemoteFile())
        {
            // Six digits with leading zeros, so 421 shows as 000421. The longest 32-bit value
            // takes 11 characters and the terminator, which fits the 16 bytes.
            char ach[16];
            std::snprintf(ach, sizeof ach, "%06d", static_cast<int>(pStored->m_cInfo.m_lLockCode));
            // Sits on the same row as the Lock Code caption, starting 60 to the right of it. It is
            // tied to the lock code field, so it disappears together with that field.
            const CXPRect r = rc(m_pLockCodeText);
            label(m_pLockCodeText, ach, 10, CXPRect{r.left + 60, r.top - 15, r.left + 210, r.top});
        }
    over(m_pSetImageButton, "Logo Image", false);
    {
        std::string strLogo;
        if (m_pcCore && m_pcCore->m_pRemoteFile)
            strLogo = m_pcCore->m_pRemoteFile->m_cLogo.m_strName.sGetString();
        // No core, no file and a file whose logo has no name all end up as an empty string here
        // and show the same text.
        if (strLogo.empty())
            strLogo = "No Logo File Set";
        const CXPRect r = rc(m_pSetImageButton);
        label(m_pSetImageButton, strLogo.c_str(), 10,
              CXPRect{r.right + 10, r.top, rc(m_pStoreProgress).right, r.bottom});
    }
    {
        const CXPRect r = rc(m_pDeleteImageButton);
        // Both notes share this box: the first is aligned to its top and the second to its bottom,
        // which gives two lines beside one button.
        const CXPRect rNote{r.right + 10, r.top, r.right + 200, r.bottom};
        label(m_pDeleteImageButton, "Image shown on User/Page Selection Screen", 8, rNote,
              TEXT_ALIGN_LEFT | TEXT_ALIGN_TOP);
        label(m_pDeleteImageButton, "Max size 50kB, PNG, JPG or SVG format", 8, rNote,
              TEXT_ALIGN_LEFT | TEXT_ALIGN_BOTTOM);
    }
    title(m_pUserList, "Users");
    {
        const CXPRect r = rc(m_pUserList);
        // The middle of the list, where the PIN column caption begins. A list from 20 to 221 gives
        // 20 + 201 / 2 = 120.
        const int32_t c = r.left + (r.right - r.left) / 2;
        label(m_pUserList, "Username", 10, CXPRect{r.left, r.top - 10, c, r.top});
        label(m_pUserList, "PIN", 10, CXPRect{c, r.top - 10, r.right, r.top});
    }
    title(m_pPageList, "Pages");
    // This one bypasses the label helper, so it makes its own visibility test and does not look at
    // the dirty rectangle.
    vDrawPageUserHeads(cContext);
    title(m_pItemList, "Controls");

    heading(m_pPresetsRecalledList, "Preset Recall");
    // These buttons belong to three different editors. The captions of the hidden ones drop out in
    // the label helper, so the loop needs no choice.
    for (CButtonControl* p : {m_pPresetColourButton, m_pGainColourButton, m_pSourceColourButton})
        before(p, "Control Colour", 90, false);
    over(m_pPresetsRecalledList, "Presets Recalled", false);
    over(m_pPresetsAvailableList, "Presets Available", true);

    heading(m_pGainsChangedList, "Gain Change");
    before(m_pMinGainText, "Min Gain", 60, true);
    before(m_pMaxGainText, "Max Gain", 60, true);
    before(m_pIncrementCombo, "Increment", 60, true);
    before(m_pDisplayOffsetText, "Display Offset", 80, true);
    over(m_pGainsChangedList, "Gains Changed", true);
    over(m_pGainsAvailableTree, "Gains Available", true);

    heading(m_pOutputsList, "Source Select");
    over(m_pOutputsList, "Outputs", true);
    over(m_pOutputsAvailableList, "Outputs Available", true);
    over(m_pStatesList, "Source Select States", true);
    over(m_pSourcesEnabledList, "Sources Enabled", true);
    over(m_pSourcesAvailableList, "Sources Available", true);

    heading(m_pMetersVisibleList, "Meters");
    over(m_pMetersVisibleList, "Meters Visible", true);
    over(m_pMetersAvailableTree, "Meters Available", true);
    before(m_pMeterMinText, "Meter Min", 70, false);
    before(m_pMeterMaxText, "Meter Max", 65, false);

    heading(m_pMutesChangedList, "Mutes");
    over(m_pMutesChangedList, "Mute Changed", true);
    over(m_pMutesAvailableTree, "Mute Available", true);
}

void CRemoteFileConfigPanel::vDrawPageUserHeads(IGraphicsContext& cContext)
{
    if (!m_pPageList->bIsVisible() || !m_pcCore || !m_pcCore->m_pRemoteFile)
        return;
    const std::vector<CRemoteFileUser*>& vecUsers = m_pcCore->m_pRemoteFile->m_vecUsers;
    const int32_t n = static_cast<int32_t>(vecUsers.size());
    const CXPRect r = m_pPageList->cGetControlRect();
    // Keeps 5 free at the right edge, and 15 more while the page list shows a scroll bar, so the
    // heads move left together with the rows' usable width.
    const int32_t nRight = r.right - (m_pPageList->bNeedsScrollBar() ? 15 : 0) - 5;
    for (int32_t i = 0; i < n; ++i)
    {
        // Columns are counted from the right, 14 apart, with the last user outermost. With a right
        // edge of 400, a scroll bar and three users, nRight is 380 and the heads stand at 352, 366
        // and 380. Adding a user shifts the earlier ones left.
        const int32_t x = nRight - 14 * (n - 1 - i);
        const int32_t y = r.top - 2;
        // The rectangle is one unit square and serves as an anchor point. The text is turned by
        // 270 degrees, so a long name takes up height and not the width of the next column.
        vDrawTextRotated(cContext, CXPRect{x, y, x + 1, y + 1}, m_cTextStyle.m_strFontName, 9,
                         CXPString(vecUsers[static_cast<size_t>(i)]->m_strName),
                         TEXT_ALIGN_LEFT | TEXT_ALIGN_TOP, m_cTextStyle.m_cColour, 270);
    }
}

// ---------------------------------------------------------------- refresh

void CRemoteFileConfigPanel::vRefresh()
{
    // Emptied even without a core, so the box never keeps devices from an earlier refresh.
    m_pStorageDeviceCombo->vRemoveAllItems();
    if (m_pcCore)
    {
        std::vector<CDevice*> vecDevices;
        m_pcCore->vGetRemoteFileCapableDevices(vecDevices);
        for (CDevice* p : vecDevices)
        {
            // The name is set by the device's replies on a comms thread.
            CXPString strName;
            {
                // The lock covers just the copy of the name and is released with the inner block,
                // before the combo box is touched. A comms thread waiting to change the device is
                // not held up by work on the control.
                const CDeviceModelLock cLock = cLockDeviceModel(*p);
                strName = p->m_strName;
            }
            m_pStorageDeviceCombo->vAddItem(strName, p->m_ulDeviceId);
        }
    }

    // The lists are not refilled here, but their rows may have become fewer, which could leave a
    // scroll position past the end.
    m_pUserList->vClampScroll();
    m_pPageList->vClampScroll();
    m_pItemList->vClampScroll();

    CRemoteFileBasicPage* pPage = pcGetSelectedBasicPage();
    // Items exist only on a basic page, so without one the list and both of its buttons are
    // hidden.
    for (CBaseControl* p :
         {static_cast<CBaseControl*>(m_pItemList), static_cast<CBaseControl*>(m_pAddItemButton),
          static_cast<CBaseControl*>(m_pDeleteItemButton)})
        p->vSetVisible(pPage != nullptr);
    // Has to follow the visibility change above, because the height is measured from the item list
    // when that is visible and otherwise from the page list.
    vUpdateMinContentHeight();

    if (!pPage)
    {
        // Type 0 means no item. It must not equal any entry of RF_EDITOR_TYPES, because the
        // mismatch is what hides every editor.
        vShowEditor(0, nullptr);
        return;
    }
    // The selected item stays inside the page.
    uint32_t& ulItem = m_pcCore->m_ulSelectedPageItem;
    // ulItem is a reference, so the correction lands in the core. With three items left, an index
    // of 3 becomes 2; an empty page gives 0, for which pcGetSelectedItem still returns null.
    if (ulItem >= pPage->m_vecItems.size())
        ulItem = pPage->m_vecItems.empty() ? 0 : static_cast<uint32_t>(pPage->m_vecItems.size() - 1);
    CRemoteControlItemData* pItem = pcGetSelectedItem();
    const int32_t lType = pItem ? pItem->nGetType() : 0;
    vShowEditor(lType, pItem);
    switch (lType)
    {
    case REMOTE_ITEM_PRESET_RECALL:
        vRefreshPresetRecallEditor();
        break;
    case REMOTE_ITEM_GAIN_CHANGE:
        vRefreshGainChangeEditor();
        break;
    case REMOTE_ITEM_SOURCE_SELECT:
        vRefreshSourceSelectEditor();
        break;
    case REMOTE_ITEM_METERS:
        vRefreshMetersEditor();
        break;
    case REMOTE_ITEM_GAIN_MUTE:
        vRefreshGainMuteEditor();
        break;
    default:
        break;
    }
    // Comes after the refill, since only then are the row counts final.
    vClampEditorScroll(lType);
}

void CRemoteFileConfigPanel::vUpdateMinContentHeight()
{
    const CBaseControl* p = m_pItemList->bIsVisible() ? static_cast<CBaseControl*>(m_pItemList)
                                                      : static_cast<CBaseControl*>(m_pPageList);
    // The rectangle has moved up by the scroll offset, so adding it back gives the unscrolled
    // bottom. At scale 1, a bottom of 470 at scroll 130 and one of 600 at scroll 0 both give 630;
    // without this the height would shrink while scrolling.
    m_nMinContentHeight = p->cGetControlRect().bottom + m_iScrollV + iScale(30);
}

void CRemoteFileConfigPanel::vShowEditor(int32_t lType, const CRemoteControlItemData* pItem)
{
    // Each type in turn sets its controls visible or hidden, so a control listed for two editors
    // would end up with the state of the later one. The editors' control lists need to stay
    // separate.
    for (int32_t t : RF_EDITOR_TYPES)
        for (CBaseControl* p : vecEditorControls(t))
            p->vSetVisible(t == lType);
    // Meters and mute items have no colour button and leave the pointer null.
    CButtonControl* pColour = lType == REMOTE_ITEM_PRESET_RECALL   ? m_pPresetColourButton
                              : lType == REMOTE_ITEM_GAIN_CHANGE   ? m_pGainColourButton
                              : lType == REMOTE_ITEM_SOURCE_SELECT ? m_pSourceColourButton
                                                                   : nullptr;
    if (pColour && pItem)
        pColour->m_cColour = CXPColour(pItem->ulGetColour());
}

void CRemoteFileConfigPanel::vClampEditorScroll(int32_t lType)
{
    // Buttons, text fields and combo boxes in the editor fail the cast and are passed over.
    for (CBaseControl* p : vecEditorControls(lType))
        if (auto* pList = dynamic_cast<CScrollableListControl*>(p))
            pList->vClampScroll();
}

void CRemoteFileConfigPanel::vRefreshPresetRecallEditor()
{
    // A match also means there is a core, which the device loop below uses untested. Without a
    // match the lists stay as they are.
    auto* pItem = pcRfItemOf<CRemotePresetRecallItemData>(pcGetSelectedItem(), REMOTE_ITEM_PRESET_RECALL);
    if (!pItem)
        return;
    m_pPresetsRecalledList->vRemoveAllTargets();
    m_pPresetsAvailableList->vRemoveAllTargets();
    // The recalled list must be complete before the available presets are filtered, because the
    // filter asks that list which devices it holds.
    for (const CRemotePresetTarget& t : pItem->m_vecTargets)
        m_pPresetsRecalledList->vAddTarget(t);
    std::vector<CRemotePresetTarget> vecPresets;
    for (CDevice* pDevice : m_pcCore->m_vecDevices)
        pDevice->vGetPresetList(vecPresets);
    // One preset per device: a device the item already recalls offers none.
    for (const CRemotePresetTarget& t : vecPresets)
        if (!m_pPresetsRecalledList->bContainsDevice(t, t.m_lDeviceId))
            m_pPresetsAvailableList->vAddTarget(t);
}

// The gain-change and gain/mute editors: the item's targets, and the kind-0 targets of every device
// of the racks that the item does not hold filed into the tree.
static void vRfFillGainEditor(CCore& cCore, const std::vector<CRemoteParamTarget>& vecHeld,
                              CDeviceGainListControl& cList, CDeviceGainTreeviewControl& cTree)
{
    // Clearing the tree also drops its rows, so a pointer to a tree item taken before a refill
    // must not be used after it.
    cTree.vRemoveAllItems();
    cList.vRemoveAllTargets();
    for (const CRemoteParamTarget& t : vecHeld)
        cList.vAddTarget(t);
    std::vector<CRemoteParamTarget> vecOffered;
    // Only devices in a rack are asked here, while the meters and source select editors go through
    // the core's own device list.
    for (CRack* pRack : cCore.m_vecRacks)
        for (CDevice* pDevice : pRack->m_vecDevices)
            pDevice->vGetGainTargets(vecOffered, 0);
    // Checked against the list filled above, so a target is in either the list or the tree. A held
    // target without a MAC still matches an offered one by device id.
    for (const CRemoteParamTarget& t : vecOffered)
        if (!bRfListHolds(cList.m_vecTargets, t))
            cTree.vBuildTree(t);
}

void CRemoteFileConfigPanel::vRefreshGainChangeEditor()
{
    if (auto* pItem = pcRfItemOf<CRemoteGainChangeItemData>(pcGetSelectedItem(), REMOTE_ITEM_GAIN_CHANGE))
        vRfFillGainEditor(*m_pcCore, pItem->m_vecTargets, *m_pGainsChangedList, *m_pGainsAvailableTree);
}

void CRemoteFileConfigPanel::vRefreshGainMuteEditor()
{
    // Mutes are picked from the same kind-0 targets as gains; only the item and the two controls
    // differ.
    if (auto* pItem = pcRfItemOf<CRemoteGainMuteItemData>(pcGetSelectedItem(), REMOTE_ITEM_GAIN_MUTE))
        vRfFillGainEditor(*m_pcCore, pItem->m_vecTargets, *m_pMutesChangedList, *m_pMutesAvailableTree);
}

void CRemoteFileConfigPanel::vRefreshMetersEditor()
{
    auto* pItem = pcRfItemOf<CRemoteMetersItemData>(pcGetSelectedItem(), REMOTE_ITEM_METERS);
    if (!pItem)
        return;
    m_pMetersVisibleList->vRemoveAllTargets();
    m_pMetersAvailableTree->vRemoveAllItems();
    for (const CRemoteParamTarget& t : pItem->m_vecTargets)
        m_pMetersVisibleList->vAddTarget(t);
    std::vector<CRemoteParamTarget> vecOffered;
    // Every device is asked for four kinds in this fixed order, and the tree is built in the order
    // the targets arrive. All calls share one vector, so they must add to it and not replace its
    // contents.
    for (CDevice* pDevice : m_pcCore->m_vecDevices)
        for (int32_t lKind : {3, 1, 5, 6})
            pDevice->vGetGainTargets(vecOffered, lKind);
    for (const CRemoteParamTarget& t : vecOffered)
        if (!bRfListHolds(m_pMetersVisibleList->m_vecTargets, t))
            m_pMetersAvailableTree->vBuildTree(t);
}

void CRemoteFileConfigPanel::vRefreshSourceSelectEditor()
{
    auto* pItem = pcRfItemOf<CRemoteSourceSelectItemData>(pcGetSelectedItem(), REMOTE_ITEM_SOURCE_SELECT);
    if (!pItem)
        return;
    m_pOutputsList->vRemoveAllTargets();
    m_pOutputsAvailableList->vRemoveAllTargets();
    m_pStatesList->vRemoveAllStates();
    m_pSourcesEnabledList->vRemoveAllTargets();
    m_pSourcesAvailableList->vRemoveAllTargets();

    for (const CRemoteParamTarget& t : pItem->m_vecOutputs)
        m_pOutputsList->vAddTarget(t);
    for (const CRemoteSourceState& s : pItem->m_vecStates)
        m_pStatesList->vAddState(s);
    // A state may have been removed since the row was chosen. With row 2 selected and two states
    // left, 2 >= 2 selects row 0. Without states row 0 names nothing, which is why the next block
    // tests for that first.
    if (m_pStatesList->m_nSelectedRow < 0 ||
        static_cast<size_t>(m_pStatesList->m_nSelectedRow) >= pItem->m_vecStates.size())
        m_pStatesList->m_nSelectedRow = 0;
    if (!pItem->m_vecStates.empty())
        for (const CRemoteParamTarget& t :
             pItem->m_vecStates[static_cast<size_t>(m_pStatesList->m_nSelectedRow)].m_vecTargets)
            m_pSourcesEnabledList->vAddTarget(t);

    std::vector<CRemoteParamTarget> vecOutputs, vecSources;
    for (CDevice* pDevice : m_pcCore->m_vecDevices)
    {
        // A device is asked for kind 4 or kind 1, depending on this capability, and not for both.
        pDevice->vGetGainTargets(vecOutputs, pDevice->bRZ8Capability36() ? 4 : 1);
        pDevice->vGetGainTargets(vecSources, 2);
    }
    for (const CRemoteParamTarget& t : vecOutputs)
        if (!bRfListHolds(m_pOutputsList->m_vecTargets, t))
            m_pOutputsAvailableList->vAddTarget(t);
    // A source is offered once for every output of its device and word 3 (none without states).
    if (pItem->m_vecStates.empty())
        return;
    for (const CRemoteParamTarget& t : vecSources)
    {
        // Only the selected state's sources are held back, so a source enabled in another state
        // can still be added to this one.
        if (bRfListHolds(m_pSourcesEnabledList->m_vecTargets, t))
            continue;
        // A source is offered only if its MAC and its word at index 2 match an output of the item,
        // so an item without outputs is offered no sources.
        for (const CRemoteParamTarget& o : pItem->m_vecOutputs)
            if (bIsSameMAC(o.m_ucMAC, t.m_ucMAC) && o.m_alWords[2] == t.m_alWords[2])
                m_pSourcesAvailableList->vAddTarget(t);
    }
}
