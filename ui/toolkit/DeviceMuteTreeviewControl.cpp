/*
 * Keeps the mutes as a tree flattened into one vector: m_vecItems owns the items in display order,
 * each parent before its descendants, while m_vecChildren holds plain pointers to the same items.
 * vAddTarget builds a device's branches on its first mute, then slots each mute in behind its
 * siblings. Items and rows are numbered apart: a row is the nth item with m_bShown set, and
 * nGetItemOfRow converts it for text, drawing, selection and presses. A press on a branch toggles
 * it, which can shift the rows that follow, so a row number must not be kept across it.
 */
#include "ui/toolkit/DeviceMuteTreeviewControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "foundation/SharedHelpers.h"
#include "model/RemoteTargetText.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <cstring>

namespace
{
// Follows the same rule as bContainsDevice, so a mute whose device was found there finds its
// branches here: the id counts only while the target's MAC is all zero.
bool bMuteItemOfDevice(const CTreeListItem& cItem, const CRemoteParamTarget& cTarget)
{
    return bIsZeroMAC(cTarget.m_ucMAC) ? cItem.m_nDeviceId == cTarget.lGetDeviceId()
                                       : std::memcmp(cItem.m_aucMAC, cTarget.m_ucMAC, 6) == 0;
}
} // namespace

CDeviceMuteTreeviewControl::CDeviceMuteTreeviewControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                       const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
}

CDeviceMuteTreeviewControl::~CDeviceMuteTreeviewControl() = default;

void CDeviceMuteTreeviewControl::vRemoveAllItems()
{
    // Destroys the items, so pointers obtained from pcGetItem are dead afterwards; the selected
    // row number stays.
    m_vecItems.clear();
}

CDevice* CDeviceMuteTreeviewControl::pcTargetDevice(const CRemoteParamTarget& cTarget)
{
    if (!g_pCore)
        return nullptr;
    return bIsZeroMAC(cTarget.m_ucMAC) ? g_pCore->pcGetDevice(cTarget.lGetDeviceId())
                                       : g_pCore->pcGetDeviceFromMAC(cTarget.m_ucMAC);
}

bool CDeviceMuteTreeviewControl::bContainsDevice(const uint8_t* ucMAC, int32_t lDeviceId) const
{
    const bool bById = bIsZeroMAC(ucMAC);
    for (const auto& p : m_vecItems)
        if (bById ? p->m_nDeviceId == lDeviceId : std::memcmp(p->m_aucMAC, ucMAC, 6) == 0)
            return true;
    return false;
}

int32_t CDeviceMuteTreeviewControl::nFindItem(const CRemoteParamTarget& cTarget) const
{
    // All-zero MACs are equal for different devices, so the device id has to settle those. Unlike
    // in bContainsDevice, the MACs are compared even then: a target without a MAC finds only items
    // stored without one.
    const bool bById = bIsZeroMAC(cTarget.m_ucMAC);
    for (size_t i = 0; i < m_vecItems.size(); ++i)
    {
        const CRemoteParamTarget& t = m_vecItems[i]->m_cTarget;
        bool bSame = std::memcmp(t.m_ucMAC, cTarget.m_ucMAC, 6) == 0;
        for (int w = 0; w <= TARGET_WORD_EXDATA1 && bSame; ++w)
            bSame = t.m_alWords[w] == cTarget.m_alWords[w];
        if (bSame && (!bById || t.lGetDeviceId() == cTarget.lGetDeviceId()))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Adds a branch at the end of the vector, so calls must come in display order, a parent before its
// children. The new item is hidden unless it is a device, and its m_cTarget is left as constructed
// because only mutes are given one. The returned pointer survives growth of the vector, which
// moves the owning pointers and not the items.
CTreeListItem* CDeviceMuteTreeviewControl::pcAppend(int32_t nKind, int32_t nDepth, const std::string& strName,
                                                    CTreeListItem* pParent, const CRemoteParamTarget& cTarget,
                                                    int32_t nChannel)
{
    auto p = std::make_unique<CTreeListItem>(nKind, cTarget.m_ucMAC, cTarget.lGetDeviceId());
    p->m_nDepth = nDepth;
    p->m_strName = strName;
    p->m_nChannel = nChannel;
    p->m_bShown = nKind == MUTE_ITEM_DEVICE ? 1 : 0;
    if (pParent)
        pParent->m_vecChildren.push_back(p.get());
    m_vecItems.push_back(std::move(p));
    return m_vecItems.back().get();
}

void CDeviceMuteTreeviewControl::vAddTarget(const CRemoteParamTarget& cTarget)
{
    CDevice* pDevice = pcTargetDevice(cTarget);
    // The editors give only the mutes the installation's devices list; one without its device has
    // nowhere to go.
    if (!pDevice)
        return;
    // The branches follow the device's counts and not its mutes, so a branch may stay empty. A
    // device with 8 inputs, no outputs and no network inputs gets just the input group.
    if (!bContainsDevice(cTarget.m_ucMAC, cTarget.lGetDeviceId()))
    {
        // The device's row keeps a copy of its name, which a read-back writes on the comms thread
        // under these. The editors build the tree on the main thread, where no link's lock is held
        // alone.
        CXPString strDeviceName;
        {
            const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
            strDeviceName = pDevice->m_strName;
        }
        CTreeListItem* pDev = pcAppend(MUTE_ITEM_DEVICE, 0, strDeviceName.sGetString(), nullptr, cTarget);
        const uint32_t ulInputs = pDevice->ulGetNumInputs();
        const uint32_t ulOutputs = pDevice->ulGetNumOutputs();
        const uint32_t ulNetwork = pDevice->ulGetNumNetworkInputs();
        const int32_t nSlots = static_cast<int32_t>(pDevice->ulGetNumInputSlots());
        if (ulInputs > 0)
            pcAppend(MUTE_ITEM_INPUT_GROUP, 1, "Input channel Mutes", pDev, cTarget);
        if (ulOutputs > 0)
            pcAppend(MUTE_ITEM_OUTPUT_GROUP, 1, "Output channel Mutes", pDev, cTarget);
        if (ulInputs > 0 && ulOutputs > 0)
        {
            CTreeListItem* pGroup = pcAppend(MUTE_ITEM_MATRIX_GROUP, 1, "Matrix Mutes", pDev, cTarget);
            // The label counts from 1, while m_nChannel holds the channel number that the mute
            // targets use, where outputs come after all input slots: with 12 slots, "Output 2" has
            // k = 2 and channel 12 + 1 = 13, so a matrix mute whose method word is 13 goes there.
            for (uint32_t k = 1; k <= ulOutputs; ++k)
                pcAppend(MUTE_ITEM_MATRIX_OUTPUT, 2, "Output " + std::to_string(k), pGroup, cTarget,
                         nSlots + static_cast<int32_t>(k - 1));
        }
        if (ulNetwork > 0)
        {
            CTreeListItem* pGroup =
                pcAppend(MUTE_ITEM_NETWORK_GROUP, 1, "Network matrix Mutes", pDev, cTarget);
            for (uint32_t k = 1; k <= ulNetwork; ++k)
                pcAppend(MUTE_ITEM_NETWORK_OUTPUT, 2, "Output " + std::to_string(k), pGroup, cTarget,
                         nSlots + static_cast<int32_t>(k - 1));
        }
    }

    // The branch the mute goes under.
    const int32_t nKind = cTarget.m_alWords[TARGET_WORD_OBJECT];
    const int32_t nChannel = cTarget.m_alWords[TARGET_WORD_METHOD];
    const int32_t nInputs = static_cast<int32_t>(pDevice->ulGetNumInputs());
    // The vector's size stands for "none found"; any other value ends the loop, so the first fit
    // wins.
    size_t ulParent = m_vecItems.size();
    for (size_t i = 0; i < m_vecItems.size() && ulParent == m_vecItems.size(); ++i)
    {
        const CTreeListItem& c = *m_vecItems[i];
        if (!bMuteItemOfDevice(c, cTarget))
            continue;
        // A channel mute is sorted by the number of inputs: with 8 inputs, channel 7 goes to the
        // input group and channel 8 to the output group. The matrix kinds need the branch with
        // exactly their channel.
        const bool bFits =
            (nKind == MUTE_KIND_CHANNEL &&
             c.m_nType == (nChannel < nInputs ? MUTE_ITEM_INPUT_GROUP : MUTE_ITEM_OUTPUT_GROUP)) ||
            (nKind == MUTE_KIND_MATRIX && c.m_nType == MUTE_ITEM_MATRIX_OUTPUT && c.m_nChannel == nChannel) ||
            (nKind == MUTE_KIND_NETWORK_MATRIX && c.m_nType == MUTE_ITEM_NETWORK_OUTPUT &&
             c.m_nChannel == nChannel);
        if (bFits)
            ulParent = i;
    }
    // Other kinds, or a channel without its branch, end here; device rows built above in this call
    // remain.
    if (ulParent == m_vecItems.size())
        return;
    CTreeListItem* pParent = m_vecItems[ulParent].get();
    auto p = std::make_unique<CTreeListItem>(MUTE_ITEM_MUTE, cTarget.m_ucMAC, cTarget.lGetDeviceId());
    p->m_nDepth = nKind == MUTE_KIND_CHANNEL ? 2 : 3;
    p->m_cTarget = cTarget;
    pParent->m_vecChildren.push_back(p.get());
    // The new child has been counted already, so the offset lands just behind the last sibling: a
    // parent at 5 with mutes at 6 and 7 now has three children, and the new one goes to 8. This
    // holds because the parents of mutes have no other descendants.
    m_vecItems.insert(m_vecItems.begin() +
                          static_cast<std::ptrdiff_t>(ulParent + pParent->m_vecChildren.size()),
                      std::move(p));
}

// ---------------------------------------------------------------- rows

uint32_t CDeviceMuteTreeviewControl::ulGetRowCount()
{
    uint32_t n = 0;
    for (const auto& p : m_vecItems)
        n += p->m_bShown ? 1 : 0;
    return n;
}

int32_t CDeviceMuteTreeviewControl::nGetItemOfRow(uint32_t ulRow) const
{
    uint32_t n = 0;
    // n rises only on shown items, as a hidden one stops the test at its first operand. With shown
    // flags 1, 0, 0, 1, row 1 is item 3.
    for (size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i]->m_bShown && n++ == ulRow)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CDeviceMuteTreeviewControl::nGetItemCount() const
{
    return static_cast<int32_t>(m_vecItems.size());
}

CTreeListItem* CDeviceMuteTreeviewControl::pcGetItem(int32_t n) const
{
    return n >= 0 && n < nGetItemCount() ? m_vecItems[static_cast<size_t>(n)].get() : nullptr;
}

bool CDeviceMuteTreeviewControl::bIsItemVisible(int32_t n) const
{
    const CTreeListItem* p = pcGetItem(n);
    return p && p->m_bShown;
}

// Changes this one flag: the item's children keep theirs and m_nSelectedRow is not adjusted,
// though the rows below shift because rows count shown items. An index outside the items is
// ignored.
void CDeviceMuteTreeviewControl::vSetItemVisible(int32_t n, bool bVisible)
{
    if (CTreeListItem* p = pcGetItem(n))
        p->m_bShown = bVisible ? 1 : 0;
}

bool CDeviceMuteTreeviewControl::bIsSameTreeNode(const CTreeListItem& a, const CTreeListItem& b)
{
    // m_nChannel tells the "Output n" branches of one group apart, which agree in kind, depth and
    // device. The target matters only for mutes, since branches are not given one.
    return a.m_nType == b.m_nType && a.m_nDepth == b.m_nDepth && bIsSameMAC(a.m_aucMAC, b.m_aucMAC) &&
           a.m_nDeviceId == b.m_nDeviceId && a.m_nChannel == b.m_nChannel &&
           (a.m_nType != MUTE_ITEM_MUTE || a.m_cTarget == b.m_cTarget);
}

std::string CDeviceMuteTreeviewControl::strGetItemText(uint32_t ulItem)
{
    if (ulItem >= m_vecItems.size())
        return std::string();
    const CTreeListItem& c = *m_vecItems[ulItem];
    if (c.m_nType != MUTE_ITEM_MUTE || !g_pCore)
        return c.m_strName;
    const CRemoteParamTarget& t = c.m_cTarget;
    CDevice* pDevice = g_pCore->pcGetRemoteTargetDevice(t.m_ucMAC, t.lGetDeviceId());
    if (!pDevice)
        return "Device Unavailable";
    // A read-back writes the names on the comms thread under these: the row copies them out.
    const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
    return g_pCore
        ->strGetMuteDescription(t.m_ucMAC, t.m_alWords[TARGET_WORD_OBJECT], t.m_alWords[TARGET_WORD_METHOD],
                                t.m_alWords[TARGET_WORD_EXDATA1], t.lGetDeviceId())
        .sGetString();
}

std::string CDeviceMuteTreeviewControl::strGetRowText(uint32_t ulRow)
{
    const int32_t i = nGetItemOfRow(ulRow);
    return i >= 0 ? strGetItemText(static_cast<uint32_t>(i)) : std::string();
}

CRemoteParamTarget CDeviceMuteTreeviewControl::cGetSelectedTarget()
{
    // The selection is stored as a row, so it has to be converted before it can index m_vecItems.
    const int32_t i = m_nSelectedRow >= 0 ? nGetItemOfRow(static_cast<uint32_t>(m_nSelectedRow)) : -1;
    if (i < 0 || m_vecItems[static_cast<size_t>(i)]->m_nType != MUTE_ITEM_MUTE)
        return CRemoteParamTarget{};
    return m_vecItems[static_cast<size_t>(i)]->m_cTarget;
}

// ---------------------------------------------------------------- drawing

void CDeviceMuteTreeviewControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    const int32_t i = nGetItemOfRow(ulRow);
    if (i >= 0)
        vDrawItem(c, static_cast<uint32_t>(i), ulRow);
}

void CDeviceMuteTreeviewControl::vDrawItem(IGraphicsContext& c, uint32_t ulItem, uint32_t ulRow)
{
    if (ulItem >= m_vecItems.size())
        return;
    const CTreeListItem& t = *m_vecItems[ulItem];
    vDrawTreeLine(c, ulRow, t.m_nDepth, t.m_nType != MUTE_ITEM_MUTE, t.bIsExpanded(), strGetItemText(ulItem));
}

// ---------------------------------------------------------------- mouse

void CDeviceMuteTreeviewControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                          std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_LEFT_DOWN)
    {
        if (bRectContains(m_cRect, p) && bIsVisible() && !m_bDragging)
        {
            m_bPressed = 1;
            vecDirty.push_back(m_cRect);
            for (uint32_t i = 0; i < ulGetRowCount(); ++i)
            {
                if (!bRectContains(cCalcRowRect(i), p))
                    continue;
                m_nSelectedRow = static_cast<int32_t>(i);
                vecDirty.push_back(m_cRect);
                const int32_t j = nGetItemOfRow(i);
                if (j >= 0 && m_vecItems[static_cast<size_t>(j)]->m_nType != MUTE_ITEM_MUTE)
                {
                    m_vecItems[static_cast<size_t>(j)]->vToggleExpanded();
                    // Closing a branch can leave fewer rows than the current scroll position
                    // needs.
                    vClampScroll();
                }
                // The rows below have moved: one line is pressed.
                break;
            }
        }
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
    }
    else if (nType == MOUSE_LEFT_UP)
        vReleasePress(vecDirty, m_bPressed);
}

CXPRect CDeviceMuteTreeviewControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}
