// libs: vantor_ui_shell vantor_panel_k37 vantor_panel_rz8 vantor_panel_rz6 vantor_panel_j9 vantor_panel_rz7
// libs: vantor_panel_tqn29
// Live meters through the whole program on Qt's offscreen platform: the application started, one unit
// (K37 model 201, RZ8 model 600, RZ6 model 301, J9 type 223, RZ7 type 501 or TQN29 type 502) online, its
// control panel open in its own window at 1280 x 800 on a view that shows meters. The button remotes
// report no meters. Each iteration is one tick as a user meets it: the unit's status report handed to the
// device (as the comms thread does), the meter batch it posts taken by the interface's message dispatch, the
// shared 30 Hz meter timer firing on its own, the panel told of every reading and the panel's window
// repainted by Qt. From one report to the next a fixed set of meters changes (64 on the RZ8, every level the
// views of the others show), the others keep their value.
//
// Counters: the process's CPU time per tick (every thread, Qt's painting helpers included) as a
// share of one core at 30 ticks a second (core_share; goal under 0.05); the floor of the same run:
// the CPU of writing the pixels of the layers the tick repainted once each (one solid fill per
// layer into a picture of the window, and that picture onto the window's image), as a share of a
// core (floor_share) and the ratio (x_floor); the meters that changed, the meter layers and the
// full-picture rectangles repainted per tick.
#include "BenchClock.h"
#include "OffscreenApp.h"
#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/k37/K37Constants.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "devices/rz6/RZ6Constants.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6Family.h"
#include "devices/j9/J9Constants.h"
#include "devices/j9/J9Device.h"
#include "devices/j9/J9Family.h"
#include "devices/rz7/RZ7Constants.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7Family.h"
#include "devices/tqn29/TQN29Constants.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29Family.h"
#include "foundation/PlatformServices.h"
#include "model/ModelObjectFactory.h"
#include "platform/PanelHostView.h"
#include "platform/QtGraphics.h"
#include "platform/QtPlatformServices.h"
#include "ui/panels/common/FamilyControlPanel.h"
#include "ui/panels/k37/K37PanelFamily.h"
#include "ui/panels/rz8/RZ8PanelFamily.h"
#include "ui/panels/rz6/RZ6PanelFamily.h"
#include "ui/panels/j9/J9PanelFamily.h"
#include "ui/panels/rz7/RZ7PanelFamily.h"
#include "ui/panels/tqn29/TQN29PanelFamily.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/UIMessageDispatcher.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>

#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int METERS_W = 1280, METERS_H = 800;
constexpr double METERS_TICK_S = 1.0 / 30.0;

double dMetersProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The application as it runs, in a private data folder.
struct CMetersEnv
{
    CMetersEnv()
    {
        vEnsureOffscreenApp();
        m_pcGraphics = std::make_unique<CQtGraphics>();
        qputenv("XDG_DATA_HOME", QDir(m_cHome.path()).filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_cHome.path()).filePath("config").toUtf8());
        pcSetPlatformServices(&m_cServices);
        pcSetCoreObjectFactory(&m_cObjects);
    }
    ~CMetersEnv()
    {
        pcSetCoreObjectFactory(nullptr);
        pcSetPlatformServices(nullptr);
    }
    std::unique_ptr<CQtGraphics> m_pcGraphics;
    QTemporaryDir m_cHome;
    CQtPlatformServices m_cServices;
    CModelObjectFactory m_cObjects;
};

// The families registered as the application registers them, for one benchmark run (taken back
// while everything they touch is still there, not when the process ends).
struct CMetersFamilies
{
    CMetersFamilies()
    {
        vRegisterK37PanelFamily();
        vRegisterRZ8PanelFamily();
        vRegisterRZ6PanelFamily();
        vRegisterJ9PanelFamily();
        vRegisterRZ7PanelFamily();
        vRegisterTQN29PanelFamily();
        vRegisterK37Family();
        vRegisterRZ8Family();
        vRegisterRZ6Family();
        vRegisterJ9Family();
        vRegisterRZ7Family();
        vRegisterTQN29Family();
    }
    ~CMetersFamilies()
    {
        vUnregisterDeviceFamily(TQN29_DEVICE_FAMILY);
        vUnregisterDeviceFamily(RZ7_DEVICE_FAMILY);
        vUnregisterDeviceFamily(DEVICE_FAMILY_J9);
        vUnregisterDeviceFamily(RZ6_DEVICE_FAMILY);
        vUnregisterRZ8Family();
        vUnregisterDeviceFamily(DEVICE_FAMILY_K37);
        vUnregisterTQN29PanelFamily();
        vUnregisterRZ7PanelFamily();
        vUnregisterJ9PanelFamily();
        vUnregisterRZ6PanelFamily();
        vUnregisterRZ8PanelFamily();
        vUnregisterK37PanelFamily();
    }
};

CMetersEnv& cMetersEnv()
{
    static CMetersEnv s_cEnv;
    return s_cEnv;
}

// Runs the event loop for a while, blocking while nothing happens.
void vMetersPump(int nMs)
{
    QEventLoop cLoop;
    QTimer::singleShot(nMs, &cLoop, &QEventLoop::quit);
    cLoop.exec();
}

// A status report: the words that carry meters set from the tick, so that the chosen words change
// from one report to the next and the rest keep their value.
struct CStatusReport
{
    std::vector<uint8_t> vecBytes;
    std::vector<uint32_t> vecChanging; // word indexes that change every tick
    double dFullScale = 16777216.0;

    void vSet(uint32_t i, uint32_t x)
    {
        for (int b = 0; b < 4; ++b)
            vecBytes[4 * i + b] = static_cast<uint8_t>(x >> (8 * b));
    }
    void vFill(uint32_t ulTick)
    {
        for (size_t n = 0; n < vecChanging.size(); ++n)
        {
            // -3 to -57 dB, a different level every tick for every meter.
            const double dB = -3.0 - double((ulTick * 7 + n * 13) % 55);
            vSet(vecChanging[n], static_cast<uint32_t>(dFullScale * std::pow(10.0, dB / 20.0)));
        }
    }
};

// A report of nWords words whose first nMeterWords hold ulLevel (the rest 0), full scale dFullScale.
CStatusReport cReport(uint32_t nWords, uint32_t nMeterWords, uint32_t ulLevel, double dFullScale)
{
    CStatusReport r;
    r.vecBytes.assign(4 * size_t{nWords}, 0);
    r.dFullScale = dFullScale;
    for (uint32_t i = 0; i < nMeterWords; ++i)
        r.vSet(i, ulLevel);
    return r;
}

// Words first .. last - 1 change every tick.
void vChangeRange(CStatusReport& r, uint32_t ulFirst, uint32_t ulLast)
{
    for (uint32_t k = ulFirst; k < ulLast; ++k)
        r.vecChanging.push_back(k);
}

// The first two words of each of nChannels channels of ulStride words change every tick.
void vChangeFirstTwo(CStatusReport& r, uint32_t nChannels, uint32_t ulStride)
{
    for (uint32_t c = 0; c < nChannels; ++c)
        r.vecChanging.insert(r.vecChanging.end(), {ulStride * c, ulStride * c + 1});
}

CStatusReport cK37Report()
{
    // Levels of the four inputs, the eight outputs' levels and limiters, the inputs' dynamics.
    CStatusReport r = cReport(57, 57, 0x100000, 8388608.0);
    vChangeFirstTwo(r, 4, 4);
    for (uint32_t k = 0; k < 8; ++k)
        r.vecChanging.insert(r.vecChanging.end(), {32 + k, 24 + k});
    return r;
}

CStatusReport cRZ8Report()
{
    // 64 meters: the level grid's 40, the eight inputs' levels, outputs' levels and the extra eight.
    CStatusReport r = cReport(127, 112, 0x200000, 16777216.0);
    vChangeRange(r, 0, 40);
    for (uint32_t c = 0; c < 8; ++c)
        r.vecChanging.push_back(40 + 6 * c);
    for (uint32_t k : {96u, 97u, 98u, 99u, 108u, 109u, 110u, 111u})
        r.vecChanging.push_back(k);
    vChangeRange(r, 114, 122);
    return r;
}

CStatusReport cRZ6Report()
{
    // 36 meter words and the status word (kept 0): the four inputs' levels and compressors, the eight
    // outputs' limiters and levels.
    CStatusReport r = cReport(37, 36, 0x100000, 8388608.0);
    vChangeFirstTwo(r, 4, 5);
    vChangeRange(r, 20, 36);
    return r;
}

CStatusReport cJ9Report()
{
    // Type 223: two inputs (4 words each), the four outputs' dynamic EQs (8), limiters (4), levels (4).
    CStatusReport r = cReport(24, 24, 0x100000, 8388608.0);
    vChangeFirstTwo(r, 2, 4);
    vChangeRange(r, 16, 24);
    return r;
}

CStatusReport cRZ7Report()
{
    // Type 501: per input its level, compressor and two dynamic-EQ words (4c .. 4c + 3), the outputs'
    // limiters and levels (32-47), the message error count and the fire-alarm mute (kept 0).
    CStatusReport r = cReport(50, 48, 0x100000, 8388608.0);
    vChangeFirstTwo(r, 8, 4);
    vChangeRange(r, 32, 48);
    return r;
}

CStatusReport cTQN29Report()
{
    // Sixteen outputs in four groups: the group's four limiters, then its four levels (words 0-31);
    // the status word and the fire-alarm mute (kept 0).
    CStatusReport r = cReport(34, 32, 0x100000, 8388608.0);
    vChangeRange(r, 0, 32);
    return r;
}

// One family's unit on the bench.
struct SMetersUnit
{
    const char* pchName;
    std::function<CDevice*(CCore*)> fnCreate;
    std::function<CStatusReport()> fnReport;
    int32_t lMethod;
};

const SMetersUnit& cMetersUnit(int64_t n)
{
    static const SMetersUnit s_aUnits[] = {
        {"K37", [](CCore* pc) { return new CK37Device(pc, 201, 1, CXPString("Bench")); }, cK37Report,
         K37_STATUS_METERS},
        {"RZ8", [](CCore* pc) { return new CRZ8Device(pc, 600, 1, CXPString("Bench")); }, cRZ8Report,
         RZ8_REPLY_STATUS_METERS},
        {"RZ6", [](CCore* pc) { return new CRZ6Device(pc, 301, 1, CXPString("Bench")); }, cRZ6Report,
         STATUS_METERS_METHOD},
        {"J9", [](CCore* pc) { return new CJ9Device(pc, 223, 1, CXPString("Bench")); }, cJ9Report, J9_METERS},
        {"RZ7", [](CCore* pc) { return new CRZ7Device(pc, 501, 1, CXPString("Bench")); }, cRZ7Report,
         STATUS_METERS_METHOD},
        {"TQN29", [](CCore* pc) { return new CTQN29Device(pc, 502, 1, CXPString("Bench")); }, cTQN29Report,
         STATUS_METERS_METHOD},
    };
    return s_aUnits[n];
}

void BM_LivePanelMeters(benchmark::State& state)
{
    CMetersEnv& env = cMetersEnv();
    const CMetersFamilies cFamilies;
    const SMetersUnit& cUnit = cMetersUnit(state.range(0));
    const int32_t nView = static_cast<int32_t>(state.range(1));
    auto pcApp = std::make_unique<AppDelegate>(&env.m_cServices);
    pcApp->vSetQuitFunction([] {});
    if (!pcApp->bStart())
    {
        state.SkipWithError("the application did not start");
        return;
    }
    CCore* pcCore = pcApp->pcGetCore();
    CDevice* pcDevice = cUnit.fnCreate(pcCore);
    pcCore->vAddDevice(pcDevice, 0, false);
    pcDevice->m_bConnected = true;
    vMetersPump(20);
    pcDevice->vOpenControlPanel();
    vMetersPump(20);
    if (pcApp->vecControlPanels().empty())
    {
        state.SkipWithError("the panel did not open");
        return;
    }
    ControlPanel* pcWindow = pcApp->vecControlPanels().front();
    pcWindow->resize(METERS_W, METERS_H);
    auto* pcPanel = dynamic_cast<CFamilyControlPanel*>(pcWindow->getPanel());
    CPanelHostView* pcView = pcWindow->panelSubView();
    if (!pcPanel || !pcView)
    {
        state.SkipWithError("no family panel in the window");
        return;
    }
    pcPanel->vSwitchView(nView);
    pcView->vRedrawAll();
    vMetersPump(100);
    state.SetLabel(std::string(cUnit.pchName) + " view " + std::to_string(nView));

    CStatusReport cReport = cUnit.fnReport();
    const int32_t lMethod = cUnit.lMethod;
    uint32_t ulTick = 0;
    auto vReport = [&]
    {
        cReport.vFill(++ulTick);
        std::lock_guard<std::recursive_mutex> cLock(pcDevice->m_cCommsMutex);
        pcDevice->vHandleDeviceMessage(lMethod, static_cast<uint32_t>(cReport.vecBytes.size()),
                                       cReport.vecBytes.data());
    };
    // Warm: the layers painted once, the first readings shown.
    for (int i = 0; i < 3; ++i)
    {
        vReport();
        vMetersPump(3 * CUIMessageDispatcher::METER_TICK_MS);
    }
    pcView->cTakePaintLog();

    double dCpu = 0;
    size_t nLayers = 0, nFull = 0, nTicks = 0;
    std::vector<CXPRect> vecLastLayers;
    for (auto _ : state)
    {
        const double dStart = dMetersProcessCpu();
        vReport();
        // The timer fires on its own; the window is repainted when Qt gets to it. Waiting blocks.
        QElapsedTimer t;
        t.start();
        {
            QEventLoop cLoop;
            QTimer* pcTimer = pcApp->cGetDispatcher().pcMeterTimer();
            const QMetaObject::Connection c =
                QObject::connect(pcTimer, &QTimer::timeout, &cLoop, &QEventLoop::quit, Qt::QueuedConnection);
            QTimer::singleShot(500, &cLoop, &QEventLoop::quit);
            if (pcTimer->isActive())
                cLoop.exec();
            QObject::disconnect(c);
        }
        CPanelHostView::CPaintLog cLog;
        // The redraws the tick asked for, and anything else it left queued.
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        CPanelHostView::CPaintLog c = pcView->cTakePaintLog();
        cLog.vecFull.insert(cLog.vecFull.end(), c.vecFull.begin(), c.vecFull.end());
        cLog.vecMeters.insert(cLog.vecMeters.end(), c.vecMeters.begin(), c.vecMeters.end());
        dCpu += dMetersProcessCpu() - dStart;
        nLayers += cLog.vecMeters.size();
        nFull += cLog.vecFull.size();
        ++nTicks;
        vecLastLayers = cLog.vecMeters;
        // The rest of the tick's period passes idle, as between two reports of a unit.
        const qint64 llLeft = static_cast<qint64>(METERS_TICK_S * 1000) - t.elapsed();
        if (llLeft > 0)
            vMetersPump(static_cast<int>(llLeft));
    }

    // Floor: the same layers' pixels written once each, and the picture onto the window's image.
    QImage cWindow(METERS_W, METERS_H, QImage::Format_ARGB32_Premultiplied);
    QImage cPicture(METERS_W, METERS_H, QImage::Format_ARGB32_Premultiplied);
    cPicture.fill(Qt::black);
    constexpr int N = 200;
    const CClock cFloorClock;
    for (int i = 0; i < N; ++i)
    {
        QPainter p(&cPicture);
        for (const CXPRect& r : vecLastLayers)
            p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), QColor(20 + i % 50, 40, 40));
        p.end();
        QPainter w(&cWindow);
        w.drawImage(QPointF(0, 0), cPicture);
        w.end();
        benchmark::DoNotOptimize(cWindow.constBits());
    }
    const double dFloorCpu = cFloorClock.dCpuSince() / N;

    if (nTicks > 0)
    {
        const double dPerTick = dCpu / double(nTicks);
        state.counters["cpu_ms_per_tick"] = dPerTick * 1e3;
        state.counters["core_share"] = dPerTick / METERS_TICK_S;
        state.counters["floor_share"] = dFloorCpu / METERS_TICK_S;
        if (dFloorCpu > 0)
            state.counters["x_floor"] = dPerTick / dFloorCpu;
        state.counters["meters_changed"] = double(cReport.vecChanging.size());
        state.counters["layers_per_tick"] = double(nLayers) / double(nTicks);
        state.counters["full_rects_per_tick"] = double(nFull) / double(nTicks);
    }
    pcCore->vClearModified();
    pcDevice->m_bConnected = false;
    pcApp->removePanel(pcWindow);
    vMetersPump(20);
    pcApp.reset();
}
// RZ8: System page (4), outputs (0), input channels (1), output channels (2); K37: overview (0),
// monitor (5); RZ6: main (0), monitor (6); J9: mixer (0); RZ7: mixer (37), the view of most meters;
// TQN29: outputs 1-8 (0).
BENCHMARK(BM_LivePanelMeters)
    ->Args({1, 4})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({0, 0})
    ->Args({0, 5})
    ->Args({2, 0})
    ->Args({2, 6})
    ->Args({3, 0})
    ->Args({4, 37})
    ->Args({5, 0})
    ->Iterations(60)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
