#pragma once
// Wall and CPU time of the calling thread, read together, for benchmarks that report both.

#include <chrono>
#include <ctime>

struct CClock
{
    std::chrono::steady_clock::time_point tWall = std::chrono::steady_clock::now();
    double dCpu = dThreadCpu();

    static double dThreadCpu()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    double dWallSince() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - tWall).count();
    }
    double dCpuSince() const { return dThreadCpu() - dCpu; }
};

// Seconds of wall and CPU time.
struct CTimes
{
    double dWall = 0;
    double dCpu = 0;
};
