/*
 * Applies device and user changes to the panel's controls. Public entry points hand their work to
 * vCallOnMainThread, where a view's show method first sets visibility from view, mode, selection
 * and sample rate, then lets the lock rules hide what is locked. The selected channel and the
 * overview mode are shared state: the show methods and the Tab order both read them, so they must
 * be stored before either runs. EQ controls exist once per channel and are switched by visibility,
 * while the DEQ controls are few and get pointed at the selected channel instead.
 */
#include "ui/panels/k37/K37ControlPanel.h"

#include "devices/k37/K37DeviceInfoText.h"

// The updates the device drives: view switch with its show rules and lock options, channel
// selection, overview mode, overlay curves, graph invalidation, sample rate and Tab order.

#include "devices/k37/K37Device.h"
#include "foundation/PlatformServices.h"
#include "model/DEQObj.h"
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

#include <functional>

namespace
{
// Accepts null, so callers can pass controls that were not created.
void vShow(CBaseControl* pc, bool b)
{
    if (pc)
        pc->vSetVisible(b);
}

// Types whose hardware has one fixed sample rate.
bool bHasFixedSampleRate(int32_t t)
{
    switch (t)
    {
    case 202:
    case 203:
    case 205:
    case 206:
    case 207:
    case 210:
    case 211:
    case 213:
    case 214:
    case 220:
    case 221:
    case 222:
    case 225:
    case 228:
    case 230:
    case 231:
    case 232:
    case 233:
    case 242:
    case 243:
        return true;
    default:
        return false;
    }
}
} // namespace

// ---------------------------------------------------------------- lock options

bool CK37ControlPanel::bIsLockOptionInForce(uint32_t ulOption) const
{
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined.
    // Larger numbers count as not in force; option 21 tests mask 0x200000.
    return ulOption < 32 && m_pcDevice->bIsLockOptionSet(1u << ulOption);
}

// Option 3 locks the inputs' EQ and option 15 the outputs'. The view stays reachable while one
// side is open, and vShowEQ then moves the selection to that side.
bool CK37ControlPanel::bIsEQViewLocked() const
{
    return bIsLockOptionInForce(3) && bIsLockOptionInForce(15);
}

// The same two-sided rule for the dynamic EQ, with option 5 for inputs and 17 for outputs.
bool CK37ControlPanel::bIsDEQViewLocked() const
{
    return bIsLockOptionInForce(5) && bIsLockOptionInForce(17);
}

// Returns a copy, so the rate can change as soon as the lock is released. The mutex is recursive,
// so a thread that already holds it can call this too.
uint32_t CK37ControlPanel::ulGetSampleRate() const
{
    // Written on the comms thread under the device's comms mutex when the device reports it.
    std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
    return m_pcDevice->m_sDeviceInfo.m_ulSampleRate;
}

bool CK37ControlPanel::bIsMatrixModel(int32_t lType)
{
    // The leading :: selects the free function. Without it the name would find this member and
    // call itself without end.
    return ::bIsMatrixModel(lType);
}

bool CK37ControlPanel::bIsLockableModel(int32_t lType)
{
    return ::bIsLockableModel(lType);
}

// Gives both sides' controls in one fixed order, so layout, visibility and retargeting can loop
// over them. vLayoutDEQ addresses them by index: a change of order must be made in both lists and
// there. The band number is not checked and must be below DEQ_BANDS.
std::array<CBaseControl*, 11> CK37ControlPanel::apcDEQSet(bool bOutput, uint32_t b) const
{
    if (bOutput)
        return {m_pcOutDEQGainText[b],     m_pcOutDEQQText[b],       m_pcOutDEQFreqText[b],
                m_pcOutDEQBypassButton[b], m_pcOutDEQTypeButton[b],  m_pcOutDEQThresholdText[b],
                m_pcOutDEQAttackText[b],   m_pcOutDEQReleaseText[b], m_pcOutDEQRatioText[b],
                m_pcOutDEQModeCombo[b],    m_pcOutDEQCompGraph[b]};
    return {m_pcInDEQGainText[b],     m_pcInDEQQText[b],       m_pcInDEQFreqText[b],
            m_pcInDEQBypassButton[b], m_pcInDEQTypeButton[b],  m_pcInDEQThresholdText[b],
            m_pcInDEQAttackText[b],   m_pcInDEQReleaseText[b], m_pcInDEQRatioText[b],
            m_pcInDEQModeCombo[b],    m_pcInDEQCompGraph[b]};
}

// ---------------------------------------------------------------- the device's entry points

void CK37ControlPanel::vSetView(int32_t nView)
{
    // The view number is captured by value, so the lambda does not depend on this call's stack
    // frame.
    vCallOnMainThread([this, nView]() { vSwitchView(nView); });
}

void CK37ControlPanel::vSelectChannel(uint32_t ulChannel)
{
    vCallOnMainThread([this, ulChannel]() { vSelectChannelOnMain(ulChannel); });
}

// Stores the mode and touches no control. vShowOverview and vBuildTabOrder read it, so it has to
// be set before the overview is shown or its Tab order built.
void CK37ControlPanel::vSetOverviewMode(uint32_t ulMode)
{
    m_ulOverviewMode = ulMode;
}

void CK37ControlPanel::vSetSampleRate(uint32_t ulSampleRate)
{
    vCallOnMainThread([this, ulSampleRate]() { vSetSampleRateOnMain(ulSampleRate); });
}

// Sets the flag on each channel's graph, not just the visible one, so it still holds after another
// channel is selected.
void CK37ControlPanel::vShowOverlayCurves(bool bOn)
{
    vCallOnMainThread(
        [this, bOn]()
        {
            for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
                m_pcPEQGraph[ch]->m_bShowOverlays = bOn ? 1 : 0;
        });
}

void CK37ControlPanel::vBeginPresetRename()
{
    vCallOnMainThread(
        [this]()
        {
            // The view is tested inside the lambda, at the moment editing would start, because it
            // may have changed since the request.
            if (nGetCurrentView() == VIEW_PRESETS && m_pcPresetList)
                m_pcPresetList->vBeginEdit();
        });
}

// A channel's curves are drawn twice, in the full graph and in the strip's thumbnail, so both are
// marked.
void CK37ControlPanel::vInvalidateEQGraphs()
{
    vCallOnMainThread(
        [this]()
        {
            for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
            {
                m_pcPEQGraph[ch]->vSetAllCurvesDirty();
                m_pcEQThumbnail[ch]->vSetAllCurvesDirty();
            }
        });
}

// For changes that affect many settings at once. The compressor step also recalculates the DEQ
// bands' compression graphs.
void CK37ControlPanel::vRebuildCurves()
{
    vInvalidateEQGraphs();
    vInvalidateMatrixEQGraph();
    vInvalidateCompressorGraphs();
}

void CK37ControlPanel::vInvalidateDEQGraph()
{
    vCallOnMainThread([this]() { m_pcDEQGraph->vSetAllCurvesDirty(); });
}

// Recalculates the curves right here, where the EQ and DEQ graphs are just marked dirty.
void CK37ControlPanel::vInvalidateCompressorGraphs()
{
    vCallOnMainThread(
        [this]()
        {
            for (uint32_t i = 0; i < m_ulInputs; ++i)
                m_pcCompGraph[i]->vCalculateCurve();
            // The dynamic-EQ band graphs read the same wholesale-changed settings; without this they
            // would show the old curves until a band value changed.
            for (uint32_t b = 0; b < DEQ_BANDS; ++b)
            {
                m_pcInDEQCompGraph[b]->vCalculateCurve();
                m_pcOutDEQCompGraph[b]->vCalculateCurve();
            }
        });
}

// Runs the layout again at the current size, for changes that move controls without a resize, such
// as a lock option that removes a view button from the row. Because the size is equal, vResize
// leaves the curves alone.
void CK37ControlPanel::vRelayout()
{
    vCallOnMainThread([this]() { vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}); });
}

// ---------------------------------------------------------------- view switch

void CK37ControlPanel::vLayoutForView(int32_t nView)
{
    // The strip views place the strips' controls differently: lay out again before showing.
    if (nView == VIEW_OVERVIEW || nView == VIEW_MONITOR)
        vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

// Shows or hides one view's controls. Hiding a view also hides the header that the views share, so
// the old view must be hidden before the new one is shown; the other way round the header would
// vanish. An unknown view number changes nothing.
void CK37ControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    switch (nView)
    {
    case VIEW_OVERVIEW:
        vShowOverview(bShow);
        break;
    case VIEW_EQ:
        vShowEQ(bShow);
        break;
    case VIEW_DEQ:
        vShowDEQ(bShow);
        break;
    case VIEW_PRESETS:
        vShowPresets(bShow);
        break;
    case VIEW_SYSTEM:
        vShowSystem(bShow);
        break;
    case VIEW_MONITOR:
        vShowMonitor(bShow);
        break;
    default:
        break;
    }
}

// Records which lock options hide which control in which view; vApplyLockRules uses the table each
// time a view is shown. Control pointers are read here, so the controls must exist by then.
void CK37ControlPanel::vBuildLockRules()
{
    // Folds the option numbers into one mask: {3, 15} becomes 0x8008. Numbers must stay below 32
    // for the shift to be defined.
    auto vRule = [this](CBaseControl* pc, int32_t nView, std::initializer_list<uint32_t> lstOptions)
    {
        uint32_t ulBits = 0;
        for (uint32_t n : lstOptions)
            ulBits |= 1u << n;
        vAddLockRule(pc, nView, ulBits);
    };
    // The header on every view: the EQ and DEQ view buttons go only when both sides' views are locked.
    vRule(m_pcLimitersViewButton, ANY_VIEW, {21});
    vRule(m_pcEQViewButton, ANY_VIEW, {3, 15});
    vRule(m_pcDEQViewButton, ANY_VIEW, {5, 17});

    // The strips of the overview and the monitor.
    for (int32_t nView : {VIEW_OVERVIEW, VIEW_MONITOR})
    {
        for (uint32_t i = 0; i < m_ulInputs; ++i)
        {
            // The casts are needed because a braced list of different pointer types gives the
            // range-for no common element type.
            for (CBaseControl* pc :
                 {static_cast<CBaseControl*>(m_pcMuteButton[i]), static_cast<CBaseControl*>(m_pcGainText[i]),
                  static_cast<CBaseControl*>(m_pcGainFader[i])})
                vRule(pc, nView, {1});
            vRule(m_pcPolarityButton[i], nView, {22});
            vRule(m_pcDelayText[i], nView, {7});
            vRule(m_pcEQThumbnail[i], nView, {3});
        }
        for (uint32_t o = 0; o < m_ulOutputs; ++o)
        {
            // Strip controls are indexed by channel, with outputs after the inputs, but limiter
            // controls by output. With two inputs, output 1 uses ch = 3 for its mute button and o
            // = 1 for its limiter threshold.
            const uint32_t ch = m_ulInputs + o;
            // Output mute has an option of its own, whereas input mute shares option 1 with gain
            // and fader.
            vRule(m_pcMuteButton[ch], nView, {25});
            vRule(m_pcPolarityButton[ch], nView, {23});
            vRule(m_pcGainText[ch], nView, {13});
            vRule(m_pcGainFader[ch], nView, {13});
            vRule(m_pcDelayText[ch], nView, {19});
            // Stands in the loop for both views because the monitor uses the limiter threshold
            // too; the other limiter and clip texts follow below for the overview alone.
            vRule(m_pcLimiterThresholdText[o], nView, {21});
            vRule(m_pcEQThumbnail[ch], nView, {15});
        }
    }
    for (uint32_t i = 0; i < m_ulInputs; ++i)
    {
        for (CBaseControl* pc : {m_pcCompThresholdText[i], m_pcCompAttackText[i], m_pcCompReleaseText[i],
                                 m_pcCompRatioText[i], m_pcCompKneeText[i]})
            vRule(pc, VIEW_OVERVIEW, {9});
        // One option covers the whole matrix, gain controls and route buttons alike, so a change
        // of routing mode cannot bring back a locked crosspoint.
        for (uint32_t o = 0; o < m_ulOutputs; ++o)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcMatrixGainKnob[i][o]),
                                     static_cast<CBaseControl*>(m_pcMatrixGainText[i][o]),
                                     static_cast<CBaseControl*>(m_pcMatrixRouteButton[i][o])})
                vRule(pc, VIEW_OVERVIEW, {11});
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcLimiterAutoButton[o]),
                                 static_cast<CBaseControl*>(m_pcLimiterAttackText[o]),
                                 static_cast<CBaseControl*>(m_pcLimiterReleaseText[o]),
                                 static_cast<CBaseControl*>(m_pcClipThresholdText[o]),
                                 static_cast<CBaseControl*>(m_pcClipReleaseText[o])})
            vRule(pc, VIEW_OVERVIEW, {21});
    vRule(m_pcRoutingWizardButton, VIEW_OVERVIEW, {28});

    // The channel buttons and titles of the channel views, by side.
    for (uint32_t c = 0; c < ulNumChannels(); ++c)
    {
        const bool bInput = c < m_ulInputs;
        // The u suffixes matter: bInput is not a constant, so plain int values would be a
        // narrowing conversion in the list of uint32_t and would not compile.
        vRule(m_pcChannelSelectButton[c], VIEW_EQ, {bInput ? 3u : 15u});
        vRule(m_pcChannelTitleText[c], VIEW_EQ, {bInput ? 3u : 15u});
        vRule(m_pcChannelSelectButton[c], VIEW_DEQ, {bInput ? 5u : 17u});
        vRule(m_pcChannelTitleText[c], VIEW_DEQ, {bInput ? 5u : 17u});
    }

    // Recall has a separate option, so a device can allow recalling presets while storing,
    // renaming and deleting are locked.
    for (CBaseControl* pc : {m_pcStorePresetButton, m_pcDeletePresetButton, m_pcRenamePresetButton})
        vRule(pc, VIEW_PRESETS, {26});
    vRule(m_pcRecallPresetButton, VIEW_PRESETS, {27});
    for (CBaseControl* pc : {m_pcLoadLibraryButton, m_pcSaveLibraryButton, m_pcLoadPresetFileButton,
                             m_pcSavePresetFileButton, m_pcResetSettingsButton})
        vRule(pc, VIEW_PRESETS, {31});

    for (CBaseControl* pc : m_pcInputSourceCombo)
        vRule(pc, VIEW_SYSTEM, {30});
    vRule(m_pcSampleRateButton, VIEW_SYSTEM, {29});
}

// Sets the header controls common to the views. The limiters and EQ buttons are switched on here
// without a look at their locks, so a caller that shows a view must run vApplyLockRules
// afterwards.
void CK37ControlPanel::vApplyHeaderRule(bool s)
{
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcRoutingViewButton),
          static_cast<CBaseControl*>(m_pcPresetsViewButton), static_cast<CBaseControl*>(m_pcSystemViewButton),
          static_cast<CBaseControl*>(m_pcMonitorViewButton), static_cast<CBaseControl*>(m_pcIdentifyButton),
          static_cast<CBaseControl*>(m_pcOnlineStatusText), static_cast<CBaseControl*>(m_pcLogo),
          static_cast<CBaseControl*>(m_pcDeviceNameText), static_cast<CBaseControl*>(m_pcRoutingModeText),
          static_cast<CBaseControl*>(m_pcPresetNameText), static_cast<CBaseControl*>(m_pcLimitersViewButton),
          static_cast<CBaseControl*>(m_pcEQViewButton)})
        vShow(pc, s);
    // The rate is a device state, not a lock option, so the lock rules cannot cover it and it is
    // tested here.
    vShow(m_pcDEQViewButton, s && ulGetSampleRate() == 48000);
}

// The general view list comes first, so the lines below can override it by overview mode, routing
// mode and sample rate; the lock rules have the last word.
void CK37ControlPanel::vShowOverview(bool s)
{
    vShowViewList(VIEW_OVERVIEW, s);
    uint32_t r = 0;
    {
        // The mode is copied in a short locked scope, so the comms mutex is not held while
        // controls are changed.
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        r = m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode;
    }
    const bool bMatrix = s && m_ulOverviewMode.load() == OVERVIEW_ROUTING;
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        for (uint32_t o = 0; o < m_ulOutputs; ++o)
        {
            // Routing mode 0 has a gain per crosspoint and shows knob and text; other modes show
            // the route button in the same place. With s false or another overview mode, all three
            // are hidden.
            vShow(m_pcMatrixGainKnob[i][o], bMatrix && r == 0);
            vShow(m_pcMatrixGainText[i][o], bMatrix && r == 0);
            vShow(m_pcMatrixRouteButton[i][o], bMatrix && r != 0);
        }
    const bool bLimiters = s && m_ulOverviewMode.load() == OVERVIEW_LIMITERS;
    // The clip texts need both the limiter mode and a rate of 48000; the remaining limiter
    // controls need just the mode.
    const bool bClip = bLimiters && ulGetSampleRate() == 48000;
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        vShow(m_pcLimiterAutoButton[o], bLimiters);
        vShow(m_pcLimiterThresholdText[o], bLimiters);
        vShow(m_pcLimiterAttackText[o], bLimiters);
        vShow(m_pcLimiterReleaseText[o], bLimiters);
        vShow(m_pcClipThresholdText[o], bClip);
        vShow(m_pcClipReleaseText[o], bClip);
    }
    vApplyHeaderRule(s);
    if (s)
        vApplyLockRules(VIEW_OVERVIEW);
}

// Moves the selection off a side whose channel view is locked (to the other side's first channel,
// or to channel 0 when both are locked); the view's lock rows then hide the locked side's buttons.
static uint32_t ulSelectionOffLockedSide(uint32_t sel, uint32_t nIn, uint32_t nCh,
                                         const std::function<bool(bool bInput)>& bSideLocked)
{
    // With two inputs and four outputs: channel 1 with inputs locked moves to 2, and back to 0 if
    // outputs are locked as well. Channel 4 with outputs locked moves to 0. A selection at or
    // beyond nCh is returned unchanged.
    if (sel < nCh && bSideLocked(sel < nIn))
    {
        sel = sel < nIn ? nIn : 0;
        if (sel < nCh && bSideLocked(sel < nIn))
            sel = 0;
    }
    return sel;
}

// Shows one channel's set of EQ controls and hides the others, which lie on the same rectangles. A
// selection on a locked side is moved first, since everything after depends on it.
void CK37ControlPanel::vShowEQ(bool s)
{
    const uint32_t nCh = ulNumChannels();
    if (s)
    {
        const uint32_t ulWas = m_ulSelectedChannel.load();
        m_ulSelectedChannel = ulSelectionOffLockedSide(
            ulWas, m_ulInputs, nCh, [this](bool bInput) { return bIsLockOptionInForce(bInput ? 3 : 15); });
        // The Tab order was built for the channel the view was asked for: it follows the one shown,
        // whose texts it would otherwise never reach.
        if (m_ulSelectedChannel.load() != ulWas && nGetCurrentView() == VIEW_EQ)
            vBuildTabOrder(VIEW_EQ);
    }
    // Read after the possible move above, and once, so that titles, graphs and bands agree on the
    // same channel.
    const uint32_t sel = m_ulSelectedChannel.load();
    for (uint32_t c = 0; c < nCh; ++c)
    {
        // Buttons appear for all channels at first; the lock rules at the end remove those of a
        // locked side.
        vShow(m_pcChannelSelectButton[c], s);
        vShow(m_pcChannelTitleText[c], s && c == sel);
    }
    for (uint32_t i = 0; i < m_ulInputs; ++i)
    {
        const bool b = s && i == sel;
        for (uint32_t k = 0; k < INPUT_BANDS; ++k)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcInputBandTypeButton[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandGainText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandFreqText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandQText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandBypassButton[i][k])})
                vShow(pc, b);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPEQGraph[i]),
                                 static_cast<CBaseControl*>(m_pcInputHPFTypeButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputHPFFreqText[i]),
                                 static_cast<CBaseControl*>(m_pcInputHPFBypassButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputEQBypassButton[i]),
                                 static_cast<CBaseControl*>(m_pcForceFlatButton[i])})
            vShow(pc, b);
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        const uint32_t ch = m_ulInputs + o;
        const bool b = s && ch == sel;
        for (uint32_t k = 0; k < OUTPUT_BANDS; ++k)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputBandTypeButton[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandGainText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandFreqText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandQText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandBypassButton[o][k])})
                vShow(pc, b);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPEQGraph[ch]),
                                 static_cast<CBaseControl*>(m_pcOutputHPFTypeButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFTypeButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputHPFFreqText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFFreqText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFBypassButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputEQBypassButton[o]),
                                 static_cast<CBaseControl*>(m_pcForceFlatButton[ch])})
            vShow(pc, b);
    }
    vApplyHeaderRule(s);
    // Belongs to this view alone, so the common header rule does not handle it.
    vShow(m_pcBandCurvesButton, s);
    if (s)
        vApplyLockRules(VIEW_EQ);
}

// Differs from the EQ view in having a single graph and one band set per side, so a new selection
// means new parameter references as well as new visibility.
void CK37ControlPanel::vShowDEQ(bool s)
{
    const uint32_t nCh = ulNumChannels();
    if (s)
    {
        const uint32_t ulWas = m_ulSelectedChannel.load();
        m_ulSelectedChannel = ulSelectionOffLockedSide(
            ulWas, m_ulInputs, nCh, [this](bool bInput) { return bIsLockOptionInForce(bInput ? 5 : 17); });
        // The band sets and the graph follow the selection they now stand for: left on the locked
        // side's channel they would show its settings under the other side's title, and edit them.
        if (m_ulSelectedChannel.load() != ulWas)
            vPointDEQAt(m_ulSelectedChannel.load());
    }
    const uint32_t sel = m_ulSelectedChannel.load();
    for (uint32_t c = 0; c < nCh; ++c)
    {
        vShow(m_pcChannelSelectButton[c], s);
        vShow(m_pcChannelTitleText[c], s && c == sel);
    }
    // The sets overlap on screen, so exactly one side's is shown while the view is on.
    const bool bOutputSelected = sel >= m_ulInputs;
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        for (CBaseControl* pc : apcDEQSet(false, b))
            vShow(pc, s && !bOutputSelected);
        for (CBaseControl* pc : apcDEQSet(true, b))
            vShow(pc, s && bOutputSelected);
    }
    vShow(m_pcDEQGraph, s);
    vApplyHeaderRule(s);
    if (s)
        vApplyLockRules(VIEW_DEQ);
}

void CK37ControlPanel::vShowPresets(bool s)
{
    // The same sequence as in the monitor: list, header, then locks, which must come last to undo
    // what the first two switched on.
    vShowViewList(VIEW_PRESETS, s);
    vApplyHeaderRule(s);
    if (s)
        vApplyLockRules(VIEW_PRESETS);
}

void CK37ControlPanel::vShowSystem(bool s)
{
    vShowViewList(VIEW_SYSTEM, s);
    const int32_t t = m_pcDevice->m_ulModelId;
    // The first two combos are for matrix models, the rest for lockable ones. The lock rule for
    // option 30 can still hide them afterwards.
    for (uint32_t k = 0; k < NUM_SOURCE_COMBOS; ++k)
        vShow(m_pcInputSourceCombo[k], s && (k < 2 ? bIsMatrixModel(t) : bIsLockableModel(t)));
    vShow(m_pcSampleRateButton, !bHasFixedSampleRate(t) && s);
    // Refreshed on hiding as well as showing, so the caption follows the device's lock state at
    // each switch.
    m_pcLockButton->m_strCaption = CXPString(m_pcDevice->bIsLocked() ? "Unlock Device" : "Lock Device");
    // Evaluated when the view is shown: an update found or a connection lost later does not change
    // the button until this runs again.
    vShow(m_pcUpgradeFirmwareButton,
          s && m_pcDevice->bIsFirmwareUpdateAvailable() && m_pcDevice->bIsConnected());
    vApplyHeaderRule(s);
    if (s)
        vApplyLockRules(VIEW_SYSTEM);
}

void CK37ControlPanel::vShowMonitor(bool s)
{
    vShowViewList(VIEW_MONITOR, s);
    vApplyHeaderRule(s);
    if (s)
        vApplyLockRules(VIEW_MONITOR);
}

// ---------------------------------------------------------------- channel selection

void CK37ControlPanel::vSelectChannelOnMain(uint32_t ulChannel)
{
    // A channel the model does not have selects nothing new.
    if (ulChannel >= ulNumChannels())
        return;
    // The DEQ controls are shared between channels and must be retargeted now, or they would go on
    // editing the previous one.
    if (nGetCurrentView() == VIEW_DEQ)
    {
        vPointDEQAt(ulChannel);
        for (uint32_t i = 0; i < m_ulInputs; ++i)
            vShow(m_pcChannelTitleText[i], i == ulChannel && !bIsLockOptionInForce(5));
    }
    // Has to precede vBuildTabOrder, which takes the channel from this member.
    m_ulSelectedChannel = ulChannel;
    vBuildTabOrder(nGetCurrentView());
}

// The dynamic-EQ graph and both band sets show and edit this channel.
void CK37ControlPanel::vPointDEQAt(uint32_t ulChannel)
{
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    // The device numbers outputs from MAX_INPUTS whatever the model's input count, while panel
    // channels are contiguous. If MAX_INPUTS were 4 on a model with two inputs, panel channel 3
    // would become 4 + 3 - 2 = 5.
    const int32_t c =
        static_cast<int32_t>(ulChannel < m_ulInputs ? ulChannel : MAX_INPUTS + ulChannel - m_ulInputs);
    // The old curves must go first, or the previous channel's bands would stay in the graph beside
    // the new ones.
    m_pcDEQGraph->vRemoveAllCurves();
    m_pcDEQGraph->vSetParamRef(ParamRef{lDev, c, 6, 5, 0, 0});
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        for (bool bOut : {false, true})
            for (CBaseControl* pc : apcDEQSet(bOut, b))
            {
                // Copies the reference and replaces just the channel, so each control keeps the
                // band and parameter it stands for. Both sides' sets are changed, including the
                // hidden one.
                ParamRef r = pc->cGetParamRef();
                r.ulChIdx = c;
                pc->vSetParamRef(r);
            }
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        if (CDEQObj* pcBand = m_pcDevice->pcGetChannelDEQObject(static_cast<uint32_t>(c), b))
            m_pcDEQGraph->vAddCurve(pcBand);
    // Last, so the redraw covers the curves just added.
    m_pcDEQGraph->vSetAllCurvesDirty();
}

// ---------------------------------------------------------------- sample rate

void CK37ControlPanel::vSetSampleRateOnMain(uint32_t ulSampleRate)
{
    for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
    {
        // The rate limits the crossover sections' frequencies: the curves change with it.
        m_pcPEQGraph[ch]->m_ulSampleRate = ulSampleRate;
        m_pcPEQGraph[ch]->vSetAllCurvesDirty();
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        // The output crossovers offer the 48 dB choice at 48000 alone, so the type buttons must
        // hear about each change of rate.
        m_pcOutputHPFTypeButton[o]->vSetAllow48dB(ulSampleRate == 48000);
        m_pcOutputLPFTypeButton[o]->vSetAllow48dB(ulSampleRate == 48000);
    }
    // Uses the same two conditions as vLayoutHeader, so the button is visible exactly when the row
    // keeps a place for it. The layout pass that follows opens or closes that place.
    vShow(m_pcDEQViewButton, ulGetSampleRate() == 48000 && !bIsDEQViewLocked());
    vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
    // The static_cast comes first because a base subobject may have a different address from the
    // full object. The receiver has to convert the value back to CBaseControlPanel.
    PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL_2,
                  reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)), 0);
}

// ---------------------------------------------------------------- Tab order

void CK37ControlPanel::vBuildTabOrder(int32_t nView)
{
    m_vecTabOrder.clear();
    // The focused control may not be in the new list, so focus is dropped with the old one.
    m_pcFocusControl = nullptr;
    const uint32_t nCh = ulNumChannels();
    // Goes across the strips by kind: Tab visits the delays of all channels, then the gains, then
    // the names.
    auto vAddStripTexts = [&]()
    {
        for (uint32_t c = 0; c < nCh; ++c)
            m_vecTabOrder.push_back(m_pcDelayText[c]);
        for (uint32_t c = 0; c < nCh; ++c)
            m_vecTabOrder.push_back(m_pcGainText[c]);
        for (uint32_t c = 0; c < nCh; ++c)
            m_vecTabOrder.push_back(m_pcChannelNameText[c]);
    };
    switch (nView)
    {
    case VIEW_OVERVIEW:
        for (uint32_t i = 0; i < m_ulInputs; ++i)
            m_vecTabOrder.push_back(m_pcCompThresholdText[i]);
        // Follows the mode's own controls: matrix gains input by input in routing mode, limiter
        // thresholds in any other.
        if (m_ulOverviewMode.load() == OVERVIEW_ROUTING)
        {
            for (uint32_t i = 0; i < m_ulInputs; ++i)
                for (uint32_t o = 0; o < m_ulOutputs; ++o)
                    m_vecTabOrder.push_back(m_pcMatrixGainText[i][o]);
        }
        else
        {
            for (uint32_t o = 0; o < m_ulOutputs; ++o)
                m_vecTabOrder.push_back(m_pcLimiterThresholdText[o]);
        }
        vAddStripTexts();
        break;
    case VIEW_EQ:
    {
        // One channel's texts, column by column from left to right; within a band gain, Q and
        // frequency, which is their order from top to bottom. A selection beyond the last channel
        // leaves the list empty.
        const uint32_t s = m_ulSelectedChannel.load();
        if (s < m_ulInputs)
        {
            m_vecTabOrder.push_back(m_pcInputHPFFreqText[s]);
            for (uint32_t b = 0; b < INPUT_BANDS; ++b)
            {
                m_vecTabOrder.push_back(m_pcInputBandGainText[s][b]);
                m_vecTabOrder.push_back(m_pcInputBandQText[s][b]);
                m_vecTabOrder.push_back(m_pcInputBandFreqText[s][b]);
            }
        }
        else if (s < nCh)
        {
            // Output controls are indexed from 0, so the inputs are subtracted; the branch
            // guarantees s is not below m_ulInputs.
            const uint32_t o = s - m_ulInputs;
            m_vecTabOrder.push_back(m_pcOutputHPFFreqText[o]);
            for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
            {
                m_vecTabOrder.push_back(m_pcOutputBandGainText[o][b]);
                m_vecTabOrder.push_back(m_pcOutputBandQText[o][b]);
                m_vecTabOrder.push_back(m_pcOutputBandFreqText[o][b]);
            }
            m_vecTabOrder.push_back(m_pcOutputLPFFreqText[o]);
        }
        break;
    }
    case VIEW_MONITOR:
        for (uint32_t o = 0; o < m_ulOutputs; ++o)
            m_vecTabOrder.push_back(m_pcLimiterThresholdText[o]);
        vAddStripTexts();
        break;
    // The DEQ, presets and system views end up here with an empty list.
    default:
        break;
    }
}
