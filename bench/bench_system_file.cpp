// libs: vantor_k37 vantor_rz8 vantor_model vantor_core vantor_graphics vantor_foundation
// Saving and opening the system file of a large installation: 256 K37 devices in one rack with
// eight system snapshots (every snapshot holds every device's settings image), and 64 RZ8 devices
// (model 600) with the same eight snapshots, each against the raw file work on the same bytes
// measured in the same run.
//
// Every run goes in a fresh process (fork before anything is built), so memory freed by an earlier
// run cannot make building the models look cheaper than it is the first time in a program.
// - Save: the file written by the program (checks, archive, write, flush to the disk, rename) against
//   writing its bytes raw the same way (write, fsync, rename, fsync of the folder); the best of five
//   of each. save_vs_raw_write is the ratio.
// - Open: the file opened by a program that has built nothing yet, against reading its bytes into
//   memory once in that same process just before. open_vs_raw_read is the ratio.
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "devices/k37/K37Family.h"
#include "devices/rz8/RZ8Family.h"
#include "model/ModelObjectFactory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kSnapshots = 8;

// The installation of a run: which model, how many devices.
struct SInstallation
{
    int32_t lModel;
    int nDevices;
};

struct SFileResult
{
    bool bDone = false;
    double dProgram = 0; // seconds
    double dRaw = 0;     // seconds
    double dBytes = 0;
    double dDevices = 0;
    char achError[160] = {};
};

std::string strBenchPath()
{
    return (std::filesystem::temp_directory_path() /
            ("vantor-bench-system-" + std::to_string(getpid()) + ".qvl"))
        .string();
}

double dSeconds(const std::function<bool()>& fn, bool& bOk)
{
    const auto t0 = Clock::now();
    bOk = fn() && bOk;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool bSyncPath(const std::string& strPath, bool bFolder)
{
    const int fd = ::open(strPath.c_str(), (bFolder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bOk = ::fsync(fd) == 0;
    ::close(fd);
    return bOk;
}

bool bReadAll(const std::string& strPath, std::vector<char>& vecBytes)
{
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    vecBytes.resize(size_t(std::filesystem::file_size(strPath)));
    size_t n = 0;
    while (n < vecBytes.size())
    {
        const ssize_t r = ::read(fd, vecBytes.data() + n, vecBytes.size() - n);
        if (r <= 0)
            break;
        n += size_t(r);
    }
    ::close(fd);
    return n == vecBytes.size();
}

// The bytes written as the program writes a file: beside the target, flushed to the disk, renamed
// over it, the folder flushed.
bool bWriteRaw(const std::string& strPath, const std::vector<char>& vecBytes)
{
    const std::string strTemp = strPath + ".raw.tmp";
    const int fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t n = 0;
    while (n < vecBytes.size())
    {
        const ssize_t r = ::write(fd, vecBytes.data() + n, vecBytes.size() - n);
        if (r <= 0)
            break;
        n += size_t(r);
    }
    bool bOk = n == vecBytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    bOk = bOk && std::rename(strTemp.c_str(), strPath.c_str()) == 0;
    return bOk && bSyncPath(std::filesystem::path(strPath).parent_path().string(), true);
}

struct CProgram
{
    CProgram()
    {
        pcSetCoreObjectFactory(&m_cFactory);
        vRegisterK37Family();
        vRegisterRZ8Family();
        m_pCore = std::make_unique<CCore>();
        m_pCore->m_cLogFile.m_strPath = L"/tmp/vantor-bench-system-file-log.txt";
    }
    ~CProgram()
    {
        m_pCore.reset();
        pcSetCoreObjectFactory(nullptr);
    }
    void vBuildInstallation(const SInstallation& c)
    {
        for (int i = 0; i < c.nDevices; ++i)
            m_pCore->vAddDevice(m_pCore->pcCreateDeviceOfModel(c.lModel, 0, std::string(), std::string()), 0,
                                false);
        for (int i = 0; i < kSnapshots; ++i)
            m_pCore->vStoreNewSnapshot();
    }

    CModelObjectFactory m_cFactory;
    std::unique_ptr<CCore> m_pCore;
};

void vSaveInChild(const SInstallation& c, const std::string& strPath, SFileResult* pResult)
{
    CProgram cProgram;
    cProgram.vBuildInstallation(c);
    const std::wstring strWide(strPath.begin(), strPath.end());
    double dBestSave = 1e9, dBestRaw = 1e9;
    std::vector<char> vecBytes;
    bool bOk = true;
    for (int i = 0; i < 5 && bOk; ++i)
    {
        dBestSave =
            std::min(dBestSave, dSeconds([&] { return cProgram.m_pCore->bSaveSystemFile(strWide); }, bOk));
        bOk = bOk && bReadAll(strPath, vecBytes);
        dBestRaw = std::min(dBestRaw, dSeconds([&] { return bWriteRaw(strPath, vecBytes); }, bOk));
    }
    if (!bOk)
    {
        std::snprintf(pResult->achError, sizeof pResult->achError, "save or raw write failed");
        return;
    }
    pResult->dProgram = dBestSave;
    pResult->dRaw = dBestRaw;
    pResult->dBytes = double(vecBytes.size());
    pResult->dDevices = double(cProgram.m_pCore->m_vecDevices.size());
    pResult->bDone = true;
}

void vOpenInChild(const SInstallation& c, const std::string& strPath, SFileResult* pResult)
{
    CProgram cProgram;
    const std::wstring strWide(strPath.begin(), strPath.end());
    std::vector<char> vecBytes;
    bool bOk = true;
    pResult->dRaw = dSeconds([&] { return bReadAll(strPath, vecBytes); }, bOk);
    vecBytes = std::vector<char>(); // the open must not reuse the raw read's memory
    pResult->dProgram = dSeconds([&] { return cProgram.m_pCore->bOpenSystemFile(strWide); }, bOk);
    pResult->dBytes = double(std::filesystem::file_size(strPath));
    pResult->dDevices = double(cProgram.m_pCore->m_vecDevices.size());
    if (!bOk || cProgram.m_pCore->m_vecDevices.size() != size_t(c.nDevices) ||
        cProgram.m_pCore->m_vecSnapshots.size() != size_t(kSnapshots))
    {
        std::snprintf(pResult->achError, sizeof pResult->achError,
                      "open failed or the system is not the one saved");
        return;
    }
    pResult->bDone = true;
}

// Runs fn in a fresh process with its output silenced; false when it did not finish.
bool bRunInChild(const std::function<void()>& fn, SFileResult* pResult)
{
    *pResult = SFileResult{};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The engine prints a line per device it reads: keep the benchmark's output readable.
        std::freopen("/dev/null", "w", stdout);
        fn();
        _exit(0);
    }
    int iStatus = 0;
    return pid > 0 && waitpid(pid, &iStatus, 0) == pid && pResult->bDone;
}

SFileResult* pcSharedResult()
{
    void* p = mmap(nullptr, sizeof(SFileResult), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<SFileResult*>(p);
}

// Counters of one run, or of the mean of several.
void vReport(benchmark::State& state, const SFileResult& r, const char* pszRatio)
{
    state.counters["raw_ms"] = r.dRaw * 1e3;
    state.counters["MB"] = r.dBytes / (1024.0 * 1024.0);
    state.counters["devices"] = r.dDevices;
    if (r.dRaw > 0)
        state.counters[pszRatio] = r.dProgram / r.dRaw;
}

// The installation of a benchmark's arguments: model and device count.
SInstallation cInstallation(const benchmark::State& state)
{
    return SInstallation{static_cast<int32_t>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_SaveSystemFile(benchmark::State& state)
{
    const SInstallation c = cInstallation(state);
    SFileResult* pResult = pcSharedResult();
    if (!pResult)
        return state.SkipWithError("no shared memory for the result");
    const std::string strPath = strBenchPath();
    for (auto _ : state)
    {
        if (!bRunInChild([&] { vSaveInChild(c, strPath, pResult); }, pResult))
        {
            state.SkipWithError((std::string("run failed: ") + pResult->achError).c_str());
            break;
        }
        state.SetIterationTime(pResult->dProgram);
        vReport(state, *pResult, "save_vs_raw_write");
    }
    std::filesystem::remove(strPath);
    munmap(pResult, sizeof(SFileResult));
}
BENCHMARK(BM_SaveSystemFile)
    ->ArgNames({"model", "devices"})
    ->Args({201, 256})
    ->Args({600, 64})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenSystemFile(benchmark::State& state)
{
    const SInstallation c = cInstallation(state);
    SFileResult* pResult = pcSharedResult();
    if (!pResult)
        return state.SkipWithError("no shared memory for the result");
    const std::string strPath = strBenchPath();
    if (!bRunInChild([&] { vSaveInChild(c, strPath, pResult); }, pResult))
        state.SkipWithError((std::string("writing the file failed: ") + pResult->achError).c_str());
    SFileResult cSum;
    int n = 0;
    for (auto _ : state)
    {
        if (!bRunInChild([&] { vOpenInChild(c, strPath, pResult); }, pResult))
        {
            state.SkipWithError((std::string("run failed: ") + pResult->achError).c_str());
            break;
        }
        state.SetIterationTime(pResult->dProgram);
        cSum.dProgram += pResult->dProgram;
        cSum.dRaw += pResult->dRaw;
        cSum.dBytes = pResult->dBytes;
        cSum.dDevices = pResult->dDevices;
        ++n;
    }
    if (n > 0)
    {
        cSum.dProgram /= n;
        cSum.dRaw /= n;
        vReport(state, cSum, "open_vs_raw_read");
    }
    std::filesystem::remove(strPath);
    munmap(pResult, sizeof(SFileResult));
}
BENCHMARK(BM_OpenSystemFile)
    ->ArgNames({"model", "devices"})
    ->Args({201, 256})
    ->Args({600, 64})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
