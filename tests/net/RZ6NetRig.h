#pragma once
// One run of an RZ6 network test inside a private network namespace, on the family network rig
// (support/FamilyNetRig.h): the program on the namespace's engine address with the RZ6 family
// registered, and emulated RZ6 units that lose the given share of the frames they receive and send.

#include "families/rz6/RZ6DeviceState.h"
#include "families/rz6/RZ6FamilyHandler.h"

#include "devices/rz6/RZ6Constants.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6SettingsBlocks.h"
#include "net/FamilyEndToEnd.h"
#include "support/FamilyNetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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
        return CFamilyEndToEnd::cUnitState<CRZ6FamilyHandler, CRZ6DeviceState>(*this, ulUnit);
    }

    // The unit's settings image holds the program's settings i (0 current, 1-100 presets): the record,
    // the five blocks, and the taps and names of the filtered outputs.
    static void vExpectUnitHolds(CRZ6Device& d, uint32_t i, const CRZ6EmulatedImage& unit)
    {
        SCOPED_TRACE("settings " + std::to_string(i));
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        const RZ6DeviceMemoryInfo* pRecord = d.pcGetMemoryInfo(i);
        const CRZ6ProcObjSet* pSet = d.pcGetSettings(i);
        ASSERT_TRUE(pRecord && pSet);
        std::vector<uint8_t> v(RZ6_MEMORY_INFO_SIZE);
        pRecord->vToBytes(v.data());
        EXPECT_EQ(v, unit.m_vecRecord) << "record";
        for (int32_t b = 0; b < CRZ6EmulatedImage::BLOCKS; ++b)
        {
            v.assign(CRZ6SettingsBlocks::ulGetBlockSize(b), 0);
            v.resize(CRZ6SettingsBlocks::ulPack(*pSet, b, v.data(), v.size()));
            EXPECT_EQ(v, unit.vecGetBlock(b)) << "block " << b;
        }
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        {
            if (!((pRecord->ucFIRChannelMask >> o) & 1u))
                continue;
            const std::vector<int32_t> vecOwn(pSet->plGetFIRTaps(o),
                                              pSet->plGetFIRTaps(o) + unit.ulGetFIRTaps());
            const std::vector<int32_t> vecUnit(unit.m_vecTaps.begin() + RZ6_FIR_TAPS * o,
                                               unit.m_vecTaps.begin() + RZ6_FIR_TAPS * o +
                                                   unit.ulGetFIRTaps());
            EXPECT_EQ(vecOwn, vecUnit) << "taps of output " << o;
            EXPECT_EQ(pSet->m_strFIRName[o].sGetString(),
                      std::string(reinterpret_cast<const char*>(&unit.m_vecFIRNames[RZ6_FIR_NAME_SIZE * o])))
                << "FIR name of output " << o;
        }
    }

    // Changes unit ulUnit's state under the emulator's lock (before or after it starts).
    template <typename F> void vModifyUnit(uint32_t ulUnit, F&& fn)
    {
        CFamilyEndToEnd::vModifyUnit<CRZ6FamilyHandler>(*this, ulUnit, std::forward<F>(fn));
    }
};
