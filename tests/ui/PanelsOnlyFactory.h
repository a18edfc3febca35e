#pragma once
// The control-panel factory with an empty side-panel part, installed for its life: the core then
// has no side panels, and a value that changed reaches the open panels and posts their redraws as
// the program's factory does. Build it before the core, which takes the factory when it is built.

#include "ui/toolkit/ControlPanelFactory.h"

class CPanelsOnlyFactory : public CControlPanelFactory
{
public:
    CPanelsOnlyFactory() { m_pcPrevious = pcSetSidePanelFactory(this); }
    ~CPanelsOnlyFactory() override { pcSetSidePanelFactory(m_pcPrevious); }

    CSidePanelSet cCreateSidePanels(CCore&) override { return CSidePanelSet(); }
    void vDeleteSidePanels(const CSidePanelSet&) override {}
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override {}
    void vRefresh(CRemoteFileConfigPanel*) override {}
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}

private:
    ISidePanelFactory* m_pcPrevious = nullptr;
};
