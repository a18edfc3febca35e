#pragma once
// The icons every device tile of a family draws (the warning triangle and the lock), loaded with the
// family's first device and freed with its last, so that a system of many units holds them once. One
// cache per family, kept by the family's device file; any thread may make or delete a device.

#include <cstdint>
#include <mutex>

class CXPImage;

class CFamilyIconCache
{
public:
    // A device of the family made, and gone.
    void vAcquire();
    void vRelease();

    // Null while the family has no device.
    CXPImage* pcGetWarningIcon();
    CXPImage* pcGetLockIcon();
    // The family's devices alive.
    uint32_t ulGetUsers();

private:
    std::mutex m_cMutex;
    uint32_t m_ulUsers = 0;
    // Owned while a device lives; never freed at exit, where a device may outlive the cache.
    CXPImage* m_pcWarningIcon = nullptr;
    CXPImage* m_pcLockIcon = nullptr;
};
