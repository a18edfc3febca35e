/*
 * Shows amplifier targets as rows of an address cell, a MAC cell and a strip of channel boxes. The
 * target vector serves just to count the rows: texts and box states are read from the remote by
 * row number at draw time, so the vector has to match the remote's targets in number. The base
 * list turns mouse events into vOnPress and the in-place edit, and the typed text comes back
 * through the delegate to vCommitEdit.
 */
#include "ui/panels/remotes/KVXGainInfoListControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"

KVXGainInfoListControlDelegate::KVXGainInfoListControlDelegate(CKVXGainInfoListControl* pParent)
    : CKVXCellEditDelegate(pParent)
{
}

// Request 116 reads both text cells and request 120 commits both; the column sent with the request
// tells address from MAC.
CKVXGainInfoListControl::CKVXGainInfoListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                 const ParamRef& cRef, int32_t nChannelCount,
                                                 uint32_t ulStyle)
    : CKVXTargetListControl(pPanel, cRect, cRef, nChannelCount, ulStyle, METHOD_TARGET_TEXT,
                            METHOD_TARGET_ADDRESS)
{
}

CKVXGainInfoListControl::~CKVXGainInfoListControl() = default;

void CKVXGainInfoListControl::vRemoveAllTargets()
{
    m_vecTargets.clear();
}

void CKVXGainInfoListControl::vAddTarget(const CKVXGainTarget& cTarget)
{
    m_vecTargets.push_back(cTarget);
}

uint32_t CKVXGainInfoListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecTargets.size());
}

CXPRect CKVXGainInfoListControl::cGetCellRect(uint32_t ulRow, int32_t nColumn)
{
    // Works from the right: right border, scroll bar, boxes, then the text part cut in half. With
    // left 0, right 301, no bar and four boxes of 14, nBoxes is 244 and m is 122, so the address
    // spans 1 to 122 and the MAC 122 to 244.
    const CXPRect r = cCalcRowRect(ulRow);
    const int32_t s = static_cast<int32_t>(iScale(14) * fScale());
    const int32_t b = nBarWidth();
    const int32_t nBoxes = m_cRect.right - 1 - b - m_nChannelCount * s;
    const int32_t m = m_cRect.left + (nBoxes - m_cRect.left) / 2;
    return nColumn == COLUMN_ADDRESS ? CXPRect{m_cRect.left + 1, r.top, m, r.bottom}
                                     : CXPRect{m, r.top, nBoxes, r.bottom};
}

CXPRect CKVXGainInfoListControl::cGetChannelBoxRect(uint32_t ulRow, int32_t nBox)
{
    const CXPRect r = cCalcRowRect(ulRow);
    const int32_t s = static_cast<int32_t>(iScale(14) * fScale());
    const int32_t nRight = m_cRect.right - 1 - nBarWidth();
    // Must use the same box size as cGetCellRect, or boxes and MAC cell would overlap. In the
    // example there, box 0 spans 244 to 258 and box 3 ends at 300.
    return CXPRect{nRight - (m_nChannelCount - nBox) * s, r.top, nRight - (m_nChannelCount - nBox - 1) * s,
                   r.bottom};
}

void CKVXGainInfoListControl::vDrawRowExtras(IGraphicsContext& c, uint32_t ulRow)
{
    c.vSetLineWidth(1.0);
    for (int32_t j = 0; j < m_nChannelCount; ++j)
    {
        const CXPRect b = cGetChannelBoxRect(ulRow, j);
        c.vSetStrokeColour(m_cTextColour.cGetOpaqueDeviceRGB());
        c.vStrokeRect(cGfxRect(b));
        if (cReadValue(cRequestRef(METHOD_TARGET_CHANNEL, static_cast<int32_t>(ulRow), j)).ulValue == 1)
        {
            c.vSetFillColour(m_cTextColour.cGetOpaqueDeviceRGB());
            // Two units are left free on all sides so that the outline stays visible: a box of 14
            // gets a fill of 10.
            c.vFillRect(CGfxRect{b.left + 2.0, b.top + 2.0, b.right - b.left - 4.0, b.bottom - b.top - 4.0});
        }
    }
}

void CKVXGainInfoListControl::vOnPress(const CXPPoint& p, std::vector<CXPRect>& vecDirty)
{
    for (uint32_t i = 0; i < ulGetRowCount(); ++i)
    {
        bool bHit = false;
        for (int32_t n = COLUMN_ADDRESS; n <= COLUMN_MAC; ++n)
            if (bRectContains(cGetCellRect(i, n), p))
            {
                m_nSelectedRow = static_cast<int32_t>(i);
                m_nEditColumn = n;
                bHit = true;
            }
        // A box toggles its channel and leaves the selection as it is.
        for (int32_t j = 0; j < m_nChannelCount; ++j)
            if (bRectContains(cGetChannelBoxRect(i, j), p))
            {
                // The new state comes from a fresh read, not from what was last drawn: 1 sends 0,
                // anything else sends 1.
                const ParamRef r = cRequestRef(METHOD_TARGET_CHANNEL, static_cast<int32_t>(i), j);
                vExecute(cMakeValue(r, PVT_ONOFF, cReadValue(r).ulValue == 1 ? 0 : 1), vecDirty);
                bHit = true;
            }
        if (bHit)
            break;
    }
}

void CKVXGainInfoListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<KVXGainInfoListControlDelegate>(this);
}

void CKVXGainInfoListControl::vCommitEdit(const CXPString& strText)
{
    // The delegate has set m_nEditColumn to the field's own column before this runs, so a later
    // press on another cell can't send the text to the wrong commit.
    if (m_nEditColumn == COLUMN_MAC)
        vCommitMAC(strText.sGetString());
    else if (m_nEditColumn == COLUMN_ADDRESS)
        vCommitAddress(strText.sGetString());
}
