/*
 * Passes a hosting view's paint, mouse and key calls on to the controls in the panel's lists and
 * gathers the rectangles they want redrawn. Mouse events go to the capture control if there is
 * one, otherwise to the control under the point; a left press also picks the focus control, which
 * then gets the keys. Changed parameter values reach the controls that show them, and during a
 * multi-update the rectangles can wait in m_vecPendingRects for vTakePendingRects. The capture,
 * focus and hover pointers own nothing, so they must be cleared before the control they name is
 * deleted.
 */
#include "ui/toolkit/BaseControlPanel.h"

#include "core/Core.h"
#include "core/ParamValue.h"
#include "core/SidePanelFactory.h"
#include "foundation/LifeTokens.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "platform/PanelHostView.h"
#include "platform/QtStrings.h"
#include "ui/toolkit/BaseControl.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>

// The cell holding the view that shows the panel; the view may go first.
struct CHostViewHolder
{
    QPointer<CPanelHostView> pcView;
};

namespace
{
bool bContains(const std::vector<CBaseControl*>& v, const CBaseControl* p)
{
    return std::find(v.begin(), v.end(), p) != v.end();
}
} // namespace

// Painting, focus picking and tooltips walk the list m_pvecActiveControls points at, which starts
// out as m_vecControls; parameter changes and mouse hits walk m_vecControls itself. The character
// in the life token carries no meaning, its lifetime does.
CBaseControlPanel::CBaseControlPanel(CCore* pCore)
    : m_pcCore(pCore), m_pvecActiveControls(&m_vecControls), m_pcLifeToken(std::make_shared<char>(0))
{
    vCreateHostViewHandle();
}

// By now the subclass part is gone and virtual calls end in this class, so a subclass whose
// controls use its members must call vDeleteControls in its own destructor.
CBaseControlPanel::~CBaseControlPanel()
{
    // Messages still queued for this panel are stale from now on, whatever takes its address.
    CLifeTokens::vNoteGone(this);
    // Done in the body, while the lists and pointers still exist, because a control's destructor
    // may reach back into the panel, as pop-up controls do to remove themselves.
    vDeleteControls();
    if (m_pcHostViewHolder && m_pcHostViewHolder->pcView)
        m_pcHostViewHolder->pcView->vDetachPanel(this);
}

// ---------------------------------------------------------------- virtual operations

CXPRect CBaseControlPanel::cGetMeterRect(CDevice*, bool)
{
    return CXPRect{};
}

void CBaseControlPanel::vGetDeviceRects(CDevice*, std::vector<CXPRect>&) {}

void CBaseControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    for (CBaseControl* pcControl : *m_pvecActiveControls)
    {
        // The captured control is left out here because it is drawn after the loop; otherwise it
        // would be drawn twice.
        if (!pcControl->bIsVisible() || pcControl == m_pcCaptureControl ||
            !CBaseControl::bRectsMeet(pcControl->cGetRect(), rDirty))
            continue;
        pcControl->vDraw(cContext, rDirty);
    }
    // A dragged control is drawn over its neighbours.
    if (m_pcCaptureControl && m_pcCaptureControl->bIsVisible() &&
        CBaseControl::bRectsMeet(m_pcCaptureControl->cGetRect(), rDirty))
        m_pcCaptureControl->vDraw(cContext, rDirty);
}

void CBaseControlPanel::vReserved5() {}

float CBaseControlPanel::fGetScale()
{
    return 1.0f;
}

void CBaseControlPanel::vResize(const CXPRect& cRect)
{
    // A view from left 10 to right 810 gives a width of 800, whatever its position. The requested
    // size is overwritten too, so a size set through cSetRequestedSize lasts until the next
    // resize.
    m_cViewSize = CXPPoint{cRect.right - cRect.left, cRect.bottom - cRect.top};
    m_cRequestedSize = m_cViewSize;
    if (m_iScrollX > 0)
        m_iScrollX = 0;
    if (m_iScrollY > 0)
        m_iScrollY = 0;
}

void CBaseControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                 std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // While a control holds the mouse, nothing below runs: hover, tooltip and focus stay as they
    // were, and the control gets events even for points outside its rectangle.
    if (m_pcCaptureControl)
    {
        m_pcCaptureControl->vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
        return;
    }

    if (nType == MOUSE_MOVE)
    {
        vSetToolTip(strGetTooltip(cPoint));
        CBaseControl* pcHit = pcMouseControlAt(cPoint);
        // Leave and enter are sent on a change of control, not on each move. Going from one
        // control straight to another reports both rectangles, the old one first; moving to empty
        // space reports just the old one.
        if (pcHit != m_pcHoverControl)
        {
            if (m_pcHoverControl)
                vecDirty.push_back(m_pcHoverControl->cOnMouseLeave());
            if (pcHit)
                vecDirty.push_back(pcHit->cOnMouseEnter());
            m_pcHoverControl = pcHit;
        }
    }

    // A panel without a Tab order leaves the focus pointer alone. With one, a press that hits no
    // visible control of that order takes the focus away, since pcFocus is then still null.
    if (nType == MOUSE_LEFT_DOWN && !m_vecTabOrder.empty())
    {
        CBaseControl* pcFocus = nullptr;
        for (CBaseControl* pcControl : *m_pvecActiveControls)
        {
            if (pcControl->bIsVisible() && bContains(m_vecTabOrder, pcControl) &&
                CBaseControl::bRectContains(pcControl->m_cRect, cPoint))
            {
                pcFocus = pcControl;
                break;
            }
        }
        // The new focus control appends its own rectangle when it handles the press.
        if (m_pcFocusControl)
            vecDirty.push_back(m_pcFocusControl->m_cRect);
        m_pcFocusControl = pcFocus;
    }

    if (CBaseControl* pcControl = pcMouseControlAt(cPoint))
        pcControl->vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
}

CBaseControl* CBaseControlPanel::pcMouseControlAt(const CXPPoint& cPoint) const
{
    // Where rectangles overlap, the earlier entry of a list wins, so the order of insertion
    // decides which control is hit.
    for (CBaseControl* pcControl : m_vecPopupControls)
        if (pcControl->bIsVisible() && CBaseControl::bRectContains(pcControl->m_cRect, cPoint))
            return pcControl;
    for (CBaseControl* pcControl : m_vecControls)
        if (pcControl->bIsVisible() && CBaseControl::bRectContains(pcControl->m_cRect, cPoint))
            return pcControl;
    return nullptr;
}

void CBaseControlPanel::vOnKey(int32_t nKey, int32_t nSecond, std::vector<CXPRect>& vecDirty)
{
    if (!m_pcFocusControl)
        return;
    switch (nKey)
    {
    case KEY_TAB:
    {
        // The next control is found before the focus moves, as the step starts from the present
        // one. Unlike vFocusNextTextControl, this moves the focus without starting an edit. If no
        // other control is visible, the same one comes back and keeps the focus.
        CBaseControl* pcNext = pcStepTabOrder(m_pcFocusControl, bIsShiftKeyDown());
        vecDirty.push_back(m_pcFocusControl->cGetRect());
        m_pcFocusControl->cOnLoseFocus();
        m_pcFocusControl = pcNext;
        if (pcNext)
            vecDirty.push_back(pcNext->cGetRect());
        break;
    }
    case KEY_RETURN:
    {
        // The local pointer keeps both rectangles on the same control even if starting the edit
        // changes m_pcFocusControl. The rectangle is read before and after so that a control that
        // changes its size is redrawn over both areas.
        CBaseControl* pcFocus = m_pcFocusControl;
        vecDirty.push_back(pcFocus->cGetRect());
        pcFocus->vBeginEdit();
        vecDirty.push_back(pcFocus->cGetRect());
        break;
    }
    case KEY_ESCAPE:
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
        vecDirty.push_back(m_pcFocusControl->cOnKey(nKey, nSecond));
        break;
    default:
        break;
    }
}

void CBaseControlPanel::vCancelMouse(std::vector<CXPRect>& vecDirty)
{
    CBaseControl* pcCaptured = m_pcCaptureControl;
    // Cleared before the control is told, so that it no longer counts as captured while it handles
    // the leave call.
    m_pcCaptureControl = nullptr;
    if (pcCaptured)
        vecDirty.push_back(pcCaptured->cOnMouseLeave());
}

CXPRect CBaseControlPanel::cOnMouseExit()
{
    if (!m_pcHoverControl)
        return CXPRect{};
    const CXPRect r = m_pcHoverControl->cOnMouseLeave();
    // With the hover forgotten, a pointer coming back to the same control counts as a change in
    // vOnMouse and the control gets its enter call again.
    m_pcHoverControl = nullptr;
    return r;
}

void CBaseControlPanel::vOnParamChanged(const CParamValue& cValue, std::vector<CXPRect>& vecDirty)
{
    // Read once ahead of the loop, so all rectangles of one value go the same way. With a
    // multi-update running and m_bDeferRedraw at 1, three controls showing the value add three
    // pending rectangles and vecDirty stays as it was; with the flag at 0 the three go to
    // vecDirty.
    const bool bHoldBack = bMultiUpdateRunning() && m_bDeferRedraw;
    for (CBaseControl* pcControl : m_vecControls)
    {
        if (!pcControl->bIsParamRef(cValue))
            continue;
        const CXPRect r = pcControl->cOnParamChanged(cValue);
        if (bHoldBack)
        {
            // The lock covers just the append, not the control's own handling of the value, so it
            // is held briefly and no control code runs under it.
            std::lock_guard<std::mutex> cLock(m_cPendingMutex);
            m_vecPendingRects.push_back(r);
        }
        else
            vecDirty.push_back(r);
    }
}

void CBaseControlPanel::vOnMeterChanged(const CParamValue& cValue, std::vector<CXPRect>& vecDirty)
{
    // m_bDeferRedraw is not consulted here, so meter rectangles are held back in a multi-update
    // even when parameter rectangles are not.
    const bool bHoldBack = bMultiUpdateRunning();
    for (CBaseControl* pcControl : m_vecMeterControls)
    {
        if (!pcControl->bIsParamRef(cValue))
            continue;
        const CXPRect r = pcControl->cOnParamChanged(cValue);
        if (bHoldBack)
        {
            std::lock_guard<std::mutex> cLock(m_cPendingMutex);
            m_vecPendingRects.push_back(r);
        }
        else
            vecDirty.push_back(r);
    }
}

void CBaseControlPanel::vOnLibraryChanged() {}

bool CBaseControlPanel::bIsDragArea(const CXPPoint&)
{
    return false;
}

void CBaseControlPanel::vOnRTAData(const MeasurementTrace&, uint32_t, int32_t) {}

void CBaseControlPanel::vMarkAllDirty() {}

uint32_t CBaseControlPanel::ulGetAccentColour()
{
    return 0;
}

uint32_t CBaseControlPanel::ulGetBackgroundColour()
{
    return 0;
}

uint32_t CBaseControlPanel::ulGetHighlightColour()
{
    return 0xFFFFFFFF;
}

void CBaseControlPanel::vReserved20() {}

bool CBaseControlPanel::bIsOverControl(const CXPPoint& cPoint)
{
    if (m_pcCaptureControl)
        return true;
    // Visibility is not tested, so a hidden control's rectangle counts as well.
    return std::any_of(m_vecControls.begin(), m_vecControls.end(),
                       [&](CBaseControl* p) { return CBaseControl::bRectContains(p->m_cRect, cPoint); });
}

CXPString CBaseControlPanel::strGetTooltip(const CXPPoint& cPoint)
{
    const CXPPoint cScrolled{cPoint.x + m_iScrollX, cPoint.y + m_iScrollY};
    for (CBaseControl* pcControl : *m_pvecActiveControls)
    {
        // The first match decides even if its text is empty; a control further down the list does
        // not fill in for it.
        if (pcControl->bIsVisible() && CBaseControl::bRectContains(pcControl->m_cRect, cScrolled))
            return pcControl->m_strToolTip;
    }
    return CXPString();
}

void CBaseControlPanel::vSetScrollX(int32_t n)
{
    m_iScrollX = n;
}

void CBaseControlPanel::vSetScrollY(int32_t n)
{
    m_iScrollY = n;
}

int32_t CBaseControlPanel::nGetScrollX()
{
    return m_iScrollX;
}

int32_t CBaseControlPanel::nGetScrollY()
{
    return m_iScrollY;
}

std::vector<CBaseControl*>* CBaseControlPanel::pcGetControls()
{
    return m_pvecActiveControls;
}

void CBaseControlPanel::vSetColour(uint32_t) {}

void CBaseControlPanel::vSetView(int32_t) {}

int32_t CBaseControlPanel::nGetView()
{
    return 0;
}

CXPPoint CBaseControlPanel::cSetRequestedSize(const CXPPoint& cSize)
{
    m_cRequestedSize = cSize;
    return cSize;
}

bool CBaseControlPanel::bIsOwnUndoCommand(const ParamRef&)
{
    return false;
}

CUndoRedoObject* CBaseControlPanel::pcCreateUndoObject(const ParamRef&)
{
    return nullptr;
}

bool CBaseControlPanel::bRecordsNoUndoStep(const ParamRef&)
{
    return false;
}

bool CBaseControlPanel::bGetDependentSelection(const ParamRef&, ParamRef&)
{
    return false;
}

std::vector<ParamRef> CBaseControlPanel::vecGetChoiceGroup(const ParamRef&)
{
    return {};
}

uint32_t CBaseControlPanel::ulGetDependentCount(const ParamRef&, uint32_t)
{
    return 0;
}

// ---------------------------------------------------------------- non-virtual operations

void CBaseControlPanel::vDrawBackground(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    const CGfxColour cGrey{0.2, 0.2, 0.2, 1.0};
    const CGfxColour cPetrol{0.0, 46.0 / 255.0, 57.0 / 255.0, 1.0};
    // The gradient spans the view, not rDirty, so a partial repaint matches the pixels around it.
    // The added 2 keeps the two end points apart at height 0; a height of 600 puts the end at 602
    // and the petrol middle at 301.
    const double dHeight = std::max(0, m_cViewSize.y);
    cContext.vSaveGState();
    cContext.vClipToRect(cGfxRect(rDirty));
    cContext.vDrawLinearGradient({{0.0, cGrey}, {0.5, cPetrol}, {1.0, cGrey}}, CGfxPoint{0.0, 0.0},
                                 CGfxPoint{0.0, dHeight + 2.0}, 0);
    cContext.vRestoreGState();
}

void CBaseControlPanel::vDrawControlsInRect(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Limited to the meter controls, while the captured control below is drawn whether or not it
    // is one of them.
    for (CBaseControl* pcControl : m_vecMeterControls)
    {
        if (pcControl != m_pcCaptureControl && pcControl->bIsVisible() &&
            CBaseControl::bRectsMeet(pcControl->cGetRect(), rDirty))
            pcControl->vDraw(cContext, rDirty);
    }
    // The control the mouse holds (an open list, a dragged control) stands over its neighbours in
    // their layers too: a layer is shown above the panel's picture, and a refreshed control drawn
    // into it would otherwise cover the list that opened over it.
    if (m_pcCaptureControl && m_pcCaptureControl->bIsVisible() &&
        CBaseControl::bRectsMeet(m_pcCaptureControl->cGetRect(), rDirty))
        m_pcCaptureControl->vDraw(cContext, rDirty);
}

void CBaseControlPanel::vSetViewSize(int32_t nWidth, int32_t nHeight)
{
    // Unlike vResize, this leaves the requested size and the scroll offsets alone.
    m_cViewSize = CXPPoint{nWidth, nHeight};
}

void CBaseControlPanel::vCreateHostViewHandle()
{
    // Calling this again replaces the cell, and the panel then forgets its view until vSetHostView
    // is called.
    m_pcHostViewHolder = std::make_unique<CHostViewHolder>();
}

void CBaseControlPanel::vSetHostView(CPanelHostView* pView)
{
    if (!m_pcHostViewHolder)
        return;
    m_pcHostViewHolder->pcView = pView;
    // A new view shows no tooltip yet.
    m_strToolTip.clear();
}

CPanelHostView* CBaseControlPanel::pcGetHostView() const
{
    return m_pcHostViewHolder ? m_pcHostViewHolder->pcView.data() : nullptr;
}

void CBaseControlPanel::vUpdateMeterLayers()
{
    if (CPanelHostView* pcView = pcGetHostView())
        pcView->vUpdateMeterLayers();
}

void CBaseControlPanel::vCloseHostWindow()
{
    if (!m_pcHostViewHolder || !m_bOwnWindow)
        return;
    // The flag and the stored view are cleared before the view is touched, so a call that comes
    // back here while the window closes returns at once. The local QPointer still reaches the view
    // and turns null if it is destroyed.
    m_bOwnWindow = 0;
    QPointer<CPanelHostView> pcView = m_pcHostViewHolder->pcView;
    m_pcHostViewHolder->pcView = nullptr;
    if (pcView)
    {
        pcView->vDetachPanel(this);
        if (QWidget* pcWindow = pcView->window())
            pcWindow->close();
    }
}

void CBaseControlPanel::vSetToolTip(const CXPString& strText)
{
    CPanelHostView* pcView = pcGetHostView();
    // Without a view the text is not remembered, so the same text is still sent once a view is
    // there.
    if (!pcView)
        return;
    const std::string strNew = strText.sGetString();
    if (strNew == m_strToolTip)
        return;
    m_strToolTip = strNew;
    pcView->setToolTip(qstrFromUTF8(strNew));
}

CBaseControl* CBaseControlPanel::pcGetNextTabControl(CBaseControl* pControl) const
{
    // The search stops at the first match, so a control must stand in the Tab order once; a second
    // entry would send the step back to the first one's neighbour. In a list of one, the control
    // is its own neighbour.
    auto it = std::find(m_vecTabOrder.begin(), m_vecTabOrder.end(), pControl);
    if (it == m_vecTabOrder.end())
        return nullptr;
    ++it;
    return it == m_vecTabOrder.end() ? m_vecTabOrder.front() : *it;
}

CBaseControl* CBaseControlPanel::pcGetPreviousTabControl(CBaseControl* pControl) const
{
    auto it = std::find(m_vecTabOrder.begin(), m_vecTabOrder.end(), pControl);
    if (it == m_vecTabOrder.end())
        return nullptr;
    return it == m_vecTabOrder.begin() ? m_vecTabOrder.back() : *(it - 1);
}

CBaseControl* CBaseControlPanel::pcStepTabOrder(CBaseControl* pControl, bool bBackwards) const
{
    // Controls hidden by the view or by lock options are passed over: an editor must never open
    // over a control the user cannot see.
    CBaseControl* pcNext = pControl;
    // With A, B, C in the order and B hidden, a step from A passes B and returns C. With C hidden
    // too, the third step reaches A again. The bound ends the search when nothing is visible, and
    // pControl is returned although it is hidden.
    for (size_t i = 0; i < m_vecTabOrder.size(); ++i)
    {
        pcNext = bBackwards ? pcGetPreviousTabControl(pcNext) : pcGetNextTabControl(pcNext);
        if (!pcNext)
            return nullptr;
        if (pcNext->bIsVisible())
            return pcNext;
    }
    return pControl;
}

void CBaseControlPanel::vFocusNextTextControl()
{
    if (!m_pcFocusControl)
        return;
    // The message is handled later and carries the rectangle as a pointer word, so it needs a heap
    // copy; a local one would be gone by then. This must precede the change of focus, while
    // m_pcFocusControl still names the old control.
    PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, ullPointer(this),
                  ullPointer(new CXPRect(m_pcFocusControl->m_cRect)));
    CBaseControl* pcNext = pcStepTabOrder(m_pcFocusControl, bIsShiftKeyDown());
    m_pcFocusControl = pcNext;
    // The step can return the starting control while it is hidden, so visibility is tested again
    // before an edit opens.
    if (!pcNext || !pcNext->bIsVisible())
        return;
    PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, ullPointer(this),
                  ullPointer(new CXPRect(pcNext->m_cRect)));
    pcNext->vBeginEdit();
}

void CBaseControlPanel::vDeleteControls()
{
    std::vector<CBaseControl*> vecControls;
    // The lists are emptied and the pointers reset before the first delete, so a destructor that
    // looks at the panel finds no control that is already freed.
    vecControls.swap(m_vecControls);
    m_vecExtraControls.clear();
    m_vecMeterControls.clear();
    m_vecTabOrder.clear();
    m_pvecActiveControls = &m_vecControls;
    m_pcCaptureControl = m_pcFocusControl = m_pcHoverControl = nullptr;
    for (CBaseControl* pcControl : vecControls)
        delete pcControl;
}

// Resets just these three pointers; the control stays in the panel's lists, and taking it out of
// them is up to the caller.
void CBaseControlPanel::vForgetControl(CBaseControl* pControl)
{
    if (m_pcCaptureControl == pControl)
        m_pcCaptureControl = nullptr;
    if (m_pcFocusControl == pControl)
        m_pcFocusControl = nullptr;
    if (m_pcHoverControl == pControl)
        m_pcHoverControl = nullptr;
}

bool CBaseControlPanel::bMultiUpdateRunning() const
{
    return m_pcCore && m_pcCore->m_bPendingAction != 0;
}

// ---------------------------------------------------------------- the hosting view's side

void CBaseControlPanel::vPaintMeters(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // The choice made here must match the one in vGetMeterLayerRects, or the layers would be laid
    // out for one source and drawn from another. Without a factory or the core's panel object,
    // both fall back to the meter controls. bIsCoreSidePanel comes first because it also rules out
    // a null m_pcCore.
    ISidePanelFactory* pFactory = pcGetSidePanelFactory();
    if (pFactory && bIsCoreSidePanel(SIDE_PANEL_SYSMON) && m_pcCore->m_pSysMonPanel)
        pFactory->vDrawMeterLayer(m_pcCore->m_pSysMonPanel, cContext, rDirty);
    else if (pFactory && bIsCoreSidePanel(SIDE_PANEL_SYSTEM_VIEW) && m_pcCore->m_pSystemView)
        pFactory->vDrawDeviceOverlays(m_pcCore->m_pSystemView, cContext, rDirty);
    else
        vDrawControlsInRect(cContext, rDirty);
}

bool CBaseControlPanel::bIsCoreSidePanel(int32_t ePanel) const
{
    return m_pcCore && m_pcCore->pcGetSidePanel(static_cast<ESidePanel>(ePanel)) == this;
}

bool CBaseControlPanel::bMeterLayersOpaque()
{
    // The system view's device overlays are drawn over its objects.
    return !bIsCoreSidePanel(SIDE_PANEL_SYSTEM_VIEW);
}

void CBaseControlPanel::vAttachHostView(CPanelHostView* pView)
{
    vSetHostView(pView);
}

void CBaseControlPanel::vGetMeterLayerRects(std::vector<CXPRect>& vecRects)
{
    ISidePanelFactory* pFactory = pcGetSidePanelFactory();
    if (pFactory && bIsCoreSidePanel(SIDE_PANEL_SYSMON) && m_pcCore->m_pSysMonPanel)
    {
        pFactory->vGetSysMonMeterLayerRects(m_pcCore->m_pSysMonPanel, vecRects);
        return;
    }
    if (pFactory && bIsCoreSidePanel(SIDE_PANEL_SYSTEM_VIEW) && m_pcCore->m_pSystemView)
    {
        pFactory->vGetSystemViewMeterLayerRects(m_pcCore->m_pSystemView, vecRects);
        return;
    }
    for (CBaseControl* pcControl : m_vecMeterControls)
    {
        if (pcControl->bIsVisible())
            vecRects.push_back(pcControl->cGetLayerRect());
    }
}

void CBaseControlPanel::vSetDeferRedraw(bool bDefer)
{
    // Affects later parameter changes; rectangles already held back stay until vTakePendingRects
    // fetches them.
    m_bDeferRedraw = bDefer ? 1 : 0;
}

void CBaseControlPanel::vTakePendingRects(std::vector<CXPRect>& vecRects)
{
    // Copying and clearing happen under one lock, so a rectangle added by another thread in
    // between cannot be lost. What vecRects already holds is kept.
    std::lock_guard<std::mutex> cLock(m_cPendingMutex);
    vecRects.insert(vecRects.end(), m_vecPendingRects.begin(), m_vecPendingRects.end());
    m_vecPendingRects.clear();
}

CXPPoint CBaseControlPanel::cGetMinSize()
{
    return m_cMinSize;
}

void CBaseControlPanel::vSetOwnWindow(bool bOwnWindow)
{
    // vCloseHostWindow does nothing unless this was set, and it resets the flag when it runs.
    m_bOwnWindow = bOwnWindow ? 1 : 0;
}

// ---------------------------------------------------------------- keyboard state

bool bIsShiftKeyDown()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool bIsControlKeyDown()
{
    // On macOS, Qt by default reports the Command key as ControlModifier.
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}
