// libs: vantor_k37 vantor_rz8 vantor_model vantor_core vantor_graphics vantor_foundation
// The first save and the first open of a process, each in a fresh process of its own, for the system
// file of a large installation: 256 K37 devices in one rack with eight system snapshots (every
// snapshot holds every device's settings image), and 64 RZ8 devices (model 600) with the same eight
// snapshots. The floors are the raw file work on the same bytes, each in a fresh process too, taken
// in the same run in alternating order with the program's runs (the program first in the first and
// third pair, the floor first in the second).
//
// A run starts this program again (/proc/self/exe) with VANTOR_BENCH_ONE_SHOT naming one step, so
// the step meets the program's code, heap and page tables as a user's first save or open does.
// - Save: the installation is built, then its first save is timed (checks, archive, write, flush to
//   the disk, rename); the floor writes the file's bytes raw the same way (write, fsync, rename, fsync
//   of the folder). save_vs_raw_write is the ratio, the median of the pairs and their worst.
// - Open: the program's services are set up as the application's, then its first open of the file is
//   timed; the floor reads the file's bytes into memory. open_vs_raw_read is the ratio.
#include "AlternatingPair.h"
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "devices/k37/K37Family.h"
#include "devices/rz8/RZ8Family.h"
#include "model/ModelObjectFactory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kSnapshots = 8;
constexpr int kPairs = 3;
// The descriptor a one-shot step reports on.
constexpr int kResultFd = 3;
constexpr const char* kOneShotVariable = "VANTOR_BENCH_ONE_SHOT";

// The installation of a run: which model, how many devices.
struct SInstallation
{
    int32_t lModel;
    int nDevices;
};

// What one step reports.
struct SStepResult
{
    bool bDone = false;
    double dSeconds = 0;
    double dBytes = 0;
};

// The file in a folder of its own, as a user keeps a system (a save looks through its folder for
// temporaries an interrupted save left behind, which in the shared temporary folder costs more than
// the write).
std::string strBenchPath()
{
    const std::filesystem::path pathFolder =
        std::filesystem::temp_directory_path() / ("vantor-bench-system-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::create_directory(pathFolder, ec);
    return (pathFolder / "system.qvl").string();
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
    bool bIsTheInstallation(const SInstallation& c) const
    {
        return m_pCore->m_vecDevices.size() == size_t(c.nDevices) &&
               m_pCore->m_vecSnapshots.size() == size_t(kSnapshots);
    }

    CModelObjectFactory m_cFactory;
    std::unique_ptr<CCore> m_pCore;
};

template <typename Fn> double dTimed(Fn&& fn, bool& bOk)
{
    const auto t0 = Clock::now();
    bOk = fn() && bOk;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One step in this fresh process: "save", "raw-write", "open" or "raw-read", the installation and
// the file. The program's steps leave what they built alone at the end (_exit).
SStepResult cRunStep(const std::string& strStep, const SInstallation& c, const std::string& strPath)
{
    SStepResult r;
    bool bOk = true;
    const std::wstring strWide(strPath.begin(), strPath.end());
    if (strStep == "save")
    {
        auto* pProgram = new CProgram();
        pProgram->vBuildInstallation(c);
        r.dSeconds = dTimed([&] { return pProgram->m_pCore->bSaveSystemFile(strWide, false); }, bOk);
    }
    else if (strStep == "open")
    {
        auto* pProgram = new CProgram();
        r.dSeconds = dTimed([&] { return pProgram->m_pCore->bOpenSystemFile(strWide); }, bOk);
        bOk = bOk && pProgram->bIsTheInstallation(c);
    }
    else if (strStep == "raw-write")
    {
        std::vector<char> vecBytes;
        bOk = bReadAll(strPath, vecBytes);
        r.dSeconds = dTimed([&] { return bWriteRaw(strPath, vecBytes); }, bOk);
    }
    else if (strStep == "raw-read")
    {
        std::vector<char> vecBytes;
        r.dSeconds = dTimed([&] { return bReadAll(strPath, vecBytes); }, bOk);
    }
    else
    {
        bOk = false;
    }
    std::error_code ec;
    r.dBytes = double(std::filesystem::file_size(strPath, ec));
    r.bDone = bOk && !ec;
    return r;
}

// Runs one step in a fresh process of this program; its output is silenced (the engine prints a
// line per device it reads).
SStepResult cSpawnStep(const std::string& strStep, const SInstallation& c, const std::string& strPath)
{
    SStepResult r;
    int aiPipe[2];
    if (pipe(aiPipe) != 0)
        return r;
    const std::string strVariable = std::string(kOneShotVariable) + "=" + strStep + " " +
                                    std::to_string(c.lModel) + " " + std::to_string(c.nDevices) + " " +
                                    strPath;
    std::vector<char*> vecEnv;
    for (char** p = environ; *p; ++p)
        if (std::strncmp(*p, kOneShotVariable, std::strlen(kOneShotVariable)) != 0)
            vecEnv.push_back(*p);
    vecEnv.push_back(const_cast<char*>(strVariable.c_str()));
    vecEnv.push_back(nullptr);
    posix_spawn_file_actions_t cActions;
    posix_spawn_file_actions_init(&cActions);
    posix_spawn_file_actions_addopen(&cActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&cActions, aiPipe[1], kResultFd);
    char achSelf[] = "/proc/self/exe";
    char* apszArgs[] = {achSelf, nullptr};
    pid_t pid = -1;
    const int iSpawn = posix_spawn(&pid, "/proc/self/exe", &cActions, nullptr, apszArgs, vecEnv.data());
    posix_spawn_file_actions_destroy(&cActions);
    ::close(aiPipe[1]);
    std::string strReply;
    char ach[256];
    ssize_t n = 0;
    while (iSpawn == 0 && (n = ::read(aiPipe[0], ach, sizeof ach)) > 0)
        strReply.append(ach, size_t(n));
    ::close(aiPipe[0]);
    int iStatus = 0;
    if (iSpawn != 0 || waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0)
        return r;
    r.bDone = std::sscanf(strReply.c_str(), "%lf %lf", &r.dSeconds, &r.dBytes) == 2;
    return r;
}

// The one-shot step named by the variable; its figures go to the result descriptor.
int iRunOneShot(const char* pszStep)
{
    char achStep[16] = {};
    char achPath[4096] = {};
    SInstallation c{};
    if (std::sscanf(pszStep, "%15s %d %d %4095s", achStep, &c.lModel, &c.nDevices, achPath) != 4)
        return 2;
    const SStepResult r = cRunStep(achStep, c, achPath);
    if (!r.bDone)
        return 1;
    char achReply[64];
    const int n = std::snprintf(achReply, sizeof achReply, "%.9f %.0f\n", r.dSeconds, r.dBytes);
    const bool bSent = ::write(kResultFd, achReply, size_t(n)) == n;
    std::fflush(nullptr);
    _exit(bSent ? 0 : 1);
}

// The installation of a benchmark's arguments: model and device count.
SInstallation cInstallation(const benchmark::State& state)
{
    return SInstallation{static_cast<int32_t>(state.range(0)), static_cast<int>(state.range(1))};
}

double dMedian(std::vector<double> vec)
{
    std::sort(vec.begin(), vec.end());
    return vec.empty() ? 0 : vec[vec.size() / 2];
}

// The program's step against its floor, kPairs times in alternating order, each in a fresh process.
void vRunPairs(benchmark::State& state, const char* pszStep, const char* pszFloor, const char* pszRatio,
               const char* pszFloorCounter)
{
    const SInstallation c = cInstallation(state);
    const std::string strPath = strBenchPath();
    // The file of the installation, written once by the program before anything is timed.
    std::error_code ec;
    if (!cSpawnStep("save", c, strPath).bDone)
    {
        std::filesystem::remove_all(std::filesystem::path(strPath).parent_path(), ec);
        return state.SkipWithError("writing the file failed");
    }
    std::vector<double> vecProgram, vecFloor, vecRatio;
    double dBytes = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kPairs; ++i)
        {
            const auto [rProgram, rFloor] = tRunAlternatingPair(
                i, [&] { return cSpawnStep(pszStep, c, strPath); },
                [&] { return cSpawnStep(pszFloor, c, strPath); });
            if (!rProgram.bDone || !rFloor.bDone)
            {
                state.SkipWithError("a step failed or the file did not open as saved");
                break;
            }
            vecProgram.push_back(rProgram.dSeconds);
            vecFloor.push_back(rFloor.dSeconds);
            vecRatio.push_back(rProgram.dSeconds / std::max(rFloor.dSeconds, 1e-9));
            dBytes = rProgram.dBytes;
        }
        state.SetIterationTime(dMedian(vecProgram));
    }
    std::filesystem::remove_all(std::filesystem::path(strPath).parent_path(), ec);
    if (vecRatio.empty())
        return;
    state.counters[pszFloorCounter] = dMedian(vecFloor) * 1e3;
    state.counters["MB"] = dBytes / (1024.0 * 1024.0);
    state.counters[pszRatio] = dMedian(vecRatio);
    state.counters[std::string(pszRatio) + "_worst"] = *std::max_element(vecRatio.begin(), vecRatio.end());
}

void BM_FirstSaveOfAProcess(benchmark::State& state)
{
    vRunPairs(state, "save", "raw-write", "save_vs_raw_write", "raw_write_ms");
}
BENCHMARK(BM_FirstSaveOfAProcess)
    ->ArgNames({"model", "devices"})
    ->Args({201, 256})
    ->Args({600, 64})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FirstOpenOfAProcess(benchmark::State& state)
{
    vRunPairs(state, "open", "raw-read", "open_vs_raw_read", "raw_read_ms");
}
BENCHMARK(BM_FirstOpenOfAProcess)
    ->ArgNames({"model", "devices"})
    ->Args({201, 256})
    ->Args({600, 64})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (const char* pszStep = std::getenv(kOneShotVariable))
        return iRunOneShot(pszStep);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
