/*
 * Builds the controls of one RZ6 device panel and answers the panel's paint, mouse, meter and
 * measurement calls. The constructor clamps the channel counts to the fixed arrays, then runs the
 * build steps in an order later steps rely on: header, channel strips, EQ, dynamics, logo, system
 * and presets, lock rules. Each step creates controls bound to device parameters, stores their
 * pointers in member arrays and files them under the views they belong to. Mouse handling works
 * from the same view size, margins and strip pitch as the column arithmetic here, so a change to
 * those sizes must be carried through the hit tests. The images are shared between panels and must
 * stay loaded for as long as a panel's controls exist.
 */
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
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/PanelHeader.h"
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
    // These values are positions in s_apszRZ6ImageNames, so an image is added or moved in both
    // lists at the same place. RZ6_IMG_COUNT stays last because it sizes the table.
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

// Ordered exactly as ERZ6Image. One name too many fails to compile, but one too few compiles and
// leaves a null pointer in the last slot.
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

// Takes the enum rather than a plain number, so a call can't pass an arbitrary index into the name
// table.
CXPImage* pcRZ6Image(ERZ6Image e)
{
    return s_cRZ6Images.pcImage(e);
}

// Goes into the kit as the panel's text flags, and is passed again by hand for the PEQ band texts,
// where some output fields use other flags.
constexpr uint32_t RZ6_TEXT_FLAGS = 0x4A3101;
// The upper gain limit of the panel's gain and limiter controls (+22 dB on every RZ6 model).
constexpr int32_t RZ6_PANEL_MAX_GAIN = 2200;

// Title prefixes of the maker's own models; a model without one shows the device's name alone.
constexpr CPanelHeader::STitlePrefix s_asRZ6Titles[] = {
    {301, "QVL K37S - "},
    {302, "QVL UK37S - "},
    {311, "QVL K37X - "},
    {312, "QVL UK37X - "},
};
} // namespace

// ---------------------------------------------------------------- construction

CRZ6ControlPanel::CRZ6ControlPanel(CRZ6Device* pDevice, CCore* pCore)
    : CFamilyDevicePanel(pCore,
                         {VIEW_MAIN, VIEW_EQ, VIEW_DEQ, VIEW_GEQ, VIEW_PRESETS, VIEW_SYSTEM, VIEW_MONITOR},
                         VIEW_MAIN),
      m_pcDevice(pDevice), m_cImageShare(s_cRZ6Images)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    // The minimum size is scaled once here; the design, view and requested sizes start equal to
    // it, so the first layout already has a usable size.
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    // A model without channels builds no strips (and nothing divides by its count).
    m_ulInputs = std::min<uint32_t>(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
    // The clamp protects the member arrays, which have 4 input and 8 output slots: a device
    // reporting 10 outputs gets 8 strips instead of writes past the end.
    m_ulOutputs = std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
    if (m_pcDevice->ulGetNumChannels() == 0)
        m_ulInputs = m_ulOutputs = 0;

    // Has to come first. It creates the library view that vBuildChannelStrips appends to view 0
    // and the measurement list that is appended to view 1 below, and it sets the colours used by
    // the graphs.
    vBuildHeader();
    // Must precede the EQ steps, because vBuildInputEQ and vBuildOutputEQ add curves to the
    // thumbnail buttons made here and use those pointers without a null check.
    vBuildChannelStrips();
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        vBuildInputEQ(i);
    CPanelControlKit::vOverlayEachOther(m_pcPEQGraph, m_ulInputs);
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        vBuildOutputEQ(o);
    // Output graphs start at slot 4 even when the model has fewer inputs, hence the offset by
    // MAX_INPUTS and not by m_ulInputs.
    CPanelControlKit::vOverlayEachOther(m_pcPEQGraph + MAX_INPUTS, m_ulOutputs);
    // The measurement list comes after the output EQ controls in view 1.
    m_vecViewControls[VIEW_EQ].push_back(m_pcSmaartControl);
    vBuildDEQAndGEQ();
    vBuildLogoAndName();
    vBuildSystemAndPresets();
    vBuildLockRules();

    // Runs last, when the controls built by the constructor exist, so that the switch can settle
    // which of them are visible.
    vSwitchView(VIEW_MAIN);
}

// The order matters because m_cImageShare is a member of this class: it is destroyed after this
// body but before the base destructor runs. Deletion left to the base would therefore come after
// the images had been given back.
CRZ6ControlPanel::~CRZ6ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

// Each panel is counted through its m_cImageShare member, so the number rises and falls with the
// panels alive.
int32_t CRZ6ControlPanel::nGetSharedImageCount()
{
    return s_cRZ6Images.nGetUserCount();
}

bool CRZ6ControlPanel::bSharedImagesLoaded()
{
    return s_cRZ6Images.bIsLoaded();
}

// Creates the controls shown on every view, plus the few that belong to the main and EQ views. The
// first argument of the button helper is the command number the control is bound to. Positions are
// not set here; the layout does that later.
void CRZ6ControlPanel::vBuildHeader()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    // Names views 0 to 6. A new view has to be added here and to the same mask in
    // vBuildLogoAndName, or its header and logo would be missing.
    const uint64_t ALL = ulViewMask({0, 1, 2, 3, 4, 5, 6});

    const CPanelControlKit k = cKit();
    // Takes the style before the caption number, whereas the kit wants the caption number, then
    // the views, then the style. Check the order when moving a call between the two.
    const auto pcButton = [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, uint32_t ulStyle,
                              int32_t nCaption, uint64_t ulViews)
    { return k.pcCaptioned(lMthd, pszCaption, w, h, nCaption, ulViews, ulStyle); };
    const auto pcHeaderText = [&](int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle)
    { return k.pcDeviceText(lMthd, w, h, ulStyle, ALL); };

    m_pcIDButton = pcButton(12, "ID", 100, 23, 0x2, 9, ALL);
    m_pcOnlineStatusText = pcHeaderText(41, 100, 25, 0x80004);
    m_pcOnlineStatusText->m_cTextStyle.m_iSize = 1800;
    // For the six view buttons the command number equals the view number: EQ is 1 as VIEW_EQ is,
    // and Monitor is 6 as VIEW_MONITOR is. Renumbering the views means renumbering these too.
    m_pcEQViewButton = pcButton(1, "EQ", 50, 20, 0, 9, ALL);
    m_pcDEQViewButton = pcButton(2, "DEQ", 50, 20, 0, 9, ALL);
    m_pcGEQViewButton = pcButton(3, "GEQ", 50, 20, 0, 9, ALL);
    m_pcPresetsViewButton = pcButton(4, "Presets", 50, 20, 0, 9, ALL);
    m_pcSystemViewButton = pcButton(5, "System", 50, 20, 0, 9, ALL);
    m_pcMonitorViewButton = pcButton(6, "Monitor", 50, 20, 0, 9, ALL);
    m_pcRoutingModeText = pcHeaderText(23, 300, 15, 0x440004);
    m_pcCurrentPresetText = pcHeaderText(31, 100, 15, 0x440004);
    // Commands 9 and 10 equal SHOW_ROUTING and SHOW_LIMITERS. They are not views of their own but
    // choose what the output strips show in view 0.
    m_pcRoutingViewButton = pcButton(9, "Routing", 50, 20, 0, 9, ALL);
    m_pcLimitersViewButton = pcButton(10, "Limiters", 50, 20, 0, 9, ALL);
    vAddViewSwitches({m_pcEQViewButton, m_pcDEQViewButton, m_pcGEQViewButton, m_pcPresetsViewButton,
                      m_pcSystemViewButton, m_pcMonitorViewButton, m_pcRoutingViewButton,
                      m_pcLimitersViewButton});
    m_pcRoutingWizardButton = pcButton(22, "Routing Wizard", 100, 15, 0, 8, ulViewMask({VIEW_MAIN}));
    m_pcLoadProgress =
        pcAddControl(new CLoadProgressControl(this, CPanelControlKit::cSize(100, 15),
                                              CPanelControlKit::cRefOnDevice(lDev, 0, 38), ulAccent, 0),
                     ALL);
    m_pcLoadProgress->m_strCaption = CXPString("Load Progress");
    m_pcLoadProgress->m_nFontSize = 8;

    // Brand values: only the maker's own are known, and every model uses them.
    m_ulGraphAccent = 0xFF006D85;
    m_ulGraphHighlight = 0xFF009CBE;
    // The two compressor colours are passed on while the strips and the dynamic EQ are being
    // built, so a value assigned after those steps would not reach their graphs.
    m_ulCompFirst = 0xFFCCCCCC;
    m_ulCompSecond = 0xFF006D85;

    const uint64_t V1 = ulViewMask({VIEW_EQ});
    m_pcShowGlobalEQButton = pcButton(33, "Show Global EQ", 100, 15, 0, 8, V1);
    m_pcSmaartButton = pcButton(48, "SMAART", 100, 15, 0, 8, V1);
    // Not in a view list yet: it joins view 1 after the output EQ controls.
    m_pcSmaartControl =
        pcAddControl(new CSmaartInterfaceControl(this, CPanelControlKit::cSize(200, 250),
                                                 CPanelControlKit::cRefOnDevice(lDev, 0, 49), 0),
                     0, false);
    m_pcFIRConfigButton = pcButton(37, "FIR Config", 60, 20, 0, 8, V1);
    vAddCommandButtons({m_pcRoutingWizardButton, m_pcFIRConfigButton});
    m_pcModuleLibraryButton = pcButton(39, "Module Library", 100, 15, 0x2, 8, ulViewMask({VIEW_MAIN}));
    // Joins view 0 after the channel strips.
    m_pcLibraryView =
        pcAddControl(new CLibraryView(this, CPanelControlKit::cSize(100, 15),
                                      CPanelControlKit::cRefOnDevice(lDev, 0, 40), m_pcDevice, 0),
                     0, false);
    // The panel can be built without a core; the list then falls back to the same colour
    // ulGetAccentColour returns.
    m_pcLibraryView->vSetSelectionColour(m_pcCore ? m_pcCore->ulGetHighlightColour() : 0xFF009CBE);
}

// Returned by value, so each build step has its own kit for this panel and device id. While the
// constructor runs, the virtual ulGetAccentColour resolves to this class's version, so an override
// in a derived class would not affect the controls built then.
CPanelControlKit CRZ6ControlPanel::cKit()
{
    return CPanelControlKit(
        *this, m_pcDevice->m_ulDeviceId,
        {ulGetAccentColour(), RZ6_TEXT_FLAGS, pcRZ6Image(RZ6_IMG_BYPASS_OFF), pcRZ6Image(RZ6_IMG_BYPASS_ON)});
}

// Describes the strips as a table of rows and lets the builder make the controls. A row says which
// channels it is for, which views show it and how to make one control, and the makers fill the
// member arrays passed to them. The compressor, matrix and limiter rows are appended between the
// common rows and the EQ thumbnail, so the table order is deliberate.
void CRZ6ControlPanel::vBuildChannelStrips()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    using B = CChannelStripBuilder;
    using K = CPanelControlKit;
    // The digits in these mask names are the view numbers: V06 is main and monitor, V123 the three
    // EQ views.
    const uint64_t V0 = ulViewMask({VIEW_MAIN}), V06 = ulViewMask({VIEW_MAIN, VIEW_MONITOR});
    const uint64_t V6 = ulViewMask({VIEW_MONITOR}), V123 = ulViewMask({VIEW_EQ, VIEW_DEQ, VIEW_GEQ});
    // With 2200 as the top, the compressor's lower limit below is 2200 - 5200 = -3000, that is -30
    // dB to +22 dB.
    const int32_t lMaxGain = RZ6_PANEL_MAX_GAIN;

    // One column per channel, inputs first; the device numbers outputs from 4.
    const CChannelStripBuilder cBuilder(*this, lDev, m_ulInputs, m_ulOutputs,
                                        static_cast<int32_t>(MAX_INPUTS));
    // BY_CHANNEL arrays have 12 slots and use the device's channel number, while BY_INDEX arrays
    // hold outputs alone in 8 slots. The last output is channel 11 but index 7, so indexing a gain
    // reduction meter array by channel would run past its end.
    std::vector<B::SRow> vecRows = {
        {B::BOTH, V123, false, k.fnTitleText(m_pcChannelLinkText, K::BY_CHANNEL, 30)},
        {B::BOTH, V123, false, k.fnSelectButton(m_pcChannelSelectButton, K::BY_CHANNEL, 7, nullptr)},
        {B::BOTH, V06, false, k.fnText(m_pcChannelGainText, K::BY_CHANNEL, 0, 0, 52, -3000, 1500)},
        // The fader keeps its size unscaled.
        {B::BOTH, V06, false,
         k.fnFader(m_pcChannelFader, K::BY_CHANNEL, pcRZ6Image(RZ6_IMG_FADER_BLUE),
                   pcRZ6Image(RZ6_IMG_FADER_RED), false)},
        {B::BOTH, V0, true, k.fnMeter(m_pcChannelMeter, K::BY_CHANNEL, 12, 0)},
        {B::BOTH, V6, true, k.fnMeter(m_pcChannelMonitorMeter, K::BY_CHANNEL, 15, 2)},
        {B::OUTPUTS, V0, true, k.fnGRMeter(m_pcOutputGRMeter, K::BY_INDEX, 12, 30, 0)},
        {B::OUTPUTS, V6, true, k.fnGRMeter(m_pcOutputMonitorGRMeter, K::BY_INDEX, 15, 200, 1)},
        {B::BOTH, V06, false,
         [&](const B::SStrip& s)
         {
             // lChannel is the device's number, so the first output's name lands in slot 4. The
             // pointer is both kept in the array, where the rest of the panel finds it, and
             // returned to the builder.
             auto* pc = m_pcChannelNameText[s.lChannel] =
                 k.pcNewText(k.cDeviceRef(s.lChannel, 21), 60, 0, 1300000);
             pc->m_cTextStyle.m_iSize = 800;
             pc->m_cTextColour = CXPColour(0xFF000000);
             pc->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
             return pc;
         }},
        {B::BOTH, V06, false,
         k.fnImageButton(m_pcChannelMuteButton, K::BY_CHANNEL, 0, 1,
                         {52, 15, pcRZ6Image(RZ6_IMG_MUTE_OFF), pcRZ6Image(RZ6_IMG_MUTE_ON)}, 0xFF800000, 0)},
        {B::BOTH, V06, false, k.fnText(m_pcChannelDelayText, K::BY_CHANNEL, 2, 0, 60, 0, 1300000)},
        {B::BOTH, V06, false,
         k.fnImageButton(m_pcChannelPolarityButton, K::BY_CHANNEL, 0, 2,
                         {52, 15, pcRZ6Image(RZ6_IMG_POLARITY_OFF), pcRZ6Image(RZ6_IMG_POLARITY_ON)},
                         0xFFD0D000, 0x40)},
    };
    // The input's compressor and its row of the matrix.
    for (B::SRow& r :
         k.vecCompressorRows({m_pcInputCompGraph, m_pcInputCompThresholdText, m_pcInputCompAttackText,
                              m_pcInputCompReleaseText, m_pcInputCompRatioText, m_pcInputCompKneeText,
                              lMaxGain - 5200, lMaxGain, m_ulCompFirst, m_ulCompSecond},
                             V0))
        vecRows.push_back(std::move(r));
    // Passed to rowMatrix by address, so it is a named local that stays alive until vBuild has
    // finished.
    const K::SImageButton sRoute{38, 38, pcRZ6Image(RZ6_IMG_ROUTING_OFF), pcRZ6Image(RZ6_IMG_ROUTING_ON)};
    vecRows.push_back(k.rowMatrix(m_pcMatrixKnob, m_pcMatrixGainText, m_pcMatrixRouteButton,
                                  static_cast<int32_t>(MAX_INPUTS), m_ulOutputs, V0, &sRoute));
    // The output's limiter.
    for (B::SRow& r : k.vecLimiterRows({m_pcOutputLimiterAutoButton,
                                        m_pcOutputLimiterThresholdText,
                                        m_pcOutputLimiterAttackText,
                                        m_pcOutputLimiterReleaseText,
                                        m_pcOutputClipThresholdText,
                                        m_pcOutputClipReleaseText,
                                        {52, 22, pcRZ6Image(RZ6_IMG_AUTO_OFF), pcRZ6Image(RZ6_IMG_AUTO_ON)},
                                        lMaxGain,
                                        V06},
                                       V0))
        vecRows.push_back(std::move(r));
    // Clicking the thumbnail opens the EQ view on its channel.
    vecRows.push_back({B::BOTH, V06, false, k.fnEQThumbnail(m_pcChannelEQButton, K::BY_CHANNEL)});
    // The controls described by the rows are made here. The call stays inside this method because
    // the name row's lambda refers to the local kit by reference.
    cBuilder.vBuild(vecRows);
    m_vecViewControls[VIEW_MAIN].push_back(m_pcLibraryView);
}

// Shared by inputs and outputs; c is the device's channel number. The two reference parameters
// write straight into the caller's member arrays, so the caller picks the index: for an output,
// the bypass goes by output index but the flat button by channel number.
CPEQControl* CRZ6ControlPanel::pcBuildEQHead(int32_t c, CButtonControl*& rpcBypass, CButtonControl*& rpcFlat)
{
    const CPanelControlKit k = cKit();
    const uint64_t V1 = ulViewMask({VIEW_EQ});
    CPEQControl* pcGraph = k.pcPEQGraph(c, V1, m_ulGraphAccent, m_ulGraphHighlight, ulGetBackgroundColour());
    rpcBypass = k.pcBypass(ParamRef{m_pcDevice->m_ulDeviceId, c, -1, 34, 0, 0}, V1);
    rpcFlat = k.pcForceFlat(k.cDeviceRef(0, 36, c), nullptr, V1);
    return pcGraph;
}

// Builds one input's page of the EQ view: graph and head buttons, the eight bands, then the
// high-pass. For inputs the array index and the device's channel number are the same.
void CRZ6ControlPanel::vBuildInputEQ(uint32_t in)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(in);
    const CPanelControlKit k = cKit();
    const uint64_t V1 = ulViewMask({VIEW_EQ});

    CPEQControl* pcGraph = m_pcPEQGraph[in] =
        pcBuildEQHead(c, m_pcInputEQBypassButton[in], m_pcForceFlatButton[in]);
    k.vBuildPEQBands(c, INPUT_BANDS,
                     {0x2000,
                      {RZ6_TEXT_FLAGS, RZ6_TEXT_FLAGS, RZ6_TEXT_FLAGS},
                      {50, 20, pcRZ6Image(RZ6_IMG_BYPASS_OFF), pcRZ6Image(RZ6_IMG_BYPASS_ON)}},
                     {m_pcInputPEQTypeButton[in], m_pcInputPEQGainText[in], m_pcInputPEQFreqText[in],
                      m_pcInputPEQQText[in], m_pcInputPEQBypassButton[in]},
                     V1);
    // Made earlier by vBuildChannelStrips. It gets the same filter objects as the large graph, so
    // both draw from one set of data.
    CEQButtonControl* pcThumb = m_pcChannelEQButton[in];
    // The bound is inclusive because object 8, just after bands 0 to 7, is the high-pass. Curves
    // are added in band order since vOnMouse later selects a curve by band number. A null object
    // adds no curve.
    for (uint32_t b = 0; b <= INPUT_BANDS; ++b) // the bands, then the high-pass
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(in, b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    // The literal 8 here and in the next two lines is the high-pass's object index and equals
    // INPUT_BANDS; if the band count changes, these must change with it.
    m_pcInputHPFTypeButton[in] = k.pcXover(c, 8, 0xA000, V1);
    m_pcInputHPFFreqText[in] = k.pcText(ParamRef{lDev, c, 3, 2, 8, 0}, 70, 1000, 2000000, V1);
    m_pcInputHPFBypassButton[in] = k.pcBypass(ParamRef{lDev, c, 3, 5, 8, 0}, V1);
}

// The output counterpart of vBuildInputEQ, with sixteen bands, a FIR image and both a high-pass
// and a low-pass.
void CRZ6ControlPanel::vBuildOutputEQ(uint32_t out)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    // Two indices are in use from here on: out (0 to 7) for the arrays that hold outputs alone,
    // and ch (4 to 11) for the arrays covering all channels and for the device. Output 2, for
    // instance, is channel 6.
    const uint32_t ch = MAX_INPUTS + out;
    const int32_t c = static_cast<int32_t>(ch);
    const CPanelControlKit k = cKit();
    const uint64_t V1 = ulViewMask({VIEW_EQ});
    // Used for the band bypass buttons and again for the low-pass bypass.
    const CPanelControlKit::SImageButton sNarrowBypass{35, 23, pcRZ6Image(RZ6_IMG_NARROW_BYPASS_OFF),
                                                       pcRZ6Image(RZ6_IMG_NARROW_BYPASS_ON)};

    CPEQControl* pcGraph = m_pcPEQGraph[ch] =
        pcBuildEQHead(c, m_pcOutputEQBypassButton[out], m_pcForceFlatButton[ch]);
    m_pcOutputFIRImage[out] =
        pcAddControl(new CImageControl(this, CPanelControlKit::cSize(20, 20), ParamRef{lDev, 0, 500, 0, 0, 0},
                                       pcRZ6Image(RZ6_IMG_FIR_BLUE), 0),
                     V1);
    k.vBuildPEQBands(c, OUTPUT_BANDS, {0x2000, {0x4A0101, 0x24A0101, RZ6_TEXT_FLAGS}, sNarrowBypass},
                     {m_pcOutputPEQTypeButton[out], m_pcOutputPEQGainText[out], m_pcOutputPEQFreqText[out],
                      m_pcOutputPEQQText[out], m_pcOutputPEQBypassButton[out]},
                     V1);
    CEQButtonControl* pcThumb = m_pcChannelEQButton[ch];
    // Runs over objects 0 to 17: the bands are 0 to 15, the high-pass is 16 and the low-pass 17.
    // The literals 16 and 17 below follow from OUTPUT_BANDS.
    for (uint32_t b = 0; b < OUTPUT_BANDS + 2; ++b) // the bands, then the high- and low-pass
        if (CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(ch, b))
            pcGraph->vAddCurve(pcBand), pcThumb->vAddCurve(pcBand);
    m_pcOutputHPFTypeButton[out] = k.pcXover(c, 16, 0xA000, V1);
    m_pcOutputLPFTypeButton[out] = k.pcXover(c, 17, 0xC000, V1);
    m_pcOutputHPFFreqText[out] = k.pcText(ParamRef{lDev, c, 3, 2, 16, 0}, 70, 1000, 2000000, V1, 0x2480101);
    m_pcOutputLPFFreqText[out] = k.pcText(ParamRef{lDev, c, 3, 2, 17, 0}, 70, 2000, 2000000, V1, 0x2480101);
    // Of an output's two crossover filters, just the low-pass has a bypass button, so code walking
    // these controls must not expect one for the high-pass.
    m_pcOutputLPFBypassButton[out] = k.pcImageButton(ParamRef{lDev, c, 3, 5, 17, 0}, sNarrowBypass, 0, 0, V1);
}

// Makes one set of controls per view instead of one per input. They all start out bound to channel
// 0 and are bound anew when another input is selected, so a control added here needs the same
// treatment in vSelectViewChannel.
void CRZ6ControlPanel::vBuildDEQAndGEQ()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t lMaxGain = RZ6_PANEL_MAX_GAIN;
    const uint64_t V2 = ulViewMask({VIEW_DEQ}), V3 = ulViewMask({VIEW_GEQ});

    // Built for input A; the DEQ view binds the selected input (vSelectViewChannel).
    m_pcDEQGraph = pcAddControl(
        new CDEQControl(this, CPanelControlKit::cSize(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0), V2, true);
    m_pcDEQGraph->m_cBackgroundColour = CXPColour(m_ulGraphAccent);
    m_pcDEQGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    m_pcDEQGraph->m_cSelectionColour = CXPColour(ulGetBackgroundColour());
    const CPanelControlKit k = cKit();
    // The range is again -3000 to 2200, so the dynamic EQ and the channel compressors agree on
    // their limits.
    const CPanelControlKit::SDEQLook sLook{0x6000,  lMaxGain - 5200, lMaxGain,      400000,
                                           3000000, m_ulCompFirst,   m_ulCompSecond};
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        // The kit creates a band's eleven controls and returns their pointers in one struct; they
        // are spread over the per-band arrays, through which the rest of the panel reaches them.
        const CPanelControlKit::SDEQBand d = k.sBuildDEQBand(static_cast<int32_t>(b), sLook, V2);
        m_pcDEQTypeButton[b] = d.pcType, m_pcDEQGainText[b] = d.pcGain, m_pcDEQFreqText[b] = d.pcFreq;
        m_pcDEQQText[b] = d.pcQ, m_pcDEQBypassButton[b] = d.pcBypass, m_pcDEQThresholdText[b] = d.pcThreshold;
        m_pcDEQAttackText[b] = d.pcAttack, m_pcDEQReleaseText[b] = d.pcRelease,
        m_pcDEQRatioText[b] = d.pcRatio;
        m_pcDEQCompGraph[b] = d.pcCompGraph, m_pcDEQModeCombo[b] = d.pcMode;
    }

    m_pcGEQGraph = pcAddControl(
        new CGEQControl(this, CPanelControlKit::cSize(15, 15), ParamRef{lDev, 0, 6, 5, 0, 0}, 0), V3);
    m_pcGEQGraph->m_cBackgroundColour = CXPColour(m_ulGraphAccent);
    m_pcGEQGraph->m_cCurveColour = CXPColour(0xFFD0D0D0);
    m_pcGEQBypassButton = k.pcBypass(ParamRef{lDev, 0, 11, 1, 0, 0}, V3);
    m_pcGEQForceFlatButton = k.pcForceFlat(k.cDeviceRef(0, 35), nullptr, V3);
    for (uint32_t b = 0; b < GEQ_BANDS; ++b)
    {
        // The fader and the gain text share this reference, so both act on the same band's gain.
        // Their limits differ: the fader spans -1200 to 1200, the text -3000 to 1500.
        const ParamRef r{lDev, 0, 11, 0, static_cast<int32_t>(b), 0};
        // The fader takes its upper limit before its lower one, the reverse of the text control
        // below. Its width is scaled, its height of 200 is not.
        auto* pcFader = m_pcGEQFader[b] =
            pcAddControl(new CFaderControl(this, CXPRect{0, 0, iScale(16), 200},
                                           pcRZ6Image(RZ6_IMG_FADER_GEQ), r, 1, 1200, -1200),
                         V3);
        pcFader->m_nScaleMarks = 9;
        pcFader->m_nSubdivisions = 4;
        auto* pcText = m_pcGEQGainText[b] = pcAddControl(
            new CTextControl(this, CPanelControlKit::cSize(52, 15), r, -3000, 1500, nullptr, 0x4A0100), V3);
        pcText->m_cTextStyle.m_iSize = 750;
    }
}

// The logo is shown at a quarter of its image size, with the remainder dropped: a width of 1001
// gives 250. Reading that size needs the shared images to be loaded, which is why m_cImageShare is
// initialised before the constructor's body runs.
void CRZ6ControlPanel::vBuildLogoAndName()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint64_t ALL = ulViewMask({0, 1, 2, 3, 4, 5, 6});
    const CXPImage* pcLogo = pcRZ6Image(RZ6_IMG_LOGO_MAKER);
    m_pcLogoImage =
        pcAddControl(new CImageControl(this, CXPRect{0, 0, pcLogo->nGetWidth() / 4, pcLogo->nGetHeight() / 4},
                                       ParamRef{lDev, 0, 500, 0, 0, 0}, pcRZ6Image(RZ6_IMG_LOGO_MAKER), 0),
                     ALL);
    m_pcDeviceNameText = cKit().pcDeviceText(8, 400, 25, 0x440000, ALL, 1400);
}

// Creates the system controls first, then the preset controls, then the input mode boxes. The
// sequence counts: vSetPresetList later inserts its list directly after the Rename button, between
// two controls made here.
void CRZ6ControlPanel::vBuildSystemAndPresets()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V4 = ulViewMask({VIEW_PRESETS}), V5 = ulViewMask({VIEW_SYSTEM});

    const CPanelControlKit k = cKit();
    // Fixes the caption number at 8 and otherwise reorders the arguments as the helper in
    // vBuildHeader does.
    const auto pcCaptioned =
        [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, uint32_t ulStyle, uint64_t ulViews)
    { return k.pcCaptioned(lMthd, pszCaption, w, h, 8, ulViews, ulStyle); };
    const auto pcIcon = [&](int32_t lMthd, ERZ6Image eImage)
    { return k.pcIcon(lMthd, pcRZ6Image(eImage), V4); };

    m_pcUpgradeFirmwareButton = pcCaptioned(11, "Upgrade Firmware", 120, 15, 0, V5);
    m_pcLockButton = pcCaptioned(32, "Lock Device", 120, 15, 0, V5);
    m_pcAdvancedButton = pcCaptioned(42, "Advanced", 50, 15, 0, V5);
    m_pcDHCPCheckBox =
        pcAddControl(new CCheckBoxControl(this, CXPString(""), CPanelControlKit::cRefOnDevice(lDev, 0, 43),
                                          CPanelControlKit::cSize(10, 10), 0x40001),
                     V5);
    m_pcDHCPCheckBox->m_cTextStyle.m_iSize = 800;
    m_pcIPAddressText =
        pcAddControl(new CTextControl(this, CPanelControlKit::cSize(100, 15),
                                      CPanelControlKit::cRefOnDevice(lDev, 0, 44), 0, 0, nullptr, 0x440000),
                     V5);
    m_pcSubnetMaskText =
        pcAddControl(new CTextControl(this, CPanelControlKit::cSize(50, 15),
                                      CPanelControlKit::cRefOnDevice(lDev, 0, 45), 0, 24, nullptr, 0x440000),
                     V5);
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
    vAddCommandButtons({m_pcAdvancedButton, m_pcUpgradeFirmwareButton, m_pcSavePresetFileButton,
                        m_pcOpenPresetFileButton, m_pcOpenLibraryFileButton, m_pcSaveLibraryFileButton});

    // Counts down, so the box for index 5 is created first while each still lands in its own slot.
    // The index is signed because an unsigned one would never fall below zero and the loop would
    // not end. It also hides the kit named k inside the loop.
    for (int32_t k = static_cast<int32_t>(NUM_IO_MODES) - 1; k >= 0; --k)
    {
        auto* pc =
            pcAddControl(new CComboBoxControl(this, CPanelControlKit::cSize(100, 15),
                                              CPanelControlKit::cRefOnDevice(lDev, 0, 27, k), ulAccent, 4),
                         V5);
        pc->vAddItem(CXPString("Analogue"), 0);
        pc->vAddItem(CXPString("AES"), 1);
        m_pcIOModeCombo[k] = pc;
    }
}

// Adds the list after construction, so it has to catch up on what the other controls already
// received: a place in the view's order, the accent colour, visibility and a layout.
void CRZ6ControlPanel::vSetPresetList(CScrollableListControl* pcList)
{
    // A null list or a second list is ignored. Since it is neither stored nor inserted, a refused
    // list stays with the caller.
    if (!pcList || m_pcPresetList)
        return;
    // Keep the creation order: the list follows the Rename button.
    vInsertControlAfter(pcList, m_pcPresetRenameButton, VIEW_PRESETS);
    m_pcPresetList = pcList;
    m_pcPresetList->vSetSelectionColour(ulGetAccentColour());
    // The view was switched before this list existed, so its visibility is set by hand from the
    // current view.
    m_pcPresetList->vSetVisible(nGetCurrentView() == VIEW_PRESETS);
    vRelayout();
}

// ---------------------------------------------------------------- colours and title

uint32_t CRZ6ControlPanel::ulGetAccentColour()
{
    // One colour for all models. The same value is written out in m_ulGraphHighlight, in the
    // library view's fallback and in ulGetHighlightColour, so a new accent has to be changed there
    // as well.
    return 0xFF009CBE;
}

// Chosen by model id: a mid grey for 301 and 311, a near black for 302 and 312, and the accent
// colour for other models. The EQ graphs are given this value when they are built, so it must be
// settled by then.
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

// Asks the device for its brand instead of listing model ids, so a new model of the maker's needs
// no entry here, unlike in ulGetBackgroundColour.
uint32_t CRZ6ControlPanel::ulGetHighlightColour()
{
    return m_pcDevice->bIsQVLDevice() ? 0xFF009CBE : 0xFFFFFFFF;
}

CXPString CRZ6ControlPanel::strGetTitle()
{
    return CPanelHeader::strTitle(CPanelHeader::pszTitlePrefix(s_asRZ6Titles, m_pcDevice->m_ulModelId),
                                  *m_pcDevice);
}

// ---------------------------------------------------------------- painting, mouse, meters

void CRZ6ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // The lambda hands vDrawPanel to the base, which draws the background, frames and captions
    // underneath the controls. The call is virtual, so a derived panel can replace the drawing.
    vPaintControls(
        cContext, rDirty, [this](IGraphicsContext& c, const CXPRect& r) { vDrawPanel(c, r); }, true);
}

// Turns a point into the device's channel number by repeating the column arithmetic of the strips,
// without asking the controls. A change to the strip margins or the gap has to be made here too,
// or the menu would open for the wrong channel.
int32_t CRZ6ControlPanel::lGetChannelMenuChannel(const CXPPoint& p) const
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const int32_t g = iScale(6);
    const int32_t nIn = static_cast<int32_t>(m_ulInputs);
    const int32_t nCh = static_cast<int32_t>(ulNumChannels());
    const int32_t nView = nGetCurrentView();
    // Both ends count as inside, and the bounds may come in either order. A strip so narrow that
    // its margins cross, such as 4 wide with margins of 3, therefore still has a small area that
    // responds.
    const auto bIn = [](int32_t v, int32_t a, int32_t b)
    { return v >= std::min(a, b) && v <= std::max(a, b); };
    switch (nView)
    {
    case VIEW_MAIN:
    case VIEW_MONITOR:
    {
        // A model without channels has no columns (and nothing to divide by), nor has a view too
        // narrow for a pixel of strip per channel.
        const int32_t lStrips = W - (iScale(8) + 2 * g);
        if (nCh == 0 || lStrips < nCh || !bIn(p.y, iScale(70), H - g))
            return -1;
        // At a scale of 1 and a width of 840 with 12 channels, 840 - (8 + 12) = 820 and 820 / 12
        // gives a pitch of 68. Input 0 then covers x from 9 to 71; the gaps between strips give
        // -1.
        const int32_t s = lStrips / nCh;
        for (int32_t i = 0; i < nIn; ++i)
            if (bIn(p.x, g + i * s + iScale(3), g + (i + 1) * s - iScale(3)))
                return i;
        // The outputs sit one extra gap of 8 to the right. With the numbers above, the first
        // output (i = 4) covers 289 to 351. The result is counted from 4 whatever the number of
        // inputs: on a model with two inputs, i = 2 also returns channel 4.
        for (int32_t i = nIn; i < nCh; ++i)
            if (bIn(p.x, g + iScale(8) + i * s + iScale(3), g + iScale(8) + (i + 1) * s - iScale(3)))
                return i - nIn + static_cast<int32_t>(MAX_INPUTS);
        return -1;
    }
    case VIEW_EQ:
    case VIEW_DEQ:
    case VIEW_GEQ:
    {
        // Read once into a local, because another thread may change the selection; the range check
        // and the array access then see the same value.
        const uint32_t ulSel = m_ulSelectedChannel.load();
        const CBaseControl* pcGraph = nullptr;
        if (nView == VIEW_EQ)
            pcGraph = ulSel < MAX_CHANNELS ? m_pcPEQGraph[ulSel] : nullptr;
        else if (nView == VIEW_DEQ)
            pcGraph = m_pcDEQGraph;
        else
            pcGraph = m_pcGEQGraph;
        // Null when the selected number is out of range or the model has no such channel.
        if (!pcGraph)
            return -1;
        // The area runs from the graph's top edge to the bottom of the view, so the band controls
        // below the graph count as well.
        if (bIn(p.x, g, W - iScale(3)) && bIn(p.y, pcGraph->m_cRect.top, H - g))
            return static_cast<int32_t>(ulSel);
        return -1;
    }
    case VIEW_PRESETS:
    case VIEW_SYSTEM:
        // These views have no channels, so a press anywhere in them counts as channel 0.
        return 0;
    default:
        return -1;
    }
}

// After the base has handled the event, a left press is used for two more things: closing an open
// list when the press falls outside it, and selecting the EQ band whose column was pressed.
// Repaints are requested by adding rectangles to vecDirty.
void CRZ6ControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base opens the channel menu on a right press.
    CFamilyControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    const auto bIn = [](int32_t v, int32_t a, int32_t b)
    { return v >= std::min(a, b) && v <= std::max(a, b); };
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, g = iScale(6);
    const int32_t nView = nGetCurrentView();
    if (nType != MOUSE_LEFT_DOWN)
        return;
    const uint32_t ulSel = m_ulSelectedChannel.load();
    if (nView == VIEW_MAIN)
    {
        bCloseListOnOutsidePress(m_bLibraryShown, m_pcLibraryView, m_pcModuleLibraryButton, cPoint);
        return;
    }
    if (nView == VIEW_EQ)
    {
        const bool bInput = ulSel < MAX_INPUTS;
        // One column per band plus one per crossover filter: 9 for an input, 18 for an output.
        const uint32_t ulCols = bInput ? INPUT_BANDS + 1 : OUTPUT_BANDS + 2;
        const uint32_t ulBands = bInput ? INPUT_BANDS : OUTPUT_BANDS;
        // The vertical position comes from the first graph of the group, the selection goes to the
        // graph of the chosen channel. Either may be null, for instance the first output graph on
        // a model without outputs.
        const CPEQControl* pcFirst = m_pcPEQGraph[bInput ? 0 : MAX_INPUTS];
        CPEQControl* pcGraph = ulSel < MAX_CHANNELS ? m_pcPEQGraph[ulSel] : nullptr;
        if (pcFirst && pcGraph)
        {
            // At a scale of 1 and a width of 840, an input's columns are 828 / 9 = 92 wide. Band 0
            // is in the second column, from 6 + 92 + 5 = 103 to 6 + 184 - 5 = 185. The first
            // column is skipped, as is the last one for outputs, since neither holds a band.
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
        bCloseListOnOutsidePress(m_bSmaartShown, m_pcSmaartControl, m_pcSmaartButton, cPoint);
        return;
    }
    // The dynamic EQ exists for inputs, so a press does nothing while an output is selected.
    if (nView == VIEW_DEQ && ulSel < MAX_INPUTS && m_pcDEQGraph)
    {
        // The divisor 3 is DEQ_BANDS written out. At a scale of 1 and a width of 840 a column is
        // 820 / 3 = 273 wide, and band 0 covers 11 to 274. Unlike in the EQ view, the bands start
        // in the first column.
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
    // Covers all 12 slots and tests each, because a model with fewer inputs leaves empty slots
    // before the outputs begin at 4.
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
    {
        if (m_pcChannelMeter[ch])
            m_pcChannelMeter[ch]->m_bFullRedraw = 1;
        if (m_pcChannelMonitorMeter[ch])
            m_pcChannelMonitorMeter[ch]->m_bFullRedraw = 1;
    }
    // These arrays are filled without gaps from 0 up to m_ulOutputs, so the loop needs no null
    // test but must not run on to MAX_OUTPUTS.
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        m_pcOutputGRMeter[o]->m_bFullRedraw = 1;
        m_pcOutputMonitorGRMeter[o]->m_bFullRedraw = 1;
    }
}

void CRZ6ControlPanel::vOnLibraryChanged()
{
    if (m_pcLibraryView)
        m_pcLibraryView->vRebuild();
}

// Feeds live measurement points to the graph of the selected channel. Points that arrive while
// another view is shown, or while the selection has no graph, are dropped and not kept for later.
void CRZ6ControlPanel::vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset)
{
    // Taken once, so that the check and both uses of the index agree even if the selection changes
    // meanwhile.
    const uint32_t ulSel = m_ulSelectedChannel.load();
    if (nGetCurrentView() != VIEW_EQ || ulSel >= MAX_CHANNELS || !m_pcPEQGraph[ulSel])
        return;
    vFeedMeasurementTrace(*this, m_pcPEQGraph[ulSel], vecPoints, ulSlot, lGainOffset);
}
