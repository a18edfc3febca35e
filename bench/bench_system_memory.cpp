// libs: vantor_ui_shell vantor_panel_k37 vantor_platform vantor_k37 vantor_model
// Memory of a large installation: the application (main window shown, offscreen, the K37 panel
// family registered as the program does) before and after N offline K37 units are added, and what
// opening one unit's control panel adds. Each run goes in a fresh process (fork before anything is
// built), so that memory freed by an earlier run cannot hide what a run really costs.
//
// Counters: resident memory the units added (rss_added_MB), the peak resident memory above the empty
// system (peak_added_MB), heap bytes in use that the units added (heap_added_MB), the same per unit
// (heap_per_unit_KB), what one opened control panel added (panel_heap_MB), and peak_added_MB
// against the 100 MB that 256 units may add (peak_vs_goal, goal scaled to N; under 1 meets it).
#include "core/Core.h"
#include "core/Device.h"
#include "devices/k37/K37Family.h"
#include "foundation/PlatformServices.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtPlatformServices.h"
#include "ui/panels/k37/K37PanelFamily.h"
#include "ui/shell/AppDelegate.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace
{

struct SMemoryResult
{
    bool bDone = false;
    double dRssAdded = 0;
    double dPeakAdded = 0;
    double dHeapAdded = 0;
    double dPanelHeap = 0;
    char achError[200] = {};
};

// A field of /proc/self/status in bytes (the file gives kB).
double dStatusBytes(const char* pszField)
{
    std::ifstream in("/proc/self/status");
    std::string strLine;
    const size_t nLength = std::strlen(pszField);
    while (std::getline(in, strLine))
        if (strLine.compare(0, nLength, pszField) == 0 && strLine.size() > nLength && strLine[nLength] == ':')
            return std::stod(strLine.substr(nLength + 1)) * 1024.0;
    return 0;
}

double dHeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// Restarts the peak (VmHWM) at the present resident size.
void vResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void vMeasureInChild(int nUnits, SMemoryResult* pResult)
{
    static int argc = 1;
    static char achName[] = "bench_system_memory";
    static char* argv[] = {achName, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir cHome;
    qputenv("XDG_DATA_HOME", QDir(cHome.path()).filePath("share").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(cHome.path()).filePath("config").toUtf8());
    QApplication cApp(argc, argv);
    CQtPlatformServices cServices;
    CModelObjectFactory cObjects;
    pcSetPlatformServices(&cServices);
    pcSetCoreObjectFactory(&cObjects);
    vRegisterK37PanelFamily();
    vRegisterK37Family();
    {
        auto d = std::make_unique<AppDelegate>(&cServices);
        d->vSetQuitFunction([] {});
        if (!d->bStart())
        {
            std::snprintf(pResult->achError, sizeof pResult->achError, "the application did not start");
            return;
        }
        CCore* pCore = d->pcGetCore();
        QCoreApplication::processEvents();
        malloc_trim(0);
        const double dRssBefore = dStatusBytes("VmRSS");
        const double dHeapBefore = dHeapInUse();
        vResetPeak();
        for (int i = 0; i < nUnits; ++i)
            pCore->pcCreateDevice(201, std::string());
        QCoreApplication::processEvents();
        pResult->dPeakAdded = dStatusBytes("VmHWM") - dRssBefore;
        pResult->dRssAdded = dStatusBytes("VmRSS") - dRssBefore;
        pResult->dHeapAdded = dHeapInUse() - dHeapBefore;
        if (pCore->m_vecDevices.size() != size_t(nUnits))
        {
            std::snprintf(pResult->achError, sizeof pResult->achError, "%zu units in the system, not %d",
                          pCore->m_vecDevices.size(), nUnits);
            return;
        }
        const double dHeapBeforePanel = dHeapInUse();
        pCore->m_vecDevices.front()->vOpenControlPanel();
        QCoreApplication::processEvents();
        if (!pCore->m_vecDevices.front()->pcGetControlPanel())
        {
            std::snprintf(pResult->achError, sizeof pResult->achError, "no control panel opened");
            return;
        }
        pResult->dPanelHeap = dHeapInUse() - dHeapBeforePanel;
        pResult->bDone = true;
        pCore->vClearModified();
        d->vRequestQuit();
    }
}

void BM_SystemMemory(benchmark::State& state)
{
    const int nUnits = static_cast<int>(state.range(0));
    auto* pResult = static_cast<SMemoryResult*>(
        mmap(nullptr, sizeof(SMemoryResult), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (pResult == MAP_FAILED)
    {
        state.SkipWithError("no shared memory for the result");
        return;
    }
    for (auto _ : state)
    {
        *pResult = SMemoryResult{};
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0)
        {
            // The engine prints lines as it works: keep the benchmark's output readable.
            std::freopen("/dev/null", "w", stdout);
            vMeasureInChild(nUnits, pResult);
            _exit(0);
        }
        int iStatus = 0;
        if (pid < 0 || waitpid(pid, &iStatus, 0) != pid || !pResult->bDone)
        {
            state.SkipWithError((std::string("run failed: ") + pResult->achError).c_str());
            break;
        }
    }
    if (pResult->bDone)
    {
        constexpr double MB = 1024.0 * 1024.0;
        state.counters["rss_added_MB"] = pResult->dRssAdded / MB;
        state.counters["peak_added_MB"] = pResult->dPeakAdded / MB;
        state.counters["heap_added_MB"] = pResult->dHeapAdded / MB;
        state.counters["heap_per_unit_KB"] = pResult->dHeapAdded / nUnits / 1024.0;
        state.counters["panel_heap_MB"] = pResult->dPanelHeap / MB;
        state.counters["peak_vs_goal"] = pResult->dPeakAdded / (100.0 * MB * nUnits / 256.0);
    }
    munmap(pResult, sizeof(SMemoryResult));
}
BENCHMARK(BM_SystemMemory)->ArgNames({"units"})->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
