#pragma once
// The control panel of one RZ8 device, on the family panel base (ui/panels/common). Every control
// is built once, in the constructor, and stands in the lists of the views that show it: twelve
// views (0 outputs, 1 input processing, 2 output processing, 3 presets, 4 system, 5 modules,
// 44 module channel editor, 65 failover, 133 monitor, 134 level control, 143 mixer, 144 system of
// the mixer models), switched by device-level navigation commands that the device carries out on
// the panel. The layout (RZ8ControlPanelLayout.cpp) scales an 840 x 681 design to the view, the
// drawing (RZ8ControlPanelDrawing.cpp) paints what lies around the controls, the views and their
// show/hide groups and undo records are in RZ8ControlPanelViews.cpp.
//
// Threads: the panel and its controls belong to the main thread. The device may call the IRZ8Panel
// operations from its comms thread; those that change controls are queued to the main thread
// (dropped if the panel is gone by then), and the selections the device reads back are atomics.

#include "devices/rz8/RZ8Panel.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/common/ChannelStripGroups.h"
#include "ui/panels/common/FamilyDevicePanel.h"
#include "ui/panels/common/SharedImageCache.h"
#include "ui/panels/rz8/RZ8PEQGraphHost.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CBaseControl;
class CButtonControl;
class CSmaartInterfaceControl;
class CCheckBoxControl;
class CComboBoxControl;
class CCompGraphControl;
class CDEQGRMeterControl;
class CDEQControl;
class CEQTypeButtonControl;
class CKnobControl;
class CFaderControl;
class CGRMeterControl;
class CMeterControl;
class CEQAddBandButtonControl;
class CEQButtonControl;
class CEQTypeIndicatorControl;
class CRZ8FailoverConfigControl;
class CRZ8FailoverMonitorView;
class CRZ8OutputRoutingControl;
class CRZ8PEQControl;
class CRZ8PresetControl;
class CRZ8ViewPainter;
class CPresetRecallOptionsListControl;
class CXoverTypeButtonControl;
class CImageControl;
class CImpedanceGraphControl;
class CLibraryView;
class CLoadProgressControl;
class CRZ8Device;
class CTextControl;
class CXPImage;
struct ParamRef;

class CRZ8ControlPanel : public CFamilyDevicePanel<IRZ8Panel>, public IRZ8PEQGraphHost
{
public:
    static constexpr uint32_t MAX_INPUTS = 8;
    static constexpr uint32_t MAX_OUTPUTS = 8;
    static constexpr uint32_t MAX_CHANNELS = MAX_INPUTS + MAX_OUTPUTS;
    static constexpr uint32_t MAX_MODULES = 8;
    static constexpr uint32_t MAX_FAILOVER = 8;
    static constexpr uint32_t GROUP_SLOTS = 20;
    // The design the layout scales to the view.
    static constexpr int32_t DESIGN_WIDTH = 840;
    static constexpr int32_t DESIGN_HEIGHT = 681;

    enum : int32_t
    {
        VIEW_OUTPUTS = 0,
        VIEW_INPUT_PROC = 1,
        VIEW_OUTPUT_PROC = 2,
        VIEW_PRESETS = 3,
        VIEW_SYSTEM = 4,
        VIEW_MODULES = 5,
        VIEW_MODULE_EDIT = 44,
        VIEW_FAILOVER = 65,
        VIEW_MONITOR = 133,
        VIEW_LEVEL_CONTROL = 134,
        VIEW_MIXER = 143,
        VIEW_MIXER_SYSTEM = 144,
    };

    // The shared images, in load order (one cache for every RZ8 panel of the process).
    enum ESharedImage : size_t
    {
        IMG_FADER_BLUE,
        IMG_FADER_RED,
        IMG_FADER_GEQ,
        IMG_MUTE_ON,
        IMG_MUTE_OFF,
        IMG_POLARITY_ON,
        IMG_POLARITY_OFF,
        IMG_AUTO_OFF,
        IMG_AUTO_ON,
        IMG_BYPASS_OFF,
        IMG_BYPASS_ON,
        IMG_LOGO_MAKER,
        IMG_LOGO_OKT,
        IMG_WARNING,
        IMG_OPEN_FILE,
        IMG_SAVE,
        IMG_ADD,
        IMG_REMOVE,
        IMG_HOME,
        IMG_MUTE_ICON_ON,
        IMG_MUTE_ICON_OFF,
        IMG_POL_ICON_ON,
        IMG_POL_ICON_OFF,
        IMG_LOGO_WEN,
        IMG_LOGO_MAKER_2,
        IMG_LOGO_BRASKNINE,
        IMG_COUNT
    };

    CRZ8ControlPanel(CRZ8Device* pDevice, CCore* pCore);
    ~CRZ8ControlPanel() override;

    // ---- Overridden operations of the panel base, in slot order
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vReserved5() override {}
    float fGetScale() override;
    void vResize(const CXPRect& cRect) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vOnLibraryChanged() override;
    void vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset) override;
    void vUpdateSmaartInterface(int32_t lValue, int32_t lExData1, int32_t lExData2) override;
    void vMarkAllDirty() override;
    uint32_t ulGetAccentColour() override;
    uint32_t ulGetBackgroundColour() override;
    uint32_t ulGetHighlightColour() override;
    CXPString strGetTitle() override;
    void vSetView(int32_t nView) override;
    bool bIsOwnUndoCommand(const ParamRef& cRef) override { return bIsViewCommand(cRef); }
    CUndoRedoObject* pcCreateUndoObject(const ParamRef& cRef) override;
    bool bGetDependentSelection(const ParamRef& cRef, ParamRef& cDependent) override;
    uint32_t ulGetDependentCount(const ParamRef& cRef, uint32_t ulSelected) override;
    // Added after the base's last slot: background, frames and labels under the controls.
    virtual void vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- IRZ8Panel (the device's side). Safe from any thread: off the main thread the work that
    // touches controls is queued to it.
    void vSelectChannel(uint32_t ulChannel) override;
    uint32_t ulGetSelectedChannel() const override { return uint32_t(m_nChannel.load()); }
    int32_t nGetEditedChannel() const override { return m_nChannel.load(); }
    int32_t nGetSelectedModule() const override { return m_nModule.load(); }
    int32_t nGetSelectedBand() const override { return m_nActivePEQBand.load(); }
    int32_t nGetChannelSubPage() const override { return m_nChannelSubPage.load(); }
    int32_t nGetOutputSubPage() const override { return m_nOutputSubPage.load(); }
    int32_t nGetView65SubPage() const override { return m_nFailoverPage.load(); }
    int32_t nGetSettingsPage() const override { return m_nSystemSubPage.load(); }
    int32_t nGetPresetPage() const override { return m_nPresetRecallTab.load(); }
    bool bGetShowSmaart() const override { return m_bShowSmaart.load(); }
    void vSetShowSmaart(bool bShow) override { m_bShowSmaart = bShow; }
    int32_t nGetActiveBandOwner() const override { return m_nActivePEQBandMode.load(); }
    // The system group whose bands the channel's PEQ graph shows as its combined curve (-1: all of
    // the channel's own bands). The group buttons toggle it (command 141) and read it back.
    void vToggleEQGraphHighlight(int32_t nChannel, int32_t nSlot) override;
    int32_t nGetEQGraphHighlight(int32_t nChannel) const override;
    void vSelectPEQBand(uint32_t ulChannel, int32_t lBandIndex, int32_t lOwner) override;
    void vSelectDEQBand(int32_t lBand) override;
    void vResetDEQ() override;
    void vSelectModule(uint32_t ulSlot) override;
    void vSetSubPageIndex(int32_t nIndex) override;
    int32_t nGetFailoverPage() const override { return m_nFailoverPage.load(); }
    int32_t nGetWidth() const override { return m_nWidth.load(); }
    void vSetChannelSubPage(int32_t nPage) override;
    void vSetOutputSubPage(int32_t nPage) override;
    void vSetSystemSubPage(int32_t nPage) override;
    void vSetPresetRecallTab(int32_t nTab) override;
    void vShowEQBandCurves(bool bShow) override { m_bShowBandCurves = bShow; }
    bool bIsPopupOpen() const override { return m_bPopupOpen.load(); }
    void vSetPopupOpen(bool bOpen) override { m_bPopupOpen = bOpen; }
    void vShowTransferProgress(int32_t nSend) override;
    // The graphs draw at the device's rate; the crossovers offer their 48 dB types.
    void vSetSampleRate(uint32_t ulRate) override;
    // The compressor of input ulChannel shows its graph and timing only while it acts.
    void vUpdateCompressorControls(uint32_t ulChannel) override;

    // ---- IRZ8PEQGraphHost (the graphs' questions about the outputs' FIR filters and modules)
    bool bIsOutputFIRLoaded(int32_t nChannel) override;
    bool bIsFIRCurveHidden(int32_t nChannel) override;
    bool bIsFIRInfoHidden(int32_t nChannel) override;
    CXPString strGetFIRName(int32_t nChannel) override;
    void vGetModuleValues(int32_t nChannel, std::vector<int32_t>& vecIndexes) override;

    // The index a right press at the point opens the context menu for on the current view: -1 the
    // device, 0-15 the edited channel, a module slot on the modules view; -2 when the view opens no
    // menu there.
    int32_t lGetContextMenuIndex(const CXPPoint& cPoint);

    // ---- Views
    // True for device-level references (ulChIdx -1) whose method is a navigation or band add or
    // remove command; the device id is not looked at.
    static bool bIsViewCommand(const ParamRef& cRef);
    // The twelve view numbers, in the order of their lists.
    static const std::array<int32_t, 12>& aGetViewNumbers();
    // The Tab order of the view's editable boxes for the edited channel (and the focus cleared):
    // rebuilt on every view switch, channel change and sub-page change.
    void vBuildVisibleControlList(int32_t nView);
    void vBuildTabOrderList(int32_t nView) { vBuildVisibleControlList(nView); }
    void vBuildTabOrder(int32_t nView) override;
    bool bShowsBandCurves() const { return m_bShowBandCurves.load(); }
    // The preference that offers the outputs' FIR tools.
    bool bGetShowFIRConfig() const;
    // Output o's limiter is in dual-band mode (object 16, method 12 read through the core).
    bool bIsDualBandLimiter(uint32_t ulOutput) const;
    // Input i's compressor threshold is below the largest gain, where the compressor acts.
    bool bIsCompressorActive(uint32_t ulInput) const;
    void vUpdateEdfFileButton() override;
    // The device's group changes: the output view's group buttons placed, captioned and shown
    // again / captioned again.
    void vLayoutGroupSlotButtons() override;
    void vUpdateGroupSlotLabels() override;

    // ---- Helpers the layout, the drawing and the tests read
    CRZ8Device* pcGetDevice() const { return m_pcDevice; }
    // The shared image n (null before the first panel loaded them or after the last went).
    static CXPImage* pcImage(ESharedImage e);
    // Number of RZ8 panels alive, and whether the shared images are loaded (tests).
    static int32_t nGetSharedImageCount();
    static bool bSharedImagesLoaded();
    // The model tests the layout and the view groups use.
    bool bIsMixerModel() const; // 601, 602
    // The view a switch to nView shows on this model (the mixer views only on the mixer models).
    int32_t nViewShown(int32_t nView) const;
    bool bIsUGF35() const;      // 602
    bool bIsGF73() const;       // 319, 600
    bool bIsOEMVariant() const; // 611, 612
    uint32_t ulNumInputs() const;
    uint32_t ulNumOutputs() const;
    uint32_t ulNumModuleSlots() const;
    uint32_t ulNumFailoverChannels() const;
    // The scale of the last layout: min(width / 840, height / 681).
    static float fScaleFor(int32_t nWidth, int32_t nHeight);

    // ---- Members, in order (after those of the panel base)
    CRZ8Device* m_pcDevice; // not owned
    std::atomic<int32_t> m_nChannel{0};
    std::atomic<int32_t> m_nFailoverPage{0};
    std::atomic<int32_t> m_nModule{0};
    int32_t m_nDraggedModule = 0;
    int32_t m_nHoverModulePosition = -1;
    uint8_t m_bDraggingModule = 0;
    std::atomic<int32_t> m_nActivePEQBand{-1};
    std::atomic<int32_t> m_nActivePEQBandMode{-1};
    std::atomic<int32_t> m_nActiveDEQBand{-1};
    std::atomic<int32_t> m_nChannelSubPage{6};
    std::atomic<int32_t> m_nOutputSubPage{106};
    std::atomic<bool> m_bShowSmaart{false};
    std::atomic<bool> m_bPopupOpen{false};
    std::atomic<int32_t> m_nSystemSubPage{110};
    std::atomic<int32_t> m_nPresetRecallTab{3};
    std::atomic<bool> m_bShowBandCurves{false};
    // One list per System sub-page: 101 GPIO, 109 Screen, 110 Security, 111 Advanced.
    std::array<std::vector<CBaseControl*>, 4> m_vecSystemSubPageControls;
    CXPTextStyle m_cTextStyle;

    // Header and navigation.
    CButtonControl* m_pcIDButton = nullptr;
    CTextControl* m_pcOnlineStatusText = nullptr;
    CButtonControl* m_pcInputProcButton = nullptr;
    CButtonControl* m_pcOutputProcButton = nullptr;
    CButtonControl* m_pcPresetsButton = nullptr;
    CButtonControl* m_pcSystemButton = nullptr;
    CButtonControl* m_pcMixerButton = nullptr;
    CButtonControl* m_pcMixerSystemButton = nullptr;
    CButtonControl* m_pcModulesButton = nullptr;
    CButtonControl* m_pcOutputsButton = nullptr;
    CButtonControl* m_pcFailoverButton = nullptr;
    CButtonControl* m_pcMonitorButton = nullptr;
    CButtonControl* m_pcDEQButton = nullptr;
    CButtonControl* m_pcEQButton = nullptr;
    // Panel-wide tools.
    CTextControl* m_pcPresetNameText = nullptr;
    CLoadProgressControl* m_pcLoadProgress = nullptr;
    CButtonControl* m_pcSmaartButton = nullptr;
    CSmaartInterfaceControl* m_pcSmaartControl = nullptr;
    CButtonControl* m_pcShowModuleEQButton = nullptr;
    CLibraryView* m_pcLibraryView = nullptr;
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcFIRConfigButton{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcRemoveFIRButton{};
    CButtonControl* m_pcSetEDFFileButton = nullptr;
    std::array<CButtonControl*, GROUP_SLOTS> m_pcGroupSlotButton{};
    // Selectors, logo and title.
    std::array<CButtonControl*, MAX_INPUTS> m_pcInputSelectButton{};
    std::array<CButtonControl*, MAX_FAILOVER> m_pcFailoverChannelButton{};
    std::array<CButtonControl*, MAX_MODULES> m_pcModuleSelectButton{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputSelectButton{};
    std::array<CEQAddBandButtonControl*, MAX_OUTPUTS> m_pcOutputAddBandButton{};
    std::array<CEQAddBandButtonControl*, MAX_INPUTS> m_pcInputAddBandButton{};
    CImageControl* m_pcLogo = nullptr;
    CTextControl* m_pcTitleText = nullptr;
    // Input strips (entry = input 0-7) with their compressors and system-view check boxes.
    std::array<CTextControl*, MAX_INPUTS> m_pcInputGainText{};
    std::array<CFaderControl*, MAX_INPUTS> m_pcInputFader{};
    std::array<CFaderControl*, MAX_INPUTS> m_pcInputMixerFader{};
    std::array<CTextControl*, MAX_INPUTS> m_pcInputTotalGainText{};
    std::array<CMeterControl*, MAX_INPUTS> m_pcInputMeter{};
    std::array<CButtonControl*, MAX_INPUTS> m_pcInputMuteButton{};
    std::array<CTextControl*, MAX_INPUTS> m_pcInputDelayText{};
    std::array<CButtonControl*, MAX_INPUTS> m_pcInputPolarityButton{};
    std::array<CGRMeterControl*, MAX_INPUTS> m_pcCompGRMeter{};
    std::array<CCompGraphControl*, MAX_INPUTS> m_pcCompGraph{};
    std::array<CTextControl*, MAX_INPUTS> m_pcCompThresholdText{};
    std::array<CTextControl*, MAX_INPUTS> m_pcCompAttackText{};
    std::array<CTextControl*, MAX_INPUTS> m_pcCompReleaseText{};
    std::array<CTextControl*, MAX_INPUTS> m_pcCompRatioText{};
    std::array<CTextControl*, MAX_INPUTS> m_pcCompKneeText{};
    std::array<CCheckBoxControl*, MAX_INPUTS> m_pcShowInSystemViewCheckBox{};
    // Output strips (entry = output 0-7, channel 8 + entry) with their limiters and indicators.
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputGainText{};
    std::array<CFaderControl*, MAX_OUTPUTS> m_pcOutputFader{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputTotalGainText{};
    std::array<CMeterControl*, MAX_OUTPUTS> m_pcOutputMeter{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputMuteButton{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputDelayText{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputPolarityButton{};
    std::array<std::array<CGRMeterControl*, MAX_OUTPUTS>, 2> m_pcLimiterGRMeter{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcGroupMuteIndicator{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcModuleMuteIndicator{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcGroupPolarityIndicator{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcModulePolarityIndicator{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterCrossoverText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand1ThresholdText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand1AttackText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand1ReleaseText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand2ThresholdText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand2AttackText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand2ReleaseText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand1ClipThresholdText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand1ClipReleaseText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand2ClipThresholdText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcLimiterBand2ClipReleaseText{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcLimiterAutoButton{};
    std::array<CComboBoxControl*, MAX_OUTPUTS> m_pcLimiterModeCombo{};
    // The strips' show/hide groups (STRIP_...), by strip: inputs 0-7, then outputs 0-7.
    CChannelStripGroups m_cStripGroups;
    // Parametric-EQ editors: the graphs and thumbnails of channels 0-15, each input's and output's
    // band editor and crossover filters.
    std::array<CRZ8PEQControl*, MAX_CHANNELS> m_pcPEQGraph{};
    std::array<CEQButtonControl*, MAX_CHANNELS> m_pcEQThumbButton{};
    std::array<CButtonControl*, MAX_INPUTS> m_pcInputRemoveBandButton{};
    std::array<CEQTypeIndicatorControl*, MAX_INPUTS> m_pcInputBandTypeIndicator{};
    std::array<CTextControl*, MAX_INPUTS> m_pcInputBandGainText{};
    std::array<CTextControl*, MAX_INPUTS> m_pcInputBandFreqText{};
    std::array<CTextControl*, MAX_INPUTS> m_pcInputBandQText{};
    std::array<CButtonControl*, MAX_INPUTS> m_pcInputBandBypassButton{};
    std::array<CXoverTypeButtonControl*, MAX_INPUTS> m_pcInputHPFTypeButton{};
    std::array<CTextControl*, MAX_INPUTS> m_pcInputHPFFreqText{};
    std::array<CButtonControl*, MAX_INPUTS> m_pcInputHPFBypassButton{};
    std::array<CButtonControl*, MAX_INPUTS> m_pcInputNextBandButton{};
    std::array<CButtonControl*, MAX_INPUTS> m_pcInputPrevBandButton{};
    std::array<CTextControl*, MAX_INPUTS> m_pcInputBandNumberText{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputRemoveBandButton{};
    std::array<CEQTypeIndicatorControl*, MAX_OUTPUTS> m_pcOutputBandTypeIndicator{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputBandGainText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputBandQText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputBandFreqText{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputBandBypassButton{};
    std::array<CXoverTypeButtonControl*, MAX_OUTPUTS> m_pcOutputHPFTypeButton{};
    std::array<CXoverTypeButtonControl*, MAX_OUTPUTS> m_pcOutputLPFTypeButton{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputHPFFreqText{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputLPFFreqText{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputLPFBypassButton{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputNextBandButton{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputPrevBandButton{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputBandNumberText{};
    // Failover view: three priority editors per failover input, the monitor, recovery time, its
    // check box, "Reset" and the ripple buttons of 2, 4 and 8 channels.
    static constexpr uint32_t FAILOVER_PRIORITIES = 3;
    std::array<std::array<CRZ8FailoverConfigControl*, FAILOVER_PRIORITIES>, MAX_FAILOVER>
        m_pcFailoverConfig{};
    CRZ8FailoverMonitorView* m_pcFailoverMonitor = nullptr;
    CComboBoxControl* m_pcFailoverTimeCombo = nullptr;
    CCheckBoxControl* m_pcFailoverCheckBox = nullptr;
    CButtonControl* m_pcFailoverResetButton = nullptr;
    std::array<CButtonControl*, 3> m_pcFailoverRippleButton{};

    // ---- Modules and Outputs pages (RZ8ControlPanelModules*.cpp): the module strips and output
    // strips of the modules view, the module file buttons, the routing grids with their sub-page
    // buttons, module geometry, hit tests and the drag that reorders modules.
    std::array<CTextControl*, MAX_MODULES> m_pcModuleNameText{};
    std::array<CTextControl*, MAX_MODULES> m_pcModuleGainText{};
    std::array<CFaderControl*, MAX_MODULES> m_pcModuleFader{};
    std::array<CButtonControl*, MAX_MODULES> m_pcModuleMuteButton{};
    std::array<CTextControl*, MAX_MODULES> m_pcModuleDelayText{};
    std::array<CButtonControl*, MAX_MODULES> m_pcModulePolarityButton{};
    std::array<CButtonControl*, MAX_MODULES> m_pcModuleEditButton{};
    std::array<CButtonControl*, MAX_MODULES> m_pcModuleInfoButton{};
    std::array<CTextControl*, MAX_MODULES> m_pcModuleLabelText{};
    std::array<CCheckBoxControl*, MAX_MODULES> m_pcModuleCheckBox{};
    std::array<CMeterControl*, MAX_OUTPUTS> m_pcOutputPageMeter{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputPageGainText{};
    std::array<CFaderControl*, MAX_OUTPUTS> m_pcOutputPageFader{};
    std::array<CFaderControl*, MAX_OUTPUTS> m_pcOutputMixerFader{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputPageMuteButton{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputPagePolarityButton{};
    std::array<CTextControl*, MAX_OUTPUTS> m_pcOutputPageNameText{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcOutputEditButton{};
    // Analogue, AES and network outputs.
    std::array<CRZ8OutputRoutingControl*, 3> m_pcOutputRouting{};
    CButtonControl* m_pcAnalogueOutputsButton = nullptr;
    CButtonControl* m_pcNetworkOutputsButton = nullptr;
    CButtonControl* m_pcRoutingResetButton = nullptr;
    CButtonControl* m_pcLoadCustomModuleButton = nullptr;
    CButtonControl* m_pcModuleLibraryButton = nullptr;

    // The rectangle of a module slot on the modules view (cGetModuleRect) and of its block in the
    // channel row of the mixer view (cGetModuleBlockRect) within the bounds; empty for a slot that
    // holds no module or has no position.
    CXPRect cGetModuleRect(int32_t nSlot, const CXPRect& cBounds);
    CXPRect cGetModuleBlockRect(int32_t nSlot, const CXPRect& cBounds);
    // The module position (0-based) under the point on the modules view / in the mixer's blocks,
    // -1 for none. Both use the panel's own size.
    int32_t nHitTestModule(const CXPPoint& cPoint);
    int32_t nHitTestModuleBlock(const CXPPoint& cPoint);
    // What a press, release or move adds on the modules and mixer views (after the base routed it
    // to the controls): closing the library pop-up, the hover outline and the drag that swaps
    // neighbouring modules.
    void vOnModulesMouse(int32_t nType, const CXPPoint& cPoint);
    // The module slot under a right press on the modules view, -2 for none.
    int32_t lGetModuleMenuIndex(const CXPPoint& cPoint);
    // The control holding the mouse lets it go (on the main thread).
    void vReleaseMouseCapture() override;
    // Construction, layout, drawing and show/hide steps of the two pages.
    void vBuildModulesPage();
    void vLayoutModules(const CXPRect& R);
    void vDrawModules(IGraphicsContext& cContext, const CXPRect& rDirty, float s);
    void vShowOutputsGroup(bool bShow);
    // The width of a module with that many channels at the given column width and scale.
    static int32_t nModuleWidth(uint32_t ulChannels, int32_t nColumn, float sx);
    // The places of the device's module order that show a module, in order: a place whose byte
    // names no slot or a free one, or a slot already shown at an earlier place, shows nothing and
    // takes no room. A module the order does not name has no place on the modules and mixer views.
    struct SModulePlace
    {
        int32_t nPosition;
        int32_t nSlot;
    };
    std::vector<SModulePlace> vecModulePlaces();
    // Whether the slot's module is shown at a place of the order.
    bool bIsModulePlaced(int32_t nSlot);

    // ---- System page (RZ8ControlPanelSystem.cpp, RZ8ControlPanelSystemDrawing.cpp)
    static constexpr uint32_t GPIO_INPUTS = 4;
    // A press on a meter of the System page opens that channel's page: an input meter the input
    // last shown, an output meter its module and output, an input processing meter its failover
    // page. A locked device, or a press on a GPIO preset drop-down (their rectangles before the
    // press reached the controls), navigates nowhere.
    void vOnSystemMeterPress(const CXPPoint& cPoint, const std::array<CXPRect, GPIO_INPUTS>& arcGPIOCombos);
    // Builds the page's controls (the sub-page ones also into their sub-page lists), places them,
    // and draws the page's boxes and labels on view 4.
    void vBuildSystemPage();
    // The four contact inputs' preset drop-downs hold the device's stored presets, by name.
    void vFillPresetCombosNow();
    // bRefresh: other views showing the names are redrawn (not while the panel is being built).
    void vUpdateSelectorCaptionsNow(bool bChannels, bool bModules, bool bRefresh);
    void vLayoutSystemPage(const CXPRect& R);
    void vDrawSystemPage(IGraphicsContext& cContext, const CXPRect& rDirty);
    // The meter groups' frames and channel numbers, and the failover sources' warning marks.
    void vDrawSystemGroups(IGraphicsContext& cContext, const CXPRect& rDirty);
    void vSetSystemTextSize(float fPoints);
    CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
    CButtonControl* m_pcSetDeviceTimeButton = nullptr;
    CCheckBoxControl* m_pcFIRDelayCompCheckBox = nullptr;
    CButtonControl* m_pcSetRTCFreqButton = nullptr;
    CButtonControl* m_pcGetFirmwareImagesButton = nullptr;
    CTextControl* m_pcRTCFreqText = nullptr;
    CCheckBoxControl* m_pcDaylightSavingsCheckBox = nullptr;
    CComboBoxControl* m_pcDaylightRegionCombo = nullptr;
    CTextControl* m_pcScreenValueText = nullptr;
    std::array<CComboBoxControl*, GPIO_INPUTS> m_pcGPIOModeCombo{};
    std::array<CComboBoxControl*, GPIO_INPUTS> m_pcGPIOPresetCombo{};
    CButtonControl* m_pcGetErrorLogButton = nullptr;
    CButtonControl* m_pcSecuritySettingsButton = nullptr;
    CButtonControl* m_pcLockDeviceButton = nullptr;
    CButtonControl* m_pcLoginButton = nullptr;
    CButtonControl* m_pcLogoutButton = nullptr;
    CButtonControl* m_pcRemoveLockButton = nullptr;
    std::array<CButtonControl*, 4> m_pcSystemTabButton{}; // GPIO, Screen, Security, Advanced
    CTextControl* m_pcTemperatureText = nullptr;
    CTextControl* m_pcInfoText = nullptr;
    CButtonControl* m_pcIPSettingsButton = nullptr;
    CCheckBoxControl* m_pcIPModeCheckBox = nullptr;
    CTextControl* m_pcIPAddressText = nullptr;
    CTextControl* m_pcIPPrefixText = nullptr;
    CButtonControl* m_pcIPApplyButton = nullptr;

    // ---- System page meters and indicators, failover source meters, the monitor view's impedance
    // graphs, the mixer's channel-name boxes, and the drawing of the failover, output channel,
    // level control and monitor views (RZ8ControlPanelMeters.cpp, RZ8ControlPanelMonitor.cpp,
    // RZ8ControlPanelFailoverDrawing.cpp, RZ8ControlPanelOutputDrawing.cpp)
    static constexpr uint32_t MAX_ANALOGUE_IO = 8;
    static constexpr uint32_t MAX_AES_IO = 8;
    static constexpr uint32_t MAX_NETWORK_IO = 16;
    // Physical inputs: name labels (turned upright) and meters; network inputs have meters only.
    std::array<CTextControl*, MAX_ANALOGUE_IO> m_pcAnalogueInputLabel{};
    std::array<CMeterControl*, MAX_ANALOGUE_IO> m_pcAnalogueInputMeter{};
    std::array<CTextControl*, MAX_AES_IO> m_pcAESInputLabel{};
    std::array<CMeterControl*, MAX_AES_IO> m_pcAESInputMeter{};
    std::array<CMeterControl*, MAX_NETWORK_IO> m_pcNetworkInputMeter{};
    // The three source meters of each failover input (3 f + priority), aimed at their sources.
    std::array<CMeterControl*, MAX_FAILOVER * FAILOVER_PRIORITIES> m_pcFailoverSourceMeter{};
    // Failover channel p's meter and its three source boxes (3 p + priority).
    std::array<CMeterControl*, MAX_INPUTS> m_pcInputProcMeter{};
    std::array<CTextControl*, MAX_INPUTS * FAILOVER_PRIORITIES> m_pcInputSourceIndicator{};
    // Input and output channels: meter, four source boxes (inputs 4 c + j, outputs 32 + 4 o + j),
    // mute, the compressor's and the dynamic EQ's gain reduction, the limiter's two bands (band b of
    // output o in 8 b + o).
    std::array<CMeterControl*, MAX_INPUTS> m_pcSystemInputMeter{};
    std::array<CTextControl*, 4 * MAX_CHANNELS> m_pcSystemChannelIndicator{};
    std::array<CButtonControl*, MAX_INPUTS> m_pcSystemInputMuteButton{};
    std::array<CGRMeterControl*, MAX_INPUTS> m_pcSystemCompGRMeter{};
    std::array<CDEQGRMeterControl*, 3 * MAX_INPUTS> m_pcSystemDEQGRMeter{};
    std::array<CMeterControl*, MAX_OUTPUTS> m_pcSystemOutputMeter{};
    std::array<CGRMeterControl*, 2 * MAX_OUTPUTS> m_pcSystemLimiterGRMeter{};
    std::array<CButtonControl*, MAX_OUTPUTS> m_pcSystemOutputMuteButton{};
    // Physical outputs: label, meter (aimed at the routed source) and source box.
    std::array<CTextControl*, MAX_ANALOGUE_IO> m_pcAnalogueOutputLabel{};
    std::array<CMeterControl*, MAX_ANALOGUE_IO> m_pcAnalogueOutputMeter{};
    std::array<CTextControl*, MAX_ANALOGUE_IO> m_pcAnalogueOutputSource{};
    std::array<CTextControl*, MAX_AES_IO> m_pcAESOutputLabel{};
    std::array<CMeterControl*, MAX_AES_IO> m_pcAESOutputMeter{};
    std::array<CTextControl*, MAX_AES_IO> m_pcAESOutputSource{};
    std::array<CMeterControl*, MAX_NETWORK_IO> m_pcNetworkOutputMeter{};
    std::array<CTextControl*, MAX_NETWORK_IO> m_pcNetworkOutputSource{};

    // Colour of an indicator: type 1-3 the analogue, AES and network output source box of output a,
    // 4 failover source box i of failover channel a, 5 and 6 source box i of input and output a;
    // the border takes palette entry ulEntry (black outside 1-8). Queued to the main thread; the
    // box's rectangle is redrawn.
    void vSetIndicatorColour(int32_t nType, uint32_t a, uint32_t i, uint32_t ulEntry);
    // The indicator of that type, a and i (see vSetIndicatorColour), or null.
    CTextControl* pcGetIndicator(int32_t nType, uint32_t a, uint32_t i) const;
    void vRedrawIndicator(CTextControl* pc);
    // Source box i of input (type 5) or output (type 6) a: red text while the source's flag is on,
    // white while off (other types: nothing). vSetSourceSelectorState queues it to the main thread;
    // vUpdateSourceSelectStates sets every box from the flags read through the core.
    void vSetSelectorTextState(int32_t nType, uint32_t a, uint32_t i, bool bState);
    void vSetSourceSelectorState(int32_t nList, uint32_t ulRow, uint32_t ulColumn, bool bState) override;
    void vUpdateSourceSelectStates() override;
    // Aims output meter o of type 1-3 at the meter point of its routed source (kind, number).
    void vSetSourceIndicatorRef(int32_t nType, uint32_t o, uint32_t ulKind, uint32_t ulSource);
    void vSetSourceIndicatorColour(int32_t nIndicator, uint32_t ulIndex, uint32_t ulSelector,
                                   uint32_t ulKind) override;
    void vSetRoutingSource(int32_t nGroup, uint32_t ulOutput, uint32_t ulKind, uint32_t ulSource) override;
    // The failover source boxes of channel nFirst: the active source filled white, sources of
    // unavailable AES or network inputs without text.
    void vUpdateFailoverIndicators(int32_t nFirst) override;
    // The failover source meters follow their inputs' selected sources.
    void vUpdateInputSourceMeters() override;
    // Each module's information text, with its slot, as the tool tip of its "i" button.
    void vUpdateModuleToolTips() override;
    void vFillPresetCombos() override;
    // The input, output and module selection buttons are captioned with the device's names.
    void vUpdateChannelNames() override;
    void vUpdateModuleNames() override;
    // Monitor view: output n's impedance graph; the mixer's channel-name boxes of inputs 0-7.
    std::array<CImpedanceGraphControl*, MAX_OUTPUTS> m_pcImpedanceGraph{};
    std::array<CTextControl*, MAX_INPUTS> m_pcMixerChannelNameText{};
    // Output ulChannel's impedance curve (its output number, or its channel 8-15), from any thread.
    void vSetImpedanceData(uint32_t ulChannel,
                           const std::vector<std::pair<int32_t, float>>& vecPoints) override;
    // On the main thread: output n's graph takes the (frequency in Hz, ohms) points; on the monitor
    // view the graph is redrawn.
    void vOnImpedanceData(const std::vector<std::pair<int32_t, float>>& vecPoints, uint32_t n);
    // Each output's graph draws the points it was last given again.
    void vUpdateImpedanceGraphs();
    // Each graph turns its stored points into pixels of its present size.
    void vRefreshImpedanceGraphs();

private:
    void vBuildSystemMeters();
    // The System page's meter grid with each meter's labels, boxes and buttons; on the routing view
    // the output meters again as bars beside the routing lists.
    void vLayoutSystemMeters(const CXPRect& R);
    // The failover and input channel meters of slots the model lacks stay hidden on view 4.
    void vShowSystemMeters(bool bShow);
    // The routing view's meter bars follow the lists shown: analogue and AES, or network.
    void vShowRoutingMeterBars(bool bAnalogueAES, bool bNetwork);
    // The failover view's source meters, three per failover channel beside the monitor's boxes.
    void vLayoutFailoverSourceMeters(const CXPRect& R);
    void vBuildMonitorPage();
    void vLayoutMonitor(const CXPRect& R);
    void vShowMonitorGroup(bool bShow);
    void vDrawMonitorView(IGraphicsContext& cContext, const CXPRect& rDirty, float s);
    void vDrawOutputChannelView(IGraphicsContext& cContext, const CXPRect& rDirty, float s);
    // A setting frame's title strip [F.l, F.t, F.r, F.t + 20 s] with its title, when the strip meets
    // the dirty rectangle.
    void vDrawTitleStrip(IGraphicsContext& cContext, const CXPRect& rDirty, const CXPRect& F, float s,
                         const std::string& strTitle);
    std::array<std::vector<std::pair<int32_t, float>>, MAX_OUTPUTS> m_avecImpedancePoints; // main thread
    void vDrawFailoverView(IGraphicsContext& cContext, const CXPRect& rDirty, float s);
    void vDrawLevelControlView(IGraphicsContext& cContext, const CXPRect& rDirty, float s);
    // The box of the view tabs (the drawing frame's view-selector box).
    CXPRect cGetViewSelectorBox(float s) const;
    // Sets the panel text style's size (points) and draws with it.
    void vSetTextSize(float fPoints);
    void vDrawPanelText(IGraphicsContext& cContext, const CXPRect& r, const char* pchText, uint32_t ulFlags);

public:
    // ---- Level control view (view 134): its controls by role, per level controller and for the
    // signal generator. The panel builds none of them yet; the view draws the boxes and labels of
    // those whose controls are given and leaves the others out.
    static constexpr uint32_t LEVEL_CONTROLLERS = 4;
    struct SLevelControllerRoles
    {
        CBaseControl* pcFirst = nullptr;         // the block's top-left control
        CBaseControl* pcLast = nullptr;          // the block's bottom control
        CBaseControl* pcLeftSource = nullptr;    // the left source selector ("L"; "R" below it)
        CBaseControl* pcThreshold = nullptr;     // threshold; attack, release and HPF below it
        CBaseControl* pcGainReduction = nullptr; // the gain-reduction meter
    };
    struct SSignalGeneratorRoles
    {
        CBaseControl* pcFirst = nullptr;     // top-left control
        CBaseControl* pcLast = nullptr;      // bottom-right control
        CBaseControl* pcTopRowEnd = nullptr; // the control that ends the top row
        CBaseControl* pcFrequency = nullptr;
    };
    std::array<SLevelControllerRoles, LEVEL_CONTROLLERS> m_acLevelControllerRoles{};
    SSignalGeneratorRoles m_cSignalGeneratorRoles{};

    // ---- Presets page (view 3): the preset list with its four buttons, the seven recall-option
    // category buttons and their list, the preset notes, the preset and library file buttons and the
    // two resets. Built by vBuildPresetsPage, placed by vLayoutPresets, drawn around by vDrawPresets.
    static constexpr uint32_t RECALL_OPTION_TABS = 7;
    CButtonControl* m_pcStorePresetButton = nullptr;
    CButtonControl* m_pcRecallPresetButton = nullptr;
    CButtonControl* m_pcDeletePresetButton = nullptr;
    CButtonControl* m_pcRenamePresetButton = nullptr;
    CRZ8PresetControl* m_pcPresetList = nullptr;
    std::array<CButtonControl*, RECALL_OPTION_TABS> m_pcRecallOptionTabButton{};
    // The device has recall-option category k (the buttons' order); a button of a category it lacks
    // lies under the next one and is not shown.
    bool bHasRecallCategory(uint32_t k) const;
    CPresetRecallOptionsListControl* m_pcRecallOptionsList = nullptr;
    CTextControl* m_pcPresetNotesText = nullptr;
    CButtonControl* m_pcSavePresetFileButton = nullptr;
    CButtonControl* m_pcOpenPresetFileButton = nullptr;
    CButtonControl* m_pcResetToDefaultButton = nullptr;
    CButtonControl* m_pcResetNamesButton = nullptr;
    CButtonControl* m_pcOpenLibraryFileButton = nullptr;
    CButtonControl* m_pcSaveLibraryFileButton = nullptr;
    void vBuildPresetsPage();
    void vLayoutPresets(const CXPRect& R);
    void vDrawPresets(IGraphicsContext& cContext, const CXPRect& rDirty);
    // The column captions over the recall-options list for the category shown (w: column width).
    void vDrawRecallOptionColumns(IGraphicsContext& cContext, int32_t w);
    // The device's rename command opens the name editor over the selected preset (main thread).
    void vBeginPresetRename() override;

    // ---- Input page: the dynamic-EQ editor (one, re-targeted at the edited input and its band),
    // the channels' source selectors, the EQ curve upkeep the device calls, the input page's layout
    // and the drawing of the routing and input channel views.
    CDEQControl* m_pcDEQGraph = nullptr;
    CTextControl* m_pcDEQGainText = nullptr;
    CTextControl* m_pcDEQQText = nullptr;
    CTextControl* m_pcDEQFreqText = nullptr;
    CButtonControl* m_pcDEQBypassButton = nullptr;
    CEQTypeButtonControl* m_pcDEQTypeButton = nullptr;
    CTextControl* m_pcDEQThresholdText = nullptr;
    CTextControl* m_pcDEQAttackText = nullptr;
    CTextControl* m_pcDEQReleaseText = nullptr;
    CTextControl* m_pcDEQRatioText = nullptr;
    CComboBoxControl* m_pcDEQModeCombo = nullptr;
    CCompGraphControl* m_pcDEQCompGraph = nullptr;
    // Eight source slots per channel row, of which 0-3 are built (rows: inputs 0-7, outputs 0-7).
    static constexpr uint32_t SOURCE_SLOTS = 8;
    static constexpr uint32_t BUILT_SOURCE_SLOTS = 4;
    template <class T> using SourceRows = std::array<std::array<T*, SOURCE_SLOTS>, MAX_INPUTS>;
    SourceRows<CComboBoxControl> m_pcInputSourceTypeCombo{};
    SourceRows<CComboBoxControl> m_pcInputSourceCombo{};
    SourceRows<CKnobControl> m_pcInputSourceGainKnob{};
    SourceRows<CTextControl> m_pcInputSourceGainText{};
    SourceRows<CComboBoxControl> m_pcOutputSourceTypeCombo{};
    SourceRows<CComboBoxControl> m_pcOutputSourceCombo{};
    SourceRows<CKnobControl> m_pcOutputSourceGainKnob{};
    SourceRows<CTextControl> m_pcOutputSourceGainText{};

    // Refills source drop-down (list 5 inputs, 6 outputs; row, slot) with the sources of the kind.
    void vFillSourceCombo(int32_t nList, uint32_t ulRow, uint32_t ulColumn, uint32_t ulKind) override;
    // Re-targeting at a band: the dynamic-EQ graph and controls at the edited channel and band; a
    // channel's band editor and crossovers at band b (n = its own band count at the call).
    void vSetDEQBandControlRefs(int32_t lBand);
    void vSetPEQBandControlRefs(uint32_t ulChannel, int32_t lBand);
    // Curve upkeep of the graphs (the device calls them as filters come, go and change owner).
    void vClearEQCurves(uint32_t ulChannel) override;
    void vRebuildEQCurves(uint32_t ulChannel) override;
    void vUpdateBandCurve(uint32_t ulChannel, uint32_t ulBandIndex) override;
    void vRemoveBandCurve(uint32_t ulChannel, int32_t lCurve) override;
    void vRemoveBandCurves(uint32_t ulChannel) override;
    void vAddOwnerFilterCurve(uint32_t ulOutput, int32_t lBandIndex, int32_t lOwner) override;
    void vRemoveOwnerFilterCurve(uint32_t ulOutput, int32_t lBandIndex, int32_t lOwner) override;
    void vRemoveOwnerFilterCurves(uint32_t ulOutput, int32_t lOwner) override;
    void vClearOwnerFilterCurves(uint32_t ulOutput) override;
    void vInvalidateOwnerFilterCurves(uint32_t ulChannel) override;
    void vInvalidateEQGraphs() override;
    // Sets the highlight of a channel with a graph (any thread); the graph follows on the main thread.
    void vSetEQGraphHighlight(uint32_t ulChannel, int32_t nSlot);
    std::array<std::atomic<int32_t>, MAX_CHANNELS> m_anEQGraphHighlight{};
    void vInvalidateDEQGraph() override;
    void vInvalidateCompressorGraphs() override;
    // The EQ graphs, the DEQ graph and the compressor graphs, in that order.
    void vRebuildCurves() override;
    void vSetEQGraphSelectedBand(uint32_t ulChannel, int32_t lBand) override;
    void vRecalcFIRCurve(uint32_t ulChannel) override;
    // The own band count of channel 0-15 in the current settings (0 for any other).
    uint32_t ulOwnBandCount(uint32_t ulChannel) const;
    // Adds channel 0-15's curves to its graph and thumbnail: its own bands, then its crossovers (the
    // high-pass, and an output's low-pass). Main thread.
    void vAddChannelCurves(uint32_t ulChannel);

protected:
    void vLayoutForView(int32_t nView) override;
    void vShowViewGroup(int32_t nView, bool bShow) override;

private:
    // The show/hide groups of the channel strips' rows (vBuildChannelStrips).
    enum : uint32_t
    {
        STRIP_EDITED = 1,     // shown on the processing view of the strip's channel
        STRIP_COMPRESSOR = 2, // an input's compressor beyond its threshold: while the compressor acts
        STRIP_DUAL_BAND = 4,  // an output limiter's band 1 and crossover: in dual-band mode
        STRIP_TOTAL_GAIN = 8, // an input's total gain: hidden on its processing view
        STRIP_MIXER = 16,     // on the mixer view: hidden for channels the model lacks
    };

    // Construction steps.
    void vBuildHeader();
    void vBuildPanelTools();
    void vBuildSelectors();
    void vBuildChannelStrips();
    void vBuildSystemViewCheckBoxes();
    CRZ8PEQControl* pcBuildPEQGraph(int32_t c, uint64_t ulViews);
    void vBuildInputEQ(uint32_t ulInput);
    void vBuildOutputEQ(uint32_t ulOutput);
    void vLinkOverlayGraphs();
    void vBuildFailoverPage();
    // Input page: the dynamic-EQ editor, the input source selectors, one output's selectors.
    void vBuildDEQEditor();
    void vBuildInputSources();
    void vBuildOutputSources(uint32_t ulOutput);
    // The source rows of the input and output pages, and the dynamic-EQ page over the graph area.
    void vLayoutSourceRows(const CXPRect& R);
    // The edited output's source rows on the output view (the mixer models choose none there).
    void vShowOutputSources(bool bShow);
    // What the input channel view draws under its controls (called by vDrawPanel).
    void vDrawInputChannelView(IGraphicsContext& cContext, const CXPRect& rDirty);
    // What the routing view draws under its grids (called by vDrawPanel).
    void vDrawRoutingView(IGraphicsContext& cContext, const CXPRect& rDirty);
    // What the output processing view (view 2) draws under the edited output's controls.
    void vDrawOutputProcView(IGraphicsContext& cContext, const CXPRect& rDirty);
    // The captions of a filter's type button and frequency box, as both channel views draw them.
    void vDrawFilterCaptions(CRZ8ViewPainter& P, const CBaseControl* pcType, const CBaseControl* pcFreq,
                             const char* pchFreq);
    // The numbers of a channel's source rows, left of their selectors.
    void vDrawSourceNumbers(CRZ8ViewPainter& P, const std::array<CComboBoxControl*, SOURCE_SLOTS>& apcType,
                            const std::array<CComboBoxControl*, SOURCE_SLOTS>& apcSource);
    void vLayoutDEQPage(const CXPRect& R);
    // The failover view's controls (models with failover inputs), and the system-group buttons of
    // the edited output in one row under its graph.
    void vLayoutFailover(const CXPRect& R);
    void vLayoutGroupButtons(const CXPRect& R);
    // The system-group slots of the edited output (none for an input or no channel), and their
    // buttons placed in one row of ulWidth pixels above nBottom.
    std::vector<int32_t> vecEditedOutputGroups() const;
    void vPlaceGroupButtons(int32_t nBottom, float s, float sy, uint32_t ulWidth);
    // The band editor of a channel beside its graph (add and remove band, band steps and number,
    // type, gain, Q, frequency and bypass of the active band).
    void vLayoutBandEditor(const CXPRect& R, uint32_t ulChannel);

    // Show/hide groups of the views.
    void vApplyNavigationRules(int32_t nView, bool bShow);
    void vShowInputProcGroup(bool bShow);
    void vShowOutputProcGroup(bool bShow);
    void vShowPresetsGroup(bool bShow);
    void vShowSystemGroup(bool bShow);
    void vShowModulesGroup(bool bShow);
    void vShowFailoverGroup(bool bShow);
    void vShowMixerGroup(bool bShow);
    void vShowSystem144Group(bool bShow);
    // The System sub-page lists: each shown only while its page is the device sub-page.
    void vShowSystemSubPages(bool bShow);
    // The device sub-pages of views 4 and 144 with the rules of their buttons (the display file
    // button only on view 4).
    void vShowDeviceSubPages(bool bShow, bool bSystemView);
    // The network block of views 4 and 143: DHCP, mask and "Apply" only while the address is being
    // edited; with bFollowDHCP the mask only for a fixed address.
    void vShowNetworkFields(bool bShow, bool bFollowDHCP);

    // Layout of the frame: logo, header, navigation, the column under "ID", preset name, selectors.
    void vLayoutFrame(const CXPRect& R);
    // The gain strips, compressors and limiters of the channel pages (every channel of a kind in
    // the same place: the page shows one at a time).
    void vLayoutStrips(const CXPRect& R);
    // The channels' graphs with their band editors and crossover filters.
    void vLayoutEQ(const CXPRect& R);

    // Drawing parts.
    void vDrawHeader(IGraphicsContext& cContext, const CXPRect& rDirty, float s);

    // A value of an undo record: the device's present value of the reference, and a press of a
    // navigation command (what returns to the present state).
    CParamValue* pcQueryValue(const ParamRef& cRef) const;
    static CParamValue* pcNavigationValue(const ParamRef& cRef);

    std::atomic<int32_t> m_nWidth{0};
    CSharedImageCache::CUser m_cImageShare; // the family's images, held until the controls are gone

    // ---- Module lock page (view 44, the module channel editor): RZ8ControlPanelModuleLock.cpp
public:
    // Limit editors per object, indexed by the method they carry (the band editors skip method 8:
    // slots 0-7 are methods 0-7, slots 8-16 methods 9-17). A slot whose method has no editor is
    // null: gain 5 and 7, band 13 and 14.
    static constexpr size_t GAIN_LIMIT_SLOTS = 8;
    static constexpr size_t DELAY_LIMIT_SLOTS = 4;
    static constexpr size_t LIMITER_LIMIT_SLOTS = 30;
    static constexpr size_t HPF_LIMIT_SLOTS = 6;
    static constexpr size_t LPF_LIMIT_SLOTS = 8;
    static constexpr size_t BAND_LIMIT_SLOTS = 17;
    static size_t nBandLimitSlot(int32_t lMethod) { return size_t(lMethod <= 7 ? lMethod : lMethod - 1); }
    // The band limit editors address band lBand (-1 none) of the edited output.
    void vSetBandEditorRefs(int32_t lBand);
    // The way drop-down takes the non-empty names, each with the output its way drives.
    void vFillNameCombo(const std::vector<std::string>& vecNames) override;
    // Each pair of limit fields is bounded by the edited output's present value; the FIR check
    // boxes address the edited output.
    void vUpdatePairedControlLimits() override;

    CButtonControl* m_pcNextBandButton = nullptr;
    CButtonControl* m_pcPrevBandButton = nullptr;
    CTextControl* m_pcBandNumberText = nullptr;
    CComboBoxControl* m_pcModuleWayCombo = nullptr;
    CButtonControl* m_pcLimitsContinueButton = nullptr;
    CButtonControl* m_pcLimitsCancelButton = nullptr;
    CButtonControl* m_pcLockAllButton = nullptr;
    CButtonControl* m_pcLockHideAllButton = nullptr;
    CButtonControl* m_pcUnlockAllButton = nullptr;
    CTextControl* m_pcModuleWayNameText = nullptr;
    CTextControl* m_pcModuleNotesText = nullptr;
    CTextControl* m_pcModuleRevisionText = nullptr;
    std::array<CBaseControl*, GAIN_LIMIT_SLOTS> m_pcGainLimitControls{};
    std::array<CBaseControl*, DELAY_LIMIT_SLOTS> m_pcDelayLimitControls{};
    std::array<CBaseControl*, LIMITER_LIMIT_SLOTS> m_pcLimiterLimitControls{};
    std::array<CBaseControl*, HPF_LIMIT_SLOTS> m_pcHPFLimitControls{};
    std::array<CBaseControl*, LPF_LIMIT_SLOTS> m_pcLPFLimitControls{};
    std::array<CBaseControl*, BAND_LIMIT_SLOTS> m_pcBandLimitControls{};
    CCheckBoxControl* m_pcDisableEQEditCheckBox = nullptr;
    CCheckBoxControl* m_pcHideFIRCurveCheckBox = nullptr;
    CCheckBoxControl* m_pcHideFIRNameCheckBox = nullptr;
    CCheckBoxControl* m_pcLockFIRCheckBox = nullptr;

private:
    void vBuildModuleLockPage();
    // Places the page's controls; runs only while view 44 is current.
    void vLayoutModuleEdit(const CXPRect& R);
    void vShowModuleEditGroup(bool bShow);
    // The module texts and the EQ-edit flag address the edit copy of module slot lSlot.
    void vAimModuleLockControls(int32_t lSlot);

    // ---- Module-channel view (view 143): RZ8ControlPanelMixer.cpp
    // Places the input strips (and what else the view moves) while view 143 is current.
    void vLayoutMixer(const CXPRect& R);

public:
    // The information box, the lettered input columns and the module blocks of view 143.
    void vDrawMixer(IGraphicsContext& cContext, const CXPRect& rDirty);
};
