// Channel and module frames of an RZ8 unit, written out by hand from their layouts: what each
// applies, in which order and with which references, what it answers, and what it refuses (short
// frames, indexes out of range, values no object can hold).

#include "RZ8ReplyProbe.h"
#include "support/MatchedRequestProbe.h"
#include "engine/devices/families/ReadBackRefusedWholeContract.h"

#include "core/Core.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Applied = CRZ8ReplyProbe::Applied;

// The values of the frame as (object, method, extra 1, extra 2, kind, value word).
struct ChannelValueRow
{
    int32_t lObject, lMethod, lExData1, lExData2, lKind, lValue;
};

void vExpectValues(const CRZ8ReplyProbe& d, int32_t lChannel, const std::vector<ChannelValueRow>& vecRows)
{
    ASSERT_EQ(d.m_vecApplied.size(), vecRows.size());
    for (size_t i = 0; i < vecRows.size(); ++i)
    {
        const ChannelValueRow& w = vecRows[i];
        const CParamValue& v = d.m_vecApplied[i].cValue;
        const ParamRef& r = v.m_cParamRef;
        SCOPED_TRACE(testing::Message() << "value " << i << " (" << w.lObject << ", " << w.lMethod << ")");
        EXPECT_EQ(r.ulDeviceId, d.m_ulDeviceId);
        EXPECT_EQ(r.ulChIdx, lChannel);
        EXPECT_EQ(r.ulObj, w.lObject);
        EXPECT_EQ(r.ulMthd, w.lMethod);
        EXPECT_EQ(r.ulExData1, w.lExData1);
        EXPECT_EQ(r.ulExData2, w.lExData2);
        EXPECT_EQ(v.ulValueType, w.lKind);
        if (w.lKind == PVT_LEVEL)
            EXPECT_EQ(v.lValue, w.lValue);
        else
            EXPECT_EQ(v.ulValue, uint32_t(w.lValue));
    }
}

Bytes vecAck()
{
    return CLe().i32(2222);
}

// An input read-back (object -1, method 104): gain and flags, compressor, three dynamic EQ bands,
// 50 PEQ bands, high-pass, delay; every value one the objects take.
Bytes vecInputReadBack(int32_t lGain, uint8_t ucFlags, int32_t lDelay)
{
    CLe b;
    b.i32(lGain).u8(ucFlags).zeros(3);
    b.i32(-2600).i32(20000).i32(300000).i32(600).i32(4).zeros(4); // threshold (-4.00 dB once moved), ...
    for (int k = 0; k < 3; ++k)
        b.i32(k)
            .u32(100000 + k)
            .i32(900)
            .u32(300)
            .u8(1)
            .zeros(3)
            .i32(-2300)
            .u32(45000)
            .u32(720000)
            .i32(0)
            .u32(8)
            .u32(0x30000005u + uint32_t(k));
    for (int i = 0; i < 50; ++i)
        b.i32(0).u32(100000 + uint32_t(i)).i32(-i).u32(300).u8(uint8_t(i & 1)).zeros(3);
    b.i32(103).u32(2000).u8(0).zeros(3);
    b.i32(lDelay);
    return b;
}

// An output read-back: 50 PEQ bands with lock bytes, high-pass, low-pass, gain with lock, limiter,
// 8 matrix entries, delay with lock.
Bytes vecOutputReadBack()
{
    CLe b;
    for (int i = 0; i < 50; ++i)
        b.i32(0).u32(100000).i32(0).u32(300).u8(1).u8(uint8_t(i == 3 ? 0x81 : 0)).zeros(2);
    b.i32(103).u32(2000).u8(0).u8(1).zeros(2);                            // high-pass
    b.i32(203).u32(2000000).u8(1).u8(2).zeros(2);                         // low-pass
    b.i32(-300).u8(1).u8(0x80).zeros(2);                                  // gain, mute, lock
    b.i32(-2200).i32(5000).i32(16).i32(400).i32(8).i32(1).u8(7).zeros(3); // limiter and its lock
    for (int j = 0; j < 8; ++j)
        b.i32(-100 * j).u8(uint8_t(j == 1 ? 5 : 0)).zeros(3);
    b.i32(1500).zeros(4).u8(1).zeros(3); // delay, lock
    return b;
}

TEST(RZ8ChannelReplies, AcknowledgementsAnswerWhateverTheirObject)
{
    CRZ8ReplyProbe d;
    for (int32_t lObject : {-1, 0, 3, 18, 99})
    {
        EXPECT_TRUE(d.bChannel(9, lObject, 7, vecAck())) << lObject;
        EXPECT_TRUE(d.bModule(lObject, vecAck())) << lObject;
    }
    EXPECT_TRUE(d.m_vecApplied.empty());
    // 2222 in a longer frame is no acknowledgement: a delay report of 2222 microseconds.
    EXPECT_FALSE(d.bChannel(9, 2, 0, CLe().i32(2222).u8(0)));
    EXPECT_EQ(d.m_vecApplied.size(), 1u);
}

TEST(RZ8ChannelReplies, GainReportsInRangeApplyThreeValuesAndAnswerNothing)
{
    struct Row
    {
        int32_t lChannel, lGain;
        uint8_t ucFlags;
        bool bApplied;
    };
    const Row aRows[] = {
        {2, -600, 0, true},   {2, 1500, 2, true}, {2, 1501, 1, false},       {2, -10001, 3, false},
        {9, -10000, 3, true}, {15, 0, 1, true},   {9, 0x7FFFFFFF, 0, false},
    };
    for (const Row& w : aRows)
    {
        CRZ8ReplyProbe d;
        SCOPED_TRACE(testing::Message() << "channel " << w.lChannel << " gain " << w.lGain);
        EXPECT_FALSE(d.bChannel(w.lChannel, 0, 0, CLe().i32(w.lGain).u8(w.ucFlags)));
        if (!w.bApplied)
        {
            EXPECT_TRUE(d.m_vecApplied.empty());
            continue;
        }
        vExpectValues(d, w.lChannel,
                      {{0, 0, 0, 0, PVT_LEVEL, w.lGain},
                       {0, 1, 0, 0, PVT_ONOFF, w.ucFlags & 1},
                       {0, 2, 0, 0, PVT_ONOFF, (w.ucFlags >> 1) & 1}});
        // A value the unit reported: linked and shared, never sent back, no read-back mark.
        for (const Applied& a : d.m_vecApplied)
        {
            EXPECT_FALSE(a.cFlags.bSend);
            EXPECT_TRUE(a.cFlags.bLinks);
            EXPECT_TRUE(a.cFlags.bPeers);
            EXPECT_FALSE(a.bUpdatingFromDevice);
        }
    }
}

TEST(RZ8ChannelReplies, FilterReportsByBandNumber)
{
    // Band 7: type, frequency, gain, Q, bypass; an output's lock byte is not applied.
    {
        CRZ8ReplyProbe d;
        EXPECT_FALSE(d.bChannel(3, 3, 0, CLe().i32(7).i32(1).u32(123400).i32(-450).u32(141).u8(1)));
        vExpectValues(d, 3,
                      {{3, 4, 7, 0, PVT_INTEGER, 1},
                       {3, 2, 7, 0, PVT_FREQUENCY, 123400},
                       {3, 1, 7, 0, PVT_LEVEL, -450},
                       {3, 3, 7, 0, PVT_Q, 141},
                       {3, 5, 7, 0, PVT_ONOFF, 1}});
    }
    struct Row
    {
        int32_t lChannel, lBand;
        bool bApplied;
    };
    // 50 is the high-pass everywhere, 51 the low-pass of outputs only; nothing above.
    const Row aRows[] = {{3, 50, true}, {3, 51, false}, {10, 51, true}, {10, 52, false}, {10, -1, false}};
    for (const Row& w : aRows)
    {
        CRZ8ReplyProbe d;
        SCOPED_TRACE(testing::Message() << "channel " << w.lChannel << " band " << w.lBand);
        EXPECT_FALSE(d.bChannel(w.lChannel, 3, 0, CLe().i32(w.lBand).i32(103).u32(8000).u8(0)));
        if (!w.bApplied)
        {
            EXPECT_TRUE(d.m_vecApplied.empty());
            continue;
        }
        vExpectValues(d, w.lChannel,
                      {{3, 4, w.lBand, 0, PVT_INTEGER, 103},
                       {3, 2, w.lBand, 0, PVT_FREQUENCY, 8000},
                       {3, 5, w.lBand, 0, PVT_ONOFF, 0}});
    }
}

TEST(RZ8ChannelReplies, FramesShorterThanTheirLayoutApplyNothing)
{
    struct Row
    {
        int32_t lChannel, lObject, lMethod;
        Bytes whole;
    };
    const Row aRows[] = {
        {1, 0, 0, CLe().i32(-100).u8(1)},
        {9, 2, 0, CLe().i32(1000)},
        {1, 3, 0, CLe().i32(4).i32(0).u32(100000).i32(0).u32(300).u8(0)},
        {9, 3, 0, CLe().i32(4).i32(0).u32(100000).i32(0).u32(300).u8(0).u8(0)},
        {9, 3, 0, CLe().i32(51).i32(203).u32(2000000).u8(1)},
        {9, 4, 0, CLe().i32(-2200).i32(5000).i32(16).i32(400).i32(8).i32(1)},
        {2, -1, 104, vecInputReadBack(0, 0, 0)},
        {12, -1, 104, vecOutputReadBack()},
    };
    for (const Row& w : aRows)
    {
        SCOPED_TRACE(testing::Message() << "channel " << w.lChannel << " object " << w.lObject);
        CRZ8ReplyProbe cWhole;
        cWhole.bChannel(w.lChannel, w.lObject, w.lMethod, w.whole);
        EXPECT_FALSE(cWhole.m_vecApplied.empty());
        // One byte short, and an empty frame: nothing applied, nothing answered.
        for (size_t n : {w.whole.size() - 1, size_t(0)})
        {
            CRZ8ReplyProbe d;
            const Bytes cut(w.whole.begin(), w.whole.begin() + ptrdiff_t(n));
            EXPECT_FALSE(d.bChannel(w.lChannel, w.lObject, w.lMethod, cut));
            EXPECT_TRUE(d.m_vecApplied.empty()) << n << " bytes";
        }
    }
}

TEST(RZ8ChannelReplies, ChannelsOutsideTheModelAreIgnored)
{
    struct Row
    {
        int32_t lModel, lChannel;
        bool bApplied;
    };
    // Inputs 0-7 whatever the model; outputs up to the model's count (4 on a 611).
    const Row aRows[] = {{611, 7, true},  {611, 11, true},  {611, 12, false}, {611, 15, false},
                         {600, 15, true}, {600, 16, false}, {600, -1, false}, {600, -3, false}};
    for (const Row& w : aRows)
    {
        CRZ8ReplyProbe d(w.lModel);
        SCOPED_TRACE(testing::Message() << w.lModel << " channel " << w.lChannel);
        EXPECT_FALSE(d.bChannel(w.lChannel, 2, 0, CLe().i32(500)));
        EXPECT_EQ(!d.m_vecApplied.empty(), w.bApplied);
        // A read-back answers only for a channel the model has.
        CRZ8ReplyProbe r(w.lModel);
        const Bytes readBack =
            w.lChannel >= 0 && w.lChannel < 8 ? vecInputReadBack(0, 0, 0) : vecOutputReadBack();
        EXPECT_EQ(r.bChannel(w.lChannel, -1, 104, readBack), w.bApplied);
    }
}

TEST(RZ8ChannelReplies, InputReadBackAppliesTheWholeChannelInItsOrder)
{
    CRZ8ReplyProbe d;
    EXPECT_TRUE(d.bChannel(4, -1, 104, vecInputReadBack(-600, 3, 2500)));
    // 3 gain values, 5 compressor, 12 per dynamic EQ band, 5 per PEQ band, 3 high-pass, the delay.
    ASSERT_EQ(d.m_vecApplied.size(), 3u + 5u + 36u + 250u + 3u + 1u);
    const std::vector<ChannelValueRow> vecHead = {
        {0, 0, 0, 0, PVT_LEVEL, -600},
        {0, 1, 0, 0, PVT_ONOFF, 1},
        {0, 2, 0, 0, PVT_ONOFF, 1},
        {5, 0, 0, 0, PVT_LEVEL, -400},
        {5, 2, 0, 0, PVT_TIME, 20000},
        {5, 3, 0, 0, PVT_TIME, 300000},
        {5, 4, 0, 0, PVT_LEVEL, 600},
        {5, 1, 0, 0, PVT_PLAIN, 4},
        {6, 4, 0, 0, PVT_INTEGER, 0},
        {6, 2, 0, 0, PVT_FREQUENCY, 100000},
        {6, 1, 0, 0, PVT_LEVEL, 900},
        {6, 3, 0, 0, PVT_Q, 300},
        {6, 11, 0, 0, PVT_ONOFF, 1},
        {6, 5, 0, 0, PVT_LEVEL, -100},
        {6, 7, 0, 0, PVT_TIME, 45000},
        {6, 8, 0, 0, PVT_TIME, 720000},
        {6, 9, 0, 0, PVT_LEVEL, 0},
        {6, 6, 0, 0, PVT_PLAIN, 8},
        // The mode word: its low byte, then its top four bits in place.
        {6, 10, 0, 0, PVT_INTEGER, 5},
        {6, 12, 0, 0, PVT_INTEGER, 0x30000000},
    };
    CRZ8ReplyProbe cHead;
    cHead.m_vecApplied.assign(d.m_vecApplied.begin(), d.m_vecApplied.begin() + ptrdiff_t(vecHead.size()));
    vExpectValues(cHead, 4, vecHead);
    // Dynamic EQ band 2 and PEQ band 49 by their extra words; the high-pass is band 50.
    EXPECT_EQ(d.vecFind(4, 6, 12, 2).at(0).cValue.ulValue, 0x30000000u);
    EXPECT_EQ(d.vecFind(4, 6, 10, 2).at(0).cValue.ulValue, 7u);
    EXPECT_EQ(d.vecFind(4, 3, 1, 49).at(0).cValue.lValue, -49);
    EXPECT_EQ(d.vecFind(4, 3, 5, 49).at(0).cValue.ulValue, 1u);
    EXPECT_EQ(d.vecFind(4, 3, 4, 50).at(0).cValue.ulValue, 103u);
    const Applied& cLast = d.m_vecApplied.back();
    EXPECT_EQ(cLast.cValue.m_cParamRef.ulObj, 2);
    EXPECT_EQ(cLast.cValue.ulValue, 2500u);
    // The read-back marks itself while it applies, and only then.
    for (const Applied& a : d.m_vecApplied)
        EXPECT_TRUE(a.bUpdatingFromDevice);
    EXPECT_FALSE(d.m_bApplyingDeviceValues);
}

TEST(RZ8ChannelReplies, OutputReadBackLocksMatrixAndDelay)
{
    CRZ8ReplyProbe d(600, 23);
    EXPECT_TRUE(d.bChannel(9, -1, 104, vecOutputReadBack()));
    // Band 3's lock comes first of its values.
    const std::vector<Applied> vecBand3 = d.vecFind(9, 3, 6, 3);
    ASSERT_EQ(vecBand3.size(), 1u);
    EXPECT_EQ(vecBand3[0].cValue.ulValue, 0x81u);
    EXPECT_EQ(d.vecFind(9, 3, 6, 50).at(0).cValue.ulValue, 1u);
    EXPECT_EQ(d.vecFind(9, 3, 4, 51).at(0).cValue.ulValue, 203u);
    EXPECT_EQ(d.vecFind(9, 0, 6).at(0).cValue.ulValue, 0x80u);
    EXPECT_EQ(d.vecFind(9, 0, 0).at(0).cValue.lValue, -300);
    EXPECT_EQ(d.vecFind(9, 4, 7).at(0).cValue.ulValue, 7u);
    EXPECT_EQ(d.vecFind(9, 4, 0).at(0).cValue.lValue, 0); // -22.00 dB moved by 22.00 dB
    // Matrix entries with the device's own id; the mute is 1 for any non-zero byte. The output
    // mixes four sources: entries 4-7 address nothing and are dropped.
    EXPECT_EQ(d.vecFind(9, 1, 0, 23, 2).at(0).cValue.lValue, -200);
    EXPECT_EQ(d.vecFind(9, 1, 1, 23, 1).at(0).cValue.ulValue, 1u);
    EXPECT_TRUE(d.vecFind(9, 1, 0, 23, 4).empty());
    EXPECT_EQ(d.vecFind(9, 2, 2).at(0).cValue.ulValue, 1u);
    const Applied& cLast = d.m_vecApplied.back();
    EXPECT_EQ(cLast.cValue.m_cParamRef.ulObj, 2);
    EXPECT_EQ(cLast.cValue.ulValue, 1500u);
    EXPECT_EQ(d.m_vecApplied.size(), 300u + 8u + 4u + 7u + 8u + 2u);
}

TEST(RZ8ChannelReplies, ValuesNoObjectHoldsAreRefusedOrPulledIntoRange)
{
    // A single report out of range is refused whole (an input's delay has no edit limits to pull
    // it back; an output's limits clamp it).
    {
        CRZ8ReplyProbe d;
        d.bChannel(1, 2, 0, CLe().i32(2000000));
        EXPECT_TRUE(d.m_vecApplied.empty());
        d.bChannel(9, 2, 0, CLe().i32(2000000));
        EXPECT_EQ(d.m_vecApplied.size(), 1u);
    }
    // A read-back's delay past 1.3 s is pulled into range; the rest of the channel still applies.
    {
        CRZ8ReplyProbe d;
        EXPECT_TRUE(d.bChannel(1, -1, 104, vecInputReadBack(-600, 0, 2000000)));
        EXPECT_EQ(d.m_vecApplied.back().cValue.ulValue, 1300000u);
        EXPECT_EQ(d.vecFind(1, 0, 0).at(0).cValue.lValue, -600);
    }
    // Thresholds are pulled into the range of the device's own objects (22.00 dB above the unit's
    // reference): a dynamic EQ threshold far below it ends at -30.00 dB, not at the range of an
    // object without that offset.
    {
        CRZ8ReplyProbe d;
        Bytes b = vecInputReadBack(-600, 0, 0);
        const Bytes low = CLe().i32(-48892);
        std::copy(low.begin(), low.end(), b.begin() + 32 + 44 * 2 + 20);
        EXPECT_TRUE(d.bChannel(1, -1, 104, b));
        EXPECT_EQ(d.vecFind(1, 6, 5, 2).at(0).cValue.lValue, -3000);
        EXPECT_EQ(d.vecFind(1, 6, 5, 1).at(0).cValue.lValue, -100);
    }
    // A read-back with a gain out of range is refused whole but still answers the request.
    {
        CRZ8ReplyProbe d;
        EXPECT_TRUE(d.bChannel(1, -1, 104, vecInputReadBack(5000, 0, 0)));
        EXPECT_TRUE(d.m_vecApplied.empty());
    }
}

TEST(RZ8ChannelReplies, FIRInformationQueuesFourBlocksOrEmptiesTheFIR)
{
    CRZ8ReplyProbe d;
    auto fnInfo = [](int32_t lImage, const std::string& strName, uint32_t ulFlags)
    {
        CLe b;
        b.i32(lImage).str(strName).zeros(64 - strName.size()).i32(48000).i32(512).u32(ulFlags);
        return Bytes(b);
    };
    CRZ8OutputFIRObj& cFIR = d.m_cCurrentChannels.m_acOutputs[2].m_cFIR;
    EXPECT_TRUE(d.bChannel(10, 18, 0, fnInfo(0, "Horn", 1)));
    EXPECT_EQ(cFIR.m_strName.m_strString, "Horn");
    EXPECT_EQ(cFIR.m_ulSampleRate, 48000u);
    EXPECT_EQ(cFIR.m_lTaps, 512);
    EXPECT_EQ(cFIR.m_ulFlags, 1u);
    // Four requests, blocks 0-3, none replacing another; the same again when they are queued.
    EXPECT_TRUE(d.bChannel(10, 18, 0, fnInfo(0, "Horn", 1)));
    ASSERT_EQ(d.m_vecQueued.size(), 8u);
    for (size_t j = 0; j < 8; ++j)
    {
        const CCommsMessage& m = *d.m_vecQueued[j];
        EXPECT_EQ(vecFrame(m), vecExpectFrame(10, 18, 2, CLe().i32(0).i32(int32_t(j % 4)))) << j;
        EXPECT_TRUE(m.m_bExpectingReply);
        EXPECT_TRUE(m.m_bNoRepeatCheck);
        EXPECT_EQ(m.m_ulTimeout, 30);
    }
    // A name that fills its field keeps the 64 bytes and no more.
    EXPECT_TRUE(d.bChannel(10, 18, 0, fnInfo(0, std::string(64, 'n'), 1)));
    EXPECT_EQ(cFIR.m_strName.m_strString, std::string(64, 'n'));
    // Another image is answered and kept nowhere; flags 0 empty the FIR; other flags leave it.
    EXPECT_TRUE(d.bChannel(10, 18, 0, fnInfo(3, "Other", 0)));
    EXPECT_EQ(cFIR.m_ulSampleRate, 48000u);
    cFIR.m_afCoefficients[5] = 1.5f;
    EXPECT_TRUE(d.bChannel(10, 18, 0, fnInfo(0, "Other", 2)));
    EXPECT_EQ(cFIR.m_afCoefficients[5], 1.5f);
    EXPECT_TRUE(d.bChannel(10, 18, 0, fnInfo(0, "Gone", 0)));
    EXPECT_EQ(cFIR.m_strName.m_strString, "");
    EXPECT_EQ(cFIR.m_ulSampleRate, 96000u);
    EXPECT_EQ(cFIR.m_ulFlags, 0u);
    EXPECT_EQ(cFIR.m_afCoefficients[5], 0.0f);
    // During a load the four block requests count for its total, since each block's reply counts.
    d.m_bBulkLoad = true;
    d.m_ulLoadExpected = 10;
    EXPECT_TRUE(d.bChannel(10, 18, 0, fnInfo(0, "Horn", 1)));
    EXPECT_EQ(d.m_ulLoadExpected, 14u);
    d.m_bBulkLoad = false;
    // FIR frames of inputs and other methods are not answers.
    EXPECT_FALSE(d.bChannel(2, 18, 0, fnInfo(0, "In", 1)));
    EXPECT_FALSE(d.bChannel(10, 18, 1, fnInfo(0, "In", 1)));
}

TEST(RZ8ChannelReplies, FIRBlocksFillTheirImageAndAdvanceTheLoad)
{
    CRZ8ReplyProbe d;
    auto fnBlock = [](int32_t lImage, int32_t lBlock, float fFirst)
    {
        uint32_t ulBits = 0;
        std::memcpy(&ulBits, &fFirst, 4);
        CLe b;
        b.i32(lImage).i32(lBlock).u32(ulBits).zeros(255 * 4);
        return Bytes(b);
    };
    EXPECT_TRUE(d.bChannel(11, 18, 2, fnBlock(0, 2, 0.25f)));
    EXPECT_EQ(d.m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_afCoefficients[512], 0.25f);
    EXPECT_EQ(d.m_ulLoadReceived, 1u);
    // A preset's block goes to the preset alone and still counts.
    EXPECT_TRUE(d.bChannel(11, 18, 2, fnBlock(5, 3, -2.0f)));
    EXPECT_EQ(d.pcGetChannelSet(5)->m_acOutputs[3].m_cFIR.m_afCoefficients[768], -2.0f);
    EXPECT_EQ(d.m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_afCoefficients[768], 0.0f);
    EXPECT_EQ(d.m_ulLoadReceived, 2u);
    // Images above 64 and blocks outside 0-3 are answered and stored nowhere; each still counts as the
    // block it answers, so that a load holding it in its total ends.
    uint32_t ulReceived = 2;
    for (const auto& [lImage, lBlock] :
         {std::pair{65, 0}, std::pair{0, 4}, std::pair{0, -1}, std::pair{-1, 0}})
    {
        EXPECT_TRUE(d.bChannel(11, 18, 2, fnBlock(lImage, lBlock, 9.0f)));
        EXPECT_EQ(d.m_ulLoadReceived, ++ulReceived) << lImage << " " << lBlock;
    }
    EXPECT_EQ(d.m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_afCoefficients[0], 0.0f);
    // A load waiting for nothing but a block ends with its answer, whatever the unit put in it.
    d.m_bBulkLoad = true;
    d.m_ulLoadExpected = d.m_ulLoadReceived + 1;
    EXPECT_TRUE(d.bChannel(11, 18, 2, fnBlock(70, 0, 1.0f)));
    EXPECT_FALSE(d.m_bBulkLoad);
    // A block cut short is no answer.
    Bytes cut = fnBlock(0, 1, 1.0f);
    cut.pop_back();
    EXPECT_FALSE(d.bChannel(11, 18, 2, cut));
    EXPECT_EQ(d.m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_afCoefficients[256], 0.0f);
}

TEST(RZ8ChannelReplies, ModuleReportsCheckGainSlotAndLength)
{
    struct Row
    {
        int32_t lObject;
        Bytes payload;
        bool bAnswer;
        size_t nApplied;
    };
    const Row aRows[] = {
        {2, CLe().i32(3).i32(2500), true, 1},         {2, CLe().i32(3).i32(1300001), false, 0},
        {2, CLe().i32(8).i32(2500), false, 0},        {2, CLe().i32(3), false, 0},
        {0, CLe().i32(6).i32(-600).u8(3), true, 3},   {0, CLe().i32(6).i32(1501).u8(3), false, 0},
        {0, CLe().i32(-1).i32(-600).u8(3), false, 0}, {0, CLe().i32(6).i32(-600), false, 0},
        {5, CLe().i32(6).i32(-600).u8(3), false, 0},
    };
    for (const Row& w : aRows)
    {
        CRZ8ReplyProbe d;
        SCOPED_TRACE(testing::Message() << "object " << w.lObject << ", " << w.payload.size() << " bytes");
        EXPECT_EQ(d.bModule(w.lObject, w.payload), w.bAnswer);
        ASSERT_EQ(d.m_vecApplied.size(), w.nApplied);
        for (const Applied& a : d.m_vecApplied)
        {
            EXPECT_EQ(a.cValue.m_cParamRef.ulChIdx, -2);
            EXPECT_EQ(a.cValue.m_cParamRef.ulExData1, w.lObject == 2 ? 3 : 6);
        }
    }
    CRZ8ReplyProbe d;
    d.bModule(0, CLe().i32(6).i32(-600).u8(2));
    EXPECT_EQ(d.vecFind(-2, 0, 0, 6).at(0).cValue.lValue, -600);
    EXPECT_EQ(d.vecFind(-2, 0, 1, 6).at(0).cValue.ulValue, 0u);
    EXPECT_EQ(d.vecFind(-2, 0, 2, 6).at(0).cValue.ulValue, 1u);
}

TEST(RZ8ChannelReplies, LinkableParameters)
{
    struct Row
    {
        int32_t lChannel, lObject, lMethod;
        bool bLinkable;
    };
    const Row aRows[] = {
        {-1, 0, 1003, true}, {-1, 0, 1004, true}, {-1, 0, 1005, false}, {-1, 3, 1, false},
        {-2, 2, 0, true},    {-2, 0, 1, true},    {-2, 7, 0, false},    {-2, 100, 101, false},
        {3, 0, 0, true},     {3, 3, 2, true},     {3, 5, 0, true},      {3, 6, 1, true},
        {9, 16, 4, true},    {9, 1, 0, false},    {9, 4, 0, false},     {9, 18, 7, false},
        {9, 7, 0, false},    {9, 18, 1006, true}, {2, 1, 1005, true},   {-3, 7, 0, false},
    };
    CRZ8ReplyProbe d;
    for (const Row& w : aRows)
        EXPECT_EQ(d.bIsLinkableParam(ParamRef{5, w.lChannel, w.lObject, w.lMethod, 0, 0}), w.bLinkable)
            << w.lChannel << " " << w.lObject << " " << w.lMethod;
}
TEST(RZ8ChannelReplies, CopiedOutputKeepsItsLimiterThresholdRange)
{
    // A copy of an output record is checked as the original: its limiter keeps the threshold offset.
    CRZ8ReplyProbe d;
    const CRZ8OutputChannel& cOriginal = d.m_cCurrentChannels.m_acOutputs[1];
    ASSERT_NE(cOriginal.m_cLimiter.lGetThresholdOffset(), 0);
    const CRZ8OutputChannel cCopy(cOriginal);
    EXPECT_EQ(cCopy.m_cLimiter.lGetThresholdOffset(), cOriginal.m_cLimiter.lGetThresholdOffset());
    EXPECT_EQ(cCopy.m_cLimiter.bIsValid(), cOriginal.m_cLimiter.bIsValid());
}
} // namespace

namespace
{

// The RZ8's refused-read-back contract: an input read-back with a gain beyond +15 dB (and a new delay
// and band), against one that applies.
class CRZ8ReadBackContract : public ::testing::Test
{
protected:
    CDevice& cReadBackDevice()
    {
        auto* p = new CRZ8Device(m_cCore.get(), 600, ++m_lNextId, CXPString("RZ8 read back"));
        m_cCore->vAddDevice(p, 0, false);
        return *p;
    }
    std::vector<family_contract::SRefusedReadBack> vecRefusedReadBacks()
    {
        Bytes vecRefused = vecInputReadBack(5000, 1, 4000);
        return {{"input gain beyond +15 dB", 1, -1, 104, vecInputReadBack(-600, 0, 2500), vecRefused}};
    }
    std::vector<int64_t> vecChannelValues(CDevice& d, int32_t lChannel)
    {
        const CRZ8InputChannel& c =
            static_cast<CRZ8Device&>(d).m_cCurrentChannels.m_acInputs[size_t(lChannel)];
        return {c.m_cGain.m_lGain, c.m_cGain.m_ucFlags, int64_t(c.m_cDelay.m_ulDelay),
                int64_t(c.m_acBands[1].m_ulFrequency), c.m_cHighPass.m_ulType};
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_cCore = std::make_unique<CCore>();
    int32_t m_lNextId = 0;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ8, FamilyReadBackRefusedWhole, CRZ8ReadBackContract);

// The unit answers a change of ours with an acknowledgement alone; a value it reports as changed on
// its side may bear the change's header (any method). Such a report is taken and leaves the change in
// flight; the acknowledgement, or a read-back for a read, answers.
TEST(RZ8ChannelReplies, AUnitsReportLeavesTheChangeOfItsHeaderInFlight)
{
    struct Row
    {
        const char* pszName;
        int32_t lChannel, lObject, lMethod;
        Bytes change, reply;
        bool bKept;
    };
    const Bytes input = vecInputReadBack(-350, 1, 1500);
    const Row aRows[] = {
        // Gain -4.20 dB, polarity.
        {"input gain", 2, 0, 0, CLe().i32(-600).u8(0), {0x5C, 0xFE, 0xFF, 0xFF, 0x02}, true},
        // 1.30 ms.
        {"output delay", 9, 2, 0, CLe().i32(2000), {0x14, 0x05, 0, 0}, true},
        // Band 7: type 0, 1 kHz, 0 dB, Q 3.00, not bypassed, lock; under a change of its Q.
        {"output PEQ band",
         10,
         3,
         3,
         CLe().i32(7).u32(141),
         {7, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x86, 0x01, 0x00, 0, 0, 0, 0, 0x2C, 0x01, 0, 0, 0, 0},
         true},
        // Threshold -5.00 dB, attack 20 ms, release 16, clip 4.00 dB, 16, manual.
        {"output limiter",
         11,
         4,
         0,
         CLe().i32(-500),
         {0x0C, 0xFE, 0xFF, 0xFF, 0x20, 0x4E, 0, 0, 16, 0, 0, 0, 0x90, 0x01, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0},
         true},
        // Module slot 6 at -6.00 dB, muted and inverted; slot 3's delay 2.50 ms.
        {"module gain",
         -2,
         0,
         0,
         CLe().i32(6).i32(0).u8(0),
         {6, 0, 0, 0, 0xA8, 0xFD, 0xFF, 0xFF, 0x03},
         true},
        {"module delay", -2, 2, 0, CLe().i32(3).i32(0), {3, 0, 0, 0, 0xC4, 0x09, 0, 0}, true},
        {"the acknowledgement", 9, 2, 0, CLe().i32(2000), vecAck(), false},
        {"the module's acknowledgement", -2, 0, 0, CLe().i32(6).i32(0).u8(0), vecAck(), false},
        {"input 3 read back", 3, -1, 104, CLe().i32(0), input, false},
    };
    for (const Row& r : aRows)
    {
        CRZ8ReplyProbe d;
        EXPECT_EQ(matchedprobe::bRequestStaysInFlight(d, r.lMethod, r.change, r.reply, r.lChannel, r.lObject),
                  r.bKept)
            << r.pszName;
        EXPECT_EQ(d.m_vecApplied.empty(), r.reply == vecAck()) << r.pszName;
    }
}
