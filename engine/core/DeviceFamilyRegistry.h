#pragma once
// The device classes of the families live above the core, so the core's factory cannot name their
// constructors. Each family registers one creator for its family number instead; the factory looks
// the model up in the device-type table (DeviceTypeTable.h) and calls the creator of its family.
// A model whose family has no creator makes no device.
//
// Registration is explicit: the application registers every family at start, before the core is
// built, and tests register what they use. (Static libraries drop objects that only register
// themselves from static initialisers, so do not rely on those.) A family registers from its own
// folder, for example in engine/devices/k37:
//
//   // K37Family.h
//   void vRegisterK37Family();
//
//   // K37Family.cpp
//   #include "core/DeviceFamilyRegistry.h"
//   #include "devices/k37/K37Device.h"
//   void vRegisterK37Family()
//   {
//       vRegisterDeviceFamily(DEVICE_FAMILY_K37,
//                             [](CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName)
//                             { return new CK37Device(pCore, lModel, lId, strName); });
//   }
//
// The creator only constructs: it gets the core, the model's type code, the device id and the name
// the factory chose, and returns a new object (owned by the caller) whose ulGetDeviceFamily answers
// the registered family, or null when it cannot make one. The factory sets the addresses and does
// the bookkeeping. Creators may run on the comms thread (discovery) and on the main thread.

#include "core/DeviceTypeTable.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <functional>

class CCore;
class CDevice;

using DeviceCreator =
    std::function<CDevice*(CCore* pCore, int32_t lModelId, int32_t lDeviceId, const CXPString& strName)>;

class CDeviceFamilyRegistry
{
public:
    // Installs the creator of the family (an empty one removes it) and returns the one it replaces.
    // Any thread.
    static DeviceCreator fnRegister(uint32_t ulFamily, DeviceCreator fnCreator);
    static bool bIsRegistered(uint32_t ulFamily);
    // A new device of the model from its family's creator; null when the model is not in the table,
    // its family has no creator (printed once per model), or the creator fails (a thrown error is
    // printed, not passed on).
    static CDevice* pcCreate(CCore* pCore, int32_t lModelId, int32_t lDeviceId, const CXPString& strName);
};

// The registration calls the families use.
inline DeviceCreator vRegisterDeviceFamily(uint32_t ulFamily, DeviceCreator fnCreator)
{
    return CDeviceFamilyRegistry::fnRegister(ulFamily, std::move(fnCreator));
}
inline void vUnregisterDeviceFamily(uint32_t ulFamily)
{
    CDeviceFamilyRegistry::fnRegister(ulFamily, DeviceCreator());
}
inline bool bIsDeviceFamilyRegistered(uint32_t ulFamily)
{
    return CDeviceFamilyRegistry::bIsRegistered(ulFamily);
}
