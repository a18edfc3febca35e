#pragma once
// Contract suite of a family whose units carry a lock word, a restriction word and firmware loaded
// block by block, end to end on the family network rig inside a private network namespace: the PIN
// the unit reports gates its panel (a wrong one keeps it shut, the right one opens it); a unit locked
// with the restricted panel opens without a PIN and takes only the changes its restriction word
// leaves open; a firmware load whose block the unit refuses ends there, and started again arrives
// whole.
//
// A family's contract type gives
//   using CRig = ...;                                  the family's rig (derived from CFamilyNetRig),
//                                                      with vModifyUnit(fn(CEmulatedDevice&, state&))
//   using CDevice = ...;                               the family's device class
//   using CHandler = ...;                              the emulator's family handler (INFO_LOCK_WORD,
//                                                      INFO_RESTRICTIONS)
//   static constexpr uint32_t ulFamily;                the family's number
//   static std::unique_ptr<CRig> pcMakeRig(int iUnit, int32_t lRefuseFirmwareBlock);
//                                                      one unit, no frames lost; iUnit 0-2 picks a
//                                                      MAC and seed of the family's own per case
//   static constexpr uint32_t ulRestrictions;          a restriction word that keeps one change from
//                                                      the program
//   static ParamRef cOpenChange(), cRestrictedChange(); a level the word leaves open, one it keeps
//   static void vExpectOnlyOpenChange(CRig&, CDevice&, int32_t lValue);
//                                                      the open level reached the unit, the other did
//                                                      not, and the program holds what the unit does
//   static const char* pszFirmwareImage();             a firmware file name of the family
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyGateEndToEnd, CRZ7GateContract);

#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "net/FamilyEndToEnd.h"
#include "support/FamilyNetRig.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

template <class TContract> class FamilyGateEndToEnd : public ::testing::Test
{
public:
    // The unit's lock word (PIN in bits 0-15, bit 17 the restricted panel) and restriction word.
    static void vLock(typename TContract::CRig& rig, uint32_t ulWord, uint32_t ulRestrictions)
    {
        using CHandler = typename TContract::CHandler;
        rig.vModifyUnit(
            [&](CEmulatedDevice& d, auto&)
            {
                for (size_t i = 0; i < 4; ++i)
                {
                    d.vSetInfoByte(CHandler::INFO_LOCK_WORD + i, uint8_t(ulWord >> (8 * i)));
                    d.vSetInfoByte(CHandler::INFO_RESTRICTIONS + i, uint8_t(ulRestrictions >> (8 * i)));
                }
            });
    }
};

TYPED_TEST_SUITE_P(FamilyGateEndToEnd);

TYPED_TEST_P(FamilyGateEndToEnd, TheUnitsPINGatesItsPanelAndItsRestrictionsKeepChangesFromIt)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            using namespace std::chrono_literals;
            using CDevice = typename TypeParam::CDevice;
            CScriptedDeviceUIServices cUI{TypeParam::ulFamily};
            {
                // Locked behind 4321: a wrong PIN keeps the panel shut, the right one opens it.
                auto pcRig = TypeParam::pcMakeRig(0, -1);
                ASSERT_TRUE(pcRig->m_bPrivate) << pcRig->m_strError;
                TestFixture::vLock(*pcRig, 4321, 0);
                CDevice* p = CFamilyEndToEnd::pcOnline<CDevice>(*pcRig, 0);
                ASSERT_NE(p, nullptr);
                // As the program's window does: the unit's information replies rewrite the lock word
                // under the core's lock.
                {
                    std::lock_guard<std::recursive_mutex> cLock(pcRig->m_pCore->m_cMutex);
                    EXPECT_TRUE(p->bIsLocked());
                }
                cUI.m_dqPins.assign({1111, 4321});
                EXPECT_FALSE(p->bPassPanelPIN());
                EXPECT_TRUE(p->bPassPanelPIN());
                EXPECT_EQ(cUI.m_vecPinDialogs.size(), 2u);
            }
            {
                // Restricted panel: it opens without a PIN, the open change reaches the unit, the
                // kept one does not.
                auto pcRig = TypeParam::pcMakeRig(1, -1);
                ASSERT_TRUE(pcRig->m_bPrivate) << pcRig->m_strError;
                TestFixture::vLock(*pcRig, (2u << 16) | 4321, TypeParam::ulRestrictions);
                CDevice* p = CFamilyEndToEnd::pcOnline<CDevice>(*pcRig, 0);
                ASSERT_NE(p, nullptr);
                cUI.m_vecPinDialogs.clear();
                EXPECT_TRUE(p->bPassPanelPIN());
                EXPECT_TRUE(cUI.m_vecPinDialogs.empty());
                CFamilyEndToEnd::vExecute(*pcRig->m_pCore, *p, TypeParam::cOpenChange(), PVT_LEVEL, -1300);
                CFamilyEndToEnd::vExecute(*pcRig->m_pCore, *p, TypeParam::cRestrictedChange(), PVT_LEVEL,
                                          -1300);
                ASSERT_TRUE(pcRig->bWaitSettled(*p, 20s));
                TypeParam::vExpectOnlyOpenChange(*pcRig, *p, -1300);
            }
        });
}

TYPED_TEST_P(FamilyGateEndToEnd, ARefusedFirmwareBlockEndsTheLoadAndTheLoadStartedAgainCompletes)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            using namespace std::chrono_literals;
            using CDevice = typename TypeParam::CDevice;
            auto pcRig = TypeParam::pcMakeRig(2, 2);
            ASSERT_TRUE(pcRig->m_bPrivate) << pcRig->m_strError;
            // Five blocks of 512 and a short sixth.
            const std::filesystem::path cPath = pcRig->m_cPlatform.cGetRoot() / TypeParam::pszFirmwareImage();
            std::vector<uint8_t> vecImage(2800);
            for (size_t i = 0; i < vecImage.size(); ++i)
                vecImage[i] = uint8_t((i * 13 + 7) & 0xFF);
            {
                std::ofstream f(cPath, std::ios::binary);
                f.write(reinterpret_cast<const char*>(vecImage.data()), std::streamsize(vecImage.size()));
            }
            CDevice* p = CFamilyEndToEnd::pcOnline<CDevice>(*pcRig, 0);
            ASSERT_NE(p, nullptr);
            uint32_t ulRefused = 0, ulCompleted = 0;
            size_t ulBytes = 0;
            auto fnUnit = [&]
            {
                pcRig->m_pEmulator->vInspectDevice(0,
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
            ASSERT_TRUE(pcRig->bWaitSettled(*p, 20s));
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

REGISTER_TYPED_TEST_SUITE_P(FamilyGateEndToEnd, TheUnitsPINGatesItsPanelAndItsRestrictionsKeepChangesFromIt,
                            ARefusedFirmwareBlockEndsTheLoadAndTheLoadStartedAgainCompletes);
