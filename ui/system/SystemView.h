#pragma once
// The system view: the zoomable canvas of the main window on which the installation is shown as
// moveable objects, one per loaded module of a device, per device input channel, per system group
// and per link. It keeps the objects' positions in world units, creates, places, moves and removes
// objects when devices, groups and links report, draws them with the devices' own overlays, and
// turns the user's gestures (selection, drags, membership clicks, context menus) into commands to
// the core, each with its undo step (type 10).
//
// Every object is held twice: in the panel's control list (drawn, hit-tested and given the mouse by
// the panel base) and in m_vecObjects; both lists gain and lose an object together.
//
// Main thread only: the devices' reports reach it through messages queued to the main thread.

#include "ui/system/ZoomableControlPanel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CDevice;
class CGroupObjectControl;
class CLinkObjectControl;
class CMoveableObjectControl;
class CSystemViewRules;
class CUndoRedoObject;

class CSystemView : public CZoomableControlPanel
{
public:
    // Warning texts of the membership rules.
    static constexpr const char* TEXT_BUSY =
        "Please wait for device to finish receiving/sending settings, then try again.";
    static constexpr const char* TEXT_NO_BANDS =
        "Cannot add channel due to insufficient available Delay or EQ bands.";
    static constexpr const char* TEXT_GROUP_ROOM =
        "Device already contains the maximum amount of groups in the device, or modules in the group";
    static constexpr const char* TEXT_LINK_FULL = "Unable to add to the link, the link is full.";
    static constexpr const char* TEXT_LINK_TYPE =
        "Module is unable to be added to the link, the Modules in the link "
        "don't match the module type being added.";
    static constexpr const char* TEXT_LINK_ROOM =
        "Device already contains the maximum amount of links in the device, or objects in the link";
    static constexpr const char* TEXT_IN_LINK = "Object is already apart of a Link";
    // Members a link holds at most.
    static constexpr int32_t LINK_MAX_MEMBERS = 16;
    // Positions made by dragging stay within 0 .. WORLD_LIMIT - width.
    static constexpr uint32_t WORLD_LIMIT = 10000;
    // Reported coordinates above this are read as 0.
    static constexpr uint32_t REPORT_LIMIT = 1000000;
    // Placement nudges stop here: an object is never pushed where scrolling cannot reach it.
    static constexpr uint32_t PLACEMENT_LIMIT = 9950;

    // Context-menu commands handled by the view.
    enum : int32_t
    {
        MENU_CREATE_GROUP = 1,
        MENU_CREATE_LINK = 2,
        MENU_RENAME_MODULE = 7,
        MENU_SHOW_MODULE_MEMBERSHIP = 8,
        MENU_RENAME_INPUT = 9,
        MENU_SHOW_INPUT_MEMBERSHIP = 10,
    };

    explicit CSystemView(CCore* pCore);
    ~CSystemView() override;

    // ---- Overridden operations
    void vGetDeviceRects(CDevice* pDevice, std::vector<CXPRect>& vecRects) override;
    // Canvas (background, grid, rubber band, bars), the objects meeting the dirty rectangle (the
    // captured one last), then the devices' overlays.
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vResize(const CXPRect& cRect) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    // A drag ends as cancelled: the objects go back to where it took them from and its undo step
    // is taken back; a rubber band ends without selecting.
    void vCancelMouse(std::vector<CXPRect>& vecDirty) override;
    // Keys change nothing on the system view.
    void vOnKey(int32_t nKey, int32_t nSecond, std::vector<CXPRect>& vecDirty) override;
    CXPString strGetTitle() override;
    CXPPoint cGetContentSize() override;
    // The fit zoom of the objects for the view size becomes the minimum zoom.
    void vUpdateMinimumZoom() override;
    // Zoom to fit, then origin 0 and every object re-placed.
    void vResetZoom() override;
    CUndoRedoObject* pcCreateUndoObject(const ParamRef& cRef) override;

    // ---- Creation
    void vAddModuleObject(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModule, uint64_t ullPosition);
    void vAddInputChannelObject(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lInput,
                                uint64_t ullPosition);
    void vAddGroupObject(int32_t lGroupId, const CXPPoint& cViewPoint);
    void vAddLinkObject(int32_t lLinkId, const CXPPoint& cViewPoint);

    // ---- Device reports
    void vUpdateModuleObject(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModule, bool bPresent,
                             uint64_t ullPosition);
    void vUpdateInputChannelObject(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lInput, bool bPresent,
                                   uint64_t ullPosition);
    // A group (marker -3) or link (marker -4) moved by a device record.
    void vMoveObjectToPoint(int32_t lId, int32_t lMarker, uint64_t ullPosition);

    // ---- Removal
    void vRemoveModuleObject(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModule);
    void vRemoveInputChannelObject(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lInput);
    void vRemoveGroupObject(int32_t lGroupId);
    void vRemoveLinkObject(int32_t lLinkId);
    void vRemoveDeviceObjects(int32_t lDeviceId);
    void vRemoveAllObjects();

    // ---- Look-up and placement
    CMoveableObjectControl* pcFindObject(int32_t lType, int32_t lId, int32_t lKey);
    void vPlaceObject(CMoveableObjectControl* pObject);
    void vPlaceAllObjects();
    // The first free 100 x 50 view rectangle at or below the world position.
    CXPRect cGetFreePlacementRect(uint32_t ulX, uint32_t ulY);

    // ---- Marking, grid, modes
    void vMarkGroupMembers(int32_t lGroupId);
    void vMarkLinkMembers(int32_t lLinkId);
    void vMarkContainingGroupsAndLinks(const ParamRef& cModule);
    // The module (bModule) or input object of the device, when shown, marked as a member of the group or
    // link just changed, or unmarked (the caller redraws).
    void vFlagMemberObject(bool bModule, int32_t lDeviceId, int32_t lIndex, bool bMember);
    void vClearAllSelected();
    void vToggleAlignToGrid();
    bool bGetAlignToGrid() const { return m_bAlignToGrid; }
    // Add-to-group mode for the group (the group menu's "Add/Remove Modules").
    void vEnterAddToGroupMode(int32_t lGroupId);
    // Add-to-link mode for the link (the link menu's "Add/Remove Items").
    void vEnterAddToLinkMode(int32_t lLinkId);
    void vLeaveModes();

    // ---- Mouse helpers
    void vToggleGroupMembership(CMoveableObjectControl* pObject, std::vector<CXPRect>& vecDirty);
    void vToggleLinkMembership(CMoveableObjectControl* pObject, std::vector<CXPRect>& vecDirty);
    CXPRect cResolveDragCollision(uint64_t ullOld, uint32_t& ulNewX, uint32_t& ulNewY,
                                  CMoveableObjectControl* pOther, uint32_t ulWidth);
    static bool bAnyCornerInRect(const CXPRect& a, const CXPRect& b);
    void vOnContextCommand(int32_t nCommand, CMoveableObjectControl* pObject, const CXPPoint& cPoint);

    // ---- Context menus (titled "Contextual Menu")
    void vShowCanvasMenu(const CXPPoint& cPoint);
    void vShowModuleMenu(CMoveableObjectControl* pObject, const CXPPoint& cPoint);
    void vShowInputMenu(CMoveableObjectControl* pObject, const CXPPoint& cPoint);
    void vShowGroupMenu(CGroupObjectControl* pObject);
    void vShowLinkMenu(CLinkObjectControl* pObject);
    // The items (title, tag) of each menu, in order.
    struct CMenuItem
    {
        const char* pchTitle;
        int32_t nTag;
    };
    static std::vector<CMenuItem> vecCanvasMenu();
    static std::vector<CMenuItem> vecModuleMenu();
    static std::vector<CMenuItem> vecInputMenu();
    static std::vector<CMenuItem> vecGroupMenu();
    static std::vector<CMenuItem> vecLinkMenu();
    // Pops a menu up; the chosen tag, or 0 when dismissed.
    static int32_t nRunMenu(const std::vector<CMenuItem>& vecItems);

    // ---- Meters and overlays
    void vGetMeterLayerRects(std::vector<CXPRect>& vecRects) override;
    CXPRect cGetObjectMeterRect(const CXPRect& r, int32_t nCount);
    void vDrawDeviceOverlays(IGraphicsContext& cContext, const CXPRect& rDirty);
    void vDrawCanvas(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- The core
    // Executes a command through the core (apply, links, peers) with the dirty list and the panel.
    // bSend clear: the device only mirrors the change (page commands of a double click).
    virtual void vSend(const CParamValue& cValue, std::vector<CXPRect>* pvecDirty, CBaseControlPanel* pPanel,
                       bool bSend = true);
    CParamValue cQuery(const ParamRef& cRef);
    // A warning sheet with the text.
    void vWarn(const char* pchText);
    // Replaces the membership rules (tests, families that keep group records); null restores the base.
    void vSetRules(std::unique_ptr<CSystemViewRules> pRules);
    CSystemViewRules& cRules() { return *m_pcRules; }
    const std::vector<CMoveableObjectControl*>& vecGetObjects() const { return m_vecObjects; }
    const std::vector<CMoveableObjectControl*>& vecGetSelection() const { return m_vecSelection; }
    // The object under the view point, first in list order, or null.
    CMoveableObjectControl* pcObjectAt(const CXPPoint& cPoint);

    // ---- Members, in order (after those of CZoomableControlPanel)
    std::vector<CMoveableObjectControl*> m_vecObjects; // owned
    std::vector<CMoveableObjectControl*> m_vecSelection;
    bool m_bAlignToGrid = false;
    bool m_bDragging = false;
    bool m_bDragUndoStored = false;
    CUndoRedoObject* m_pcDragUndoRecord = nullptr; // the drag's step, while it may be taken back
    CXPPoint m_cDragStartPos;                      // world (unsigned words)
    CXPPoint m_cPressPoint;
    bool m_bAddToGroupMode = false;
    bool m_bAddToLinkMode = false;
    CXPPoint m_cBandStart;
    CXPPoint m_cBandEnd;
    bool m_bRubberBand = false;
    int32_t m_ulActiveGroupId = 0;
    int32_t m_ulActiveLinkId = 0;

private:
    // Adds a new object to both lists.
    void vAppendObject(CMoveableObjectControl* pObject);
    // Appends a device's object made at r, shows it there and has the device store its place under
    // cStored.
    void vAddDeviceObject(CMoveableObjectControl* p, const CXPRect& r, const ParamRef& cStored);
    // Takes the object out of both lists and every pointer of the panel, then deletes it.
    void vDeleteObject(CMoveableObjectControl* pObject);
    // A device's report for a module or input object (shared by both kinds).
    void vUpdateDeviceObject(int32_t lType, int32_t lDeviceId, int32_t lIndex, bool bPresent,
                             uint64_t ullPosition);
    // Moves the rectangle down by 10 view pixels while it meets another object (not pSkip).
    CXPRect cNudgeFree(CXPRect r, const CMoveableObjectControl* pSkip);
    // Stops a proposed position at every object it would run into (not pMoving, not in vecSkip),
    // sweeping from the old position so that a fast drag cannot jump through an obstacle.
    void vStopAtObstacles(CMoveableObjectControl* pMoving, uint64_t ullOld, uint32_t& ulX, uint32_t& ulY,
                          bool bSkipSelection);
    // Rubber band to the point; bAppend adds the selected objects to m_vecSelection (release).
    void vTrackBand(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty, bool bAppend);
    void vDragTo(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
    void vPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
    void vRelease(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
    void vRightPress(const CXPPoint& cPoint);
    // Sends a membership command after its undo step.
    void vSendMembership(const ParamRef& cRef);
    // Fit zoom of the objects for the view size.
    int32_t nComputeFitZoom();
    // The view rectangle of the whole view.
    CXPRect cWholeView() const;

    std::unique_ptr<CSystemViewRules> m_pcRules;
};
