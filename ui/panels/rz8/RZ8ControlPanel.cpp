/*
 * Sets up the panel and carries device events, paint requests and mouse presses to its controls.
 * The constructor builds the controls once, and later view switches only choose among them.
 * Selections made by the device are stored at once in atomics, while the control changes that
 * follow are handed to the main thread. Painting draws the cached background first, then the
 * active controls, with the one holding the mouse on top. Presses go to the base class first, and
 * the System page, measurement list and context menu rules are applied afterwards.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// Construction, shared images, colours, title, painting and the thread hand-over of the RZ8 panel.

#include "core/Core.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/FilterDynObj.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeasurementTraceFeed.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// The order must match ESharedImage, because pcImage uses the enum value as the index. A name
// missing in the middle would shift the images after it. Entries 11 and 24 deliberately share one
// name, so both logo values show the same picture.
constexpr const char* s_apszRZ8ImageNames[CRZ8ControlPanel::IMG_COUNT] = {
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
    "QVLLogosOriginforDarkBkgdRGB",
    "OKTLogoNoBackgroundSVG",
    "WarningIconSVG",
    "OpenFileIconSVG",
    "SaveIconSVG",
    "AddIconSVG",
    "RemoveIconSVG",
    "HomeIconSVG",
    "Mute_Icon",
    "Mute_Icon_OFF",
    "Pol_Icon",
    "Pol_Icon_OFF",
    "WENLogoSVG",
    "QVLLogosOriginforDarkBkgdRGB",
    "BraskNineLogo",
};

// Main thread only, as panels are built and deleted there.
CSharedImageCache s_cRZ8Images(s_apszRZ8ImageNames, CRZ8ControlPanel::IMG_COUNT);

// Takes the device as an argument because it runs while the base class is being constructed,
// before m_pcDevice is set.
int32_t nRZ8InitialView(const CRZ8Device& d)
{
    return d.m_ulModelId == RZ8_MODEL_GF35 || d.m_ulModelId == RZ8_MODEL_UGF35
               ? int32_t(CRZ8ControlPanel::VIEW_MIXER)
               : int32_t(CRZ8ControlPanel::VIEW_SYSTEM);
}
} // namespace

// ---------------------------------------------------------------- construction

CRZ8ControlPanel::CRZ8ControlPanel(CRZ8Device* pDevice, CCore* pCore)
    : CFamilyDevicePanel(pCore, {0, 1, 2, 3, 4, 5, 44, 65, 133, 134, 143, 144}, nRZ8InitialView(*pDevice)),
      m_pcDevice(pDevice), m_cImageShare(s_cRZ8Images)
{
    // At this minimum size the scale is 1: the width gives 840 / 840 and the height 700 / 681,
    // about 1.03, and fScaleFor takes the smaller.
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    for (std::atomic<int32_t>& n : m_anEQGraphHighlight)
        n = -1;

    // These steps create the controls that later layout, show and re-target calls reach through
    // the member pointers. Both EQ loops run to the array limits, not to the model's channel
    // counts.
    vBuildHeader();
    vBuildPanelTools();
    vBuildChannelStrips();
    vBuildSystemViewCheckBoxes();
    vBuildDEQEditor();
    vBuildModulesPage();
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
        vBuildInputEQ(i);
    vBuildInputSources();
    vBuildFailoverPage();
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
        vBuildOutputEQ(o);
    // Runs after both EQ loops, when the graphs of the inputs and the outputs have had their build
    // step.
    vLinkOverlayGraphs();
    vBuildSelectors();
    vBuildModuleLockPage();
    vBuildSystemPage();
    vBuildSystemMeters();
    vBuildMonitorPage();
    vBuildPresetsPage();

    // Comes last because switching shows and hides controls that must already exist. nViewShown
    // first replaces a view this model does not have.
    vSwitchView(nViewShown(nGetCurrentView()));
}

// m_cImageShare is a member and is released only after this body has run, which gives the order
// the controls need.
CRZ8ControlPanel::~CRZ8ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

// The same twelve numbers in the same order are passed to the base class by the constructor. A new
// view has to be added in both places.
const std::array<int32_t, 12>& CRZ8ControlPanel::aGetViewNumbers()
{
    static const std::array<int32_t, 12> s_aViews = {0, 1, 2, 3, 4, 5, 44, 65, 133, 134, 143, 144};
    return s_aViews;
}

// The image belongs to the shared cache and is only lent, so a caller must not delete it.
CXPImage* CRZ8ControlPanel::pcImage(ESharedImage e)
{
    return s_cRZ8Images.bIsLoaded() ? s_cRZ8Images.pcImage(e) : nullptr;
}

int32_t CRZ8ControlPanel::nGetSharedImageCount()
{
    return s_cRZ8Images.nGetUserCount();
}

bool CRZ8ControlPanel::bSharedImagesLoaded()
{
    return s_cRZ8Images.bIsLoaded();
}

// ---------------------------------------------------------------- models and counts

bool CRZ8ControlPanel::bIsMixerModel() const
{
    // nRZ8InitialView repeats this test for the opening view, so a further mixer model has to be
    // added to both.
    return m_pcDevice->m_ulModelId == RZ8_MODEL_GF35 || m_pcDevice->m_ulModelId == RZ8_MODEL_UGF35;
}

bool CRZ8ControlPanel::bIsUGF35() const
{
    return m_pcDevice->m_ulModelId == RZ8_MODEL_UGF35;
}

bool CRZ8ControlPanel::bIsGF73() const
{
    return m_pcDevice->bIsGF73();
}

bool CRZ8ControlPanel::bIsOEMVariant() const
{
    return m_pcDevice->bIsOEMVariant();
}

uint32_t CRZ8ControlPanel::ulNumInputs() const
{
    // The limit protects the fixed arrays: a device reporting 12 inputs would be treated as having
    // 8. The three counts below follow the same rule.
    return std::min(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
}

uint32_t CRZ8ControlPanel::ulNumOutputs() const
{
    return std::min(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
}

uint32_t CRZ8ControlPanel::ulNumModuleSlots() const
{
    return std::min(m_pcDevice->ulGetNumModuleChannels(), MAX_MODULES);
}

uint32_t CRZ8ControlPanel::ulNumFailoverChannels() const
{
    return std::min(m_pcDevice->ulGetNumFailoverSources(), MAX_FAILOVER);
}

// ---------------------------------------------------------------- colours and title

uint32_t CRZ8ControlPanel::ulGetAccentColour()
{
    return 0xFF009CBE;
}

uint32_t CRZ8ControlPanel::ulGetBackgroundColour()
{
    const int32_t t = m_pcDevice->m_ulModelId;
    // The second test is a range, so models 600 to 602 are grey along with the old 319, while 611
    // and 612 fall through to the accent colour.
    if (t == RZ8_MODEL_GF73_OLD || (t >= RZ8_MODEL_GF73 && t <= RZ8_MODEL_UGF35))
        return 0xFF606060;
    return ulGetAccentColour();
}

uint32_t CRZ8ControlPanel::ulGetHighlightColour()
{
    return m_pcDevice->bIsQVLDevice() ? 0xFF009CBE : 0xFFFFFFFF;
}

CXPString CRZ8ControlPanel::strGetTitle()
{
    const int32_t t = m_pcDevice->m_ulModelId;
    // Stays empty for models not named below, such as 601 and 602, and the title then has no
    // prefix.
    std::string strPrefix;
    if (t == RZ8_MODEL_GF73_OLD || t == RZ8_MODEL_GF73)
        strPrefix = "QVL GF73 - ";
    else if (t == RZ8_MODEL_OEM_A)
        strPrefix = "OKT RZ8-611 - ";
    else if (t == RZ8_MODEL_OEM_B)
        strPrefix = "OKT RZ8-612 - ";
    return CPanelHeader::strTitle(strPrefix, *m_pcDevice);
}

// ---------------------------------------------------------------- painting

float CRZ8ControlPanel::fScaleFor(int32_t nWidth, int32_t nHeight)
{
    const float sx = float(nWidth) / float(iScale(DESIGN_WIDTH));
    const float sy = float(nHeight) / float(iScale(DESIGN_HEIGHT));
    // Taking the smaller factor keeps the whole design visible: a view twice as wide but of normal
    // height gives min(2, 1) = 1. NaN needs the test only for sx, because std::min returns its
    // first argument when a comparison with NaN fails.
    return std::isnan(sx) ? sy : std::min(sx, sy);
}

float CRZ8ControlPanel::fGetScale()
{
    return fScaleFor(m_cViewSize.x, m_cViewSize.y);
}

void CRZ8ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Leaves before the graphics state is saved, so the save and restore calls below stay paired.
    if (rDirty.right == rDirty.left || rDirty.bottom == rDirty.top)
        return;
    cContext.vSaveGState();
    cContext.vClipToRect(cGfxRect(rDirty));
    // A meter's layer redraws itself: no background is painted under it.
    if (!bIsOwnLayerRepaint(rDirty))
        m_cBackgroundCache.vPaint(cContext, CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}, rDirty,
                                  [this](IGraphicsContext& c, const CXPRect& r) { vDrawPanel(c, r); });
    // Without a core or an active control list only the background is painted.
    if (m_pcCore && m_pvecActiveControls)
    {
        const std::vector<const CBaseControl*> vecInLayers = vecDrawnInLayers();
        // Edges are put in order before the overlap test, so a rectangle with swapped sides is
        // still compared correctly.
        auto bDraws = [&](CBaseControl* pc) {
            return pc->bIsVisible() &&
                   CBaseControl::bRectsMeet(CBaseControl::cNormalised(pc->cGetRect()), rDirty);
        };
        // The control holding the mouse is skipped here and painted after the loop, so its
        // neighbours cannot cover it during a drag.
        for (CBaseControl* pc : *m_pvecActiveControls)
            if (pc != m_pcCaptureControl && bDraws(pc))
                vDrawControl(pc, cContext, rDirty, vecInLayers);
        if (m_pcCaptureControl && bDraws(m_pcCaptureControl))
            vDrawControl(m_pcCaptureControl, cContext, rDirty, vecInLayers);
    }
    cContext.vRestoreGState();
}

void CRZ8ControlPanel::vOnLibraryChanged()
{
    if (m_pcLibraryView)
        m_pcLibraryView->vRebuild();
}

// Only sets flags. It requests no repaint, so the effect shows when the meters are next drawn.
void CRZ8ControlPanel::vMarkAllDirty()
{
    // Every channel's meters repaint whole on the next redraw, not only their changed segments.
    auto fnMark = [](auto* pc)
    {
        // Null entries are accepted, so the loops need not know which meters were built.
        if (pc)
            pc->m_bFullRedraw = 1;
    };
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
    {
        fnMark(m_pcInputMeter[i]);
        fnMark(m_pcSystemInputMeter[i]);
        fnMark(m_pcCompGRMeter[i]);
        fnMark(m_pcSystemCompGRMeter[i]);
        // Three bands per input lie side by side: input 2, band 1 is entry 3 * 2 + 1 = 7.
        for (uint32_t b = 0; b < 3; ++b)
            fnMark(m_pcSystemDEQGRMeter[3 * i + b]);
    }
    for (uint32_t o = 0; o < std::min(ulNumOutputs(), MAX_OUTPUTS); ++o)
    {
        fnMark(m_pcOutputMeter[o]);
        fnMark(m_pcSystemOutputMeter[o]);
        fnMark(m_pcLimiterGRMeter[0][o]);
        fnMark(m_pcLimiterGRMeter[1][o]);
        // The second limiter band follows after all outputs of the first: output 3 uses entries 3
        // and 8 + 3 = 11.
        fnMark(m_pcSystemLimiterGRMeter[o]);
        fnMark(m_pcSystemLimiterGRMeter[MAX_OUTPUTS + o]);
    }
}

void CRZ8ControlPanel::vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset)
{
    // The input and output views show the edited channel's graph.
    const int32_t nView = nGetCurrentView();
    // Read once into a local, so the value that passes the range test is the one used as the index
    // even if another thread changes the selection.
    const int32_t c = m_nChannel.load();
    if ((nView != VIEW_INPUT_PROC && nView != VIEW_OUTPUT_PROC) || c < 0 || c >= int32_t(MAX_CHANNELS))
        return;
    vFeedMeasurementTrace(*this, m_pcPEQGraph[size_t(c)], vecPoints, ulSlot, lGainOffset);
}

void CRZ8ControlPanel::vUpdateSmaartInterface(int32_t, int32_t, int32_t)
{
    if (!m_pcSmaartControl)
        return;
    // The scroll position is corrected even while the list is hidden, so it is in range when the
    // list opens again.
    m_pcSmaartControl->vClampScroll();
    const int32_t nView = nGetCurrentView();
    // The rectangle is allocated because the posted message outlives this call. It is not freed
    // here, so the pointer goes with the message.
    if (m_bShowSmaart.load() && (nView == VIEW_INPUT_PROC || nView == VIEW_OUTPUT_PROC))
        PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, ullPointer(static_cast<CBaseControlPanel*>(this)),
                      ullPointer(new CXPRect(m_pcSmaartControl->m_cRect)));
}

// ---------------------------------------------------------------- the device's side

void CRZ8ControlPanel::vSelectChannel(uint32_t ulChannel)
{
    // The argument is unsigned, so a -1 from the caller arrives as a huge number and is rejected,
    // leaving the old selection.
    if (ulChannel >= MAX_CHANNELS)
        return;
    // Stored before the control work is handed over, so the device reads the new channel back
    // immediately.
    m_nChannel = int32_t(ulChannel);
    vCallOnMainThread(
        [this, ulChannel]()
        {
            // Channels 0-7 are inputs and get the global caption; 8-15 are outputs and get the
            // module one.
            if (m_pcShowModuleEQButton)
                m_pcShowModuleEQButton->m_strCaption =
                    CXPString(ulChannel >= MAX_INPUTS ? "Show Module EQ" : "Show Global EQ");
            vBuildTabOrder(nGetCurrentView());
        });
}

// Unlike vSelectChannel, a slot out of range is not ignored: it clears the selection to -1.
void CRZ8ControlPanel::vSelectModule(uint32_t ulSlot)
{
    // -1 (no module) arrives as its unsigned word.
    m_nModule = ulSlot < MAX_MODULES ? int32_t(ulSlot) : -1;
    vAimModuleLockControls(m_nModule.load());
}

void CRZ8ControlPanel::vSelectPEQBand(uint32_t ulChannel, int32_t lBandIndex, int32_t lOwner)
{
    if (ulChannel >= MAX_CHANNELS)
        return;
    // Both values are stored for every mode, including -1, which only skips the re-targeting
    // below.
    m_nActivePEQBand = lBandIndex;
    m_nActivePEQBandMode = lOwner;
    // Mode -1 (no own band selected) leaves the references alone; an own band (or none, mode -2)
    // re-targets the channel's band editor and crossovers, and the module editor's band limits.
    if (lOwner == -1)
        return;
    if (lOwner == -2)
        vSetBandEditorRefs(lBandIndex);
    vCallOnMainThread(
        [this, ulChannel, lBandIndex, lOwner]()
        {
            // For the channel's own bands vSetPEQBandControlRefs does all the work, so the
            // shared-owner loop below is skipped.
            if (lOwner == FILTER_GROUP_CHANNEL)
            {
                vSetPEQBandControlRefs(ulChannel, lBandIndex);
                return;
            }
            // A band a system group owns: the band boxes name it by its owner.
            const bool bInput = ulChannel < MAX_INPUTS;
            // The box arrays are indexed per kind: channel 10 is output 2, channel 3 is input 3.
            const size_t k = bInput ? ulChannel : ulChannel - MAX_INPUTS;
            for (CBaseControl* pc :
                 {bInput ? static_cast<CBaseControl*>(m_pcInputBandTypeIndicator[k])
                         : static_cast<CBaseControl*>(m_pcOutputBandTypeIndicator[k]),
                  static_cast<CBaseControl*>(bInput ? m_pcInputBandGainText[k] : m_pcOutputBandGainText[k]),
                  static_cast<CBaseControl*>(bInput ? m_pcInputBandQText[k] : m_pcOutputBandQText[k]),
                  static_cast<CBaseControl*>(bInput ? m_pcInputBandFreqText[k] : m_pcOutputBandFreqText[k]),
                  static_cast<CBaseControl*>(bInput ? m_pcInputBandBypassButton[k]
                                                    : m_pcOutputBandBypassButton[k])})
            {
                if (!pc)
                    continue;
                // The reference is copied, changed and set again, so its device, object and method
                // stay as built and only the band and its owner move.
                ParamRef r = pc->cGetParamRef();
                r.ulExData1 = lBandIndex;
                r.ulExData2 = lOwner;
                pc->vSetParamRef(r);
            }
        });
}

void CRZ8ControlPanel::vSetSubPageIndex(int32_t nIndex)
{
    // An index out of range keeps the page shown before.
    if (nIndex < 0 || nIndex >= int32_t(MAX_FAILOVER))
        return;
    m_nFailoverPage = nIndex;
    vCallOnMainThread([this]() { vBuildTabOrder(nGetCurrentView()); });
}

void CRZ8ControlPanel::vSetChannelSubPage(int32_t nPage)
{
    // Other numbers are ignored, so the stored page is one of the two. lGetContextMenuIndex relies
    // on 7 being the dynamic-EQ page.
    if (nPage == 6 || nPage == 7)
        m_nChannelSubPage = nPage;
}

void CRZ8ControlPanel::vSetOutputSubPage(int32_t nPage)
{
    if (nPage == 106 || nPage == 107)
        m_nOutputSubPage = nPage;
}

void CRZ8ControlPanel::vSetSystemSubPage(int32_t nPage)
{
    // Accepts just the numbers of the four System sub-pages; another value leaves the current one.
    if (nPage == 101 || nPage == 109 || nPage == 110 || nPage == 111)
        m_nSystemSubPage = nPage;
}

void CRZ8ControlPanel::vSetPresetRecallTab(int32_t nTab)
{
    if (nTab >= 0 && nTab <= 6)
        m_nPresetRecallTab = nTab;
}

void CRZ8ControlPanel::vShowTransferProgress(int32_t nSend)
{
    vCallOnMainThread(
        [this, nSend]()
        {
            // Tested inside the queued work because the control belongs to the main thread. A
            // value other than 0 or 1 changes nothing.
            if (!m_pcLoadProgress || (nSend != 0 && nSend != 1))
                return;
            m_pcLoadProgress->m_strCaption =
                CXPString(nSend ? "Send Progress" : CLoadProgressControl::CAPTION_LOAD);
            ParamRef r = m_pcLoadProgress->cGetParamRef();
            // The method changes together with the caption, so the bar follows the transfer it
            // names: 124 for sending, 38 for loading.
            r.ulMthd = nSend ? 124 : 38;
            m_pcLoadProgress->vSetParamRef(r);
        });
}

void CRZ8ControlPanel::vSetSampleRate(uint32_t ulRate)
{
    vCallOnMainThread(
        [this, ulRate]()
        {
            // Outputs start at channel 8 whatever the number of inputs, so a model with 4 outputs
            // covers channels 0 to 11.
            for (uint32_t c = 0; c < MAX_INPUTS + ulNumOutputs(); ++c)
                if (m_pcPEQGraph[c])
                {
                    // The rate is set before the curves are marked, so their recalculation uses
                    // the new one.
                    m_pcPEQGraph[c]->m_ulSampleRate = ulRate;
                    m_pcPEQGraph[c]->vSetAllCurvesDirty();
                }
            for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
            {
                // The 48 dB types are allowed at every rate; ulRate is not consulted here.
                if (m_pcOutputHPFTypeButton[o])
                    m_pcOutputHPFTypeButton[o]->vSetAllow48dB(true);
                if (m_pcOutputLPFTypeButton[o])
                    m_pcOutputLPFTypeButton[o]->vSetAllow48dB(true);
            }
            // The layout runs before the redraw is posted, so the repaint finds the controls in
            // their new places.
            vLayoutForView(nGetCurrentView());
            PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL_2,
                          reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)), 0);
        });
}

// ---------------------------------------------------------------- mouse

int32_t CRZ8ControlPanel::lGetContextMenuIndex(const CXPPoint& cPoint)
{
    // The result has two special values: -1 is a real target, the device, while -2 means no menu.
    // Callers must test for -2 and not for a negative number.
    const int32_t nView = nGetCurrentView();
    switch (nView)
    {
    case VIEW_OUTPUTS:
    case VIEW_PRESETS:
    case VIEW_SYSTEM:
    case VIEW_FAILOVER:
    case VIEW_MONITOR:
        return -1;
    case VIEW_INPUT_PROC:
    case VIEW_OUTPUT_PROC:
    {
        // The area of the channel's graph down to the panel's bottom margin.
        const int32_t c = m_nChannel.load();
        if (c < 0 || c >= int32_t(MAX_CHANNELS) || !m_pcPEQGraph[size_t(c)])
            return -2;
        // The dynamic-EQ page measures from its own graph.
        const bool bDEQ = nView == VIEW_INPUT_PROC && m_nChannelSubPage.load() == 7 && m_pcDEQGraph;
        // The menu area starts at the top of the graph in use, so a press above it, on the header
        // or the selectors, opens nothing.
        const int32_t nTop = bDEQ ? m_pcDEQGraph->m_cRect.top : m_pcPEQGraph[size_t(c)]->m_cRect.top;
        // Limits are inclusive. In a view of 840 x 700 the area runs from x 6 to 837 and down to y
        // 694.
        if (cPoint.x >= 6 && cPoint.x <= m_cViewSize.x - 3 && cPoint.y >= nTop &&
            cPoint.y <= m_cViewSize.y - 6)
            return c;
        return -2;
    }
    case VIEW_MODULES:
        return lGetModuleMenuIndex(cPoint);
    default:
        return -2;
    }
}

void CRZ8ControlPanel::vOnSystemMeterPress(const CXPPoint& cPoint,
                                           const std::array<CXPRect, GPIO_INPUTS>& arcGPIOCombos)
{
    if (m_pcDevice->bIsLocked())
        return;
    // A press on a drop-down belongs to it, even if a meter's widened area reaches under it.
    for (const CXPRect& r : arcGPIOCombos)
        if (CBaseControl::bRectContains(CBaseControl::cNormalised(r), cPoint))
            return;
    // A meter answers over its own bar and the 18 units of its number to the left.
    auto bHit = [&cPoint](CBaseControl* pc)
    {
        if (!pc || !pc->bIsVisible())
            return false;
        // The edges are ordered first, because moving left outwards widens the area only when left
        // is the smaller edge.
        CXPRect r = CBaseControl::cNormalised(pc->m_cRect);
        r.left -= 18;
        return CBaseControl::bRectContains(r, cPoint);
    };
    const int32_t d = int32_t(m_pcDevice->m_ulDeviceId);
    // Channel -1 makes these device-level references, the form in which navigation commands are
    // recognised.
    auto cNav = [d](int32_t lMethod, int32_t lEx1) { return ParamRef{d, -1, 0, lMethod, lEx1, 0}; };
    std::vector<ParamRef> vecCommands;
    // The empty test in each loop condition ends the search at the first hit, so one press opens
    // one page.
    for (uint32_t i = 0; i < std::min(m_pcDevice->ulGetNumInputs(), MAX_INPUTS) && vecCommands.empty(); ++i)
        if (bHit(m_pcSystemInputMeter[i]))
            vecCommands = {cNav(1, 0)}; // the input last shown, whichever meter it was
    // The module is selected before the output. Meter 2 stands for channel 10, whose module goes
    // into the first command, while the second carries the plain output number 2.
    for (uint32_t l = 0; l < std::min(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS) && vecCommands.empty(); ++l)
        if (bHit(m_pcSystemOutputMeter[l]))
            vecCommands = {cNav(2, m_pcDevice->nGetModuleOfChannel(int32_t(l + MAX_INPUTS))),
                           cNav(10, int32_t(l))};
    for (uint32_t k = 0;
         k < std::min(m_pcDevice->ulGetNumFailoverSources(), MAX_INPUTS) && vecCommands.empty(); ++k)
        if (bHit(m_pcInputProcMeter[k]))
            vecCommands = {cNav(65, int32_t(k))};
    if (vecCommands.empty())
        return;
    // Recorded before the commands run, because the undo record has to hold the state to return
    // to. One record, made from the first command, covers the whole press.
    CBaseControl::vAddUndoRedoObject(pcCreateUndoObject(vecCommands.front()));
    // Straight to the device, as the navigation buttons' commands reach it: through the core a
    // command that names the page already shown would be dropped as a repeat.
    for (const ParamRef& r : vecCommands)
        m_pcDevice->ulExecuteCommand(CBaseControl::cMakeValue(r, PVT_ONOFF, 1),
                                     CExecuteFlags{.bSend = true, .bLinks = true});
}

void CRZ8ControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // Where the GPIO preset drop-downs stood before this press could open or move one.
    std::array<CXPRect, GPIO_INPUTS> arcGPIOCombos{};
    // Entries without a drop-down keep an empty rectangle.
    for (size_t g = 0; g < GPIO_INPUTS; ++g)
        if (m_pcGPIOPresetCombo[g])
            arcGPIOCombos[g] = m_pcGPIOPresetCombo[g]->m_cRect;
    // The controls handle the press first; the rules below act on what they left behind.
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    vOnModulesMouse(nType, cPoint);
    // A press outside the open measurement list and its button closes the list.
    const int32_t nView = nGetCurrentView();
    if (nType == MOUSE_LEFT_DOWN && nView == VIEW_SYSTEM)
        vOnSystemMeterPress(cPoint, arcGPIOCombos);
    // The button is excluded because the base class has already passed it this press. Closing the
    // list here as well would interfere with the button's own switching.
    if (nType == MOUSE_LEFT_DOWN && m_bShowSmaart.load() && m_pcSmaartControl &&
        (nView == VIEW_INPUT_PROC || nView == VIEW_OUTPUT_PROC) &&
        !CBaseControl::bRectContains(m_pcSmaartControl->m_cRect, cPoint) &&
        !(m_pcSmaartButton && CBaseControl::bRectContains(m_pcSmaartButton->m_cRect, cPoint)))
    {
        m_bShowSmaart = false;
        m_pcSmaartControl->vSetVisible(false);
        // The whole panel is redrawn because the closed list uncovers what lay beneath it.
        SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, ullPointer(static_cast<CBaseControlPanel*>(this)), 0);
    }
    if (nType != MOUSE_RIGHT_DOWN)
        return;
    // A result of -1 passes the test below and reaches the menu as the unsigned form of the device
    // index.
    const int32_t lIndex = lGetContextMenuIndex(cPoint);
    // The family's services show it (the device forwards only its inputs' menus).
    if (lIndex != -2)
        CDeviceDialogs::vShowContextMenu(*m_pcDevice, uint32_t(lIndex));
}
