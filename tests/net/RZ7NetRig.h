#pragma once
// One run of an RZ7 network test inside a private network namespace, on the family network rig
// (support/FamilyNetRig.h): the program with the RZ7 family registered, and emulated RZ7 units that
// lose the given share of the frames they receive and send; and the check that the program's settings
// are the unit's, byte for byte.

#include "families/rz7/RZ7DeviceState.h"
#include "families/rz7/RZ7FamilyHandler.h"
#include "net/FamilyEndToEnd.h"
#include "support/FirstDifference.h"

#include "devices/rz7/RZ7Constants.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7SettingsBlocks.h"
#include "support/FamilyNetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What differs between the tests' units.
struct SRZ7NetUnit
{
    int32_t lModel = 501;
    std::array<uint8_t, 6> aucMac = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x01};
    uint32_t ulSeed = 7;
    // The firmware block the units refuse once (-1 none).
    int32_t lRefuseFirmwareBlock = -1;
};

class CRZ7NetRig : public CFamilyNetRig
{
public:
    CRZ7NetRig(double dLoss, const SRZ7NetUnit& cUnit)
        : CFamilyNetRig(RZ7_DEVICE_FAMILY, &pcCreateRZ7Device, cUnits(dLoss, cUnit))
    {
    }

    static SFamilyNetUnits cUnits(double dLoss, const SRZ7NetUnit& cUnit)
    {
        SFamilyNetUnits c;
        c.lModel = cUnit.lModel;
        c.aucMacBase = cUnit.aucMac;
        c.ulSeed = cUnit.ulSeed;
        c.dLoss = dLoss;
        c.pcHandler = std::make_shared<CRZ7FamilyHandler>(cUnit.lRefuseFirmwareBlock);
        return c;
    }

    CRZ7DeviceState cUnitState()
    {
        return CFamilyEndToEnd::cUnitState<CRZ7FamilyHandler, CRZ7DeviceState>(*this);
    }
    template <typename F> void vModifyUnit(F&& fn)
    {
        CFamilyEndToEnd::vModifyUnit<CRZ7FamilyHandler>(*this, 0, std::forward<F>(fn));
    }

    // The program's settings i (0 current, 1-100 presets) against the unit's: the record and the seven
    // blocks.
    static void vExpectSame(CRZ7Device& d, const CRZ7EmulatedImage& unit, uint32_t i)
    {
        SCOPED_TRACE("settings " + std::to_string(i));
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        const RZ7DeviceMemoryInfo& r = i == 0 ? d.m_cCurrentMemInfo : d.m_acPresetMemInfo[i - 1];
        const CRZ7ProcObjSet& set = i == 0 ? d.m_cCurrentProcObjs : d.m_acPresetProcObjs[i - 1];
        std::vector<uint8_t> v(RZ7_MEMORY_INFO_SIZE);
        r.vToBytes(v.data());
        EXPECT_EQ(v, unit.m_vecRecord) << "record: " << strFirstDifference(v, unit.m_vecRecord);
        for (int32_t b = 0; b < RZ7_NUM_BLOCKS; ++b)
        {
            v.assign(CRZ7SettingsBlocks::ulGetBlockSize(b), 0);
            v.resize(CRZ7SettingsBlocks::ulPack(set, b, v.data(), v.size()));
            const std::vector<uint8_t> u = unit.vecPackBlock(b);
            EXPECT_EQ(v, u) << "block " << b << ": " << strFirstDifference(v, u);
        }
    }

    // The current settings, which presets are used, and every used preset.
    static void vExpectAllSame(CRZ7Device& d, const CRZ7DeviceState& s)
    {
        vExpectSame(d, s.m_cCurrent, 0);
        for (int32_t p = 0; p < CRZ7DeviceState::PRESETS; ++p)
        {
            {
                std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
                EXPECT_EQ(d.m_abPresetUsed[size_t(p)] != 0, s.m_cPresets.bIsUsed(p)) << "preset " << p;
            }
            if (s.m_cPresets.bIsUsed(p))
                vExpectSame(d, s.m_acPresets[size_t(p)], uint32_t(p + 1));
        }
    }
};
