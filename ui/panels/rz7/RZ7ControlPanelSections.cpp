#include "ui/panels/rz7/RZ7ControlPanel.h"

// The controls of the EQ, DEQ, matrix, network-output, system and preset views: what each is, the
// reference it edits, its size, look and the views it stands in. Their layout is in
// RZ7ControlPanelSectionLayout.cpp, the frames and captions under them in RZ7ControlPanelFrames.cpp.

#include "devices/rz7/RZ7Device.h"
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/RecallFlagPresetList.h"
#include "ui/panels/rz7/RZ7PanelImages.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <string>

namespace
{
constexpr uint32_t RZ7_SECTION_TEXT_FLAGS = 0x4A3101;
constexpr uint32_t RZ7_GRAPH_SUM_COLOUR = 0xFFD0D0D0;
constexpr uint32_t RZ7_KNOB_COLOUR = 0xFF009CBE;

// The four type-button styles (PEQ band, high-pass, low-pass, DEQ band): the maker's, Tarpo's and
// WEN's units take the second set of type tables.
struct SRZ7TypeStyles
{
    uint32_t ulBand, ulHighPass, ulLowPass, ulDEQ;
};

SRZ7TypeStyles sRZ7TypeStyles(const CRZ7Device& cDevice)
{
    if (cDevice.bIsQVLDevice() || cDevice.bIsTarpoDevice() || cDevice.bIsWENDevice())
        return {0x2000, 0xA000, 0xC000, 0x6000};
    return {0x1000, 0x3000, 0x5000, 0x5000};
}

// The graphs' first colour (bDEQ: the DEQ graph's, which differs on VKH units) and the PEQ graphs'
// third colour, by brand.
uint32_t ulRZ7GraphFirstColour(const CRZ7Device& cDevice, bool bDEQ)
{
    if (cDevice.bIsOKTDevice())
        return 0xFF60123A;
    if (cDevice.bIsBraskNineDevice())
        return 0xFF600060;
    if (cDevice.bIsWENDevice())
        return 0xFF4B514B;
    if (bDEQ && cDevice.bIsVKHDevice())
        return 0xFF063062;
    return 0xFF006D85;
}

uint32_t ulRZ7GraphThirdColour(const CRZ7Device& cDevice)
{
    if (cDevice.bIsOKTDevice())
        return 0xFF811B50;
    if (cDevice.bIsBraskNineDevice())
        return 0xFF8C008C;
    if (cDevice.bIsWENDevice())
        return 0xFF8BA18B;
    return 0xFF009CBE;
}
} // namespace

// ---- EQ view ------------------------------------------------------------------------------------------

void CRZ7ControlPanel::vCreateEQSectionControls()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    const uint64_t V2 = ulViewMask({VIEW_EQ}), V1_2 = ulViewMask({VIEW_OUTPUTS, VIEW_EQ});
    const SRZ7TypeStyles sStyles = sRZ7TypeStyles(*m_pcDevice);
    const uint32_t ulFirst = ulRZ7GraphFirstColour(*m_pcDevice, false);
    const uint32_t ulThird = ulRZ7GraphThirdColour(*m_pcDevice);
    const uint32_t ulBackground = ulGetBackgroundColour();
    CXPImage* pcFlatOn =
        m_pcDevice->bIsOKTDevice() ? CRZ7PanelImages::pcImage(RZ7_IMG_OKT_BUTTON_ON) : nullptr;
    const CPanelControlKit::SImageButton sBypass{50, 20, CRZ7PanelImages::pcImage(RZ7_IMG_BYPASS_OFF),
                                                 CRZ7PanelImages::pcImage(RZ7_IMG_BYPASS_ON)};
    const CPanelControlKit::SImageButton sNarrowBypass{35, 23,
                                                       CRZ7PanelImages::pcImage(RZ7_IMG_NARROW_BYPASS_OFF),
                                                       CRZ7PanelImages::pcImage(RZ7_IMG_NARROW_BYPASS_ON)};

    // The graph, bypass-all and Force Flat of a channel; Force Flat is wider here than the kit's.
    const auto pcHead = [&](int32_t c, CButtonControl*& rpcBypass, CButtonControl*& rpcFlat)
    {
        CPEQControl* pcGraph = k.pcPEQGraph(c, V2, ulFirst, ulThird, ulBackground);
        rpcBypass = k.pcBypass(ParamRef{lDev, c, -1, 34, 0, 0}, V2);
        rpcFlat = k.pcForceFlat(k.cDeviceRef(0, 35, c), pcFlatOn, V2);
        rpcFlat->m_cRect = CPanelControlKit::cSize(60, 20);
        return pcGraph;
    };
    // The channel's filters (bands, then the crossovers) drawn by its graph and its thumbnail.
    const auto vAddCurves = [&](uint32_t ulChannel, CPEQControl* pcGraph, uint32_t ulFilters)
    {
        CEQButtonControl* pcThumb = m_apcEQThumbButton[ulChannel];
        for (uint32_t b = 0; b < ulFilters; ++b)
            if (CFilterObj* pcFilter = m_pcDevice->pcGetChannelObject(ulChannel, b))
            {
                pcGraph->vAddCurve(pcFilter);
                if (pcThumb)
                    pcThumb->vAddCurve(pcFilter);
            }
    };

    // Every input slot has its EQ, whatever the model's count.
    for (uint32_t in = 0; in < MAX_INPUTS; ++in)
    {
        const int32_t c = static_cast<int32_t>(in);
        CPEQControl* pcGraph = m_apcInPEQGraph[in] =
            pcHead(c, m_apcInEQBypassButton[in], m_apcInForceFlatButton[in]);
        k.vBuildPEQBands(c, INPUT_BANDS,
                         {sStyles.ulBand,
                          {RZ7_SECTION_TEXT_FLAGS, RZ7_SECTION_TEXT_FLAGS, RZ7_SECTION_TEXT_FLAGS},
                          sBypass},
                         {m_apcInBandTypeButton[in], m_apcInBandGainText[in], m_apcInBandFreqText[in],
                          m_apcInBandQText[in], m_apcInBandBypassButton[in]},
                         V2);
        vAddCurves(in, pcGraph, INPUT_BANDS + 1);
        m_apcInHPFTypeButton[in] = k.pcXover(c, 8, sStyles.ulHighPass, V2);
        m_apcInHPFFreqText[in] = k.pcText(ParamRef{lDev, c, 3, 2, 8, 0}, 70, 1000, 2000000, V2);
        m_apcInHPFBypassButton[in] = k.pcBypass(ParamRef{lDev, c, 3, 5, 8, 0}, V2);
    }
    CPanelControlKit::vOverlayEachOther(m_apcInPEQGraph, ulNumInputs());

    const uint32_t ulOutputs = ulNumOutputs();
    for (uint32_t out = 0; out < ulOutputs; ++out)
    {
        const uint32_t ch = MAX_INPUTS + out;
        const int32_t c = static_cast<int32_t>(ch);
        CPEQControl* pcGraph = m_apcOutPEQGraph[out] =
            pcHead(c, m_apcOutEQBypassButton[out], m_apcOutForceFlatButton[out]);
        // The output's second gain, also shown in its strip.
        m_apcOutEQGainText[out] = k.pcText(ParamRef{lDev, c, 13, 0, 0, 0}, 60, -3000, 1500, V1_2);
        k.vBuildPEQBands(c, OUTPUT_BANDS,
                         {sStyles.ulBand, {0x4A0101, 0x24A0101, RZ7_SECTION_TEXT_FLAGS}, sNarrowBypass},
                         {m_apcOutBandTypeButton[out], m_apcOutBandGainText[out], m_apcOutBandFreqText[out],
                          m_apcOutBandQText[out], m_apcOutBandBypassButton[out]},
                         V2);
        vAddCurves(ch, pcGraph, OUTPUT_BANDS + 2);
        m_apcOutHPFTypeButton[out] = k.pcXover(c, 16, sStyles.ulHighPass, V2);
        m_apcOutLPFTypeButton[out] = k.pcXover(c, 17, sStyles.ulLowPass, V2);
        m_apcOutHPFFreqText[out] = k.pcText(ParamRef{lDev, c, 3, 2, 16, 0}, 70, 1000, 2000000, V2, 0x24A0101);
        m_apcOutLPFFreqText[out] = k.pcText(ParamRef{lDev, c, 3, 2, 17, 0}, 70, 2000, 2000000, V2, 0x24A0101);
        // Outputs have no high-pass bypass.
        m_apcOutLPFBypassButton[out] =
            k.pcImageButton(ParamRef{lDev, c, 3, 5, 17, 0}, sNarrowBypass, 0, 0, V2);
    }
    // The library list stands in views 1 and 37 after the strips and the EQ controls.
    m_vecOutputsViewControls.push_back(m_pcLibraryView);
    m_vecMixerViewControls.push_back(m_pcLibraryView);
    CPanelControlKit::vOverlayEachOther(m_apcOutPEQGraph, ulOutputs);
}

// ---- DEQ, matrices and network outputs ------------------------------------------------------------

void CRZ7ControlPanel::vCreateSectionControls()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    const uint64_t V3 = ulViewMask({VIEW_DEQ}), V4 = ulViewMask({VIEW_MATRIX}),
                   V5 = ulViewMask({VIEW_NETWORK_IN}), V39 = ulViewMask({VIEW_NETWORK_OUT});

    // Built on input 0; the DEQ view binds the selected input.
    m_pcDEQGraph = pcAddControl(
        new CDEQControl(this, CPanelControlKit::cSize(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0), V3, true);
    m_pcDEQGraph->m_cBackgroundColour = CXPColour(ulRZ7GraphFirstColour(*m_pcDevice, true));
    m_pcDEQGraph->m_cSumColour = CXPColour(RZ7_GRAPH_SUM_COLOUR);
    m_pcDEQGraph->m_cSelectionColour = CXPColour(ulGetBackgroundColour());
    const CPanelControlKit::SDEQLook sLook{
        sRZ7TypeStyles(*m_pcDevice).ulDEQ, -3000, 2200, 400000, 3000000, 0xFFCCCCCC, ulGetBrandCurveColour()};
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        const CPanelControlKit::SDEQBand d = k.sBuildDEQBand(static_cast<int32_t>(b), sLook, V3);
        m_apcDEQTypeButton[b] = d.pcType, m_apcDEQGainText[b] = d.pcGain, m_apcDEQFreqText[b] = d.pcFreq;
        m_apcDEQQText[b] = d.pcQ, m_apcDEQEnableButton[b] = d.pcBypass;
        m_apcDEQThresholdText[b] = d.pcThreshold, m_apcDEQAttackText[b] = d.pcAttack;
        m_apcDEQReleaseText[b] = d.pcRelease, m_apcDEQRatioText[b] = d.pcRatio;
        m_apcDEQCompGraph[b] = d.pcCompGraph, m_apcDEQModeCombo[b] = d.pcMode;
    }

    // A matrix cell: a knob over its gain text, both on object ulObject of the output, the source row
    // in the second extra word.
    const auto vCell = [&](CKnobControl*& rpcKnob, CTextControl*& rpcText, int32_t lObject, uint32_t ulRow,
                           uint32_t ulOutput, uint64_t ulViews)
    {
        const ParamRef r{
            lDev, static_cast<int32_t>(MAX_INPUTS + ulOutput), lObject, 0, lDev, static_cast<int32_t>(ulRow)};
        rpcKnob = pcAddControl(
            new CKnobControl(this, CPanelControlKit::cSize(34, 34), nullptr, r, 0, -4500, 0), ulViews);
        rpcKnob->m_iArcWidth = 6;
        rpcKnob->m_cValueColour = CXPColour(RZ7_KNOB_COLOUR);
        rpcText = k.pcText(r, 52, -4500, 0, ulViews);
    };
    const uint32_t ulInputs = ulNumInputs(), ulOutputs = ulNumOutputs();
    for (uint32_t i = 0; i < ulInputs; ++i)
        for (uint32_t o = 0; o < ulOutputs; ++o)
            vCell(m_apcMatrixKnob[i][o], m_apcMatrixText[i][o], 1, i, o, V4);
    for (uint32_t n = 0; n < NETWORK_CHANNELS; ++n)
        for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
            vCell(m_apcNetMatrixKnob[n][o], m_apcNetMatrixText[n][o], 12, n, o, V5);

    // Network outputs, the last row first: three source kinds and the source channel.
    const auto pcCheck = [&](int32_t lKind, int32_t lRow)
    {
        return pcAddControl(new CCheckBoxControl(this, CXPString(""), k.cDeviceRef(0, 41, lKind, lRow),
                                                 CPanelControlKit::cSize(15, 15), 0x440000),
                            V39);
    };
    for (int32_t n = static_cast<int32_t>(NETWORK_CHANNELS) - 1; n >= 0; --n)
    {
        m_apcNetOutOption1Check[n] = pcCheck(1, n); // the input after its processing
        m_apcNetOutOption2Check[n] = pcCheck(2, n); // the matrix output
        m_apcNetOutOption4Check[n] = pcCheck(4, n); // the output after its processing
        CComboBoxControl* pcCombo = m_apcNetOutSourceCombo[n] =
            pcAddControl(new CComboBoxControl(this, CPanelControlKit::cSize(50, 15), k.cDeviceRef(0, 40, n),
                                              ulGetAccentColour(), 0x4),
                         V39);
        for (int32_t s = 0; s < static_cast<int32_t>(NETWORK_CHANNELS); ++s)
            pcCombo->vAddItem(CXPString(std::to_string(s + 1)), s);
    }
}

std::vector<ParamRef> CRZ7ControlPanel::vecGetChoiceGroup(const ParamRef& cRef)
{
    // Choosing a source turns the others off; turning the chosen one off changes nothing. So an Undo
    // must turn the earlier source back on, which only a step holding every box of the row can do.
    if (cRef.ulChIdx != -1 || cRef.ulObj != 0 || cRef.ulMthd != 41)
        return {};
    std::vector<ParamRef> vecGroup;
    for (int32_t lKind : {1, 2, 4})
        vecGroup.push_back(ParamRef{cRef.ulDeviceId, -1, 0, 41, lKind, cRef.ulExData2});
    return vecGroup;
}

// ---- System and presets ---------------------------------------------------------------------------

void CRZ7ControlPanel::vCreateSystemAndPresetControls()
{
    const CPanelControlKit k = cKit();
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V6 = ulViewMask({VIEW_PRESETS}), V7 = ulViewMask({VIEW_SYSTEM});
    const auto pcCaptioned =
        [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, uint32_t ulStyle, uint64_t ulViews)
    { return k.pcCaptioned(lMthd, pszCaption, w, h, 8, ulViews, ulStyle); };
    const auto pcCombo = [&](int32_t lMthd, int32_t lEx1, int32_t w)
    {
        return pcAddControl(new CComboBoxControl(this, CPanelControlKit::cSize(w, 15),
                                                 k.cDeviceRef(0, lMthd, lEx1), ulAccent, 0x4),
                            V7);
    };

    m_pcUpgradeFirmwareButton = pcCaptioned(11, "Upgrade Firmware", 120, 15, 0, V7);
    m_pcFactoryResetButton = pcCaptioned(50, "Factory Reset Firmware", 120, 15, 0, V7);
    m_pcGetFirmwareImagesButton = pcCaptioned(52, "Get Firmware Images", 120, 15, 0, V7);
    // Its caption (lock or unlock) follows the device's lock.
    m_pcLockButton = pcCaptioned(32, "", 120, 15, 0, V7);
    for (int32_t g = static_cast<int32_t>(GPIO_COUNT) - 1; g >= 0; --g)
    {
        CComboBoxControl* pcMode = m_apcGPIOModeCombo[g] = pcCombo(36, g, 190);
        pcMode->vAddItem(CXPString("Disabled"), 0);
        // Only the first contact can mute on a fire alarm.
        if (g == 0)
        {
            pcMode->vAddItem(CXPString("Fire Alarm Mute Contact Closed"), 1);
            pcMode->vAddItem(CXPString("Fire Alarm Mute Contact Open"), 2);
        }
        pcMode->vAddItem(CXPString("Preset Recall Contact Closed"), 3);
        CComboBoxControl* pcPreset = m_apcGPIOPresetCombo[g] = pcCombo(42, g, 75);
        for (int32_t p = 0; p < 10; ++p)
            pcPreset->vAddItem(CXPString(std::to_string(p + 1)), p);
    }
    m_pcDanteFailoverCheck =
        pcAddControl(new CCheckBoxControl(this, CXPString("Dante Input Failover to Analogue"),
                                          k.cDeviceRef(0, 38), CPanelControlKit::cSize(300, 15), 0x440000),
                     V7);
    m_pcAdvancedButton = pcCaptioned(45, "Advanced", 50, 15, 0, V7);
    m_pcDHCPCheck = pcAddControl(new CCheckBoxControl(this, CXPString(""), k.cDeviceRef(0, 46),
                                                      CPanelControlKit::cSize(10, 10), 0x40001),
                                 V7);
    m_pcDHCPCheck->m_cTextStyle.m_iSize = 800;
    m_pcIPAddressText = k.pcDeviceText(47, 100, 15, 0x440000, V7);
    m_pcPrefixText = pcAddControl(new CTextControl(this, CPanelControlKit::cSize(50, 15), k.cDeviceRef(0, 48),
                                                   0, 24, nullptr, 0x440000),
                                  V7);
    m_pcApplyNetworkButton = pcCaptioned(49, "Apply", 80, 15, 0x2, V7);

    m_pcStorePresetButton = pcCaptioned(13, "Store", 60, 20, 0x2, V6);
    m_pcRecallPresetButton = pcCaptioned(14, "Recall", 60, 20, 0x2, V6);
    m_pcDeletePresetButton = pcCaptioned(15, "Delete", 60, 20, 0x2, V6);
    m_pcRenamePresetButton = pcCaptioned(16, "Rename", 60, 20, 0x2, V6);
    // The hundred slots with their four recall flags (methods 19 and 17, flags 0-3 left to right).
    auto* pcList = new CRecallFlagPresetList(this, CPanelControlKit::cSize(300, 250), k.cDeviceRef(0, 18),
                                             RZ7_NUM_PRESETS, 0, {19, 17, {0, 1, 2, 3}});
    vSetPresetList(pcList);
    m_fnStartPresetRename = [pcList] { pcList->vStartRenameEditor(); };
    const auto pcIcon = [&](int32_t lMthd, ERZ7Image eImage)
    { return k.pcIcon(lMthd, CRZ7PanelImages::pcImage(eImage), V6); };
    m_pcSavePresetButton = pcIcon(25, RZ7_IMG_SAVE);
    m_pcOpenPresetButton = pcIcon(24, RZ7_IMG_OPEN_FILE);
    m_pcResetSettingsButton = pcCaptioned(26, "Reset Current Settings to Default", 200, 30, 0, V6);
    m_pcOpenLibraryButton = pcIcon(29, RZ7_IMG_OPEN_FILE);
    m_pcSaveLibraryButton = pcIcon(28, RZ7_IMG_SAVE);
    vAddCommandButtons({m_pcAdvancedButton, m_pcUpgradeFirmwareButton, m_pcSavePresetButton,
                        m_pcOpenPresetButton, m_pcOpenLibraryButton, m_pcSaveLibraryButton});
}
