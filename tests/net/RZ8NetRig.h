#pragma once
// One run of an RZ8 network test inside a private network namespace, on the family network rig
// (support/FamilyNetRig.h): the program on the namespace's engine address with the RZ8 family
// registered, and emulated RZ8 units (one unless asked) that lose the given share of the frames they
// receive and send. Shared by every RZ8 network test.

#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8EmulatedImage.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "devices/rz8/RZ8Device.h"
#include "support/FamilyNetRig.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What differs between the tests' units.
struct SRZ8NetUnit
{
    int32_t lModel = RZ8_MODEL_GF73;
    std::array<uint8_t, 6> aucMac = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x01};
    uint32_t ulSeed = 8;
    // The program's own model objects (groups and links the core makes and finds by identity).
    bool bModelObjects = false;
    // Units side by side, their MACs counting up from aucMac.
    uint32_t ulCount = 1;
    // Every answer of the units waits this long.
    uint32_t ulDelayMs = 0;
    // The firmware block the units refuse (-1 none).
    int32_t lRefuseFirmwareBlock = -1;
};

class CRZ8NetRig : public CFamilyNetRig
{
public:
    CRZ8NetRig(double dLoss, const SRZ8NetUnit& cUnit)
        : CFamilyNetRig(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device, cUnits(dLoss, cUnit)), m_dLoss(dLoss),
          m_cUnit(cUnit)
    {
    }

    static SFamilyNetUnits cUnits(double dLoss, const SRZ8NetUnit& cUnit)
    {
        SFamilyNetUnits c;
        c.lModel = cUnit.lModel;
        c.ulCount = cUnit.ulCount;
        c.aucMacBase = cUnit.aucMac;
        c.ulSeed = cUnit.ulSeed;
        c.dLoss = dLoss;
        c.ulDelayMs = cUnit.ulDelayMs;
        c.pcHandler = std::make_shared<CRZ8FamilyHandler>(cUnit.lRefuseFirmwareBlock);
        c.bModelObjects = cUnit.bModelObjects;
        return c;
    }

    // The RZ8 device whose link is up (the main thread's part of adding found devices included).
    CRZ8Device* pcWaitForDevice() { return pcWaitForDevice(cWait()); }
    CRZ8Device* pcWaitForDevice(std::chrono::milliseconds timeout)
    {
        return CFamilyNetRig::pcWaitForDevice<CRZ8Device>(timeout);
    }

    // Every unit's device with its link up, in the units' order (by MAC); empty when they are not
    // all there in time.
    std::vector<CRZ8Device*> vecWaitForDevices()
    {
        return CFamilyNetRig::vecWaitForDevices<CRZ8Device>(cWait());
    }

    // A deep copy of the unit's state taken under the emulator's lock: the state shares its images,
    // which the emulator's thread goes on writing (a late resend) after the inspection.
    CRZ8DeviceState cUnitState(uint32_t ulUnit = 0)
    {
        CRZ8DeviceState s;
        m_pEmulator->vInspectDevice(ulUnit,
                                    [&](const CEmulatedDevice& e)
                                    {
                                        s = *CRZ8FamilyHandler::pcGetState(e);
                                        for (auto& pcImage : s.m_apcImages)
                                            if (pcImage)
                                                pcImage = std::make_shared<CRZ8EmulatedImage>(*pcImage);
                                    });
        return s;
    }

    // Changes unit ulUnit's state under the emulator's lock (before or after it starts).
    template <typename F> void vModifyUnit(uint32_t ulUnit, F&& fn)
    {
        m_pEmulator->vModifyDevice(ulUnit,
                                   [&](CEmulatedDevice& d) { fn(*CRZ8FamilyHandler::pcGetState(d)); });
    }

    double m_dLoss = 0;
    SRZ8NetUnit m_cUnit;
};
