#pragma once
// The device classes of the families live above the core, so the core's factory cannot name their
// constructors. Each family registers one creator for its family number instead; the factory looks
// the model up in the device-type table (DeviceTypeTable.h) and calls the creator of its family.
// A model whose family has no creator makes no device.
//
// Besides its creator a family registers its traits: what the core must know of it without naming
// its classes (the link exclusions its channels offer, its copy buffer; the newest firmware images
// are found by the file-name prefixes of the core's own table, CoreFirmware.cpp). A family that registers
// none keeps the core's own values for it (the table in DeviceFamilyRegistry.cpp), so the core never switches
// on a family number for these.
//
// Registration is explicit: the application registers every family at start (app/DeviceFamilies.cpp),
// before the core is built, and tests register what they use. (Static libraries drop objects that
// only register themselves from static initialisers, so do not rely on those.) A family registers
// from its own folder, for example in engine/devices/k37:
//
//   // K37Family.h
//   void vRegisterK37Family();
//
//   // K37Family.cpp
//   #include "core/DeviceFamilyRegistry.h"
//   #include "devices/k37/K37Device.h"
//   void vRegisterK37Family()
//   {
//       DeviceFamilyTraits cTraits = CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_K37);
//       cTraits.fnCreate = [](CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName)
//                          { return new CK37Device(pCore, lModel, lId, strName); };
//       CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_K37, cTraits);
//   }
//
#include "core/DeviceTypeTable.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCore;
class CDevice;
struct CCopyBuffer;

using DeviceCreator =
    std::function<CDevice*(CCore* pCore, int32_t lModelId, int32_t lDeviceId, const CXPString& strName)>;

// What the core knows of a family.
struct DeviceFamilyTraits
{
    DeviceCreator fnCreate;
    // Exclusion bits a channel link offers when its first member is an input or an output channel
    // of the family (CCore::bIsLinkFlagEnabled).
    uint32_t ulInputLinkExclusions = 0;
    uint32_t ulOutputLinkExclusions = 0;
    // The channel index of a device's first output when the family numbers its outputs from a fixed
    // index whatever the model's input count; 0: right after the model's inputs.
    uint32_t ulFirstOutputChannel = 0;
    // The core's copy-and-paste buffer of the family's channels, or null (pcGetFamilyCopyBuffer).
    CCopyBuffer CCore::*pmCopyBuffer = nullptr;
    // Called for each of the family's devices once the system file that held it has been opened and
    // is the system (main thread): what the device's loaded records name in the system model can be
    // put there now (reading the file runs before the open system is reset and replaced).
    std::function<void(CDevice&)> fnSystemFileOpened;
    // Builds what every device of the family shares and its first device would otherwise build (its
    // parameter table). Run when the program goes online, on a thread of its own while the units
    // answer the broadcast, so that the first unit found is not kept waiting for it; it may run beside
    // the building of a device.
    std::function<void()> fnPrepare;
};

// The channel index of the device's first output (inputs are channels 0 to inputs - 1), by its
// family's traits.
uint32_t ulFirstOutputChannel(CDevice& cDevice);

class CDeviceFamilyRegistry
{
public:
    // Installs the creator of the family (an empty one removes it) and returns the one it replaces.
    // Any thread.
    // The other traits stay as they are.
    static DeviceCreator fnRegister(uint32_t ulFamily, DeviceCreator fnCreator);
    // Installs every trait of the family at once (the creator included). Any thread.
    static void vRegisterFamily(uint32_t ulFamily, const DeviceFamilyTraits& cTraits);
    // The family's traits: those registered, or the core's own values for a family that registered
    // none (no creator then); empty traits for a number outside the families.
    static DeviceFamilyTraits cGetTraits(uint32_t ulFamily);
    static bool bIsRegistered(uint32_t ulFamily);
    // The families' preparations (DeviceFamilyTraits::fnPrepare) that are registered.
    static std::vector<std::function<void()>> vecGetPreparations();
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

// The core's copy buffer of the family's channels (its trait), or null.
CCopyBuffer* pcGetFamilyCopyBuffer(CCore& cCore, uint32_t ulFamily);
