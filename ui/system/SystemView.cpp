/*
 * Keeps the movable objects of the system view (modules, input channels, groups and links) and
 * draws them on a canvas that scrolls and zooms. An object holds a world position, and its screen
 * rectangle is worked out from that with the present zoom and scroll. New or reported positions
 * are clamped, turned into a view rectangle, nudged down to a free place, turned back into world
 * coordinates and sent to the core where they need storing. Objects stand in two lists,
 * m_vecObjects for searching and m_vecControls for drawing, which have to change together. Marking
 * relies on m_pcRules to tell who is a member.
 */
#include "ui/system/SystemView.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/UndoRedoObject.h"
#include "ui/system/GroupObjectControl.h"
#include "ui/system/InputChannelObjectControl.h"
#include "ui/system/LinkObjectControl.h"
#include "ui/system/ModuleObjectControl.h"
#include "ui/system/SystemViewRules.h"

#include <algorithm>
#include <cstring>

namespace
{
using Obj = CMoveableObjectControl;

constexpr uint32_t COLOUR_MODULE = 0xFFFFFFFF;
constexpr uint32_t COLOUR_GROUP = 0xFFFF9D00;
constexpr uint32_t COLOUR_LINK = 0xFF006CFA;
constexpr uint32_t COLOUR_INPUT = 0xFFD3D3D3;

// The x half of a packed position: 0x0000006400000032 gives 50.
uint32_t ulLowWord(uint64_t ull)
{
    return static_cast<uint32_t>(ull & 0xFFFFFFFFu);
}

// The y half of the same value: 100.
uint32_t ulHighWord(uint64_t ull)
{
    return static_cast<uint32_t>(ull >> 32);
}

// Reported coordinates beyond the limit are read as 0.
uint64_t ullClampReport(uint64_t ull)
{
    // The two axes are judged apart: an x beyond the limit becomes 0 while a good y is kept. A
    // value equal to the limit passes.
    uint32_t x = ulLowWord(ull);
    uint32_t y = ulHighWord(ull);
    if (x > CSystemView::REPORT_LIMIT)
        x = 0;
    if (y > CSystemView::REPORT_LIMIT)
        y = 0;
    return Obj::ullPackPosition(x, y);
}
} // namespace

// Zoom counts in thousandths, 1000 being full size. No objects exist yet, so the minimum set here
// has to be worked out again once there are some.
CSystemView::CSystemView(CCore* pCore)
    : CZoomableControlPanel(pCore), m_pcRules(std::make_unique<CSystemViewRules>(pCore))
{
    vUpdateMinimumZoom();
    vSetZoom(1000);
}

// Objects are taken out of m_vecControls before they are freed, because the base destructors run
// after this one and must not find dangling pointers there. vDeleteObject would not do inside this
// loop: it erases from m_vecObjects, which the loop is walking.
CSystemView::~CSystemView()
{
    m_vecSelection.clear();
    for (Obj* p : m_vecObjects)
    {
        vForgetControl(p);
        m_vecControls.erase(std::remove(m_vecControls.begin(), m_vecControls.end(), p), m_vecControls.end());
        delete p;
    }
    m_vecObjects.clear();
}

// Null brings back the default rules, so m_pcRules is never left empty and the marking methods can
// use it without a test.
void CSystemView::vSetRules(std::unique_ptr<CSystemViewRules> pRules)
{
    m_pcRules = pRules ? std::move(pRules) : std::make_unique<CSystemViewRules>(m_pcCore);
}

CXPString CSystemView::strGetTitle()
{
    return CXPString("System View");
}

void CSystemView::vResize(const CXPRect& cRect)
{
    CZoomableControlPanel::vResize(cRect);
}

// Keys have no effect in this view.
void CSystemView::vOnKey(int32_t, int32_t, std::vector<CXPRect>&) {}

CXPRect CSystemView::cWholeView() const
{
    return cViewRect();
}

// ---------------------------------------------------------------- the core

void CSystemView::vSend(const CParamValue& cValue, std::vector<CXPRect>* pvecDirty, CBaseControlPanel* pPanel,
                        bool bSend)
{
    // Without a core the command is dropped silently. Links and peers are switched on for every
    // command from here; only bSend is left to the caller.
    if (m_pcCore)
        m_pcCore->ulExecuteCommand(cValue, pvecDirty, pPanel,
                                   CExecuteFlags{.bSend = bSend, .bLinks = true, .bPeers = true});
}

// Without a core the answer is a default-made value, which the callers go on to compare as if it
// had been stored.
CParamValue CSystemView::cQuery(const ParamRef& cRef)
{
    return m_pcCore ? m_pcCore->cGetParameter(cRef) : CParamValue();
}

void CSystemView::vWarn(const char* pchText)
{
    bShowMessageBox(CXPString(pchText), 0);
}

// ---------------------------------------------------------------- lists

void CSystemView::vAppendObject(Obj* pObject)
{
    // A new object takes over the present grid setting; vToggleAlignToGrid reaches only those
    // already in the list.
    pObject->m_bSnap = m_bAlignToGrid;
    m_vecControls.push_back(pObject);
    m_vecObjects.push_back(pObject);
}

// Frees one object and removes it from all the lists that may name it. Null is accepted, so
// callers can pass the result of pcFindObject straight in.
void CSystemView::vDeleteObject(Obj* pObject)
{
    if (!pObject)
        return;
    // A drag or hover on the object ends with it: no pointer of the panel may outlive it.
    if (m_pcCaptureControl == pObject)
        m_bDragging = false;
    // Comes after the capture test above, which needs the capture pointer as the drag left it.
    vForgetControl(pObject);
    m_vecSelection.erase(std::remove(m_vecSelection.begin(), m_vecSelection.end(), pObject),
                         m_vecSelection.end());
    m_vecControls.erase(std::remove(m_vecControls.begin(), m_vecControls.end(), pObject),
                        m_vecControls.end());
    m_vecObjects.erase(std::remove(m_vecObjects.begin(), m_vecObjects.end(), pObject), m_vecObjects.end());
    // Last, when no list holds the pointer any more.
    delete pObject;
}

// Finds an object by the numbers in its reference. Modules and inputs need both lId and the device
// id in lKey, since two devices can each have a module 0. Groups and links are found by lId alone
// and ignore lKey. Returns null when nothing matches.
Obj* CSystemView::pcFindObject(int32_t lType, int32_t lId, int32_t lKey)
{
    for (Obj* p : m_vecObjects)
    {
        if (p->nGetType() != lType)
            continue;
        const ParamRef& r = p->cGetParamRef();
        switch (lType)
        {
        // A module's number stands in ulExData1, because its ulChIdx holds the fixed -2 given at
        // creation.
        case Obj::SYSVIEW_OBJECT_MODULE:
            if (r.ulExData1 == lId && r.ulDeviceId == lKey)
                return p;
            break;
        case Obj::SYSVIEW_OBJECT_INPUT_CHANNEL:
            if (r.ulChIdx == lId && r.ulDeviceId == lKey)
                return p;
            break;
        case Obj::SYSVIEW_OBJECT_GROUP:
        case Obj::SYSVIEW_OBJECT_LINK:
            if (r.ulChIdx == lId)
                return p;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// Where objects overlap, the first in list order wins. Hidden objects cannot be hit.
Obj* CSystemView::pcObjectAt(const CXPPoint& cPoint)
{
    for (Obj* p : m_vecObjects)
        if (p->bIsVisible() && CBaseControl::bRectContains(p->cGetControlRect(), cPoint))
            return p;
    return nullptr;
}

// ---------------------------------------------------------------- placement

void CSystemView::vPlaceObject(Obj* pObject)
{
    if (pObject)
        pObject->vUpdateScreenRect();
}

// Needed after a change of zoom or scroll, because the screen rectangles do not follow by
// themselves.
void CSystemView::vPlaceAllObjects()
{
    for (Obj* p : m_vecObjects)
        p->vUpdateScreenRect();
}

// Moves a rectangle straight down until it meets no object; left and right stay as they are. pSkip
// is the object being placed, which would otherwise collide with its own old rectangle. At the
// limit the search ends even if the place is still taken, so the result is not sure to be free.
CXPRect CSystemView::cNudgeFree(CXPRect r, const Obj* pSkip)
{
    // Each nudge moves 10 view pixels; past the placement limit the object stays where it is.
    const int64_t nLimit = static_cast<int64_t>(dScaled(PLACEMENT_LIMIT)) - m_cScrollOrigin.y;
    bool bMoved = true;
    while (bMoved && r.top < nLimit)
    {
        bMoved = false;
        for (Obj* p : m_vecObjects)
        {
            if (p == pSkip || !CBaseControl::bRectsMeet(r, p->cGetControlRect()))
                continue;
            // Jump below this object at once (the same result as 10-pixel steps, without the steps).
            const int32_t nBelow = p->cGetControlRect().bottom + 1;
            // Adding 9 rounds up to whole steps. With r.top 100 and an object ending at 152,
            // nBelow is 153, and (153 - 100 + 9) / 10 gives 6 steps, so top becomes 160. At least
            // one step is taken, so the loop gets on in any case.
            const int32_t nSteps = std::max(1, (nBelow - r.top + 9) / 10);
            r.top += 10 * nSteps;
            r.bottom += 10 * nSteps;
            bMoved = true;
            // Starts the search again from the first object, since the new place may meet one that
            // was already passed.
            break;
        }
    }
    return r;
}

// Gives the view rectangle for a new object of 100 by 50 world units at or below the wished place.
// At full zoom without scrolling, 200,300 gives 200,300,300,350 if that is free. Call it before
// the object is in the list: no object is skipped, so a listed one would collide with itself.
CXPRect CSystemView::cGetFreePlacementRect(uint32_t ulX, uint32_t ulY)
{
    const uint64_t ull = ullClampReport(Obj::ullPackPosition(ulX, ulY));
    const double x = ulLowWord(ull);
    const double y = ulHighWord(ull);
    // Goes through 64 bits because converting a double outside the int32_t range directly is
    // undefined. Fractions are cut off, not rounded.
    auto n = [](double d) { return static_cast<int32_t>(static_cast<int64_t>(d)); };
    const CXPRect r = CBaseControl::cNormalised(
        CXPRect{n(dScaled(x)) - m_cScrollOrigin.x, n(dScaled(y)) - m_cScrollOrigin.y,
                n(dScaled(x + 100)) - m_cScrollOrigin.x, n(dScaled(y + 50) - m_cScrollOrigin.y)});
    return cNudgeFree(r, nullptr);
}

// ---------------------------------------------------------------- creation

void CSystemView::vAddDeviceObject(CMoveableObjectControl* p, const CXPRect& r, const ParamRef& cStored)
{
    // Listed before anything is sent, so that if the command leads back to vUpdateDeviceObject the
    // object is found there and not created a second time.
    vAppendObject(p);
    // Taken from the nudged rectangle, so it can differ from the position that was asked for.
    const uint64_t ullNew = Obj::ullPackPosition(ulViewToWorldX(r.left), ulViewToWorldY(r.top));
    // The object shows its place at once; the device stores a changed one and places it again.
    p->vSetWorldPosition(ullNew);
    vPlaceObject(p);
    // Sends only when the stored position differs; an object that got the place it asked for
    // causes no command.
    if (static_cast<uint64_t>(cQuery(cStored).llValue) != ullNew)
    {
        CParamValue v(cStored);
        v.vSetInt64(static_cast<int64_t>(ullNew));
        // Collected because vSend can fill it, then dropped: the message below redraws the whole
        // main view.
        std::vector<CXPRect> vecDirty;
        vSend(v, &vecDirty, this);
    }
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// The MAC argument is not used. The address is copied from the device the core knows under this
// id.
void CSystemView::vAddModuleObject(int32_t lDeviceId, const uint8_t*, int32_t lModule, uint64_t ullPosition)
{
    const CXPRect r = cGetFreePlacementRect(ulLowWord(ullPosition), ulHighWord(ullPosition));
    auto* p = new CModuleObjectControl(this, r, ParamRef{lDeviceId, -2, -2, 0, lModule, 0}, nullptr,
                                       COLOUR_MODULE, 0);
    // If the core does not know the device, the object keeps the address bytes its constructor
    // left.
    if (CDevice* pDevice = m_pcCore ? m_pcCore->pcGetDevice(lDeviceId) : nullptr)
        std::memcpy(p->m_ucMAC, pDevice->m_ucMAC, sizeof p->m_ucMAC);
    vAddDeviceObject(p, r, p->cGetPositionRef());
}

// The input number goes into ulChIdx, where pcFindObject looks for it, and not into ulExData1 as
// with a module.
void CSystemView::vAddInputChannelObject(int32_t lDeviceId, const uint8_t*, int32_t lInput,
                                         uint64_t ullPosition)
{
    const CXPRect r = cGetFreePlacementRect(ulLowWord(ullPosition), ulHighWord(ullPosition));
    auto* p = new CInputChannelObjectControl(this, r, ParamRef{lDeviceId, lInput, 400, 0, 0, 0}, nullptr,
                                             COLOUR_INPUT, 0);
    vAddDeviceObject(p, r, p->cGetPositionRef());
}

// Takes a view point, unlike the device objects, which start from a packed world position. The
// point is converted, clamped and nudged, and the final place is sent in every case without first
// comparing it with the stored one.
void CSystemView::vAddGroupObject(int32_t lGroupId, const CXPPoint& cViewPoint)
{
    const CXPRect r = cGetFreePlacementRect(ulViewToWorldX(cViewPoint.x), ulViewToWorldY(cViewPoint.y));
    auto* p = new CGroupObjectControl(this, r, ParamRef{PARAMREF_SYSTEM_GROUP, lGroupId, -3, 0, 0, 0},
                                      nullptr, COLOUR_GROUP, 0);
    vAppendObject(p);
    const uint64_t ullNew = Obj::ullPackPosition(ulViewToWorldX(r.left), ulViewToWorldY(r.top));
    p->vSetWorldPosition(ullNew);
    vPlaceObject(p);
    // The same reference that pcCreateUndoObject reads for a group's position; the two have to
    // stay alike for a move to be undone.
    CParamValue v(ParamRef{PARAMREF_SYSTEM_GROUP, lGroupId, 100, 109, 0, 0});
    v.vSetInt64(static_cast<int64_t>(ullNew));
    std::vector<CXPRect> vecDirty;
    vSend(v, &vecDirty, this);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// Follows the same steps as vAddGroupObject for a link.
void CSystemView::vAddLinkObject(int32_t lLinkId, const CXPPoint& cViewPoint)
{
    const CXPRect r = cGetFreePlacementRect(ulViewToWorldX(cViewPoint.x), ulViewToWorldY(cViewPoint.y));
    auto* p = new CLinkObjectControl(this, r, ParamRef{PARAMREF_LINK_GROUP, lLinkId, -4, 0, 0, 0}, nullptr,
                                     COLOUR_LINK, 0);
    vAppendObject(p);
    const uint64_t ullNew = Obj::ullPackPosition(ulViewToWorldX(r.left), ulViewToWorldY(r.top));
    p->vSetWorldPosition(ullNew);
    vPlaceObject(p);
    // Matches the link position reference in pcCreateUndoObject, where the method number is 102
    // instead of the group's 109.
    CParamValue v(ParamRef{PARAMREF_LINK_GROUP, lLinkId, 100, 102, 0, 0});
    v.vSetInt64(static_cast<int64_t>(ullNew));
    std::vector<CXPRect> vecDirty;
    vSend(v, &vecDirty, this);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// ---------------------------------------------------------------- device reports

void CSystemView::vUpdateDeviceObject(int32_t lType, int32_t lDeviceId, int32_t lIndex, bool bPresent,
                                      uint64_t ullPosition)
{
    // Handles four cases: an unknown object reported present is created, an unknown one reported
    // absent is ignored, a known one reported absent is removed, and a known one reported present
    // is moved.
    Obj* p = pcFindObject(lType, lIndex, lDeviceId);
    const bool bModule = lType == Obj::SYSVIEW_OBJECT_MODULE;
    if (!p)
    {
        if (bPresent && bModule)
            vAddModuleObject(lDeviceId, nullptr, lIndex, ullPosition);
        else if (bPresent)
            vAddInputChannelObject(lDeviceId, nullptr, lIndex, ullPosition);
        return;
    }
    if (!bPresent)
    {
        if (bModule)
            vRemoveModuleObject(lDeviceId, nullptr, lIndex);
        else
            vRemoveInputChannelObject(lDeviceId, nullptr, lIndex);
        return;
    }
    const uint64_t ull = ullClampReport(ullPosition);
    // Done before the rectangle is worked out below, so that it comes from the refreshed object.
    if (bModule)
        p->vRefresh();
    else
        p->m_ulWidth = Obj::DEFAULT_WIDTH;
    // p is passed as the object to skip; without that, a report of an unchanged place would push
    // the object down each time.
    const CXPRect r = cNudgeFree(p->cViewRectAt(ulLowWord(ull), ulHighWord(ull)), p);
    const uint64_t ullNew = Obj::ullPackPosition(ulViewToWorldX(r.left), ulViewToWorldY(r.top));
    // The casts rest on pcFindObject having matched lType.
    const ParamRef cStored = bModule ? static_cast<CModuleObjectControl*>(p)->cGetPositionRef()
                                     : static_cast<CInputChannelObjectControl*>(p)->cGetPositionRef();
    p->vSetWorldPosition(ullNew);
    vPlaceObject(p);
    // As in vAddDeviceObject, only a changed position goes back, so a report that agrees with the
    // view ends here and starts no exchange.
    if (static_cast<uint64_t>(cQuery(cStored).llValue) != ullNew)
    {
        CParamValue v(cStored);
        v.vSetInt64(static_cast<int64_t>(ullNew));
        std::vector<CXPRect> vecDirty;
        vSend(v, &vecDirty, nullptr);
    }
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// The MAC is not used; device id and module number are enough to find the object.
void CSystemView::vUpdateModuleObject(int32_t lDeviceId, const uint8_t*, int32_t lModule, bool bPresent,
                                      uint64_t ullPosition)
{
    vUpdateDeviceObject(Obj::SYSVIEW_OBJECT_MODULE, lDeviceId, lModule, bPresent, ullPosition);
}

void CSystemView::vUpdateInputChannelObject(int32_t lDeviceId, const uint8_t*, int32_t lInput, bool bPresent,
                                            uint64_t ullPosition)
{
    vUpdateDeviceObject(Obj::SYSVIEW_OBJECT_INPUT_CHANNEL, lDeviceId, lInput, bPresent, ullPosition);
}

// Places a group or link where a record says. Nothing is nudged and nothing is sent, because the
// position is already the stored one. An unknown marker moves nothing, though the redraw is still
// posted.
void CSystemView::vMoveObjectToPoint(int32_t lId, int32_t lMarker, uint64_t ullPosition)
{
    const int32_t lType = lMarker == PARAMREF_SYSTEM_GROUP ? Obj::SYSVIEW_OBJECT_GROUP
                          : lMarker == PARAMREF_LINK_GROUP ? Obj::SYSVIEW_OBJECT_LINK
                                                           : 0;
    if (Obj* p = lType ? pcFindObject(lType, lId, 0) : nullptr)
    {
        // A device's record is read as reports are: a coordinate beyond the limit (a negative one
        // read unsigned) would put the object where no scrolling reaches it, and zoom to fit down
        // to its floor with it.
        p->vSetWorldPosition(ullClampReport(ullPosition));
        vPlaceObject(p);
    }
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// ---------------------------------------------------------------- removal

void CSystemView::vRemoveModuleObject(int32_t lDeviceId, const uint8_t*, int32_t lModule)
{
    // The whole selection goes, not only this object, even when no object is found.
    m_vecSelection.clear();
    vDeleteObject(pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, lModule, lDeviceId));
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CSystemView::vRemoveInputChannelObject(int32_t lDeviceId, const uint8_t*, int32_t lInput)
{
    m_vecSelection.clear();
    vDeleteObject(pcFindObject(Obj::SYSVIEW_OBJECT_INPUT_CHANNEL, lInput, lDeviceId));
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CSystemView::vRemoveGroupObject(int32_t lGroupId)
{
    // Clicks no longer edit the membership of a group that has gone (an undo of its creation, a
    // peer's deletion): they would be refused with a text about bands, or sent for nothing.
    if (m_bAddToGroupMode && m_ulActiveGroupId == lGroupId)
        m_bAddToGroupMode = false;
    vDeleteObject(pcFindObject(Obj::SYSVIEW_OBJECT_GROUP, lGroupId, 0));
}

void CSystemView::vRemoveLinkObject(int32_t lLinkId)
{
    // Only the mode for this very link ends; adding to another link goes on.
    if (m_bAddToLinkMode && m_ulActiveLinkId == lLinkId)
        m_bAddToLinkMode = false;
    vDeleteObject(pcFindObject(Obj::SYSVIEW_OBJECT_LINK, lLinkId, 0));
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CSystemView::vRemoveDeviceObjects(int32_t lDeviceId)
{
    m_vecSelection.clear();
    // Walks from the end because vDeleteObject erases the entry at i. The entries still to be
    // visited lie below i and do not shift.
    for (size_t i = m_vecObjects.size(); i-- > 0;)
    {
        Obj* p = m_vecObjects[i];
        const int32_t t = p->nGetType();
        // The type is tested as well because a group or link keeps a marker, not a device, in
        // ulDeviceId.
        if ((t == Obj::SYSVIEW_OBJECT_MODULE || t == Obj::SYSVIEW_OBJECT_INPUT_CHANNEL) &&
            p->cGetParamRef().ulDeviceId == lDeviceId)
            vDeleteObject(p);
    }
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CSystemView::vRemoveAllObjects()
{
    m_vecSelection.clear();
    m_pcHoverControl = nullptr;
    // Ends because each call erases the object it is given from m_vecObjects.
    while (!m_vecObjects.empty())
        vDeleteObject(m_vecObjects.back());
    m_bDragging = false;
    m_bRubberBand = false;
}

// ---------------------------------------------------------------- marking, grid, modes

void CSystemView::vMarkGroupMembers(int32_t lGroupId)
{
    // Only sets marks. Modules that are not members keep the mark they had, so clear first with
    // vClearAllSelected if only the members should show.
    for (Obj* p : m_vecObjects)
        if (p->nGetType() == Obj::SYSVIEW_OBJECT_MODULE &&
            m_pcRules->bIsSystemGroupMember(lGroupId, p->cGetParamRef()))
            p->vSetSelected(true);
}

void CSystemView::vMarkLinkMembers(int32_t lLinkId)
{
    // Links can hold inputs as well as modules, so the rules are given the type too. Here also,
    // marks are set and not cleared.
    for (Obj* p : m_vecObjects)
    {
        const int32_t t = p->nGetType();
        if ((t == Obj::SYSVIEW_OBJECT_MODULE || t == Obj::SYSVIEW_OBJECT_INPUT_CHANNEL) &&
            m_pcRules->bIsLinkMember(t, lLinkId, p->cGetParamRef()))
            p->vSetSelected(true);
    }
}

// An object that is not in the view is passed over without notice.
void CSystemView::vFlagMemberObject(bool bModule, int32_t lDeviceId, int32_t lIndex, bool bMember)
{
    Obj* p = pcFindObject(bModule ? Obj::SYSVIEW_OBJECT_MODULE : Obj::SYSVIEW_OBJECT_INPUT_CHANNEL, lIndex,
                          lDeviceId);
    if (p)
        p->vSetSelected(bMember);
}

// The reverse of the two marking methods above: for one module, marks the groups and links that
// contain it.
void CSystemView::vMarkContainingGroupsAndLinks(const ParamRef& cModule)
{
    for (Obj* p : m_vecObjects)
    {
        // Meaningful only for links and groups, where ulChIdx is the id; a module has -2 there,
        // but the type tests below keep it from being used.
        const int32_t lId = p->cGetParamRef().ulChIdx;
        if (p->nGetType() == Obj::SYSVIEW_OBJECT_LINK &&
            m_pcRules->bIsLinkMember(Obj::SYSVIEW_OBJECT_MODULE, lId, cModule))
            p->vSetSelected(true);
        else if (p->nGetType() == Obj::SYSVIEW_OBJECT_GROUP && m_pcRules->bIsSystemGroupMember(lId, cModule))
            p->vSetSelected(true);
    }
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// Clears the marks on the objects; this method does not itself empty m_vecSelection.
void CSystemView::vClearAllSelected()
{
    for (Obj* p : m_vecObjects)
        p->vSetSelected(false);
}

void CSystemView::vToggleAlignToGrid()
{
    m_bAlignToGrid = !m_bAlignToGrid;
    for (Obj* p : m_vecObjects)
        p->m_bSnap = m_bAlignToGrid;
}

// The two modes exclude each other, so the other one is switched off first. Marks already set are
// left as they are.
void CSystemView::vEnterAddToGroupMode(int32_t lGroupId)
{
    m_bAddToLinkMode = false;
    m_bAddToGroupMode = true;
    m_ulActiveGroupId = lGroupId;
    vMarkGroupMembers(lGroupId);
}

// Mirrors vEnterAddToGroupMode, with the link's id and members.
void CSystemView::vEnterAddToLinkMode(int32_t lLinkId)
{
    m_bAddToGroupMode = false;
    m_bAddToLinkMode = true;
    m_ulActiveLinkId = lLinkId;
    vMarkLinkMembers(lLinkId);
}

// The active ids are left behind, so they count only while their mode flag is set.
void CSystemView::vLeaveModes()
{
    m_bAddToGroupMode = false;
    m_bAddToLinkMode = false;
}

// ---------------------------------------------------------------- undo

CUndoRedoObject* CSystemView::pcCreateUndoObject(const ParamRef& r)
{
    // The record gets the values that reverse the request r. Membership changes are reversed by
    // the opposite request; everything else is taken as a move and reversed by the stored
    // position.
    auto* pRecord = new CUndoRedoObject(10, static_cast<void*>(this));
    auto vAddOnOff = [&](const ParamRef& c)
    {
        auto* p = new CParamValue(CBaseControl::cMakeValue(c, PVT_ONOFF, 1));
        pRecord->vAddValue(p);
    };
    // Reads the value as it is now, so the record has to be made before the move is carried out;
    // otherwise it would hold the new position.
    auto vAddCurrent = [&](const ParamRef& c) { pRecord->vAddValue(new CParamValue(cQuery(c))); };

    // Has to come before the plain link test further down, which would take these requests for
    // moves. Request 113 is undone by 115, and 116 by 114.
    if (r.ulDeviceId == PARAMREF_LINK_GROUP && r.ulMthd >= 113 && r.ulMthd <= 116)
    {
        // 113 <-> 115 (input), 114 <-> 116 (module); then the link marks its members again.
        const int32_t nInverse = r.ulMthd <= 114 ? r.ulMthd + 2 : r.ulMthd - 2;
        vAddOnOff(ParamRef{PARAMREF_LINK_GROUP, r.ulChIdx, -4, nInverse, r.ulExData1, r.ulExData2});
        vAddOnOff(ParamRef{PARAMREF_LINK_GROUP, r.ulChIdx, -4, 112, 0, 0});
    }
    else if (r.ulDeviceId == PARAMREF_SYSTEM_GROUP && (r.ulMthd == 104 || r.ulMthd == 105))
    {
        // Swaps 104 and 105 and adds request 110 after it, as the link case adds 112. The inverse
        // comes first so that the second request finds the membership already restored.
        vAddOnOff(ParamRef{PARAMREF_SYSTEM_GROUP, r.ulChIdx, -3, r.ulMthd == 104 ? 105 : 104, r.ulExData1,
                           r.ulExData2});
        vAddOnOff(ParamRef{PARAMREF_SYSTEM_GROUP, r.ulChIdx, -3, 110, 0, 0});
    }
    else if (r.ulDeviceId == PARAMREF_LINK_GROUP)
        vAddCurrent(ParamRef{PARAMREF_LINK_GROUP, r.ulChIdx, 100, 102, 0, 0});
    else if (r.ulDeviceId == PARAMREF_SYSTEM_GROUP)
        vAddCurrent(ParamRef{PARAMREF_SYSTEM_GROUP, r.ulChIdx, 100, 109, 0, 0});
    else if (r.ulChIdx == -2)
        vAddCurrent(ParamRef{r.ulDeviceId, -2, 100, 119, r.ulExData1, 0});
    else
        vAddCurrent(ParamRef{r.ulDeviceId, r.ulChIdx, 401, 406, 0, 0});
    return pRecord;
}

// ---------------------------------------------------------------- zoom and content

CXPPoint CSystemView::cGetContentSize()
{
    // Starts from the view size, so the content is never smaller than the view before scaling. The
    // sums use 64 bits so that large coordinates cannot overflow.
    int64_t a = m_cViewSize.x;
    int64_t b = m_cViewSize.y;
    for (Obj* p : m_vecObjects)
    {
        const int64_t x = p->m_ulWorldX;
        const int64_t y = p->m_ulWorldY;
        // Objects beyond 9999 do not stretch the content. An object at x 1000 with width 100 in a
        // view 800 wide gives 1000 + 100 + 25 = 1125; one that ends at 1120 then changes nothing.
        if (x <= 9999 && a < x + p->m_ulWidth)
            a = x + p->m_ulWidth + 25;
        // Height is fixed at 50, and 75 is that plus the same margin of 25.
        if (b < y + 50 && y <= 9999)
            b = y + 75;
    }
    const double s = dUpdateZoom();
    return CXPPoint{static_cast<int32_t>(a * s), static_cast<int32_t>(b * s)};
}

// Finds the largest zoom at which all objects fit, judged from the rightmost edge and the lowest
// top. The result lies between 0 and 1000.
int32_t CSystemView::nComputeFitZoom()
{
    uint64_t X = 0;
    uint64_t Y = 0;
    for (Obj* p : m_vecObjects)
    {
        Y = std::max<uint64_t>(Y, p->m_ulWorldY);
        X = std::max<uint64_t>(X, static_cast<uint64_t>(p->m_ulWorldX) + p->m_ulWidth);
    }
    const uint64_t W = static_cast<uint64_t>(std::max(0, m_cViewSize.x));
    const uint64_t H = static_cast<uint64_t>(std::max(0, m_cViewSize.y));
    // The 65 is an object's height of 50 plus a margin of 15. A view of 800 by 600 with a right
    // edge of 1585 and a top of 535 gives 500 across and 1000 down, so 500 is taken. The margins
    // also keep the divisors above zero when there are no objects, and the cap of 1000 then
    // decides.
    const uint64_t ullFit = std::min({W * 1000 / (X + 15), H * 1000 / (Y + 65), uint64_t{1000}});
    return static_cast<int32_t>(ullFit);
}

// Worked out from the present objects and view size only, so it has to be called again when either
// changes.
void CSystemView::vUpdateMinimumZoom()
{
    vSetMinimumZoom(nComputeFitZoom());
}

// Objects are placed last, because their rectangles depend on both the new zoom and the new scroll
// origin.
void CSystemView::vResetZoom()
{
    CZoomableControlPanel::vResetZoom();
    vSetScrollOrigin(0, 0);
    vPlaceAllObjects();
}

// ---------------------------------------------------------------- meters and drawing

CXPRect CSystemView::cGetObjectMeterRect(const CXPRect& R, int32_t nCount)
{
    // The strip starts 10 below the top and ends 10 above the bottom; an object less than 20 high
    // gives no height and not a negative one.
    const int32_t nTop = R.top + 10;
    const int32_t nBottom = nTop + std::max(0, R.bottom - (R.top + 20));
    const int32_t m = static_cast<int32_t>(dUpdateZoom() * 8);
    const int32_t nStep = m + m / 2;
    // At full zoom m is 8 and a step is 12. For an object with its right edge at 100 and 4 bars,
    // nEdge is 100 - 60 = 40, and the shift of 12 puts the left edge at 52. That leaves 48, four
    // steps.
    const int32_t nEdge = R.right - (nCount + 1) * nStep;
    const int32_t nShift = static_cast<int32_t>(m * 1.5);
    // The strip holds the n bars and ends at the object's right edge, never beyond it.
    const int32_t nLeft = std::min(nEdge, R.right) + nShift;
    const int32_t nRight = std::max(nLeft, R.right);
    return CXPRect{nLeft, nTop, nRight, nBottom};
}

// An input has one bar and a module one for each way; groups and links have none and are skipped.
void CSystemView::vGetMeterLayerRects(std::vector<CXPRect>& vecRects)
{
    for (Obj* p : m_vecObjects)
    {
        int32_t n = 0;
        if (p->nGetType() == Obj::SYSVIEW_OBJECT_INPUT_CHANNEL)
            n = 1;
        else if (p->nGetType() == Obj::SYSVIEW_OBJECT_MODULE)
            n = static_cast<CModuleObjectControl*>(p)->nGetWayCount();
        if (n == 0)
            continue;
        const CXPRect r = cGetObjectMeterRect(p->cGetControlRect(), n);
        // At a very small zoom m becomes 0 and the strip has no width; such strips are left out.
        if (!r.bIsEmpty())
            vecRects.push_back(r);
    }
}

// The same strips as in vGetMeterLayerRects, but only for one device. They are appended to the
// list.
void CSystemView::vGetDeviceRects(CDevice* pDevice, std::vector<CXPRect>& vecRects)
{
    if (!pDevice)
        return;
    for (Obj* p : m_vecObjects)
    {
        if (p->cGetParamRef().ulDeviceId != pDevice->m_ulDeviceId)
            continue;
        int32_t n = 0;
        if (p->nGetType() == Obj::SYSVIEW_OBJECT_INPUT_CHANNEL)
            n = 1;
        else if (p->nGetType() == Obj::SYSVIEW_OBJECT_MODULE)
            n = static_cast<CModuleObjectControl*>(p)->nGetWayCount();
        if (n == 0)
            continue;
        const CXPRect r = cGetObjectMeterRect(p->cGetControlRect(), n);
        if (!r.bIsEmpty())
            vecRects.push_back(r);
    }
}

// The devices draw their own parts over the objects. A device is looked up by id at each paint, so
// objects whose device the core no longer knows are passed over.
void CSystemView::vDrawDeviceOverlays(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!m_pcCore)
        return;
    for (Obj* p : m_vecObjects)
    {
        const int32_t t = p->nGetType();
        if (t != Obj::SYSVIEW_OBJECT_MODULE && t != Obj::SYSVIEW_OBJECT_INPUT_CHANNEL)
            continue;
        CDevice* pDevice = m_pcCore->pcGetDevice(p->cGetParamRef().ulDeviceId);
        if (!pDevice || !CBaseControl::bRectsMeet(p->cGetControlRect(), rDirty))
            continue;
        // The number sits in a different field for each type, as in pcFindObject.
        const int32_t nIndex =
            t == Obj::SYSVIEW_OBJECT_MODULE ? p->cGetParamRef().ulExData1 : p->cGetParamRef().ulChIdx;
        pDevice->cDrawSystemObjectPart(&cContext, p->cGetControlRect(), nIndex, t);
    }
}

void CSystemView::vDrawCanvas(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Comes first so that the bars drawn at the end match the present content and scroll.
    vUpdateScrollBars();
    cContext.vBeginPath();
    cContext.vAddRect(cGfxRect(rDirty));
    cContext.vClip(EFillRule::NonZero);
    vDrawBackground(cContext, rDirty);
    vDrawGrid(cContext, rDirty);
    // The band can be dragged up or to the left, which puts its end before its start, hence the
    // normalising.
    if (m_bRubberBand)
        vStrokeRoundedRectColour(
            cContext,
            CBaseControl::cNormalised(CXPRect{m_cBandStart.x, m_cBandStart.y, m_cBandEnd.x, m_cBandEnd.y}), 1,
            1, CXPColour(ulGetHighlightColour()));
    vDrawScrollBars(cContext, rDirty);
}

void CSystemView::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Paired with the restore at the end. The clips set here and in vDrawCanvas stay in force
    // until then, so an early return in between would leave the context clipped.
    cContext.vSaveGState();
    cContext.vBeginPath();
    cContext.vAddRect(cGfxRect(rDirty));
    cContext.vClip(EFillRule::NonZero);
    vDrawCanvas(cContext, rDirty);
    if (m_pcCore)
    {
        // The captured control is left out here and drawn after the loop, so that an object being
        // dragged lies on top of the others.
        for (CBaseControl* p : m_vecControls)
            if (p != m_pcCaptureControl && p->bIsVisible() && CBaseControl::bRectsMeet(p->cGetRect(), rDirty))
                p->vDraw(cContext, rDirty);
        if (m_pcCaptureControl && m_pcCaptureControl->bIsVisible())
            m_pcCaptureControl->vDraw(cContext, rDirty);
    }
    // After the controls, which would otherwise cover the overlays.
    vDrawDeviceOverlays(cContext, rDirty);
    cContext.vRestoreGState();
    // The meter layers are refreshed by their own timer: asking for a redraw from inside a paint
    // would only schedule the next paint, for ever.
}
