/*
 * Keeps a tree as one flat list in which a parent row stands before its descendants, and draws the
 * rows whose visible flag is 1 as consecutive lines. Adding a target finds its device, builds that
 * device's row and groups once, then picks a group by the target's object code and index and
 * inserts a leaf below it. Two numberings run through the code: an index into the flat list, and
 * the number of a shown line, which is what the selection holds. nGetItemOfRow turns the second
 * into the first.
 */
#include "ui/toolkit/DeviceGainTreeviewControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "core/DeviceModuleSlots.h"
#include "core/DeviceSourceGainRows.h"
#include "foundation/SharedHelpers.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/RemoteTargetText.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>

namespace
{
// Bits of m_ulStyle, read while a device's rows are built. GAIN_TREE_ALL stands in for the input
// channel, output channel and source gain bits; the Inputs and Outputs groups and the Processing
// row need their own bits.
constexpr uint32_t GAIN_TREE_ALL = 0x1;
constexpr uint32_t GAIN_TREE_INPUT_CHANNELS = 0x2;
constexpr uint32_t GAIN_TREE_SOURCE_GAINS = 0x4;
constexpr uint32_t GAIN_TREE_OUTPUT_CHANNELS = 0x8;
constexpr uint32_t GAIN_TREE_SOURCE_INPUTS = 0x10;
constexpr uint32_t GAIN_TREE_SOURCE_OUTPUTS = 0x20;
constexpr uint32_t GAIN_TREE_PROCESSING = 0x80000000;

// The target's words: object code, index and sub-index.
int32_t nTargetObject(const CRemoteParamTarget& t)
{
    return t.m_alWords[1];
}
// Unsigned, so that a negative word becomes a huge index and fails the "index below count" tests
// in ulFittingKind.
uint32_t ulTargetIndex(const CRemoteParamTarget& t)
{
    return static_cast<uint32_t>(t.m_alWords[2]);
}
} // namespace

CDeviceGainTreeviewControl::CDeviceGainTreeviewControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                       const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
}

CDeviceGainTreeviewControl::~CDeviceGainTreeviewControl() = default;

CXPString CDeviceGainTreeviewControl::strGetClassName()
{
    return CXPString("CDeviceGainTreeviewControl");
}

// Looks the device up again on each call instead of keeping a pointer in the row, so a row can
// outlast its device.
CDevice* CDeviceGainTreeviewControl::pcRowDevice(const CGainTreeItem& cItem)
{
    return g_pCore ? pcFindTargetDevice(*g_pCore, cItem.m_ucMAC, static_cast<int32_t>(cItem.m_ulDeviceId))
                   : nullptr;
}

// ---------------------------------------------------------------- rows

void CDeviceGainTreeviewControl::vRemoveAllItems()
{
    // The list owns the rows, so pointers from pcGetItem or pcGetSelectedItem are dead afterwards.
    // The selected line number stays, but with no rows it yields no item.
    m_vecItems.clear();
}

int32_t CDeviceGainTreeviewControl::nGetItemCount() const
{
    return static_cast<int32_t>(m_vecItems.size());
}

CGainTreeItem* CDeviceGainTreeviewControl::pcGetItem(int32_t n) const
{
    return n >= 0 && n < nGetItemCount() ? m_vecItems[static_cast<size_t>(n)].get() : nullptr;
}

bool CDeviceGainTreeviewControl::bIsItemVisible(int32_t n) const
{
    const CGainTreeItem* p = pcGetItem(n);
    return p && p->m_bVisible;
}

void CDeviceGainTreeviewControl::vSetItemVisible(int32_t n, bool bVisible)
{
    if (CGainTreeItem* p = pcGetItem(n))
        p->m_bVisible = bVisible ? 1 : 0;
}

uint32_t CDeviceGainTreeviewControl::ulGetRowCount()
{
    return static_cast<uint32_t>(std::count_if(m_vecItems.begin(), m_vecItems.end(),
                                               [](const std::unique_ptr<CGainTreeItem>& p)
                                               { return p->m_bVisible == 1; }));
}

int32_t CDeviceGainTreeviewControl::nGetItemOfRow(uint32_t ulRow) const
{
    uint32_t ulShown = 0;
    for (size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i]->m_bVisible == 1 && ulShown++ == ulRow)
            return static_cast<int32_t>(i);
    return 0;
}

CGainTreeItem* CDeviceGainTreeviewControl::pcGetSelectedItem()
{
    // Needed because nGetItemOfRow answers 0, a real row, for a line past the end. A selection of
    // -1 is huge as unsigned and stops here too.
    if (static_cast<uint32_t>(m_nSelectedRow) >= ulGetRowCount())
        return nullptr;
    return pcGetItem(nGetItemOfRow(static_cast<uint32_t>(m_nSelectedRow)));
}

CRemoteParamTarget CDeviceGainTreeviewControl::cGetSelectedTarget()
{
    const CGainTreeItem* p = pcGetSelectedItem();
    return p ? p->m_cTarget : CRemoteParamTarget{};
}

bool CDeviceGainTreeviewControl::bContainsDevice(const uint8_t* ucMAC, uint32_t ulDeviceId) const
{
    // A null or all-zero MAC cannot tell devices apart, so the id decides. vBuildTree compares
    // rows the same way when it places a leaf, so both agree on which rows belong to a device.
    const bool bById = !ucMAC || bIsZeroMAC(ucMAC);
    return std::any_of(m_vecItems.begin(), m_vecItems.end(),
                       [&](const std::unique_ptr<CGainTreeItem>& p)
                       { return bById ? p->m_ulDeviceId == ulDeviceId : bIsSameMAC(p->m_ucMAC, ucMAC); });
}

int32_t CDeviceGainTreeviewControl::nFindTarget(const CRemoteParamTarget& cTarget) const
{
    for (size_t n = 0; n < m_vecItems.size(); ++n)
        if (m_vecItems[n]->bIsLeaf() && m_vecItems[n]->m_cTarget == cTarget)
            return static_cast<int32_t>(n);
    return -1;
}

bool CDeviceGainTreeviewControl::bIsSameTreeNode(const CGainTreeItem& a, const CGainTreeItem& b)
{
    // The value separates sibling groups of one kind, such as a device's matrix output rows. A
    // group's target is left out because pcAppend never sets it.
    return a.m_ulKind == b.m_ulKind && a.m_nDepth == b.m_nDepth && bIsSameMAC(a.m_ucMAC, b.m_ucMAC) &&
           a.m_ulDeviceId == b.m_ulDeviceId && a.m_nValue == b.m_nValue &&
           (!a.bIsLeaf() || a.m_cTarget == b.m_cTarget);
}

// ---------------------------------------------------------------- building

CGainTreeItem* CDeviceGainTreeviewControl::pcAppend(uint32_t ulKind, int32_t nDepth,
                                                    const std::string& strName, CGainTreeItem* pParent,
                                                    const CRemoteParamTarget& cTarget)
{
    // The new row goes to the end, so callers must append a parent before its children and finish
    // one branch before starting the next. The list owns the row; m_vecChildren holds plain
    // pointers, which stay valid when the vector grows or shifts because each row has its own heap
    // allocation.
    m_vecItems.push_back(std::make_unique<CGainTreeItem>(ulKind, cTarget.m_ucMAC,
                                                         static_cast<uint32_t>(cTarget.lGetDeviceId())));
    CGainTreeItem* p = m_vecItems.back().get();
    p->m_nDepth = nDepth;
    p->m_strName = strName;
    if (pParent)
        pParent->m_vecChildren.push_back(p);
    return p;
}

// Runs once per device, with the model lock held by vBuildTree. The depths given here must stay
// one less than the leaf depths in vBuildTree, and the row values must match those ulFittingKind
// asks for, or leaves are drawn at the wrong indent or find no row.
void CDeviceGainTreeviewControl::vBuildDeviceRows(CDevice& d, const CRemoteParamTarget& t)
{
    const uint32_t F = m_ulStyle;
    // A device whose gains go by source has its own rows; every other a matrix's.
    const bool bBySource = d.pcGetSourceGainRows() != nullptr;
    const bool bProcessingRow = (F & GAIN_TREE_PROCESSING) != 0;
    const uint32_t ulInputs = d.ulGetNumInputs();
    const uint32_t ulOutputs = d.ulGetNumOutputs();
    const uint32_t ulModuleChannels = d.ulGetNumModuleChannels();
    const uint32_t ulInputSlots = d.ulGetNumInputSlots();
    using K = CGainTreeItem;

    CGainTreeItem* pDevice = pcAppend(K::KIND_DEVICE, 0, d.m_strName.sGetString(), nullptr, t);
    // The device row has no parent that could open it, so it is shown from the start.
    pDevice->m_bVisible = 1;

    if ((F & GAIN_TREE_SOURCE_INPUTS) && bBySource)
    {
        CGainTreeItem* pInputs = pcAppend(K::KIND_INPUTS, 1, "Inputs", pDevice, t);
        if (d.ulGetNumAnalogueInputs() != 0)
            pcAppend(K::KIND_ANALOGUE_INPUTS, 2, "Analogue", pInputs, t);
        if (d.ulGetNumAESInputs() != 0)
            pcAppend(K::KIND_AES_INPUTS, 2, "AES", pInputs, t);
        if (d.ulGetNumDanteInputs() != 0)
            pcAppend(K::KIND_DANTE_INPUTS, 2, "Dante", pInputs, t);
        if (d.ulGetNumFailoverSources() != 0)
            pcAppend(K::KIND_FAILOVER_SOURCES, 2, "Failover", pInputs, t);
    }
    CGainTreeItem* pProcessing = nullptr;
    if (bBySource && bProcessingRow)
        pProcessing = pcAppend(K::KIND_PROCESSING, 1, "Processing", pDevice, t);
    // Under Processing the group sits at depth 2, otherwise at depth 1; vBuildTree gives the
    // leaves 3 or 2 to match.
    if ((F & (GAIN_TREE_ALL | GAIN_TREE_INPUT_CHANNELS)) && ulInputs != 0)
        pcAppend(K::KIND_INPUT_CHANNELS, pProcessing ? 2 : 1, "Input channels",
                 pProcessing ? pProcessing : pDevice, t);
    if ((F & (GAIN_TREE_ALL | GAIN_TREE_OUTPUT_CHANNELS)) && ulOutputs != 0)
    {
        CGainTreeItem* pParent = bBySource && pProcessing ? pProcessing : pDevice;
        pcAppend(K::KIND_OUTPUT_CHANNELS, pParent == pDevice ? 1 : 2, "Output Channels", pParent, t);
    }
    // Tests the style bit and not pProcessing, so a device without source gain rows also loses its
    // Modules row when the bit is set.
    if ((F & (GAIN_TREE_ALL | GAIN_TREE_OUTPUT_CHANNELS)) && ulModuleChannels != 0 && !bProcessingRow)
        pcAppend(K::KIND_MODULES, 1, "Modules", pDevice, t);
    if (F & (GAIN_TREE_ALL | GAIN_TREE_SOURCE_GAINS))
    {
        if (bBySource)
        {
            CGainTreeItem* pSources = pcAppend(K::KIND_SOURCE_GAINS, 1, "Source gains", pDevice, t);
            if (ulInputs != 0)
            {
                CGainTreeItem* pGroup =
                    pcAppend(K::KIND_INPUT_PROCESSING, 2, "Input Processing", pSources, t);
                // The names stay empty because strGetRowText asks the device for the current one.
                // The value is the input's index, by which vBuildTree finds the row for a target.
                for (uint32_t i = 0; i < ulInputs; ++i)
                    pcAppend(K::KIND_INPUT_CHANNEL, 3, std::string(), pGroup, t)->m_nValue =
                        static_cast<int32_t>(i);
            }
            if (ulModuleChannels != 0)
            {
                CGainTreeItem* pGroup = pcAppend(K::KIND_MODULE_SOURCES, 2, "Module Sources", pSources, t);
                IDeviceModuleSlots* pSlots = d.pcGetModuleSlots();
                for (uint32_t s = 0; pSlots && s < ulModuleChannels; ++s)
                {
                    const int32_t nSlot = static_cast<int32_t>(s);
                    // Unused slots get no row. The value is the output the slot reports for its
                    // channel 0, moved up behind the input slots: with 12 inputs, 12 input slots
                    // and output 8 it is 20, so a target of object 1 with index 20 goes under this
                    // row.
                    if (pSlots->bIsModuleSlotUsed(nSlot))
                        pcAppend(K::KIND_MODULE, 3, std::string(), pGroup, t)->m_nValue =
                            pSlots->nGetModuleChannelOutput(nSlot, 0) + static_cast<int32_t>(ulInputSlots);
                }
            }
        }
        else if (ulInputs != 0 && ulOutputs != 0)
        {
            CGainTreeItem* pGroup = pcAppend(K::KIND_MATRIX_GAINS, 1, "Matrix gains", pDevice, t);
            // The name counts from 1, the value from the end of the input slots: with 12 slots the
            // third row is "Output 3" and has the value 14.
            for (uint32_t o = 0; o < ulOutputs; ++o)
                pcAppend(K::KIND_MATRIX_OUTPUT, 2, "Output " + std::to_string(o + 1), pGroup, t)->m_nValue =
                    static_cast<int32_t>(ulInputSlots + o);
        }
        const uint32_t ulNetworkInputs = d.ulGetNumNetworkInputs();
        if (ulNetworkInputs != 0)
        {
            CGainTreeItem* pGroup =
                pcAppend(K::KIND_NETWORK_MATRIX_GAINS, 1, "Network matrix gains", pDevice, t);
            for (uint32_t o = 0; o < ulNetworkInputs; ++o)
                pcAppend(K::KIND_NETWORK_MATRIX_OUTPUT, 2, "Output " + std::to_string(o + 1), pGroup, t)
                    ->m_nValue = static_cast<int32_t>(ulInputSlots + o);
        }
    }
    if ((F & GAIN_TREE_SOURCE_OUTPUTS) && bBySource)
    {
        CGainTreeItem* pOutputs = pcAppend(K::KIND_OUTPUTS, 1, "Outputs", pDevice, t);
        if (d.ulGetNumAnalogueOutputs() != 0)
            pcAppend(K::KIND_ANALOGUE_OUTPUTS, 2, "Analogue", pOutputs, t);
        if (d.ulGetNumAESOutputs() != 0)
            pcAppend(K::KIND_AES_OUTPUTS, 2, "AES", pOutputs, t);
        if (d.ulGetNumDanteOutputs() != 0)
            pcAppend(K::KIND_DANTE_OUTPUTS, 2, "Dante", pOutputs, t);
    }
}

// Chooses by the target's object code first and its index second. It only names a kind: whether
// such a row exists depends on the style and the device's counts, and vBuildTree drops the target
// when its search finds none.
uint32_t CDeviceGainTreeviewControl::ulFittingKind(CDevice& d, const CRemoteParamTarget& t,
                                                   int32_t& nValue) const
{
    using K = CGainTreeItem;
    IDeviceSourceGainRows* pBySource = d.pcGetSourceGainRows();
    const uint32_t I = ulTargetIndex(t);
    const uint32_t ulInputs = d.ulGetNumInputs();
    nValue = -1;
    switch (nTargetObject(t))
    {
    case 0:
        return I < ulInputs ? K::KIND_INPUT_CHANNELS : K::KIND_OUTPUT_CHANNELS;
    case 1:
        // These groups have one row per channel, so the kind alone is not enough and the index
        // must equal the row's value.
        nValue = static_cast<int32_t>(I);
        if (!pBySource)
            return K::KIND_MATRIX_OUTPUT;
        return I < ulInputs ? K::KIND_INPUT_CHANNEL : K::KIND_MODULE;
    case 7:
    {
        if (!pBySource)
            return 0;
        // Each block of the source index space between its first index and its count: an index in
        // the gap after a block that is not full belongs to no group.
        const IDeviceSourceGainRows::SourceBlocks B = pBySource->cGetSourceBlocks();
        // The sum is 64 bits wide, so adding a count to a first index near the 32-bit limit does
        // not wrap. A block starting at 16 with 8 entries takes 16 to 23; index 24 is left to the
        // later blocks.
        const auto bIn = [I](uint64_t ullFirst, uint64_t ullCount)
        { return I >= ullFirst && I < ullFirst + ullCount; };
        if (bIn(0, d.ulGetNumAnalogueInputs()))
            return K::KIND_ANALOGUE_INPUTS;
        if (bIn(B.ullAESInputs, d.ulGetNumAESInputs()))
            return K::KIND_AES_INPUTS;
        if (bIn(B.ullNetworkInputs, d.ulGetNumDanteInputs()))
            return K::KIND_DANTE_INPUTS;
        if (bIn(B.ullFailoverSources, d.ulGetNumFailoverSources()))
            return K::KIND_FAILOVER_SOURCES;
        if (bIn(B.ullAnalogueOutputs, d.ulGetNumAnalogueOutputs()))
            return K::KIND_ANALOGUE_OUTPUTS;
        if (bIn(B.ullAESOutputs, d.ulGetNumAESOutputs()))
            return K::KIND_AES_OUTPUTS;
        if (bIn(B.ullNetworkOutputs, d.ulGetNumDanteOutputs()))
            return K::KIND_DANTE_OUTPUTS;
        return 0;
    }
    case 12:
        nValue = static_cast<int32_t>(I);
        return K::KIND_NETWORK_MATRIX_OUTPUT;
    case 22:
        return pBySource && I < d.ulGetNumModuleChannels() ? uint32_t(K::KIND_MODULES) : 0u;
    default:
        return 0;
    }
}

void CDeviceGainTreeviewControl::vBuildTree(const CRemoteParamTarget& cTarget)
{
    CDevice* pDevice = g_pCore ? pcFindTargetDevice(*g_pCore, cTarget) : nullptr;
    // Rows and placement need the device's counts: without it there is nothing to add.
    if (!pDevice)
        return;
    const uint32_t ulDeviceId = static_cast<uint32_t>(cTarget.lGetDeviceId());
    // The device's row takes a copy of its name, and the rows its module slots, which a read-back
    // writes on the comms thread under these. The editors build the tree on the main thread, where
    // no link's lock is held alone; what follows only adds rows to this list.
    const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
    // The first target of a device builds its rows; later ones add just a leaf. The rows remain
    // even if this target turns out to fit no group.
    if (!bContainsDevice(cTarget.m_ucMAC, ulDeviceId))
        vBuildDeviceRows(*pDevice, cTarget);

    const bool bBySource = pDevice->pcGetSourceGainRows() != nullptr;
    int32_t nDepth = 0;
    // Each depth is one more than that of the group row the leaf goes under: an input channel row
    // of a device with source gain rows is at 3, its leaves at 4.
    switch (nTargetObject(cTarget))
    {
    case 0:
        nDepth = bBySource && (m_ulStyle & GAIN_TREE_PROCESSING) ? 3 : 2;
        break;
    case 1:
        nDepth = bBySource ? 4 : 3;
        break;
    case 7:
    case 12:
        nDepth = 3;
        break;
    case 22:
        nDepth = 2;
        break;
    default:
        return;
    }
    int32_t nValue = -1;
    const uint32_t ulKind = ulFittingKind(*pDevice, cTarget, nValue);
    if (ulKind == 0)
        return;
    const bool bById = bIsZeroMAC(cTarget.m_ucMAC);
    for (size_t i = 0; i < m_vecItems.size(); ++i)
    {
        CGainTreeItem& cRow = *m_vecItems[i];
        const bool bSameDevice =
            bById ? cRow.m_ulDeviceId == ulDeviceId : bIsSameMAC(cRow.m_ucMAC, cTarget.m_ucMAC);
        // A value of -1 accepts any row of the kind, as for groups such as "Input channels" that
        // occur once per device.
        if (!bSameDevice || cRow.m_ulKind != ulKind || (nValue >= 0 && cRow.m_nValue != nValue))
            continue;
        auto pLeaf = std::make_unique<CGainTreeItem>(CGainTreeItem::KIND_GAIN, cTarget.m_ucMAC, ulDeviceId);
        pLeaf->m_cTarget = cTarget;
        pLeaf->m_nDepth = nDepth;
        // Added before the position is worked out: a group at index 5 with leaves at 6 and 7 now
        // has three children, so the new leaf goes in at 8. This holds because the groups that
        // take leaves have no group rows below them.
        cRow.m_vecChildren.push_back(pLeaf.get());
        // Right behind the row's earlier leaves.
        const size_t nAt = std::min(m_vecItems.size(), i + cRow.m_vecChildren.size());
        m_vecItems.insert(m_vecItems.begin() + static_cast<std::ptrdiff_t>(nAt), std::move(pLeaf));
        return;
    }
}

// ---------------------------------------------------------------- text and drawing

std::string CDeviceGainTreeviewControl::strGetRowText(uint32_t ulItem)
{
    const CGainTreeItem* p = pcGetItem(static_cast<int32_t>(ulItem));
    if (!p)
        return std::string();
    if (p->bIsLeaf())
    {
        if (!g_pCore)
            return std::string();
        const CRemoteParamTarget& t = p->m_cTarget;
        CDevice* pDevice = g_pCore->pcGetRemoteTargetDevice(t.m_ucMAC, t.lGetDeviceId());
        if (!pDevice)
            return "Device Unavailable";
        // A read-back writes the names on the comms thread under these: the row copies them out.
        const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
        return g_pCore
            ->strGetGainDescription(t.m_ucMAC, t.m_alWords[1], t.m_alWords[2], t.m_alWords[3],
                                    t.lGetDeviceId())
            .sGetString();
    }
    if (p->m_ulKind == CGainTreeItem::KIND_INPUT_CHANNEL || p->m_ulKind == CGainTreeItem::KIND_MODULE)
    {
        // The names as they are now; a device that has gone leaves the row's own (empty) name.
        CDevice* pDevice = pcRowDevice(*p);
        if (!pDevice)
            return p->m_strName;
        const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
        if (p->m_ulKind == CGainTreeItem::KIND_INPUT_CHANNEL)
            return pDevice->strGetChannelName(static_cast<uint32_t>(p->m_nValue)).sGetString();
        // The row holds a channel index, so it is turned back into a module before the name is
        // asked for.
        return pDevice->strGetModuleName(pDevice->nGetModuleOfChannel(p->m_nValue)).sGetString();
    }
    return p->m_strName;
}

bool CDeviceGainTreeviewControl::bNeedsScrollBar()
{
    return static_cast<int64_t>(m_cRect.bottom - m_cRect.top) < static_cast<int64_t>(ulGetContentHeight());
}

void CDeviceGainTreeviewControl::vDraw(IGraphicsContext& c, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    c.vClipToRect(cGfxRect(m_cRect));
    const double w = m_cRect.right - m_cRect.left;
    const double h = m_cRect.bottom - m_cRect.top;
    c.vSetFillColour(m_cBackgroundColour.cGetOpaqueDeviceRGB());
    c.vFillRect(CGfxRect{m_cRect.left + 0.5, m_cRect.top + 0.5, w, h});
    c.vSetStrokeColour(m_cBorderColour.cGetOpaqueDeviceRGB());
    c.vSetLineWidth(4.0);
    c.vStrokeRect(CGfxRect{m_cRect.left + 0.5, m_cRect.top + 0.5, w - 1.0, h - 1.0});
    // Compared unsigned: with no rows shown the selection keeps its value.
    const uint32_t n = ulGetRowCount();
    // When fewer lines are left than before, the selection falls back to the last one: with 5
    // lines, 9 becomes 4. With none, n - 1 wraps to the largest value, which nothing exceeds.
    if (static_cast<uint32_t>(m_nSelectedRow) > n - 1)
        m_nSelectedRow = static_cast<int32_t>(n - 1);
    uint32_t ulLine = 0;
    for (size_t i = 0; i < m_vecItems.size(); ++i)
    {
        if (m_vecItems[i]->m_bVisible != 1)
            continue;
        const CXPRect r = cCalcRowRect(ulLine);
        // Lines wholly outside the control would be clipped away.
        if (r.top > m_cRect.bottom)
            break;
        if (r.bottom >= m_cRect.top)
            vDrawTreeRow(c, static_cast<uint32_t>(i), ulLine);
        // Counts the lines scrolled off above the control too, because cCalcRowRect takes the
        // number among all shown rows.
        ++ulLine;
    }
    if (bNeedsScrollBar())
        vDrawScrollBar(c, rDirty);
    c.vRestoreGState();
}

void CDeviceGainTreeviewControl::vDrawTreeRow(IGraphicsContext& c, uint32_t ulItem, uint32_t ulLine)
{
    const CGainTreeItem* p = pcGetItem(static_cast<int32_t>(ulItem));
    if (!p)
        return;
    vDrawTreeLine(c, ulLine, p->m_nDepth, !p->bIsLeaf(), p->bIsExpanded(), strGetRowText(ulItem));
}

// ---------------------------------------------------------------- mouse

void CDeviceGainTreeviewControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                          std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_LEFT_DOWN)
    {
        if (bRectContains(m_cRect, p) && bIsVisible() && !m_bDragging)
        {
            vecDirty.push_back(m_cRect);
            const uint32_t n = ulGetRowCount();
            for (uint32_t i = 0; i < n; ++i)
            {
                if (!bRectContains(cCalcRowRect(i), p))
                    continue;
                m_nSelectedRow = static_cast<int32_t>(i);
                vecDirty.push_back(m_cRect);
                CGainTreeItem* pItem = pcGetItem(nGetItemOfRow(i));
                if (pItem && !pItem->bIsLeaf())
                {
                    pItem->vToggle();
                    // Closing a group shortens the content, which can leave the scroll position
                    // past the new end.
                    vClampScroll();
                }
                // Lines share their boundary: one press toggles one row.
                break;
            }
        }
        // Taken even when the press hits no row, and given back on release.
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
    }
    else if (nType == MOUSE_LEFT_UP)
    {
        vecDirty.push_back(m_cRect);
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = nullptr;
    }
}

CXPRect CDeviceGainTreeviewControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

CXPRect CDeviceGainTreeviewControl::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

bool CDeviceGainTreeviewControl::bIsParamRef(const CParamValue& cValue)
{
    // Goes straight to CBaseControl's test and passes over CScrollableListControl.
    return CBaseControl::bIsParamRef(cValue);
}
