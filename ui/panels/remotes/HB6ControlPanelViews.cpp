/*
 * Decides which of the panel's controls are visible and fills the editors' lists. vSetView runs
 * vSwitchView on the main thread under the model lock, and vShowViewGroup picks the show method
 * for a view, which refills the editor before or as it shows it. The lists are copies, rebuilt
 * from the selected pane or timed preset and from the core's devices, so a change belongs in the
 * model, followed by a refresh. The show and refresh methods take no lock themselves and rely on
 * their caller for it. The bRemoveDevice methods edit the panes only and leave the lists as they
 * are.
 */
#include "ui/panels/remotes/HB6ControlPanel.h"

// What the touch remote's panel shows: the view switch, the refresh after every change of the
// device, each view's show rules, the editors filled again from the device's model and every other
// device of the system, and the removal of a deleted device's targets from the panes.

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "model/Rack.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6PageTable.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6TimedPresetRecallItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "model/RemotePresetTarget.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/HB6PageListControl.h"
#include "ui/toolkit/HB6TimedPresetListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/panels/remotes/KVXChannelSourceDataListControl.h"
#include "ui/panels/remotes/KVXGainInfoListControl.h"
#include "ui/panels/remotes/KVXSourceSelectListControl.h"
#include "ui/panels/remotes/WallRemoteModelLock.h"
#include "ui/toolkit/UserListControl.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

namespace
{
bool bHB6ZeroMAC(const uint8_t* puc)
{
    // puc must point to at least six readable bytes. An address of six zero bytes is how the code
    // below recognises a target whose MAC is not known.
    static const uint8_t s_aucZero[6] = {};
    return std::memcmp(puc, s_aucZero, 6) == 0;
}

// The same device: by MAC when the candidate has one, else by device id.
bool bHB6SameDevice(const CRemoteParamTarget& a, const CRemoteParamTarget& b)
{
    // Only b's MAC is tested, so the arguments cannot be swapped: the held target goes first and
    // the candidate second. If both have id 7 but only b has a MAC, the answer is false; with the
    // two exchanged it falls back to the ids and is true.
    if (!bHB6ZeroMAC(b.m_ucMAC))
        return std::memcmp(a.m_ucMAC, b.m_ucMAC, 6) == 0;
    return a.lGetDeviceId() == b.lGetDeviceId();
}

// The same gain or mute: the same device, object, channel and matrix input.
bool bHB6SameTarget(const CRemoteParamTarget& a, const CRemoteParamTarget& b)
{
    // Word 0 is left out of the comparison, since bHB6SameDevice settles which device is meant.
    // Two inputs of one matrix output differ in one of these words and count as separate targets.
    return bHB6SameDevice(a, b) && a.m_alWords[1] == b.m_alWords[1] && a.m_alWords[2] == b.m_alWords[2] &&
           a.m_alWords[3] == b.m_alWords[3] && a.m_alWords[4] == b.m_alWords[4];
}

// Targets (or preset targets) that name the deleted device by its id and were never known by MAC
// leave the list; true when any went.
template <class T> bool bHB6EraseOf(std::vector<T>& vec, const CDevice& cDeleted)
{
    const auto fnOf = [&](const T& t)
    {
        // The two target types keep the device id differently, one in a field and the other behind
        // a method. With if constexpr the branch not taken is dropped for that T, so it need not
        // compile.
        if constexpr (std::is_same_v<T, CRemotePresetTarget>)
            return bHB6ZeroMAC(t.m_ucMAC) && t.m_lDeviceId == cDeleted.m_ulDeviceId;
        else
            return bHB6ZeroMAC(t.m_ucMAC) && t.lGetDeviceId() == cDeleted.m_ulDeviceId;
    };
    // remove_if keeps the order of the targets that stay, and comparing the sizes before and after
    // tells whether any went. A target with a MAC stays even if its id equals the deleted
    // device's.
    const size_t n = vec.size();
    vec.erase(std::remove_if(vec.begin(), vec.end(), fnOf), vec.end());
    return vec.size() != n;
}

// fn on the pane of every used row that is a TPane; true when any call answered true.
template <class TPane, class F> bool bHB6EachPane(CHB6Device& d, F fn)
{
    bool bAny = false;
    for (uint32_t r = 0; r < d.ulGetUsedRowCount(); ++r)
    {
        // Goes through the page table, so a pane in a slot that no used row names is not visited.
        // A slot number of HB6_MAX_PANES or more means there is nothing to look up, and an empty
        // slot or another pane type makes the cast null.
        const uint32_t ulSlot = ulHB6RowSlot(d.m_aulPageTable[r]);
        if (ulSlot < HB6_MAX_PANES)
            if (auto* pc = dynamic_cast<TPane*>(d.m_apcPanes[ulSlot].get()))
                bAny |= fn(*pc);
    }
    return bAny;
}

} // namespace

// ---------------------------------------------------------------- the selected pane

bool CHB6ControlPanel::bOnOutputChannel(const CRemoteParamTarget& cSource, const CRemoteParamTarget& cOutput)
{
    // Object and matrix input are ignored on purpose of the match: a source and an output count as
    // belonging together when device and word 2 agree. cOutput is the side whose MAC decides how
    // devices are compared.
    return bHB6SameDevice(cSource, cOutput) && cSource.m_alWords[2] == cOutput.m_alWords[2];
}

int32_t CHB6ControlPanel::nFollowStateRow(int32_t& nDeviceRow, size_t nStates,
                                          CScrollableListControl& cStateList)
{
    // The row is a reference to the device's own field, so a row out of range is corrected there
    // as well as in the list: with 3 states, row 5 or -1 becomes 0. The negative test comes first
    // because the cast would turn -1 into a huge number. With no states the answer is still 0, so
    // callers must check the count before using it as an index.
    if (nDeviceRow < 0 || static_cast<size_t>(nDeviceRow) >= nStates)
        nDeviceRow = 0;
    cStateList.m_nSelectedRow = nDeviceRow;
    return nDeviceRow;
}

CHB6ItemData* CHB6ControlPanel::pcSelectedPane(int32_t nType) const
{
    return m_pcDevice->pcGetSelectedPane(nType);
}

void CHB6ControlPanel::vClampList(CScrollableListControl* pcList)
{
    // The null test is here so that callers can pass any list pointer. The refreshes call this
    // after filling, when the number of rows may have changed.
    if (pcList)
        pcList->vClampScroll();
}

CButtonControl* CHB6ControlPanel::pcSwatchOf(int32_t nType) const
{
    // A type without a case gives null, which vShowPaneControls tests before it sets a colour. A
    // new pane type needs a case here and in vecEditorControls.
    switch (nType)
    {
    case HB6_PANE_PRESET_RECALL:
        return m_pcPresetColourButton;
    case HB6_PANE_GAIN_CHANGE:
        return m_pcGainColourButton;
    case HB6_PANE_ROUTING_CHANGE:
        return m_pcRoutingColourButton;
    case HB6_PANE_SOURCE_SELECT:
        return m_pcSourceColourButton;
    case HB6_PANE_IP_COMMAND:
        return m_pcIPCommandColourButton;
    case HB6_PANE_KVX_GAIN_CHANGE:
        return m_pcKVXGainColourButton;
    case HB6_PANE_KVX_SOURCE_SELECT:
        return m_pcKVXSourceColourButton;
    case HB6_PANE_GF_SERIES_SOURCE_SELECT:
        return m_pcGFColourButton;
    default:
        return nullptr;
    }
}

std::vector<CBaseControl*> CHB6ControlPanel::vecEditorControls(int32_t nType) const
{
    // One list serves both hiding and showing an editor. A control missing from it keeps whatever
    // visibility it had, so a new control of an editor has to be added to its case.
    switch (nType)
    {
    case HB6_PANE_PRESET_RECALL:
        return {m_pcPresetTargetList, m_pcAvailablePresetList, m_pcAddPresetButton, m_pcRemovePresetButton,
                m_pcPresetColourButton};
    case HB6_PANE_GAIN_CHANGE:
        return {m_pcGainTargetList,      m_pcGainTree,          m_pcAddGainButton,   m_pcRemoveGainButton,
                m_pcGainMinText,         m_pcGainMaxText,       m_pcGainOffsetText,  m_pcGainStepCombo,
                m_pcGainPercentageCheck, m_pcGainMinMutesCheck, m_pcGainColourButton};
    case HB6_PANE_ROUTING_CHANGE:
        return {m_pcRoutingTargetList, m_pcMuteTree, m_pcAddRoutingButton, m_pcRemoveRoutingButton,
                m_pcRoutingColourButton};
    case HB6_PANE_SOURCE_SELECT:
        return {m_pcOutputTargetList,     m_pcAvailableOutputList,     m_pcAddOutputButton,
                m_pcRemoveOutputButton,   m_pcStateSourceList,         m_pcAvailableSourceList,
                m_pcAddStateSourceButton, m_pcRemoveStateSourceButton, m_pcSourceStateList,
                m_pcAddStateButton,       m_pcRemoveStateButton,       m_pcSourceColourButton};
    case HB6_PANE_IP_COMMAND:
    {
        // Each button brings seven controls and the swatch is added once, so three buttons make 22
        // entries.
        std::vector<CBaseControl*> vec;
        for (size_t b = 0; b < IP_BUTTONS; ++b)
            vec.insert(vec.end(),
                       {m_pcIPButtonDataText[b], m_pcIPButtonEnableCheck[b], m_pcIPButtonFormatCombo[b],
                        m_pcIPButtonProtocolCombo[b], m_pcIPButtonAddressText[b], m_pcIPButtonPortText[b],
                        m_pcIPButtonLabelText[b]});
        vec.push_back(m_pcIPCommandColourButton);
        return vec;
    }
    case HB6_PANE_KVX_GAIN_CHANGE:
        // The display offset and "Minimum Value Mutes" exist, but no pane shows them.
        return {m_pcKVXGainStepCombo,         m_pcKVXGainPercentageCheck, m_pcKVXSubzoneCheck,
                m_pcKVXGainColourButton,      m_pcKVXGainTargetList,      m_pcAddKVXGainTargetButton,
                m_pcRemoveKVXGainTargetButton};
    case HB6_PANE_KVX_SOURCE_SELECT:
        return {m_pcKVXStateList,         m_pcAddKVXStateButton,         m_pcRemoveKVXStateButton,
                m_pcKVXChannelTargetList, m_pcAddKVXChannelTargetButton, m_pcRemoveKVXChannelTargetButton,
                m_pcKVXSourceColourButton};
    case HB6_PANE_GF_SERIES_SOURCE_SELECT:
        return {m_pcGFStateList,          m_pcAddGFStateButton,  m_pcRemoveGFStateButton,
                m_pcGFStateSourceList,    m_pcGFChannelTree,     m_pcAddGFSourceButton,
                m_pcRemoveGFSourceButton, m_pcGFSourceTypeCombo, m_pcGFSourceChannelCombo,
                m_pcGFColourButton};
    default:
        return {};
    }
}

// ---------------------------------------------------------------- view switch and update

void CHB6ControlPanel::vSetView(int32_t nView)
{
    // Run on the main thread (the device asks for it through UIMSG_RESET_ACTIVE_PAGE once its replies
    // have changed the panes, and a command may ask from the comms thread), where nothing holds the
    // core's lock; the replies replace the panes under that lock and the link's, so the editors read
    // them under both.
    vCallOnMainThread(
        [this, nView]()
        {
            // The lock is taken inside the closure, so the thread that switches the view is the
            // one that holds it. nView is copied into the closure: the view shown is the one asked
            // for, even if the current view changes before it runs.
            const CWallRemoteModelLock cLock(m_pcDevice);
            vSwitchView(nView);
        });
}

void CHB6ControlPanel::vLayoutForView(int32_t /*nView*/)
{
    // The view number is not needed because one pass places the controls of all views. The
    // rectangle starts at 0, 0 since vLayout reads right and bottom as width and height.
    vLayout(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

void CHB6ControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    switch (nView)
    {
    case VIEW_PANES:
        vShowPaneControls(bShow);
        break;
    case VIEW_TIMED_PRESETS:
        vShowTimedPresetControls(bShow);
        break;
    case VIEW_SETTINGS:
        vShowSettingsControls(bShow);
        break;
    default:
        break;
    }
}

void CHB6ControlPanel::vRelayout()
{
    // Asking for the current view again, instead of calling vLayout directly, sends the work
    // through the same thread and lock as any other view switch.
    vSetView(nGetCurrentView());
}

void CHB6ControlPanel::vUpdateControls()
{
    // The remote's settings and state, as its replies set them, read under the locks they hold.
    const CWallRemoteModelLock cLock(m_pcDevice);
    // The caption names what a press will do, not the present state: a locked device shows "Unlock
    // Device".
    m_pcLockButton->m_strCaption = CXPString(m_pcDevice->bIsLocked() ? "Unlock Device" : "Lock Device");
    const bool bConnected = m_pcDevice->bIsConnected();
    // vLayoutFrame reads this button's visibility to place the service row, so it has to be set
    // before the view is asked for at the end.
    m_pcUpgradeFirmwareButton->vSetVisible(m_pcDevice->bIsFirmwareUpdateAvailable() && bConnected);
    const int32_t nOffset = m_pcDevice->m_nClockOffset;
    // Offsets from -60 to 60 count as close enough: 60 hides the button and 61 shows it, if the
    // device is connected. The service flag shows it regardless of connection and offset.
    m_pcSetDeviceTimeButton->vSetVisible(m_pcDevice->m_bServiceControls ||
                                         (bConnected && (nOffset < -60 || nOffset > 60)));
    // The casts give the braced list one common element type; without them the range-for could not
    // deduce it from different pointer types.
    for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcSetEVEFlashFileButton),
                             static_cast<CBaseControl*>(m_pcSendRTCFrequencyButton),
                             static_cast<CBaseControl*>(m_pcRTCFrequencyText)})
        pc->vSetVisible(m_pcDevice->m_bServiceControls);
    m_pcBezelColourButton->m_cColour = CXPColour(m_pcDevice->m_cSettings.m_ulBezelColour);
    // Comes last so that the view is shown again with the visibility and captions set above.
    vSetView(nGetCurrentView());
}

void CHB6ControlPanel::vShowPaneControls(bool bShow)
{
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcPageList), static_cast<CBaseControl*>(m_pcAddPaneButton),
          static_cast<CBaseControl*>(m_pcDeletePaneButton)})
        if (pc)
            pc->vSetVisible(bShow);

    CHB6ItemData* pcPane = pcSelectedPane();
    // With no pane selected the type is 0, which matches no case below: nothing is refilled and
    // the loops hide each editor.
    const int32_t nType = pcPane ? pcPane->nGetType() : 0;
    // The refill does not look at bShow, so it runs on hiding too. On showing, it comes before the
    // controls are made visible, so they appear with their new contents.
    switch (nType)
    {
    case HB6_PANE_PRESET_RECALL:
        vRefreshPresetRecallEditor();
        break;
    case HB6_PANE_GAIN_CHANGE:
        vRefreshGainChangeEditor();
        vClampList(m_pcGainTree);
        break;
    case HB6_PANE_ROUTING_CHANGE:
        vRefreshRoutingChangeEditor();
        vClampList(m_pcMuteTree);
        break;
    case HB6_PANE_SOURCE_SELECT:
        vRefreshSourceSelectEditor();
        break;
    case HB6_PANE_KVX_GAIN_CHANGE:
        vRefreshKVXGainChangeEditor();
        break;
    case HB6_PANE_KVX_SOURCE_SELECT:
        vRefreshKVXSourceSelectEditor();
        break;
    case HB6_PANE_GF_SERIES_SOURCE_SELECT:
        vRefreshGFSeriesSourceSelectEditor();
        break;
    default:
        break;
    }
    // Every other editor hidden first: the swatch button stands in two lists of no other.
    for (int32_t t = HB6_PANE_PRESET_RECALL; t <= HB6_PANE_GF_SERIES_SOURCE_SELECT; ++t)
        if (t != nType)
            for (CBaseControl* pc : vecEditorControls(t))
                if (pc)
                    pc->vSetVisible(false);
    // No list from vecEditorControls holds these two, so the loops would leave them as they were;
    // they have to be hidden by name.
    m_pcKVXGainOffsetText->vSetVisible(false);
    m_pcKVXGainMinMutesCheck->vSetVisible(false);
    // With bShow false this hides the selected pane's editor as well, and then no editor is left
    // visible.
    for (CBaseControl* pc : vecEditorControls(nType))
        if (pc)
            pc->vSetVisible(bShow);
    // This leans on 0 not being a pane type: without a pane nType is 0, pcSwatchOf answers null,
    // and pcPane is not touched. Giving a real type the value 0 would break that.
    if (CButtonControl* pcSwatch = pcSwatchOf(nType))
        pcSwatch->m_cColour = CXPColour(pcPane->ulGetColour());
}

void CHB6ControlPanel::vShowTimedPresetControls(bool bShow)
{
    if (m_pcTimedPresetList)
        m_pcTimedPresetList->vSetVisible(bShow);
    // The list of timed presets follows bShow alone, but the editor beside it also needs a
    // selected preset that is enabled. The range test comes first in the chain, so a row of -1
    // never reaches the array.
    const int32_t nSelected = m_pcDevice->m_nSelectedTimedPreset;
    const bool bEnabled = nSelected >= 0 && nSelected < static_cast<int32_t>(HB6_TIMED_PRESETS) &&
                          m_pcDevice->m_acTimedPresets[static_cast<size_t>(nSelected)].bIsEnabled();
    const bool e = bShow && bEnabled;
    std::vector<CBaseControl*> vec = {m_pcTimedPresetTargetList,      m_pcTimedPresetAvailableList,
                                      m_pcAddTimedPresetTargetButton, m_pcRemoveTimedPresetTargetButton,
                                      m_pcTimedPresetHourText,        m_pcTimedPresetMinuteText};
    // The day check boxes are a separate array and join the vector here, so that one loop shows or
    // hides them with the other fields.
    vec.insert(vec.end(), m_pcTimedPresetDayCheck.begin(), m_pcTimedPresetDayCheck.end());
    for (CBaseControl* pc : vec)
        if (pc)
            pc->vSetVisible(e);
    // Unlike the pane editors, this one is refilled only when it will be seen; a disabled preset
    // leaves the old contents behind hidden lists.
    if (e)
        vRefreshTimedPresetEditor();
}

void CHB6ControlPanel::vShowSettingsControls(bool bShow)
{
    for (CBaseControl* pc : std::initializer_list<CBaseControl*>{
             m_pcLockButton, m_pcSetScreensaverButton, m_pcSetLogoButton, m_pcAddUserButton,
             m_pcDeleteUserButton, m_pcUserList, m_pcOrientationLeftButton, m_pcOrientationVerticalButton,
             m_pcOrientationRightButton, m_pcScreensaverTimeoutText, m_pcDisplayOffTimeoutText,
             m_pcBezelOffTimeoutText, m_pcBezelFollowsPaneCheck, m_pcBezelColourButton, m_pcDSTEnableCheck,
             m_pcDSTRegionCombo, m_pcAdvancedIPButton, m_pcIPAddressText})
        if (pc)
            pc->vSetVisible(bShow);
    // These three depend on the open flag as well as on the view, so they stay out of the list
    // above. When the flag is off they are hidden even while the settings are shown.
    if (m_pcDevice->m_bIPEditorOpen)
    {
        m_pcDHCPCheck->vSetVisible(bShow);
        m_pcApplyIPButton->vSetVisible(bShow);
        // The subnet prefix can be entered only without DHCP. With the editor open and the
        // parameter at 1, the check box and the apply button are visible and the prefix field is
        // not.
        const CParamValue cDHCP = m_pcDevice->cGetParameter(cRef(HB6_PARAM_DHCP));
        m_pcSubnetPrefixText->vSetVisible(bShow && cDHCP.ulValue == 0);
    }
    else
    {
        m_pcDHCPCheck->vSetVisible(false);
        m_pcApplyIPButton->vSetVisible(false);
        m_pcSubnetPrefixText->vSetVisible(false);
    }
    if (bShow)
        vClampList(m_pcUserList);
}

// ---------------------------------------------------------------- editor refreshes

// The presets held, and every preset of the system's devices but those of a device already held (one
// preset per device).
void CHB6ControlPanel::vFillPresetLists(const std::vector<CRemotePresetTarget>& vecHeld,
                                        CDevicePresetListControl& cHeld, CDevicePresetListControl& cAvailable)
{
    // Used by both the preset recall pane and the timed presets. The held list must be complete
    // before the available one is filled, because bContainsDevice asks the list and not vecHeld.
    // If device A has 2 presets, B has 3 and one of A's is held, only B's 3 are offered.
    cHeld.vRemoveAllTargets();
    cAvailable.vRemoveAllTargets();
    for (const CRemotePresetTarget& t : vecHeld)
        cHeld.vAddTarget(t);
    // Without a core the held presets are still shown, and the available list stays empty.
    if (m_pcCore)
        for (CDevice* pcDevice : m_pcCore->m_vecDevices)
        {
            if (!pcDevice)
                continue;
            std::vector<CRemotePresetTarget> vec;
            pcDevice->vGetPresetList(vec);
            for (const CRemotePresetTarget& t : vec)
                if (!cHeld.bContainsDevice(t, t.m_lDeviceId))
                    cAvailable.vAddTarget(t);
        }
    cHeld.vClampScroll();
    cAvailable.vClampScroll();
}

void CHB6ControlPanel::vRefreshPresetRecallEditor()
{
    // The cast gives null both for no pane and for a pane of another type. The method then returns
    // before clearing anything, so the lists keep their contents. The other pane refreshes use the
    // same test.
    auto* pcPane = dynamic_cast<CHB6PresetRecallItemData*>(pcSelectedPane(HB6_PANE_PRESET_RECALL));
    if (!pcPane)
        return;
    vFillPresetLists(pcPane->m_vecTargets, *m_pcPresetTargetList, *m_pcAvailablePresetList);
    vClampList(m_pcPageList);
}

void CHB6ControlPanel::vRefreshGainChangeEditor()
{
    auto* pcPane = dynamic_cast<CHB6GainChangeItemData*>(pcSelectedPane(HB6_PANE_GAIN_CHANGE));
    if (!pcPane)
        return;
    // Both are emptied first, since the loops below only add; a second refresh would otherwise
    // show entries twice.
    m_pcGainTargetList->vRemoveAllTargets();
    m_pcGainTree->vRemoveAllItems();
    for (const CRemoteParamTarget& t : pcPane->m_vecTargets)
        m_pcGainTargetList->vAddTarget(t);
    CCore* pcCore = m_pcCore;
    if (pcCore)
    {
        // Older remote firmware cannot drive the RZ8 family's gains.
        const uint32_t ulFirmware = m_pcDevice->m_cSettings.m_ulFirmwareVersion;
        // A version of 0 does not count as old, so nothing is skipped for it. 100413 is the last
        // version for which RZ8 devices are left out; 100414 gets them.
        const bool bSkipRZ8 = ulFirmware != 0 && ulFirmware <= 100413;
        // Walks the devices through their racks, where the other editors use the core's flat list.
        // A device that is in no rack is therefore not offered here.
        for (CRack* pcRack : pcCore->m_vecRacks)
        {
            if (!pcRack)
                continue;
            for (CDevice* pcDevice : pcRack->m_vecDevices)
            {
                if (!pcDevice || (bSkipRZ8 && pcDevice->ulGetDeviceFamily() == DEVICE_FAMILY_RZ8))
                    continue;
                std::vector<CRemoteParamTarget> vec;
                pcDevice->vGetGainTargets(vec, 0);
                // The held target is passed first and the candidate second, as bHB6SameDevice
                // needs. Held targets are looked up in the pane's vector, so this does not depend
                // on what the list control made of them.
                for (const CRemoteParamTarget& t : vec)
                    if (std::none_of(pcPane->m_vecTargets.begin(), pcPane->m_vecTargets.end(),
                                     [&](const CRemoteParamTarget& h) { return bHB6SameTarget(h, t); }))
                        m_pcGainTree->vBuildTree(t);
            }
        }
    }
    vClampList(m_pcGainTargetList);
    vClampList(m_pcGainTree);
    vClampList(m_pcPageList);
}

void CHB6ControlPanel::vRefreshRoutingChangeEditor()
{
    auto* pcPane = dynamic_cast<CHB6RoutingChangeItemData*>(pcSelectedPane(HB6_PANE_ROUTING_CHANGE));
    if (!pcPane)
        return;
    m_pcRoutingTargetList->vRemoveAllTargets();
    m_pcMuteTree->vRemoveAllItems();
    // Filled before the devices are walked, because the test for each candidate below asks this
    // list and not the pane.
    for (const CRemoteParamTarget& t : pcPane->m_vecTargets)
        m_pcRoutingTargetList->vAddTarget(t);
    if (m_pcCore)
        for (CDevice* pcDevice : m_pcCore->m_vecDevices)
        {
            if (!pcDevice)
                continue;
            std::vector<CRemoteParamTarget> vec;
            pcDevice->vGetMuteTargets(vec);
            // A mute that is already held is left out of the tree, so the same one cannot be
            // picked twice.
            for (const CRemoteParamTarget& t : vec)
                if (!m_pcRoutingTargetList->bContainsTarget(t))
                    m_pcMuteTree->vAddTarget(t);
        }
    vClampList(m_pcRoutingTargetList);
    vClampList(m_pcMuteTree);
    vClampList(m_pcPageList);
}

void CHB6ControlPanel::vRefreshSourceSelectEditor()
{
    auto* pcPane = dynamic_cast<CHB6SourceSelectItemData*>(pcSelectedPane(HB6_PANE_SOURCE_SELECT));
    if (!pcPane)
        return;
    m_pcOutputTargetList->vRemoveAllTargets();
    m_pcAvailableOutputList->vRemoveAllTargets();
    m_pcSourceStateList->vRemoveAllStates();
    m_pcStateSourceList->vRemoveAllTargets();
    m_pcAvailableSourceList->vRemoveAllTargets();
    for (const CRemoteParamTarget& t : pcPane->m_vecOutputs)
        m_pcOutputTargetList->vAddTarget(t);
    for (const CRemoteSourceState& s : pcPane->m_vecStates)
        m_pcSourceStateList->vAddState(s);
    const size_t nStates = pcPane->m_vecStates.size();
    // The row is shared with the GF-series editor, as both use m_nSelectedStateRow. Going from a
    // pane with 5 states and row 4 to one with 2 states moves the selection to row 0.
    const int32_t nState = nFollowStateRow(m_pcDevice->m_nSelectedStateRow, nStates, *m_pcSourceStateList);
    // Points into the pane's own vector and stays valid only while m_vecStates is not changed;
    // nothing in this method changes it. It is null when the pane has no states, and the source
    // lists then stay empty.
    const CRemoteSourceState* pcState = nStates ? &pcPane->m_vecStates[static_cast<size_t>(nState)] : nullptr;
    if (pcState)
        for (const CRemoteParamTarget& t : pcState->m_vecTargets)
            m_pcStateSourceList->vAddTarget(t);

    // Both vectors are passed to one device after another, which relies on vGetGainTargets adding
    // to them and not replacing their contents. Outputs are asked for with 4 or 1, depending on
    // the device's capability, and sources with 2.
    std::vector<CRemoteParamTarget> vecOutputs, vecSources;
    if (m_pcCore)
        for (CDevice* pcDevice : m_pcCore->m_vecDevices)
        {
            if (!pcDevice)
                continue;
            pcDevice->vGetGainTargets(vecOutputs, pcDevice->bRZ8Capability36() ? 4 : 1);
            pcDevice->vGetGainTargets(vecSources, 2);
        }
    // An output already on the pane is not offered again. This list does not depend on the
    // selected state, since outputs belong to the pane and sources to a state.
    for (const CRemoteParamTarget& t : vecOutputs)
        if (std::none_of(pcPane->m_vecOutputs.begin(), pcPane->m_vecOutputs.end(),
                         [&](const CRemoteParamTarget& h) { return bHB6SameTarget(h, t); }))
            m_pcAvailableOutputList->vAddTarget(t);
    if (pcState)
        for (const CRemoteParamTarget& t : vecSources)
        {
            // Compares with the selected state's targets only, so a source used by another state
            // of the same pane is still offered.
            if (std::any_of(pcState->m_vecTargets.begin(), pcState->m_vecTargets.end(),
                            [&](const CRemoteParamTarget& h) { return bHB6SameTarget(h, t); }))
                continue;
            // Offered once for each output on the same device and channel.
            for (const CRemoteParamTarget& o : pcPane->m_vecOutputs)
                if (bOnOutputChannel(t, o))
                    m_pcAvailableSourceList->vAddTarget(t);
        }
    // The clamping waits until the five lists are filled, as their row counts are final only then.
    // The page list is clamped along with them.
    for (CScrollableListControl* pc : std::initializer_list<CScrollableListControl*>{
             m_pcOutputTargetList, m_pcAvailableOutputList, m_pcSourceStateList, m_pcStateSourceList,
             m_pcAvailableSourceList, m_pcPageList})
        vClampList(pc);
}

void CHB6ControlPanel::vRefreshGFSeriesSourceSelectEditor()
{
    auto* pcPane =
        dynamic_cast<CHB6GFSeriesSourceSelectItemData*>(pcSelectedPane(HB6_PANE_GF_SERIES_SOURCE_SELECT));
    if (!pcPane)
        return;
    // Emptied even if the pane has no states, so nothing of the pane shown before stays in the
    // three lists.
    m_pcGFStateList->vRemoveAllStates();
    m_pcGFStateSourceList->vRemoveAllTargets();
    m_pcGFChannelTree->vRemoveAllItems();
    for (const CRemoteSourceState& s : pcPane->m_vecStates)
        m_pcGFStateList->vAddState(s);
    const size_t nStates = pcPane->m_vecStates.size();
    const int32_t nState = nFollowStateRow(m_pcDevice->m_nSelectedStateRow, nStates, *m_pcGFStateList);
    // nState is 0 even with no states, so it may be used as an index only inside this test.
    if (nStates)
    {
        for (const CRemoteParamTarget& t : pcPane->m_vecStates[static_cast<size_t>(nState)].m_vecTargets)
            m_pcGFStateSourceList->vAddTarget(t);
        std::vector<CRemoteParamTarget> vecSources;
        if (m_pcCore)
            for (CDevice* pcDevice : m_pcCore->m_vecDevices)
                if (pcDevice)
                    pcDevice->vGetSourceTargets(vecSources);
        // bHasTarget asks the list filled just above, so that loop has to come first. Unlike the
        // plain source-select editor, no output has to match: each source not yet in the state is
        // offered.
        for (const CRemoteParamTarget& t : vecSources)
            if (!m_pcGFStateSourceList->bHasTarget(t))
                m_pcGFChannelTree->vAddTarget(t);
    }
    for (CScrollableListControl* pc : std::initializer_list<CScrollableListControl*>{
             m_pcGFStateList, m_pcGFStateSourceList, m_pcGFChannelTree, m_pcPageList})
        vClampList(pc);
}

void CHB6ControlPanel::vRefreshKVXGainChangeEditor()
{
    // The list shows its own copy of the pane's amplifier targets: without it refilled here, a
    // target added with "+" never showed (nor could be edited or removed).
    if (auto* pcPane = dynamic_cast<CHB6KVXGainChangeItemData*>(pcSelectedPane(HB6_PANE_KVX_GAIN_CHANGE)))
    {
        // The list is refilled only when the selected pane is of this type, but the clamping below
        // runs in either case.
        m_pcKVXGainTargetList->vRemoveAllTargets();
        for (const CKVXGainTarget& t : pcPane->m_vecTargets)
            m_pcKVXGainTargetList->vAddTarget(t);
    }
    vClampList(m_pcKVXGainTargetList);
    vClampList(m_pcPageList);
}

void CHB6ControlPanel::vRefreshKVXSourceSelectEditor()
{
    // Both lists keep copies of the pane's states (names and amplifier targets).
    if (auto* pcPane = dynamic_cast<CHB6KVXSourceSelectItemData*>(pcSelectedPane(HB6_PANE_KVX_SOURCE_SELECT)))
    {
        m_pcKVXStateList->vRemoveAllStates();
        m_pcKVXChannelTargetList->vRemoveAllStates();
        // Both lists get the states in the same order, so a row number means the same state in
        // each.
        for (const CKVXChannelSourceData& s : pcPane->m_vecStates)
        {
            m_pcKVXStateList->vAddState(s);
            m_pcKVXChannelTargetList->vAddState(s);
        }
        // Called after the states are added, with the pane's count as the limit. This editor has
        // its own row in the device, apart from the one the other two source editors share. The
        // returned row is not needed, as no state is looked up here.
        nFollowStateRow(m_pcDevice->m_nSelectedKVXStateRow, pcPane->m_vecStates.size(), *m_pcKVXStateList);
    }
    vClampList(m_pcKVXStateList);
    vClampList(m_pcPageList);
}

void CHB6ControlPanel::vRefreshTimedPresetEditor()
{
    const int32_t n = m_pcDevice->m_nSelectedTimedPreset;
    // Repeats the range test of vShowTimedPresetControls so that the method can also be called on
    // its own; with nothing selected the lists stay as they are.
    if (n < 0 || n >= static_cast<int32_t>(HB6_TIMED_PRESETS))
        return;
    vFillPresetLists(m_pcDevice->m_acTimedPresets[static_cast<size_t>(n)].m_vecTargets,
                     *m_pcTimedPresetTargetList, *m_pcTimedPresetAvailableList);
}

// ---------------------------------------------------------------- the GF-series choosers

void CHB6ControlPanel::vFillSourceTypeCombo()
{
    // This and the next two methods only pass the call on to m_cGFChooser, so changes to the
    // combos' contents or the leaf test belong there.
    m_cGFChooser.vFillSourceTypeCombo();
}

void CHB6ControlPanel::vFillSourceChannelCombo(int32_t nSourceType)
{
    m_cGFChooser.vFillSourceChannelCombo(nSourceType);
}

bool CHB6ControlPanel::bIsGainTreeLeafSelected() const
{
    return m_cGFChooser.bIsGainTreeLeafSelected();
}

int32_t CHB6ControlPanel::nGetSelectedGainTargetRow() const
{
    // An empty list answers -1 because its m_nSelectedRow may still hold a number. For a list with
    // targets the row is handed on as it stands.
    if (!m_pcGainTargetList || m_pcGainTargetList->m_vecTargets.empty())
        return -1;
    return m_pcGainTargetList->m_nSelectedRow;
}

bool CHB6ControlPanel::bPaneDevicesAvailable(uint32_t ulRow)
{
    return m_pcDevice->bPaneDevicesAvailable(ulRow);
}

void CHB6ControlPanel::vBeginRenamePage()
{
    m_pcPageList->vBeginRename();
}

bool CHB6ControlPanel::bPageItemDevicesAvailable(uint32_t ulRow)
{
    // Gives the same answer as bPaneDevicesAvailable above, so a change to one has to be made to
    // the other.
    return m_pcDevice->bPaneDevicesAvailable(ulRow);
}

// ---------------------------------------------------------------- a deleted device's targets

bool CHB6ControlPanel::bRemoveDeviceTargets(CDevice* pcDeleted)
{
    // The four calls cover different pane types, and each has to run. The call stands left of ||
    // for that reason: written as bAny || call, the first success would skip the rest and leave
    // targets behind. The result tells the caller whether any pane changed.
    bool bAny = bRemoveDeviceGainTargets(pcDeleted);
    bAny = bRemoveDeviceRoutingTargets(pcDeleted) || bAny;
    bAny = bRemoveDevicePresetTargets(pcDeleted) || bAny;
    return bRemoveDeviceSourceTargets(pcDeleted) || bAny;
}

bool CHB6ControlPanel::bRemoveDeviceGainTargets(CDevice* pcDeleted)
{
    // The null test comes first, so the lambda that dereferences pcDeleted is not reached without
    // a device, and the answer is false.
    return pcDeleted &&
           bHB6EachPane<CHB6GainChangeItemData>(*m_pcDevice, [&](CHB6GainChangeItemData& c)
                                                { return bHB6EraseOf(c.m_vecTargets, *pcDeleted); });
}

bool CHB6ControlPanel::bRemoveDeviceRoutingTargets(CDevice* pcDeleted)
{
    // The template argument limits the walk to routing panes; gain panes hold the same kind of
    // target but are left to the method above.
    return pcDeleted &&
           bHB6EachPane<CHB6RoutingChangeItemData>(*m_pcDevice, [&](CHB6RoutingChangeItemData& c)
                                                   { return bHB6EraseOf(c.m_vecTargets, *pcDeleted); });
}

bool CHB6ControlPanel::bRemoveDevicePresetTargets(CDevice* pcDeleted)
{
    // Preset targets take the branch of bHB6EraseOf that reads the m_lDeviceId field.
    return pcDeleted &&
           bHB6EachPane<CHB6PresetRecallItemData>(*m_pcDevice, [&](CHB6PresetRecallItemData& c)
                                                  { return bHB6EraseOf(c.m_vecTargets, *pcDeleted); });
}

bool CHB6ControlPanel::bRemoveDeviceSourceTargets(CDevice* pcDeleted)
{
    return pcDeleted && bHB6EachPane<CHB6SourceSelectItemData>(
                            *m_pcDevice,
                            [&](CHB6SourceSelectItemData& c)
                            {
                                // A source-select pane holds targets in two places, its outputs
                                // and each state's sources, and both are gone through even if the
                                // first already lost some.
                                bool bRemoved = bHB6EraseOf(c.m_vecOutputs, *pcDeleted);
                                // The states themselves stay, even when one loses its last source,
                                // so their number does not change and the selected row still
                                // points at the same state.
                                for (CRemoteSourceState& st : c.m_vecStates)
                                    bRemoved |= bHB6EraseOf(st.m_vecTargets, *pcDeleted);
                                return bRemoved;
                            });
}
