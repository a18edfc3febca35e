#pragma once
// A window a test holds open: the first window opened after vArm stays open (its opening call does
// not return) until vRelease, as with a user who has not answered yet, so the test can act meanwhile
// from its own thread. bWaitOpen waits up to five seconds for that window.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CHeldWindow
{
public:
    void vArm()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_bArmed = true;
        m_bReleased = false;
    }
    // Called where a window opens: holds it when armed.
    void vEnter()
    {
        std::unique_lock<std::mutex> lock(m_cMutex);
        if (!m_bArmed)
            return;
        m_bArmed = false;
        m_bOpen = true;
        m_cChanged.notify_all();
        m_cChanged.wait(lock, [this] { return m_bReleased; });
        m_bOpen = false;
    }
    bool bWaitOpen()
    {
        std::unique_lock<std::mutex> lock(m_cMutex);
        return m_cChanged.wait_for(lock, std::chrono::seconds(5), [this] { return m_bOpen; });
    }
    void vRelease()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_bReleased = true;
        m_bArmed = false;
        m_cChanged.notify_all();
    }

private:
    std::mutex m_cMutex;
    std::condition_variable m_cChanged;
    bool m_bArmed = false;
    bool m_bOpen = false;
    bool m_bReleased = false;
};

// What the comms thread does while a window is held open: it tries the core's lock for up to a second
// and answers whether it got it (a command that kept the lock while asking would hold it throughout).
inline bool bCanTakeLockWhileHeld(std::recursive_mutex& cMutex)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until)
    {
        if (cMutex.try_lock())
        {
            cMutex.unlock();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
