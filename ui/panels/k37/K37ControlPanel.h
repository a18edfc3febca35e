#pragma once
// The control panel of one K37 device (four inputs, eight or six outputs), on the family panel base
// (ui/panels/common). Every control is built once, in the constructor (the channel strips from a
// table), and grouped into six views: 0 overview (channel strips with matrix or limiters), 1 EQ,
// 2 dynamic EQ, 3 presets, 4 system, 5 monitor. Switching views only changes visibility (the base's
// view switch, this panel's view groups and its lock table); the layout (K37ControlPanelLayout.cpp)
// places every control of every view at once, the drawing (K37ControlPanelDrawing.cpp) paints
// frames and labels under the controls, and the device drives view, channel, sample-rate and graph
// updates (K37ControlPanelUpdates.cpp).
//
// Threads: the panel and its controls belong to the main thread. The device may call the
// IK37Panel operations from its comms-thread reply handler; those calls are queued to the main
// thread (dropped if the panel is gone by then), and the few values the device reads back
// (view, overview mode, selected channel, shown) are atomics.

#include "devices/k37/K37Panel.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/common/FamilyDevicePanel.h"
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/SharedImageCache.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBaseControl;
class CButtonControl;
class CComboBoxControl;
class CCompGraphControl;
class CDEQControl;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFaderControl;
class CGRMeterControl;
class CImageControl;
class CK37Device;
class CKnobControl;
class CMeterControl;
class CPEQControl;
class CTextControl;
class CXoverTypeButtonControl;
class CXPImage;

class CK37ControlPanel : public CFamilyDevicePanel<IK37Panel>
{
public:
    static constexpr uint32_t MAX_INPUTS = 4;
    static constexpr uint32_t MAX_OUTPUTS = 8;
    static constexpr uint32_t MAX_CHANNELS = MAX_INPUTS + MAX_OUTPUTS;
    static constexpr uint32_t INPUT_BANDS = 6;
    static constexpr uint32_t OUTPUT_BANDS = 8;
    static constexpr uint32_t DEQ_BANDS = 2;
    static constexpr uint32_t NUM_VIEWS = 6;
    static constexpr uint32_t NUM_SOURCE_COMBOS = 6;

    // Views and overview modes.
    enum : int32_t
    {
        VIEW_OVERVIEW = 0,
        VIEW_EQ = 1,
        VIEW_DEQ = 2,
        VIEW_PRESETS = 3,
        VIEW_SYSTEM = 4,
        VIEW_MONITOR = 5,
    };
    enum : uint32_t
    {
        OVERVIEW_ROUTING = 8,
        OVERVIEW_LIMITERS = 9,
        OVERVIEW_NONE = 29,
    };

    CK37ControlPanel(CK37Device* pDevice, CCore* pCore);
    ~CK37ControlPanel() override;

    // ---- Overridden operations of the panel base, in slot order
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vReserved5() override;
    void vResize(const CXPRect& cRect) override;
    void vMarkAllDirty() override;
    uint32_t ulGetAccentColour() override;
    uint32_t ulGetBackgroundColour() override;
    uint32_t ulGetHighlightColour() override;
    CXPString strGetTitle() override;
    void vSetView(int32_t nView) override;
    // Added after the base's last slot: background, frames and labels under the controls.
    virtual void vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- IK37Panel (the device's side). Safe from any thread: off the main thread the work is
    // queued to it.
    void vSetOverviewMode(uint32_t ulMode) override;
    uint32_t ulGetOverviewMode() const override { return m_ulOverviewMode.load(); }
    void vSelectChannel(uint32_t ulChannel) override;
    uint32_t ulGetSelectedChannel() const override { return m_ulSelectedChannel.load(); }
    // A live measurement trace goes to the shown channel's EQ graph (the EQ view only).
    void vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset) override;
    void vSetSampleRate(uint32_t ulSampleRate) override;
    void vInvalidateEQGraphs() override;
    void vInvalidateMatrixEQGraph() override { vInvalidateDEQGraph(); }
    void vInvalidateCompressorGraphs() override;
    // The three above, in that order.
    void vRebuildCurves() override;
    void vShowEQBandCurves(bool bShow) override { vShowOverlayCurves(bShow); }
    void vBeginPresetRename() override;
    void vRelayout() override;

    // ---- Update operations under their own names
    void vInvalidateDEQGraph();
    void vShowOverlayCurves(bool bOn);
    // Tab order of the text controls of a view.
    void vBuildTabOrder(int32_t nView) override;

    // Where the preset list goes: the preset list control of the presets view, placed by the layout
    // (owned by the panel once added). Null until one is placed.
    void vSetPresetList(CBaseControl* pcList);

    // The channel a right-button press at the point opens the channel menu for, or -1.
    int32_t lGetChannelMenuChannel(const CXPPoint& cPoint) const override;

    // ---- Helpers the layout, the drawing and the tests read
    uint32_t ulNumInputs() const { return m_ulInputs; }
    uint32_t ulNumOutputs() const { return m_ulOutputs; }
    uint32_t ulNumChannels() const { return m_ulInputs + m_ulOutputs; }
    CK37Device* pcGetDevice() const { return m_pcDevice; }
    // Lock option n (bit n of the restriction word) is in force on the device.
    bool bIsLockOptionInForce(uint32_t ulOption) const override;
    bool bIsEQViewLocked() const;
    bool bIsDEQViewLocked() const;
    uint32_t ulGetSampleRate() const;
    // Models with input source selectors A&B and C&D, and with the output pair selectors.
    static bool bIsMatrixModel(int32_t lType);
    static bool bIsLockableModel(int32_t lType);
    // One item per line, each ended by a line feed: address, MAC, rate, firmware, serial, errors.
    std::string strGetDeviceInfoText() const;
    // Number of K37 panels alive, and whether the shared images are loaded (tests).
    static int32_t nGetSharedImageCount();
    static bool bSharedImagesLoaded();

    // ---- Members, in order (after those of the panel base)
    CK37Device* m_pcDevice; // not owned
    std::atomic<uint32_t> m_ulSelectedChannel{0};
    std::atomic<uint32_t> m_ulOverviewMode{OVERVIEW_ROUTING};
    CXPTextStyle m_cTextStyle;

    // Controls (owned through m_vecControls), in the order of the table they come from.
    CImageControl* m_pcLogo = nullptr;
    CButtonControl* m_pcIdentifyButton = nullptr;
    CTextControl* m_pcOnlineStatusText = nullptr;
    CButtonControl* m_pcEQViewButton = nullptr;
    CButtonControl* m_pcDEQViewButton = nullptr;
    CButtonControl* m_pcPresetsViewButton = nullptr;
    CButtonControl* m_pcSystemViewButton = nullptr;
    CButtonControl* m_pcMonitorViewButton = nullptr;
    CButtonControl* m_pcRoutingViewButton = nullptr;
    CButtonControl* m_pcLimitersViewButton = nullptr;
    CButtonControl* m_pcChannelSelectButton[MAX_CHANNELS] = {};
    CTextControl* m_pcDeviceNameText = nullptr;
    CTextControl* m_pcGainText[MAX_CHANNELS] = {};
    CTextControl* m_pcChannelNameText[MAX_CHANNELS] = {};
    CFaderControl* m_pcGainFader[MAX_CHANNELS] = {};
    CButtonControl* m_pcMuteButton[MAX_CHANNELS] = {};
    CTextControl* m_pcDelayText[MAX_CHANNELS] = {};
    CMeterControl* m_pcLevelMeter[MAX_CHANNELS] = {};
    CGRMeterControl* m_pcGainReductionMeter[MAX_OUTPUTS] = {};
    CButtonControl* m_pcPolarityButton[MAX_CHANNELS] = {};
    CEQButtonControl* m_pcEQThumbnail[MAX_CHANNELS] = {};
    CKnobControl* m_pcMatrixGainKnob[MAX_INPUTS][MAX_OUTPUTS] = {};
    CTextControl* m_pcMatrixGainText[MAX_INPUTS][MAX_OUTPUTS] = {};
    CButtonControl* m_pcMatrixRouteButton[MAX_INPUTS][MAX_OUTPUTS] = {};
    CCompGraphControl* m_pcCompGraph[MAX_INPUTS] = {};
    CTextControl* m_pcCompThresholdText[MAX_INPUTS] = {};
    CTextControl* m_pcCompAttackText[MAX_INPUTS] = {};
    CTextControl* m_pcCompReleaseText[MAX_INPUTS] = {};
    CTextControl* m_pcCompRatioText[MAX_INPUTS] = {};
    CTextControl* m_pcCompKneeText[MAX_INPUTS] = {};
    CButtonControl* m_pcLimiterAutoButton[MAX_OUTPUTS] = {};
    CTextControl* m_pcLimiterThresholdText[MAX_OUTPUTS] = {};
    CTextControl* m_pcLimiterAttackText[MAX_OUTPUTS] = {};
    CTextControl* m_pcLimiterReleaseText[MAX_OUTPUTS] = {};
    CTextControl* m_pcClipThresholdText[MAX_OUTPUTS] = {};
    CTextControl* m_pcClipReleaseText[MAX_OUTPUTS] = {};
    CTextControl* m_pcRoutingModeText = nullptr;
    CTextControl* m_pcPresetNameText = nullptr;
    CTextControl* m_pcChannelTitleText[MAX_CHANNELS] = {};
    CTextControl* m_pcInputBandGainText[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_pcInputBandQText[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_pcInputBandFreqText[MAX_INPUTS][INPUT_BANDS] = {};
    CButtonControl* m_pcInputBandBypassButton[MAX_INPUTS][INPUT_BANDS] = {};
    CEQTypeButtonControl* m_pcInputBandTypeButton[MAX_INPUTS][INPUT_BANDS] = {};
    CButtonControl* m_pcInputEQBypassButton[MAX_INPUTS] = {};
    CButtonControl* m_pcForceFlatButton[MAX_CHANNELS] = {};
    CTextControl* m_pcOutputBandGainText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_pcOutputBandQText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_pcOutputBandFreqText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CButtonControl* m_pcOutputBandBypassButton[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CEQTypeButtonControl* m_pcOutputBandTypeButton[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CButtonControl* m_pcOutputEQBypassButton[MAX_OUTPUTS] = {};
    CXoverTypeButtonControl* m_pcInputHPFTypeButton[MAX_INPUTS] = {};
    CTextControl* m_pcInputHPFFreqText[MAX_INPUTS] = {};
    CButtonControl* m_pcInputHPFBypassButton[MAX_INPUTS] = {};
    CXoverTypeButtonControl* m_pcOutputHPFTypeButton[MAX_OUTPUTS] = {};
    CXoverTypeButtonControl* m_pcOutputLPFTypeButton[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputHPFFreqText[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputLPFFreqText[MAX_OUTPUTS] = {};
    CButtonControl* m_pcOutputLPFBypassButton[MAX_OUTPUTS] = {};
    CPEQControl* m_pcPEQGraph[MAX_CHANNELS] = {};
    CButtonControl* m_pcBandCurvesButton = nullptr;
    CDEQControl* m_pcDEQGraph = nullptr;
    // The dynamic-EQ band controls: the In set is shown while an input is selected, the Out set
    // while an output is.
    CTextControl* m_pcInDEQGainText[DEQ_BANDS] = {};
    CTextControl* m_pcInDEQQText[DEQ_BANDS] = {};
    CTextControl* m_pcInDEQFreqText[DEQ_BANDS] = {};
    CButtonControl* m_pcInDEQBypassButton[DEQ_BANDS] = {};
    CEQTypeButtonControl* m_pcInDEQTypeButton[DEQ_BANDS] = {};
    CTextControl* m_pcInDEQThresholdText[DEQ_BANDS] = {};
    CTextControl* m_pcInDEQAttackText[DEQ_BANDS] = {};
    CTextControl* m_pcInDEQReleaseText[DEQ_BANDS] = {};
    CTextControl* m_pcInDEQRatioText[DEQ_BANDS] = {};
    CComboBoxControl* m_pcInDEQModeCombo[DEQ_BANDS] = {};
    CCompGraphControl* m_pcInDEQCompGraph[DEQ_BANDS] = {};
    CTextControl* m_pcOutDEQGainText[DEQ_BANDS] = {};
    CTextControl* m_pcOutDEQQText[DEQ_BANDS] = {};
    CTextControl* m_pcOutDEQFreqText[DEQ_BANDS] = {};
    CButtonControl* m_pcOutDEQBypassButton[DEQ_BANDS] = {};
    CEQTypeButtonControl* m_pcOutDEQTypeButton[DEQ_BANDS] = {};
    CTextControl* m_pcOutDEQThresholdText[DEQ_BANDS] = {};
    CTextControl* m_pcOutDEQAttackText[DEQ_BANDS] = {};
    CTextControl* m_pcOutDEQReleaseText[DEQ_BANDS] = {};
    CTextControl* m_pcOutDEQRatioText[DEQ_BANDS] = {};
    CComboBoxControl* m_pcOutDEQModeCombo[DEQ_BANDS] = {};
    CCompGraphControl* m_pcOutDEQCompGraph[DEQ_BANDS] = {};
    CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
    CButtonControl* m_pcSampleRateButton = nullptr;
    CButtonControl* m_pcLockButton = nullptr;
    CButtonControl* m_pcRoutingWizardButton = nullptr;
    CButtonControl* m_pcLoadLibraryButton = nullptr;
    CButtonControl* m_pcSaveLibraryButton = nullptr;
    CButtonControl* m_pcStorePresetButton = nullptr;
    CButtonControl* m_pcRecallPresetButton = nullptr;
    CButtonControl* m_pcDeletePresetButton = nullptr;
    CButtonControl* m_pcRenamePresetButton = nullptr;
    CButtonControl* m_pcSavePresetFileButton = nullptr;
    CButtonControl* m_pcLoadPresetFileButton = nullptr;
    CButtonControl* m_pcResetSettingsButton = nullptr;
    CBaseControl* m_pcPresetList = nullptr; // the preset list control once placed (vSetPresetList)
    CComboBoxControl* m_pcInputSourceCombo[NUM_SOURCE_COMBOS] = {};
    CMeterControl* m_pcMonitorLevelMeter[MAX_CHANNELS] = {};
    CGRMeterControl* m_pcMonitorGRMeter[MAX_OUTPUTS] = {};

private:
    // Construction steps.
    void vBuildHeader();
    void vBuildChannelStrips();
    void vBuildInputEQ(uint32_t ulIn);
    void vBuildOutputEQ(uint32_t ulOut);
    void vBuildDEQ();
    void vBuildPresetsAndSystem();
    // The family's controls: accent, text flags and bypass images.
    CPanelControlKit cKit();
    // A channel's EQ graph, EQ bypass and "Force Flat" button, in that order; the graph is returned.
    CPEQControl* pcBuildEQHead(int32_t lChannel, CButtonControl*& rpcBypass, CButtonControl*& rpcFlat);
    // The parametric bands' type style, text flags and bypass.
    CPanelControlKit::SPEQLook sPEQLook();
    // The rows of the lock table: which controls each lock option hides on which view.
    void vBuildLockRules();

    // View switch parts.
    void vLayoutForView(int32_t nView) override;
    void vShowViewGroup(int32_t nView, bool bShow) override;
    void vApplyHeaderRule(bool bShow);
    void vShowOverview(bool bShow);
    void vShowEQ(bool bShow);
    void vShowDEQ(bool bShow);
    void vShowPresets(bool bShow);
    void vShowSystem(bool bShow);
    void vShowMonitor(bool bShow);
    void vSelectChannelOnMain(uint32_t ulChannel);
    void vPointDEQAt(uint32_t ulChannel);
    void vSetSampleRateOnMain(uint32_t ulSampleRate);

    // Layout parts.
    void vLayoutHeader(int32_t W);
    void vLayoutStrips(int32_t W, int32_t H);
    void vLayoutEQ(int32_t W, int32_t H);
    void vLayoutDEQ(int32_t W, int32_t H);
    void vLayoutPresetsAndSystem(int32_t H);

    // Drawing parts.
    void vDrawHeader(IGraphicsContext& cContext, const CXPRect& rDirty, int32_t W, int32_t H);
    void vDrawStrips(IGraphicsContext& cContext, const CXPRect& rDirty, int32_t W, int32_t H, bool bMonitor);
    void vDrawEQView(IGraphicsContext& cContext, const CXPRect& rDirty, int32_t W, int32_t H);
    void vDrawDEQView(IGraphicsContext& cContext, const CXPRect& rDirty, int32_t W, int32_t H);
    void vDrawPresetsView(IGraphicsContext& cContext, const CXPRect& rDirty, int32_t W, int32_t H);
    void vDrawSystemView(IGraphicsContext& cContext, const CXPRect& rDirty);
    // A label at the panel's text style, with the size and flags given, when it meets rDirty.
    void vLabel(IGraphicsContext& cContext, const CXPRect& rDirty, const CXPRect& r, const char* pchText,
                int32_t nSize, uint32_t ulFlags);

    // The eleven dynamic-EQ controls of band b of one set, in member order (gain, Q, frequency,
    // bypass, type, threshold, attack, release, ratio, mode, compressor graph).
    std::array<CBaseControl*, 11> apcDEQSet(bool bOutput, uint32_t b) const;

    uint32_t m_ulInputs = 0;
    uint32_t m_ulOutputs = 0;
    uint32_t m_ulGraphColour = 0;
    uint32_t m_ulPhaseColour = 0;
    CSharedImageCache::CUser m_cImageShare; // the family's images, held until the controls are gone
};
