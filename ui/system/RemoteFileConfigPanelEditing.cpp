/*
 * Carries out the add and remove commands of the item editors on the remote file in memory. A
 * request enters through bRunEditorOperation, which picks the method; that method changes a vector
 * of the selected item and then has the editor refilled from it. The lists are thus only views of
 * the file, and a selected row serves as a vector index because refills add records in vector
 * order. The gain, meter and mute editors share one add and one remove routine, set up by item
 * type. vRemoveDeviceTargets works on the pages of the whole file and refills nothing.
 */
#include "ui/system/RemoteFileConfigPanel.h"

// The add and remove buttons of the item editors: each changes the selected item of the core's file
// directly and refills its editor. The trees keep the groups the user opened across the rebuild.
// Nothing here talks to a device; the file reaches one only when it is stored.

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/Device.h"
#include "foundation/SharedHelpers.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteGainMuteItemData.h"
#include "model/RemoteMetersItemData.h"
#include "model/RemotePresetRecallItemData.h"
#include "model/RemoteSourceSelectItemData.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TreeShownRows.h"

#include <algorithm>
#include <cstdio>

// Ties together the tree of offered targets, the list of held ones and the refill method of one
// item type. With all three null it means the type has no tree, so users test the pointers before
// they go on.
struct CRemoteFileConfigPanel::STreeEditor
{
    CDeviceGainTreeviewControl* pTree = nullptr;
    CDeviceGainListControl* pList = nullptr;
    void (CRemoteFileConfigPanel::*pfnRefresh)() = nullptr;
};

namespace
{

// The selected row of a list when it names one of n records, else -1.
int32_t nRfSelectedIndex(const CScrollableListControl* pList, size_t n)
{
    // The sign is tested before the cast, since -1 as a size would be a huge number. Passing the
    // record count of the vector to be changed makes the result a valid index into it, even if the
    // list shows more rows than that.
    const int32_t r = pList->m_nSelectedRow;
    return r >= 0 && static_cast<size_t>(r) < n ? r : -1;
}

template <class T> T* pcRfItemAs(CRemoteControlItemData* p, int32_t lType)
{
    return p && p->nGetType() == lType ? dynamic_cast<T*>(p) : nullptr;
}

} // namespace

// Returns the address of the vector inside the item, so it stays good while the vector grows or
// shrinks and as long as the item exists. It is null when the selected item is of another type,
// which stops a command meant for a different editor.
std::vector<CRemoteParamTarget>* CRemoteFileConfigPanel::pcSelectedTargets(int32_t lType) const
{
    CRemoteControlItemData* p = pcGetSelectedItem();
    switch (lType)
    {
    case REMOTE_ITEM_GAIN_CHANGE:
        if (auto* pItem = pcRfItemAs<CRemoteGainChangeItemData>(p, lType))
            return &pItem->m_vecTargets;
        break;
    case REMOTE_ITEM_METERS:
        if (auto* pItem = pcRfItemAs<CRemoteMetersItemData>(p, lType))
            return &pItem->m_vecTargets;
        break;
    case REMOTE_ITEM_GAIN_MUTE:
        if (auto* pItem = pcRfItemAs<CRemoteGainMuteItemData>(p, lType))
            return &pItem->m_vecTargets;
        break;
    default:
        break;
    }
    return nullptr;
}

CRemoteFileConfigPanel::STreeEditor CRemoteFileConfigPanel::cTreeEditor(int32_t lType)
{
    // The types here must be the same as in pcSelectedTargets. A type known to only one of the two
    // makes the add and remove routines return without doing anything.
    switch (lType)
    {
    case REMOTE_ITEM_GAIN_CHANGE:
        return {m_pGainsAvailableTree, m_pGainsChangedList,
                &CRemoteFileConfigPanel::vRefreshGainChangeEditor};
    case REMOTE_ITEM_METERS:
        return {m_pMetersAvailableTree, m_pMetersVisibleList, &CRemoteFileConfigPanel::vRefreshMetersEditor};
    case REMOTE_ITEM_GAIN_MUTE:
        return {m_pMutesAvailableTree, m_pMutesChangedList, &CRemoteFileConfigPanel::vRefreshGainMuteEditor};
    default:
        return {};
    }
}

// ---------------------------------------------------------------- tree-backed editors

void CRemoteFileConfigPanel::vAddTreeTarget(int32_t lType)
{
    std::vector<CRemoteParamTarget>* pTargets = pcSelectedTargets(lType);
    const STreeEditor e = cTreeEditor(lType);
    // A missing item, a type without a tree and an empty tree all end here, before anything is
    // changed.
    if (!pTargets || !e.pTree || e.pTree->ulGetRowCount() == 0)
        return;
    // Device and group rows cannot be added.
    const CGainTreeItem* pSelected = e.pTree->pcGetSelectedItem();
    if (!pSelected || !pSelected->bIsLeaf())
        return;
    // Records the opened groups while the tree still has them and pSelected still points to a live
    // row; the refill below clears both.
    const CTreeShownRows<CDeviceGainTreeviewControl> cShown(*e.pTree, pSelected);
    // The vector takes its own copy of the target, which therefore outlives the tree row. The
    // refill then finds the target in the list and leaves it out of the tree.
    pTargets->push_back(pSelected->m_cTarget);
    (this->*e.pfnRefresh)();
    // The new tree knows nothing of the opened groups until this call, and the clamp comes last
    // because the restore changes how many rows are shown.
    cShown.vRestore(*e.pTree);
    e.pTree->vClampScroll();
}

void CRemoteFileConfigPanel::vRemoveTreeTarget(int32_t lType)
{
    std::vector<CRemoteParamTarget>* pTargets = pcSelectedTargets(lType);
    const STreeEditor e = cTreeEditor(lType);
    if (!pTargets || !e.pList || e.pList->ulGetRowCount() == 0)
        return;
    const int32_t n = nRfSelectedIndex(e.pList, pTargets->size());
    if (n < 0)
        return;
    const CTreeShownRows<CDeviceGainTreeviewControl> cShown(*e.pTree);
    // Copied because the erase destroys the element, while the target is still needed afterwards
    // to find its leaf in the rebuilt tree.
    const CRemoteParamTarget cRemoved = (*pTargets)[static_cast<size_t>(n)];
    pTargets->erase(pTargets->begin() + n);
    (this->*e.pfnRefresh)();
    // The tree can be empty even after a removal, for instance when no rack device offers any
    // target now. There is nothing to restore then.
    if (e.pTree->ulGetRowCount() == 0)
        return;
    cShown.vRestore(*e.pTree);
    // The target's leaf shows again where a neighbouring leaf of its device is shown: returned into
    // an opened group it shows there, into a closed one it stays hidden.
    const int32_t nReturned = e.pTree->nFindTarget(cRemoved);
    // A target that its device no longer offers does not come back into the tree, so the lookup is
    // tested before its row is shown.
    if (const CGainTreeItem* pReturned = e.pTree->pcGetItem(nReturned))
        CTreeShownRows<CDeviceGainTreeviewControl>::vShowReturnedRow(
            *e.pTree, nReturned,
            [pReturned](const CGainTreeItem& c)
            { return c.bIsLeaf() && c.m_ulDeviceId == pReturned->m_ulDeviceId; });
    e.pTree->vClampScroll();
}

// This and the five methods below only fix the item type, so that each command can be called
// without arguments.
void CRemoteFileConfigPanel::vAddGainTarget()
{
    vAddTreeTarget(REMOTE_ITEM_GAIN_CHANGE);
}

void CRemoteFileConfigPanel::vRemoveGainTarget()
{
    vRemoveTreeTarget(REMOTE_ITEM_GAIN_CHANGE);
}

void CRemoteFileConfigPanel::vAddMeterTarget()
{
    vAddTreeTarget(REMOTE_ITEM_METERS);
}

void CRemoteFileConfigPanel::vRemoveMeterTarget()
{
    vRemoveTreeTarget(REMOTE_ITEM_METERS);
}

void CRemoteFileConfigPanel::vAddGainMuteTarget()
{
    vAddTreeTarget(REMOTE_ITEM_GAIN_MUTE);
}

void CRemoteFileConfigPanel::vRemoveGainMuteTarget()
{
    vRemoveTreeTarget(REMOTE_ITEM_GAIN_MUTE);
}

// ---------------------------------------------------------------- list-backed editors

void CRemoteFileConfigPanel::vAddPresetTarget()
{
    auto* pItem = pcRfItemAs<CRemotePresetRecallItemData>(pcGetSelectedItem(), REMOTE_ITEM_PRESET_RECALL);
    if (!pItem)
        return;
    // The row is checked against the available list's own targets, because the record comes from
    // there and not from the file. The refill then removes the device's other presets from that
    // list, which keeps an item to one preset per device.
    if (nRfSelectedIndex(m_pPresetsAvailableList, m_pPresetsAvailableList->m_vecTargets.size()) >= 0)
        pItem->m_vecTargets.push_back(m_pPresetsAvailableList->cGetSelectedTarget());
    vRefreshPresetRecallEditor();
}

void CRemoteFileConfigPanel::vRemovePresetTarget()
{
    auto* pItem = pcRfItemAs<CRemotePresetRecallItemData>(pcGetSelectedItem(), REMOTE_ITEM_PRESET_RECALL);
    if (!pItem)
        return;
    // The bound is the item's vector, the one erased from. Without a valid row nothing is removed,
    // but the editor is refilled all the same.
    if (const int32_t n = nRfSelectedIndex(m_pPresetsRecalledList, pItem->m_vecTargets.size()); n >= 0)
        pItem->m_vecTargets.erase(pItem->m_vecTargets.begin() + n);
    vRefreshPresetRecallEditor();
}

void CRemoteFileConfigPanel::vAddSourceOutput()
{
    auto* pItem = pcRfItemAs<CRemoteSourceSelectItemData>(pcGetSelectedItem(), REMOTE_ITEM_SOURCE_SELECT);
    if (!pItem)
        return;
    // The output is taken from the available list, which leaves out the outputs already held, so
    // the same one is not added twice.
    if (nRfSelectedIndex(m_pOutputsAvailableList, m_pOutputsAvailableList->m_vecTargets.size()) >= 0)
        pItem->m_vecOutputs.push_back(m_pOutputsAvailableList->cGetSelectedTarget());
    vRefreshSourceSelectEditor();
}

void CRemoteFileConfigPanel::vRemoveSourceOutput()
{
    auto* pItem = pcRfItemAs<CRemoteSourceSelectItemData>(pcGetSelectedItem(), REMOTE_ITEM_SOURCE_SELECT);
    if (!pItem)
        return;
    if (const int32_t n = nRfSelectedIndex(m_pOutputsList, pItem->m_vecOutputs.size()); n >= 0)
    {
        // The states lose every source of the output's device and word 3 with it.
        const CRemoteParamTarget cOutput = pItem->m_vecOutputs[static_cast<size_t>(n)];
        // Every state is gone through, not just the selected one. The editor offers only sources
        // that match an output, and a state could otherwise keep a source that no output of the
        // item matches.
        for (CRemoteSourceState& s : pItem->m_vecStates)
            std::erase_if(
                s.m_vecTargets, [&cOutput](const CRemoteParamTarget& t)
                { return bIsSameMAC(t.m_ucMAC, cOutput.m_ucMAC) && t.m_alWords[2] == cOutput.m_alWords[2]; });
        pItem->m_vecOutputs.erase(pItem->m_vecOutputs.begin() + n);
    }
    vRefreshSourceSelectEditor();
}

void CRemoteFileConfigPanel::vAddSourceState()
{
    auto* pItem = pcRfItemAs<CRemoteSourceSelectItemData>(pcGetSelectedItem(), REMOTE_ITEM_SOURCE_SELECT);
    if (!pItem)
        return;
    // At the limit the command adds nothing and only refills the editor.
    if (pItem->m_vecStates.size() < MAX_SOURCE_STATES)
    {
        char achName[32];
        // The number is the current count plus one, so an item with two states gets State 3. The
        // longest possible text takes 18 bytes with its terminator.
        std::snprintf(achName, sizeof achName, "State %d", static_cast<int>(pItem->m_vecStates.size() + 1));
        CRemoteSourceState cState;
        cState.m_strName = achName;
        pItem->m_vecStates.push_back(std::move(cState));
    }
    vRefreshSourceSelectEditor();
}

void CRemoteFileConfigPanel::vRemoveSourceState()
{
    auto* pItem = pcRfItemAs<CRemoteSourceSelectItemData>(pcGetSelectedItem(), REMOTE_ITEM_SOURCE_SELECT);
    if (!pItem)
        return;
    // The sources belong to the state and go with it. If the selected row now lies past the end,
    // the refill selects row 0.
    if (const int32_t n = nRfSelectedIndex(m_pStatesList, pItem->m_vecStates.size()); n >= 0)
        pItem->m_vecStates.erase(pItem->m_vecStates.begin() + n);
    vRefreshSourceSelectEditor();
}

void CRemoteFileConfigPanel::vAddStateSource()
{
    auto* pItem = pcRfItemAs<CRemoteSourceSelectItemData>(pcGetSelectedItem(), REMOTE_ITEM_SOURCE_SELECT);
    if (!pItem)
        return;
    // Two selections are needed: the state that receives the source and the source itself. If
    // either is missing, nothing is added.
    const int32_t nState = nRfSelectedIndex(m_pStatesList, pItem->m_vecStates.size());
    if (nState >= 0 &&
        nRfSelectedIndex(m_pSourcesAvailableList, m_pSourcesAvailableList->m_vecTargets.size()) >= 0)
        pItem->m_vecStates[static_cast<size_t>(nState)].m_vecTargets.push_back(
            m_pSourcesAvailableList->cGetSelectedTarget());
    vRefreshSourceSelectEditor();
}

void CRemoteFileConfigPanel::vRemoveStateSource()
{
    auto* pItem = pcRfItemAs<CRemoteSourceSelectItemData>(pcGetSelectedItem(), REMOTE_ITEM_SOURCE_SELECT);
    if (!pItem)
        return;
    if (const int32_t nState = nRfSelectedIndex(m_pStatesList, pItem->m_vecStates.size()); nState >= 0)
    {
        std::vector<CRemoteParamTarget>& vec = pItem->m_vecStates[static_cast<size_t>(nState)].m_vecTargets;
        // The row is an index into the selected state's vector, because the enabled list is filled
        // from that state. After the selected state changes, the editor must be refilled before
        // this index can be relied on. The other states keep the source.
        if (const int32_t n = nRfSelectedIndex(m_pSourcesEnabledList, vec.size()); n >= 0)
            vec.erase(vec.begin() + n);
    }
    vRefreshSourceSelectEditor();
}

// ---------------------------------------------------------------- the core's side

bool CRemoteFileConfigPanel::bRunEditorOperation(int32_t lRequest)
{
    switch (lRequest)
    {
    case CORE_METHOD_EDITOR_OP_78:
        vAddPresetTarget();
        return true;
    case CORE_METHOD_EDITOR_OP_79:
        vRemovePresetTarget();
        return true;
    case CORE_METHOD_ADD_GAIN_TARGET:
        vAddGainTarget();
        return true;
    case CORE_METHOD_EDITOR_OP_83:
        vRemoveGainTarget();
        return true;
    case CORE_METHOD_EDITOR_OP_86:
        vAddSourceOutput();
        return true;
    case CORE_METHOD_EDITOR_OP_87:
        vRemoveSourceOutput();
        return true;
    case CORE_METHOD_EDITOR_OP_89:
        vAddSourceState();
        return true;
    case CORE_METHOD_EDITOR_OP_91:
        vRemoveSourceState();
        return true;
    case CORE_METHOD_EDITOR_OP_94:
        vAddStateSource();
        return true;
    case CORE_METHOD_EDITOR_OP_95:
        vRemoveStateSource();
        return true;
    case CORE_METHOD_EDITOR_OP_98:
        vAddMeterTarget();
        return true;
    case CORE_METHOD_EDITOR_OP_99:
        vRemoveMeterTarget();
        return true;
    case CORE_METHOD_EDITOR_OP_131:
        vAddGainMuteTarget();
        return true;
    case CORE_METHOD_EDITOR_OP_132:
        vRemoveGainMuteTarget();
        return true;
    default:
        return false;
    }
}

// Covers the basic pages of the whole file, not only the selected one. The editors are not
// refilled here, so a list on display keeps its old rows, which may no longer match the vector
// indices, until a refresh runs.
void CRemoteFileConfigPanel::vRemoveDeviceTargets(CDevice* pDevice)
{
    if (!pDevice || !m_pcCore || !m_pcCore->m_pRemoteFile)
        return;
    const int32_t lDeviceId = pDevice->m_ulDeviceId;
    const auto vErase = [lDeviceId](std::vector<CRemoteParamTarget>& vec)
    {
        // For a device with id 7, a target with id 7 and a zero MAC goes, while one with id 7 and
        // a MAC stays.
        std::erase_if(vec, [lDeviceId](const CRemoteParamTarget& t)
                      { return bIsZeroMAC(t.m_ucMAC) && t.lGetDeviceId() == lDeviceId; });
    };
    // Only the gain-change and meters items lose them; a target with a MAC stays.
    for (CRemoteFileBasePage* pBase : m_pcCore->m_pRemoteFile->m_vecPages)
    {
        // Null pages and pages of other types both give null here and are skipped.
        auto* pPage = pBase && pBase->nGetPageType() == REMOTE_PAGE_BASIC
                          ? dynamic_cast<CRemoteFileBasicPage*>(pBase)
                          : nullptr;
        if (!pPage)
            continue;
        for (CRemoteControlItemData* pItem : pPage->m_vecItems)
        {
            // The helper accepts a null item, so the entries need no test of their own.
            if (auto* pGain = pcRfItemAs<CRemoteGainChangeItemData>(pItem, REMOTE_ITEM_GAIN_CHANGE))
                vErase(pGain->m_vecTargets);
            else if (auto* pMeters = pcRfItemAs<CRemoteMetersItemData>(pItem, REMOTE_ITEM_METERS))
                vErase(pMeters->m_vecTargets);
        }
    }
}
