/*
 * Builds and draws a collapsible tree in which one flat vector owns every item and its order,
 * parent before children, is the order on screen. vAddTarget creates a device's nodes on first
 * need and then inserts a source behind its channel or module. A row is the position among the
 * shown items, so row numbers pass through nGetItemOfRow, or while drawing through the index table
 * vDraw fills, before they address the vector. Clicks select a row, toggle a branch or pick a
 * source, and report to the core through a command. Names that the comms thread may write are read
 * under the device model lock.
 */
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/BaseControlPanel.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "core/DeviceModuleSlots.h"
#include "foundation/SharedHelpers.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/RemoteTargetText.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

CGFSeriesDSPChannelListControl::CGFSeriesDSPChannelListControl(CBaseControlPanel* pPanel,
                                                               const CXPRect& cRect, const ParamRef& cRef,
                                                               uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
}

CGFSeriesDSPChannelListControl::~CGFSeriesDSPChannelListControl() = default;

// Looks the device up by MAC and id at each use instead of keeping a pointer in the item. The
// result is null without a core, so callers test it.
CDevice* CGFSeriesDSPChannelListControl::pcItemDevice(const CTreeListItem& cItem)
{
    return g_pCore ? pcFindTargetDevice(*g_pCore, cItem.m_aucMAC, cItem.m_nDeviceId) : nullptr;
}

// ---------------------------------------------------------------- items

int32_t CGFSeriesDSPChannelListControl::nGetItemCount() const
{
    return static_cast<int32_t>(m_vecItems.size());
}

// The range check lets callers pass any index: negative ones and those past the end give null. The
// pointer stays owned by m_vecItems and dies with vRemoveAllItems.
CTreeListItem* CGFSeriesDSPChannelListControl::pcGetItem(int32_t n) const
{
    return n >= 0 && n < nGetItemCount() ? m_vecItems[static_cast<size_t>(n)].get() : nullptr;
}

bool CGFSeriesDSPChannelListControl::bIsItemVisible(int32_t n) const
{
    const CTreeListItem* p = pcGetItem(n);
    return p && p->m_bShown;
}

void CGFSeriesDSPChannelListControl::vSetItemVisible(int32_t n, bool bVisible)
{
    if (CTreeListItem* p = pcGetItem(n))
        p->m_bShown = bVisible ? 1 : 0;
}

// The method word is not compared, so two sources under the same channel, such as "Source 1" and
// "Source 2", count as the same node here. nFindItem is the lookup that tells them apart.
bool CGFSeriesDSPChannelListControl::bIsSameTreeNode(const CTreeListItem& a, const CTreeListItem& b)
{
    return a.m_nType == b.m_nType && a.m_nDepth == b.m_nDepth && bIsSameMAC(a.m_aucMAC, b.m_aucMAC) &&
           a.m_nDeviceId == b.m_nDeviceId && a.m_nChannel == b.m_nChannel;
}

uint32_t CGFSeriesDSPChannelListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(std::count_if(m_vecItems.begin(), m_vecItems.end(),
                                               [](const std::unique_ptr<CTreeListItem>& p)
                                               { return p->m_bShown; }));
}

// Walks the vector counting shown items only; the count steps on after each comparison. With shown
// flags 1, 0, 1, row 1 gives item 2. The fallback 0 is also a valid index, so a caller that must
// tell a missing row checks against ulGetRowCount first, as pcGetSelectedItem does.
int32_t CGFSeriesDSPChannelListControl::nGetItemOfRow(uint32_t ulRow) const
{
    uint32_t ulShown = 0;
    for (size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i]->m_bShown && ulShown++ == ulRow)
            return static_cast<int32_t>(i);
    return 0;
}

int32_t CGFSeriesDSPChannelListControl::nFindItem(const CRemoteParamTarget& cTarget) const
{
    // A zero MAC identifies nothing by itself, so the device id must match too; with a real MAC
    // the id is ignored.
    const bool bZeroMAC = bIsZeroMAC(cTarget.m_ucMAC);
    for (size_t i = 0; i < m_vecItems.size(); ++i)
    {
        const CTreeListItem& it = *m_vecItems[i];
        if (it.m_nType != CTreeListItem::TYPE_SOURCE)
            continue;
        const CRemoteParamTarget& t = it.m_cTarget;
        if (bIsSameMAC(t.m_ucMAC, cTarget.m_ucMAC) &&
            t.m_alWords[TARGET_WORD_CHANNEL] == cTarget.m_alWords[TARGET_WORD_CHANNEL] &&
            t.m_alWords[TARGET_WORD_OBJECT] == cTarget.m_alWords[TARGET_WORD_OBJECT] &&
            t.m_alWords[TARGET_WORD_METHOD] == cTarget.m_alWords[TARGET_WORD_METHOD] &&
            (!bZeroMAC || t.lGetDeviceId() == cTarget.lGetDeviceId()))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Frees the items, so raw pointers from pcGetItem or the children lists must not be used
// afterwards. The selected row number may then lie past the end, which pcGetSelectedItem answers
// with null.
void CGFSeriesDSPChannelListControl::vRemoveAllItems()
{
    m_vecItems.clear();
}

// Works in two stages: the first target of a device creates its root, groups, channels and
// modules, then each target is inserted under the node whose type and channel match its object
// word. If no node matches, the loop ends without adding the source, though nodes just created for
// the device remain.
void CGFSeriesDSPChannelListControl::vAddTarget(const CRemoteParamTarget& cTarget)
{
    CDevice* pDevice = g_pCore ? pcFindTargetDevice(*g_pCore, cTarget) : nullptr;
    // The device's nodes need its counts and names: without the device there is nothing to add.
    if (!pDevice)
        return;
    const bool bById = bIsZeroMAC(cTarget.m_ucMAC);
    // Items are matched the way the target itself is addressed: by device id when its MAC is zero,
    // otherwise by MAC alone.
    auto bSameDevice = [&](const CTreeListItem& it)
    { return bById ? it.m_nDeviceId == cTarget.lGetDeviceId() : bIsSameMAC(it.m_aucMAC, cTarget.m_ucMAC); };
    const bool bKnown = std::any_of(m_vecItems.begin(), m_vecItems.end(),
                                    [&](const std::unique_ptr<CTreeListItem>& p) { return bSameDevice(*p); });
    const int32_t lId = cTarget.lGetDeviceId();
    // Read even for a device already in the tree, because the choice between channel and module
    // further down depends on it.
    const uint32_t ulInputs = pDevice->ulGetNumInputs();
    if (!bKnown)
    {
        // The device's names and module slots, which a read-back writes on the comms thread under
        // these, copied out first. The editors build the tree on the main thread, where no link's
        // lock is held alone.
        std::string strDevice;
        std::vector<std::string> vecChannels;
        std::vector<std::pair<std::string, int32_t>> vecModules;
        const uint32_t ulOutputs = pDevice->ulGetNumOutputs();
        {
            // The lock lasts for this block only. Names and slots go into local vectors, and the
            // items are built from those after it is released.
            const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
            strDevice = pDevice->m_strName.sGetString();
            for (uint32_t i = 0; i < ulInputs; ++i)
                vecChannels.push_back(pDevice->strGetChannelName(i).sGetString());
            IDeviceModuleSlots* pSlots = pDevice->pcGetModuleSlots();
            for (uint32_t i = 0; pSlots && i < ulOutputs; ++i)
            {
                const int32_t nSlot = static_cast<int32_t>(i);
                // Unused slots get no node. A module is stored with its first output channel
                // offset by the input count, the numbering the object word uses: with 8 inputs, a
                // module whose first output is 2 is stored as 10.
                if (pSlots->bIsModuleSlotUsed(nSlot))
                    vecModules.emplace_back(pDevice->strGetModuleName(nSlot).sGetString(),
                                            pSlots->nGetModuleChannelOutput(nSlot, 0) +
                                                static_cast<int32_t>(ulInputs));
            }
        }
        // Appends one item and links it to its parent. The vector owns the item; the parent's
        // child list holds a plain pointer, which stays valid when the vector grows because the
        // item itself is on the heap. Calls must come in display order, as each item goes to the
        // end.
        auto pcNew = [&](int32_t nType, int32_t nDepth, const std::string& strName, CTreeListItem* pParent)
        {
            m_vecItems.push_back(std::make_unique<CTreeListItem>(nType, cTarget.m_ucMAC, lId));
            CTreeListItem* p = m_vecItems.back().get();
            p->m_nDepth = nDepth;
            p->m_strName = strName;
            if (pParent)
                pParent->m_vecChildren.push_back(p);
            return p;
        };
        CTreeListItem* pRoot = pcNew(CTreeListItem::TYPE_DEVICE, 0, strDevice, nullptr);
        pRoot->m_bShown = 1;
        if (ulInputs != 0)
        {
            CTreeListItem* pGroup = pcNew(CTreeListItem::TYPE_INPUT_GROUP, 1, "Input Processing", pRoot);
            for (uint32_t i = 0; i < vecChannels.size(); ++i)
                pcNew(CTreeListItem::TYPE_CHANNEL, 2, vecChannels[i], pGroup)->m_nChannel =
                    static_cast<int32_t>(i);
        }
        // The group depends on the output count and not on loaded modules, so it can be present
        // with no children.
        if (ulOutputs != 0)
        {
            CTreeListItem* pGroup = pcNew(CTreeListItem::TYPE_OUTPUT_GROUP, 1, "Output Modules", pRoot);
            for (const auto& [strModule, nChannel] : vecModules)
                pcNew(CTreeListItem::TYPE_MODULE, 2, strModule, pGroup)->m_nChannel = nChannel;
        }
    }

    const int32_t nObject = cTarget.m_alWords[TARGET_WORD_OBJECT];
    // Objects below the input count are input channels, the rest modules. With 8 inputs, object 3
    // seeks a channel and object 10 a module. The unsigned cast turns a negative object into a
    // large number, so it never passes as a channel.
    const int32_t nParentType =
        static_cast<uint32_t>(nObject) < ulInputs ? CTreeListItem::TYPE_CHANNEL : CTreeListItem::TYPE_MODULE;
    for (size_t i = 0; i < m_vecItems.size(); ++i)
    {
        CTreeListItem& parent = *m_vecItems[i];
        if (!bSameDevice(parent) || parent.m_nType != nParentType || parent.m_nChannel != nObject)
            continue;
        auto pSource = std::make_unique<CTreeListItem>(CTreeListItem::TYPE_SOURCE, cTarget.m_ucMAC, lId);
        pSource->m_nDepth = 3;
        pSource->m_cTarget = cTarget;
        // The method word counts from 0 and the label from 1. Widening before the addition keeps
        // the largest 32-bit value from overflowing.
        pSource->m_strName =
            "Source " + std::to_string(static_cast<int64_t>(cTarget.m_alWords[TARGET_WORD_METHOD]) + 1);
        pSource->m_nChannel = nObject;
        parent.m_vecChildren.push_back(pSource.get());
        // Right after the parent's earlier sources.
        const size_t nAt = std::min(m_vecItems.size(), i + parent.m_vecChildren.size());
        m_vecItems.insert(m_vecItems.begin() + static_cast<std::ptrdiff_t>(nAt), std::move(pSource));
        return;
    }
}

CTreeListItem* CGFSeriesDSPChannelListControl::pcGetSelectedItem()
{
    // The unsigned cast makes a negative selection larger than any row count, so one comparison
    // covers both no selection and a row that no longer exists.
    if (static_cast<uint32_t>(m_nSelectedRow) >= ulGetRowCount())
        return nullptr;
    return pcGetItem(nGetItemOfRow(static_cast<uint32_t>(m_nSelectedRow)));
}

CDevice* CGFSeriesDSPChannelListControl::pcGetSelectedDevice()
{
    CTreeListItem* p = pcGetSelectedItem();
    return p ? pcItemDevice(*p) : nullptr;
}

// Only source items are given a target in vAddTarget; without a selected item the result is a
// default target. Callers that need a source can test nGetSelectedSourceChannel.
CRemoteParamTarget CGFSeriesDSPChannelListControl::cGetSelectedTarget()
{
    CTreeListItem* p = pcGetSelectedItem();
    return p ? p->m_cTarget : CRemoteParamTarget{};
}

int32_t CGFSeriesDSPChannelListControl::nGetSelectedSourceChannel()
{
    CTreeListItem* p = pcGetSelectedItem();
    return p && p->m_nType == CTreeListItem::TYPE_SOURCE ? p->m_nChannel : -1;
}

// ---------------------------------------------------------------- text and drawing

std::string CGFSeriesDSPChannelListControl::strGetRowText(uint32_t ulItem)
{
    const CTreeListItem* p = pcGetItem(static_cast<int32_t>(ulItem));
    if (!p)
        return std::string();
    if (p->m_nType == CTreeListItem::TYPE_CHANNEL || p->m_nType == CTreeListItem::TYPE_MODULE)
    {
        // The current names, not the ones stored when the tree was built.
        CDevice* pDevice = pcItemDevice(*p);
        if (!pDevice)
            return p->m_strName;
        // A read-back writes them on the comms thread under these: the row copies them out.
        const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
        if (p->m_nType == CTreeListItem::TYPE_CHANNEL)
            return pDevice->strGetChannelName(static_cast<uint32_t>(p->m_nChannel)).sGetString();
        // The item stores a channel, not a slot, so the slot is looked up again from the channel.
        // The returned string is built before the lock goes out of scope.
        return pDevice->strGetModuleName(pDevice->nGetModuleOfChannel(p->m_nChannel)).sGetString();
    }
    return p->m_strName;
}

void CGFSeriesDSPChannelListControl::vDraw(IGraphicsContext& c, const CXPRect& rDirty)
{
    // Fills the row table before the base class draws, since vDrawRow reads it. One pass here
    // replaces a search through all items for each row.
    m_vecRowItems.clear();
    for (size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i]->m_bShown)
            m_vecRowItems.push_back(static_cast<uint32_t>(i));
    CScrollableListControl::vDraw(c, rDirty);
}

void CGFSeriesDSPChannelListControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    // Rows beyond the table are left undrawn.
    if (ulRow < m_vecRowItems.size())
        vDrawItem(c, m_vecRowItems[ulRow], ulRow);
}

void CGFSeriesDSPChannelListControl::vDrawItem(IGraphicsContext& c, uint32_t ulItem, uint32_t ulRow)
{
    const CTreeListItem* p = pcGetItem(static_cast<int32_t>(ulItem));
    if (!p)
        return;
    vDrawTreeLine(c, ulRow, p->m_nDepth, p->m_nType != CTreeListItem::TYPE_SOURCE, p->bIsExpanded(),
                  strGetRowText(ulItem));
}

// ---------------------------------------------------------------- mouse

void CGFSeriesDSPChannelListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                              std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base class handles the event first, so m_bDragging is up to date when a press is tested
    // below; a press that starts a drag selects nothing.
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_LEFT_DOWN)
    {
        if (bIsVisible() && bRectContains(m_cRect, p) && !m_bDragging)
        {
            m_bPressed = 1;
            vecDirty.push_back(m_cRect);
            // A toggle changes the rows, so the count is read again for every row.
            for (uint32_t i = 0; i < ulGetRowCount(); ++i)
            {
                if (!bRectContains(cCalcRowRect(i), p))
                    continue;
                m_nSelectedRow = static_cast<int32_t>(i);
                vecDirty.push_back(m_cRect);
                CTreeListItem* pItem = pcGetItem(nGetItemOfRow(i));
                if (!pItem)
                    continue;
                // The command's index tells the owner what happened: 1 for a chosen source, 0 for
                // a branch that was opened or closed.
                int32_t nSource = 1;
                if (pItem->m_nType != CTreeListItem::TYPE_SOURCE)
                {
                    pItem->vToggleExpanded();
                    // Closing a branch shortens the list, so the scroll position is brought back
                    // into range before the next row rectangle is calculated.
                    vClampScroll();
                    nSource = 0;
                }
                const ParamRef r{m_cParamRef.ulDeviceId,
                                 m_cParamRef.ulChIdx,
                                 m_cParamRef.ulObj,
                                 m_cParamRef.ulMthd,
                                 nSource,
                                 0};
                if (g_pCore)
                    g_pCore->ulExecuteCommand(cMakeValue(r, PVT_ONOFF, 1), &vecDirty, nullptr,
                                              EXECUTE_USER_CHANGE);
            }
        }
        // Set for every left press handled here, including one that hits no row.
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
    }
    else if (nType == MOUSE_LEFT_UP)
    {
        vReleasePress(vecDirty, m_bPressed);
    }
}

CXPRect CGFSeriesDSPChannelListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}
