// An RZ7 unit's lock and firmware end to end: the PIN the unit reports gates its panel, a unit locked
// with the restricted panel takes only the changes its restriction word leaves open, and a firmware
// load whose block the unit refuses ends without the rest, and started again arrives whole.

#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "net/RZ7NetRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The unit's lock word: PIN in bits 0-15, lock mode in 16-31 (bit 1 of the mode: restricted panel).
void vRZ7GateLock(CRZ7NetRig& rig, uint32_t ulWord, uint32_t ulRestrictions)
{
    rig.vModifyUnit(
        [&](CEmulatedDevice& d, CRZ7DeviceState&)
        {
            for (size_t i = 0; i < 4; ++i)
            {
                d.vSetInfoByte(CRZ7FamilyHandler::INFO_LOCK_WORD + i, uint8_t(ulWord >> (8 * i)));
                d.vSetInfoByte(CRZ7FamilyHandler::INFO_RESTRICTIONS + i, uint8_t(ulRestrictions >> (8 * i)));
            }
        });
}
} // namespace

TEST(RZ7GateEndToEnd, TheUnitsPINGatesItsPanelAndItsRestrictionsKeepChangesFromIt)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CScriptedDeviceUIServices cUI{DEVICE_FAMILY_RZ7};
            {
                // Locked behind 4321: a wrong PIN keeps the panel shut, the right one opens it.
                CRZ7NetRig rig(0, SRZ7NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x73, 0x00, 0x01}, .ulSeed = 73});
                ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
                vRZ7GateLock(rig, 4321, 0);
                CRZ7Device* p = CFamilyEndToEnd::pcOnline<CRZ7Device>(rig, 0);
                ASSERT_NE(p, nullptr);
                EXPECT_TRUE(p->bIsLocked());
                cUI.m_dqPins.assign({1111, 4321});
                EXPECT_FALSE(p->bPassPanelPIN());
                EXPECT_TRUE(p->bPassPanelPIN());
                EXPECT_EQ(cUI.m_vecPinDialogs.size(), 2u);
            }
            {
                // Restricted panel, output gains (bit 12) kept from the program: the panel opens
                // without a PIN, an input's gain reaches the unit, an output's does not.
                CRZ7NetRig rig(0, SRZ7NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x74, 0x00, 0x01}, .ulSeed = 74});
                ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
                vRZ7GateLock(rig, (2u << 16) | 4321, 1u << 12);
                CRZ7Device* p = CFamilyEndToEnd::pcOnline<CRZ7Device>(rig, 0);
                ASSERT_NE(p, nullptr);
                cUI.m_vecPinDialogs.clear();
                EXPECT_TRUE(p->bPassPanelPIN());
                EXPECT_TRUE(cUI.m_vecPinDialogs.empty());
                CFamilyEndToEnd::vExecute(*rig.m_pCore, *p, {0, 1, 0, 0, 0, 0}, PVT_LEVEL, -1300);
                CFamilyEndToEnd::vExecute(*rig.m_pCore, *p, {0, 9, 0, 0, 0, 0}, PVT_LEVEL, -1300);
                ASSERT_TRUE(rig.bWaitSettled(*p, 20s));
                const CRZ7DeviceState s = rig.cUnitState();
                EXPECT_EQ(s.m_cCurrent.m_acGain[1].lGain, -1300);
                EXPECT_EQ(s.m_cCurrent.m_acGain[9].lGain, 0) << "a restricted change reached the unit";
                CRZ7NetRig::vExpectSame(*p, s.m_cCurrent, 0);
            }
        });
}

TEST(RZ7FirmwareEndToEnd, ARefusedBlockEndsTheLoadAndTheLoadStartedAgainCompletes)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ7NetRig rig(0, SRZ7NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x75, 0x00, 0x01},
                                          .ulSeed = 75,
                                          .lRefuseFirmwareBlock = 2});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // Five blocks of 512 and a short sixth.
            const std::filesystem::path cPath = rig.m_cPlatform.cGetRoot() / "TQW57_2_1_0_9.bin";
            std::vector<uint8_t> vecImage(2800);
            for (size_t i = 0; i < vecImage.size(); ++i)
                vecImage[i] = uint8_t((i * 13 + 7) & 0xFF);
            {
                std::ofstream f(cPath, std::ios::binary);
                f.write(reinterpret_cast<const char*>(vecImage.data()), std::streamsize(vecImage.size()));
            }
            CRZ7Device* p = CFamilyEndToEnd::pcOnline<CRZ7Device>(rig, 0);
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
