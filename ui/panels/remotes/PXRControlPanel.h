#pragma once
// The control panel of one button wall remote (model 401, "HB5"): its name, identify, firmware, lock,
// bitmap, display timeouts and network settings, and its forty pages, each one item of five kinds.
// One editor per item kind stands in the column right of the page list; only the editor of the
// selected page's kind is shown (vUpdateControls). The panel has one view and no tabs.
//
// By topic:
//   PXRControlPanel.cpp         construction, the shared images, colours, title, scale, mouse
//   PXRControlPanelLayout.cpp   every control's rectangle from the panel's rectangle
//   PXRControlPanelDrawing.cpp  background, boxes, notices and labels under the controls
//   PXRControlPanelEditing.cpp  which editor shows, the editor lists, add and remove of targets
//
// The device builds the panel on the main thread on first use, owns it and deletes it. Every
// operation runs on the main thread; the device calls the editing operations from its commands
// and redraws and resends the page afterwards.

#include "devices/remotes/WallRemotePanel.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/common/FamilyDevicePanel.h"
#include "ui/panels/common/SharedImageCache.h"
#include "ui/panels/remotes/GFSeriesSourceChooser.h"
#include "ui/toolkit/RemoteEditorPanel.h"

#include <cstdint>
#include <string>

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
class CImageControl;
class CPXRDevice;
class CPXRItemData;
class CPXRPageListControl;
class CSourceSelectListControl;
class CTextControl;
class CXPImage;

class CPXRControlPanel : public CFamilyDevicePanel<IWallRemotePanel>, public IRemoteEditorPanel
{
public:
    // The design size the layout scales from (the panel asks for 840 x 700).
    static constexpr float DESIGN_WIDTH = 840.0f;
    static constexpr float DESIGN_HEIGHT = 681.0f;
    static constexpr uint32_t ACCENT_COLOUR = 0xFF009CBE;
    static constexpr uint32_t BACKGROUND_COLOUR = 0xFF606060;
    // At most this many states in a source-select item.
    static constexpr size_t MAX_SOURCE_STATES = 4;
    // The gain-target list's own command: its drags name it in their first extra word.
    static constexpr int32_t GAIN_TARGET_LIST = 16;

    CPXRControlPanel(CPXRDevice* pcDevice, CCore* pcCore);
    ~CPXRControlPanel() override;

    // ---- Overridden operations of the panel base, in slot order
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    float fGetScale() override;
    void vResize(const CXPRect& cRect) override;
    // The base's routing; a right press then opens the device's Copy/Paste menu.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    uint32_t ulGetAccentColour() override { return ACCENT_COLOUR; }
    uint32_t ulGetBackgroundColour() override { return BACKGROUND_COLOUR; }
    uint32_t ulGetHighlightColour() override;
    CXPString strGetTitle() override;
    // Added after the base's last slot.
    virtual void vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty);
    virtual float fGetScaleX(const CXPRect& r) const;
    virtual float fGetScaleY(const CXPRect& r) const;

    // ---- IWallRemotePanel (the device's side; main thread)
    // One view only: a switch to it reads the editors again (vUpdateControls). The device asks for
    // that (UIMSG_RESET_ACTIVE_PAGE) once the remote's replies have changed its pages.
    void vSetView(int32_t) override;
    int32_t nGetView() const override { return 0; }
    int32_t nGetView() override { return 0; }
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
    int32_t nGetSelectedGainTargetRow() const override;
    bool bIsGainTreeLeafSelected() const override;
    void vFillSourceTypeCombo() override;
    void vFillSourceChannelCombo(int32_t nSourceType) override;
    CXPPoint cGetAddPaneMenuPoint() const override;

    // ---- IRemoteEditorPanel (the page list's rows)
    ERemoteEditor eGetRemoteEditor() const override { return REMOTE_EDITOR_PXR; }
    bool bPageItemDevicesAvailable(uint32_t ulPage) override;
    void vUpdateEditorControls() override { vUpdateControls(); }
    // The four removals below, in the order gain, routing, preset, source.
    bool bRemoveDeviceTargets(CDevice* pcDevice) override;

    // ---- Editors (PXRControlPanelEditing.cpp)
    void vRefreshPresetRecallEditor();
    void vRefreshGainChangeEditor();
    void vRefreshRoutingChangeEditor();
    // A removed device's targets without a MAC leave the items of their kind; true when any did.
    bool bRemoveDeviceGainTargets(CDevice* pcDevice);
    bool bRemoveDeviceRoutingTargets(CDevice* pcDevice);
    bool bRemoveDevicePresetTargets(CDevice* pcDevice);
    bool bRemoveDeviceSourceTargets(CDevice* pcDevice);

    CPXRDevice* pcGetDevice() const { return m_pcDevice; }
    // The editor controls of an item kind (1, 2, 3, 4, 8); none for another kind.
    std::vector<CBaseControl*> vecEditorControls(int32_t lType) const;
    // The images all button remote panels share (logo, warning, add and remove arrows), and how many
    // panels hold them now.
    static CXPImage* pcGetSharedImage(size_t n);
    static int32_t nGetSharedImageUsers();

    // ---- Members, in order (after those of the panel base)
    CPXRDevice* m_pcDevice; // not owned
    CXPTextStyle m_cTextStyle;
    CImageControl* m_pcLogoImage = nullptr;
    CButtonControl* m_pcIdentifyButton = nullptr;
    CTextControl* m_pcNameText = nullptr;
    CTextControl* m_pcStatusText = nullptr;
    CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
    CButtonControl* m_pcSetBitmapButton = nullptr;
    CButtonControl* m_pcLockButton = nullptr;
    CButtonControl* m_pcAddPageButton = nullptr;
    CButtonControl* m_pcRemovePageButton = nullptr;
    CPXRPageListControl* m_pcPageList = nullptr;
    CDevicePresetListControl* m_pcPresetTargetList = nullptr;
    CDevicePresetListControl* m_pcDevicePresetList = nullptr;
    CButtonControl* m_pcAddPresetButton = nullptr;
    CButtonControl* m_pcRemovePresetButton = nullptr;
    CDeviceGainListControl* m_pcGainTargetList = nullptr;
    CDeviceGainTreeviewControl* m_pcDeviceGainTree = nullptr;
    CButtonControl* m_pcAddGainButton = nullptr;
    CButtonControl* m_pcRemoveGainButton = nullptr;
    CDeviceMuteListControl* m_pcRoutingTargetList = nullptr;
    CDeviceMuteTreeviewControl* m_pcDeviceMuteTree = nullptr;
    CButtonControl* m_pcAddRoutingButton = nullptr;
    CButtonControl* m_pcRemoveRoutingButton = nullptr;
    CTextControl* m_pcMinGainText = nullptr;
    CTextControl* m_pcMaxGainText = nullptr;
    CTextControl* m_pcDisplayOffsetText = nullptr;
    CButtonControl* m_pcAdvancedButton = nullptr;
    CButtonControl* m_pcApplyIPButton = nullptr;
    CCheckBoxControl* m_pcDHCPCheck = nullptr;
    CTextControl* m_pcIPAddressText = nullptr;
    CTextControl* m_pcSubnetBitsText = nullptr;
    CDeviceGainListControl* m_pcSourceOutputList = nullptr;
    CDeviceGainListControl* m_pcDeviceOutputList = nullptr;
    CButtonControl* m_pcAddSourceOutputButton = nullptr;
    CButtonControl* m_pcRemoveSourceOutputButton = nullptr;
    CDeviceGainListControl* m_pcStateSourceList = nullptr;
    CDeviceGainListControl* m_pcDeviceSourceList = nullptr;
    CButtonControl* m_pcAddStateSourceButton = nullptr;
    CButtonControl* m_pcRemoveStateSourceButton = nullptr;
    CSourceSelectListControl* m_pcSourceStateList = nullptr;
    CButtonControl* m_pcAddSourceStateButton = nullptr;
    CButtonControl* m_pcRemoveSourceStateButton = nullptr;
    CGFSeriesDSPChannelListControl* m_pcGFDSPChannelList = nullptr;
    CGFSeriesSourcesEnabledListControl* m_pcGFSourcesEnabledList = nullptr;
    CButtonControl* m_pcAddGFSourceButton = nullptr;
    CButtonControl* m_pcRemoveGFSourceButton = nullptr;
    CGFSeriesSourceSelectListControl* m_pcGFSourceStateList = nullptr;
    CButtonControl* m_pcAddGFStateButton = nullptr;
    CButtonControl* m_pcRemoveGFStateButton = nullptr;
    CComboBoxControl* m_pcGFSourceTypeCombo = nullptr;
    CComboBoxControl* m_pcGFSourceChannelCombo = nullptr;
    CCheckBoxControl* m_pcDisplayAsPercentageCheck = nullptr;
    CCheckBoxControl* m_pcMinimumValueMutesCheck = nullptr;
    CComboBoxControl* m_pcGainIncrementCombo = nullptr;
    CTextControl* m_pcScreensaverTimeoutText = nullptr;
    CTextControl* m_pcDisplayOffTimeoutText = nullptr;

private:
    void vBuildControls();
    // The selected page's item when it is of the type, or null.
    CPXRItemData* pcSelectedItem(int32_t lType) const;
    // Shows exactly the editor of the kind (none for 0).
    void vShowEditor(int32_t lType);
    void vLayoutHeader(const CXPRect& rc, float s, float sx, float sy);
    void vLayoutPageColumn(float s, float sx, float sy);
    void vLayoutEditors(const CXPRect& rc, float s, float sx, float sy);
    void vLayoutNetwork(float s, float sy);
    // What the drawing shows of the remote beside its controls: the name box's colour and notice and
    // the information lines. The remote's replies write them on a comms thread under the core's lock
    // and the link's; the drawing copies them under the same locks once per paint
    // (vCopyPaintedRemote) and draws the copy.
    struct SPaintedRemote
    {
        bool bOKT = false;
        bool bOnline = false;
        bool bDevicesAvailable = true;
        bool bUpdateAvailable = false;
        std::string strInfo;
    };
    void vCopyPaintedRemote();
    SPaintedRemote m_cPainted;
    void vDrawNotices(IGraphicsContext& cContext, const CXPRect& rNameBox);
    void vDrawEditorLabels(IGraphicsContext& cContext, const CXPRect& rDirty, float s);
    // The refused addition's message (the page is above the limit), or false when it may go on.
    static bool bRefusedAboveLimit(const CPXRItemData& cItem, const char* pszMessage);

    CSharedImageCache::CUser m_cImageShare;
    CGFSeriesSourceChooser m_cGFChooser;
};
