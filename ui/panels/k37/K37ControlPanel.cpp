#include "ui/panels/k37/K37ControlPanel.h"

// Construction, colours, title, painting, mouse and the thread hand-over of the K37 panel.

#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/FilterObj.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/MeasurementTraceFeed.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"
#include "ui/panels/common/ChannelStripBuilder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace
{
// The images every K37 panel shares: sixteen of the controls and the panel drawing, then the nine
// brand logos. Loaded by the first panel, freed by the last.
enum ESharedImage : size_t
{
    IMG_FADER_BLUE,
    IMG_FADER_RED,
    IMG_MUTE_ON,
    IMG_MUTE_OFF,
    IMG_POLARITY_ON,
    IMG_POLARITY_OFF,
    IMG_AUTO_OFF,
    IMG_AUTO_ON,
    IMG_BYPASS_OFF,
    IMG_BYPASS_ON,
    IMG_OPEN_FILE,
    IMG_SAVE,
    IMG_ROUTING_ON,
    IMG_ROUTING_OFF,
    IMG_OKT_BUTTON_ON,
    IMG_WARNING,
    IMG_LOGO_MAKER,
    IMG_LOGO_OKT,
    IMG_LOGO_BRASKNINE,
    IMG_LOGO_GRINDLE,
    IMG_LOGO_LXM,
    IMG_LOGO_WEN,
    IMG_LOGO_TARPO,
    IMG_LOGO_216,
    IMG_LOGO_224,
    IMG_COUNT
};

constexpr const char* s_apszImageNames[IMG_COUNT] = {
    "Fader_BlueSVG",
    "Fader_RedSVG",
    "Button_Mute_ON_Short_SVG",
    "Button_Mute_Off_Short_SVG",
    "Button_Phase_Pol_1_ON",
    "Button_Phase_Pol_1_OFF",
    "Button_Auto_OFF_SVG",
    "Button_Auto_ON_SVG",
    "Button_Byp_Off_SVG",
    "Button_Byp_ON_SVG",
    "OpenFileIconSVG",
    "SaveIconSVG",
    "RoutingButtonOnSVG",
    "RoutingButtonOffSVG",
    "OKT_ButtonOnSVG",
    "WarningIconSVG",
    "K37Logo_QVLSVG",
    "K37Logo_OKTSVG",
    "K37Logo_BraskNineSVG",
    "K37Logo_GrindleSVG",
    "K37Logo_LXMSVG",
    "K37Logo_WENSVG",
    "K37Logo_TarpoSVG",
    "K37Logo_216SVG",
    "K37Logo_224SVG",
};

// Main thread only, as panels are built and deleted there.
CSharedImageCache s_cImages(s_apszImageNames, IMG_COUNT);

CXPImage* pcImage(ESharedImage e)
{
    return s_cImages.pcImage(e);
}

constexpr uint32_t ALL_VIEWS = 0x3F;
constexpr uint32_t TEXT_FLAGS = 0x4A3101;

ParamRef cDeviceRef(int32_t lDevice, int32_t lObj, int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0)
{
    return ParamRef{lDevice, -1, lObj, lMthd, lEx1, lEx2};
}

CXPRect cSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// Brand set S: the maker's own brand and the LXM, Grindle, Tarpo and WEN brands.
bool bInBrandSetS(const CK37Device& d)
{
    return d.bIsQVLDevice() || d.bIsLXMDevice() || d.bIsGrindleDevice() || d.bIsTarpoDevice() ||
           d.bIsWENDevice();
}

// Title prefix of a family type code: brand and model followed by " - ".
std::string strTitlePrefix(const CK37Device& d)
{
    const int32_t t = d.m_ulModelId;
    if (!CK37Device::bIsK37Model(t))
        return std::string();
    const char* pchBrand = "QVL";
    if (d.bIsOKTDevice())
        pchBrand = "OKT";
    else if (d.bIsBraskNineDevice())
        pchBrand = "BraskNine";
    else if (d.bIsGrindleDevice())
        pchBrand = "Grindle";
    else if (d.bIsLXMDevice())
        pchBrand = "LXM";
    else if (d.bIsWENDevice())
        pchBrand = "WEN";
    else if (d.bIsTarpoDevice())
        pchBrand = "Tarpo";
    if (t == 201)
        return "QVL K37 - ";
    if (t == 209)
        return "QVL UK37 - ";
    return std::string(pchBrand) + " K37-" + std::to_string(t) + " - ";
}
} // namespace

// ---------------------------------------------------------------- construction

CK37ControlPanel::CK37ControlPanel(CK37Device* pDevice, CCore* pCore)
    : CFamilyControlPanel(pCore, {VIEW_OVERVIEW, VIEW_EQ, VIEW_DEQ, VIEW_PRESETS, VIEW_SYSTEM, VIEW_MONITOR},
                          VIEW_OVERVIEW),
      m_pcDevice(pDevice), m_cImageShare(s_cImages)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    m_ulInputs = std::min<uint32_t>(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
    m_ulOutputs = std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);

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
                m_pcPEQGraph[m_ulInputs + o]->m_vecOverlayGraphs.push_back(m_pcPEQGraph[m_ulInputs + p]);
    vBuildDEQ();
    vBuildPresetsAndSystem();
    vBuildLockRules();

    vSwitchView(VIEW_OVERVIEW);
}

CK37ControlPanel::~CK37ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

int32_t CK37ControlPanel::nGetSharedImageCount()
{
    return s_cImages.nGetUserCount();
}

bool CK37ControlPanel::bSharedImagesLoaded()
{
    return s_cImages.bIsLoaded();
}

void CK37ControlPanel::vBuildHeader()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    CXPImage* pcOnImage = m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr;

    auto pcViewButton = [&](int32_t lMthd, const char* pchCaption)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cSize(50, 20), cDeviceRef(lDev, 0, lMthd), nullptr,
                                                   pcOnImage, ulAccent, 0),
                                ALL_VIEWS);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 9;
        return pc;
    };

    m_pcIdentifyButton = pcAddControl(
        new CButtonControl(this, cSize(50, 23), cDeviceRef(lDev, 0, 11), nullptr, nullptr, ulAccent, 0),
        ALL_VIEWS);
    m_pcIdentifyButton->m_strCaption = CXPString("ID");
    m_pcIdentifyButton->m_iFontSize = 9;
    m_pcOnlineStatusText = pcAddControl(
        new CTextControl(this, cSize(100, 25), cDeviceRef(lDev, 0, 35), 0, 0, nullptr, 0x80004), ALL_VIEWS);
    m_pcOnlineStatusText->m_cTextStyle.m_iSize = 1800;
    m_pcEQViewButton = pcViewButton(1, "EQ");
    m_pcDEQViewButton = pcViewButton(2, "DEQ");
    m_pcPresetsViewButton = pcViewButton(3, "Presets");
    m_pcSystemViewButton = pcViewButton(4, "System");
    m_pcMonitorViewButton = pcViewButton(5, "Monitor");
    m_pcRoutingModeText = pcAddControl(
        new CTextControl(this, cSize(300, 15), cDeviceRef(lDev, 0, 22), 0, 0, nullptr, 0x440004), ALL_VIEWS);
    m_pcPresetNameText = pcAddControl(
        new CTextControl(this, cSize(300, 15), cDeviceRef(lDev, 0, 30), 0, 0, nullptr, 0x440004), ALL_VIEWS);
    m_pcRoutingViewButton = pcViewButton(8, "Routing");
    m_pcLimitersViewButton = pcViewButton(9, "Limiters");

    m_pcRoutingWizardButton = pcAddControl(
        new CButtonControl(this, cSize(100, 15), cDeviceRef(lDev, 0, 21), nullptr, nullptr, ulAccent, 0), 1u);
    m_pcRoutingWizardButton->m_strCaption = CXPString("Routing Wizard");
    m_pcRoutingWizardButton->m_iFontSize = 8;
    m_pcBandCurvesButton = pcAddControl(
        new CButtonControl(this, cSize(100, 15), cDeviceRef(lDev, 0, 32), nullptr, pcOnImage, ulAccent, 0),
        2u);
    m_pcBandCurvesButton->m_strCaption = CXPString("Show Global EQ");
    m_pcBandCurvesButton->m_iFontSize = 8;

    // Graph and phase colours by brand.
    CK37Device& d = *m_pcDevice;
    if (d.bIsOKTDevice())
        m_ulGraphColour = 0xFF60123A, m_ulPhaseColour = 0xFF811B50;
    else if (d.bIsBraskNineDevice())
        m_ulGraphColour = 0xFF600060, m_ulPhaseColour = 0xFF8C008C;
    else if (d.bIsGrindleDevice())
        m_ulGraphColour = 0xFF929191, m_ulPhaseColour = 0xFFC2C1C1;
    else if (d.bIsLXMDevice())
        m_ulGraphColour = 0xFF006D85, m_ulPhaseColour = 0xFF009CBE;
    else if (d.m_ulModelId == 224)
        m_ulGraphColour = 0xFF600000, m_ulPhaseColour = 0xFFB00000;
    else
        m_ulGraphColour = 0xFF006D85, m_ulPhaseColour = 0xFF009CBE;
}

void CK37ControlPanel::vBuildChannelStrips()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    CXPImage* pcOnImage = m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr;
    const bool bLettered = m_pcDevice->bHasLetteredOutputs();
    const int32_t lMaxGain = m_pcDevice->nGetMaxGain();
    const int32_t lMaxInputGain = m_pcDevice->nGetMaxInputGain();
    using B = CChannelStripBuilder;
    using S = CChannelStripBuilder::SStrip;
    const uint64_t V0 = 1u, V05 = 0x21u, V12 = 0x6u, V5 = 0x20u;

    auto pcText = [&](const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax, uint32_t ulFlags = TEXT_FLAGS)
    { return new CTextControl(this, cSize(w, 15), r, lMin, lMax, nullptr, ulFlags); };

    // One column per channel, inputs first; the device numbers outputs from MAX_INPUTS.
    const CChannelStripBuilder cBuilder(*this, lDev, m_ulInputs, m_ulOutputs,
                                        static_cast<int32_t>(MAX_INPUTS));
    cBuilder.vBuild({
        {B::BOTH, V12, false,
         [&](const S& s)
         {
             auto* pc = m_pcChannelTitleText[s.ulStrip] = new CTextControl(
                 this, cSize(250, 25), cDeviceRef(lDev, s.lChannel, 29), 0, 0, nullptr, 0x840004);
             pc->m_cTextStyle.m_iSize = 1100;
             return pc;
         }},
        {B::BOTH, V12, false,
         [&](const S& s)
         {
             auto* pc = m_pcChannelSelectButton[s.ulStrip] = new CButtonControl(
                 this, cSize(30, 20), cDeviceRef(lDev, s.lChannel, 6), nullptr, pcOnImage, ulAccent, 0);
             char chCaption[3] = {};
             if (s.bInput)
                 chCaption[0] = static_cast<char>('A' + s.ulIndex);
             else
                 chCaption[0] = static_cast<char>(bLettered ? 'A' + s.ulIndex : '1' + s.ulIndex);
             pc->m_strCaption = CXPString(chCaption);
             return pc;
         }},
        {B::BOTH, V05, false,
         [&](const S& s) { return m_pcGainText[s.ulStrip] = pcText(s.cRef(0, 0), 52, -3000, 1500); }},
        {B::BOTH, V05, false,
         [&](const S& s)
         {
             return m_pcGainFader[s.ulStrip] = new CFaderControl(
                        this, cSize(24, 200), pcImage(s.bInput ? IMG_FADER_BLUE : IMG_FADER_RED),
                        s.cRef(0, 0), 0, 1500, -3000);
         }},
        {B::BOTH, V0, true,
         [&](const S& s) {
             return m_pcLevelMeter[s.ulStrip] =
                        new CMeterControl(this, cSize(12, 200), s.cRef(7, 0), 0, 3000);
         }},
        {B::BOTH, V5, true,
         [&](const S& s)
         {
             return m_pcMonitorLevelMeter[s.ulStrip] =
                        new CMeterControl(this, cSize(15, 200), s.cRef(7, 0), 2, 3000);
         }},
        {B::OUTPUTS, V0, true,
         [&](const S& s)
         {
             return m_pcGainReductionMeter[s.ulIndex] =
                        new CGRMeterControl(this, cSize(12, 30), s.cRef(8, 0), 0, 1000);
         }},
        {B::OUTPUTS, V5, true,
         [&](const S& s) {
             return m_pcMonitorGRMeter[s.ulIndex] =
                        new CGRMeterControl(this, cSize(15, 200), s.cRef(8, 0), 1, 1000);
         }},
        {B::BOTH, V05, false,
         [&](const S& s)
         {
             auto* pc = m_pcChannelNameText[s.ulStrip] = pcText(cDeviceRef(lDev, s.lChannel, 20), 60, 0, 0);
             pc->m_cTextStyle.m_iSize = 800;
             return pc;
         }},
        {B::BOTH, V05, false,
         [&](const S& s)
         {
             return m_pcMuteButton[s.ulStrip] =
                        new CButtonControl(this, cSize(52, 15), s.cRef(0, 1), pcImage(IMG_MUTE_OFF),
                                           pcImage(IMG_MUTE_ON), 0xFF800000, 0);
         }},
        {B::BOTH, V05, false,
         [&](const S& s) { return m_pcDelayText[s.ulStrip] = pcText(s.cRef(2, 0), 60, 0, 1300000); }},
        {B::BOTH, V05, false,
         [&](const S& s)
         {
             return m_pcPolarityButton[s.ulStrip] =
                        new CButtonControl(this, cSize(52, 15), s.cRef(0, 2), pcImage(IMG_POLARITY_OFF),
                                           pcImage(IMG_POLARITY_ON), 0xFFD0D000, 0x40);
         }},
        // The input's compressor and its row of the matrix.
        {B::INPUTS, V0, true,
         [&](const S& s)
         {
             return m_pcCompGraph[s.ulIndex] =
                        new CCompGraphControl(this, cSize(52, 52), s.cRef(5, 0), 1, lMaxGain, lMaxGain - 5200,
                                              0xFFCCCCCC, m_ulGraphColour);
         }},
        {B::INPUTS, V0, false,
         [&](const S& s)
         { return m_pcCompThresholdText[s.ulIndex] = pcText(s.cRef(5, 0), 52, lMaxGain - 5200, lMaxGain); }},
        {B::INPUTS, V0, false,
         [&](const S& s) { return m_pcCompAttackText[s.ulIndex] = pcText(s.cRef(5, 2), 52, 100, 100000); }},
        {B::INPUTS, V0, false,
         [&](const S& s) { return m_pcCompReleaseText[s.ulIndex] = pcText(s.cRef(5, 3), 52, 200, 720000); }},
        {B::INPUTS, V0, false,
         [&](const S& s) { return m_pcCompRatioText[s.ulIndex] = pcText(s.cRef(5, 1), 52, 1, 16); }},
        {B::INPUTS, V0, false,
         [&](const S& s)
         { return m_pcCompKneeText[s.ulIndex] = pcText(s.cRef(5, 4), 52, 0, 1200, 0x14A3101); }},
        {B::INPUTS, V0, false,
         [&](const S& s) -> CBaseControl*
         {
             const uint32_t in = s.ulIndex;
             for (uint32_t o = 0; o < m_ulOutputs; ++o)
             {
                 const ParamRef r{lDev, static_cast<int32_t>(MAX_INPUTS + o), 1, 0, lDev, s.lChannel};
                 auto* pcKnob =
                     pcAddControl(new CKnobControl(this, cSize(34, 34), nullptr, r, 0, -4500, 0), V0);
                 pcKnob->m_iArcWidth = 6;
                 m_pcMatrixGainKnob[in][o] = pcKnob;
                 m_pcMatrixGainText[in][o] = pcAddControl(pcText(r, 52, -4500, 0), V0);
                 m_pcMatrixRouteButton[in][o] =
                     pcAddControl(new CButtonControl(
                                      this, cSize(38, 38), ParamRef{lDev, r.ulChIdx, 1, 1, lDev, s.lChannel},
                                      pcImage(IMG_ROUTING_OFF), pcImage(IMG_ROUTING_ON), 0, 0xC),
                                  V0);
             }
             return nullptr; // added above
         }},
        // The output's limiter.
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         {
             return m_pcLimiterAutoButton[s.ulIndex] =
                        new CButtonControl(this, cSize(52, 22), s.cRef(4, 5), pcImage(IMG_AUTO_OFF),
                                           pcImage(IMG_AUTO_ON), 0, 0x40);
         }},
        {B::OUTPUTS, V05, false,
         [&](const S& s)
         { return m_pcLimiterThresholdText[s.ulIndex] = pcText(s.cRef(4, 0), 52, -3000, lMaxInputGain); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         { return m_pcLimiterAttackText[s.ulIndex] = pcText(s.cRef(4, 1), 52, 100, 100000); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s) { return m_pcLimiterReleaseText[s.ulIndex] = pcText(s.cRef(4, 2), 52, 2, 32); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s) { return m_pcClipThresholdText[s.ulIndex] = pcText(s.cRef(4, 3), 52, 200, 1200); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s) { return m_pcClipReleaseText[s.ulIndex] = pcText(s.cRef(4, 4), 52, 2, 32); }},
        // Clicking the thumbnail opens the EQ view on its channel; its curves come with the EQ.
        {B::BOTH, V05, false,
         [&](const S& s)
         {
             auto* pc = m_pcEQThumbnail[s.ulStrip] =
                 new CEQButtonControl(this, cSize(50, 30), cDeviceRef(lDev, 0, 1, 1, s.lChannel), nullptr,
                                      nullptr, 0xFF008000, 0x10001);
             pc->m_cCurveColour = CXPColour(0xFFD0D0D0);
             return pc;
         }},
    });
}

void CK37ControlPanel::vBuildInputEQ(uint32_t in)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(in);
    const uint32_t ulAccent = ulGetAccentColour();
    CXPImage* pcOnImage = m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr;
    const bool bSetS = bInBrandSetS(*m_pcDevice);
    const uint32_t V1 = 2u;

    CPEQControl* pcGraph =
        pcAddControl(new CPEQControl(this, cSize(15, 15), ParamRef{lDev, c, 3, 99, 0, 0}, 0), V1);
    pcGraph->m_cBackgroundColour = CXPColour(m_ulGraphColour);
    pcGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    pcGraph->m_cPhaseColour = CXPColour(m_ulPhaseColour);
    pcGraph->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    m_pcPEQGraph[in] = pcGraph;
    m_pcInputEQBypassButton[in] =
        pcAddControl(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, -1, 33, 0, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V1);
    m_pcForceFlatButton[in] = pcAddControl(
        new CButtonControl(this, cSize(50, 20), cDeviceRef(lDev, -1, 34, c), nullptr, pcOnImage, 0, 0), V1);
    m_pcForceFlatButton[in]->m_strCaption = CXPString("Force Flat");
    m_pcForceFlatButton[in]->m_iFontSize = 7;
    CEQButtonControl* pcThumb = m_pcEQThumbnail[in];
    for (uint32_t b = 0; b < INPUT_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        m_pcInputBandTypeButton[in][b] =
            pcAddControl(new CEQTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, lb, 0},
                                                  nullptr, nullptr, ulAccent, bSetS ? 0x2000u : 0x1000u),
                         V1);
        m_pcInputBandGainText[in][b] =
            pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 1, lb, 0}, -3000, 1500,
                                          nullptr, TEXT_FLAGS),
                         V1);
        m_pcInputBandFreqText[in][b] =
            pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, lb, 0}, 2000, 2000000,
                                          nullptr, TEXT_FLAGS),
                         V1);
        m_pcInputBandQText[in][b] =
            pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 3, lb, 0}, 40, 12800,
                                          nullptr, TEXT_FLAGS),
                         V1);
        m_pcInputBandBypassButton[in][b] =
            pcAddControl(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, 3, 5, lb, 0},
                                            pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                         V1);
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(in, b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    }
    if (CFilterObj* pcHPF = m_pcDevice->pcGetChannelObject(in, 6))
        pcGraph->vAddCurve(pcHPF), pcThumb->vAddCurve(pcHPF);
    m_pcInputHPFTypeButton[in] =
        pcAddControl(new CXoverTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, 6, 0}, nullptr,
                                                 nullptr, ulAccent, bSetS ? 0xA000u : 0x3000u),
                     V1);
    m_pcInputHPFFreqText[in] =
        pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, 6, 0}, 1000, 2000000,
                                      nullptr, TEXT_FLAGS),
                     V1);
    m_pcInputHPFBypassButton[in] =
        pcAddControl(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, 3, 5, 6, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V1);
}

void CK37ControlPanel::vBuildOutputEQ(uint32_t out)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ch = m_ulInputs + out;
    const int32_t c = static_cast<int32_t>(MAX_INPUTS + out);
    CXPImage* pcOnImage = m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr;
    const bool bSetS = bInBrandSetS(*m_pcDevice);
    const uint32_t V1 = 2u;

    CPEQControl* pcGraph =
        pcAddControl(new CPEQControl(this, cSize(15, 15), ParamRef{lDev, c, 3, 99, 0, 0}, 0), V1);
    pcGraph->m_cBackgroundColour = CXPColour(m_ulGraphColour);
    pcGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    pcGraph->m_cPhaseColour = CXPColour(m_ulPhaseColour);
    pcGraph->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    m_pcPEQGraph[ch] = pcGraph;
    m_pcOutputEQBypassButton[out] =
        pcAddControl(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, -1, 33, 0, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V1);
    m_pcForceFlatButton[ch] = pcAddControl(
        new CButtonControl(this, cSize(50, 20), cDeviceRef(lDev, -1, 34, c), nullptr, pcOnImage, 0, 0), V1);
    m_pcForceFlatButton[ch]->m_strCaption = CXPString("Force Flat");
    m_pcForceFlatButton[ch]->m_iFontSize = 7;
    const uint32_t ulAccent = ulGetAccentColour();
    CEQButtonControl* pcThumb = m_pcEQThumbnail[ch];
    for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        m_pcOutputBandTypeButton[out][b] =
            pcAddControl(new CEQTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, lb, 0},
                                                  nullptr, nullptr, ulAccent, bSetS ? 0x2000u : 0x1000u),
                         V1);
        m_pcOutputBandGainText[out][b] =
            pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 1, lb, 0}, -3000, 1500,
                                          nullptr, TEXT_FLAGS),
                         V1);
        m_pcOutputBandFreqText[out][b] =
            pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, lb, 0}, 2000, 2000000,
                                          nullptr, TEXT_FLAGS),
                         V1);
        m_pcOutputBandQText[out][b] =
            pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 3, lb, 0}, 40, 12800,
                                          nullptr, TEXT_FLAGS),
                         V1);
        m_pcOutputBandBypassButton[out][b] =
            pcAddControl(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, 3, 5, lb, 0},
                                            pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                         V1);
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(static_cast<uint32_t>(c), b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    }
    for (uint32_t ulObj : {8u, 9u})
        if (CFilterObj* pcFilter = m_pcDevice->pcGetChannelObject(static_cast<uint32_t>(c), ulObj))
            pcGraph->vAddCurve(pcFilter), pcThumb->vAddCurve(pcFilter);
    m_pcOutputHPFTypeButton[out] =
        pcAddControl(new CXoverTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, 8, 0}, nullptr,
                                                 nullptr, ulAccent, bSetS ? 0xA000u : 0x3000u),
                     V1);
    m_pcOutputLPFTypeButton[out] =
        pcAddControl(new CXoverTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, 9, 0}, nullptr,
                                                 nullptr, ulAccent, bSetS ? 0xC000u : 0x5000u),
                     V1);
    m_pcOutputHPFFreqText[out] =
        pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, 8, 0}, 1000, 2000000,
                                      nullptr, TEXT_FLAGS),
                     V1);
    m_pcOutputLPFFreqText[out] =
        pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, 9, 0}, 2000, 2000000,
                                      nullptr, TEXT_FLAGS),
                     V1);
    m_pcOutputLPFBypassButton[out] =
        pcAddControl(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, 3, 5, 9, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V1);
}

void CK37ControlPanel::vBuildDEQ()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const bool bSetS = bInBrandSetS(*m_pcDevice);
    const int32_t lMaxGain = m_pcDevice->nGetMaxGain();
    const uint32_t V2 = 4u;

    // Its curves are the selected channel's bands, added when the DEQ view selects a channel.
    m_pcDEQGraph =
        pcAddControl(new CDEQControl(this, cSize(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0), V2, true);
    m_pcDEQGraph->m_cBackgroundColour = CXPColour(m_ulGraphColour);
    m_pcDEQGraph->m_cSumColour = CXPColour(0xFFD0D0D0);

    for (int side = 0; side < 2; ++side)
    {
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        {
            const int32_t lb = static_cast<int32_t>(b);
            auto pcText = [&](int32_t lMthd, int32_t lMin, int32_t lMax)
            {
                return pcAddControl(new CTextControl(this, cSize(70, 15), ParamRef{lDev, 0, 6, lMthd, lb, 0},
                                                     lMin, lMax, nullptr, TEXT_FLAGS),
                                    V2);
            };
            CEQTypeButtonControl* pcType =
                pcAddControl(new CEQTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, 0, 6, 4, lb, 0},
                                                      nullptr, nullptr, ulAccent, bSetS ? 0x6000u : 0x5000u),
                             V2);
            CTextControl* pcGain = pcText(1, 600, 1800);
            CTextControl* pcFreq = pcText(2, 2000, 2000000);
            CTextControl* pcQ = pcText(3, 40, 12800);
            CButtonControl* pcBypass =
                pcAddControl(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, 0, 6, 11, lb, 0},
                                                pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                             V2);
            CTextControl* pcThreshold = pcText(5, lMaxGain - 5200, lMaxGain);
            CTextControl* pcAttack = pcText(7, 100, 100000);
            CTextControl* pcRelease = pcText(8, 200, 720000);
            CTextControl* pcRatio = pcText(6, 2, 16);
            CCompGraphControl* pcCompGraph =
                pcAddControl(new CCompGraphControl(this, cSize(52, 52), ParamRef{lDev, 0, 6, 0, lb, 0}, 1,
                                                   lMaxGain, lMaxGain - 5200, 0xFFCCCCCC, m_ulGraphColour),
                             V2);
            CComboBoxControl* pcMode = pcAddControl(
                new CComboBoxControl(this, cSize(70, 15), ParamRef{lDev, 0, 6, 10, lb, 0}, ulAccent, 4), V2);
            pcMode->vAddItem(CXPString("Boost Above"), 1);
            pcMode->vAddItem(CXPString("Cut Above"), 2);
            pcMode->vAddItem(CXPString("Boost Below"), 4);
            pcMode->vAddItem(CXPString("Cut Below"), 8);
            if (side == 0)
            {
                m_pcInDEQGainText[b] = pcGain, m_pcInDEQQText[b] = pcQ, m_pcInDEQFreqText[b] = pcFreq;
                m_pcInDEQBypassButton[b] = pcBypass, m_pcInDEQTypeButton[b] = pcType;
                m_pcInDEQThresholdText[b] = pcThreshold, m_pcInDEQAttackText[b] = pcAttack;
                m_pcInDEQReleaseText[b] = pcRelease, m_pcInDEQRatioText[b] = pcRatio;
                m_pcInDEQModeCombo[b] = pcMode, m_pcInDEQCompGraph[b] = pcCompGraph;
            }
            else
            {
                m_pcOutDEQGainText[b] = pcGain, m_pcOutDEQQText[b] = pcQ, m_pcOutDEQFreqText[b] = pcFreq;
                m_pcOutDEQBypassButton[b] = pcBypass, m_pcOutDEQTypeButton[b] = pcType;
                m_pcOutDEQThresholdText[b] = pcThreshold, m_pcOutDEQAttackText[b] = pcAttack;
                m_pcOutDEQReleaseText[b] = pcRelease, m_pcOutDEQRatioText[b] = pcRatio;
                m_pcOutDEQModeCombo[b] = pcMode, m_pcOutDEQCompGraph[b] = pcCompGraph;
            }
        }
    }
}

void CK37ControlPanel::vBuildPresetsAndSystem()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    CK37Device& d = *m_pcDevice;

    // The logo by brand, then by type; a quarter of the OKT logo's pixel size until laid out.
    ESharedImage eLogo = IMG_LOGO_MAKER;
    if (d.bIsOKTDevice())
        eLogo = IMG_LOGO_OKT;
    else if (d.bIsBraskNineDevice())
        eLogo = IMG_LOGO_BRASKNINE;
    else if (d.bIsGrindleDevice())
        eLogo = IMG_LOGO_GRINDLE;
    else if (d.bIsLXMDevice())
        eLogo = IMG_LOGO_LXM;
    else if (d.bIsWENDevice())
        eLogo = IMG_LOGO_WEN;
    else if (d.bIsTarpoDevice())
        eLogo = IMG_LOGO_TARPO;
    else if (d.m_ulModelId == 216)
        eLogo = IMG_LOGO_216;
    else if (d.m_ulModelId == 224)
        eLogo = IMG_LOGO_224;
    const CXPImage* pcOKT = pcImage(IMG_LOGO_OKT);
    m_pcLogo =
        pcAddControl(new CImageControl(this, CXPRect{0, 0, pcOKT->nGetWidth() / 4, pcOKT->nGetHeight() / 4},
                                       ParamRef{lDev, 0, 0, 0, 0, 0}, pcImage(eLogo), 0),
                     ALL_VIEWS);
    m_pcDeviceNameText = pcAddControl(
        new CTextControl(this, cSize(500, 25), cDeviceRef(lDev, 0, 7), 0, 0, nullptr, 0x440000), ALL_VIEWS);
    m_pcDeviceNameText->m_cTextStyle.m_iSize = 1400;

    auto pcCaptioned = [&](int32_t lMthd, const char* pchCaption, int32_t w, int32_t h, uint32_t ulViews)
    {
        auto* pc = pcAddControl(
            new CButtonControl(this, cSize(w, h), cDeviceRef(lDev, 0, lMthd), nullptr, nullptr, ulAccent, 0),
            ulViews);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 8;
        return pc;
    };
    auto pcIcon = [&](int32_t lMthd, ESharedImage eImage)
    {
        return pcAddControl(new CButtonControl(this, cSize(30, 30), cDeviceRef(lDev, 0, lMthd),
                                               pcImage(eImage), pcImage(eImage), ulAccent, 0x40),
                            8u);
    };
    m_pcUpgradeFirmwareButton = pcCaptioned(10, "Upgrade Firmware", 120, 15, 16u);
    m_pcSampleRateButton = pcCaptioned(19, "Switch Sample Rate", 120, 15, 16u);
    m_pcLockButton = pcCaptioned(31, "Lock Device", 120, 15, 16u);
    m_pcStorePresetButton = pcCaptioned(12, "Store", 60, 20, 8u);
    m_pcRecallPresetButton = pcCaptioned(13, "Recall", 60, 20, 8u);
    m_pcDeletePresetButton = pcCaptioned(14, "Delete", 60, 20, 8u);
    m_pcRenamePresetButton = pcCaptioned(15, "Rename", 60, 20, 8u);
    // The preset list comes next in creation order; it is placed by vSetPresetList.
    m_pcSavePresetFileButton = pcIcon(24, IMG_SAVE);
    m_pcLoadPresetFileButton = pcIcon(23, IMG_OPEN_FILE);
    m_pcResetSettingsButton = pcCaptioned(25, "Reset Current Settings to Default", 200, 30, 8u);
    m_pcLoadLibraryButton = pcIcon(28, IMG_OPEN_FILE);
    m_pcSaveLibraryButton = pcIcon(27, IMG_SAVE);
    for (int32_t k = static_cast<int32_t>(NUM_SOURCE_COMBOS) - 1; k >= 0; --k)
    {
        auto* pc = pcAddControl(
            new CComboBoxControl(this, cSize(100, 15), cDeviceRef(lDev, 0, 26, k), ulAccent, 4), 16u);
        pc->vAddItem(CXPString("Analogue"), 0);
        pc->vAddItem(CXPString("AES"), 1);
        m_pcInputSourceCombo[k] = pc;
    }
}

void CK37ControlPanel::vSetPresetList(CBaseControl* pcList)
{
    if (!pcList || m_pcPresetList)
        return;
    // Keep the creation order: the list follows the Rename button.
    auto it = std::find(m_vecControls.begin(), m_vecControls.end(), m_pcRenamePresetButton);
    m_vecControls.insert(it == m_vecControls.end() ? it : it + 1, pcList);
    vInsertIntoView(VIEW_PRESETS, pcList, m_pcRenamePresetButton);
    m_pcPresetList = pcList;
    m_pcPresetList->vSetVisible(nGetCurrentView() == VIEW_PRESETS);
    vRelayout();
}

// ---------------------------------------------------------------- colours and title

uint32_t CK37ControlPanel::ulGetAccentColour()
{
    const CK37Device& d = *m_pcDevice;
    if (d.bIsOKTDevice())
        return 0xFF811B50;
    if (d.bIsBraskNineDevice())
        return 0xFF6B006B;
    if (d.bIsGrindleDevice())
        return 0xFF929191;
    if (d.bIsLXMDevice())
        return 0xFF006D85;
    if (d.bIsTarpoDevice() || d.bIsWENDevice())
        return 0xFF2B2B2B;
    if (d.m_ulModelId == 224)
        return 0xFFB00000;
    return 0xFF009CBE;
}

uint32_t CK37ControlPanel::ulGetBackgroundColour()
{
    const CK37Device& d = *m_pcDevice;
    const int32_t t = d.m_ulModelId;
    if (t == 201)
        return 0xFF606060;
    if (t == 209 || t == 216 || t == 224 || d.bIsGrindleDevice() || d.bIsLXMDevice())
        return 0xFF202020;
    return ulGetAccentColour();
}

uint32_t CK37ControlPanel::ulGetHighlightColour()
{
    const CK37Device& d = *m_pcDevice;
    if (d.bIsQVLDevice())
        return 0xFF009CBE;
    if (d.bIsOKTDevice())
        return 0xFFC12978;
    if (d.bIsWENDevice())
        return 0xFF8BA18B;
    if (d.bIsLXMDevice())
        return 0xFF009CBE;
    return 0xFFFFFFFF;
}

CXPString CK37ControlPanel::strGetTitle()
{
    return CXPString(strTitlePrefix(*m_pcDevice) + m_pcDevice->m_strName.sGetString());
}

// ---------------------------------------------------------------- painting, mouse, meters

void CK37ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (rDirty.right == rDirty.left || rDirty.bottom == rDirty.top)
        return;
    cContext.vSaveGState();
    cContext.vClipToRect(cGfxRect(rDirty));
    // A meter redraws itself: no background is painted under it.
    if (!bIsMeterRect(rDirty))
        m_cBackgroundCache.vPaint(cContext, CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}, rDirty,
                                  [this](IGraphicsContext& c, const CXPRect& r) { vDrawPanel(c, r); });
    if (m_pcCore)
        for (CBaseControl* pcControl : m_vecControls)
            if (pcControl->bIsVisible() && CBaseControl::bRectsMeet(pcControl->cGetRect(), rDirty))
                pcControl->vDraw(cContext, rDirty);
    cContext.vRestoreGState();
}

void CK37ControlPanel::vReserved5() {}

void CK37ControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType != MOUSE_RIGHT_DOWN)
        return;
    const int32_t lChannel = lGetChannelMenuChannel(cPoint);
    if (lChannel >= 0 && m_fnChannelMenu)
        m_fnChannelMenu(static_cast<uint32_t>(lChannel), cPoint);
}

int32_t CK37ControlPanel::lGetChannelMenuChannel(const CXPPoint& p)
{
    const int32_t w = m_cViewSize.x, h = m_cViewSize.y;
    const int32_t nCh = static_cast<int32_t>(ulNumChannels());
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);
    const int32_t nView = nGetCurrentView();
    if (nView == VIEW_OVERVIEW || nView == VIEW_MONITOR)
    {
        // A model without channels has no columns (and nothing to divide by).
        if (nCh == 0 || p.y < iScale(70) || p.y > h - iScale(6))
            return -1;
        const int32_t c = (w - 2 * iScale(6) - iScale(8)) / nCh;
        for (int32_t n = 0; n < nCh; ++n)
        {
            const int32_t x0 = (n < nIn ? iScale(6) : iScale(14)) + n * c;
            if (p.x >= x0 + iScale(3) && p.x <= x0 + c - iScale(3))
                return n;
        }
        return -1;
    }
    if (nView == VIEW_EQ || nView == VIEW_DEQ)
    {
        const uint32_t s = m_ulSelectedChannel.load();
        if (s >= ulNumChannels())
            return -1;
        const CBaseControl* pcTop =
            nView == VIEW_EQ ? static_cast<CBaseControl*>(m_pcPEQGraph[s]) : m_pcDEQGraph;
        if (!pcTop)
            return -1;
        if (p.x >= iScale(6) && p.x <= w - iScale(3) && p.y >= pcTop->m_cRect.top && p.y <= h - iScale(6))
            return static_cast<int32_t>(s);
    }
    return -1;
}

void CK37ControlPanel::vMarkAllDirty()
{
    for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
    {
        m_pcLevelMeter[ch]->m_bFullRedraw = 1;
        m_pcMonitorLevelMeter[ch]->m_bFullRedraw = 1;
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        m_pcGainReductionMeter[o]->m_bFullRedraw = 1;
        m_pcMonitorGRMeter[o]->m_bFullRedraw = 1;
    }
}

void CK37ControlPanel::vAttachHostView(CPanelHostView* pView)
{
    CBaseControlPanel::vAttachHostView(pView);
    m_bShown = pcGetHostView() != nullptr;
}

void CK37ControlPanel::vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset)
{
    const uint32_t s = m_ulSelectedChannel.load();
    if (nGetCurrentView() != VIEW_EQ || s >= ulNumChannels() || s >= MAX_CHANNELS)
        return;
    vFeedMeasurementTrace(*this, m_pcPEQGraph[s], vecPoints, ulSlot, lGainOffset);
}
