#pragma once
// The control panel of one RZ7 device (eight or four analogue inputs, eight outputs, network
// inputs and outputs), on the family panel base (ui/panels/common). Every control is built once, in
// the constructor (the channel strips from rows), and grouped into eleven views. Switching views
// changes visibility (the base's view switch with this panel's show rules); the layout places the
// controls from the panel's size and the device's counts, the drawing paints the background, frames
// and captions under them, and the device drives view, channel and curve refreshes.
//
// Files of the class:
//   RZ7ControlPanel.cpp                 construction of the header and strips, colours, title, mouse
//   RZ7ControlPanelSections.cpp         the EQ, DEQ, matrix, network, system and preset controls
//   RZ7ControlPanelLayout.cpp           the header and strip layout, the paint and curve helpers
//   RZ7ControlPanelSectionLayout.cpp    the layout of the EQ, DEQ, matrix, network, preset and system views
//   RZ7ControlPanelDrawing.cpp          the background of each view
//   RZ7ControlPanelFrames.cpp           the frames and captions of the section views
//   RZ7ControlPanelViews.cpp            the view switch and the updates the device calls
//
// Threads: the panel and its controls belong to the main thread. The device may call the IRZ7Panel
// operations from its comms thread; those calls are queued to the main thread (dropped if the panel
// has gone by then), and the values the device reads back are atomics.

#include "devices/rz7/RZ7Panel.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/common/ChannelStripGroups.h"
#include "ui/panels/common/FamilyDevicePanel.h"
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/SharedImageCache.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class CBaseControl;
class CButtonControl;
class CPanelFrames;
class CCheckBoxControl;
class CComboBoxControl;
class CCompGraphControl;
class CDEQControl;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFaderControl;
class CGRMeterControl;
class CImageControl;
class CKnobControl;
class CLibraryView;
class CMeterControl;
class CPEQControl;
class CRZ7Device;
class CScrollableListControl;
class CSmaartInterfaceControl;
class CTextControl;
class CXoverTypeButtonControl;
class CXPImage;

class CRZ7ControlPanel : public CFamilyDevicePanel<IRZ7Panel>
{
public:
    static constexpr uint32_t MAX_INPUTS = 8;
    static constexpr uint32_t MAX_OUTPUTS = 8;
    static constexpr uint32_t MAX_CHANNELS = MAX_INPUTS + MAX_OUTPUTS;
    static constexpr uint32_t INPUT_BANDS = 8;
    static constexpr uint32_t OUTPUT_BANDS = 16;
    static constexpr uint32_t DEQ_BANDS = 2;
    static constexpr uint32_t NETWORK_CHANNELS = 8;
    static constexpr uint32_t GPIO_COUNT = 4;
    static constexpr uint32_t NUM_VIEWS = 11;

    // The view numbers; each is also the method of its tab button.
    enum : int32_t
    {
        VIEW_INPUTS = 0,
        VIEW_OUTPUTS = 1,
        VIEW_EQ = 2,
        VIEW_DEQ = 3,
        VIEW_MATRIX = 4,
        VIEW_NETWORK_IN = 5,
        VIEW_PRESETS = 6,
        VIEW_SYSTEM = 7,
        VIEW_MONITOR = 8,
        VIEW_MIXER = 37,
        VIEW_NETWORK_OUT = 39,
    };

    // Bits of the restriction word that bar parts of the panel.
    enum : uint32_t
    {
        RESTRICT_INPUT_EQ = 3,
        RESTRICT_INPUT_DEQ = 5,
        RESTRICT_LOCAL_MATRIX = 11,
        RESTRICT_OUTPUT_EQ = 15,
        RESTRICT_NETWORK_IN = 17,
        RESTRICT_NETWORK_OUT = 30,
    };

    CRZ7ControlPanel(CRZ7Device* pDevice, CCore* pCore);
    ~CRZ7ControlPanel() override;

    // ---- Overridden operations of the panel base, in slot order
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vReserved5() override {}
    void vResize(const CXPRect& cRect) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vOnLibraryChanged() override;
    void vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset) override;
    void vMarkAllDirty() override;
    uint32_t ulGetAccentColour() override;
    uint32_t ulGetBackgroundColour() override;
    uint32_t ulGetHighlightColour() override;
    CXPString strGetTitle() override;
    void vSetView(int32_t nView) override;
    // Added after the base's last slot: the background, frames and captions of the view.
    virtual void vDrawViewBackground(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- IRZ7Panel (the device's side). Safe from any thread: off the main thread the work is
    // queued to it.
    void vSelectChannel(uint32_t ulChannel) override;
    uint32_t ulGetSelectedChannel() const override { return m_ulSelectedChannel.load(); }
    void vRelayout() override;
    void vSetShowGlobalEQ(bool bShow) override;
    void vSetEQCurvesDirty() override;
    void vSetDEQCurvesDirty() override;
    void vUpdateCompressorGraphs() override;
    // The three above, in that order.
    void vRebuildCurves() override;
    void vStartPresetRename() override;
    void vUpdatePresetComboBoxes() override;
    // The EQ graphs' sample rate; the outputs' crossovers offer their 48 dB types.
    void vSetSampleRate(uint32_t ulSampleRate) override;
    // The measurement list keeps its scroll inside its (new) content; while it is open over the EQ
    // view its rectangle is redrawn.
    void vUpdateSmaartControl() override;

    // ---- Tab order and lock state
    void vBuildTabOrder(int32_t nView) override;
    // Restriction bit n bars its part: the device is locked with the restricted panel and the bit
    // is set.
    bool bIsLockOptionInForce(uint32_t ulOption) const override;
    // The EQ view is barred: both EQ view bits are in force.
    bool bIsEQViewRestricted() const;

    // Where the preset list goes (owned by the panel once added); placed by the layout.
    void vSetPresetList(CScrollableListControl* pcList);
    // Starts the preset list's in-place rename (installed with the list).
    std::function<void()> m_fnStartPresetRename;

    // ---- Helpers the layout, the drawing and the tests read
    uint32_t ulNumInputs() const;
    uint32_t ulNumOutputs() const;
    uint32_t ulNumChannels() const;
    CRZ7Device* pcGetDevice() const { return m_pcDevice; }
    bool bHasLetteredOutputs() const;
    // The channel a right press at the point opens the context menu for, or -1.
    int32_t lGetChannelMenuChannel(const CXPPoint& cPoint) const override;
    // A network output's three source boxes are one choice: their undo step records all three.
    std::vector<ParamRef> vecGetChoiceGroup(const ParamRef& cRef) override;
    // The number of RZ7 panels alive and whether their shared images are loaded (tests).
    static int32_t nGetSharedImageCount();
    static bool bSharedImagesLoaded();
    // RZ7 panels alive now: the first one built loads the shared images, the last one deleted frees
    // them (main thread only, like the panels).
    static uint32_t s_ulPanelCount;

    // ---- Members, in order (after those of the panel base)
    CRZ7Device* m_pcDevice; // not owned
    std::atomic<uint32_t> m_ulSelectedChannel{0};
    // The eleven view lists. They are the base's lists (m_vecViewControls, which the view switch
    // points the active list at), named here by view; none owns its controls.
    std::vector<CBaseControl*>& m_vecInputsViewControls;
    std::vector<CBaseControl*>& m_vecOutputsViewControls;
    std::vector<CBaseControl*>& m_vecMixerViewControls;
    std::vector<CBaseControl*>& m_vecEQViewControls;
    std::vector<CBaseControl*>& m_vecDEQViewControls;
    std::vector<CBaseControl*>& m_vecMatrixViewControls;
    std::vector<CBaseControl*>& m_vecNetworkInViewControls;
    std::vector<CBaseControl*>& m_vecNetworkOutViewControls;
    std::vector<CBaseControl*>& m_vecPresetsViewControls;
    std::vector<CBaseControl*>& m_vecSystemViewControls;
    std::vector<CBaseControl*>& m_vecMonitorViewControls;
    CXPTextStyle m_cTextStyle;

    CImageControl* m_pcLogoImage = nullptr;
    CButtonControl* m_pcIDButton = nullptr;
    CTextControl* m_pcOnlineText = nullptr;
    CButtonControl* m_pcMixerButton = nullptr;
    CButtonControl* m_pcEQButton = nullptr;
    CButtonControl* m_pcMatrixButton = nullptr;
    CButtonControl* m_pcNetworkInButton = nullptr;
    CButtonControl* m_pcNetworkOutButton = nullptr;
    CButtonControl* m_pcDEQButton = nullptr;
    CButtonControl* m_pcPresetsButton = nullptr;
    CButtonControl* m_pcSystemButton = nullptr;
    CButtonControl* m_pcMonitorButton = nullptr;
    CButtonControl* m_pcInputsButton = nullptr;
    CButtonControl* m_pcOutputsButton = nullptr;
    CButtonControl* m_apcChannelSelectButton[MAX_CHANNELS] = {};
    CTextControl* m_pcDeviceNameText = nullptr;
    CTextControl* m_apcGainText[MAX_CHANNELS] = {};
    CTextControl* m_apcChannelNameText[MAX_CHANNELS] = {};
    CFaderControl* m_apcFader[MAX_CHANNELS] = {};
    CButtonControl* m_apcMuteButton[MAX_CHANNELS] = {};
    CTextControl* m_apcDelayText[MAX_CHANNELS] = {};
    CMeterControl* m_apcMeter[MAX_CHANNELS] = {};
    CGRMeterControl* m_apcLimiterGRMeter[MAX_OUTPUTS] = {};
    CButtonControl* m_apcPhaseButton[MAX_CHANNELS] = {};
    CEQButtonControl* m_apcEQThumbButton[MAX_CHANNELS] = {};
    CCompGraphControl* m_apcCompGraph[MAX_INPUTS] = {};
    CTextControl* m_apcCompThresholdText[MAX_INPUTS] = {};
    CTextControl* m_apcCompAttackText[MAX_INPUTS] = {};
    CTextControl* m_apcCompReleaseText[MAX_INPUTS] = {};
    CTextControl* m_apcCompRatioText[MAX_INPUTS] = {};
    CTextControl* m_apcCompKneeText[MAX_INPUTS] = {};
    CButtonControl* m_apcLimiterAutoButton[MAX_OUTPUTS] = {};
    CTextControl* m_apcLimiterThresholdText[MAX_OUTPUTS] = {};
    CTextControl* m_apcLimiterAttackText[MAX_OUTPUTS] = {};
    CTextControl* m_apcLimiterReleaseText[MAX_OUTPUTS] = {};
    CTextControl* m_apcClipThresholdText[MAX_OUTPUTS] = {};
    CTextControl* m_apcClipReleaseText[MAX_OUTPUTS] = {};
    CTextControl* m_pcMethod23Text = nullptr;
    CTextControl* m_pcPresetNameText = nullptr;
    CButtonControl* m_pcModuleLibraryButton = nullptr;
    CLibraryView* m_pcLibraryView = nullptr;
    CSmaartInterfaceControl* m_pcSmaartControl = nullptr;
    CButtonControl* m_pcSmaartButton = nullptr;
    CTextControl* m_apcChannelTitleText[MAX_CHANNELS] = {};
    CTextControl* m_apcInBandGainText[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_apcInBandQText[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_apcInBandFreqText[MAX_INPUTS][INPUT_BANDS] = {};
    CButtonControl* m_apcInBandBypassButton[MAX_INPUTS][INPUT_BANDS] = {};
    CEQTypeButtonControl* m_apcInBandTypeButton[MAX_INPUTS][INPUT_BANDS] = {};
    CButtonControl* m_apcInEQBypassButton[MAX_INPUTS] = {};
    CTextControl* m_apcOutBandGainText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_apcOutBandQText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_apcOutBandFreqText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CButtonControl* m_apcOutBandBypassButton[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CEQTypeButtonControl* m_apcOutBandTypeButton[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CButtonControl* m_apcOutEQBypassButton[MAX_OUTPUTS] = {};
    CButtonControl* m_apcInForceFlatButton[MAX_INPUTS] = {};
    CButtonControl* m_apcOutForceFlatButton[MAX_OUTPUTS] = {};
    CXoverTypeButtonControl* m_apcInHPFTypeButton[MAX_INPUTS] = {};
    CTextControl* m_apcInHPFFreqText[MAX_INPUTS] = {};
    CButtonControl* m_apcInHPFBypassButton[MAX_INPUTS] = {};
    CXoverTypeButtonControl* m_apcOutHPFTypeButton[MAX_OUTPUTS] = {};
    CXoverTypeButtonControl* m_apcOutLPFTypeButton[MAX_OUTPUTS] = {};
    CTextControl* m_apcOutHPFFreqText[MAX_OUTPUTS] = {};
    CTextControl* m_apcOutLPFFreqText[MAX_OUTPUTS] = {};
    CButtonControl* m_apcOutLPFBypassButton[MAX_OUTPUTS] = {};
    CTextControl* m_apcOutEQGainText[MAX_OUTPUTS] = {};
    CPEQControl* m_apcInPEQGraph[MAX_INPUTS] = {};
    CPEQControl* m_apcOutPEQGraph[MAX_OUTPUTS] = {};
    CButtonControl* m_pcShowGlobalEQButton = nullptr;
    CKnobControl* m_apcMatrixKnob[MAX_INPUTS][MAX_OUTPUTS] = {};
    CTextControl* m_apcMatrixText[MAX_INPUTS][MAX_OUTPUTS] = {};
    CKnobControl* m_apcNetMatrixKnob[NETWORK_CHANNELS][MAX_OUTPUTS] = {};
    CTextControl* m_apcNetMatrixText[NETWORK_CHANNELS][MAX_OUTPUTS] = {};
    CCheckBoxControl* m_apcNetOutOption1Check[NETWORK_CHANNELS] = {};
    CCheckBoxControl* m_apcNetOutOption2Check[NETWORK_CHANNELS] = {};
    CCheckBoxControl* m_apcNetOutOption4Check[NETWORK_CHANNELS] = {};
    CComboBoxControl* m_apcNetOutSourceCombo[NETWORK_CHANNELS] = {};
    CDEQControl* m_pcDEQGraph = nullptr;
    CTextControl* m_apcDEQGainText[DEQ_BANDS] = {};
    CTextControl* m_apcDEQQText[DEQ_BANDS] = {};
    CTextControl* m_apcDEQFreqText[DEQ_BANDS] = {};
    CButtonControl* m_apcDEQEnableButton[DEQ_BANDS] = {};
    CEQTypeButtonControl* m_apcDEQTypeButton[DEQ_BANDS] = {};
    CTextControl* m_apcDEQThresholdText[DEQ_BANDS] = {};
    CTextControl* m_apcDEQAttackText[DEQ_BANDS] = {};
    CTextControl* m_apcDEQReleaseText[DEQ_BANDS] = {};
    CTextControl* m_apcDEQRatioText[DEQ_BANDS] = {};
    CComboBoxControl* m_apcDEQModeCombo[DEQ_BANDS] = {};
    CCompGraphControl* m_apcDEQCompGraph[DEQ_BANDS] = {};
    CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
    CButtonControl* m_pcLockButton = nullptr;
    CButtonControl* m_pcRoutingWizardButton = nullptr;
    CButtonControl* m_pcOpenLibraryButton = nullptr;
    CButtonControl* m_pcSaveLibraryButton = nullptr;
    CButtonControl* m_pcFactoryResetButton = nullptr;
    CButtonControl* m_pcGetFirmwareImagesButton = nullptr;
    CButtonControl* m_pcStorePresetButton = nullptr;
    CButtonControl* m_pcRecallPresetButton = nullptr;
    CButtonControl* m_pcDeletePresetButton = nullptr;
    CButtonControl* m_pcRenamePresetButton = nullptr;
    CButtonControl* m_pcSavePresetButton = nullptr;
    CButtonControl* m_pcOpenPresetButton = nullptr;
    CButtonControl* m_pcResetSettingsButton = nullptr;
    CComboBoxControl* m_apcGPIOModeCombo[GPIO_COUNT] = {};
    CComboBoxControl* m_apcGPIOPresetCombo[GPIO_COUNT] = {};
    CCheckBoxControl* m_pcDanteFailoverCheck = nullptr;
    CButtonControl* m_pcAdvancedButton = nullptr;
    CButtonControl* m_pcApplyNetworkButton = nullptr;
    CCheckBoxControl* m_pcDHCPCheck = nullptr;
    CTextControl* m_pcIPAddressText = nullptr;
    CTextControl* m_pcPrefixText = nullptr;
    CScrollableListControl* m_pcPresetList = nullptr;
    CMeterControl* m_apcMonitorMeter[MAX_CHANNELS] = {};
    CGRMeterControl* m_apcMonitorGRMeter[MAX_OUTPUTS] = {};

protected:
    void vLayoutForView(int32_t nView) override;
    void vShowViewGroup(int32_t nView, bool bShow) override;

private:
    // ---- Construction (RZ7ControlPanel.cpp)
    void vBuildHeader();
    void vBuildChannelStrips();
    void vBuildLogoAndName();
    // The family's controls: accent, text flags and bypass images.
    CPanelControlKit cKit();
    // The colour of the compressor curves by brand.
    uint32_t ulGetBrandCurveColour() const;

    // ---- The section views' hooks (RZ7ControlPanelSections.cpp, RZ7ControlPanelSectionLayout.cpp,
    // RZ7ControlPanelFrames.cpp)
    // Construction steps 6 (EQ of the inputs and outputs, the library view into lists 1 and 37),
    // 7 (DEQ, local and network matrix, network outputs) and 9 (system and presets).
    void vCreateEQSectionControls();
    void vCreateSectionControls();
    void vCreateSystemAndPresetControls();
    // Places the channel-selection row and channel titles of the EQ and DEQ views (before the
    // strips).
    void vLayoutChannelSelection(int32_t W, int32_t H);
    // Places one output's EQ gain field in the EQ view (from the output loop; view 2 only).
    void vLayoutOutputEQGain(uint32_t ulOutput, int32_t W, int32_t H);
    // Places the EQ, DEQ, Matrix, Network In, Network Out, System and Presets views (after the
    // strips).
    void vLayoutSectionViews(int32_t W, int32_t H);
    // Draws the frames and captions of the section views over the background.
    void vDrawSectionFrames(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- Layout of the header and strips (RZ7ControlPanelLayout.cpp)
    void vLayoutHeader(int32_t W, int32_t H);
    void vLayoutTabs();
    void vLayoutRightColumn(int32_t W, int32_t H);
    void vLayoutStrips(int32_t W, int32_t H);

    // ---- Drawing (RZ7ControlPanelDrawing.cpp)
    // A redraw of a meter or graph alone paints nothing of the panel.
    void vDrawCommonFrame(const CPanelFrames& f);
    // A section frame from the first control's left to the last one's right, titled at its bottom.
    void vDrawTitledFrame(const CPanelFrames& f, const CXPRect& rFirst, const CXPRect& rLast,
                          const char* pszTitle);
    void vDrawStripViews(const CPanelFrames& f, int32_t W, int32_t H);

    // ---- Views (RZ7ControlPanelViews.cpp)
    void vSelectChannelOnMain(uint32_t ulChannel);
    // The rows of the lock table: what each restriction bit hides on which view.
    void vBuildLockRules();
    // The eleven view sections of the view switch: with false each hides what it handles, with true
    // it shows its list (all but EQ and DEQ, which show their controls one by one), the header, its
    // own controls by the model, the selection and the device's state, then hides what the lock
    // table bars and the inputs the model lacks.
    void vShowInputsView(bool bShow);
    void vShowOutputsView(bool bShow);
    void vShowMixerView(bool bShow);
    void vShowEQView(bool bShow);
    void vShowDEQView(bool bShow);
    void vShowMatrixView(bool bShow);
    void vShowNetworkInView(bool bShow);
    void vShowNetworkOutView(bool bShow);
    void vShowPresetsView(bool bShow);
    void vShowSystemView(bool bShow);
    void vShowMonitorView(bool bShow);
    // Every control of a view list shown or hidden.
    static void vShowList(const std::vector<CBaseControl*>& vecList, bool bShow);
    // The header every view shows.
    void vShowHeader(int32_t nView);
    // The Outputs and Mixer views' library button and list.
    void vShowLibrary();
    // The end of every shown section: the lock table's rows of the view, and the inputs the model
    // lacks hidden on every view.
    void vEndShow(int32_t nView);

    CSharedImageCache::CUser m_cImageShare;
};
