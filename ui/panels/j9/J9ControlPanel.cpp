#include "ui/panels/j9/J9ControlPanel.h"

// Construction, colours, title, painting, mouse and the thread hand-over of the J9 panel.

#include "core/Core.h"
#include "devices/j9/J9Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/DEQObj.h"
#include "model/FilterObj.h"
#include "ui/panels/common/ChannelStripBuilder.h"
#include "ui/panels/j9/J9PresetControl.h"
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

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The images every J9 panel shares. Loaded by the first panel, freed by the last.
enum EJ9Image : size_t
{
    J9_IMG_FADER_BLUE,
    J9_IMG_FADER_RED,
    J9_IMG_MUTE_ON,
    J9_IMG_MUTE_OFF,
    J9_IMG_POLARITY_ON,
    J9_IMG_POLARITY_OFF,
    J9_IMG_AUTO_OFF,
    J9_IMG_AUTO_ON,
    J9_IMG_BYPASS_OFF,
    J9_IMG_BYPASS_ON,
    J9_IMG_OPEN_FILE,
    J9_IMG_SAVE,
    J9_IMG_WARNING,
    J9_IMG_COUNT
};

constexpr const char* s_apszJ9ImageNames[J9_IMG_COUNT] = {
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
    "WarningIconSVG",
};

// Main thread only, as panels are built and deleted there.
CSharedImageCache s_cJ9Images(s_apszJ9ImageNames, J9_IMG_COUNT);

CXPImage* pcJ9Image(EJ9Image e)
{
    return s_cJ9Images.pcImage(e);
}

constexpr uint32_t J9_TEXT_FLAGS = 0x4A3101;

ParamRef cJ9DeviceRef(int32_t lDevice, int32_t lObj, int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0)
{
    return ParamRef{lDevice, -1, lObj, lMthd, lEx1, lEx2};
}

CXPRect cJ9Size(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// Title prefixes by type code; a model without one shows the device's name alone.
const char* pszJ9TitlePrefix(int32_t lModel)
{
    switch (lModel)
    {
    case 203:
        return "J9 - ";
    case 208:
        return "QVL ZT3 - ";
    case 219:
        return "QVL LC4 - ";
    case 223:
        return "QVL M62 - ";
    case 226:
        return "QVL W62 - ";
    case 234:
        return "Tarpo UK15 - ";
    default:
        return "";
    }
}
} // namespace

std::vector<CBaseControl*> CJ9ControlPanel::SDEQSet::vecBand(uint32_t b) const
{
    if (b >= DEQ_BANDS)
        return {};
    return {pcType[b],   pcGain[b],    pcFreq[b],  pcQ[b],         pcBypass[b], pcThreshold[b],
            pcAttack[b], pcRelease[b], pcRatio[b], pcCompGraph[b], pcMode[b]};
}

// ---------------------------------------------------------------- construction

CJ9ControlPanel::CJ9ControlPanel(CJ9Device* pcDevice, CCore* pcCore)
    : CFamilyControlPanel(pcCore, {VIEW_MIXER, VIEW_EQ, VIEW_DEQ}, VIEW_MIXER), m_pcDevice(pcDevice),
      m_vecMixerControls(m_vecViewControls[0]), m_vecEQControls(m_vecViewControls[1]),
      m_vecDEQControls(m_vecViewControls[2]), m_cImageShare(s_cJ9Images)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    // A type code without channels builds no strips (and nothing divides by its count).
    m_ulInputs = std::min<uint32_t>(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
    m_ulOutputs = std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
    if (m_ulInputs == 0 || m_ulOutputs == 0)
        m_ulInputs = m_ulOutputs = 0;
    m_ulSampleRate = m_pcDevice->m_sDeviceInfo.ulGetSampleRate();

    // Chosen once, before the first strip.
    if (m_pcDevice->bIsOKTDevice())
        m_ulCompGraphColour = 0xFF60123A;
    else if (m_pcDevice->bIsBraskNineDevice())
        m_ulCompGraphColour = 0xFF600060;
    else
        m_ulCompGraphColour = 0xFF006D85;

    vBuildHeader();
    vBuildChannelStrips();
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        vBuildInputEQ(i);
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        vBuildOutputEQ(o);
    vBuildDEQ();
    vBuildLogoAndName();
    vBuildPresetsAndFiles();

    vSwitchView(VIEW_MIXER);
}

CJ9ControlPanel::~CJ9ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

int32_t CJ9ControlPanel::nGetSharedImageCount()
{
    return s_cJ9Images.nGetUserCount();
}

CXPImage* CJ9ControlPanel::pcGetSharedImage(const char* pszName)
{
    for (size_t n = 0; n < J9_IMG_COUNT; ++n)
        if (std::strcmp(s_apszJ9ImageNames[n], pszName) == 0)
            return s_cJ9Images.pcImage(n);
    return nullptr;
}

void CJ9ControlPanel::vBuildHeader()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t ALL = ulViewMask({VIEW_MIXER, VIEW_EQ, VIEW_DEQ});

    auto pcButton = [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cJ9Size(w, h), cJ9DeviceRef(lDev, 0, lMthd), nullptr,
                                                   nullptr, ulAccent, 0),
                                ALL);
        pc->m_strCaption = CXPString(pszCaption);
        pc->m_iFontSize = 9;
        return pc;
    };
    m_pcIDButton = pcButton(7, "ID", 50, 23);
    m_pcOnlineText = pcAddControl(
        new CTextControl(this, cJ9Size(100, 25), cJ9DeviceRef(lDev, 0, 22), 0, 0, nullptr, 0x80004), ALL);
    m_pcOnlineText->m_cTextStyle.m_iSize = 1800;
    m_pcLinkingButton = pcButton(19, "Linking", 50, 20);
    m_pcMixerTab = pcButton(0, "Mixer", 50, 20);
    m_pcEQTab = pcButton(1, "EQ", 50, 20);
    m_pcDEQTab = pcButton(2, "DEQ", 50, 20);
    m_pcPresetNameText = pcAddControl(
        new CTextControl(this, cJ9Size(300, 15), cJ9DeviceRef(lDev, 0, 18), 0, 0, nullptr, 0x440004), ALL);
}

void CJ9ControlPanel::vBuildChannelStrips()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    using B = CChannelStripBuilder;
    using S = CChannelStripBuilder::SStrip;
    const uint64_t V0 = ulViewMask({VIEW_MIXER}), V12 = ulViewMask({VIEW_EQ, VIEW_DEQ});
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);
    const int32_t lCompMax = m_pcDevice->nGetMaxCompressorThreshold();
    const int32_t lLimMax = m_pcDevice->nGetMaxLimiterThreshold();

    auto pcText =
        [&](const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax, uint32_t ulFlags = J9_TEXT_FLAGS)
    { return new CTextControl(this, cJ9Size(w, 15), r, lMin, lMax, nullptr, ulFlags); };

    const CChannelStripBuilder cBuilder(*this, lDev, m_ulInputs, m_ulOutputs, nIn);
    std::vector<B::SRow> vecRows = {
        {B::BOTH, V12, false,
         [&](const S& s)
         {
             auto* pc = m_pcChannelButton[s.lChannel] = new CButtonControl(
                 this, cJ9Size(30, 20), cJ9DeviceRef(lDev, s.lChannel, 3), nullptr, nullptr, ulAccent, 0);
             const std::string str = s.bInput ? std::string(1, static_cast<char>('A' + s.ulIndex))
                                              : std::to_string(s.ulIndex + 1);
             pc->m_strCaption = CXPString(str);
             return pc;
         }},
        {B::BOTH, V0, false,
         [&](const S& s) { return m_pcGainText[s.lChannel] = pcText(s.cRef(0, 0), 52, -3000, 1500); }},
        {B::BOTH, V0, false,
         [&](const S& s)
         {
             return m_pcGainFader[s.lChannel] = new CFaderControl(
                        this, cJ9Size(24, 200), pcJ9Image(s.bInput ? J9_IMG_FADER_BLUE : J9_IMG_FADER_RED),
                        s.cRef(0, 0), 0, 1500, -3000);
         }},
        {B::BOTH, V0, true,
         [&](const S& s) {
             return m_pcLevelMeter[s.lChannel] =
                        new CMeterControl(this, cJ9Size(12, 200), s.cRef(7, 0), 0, 3000);
         }},
        {B::OUTPUTS, V0, true,
         [&](const S& s)
         {
             return m_pcLimiterGRMeter[s.ulIndex] =
                        new CGRMeterControl(this, cJ9Size(12, 30), s.cRef(8, 0), 0, 1000);
         }},
        {B::BOTH, V0, false,
         [&](const S& s)
         {
             const int32_t lSlot = s.bInput ? s.lChannel : s.lChannel - nIn + 4;
             auto* pc = m_pcChannelNameText[s.lChannel] = pcText(cJ9DeviceRef(lDev, lSlot, 5), 60, 0, 0);
             pc->m_cTextStyle.m_iSize = 800;
             pc->m_cTextColour = CXPColour(0xFF000000);
             pc->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
             return pc;
         }},
        {B::BOTH, V0, false,
         [&](const S& s)
         {
             return m_pcMuteButton[s.lChannel] =
                        new CButtonControl(this, cJ9Size(52, 15), s.cRef(0, 1), pcJ9Image(J9_IMG_MUTE_OFF),
                                           pcJ9Image(J9_IMG_MUTE_ON), 0xFF800000, 0x40);
         }},
        {B::BOTH, V0, false,
         [&](const S& s)
         { return m_pcDelayText[s.lChannel] = pcText(s.cRef(2, 0), 60, 0, s.bInput ? 85000 : 10000); }},
        {B::BOTH, V0, false,
         [&](const S& s)
         {
             return m_pcPolarityButton[s.lChannel] = new CButtonControl(
                        this, cJ9Size(52, 15), s.cRef(0, 2), pcJ9Image(J9_IMG_POLARITY_OFF),
                        pcJ9Image(J9_IMG_POLARITY_ON), 0xFFD0D000, 0x40);
         }},
        // An input's compressor and its row of the matrix.
        {B::INPUTS, V0, true,
         [&](const S& s)
         {
             return m_pcCompGraph[s.ulIndex] =
                        new CCompGraphControl(this, cJ9Size(52, 52), s.cRef(5, 0), 1, lCompMax, -3000,
                                              0xFFCCCCCC, m_ulCompGraphColour);
         }},
        {B::INPUTS, V0, false,
         [&](const S& s)
         { return m_pcCompThresholdText[s.ulIndex] = pcText(s.cRef(5, 0), 52, -3000, lCompMax); }},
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
             // The input's gain into each output: the output's matrix object, the input in ExData2.
             const uint32_t i = s.ulIndex;
             for (uint32_t o = 0; o < m_ulOutputs; ++o)
             {
                 const ParamRef r{lDev, nIn + static_cast<int32_t>(o), 1, 0, lDev, static_cast<int32_t>(i)};
                 auto* pcKnob = m_pcMatrixKnob[i][o] =
                     pcAddControl(new CKnobControl(this, cJ9Size(34, 34), nullptr, r, 0, -4500, 0), V0);
                 pcKnob->m_iArcWidth = 6;
                 m_pcMatrixText[i][o] = pcAddControl(pcText(r, 52, -4500, 0), V0);
             }
             return nullptr;
         }},
        // An output's limiter.
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         {
             return m_pcLimiterAutoButton[s.ulIndex] =
                        new CButtonControl(this, cJ9Size(52, 20), s.cRef(4, 5), pcJ9Image(J9_IMG_AUTO_OFF),
                                           pcJ9Image(J9_IMG_AUTO_ON), 0, 0x40);
         }},
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         { return m_pcLimiterThresholdText[s.ulIndex] = pcText(s.cRef(4, 0), 52, -3000, lLimMax); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s)
         { return m_pcLimiterAttackText[s.ulIndex] = pcText(s.cRef(4, 1), 52, 100, 100000); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s) { return m_pcLimiterReleaseText[s.ulIndex] = pcText(s.cRef(4, 2), 52, 2, 32); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s) { return m_pcClipThresholdText[s.ulIndex] = pcText(s.cRef(4, 3), 52, 200, 1200); }},
        {B::OUTPUTS, V0, false,
         [&](const S& s) { return m_pcClipReleaseText[s.ulIndex] = pcText(s.cRef(4, 4), 52, 2, 32); }},
        // The EQ thumbnail: a press selects the channel and shows the EQ view.
        {B::BOTH, V0, false,
         [&](const S& s)
         {
             auto* pc = m_pcEQButton[s.lChannel] =
                 new CEQButtonControl(this, cJ9Size(50, 30), cJ9DeviceRef(lDev, 0, 1, 1, s.lChannel), nullptr,
                                      nullptr, 0xFF008000, 0x10001);
             pc->m_cCurveColour = CXPColour(0xFFD0D0D0);
             const uint32_t ulFilters = s.bInput ? INPUT_BANDS + 1 : OUTPUT_BANDS + 2;
             for (uint32_t f = 0; f < ulFilters; ++f)
                 if (CFilterObj* pcFilter = m_pcDevice->pcGetFilter(static_cast<uint32_t>(s.lChannel), f))
                     pc->vAddCurve(pcFilter);
             return pc;
         }},
    };
    cBuilder.vBuild(vecRows);
}

CPEQControl* CJ9ControlPanel::pcAddPEQGraph(uint32_t ulChannel)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    auto* pc = pcAddControl(new CPEQControl(this, cJ9Size(15, 15),
                                            ParamRef{lDev, static_cast<int32_t>(ulChannel), 3, 99, 0, 0}, 0),
                            ulViewMask({VIEW_EQ}));
    uint32_t ulFirst = 0xFF006D85, ulThird = 0xFF009CBE;
    if (m_pcDevice->bIsOKTDevice())
        ulFirst = 0xFF60123A, ulThird = 0xFF811B50;
    else if (m_pcDevice->bIsBraskNineDevice())
        ulFirst = 0xFF600060, ulThird = 0xFF8C008C;
    else if (m_pcDevice->bIsGrindleDevice())
        ulFirst = 0xFF929191, ulThird = 0xFFC2C1C1;
    pc->m_cBackgroundColour = CXPColour(ulFirst);
    pc->m_cSumColour = CXPColour(0xFFD0D0D0);
    pc->m_cPhaseColour = CXPColour(ulThird);
    pc->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    pc->m_ulSampleRate = m_ulSampleRate.load();
    m_pcPEQGraph[ulChannel] = pc;
    return pc;
}

CPEQControl* CJ9ControlPanel::pcBuildBands(uint32_t ulChannel, uint32_t ulBands, const SBandArrays& sBands)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(ulChannel);
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V1 = ulViewMask({VIEW_EQ});
    CPEQControl* pcGraph = pcAddPEQGraph(ulChannel);
    for (uint32_t b = 0; b < ulBands; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        sBands.ppcType[b] = pcAddControl(
            new CEQTypeButtonControl(this, cJ9Size(30, 30), ParamRef{lDev, c, 3, 4, lb, 0}, nullptr, nullptr,
                                     ulAccent, bWideFilterTypes() ? 0x2000 : 0x1000),
            V1);
        sBands.ppcGain[b] = pcAddEQText(ParamRef{lDev, c, 3, 1, lb, 0}, -3000, 1500);
        sBands.ppcFreq[b] = pcAddEQText(ParamRef{lDev, c, 3, 2, lb, 0}, 2000, 2000000);
        sBands.ppcQ[b] = pcAddEQText(ParamRef{lDev, c, 3, 3, lb, 0}, 40, 12800);
        sBands.ppcBypass[b] = pcAddBypass(ParamRef{lDev, c, 3, 5, lb, 0});
        if (CFilterObj* pcBand = m_pcDevice->pcGetFilter(ulChannel, b))
            pcGraph->vAddCurve(pcBand);
    }
    return pcGraph;
}

bool CJ9ControlPanel::bWideFilterTypes() const
{
    return m_pcDevice->bIsQVLDevice() || m_pcDevice->bIsGrindleDevice() || m_pcDevice->bIsTarpoDevice();
}

CTextControl* CJ9ControlPanel::pcAddEQText(const ParamRef& r, int32_t lMin, int32_t lMax)
{
    return pcAddControl(new CTextControl(this, cJ9Size(70, 15), r, lMin, lMax, nullptr, J9_TEXT_FLAGS),
                        ulViewMask({VIEW_EQ}));
}

CButtonControl* CJ9ControlPanel::pcAddBypass(const ParamRef& r)
{
    return pcAddControl(new CButtonControl(this, cJ9Size(50, 20), r, pcJ9Image(J9_IMG_BYPASS_OFF),
                                           pcJ9Image(J9_IMG_BYPASS_ON), 0, 0),
                        ulViewMask({VIEW_EQ}));
}

CXoverTypeButtonControl* CJ9ControlPanel::pcAddXover(uint32_t ulChannel, int32_t lFilter, uint32_t ulWide,
                                                     uint32_t ulOther)
{
    const ParamRef r{m_pcDevice->m_ulDeviceId, static_cast<int32_t>(ulChannel), 3, 4, lFilter, 0};
    return pcAddControl(new CXoverTypeButtonControl(this, cJ9Size(30, 30), r, nullptr, nullptr,
                                                    ulGetAccentColour(),
                                                    bWideFilterTypes() ? ulWide : ulOther),
                        ulViewMask({VIEW_EQ}));
}

void CJ9ControlPanel::vBuildInputEQ(uint32_t in)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(in);
    CPEQControl* pcGraph =
        pcBuildBands(in, INPUT_BANDS,
                     {m_pcInputBandTypeButton[in], m_pcInputBandGainText[in], m_pcInputBandFreqText[in],
                      m_pcInputBandQText[in], m_pcInputBandBypassButton[in]});
    if (CFilterObj* pcHPF = m_pcDevice->pcGetFilter(in, INPUT_BANDS))
        pcGraph->vAddCurve(pcHPF);
    m_pcInputHPFTypeButton[in] = pcAddXover(in, 6, 0xA000, 0x3000);
    m_pcInputHPFFreqText[in] = pcAddEQText(ParamRef{lDev, c, 3, 2, 6, 0}, 1000, 2000000);
    m_pcInputHPFBypassButton[in] = pcAddBypass(ParamRef{lDev, c, 3, 5, 6, 0});
}

void CJ9ControlPanel::vBuildOutputEQ(uint32_t out)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ch = m_ulInputs + out;
    const int32_t c = static_cast<int32_t>(ch);
    CPEQControl* pcGraph =
        pcBuildBands(ch, OUTPUT_BANDS,
                     {m_pcOutputBandTypeButton[out], m_pcOutputBandGainText[out], m_pcOutputBandFreqText[out],
                      m_pcOutputBandQText[out], m_pcOutputBandBypassButton[out]});
    for (uint32_t f : {OUTPUT_BANDS, OUTPUT_BANDS + 1})
        if (CFilterObj* pcFilter = m_pcDevice->pcGetFilter(ch, f))
            pcGraph->vAddCurve(pcFilter);
    m_pcOutputHPFTypeButton[out] = pcAddXover(ch, 8, 0xA000, 0x3000);
    m_pcOutputLPFTypeButton[out] = pcAddXover(ch, 9, 0xC000, 0x5000);
    m_pcOutputHPFFreqText[out] = pcAddEQText(ParamRef{lDev, c, 3, 2, 8, 0}, 1000, 2000000);
    m_pcOutputLPFFreqText[out] = pcAddEQText(ParamRef{lDev, c, 3, 2, 9, 0}, 2000, 2000000);
    // The output's high-pass has no bypass of its own.
    m_pcOutputLPFBypassButton[out] = pcAddBypass(ParamRef{lDev, c, 3, 5, 9, 0});
}

void CJ9ControlPanel::vBuildDEQ()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    m_pcDEQGraph = pcAddControl(new CDEQControl(this, cJ9Size(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0),
                                ulViewMask({VIEW_DEQ}), true);
    uint32_t ulFirst = 0xFF006D85;
    if (m_pcDevice->m_ulModelId == 203)
        ulFirst = 0xFF60123A;
    else if (m_pcDevice->m_ulModelId == 205)
        ulFirst = 0xFF600060;
    m_pcDEQGraph->m_cBackgroundColour = CXPColour(ulFirst);
    m_pcDEQGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    m_pcDEQGraph->m_cSelectionColour = CXPColour(ulGetBackgroundColour());
    vBuildDEQSet(m_sInDEQ);
    vBuildDEQSet(m_sOutDEQ);
}

void CJ9ControlPanel::vBuildDEQSet(SDEQSet& s)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V2 = ulViewMask({VIEW_DEQ});
    const int32_t lCompMax = m_pcDevice->nGetMaxCompressorThreshold();
    auto pcText = [&](int32_t lMthd, int32_t b, int32_t lMin, int32_t lMax)
    {
        return pcAddControl(new CTextControl(this, cJ9Size(70, 15), ParamRef{lDev, 0, 6, lMthd, b, 0}, lMin,
                                             lMax, nullptr, J9_TEXT_FLAGS),
                            V2);
    };
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        s.pcType[b] = pcAddControl(
            new CEQTypeButtonControl(this, cJ9Size(30, 30), ParamRef{lDev, 0, 6, 4, lb, 0}, nullptr, nullptr,
                                     ulAccent, m_pcDevice->bIsQVLDevice() ? 0x6000 : 0x5000),
            V2);
        s.pcGain[b] = pcText(1, lb, 600, 1800);
        s.pcFreq[b] = pcText(2, lb, 2000, 2000000);
        s.pcQ[b] = pcText(3, lb, 40, 12800);
        s.pcBypass[b] =
            pcAddControl(new CButtonControl(this, cJ9Size(50, 20), ParamRef{lDev, 0, 6, 11, lb, 0},
                                            pcJ9Image(J9_IMG_BYPASS_OFF), pcJ9Image(J9_IMG_BYPASS_ON), 0, 0),
                         V2);
        s.pcThreshold[b] = pcText(5, lb, -3000, lCompMax);
        s.pcAttack[b] = pcText(7, lb, 100, 100000);
        s.pcRelease[b] = pcText(8, lb, 200, 720000);
        s.pcRatio[b] = pcText(6, lb, 2, 16);
        s.pcCompGraph[b] =
            pcAddControl(new CCompGraphControl(this, cJ9Size(52, 52), ParamRef{lDev, 0, 6, 0, lb, 0}, 1,
                                               lCompMax, -3000, 0xFFCCCCCC, m_ulCompGraphColour),
                         V2);
        auto* pcMode = s.pcMode[b] = pcAddControl(
            new CComboBoxControl(this, cJ9Size(70, 15), ParamRef{lDev, 0, 6, 10, lb, 0}, ulAccent, 4), V2);
        pcMode->vAddItem(CXPString("Boost Above"), 1);
        pcMode->vAddItem(CXPString("Cut Above"), 2);
        pcMode->vAddItem(CXPString("Boost Below"), 4);
        pcMode->vAddItem(CXPString("Cut Below"), 8);
    }
}

void CJ9ControlPanel::vBuildLogoAndName()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint64_t ALL = ulViewMask({VIEW_MIXER, VIEW_EQ, VIEW_DEQ});
    // The device's brand logo at a quarter of its pixel size.
    CXPImage* pcLogo = m_pcDevice->m_pcLogo.get();
    const int32_t w = pcLogo ? pcLogo->nGetWidth() / 4 : 0, h = pcLogo ? pcLogo->nGetHeight() / 4 : 0;
    m_pcLogoImage = pcAddControl(
        new CImageControl(this, CXPRect{0, 0, w, h}, ParamRef{lDev, 0, 0, 0, 0, 0}, pcLogo, 0), ALL);
    m_pcDeviceNameText = pcAddControl(
        new CTextControl(this, cJ9Size(500, 25), cJ9DeviceRef(lDev, 0, 4), 0, 0, nullptr, 0x440000), ALL);
    m_pcDeviceNameText->m_cTextStyle.m_iSize = 1400;
}

void CJ9ControlPanel::vBuildPresetsAndFiles()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V0 = ulViewMask({VIEW_MIXER});
    auto pcCaptioned = [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cJ9Size(w, h), cJ9DeviceRef(lDev, 0, lMthd), nullptr,
                                                   nullptr, ulAccent, 0),
                                V0);
        pc->m_strCaption = CXPString(pszCaption);
        pc->m_iFontSize = 8;
        return pc;
    };
    auto pcIcon = [&](int32_t lMthd, EJ9Image eImage)
    {
        return pcAddControl(new CButtonControl(this, cJ9Size(30, 30), cJ9DeviceRef(lDev, 0, lMthd),
                                               pcJ9Image(eImage), pcJ9Image(eImage), ulAccent, 0x40),
                            V0);
    };
    m_pcUpgradeFirmwareButton = pcCaptioned(6, "Upgrade Firmware", 120, 15);
    m_pcStorePresetButton = pcCaptioned(8, "Store", 60, 20);
    m_pcRecallPresetButton = pcCaptioned(9, "Recall", 60, 20);
    m_pcDeletePresetButton = pcCaptioned(10, "Delete", 60, 20);
    m_pcRenamePresetButton = pcCaptioned(11, "Rename", 60, 20);
    m_pcPresetList = pcAddControl(new CJ9PresetControl(this, cJ9Size(300, 250), cJ9DeviceRef(lDev, 0, 13),
                                                       static_cast<uint32_t>(PRESET_ROWS), 0),
                                  V0);
    m_pcPresetList->vSetSelectionColour(ulAccent);
    m_pcSavePresetFileButton = pcIcon(20, J9_IMG_SAVE);
    m_pcOpenPresetFileButton = pcIcon(21, J9_IMG_OPEN_FILE);
    m_pcOpenLibraryButton = pcIcon(17, J9_IMG_OPEN_FILE);
    m_pcSaveLibraryButton = pcIcon(16, J9_IMG_SAVE);
}

// ---------------------------------------------------------------- colours and title

uint32_t CJ9ControlPanel::ulGetAccentColour()
{
    if (m_pcDevice->m_ulModelId == 203)
        return 0xFF811B50;
    if (m_pcDevice->bIsBraskNineDevice())
        return 0xFF6B006B;
    if (m_pcDevice->bIsTarpoDevice())
        return 0xFF2B2B2B;
    if (m_pcDevice->bIsGrindleDevice())
        return 0xFF929191;
    return 0xFF009CBE;
}

uint32_t CJ9ControlPanel::ulGetBackgroundColour()
{
    switch (m_pcDevice->m_ulModelId)
    {
    case 208:
    case 219:
    case 223:
    case 226:
        return 0xFF606060;
    case 229:
        return 0xFF202020;
    default:
        return m_pcDevice->bIsGrindleDevice() ? 0xFF202020 : ulGetAccentColour();
    }
}

uint32_t CJ9ControlPanel::ulGetHighlightColour()
{
    if (m_pcDevice->bIsQVLDevice())
        return 0xFF009CBE;
    if (m_pcDevice->bIsOKTDevice())
        return 0xFFC12978;
    if (m_pcDevice->bIsWENDevice())
        return 0xFF8BA18B;
    if (m_pcDevice->bIsLXMDevice())
        return 0xFF009CBE;
    return 0xFFFFFFFF;
}

CXPString CJ9ControlPanel::strGetTitle()
{
    return CXPString(std::string(pszJ9TitlePrefix(m_pcDevice->m_ulModelId)) +
                     m_pcDevice->m_strName.sGetString());
}

// ---------------------------------------------------------------- painting, mouse, meters

void CJ9ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (rDirty.right == rDirty.left || rDirty.bottom == rDirty.top)
        return;
    cContext.vSaveGState();
    cContext.vClipToRect(cGfxRect(rDirty));
    vDrawPanel(cContext, rDirty);
    // Every control in list order; the capturing control is not drawn last here.
    for (CBaseControl* pc : m_vecControls)
        if (pc && pc->bIsVisible() && CBaseControl::bRectsMeet(pc->cGetRect(), rDirty))
            pc->vDraw(cContext, rDirty);
    cContext.vRestoreGState();
}

int32_t CJ9ControlPanel::lGetChannelMenuChannel(const CXPPoint& p) const
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);
    const int32_t nCh = static_cast<int32_t>(ulNumChannels());
    const auto bIn = [](int32_t v, int32_t a, int32_t b)
    { return v >= std::min(a, b) && v <= std::max(a, b); };
    switch (nGetCurrentView())
    {
    case VIEW_MIXER:
    {
        // A model without channels has no columns (and nothing to divide by).
        if (nCh == 0 || !bIn(p.y, iScale(80), H - iScale(6)))
            return -1;
        const int32_t w =
            static_cast<int32_t>(static_cast<uint32_t>(W - iScale(420)) / static_cast<uint32_t>(nCh));
        for (int32_t t = 0; t < nIn; ++t)
            if (bIn(p.x, iScale(9) + t * w, (t + 1) * w + iScale(3)))
                return t;
        for (int32_t ch = nIn; ch < nCh; ++ch)
            if (bIn(p.x, iScale(17) + ch * w, (ch + 1) * w + iScale(11)))
                return ch;
        return -1;
    }
    case VIEW_EQ:
    {
        const int32_t nSel = m_nSelectedChannel.load();
        if (nSel < 0 || nSel >= nCh || !m_pcPEQGraph[nSel])
            return -1;
        if (bIn(p.x, iScale(6), W - iScale(3)) && bIn(p.y, m_pcPEQGraph[nSel]->m_cRect.top, H - iScale(6)))
            return nSel;
        return -1;
    }
    default:
        return -1;
    }
}

void CJ9ControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                               std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType != MOUSE_RIGHT_DOWN)
        return;
    const int32_t lChannel = lGetChannelMenuChannel(cPoint);
    if (lChannel >= 0 && m_fnChannelMenu)
        m_fnChannelMenu(static_cast<uint32_t>(lChannel));
}

void CJ9ControlPanel::vMarkAllDirty()
{
    for (CMeterControl* pc : m_pcLevelMeter)
        if (pc)
            pc->m_bFullRedraw = 1;
    for (CGRMeterControl* pc : m_pcLimiterGRMeter)
        if (pc)
            pc->m_bFullRedraw = 1;
}

void CJ9ControlPanel::vAttachHostView(CPanelHostView* pView)
{
    CBaseControlPanel::vAttachHostView(pView);
    m_bShown = pcGetHostView() != nullptr;
}
