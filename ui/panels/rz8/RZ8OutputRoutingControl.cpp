/*
 * Draws one output group's routing as a grid and turns presses into device changes. The cell
 * rectangles are worked out afresh from the control's rectangle, the list of entries and the
 * device's counts, so drawing, hovering and pressing agree on where a cell lies. A press finds the
 * row, then a kind cell or a number cell, and writes through the core; a later draw reads the
 * result back, as no routing is kept here. The group and the entries have to be set first, because
 * they choose the methods and shift the number columns.
 */
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/panels/rz8/RZ8SourceKindPalette.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>

namespace
{
CXPRect cRoutingInset(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left + n, r.top + n, r.right - n, r.bottom - n};
}
} // namespace

CRZ8OutputRoutingControl::CRZ8OutputRoutingControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                   const ParamRef& cRef, CRZ8Device* pDevice,
                                                   uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_pcDevice(pDevice)
{
}

CRZ8OutputRoutingControl::~CRZ8OutputRoutingControl() = default;

CXPString CRZ8OutputRoutingControl::strGetClassName()
{
    return CXPString("CRZ8OutputRoutingControl");
}

void CRZ8OutputRoutingControl::vAddSourceItem(const CXPString& strCaption, int32_t nValue)
{
    m_vecSources.push_back(SourceItem{strCaption, nValue});
}

// ---------------------------------------------------------------- the grid

int32_t CRZ8OutputRoutingControl::nGetKindMethod() const
{
    // The number method is the kind method plus one, so the groups use the pairs 56/57, 58/59 and
    // 60/61.
    switch (m_nOutputGroup)
    {
    case 0:
        return 56;
    case 1:
        return 58;
    default:
        return 60;
    }
}

int32_t CRZ8OutputRoutingControl::nGetOutputCount() const
{
    // Without a device there are no rows, so the draw and hit loops over the outputs do nothing.
    if (!m_pcDevice)
        return 0;
    uint32_t ulCount = 0;
    switch (m_nOutputGroup)
    {
    case 0:
        ulCount = m_pcDevice->ulGetNumAnalogueOutputs();
        break;
    case 1:
        ulCount = m_pcDevice->ulGetNumAESOutputs();
        break;
    default:
        ulCount = m_pcDevice->ulGetNumDanteOutputs();
        break;
    }
    // The cap keeps the conversion to a signed count from turning negative.
    return static_cast<int32_t>(std::min<uint32_t>(ulCount, 0xFFFF));
}

uint32_t CRZ8OutputRoutingControl::ulGetKindCount(int32_t nKind) const
{
    // Negative kinds are stopped before the cast below, which would turn -1 into 4294967295.
    if (!m_pcDevice || nKind <= 0)
        return 0;
    return m_pcDevice->ulGetIOKindCount(static_cast<uint32_t>(nKind));
}

int32_t CRZ8OutputRoutingControl::nGetColumnCount() const
{
    // Enough number columns for the largest kind on offer: counting the network inputs alone would
    // put the cells of other kinds outside the control on models without network inputs.
    uint32_t ulNumbers = m_pcDevice ? m_pcDevice->ulGetNumDanteInputs() : 0;
    for (const SourceItem& c : m_vecSources)
        ulNumbers = std::max(ulNumbers, ulGetKindCount(c.nValue));
    // The 2 stands for the empty first column and the gap column. With 3 entries and at most 16
    // sources there are 21 columns, and source 15 lands in column 3 + 2 + 15 = 20, the last one.
    return static_cast<int32_t>(m_vecSources.size() + std::min<uint32_t>(ulNumbers, 0xFFFF) + 2);
}

int32_t CRZ8OutputRoutingControl::nGetColumnWidth() const
{
    const int32_t nColumns = nGetColumnCount();
    // Whole pixels only: 640 pixels over 21 columns give 30 each, and the 10 left over stay unused
    // at the right edge.
    return nColumns > 0 ? (m_cRect.right - m_cRect.left) / nColumns : 0;
}

CXPRect CRZ8OutputRoutingControl::cGetRowRect(int32_t nOutput) const
{
    const int32_t nRows = nGetOutputCount();
    // A group without outputs (AES on the UGF35) has no rows to divide the height into.
    if (nRows <= 0)
        return CXPRect{};
    // The division drops the remainder, so 100 pixels over 8 rows give rows of 12, and the lowest
    // 4 pixels belong to no row.
    const int32_t h = (m_cRect.bottom - m_cRect.top) / nRows;
    return cNormalised(
        CXPRect{m_cRect.left, m_cRect.top + nOutput * h, m_cRect.right, m_cRect.top + (nOutput + 1) * h});
}

CXPRect CRZ8OutputRoutingControl::cGetKindCellRect(int32_t nOutput, int32_t nEntry) const
{
    const CXPRect r = cGetRowRect(nOutput);
    // An empty row rectangle means a group without outputs; it is passed on so that no cell gets a
    // position.
    if (r.bottom == r.top && r.left == r.right)
        return r;
    const int32_t w = nGetColumnWidth();
    // With the control's left edge at 100 and a width of 30, entry 2 spans 190 to 220.
    const int32_t nLeft = m_cRect.left + (1 + nEntry) * w;
    return cNormalised(CXPRect{nLeft, r.top, nLeft + w, r.bottom});
}

CXPRect CRZ8OutputRoutingControl::cGetNumberCellRect(int32_t nOutput, int32_t nNumber) const
{
    const CXPRect r = cGetRowRect(nOutput);
    if (r.bottom == r.top && r.left == r.right)
        return r;
    const int32_t w = nGetColumnWidth();
    // With the same edge and width and 3 entries, number 0 starts at 100 + 5 * 30 = 250.
    const int32_t nLeft = m_cRect.left + (static_cast<int32_t>(m_vecSources.size()) + 2 + nNumber) * w;
    return cNormalised(CXPRect{nLeft, r.top, nLeft + w, r.bottom});
}

ParamRef CRZ8OutputRoutingControl::cOutputRef(int32_t nMethod, int32_t nOutput) const
{
    // Only the method and the output differ from the control's own reference; reading, writing and
    // undo all build their references here, so they address the same value.
    return ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, nMethod, nOutput, 0};
}

int32_t CRZ8OutputRoutingControl::nGetSourceKind(int32_t nOutput)
{
    return static_cast<int32_t>(cReadValue(cOutputRef(nGetKindMethod(), nOutput)).ulValue);
}

int32_t CRZ8OutputRoutingControl::nGetSourceNumber(int32_t nOutput)
{
    return static_cast<int32_t>(cReadValue(cOutputRef(nGetNumberMethod(), nOutput)).ulValue);
}

int32_t CRZ8OutputRoutingControl::nGetRowAt(const CXPPoint& cPoint) const
{
    for (int32_t o = 0; o < nGetOutputCount(); ++o)
        if (bRectContains(cGetRowRect(o), cPoint))
            return o;
    return -1;
}

// ---------------------------------------------------------------- drawing

void CRZ8OutputRoutingControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible())
        return;
    for (int32_t o = 0; o < nGetOutputCount(); ++o)
        vDrawOutputRow(cContext, o);
}

void CRZ8OutputRoutingControl::vDrawOutputRow(IGraphicsContext& cContext, int32_t nOutput)
{
    // Kind and number are read once for the row, so all its cells are drawn from one state.
    const int32_t K = nGetSourceKind(nOutput);
    const int32_t N = nGetSourceNumber(nOutput);
    const float s = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
    const bool bEnabled = bIsEnabled(m_cParamRef);

    cContext.vSaveGState();
    for (size_t i = 0; i < m_vecSources.size(); ++i)
    {
        const CXPRect rCell = cRoutingInset(cGetKindCellRect(nOutput, static_cast<int32_t>(i)), 1);
        vStrokeRoundedRectColour(cContext, rCell, 2, 1,
                                 CXPColour(ulRZ8SourceKindColour(m_vecSources[i].nValue)));
        // The grey outline goes over the coloured one on the same rectangle. The white fill below
        // is still drawn, so a disabled grid keeps showing the current choice.
        if (!bEnabled)
            vStrokeRoundedRectColour(cContext, rCell, 2, 1, CXPColour(RZ8_CELL_GREY));
        if (m_vecSources[i].nValue == K)
            vFillRoundedRectColour(cContext, cRoutingInset(rCell, 1), 2, CXPColour(RZ8_CELL_WHITE));
    }
    // Kind 0 has no sources, so such a row ends after its entry cells.
    const uint32_t ulCount = ulGetKindCount(K);
    for (uint32_t j = 0; j < ulCount; ++j)
    {
        const CXPRect rCell = cRoutingInset(cGetNumberCellRect(nOutput, static_cast<int32_t>(j)), 1);
        // A number beyond the kind's count matches no cell, and the row then shows grey number
        // cells only.
        if (static_cast<int32_t>(j) == N)
        {
            vStrokeRoundedRectColour(cContext, rCell, 2, 1, CXPColour(ulRZ8SourceKindColour(K)));
            vDrawText(cContext, rCell, CXPString("Oxygen"), static_cast<int32_t>(9 * s),
                      CXPString(std::to_string(j + 1)), 34, CXPColour(RZ8_CELL_WHITE));
        }
        else
        {
            vStrokeRoundedRectColour(cContext, rCell, 2, 1, CXPColour(RZ8_CELL_GREY));
        }
    }
    cContext.vRestoreGState();
}

// ---------------------------------------------------------------- events

void CRZ8OutputRoutingControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t,
                                        std::vector<CXPRect>& vecDirty, int32_t)
{
    switch (nType)
    {
    case MOUSE_MOVE:
        vOnMove(cPoint);
        break;
    case MOUSE_LEFT_DOWN:
        // A second press while the first is held is ignored, so one press makes one change.
        if (bIsEnabled(m_cParamRef) && !m_bPressed)
        {
            vOnPress(cPoint, vecDirty);
            // With the capture held, the release arrives here even if the pointer has left the
            // control.
            if (m_pcPanel)
                m_pcPanel->m_pcCaptureControl = this;
        }
        break;
    case MOUSE_LEFT_UP:
        if (m_bPressed && bIsEnabled(m_cParamRef))
        {
            m_bPressed = 0;
            vecDirty.push_back(m_cRect);
        }
        // The capture goes back even when editing was refused meanwhile: a panel whose capture
        // stays with this control would send it every later event.
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        break;
    default:
        break;
    }
}

void CRZ8OutputRoutingControl::vOnMove(const CXPPoint& cPoint)
{
    if (!bIsEnabled(m_cParamRef) || m_bPressed || !bRectContains(m_cRect, cPoint) || !bIsVisible())
        return;
    // The tip is set on each accepted move, also when no number cell is hit, so a name from an
    // earlier cell does not linger.
    CXPString strTip;
    const int32_t o = nGetRowAt(cPoint);
    if (o >= 0 && m_pcDevice)
    {
        const int32_t K = nGetSourceKind(o);
        const uint32_t ulCount = ulGetKindCount(K);
        for (uint32_t j = 0; j < ulCount; ++j)
            if (bRectContains(cGetNumberCellRect(o, static_cast<int32_t>(j)), cPoint))
            {
                strTip = m_pcDevice->strGetSourceTypeName(static_cast<uint32_t>(K), j);
                break;
            }
    }
    vSetToolTip(strTip);
}

void CRZ8OutputRoutingControl::vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    if (!bRectContains(m_cRect, cPoint) || !bIsVisible())
        return;
    // Set before the group and row tests, so that a press which edits nothing is still ended by
    // its release.
    m_bPressed = 1;
    vecDirty.push_back(m_cRect);
    // Codes other than the three groups are drawn, but not edited.
    if (m_nOutputGroup != 0 && m_nOutputGroup != 1 && m_nOutputGroup != 3)
        return;
    const int32_t o = nGetRowAt(cPoint);
    if (o < 0)
        return;
    const ParamRef rKind = cOutputRef(nGetKindMethod(), o);
    const ParamRef rNumber = cOutputRef(nGetNumberMethod(), o);
    const int32_t K0 = nGetSourceKind(o);
    const bool bUndo = (m_ulStyle & STYLE_NO_UNDO) == 0;

    for (size_t i = 0; i < m_vecSources.size(); ++i)
    {
        if (!bRectContains(cGetKindCellRect(o, static_cast<int32_t>(i)), cPoint))
            continue;
        // Both references are recorded before the first write, because choosing a kind may also
        // reset the number; one undo then restores the pair.
        if (bUndo)
            vRecordUndoStep({rKind, rNumber});
        vExecute(cMakeValue(rKind, PVT_INTEGER, m_vecSources[i].nValue), vecDirty);
        // A number the new kind does not have goes back to its first source.
        const int32_t K = nGetSourceKind(o);
        // The kind is read back, so the test uses what the device now holds. Number 20 under a new
        // kind with 16 sources becomes 0, while 5 stays; a negative number turns into a huge
        // unsigned one and is reset too.
        if (static_cast<uint32_t>(nGetSourceNumber(o)) >= ulGetKindCount(K))
            vExecute(cMakeValue(rNumber, PVT_INTEGER, 0), vecDirty);
        return;
    }
    // No entry cell was hit, so the kind read before the loop still holds and gives the number
    // cells as drawn.
    const uint32_t ulCount = ulGetKindCount(K0);
    for (uint32_t j = 0; j < ulCount; ++j)
    {
        if (!bRectContains(cGetNumberCellRect(o, static_cast<int32_t>(j)), cPoint))
            continue;
        if (bUndo)
            vRecordUndoStep({rNumber});
        vExecute(cMakeValue(rNumber, PVT_INTEGER, j), vecDirty);
        return;
    }
}

CXPRect CRZ8OutputRoutingControl::cOnParamChanged(const CParamValue& cValue)
{
    // A value of the empty type asks for no redraw, nor does a hidden control.
    return cValue.ulValueType != PVT_EMPTY && bIsVisible() ? m_cRect : CXPRect{};
}

CXPRect CRZ8OutputRoutingControl::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

bool CRZ8OutputRoutingControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    const int32_t nKind = nGetKindMethod();
    // Only the three groups answer to their methods.
    if (m_nOutputGroup != 0 && m_nOutputGroup != 1 && m_nOutputGroup != 3)
        return false;
    // The second method is the group's number method, so an AES grid answers to 58 and 59.
    return r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulChIdx &&
           r.ulObj == m_cParamRef.ulObj && (r.ulMthd == nKind || r.ulMthd == nKind + 1);
}
