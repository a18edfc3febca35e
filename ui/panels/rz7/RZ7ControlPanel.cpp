/*
 * Builds the control panel of one RZ7 device and works out what a mouse press on it means. The
 * constructor creates the controls section by section, files them under views by a 64-bit mask and
 * then shows the starting view. Inputs take channels from 0 and outputs start at MAX_INPUTS even
 * on a model with fewer inputs, so per-channel arrays are indexed by channel and per-output arrays
 * by channel less MAX_INPUTS. The hit tests recompute the columns from the view size, so their
 * margins and column counts have to agree with the layout of the controls.
 */
#include "ui/panels/rz7/RZ7ControlPanel.h"

// Construction of the header and the channel strips, colours, title, mouse and the shared images of
// the RZ7 panel.

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/ChannelStripBuilder.h"
#include "ui/panels/common/PanelControlKit.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/panels/rz7/RZ7PanelImages.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/MeasurementTraceFeed.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t RZ7_TEXT_FLAGS = 0x4A3101;
// A row's views include this bit when its control stands in its strip's own lists.
constexpr uint64_t RZ7_STRIP_LISTS = uint64_t{1} << 63;
// Title prefixes of the maker's own models; a model without one shows the device's name alone.
constexpr CPanelHeader::STitlePrefix s_asRZ7Titles[] = {
    {501, "QVL Audio TQW57 - "},
    {508, "QVL Audio TQW57L - "},
};
} // namespace

// ---------------------------------------------------------------- construction

CRZ7ControlPanel::CRZ7ControlPanel(CRZ7Device* pDevice, CCore* pCore)
    : CFamilyDevicePanel(pCore,
                         {VIEW_INPUTS, VIEW_OUTPUTS, VIEW_MIXER, VIEW_EQ, VIEW_DEQ, VIEW_MATRIX,
                          VIEW_NETWORK_IN, VIEW_NETWORK_OUT, VIEW_PRESETS, VIEW_SYSTEM, VIEW_MONITOR},
                         pDevice->bHasLetteredOutputs() ? VIEW_MIXER : VIEW_INPUTS),
      m_pcDevice(pDevice), m_vecInputsViewControls(*pvecGetViewControls(VIEW_INPUTS)),
      m_vecOutputsViewControls(*pvecGetViewControls(VIEW_OUTPUTS)),
      m_vecMixerViewControls(*pvecGetViewControls(VIEW_MIXER)),
      m_vecEQViewControls(*pvecGetViewControls(VIEW_EQ)),
      m_vecDEQViewControls(*pvecGetViewControls(VIEW_DEQ)),
      m_vecMatrixViewControls(*pvecGetViewControls(VIEW_MATRIX)),
      m_vecNetworkInViewControls(*pvecGetViewControls(VIEW_NETWORK_IN)),
      m_vecNetworkOutViewControls(*pvecGetViewControls(VIEW_NETWORK_OUT)),
      m_vecPresetsViewControls(*pvecGetViewControls(VIEW_PRESETS)),
      m_vecSystemViewControls(*pvecGetViewControls(VIEW_SYSTEM)),
      m_vecMonitorViewControls(*pvecGetViewControls(VIEW_MONITOR)), m_cImageShare(CRZ7PanelImages::cCache())
{
    ++s_ulPanelCount;
    // The minimum, design, current and requested sizes all start as 840 by 700 units, scaled by
    // iScale.
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);

    // The header goes first because vBuildLogoAndName later appends the m_pcSmaartControl created
    // there to the EQ view's list. The EQ view's list is drawn in order, so that append has to
    // stay behind the strips and the EQ controls.
    vBuildHeader();
    vBuildChannelStrips();
    vCreateEQSectionControls();
    vCreateSectionControls();
    vBuildLogoAndName();
    vCreateSystemAndPresetControls();
    vBuildLockRules();

    // The same choice was passed to the base class in the initialiser list, so the two have to be
    // changed together. It is applied once the controls exist.
    const int32_t nView = m_pcDevice->bHasLetteredOutputs() ? VIEW_MIXER : VIEW_INPUTS;
    vSetView(nView);
}

CRZ7ControlPanel::~CRZ7ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
    // Matches the increment in the constructor, so the count is that of the panels now alive.
    --s_ulPanelCount;
}

// A plain integer without a lock, so panels have to be created and destroyed on one thread.
uint32_t CRZ7ControlPanel::s_ulPanelCount = 0;

// Returns how many users hold the image cache, not how many images are in it. A panel is such a
// user through its m_cImageShare.
int32_t CRZ7ControlPanel::nGetSharedImageCount()
{
    return CRZ7PanelImages::cCache().nGetUserCount();
}

bool CRZ7ControlPanel::bSharedImagesLoaded()
{
    return CRZ7PanelImages::cCache().bIsLoaded();
}

// The member arrays have MAX_INPUTS slots, so the device's count is capped before it is used as a
// loop bound. A device reporting 12 inputs would count as 8.
uint32_t CRZ7ControlPanel::ulNumInputs() const
{
    return std::min<uint32_t>(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
}

uint32_t CRZ7ControlPanel::ulNumOutputs() const
{
    return std::min<uint32_t>(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
}

// This is a count and not a bound for channel numbers: a model with 4 inputs and 8 outputs has 12
// channels, yet its last output is channel 15.
uint32_t CRZ7ControlPanel::ulNumChannels() const
{
    return ulNumInputs() + ulNumOutputs();
}

bool CRZ7ControlPanel::bHasLetteredOutputs() const
{
    return m_pcDevice->bHasLetteredOutputs();
}

// Makes a new kit on each call, with the accent colour and bypass images of that moment. It needs
// m_pcDevice and the image share, which the constructor's initialiser list sets up before the
// first builder asks for a kit.
CPanelControlKit CRZ7ControlPanel::cKit()
{
    return CPanelControlKit(*this, m_pcDevice->m_ulDeviceId,
                            {ulGetAccentColour(), RZ7_TEXT_FLAGS,
                             CRZ7PanelImages::pcImage(RZ7_IMG_BYPASS_OFF),
                             CRZ7PanelImages::pcImage(RZ7_IMG_BYPASS_ON)});
}

// Colour handed to the compressor graphs. The first matching brand wins. The brand that
// ulGetAccentColour paints 0xFF2B2B2B has no case here and gets the default at the end.
uint32_t CRZ7ControlPanel::ulGetBrandCurveColour() const
{
    if (m_pcDevice->bIsOKTDevice())
        return 0xFF60123A;
    if (m_pcDevice->bIsBraskNineDevice())
        return 0xFF600060;
    if (m_pcDevice->bIsWENDevice())
        return 0xFF6B816B;
    return 0xFF006D85;
}

void CRZ7ControlPanel::vBuildHeader()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    // A mask bit stands for a view's position in the panel's view list, as the loop in
    // vBuildLogoAndName shows, and not for its view number. View numbers and mask bits are
    // therefore not interchangeable, and ulViewMask does the conversion.
    const uint64_t ALL =
        ulViewMask({VIEW_INPUTS, VIEW_OUTPUTS, VIEW_MIXER, VIEW_EQ, VIEW_DEQ, VIEW_MATRIX, VIEW_NETWORK_IN,
                    VIEW_NETWORK_OUT, VIEW_PRESETS, VIEW_SYSTEM, VIEW_MONITOR});
    const uint64_t V2 = ulViewMask({VIEW_EQ});
    // The tabs, the SMAART and Show Global EQ buttons take the brand's "on" face on OKT units only.
    CXPImage* pcOn = m_pcDevice->bIsOKTDevice() ? CRZ7PanelImages::pcImage(RZ7_IMG_OKT_BUTTON_ON) : nullptr;

    const CPanelControlKit k = cKit();
    // The view number goes in the place where other buttons give their method, such as 12 for
    // "ID". The list handed to vAddViewSwitches can therefore name the buttons alone.
    const auto pcTab = [&](int32_t nView, const char* pszCaption, int32_t w)
    { return k.pcCaptioned(nView, pszCaption, w, 20, 9, ALL, 0, pcOn); };

    m_pcIDButton = k.pcCaptioned(12, "ID", 100, 20, 9, ALL, 0x2);
    m_pcOnlineText = k.pcDeviceText(51, 100, 25, 0x80004, ALL, 1800);
    m_pcMixerButton = pcTab(VIEW_MIXER, "Mixer", 60);
    m_pcEQButton = pcTab(VIEW_EQ, "EQ", 54);
    m_pcDEQButton = pcTab(VIEW_DEQ, "DEQ", 54);
    m_pcMatrixButton = pcTab(VIEW_MATRIX, "Matrix", 54);
    m_pcNetworkInButton = pcTab(VIEW_NETWORK_IN, "Network In", 72);
    m_pcNetworkOutButton = pcTab(VIEW_NETWORK_OUT, "Network Out", 72);
    m_pcPresetsButton = pcTab(VIEW_PRESETS, "Presets", 60);
    m_pcSystemButton = pcTab(VIEW_SYSTEM, "System", 60);
    m_pcMonitorButton = pcTab(VIEW_MONITOR, "Monitor", 60);
    // The device reads method 23 as an empty text.
    m_pcMethod23Text = k.pcDeviceText(23, 300, 15, 0x440004, ALL);
    m_pcSmaartButton = k.pcCaptioned(53, "SMAART", 100, 15, 8, V2, 0, pcOn);
    // Left out of the Outputs and EQ views by clearing their two bits from the full mask.
    m_pcPresetNameText = k.pcDeviceText(31, 100, 15, 0x440004, ALL & ~ulViewMask({VIEW_OUTPUTS, VIEW_EQ}));
    m_pcInputsButton = pcTab(VIEW_INPUTS, "Inputs", 60);
    m_pcOutputsButton = pcTab(VIEW_OUTPUTS, "Outputs", 60);
    vAddViewSwitches({m_pcMixerButton, m_pcEQButton, m_pcDEQButton, m_pcMatrixButton, m_pcNetworkInButton,
                      m_pcNetworkOutButton, m_pcPresetsButton, m_pcSystemButton, m_pcMonitorButton,
                      m_pcInputsButton, m_pcOutputsButton});
    m_pcRoutingWizardButton =
        k.pcCaptioned(22, "Routing Wizard", 100, 15, 8, ulViewMask({VIEW_INPUTS, VIEW_OUTPUTS, VIEW_MIXER}));
    m_pcShowGlobalEQButton = k.pcCaptioned(33, "Show Global EQ", 100, 15, 8, V2, 0, pcOn);
    vAddCommandButtons({m_pcRoutingWizardButton});
    m_pcSmaartControl =
        pcAddControl(new CSmaartInterfaceControl(this, CPanelControlKit::cSize(200, 250),
                                                 CPanelControlKit::cRefOnDevice(lDev, 0, 54), 0),
                     V2);
    m_pcModuleLibraryButton =
        k.pcCaptioned(43, "Module Library", 100, 15, 8, ulViewMask({VIEW_OUTPUTS, VIEW_MIXER}), 0x2);
    // Joins views 1 and 37 after the strips and the EQ controls.
    m_pcLibraryView =
        pcAddControl(new CLibraryView(this, CPanelControlKit::cSize(100, 15),
                                      CPanelControlKit::cRefOnDevice(lDev, 0, 44), m_pcDevice, 0),
                     0);
    // Without a core the list uses 0xFF009CBE, the same colour as the default of
    // ulGetAccentColour.
    m_pcLibraryView->vSetSelectionColour(m_pcCore ? m_pcCore->ulGetHighlightColour() : 0xFF009CBE);
    // The library's tree ends 20 above its information box when scrolled to its end (5 by default).
    m_pcLibraryView->m_nContentMargin = 20;
}

// Describes the strip controls as rows, each with the strips it applies to, its views and a
// factory, and lets cBuilder run the rows over the sixteen strips. The factories store what they
// create in the member arrays, which the hit tests, the meters and the loop at the end of this
// method use.
void CRZ7ControlPanel::vBuildChannelStrips()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const CPanelControlKit k = cKit();
    using B = CChannelStripBuilder;
    using K = CPanelControlKit;
    const uint64_t S = RZ7_STRIP_LISTS;
    const uint64_t V8 = ulViewMask({VIEW_MONITOR}), V23 = ulViewMask({VIEW_EQ, VIEW_DEQ});
    const uint64_t V0_37 = ulViewMask({VIEW_INPUTS, VIEW_MIXER}),
                   V1_37 = ulViewMask({VIEW_OUTPUTS, VIEW_MIXER});
    const uint32_t ulInputs = ulNumInputs();

    // Sixteen strips on every model: inputs 0-7, outputs on channels 8-15. A strip's own lists are
    // views 0 and 37 for an input the model has, views 1 and 37 for an output; the inputs a
    // 4-input model lacks stand in no view but those their rows name besides.
    B cBuilder(*this, lDev, MAX_INPUTS, MAX_OUTPUTS, static_cast<int32_t>(MAX_INPUTS));
    // Swaps the marker bit S for the strip's real views. On a 4-input model a row with S | V8
    // gives input 2 the views V0_37 | V8, input 5 only V8, and an output V1_37 | V8.
    cBuilder.vSetViewFilter(
        [=](const B::SStrip& s, uint64_t ulViews)
        {
            // A row without the marker keeps its views on every strip, as the select buttons do
            // with V23.
            if (!(ulViews & S))
                return ulViews;
            // The marker is no view of its own and must be cleared before the mask goes back to
            // the builder.
            ulViews &= ~S;
            if (!s.bInput)
                return ulViews | V1_37;
            return s.ulIndex < ulInputs ? ulViews | V0_37 : ulViews;
        });

    CXPImage* pcSelectOn =
        m_pcDevice->bIsOKTDevice() ? CRZ7PanelImages::pcImage(RZ7_IMG_OKT_BUTTON_ON) : nullptr;
    // Some factories capture k, ulInputs and pcSelectOn by reference, so the rows may be used only
    // until this method returns.
    std::vector<B::SRow> vecRows = {
        {B::BOTH, V23, false, k.fnTitleText(m_apcChannelTitleText, K::BY_CHANNEL, 30)},
        {B::BOTH, V23, false,
         [&](const B::SStrip& s)
         {
             // The array slot and the device reference go by channel, the caption by index within
             // the group: channel 8 is the first output, has index 0 and shows "1".
             auto* pc = m_apcChannelSelectButton[s.lChannel] =
                 new CButtonControl(this, K::cSize(30, 20), k.cDeviceRef(s.lChannel, 9), nullptr, pcSelectOn,
                                    ulGetAccentColour(), 0);
             // Inputs and outputs are both numbered from 1.
             pc->m_strCaption = CXPString(std::to_string(s.ulIndex + 1));
             return pc;
         }},
        {B::BOTH, S | V8, false, k.fnText(m_apcGainText, K::BY_CHANNEL, 0, 0, 52, -3000, 1500)},
        {B::BOTH, S | V8, false,
         [&](const B::SStrip& s)
         {
             // Blue on the inputs the model has, red on the rest.
             const bool bInput = static_cast<uint32_t>(s.lChannel) < ulInputs;
             // The fader has the limits of the gain text above, -3000 to 1500, but takes the upper
             // one first. Change the two together, or the text and the fader would allow different
             // gains.
             return m_apcFader[s.lChannel] = new CFaderControl(
                        this, K::cSize(24, 200),
                        CRZ7PanelImages::pcImage(bInput ? RZ7_IMG_FADER_BLUE : RZ7_IMG_FADER_RED),
                        s.cRef(0, 0), 0, 1500, -3000);
         }},
        {B::BOTH, S, true, k.fnMeter(m_apcMeter, K::BY_CHANNEL, 16, 0)},
        {B::BOTH, V8, true, k.fnMeter(m_apcMonitorMeter, K::BY_CHANNEL, 15, 2)},
        {B::OUTPUTS, V1_37, true, k.fnGRMeter(m_apcLimiterGRMeter, K::BY_INDEX, 16, 30, 0)},
        {B::OUTPUTS, V8, true, k.fnGRMeter(m_apcMonitorGRMeter, K::BY_INDEX, 15, 200, 1)},
        {B::BOTH, S | V8, false,
         [&](const B::SStrip& s)
         {
             auto* pc = m_apcChannelNameText[s.lChannel] =
                 k.pcNewText(k.cDeviceRef(s.lChannel, 21), 60, 0, 1300000);
             pc->m_cTextStyle.m_iSize = 800;
             pc->m_cTextColour = CXPColour(0xFF000000);
             pc->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
             return pc;
         }},
        {B::BOTH, S | V8, false,
         k.fnImageButton(
             m_apcMuteButton, K::BY_CHANNEL, 0, 1,
             {52, 15, CRZ7PanelImages::pcImage(RZ7_IMG_MUTE_OFF), CRZ7PanelImages::pcImage(RZ7_IMG_MUTE_ON)},
             0xFF800000, 0)},
        {B::BOTH, S | V8, false, k.fnText(m_apcDelayText, K::BY_CHANNEL, 2, 0, 60, 0, 1300000)},
        {B::BOTH, S | V8, false,
         k.fnImageButton(m_apcPhaseButton, K::BY_CHANNEL, 0, 2,
                         {52, 15, CRZ7PanelImages::pcImage(RZ7_IMG_PHASE_OFF),
                          CRZ7PanelImages::pcImage(RZ7_IMG_PHASE_ON)},
                         0xFFD0D000, 0x40)},
    };
    // Every input's compressor, whatever the model's count.
    for (B::SRow& r : k.vecCompressorRows({m_apcCompGraph, m_apcCompThresholdText, m_apcCompAttackText,
                                           m_apcCompReleaseText, m_apcCompRatioText, m_apcCompKneeText, -3000,
                                           2200, 0xFFCCCCCC, ulGetBrandCurveColour()},
                                          V0_37))
        vecRows.push_back(std::move(r));
    // The output's limiter; the threshold's ceiling is set per output below.
    for (B::SRow& r : k.vecLimiterRows(
             {m_apcLimiterAutoButton,
              m_apcLimiterThresholdText,
              m_apcLimiterAttackText,
              m_apcLimiterReleaseText,
              m_apcClipThresholdText,
              m_apcClipReleaseText,
              {52, 22, CRZ7PanelImages::pcImage(RZ7_IMG_AUTO_OFF), CRZ7PanelImages::pcImage(RZ7_IMG_AUTO_ON)},
              2200,
              V1_37 | V8},
             V1_37))
        vecRows.push_back(std::move(r));
    vecRows.push_back({B::BOTH, S | V8, false, k.fnEQThumbnail(m_apcEQThumbButton, K::BY_CHANNEL, 2)});
    // Runs the factories and so fills the member arrays. The limiter thresholds below can be
    // adjusted only after this.
    cBuilder.vBuild(vecRows);

    // Replaces the ceiling the limiter rows were built with. nGetMaxGain expects a channel number,
    // so output 3 asks for channel 11. The loop covers every output slot, whatever count the model
    // reports.
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
        if (m_apcLimiterThresholdText[o])
            m_apcLimiterThresholdText[o]->m_iMax = m_pcDevice->nGetMaxGain(MAX_INPUTS + o);
}

void CRZ7ControlPanel::vBuildLogoAndName()
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    uint64_t ulAll = 0;
    // Collects one bit for each view the panel has; eleven views give bits 0 to 10, which is
    // 0x7FF. A view added to the constructor's list gets the logo and name without a change here.
    for (size_t v = 0; v < m_vecViewNumbers.size(); ++v)
        ulAll |= uint64_t{1} << v;
    const CXPImage* pcOKT = CRZ7PanelImages::pcImage(RZ7_IMG_LOGO_OKT);
    // Every brand's logo gets a quarter of the size of this one image, so the layout does not
    // depend on which logo is shown. An image of 400 by 200 would give 100 by 50, and a missing
    // one gives an empty rectangle.
    const int32_t w = pcOKT ? pcOKT->nGetWidth() / 4 : 0, h = pcOKT ? pcOKT->nGetHeight() / 4 : 0;
    const ERZ7Image eLogo = m_pcDevice->bIsOKTDevice()   ? RZ7_IMG_LOGO_OKT
                            : m_pcDevice->bIsWENDevice() ? RZ7_IMG_LOGO_WEN
                                                         : RZ7_IMG_LOGO_MAKER;
    m_pcLogoImage = pcAddControl(new CImageControl(this, CXPRect{0, 0, w, h}, ParamRef{lDev, 0, 500, 0, 0, 0},
                                                   CRZ7PanelImages::pcImage(eLogo), 0),
                                 ulAll);
    m_pcDeviceNameText = cKit().pcDeviceText(10, 450, 25, 0x440000, ulAll, 1400);
    // Device names hold at most 49 characters.
    m_pcDeviceNameText->m_nEditFormat = 49;
    // The measurement list is drawn over every other control of the EQ view.
    m_vecEQViewControls.push_back(m_pcSmaartControl);
}

// Accepts one list for the life of the panel. A null pointer or a second list is ignored and is
// not added to the panel's controls, so it stays with the caller.
void CRZ7ControlPanel::vSetPresetList(CScrollableListControl* pcList)
{
    if (!pcList || m_pcPresetList)
        return;
    pcAddControl(pcList, ulViewMask({VIEW_PRESETS}));
    m_pcPresetList = pcList;
    m_pcPresetList->vSetSelectionColour(ulGetAccentColour());
    // The list can arrive after the constructor has already set the view, so its visibility is
    // matched to the current view here instead of waiting for the next view change.
    m_pcPresetList->vSetVisible(nGetCurrentView() == VIEW_PRESETS);
}

// ---------------------------------------------------------------- colours and title

uint32_t CRZ7ControlPanel::ulGetAccentColour()
{
    // The tests run in order and the first match decides. The colour reaches the kit's buttons,
    // the select buttons and the preset list, and it is also the background on models that
    // ulGetBackgroundColour does not darken.
    if (m_pcDevice->bIsOKTDevice())
        return 0xFF811B50;
    if (m_pcDevice->bIsBraskNineDevice())
        return 0xFF6B006B;
    if (m_pcDevice->bIsTarpoDevice())
        return 0xFF2B2B2B;
    if (m_pcDevice->bIsWENDevice())
        return 0xFF6B816B;
    return 0xFF009CBE;
}

uint32_t CRZ7ControlPanel::ulGetBackgroundColour()
{
    // The two models with a title prefix and one brand get a dark grey background; the others are
    // filled with their accent colour.
    const int32_t lModel = m_pcDevice->m_ulModelId;
    if (lModel == 501 || lModel == 508 || m_pcDevice->bIsWENDevice())
        return 0xFF202020;
    return ulGetAccentColour();
}

uint32_t CRZ7ControlPanel::ulGetHighlightColour()
{
    return CPanelHeader::ulBrandHighlightColour(*m_pcDevice);
}

CXPString CRZ7ControlPanel::strGetTitle()
{
    return CPanelHeader::strTitle(CPanelHeader::pszTitlePrefix(s_asRZ7Titles, m_pcDevice->m_ulModelId),
                                  *m_pcDevice);
}

// ---------------------------------------------------------------- mouse

namespace
{
// x in [a, b] whichever way round, edges included.
bool bRZ7Within(int32_t v, int32_t a, int32_t b)
{
    // Sorting the bounds matters for very narrow columns. With x0 = 6, a width of 4 and margins of
    // 3, the bounds come out as 9 and 7, and the test then accepts 7 to 9.
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// A null control contains no point, so a press counts as outside it. The rectangle is normalised
// first because its edges may be stored the other way round, and all four edges belong to it.
bool bRZ7Inside(const CBaseControl* pc, const CXPPoint& p)
{
    if (!pc)
        return false;
    const CXPRect r = CBaseControl::cNormalised(pc->m_cRect);
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}
} // namespace

// Returns the channel whose context menu belongs to point p, or -1 where there is none. The result
// is a channel number, so the third output gives 10 even on a model with four inputs.
int32_t CRZ7ControlPanel::lGetChannelMenuChannel(const CXPPoint& p) const
{
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const auto k = [](int32_t n) { return iScale(n); };
    const uint32_t nIn = ulNumInputs(), nOut = ulNumOutputs(), N = nIn + nOut;
    const bool bStripRows = bRZ7Within(p.y, k(70), H - k(6));
    // Column n of width w from x0, less 3 on each side.
    const auto bInColumn = [&](int32_t x0, int32_t w, int32_t n)
    { return bRZ7Within(p.x, x0 + w * n + k(3), x0 + w * (n + 1) - k(3)); };
    switch (nGetCurrentView())
    {
    case VIEW_INPUTS:
    case VIEW_OUTPUTS:
    {
        const bool bInputs = nGetCurrentView() == VIEW_INPUTS;
        const uint32_t n = bInputs ? nIn : nOut;
        // A model without channels has no columns (and nothing to divide by).
        if (n == 0 || !bStripRows)
            return -1;
        // At scale 1 with W = 840 and 8 inputs, 828 / 8 gives columns 103 wide. Column 0 then
        // takes x from 9 to 106 and column 1 from 112 to 209, and x = 108 hits neither. The
        // division is unsigned, so W must be no smaller than the two margins.
        const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(W - 2 * k(6)) / n);
        for (uint32_t c = 0; c < n; ++c)
            if (bInColumn(k(6), w, static_cast<int32_t>(c)))
                return static_cast<int32_t>(bInputs ? c : c + MAX_INPUTS);
        return -1;
    }
    case VIEW_MIXER:
    {
        if (N == 0 || !bStripRows)
            return -1;
        // The mixer shows inputs and outputs side by side with an extra gap of 8 between them. At
        // scale 1 with W = 840 and 16 channels, 820 / 16 gives columns 51 wide.
        const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(W - (k(8) + 2 * k(6))) / N);
        for (uint32_t c = 0; c < nIn; ++c)
            if (bInColumn(k(6), w, static_cast<int32_t>(c)))
                return static_cast<int32_t>(c);
        // l counts columns on from the inputs, while the result is a channel. On a 4-input model
        // column 4 is the first output and gives 4 - 4 + 8 = 8.
        for (uint32_t l = nIn; l < N; ++l)
            if (bInColumn(k(6) + k(8), w, static_cast<int32_t>(l)))
                return static_cast<int32_t>(l - nIn + MAX_INPUTS);
        return -1;
    }
    case VIEW_EQ:
    case VIEW_DEQ:
    {
        // Read once, so the value that is range-checked is the value that indexes the graph
        // arrays, even if the selection changes meanwhile.
        const uint32_t c = m_ulSelectedChannel.load();
        const CBaseControl* pcGraph = m_pcDEQGraph;
        // The DEQ view has one graph for whichever channel is selected, while the EQ view has one
        // for each channel. A selection past the last channel gives no graph and so no menu.
        if (nGetCurrentView() == VIEW_EQ)
            pcGraph = c < MAX_INPUTS     ? static_cast<const CBaseControl*>(m_apcInPEQGraph[c])
                      : c < MAX_CHANNELS ? static_cast<const CBaseControl*>(m_apcOutPEQGraph[c - MAX_INPUTS])
                                         : nullptr;
        // The whole area from the graph's top down to the bottom margin belongs to the selected
        // channel, including the band columns under the graph.
        if (pcGraph && bRZ7Within(p.x, k(6), W - k(3)) && bRZ7Within(p.y, pcGraph->m_cRect.top, H - k(6)))
            return static_cast<int32_t>(c);
        return -1;
    }
    case VIEW_MATRIX:
    case VIEW_NETWORK_IN:
    case VIEW_PRESETS:
    case VIEW_SYSTEM:
    case VIEW_NETWORK_OUT:
        // These views have no channel under the mouse. CRZ7ChannelMenu chooses their items by view
        // before it looks at the channel, so 0 merely says that a menu may open.
        return 0;
    // The Monitor view ends up here and opens no channel menu.
    default:
        return -1;
    }
}

void CRZ7ControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base routes the event and opens the channel menu on a right press.
    CFamilyControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    // Only a left press can close a list or select a band; moves, releases and the wheel end with
    // the base class.
    if (nType != MOUSE_LEFT_DOWN)
        return;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const auto k = [](int32_t n) { return iScale(n); };
    // View and channel are read after the base class has routed the press, so any change it made
    // to them already counts below.
    const int32_t nView = nGetCurrentView();
    const uint32_t c = m_ulSelectedChannel.load();

    // A click elsewhere closes the module library list.
    if ((nView == VIEW_MIXER || nView == VIEW_OUTPUTS) && m_bLibraryShown &&
        !bRZ7Inside(m_pcLibraryView, cPoint) && !bRZ7Inside(m_pcModuleLibraryButton, cPoint))
    {
        // A press on the Module Library button is exempt because the base class has already passed
        // it on, and closing here could undo what the button just did. The flag and the control's
        // visibility change together.
        m_bLibraryShown = false;
        m_pcLibraryView->vSetVisible(false);
        SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uint64_t>(this), 0);
    }
    // A click under the DEQ graph selects the band of its column.
    if (nView == VIEW_DEQ && c < MAX_INPUTS && m_pcDEQGraph)
    {
        // Two columns share the width less the margins and the middle gap. At scale 1 with W = 840
        // they are 410 wide: band 0 takes x from 11 to 411 and band 1 from 421 to 821. The divisor
        // 2 has to follow DEQ_BANDS.
        const int32_t w = (W - (k(8) + 2 * k(6))) / 2;
        for (int32_t b = 0; b < static_cast<int32_t>(DEQ_BANDS); ++b)
            if (bRZ7Within(cPoint.x, k(6) + w * b + k(5), k(6) + w * (b + 1) - k(5)) &&
                bRZ7Within(cPoint.y, m_pcDEQGraph->m_cRect.bottom + k(25), H - (k(10) + k(6))))
            {
                m_pcDEQGraph->vSetSelectedBand(b);
                vecDirty.push_back(m_pcDEQGraph->m_cRect);
            }
    }
    // Everything after this line, including the closing of the measurement list, applies to the EQ
    // view alone.
    if (nView != VIEW_EQ)
        return;
    // A click under the EQ graph highlights the band of its column; the filter columns select none.
    const bool bInput = c < MAX_INPUTS;
    const int32_t lBands = static_cast<int32_t>(bInput ? INPUT_BANDS : OUTPUT_BANDS);
    // The height of the band rows is measured from the first graph of the group, but the highlight
    // goes to the selected channel's own graph. This relies on the graphs of a group sharing the
    // same bottom edge.
    const CBaseControl* pcFirst =
        bInput ? static_cast<CBaseControl*>(m_apcInPEQGraph[0]) : m_apcOutPEQGraph[0];
    CPEQControl* pcGraph = bInput             ? m_apcInPEQGraph[c]
                           : c < MAX_CHANNELS ? m_apcOutPEQGraph[c - MAX_INPUTS]
                                              : nullptr;
    if (pcFirst && pcGraph)
    {
        // 9 and 18 are the column counts including the filter columns. At scale 1 with W = 840,
        // columns are 92 wide for inputs and 46 for outputs. Column 0 holds no band, so band b
        // lies in column b + 1, and an input's band 0 takes x from 103 to 185.
        const int32_t w = (W - 2 * k(6)) / (bInput ? 9 : 18);
        for (int32_t b = 0; b < lBands; ++b)
            if (bRZ7Within(cPoint.x, k(6) + w * (b + 1) + k(5), k(6) + w * (b + 2) - k(5)) &&
                bRZ7Within(cPoint.y, pcFirst->m_cRect.bottom + k(6) + k(20), H - (k(5) + k(6))))
            {
                pcGraph->vSetSelectedCurve(b);
                vecDirty.push_back(pcGraph->m_cRect);
            }
    }
    // A click elsewhere closes the measurement list.
    if (m_bSmaartShown && !bRZ7Inside(m_pcSmaartControl, cPoint) && !bRZ7Inside(m_pcSmaartButton, cPoint))
    {
        // As with the library list, the flag and the visibility change together, and the whole
        // panel is redrawn because the list covered other controls.
        m_bSmaartShown = false;
        m_pcSmaartControl->vSetVisible(false);
        SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uint64_t>(this), 0);
    }
}

// ---------------------------------------------------------------- meters, library and measurement

void CRZ7ControlPanel::vMarkAllDirty()
{
    // Asks for a full redraw of the meters only; no other control is marked. The monitor meters
    // are included only on devices with lettered outputs.
    const uint32_t nIn = ulNumInputs(), nOut = ulNumOutputs();
    const bool bLettered = bHasLetteredOutputs();
    // A generic lambda because level meters and gain reduction meters are different types; empty
    // slots are skipped.
    const auto vMark = [](auto* pc)
    {
        if (pc)
            pc->m_bFullRedraw = 1;
    };
    for (uint32_t i = 0; i < nIn; ++i)
    {
        vMark(m_apcMeter[i]);
        if (bLettered)
            vMark(m_apcMonitorMeter[i]);
    }
    for (uint32_t o = 0; o < nOut; ++o)
    {
        // Output meters sit from slot MAX_INPUTS onwards and not right after the model's last
        // input, whereas the gain reduction meters are indexed by output.
        vMark(m_apcMeter[MAX_INPUTS + o]);
        vMark(m_apcLimiterGRMeter[o]);
        if (bLettered)
        {
            vMark(m_apcMonitorMeter[MAX_INPUTS + o]);
            vMark(m_apcMonitorGRMeter[o]);
        }
    }
}

void CRZ7ControlPanel::vOnLibraryChanged()
{
    if (m_pcLibraryView)
        m_pcLibraryView->vRebuild();
}

// Passes a measurement trace to the EQ graph of the selected channel. Data that arrives in another
// view, or with no valid channel selected, is dropped and not kept for later. Channel 10, for
// instance, feeds m_apcOutPEQGraph[2].
void CRZ7ControlPanel::vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset)
{
    const uint32_t ulSel = m_ulSelectedChannel.load();
    if (nGetCurrentView() != VIEW_EQ || ulSel >= MAX_CHANNELS)
        return;
    CPEQControl* pcGraph = ulSel < MAX_INPUTS ? m_apcInPEQGraph[ulSel] : m_apcOutPEQGraph[ulSel - MAX_INPUTS];
    if (pcGraph)
        vFeedMeasurementTrace(*this, pcGraph, vecPoints, ulSlot, lGainOffset);
}
