#pragma once
// A device that loads a module straight from its module file (the module assignment window's OK
// over a file given by its path); other devices take modules only as data (CDevice::bLoadModule).
// Found with pcGetModuleFileLoading.

#include <cstdint>
#include <string>

class CDevice;

class IModuleFileLoading
{
public:
    virtual ~IModuleFileLoading() = default;
    // Loads the module file into the assigned outputs (bUnlocked: the password was given or there
    // is none). Main thread.
    virtual void vLoadModuleByPath(const std::wstring& strPath, const int32_t alAssignment[6],
                                   bool bUnlocked) = 0;
};

// The device's module file loading, or null for a device that takes modules only as data.
IModuleFileLoading* pcGetModuleFileLoading(CDevice& cDevice);
