// RZ6 files end to end in a private network namespace, with no frames lost and with a tenth of them
// lost each way: a FIR coefficient file read for an output of an online unit reaches the unit block by
// block with its name and configuration, and reads back from it equal; a preset file loaded into an
// online unit arrives whole (record, five blocks, FIR).

#include "net/RZ6NetRig.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace
{

struct SRZ6FilesLoss
{
    double dFraction;
    const char* pszName;
};

std::filesystem::path cRZ6FilesScratch(const char* pszName)
{
    return std::filesystem::temp_directory_path() /
           ("rz6_files_net_" + std::to_string(::getpid()) + "_" + pszName);
}

// The rig's unit found, online and settled; null (the test failed with why) otherwise.
CRZ6Device* pcRZ6FilesOnline(CRZ6NetRig& rig)
{
    if (!rig.m_bPrivate || !rig.bStartOnline())
    {
        ADD_FAILURE() << rig.m_strError;
        return nullptr;
    }
    CRZ6Device* d = rig.pcWaitForDevice();
    if (!d || !rig.bWaitSettled(*d, rig.cWait() * 3))
    {
        ADD_FAILURE() << "the unit did not come online and settle";
        return nullptr;
    }
    return d;
}

class RZ6FilesEndToEnd : public ::testing::TestWithParam<SRZ6FilesLoss>
{
};

TEST_P(RZ6FilesEndToEnd, AFIRCoefficientFileReachesTheUnitBlockByBlockAndReadsBackEqual)
{
    const SRZ6FilesLoss loss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [loss]
        {
            CRZ6NetRig rig(loss.dFraction, SRZ6NetUnit{});
            CRZ6Device* d = pcRZ6FilesOnline(rig);
            ASSERT_NE(d, nullptr);
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                ASSERT_TRUE(d->bIsFirmwareAbove100169());
            }

            // 512 coefficients for output 3 in mode 2 (outputs 2 and 3 filtered, output 2 flat).
            const std::filesystem::path cFile = cRZ6FilesScratch("horn.csv");
            {
                std::ofstream f(cFile);
                for (int k = 0; k < 512; ++k)
                    f << (k == 40 ? "0.5"
                          : k % 2 ? "-0.001953125"
                                  : "0.001953125")
                      << (k % 4 == 3 ? "\r\n" : ",");
            }
            std::vector<int32_t> vecTaps(RZ6_NUM_OUTPUTS * RZ6_FIR_TAPS, 0);
            vecTaps[2 * RZ6_FIR_TAPS] = 1 << 24;
            ASSERT_TRUE(d->nReadFIRCoefficientsFile(cFile.wstring(), vecTaps.data() + 3 * RZ6_FIR_TAPS,
                                                    CRZ6Device::ulGetMaxFIRTaps(2)));
            std::filesystem::remove(cFile);
            uint16_t ausComp[RZ6_NUM_OUTPUTS] = {};
            CRZ6Device::vComputeFIRDelayCompensation(vecTaps.data(), 2, 0x0C, 512, ausComp, true);
            CXPString astrNames[RZ6_NUM_OUTPUTS];
            astrNames[2] = CXPString("flat.csv");
            astrNames[3] = CXPString("horn.csv");
            d->vSendFIRConfig(2, 0x0C, vecTaps.data(), 1, ausComp, astrNames, 0);
            ASSERT_TRUE(rig.bWaitSettled(*d, rig.cWait() * 2));

            // The unit placed the four blocks and holds the configuration and names.
            {
                const CRZ6DeviceState s = rig.cUnitState();
                const CRZ6EmulatedImage& c = s.m_cCurrent;
                EXPECT_EQ(c.m_vecRecord[CRZ6EmulatedImage::REC_FIR_MODE], 2);
                EXPECT_EQ(c.m_vecRecord[CRZ6EmulatedImage::REC_FIR_MASK], 0x0C);
                EXPECT_EQ(c.m_vecTaps[3 * RZ6_FIR_TAPS + 40], 1 << 23);
                EXPECT_EQ(c.m_vecTaps[3 * RZ6_FIR_TAPS + 1], -32768);
                EXPECT_EQ(c.m_vecTaps[3 * RZ6_FIR_TAPS + 511], -32768);
                EXPECT_EQ(c.m_vecTaps[2 * RZ6_FIR_TAPS], 1 << 24);
                CRZ6NetRig::vExpectUnitHolds(*d, 0, c);
            }

            // Read back from the unit into taps and names cleared here: the same again.
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                for (uint32_t o : {2u, 3u})
                {
                    std::fill(d->m_cCurrentProcObjs.plGetFIRTaps(o),
                              d->m_cCurrentProcObjs.plGetFIRTaps(o) + 1024, 0);
                    d->m_cCurrentProcObjs.m_strFIRName[o] = CXPString();
                }
            }
            d->vRequestAllSettings();
            ASSERT_TRUE(rig.bWaitSettled(*d, rig.cWait() * 3));
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                EXPECT_EQ(d->m_cCurrentProcObjs.plGetFIRTaps(3)[40], 1 << 23);
                EXPECT_EQ(d->m_cCurrentProcObjs.m_strFIRName[3].sGetString(), "horn.csv");
            }
            CRZ6NetRig::vExpectUnitHolds(*d, 0, rig.cUnitState().m_cCurrent);
        });
}

TEST_P(RZ6FilesEndToEnd, APresetFileLoadedIntoAnOnlineUnitArrivesWhole)
{
    const SRZ6FilesLoss loss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [loss]
        {
            CRZ6NetRig rig(loss.dFraction, SRZ6NetUnit{});
            CRZ6Device* d = pcRZ6FilesOnline(rig);
            ASSERT_NE(d, nullptr);

            // The file of another (offline) device: its own values, a channel name and FIR on output 6.
            const std::filesystem::path cFile = cRZ6FilesScratch("show.rz6pre");
            {
                auto pcOffline = std::make_unique<CRZ6Device>(nullptr, 301, 90, CXPString("Offline"));
                CRZ6ProcObjSet& c = pcOffline->m_cCurrentProcObjs;
                RZ6DeviceMemoryInfo& r = pcOffline->m_cCurrentMemoryInfo;
                c.m_cChannelGain[2].m_lGain = -750;
                c.m_cOutputPEQ[5 * RZ6_OUTPUT_PEQ_BANDS + 11].m_lGain = 420;
                c.m_cMatrixGain[3 * RZ6_NUM_OUTPUTS + 6].m_lGain = -300;
                r.vSetName(CXPString("Show"));
                r.vSetChannelName(9, CXPString("Delay L"));
                r.ucMemVersion = 3;
                r.ucFIRMode = 1;
                r.ucFIRChannelMask = 0x40;
                for (uint32_t t = 0; t < 256; ++t)
                    c.plGetFIRTaps(6)[t] = int32_t(t * 1000) - 90000;
                c.m_strFIRName[6] = CXPString("room.txt");
                ASSERT_TRUE(pcOffline->bSavePresetFile(cFile.wstring()));
            }
            ASSERT_TRUE(d->bLoadPresetFile(cFile.wstring()));
            std::filesystem::remove(cFile);
            ASSERT_TRUE(rig.bWaitSettled(*d, rig.cWait() * 3));

            const CRZ6DeviceState s = rig.cUnitState();
            CRZ6NetRig::vExpectUnitHolds(*d, 0, s.m_cCurrent);
            EXPECT_EQ(s.m_cCurrent.m_vecTaps[6 * RZ6_FIR_TAPS + 255], 255 * 1000 - 90000);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s.m_cCurrent.m_vecRecord[0])), "Show");
        });
}

INSTANTIATE_TEST_SUITE_P(Loss, RZ6FilesEndToEnd,
                         ::testing::Values(SRZ6FilesLoss{0.0, "Clean"}, SRZ6FilesLoss{0.1, "TenPercentLost"}),
                         [](const ::testing::TestParamInfo<SRZ6FilesLoss>& i)
                         { return std::string(i.param.pszName); });

} // namespace
