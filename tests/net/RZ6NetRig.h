#pragma once
// One run of an RZ6 network test inside a private network namespace, on the family network rig
// (support/FamilyNetRig.h): the program on the namespace's engine address with the RZ6 family
// registered, and emulated RZ6 units that lose the given share of the frames they receive and send.

#include "families/rz6/RZ6DeviceState.h"
#include "families/rz6/RZ6FamilyHandler.h"

#include "devices/rz6/RZ6Constants.h"
#include "devices/rz6/RZ6Device.h"
#include "support/FamilyNetRig.h"

#include <array>
#include <chrono>
#include <memory>

// What differs between the tests' units.
struct SRZ6NetUnit
{
    int32_t lModel = 301;
    std::array<uint8_t, 6> aucMac = {0x00, 0x1D, 0xC1, 0x62, 0x00, 0x01};
    uint32_t ulSeed = 6;
    uint32_t ulCount = 1;
    // The firmware block the units refuse once (-1 none).
    int32_t lRefuseFirmwareBlock = -1;
};

class CRZ6NetRig : public CFamilyNetRig
{
public:
    CRZ6NetRig(double dLoss, const SRZ6NetUnit& cUnit)
        : CFamilyNetRig(RZ6_DEVICE_FAMILY, &pcCreateRZ6Device, cUnits(dLoss, cUnit))
    {
    }

    static SFamilyNetUnits cUnits(double dLoss, const SRZ6NetUnit& cUnit)
    {
        SFamilyNetUnits c;
        c.lModel = cUnit.lModel;
        c.ulCount = cUnit.ulCount;
        c.aucMacBase = cUnit.aucMac;
        c.ulSeed = cUnit.ulSeed;
        c.dLoss = dLoss;
        c.pcHandler = std::make_shared<CRZ6FamilyHandler>(cUnit.lRefuseFirmwareBlock);
        return c;
    }

    CRZ6Device* pcWaitForDevice() { return CFamilyNetRig::pcWaitForDevice<CRZ6Device>(cWait() * 4); }

    // A copy of the unit's state taken under the emulator's lock.
    CRZ6DeviceState cUnitState(uint32_t ulUnit = 0)
    {
        CRZ6DeviceState s;
        m_pEmulator->vInspectDevice(ulUnit,
                                    [&](const CEmulatedDevice& e) { s = *CRZ6FamilyHandler::pcGetState(e); });
        return s;
    }

    // Changes unit ulUnit's state under the emulator's lock (before or after it starts).
    template <typename F> void vModifyUnit(uint32_t ulUnit, F&& fn)
    {
        m_pEmulator->vModifyDevice(ulUnit,
                                   [&](CEmulatedDevice& d) { fn(d, *CRZ6FamilyHandler::pcGetState(d)); });
    }
};
