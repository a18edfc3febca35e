#pragma once
// Shared by the side bar and system monitor tests: a real core made with the main window's
// side-panel factory and the model's racks, and a device whose tile is a plain box of a chosen
// width that records what is asked of it.

#include "../QtTestSupport.h"
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "model/ModelObjectFactory.h"
#include "model/Rack.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/system/SidebarView.h"
#include "ui/system/SysMonPanel.h"

#include <gtest/gtest.h>

#include <memory>

class CBoxDevice : public CDSPDevice
{
public:
    CBoxDevice(CCore* pCore, int32_t lModel, const char* pchName, int32_t nWidth)
        : CDSPDevice(pCore, lModel, 0, CXPString(pchName), nullptr), m_nWidth(nWidth)
    {
    }
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    // A row of 40 in the side bar, a tile of m_nWidth in the system monitor.
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 40; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool bMetersOnly, const CXPRect& r) override
    {
        if (r.right != r.left)
            (bMetersOnly ? m_nMeterDraws : m_nTileDraws)++;
        return m_nWidth;
    }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    CXPRect cGetSysMonItemRect(const CXPRect& r) override
    {
        return {r.left + 20, r.top + 10, r.left + 60, r.bottom - 30};
    }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }
    uint32_t ulGetDeviceFamily() override { return 77; }
    void vOpenControlPanel() override { ++m_nOpened; }
    CXPString strGetFirmwareStatus() override
    {
        CXPString s("status of ");
        s += m_strName;
        return s;
    }

    int32_t m_nWidth;
    int m_nOpened = 0, m_nTileDraws = 0, m_nMeterDraws = 0;
};

class SystemPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pcTestApp();
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        m_pcCore = std::make_unique<CCore>();
        ASSERT_NE(m_pcCore->m_pSidebarView, nullptr);
        ASSERT_NE(m_pcCore->m_pSysMonPanel, nullptr);
        ASSERT_EQ(m_pcCore->m_vecRacks.size(), 1u);
    }
    void TearDown() override
    {
        m_pcCore->vClearModified();
        m_pcCore.reset();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    // A new core in place of the old one (a table's next case).
    void vFreshCore()
    {
        m_pcCore->vClearModified();
        m_pcCore.reset();
        m_pcCore = std::make_unique<CCore>();
    }
    CSidebarView& bar() { return *m_pcCore->m_pSidebarView; }
    CSysMonPanel& sysmon() { return *m_pcCore->m_pSysMonPanel; }
    CRack* pcAddRack(const char* pchName, bool bCollapsed = false)
    {
        m_pcCore->m_vecRacks.push_back(m_cObjects.pcCreateRack(*m_pcCore, CXPString(pchName), bCollapsed));
        return m_pcCore->m_vecRacks.back();
    }
    // A device in the core's list, placed in the rack.
    CBoxDevice* pcAdd(CRack* pRack, const char* pchName, int32_t nWidth = 300)
    {
        auto* p = new CBoxDevice(m_pcCore.get(), 201, pchName, nWidth);
        m_pcCore->m_vecDevices.push_back(p);
        pRack->vAddDevice(p);
        return p;
    }
    std::vector<std::string> vecNames(CRack* pRack)
    {
        std::vector<std::string> v;
        for (CDevice* p : pRack->m_vecDevices)
            v.push_back(p->m_strName.sGetString());
        return v;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    std::unique_ptr<CCore> m_pcCore;
};
