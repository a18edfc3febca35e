#include "ui/panels/rz6/RZ6ControlPanel.h"

// Construction, colours, title, painting, mouse and the thread hand-over of the RZ6 panel.

#include "core/Core.h"
#include "devices/rz6/RZ6Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/FilterObj.h"
#include "ui/panels/common/ChannelStripBuilder.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GEQControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/MeasurementTraceFeed.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <string>

namespace
{
// The images every RZ6 panel shares. Loaded by the first panel, freed by the last.
enum ERZ6Image : size_t
{
    RZ6_IMG_FADER_BLUE,
    RZ6_IMG_FADER_RED,
    RZ6_IMG_FADER_GEQ,
    RZ6_IMG_MUTE_ON,
    RZ6_IMG_MUTE_OFF,
    RZ6_IMG_POLARITY_ON,
    RZ6_IMG_POLARITY_OFF,
    RZ6_IMG_AUTO_OFF,
    RZ6_IMG_AUTO_ON,
    RZ6_IMG_BYPASS_OFF,
    RZ6_IMG_BYPASS_ON,
    RZ6_IMG_NARROW_BYPASS_OFF,
    RZ6_IMG_NARROW_BYPASS_ON,
    RZ6_IMG_OPEN_FILE,
    RZ6_IMG_SAVE,
    RZ6_IMG_ROUTING_ON,
    RZ6_IMG_ROUTING_OFF,
    RZ6_IMG_WARNING,
    RZ6_IMG_FIR_BLUE,
    RZ6_IMG_FIR_GREY,
    RZ6_IMG_LOGO_MAKER,
    RZ6_IMG_COUNT
};

constexpr const char* s_apszRZ6ImageNames[RZ6_IMG_COUNT] = {
    "Fader_BlueSVG",
    "Fader_RedSVG",
    "Fader_GEQ",
    "Button_Mute_ON_Short_SVG",
    "Button_Mute_Off_Short_SVG",
    "Button_Phase_Pol_1_ON",
    "Button_Phase_Pol_1_OFF",
    "Button_Auto_OFF_SVG",
    "Button_Auto_ON_SVG",
    "Button_Byp_Off_SVG",
    "Button_Byp_ON_SVG",
    "Button_Byp_Narrow_Off_SVG",
    "Button_Byp_Narrow_ON_SVG",
    "OpenFileIconSVG",
    "SaveIconSVG",
    "RoutingButtonOnSVG",
    "RoutingButtonOffSVG",
    "WarningIconSVG",
    "FIR_BlueSVG",
    "FIR_GreySVG",
    "QVLLogosOriginforDarkBkgdRGB",
};

// Main thread only, as panels are built and deleted there.
CSharedImageCache s_cRZ6Images(s_apszRZ6ImageNames, RZ6_IMG_COUNT);

CXPImage* pcRZ6Image(ERZ6Image e)
{
    return s_cRZ6Images.pcImage(e);
}

constexpr uint32_t RZ6_TEXT_FLAGS = 0x4A3101;
// The upper gain limit of the panel's gain and limiter controls (+22 dB on every RZ6 model).
constexpr int32_t RZ6_PANEL_MAX_GAIN = 2200;

ParamRef cRZ6DeviceRef(int32_t lDevice, int32_t lChannel, int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0)
{
    return ParamRef{lDevice, -1, lChannel, lMthd, lEx1, lEx2};
}

CXPRect cRZ6Size(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// Title prefixes of the maker's own models; a model without one shows the device's name alone.
const char* pszRZ6TitlePrefix(int32_t lModel)
{
    switch (lModel)
    {
    case 301:
        return "QVL K37S - ";
    case 302:
        return "QVL UK37S - ";
    case 311:
        return "QVL K37X - ";
    case 312:
        return "QVL UK37X - ";
    default:
        return "";
    }
}
} // namespace

// ---------------------------------------------------------------- construction

CRZ6ControlPanel::CRZ6ControlPanel(CRZ6Device* pDevice, CCore* pCore)
    : CFamilyControlPanel(pCore,
                          {VIEW_MAIN, VIEW_EQ, VIEW_DEQ, VIEW_GEQ, VIEW_PRESETS, VIEW_SYSTEM, VIEW_MONITOR},
                          VIEW_MAIN),
      m_pcDevice(pDevice), m_cImageShare(s_cRZ6Images)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    // A model without channels builds no strips (and nothing divides by its count).
    m_ulInputs = std::min<uint32_t>(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
    m_ulOutputs = std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
    if (m_pcDevice->ulGetNumChannels() == 0)
        m_ulInputs = m_ulOutputs = 0;

    vBuildHeader();
    vBuildChannelStrips();
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        vBuildInputEQ(i);
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        for (uint32_t j = 0; j < m_ulInputs; ++j)
            if (j != i)
                m_pcPEQGraph[i]->m_vecOverlayGraphs.push_back(m_pcPEQGraph[j]);
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        vBuildOutputEQ(o);
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        for (uint32_t p = 0; p < m_ulOutputs; ++p)
            if (p != o)
                m_pcPEQGraph[MAX_INPUTS + o]->m_vecOverlayGraphs.push_back(m_pcPEQGraph[MAX_INPUTS + p]);
    // The measurement list comes after the output EQ controls in view 1.
    m_vecViewControls[VIEW_EQ].push_back(m_pcSmaartControl);
    vBuildDEQAndGEQ();
    vBuildLogoAndName();
    vBuildSystemAndPresets();
    vBuildLockRules();

    vSwitchView(VIEW_MAIN);
}

CRZ6ControlPanel::~CRZ6ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

int32_t CRZ6ControlPanel::nGetSharedImageCount()
{
    return s_cRZ6Images.nGetUserCount();
}

bool CRZ6ControlPanel::bSharedImagesLoaded()
{
    return s_cRZ6Images.bIsLoaded();
}

void CRZ6ControlPanel::vBuildHeader()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t ALL = ulViewMask({0, 1, 2, 3, 4, 5, 6});

    auto pcButton = [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, uint32_t ulStyle,
                        int32_t nCaption, uint64_t ulViews)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cRZ6Size(w, h), cRZ6DeviceRef(lDev, 0, lMthd),
                                                   nullptr, nullptr, ulAccent, ulStyle),
                                ulViews);
        pc->m_strCaption = CXPString(pszCaption);
        pc->m_iFontSize = nCaption;
        return pc;
    };
    auto pcHeaderText = [&](int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle)
    {
        return pcAddControl(
            new CTextControl(this, cRZ6Size(w, h), cRZ6DeviceRef(lDev, 0, lMthd), 0, 0, nullptr, ulStyle),
            ALL);
    };

    m_pcIDButton = pcButton(12, "ID", 100, 23, 0x2, 9, ALL);
    m_pcOnlineStatusText = pcHeaderText(41, 100, 25, 0x80004);
    m_pcOnlineStatusText->m_cTextStyle.m_iSize = 1800;
    m_pcEQViewButton = pcButton(1, "EQ", 50, 20, 0, 9, ALL);
    m_pcDEQViewButton = pcButton(2, "DEQ", 50, 20, 0, 9, ALL);
    m_pcGEQViewButton = pcButton(3, "GEQ", 50, 20, 0, 9, ALL);
    m_pcPresetsViewButton = pcButton(4, "Presets", 50, 20, 0, 9, ALL);
    m_pcSystemViewButton = pcButton(5, "System", 50, 20, 0, 9, ALL);
    m_pcMonitorViewButton = pcButton(6, "Monitor", 50, 20, 0, 9, ALL);
    m_pcRoutingModeText = pcHeaderText(23, 300, 15, 0x440004);
    m_pcCurrentPresetText = pcHeaderText(31, 100, 15, 0x440004);
    m_pcRoutingViewButton = pcButton(9, "Routing", 50, 20, 0, 9, ALL);
    m_pcLimitersViewButton = pcButton(10, "Limiters", 50, 20, 0, 9, ALL);
    m_pcRoutingWizardButton = pcButton(22, "Routing Wizard", 100, 15, 0, 8, ulViewMask({VIEW_MAIN}));
    m_pcLoadProgress = pcAddControl(
        new CLoadProgressControl(this, cRZ6Size(100, 15), cRZ6DeviceRef(lDev, 0, 38), ulAccent, 0), ALL);
    m_pcLoadProgress->m_strCaption = CXPString("Load Progress");
    m_pcLoadProgress->m_nFontSize = 8;

    // Brand values: only the maker's own are known, and every model uses them.
    m_ulGraphAccent = 0xFF006D85;
    m_ulGraphHighlight = 0xFF009CBE;
    m_ulCompFirst = 0xFFCCCCCC;
    m_ulCompSecond = 0xFF006D85;

    const uint64_t V1 = ulViewMask({VIEW_EQ});
    m_pcShowGlobalEQButton = pcButton(33, "Show Global EQ", 100, 15, 0, 8, V1);
    m_pcSmaartButton = pcButton(48, "SMAART", 100, 15, 0, 8, V1);
    // Not in a view list yet: it joins view 1 after the output EQ controls.
    m_pcSmaartControl = pcAddControl(
        new CSmaartInterfaceControl(this, cRZ6Size(200, 250), cRZ6DeviceRef(lDev, 0, 49), 0), 0, false);
    m_pcFIRConfigButton = pcButton(37, "FIR Config", 60, 20, 0, 8, V1);
    m_pcModuleLibraryButton = pcButton(39, "Module Library", 100, 15, 0x2, 8, ulViewMask({VIEW_MAIN}));
    // Joins view 0 after the channel strips.
    m_pcLibraryView = pcAddControl(
        new CLibraryView(this, cRZ6Size(100, 15), cRZ6DeviceRef(lDev, 0, 40), m_pcDevice, 0), 0, false);
    m_pcLibraryView->vSetSelectionColour(m_pcCore ? m_pcCore->ulGetHighlightColour() : 0xFF009CBE);
}

void CRZ6ControlPanel::vBuildChannelStrips()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    using B = CChannelStripBuilder;
    using S = CChannelStripBuilder::SStrip;
    const uint64_t V0 = ulViewMask({VIEW_MAIN}), V06 = ulViewMask({VIEW_MAIN, VIEW_MONITOR});
    const uint64_t V6 = ulViewMask({VIEW_MONITOR}), V123 = ulViewMask({VIEW_EQ, VIEW_DEQ, VIEW_GEQ});
    const int32_t lMaxGain = RZ6_PANEL_MAX_GAIN;

    auto pcText =
        [&](const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax, uint32_t ulFlags = RZ6_TEXT_FLAGS)
    { return new CTextControl(this, cRZ6Size(w, 15), r, lMin, lMax, nullptr, ulFlags); };

    // One column per channel, inputs first; the device numbers outputs from 4.
    const CChannelStripBuilder cBuilder(*this, lDev, m_ulInputs, m_ulOutputs,
                                        static_cast<int32_t>(MAX_INPUTS));
    cBuilder.vBuild({
        {B::BOTH, V123, false,
         [&](const S& s)
         {
             auto* pc = m_pcChannelLinkText[s.lChannel] = new CTextControl(
                 this, cRZ6Size(250, 25), cRZ6DeviceRef(lDev, s.lChannel, 30), 0, 0, nullptr, 0x840004);
             pc->m_cTextStyle.m_iSize = 1100;
             return pc;
         }},
        {B::BOTH, V123, false,
         [&](const S& s)
         {
             auto* pc = m_pcChannelSelectButton[s.lChannel] = new CButtonControl(
                 this, cRZ6Size(30, 20), cRZ6DeviceRef(lDev, s.lChannel, 7), nullptr, nullptr, ulAccent, 0);
             const char chCaption[2] = {static_cast<char>(s.bInput ? 'A' + s.ulIndex : '1' + s.ulIndex), 0};
             pc->m_strCaption = CXPString(chCaption);
             return pc;
         }},
        {B::BOTH, V06, false,
         [&](const S& s) { return m_pcChannelGainText[s.lChannel] = pcText(s.cRef(0, 0), 52, -3000, 1500); }},
        {B::BOTH, V06, false,
         [&](const S& s)
         {
             // The fader keeps its size unscaled.
             return m_pcChannelFader[s.lChannel] =
                        new CFaderControl(this, CXPRect{0, 0, 24, 200},
                                          pcRZ6Image(s.bInput ? RZ6_IMG_FADER_BLUE : RZ6_IMG_FADER_RED),
                                          s.cRef(0, 0), 0, 1500, -3000);
         }},
        {B::BOTH, V0, true,
         [&](const S& s) {
             return m_pcChannelMeter[s.lChannel] =
                        new CMeterControl(this, cRZ6Size(12, 200), s.cRef(7, 0), 0, 3000);
         }},
        {B::BOTH, V6, true,
         [&](const S& s)
         {
             return m_pcChannelMonitorMeter[s.lChannel] =
                        new CMeterControl(this, cRZ6Size(15, 200), s.cRef(7, 0), 2, 3000);
         }},
        {B::OUTPUTS, V0, true,
         [&](const S& s)
         {
             return m_pcOutputGRMeter[s.ulIndex] =
                        new CGRMeterControl(this, cRZ6Size(12, 30), s.cRef(8, 0), 0, 1000);
         }},
        {B::OUTPUTS, V6, true,
         [&](const S& s)
         {
             return m_pcOutputMonitorGRMeter[s.ulIndex] =
                        new CGRMeterControl(this, cRZ6Size(15, 200), s.cRef(8, 0), 1, 1000);
         }},
        {B::BOTH, V06, false,
         [&](const S& s)
         {
             auto* pc = m_pcChannelNameText[s.lChannel] =
                 pcText(cRZ6DeviceRef(lDev, s.lChannel, 21), 60, 0, 1300000);
             pc->m_cTextStyle.m_iSize = 800;
             pc->m_cTextColour = CXPColour(0xFF000000);
             pc->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
             return pc;
         }},
        {B::BOTH, V06, false,
         [&](const S& s)
         {
             return m_pcChannelMuteButton[s.lChannel] =
                        new CButtonControl(this, cRZ6Size(52, 15), s.cRef(0, 1), pcRZ6Image(RZ6_IMG_MUTE_OFF),
                                           pcRZ6Image(RZ6_IMG_MUTE_ON), 0xFF800000, 0);
         }},
        {B::BOTH, V06, false,
         [&](const S& s) { return m_pcChannelDelayText[s.lChannel] = pcText(s.cRef(2, 0), 60, 0, 1300000); }},
        {B::BOTH, V06, false,
         [&](const S& s)
         {
             return m_pcChannelPolarityButton[s.lChannel] = new CButtonControl(
                        this, cRZ6Size(52, 15), s.cRef(0, 2), pcRZ6Image(RZ6_IMG_POLARITY_OFF),
                        pcRZ6Image(RZ6_IMG_POLARITY_ON), 0xFFD0D000, 0x40);
         }},
        // The input's compressor and its row of the matrix.
        {B::INPUTS, V0, true,
         [&](const S& s)
         {
             return m_pcInputCompGraph[s.ulIndex] =
                        new CCompGraphControl(this, cRZ6Size(52, 52), s.cRef(5, 0), 1, lMaxGain,
                                              lMaxGain - 5200, m_ulCompFirst, m_ulCompSecond);
         }},
        {B::INPUTS, V0, false,
         [&](const S& s) {
             return m_pcInputCompThresholdText[s.ulIndex] =
                        pcText(s.cRef(5, 0), 52, lMaxGain - 5200, lMaxGain);
         }},
        {B::INPUTS, V0, false,
         [&](const S& s)
         { return m_pcInputCompAttackText[s.ulIndex] = pcText(s.cRef(5, 2), 52, 100, 100000); }},
        {B::INPUTS, V0, false,
         [&](const S& s)
         { return m_pcInputCompReleaseText[s.ulIndex] = pcText(s.cRef(5, 3), 52, 200, 720000); }},
        {B::INPUTS, V0, false,
         [&](const S& s) { return m_pcInputCompRatioText[s.ulIndex] = pcText(s.cRef(5, 1), 52, 1, 16); }},
        {B::INPUTS, V0, false,
         [&](const S& s)
         { return m_pcInputCompKneeText[s.ulIndex] = pcText(s.cRef(5, 4), 52, 0, 1200, 0x14A3101); }},
        {B::INPUTS, V0, false,
         [&](const S& s) -> CBaseControl*
         {
             const uint32_t in = s.ulIndex;
             for (uint32_t o = 0; o < m_ulOutputs; ++o)
             {
                 // A cross-point names the output channel, the device once more and the input.
                 const ParamRef r{lDev, static_cast<int32_t>(MAX_INPUTS + o), 1, 0, lDev, s.lChannel};
                 auto* pcKnob =
                     pcAddControl(new CKnobControl(this, cRZ6Size(34, 34), nullptr, r, 0, -4500, 0), V0);
                 pcKnob->m_iArcWidth = 6;
                 m_pcMatrixKnob[in][o] = pcKnob;
                 m_pcMatrixGainText[in][o] = pcAddControl(pcText(r, 52, -4500, 0), V0);
                 m_pcMatrixRouteButton[in][o] =
                     pcAddControl(new CButtonControl(this, cRZ6Size(38, 38),
                                                     ParamRef{lDev, r.ulChIdx, 1, 1, lDev, s.lChannel},
                                                     pcRZ6Image(RZ6_IMG_ROUTING_OFF),
                                                     pcRZ6Image(RZ6_IMG_ROUTING_ON), 0, 0xC),
                                  V0);
             }
             return nullptr; // added above
         }},
        // The output's limiter.
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         {
             return m_pcOutputLimiterAutoButton[s.ulIndex] =
                        new CButtonControl(this, cRZ6Size(52, 22), s.cRef(4, 5), pcRZ6Image(RZ6_IMG_AUTO_OFF),
                                           pcRZ6Image(RZ6_IMG_AUTO_ON), 0, 0x40);
         }},
        {B::OUTPUTS, V06, false,
         [&](const S& s)
         { return m_pcOutputLimiterThresholdText[s.ulIndex] = pcText(s.cRef(4, 0), 52, -3000, lMaxGain); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         { return m_pcOutputLimiterAttackText[s.ulIndex] = pcText(s.cRef(4, 1), 52, 100, 100000); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         { return m_pcOutputLimiterReleaseText[s.ulIndex] = pcText(s.cRef(4, 2), 52, 2, 32); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         { return m_pcOutputClipThresholdText[s.ulIndex] = pcText(s.cRef(4, 3), 52, 200, 1200); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s) { return m_pcOutputClipReleaseText[s.ulIndex] = pcText(s.cRef(4, 4), 52, 2, 32); }},
        // Clicking the thumbnail opens the EQ view on its channel.
        {B::BOTH, V06, false,
         [&](const S& s)
         {
             auto* pc = m_pcChannelEQButton[s.lChannel] =
                 new CEQButtonControl(this, cRZ6Size(50, 30), cRZ6DeviceRef(lDev, 0, 1, 1, s.lChannel),
                                      nullptr, nullptr, 0xFF008000, 0x10001);
             pc->m_cCurveColour = CXPColour(0xFFD0D0D0);
             return pc;
         }},
    });
    m_vecViewControls[VIEW_MAIN].push_back(m_pcLibraryView);
}

void CRZ6ControlPanel::vBuildInputEQ(uint32_t in)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(in);
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V1 = ulViewMask({VIEW_EQ});

    CPEQControl* pcGraph =
        pcAddControl(new CPEQControl(this, cRZ6Size(15, 15), ParamRef{lDev, c, 3, 99, 0, 0}, 0), V1);
    pcGraph->m_cBackgroundColour = CXPColour(m_ulGraphAccent);
    pcGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    pcGraph->m_cPhaseColour = CXPColour(m_ulGraphHighlight);
    pcGraph->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    m_pcPEQGraph[in] = pcGraph;
    auto pcBypass = [&](const ParamRef& r)
    {
        return pcAddControl(new CButtonControl(this, cRZ6Size(50, 20), r, pcRZ6Image(RZ6_IMG_BYPASS_OFF),
                                               pcRZ6Image(RZ6_IMG_BYPASS_ON), 0, 0),
                            V1);
    };
    auto pcText = [&](const ParamRef& r, int32_t lMin, int32_t lMax)
    {
        return pcAddControl(new CTextControl(this, cRZ6Size(70, 15), r, lMin, lMax, nullptr, RZ6_TEXT_FLAGS),
                            V1);
    };
    m_pcInputEQBypassButton[in] = pcBypass(ParamRef{lDev, c, -1, 34, 0, 0});
    m_pcForceFlatButton[in] = pcAddControl(
        new CButtonControl(this, cRZ6Size(50, 20), cRZ6DeviceRef(lDev, 0, 36, c), nullptr, nullptr, 0, 0),
        V1);
    m_pcForceFlatButton[in]->m_strCaption = CXPString("Force Flat");
    m_pcForceFlatButton[in]->m_iFontSize = 7;
    CEQButtonControl* pcThumb = m_pcChannelEQButton[in];
    for (uint32_t b = 0; b < INPUT_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        m_pcInputPEQTypeButton[in][b] =
            pcAddControl(new CEQTypeButtonControl(this, cRZ6Size(30, 30), ParamRef{lDev, c, 3, 4, lb, 0},
                                                  nullptr, nullptr, ulAccent, 0x2000),
                         V1);
        m_pcInputPEQGainText[in][b] = pcText(ParamRef{lDev, c, 3, 1, lb, 0}, -3000, 1500);
        m_pcInputPEQFreqText[in][b] = pcText(ParamRef{lDev, c, 3, 2, lb, 0}, 2000, 2000000);
        m_pcInputPEQQText[in][b] = pcText(ParamRef{lDev, c, 3, 3, lb, 0}, 40, 12800);
        m_pcInputPEQBypassButton[in][b] = pcBypass(ParamRef{lDev, c, 3, 5, lb, 0});
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(in, b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    }
    if (CFilterObj* pcHPF = m_pcDevice->pcGetChannelObject(in, INPUT_BANDS))
        pcGraph->vAddCurve(pcHPF), pcThumb->vAddCurve(pcHPF);
    m_pcInputHPFTypeButton[in] =
        pcAddControl(new CXoverTypeButtonControl(this, cRZ6Size(30, 30), ParamRef{lDev, c, 3, 4, 8, 0},
                                                 nullptr, nullptr, ulAccent, 0xA000),
                     V1);
    m_pcInputHPFFreqText[in] = pcText(ParamRef{lDev, c, 3, 2, 8, 0}, 1000, 2000000);
    m_pcInputHPFBypassButton[in] = pcBypass(ParamRef{lDev, c, 3, 5, 8, 0});
}

void CRZ6ControlPanel::vBuildOutputEQ(uint32_t out)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ch = MAX_INPUTS + out;
    const int32_t c = static_cast<int32_t>(ch);
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V1 = ulViewMask({VIEW_EQ});

    CPEQControl* pcGraph =
        pcAddControl(new CPEQControl(this, cRZ6Size(15, 15), ParamRef{lDev, c, 3, 99, 0, 0}, 0), V1);
    pcGraph->m_cBackgroundColour = CXPColour(m_ulGraphAccent);
    pcGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    pcGraph->m_cPhaseColour = CXPColour(m_ulGraphHighlight);
    pcGraph->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    m_pcPEQGraph[ch] = pcGraph;
    auto pcNarrowBypass = [&](const ParamRef& r)
    {
        return pcAddControl(new CButtonControl(this, cRZ6Size(35, 23), r,
                                               pcRZ6Image(RZ6_IMG_NARROW_BYPASS_OFF),
                                               pcRZ6Image(RZ6_IMG_NARROW_BYPASS_ON), 0, 0),
                            V1);
    };
    auto pcText = [&](const ParamRef& r, int32_t lMin, int32_t lMax, uint32_t ulFlags)
    { return pcAddControl(new CTextControl(this, cRZ6Size(70, 15), r, lMin, lMax, nullptr, ulFlags), V1); };
    m_pcOutputEQBypassButton[out] =
        pcAddControl(new CButtonControl(this, cRZ6Size(50, 20), ParamRef{lDev, c, -1, 34, 0, 0},
                                        pcRZ6Image(RZ6_IMG_BYPASS_OFF), pcRZ6Image(RZ6_IMG_BYPASS_ON), 0, 0),
                     V1);
    m_pcForceFlatButton[ch] = pcAddControl(
        new CButtonControl(this, cRZ6Size(50, 20), cRZ6DeviceRef(lDev, 0, 36, c), nullptr, nullptr, 0, 0),
        V1);
    m_pcForceFlatButton[ch]->m_strCaption = CXPString("Force Flat");
    m_pcForceFlatButton[ch]->m_iFontSize = 7;
    m_pcOutputFIRImage[out] =
        pcAddControl(new CImageControl(this, cRZ6Size(20, 20), ParamRef{lDev, 0, 500, 0, 0, 0},
                                       pcRZ6Image(RZ6_IMG_FIR_BLUE), 0),
                     V1);
    CEQButtonControl* pcThumb = m_pcChannelEQButton[ch];
    for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        m_pcOutputPEQTypeButton[out][b] =
            pcAddControl(new CEQTypeButtonControl(this, cRZ6Size(30, 30), ParamRef{lDev, c, 3, 4, lb, 0},
                                                  nullptr, nullptr, ulAccent, 0x2000),
                         V1);
        m_pcOutputPEQGainText[out][b] = pcText(ParamRef{lDev, c, 3, 1, lb, 0}, -3000, 1500, 0x4A0101);
        m_pcOutputPEQFreqText[out][b] = pcText(ParamRef{lDev, c, 3, 2, lb, 0}, 2000, 2000000, 0x24A0101);
        m_pcOutputPEQQText[out][b] = pcText(ParamRef{lDev, c, 3, 3, lb, 0}, 40, 12800, RZ6_TEXT_FLAGS);
        m_pcOutputPEQBypassButton[out][b] = pcNarrowBypass(ParamRef{lDev, c, 3, 5, lb, 0});
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(ch, b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    }
    for (uint32_t ulFilter : {OUTPUT_BANDS, OUTPUT_BANDS + 1})
        if (CFilterObj* pcFilter = m_pcDevice->pcGetChannelObject(ch, ulFilter))
            pcGraph->vAddCurve(pcFilter), pcThumb->vAddCurve(pcFilter);
    m_pcOutputHPFTypeButton[out] =
        pcAddControl(new CXoverTypeButtonControl(this, cRZ6Size(30, 30), ParamRef{lDev, c, 3, 4, 16, 0},
                                                 nullptr, nullptr, ulAccent, 0xA000),
                     V1);
    m_pcOutputLPFTypeButton[out] =
        pcAddControl(new CXoverTypeButtonControl(this, cRZ6Size(30, 30), ParamRef{lDev, c, 3, 4, 17, 0},
                                                 nullptr, nullptr, ulAccent, 0xC000),
                     V1);
    m_pcOutputHPFFreqText[out] = pcText(ParamRef{lDev, c, 3, 2, 16, 0}, 1000, 2000000, 0x2480101);
    m_pcOutputLPFFreqText[out] = pcText(ParamRef{lDev, c, 3, 2, 17, 0}, 2000, 2000000, 0x2480101);
    m_pcOutputLPFBypassButton[out] = pcNarrowBypass(ParamRef{lDev, c, 3, 5, 17, 0});
}

void CRZ6ControlPanel::vBuildDEQAndGEQ()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const int32_t lMaxGain = RZ6_PANEL_MAX_GAIN;
    const uint64_t V2 = ulViewMask({VIEW_DEQ}), V3 = ulViewMask({VIEW_GEQ});

    // Built for input A; the DEQ view binds the selected input (vSelectViewChannel).
    m_pcDEQGraph =
        pcAddControl(new CDEQControl(this, cRZ6Size(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0), V2, true);
    m_pcDEQGraph->m_cBackgroundColour = CXPColour(m_ulGraphAccent);
    m_pcDEQGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    m_pcDEQGraph->m_cSelectionColour = CXPColour(ulGetBackgroundColour());
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        auto pcText = [&](int32_t lMthd, int32_t lMin, int32_t lMax)
        {
            return pcAddControl(new CTextControl(this, cRZ6Size(70, 15), ParamRef{lDev, 0, 6, lMthd, lb, 0},
                                                 lMin, lMax, nullptr, RZ6_TEXT_FLAGS),
                                V2);
        };
        m_pcDEQTypeButton[b] =
            pcAddControl(new CEQTypeButtonControl(this, cRZ6Size(30, 30), ParamRef{lDev, 0, 6, 4, lb, 0},
                                                  nullptr, nullptr, ulAccent, 0x6000),
                         V2);
        m_pcDEQGainText[b] = pcText(1, 600, 1800);
        m_pcDEQFreqText[b] = pcText(2, 2000, 2000000);
        m_pcDEQQText[b] = pcText(3, 40, 12800);
        m_pcDEQBypassButton[b] = pcAddControl(
            new CButtonControl(this, cRZ6Size(50, 20), ParamRef{lDev, 0, 6, 11, lb, 0},
                               pcRZ6Image(RZ6_IMG_BYPASS_OFF), pcRZ6Image(RZ6_IMG_BYPASS_ON), 0, 0),
            V2);
        m_pcDEQThresholdText[b] = pcText(5, lMaxGain - 5200, lMaxGain);
        m_pcDEQAttackText[b] = pcText(7, 100, 400000);
        m_pcDEQReleaseText[b] = pcText(8, 200, 3000000);
        m_pcDEQRatioText[b] = pcText(6, 2, 16);
        m_pcDEQCompGraph[b] =
            pcAddControl(new CCompGraphControl(this, cRZ6Size(52, 52), ParamRef{lDev, 0, 6, 0, lb, 0}, 1,
                                               lMaxGain, lMaxGain - 5200, m_ulCompFirst, m_ulCompSecond),
                         V2);
        auto* pcMode = m_pcDEQModeCombo[b] = pcAddControl(
            new CComboBoxControl(this, cRZ6Size(70, 15), ParamRef{lDev, 0, 6, 10, lb, 0}, ulAccent, 4), V2);
        pcMode->vAddItem(CXPString("Boost Above"), 1);
        pcMode->vAddItem(CXPString("Cut Above"), 2);
        pcMode->vAddItem(CXPString("Boost Below"), 4);
        pcMode->vAddItem(CXPString("Cut Below"), 8);
    }

    m_pcGEQGraph =
        pcAddControl(new CGEQControl(this, cRZ6Size(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0), V3);
    m_pcGEQGraph->m_cBackgroundColour = CXPColour(m_ulGraphAccent);
    m_pcGEQGraph->m_cCurveColour = CXPColour(0xFFD0D0D0);
    m_pcGEQBypassButton =
        pcAddControl(new CButtonControl(this, cRZ6Size(50, 20), ParamRef{lDev, 0, 11, 1, 0, 0},
                                        pcRZ6Image(RZ6_IMG_BYPASS_OFF), pcRZ6Image(RZ6_IMG_BYPASS_ON), 0, 0),
                     V3);
    m_pcGEQForceFlatButton = pcAddControl(
        new CButtonControl(this, cRZ6Size(50, 20), cRZ6DeviceRef(lDev, 0, 35), nullptr, nullptr, 0, 0), V3);
    m_pcGEQForceFlatButton->m_strCaption = CXPString("Force Flat");
    m_pcGEQForceFlatButton->m_iFontSize = 7;
    for (uint32_t b = 0; b < GEQ_BANDS; ++b)
    {
        const ParamRef r{lDev, 0, 11, 0, static_cast<int32_t>(b), 0};
        auto* pcFader = m_pcGEQFader[b] =
            pcAddControl(new CFaderControl(this, CXPRect{0, 0, iScale(16), 200},
                                           pcRZ6Image(RZ6_IMG_FADER_GEQ), r, 1, 1200, -1200),
                         V3);
        pcFader->m_nScaleMarks = 9;
        pcFader->m_nSubdivisions = 4;
        auto* pcText = m_pcGEQGainText[b] =
            pcAddControl(new CTextControl(this, cRZ6Size(52, 15), r, -3000, 1500, nullptr, 0x4A0100), V3);
        pcText->m_cTextStyle.m_iSize = 750;
    }
}

void CRZ6ControlPanel::vBuildLogoAndName()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint64_t ALL = ulViewMask({0, 1, 2, 3, 4, 5, 6});
    const CXPImage* pcLogo = pcRZ6Image(RZ6_IMG_LOGO_MAKER);
    m_pcLogoImage =
        pcAddControl(new CImageControl(this, CXPRect{0, 0, pcLogo->nGetWidth() / 4, pcLogo->nGetHeight() / 4},
                                       ParamRef{lDev, 0, 500, 0, 0, 0}, pcRZ6Image(RZ6_IMG_LOGO_MAKER), 0),
                     ALL);
    m_pcDeviceNameText = pcAddControl(
        new CTextControl(this, cRZ6Size(400, 25), cRZ6DeviceRef(lDev, 0, 8), 0, 0, nullptr, 0x440000), ALL);
    m_pcDeviceNameText->m_cTextStyle.m_iSize = 1400;
}

void CRZ6ControlPanel::vBuildSystemAndPresets()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V4 = ulViewMask({VIEW_PRESETS}), V5 = ulViewMask({VIEW_SYSTEM});

    auto pcCaptioned =
        [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, uint32_t ulStyle, uint64_t ulViews)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cRZ6Size(w, h), cRZ6DeviceRef(lDev, 0, lMthd),
                                                   nullptr, nullptr, ulAccent, ulStyle),
                                ulViews);
        pc->m_strCaption = CXPString(pszCaption);
        pc->m_iFontSize = 8;
        return pc;
    };
    auto pcIcon = [&](int32_t lMthd, ERZ6Image eImage)
    {
        return pcAddControl(new CButtonControl(this, cRZ6Size(30, 30), cRZ6DeviceRef(lDev, 0, lMthd),
                                               pcRZ6Image(eImage), pcRZ6Image(eImage), ulAccent, 0x40),
                            V4);
    };

    m_pcUpgradeFirmwareButton = pcCaptioned(11, "Upgrade Firmware", 120, 15, 0, V5);
    m_pcLockButton = pcCaptioned(32, "Lock Device", 120, 15, 0, V5);
    m_pcAdvancedButton = pcCaptioned(42, "Advanced", 50, 15, 0, V5);
    m_pcDHCPCheckBox = pcAddControl(
        new CCheckBoxControl(this, CXPString(""), cRZ6DeviceRef(lDev, 0, 43), cRZ6Size(10, 10), 0x40001), V5);
    m_pcDHCPCheckBox->m_cTextStyle.m_iSize = 800;
    m_pcIPAddressText = pcAddControl(
        new CTextControl(this, cRZ6Size(100, 15), cRZ6DeviceRef(lDev, 0, 44), 0, 0, nullptr, 0x440000), V5);
    m_pcSubnetMaskText = pcAddControl(
        new CTextControl(this, cRZ6Size(50, 15), cRZ6DeviceRef(lDev, 0, 45), 0, 24, nullptr, 0x440000), V5);
    m_pcApplyButton = pcCaptioned(46, "Apply", 80, 15, 0x2, V5);
    m_pcGetFirmwareImagesButton = pcCaptioned(47, "Get Firmware Images", 120, 15, 0, V5);

    m_pcPresetStoreButton = pcCaptioned(13, "Store", 60, 20, 0x2, V4);
    m_pcPresetRecallButton = pcCaptioned(14, "Recall", 60, 20, 0x2, V4);
    m_pcPresetDeleteButton = pcCaptioned(15, "Delete", 60, 20, 0x2, V4);
    m_pcPresetRenameButton = pcCaptioned(16, "Rename", 60, 20, 0x2, V4);
    // The preset list comes next in creation order; it is placed by vSetPresetList.
    m_pcSavePresetFileButton = pcIcon(25, RZ6_IMG_SAVE);
    m_pcOpenPresetFileButton = pcIcon(24, RZ6_IMG_OPEN_FILE);
    m_pcResetSettingsButton = pcCaptioned(26, "Reset Current Settings to Default", 200, 30, 0, V4);
    m_pcOpenLibraryFileButton = pcIcon(29, RZ6_IMG_OPEN_FILE);
    m_pcSaveLibraryFileButton = pcIcon(28, RZ6_IMG_SAVE);

    for (int32_t k = static_cast<int32_t>(NUM_IO_MODES) - 1; k >= 0; --k)
    {
        auto* pc = pcAddControl(
            new CComboBoxControl(this, cRZ6Size(100, 15), cRZ6DeviceRef(lDev, 0, 27, k), ulAccent, 4), V5);
        pc->vAddItem(CXPString("Analogue"), 0);
        pc->vAddItem(CXPString("AES"), 1);
        m_pcIOModeCombo[k] = pc;
    }
}

void CRZ6ControlPanel::vSetPresetList(CScrollableListControl* pcList)
{
    if (!pcList || m_pcPresetList)
        return;
    // Keep the creation order: the list follows the Rename button.
    auto it = std::find(m_vecControls.begin(), m_vecControls.end(), m_pcPresetRenameButton);
    m_vecControls.insert(it == m_vecControls.end() ? it : it + 1, pcList);
    vInsertIntoView(VIEW_PRESETS, pcList, m_pcPresetRenameButton);
    m_pcPresetList = pcList;
    m_pcPresetList->vSetSelectionColour(ulGetAccentColour());
    m_pcPresetList->vSetVisible(nGetCurrentView() == VIEW_PRESETS);
    vRelayout();
}

// ---------------------------------------------------------------- colours and title

uint32_t CRZ6ControlPanel::ulGetAccentColour()
{
    return 0xFF009CBE;
}

uint32_t CRZ6ControlPanel::ulGetBackgroundColour()
{
    switch (m_pcDevice->m_ulModelId)
    {
    case 301:
    case 311:
        return 0xFF606060;
    case 302:
    case 312:
        return 0xFF202020;
    default:
        return ulGetAccentColour();
    }
}

uint32_t CRZ6ControlPanel::ulGetHighlightColour()
{
    return m_pcDevice->bIsQVLDevice() ? 0xFF009CBE : 0xFFFFFFFF;
}

CXPString CRZ6ControlPanel::strGetTitle()
{
    return CXPString(std::string(pszRZ6TitlePrefix(m_pcDevice->m_ulModelId)) +
                     m_pcDevice->m_strName.sGetString());
}

// ---------------------------------------------------------------- painting, mouse, meters

void CRZ6ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (rDirty.right == rDirty.left || rDirty.bottom == rDirty.top)
        return;
    cContext.vSaveGState();
    cContext.vClipToRect(cGfxRect(rDirty));
    vDrawPanel(cContext, rDirty);
    if (m_pcCore)
    {
        const std::vector<CBaseControl*>* pvec = pcGetControls();
        for (CBaseControl* pc : *pvec)
            if (pc && pc != m_pcCaptureControl && pc->bIsVisible() &&
                CBaseControl::bRectsMeet(pc->cGetRect(), rDirty))
                pc->vDraw(cContext, rDirty);
        if (m_pcCaptureControl && m_pcCaptureControl->bIsVisible() &&
            CBaseControl::bRectsMeet(m_pcCaptureControl->cGetRect(), rDirty))
            m_pcCaptureControl->vDraw(cContext, rDirty);
    }
    cContext.vRestoreGState();
}

int32_t CRZ6ControlPanel::lGetChannelMenuChannel(const CXPPoint& p) const
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const int32_t g = iScale(6);
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);
    const int32_t nCh = static_cast<int32_t>(ulNumChannels());
    const int32_t nView = nGetCurrentView();
    const auto bIn = [](int32_t v, int32_t a, int32_t b)
    { return v >= std::min(a, b) && v <= std::max(a, b); };
    switch (nView)
    {
    case VIEW_MAIN:
    case VIEW_MONITOR:
    {
        // A model without channels has no columns (and nothing to divide by).
        if (nCh == 0 || !bIn(p.y, iScale(70), H - g))
            return -1;
        const int32_t s =
            static_cast<int32_t>(static_cast<uint32_t>(W - (iScale(8) + 2 * g)) / static_cast<uint32_t>(nCh));
        for (int32_t i = 0; i < nIn; ++i)
            if (bIn(p.x, g + i * s + iScale(3), g + (i + 1) * s - iScale(3)))
                return i;
        for (int32_t i = nIn; i < nCh; ++i)
            if (bIn(p.x, g + iScale(8) + i * s + iScale(3), g + iScale(8) + (i + 1) * s - iScale(3)))
                return i - nIn + static_cast<int32_t>(MAX_INPUTS);
        return -1;
    }
    case VIEW_EQ:
    case VIEW_DEQ:
    case VIEW_GEQ:
    {
        const uint32_t ulSel = m_ulSelectedChannel.load();
        const CBaseControl* pcGraph = nullptr;
        if (nView == VIEW_EQ)
            pcGraph = ulSel < MAX_CHANNELS ? m_pcPEQGraph[ulSel] : nullptr;
        else if (nView == VIEW_DEQ)
            pcGraph = m_pcDEQGraph;
        else
            pcGraph = m_pcGEQGraph;
        if (!pcGraph)
            return -1;
        if (bIn(p.x, g, W - iScale(3)) && bIn(p.y, pcGraph->m_cRect.top, H - g))
            return static_cast<int32_t>(ulSel);
        return -1;
    }
    case VIEW_PRESETS:
    case VIEW_SYSTEM:
        return 0;
    default:
        return -1;
    }
}

void CRZ6ControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    const auto bInside = [&cPoint](const CBaseControl* pc)
    {
        if (!pc)
            return false;
        const CXPRect r = CBaseControl::cNormalised(pc->m_cRect);
        return cPoint.x >= r.left && cPoint.x <= r.right && cPoint.y >= r.top && cPoint.y <= r.bottom;
    };
    const auto bIn = [](int32_t v, int32_t a, int32_t b)
    { return v >= std::min(a, b) && v <= std::max(a, b); };
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, g = iScale(6);
    const int32_t nView = nGetCurrentView();
    if (nType == MOUSE_RIGHT_DOWN)
    {
        const int32_t lChannel = lGetChannelMenuChannel(cPoint);
        if (lChannel >= 0 && m_fnChannelMenu)
            m_fnChannelMenu(static_cast<uint32_t>(lChannel), cPoint);
        return;
    }
    if (nType != MOUSE_LEFT_DOWN)
        return;
    const uint32_t ulSel = m_ulSelectedChannel.load();
    if (nView == VIEW_MAIN)
    {
        if (m_bLibraryShown && !bInside(m_pcLibraryView) && !bInside(m_pcModuleLibraryButton))
        {
            m_bLibraryShown = false;
            m_pcLibraryView->vSetVisible(false);
            SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uint64_t>(this), 0);
        }
        return;
    }
    if (nView == VIEW_EQ)
    {
        const bool bInput = ulSel < MAX_INPUTS;
        const uint32_t ulCols = bInput ? INPUT_BANDS + 1 : OUTPUT_BANDS + 2;
        const uint32_t ulBands = bInput ? INPUT_BANDS : OUTPUT_BANDS;
        const CPEQControl* pcFirst = m_pcPEQGraph[bInput ? 0 : MAX_INPUTS];
        CPEQControl* pcGraph = ulSel < MAX_CHANNELS ? m_pcPEQGraph[ulSel] : nullptr;
        if (pcFirst && pcGraph)
        {
            const int32_t col = (W - 2 * g) / static_cast<int32_t>(ulCols);
            for (uint32_t b = 0; b < ulBands; ++b)
            {
                const int32_t lb = static_cast<int32_t>(b);
                if (bIn(cPoint.x, g + (lb + 1) * col + iScale(5), g + (lb + 2) * col - iScale(5)) &&
                    bIn(cPoint.y, pcFirst->m_cRect.bottom + g + iScale(20), H - g - iScale(5)))
                {
                    pcGraph->vSetSelectedCurve(lb);
                    vecDirty.push_back(pcGraph->m_cRect);
                }
            }
        }
        if (m_bSmaartShown && !bInside(m_pcSmaartControl) && !bInside(m_pcSmaartButton))
        {
            m_bSmaartShown = false;
            m_pcSmaartControl->vSetVisible(false);
            SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uint64_t>(this), 0);
        }
        return;
    }
    if (nView == VIEW_DEQ && ulSel < MAX_INPUTS && m_pcDEQGraph)
    {
        const int32_t col = (W - (iScale(8) + 2 * g)) / 3;
        for (int32_t b = 0; b < static_cast<int32_t>(DEQ_BANDS); ++b)
            if (bIn(cPoint.x, g + b * col + iScale(5), g + (b + 1) * col - iScale(5)) &&
                bIn(cPoint.y, m_pcDEQGraph->m_cRect.bottom + iScale(25), H - g - iScale(10)))
            {
                m_pcDEQGraph->vSetSelectedBand(b);
                vecDirty.push_back(m_pcDEQGraph->m_cRect);
            }
    }
}

void CRZ6ControlPanel::vMarkAllDirty()
{
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
    {
        if (m_pcChannelMeter[ch])
            m_pcChannelMeter[ch]->m_bFullRedraw = 1;
        if (m_pcChannelMonitorMeter[ch])
            m_pcChannelMonitorMeter[ch]->m_bFullRedraw = 1;
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        m_pcOutputGRMeter[o]->m_bFullRedraw = 1;
        m_pcOutputMonitorGRMeter[o]->m_bFullRedraw = 1;
    }
}

void CRZ6ControlPanel::vAttachHostView(CPanelHostView* pView)
{
    CBaseControlPanel::vAttachHostView(pView);
    m_bShown = pcGetHostView() != nullptr;
}

void CRZ6ControlPanel::vOnLibraryChanged()
{
    if (m_pcLibraryView)
        m_pcLibraryView->vRebuild();
}

void CRZ6ControlPanel::vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset)
{
    const uint32_t ulSel = m_ulSelectedChannel.load();
    if (nGetCurrentView() != VIEW_EQ || ulSel >= MAX_CHANNELS || !m_pcPEQGraph[ulSel])
        return;
    vFeedMeasurementTrace(*this, m_pcPEQGraph[ulSel], vecPoints, ulSlot, lGainOffset);
}
