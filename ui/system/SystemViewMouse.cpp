// The system view's mouse: presses, drags (an object stops where it would run into another),
// rubber-band selection, the add-to-group and add-to-link clicks with their refusals, the wheel
// and the context menus.

#include "ui/system/SystemView.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/system/GroupObjectControl.h"
#include "ui/system/LinkObjectControl.h"
#include "ui/system/ModuleObjectControl.h"
#include "ui/system/SystemViewRules.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstdlib>

namespace
{
using Obj = CMoveableObjectControl;

// Works in view pixels. Dirty rectangles are widened with it so that what is drawn just outside an
// object or the rubber band is repainted too.
CXPRect cGrow(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left - n, r.top - n, r.right + n, r.bottom + n};
}

// Compares addresses only and never looks into p, so it may be asked about an object that could
// have been deleted while a menu or message box was running events. Callers rely on this before
// they use a kept pointer again.
bool bContains(const std::vector<Obj*>& v, const Obj* p)
{
    return std::find(v.begin(), v.end(), p) != v.end();
}

// World coordinates of a drag stay within 0 .. limit - size.
uint32_t ulClampWorld(int64_t n, uint32_t ulSize)
{
    // With a width of 100 the largest position is 9900. A size above WORLD_LIMIT gives 0 instead
    // of a negative bound, which keeps the clamp's lower bound from exceeding its upper one.
    const int64_t nMax = std::max<int64_t>(0, static_cast<int64_t>(CSystemView::WORLD_LIMIT) - ulSize);
    // The input is signed and 64 bits wide so that a drag past the left or top edge arrives as a
    // negative number and becomes 0; as an unsigned word it would wrap to a huge coordinate.
    return static_cast<uint32_t>(std::clamp<int64_t>(n, 0, nMax));
}
} // namespace

// ---------------------------------------------------------------- geometry rules

bool CSystemView::bAnyCornerInRect(const CXPRect& a, const CXPRect& b)
{
    // Edges count as inside, so a corner lying exactly on the border of b is a hit.
    auto bIn = [&](int32_t x, int32_t y)
    { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; };
    // Only the corners of a are tested, so the order of the arguments matters. An object 0..100 by
    // 0..50 is hit by a band 90..200 by 40..80 through its corner (100, 50).
    return bIn(a.left, a.top) || bIn(a.right, a.top) || bIn(a.left, a.bottom) || bIn(a.right, a.bottom);
}

// Finds on which side of pOther the moving object was at ullOld and, if the new position reaches
// or crosses the facing edge, sets it flush against that edge. Each axis is judged without looking
// at the other, so the caller must first make sure that the two rectangles meet; otherwise an
// object far above or below would stop a sideways move too. The corrected position goes back
// through ulNewX and ulNewY, and the result is its view rectangle.
CXPRect CSystemView::cResolveDragCollision(uint64_t ullOld, uint32_t& ulNewX, uint32_t& ulNewY, Obj* pOther,
                                           uint32_t ulWidth)
{
    const int64_t oldX = static_cast<uint32_t>(ullOld & 0xFFFFFFFFu);
    // A packed position holds x in the low 32 bits and y in the high 32 bits. All further
    // arithmetic is signed 64-bit, so differences and sums cannot wrap.
    const int64_t oldY = static_cast<uint32_t>(ullOld >> 32);
    const int64_t ox = pOther->m_ulWorldX;
    const int64_t oy = pOther->m_ulWorldY;
    const int64_t ow = pOther->m_ulWidth;
    const int64_t w = ulWidth;
    const int64_t h = Obj::OBJECT_HEIGHT;
    int64_t x = ulNewX;
    int64_t y = ulNewY;
    // Touching already counts as blocked. If the objects overlapped at the old position on both
    // axes, none of the four tests applies and the move is left alone, so overlapping objects can
    // still be pulled apart.
    if (oldY + h <= oy && oy <= y + h)
        y = oy - h; // the other lies wholly below the old place
    if (oy + h <= oldY && y <= oy + h)
        y = oy + h; // wholly above
    const int64_t e = ox + ow;
    if (x <= e && e <= oldX)
        x = e; // wholly to the left
    // Example with a width of 100: old x 0, the other at 150, new x 60. 0 + 100 <= 150 and 150 <=
    // 160 both hold, so x becomes 150 - 100 = 50.
    if (oldX + w <= ox && ox <= x + w)
        x = ox - w; // wholly to the right
    ulNewX = static_cast<uint32_t>(std::max<int64_t>(x, 0));
    ulNewY = static_cast<uint32_t>(std::max<int64_t>(y, 0));
    auto n = [](double d) { return static_cast<int32_t>(static_cast<int64_t>(d)); };
    // Back to view pixels: world units scaled by the zoom, less the scroll origin.
    // vStopAtObstacles ignores this rectangle and uses only the corrected coordinates.
    return CBaseControl::cNormalised(
        CXPRect{n(dScaled(ulNewX)) - m_cScrollOrigin.x, n(dScaled(ulNewY)) - m_cScrollOrigin.y,
                n(dScaled(static_cast<double>(ulNewX) + w)) - m_cScrollOrigin.x,
                n(dScaled(static_cast<double>(ulNewY) + h)) - m_cScrollOrigin.y});
}

// On entry ulX and ulY hold the wanted position, on return the one reached. Positions are only
// worked out here; moving the object and placing it is left to the caller.
void CSystemView::vStopAtObstacles(Obj* pMoving, uint64_t ullOld, uint32_t& ulX, uint32_t& ulY,
                                   bool bSkipSelection)
{
    // The move is taken in steps shorter than half an object, each from where the last one ended
    // and stopped by the objects its rectangle meets: a fast pointer cannot carry an object through
    // another. A step that gets nowhere ends the move there.
    constexpr int64_t STEP = 25;
    const int64_t nTargetX = ulX;
    const int64_t nTargetY = ulY;
    int64_t cx = static_cast<uint32_t>(ullOld & 0xFFFFFFFFu);
    int64_t cy = static_cast<uint32_t>(ullOld >> 32);
    while (cx != nTargetX || cy != nTargetY)
    {
        // Each axis advances by at most 25 units on its own: from (0, 0) to (60, 10) the steps are
        // (25, 10), (50, 10) and (60, 10). The differences are taken signed so that moves to the
        // left and upwards work as well.
        uint32_t x = static_cast<uint32_t>(cx + std::clamp(nTargetX - cx, -STEP, STEP));
        uint32_t y = static_cast<uint32_t>(cy + std::clamp(nTargetY - cy, -STEP, STEP));
        // The side from which an obstacle is approached is judged from the start of this step, not
        // from the start of the whole move, since the object may have slid round a corner in
        // between.
        const uint64_t ullCur = Obj::ullPackPosition(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
        // Repeated until a pass changes nothing.
        for (size_t nPass = 0; nPass <= m_vecObjects.size() + 1; ++nPass)
        {
            // Stopping at one object can bring the rectangle up against another that this pass has
            // already checked, hence the further passes. Their number is bounded by the object
            // count plus two, so the loop ends in any case.
            bool bChanged = false;
            for (Obj* pOther : m_vecObjects)
            {
                // With bSkipSelection the selected objects are no obstacles, because they are
                // about to travel along with the pressed one.
                if (pOther == pMoving || (bSkipSelection && bContains(m_vecSelection, pOther)))
                    continue;
                // The meeting test uses view rectangles while the correction works in world units.
                // The other objects must therefore have been placed for the current zoom and
                // scroll origin, which is why vOnMouse places them all again after either changes.
                if (!CBaseControl::bRectsMeet(pMoving->cViewRectAt(x, y), pOther->cGetControlRect()))
                    continue;
                uint32_t nx = x;
                uint32_t ny = y;
                cResolveDragCollision(ullCur, nx, ny, pOther, pMoving->m_ulWidth);
                if (nx != x || ny != y)
                {
                    x = nx;
                    y = ny;
                    bChanged = true;
                }
            }
            if (!bChanged)
                break;
        }
        // The move ends only when neither axis advanced. An object held on x while y still has
        // some way to go carries on and slides along the obstacle.
        if (x == cx && y == cy)
            break;
        cx = x;
        cy = y;
    }
    ulX = static_cast<uint32_t>(cx);
    ulY = static_cast<uint32_t>(cy);
}

// ---------------------------------------------------------------- events

void CSystemView::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                           std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // Taken before the base class runs, since its handling of the wheel and the scroll bars can
    // change both; the comparison at the end needs the old values.
    const int32_t lZoomBefore = m_lZoom;
    const CXPPoint cOriginBefore = m_cScrollOrigin;
    // Must come first: the cases below work with the zoom, scroll origin, captured control and
    // scroll bar state as the base leaves them.
    CZoomableControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        vPress(cPoint, vecDirty);
        break;
    case MOUSE_LEFT_UP:
        vRelease(cPoint, vecDirty);
        break;
    case MOUSE_RIGHT_DOWN:
        vRightPress(cPoint);
        break;
    case MOUSE_MOVE:
        if (m_bDragging)
            vDragTo(cPoint, vecDirty);
        // While the bars are being used the view scrolls under the objects, so their rectangles
        // are recomputed and the core is told to update the meter layers.
        if (bIsThumbDragging() || m_bScrollBarPress)
        {
            vPlaceAllObjects();
            vecDirty.push_back(cWholeView());
            // The message carries the first device as its argument, and front() on an empty vector
            // is undefined, hence the test.
            if (m_pcCore && !m_pcCore->m_vecDevices.empty())
                SendUIMessage(
                    m_pcCore, UIMSG_UPDATE_SYSVIEW_METER_LAYERS,
                    static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_pcCore->m_vecDevices.front())), 0);
        }
        // Objects are only marked while the band moves; m_vecSelection is filled on release, when
        // bAppend is set.
        if (m_bRubberBand)
            vTrackBand(cPoint, vecDirty, false);
        break;
    case MOUSE_WHEEL:
    {
        // The captured control may be null or something other than a moveable object, and the cast
        // yields null for both.
        auto* pCaptured = dynamic_cast<Obj*>(m_pcCaptureControl);
        if (m_bDragging && pCaptured && bContains(m_vecObjects, pCaptured))
        {
            // The dragged object stays under the pointer.
            const double s = dUpdateZoom();
            // View to world: the scroll origin plus the pointer, divided by the zoom. With origin
            // 200, pointer 100 and zoom 0.5 this gives 600. The clamp then keeps the object's full
            // width inside the world.
            const uint32_t x =
                ulClampWorld(static_cast<int64_t>((m_cScrollOrigin.x + cPoint.x) / s), pCaptured->m_ulWidth);
            const uint32_t y =
                ulClampWorld(static_cast<int64_t>((m_cScrollOrigin.y + cPoint.y) / s), Obj::OBJECT_HEIGHT);
            pCaptured->m_ulWorldX = x;
            pCaptured->m_ulWorldY = y;
            m_cPressPoint = cPoint;
            m_cDragStartPos = CXPPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
        }
        vPlaceAllObjects();
        vecDirty.push_back(cWholeView());
        if (m_pcCore && !m_pcCore->m_vecDevices.empty())
            SendUIMessage(m_pcCore, UIMSG_UPDATE_SYSVIEW_METER_LAYERS,
                          static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_pcCore->m_vecDevices.front())),
                          0);
        break;
    }
    default:
        break;
    }
    // Any change of zoom or scroll (arrows, pages, panning) moves every object on the view.
    if (m_lZoom != lZoomBefore || m_cScrollOrigin.x != cOriginBefore.x ||
        m_cScrollOrigin.y != cOriginBefore.y)
    {
        vPlaceAllObjects();
        vecDirty.push_back(cWholeView());
    }
}

// Handles a press in order: membership clicks if a mode is on, then the start of a drag if an
// object lies under the pointer, then the start of a rubber band on empty canvas. A link click
// that hits a candidate ends the press there; a group click goes on to the drag part, so the same
// press can also take hold of the module.
void CSystemView::vPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    bool bDone = false;
    if (m_bAddToGroupMode)
    {
        // Copied: a refusal's message box runs events, and a device's report handled meanwhile may
        // take objects away; one that has gone is not asked about.
        const std::vector<Obj*> vecObjects = m_vecObjects;
        for (Obj* p : vecObjects)
            if (bContains(m_vecObjects, p) && p->nGetType() == Obj::SYSVIEW_OBJECT_MODULE &&
                CBaseControl::bRectContains(p->cGetControlRect(), cPoint))
                vToggleGroupMembership(p, vecDirty);
    }
    else if (m_bAddToLinkMode)
    {
        for (Obj* p : m_vecObjects)
        {
            const int32_t t = p->nGetType();
            if ((t == Obj::SYSVIEW_OBJECT_MODULE || t == Obj::SYSVIEW_OBJECT_INPUT_CHANNEL) &&
                CBaseControl::bRectContains(p->cGetControlRect(), cPoint))
            {
                vToggleLinkMembership(p, vecDirty);
                bDone = true;
                // Leaving the loop at once also matters for safety of the iteration: a refusal's
                // message box runs events that may change m_vecObjects, and the iterator is not
                // used after the call.
                break;
            }
        }
    }
    if (bDone)
        return;

    if (m_vecObjects.empty())
        vLeaveModes();
    else if (!m_bDragging)
    {
        if (Obj* p = pcObjectAt(cPoint))
        {
            m_bDragging = true;
            // The undo step is put off until the first move, so a click that moves nothing leaves
            // no step behind.
            m_bDragUndoStored = false;
            m_pcDragUndoRecord = nullptr;
            m_cPressPoint = cPoint;
            m_cDragStartPos =
                CXPPoint{static_cast<int32_t>(p->m_ulWorldX), static_cast<int32_t>(p->m_ulWorldY)};
            // Without a selection there is nothing to carry along and nothing to unmark.
            if (m_vecSelection.empty())
                return;
            // Pressing a selected object keeps the selection, and the whole set is dragged.
            if (bContains(m_vecSelection, p))
            {
                for (Obj* q : m_vecSelection)
                    if (q != p)
                    {
                        // Followers are later moved from these start positions by the pressed
                        // object's total offset, so they have to be recorded before the first
                        // move.
                        q->m_ulDragStartX = q->m_ulWorldX;
                        q->m_ulDragStartY = q->m_ulWorldY;
                    }
                return;
            }
            // Pressing an object outside the selection drops the selection and drags that object
            // alone. The mark on the object and the entry in m_vecSelection are separate, so both
            // are cleared.
            for (Obj* q : m_vecSelection)
            {
                q->vSetSelected(false);
                vecDirty.push_back(q->cGetControlRect());
            }
            m_vecSelection.clear();
            return;
        }
        vLeaveModes();
        // Goes through all objects, not just m_vecSelection, because members marked for a group or
        // link carry the mark without being in the selection.
        for (Obj* q : m_vecObjects)
        {
            q->vSetSelected(false);
            vecDirty.push_back(q->cGetControlRect());
        }
    }

    // A press on a scroll bar must not open a band, or scrolling would select objects.
    if (!m_bAddToGroupMode && !m_bAddToLinkMode && !bIsThumbDragging() && !m_bScrollBarPress)
    {
        m_cBandStart = cPoint;
        m_cBandEnd = cPoint;
        m_bRubberBand = true;
    }
    // The old selection goes as soon as a band can start; vRelease builds the new one through
    // vTrackBand.
    m_vecSelection.clear();
}

// Moves the pressed object first, then the other selected objects by the distance it really
// covered, then checks the pressed object once more against where they ended. World positions
// change on every mouse move, but the places are stored only on release.
void CSystemView::vDragTo(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    auto* pCaptured = dynamic_cast<Obj*>(m_pcCaptureControl);
    // The capture is gone after a refused membership click, and a device's report may have removed
    // the object in mid-drag; in both cases the move is ignored.
    if (!pCaptured || !bContains(m_vecObjects, pCaptured))
        return;
    const double s = dUpdateZoom();
    // Always measured from the start of the drag, so rounding does not add up and an object held
    // by an obstacle catches up once the pointer is clear. Start 300, press at 100, pointer at 150
    // and zoom 0.5 give 300 + (300 - 200) = 400.
    int64_t x =
        static_cast<uint32_t>(m_cDragStartPos.x) + static_cast<int64_t>(cPoint.x / s - m_cPressPoint.x / s);
    int64_t y =
        static_cast<uint32_t>(m_cDragStartPos.y) + static_cast<int64_t>(cPoint.y / s - m_cPressPoint.y / s);
    if (m_bAlignToGrid)
    {
        // Integer division rounds down to the grid of 10, so 137 becomes 130. Obstacles are
        // applied afterwards and may leave the object off the grid, flush against its neighbour.
        x = x >= 0 ? x / 10 * 10 : 0;
        y = y >= 0 ? y / 10 * 10 : 0;
    }
    uint32_t ulX = ulClampWorld(x, pCaptured->m_ulWidth);
    uint32_t ulY = ulClampWorld(y, Obj::OBJECT_HEIGHT);

    // Kept for the second sweep at the end, which has to start from the place held before this
    // mouse move.
    const uint64_t ullBefore = pCaptured->ullGetWorldPosition();
    vStopAtObstacles(pCaptured, ullBefore, ulX, ulY, true);

    // The old place is marked for redrawing before the move and the new one after it; leaving out
    // either would leave a trace or an undrawn object.
    vecDirty.push_back(cGrow(pCaptured->cGetControlRect(), 10));
    if (!m_bDragUndoStored)
    {
        // Done once per drag and before the world position changes. The record is remembered so
        // that vCancelMouse can take exactly this step back.
        m_bDragUndoStored = true;
        if (m_pcCore)
        {
            m_pcDragUndoRecord = pcCreateUndoObject(pCaptured->cGetParamRef());
            m_pcCore->vAddUndoRedoObject(m_pcDragUndoRecord);
        }
    }
    pCaptured->m_ulWorldX = ulX;
    pCaptured->m_ulWorldY = ulY;
    vPlaceObject(pCaptured);
    vecDirty.push_back(cGrow(pCaptured->cGetControlRect(), 10));
    if (pCaptured->nGetType() == Obj::SYSVIEW_OBJECT_MODULE && m_pcCore)
    {
        CDevice* pDevice = m_pcCore->pcGetDevice(pCaptured->cGetParamRef().ulDeviceId);
        const uint64_t ullDevice = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pDevice));
        SendUIMessage(m_pcCore, UIMSG_UPDATE_SYSVIEW_METER_LAYERS, ullDevice, 0);
        if (pDevice)
            SendUIMessage(m_pcCore, UIMSG_UPDATE_SYSVIEW_METERS, ullDevice, 0);
    }

    if (m_vecSelection.empty())
        return;
    // The offset is what the pressed object achieved after clamping and obstacles, not what the
    // pointer asked for. If the pointer asks for 80 and an obstacle allows 50, the followers move
    // 50 and the formation holds.
    const int64_t dx = static_cast<int64_t>(ulX) - static_cast<uint32_t>(m_cDragStartPos.x);
    const int64_t dy = static_cast<int64_t>(ulY) - static_cast<uint32_t>(m_cDragStartPos.y);
    for (Obj* q : m_vecSelection)
    {
        if (q == pCaptured)
            continue;
        // Each follower is limited by the world's edge and its own obstacles. Being computed from
        // its start position, it returns to its place in the formation when the drag moves back.
        uint32_t qx = ulClampWorld(static_cast<int64_t>(q->m_ulDragStartX) + dx, q->m_ulWidth);
        uint32_t qy = ulClampWorld(static_cast<int64_t>(q->m_ulDragStartY) + dy, Obj::OBJECT_HEIGHT);
        // Here selected objects count as obstacles too, including the pressed one at its new
        // place, so members of the selection cannot be pushed onto each other.
        vStopAtObstacles(q, q->ullGetWorldPosition(), qx, qy, false);
        vecDirty.push_back(q->cGetControlRect());
        q->m_ulWorldX = qx;
        q->m_ulWorldY = qy;
        vPlaceObject(q);
        vecDirty.push_back(q->cGetControlRect());
    }
    // The pressed object again, against everything (a follower may have stopped in its way).
    uint32_t cx = ulX;
    uint32_t cy = ulY;
    vStopAtObstacles(pCaptured, ullBefore, cx, cy, false);
    if (cx != ulX || cy != ulY)
    {
        pCaptured->m_ulWorldX = cx;
        pCaptured->m_ulWorldY = cy;
        vPlaceObject(pCaptured);
        vecDirty.push_back(cGrow(pCaptured->cGetControlRect(), 10));
    }
}

// Marks the objects with a corner inside the band from m_cBandStart to cPoint and unmarks those
// that only the previous band reached. Objects near neither band are left untouched, which keeps
// the redraw small.
void CSystemView::vTrackBand(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty, bool bAppend)
{
    // Normalised because the band may be pulled up or to the left, which puts its end before its
    // start.
    const CXPRect rOld = cGrow(
        CBaseControl::cNormalised(CXPRect{m_cBandStart.x, m_cBandStart.y, m_cBandEnd.x, m_cBandEnd.y}), 5);
    m_cBandEnd = cPoint;
    const CXPRect rNew =
        CBaseControl::cNormalised(CXPRect{m_cBandStart.x, m_cBandStart.y, m_cBandEnd.x, m_cBandEnd.y});
    for (Obj* p : m_vecObjects)
    {
        const CXPRect& r = p->cGetControlRect();
        if (bAnyCornerInRect(r, rNew))
        {
            p->vSetSelected(true);
            vecDirty.push_back(r);
            // Guards against a second entry: a duplicate would be moved, and sent its release,
            // twice.
            if (bAppend && !bContains(m_vecSelection, p))
                m_vecSelection.push_back(p);
        }
        else if (bAnyCornerInRect(r, rOld) && p->bIsSelected())
        {
            p->vSetSelected(false);
            vecDirty.push_back(r);
        }
    }
    vecDirty.push_back(cGrow(rNew, 5));
    vecDirty.push_back(rOld);
}

void CSystemView::vRelease(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    // A view that fits stays fitting.
    if (m_lZoom == m_lMinZoom)
    {
        // Whether the view was fitting has to be asked before this call, because moved objects can
        // change the minimum zoom. If it did change, the zoom follows it.
        vUpdateMinimumZoom();
        if (m_lZoom != m_lMinZoom)
        {
            vSetZoom(m_lMinZoom);
            vPlaceAllObjects();
            vecDirty.push_back(cWholeView());
        }
    }
    auto* pCaptured = dynamic_cast<Obj*>(m_pcCaptureControl);
    // Reached, for example, after a refused group click: the refusal dropped the capture, but
    // vPress had still switched dragging on, so it is switched off here.
    if (!m_pcCaptureControl && !m_bRubberBand)
    {
        vecDirty.push_back(cWholeView());
        m_bDragging = false;
        return;
    }
    if (pCaptured && bContains(m_vecObjects, pCaptured))
    {
        vecDirty.push_back(cGrow(pCaptured->cGetControlRect(), 10));
        // The objects that moved along store their own positions.
        const std::vector<Obj*> vecFollowers = m_vecSelection;
        // Goes through a copy and checks that each follower still exists, since handling the
        // release may change the lists.
        for (Obj* q : vecFollowers)
            if (q != pCaptured && bContains(m_vecObjects, q))
                q->vOnMouse(MOUSE_LEFT_UP, cPoint, 0, vecDirty, 0);
    }
    else
        vecDirty.push_back(cWholeView());
    m_bDragging = false;
    // From here on the undo step is permanent; with the record forgotten, a later cancel cannot
    // take it back.
    m_pcDragUndoRecord = nullptr;
    m_pcCaptureControl = nullptr;
    if (m_bRubberBand)
    {
        // The last call fills m_vecSelection with the objects inside the final band.
        vTrackBand(cPoint, vecDirty, true);
        m_bRubberBand = false;
    }
}

void CSystemView::vCancelMouse(std::vector<CXPRect>& vecDirty)
{
    auto* pCaptured = dynamic_cast<Obj*>(m_pcCaptureControl);
    if (m_bDragging && pCaptured && bContains(m_vecObjects, pCaptured))
    {
        // Nothing of the drag was stored yet (a release stores the places): the objects go back.
        pCaptured->m_ulWorldX = static_cast<uint32_t>(m_cDragStartPos.x);
        pCaptured->m_ulWorldY = static_cast<uint32_t>(m_cDragStartPos.y);
        // A selection that survives the press always contains the pressed object, and vPress
        // recorded start positions for its other members, so these values belong to the current
        // drag.
        for (Obj* q : m_vecSelection)
            if (q != pCaptured && bContains(m_vecObjects, q))
            {
                q->m_ulWorldX = q->m_ulDragStartX;
                q->m_ulWorldY = q->m_ulDragStartY;
            }
        vPlaceAllObjects();
        if (m_pcCore && m_pcDragUndoRecord)
            m_pcCore->bTakeBackUndoRedoObject(m_pcDragUndoRecord);
    }
    // Marks made by an unfinished band have no entry in m_vecSelection yet, which is how they are
    // told apart here.
    if (m_bRubberBand)
        for (Obj* p : m_vecObjects)
            if (p->bIsSelected() && !bContains(m_vecSelection, p))
                p->vSetSelected(false);
    m_bDragging = false;
    m_bRubberBand = false;
    m_pcDragUndoRecord = nullptr;
    // Called last because the code above still needs the captured control.
    CZoomableControlPanel::vCancelMouse(vecDirty);
    vecDirty.push_back(cWholeView());
}

// ---------------------------------------------------------------- membership clicks

void CSystemView::vSendMembership(const ParamRef& cRef)
{
    // The undo object is made before the command goes out, so that it is not built from the
    // changed membership.
    if (m_pcCore)
        m_pcCore->vAddUndoRedoObject(pcCreateUndoObject(cRef));
    std::vector<CXPRect> vecDirty;
    // The value is 1 for adding and removing alike; the method number inside cRef tells which is
    // meant. The dirty list collected here is not passed on.
    vSend(CBaseControl::cMakeValue(cRef, PVT_ONOFF, 1), &vecDirty, nullptr);
}

// Membership decides the direction: a member is removed (method 105), any other module is added
// (104). Removal can fail only on a busy device; adding checks bands, then room, then busy, and
// the first failure picks the warning. Room and busy matter only for devices that hold group
// records themselves.
void CSystemView::vToggleGroupMembership(Obj* pObject, std::vector<CXPRect>&)
{
    const ParamRef r = pObject->cGetParamRef();
    const int32_t lGroup = m_ulActiveGroupId;
    const int32_t lDevice = r.ulDeviceId;
    const bool bRecords = m_pcRules->bDeviceHoldsGroupRecords(lDevice);
    auto vRefuse = [&](const char* pchText)
    {
        vWarn(pchText);
        // Without a captured object vDragTo does nothing, so a refused click cannot drag the
        // module along.
        m_pcCaptureControl = nullptr;
    };
    if (m_pcRules->bIsSystemGroupMember(lGroup, r))
    {
        if (bRecords && m_pcRules->bIsDeviceBusy(lDevice))
            return vRefuse(TEXT_BUSY);
        return vSendMembership(ParamRef{PARAMREF_SYSTEM_GROUP, lGroup, -3, 105, lDevice, r.ulExData1});
    }
    if (!m_pcRules->bCanTakeSystemGroup(lGroup, r))
        return vRefuse(TEXT_NO_BANDS);
    if (bRecords && !m_pcRules->bHasRoomInSystemGroup(lDevice, lGroup))
        return vRefuse(TEXT_GROUP_ROOM);
    if (bRecords && m_pcRules->bIsDeviceBusy(lDevice))
        return vRefuse(TEXT_BUSY);
    vSendMembership(ParamRef{PARAMREF_SYSTEM_GROUP, lGroup, -3, 104, lDevice, r.ulExData1});
}

// Works like the group toggle with separate methods per kind: 113 adds an input and 114 a module,
// 115 removes an input and 116 a module. Adding has one more check, that the object is not already
// in a link according to the device's records.
void CSystemView::vToggleLinkMembership(Obj* pObject, std::vector<CXPRect>&)
{
    const ParamRef r = pObject->cGetParamRef();
    const int32_t lKind = pObject->nGetType();
    const bool bInput = lKind == Obj::SYSVIEW_OBJECT_INPUT_CHANNEL;
    const int32_t lLink = m_ulActiveLinkId;
    const int32_t lDevice = r.ulDeviceId;
    // An input's index is kept in ulChIdx of its reference, a module's in ulExData1.
    const int32_t lIndex = bInput ? r.ulChIdx : r.ulExData1;
    const bool bRecords = m_pcRules->bDeviceHoldsGroupRecords(lDevice);
    auto vRefuse = [&](const char* pchText)
    {
        vWarn(pchText);
        m_pcCaptureControl = nullptr;
    };
    if (m_pcRules->bIsLinkMember(lKind, lLink, r))
    {
        if (bRecords && m_pcRules->bIsDeviceBusy(lDevice))
            return vRefuse(TEXT_BUSY);
        return vSendMembership(ParamRef{PARAMREF_LINK_GROUP, lLink, -4, bInput ? 115 : 116, lDevice, lIndex});
    }
    if (!m_pcRules->bCanAddToLink(lKind, lLink, r))
    {
        // The rules answer only yes or no, so the reason is worked out here: an existing link with
        // 16 or more members is full, and everything else, a link that no longer exists included,
        // gets the type text.
        const bool bFull =
            m_pcRules->bLinkExists(lLink) && m_pcRules->nGetLinkMemberCount(lLink) >= LINK_MAX_MEMBERS;
        return vRefuse(bFull ? TEXT_LINK_FULL : TEXT_LINK_TYPE);
    }
    if (bRecords && !m_pcRules->bHasRoomInLink(lDevice, lLink))
        return vRefuse(TEXT_LINK_ROOM);
    if (bRecords && m_pcRules->bIsObjectInLinkGroup(lDevice, lKind, r))
        return vRefuse(TEXT_IN_LINK);
    if (bRecords && m_pcRules->bIsDeviceBusy(lDevice))
        return vRefuse(TEXT_BUSY);
    vSendMembership(ParamRef{PARAMREF_LINK_GROUP, lLink, -4, bInput ? 113 : 114, lDevice, lIndex});
}

// ---------------------------------------------------------------- context menus

std::vector<CSystemView::CMenuItem> CSystemView::vecCanvasMenu()
{
    return {{"Create Group", MENU_CREATE_GROUP}, {"Create Link", MENU_CREATE_LINK}};
}

std::vector<CSystemView::CMenuItem> CSystemView::vecModuleMenu()
{
    return {{"Rename Module", MENU_RENAME_MODULE},
            {"Show Module Membership", MENU_SHOW_MODULE_MEMBERSHIP},
            {"Create Group", MENU_CREATE_GROUP},
            {"Create Link", MENU_CREATE_LINK}};
}

std::vector<CSystemView::CMenuItem> CSystemView::vecInputMenu()
{
    return {{"Rename Input", MENU_RENAME_INPUT},
            {"Show Input Membership", MENU_SHOW_INPUT_MEMBERSHIP},
            {"Create Group", MENU_CREATE_GROUP},
            {"Create Link", MENU_CREATE_LINK}};
}

// These tags belong to the group object's own handler, unlike those of the canvas, module and
// input menus, which go to vOnContextCommand.
std::vector<CSystemView::CMenuItem> CSystemView::vecGroupMenu()
{
    return {{"Rename Group", CGroupObjectControl::MENU_RENAME_GROUP},
            {"Show Modules", CGroupObjectControl::MENU_SHOW_MODULES},
            {"Add/Remove Modules", CGroupObjectControl::MENU_ADD_REMOVE_MODULES},
            {"Open Group EQ", CGroupObjectControl::MENU_OPEN_GROUP_EQ},
            {"Delete Group", CGroupObjectControl::MENU_DELETE_GROUP}};
}

std::vector<CSystemView::CMenuItem> CSystemView::vecLinkMenu()
{
    return {{"Rename Link", CLinkObjectControl::MENU_RENAME_LINK},
            {"Show Members", CLinkObjectControl::MENU_SHOW_MEMBERS},
            {"Add/Remove Items", CLinkObjectControl::MENU_ADD_REMOVE_ITEMS},
            {"Delete Link", CLinkObjectControl::MENU_DELETE_LINK}};
}

// Each tag travels as its action's data. Since 0 stands for a dismissed menu, no item may use 0 as
// its tag.
int32_t CSystemView::nRunMenu(const std::vector<CMenuItem>& vecItems)
{
    QMenu cMenu(QStringLiteral("Contextual Menu"));
    cMenu.setObjectName(QStringLiteral("Contextual Menu"));
    for (const CMenuItem& c : vecItems)
        cMenu.addAction(QString::fromUtf8(c.pchTitle))->setData(c.nTag);
    QAction* pcChosen = CDialogRunner::pcRunPopUpMenu(cMenu);
    return pcChosen ? pcChosen->data().toInt() : 0;
}

void CSystemView::vShowCanvasMenu(const CXPPoint& cPoint)
{
    if (const int32_t nTag = nRunMenu(vecCanvasMenu()))
        vOnContextCommand(nTag, nullptr, cPoint);
}

void CSystemView::vShowModuleMenu(Obj* pObject, const CXPPoint& cPoint)
{
    // Without an object there is nothing to rename or show, so only the creation commands are
    // offered.
    if (const int32_t nTag = nRunMenu(pObject ? vecModuleMenu() : vecCanvasMenu()))
        vOnContextCommand(nTag, pObject, cPoint);
}

void CSystemView::vShowInputMenu(Obj* pObject, const CXPPoint& cPoint)
{
    if (const int32_t nTag = nRunMenu(pObject ? vecInputMenu() : vecCanvasMenu()))
        vOnContextCommand(nTag, pObject, cPoint);
}

void CSystemView::vShowGroupMenu(CGroupObjectControl* pObject)
{
    const int32_t nTag = nRunMenu(vecGroupMenu());
    // The object may have gone while the menu was up.
    if (!nTag || !bContains(m_vecObjects, pObject))
        return;
    if (nTag == CGroupObjectControl::MENU_SHOW_MODULES ||
        nTag == CGroupObjectControl::MENU_ADD_REMOVE_MODULES)
    {
        // Cleared before the command is passed on, because the object's handler may mark members
        // or enter the mode again; clearing afterwards would undo that.
        m_bAddToGroupMode = false;
        vClearAllSelected();
    }
    // Delete Group can remove the object, so pObject must not be used after this call.
    pObject->vOnMenuCommand(nTag);
}

void CSystemView::vShowLinkMenu(CLinkObjectControl* pObject)
{
    const int32_t nTag = nRunMenu(vecLinkMenu());
    if (!nTag || !bContains(m_vecObjects, pObject))
        return;
    if (nTag == CLinkObjectControl::MENU_SHOW_MEMBERS || nTag == CLinkObjectControl::MENU_ADD_REMOVE_ITEMS)
    {
        // Same order as for groups: old marks and mode go first, then the link's handler sets its
        // own.
        m_bAddToLinkMode = false;
        vClearAllSelected();
    }
    pObject->vHandleMenuCommand(nTag);
}

void CSystemView::vRightPress(const CXPPoint& cPoint)
{
    vLeaveModes();
    vClearAllSelected();
    Obj* p = pcObjectAt(cPoint);
    if (!p)
        return vShowCanvasMenu(cPoint);
    // The type number decides the class, which is what makes the static casts below valid.
    switch (p->nGetType())
    {
    case Obj::SYSVIEW_OBJECT_GROUP:
        vShowGroupMenu(static_cast<CGroupObjectControl*>(p));
        break;
    case Obj::SYSVIEW_OBJECT_LINK:
        vShowLinkMenu(static_cast<CLinkObjectControl*>(p));
        break;
    case Obj::SYSVIEW_OBJECT_MODULE:
        vShowModuleMenu(p, cPoint);
        break;
    case Obj::SYSVIEW_OBJECT_INPUT_CHANNEL:
        vShowInputMenu(p, cPoint);
        break;
    default:
        vShowCanvasMenu(cPoint);
        break;
    }
}

void CSystemView::vOnContextCommand(int32_t nCommand, Obj* pObject, const CXPPoint& cPoint)
{
    // Events ran while the menu was open and the object may have gone. With a null pointer the
    // rename and membership commands do nothing, while the creation commands do not need it.
    if (pObject && !bContains(m_vecObjects, pObject))
        pObject = nullptr;
    switch (nCommand)
    {
    case MENU_CREATE_GROUP:
    case MENU_CREATE_LINK:
    {
        const bool bGroup = nCommand == MENU_CREATE_GROUP;
        // Only an object the request has just made counts as the new one.
        const std::vector<Obj*> vecBefore = m_vecObjects;
        // The request returns no result; whether something was created is read from m_vecObjects
        // afterwards. The click position travels in the last two fields of the reference.
        vSend(CBaseControl::cMakeValue(
                  ParamRef{PARAMREF_CORE, 0, 0,
                           bGroup ? CORE_METHOD_UPDATE_SYSTEM_GROUP : CORE_METHOD_UPDATE_LINK_GROUP, cPoint.x,
                           cPoint.y},
                  PVT_ONOFF, 1),
              nullptr, nullptr);
        if (bGroup)
            SendUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        Obj* pNew = m_vecObjects.empty() ? nullptr : m_vecObjects.back();
        // New objects are appended at the end, so only the last one is looked at. It must be
        // absent from the earlier list and of the requested kind; otherwise nothing was created
        // and the command ends.
        if (!pNew || bContains(vecBefore, pNew) ||
            pNew->nGetType() != (bGroup ? Obj::SYSVIEW_OBJECT_GROUP : Obj::SYSVIEW_OBJECT_LINK))
            break;
        const int32_t lId = pNew->cGetParamRef().ulChIdx;
        if (bGroup)
        {
            // Set before the loop because vToggleGroupMembership reads the group from this member.
            m_ulActiveGroupId = lId;
            std::vector<CXPRect> vecDirty;
            // Copied because a refusal runs events that may change the selection; each module is
            // also checked against m_vecObjects.
            const std::vector<Obj*> vecSelected = m_vecSelection;
            for (Obj* q : vecSelected)
                if (q->nGetType() == Obj::SYSVIEW_OBJECT_MODULE && bContains(m_vecObjects, q))
                    vToggleGroupMembership(q, vecDirty);
            // A refusal's message box runs events: the group may have been deleted meanwhile.
            if (!bContains(m_vecObjects, pNew))
                break;
            m_bAddToGroupMode = true;
            vMarkGroupMembers(lId);
            pNew->vSetSelected(true);
            PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
            pNew->vBeginRename();
        }
        else
        {
            pNew->vBeginRename();
            m_bAddToLinkMode = true;
            m_ulActiveLinkId = lId;
            vMarkLinkMembers(lId);
            pNew->vSetSelected(true);
            // A new link does not take in the selected objects as a new group does; its members
            // are added by clicking while the mode is on.
            m_vecSelection.clear();
        }
        break;
    }
    case MENU_RENAME_MODULE:
    case MENU_RENAME_INPUT:
        if (pObject)
            pObject->vBeginRename();
        break;
    case MENU_SHOW_MODULE_MEMBERSHIP:
        if (!pObject)
            break;
        // Old marks are cleared first so that what stays marked afterwards is just the object and
        // what contains it.
        vClearAllSelected();
        pObject->vSetSelected(true);
        vMarkContainingGroupsAndLinks(pObject->cGetParamRef());
        break;
    case MENU_SHOW_INPUT_MEMBERSHIP:
        if (!pObject)
            break;
        vClearAllSelected();
        pObject->vSetSelected(true);
        // Only links are searched, as group membership clicks are offered to modules alone.
        for (Obj* q : m_vecObjects)
            if (q->nGetType() == Obj::SYSVIEW_OBJECT_LINK &&
                m_pcRules->bIsLinkMember(Obj::SYSVIEW_OBJECT_INPUT_CHANNEL, q->cGetParamRef().ulChIdx,
                                         pObject->cGetParamRef()))
                q->vSetSelected(true);
        PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;
    default:
        break;
    }
}
