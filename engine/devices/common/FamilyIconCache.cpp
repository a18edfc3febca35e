/*
 * Counts users under one mutex, creating both icons when the count leaves zero and deleting them
 * when it returns there.
 */
#include "devices/common/FamilyIconCache.h"

#include "graphics/XPImage.h"

void CFamilyIconCache::vAcquire()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    if (m_ulUsers++ == 0)
    {
        m_pcWarningIcon = new CXPImage("WarningIconSVG");
        m_pcLockIcon = new CXPImage("LockIconSVG");
    }
}

void CFamilyIconCache::vRelease()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // A release with no user left returns before the decrement, so the unsigned count cannot wrap.
    if (m_ulUsers == 0 || --m_ulUsers > 0)
        return;
    delete m_pcWarningIcon;
    delete m_pcLockIcon;
    m_pcWarningIcon = nullptr;
    m_pcLockIcon = nullptr;
}

CXPImage* CFamilyIconCache::pcGetWarningIcon()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // The lock covers only this read; the pointer stays valid until the last vRelease.
    return m_pcWarningIcon;
}

CXPImage* CFamilyIconCache::pcGetLockIcon()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_pcLockIcon;
}

uint32_t CFamilyIconCache::ulGetUsers()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_ulUsers;
}
