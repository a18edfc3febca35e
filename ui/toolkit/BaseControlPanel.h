#pragma once
// Base of every panel that hosts controls: the device families' control panels, the system group
// panel and the side panels and views of the main window. A panel owns its controls, is shown by
// one hosting view at a time (CPanelHostView), and turns the view's paint, mouse, key and resize
// calls into calls on its controls, collecting the rectangles that must be redrawn. It also takes
// the engine's parameter and meter notifications to the controls that show the changed parameter,
// holding their redraws back while the engine applies a batch of changes.
//
// Main thread only.

#include "core/MeasurementPoint.h"
#include "foundation/XPPoint.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"
#include "platform/HostedPanel.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CBaseControl;
class CCore;
class CDevice;
class CParamValue;
class CPanelHostView;
class CUndoRedoObject;
class IGraphicsContext;
struct CHostViewHolder;
struct ParamRef;

class CBaseControlPanel : public IHostedPanel
{
public:
    explicit CBaseControlPanel(CCore* pCore);
    // Frees the host-view cell and the lists. Controls still in m_vecControls are deleted too, so a
    // subclass that forgets leaks nothing; subclasses normally delete theirs first (vDeleteControls).
    virtual ~CBaseControlPanel();
    CBaseControlPanel(const CBaseControlPanel&) = delete;
    CBaseControlPanel& operator=(const CBaseControlPanel&) = delete;

    // ---- Virtual operations, in their fixed order
    // The rectangle of a device's meters (system monitor); empty in the base.
    virtual CXPRect cGetMeterRect(CDevice* pDevice, bool bWholeTile);
    // Appends the rectangles showing the device (panels that show devices).
    virtual void vGetDeviceRects(CDevice* pDevice, std::vector<CXPRect>& vecRects);
    // Draws the visible controls meeting rDirty, the capture control last. Family panels draw their
    // own background and labels first.
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    virtual void vReserved5();
    // The drawing scale controls multiply text sizes by.
    virtual float fGetScale();
    // The view's rectangle: view and requested size, positive scroll offsets back to 0. Family
    // panels lay their controls out here.
    void vResize(const CXPRect& cRect) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vOnKey(int32_t nKey, int32_t nSecond, std::vector<CXPRect>& vecDirty) override;
    CXPRect cOnMouseExit() override;
    // A value the core has just applied: each control showing it reports its rectangle, held back
    // in m_vecPendingRects during a multi-update while m_bDeferRedraw is set. The core may call
    // this (and vOnMeterChanged) on its comms thread: controls only compute rectangles here.
    virtual void vOnParamChanged(const CParamValue& cValue, std::vector<CXPRect>& vecDirty);
    // The same for the meter controls; held back during any multi-update.
    virtual void vOnMeterChanged(const CParamValue& cValue, std::vector<CXPRect>& vecDirty);
    virtual void vOnLibraryChanged();
    bool bIsDragArea(const CXPPoint& cPoint) override;
    // A live measurement trace for the panel's EQ graph: the points in ascending frequency, the
    // stream slot (0-4) and the measurement's gain offset (dB x 100). Called on the stream's thread:
    // hand the data on without touching a window.
    virtual void vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset);
    // Marks every meter control for a full redraw.
    virtual void vMarkAllDirty();
    virtual uint32_t ulGetAccentColour();
    virtual uint32_t ulGetBackgroundColour();
    // The focus ring colour of the controls.
    virtual uint32_t ulGetHighlightColour();
    virtual void vReserved20();
    // A control has captured the mouse, or the point is inside some control's rectangle.
    virtual bool bIsOverControl(const CXPPoint& cPoint);
    CXPString strGetTitle() override = 0;
    // The tooltip of the first visible active control under the point (scroll offsets added).
    virtual CXPString strGetTooltip(const CXPPoint& cPoint);
    virtual void vSetScrollX(int32_t n);
    virtual void vSetScrollY(int32_t n);
    virtual int32_t nGetScrollX();
    virtual int32_t nGetScrollY();
    virtual std::vector<CBaseControl*>* pcGetControls();
    void vSetColour(uint32_t ulColour) override;
    virtual void vSetView(int32_t nView);
    virtual int32_t nGetView();
    virtual CXPPoint cSetRequestedSize(const CXPPoint& cSize);

    // ---- Added for the toolkit's controls
    // Panels that record some commands with an undo step of their own (the RZ8 family panel's view
    // commands, the system group panel's EQ band commands) answer true for those references; a
    // button then records pcCreateUndoObject's step instead of the value it toggles.
    virtual bool bIsOwnUndoCommand(const ParamRef& cRef);
    // That panel's undo step for the reference, handed to the caller; null when it has none.
    virtual CUndoRedoObject* pcCreateUndoObject(const ParamRef& cRef);
    // A command that changes nothing of the system (a view tab, a button that opens a window or
    // flashes the unit's light): a button records no undo step for it (an Undo of that step would
    // do nothing, and a click after an Undo would throw the Redo away). None in the base; a panel
    // whose view switches are undo steps of its own answers bIsOwnUndoCommand instead.
    virtual bool bRecordsNoUndoStep(const ParamRef& cRef);
    // A selection that another value depends on (a source type and the source index within that
    // type): true with the dependent's reference, which the selection's undo step records too. The
    // base has none.
    virtual bool bGetDependentSelection(const ParamRef& cRef, ParamRef& cDependent);
    // A check box that is one of a group of which exactly one is on (the choices of a source): the
    // references of the whole group, which its undo step records so that an Undo turns the earlier
    // choice back on (turning a choice off changes nothing). Empty for a box that stands alone, as
    // every box of the base does.
    virtual std::vector<ParamRef> vecGetChoiceGroup(const ParamRef& cRef);
    // How many values that dependent has once ulSelected is selected: a dependent at or past them
    // goes back to the first, in the same undo step.
    virtual uint32_t ulGetDependentCount(const ParamRef& cRef, uint32_t ulSelected);

    // ---- Non-virtual operations
    // The panel background: a vertical grey, petrol, grey gradient over the whole view height,
    // clipped to rDirty.
    void vDrawBackground(IGraphicsContext& cContext, const CXPRect& rDirty);
    // Draws the visible meter controls meeting the rectangle (a meter refresh).
    void vDrawControlsInRect(IGraphicsContext& cContext, const CXPRect& rDirty);
    void vSetViewSize(int32_t nWidth, int32_t nHeight);
    void vCreateHostViewHandle();
    void vSetHostView(CPanelHostView* pView);
    // The view showing the panel, or null. In-place editors are placed in it.
    CPanelHostView* pcGetHostView() const;
    // Asks the hosting view to rebuild its meter layers (after a view switch).
    void vUpdateMeterLayers();
    // Closes the panel's own window, when it has one; the panel then has no hosting view.
    void vCloseHostWindow();
    // Sets the hosting view's tooltip (valid UTF-8 prefix; empty removes it); repeats are skipped.
    void vSetToolTip(const CXPString& strText);
    // The control after pControl in the Tab order, the first after the last; null when the list is
    // empty or the control is not in it.
    CBaseControl* pcGetNextTabControl(CBaseControl* pControl) const;
    // The control before it, the last before the first.
    CBaseControl* pcGetPreviousTabControl(CBaseControl* pControl) const;
    // Moves the text focus from an in-place editor on to the next text control of the Tab order (the
    // previous one with Shift held) and starts editing there. Redraws are posted (1013).
    void vFocusNextTextControl();
    // Deletes every control of m_vecControls (and forgets it in every other list).
    void vDeleteControls();
    // Clears the capture, focus and hover pointers that name the control (before it is deleted).
    void vForgetControl(CBaseControl* pControl);
    // Expires when the panel is destroyed.
    std::weak_ptr<void> cGetLifeToken() const { return m_pcLifeToken; }

    // ---- IHostedPanel (the hosting view's side)
    void vPaintMeters(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vAttachHostView(CPanelHostView* pView) override;
    // The meter layers: the core's system monitor and system view have theirs from the side panels
    // (the system view's are transparent overlays); every other panel one per visible meter
    // control, drawn by vDrawControlsInRect.
    void vGetMeterLayerRects(std::vector<CXPRect>& vecRects) override;
    bool bMeterLayersOpaque() override;
    void vSetDeferRedraw(bool bDefer) override;
    void vTakePendingRects(std::vector<CXPRect>& vecRects) override;
    CXPPoint cGetMinSize() override;
    void vSetOwnWindow(bool bOwnWindow) override;
    // Lets go of the captured control (its press state cleared as when the pointer leaves it).
    void vCancelMouse(std::vector<CXPRect>& vecDirty) override;

    // ---- Members, in order
    std::unique_ptr<CHostViewHolder> m_pcHostViewHolder; // the view showing the panel
    std::string m_strToolTip;                            // last tooltip set on the view
    CXPPoint m_cRequestedSize;
    int32_t m_iScrollX = 0;
    int32_t m_iScrollY = 0;
    CXPPoint m_cViewSize;
    CXPPoint m_cDesignSize;
    CXPPoint m_cMinSize;
    CCore* m_pcCore;
    uint8_t m_bOwnWindow = 0;
    CBaseControl* m_pcCaptureControl = nullptr; // gets every mouse event; drawn last
    CBaseControl* m_pcFocusControl = nullptr;   // text control with the keyboard focus
    CBaseControl* m_pcHoverControl = nullptr;
    std::vector<CBaseControl*> m_vecControls; // owned; creation order is hit-test and update order
    std::vector<CBaseControl*> m_vecExtraControls;
    std::vector<CBaseControl*> m_vecMeterControls; // also in m_vecControls
    std::vector<CBaseControl*>* m_pvecActiveControls;
    std::vector<CBaseControl*> m_vecTabOrder;
    // Controls drawn over a view while they are shown (a measurement list or a module library opened
    // by its button): a shown one takes the mouse, and the hover, inside its rectangle before the
    // controls under it, which come first in m_vecControls. Each is added by its constructor and
    // removed by its destructor.
    std::vector<CBaseControl*> m_vecPopupControls;
    void vAddPopupControl(CBaseControl* pcControl) { m_vecPopupControls.push_back(pcControl); }
    void vRemovePopupControl(const CBaseControl* pcControl) { std::erase(m_vecPopupControls, pcControl); }
    uint8_t m_bDeferRedraw = 1;
    std::vector<CXPRect> m_vecPendingRects;

private:
    bool bMultiUpdateRunning() const;
    // This panel is the core's side panel of that kind (an ESidePanel).
    bool bIsCoreSidePanel(int32_t ePanel) const;
    // The next control of the Tab order from pControl that is visible, in either direction; the
    // control itself when no other is visible; null when it is not in the list.
    CBaseControl* pcStepTabOrder(CBaseControl* pControl, bool bBackwards) const;
    // The control the mouse reaches at the point: a shown pop-up control containing it, else the
    // first visible control of m_vecControls containing it; null when none does.
    CBaseControl* pcMouseControlAt(const CXPPoint& cPoint) const;

    std::shared_ptr<char> m_pcLifeToken;
    // The core's fan-out may run on the comms thread during a main-thread batch.
    std::mutex m_cPendingMutex;
};

// The Shift (Control) key is held in the event the application is handling now.
bool bIsShiftKeyDown();
bool bIsControlKeyDown();
