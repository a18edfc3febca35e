/*
 * Decides which of the RZ7 panel's controls are visible in a view and keeps the channel selection,
 * the Tab order and the preset lists in step with it. A view's show routine sets the header and
 * its own controls and ends in vEndShow, where the lock table and the model's input count have the
 * last word. m_ulSelectedChannel is shared by the EQ view, the DEQ view, the channel selection and
 * the Tab order; it counts inputs from 0 and outputs from MAX_INPUTS. Calls such as vSetView and
 * vSelectChannel hand their work to vCallOnMainThread, and lock options are read under the
 * device's comms mutex.
 */
#include "ui/panels/rz7/RZ7ControlPanel.h"

// The updates the device drives: the view switch with each view's show rules (the view's list,
// the lock table, then what the model and the selection decide), the channel selection of the EQ
// and DEQ views, the Tab order, the lock state, the flags and lists the device sets, and the
// preset list's rename.

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "model/DEQObj.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <cstdio>
#include <mutex>

namespace
{
// Accepts null so that the show rules can walk whole arrays: the output EQ controls, for one, are
// built only for the outputs the model has, which may leave slots empty.
void vRZ7Show(CBaseControl* pc, bool b)
{
    if (pc)
        pc->vSetVisible(b);
}

// n has to be 0 to 31: 7 gives 0x80 and 31 gives 0x80000000, which fits because the 1 is unsigned.
// A shift by 32 would be undefined.
constexpr uint32_t rz7Bit(uint32_t n)
{
    return 1u << n;
}

// Firmware from which the factory reset and the firmware images request are offered.
constexpr uint32_t RZ7_FACTORY_RESET_FIRMWARE = 200160;
// vShowSystemView compares both thresholds with a strict greater-than, so 200167 itself does not
// offer the images request and 200168 does.
constexpr uint32_t RZ7_FIRMWARE_IMAGES_FIRMWARE = 200167;
// The DHCP box's value (0: off).
constexpr int32_t RZ7_METHOD_DHCP = 46;
} // namespace

// ---------------------------------------------------------------- lock state

bool CRZ7ControlPanel::bIsLockOptionInForce(uint32_t ulOption) const
{
    // Written on the comms thread under the device's comms mutex when the unit reports it.
    std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
    // The result is a snapshot: the unit may report another lock state as soon as the mutex is
    // released. A caller that needs one answer for several decisions keeps it in a local, as
    // vShowEQView does.
    return m_pcDevice->cRestrictions().bIsRestricted(ulOption);
}

bool CRZ7ControlPanel::bIsEQViewRestricted() const
{
    // Both sides must be barred. With one side still open the view remains of use, because
    // vShowEQView moves the selection to that side. The mutex is taken once for each option, not
    // once for the pair.
    return bIsLockOptionInForce(RESTRICT_INPUT_EQ) && bIsLockOptionInForce(RESTRICT_OUTPUT_EQ);
}

// Fills the lock table that vEndShow applies: a control, the view the rule counts in and a mask of
// option bits. The control pointers are read here, so the controls have to be created before this
// runs.
void CRZ7ControlPanel::vBuildLockRules()
{
    // The tabs, in every view.
    vAddLockRule(m_pcEQButton, ANY_VIEW, rz7Bit(RESTRICT_INPUT_EQ) | rz7Bit(RESTRICT_OUTPUT_EQ));
    vAddLockRule(m_pcDEQButton, ANY_VIEW, rz7Bit(RESTRICT_INPUT_DEQ));
    vAddLockRule(m_pcMatrixButton, ANY_VIEW, rz7Bit(RESTRICT_LOCAL_MATRIX));
    vAddLockRule(m_pcNetworkInButton, ANY_VIEW, rz7Bit(RESTRICT_NETWORK_IN));
    vAddLockRule(m_pcNetworkOutButton, ANY_VIEW, rz7Bit(RESTRICT_NETWORK_OUT));

    // The strips: the input's rows in views 0 and 37, the output's in 1 and 37, both in 8.
    for (int32_t nView : {VIEW_INPUTS, VIEW_MIXER})
    {
        // Covers every slot up to MAX_INPUTS whatever the model has; vEndShow hides the surplus
        // inputs after it has applied these rules.
        for (uint32_t i = 0; i < MAX_INPUTS; ++i)
        {
            // Mute, gain and fader hang on one bit and are therefore barred together, as are the
            // five compressor fields below on bit 9.
            for (CBaseControl* pc :
                 {static_cast<CBaseControl*>(m_apcMuteButton[i]),
                  static_cast<CBaseControl*>(m_apcGainText[i]), static_cast<CBaseControl*>(m_apcFader[i])})
                vAddLockRule(pc, nView, rz7Bit(1));
            vAddLockRule(m_apcPhaseButton[i], nView, rz7Bit(22));
            vAddLockRule(m_apcDelayText[i], nView, rz7Bit(7));
            for (CBaseControl* pc : {m_apcCompThresholdText[i], m_apcCompAttackText[i],
                                     m_apcCompReleaseText[i], m_apcCompRatioText[i], m_apcCompKneeText[i]})
                vAddLockRule(pc, nView, rz7Bit(9));
            vAddLockRule(m_apcEQThumbButton[i], nView, rz7Bit(RESTRICT_INPUT_EQ));
        }
        vAddLockRule(m_pcRoutingWizardButton, nView, rz7Bit(28));
    }
    // In the Mixer view the compressor's graph goes with its fields.
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
        vAddLockRule(m_apcCompGraph[i], VIEW_MIXER, rz7Bit(9));
    // The Mixer view is in this loop and in the input loop above, so it gathers the rules of both
    // kinds of strip.
    for (int32_t nView : {VIEW_OUTPUTS, VIEW_MIXER})
    {
        for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
        {
            // Arrays shared with the inputs are indexed by channel, output o standing at
            // MAX_INPUTS + o, while the limiter and clip arrays hold outputs only and are indexed
            // by o. Using o on a shared array would tie an output's rule to an input's control.
            const uint32_t ch = MAX_INPUTS + o;
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_apcLimiterAutoButton[o]),
                                     static_cast<CBaseControl*>(m_apcLimiterThresholdText[o]),
                                     static_cast<CBaseControl*>(m_apcLimiterAttackText[o]),
                                     static_cast<CBaseControl*>(m_apcLimiterReleaseText[o]),
                                     static_cast<CBaseControl*>(m_apcClipThresholdText[o]),
                                     static_cast<CBaseControl*>(m_apcClipReleaseText[o])})
                vAddLockRule(pc, nView, rz7Bit(21));
            // Unlike an input's mute, an output's has a bit apart from its gain and fader, which
            // share bit 13.
            vAddLockRule(m_apcMuteButton[ch], nView, rz7Bit(25));
            vAddLockRule(m_apcPhaseButton[ch], nView, rz7Bit(23));
            vAddLockRule(m_apcGainText[ch], nView, rz7Bit(13));
            vAddLockRule(m_apcFader[ch], nView, rz7Bit(13));
            vAddLockRule(m_apcDelayText[ch], nView, rz7Bit(19));
            vAddLockRule(m_apcEQThumbButton[ch], nView, rz7Bit(RESTRICT_OUTPUT_EQ));
            // The offset gain is built for the Outputs and EQ views and does not stand in the
            // Mixer strips, so the Mixer pass adds no rule for it.
            if (nView == VIEW_OUTPUTS)
                vAddLockRule(m_apcOutEQGainText[o], nView, rz7Bit(RESTRICT_OUTPUT_EQ));
        }
        vAddLockRule(m_pcRoutingWizardButton, nView, rz7Bit(28));
    }
    // Rules go by view, so the Monitor view needs its own set even for controls that already have
    // rules in the strip views above.
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
    {
        for (CBaseControl* pc :
             {static_cast<CBaseControl*>(m_apcMuteButton[i]), static_cast<CBaseControl*>(m_apcPhaseButton[i]),
              static_cast<CBaseControl*>(m_apcGainText[i]), static_cast<CBaseControl*>(m_apcFader[i])})
            vAddLockRule(pc, VIEW_MONITOR, rz7Bit(1));
        vAddLockRule(m_apcDelayText[i], VIEW_MONITOR, rz7Bit(7));
        vAddLockRule(m_apcEQThumbButton[i], VIEW_MONITOR, rz7Bit(RESTRICT_INPUT_EQ));
        vAddLockRule(m_apcMonitorMeter[i], VIEW_MONITOR, rz7Bit(RESTRICT_INPUT_EQ));
    }
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
    {
        const uint32_t ch = MAX_INPUTS + o;
        vAddLockRule(m_apcMuteButton[ch], VIEW_MONITOR, rz7Bit(25));
        vAddLockRule(m_apcPhaseButton[ch], VIEW_MONITOR, rz7Bit(23));
        vAddLockRule(m_apcGainText[ch], VIEW_MONITOR, rz7Bit(13));
        vAddLockRule(m_apcFader[ch], VIEW_MONITOR, rz7Bit(13));
        vAddLockRule(m_apcDelayText[ch], VIEW_MONITOR, rz7Bit(19));
        vAddLockRule(m_apcLimiterThresholdText[o], VIEW_MONITOR, rz7Bit(21));
        vAddLockRule(m_apcEQThumbButton[ch], VIEW_MONITOR, rz7Bit(RESTRICT_OUTPUT_EQ));
    }

    // Presets: storing, recalling, and the files.
    for (CBaseControl* pc : {m_pcStorePresetButton, m_pcDeletePresetButton, m_pcRenamePresetButton})
        vAddLockRule(pc, VIEW_PRESETS, rz7Bit(26));
    // Recall has a bit of its own, so a lock can bar changing the slots and still let them be
    // recalled.
    vAddLockRule(m_pcRecallPresetButton, VIEW_PRESETS, rz7Bit(27));
    for (CBaseControl* pc : {m_pcOpenLibraryButton, m_pcSaveLibraryButton, m_pcOpenPresetButton,
                             m_pcSavePresetButton, m_pcResetSettingsButton})
        vAddLockRule(pc, VIEW_PRESETS, rz7Bit(31));
}

// ---------------------------------------------------------------- view switch

void CRZ7ControlPanel::vSetView(int32_t nView)
{
    // The view number is captured by value, so the switch does not depend on the caller's stack if
    // it runs later.
    vCallOnMainThread([this, nView] { vSwitchView(nView); });
}

// Strip views share controls: an input's fader, for example, stands in Inputs, Mixer and Monitor,
// so its place has to be set again on entry. The size passed is the current one; only the
// placement is redone.
void CRZ7ControlPanel::vLayoutForView(int32_t nView)
{
    // The strip views are laid out again; the others keep the current placement.
    if (nView == VIEW_INPUTS || nView == VIEW_OUTPUTS || nView == VIEW_MONITOR || nView == VIEW_MIXER)
        vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

// A view number without a case changes nothing, so a new view needs its own case here or its
// controls keep whatever visibility they had.
void CRZ7ControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    switch (nView)
    {
    case VIEW_INPUTS:
        vShowInputsView(bShow);
        break;
    case VIEW_OUTPUTS:
        vShowOutputsView(bShow);
        break;
    case VIEW_MIXER:
        vShowMixerView(bShow);
        break;
    case VIEW_EQ:
        vShowEQView(bShow);
        break;
    case VIEW_DEQ:
        vShowDEQView(bShow);
        break;
    case VIEW_MATRIX:
        vShowMatrixView(bShow);
        break;
    case VIEW_NETWORK_IN:
        vShowNetworkInView(bShow);
        break;
    case VIEW_NETWORK_OUT:
        vShowNetworkOutView(bShow);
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

void CRZ7ControlPanel::vShowList(const std::vector<CBaseControl*>& vecList, bool bShow)
{
    for (CBaseControl* pc : vecList)
        vRZ7Show(pc, bShow);
}

// Has to be the last step of a show. The steps before it make controls visible without asking the
// lock table, so showing anything after this could bring back what was hidden here. With
// ulNumInputs() at 4 the loop starts at slot 4; with all MAX_INPUTS present it does not run.
void CRZ7ControlPanel::vEndShow(int32_t nView)
{
    vApplyLockRules(nView);
    // The inputs a 4-input model lacks stay hidden on every view.
    for (uint32_t i = ulNumInputs(); i < MAX_INPUTS; ++i)
        for (CBaseControl* pc :
             {static_cast<CBaseControl*>(m_apcMuteButton[i]), static_cast<CBaseControl*>(m_apcGainText[i]),
              static_cast<CBaseControl*>(m_apcFader[i]), static_cast<CBaseControl*>(m_apcPhaseButton[i]),
              static_cast<CBaseControl*>(m_apcDelayText[i]),
              static_cast<CBaseControl*>(m_apcEQThumbButton[i]),
              static_cast<CBaseControl*>(m_apcChannelNameText[i]), static_cast<CBaseControl*>(m_apcMeter[i]),
              static_cast<CBaseControl*>(m_apcMonitorMeter[i]), static_cast<CBaseControl*>(m_apcCompGraph[i]),
              static_cast<CBaseControl*>(m_apcCompThresholdText[i]),
              static_cast<CBaseControl*>(m_apcCompAttackText[i]),
              static_cast<CBaseControl*>(m_apcCompReleaseText[i]),
              static_cast<CBaseControl*>(m_apcCompRatioText[i]),
              static_cast<CBaseControl*>(m_apcCompKneeText[i])})
            vRZ7Show(pc, false);
}

// Pattern of the list-based views: hiding stops after the list, and the header and lock steps run
// on a show only. The list comes first because the later steps refine what it made visible.
void CRZ7ControlPanel::vShowInputsView(bool bShow)
{
    vShowList(m_vecInputsViewControls, bShow);
    if (!bShow)
        return;
    vShowHeader(VIEW_INPUTS);
    vEndShow(VIEW_INPUTS);
}

// The library view is a member of this view's control list, so vShowList makes it visible with the
// rest. vShowLibrary must follow to set it back to the user's open or closed state, and vEndShow
// comes after both.
void CRZ7ControlPanel::vShowOutputsView(bool bShow)
{
    vShowList(m_vecOutputsViewControls, bShow);
    if (!bShow)
        return;
    vShowHeader(VIEW_OUTPUTS);
    vShowLibrary();
    vEndShow(VIEW_OUTPUTS);
}

// Keeps the same order as the Outputs view, since the library view is in this list too.
void CRZ7ControlPanel::vShowMixerView(bool bShow)
{
    vShowList(m_vecMixerViewControls, bShow);
    if (!bShow)
        return;
    vShowHeader(VIEW_MIXER);
    vShowLibrary();
    vEndShow(VIEW_MIXER);
}

void CRZ7ControlPanel::vShowMatrixView(bool bShow)
{
    vShowList(m_vecMatrixViewControls, bShow);
    if (!bShow)
        return;
    vShowHeader(VIEW_MATRIX);
    vEndShow(VIEW_MATRIX);
}

void CRZ7ControlPanel::vShowNetworkInView(bool bShow)
{
    vShowList(m_vecNetworkInViewControls, bShow);
    if (!bShow)
        return;
    vShowHeader(VIEW_NETWORK_IN);
    vEndShow(VIEW_NETWORK_IN);
}

void CRZ7ControlPanel::vShowNetworkOutView(bool bShow)
{
    vShowList(m_vecNetworkOutViewControls, bShow);
    if (!bShow)
        return;
    vShowHeader(VIEW_NETWORK_OUT);
    vEndShow(VIEW_NETWORK_OUT);
}

void CRZ7ControlPanel::vShowPresetsView(bool bShow)
{
    vShowList(m_vecPresetsViewControls, bShow);
    if (!bShow)
        return;
    vShowHeader(VIEW_PRESETS);
    vEndShow(VIEW_PRESETS);
}

void CRZ7ControlPanel::vShowMonitorView(bool bShow)
{
    vShowList(m_vecMonitorViewControls, bShow);
    if (!bShow)
        return;
    vShowHeader(VIEW_MONITOR);
    vEndShow(VIEW_MONITOR);
}

void CRZ7ControlPanel::vShowLibrary()
{
    // The library button is shown for two device brands only, while the library view beside it
    // follows a flag that does not depend on the brand.
    vRZ7Show(m_pcModuleLibraryButton, m_pcDevice->bIsQVLDevice() || m_pcDevice->bIsOKTDevice());
    vRZ7Show(m_pcLibraryView, m_bLibraryShown.load());
}

// Sets the tabs and the common header controls before the lock table is applied. The four strip
// tabs form two pairs driven by opposite values, so exactly one pair is asked to show: Mixer and
// Monitor, or Inputs and Outputs.
void CRZ7ControlPanel::vShowHeader(int32_t nView)
{
    const bool bLettered = bHasLetteredOutputs();
    vRZ7Show(m_pcMixerButton, bLettered);
    vRZ7Show(m_pcMonitorButton, bLettered);
    vRZ7Show(m_pcInputsButton, !bLettered);
    vRZ7Show(m_pcOutputsButton, !bLettered);
    // The lock table hides the EQ, DEQ, Matrix and network tabs it bars.
    for (CBaseControl* pc : {m_pcEQButton, m_pcDEQButton, m_pcMatrixButton})
        vRZ7Show(pc, true);
    // The two network tabs go together: model 508, or a device for which bIsNotType511To514 is
    // false, gets neither. Where they are shown here, the lock table may still hide them.
    const bool bNetwork = m_pcDevice->m_ulModelId != 508 && m_pcDevice->bIsNotType511To514();
    vRZ7Show(m_pcNetworkInButton, bNetwork);
    vRZ7Show(m_pcNetworkOutButton, bNetwork);
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcPresetsButton), static_cast<CBaseControl*>(m_pcSystemButton),
          static_cast<CBaseControl*>(m_pcIDButton), static_cast<CBaseControl*>(m_pcOnlineText),
          static_cast<CBaseControl*>(m_pcLogoImage), static_cast<CBaseControl*>(m_pcDeviceNameText),
          static_cast<CBaseControl*>(m_pcMethod23Text)})
        vRZ7Show(pc, true);
    // The Outputs list has no preset name.
    vRZ7Show(m_pcPresetNameText, nView != VIEW_OUTPUTS);
}

// Sets the controls of every channel, shown or hidden, on each run, because vSelectChannelOnMain
// also calls it while the view is already open and no hiding pass has gone before.
void CRZ7ControlPanel::vShowEQView(bool bShow)
{
    // The EQ view shows its controls one by one, by the selected channel.
    if (!bShow)
    {
        vShowList(m_vecEQViewControls, false);
        return;
    }
    vShowHeader(VIEW_EQ);
    const uint32_t nIn = ulNumInputs();
    // Each option is read once, so the selection and the channel buttons below follow the same
    // lock state even if the unit reports a new one in between.
    const bool bInputsBarred = bIsLockOptionInForce(RESTRICT_INPUT_EQ);
    const bool bOutputsBarred = bIsLockOptionInForce(RESTRICT_OUTPUT_EQ);
    // The selection moves off a side the lock bars: inputs first.
    uint32_t c = m_ulSelectedChannel.load();
    // Input 2 with the inputs barred becomes MAX_INPUTS, the first output. If the outputs are
    // barred as well, the next test carries it on to 0, so the order of the two tests decides
    // where the selection ends.
    if (bInputsBarred && c < nIn)
        c = MAX_INPUTS;
    if (bOutputsBarred && c >= nIn)
        c = 0;
    // The corrected channel is written back because vBuildTabOrder and later shows read the
    // member, not this local.
    m_ulSelectedChannel = c;
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
    {
        const bool bInput = ch < MAX_INPUTS;
        // The input test has to come first: ch - MAX_INPUTS is unsigned and would wrap to a huge
        // number for an input.
        const bool bExists = bInput ? ch < nIn : ch - MAX_INPUTS < ulNumOutputs();
        const bool bShown = bExists && !(bInput ? bInputsBarred : bOutputsBarred);
        vRZ7Show(m_apcChannelSelectButton[ch], bShown);
        vRZ7Show(m_apcChannelTitleText[ch], bShown && ch == c);
    }
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
    {
        // Input EQ controls are built for every slot, so matching the selection is not enough; the
        // model must also have the input.
        const bool b = i < nIn && i == c;
        for (uint32_t n = 0; n < INPUT_BANDS; ++n)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_apcInBandGainText[i][n]),
                                     static_cast<CBaseControl*>(m_apcInBandQText[i][n]),
                                     static_cast<CBaseControl*>(m_apcInBandFreqText[i][n]),
                                     static_cast<CBaseControl*>(m_apcInBandBypassButton[i][n]),
                                     static_cast<CBaseControl*>(m_apcInBandTypeButton[i][n])})
                vRZ7Show(pc, b);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_apcInPEQGraph[i]),
                                 static_cast<CBaseControl*>(m_apcInHPFTypeButton[i]),
                                 static_cast<CBaseControl*>(m_apcInHPFFreqText[i]),
                                 static_cast<CBaseControl*>(m_apcInHPFBypassButton[i]),
                                 static_cast<CBaseControl*>(m_apcInEQBypassButton[i]),
                                 static_cast<CBaseControl*>(m_apcInForceFlatButton[i])})
            vRZ7Show(pc, b);
    }
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
    {
        // No test against the model's output count is needed: controls are built only for the
        // outputs it has, and vRZ7Show passes over empty slots.
        const bool b = MAX_INPUTS + o == c;
        for (uint32_t n = 0; n < OUTPUT_BANDS; ++n)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_apcOutBandGainText[o][n]),
                                     static_cast<CBaseControl*>(m_apcOutBandQText[o][n]),
                                     static_cast<CBaseControl*>(m_apcOutBandFreqText[o][n]),
                                     static_cast<CBaseControl*>(m_apcOutBandBypassButton[o][n]),
                                     static_cast<CBaseControl*>(m_apcOutBandTypeButton[o][n])})
                vRZ7Show(pc, b);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_apcOutPEQGraph[o]),
                                 static_cast<CBaseControl*>(m_apcOutHPFTypeButton[o]),
                                 static_cast<CBaseControl*>(m_apcOutLPFTypeButton[o]),
                                 static_cast<CBaseControl*>(m_apcOutHPFFreqText[o]),
                                 static_cast<CBaseControl*>(m_apcOutLPFFreqText[o]),
                                 static_cast<CBaseControl*>(m_apcOutLPFBypassButton[o]),
                                 static_cast<CBaseControl*>(m_apcOutEQBypassButton[o]),
                                 static_cast<CBaseControl*>(m_apcOutForceFlatButton[o]),
                                 static_cast<CBaseControl*>(m_apcOutEQGainText[o])})
            vRZ7Show(pc, b);
        // The offset gain stands beside the output's "Force Flat" button in this view.
        if (b && m_apcOutEQGainText[o] && m_apcOutForceFlatButton[o])
        {
            const CXPRect& rFlat = m_apcOutForceFlatButton[o]->m_cRect;
            const CXPRect& r = m_apcOutEQGainText[o]->m_cRect;
            // Moves the field and keeps its size. With a button from 10 to 70 at top 200, a scale
            // of 1 and a field of 60 by 20, l is 170 and the new rectangle is 170, 200, 230, 220.
            // The same field stands in the Outputs strips, so that view has to be laid out again
            // when it is entered.
            const int32_t l = rFlat.right + iScale(100);
            m_apcOutEQGainText[o]->vSetRect(
                CXPRect{l, rFlat.top, l + r.right - r.left, rFlat.top + r.bottom - r.top});
        }
    }
    vRZ7Show(m_pcShowGlobalEQButton, true);
    vRZ7Show(m_pcSmaartButton, true);
    // The Smaart control follows its own flag, so opening the view or choosing another channel
    // does not bring up a control that was closed.
    vRZ7Show(m_pcSmaartControl, m_bSmaartShown.load());
    vEndShow(VIEW_EQ);
}

// Unlike the EQ view, which has a set of controls for each channel, this view has one set of band
// controls for all inputs. vSelectChannelOnMain binds that set to a channel; this routine settles
// the visibility and the selection.
void CRZ7ControlPanel::vShowDEQView(bool bShow)
{
    if (!bShow)
    {
        vShowList(m_vecDEQViewControls, false);
        return;
    }
    vShowHeader(VIEW_DEQ);
    const uint32_t nIn = ulNumInputs();
    const bool bBarred = bIsLockOptionInForce(RESTRICT_INPUT_DEQ);
    uint32_t c = m_ulSelectedChannel.load();
    if (bBarred && c < nIn)
        c = MAX_INPUTS;
    // Only inputs are offered here, so a selection left on an output by the EQ view, such as
    // MAX_INPUTS, falls back to input 0.
    if (c >= nIn)
        c = 0;
    m_ulSelectedChannel = c;
    for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
    {
        // The loop still runs over the output channels, so select buttons and titles left visible
        // by the EQ view are hidden.
        const bool bShown = ch < nIn && !bBarred;
        vRZ7Show(m_apcChannelSelectButton[ch], bShown);
        vRZ7Show(m_apcChannelTitleText[ch], bShown && ch == c);
    }
    const bool bBands = c < MAX_INPUTS;
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        for (CBaseControl* pc :
             {static_cast<CBaseControl*>(m_apcDEQTypeButton[b]),
              static_cast<CBaseControl*>(m_apcDEQGainText[b]),
              static_cast<CBaseControl*>(m_apcDEQFreqText[b]), static_cast<CBaseControl*>(m_apcDEQQText[b]),
              static_cast<CBaseControl*>(m_apcDEQEnableButton[b]),
              static_cast<CBaseControl*>(m_apcDEQThresholdText[b]),
              static_cast<CBaseControl*>(m_apcDEQAttackText[b]),
              static_cast<CBaseControl*>(m_apcDEQReleaseText[b]),
              static_cast<CBaseControl*>(m_apcDEQRatioText[b]),
              static_cast<CBaseControl*>(m_apcDEQModeCombo[b]),
              static_cast<CBaseControl*>(m_apcDEQCompGraph[b])})
            vRZ7Show(pc, bBands);
    vRZ7Show(m_pcDEQGraph, true);
    vEndShow(VIEW_DEQ);
}

// The whole list is shown first and the rules below then hide what the device's state excludes.
// Run the other way round, the list would bring those controls back.
void CRZ7ControlPanel::vShowSystemView(bool bShow)
{
    vShowList(m_vecSystemViewControls, bShow);
    CRZ7Device& d = *m_pcDevice;
    // The lock button's caption follows the lock state whether the view is shown or hidden.
    if (m_pcLockButton)
        m_pcLockButton->m_strCaption = CXPString(d.bIsLocked() ? "Unlock Device" : "Lock Device");
    if (!bShow)
        return;
    // The contact inputs' preset lists name the presets the device holds now: presets that came
    // from a system file or a preset library before the panel was built were never listed.
    vUpdatePresetComboBoxes();
    vShowHeader(VIEW_SYSTEM);
    const bool bOnline = d.bIsConnected();
    vRZ7Show(m_pcUpgradeFirmwareButton, bOnline && d.bIsFirmwareUpdateAvailable());
    const uint32_t ulFirmware = d.ulGetFirmwareVersion();
    // Three conditions must hold together: the unit is connected, m_bShiftHeldOnOpen is set and
    // the firmware is above the threshold. The images request below differs only in its threshold.
    vRZ7Show(m_pcFactoryResetButton,
             bOnline && d.m_bShiftHeldOnOpen && ulFirmware > RZ7_FACTORY_RESET_FIRMWARE);
    vRZ7Show(m_pcGetFirmwareImagesButton,
             bOnline && d.m_bShiftHeldOnOpen && ulFirmware > RZ7_FIRMWARE_IMAGES_FIRMWARE);
    for (uint32_t g = 0; g < GPIO_COUNT; ++g)
    {
        // The mode is the low three bits of the configuration byte. 0x0B gives 3, a preset recall,
        // so the preset list is shown; 0x09 gives 1, a fire alarm mute, so it is hidden.
        const uint32_t ulMode = d.m_cDeviceInfo.aucGPIOConfig[g] & 0x7u;
        vRZ7Show(m_apcGPIOPresetCombo[g], ulMode == 3 || ulMode == 4);
        vRZ7Show(m_apcGPIOModeCombo[g], true);
    }
    vRZ7Show(m_pcAdvancedButton, true);
    vRZ7Show(m_pcIPAddressText, true);
    const bool bStatic = d.bIsStaticIPSelected();
    vRZ7Show(m_pcDHCPCheck, bStatic);
    vRZ7Show(m_pcApplyNetworkButton, bStatic);
    // Stays false when there is no core to ask. Otherwise the prefix field needs bStatic and a
    // DHCP value of 0; with the box ticked it is hidden while the box itself stays.
    bool bPrefix = false;
    if (bStatic && m_pcCore)
        bPrefix =
            m_pcCore->cGetParameter(ParamRef{d.m_ulDeviceId, -1, 0, RZ7_METHOD_DHCP, 0, 0}).ulValue == 0;
    vRZ7Show(m_pcPrefixText, bPrefix);
    // The box is built for this view and comes up with its list, so it has to be hidden again on
    // every show.
    vRZ7Show(m_pcDanteFailoverCheck, false);
    vEndShow(VIEW_SYSTEM);
}

// ---------------------------------------------------------------- channel selection

void CRZ7ControlPanel::vSelectChannel(uint32_t ulChannel)
{
    vCallOnMainThread([this, ulChannel] { vSelectChannelOnMain(ulChannel); });
}

// The order matters: the DEQ controls are bound to the new channel, the selection is stored, and
// only then do the EQ show rules and the Tab order run, since both read the stored selection. A
// channel out of range leaves everything as it was.
void CRZ7ControlPanel::vSelectChannelOnMain(uint32_t c)
{
    if (c >= MAX_CHANNELS)
        return;
    if (nGetCurrentView() == VIEW_DEQ && m_pcDEQGraph)
    {
        // The DEQ view's controls follow the channel's bands.
        const int32_t lDev = m_pcDevice->m_ulDeviceId, lCh = static_cast<int32_t>(c);
        // The old channel's curves go first, or the new channel's bands would be added to them.
        m_pcDEQGraph->vRemoveAllCurves();
        m_pcDEQGraph->vSetParamRef(ParamRef{lDev, lCh, 6, 5, 0, 0});
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        {
            const int32_t lb = static_cast<int32_t>(b);
            // Pairs each control with the method it edits on object 6; the band goes in the first
            // extra word. For input 3 and band 2 the gain field gets {lDev, 3, 6, 1, 2, 0}. An
            // entry with the wrong method would make a control edit another parameter of the band.
            const std::pair<CBaseControl*, int32_t> aBound[] = {
                {m_apcDEQTypeButton[b], 4}, {m_apcDEQGainText[b], 1},      {m_apcDEQFreqText[b], 2},
                {m_apcDEQQText[b], 3},      {m_apcDEQEnableButton[b], 11}, {m_apcDEQThresholdText[b], 5},
                {m_apcDEQAttackText[b], 7}, {m_apcDEQReleaseText[b], 8},   {m_apcDEQRatioText[b], 6},
                {m_apcDEQModeCombo[b], 10}, {m_apcDEQCompGraph[b], 0}};
            for (const auto& [pc, lMthd] : aBound)
                if (pc)
                    pc->vSetParamRef(ParamRef{lDev, lCh, 6, lMthd, lb, 0});
        }
        // Bands are fetched for inputs the model has; for another channel the graph is left
        // without curves.
        if (c < ulNumInputs())
            for (uint32_t b = 0; b < DEQ_BANDS; ++b)
                if (CDEQObj* pcBand = m_pcDevice->pcGetDEQBand(c, b))
                    m_pcDEQGraph->vAddCurve(pcBand);
        m_pcDEQGraph->vSetAllCurvesDirty();
        const bool bBarred = bIsLockOptionInForce(RESTRICT_INPUT_DEQ);
        // This branch does not run vShowDEQView, so it moves the title itself, and shows none
        // while the lock bars the input DEQ.
        for (uint32_t i = 0; i < ulNumInputs(); ++i)
            vRZ7Show(m_apcChannelTitleText[i], i == c && !bBarred);
    }
    m_ulSelectedChannel = c;
    // The EQ view has no list of its own: the chosen channel's controls are shown (and the last
    // one's hidden) by its show rules, which also move the selection off a side the lock bars.
    if (nGetCurrentView() == VIEW_EQ)
        vShowEQView(true);
    vBuildTabOrder(nGetCurrentView());
}

// ---------------------------------------------------------------- flags and lists the device sets

void CRZ7ControlPanel::vRelayout()
{
    // The size is read when the lambda runs, not when the layout is asked for, so a resize in
    // between is taken into account.
    vCallOnMainThread([this] { vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}); });
}

void CRZ7ControlPanel::vSetShowGlobalEQ(bool bShow)
{
    // The flag goes to hidden graphs too, so the choice still holds when another channel is
    // selected.
    vCallOnMainThread(
        [this, bShow]
        {
            for (CPEQControl* pc : m_apcInPEQGraph)
                if (pc)
                    pc->m_bShowOverlays = bShow ? 1 : 0;
            for (CPEQControl* pc : m_apcOutPEQGraph)
                if (pc)
                    pc->m_bShowOverlays = bShow ? 1 : 0;
        });
}

void CRZ7ControlPanel::vSetSampleRate(uint32_t ulSampleRate)
{
    // Hidden graphs get the rate as well, since selecting a channel later only changes visibility
    // and would not pass it on.
    vCallOnMainThread(
        [this, ulSampleRate]
        {
            for (CPEQControl* pc : m_apcInPEQGraph)
                if (pc)
                    pc->vSetSampleRate(ulSampleRate);
            for (CPEQControl* pc : m_apcOutPEQGraph)
                if (pc)
                    pc->vSetSampleRate(ulSampleRate);
            // Whatever the rate.
            for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
                for (CXoverTypeButtonControl* pc : {m_apcOutHPFTypeButton[o], m_apcOutLPFTypeButton[o]})
                    if (pc)
                        pc->vSetAllow48dB(true);
            vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
            // Posted after the layout, so the redraw finds the controls in their new places. The
            // panel's address travels as an integer, and the receiver has to turn it back into a
            // pointer.
            PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uint64_t>(this), 0);
        });
}

void CRZ7ControlPanel::vUpdateSmaartControl()
{
    vCallOnMainThread(
        [this]
        {
            if (!m_pcSmaartControl)
                return;
            // Clamped even while the control is hidden, so its scroll position is already in range
            // when it is next shown. Only the redraw depends on it being on screen.
            m_pcSmaartControl->vClampScroll();
            // The rectangle is a heap copy handed over as an integer. Nothing here deletes it, so
            // its ownership goes with the message.
            if (m_bSmaartShown && nGetCurrentView() == VIEW_EQ)
                PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, reinterpret_cast<uint64_t>(this),
                              reinterpret_cast<uint64_t>(new CXPRect(m_pcSmaartControl->m_cRect)));
        });
}

void CRZ7ControlPanel::vStartPresetRename()
{
    vCallOnMainThread(
        [this]
        {
            // The view is tested when the lambda runs, as it may have changed since the request.
            // The second test matters because calling an empty std::function throws; it is filled
            // when the preset controls are created.
            if (nGetCurrentView() == VIEW_PRESETS && m_fnStartPresetRename)
                m_fnStartPresetRename();
        });
}

void CRZ7ControlPanel::vUpdatePresetComboBoxes()
{
    vCallOnMainThread(
        [this]
        {
            // The lists are emptied before the core is tested, so without a core they stay empty
            // and do not keep old names.
            for (int32_t g = GPIO_COUNT - 1; g >= 0; --g)
                if (m_apcGPIOPresetCombo[g])
                    m_apcGPIOPresetCombo[g]->vRemoveAllItems();
            if (!m_pcCore)
                return;
            // The item's value is the slot index from 0 and its text the name or the number from
            // 1, the same values the lists were first built with. Slot 3 named "--" appears as "4
            // " and still has the value 3.
            for (int32_t a = 0; a < 10; ++a)
            {
                // "--" names an empty slot: its number stands instead.
                CXPString strItem =
                    m_pcCore->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, 18, a, 0}).strValue;
                if (strItem.sGetString() == "--")
                {
                    char ach[16];
                    std::snprintf(ach, sizeof ach, "%d ", a + 1);
                    strItem = CXPString(ach);
                }
                for (int32_t g = GPIO_COUNT - 1; g >= 0; --g)
                    if (m_apcGPIOPresetCombo[g])
                        m_apcGPIOPresetCombo[g]->vAddItem(strItem, a);
            }
        });
}

// ---------------------------------------------------------------- Tab order

void CRZ7ControlPanel::vBuildTabOrder(int32_t nView)
{
    // The base class goes first; everything below is appended to m_vecTabOrder after whatever it
    // leaves there.
    CFamilyControlPanel::vBuildTabOrder(nView);
    const uint32_t nIn = ulNumInputs(), nOut = ulNumOutputs();
    const auto vAdd = [this](CBaseControl* pc)
    {
        if (pc)
            m_vecTabOrder.push_back(pc);
    };
    // A strip field of every input, then of every output, as the view's strips stand.
    const auto vStripFields = [&](CTextControl* const* apc, bool bInputs, bool bOutputs)
    {
        // The array must be indexed by channel. With four inputs it visits 0 to 3 and then goes on
        // at MAX_INPUTS, skipping the slots between. The limiter and offset gain arrays are
        // indexed by output, so the cases below walk them in loops of their own.
        if (bInputs)
            for (uint32_t i = 0; i < nIn; ++i)
                vAdd(apc[i]);
        if (bOutputs)
            for (uint32_t o = 0; o < nOut; ++o)
                vAdd(apc[MAX_INPUTS + o]);
    };
    // The EQ and DEQ orders depend on this channel, which is why choosing a channel rebuilds the
    // Tab order even though the view stays the same.
    const uint32_t c = m_ulSelectedChannel.load();
    switch (nView)
    {
    case VIEW_INPUTS:
        // Tab runs across the strips one field at a time: every input's threshold, then every
        // delay, and not down a single strip.
        for (uint32_t i = 0; i < nIn; ++i)
            vAdd(m_apcCompThresholdText[i]);
        vStripFields(m_apcDelayText, true, false);
        vStripFields(m_apcGainText, true, false);
        vStripFields(m_apcChannelNameText, true, false);
        break;
    case VIEW_OUTPUTS:
        for (uint32_t o = 0; o < nOut; ++o)
            vAdd(m_apcLimiterThresholdText[o]);
        for (uint32_t o = 0; o < nOut; ++o)
            vAdd(m_apcOutEQGainText[o]);
        vStripFields(m_apcDelayText, false, true);
        vStripFields(m_apcGainText, false, true);
        vStripFields(m_apcChannelNameText, false, true);
        break;
    case VIEW_MIXER:
        for (uint32_t i = 0; i < nIn; ++i)
            vAdd(m_apcCompThresholdText[i]);
        for (uint32_t o = 0; o < nOut; ++o)
            vAdd(m_apcLimiterThresholdText[o]);
        vStripFields(m_apcDelayText, true, true);
        vStripFields(m_apcGainText, true, true);
        vStripFields(m_apcChannelNameText, true, true);
        break;
    case VIEW_MONITOR:
        for (uint32_t o = 0; o < nOut; ++o)
            vAdd(m_apcLimiterThresholdText[o]);
        vStripFields(m_apcDelayText, true, true);
        vStripFields(m_apcGainText, true, true);
        break;
    case VIEW_EQ:
        // A channel from nIn up to MAX_INPUTS - 1 is an input the model lacks. Neither branch
        // takes it, so no field is added.
        if (c < nIn)
        {
            vAdd(m_apcInHPFFreqText[c]);
            for (uint32_t b = 0; b < INPUT_BANDS; ++b)
            {
                vAdd(m_apcInBandGainText[c][b]);
                vAdd(m_apcInBandQText[c][b]);
                vAdd(m_apcInBandFreqText[c][b]);
            }
        }
        else if (c >= MAX_INPUTS && c < MAX_CHANNELS)
        {
            const uint32_t o = c - MAX_INPUTS;
            // The high-pass comes before the bands and the low-pass after them; within a band the
            // order is gain, Q, frequency.
            vAdd(m_apcOutHPFFreqText[o]);
            vAdd(m_apcOutEQGainText[o]);
            for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
            {
                vAdd(m_apcOutBandGainText[o][b]);
                vAdd(m_apcOutBandQText[o][b]);
                vAdd(m_apcOutBandFreqText[o][b]);
            }
            vAdd(m_apcOutLPFFreqText[o]);
        }
        break;
    case VIEW_DEQ:
        // An output selection adds nothing. The attack, release and ratio fields are not part of
        // this order.
        if (c < nIn)
            for (uint32_t b = 0; b < DEQ_BANDS; ++b)
                for (CTextControl* pc :
                     {m_apcDEQThresholdText[b], m_apcDEQGainText[b], m_apcDEQFreqText[b], m_apcDEQQText[b]})
                    vAdd(pc);
        break;
    case VIEW_MATRIX:
        // Goes row by row: input 0 across all outputs, then input 1. Only the gain texts are
        // visited, not the knobs that edit the same value.
        for (uint32_t i = 0; i < nIn; ++i)
            for (uint32_t o = 0; o < nOut; ++o)
                vAdd(m_apcMatrixText[i][o]);
        break;
    case VIEW_NETWORK_IN:
        // Rows by the analogue input count.
        for (uint32_t n = 0; n < nIn && n < NETWORK_CHANNELS; ++n)
            for (uint32_t o = 0; o < nOut; ++o)
                vAdd(m_apcNetMatrixText[n][o]);
        break;
    // Presets, System and Network Out have no case, so they keep the order the base class gave.
    default:
        break;
    }
}
