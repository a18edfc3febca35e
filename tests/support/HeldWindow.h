#pragma once
// A window a test holds open: the first window opened after vArm stays open (its opening call does
// not return) until vRelease, as with a user who has not answered yet, so the test can act meanwhile
// from its own thread. bWaitOpen waits up to five seconds for that window.

#include <chrono>
#include <condition_variable>
#include <mutex>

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
