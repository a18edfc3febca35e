#pragma once
// A family's interface services (TServices, built here) installed for one family for the life of
// the object, then whatever was installed before put back.
//
//   CScopedDeviceUIServices<CJ9QtUIServices> cServices(DEVICE_FAMILY_J9);

#include "devices/common/DeviceUIServices.h"

#include <cstdint>

template <class TServices> class CScopedDeviceUIServices
{
public:
    explicit CScopedDeviceUIServices(uint32_t ulFamily)
        : m_ulFamily(ulFamily), m_pcPrevious(pcSetDeviceUIServices(ulFamily, &m_cServices))
    {
    }
    ~CScopedDeviceUIServices() { pcSetDeviceUIServices(m_ulFamily, m_pcPrevious); }
    CScopedDeviceUIServices(const CScopedDeviceUIServices&) = delete;
    CScopedDeviceUIServices& operator=(const CScopedDeviceUIServices&) = delete;

    TServices& services() { return m_cServices; }

private:
    TServices m_cServices; // built before it is installed
    uint32_t m_ulFamily;
    IDeviceUIServices* m_pcPrevious;
};
