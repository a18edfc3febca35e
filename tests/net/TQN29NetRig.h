#pragma once
// One run of a TQN29 network test inside a private network namespace, on the family network rig
// (support/FamilyNetRig.h): the program with the TQN29 family registered, and emulated TQN29 units that
// lose the given share of the frames they receive and send; and the check that the program's settings
// are the unit's, byte for byte.

#include "families/tqn29/TQN29DeviceState.h"
#include "families/tqn29/TQN29FamilyHandler.h"
#include "net/FamilyEndToEnd.h"
#include "support/FirstDifference.h"

#include "devices/tqn29/TQN29Constants.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29SettingsBlocks.h"
#include "support/FamilyNetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What differs between the tests' units.
struct STQN29NetUnit
{
    int32_t lModel = 502;
    std::array<uint8_t, 6> aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x10, 0x01};
    uint32_t ulSeed = 29;
    // The firmware block the units refuse once (-1 none).
    int32_t lRefuseFirmwareBlock = -1;
};

class CTQN29NetRig : public CFamilyNetRig
{
public:
    CTQN29NetRig(double dLoss, const STQN29NetUnit& cUnit)
        : CFamilyNetRig(TQN29_DEVICE_FAMILY, &pcCreateTQN29Device, cUnits(dLoss, cUnit))
    {
    }

    static SFamilyNetUnits cUnits(double dLoss, const STQN29NetUnit& cUnit)
    {
        SFamilyNetUnits c;
        c.lModel = cUnit.lModel;
        c.aucMacBase = cUnit.aucMac;
        c.ulSeed = cUnit.ulSeed;
        c.dLoss = dLoss;
        c.pcHandler = std::make_shared<CTQN29FamilyHandler>(cUnit.lRefuseFirmwareBlock);
        return c;
    }

    CTQN29DeviceState cUnitState()
    {
        return CFamilyEndToEnd::cUnitState<CTQN29FamilyHandler, CTQN29DeviceState>(*this);
    }
    template <typename F> void vModifyUnit(F&& fn)
    {
        CFamilyEndToEnd::vModifyUnit<CTQN29FamilyHandler>(*this, 0, std::forward<F>(fn));
    }

    // The program's settings i (0 current, 1-30 presets) against the unit's: the record and the ten
    // sections.
    static void vExpectSame(CTQN29Device& d, const CTQN29EmulatedImage& unit, uint32_t i)
    {
        SCOPED_TRACE("settings " + std::to_string(i));
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        const TQN29DeviceMemoryInfo& r = i == 0 ? d.m_sCurrentMemoryInfo : d.m_acPresetMemInfo[i - 1];
        const CTQN29ProcObjSet& set = i == 0 ? d.m_cCurrentProcObjs : d.m_acPresetProcObjs[i - 1];
        std::vector<uint8_t> v(TQN29_MEMORY_INFO_SIZE);
        r.vToBytes(v.data());
        EXPECT_EQ(v, unit.m_vecRecord) << "record: " << strFirstDifference(v, unit.m_vecRecord);
        for (int32_t s = 0; s < TQN29_NUM_SECTIONS; ++s)
        {
            v.assign(CTQN29SettingsBlocks::ulGetBlockSize(s), 0);
            v.resize(CTQN29SettingsBlocks::ulPack(set, s, v.data(), v.size()));
            const std::vector<uint8_t> u = unit.vecPackSection(s);
            EXPECT_EQ(v, u) << "section " << s << ": " << strFirstDifference(v, u);
        }
    }

    // The current settings, which presets are used, and every used preset.
    static void vExpectAllSame(CTQN29Device& d, const CTQN29DeviceState& s)
    {
        vExpectSame(d, s.m_cCurrent, 0);
        for (int32_t p = 0; p < CTQN29DeviceState::PRESETS; ++p)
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
