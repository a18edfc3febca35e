/*
 * Keeps one table of traits per device family, seeded with the core's own values and guarded by a
 * single mutex, and builds devices through the creator stored there. Registration replaces entries
 * in the table; lookups hand out copies, so callers use them without holding the lock. Creation
 * goes from model id to type info, then to the family's creator, which runs unlocked. The free
 * functions at the end turn a family's traits into a copy buffer of a given core or a device's
 * first output channel.
 */
#include "core/DeviceFamilyRegistry.h"

#include "core/Core.h"
#include "core/Device.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <set>

namespace
{

// Exclusion bits a channel link may offer for a member channel, by family and side.
constexpr uint32_t K37_INPUT_EXCLUSIONS = 0x007C;  // input gains, compressors, EQ, delays, DEQ
// Five adjacent bits, 8 to 12, one for each kind named; the RZ6 output mask stops at bit 11
// because it has no DEQ.
constexpr uint32_t K37_OUTPUT_EXCLUSIONS = 0x1F00; // output gains, limiters, EQ, delays, DEQ
// 0x207C is 0x007C plus bit 13 (0x2000).
constexpr uint32_t RZ6_INPUT_EXCLUSIONS = 0x207C;  // the K37 input bits and input GEQ
constexpr uint32_t RZ6_OUTPUT_EXCLUSIONS = 0x0F00; // output gains, limiters, EQ, delays

// The core's own values of every family, before the family registers anything.
std::array<DeviceFamilyTraits, DEVICE_FAMILY_COUNT> aCoreTraits()
{
    // Entries start from the struct's defaults, so a family given only a copy buffer below offers
    // no link exclusions and has no creator.
    std::array<DeviceFamilyTraits, DEVICE_FAMILY_COUNT> a;
    a[DEVICE_FAMILY_K37].ulInputLinkExclusions = K37_INPUT_EXCLUSIONS;
    a[DEVICE_FAMILY_K37].ulOutputLinkExclusions = K37_OUTPUT_EXCLUSIONS;
    a[DEVICE_FAMILY_K37].pmCopyBuffer = &CCore::m_cK37Copy;
    a[DEVICE_FAMILY_RZ6].ulInputLinkExclusions = RZ6_INPUT_EXCLUSIONS;
    a[DEVICE_FAMILY_RZ6].ulOutputLinkExclusions = RZ6_OUTPUT_EXCLUSIONS;
    a[DEVICE_FAMILY_RZ6].pmCopyBuffer = &CCore::m_cRZ6Copy;
    a[DEVICE_FAMILY_J9].pmCopyBuffer = &CCore::m_cJ9Copy;
    a[DEVICE_FAMILY_PXR].pmCopyBuffer = &CCore::m_cPXRItemCopy;
    a[DEVICE_FAMILY_RZ7].pmCopyBuffer = &CCore::m_cRZ7Copy;
    a[DEVICE_FAMILY_TQN29].pmCopyBuffer = &CCore::m_cTQN29Copy;
    a[DEVICE_FAMILY_HB6].pmCopyBuffer = &CCore::m_cHB6ItemCopy;
    a[DEVICE_FAMILY_RZ8].pmCopyBuffer = &CCore::m_cRZ8Copy;
    return a;
}

struct CRegistry
{
    std::mutex m_cMutex;
    // Indexed by family number, so callers' numbers are checked against DEVICE_FAMILY_COUNT before
    // they reach it.
    std::array<DeviceFamilyTraits, DEVICE_FAMILY_COUNT> m_acTraits = aCoreTraits();
    // Models already reported as having no class: a unit answers discovery every second.
    std::set<int32_t> m_setReported;
};

CRegistry& cRegistry()
{
    // Built on first use, with initialisation the language makes thread-safe, so a registration
    // works however early it comes.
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
    // The old creator is handed back to the caller, who can register it again later.
    DeviceCreator fnPrevious = std::move(r.m_acTraits[ulFamily].fnCreate);
    r.m_acTraits[ulFamily].fnCreate = std::move(fnCreator);
    // A family that goes away again is reported again.
    if (!r.m_acTraits[ulFamily].fnCreate)
        for (int32_t lModel : CDeviceTypeTable::vecModelsOfFamily(static_cast<EDeviceFamily>(ulFamily)))
            r.m_setReported.erase(lModel);
    return fnPrevious;
}

void CDeviceFamilyRegistry::vRegisterFamily(uint32_t ulFamily, const DeviceFamilyTraits& cTraits)
{
    if (ulFamily >= DEVICE_FAMILY_COUNT)
        return;
    DeviceFamilyTraits cOthers = cTraits;
    const DeviceCreator fnCreate = std::move(cOthers.fnCreate);
    {
        CRegistry& r = cRegistry();
        std::lock_guard<std::mutex> lock(r.m_cMutex);
        // The installed creator stays in place here, so that fnRegister below makes the swap and,
        // if the new one is empty, also clears the family's reported models.
        cOthers.fnCreate = std::move(r.m_acTraits[ulFamily].fnCreate);
        r.m_acTraits[ulFamily] = std::move(cOthers);
    }
    // Called after the block has released the mutex: fnRegister locks it again, and a std::mutex
    // must not be locked twice by one thread.
    fnRegister(ulFamily, fnCreate);
}

DeviceFamilyTraits CDeviceFamilyRegistry::cGetTraits(uint32_t ulFamily)
{
    if (ulFamily >= DEVICE_FAMILY_COUNT)
        return DeviceFamilyTraits{};
    CRegistry& r = cRegistry();
    std::lock_guard<std::mutex> lock(r.m_cMutex);
    return r.m_acTraits[ulFamily];
}

// Returns copies in family-number order, leaving out families without a preparation, so the caller
// can run slow work without blocking the registry.
std::vector<std::function<void()>> CDeviceFamilyRegistry::vecGetPreparations()
{
    CRegistry& r = cRegistry();
    std::lock_guard<std::mutex> lock(r.m_cMutex);
    std::vector<std::function<void()>> vec;
    for (const DeviceFamilyTraits& t : r.m_acTraits)
        if (t.fnPrepare)
            vec.push_back(t.fnPrepare);
    return vec;
}

bool CDeviceFamilyRegistry::bIsRegistered(uint32_t ulFamily)
{
    if (ulFamily >= DEVICE_FAMILY_COUNT)
        return false;
    CRegistry& r = cRegistry();
    std::lock_guard<std::mutex> lock(r.m_cMutex);
    return static_cast<bool>(r.m_acTraits[ulFamily].fnCreate);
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
        // The index is not checked here: the type table must give a family below
        // DEVICE_FAMILY_COUNT.
        fnCreator = r.m_acTraits[pcType->eFamily].fnCreate;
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

CCopyBuffer* pcGetFamilyCopyBuffer(CCore& cCore, uint32_t ulFamily)
{
    // A pointer to member names a field, not an object, so one table serves whichever core is
    // passed in.
    CCopyBuffer CCore::*pm = CDeviceFamilyRegistry::cGetTraits(ulFamily).pmCopyBuffer;
    return pm ? &(cCore.*pm) : nullptr;
}

uint32_t ulFirstOutputChannel(CDevice& cDevice)
{
    const uint32_t ulFixed =
        CDeviceFamilyRegistry::cGetTraits(cDevice.ulGetDeviceFamily()).ulFirstOutputChannel;
    // With no fixed index, a model with 8 inputs has them on channels 0 to 7 and its first output
    // on channel 8; a fixed index of 32 gives 32 whatever the input count.
    return ulFixed != 0 ? ulFixed : cDevice.ulGetNumInputs();
}
