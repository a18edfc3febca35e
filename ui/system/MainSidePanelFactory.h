#pragma once
// The side panels of the application's main window as the core gets them: the side bar (and the
// other side panels as they exist), each made for the core and freed with it, and the side bar's
// selection operations the core asks for when devices come and go. Install one before the core is
// made (pcSetSidePanelFactory) and keep it until the core is gone.

#include "ui/toolkit/ControlPanelFactory.h"

class CMainSidePanelFactory : public CControlPanelFactory
{
public:
    ~CMainSidePanelFactory() override;

    CSidePanelSet cCreateSidePanels(CCore& core) override;
    void vDeleteSidePanels(const CSidePanelSet& set) override;

    // Panels not made here have nothing to do.
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override {}
    void vRefresh(CRemoteFileConfigPanel*) override {}
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView* pView) override;
    void vRefreshHover(CToolbarView* pView) override;
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}

    void vSelectLastDevice(CSidebarView* pView) override;
    void vClampSelection(CSidebarView* pView) override;
    int32_t nGetSelectedIndex(CSidebarView* pView) override;
    CRack* pcGetSelectedRack(CSidebarView* pView) override;

    void vGetSysMonMeterLayerRects(CSysMonPanel* pPanel, std::vector<CXPRect>& vecRects) override;
    void vDrawMeterLayer(CSysMonPanel* pPanel, IGraphicsContext& cContext, const CXPRect& rLayer) override;
};
