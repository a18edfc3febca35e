#pragma once
// Side panels for a core under test that has none: the set a test fills in (stand-in pointers that
// are never read) and a batch firmware run flag; every other call does nothing. Installed for its
// lifetime; construct it before the core.

#include "core/SidePanelFactory.h"

class CQuietSidePanelFactory : public ISidePanelFactory
{
public:
    CQuietSidePanelFactory() { m_pcPrevious = pcSetSidePanelFactory(this); }
    ~CQuietSidePanelFactory() override { pcSetSidePanelFactory(m_pcPrevious); }
    CQuietSidePanelFactory(const CQuietSidePanelFactory&) = delete;
    CQuietSidePanelFactory& operator=(const CQuietSidePanelFactory&) = delete;

    CSidePanelSet cCreateSidePanels(CCore&) override { return m_cSet; }
    void vDeleteSidePanels(const CSidePanelSet&) override {}
    void vCloseHostWindow(CBaseControlPanel*) override {}
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override {}
    void vRefresh(CRemoteFileConfigPanel*) override {}
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return m_bBatchRunning; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}

    CSidePanelSet m_cSet;
    bool m_bBatchRunning = false;

private:
    ISidePanelFactory* m_pcPrevious = nullptr;
};
