/*
 * Builds the remote-file editor's controls, places them for a view size and scroll offset, and
 * routes the mouse wheel. Construction gives a control its size and the core request it works
 * through, but no position; that comes from vLayoutFor, which vResize calls with the new size and
 * vLayoutControls with the stored one. The layout is a chain in which many controls are placed
 * from the edges of others placed just before, so the order of its statements matters. The five
 * item editors share the right-hand area and are all placed on every pass, whichever is shown. The
 * two button images are shared between panels and counted by s_nInstances.
 */
#include "ui/system/RemoteFileConfigPanel.h"

// Construction, the images shared by every panel of the class, the layout and the mouse.

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/system/RemoteDeviceComboBoxControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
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
#include <utility>

CXPImage* CRemoteFileConfigPanel::s_pcAddImage = nullptr;
CXPImage* CRemoteFileConfigPanel::s_pcRemoveImage = nullptr;
int32_t CRemoteFileConfigPanel::s_nInstances = 0;

namespace
{

// The request number is the one field that varies, so it alone tells the controls apart. The three
// colour buttons carry the same request on purpose: the selected item decides whose colour is
// meant.
ParamRef cRfRequest(int32_t lRequest)
{
    return ParamRef{PARAMREF_CORE, 0, 0, lRequest, 0, 0};
}

// A rectangle at the origin that carries only a size. The size is scaled here, once, while
// vLayoutFor scales positions on every pass.
CXPRect cRfSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

int32_t nRfWidth(const CBaseControl* p)
{
    const CXPRect& r = p->cGetControlRect();
    return r.right - r.left;
}

int32_t nRfHeight(const CBaseControl* p)
{
    const CXPRect& r = p->cGetControlRect();
    return r.bottom - r.top;
}

// An odd width rounds down: a control from 380 to 971 has its centre at 380 + 295 = 675.
int32_t nRfCentre(const CBaseControl* p)
{
    const CXPRect& r = p->cGetControlRect();
    return r.left + (r.right - r.left) / 2;
}

// Half the height is added to the top, rather than halving the sum of the edges, so the rounding
// does not change when scrolling makes the top negative: a control 25 high has its middle 12 below
// its top wherever it lies.
int32_t nRfMiddle(const CBaseControl* p)
{
    const CXPRect& r = p->cGetControlRect();
    return r.top + (r.bottom - r.top) / 2;
}

// The rectangle normalised: edges given the wrong way round are exchanged.
void vRfSpan(CBaseControl* p, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    p->vSetRect(CXPRect{l, t, r, b});
}

// At (l, t), keeping the control's size.
void vRfPlace(CBaseControl* p, int32_t l, int32_t t)
{
    // The size is read from the current rectangle before vSetRect replaces it, so repeated layouts
    // neither grow nor shrink the control.
    vRfSpan(p, l, t, l + nRfWidth(p), t + nRfHeight(p));
}

// At (l, bottom - height), keeping the size.
void vRfPlaceAbove(CBaseControl* p, int32_t l, int32_t b)
{
    vRfPlace(p, l, b - nRfHeight(p));
}

// An add and remove pair under a list: the add button ends 5 left of the list's centre, the remove
// button starts 5 right of it, both 5 below the list.
void vRfPairUnder(CBaseControl* pAdd, CBaseControl* pRemove, const CBaseControl* pList)
{
    // For a list from 380 to 970 at a scale of 1 the centre is 675: an add button 60 wide spans
    // 610 to 670 and the remove button starts at 680. The list must already have its final
    // rectangle.
    const int32_t c = nRfCentre(pList);
    const int32_t t = pList->cGetControlRect().bottom + iScale(5);
    vRfPlace(pAdd, c - iScale(5) - nRfWidth(pAdd), t);
    vRfPlace(pRemove, c + iScale(5), t);
}

// The "+" and "-" over a list of the left column: 70 in from the list's left, ending 15 above it.
void vRfPairOver(CBaseControl* pAdd, CBaseControl* pRemove, const CBaseControl* pList)
{
    const CXPRect& r = pList->cGetControlRect();
    // The add button goes first because the remove button takes its left and top from it. At a
    // scale of 1, a list at (25, 340) puts a 20 by 20 add button at (95, 305) and the remove
    // button at (120, 305).
    vRfPlaceAbove(pAdd, r.left + iScale(70), r.top - iScale(15));
    vRfPlace(pRemove, pAdd->cGetControlRect().right + iScale(5), pAdd->cGetControlRect().top);
}

} // namespace

CRemoteFileConfigPanel::CRemoteFileConfigPanel(CCore* pCore) : CScrollableBaseControlPanel(pCore)
{
    m_nMinContentHeight = DEFAULT_MIN_CONTENT_HEIGHT;
    vAttachTo(this);
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    // The first panel loads the images for all. This has to come before vBuildControls, which
    // hands the pointers to the image buttons; loaded later, the buttons would have been given
    // null.
    if (s_nInstances == 0)
    {
        s_pcAddImage = new CXPImage("PXRButtonsAddSVG");
        s_pcRemoveImage = new CXPImage("PXRButtonsRemoveSVG");
    }
    ++s_nInstances;
    vBuildControls();
}

CRemoteFileConfigPanel::~CRemoteFileConfigPanel()
{
    // The controls go before the images, because the image buttons were constructed with these
    // pointers and other panels may still be using them.
    vDeleteControls();
    // Only the last panel to go frees the images. Nulling the pointers keeps pcGetAddImage and
    // pcGetRemoveImage from returning freed memory once no panel is left.
    if (--s_nInstances == 0)
    {
        delete s_pcAddImage;
        delete s_pcRemoveImage;
        s_pcAddImage = nullptr;
        s_pcRemoveImage = nullptr;
    }
}

void CRemoteFileConfigPanel::vBuildControls()
{
    // Enters a control in m_vecControls and returns it with its own type, so that the result can
    // be assigned to the typed member without a cast. vOnMouse searches that vector, so a control
    // left out of it would be missed there.
    const auto pcAppend = [this](auto* p)
    {
        m_vecControls.push_back(p);
        return p;
    };
    // A captioned button in the highlight colour.
    const auto pcButton =
        [&](int32_t w, int32_t h, int32_t lRequest, const char* pchCaption, uint32_t ulStyle, int32_t nFont)
    {
        auto* p = new CButtonControl(this, cRfSize(w, h), cRfRequest(lRequest), nullptr, nullptr,
                                     HIGHLIGHT_COLOUR, ulStyle);
        p->m_strCaption = CXPString(pchCaption);
        // A font size of 0 leaves the control's own default in place, as for the arrow and state
        // buttons of the source-select editor.
        if (nFont > 0)
            p->m_iFontSize = nFont;
        return pcAppend(p);
    };
    const auto pcImageButton = [&](int32_t lRequest, CXPImage* pImage)
    {
        return pcAppend(new CButtonControl(this, cRfSize(60, 24), cRfRequest(lRequest), pImage, pImage,
                                           HIGHLIGHT_COLOUR, 0));
    };
    // The colour buttons take the panel's accent colour until an item's colour fills them.
    const auto pcColourButton = [&]()
    {
        return pcAppend(new CButtonControl(this, cRfSize(30, 20), cRfRequest(CORE_METHOD_ITEM_COLOUR),
                                           nullptr, nullptr, ulGetAccentColour(), 0));
    };
    // For the controls with selectable rows: they get the panel's highlight colour for the
    // selection and are then entered like the rest.
    const auto pcList = [&](auto* p)
    {
        p->vSetSelectionColour(HIGHLIGHT_COLOUR);
        return pcAppend(p);
    };
    const auto pcGainList = [&](int32_t w, int32_t h, int32_t lRequest, uint32_t ulStyle)
    { return pcList(new CDeviceGainListControl(this, cRfSize(w, h), cRfRequest(lRequest), ulStyle)); };
    const auto pcGainTree = [&](int32_t lRequest, uint32_t ulStyle) {
        return pcList(new CDeviceGainTreeviewControl(this, cRfSize(150, 290), cRfRequest(lRequest), ulStyle));
    };
    const auto pcDbText =
        [&](int32_t w, int32_t h, int32_t lRequest, int32_t iMin, int32_t iMax, uint32_t ulStyle)
    {
        return pcAppend(
            new CTextControl(this, cRfSize(w, h), cRfRequest(lRequest), iMin, iMax, nullptr, ulStyle));
    };
    const auto pcCheck = [&](int32_t lRequest, const char* pchCaption)
    {
        return pcAppend(new CCheckBoxControl(this, CXPString(pchCaption), cRfRequest(lRequest),
                                             cRfSize(200, 15), 0x440000));
    };
    // The file's name and lock code: 12 pt white on black.
    const auto pcFileText = [&](int32_t lRequest)
    {
        // The two file fields reuse the numeric field's constructor with both limits 0, then
        // replace its style and colours.
        CTextControl* p = pcDbText(200, 25, lRequest, 0, 0, 0x460000);
        p->m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 12.0f);
        p->m_cTextColour = CXPColour(0xFFFFFFFF);
        p->m_cBackgroundColour = CXPColour(0xFF000000);
        return p;
    };

    m_pStoreFileButton = pcButton(100, 30, CORE_METHOD_STORE_REMOTE_FILE, "Store Remote File", 2, 9);
    m_pLoadFileButton = pcButton(100, 30, CORE_METHOD_LOAD_REMOTE_FILE, "Load Remote File", 2, 9);
    m_pDeleteFileButton = pcButton(100, 30, CORE_METHOD_DELETE_REMOTE_FILE, "Delete Remote File", 2, 9);
    // The box starts without items; its devices are entered by the refresh, not here.
    m_pStorageDeviceCombo = pcAppend(new CRemoteDeviceComboBoxControl(
        this, cRfSize(180, 15), cRfRequest(CORE_METHOD_SELECT_TARGET_DEVICE), HIGHLIGHT_COLOUR, 0));
    m_pFileNameText = pcFileText(CORE_METHOD_REMOTE_FILE_NAME);
    m_pLockCodeText = pcFileText(CORE_METHOD_REMOTE_FILE_LOCK_CODE);
    m_pLockCodeText->m_nEditFormat = 6; // six digits
    m_pSetImageButton = pcButton(100, 20, CORE_METHOD_REMOTE_FILE_LOGO, "Set Image", 2, 9);
    m_pDeleteImageButton = pcButton(100, 20, CORE_METHOD_REMOVE_REMOTE_FILE_LOGO, "Delete Image", 2, 9);
    m_pUserList =
        pcList(new CUserListControl(this, cRfSize(300, 100), cRfRequest(CORE_METHOD_SELECT_USER), 0));
    m_pAddUserButton = pcButton(20, 20, CORE_METHOD_ADD_USER, "+", 0, 10);
    m_pDeleteUserButton = pcButton(20, 20, CORE_METHOD_DELETE_USER, "-", 0, 10);
    m_pPageList =
        pcList(new CRemotePageListControl(this, cRfSize(300, 100), cRfRequest(CORE_METHOD_SELECT_PAGE), 0));
    m_pAddPageButton = pcButton(20, 20, CORE_METHOD_ADD_PAGE, "+", 0, 10);
    m_pDeletePageButton = pcButton(20, 20, CORE_METHOD_DELETE_PAGE, "-", 0, 10);
    m_pItemList = pcList(
        new CRemoteBasicPageListControl(this, cRfSize(300, 100), cRfRequest(CORE_METHOD_SELECT_ITEM), 0));
    m_pAddItemButton = pcButton(20, 20, CORE_METHOD_ADD_ITEM, "+", 0, 10);
    m_pDeleteItemButton = pcButton(20, 20, CORE_METHOD_DELETE_ITEM, "-", 0, 10);
    m_pStoreProgress = pcAppend(new CLoadProgressControl(
        this, cRfSize(100, 20), cRfRequest(CORE_METHOD_STORE_PROGRESS), HIGHLIGHT_COLOUR, 0));
    m_pStoreProgress->m_strCaption = CXPString("Store Progress");
    m_pStoreProgress->m_nFontSize = 8;

    // Preset recall (type 1)
    m_pPresetColourButton = pcColourButton();
    // The editors' lists use bare request numbers that sit next to those of their buttons: 76 and
    // 77 are the two preset lists, 78 and 79 the operations that add to and remove from the item's
    // targets.
    m_pPresetsRecalledList = pcList(new CDevicePresetListControl(this, cRfSize(150, 150), cRfRequest(76), 0));
    m_pPresetsAvailableList =
        pcList(new CDevicePresetListControl(this, cRfSize(150, 350), cRfRequest(77), 0));
    m_pAddPresetButton = pcImageButton(CORE_METHOD_EDITOR_OP_78, s_pcAddImage);
    m_pRemovePresetButton = pcImageButton(CORE_METHOD_EDITOR_OP_79, s_pcRemoveImage);

    // Gain change (type 2); the source-select colour button sits among them
    m_pGainColourButton = pcColourButton();
    m_pGainsChangedList = pcGainList(150, 100, 80, 1);
    m_pGainsAvailableTree = pcGainTree(81, 1);
    m_pAddGainButton = pcImageButton(CORE_METHOD_ADD_GAIN_TARGET, s_pcAddImage);
    m_pRemoveGainButton = pcImageButton(CORE_METHOD_EDITOR_OP_83, s_pcRemoveImage);
    m_pSourceColourButton = pcColourButton();
    // Limits are in the unit of the increment box below, where 0.1 dB is the value 10. One decibel
    // is therefore 100, and -3000 to 1500 reads as -30 to 15 dB.
    m_pMinGainText = pcDbText(50, 15, CORE_METHOD_GAIN_ITEM_MIN, -3000, 1500, 0x461401);
    m_pMaxGainText = pcDbText(50, 15, CORE_METHOD_GAIN_ITEM_MAX, -3000, 1500, 0x461401);
    m_pIncrementCombo = pcAppend(new CComboBoxControl(
        this, cRfSize(50, 15), cRfRequest(CORE_METHOD_GAIN_ITEM_INCREMENT), HIGHLIGHT_COLOUR, 4));
    m_pIncrementCombo->m_nFontSize = 9;
    // The text is what the user sees, the number is the item's value in hundredths of a decibel:
    // "0.5dB" stands for 50.
    for (const auto& [pchText, lValue] :
         {std::pair<const char*, int32_t>{"0.1dB", 10}, {"0.2dB", 20}, {"0.5dB", 50}, {"1.0dB", 100}})
        m_pIncrementCombo->vAddItem(CXPString(pchText), lValue);
    m_pDisplayOffsetText = pcDbText(50, 15, CORE_METHOD_GAIN_ITEM_OFFSET, -3000, 3000, 0x461401);
    m_pPercentageCheck = pcCheck(CORE_METHOD_GAIN_ITEM_FLAG1, "Display As Percentage");
    m_pUseButtonsCheck = pcCheck(CORE_METHOD_GAIN_ITEM_FLAG4, "Use Buttons To Control Gain");
    m_pMinValueMutesCheck = pcCheck(CORE_METHOD_GAIN_ITEM_FLAG2, "Minimum Value Mutes");
    m_pEnableMuteCheck = pcCheck(CORE_METHOD_GAIN_ITEM_FLAG8, "Enable Mute");

    // Source select (type 4)
    m_pOutputsList = pcGainList(150, 100, 84, 0);
    m_pOutputsAvailableList = pcGainList(150, 100, 85, 0);
    m_pAddOutputButton = pcButton(40, 20, CORE_METHOD_EDITOR_OP_86, "<<", 0, 0);
    m_pRemoveOutputButton = pcButton(40, 20, CORE_METHOD_EDITOR_OP_87, ">>", 0, 0);
    m_pStatesList = pcList(new CSourceSelectListControl(this, cRfSize(150, 75), cRfRequest(88), 0));
    m_pAddStateButton = pcButton(40, 20, CORE_METHOD_EDITOR_OP_89, "+", 0, 0);
    m_pRemoveStateButton = pcButton(40, 20, CORE_METHOD_EDITOR_OP_91, "-", 0, 0);
    m_pSourcesEnabledList = pcGainList(150, 80, 92, 0);
    m_pSourcesAvailableList = pcGainList(150, 250, 93, 0);
    m_pAddSourceButton = pcImageButton(CORE_METHOD_EDITOR_OP_94, s_pcAddImage);
    m_pRemoveSourceButton = pcImageButton(CORE_METHOD_EDITOR_OP_95, s_pcRemoveImage);

    // Meters (type 6)
    m_pMetersVisibleList = pcGainList(150, 100, 96, 3);
    m_pMetersAvailableTree = pcGainTree(97, 0x8000003A);
    m_pAddMeterButton = pcImageButton(CORE_METHOD_EDITOR_OP_98, s_pcAddImage);
    m_pRemoveMeterButton = pcImageButton(CORE_METHOD_EDITOR_OP_99, s_pcRemoveImage);
    m_pCustomMinMaxCheck = pcCheck(CORE_METHOD_METERS_ITEM_FLAG, "Enable Custom Min/Max Values");
    m_pMeterMinText = pcDbText(50, 15, CORE_METHOD_METERS_ITEM_VALUE2, -6000, -1000, 0x4A3101);
    m_pMeterMaxText = pcDbText(50, 15, CORE_METHOD_METERS_ITEM_VALUE1, -5000, 0, 0x4A3101);

    // Gain/mute (type 7)
    m_pMutesChangedList = pcGainList(150, 150, 129, 1);
    m_pMutesAvailableTree = pcGainTree(130, 1);
    m_pAddMuteButton = pcImageButton(CORE_METHOD_EDITOR_OP_131, s_pcAddImage);
    m_pRemoveMuteButton = pcImageButton(CORE_METHOD_EDITOR_OP_132, s_pcRemoveImage);
}

CXPString CRemoteFileConfigPanel::strGetTitle()
{
    return CXPString("HB-Remote File Config Panel");
}

CXPPoint CRemoteFileConfigPanel::cGetContentSize()
{
    // The width is taken from the view unchanged, so only the height can exceed it. With a minimum
    // of 650, a view of 800 by 500 gives 800 by 650, and one of 800 by 900 stays as it is.
    CXPPoint c = cGetViewSize();
    c.y = std::max(c.y, m_nMinContentHeight);
    return c;
}

std::vector<CBaseControl*> CRemoteFileConfigPanel::vecEditorControls(int32_t lType) const
{
    // The groups do not overlap and leave out the left column, which belongs to no item type.
    // m_pSourceColourButton is built among the gain controls but belongs to type 4. A control
    // added to an editor must be listed here to count as part of it.
    switch (lType)
    {
    case 1:
        return {m_pPresetColourButton, m_pPresetsRecalledList, m_pPresetsAvailableList, m_pAddPresetButton,
                m_pRemovePresetButton};
    case 2:
        return {m_pGainColourButton,  m_pGainsChangedList, m_pGainsAvailableTree, m_pAddGainButton,
                m_pRemoveGainButton,  m_pMinGainText,      m_pMaxGainText,        m_pIncrementCombo,
                m_pDisplayOffsetText, m_pPercentageCheck,  m_pUseButtonsCheck,    m_pMinValueMutesCheck,
                m_pEnableMuteCheck};
    case 4:
        return {m_pSourceColourButton,   m_pOutputsList,        m_pOutputsAvailableList,
                m_pAddOutputButton,      m_pRemoveOutputButton, m_pStatesList,
                m_pAddStateButton,       m_pRemoveStateButton,  m_pSourcesEnabledList,
                m_pSourcesAvailableList, m_pAddSourceButton,    m_pRemoveSourceButton};
    case 6:
        return {m_pMetersVisibleList, m_pMetersAvailableTree, m_pAddMeterButton, m_pRemoveMeterButton,
                m_pCustomMinMaxCheck, m_pMeterMinText,        m_pMeterMaxText};
    case 7:
        return {m_pMutesChangedList, m_pMutesAvailableTree, m_pAddMuteButton, m_pRemoveMuteButton};
    // Other types, 3 and 5 among them, have no editor and give an empty list, so a caller can loop
    // over the result without a check.
    default:
        return {};
    }
}

// ---------------------------------------------------------------- layout

void CRemoteFileConfigPanel::vResize(const CXPRect& cRect)
{
    // The right and bottom edges serve as width and height, which presumes a rectangle starting at
    // the origin. The size is passed in because the base class takes it over only in the last
    // call; until then m_cViewSize still holds the old one.
    vLayoutFor(cRect.right, cRect.bottom);
    vRefresh();
    CScrollableBaseControlPanel::vResize(cRect);
}

void CRemoteFileConfigPanel::vLayoutControls()
{
    vLayoutFor(m_cViewSize.x, m_cViewSize.y);
}

void CRemoteFileConfigPanel::vLayoutFor(int32_t W, int32_t H)
{
    // The horizontal offset always stays 0 (the content is never wider than the view).
    const int32_t sx = m_iScrollH;
    // Subtracted from each fixed vertical position, so the controls are placed in view
    // coordinates. Positions derived from another control's edge already include it and must not
    // subtract it again.
    const int32_t sy = m_iScrollV;
    const auto x = [sx](int32_t n) { return iScale(n) - sx; };
    const auto y = [sy](int32_t n) { return iScale(n) - sy; };
    const auto R = [](const CBaseControl* p) { return p->cGetControlRect().right; };
    const auto B = [](const CBaseControl* p) { return p->cGetControlRect().bottom; };
    const auto T = [](const CBaseControl* p) { return p->cGetControlRect().top; };
    const auto L = [](const CBaseControl* p) { return p->cGetControlRect().left; };
    const int32_t s5 = iScale(5), s10 = iScale(10), s20 = iScale(20), s30 = iScale(30);

    // ---- Left column: the file, users, pages and items
    vRfPlace(m_pStorageDeviceCombo, x(175), y(70));
    // From here each row hangs on the one above. At a scale of 1 and no scrolling, the device box
    // ends at 85, the three file buttons span 105 to 135 and the progress bar 140 to 160.
    vRfPlace(m_pStoreFileButton, x(25), B(m_pStorageDeviceCombo) + s20);
    vRfPlace(m_pLoadFileButton, R(m_pStoreFileButton) + s10, T(m_pStoreFileButton));
    vRfPlace(m_pDeleteFileButton, R(m_pLoadFileButton) + s10, T(m_pStoreFileButton));
    {
        const int32_t t = B(m_pDeleteFileButton) + s5;
        vRfSpan(m_pStoreProgress, L(m_pStoreFileButton), t, R(m_pDeleteFileButton),
                t + nRfHeight(m_pStoreProgress));
    }
    vRfPlace(m_pFileNameText, x(25), B(m_pStoreFileButton) + iScale(50));
    // Stretched between the name field and the column's right edge at 360, so its built width of
    // 200 is not kept: at a scale of 1 it runs from 245 to 360. Its height follows the name field.
    vRfSpan(m_pLockCodeText, R(m_pFileNameText) + s20, T(m_pFileNameText), x(360), B(m_pFileNameText));
    vRfPlace(m_pSetImageButton, x(25), B(m_pFileNameText) + s20);
    vRfPlace(m_pDeleteImageButton, x(25), B(m_pSetImageButton) + s5);
    // The user list is pinned at 340 instead of following the image buttons, and the lists below
    // hang on it: at a scale of 1 it ends at 440, the page list spans 520 to 620 and the item list
    // 700 to 800.
    vRfSpan(m_pUserList, x(25), y(340), x(360), y(340) + nRfHeight(m_pUserList));
    vRfPairOver(m_pAddUserButton, m_pDeleteUserButton, m_pUserList);
    {
        const int32_t t = B(m_pUserList) + iScale(80);
        vRfSpan(m_pPageList, x(25), t, x(360), t + nRfHeight(m_pPageList));
    }
    vRfPairOver(m_pAddPageButton, m_pDeletePageButton, m_pPageList);
    {
        const int32_t t = B(m_pPageList) + iScale(80);
        vRfSpan(m_pItemList, x(25), t, x(360), t + nRfHeight(m_pItemList));
    }
    vRfPairOver(m_pAddItemButton, m_pDeleteItemButton, m_pItemList);

    // ---- Right column: the item editors, on top of each other. R and B stay with the view.
    const int32_t nR = W - s30;
    // Not reduced by the scroll offset, so a list that reaches down to it grows as the panel
    // scrolls. With a view 700 high at a scale of 1, the available presets run from 314 to 670;
    // scrolled by 50, from 264 to 670.
    const int32_t nB = H - s30;
    // Places a list across the right column, either keeping its height or stretching it to the
    // view's bottom. In a low view the top can lie below that bottom, for instance 504 against
    // 470; vRfSpan then exchanges the edges, so the height does not turn negative.
    const auto vListTo = [&](CBaseControl* p, int32_t t, bool bToBottom)
    { vRfSpan(p, x(380), t, nR, bToBottom ? nB : t + nRfHeight(p)); };

    // Preset recall
    vRfPlace(m_pPresetColourButton, x(470), y(90));
    vListTo(m_pPresetsRecalledList, B(m_pPresetColourButton) + s20, false);
    vRfPairUnder(m_pAddPresetButton, m_pRemovePresetButton, m_pPresetsRecalledList);
    vListTo(m_pPresetsAvailableList, B(m_pRemovePresetButton) + s5, true);

    // Gain change
    vRfPlace(m_pGainColourButton, x(470), y(90));
    vRfPlace(m_pMinGainText, x(440), B(m_pGainColourButton) + s10);
    vRfPlace(m_pMaxGainText, R(m_pMinGainText) + iScale(65), T(m_pMinGainText));
    vRfPlace(m_pDisplayOffsetText, R(m_pMaxGainText) + iScale(90), T(m_pMinGainText));
    vRfPlace(m_pIncrementCombo, R(m_pDisplayOffsetText) + iScale(65), T(m_pMinGainText));
    // The four check boxes form a grid of two rows and two columns. The second column starts 10
    // right of the first, whose boxes are equally wide, so both rows line up.
    vRfPlace(m_pPercentageCheck, x(385), B(m_pMinGainText) + s10);
    vRfPlace(m_pUseButtonsCheck, x(385), B(m_pPercentageCheck) + s10);
    vRfPlace(m_pMinValueMutesCheck, R(m_pUseButtonsCheck) + s10, B(m_pPercentageCheck) + s10);
    vRfPlace(m_pEnableMuteCheck, R(m_pPercentageCheck) + s10, T(m_pPercentageCheck));
    // Hangs on the lower row of check boxes, so those must be placed first.
    vListTo(m_pGainsChangedList, B(m_pMinValueMutesCheck) + s20, false);
    vRfPairUnder(m_pAddGainButton, m_pRemoveGainButton, m_pGainsChangedList);
    vListTo(m_pGainsAvailableTree, B(m_pRemoveGainButton) + s5, true);

    // Source select. The Outputs list takes half of what the arrows leave; a view too narrow for
    // that gives it no width rather than a negative one.
    vRfPlace(m_pSourceColourButton, x(470), y(90));
    {
        const int32_t nArrow = nRfWidth(m_pAddOutputButton);
        // 420 is the left edge at 380, the margin of 30 at the right and two gaps of 5 beside the
        // arrows. With W = 1000 and arrows 40 wide, half of 540 is 270: Outputs spans 380 to 650
        // and the available list 700 to 970, both 270 wide.
        const int32_t nHalf = std::max(0, W - iScale(420) - nArrow) / 2;
        const int32_t t = B(m_pSourceColourButton) + s30;
        vRfSpan(m_pOutputsList, x(380), t, x(380) + nHalf, t + nRfHeight(m_pOutputsList));
        vRfSpan(m_pOutputsAvailableList, R(m_pOutputsList) + nArrow + s10, t, nR, B(m_pOutputsList));
        // The arrows stand in the gap between the lists, one ending 5 above the middle of the
        // Outputs list and the other starting 5 below it.
        vRfPlaceAbove(m_pAddOutputButton, R(m_pOutputsList) + s5, nRfMiddle(m_pOutputsList) - s5);
        vRfPlace(m_pRemoveOutputButton, R(m_pOutputsList) + s5, nRfMiddle(m_pOutputsList) + s5);
    }
    {
        const int32_t t = B(m_pOutputsList) + s30;
        // Keeps its own width but takes the height of the Outputs list, 100 instead of the 75 it
        // was built with.
        vRfSpan(m_pStatesList, x(380), t, x(380) + nRfWidth(m_pStatesList), t + nRfHeight(m_pOutputsList));
        vRfPlaceAbove(m_pAddStateButton, R(m_pStatesList) + s5, nRfMiddle(m_pStatesList) - s5);
        vRfPlace(m_pRemoveStateButton, R(m_pStatesList) + s5, nRfMiddle(m_pStatesList) + s5);
    }
    vListTo(m_pSourcesEnabledList, B(m_pStatesList) + s20, false);
    vRfPairUnder(m_pAddSourceButton, m_pRemoveSourceButton, m_pSourcesEnabledList);
    vListTo(m_pSourcesAvailableList, B(m_pRemoveSourceButton) + s5, true);

    // Meters
    vListTo(m_pMetersVisibleList, y(150), false);
    // The list above starts at a fixed height, not below the check box and the two value fields,
    // so changing their size does not move it.
    vRfPairUnder(m_pAddMeterButton, m_pRemoveMeterButton, m_pMetersVisibleList);
    vListTo(m_pMetersAvailableTree, B(m_pRemoveMeterButton) + s5, true);
    vRfPlace(m_pCustomMinMaxCheck, x(385), y(90));
    vRfSpan(m_pMeterMinText, x(450), B(m_pCustomMinMaxCheck) + iScale(7), x(500),
            B(m_pCustomMinMaxCheck) + iScale(25));
    {
        // The maximum field copies the minimum field's width and vertical edges, so it has to come
        // after it. At a scale of 1 they span 450 to 500 and 570 to 620.
        const int32_t l = R(m_pMeterMinText) + iScale(70);
        vRfSpan(m_pMeterMaxText, l, T(m_pMeterMinText), l + nRfWidth(m_pMeterMinText), B(m_pMeterMinText));
    }

    // Gain/mute
    vListTo(m_pMutesChangedList, B(m_pStorageDeviceCombo) + s5, false);
    // This editor has no colour button, so its upper list starts right under the device box of the
    // left column, at 90 for a scale of 1, and moves with that box.
    vRfPairUnder(m_pAddMuteButton, m_pRemoveMuteButton, m_pMutesChangedList);
    vListTo(m_pMutesAvailableTree, B(m_pRemoveMuteButton) + s5, true);
}

CXPPoint CRemoteFileConfigPanel::cGetAddControlMenuPoint() const
{
    // Read from the button's current rectangle, so the point follows scrolling but is right only
    // after a layout.
    const CXPRect& r = m_pAddItemButton->cGetControlRect();
    return CXPPoint{r.left, r.bottom};
}

CXPPoint CRemoteFileConfigPanel::cGetColourButtonPoint() const
{
    // The preset button stands for all three colour buttons: vLayoutFor puts them at the same
    // place and they have the same size. Moving one of them alone would make this point wrong for
    // its editor.
    const CXPRect& r = m_pPresetColourButton->cGetControlRect();
    return CXPPoint{r.left, r.bottom};
}

int32_t CRemoteFileConfigPanel::nGetSelectedItemIndex()
{
    // The core's index says nothing when the list is empty, since it may still be 0 or an older
    // selection; -1 tells the caller that there is no item.
    if (m_pItemList->ulGetRowCount() == 0 || !m_pcCore)
        return -1;
    return static_cast<int32_t>(m_pcCore->m_ulSelectedPageItem);
}

// ---------------------------------------------------------------- mouse

void CRemoteFileConfigPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                      std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    if (nType == MOUSE_WHEEL)
        for (CBaseControl* p : m_vecControls)
        {
            // The cast gives null for buttons, text fields and other controls that are no
            // scrollable list. The visibility test matters because the editors lie on top of each
            // other: without it a hidden editor's list could claim the wheel.
            auto* pList = dynamic_cast<CScrollableListControl*>(p);
            if (pList && pList->bIsVisible() && pList->bNeedsScrollBar() &&
                CBaseControl::bRectContains(pList->cGetControlRect(), cPoint))
            {
                // The list under the pointer scrolls, not the panel.
                CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
                // The list keeps the wheel even when it is scrolled to its end, as its position is
                // not asked for here. A list whose rows all fit fails bNeedsScrollBar and leaves
                // the wheel to the panel.
                return;
            }
        }
    CScrollableBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
}
