#pragma once
// Registers a device creator for one family for the life of the object, then puts back whatever
// was registered before (nothing, in most tests).
//
//   CScopedDeviceFamily k37(DEVICE_FAMILY_K37, [](CCore* c, int32_t m, int32_t id, const CXPString& n)
//                           { return new CTestFamilyDevice(c, m, id, n, DEVICE_FAMILY_K37); });

#include "core/DeviceFamilyRegistry.h"

#include <utility>

class CScopedDeviceFamily
{
public:
    CScopedDeviceFamily(uint32_t ulFamily, DeviceCreator fnCreator)
        : m_ulFamily(ulFamily), m_fnPrevious(vRegisterDeviceFamily(ulFamily, std::move(fnCreator)))
    {
    }
    ~CScopedDeviceFamily() { vRegisterDeviceFamily(m_ulFamily, std::move(m_fnPrevious)); }
    CScopedDeviceFamily(const CScopedDeviceFamily&) = delete;
    CScopedDeviceFamily& operator=(const CScopedDeviceFamily&) = delete;

private:
    uint32_t m_ulFamily;
    DeviceCreator m_fnPrevious;
};
