#pragma once
// The application's side-panel factory: it builds the core's side panels and carries the core's
// calls on them to the panels themselves. The system view is built here; a side panel this build
// has no class for stays null, and the core skips it.
//
// Main thread only (the core builds, calls and frees its side panels there).

#include "ui/toolkit/ControlPanelFactory.h"

class CSystemSidePanels : public CControlPanelFactory
{
public:
    CSidePanelSet cCreateSidePanels(CCore& core) override;
    void vDeleteSidePanels(const CSidePanelSet& set) override;

    void vRemoveAllObjects(CSystemView* pView) override;
    void vRefresh(CLinkingPanel* pPanel) override;
    void vRefresh(CRemoteFileConfigPanel* pPanel) override;
    void vRebuildDeviceList(CBatchFirmwarePanel* pPanel) override;
    void vUpdateButtonStates(CToolbarView* pView) override;
    bool bIsUpdateRunning(CBatchFirmwarePanel* pPanel) override;
    void vOnDeviceFailed(CBatchFirmwarePanel* pPanel, int32_t lDeviceId) override;

    void vRemoveDeviceObjects(CSystemView* pView, CDevice* pDevice) override;
    CUndoRedoObject* pcCreatePanelUndoObject(CBaseControlPanel* pPanel, const ParamRef& cRef) override;
    void vToggleGridDisplay(CSystemView* pView) override;
    void vToggleAlignToGrid(CSystemView* pView) override;
    void vZoomToFit(CSystemView* pView, uint32_t ulValue, std::vector<CXPRect>& vecRects) override;
    // The core gives the group's or link's stored world position.
    void vAddGroupObject(CSystemView* pView, int32_t lId, int64_t llPosition) override;
    void vAddLinkObject(CSystemView* pView, int32_t lId, int64_t llPosition) override;
    void vRemoveGroupObject(CSystemView* pView, int32_t lId) override;
    void vRemoveLinkObject(CSystemView* pView, int32_t lId) override;
    bool bGetGridDisplay(CSystemView* pView) override;
    bool bGetAlignToGrid(CSystemView* pView) override;
    void vGetSystemViewMeterLayerRects(CSystemView* pView, std::vector<CXPRect>& vecRects) override;
    void vDrawDeviceOverlays(CSystemView* pView, IGraphicsContext& cContext, const CXPRect& rDirty) override;
};
