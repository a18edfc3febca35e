/*
 * Carries changes from the device and its settings into the panel's controls. The entry points
 * wrap most of their work in lambdas for the main thread, and the methods ending in OnMain are the
 * bodies, for callers already there. vShowViewGroup hides or shows the controls of one view and,
 * when showing, runs the lock rules last. Restrictions, the lock state and the used presets are
 * read under the device's comms mutex. The selected output and the flags for the library and
 * measurement lists are atomics that the entry points set and the show rules read.
 */
#include "ui/panels/tqn29/TQN29ControlPanel.h"

// The updates the device drives: the view switch with each view's show rules under the restriction
// word, the selected output, the Tab order, the sample rate, the graph refreshes, the library and
// measurement lists and the contact inputs' preset lists.

#include "core/Core.h"
#include "devices/common/PanelMessages.h"
#include "devices/tqn29/TQN29Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/tqn29/TQN29PresetControl.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <mutex>
#include <string>

namespace
{
void vTQN29Show(CBaseControl* pc, bool b)
{
    if (pc)
        pc->vSetVisible(b);
}

// The factory reset and the firmware images need firmware above these versions.
constexpr uint32_t TQN29_FACTORY_RESET_FIRMWARE = 200078;
constexpr uint32_t TQN29_FIRMWARE_IMAGES_FIRMWARE = 200087;
} // namespace

// ---------------------------------------------------------------- the device's entry points

void CTQN29ControlPanel::vSetView(int32_t nView)
{
    // The number is captured by value because the caller may have returned by the time the lambda
    // runs. The panel is captured as a bare pointer and has to outlive the call.
    vCallOnMainThread([this, nView]() { vSwitchView(nView); });
}

// The range is tested inside the lambda, and an output the panel doesn't have leaves the selection
// as it was. The Tab order is rebuilt because in the EQ view it lists the selected output's texts;
// this also clears the focus.
void CTQN29ControlPanel::vSelectChannel(uint32_t ulChannel)
{
    vCallOnMainThread(
        [this, ulChannel]()
        {
            if (ulChannel >= m_ulOutputs)
                return;
            m_nSelectedChannel = static_cast<int32_t>(ulChannel);
            vBuildTabOrder(nGetCurrentView());
        });
}

void CTQN29ControlPanel::vRelayout()
{
    vCallOnMainThread([this]() { vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}); });
}

// The flag goes to the graphs of all outputs, not just the selected one, so the choice holds when
// another output is selected.
void CTQN29ControlPanel::vSetShowGlobalEQ(bool bShow)
{
    vCallOnMainThread(
        [this, bShow]()
        {
            for (CPEQControl* pc : m_apcPEQGraph)
                if (pc)
                    pc->m_bShowOverlays = bShow ? 1 : 0;
        });
}

// Stores the flag without going to the main thread, which an atomic allows. Nothing is shown or
// hidden here: the flag counts when vShowOutputPage next runs.
void CTQN29ControlPanel::vSetLibraryShown(bool bShown)
{
    m_bLibraryShown = bShown;
}

void CTQN29ControlPanel::vSetMeasurementShown(bool bShown)
{
    m_bSmaartShown = bShown;
}

void CTQN29ControlPanel::vUpdateSmaartControl()
{
    vCallOnMainThread(
        [this]()
        {
            m_pcSmaartControl->vClampScroll();
            // The scroll position is kept in range in any view, but a redraw is asked for just
            // while the control is on screen. The rectangle is allocated because the message can
            // outlive this call; it travels with the message and is not deleted here.
            if (m_bSmaartShown && nGetCurrentView() == VIEW_EQ)
                PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, reinterpret_cast<uint64_t>(this),
                              reinterpret_cast<uint64_t>(new CXPRect(m_pcSmaartControl->m_cRect)));
        });
}

void CTQN29ControlPanel::vStartPresetRename()
{
    vCallOnMainThread(
        [this]()
        {
            if (nGetCurrentView() == VIEW_PRESETS && m_pcPresetList)
                m_pcPresetList->vStartRenameEditor();
        });
}

void CTQN29ControlPanel::vRebuildCurves()
{
    vCallOnMainThread([this]() { vRebuildCurvesOnMain(); });
}

// Belongs on the main thread, where vResize calls it directly. It marks the curves of graph and
// thumbnail as dirty together, so that both show the same state.
void CTQN29ControlPanel::vRebuildCurvesOnMain()
{
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        if (m_apcPEQGraph[o])
            m_apcPEQGraph[o]->vSetAllCurvesDirty();
        if (m_apcEQThumbnail[o])
            m_apcEQThumbnail[o]->vSetAllCurvesDirty();
    }
}

void CTQN29ControlPanel::vUpdatePresetComboBoxes()
{
    vCallOnMainThread([this]() { vUpdatePresetComboBoxesOnMain(); });
}

// Empties the lists first, so that repeated calls don't pile up entries. The presets form the
// outer loop, so each name is fetched once and then added to all the lists.
void CTQN29ControlPanel::vUpdatePresetComboBoxesOnMain()
{
    for (int32_t i = static_cast<int32_t>(GPIO_INPUTS) - 1; i >= 0; --i)
        if (m_apcGPIOPresetCombo[i])
            m_apcGPIOPresetCombo[i]->vRemoveAllItems();
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    for (int32_t a = 0; a < 10; ++a)
    {
        const ParamRef r{lDev, -1, 0, 16, a, 0};
        std::string strName =
            (m_pcCore ? m_pcCore->cGetParameter(r) : m_pcDevice->cGetParameter(r)).strValue.sGetString();
        // A slot without a preset reads "--": it shows its number instead.
        if (strName == "--")
            strName = std::to_string(a + 1) + " ";
        // The entry's value stays the zero-based slot whatever its text: slot a = 2 reading "--"
        // is listed as "3 " with the value 2.
        for (int32_t i = static_cast<int32_t>(GPIO_INPUTS) - 1; i >= 0; --i)
            if (m_apcGPIOPresetCombo[i])
                m_apcGPIOPresetCombo[i]->vAddItem(CXPString(strName), a);
    }
}

void CTQN29ControlPanel::vSetSampleRate(uint32_t ulRate)
{
    vCallOnMainThread([this, ulRate]() { vSetSampleRateOnMain(ulRate); });
}

void CTQN29ControlPanel::vSetSampleRateOnMain(uint32_t ulRate)
{
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        if (m_apcPEQGraph[o])
            m_apcPEQGraph[o]->m_ulSampleRate = ulRate;
        if (m_apcHPFTypeButton[o])
            m_apcHPFTypeButton[o]->vSetAllow48dB(true);
        if (m_apcLPFTypeButton[o])
            m_apcLPFTypeButton[o]->vSetAllow48dB(true);
    }
    vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
    // Without a core there is nowhere to post the redraw, but the rate and the layout have been
    // set all the same.
    if (m_pcCore)
        PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uint64_t>(this), 0);
}

// ---------------------------------------------------------------- restriction word

bool CTQN29ControlPanel::bIsLockOptionInForce(uint32_t ulOption) const
{
    // Written on the comms thread under the device's comms mutex when the unit reports it.
    std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
    // The mutex is recursive, so code that already holds it can ask too.
    return m_pcDevice->cRestrictions().bIsRestricted(ulOption);
}

// ---------------------------------------------------------------- views

void CTQN29ControlPanel::vLayoutForView(int32_t nView)
{
    // The pages whose strips move with the view are laid out again; the others keep their places.
    if (nView == VIEW_OUTPUTS_1_8 || nView == VIEW_OUTPUTS_9_16 || nView == VIEW_ALL_OUTPUTS ||
        nView == VIEW_RESTRICTED)
        vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

// The lock rules come after the show rules, which would otherwise turn on again what the lock
// rules had changed. They are skipped when hiding. An unknown view number changes nothing.
void CTQN29ControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    switch (nView)
    {
    case VIEW_OUTPUTS_1_8:
    case VIEW_OUTPUTS_9_16:
        vShowOutputPage(nView, bShow);
        break;
    case VIEW_EQ:
        vShowEQView(bShow);
        break;
    case VIEW_MATRIX:
    case VIEW_PRESETS:
    case VIEW_ALL_OUTPUTS:
        vShowViewList(nView, bShow);
        vShowCommonTabs(bShow);
        break;
    case VIEW_SYSTEM:
        vShowSystemView(bShow);
        break;
    case VIEW_RESTRICTED:
        vShowRestrictedView(bShow);
        break;
    default:
        return;
    }
    if (bShow)
        vApplyLockRules(nView);
}

void CTQN29ControlPanel::vShowCommonTabs(bool b)
{
    for (CBaseControl* pc :
         {m_pcOutputs1to8Tab, m_pcOutputs9to16Tab, m_pcEQTab, m_pcMatrixTab, m_pcPresetsTab, m_pcSystemTab})
        vTQN29Show(pc, b);
}

void CTQN29ControlPanel::vShowOutputPage(int32_t nView, bool b)
{
    vShowViewList(nView, b);
    vShowCommonTabs(b);
    // The module library belongs to the maker's own brand.
    vTQN29Show(m_pcModuleLibraryButton, b && !bIsWEN());
    vTQN29Show(m_pcLibraryView, b && m_bLibraryShown.load());
}

// The selection is read once, so the whole method works with one output even if another is
// selected meanwhile. A negative selection turns into a large number in the cast and matches no
// output, which leaves all the per-output controls hidden.
void CTQN29ControlPanel::vShowEQView(bool b)
{
    const uint32_t ulSel = static_cast<uint32_t>(m_nSelectedChannel.load());
    for (uint32_t o = 0; o < m_ulChannels; ++o)
    {
        vTQN29Show(m_apcChannelButton[o], b);
        vTQN29Show(m_apcLinkedNamesText[o], b && o == ulSel);
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        const bool bThis = b && o == ulSel;
        for (uint32_t k = 0; k < BANDS; ++k)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_apcBandTypeButton[o][k]),
                                     static_cast<CBaseControl*>(m_apcBandGainText[o][k]),
                                     static_cast<CBaseControl*>(m_apcBandFreqText[o][k]),
                                     static_cast<CBaseControl*>(m_apcBandQText[o][k]),
                                     static_cast<CBaseControl*>(m_apcBandBypassButton[o][k])})
                vTQN29Show(pc, bThis);
        for (CBaseControl* pc :
             {static_cast<CBaseControl*>(m_apcPEQGraph[o]), static_cast<CBaseControl*>(m_apcHPFTypeButton[o]),
              static_cast<CBaseControl*>(m_apcLPFTypeButton[o]),
              static_cast<CBaseControl*>(m_apcHPFFreqText[o]),
              static_cast<CBaseControl*>(m_apcLPFFreqText[o]),
              static_cast<CBaseControl*>(m_apcLPFBypassButton[o]),
              static_cast<CBaseControl*>(m_apcBypassAllEQButton[o]),
              static_cast<CBaseControl*>(m_apcForceFlatButton[o])})
            vTQN29Show(pc, bThis);
        // The offset gain leaves its strip for a place right of Force Flat while the EQ view shows.
        if (b && m_apcOffsetGainText[o] && m_apcForceFlatButton[o])
        {
            // The move is made here because vLayoutForView doesn't lay out the EQ view. Width and
            // height are kept: with Force Flat ending at 80 the text starts at 180. The output
            // views do get a new layout, and vLayoutStrips then puts the text back in its strip.
            const CXPRect f = m_apcForceFlatButton[o]->m_cRect;
            const CXPRect g = m_apcOffsetGainText[o]->m_cRect;
            const int32_t x = f.right + iScale(100);
            m_apcOffsetGainText[o]->vSetRect(
                CXPRect{x, f.top, x + (g.right - g.left), f.top + (g.bottom - g.top)});
        }
        vTQN29Show(m_apcOffsetGainText[o], bThis);
    }
    vShowCommonTabs(b);
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcIDButton), static_cast<CBaseControl*>(m_pcStatusText),
          static_cast<CBaseControl*>(m_pcLogo), static_cast<CBaseControl*>(m_pcDeviceNameText),
          static_cast<CBaseControl*>(m_pcHeaderInfoText), static_cast<CBaseControl*>(m_pcCurrentPresetText),
          static_cast<CBaseControl*>(m_pcShowGlobalEQButton), static_cast<CBaseControl*>(m_pcSmaartButton)})
        vTQN29Show(pc, b);
    vTQN29Show(m_pcSmaartControl, b && m_bSmaartShown.load());
}

// Hiding is done after the list and the tabs. When showing, the statements after the return refine
// what the list turned on, so they have to follow it.
void CTQN29ControlPanel::vShowSystemView(bool b)
{
    vShowViewList(VIEW_SYSTEM, b);
    vShowCommonTabs(b);
    if (!b)
        return;
    // The contact inputs' preset lists name the presets the device holds now: presets that came
    // from a system file or a preset library before the panel was built were never listed.
    vUpdatePresetComboBoxesOnMain();
    bool bLocked = false, bStatic = false;
    uint32_t ulFirmware = 0;
    uint8_t aucGPIO[GPIO_INPUTS] = {};
    {
        // The values are copied under one lock, so they belong to the same moment, and the mutex
        // is free again before the controls change. Entries beyond the device's count stay 0,
        // which hides their preset lists below.
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        bLocked = m_pcDevice->bIsLocked();
        ulFirmware = m_pcDevice->ulGetFirmwareVersion();
        bStatic = m_pcDevice->m_bStaticIPSelected;
        for (uint32_t i = 0; i < GPIO_INPUTS && i < TQN29_GPIO_COUNT; ++i)
            aucGPIO[i] = m_pcDevice->m_sDeviceInfo.ucGPIOConfig[i];
    }
    const bool bOnline = m_pcDevice->bIsConnected();
    m_pcLockButton->m_strCaption = CXPString(bLocked ? "Unlock Device" : "Lock Device");
    vTQN29Show(m_pcUpgradeFirmwareButton, bOnline && m_pcDevice->bIsFirmwareUpdateAvailable());
    const bool bShift = m_pcDevice->m_bShiftAtPanelOpen;
    // Both comparisons are strict: firmware 200078 itself still hides this button and 200079 is
    // the first to show it. The images button follows the same pattern with its own limit.
    vTQN29Show(m_pcFactoryResetFirmwareButton,
               bOnline && bShift && ulFirmware > TQN29_FACTORY_RESET_FIRMWARE);
    vTQN29Show(m_pcGetFirmwareImagesButton, bOnline && bShift && ulFirmware > TQN29_FIRMWARE_IMAGES_FIRMWARE);
    for (uint32_t i = 0; i < GPIO_INPUTS; ++i)
    {
        // The low three bits hold the function, and just 3 and 4 call for a preset list. A byte of
        // 0x0B gives 3 and shows the list, while 0x05 gives 5 and hides it.
        const uint32_t ulFunction = aucGPIO[i] & 0x07u;
        vTQN29Show(m_apcGPIOPresetCombo[i], ulFunction == 3 || ulFunction == 4);
        vTQN29Show(m_apcGPIOFunctionCombo[i], true);
    }
    vTQN29Show(m_pcAdvancedButton, true);
    vTQN29Show(m_pcIPAddressText, true);
    vTQN29Show(m_pcDHCPCheckBox, bStatic);
    vTQN29Show(m_pcApplyIPButton, bStatic);
    bool bDHCPClear = false;
    // The parameter is asked for just when it can matter, since the mask text needs both the
    // static setting and a value of 0.
    if (bStatic)
    {
        const ParamRef r{m_pcDevice->m_ulDeviceId, -1, 0, 43, 0, 0};
        bDHCPClear = (m_pcCore ? m_pcCore->cGetParameter(r) : m_pcDevice->cGetParameter(r)).ulValue == 0;
    }
    vTQN29Show(m_pcSubnetMaskText, bStatic && bDHCPClear);
}

void CTQN29ControlPanel::vShowRestrictedView(bool b)
{
    vShowViewList(VIEW_RESTRICTED, b);
    if (!b)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
    // Button p stands for preset p and is hidden while that slot is unused. The bound is tested
    // before the array is read, so a button beyond the last preset is hidden without reading past
    // the end.
    for (uint32_t p = 0; p < RECALL_BUTTONS; ++p)
        vTQN29Show(m_apcRecallButton[p], p < TQN29_NUM_PRESETS && m_pcDevice->m_abPresetUsed[p] == 1);
}

// ---------------------------------------------------------------- Tab order

void CTQN29ControlPanel::vBuildTabOrder(int32_t nView)
{
    // The list and the focus are cleared before the view is looked at, so a view without a case
    // here, or an early return, ends with no Tab stops and no focus on a control that has gone.
    m_vecTabOrder.clear();
    m_pcFocusControl = nullptr;
    auto vAdd = [this](CBaseControl* pc)
    {
        if (pc)
            m_vecTabOrder.push_back(pc);
    };
    const uint32_t ulHalf = m_pcDevice->ulGetNumOutputs() / 2;
    switch (nView)
    {
    case VIEW_OUTPUTS_1_8:
    case VIEW_OUTPUTS_9_16:
    {
        if (m_pcDevice->ulGetNumOutputs() <= 1)
            return;
        // The second page runs to m_ulOutputs and so takes the odd one: 16 outputs split into 0 to
        // 7 and 8 to 15, 5 outputs into 0 to 1 and 2 to 4.
        const uint32_t ulFirst = nView == VIEW_OUTPUTS_1_8 ? 0 : ulHalf;
        const uint32_t ulEnd = nView == VIEW_OUTPUTS_1_8 ? ulHalf : m_ulOutputs;
        // The kind of text is the outer loop, so Tab crosses the strips from left to right before
        // it moves on to the next kind.
        for (auto* apc :
             {m_apcThresholdText, m_apcOffsetGainText, m_apcDelayText, m_apcGainText, m_apcChannelNameText})
            for (uint32_t o = ulFirst; o < ulEnd && o < m_ulOutputs; ++o)
                vAdd(apc[o]);
        return;
    }
    case VIEW_EQ:
    {
        const uint32_t o = static_cast<uint32_t>(m_nSelectedChannel.load());
        if (o >= m_ulOutputs)
            return;
        vAdd(m_apcHPFFreqText[o]);
        vAdd(m_apcOffsetGainText[o]);
        for (uint32_t b = 0; b < BANDS; ++b)
        {
            vAdd(m_apcBandGainText[o][b]);
            vAdd(m_apcBandQText[o][b]);
            vAdd(m_apcBandFreqText[o][b]);
        }
        vAdd(m_apcLPFFreqText[o]);
        return;
    }
    case VIEW_MATRIX:
        // Goes row by row: an input's gain first, then its crosspoints in output order, as
        // vLayoutMatrix places them.
        for (uint32_t in = 0; in < m_ulOutputs; ++in)
        {
            vAdd(m_apcInputGainText[in]);
            for (uint32_t out = 0; out < m_ulOutputs; ++out)
                vAdd(m_apcCrosspointText[in][out]);
        }
        return;
    case VIEW_ALL_OUTPUTS:
        // The compact view has a shorter round than the pages: offset gains and channel names are
        // left out.
        for (auto* apc : {m_apcThresholdText, m_apcDelayText, m_apcGainText})
            for (uint32_t o = 0; o < m_ulOutputs; ++o)
                vAdd(apc[o]);
        return;
    default:
        return;
    }
}
