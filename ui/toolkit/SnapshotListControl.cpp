#include "ui/toolkit/SnapshotListControl.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreMethods.h"
#include "core/SystemSnapshot.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "platform/InPlaceTextField.h"
#include "ui/toolkit/BaseControlPanel.h"

namespace
{
ParamRef cCoreRequest(int32_t nMethod)
{
    return ParamRef{PARAMREF_CORE, 0, 0, nMethod, 0, 0};
}

// The commit of a rename beginning now: it renames the snapshot selected now (none without one).
CEditDelegate::CommitFunction fnCommitToSelectedSnapshot(CSnapshotListControl* pParent)
{
    const uint32_t ulSnapshot = CSnapshotListControl::ulGetSelectedSnapshot();
    const CSystemSnapshot* pSnapshot = g_pCore && ulSnapshot < g_pCore->m_vecSnapshots.size()
                                           ? g_pCore->m_vecSnapshots[ulSnapshot]
                                           : nullptr;
    const CGUID cGUID = pSnapshot ? pSnapshot->m_cGUID : CGUID(1);
    return [pParent, pSnapshot, cGUID](const CXPString& s) { pParent->vCommitRenameOf(s, pSnapshot, cGUID); };
}
} // namespace

SnapshotListControlDelegate::SnapshotListControlDelegate(CSnapshotListControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(), fnCommitToSelectedSnapshot(pParent))
{
}

SnapshotListControlDelegate::~SnapshotListControlDelegate() = default;

CSnapshotListControl::CSnapshotListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                           const ParamRef& cRef, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_cTextStyle("Oxygen", CXPColour(0xFFFFFFFF), 11.0f)
{
    vInitRenameEditor();
}

CSnapshotListControl::~CSnapshotListControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

void CSnapshotListControl::vInitRenameEditor()
{
    m_pEditDelegateHolder.reset();
    m_bEditing = 0;
}

uint32_t CSnapshotListControl::ulGetSelectedSnapshot()
{
    return cReadValue(cCoreRequest(CORE_METHOD_SELECT_SNAPSHOT)).ulValue;
}

uint32_t CSnapshotListControl::ulGetSnapshotCount()
{
    return g_pCore ? static_cast<uint32_t>(g_pCore->m_vecSnapshots.size()) : 0;
}

CXPRect CSnapshotListControl::cGetRowRect(int32_t n) const
{
    const int32_t nTop = m_cRect.top + iScale(2) + iScale(14) * n;
    return cNormalised(CXPRect{m_cRect.left + iScale(2), nTop, m_cRect.right - iScale(3), nTop + iScale(14)});
}

void CSnapshotListControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    // More snapshots than fit would be drawn over whatever lies below the list.
    c.vClipToRect(cGfxRect(m_cRect));
    vFillRoundedRectColour(c, m_cRect, 4, m_cBackgroundColour);
    vStrokeRoundedRectColour(c, m_cRect, 4, 2, m_cBorderColour);
    const uint32_t s = ulGetSelectedSnapshot();
    const uint32_t n = ulGetSnapshotCount();
    for (uint32_t i = 0; i < n; ++i)
    {
        const CXPRect r = cGetRowRect(static_cast<int32_t>(i));
        if (r.top > m_cRect.bottom)
            break;
        if (i == s)
        {
            c.vSetFillColour(CXPColour(0xFF, m_cSelectionColour.m_ucRed, m_cSelectionColour.m_ucGreen,
                                       m_cSelectionColour.m_ucBlue)
                                 .cGetDeviceRGB());
            c.vFillRect(cGfxRect(r));
        }
        vDrawText(c, r, CXPString("Oxygen"), 12, g_pCore ? strGetSnapshotName(*g_pCore, i) : CXPString(), 161,
                  m_cTextColour);
    }
    c.vRestoreGState();
}

void CSnapshotListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t, std::vector<CXPRect>& vecDirty,
                                    int32_t)
{
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        m_bPressed = 1;
        // A rename still open keeps what was typed for its own snapshot before the selection moves
        // or another rename begins.
        if (bRectContains(m_cRect, p))
            vEndRename();
        vecDirty.push_back(m_cRect);
        if (bRectContains(m_cRect, p) && bIsVisible())
        {
            const uint32_t n = ulGetSnapshotCount();
            for (uint32_t i = 0; i < n; ++i)
                if (bRectContains(cGetRowRect(static_cast<int32_t>(i)), p))
                    vExecute(cMakeValue(cCoreRequest(CORE_METHOD_SELECT_SNAPSHOT), PVT_INTEGER, i), vecDirty);
        }
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    case MOUSE_LEFT_UP:
        m_bPressed = 0;
        vecDirty.push_back(m_cRect);
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = nullptr;
        break;
    case MOUSE_DOUBLE_CLICK:
        if (bRectContains(m_cRect, p) && bIsVisible())
            vBeginRename();
        break;
    default:
        break;
    }
}

CXPRect CSnapshotListControl::cOnParamChanged(const CParamValue& cValue)
{
    return bIsVisible() && cValue.ulValueType != PVT_EMPTY ? m_cRect : CXPRect{};
}

CXPRect CSnapshotListControl::cOnMouseLeave()
{
    m_bHover = 0;
    return cGetRect();
}

bool CSnapshotListControl::bIsParamRef(const CParamValue& cValue)
{
    return CBaseControl::bIsParamRef(cValue);
}

void CSnapshotListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<SnapshotListControlDelegate>(this);
}

void CSnapshotListControl::vBeginRename()
{
    // A field still there hands its name on first (to its own snapshot); the new one opens after
    // that name has gone in, and shows it.
    if (CEditDelegate::bOpenAfterField(m_pcRenameField, cGetLifeToken(), [this] { vOpenRenameFieldNow(); }))
        return;
    vOpenRenameFieldNow();
}

void CSnapshotListControl::vOpenRenameFieldNow()
{
    m_bEditing = 1;
    const uint32_t s = ulGetSelectedSnapshot();
    const CXPRect r = cGetRowRect(static_cast<int32_t>(s));
    const CXPString strName(
        sMakeValidUTF8(g_pCore ? strGetSnapshotName(*g_pCore, s).sGetString() : std::string()));
    vReleaseEditDelegate(m_pEditDelegateHolder);
    vCreateEditDelegate();
    m_pcRenameField =
        CEditDelegate::pcOpenEditor(m_pcPanel, CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1},
                                    strName, 0, 0, m_pEditDelegateHolder);
}

void CSnapshotListControl::vEndRename()
{
    if (m_pcRenameField && !m_pcRenameField->bHasEnded())
        m_pcRenameField->vEndEditing();
}

void CSnapshotListControl::vCommitRenameOf(const CXPString& strName, const CSystemSnapshot* pSnapshot,
                                           const CGUID& cGUID)
{
    // Snapshots deleted or stored while the field was open (the panel's buttons leave it so) move
    // the indexes: the snapshot is found again by its address and its identifier together (a
    // snapshot made since may take the address of a deleted one, never its identifier), and a
    // snapshot deleted since is renamed no more.
    if (g_pCore && pSnapshot)
    {
        const auto& v = g_pCore->m_vecSnapshots;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == pSnapshot && v[i]->m_cGUID == cGUID)
            {
                vCommitRename(strName, static_cast<uint32_t>(i));
                return;
            }
    }
    if (!m_pcRenameField || m_pcRenameField->bHasEnded())
        m_bEditing = 0;
    PostUIMessage(g_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CSnapshotListControl::vCommitRename(const CXPString& strName, uint32_t ulSnapshot)
{
    if (!m_pcRenameField || m_pcRenameField->bHasEnded())
        m_bEditing = 0;
    std::vector<CXPRect> vecDirty;
    if (g_pCore)
    {
        // The core renames its selected snapshot: the renamed one is selected for the rename and
        // the user's selection put back after it.
        const uint32_t ulSelected = ulGetSelectedSnapshot();
        const auto fnSelect = [&](uint32_t ul)
        {
            g_pCore->ulExecuteCommand(cMakeValue(cCoreRequest(CORE_METHOD_SELECT_SNAPSHOT), PVT_INTEGER, ul),
                                      &vecDirty, m_pcPanel, EXECUTE_USER_CHANGE);
        };
        if (ulSnapshot != ulSelected)
            fnSelect(ulSnapshot);
        g_pCore->ulExecuteCommand(cMakeTextValue(cCoreRequest(CORE_METHOD_RENAME_SNAPSHOT), strName),
                                  &vecDirty, m_pcPanel, EXECUTE_USER_CHANGE);
        if (ulSnapshot != ulSelected)
            fnSelect(ulSelected);
    }
    // The main view is redrawn whole, so the collected rectangles are not needed.
    PostUIMessage(g_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}
