#pragma once
// Whether a piece of work waits for a lock another thread holds: the lock is taken on a thread of its
// own, the work starts on another and must not be done within a tenth of a second; once the lock is
// let go the work must end. For reads that the main thread does under the locks the comms thread
// holds while it changes what they read.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct CLockWaitResult
{
    bool bDoneWhileHeld = true;
    bool bDoneAfter = false;
};

inline CLockWaitResult cRunWhileLockHeld(std::recursive_mutex& cLock, const std::function<void()>& fnWork)
{
    std::mutex m;
    std::condition_variable cv;
    bool bHeld = false, bRelease = false;
    std::thread cHolder(
        [&]
        {
            std::lock_guard<std::recursive_mutex> cHeld(cLock);
            std::unique_lock<std::mutex> l(m);
            bHeld = true;
            cv.notify_all();
            cv.wait(l, [&] { return bRelease; });
        });
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return bHeld; });
    }
    std::atomic<bool> bDone{false};
    std::thread cWorker(
        [&]
        {
            fnWork();
            bDone = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CLockWaitResult r;
    r.bDoneWhileHeld = bDone;
    {
        std::lock_guard<std::mutex> l(m);
        bRelease = true;
    }
    cv.notify_all();
    cHolder.join();
    cWorker.join();
    r.bDoneAfter = bDone;
    return r;
}
