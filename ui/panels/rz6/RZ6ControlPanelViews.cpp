/*
 * Decides what the panel shows and which parameters its controls act on. Entry points the device
 * calls wrap their work in a lambda for vCallOnMainThread, so the controls are touched there.
 * Showing a view generally goes from wide to narrow: the view's whole list is shown, the lock
 * table hides what is restricted, and the device's state hides more; the order matters because a
 * later show would undo an earlier hide. Selecting a channel rebinds the single set of DEQ or GEQ
 * controls, then stores the channel in m_ulSelectedChannel, which the show methods and the Tab
 * order read. State shared with the comms thread is copied out under m_cCommsMutex.
 */
#include "ui/panels/rz6/RZ6ControlPanel.h"

// The updates the device drives: the view switch with each view's show rules and the lock table,
// the channel binding of the DEQ and GEQ views, the Tab order, and the graph refreshes.

#include "core/Core.h"
#include "devices/rz6/RZ6Device.h"
#include "foundation/AppPreferences.h"
#include "foundation/PlatformServices.h"
#include "model/DEQObj.h"
#include "model/GEQObj.h"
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
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <mutex>
#include <vector>

namespace
{
// Accepts null, so the callers can pass whole arrays and lists without testing each entry.
void vRZ6Show(CBaseControl* pc, bool b)
{
    if (pc)
        pc->vSetVisible(b);
}

// Firmware from which the unit answers the firmware images request.
constexpr uint32_t RZ6_FIRMWARE_IMAGES_FIRMWARE = 100234;
constexpr uint32_t RZ6_FIR_CONFIG_HIDDEN = 0x2; // bit 1 of the memory record's FIR flags
} // namespace

// ---------------------------------------------------------------- lock options

bool CRZ6ControlPanel::bIsLockOptionInForce(uint32_t ulOption) const
{
    // Written on the comms thread under the device's comms mutex when the unit reports it.
    std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
    // The mutex is recursive, so a caller that already holds it on the same thread can ask without
    // blocking itself.
    return m_pcDevice->cRestrictions().bIsRestricted(ulOption);
}

bool CRZ6ControlPanel::bIsEQViewLocked() const
{
    // The EQ view serves inputs and outputs alike, so it stays reachable while either side is
    // still allowed.
    return bIsLockOptionInForce(HIDE_INPUT_EQ) && bIsLockOptionInForce(HIDE_OUTPUT_EQ);
}

// Fills the table that vApplyLockRules works from. A row holds a control, the view it counts in
// and a mask of restriction bits. A control needs a row for each view where it is to be hidden:
// the limiter threshold has one for the main view and another for the monitor view. The EQ view
// has no rows of its own, because vShowEQView asks for its options directly.
void CRZ6ControlPanel::vBuildLockRules()
{
    // The HIDE_ constants are bit numbers, and the table wants masks: number 3 becomes 8.
    // bIsLockOptionInForce takes the bare number, so the two forms must not be mixed.
    const auto B = [](uint32_t n) { return 1u << n; };
    // The header, in every view: the EQ button only when both EQ bits hide it.
    vAddLockRule(m_pcLimitersViewButton, ANY_VIEW, B(HIDE_OUTPUT_LIMITERS));
    vAddLockRule(m_pcDEQViewButton, ANY_VIEW, B(HIDE_INPUT_DEQ));
    vAddLockRule(m_pcGEQViewButton, ANY_VIEW, B(HIDE_INPUT_GEQ));
    vAddLockRule(m_pcEQViewButton, ANY_VIEW, B(HIDE_INPUT_EQ) | B(HIDE_OUTPUT_EQ));
    for (int32_t nView : {VIEW_MAIN, VIEW_MONITOR})
        for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
        {
            const bool bIn = ch < MAX_INPUTS;
            const uint32_t ulGains = B(bIn ? HIDE_INPUT_GAINS : HIDE_OUTPUT_GAINS);
            vAddLockRule(m_pcChannelGainText[ch], nView, ulGains);
            vAddLockRule(m_pcChannelFader[ch], nView, ulGains);
            // Inputs have no bit of their own for the mutes, so hiding their gains hides these
            // too; the output mutes have a separate bit.
            vAddLockRule(m_pcChannelMuteButton[ch], nView, bIn ? ulGains : B(HIDE_OUTPUT_MUTES));
            vAddLockRule(m_pcChannelPolarityButton[ch], nView, B(bIn ? HIDE_INPUT_PHASE : HIDE_OUTPUT_PHASE));
            vAddLockRule(m_pcChannelDelayText[ch], nView, B(bIn ? HIDE_INPUT_DELAY : HIDE_OUTPUT_DELAY));
            vAddLockRule(m_pcChannelEQButton[ch], nView, B(bIn ? HIDE_INPUT_EQ : HIDE_OUTPUT_EQ));
        }
    for (uint32_t in = 0; in < MAX_INPUTS; ++in)
    {
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcInputCompThresholdText[in]),
                                 static_cast<CBaseControl*>(m_pcInputCompAttackText[in]),
                                 static_cast<CBaseControl*>(m_pcInputCompReleaseText[in]),
                                 static_cast<CBaseControl*>(m_pcInputCompRatioText[in]),
                                 static_cast<CBaseControl*>(m_pcInputCompKneeText[in])})
            vAddLockRule(pc, VIEW_MAIN, B(HIDE_INPUT_COMPRESSOR));
        for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcMatrixKnob[in][o]),
                                     static_cast<CBaseControl*>(m_pcMatrixGainText[in][o]),
                                     static_cast<CBaseControl*>(m_pcMatrixRouteButton[in][o])})
                vAddLockRule(pc, VIEW_MAIN, B(HIDE_MATRIX));
    }
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
    {
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputLimiterAutoButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLimiterThresholdText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLimiterAttackText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLimiterReleaseText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputClipThresholdText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputClipReleaseText[o])})
            vAddLockRule(pc, VIEW_MAIN, B(HIDE_OUTPUT_LIMITERS));
        // The other limiter and clip texts have rows for the main view only.
        vAddLockRule(m_pcOutputLimiterThresholdText[o], VIEW_MONITOR, B(HIDE_OUTPUT_LIMITERS));
    }
    vAddLockRule(m_pcRoutingWizardButton, VIEW_MAIN, B(HIDE_ROUTING_WIZARD));
    for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPresetStoreButton),
                             static_cast<CBaseControl*>(m_pcPresetRenameButton),
                             static_cast<CBaseControl*>(m_pcPresetDeleteButton)})
        vAddLockRule(pc, VIEW_PRESETS, B(HIDE_PRESET_STORE));
    // Recall has its own bit, so a unit can be left able to recall presets but not to store,
    // rename or delete them.
    vAddLockRule(m_pcPresetRecallButton, VIEW_PRESETS, B(HIDE_PRESET_RECALL));
    for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOpenPresetFileButton),
                             static_cast<CBaseControl*>(m_pcSavePresetFileButton),
                             static_cast<CBaseControl*>(m_pcOpenLibraryFileButton),
                             static_cast<CBaseControl*>(m_pcSaveLibraryFileButton),
                             static_cast<CBaseControl*>(m_pcResetSettingsButton)})
        vAddLockRule(pc, VIEW_PRESETS, B(HIDE_FILES));
    for (CComboBoxControl* pc : m_pcIOModeCombo)
        vAddLockRule(pc, VIEW_SYSTEM, B(HIDE_AES));
}

// ---------------------------------------------------------------- the device's entry points

void CRZ6ControlPanel::vSetView(int32_t nView)
{
    // The view number is captured by value, so the lambda does not depend on this call's stack
    // when it runs.
    vCallOnMainThread([this, nView]() { vSwitchView(nView); });
}

void CRZ6ControlPanel::vSelectChannel(uint32_t ulChannel)
{
    vCallOnMainThread([this, ulChannel]() { vSelectViewChannelOnMain(ulChannel); });
}

void CRZ6ControlPanel::vRelayout()
{
    // Passes the size already held, so vResize moves the controls without rebuilding the curves.
    // The size is read inside the lambda and is therefore the one current when it runs.
    vCallOnMainThread([this]() { vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}); });
}

void CRZ6ControlPanel::vSetShowGlobalEQ(bool bShow)
{
    vCallOnMainThread(
        [this, bShow]()
        {
            for (CPEQControl* pc : m_pcPEQGraph)
                if (pc)
                    pc->m_bShowOverlays = bShow ? 1 : 0;
        });
}

void CRZ6ControlPanel::vSetSampleRate(uint32_t ulSampleRate)
{
    vCallOnMainThread(
        [this, ulSampleRate]()
        {
            for (CPEQControl* pc : m_pcPEQGraph)
                if (pc)
                    pc->vSetSampleRate(ulSampleRate);
            // Stops at the unit's own output count because the buttons are used without a null
            // test, unlike the graphs above.
            for (uint32_t o = 0; o < m_ulOutputs; ++o)
            {
                m_pcOutputHPFTypeButton[o]->vSetAllow48dB(true);
                m_pcOutputLPFTypeButton[o]->vSetAllow48dB(true);
            }
            // Lays out at the unchanged size first, so the redraw of the whole panel posted next
            // is asked for with the rectangles already settled.
            vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
            PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uint64_t>(this), 0);
        });
}

void CRZ6ControlPanel::vStartPresetRename()
{
    vCallOnMainThread(
        [this]()
        {
            // The view is tested inside the lambda, so a request that runs after the user has left
            // the presets view does nothing. The callback may also be unset.
            if (nGetCurrentView() == VIEW_PRESETS && m_fnStartPresetRename)
                m_fnStartPresetRename();
        });
}

// Marks both places where a channel's EQ is drawn, the large graph and the thumbnail on its strip,
// so that neither is left with an old curve.
void CRZ6ControlPanel::vSetChannelControlsDirty()
{
    vCallOnMainThread(
        [this]()
        {
            for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
            {
                if (m_pcPEQGraph[ch])
                    m_pcPEQGraph[ch]->vSetAllCurvesDirty();
                if (m_pcChannelEQButton[ch])
                    m_pcChannelEQButton[ch]->vSetAllCurvesDirty();
            }
        });
}

// Covers each kind of curve on the panel. The EQ, DEQ and GEQ graphs are only marked dirty, while
// the compressor graphs are told to calculate at once.
void CRZ6ControlPanel::vRebuildCurves()
{
    vSetChannelControlsDirty();
    vSetDEQCurvesDirty();
    vSetGEQCurvesDirty();
    vUpdateCompressorGraphs();
}

void CRZ6ControlPanel::vUpdateCompressorGraphs()
{
    vCallOnMainThread(
        [this]()
        {
            // Bounded by the unit's input count, as the graphs are used without a null test.
            for (uint32_t in = 0; in < m_ulInputs; ++in)
                m_pcInputCompGraph[in]->vCalculateCurve();
        });
}

void CRZ6ControlPanel::vSetDEQCurvesDirty()
{
    vCallOnMainThread(
        [this]()
        {
            if (m_pcDEQGraph)
                m_pcDEQGraph->vSetAllCurvesDirty();
        });
}

void CRZ6ControlPanel::vSetGEQCurvesDirty()
{
    vCallOnMainThread(
        [this]()
        {
            if (m_pcGEQGraph)
                m_pcGEQGraph->vSetAllCurvesDirty();
        });
}

void CRZ6ControlPanel::vUpdateSmaartControl()
{
    vCallOnMainThread(
        [this]()
        {
            if (!m_pcSmaartControl)
                return;
            // Clamped even while the control is hidden, so its scroll position is already in range
            // when it is next shown; only the redraw depends on its being on screen.
            m_pcSmaartControl->vClampScroll();
            // The rectangle goes out as a heap copy, so the message does not depend on the control
            // staying where it is. No pointer to it is kept here: ownership goes with the message.
            if (m_bSmaartShown && nGetCurrentView() == VIEW_EQ)
                PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, reinterpret_cast<uint64_t>(this),
                              reinterpret_cast<uint64_t>(new CXPRect(m_pcSmaartControl->m_cRect)));
        });
}

// ---------------------------------------------------------------- view switch

void CRZ6ControlPanel::vLayoutForView(int32_t nView)
{
    // The strip views place the strips' controls by their own rules: lay out again before showing.
    if (nView == VIEW_MAIN || nView == VIEW_MONITOR)
        vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

// Sends a show or hide to the method that owns the view; an unknown number does nothing. Routing
// and limiters have no case of their own, since both belong to VIEW_MAIN and are told apart by
// m_ulRequestedView.
void CRZ6ControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    switch (nView)
    {
    case VIEW_MAIN:
        vShowMainView(bShow);
        break;
    case VIEW_EQ:
        vShowEQView(bShow);
        break;
    case VIEW_DEQ:
        vShowDEQView(bShow);
        break;
    case VIEW_GEQ:
        vShowGEQView(bShow);
        break;
    case VIEW_PRESETS:
        vShowPresetsView(bShow);
        break;
    case VIEW_SYSTEM:
        vShowSystemView(bShow);
        break;
    case VIEW_MONITOR:
        vShowMonitorView(bShow);
        break;
    default:
        break;
    }
}

// Shows the whole header and then lets the lock table take buttons away, in that order, because
// the loop would bring back anything hidden earlier. The show methods call it only when showing,
// so hiding a view leaves the header alone.
void CRZ6ControlPanel::vShowHeader()
{
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcLogoImage), static_cast<CBaseControl*>(m_pcDeviceNameText),
          static_cast<CBaseControl*>(m_pcIDButton), static_cast<CBaseControl*>(m_pcOnlineStatusText),
          static_cast<CBaseControl*>(m_pcLoadProgress), static_cast<CBaseControl*>(m_pcRoutingModeText),
          static_cast<CBaseControl*>(m_pcCurrentPresetText),
          static_cast<CBaseControl*>(m_pcRoutingViewButton),
          static_cast<CBaseControl*>(m_pcPresetsViewButton), static_cast<CBaseControl*>(m_pcSystemViewButton),
          static_cast<CBaseControl*>(m_pcMonitorViewButton),
          static_cast<CBaseControl*>(m_pcLimitersViewButton), static_cast<CBaseControl*>(m_pcDEQViewButton),
          static_cast<CBaseControl*>(m_pcGEQViewButton), static_cast<CBaseControl*>(m_pcEQViewButton)})
        vRZ6Show(pc, true);
    // The lock table's rows for every view hide the view buttons the restriction word hides.
    vApplyLockRules(ANY_VIEW);
}

// Shows everything the main view can hold and then narrows it down. The matrix and the limiter
// controls are only ever hidden after the lock rules have run, so a restricted one does not come
// back.
void CRZ6ControlPanel::vShowMainView(bool bShow)
{
    vShowViewList(VIEW_MAIN, bShow);
    if (!bShow)
        return;
    vApplyLockRules(VIEW_MAIN);
    uint8_t ucRouting = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        // Copied under the mutex, which is released before any control is touched.
        ucRouting = m_pcDevice->m_cCurrentMemoryInfo.ucRoutingMode;
    }
    const uint32_t ulShow = m_ulRequestedView.load();
    for (uint32_t in = 0; in < MAX_INPUTS; ++in)
        for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
        {
            // The request and the routing mode together choose one control per crosspoint. For
            // SHOW_ROUTING, mode 0 keeps the knob and its gain text, and any other mode keeps the
            // route button; for any other request all three go.
            if (ulShow != SHOW_ROUTING || ucRouting != 0)
                vRZ6Show(m_pcMatrixKnob[in][o], false), vRZ6Show(m_pcMatrixGainText[in][o], false);
            if (ulShow != SHOW_ROUTING || ucRouting == 0)
                vRZ6Show(m_pcMatrixRouteButton[in][o], false);
        }
    // The limiter controls stand in the same part of the output strips as the matrix, so they must
    // go unless they were asked for.
    if (ulShow != SHOW_LIMITERS)
        for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputLimiterAutoButton[o]),
                                     static_cast<CBaseControl*>(m_pcOutputLimiterThresholdText[o]),
                                     static_cast<CBaseControl*>(m_pcOutputLimiterAttackText[o]),
                                     static_cast<CBaseControl*>(m_pcOutputLimiterReleaseText[o]),
                                     static_cast<CBaseControl*>(m_pcOutputClipThresholdText[o]),
                                     static_cast<CBaseControl*>(m_pcOutputClipReleaseText[o])})
                vRZ6Show(pc, false);
    // The library button is kept for these two device kinds only.
    if (!m_pcDevice->bIsQVLDevice() && !m_pcDevice->bIsOKTDevice())
        vRZ6Show(m_pcModuleLibraryButton, false);
    vRZ6Show(m_pcLibraryView, m_bLibraryShown.load());
    vShowHeader();
}

// Hiding clears the view's whole list, but showing works channel by channel: the channels'
// controls lie on top of each other, so only the selected one's may be visible. The selection is
// settled first, since a lock option can move it, and the rest of the method uses the settled
// value.
void CRZ6ControlPanel::vShowEQView(bool bShow)
{
    // The EQ controls of each channel, in one list per channel.
    const auto vecEQControls = [this](uint32_t ch)
    {
        // Entries may be null, which vRZ6Show accepts. The FIR image is left out because it
        // depends on more than the selection.
        std::vector<CBaseControl*> vec{m_pcPEQGraph[ch], m_pcForceFlatButton[ch]};
        if (ch < MAX_INPUTS)
        {
            vec.push_back(m_pcInputEQBypassButton[ch]);
            for (uint32_t b = 0; b < INPUT_BANDS; ++b)
                vec.insert(vec.end(), {m_pcInputPEQTypeButton[ch][b], m_pcInputPEQGainText[ch][b],
                                       m_pcInputPEQFreqText[ch][b], m_pcInputPEQQText[ch][b],
                                       m_pcInputPEQBypassButton[ch][b]});
            vec.insert(vec.end(),
                       {m_pcInputHPFTypeButton[ch], m_pcInputHPFFreqText[ch], m_pcInputHPFBypassButton[ch]});
        }
        else
        {
            const uint32_t o = ch - MAX_INPUTS;
            vec.push_back(m_pcOutputEQBypassButton[o]);
            for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
                vec.insert(vec.end(), {m_pcOutputPEQTypeButton[o][b], m_pcOutputPEQGainText[o][b],
                                       m_pcOutputPEQFreqText[o][b], m_pcOutputPEQQText[o][b],
                                       m_pcOutputPEQBypassButton[o][b]});
            vec.insert(vec.end(),
                       {m_pcOutputHPFTypeButton[o], m_pcOutputHPFFreqText[o], m_pcOutputLPFTypeButton[o],
                        m_pcOutputLPFFreqText[o], m_pcOutputLPFBypassButton[o]});
        }
        return vec;
    };
    if (!bShow)
    {
        vShowViewList(VIEW_EQ, false);
        return;
    }
    const bool bInputsHidden = bIsLockOptionInForce(HIDE_INPUT_EQ);
    const bool bOutputsHidden = bIsLockOptionInForce(HIDE_OUTPUT_EQ);
    const uint32_t ulWasSelected = m_ulSelectedChannel.load();
    // A working copy: the loop may move it, and the value before is kept to tell whether it did.
    // With the inputs hidden and input 1 selected, it ends at MAX_INPUTS, the first output.
    uint32_t ulSel = ulWasSelected;
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
    {
        const bool bIn = ch < MAX_INPUTS;
        const bool bHidden = bIn ? bInputsHidden : bOutputsHidden;
        vRZ6Show(m_pcChannelSelectButton[ch], !bHidden);
        vRZ6Show(m_pcChannelLinkText[ch], ch == ulSel && !bHidden);
        // A hidden side gives the selection to the other side's first channel.
        if (bHidden && ch == ulSel)
            ulSel = bIn ? MAX_INPUTS : 0;
    }
    // Stored before the Tab order is built, because vBuildTabOrder reads the channel from this
    // member.
    m_ulSelectedChannel = ulSel;
    // The Tab order was built for the channel the view was asked for: it follows the one shown, whose
    // texts it would otherwise never reach.
    if (ulSel != ulWasSelected && nGetCurrentView() == VIEW_EQ)
        vBuildTabOrder(VIEW_EQ);
    // Runs over all channels so that the set shown before is hidden in the same pass. A channel
    // without a graph is skipped with all its controls.
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
        if (m_pcPEQGraph[ch])
            for (CBaseControl* pc : vecEQControls(ch))
                vRZ6Show(pc, ch == ulSel);
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
        vRZ6Show(m_pcOutputFIRImage[o], MAX_INPUTS + o == ulSel && m_pcDevice->bIsFIRChannelEnabled(o));
    vRZ6Show(m_pcShowGlobalEQButton, true);
    vRZ6Show(m_pcSmaartButton, true);
    vRZ6Show(m_pcSmaartControl, m_bSmaartShown.load());
    uint32_t ulFIRFlags = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        ulFIRFlags = m_pcDevice->m_cCurrentMemoryInfo.ulFIRFlags;
    }
    // Without a core there is no preference to read, and the button stays hidden.
    const bool bPrefers = m_pcCore && m_pcCore->cGetAppPreferences().m_bShowFIRConfig;
    // Five conditions must hold together: the firmware, the user's preference, no lock on the
    // output FIR, the hidden bit clear in the current memory, and an output selected. Inputs never
    // get the button.
    vRZ6Show(m_pcFIRConfigButton, m_pcDevice->bIsFirmwareAbove100169() && bPrefers &&
                                      !bIsLockOptionInForce(HIDE_OUTPUT_FIR) &&
                                      !(ulFIRFlags & RZ6_FIR_CONFIG_HIDDEN) && ulSel >= MAX_INPUTS);
    vShowHeader();
}

void CRZ6ControlPanel::vShowDEQView(bool bShow)
{
    vShowViewList(VIEW_DEQ, bShow);
    if (bShow)
        vShowInputSelection(HIDE_INPUT_DEQ);
}

void CRZ6ControlPanel::vShowGEQView(bool bShow)
{
    vShowViewList(VIEW_GEQ, bShow);
    if (bShow)
        vShowInputSelection(HIDE_INPUT_GEQ);
}

// Shared by the DEQ and GEQ views, which pass their own lock bit. If an output is still selected
// from another view, no link text shows.
void CRZ6ControlPanel::vShowInputSelection(uint32_t ulHideBit)
{
    // The input views select inputs only; the selected input's link text shows.
    const bool bHidden = bIsLockOptionInForce(ulHideBit);
    const uint32_t ulSel = m_ulSelectedChannel.load();
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
    {
        const bool bIn = ch < MAX_INPUTS;
        vRZ6Show(m_pcChannelSelectButton[ch], bIn && !bHidden);
        vRZ6Show(m_pcChannelLinkText[ch], bIn && ch == ulSel && !bHidden);
    }
    vShowHeader();
}

void CRZ6ControlPanel::vShowPresetsView(bool bShow)
{
    vShowViewList(VIEW_PRESETS, bShow);
    if (!bShow)
        return;
    vApplyLockRules(VIEW_PRESETS);
    vShowHeader();
}

void CRZ6ControlPanel::vShowSystemView(bool bShow)
{
    CRZ6Device& d = *m_pcDevice;
    // The lock button says what it will do, whether the view shows or not.
    if (m_pcLockButton)
        m_pcLockButton->m_strCaption = CXPString(d.bIsLocked() ? "Unlock Device" : "Lock Device");
    vShowViewList(VIEW_SYSTEM, bShow);
    if (!bShow)
        return;
    vApplyLockRules(VIEW_SYSTEM);
    // Combos 0 and 1 belong to the inputs and those from 2 on to the outputs, so each half goes
    // when the device cannot switch that side.
    if (!d.bHasInputModeSelect())
        vRZ6Show(m_pcIOModeCombo[0], false), vRZ6Show(m_pcIOModeCombo[1], false);
    if (!d.bHasOutputModeSelect())
        for (uint32_t k = 2; k < NUM_IO_MODES; ++k)
            vRZ6Show(m_pcIOModeCombo[k], false);
    const bool bOnline = d.bIsConnected();
    vRZ6Show(m_pcUpgradeFirmwareButton, bOnline && d.bIsFirmwareUpdateAvailable());
    // The DHCP box and the Apply button appear only while the network editor is open.
    const bool bEditor = d.m_bNetworkEditorShown;
    vRZ6Show(m_pcDHCPCheckBox, bEditor);
    vRZ6Show(m_pcApplyButton, bEditor);
    bool bStatic = false;
    if (bEditor)
    {
        const ParamRef r{d.m_ulDeviceId, -1, 0, 43, 0, 0};
        // A value of 0 counts as a static address, and only then does the subnet mask show. The
        // parameter is read through the core if there is one, otherwise from the device, and not
        // at all while the editor is closed.
        bStatic = (m_pcCore ? m_pcCore->cGetParameter(r) : d.cGetParameter(r)).ulValue == 0;
    }
    vRZ6Show(m_pcSubnetMaskText, bEditor && bStatic);
    vRZ6Show(m_pcGetFirmwareImagesButton,
             bOnline && d.m_bShiftHeldAtOpen && d.ulGetFirmwareVersion() > RZ6_FIRMWARE_IMAGES_FIRMWARE);
    vShowHeader();
}

void CRZ6ControlPanel::vShowMonitorView(bool bShow)
{
    vShowViewList(VIEW_MONITOR, bShow);
    if (!bShow)
        return;
    vApplyLockRules(VIEW_MONITOR);
    vShowHeader();
}

// ---------------------------------------------------------------- channel binding

void CRZ6ControlPanel::vSelectViewChannel(uint32_t ulChannel)
{
    vSelectViewChannelOnMain(ulChannel);
}

// The DEQ and GEQ views have one set of controls for all channels, so choosing a channel means
// pointing each control at that channel's parameters. The other views bind nothing here: only the
// stored selection and the Tab order change. An index past the last channel is ignored and leaves
// the old selection standing.
void CRZ6ControlPanel::vSelectViewChannelOnMain(uint32_t ch)
{
    if (ch >= MAX_CHANNELS)
        return;
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    const int32_t c = static_cast<int32_t>(ch);
    const bool bInput = ch < m_ulInputs;
    const int32_t nView = nGetCurrentView();
    if (nView == VIEW_GEQ && m_pcGEQGraph)
    {
        // The old curves are removed first because each vAddCurve adds one; without this they
        // would pile up with every selection.
        m_pcGEQGraph->vRemoveAllCurves();
        for (uint32_t b = 0; b < GEQ_BANDS; ++b)
            m_pcGEQGraph->vAddCurve();
        // Outputs have no GEQ object, so the graph is given null rather than keep the last
        // input's.
        m_pcGEQGraph->vSetGEQObj(bInput ? m_pcDevice->pcGetInputGEQ(ch) : nullptr);
        m_pcGEQGraph->vSetParamRef(ParamRef{lDev, c, 11, 5, 0, 0});
        for (uint32_t b = 0; b < GEQ_BANDS; ++b)
        {
            const ParamRef r{lDev, c, 11, 0, static_cast<int32_t>(b), 0};
            // The fader and the gain text of a band get the same reference, so both act on one
            // value.
            m_pcGEQFader[b]->vSetParamRef(r);
            m_pcGEQGainText[b]->vSetParamRef(r);
        }
        const bool bHidden = bIsLockOptionInForce(HIDE_INPUT_GEQ);
        for (uint32_t k = 0; k < MAX_INPUTS; ++k)
            vRZ6Show(m_pcChannelLinkText[k], k == ch && !bHidden);
        m_pcGEQBypassButton->vSetParamRef(ParamRef{lDev, c, 11, 1, 0, 0});
        // This reference differs in shape from the others: its second field is -1 and the channel
        // travels in the fifth.
        m_pcGEQForceFlatButton->vSetParamRef(ParamRef{lDev, -1, 0, 35, c, 0});
        vSetGEQCurvesDirty();
    }
    else if (nView == VIEW_DEQ && m_pcDEQGraph)
    {
        m_pcDEQGraph->vRemoveAllCurves();
        m_pcDEQGraph->vSetParamRef(ParamRef{lDev, c, 6, 5, 0, 0});
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        {
            const int32_t lb = static_cast<int32_t>(b);
            // Within a band only the method number changes from control to control. The threshold
            // of band 1 gets {lDev, c, 6, 5, 1, 0}.
            const auto cRef = [&](int32_t lMthd) { return ParamRef{lDev, c, 6, lMthd, lb, 0}; };
            m_pcDEQTypeButton[b]->vSetParamRef(cRef(4));
            m_pcDEQGainText[b]->vSetParamRef(cRef(1));
            m_pcDEQFreqText[b]->vSetParamRef(cRef(2));
            m_pcDEQQText[b]->vSetParamRef(cRef(3));
            m_pcDEQBypassButton[b]->vSetParamRef(cRef(11));
            m_pcDEQThresholdText[b]->vSetParamRef(cRef(5));
            m_pcDEQAttackText[b]->vSetParamRef(cRef(7));
            m_pcDEQReleaseText[b]->vSetParamRef(cRef(8));
            m_pcDEQRatioText[b]->vSetParamRef(cRef(6));
            m_pcDEQModeCombo[b]->vSetParamRef(cRef(10));
            m_pcDEQCompGraph[b]->vSetParamRef(cRef(0));
            // Curves are added for an input's existing bands only, so selecting an output leaves
            // the graph empty.
            if (bInput)
                if (CDEQObj* pcBand = m_pcDevice->pcGetInputDEQBand(ch, b))
                    m_pcDEQGraph->vAddCurve(pcBand);
        }
        const bool bHidden = bIsLockOptionInForce(HIDE_INPUT_DEQ);
        // The link texts share one rectangle, so the others must be hidden along with showing this
        // one. For an output no k matches and none shows.
        for (uint32_t k = 0; k < MAX_INPUTS; ++k)
            vRZ6Show(m_pcChannelLinkText[k], k == ch && !bHidden);
        vSetDEQCurvesDirty();
    }
    // The selection is stored first because vBuildTabOrder reads it, and it is rebuilt in every
    // view since the fields to step through can depend on the channel.
    m_ulSelectedChannel = ch;
    vBuildTabOrder(nView);
}

// ---------------------------------------------------------------- Tab order

void CRZ6ControlPanel::vBuildTabOrder(int32_t nView)
{
    // The base class goes first, as everything below only appends to m_vecTabOrder.
    CFamilyControlPanel::vBuildTabOrder(nView);
    std::vector<CBaseControl*>& v = m_vecTabOrder;
    const auto vAdd = [&v](CBaseControl* pc)
    {
        if (pc)
            v.push_back(pc);
    };
    // Ordered by kind and not by strip: Tab runs through all the delays, then all the gains, then
    // all the names.
    const auto vStripTexts = [&]()
    {
        for (CTextControl* pc : m_pcChannelDelayText)
            vAdd(pc);
        for (CTextControl* pc : m_pcChannelGainText)
            vAdd(pc);
        for (CTextControl* pc : m_pcChannelNameText)
            vAdd(pc);
    };
    const uint32_t ulSel = m_ulSelectedChannel.load();
    switch (nView)
    {
    case VIEW_MAIN:
        for (CTextControl* pc : m_pcInputCompThresholdText)
            vAdd(pc);
        // Follows the request that vShowMainView goes by: the matrix gains, one input's row at a
        // time, or the limiter thresholds.
        if (m_ulRequestedView.load() == SHOW_ROUTING)
        {
            for (uint32_t in = 0; in < MAX_INPUTS; ++in)
                for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
                    vAdd(m_pcMatrixGainText[in][o]);
        }
        else
            for (CTextControl* pc : m_pcOutputLimiterThresholdText)
                vAdd(pc);
        vStripTexts();
        break;
    case VIEW_EQ:
        // Within a band the order is gain, Q, frequency, which is top to bottom as vLayoutEQ
        // stacks them. The filters keep their column positions too: the high-pass comes first and,
        // for an output, the low-pass last.
        if (ulSel < MAX_INPUTS)
        {
            vAdd(m_pcInputHPFFreqText[ulSel]);
            for (uint32_t b = 0; b < INPUT_BANDS; ++b)
                vAdd(m_pcInputPEQGainText[ulSel][b]), vAdd(m_pcInputPEQQText[ulSel][b]),
                    vAdd(m_pcInputPEQFreqText[ulSel][b]);
        }
        else if (ulSel < MAX_CHANNELS)
        {
            const uint32_t o = ulSel - MAX_INPUTS;
            vAdd(m_pcOutputHPFFreqText[o]);
            for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
                vAdd(m_pcOutputPEQGainText[o][b]), vAdd(m_pcOutputPEQQText[o][b]),
                    vAdd(m_pcOutputPEQFreqText[o][b]);
            vAdd(m_pcOutputLPFFreqText[o]);
        }
        break;
    case VIEW_DEQ:
        // Only inputs have DEQ fields to visit. Attack, release and ratio are not part of the Tab
        // order.
        if (ulSel < m_ulInputs)
            for (uint32_t b = 0; b < DEQ_BANDS; ++b)
                vAdd(m_pcDEQThresholdText[b]), vAdd(m_pcDEQGainText[b]), vAdd(m_pcDEQFreqText[b]),
                    vAdd(m_pcDEQQText[b]);
        break;
    case VIEW_MONITOR:
        for (CTextControl* pc : m_pcOutputLimiterThresholdText)
            vAdd(pc);
        vStripTexts();
        break;
    // The remaining views add nothing to what the base class set up.
    default:
        break;
    }
}
