/*
 * Builds the nine side panels as one set, frees them again, and passes the core's calls on to
 * whichever panel a call names. This class keeps no panel pointer of its own: cCreateSidePanels
 * hands the set out, and later calls bring the panel back as an argument. A null panel makes a
 * forwarder do nothing or return a neutral value such as false, null or -1. The system group
 * panels at the end are made one by one outside the set, and reach their own type through
 * pcGroupPanel. A few forwarders do more than pass on, chiefly by unpacking stored positions for
 * the system view.
 */
#include "ui/system/SystemSidePanels.h"

#include "core/Device.h"
#include "ui/system/BatchFirmwarePanel.h"
#include "ui/system/GroupObjectControl.h"
#include "ui/system/LayoutPanel.h"
#include "ui/system/LinkingPanel.h"
#include "ui/system/RemoteFileConfigPanel.h"
#include "ui/system/SystemGroupControlPanel.h"
#include "ui/system/SystemSnapshotPanel.h"
#include "ui/system/SidebarView.h"
#include "ui/system/SysMonPanel.h"
#include "ui/system/SystemView.h"
#include "ui/system/ToolbarView.h"

#include <string>

// The set is returned by value, but that copies only the pointers. Whoever receives it holds the
// panels until it gives the set back to vDeleteSidePanels.
CSidePanelSet CSystemSidePanels::cCreateSidePanels(CCore& core)
{
    CSidePanelSet set;
    // Each panel is entered twice, under its own type for the typed calls and in apcBase under its
    // slot number for calls common to all panels. Both entries point to the same object.
    set.pLayoutPanel = new CLayoutPanel(&core);
    set.apcBase[SIDE_PANEL_LAYOUT] = set.pLayoutPanel;
    set.pSysMonPanel = new CSysMonPanel(&core);
    set.apcBase[SIDE_PANEL_SYSMON] = set.pSysMonPanel;
    set.pLinkingPanel = new CLinkingPanel(&core);
    set.apcBase[SIDE_PANEL_LINKING] = set.pLinkingPanel;
    set.pSnapshotPanel = new CSystemSnapshotPanel(&core);
    set.apcBase[SIDE_PANEL_SNAPSHOT] = set.pSnapshotPanel;
    set.pRemoteFileConfigPanel = new CRemoteFileConfigPanel(&core);
    set.apcBase[SIDE_PANEL_REMOTE_FILE] = set.pRemoteFileConfigPanel;
    set.pToolbarView = new CToolbarView(&core);
    set.apcBase[SIDE_PANEL_TOOLBAR] = set.pToolbarView;
    set.pSidebarView = new CSidebarView(&core);
    set.apcBase[SIDE_PANEL_SIDEBAR] = set.pSidebarView;
    set.pSystemView = new CSystemView(&core);
    set.apcBase[SIDE_PANEL_SYSTEM_VIEW] = set.pSystemView;
    set.pBatchFirmwarePanel = new CBatchFirmwarePanel(&core);
    set.apcBase[SIDE_PANEL_BATCH_FIRMWARE] = set.pBatchFirmwarePanel;
    return set;
}

// Deletes through the typed pointers only. The apcBase entries are second pointers to the same
// objects, so deleting those as well would free each panel twice. The set is const and its
// pointers are not cleared, so the caller must not use it or pass it in again afterwards.
void CSystemSidePanels::vDeleteSidePanels(const CSidePanelSet& set)
{
    // A panel added to cCreateSidePanels needs its own line here. A null entry is harmless, since
    // delete ignores null.
    delete set.pLayoutPanel;
    delete set.pSysMonPanel;
    delete set.pLinkingPanel;
    delete set.pSnapshotPanel;
    delete set.pRemoteFileConfigPanel;
    delete set.pToolbarView;
    delete set.pSidebarView;
    delete set.pSystemView;
    delete set.pBatchFirmwarePanel;
}

// Empties the view but leaves the view itself in place, ready for new objects.
void CSystemSidePanels::vRemoveAllObjects(CSystemView* pView)
{
    if (pView)
        pView->vRemoveAllObjects();
}

void CSystemSidePanels::vRefresh(CLinkingPanel* pPanel)
{
    if (pPanel)
        pPanel->vRefresh();
}

// The value that came with the request is not used; the panel gets no argument and has to work
// from what it holds itself.
void CSystemSidePanels::vAddDeviceToLink(CLinkingPanel* pPanel, const CParamValue&)
{
    if (pPanel)
        pPanel->vAddDeviceToLink();
}

void CSystemSidePanels::vRemoveSelectedDeviceMember(CLinkingPanel* pPanel)
{
    if (pPanel)
        pPanel->vRemoveSelectedDeviceMember();
}

// Neither the value nor the rectangle list is touched, so the caller learns of no area to redraw
// from this call.
void CSystemSidePanels::vAddChannelToLink(CLinkingPanel* pPanel, const CParamValue&, std::vector<CXPRect>&)
{
    if (pPanel)
        pPanel->vAddChannelToLink();
}

void CSystemSidePanels::vRemoveSelectedChannelMember(CLinkingPanel* pPanel)
{
    if (pPanel)
        pPanel->vRemoveSelectedChannelMember();
}

void CSystemSidePanels::vRefresh(CRemoteFileConfigPanel* pPanel)
{
    if (pPanel)
        pPanel->vRefresh();
}

// The device pointer goes on as it is, without a null test here; only the panel is tested.
void CSystemSidePanels::vRemoveDeviceTargets(CRemoteFileConfigPanel* pPanel, CDevice* pDevice)
{
    if (pPanel)
        pPanel->vRemoveDeviceTargets(pDevice);
}

// Only the request number reaches the panel. Its bool result is dropped, so a caller cannot tell
// from here whether the operation ran.
void CSystemSidePanels::vRunEditorOperation(CRemoteFileConfigPanel* pPanel, int32_t lRequest,
                                            const CParamValue&, std::vector<CXPRect>&)
{
    if (pPanel)
        pPanel->bRunEditorOperation(lRequest);
}

void CSystemSidePanels::vRebuildDeviceList(CBatchFirmwarePanel* pPanel)
{
    if (pPanel)
        pPanel->vRebuildDeviceList();
}

// Without a panel no update can be running, so null gives false.
bool CSystemSidePanels::bIsUpdateRunning(CBatchFirmwarePanel* pPanel)
{
    return pPanel && pPanel->bIsUpdateRunning();
}

void CSystemSidePanels::vOnDeviceFailed(CBatchFirmwarePanel* pPanel, int32_t lDeviceId)
{
    if (pPanel)
        pPanel->vOnDeviceFailed(lDeviceId);
}

// A refusal takes the same way as a failure, but with a text of its own. Code 7 gives "Failed:
// Device Reported Error Code 7"; a negative code is shown with its sign.
void CSystemSidePanels::vOnDeviceRefusedFirmware(CBatchFirmwarePanel* pPanel, int32_t lDeviceId,
                                                 int32_t lCode)
{
    if (pPanel)
        pPanel->vOnDeviceFailed(lDeviceId, "Failed: Device Reported Error Code " + std::to_string(lCode));
}

void CSystemSidePanels::vStartUpdate(CBatchFirmwarePanel* pPanel)
{
    if (pPanel)
        pPanel->vStartUpdate();
}

void CSystemSidePanels::vSetDeviceSelected(CBatchFirmwarePanel* pPanel, const CParamValue& cValue)
{
    if (pPanel)
        pPanel->vSetDeviceSelected(cValue);
}

// A null panel counts as nothing selected.
bool CSystemSidePanels::bIsDeviceSelected(CBatchFirmwarePanel* pPanel, int32_t lDeviceId)
{
    return pPanel && pPanel->bIsDeviceSelected(lDeviceId);
}

// Without a panel the result is a value-initialised rectangle, not an error, so the caller has to
// be ready for one that names no row.
CXPRect CSystemSidePanels::cGetDeviceRowRect(CBatchFirmwarePanel* pPanel, int32_t lDeviceId)
{
    return pPanel ? pPanel->cGetDeviceRowRect(lDeviceId) : CXPRect{};
}

void CSystemSidePanels::vOnDeviceFinished(CBatchFirmwarePanel* pPanel, int32_t lDeviceId)
{
    if (pPanel)
        pPanel->vOnDeviceFinished(lDeviceId);
}

// Only the id is handed on, and the view finds the objects by it. The device is read here, so this
// has to be called while it still exists.
void CSystemSidePanels::vRemoveDeviceObjects(CSystemView* pView, CDevice* pDevice)
{
    if (pView && pDevice)
        pView->vRemoveDeviceObjects(pDevice->m_ulDeviceId);
}

// Goes through the view's update calls with the present flag set: an object that is missing is
// created, one that exists is moved. Any kind other than module and input is ignored.
void CSystemSidePanels::vAddDeviceObject(CSystemView* pView, int32_t lDeviceId, const uint8_t* pucMAC,
                                         int32_t lKind, int32_t lIndex, int64_t llPosition)
{
    if (!pView)
        return;
    // Made again from what a device holds (an opened file, a copy, a replacement): the object takes
    // the stored place, and a place taken meanwhile is changed as a report's would be.
    const auto ull = static_cast<uint64_t>(llPosition);
    // lIndex is the module number for one kind and the input number for the other, as pcFindObject
    // expects them.
    if (lKind == SYSTEM_OBJECT_MODULE)
        pView->vUpdateModuleObject(lDeviceId, pucMAC, lIndex, true, ull);
    else if (lKind == SYSTEM_OBJECT_INPUT)
        pView->vUpdateInputChannelObject(lDeviceId, pucMAC, lIndex, true, ull);
}

// Null means there was no panel to build a record, so the result has to be tested before use.
CUndoRedoObject* CSystemSidePanels::pcCreatePanelUndoObject(CBaseControlPanel* pPanel, const ParamRef& cRef)
{
    return pPanel ? pPanel->pcCreateUndoObject(cRef) : nullptr;
}

// Reads the state from the view and sets the opposite, so two calls restore the first state and no
// copy of it is kept here.
void CSystemSidePanels::vToggleGridDisplay(CSystemView* pView)
{
    if (pView)
        pView->vSetGridShown(!pView->bIsGridShown());
}

void CSystemSidePanels::vToggleAlignToGrid(CSystemView* pView)
{
    if (pView)
        pView->vToggleAlignToGrid();
}

// The view's vResetZoom also scrolls back to the origin and places all objects again, so nothing
// on screen can be kept. That is why the whole view, in its own coordinates from 0,0, is added to
// the areas to redraw.
void CSystemSidePanels::vZoomToFit(CSystemView* pView, uint32_t, std::vector<CXPRect>& vecRects)
{
    if (!pView)
        return;
    pView->vResetZoom();
    vecRects.push_back(CXPRect{0, 0, pView->m_cViewSize.x, pView->m_cViewSize.y});
}

// The stored position is in world coordinates, while the view's vAddGroupObject takes a view point
// and converts it back. The conversion here therefore has to use the view's present zoom and
// scroll.
void CSystemSidePanels::vAddGroupObject(CSystemView* pView, int32_t lId, int64_t llPosition)
{
    if (!pView)
        return;
    // x is in the low 32 bits and y in the high 32 bits: 0x0000006400000032 is x 50, y 100. The
    // unsigned cast keeps the shift from dragging a sign bit into y.
    const auto ull = static_cast<uint64_t>(llPosition);
    pView->vAddGroupObject(lId, CXPPoint{pView->nWorldToViewX(static_cast<uint32_t>(ull & 0xFFFFFFFFu)),
                                         pView->nWorldToViewY(static_cast<uint32_t>(ull >> 32))});
}

// Unpacks and converts as vAddGroupObject does, for a link.
void CSystemSidePanels::vAddLinkObject(CSystemView* pView, int32_t lId, int64_t llPosition)
{
    if (!pView)
        return;
    const auto ull = static_cast<uint64_t>(llPosition);
    pView->vAddLinkObject(lId, CXPPoint{pView->nWorldToViewX(static_cast<uint32_t>(ull & 0xFFFFFFFFu)),
                                        pView->nWorldToViewY(static_cast<uint32_t>(ull >> 32))});
}

// bShown decides between placing and removing: false takes an existing object away, true creates
// or moves it.
void CSystemSidePanels::vUpdateInputChannelObject(CSystemView* pView, int32_t lDeviceId, const uint8_t* ucMAC,
                                                  int32_t lInput, bool bShown, uint64_t ullPosition)
{
    if (pView)
        pView->vUpdateInputChannelObject(lDeviceId, ucMAC, lInput, bShown, ullPosition);
}

// Works as the input channel call does, with lModule in place of the input number.
void CSystemSidePanels::vUpdateModuleObject(CSystemView* pView, int32_t lDeviceId, const uint8_t* ucMAC,
                                            int32_t lModule, bool bShown, uint64_t ullPosition)
{
    if (pView)
        pView->vUpdateModuleObject(lDeviceId, ucMAC, lModule, bShown, ullPosition);
}

void CSystemSidePanels::vRemoveGroupObject(CSystemView* pView, int32_t lId)
{
    if (pView)
        pView->vRemoveGroupObject(lId);
}

void CSystemSidePanels::vRemoveLinkObject(CSystemView* pView, int32_t lId)
{
    if (pView)
        pView->vRemoveLinkObject(lId);
}

// lMarker says whether lId is a group or a link, since the two number their objects separately.
// The cast only changes the type, not the packed bits.
void CSystemSidePanels::vMoveObjectToPoint(CSystemView* pView, int32_t lId, int32_t lMarker,
                                           int64_t llPosition)
{
    if (pView)
        pView->vMoveObjectToPoint(lId, lMarker, static_cast<uint64_t>(llPosition));
}

void CSystemSidePanels::vMarkLinkMembers(CSystemView* pView, int32_t lLinkId)
{
    if (pView)
        pView->vMarkLinkMembers(lLinkId);
}

void CSystemSidePanels::vMarkGroupMembers(CSystemView* pView, int32_t lGroupId)
{
    if (pView)
        pView->vMarkGroupMembers(lGroupId);
}

// Sets or clears the mark of a single object, where the two calls above only ever set marks.
void CSystemSidePanels::vFlagMemberObject(CSystemView* pView, bool bModule, int32_t lDeviceId, int32_t lIndex,
                                          bool bMember)
{
    if (pView)
        pView->vFlagMemberObject(bModule, lDeviceId, lIndex, bMember);
}

// Both pointers are needed: without a band there is no curve to add.
void CSystemSidePanels::vAddEQCurve(CGroupObjectControl* pObject, CFilterDynObj* pBand)
{
    if (pObject && pBand)
        pObject->vAddEQCurve(pBand);
}

void CSystemSidePanels::vInvalidateEQCurves(CGroupObjectControl* pObject)
{
    if (pObject)
        pObject->vInvalidateEQCurves();
}

bool CSystemSidePanels::bGetGridDisplay(CSystemView* pView)
{
    return pView && pView->bIsGridShown();
}

bool CSystemSidePanels::bGetAlignToGrid(CSystemView* pView)
{
    return pView && pView->bGetAlignToGrid();
}

// Rectangles are appended to those already in the list, so the caller clears it first if it wants
// only these.
void CSystemSidePanels::vGetSystemViewMeterLayerRects(CSystemView* pView, std::vector<CXPRect>& vecRects)
{
    if (pView)
        pView->vGetMeterLayerRects(vecRects);
}

void CSystemSidePanels::vDrawDeviceOverlays(CSystemView* pView, IGraphicsContext& cContext,
                                            const CXPRect& rDirty)
{
    if (pView)
        pView->vDrawDeviceOverlays(cContext, rDirty);
}

void CSystemSidePanels::vSelectLastDevice(CSidebarView* pView)
{
    if (pView)
        pView->vSelectLastDevice();
}

void CSystemSidePanels::vClampSelection(CSidebarView* pView)
{
    if (pView)
        pView->vClampSelection();
}

// -1 stands for no side bar and lies outside any index range, so it has to be tested before it is
// used as an index.
int32_t CSystemSidePanels::nGetSelectedIndex(CSidebarView* pView)
{
    return pView ? pView->nGetSelectedIndex() : -1;
}

// Null when there is no side bar; the side bar's own answer is passed on unchanged otherwise.
CRack* CSystemSidePanels::pcGetSelectedRack(CSidebarView* pView)
{
    return pView ? pView->pcGetSelectedRack() : nullptr;
}

void CSystemSidePanels::vGetSysMonMeterLayerRects(CSysMonPanel* pPanel, std::vector<CXPRect>& vecRects)
{
    if (pPanel)
        pPanel->vGetSysMonMeterLayerRects(vecRects);
}

// The argument order changes on the way only in that the panel becomes the object called; rLayer
// stays the area to draw.
void CSystemSidePanels::vDrawMeterLayer(CSysMonPanel* pPanel, IGraphicsContext& cContext,
                                        const CXPRect& rLayer)
{
    if (pPanel)
        pPanel->vDrawMeterLayer(cContext, rLayer);
}

void CSystemSidePanels::vUpdateButtonStates(CToolbarView* pView)
{
    if (pView)
        pView->vUpdateButtonStates();
}

void CSystemSidePanels::vRefreshHover(CToolbarView* pView)
{
    // After a modal window the pointer may have left the button it pressed.
    if (pView)
        pView->cOnMouseExit();
}

// ---- System group panels: the hooks name the panel by its base; only group panels are given.

namespace
{
// dynamic_cast gives null both for a null pointer and for a panel of another type, so one test in
// each caller covers both cases and the call is then left out.
CSystemGroupControlPanel* pcGroupPanel(CBaseControlPanel* pPanel)
{
    return dynamic_cast<CSystemGroupControlPanel*>(pPanel);
}
} // namespace

// The panel is created with new and belongs to the caller, which returns it through
// vDeleteSystemGroupPanel.
CBaseControlPanel* CSystemSidePanels::pcCreateSystemGroupPanel(CCore& core, CSystemGroup* pGroup)
{
    return new CSystemGroupControlPanel(&core, pGroup);
}

// Deleting through the base pointer runs the group panel's own destructor, because the base
// destructor is virtual. Null does nothing.
void CSystemSidePanels::vDeleteSystemGroupPanel(CBaseControlPanel* pPanel)
{
    delete pPanel;
}

void CSystemSidePanels::vSelectEQBand(CBaseControlPanel* pPanel, int32_t lBand)
{
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vSelectEQBand(lBand);
}

void CSystemSidePanels::vSetEQGraphSelectedBand(CBaseControlPanel* pPanel, int32_t lBand)
{
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vSetEQGraphSelectedBand(lBand);
}

void CSystemSidePanels::vRemoveBandCurves(CBaseControlPanel* pPanel)
{
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vRemoveBandCurves();
}

void CSystemSidePanels::vClearEQCurves(CBaseControlPanel* pPanel)
{
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vClearEQCurves();
}

void CSystemSidePanels::vRebuildEQCurves(CBaseControlPanel* pPanel)
{
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vRebuildEQCurves();
}

void CSystemSidePanels::vAddBandCurve(CBaseControlPanel* pPanel, int32_t lBand)
{
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vAddBandCurve(lBand);
}

void CSystemSidePanels::vRemoveBandCurve(CBaseControlPanel* pPanel, int32_t lBand)
{
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vRemoveBandCurve(lBand);
}

// The group's measurement pop-up: its action 10 toggles it, a measurement update redraws it.
void CSystemSidePanels::vSetEQBypass(CBaseControlPanel* pPanel, bool bShow)
{
    // Despite the method's name, bShow opens or closes the pop-up and does not bypass an EQ.
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vShowSmaartInterface(bShow);
}

// Tells whether the pop-up is open, the state vSetEQBypass sets; false for null or another kind of
// panel.
bool CSystemSidePanels::bGetEQBypass(CBaseControlPanel* pPanel)
{
    CSystemGroupControlPanel* p = pcGroupPanel(pPanel);
    return p && p->bIsSmaartInterfaceShown();
}

// Redraws the pop-up, not a button.
void CSystemSidePanels::vRedrawBypassButton(CBaseControlPanel* pPanel)
{
    if (CSystemGroupControlPanel* p = pcGroupPanel(pPanel))
        p->vRedrawSmaartInterface();
}
