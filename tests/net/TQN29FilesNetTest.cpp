// TQN29 files end to end in a private network namespace, with no frames lost and with a tenth of them
// lost each way: a preset file loaded into an online unit arrives whole (record and ten sections), and
// a library makes the unit hold its presets and no others.

#include "net/TQN29NetRig.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace
{

// Builds a path only and creates nothing, so each test removes the file it saved. The process id
// in the name keeps test processes that run at the same time out of each other's files.
std::filesystem::path cTQN29FilesScratch(const char* pszName)
{
    return std::filesystem::temp_directory_path() /
           ("tqn29_files_net_" + std::to_string(::getpid()) + "_" + pszName);
}

// The parameter is the share of frames lost each way, from 0 to 1.
class TQN29FilesEndToEnd : public ::testing::TestWithParam<double>
{
};

TEST_P(TQN29FilesEndToEnd, APresetFileLoadedIntoAnOnlineUnitArrivesWhole)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            using E2E = CFamilyEndToEnd;
            CTQN29NetRig rig(dLoss,
                             STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x13, 0x01}, .ulSeed = 293});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            CTQN29Device* d = E2E::pcOnline<CTQN29Device>(rig, dLoss);
            ASSERT_NE(d, nullptr);

            // The file of another (offline) device.
            const std::filesystem::path cFile = cTQN29FilesScratch("show.tqn29pre");
            {
                // This device has no core and goes away with the block, so only the file can carry
                // its values to the online one.
                auto pcOffline = std::make_unique<CTQN29Device>(nullptr, 502, 90, CXPString("Offline"));
                CTQN29ProcObjSet& c = pcOffline->m_cCurrentProcObjs;
                c.m_cOutputGain[7].m_lGain = -850;
                // The index is output * 16 + band, both from 0: 3 * 16 + 9 is band 10 of output 4.
                // The matrix below puts the input first, so 2 * 16 + 11 is input 3 into output 12.
                c.m_cPEQ[3 * 16 + 9].m_lGain = 420;
                c.m_cMatrixGain[2 * 16 + 11].m_lGain = -300;
                c.m_cDelay[15].m_ulDelay = 3000;
                pcOffline->m_sCurrentMemoryInfo.vSetName(CXPString("Show"));
                pcOffline->m_sCurrentMemoryInfo.vSetOutputName(7, CXPString("Fill R"));
                ASSERT_TRUE(pcOffline->bSavePresetFile(cFile.wstring()));
            }
            ASSERT_TRUE(d->bLoadPresetFile(cFile.wstring()));
            std::filesystem::remove(cFile);
            // The unit's state is read only after this wait, since lost frames have to be sent
            // again before the unit holds the whole preset.
            ASSERT_TRUE(rig.bWaitSettled(*d, E2E::cWait(dLoss)));

            const CTQN29DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_cCurrent.m_aOutputGain[7].lGain, -850);
            EXPECT_EQ(s.m_cCurrent.m_aDelay[15].ulDelay, 3000u);
            // The record starts with the preset's name, and the string built here ends at the
            // first zero byte.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.m_cCurrent.m_vecRecord.data())), "Show");
            // Covers what was set above but not checked singly: the band, the cross-point and the
            // name of output 8.
            CTQN29NetRig::vExpectSame(*d, s.m_cCurrent, 0);
        },
        CFamilyEndToEnd::cOptions(dLoss));
}

TEST_P(TQN29FilesEndToEnd, ALibraryMakesTheUnitHoldItsPresetsAndNoOthers)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            using E2E = CFamilyEndToEnd;
            CTQN29NetRig rig(dLoss,
                             STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x14, 0x01}, .ulSeed = 294});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            rig.vModifyUnit(
                [](CEmulatedDevice&, CTQN29DeviceState& s)
                {
                    // The unit holds presets 1 and 8 before the library arrives.
                    s.m_cPresets.vSetUsed(0, true);
                    // Preset 8 is in the library too and preset 1 is not, so the load has to
                    // replace one and clear the other.
                    s.m_cPresets.vSetUsed(7, true);
                });
            CTQN29Device* d = E2E::pcOnline<CTQN29Device>(rig, dLoss);
            ASSERT_NE(d, nullptr);

            const std::filesystem::path cFile = cTQN29FilesScratch("venue.tqn29lib");
            {
                auto pcOffline = std::make_unique<CTQN29Device>(nullptr, 502, 91, CXPString("Offline"));
                for (uint32_t p : {2u, 7u, 29u})
                {
                    pcOffline->m_abPresetUsed[p] = 1;
                    pcOffline->m_acPresetMemInfo[p].vSetName(CXPString("Scene " + std::to_string(p + 1)));
                    // Each preset gets a gain of its own on a different output: index 29 gives
                    // output index 29 % 16 = 13 and -100 * 30 = -3000, the value checked at the
                    // end.
                    pcOffline->m_acPresetProcObjs[p].m_cOutputGain[p % 16].m_lGain = -100 * int32_t(p + 1);
                }
                ASSERT_TRUE(pcOffline->bSaveLibraryFile(cFile.wstring()));
            }
            ASSERT_TRUE(d->bLoadLibraryFile(cFile.wstring()));
            std::filesystem::remove(cFile);
            ASSERT_TRUE(rig.bWaitSettled(*d, E2E::cWait(dLoss)));

            const CTQN29DeviceState s = rig.cUnitState();
            // Goes through every slot, so a preset 1 left in use fails here just as a missing 3, 8
            // or 30 does.
            for (int32_t p = 0; p < CTQN29DeviceState::PRESETS; ++p)
                EXPECT_EQ(s.m_cPresets.bIsUsed(p), p == 2 || p == 7 || p == 29) << p;
            EXPECT_EQ(s.m_acPresets[29].m_aOutputGain[13].lGain, -3000);
            CTQN29NetRig::vExpectAllSame(*d, s);
        },
        CFamilyEndToEnd::cOptions(dLoss));
}

INSTANTIATE_TEST_SUITE_P(Loss, TQN29FilesEndToEnd, ::testing::Values(0.0, 0.1), CFamilyEndToEnd::strLossName);

} // namespace
