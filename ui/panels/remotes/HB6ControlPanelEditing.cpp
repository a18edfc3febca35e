/*
 * Appends entries to, or erases them from, the vectors held by the device's pane and timed preset
 * objects, using the rows selected in the panel's lists and trees as indices. An operation first
 * casts the selected pane to the type it needs and stops when that gives null, so a call made with
 * another kind of pane selected does nothing. The model is changed first and the matching refresh
 * call follows, which makes the vectors the source and the controls their view. Where a tree is
 * involved, the shown rows are captured before the refresh and restored after it, with the scroll
 * clamp last. State names, row checks and size conversion go through the small helpers at the top.
 */
#include "ui/panels/remotes/HB6ControlPanel.h"

// The editors' add and remove operations of the touch remote's panel: each changes the selected
// pane (or timed preset) of the device's model and fills its editor again; the device then sends the
// pane. An addition to a pane already above 1400 encoded bytes is refused with its message. The
// trees are rebuilt by every refresh, so the rows the user had opened are opened again after it.

#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "model/RemoteTargetText.h"
#include "ui/panels/remotes/GFSeriesSourceChooser.h"
#include "ui/panels/remotes/KVXChannelSourceDataListControl.h"
#include "ui/panels/remotes/KVXGainInfoListControl.h"
#include "ui/panels/remotes/KVXSourceSelectListControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TreeShownRows.h"

#include <cstdio>

namespace
{
using CHB6GainRows = CTreeShownRows<CDeviceGainTreeviewControl>;
using CHB6MuteRows = CTreeShownRows<CDeviceMuteTreeviewControl>;
using CHB6ChannelRows = CTreeShownRows<CGFSeriesDSPChannelListControl>;

// The mute tree's row in the selected line, or null.
CTreeListItem* pcHB6SelectedMuteRow(CDeviceMuteTreeviewControl& cTree)
{
    // A selected row of -1 is raised to 0 before the unsigned cast, where it would otherwise
    // become 4294967295. With nothing selected the lookup is therefore made for row 0, and callers
    // still have to test the item's type.
    return cTree.pcGetItem(cTree.nGetItemOfRow(static_cast<uint32_t>(std::max(0, cTree.m_nSelectedRow))));
}

// The list's selected row when it is one of n rows, else -1.
int32_t nHB6SelectedRow(const CScrollableListControl* pc, size_t n)
{
    // The negative test has to come before the cast, as -1 turned into size_t would be a huge
    // number. The bound is the size of the model's vector, not the list's own row count, so the
    // result can index that vector directly: with 3 entries, row 2 passes and row 3 gives -1.
    if (!pc || pc->m_nSelectedRow < 0 || static_cast<size_t>(pc->m_nSelectedRow) >= n)
        return -1;
    return pc->m_nSelectedRow;
}

// Narrows the 64-bit encoded size for the 32-bit size check. Sizes above INT32_MAX are held at
// that value, because a plain cast of 2147483648 would come out negative and look like a very
// small pane.
int32_t lHB6Size(const CHB6ItemData& c)
{
    const int64_t ll = c.llGetEncodedSize();
    return ll > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ll);
}

// A state name: "State %d" with its number among the states.
std::string strHB6StateName(size_t nStatesBefore)
{
    char ch[32];
    // The number is one more than the count before the addition, so two existing states give
    // "State 3". Removing a state leaves the names of the others as they are, so a name is no key
    // to a state; the code addresses states by index.
    std::snprintf(ch, sizeof ch, "State %d", static_cast<int>(nStatesBefore + 1));
    return ch;
}
} // namespace

// ---------------------------------------------------------------- preset and timed preset targets

void CHB6ControlPanel::vAddPresetTarget()
{
    // A null pointer stays null through dynamic_cast, so no pane and a pane of another type both
    // end at the same test.
    auto* pcPane = dynamic_cast<CHB6PresetRecallItemData*>(pcSelectedPane(HB6_PANE_PRESET_RECALL));
    if (!pcPane)
        return;
    if (!m_pcAvailablePresetList->m_vecTargets.empty())
    {
        // The size passed is that of the pane before the addition; the new entry is not counted in
        // it. A refusal leaves before the refresh, with model and editor as they were, while an
        // empty list of available presets skips the addition but still refreshes.
        if (!CHB6Device::bMayAddTo(lHB6Size(*pcPane), CHB6Device::ADD_PRESET))
            return;
        pcPane->m_vecTargets.push_back(m_pcAvailablePresetList->cGetSelectedTarget());
    }
    vRefreshPresetRecallEditor();
}

// The row selected in the target list serves as the index into the pane's vector, so the list must
// keep the vector's order. Without a valid row nothing is erased and the editor is just filled
// again.
void CHB6ControlPanel::vRemovePresetTarget()
{
    auto* pcPane = dynamic_cast<CHB6PresetRecallItemData*>(pcSelectedPane(HB6_PANE_PRESET_RECALL));
    if (!pcPane)
        return;
    const int32_t nRow = nHB6SelectedRow(m_pcPresetTargetList, pcPane->m_vecTargets.size());
    if (nRow >= 0)
        pcPane->m_vecTargets.erase(pcPane->m_vecTargets.begin() + nRow);
    vRefreshPresetRecallEditor();
}

// The device's selected timed preset, or null.
static CHB6TimedPresetRecallItemData* pcHB6SelectedTimedPreset(CHB6Device& d)
{
    const int32_t n = d.m_nSelectedTimedPreset;
    // The pointer leads into the device's own array, so callers change the stored timed preset
    // itself and have nothing to free. An index below 0 or from HB6_TIMED_PRESETS upwards gives
    // null.
    return n >= 0 && n < static_cast<int32_t>(HB6_TIMED_PRESETS) ? &d.m_acTimedPresets[static_cast<size_t>(n)]
                                                                 : nullptr;
}

// Works like vAddPresetTarget, but on the device's selected timed preset instead of the selected
// pane, and with its own pair of lists.
void CHB6ControlPanel::vAddTimedPresetTarget()
{
    CHB6TimedPresetRecallItemData* pcTimed = pcHB6SelectedTimedPreset(*m_pcDevice);
    if (!pcTimed)
        return;
    if (!m_pcTimedPresetAvailableList->m_vecTargets.empty())
    {
        const int64_t ll = pcTimed->llGetEncodedSize();
        // The same limit to INT32_MAX as in lHB6Size, written out here for the timed preset's
        // size.
        if (!CHB6Device::bMayAddTo(ll > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ll),
                                   CHB6Device::ADD_PRESET))
            return;
        pcTimed->m_vecTargets.push_back(m_pcTimedPresetAvailableList->cGetSelectedTarget());
    }
    vRefreshTimedPresetEditor();
}

void CHB6ControlPanel::vRemoveTimedPresetTarget()
{
    CHB6TimedPresetRecallItemData* pcTimed = pcHB6SelectedTimedPreset(*m_pcDevice);
    if (!pcTimed)
        return;
    // Checked against the timed preset's own vector, so a row beyond its end counts as no
    // selection.
    const int32_t nRow = nHB6SelectedRow(m_pcTimedPresetTargetList, pcTimed->m_vecTargets.size());
    if (nRow >= 0)
        pcTimed->m_vecTargets.erase(pcTimed->m_vecTargets.begin() + nRow);
    vRefreshTimedPresetEditor();
}

// ---------------------------------------------------------------- gain targets

void CHB6ControlPanel::vAddGainTarget()
{
    auto* pcPane = dynamic_cast<CHB6GainChangeItemData*>(pcSelectedPane(HB6_PANE_GAIN_CHANGE));
    if (!pcPane || m_pcGainTree->ulGetRowCount() == 0)
        return;
    CGainTreeItem* pcSelected = m_pcGainTree->pcGetSelectedItem();
    // Only a leaf carries a target that may be added; a selected branch row ends the operation
    // without a refresh.
    if (!pcSelected || !pcSelected->bIsLeaf())
        return;
    // Captured while the old rows still exist, since the refresh below rebuilds the tree. For the
    // same reason pcSelected must not be used after the refresh; its target is stored in the pane
    // before that.
    const CHB6GainRows cShown(*m_pcGainTree, pcSelected);
    if (!CHB6Device::bMayAddTo(lHB6Size(*pcPane), CHB6Device::ADD_GAIN))
        return;
    pcPane->m_vecTargets.push_back(pcSelected->m_cTarget);
    vRefreshGainChangeEditor();
    cShown.vRestore(*m_pcGainTree);
    // Clamped last, because both the refresh and the restore can change how many rows there are to
    // scroll through.
    m_pcGainTree->vClampScroll();
}

void CHB6ControlPanel::vRemoveGainTarget()
{
    auto* pcPane = dynamic_cast<CHB6GainChangeItemData*>(pcSelectedPane(HB6_PANE_GAIN_CHANGE));
    if (!pcPane)
        return;
    const int32_t nRow = nHB6SelectedRow(m_pcGainTargetList, pcPane->m_vecTargets.size());
    if (nRow < 0)
        return;
    // The capture is taken only once a valid row is known, so a call without a selection leaves
    // the tree and editor untouched.
    const CHB6GainRows cShown(*m_pcGainTree);
    // This must be a copy: the erase moves later entries down, so a reference would then name the
    // next target, or nothing at all if the last one was removed. The value is needed after the
    // refresh to find its row in the rebuilt tree.
    const CRemoteParamTarget cRemoved = pcPane->m_vecTargets[static_cast<size_t>(nRow)];
    pcPane->m_vecTargets.erase(pcPane->m_vecTargets.begin() + nRow);
    vRefreshGainChangeEditor();
    // An empty tree has no rows to open again or to search, so the work ends here with the target
    // already removed.
    if (m_pcGainTree->nGetItemCount() == 0)
        return;
    cShown.vRestore(*m_pcGainTree);
    // The removed target's row shows again where its neighbours in the same object are shown.
    CHB6GainRows::vShowReturnedRow(*m_pcGainTree, m_pcGainTree->nFindTarget(cRemoved),
                                   [&cRemoved](const CGainTreeItem& c)
                                   {
                                       // Branches are left out, and of the leaves those count
                                       // whose object word equals that of the removed target. With
                                       // a removed target of object 7, a leaf of object 7 is a
                                       // neighbour and a leaf of object 8 is not.
                                       return c.bIsLeaf() && c.m_cTarget.m_alWords[TARGET_WORD_OBJECT] ==
                                                                 cRemoved.m_alWords[TARGET_WORD_OBJECT];
                                   });
    m_pcGainTree->vClampScroll();
}

// ---------------------------------------------------------------- routing targets

void CHB6ControlPanel::vAddRoutingTarget()
{
    auto* pcPane = dynamic_cast<CHB6RoutingChangeItemData*>(pcSelectedPane(HB6_PANE_ROUTING_CHANGE));
    if (!pcPane || m_pcMuteTree->ulGetRowCount() == 0)
        return;
    CTreeListItem* pcSelected = pcHB6SelectedMuteRow(*m_pcMuteTree);
    // Rows of other types in the mute tree cannot be added. This also covers the case where
    // nothing was selected and pcHB6SelectedMuteRow looked up row 0, if that row is not a mute.
    if (!pcSelected || pcSelected->m_nType != CDeviceMuteTreeviewControl::MUTE_ITEM_MUTE)
        return;
    // As with the gain tree, the capture comes before the refresh and pcSelected is not touched
    // after it. The size check in between may still end the call, which is harmless as nothing has
    // changed yet.
    const CHB6MuteRows cShown(*m_pcMuteTree, pcSelected);
    if (!CHB6Device::bMayAddTo(lHB6Size(*pcPane), CHB6Device::ADD_MUTE))
        return;
    pcPane->m_vecTargets.push_back(pcSelected->m_cTarget);
    vRefreshRoutingChangeEditor();
    cShown.vRestore(*m_pcMuteTree);
    m_pcMuteTree->vClampScroll();
}

void CHB6ControlPanel::vRemoveRoutingTarget()
{
    auto* pcPane = dynamic_cast<CHB6RoutingChangeItemData*>(pcSelectedPane(HB6_PANE_ROUTING_CHANGE));
    if (!pcPane)
        return;
    const int32_t nRow = nHB6SelectedRow(m_pcRoutingTargetList, pcPane->m_vecTargets.size());
    if (nRow < 0)
        return;
    const CHB6MuteRows cShown(*m_pcMuteTree);
    // Copied before the erase, as the search in the rebuilt tree and the neighbour test below both
    // need the removed value.
    const CRemoteParamTarget cRemoved = pcPane->m_vecTargets[static_cast<size_t>(nRow)];
    pcPane->m_vecTargets.erase(pcPane->m_vecTargets.begin() + nRow);
    vRefreshRoutingChangeEditor();
    if (m_pcMuteTree->nGetItemCount() == 0)
        return;
    cShown.vRestore(*m_pcMuteTree);
    // The removed mute shows again where its neighbours of the same object are shown.
    CHB6MuteRows::vShowReturnedRow(*m_pcMuteTree, m_pcMuteTree->nFindItem(cRemoved),
                                   [&cRemoved](const CTreeListItem& c)
                                   {
                                       // The type is tested as well as the object word, so a
                                       // heading row with the same object does not count as a
                                       // neighbour.
                                       return c.m_nType == CDeviceMuteTreeviewControl::MUTE_ITEM_MUTE &&
                                              c.m_cTarget.m_alWords[TARGET_WORD_OBJECT] ==
                                                  cRemoved.m_alWords[TARGET_WORD_OBJECT];
                                   });
    m_pcMuteTree->vClampScroll();
}

// ---------------------------------------------------------------- source select

void CHB6ControlPanel::vAddSourceOutput()
{
    auto* pcPane = dynamic_cast<CHB6SourceSelectItemData*>(pcSelectedPane(HB6_PANE_SOURCE_SELECT));
    if (!pcPane)
        return;
    if (!m_pcAvailableOutputList->m_vecTargets.empty())
    {
        if (!CHB6Device::bMayAddTo(lHB6Size(*pcPane), CHB6Device::ADD_OUTPUT))
            return;
        // Adds the output alone; the states keep the sources they have, and sources for the new
        // output are added to a state separately by vAddStateSource.
        pcPane->m_vecOutputs.push_back(m_pcAvailableOutputList->cGetSelectedTarget());
    }
    vRefreshSourceSelectEditor();
}

void CHB6ControlPanel::vRemoveSourceOutput()
{
    auto* pcPane = dynamic_cast<CHB6SourceSelectItemData*>(pcSelectedPane(HB6_PANE_SOURCE_SELECT));
    if (!pcPane)
        return;
    const int32_t nRow = nHB6SelectedRow(m_pcOutputTargetList, pcPane->m_vecOutputs.size());
    if (nRow >= 0)
    {
        // A copy of the output, which the loop compares with the targets of all states, not just
        // the selected one. With three states, removing one output filters three source vectors
        // before the output itself is erased.
        const CRemoteParamTarget cOutput = pcPane->m_vecOutputs[static_cast<size_t>(nRow)];
        // The states' sources of the output's device and channel go with it (those of another
        // device without a MAC stay).
        for (CRemoteSourceState& s : pcPane->m_vecStates)
            std::erase_if(s.m_vecTargets,
                          [&](const CRemoteParamTarget& t) { return bOnOutputChannel(t, cOutput); });
        pcPane->m_vecOutputs.erase(pcPane->m_vecOutputs.begin() + nRow);
    }
    vRefreshSourceSelectEditor();
}

void CHB6ControlPanel::vAddStateSource()
{
    auto* pcPane = dynamic_cast<CHB6SourceSelectItemData*>(pcSelectedPane(HB6_PANE_SOURCE_SELECT));
    if (!pcPane)
        return;
    // The size test comes first, even with nothing to add.
    if (!CHB6Device::bMayAddTo(lHB6Size(*pcPane), CHB6Device::ADD_SOURCE))
        return;
    const int32_t nState = nHB6SelectedRow(m_pcSourceStateList, pcPane->m_vecStates.size());
    // Needs both a selected state and a source to choose. If either is missing, the pane stays as
    // it is and the editor is only refreshed.
    if (nState >= 0 && !m_pcAvailableSourceList->m_vecTargets.empty())
        pcPane->m_vecStates[static_cast<size_t>(nState)].m_vecTargets.push_back(
            m_pcAvailableSourceList->cGetSelectedTarget());
    vRefreshSourceSelectEditor();
}

void CHB6ControlPanel::vRemoveStateSource()
{
    auto* pcPane = dynamic_cast<CHB6SourceSelectItemData*>(pcSelectedPane(HB6_PANE_SOURCE_SELECT));
    if (!pcPane)
        return;
    const int32_t nState = nHB6SelectedRow(m_pcSourceStateList, pcPane->m_vecStates.size());
    if (nState >= 0)
    {
        // Two selections are resolved in turn: the state's row picks the vector, and the source's
        // row is then checked against that vector's size. The reference makes the erase act on the
        // pane's state and not on a copy.
        std::vector<CRemoteParamTarget>& vec = pcPane->m_vecStates[static_cast<size_t>(nState)].m_vecTargets;
        const int32_t nRow = nHB6SelectedRow(m_pcStateSourceList, vec.size());
        if (nRow >= 0)
            vec.erase(vec.begin() + nRow);
    }
    vRefreshSourceSelectEditor();
}

void CHB6ControlPanel::vAddSourceState()
{
    auto* pcPane = dynamic_cast<CHB6SourceSelectItemData*>(pcSelectedPane(HB6_PANE_SOURCE_SELECT));
    if (!pcPane || !CHB6Device::bMayAddTo(lHB6Size(*pcPane), CHB6Device::ADD_STATE))
        return;
    // Keeps the number of states at MAX_STATES or below: with one fewer than that, one more is
    // accepted, and the next call returns without a refresh. The size check stands before it, so a
    // pane that is both too large and full is stopped by its size.
    if (pcPane->m_vecStates.size() >= MAX_STATES)
        return;
    CRemoteSourceState cState;
    cState.m_strName = strHB6StateName(pcPane->m_vecStates.size());
    pcPane->m_vecStates.push_back(cState);
    vRefreshSourceSelectEditor();
}

void CHB6ControlPanel::vRemoveSourceState()
{
    auto* pcPane = dynamic_cast<CHB6SourceSelectItemData*>(pcSelectedPane(HB6_PANE_SOURCE_SELECT));
    if (!pcPane)
        return;
    const int32_t nState = nHB6SelectedRow(m_pcSourceStateList, pcPane->m_vecStates.size());
    // The state's sources go with it, as they are held in its own m_vecTargets. The outputs in
    // m_vecOutputs are not changed, and later states move down by one index.
    if (nState >= 0)
        pcPane->m_vecStates.erase(pcPane->m_vecStates.begin() + nState);
    vRefreshSourceSelectEditor();
}

// ---------------------------------------------------------------- GF-series source select

void CHB6ControlPanel::vAddGFSeriesStateSource()
{
    auto* pcPane =
        dynamic_cast<CHB6GFSeriesSourceSelectItemData*>(pcSelectedPane(HB6_PANE_GF_SERIES_SOURCE_SELECT));
    if (!pcPane || m_pcGFChannelTree->ulGetRowCount() == 0)
        return;
    CTreeListItem* pcSelected = m_pcGFChannelTree->pcGetSelectedItem();
    // Only source rows can be added; a selected row of another type ends the call before anything
    // is captured or changed.
    if (!pcSelected || pcSelected->m_nType != CTreeListItem::TYPE_SOURCE)
        return;
    const CHB6ChannelRows cShown(*m_pcGFChannelTree, pcSelected);
    if (!CHB6Device::bMayAddTo(lHB6Size(*pcPane), CHB6Device::ADD_SOURCE))
        return;
    // A missing state selection does not end the call: the target is not stored, but the editor is
    // still refreshed and the tree restored. The size check has already been made by then.
    const int32_t nState = nHB6SelectedRow(m_pcGFStateList, pcPane->m_vecStates.size());
    if (nState >= 0)
    {
        // Copied because words 3 and 4 are replaced before it is stored; the tree row keeps its
        // own target unchanged.
        CRemoteParamTarget cTarget = pcSelected->m_cTarget;
        // The source type and channel chosen in the two choosers, as the device keeps them.
        cTarget.m_alWords[3] = m_pcDevice->m_nGFSourceType;
        cTarget.m_alWords[4] = m_pcDevice->m_nGFSourceChannel;
        pcPane->m_vecStates[static_cast<size_t>(nState)].m_vecTargets.push_back(cTarget);
    }
    vRefreshGFSeriesSourceSelectEditor();
    cShown.vRestore(*m_pcGFChannelTree);
    m_pcGFChannelTree->vClampScroll();
}

void CHB6ControlPanel::vRemoveGFSeriesStateSource()
{
    auto* pcPane =
        dynamic_cast<CHB6GFSeriesSourceSelectItemData*>(pcSelectedPane(HB6_PANE_GF_SERIES_SOURCE_SELECT));
    if (!pcPane)
        return;
    const int32_t nState = nHB6SelectedRow(m_pcGFStateList, pcPane->m_vecStates.size());
    if (nState < 0)
        return;
    // Refers to the state's vector inside the pane, so the erase below takes effect in the model.
    // Both rows are checked before the tree is captured, and a missing one ends the call without a
    // refresh.
    std::vector<CRemoteParamTarget>& vec = pcPane->m_vecStates[static_cast<size_t>(nState)].m_vecTargets;
    const int32_t nRow = nHB6SelectedRow(m_pcGFStateSourceList, vec.size());
    if (nRow < 0)
        return;
    const CHB6ChannelRows cShown(*m_pcGFChannelTree);
    // The copy outlives the erase and the refresh, and then serves to find the source's row in the
    // rebuilt tree.
    const CRemoteParamTarget cRemoved = vec[static_cast<size_t>(nRow)];
    vec.erase(vec.begin() + nRow);
    vRefreshGFSeriesSourceSelectEditor();
    if (m_pcGFChannelTree->nGetItemCount() == 0)
        return;
    cShown.vRestore(*m_pcGFChannelTree);
    // Here any shown source next to it will do.
    CHB6ChannelRows::vShowReturnedRow(*m_pcGFChannelTree, m_pcGFChannelTree->nFindItem(cRemoved),
                                      [](const CTreeListItem& c)
                                      { return c.m_nType == CTreeListItem::TYPE_SOURCE; });
    m_pcGFChannelTree->vClampScroll();
}

void CHB6ControlPanel::vAddGFSeriesSourceState()
{
    auto* pcPane =
        dynamic_cast<CHB6GFSeriesSourceSelectItemData*>(pcSelectedPane(HB6_PANE_GF_SERIES_SOURCE_SELECT));
    if (!pcPane || !CHB6Device::bMayAddTo(lHB6Size(*pcPane), CHB6Device::ADD_STATE))
        return;
    // Same cap as for the other source select pane; at the limit the call returns with no new
    // state and no refresh.
    if (pcPane->m_vecStates.size() >= MAX_STATES)
        return;
    CRemoteSourceState cState;
    cState.m_strName = strHB6StateName(pcPane->m_vecStates.size());
    pcPane->m_vecStates.push_back(cState);
    vRefreshGFSeriesSourceSelectEditor();
}

void CHB6ControlPanel::vRemoveGFSeriesSourceState()
{
    auto* pcPane =
        dynamic_cast<CHB6GFSeriesSourceSelectItemData*>(pcSelectedPane(HB6_PANE_GF_SERIES_SOURCE_SELECT));
    if (!pcPane)
        return;
    const int32_t nState = nHB6SelectedRow(m_pcGFStateList, pcPane->m_vecStates.size());
    // Removing a state drops its sources with it, while the remaining states keep their order and
    // names.
    if (nState >= 0)
        pcPane->m_vecStates.erase(pcPane->m_vecStates.begin() + nState);
    vRefreshGFSeriesSourceSelectEditor();
}

// ---------------------------------------------------------------- amplifier panes (never refused for size)

void CHB6ControlPanel::vAddKVXGainTarget()
{
    auto* pcPane = dynamic_cast<CHB6KVXGainChangeItemData*>(pcSelectedPane(HB6_PANE_KVX_GAIN_CHANGE));
    if (!pcPane)
        return;
    // There is no list of available targets to choose from here: a default entry is appended,
    // whatever is selected.
    pcPane->m_vecTargets.push_back(CKVXGainTarget{});
    vRefreshKVXGainChangeEditor();
}

void CHB6ControlPanel::vRemoveKVXGainTarget()
{
    auto* pcPane = dynamic_cast<CHB6KVXGainChangeItemData*>(pcSelectedPane(HB6_PANE_KVX_GAIN_CHANGE));
    if (!pcPane)
        return;
    const int32_t nRow = nHB6SelectedRow(m_pcKVXGainTargetList, pcPane->m_vecTargets.size());
    if (nRow >= 0)
        pcPane->m_vecTargets.erase(pcPane->m_vecTargets.begin() + nRow);
    vRefreshKVXGainChangeEditor();
}

void CHB6ControlPanel::vAddKVXSourceState()
{
    auto* pcPane = dynamic_cast<CHB6KVXSourceSelectItemData*>(pcSelectedPane(HB6_PANE_KVX_SOURCE_SELECT));
    // The cap on states still applies to this pane, though its size is not checked. A full pane is
    // left without a refresh.
    if (!pcPane || pcPane->m_vecStates.size() >= MAX_STATES)
        return;
    CKVXChannelSourceData cState;
    cState.m_strName = strHB6StateName(pcPane->m_vecStates.size());
    pcPane->m_vecStates.push_back(cState);
    vRefreshKVXSourceSelectEditor();
}

void CHB6ControlPanel::vRemoveKVXSourceState()
{
    auto* pcPane = dynamic_cast<CHB6KVXSourceSelectItemData*>(pcSelectedPane(HB6_PANE_KVX_SOURCE_SELECT));
    if (!pcPane)
        return;
    // The selected state comes from the device, not from a list control, so nHB6SelectedRow is not
    // used and the range is tested here. The stored row may lie outside the vector, for example
    // row 2 with two states, and then nothing is erased.
    const int32_t nState = m_pcDevice->m_nSelectedKVXStateRow;
    if (nState >= 0 && static_cast<size_t>(nState) < pcPane->m_vecStates.size())
        pcPane->m_vecStates.erase(pcPane->m_vecStates.begin() + nState);
    vRefreshKVXSourceSelectEditor();
}

void CHB6ControlPanel::vAddKVXChannelTarget()
{
    auto* pcPane = dynamic_cast<CHB6KVXSourceSelectItemData*>(pcSelectedPane(HB6_PANE_KVX_SOURCE_SELECT));
    if (!pcPane || pcPane->m_vecStates.empty())
        return;
    int32_t nState = m_pcDevice->m_nSelectedKVXStateRow;
    // Falls back to the first state when the stored row is negative or past the end: row 5 with
    // two states adds to state 0. The empty case was turned away above, so index 0 exists. The
    // device's selected row itself is not changed.
    if (nState < 0 || static_cast<size_t>(nState) >= pcPane->m_vecStates.size())
        nState = 0;
    CKVXChannelTarget cTarget;
    // A new target starts on channel 1 and is appended after the state's existing ones.
    cTarget.m_lChannel = 1;
    pcPane->m_vecStates[static_cast<size_t>(nState)].m_vecTargets.push_back(cTarget);
    vRefreshKVXSourceSelectEditor();
}

void CHB6ControlPanel::vRemoveKVXChannelTarget()
{
    auto* pcPane = dynamic_cast<CHB6KVXSourceSelectItemData*>(pcSelectedPane(HB6_PANE_KVX_SOURCE_SELECT));
    // The list shows the targets of the device's selected state: without rows nothing changes.
    if (!pcPane || m_pcKVXChannelTargetList->ulGetRowCount() == 0)
        return;
    const int32_t nState = m_pcDevice->m_nSelectedKVXStateRow;
    // Unlike the addition, the removal does not fall back to the first state, so a stored row out
    // of range cannot cost another state its target.
    if (nState < 0 || static_cast<size_t>(nState) >= pcPane->m_vecStates.size())
        return;
    std::vector<CKVXChannelTarget>& vec = pcPane->m_vecStates[static_cast<size_t>(nState)].m_vecTargets;
    // The list's row is checked against the selected state's vector, which guards the erase should
    // the list hold more rows than the state has targets.
    const int32_t nRow = nHB6SelectedRow(m_pcKVXChannelTargetList, vec.size());
    if (nRow >= 0)
        vec.erase(vec.begin() + nRow);
    vRefreshKVXSourceSelectEditor();
    // Done after the refresh, when the list has been filled from the vector that may now be one
    // entry shorter.
    vClampList(m_pcKVXChannelTargetList);
}
