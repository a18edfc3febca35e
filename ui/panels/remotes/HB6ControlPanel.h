#pragma once
// The control panel of one touch-screen wall remote (CHB6Device, type codes 405-407), on the family
// panel base: a header strip and three views chosen by tab buttons, Panes (75: the page list and one
// editor per pane type), Timed Presets (76) and Settings (77). The panel keeps no copy of the
// remote's data: every control reads its value from the device through the core, and the editors'
// lists are filled again from the device's model on every refresh.
//
// One class, several sources, by topic:
//   HB6ControlPanel.cpp         construction (every control, in creation order), colours, title,
//                               mouse, the colour panel's answer
//   HB6ControlPanelViews.cpp    view switch, vUpdateControls, the views' show rules, the editors'
//                               refreshes and the removal of a deleted device's targets
//   HB6ControlPanelEditing.cpp  the editors' add and remove operations
//   HB6ControlPanelLayout.cpp   layout: every control of every view on each resize
//   HB6ControlPanelDrawing.cpp  the panel's own drawing under the controls
//
// Threads: main thread only. The device calls the IHB6Panel operations from its commands, which run
// on the main thread; its reply handler hands every refresh to the main thread first.

#include "devices/remotes/HB6Panel.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/common/FamilyDevicePanel.h"
#include "ui/panels/common/SharedImageCache.h"
#include "ui/panels/remotes/GFSeriesSourceChooser.h"
#include "ui/toolkit/RemoteEditorPanel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBaseControl;
class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDevice;
class CDeviceGainListControl;
class CDeviceGainTreeviewControl;
class CDeviceMuteListControl;
class CDeviceMuteTreeviewControl;
class CDevicePresetListControl;
class CGFSeriesDSPChannelListControl;
class CGFSeriesSourceSelectListControl;
class CGFSeriesSourcesEnabledListControl;
class CHB6Device;
class CHB6ItemData;
class CHB6PageListControl;
class CHB6TimedPresetListControl;
class CImageControl;
class CKVXChannelSourceDataListControl;
class CKVXGainInfoListControl;
class CKVXSourceSelectListControl;
class CScrollableListControl;
class CSourceSelectListControl;
class CTextControl;
class CUserListControl;
class CXPImage;
struct CRemoteParamTarget;
struct CRemotePresetTarget;

class CHB6ControlPanel : public CFamilyDevicePanel<IHB6Panel>, public IRemoteEditorPanel
{
public:
    static constexpr int32_t DESIGN_WIDTH = 840;
    static constexpr int32_t DESIGN_HEIGHT = 700;
    // The height the scale is measured against.
    static constexpr int32_t SCALE_HEIGHT = 681;
    static constexpr int32_t IP_BUTTONS = 3;
    static constexpr int32_t WEEKDAYS = 7;
    static constexpr int32_t MAX_STATES = 4;

    // The shared images, in load order.
    enum EImage : size_t
    {
        IMG_MAKER_LOGO,
        IMG_KVX_LOGO,
        IMG_OKT_LOGO,
        IMG_OKT_BUTTON_ON,
        IMG_WARNING,
        IMG_ADD,
        IMG_REMOVE,
        IMG_VERTICAL_OFF,
        IMG_VERTICAL_ON,
        IMG_LEFT_OFF,
        IMG_LEFT_ON,
        IMG_RIGHT_OFF,
        IMG_RIGHT_ON,
        IMG_COUNT
    };

    CHB6ControlPanel(CHB6Device* pcDevice, CCore* pcCore);
    ~CHB6ControlPanel() override;

    // ---- Overridden operations of the panel base, in slot order
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    float fGetScale() override;
    void vResize(const CXPRect& cRect) override;
    // The base's routing; a right press then opens the device's "Copy Device" / "Paste Device" menu.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    uint32_t ulGetAccentColour() override;
    uint32_t ulGetBackgroundColour() override;
    uint32_t ulGetHighlightColour() override;
    CXPString strGetTitle() override;
    // The colour chosen in the application's colour panel: to the selected pane or to the bezel,
    // whichever the device opened the panel for.
    void vSetColour(uint32_t ulColour) override;
    void vSetView(int32_t nView) override;
    // Added: the picture under the controls, and the horizontal and vertical scales of a rectangle
    // (its right edge over the design width, its bottom over the design height).
    virtual void vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty);
    float fGetScaleX(const CXPRect& cRect) const;
    float fGetScaleY(const CXPRect& cRect) const;
    // Places every control of every view in the rectangle (its left and top are 0).
    void vLayout(const CXPRect& cRect);

    // ---- IHB6Panel (the device's side), main thread
    void vSelectChannel(uint32_t) override {}
    uint32_t ulGetSelectedChannel() const override { return 0; }
    void vRelayout() override;
    void vUpdateControls() override;
    void vBeginRenamePage() override;
    void vAddPresetTarget() override;
    void vRemovePresetTarget() override;
    void vAddGainTarget() override;
    void vRemoveGainTarget() override;
    void vAddRoutingTarget() override;
    void vRemoveRoutingTarget() override;
    void vAddSourceOutput() override;
    void vRemoveSourceOutput() override;
    void vAddStateSource() override;
    void vRemoveStateSource() override;
    void vAddSourceState() override;
    void vRemoveSourceState() override;
    void vAddGFSeriesStateSource() override;
    void vRemoveGFSeriesStateSource() override;
    void vAddGFSeriesSourceState() override;
    void vRemoveGFSeriesSourceState() override;
    void vRefreshSourceSelectEditor() override;
    void vRefreshGFSeriesSourceSelectEditor() override;
    void vAddTimedPresetTarget() override;
    void vRemoveTimedPresetTarget() override;
    void vAddKVXSourceState() override;
    void vRemoveKVXSourceState() override;
    void vAddKVXChannelTarget() override;
    void vRemoveKVXChannelTarget() override;
    void vAddKVXGainTarget() override;
    void vRemoveKVXGainTarget() override;
    void vRefreshKVXSourceSelectEditor() override;
    int32_t nGetSelectedGainTargetRow() const override;
    bool bIsGainTreeLeafSelected() const override;
    void vFillSourceTypeCombo() override;
    void vFillSourceChannelCombo(int32_t nSourceType) override;
    CXPPoint cGetAddPaneMenuPoint() const override;

    // ---- IRemoteEditorPanel (the editor lists' side)
    ERemoteEditor eGetRemoteEditor() const override { return REMOTE_EDITOR_HB6; }
    // The page list's rows: the devices of the row's pane are there.
    bool bPageItemDevicesAvailable(uint32_t ulRow) override;
    // The core's refresh of the remote panels (after presets, names or devices changed): the
    // editors are filled again from the system.
    void vUpdateEditorControls() override { vUpdateControls(); }
    // The core's removal of a device: the four removals below, in the order gain, routing, preset,
    // source.
    bool bRemoveDeviceTargets(CDevice* pcDeleted) override;

    // ---- Views (HB6ControlPanelViews.cpp)
    void vShowPaneControls(bool bShow);
    void vShowTimedPresetControls(bool bShow);
    void vShowSettingsControls(bool bShow);
    void vRefreshPresetRecallEditor();
    void vRefreshGainChangeEditor();
    void vRefreshRoutingChangeEditor();
    void vRefreshKVXGainChangeEditor();
    void vRefreshTimedPresetEditor();
    // Targets of the deleted device that were never known by MAC leave every pane of the kind;
    // true when any went.
    bool bRemoveDeviceGainTargets(CDevice* pcDeleted);
    bool bRemoveDeviceRoutingTargets(CDevice* pcDeleted);
    bool bRemoveDevicePresetTargets(CDevice* pcDeleted);
    bool bRemoveDeviceSourceTargets(CDevice* pcDeleted);
    // For the page list's drawing: the devices of the row's pane are there.
    bool bPaneDevicesAvailable(uint32_t ulRow);
    // The pane of the device's selected row (of the type, 0 any), by the page table; null when none.
    CHB6ItemData* pcSelectedPane(int32_t nType = 0) const;
    // The editor controls of a pane type (1-8), in the order of the show table; empty for others.
    std::vector<CBaseControl*> vecEditorControls(int32_t nType) const;
    // The view lists (tests).
    CHB6Device* pcGetDevice() const { return m_pcDevice; }

    // Live touch-remote panels: the shared images' use count (tests).
    static int32_t nGetSharedImageUsers();
    static CXPImage* pcGetSharedImage(EImage e);

    // ---- Members, in order
    CHB6Device* m_pcDevice;
    // The base's view lists under their views' names.
    std::vector<CBaseControl*>& m_vecPanesViewControls;
    std::vector<CBaseControl*>& m_vecTimedPresetsViewControls;
    std::vector<CBaseControl*>& m_vecSettingsViewControls;
    CXPTextStyle m_cTextStyle;

    // Header strip (all views)
    CButtonControl* m_pcFlashIDButton = nullptr;
    CTextControl* m_pcOnlineStateText = nullptr;
    CImageControl* m_pcBrandLogoImage = nullptr;
    CTextControl* m_pcDeviceNameText = nullptr;
    CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
    CButtonControl* m_pcSetDeviceTimeButton = nullptr;
    CButtonControl* m_pcSetEVEFlashFileButton = nullptr;
    CButtonControl* m_pcSendRTCFrequencyButton = nullptr;
    CTextControl* m_pcRTCFrequencyText = nullptr;
    // Settings, first group
    CButtonControl* m_pcLockButton = nullptr;
    CButtonControl* m_pcSetScreensaverButton = nullptr;
    CButtonControl* m_pcSetLogoButton = nullptr;
    CButtonControl* m_pcAddUserButton = nullptr;
    CButtonControl* m_pcDeleteUserButton = nullptr;
    // Pane list buttons and tabs
    CButtonControl* m_pcAddPaneButton = nullptr;
    CButtonControl* m_pcDeletePaneButton = nullptr;
    CButtonControl* m_pcPanesTabButton = nullptr;
    CButtonControl* m_pcTimedPresetsTabButton = nullptr;
    CButtonControl* m_pcSettingsTabButton = nullptr;
    CHB6PageListControl* m_pcPageList = nullptr;
    CUserListControl* m_pcUserList = nullptr;
    // Settings, second group
    CButtonControl* m_pcOrientationLeftButton = nullptr;
    CButtonControl* m_pcOrientationVerticalButton = nullptr;
    CButtonControl* m_pcOrientationRightButton = nullptr;
    CTextControl* m_pcScreensaverTimeoutText = nullptr;
    CTextControl* m_pcDisplayOffTimeoutText = nullptr;
    CTextControl* m_pcBezelOffTimeoutText = nullptr;
    CCheckBoxControl* m_pcBezelFollowsPaneCheck = nullptr;
    CButtonControl* m_pcBezelColourButton = nullptr;
    CCheckBoxControl* m_pcDSTEnableCheck = nullptr;
    CButtonControl* m_pcAdvancedIPButton = nullptr;
    CCheckBoxControl* m_pcDHCPCheck = nullptr;
    CTextControl* m_pcIPAddressText = nullptr;
    CTextControl* m_pcSubnetPrefixText = nullptr;
    CButtonControl* m_pcApplyIPButton = nullptr;
    CComboBoxControl* m_pcDSTRegionCombo = nullptr;
    // Preset recall editor (type 1); each editor has its own colour swatch
    CButtonControl* m_pcPresetColourButton = nullptr;
    CDevicePresetListControl* m_pcPresetTargetList = nullptr;
    CDevicePresetListControl* m_pcAvailablePresetList = nullptr;
    CButtonControl* m_pcAddPresetButton = nullptr;
    CButtonControl* m_pcRemovePresetButton = nullptr;
    // Gain change editor (type 2)
    CDeviceGainListControl* m_pcGainTargetList = nullptr;
    CDeviceGainTreeviewControl* m_pcGainTree = nullptr;
    CButtonControl* m_pcAddGainButton = nullptr;
    CButtonControl* m_pcRemoveGainButton = nullptr;
    CButtonControl* m_pcGainColourButton = nullptr;
    CTextControl* m_pcGainMinText = nullptr;
    CTextControl* m_pcGainMaxText = nullptr;
    CComboBoxControl* m_pcGainStepCombo = nullptr;
    CTextControl* m_pcGainOffsetText = nullptr;
    CCheckBoxControl* m_pcGainPercentageCheck = nullptr;
    CCheckBoxControl* m_pcGainMinMutesCheck = nullptr;
    // Routing change editor (type 3)
    CButtonControl* m_pcRoutingColourButton = nullptr;
    CDeviceMuteListControl* m_pcRoutingTargetList = nullptr;
    CDeviceMuteTreeviewControl* m_pcMuteTree = nullptr;
    CButtonControl* m_pcAddRoutingButton = nullptr;
    CButtonControl* m_pcRemoveRoutingButton = nullptr;
    // Source select editor (type 4)
    CButtonControl* m_pcSourceColourButton = nullptr;
    CDeviceGainListControl* m_pcOutputTargetList = nullptr;
    CDeviceGainListControl* m_pcAvailableOutputList = nullptr;
    CButtonControl* m_pcAddOutputButton = nullptr;
    CButtonControl* m_pcRemoveOutputButton = nullptr;
    CSourceSelectListControl* m_pcSourceStateList = nullptr;
    CButtonControl* m_pcAddStateButton = nullptr;
    CButtonControl* m_pcRemoveStateButton = nullptr;
    CDeviceGainListControl* m_pcStateSourceList = nullptr;
    CDeviceGainListControl* m_pcAvailableSourceList = nullptr;
    CButtonControl* m_pcAddStateSourceButton = nullptr;
    CButtonControl* m_pcRemoveStateSourceButton = nullptr;
    // GF-series source select editor (type 8)
    CButtonControl* m_pcGFColourButton = nullptr;
    CGFSeriesSourceSelectListControl* m_pcGFStateList = nullptr;
    CButtonControl* m_pcAddGFStateButton = nullptr;
    CButtonControl* m_pcRemoveGFStateButton = nullptr;
    CGFSeriesSourcesEnabledListControl* m_pcGFStateSourceList = nullptr;
    CGFSeriesDSPChannelListControl* m_pcGFChannelTree = nullptr;
    CButtonControl* m_pcAddGFSourceButton = nullptr;
    CButtonControl* m_pcRemoveGFSourceButton = nullptr;
    CComboBoxControl* m_pcGFSourceTypeCombo = nullptr;
    CComboBoxControl* m_pcGFSourceChannelCombo = nullptr;
    // IP command editor (type 5)
    CButtonControl* m_pcIPCommandColourButton = nullptr;
    std::array<CTextControl*, IP_BUTTONS> m_pcIPButtonDataText{};
    std::array<CCheckBoxControl*, IP_BUTTONS> m_pcIPButtonEnableCheck{};
    std::array<CComboBoxControl*, IP_BUTTONS> m_pcIPButtonFormatCombo{};
    std::array<CComboBoxControl*, IP_BUTTONS> m_pcIPButtonProtocolCombo{};
    std::array<CTextControl*, IP_BUTTONS> m_pcIPButtonAddressText{};
    std::array<CTextControl*, IP_BUTTONS> m_pcIPButtonPortText{};
    std::array<CTextControl*, IP_BUTTONS> m_pcIPButtonLabelText{};
    // KVX gain change editor (type 6)
    CButtonControl* m_pcKVXGainColourButton = nullptr;
    CTextControl* m_pcKVXGainOffsetText = nullptr;
    CCheckBoxControl* m_pcKVXGainPercentageCheck = nullptr;
    CCheckBoxControl* m_pcKVXGainMinMutesCheck = nullptr;
    CCheckBoxControl* m_pcKVXSubzoneCheck = nullptr;
    CComboBoxControl* m_pcKVXGainStepCombo = nullptr;
    CKVXGainInfoListControl* m_pcKVXGainTargetList = nullptr;
    CButtonControl* m_pcAddKVXGainTargetButton = nullptr;
    CButtonControl* m_pcRemoveKVXGainTargetButton = nullptr;
    // KVX source select editor (type 7)
    CButtonControl* m_pcKVXSourceColourButton = nullptr;
    CKVXSourceSelectListControl* m_pcKVXStateList = nullptr;
    CButtonControl* m_pcAddKVXStateButton = nullptr;
    CButtonControl* m_pcRemoveKVXStateButton = nullptr;
    CKVXChannelSourceDataListControl* m_pcKVXChannelTargetList = nullptr;
    CButtonControl* m_pcAddKVXChannelTargetButton = nullptr;
    CButtonControl* m_pcRemoveKVXChannelTargetButton = nullptr;
    // Timed Presets view
    CHB6TimedPresetListControl* m_pcTimedPresetList = nullptr;
    CDevicePresetListControl* m_pcTimedPresetTargetList = nullptr;
    CDevicePresetListControl* m_pcTimedPresetAvailableList = nullptr;
    CButtonControl* m_pcAddTimedPresetTargetButton = nullptr;
    CButtonControl* m_pcRemoveTimedPresetTargetButton = nullptr;
    CTextControl* m_pcTimedPresetHourText = nullptr;
    CTextControl* m_pcTimedPresetMinuteText = nullptr;
    std::array<CCheckBoxControl*, WEEKDAYS> m_pcTimedPresetDayCheck{};

protected:
    void vLayoutForView(int32_t nView) override;
    // Each view's own show rules; the header and the tabs, in every list, stay as they are.
    void vShowViewGroup(int32_t nView, bool bShow) override;

private:
    // The layout's two halves: header, tabs, left column and Settings; then the editors right of
    // the left column (HB6ControlPanelLayout.cpp).
    void vLayoutFrame(int32_t W, int32_t H, float sx, float sy, float s);
    void vLayoutEditors(int32_t W, int32_t H, float sx, float sy, float s);
    // What the drawing shows of the remote beside its controls: the name box's colour and warning,
    // the clock offset and the information lines. The remote's replies write them on a comms thread
    // under the core's lock and the link's; the drawing copies them under the same locks once per
    // paint (vCopyPaintedRemote) and draws the copy.
    struct SPaintedRemote
    {
        bool bOKT = false;
        bool bOnline = false;
        bool bDevicesAvailable = true;
        bool bUpdateAvailable = false;
        int32_t nClockOffset = 0;
        bool bServiceControls = false;
        std::string strInfo;
    };
    void vCopyPaintedRemote();
    SPaintedRemote m_cPainted;
    // The drawing's parts (HB6ControlPanelDrawing.cpp).
    void vDrawHeader(IGraphicsContext& c, const CXPRect& D);
    void vDrawListsAndSettings(IGraphicsContext& c, const CXPRect& D, float s);
    void vDrawDeviceInfo(IGraphicsContext& c, const CXPRect& D, float s);
    void vDrawEditorCaptions(IGraphicsContext& c, const CXPRect& D, float s);
    void vDrawTimedPresetCaptions(IGraphicsContext& c, const CXPRect& D, float s);
    void vBuildHeader();
    void vBuildSettingsFirst();
    void vBuildPaneListAndTabs();
    void vBuildSettingsSecond();
    void vBuildPresetEditor();
    void vBuildGainEditor();
    void vBuildRoutingEditor();
    void vBuildSourceEditor();
    void vBuildGFEditor();
    void vBuildIPEditor();
    void vBuildKVXGainEditor();
    void vBuildKVXSourceEditor();
    void vBuildTimedPresetView();
    // Makers, each adding the control to the views of the mask.
    CButtonControl* pcButton(int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, int32_t nFont,
                             uint64_t ulViews, uint32_t ulStyle = 0, int32_t lEx1 = 0);
    CButtonControl* pcSwatch(uint64_t ulViews);
    CButtonControl* pcArrow(int32_t lMthd, bool bAdd, uint64_t ulViews);
    CTextControl* pcText(int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle, int32_t lMin, int32_t lMax,
                         uint64_t ulViews, int32_t lEx1 = 0);
    CCheckBoxControl* pcCheck(int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, uint32_t ulStyle,
                              uint64_t ulViews, int32_t lEx1 = 0);
    CComboBoxControl* pcCombo(int32_t lMthd, int32_t w, int32_t h, uint64_t ulViews, int32_t lEx1 = 0);
    template <class T> T* pcList(int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle, uint64_t ulViews);
    ParamRef cRef(int32_t lMthd, int32_t lEx1 = 0) const;
    // The swatch of each pane type (index 1-8; 0 unused).
    CButtonControl* pcSwatchOf(int32_t nType) const;
    void vClampList(CScrollableListControl* pcList);
    void vFillPresetLists(const std::vector<CRemotePresetTarget>& vecHeld, CDevicePresetListControl& cHeld,
                          CDevicePresetListControl& cAvailable);
    // A source on the output's device and channel: the device by MAC when the output has one, else
    // by device id (two devices that have no MAC yet are not the same device).
    static bool bOnOutputChannel(const CRemoteParamTarget& cSource, const CRemoteParamTarget& cOutput);
    // The state row the device keeps for an editor, when it names one of nStates states; else the
    // device's row goes back to 0. The state list shows that row selected, so that the list's
    // highlight, the lists filled from the state and the editors' changes all name one state.
    int32_t nFollowStateRow(int32_t& nDeviceRow, size_t nStates, CScrollableListControl& cStateList);

    CSharedImageCache::CUser m_cImageShare;
    CGFSeriesSourceChooser m_cGFChooser;
};
