// A TQN29 unit's lock and firmware end to end: the PIN the unit reports gates its panel, a unit locked
// with the restricted panel takes only the changes its restriction word leaves open, and a firmware
// load whose block the unit refuses ends without the rest, and started again arrives whole.

#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "net/TQN29NetRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The unit's lock code (PIN in bits 0-15, bit 17 the restricted panel) and restriction word.
void vTQN29GateLock(CTQN29NetRig& rig, uint32_t ulCode, uint32_t ulRestrictions)
{
    rig.vModifyUnit(
        [&](CEmulatedDevice& d, CTQN29DeviceState&)
        {
            for (size_t i = 0; i < 4; ++i)
            {
                d.vSetInfoByte(CTQN29FamilyHandler::INFO_LOCK_WORD + i, uint8_t(ulCode >> (8 * i)));
                d.vSetInfoByte(CTQN29FamilyHandler::INFO_RESTRICTIONS + i,
                               uint8_t(ulRestrictions >> (8 * i)));
            }
        });
}
} // namespace

TEST(TQN29GateEndToEnd, TheUnitsPINGatesItsPanelAndItsRestrictionsKeepChangesFromIt)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CScriptedDeviceUIServices cUI{DEVICE_FAMILY_TQN29};
            {
                // Locked behind 4321: a wrong PIN keeps the panel shut, the right one opens it.
                CTQN29NetRig rig(
                    0, STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x13, 0x01}, .ulSeed = 293});
                ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
                vTQN29GateLock(rig, 4321, 0);
                CTQN29Device* p = CFamilyEndToEnd::pcOnline<CTQN29Device>(rig, 0);
                ASSERT_NE(p, nullptr);
                EXPECT_TRUE(p->bIsLocked());
                cUI.m_dqPins.assign({1111, 4321});
                EXPECT_FALSE(p->bPassPanelPIN());
                EXPECT_TRUE(p->bPassPanelPIN());
                EXPECT_EQ(cUI.m_vecPinDialogs.size(), 2u);
            }
            {
                // Restricted panel, output gains (bit 0) kept from the program: the panel opens
                // without a PIN, a network cross-point reaches the unit, an output's gain does not.
                CTQN29NetRig rig(
                    0, STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x14, 0x01}, .ulSeed = 294});
                ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
                vTQN29GateLock(rig, 0x20000u | 4321, 1u << 0);
                CTQN29Device* p = CFamilyEndToEnd::pcOnline<CTQN29Device>(rig, 0);
                ASSERT_NE(p, nullptr);
                cUI.m_vecPinDialogs.clear();
                EXPECT_TRUE(p->bPassPanelPIN());
                EXPECT_TRUE(cUI.m_vecPinDialogs.empty());
                CFamilyEndToEnd::vExecute(*rig.m_pCore, *p, {0, 3, 12, 0, 0, 1}, PVT_LEVEL, -1300);
                CFamilyEndToEnd::vExecute(*rig.m_pCore, *p, {0, 9, 0, 0, 0, 0}, PVT_LEVEL, -1300);
                ASSERT_TRUE(rig.bWaitSettled(*p, 20s));
                const CTQN29DeviceState s = rig.cUnitState();
                EXPECT_EQ(s.m_cCurrent.m_aMatrix[3][1].lGain, -1300);
                EXPECT_EQ(s.m_cCurrent.m_aOutputGain[9].lGain, 0) << "a restricted change reached the unit";
                CTQN29NetRig::vExpectSame(*p, s.m_cCurrent, 0);
            }
        });
}

TEST(TQN29FirmwareEndToEnd, ARefusedBlockEndsTheLoadAndTheLoadStartedAgainCompletes)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CTQN29NetRig rig(0, STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x15, 0x01},
                                              .ulSeed = 295,
                                              .lRefuseFirmwareBlock = 2});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // Five blocks of 512 and a short sixth.
            const std::filesystem::path cPath = rig.m_cPlatform.cGetRoot() / "TQN29_2_1_0_9.bin";
            std::vector<uint8_t> vecImage(2800);
            for (size_t i = 0; i < vecImage.size(); ++i)
                vecImage[i] = uint8_t((i * 13 + 7) & 0xFF);
            {
                std::ofstream f(cPath, std::ios::binary);
                f.write(reinterpret_cast<const char*>(vecImage.data()), std::streamsize(vecImage.size()));
            }
            CTQN29Device* p = CFamilyEndToEnd::pcOnline<CTQN29Device>(rig, 0);
            ASSERT_NE(p, nullptr);
            uint32_t ulRefused = 0, ulCompleted = 0;
            size_t ulBytes = 0;
            auto fnUnit = [&]
            {
                rig.m_pEmulator->vInspectDevice(0,
                                                [&](const CEmulatedDevice& e)
                                                {
                                                    ulRefused = e.m_cFirmwareRefusal.m_ulRefused;
                                                    ulCompleted = e.m_ulFirmwareLoadsCompleted;
                                                    ulBytes = e.m_vecFirmware.size();
                                                });
            };
            ASSERT_TRUE(p->bStartFirmwareUpgrade(cPath.wstring()));
            // Block 2 refused: nothing past it goes, and the program stops loading.
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    fnUnit();
                    return ulRefused == 1 && !p->m_bFirmwareLoading.load();
                },
                20s))
                << "the refused block did not end the load";
            EXPECT_EQ(ulCompleted, 0u);
            EXPECT_EQ(ulBytes, 2u * 512);
            ASSERT_TRUE(rig.bWaitSettled(*p, 20s));
            ASSERT_TRUE(p->bStartFirmwareUpgrade(cPath.wstring()));
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    fnUnit();
                    return ulCompleted == 1;
                },
                20s))
                << "the second load did not complete";
            EXPECT_EQ(ulBytes, vecImage.size());
            EXPECT_EQ(ulRefused, 1u);
        });
}
