/*
 * Declares the one class through which the core reaches the side panels without knowing their
 * types. It implements two interfaces: CControlPanelFactory and ISystemViewGroupHooks. The panel
 * concerned comes in as the first argument of the forwarding calls, and the class declares no data
 * members, so a single instance can serve several sets. The lifetime calls come in pairs,
 * cCreateSidePanels with vDeleteSidePanels and pcCreateSystemGroupPanel with
 * vDeleteSystemGroupPanel; the other calls belong between the two.
 */
#pragma once
// The application's side-panel factory: it builds the core's side panels (system monitor, toolbar,
// side bar, system view) and carries the core's calls on them to the panels themselves. A side panel
// this build has no class for stays null, and the core skips it. Install one before the core is made
// (pcSetSidePanelFactory) and keep it until the core is gone.
//
// Main thread only (the core builds, calls and frees its side panels there).

#include "core/CoreGroupLinks.h"
#include "ui/toolkit/ControlPanelFactory.h"

// Overrides are told apart by the panel type in their first parameter: vRefresh exists once for
// the linking panel and once for the remote file panel. A literal nullptr would therefore be
// ambiguous there; a typed null pointer is fine.
class CSystemSidePanels : public CControlPanelFactory, public ISystemViewGroupHooks
{
public:
    CSidePanelSet cCreateSidePanels(CCore& core) override;
    // Takes back a set made by cCreateSidePanels, once; the pointers in the caller's set are stale
    // afterwards.
    void vDeleteSidePanels(const CSidePanelSet& set) override;

    void vRemoveAllObjects(CSystemView* pView) override;
    void vRefresh(CLinkingPanel* pPanel) override;
    // cValue is accepted for the interface's sake and not read.
    void vAddDeviceToLink(CLinkingPanel* pPanel, const CParamValue& cValue) override;
    void vRemoveSelectedDeviceMember(CLinkingPanel* pPanel) override;
    // Leaves both cValue and vecRects untouched.
    void vAddChannelToLink(CLinkingPanel* pPanel, const CParamValue& cValue,
                           std::vector<CXPRect>& vecRects) override;
    void vRemoveSelectedChannelMember(CLinkingPanel* pPanel) override;
    void vRefresh(CRemoteFileConfigPanel* pPanel) override;
    void vRemoveDeviceTargets(CRemoteFileConfigPanel* pPanel, CDevice* pDevice) override;
    // Of the arguments after the panel, only lRequest has an effect.
    void vRunEditorOperation(CRemoteFileConfigPanel* pPanel, int32_t lRequest, const CParamValue& cValue,
                             std::vector<CXPRect>& vecRects) override;
    void vRebuildDeviceList(CBatchFirmwarePanel* pPanel) override;
    void vUpdateButtonStates(CToolbarView* pView) override;
    void vRefreshHover(CToolbarView* pView) override;
    bool bIsUpdateRunning(CBatchFirmwarePanel* pPanel) override;
    void vOnDeviceFailed(CBatchFirmwarePanel* pPanel, int32_t lDeviceId) override;
    // Differs from vOnDeviceFailed only in the text, which names lCode.
    void vOnDeviceRefusedFirmware(CBatchFirmwarePanel* pPanel, int32_t lDeviceId, int32_t lCode) override;
    void vStartUpdate(CBatchFirmwarePanel* pPanel) override;
    void vSetDeviceSelected(CBatchFirmwarePanel* pPanel, const CParamValue& cValue) override;
    bool bIsDeviceSelected(CBatchFirmwarePanel* pPanel, int32_t lDeviceId) override;
    // An empty-initialised rectangle comes back when pPanel is null.
    CXPRect cGetDeviceRowRect(CBatchFirmwarePanel* pPanel, int32_t lDeviceId) override;
    void vOnDeviceFinished(CBatchFirmwarePanel* pPanel, int32_t lDeviceId) override;

    void vSelectLastDevice(CSidebarView* pView) override;
    void vClampSelection(CSidebarView* pView) override;
    // -1 when pView is null.
    int32_t nGetSelectedIndex(CSidebarView* pView) override;
    CRack* pcGetSelectedRack(CSidebarView* pView) override;

    void vGetSysMonMeterLayerRects(CSysMonPanel* pPanel, std::vector<CXPRect>& vecRects) override;
    void vDrawMeterLayer(CSysMonPanel* pPanel, IGraphicsContext& cContext, const CXPRect& rLayer) override;

    // Needs both pointers; with either one null nothing is removed.
    void vRemoveDeviceObjects(CSystemView* pView, CDevice* pDevice) override;
    // lKind is SYSTEM_OBJECT_MODULE or SYSTEM_OBJECT_INPUT. llPosition packs x in the low and y in
    // the high 32 bits, as the other positions in this class do.
    void vAddDeviceObject(CSystemView* pView, int32_t lDeviceId, const uint8_t* pucMAC, int32_t lKind,
                          int32_t lIndex, int64_t llPosition) override;
    // May return null, so test the result.
    CUndoRedoObject* pcCreatePanelUndoObject(CBaseControlPanel* pPanel, const ParamRef& cRef) override;
    void vToggleGridDisplay(CSystemView* pView) override;
    void vToggleAlignToGrid(CSystemView* pView) override;
    // ulValue is not used; the rectangle of the whole view is appended to vecRects.
    void vZoomToFit(CSystemView* pView, uint32_t ulValue, std::vector<CXPRect>& vecRects) override;
    // The core gives the group's or link's stored world position.
    void vAddGroupObject(CSystemView* pView, int32_t lId, int64_t llPosition) override;
    void vAddLinkObject(CSystemView* pView, int32_t lId, int64_t llPosition) override;
    void vUpdateInputChannelObject(CSystemView* pView, int32_t lDeviceId, const uint8_t* ucMAC,
                                   int32_t lInput, bool bShown, uint64_t ullPosition) override;
    // Unlike the group and link calls, this one passes the packed world position on without
    // converting it to a view point.
    void vUpdateModuleObject(CSystemView* pView, int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModule,
                             bool bShown, uint64_t ullPosition) override;
    void vRemoveGroupObject(CSystemView* pView, int32_t lId) override;
    void vRemoveLinkObject(CSystemView* pView, int32_t lId) override;
    // For groups and links only: lMarker is PARAMREF_SYSTEM_GROUP or PARAMREF_LINK_GROUP, and no
    // object moves for another value.
    void vMoveObjectToPoint(CSystemView* pView, int32_t lId, int32_t lMarker, int64_t llPosition) override;
    void vMarkLinkMembers(CSystemView* pView, int32_t lLinkId) override;
    void vMarkGroupMembers(CSystemView* pView, int32_t lGroupId) override;
    void vFlagMemberObject(CSystemView* pView, bool bModule, int32_t lDeviceId, int32_t lIndex,
                           bool bMember) override;
    void vAddEQCurve(CGroupObjectControl* pObject, CFilterDynObj* pBand) override;
    void vInvalidateEQCurves(CGroupObjectControl* pObject) override;
    // False when pView is null, the same answer as for a hidden grid.
    bool bGetGridDisplay(CSystemView* pView) override;
    bool bGetAlignToGrid(CSystemView* pView) override;
    // Appends to vecRects and does not clear it.
    void vGetSystemViewMeterLayerRects(CSystemView* pView, std::vector<CXPRect>& vecRects) override;
    void vDrawDeviceOverlays(CSystemView* pView, IGraphicsContext& cContext, const CXPRect& rDirty) override;

    // A system group's own control panel and the display operations the group calls on it.
    CBaseControlPanel* pcCreateSystemGroupPanel(CCore& core, CSystemGroup* pGroup) override;
    // For panels from pcCreateSystemGroupPanel; those of a set are freed with their set.
    void vDeleteSystemGroupPanel(CBaseControlPanel* pPanel) override;
    void vSelectEQBand(CBaseControlPanel* pPanel, int32_t lBand) override;
    void vSetEQGraphSelectedBand(CBaseControlPanel* pPanel, int32_t lBand) override;
    void vRemoveBandCurves(CBaseControlPanel* pPanel) override;
    void vClearEQCurves(CBaseControlPanel* pPanel) override;
    void vRebuildEQCurves(CBaseControlPanel* pPanel) override;
    void vAddBandCurve(CBaseControlPanel* pPanel, int32_t lBand) override;
    void vRemoveBandCurve(CBaseControlPanel* pPanel, int32_t lBand) override;
    void vSetEQBypass(CBaseControlPanel* pPanel, bool bShow) override;
    // Reads back what vSetEQBypass shows or hides.
    bool bGetEQBypass(CBaseControlPanel* pPanel) override;
    void vRedrawBypassButton(CBaseControlPanel* pPanel) override;
};
