/*
 * Builds the control panel of a TQN29 device and handles its painting, mouse input and measurement
 * traces. The constructor makes the controls area by area and registers them with a mask of the
 * views they stand on; the methods after it work on the current view and on m_nSelectedChannel,
 * the output the EQ view shows. The panels share their images through one cache. The builders
 * depend on their order: the EQ step adds curves to thumbnails made by the strip step, and the
 * lock rules need the finished controls.
 */
#include "ui/panels/tqn29/TQN29ControlPanel.h"

// Construction, colours, title, painting, mouse and the measurement trace of the TQN29 panel.

#include "core/Core.h"
#include "devices/tqn29/TQN29Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/FilterObj.h"
#include "ui/panels/common/ChannelStripBuilder.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/panels/tqn29/TQN29PresetControl.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeasurementTraceFeed.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace
{
// The images every TQN29 panel shares, in loading order. Loaded by the first panel, freed by the last.
enum ETQN29Image : size_t
{
    // The enumerators index s_apszTQN29ImageNames, so a new image needs its enumerator and its
    // name at the same position. A name left out would still compile: the later names would move
    // up by one and the last entry would be null, which pcGetSharedImage would pass to strcmp.
    TQN29_IMG_FADER_RED,
    TQN29_IMG_MUTE_ON,
    TQN29_IMG_MUTE_OFF,
    TQN29_IMG_POLARITY_ON,
    TQN29_IMG_POLARITY_OFF,
    TQN29_IMG_AUTO_OFF,
    TQN29_IMG_AUTO_ON,
    TQN29_IMG_BYPASS_OFF,
    TQN29_IMG_BYPASS_ON,
    TQN29_IMG_NARROW_BYPASS_OFF,
    TQN29_IMG_NARROW_BYPASS_ON,
    TQN29_IMG_OPEN_FILE,
    TQN29_IMG_SAVE,
    TQN29_IMG_WARNING,
    TQN29_IMG_LOGO_MAKER,
    TQN29_IMG_DANTE,
    TQN29_IMG_LOGO_WEN,
    TQN29_IMG_COUNT
};

constexpr const char* s_apszTQN29ImageNames[TQN29_IMG_COUNT] = {
    "Fader_RedSVG",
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
    "WarningIconSVG",
    "QVLLogosOriginforDarkBkgdRGB",
    "Dante_LogoSVG",
    "WENLogoSVG",
};

// Main thread only, as panels are built and deleted there.
CSharedImageCache s_cTQN29Images(s_apszTQN29ImageNames, TQN29_IMG_COUNT);

CXPImage* pcTQN29Image(ETQN29Image e)
{
    return s_cTQN29Images.pcImage(e);
}

constexpr uint32_t TQN29_TEXT_FLAGS = 0x4A3101;
constexpr uint32_t TQN29_WEN_ACCENT = 0xFF6B816B;
constexpr uint32_t TQN29_MAKER_ACCENT = 0xFF009CBE;

// Title prefixes by type code.
constexpr CPanelHeader::STitlePrefix s_asTQN29Titles[] = {
    {502, "QVL TQN29 - "},
    {505, "WEN TQN29 - "},
    {507, "WEN TQN29 Volume - "},
};
} // namespace

// ---------------------------------------------------------------- construction

CTQN29ControlPanel::CTQN29ControlPanel(CTQN29Device* pcDevice, CCore* pcCore)
    : CFamilyDevicePanel(pcCore,
                         {VIEW_OUTPUTS_1_8, VIEW_OUTPUTS_9_16, VIEW_EQ, VIEW_MATRIX, VIEW_PRESETS,
                          VIEW_SYSTEM, VIEW_ALL_OUTPUTS, VIEW_RESTRICTED},
                         VIEW_OUTPUTS_1_8),
      m_pcDevice(pcDevice), m_cImageShare(s_cTQN29Images)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    // The four sizes start out equal, so the panel opens at its smallest size, which is also the
    // size its layout is designed for.
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    // A model without outputs builds no strips (and nothing divides by its count).
    m_ulOutputs = std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
    // The two counts have different users. m_ulChannels sets how many strips, and lock rules for
    // them, are made; m_ulOutputs sets the EQ pages, the matrix and the range check on the
    // selected output. Both stop at MAX_OUTPUTS, which keeps the indexes into the control arrays
    // in range.
    m_ulChannels = std::min<uint32_t>(m_pcDevice->ulGetNumChannels(), MAX_OUTPUTS);

    vBuildHeader();
    vBuildOutputStrips();
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        vBuildOutputEQ(o);
    // The EQ view holds one graph for each output, and they stand on that view together; the mouse
    // and trace code below work only with the selected output's graph.
    CPanelControlKit::vOverlayEachOther(m_apcPEQGraph, m_ulOutputs);
    // The measurement list follows the EQ controls, the module library list the output strips.
    m_vecViewControls[static_cast<size_t>(nGetViewIndex(VIEW_EQ))].push_back(m_pcSmaartControl);
    for (int32_t v : {VIEW_OUTPUTS_1_8, VIEW_OUTPUTS_9_16})
        m_vecViewControls[static_cast<size_t>(nGetViewIndex(v))].push_back(m_pcLibraryView);
    vBuildMatrix();
    vBuildRestrictedPage();
    vBuildLogoAndName();
    vBuildSystemPage();
    vBuildPresetsPage();
    // The rules take the control pointers as they are now, so this step has to come after the
    // builders that set them.
    vBuildLockRules();

    vSwitchView(VIEW_OUTPUTS_1_8);
}

// The deletion is done here and not left to the base class because members are destroyed before a
// base destructor runs: by then m_cImageShare would be gone while controls still pointed at its
// images.
CTQN29ControlPanel::~CTQN29ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

int32_t CTQN29ControlPanel::nGetSharedImageCount()
{
    return s_cTQN29Images.nGetUserCount();
}

bool CTQN29ControlPanel::bSharedImagesLoaded()
{
    return s_cTQN29Images.bIsLoaded();
}

// Finds an image by a linear search for its exact, case-sensitive name. An unknown name gives
// null; pszName itself must not be null, as it goes straight to strcmp.
CXPImage* CTQN29ControlPanel::pcGetSharedImage(const char* pszName)
{
    for (size_t n = 0; n < TQN29_IMG_COUNT; ++n)
        if (std::strcmp(s_apszTQN29ImageNames[n], pszName) == 0)
            return s_cTQN29Images.pcImage(n);
    return nullptr;
}

bool CTQN29ControlPanel::bIsWEN() const
{
    return m_pcDevice->bIsWENDevice();
}

// Each call makes a new kit from the device id, the accent colour, the panel's text flags and the
// two bypass images. The builders rely on m_cImageShare being set up before the constructor body,
// so that the images can be fetched here.
CPanelControlKit CTQN29ControlPanel::cKit()
{
    return CPanelControlKit(*this, m_pcDevice->m_ulDeviceId,
                            {ulGetAccentColour(), TQN29_TEXT_FLAGS, pcTQN29Image(TQN29_IMG_BYPASS_OFF),
                             pcTQN29Image(TQN29_IMG_BYPASS_ON)});
}

// Gives the output page a strip belongs to. With a half of 8, output 7 goes to the first page and
// output 8 to the second. The caller chooses the half, so this has to be the same split that the
// hit test in lGetChannelMenuChannel works with.
uint64_t CTQN29ControlPanel::ulPageMask(uint32_t ulOutput, uint32_t ulHalf) const
{
    return ulViewMask({ulOutput < ulHalf ? VIEW_OUTPUTS_1_8 : VIEW_OUTPUTS_9_16});
}

void CTQN29ControlPanel::vBuildHeader()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    // These are the ordinary views. The restricted view gets only the ID button and the status
    // text from this header; the tabs and the preset text stay off it, so a control added with
    // PAGES cannot be reached there.
    const uint64_t PAGES = ulViewMask({0, 1, 2, 3, 4, 5, 6});
    const uint64_t PAGES_35 = PAGES | ulViewMask({VIEW_RESTRICTED});
    const uint64_t V01 = ulViewMask({VIEW_OUTPUTS_1_8, VIEW_OUTPUTS_9_16}), V2 = ulViewMask({VIEW_EQ});

    m_pcIDButton = k.pcCaptioned(10, "ID", 100, 20, 9, PAGES_35, 2);
    m_pcStatusText = k.pcDeviceText(47, 100, 25, 0x80004, PAGES_35, 1800);
    m_pcEQTab = k.pcCaptioned(2, "EQ", 74, 20, 9, PAGES);
    m_pcMatrixTab = k.pcCaptioned(3, "Matrix", 74, 20, 9, PAGES);
    m_pcPresetsTab = k.pcCaptioned(4, "Presets", 74, 20, 9, PAGES);
    m_pcSystemTab = k.pcCaptioned(5, "System", 74, 20, 9, PAGES);
    m_pcHeaderInfoText = k.pcDeviceText(21, 300, 15, 0x440004, PAGES);
    m_pcCurrentPresetText = k.pcDeviceText(29, 100, 15, 0x440004, PAGES);
    m_pcOutputs1to8Tab = k.pcCaptioned(0, "Outputs 1-8", 74, 20, 9, PAGES);
    m_pcOutputs9to16Tab = k.pcCaptioned(1, "Outputs 9-16", 74, 20, 9, PAGES);
    vAddViewSwitches(
        {m_pcEQTab, m_pcMatrixTab, m_pcPresetsTab, m_pcSystemTab, m_pcOutputs1to8Tab, m_pcOutputs9to16Tab});
    m_pcLinkingButton = k.pcCaptioned(20, "Linking", 100, 15, 8, V01);
    m_pcShowGlobalEQButton = k.pcCaptioned(31, "Show Global EQ", 100, 15, 8, V2);
    m_pcSmaartButton = k.pcCaptioned(49, "SMAART", 100, 15, 8, V2);
    vAddCommandButtons({m_pcLinkingButton});
    // Not in a view list yet: it joins view 2 after the EQ controls.
    m_pcSmaartControl =
        pcAddControl(new CSmaartInterfaceControl(this, CPanelControlKit::cSize(200, 250),
                                                 CPanelControlKit::cRefOnDevice(lDev, 0, 50), 0),
                     0, false);
    m_pcModuleLibraryButton = k.pcCaptioned(39, "Module Library", 100, 15, 8, V01, 2);
    // Joins views 0 and 1 after the output controls.
    m_pcLibraryView =
        pcAddControl(new CLibraryView(this, CPanelControlKit::cSize(100, 15),
                                      CPanelControlKit::cRefOnDevice(lDev, 0, 40), m_pcDevice, 0),
                     0, false);
    // Without a core there is no highlight colour to ask for, so the list falls back to the
    // maker's accent.
    m_pcLibraryView->vSetSelectionColour(m_pcCore ? m_pcCore->ulGetHighlightColour() : TQN29_MAKER_ACCENT);
}

void CTQN29ControlPanel::vBuildOutputStrips()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    using B = CChannelStripBuilder;
    using K = CPanelControlKit;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint32_t ulHalf = m_pcDevice->ulGetNumOutputs() / 2;
    const uint64_t V2 = ulViewMask({VIEW_EQ}), V6 = ulViewMask({VIEW_ALL_OUTPUTS});

    // A strip's control stands on its page (outputs below half the count on the first) and, for
    // the compact view's rows, on view 6 too; the row adds it itself, so the row's own views are none.
    const auto fnPaged = [this, ulHalf](K::FBuild fnMake, bool bCompact, bool bMeter)
    {
        // Wraps a factory so that the control's views can depend on its strip. For strip 9 of 16
        // outputs the half is 8, so the control goes on the second page, and on the compact view
        // as well when bCompact is set. The wrapper copies the factory and the flags, since it
        // outlives the call to fnPaged. Returning the control instead of null would have the
        // builder add it a second time.
        return [this, ulHalf, fnMake, bCompact, bMeter](const B::SStrip& s) -> CBaseControl*
        {
            CBaseControl* pc = fnMake(s);
            const uint64_t ulViews =
                ulPageMask(s.ulIndex, ulHalf) | (bCompact ? ulViewMask({VIEW_ALL_OUTPUTS}) : 0);
            vAddControl(pc, ulViews, bMeter);
            return nullptr; // added above
        };
    };
    const K::SImageButton sMute{52, 15, pcTQN29Image(TQN29_IMG_MUTE_OFF), pcTQN29Image(TQN29_IMG_MUTE_ON)};
    const K::SImageButton sPolarity{52, 15, pcTQN29Image(TQN29_IMG_POLARITY_OFF),
                                    pcTQN29Image(TQN29_IMG_POLARITY_ON)};
    const K::SImageButton sAuto{52, 22, pcTQN29Image(TQN29_IMG_AUTO_OFF), pcTQN29Image(TQN29_IMG_AUTO_ON)};
    const CXPImage* pcFaderImage = pcTQN29Image(TQN29_IMG_FADER_RED);
    // The fader is as wide as its image. If the image is missing or reports no width, 24 keeps the
    // control from having an empty rectangle.
    const int32_t nFaderWidth =
        pcFaderImage && pcFaderImage->nGetWidth() > 0 ? pcFaderImage->nGetWidth() : 24;
    (void)V6;

    // Many of these factories capture local variables such as k and ulAccent by reference, so the
    // table may only be used while this method runs; vBuild at the end does so. The first two rows
    // stand on the EQ view and are returned to the builder in the usual way. The rest go through
    // fnPaged, whose two flags say whether the control also stands on the compact view and whether
    // it is a meter.
    const std::vector<B::SRow> vecRows = {
        {B::OUTPUTS, V2, false,
         [&, lDev](const B::SStrip& s)
         {
             auto* pc = m_apcLinkedNamesText[s.ulIndex] = new CTextControl(
                 this, K::cSize(250, 25), K::cRefOnDevice(lDev, s.lChannel, 28), 0, 0, nullptr, 0x840004);
             pc->m_cTextStyle.m_iSize = 1100;
             return pc;
         }},
        {B::OUTPUTS, V2, false,
         [&, lDev](const B::SStrip& s)
         {
             auto* pc = m_apcChannelButton[s.ulIndex] = new CButtonControl(
                 this, K::cSize(30, 20), K::cRefOnDevice(lDev, s.lChannel, 7), nullptr, nullptr, ulAccent, 0);
             // Captions count from 1 while the index counts from 0, so strip 0 reads "1" and strip
             // 15 reads "16". Both fit well within the eight characters.
             char chCaption[8];
             std::snprintf(chCaption, sizeof chCaption, "%d", static_cast<int>(s.ulIndex + 1));
             pc->m_strCaption = CXPString(chCaption);
             return pc;
         }},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnText(m_apcGainText, K::BY_INDEX, 0, 0, 52, -3000, 1500), true, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(
             [&, nFaderWidth](const B::SStrip& s)
             {
                 // The limits are handed over maximum first here, 1500 then -3000, while the gain
                 // text above takes the minimum first. The range is the same, so a change to one
                 // belongs in the other too.
                 return m_apcFader[s.ulIndex] = new CFaderControl(
                            this, CXPRect{0, 0, nFaderWidth, iScale(200)}, pcTQN29Image(TQN29_IMG_FADER_RED),
                            s.cRef(0, 0), 0, 1500, -3000);
             },
             true, false)},
        {B::OUTPUTS, 0, false, fnPaged(k.fnMeter(m_apcMeter, K::BY_INDEX, 16, 0), false, true)},
        {B::OUTPUTS, 0, false, fnPaged(k.fnGRMeter(m_apcGRMeter, K::BY_INDEX, 16, 30, 0), false, true)},
        {B::OUTPUTS, 0, false,
         fnPaged(
             [&](const B::SStrip& s)
             {
                 auto* pc = m_apcChannelNameText[s.ulIndex] =
                     k.pcNewText(k.cDeviceRef(s.lChannel, 19), 60, 0, 0);
                 pc->m_cTextStyle.m_iSize = 800;
                 // Black on light grey, unlike the white text of the panel's own style, sets the
                 // names apart from the values around them.
                 pc->m_cTextColour = CXPColour(0xFF000000);
                 pc->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
                 return pc;
             },
             true, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnImageButton(m_apcMuteButton, K::BY_INDEX, 0, 1, sMute, 0xFF800000, 0), true, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnText(m_apcDelayText, K::BY_INDEX, 2, 0, 60, 0, 1300000), true, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnImageButton(m_apcPolarityButton, K::BY_INDEX, 0, 2, sPolarity, 0xFFD0D000, 0x40), true,
                 false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnImageButton(m_apcLimiterAutoButton, K::BY_INDEX, 4, 5, sAuto, 0, 0x40), false, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnText(m_apcThresholdText, K::BY_INDEX, 4, 0, 52, -3000, CTQN29Device::nGetMaxGain()),
                 true, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnText(m_apcAttackText, K::BY_INDEX, 4, 1, 52, 100, 100000), false, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnText(m_apcReleaseText, K::BY_INDEX, 4, 2, 52, 2, 32), false, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnText(m_apcClipText, K::BY_INDEX, 4, 3, 52, 200, 1200), false, false)},
        {B::OUTPUTS, 0, false,
         fnPaged(k.fnText(m_apcClipReleaseText, K::BY_INDEX, 4, 4, 52, 2, 32), false, false)},
        // The thumbnail's press selects its output and shows the EQ view; its curves come with the EQ.
        {B::OUTPUTS, 0, false,
         fnPaged(
             [&, lDev](const B::SStrip& s)
             {
                 auto* pc = m_apcEQThumbnail[s.ulIndex] =
                     new CEQButtonControl(this, K::cSize(50, 30), K::cRefOnDevice(lDev, 0, 2, 1, s.lChannel),
                                          nullptr, nullptr, 0xFF008000, 0x10001);
                 pc->m_cCurveColour = CXPColour(0xFFD0D0D0);
                 return pc;
             },
             true, false)},
    };
    // The strips run from 0 to m_ulChannels - 1. That count also bounds the strip loop in
    // vBuildLockRules, so both have to change together.
    const CChannelStripBuilder cBuilder(*this, lDev, 0, m_ulChannels, 0);
    cBuilder.vBuild(vecRows);
}

// Makes the EQ view's controls for output o and feeds its filters to the graph and the thumbnail.
// It needs the strips to exist already, because the thumbnail comes from vBuildOutputStrips.
void CTQN29ControlPanel::vBuildOutputEQ(uint32_t o)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(o);
    const CPanelControlKit k = cKit();
    const uint64_t V2 = ulViewMask({VIEW_EQ});
    const bool bWEN = bIsWEN();

    m_apcPEQGraph[o] = k.pcPEQGraph(c, V2, bWEN ? 0xFF4B514B : 0xFF006D85, bWEN ? 0xFF8BA18B : 0xFF009CBE,
                                    ulGetBackgroundColour());
    m_apcBypassAllEQButton[o] = k.pcBypass(ParamRef{lDev, c, -1, 32, 0, 0}, V2);
    m_apcForceFlatButton[o] = pcAddControl(new CButtonControl(this, CPanelControlKit::cSize(74, 20),
                                                              k.cDeviceRef(0, 33, c), nullptr, nullptr, 0, 0),
                                           V2);
    m_apcForceFlatButton[o]->m_strCaption = CXPString("Force Flat");
    m_apcForceFlatButton[o]->m_iFontSize = 7;
    // The offset gain is the one control of this method that stands on an output page as well as
    // on the EQ view, which is why its lock rule is set view by view.
    m_apcOffsetGainText[o] = k.pcText(ParamRef{lDev, c, 13, 0, 0, 0}, 60, -3000, 1500,
                                      V2 | ulPageMask(o, m_pcDevice->ulGetNumChannels() / 2));
    const CPanelControlKit::SImageButton sNarrow{35, 23, pcTQN29Image(TQN29_IMG_NARROW_BYPASS_OFF),
                                                 pcTQN29Image(TQN29_IMG_NARROW_BYPASS_ON)};
    // The five arrays are filled for output o in the order type, gain, frequency, Q and bypass.
    // They are matched by position, so swapping two of the text arrays would compile and mix up
    // their controls.
    k.vBuildPEQBands(c, BANDS, {0x2000, {0x4A0101, 0x24A0101, TQN29_TEXT_FLAGS}, sNarrow},
                     {m_apcBandTypeButton[o], m_apcBandGainText[o], m_apcBandFreqText[o], m_apcBandQText[o],
                      m_apcBandBypassButton[o]},
                     V2);
    // Bands 0-15, then the high-pass and the low-pass, in the graph and the thumbnail.
    for (uint32_t f = 0; f < BANDS + 2; ++f)
        if (CFilterObj* pcFilter = m_pcDevice->pcGetChannelObject(o, f))
        {
            // Curves are added in band order, so band b is the b-th curve, the number vOnMouse
            // selects by. A filter the device does not have is left out. The same filter object
            // goes to the graph and to the thumbnail, so both draw from one source. The thumbnail
            // is tested because strips follow m_ulChannels while this method runs for m_ulOutputs.
            m_apcPEQGraph[o]->vAddCurve(pcFilter);
            if (m_apcEQThumbnail[o])
                m_apcEQThumbnail[o]->vAddCurve(pcFilter);
        }
    m_apcHPFTypeButton[o] = k.pcXover(c, TQN29_BAND_HPF, 0xA000, V2);
    m_apcLPFTypeButton[o] = k.pcXover(c, TQN29_BAND_LPF, 0xC000, V2);
    // The two frequency ranges differ at the lower end: the high-pass goes down to 1000 and the
    // low-pass to 2000, while both stop at 2000000.
    m_apcHPFFreqText[o] =
        k.pcText(ParamRef{lDev, c, 3, 2, TQN29_BAND_HPF, 0}, 70, 1000, 2000000, V2, 0x24A0101);
    m_apcLPFFreqText[o] =
        k.pcText(ParamRef{lDev, c, 3, 2, TQN29_BAND_LPF, 0}, 70, 2000, 2000000, V2, 0x24A0101);
    // The high-pass has no bypass of its own.
    m_apcLPFBypassButton[o] = k.pcImageButton(ParamRef{lDev, c, 3, 5, TQN29_BAND_LPF, 0}, sNarrow, 0, 0, V2);
}

// Makes a square matrix, with as many network inputs as outputs, and one gain for each input
// beside it. A value gets a knob and a text built from the same parameter reference, so both show
// and edit the same setting. Sixteen outputs make 256 cross-points and 16 input gains, 544
// controls in all.
void CTQN29ControlPanel::vBuildMatrix()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint64_t V3 = ulViewMask({VIEW_MATRIX});
    const auto pcKnob = [&](const ParamRef& r, int32_t lMin, int32_t lMax)
    {
        auto* pc = pcAddControl(
            new CKnobControl(this, CPanelControlKit::cSize(16, 16), nullptr, r, 1, lMin, lMax), V3);
        pc->m_iArcWidth = 6;
        pc->m_cValueColour = CXPColour(TQN29_MAKER_ACCENT);
        return pc;
    };
    const auto pcSmallText = [&](const ParamRef& r, int32_t lMin, int32_t lMax)
    {
        auto* pc = pcAddControl(
            new CTextControl(this, CPanelControlKit::cSize(38, 10), r, lMin, lMax, nullptr, TQN29_TEXT_FLAGS),
            V3);
        pc->m_cTextStyle.m_iSize = 900;
        return pc;
    };
    for (uint32_t in = 0; in < m_ulOutputs; ++in)
    {
        for (uint32_t out = 0; out < m_ulOutputs; ++out)
        {
            // The cross-point names the output, the device once more and the network input.
            const ParamRef r{lDev, static_cast<int32_t>(out), 12, 0, lDev, static_cast<int32_t>(in)};
            // The arrays are indexed input first, but the reference names the output first. Input
            // 2 to output 5 is stored at [2][5] and refers to {lDev, 5, 12, 0, lDev, 2}.
            // Cross-points can only lower the level, as their range ends at 0.
            m_apcCrosspointKnob[in][out] = pcKnob(r, -4500, 0);
            m_apcCrosspointText[in][out] = pcSmallText(r, -4500, 0);
        }
        // Here the second field is the input, not an output, and the range reaches above 0, up to
        // 1500.
        const ParamRef r{lDev, static_cast<int32_t>(in), 14, 0, 0, 0};
        m_apcInputGainKnob[in] = pcKnob(r, -3000, 1500);
        m_apcInputGainText[in] = pcSmallText(r, -3000, 1500);
    }
}

// Makes the reduced page with one volume, the recall buttons, the meters and the unlock button.
// The knob and the text share one reference, to channel 0, so turning the knob and typing a value
// change the same setting.
void CTQN29ControlPanel::vBuildRestrictedPage()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    const uint64_t V35 = ulViewMask({VIEW_RESTRICTED});
    m_pcVolumeKnob = pcAddControl(new CKnobControl(this, CPanelControlKit::cSize(200, 200), nullptr,
                                                   ParamRef{lDev, 0, 0, 0, 0, 0}, 6, -3000, 1500),
                                  V35);
    m_pcVolumeKnob->m_iArcWidth = 6;
    m_pcVolumeKnob->m_cValueColour = CXPColour(TQN29_WEN_ACCENT);
    m_pcVolumeText =
        pcAddControl(new CTextControl(this, CPanelControlKit::cSize(80, 20), ParamRef{lDev, 0, 0, 0, 0, 0},
                                      -3000, 1500, nullptr, TQN29_TEXT_FLAGS),
                     V35);
    m_pcVolumeText->m_cTextStyle.m_iSize = 1200;
    // The button's position is carried in its reference, which is how a press tells which of the
    // recall buttons was used. No caption is set in this method.
    for (uint32_t p = 0; p < RECALL_BUTTONS; ++p)
        m_apcRecallButton[p] = pcAddControl(new CButtonControl(this, CPanelControlKit::cSize(200, 20),
                                                               k.cDeviceRef(0, 37, static_cast<int32_t>(p)),
                                                               nullptr, nullptr, ulGetAccentColour(), 2),
                                            V35);
    // All sixteen, whatever the model: the restricted view belongs to the sixteen-output units.
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
        m_apcVolumeMeter[o] =
            pcAddControl(new CMeterControl(this, CPanelControlKit::cSize(20, 200),
                                           ParamRef{lDev, static_cast<int32_t>(o), 7, 0, 0, 0}, 0, 3000),
                         V35, true);
    m_pcUnlockButton = pcAddControl(new CButtonControl(this, CPanelControlKit::cSize(100, 20),
                                                       k.cDeviceRef(0, 36), nullptr, nullptr, 0, 0),
                                    V35);
    m_pcUnlockButton->m_strCaption = CXPString("Unlock");
}

void CTQN29ControlPanel::vBuildLogoAndName()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint64_t ALL = ulViewMask({0, 1, 2, 3, 4, 5, 6, VIEW_RESTRICTED});
    CXPImage* pcLogo = pcTQN29Image(bIsWEN() ? TQN29_IMG_LOGO_WEN : TQN29_IMG_LOGO_MAKER);
    // Its size comes with the layout (the logo scaled to 100 wide).
    m_pcLogo = pcAddControl(
        new CImageControl(this, CXPRect{0, 0, 0, 0}, ParamRef{lDev, 0, 500, 0, 0, 0}, pcLogo, 0), ALL);
    m_pcDeviceNameText = cKit().pcDeviceText(8, 500, 25, 0x440000, ALL, 1400);
}

void CTQN29ControlPanel::vBuildSystemPage()
{
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V5 = ulViewMask({VIEW_SYSTEM});
    const CPanelControlKit k = cKit();

    m_pcUpgradeFirmwareButton = k.pcCaptioned(9, "Upgrade Firmware", 120, 15, 8, V5);
    m_pcFactoryResetFirmwareButton = k.pcCaptioned(46, "Factory Reset Firmware", 120, 15, 8, V5);
    m_pcGetFirmwareImagesButton = k.pcCaptioned(48, "Get Firmware Images", 120, 15, 8, V5);
    m_pcLockButton = k.pcCaptioned(30, "Lock Device", 120, 15, 8, V5, 2);
    // The counter is signed because it has to fall below 0 to end the loop; an unsigned one would
    // wrap round and never stop.
    for (int32_t i = static_cast<int32_t>(GPIO_INPUTS) - 1; i >= 0; --i)
    {
        auto* pcFunction = pcAddControl(
            new CComboBoxControl(this, CPanelControlKit::cSize(190, 15), k.cDeviceRef(0, 34, i), ulAccent, 4),
            V5);
        pcFunction->vAddItem(CXPString("Disabled"), 0);
        // Only the first input offers the fire alarm functions. The recall function keeps its
        // value 3 everywhere, so the other inputs have a list with the values 0 and 3. Code that
        // reads the choice must use the item's value, not its position in the list.
        if (i == 0)
        {
            pcFunction->vAddItem(CXPString("Fire Alarm Mute Contact Closed"), 1);
            pcFunction->vAddItem(CXPString("Fire Alarm Mute Contact Open"), 2);
        }
        pcFunction->vAddItem(CXPString("Preset Recall Contact Closed"), 3);
        m_apcGPIOFunctionCombo[i] = pcFunction;
        auto* pcPreset = pcAddControl(
            new CComboBoxControl(this, CPanelControlKit::cSize(75, 15), k.cDeviceRef(0, 38, i), ulAccent, 4),
            V5);
        // The list shows presets from 1 and stores them from 0: choosing "10" gives the value 9.
        for (int32_t p = 0; p < 10; ++p)
            pcPreset->vAddItem(CXPString(std::to_string(p + 1)), p);
        m_apcGPIOPresetCombo[i] = pcPreset;
    }
    m_pcAdvancedButton = k.pcCaptioned(41, "Advanced", 50, 15, 8, V5);
    vAddCommandButtons({m_pcAdvancedButton, m_pcUpgradeFirmwareButton});
    m_pcDHCPCheckBox = pcAddControl(new CCheckBoxControl(this, CXPString(""), k.cDeviceRef(0, 43),
                                                         CPanelControlKit::cSize(10, 10), 0x40001),
                                    V5);
    m_pcDHCPCheckBox->m_cTextStyle.m_iSize = 800;
    m_pcIPAddressText = pcAddControl(new CTextControl(this, CPanelControlKit::cSize(100, 15),
                                                      k.cDeviceRef(0, 42), 0, 0, nullptr, 0x440000),
                                     V5);
    m_pcSubnetMaskText = pcAddControl(new CTextControl(this, CPanelControlKit::cSize(50, 15),
                                                       k.cDeviceRef(0, 44), 0, 24, nullptr, 0x440000),
                                      V5);
    m_pcApplyIPButton = k.pcCaptioned(45, "Apply", 80, 15, 8, V5, 2);
}

void CTQN29ControlPanel::vBuildPresetsPage()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const uint64_t V4 = ulViewMask({VIEW_PRESETS});
    const CPanelControlKit k = cKit();
    m_pcStoreButton = k.pcCaptioned(11, "Store", 60, 20, 8, V4, 2);
    m_pcRecallButton = k.pcCaptioned(12, "Recall", 60, 20, 8, V4, 2);
    m_pcDeleteButton = k.pcCaptioned(13, "Delete", 60, 20, 8, V4, 2);
    m_pcRenameButton = k.pcCaptioned(14, "Rename", 60, 20, 8, V4, 2);
    m_pcPresetList = pcAddControl(new CTQN29PresetControl(this, CPanelControlKit::cSize(300, 250),
                                                          CPanelControlKit::cRefOnDevice(lDev, 0, 16),
                                                          TQN29_NUM_PRESETS, 0),
                                  V4);
    m_pcPresetList->vSetSelectionColour(ulGetAccentColour());
    // The same two icons serve two pairs of buttons. Numbers 22 and 23 open and save a preset
    // file, 26 and 27 open and save a library file, so the number is what tells them apart.
    m_pcSavePresetFileButton = k.pcIcon(23, pcTQN29Image(TQN29_IMG_SAVE), V4);
    m_pcOpenPresetFileButton = k.pcIcon(22, pcTQN29Image(TQN29_IMG_OPEN_FILE), V4);
    m_pcResetSettingsButton = k.pcCaptioned(24, "Reset Current Settings to Default", 200, 30, 8, V4);
    m_pcOpenLibraryFileButton = k.pcIcon(27, pcTQN29Image(TQN29_IMG_OPEN_FILE), V4);
    m_pcSaveLibraryFileButton = k.pcIcon(26, pcTQN29Image(TQN29_IMG_SAVE), V4);
    vAddCommandButtons({m_pcSavePresetFileButton, m_pcOpenPresetFileButton, m_pcOpenLibraryFileButton,
                        m_pcSaveLibraryFileButton});
}

void CTQN29ControlPanel::vBuildLockRules()
{
    // The rule names are bit positions, and the shift turns them into a mask; passing a mask here
    // would shift by the wrong amount. ANY_VIEW makes the rule hold wherever the control stands.
    const auto vRule = [this](CBaseControl* pc, uint32_t ulBit) { vAddLockRule(pc, ANY_VIEW, 1u << ulBit); };
    vRule(m_pcEQTab, HIDE_OUTPUT_EQ);
    vRule(m_pcMatrixTab, HIDE_MATRIX);
    vRule(m_pcLinkingButton, NO_LINKING);
    // These are the strips' controls, which exist for m_ulChannels outputs. The offset gains below
    // come from the EQ step and so run to m_ulOutputs instead. The channel button and the linked
    // names belong to the EQ view and share the bit that covers the EQ tab and the thumbnail.
    for (uint32_t o = 0; o < m_ulChannels; ++o)
    {
        for (CBaseControl* pc : std::initializer_list<CBaseControl*>{
                 m_apcLimiterAutoButton[o], m_apcThresholdText[o], m_apcAttackText[o], m_apcReleaseText[o],
                 m_apcClipText[o], m_apcClipReleaseText[o]})
            vRule(pc, HIDE_OUTPUT_LIMITERS);
        vRule(m_apcMuteButton[o], HIDE_OUTPUT_MUTES);
        vRule(m_apcPolarityButton[o], HIDE_OUTPUT_PHASE);
        vRule(m_apcGainText[o], HIDE_OUTPUT_GAINS);
        vRule(m_apcFader[o], HIDE_OUTPUT_GAINS);
        vRule(m_apcDelayText[o], HIDE_OUTPUT_DELAY);
        vRule(m_apcEQThumbnail[o], HIDE_OUTPUT_EQ);
        vRule(m_apcChannelButton[o], HIDE_OUTPUT_EQ);
        vRule(m_apcLinkedNamesText[o], HIDE_OUTPUT_EQ);
    }
    // The offset gains only on the output pages: the EQ view shows the selected one's.
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        for (int32_t v : {VIEW_OUTPUTS_1_8, VIEW_OUTPUTS_9_16})
            vAddLockRule(m_apcOffsetGainText[o], v, 1u << HIDE_OUTPUT_EQ);
    for (CBaseControl* pc : {m_pcStoreButton, m_pcDeleteButton, m_pcRenameButton})
        vRule(pc, NO_PRESET_STORE);
    vRule(m_pcRecallButton, NO_PRESET_RECALL);
    for (CBaseControl* pc : {m_pcSavePresetFileButton, m_pcOpenPresetFileButton, m_pcResetSettingsButton,
                             m_pcOpenLibraryFileButton, m_pcSaveLibraryFileButton})
        vRule(pc, NO_FILES);
}

// ---------------------------------------------------------------- colours and title

uint32_t CTQN29ControlPanel::ulGetAccentColour()
{
    return bIsWEN() ? TQN29_WEN_ACCENT : TQN29_MAKER_ACCENT;
}

uint32_t CTQN29ControlPanel::ulGetBackgroundColour()
{
    return 0xFF202020;
}

uint32_t CTQN29ControlPanel::ulGetHighlightColour()
{
    // The WEN highlight is the accent made lighter by 0x20 in each colour part: 6B, 81, 6B becomes
    // 8B, A1, 8B. The other brand uses its accent unchanged.
    return bIsWEN() ? 0xFF8BA18B : TQN29_MAKER_ACCENT;
}

CXPString CTQN29ControlPanel::strGetTitle()
{
    // The prefix is looked up by the device's model number, so model 505 gives "WEN TQN29 - ". A
    // new model needs its own line in s_asTQN29Titles.
    return CPanelHeader::strTitle(CPanelHeader::pszTitlePrefix(s_asTQN29Titles, m_pcDevice->m_ulModelId),
                                  *m_pcDevice);
}

// ---------------------------------------------------------------- painting, mouse, meters

void CTQN29ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // The control holding the mouse is drawn last, over its neighbours.
    vPaintControls(
        cContext, rDirty, [this](IGraphicsContext& c, const CXPRect& r) { vDrawPanel(c, r); }, true);
}

// Finds which output a point belongs to for the channel menu, or -1 for none. It works from the
// view size and margins and not from the controls' rectangles, except for the top of the EQ graph,
// so it has to follow the layout when that changes.
int32_t CTQN29ControlPanel::lGetChannelMenuChannel(const CXPPoint& p) const
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const int32_t L = iScale(6), T = iScale(70);
    // Both ends count as inside, and the bounds may come in either order, which can happen when a
    // small view leaves a column narrower than its margins.
    const auto bIn = [](int32_t v, int32_t a, int32_t b)
    { return v >= std::min(a, b) && v <= std::max(a, b); };
    const int32_t nView = nGetCurrentView();
    switch (nView)
    {
    case VIEW_OUTPUTS_1_8:
    case VIEW_OUTPUTS_9_16:
    {
        const int32_t nHalfOutputs = static_cast<int32_t>(m_pcDevice->ulGetNumOutputs() / 2);
        const int32_t nHalfChannels = static_cast<int32_t>(m_ulChannels / 2);
        // Fewer than two outputs make no page of strips (and nothing to divide by).
        if (m_ulChannels < 2 || nHalfOutputs == 0)
            return -1;
        // The strip width comes from the outputs on a page, rounded down. With a width of 840, a
        // margin of 6 and 16 outputs it is 828 / 8 = 103.
        const int32_t w = (W - 2 * L) / nHalfOutputs;
        // Three scaled units are left out at both edges of a strip, so a press between two strips
        // finds none. With the width of 103, strip 0 covers 9 to 106 and strip 1 covers 112 to
        // 209. On the second page strip 1 stands for output 9, that is 1 + 8.
        for (int32_t h = 0; h < nHalfChannels; ++h)
            if (bIn(p.x, L + iScale(3) + h * w, L + (h + 1) * w - iScale(3)) && bIn(p.y, T, H - L))
                return nView == VIEW_OUTPUTS_1_8 ? h : h + nHalfChannels;
        return -1;
    }
    case VIEW_EQ:
    {
        // The selection is read once, so the range check and the indexing below see the same value
        // even if it changes in between. A negative value means there is no output to offer a menu
        // for.
        const int32_t nSel = m_nSelectedChannel.load();
        if (nSel < 0 || static_cast<uint32_t>(nSel) >= m_ulOutputs || !m_apcPEQGraph[nSel])
            return -1;
        if (bIn(p.x, L, W - iScale(3)) && bIn(p.y, m_apcPEQGraph[nSel]->m_cRect.top, H - L))
            return nSel;
        return -1;
    }
    case VIEW_MATRIX:
    case VIEW_PRESETS:
    case VIEW_SYSTEM:
        // These views have no strip to point at, so any position gives output 0, provided the
        // device has at least one channel.
        return m_ulChannels > 0 ? 0 : -1;
    // The compact view and the restricted view end up here and give no output.
    default:
        return -1;
    }
}

// Lets the base handle the event first and then adds the panel's own reactions to a left press:
// selecting a band on the EQ view and closing an open list. The view and the selected output are
// read after the base call, so they are whatever it left behind.
void CTQN29ControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                  std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base opens the channel menu on a right press.
    CFamilyControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType != MOUSE_LEFT_DOWN)
        return;
    const auto bIn = [](int32_t v, int32_t a, int32_t b)
    { return v >= std::min(a, b) && v <= std::max(a, b); };
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y, L = iScale(6);
    const int32_t nView = nGetCurrentView();
    if (nView == VIEW_OUTPUTS_1_8 || nView == VIEW_OUTPUTS_9_16)
    {
        // The module library list belongs to the two output pages and the measurement list to the
        // EQ view, so a press closes only the list of the view it lands on.
        bCloseListOnOutsidePress(m_bLibraryShown, m_pcLibraryView, m_pcModuleLibraryButton, cPoint);
        return;
    }
    if (nView != VIEW_EQ)
        return;
    // A negative selection becomes a very large number in the cast (-1 gives 4294967295), so the
    // one comparison with m_ulOutputs rejects it too.
    const uint32_t ulSel = static_cast<uint32_t>(m_nSelectedChannel.load());
    CPEQControl* pcGraph = ulSel < m_ulOutputs ? m_apcPEQGraph[ulSel] : nullptr;
    if (pcGraph)
    {
        // Eighteen columns: the high-pass, bands 1-16, the low-pass.
        const int32_t c = (W - 2 * L) / 18;
        // Column 0 is the high-pass, so band b lies in column b + 1; presses on the two outer
        // columns select nothing. With a view 840 wide and a margin of 6, a column is 828 / 18 =
        // 46 wide, and band 0 covers 6 + 46 + 5 = 57 to 6 + 92 - 5 = 93. The area starts below the
        // graph, so presses on the graph itself are not handled here.
        for (int32_t b = 0; b < static_cast<int32_t>(BANDS); ++b)
            if (bIn(cPoint.x, L + (b + 1) * c + iScale(5), L + (b + 2) * c - iScale(5)) &&
                bIn(cPoint.y, pcGraph->m_cRect.bottom + L + iScale(20), H - L - iScale(5)))
            {
                pcGraph->vSetSelectedCurve(b);
                // The newly selected curve is drawn by the graph, so the graph's rectangle has to
                // be marked for repainting or the old selection would stay on screen.
                vecDirty.push_back(pcGraph->m_cRect);
            }
    }
    bCloseListOnOutsidePress(m_bSmaartShown, m_pcSmaartControl, m_pcSmaartButton, cPoint);
}

// Asks the meters to draw themselves whole the next time. The pointers are tested because the loop
// runs to m_ulOutputs, while level and gain reduction meters are made for m_ulChannels strips.
void CTQN29ControlPanel::vMarkAllDirty()
{
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        if (m_apcMeter[o])
            m_apcMeter[o]->m_bFullRedraw = 1;
        if (m_apcGRMeter[o])
            m_apcGRMeter[o]->m_bFullRedraw = 1;
        if (m_apcVolumeMeter[o])
            m_apcVolumeMeter[o]->m_bFullRedraw = 1;
    }
}

void CTQN29ControlPanel::vOnLibraryChanged()
{
    if (m_pcLibraryView)
        m_pcLibraryView->vRebuild();
}

// Passes a measurement trace on to the selected output's graph. Traces that arrive while another
// view is open, or with no valid selection, are dropped and not kept for later.
void CTQN29ControlPanel::vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset)
{
    const uint32_t ulSel = static_cast<uint32_t>(m_nSelectedChannel.load());
    if (nGetCurrentView() != VIEW_EQ || ulSel >= m_ulOutputs || !m_apcPEQGraph[ulSel])
        return;
    vFeedMeasurementTrace(*this, m_apcPEQGraph[ulSel], vecPoints, ulSlot, lGainOffset);
}
