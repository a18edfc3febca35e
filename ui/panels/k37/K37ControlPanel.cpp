/*
 * Creates the controls of a K37 panel for six views and binds them to device parameters by
 * channel, object and method. The constructor limits the channel counts and then runs the builders
 * in a fixed order: the header step sets the graph colours that the strips use, and the strips
 * make the thumbnails to which the EQ steps add curves. Panel arrays are packed, inputs first and
 * outputs straight after, while the device counts outputs from MAX_INPUTS, so the builders carry
 * both numbers. Once built, the panel turns mouse points into channels and passes measurement data
 * to the selected channel's graph.
 */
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
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/PanelHeader.h"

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
    // The order has to match s_apszImageNames entry for entry, since pcImage uses the value to
    // pick from the cache. A new image takes the same place in both lists, before IMG_COUNT.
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

// IMG_COUNT fixes the length: one name too many does not compile, but one too few does and leaves
// a null pointer in the last place.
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

// One bit per view: Overview 0x01, EQ 0x02, DEQ 0x04, Presets 0x08, System 0x10 and Monitor 0x20.
// Together they make 0x3F, so a control with this mask belongs to all six.
constexpr uint32_t ALL_VIEWS = 0x3F;
constexpr uint32_t TEXT_FLAGS = 0x4A3101;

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
    // These two types have fixed names and return whatever brand was found above. Other types are
    // put together from parts: 224 with no brand matched gives "QVL K37-224 - ".
    if (t == 201)
        return "QVL K37 - ";
    if (t == 209)
        return "QVL UK37 - ";
    return std::string(pchBrand) + " K37-" + std::to_string(t) + " - ";
}
} // namespace

// ---------------------------------------------------------------- construction

CK37ControlPanel::CK37ControlPanel(CK37Device* pDevice, CCore* pCore)
    : CFamilyDevicePanel(pCore, {VIEW_OVERVIEW, VIEW_EQ, VIEW_DEQ, VIEW_PRESETS, VIEW_SYSTEM, VIEW_MONITOR},
                         VIEW_OVERVIEW),
      m_pcDevice(pDevice), m_cImageShare(s_cImages)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    // The builders index member arrays by these counts, so a device that reports more channels is
    // cut to the maxima rather than written past the ends.
    m_ulInputs = std::min<uint32_t>(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
    m_ulOutputs = std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);

    // The order matters: vBuildHeader sets the graph and phase colours that later steps copy into
    // controls, and vBuildChannelStrips fills m_pcEQThumbnail, which both EQ builders use.
    vBuildHeader();
    vBuildChannelStrips();
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        vBuildInputEQ(i);
    CPanelControlKit::vOverlayEachOther(m_pcPEQGraph, m_ulInputs);
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        vBuildOutputEQ(o);
    CPanelControlKit::vOverlayEachOther(m_pcPEQGraph + m_ulInputs, m_ulOutputs);
    vBuildDEQ();
    vBuildPresetsAndSystem();
    vBuildLockRules();

    vSwitchView(VIEW_OVERVIEW);
}

// The deletion is done in the body because C++ destroys the members, m_cImageShare among them,
// only after the body has run.
CK37ControlPanel::~CK37ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

// The result is how many users the cache has, not how many images it holds.
int32_t CK37ControlPanel::nGetSharedImageCount()
{
    return s_cImages.nGetUserCount();
}

bool CK37ControlPanel::bSharedImagesLoaded()
{
    return s_cImages.bIsLoaded();
}

CPanelControlKit CK37ControlPanel::cKit()
{
    return CPanelControlKit(
        *this, m_pcDevice->m_ulDeviceId,
        {ulGetAccentColour(), TEXT_FLAGS, pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON)});
}

void CK37ControlPanel::vBuildHeader()
{
    const CPanelControlKit k = cKit();
    CXPImage* pcOnImage = m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr;

    m_pcIdentifyButton = k.pcCaptioned(11, "ID", 50, 23, 9, ALL_VIEWS);
    m_pcOnlineStatusText = k.pcDeviceText(35, 100, 25, 0x80004, ALL_VIEWS, 1800);
    m_pcEQViewButton = k.pcCaptioned(1, "EQ", 50, 20, 9, ALL_VIEWS, 0, pcOnImage);
    m_pcDEQViewButton = k.pcCaptioned(2, "DEQ", 50, 20, 9, ALL_VIEWS, 0, pcOnImage);
    m_pcPresetsViewButton = k.pcCaptioned(3, "Presets", 50, 20, 9, ALL_VIEWS, 0, pcOnImage);
    m_pcSystemViewButton = k.pcCaptioned(4, "System", 50, 20, 9, ALL_VIEWS, 0, pcOnImage);
    m_pcMonitorViewButton = k.pcCaptioned(5, "Monitor", 50, 20, 9, ALL_VIEWS, 0, pcOnImage);
    m_pcRoutingModeText = k.pcDeviceText(22, 300, 15, 0x440004, ALL_VIEWS);
    m_pcPresetNameText = k.pcDeviceText(30, 300, 15, 0x440004, ALL_VIEWS);
    m_pcRoutingViewButton = k.pcCaptioned(8, "Routing", 50, 20, 9, ALL_VIEWS, 0, pcOnImage);
    m_pcLimitersViewButton = k.pcCaptioned(9, "Limiters", 50, 20, 9, ALL_VIEWS, 0, pcOnImage);
    // Routing and Limiters count as view switches too, and the Overview has no button of its own
    // here. ID and Routing Wizard are registered as commands below, while Show Global EQ goes into
    // neither list.
    vAddViewSwitches({m_pcEQViewButton, m_pcDEQViewButton, m_pcPresetsViewButton, m_pcSystemViewButton,
                      m_pcMonitorViewButton, m_pcRoutingViewButton, m_pcLimitersViewButton});
    m_pcRoutingWizardButton = k.pcCaptioned(21, "Routing Wizard", 100, 15, 8, 1u);
    m_pcBandCurvesButton = k.pcCaptioned(32, "Show Global EQ", 100, 15, 8, 2u, 0, pcOnImage);
    vAddCommandButtons({m_pcIdentifyButton, m_pcRoutingWizardButton});

    // Graph and phase colours by brand.
    CK37Device& d = *m_pcDevice;
    // The strip, EQ and DEQ builders read these colours, so they must be set by now. Brand is
    // tested before type: 224 gets its own pair only when no brand above matched. WEN and Tarpo
    // have no branch of their own and go on to the type test and the default.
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
    const CPanelControlKit k = cKit();
    CXPImage* pcOnImage = m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr;
    const int32_t lMaxGain = m_pcDevice->nGetMaxGain();
    using B = CChannelStripBuilder;
    using K = CPanelControlKit;
    // Masks made from the view bits: V05 is Overview and Monitor (0x01 + 0x20), V12 is EQ and DEQ
    // (0x02 + 0x04).
    const uint64_t V0 = 1u, V05 = 0x21u, V12 = 0x6u, V5 = 0x20u;

    // One column per channel, inputs first; the device numbers outputs from MAX_INPUTS.
    const CChannelStripBuilder cBuilder(*this, lDev, m_ulInputs, m_ulOutputs,
                                        static_cast<int32_t>(MAX_INPUTS));
    // Each row describes one control that is repeated per channel, with the sides it applies to,
    // its view mask and the function that makes it. BY_STRIP fills arrays that run over inputs and
    // outputs together; BY_INDEX fills arrays that count the outputs from 0, as the gain reduction
    // meters do.
    std::vector<B::SRow> vecRows = {
        {B::BOTH, V12, false, k.fnTitleText(m_pcChannelTitleText, K::BY_STRIP, 29)},
        {B::BOTH, V12, false,
         k.fnSelectButton(m_pcChannelSelectButton, K::BY_STRIP, 6, pcOnImage,
                          m_pcDevice->bHasLetteredOutputs())},
        {B::BOTH, V05, false, k.fnText(m_pcGainText, K::BY_STRIP, 0, 0, 52, -3000, 1500)},
        {B::BOTH, V05, false,
         k.fnFader(m_pcGainFader, K::BY_STRIP, pcImage(IMG_FADER_BLUE), pcImage(IMG_FADER_RED))},
        {B::BOTH, V0, true, k.fnMeter(m_pcLevelMeter, K::BY_STRIP, 12, 0)},
        {B::BOTH, V5, true, k.fnMeter(m_pcMonitorLevelMeter, K::BY_STRIP, 15, 2)},
        {B::OUTPUTS, V0, true, k.fnGRMeter(m_pcGainReductionMeter, K::BY_INDEX, 12, 30, 0)},
        {B::OUTPUTS, V5, true, k.fnGRMeter(m_pcMonitorGRMeter, K::BY_INDEX, 15, 200, 1)},
        {B::BOTH, V05, false,
         [&](const B::SStrip& s)
         {
             // ulStrip is the place in the panel's packed arrays and lChannel the device's number
             // for it. For output 0 on a device with two inputs these are 2 and MAX_INPUTS.
             auto* pc = m_pcChannelNameText[s.ulStrip] = k.pcNewText(k.cDeviceRef(s.lChannel, 20), 60, 0, 0);
             pc->m_cTextStyle.m_iSize = 800;
             return pc;
         }},
        {B::BOTH, V05, false,
         k.fnImageButton(m_pcMuteButton, K::BY_STRIP, 0, 1,
                         {52, 15, pcImage(IMG_MUTE_OFF), pcImage(IMG_MUTE_ON)}, 0xFF800000, 0)},
        {B::BOTH, V05, false, k.fnText(m_pcDelayText, K::BY_STRIP, 2, 0, 60, 0, 1300000)},
        {B::BOTH, V05, false,
         k.fnImageButton(m_pcPolarityButton, K::BY_STRIP, 0, 2,
                         {52, 15, pcImage(IMG_POLARITY_OFF), pcImage(IMG_POLARITY_ON)}, 0xFFD0D000, 0x40)},
    };
    // The input's compressor and its row of the matrix.
    for (B::SRow& r : k.vecCompressorRows({m_pcCompGraph, m_pcCompThresholdText, m_pcCompAttackText,
                                           m_pcCompReleaseText, m_pcCompRatioText, m_pcCompKneeText,
                                           lMaxGain - 5200, lMaxGain, 0xFFCCCCCC, m_ulGraphColour},
                                          V0))
        vecRows.push_back(std::move(r));
    // Passed to rowMatrix by address; declared at function level, it stays valid until vBuild has
    // run.
    const K::SImageButton sRoute{38, 38, pcImage(IMG_ROUTING_OFF), pcImage(IMG_ROUTING_ON)};
    vecRows.push_back(k.rowMatrix(m_pcMatrixGainKnob, m_pcMatrixGainText, m_pcMatrixRouteButton,
                                  static_cast<int32_t>(MAX_INPUTS), m_ulOutputs, V0, &sRoute));
    // The output's limiter.
    for (B::SRow& r : k.vecLimiterRows({m_pcLimiterAutoButton,
                                        m_pcLimiterThresholdText,
                                        m_pcLimiterAttackText,
                                        m_pcLimiterReleaseText,
                                        m_pcClipThresholdText,
                                        m_pcClipReleaseText,
                                        {52, 22, pcImage(IMG_AUTO_OFF), pcImage(IMG_AUTO_ON)},
                                        m_pcDevice->nGetMaxInputGain(),
                                        V05},
                                       V0))
        vecRows.push_back(std::move(r));
    // Clicking the thumbnail opens the EQ view on its channel; its curves come with the EQ.
    vecRows.push_back({B::BOTH, V05, false, k.fnEQThumbnail(m_pcEQThumbnail, K::BY_STRIP)});
    // The rows hold functions, and the controls come from running them for the channels. The name
    // row's lambda refers to the local k, so the rows must not be kept for use after this method
    // returns.
    cBuilder.vBuild(vecRows);
}

void CK37ControlPanel::vBuildInputEQ(uint32_t in)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(in);
    const CPanelControlKit k = cKit();
    const uint32_t V1 = 2u;

    CPEQControl* pcGraph = m_pcPEQGraph[in] =
        pcBuildEQHead(c, m_pcInputEQBypassButton[in], m_pcForceFlatButton[in]);
    k.vBuildPEQBands(c, INPUT_BANDS, sPEQLook(),
                     {m_pcInputBandTypeButton[in], m_pcInputBandGainText[in], m_pcInputBandFreqText[in],
                      m_pcInputBandQText[in], m_pcInputBandBypassButton[in]},
                     V1);
    // Made by the last row of vBuildChannelStrips. The graph and the thumbnail are given the same
    // filter objects, so both show the same curves.
    CEQButtonControl* pcThumb = m_pcEQThumbnail[in];
    // The bound is inclusive because object INPUT_BANDS is the high-pass, written as the literal 6
    // in the lines below; a change of the band count has to change those too. An object the device
    // does not return is skipped.
    for (uint32_t b = 0; b <= INPUT_BANDS; ++b) // the bands, then the high-pass (object 6)
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(in, b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    m_pcInputHPFTypeButton[in] = k.pcXover(c, 6, bInBrandSetS(*m_pcDevice) ? 0xA000u : 0x3000u, V1);
    m_pcInputHPFFreqText[in] = k.pcText(ParamRef{lDev, c, 3, 2, 6, 0}, 70, 1000, 2000000, V1);
    m_pcInputHPFBypassButton[in] = k.pcBypass(ParamRef{lDev, c, 3, 5, 6, 0}, V1);
}

// c is the device's channel number, not the panel index. The graph is returned, and the two
// buttons are written through the references into the caller's array slots.
CPEQControl* CK37ControlPanel::pcBuildEQHead(int32_t c, CButtonControl*& rpcBypass, CButtonControl*& rpcFlat)
{
    const CPanelControlKit k = cKit();
    const uint32_t V1 = 2u;
    CPEQControl* pcGraph = k.pcPEQGraph(c, V1, m_ulGraphColour, m_ulPhaseColour, ulGetBackgroundColour());
    rpcBypass = k.pcBypass(ParamRef{m_pcDevice->m_ulDeviceId, c, -1, 33, 0, 0}, V1);
    rpcFlat = k.pcForceFlat(k.cDeviceRef(-1, 34, c),
                            m_pcDevice->bIsOKTDevice() ? pcImage(IMG_OKT_BUTTON_ON) : nullptr, V1);
    return pcGraph;
}

CPanelControlKit::SPEQLook CK37ControlPanel::sPEQLook()
{
    return {bInBrandSetS(*m_pcDevice) ? 0x2000u : 0x1000u,
            {TEXT_FLAGS, TEXT_FLAGS, TEXT_FLAGS},
            {50, 20, pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON)}};
}

void CK37ControlPanel::vBuildOutputEQ(uint32_t out)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    // ch indexes the packed panel arrays and c is the device's number. With two inputs, output 1
    // has ch 3 and c MAX_INPUTS + 1; mixing them up would show another channel's data on such a
    // model.
    const uint32_t ch = m_ulInputs + out;
    const int32_t c = static_cast<int32_t>(MAX_INPUTS + out);
    const CPanelControlKit k = cKit();
    const bool bSetS = bInBrandSetS(*m_pcDevice);
    const uint32_t V1 = 2u;

    CPEQControl* pcGraph = m_pcPEQGraph[ch] =
        pcBuildEQHead(c, m_pcOutputEQBypassButton[out], m_pcForceFlatButton[ch]);
    k.vBuildPEQBands(c, OUTPUT_BANDS, sPEQLook(),
                     {m_pcOutputBandTypeButton[out], m_pcOutputBandGainText[out], m_pcOutputBandFreqText[out],
                      m_pcOutputBandQText[out], m_pcOutputBandBypassButton[out]},
                     V1);
    CEQButtonControl* pcThumb = m_pcEQThumbnail[ch];
    // Here the bound is exclusive, unlike the input side: the crossover filters have fixed object
    // numbers, 8 for the high-pass and 9 for the low-pass, and are added by the next loop.
    for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(static_cast<uint32_t>(c), b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    for (uint32_t ulObj : {8u, 9u})
        if (CFilterObj* pcFilter = m_pcDevice->pcGetChannelObject(static_cast<uint32_t>(c), ulObj))
            pcGraph->vAddCurve(pcFilter), pcThumb->vAddCurve(pcFilter);
    m_pcOutputHPFTypeButton[out] = k.pcXover(c, 8, bSetS ? 0xA000u : 0x3000u, V1);
    m_pcOutputLPFTypeButton[out] = k.pcXover(c, 9, bSetS ? 0xC000u : 0x5000u, V1);
    m_pcOutputHPFFreqText[out] = k.pcText(ParamRef{lDev, c, 3, 2, 8, 0}, 70, 1000, 2000000, V1);
    m_pcOutputLPFFreqText[out] = k.pcText(ParamRef{lDev, c, 3, 2, 9, 0}, 70, 2000, 2000000, V1);
    m_pcOutputLPFBypassButton[out] = k.pcBypass(ParamRef{lDev, c, 3, 5, 9, 0}, V1);
}

void CK37ControlPanel::vBuildDEQ()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    const int32_t lMaxGain = m_pcDevice->nGetMaxGain();
    const uint32_t V2 = 4u;

    // Its curves are the selected channel's bands, added when the DEQ view selects a channel.
    m_pcDEQGraph = pcAddControl(
        new CDEQControl(this, CPanelControlKit::cSize(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0), V2, true);
    m_pcDEQGraph->m_cBackgroundColour = CXPColour(m_ulGraphColour);
    m_pcDEQGraph->m_cSumColour = CXPColour(0xFFD0D0D0);

    const CPanelControlKit::SDEQLook sLook{bInBrandSetS(*m_pcDevice) ? 0x6000u : 0x5000u,
                                           lMaxGain - 5200,
                                           lMaxGain,
                                           100000,
                                           720000,
                                           0xFFCCCCCC,
                                           m_ulGraphColour};
    // One set of band controls per side, not per channel: sBuildDEQBand is told the band but no
    // channel, so the channels of a side share a set. That gives 2 * DEQ_BANDS calls, side 0 going
    // into the m_pcIn arrays and side 1 into the m_pcOut arrays.
    for (int side = 0; side < 2; ++side)
    {
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        {
            const CPanelControlKit::SDEQBand d = k.sBuildDEQBand(static_cast<int32_t>(b), sLook, V2);
            if (side == 0)
            {
                m_pcInDEQGainText[b] = d.pcGain, m_pcInDEQQText[b] = d.pcQ, m_pcInDEQFreqText[b] = d.pcFreq;
                m_pcInDEQBypassButton[b] = d.pcBypass, m_pcInDEQTypeButton[b] = d.pcType;
                m_pcInDEQThresholdText[b] = d.pcThreshold, m_pcInDEQAttackText[b] = d.pcAttack;
                m_pcInDEQReleaseText[b] = d.pcRelease, m_pcInDEQRatioText[b] = d.pcRatio;
                m_pcInDEQModeCombo[b] = d.pcMode, m_pcInDEQCompGraph[b] = d.pcCompGraph;
            }
            else
            {
                m_pcOutDEQGainText[b] = d.pcGain, m_pcOutDEQQText[b] = d.pcQ,
                m_pcOutDEQFreqText[b] = d.pcFreq;
                m_pcOutDEQBypassButton[b] = d.pcBypass, m_pcOutDEQTypeButton[b] = d.pcType;
                m_pcOutDEQThresholdText[b] = d.pcThreshold, m_pcOutDEQAttackText[b] = d.pcAttack;
                m_pcOutDEQReleaseText[b] = d.pcRelease, m_pcOutDEQRatioText[b] = d.pcRatio;
                m_pcOutDEQModeCombo[b] = d.pcMode, m_pcOutDEQCompGraph[b] = d.pcCompGraph;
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
    // The first match wins, so a branded device never shows a type logo: 216 and 224 count only
    // when no brand test matched. Anything left keeps IMG_LOGO_MAKER.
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
    // The size comes from the OKT image whichever logo is shown, so that image is needed on
    // devices of other brands too.
    const CXPImage* pcOKT = pcImage(IMG_LOGO_OKT);
    m_pcLogo =
        pcAddControl(new CImageControl(this, CXPRect{0, 0, pcOKT->nGetWidth() / 4, pcOKT->nGetHeight() / 4},
                                       ParamRef{lDev, 0, 0, 0, 0, 0}, pcImage(eLogo), 0),
                     ALL_VIEWS);
    const CPanelControlKit k = cKit();
    m_pcDeviceNameText = k.pcDeviceText(7, 500, 25, 0x440000, ALL_VIEWS, 1400);

    const auto pcCaptioned =
        [&](int32_t lMthd, const char* pchCaption, int32_t w, int32_t h, uint32_t ulViews)
    { return k.pcCaptioned(lMthd, pchCaption, w, h, 8, ulViews); };
    const auto pcIcon = [&](int32_t lMthd, ESharedImage eImage)
    { return k.pcIcon(lMthd, pcImage(eImage), 8u); };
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
    vAddCommandButtons({m_pcUpgradeFirmwareButton, m_pcRenamePresetButton, m_pcSavePresetFileButton,
                        m_pcLoadPresetFileButton, m_pcLoadLibraryButton, m_pcSaveLibraryButton});
    // Counts down, so the last source is created first while the array still goes by source index.
    // The counter is signed because k >= 0 would hold forever for an unsigned one; inside the loop
    // it hides the kit of the same name.
    for (int32_t k = static_cast<int32_t>(NUM_SOURCE_COMBOS) - 1; k >= 0; --k)
    {
        auto* pc =
            pcAddControl(new CComboBoxControl(this, CPanelControlKit::cSize(100, 15),
                                              CPanelControlKit::cRefOnDevice(lDev, 0, 26, k), ulAccent, 4),
                         16u);
        pc->vAddItem(CXPString("Analogue"), 0);
        pc->vAddItem(CXPString("AES"), 1);
        m_pcInputSourceCombo[k] = pc;
    }
}

void CK37ControlPanel::vSetPresetList(CBaseControl* pcList)
{
    // Only the first list is taken. A null pointer or a later list returns before anything is
    // added, so the panel does not take it in.
    if (!pcList || m_pcPresetList)
        return;
    // Keep the creation order: the list follows the Rename button.
    vInsertControlAfter(pcList, m_pcRenamePresetButton, VIEW_PRESETS);
    m_pcPresetList = pcList;
    // The list arrives after the constructor has chosen a view, so its visibility is set here for
    // the current one; the layout then runs again to give it a place.
    m_pcPresetList->vSetVisible(nGetCurrentView() == VIEW_PRESETS);
    vRelayout();
}

// ---------------------------------------------------------------- colours and title

uint32_t CK37ControlPanel::ulGetAccentColour()
{
    // Brand is tested before type, so 224 gets 0xFFB00000 only with no brand matched. cKit passes
    // the result to the controls as they are made; the graph colours are a separate set chosen in
    // vBuildHeader.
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
    // Here type goes first: 201 returns its grey before any brand test. An unbranded 224 has the
    // accent 0xFFB00000 but the background 0xFF202020. Devices that match neither test use the
    // accent colour itself.
    const int32_t t = d.m_ulModelId;
    if (t == 201)
        return 0xFF606060;
    if (t == 209 || t == 216 || t == 224 || d.bIsGrindleDevice() || d.bIsLXMDevice())
        return 0xFF202020;
    return ulGetAccentColour();
}

uint32_t CK37ControlPanel::ulGetHighlightColour()
{
    return CPanelHeader::ulBrandHighlightColour(*m_pcDevice);
}

CXPString CK37ControlPanel::strGetTitle()
{
    return CPanelHeader::strTitle(strTitlePrefix(*m_pcDevice), *m_pcDevice);
}

// ---------------------------------------------------------------- painting, mouse, meters

void CK37ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // A meter's layer redraws itself: no background is painted under it.
    const auto fnUnder = [this](IGraphicsContext& c, const CXPRect& rD)
    {
        m_cBackgroundCache.vPaint(c, CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}, rD,
                                  [this](IGraphicsContext& c2, const CXPRect& r) { vDrawPanel(c2, r); });
    };
    if (bIsOwnLayerRepaint(rDirty))
        vPaintControls(cContext, rDirty, nullptr, false);
    else
        vPaintControls(cContext, rDirty, fnUnder, false);
}

void CK37ControlPanel::vReserved5() {}

// The result counts inputs first and outputs after them, with -1 for a point on no channel. The
// Presets and System views give -1 everywhere.
int32_t CK37ControlPanel::lGetChannelMenuChannel(const CXPPoint& p) const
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
        // Six units of margin on both sides and an 8-unit gap between inputs and outputs come off
        // before the division. At scale 1 with w 840 and 12 channels, c is 820 / 12 = 68, the
        // remainder being dropped.
        const int32_t c = (w - 2 * iScale(6) - iScale(8)) / nCh;
        for (int32_t n = 0; n < nCh; ++n)
        {
            // Outputs start 8 units further right than inputs. With 4 inputs and c 68, strip 0
            // accepts x 9 to 71, strip 1 starts at 77 and strip 4 covers 289 to 351; x 75 lies
            // between columns and gives -1.
            const int32_t x0 = (n < nIn ? iScale(6) : iScale(14)) + n * c;
            if (p.x >= x0 + iScale(3) && p.x <= x0 + c - iScale(3))
                return n;
        }
        return -1;
    }
    if (nView == VIEW_EQ || nView == VIEW_DEQ)
    {
        // Read once, so the range test and the array access below use the same value even if the
        // selection changes meanwhile.
        const uint32_t s = m_ulSelectedChannel.load();
        if (s >= ulNumChannels())
            return -1;
        const CBaseControl* pcTop =
            nView == VIEW_EQ ? static_cast<CBaseControl*>(m_pcPEQGraph[s]) : m_pcDEQGraph;
        if (!pcTop)
            return -1;
        // The graph gives only the top edge. The area runs on down to the bottom margin, so points
        // below the graph count too.
        if (p.x >= iScale(6) && p.x <= w - iScale(3) && p.y >= pcTop->m_cRect.top && p.y <= h - iScale(6))
            return static_cast<int32_t>(s);
    }
    return -1;
}

// Sets flags only; nothing is painted here. Meters of both views are marked, whichever view is
// showing. Level meters go by strip over inputs and outputs, gain reduction meters by output
// alone.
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

void CK37ControlPanel::vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset)
{
    // Data that arrives while another view is shown or no valid channel is selected is dropped,
    // not kept for later. The index is read once, and the MAX_CHANNELS test bounds it for
    // m_pcPEQGraph.
    const uint32_t s = m_ulSelectedChannel.load();
    if (nGetCurrentView() != VIEW_EQ || s >= ulNumChannels() || s >= MAX_CHANNELS)
        return;
    vFeedMeasurementTrace(*this, m_pcPEQGraph[s], vecPoints, ulSlot, lGainOffset);
}
