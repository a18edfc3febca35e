#pragma once
// The control panel of one J9 device (two inputs A-B, two or four outputs 1-4), on the family panel
// base (ui/panels/common). Every control is built once, in the constructor (the channel strips from
// a table), and grouped into three views: 0 Mixer (strips, matrix, presets), 1 EQ (the selected
// channel's parametric EQ) and 2 DEQ (the selected channel's two dynamic-EQ bands, at 48 kHz).
// Switching views changes visibility (the base's view switch with this panel's show rules); the
// layout (J9ControlPanelLayout.cpp) places the controls of all views from the strip width, the
// drawing (J9ControlPanelDrawing.cpp) paints boxes and labels under them, and the device drives
// views, channel selection and graph refreshes (J9ControlPanelViews.cpp).
//
// Threads: the panel and its controls belong to the main thread. The device may call the IJ9Panel
// operations from its comms-thread reply handler; those calls are queued to the main thread
// (dropped if the panel has gone by then), and the values the device reads back are atomics.

#include "devices/j9/J9Panel.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/common/FamilyDevicePanel.h"
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/SharedImageCache.h"

#include <atomic>
#include <cstdint>
#include <functional>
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
class CJ9Device;
class CJ9PresetControl;
class CKnobControl;
class CMeterControl;
class CPEQControl;
class CTextControl;
class CXoverTypeButtonControl;
class CXPImage;

class CJ9ControlPanel : public CFamilyDevicePanel<IJ9Panel>
{
public:
    static constexpr uint32_t MAX_INPUTS = 4;
    static constexpr uint32_t MAX_OUTPUTS = 4;
    static constexpr uint32_t MAX_CHANNELS = 8;
    static constexpr uint32_t INPUT_BANDS = 6;
    static constexpr uint32_t OUTPUT_BANDS = 8;
    static constexpr uint32_t DEQ_BANDS = 2;
    static constexpr int32_t PRESET_ROWS = 20;

    enum : int32_t
    {
        VIEW_MIXER = 0,
        VIEW_EQ = 1,
        VIEW_DEQ = 2,
    };

    // One set of dynamic-EQ controls (the input set or the output set), by band.
    struct SDEQSet
    {
        CEQTypeButtonControl* pcType[DEQ_BANDS] = {};
        CTextControl* pcGain[DEQ_BANDS] = {};
        CTextControl* pcFreq[DEQ_BANDS] = {};
        CTextControl* pcQ[DEQ_BANDS] = {};
        CButtonControl* pcBypass[DEQ_BANDS] = {};
        CTextControl* pcThreshold[DEQ_BANDS] = {};
        CTextControl* pcAttack[DEQ_BANDS] = {};
        CTextControl* pcRelease[DEQ_BANDS] = {};
        CTextControl* pcRatio[DEQ_BANDS] = {};
        CCompGraphControl* pcCompGraph[DEQ_BANDS] = {};
        CComboBoxControl* pcMode[DEQ_BANDS] = {};
        // The eleven controls of a band, in creation order.
        std::vector<CBaseControl*> vecBand(uint32_t b) const;
    };

    CJ9ControlPanel(CJ9Device* pcDevice, CCore* pcCore);
    ~CJ9ControlPanel() override;

    // ---- Overridden operations of the panel base, in slot order
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vResize(const CXPRect& cRect) override;
    void vMarkAllDirty() override;
    uint32_t ulGetAccentColour() override;
    uint32_t ulGetBackgroundColour() override;
    uint32_t ulGetHighlightColour() override;
    CXPString strGetTitle() override;
    void vSetView(int32_t nView) override;
    // Added after the base's last slot: background, boxes and labels under the controls.
    virtual void vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- IJ9Panel (the device's side). Safe from any thread: off the main thread the work is
    // queued to it.
    void vSelectChannel(uint32_t ulChannel) override;
    uint32_t ulGetSelectedChannel() const override
    {
        return static_cast<uint32_t>(m_nSelectedChannel.load());
    }
    void vRelayout() override;
    void vSetSampleRate(uint32_t ulRate) override;
    // Every channel's PEQ graph and EQ thumbnail and the DEQ graph build their curves again when
    // next drawn; every input compressor graph rebuilds its transfer curve now.
    void vRebuildCurves() override;
    void vBeginPresetRename() override;

    // ---- Views (J9ControlPanelViews.cpp), main thread
    void vSelectChannelOnMain(int32_t nChannel);
    void vBuildTabOrder(int32_t nView) override;
    void vShowMixerControls(bool bShow);
    // The unit is online and a newer firmware for it is at hand: the Mixer view offers the update.
    bool bFirmwareUpdateOffered() const;
    void vShowEQControls(bool bShow);
    void vShowDEQControls(bool bShow);
    void vSetSampleRateOnMain(uint32_t ulRate);
    // The dynamic-EQ controls and graph pointed at a channel, the graph's curves those of its bands.
    void vBindDEQ(int32_t nChannel);

    // The channel a right press at the point opens the context menu for, or -1.
    int32_t lGetChannelMenuChannel(const CXPPoint& cPoint) const override;

    // ---- Helpers the layout, the drawing and the tests read
    uint32_t ulNumInputs() const { return m_ulInputs; }
    uint32_t ulNumOutputs() const { return m_ulOutputs; }
    uint32_t ulNumChannels() const { return m_ulInputs + m_ulOutputs; }
    CJ9Device* pcGetDevice() const { return m_pcDevice; }
    bool bSelectedIsInput() const { return static_cast<uint32_t>(m_nSelectedChannel.load()) < m_ulInputs; }
    // The set of dynamic-EQ controls shown for the selected channel.
    const SDEQSet& cSelectedDEQSet() const { return bSelectedIsInput() ? m_sInDEQ : m_sOutDEQ; }
    static int32_t nGetSharedImageCount();
    static CXPImage* pcGetSharedImage(const char* pszName);

    // ---- Members, in order (after those of the panel base)
    CJ9Device* m_pcDevice; // not owned
    std::atomic<int32_t> m_nSelectedChannel{0};
    std::vector<CBaseControl*>& m_vecMixerControls;
    std::vector<CBaseControl*>& m_vecEQControls;
    std::vector<CBaseControl*>& m_vecDEQControls;
    CXPTextStyle m_cTextStyle;
    CImageControl* m_pcLogoImage = nullptr;
    CButtonControl* m_pcIDButton = nullptr;
    CTextControl* m_pcOnlineText = nullptr;
    CButtonControl* m_pcLinkingButton = nullptr;
    CButtonControl* m_pcMixerTab = nullptr;
    CButtonControl* m_pcEQTab = nullptr;
    CButtonControl* m_pcDEQTab = nullptr;
    CButtonControl* m_pcChannelButton[MAX_CHANNELS] = {};
    CTextControl* m_pcDeviceNameText = nullptr;
    CTextControl* m_pcChannelNameText[MAX_CHANNELS] = {};
    CTextControl* m_pcPresetNameText = nullptr;
    CTextControl* m_pcGainText[MAX_CHANNELS] = {};
    CFaderControl* m_pcGainFader[MAX_CHANNELS] = {};
    CButtonControl* m_pcMuteButton[MAX_CHANNELS] = {};
    CTextControl* m_pcDelayText[MAX_CHANNELS] = {};
    CMeterControl* m_pcLevelMeter[MAX_CHANNELS] = {};
    CGRMeterControl* m_pcLimiterGRMeter[MAX_OUTPUTS] = {};
    CButtonControl* m_pcPolarityButton[MAX_CHANNELS] = {};
    CEQButtonControl* m_pcEQButton[MAX_CHANNELS] = {};
    CKnobControl* m_pcMatrixKnob[MAX_INPUTS][MAX_OUTPUTS] = {};
    CTextControl* m_pcMatrixText[MAX_INPUTS][MAX_OUTPUTS] = {};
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
    CTextControl* m_pcInputBandGainText[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_pcInputBandQText[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_pcInputBandFreqText[MAX_INPUTS][INPUT_BANDS] = {};
    CButtonControl* m_pcInputBandBypassButton[MAX_INPUTS][INPUT_BANDS] = {};
    CEQTypeButtonControl* m_pcInputBandTypeButton[MAX_INPUTS][INPUT_BANDS] = {};
    CTextControl* m_pcOutputBandGainText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_pcOutputBandQText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CTextControl* m_pcOutputBandFreqText[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CButtonControl* m_pcOutputBandBypassButton[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CEQTypeButtonControl* m_pcOutputBandTypeButton[MAX_OUTPUTS][OUTPUT_BANDS] = {};
    CXoverTypeButtonControl* m_pcInputHPFTypeButton[MAX_INPUTS] = {};
    CTextControl* m_pcInputHPFFreqText[MAX_INPUTS] = {};
    CButtonControl* m_pcInputHPFBypassButton[MAX_INPUTS] = {};
    CXoverTypeButtonControl* m_pcOutputHPFTypeButton[MAX_OUTPUTS] = {};
    CXoverTypeButtonControl* m_pcOutputLPFTypeButton[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputHPFFreqText[MAX_OUTPUTS] = {};
    CTextControl* m_pcOutputLPFFreqText[MAX_OUTPUTS] = {};
    CButtonControl* m_pcOutputLPFBypassButton[MAX_OUTPUTS] = {};
    CPEQControl* m_pcPEQGraph[MAX_CHANNELS] = {};
    CDEQControl* m_pcDEQGraph = nullptr;
    SDEQSet m_sInDEQ;  // shown for an input
    SDEQSet m_sOutDEQ; // shown for an output
    CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
    CButtonControl* m_pcOpenLibraryButton = nullptr;
    CButtonControl* m_pcSaveLibraryButton = nullptr;
    CButtonControl* m_pcSavePresetFileButton = nullptr;
    CButtonControl* m_pcOpenPresetFileButton = nullptr;
    CButtonControl* m_pcStorePresetButton = nullptr;
    CButtonControl* m_pcRecallPresetButton = nullptr;
    CButtonControl* m_pcDeletePresetButton = nullptr;
    CButtonControl* m_pcRenamePresetButton = nullptr;
    CJ9PresetControl* m_pcPresetList = nullptr;

protected:
    void vShowViewGroup(int32_t nView, bool bShow) override;

private:
    void vBuildHeader();
    void vBuildChannelStrips();
    void vBuildInputEQ(uint32_t ulInput);
    void vBuildOutputEQ(uint32_t ulOutput);
    void vBuildDEQ();
    void vBuildDEQSet(SDEQSet& sSet);
    void vBuildLogoAndName();
    void vBuildPresetsAndFiles();
    CPEQControl* pcAddPEQGraph(uint32_t ulChannel);
    // One channel's parametric bands (the arrays of its side, by band), their curves in its graph.
    CPEQControl* pcBuildBands(uint32_t ulChannel, uint32_t ulBands,
                              const CPanelControlKit::SPEQBands& sBands);
    // The maker's, Grindle and Tarpo brands offer the wider choice of filter types.
    bool bWideFilterTypes() const;
    // The family's controls: accent, text flags and bypass images.
    CPanelControlKit cKit();

    // Layout pieces (J9ControlPanelLayout.cpp).
    void vLayoutHeader(int32_t W);
    void vLayoutStrips(int32_t W, int32_t H);
    void vLayoutRightColumn(int32_t W, int32_t H);
    void vLayoutEQ(int32_t W, int32_t H);
    void vLayoutDEQ(int32_t W, int32_t H);

    // Drawing pieces (J9ControlPanelDrawing.cpp).
    void vDrawHeader(IGraphicsContext& c, const CXPRect& D);
    void vDrawMixer(IGraphicsContext& c, const CXPRect& D);
    void vDrawEQ(IGraphicsContext& c, const CXPRect& D);
    void vDrawDEQ(IGraphicsContext& c, const CXPRect& D);

    uint32_t m_ulInputs = 0;
    uint32_t m_ulOutputs = 0;
    uint32_t m_ulCompGraphColour = 0xFF006D85;
    std::atomic<uint32_t> m_ulSampleRate{96000};
    CSharedImageCache::CUser m_cImageShare;
};
