// Channel frames of a K37 device: acknowledgements, the input and output read-backs and the single
// object reports. Payloads are written out from the read-back tables; every value must reach the
// device through the core's command interface, in the table's order, with sending off.

#include "K37TestSupport.h"

#include "support/MatchedRequestProbe.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace k37test;

namespace
{

// One expected execution: (object, method, ExData1, ExData2, kind, value).
struct Row
{
    int32_t lObj, lMthd, lEx1, lEx2, lKind;
    int64_t llValue;
};

int64_t llValueOf(const CParamValue& v)
{
    return v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue);
}

void vExpectRows(const std::vector<CExecuted>& ex, int32_t lChannel, int32_t lDeviceId,
                 const std::vector<Row>& rows)
{
    ASSERT_EQ(ex.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const ParamRef& r = ex[i].cValue.m_cParamRef;
        const Row& e = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(r.ulDeviceId, lDeviceId);
        EXPECT_EQ(r.ulChIdx, lChannel);
        EXPECT_EQ(r.ulObj, e.lObj);
        EXPECT_EQ(r.ulMthd, e.lMthd);
        EXPECT_EQ(r.ulExData1, e.lEx1);
        EXPECT_EQ(r.ulExData2, e.lEx2);
        EXPECT_EQ(ex[i].cValue.ulValueType, e.lKind);
        EXPECT_EQ(llValueOf(ex[i].cValue), e.llValue);
        EXPECT_FALSE(ex[i].bSend);
    }
}

// Records of the read-backs.
void vGainRecord(Bytes& v, int32_t lGain, uint8_t ucFlags, uint8_t ucLock)
{
    vI32(v, lGain);
    vI32(v, 11111); // not read
    vI32(v, 22222); // not read
    vU8(v, ucFlags);
    vU8(v, ucLock);
}
void vBandRecord(Bytes& v, int32_t k, uint8_t ucLock)
{
    vI32(v, k);               // type
    vI32(v, 10000 * (k + 1)); // frequency
    vI32(v, -100 * k);        // gain
    vI32(v, 100 + k);         // Q
    vU8(v, uint8_t(k % 2));   // bypass
    vU8(v, ucLock);
}
void vPassRecord(Bytes& v, int32_t lType, int32_t lFreq, uint8_t ucBypass, uint8_t ucLock)
{
    vI32(v, lType);
    vI32(v, lFreq);
    vU8(v, ucBypass);
    vU8(v, ucLock);
}
void vDEQRecord(Bytes& v, int32_t b)
{
    vI32(v, 1 + b);                      // type
    vI32(v, 50000 + b);                  // frequency
    vI32(v, 300 + b);                    // gain
    vI32(v, 200 + b);                    // Q
    vU8(v, 1);                           // enable
    vU8(v, 0xEE);                        // not read
    vI32(v, -500 - b);                   // threshold, relative to the device's reference
    vI32(v, 1000 + b);                   // attack
    vI32(v, 20000 + b);                  // release
    vI32(v, 100 + b);                    // knee
    vI32(v, 3 + b);                      // ratio
    vLE32(v, 0x90000012u + uint32_t(b)); // mode word
    vU8(v, 0xEE);                        // not read
}
void vDEQRows(std::vector<Row>& rows, int32_t b, int32_t lHeadroom)
{
    const uint32_t ulMode = 0x90000012u + uint32_t(b);
    rows.insert(rows.end(), {{6, 4, b, 0, 5, 1 + b},
                             {6, 2, b, 0, 2, 50000 + b},
                             {6, 1, b, 0, 1, 300 + b},
                             {6, 3, b, 0, 3, 200 + b},
                             {6, 11, b, 0, 4, 1},
                             {6, 5, b, 0, 1, -500 - b + lHeadroom},
                             {6, 7, b, 0, 8, 1000 + b},
                             {6, 8, b, 0, 8, 20000 + b},
                             {6, 9, b, 0, 1, 100 + b},
                             {6, 6, b, 0, 9, 3 + b},
                             {6, 10, b, 0, 5, int64_t(ulMode & 0xFF)},
                             {6, 12, b, 0, 5, int64_t(ulMode & 0xF0000000u)}});
}

Bytes vecInputReadBack(int32_t lCompressorThreshold)
{
    Bytes v;
    vGainRecord(v, -350, 0x02, 0);
    for (int32_t k = 0; k < 6; ++k)
        vBandRecord(v, k, 0);
    vI32(v, lCompressorThreshold);
    vI32(v, 5000);
    vI32(v, 90000);
    vI32(v, 300);
    vI32(v, 4);
    vU8(v, 0xEE);  // not read
    vI32(v, 2500); // delay at 143
    vZeros(v, 5);  // not read
    vPassRecord(v, 102, 4000, 1, 0);
    vDEQRecord(v, 0);
    vDEQRecord(v, 1);
    return v;
}

std::vector<Row> vecInputRows(int32_t lCompressorThreshold, int32_t lHeadroom)
{
    std::vector<Row> rows = {{0, 0, 0, 0, 1, -350}, {0, 1, 0, 0, 4, 0}, {0, 2, 0, 0, 4, 1}};
    for (int32_t k = 0; k < 6; ++k)
        rows.insert(rows.end(), {{3, 4, k, 0, 5, k},
                                 {3, 2, k, 0, 2, 10000 * (k + 1)},
                                 {3, 1, k, 0, 1, -100 * k},
                                 {3, 3, k, 0, 3, 100 + k},
                                 {3, 5, k, 0, 4, k % 2}});
    rows.insert(rows.end(), {{5, 0, 0, 0, 1, lCompressorThreshold + lHeadroom},
                             {5, 2, 0, 0, 8, 5000},
                             {5, 3, 0, 0, 8, 90000},
                             {5, 4, 0, 0, 1, 300},
                             {5, 1, 0, 0, 9, 4},
                             {2, 0, 0, 0, 7, 2500},
                             {3, 4, 6, 0, 5, 102},
                             {3, 2, 6, 0, 2, 4000},
                             {3, 5, 6, 0, 4, 1}});
    vDEQRows(rows, 0, lHeadroom);
    vDEQRows(rows, 1, lHeadroom);
    return rows;
}

Bytes vecOutputReadBack()
{
    Bytes v;
    const uint8_t matrixFlags[4] = {0, 2, 1, 0};
    for (int32_t i = 0; i < 4; ++i)
        vGainRecord(v, -100 * i, matrixFlags[i], 0);
    for (int32_t k = 0; k < 8; ++k)
        vBandRecord(v, k, uint8_t(k == 3 ? 0x80 : 0));
    vPassRecord(v, 104, 8000, 0, 1);
    vPassRecord(v, 203, 1500000, 1, 0);
    vDEQRecord(v, 0);
    vDEQRecord(v, 1);
    vGainRecord(v, -250, 0x03, 0x04);
    vI32(v, -600);  // limiter threshold
    vI32(v, 12000); // attack
    vI32(v, 8);     // release factor
    vI32(v, 500);   // clip threshold
    vI32(v, 4);     // clip release factor
    vI32(v, 0);     // auto
    vU8(v, 0x02);   // lock
    vI32(v, 7000);  // delay
    vI32(v, 99);    // not read
    vU8(v, 0x01);   // lock
    return v;
}

std::vector<Row> vecOutputRows(int32_t lDeviceId, int32_t lLimiterHeadroom, int32_t lDynamicsHeadroom)
{
    std::vector<Row> rows;
    const int32_t mutes[4] = {0, 1, 1, 0};
    for (int32_t i = 0; i < 4; ++i)
        rows.insert(rows.end(), {{1, 0, lDeviceId, i, 1, -100 * i}, {1, 1, lDeviceId, i, 4, mutes[i]}});
    for (int32_t k = 0; k < 8; ++k)
        rows.insert(rows.end(), {{3, 6, k, 0, 5, k == 3 ? 0x80 : 0},
                                 {3, 4, k, 0, 5, k},
                                 {3, 2, k, 0, 2, 10000 * (k + 1)},
                                 {3, 1, k, 0, 1, -100 * k},
                                 {3, 3, k, 0, 3, 100 + k},
                                 {3, 5, k, 0, 4, k % 2}});
    rows.insert(rows.end(), {{3, 6, 8, 0, 5, 1},
                             {3, 4, 8, 0, 5, 104},
                             {3, 2, 8, 0, 2, 8000},
                             {3, 5, 8, 0, 4, 0},
                             {3, 6, 9, 0, 5, 0},
                             {3, 4, 9, 0, 5, 203},
                             {3, 2, 9, 0, 2, 1500000},
                             {3, 5, 9, 0, 4, 1}});
    vDEQRows(rows, 0, lDynamicsHeadroom);
    vDEQRows(rows, 1, lDynamicsHeadroom);
    rows.insert(rows.end(), {{0, 6, 0, 0, 5, 4},
                             {0, 0, 0, 0, 1, -250},
                             {0, 1, 0, 0, 4, 1},
                             {0, 2, 0, 0, 4, 1},
                             {4, 7, 0, 0, 5, 2},
                             {4, 5, 0, 0, 4, 0},
                             {4, 0, 0, 0, 1, -600 + lLimiterHeadroom},
                             {4, 1, 0, 0, 8, 12000},
                             {4, 2, 0, 0, 5, 8},
                             {4, 3, 0, 0, 1, 500},
                             {4, 4, 0, 0, 5, 4},
                             {2, 2, 0, 0, 5, 1},
                             {2, 0, 0, 0, 7, 7000}});
    return rows;
}

class K37ChannelTest : public K37CoreFixture
{
protected:
    bool bHandle(CRecordingK37Device* d, int32_t lChannel, int32_t lObject, int32_t lMethod,
                 const Bytes& payload)
    {
        auto m = pcFrame(lChannel, lObject, lMethod, payload);
        return d->bHandleChannelMessage(m.get(), static_cast<uint32_t>(payload.size()));
    }
};

} // namespace

TEST_F(K37ChannelTest, AcknowledgementCompletesAndChangesNothing)
{
    auto* d = pcAddDevice();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bHandle(d, 3, 2, 0, vecAck()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "K37 Channel 3 Message Object 2 ACKed\n");
    EXPECT_TRUE(d->m_vecExecuted.empty());
}

TEST_F(K37ChannelTest, InputReadBackExecutesEveryValueInOrder)
{
    auto* d = pcAddDevice(201);
    const Bytes readBack = vecInputReadBack(-1000);
    ASSERT_EQ(readBack.size(), 248u);
    EXPECT_TRUE(bHandle(d, 1, -1, 104, readBack));
    // The compressor threshold -1000 becomes 1200 with the 2200 headroom.
    vExpectRows(d->m_vecExecuted, 1, d->m_ulDeviceId, vecInputRows(-1000, 2200));
    for (const CExecuted& e : d->m_vecExecuted)
    {
        EXPECT_TRUE(e.bApplyingReadBack);
        EXPECT_FALSE(e.bKeepRoutingMode);
    }
    EXPECT_FALSE(d->m_bApplyingReadBack);
}

TEST_F(K37ChannelTest, Model216UsesItsOwnHeadroom)
{
    auto* d = pcAddDevice(216);
    EXPECT_TRUE(bHandle(d, 0, -1, 104, vecInputReadBack(-1000)));
    vExpectRows(d->m_vecExecuted, 0, d->m_ulDeviceId, vecInputRows(-1000, 1000));
    ASSERT_GT(d->m_vecExecuted.size(), 33u);
    EXPECT_EQ(d->m_vecExecuted[33].cValue.lValue, 0); // the compressor threshold
}

TEST_F(K37ChannelTest, OutputReadBackOnALetteredModel)
{
    auto* d = pcAddDevice(210);
    const Bytes readBack = vecOutputReadBack();
    ASSERT_EQ(readBack.size(), 354u);
    EXPECT_TRUE(bHandle(d, 5, -1, 104, readBack));
    // Limiter threshold + 1400, dynamic-EQ thresholds + 2200; a matrix flags byte of 2 mutes.
    vExpectRows(d->m_vecExecuted, 5, d->m_ulDeviceId, vecOutputRows(d->m_ulDeviceId, 1400, 2200));
    for (size_t i = 0; i < d->m_vecExecuted.size(); ++i)
    {
        EXPECT_TRUE(d->m_vecExecuted[i].bApplyingReadBack);
        // The routing mode is kept while (and only while) the matrix part is applied.
        EXPECT_EQ(d->m_vecExecuted[i].bKeepRoutingMode, i < 8) << i;
    }
    EXPECT_FALSE(d->m_bApplyingReadBack);
    EXPECT_FALSE(d->m_bKeepRoutingMode);
}

// While the routing wizard's window is shown its flag keeps the routing mode: a read-back or a report
// arriving meanwhile leaves the flag set, for every value it applies and after it.
TEST_F(K37ChannelTest, FramesArrivingWhileTheRoutingWizardIsShownLeaveItsFlagSet)
{
    auto* d = pcAddDevice(201);
    d->m_bKeepRoutingMode = true; // the window is shown
    Bytes gain;
    vGainRecord(gain, -420, 0x02, 0);
    const struct
    {
        const char* pchFrame;
        int32_t lChannel, lObject, lMethod;
        Bytes payload;
    } frames[] = {
        {"output read-back", 5, -1, 104, vecOutputReadBack()},
        {"input read-back", 1, -1, 104, vecInputReadBack(-1000)},
        {"gain report", 6, 0, 0, gain},
    };
    for (const auto& f : frames)
    {
        d->m_vecExecuted.clear();
        bHandle(d, f.lChannel, f.lObject, f.lMethod, f.payload);
        ASSERT_FALSE(d->m_vecExecuted.empty()) << f.pchFrame;
        for (const CExecuted& e : d->m_vecExecuted)
            EXPECT_TRUE(e.bKeepRoutingMode) << f.pchFrame;
        EXPECT_TRUE(d->m_bKeepRoutingMode) << f.pchFrame;
    }
    d->m_bKeepRoutingMode = false;
}

TEST_F(K37ChannelTest, ShortReadBacksAndOtherMethodsAreIgnored)
{
    auto* d = pcAddDevice(201);
    Bytes in = vecInputReadBack(0);
    in.pop_back();
    Bytes out = vecOutputReadBack();
    out.resize(300);
    EXPECT_FALSE(bHandle(d, 2, -1, 104, in));
    EXPECT_FALSE(bHandle(d, 9, -1, 104, out));
    EXPECT_FALSE(bHandle(d, 2, -1, 105, vecInputReadBack(0)));
    EXPECT_FALSE(bHandle(d, 2, -1, 104, Bytes{}));
    EXPECT_TRUE(d->m_vecExecuted.empty());
    EXPECT_FALSE(d->m_bApplyingReadBack);
}

// A read-back cut short, handed to the link with the channel's read request in flight, leaves the
// request there to go again and executes nothing; the whole read-back answers it. (The header names
// the channel: a late read-back of another channel never matches the request.)
TEST_F(K37ChannelTest, ReadBacksCutShortLeaveTheirRequestInFlight)
{
    const Bytes in = vecInputReadBack(0);
    const Bytes out = vecOutputReadBack();
    struct Case
    {
        const char* pszName;
        int32_t lChannel;
        Bytes reply;
        bool bKept;
    };
    const Case aCases[] = {
        {"input cut short", 2, Bytes(in.begin(), in.end() - 1), true},
        {"output cut short", 9, Bytes(out.begin(), out.begin() + 300), true},
        {"nothing", 2, Bytes{}, true},
        {"input whole", 2, in, false},
        {"output whole", 9, out, false},
    };
    for (const Case& c : aCases)
    {
        auto* d = pcAddDevice(210); // 4 inputs, 6 outputs
        EXPECT_EQ(matchedprobe::bRequestStaysInFlight(*d, 104, Bytes(4, 0), c.reply, c.lChannel, -1), c.bKept)
            << c.pszName;
        EXPECT_EQ(d->m_vecExecuted.empty(), c.bKept) << c.pszName;
    }
}

TEST_F(K37ChannelTest, ChannelsOutsideTheModelAreRefused)
{
    auto* d6 = pcAddDevice(210); // 4 inputs, 6 outputs: channels 0-9
    EXPECT_FALSE(bHandle(d6, 10, -1, 104, vecOutputReadBack()));
    EXPECT_FALSE(bHandle(d6, 11, 0, 0, Bytes(13, 0)));
    EXPECT_FALSE(bHandle(d6, 12, 0, 0, Bytes(13, 0)));
    EXPECT_FALSE(bHandle(d6, -1, 0, 104, Bytes(100, 0)));
    EXPECT_TRUE(d6->m_vecExecuted.empty());
    EXPECT_TRUE(bHandle(d6, 9, -1, 104, vecOutputReadBack()));
}

TEST_F(K37ChannelTest, GainReportsAreAppliedButCompleteNothing)
{
    auto* d = pcAddDevice(201);
    Bytes gain;
    vGainRecord(gain, -420, 0x02, 0);
    EXPECT_FALSE(bHandle(d, 6, 0, 0, gain));
    vExpectRows(d->m_vecExecuted, 6, d->m_ulDeviceId,
                {{0, 0, 0, 0, 1, -420}, {0, 1, 0, 0, 4, 0}, {0, 2, 0, 0, 4, 1}});
    for (const CExecuted& e : d->m_vecExecuted)
        EXPECT_FALSE(e.bApplyingReadBack); // a report is no read-back: it marks the preset modified

    d->m_vecExecuted.clear();
    EXPECT_FALSE(bHandle(d, 0, 2, 0, vecWord(1300)));
    vExpectRows(d->m_vecExecuted, 0, d->m_ulDeviceId, {{2, 0, 0, 0, 7, 1300}});

    d->m_vecExecuted.clear();
    EXPECT_FALSE(bHandle(d, 6, 0, 0, Bytes(12, 0))); // one byte short of the flags
    EXPECT_FALSE(bHandle(d, 6, 1, 0, Bytes(40, 0))); // the matrix object has no report
    EXPECT_TRUE(d->m_vecExecuted.empty());
}

// The unit acknowledges a value change with the change's header; a report it sends by itself bears
// the same header (channel, object, method 0) with the object's report layout. A report arriving while
// the change waits for its acknowledgement is applied and leaves the change in flight; the
// acknowledgement after it ends the change.
TEST_F(K37ChannelTest, AUnitsOwnReportLeavesTheChangeInFlightUntilItsAcknowledgement)
{
    auto* d = pcAddDevice(201);
    CDeviceLink& cLink = *d->m_pcLink;
    const auto vHand = [&](int32_t lChannel, int32_t lObject, const Bytes& payload)
    { matchedprobe::vHandFrame(*d, lChannel, lObject, 0, payload); };
    // Our gain change of output 6 to -6.00 dB, waiting for its acknowledgement.
    const Bytes change = vecWord(-600);
    cLink.m_pcInFlight = pcFrame(6, 0, 0, change);
    const CCommsMessage* pcChange = cLink.m_pcInFlight.get();

    // The unit reports -4.20 dB, polarity inverted (gain, two unread words, flags, lock).
    const Bytes report = {0x5C, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00};
    vHand(6, 0, report);
    EXPECT_EQ(cLink.m_pcInFlight.get(), pcChange);
    vExpectRows(d->m_vecExecuted, 6, d->m_ulDeviceId,
                {{0, 0, 0, 0, 1, -420}, {0, 1, 0, 0, 4, 0}, {0, 2, 0, 0, 4, 1}});

    // Its acknowledgement ends it.
    vHand(6, 0, {0xAE, 0x08, 0x00, 0x00});
    EXPECT_EQ(cLink.m_pcInFlight, nullptr);

    // Every report the unit sends with a change's header leaves the change; only 2222 answers it.
    struct Case
    {
        const char* pszName;
        int32_t lChannel, lObject;
        Bytes reply;
        bool bKept;
    };
    const Case aCases[] = {
        {"delay report 1.30 ms", 0, 2, {0x14, 0x05, 0x00, 0x00}, true},
        {"filter report band 1",
         1,
         3,
         {1, 0, 0, 0, 2, 0, 0, 0, 0x90, 0xD0, 0x03, 0, 0xD4, 0xFE, 0xFF, 0xFF, 0x96, 0, 0, 0, 0},
         true},
        {"limiter report", 8, 4, Bytes(24, 0), true},
        {"gain report one byte short", 6, 0, Bytes(12, 0), true},
        {"acknowledgement", 8, 4, {0xAE, 0x08, 0x00, 0x00}, false},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(matchedprobe::bRequestStaysInFlight(*d, 0, change, c.reply, c.lChannel, c.lObject), c.bKept)
            << c.pszName;
}

// The unit's report shows while our change waits; once the unit acknowledges the change it holds our
// value, which goes back into the model as the unit's (not sent again). A change that ends without its
// acknowledgement leaves the report's value.
TEST_F(K37ChannelTest, OurGainGoesBackIntoTheModelWhenAcknowledgedAfterAUnitsReport)
{
    auto* d = pcAddDevice(201);
    CDeviceLink& cLink = *d->m_pcLink;
    CParamValue ours(ParamRef{static_cast<int32_t>(d->m_ulDeviceId), 6, 0, 0, 0, 0});
    ours.ulValueType = PVT_LEVEL;
    ours.lValue = -600;
    const Bytes report = {0x5C, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00};
    const auto lOursExecuted = [&]
    {
        return std::count_if(d->m_vecExecuted.begin(), d->m_vecExecuted.end(),
                             [&](const CExecuted& e) {
                                 return bIsSameParamRef(e.cValue.m_cParamRef, ours.m_cParamRef) &&
                                        e.cValue.lValue == -600 && !e.bSend;
                             });
    };
    for (const bool bAcknowledged : {true, false})
    {
        SCOPED_TRACE(bAcknowledged ? "acknowledged" : "given up");
        cLink.m_pcInFlight = pcFrame(6, 0, 0, vecWord(-600));
        cLink.m_pcInFlight->m_vecUserChanges.push_back(std::make_shared<const CParamValue>(ours));
        matchedprobe::vHandFrame(*d, 6, 0, 0, report);
        ASSERT_NE(cLink.m_pcInFlight, nullptr);
        EXPECT_EQ(lOursExecuted(), 0);
        if (!bAcknowledged)
            cLink.m_pcInFlight.reset();
        d->m_vecExecuted.clear();
        matchedprobe::vHandFrame(*d, 6, 0, 0, {0xAE, 0x08, 0x00, 0x00});
        EXPECT_EQ(cLink.m_pcInFlight, nullptr);
        EXPECT_EQ(lOursExecuted(), bAcknowledged ? 1 : 0);
        EXPECT_EQ(d->m_vecExecuted.size(), bAcknowledged ? 1u : 0u);
        d->m_vecExecuted.clear();
    }
}

TEST_F(K37ChannelTest, FilterReportsByBand)
{
    auto* d = pcAddDevice(201);
    const auto vecReport = [](int32_t lBand, size_t nSize)
    {
        Bytes v;
        vI32(v, lBand);
        vI32(v, 2);      // type
        vI32(v, 250000); // frequency
        vI32(v, -300);   // gain
        vI32(v, 150);    // Q
        vU8(v, 1);       // bypass (the pass filters' bypass is at 12)
        vU8(v, 0x80);    // lock, printed only
        v.resize(nSize, 0);
        return v;
    };
    EXPECT_FALSE(bHandle(d, 1, 3, 0, vecReport(4, 21)));
    vExpectRows(d->m_vecExecuted, 1, d->m_ulDeviceId,
                {{3, 4, 4, 0, 5, 2},
                 {3, 2, 4, 0, 2, 250000},
                 {3, 1, 4, 0, 1, -300},
                 {3, 3, 4, 0, 3, 150},
                 {3, 5, 4, 0, 4, 1}});

    // The input high-pass: type, frequency and the bypass byte at 12.
    d->m_vecExecuted.clear();
    Bytes hp;
    vI32(hp, 6);
    vI32(hp, 105);
    vI32(hp, 3000);
    vU8(hp, 1);
    EXPECT_FALSE(bHandle(d, 1, 3, 0, hp));
    vExpectRows(d->m_vecExecuted, 1, d->m_ulDeviceId,
                {{3, 4, 6, 0, 5, 105}, {3, 2, 6, 0, 2, 3000}, {3, 5, 6, 0, 4, 1}});

    // Output bands need the lock byte; the low-pass is band 9.
    d->m_vecExecuted.clear();
    EXPECT_FALSE(bHandle(d, 8, 3, 0, vecReport(7, 21)));
    EXPECT_TRUE(d->m_vecExecuted.empty());
    EXPECT_FALSE(bHandle(d, 8, 3, 0, vecReport(7, 22)));
    EXPECT_EQ(d->m_vecExecuted.size(), 5u);
    d->m_vecExecuted.clear();
    Bytes lp;
    vI32(lp, 9);
    vI32(lp, 204);
    vI32(lp, 1200000);
    vU8(lp, 0);
    EXPECT_FALSE(bHandle(d, 8, 3, 0, lp));
    vExpectRows(d->m_vecExecuted, 8, d->m_ulDeviceId,
                {{3, 4, 9, 0, 5, 204}, {3, 2, 9, 0, 2, 1200000}, {3, 5, 9, 0, 4, 0}});

    // Bands that do not exist: nothing.
    d->m_vecExecuted.clear();
    EXPECT_FALSE(bHandle(d, 1, 3, 0, vecReport(7, 30)));
    EXPECT_FALSE(bHandle(d, 8, 3, 0, vecReport(10, 30)));
    EXPECT_FALSE(bHandle(d, 8, 3, 0, vecReport(-1, 30)));
    EXPECT_TRUE(d->m_vecExecuted.empty());
}

TEST_F(K37ChannelTest, LimiterReportAddsTheLimiterHeadroom)
{
    auto* d = pcAddDevice(216);
    Bytes lim;
    for (int32_t x : {-300, 9000, 6, 650, 3, 1})
        vI32(lim, x);
    EXPECT_FALSE(bHandle(d, 4, 4, 0, lim));
    vExpectRows(d->m_vecExecuted, 4, d->m_ulDeviceId,
                {{4, 5, 0, 0, 4, 1},
                 {4, 0, 0, 0, 1, 700},
                 {4, 1, 0, 0, 8, 9000},
                 {4, 2, 0, 0, 5, 6},
                 {4, 3, 0, 0, 1, 650},
                 {4, 4, 0, 0, 5, 3}});
    d->m_vecExecuted.clear();
    EXPECT_FALSE(bHandle(d, 4, 4, 0, Bytes(23, 0)));
    EXPECT_FALSE(bHandle(d, 0, 4, 0, lim)); // an input has no limiter
    EXPECT_TRUE(d->m_vecExecuted.empty());
}

TEST_F(K37ChannelTest, ExtremeThresholdWordsDoNotOverflow)
{
    auto* d = pcAddDevice(201);
    Bytes lim;
    for (int32_t x : {INT32_MAX, 0, 0, 0, 0, 0})
        vI32(lim, x);
    // The threshold word wraps with the headroom instead of overflowing; the limiter it would leave
    // cannot be saved, so the report is refused whole.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bHandle(d, 4, 4, 0, lim));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("report refused: values out of range"),
              std::string::npos);
    EXPECT_TRUE(d->m_vecExecuted.empty());
}

// The real device, not a recording one: read-back values reach the current settings image through
// the core and the device's own command handler, and nothing is sent back.
TEST_F(K37ChannelTest, ReadBackValuesLandInTheCurrentSettings)
{
    auto* d = new CK37Device(m_pcCore.get(), 201, 555, CXPString("real"));
    m_pcCore->vAddDevice(d, 0, false);
    auto m = pcFrame(1, -1, 104, vecInputReadBack(-1000));
    EXPECT_TRUE(d->bHandleChannelMessage(m.get(), 248));
    const CK37ProcObjSet& s = d->m_cCurrentSettings;
    EXPECT_EQ(s.m_cChannelGain[1].m_lGain, -350);
    EXPECT_EQ(s.m_cChannelGain[1].m_ucFlags & 0x03, 0x02);
    EXPECT_EQ(s.m_cDelay[1].m_ulDelay, 2500u);
    EXPECT_EQ(s.m_cCompressor[1].m_lThreshold, 1200);
    EXPECT_EQ(s.m_cCompressor[1].m_ulRatio, 4u);
    EXPECT_EQ(s.m_cInputHighPass[1].m_ulFrequency, 4000u);
    EXPECT_EQ(s.m_cInputDynEQ[2].m_lThreshold, -500 + 2200);
    EXPECT_TRUE(vecQueued(*d).empty());
    EXPECT_FALSE(d->m_bApplyingReadBack);
}

// The lines a channel frame prints, word for word: read-backs, single reports, and values whose
// printed hundredths hang on rounding (negatives, halves of a hundredth, the extremes of a word).
TEST_F(K37ChannelTest, FramesPrintTheirDiagnosticLines)
{
    Bytes outputFilter;
    for (int32_t x : {3, 1, 125005, -1, 99})
        vI32(outputFilter, x);
    vU8(outputFilter, 0);
    vU8(outputFilter, 0x80);
    Bytes lowPass;
    for (int32_t x : {9, 204, INT32_MIN})
        vI32(lowPass, x);
    vU8(lowPass, 1);
    Bytes limiter;
    for (int32_t x : {-5, 1005, 125, INT32_MAX, -4, 1})
        vI32(limiter, x);
    Bytes gain;
    vGainRecord(gain, -1, 0x03, 0);
    Bytes highPass;
    for (int32_t x : {6, 105, -3000})
        vI32(highPass, x);
    vU8(highPass, 1);
    Bytes outputHighPass = highPass;
    outputHighPass[0] = 8;
    const struct
    {
        const char* pszName;
        int32_t lChannel, lObject, lMethod;
        Bytes payload;
        const char* pszText;
    } rows[] = {
        {"input read-back", 1, -1, 104, vecInputReadBack(-1005),
         "CK37Device::bHandleChannelMessage channel = 1\n"
         "Gain = -3.50, mute = 2\n"
         "Filter 0 : Type=0, Freq=100.00, Gain=0.00, Q=1.00, bypass=0\n"
         "Filter 1 : Type=1, Freq=200.00, Gain=-1.00, Q=1.01, bypass=1\n"
         "Filter 2 : Type=2, Freq=300.00, Gain=-2.00, Q=1.02, bypass=0\n"
         "Filter 3 : Type=3, Freq=400.00, Gain=-3.00, Q=1.03, bypass=1\n"
         "Filter 4 : Type=4, Freq=500.00, Gain=-4.00, Q=1.04, bypass=0\n"
         "Filter 5 : Type=5, Freq=600.00, Gain=-5.00, Q=1.05, bypass=1\n"
         "Compressor : Threshold=-10.05dB, Attack=5.00ms, Release=90.00ms, Soft Knee=3.00dB, Ratio=4\n"
         "Delay = 2.50ms\n"
         "HPF : Type=102, Freq=40.00Hz, Bypass=1\n"
         "DEQ 0 : Type=1, Freq=500.00, Gain=3.00, Q=2.00, bypass=1\n"
         "Threshold=-5.00dB, Attack=1.00ms, Release=20.00ms, Soft Knee=1.00dB, Ratio=3, FilterMode=90000012\n"
         "DEQ 1 : Type=2, Freq=500.01, Gain=3.01, Q=2.01, bypass=1\n"
         "Threshold=-5.01dB, Attack=1.00ms, Release=20.00ms, Soft Knee=1.01dB, Ratio=4, "
         "FilterMode=90000013\n"},
        {"output read-back", 5, -1, 104, vecOutputReadBack(),
         "CK37Device::bHandleChannelMessage channel = 5\n"
         "Matrix ch0 = 0.00, mute = 0\n"
         "Matrix ch1 = -1.00, mute = 1\n"
         "Matrix ch2 = -2.00, mute = 1\n"
         "Matrix ch3 = -3.00, mute = 0\n"
         "Filter 0 : Type=0, Freq=100.00, Gain=0.00, Q=1.00, Bypass=0, Lock=0\n"
         "Filter 1 : Type=1, Freq=200.00, Gain=-1.00, Q=1.01, Bypass=1, Lock=0\n"
         "Filter 2 : Type=2, Freq=300.00, Gain=-2.00, Q=1.02, Bypass=0, Lock=0\n"
         "Filter 3 : Type=3, Freq=400.00, Gain=-3.00, Q=1.03, Bypass=1, Lock=128\n"
         "Filter 4 : Type=4, Freq=500.00, Gain=-4.00, Q=1.04, Bypass=0, Lock=0\n"
         "Filter 5 : Type=5, Freq=600.00, Gain=-5.00, Q=1.05, Bypass=1, Lock=0\n"
         "Filter 6 : Type=6, Freq=700.00, Gain=-6.00, Q=1.06, Bypass=0, Lock=0\n"
         "Filter 7 : Type=7, Freq=800.00, Gain=-7.00, Q=1.07, Bypass=1, Lock=0\n"
         "HPF : Type=104, Freq=80.00Hz, Bypass=0, Lock=1\n"
         "LPF : Type=203, Freq=15000.00Hz, Bypass=1, Lock=0\n"
         "DEQ 0 : Type=1, Freq=500.00, Gain=3.00, Q=2.00, bypass=1\n"
         "Threshold=-5.00dB, Attack=1.00ms, Release=20.00ms, Soft Knee=1.00dB, Ratio=3, FilterMode=90000012\n"
         "DEQ 1 : Type=2, Freq=500.01, Gain=3.01, Q=2.01, bypass=1\n"
         "Threshold=-5.01dB, Attack=1.00ms, Release=20.00ms, Soft Knee=1.01dB, Ratio=4, FilterMode=90000013\n"
         "Gain = -2.50, Mute = 1, Lock=4\n"
         "Limiter : Threshold=-6.00dB, Attack=12.00ms, Release=0.01ms, ClipThreshold=5.00dB, "
         "ClipRelease=0.00ms, Auto=0, Lock=2\n"
         "Delay = 7.00ms, Lock=1\n"},
        {"output band", 5, 3, 0, outputFilter,
         "Filter 3 : Type=1, Freq=1250.05, Gain=-0.01, Q=0.99, bypass=0, lock=128\n"},
        {"output low-pass", 5, 3, 0, lowPass,
         "LPF : Type=204, Freq=-21474836.48Hz, Bypass=1\n"
         "K37 channel 5 object 3 report refused: values out of range\n"},
        {"limiter", 5, 4, 0, limiter,
         "Limiter : Threshold=-0.05dB, Attack=1.00ms, Release=0.12ms, ClipThreshold=21474836.47dB, "
         "ClipRelease=-0.00ms, Auto=1\n"
         "K37 channel 5 object 4 report refused: values out of range\n"},
        {"output gain", 5, 0, 0, gain, "Set Gain ch5 = -0.01, mute = 1\n"},
        {"input band", 1, 3, 0, outputFilter,
         "Filter 3 : Type=1, Freq=1250.05, Gain=-0.01, Q=0.99, bypass=0\n"},
        {"input high-pass", 1, 3, 0, highPass,
         "HPF : Type=105, Freq=-30.00Hz, Bypass=1\n"
         "K37 channel 1 object 3 report refused: values out of range\n"},
        {"output high-pass", 5, 3, 0, outputHighPass,
         "HPF : Type=105, Freq=-30.00Hz, Bypass=1\n"
         "K37 channel 5 object 3 report refused: values out of range\n"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.pszName);
        auto* d = pcAddDevice(201);
        testing::internal::CaptureStdout();
        bHandle(d, r.lChannel, r.lObject, r.lMethod, r.payload);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.pszText);
    }
}

namespace
{

// A device that applies what the core asks it to execute, and records it.
class CApplyingK37Device : public CK37Device
{
public:
    using CK37Device::CK37Device;
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        m_vecExecuted.push_back(cValue);
        return CK37Device::ulExecuteCommand(cValue, cFlags);
    }
    std::vector<CParamValue> m_vecExecuted;
};

} // namespace

// A unit read again reports what the model holds: nothing is executed. A read-back that differs in
// one value executes that value alone, and an object the model holds out of range is pulled into it
// even where the unit reports what the model holds.
TEST_F(K37ChannelTest, AReadBackOfWhatTheModelHoldsExecutesOnlyWhatDiffers)
{
    auto* d = new CApplyingK37Device(m_pcCore.get(), 201, 556, CXPString("real"));
    m_pcCore->vAddDevice(d, 0, false);
    const auto handle = [&](const Bytes& cReadBack)
    {
        d->m_vecExecuted.clear();
        testing::internal::CaptureStdout();
        auto m = pcFrame(1, -1, 104, cReadBack);
        EXPECT_TRUE(d->bHandleChannelMessage(m.get(), 248));
        return testing::internal::GetCapturedStdout();
    };
    Bytes cReadBack = vecInputReadBack(-1000);
    for (size_t nBand : {162u, 205u})
    {
        vPutAt(cReadBack, nBand + 8, 900);  // the dynamic-EQ gains and Qs in range
        vPutAt(cReadBack, nBand + 12, 150); // (a shelf's Q goes up to 2)
    }
    std::string out = handle(cReadBack);
    EXPECT_EQ(out.find("clamped"), std::string::npos) << out;
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    EXPECT_GT(d->m_vecExecuted.size(), 50u);

    handle(cReadBack);
    for (const CParamValue& v : d->m_vecExecuted)
        ADD_FAILURE() << "executed again: object " << v.m_cParamRef.ulObj << " method "
                      << v.m_cParamRef.ulMthd << " band " << v.m_cParamRef.ulExData1 << " value "
                      << v.ulValue;

    vPutAt(cReadBack, 14 + 18 * 3 + 8, static_cast<uint32_t>(-450)); // band 3's gain
    handle(cReadBack);
    ASSERT_EQ(d->m_vecExecuted.size(), 1u);
    const ParamRef& r = d->m_vecExecuted[0].m_cParamRef;
    EXPECT_EQ((std::vector<int32_t>{r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1}),
              (std::vector<int32_t>{1, K37_OBJ_FILTER, CFilterObj::GAIN, 3}));
    EXPECT_EQ(d->m_cCurrentSettings.m_cInputPEQ[1 * K37_INPUT_PEQ_BANDS + 3].m_lGain, -450);

    CDEQObj& cDynEQ = d->m_cCurrentSettings.m_cInputDynEQ[1 * K37_DEQ_BANDS];
    cDynEQ.m_ulRatio = 40;
    vPutAt(cReadBack, 162 + 34, 40);
    out = handle(cReadBack);
    EXPECT_NE(out.find("K37 channel 1 read-back: object 6 (0) out of range, clamped"), std::string::npos)
        << out;
    EXPECT_EQ(cDynEQ.m_ulRatio, 16u);
    EXPECT_TRUE(cDynEQ.bIsValid());
}

// Whether a read-back's value is held already is read from the object its first value named: every
// reference of a read-back, input and output, must name that object and read there what the device's
// parameter query answers (no row of those objects with a getter or an accessor of its own). The
// references come from a recording device's read-back, asked of a real device of the same model.
TEST_F(K37ChannelTest, ReadBackValuesAreReadWhereTheParameterQueryReadsThem)
{
    int32_t lId = 600;
    for (const auto& [lModel, lChannel, cReadBack] :
         {std::tuple{201, 1, vecInputReadBack(-1000)}, std::tuple{201, 5, vecOutputReadBack()},
          std::tuple{210, 0, vecInputReadBack(0)}, std::tuple{210, 7, vecOutputReadBack()}})
    {
        SCOPED_TRACE("model " + std::to_string(lModel) + " channel " + std::to_string(lChannel));
        auto* pcRecording = pcAddDevice(lModel);
        ASSERT_TRUE(bHandle(pcRecording, lChannel, -1, 104, cReadBack));
        ASSERT_GT(pcRecording->m_vecExecuted.size(), 60u);
        auto* d = new CK37Device(m_pcCore.get(), lModel, ++lId, CXPString("real"));
        m_pcCore->vAddDevice(d, 0, false);
        std::map<std::tuple<int32_t, int32_t, int32_t>, const CProcObj*> mapObjects;
        for (const CExecuted& e : pcRecording->m_vecExecuted)
        {
            ParamRef r = e.cValue.m_cParamRef;
            r.ulDeviceId = d->m_ulDeviceId;
            if (r.ulObj == K37_OBJ_MATRIX)
                r.ulExData1 = d->m_ulDeviceId;
            SCOPED_TRACE("object " + std::to_string(r.ulObj) + " method " + std::to_string(r.ulMthd) +
                         " extra " + std::to_string(r.ulExData1) + "/" + std::to_string(r.ulExData2));
            const CProcObj* pcObject = d->pcResolveObject(r);
            ASSERT_NE(pcObject, nullptr);
            EXPECT_EQ(mapObjects.try_emplace({r.ulObj, r.ulExData1, r.ulExData2}, pcObject).first->second,
                      pcObject);
            const CParamValue cQueried = d->cGetParameter(r);
            const CParamValue cRead = pcObject->cGetParameter(r);
            EXPECT_EQ(cRead.ulValueType, cQueried.ulValueType);
            EXPECT_EQ(cRead.ulValue, cQueried.ulValue);
            EXPECT_EQ(cRead.lValue, cQueried.lValue);
        }
    }
}
