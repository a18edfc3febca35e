// An RZ7 unit's lock and firmware end to end, on the families' gate contract: lock word PIN in bits
// 0-15, lock mode in 16-31 (bit 1 of the mode: restricted panel); restriction bit 12 keeps the output
// gains from the program.

#include "engine/devices/families/GateEndToEndContract.h"
#include "net/RZ7NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
struct CRZ7GateContract
{
    using CRig = CRZ7NetRig;
    using CDevice = CRZ7Device;
    using CHandler = CRZ7FamilyHandler;
    static constexpr uint32_t ulFamily = DEVICE_FAMILY_RZ7;
    static constexpr uint32_t ulRestrictions = 1u << 12;

    static std::unique_ptr<CRig> pcMakeRig(int iUnit, int32_t lRefuseFirmwareBlock)
    {
        const auto ucUnit = uint8_t(0x73 + iUnit);
        return std::make_unique<CRZ7NetRig>(0, SRZ7NetUnit{.aucMac = {0x00, 0x1D, 0xC1, ucUnit, 0x00, 0x01},
                                                           .ulSeed = uint32_t(73 + iUnit),
                                                           .lRefuseFirmwareBlock = lRefuseFirmwareBlock});
    }
    static ParamRef cOpenChange() { return {0, 1, 0, 0, 0, 0}; }       // an input's gain
    static ParamRef cRestrictedChange() { return {0, 9, 0, 0, 0, 0}; } // an output's gain
    static void vExpectOnlyOpenChange(CRig& rig, CDevice& d, int32_t lValue)
    {
        const CRZ7DeviceState s = rig.cUnitState();
        EXPECT_EQ(s.m_cCurrent.m_acGain[1].lGain, lValue);
        EXPECT_EQ(s.m_cCurrent.m_acGain[9].lGain, 0) << "a restricted change reached the unit";
        CRZ7NetRig::vExpectSame(d, s.m_cCurrent, 0);
    }
    static const char* pszFirmwareImage() { return "TQW57_2_1_0_9.bin"; }
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyGateEndToEnd, CRZ7GateContract);
