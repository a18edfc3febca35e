// Which outputs a module may go to on an RZ6, the question asked before the load, and the load of
// module data written out by hand from the module format (the output channel records of the
// multi-way processors).

#include "RZ6TestSupport.h"

#include "../common/ModuleTestBytes.h"
#include "devices/common/SectionTransfer.h"
#include "support/HeadlessPlatformServices.h"

#include <cstring>
#include <string>

namespace
{

// Loads module data built in memory into a device and compares the channel settings, the queued
// messages and the alert text with literal expected values. The cases of a test sit in a table and
// run through one loop, with a trace naming the failing row. Since alerts accumulate in the
// platform object, a case notes their number first and then checks the growth. The message queue
// is likewise drained before a load whose messages are checked, so that what is read afterwards
// comes from that load alone.
class RZ6Modules : public rz6test::CRZ6CoreFixture
{
protected:
    CHeadlessPlatformServices m_cPlatform;
};

using namespace modulebytes;
using rz6test::vecDrainQueue;
using rz6test::vecMethods;

// Hands a copy of the bytes to the device, which owns and frees it.
bool bLoad(CRZ6Device& d, const Bytes& data, std::array<int32_t, 6> alSelection)
{
    // The allocation is one byte longer than the length handed over, so even an empty vector gives
    // a real block; the extra byte is not set. After the call the pointer must not be used or
    // freed here.
    auto* p = new uint8_t[data.size() + 1];
    std::memcpy(p, data.data(), data.size());
    // Slot n of the selection holds the zero-based output for way n + 1, and -1 leaves that way
    // without an output. So {3, 7, -1, ...} puts way 1 on output 4 and way 2 on output 8.
    return d.bLoadModule(p, uint32_t(data.size()), alSelection.data(), false, false, false);
}

} // namespace

TEST_F(RZ6Modules, LinkedSelectionsAreRefusedAndTheQuestionListsLinkedOutputs)
{
    struct
    {
        const char* pchName;
        std::array<int32_t, 6> alSelection;
        bool bCanAssign;
        const char* pchText;
    } const aCases[] = {
        {"nothing selected",
         {-1, -1, -1, -1, -1, -1},
         true,
         "Loading this module will overwrite any changes made to the following output channels:\n"},
        {"outputs 1 and 2 linked",
         {0, 1, -1, -1, -1, -1},
         false,
         "Cannot load module as 2 or more of the selected channels are linked together.\n"},
        {"output 4 brings its linked output 6",
         {3, -1, -1, -1, -1, -1},
         true,
         "Loading this module will overwrite any changes made to the following output channels:\nChannel "
         "4\nChannel 6\n"},
        {"each once, in order",
         {7, 3, -1, -1, -1, -1},
         true,
         "Loading this module will overwrite any changes made to the following output channels:\nChannel "
         "4\nChannel 6\nChannel 8\n"},
    };
    // The selection holds zero-based outputs while the text counts from one: {7, 3} gives 8 and 4,
    // output 4 adds its partner 6, and the list comes out ascending as 4, 6, 8.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CRZ6Device& d = dev();
        RZ6DeviceMemoryInfo& r = d.m_cCurrentMemoryInfo;
        // Outputs 0 and 1 linked; 3 and 5 linked (each byte holds its own bit too); the rest alone.
        for (uint32_t o = 0; o < 8; ++o)
            r.ucLinks[4 + o] = static_cast<uint8_t>(1u << o);
        // Link bytes use one bit per output: 0x03 is bits 0 and 1, and 0x28 is bits 3 and 5. Both
        // partners must carry the same byte. The outputs' bytes start at index 4, after those of
        // the inputs.
        r.ucLinks[4 + 0] = r.ucLinks[4 + 1] = 0x03;
        r.ucLinks[4 + 3] = r.ucLinks[4 + 5] = 0x28;
        EXPECT_EQ(d.bCanAssignModuleChannels(c.alSelection.data()), c.bCanAssign);
        // The answer is queued before the call that raises the alert. Answer 0 accepts the
        // overwrite question; for linked selections the call must return false whatever the
        // answer.
        m_cPlatform.vQueueAlertAnswers({0});
        const size_t nBefore = m_cPlatform.vecAlerts().size();
        EXPECT_EQ(d.bConfirmModuleLoad(c.alSelection.data()), c.bCanAssign);
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nBefore + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, c.pchText);
        // Two buttons mark a question that can be declined, one button a plain notice of refusal.
        EXPECT_EQ(m_cPlatform.vecAlerts().back().vecButtons.size(), c.bCanAssign ? 2u : 1u);
    }
}

TEST_F(RZ6Modules, HandWrittenModuleFillsItsOutputsAndTheOutputsLinkedWithThem)
{
    CRZ6Device& d = dev();
    RZ6DeviceMemoryInfo& r = d.m_cCurrentMemoryInfo;
    r.ucLinks[4 + 3] = r.ucLinks[4 + 5] = 0x28; // outputs 4 and 6 linked
    // Way 1 on output 4: used bands at pool positions 7 and 2 with band indices 0 and 1. Way 2 on
    // output 8 without bands.
    const Bytes data =
        vecModData(vecModRecord(2, {"Fifteen chars!!", "HF"}), {vecModLimits(), vecModLimits()},
                   {vecModOutput(-450, {{{7, 0, -600}}, {{2, 1, 300}}}), vecModOutput(-120, {})});
    // Output 4 is index 3 and has 16 bands, so its band 9 sits at 3 * 16 + 9 = 57. The module
    // defines only bands 0 and 1 for this way, so the 500 would survive a load that wrote just the
    // bands it was given.
    d.m_cCurrentProcObjs.m_cOutputPEQ[3 * 16 + 9].m_lGain = 500; // a band the module resets
    vecDrainQueue(d);
    ASSERT_TRUE(bLoad(d, data, {3, 7, -1, -1, -1, -1}));

    const CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
    // Only output index 3 was selected; index 5 must receive the same way through the link, name
    // included.
    for (uint32_t o : {3u, 5u})
    {
        vExpectHandWrittenWay(S, 4, o);
        // The 15-character name from the module is cut to its first 11 characters.
        EXPECT_EQ(std::string(r.chChannelNames[4 + o]), "Fifteen cha");
    }
    EXPECT_EQ(S.m_cChannelGain[4 + 7].m_lGain, -120);
    EXPECT_EQ(std::string(r.chChannelNames[4 + 7]), "HF");
    // Output 1 is neither selected nor linked with a selected output, so its gain must stay at 0.
    EXPECT_EQ(S.m_cChannelGain[4 + 0].m_lGain, 0);
    // The record and the output blocks; the FIR goes only to firmware that takes it.
    EXPECT_EQ(vecMethods(vecDrainQueue(d)),
              (std::vector<int32_t>{CSectionTransfer::RECORD_BLOCK, 126, 126, 126}));
}

TEST_F(RZ6Modules, AnEmptySelectionChangesNoChannelButSendsTheOutputsAgain)
{
    CRZ6Device& d = dev();
    // A full copy, not a reference, because the load works on the live settings and the old gain
    // is needed afterwards.
    const CRZ6ProcObjSet cBefore = d.m_cCurrentProcObjs;
    vecDrainQueue(d);
    ASSERT_TRUE(bLoad(d, vecModData(vecModRecord(1, {"W"}), {vecModLimits()}, {vecModOutput(-450, {})}),
                      {-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[4].m_lGain, cBefore.m_cChannelGain[4].m_lGain);
    // Four messages are the same number as in a load with outputs selected: sending does not
    // depend on whether a way found an output.
    EXPECT_EQ(vecDrainQueue(d).size(), 4u);
}

TEST_F(RZ6Modules, LockBytesComeFromTheWaysEditLimits)
{
    struct
    {
        const char* pchName;
        ModMasks cMasks;
        uint32_t ulOptions;
        uint8_t ucGain, ucDelay, ucHighPass, ucLowPass, ucLimiter;
        std::array<uint8_t, 4> aucBands; // bands 0, 1, 2 and 15
    } const aCases[] = {
        {"nothing locked", {}, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"whole parts",
         {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u, {}},
         0,
         0x07,
         0x80,
         0x80,
         0x80,
         0x80,
         {0, 0, 0, 0}},
        {"gain bits one by one, delay view, a limiter edit bit",
         {0x10, 0x04, 0x02, 0x40, 0x00000004u, {}},
         0,
         0x01,
         0x80,
         0x80,
         0x80,
         0x80,
         {0, 0, 0, 0}},
        {"band masks of the module band that fills each band",
         {0x20, 0, 0, 0, 0, {{7, 0x08 | 0x80}, {2, 0x10 | 0x20}}},
         0,
         0x02,
         0,
         0,
         0,
         0,
         {0x11, 0x06, 0, 0}},
        {"hidden band by its own position",
         {0, 0, 0, 0, 0, {{1, 0x2000}, {15, 0x2000}}},
         0,
         0,
         0,
         0,
         0,
         0,
         {0, 0x80, 0, 0x80}},
        {"option: unused bands locked, used ones lock their type",
         {},
         2,
         0,
         0,
         0,
         0,
         0,
         {0x08, 0x08, 0x80, 0x80}},
    };
    // The first mask is the gain's: 0x10 becomes lock bit 0x01, 0x20 becomes 0x02, and the top bit
    // 0x80000000 gives all three, 0x07. Band masks are keyed by pool position. Position 7 fills
    // band 0, so its 0x88 arrives there as 0x11, and position 2 fills band 1, so its 0x30 arrives
    // as 0x06. The hide bit 0x2000 is the exception: given for position 1 it locks band 1,
    // although that band was filled from position 2.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CRZ6Device& d = dev();
        const Bytes data = vecModData(vecModRecord(1, {"W"}, c.ulOptions), {vecModLimits(c.cMasks)},
                                      {vecModOutput(0, {{{7, 0, -600}}, {{2, 1, 300}}})});
        ASSERT_TRUE(bLoad(d, data, {2, -1, -1, -1, -1, -1}));
        const CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
        // Gain and delay are stored for all channels, inputs first, hence 4 + 2; the crossover
        // filters, limiter and bands are stored for outputs alone, hence plain 2.
        EXPECT_EQ(S.m_cChannelGain[4 + 2].m_ucLockByte, c.ucGain);
        EXPECT_EQ(S.m_cDelay[4 + 2].m_ucLockByte, c.ucDelay);
        EXPECT_EQ(S.m_cOutputHighPass[2].m_ucLockByte, c.ucHighPass);
        EXPECT_EQ(S.m_cOutputLowPass[2].m_ucLockByte, c.ucLowPass);
        EXPECT_EQ(S.m_cLimiter[2].m_ucLockByte, c.ucLimiter);
        // Bands 0 and 1 are filled by the module, while 2 and 15 are not, so both sides of the
        // unused-band option are covered, up to the last band.
        const std::array<uint32_t, 4> aulBands{0, 1, 2, 15};
        for (size_t k = 0; k < aulBands.size(); ++k)
            EXPECT_EQ(S.m_cOutputPEQ[2 * 16 + aulBands[k]].m_ucLockByte, c.aucBands[k])
                << "band " << aulBands[k];
    }
}

TEST_F(RZ6Modules, FIRTapsGoReversedInFixedPointWithinTheUnitsFIRBudget)
{
    const char* pchIncompatible =
        "Could not load module.\n\n Current FIR config not compatible with module FIR config";
    const char* pchTooMany = "Could not load module.\n\nTotal number of FIR taps exceeds maximum";
    struct
    {
        const char* pchName;
        uint8_t ucMode, ucMask;
        int32_t lTaps;
        int32_t lOutput;
        const char* pchRefusal;
    } const aCases[] = {
        {"FIR off", 0, 0x00, 4, 2, pchIncompatible},
        {"more taps than the mode gives", 1, 0x00, 300, 2, pchIncompatible},
        {"2 x 1024 in use and 512 more", 3, 0x03, 512, 2, pchTooMany},
        {"512 in place of an output's 1024", 3, 0x03, 512, 1, nullptr},
        {"256 on a free output", 1, 0x01, 256, 2, nullptr},
    };
    // In mode 3 two outputs already hold 2 * 1024 = 2048 taps, so 512 on a third are refused. The
    // same 512 on output index 1 are accepted, because that output's own share is replaced and not
    // added to. In mode 1, 256 taps fit on an output and 300 do not.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CRZ6Device& d = dev();
        // The FIR configuration is sent only to firmware that supports it, so the version must be
        // set before the load for the last check to find that message.
        d.m_cInfo.ulFirmwareVersion = 100170;
        d.m_cCurrentMemoryInfo.ucFIRMode = c.ucMode;
        d.m_cCurrentMemoryInfo.ucFIRChannelMask = c.ucMask;
        // The first taps are 0.5, -0.25 and 1/2^24; the rest 0.
        std::vector<float> vecTaps(size_t(c.lTaps), 0.0f);
        vecTaps[0] = 0.5f;
        vecTaps[1] = -0.25f;
        // 16777216 is 2^24, so this tap is the smallest step of the fixed-point format and must
        // come out as exactly 1.
        vecTaps[2] = 1.0f / 16777216.0f;
        const CRZ6ProcObjSet cBefore = d.m_cCurrentProcObjs;
        vecDrainQueue(d);
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        const Bytes data =
            vecModData(vecModRecord(1, {"W"}), {vecModLimits()}, {vecModOutput(-450, {}, vecTaps)});
        EXPECT_EQ(bLoad(d, data, {c.lOutput, -1, -1, -1, -1, -1}), c.pchRefusal == nullptr);
        const CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
        const int32_t* plTaps = S.plGetFIRTaps(uint32_t(c.lOutput));
        if (c.pchRefusal)
        {
            ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
            EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, c.pchRefusal);
            // A refusal must leave everything as it was: the FIR mask, the gain the module would
            // have set to -450, the taps and the message queue.
            EXPECT_EQ(d.m_cCurrentMemoryInfo.ucFIRChannelMask, c.ucMask);
            EXPECT_EQ(S.m_cChannelGain[4 + c.lOutput].m_lGain, cBefore.m_cChannelGain[4 + c.lOutput].m_lGain);
            EXPECT_EQ(plTaps[0], 0);
            EXPECT_TRUE(vecDrainQueue(d).empty());
            continue;
        }
        EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts);
        // The loaded output joins those already using FIR: 0x01 with output index 2 gives 0x05.
        // Where the output was in the mask before, the mask stays the same.
        EXPECT_EQ(d.m_cCurrentMemoryInfo.ucFIRChannelMask, c.ucMask | (1u << c.lOutput));
        // Taps are scaled by 2^24: 0.5 * 16777216 = 8388608, and -0.25 gives -4194304.
        EXPECT_EQ(plTaps[0], 8388608);
        EXPECT_EQ(plTaps[1], -4194304);
        EXPECT_EQ(plTaps[2], 1);
        EXPECT_EQ(plTaps[3], 0);
        // The record, the output blocks, then the FIR configuration of the current settings.
        const std::vector<int32_t> vecSent = vecMethods(vecDrainQueue(d));
        // Stops the test before the iterator range of four below could run past the end of a
        // shorter list.
        ASSERT_GE(vecSent.size(), 5u);
        EXPECT_EQ(std::vector<int32_t>(vecSent.begin(), vecSent.begin() + 4),
                  (std::vector<int32_t>{CSectionTransfer::RECORD_BLOCK, 126, 126, 126}));
        EXPECT_EQ(vecSent.back(), RZ6_METHOD_SET_FIR_CONFIG);
    }
}

TEST_F(RZ6Modules, DamagedOrUnfitModuleDataIsRefusedWholeAndSaysWhy)
{
    const Bytes cRecord = vecModRecord(1, {"W"});
    // This module loads successfully at the end of the test, which ties each refusal of its
    // shortened or misdirected forms to the damage and not to the base data.
    const Bytes cGood = vecModData(cRecord, {vecModLimits()}, {vecModOutput(-450, {{{0, 0, -600}}})});
    struct
    {
        const char* pchName;
        Bytes data;
        std::array<int32_t, 6> alSelection;
    } const aCases[] = {
        {"shorter than its header words", Bytes(cGood.begin(), cGood.begin() + 6), {0, -1, -1, -1, -1, -1}},
        {"cut short in the output record", Bytes(cGood.begin(), cGood.end() - 9), {0, -1, -1, -1, -1, -1}},
        {"seven ways",
         vecModData(vecModRecord(7, {"W"}), {vecModLimits()}, {vecModOutput(0, {})}),
         {0, -1, -1, -1, -1, -1}},
        {"a band index beyond the 16 bands",
         vecModData(cRecord, {vecModLimits()}, {vecModOutput(0, {{{0, 16, -600}}})}),
         {0, -1, -1, -1, -1, -1}},
        {"two bands of one index",
         vecModData(cRecord, {vecModLimits()}, {vecModOutput(0, {{{0, 3, -600}}, {{4, 3, 100}}})}),
         {0, -1, -1, -1, -1, -1}},
        {"a coefficient 32-bit fixed point cannot hold",
         vecModData(cRecord, {vecModLimits()}, {vecModOutput(0, {}, {0.5f, 128.0f})}),
         {0, -1, -1, -1, -1, -1}},
        {"a limit minimum above its maximum",
         [&]
         {
             Bytes b = vecModLimits();
             const Bytes cMax = CLe().i32(-4000); // the gain limit's maximum, below its minimum
             std::copy(cMax.begin(), cMax.end(), b.begin() + 12);
             return vecModData(cRecord, {b}, {vecModOutput(0, {})});
         }(),
         {0, -1, -1, -1, -1, -1}},
        {"an output the unit does not have", cGood, {8, -1, -1, -1, -1, -1}},
    };
    // Some limits are exact. Band indices run from 0 to 15, so 16 is the first bad one. A
    // coefficient of 128.0 * 2^24 is 2147483648, one more than a signed 32-bit value holds. Output
    // index 8 is one past the last of eight.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CRZ6Device& d = dev();
        // A marker that none of these modules carries; a load that wrote the gain before finding
        // the damage would replace it with -450 or 0.
        d.m_cCurrentProcObjs.m_cChannelGain[4].m_lGain = -77;
        vecDrainQueue(d);
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        EXPECT_FALSE(bLoad(d, c.data, c.alSelection));
        EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[4].m_lGain, -77);
        // Compared with a freshly built settings object, as band 0 of the first output is where
        // several of these modules would put their -600.
        EXPECT_EQ(d.m_cCurrentProcObjs.m_cOutputPEQ[0].m_lGain, CRZ6ProcObjSet().m_cOutputPEQ[0].m_lGain);
        EXPECT_TRUE(vecDrainQueue(d).empty());
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Load Failed - Module file corrupt");
    }
    // The same module whole is taken.
    EXPECT_TRUE(bLoad(dev(), cGood, {0, -1, -1, -1, -1, -1}));
}
