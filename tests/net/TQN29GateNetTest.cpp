// A TQN29 unit's lock and firmware end to end, on the families' gate contract: lock code PIN in bits
// 0-15, bit 17 the restricted panel; restriction bit 0 keeps the output gains from the program.

#include "engine/devices/families/GateEndToEndContract.h"
#include "net/TQN29NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
struct CTQN29GateContract
{
    using CRig = CTQN29NetRig;
    using CDevice = CTQN29Device;
    using CHandler = CTQN29FamilyHandler;
    static constexpr uint32_t ulFamily = DEVICE_FAMILY_TQN29;
    static constexpr uint32_t ulRestrictions = 1u << 0;

    static std::unique_ptr<CRig> pcMakeRig(int iUnit, int32_t lRefuseFirmwareBlock)
    {
        const auto ucUnit = uint8_t(0x13 + iUnit);
        return std::make_unique<CTQN29NetRig>(0,
                                              STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, ucUnit, 0x01},
                                                            .ulSeed = uint32_t(293 + iUnit),
                                                            .lRefuseFirmwareBlock = lRefuseFirmwareBlock});
    }
    static ParamRef cOpenChange() { return {0, 3, 12, 0, 0, 1}; }      // a network cross-point
    static ParamRef cRestrictedChange() { return {0, 9, 0, 0, 0, 0}; } // an output's gain
    static void vExpectOnlyOpenChange(CRig& rig, CDevice& d, int32_t lValue)
    {
        const CTQN29DeviceState s = rig.cUnitState();
        EXPECT_EQ(s.m_cCurrent.m_aMatrix[3][1].lGain, lValue);
        EXPECT_EQ(s.m_cCurrent.m_aOutputGain[9].lGain, 0) << "a restricted change reached the unit";
        CTQN29NetRig::vExpectSame(d, s.m_cCurrent, 0);
    }
    static const char* pszFirmwareImage() { return "TQN29_2_1_0_9.bin"; }
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TQN29, FamilyGateEndToEnd, CTQN29GateContract);
