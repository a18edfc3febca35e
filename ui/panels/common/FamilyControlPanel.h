#pragma once
// Base of the device families' control panels: what every family's panel does the same way,
// written once.
//
// - A view set: the view numbers the panel has (in list order; numbers need not be dense), one list
//   of controls per view (not owning: the base's all-controls list owns them), the current view, and
//   the view switch (Tab order, layout, every other view's group hidden and the new one shown last,
//   the active list, the meter layers).
// - A table of (control, view, lock options): a control that stands in a row is hidden on that view
//   while all of the row's lock options are in force on the device. The family shows its view
//   group, then the table hides what the lock options forbid.
// - Controls added with their views and, for meters and graphs, the meter-update list in one call.
// - Main-thread calls: the device may call the panel from its comms thread; such work is queued to
//   the main thread with the panel's life token and dropped if the panel has gone by then.
// - Whether a hosting view shows the panel, the channel menu a right press opens, and the paint of
//   the picture under the controls and of the controls.
//
// The shared image cache (SharedImageCache.h) and the channel-strip builder (ChannelStripBuilder.h)
// stand beside it; meters of every panel are merged and repainted by one shared timer
// (PanelMeterTimer.h).

#include "ui/panels/common/PanelBackgroundCache.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class CFamilyControlPanel : public CBaseControlPanel
{
public:
    // A lock rule's view that matches every view.
    static constexpr int32_t ANY_VIEW = INT32_MIN;

    // One row of the lock table: on nView (or ANY_VIEW) the control is hidden while every lock
    // option whose bit is set in ulLockBits (bit n = option n) is in force.
    struct SLockRule
    {
        CBaseControl* pcControl;
        int32_t nView;
        uint32_t ulLockBits;
    };

    // The panel's views by number, in the order of their lists; nInitialView is the current view
    // until the first switch.
    CFamilyControlPanel(CCore* pCore, std::initializer_list<int32_t> lstViews, int32_t nInitialView);
    ~CFamilyControlPanel() override;

    // ---- View set
    // The current view (any thread: the device reads it from its comms thread).
    int32_t nGetCurrentView() const { return m_nView.load(); }
    int32_t nGetView() override { return m_nView.load(); }
    // Position of the view in the set, or -1 when the panel has no such view.
    int32_t nGetViewIndex(int32_t nView) const;
    bool bHasView(int32_t nView) const { return nGetViewIndex(nView) >= 0; }
    // The view's control list, or null when the panel has no such view.
    std::vector<CBaseControl*>* pvecGetViewControls(int32_t nView);
    const std::vector<int32_t>& vecGetViewNumbers() const { return m_vecViewNumbers; }

    // Adds a control to the all-controls list (which owns it from now on), to the views whose
    // positions are set in ulViewMask (bit i = the i-th view of the set) and, for meters and
    // graphs refreshed with them, to the meter-update list. Returns the control.
    template <class T> T* pcAddControl(T* pcControl, uint64_t ulViewMask, bool bMeter = false)
    {
        vAddControl(pcControl, ulViewMask, bMeter);
        return pcControl;
    }
    void vAddControl(CBaseControl* pcControl, uint64_t ulViewMask, bool bMeter);
    // The mask of positions of the given view numbers (numbers the panel lacks add nothing).
    uint64_t ulViewMask(std::initializer_list<int32_t> lstViews) const;
    // Puts a control into one view's list right after another control of it (at the end when that
    // one is not in it); nothing for a view the panel lacks.
    void vInsertIntoView(int32_t nView, CBaseControl* pcControl, const CBaseControl* pcAfter);

    // The view switch, on the main thread: Tab order of the view, the view stored; for a view the
    // panel has, its layout (vLayoutForView), every other view's group hidden and its own shown
    // last (vShowViewGroup), the active list pointed at its list; then, for every number, the
    // hosting view's meter layers rebuilt.
    void vSwitchView(int32_t nView);

    // ---- Lock table
    // A row for a control (null controls and empty masks add nothing).
    void vAddLockRule(CBaseControl* pcControl, int32_t nView, uint32_t ulLockBits);
    // Hides the controls of the view's rows (and of the ANY_VIEW rows) whose lock options are all
    // in force.
    void vApplyLockRules(int32_t nView);
    // True when some row hides the control on the view now.
    bool bIsLockedOut(const CBaseControl* pcControl, int32_t nView) const;
    const std::vector<SLockRule>& vecGetLockRules() const { return m_vecLockRules; }

    // ---- Buttons without undo steps
    // The buttons that only switch what the panel shows (a view tab, a page, a display toggle):
    // a click on one records no undo step (null controls add nothing).
    void vAddViewSwitches(std::initializer_list<const CBaseControl*> lstButtons);
    // The buttons whose command changes nothing of the system by itself: it opens a window or a
    // dialog (whose own changes record their own steps) or flashes the unit's light. A click on
    // one records no undo step either (null controls add nothing).
    void vAddCommandButtons(std::initializer_list<const CBaseControl*> lstButtons);
    bool bRecordsNoUndoStep(const ParamRef& cRef) override;

    // Lock option n (bit n of the device's restriction word) is in force; none in the base.
    virtual bool bIsLockOptionInForce(uint32_t ulOption) const;

    // ---- Threads
    // Runs fn on the main thread: at once when called there (or when there is no application),
    // else queued, and dropped if the panel has gone before it runs.
    void vCallOnMainThread(std::function<void()> fn);

    // Text controls that take the keyboard focus on the view, in Tab order; the base keeps none.
    virtual void vBuildTabOrder(int32_t nView);

    // ---- Hosting, mouse and paint
    // Keeps whether a hosting view shows the panel (bIsHostShown, any thread).
    void vAttachHostView(CPanelHostView* pView) override;
    bool bIsHostShown() const { return m_bShown.load(); }
    // The base panel's mouse handling; a right press then opens the channel menu (m_fnChannelMenu)
    // on the channel under the point (lGetChannelMenuChannel), if any.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    // The channel a right press at the point opens the context menu for, or -1 (always in the base).
    virtual int32_t lGetChannelMenuChannel(const CXPPoint& cPoint) const;
    // Opens the device's channel context menu (installed by the family's services); without one a
    // right click opens nothing.
    std::function<void(uint32_t ulChannel, const CXPPoint& cPoint)> m_fnChannelMenu;

    // A left press outside an open pop-up list (the module library, the measurement list) and outside
    // the button that toggles it closes the list: the flag cleared, the list hidden and the whole panel
    // redrawn at once. A press on the button is left to the button. True when it closed the list.
    bool bCloseListOnOutsidePress(std::atomic<bool>& bShown, CBaseControl* pcList,
                                  const CBaseControl* pcOpener, const CXPPoint& cPoint);
    // The point lies in the control's rectangle, edges included (false for no control).
    static bool bPointInControl(const CBaseControl* pcControl, const CXPPoint& cPoint);

    // Puts a control made out of turn into the creation order right after pcAfter (at the end when
    // pcAfter is not there) and into the view's list after it.
    void vInsertControlAfter(CBaseControl* pcControl, const CBaseControl* pcAfter, int32_t nView);

    // ---- Members, in order (after those of the base panel)
    std::vector<int32_t> m_vecViewNumbers;
    std::vector<std::vector<CBaseControl*>> m_vecViewControls; // one list per view, not owning
    std::vector<SLockRule> m_vecLockRules;

protected:
    // Lays the panel out for the view before it is shown; the base lays it out at its view size.
    virtual void vLayoutForView(int32_t nView);
    // Shows or hides the view's group. The base sets every control of the view's list to the flag
    // and, when shown, applies the lock table; families add their own conditions.
    virtual void vShowViewGroup(int32_t nView, bool bShow);
    // Sets every control of the view's list to the flag.
    void vShowViewList(int32_t nView, bool bShow);
    // Paints the dirty rectangle (nothing when it is empty), clipped to it: fnUnder when given (the
    // picture under the controls), then, with a core, every visible control that meets it in list
    // order, the capturing control last when bCaptureLast. A meter control that draws only within
    // its own layer, and all of itself whenever the layer is drawn, draws only what it leaves under
    // that layer while the view paints the picture under its layers (vecDrawnInLayers): the layer is
    // painted again from this picture and covers it.
    void vPaintControls(IGraphicsContext& cContext, const CXPRect& rDirty,
                        const std::function<void(IGraphicsContext&, const CXPRect&)>& fnUnder,
                        bool bCaptureLast);
    // The visible meter controls, in address order, that draw only within their own layer and all of
    // themselves whenever it is drawn, that layer one of the hosting view's, while the view paints
    // the picture under its layers; else none.
    std::vector<const CBaseControl*> vecDrawnInLayers();
    // Draws pc for the dirty rectangle: only what it leaves under its layer when it is one of
    // vecInLayers (vecDrawnInLayers).
    static void vDrawControl(CBaseControl* pc, IGraphicsContext& cContext, const CXPRect& rDirty,
                             const std::vector<const CBaseControl*>& vecInLayers);
    // Whether a repaint of rDirty is that of a shown meter-like control's own layer (rDirty its
    // cGetLayerRect): the panel's own picture is then left alone, the control repaints what lies
    // under it. Every other repaint, a graph's or a meter's own rectangle included, comes after the
    // hosting view has cleared the picture there, so the panel draws its background and labels
    // again; left out, the margins of a graph that a live trace repaints turned the window's grey.
    bool bIsOwnLayerRepaint(const CXPRect& rDirty) const;

    // The picture under the controls, kept between paints (see CPanelBackgroundCache).
    CPanelBackgroundCache m_cBackgroundCache;

private:
    std::atomic<int32_t> m_nView;
    std::atomic<bool> m_bShown{false};
    std::vector<const CBaseControl*> m_vecNoUndoButtons; // owned by the all-controls list
};
