#include "ui/system/SystemSidePanels.h"

#include "core/Device.h"
#include "ui/system/SystemView.h"

CSidePanelSet CSystemSidePanels::cCreateSidePanels(CCore& core)
{
    CSidePanelSet set;
    set.pSystemView = new CSystemView(&core);
    set.apcBase[SIDE_PANEL_SYSTEM_VIEW] = set.pSystemView;
    return set;
}

void CSystemSidePanels::vDeleteSidePanels(const CSidePanelSet& set)
{
    delete set.pSystemView;
}

void CSystemSidePanels::vRemoveAllObjects(CSystemView* pView)
{
    if (pView)
        pView->vRemoveAllObjects();
}

void CSystemSidePanels::vRefresh(CLinkingPanel*) {}

void CSystemSidePanels::vRefresh(CRemoteFileConfigPanel*) {}

void CSystemSidePanels::vRebuildDeviceList(CBatchFirmwarePanel*) {}

void CSystemSidePanels::vUpdateButtonStates(CToolbarView*) {}

bool CSystemSidePanels::bIsUpdateRunning(CBatchFirmwarePanel*)
{
    return false;
}

void CSystemSidePanels::vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) {}

void CSystemSidePanels::vRemoveDeviceObjects(CSystemView* pView, CDevice* pDevice)
{
    if (pView && pDevice)
        pView->vRemoveDeviceObjects(pDevice->m_ulDeviceId);
}

CUndoRedoObject* CSystemSidePanels::pcCreatePanelUndoObject(CBaseControlPanel* pPanel, const ParamRef& cRef)
{
    return pPanel ? pPanel->pcCreateUndoObject(cRef) : nullptr;
}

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

void CSystemSidePanels::vZoomToFit(CSystemView* pView, uint32_t, std::vector<CXPRect>& vecRects)
{
    if (!pView)
        return;
    pView->vResetZoom();
    vecRects.push_back(CXPRect{0, 0, pView->m_cViewSize.x, pView->m_cViewSize.y});
}

void CSystemSidePanels::vAddGroupObject(CSystemView* pView, int32_t lId, int64_t llPosition)
{
    if (!pView)
        return;
    const auto ull = static_cast<uint64_t>(llPosition);
    pView->vAddGroupObject(lId, CXPPoint{pView->nWorldToViewX(static_cast<uint32_t>(ull & 0xFFFFFFFFu)),
                                         pView->nWorldToViewY(static_cast<uint32_t>(ull >> 32))});
}

void CSystemSidePanels::vAddLinkObject(CSystemView* pView, int32_t lId, int64_t llPosition)
{
    if (!pView)
        return;
    const auto ull = static_cast<uint64_t>(llPosition);
    pView->vAddLinkObject(lId, CXPPoint{pView->nWorldToViewX(static_cast<uint32_t>(ull & 0xFFFFFFFFu)),
                                        pView->nWorldToViewY(static_cast<uint32_t>(ull >> 32))});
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

bool CSystemSidePanels::bGetGridDisplay(CSystemView* pView)
{
    return pView && pView->bIsGridShown();
}

bool CSystemSidePanels::bGetAlignToGrid(CSystemView* pView)
{
    return pView && pView->bGetAlignToGrid();
}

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
