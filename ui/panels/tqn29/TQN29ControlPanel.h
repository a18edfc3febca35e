#pragma once
// The control panel of one TQN29 device (sixteen outputs fed by a 16 x 16 network matrix), on the
// family panel base (ui/panels/common). Every control is built once, in the constructor (the output
// strips from a table), into eight views: 0 and 1 the output pages (outputs 1-8 and 9-16), 2 the
// selected output's EQ, 3 the network matrix, 4 the presets, 5 the system page, 6 all sixteen
// outputs at once and 35 the restricted volume page of a locked one-volume unit.
//
// Switching views changes visibility (the base's view switch with this panel's show rules and the
// device's restriction word); the layout (TQN29ControlPanelLayout.cpp) places the controls of all
// views at once, the drawing (TQN29ControlPanelDrawing.cpp) paints the boxes and labels under them,
// and the device drives views, the selected output and the graphs (TQN29ControlPanelViews.cpp).
//
// Threads: the panel and its controls belong to the main thread. The device calls the ITQN29Panel
// operations from its comms-thread reply handlers too; those calls are queued to the main thread
// (dropped if the panel has gone by then), and what the device reads back is atomic.

#include "devices/tqn29/TQN29Constants.h"
#include "devices/tqn29/TQN29Panel.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/common/FamilyDevicePanel.h"
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/SharedImageCache.h"

#include <atomic>
#include <cstdint>

class CBaseControl;
class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFaderControl;
class CGRMeterControl;
class CImageControl;
class CKnobControl;
class CLibraryView;
class CMeterControl;
class CPEQControl;
class CSmaartInterfaceControl;
class CTQN29Device;
class CTQN29PresetControl;
class CTextControl;
class CXoverTypeButtonControl;
class CXPImage;

class CTQN29ControlPanel : public CFamilyDevicePanel<ITQN29Panel>
{
public:
    static constexpr uint32_t MAX_OUTPUTS = TQN29_NUM_OUTPUTS;
    static constexpr uint32_t BANDS = TQN29_NUM_PEQ_BANDS;
    static constexpr uint32_t GPIO_INPUTS = 4;
    static constexpr uint32_t RECALL_BUTTONS = 6;

    enum : int32_t
    {
        VIEW_OUTPUTS_1_8 = 0,
        VIEW_OUTPUTS_9_16 = 1,
        VIEW_EQ = 2,
        VIEW_MATRIX = 3,
        VIEW_PRESETS = 4,
        VIEW_SYSTEM = 5,
        VIEW_ALL_OUTPUTS = 6,
        VIEW_RESTRICTED = TQN29_VIEW_RESTRICTED,
    };

    // Bits of the restriction word the panel hides controls by (set by the locking options window).
    enum ERestriction : uint32_t
    {
        HIDE_OUTPUT_GAINS = 1,
        HIDE_OUTPUT_EQ = 3,
        HIDE_MATRIX = 5,
        HIDE_OUTPUT_DELAY = 7,
        HIDE_OUTPUT_LIMITERS = 9,
        HIDE_OUTPUT_PHASE = 10,
        HIDE_OUTPUT_MUTES = 12,
        NO_PRESET_STORE = 13,
        NO_PRESET_RECALL = 14,
        NO_LINKING = 15,
        NO_FILES = 16,
    };

    CTQN29ControlPanel(CTQN29Device* pcDevice, CCore* pcCore);
    ~CTQN29ControlPanel() override;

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
    // Added after the base's last slot: background, boxes and labels under the controls.
    virtual void vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- ITQN29Panel (the device's side). Safe from any thread: off the main thread the work is
    // queued to it.
    void vSelectChannel(uint32_t ulChannel) override;
    uint32_t ulGetSelectedChannel() const override
    {
        return static_cast<uint32_t>(m_nSelectedChannel.load());
    }
    void vRelayout() override;
    void vSetShowGlobalEQ(bool bShow) override;
    void vSetLibraryShown(bool bShown) override;
    void vSetMeasurementShown(bool bShown) override;
    void vUpdateSmaartControl() override;
    void vStartPresetRename() override;
    void vRebuildCurves() override;
    void vUpdatePresetComboBoxes() override;
    // Every EQ graph takes the rate; the crossovers offer their 48 dB types; laid out again.
    void vSetSampleRate(uint32_t ulRate) override;

    // ---- Views (TQN29ControlPanelViews.cpp), main thread
    void vBuildTabOrder(int32_t nView) override;
    // Restriction bit b is in force: the device is locked with the restricted panel and b is set.
    bool bIsLockOptionInForce(uint32_t ulOption) const override;
    // The channel a right press at the point opens the context menu for, or -1.
    int32_t lGetChannelMenuChannel(const CXPPoint& cPoint) const override;

    // ---- Helpers the layout, the drawing and the tests read
    uint32_t ulNumOutputs() const { return m_ulOutputs; }
    uint32_t ulNumChannels() const { return m_ulChannels; }
    CTQN29Device* pcGetDevice() const { return m_pcDevice; }
    bool bIsWEN() const;
    static int32_t nGetSharedImageCount();
    static bool bSharedImagesLoaded();
    static CXPImage* pcGetSharedImage(const char* pszName);

    // ---- Members, in order (after those of the panel base)
    CTQN29Device* m_pcDevice; // not owned
    std::atomic<int32_t> m_nSelectedChannel{0};
    CXPTextStyle m_cTextStyle;
    CImageControl* m_pcLogo = nullptr;
    CButtonControl* m_pcIDButton = nullptr;
    CTextControl* m_pcStatusText = nullptr;
    CButtonControl* m_pcEQTab = nullptr;
    CButtonControl* m_pcMatrixTab = nullptr;
    CButtonControl* m_pcPresetsTab = nullptr;
    CButtonControl* m_pcSystemTab = nullptr;
    CButtonControl* m_pcOutputs1to8Tab = nullptr;
    CButtonControl* m_pcOutputs9to16Tab = nullptr;
    CButtonControl* m_apcChannelButton[MAX_OUTPUTS] = {};
    CTextControl* m_pcDeviceNameText = nullptr;
    CTextControl* m_apcGainText[MAX_OUTPUTS] = {};
    CTextControl* m_apcChannelNameText[MAX_OUTPUTS] = {};
    CFaderControl* m_apcFader[MAX_OUTPUTS] = {};
    CButtonControl* m_apcMuteButton[MAX_OUTPUTS] = {};
    CTextControl* m_apcDelayText[MAX_OUTPUTS] = {};
    CMeterControl* m_apcMeter[MAX_OUTPUTS] = {};
    CGRMeterControl* m_apcGRMeter[MAX_OUTPUTS] = {};
    CButtonControl* m_apcPolarityButton[MAX_OUTPUTS] = {};
    CEQButtonControl* m_apcEQThumbnail[MAX_OUTPUTS] = {};
    CButtonControl* m_apcLimiterAutoButton[MAX_OUTPUTS] = {};
    CTextControl* m_apcThresholdText[MAX_OUTPUTS] = {};
    CTextControl* m_apcAttackText[MAX_OUTPUTS] = {};
    CTextControl* m_apcReleaseText[MAX_OUTPUTS] = {};
    CTextControl* m_apcClipText[MAX_OUTPUTS] = {};
    CTextControl* m_apcClipReleaseText[MAX_OUTPUTS] = {};
    CTextControl* m_pcHeaderInfoText = nullptr;
    CTextControl* m_pcCurrentPresetText = nullptr;
    CButtonControl* m_pcModuleLibraryButton = nullptr;
    CLibraryView* m_pcLibraryView = nullptr;
    CSmaartInterfaceControl* m_pcSmaartControl = nullptr;
    CButtonControl* m_pcSmaartButton = nullptr;
    CTextControl* m_apcLinkedNamesText[MAX_OUTPUTS] = {};
    CTextControl* m_apcBandGainText[MAX_OUTPUTS][BANDS] = {};
    CTextControl* m_apcBandQText[MAX_OUTPUTS][BANDS] = {};
    CTextControl* m_apcBandFreqText[MAX_OUTPUTS][BANDS] = {};
    CButtonControl* m_apcBandBypassButton[MAX_OUTPUTS][BANDS] = {};
    CEQTypeButtonControl* m_apcBandTypeButton[MAX_OUTPUTS][BANDS] = {};
    CButtonControl* m_apcBypassAllEQButton[MAX_OUTPUTS] = {};
    CButtonControl* m_apcForceFlatButton[MAX_OUTPUTS] = {};
    CXoverTypeButtonControl* m_apcHPFTypeButton[MAX_OUTPUTS] = {};
    CXoverTypeButtonControl* m_apcLPFTypeButton[MAX_OUTPUTS] = {};
    CTextControl* m_apcHPFFreqText[MAX_OUTPUTS] = {};
    CTextControl* m_apcLPFFreqText[MAX_OUTPUTS] = {};
    CButtonControl* m_apcLPFBypassButton[MAX_OUTPUTS] = {};
    CTextControl* m_apcOffsetGainText[MAX_OUTPUTS] = {};
    CPEQControl* m_apcPEQGraph[MAX_OUTPUTS] = {};
    CButtonControl* m_pcShowGlobalEQButton = nullptr;
    CKnobControl* m_apcCrosspointKnob[MAX_OUTPUTS][MAX_OUTPUTS] = {};
    CTextControl* m_apcCrosspointText[MAX_OUTPUTS][MAX_OUTPUTS] = {};
    CKnobControl* m_apcInputGainKnob[MAX_OUTPUTS] = {};
    CTextControl* m_apcInputGainText[MAX_OUTPUTS] = {};
    CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
    CButtonControl* m_pcLockButton = nullptr;
    CButtonControl* m_pcLinkingButton = nullptr;
    CButtonControl* m_pcOpenLibraryFileButton = nullptr;
    CButtonControl* m_pcSaveLibraryFileButton = nullptr;
    CButtonControl* m_pcFactoryResetFirmwareButton = nullptr;
    CButtonControl* m_pcGetFirmwareImagesButton = nullptr;
    CButtonControl* m_pcStoreButton = nullptr;
    CButtonControl* m_pcRecallButton = nullptr;
    CButtonControl* m_pcDeleteButton = nullptr;
    CButtonControl* m_pcRenameButton = nullptr;
    CButtonControl* m_pcSavePresetFileButton = nullptr;
    CButtonControl* m_pcOpenPresetFileButton = nullptr;
    CButtonControl* m_pcResetSettingsButton = nullptr;
    CComboBoxControl* m_apcGPIOFunctionCombo[GPIO_INPUTS] = {};
    CComboBoxControl* m_apcGPIOPresetCombo[GPIO_INPUTS] = {};
    CButtonControl* m_pcAdvancedButton = nullptr;
    CButtonControl* m_pcApplyIPButton = nullptr;
    CCheckBoxControl* m_pcDHCPCheckBox = nullptr;
    CTextControl* m_pcIPAddressText = nullptr;
    CTextControl* m_pcSubnetMaskText = nullptr;
    CTQN29PresetControl* m_pcPresetList = nullptr;
    CKnobControl* m_pcVolumeKnob = nullptr;
    CTextControl* m_pcVolumeText = nullptr;
    CButtonControl* m_apcRecallButton[RECALL_BUTTONS] = {};
    CButtonControl* m_pcUnlockButton = nullptr;
    CMeterControl* m_apcVolumeMeter[MAX_OUTPUTS] = {};

protected:
    void vLayoutForView(int32_t nView) override;
    void vShowViewGroup(int32_t nView, bool bShow) override;

private:
    void vBuildHeader();
    void vBuildOutputStrips();
    void vBuildOutputEQ(uint32_t ulOutput);
    void vBuildMatrix();
    void vBuildRestrictedPage();
    void vBuildLogoAndName();
    void vBuildSystemPage();
    void vBuildPresetsPage();
    void vBuildLockRules();
    // The family's controls: accent, text flags and bypass images.
    CPanelControlKit cKit();
    // The view mask of an output's page (0 for outputs below half the count, else 1).
    uint64_t ulPageMask(uint32_t ulOutput, uint32_t ulHalf) const;

    // Views (TQN29ControlPanelViews.cpp).
    void vShowOutputPage(int32_t nView, bool bShow);
    void vShowEQView(bool bShow);
    void vShowCommonTabs(bool bShow);
    void vShowSystemView(bool bShow);
    void vShowRestrictedView(bool bShow);
    void vSetSampleRateOnMain(uint32_t ulRate);
    void vRebuildCurvesOnMain();
    void vUpdatePresetComboBoxesOnMain();

    // Layout pieces (TQN29ControlPanelLayout.cpp).
    void vLayoutHeader(const CXPRect& R);
    void vLayoutStrips(const CXPRect& R);
    void vLayoutEQ(const CXPRect& R);
    void vLayoutMatrix(const CXPRect& R);
    void vLayoutSystem();
    void vLayoutPresets(const CXPRect& R);
    void vLayoutRestricted(const CXPRect& R);

    // Drawing pieces (TQN29ControlPanelDrawing.cpp).
    void vDrawCommon(IGraphicsContext& c, const CXPRect& D);
    void vDrawOutputPage(IGraphicsContext& c, const CXPRect& D);
    void vDrawEQ(IGraphicsContext& c, const CXPRect& D);
    void vDrawMatrix(IGraphicsContext& c, const CXPRect& D);
    void vDrawPresets(IGraphicsContext& c, const CXPRect& D);
    void vDrawSystem(IGraphicsContext& c, const CXPRect& D);
    void vDrawAllOutputs(IGraphicsContext& c, const CXPRect& D);
    void vDrawRestricted(IGraphicsContext& c, const CXPRect& D);
    // A label in the panel's font at a size (points), with the drawing's alignment flags.
    void vLabel(IGraphicsContext& c, const char* pszText, const CXPRect& r, int32_t nPoints,
                uint32_t ulFlags);

    uint32_t m_ulOutputs = 0;
    uint32_t m_ulChannels = 0;
    CSharedImageCache::CUser m_cImageShare;
};
