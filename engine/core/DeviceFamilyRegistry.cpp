#include "core/DeviceFamilyRegistry.h"

#include "core/Device.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace
{

struct CRegistry
{
    std::mutex m_cMutex;
    std::array<DeviceCreator, DEVICE_FAMILY_COUNT> m_afnCreators;
};

CRegistry& cRegistry()
{
    static CRegistry s_cRegistry;
    return s_cRegistry;
}

} // namespace

DeviceCreator CDeviceFamilyRegistry::fnRegister(uint32_t ulFamily, DeviceCreator fnCreator)
{
    if (ulFamily >= DEVICE_FAMILY_COUNT)
        return DeviceCreator();
    CRegistry& r = cRegistry();
    std::lock_guard<std::mutex> lock(r.m_cMutex);
    DeviceCreator fnPrevious = std::move(r.m_afnCreators[ulFamily]);
    r.m_afnCreators[ulFamily] = std::move(fnCreator);
    return fnPrevious;
}

bool CDeviceFamilyRegistry::bIsRegistered(uint32_t ulFamily)
{
    if (ulFamily >= DEVICE_FAMILY_COUNT)
        return false;
    CRegistry& r = cRegistry();
    std::lock_guard<std::mutex> lock(r.m_cMutex);
    return static_cast<bool>(r.m_afnCreators[ulFamily]);
}

CDevice* CDeviceFamilyRegistry::pcCreate(CCore* pCore, int32_t lModelId, int32_t lDeviceId,
                                         const CXPString& strName)
{
    const CDeviceTypeInfo* pcType = CDeviceTypeTable::pcFind(lModelId);
    if (!pcType)
        return nullptr;

    // A copy, so that the creator runs without the registry's lock (it may register in turn).
    DeviceCreator fnCreator;
    {
        CRegistry& r = cRegistry();
        std::lock_guard<std::mutex> lock(r.m_cMutex);
        fnCreator = r.m_afnCreators[pcType->eFamily];
    }
    if (!fnCreator)
    {
        std::printf("No device class for model %d (%s family not available)\n", lModelId,
                    CDeviceTypeTable::pchFamilyName(pcType->eFamily));
        return nullptr;
    }
    try
    {
        return fnCreator(pCore, lModelId, lDeviceId, strName);
    }
    catch (const std::exception& e)
    {
        std::printf("Error creating device of model %d - %s\n", lModelId, e.what());
        return nullptr;
    }
}
