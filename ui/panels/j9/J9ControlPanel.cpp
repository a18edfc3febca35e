/*
 * Builds the controls of one device panel and answers its questions about colour, title, repaint
 * and right-press position. The constructor fixes the channel counts and graph colour first,
 * because the builders it then calls size their loops and pick their looks from them. Each builder
 * makes its controls through a kit from cKit(), gives them a mask of the views they belong to, and
 * keeps plain pointers in arrays indexed by channel, by input or output, and by band. Filter
 * curves come from the device's filter objects and are attached to the graphs as these are built.
 * The button and fader images come from one static cache, in which the panel must hold its share
 * for as long as its controls exist.
 */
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
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/PanelHeader.h"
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
    // The values are positions in the name table below and in the loaded image list, so a new
    // entry must go in the same place in both.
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

// The array size is fixed by J9_IMG_COUNT: one name too many does not compile, but one too few
// leaves a null pointer at the end, which would be passed on as a name when the images load and to
// strcmp in pcGetSharedImage.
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

// Gives null while no panel holds a share. The builders can rely on it because m_cImageShare is
// set in the constructor's initialiser list, before the constructor body creates the first
// control.
CXPImage* pcJ9Image(EJ9Image e)
{
    return s_cJ9Images.pcImage(e);
}

constexpr uint32_t J9_TEXT_FLAGS = 0x4A3101;

// Title prefixes by type code; a model without one shows the device's name alone.
constexpr CPanelHeader::STitlePrefix s_asJ9Titles[] = {
    {203, "J9 - "},      {208, "QVL ZT3 - "}, {219, "QVL LC4 - "},
    {223, "QVL M62 - "}, {226, "QVL W62 - "}, {234, "Tarpo UK15 - "},
};
} // namespace

// The band's controls as one list, so that callers can treat them alike whatever their type. The
// pointers are null until vBuildDEQSet has filled the set.
std::vector<CBaseControl*> CJ9ControlPanel::SDEQSet::vecBand(uint32_t b) const
{
    // A band past the last one (2 or more) gives an empty list, so a loop over the result does
    // nothing.
    if (b >= DEQ_BANDS)
        return {};
    return {pcType[b],   pcGain[b],    pcFreq[b],  pcQ[b],         pcBypass[b], pcThreshold[b],
            pcAttack[b], pcRelease[b], pcRatio[b], pcCompGraph[b], pcMode[b]};
}

// ---------------------------------------------------------------- construction

CJ9ControlPanel::CJ9ControlPanel(CJ9Device* pcDevice, CCore* pcCore)
    : CFamilyDevicePanel(pcCore, {VIEW_MIXER, VIEW_EQ, VIEW_DEQ}, VIEW_MIXER), m_pcDevice(pcDevice),
      m_vecMixerControls(m_vecViewControls[0]), m_vecEQControls(m_vecViewControls[1]),
      m_vecDEQControls(m_vecViewControls[2]), m_cImageShare(s_cJ9Images)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    // One scaled size serves as minimum, design, current and requested size, so the panel opens at
    // its smallest.
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    // A type code without channels builds no strips (and nothing divides by its count).
    m_ulInputs = std::min<uint32_t>(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
    // The limits are those of the member arrays: at most 4 inputs and 4 outputs, together the 8
    // entries of the per-channel arrays. Without them a larger count from the device would write
    // past the arrays.
    m_ulOutputs = std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
    // One side alone is no use to the strips or the matrix, so a device reporting 2 inputs and 0
    // outputs is treated as having no channels.
    if (m_ulInputs == 0 || m_ulOutputs == 0)
        m_ulInputs = m_ulOutputs = 0;
    // Must be set before the EQ builders run, because each graph takes its rate from this member
    // when it is created.
    m_ulSampleRate = m_pcDevice->m_sDeviceInfo.ulGetSampleRate();

    // Chosen once, before the first strip.
    if (m_pcDevice->bIsOKTDevice())
        m_ulCompGraphColour = 0xFF60123A;
    else if (m_pcDevice->bIsBraskNineDevice())
        m_ulCompGraphColour = 0xFF600060;
    else
        m_ulCompGraphColour = 0xFF006D85;

    // From here on the counts and m_ulCompGraphColour are settled. The strip and dynamic-EQ
    // builders both pass that colour to their compressor graphs.
    vBuildHeader();
    vBuildChannelStrips();
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        vBuildInputEQ(i);
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        vBuildOutputEQ(o);
    vBuildDEQ();
    vBuildLogoAndName();
    vBuildPresetsAndFiles();

    // Comes last, when the controls of all three views exist and can be shown or hidden.
    vSwitchView(VIEW_MIXER);
}

// The members are destroyed right after this body and the base class after them. If deleting the
// controls were left to the base, the last panel would free the images while its controls still
// pointed to them.
CJ9ControlPanel::~CJ9ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

// Counts the panels holding a share, not the images: two open panels give 2, although the cache
// holds one set of 13 images.
int32_t CJ9ControlPanel::nGetSharedImageCount()
{
    return s_cJ9Images.nGetUserCount();
}

// Looks the name up in the table and uses its position as the image number. Null comes back for an
// unknown name and also for a known one while no panel is open. The name itself must not be null,
// as strcmp reads it.
CXPImage* CJ9ControlPanel::pcGetSharedImage(const char* pszName)
{
    for (size_t n = 0; n < J9_IMG_COUNT; ++n)
        if (std::strcmp(s_apszJ9ImageNames[n], pszName) == 0)
            return s_cJ9Images.pcImage(n);
    return nullptr;
}

// Made afresh for each builder and returned by value. It reads the device and the shared images,
// so it must not be called before both are in place.
CPanelControlKit CJ9ControlPanel::cKit()
{
    return CPanelControlKit(
        *this, m_pcDevice->m_ulDeviceId,
        {ulGetAccentColour(), J9_TEXT_FLAGS, pcJ9Image(J9_IMG_BYPASS_OFF), pcJ9Image(J9_IMG_BYPASS_ON)});
}

void CJ9ControlPanel::vBuildHeader()
{
    const CPanelControlKit k = cKit();
    // The header stays visible in all three views, hence a mask with all three bits.
    const uint64_t ALL = ulViewMask({VIEW_MIXER, VIEW_EQ, VIEW_DEQ});
    m_pcIDButton = k.pcCaptioned(7, "ID", 50, 23, 9, ALL);
    m_pcOnlineText = k.pcDeviceText(22, 100, 25, 0x80004, ALL, 1800);
    m_pcLinkingButton = k.pcCaptioned(19, "Linking", 50, 20, 9, ALL);
    m_pcMixerTab = k.pcCaptioned(0, "Mixer", 50, 20, 9, ALL);
    m_pcEQTab = k.pcCaptioned(1, "EQ", 50, 20, 9, ALL);
    m_pcDEQTab = k.pcCaptioned(2, "DEQ", 50, 20, 9, ALL);
    // The tabs choose what is shown and change nothing in the device, so they join the view
    // switches, whose presses leave no undo step. ID and Linking are registered as commands
    // instead.
    vAddViewSwitches({m_pcMixerTab, m_pcEQTab, m_pcDEQTab});
    vAddCommandButtons({m_pcIDButton, m_pcLinkingButton});
    m_pcPresetNameText = k.pcDeviceText(18, 300, 15, 0x440004, ALL);
}

void CJ9ControlPanel::vBuildChannelStrips()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    using B = CChannelStripBuilder;
    using K = CPanelControlKit;
    // The strips belong to the Mixer view. The channel buttons take the other mask, since EQ and
    // DEQ show one channel at a time and need a way to choose it.
    const uint64_t V0 = ulViewMask({VIEW_MIXER}), V12 = ulViewMask({VIEW_EQ, VIEW_DEQ});
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);

    const CChannelStripBuilder cBuilder(*this, lDev, m_ulInputs, m_ulOutputs, nIn);
    // Each row describes one kind of control: which side has it, its views, and a function that
    // creates it for a given strip and stores the pointer. BY_CHANNEL indexes an 8-entry array
    // with inputs first. BY_INDEX counts within the side, as the 4-entry limiter arrays need: with
    // 2 inputs, channel 2 is the first output and uses entry 0.
    std::vector<B::SRow> vecRows = {
        {B::BOTH, V12, false, k.fnSelectButton(m_pcChannelButton, K::BY_CHANNEL, 3, nullptr)},
        {B::BOTH, V0, false, k.fnText(m_pcGainText, K::BY_CHANNEL, 0, 0, 52, -3000, 1500)},
        {B::BOTH, V0, false,
         k.fnFader(m_pcGainFader, K::BY_CHANNEL, pcJ9Image(J9_IMG_FADER_BLUE), pcJ9Image(J9_IMG_FADER_RED))},
        {B::BOTH, V0, true, k.fnMeter(m_pcLevelMeter, K::BY_CHANNEL, 12, 0)},
        {B::OUTPUTS, V0, true, k.fnGRMeter(m_pcLimiterGRMeter, K::BY_INDEX, 12, 30, 0)},
        {B::BOTH, V0, false,
         [&](const B::SStrip& s)
         {
             // Output names start at slot 4 whatever the number of inputs. With 2 inputs, channel
             // 2 reads slot 2 - 2 + 4 = 4, while its control is still stored under channel 2.
             const int32_t lSlot = s.bInput ? s.lChannel : s.lChannel - nIn + 4;
             auto* pc = m_pcChannelNameText[s.lChannel] = k.pcNewText(k.cDeviceRef(lSlot, 5), 60, 0, 0);
             pc->m_cTextStyle.m_iSize = 800;
             pc->m_cTextColour = CXPColour(0xFF000000);
             pc->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
             return pc;
         }},
        {B::BOTH, V0, false,
         k.fnImageButton(m_pcMuteButton, K::BY_CHANNEL, 0, 1,
                         {52, 15, pcJ9Image(J9_IMG_MUTE_OFF), pcJ9Image(J9_IMG_MUTE_ON)}, 0xFF800000, 0x40)},
        {B::BOTH, V0, false,
         [&](const B::SStrip& s)
         { return m_pcDelayText[s.lChannel] = k.pcNewText(s.cRef(2, 0), 60, 0, s.bInput ? 85000 : 10000); }},
        {B::BOTH, V0, false,
         k.fnImageButton(m_pcPolarityButton, K::BY_CHANNEL, 0, 2,
                         {52, 15, pcJ9Image(J9_IMG_POLARITY_OFF), pcJ9Image(J9_IMG_POLARITY_ON)}, 0xFFD0D000,
                         0x40)},
    };
    // An input's compressor and its row of the matrix (the output's matrix object, the input in ExData2).
    for (B::SRow& r :
         k.vecCompressorRows({m_pcCompGraph, m_pcCompThresholdText, m_pcCompAttackText, m_pcCompReleaseText,
                              m_pcCompRatioText, m_pcCompKneeText, -3000,
                              m_pcDevice->nGetMaxCompressorThreshold(), 0xFFCCCCCC, m_ulCompGraphColour},
                             V0))
        vecRows.push_back(std::move(r));
    // Added between the compressor and limiter rows. The knob and text arrays are indexed by input
    // and then output, and the number of outputs sets how many crosspoints an input gets.
    vecRows.push_back(k.rowMatrix(m_pcMatrixKnob, m_pcMatrixText, nullptr, nIn, m_ulOutputs, V0));
    // An output's limiter.
    for (B::SRow& r : k.vecLimiterRows({m_pcLimiterAutoButton,
                                        m_pcLimiterThresholdText,
                                        m_pcLimiterAttackText,
                                        m_pcLimiterReleaseText,
                                        m_pcClipThresholdText,
                                        m_pcClipReleaseText,
                                        {52, 20, pcJ9Image(J9_IMG_AUTO_OFF), pcJ9Image(J9_IMG_AUTO_ON)},
                                        m_pcDevice->nGetMaxLimiterThreshold(),
                                        V0},
                                       V0))
        vecRows.push_back(std::move(r));
    // The EQ thumbnail: a press selects the channel and shows the EQ view.
    vecRows.push_back({B::BOTH, V0, false,
                       [&](const B::SStrip& s)
                       {
                           // The function made by the kit is called at once and fills m_pcEQButton
                           // for this channel, so it must run before the curves are added through
                           // that array.
                           CBaseControl* pc = k.fnEQThumbnail(m_pcEQButton, K::BY_CHANNEL)(s);
                           // An input has filters 0 to 6, six bands and the high-pass. An output
                           // has 0 to 9, eight bands, then high-pass and low-pass. A filter the
                           // device does not supply is skipped, so the thumbnail shows fewer
                           // curves.
                           const uint32_t ulFilters = s.bInput ? INPUT_BANDS + 1 : OUTPUT_BANDS + 2;
                           for (uint32_t f = 0; f < ulFilters; ++f)
                               if (CFilterObj* pcFilter =
                                       m_pcDevice->pcGetFilter(static_cast<uint32_t>(s.lChannel), f))
                                   m_pcEQButton[s.lChannel]->vAddCurve(pcFilter);
                           return pc;
                       }});
    // The row functions hold references to the locals of this method, such as k and nIn, so the
    // table has to be used up before the method returns. The loop below also depends on this call,
    // which fills m_pcEQButton.
    cBuilder.vBuild(vecRows);
    // An EQ thumbnail only chooses what the panel shows, as a channel button does: no undo step (an Undo
    // would otherwise spend itself on choosing the same channel again).
    for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
        vAddViewSwitches({m_pcEQButton[ch]});
}

CPEQControl* CJ9ControlPanel::pcAddPEQGraph(uint32_t ulChannel)
{
    // Default colours, replaced by the first brand test that matches.
    uint32_t ulFirst = 0xFF006D85, ulThird = 0xFF009CBE;
    if (m_pcDevice->bIsOKTDevice())
        ulFirst = 0xFF60123A, ulThird = 0xFF811B50;
    else if (m_pcDevice->bIsBraskNineDevice())
        ulFirst = 0xFF600060, ulThird = 0xFF8C008C;
    else if (m_pcDevice->bIsGrindleDevice())
        ulFirst = 0xFF929191, ulThird = 0xFFC2C1C1;
    auto* pc = cKit().pcPEQGraph(static_cast<int32_t>(ulChannel), ulViewMask({VIEW_EQ}), ulFirst, ulThird,
                                 ulGetBackgroundColour());
    // The graph gets the rate as it is now. A later change of the panel's rate does not reach it
    // through this line and has to be passed on separately.
    pc->m_ulSampleRate = m_ulSampleRate.load();
    // The array runs over all channels, inputs first. lGetChannelMenuChannel uses the graph's top
    // edge from here to find the area of the EQ view that reacts to a right press.
    m_pcPEQGraph[ulChannel] = pc;
    return pc;
}

CPEQControl* CJ9ControlPanel::pcBuildBands(uint32_t ulChannel, uint32_t ulBands,
                                           const CPanelControlKit::SPEQBands& sBands)
{
    const CPanelControlKit k = cKit();
    // The graph has to exist before the band curves can be attached to it below. It is also
    // returned, so that the caller can add the high-pass and low-pass curves after those of the
    // bands.
    CPEQControl* pcGraph = pcAddPEQGraph(ulChannel);
    k.vBuildPEQBands(static_cast<int32_t>(ulChannel), ulBands,
                     {bWideFilterTypes() ? 0x2000u : 0x1000u,
                      {J9_TEXT_FLAGS, J9_TEXT_FLAGS, J9_TEXT_FLAGS},
                      {50, 20, pcJ9Image(J9_IMG_BYPASS_OFF), pcJ9Image(J9_IMG_BYPASS_ON)}},
                     sBands, ulViewMask({VIEW_EQ}));
    for (uint32_t b = 0; b < ulBands; ++b)
        if (CFilterObj* pcBand = m_pcDevice->pcGetFilter(ulChannel, b))
            pcGraph->vAddCurve(pcBand);
    return pcGraph;
}

// One test decides all the filter type choices, so a brand's buttons change together: 0x2000
// instead of 0x1000 for the bands, 0xA000 instead of 0x3000 for the high-pass, 0xC000 instead of
// 0x5000 for the low-pass.
bool CJ9ControlPanel::bWideFilterTypes() const
{
    return m_pcDevice->bIsQVLDevice() || m_pcDevice->bIsGrindleDevice() || m_pcDevice->bIsTarpoDevice();
}

void CJ9ControlPanel::vBuildInputEQ(uint32_t in)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    // Inputs come first in the channel numbering, so an input's index is also its channel number.
    const int32_t c = static_cast<int32_t>(in);
    const CPanelControlKit k = cKit();
    const uint64_t V1 = ulViewMask({VIEW_EQ});
    CPEQControl* pcGraph =
        pcBuildBands(in, INPUT_BANDS,
                     {m_pcInputBandTypeButton[in], m_pcInputBandGainText[in], m_pcInputBandFreqText[in],
                      m_pcInputBandQText[in], m_pcInputBandBypassButton[in]});
    // The high-pass is the filter right after the bands, number 6. The references below use the
    // same 6 as a literal, so a change to INPUT_BANDS must be carried over to them.
    if (CFilterObj* pcHPF = m_pcDevice->pcGetFilter(in, INPUT_BANDS))
        pcGraph->vAddCurve(pcHPF);
    m_pcInputHPFTypeButton[in] = k.pcXover(c, 6, bWideFilterTypes() ? 0xA000 : 0x3000, V1);
    m_pcInputHPFFreqText[in] = k.pcText(ParamRef{lDev, c, 3, 2, 6, 0}, 70, 1000, 2000000, V1);
    m_pcInputHPFBypassButton[in] = k.pcBypass(ParamRef{lDev, c, 3, 5, 6, 0}, V1);
}

void CJ9ControlPanel::vBuildOutputEQ(uint32_t out)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    // The channel number addresses the device and the graph array, while the output's own control
    // arrays go by out. With 2 inputs, output 1 is channel 3: its graph is entry 3 and its
    // high-pass button entry 1.
    const uint32_t ch = m_ulInputs + out;
    const int32_t c = static_cast<int32_t>(ch);
    const CPanelControlKit k = cKit();
    const uint64_t V1 = ulViewMask({VIEW_EQ});
    const bool bWide = bWideFilterTypes();
    CPEQControl* pcGraph =
        pcBuildBands(ch, OUTPUT_BANDS,
                     {m_pcOutputBandTypeButton[out], m_pcOutputBandGainText[out], m_pcOutputBandFreqText[out],
                      m_pcOutputBandQText[out], m_pcOutputBandBypassButton[out]});
    // Filter 8 is the high-pass and 9 the low-pass, directly after the eight bands. The controls
    // below name them by the same numbers, written out as literals.
    for (uint32_t f : {OUTPUT_BANDS, OUTPUT_BANDS + 1})
        if (CFilterObj* pcFilter = m_pcDevice->pcGetFilter(ch, f))
            pcGraph->vAddCurve(pcFilter);
    m_pcOutputHPFTypeButton[out] = k.pcXover(c, 8, bWide ? 0xA000 : 0x3000, V1);
    m_pcOutputLPFTypeButton[out] = k.pcXover(c, 9, bWide ? 0xC000 : 0x5000, V1);
    m_pcOutputHPFFreqText[out] = k.pcText(ParamRef{lDev, c, 3, 2, 8, 0}, 70, 1000, 2000000, V1);
    m_pcOutputLPFFreqText[out] = k.pcText(ParamRef{lDev, c, 3, 2, 9, 0}, 70, 2000, 2000000, V1);
    // The output's high-pass has no bypass of its own.
    m_pcOutputLPFBypassButton[out] = k.pcBypass(ParamRef{lDev, c, 3, 5, 9, 0}, V1);
}

void CJ9ControlPanel::vBuildDEQ()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    // There is one graph for all channels, not one per channel as in the EQ view. It starts out
    // referring to channel 0 and is pointed at the selected channel later by vBindDEQ.
    m_pcDEQGraph =
        pcAddControl(new CDEQControl(this, CPanelControlKit::cSize(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0),
                     ulViewMask({VIEW_DEQ}), true);
    // Chosen by type code: 203 and 205 have their own colour, and other codes keep this one.
    uint32_t ulFirst = 0xFF006D85;
    if (m_pcDevice->m_ulModelId == 203)
        ulFirst = 0xFF60123A;
    else if (m_pcDevice->m_ulModelId == 205)
        ulFirst = 0xFF600060;
    m_pcDEQGraph->m_cBackgroundColour = CXPColour(ulFirst);
    m_pcDEQGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    m_pcDEQGraph->m_cSelectionColour = CXPColour(ulGetBackgroundColour());
    // Both sets are created, and cSelectedDEQSet picks the one that fits the selected channel's
    // side.
    vBuildDEQSet(m_sInDEQ);
    vBuildDEQSet(m_sOutDEQ);
}

// Nothing here distinguishes input from output: both sets get the same look and band numbers and
// differ only in the arrays they fill. The channel they act on is assigned afterwards by vBindDEQ.
void CJ9ControlPanel::vBuildDEQSet(SDEQSet& s)
{
    const CPanelControlKit k = cKit();
    // The same upper limit as for the input compressors in the strips, so both offer the same
    // threshold range on a given device.
    const int32_t lCompMax = m_pcDevice->nGetMaxCompressorThreshold();
    const CPanelControlKit::SDEQLook sLook{m_pcDevice->bIsQVLDevice() ? 0x6000u : 0x5000u,
                                           -3000,
                                           lCompMax,
                                           100000,
                                           720000,
                                           0xFFCCCCCC,
                                           m_ulCompGraphColour};
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        // The kit returns one band's controls together. They are spread over arrays by kind here,
        // so that the code using the set can address a control by kind and band.
        const CPanelControlKit::SDEQBand d =
            k.sBuildDEQBand(static_cast<int32_t>(b), sLook, ulViewMask({VIEW_DEQ}));
        s.pcType[b] = d.pcType, s.pcGain[b] = d.pcGain, s.pcFreq[b] = d.pcFreq, s.pcQ[b] = d.pcQ;
        s.pcBypass[b] = d.pcBypass, s.pcThreshold[b] = d.pcThreshold, s.pcAttack[b] = d.pcAttack;
        s.pcRelease[b] = d.pcRelease, s.pcRatio[b] = d.pcRatio, s.pcCompGraph[b] = d.pcCompGraph;
        s.pcMode[b] = d.pcMode;
    }
}

void CJ9ControlPanel::vBuildLogoAndName()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint64_t ALL = ulViewMask({VIEW_MIXER, VIEW_EQ, VIEW_DEQ});
    // The device's brand logo at a quarter of its pixel size.
    CXPImage* pcLogo = m_pcDevice->m_pcLogo.get();
    // Whole-number division drops the remainder: 403 by 100 pixels gives 100 by 25. Without a logo
    // the control is still created, with an empty rectangle, so m_pcLogoImage is set either way.
    // The image remains owned by the device.
    const int32_t w = pcLogo ? pcLogo->nGetWidth() / 4 : 0, h = pcLogo ? pcLogo->nGetHeight() / 4 : 0;
    m_pcLogoImage = pcAddControl(
        new CImageControl(this, CXPRect{0, 0, w, h}, ParamRef{lDev, 0, 0, 0, 0, 0}, pcLogo, 0), ALL);
    m_pcDeviceNameText = cKit().pcDeviceText(4, 500, 25, 0x440000, ALL, 1400);
}

void CJ9ControlPanel::vBuildPresetsAndFiles()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    const uint64_t V0 = ulViewMask({VIEW_MIXER});
    m_pcUpgradeFirmwareButton = k.pcCaptioned(6, "Upgrade Firmware", 120, 15, 8, V0);
    m_pcStorePresetButton = k.pcCaptioned(8, "Store", 60, 20, 8, V0);
    m_pcRecallPresetButton = k.pcCaptioned(9, "Recall", 60, 20, 8, V0);
    m_pcDeletePresetButton = k.pcCaptioned(10, "Delete", 60, 20, 8, V0);
    m_pcRenamePresetButton = k.pcCaptioned(11, "Rename", 60, 20, 8, V0);
    // The row count is fixed at PRESET_ROWS, 20, independent of the device.
    m_pcPresetList = pcAddControl(new CJ9PresetControl(this, CPanelControlKit::cSize(300, 250),
                                                       CPanelControlKit::cRefOnDevice(lDev, 0, 13),
                                                       static_cast<uint32_t>(PRESET_ROWS), 0),
                                  V0);
    m_pcPresetList->vSetSelectionColour(ulGetAccentColour());
    // The preset file and library buttons share the same two icons and differ in their control
    // numbers: 20 and 21 for the preset file, 17 and 16 for the library.
    m_pcSavePresetFileButton = k.pcIcon(20, pcJ9Image(J9_IMG_SAVE), V0);
    m_pcOpenPresetFileButton = k.pcIcon(21, pcJ9Image(J9_IMG_OPEN_FILE), V0);
    m_pcOpenLibraryButton = k.pcIcon(17, pcJ9Image(J9_IMG_OPEN_FILE), V0);
    m_pcSaveLibraryButton = k.pcIcon(16, pcJ9Image(J9_IMG_SAVE), V0);
    vAddCommandButtons({m_pcUpgradeFirmwareButton, m_pcRenamePresetButton, m_pcSavePresetFileButton,
                        m_pcOpenPresetFileButton, m_pcOpenLibraryButton, m_pcSaveLibraryButton});
}

// ---------------------------------------------------------------- colours and title

uint32_t CJ9ControlPanel::ulGetAccentColour()
{
    // The tests run in order and the first match wins, so type code 203 gets its colour whatever
    // the brand tests below would say.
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
    // Listed type codes have a fixed background. The rest use the accent colour, except Grindle
    // devices, which get a dark one: 208 gives 0xFF606060, while 203 falls through to its accent
    // 0xFF811B50.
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
    return CPanelHeader::ulBrandHighlightColour(*m_pcDevice);
}

CXPString CJ9ControlPanel::strGetTitle()
{
    return CPanelHeader::strTitle(CPanelHeader::pszTitlePrefix(s_asJ9Titles, m_pcDevice->m_ulModelId),
                                  *m_pcDevice);
}

// ---------------------------------------------------------------- painting, mouse, meters

void CJ9ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Every control in list order; the capturing control is not drawn last here.
    vPaintControls(
        cContext, rDirty, [this](IGraphicsContext& c, const CXPRect& r) { vDrawPanel(c, r); }, false);
}

int32_t CJ9ControlPanel::lGetChannelMenuChannel(const CXPPoint& p) const
{
    // Works from the current view size instead of the controls' rectangles, so the offsets below
    // must stay in step with the layout of the strips.
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);
    const int32_t nCh = static_cast<int32_t>(ulNumChannels());
    // Both ends count as inside and may come in either order. That matters for very narrow strips,
    // where a column's computed left edge can lie to the right of its right edge.
    const auto bIn = [](int32_t v, int32_t a, int32_t b)
    { return v >= std::min(a, b) && v <= std::max(a, b); };
    switch (nGetCurrentView())
    {
    case VIEW_MIXER:
    {
        // A model without channels has no columns (and nothing to divide by).
        if (nCh == 0 || !bIn(p.y, iScale(80), H - iScale(6)))
            return -1;
        // Width of one strip after the right-hand column is taken off. At scale 1, a view 840 wide
        // with 6 channels gives (840 - 420) / 6 = 70. The division is unsigned, so W must not be
        // less than iScale(420).
        const int32_t w =
            static_cast<int32_t>(static_cast<uint32_t>(W - iScale(420)) / static_cast<uint32_t>(nCh));
        // With strips 70 wide at scale 1, input 0 covers x from 9 to 73 and input 1 from 79 to
        // 143. A press in the gap between them matches no column and ends in -1.
        for (int32_t t = 0; t < nIn; ++t)
            if (bIn(p.x, iScale(9) + t * w, (t + 1) * w + iScale(3)))
                return t;
        // Outputs continue the same numbering but sit 8 units further right, which separates the
        // two groups: with 2 inputs and a width of 70, channel 2 covers 157 to 221.
        for (int32_t ch = nIn; ch < nCh; ++ch)
            if (bIn(p.x, iScale(17) + ch * w, (ch + 1) * w + iScale(11)))
                return ch;
        return -1;
    }
    case VIEW_EQ:
    {
        // Read once into a local, so that the range check and the array index use the same value.
        const int32_t nSel = m_nSelectedChannel.load();
        if (nSel < 0 || nSel >= nCh || !m_pcPEQGraph[nSel])
            return -1;
        // The area reaches from the top of the graph down to the bottom margin, so the band
        // controls placed below the graph are included, and the channel is the selected one.
        if (bIn(p.x, iScale(6), W - iScale(3)) && bIn(p.y, m_pcPEQGraph[nSel]->m_cRect.top, H - iScale(6)))
            return nSel;
        return -1;
    }
    // The DEQ view offers no channel menu.
    default:
        return -1;
    }
}

// Asks the meters to draw themselves completely next time and leaves other controls alone. The
// arrays have a fixed size, so entries beyond this model's channels are null and must be skipped:
// with 2 inputs and 2 outputs, level meters 4 to 7 do not exist.
void CJ9ControlPanel::vMarkAllDirty()
{
    for (CMeterControl* pc : m_pcLevelMeter)
        if (pc)
            pc->m_bFullRedraw = 1;
    for (CGRMeterControl* pc : m_pcLimiterGRMeter)
        if (pc)
            pc->m_bFullRedraw = 1;
}
