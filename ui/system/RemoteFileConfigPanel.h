#pragma once
// "HB-Remote File Config Panel": the editor of the wall-remote file the core keeps in memory. The
// left column edits the file as a whole (storage device, store/load/delete, name, lock code, logo,
// users, pages, the items of the selected page); the right column holds one editor per item type
// (preset recall, gain change, source select, meters, gain/mute), of which only the selected item's
// is shown. The panel holds no copy of the file: every control addresses the core's remote-file
// requests {-2, 0, 0, request, 0, 0}; the panel fills its lists from the file and the devices when
// the core asks it to (vRefresh) and edits the selected item's target lists for the add and remove
// buttons.
//
// By topic:
//   RemoteFileConfigPanel.cpp         construction, the shared images, layout, mouse
//   RemoteFileConfigPanelDrawing.cpp  painting, labels, refresh and the editors' lists
//   RemoteFileConfigPanelEditing.cpp  adding and removing targets, a deleted device's targets
//
// The core builds one for its whole life. Main thread only.

#include "graphics/XPTextStyle.h"
#include "ui/toolkit/RemoteEditorPanel.h"
#include "ui/toolkit/ScrollableBaseControlPanel.h"

#include <cstdint>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDevice;
class CDeviceGainListControl;
class CDeviceGainTreeviewControl;
class CDevicePresetListControl;
class CLoadProgressControl;
class CRemoteBasicPageListControl;
class CRemoteControlItemData;
struct CRemoteParamTarget;
class CRemoteDeviceComboBoxControl;
class CRemoteFileBasicPage;
class CRemotePageListControl;
class CSourceSelectListControl;
class CTextControl;
class CUserListControl;
class CXPImage;

class CRemoteFileConfigPanel : public CScrollableBaseControlPanel, public IRemoteEditorPanel
{
public:
    static constexpr uint32_t HIGHLIGHT_COLOUR = 0xFF009CBE;
    // The smallest content height: the page list's bottom + 30 with the default layout.
    static constexpr int32_t DEFAULT_MIN_CONTENT_HEIGHT = 650;
    // A source-select item holds at most this many states.
    static constexpr size_t MAX_SOURCE_STATES = 8;

    explicit CRemoteFileConfigPanel(CCore* pCore);
    ~CRemoteFileConfigPanel() override;

    // ---- Overridden operations, in slot order
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vReserved5() override {}
    // Lays the controls out for the new view, refreshes, then takes the view size.
    void vResize(const CXPRect& cRect) override;
    // A wheel over a list that scrolls goes to the list; everything else to the scrolling panel.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPString strGetTitle() override;
    // The view size with its height raised to m_nMinContentHeight.
    CXPPoint cGetContentSize() override;

    // ---- IRemoteEditorPanel
    ERemoteEditor eGetRemoteEditor() const override { return REMOTE_EDITOR_REMOTE_FILE; }
    bool bPageItemDevicesAvailable(uint32_t) override { return true; }

    // ---- Layout (RemoteFileConfigPanel.cpp)
    // Places every control for the view size and the vertical scroll offset.
    void vLayoutControls();
    // Where the core opens its add-control menu and the colour picker: the left and bottom edges
    // of the Controls "+" button and of the colour buttons.
    CXPPoint cGetAddControlMenuPoint() const;
    CXPPoint cGetColourButtonPoint() const;
    // The core's selected item while the item list has rows, else -1.
    int32_t nGetSelectedItemIndex();

    // ---- Refresh (RemoteFileConfigPanelDrawing.cpp)
    void vRefresh();
    void vUpdateMinContentHeight();
    void vRefreshPresetRecallEditor();
    void vRefreshGainChangeEditor();
    void vRefreshSourceSelectEditor();
    void vRefreshMetersEditor();
    void vRefreshGainMuteEditor();

    // ---- Target editing (RemoteFileConfigPanelEditing.cpp), by core request
    void vAddPresetTarget();      // 78
    void vRemovePresetTarget();   // 79
    void vAddGainTarget();        // 82
    void vRemoveGainTarget();     // 83
    void vAddSourceOutput();      // 86
    void vRemoveSourceOutput();   // 87
    void vAddSourceState();       // 89
    void vRemoveSourceState();    // 91
    void vAddStateSource();       // 94
    void vRemoveStateSource();    // 95
    void vAddMeterTarget();       // 98
    void vRemoveMeterTarget();    // 99
    void vAddGainMuteTarget();    // 131
    void vRemoveGainMuteTarget(); // 132
    // The operation of the core request; false for a request that has none.
    bool bRunEditorOperation(int32_t lRequest);
    // The deleted device's targets without a MAC leave the gain-change and meters items.
    void vRemoveDeviceTargets(CDevice* pDevice);

    // The controls of an item type's editor (1, 2, 4, 6, 7); none for another type.
    std::vector<CBaseControl*> vecEditorControls(int32_t lType) const;
    // The selected page when it is a basic page, and its selected item (none for an empty page).
    CRemoteFileBasicPage* pcGetSelectedBasicPage() const;
    CRemoteControlItemData* pcGetSelectedItem() const;

    static int32_t nGetInstanceCount() { return s_nInstances; }
    static CXPImage* pcGetAddImage() { return s_pcAddImage; }
    static CXPImage* pcGetRemoveImage() { return s_pcRemoveImage; }

    // ---- Members, in order (after those of the scrolling panel)
    CXPTextStyle m_cTextStyle;
    CButtonControl* m_pStoreFileButton = nullptr;
    CButtonControl* m_pLoadFileButton = nullptr;
    CButtonControl* m_pDeleteFileButton = nullptr;
    CRemoteDeviceComboBoxControl* m_pStorageDeviceCombo = nullptr;
    CTextControl* m_pFileNameText = nullptr;
    CTextControl* m_pLockCodeText = nullptr;
    CButtonControl* m_pSetImageButton = nullptr;
    CButtonControl* m_pDeleteImageButton = nullptr;
    CUserListControl* m_pUserList = nullptr;
    CButtonControl* m_pAddUserButton = nullptr;
    CButtonControl* m_pDeleteUserButton = nullptr;
    CRemotePageListControl* m_pPageList = nullptr;
    CButtonControl* m_pAddPageButton = nullptr;
    CButtonControl* m_pDeletePageButton = nullptr;
    CRemoteBasicPageListControl* m_pItemList = nullptr;
    CButtonControl* m_pAddItemButton = nullptr;
    CButtonControl* m_pDeleteItemButton = nullptr;
    CLoadProgressControl* m_pStoreProgress = nullptr;
    CButtonControl* m_pPresetColourButton = nullptr;
    CDevicePresetListControl* m_pPresetsRecalledList = nullptr;
    CDevicePresetListControl* m_pPresetsAvailableList = nullptr;
    CButtonControl* m_pAddPresetButton = nullptr;
    CButtonControl* m_pRemovePresetButton = nullptr;
    CButtonControl* m_pGainColourButton = nullptr;
    CDeviceGainListControl* m_pGainsChangedList = nullptr;
    CDeviceGainTreeviewControl* m_pGainsAvailableTree = nullptr;
    CButtonControl* m_pAddGainButton = nullptr;
    CButtonControl* m_pRemoveGainButton = nullptr;
    CButtonControl* m_pSourceColourButton = nullptr;
    CTextControl* m_pMinGainText = nullptr;
    CTextControl* m_pMaxGainText = nullptr;
    CComboBoxControl* m_pIncrementCombo = nullptr;
    CTextControl* m_pDisplayOffsetText = nullptr;
    CCheckBoxControl* m_pPercentageCheck = nullptr;
    CCheckBoxControl* m_pUseButtonsCheck = nullptr;
    CCheckBoxControl* m_pMinValueMutesCheck = nullptr;
    CCheckBoxControl* m_pEnableMuteCheck = nullptr;
    CDeviceGainListControl* m_pOutputsList = nullptr;
    CDeviceGainListControl* m_pOutputsAvailableList = nullptr;
    CButtonControl* m_pAddOutputButton = nullptr;
    CButtonControl* m_pRemoveOutputButton = nullptr;
    CSourceSelectListControl* m_pStatesList = nullptr;
    CButtonControl* m_pAddStateButton = nullptr;
    CButtonControl* m_pRemoveStateButton = nullptr;
    CDeviceGainListControl* m_pSourcesEnabledList = nullptr;
    CDeviceGainListControl* m_pSourcesAvailableList = nullptr;
    CButtonControl* m_pAddSourceButton = nullptr;
    CButtonControl* m_pRemoveSourceButton = nullptr;
    CDeviceGainListControl* m_pMetersVisibleList = nullptr;
    CDeviceGainTreeviewControl* m_pMetersAvailableTree = nullptr;
    CButtonControl* m_pAddMeterButton = nullptr;
    CButtonControl* m_pRemoveMeterButton = nullptr;
    CCheckBoxControl* m_pCustomMinMaxCheck = nullptr;
    CTextControl* m_pMeterMinText = nullptr;
    CTextControl* m_pMeterMaxText = nullptr;
    CDeviceGainListControl* m_pMutesChangedList = nullptr;
    CDeviceGainTreeviewControl* m_pMutesAvailableTree = nullptr;
    CButtonControl* m_pAddMuteButton = nullptr;
    CButtonControl* m_pRemoveMuteButton = nullptr;
    int32_t m_nMinContentHeight = DEFAULT_MIN_CONTENT_HEIGHT;

private:
    void vBuildControls();
    // The layout for a view of W x H (content coordinates less the vertical scroll offset, but the
    // bottom edges at H - 30 and the right edges at W - 30, which stay with the view).
    void vLayoutFor(int32_t W, int32_t H);
    void vDrawLabels(IGraphicsContext& cContext, const CXPRect& rDirty);
    void vDrawPageUserHeads(IGraphicsContext& cContext);
    // Shows exactly the editor of the type (none for another type).
    void vShowEditor(int32_t lType, const CRemoteControlItemData* pItem);
    // The lists and trees of the shown editor keep their scroll offsets in range.
    void vClampEditorScroll(int32_t lType);
    // The tree-backed editors: the tree, the list of the item's targets and the editor's refresh.
    struct STreeEditor;
    STreeEditor cTreeEditor(int32_t lType);
    void vAddTreeTarget(int32_t lType);
    void vRemoveTreeTarget(int32_t lType);
    // The target list of the selected item when it is of the type (2, 6, 7), or null.
    std::vector<CRemoteParamTarget>* pcSelectedTargets(int32_t lType) const;

    // The add and remove images every panel of the class shows, and how many panels share them.
    static CXPImage* s_pcAddImage;
    static CXPImage* s_pcRemoveImage;
    static int32_t s_nInstances;
};
