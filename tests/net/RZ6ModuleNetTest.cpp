// A module saved from an RZ8 loaded into an online RZ6 inside a private network namespace, with no
// frames lost and with a tenth of them lost each way: the way's values and its FIR taps reach the
// emulated unit, which ends holding the program's record, blocks and taps.

#include "net/RZ6NetRig.h"
#include "support/NetNamespace.h"

#include "devices/rz8/RZ8ModuleFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace
{

struct SRZ6ModuleLoss
{
    double dFraction;
    const char* pszName;
};

class RZ6ModuleEndToEnd : public ::testing::TestWithParam<SRZ6ModuleLoss>
{
};

// A one-way module as an RZ8 saves it: gain -450, a band of its own at -350 and 256 FIR taps.
CRZ8ModuleFileData cRZ6ModuleNetData()
{
    CRZ8ModuleFileData d;
    d.cModule.m_strName = "Fill";
    d.cModule.m_ulNumWays = 1;
    d.cModule.m_ucWayOutputs.fill(255);
    d.cModule.m_strWayNames[0] = "Front fill";
    d.vecLimits.resize(1);
    d.vecOutputs.resize(1);
    CRZ8OutputChannel& o = d.vecOutputs[0];
    o.vSetDefaults();
    o.m_cGain.m_lGain = -450;
    o.m_acBands[4].vSetGroupId(-2);
    o.m_acBands[4].vSetBandIndex(0);
    o.m_acBands[4].m_lGain = -350;
    o.m_cFIR.m_ulFlags = CRZ8OutputFIRObj::FLAG_COEFFICIENTS;
    o.m_cFIR.m_lTaps = 256;
    for (uint32_t t = 0; t < 256; ++t)
        o.m_cFIR.m_afCoefficients[1023 - t] = float(int32_t(t) - 128) / 1024.0f;
    return d;
}

TEST_P(RZ6ModuleEndToEnd, AModuleSavedFromAnRZ8LoadsIntoAnRZ6AndReachesTheUnit)
{
    const SRZ6ModuleLoss loss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [loss]
        {
            CRZ6NetRig rig(loss.dFraction, SRZ6NetUnit{});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ6Device* d = rig.pcWaitForDevice();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(rig.bWaitSettled(*d, rig.cWait() * 3)) << "the unit did not come online and settle";

            // Saved as an RZ8 module file, read back as the library hands module data over.
            const std::filesystem::path cFile = std::filesystem::temp_directory_path() /
                                                ("rz6-module-net-" + std::to_string(::getpid()) + ".QVLmod");
            ASSERT_TRUE(bWriteRZ8ModuleFile(cFile.wstring(), strBuildRZ8ModuleBlob(cRZ6ModuleNetData())));
            CRZ8ModuleFileData cRead;
            std::string strError;
            ASSERT_TRUE(bReadRZ8ModuleFile(cFile.wstring(), cRead, strError)) << strError;
            std::filesystem::remove(cFile);
            const std::string strData = std::string("\x02\0\0\0", 4) + strBuildRZ8ModuleBlob(cRead);

            {
                // FIR mode 1 (8 x 256 taps), nothing filtered yet.
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                ASSERT_TRUE(d->bIsFirmwareAbove100169());
                d->m_cCurrentMemoryInfo.ucFIRMode = 1;
            }
            auto* pchData = new uint8_t[strData.size()];
            std::memcpy(pchData, strData.data(), strData.size());
            const int32_t alSelection[6] = {5, -1, -1, -1, -1, -1};
            ASSERT_TRUE(d->bLoadModule(pchData, uint32_t(strData.size()), alSelection, false, false, false));
            ASSERT_TRUE(rig.bWaitSettled(*d, rig.cWait() * 3));

            const CRZ6DeviceState s = rig.cUnitState();
            const CRZ6EmulatedImage& c = s.m_cCurrent;
            CRZ6NetRig::vExpectUnitHolds(*d, 0, c);
            EXPECT_EQ(c.m_vecRecord[CRZ6EmulatedImage::REC_FIR_MODE], 1);
            EXPECT_EQ(c.m_vecRecord[CRZ6EmulatedImage::REC_FIR_MASK], 0x20);
            // Tap t is the RZ8 coefficient 1023 - t in fixed point (x 2^24).
            EXPECT_EQ(c.m_vecTaps[5 * RZ6_FIR_TAPS + 0], -128 * 16384);
            EXPECT_EQ(c.m_vecTaps[5 * RZ6_FIR_TAPS + 255], 127 * 16384);
            std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
            EXPECT_EQ(d->m_cCurrentProcObjs.m_cChannelGain[RZ6_NUM_INPUTS + 5].m_lGain, -450);
            EXPECT_EQ(d->m_cCurrentProcObjs.m_cOutputPEQ[5 * RZ6_OUTPUT_PEQ_BANDS].m_lGain, -350);
            EXPECT_EQ(std::string(d->m_cCurrentMemoryInfo.chChannelNames[RZ6_NUM_INPUTS + 5]), "Front fill");
        });
}

INSTANTIATE_TEST_SUITE_P(Loss, RZ6ModuleEndToEnd,
                         ::testing::Values(SRZ6ModuleLoss{0.0, "Clean"},
                                           SRZ6ModuleLoss{0.1, "TenPercentLost"}),
                         [](const ::testing::TestParamInfo<SRZ6ModuleLoss>& i)
                         { return std::string(i.param.pszName); });

} // namespace
