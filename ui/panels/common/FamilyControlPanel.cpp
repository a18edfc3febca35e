/*
 * Keeps a panel's controls in one list per view and decides which are visible, take the mouse and
 * get painted. vSwitchView ties this together: it rebuilds the Tab order, lays the panel out,
 * hides the other views, shows the new one, applies the lock rules and points the active list at
 * the new view's controls. Painting then follows that active list, and meter controls may leave
 * part of their drawing to the hosting view's layers. Work arriving from another thread is queued
 * to the main thread by vCallOnMainThread.
 */
#include "ui/panels/common/FamilyControlPanel.h"

#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "platform/PanelHostView.h"
#include "ui/toolkit/BaseControl.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <memory>

// There is one control list per view number, at the same position. vSwitchView keeps a pointer to
// one of these lists, so resizing m_vecViewControls later could leave m_pvecActiveControls
// dangling.
CFamilyControlPanel::CFamilyControlPanel(CCore* pCore, std::initializer_list<int32_t> lstViews,
                                         int32_t nInitialView)
    : CBaseControlPanel(pCore), m_vecViewNumbers(lstViews), m_vecViewControls(lstViews.size()),
      m_nView(nInitialView)
{
}

CFamilyControlPanel::~CFamilyControlPanel() = default;

// ---------------------------------------------------------------- view set

int32_t CFamilyControlPanel::nGetViewIndex(int32_t nView) const
{
    const auto it = std::find(m_vecViewNumbers.begin(), m_vecViewNumbers.end(), nView);
    return it == m_vecViewNumbers.end() ? -1 : static_cast<int32_t>(it - m_vecViewNumbers.begin());
}

std::vector<CBaseControl*>* CFamilyControlPanel::pvecGetViewControls(int32_t nView)
{
    const int32_t n = nGetViewIndex(nView);
    return n < 0 ? nullptr : &m_vecViewControls[static_cast<size_t>(n)];
}

void CFamilyControlPanel::vAddControl(CBaseControl* pcControl, uint64_t ulViewMask, bool bMeter)
{
    if (!pcControl)
        return;
    // The control joins the all-controls list even when its mask is 0; it then belongs to no view,
    // and the view switch never shows or hides it.
    m_vecControls.push_back(pcControl);
    // The mask has 64 bits, and the limit keeps the shift within them.
    for (size_t v = 0; v < m_vecViewControls.size() && v < 64; ++v)
        if (ulViewMask & (uint64_t{1} << v))
            m_vecViewControls[v].push_back(pcControl);
    if (bMeter)
        m_vecMeterControls.push_back(pcControl);
}

uint64_t CFamilyControlPanel::ulViewMask(std::initializer_list<int32_t> lstViews) const
{
    uint64_t ulMask = 0;
    for (int32_t nView : lstViews)
    {
        const int32_t n = nGetViewIndex(nView);
        // Bits stand for positions, not view numbers: in a panel with views {0, 5, 7}, asking for
        // {5, 7} sets bits 1 and 2, giving 6.
        if (n >= 0 && n < 64)
            ulMask |= uint64_t{1} << n;
    }
    return ulMask;
}

void CFamilyControlPanel::vInsertIntoView(int32_t nView, CBaseControl* pcControl, const CBaseControl* pcAfter)
{
    std::vector<CBaseControl*>* pvec = pvecGetViewControls(nView);
    if (!pvec || !pcControl)
        return;
    auto it = std::find(pvec->begin(), pvec->end(), pcAfter);
    // The end iterator must not be advanced, so a missing pcAfter inserts at the end itself.
    pvec->insert(it == pvec->end() ? it : it + 1, pcControl);
}

void CFamilyControlPanel::vSwitchView(int32_t nView)
{
    // A unit's status resets the shown page every second: when that leaves the page and its Tab
    // order as they were, the box the user clicked keeps the keyboard focus.
    CBaseControl* pcFocus = m_pcFocusControl;
    // This and the old Tab order must be taken before vBuildTabOrder and the store to m_nView
    // overwrite what they are compared with.
    const bool bSamePage = nView == m_nView;
    const std::vector<CBaseControl*> vecOldOrder = m_vecTabOrder;
    vBuildTabOrder(nView);
    m_nView = nView;
    const int32_t nIndex = nGetViewIndex(nView);
    if (nIndex >= 0)
    {
        vLayoutForView(nView);
        // Controls shared by several views (the header) end as the shown group leaves them.
        for (int32_t nOther : m_vecViewNumbers)
            if (nOther != nView)
                vShowViewGroup(nOther, false);
        // This must come after the loop above: a control in both views would otherwise be hidden
        // again by the other view's group.
        vShowViewGroup(nView, true);
        m_pvecActiveControls = &m_vecViewControls[static_cast<size_t>(nIndex)];
    }
    // A focus chosen by an overriding vBuildTabOrder wins over the old one. Visibility is tested
    // only now, after the lock rules, so a box they have just hidden does not get the focus back.
    if (pcFocus && !m_pcFocusControl && bSamePage && m_vecTabOrder == vecOldOrder && pcFocus->bIsVisible())
        m_pcFocusControl = pcFocus;
    vUpdateMeterLayers();
}

void CFamilyControlPanel::vLayoutForView(int32_t)
{
    vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

void CFamilyControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    vShowViewList(nView, bShow);
    // Lock rules only hide, so they must run after the list is shown; in the other order
    // vShowViewList would bring locked controls back.
    if (bShow)
        vApplyLockRules(nView);
}

void CFamilyControlPanel::vShowViewList(int32_t nView, bool bShow)
{
    if (std::vector<CBaseControl*>* pvec = pvecGetViewControls(nView))
        for (CBaseControl* pc : *pvec)
            pc->vSetVisible(bShow);
}

void CFamilyControlPanel::vBuildTabOrder(int32_t)
{
    m_vecTabOrder.clear();
    m_pcFocusControl = nullptr;
}

// ---------------------------------------------------------------- lock table

void CFamilyControlPanel::vAddLockRule(CBaseControl* pcControl, int32_t nView, uint32_t ulLockBits)
{
    if (pcControl && ulLockBits != 0)
        m_vecLockRules.push_back(SLockRule{pcControl, nView, ulLockBits});
}

bool CFamilyControlPanel::bIsLockOptionInForce(uint32_t) const
{
    return false;
}

namespace
{
// Every set bit must be in force: mask 5 needs options 0 and 2 together. An empty mask gives
// false, so it never locks anything.
bool bAllInForce(const CFamilyControlPanel& p, uint32_t ulBits)
{
    for (uint32_t n = 0; n < 32; ++n)
        if ((ulBits & (1u << n)) && !p.bIsLockOptionInForce(n))
            return false;
    return ulBits != 0;
}
} // namespace

void CFamilyControlPanel::vApplyLockRules(int32_t nView)
{
    // Nothing is shown again here. When an option is lifted, the control stays hidden until its
    // view group is next shown.
    for (const SLockRule& r : m_vecLockRules)
        if ((r.nView == nView || r.nView == ANY_VIEW) && bAllInForce(*this, r.ulLockBits))
            r.pcControl->vSetVisible(false);
}

bool CFamilyControlPanel::bIsLockedOut(const CBaseControl* pcControl, int32_t nView) const
{
    // The answer comes from the rules and not from the control's visible flag, so a control hidden
    // for another reason does not count as locked out.
    for (const SLockRule& r : m_vecLockRules)
        if (r.pcControl == pcControl && (r.nView == nView || r.nView == ANY_VIEW) &&
            bAllInForce(*this, r.ulLockBits))
            return true;
    return false;
}

// ---------------------------------------------------------------- buttons without undo steps

void CFamilyControlPanel::vAddViewSwitches(std::initializer_list<const CBaseControl*> lstButtons)
{
    for (const CBaseControl* pc : lstButtons)
        if (pc)
            m_vecNoUndoButtons.push_back(pc);
}

void CFamilyControlPanel::vAddCommandButtons(std::initializer_list<const CBaseControl*> lstButtons)
{
    vAddViewSwitches(lstButtons);
}

bool CFamilyControlPanel::bRecordsNoUndoStep(const ParamRef& cRef)
{
    // The match is by parameter reference, not by button, so another control with the same
    // reference records no undo step either.
    return std::any_of(m_vecNoUndoButtons.begin(), m_vecNoUndoButtons.end(),
                       [&](const CBaseControl* pc) { return bIsSameParamRef(pc->cGetParamRef(), cRef); });
}

// ---------------------------------------------------------------- threads

void CFamilyControlPanel::vCallOnMainThread(std::function<void()> fn)
{
    if (!fn)
        return;
    QCoreApplication* pcApp = QCoreApplication::instance();
    // Here fn has finished by the time the call returns; on the queued path below the caller goes
    // on before it runs.
    if (!pcApp || QThread::currentThread() == pcApp->thread())
    {
        fn();
        return;
    }
    // Queued behind the interface messages posted before it (one event queue on the main thread).
    // The life token is only checked on the main thread, where the panel is also deleted, so a
    // panel that has gone, or a new one at its address, never runs the call.
    std::weak_ptr<void> wpLife = cGetLifeToken();
    // With pcApp as context object the lambda runs in the application's thread. It must capture
    // the token weakly, since a shared copy would keep the token alive and the expiry test would
    // never fail.
    QMetaObject::invokeMethod(
        pcApp,
        [wpLife, fn = std::move(fn)]()
        {
            if (!wpLife.expired())
                fn();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- hosting, mouse and paint

void CFamilyControlPanel::vAttachHostView(CPanelHostView* pView)
{
    CBaseControlPanel::vAttachHostView(pView);
    // Read back after the base call, so the flag follows what the base has stored as its host
    // view.
    m_bShown = pcGetHostView() != nullptr;
}

void CFamilyControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                   std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType != MOUSE_RIGHT_DOWN)
        return;
    const int32_t lChannel = lGetChannelMenuChannel(cPoint);
    // Channel 0 is valid; only a negative number means that no channel lies under the point.
    if (lChannel >= 0 && m_fnChannelMenu)
        m_fnChannelMenu(static_cast<uint32_t>(lChannel), cPoint);
}

bool CFamilyControlPanel::bPointInControl(const CBaseControl* pcControl, const CXPPoint& p)
{
    if (!pcControl)
        return false;
    const CXPRect r = CBaseControl::cNormalised(pcControl->m_cRect);
    // As both edges count, two controls that share an edge both contain it: x = 10 lies in 0 to 10
    // and in 10 to 20.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool CFamilyControlPanel::bCloseListOnOutsidePress(std::atomic<bool>& bShown, CBaseControl* pcList,
                                                   const CBaseControl* pcOpener, const CXPPoint& cPoint)
{
    // A press on the opener must not close the list here, or the button's own toggle would find it
    // closed and open it again.
    if (!bShown.load() || !pcList || bPointInControl(pcList, cPoint) || bPointInControl(pcOpener, cPoint))
        return false;
    bShown = false;
    pcList->vSetVisible(false);
    SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uint64_t>(this), 0);
    return true;
}

int32_t CFamilyControlPanel::lGetChannelMenuChannel(const CXPPoint&) const
{
    return -1;
}

void CFamilyControlPanel::vInsertControlAfter(CBaseControl* pcControl, const CBaseControl* pcAfter,
                                              int32_t nView)
{
    // The meter-update list is not touched, so a control that refreshes with the meters has to be
    // added there separately.
    const auto it = std::find(m_vecControls.begin(), m_vecControls.end(), pcAfter);
    m_vecControls.insert(it == m_vecControls.end() ? it : it + 1, pcControl);
    vInsertIntoView(nView, pcControl, pcAfter);
}

std::vector<const CBaseControl*> CFamilyControlPanel::vecDrawnInLayers()
{
    std::vector<const CBaseControl*> vec;
    const CPanelHostView* pcView = pcGetHostView();
    if (!pcView || !pcView->bPaintsUnderLayers())
        return vec;
    const std::vector<CXPRect>& vecLayers = pcView->vecGetMeterLayers();
    for (CBaseControl* pc : m_vecMeterControls)
    {
        if (!pc || !pc->bLayerDrawsAll() || !pc->bIsVisible())
            continue;
        // The control must lie wholly inside its layer, and that layer must be one the view has
        // now. With a layer from 0 to 100, a control from 90 to 110 is drawn in full, since the
        // layer would not cover its last 10 pixels.
        const CXPRect rLayer = pc->cGetLayerRect();
        const CXPRect r = pc->cGetRect();
        if (r.left >= rLayer.left && r.top >= rLayer.top && r.right <= rLayer.right &&
            r.bottom <= rLayer.bottom &&
            std::find(vecLayers.begin(), vecLayers.end(), rLayer) != vecLayers.end())
            vec.push_back(pc);
    }
    // Sorted by address for the binary search in vDrawControl; the paint order still comes from
    // the active list.
    std::sort(vec.begin(), vec.end());
    return vec;
}

bool CFamilyControlPanel::bIsOwnLayerRepaint(const CXPRect& rDirty) const
{
    // Only an exact match counts; a dirty rectangle that merely overlaps or contains a layer is
    // painted as usual.
    return std::any_of(m_vecMeterControls.begin(), m_vecMeterControls.end(),
                       [&rDirty](CBaseControl* pc)
                       { return pc && pc->bIsVisible() && pc->cGetLayerRect() == rDirty; });
}

void CFamilyControlPanel::vDrawControl(CBaseControl* pc, IGraphicsContext& cContext, const CXPRect& rDirty,
                                       const std::vector<const CBaseControl*>& vecInLayers)
{
    if (std::binary_search(vecInLayers.begin(), vecInLayers.end(), pc))
        pc->vDrawUnderLayer(cContext, rDirty);
    else
        pc->vDraw(cContext, rDirty);
}

void CFamilyControlPanel::vPaintControls(
    IGraphicsContext& cContext, const CXPRect& rDirty,
    const std::function<void(IGraphicsContext&, const CXPRect&)>& fnUnder, bool bCaptureLast)
{
    // Returns before the graphics state is saved, so there is nothing to restore.
    if (rDirty.right == rDirty.left || rDirty.bottom == rDirty.top)
        return;
    cContext.vSaveGState();
    // The clip covers fnUnder as well as the controls, and lasts until the state is restored at
    // the end.
    cContext.vClipToRect(cGfxRect(rDirty));
    if (fnUnder)
        fnUnder(cContext, rDirty);
    if (m_pcCore)
    {
        // The capturing control is skipped in the loop and drawn after it, so it stays on top of
        // its neighbours while it holds the mouse.
        CBaseControl* pcLast = bCaptureLast ? m_pcCaptureControl : nullptr;
        // Worked out once per paint, so each control needs only a lookup.
        const std::vector<const CBaseControl*> vecInLayers = vecDrawnInLayers();
        auto bDraws = [&](CBaseControl* pc)
        { return pc->bIsVisible() && CBaseControl::bRectsMeet(pc->cGetRect(), rDirty); };
        // The active list's order, which the mouse also follows: a list that opens over other controls
        // (a library, a measurement list) stands after them in its view's list to be drawn on top.
        const std::vector<CBaseControl*>& vecActive =
            m_pvecActiveControls ? *m_pvecActiveControls : m_vecControls;
        for (CBaseControl* pc : vecActive)
            if (pc && pc != pcLast && bDraws(pc))
                vDrawControl(pc, cContext, rDirty, vecInLayers);
        if (pcLast && bDraws(pcLast))
            vDrawControl(pcLast, cContext, rDirty, vecInLayers);
    }
    cContext.vRestoreGState();
}
