/*
 * Draws one slot of a failover channel as a row of cells and turns presses on them into writes to
 * the device. Drawing and hit testing share the same cell-rectangle functions, so a layout change
 * moves both together. A press goes from vOnMouse to vOnPress, which finds the cell by its column,
 * records undo and then writes through vExecute; drawing reads the result back through cReadValue.
 * m_bPressed and the panel's capture pointer carry state from a press to its release.
 */
#include "ui/panels/rz8/RZ8FailoverConfigControl.h"

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/panels/rz8/RZ8SourceKindPalette.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <string>
#include <vector>

namespace
{
CXPRect cFailoverCellInset(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left + n, r.top + n, r.right - n, r.bottom - n};
}
// The slots of a failover channel, in priority order.
constexpr int32_t FAILOVER_CONFIG_SLOTS = 3;
} // namespace

CRZ8FailoverConfigControl::CRZ8FailoverConfigControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                     const ParamRef& cRef, CRZ8Device* pDevice,
                                                     uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_pcDevice(pDevice)
{
}

CRZ8FailoverConfigControl::~CRZ8FailoverConfigControl() = default;

CXPString CRZ8FailoverConfigControl::strGetClassName()
{
    return CXPString("CRZ8FailoverConfigControl");
}

// Keeps the device, channel and object of the control's reference, so vOnPress can also reach the
// later slots of the same channel.
ParamRef CRZ8FailoverConfigControl::cSlotRef(int32_t nMethod, int32_t nSlot) const
{
    return ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, nMethod, nSlot, 0};
}

int32_t CRZ8FailoverConfigControl::nGetSourceKind()
{
    return static_cast<int32_t>(cReadValue(cSlotRef(METHOD_KIND, m_cParamRef.ulExData1)).ulValue);
}

int32_t CRZ8FailoverConfigControl::nGetSourceNumber()
{
    return static_cast<int32_t>(cReadValue(cSlotRef(METHOD_NUMBER, m_cParamRef.ulExData1)).ulValue);
}

bool CRZ8FailoverConfigControl::bIsForced()
{
    return cReadValue(cSlotRef(METHOD_FORCE, m_cParamRef.ulExData1)).ulValue == 1;
}

// Decides how many number cells are drawn, how many react and which numbers survive a change of
// kind. Kind 0 or a missing device gives 0, hence no number cells.
uint32_t CRZ8FailoverConfigControl::ulGetKindCount(int32_t nKind) const
{
    if (!m_pcDevice)
        return 0;
    switch (nKind)
    {
    case 1:
        return m_pcDevice->ulGetNumAnalogueInputs();
    case 2:
        return m_pcDevice->ulGetNumAESInputs();
    case 3:
        return m_pcDevice->ulGetNumDanteInputs();
    case 4:
        return m_pcDevice->ulGetNumFailoverSources();
    case 5:
        return m_pcDevice->ulGetNumInputs();
    case 6:
        return m_pcDevice->ulGetNumOutputs();
    default:
        return 0;
    }
}

CXPRect CRZ8FailoverConfigControl::cGetForceCellRect() const
{
    return cNormalised(CXPRect{m_cRect.left, m_cRect.top, m_cRect.left + nGetUnit(), m_cRect.bottom});
}

// Unit 1 stays empty beside the force cell. With left at 100 and a width of 260, the unit is 10,
// so cell 0 spans 120 to 130 and cell 3 spans 150 to 160.
CXPRect CRZ8FailoverConfigControl::cGetKindCellRect(int32_t i) const
{
    const int32_t u = nGetUnit();
    return cNormalised(
        CXPRect{m_cRect.left + (2 + i) * u, m_cRect.top, m_cRect.left + (3 + i) * u, m_cRect.bottom});
}

// In the same 260 pixel strip, cell 0 spans 200 to 210 and cell 15 ends at 360, the right edge. A
// width of 265 still gives unit 10 and leaves 5 pixels over.
CXPRect CRZ8FailoverConfigControl::cGetNumberCellRect(int32_t j) const
{
    const int32_t u = nGetUnit();
    return cNormalised(
        CXPRect{m_cRect.left + (10 + j) * u, m_cRect.top, m_cRect.left + (11 + j) * u, m_cRect.bottom});
}

// ---------------------------------------------------------------- drawing

void CRZ8FailoverConfigControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible())
        return;
    const float s = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
    const int32_t K = nGetSourceKind();
    const int32_t N = nGetSourceNumber();
    const bool bEnabled = bIsEnabled(m_cParamRef);
    const CXPColour cWhite(RZ8_CELL_WHITE);
    const CXPColour cGrey(RZ8_CELL_GREY);

    cContext.vSaveGState();
    const CXPRect rForce = cFailoverCellInset(cGetForceCellRect(), 1);
    vStrokeRoundedRectColour(cContext, rForce, 2, 1, cWhite);
    if (bIsForced())
        vFillRoundedRectColour(cContext, cFailoverCellInset(rForce, 1), 2, cWhite);

    for (int32_t i = 0; i < 4; ++i)
    {
        const CXPRect rCell = cFailoverCellInset(cGetKindCellRect(i), 1);
        vStrokeRoundedRectColour(cContext, rCell, 2, 1,
                                 bEnabled ? CXPColour(ulRZ8SourceKindColour(i)) : cGrey);
        if (i == K)
            vFillRoundedRectColour(cContext, cFailoverCellInset(rCell, 1), 2, cWhite);
    }

    const uint32_t ulCount = ulGetKindCount(K);
    for (uint32_t j = 0; j < ulCount; ++j)
    {
        const CXPRect rCell = cFailoverCellInset(cGetNumberCellRect(static_cast<int32_t>(j)), 1);
        // The stored number is zero-based and its label counts from 1, so 4 is shown as 5. A
        // disabled control does not mark the chosen number.
        if (static_cast<int32_t>(j) == N && bEnabled)
        {
            vStrokeRoundedRectColour(cContext, rCell, 2, 1, CXPColour(ulRZ8SourceKindColour(K)));
            vDrawText(cContext, rCell, CXPString("Oxygen"), static_cast<int32_t>(9 * s),
                      CXPString(std::to_string(j + 1)), 34, cWhite);
        }
        else
        {
            vStrokeRoundedRectColour(cContext, rCell, 2, 1, cGrey);
        }
    }
    cContext.vRestoreGState();
}

// ---------------------------------------------------------------- events

void CRZ8FailoverConfigControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t,
                                         std::vector<CXPRect>& vecDirty, int32_t)
{
    const bool bEnabled = bIsEnabled(m_cParamRef);
    if (nType == MOUSE_LEFT_DOWN && bEnabled && !m_bPressed)
    {
        // The capture is taken even if vOnPress turns the press down, for instance because it fell
        // outside the strip. m_bPressed is then still 0, and the release returns the capture
        // through the last branch.
        vOnPress(cPoint, vecDirty);
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        return;
    }
    // A release, or a press that comes while the last one was not released.
    if (nType != MOUSE_LEFT_UP && nType != MOUSE_LEFT_DOWN)
        return;
    const bool bOwnCapture = m_pcPanel && m_pcPanel->m_pcCaptureControl == this;
    if (bEnabled && m_bPressed)
    {
        m_bPressed = 0;
        vecDirty.push_back(m_cRect);
        if (bOwnCapture)
            m_pcPanel->m_pcCaptureControl = nullptr;
    }
    else if (nType == MOUSE_LEFT_UP && bOwnCapture)
    {
        // The capture goes back even when editing was refused since the press.
        m_pcPanel->m_pcCaptureControl = nullptr;
    }
}

void CRZ8FailoverConfigControl::vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    if (!bRectContains(m_cRect, cPoint) || !bIsVisible())
        return;
    m_bPressed = 1;
    vecDirty.push_back(m_cRect);
    const int32_t k = m_cParamRef.ulExData1;
    const int32_t K = nGetSourceKind();
    const bool bUndo = (m_ulStyle & STYLE_NO_UNDO) == 0;
    // Only x matters here, since m_cRect was tested above. Both edges count, so a press on the
    // edge shared by kind cells 0 and 1 goes to cell 0, which is tested first.
    const auto bInColumn = [&](const CXPRect& r) { return cPoint.x >= r.left && cPoint.x <= r.right; };

    const CXPRect rForce = cGetForceCellRect();
    if (bInColumn(rForce))
    {
        // A slot without a source cannot be forced.
        if (K == 0)
            return;
        const ParamRef rFlag = cSlotRef(METHOD_FORCE, k);
        if (bUndo)
            vRecordUndoStep({rFlag});
        vExecute(cMakeValue(rFlag, PVT_INTEGER, bIsForced() ? 0 : 1), vecDirty);
        return;
    }

    // Only the cells of the input kinds the device has react, although all four are drawn.
    const int32_t nKinds = m_pcDevice ? static_cast<int32_t>(m_pcDevice->ulGetNumInputKinds()) : 0;
    // Cell 0 stands for no source, hence the <=: with two input kinds cells 0, 1 and 2 react, and
    // without a device just cell 0.
    for (int32_t i = 0; i <= nKinds && i < 4; ++i)
    {
        if (!bInColumn(cGetKindCellRect(i)))
            continue;
        const ParamRef rKind = cSlotRef(METHOD_KIND, k);
        const ParamRef rNumber = cSlotRef(METHOD_NUMBER, k);
        std::vector<ParamRef> vecUndo{rKind, rNumber};
        // No source or an analogue one on the first two priorities leaves nothing to fail over to
        // further down: the later slots are cleared in the same step.
        std::vector<int32_t> vecCleared;
        // Slot 0 clears slots 1 and 2, slot 1 clears slot 2, and slot 2 has none after it. Their
        // references join the undo list before anything is written.
        if ((i == 0 || i == 1) && (k == 0 || k == 1))
            for (int32_t j = k + 1; j < FAILOVER_CONFIG_SLOTS; ++j)
            {
                vecCleared.push_back(j);
                vecUndo.push_back(cSlotRef(METHOD_KIND, j));
                vecUndo.push_back(cSlotRef(METHOD_NUMBER, j));
            }
        // This undo step is recorded whatever the style says.
        vRecordUndoStep(vecUndo);
        for (int32_t j : vecCleared)
        {
            vExecute(cMakeValue(cSlotRef(METHOD_KIND, j), PVT_INTEGER, 0), vecDirty);
            vExecute(cMakeValue(cSlotRef(METHOD_NUMBER, j), PVT_INTEGER, 0), vecDirty);
        }
        vExecute(cMakeValue(rKind, PVT_INTEGER, i), vecDirty);
        // The kind is read back so that the number is checked against what is now stored. Number
        // 12 carried over to a kind with 8 inputs is reset to 0, while number 5 stays. Kind 0
        // resets it too, and the unsigned cast makes a negative number fail the range test.
        const int32_t nNew = nGetSourceKind();
        const bool bInputKind = nNew >= 1 && nNew <= 3;
        if (!bInputKind || static_cast<uint32_t>(nGetSourceNumber()) >= ulGetKindCount(nNew))
            vExecute(cMakeValue(rNumber, PVT_INTEGER, 0), vecDirty);
        return;
    }

    const uint32_t ulCount = ulGetKindCount(K);
    for (uint32_t j = 0; j < ulCount; ++j)
    {
        if (!bInColumn(cGetNumberCellRect(static_cast<int32_t>(j))))
            continue;
        const ParamRef rNumber = cSlotRef(METHOD_NUMBER, k);
        if (bUndo)
            vRecordUndoStep(nullptr, {rNumber});
        vExecute(cMakeValue(rNumber, PVT_INTEGER, j), vecDirty);
        return;
    }
}

// An empty value or a hidden control gives an empty rectangle. Otherwise the whole strip is
// returned, because a new kind also changes the number cells.
CXPRect CRZ8FailoverConfigControl::cOnParamChanged(const CParamValue& cValue)
{
    return cValue.ulValueType != PVT_EMPTY && bIsVisible() ? m_cRect : CXPRect{};
}

CXPRect CRZ8FailoverConfigControl::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

// The method in the control's own reference is not compared, because drawing depends on all three
// methods. ulExData2 is ignored.
bool CRZ8FailoverConfigControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    return r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulChIdx &&
           r.ulObj == m_cParamRef.ulObj && r.ulExData1 == m_cParamRef.ulExData1 &&
           (r.ulMthd == METHOD_KIND || r.ulMthd == METHOD_NUMBER || r.ulMthd == METHOD_FORCE);
}
