/*
 * Shows the core's links as rows and turns mouse input into changes to the core. A press ends an
 * open rename, then writes the index of the row hit to the core's select-link parameter, which
 * painting reads back to find the row to highlight. A double click opens a text field over the
 * selected row; its commit returns through the delegate to vSetLinkName. Rows are addressed by
 * index, but a rename is tied to the link's key, because indexes shift when links come and go.
 */
#include "ui/system/LinkListControl.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreMethods.h"
#include "foundation/PlatformServices.h"
#include "model/LinkInfo.h"
#include "platform/InPlaceTextField.h"
#include "ui/toolkit/BaseControlPanel.h"

namespace
{
// One reference serves both directions: ulGetSelectedLink reads the index through it and vOnMouse
// writes it, so the two can't drift apart.
ParamRef cSelectLinkRef()
{
    return ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SELECT_LINK, 0, 0};
}
} // namespace

// The key is worked out here, as the delegate is built, and not at commit. A delegate therefore
// fits one rename only, and a new one must be created after the selection has settled and before
// the field opens.
LinkListControlDelegate::LinkListControlDelegate(CLinkListControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(), [pParent, ullKey = CLinkListControl::ullGetLinkKey(
                                                            CLinkListControl::ulGetSelectedLink())](
                                                  const CXPString& s) { pParent->vSetLinkName(s, ullKey); })
{
}

LinkListControlDelegate::~LinkListControlDelegate() = default;

CLinkListControl::CLinkListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                   uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
    vInitRenameEditor();
}

CLinkListControl::~CLinkListControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

void CLinkListControl::vInitRenameEditor()
{
    // The class name is needed: the method without arguments declared in this class hides the
    // base's version that takes the holder and the flag.
    CScrollableListControl::vInitRenameEditor(m_pEditDelegateHolder, m_bEditing);
}

uint32_t CLinkListControl::ulGetSelectedLink()
{
    return cReadValue(cSelectLinkRef()).ulValue;
}

// Returns 0 without a core or a link at that index; vSetLinkName treats 0 as no link and renames
// nothing.
uint64_t CLinkListControl::ullGetLinkKey(uint32_t ulLink)
{
    const CLinkInfo* pLink = g_pCore ? g_pCore->pcGetLink(ulLink) : nullptr;
    return pLink ? pLink->m_ullKey : 0;
}

uint32_t CLinkListControl::ulGetRowCount()
{
    return g_pCore ? static_cast<uint32_t>(g_pCore->m_vecLinks.size()) : 0;
}

std::string CLinkListControl::strGetRowText(uint32_t ulRow)
{
    return g_pCore ? strGetLinkName(*g_pCore, ulRow).sGetString() : std::string();
}

void CLinkListControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    const CXPRect r = cCalcRowRect(ulRow);
    if (ulRow == ulGetSelectedLink())
        vFillSelection(c, r);
    vDrawRowText(c, r, strGetRowText(ulRow), m_cTextColour);
}

void CLinkListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base handles the event first, so m_bDragging, tested below, holds its state after that
    // handling.
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    const bool bInside = bIsVisible() && bRectContains(m_cRect, p);
    switch (nType)
    {
    case MOUSE_DOUBLE_CLICK:
        if (bInside)
            vBeginRename();
        break;
    case MOUSE_LEFT_DOWN:
        // A rename still open keeps what was typed for its own link before the selection moves.
        if (bInside)
            vEndRename();
        if (bInside && !m_bDragging)
        {
            m_bPressed = 1;
            vecDirty.push_back(m_cRect);
            const uint32_t n = ulGetRowCount();
            for (uint32_t i = 0; i < n; ++i)
                if (bRectContains(cCalcRowRect(i), p))
                {
                    // The row index is the value sent: a press on the third row writes 2. The
                    // highlight follows the core's answer in vDrawRow, not m_nSelectedRow, which
                    // is set here as well.
                    vExecute(cMakeValue(cSelectLinkRef(), PVT_INTEGER, i), vecDirty);
                    m_nSelectedRow = static_cast<int32_t>(i);
                }
        }
        // Even a press on no row keeps the mouse until its release.
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    case MOUSE_LEFT_UP:
        vReleasePress(vecDirty, m_bPressed);
        break;
    default:
        break;
    }
}

CXPRect CLinkListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

CXPRect CLinkListControl::cOnMouseLeave()
{
    m_bHover = 0;
    CXPRect r;
    bUnionRect(r, m_cRect, cGetRect());
    return r;
}

// All six fields must agree; a reference that differs in ulExData2 alone does not match.
bool CLinkListControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& a = cValue.m_cParamRef;
    const ParamRef& b = m_cParamRef;
    return a.ulDeviceId == b.ulDeviceId && a.ulChIdx == b.ulChIdx && a.ulObj == b.ulObj &&
           a.ulMthd == b.ulMthd && a.ulExData1 == b.ulExData1 && a.ulExData2 == b.ulExData2;
}

void CLinkListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<LinkListControlDelegate>(this);
}

void CLinkListControl::vBeginRename()
{
    // A field still there hands its name on first (to its own link); the new one opens after that
    // name has gone in, and shows it.
    if (CEditDelegate::bOpenAfterField(m_pcRenameField, cGetLifeToken(), [this] { vOpenRenameFieldNow(); }))
        return;
    vOpenRenameFieldNow();
}

// The selection is read for the row and text, and again inside the new delegate for the key.
// Nothing between may change it, or the field would show one link and rename another. The field is
// one unit larger than the row on each side: a row from 20 to 36 gets a field from 19 to 37.
void CLinkListControl::vOpenRenameFieldNow()
{
    const uint32_t k = ulGetSelectedLink();
    const CXPRect r = cGetRowRect(k);
    const CXPString strName(sMakeValidUTF8(strGetRowText(k)));
    m_bEditing = 1;
    vReleaseEditDelegate(m_pEditDelegateHolder);
    vCreateEditDelegate();
    m_pcRenameField =
        CEditDelegate::pcOpenEditor(m_pcPanel, CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1},
                                    strName, 0, 0, m_pEditDelegateHolder);
}

void CLinkListControl::vEndRename()
{
    // The pointer clears itself when the field is destroyed, and bHasEnded covers a field that has
    // finished but still exists, so a field is not ended twice.
    if (m_pcRenameField && !m_pcRenameField->bHasEnded())
        m_pcRenameField->vEndEditing();
}

// Looks the key up at the moment of the call, unlike the delegate, which keeps the key from when
// the rename began.
void CLinkListControl::vSetSelectedLinkName(const CXPString& strText)
{
    vSetLinkName(strText, ullGetLinkKey(ulGetSelectedLink()));
}

void CLinkListControl::vSetLinkName(const CXPString& strText, uint64_t ullLinkKey)
{
    // The flag stays set while the current field is still open, so a name arriving from elsewhere
    // does not end the editing state.
    if (!m_pcRenameField || m_pcRenameField->bHasEnded())
        m_bEditing = 0;
    // The link by its key: links deleted or added while the field was open (the panel's buttons
    // leave it so) move the indexes, and a link deleted since is renamed no more.
    if (g_pCore && ullLinkKey != 0)
    {
        for (CLinkInfo* pLink : g_pCore->m_vecLinks)
            if (pLink && pLink->m_ullKey == ullLinkKey)
            {
                pLink->m_strName = strText;
                // Marked as modified only when a link with the key was found; the redraw below is
                // posted either way.
                g_pCore->vSetModified();
                break;
            }
    }
    PostUIMessage(g_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}
