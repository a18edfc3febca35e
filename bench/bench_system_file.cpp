// libs: vantor_k37 vantor_model vantor_core vantor_graphics vantor_foundation
// Saving and opening the system file of a large installation: 256 K37 devices in one rack with
// eight system snapshots (every snapshot holds every device's settings image).
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "devices/k37/K37Family.h"
#include "model/ModelObjectFactory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kDevices = 256;
constexpr int kSnapshots = 8;

struct CInstallation
{
    CInstallation()
    {
        pcSetCoreObjectFactory(&m_cFactory);
        vRegisterK37Family();
        m_pCore = std::make_unique<CCore>();
        m_pCore->m_cLogFile.m_strPath = L"/tmp/vantor-bench-system-file-log.txt";
        for (int i = 0; i < kDevices; ++i)
            m_pCore->vAddDevice(m_pCore->pcCreateDeviceOfModel(201, 0, std::string(), std::string()), 0,
                                false);
        for (int i = 0; i < kSnapshots; ++i)
            m_pCore->vStoreNewSnapshot();
        m_strPath = (std::filesystem::temp_directory_path() /
                     ("vantor-bench-system-" + std::to_string(getpid()) + ".qvl"))
                        .wstring();
    }
    ~CInstallation()
    {
        m_pCore.reset();
        pcSetCoreObjectFactory(nullptr);
        std::filesystem::remove(m_strPath);
    }

    CModelObjectFactory m_cFactory;
    std::unique_ptr<CCore> m_pCore;
    std::wstring m_strPath;
};

CInstallation& cInstallation()
{
    static CInstallation s_cInstallation;
    return s_cInstallation;
}

void BM_SaveSystemFile(benchmark::State& state)
{
    CInstallation& c = cInstallation();
    for (auto _ : state)
        if (!c.m_pCore->bSaveSystemFile(c.m_strPath))
            state.SkipWithError("save failed");
    state.counters["bytes"] = double(std::filesystem::file_size(c.m_strPath));
}
BENCHMARK(BM_SaveSystemFile)->Unit(benchmark::kMillisecond);

void BM_OpenSystemFile(benchmark::State& state)
{
    CInstallation& c = cInstallation();
    if (!c.m_pCore->bSaveSystemFile(c.m_strPath))
        state.SkipWithError("save failed");
    for (auto _ : state)
        if (!c.m_pCore->bOpenSystemFile(c.m_strPath))
            state.SkipWithError("open failed");
    state.counters["devices"] = double(c.m_pCore->m_vecDevices.size());
    state.counters["snapshots"] = double(c.m_pCore->m_vecSnapshots.size());
}
BENCHMARK(BM_OpenSystemFile)->Unit(benchmark::kMillisecond);

} // namespace
