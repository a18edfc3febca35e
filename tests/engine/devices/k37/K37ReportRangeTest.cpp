// Channel frames whose values no settings image may hold (a gain word of 0x7FFFFFFF, a bypass byte of
// 9): the whole frame is refused, with a line, before any value reaches the image, and the last good
// settings stay. Payloads are written out by hand from the read-back and report layouts.

#include "K37TestSupport.h"
#include "engine/devices/families/ReadBackRefusedWholeContract.h"

#include <random>

using namespace k37test;

namespace
{

// An input read-back (248 bytes): gain record at 0, six bands at 14 + 18k, compressor at 122, delay
// at 143, high-pass at 152, dynamic-EQ bands at 162 and 205. Sensible values, then a fault.
Bytes vecRangeInputReadBack(int32_t lGain, uint8_t ucBand2Bypass)
{
    Bytes v;
    vI32(v, lGain);
    vZeros(v, 8);
    vU8(v, 0x01); // muted
    vU8(v, 0);
    for (int32_t k = 0; k < 6; ++k)
    {
        vI32(v, 0);               // parametric
        vI32(v, 10000 * (k + 1)); // 100 Hz ...
        vI32(v, -100 * k);        // gain
        vI32(v, 150);             // Q
        vU8(v, k == 2 ? ucBand2Bypass : 0);
        vU8(v, 0);
    }
    vI32(v, -1000); // compressor threshold, relative
    vI32(v, 5000);
    vI32(v, 90000);
    vI32(v, 300);
    vI32(v, 4);
    vU8(v, 0);
    vI32(v, 2500); // delay
    vZeros(v, 5);
    vZeros(v, 10); // high-pass record
    vZeros(v, 86); // two dynamic-EQ records
    EXPECT_EQ(v.size(), 248u);
    return v;
}

// Read-backs no image may hold: a gain word out of every range, or a bypass byte no band has.
struct SK37RangeCase
{
    const char* pszWhat;
    int32_t lGain;
    uint8_t ucBypass;
};
const SK37RangeCase kK37RangeCases[] = {{"gain word 0x7FFFFFFF", 0x7FFFFFFF, 0},
                                        {"gain below -100 dB", -10001, 0},
                                        {"gain above +15 dB", 1501, 0},
                                        {"bypass byte 9", -200, 9}};

class K37ReportRange : public K37CoreFixture
{
protected:
    CK37Device* pcRealDevice()
    {
        auto* d = new CK37Device(m_pcCore.get(), 201, 777, CXPString("real"));
        m_pcCore->vAddDevice(d, 0, false);
        return d;
    }
    static bool bHandle(CK37Device* d, int32_t lChannel, int32_t lObject, int32_t lMethod,
                        const Bytes& payload)
    {
        auto m = pcFrame(lChannel, lObject, lMethod, payload);
        return d->bHandleChannelMessage(m.get(), static_cast<uint32_t>(payload.size()));
    }
};

} // namespace

TEST_F(K37ReportRange, ReadBacksWithImpossibleValuesAreRefusedWholeAndAnswerTheRequest)
{
    CK37Device* d = pcRealDevice();
    const CK37ProcObjSet& s = d->m_cCurrentSettings;
    ASSERT_TRUE(bHandle(d, 1, -1, 104, vecRangeInputReadBack(-350, 0)));
    ASSERT_EQ(s.m_cChannelGain[1].m_lGain, -350);
    ASSERT_EQ(s.m_cDelay[1].m_ulDelay, 2500u);

    for (const SK37RangeCase& k : kK37RangeCases)
    {
        SCOPED_TRACE(k.pszWhat);
        Bytes rb = vecRangeInputReadBack(k.lGain, k.ucBypass);
        vPutAt(rb, 143, 9999); // a new delay that must not land either
        testing::internal::CaptureStdout();
        // It still answers the read request (the link moves on); nothing of it lands.
        EXPECT_TRUE(bHandle(d, 1, -1, 104, rb));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("K37 channel 1 object -1 report refused: values out of range"), std::string::npos);
        EXPECT_EQ(s.m_cChannelGain[1].m_lGain, -350);
        EXPECT_EQ(s.m_cDelay[1].m_ulDelay, 2500u);
        EXPECT_EQ(s.m_cInputPEQ[6 + 2].m_ucBypass, 0);
        EXPECT_FALSE(d->m_bApplyingReadBack);
    }
}

TEST_F(K37ReportRange, GainReportsAndMatrixGainsOutsideTheRangeChangeNothing)
{
    CK37Device* d = pcRealDevice();
    const CK37ProcObjSet& s = d->m_cCurrentSettings;
    const int32_t lBefore = s.m_cChannelGain[6].m_lGain;

    // A single gain report of output 3 (object 0): int32 gain at 0, flags at 12.
    Bytes report;
    vI32(report, 20000);
    vZeros(report, 8);
    vU8(report, 0);
    EXPECT_FALSE(bHandle(d, 6, 0, 0, report));
    EXPECT_EQ(s.m_cChannelGain[6].m_lGain, lBefore);
    vPutAt(report, 0, static_cast<uint32_t>(-600));
    EXPECT_FALSE(bHandle(d, 6, 0, 0, report));
    EXPECT_EQ(s.m_cChannelGain[6].m_lGain, -600);

    // An output read-back (354 bytes) whose matrix gain from input C is impossible.
    Bytes rb(354, 0);
    for (uint32_t i = 0; i < 4; ++i)
        vPutAt(rb, 14 * i, static_cast<uint32_t>(-100 * int32_t(i)));
    vPutAt(rb, 14 * 2, 0x7FFFFFFF);
    for (uint32_t k = 0; k < 8; ++k)
    {
        vPutAt(rb, 56 + 18 * k + 4, 10000); // band frequency 100 Hz
        vPutAt(rb, 56 + 18 * k + 12, 150);  // Q
    }
    vPutAt(rb, 306, static_cast<uint32_t>(-250)); // output gain
    const int32_t lMatrixBefore = s.m_cMatrixGain[2 * 8 + 2].m_lGain;
    EXPECT_TRUE(bHandle(d, 6, -1, 104, rb));
    EXPECT_EQ(s.m_cMatrixGain[2 * 8 + 2].m_lGain, lMatrixBefore);
    EXPECT_EQ(s.m_cChannelGain[6].m_lGain, -600);
    // The same read-back with a possible matrix gain lands whole.
    vPutAt(rb, 14 * 2, static_cast<uint32_t>(-1200));
    EXPECT_TRUE(bHandle(d, 6, -1, 104, rb));
    EXPECT_EQ(s.m_cMatrixGain[2 * 8 + 2].m_lGain, -1200);
    EXPECT_EQ(s.m_cChannelGain[6].m_lGain, -250);
    EXPECT_FALSE(d->m_bKeepRoutingMode);
}

// Single-object reports whose values the objects would take as they come (a limiter threshold above
// its reference, an attack of 0, a release the unit cannot hold) are refused whole at the door: the
// last good values stay and the saved system still opens. The report: int32 threshold (relative to
// the limiter reference), attack, release, clip threshold, clip release, automatic.
TEST_F(K37ReportRange, HostileLimiterAndDelayReportsLeaveTheModelValid)
{
    CK37Device* d = pcRealDevice();
    const CK37ProcObjSet& s = d->m_cCurrentSettings;
    const auto limiter =
        [](int32_t lThreshold, int32_t lAttack, int32_t lRelease, int32_t lClip, int32_t lClipRelease)
    {
        Bytes v;
        for (int32_t x : {lThreshold, lAttack, lRelease, lClip, lClipRelease, 0})
            vI32(v, x);
        return v;
    };
    EXPECT_FALSE(bHandle(d, 4, 4, 0, limiter(-300, 9000, 6, 650, 3)));
    const CLimiterObj cGood = s.m_cLimiter[0];
    ASSERT_EQ(cGood.m_ulAttack, 9000u);
    ASSERT_TRUE(cGood.bIsValid());

    struct Case
    {
        const char* pszWhat;
        Bytes report;
    } cases[] = {{"threshold above the reference", limiter(100, 9000, 6, 650, 3)},
                 {"threshold word 0x7FFFFFFF", limiter(0x7FFFFFFF, 9000, 6, 650, 3)},
                 {"attack 0", limiter(-300, 0, 6, 650, 3)},
                 {"release 99", limiter(-300, 9000, 99, 650, 3)},
                 {"clip threshold 50 dB", limiter(-300, 9000, 6, 5000, 3)},
                 {"clip release 0", limiter(-300, 9000, 6, 650, 0)}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.pszWhat);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(bHandle(d, 4, 4, 0, k.report));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("K37 channel 4 object 4 report refused: values out of range"), std::string::npos);
        EXPECT_EQ(s.m_cLimiter[0].m_lThreshold, cGood.m_lThreshold);
        EXPECT_EQ(s.m_cLimiter[0].m_ulAttack, cGood.m_ulAttack);
        EXPECT_EQ(s.m_cLimiter[0].m_ulRelease, cGood.m_ulRelease);
        EXPECT_EQ(s.m_cLimiter[0].m_lClipThreshold, cGood.m_lClipThreshold);
        EXPECT_EQ(s.m_cLimiter[0].m_ulClipRelease, cGood.m_ulClipRelease);
    }

    // A delay report (object 2, int32 microseconds) past the range never leaves the delay out of it.
    Bytes delay;
    vI32(delay, 2500);
    EXPECT_FALSE(bHandle(d, 6, 2, 0, delay));
    ASSERT_EQ(s.m_cDelay[6].m_ulDelay, 2500u);
    for (uint32_t ulWord : {DELAY_MAX_US + 1, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(ulWord);
        vPutAt(delay, 0, ulWord);
        bHandle(d, 6, 2, 0, delay);
        EXPECT_TRUE(s.m_cDelay[6].bIsValid());
    }
    CXPString strError;
    EXPECT_TRUE(d->bValidateLoadedSettings(strError)) << strError.sGetString();
}

// A read-back reports every object of the channel. A unit never set up reports zeros there, which
// must still sync; values merely out of range are clamped into it, with a line; a dynamic-EQ type or
// switch no band can hold refuses the frame. Whatever is applied, the settings open again once saved.
TEST_F(K37ReportRange, ReadBacksClampWhatIsOutOfRangeAndRefuseWhatNoObjectHolds)
{
    CK37Device* d = pcRealDevice();
    const CK37ProcObjSet& s = d->m_cCurrentSettings;
    const int32_t lOffset = s.m_cInputDynEQ[0].lGetThresholdOffset();

    // A dynamic-EQ record of 43 bytes: type, frequency, gain, Q, enable, a spare byte, threshold
    // (relative), attack, release, knee, ratio, mode word, a spare byte.
    const auto deq = [](int32_t lType, uint8_t ucEnable, int32_t lThreshold, int32_t lAttack,
                        int32_t lRelease, int32_t lRatio)
    {
        Bytes v;
        vI32(v, lType);
        vI32(v, 0);
        vI32(v, 0);
        vI32(v, 0);
        vU8(v, ucEnable);
        vU8(v, 0);
        vI32(v, lThreshold);
        vI32(v, lAttack);
        vI32(v, lRelease);
        vI32(v, 0);
        vI32(v, lRatio);
        vLE32(v, 0);
        vU8(v, 0);
        return v;
    };
    const auto input = [&](const Bytes& cBand1)
    {
        Bytes v(162, 0);
        vPutAt(v, 0, static_cast<uint32_t>(-350)); // gain
        const Bytes cBand0 = deq(0, 1, -600, 5000, 90000, 4);
        v.insert(v.end(), cBand0.begin(), cBand0.end());
        v.insert(v.end(), cBand1.begin(), cBand1.end());
        EXPECT_EQ(v.size(), 248u);
        return v;
    };

    struct Row
    {
        const char* pszWhat;
        Bytes report;
        bool bApplied;
    } rows[] = {
        {"an input of a fresh unit: all zeros", Bytes(248, 0), true},
        {"an output of a fresh unit: all zeros", Bytes(4 * 14 + 298, 0), true},
        {"dynamic-EQ words at their extremes", input(deq(1, 1, INT32_MIN, 0x7FFFFFFF, 0, -1)), true},
        {"a dynamic-EQ type no band has", input(deq(7, 1, -600, 5000, 90000, 4)), false},
        {"a dynamic-EQ enable of 2", input(deq(0, 2, -600, 5000, 90000, 4)), false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pszWhat);
        const int32_t lChannel = r.report.size() == 248u ? 1 : 5;
        ASSERT_TRUE(bHandle(d, 1, -1, 104, input(deq(0, 1, -600, 5000, 90000, 4))));
        const CDEQObj cBefore = s.m_cInputDynEQ[1 * K37_DEQ_BANDS + 1];
        testing::internal::CaptureStdout();
        EXPECT_TRUE(bHandle(d, lChannel, -1, 104, r.report)) << "the request is answered either way";
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("report refused") == std::string::npos, r.bApplied) << out;
        CXPString strError;
        EXPECT_TRUE(d->bValidateLoadedSettings(strError)) << strError.sGetString();
        if (!r.bApplied)
        {
            EXPECT_EQ(s.m_cInputDynEQ[1 * K37_DEQ_BANDS + 1].m_ulType, cBefore.m_ulType);
            EXPECT_EQ(s.m_cInputDynEQ[1 * K37_DEQ_BANDS + 1].m_ucEnable, cBefore.m_ucEnable);
        }
    }

    // The extremes landed as the nearest values in range, and said so.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(bHandle(d, 1, -1, 104, input(deq(1, 1, INT32_MIN, 0x7FFFFFFF, 0, -1))));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("K37 channel 1 read-back: object 6 (1) out of range, clamped"), std::string::npos)
        << out;
    const CDEQObj& c = s.m_cInputDynEQ[1 * K37_DEQ_BANDS + 1];
    EXPECT_EQ(c.m_ulType, 1u);
    EXPECT_EQ(c.m_lThreshold, lOffset - 5200);
    EXPECT_EQ(c.m_ulAttack, 400000u);
    EXPECT_EQ(c.m_ulRelease, 200u);
    EXPECT_EQ(c.m_ulRatio, 16u);
    // The band next to it, in range, is taken as reported.
    EXPECT_EQ(s.m_cInputDynEQ[1 * K37_DEQ_BANDS].m_ulRatio, 4u);
    EXPECT_EQ(s.m_cInputDynEQ[1 * K37_DEQ_BANDS].m_ulAttack, 5000u);
    EXPECT_EQ(s.m_cChannelGain[1].m_lGain, -350);
}

// Not only units report values: a control, a channel link or a peer program on the network sends
// commands too. A value that would take its object out of range is not applied and not sent (the
// system holding it could be saved but never opened again); values in range go through as before.
TEST_F(K37ReportRange, CommandsThatWouldLeaveTheRangeChangeNothingWhoeverSendsThem)
{
    CK37Device* d = pcRealDevice();
    m_pcCore->m_bOnline = true; // queues without sockets
    const struct
    {
        const char* pszWhat;
        ParamRef cRef;
        uint32_t ulKind;
        int32_t lValue;
    } cases[] = {
        {"limiter clip release 119",
         {777, 5, K37_OBJ_LIMITER, CLimiterObj::CLIP_RELEASE, 0, 0},
         PVT_INTEGER,
         119},
        {"limiter attack 49 us", {777, 9, K37_OBJ_LIMITER, CLimiterObj::ATTACK, 0, 0}, PVT_TIME, 49},
        {"compressor attack -1", {777, 1, K37_OBJ_COMPRESSOR, CCompressorObj::ATTACK, 0, 0}, PVT_TIME, -1},
        {"dynamic-EQ release 120", {777, 4, K37_OBJ_DYN_EQ, CDEQObj::RELEASE, 0, 0}, PVT_TIME, 120},
        {"channel gain 0x7FFFFFFF", {777, 2, K37_OBJ_GAIN, CGainObj::GAIN, 0, 0}, PVT_LEVEL, 0x7FFFFFFF},
        {"cross-point gain +50 dB", {777, 6, K37_OBJ_MATRIX, CGainObj::GAIN, 0, 1}, PVT_LEVEL, 5000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        d->vClearQueue();
        const CParamValue cBefore = d->cGetParameter(c.cRef);
        CParamValue v(c.cRef);
        v.ulValueType = c.ulKind;
        v.lValue = c.lValue;
        testing::internal::CaptureStdout();
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("K37 change refused: channel " + std::to_string(c.cRef.ulChIdx)),
                  std::string::npos)
            << out;
        EXPECT_EQ(d->cGetParameter(c.cRef).lValue, cBefore.lValue);
        EXPECT_TRUE(vecQueued(*d).empty());
    }
    // In range: applied and sent.
    CParamValue v(ParamRef{777, 5, K37_OBJ_LIMITER, CLimiterObj::AUTOMATIC, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 0;
    m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    d->vClearQueue();
    v = CParamValue(ParamRef{777, 5, K37_OBJ_LIMITER, CLimiterObj::CLIP_RELEASE, 0, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = 20;
    m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(d->m_cCurrentSettings.m_cLimiter[1].m_ulClipRelease, 20u);
    EXPECT_EQ(vecQueued(*d).size(), 1u);

    // Any command at all, on any object: the device stays one a saved system can hold.
    std::mt19937 rng(5);
    const auto llPick = [&rng](int64_t llLow, int64_t llHigh)
    { return std::uniform_int_distribution<int64_t>(llLow, llHigh)(rng); };
    testing::internal::CaptureStdout();
    for (int n = 0; n < 20000; ++n)
    {
        CParamValue w(ParamRef{777, int32_t(llPick(-1, 11)), int32_t(llPick(0, 9)), int32_t(llPick(0, 14)),
                               int32_t(llPick(0, 9)), int32_t(llPick(0, 4))});
        w.ulValueType = uint32_t(llPick(0, 8));
        const int64_t llKind = llPick(0, 2);
        w.lValue = int32_t(llKind == 0   ? llPick(INT32_MIN, INT32_MAX)
                           : llKind == 1 ? llPick(-20000, 20000)
                                         : llPick(-3, 200));
        m_pcCore->ulExecuteCommand(w, nullptr, nullptr, EXECUTE_USER_CHANGE);
        d->vClearQueue();
    }
    (void)testing::internal::GetCapturedStdout();
    CXPString strError;
    EXPECT_TRUE(d->bValidateLoadedSettings(strError)) << strError.sGetString();
    m_pcCore->m_bOnline = false;
}

namespace
{

// The K37's refused-read-back contract: input read-backs with a gain word or a bypass byte no image
// holds (and a new delay), against one that applies.
class CK37ReadBackContract : public K37ReportRange
{
protected:
    CDevice& cReadBackDevice()
    {
        auto* d = new CK37Device(m_pcCore.get(), 201, ++m_lNextId, CXPString("real"));
        m_pcCore->vAddDevice(d, 0, false);
        return *d;
    }
    std::vector<family_contract::SRefusedReadBack> vecRefusedReadBacks()
    {
        std::vector<family_contract::SRefusedReadBack> v;
        for (const SK37RangeCase& k : kK37RangeCases)
        {
            Bytes vecRefused = vecRangeInputReadBack(k.lGain, k.ucBypass);
            vPutAt(vecRefused, 143, 9999);
            v.push_back({k.pszWhat, 1, -1, 104, vecRangeInputReadBack(-350, 0), vecRefused});
        }
        return v;
    }
    std::vector<int64_t> vecChannelValues(CDevice& d, int32_t lChannel)
    {
        const CK37ProcObjSet& s = static_cast<CK37Device&>(d).m_cCurrentSettings;
        return {s.m_cChannelGain[lChannel].m_lGain, int64_t(s.m_cDelay[lChannel].m_ulDelay),
                s.m_cInputPEQ[6 * lChannel + 2].m_ucBypass, s.m_cInputPEQ[6 * lChannel + 1].m_lGain};
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyReadBackRefusedWhole, CK37ReadBackContract);

// A lettered model has six outputs: a gain step on channel 10 or 11 names no channel of the unit and
// is neither applied nor sent, while its last output takes one.
TEST_F(K37ReportRange, GainStepsOnChannelsTheModelLacksChangeNothing)
{
    auto* d = new CK37Device(m_pcCore.get(), 210, 778, CXPString("lettered"));
    m_pcCore->vAddDevice(d, 0, false);
    m_pcCore->m_bOnline = true; // queues without sockets
    const struct
    {
        int32_t lChannel;
        bool bTaken;
    } cases[] = {{9, true}, {10, false}, {11, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lChannel);
        d->vClearQueue();
        const int32_t lBefore = d->m_cCurrentSettings.m_cChannelGain[c.lChannel].m_lGain;
        CParamValue v(ParamRef{778, c.lChannel, K37_OBJ_GAIN, CGainObj::GAIN, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lBefore - 100;
        testing::internal::CaptureStdout();
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(d->m_cCurrentSettings.m_cChannelGain[c.lChannel].m_lGain,
                  c.bTaken ? lBefore - 100 : lBefore);
        EXPECT_EQ(vecQueued(*d).size(), c.bTaken ? 1u : 0u);
        EXPECT_EQ(out.find("K37 change refused: channel " + std::to_string(c.lChannel)) != std::string::npos,
                  !c.bTaken)
            << out;
    }
    m_pcCore->m_bOnline = false;
}
