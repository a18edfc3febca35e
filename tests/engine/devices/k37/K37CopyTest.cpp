// Copies into a K37 device: from another K37 device as it joins a link (part flags, memory record,
// 96 kHz filter rule, sections sent), the channel menu's copy and paste through the core's K37
// buffer, and what the device offers wall remotes (targets and labels).

#include "K37TestSupport.h"

#include "devices/k37/K37CopyRecord.h"
#include "devices/rz6/RZ6CopyRecord.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"
#include "support/UndoHistoryProbe.h"

#include <string>
#include <vector>

using namespace k37test;

namespace
{

class K37CopyTest : public K37CoreFixture
{
protected:
    CK37Device& dev(int32_t lModel = 201, const char* pchName = "Copy")
    {
        auto* p = new CK37Device(m_pcCore.get(), lModel, ++m_lNextId, CXPString(pchName));
        m_pcCore->vAddDevice(p, 0, false);
        p->vBuildControlPanel();
        return *p;
    }
    // A source whose every copied object differs from the defaults, in a way its channel shows.
    static void vMark(CK37Device& d, int32_t lBase)
    {
        CK37ProcObjSet& s = d.m_cCurrentSettings;
        for (uint32_t c = 0; c < 12; ++c)
        {
            s.m_cChannelGain[c].m_lGain = lBase + int32_t(c);
            s.m_cDelay[c].m_ulDelay = uint32_t(lBase + 100 + int32_t(c));
        }
        for (uint32_t i = 0; i < 4; ++i)
        {
            s.m_cInputPEQ[i * 6].m_lGain = lBase + 200 + int32_t(i);
            s.m_cInputDynEQ[i * 2].m_ulFrequency = uint32_t(lBase + 300 + int32_t(i));
            s.m_cCompressor[i].m_lThreshold = -(lBase + int32_t(i));
        }
        for (uint32_t o = 0; o < 8; ++o)
        {
            s.m_cOutputPEQ[o * 8].m_lGain = lBase + 400 + int32_t(o);
            s.m_cOutputDynEQ[o * 2].m_ulFrequency = uint32_t(lBase + 500 + int32_t(o));
            s.m_cLimiter[o].m_lThreshold = -(lBase + 600 + int32_t(o));
        }
        for (uint32_t m = 0; m < 32; ++m)
            s.m_cMatrixGain[m].m_lGain = -(lBase + int32_t(m));
    }
    static std::vector<int32_t> vecSections(CK37Device& d)
    {
        std::vector<int32_t> v;
        for (const CQueued& q : vecQueued(d))
        {
            if (q.lMethod == K37_SET_MEMORY_INFO)
                v.push_back(125);
            else if (q.lMethod == K37_SET_SECTION)
                v.push_back(int32_t(ulAt(q.payload.data(), 4)));
        }
        return v;
    }
    static std::string strName(CK37Device& d, uint32_t c)
    {
        return d.m_sCurrentMemoryInfo.strGetChannelName(c).sGetString();
    }
};

} // namespace

TEST_F(K37CopyTest, DeviceCopyLeavesOutOnlyThePartsOfASelectiveLink)
{
    const struct
    {
        const char* pchCase;
        uint32_t ulFlags;
        bool bGainsKept, bMatrixKept, bInputEQKept, bOutputDelayKept;
    } cases[] = {
        {"no flags: everything", 0, false, false, false, false},
        {"exclusions without the selective bit: everything", 0x4 | 0x100 | 0x80 | 0x10, false, false, false,
         false},
        {"selective, gains out", 0x2 | 0x4 | 0x100, true, false, false, false},
        {"selective, matrix out", 0x2 | 0x80, false, true, false, false},
        {"selective, input EQ and output delay out", 0x2 | 0x10 | 0x800, false, false, true, true},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.pchCase);
        CK37Device& src = dev();
        CK37Device& dst = dev();
        vMark(src, 1000);
        vMark(dst, 5000);
        dst.vCopySettingsFromDevice(&src, k.ulFlags);
        const CK37ProcObjSet& d = dst.m_cCurrentSettings;
        EXPECT_EQ(d.m_cChannelGain[2].m_lGain, k.bGainsKept ? 5002 : 1002);
        EXPECT_EQ(d.m_cChannelGain[9].m_lGain, k.bGainsKept ? 5009 : 1009);
        EXPECT_EQ(d.m_cMatrixGain[13].m_lGain, k.bMatrixKept ? -5013 : -1013);
        EXPECT_EQ(d.m_cInputPEQ[6].m_lGain, k.bInputEQKept ? 5201 : 1201);
        EXPECT_EQ(d.m_cDelay[7].m_ulDelay, k.bOutputDelayKept ? 5107u : 1107u);
        // Always copied in these cases.
        EXPECT_EQ(d.m_cInputDynEQ[4].m_ulFrequency, 1302u);
        EXPECT_EQ(d.m_cCompressor[3].m_lThreshold, -1003);
        EXPECT_EQ(d.m_cOutputPEQ[5 * 8].m_lGain, 1405);
        EXPECT_EQ(d.m_cOutputDynEQ[7 * 2].m_ulFrequency, 1507u);
        EXPECT_EQ(d.m_cLimiter[4].m_lThreshold, -1604);
    }
}

TEST_F(K37CopyTest, DeviceCopyTakesTheRecordButKeepsRateAndRoutingAndSendsWholeSections)
{
    CK37Device& src = dev();
    CK37Device& dst = dev();
    src.m_sCurrentMemoryInfo.vSetName(CXPString("Stage"));
    src.m_sCurrentMemoryInfo.vSetChannelName(4, CXPString("Main L"));
    src.m_sCurrentMemoryInfo.ulRecallFlags = 0x13;
    src.m_sCurrentMemoryInfo.ucLinks[5] = 0x0F;
    src.m_sCurrentMemoryInfo.ulSampleRate = 96000;
    src.m_sCurrentMemoryInfo.ucRoutingMode = 4;
    src.m_sCurrentMemoryInfo.ucReserved240[3] = 0x55;
    src.m_bEQBypassed[6] = 1;
    src.m_ulBypassedBands[6] = 0x21;
    dst.m_sCurrentMemoryInfo.ulSampleRate = 48000;
    dst.m_sCurrentMemoryInfo.ucRoutingMode = 1;
    dst.m_sDeviceInfo.m_ucPresetFlags = 0x83;
    dst.vClearQueue();

    dst.vCopySettingsFromDevice(&src, 0);

    EXPECT_EQ(dst.m_sCurrentMemoryInfo.strGetName().sGetString(), "Stage");
    EXPECT_EQ(strName(dst, 4), "Main L");
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ulRecallFlags, 0x13u);
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ucLinks[5], 0x0F);
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ulSampleRate, 48000u);
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ucRoutingMode, 1);
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ucReserved240[3], 0);
    EXPECT_EQ(dst.m_bEQBypassed[6], 1);
    EXPECT_EQ(dst.m_ulBypassedBands[6], 0x21u);
    EXPECT_EQ(dst.m_sDeviceInfo.m_ucPresetFlags, 0);
    EXPECT_EQ(vecSections(dst), (std::vector<int32_t>{125, 0, 1, 2, 3}));
}

TEST_F(K37CopyTest, AtNinetySixKilohertzTheSteepestFiltersBecomeTheSteepestAllowed)
{
    const struct
    {
        uint32_t ulHighPass, ulLowPass, ulExpectedHigh, ulExpectedLow;
    } cases[] = {{110, 211, 108, 208}, {108, 208, 108, 208}, {105, 203, 105, 203}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.ulHighPass);
        CK37Device& src = dev();
        CK37Device& dst = dev();
        dst.m_sCurrentMemoryInfo.ulSampleRate = 96000;
        src.m_cCurrentSettings.m_cOutputHighPass[2].m_ulType = k.ulHighPass;
        src.m_cCurrentSettings.m_cOutputLowPass[2].m_ulType = k.ulLowPass;
        dst.vCopyChannelFromDevice(&src, 6, 6, 0);
        EXPECT_EQ(dst.m_cCurrentSettings.m_cOutputHighPass[2].m_ulType, k.ulExpectedHigh);
        EXPECT_EQ(dst.m_cCurrentSettings.m_cOutputLowPass[2].m_ulType, k.ulExpectedLow);
    }
    // At 48 kHz the type stays as copied.
    CK37Device& src = dev();
    CK37Device& dst = dev();
    src.m_cCurrentSettings.m_cOutputHighPass[0].m_ulType = 111;
    dst.m_sCurrentMemoryInfo.ulSampleRate = 48000;
    dst.vCopySettingsFromDevice(&src, 0);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cOutputHighPass[0].m_ulType, 111u);
}

TEST_F(K37CopyTest, ChannelCopyChangesOnlyItsTargetAndSendsOnlyItsSide)
{
    CK37Device& src = dev();
    CK37Device& dst = dev();
    vMark(src, 1000);
    vMark(dst, 5000);
    src.m_bEQBypassed[1] = 1;
    dst.vClearQueue();
    dst.vCopyChannelFromDevice(&src, 1, 3, 0);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cChannelGain[3].m_lGain, 1001);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cCompressor[3].m_lThreshold, -1001);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cChannelGain[1].m_lGain, 5001);
    EXPECT_EQ(dst.m_bEQBypassed[3], 1);
    EXPECT_EQ(vecSections(dst), (std::vector<int32_t>{0}));

    dst.vClearQueue();
    dst.vCopyChannelFromDevice(&src, 4, 11, 0x2 | 0x80);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cChannelGain[11].m_lGain, 1004);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cLimiter[7].m_lThreshold, -1600);
    // A channel copy never touches the matrix, whatever the flags.
    EXPECT_EQ(dst.m_cCurrentSettings.m_cMatrixGain[7].m_lGain, -5007);
    EXPECT_EQ(vecSections(dst), (std::vector<int32_t>{1, 2, 3}));

    // Neither side, and a source of another side than the target: nothing copied, nothing sent.
    dst.vClearQueue();
    dst.vCopyChannelFromDevice(&src, 12, 4, 0);
    dst.vCopyChannelFromDevice(&src, 1, 7, 0);
    EXPECT_TRUE(vecSections(dst).empty());
    EXPECT_EQ(dst.m_cCurrentSettings.m_cChannelGain[7].m_lGain, 5007);
}

TEST_F(K37CopyTest, CopyDeviceThenPasteDeviceOnAnother)
{
    CK37Device& src = dev();
    CK37Device& dst = dev();
    vMark(src, 1000);
    src.m_sCurrentMemoryInfo.vSetName(CXPString("Front"));
    src.m_sCurrentMemoryInfo.vSetChannelName(0, CXPString("Vocal"));
    src.m_sCurrentMemoryInfo.ulRecallFlags = 0x7;
    src.m_sCurrentMemoryInfo.ucLinks[4] = 0x11;
    src.m_sCurrentMemoryInfo.ucRoutingMode = 3;
    dst.m_sCurrentMemoryInfo.ulSampleRate = 48000;
    dst.m_sCurrentMemoryInfo.ucRoutingMode = 0;
    dst.m_sDeviceInfo.m_ucPresetFlags = 0x85;
    dst.m_bEQBypassed[2] = 1;

    src.vHandleDeviceMenuCommand(5, 7);
    EXPECT_EQ(m_pcCore->m_cK37Copy.ulState, K37_COPY_DEVICE);
    // The copy is a snapshot: later changes of the source are not pasted.
    src.m_cCurrentSettings.m_cChannelGain[0].m_lGain = -77;
    dst.vClearQueue();
    dst.vHandleDeviceMenuCommand(8, 0);

    EXPECT_EQ(dst.m_cCurrentSettings.m_cChannelGain[0].m_lGain, 1000);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cMatrixGain[31].m_lGain, -1031);
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.strGetName().sGetString(), "Front");
    EXPECT_EQ(strName(dst, 0), "Vocal");
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ulRecallFlags, 0x7u);
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ucLinks[4], 0x11);
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ucRoutingMode, 0);
    EXPECT_EQ(dst.m_sCurrentMemoryInfo.ulSampleRate, 48000u);
    EXPECT_EQ(dst.m_sDeviceInfo.m_ucPresetFlags, 0);
    EXPECT_EQ(dst.m_bEQBypassed[2], 1); // the paste keeps the EQ-bypass state
    EXPECT_EQ(vecSections(dst), (std::vector<int32_t>{125, 0, 1, 2, 3}));
}

TEST_F(K37CopyTest, CopiesFromAHigherModelStayUnderTheLowHeadroomModelsCeilings)
{
    // Model 216's compressors, limiters and dynamic-EQ bands end at 10 dB; a model 201 at its
    // defaults stands at its own 22 dB ceilings. Each way the settings can arrive:
    struct Row
    {
        const char* pszName;
        void (*fnCopy)(CK37Device& src, CK37Device& d);
        bool bInput, bOutput;
    };
    const Row aRows[] = {
        {"device link", [](CK37Device& src, CK37Device& d) { d.vCopySettingsFromDevice(&src, 0); }, true,
         true},
        {"input channel link",
         [](CK37Device& src, CK37Device& d) { d.vCopyChannelFromDevice(&src, 0, 0, 0); }, true, false},
        {"output channel link",
         [](CK37Device& src, CK37Device& d) { d.vCopyChannelFromDevice(&src, 4, 4, 0); }, false, true},
        {"paste device",
         [](CK37Device& src, CK37Device& d)
         {
             src.vHandleDeviceMenuCommand(5, 0);
             d.vHandleDeviceMenuCommand(8, 0);
         },
         true, true},
        {"paste input",
         [](CK37Device& src, CK37Device& d)
         {
             src.vHandleDeviceMenuCommand(3, 0);
             d.vHandleDeviceMenuCommand(6, 0);
         },
         true, false},
        {"paste output",
         [](CK37Device& src, CK37Device& d)
         {
             src.vHandleDeviceMenuCommand(4, 4);
             d.vHandleDeviceMenuCommand(7, 4);
         },
         false, true},
    };
    for (const Row& r : aRows)
    {
        SCOPED_TRACE(r.pszName);
        CK37Device& src = dev(201);
        CK37Device& d = dev(216);
        ASSERT_EQ(src.m_cCurrentSettings.m_cCompressor[0].m_lThreshold, 2200);
        ASSERT_EQ(src.m_cCurrentSettings.m_cLimiter[0].m_lThreshold, 2200);
        r.fnCopy(src, d);
        const CK37ProcObjSet& t = d.m_cCurrentSettings;
        if (r.bInput)
        {
            EXPECT_EQ(t.m_cCompressor[0].m_lThreshold, 1000);
            // Later changes still reach the unit as offsets from this model's own ceiling.
            EXPECT_EQ(t.m_cCompressor[0].lGetThresholdOffset(), 1000);
            EXPECT_TRUE(t.m_cInputDynEQ[0].bIsValid());
        }
        if (r.bOutput)
        {
            EXPECT_EQ(t.m_cLimiter[0].m_lThreshold, 1000);
            EXPECT_TRUE(t.m_cOutputDynEQ[0].bIsValid());
        }
        EXPECT_TRUE(t.bIsValid());
    }
}

TEST_F(K37CopyTest, PasteOutputChannelReachesEveryLinkedOutputOnce)
{
    CK37Device& src = dev();
    CK37Device& dst = dev();
    vMark(src, 1000);
    vMark(dst, 5000);
    src.m_sCurrentMemoryInfo.vSetChannelName(6, CXPString("Sub"));
    dst.m_sCurrentMemoryInfo.ucLinks[4] = 0x11; // outputs 1 and 5
    dst.m_sCurrentMemoryInfo.ucLinks[8] = 0x11;

    src.vHandleDeviceMenuCommand(4, 6); // Copy Output Channel (output 3)
    ASSERT_EQ(m_pcCore->m_cK37Copy.ulState, K37_COPY_OUTPUT_CHANNEL);
    dst.vClearQueue();
    dst.vHandleDeviceMenuCommand(7, 4); // Paste Output Channel on output 1

    for (uint32_t c : {4u, 8u})
    {
        SCOPED_TRACE(c);
        EXPECT_EQ(dst.m_cCurrentSettings.m_cChannelGain[c].m_lGain, 1006);
        EXPECT_EQ(dst.m_cCurrentSettings.m_cOutputPEQ[(c - 4) * 8].m_lGain, 1402);
        EXPECT_EQ(dst.m_cCurrentSettings.m_cOutputDynEQ[(c - 4) * 2].m_ulFrequency, 1502u);
        EXPECT_EQ(dst.m_cCurrentSettings.m_cLimiter[c - 4].m_lThreshold, -1602);
        EXPECT_EQ(strName(dst, c), "Sub");
    }
    EXPECT_EQ(dst.m_cCurrentSettings.m_cChannelGain[5].m_lGain, 5005);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cMatrixGain[0].m_lGain, -5000); // the matrix stays
    EXPECT_EQ(vecSections(dst), (std::vector<int32_t>{125, 1, 2, 3}));
}

// An RZ6 output copied pastes onto the K37 output clicked and the outputs linked with it: gain,
// delay, limiter, the first eight of its sixteen PEQ bands, high-pass and low-pass (the 96 kHz rule
// after them); the dynamic EQ, the name and the matrix stay; sections 1, 2 and 3 go to the unit.
TEST_F(K37CopyTest, AnRZ6OutputPastesItsFirstEightBandsOntoTheLinkedOutputs)
{
    CK37Device& dst = dev();
    vMark(dst, 5000);
    dst.m_sCurrentMemoryInfo.ucLinks[4] = 0x11; // outputs 1 and 5
    dst.m_sCurrentMemoryInfo.ucLinks[8] = 0x11;
    dst.m_sCurrentMemoryInfo.ulSampleRate = 96000;
    auto pcRecord = std::make_shared<RZ6CopyRecord>();
    pcRecord->lOutputChannel = 6; // the RZ6's output 3
    CRZ6ProcObjSet& r = pcRecord->cSettings;
    r.m_cChannelGain[6].m_lGain = -700;
    r.m_cDelay[6].m_ulDelay = 480;
    r.m_cLimiter[2].m_lThreshold = -900;
    for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
        r.m_cOutputPEQ[2 * RZ6_OUTPUT_PEQ_BANDS + b].m_lGain = -100 - int32_t(b);
    r.m_cOutputHighPass[2].m_ulFrequency = 123;
    r.m_cOutputHighPass[2].m_ulType = 111; // above what a unit at 96 kHz takes
    r.m_cOutputLowPass[2].m_ulFrequency = 15000;
    m_pcCore->vClearCopyBuffers();
    m_pcCore->m_cRZ6Copy.pcRecord = pcRecord;
    m_pcCore->m_cRZ6Copy.ulState = RZ6_COPY_OUTPUT_CHANNEL;
    dst.vClearQueue();
    m_pcCore->vClearModified();
    dst.vHandleDeviceMenuCommand(13, 4); // Paste RZ6 Output Channel on output 1

    const CK37ProcObjSet& d = dst.m_cCurrentSettings;
    for (uint32_t o : {0u, 4u})
    {
        SCOPED_TRACE(o);
        EXPECT_EQ(d.m_cChannelGain[4 + o].m_lGain, -700);
        EXPECT_EQ(d.m_cDelay[4 + o].m_ulDelay, 480u);
        EXPECT_EQ(d.m_cLimiter[o].m_lThreshold, -900);
        for (uint32_t b = 0; b < K37_OUTPUT_PEQ_BANDS; ++b)
            EXPECT_EQ(d.m_cOutputPEQ[o * K37_OUTPUT_PEQ_BANDS + b].m_lGain, -100 - int32_t(b)) << b;
        EXPECT_EQ(d.m_cOutputHighPass[o].m_ulFrequency, 123u);
        EXPECT_EQ(d.m_cOutputHighPass[o].m_ulType, 108u);
        EXPECT_EQ(d.m_cOutputLowPass[o].m_ulFrequency, 15000u);
        EXPECT_EQ(d.m_cOutputDynEQ[o * 2].m_ulFrequency, uint32_t(5500 + o));
    }
    EXPECT_EQ(d.m_cChannelGain[5].m_lGain, 5005); // output 2, not linked
    EXPECT_EQ(d.m_cMatrixGain[0].m_lGain, -5000);
    EXPECT_EQ(vecSections(dst), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(m_pcCore->bIsModified());

    // On an input, or with no RZ6 output copied, nothing happens.
    dst.vClearQueue();
    dst.vHandleDeviceMenuCommand(13, 1);
    m_pcCore->m_cRZ6Copy.ulState = 1;
    dst.vHandleDeviceMenuCommand(13, 5);
    EXPECT_TRUE(vecSections(dst).empty());
    EXPECT_EQ(d.m_cChannelGain[5].m_lGain, 5005);
}

TEST_F(K37CopyTest, PastesOfOneKindTakeOnlyTheirObjects)
{
    CK37Device& src = dev();
    CK37Device& dst = dev();
    vMark(src, 1000);
    vMark(dst, 5000);
    dst.m_sCurrentMemoryInfo.ulSampleRate = 96000;
    src.m_cCurrentSettings.m_cOutputHighPass[1].m_ulType = 111;

    src.vHandleDeviceMenuCommand(4, 5);
    dst.vClearQueue();
    dst.vHandleDeviceMenuCommand(11, 9); // Paste Output Channel EQ on output 6
    EXPECT_EQ(dst.m_cCurrentSettings.m_cOutputPEQ[5 * 8].m_lGain, 1401);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cOutputHighPass[5].m_ulType, 108u);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cChannelGain[9].m_lGain, 5009);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cOutputDynEQ[5 * 2].m_ulFrequency, 5505u);
    EXPECT_EQ(vecSections(dst), (std::vector<int32_t>{1, 2}));

    src.vHandleDeviceMenuCommand(3, 2); // Copy Input Channel (input C)
    dst.vClearQueue();
    dst.vHandleDeviceMenuCommand(10, 0); // Paste Input Channel DEQ on input A
    EXPECT_EQ(dst.m_cCurrentSettings.m_cInputDynEQ[0].m_ulFrequency, 1302u);
    EXPECT_EQ(dst.m_cCurrentSettings.m_cInputPEQ[0].m_lGain, 5200);
    EXPECT_EQ(vecSections(dst), (std::vector<int32_t>{0}));

    // A paste of another kind than the buffer holds does nothing.
    dst.vClearQueue();
    dst.vHandleDeviceMenuCommand(8, 0);
    dst.vHandleDeviceMenuCommand(7, 4);
    EXPECT_TRUE(vecSections(dst).empty());
}

TEST_F(K37CopyTest, ACopyReplacesTheBufferAndUnknownTagsDoNothing)
{
    CK37Device& d = dev();
    d.vHandleDeviceMenuCommand(5, 0);
    d.vHandleDeviceMenuCommand(3, 1);
    EXPECT_EQ(m_pcCore->m_cK37Copy.ulState, K37_COPY_INPUT_CHANNEL);
    d.vClearQueue();
    d.vHandleDeviceMenuCommand(8, 0); // the device copy has gone
    d.vHandleDeviceMenuCommand(0, 0);
    d.vHandleDeviceMenuCommand(14, 0);
    EXPECT_TRUE(vecSections(d).empty());
    EXPECT_EQ(m_pcCore->m_cK37Copy.ulState, K37_COPY_INPUT_CHANNEL);
}

TEST_F(K37CopyTest, WallRemoteTargetsFollowTheModel)
{
    CK37Device& eight = dev(201);
    const struct
    {
        int32_t lSet;
        size_t nCount;
    } cases[] = {{0, 44}, {1, 8}, {2, 32}, {3, 4}, {4, 0}, {-1, 0}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.lSet);
        std::vector<CRemoteParamTarget> v;
        eight.vGetGainTargets(v, k.lSet);
        EXPECT_EQ(v.size(), k.nCount);
    }
    std::vector<CRemoteParamTarget> v;
    eight.vGetGainTargets(v, 0);
    // {model, object, channel, input, 0, device id}: channel 5 then the cross-point input B -> output 1.
    EXPECT_EQ(std::vector<int32_t>(v[5].m_alWords, v[5].m_alWords + 6),
              (std::vector<int32_t>{201, 0, 5, 0, 0, eight.m_ulDeviceId}));
    EXPECT_EQ(std::vector<int32_t>(v[13].m_alWords, v[13].m_alWords + 6),
              (std::vector<int32_t>{201, 1, 4, 1, 0, eight.m_ulDeviceId}));

    // A model with six outputs: channels 0-9 and 24 cross-points.
    CK37Device* pSix = nullptr;
    for (int32_t lModel = 201; lModel < 260 && !pSix; ++lModel)
        if (CK37Device::bIsK37Model(lModel))
        {
            CK37Device& d = dev(lModel);
            if (d.ulGetNumOutputs() == 6)
                pSix = &d;
        }
    ASSERT_NE(pSix, nullptr);
    std::vector<CRemoteParamTarget> vMutes;
    pSix->vGetMuteTargets(vMutes);
    ASSERT_EQ(vMutes.size(), 10u + 24u);
    EXPECT_EQ(vMutes[9].m_alWords[2], 9);
    EXPECT_EQ(vMutes[33].m_alWords[2], 9);

    // Presets: used slots only, and never beyond preset 30.
    eight.m_ucPresetUsed[2] = 1;
    eight.m_ucPresetUsed[40] = 1;
    std::vector<CRemotePresetTarget> vPresets;
    eight.vGetPresetList(vPresets);
    ASSERT_EQ(vPresets.size(), 1u);
    EXPECT_EQ(vPresets[0].m_lPresetIndex, 2);
}

TEST_F(K37CopyTest, TargetLabelsNameTheDeviceAndItsChannels)
{
    CK37Device& d = dev(201, "Stage left");
    d.m_sCurrentMemoryInfo.vSetChannelName(0, CXPString("Vocal"));
    d.m_sCurrentMemoryInfo.vSetChannelName(4, CXPString("Main L"));
    d.m_sPresetMemoryInfo[3].vSetName(CXPString("Show"));
    EXPECT_EQ(d.strGetGainItemText(4, 0, 1).sGetString(), "Stage left - Main L - Matrix Gain from Vocal");
    EXPECT_EQ(d.strGetMuteItemText(4, 0, 1).sGetString(), "Stage left - Main L - Matrix Mute from Vocal");
    EXPECT_EQ(d.strGetGainItemText(0, 0, 0).sGetString(), "Stage left - Vocal");
    EXPECT_EQ(d.strGetGainItemText(4, 0, 2).sGetString(), "Stage left - Invalid Gain");
    EXPECT_EQ(d.strGetMuteItemText(4, 0, -1).sGetString(), "Stage left - Invalid Mute");
    // Stored targets edited elsewhere may name what this device does not have.
    EXPECT_EQ(d.strGetGainItemText(40, 0, 0).sGetString(), "Stage left - Invalid Gain");
    EXPECT_EQ(d.strGetGainItemText(4, 9, 1).sGetString(), "Stage left - Invalid Gain");
    EXPECT_EQ(d.strGetPresetItemText(3).sGetString(), "Stage left - Invalid Preset");
    d.m_ucPresetUsed[3] = 1;
    EXPECT_EQ(d.strGetPresetItemText(3).sGetString(), "Stage left - Show");
    EXPECT_EQ(d.strGetPresetItemText(4000).sGetString(), "Stage left - Invalid Preset");
}

// Every paste leaves the system changed, so that it is saved, and ends the undo history: a paste is
// no undo step, and an edit undone after it would put one old value under the pasted settings (the
// clicked channel's gain back under the pasted channel, say).
TEST_F(K37CopyTest, EveryPasteLeavesTheSystemChangedAndEndsTheUndoHistory)
{
    CK37Device& src = dev();
    CK37Device& dst = dev();
    vMark(src, 1000);
    // copy tag and channel on the unit copied from, paste tag and channel on the one pasted to
    vExpectEveryPasteEndsTheHistory(*m_pcCore, src, dst,
                                    {
                                        {3, 1, 6, 2},  // Paste Input Channel
                                        {3, 1, 9, 2},  // Paste Input Channel EQ Only
                                        {3, 1, 10, 3}, // Paste Input Channel DEQ Only
                                        {4, 5, 7, 6},  // Paste Output Channel
                                        {4, 5, 11, 7}, // Paste Output Channel EQ + Xover Only
                                        {4, 5, 12, 8}, // Paste Output Channel DEQ Only
                                        {5, 0, 8, 0},  // Paste Device
                                    },
                                    {4, 5, 6, 1});
}
