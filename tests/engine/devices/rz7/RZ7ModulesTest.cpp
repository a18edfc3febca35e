// Module data written out by hand from the module format, loaded into an RZ7's outputs: what each
// way gives its output and the outputs linked with it, the limiter against its output's headroom,
// bands beyond the output's sixteen left out, what goes to the unit, and data refused whole.

#include "../common/ModuleTestBytes.h"

#include "core/Core.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz7/RZ7Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace modulebytes;

namespace
{

class RZ7Modules : public ::testing::Test
{
protected:
    CRZ7Device& dev(int32_t lModel = 501)
    {
        m_pcCore = std::make_unique<CCore>();
        auto* p = new CRZ7Device(m_pcCore.get(), lModel, 6, CXPString("Zone Matrix"));
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    void TearDown() override { m_pcCore.reset(); }

    // Hands a copy of the bytes to the device, which owns and frees it.
    static bool bLoad(CRZ7Device& d, const Bytes& data, std::array<int32_t, 6> alSelection)
    {
        auto* p = new uint8_t[data.size() + 1];
        std::memcpy(p, data.data(), data.size());
        return d.bLoadModule(p, uint32_t(data.size()), alSelection.data(), false, false, false);
    }
    static std::vector<std::string> vecSent(CRZ7Device& d) { return vecSentSections(d); }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
};

} // namespace

TEST_F(RZ7Modules, WaysFillTheirOutputsAndTheOutputsLinkedWithThem)
{
    CRZ7Device& d = dev();
    RZ7DeviceMemoryInfo& r = d.m_cCurrentMemInfo;
    r.aucLinkMask[8 + 0] = r.aucLinkMask[8 + 2] = 0x05; // outputs 1 and 3 linked
    // Way 1 on output 1: used bands at pool positions 7 and 2 with band indexes 0 and 1. Way 2 on
    // output 8 without bands.
    const Bytes data =
        vecModData(vecModRecord(2, {"Fifteen chars!!", "HF"}), {vecModLimits(), vecModLimits()},
                   {vecModOutput(-450, {{{7, 0, -600}}, {{2, 1, 300}}}), vecModOutput(-120, {})});
    CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
    S.m_cOutputPEQ[2 * 16 + 9].m_lGain = 500; // a band of the linked output that the copy resets
    S.m_cInputPEQ[3].m_lGain = 200;           // an input: left alone
    vecSent(d);
    ASSERT_TRUE(bLoad(d, data, {0, 7, -1, -1, -1, -1}));

    for (uint32_t o : {0u, 2u})
    {
        vExpectHandWrittenWay(S, 8, o);
        EXPECT_EQ(r.strGetChannelName(8 + o).sGetString(), "Fifteen cha");
    }
    EXPECT_EQ(S.m_cChannelGain[8 + 7].m_lGain, -120);
    EXPECT_EQ(r.strGetChannelName(8 + 7).sGetString(), "HF");
    EXPECT_EQ(S.m_cChannelGain[8 + 1].m_lGain, 0);
    EXPECT_EQ(S.m_cInputPEQ[3].m_lGain, 200);
    // The record, then the blocks of the network matrix and of outputs 1-4 and 5-8.
    EXPECT_EQ(vecSent(d), (std::vector<std::string>{"125", "126/2", "126/5", "126/6"}));
}

TEST_F(RZ7Modules, BandsBeyondTheOutputsSixteenAreLeftOutAndLocksFollowTheWaysLimits)
{
    CRZ7Device& d = dev();
    ModMasks cMasks;
    cMasks.ulGain = 0x20;
    cMasks.vecBands = {{7, 0x08 | 0x80}, {1, 0x2000}};
    // Band index 20 has no band of an RZ7 output to go to.
    const Bytes data = vecModData(vecModRecord(1, {"W"}), {vecModLimits(cMasks)},
                                  {vecModOutput(0, {{{7, 0, -600}}, {{2, 20, 300}}})});
    ASSERT_TRUE(bLoad(d, data, {4, -1, -1, -1, -1, -1}));
    const CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
    EXPECT_EQ(S.m_cOutputPEQ[4 * 16 + 0].m_lGain, -600);
    for (uint32_t k = 1; k < 16; ++k)
        EXPECT_EQ(S.m_cOutputPEQ[4 * 16 + k].m_lGain, CFilterObj().m_lGain) << k;
    EXPECT_EQ(S.m_cChannelGain[8 + 4].m_ucLockByte, 0x02);
    EXPECT_EQ(S.m_cOutputPEQ[4 * 16 + 0].m_ucLockByte, 0x11);
    EXPECT_EQ(S.m_cOutputPEQ[4 * 16 + 1].m_ucLockByte, 0x80); // hidden at its own position
}

TEST_F(RZ7Modules, ALimiterIsReadAgainstTheHeadroomOfTheOutputItGoesTo)
{
    // The first four outputs of a lettered (four-input) model keep their thresholds against 14 dB,
    // the others against 22 dB, as all of an eight-input model's do: a way whose limiter is set at
    // 18 dB keeps it only on the latter.
    struct
    {
        int32_t lModel;
        int32_t lOutput;
        int32_t lThreshold;
    } const aCases[] = {{521, 0, 1400}, {521, 3, 1400}, {521, 4, 1800}, {501, 0, 1800}};
    const Bytes data =
        vecModData(vecModRecord(1, {"W"}), {vecModLimits()}, {vecModOutput(0, {}, {}, -1, 1800)});
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.lModel) + " output " + std::to_string(c.lOutput + 1));
        CRZ7Device& d = dev(c.lModel);
        ASSERT_TRUE(bLoad(d, data, {c.lOutput, -1, -1, -1, -1, -1}));
        EXPECT_EQ(d.m_cCurrentProcObjs.m_cLimiter[c.lOutput].m_lThreshold, c.lThreshold);
        EXPECT_TRUE(d.m_cCurrentProcObjs.bIsValid());
    }
}

TEST_F(RZ7Modules, AnOutputLinkedWithTheWaysOutputTakesItsLimiterUpToItsOwnCeiling)
{
    // Output 5 of a lettered model linked with output 1: the way's 18 dB threshold stays on output 5
    // and reaches output 1 at its 14 dB ceiling; the module is loaded, not refused.
    CRZ7Device& d = dev(521);
    d.m_cCurrentMemInfo.aucLinkMask[8 + 0] = d.m_cCurrentMemInfo.aucLinkMask[8 + 4] = 0x11;
    const Bytes data =
        vecModData(vecModRecord(1, {"W"}), {vecModLimits()}, {vecModOutput(-300, {}, {}, -1, 1800)});
    ASSERT_TRUE(bLoad(d, data, {4, -1, -1, -1, -1, -1}));
    const CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
    EXPECT_EQ(S.m_cLimiter[4].m_lThreshold, 1800);
    EXPECT_EQ(S.m_cLimiter[0].m_lThreshold, 1400);
    EXPECT_EQ(S.m_cChannelGain[8 + 0].m_lGain, -300);
    EXPECT_TRUE(S.bIsValid());
}

TEST_F(RZ7Modules, DataRefusedWholeChangesNothingAndSaysWhy)
{
    const Bytes good = vecModData(vecModRecord(1, {"W"}), {vecModLimits()}, {vecModOutput(-450, {})});
    Bytes truncated = good;
    truncated.resize(truncated.size() - 10);
    Bytes tooManyWays = vecModData(vecModRecord(9, {"W"}), {vecModLimits()}, {vecModOutput(-450, {})});
    struct
    {
        const char* pchName;
        Bytes data;
        std::array<int32_t, 6> alSelection;
        const char* pchTold;
    } const aCases[] = {
        {"cut short", truncated, {0, -1, -1, -1, -1, -1}, "Load Failed - Module file corrupt"},
        {"more ways than a module has", tooManyWays, {0, -1, -1, -1, -1, -1}, nullptr},
        {"an output the unit does not have",
         good,
         {8, -1, -1, -1, -1, -1},
         "Load Failed - Module file corrupt"},
        {"two ways to one output",
         vecModData(vecModRecord(2, {"A", "B"}), {vecModLimits(), vecModLimits()},
                    {vecModOutput(-450, {}), vecModOutput(-300, {})}),
         {1, 1, -1, -1, -1, -1},
         "Load Failed - Module file corrupt"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CRZ7Device& d = dev();
        const CRZ7ProcObjSet cBefore = d.m_cCurrentProcObjs;
        const std::string strName = d.m_cCurrentMemInfo.strGetChannelName(8).sGetString();
        vecSent(d);
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        EXPECT_FALSE(bLoad(d, c.data, c.alSelection));
        EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[8].m_lGain, cBefore.m_cChannelGain[8].m_lGain);
        EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[9].m_lGain, cBefore.m_cChannelGain[9].m_lGain);
        EXPECT_EQ(d.m_cCurrentMemInfo.strGetChannelName(8).sGetString(), strName);
        EXPECT_TRUE(vecSent(d).empty());
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        if (c.pchTold)
            EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, c.pchTold);
    }
}
