/*
 * Draws and edits the recall options of the selected preset as a scrolling list of rows with tick
 * boxes. The current category decides how many rows there are, what they are called and whether
 * each has one box or four. Category, selection and option states are read through parameter
 * requests whenever they are needed, not kept here. Drawing and mouse presses take their box
 * rectangles from the same method, so a press hits the box that is seen. A press writes the
 * opposite value back as a parameter, with an undo step recorded first.
 */
#include "ui/panels/rz8/PresetRecallOptionsListControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/CheckBoxControl.h"

CPresetRecallOptionsListControl::CPresetRecallOptionsListControl(CBaseControlPanel* pPanel,
                                                                 const CXPRect& cRect, const ParamRef& cRef,
                                                                 uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
    // Set after the general list colours so that this one stays in force.
    m_cSelectionColour = CXPColour(0xFF009CBE);
}

CPresetRecallOptionsListControl::~CPresetRecallOptionsListControl() = default;

CXPString CPresetRecallOptionsListControl::strGetClassName()
{
    return CXPString("CPresetRecallOptionsListControl");
}

ParamRef CPresetRecallOptionsListControl::cRequest(int32_t nMethod, int32_t nExData1, int32_t nExData2) const
{
    // Keeps the control's own device, channel and object and changes just the method and its two
    // arguments, so all requests go to the same object.
    return ParamRef{
        m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, nMethod, nExData1, nExData2};
}

CDevice* CPresetRecallOptionsListControl::pcDevice() const
{
    // Null before the core exists, so callers need their own answer for a missing device.
    return g_pCore ? g_pCore->pcGetDevice(m_cParamRef.ulDeviceId) : nullptr;
}

int32_t CPresetRecallOptionsListControl::nGetCategory() const
{
    return static_cast<int32_t>(cReadValue(cRequest(METHOD_CATEGORY, 0, 0)).ulValue);
}

int32_t CPresetRecallOptionsListControl::nGetSelectedPreset() const
{
    // METHOD_PRESET answers two questions: with SELECTION_ROW it gives the selected preset, while
    // vDrawRow passes a preset number and 1 to learn whether that slot is filled.
    return static_cast<int32_t>(cReadValue(cRequest(METHOD_PRESET, SELECTION_ROW, 0)).ulValue);
}

bool CPresetRecallOptionsListControl::bIsOptionSet(uint32_t ulRow, int32_t nBox) const
{
    // Just the value 1 counts as set. The preset is not part of this request, which names the row
    // and the box alone.
    return cReadValue(cRequest(METHOD_OPTION, static_cast<int32_t>(ulRow), nBox)).ulValue == 1;
}

int32_t CPresetRecallOptionsListControl::nGetBoxCount(int32_t nCategory)
{
    // Categories 0 and 2 have four boxes a row, the others one. Drawing and hit testing both take
    // the count from here.
    return nCategory == 0 || nCategory == 2 ? 4 : 1;
}

// ---------------------------------------------------------------- rows

uint32_t CPresetRecallOptionsListControl::ulGetRowCount()
{
    const int32_t nCategory = nGetCategory();
    CDevice* pDevice = pcDevice();
    // Without a device the known categories still get a fixed number of rows, for example 16 for
    // category 5. An unknown category has none, so nothing is drawn or hit. The count for
    // categories 2 and 3 depends on the selected preset, so it can change with the selection.
    switch (nCategory)
    {
    case 0:
    case 1:
        return pDevice ? pDevice->ulGetNumInputs() : 8;
    case 2:
    case 3:
        return pDevice ? cReadValue(cRequest(METHOD_MODULE_COUNT, nGetSelectedPreset(), 0)).ulValue : 8;
    case 4:
        return pDevice ? pDevice->ulGetNumFailoverSources() : 8;
    case 5:
        return pDevice ? pDevice->ulGetNumDanteInputs() : 16;
    case 6:
        return pDevice ? pDevice->ulGetNumAnalogueOutputs() + pDevice->ulGetNumAESOutputs() +
                             pDevice->ulGetNumDanteOutputs()
                       : 32;
    default:
        return 0;
    }
}

std::string CPresetRecallOptionsListControl::strGetOptionsRowText(uint32_t ulRow, int32_t nCategory)
{
    CDevice* pDevice = pcDevice();
    if (!pDevice)
        return std::string();
    const int32_t p = nGetSelectedPreset();
    // Widened before adding 1, so the largest row number cannot wrap to 0.
    const std::string strNumber = std::to_string(static_cast<uint64_t>(ulRow) + 1);
    switch (nCategory)
    {
    case 0:
    case 1:
        return cReadValue(cRequest(METHOD_ITEM_NAME, p, static_cast<int32_t>(ulRow))).strValue.sGetString();
    case 2:
    case 3:
        // Item names share one numbering in which these rows come after the input slots: with 8
        // slots, row 2 asks for item 10. The offset is the slot count, not the input count that
        // ulGetRowCount uses for categories 0 and 1.
        return cReadValue(
                   cRequest(METHOD_ITEM_NAME, p, static_cast<int32_t>(ulRow + pDevice->ulGetNumInputSlots())))
            .strValue.sGetString();
    case 4:
        return "Failover Channel " + strNumber;
    case 5:
        return "Dante Input " + strNumber;
    case 6:
    {
        // The three output kinds follow one another in the order ulGetRowCount adds them, and each
        // is numbered from 1. With 4 analogue and 2 AES outputs, row 3 is "Analogue Out 4", row 4
        // is "AES Out 1" and row 6 is "Dante Out 1".
        const uint64_t A = pDevice->ulGetNumAnalogueOutputs();
        const uint64_t E = pDevice->ulGetNumAESOutputs();
        if (ulRow < A)
            return "Analogue Out " + strNumber;
        if (ulRow < A + E)
            return "AES Out " + std::to_string(ulRow - A + 1);
        return "Dante Out " + std::to_string(ulRow - A - E + 1);
    }
    default:
        return std::string();
    }
}

CXPRect CPresetRecallOptionsListControl::cGetOptionsRowRect(uint32_t ulRow)
{
    return cCalcRowRect(ulRow);
}

CXPRect CPresetRecallOptionsListControl::cGetRowRect(uint32_t ulRow)
{
    return cGetOptionsRowRect(ulRow);
}

CXPRect CPresetRecallOptionsListControl::cGetOptionBoxRect(uint32_t ulRow, int32_t nBox, int32_t nBoxes)
{
    const CXPRect r = cGetOptionsRowRect(ulRow);
    const int32_t w = static_cast<int32_t>(static_cast<float>(ROW_HEIGHT) * fScale());
    // Boxes are counted back from the right edge, so the last one ends there whatever the count.
    // With a right edge of 300 and a width of 20, four boxes start at 220, 240, 260 and 280, and a
    // single box starts at 280.
    const int32_t nLeft = r.right + (nBox - nBoxes) * w;
    return CXPRect{nLeft, r.top, nLeft + w, r.bottom};
}

// ---------------------------------------------------------------- drawing

void CPresetRecallOptionsListControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    // The clip set next holds until the matching restore at the end, so a return added in between
    // must restore the state too.
    cContext.vSaveGState();
    cContext.vClipToRect(cGfxRect(m_cRect));
    cContext.vSetFillColour(m_cBackgroundColour.cGetOpaqueDeviceRGB());
    cContext.vFillRect(cGfxRect(m_cRect));
    cContext.vSetStrokeColour(m_cBorderColour.cGetOpaqueDeviceRGB());
    cContext.vSetLineWidth(1.0);
    cContext.vStrokeRect(cGfxRect(m_cRect));
    const uint32_t n = ulGetRowCount();
    // The list can shrink when the category or preset changes: a selected row of 12 in a list of 8
    // becomes 7. The test for n > 0 comes first because n - 1 would wrap on an empty list.
    if (n > 0 && static_cast<uint32_t>(m_nSelectedRow) > n - 1)
        m_nSelectedRow = static_cast<int32_t>(n - 1);
    for (uint32_t i = 0; i < n; ++i)
    {
        const CXPRect r = cGetOptionsRowRect(i);
        // Rows wholly outside the control would be clipped away.
        if (r.top > m_cRect.bottom)
            break;
        if (r.bottom >= m_cRect.top)
            vDrawRow(cContext, i);
    }
    // Drawn after the rows so that it lies on top of them.
    if (bNeedsScrollBar())
        vDrawScrollBar(cContext, rDirty);
    cContext.vRestoreGState();
}

void CPresetRecallOptionsListControl::vDrawRow(IGraphicsContext& cContext, uint32_t ulRow)
{
    // The options of an empty slot mean nothing: its rows stay blank.
    if (cReadValue(cRequest(METHOD_PRESET, nGetSelectedPreset(), 1)).ulValue != 1)
        return;
    const int32_t nCategory = nGetCategory();
    const CXPRect r = cGetOptionsRowRect(ulRow);
    vDrawText(cContext, r, CXPString("Oxygen"), static_cast<int32_t>(12 * fScale()),
              CXPString(strGetOptionsRowText(ulRow, nCategory)), 161, m_cTextColour);
    const int32_t nBoxes = nGetBoxCount(nCategory);
    // Takes the text colour but with full alpha, so the boxes are opaque even if the text is not.
    const CXPColour cInk(0xFF, m_cTextColour.m_ucRed, m_cTextColour.m_ucGreen, m_cTextColour.m_ucBlue);
    for (int32_t b = 0; b < nBoxes; ++b)
        CCheckBoxControl::vDrawTickBox(cContext, cGetOptionBoxRect(ulRow, b, nBoxes), bIsOptionSet(ulRow, b),
                                       cInk);
}

// ---------------------------------------------------------------- events

void CPresetRecallOptionsListControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                               std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The scroll bar first; its press takes the capture and every release gives it back.
    CScrollableListControl::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    const bool bEnabled = bIsEnabled(m_cParamRef);
    // The base class has handled the event by now, so vOnPress can tell from m_bDragging that the
    // scroll bar is in use. A second press before the release is ignored.
    if (nType == MOUSE_LEFT_DOWN && bEnabled && !m_bPressed)
        vOnPress(cPoint, vecDirty);
    else if (nType == MOUSE_LEFT_UP && bEnabled && m_bPressed)
    {
        m_bPressed = 0;
        vecDirty.push_back(m_cRect);
    }
}

void CPresetRecallOptionsListControl::vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    const int32_t nCategory = nGetCategory();
    const int32_t p = nGetSelectedPreset();
    // A preset that does not hold this category keeps its options as they are. vDrawRow does not
    // make this test, so such boxes can be visible and still not react.
    const bool bHolds = cReadValue(cRequest(METHOD_HOLDS_CATEGORY, p, nCategory)).ulValue != 0;
    if (bRectContains(m_cRect, cPoint) && bIsVisible() && bHolds && !m_bDragging)
    {
        m_bPressed = 1;
        vecDirty.push_back(m_cRect);
        const int32_t nBoxes = nGetBoxCount(nCategory);
        const uint32_t n = ulGetRowCount();
        bool bDone = false;
        // Tries the boxes row by row, including rows scrolled out of view; the test against
        // m_cRect above keeps presses outside the control from reaching those. bDone ends both
        // loops, so one press changes one box at most, even on an edge that two share.
        for (uint32_t r = 0; r < n && !bDone; ++r)
            for (int32_t b = 0; b < nBoxes && !bDone; ++b)
            {
                if (!bRectContains(cGetOptionBoxRect(r, b, nBoxes), cPoint))
                    continue;
                const ParamRef rOption = cRequest(METHOD_OPTION, static_cast<int32_t>(r), b);
                // Recorded before the write, while the option still has the value that undo must
                // bring back.
                vRecordUndoStep({rOption});
                vExecute(cMakeValue(rOption, PVT_ONOFF, bIsOptionSet(r, b) ? 0 : 1), vecDirty);
                bDone = true;
            }
    }
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = this;
}

CXPRect CPresetRecallOptionsListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

CXPRect CPresetRecallOptionsListControl::cOnMouseLeave()
{
    m_bHover = 0;
    // The whole control is returned as the area to redraw.
    return m_cRect;
}

bool CPresetRecallOptionsListControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    // The two extra arguments are left out of the comparison, so changes that differ only in those
    // match as well.
    return r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulChIdx &&
           r.ulObj == m_cParamRef.ulObj && r.ulMthd == m_cParamRef.ulMthd;
}
