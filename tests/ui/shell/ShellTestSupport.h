#pragma once
// Shared by the shell tests: a delegate started over a real core with the Qt platform services and
// a private data folder, whose quit is counted instead of leaving an event loop; and a panel that
// records what reaches it.

#include "../QtTestSupport.h"
#include "core/Core.h"
#include "foundation/PlatformServices.h"
#include "model/ModelObjectFactory.h"
#include "platform/PanelHostView.h"
#include "platform/QtPlatformServices.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindowController.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CRecordingPanel : public CBaseControlPanel
{
public:
    explicit CRecordingPanel(CCore* pCore, CXPPoint cSize = {300, 200}) : CBaseControlPanel(pCore)
    {
        m_cRequestedSize = cSize;
        m_cMinSize = {120, 80};
    }
    CXPString strGetTitle() override { return CXPString("Recorder"); }
    void vMarkAllDirty() override
    {
        ++m_nMarkAllDirty;
        m_cLastThread = std::this_thread::get_id();
    }
    void vSetColour(uint32_t ulColour) override { m_ulColour = ulColour; }
    void vSetView(int32_t nView) override { m_vecSetViews.push_back(nView); }
    int32_t nGetView() override { return 4; }
    void vGetMeterLayerRects(std::vector<CXPRect>& vecRects) override
    {
        vecRects.insert(vecRects.end(), m_vecLayers.begin(), m_vecLayers.end());
    }

    int m_nMarkAllDirty = 0;
    std::thread::id m_cLastThread;
    uint32_t m_ulColour = 0;
    std::vector<int32_t> m_vecSetViews;
    std::vector<CXPRect> m_vecLayers;
};

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pcTestApp();
        ASSERT_TRUE(m_cHome.isValid());
        qputenv("XDG_DATA_HOME", QDir(m_cHome.path()).filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_cHome.path()).filePath("config").toUtf8());
        m_pcPrevious = pcSetPlatformServices(&m_cServices);
        // As the application: racks, links, the wall-remote file and undo records from the model.
        m_pcPreviousObjects = pcSetCoreObjectFactory(&cObjectFactory());
        m_pcDelegate = std::make_unique<AppDelegate>(&m_cServices);
        m_pcDelegate->vSetQuitFunction([this] { ++m_nQuits; });
        ASSERT_TRUE(m_pcDelegate->bStart());
        m_pcCore = m_pcDelegate->pcGetCore();
    }
    void TearDown() override
    {
        if (CCore* pCore = m_pcDelegate ? m_pcDelegate->pcGetCore() : nullptr)
            pCore->vClearModified();
        m_pcDelegate.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
        pcSetPlatformServices(m_pcPrevious);
    }
    // The model objects the core makes; a test may record what reaches them.
    virtual ICoreObjectFactory& cObjectFactory() { return m_cObjects; }
    // Handles every message queued so far.
    static void vPump()
    {
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    static uint64_t ullWord(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

    QTemporaryDir m_cHome;
    CQtPlatformServices m_cServices;
    IPlatformServices* m_pcPrevious = nullptr;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    std::unique_ptr<AppDelegate> m_pcDelegate;
    CCore* m_pcCore = nullptr;
    int m_nQuits = 0;
};
