// libs: vantor_ui_shell vantor_platform vantor_k37 vantor_model
// The application shell on Qt's offscreen platform: from nothing to the main window shown (core
// built, panels placed, timers started) and back through the quit path; and the file commands
// opening and saving a system of 256 offline K37 devices with eight snapshots.
#include "OffscreenApp.h"
#include "core/Core.h"
#include "devices/k37/K37Family.h"
#include "foundation/PlatformServices.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtPlatformServices.h"
#include "platform/QtStrings.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/MainWindowController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace
{
struct CShellEnv
{
    CShellEnv()
    {
        vEnsureOffscreenApp();
        qputenv("XDG_DATA_HOME", QDir(m_cHome.path()).filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_cHome.path()).filePath("config").toUtf8());
        pcSetPlatformServices(&m_cServices);
        // As the application: racks, links and the wall-remote file come from the model, and a
        // system file is written only whole.
        pcSetCoreObjectFactory(&m_cObjects);
        vRegisterK37Family();
    }
    ~CShellEnv()
    {
        pcSetCoreObjectFactory(nullptr);
        pcSetPlatformServices(nullptr);
    }

    std::unique_ptr<AppDelegate> pcStart()
    {
        auto d = std::make_unique<AppDelegate>(&m_cServices);
        d->vSetQuitFunction([] {});
        if (!d->bStart())
            return nullptr;
        return d;
    }

    QTemporaryDir m_cHome;
    CQtPlatformServices m_cServices;
    CModelObjectFactory m_cObjects;
};

CShellEnv& cEnv()
{
    static CShellEnv s_cEnv;
    return s_cEnv;
}

void BM_StartToMainWindowShown(benchmark::State& state)
{
    CShellEnv& env = cEnv();
    for (auto _ : state)
    {
        auto d = env.pcStart();
        if (!d || !d->viewController()->isVisible())
        {
            state.SkipWithError("start failed");
            break;
        }
        state.PauseTiming();
        d->vRequestQuit();
        d.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToMainWindowShown)->Unit(benchmark::kMillisecond);

void BM_OpenAndSave256DeviceSystem(benchmark::State& state)
{
    CShellEnv& env = cEnv();
    auto d = env.pcStart();
    if (!d)
    {
        state.SkipWithError("start failed");
        return;
    }
    CCore* pCore = d->pcGetCore();
    for (int i = 0; i < 256; ++i)
        pCore->pcCreateDevice(201, std::string());
    // Eight snapshots, each holding the settings image of every device.
    for (int i = 0; i < 8; ++i)
        pCore->vStoreNewSnapshot();
    const QString strPath = QDir(env.m_cHome.path()).filePath("bench.qvl");
    d->vSetFileChooser([&](bool) { return strPath; });
    d->OnFileSaveAs();
    if (pCore->m_strFileName.empty())
    {
        state.SkipWithError("the core does not save system files in this build");
        pCore->vClearModified();
        d->vRequestQuit();
        return;
    }
    for (auto _ : state)
    {
        pCore->vClearModified();
        d->OnFileOpenRecent(strPath);
        pCore->vSetModified();
        d->OnFileSave();
    }
    // What was opened last must be the whole system, or the figure measures a failed load.
    if (pCore->m_vecDevices.size() != 256 || pCore->m_vecSnapshots.size() != 8)
        state.SkipWithError("the reopened system is not the one saved");
    state.counters["devices"] = static_cast<double>(pCore->m_vecDevices.size());
    state.counters["snapshots"] = static_cast<double>(pCore->m_vecSnapshots.size());
    pCore->vClearModified();
    d->vRequestQuit();
}
BENCHMARK(BM_OpenAndSave256DeviceSystem)->Unit(benchmark::kMillisecond);
} // namespace
