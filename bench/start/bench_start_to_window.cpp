// From the start of a fresh process of the program (release build) to its main window's first
// paint, against an empty Qt window started the same way in the same run (bench_empty_window), in
// alternating order: the program first in even pairs, the empty window first in odd ones. Both run
// on the platform QT_QPA_PLATFORM names (offscreen when unset), with the same fresh settings folders,
// inside a private network namespace of the benchmark's own (the program listens for its peers),
// after one untimed start of each that brings their files into the page cache.
//
// Each start is timed from just before the process is spawned to the time it reports
// (VANTOR_FIRST_PAINT_FD) once its first window was exposed and painted; then it is killed, and its
// CPU time (every thread, user and system, up to the kill) is taken too: under load the wall times
// of both vary several times over, their CPU times much less.
#include "AlternatingPair.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace
{

constexpr int kPairs = 5;
constexpr int kReportFd = 3;

long long llNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// A network namespace of this process alone, with its loopback up, so that nothing the program
// sends at its start leaves the machine.
bool bOwnNetworkNamespace()
{
    if (unshare(CLONE_NEWNET) != 0)
        return false;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq cReq{};
    std::strncpy(cReq.ifr_name, "lo", IFNAMSIZ - 1);
    bool bOk = ioctl(fd, SIOCGIFFLAGS, &cReq) == 0;
    cReq.ifr_flags = static_cast<short>(cReq.ifr_flags | IFF_UP);
    bOk = bOk && ioctl(fd, SIOCSIFFLAGS, &cReq) == 0;
    close(fd);
    return bOk;
}

struct SStartEnv
{
    std::filesystem::path pathHome;
    std::vector<std::string> vecVariables;
    std::vector<char*> vecEnv;

    SStartEnv()
    {
        char achHome[] = "/tmp/vantor-bench-start-XXXXXX";
        if (mkdtemp(achHome))
            pathHome = achHome;
        const char* const apszOwn[] = {"QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                       "XDG_CACHE_HOME=", "VANTOR_FIRST_PAINT_FD="};
        for (char** p = environ; *p; ++p)
        {
            const bool bOwn =
                std::any_of(std::begin(apszOwn), std::end(apszOwn),
                            [p](const char* psz) { return std::strncmp(*p, psz, std::strlen(psz)) == 0; });
            if (!bOwn)
                vecVariables.emplace_back(*p);
        }
        const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
        vecVariables.push_back(std::string("QT_QPA_PLATFORM=") + (pszPlatform ? pszPlatform : "offscreen"));
        vecVariables.push_back("XDG_CONFIG_HOME=" + (pathHome / "config").string());
        vecVariables.push_back("XDG_DATA_HOME=" + (pathHome / "share").string());
        vecVariables.push_back("XDG_CACHE_HOME=" + (pathHome / "cache").string());
        vecVariables.push_back("VANTOR_FIRST_PAINT_FD=" + std::to_string(kReportFd));
        for (std::string& str : vecVariables)
            vecEnv.push_back(str.data());
        vecEnv.push_back(nullptr);
    }
    ~SStartEnv()
    {
        std::error_code ec;
        if (!pathHome.empty())
            std::filesystem::remove_all(pathHome, ec);
    }
};

struct SStart
{
    double dWall = -1; // seconds from the spawn to the first paint; negative when it never reported
    double dCpu = 0;   // seconds of CPU of the process
};

SStart cStartToFirstPaint(const char* pszExecutable, SStartEnv& cEnv)
{
    SStart r;
    int aiPipe[2];
    if (pipe2(aiPipe, O_CLOEXEC) != 0)
        return r;
    posix_spawn_file_actions_t cActions;
    posix_spawn_file_actions_init(&cActions);
    posix_spawn_file_actions_addopen(&cActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&cActions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&cActions, aiPipe[1], kReportFd);
    std::string strExecutable = pszExecutable;
    char* apszArgs[] = {strExecutable.data(), nullptr};
    pid_t pid = -1;
    const long long llSpawn = llNow();
    const int iSpawn = posix_spawn(&pid, pszExecutable, &cActions, nullptr, apszArgs, cEnv.vecEnv.data());
    posix_spawn_file_actions_destroy(&cActions);
    close(aiPipe[1]);
    std::string strReply;
    char ach[64];
    ssize_t n = 0;
    while (iSpawn == 0 && strReply.find('\n') == std::string::npos &&
           (n = read(aiPipe[0], ach, sizeof ach)) > 0)
        strReply.append(ach, size_t(n));
    close(aiPipe[0]);
    if (iSpawn != 0)
        return r;
    kill(pid, SIGKILL);
    int iStatus = 0;
    rusage cUsage{};
    if (wait4(pid, &iStatus, 0, &cUsage) == pid)
        r.dCpu = double(cUsage.ru_utime.tv_sec + cUsage.ru_stime.tv_sec) +
                 double(cUsage.ru_utime.tv_usec + cUsage.ru_stime.tv_usec) * 1e-6;
    const long long llPainted = std::atoll(strReply.c_str());
    if (llPainted > llSpawn)
        r.dWall = double(llPainted - llSpawn) * 1e-9;
    return r;
}

double dMedian(std::vector<double> vec)
{
    std::sort(vec.begin(), vec.end());
    return vec.empty() ? 0 : vec[vec.size() / 2];
}

void BM_StartToWindow(benchmark::State& state)
{
    if (!bOwnNetworkNamespace())
        return state.SkipWithError("a private network namespace is needed (run as root)");
    SStartEnv cEnv;
    if (cEnv.pathHome.empty())
        return state.SkipWithError("no folder for the settings");
    // The untimed first starts: files into the page cache, the settings folders made.
    if (cStartToFirstPaint(VANTOR_APP_PATH, cEnv).dWall < 0 ||
        cStartToFirstPaint(VANTOR_EMPTY_WINDOW_PATH, cEnv).dWall < 0)
        return state.SkipWithError("the program or the empty window reported no first paint");
    std::vector<double> vecProgram, vecEmpty, vecLater, vecRatio, vecCpu, vecEmptyCpu, vecCpuRatio;
    for (auto _ : state)
    {
        for (int i = 0; i < kPairs; ++i)
        {
            const auto [cProgram, cEmpty] = tRunAlternatingPair(
                i, [&] { return cStartToFirstPaint(VANTOR_APP_PATH, cEnv); },
                [&] { return cStartToFirstPaint(VANTOR_EMPTY_WINDOW_PATH, cEnv); });
            if (cProgram.dWall < 0 || cEmpty.dWall < 0)
            {
                state.SkipWithError("a start reported no first paint");
                return;
            }
            vecProgram.push_back(cProgram.dWall);
            vecEmpty.push_back(cEmpty.dWall);
            vecLater.push_back(cProgram.dWall - cEmpty.dWall);
            vecRatio.push_back(cProgram.dWall / cEmpty.dWall);
            vecCpu.push_back(cProgram.dCpu);
            vecEmptyCpu.push_back(cEmpty.dCpu);
            vecCpuRatio.push_back(cProgram.dCpu / std::max(cEmpty.dCpu, 1e-6));
        }
        state.SetIterationTime(dMedian(vecProgram));
    }
    state.counters["empty_window_ms"] = dMedian(vecEmpty) * 1e3;
    state.counters["later_than_empty_ms"] = dMedian(vecLater) * 1e3;
    state.counters["later_than_empty_worst_ms"] = *std::max_element(vecLater.begin(), vecLater.end()) * 1e3;
    state.counters["start_vs_empty_window"] = dMedian(vecRatio);
    state.counters["cpu_ms"] = dMedian(vecCpu) * 1e3;
    state.counters["empty_window_cpu_ms"] = dMedian(vecEmptyCpu) * 1e3;
    state.counters["cpu_vs_empty_window"] = dMedian(vecCpuRatio);
}
BENCHMARK(BM_StartToWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
