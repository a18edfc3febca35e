#include "devices/common/AskingCommandLock.h"

#include "core/Core.h"

namespace
{
// The asking commands running on this thread, innermost first through m_pcOuter.
thread_local CAskingCommandLock* t_pcInnermost = nullptr;
} // namespace

CAskingCommandLock::CAskingCommandLock(CCore* pcCore, CDevice* pcDevice) : m_pcOuter(t_pcInnermost)
{
    if (pcCore)
        m_cLock = std::unique_lock<std::recursive_mutex>(pcCore->m_cMutex);
    if (pcCore && pcDevice)
        m_cAsking.emplace(pcCore, pcDevice);
    t_pcInnermost = this;
}

CAskingCommandLock::~CAskingCommandLock()
{
    t_pcInnermost = m_pcOuter;
}

bool CAskingCommandLock::bHeld()
{
    for (const CAskingCommandLock* p = t_pcInnermost; p; p = p->m_pcOuter)
        if (p->m_cLock.owns_lock())
            return true;
    return false;
}

CAskingCommandLock::CWindowOpen::CWindowOpen()
{
    // The lock is recursive: every level this thread holds must go for another thread to get it.
    for (CAskingCommandLock* p = t_pcInnermost; p; p = p->m_pcOuter)
        if (p->m_cLock.owns_lock())
        {
            p->m_cLock.unlock();
            m_vecReleased.push_back(p);
        }
}

CAskingCommandLock::CWindowOpen::~CWindowOpen()
{
    // Outermost first, as they were taken.
    for (auto it = m_vecReleased.rbegin(); it != m_vecReleased.rend(); ++it)
        (*it)->m_cLock.lock();
}
