/*
 * Provides the shared behaviour of lists whose cells are read from and committed to a remote by
 * row and column. Drawing asks for the cell texts afresh through cRequestRef, and derived lists
 * supply the row count, the cell rectangles and their own extras. A double click runs from
 * vOnMouse to vBeginCellEdit, which creates a delegate and opens a field; the typed text then
 * reaches the derived vCommitEdit, which can use the address and MAC commits here. The edit row
 * and column are shared by all these steps and must be set before the delegate is built.
 */
#include "ui/panels/remotes/KVXTargetListControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <cstdio>
#include <regex>

namespace
{
// Five pairs of hex digits with a separator after each, then a sixth pair. Separators may be
// mixed, so "00:11-22.33:44:55" matches. The pattern is static, so it is compiled once, on first
// use, and not at every draw.
const std::regex& cKVXMACPattern()
{
    static const std::regex s_cPattern("^([0-9A-Fa-f]{2}[:.-]){5}([0-9A-Fa-f]{2})$");
    return s_cPattern;
}

const std::regex& cKVXAddressPattern()
{
    // The alternatives keep a number within 0 to 255: "255" and "010" match, "256" doesn't.
    // bParseAddress relies on this and makes no range check of its own.
    static const std::regex s_cPattern(
        "^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)[:.-]){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$");
    return s_cPattern;
}
} // namespace

CKVXCellEditDelegate::CKVXCellEditDelegate(CKVXTargetListControl* pParent)
    : CEditDelegate(
          pParent->cGetLifeToken(),
          [pParent, nRow = pParent->m_nEditRow, nColumn = pParent->m_nEditColumn](const CXPString& s)
          {
              // The text typed in this field is the text of the cell it was opened over,
              // whichever cell a later field is open over.
              const int32_t nOpenRow = pParent->m_nEditRow;
              const int32_t nOpenColumn = pParent->m_nEditColumn;
              // The commits read the edited cell from these members, so the field's own cell is
              // put there for the call and the current one restored afterwards.
              pParent->m_nEditRow = nRow;
              pParent->m_nEditColumn = nColumn;
              pParent->vCommitEdit(s);
              pParent->m_nEditRow = nOpenRow;
              pParent->m_nEditColumn = nOpenColumn;
          })
{
}

CKVXCellEditDelegate::~CKVXCellEditDelegate() = default;

CKVXTargetListControl::CKVXTargetListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                             const ParamRef& cRef, int32_t nChannelCount, uint32_t ulStyle,
                                             int32_t lTextRequest, int32_t lCommitRequest)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle), m_nChannelCount(nChannelCount),
      m_lTextRequest(lTextRequest), m_lCommitRequest(lCommitRequest)
{
    vSetListColours();
    m_cSelectionColour = CXPColour(0xFF009CBE);
}

CKVXTargetListControl::~CKVXTargetListControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

ParamRef CKVXTargetListControl::cRequestRef(int32_t lMethod, int32_t lExData1, int32_t lExData2) const
{
    return ParamRef{
        m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, lMethod, lExData1, lExData2};
}

// Cell rectangles subtract this width, so the columns get narrower as soon as there are enough
// rows to need the bar.
int32_t CKVXTargetListControl::nBarWidth()
{
    return bNeedsScrollBar() ? static_cast<int32_t>(iScale(BAR_WIDTH) * fScale()) : 0;
}

std::string CKVXTargetListControl::strGetCellText(uint32_t ulRow, int32_t nColumn)
{
    return cReadValue(cRequestRef(m_lTextRequest, static_cast<int32_t>(ulRow), nColumn))
        .strValue.sGetString();
}

// ---------------------------------------------------------------- texts

bool CKVXTargetListControl::bIsMACText(const std::string& strText)
{
    return std::regex_match(strText, cKVXMACPattern());
}

bool CKVXTargetListControl::bIsMACInUse(const std::string& strText)
{
    // Needs a character that is neither zero nor separator, and one that is neither F nor
    // separator. "00:00:00:00:00:01" is in use; all zeros fails the first test and all FF the
    // second.
    return bIsMACText(strText) && strText.find_first_not_of("0:.-") != std::string::npos &&
           strText.find_first_not_of("Ff:-.") != std::string::npos;
}

bool CKVXTargetListControl::bIsIPInUse(const std::string& strText)
{
    return std::regex_match(strText, cKVXAddressPattern()) &&
           strText.find_first_not_of("0:.-") != std::string::npos;
}

bool CKVXTargetListControl::bParseAddress(const std::string& strText, uint32_t& ulAddress,
                                          std::string& strError)
{
    // On failure ulAddress keeps the caller's value; on success strError is left alone.
    if (!std::regex_match(strText, cKVXAddressPattern()))
    {
        strError = "not four numbers 0-255 separated by '.', ':' or '-'";
        return false;
    }
    // The pattern holds: four numbers of at most three digits, each at most 255.
    ulAddress = 0;
    uint32_t ulPart = 0;
    for (const char ch : strText)
    {
        // Digits build up a number and a separator shifts it into the address. "10:0:1:2" gives
        // 0x0A, 0x0A00 and 0x0A0001 at its three separators.
        if (ch >= '0' && ch <= '9')
            ulPart = ulPart * 10 + static_cast<uint32_t>(ch - '0');
        else
        {
            ulAddress = (ulAddress << 8) | ulPart;
            ulPart = 0;
        }
    }
    // No separator follows the last number, so it is added here: the 2 of the example makes
    // 0x0A000102.
    ulAddress = (ulAddress << 8) | ulPart;
    return true;
}

// ---------------------------------------------------------------- drawing

void CKVXTargetListControl::vDrawRowExtras(IGraphicsContext&, uint32_t) {}

void CKVXTargetListControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    c.vSaveGState();
    // A selection of -1 becomes the largest uint32_t in the cast and so matches no real row.
    if (ulRow == static_cast<uint32_t>(m_nSelectedRow))
        vFillSelection(c, cCalcRowRect(ulRow));
    // Labels replace these local copies and never reach the remote. When both cells are in use, or
    // neither is, both texts are drawn as they came.
    std::string strMAC = strGetCellText(ulRow, COLUMN_MAC);
    std::string strAddress = strGetCellText(ulRow, COLUMN_ADDRESS);
    // An amplifier is addressed one way: the other cell says so.
    if (!bIsMACInUse(strMAC) && bIsIPInUse(strAddress))
        strMAC = "MAC not in use";
    else if (bIsMACInUse(strMAC) && !bIsIPInUse(strAddress))
        strAddress = "IP not in use";
    vDrawRowText(c, cGetCellRect(ulRow, COLUMN_ADDRESS), strAddress, m_cTextColour);
    vDrawRowText(c, cGetCellRect(ulRow, COLUMN_MAC), strMAC, m_cTextColour);
    for (int32_t n = COLUMN_MAC + 1; n < nGetColumnCount(); ++n)
        vDrawRowText(c, cGetCellRect(ulRow, n), strGetCellText(ulRow, n), m_cTextColour);
    vDrawRowExtras(c, ulRow);
    c.vRestoreGState();
}

// ---------------------------------------------------------------- mouse

void CKVXTargetListControl::vOnPress(const CXPPoint& p, std::vector<CXPRect>&)
{
    // The loops run on after a hit, so if two cells both contain the point the later one counts.
    for (uint32_t i = 0; i < ulGetRowCount(); ++i)
        for (int32_t n = 0; n < nGetColumnCount(); ++n)
            if (bRectContains(cGetCellRect(i, n), p))
            {
                // A press moves the edit column but not the edit row. An open field isn't
                // affected, as its delegate keeps its own copies of both.
                m_nSelectedRow = static_cast<int32_t>(i);
                m_nEditColumn = n;
            }
}

void CKVXTargetListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                     std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base class sees the event first, so a press that leaves m_bDragging set doesn't also
    // select a cell.
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    const bool bInside = bIsVisible() && bRectContains(m_cRect, p);
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (bInside && !m_bDragging)
        {
            if (m_pcPanel)
                m_pcPanel->m_pcCaptureControl = this;
            vecDirty.push_back(m_cRect);
            vOnPress(p, vecDirty);
        }
        break;
    case MOUSE_LEFT_UP:
        if (bInside)
            vecDirty.push_back(m_cRect);
        // Done even when the button goes up outside the list, or the capture would stay. A capture
        // held by another control is left alone.
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        break;
    case MOUSE_DOUBLE_CLICK:
        if (bInside)
        {
            // The selected row may be left from an earlier press, so it can't show whether this
            // double click met a cell. Without the flag, a double click on a gain list's channel
            // box would open a field.
            bool bHit = false;
            for (uint32_t i = 0; i < ulGetRowCount(); ++i)
                for (int32_t n = 0; n < nGetColumnCount(); ++n)
                    if (bRectContains(cGetCellRect(i, n), p))
                    {
                        m_nSelectedRow = static_cast<int32_t>(i);
                        m_nEditColumn = n;
                        bHit = true;
                    }
            if (bHit)
            {
                m_nEditRow = m_nSelectedRow;
                vBeginCellEdit();
            }
        }
        break;
    default:
        break;
    }
}

CXPRect CKVXTargetListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

// ---------------------------------------------------------------- editing

void CKVXTargetListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<CKVXCellEditDelegate>(this);
}

void CKVXTargetListControl::vBeginCellEdit()
{
    if (m_nEditRow < 0 || static_cast<uint32_t>(m_nEditRow) >= ulGetRowCount())
        return;
    // A field still there hands its text on first; the new one opens after that.
    const auto fnOpen = [this, nRow = m_nEditRow, nColumn = m_nEditColumn]
    {
        // The rows may have changed while an earlier field was closing, so the captured row is
        // tested again.
        if (static_cast<uint32_t>(nRow) >= ulGetRowCount())
            return;
        // The cell must be in the members before vCreateEditDelegate, because the delegate's
        // constructor copies it from there.
        m_nEditRow = nRow;
        m_nEditColumn = nColumn;
        const uint32_t ulRow = static_cast<uint32_t>(nRow);
        vReleaseEditDelegate(m_pEditDelegateHolder);
        vCreateEditDelegate();
        // The field starts with the remote's own text, so a cell drawn as "MAC not in use" opens
        // with the real value behind it.
        vOpenRenameField(m_pEditDelegateHolder, cGetCellRect(ulRow, nColumn), strGetCellText(ulRow, nColumn));
    };
    if (!bOpenAfterRenameField(fnOpen))
        fnOpen();
}

void CKVXTargetListControl::vCommitAddress(const std::string& strText)
{
    uint32_t ulAddress = 0;
    std::string strError;
    if (!bParseAddress(strText, ulAddress, strError))
    {
        std::printf("Bad IP Address : %s\n", strError.c_str());
        return;
    }
    // Row and column are those the field was opened over, as the delegate has put them back by
    // now.
    vCommitValue(cMakeValue(cRequestRef(m_lCommitRequest, m_nEditRow, m_nEditColumn), PVT_IPV4, ulAddress),
                 true);
}

void CKVXTargetListControl::vCommitMAC(const std::string& strText)
{
    // The whole text must match, so a stray space or a short MAC is dropped, without the message a
    // bad address prints.
    if (strText.empty() || !bIsMACText(strText))
        return;
    vCommitValue(cMakeTextValue(cRequestRef(m_lCommitRequest, m_nEditRow, m_nEditColumn), CXPString(strText)),
                 false);
}
