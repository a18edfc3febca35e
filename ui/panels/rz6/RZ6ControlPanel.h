#pragma once
// The control panel of one RZ6 device (four inputs A-D, eight outputs 1-8), on the family panel base
// (ui/panels/common). Every control is built once, in the constructor (the channel strips from a
// table), and grouped into seven views: 0 main (strips with the routing matrix or the limiters),
// 1 EQ, 2 dynamic EQ, 3 graphic EQ, 4 presets, 5 system, 6 monitor. Switching views changes
// visibility (the base's view switch with this panel's show rules and lock table); the layout
// (RZ6ControlPanelLayout.cpp) places the controls by the strip pitch, the drawing
// (RZ6ControlPanelDrawing.cpp) paints frames and captions under them, and the device drives view,
// channel and graph refreshes (RZ6ControlPanelViews.cpp).
//
// Threads: the panel and its controls belong to the main thread. The device may call the IRZ6Panel
// operations from its comms-thread reply handler; those calls are queued to the main thread
// (dropped if the panel has gone by then), and the values the device reads back are atomics.

#include "devices/rz6/RZ6Panel.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/common/FamilyDevicePanel.h"
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/SharedImageCache.h"

#include <atomic>
#include <cstdint>
#include <functional>

class CBaseControl;
class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CCompGraphControl;
class CDEQControl;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFaderControl;
class CGEQControl;
class CGRMeterControl;
class CImageControl;
class CKnobControl;
class CLibraryView;
class CLoadProgressControl;
class CMeterControl;
class CPEQControl;
class CRZ6Device;
class CScrollableListControl;
class CSmaartInterfaceControl;
class CTextControl;
class CXoverTypeButtonControl;
class CXPImage;

class CRZ6ControlPanel : public CFamilyDevicePanel<IRZ6Panel>
{
public:
    static constexpr uint32_t MAX_INPUTS = 4;
    static constexpr uint32_t MAX_OUTPUTS = 8;
    static constexpr uint32_t MAX_CHANNELS = MAX_INPUTS + MAX_OUTPUTS;
    static constexpr uint32_t INPUT_BANDS = 8;
    static constexpr uint32_t OUTPUT_BANDS = 16;
    static constexpr uint32_t DEQ_BANDS = 3;
    static constexpr uint32_t GEQ_BANDS = 28;
    static constexpr uint32_t NUM_VIEWS = 7;
    static constexpr uint32_t NUM_IO_MODES = 6;

    enum : int32_t
    {
        VIEW_MAIN = 0,
        VIEW_EQ = 1,
        VIEW_DEQ = 2,
        VIEW_GEQ = 3,
        VIEW_PRESETS = 4,
        VIEW_SYSTEM = 5,
        VIEW_MONITOR = 6,
    };
    // What view 0 shows in the output strips.
    enum : uint32_t
    {
        SHOW_ROUTING = 9,
        SHOW_LIMITERS = 10,
        SHOW_NEITHER = 30,
    };
    // Bits of the restriction word that hide parts of the panel.
    enum : uint32_t
    {
        HIDE_INPUT_GAINS = 1,
        HIDE_INPUT_EQ = 3,
        HIDE_INPUT_DEQ = 5,
        HIDE_INPUT_DELAY = 7,
        HIDE_INPUT_COMPRESSOR = 9,
        HIDE_MATRIX = 11,
        HIDE_OUTPUT_GAINS = 13,
        HIDE_OUTPUT_EQ = 15,
        HIDE_INPUT_GEQ = 17,
        HIDE_OUTPUT_DELAY = 19,
        HIDE_OUTPUT_LIMITERS = 21,
        HIDE_INPUT_PHASE = 22,
        HIDE_OUTPUT_PHASE = 23,
        HIDE_OUTPUT_MUTES = 25,
        HIDE_PRESET_STORE = 26,
        HIDE_PRESET_RECALL = 27,
        HIDE_ROUTING_WIZARD = 28,
        HIDE_OUTPUT_FIR = 29,
        HIDE_AES = 30,
        HIDE_FILES = 31,
    };

    CRZ6ControlPanel(CRZ6Device* pDevice, CCore* pCore);
    ~CRZ6ControlPanel() override;

    // ---- Overridden operations of the panel base, in slot order
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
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
    // Added after the base's last slot: background, frames and captions under the controls.
    virtual void vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- IRZ6Panel (the device's side). Safe from any thread: off the main thread the work is
    // queued to it.
    void vSelectChannel(uint32_t ulChannel) override;
    uint32_t ulGetSelectedChannel() const override { return m_ulSelectedChannel.load(); }
    void vRelayout() override;
    void vSetRequestedView(uint32_t ulCommand) override { m_ulRequestedView = ulCommand; }
    uint32_t ulGetRequestedView() const override { return m_ulRequestedView.load(); }
    void vSetShowGlobalEQ(bool bShow) override;
    void vSetSampleRate(uint32_t ulSampleRate) override;
    void vStartPresetRename() override;
    // The measurement list's scroll kept in its content; redrawn while shown.
    void vUpdateSmaartControl() override;
    void vSetChannelControlsDirty() override;
    void vSetDEQCurvesDirty() override;
    void vSetGEQCurvesDirty() override;
    void vUpdateCompressorGraphs() override;
    // The four above, in that order.
    void vRebuildCurves() override;

    // ---- Views and refreshes (RZ6ControlPanelViews.cpp), main thread
    // Binds the DEQ or GEQ view to a channel and stores the selection.
    void vSelectViewChannel(uint32_t ulChannel);
    void vBuildTabOrder(int32_t nView) override;

    // Where the preset list goes (owned by the panel once added); placed by the layout.
    void vSetPresetList(CScrollableListControl* pcList);
    // Starts the preset list's in-place rename (installed with the list).
    std::function<void()> m_fnStartPresetRename;

    // ---- Helpers the layout, the drawing and the tests read
    uint32_t ulNumInputs() const { return m_ulInputs; }
    uint32_t ulNumOutputs() const { return m_ulOutputs; }
    uint32_t ulNumChannels() const { return m_ulInputs + m_ulOutputs; }
    CRZ6Device* pcGetDevice() const { return m_pcDevice; }
    // Restriction bit n hides its part: the device is locked with the restricted panel and the bit is
    // set.
    bool bIsLockOptionInForce(uint32_t ulOption) const override;
    bool bIsEQViewLocked() const;
    // The channel a right press at the point opens the context menu for, or -1.
    int32_t lGetChannelMenuChannel(const CXPPoint& cPoint) const override;
    // The image shared by every RZ6 panel at a name (null when there is none), the number of RZ6
    // panels alive, and whether the shared images are loaded (tests).
    static int32_t nGetSharedImageCount();
    static bool bSharedImagesLoaded();

    // ---- Members, in order (after those of the panel base)
    CRZ6Device* m_pcDevice; // not owned
    std::atomic<uint32_t> m_ulSelectedChannel{0};
    std::atomic<uint32_t> m_ulRequestedView{SHOW_ROUTING};
    CXPTextStyle m_cTextStyle;

    // Header
    CButtonControl* m_pcIDButton = nullptr;
    CTextControl* m_pcOnlineStatusText = nullptr;
    CButtonControl* m_pcEQViewButton = nullptr;
    CButtonControl* m_pcDEQViewButton = nullptr;
    CButtonControl* m_pcGEQViewButton = nullptr;
    CButtonControl* m_pcPresetsViewButton = nullptr;
    CButtonControl* m_pcSystemViewButton = nullptr;
    CButtonControl* m_pcMonitorViewButton = nullptr;
    CTextControl* m_pcRoutingModeText = nullptr;
    CTextControl* m_pcCurrentPresetText = nullptr;
    CButtonControl* m_pcRoutingViewButton = nullptr;
    CButtonControl* m_pcLimitersViewButton = nullptr;
    CButtonControl* m_pcRoutingWizardButton = nullptr;
    CLoadProgressControl* m_pcLoadProgress = nullptr;
    CButtonControl* m_pcShowGlobalEQButton = nullptr;
    CButtonControl* m_pcSmaartButton = nullptr;
    CSmaartInterfaceControl* m_pcSmaartControl = nullptr;
    CButtonControl* m_pcFIRConfigButton = nullptr;
    CButtonControl* m_pcModuleLibraryButton = nullptr;
    CLibraryView* m_pcLibraryView = nullptr;
    CImageControl* m_pcLogoImage = nullptr;
    CTextControl* m_pcDeviceNameText = nullptr;

    // Channel strips, by the device's channel index (0-3 inputs, 4-11 outputs)
    CTextControl* m_pcChannelLinkText[MAX_CHANNELS] = {};
    CButtonControl* m_pcChannelSelectButton[MAX_CHANNELS] = {};
    CTextControl* m_pcChannelGainText[MAX_CHANNELS] = {};
    CFaderControl* m_pcChannelFader[MAX_CHANNELS] = {};
    CMeterControl* m_pcChannelMeter[MAX_CHANNELS] = {};
    CMeterControl* m_pcChannelMonitorMeter[MAX_CHANNELS] = {};
    CGRMeterControl* m_pcOutputGRMeter[MAX_OUTPUTS] = {};
    CGRMeterControl* m_pcOutputMonitorGRMeter[MAX_OUTPUTS] = {};
    CTextControl* m_pcChannelNameText[MAX_CHANNELS] = {};
    CButtonControl* m_pcChannelMuteButton[MAX_CHANNELS] = {};
    CTextControl* m_pcChannelDelayText[MAX_CHANNELS] = {};
    CButtonControl* m_pcChannelPolarityButton[MAX_CHANNELS] = {};
    CCompGraphControl* m_pcInputCompGraph[MAX_INPUTS] = {};
    CTextControl* m_pcInputCompThresholdText[MAX_INPUTS] = {};
    CTextControl* m_pcInputCompAttackText[MAX_INPUTS] = {};
    CTextControl* m_pcInputCompReleaseText[MAX_INPUTS] = {};
    CTextControl* m_pcInputCompRatioText[MAX_INPUTS] = {};
    CTextControl* m_pcInputCompKneeText[MAX_INPUTS] = {};
    CKnobControl* m_pcMatrixKnob[MAX_INPUTS][MAX_OUTPUTS] = {};
    CTextControl* m_pcMatrixGainText[MAX_INPUTS][MAX_OUTPUTS] = {};
    CButtonControl* m_pcMatrixRouteButton[MAX_INPUTS][MAX_OUTPUTS] = {};
    CButtonControl* m_pcOutputLimiterAutoButton[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputLimiterThresholdText[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputLimiterAttackText[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputLimiterReleaseText[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputClipThresholdText[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputClipReleaseText[MAX_OUTPUTS] = {};
    CEQButtonControl* m_pcChannelEQButton[MAX_CHANNELS] = {};

    // EQ view
    CPEQControl* m_pcPEQGraph[MAX_CHANNELS] = {};
    CButtonControl* m_pcInputEQBypassButton[MAX_INPUTS] = {};
    CButtonControl* m_pcOutputEQBypassButton[MAX_OUTPUTS] = {};
    CButtonControl* m_pcForceFlatButton[MAX_CHANNELS] = {};
    CEQTypeButtonControl* m_pcInputPEQTypeButton[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_pcInputPEQGainText[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_pcInputPEQFreqText[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_pcInputPEQQText[MAX_INPUTS][INPUT_BANDS] = {};
    CButtonControl* m_pcInputPEQBypassButton[MAX_INPUTS][INPUT_BANDS] = {};
    CXoverTypeButtonControl* m_pcInputHPFTypeButton[MAX_INPUTS] = {};
    CTextControl* m_pcInputHPFFreqText[MAX_INPUTS] = {};
    CButtonControl* m_pcInputHPFBypassButton[MAX_INPUTS] = {};
    CImageControl* m_pcOutputFIRImage[MAX_OUTPUTS] = {};
    CEQTypeButtonControl* m_pcOutputPEQTypeButton[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_pcOutputPEQGainText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_pcOutputPEQFreqText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_pcOutputPEQQText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CButtonControl* m_pcOutputPEQBypassButton[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CXoverTypeButtonControl* m_pcOutputHPFTypeButton[MAX_OUTPUTS] = {};
    CXoverTypeButtonControl* m_pcOutputLPFTypeButton[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputHPFFreqText[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputLPFFreqText[MAX_OUTPUTS] = {};
    CButtonControl* m_pcOutputLPFBypassButton[MAX_OUTPUTS] = {};

    // DEQ view (bound to the selected input)
    CDEQControl* m_pcDEQGraph = nullptr;
    CEQTypeButtonControl* m_pcDEQTypeButton[DEQ_BANDS] = {};
    CTextControl* m_pcDEQGainText[DEQ_BANDS] = {};
    CTextControl* m_pcDEQFreqText[DEQ_BANDS] = {};
    CTextControl* m_pcDEQQText[DEQ_BANDS] = {};
    CButtonControl* m_pcDEQBypassButton[DEQ_BANDS] = {};
    CTextControl* m_pcDEQThresholdText[DEQ_BANDS] = {};
    CTextControl* m_pcDEQAttackText[DEQ_BANDS] = {};
    CTextControl* m_pcDEQReleaseText[DEQ_BANDS] = {};
    CTextControl* m_pcDEQRatioText[DEQ_BANDS] = {};
    CCompGraphControl* m_pcDEQCompGraph[DEQ_BANDS] = {};
    CComboBoxControl* m_pcDEQModeCombo[DEQ_BANDS] = {};

    // GEQ view (bound to the selected input)
    CGEQControl* m_pcGEQGraph = nullptr;
    CButtonControl* m_pcGEQBypassButton = nullptr;
    CButtonControl* m_pcGEQForceFlatButton = nullptr;
    CFaderControl* m_pcGEQFader[GEQ_BANDS] = {};
    CTextControl* m_pcGEQGainText[GEQ_BANDS] = {};

    // System view
    CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
    CButtonControl* m_pcLockButton = nullptr;
    CButtonControl* m_pcAdvancedButton = nullptr;
    CCheckBoxControl* m_pcDHCPCheckBox = nullptr;
    CTextControl* m_pcIPAddressText = nullptr;
    CTextControl* m_pcSubnetMaskText = nullptr;
    CButtonControl* m_pcApplyButton = nullptr;
    CButtonControl* m_pcGetFirmwareImagesButton = nullptr;
    CComboBoxControl* m_pcIOModeCombo[NUM_IO_MODES] = {};

    // Presets view
    CButtonControl* m_pcPresetStoreButton = nullptr;
    CButtonControl* m_pcPresetRecallButton = nullptr;
    CButtonControl* m_pcPresetDeleteButton = nullptr;
    CButtonControl* m_pcPresetRenameButton = nullptr;
    CScrollableListControl* m_pcPresetList = nullptr;
    CButtonControl* m_pcSavePresetFileButton = nullptr;
    CButtonControl* m_pcOpenPresetFileButton = nullptr;
    CButtonControl* m_pcResetSettingsButton = nullptr;
    CButtonControl* m_pcOpenLibraryFileButton = nullptr;
    CButtonControl* m_pcSaveLibraryFileButton = nullptr;

protected:
    void vLayoutForView(int32_t nView) override;
    void vShowViewGroup(int32_t nView, bool bShow) override;

private:
    void vBuildHeader();
    void vBuildChannelStrips();
    void vBuildInputEQ(uint32_t ulInput);
    void vBuildOutputEQ(uint32_t ulOutput);
    void vBuildDEQAndGEQ();
    void vBuildLogoAndName();
    void vBuildSystemAndPresets();
    void vBuildLockRules();
    // The family's controls: accent, text flags and bypass images.
    CPanelControlKit cKit();
    // A channel's EQ graph, EQ bypass and "Force Flat" button, in that order; the graph is returned.
    CPEQControl* pcBuildEQHead(int32_t lChannel, CButtonControl*& rpcBypass, CButtonControl*& rpcFlat);

    // Show rules of each view (RZ6ControlPanelViews.cpp).
    void vShowHeader();
    void vShowMainView(bool bShow);
    void vShowEQView(bool bShow);
    void vShowDEQView(bool bShow);
    void vShowGEQView(bool bShow);
    void vShowPresetsView(bool bShow);
    void vShowSystemView(bool bShow);
    void vShowMonitorView(bool bShow);
    // Views 2 and 3: the input select buttons and the selected input's link text, unless the bit hides
    // them; then the header.
    void vShowInputSelection(uint32_t ulHideBit);
    void vSelectViewChannelOnMain(uint32_t ulChannel);

    // Layout pieces (RZ6ControlPanelLayout.cpp).
    void vLayoutHeader(int32_t W, int32_t H);
    void vLayoutStrips(int32_t W, int32_t H);
    void vLayoutEQ(int32_t W, int32_t H);
    void vLayoutDEQAndGEQ(int32_t W, int32_t H);
    void vLayoutPresetsAndSystem(int32_t H);

    // Drawing pieces (RZ6ControlPanelDrawing.cpp).
    void vDrawCommon(IGraphicsContext& c, const CXPRect& D);
    void vDrawStripViews(IGraphicsContext& c, const CXPRect& D);
    void vDrawEQView(IGraphicsContext& c, const CXPRect& D);
    void vDrawDEQView(IGraphicsContext& c, const CXPRect& D);
    void vDrawGEQView(IGraphicsContext& c, const CXPRect& D);
    void vDrawPresetsView(IGraphicsContext& c, const CXPRect& D);
    void vDrawSystemView(IGraphicsContext& c, const CXPRect& D);

    uint32_t m_ulInputs = 0;
    uint32_t m_ulOutputs = 0;
    uint32_t m_ulGraphAccent = 0xFF006D85;
    uint32_t m_ulGraphHighlight = 0xFF009CBE;
    uint32_t m_ulCompFirst = 0xFFCCCCCC;
    uint32_t m_ulCompSecond = 0xFF006D85;
    CSharedImageCache::CUser m_cImageShare;
};
