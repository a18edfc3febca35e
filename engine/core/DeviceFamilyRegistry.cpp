#include "core/DeviceFamilyRegistry.h"

#include "core/Device.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <set>

namespace
{

struct CRegistry
{
    std::mutex m_cMutex;
    std::array<DeviceCreator, DEVICE_FAMILY_COUNT> m_afnCreators;
    // Models already reported as having no class: a unit answers discovery every second.
    std::set<int32_t> m_setReported;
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
    // A family that goes away again is reported again.
    if (!r.m_afnCreators[ulFamily])
        for (int32_t lModel : CDeviceTypeTable::vecModelsOfFamily(static_cast<EDeviceFamily>(ulFamily)))
            r.m_setReported.erase(lModel);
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
    bool bReport = false;
    {
        CRegistry& r = cRegistry();
        std::lock_guard<std::mutex> lock(r.m_cMutex);
        fnCreator = r.m_afnCreators[pcType->eFamily];
        if (!fnCreator)
            bReport = r.m_setReported.insert(lModelId).second;
    }
    if (!fnCreator)
    {
        if (bReport)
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
