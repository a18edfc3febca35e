#pragma once
// Base of every custom-drawn control: buttons, check boxes, images, faders, knobs, text boxes,
// combo boxes, meters, graphs, type buttons and lists. A control is a plain object owned by one
// panel. It has a rectangle in panel pixels, shows one engine parameter named by a ParamRef, draws
// into the context its panel hands it and answers mouse, key and update calls with the rectangles
// that must be redrawn. It keeps no copy of its value: it reads it through the core in every draw
// and changes it through the core's command interface (vExecute), with one undo step per gesture
// (vRecordUndoStep).
//
// Dirty rectangles: operations whose names begin with c return one rectangle to redraw, all zero
// for nothing; operations that take a dirty list append to it and never remove anything. Drawing
// happens in vDraw only, never inside an event operation.

#include "core/ObjectProperties.h"
#include "core/ParamValue.h"
#include "foundation/XPPoint.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBaseControlPanel;
class CEditDelegate;
class CUndoRedoObject;
class IGraphicsContext;

// Mouse event codes of vOnMouse (controls and panels).
enum EMouseEvent : int32_t
{
    MOUSE_LEFT_DOWN = 1, // first click of the left button
    MOUSE_LEFT_UP = 2,   // left button released
    MOUSE_RIGHT_DOWN = 3,
    MOUSE_RIGHT_UP = 4,
    MOUSE_MOVE = 5,        // moved, with or without a button held
    MOUSE_WHEEL = 6,       // the last argument of vOnMouse carries the vertical wheel delta
    MOUSE_DOUBLE_CLICK = 7 // the second press of a double click (its release is a MOUSE_LEFT_UP)
};

// The wheel delta of MOUSE_WHEEL counts the wheel's notches, positive when it turns away from the user
// (up). A notch scrolls content by WHEEL_SCROLL_STEPS steps of its arrow buttons, towards the top when
// the wheel turns up, as the desktop's own views do.
constexpr int32_t WHEEL_SCROLL_STEPS = 3;
// The change of a scroll position (pixels, growing downwards) for nWheel notches and an arrow's step.
constexpr int64_t llWheelScroll(int32_t nWheel, int32_t nArrowStep)
{
    return -static_cast<int64_t>(nWheel) * WHEEL_SCROLL_STEPS * nArrowStep;
}
// One notch in the angle units (eighths of a degree) the zoom's wheel steps are reckoned in.
constexpr int32_t WHEEL_NOTCH_ANGLE = 120;

// Key codes of the panels' vOnKey and the controls' cOnKey.
enum EKeyCode : int32_t
{
    KEY_TAB = 9,
    KEY_RETURN = 13,
    KEY_SHIFT = 16,
    KEY_ESCAPE = 27,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
};

// The holder of a control's in-place editor delegate: one reference to it, empty while the control
// has none. Controls that edit a text in place keep one as their first own member.
using EditDelegateHolder = std::shared_ptr<CEditDelegate>;

class CBaseControl : public CObjectProperties
{
public:
    // The panel owns the control; the rectangle is in panel coordinates; the style word's bits are
    // defined by each control class.
    CBaseControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle);
    ~CBaseControl() override;
    CBaseControl(const CBaseControl&) = delete;
    CBaseControl& operator=(const CBaseControl&) = delete;

    // ---- Virtual operations, in their fixed order (vReserved0 and ulReserved1 come first, from
    // CObjectProperties).
    virtual void vSetParamRef(const ParamRef& cRef);
    // Draws the control; rDirty is the area being repainted (the hosting view clips to it).
    virtual void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) = 0;
    // A mouse event (EMouseEvent); nReserved is 0 from the hosting views, nWheel the wheel delta
    // for MOUSE_WHEEL and 0 otherwise. Appends the rectangles to redraw.
    virtual void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                          std::vector<CXPRect>& vecDirty, int32_t nWheel) = 0;
    // Escape and the arrow keys of the focused control; the base does nothing.
    virtual CXPRect cOnKey(int32_t nKey, int32_t nSecond);
    // The value just applied to the parameter the control shows: the rectangle to redraw.
    virtual CXPRect cOnParamChanged(const CParamValue& cValue) = 0;
    virtual CXPString strGetClassName();
    virtual void vSetRect(const CXPRect& cRect);
    // The area the control draws in (larger than m_cRect for classes with shadows or open lists).
    virtual CXPRect cGetRect();
    // The rectangle of the control's own layer (meters); m_cRect for every other control.
    virtual CXPRect cGetLayerRect();
    // True when a redraw of the control's layer draws all of the control, not only what changed
    // since the layer was last drawn: the picture under the layer then need not hold it.
    virtual bool bLayerDrawsAll() const { return false; }
    // Draws what the control leaves in the picture under its own layer when that layer is drawn
    // over it whole (bLayerDrawsAll): what the layer's drawing covers opaquely may be left out; the
    // rest is drawn as vDraw draws it, so that the layer's drawing over it gives the same pixels.
    // All of it by default.
    virtual void vDrawUnderLayer(IGraphicsContext& cContext, const CXPRect& rDirty)
    {
        vDraw(cContext, rDirty);
    }
    virtual CXPRect cOnMouseLeave();
    virtual CXPRect cOnMouseEnter();
    // Tab moved the keyboard focus on: the control rectangle (not cGetRect).
    virtual CXPRect cOnLoseFocus();
    virtual bool bIsVisible();
    virtual void vSetVisible(bool bVisible);
    // True when the reference at the head of the value record is the control's own (all six words).
    virtual bool bIsParamRef(const CParamValue& cValue);
    // Opens the control's in-place editor (Return on the focused control, double click).
    virtual void vBeginEdit();

    // ---- Non-virtual operations
    // The core does not allow the parameter to be edited now.
    bool bIsLocked() const;
    // Lets go of the delegate the holder keeps and empties the holder. An end of editing already
    // queued by that delegate still runs; its commit reaches the control only while it exists.
    static void vReleaseEditDelegate(EditDelegateHolder& pHolder);

    CBaseControlPanel* pcGetPanel() const { return m_pcPanel; }
    const ParamRef& cGetParamRef() const { return m_cParamRef; }
    uint32_t ulGetStyle() const { return m_ulStyle; }
    const CXPRect& cGetControlRect() const { return m_cRect; }
    bool bIsHovered() const { return m_bHover != 0; }
    void vSetToolTip(const CXPString& strText) { m_strToolTip = strText; }
    const CXPString& strGetToolTip() const { return m_strToolTip; }
    // Expires when the control is destroyed: queued work (an editor's commit) checks it first.
    std::weak_ptr<void> cGetLifeToken() const { return m_pcLifeToken; }

    // ---- The change path every editing control follows
    // True when the core allows the parameter to be edited now.
    static bool bIsEnabled(const ParamRef& cRef);
    static bool bIsHidden(const ParamRef& cRef);
    // True when the device locks the parameter against editing (value text boxes show a lock).
    static bool bIsParameterLocked(const ParamRef& cRef);
    // The current value of a parameter, read through the core (all zero without a core).
    static CParamValue cReadValue(const ParamRef& cRef);
    // A value record to execute: the reference, the kind, the value in the word of its kind (the
    // signed word for kind 1, the unsigned word for the others), the other word 0, no text.
    static CParamValue cMakeValue(const ParamRef& cRef, int32_t nKind, int64_t llValue);
    // A text value (kind 6).
    static CParamValue cMakeTextValue(const ParamRef& cRef, const CXPString& strText);
    // Hands a value to the core's command interface with this control's panel as origin and the
    // flags apply, no pass-through, propagate to links, forward to peers. The core appends the
    // rectangles of the panel's controls that show the parameter to vecDirty.
    void vExecute(const CParamValue& cValue, std::vector<CXPRect>& vecDirty);
    // One undo step (type 2) for the gesture that is about to change the parameters: the values
    // the references hold now, owned by this control's panel. The one place where controls, lists
    // and in-place commits record a value change for undo.
    void vRecordUndoStep(const std::vector<ParamRef>& vecRefs);
    void vRecordUndoStep() { vRecordUndoStep({m_cParamRef}); }
    static void vRecordUndoStep(CBaseControlPanel* pOwner, const std::vector<ParamRef>& vecRefs);
    // The undo step of one change a gesture sends (a click, a typed value, a chosen item): recorded
    // as vRecordUndoStep records it when bRecord, and taken back when the scope ends with every
    // reference reading as before (the change was refused, cancelled or equal to what was there), so
    // that the user's next undo never seems to do nothing. A change that touched the undo stack itself
    // (cleared it, added steps of its own) leaves it as it is.
    class CUndoStepScope
    {
    public:
        CUndoStepScope(CBaseControlPanel* pOwner, std::vector<ParamRef> vecRefs, bool bRecord = true);
        ~CUndoStepScope();
        CUndoStepScope(const CUndoStepScope&) = delete;
        CUndoStepScope& operator=(const CUndoStepScope&) = delete;

    private:
        std::vector<ParamRef> m_vecRefs;
        std::vector<CParamValue> m_vecBefore;
        CUndoRedoObject* m_pcStep = nullptr;
        uint64_t m_ullUndoChanges = 0;
    };
    // Hands an undo step a panel built (the RZ8 panel's view commands, the system group panel's EQ
    // band commands) to the core's undo stack, which owns it from then on.
    static void vAddUndoRedoObject(CUndoRedoObject* pStep);
    // A recorder that also receives every step of vRecordUndoStep (the owner and the values before
    // the change), for tests. Returns the previous recorder.
    using UndoRecorder = std::function<void(CBaseControlPanel* pOwner, std::vector<CParamValue>&& vecValues)>;
    static UndoRecorder fnSetUndoRecorder(UndoRecorder fnRecorder);

    // Geometry helpers shared by the panels and the controls (the two below inline: a paint asks
    // them of every control for every rectangle and meter layer it paints).
    // Inside or on the edge of the rectangle.
    static bool bRectContains(const CXPRect& r, const CXPPoint& p);
    // Neither lies wholly to one side of the other (touching edges count as meeting).
    static bool bRectsMeet(const CXPRect& a, const CXPRect& b)
    {
        const CXPRect n = cNormalised(a);
        const CXPRect m = cNormalised(b);
        return !(n.right < m.left || m.right < n.left || n.bottom < m.top || m.bottom < n.top);
    }
    // left <= right and top <= bottom.
    static CXPRect cNormalised(const CXPRect& r)
    {
        return CXPRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom)};
    }

    // ---- Members, in order
    CBaseControlPanel* m_pcPanel; // owns and hosts the control
    ParamRef m_cParamRef;
    uint32_t m_ulStyle;
    CXPRect m_cRect;
    uint8_t m_bHover = 0;
    uint8_t m_bVisible = 1;
    CXPString m_strToolTip;

private:
    std::shared_ptr<char> m_pcLifeToken;
};
