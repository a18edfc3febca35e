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
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <QCoreApplication>
#include <QThread>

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

int32_t s_nSharedImageCount = 0;
std::array<std::unique_ptr<CXPImage>, IMG_COUNT> s_apcImages;

CXPImage* pcImage(ESharedImage e)
{
    return s_apcImages[e].get();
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

template <class T> T* CK37ControlPanel::pcAdd(T* pcControl, uint32_t ulViews, bool bMeter)
{
    m_vecControls.push_back(pcControl);
    for (uint32_t v = 0; v < NUM_VIEWS; ++v)
        if (ulViews & (1u << v))
            m_vecViewControls[v].push_back(pcControl);
    if (bMeter)
        m_vecMeterControls.push_back(pcControl);
    return pcControl;
}

CK37ControlPanel::CK37ControlPanel(CK37Device* pDevice, CCore* pCore)
    : CBaseControlPanel(pCore), m_pcDevice(pDevice)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    m_ulInputs = std::min<uint32_t>(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
    m_ulOutputs = std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);

    vLoadSharedImages();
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

    vSetViewOnMain(VIEW_OVERVIEW);
}

CK37ControlPanel::~CK37ControlPanel()
{
    vDeleteControls();
    if (--s_nSharedImageCount == 0)
        for (auto& pc : s_apcImages)
            pc.reset();
}

void CK37ControlPanel::vLoadSharedImages()
{
    if (s_nSharedImageCount++ == 0)
        for (size_t i = 0; i < IMG_COUNT; ++i)
            s_apcImages[i] = std::make_unique<CXPImage>(s_apszImageNames[i]);
}

int32_t CK37ControlPanel::nGetSharedImageCount()
{
    return s_nSharedImageCount;
}

bool CK37ControlPanel::bSharedImagesLoaded()
{
    return s_apcImages[0] != nullptr;
}

void CK37ControlPanel::vBuildHeader()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    CXPImage* pcOnImage = m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr;

    auto pcViewButton = [&](int32_t lMthd, const char* pchCaption)
    {
        auto* pc = pcAdd(new CButtonControl(this, cSize(50, 20), cDeviceRef(lDev, 0, lMthd), nullptr,
                                            pcOnImage, ulAccent, 0),
                         ALL_VIEWS);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 9;
        return pc;
    };

    m_pcIdentifyButton =
        pcAdd(new CButtonControl(this, cSize(50, 23), cDeviceRef(lDev, 0, 11), nullptr, nullptr, ulAccent, 0),
              ALL_VIEWS);
    m_pcIdentifyButton->m_strCaption = CXPString("ID");
    m_pcIdentifyButton->m_iFontSize = 9;
    m_pcOnlineStatusText = pcAdd(
        new CTextControl(this, cSize(100, 25), cDeviceRef(lDev, 0, 35), 0, 0, nullptr, 0x80004), ALL_VIEWS);
    m_pcOnlineStatusText->m_cTextStyle.m_iSize = 1800;
    m_pcEQViewButton = pcViewButton(1, "EQ");
    m_pcDEQViewButton = pcViewButton(2, "DEQ");
    m_pcPresetsViewButton = pcViewButton(3, "Presets");
    m_pcSystemViewButton = pcViewButton(4, "System");
    m_pcMonitorViewButton = pcViewButton(5, "Monitor");
    m_pcRoutingModeText = pcAdd(
        new CTextControl(this, cSize(300, 15), cDeviceRef(lDev, 0, 22), 0, 0, nullptr, 0x440004), ALL_VIEWS);
    m_pcPresetNameText = pcAdd(
        new CTextControl(this, cSize(300, 15), cDeviceRef(lDev, 0, 30), 0, 0, nullptr, 0x440004), ALL_VIEWS);
    m_pcRoutingViewButton = pcViewButton(8, "Routing");
    m_pcLimitersViewButton = pcViewButton(9, "Limiters");

    m_pcRoutingWizardButton = pcAdd(
        new CButtonControl(this, cSize(100, 15), cDeviceRef(lDev, 0, 21), nullptr, nullptr, ulAccent, 0), 1u);
    m_pcRoutingWizardButton->m_strCaption = CXPString("Routing Wizard");
    m_pcRoutingWizardButton->m_iFontSize = 8;
    m_pcBandCurvesButton = pcAdd(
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

    auto pcText = [&](const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax, uint32_t ulViews,
                      uint32_t ulFlags = TEXT_FLAGS)
    { return pcAdd(new CTextControl(this, cSize(w, 15), r, lMin, lMax, nullptr, ulFlags), ulViews); };
    const uint32_t V0 = 1u, V05 = 0x21u;

    for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
    {
        const bool bInput = ch < m_ulInputs;
        const uint32_t out = ch - m_ulInputs;
        const int32_t c = static_cast<int32_t>(bInput ? ch : MAX_INPUTS + out); // the device's channel index
        m_pcChannelTitleText[ch] = pcAdd(
            new CTextControl(this, cSize(250, 25), cDeviceRef(lDev, c, 29), 0, 0, nullptr, 0x840004), 0x6u);
        m_pcChannelTitleText[ch]->m_cTextStyle.m_iSize = 1100;
        m_pcChannelSelectButton[ch] = pcAdd(
            new CButtonControl(this, cSize(30, 20), cDeviceRef(lDev, c, 6), nullptr, pcOnImage, ulAccent, 0),
            0x6u);
        char chCaption[3] = {};
        if (bInput)
            chCaption[0] = static_cast<char>('A' + ch);
        else
            chCaption[0] = static_cast<char>(bLettered ? 'A' + out : '1' + out);
        m_pcChannelSelectButton[ch]->m_strCaption = CXPString(chCaption);
        m_pcGainText[ch] = pcText(ParamRef{lDev, c, 0, 0, 0, 0}, 52, -3000, 1500, V05);
        m_pcGainFader[ch] =
            pcAdd(new CFaderControl(this, cSize(24, 200), pcImage(bInput ? IMG_FADER_BLUE : IMG_FADER_RED),
                                    ParamRef{lDev, c, 0, 0, 0, 0}, 0, 1500, -3000),
                  V05);
        m_pcLevelMeter[ch] =
            pcAdd(new CMeterControl(this, cSize(12, 200), ParamRef{lDev, c, 7, 0, 0, 0}, 0, 3000), V0, true);
        m_pcMonitorLevelMeter[ch] = pcAdd(
            new CMeterControl(this, cSize(15, 200), ParamRef{lDev, c, 7, 0, 0, 0}, 2, 3000), 0x20u, true);
        if (!bInput)
        {
            m_pcGainReductionMeter[out] = pcAdd(
                new CGRMeterControl(this, cSize(12, 30), ParamRef{lDev, c, 8, 0, 0, 0}, 0, 1000), V0, true);
            m_pcMonitorGRMeter[out] =
                pcAdd(new CGRMeterControl(this, cSize(15, 200), ParamRef{lDev, c, 8, 0, 0, 0}, 1, 1000),
                      0x20u, true);
        }
        m_pcChannelNameText[ch] = pcText(cDeviceRef(lDev, c, 20), 60, 0, 0, V05);
        m_pcChannelNameText[ch]->m_cTextStyle.m_iSize = 800;
        m_pcMuteButton[ch] =
            pcAdd(new CButtonControl(this, cSize(52, 15), ParamRef{lDev, c, 0, 1, 0, 0},
                                     pcImage(IMG_MUTE_OFF), pcImage(IMG_MUTE_ON), 0xFF800000, 0),
                  V05);
        m_pcDelayText[ch] = pcText(ParamRef{lDev, c, 2, 0, 0, 0}, 60, 0, 1300000, V05);
        m_pcPolarityButton[ch] =
            pcAdd(new CButtonControl(this, cSize(52, 15), ParamRef{lDev, c, 0, 2, 0, 0},
                                     pcImage(IMG_POLARITY_OFF), pcImage(IMG_POLARITY_ON), 0xFFD0D000, 0x40),
                  V05);
        if (bInput)
        {
            m_pcCompGraph[ch] =
                pcAdd(new CCompGraphControl(this, cSize(52, 52), ParamRef{lDev, c, 5, 0, 0, 0}, 1, lMaxGain,
                                            lMaxGain - 5200, 0xFFCCCCCC, m_ulGraphColour),
                      V0, true);
            m_pcCompThresholdText[ch] =
                pcText(ParamRef{lDev, c, 5, 0, 0, 0}, 52, lMaxGain - 5200, lMaxGain, V0);
            m_pcCompAttackText[ch] = pcText(ParamRef{lDev, c, 5, 2, 0, 0}, 52, 100, 100000, V0);
            m_pcCompReleaseText[ch] = pcText(ParamRef{lDev, c, 5, 3, 0, 0}, 52, 200, 720000, V0);
            m_pcCompRatioText[ch] = pcText(ParamRef{lDev, c, 5, 1, 0, 0}, 52, 1, 16, V0);
            m_pcCompKneeText[ch] = pcText(ParamRef{lDev, c, 5, 4, 0, 0}, 52, 0, 1200, V0, 0x14A3101);
            for (uint32_t o = 0; o < m_ulOutputs; ++o)
            {
                const ParamRef r{lDev, static_cast<int32_t>(MAX_INPUTS + o), 1, 0, lDev, c};
                auto* pcKnob = pcAdd(new CKnobControl(this, cSize(34, 34), nullptr, r, 0, -4500, 0), V0);
                pcKnob->m_iArcWidth = 6;
                m_pcMatrixGainKnob[ch][o] = pcKnob;
                m_pcMatrixGainText[ch][o] = pcText(r, 52, -4500, 0, V0);
                m_pcMatrixRouteButton[ch][o] =
                    pcAdd(new CButtonControl(this, cSize(38, 38), ParamRef{lDev, r.ulChIdx, 1, 1, lDev, c},
                                             pcImage(IMG_ROUTING_OFF), pcImage(IMG_ROUTING_ON), 0, 0xC),
                          V0);
            }
        }
        else
        {
            m_pcLimiterAutoButton[out] =
                pcAdd(new CButtonControl(this, cSize(52, 22), ParamRef{lDev, c, 4, 5, 0, 0},
                                         pcImage(IMG_AUTO_OFF), pcImage(IMG_AUTO_ON), 0, 0x40),
                      V0);
            m_pcLimiterThresholdText[out] =
                pcText(ParamRef{lDev, c, 4, 0, 0, 0}, 52, -3000, lMaxInputGain, V05);
            m_pcLimiterAttackText[out] = pcText(ParamRef{lDev, c, 4, 1, 0, 0}, 52, 100, 100000, V0);
            m_pcLimiterReleaseText[out] = pcText(ParamRef{lDev, c, 4, 2, 0, 0}, 52, 2, 32, V0);
            m_pcClipThresholdText[out] = pcText(ParamRef{lDev, c, 4, 3, 0, 0}, 52, 200, 1200, V0);
            m_pcClipReleaseText[out] = pcText(ParamRef{lDev, c, 4, 4, 0, 0}, 52, 2, 32, V0);
        }
        // Clicking the thumbnail opens the EQ view on its channel; its curves come with the EQ.
        auto* pcThumb = new CEQButtonControl(this, cSize(50, 30), cDeviceRef(lDev, 0, 1, 1, c), nullptr,
                                             nullptr, 0xFF008000, 0x10001);
        pcThumb->m_cCurveColour = CXPColour(0xFFD0D0D0);
        m_pcEQThumbnail[ch] = pcAdd(pcThumb, V05);
    }
}

void CK37ControlPanel::vBuildInputEQ(uint32_t in)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(in);
    const uint32_t ulAccent = ulGetAccentColour();
    CXPImage* pcOnImage = m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr;
    const bool bSetS = bInBrandSetS(*m_pcDevice);
    const uint32_t V1 = 2u;

    CPEQControl* pcGraph = pcAdd(new CPEQControl(this, cSize(15, 15), ParamRef{lDev, c, 3, 99, 0, 0}, 0), V1);
    pcGraph->m_cBackgroundColour = CXPColour(m_ulGraphColour);
    pcGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    pcGraph->m_cPhaseColour = CXPColour(m_ulPhaseColour);
    pcGraph->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    m_pcPEQGraph[in] = pcGraph;
    m_pcInputEQBypassButton[in] =
        pcAdd(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, -1, 33, 0, 0},
                                 pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
              V1);
    m_pcForceFlatButton[in] = pcAdd(
        new CButtonControl(this, cSize(50, 20), cDeviceRef(lDev, -1, 34, c), nullptr, pcOnImage, 0, 0), V1);
    m_pcForceFlatButton[in]->m_strCaption = CXPString("Force Flat");
    m_pcForceFlatButton[in]->m_iFontSize = 7;
    CEQButtonControl* pcThumb = m_pcEQThumbnail[in];
    for (uint32_t b = 0; b < INPUT_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        m_pcInputBandTypeButton[in][b] =
            pcAdd(new CEQTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, lb, 0}, nullptr,
                                           nullptr, ulAccent, bSetS ? 0x2000u : 0x1000u),
                  V1);
        m_pcInputBandGainText[in][b] =
            pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 1, lb, 0}, -3000, 1500, nullptr,
                                   TEXT_FLAGS),
                  V1);
        m_pcInputBandFreqText[in][b] =
            pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, lb, 0}, 2000, 2000000,
                                   nullptr, TEXT_FLAGS),
                  V1);
        m_pcInputBandQText[in][b] =
            pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 3, lb, 0}, 40, 12800, nullptr,
                                   TEXT_FLAGS),
                  V1);
        m_pcInputBandBypassButton[in][b] =
            pcAdd(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, 3, 5, lb, 0},
                                     pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                  V1);
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(in, b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    }
    if (CFilterObj* pcHPF = m_pcDevice->pcGetChannelObject(in, 6))
        pcGraph->vAddCurve(pcHPF), pcThumb->vAddCurve(pcHPF);
    m_pcInputHPFTypeButton[in] =
        pcAdd(new CXoverTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, 6, 0}, nullptr,
                                          nullptr, ulAccent, bSetS ? 0xA000u : 0x3000u),
              V1);
    m_pcInputHPFFreqText[in] = pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, 6, 0},
                                                      1000, 2000000, nullptr, TEXT_FLAGS),
                                     V1);
    m_pcInputHPFBypassButton[in] =
        pcAdd(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, 3, 5, 6, 0}, pcImage(IMG_BYPASS_OFF),
                                 pcImage(IMG_BYPASS_ON), 0, 0),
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

    CPEQControl* pcGraph = pcAdd(new CPEQControl(this, cSize(15, 15), ParamRef{lDev, c, 3, 99, 0, 0}, 0), V1);
    pcGraph->m_cBackgroundColour = CXPColour(m_ulGraphColour);
    pcGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    pcGraph->m_cPhaseColour = CXPColour(m_ulPhaseColour);
    pcGraph->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    m_pcPEQGraph[ch] = pcGraph;
    m_pcOutputEQBypassButton[out] =
        pcAdd(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, -1, 33, 0, 0},
                                 pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
              V1);
    m_pcForceFlatButton[ch] = pcAdd(
        new CButtonControl(this, cSize(50, 20), cDeviceRef(lDev, -1, 34, c), nullptr, pcOnImage, 0, 0), V1);
    m_pcForceFlatButton[ch]->m_strCaption = CXPString("Force Flat");
    m_pcForceFlatButton[ch]->m_iFontSize = 7;
    const uint32_t ulAccent = ulGetAccentColour();
    CEQButtonControl* pcThumb = m_pcEQThumbnail[ch];
    for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        m_pcOutputBandTypeButton[out][b] =
            pcAdd(new CEQTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, lb, 0}, nullptr,
                                           nullptr, ulAccent, bSetS ? 0x2000u : 0x1000u),
                  V1);
        m_pcOutputBandGainText[out][b] =
            pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 1, lb, 0}, -3000, 1500, nullptr,
                                   TEXT_FLAGS),
                  V1);
        m_pcOutputBandFreqText[out][b] =
            pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, lb, 0}, 2000, 2000000,
                                   nullptr, TEXT_FLAGS),
                  V1);
        m_pcOutputBandQText[out][b] =
            pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 3, lb, 0}, 40, 12800, nullptr,
                                   TEXT_FLAGS),
                  V1);
        m_pcOutputBandBypassButton[out][b] =
            pcAdd(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, 3, 5, lb, 0},
                                     pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                  V1);
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(static_cast<uint32_t>(c), b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    }
    for (uint32_t ulObj : {8u, 9u})
        if (CFilterObj* pcFilter = m_pcDevice->pcGetChannelObject(static_cast<uint32_t>(c), ulObj))
            pcGraph->vAddCurve(pcFilter), pcThumb->vAddCurve(pcFilter);
    m_pcOutputHPFTypeButton[out] =
        pcAdd(new CXoverTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, 8, 0}, nullptr,
                                          nullptr, ulAccent, bSetS ? 0xA000u : 0x3000u),
              V1);
    m_pcOutputLPFTypeButton[out] =
        pcAdd(new CXoverTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, c, 3, 4, 9, 0}, nullptr,
                                          nullptr, ulAccent, bSetS ? 0xC000u : 0x5000u),
              V1);
    m_pcOutputHPFFreqText[out] = pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, 8, 0},
                                                        1000, 2000000, nullptr, TEXT_FLAGS),
                                       V1);
    m_pcOutputLPFFreqText[out] = pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, c, 3, 2, 9, 0},
                                                        2000, 2000000, nullptr, TEXT_FLAGS),
                                       V1);
    m_pcOutputLPFBypassButton[out] =
        pcAdd(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, c, 3, 5, 9, 0}, pcImage(IMG_BYPASS_OFF),
                                 pcImage(IMG_BYPASS_ON), 0, 0),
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
    m_pcDEQGraph = pcAdd(new CDEQControl(this, cSize(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0), V2, true);
    m_pcDEQGraph->m_cBackgroundColour = CXPColour(m_ulGraphColour);
    m_pcDEQGraph->m_cSumColour = CXPColour(0xFFD0D0D0);

    for (int side = 0; side < 2; ++side)
    {
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        {
            const int32_t lb = static_cast<int32_t>(b);
            auto pcText = [&](int32_t lMthd, int32_t lMin, int32_t lMax)
            {
                return pcAdd(new CTextControl(this, cSize(70, 15), ParamRef{lDev, 0, 6, lMthd, lb, 0}, lMin,
                                              lMax, nullptr, TEXT_FLAGS),
                             V2);
            };
            CEQTypeButtonControl* pcType =
                pcAdd(new CEQTypeButtonControl(this, cSize(30, 30), ParamRef{lDev, 0, 6, 4, lb, 0}, nullptr,
                                               nullptr, ulAccent, bSetS ? 0x6000u : 0x5000u),
                      V2);
            CTextControl* pcGain = pcText(1, 600, 1800);
            CTextControl* pcFreq = pcText(2, 2000, 2000000);
            CTextControl* pcQ = pcText(3, 40, 12800);
            CButtonControl* pcBypass =
                pcAdd(new CButtonControl(this, cSize(50, 20), ParamRef{lDev, 0, 6, 11, lb, 0},
                                         pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                      V2);
            CTextControl* pcThreshold = pcText(5, lMaxGain - 5200, lMaxGain);
            CTextControl* pcAttack = pcText(7, 100, 100000);
            CTextControl* pcRelease = pcText(8, 200, 720000);
            CTextControl* pcRatio = pcText(6, 2, 16);
            CCompGraphControl* pcCompGraph =
                pcAdd(new CCompGraphControl(this, cSize(52, 52), ParamRef{lDev, 0, 6, 0, lb, 0}, 1, lMaxGain,
                                            lMaxGain - 5200, 0xFFCCCCCC, m_ulGraphColour),
                      V2);
            CComboBoxControl* pcMode = pcAdd(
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
    m_pcLogo = pcAdd(new CImageControl(this, CXPRect{0, 0, pcOKT->nGetWidth() / 4, pcOKT->nGetHeight() / 4},
                                       ParamRef{lDev, 0, 0, 0, 0, 0}, pcImage(eLogo), 0),
                     ALL_VIEWS);
    m_pcDeviceNameText = pcAdd(
        new CTextControl(this, cSize(500, 25), cDeviceRef(lDev, 0, 7), 0, 0, nullptr, 0x440000), ALL_VIEWS);
    m_pcDeviceNameText->m_cTextStyle.m_iSize = 1400;

    auto pcCaptioned = [&](int32_t lMthd, const char* pchCaption, int32_t w, int32_t h, uint32_t ulViews)
    {
        auto* pc = pcAdd(
            new CButtonControl(this, cSize(w, h), cDeviceRef(lDev, 0, lMthd), nullptr, nullptr, ulAccent, 0),
            ulViews);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 8;
        return pc;
    };
    auto pcIcon = [&](int32_t lMthd, ESharedImage eImage)
    {
        return pcAdd(new CButtonControl(this, cSize(30, 30), cDeviceRef(lDev, 0, lMthd), pcImage(eImage),
                                        pcImage(eImage), ulAccent, 0x40),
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
        auto* pc =
            pcAdd(new CComboBoxControl(this, cSize(100, 15), cDeviceRef(lDev, 0, 26, k), ulAccent, 4), 16u);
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
    auto& vecPresets = m_vecViewControls[VIEW_PRESETS];
    auto itView = std::find(vecPresets.begin(), vecPresets.end(), m_pcRenamePresetButton);
    vecPresets.insert(itView == vecPresets.end() ? itView : itView + 1, pcList);
    m_pcPresetList = pcList;
    m_pcPresetList->vSetVisible(m_ulView.load() == VIEW_PRESETS);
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
    vDrawPanel(cContext, rDirty);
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
    const int32_t nView = static_cast<int32_t>(m_ulView.load());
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

// ---------------------------------------------------------------- threads

void CK37ControlPanel::vOnMainThread(std::function<void()> fn)
{
    QCoreApplication* pcApp = QCoreApplication::instance();
    if (!pcApp || QThread::currentThread() == pcApp->thread())
    {
        fn();
        return;
    }
    // The life token is only checked on the main thread, where the panel is also deleted.
    std::weak_ptr<void> wpLife = cGetLifeToken();
    QMetaObject::invokeMethod(
        pcApp,
        [wpLife, fn = std::move(fn)]()
        {
            if (!wpLife.expired())
                fn();
        },
        Qt::QueuedConnection);
}
