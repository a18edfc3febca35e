/*
 * Keeps the lists of the panel's editors as views of the selected item: an edit changes the item's
 * vectors, then the matching refresh empties the lists and fills them again from the item and from
 * what the devices offer. Because held targets are listed in item order, a selected row doubles as
 * the index into the item's vector. The device holds the selected state, and both source editors
 * read it and correct it. For trees, the shown rows are noted before the refresh and restored
 * after it. The functions for a leaving device go through the page slots rather than the selected
 * page.
 */
#include "ui/panels/remotes/PXRControlPanel.h"

// Editing the item of the selected page: which editor shows, the editor lists filled from the item
// and the devices of the system, the additions (refused once the page is above 1400 bytes) and
// removals, and the targets of a device that left the system. The device runs these from its
// commands and then redraws the panel and sends the page again.

#include "core/Core.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRParameterTable.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"
#include "model/Rack.h"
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
#include "ui/toolkit/PXRPageListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/TreeShownRows.h"
#include "ui/panels/remotes/WallRemoteModelLock.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Candidates for each editor list, asked of the devices by kind.
constexpr int32_t PXR_GAINS_ALL = 0;
// Source select asks for these as outputs from a device without bRZ8Capability36; a device with it
// is asked for its output modules.
constexpr int32_t PXR_GAINS_OUTPUTS = 1;
// Asked for as candidate sources of a state, then narrowed to those that feed an output the item
// holds.
constexpr int32_t PXR_GAINS_CROSSPOINTS = 2;
constexpr int32_t PXR_GAINS_OUTPUT_MODULES = 4;

// The device a held target names is the candidate's: by MAC when the candidate has one, else by id.
bool bPXRSameDevice(const CRemoteParamTarget& cHeld, const CRemoteParamTarget& cCandidate)
{
    // The candidate alone decides the rule. A held target with a MAC still matches a candidate
    // without one when the ids agree, while a candidate with a MAC is not matched by its id.
    return bIsZeroMAC(cCandidate.m_ucMAC) ? cHeld.lGetDeviceId() == cCandidate.lGetDeviceId()
                                          : bIsSameMAC(cHeld.m_ucMAC, cCandidate.m_ucMAC);
}

// The same parameter: device, object, channel and first data word (the second is a setting).
bool bPXRSameParam(const CRemoteParamTarget& cHeld, const CRemoteParamTarget& cCandidate)
{
    // Word 4 is left out on purpose: a held target whose setting differs from the candidate's is
    // still the same parameter, so the refresh does not offer it a second time.
    return bPXRSameDevice(cHeld, cCandidate) && cHeld.m_alWords[1] == cCandidate.m_alWords[1] &&
           cHeld.m_alWords[2] == cCandidate.m_alWords[2] && cHeld.m_alWords[3] == cCandidate.m_alWords[3];
}

// A crosspoint (or a state's source) on the unit and channel of an output: it feeds that output.
// The unit by the rule above, so that units not yet matched (no MAC) are told apart by their ids.
bool bPXRFeedsOutput(const CRemoteParamTarget& cOutput, const CRemoteParamTarget& cPoint)
{
    // Words 1 and 3 are not compared, since an output and a crosspoint are different objects; only
    // the unit and the channel in word 2 tie them together.
    return bPXRSameDevice(cOutput, cPoint) && cOutput.m_alWords[2] == cPoint.m_alWords[2];
}

// The refreshes ask this for each candidate so that a parameter shows either as held or as
// offered, not as both. An empty vector holds nothing, so then every candidate is offered.
bool bPXRHolds(const std::vector<CRemoteParamTarget>& vec, const CRemoteParamTarget& cCandidate)
{
    return std::any_of(vec.begin(), vec.end(),
                       [&cCandidate](const CRemoteParamTarget& t) { return bPXRSameParam(t, cCandidate); });
}

using CPXRGainRows = CTreeShownRows<CDeviceGainTreeviewControl>;
using CPXRMuteRows = CTreeShownRows<CDeviceMuteTreeviewControl>;
using CPXRChannelRows = CTreeShownRows<CGFSeriesDSPChannelListControl>;

// After a removal the row that offers the removed target again is shown when a neighbour (above,
// else below) is a shown leaf with the same object word.
void vPXRShowReturnedGainRow(CDeviceGainTreeviewControl& cTree, const CRemoteParamTarget& cRemoved)
{
    // The row is searched for in the rebuilt tree by parameter, as the removed target has no row
    // of its own until the refresh offers it again.
    const int32_t n = CPXRGainRows::nFindRow(cTree, [&cRemoved](const CGainTreeItem& c)
                                             { return c.bIsLeaf() && bPXRSameParam(c.m_cTarget, cRemoved); });
    CPXRGainRows::vShowReturnedRow(cTree, n,
                                   [&cRemoved](const CGainTreeItem& c) {
                                       return c.bIsLeaf() &&
                                              c.m_cTarget.m_alWords[1] == cRemoved.m_alWords[1];
                                   });
}

// Goes from the selected row to an item index and from there to the item, because folded branches
// make row numbers and item numbers differ. The caller tests the result for null.
CTreeListItem* pcPXRSelectedMuteRow(CDeviceMuteTreeviewControl& cTree)
{
    return cTree.pcGetItem(cTree.nGetItemOfRow(static_cast<uint32_t>(cTree.m_nSelectedRow)));
}

// Erases the targets of a device without a MAC (by its id); true when any went.
bool bPXREraseUnresolved(std::vector<CRemoteParamTarget>& vec, int32_t lDeviceId)
{
    // The size before and after tells whether the item changed. Targets that carry a MAC stay even
    // when their id equals the leaving device's, so only those known by id alone go.
    const size_t n = vec.size();
    std::erase_if(vec, [lDeviceId](const CRemoteParamTarget& t)
                  { return bIsZeroMAC(t.m_ucMAC) && t.lGetDeviceId() == lDeviceId; });
    return vec.size() != n;
}

bool bPXRHasRows(CScrollableListControl* pc)
{
    // A list that was not created counts as one without rows.
    return pc && pc->ulGetRowCount() > 0;
}

// The selected row of a list as an index of a vector of n, or -1.
int32_t nPXRSelectedIndex(CScrollableListControl* pc, size_t n)
{
    // The row is checked against the vector that will be indexed, not against the list's own rows.
    // With n = 3, rows 0 to 2 pass and row 3 gives -1; with n = 0 even row 0 gives -1, which
    // covers an item without states.
    if (!pc || pc->m_nSelectedRow < 0 || static_cast<size_t>(pc->m_nSelectedRow) >= n)
        return -1;
    return pc->m_nSelectedRow;
}
} // namespace

// ---------------------------------------------------------------- which editor shows

CPXRItemData* CPXRControlPanel::pcSelectedItem(int32_t lType) const
{
    // Callers cast the result statically to the class of the kind they asked for, so the kind and
    // the class must be changed together. They also test for null, which they take as no such item
    // selected.
    return m_pcDevice->pcGetSelectedPage(lType);
}

// The one place that ties controls to a kind of item: a control added to an editor must be listed
// here, or it is neither hidden nor shown with the others. The pointers are used untested, so the
// controls must exist before vShowEditor runs. Another kind, 0 among them, gives an empty vector.
std::vector<CBaseControl*> CPXRControlPanel::vecEditorControls(int32_t lType) const
{
    std::vector<CBaseControl*> vec;
    switch (lType)
    {
    case PXR_ITEM_PRESET_RECALL:
        vec = {m_pcPresetTargetList, m_pcDevicePresetList, m_pcAddPresetButton, m_pcRemovePresetButton};
        break;
    case PXR_ITEM_GAIN_CHANGE:
        vec = {m_pcGainTargetList,        m_pcDeviceGainTree,     m_pcAddGainButton,
               m_pcRemoveGainButton,      m_pcMinGainText,        m_pcMaxGainText,
               m_pcDisplayOffsetText,     m_pcGainIncrementCombo, m_pcDisplayAsPercentageCheck,
               m_pcMinimumValueMutesCheck};
        break;
    case PXR_ITEM_ROUTING_CHANGE:
        vec = {m_pcRoutingTargetList, m_pcDeviceMuteTree, m_pcAddRoutingButton, m_pcRemoveRoutingButton};
        break;
    case PXR_ITEM_SOURCE_SELECT:
        vec = {m_pcSourceOutputList,         m_pcDeviceOutputList,        m_pcAddSourceOutputButton,
               m_pcRemoveSourceOutputButton, m_pcStateSourceList,         m_pcDeviceSourceList,
               m_pcAddStateSourceButton,     m_pcRemoveStateSourceButton, m_pcSourceStateList,
               m_pcAddSourceStateButton,     m_pcRemoveSourceStateButton};
        break;
    case PXR_ITEM_GF_SERIES_SOURCE_SELECT:
        vec = {m_pcGFSourcesEnabledList, m_pcGFDSPChannelList,  m_pcAddGFSourceButton,
               m_pcRemoveGFSourceButton, m_pcGFSourceStateList, m_pcAddGFStateButton,
               m_pcRemoveGFStateButton,  m_pcGFSourceTypeCombo, m_pcGFSourceChannelCombo};
        break;
    default:
        break;
    }
    return vec;
}

void CPXRControlPanel::vShowEditor(int32_t lType)
{
    // The wanted kind is skipped here, so its controls are not hidden only to be shown again
    // below. With lType 0 nothing is skipped and all five editors are hidden.
    for (const int32_t t : {PXR_ITEM_PRESET_RECALL, PXR_ITEM_GAIN_CHANGE, PXR_ITEM_ROUTING_CHANGE,
                            PXR_ITEM_SOURCE_SELECT, PXR_ITEM_GF_SERIES_SOURCE_SELECT})
        if (t != lType)
            for (CBaseControl* pc : vecEditorControls(t))
                pc->vSetVisible(false);
    for (CBaseControl* pc : vecEditorControls(lType))
        pc->vSetVisible(true);
}

// Brings the whole panel in line with the device: lock caption, network fields, then the editor of
// the selected item. The editor's lists are filled before its controls are shown.
void CPXRControlPanel::vUpdateControls()
{
    // Asked outside a command too (a resize, the device's refresh after an edit it made under the
    // locks): the editors read the selected page under the locks the replies hold.
    const CWallRemoteModelLock cLock(m_pcDevice);
    m_pcLockButton->m_strCaption = CXPString(m_pcDevice->bIsLocked() ? "Unlock Device" : "Lock Device");

    m_pcIPAddressText->vSetVisible(true);
    // The DHCP check and the apply button show just while the network editor is open; the address
    // text stays visible either way.
    const bool bStatic = m_pcDevice->m_bNetworkEditorOpen;
    m_pcDHCPCheck->vSetVisible(bStatic);
    m_pcApplyIPButton->vSetVisible(bStatic);
    bool bSubnet = false;
    if (bStatic)
    {
        // The subnet field needs both conditions: the network editor open and DHCP off. With DHCP
        // at 1, or with the editor closed, bSubnet stays false and the field is hidden.
        const CParamValue cDHCP = m_pcDevice->cGetParameter(m_pcDHCPCheck->cGetParamRef());
        bSubnet = cDHCP.ulValue == 0;
    }
    m_pcSubnetBitsText->vSetVisible(bSubnet);

    // Kind 0 asks for the selected item whatever its kind, and the item then names its own. No
    // item gives lType 0, which skips the refreshes but still reaches vShowEditor and hides every
    // editor.
    const CPXRItemData* pcItem = pcSelectedItem(0);
    const int32_t lType = pcItem ? pcItem->nGetType() : 0;
    switch (lType)
    {
    case 0:
        break;
    case PXR_ITEM_PRESET_RECALL:
        vRefreshPresetRecallEditor();
        break;
    case PXR_ITEM_GAIN_CHANGE:
        vRefreshGainChangeEditor();
        // The gain refresh leaves the tree's scroll alone, because additions and removals restore
        // the shown rows after it and clamp only then. No restore follows here, so the clamp is
        // made at once.
        m_pcDeviceGainTree->vClampScroll();
        break;
    case PXR_ITEM_ROUTING_CHANGE:
        vRefreshRoutingChangeEditor();
        // Clamped here for the same reason as the gain tree: the routing refresh does not do it.
        m_pcDeviceMuteTree->vClampScroll();
        break;
    case PXR_ITEM_SOURCE_SELECT:
        vRefreshSourceSelectEditor();
        break;
    case PXR_ITEM_GF_SERIES_SOURCE_SELECT:
        vRefreshGFSeriesSourceSelectEditor();
        break;
    default:
        // A kind the panel has no editor for leaves the editors as they are.
        return;
    }
    vShowEditor(lType);
}

// ---------------------------------------------------------------- editor lists

void CPXRControlPanel::vRefreshPresetRecallEditor()
{
    // Cleared before the item is looked up, so that with no preset item selected both lists end up
    // empty instead of keeping the rows of the last one.
    m_pcPresetTargetList->vRemoveAllTargets();
    m_pcDevicePresetList->vRemoveAllTargets();
    if (const auto* pcItem =
            static_cast<const CPXRPresetRecallItemData*>(pcSelectedItem(PXR_ITEM_PRESET_RECALL)))
    {
        for (const CRemotePresetTarget& t : pcItem->m_vecTargets)
            m_pcPresetTargetList->vAddTarget(t);
        // An item recalls at most one preset of a device: a device with one there offers none.
        for (CDevice* pcDevice : m_pcCore->m_vecDevices)
        {
            if (!pcDevice)
                continue;
            std::vector<CRemotePresetTarget> vecPresets;
            pcDevice->vGetPresetList(vecPresets);
            // The test is by device, not by preset: once one preset of a device is held, its other
            // presets drop out of the offered list too, and they come back when the held one is
            // removed.
            for (const CRemotePresetTarget& t : vecPresets)
                if (!m_pcPresetTargetList->bContainsDevice(t, t.m_lDeviceId))
                    m_pcDevicePresetList->vAddTarget(t);
        }
    }
    // The element type is spelled out because the lists are of different classes and a plain
    // braced list of them would not deduce a common one. Clamping comes last, when the row counts
    // are final.
    for (CScrollableListControl* pc : std::initializer_list<CScrollableListControl*>{
             m_pcPresetTargetList, m_pcDevicePresetList, m_pcPageList})
        pc->vClampScroll();
}

// Fills the held gains and the tree of gains still to be had. The tree is rebuilt from nothing, so
// pointers to its rows must not be used after this call, and its scroll is left for the caller to
// clamp.
void CPXRControlPanel::vRefreshGainChangeEditor()
{
    m_pcGainTargetList->vRemoveAllTargets();
    m_pcDeviceGainTree->vRemoveAllItems();
    const auto* pcItem = static_cast<const CPXRGainChangeItemData*>(pcSelectedItem(PXR_ITEM_GAIN_CHANGE));
    if (pcItem)
    {
        for (const CRemoteParamTarget& t : pcItem->m_vecTargets)
            m_pcGainTargetList->vAddTarget(t);
        // An older remote cannot change the gains of the GF series; one whose version is not known
        // yet is offered them.
        const uint32_t ulFirmware = m_pcDevice->m_cSettings.m_ulFirmwareVersion;
        // Version 0 stands for not known and skips nothing. A version equal to
        // LAST_FIRMWARE_WITHOUT_GF is still too old; the first one above it is offered these
        // gains.
        const bool bSkipGF = ulFirmware != 0 && ulFirmware <= CPXRDevice::LAST_FIRMWARE_WITHOUT_GF;
        // Devices are taken rack by rack here, where the other editors walk the core's own device
        // list, so the tree is built in rack order.
        for (const CRack* pcRack : m_pcCore->m_vecRacks)
            for (CDevice* pcDevice : pcRack->m_vecDevices)
            {
                if (!pcDevice || (bSkipGF && pcDevice->ulGetDeviceFamily() == DEVICE_FAMILY_RZ8))
                    continue;
                std::vector<CRemoteParamTarget> vecGains;
                pcDevice->vGetGainTargets(vecGains, PXR_GAINS_ALL);
                for (const CRemoteParamTarget& t : vecGains)
                    if (!bPXRHolds(pcItem->m_vecTargets, t))
                        m_pcDeviceGainTree->vBuildTree(t);
            }
    }
    m_pcGainTargetList->vClampScroll();
    m_pcPageList->vClampScroll();
}

// Works as the gain refresh does, with the mutes of the core's devices as candidates. The tree's
// scroll is again left to the caller, which may have shown rows to restore first.
void CPXRControlPanel::vRefreshRoutingChangeEditor()
{
    m_pcRoutingTargetList->vRemoveAllTargets();
    m_pcDeviceMuteTree->vRemoveAllItems();
    if (const auto* pcItem =
            static_cast<const CPXRRoutingChangeItemData*>(pcSelectedItem(PXR_ITEM_ROUTING_CHANGE)))
    {
        for (const CRemoteParamTarget& t : pcItem->m_vecTargets)
            m_pcRoutingTargetList->vAddTarget(t);
        for (CDevice* pcDevice : m_pcCore->m_vecDevices)
        {
            if (!pcDevice)
                continue;
            std::vector<CRemoteParamTarget> vecMutes;
            pcDevice->vGetMuteTargets(vecMutes);
            for (const CRemoteParamTarget& t : vecMutes)
                if (!bPXRHolds(pcItem->m_vecTargets, t))
                    m_pcDeviceMuteTree->vAddTarget(t);
        }
    }
    m_pcRoutingTargetList->vClampScroll();
    m_pcPageList->vClampScroll();
}

// Five lists depend on each other here: the outputs held decide which sources can be offered, and
// the selected state decides which are already taken. So the held outputs and the state come first
// and the devices are asked after them.
void CPXRControlPanel::vRefreshSourceSelectEditor()
{
    m_pcSourceOutputList->vRemoveAllTargets();
    m_pcDeviceOutputList->vRemoveAllTargets();
    m_pcSourceStateList->vRemoveAllStates();
    m_pcStateSourceList->vRemoveAllTargets();
    m_pcDeviceSourceList->vRemoveAllTargets();
    auto* pcItem = static_cast<CPXRSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_SOURCE_SELECT));
    if (pcItem)
    {
        for (const CRemoteParamTarget& t : pcItem->m_vecOutputs)
            m_pcSourceOutputList->vAddTarget(t);
        for (const CRemoteSourceState& st : pcItem->m_vecStates)
            m_pcSourceStateList->vAddState(st);
        // The device keeps the selected state; a selection past the states goes back to the first.
        if (m_pcDevice->m_nSelectedState < 0 ||
            static_cast<size_t>(m_pcDevice->m_nSelectedState) >= pcItem->m_vecStates.size())
            m_pcDevice->m_nSelectedState = 0;
        // The list takes its selection from the device, and additions and removals then read it
        // back from the list. Without states the row is 0, which nPXRSelectedIndex turns into -1
        // because 0 is not below a size of 0.
        m_pcSourceStateList->m_nSelectedRow = m_pcDevice->m_nSelectedState;
        // Points into the item's vector, which this refresh does not change, so it stays valid to
        // the end of the function. It is null when the item has no state.
        const CRemoteSourceState* pcState =
            pcItem->m_vecStates.empty()
                ? nullptr
                : &pcItem->m_vecStates[static_cast<size_t>(m_pcDevice->m_nSelectedState)];
        if (pcState)
            for (const CRemoteParamTarget& t : pcState->m_vecTargets)
                m_pcStateSourceList->vAddTarget(t);
        for (CDevice* pcDevice : m_pcCore->m_vecDevices)
        {
            if (!pcDevice)
                continue;
            std::vector<CRemoteParamTarget> vecOutputs;
            // A device with bRZ8Capability36 offers its output modules in place of its plain
            // outputs; no device is asked for both.
            pcDevice->vGetGainTargets(vecOutputs, pcDevice->bRZ8Capability36() ? PXR_GAINS_OUTPUT_MODULES
                                                                               : PXR_GAINS_OUTPUTS);
            for (const CRemoteParamTarget& t : vecOutputs)
                if (!bPXRHolds(pcItem->m_vecOutputs, t))
                    m_pcDeviceOutputList->vAddTarget(t);
            // Outputs can be chosen before there is a state, but sources belong to one, so without
            // a state none are offered.
            if (!pcState)
                continue;
            // Only crosspoints that feed one of the item's outputs are offered.
            std::vector<CRemoteParamTarget> vecPoints;
            pcDevice->vGetGainTargets(vecPoints, PXR_GAINS_CROSSPOINTS);
            for (const CRemoteParamTarget& t : vecPoints)
            {
                // An item without outputs therefore offers no sources at all. Once an output on
                // channel 2 of a unit is added, the next refresh offers the crosspoints of that
                // unit whose word 2 is 2 as well.
                const bool bFeeds =
                    std::any_of(pcItem->m_vecOutputs.begin(), pcItem->m_vecOutputs.end(),
                                [&t](const CRemoteParamTarget& o) { return bPXRFeedsOutput(o, t); });
                // The list was filled from the selected state above, so a source used by another
                // state is still offered for this one.
                if (bFeeds && !bPXRHolds(m_pcStateSourceList->m_vecTargets, t))
                    m_pcDeviceSourceList->vAddTarget(t);
            }
        }
    }
    for (CScrollableListControl* pc : std::initializer_list<CScrollableListControl*>{
             m_pcSourceOutputList, m_pcDeviceOutputList, m_pcSourceStateList, m_pcStateSourceList,
             m_pcDeviceSourceList, m_pcPageList})
        pc->vClampScroll();
}

// The state part follows the source select refresh, but there are no outputs here: each device is
// asked for its sources directly and nothing filters them by channel.
void CPXRControlPanel::vRefreshGFSeriesSourceSelectEditor()
{
    m_pcGFSourceStateList->vRemoveAllStates();
    m_pcGFSourcesEnabledList->vRemoveAllTargets();
    m_pcGFDSPChannelList->vRemoveAllItems();
    auto* pcItem =
        static_cast<CPXRGFSeriesSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_GF_SERIES_SOURCE_SELECT));
    if (pcItem)
    {
        for (const CRemoteSourceState& st : pcItem->m_vecStates)
            m_pcGFSourceStateList->vAddState(st);
        // The same selection serves both source editors, so it may have been left by an item with
        // more states. With 4 states before and 2 now, a selection of 3 goes back to 0; a
        // selection of 1 is kept.
        if (m_pcDevice->m_nSelectedState < 0 ||
            static_cast<size_t>(m_pcDevice->m_nSelectedState) >= pcItem->m_vecStates.size())
            m_pcDevice->m_nSelectedState = 0;
        m_pcGFSourceStateList->m_nSelectedRow = m_pcDevice->m_nSelectedState;
        // With no state there is nothing to hold a source, so both the enabled list and the
        // channel list stay empty.
        if (!pcItem->m_vecStates.empty())
        {
            for (const CRemoteParamTarget& t :
                 pcItem->m_vecStates[static_cast<size_t>(m_pcDevice->m_nSelectedState)].m_vecTargets)
                m_pcGFSourcesEnabledList->vAddTarget(t);
            for (CDevice* pcDevice : m_pcCore->m_vecDevices)
            {
                if (!pcDevice)
                    continue;
                std::vector<CRemoteParamTarget> vecSources;
                pcDevice->vGetSourceTargets(vecSources);
                // The list's own test is used rather than bPXRHolds, which compares word 3: in a
                // held source that word was overwritten with the chosen source type, so it can
                // differ from the candidate's.
                for (const CRemoteParamTarget& t : vecSources)
                    if (!m_pcGFSourcesEnabledList->bHasTarget(t))
                        m_pcGFDSPChannelList->vAddTarget(t);
            }
        }
    }
    for (CScrollableListControl* pc : std::initializer_list<CScrollableListControl*>{
             m_pcGFSourceStateList, m_pcGFSourcesEnabledList, m_pcGFDSPChannelList, m_pcPageList})
        pc->vClampScroll();
}

// ---------------------------------------------------------------- additions

bool CPXRControlPanel::bRefusedAboveLimit(const CPXRItemData& cItem, const char* pszMessage)
{
    // Measures the item as it is before the addition. An item of exactly the limit passes and may
    // grow beyond it; the addition after that is the one refused. On true the caller must leave
    // the item unchanged.
    if (cItem.llGetEncodedSize() <= PXR_PAGE_SIZE_LIMIT)
        return false;
    bShowMessageBox(CXPString(pszMessage), 0);
    return true;
}

void CPXRControlPanel::vAddPresetTarget()
{
    auto* pcItem = static_cast<CPXRPresetRecallItemData*>(pcSelectedItem(PXR_ITEM_PRESET_RECALL));
    if (!pcItem)
        return;
    // With nothing on offer the limit is not looked at, so no message appears for an addition that
    // could not happen anyway.
    if (bPXRHasRows(m_pcDevicePresetList))
    {
        if (bRefusedAboveLimit(*pcItem, "Page contains too many presets, cannot add preset"))
            return;
        // The index serves only as proof that a row is selected; the target itself is then taken
        // from the list.
        if (nPXRSelectedIndex(m_pcDevicePresetList, m_pcDevicePresetList->m_vecTargets.size()) >= 0)
            pcItem->m_vecTargets.push_back(m_pcDevicePresetList->cGetSelectedTarget());
    }
    vRefreshPresetRecallEditor();
}

void CPXRControlPanel::vRemovePresetTarget()
{
    auto* pcItem = static_cast<CPXRPresetRecallItemData*>(pcSelectedItem(PXR_ITEM_PRESET_RECALL));
    if (!pcItem)
        return;
    // The row can be used as the item's index because the refresh lists the targets in the order
    // of m_vecTargets. Sorting or filtering that list would make this erase the wrong one.
    const int32_t n = nPXRSelectedIndex(m_pcPresetTargetList, pcItem->m_vecTargets.size());
    if (n >= 0)
        pcItem->m_vecTargets.erase(pcItem->m_vecTargets.begin() + n);
    vRefreshPresetRecallEditor();
}

// Order matters here: the tree's shown rows are noted, the target is added, the tree is rebuilt,
// and only then are the rows restored and the scroll clamped.
void CPXRControlPanel::vAddGainTarget()
{
    auto* pcItem = static_cast<CPXRGainChangeItemData*>(pcSelectedItem(PXR_ITEM_GAIN_CHANGE));
    if (!pcItem || m_pcDeviceGainTree->nGetItemCount() == 0)
        return;
    // Only a leaf carries a gain; a selected branch ends the call quietly, before the limit could
    // bring up its message.
    const CGainTreeItem* pcRow = m_pcDeviceGainTree->pcGetSelectedItem();
    if (!pcRow || !pcRow->bIsLeaf())
        return;
    if (bRefusedAboveLimit(*pcItem, "Page contains too many gains, cannot add gain"))
        return;
    const CPXRGainRows cShown(*m_pcDeviceGainTree, pcRow);
    // The target is copied out of the row before the refresh, which removes all items of the tree
    // and leaves pcRow with nothing valid to point at.
    pcItem->m_vecTargets.push_back(pcRow->m_cTarget);
    vRefreshGainChangeEditor();
    cShown.vRestore(*m_pcDeviceGainTree);
    m_pcDeviceGainTree->vClampScroll();
}

void CPXRControlPanel::vRemoveGainTarget()
{
    auto* pcItem = static_cast<CPXRGainChangeItemData*>(pcSelectedItem(PXR_ITEM_GAIN_CHANGE));
    if (!pcItem)
        return;
    const int32_t n = nPXRSelectedIndex(m_pcGainTargetList, pcItem->m_vecTargets.size());
    if (n < 0)
        return;
    // Taken before the refresh, while the tree still has the rows the user sees; the rebuilt tree
    // would no longer tell which were open.
    const CPXRGainRows cShown(*m_pcDeviceGainTree);
    // A copy, not a reference: the erase below takes the element away, and the target is still
    // needed to find its returned row in the tree.
    const CRemoteParamTarget cRemoved = pcItem->m_vecTargets[static_cast<size_t>(n)];
    pcItem->m_vecTargets.erase(pcItem->m_vecTargets.begin() + n);
    vRefreshGainChangeEditor();
    cShown.vRestore(*m_pcDeviceGainTree);
    // Comes after the restore, since it decides by the neighbours that are shown, and those are
    // not back before it.
    vPXRShowReturnedGainRow(*m_pcDeviceGainTree, cRemoved);
    m_pcDeviceGainTree->vClampScroll();
}

void CPXRControlPanel::vAddRoutingTarget()
{
    auto* pcItem = static_cast<CPXRRoutingChangeItemData*>(pcSelectedItem(PXR_ITEM_ROUTING_CHANGE));
    if (!pcItem || m_pcDeviceMuteTree->m_vecItems.empty())
        return;
    const CTreeListItem* pcRow = pcPXRSelectedMuteRow(*m_pcDeviceMuteTree);
    // Other rows of the tree only group the mutes. Selecting one of them adds nothing and shows no
    // message.
    if (!pcRow || pcRow->m_nType != CDeviceMuteTreeviewControl::MUTE_ITEM_MUTE)
        return;
    if (bRefusedAboveLimit(*pcItem, "Page contains too many routing points, cannot add mute"))
        return;
    // The row pointer is used here and in the next line only; the refresh after them rebuilds the
    // tree it points into.
    const CPXRMuteRows cShown(*m_pcDeviceMuteTree, pcRow);
    pcItem->m_vecTargets.push_back(pcRow->m_cTarget);
    vRefreshRoutingChangeEditor();
    cShown.vRestore(*m_pcDeviceMuteTree);
    m_pcDeviceMuteTree->vClampScroll();
}

// Follows vRemoveGainTarget step by step, with the mute tree in place of the gain tree.
void CPXRControlPanel::vRemoveRoutingTarget()
{
    auto* pcItem = static_cast<CPXRRoutingChangeItemData*>(pcSelectedItem(PXR_ITEM_ROUTING_CHANGE));
    if (!pcItem)
        return;
    const int32_t n = nPXRSelectedIndex(m_pcRoutingTargetList, pcItem->m_vecTargets.size());
    if (n < 0)
        return;
    const CPXRMuteRows cShown(*m_pcDeviceMuteTree);
    // Copied because it is compared with the rebuilt tree's items after the element itself has
    // been erased.
    const CRemoteParamTarget cRemoved = pcItem->m_vecTargets[static_cast<size_t>(n)];
    pcItem->m_vecTargets.erase(pcItem->m_vecTargets.begin() + n);
    vRefreshRoutingChangeEditor();
    cShown.vRestore(*m_pcDeviceMuteTree);
    // The row that offers the removed mute again shows when a neighbour is a shown mute of its kind.
    CPXRMuteRows::vShowReturnedRow(*m_pcDeviceMuteTree, m_pcDeviceMuteTree->nFindItem(cRemoved),
                                   [&cRemoved](const CTreeListItem& c)
                                   {
                                       return c.m_nType == CDeviceMuteTreeviewControl::MUTE_ITEM_MUTE &&
                                              c.m_cTarget.m_alWords[1] == cRemoved.m_alWords[1];
                                   });
    m_pcDeviceMuteTree->vClampScroll();
}

// Adding an output changes more than the output lists: the refresh at the end also begins to offer
// the crosspoints that feed it, provided a state is selected.
void CPXRControlPanel::vAddSourceOutput()
{
    auto* pcItem = static_cast<CPXRSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_SOURCE_SELECT));
    if (!pcItem)
        return;
    if (bPXRHasRows(m_pcDeviceOutputList))
    {
        if (bRefusedAboveLimit(*pcItem, "Page contains too many active sources, cannot add output"))
            return;
        const int32_t n = nPXRSelectedIndex(m_pcDeviceOutputList, m_pcDeviceOutputList->m_vecTargets.size());
        if (n >= 0)
            pcItem->m_vecOutputs.push_back(m_pcDeviceOutputList->m_vecTargets[static_cast<size_t>(n)]);
    }
    vRefreshSourceSelectEditor();
}

void CPXRControlPanel::vRemoveSourceOutput()
{
    auto* pcItem = static_cast<CPXRSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_SOURCE_SELECT));
    if (!pcItem)
        return;
    const int32_t n = nPXRSelectedIndex(m_pcSourceOutputList, pcItem->m_vecOutputs.size());
    if (n >= 0)
    {
        // The sources that fed the output go with it, from every state.
        const CRemoteParamTarget cOutput = pcItem->m_vecOutputs[static_cast<size_t>(n)];
        // Every state is searched, not just the selected one, as a source left in another state
        // would feed an output the item no longer has. The match is by unit and channel, so all
        // sources on that channel go at once.
        for (CRemoteSourceState& st : pcItem->m_vecStates)
            std::erase_if(st.m_vecTargets,
                          [&cOutput](const CRemoteParamTarget& t) { return bPXRFeedsOutput(cOutput, t); });
        pcItem->m_vecOutputs.erase(pcItem->m_vecOutputs.begin() + n);
    }
    vRefreshSourceSelectEditor();
}

// The name is made from the number of states: with two present the new one is "State 3", whatever
// the others are called. It starts without sources, and the device's selection does not move to
// it.
void CPXRControlPanel::vAddSourceState()
{
    auto* pcItem = static_cast<CPXRSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_SOURCE_SELECT));
    if (!pcItem ||
        bRefusedAboveLimit(*pcItem, "Page contains too many active sources, cannot add pages state"))
        return;
    // A fifth state is not added, and nothing is said.
    if (pcItem->m_vecStates.size() < MAX_SOURCE_STATES)
        pcItem->m_vecStates.push_back(
            CRemoteSourceState{"State " + std::to_string(pcItem->m_vecStates.size() + 1), {}});
    vRefreshSourceSelectEditor();
}

void CPXRControlPanel::vRemoveSourceState()
{
    auto* pcItem = static_cast<CPXRSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_SOURCE_SELECT));
    if (!pcItem)
        return;
    // The device's selection is not touched here; the refresh corrects it if needed. Removing row
    // 2 of three states leaves a size of 2, so the selection of 2 falls back to 0. Removing row 0
    // keeps selection 0, which is then the state that followed.
    const int32_t n = nPXRSelectedIndex(m_pcSourceStateList, pcItem->m_vecStates.size());
    if (n >= 0)
        pcItem->m_vecStates.erase(pcItem->m_vecStates.begin() + n);
    vRefreshSourceSelectEditor();
}

void CPXRControlPanel::vAddStateSource()
{
    auto* pcItem = static_cast<CPXRSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_SOURCE_SELECT));
    if (!pcItem || bRefusedAboveLimit(*pcItem, "Page contains too many active sources, cannot add source"))
        return;
    // Two selections are needed, the state to add to and the source to add. If either is absent
    // the call ends without a refresh, since nothing has changed.
    const int32_t nState = nPXRSelectedIndex(m_pcSourceStateList, pcItem->m_vecStates.size());
    const int32_t n = nPXRSelectedIndex(m_pcDeviceSourceList, m_pcDeviceSourceList->m_vecTargets.size());
    if (nState < 0 || n < 0)
        return;
    pcItem->m_vecStates[static_cast<size_t>(nState)].m_vecTargets.push_back(
        m_pcDeviceSourceList->m_vecTargets[static_cast<size_t>(n)]);
    vRefreshSourceSelectEditor();
}

void CPXRControlPanel::vRemoveStateSource()
{
    auto* pcItem = static_cast<CPXRSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_SOURCE_SELECT));
    if (!pcItem)
        return;
    const int32_t nState = nPXRSelectedIndex(m_pcSourceStateList, pcItem->m_vecStates.size());
    if (nState >= 0)
    {
        // A reference into the selected state, so the erase acts on the item itself. The source
        // list was filled from this same vector in order, which makes its row the index to erase.
        std::vector<CRemoteParamTarget>& vec = pcItem->m_vecStates[static_cast<size_t>(nState)].m_vecTargets;
        const int32_t n = nPXRSelectedIndex(m_pcStateSourceList, vec.size());
        if (n >= 0)
            vec.erase(vec.begin() + n);
    }
    vRefreshSourceSelectEditor();
}

// The same steps and the same limit on states as vAddSourceState, on the item of the GF series.
void CPXRControlPanel::vAddGFSeriesSourceState()
{
    auto* pcItem =
        static_cast<CPXRGFSeriesSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_GF_SERIES_SOURCE_SELECT));
    if (!pcItem ||
        bRefusedAboveLimit(*pcItem, "Page contains too many active sources, cannot add pages state"))
        return;
    if (pcItem->m_vecStates.size() < MAX_SOURCE_STATES)
        pcItem->m_vecStates.push_back(
            CRemoteSourceState{"State " + std::to_string(pcItem->m_vecStates.size() + 1), {}});
    vRefreshGFSeriesSourceSelectEditor();
}

void CPXRControlPanel::vRemoveGFSeriesSourceState()
{
    auto* pcItem =
        static_cast<CPXRGFSeriesSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_GF_SERIES_SOURCE_SELECT));
    if (!pcItem)
        return;
    // As in the other source editor, a selection that now lies past the last state is put back to
    // the first by the refresh.
    const int32_t n = nPXRSelectedIndex(m_pcGFSourceStateList, pcItem->m_vecStates.size());
    if (n >= 0)
        pcItem->m_vecStates.erase(pcItem->m_vecStates.begin() + n);
    vRefreshGFSeriesSourceSelectEditor();
}

// Adds the selected channel to the selected state together with the type and channel set in the
// two combos. The checks run from the leaf to the size to the state, so a refusal message can
// appear even when no state is there to add to.
void CPXRControlPanel::vAddGFSeriesStateSource()
{
    auto* pcItem =
        static_cast<CPXRGFSeriesSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_GF_SERIES_SOURCE_SELECT));
    if (!pcItem || !bIsGainTreeLeafSelected())
        return;
    if (bRefusedAboveLimit(*pcItem, "Page contains too many active sources, cannot add source"))
        return;
    const int32_t nState = nPXRSelectedIndex(m_pcGFSourceStateList, pcItem->m_vecStates.size());
    if (nState < 0 || !bPXRHasRows(m_pcGFDSPChannelList))
        return;
    // Noted before the item changes, as the refresh below rebuilds the channel tree.
    const CPXRChannelRows cShown(*m_pcGFDSPChannelList, m_pcGFDSPChannelList->pcGetSelectedItem());
    // The pending source type and channel the choosers show go with the source: list positions,
    // answered in the value's unsigned word.
    CRemoteParamTarget cTarget = m_pcGFDSPChannelList->cGetSelectedTarget();
    // Writes into the local copy, so the row in the channel list keeps its own words. Word 3 takes
    // the position in the source type combo.
    cTarget.m_alWords[3] =
        static_cast<int32_t>(m_pcDevice->cGetParameter(m_pcGFSourceTypeCombo->cGetParamRef()).ulValue);
    // Word 4 takes the position in the source channel combo. Both values are read at the moment of
    // adding, so later changes of the combos do not alter a source already held.
    cTarget.m_alWords[4] =
        static_cast<int32_t>(m_pcDevice->cGetParameter(m_pcGFSourceChannelCombo->cGetParamRef()).ulValue);
    pcItem->m_vecStates[static_cast<size_t>(nState)].m_vecTargets.push_back(cTarget);
    vRefreshGFSeriesSourceSelectEditor();
    cShown.vRestore(*m_pcGFDSPChannelList);
    m_pcGFDSPChannelList->vClampScroll();
}

void CPXRControlPanel::vRemoveGFSeriesStateSource()
{
    auto* pcItem =
        static_cast<CPXRGFSeriesSourceSelectItemData*>(pcSelectedItem(PXR_ITEM_GF_SERIES_SOURCE_SELECT));
    if (!pcItem || !bPXRHasRows(m_pcGFSourcesEnabledList))
        return;
    const int32_t nState = nPXRSelectedIndex(m_pcGFSourceStateList, pcItem->m_vecStates.size());
    if (nState < 0)
        return;
    // Refers to the item's own vector; the index found next is checked against its size before the
    // erase.
    std::vector<CRemoteParamTarget>& vec = pcItem->m_vecStates[static_cast<size_t>(nState)].m_vecTargets;
    const int32_t n = nPXRSelectedIndex(m_pcGFSourcesEnabledList, vec.size());
    if (n < 0)
        return;
    // Here only the rows shown before are restored; unlike gains and mutes, the removed source's
    // row is not searched for and brought into view.
    const CPXRChannelRows cShown(*m_pcGFDSPChannelList);
    vec.erase(vec.begin() + n);
    vRefreshGFSeriesSourceSelectEditor();
    cShown.vRestore(*m_pcGFDSPChannelList);
    m_pcGFDSPChannelList->vClampScroll();
}

// ---------------------------------------------------------------- the GF-series choosers

int32_t CPXRControlPanel::nGetSelectedGainTargetRow() const
{
    // An empty list answers -1 whatever its selected row says, so a row number left over from
    // earlier contents is not taken for a target.
    return m_pcGainTargetList->ulGetRowCount() > 0 ? m_pcGainTargetList->m_nSelectedRow : -1;
}

bool CPXRControlPanel::bIsGainTreeLeafSelected() const
{
    return m_cGFChooser.bIsGainTreeLeafSelected();
}

void CPXRControlPanel::vFillSourceTypeCombo()
{
    m_cGFChooser.vFillSourceTypeCombo();
}

void CPXRControlPanel::vFillSourceChannelCombo(int32_t nSourceType)
{
    m_cGFChooser.vFillSourceChannelCombo(nSourceType);
}

// ---------------------------------------------------------------- a device leaves the system

namespace
{
// Runs fnErase on each item of one kind over all pages of the remote and tells whether any
// changed. TItem must be the class that belongs to lType, as the type test is all that backs the
// static cast.
template <class TItem, class FnErase>
bool bPXREraseFromItems(CPXRDevice& cRemote, int32_t lType, const FnErase& fnErase)
{
    bool bAny = false;
    const uint32_t n = cRemote.ulGetPageCount();
    // Bounded by the page count and by the number of slots, so a larger count cannot read past the
    // array. Slots without an item are passed over. fnErase stands left of the || so that it runs
    // for later items too after one has already changed.
    for (uint32_t i = 0; i < n && i < static_cast<uint32_t>(PXR_PAGE_SLOTS); ++i)
        if (CPXRItemData* pc = cRemote.m_apcPages[i].get(); pc && pc->nGetType() == lType)
            bAny = fnErase(static_cast<TItem&>(*pc)) || bAny;
    return bAny;
}
} // namespace

// Changes the items but not the lists on screen, so on true the caller has to refresh the panel.
// Targets with a MAC are kept, which leaves them to be matched again by that MAC.
bool CPXRControlPanel::bRemoveDeviceGainTargets(CDevice* pcDevice)
{
    if (!pcDevice)
        return false;
    // The id is unsigned in the device and signed in the targets, so it is converted once for the
    // comparison.
    const int32_t lId = static_cast<int32_t>(pcDevice->m_ulDeviceId);
    return bPXREraseFromItems<CPXRGainChangeItemData>(*m_pcDevice, PXR_ITEM_GAIN_CHANGE,
                                                      [lId](CPXRGainChangeItemData& c)
                                                      { return bPXREraseUnresolved(c.m_vecTargets, lId); });
}

// The same removal for routing items; a null device removes nothing and answers false.
bool CPXRControlPanel::bRemoveDeviceRoutingTargets(CDevice* pcDevice)
{
    if (!pcDevice)
        return false;
    const int32_t lId = static_cast<int32_t>(pcDevice->m_ulDeviceId);
    return bPXREraseFromItems<CPXRRoutingChangeItemData>(
        *m_pcDevice, PXR_ITEM_ROUTING_CHANGE,
        [lId](CPXRRoutingChangeItemData& c) { return bPXREraseUnresolved(c.m_vecTargets, lId); });
}

bool CPXRControlPanel::bRemoveDevicePresetTargets(CDevice* pcDevice)
{
    if (!pcDevice)
        return false;
    const int32_t lId = static_cast<int32_t>(pcDevice->m_ulDeviceId);
    return bPXREraseFromItems<CPXRPresetRecallItemData>(
        *m_pcDevice, PXR_ITEM_PRESET_RECALL,
        [lId](CPXRPresetRecallItemData& c)
        {
            // Written out rather than calling bPXREraseUnresolved because preset targets are
            // another type, with the device id in a field of its own. The rule is the same: no MAC
            // and an equal id.
            const size_t n = c.m_vecTargets.size();
            std::erase_if(c.m_vecTargets, [lId](const CRemotePresetTarget& t)
                          { return bIsZeroMAC(t.m_ucMAC) && t.m_lDeviceId == lId; });
            return c.m_vecTargets.size() != n;
        });
}

bool CPXRControlPanel::bRemoveDeviceSourceTargets(CDevice* pcDevice)
{
    if (!pcDevice)
        return false;
    const int32_t lId = static_cast<int32_t>(pcDevice->m_ulDeviceId);
    return bPXREraseFromItems<CPXRSourceSelectItemData>(
        *m_pcDevice, PXR_ITEM_SOURCE_SELECT,
        [lId](CPXRSourceSelectItemData& c)
        {
            // Outputs and sources are both erased by the device's id, so a crosspoint goes even if
            // no held output named that device. The states remain, even when left without sources.
            bool bAny = bPXREraseUnresolved(c.m_vecOutputs, lId);
            for (CRemoteSourceState& st : c.m_vecStates)
                bAny = bPXREraseUnresolved(st.m_vecTargets, lId) || bAny;
            return bAny;
        });
}

// Each call stands left of its || so that all four kinds are worked through even after the first
// has removed something; with the operands swapped, a true bAny would skip the rest. The result is
// true when at least one item changed.
bool CPXRControlPanel::bRemoveDeviceTargets(CDevice* pcDevice)
{
    bool bAny = bRemoveDeviceGainTargets(pcDevice);
    bAny = bRemoveDeviceRoutingTargets(pcDevice) || bAny;
    bAny = bRemoveDevicePresetTargets(pcDevice) || bAny;
    return bRemoveDeviceSourceTargets(pcDevice) || bAny;
}
