#include "ui/panels/rz8/RZ8ControlPanel.h"

// The views: the view switch, each view's show/hide group with its conditions, the navigation
// commands the toolkit records with an undo step of the panel's own, and those records.

#include "core/Core.h"
#include "core/ParamValue.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8PresetInfo.h"
#include "foundation/AppPreferences.h"
#include "foundation/PlatformServices.h"
#include "model/ModuleInfo.h"
#include "model/UndoRedoObject.h"
#include "ui/system/LibraryView.h"
#include "ui/panels/rz8/RZ8FailoverConfigControl.h"
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------- view switch

void CRZ8ControlPanel::vSetView(int32_t nView)
{
    // The device may steer the panel from its comms thread.
    vCallOnMainThread([this, nView]() { vSwitchView(nViewShown(nView)); });
}

int32_t CRZ8ControlPanel::nViewShown(int32_t nView) const
{
    // The mixer views are laid out for the mixer models' few channels: on a model with sixteen
    // their strips and scales stand over each other. Its navigation never leads there; a view
    // switch that asks for them (a command, a stored view) shows the device view instead.
    if (!bIsMixerModel() && (nView == VIEW_MIXER || nView == VIEW_MIXER_SYSTEM))
        return VIEW_SYSTEM;
    // A model without inputs has no input strip to edit: the page's controls would all stand at the
    // panel's corner, over the logo.
    if (nView == VIEW_INPUT_PROC && ulNumInputs() == 0)
        return VIEW_SYSTEM;
    return nView;
}

void CRZ8ControlPanel::vLayoutForView(int32_t)
{
    // A negative size is laid out as a rectangle from it to 0.
    const int32_t w = m_cViewSize.x, h = m_cViewSize.y;
    vResize(CXPRect{std::min(w, 0), std::min(h, 0), std::max(w, 0), std::max(h, 0)});
}

void CRZ8ControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    // View 134 has no page of its own; its list holds the header and the navigation, which stay
    // shown there so that the view can be left by its buttons and not only by undo.
    vShowViewList(nView, bShow);
    switch (nView)
    {
    case VIEW_OUTPUTS:
        vShowOutputsGroup(bShow);
        break;
    case VIEW_INPUT_PROC:
        vShowInputProcGroup(bShow);
        break;
    case VIEW_OUTPUT_PROC:
        vShowOutputProcGroup(bShow);
        break;
    case VIEW_PRESETS:
        vShowPresetsGroup(bShow);
        break;
    case VIEW_SYSTEM:
        vShowSystemGroup(bShow);
        break;
    case VIEW_MODULES:
        vShowModulesGroup(bShow);
        break;
    case VIEW_MODULE_EDIT:
        vShowModuleEditGroup(bShow);
        break;
    case VIEW_FAILOVER:
        vShowFailoverGroup(bShow);
        break;
    case VIEW_MONITOR:
        vShowMonitorGroup(bShow);
        break;
    case VIEW_MIXER:
        vShowMixerGroup(bShow);
        break;
    case VIEW_MIXER_SYSTEM:
        vShowSystem144Group(bShow);
        break;
    default:
        break;
    }
    vApplyNavigationRules(nView, bShow);
    if (bShow)
        vApplyLockRules(nView);
}

namespace
{
void vRZ8Show(CBaseControl* pc, bool bShow)
{
    if (pc)
        pc->vSetVisible(bShow);
}
} // namespace

void CRZ8ControlPanel::vApplyNavigationRules(int32_t nView, bool bShow)
{
    // Every view with navigation: a button the model's row has no place for would otherwise be
    // drawn where it was built, over the header.
    if (nView == VIEW_MODULE_EDIT || !bHasView(nView))
        return;
    // Only the buttons the view's list holds: the others are not the view's to show.
    const std::vector<CBaseControl*>& vecList = *pvecGetViewControls(nView);
    auto vNavShow = [&vecList](CBaseControl* pc, bool b)
    {
        if (pc && std::find(vecList.begin(), vecList.end(), pc) != vecList.end())
            pc->vSetVisible(b);
    };
    vNavShow(m_pcInputProcButton, bShow && ulNumInputs() != 0);
    vNavShow(m_pcMonitorButton, bShow && bIsOEMVariant());
    if (bIsMixerModel())
    {
        // The mixer models' row has no place for these: on every view they would lie over the
        // buttons the row does place. "Modules" stays on its own view, where it stands in the
        // place of the view-144 "System" button, which that view lacks.
        vNavShow(m_pcFailoverButton, false);
        vNavShow(m_pcSystemButton, false);
        vNavShow(m_pcOutputsButton, false);
        if (nView != VIEW_MODULES)
            vNavShow(m_pcModulesButton, false);
        if (nView == VIEW_MONITOR)
        {
            vNavShow(m_pcMixerButton, false);
            vNavShow(m_pcMixerSystemButton, false);
        }
    }
    else
    {
        vNavShow(m_pcMixerButton, false);
        vNavShow(m_pcMixerSystemButton, false);
    }
}

void CRZ8ControlPanel::vShowInputProcGroup(bool bShow)
{
    vRZ8Show(m_pcSmaartControl, bShow && m_bShowSmaart.load());
    const uint32_t ulInputs = ulNumInputs();
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
        vRZ8Show(m_pcInputSelectButton[i], bShow && i < ulInputs);
    const bool bSubPage6 = m_nChannelSubPage.load() == 6;
    const int32_t c = m_nChannel.load();
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
        vRZ8Show(m_pcInputAddBandButton[i], bShow && bSubPage6 && int32_t(i) == c);
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
    {
        // The strip of the edited input; its compressor's graph, meter and timing only while the
        // compressor acts. The total gain is the input's gain here: not shown.
        const bool bEdited = bShow && int32_t(i) == c;
        m_cStripGroups.vShow(i, STRIP_EDITED, bEdited);
        vRZ8Show(m_pcShowInSystemViewCheckBox[i], bEdited);
        m_cStripGroups.vShow(i, STRIP_TOTAL_GAIN, false);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcInputHPFTypeButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputHPFFreqText[i]),
                                 static_cast<CBaseControl*>(m_pcInputHPFBypassButton[i])})
            vRZ8Show(pc, bEdited);
        // The equaliser of the edited input on the PEQ page.
        const bool bEQ = bEdited && bSubPage6;
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPEQGraph[i]),
                                 static_cast<CBaseControl*>(m_pcInputRemoveBandButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputBandTypeIndicator[i]),
                                 static_cast<CBaseControl*>(m_pcInputBandGainText[i]),
                                 static_cast<CBaseControl*>(m_pcInputBandFreqText[i]),
                                 static_cast<CBaseControl*>(m_pcInputBandQText[i]),
                                 static_cast<CBaseControl*>(m_pcInputBandBypassButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputNextBandButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputPrevBandButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputBandNumberText[i])})
            vRZ8Show(pc, bEQ);
        m_cStripGroups.vShow(i, STRIP_COMPRESSOR, bEdited && bIsCompressorActive(i));
    }
    // The edited input's source rows; the mixer models choose no input sources here.
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
        for (uint32_t k = 0; k < SOURCE_SLOTS; ++k)
        {
            const bool bEdited = bShow && int32_t(i) == c;
            vRZ8Show(m_pcInputSourceTypeCombo[i][k], bEdited && !bIsMixerModel());
            vRZ8Show(m_pcInputSourceCombo[i][k], bEdited && !bIsMixerModel());
            vRZ8Show(m_pcInputSourceGainKnob[i][k], bEdited);
            vRZ8Show(m_pcInputSourceGainText[i][k], bEdited);
        }
    // The dynamic-EQ page: its graph on sub-page 7, its controls only while an input is edited.
    const bool bDEQ = bShow && m_nChannelSubPage.load() == 7;
    vRZ8Show(m_pcDEQGraph, bDEQ);
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcDEQTypeButton), static_cast<CBaseControl*>(m_pcDEQGainText),
          static_cast<CBaseControl*>(m_pcDEQFreqText), static_cast<CBaseControl*>(m_pcDEQQText),
          static_cast<CBaseControl*>(m_pcDEQBypassButton), static_cast<CBaseControl*>(m_pcDEQThresholdText),
          static_cast<CBaseControl*>(m_pcDEQAttackText), static_cast<CBaseControl*>(m_pcDEQReleaseText),
          static_cast<CBaseControl*>(m_pcDEQRatioText), static_cast<CBaseControl*>(m_pcDEQCompGraph),
          static_cast<CBaseControl*>(m_pcDEQModeCombo)})
        vRZ8Show(pc, bDEQ && c >= 0 && c < int32_t(MAX_INPUTS));
    vRZ8Show(m_pcEQButton, bShow && !bIsUGF35());
    vRZ8Show(m_pcDEQButton, bShow && !bIsUGF35());
    const bool bOutput = c >= int32_t(MAX_INPUTS);
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
    {
        // The FIR tools are offered only with the preference on, and only for the output edited.
        const bool bFIR = bShow && bGetShowFIRConfig() && bOutput && int32_t(o + MAX_INPUTS) == c;
        vRZ8Show(m_pcFIRConfigButton[o], bFIR);
        vRZ8Show(m_pcRemoveFIRButton[o], bFIR);
    }
}

void CRZ8ControlPanel::vShowOutputProcGroup(bool bShow)
{
    vRZ8Show(m_pcSmaartControl, bShow && m_bShowSmaart.load());
    const int32_t c = m_nChannel.load();
    const uint32_t ulSlots = ulNumModuleSlots();
    for (uint32_t m = 0; m < MAX_MODULES; ++m)
        vRZ8Show(m_pcModuleSelectButton[m],
                 bShow && m < ulSlots && m_pcDevice->bIsModuleSlotUsed(int32_t(m)));
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
    {
        // An output button stands under its module's button: an output no module drives has no place.
        const int32_t m = m_pcDevice->nGetModuleOfChannel(int32_t(o + MAX_INPUTS));
        vRZ8Show(m_pcOutputSelectButton[o], bShow && o < ulNumOutputs() && m >= 0 && uint32_t(m) < ulSlots &&
                                                m_pcDevice->bIsModuleSlotUsed(m));
        vRZ8Show(m_pcOutputAddBandButton[o], bShow && int32_t(o + MAX_INPUTS) == c);
        const bool bFIR = bShow && bGetShowFIRConfig() && int32_t(o + MAX_INPUTS) == c;
        vRZ8Show(m_pcFIRConfigButton[o], bFIR);
        vRZ8Show(m_pcRemoveFIRButton[o], bFIR);
    }
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
    {
        // The strip of the edited output. Its limiter runs on band 2 alone in single-band mode (the
        // automatic attack follows the high-pass there), so band 2's column shows at all times and
        // band 1's, its meter and the crossover only in dual-band mode.
        const bool bEdited = bShow && int32_t(o + MAX_INPUTS) == c;
        const uint32_t ulStrip = MAX_INPUTS + o;
        m_cStripGroups.vShow(ulStrip, STRIP_EDITED, bEdited);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPEQGraph[o + MAX_INPUTS]),
                                 static_cast<CBaseControl*>(m_pcOutputRemoveBandButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputBandTypeIndicator[o]),
                                 static_cast<CBaseControl*>(m_pcOutputBandGainText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputBandQText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputBandFreqText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputBandBypassButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputHPFTypeButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFTypeButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputHPFFreqText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFFreqText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFBypassButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputNextBandButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputPrevBandButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputBandNumberText[o])})
            vRZ8Show(pc, bEdited);
        m_cStripGroups.vShow(ulStrip, STRIP_DUAL_BAND, bEdited && bIsDualBandLimiter(o));
    }
    vShowOutputSources(bShow);
    for (uint32_t s = 0; s < GROUP_SLOTS; ++s)
    {
        CButtonControl* pc = m_pcGroupSlotButton[s];
        if (!pc)
            continue;
        if (!bShow)
        {
            pc->vSetVisible(false);
            continue;
        }
        const auto* pcSlots = m_pcDevice->pcGetSystemGroups(0);
        const RZ8PresetInfo* pcNames = m_pcDevice->pcGetPresetInfo(0);
        const bool bInUse = pcSlots && pcNames && pcNames->bIsSystemGroupInUse(s);
        pc->m_strCaption = bInUse ? CXPString((*pcSlots)[s].strGetName().c_str()) : CXPString("Not In Use");
        pc->vSetVisible(m_pcDevice->bIsChannelInSystemGroup(c, int32_t(s)));
    }
}

void CRZ8ControlPanel::vShowPresetsGroup(bool bShow)
{
    // The list of view 3 has shown or hidden everything; the categories a model lacks go again.
    const bool bInputs = ulNumInputs() != 0;
    if (bIsUGF35())
    {
        for (uint32_t k : {0u, 4u, 5u, 6u})
            vRZ8Show(m_pcRecallOptionTabButton[k], false);
        vRZ8Show(m_pcRecallOptionTabButton[1], bShow && bInputs);
    }
    else
    {
        vRZ8Show(m_pcRecallOptionTabButton[0], bShow && bInputs);
        vRZ8Show(m_pcRecallOptionTabButton[1], bShow && bInputs);
    }
    // A category the device lacks lies under the next one's button: neither its caption shows
    // through that button nor does a click on it choose the category.
    for (uint32_t k = 0; k < RECALL_OPTION_TABS; ++k)
        if (!bHasRecallCategory(k))
            vRZ8Show(m_pcRecallOptionTabButton[k], false);
    // The mixer models have no "Reset Names" on this page.
    if (bIsMixerModel())
        vRZ8Show(m_pcResetNamesButton, false);
}

void CRZ8ControlPanel::vShowSystemGroup(bool bShow)
{
    vShowDeviceSubPages(bShow, true);
    // The overview of the channels the model has; the tall status text has the room of the
    // inputs' overview only on the models without inputs.
    vShowSystemMeters(bShow);
    vRZ8Show(m_pcInfoText, bShow && ulNumInputs() == 0);
    vShowNetworkFields(bShow, true);
}

void CRZ8ControlPanel::vShowNetworkFields(bool bShow, bool bFollowDHCP)
{
    // "Advanced" (command 68) opens the address for editing: only then can DHCP be changed and the
    // settings applied, and a fixed address needs its mask.
    const bool bEditing = bShow && m_pcDevice->bGetSettingsFlag();
    vRZ8Show(m_pcIPModeCheckBox, bEditing);
    vRZ8Show(m_pcIPApplyButton, bEditing);
    bool bDHCP = false;
    if (bFollowDHCP && bEditing && m_pcCore)
        bDHCP = m_pcCore->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, 69, 0, 0}).ulValue != 0;
    vRZ8Show(m_pcIPPrefixText, bEditing && !bDHCP);
}

void CRZ8ControlPanel::vShowDeviceSubPages(bool bShow, bool bSystemView)
{
    vShowSystemSubPages(bShow);
    CRZ8Device& d = *m_pcDevice;
    const int32_t nPage = m_nSystemSubPage.load();
    // A contact input's preset only for the modes that recall one.
    if (nPage == 101)
        for (uint32_t g = 0; g < GPIO_INPUTS; ++g)
        {
            const uint32_t ulMode = uint32_t(d.m_cDeviceInfo.m_alDeviceValues88[g]) & 0x7u;
            vRZ8Show(m_pcGPIOModeCombo[g], bShow);
            vRZ8Show(m_pcGPIOPresetCombo[g], bShow && ulMode >= 3 && ulMode <= 5);
        }
    const bool b111 = bShow && nPage == 111;
    const bool bOnline = d.bIsConnected();
    const bool bEVE = d.m_bEVEFlashSupported;
    vRZ8Show(m_pcUpgradeFirmwareButton, b111 && bOnline && d.bIsFirmwareUpdateAvailable());
    vRZ8Show(m_pcSetDeviceTimeButton,
             b111 && ((bOnline && (d.m_nClockOffset < -60 || d.m_nClockOffset > 60)) || bEVE));
    vRZ8Show(m_pcSetEDFFileButton, bSystemView && b111 && bEVE);
    vRZ8Show(m_pcSetRTCFreqButton, b111 && bEVE);
    // The older units report their images only from that firmware on.
    const bool bImages = bEVE && (!bIsGF73() || d.ulGetFirmwareVersion() > 10300980u);
    vRZ8Show(m_pcGetFirmwareImagesButton, b111 && bImages);
    vRZ8Show(m_pcGetErrorLogButton, b111);
    vRZ8Show(m_pcFIRDelayCompCheckBox, b111);
    // Daylight saving is set on the Screen page, and only where the unit keeps its clock itself.
    vRZ8Show(m_pcDaylightSavingsCheckBox, bShow && nPage == 109 && bEVE);
    vRZ8Show(m_pcSecuritySettingsButton, false);
}

void CRZ8ControlPanel::vUpdateEdfFileButton()
{
    vCallOnMainThread(
        [this]()
        {
            const CRZ8Device& d = *m_pcDevice;
            const bool b111 = m_nSystemSubPage.load() == 111;
            const bool bEVE = d.m_bEVEFlashSupported;
            vRZ8Show(m_pcSetEDFFileButton, nGetCurrentView() == VIEW_SYSTEM && b111 && bEVE);
            // The page is shown again with the buttons as they now stand.
            PostUIMessage(m_pcCore, UIMSG_RESET_ACTIVE_PAGE,
                          reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)), 0);
            vRZ8Show(m_pcSetDeviceTimeButton, b111 && (((d.m_nClockOffset < -60 || d.m_nClockOffset > 60) &&
                                                        m_pcDevice->bIsConnected()) ||
                                                       bEVE));
        });
}

void CRZ8ControlPanel::vShowSystemSubPages(bool bShow)
{
    static constexpr int32_t s_anPages[4] = {101, 109, 110, 111};
    const int32_t nPage = m_nSystemSubPage.load();
    for (size_t i = 0; i < m_vecSystemSubPageControls.size(); ++i)
        for (CBaseControl* pc : m_vecSystemSubPageControls[i])
            pc->vSetVisible(bShow && nPage == s_anPages[i]);
}

void CRZ8ControlPanel::vShowModulesGroup(bool bShow)
{
    CRZ8Device& d = *m_pcDevice;
    const uint32_t ulSlots = ulNumModuleSlots();
    // Outputs driven by no module in use have no place on the page.
    std::array<bool, MAX_OUTPUTS> abPlaced{};
    for (uint32_t m = 0; m < ulSlots; ++m)
    {
        // A module the order does not place has no strip on the page.
        const bool bUsed = bShow && d.bIsModuleSlotUsed(int32_t(m)) && bIsModulePlaced(int32_t(m));
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcModuleNameText[m]),
                                 static_cast<CBaseControl*>(m_pcModuleGainText[m]),
                                 static_cast<CBaseControl*>(m_pcModuleFader[m]),
                                 static_cast<CBaseControl*>(m_pcModuleMuteButton[m]),
                                 static_cast<CBaseControl*>(m_pcModuleDelayText[m]),
                                 static_cast<CBaseControl*>(m_pcModulePolarityButton[m]),
                                 static_cast<CBaseControl*>(m_pcModuleEditButton[m]),
                                 static_cast<CBaseControl*>(m_pcModuleInfoButton[m]),
                                 static_cast<CBaseControl*>(m_pcModuleLabelText[m]),
                                 static_cast<CBaseControl*>(m_pcModuleCheckBox[m])})
            vRZ8Show(pc, bUsed);
        if (!bUsed)
            continue;
        const uint32_t n = d.ulGetModuleNumChannels(int32_t(m));
        // A module of several channels is edited channel by channel.
        if (n > 1)
            vRZ8Show(m_pcModuleEditButton[m], false);
        for (uint32_t k = 0; k < n; ++k)
        {
            const int32_t c = d.nGetModuleChannelOutput(int32_t(m), int32_t(k));
            if (c < 0 || uint32_t(c) >= ulNumOutputs())
                continue;
            const size_t o = size_t(c);
            abPlaced[o] = true;
            // One channel: the module's own strip stands for it; its meter stays.
            const bool bStrip = n > 1;
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputPageFader[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPageGainText[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPageNameText[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPageMuteButton[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPagePolarityButton[o]),
                                     static_cast<CBaseControl*>(m_pcOutputEditButton[o])})
                vRZ8Show(pc, bStrip);
            vRZ8Show(m_pcOutputPageMeter[o], true);
        }
    }
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
        if (!abPlaced[o] || !bShow)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputPageFader[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPageGainText[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPageNameText[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPageMuteButton[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPagePolarityButton[o]),
                                     static_cast<CBaseControl*>(m_pcOutputEditButton[o]),
                                     static_cast<CBaseControl*>(m_pcOutputPageMeter[o])})
                vRZ8Show(pc, false);
    vRZ8Show(m_pcLoadCustomModuleButton, false);
    vRZ8Show(m_pcModuleLibraryButton, bShow);
    vRZ8Show(m_pcLibraryView, bShow && m_bPopupOpen.load());
}

void CRZ8ControlPanel::vShowOutputsGroup(bool bShow)
{
    // Sub-page 106 shows the analogue and AES grids, 107 the network grid.
    const bool b106 = m_nOutputSubPage.load() == 106;
    vRZ8Show(m_pcOutputRouting[0], bShow && b106);
    vRZ8Show(m_pcOutputRouting[1], bShow && b106);
    vRZ8Show(m_pcOutputRouting[2], bShow && !b106);
    vShowRoutingMeterBars(bShow && b106, bShow && !b106);
}

void CRZ8ControlPanel::vShowFailoverGroup(bool bShow)
{
    // The priority editors of the failover input the page shows.
    const int32_t nPage = m_nFailoverPage.load();
    for (uint32_t k = 0; k < MAX_FAILOVER; ++k)
        for (CRZ8FailoverConfigControl* pc : m_pcFailoverConfig[k])
            vRZ8Show(pc, bShow && int32_t(k) == nPage);
    // A model without failover inputs (the 601) has nothing to monitor, time or reset: the page's
    // controls, which the layout leaves where they were built, stay hidden.
    if (ulNumFailoverChannels() == 0)
    {
        vRZ8Show(m_pcFailoverMonitor, false);
        vRZ8Show(m_pcFailoverTimeCombo, false);
        vRZ8Show(m_pcFailoverCheckBox, false);
        vRZ8Show(m_pcFailoverResetButton, false);
        for (CButtonControl* pc : m_pcFailoverRippleButton)
            vRZ8Show(pc, false);
    }
}

void CRZ8ControlPanel::vShowMixerGroup(bool bShow)
{
    // Strips of inputs and outputs the model lacks stay hidden.
    for (uint32_t i = ulNumInputs(); i < MAX_INPUTS; ++i)
    {
        m_cStripGroups.vShow(i, STRIP_MIXER, false);
        vRZ8Show(m_pcMixerChannelNameText[i], false);
    }
    for (uint32_t o = ulNumOutputs(); o < MAX_OUTPUTS; ++o)
        m_cStripGroups.vShow(MAX_INPUTS + o, STRIP_MIXER, false);
    for (uint32_t i = ulNumInputs(); i < MAX_INPUTS; ++i)
        vRZ8Show(m_pcEQThumbButton[i], false);
    vRZ8Show(m_pcLibraryView, bShow && m_bPopupOpen.load());
    vShowNetworkFields(bShow, false);
    // Source trims show in a module's block for its first output only, and an output's
    // gain-reduction meters only inside its module's block (both set below).
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
    {
        for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
        {
            vRZ8Show(m_pcOutputSourceGainKnob[o][k], false);
            vRZ8Show(m_pcOutputSourceGainText[o][k], false);
        }
        vRZ8Show(m_pcSystemLimiterGRMeter[o], false);
        vRZ8Show(m_pcSystemLimiterGRMeter[MAX_OUTPUTS + o], false);
    }
    // A slot's strip only while it holds a module; a one-way module is edited on its own strip,
    // a module of several ways on its outputs' strips.
    for (uint32_t m = 0; m < MAX_MODULES; ++m)
    {
        const bool bUsed = bShow && m < ulNumModuleSlots() && m_pcDevice->bIsModuleSlotUsed(int32_t(m)) &&
                           bIsModulePlaced(int32_t(m));
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcModuleNameText[m]),
                                 static_cast<CBaseControl*>(m_pcModuleLabelText[m]),
                                 static_cast<CBaseControl*>(m_pcModuleInfoButton[m]),
                                 static_cast<CBaseControl*>(m_pcModuleDelayText[m]),
                                 static_cast<CBaseControl*>(m_pcModuleMuteButton[m]),
                                 static_cast<CBaseControl*>(m_pcModulePolarityButton[m]),
                                 static_cast<CBaseControl*>(m_pcModuleGainText[m]),
                                 static_cast<CBaseControl*>(m_pcModuleFader[m]),
                                 static_cast<CBaseControl*>(m_pcModuleCheckBox[m])})
            vRZ8Show(pc, bUsed);
        const uint32_t w = bUsed ? m_pcDevice->ulGetModuleNumChannels(int32_t(m)) : 0;
        vRZ8Show(m_pcModuleEditButton[m], bUsed && w == 1);
        if (const int32_t a0 = w ? m_pcDevice->nGetModuleChannelOutput(int32_t(m), 0) : -1;
            a0 >= 0 && uint32_t(a0) < ulNumOutputs())
            for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
            {
                vRZ8Show(m_pcOutputSourceGainKnob[size_t(a0)][k], bShow);
                vRZ8Show(m_pcOutputSourceGainText[size_t(a0)][k], bShow);
            }
        for (uint32_t e = 0; e < std::min<uint32_t>(w, 6); ++e)
        {
            const int32_t a = m_pcDevice->nGetModuleChannelOutput(int32_t(m), int32_t(e));
            if (a < 0 || uint32_t(a) >= ulNumOutputs())
                continue;
            vRZ8Show(m_pcSystemLimiterGRMeter[size_t(a)], bShow);
            vRZ8Show(m_pcSystemLimiterGRMeter[MAX_OUTPUTS + size_t(a)], bShow);
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputPageGainText[size_t(a)]),
                                     static_cast<CBaseControl*>(m_pcOutputPageMuteButton[size_t(a)]),
                                     static_cast<CBaseControl*>(m_pcOutputPagePolarityButton[size_t(a)]),
                                     static_cast<CBaseControl*>(m_pcOutputMixerFader[size_t(a)]),
                                     static_cast<CBaseControl*>(m_pcOutputPageNameText[size_t(a)]),
                                     static_cast<CBaseControl*>(m_pcOutputEditButton[size_t(a)])})
                vRZ8Show(pc, w > 1);
        }
    }
}

void CRZ8ControlPanel::vShowSystem144Group(bool bShow)
{
    vShowDeviceSubPages(bShow, false);
}

void CRZ8ControlPanel::vUpdateCompressorControls(uint32_t ulChannel)
{
    if (ulChannel >= MAX_INPUTS)
        return;
    vCallOnMainThread(
        [this, ulChannel]()
        {
            const bool bShown =
                nGetCurrentView() == VIEW_INPUT_PROC && m_nChannel.load() == int32_t(ulChannel);
            const bool bActive = nGetCurrentView() != VIEW_INPUT_PROC || bIsCompressorActive(ulChannel);
            vRZ8Show(m_pcCompThresholdText[ulChannel], bShown);
            m_cStripGroups.vShow(ulChannel, STRIP_COMPRESSOR, bShown && bActive);
        });
}

bool CRZ8ControlPanel::bIsDualBandLimiter(uint32_t ulOutput) const
{
    if (!m_pcCore || ulOutput >= MAX_OUTPUTS)
        return false;
    const int32_t c = int32_t(ulOutput + MAX_INPUTS);
    return m_pcCore->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, c, 16, 12, 0, 0}).ulValue == 1;
}

bool CRZ8ControlPanel::bIsCompressorActive(uint32_t ulInput) const
{
    if (!m_pcCore || ulInput >= MAX_INPUTS)
        return false;
    const CParamValue v =
        m_pcCore->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, int32_t(ulInput), 5, 0, 0, 0});
    return v.lValue != 2200;
}

bool CRZ8ControlPanel::bGetShowFIRConfig() const
{
    return m_pcCore && m_pcCore->cGetAppPreferences().m_bShowFIRConfig;
}

// ---------------------------------------------------------------- navigation commands and undo

bool CRZ8ControlPanel::bIsViewCommand(const ParamRef& cRef)
{
    if (cRef.ulChIdx != -1)
        return false;
    switch (cRef.ulMthd)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 65:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
    case 101:
    case 106:
    case 107:
    case 109:
    case 110:
    case 111:
    case 112:
    case 143:
    case 144:
    case 1003:
    case 1004:
        return true;
    default:
        return false;
    }
}

CParamValue* CRZ8ControlPanel::pcNavigationValue(const ParamRef& cRef)
{
    // The device reports a navigation command as off unless its state is the present one, and the
    // core runs only values that differ from what the device reports: the step that returns to a
    // state left behind is a press of its button.
    auto* pcValue = new CParamValue(cRef);
    pcValue->ulValueType = PVT_ONOFF;
    pcValue->ulValue = 1;
    return pcValue;
}

CParamValue* CRZ8ControlPanel::pcQueryValue(const ParamRef& cRef) const
{
    auto* pcValue = new CParamValue(m_pcCore ? m_pcCore->cGetParameter(cRef) : CParamValue());
    // The reference is what replays the step, whatever the device answered for it.
    pcValue->m_cParamRef = cRef;
    if (pcValue->ulValueType == 0)
    {
        pcValue->ulValueType = PVT_ONOFF;
        pcValue->ulValue = 1;
    }
    return pcValue;
}

CUndoRedoObject* CRZ8ControlPanel::pcCreateUndoObject(const ParamRef& cRef)
{
    if (cRef.ulChIdx != -1)
        return nullptr;
    const int32_t d = cRef.ulDeviceId;
    const int32_t m = cRef.ulMthd;
    auto cNav = [d](int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0)
    { return ParamRef{d, -1, 0, lMthd, lEx1, lEx2}; };
    auto pcMade = [](const ParamRef& r, uint32_t ulType, int32_t lValue)
    {
        auto* pc = new CParamValue(r);
        pc->ulValueType = ulType;
        pc->ulValue = uint32_t(lValue);
        pc->lValue = lValue;
        return pc;
    };
    auto pcRecord = std::make_unique<CUndoRedoObject>(UNDO_RZ8_PANEL_VIEW, static_cast<void*>(this));
    const int32_t nView = nGetCurrentView();
    switch (m)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 65:
    case 143:
    case 144:
    {
        int32_t i = 0;
        if (nView == VIEW_INPUT_PROC)
            i = m_nChannel.load();
        else if (nView == VIEW_OUTPUT_PROC)
            i = m_nModule.load();
        else if (nView == VIEW_FAILOVER)
            i = m_nFailoverPage.load();
        pcRecord->vAddValue(pcNavigationValue(cNav(nView, i)));
        break;
    }
    case 6:
        pcRecord->vAddValue(pcNavigationValue(cNav(7)));
        break;
    case 7:
        pcRecord->vAddValue(pcNavigationValue(cNav(6)));
        break;
    case 8:
        pcRecord->vAddValue(pcNavigationValue(cNav(8, m_nModule.load())));
        break;
    case 9:
        pcRecord->vAddValue(pcNavigationValue(cNav(9, m_nChannel.load())));
        break;
    case 10:
        pcRecord->vAddValue(pcNavigationValue(cNav(10, m_nChannel.load() - int32_t(MAX_INPUTS))));
        break;
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
    {
        const int32_t r = m_nPresetRecallTab.load();
        pcRecord->vAddValue(pcNavigationValue(cNav(r >= 7 ? m : 78 + r)));
        break;
    }
    case 101:
    case 109:
    case 110:
    case 111:
        pcRecord->vAddValue(pcNavigationValue(cNav(m_nSystemSubPage.load())));
        break;
    case 106:
    case 107:
        pcRecord->vAddValue(pcNavigationValue(cNav(m_nOutputSubPage.load())));
        break;
    case 112:
        pcRecord->vAddValue(pcNavigationValue(cNav(112, m_nFailoverPage.load())));
        break;
    case 1003:
    {
        const int32_t c = cRef.ulExData1;
        int32_t p = cRef.ulExData2;
        if (p == -1)
        {
            std::unique_ptr<CParamValue> pcWhere(pcQueryValue(cNav(1007, c)));
            p = int32_t(pcWhere->ulValue);
        }
        pcRecord->vAddValue(pcMade(cNav(1004, c, p), PVT_ONOFF, 1));
        pcRecord->vAddValue(pcMade(cNav(1000, c), PVT_INTEGER, p - 1));
        break;
    }
    case 1004:
    {
        const int32_t c = cRef.ulExData1;
        const int32_t b = cRef.ulExData2;
        pcRecord->vAddValue(pcMade(cNav(1003, c, b), PVT_ONOFF, 1));
        // The removed band's type, frequency, gain, Q and bypass as they are now.
        for (int32_t lMethod : {4, 2, 1, 3, 5})
            pcRecord->vAddValue(pcQueryValue(ParamRef{d, c, 3, lMethod, b, -2}));
        break;
    }
    default:
        return nullptr;
    }
    return pcRecord.release();
}

// ---------------------------------------------------------------- Tab order

namespace
{
// Appends the controls of the set whose reference carries each method in turn (the order Tab
// takes), skipping methods no control carries.
void vRZ8AppendByMethod(std::vector<CBaseControl*>& vecOut, std::initializer_list<CBaseControl*> lstSet,
                        std::initializer_list<int32_t> lstMethods)
{
    for (int32_t lMethod : lstMethods)
        for (CBaseControl* pc : lstSet)
            if (pc && pc->cGetParamRef().ulMthd == lMethod)
            {
                vecOut.push_back(pc);
                break;
            }
}
} // namespace

void CRZ8ControlPanel::vBuildTabOrder(int32_t nView)
{
    vBuildVisibleControlList(nView);
}

void CRZ8ControlPanel::vBuildVisibleControlList(int32_t nView)
{
    m_vecTabOrder.clear();
    m_pcFocusControl = nullptr;
    std::vector<CBaseControl*>& v = m_vecTabOrder;
    auto vAdd = [&v](CBaseControl* pc)
    {
        if (pc)
            v.push_back(pc);
    };
    CRZ8Device& d = *m_pcDevice;
    const int32_t c = m_nChannel.load();
    const uint32_t ulInputs = ulNumInputs();
    switch (nView)
    {
    case VIEW_INPUT_PROC:
    {
        for (uint32_t i = 0; i < ulInputs; ++i)
            vAdd(m_pcInputSelectButton[i]);
        if (c < 0 || c >= int32_t(MAX_INPUTS))
            break;
        const size_t i = size_t(c);
        vAdd(m_pcInputGainText[i]);
        for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
            vAdd(m_pcInputSourceGainText[i][k]);
        vRZ8AppendByMethod(v,
                           {m_pcCompThresholdText[i], m_pcCompAttackText[i], m_pcCompReleaseText[i],
                            m_pcCompRatioText[i], m_pcCompKneeText[i]},
                           {0, 2, 3, 1, 4});
        vAdd(m_pcInputHPFFreqText[i]);
        vAdd(m_pcInputDelayText[i]);
        if (m_nChannelSubPage.load() == 6)
        {
            vAdd(m_pcInputBandGainText[i]);
            vAdd(m_pcInputBandQText[i]);
            vAdd(m_pcInputBandFreqText[i]);
        }
        else if (m_nChannelSubPage.load() == 7)
            vRZ8AppendByMethod(v,
                               {m_pcDEQThresholdText, m_pcDEQAttackText, m_pcDEQReleaseText, m_pcDEQRatioText,
                                m_pcDEQGainText, m_pcDEQQText, m_pcDEQFreqText},
                               {5, 7, 8, 6, 1, 2, 3});
        break;
    }
    case VIEW_OUTPUT_PROC:
    {
        const int32_t o = c >= int32_t(MAX_INPUTS) ? c - int32_t(MAX_INPUTS) : c;
        if (o < 0 || o >= int32_t(MAX_OUTPUTS))
            break;
        const size_t k = size_t(o);
        vAdd(m_pcOutputGainText[k]);
        for (uint32_t j = 0; j < BUILT_SOURCE_SLOTS; ++j)
            vAdd(m_pcOutputSourceGainText[k][j]);
        vRZ8AppendByMethod(v,
                           {m_pcLimiterBand1ThresholdText[k], m_pcLimiterBand1AttackText[k],
                            m_pcLimiterBand1ReleaseText[k], m_pcLimiterBand1ClipThresholdText[k],
                            m_pcLimiterBand1ClipReleaseText[k], m_pcLimiterBand2ThresholdText[k],
                            m_pcLimiterBand2AttackText[k], m_pcLimiterBand2ReleaseText[k],
                            m_pcLimiterBand2ClipThresholdText[k], m_pcLimiterBand2ClipReleaseText[k]},
                           {1, 2, 3, 7, 8, 4, 5, 6, 9, 10});
        vAdd(m_pcOutputHPFFreqText[k]);
        vAdd(m_pcOutputLPFFreqText[k]);
        vAdd(m_pcOutputDelayText[k]);
        vAdd(m_pcOutputBandGainText[k]);
        vAdd(m_pcOutputBandQText[k]);
        vAdd(m_pcOutputBandFreqText[k]);
        break;
    }
    case VIEW_MODULES:
    {
        // Label, gain and delay in three passes over the modules the page shows, in their order.
        const std::vector<SModulePlace> vecPlaces = vecModulePlaces();
        for (const auto* paPass : {&m_pcModuleLabelText, &m_pcModuleGainText, &m_pcModuleDelayText})
            for (const SModulePlace& cPlace : vecPlaces)
                vAdd((*paPass)[size_t(cPlace.nSlot)]);
        break;
    }
    case VIEW_MODULE_EDIT:
    {
        const std::pair<const CBaseControl* const*, size_t> aFields[] = {
            {m_pcGainLimitControls.data(), 0},
            {m_pcGainLimitControls.data(), 1},
            {m_pcDelayLimitControls.data(), 0},
            {m_pcDelayLimitControls.data(), 1},
            {m_pcHPFLimitControls.data(), 0},
            {m_pcHPFLimitControls.data(), 1},
            {m_pcLPFLimitControls.data(), 0},
            {m_pcLPFLimitControls.data(), 1},
            {nullptr, 18},
            {nullptr, 19},
            {nullptr, 6},
            {nullptr, 7},
            {m_pcBandLimitControls.data(), nBandLimitSlot(0)},
            {m_pcBandLimitControls.data(), nBandLimitSlot(1)},
            {m_pcBandLimitControls.data(), nBandLimitSlot(9)},
            {m_pcBandLimitControls.data(), nBandLimitSlot(10)},
            {m_pcBandLimitControls.data(), nBandLimitSlot(4)},
            {m_pcBandLimitControls.data(), nBandLimitSlot(5)},
        };
        for (const auto& [pa, n] : aFields)
        {
            // The limiter's rows (null above) index its own, longer table.
            CBaseControl* pc = pa ? const_cast<CBaseControl*>(pa[n]) : m_pcLimiterLimitControls[n];
            if (dynamic_cast<CTextControl*>(pc))
                v.push_back(pc);
        }
        break;
    }
    case VIEW_MIXER:
    {
        std::vector<int32_t> vecUsed;
        for (const SModulePlace& cPlace : vecModulePlaces())
            vecUsed.push_back(cPlace.nSlot);
        auto nOutput = [&](int32_t s, int32_t k)
        {
            const int32_t o = d.nGetModuleChannelOutput(s, k);
            return o >= 0 && uint32_t(o) < ulNumOutputs() ? o : -1;
        };
        // Each input column's source gains down the modules' first outputs (an output has four).
        for (uint32_t i = 0; i < ulInputs && i < BUILT_SOURCE_SLOTS; ++i)
            for (int32_t s : vecUsed)
                if (const int32_t o = nOutput(s, 0); o >= 0)
                    vAdd(m_pcOutputSourceGainText[size_t(o)][i]);
        for (uint32_t i = 0; i < ulInputs; ++i)
            vAdd(m_pcMixerChannelNameText[i]);
        for (int32_t s : vecUsed)
            vAdd(m_pcModuleLabelText[size_t(s)]);
        for (uint32_t i = 0; i < ulInputs; ++i)
            vAdd(m_pcInputDelayText[i]);
        for (int32_t s : vecUsed)
            vAdd(m_pcModuleDelayText[size_t(s)]);
        for (uint32_t i = 0; i < ulInputs; ++i)
            vAdd(m_pcInputGainText[i]);
        for (int32_t s : vecUsed)
        {
            vAdd(m_pcModuleGainText[size_t(s)]);
            const uint32_t w = d.ulGetModuleNumChannels(s);
            if (w < 2)
                continue;
            for (uint32_t k = 0; k < std::min<uint32_t>(w, MODULE_WAY_COUNT); ++k)
                if (const int32_t o = nOutput(s, int32_t(k)); o >= 0)
                    vAdd(m_pcOutputPageGainText[size_t(o)]);
        }
        break;
    }
    default:
        // View 134's boxes are not built; every other view has no Tab order.
        break;
    }
}
