// A lock taken briefly is still a lock: whether its holder gives it back at once, within the moment
// the taker tries it, or long after it has gone to sleep on it, the taker returns only once it holds
// it. And a recursive mutex its own thread holds is taken again at once.

#include "foundation/BriefLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

TEST(BriefLock, ReturnsOnlyOnceTheHolderHasGivenTheLockBack)
{
    using namespace std::chrono_literals;
    for (const std::chrono::microseconds tHold : {0us, 5us, 3000us})
    {
        std::mutex m;
        std::atomic<bool> bHeld{false}, bGivenBack{false};
        std::thread cHolder(
            [&]
            {
                std::lock_guard<std::mutex> lock(m);
                bHeld = true;
                const auto tEnd = std::chrono::steady_clock::now() + tHold;
                while (std::chrono::steady_clock::now() < tEnd)
                {
                }
                bGivenBack = true;
            });
        while (!bHeld)
            std::this_thread::yield();
        vLockBriefly(m);
        EXPECT_TRUE(bGivenBack) << tHold.count() << " us";
        m.unlock();
        cHolder.join();
    }
}

TEST(BriefLock, TakesARecursiveMutexItsThreadHoldsAgain)
{
    std::recursive_mutex m;
    m.lock();
    vLockBriefly(m);
    m.unlock();
    // Still held once: another thread cannot take it.
    bool bTaken = true;
    std::thread([&] { bTaken = m.try_lock(); }).join();
    EXPECT_FALSE(bTaken);
    m.unlock();
}
