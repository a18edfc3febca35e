// The settings-read replies of an RZ8 unit (channel images 179, output limits 181, failover
// sources 183 and 226, routing 185, band removal 187, the error bytes of 180 and 182), written
// out by hand from their layouts.

#include "RZ8ReplyProbe.h"

#include "support/MatchedRequestProbe.h"

#include <gtest/gtest.h>

namespace
{
using Applied = CRZ8ReplyProbe::Applied;

struct ImageBandEntry
{
    int32_t lType = 0;
    uint32_t ulFrequency = 100000;
    int32_t lGain = 0;
    uint32_t ulQ = 300;
    uint8_t ucBypass = 0;
    uint8_t ucBandIndex = 0;
    int32_t lGroup = -1;
};

// Channel, 8 bytes, gain, flags, delay, 8 bytes, then the 50 PEQ entries of 24 bytes.
CLe cImageHead(int32_t lChannel, int32_t lGain, uint8_t ucFlags, int32_t lDelay,
               const std::vector<ImageBandEntry>& vecBands)
{
    CLe b;
    b.i32(lChannel).zeros(8).i32(lGain).u8(ucFlags).zeros(3).i32(lDelay).zeros(8);
    for (size_t i = 0; i < 50; ++i)
    {
        const ImageBandEntry e = i < vecBands.size() ? vecBands[i] : ImageBandEntry{};
        b.i32(e.lType)
            .u32(e.ulFrequency)
            .i32(e.lGain)
            .u32(e.ulQ)
            .u8(e.ucBypass)
            .u8(e.ucBandIndex)
            .zeros(2)
            .i32(e.lGroup);
    }
    return b;
}

// The four source entries: gain, mute, source, enable.
void vImageSources(CLe& b)
{
    for (int j = 0; j < 4; ++j)
        b.i32(-100 * j).u8(uint8_t(j == 2)).zeros(3).i32(j + 1).u8(uint8_t(j % 2)).zeros(3);
}

Bytes vecInputImage(int32_t lChannel, const std::vector<ImageBandEntry>& vecBands, const std::string& strName)
{
    CLe b = cImageHead(lChannel, -450, 1, 3000, vecBands);
    b.i32(103).u32(4000).u8(1).zeros(3);                          // high-pass
    b.i32(-2600).i32(20000).i32(300000).i32(600).i32(4).zeros(4); // compressor
    for (int k = 0; k < 3; ++k)                                   // dynamic EQ
        b.i32(k)
            .u32(100000)
            .i32(900)
            .u32(300)
            .u8(1)
            .zeros(3)
            .i32(-2300)
            .u32(45000)
            .u32(720000)
            .i32(0)
            .u32(8)
            .u32(0x20000001u);
    vImageSources(b);
    b.i32(120).i32(-40).i32(1);
    const std::string strField = strName.substr(0, 16);
    b.str(strField).zeros(16 - strField.size());
    return b;
}

Bytes vecOutputImage(int32_t lChannel, const std::vector<ImageBandEntry>& vecBands, uint8_t ucAuto,
                     uint8_t ucMode)
{
    CLe b = cImageHead(lChannel, -300, 2, 1000, vecBands);
    b.i32(103).u32(4000).u8(0).u8(1).zeros(2);    // high-pass, lock 1
    b.i32(203).u32(1800000).u8(1).u8(2).zeros(2); // low-pass, lock 2
    // Limiter: low band, then high band (threshold, attack, release, clip threshold, clip release).
    b.i32(-2300).i32(5000).i32(16).i32(400).i32(8).i32(-2400).i32(6000).i32(20).i32(500).i32(10);
    b.u32(150000).u8(ucAuto).u8(ucMode).zeros(2); // crossover, auto, mode
    vImageSources(b);
    return b;
}

TEST(RZ8ReadBack, InputImageWithoutOwnBandsAddressesTheHighPassAsBandZero)
{
    CRZ8ReplyProbe d(600, 9);
    // A band left behind from earlier settings: the image lays the channel out afresh.
    d.m_cCurrentChannels.m_acInputs[3].m_acBands[7].vSetGroupId(-2);
    ASSERT_TRUE(d.bDevice(179, vecInputImage(3, {}, "A name too long for it")));
    for (const CFilterDynObj& c : d.m_cCurrentChannels.m_acInputs[3].m_acBands)
        EXPECT_TRUE(c.bIsFree());
    EXPECT_TRUE(d.vecFind(3, 3, 4, 1).empty());
    ASSERT_EQ(d.vecFind(3, 3, 4, 0).size(), 1u);
    EXPECT_EQ(d.vecFind(3, 3, 4, 0)[0].cValue.ulValue, 103u);
    EXPECT_EQ(d.vecFind(3, 3, 2, 0)[0].cValue.ulValue, 4000u);
    EXPECT_EQ(d.vecFind(3, 3, 5, 0)[0].cValue.ulValue, 1u);
    // Common part, compressor (threshold moved by 22.00 dB), a dynamic EQ band's mode word.
    EXPECT_EQ(d.m_vecApplied.at(0).cValue.lValue, -450);
    EXPECT_EQ(d.vecFind(3, 0, 1)[0].cValue.ulValue, 1u);
    EXPECT_EQ(d.vecFind(3, 2, 0)[0].cValue.ulValue, 3000u);
    EXPECT_EQ(d.vecFind(3, 5, 0)[0].cValue.lValue, -400);
    EXPECT_EQ(d.vecFind(3, 6, 10, 1)[0].cValue.ulValue, 1u);
    EXPECT_EQ(d.vecFind(3, 6, 12, 1)[0].cValue.ulValue, 0x20000000u);
    // Sources with the link flag on, the rest with it off; everything shared with peers.
    const Applied cMute = d.vecFind(3, 1, 1, 9, 2).at(0);
    EXPECT_EQ(cMute.cValue.ulValue, 1u);
    EXPECT_TRUE(cMute.cFlags.bLinks);
    EXPECT_EQ(d.vecFind(3, 17, 0, 3)[0].cValue.ulValue, 4u);
    EXPECT_EQ(d.vecFind(3, 17, 1, 3)[0].cValue.ulValue, 1u);
    EXPECT_FALSE(d.vecFind(3, 0, 0)[0].cFlags.bLinks);
    for (const Applied& a : d.m_vecApplied)
    {
        EXPECT_TRUE(a.cFlags.bPeers);
        EXPECT_FALSE(a.cFlags.bSend);
        EXPECT_TRUE(a.bUpdatingFromDevice);
    }
    EXPECT_FALSE(d.m_bApplyingDeviceValues);
    // The system-view record: 15 characters of the name and a zero.
    const CInputInfo& cInfo = d.m_cCurrentChannels.m_acInputs[3].m_cInputInfo;
    EXPECT_EQ(cInfo.m_lX, 120);
    EXPECT_EQ(cInfo.m_lY, -40);
    EXPECT_EQ(cInfo.m_lFlags, 1);
    EXPECT_EQ(cInfo.strGetName(), "A name too long");
    EXPECT_EQ(d.m_ulLoadReceived, 1u);
}

TEST(RZ8ReadBack, ImageEntriesGiveTheBandsTheirIndexAndOwner)
{
    CRZ8ReplyProbe d;
    std::vector<ImageBandEntry> vecBands(50);
    vecBands[0] = {0, 150000, -300, 200, 0, 0, -2};
    vecBands[4] = {1, 8000, 600, 100, 1, 1, -2};
    vecBands[9] = {2, 12000, 0, 300, 0, 2, -2};
    vecBands[10] = {0, 9000, 0, 300, 0, 7, 77}; // an owner this side keeps no slot for: free
    ASSERT_TRUE(d.bDevice(179, vecOutputImage(12, vecBands, 0, 0)));
    const auto& acBands = d.m_cCurrentChannels.m_acOutputs[4].m_acBands;
    EXPECT_EQ(acBands[4].lGetGroupId(), -2);
    EXPECT_EQ(acBands[4].ucGetBandIndex(), 1);
    EXPECT_TRUE(acBands[10].bIsFree());
    EXPECT_TRUE(acBands[1].bIsFree());
    // Own bands by band index with owner -2; the high-pass and low-pass after the 3 of them.
    EXPECT_EQ(d.vecFind(12, 3, 2, 1, -2).at(0).cValue.ulValue, 8000u);
    EXPECT_EQ(d.vecFind(12, 3, 1, 1, -2).at(0).cValue.lValue, 600);
    EXPECT_EQ(d.vecFind(12, 3, 6, 3, -2).at(0).cValue.ulValue, 1u);
    EXPECT_EQ(d.vecFind(12, 3, 4, 3, -2).at(0).cValue.ulValue, 103u);
    EXPECT_EQ(d.vecFind(12, 3, 6, 4, -2).at(0).cValue.ulValue, 2u);
    EXPECT_EQ(d.vecFind(12, 3, 2, 4, -2).at(0).cValue.ulValue, 1800000u);
    EXPECT_TRUE(d.vecFind(12, 3, 2, 7, 77).empty());
    // Their edit limits start from the defaults.
    EXPECT_EQ(d.m_cCurrentLimits[4].m_acBandLimits[4], FilterLimits{});
}

// A unit read again reports the band layout the model holds: the bands stay as they are and the run of
// values the model holds is left out, from the first value on to the object of the first that differs.
// A band whose layout differs (an owner, a lock, a free band off its defaults) lays the channel out afresh
// and every value goes through again.
TEST(RZ8ReadBack, AnImageOfWhatTheModelHoldsExecutesFromWhereItDiffers)
{
    std::vector<ImageBandEntry> vecBands(50);
    vecBands[0] = {0, 150000, -300, 200, 0, 0, -2};
    vecBands[4] = {1, 8000, 600, 100, 1, 1, -2};
    for (const bool bInput : {true, false})
    {
        SCOPED_TRACE(bInput ? "input" : "output");
        const int32_t lChannel = bInput ? 3 : 12;
        auto fnImage = [&]
        {
            if (!bInput)
                return vecOutputImage(12, vecBands, 0, 0);
            Bytes c = vecInputImage(3, vecBands, "Kick");
            for (size_t k : {1u, 2u}) // the shelves' Qs in range (up to 2)
            {
                c[1268 + 44 * k + 12] = 150;
                c[1268 + 44 * k + 13] = 0;
            }
            return c;
        };
        CRZ8ApplyProbe d;
        auto& acBands = bInput ? d.m_cCurrentChannels.m_acInputs[3].m_acBands
                               : d.m_cCurrentChannels.m_acOutputs[4].m_acBands;
        const auto fnApply = [&](const Bytes& cImage)
        {
            d.m_vecApplied.clear();
            testing::internal::CaptureStdout();
            EXPECT_TRUE(d.bDevice(179, cImage));
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(out.find("refused"), std::string::npos) << out;
        };
        fnApply(fnImage());
        const size_t nFirst = d.m_vecApplied.size();
        ASSERT_GT(nFirst, 40u);
        const std::array<CFilterDynObj, 50> acRead = acBands;

        fnApply(fnImage());
        for (const Applied& a : d.m_vecApplied)
            ADD_FAILURE() << "executed again: object " << a.cValue.m_cParamRef.ulObj << " method "
                          << a.cValue.m_cParamRef.ulMthd << " extra " << a.cValue.m_cParamRef.ulExData1;
        EXPECT_EQ(d.m_ulLoadReceived, 2u);

        // Band 4's gain differs: its object's values go from its first on, the bands before it do not.
        vecBands[4].lGain = -450;
        fnApply(fnImage());
        ASSERT_FALSE(d.m_vecApplied.empty());
        const ParamRef& r = d.m_vecApplied[0].cValue.m_cParamRef;
        EXPECT_EQ((std::vector<int32_t>{r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1}),
                  (std::vector<int32_t>{lChannel, 3, 4, 1}));
        EXPECT_LT(d.m_vecApplied.size(), nFirst);
        EXPECT_EQ(acBands[4].m_lGain, -450);
        vecBands[4].lGain = 600;
        fnApply(fnImage());

        const struct
        {
            const char* pszName;
            void (*fnChange)(CFilterDynObj& cOwn, CFilterDynObj& cFree);
        } rows[] = {
            {"a lock on an own band", [](CFilterDynObj& c, CFilterDynObj&) { c.m_ucLockByte = 0x81; }},
            {"a free band off its defaults", [](CFilterDynObj&, CFilterDynObj& c) { c.m_lGain = 300; }},
            {"a free band the model owns", [](CFilterDynObj&, CFilterDynObj& c) { c.vSetGroupId(-2); }},
            {"another band index", [](CFilterDynObj& c, CFilterDynObj&) { c.vSetBandIndex(5); }},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.pszName);
            row.fnChange(acBands[4], acBands[20]);
            fnApply(fnImage());
            EXPECT_EQ(d.m_vecApplied.size(), nFirst);
            for (size_t i = 0; i < acBands.size(); ++i)
            {
                EXPECT_TRUE(acBands[i].bIsEqual(acRead[i])) << i;
                EXPECT_EQ(acBands[i].lGetGroupId(), acRead[i].lGetGroupId()) << i;
            }
        }
    }
}

// The run of held values reads a value's current one from the object it addresses, where the device's
// parameter query reads it: for every value of an input and an output image but the filters' (which the
// query finds by a numbering of its own), the object answers what the query answers.
TEST(RZ8ReadBack, AnImagesValuesAreReadWhereTheParameterQueryReadsThem)
{
    CRZ8ApplyProbe d;
    for (const Bytes& cImage : {vecInputImage(3, {}, "Kick"), vecOutputImage(12, {}, 1, 1)})
    {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(d.bDevice(179, cImage));
        testing::internal::GetCapturedStdout();
        const auto pc = CRZ8ChannelFrameDecoder::pcDecodeChannelImage(d.m_ulDeviceId, uint32_t(cImage.size()),
                                                                      cImage.data());
        size_t nAsked = 0;
        for (const CParamValue& v : pc->m_cBatch.vecGetValues())
        {
            const ParamRef& r = v.m_cParamRef;
            const CProcObj* pcObject = CRZ8Device::pcResolveReportedObject(d.m_cCurrentChannels, r);
            if (!pcObject || r.ulObj == 3)
                continue;
            ++nAsked;
            const CParamValue a = pcObject->cGetParameter(r);
            const CParamValue b = d.cGetParameter(r);
            EXPECT_EQ((std::vector<int64_t>{a.ulValueType, a.ulValue, a.lValue}),
                      (std::vector<int64_t>{b.ulValueType, b.ulValue, b.lValue}))
                << "object " << r.ulObj << " method " << r.ulMthd << " extra " << r.ulExData1 << "/"
                << r.ulExData2;
        }
        EXPECT_GT(nAsked, 20u);
    }
}

TEST(RZ8ReadBack, OutputImageLimiterAndCrossover)
{
    struct Row
    {
        uint8_t ucAuto, ucMode;
        size_t nCrossovers;
    };
    for (const Row w : {Row{1, 1, 2}, Row{1, 0, 1}, Row{0, 1, 1}})
    {
        CRZ8ReplyProbe d;
        ASSERT_TRUE(d.bDevice(179, vecOutputImage(8, {}, w.ucAuto, w.ucMode)));
        size_t n = 0;
        for (const Applied& a : d.m_vecApplied)
            if (a.cValue.m_cParamRef.ulObj == 16 && a.cValue.ulValueType == PVT_FREQUENCY)
            {
                EXPECT_EQ(a.cValue.ulValue, 150000u);
                ++n;
            }
        EXPECT_EQ(n, w.nCrossovers) << int(w.ucAuto) << int(w.ucMode);
        EXPECT_EQ(d.vecFind(8, 16, 11).at(0).cValue.ulValue, w.ucAuto);
        EXPECT_EQ(d.vecFind(8, 16, 1).at(0).cValue.lValue, -100);
        EXPECT_EQ(d.vecFind(8, 16, 3).at(0).cValue.ulValue, 16u);
        // The high band's threshold alone follows the channel links.
        const Applied cHigh = d.vecFind(8, 16, 4).at(0);
        EXPECT_EQ(cHigh.cValue.lValue, -200);
        EXPECT_TRUE(cHigh.cFlags.bLinks);
        EXPECT_FALSE(d.vecFind(8, 16, 1).at(0).cFlags.bLinks);
        EXPECT_EQ(d.vecFind(8, 16, 10).at(0).cValue.ulValue, 10u);
    }
    CRZ8ReplyProbe d;
    d.m_cCurrentChannels.m_acOutputs[2].m_cLimiter.m_ucMode = 1;
    EXPECT_TRUE(d.bIsOutputLimiterOn(2));
    EXPECT_FALSE(d.bIsOutputLimiterOn(3));
    EXPECT_FALSE(d.bIsOutputLimiterOn(8));
}

TEST(RZ8ReadBack, ImagesShortOrOutsideTheChannelsChangeNothingButCount)
{
    const Bytes input = vecInputImage(2, {}, "x");
    const Bytes output = vecOutputImage(9, {}, 0, 0);
    const Bytes aCases[] = {Bytes(input.begin(), input.end() - 1),
                            Bytes(output.begin(), output.end() - 1),
                            CLe().i32(20).zeros(20),
                            Bytes(cImageHead(-1, 0, 0, 0, {})),
                            Bytes(),
                            CLe().i32(3)};
    CRZ8ReplyProbe d;
    uint32_t ulCount = 0;
    for (const Bytes& c : aCases)
    {
        EXPECT_TRUE(d.bDevice(179, c));
        EXPECT_EQ(d.m_ulLoadReceived, ++ulCount);
    }
    EXPECT_TRUE(d.m_vecApplied.empty());
    EXPECT_TRUE(d.m_vecQueued.empty());
}

// An image of another channel than the one asked for (a late second answer to a request sent again),
// or one cut short, leaves its request in flight, applies nothing and counts nothing; the image asked
// for answers it and is applied.
TEST(RZ8ReadBack, ImagesThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    const Bytes input = vecInputImage(3, {}, "x");
    const Bytes output = vecOutputImage(9, {}, 0, 0);
    struct Row
    {
        const char* pszName;
        int32_t lAsked;
        Bytes reply;
        bool bKept;
    };
    const Row aRows[] = {
        {"input 2 while 3 is asked for", 3, vecInputImage(2, {}, "x"), true},
        {"a channel beyond the sixteen while 3 is asked for", 3, CLe().i32(20).zeros(20), true},
        {"input 3 cut short", 3, Bytes(input.begin(), input.end() - 1), true},
        {"the channel word alone", 3, CLe().i32(3), true},
        {"nothing", 3, Bytes(), true},
        {"output 9 cut short", 9, Bytes(output.begin(), output.end() - 1), true},
        {"output 9 while 8 is asked for", 8, output, true},
        {"input 3 whole", 3, input, false},
        {"output 9 whole", 9, output, false},
    };
    for (const Row& r : aRows)
    {
        CRZ8ReplyProbe d;
        EXPECT_EQ(matchedprobe::bRequestStaysInFlight(d, 179, CLe().i32(r.lAsked), r.reply), r.bKept)
            << r.pszName;
        EXPECT_EQ(d.m_vecApplied.empty(), r.bKept) << r.pszName;
        EXPECT_EQ(d.m_ulLoadReceived, r.bKept ? 0u : 1u) << r.pszName;
    }
}

TEST(RZ8ReadBack, OutputLimitsGoToTheirImageAndTheImagesObjects)
{
    // Channel 10 (output 2), 2 band entries.
    auto fnLimits = [](int32_t lPreset, int32_t lBands, int32_t lDelayMax, size_t nEntries)
    {
        CLe b;
        b.i32(10).i32(lPreset).i32(0);
        b.u8(0x48).u8(0xF4).u8(0xDC).u8(0x05);                           // gain -3000..1500, int16 each
        b.u32(0x40).i32(0).i32(lDelayMax).u32(0);                        // gain mask, delay
        b.u32(2000).u32(300000).u32(0x10).u32(5000).u32(2000000).u32(2); // high-pass, low-pass
        b.u8(0x78).u8(0xEC).u8(0x98).u8(0x08);                           // limiter pair -5000..2200
        b.u8(0x30).u8(0xF8).u8(0x00).u8(0x00).u32(4);                    // pair -2000..0, mask
        b.i32(lBands);
        for (size_t k = 0; k < nEntries; ++k) // band: gain -2000..1000, Q, frequency, mask
            b.u8(0x30)
                .u8(0xF8)
                .u8(0xE8)
                .u8(0x03)
                .u32(50)
                .u32(1000)
                .u32(3000 + uint32_t(k))
                .u32(20000)
                .u32(0x100);
        return Bytes(b);
    };
    for (int32_t lPreset : {0, 5})
    {
        CRZ8ReplyProbe d;
        SCOPED_TRACE(testing::Message() << "settings " << lPreset);
        const CRZ8ChannelLimitsSet acBefore = *d.pcGetLimits(uint32_t(lPreset));
        EXPECT_TRUE(d.bDevice(181, fnLimits(lPreset, 2, 1000000, 2)));
        const CRZ8ChannelLimits& c = (*d.pcGetLimits(uint32_t(lPreset)))[2];
        for (size_t o : {0u, 1u, 3u, 7u})
            EXPECT_EQ((*d.pcGetLimits(uint32_t(lPreset)))[o], acBefore[o])
                << "output " << o << " is left alone";
        EXPECT_EQ(c.m_cGainLimit.lMinimum, -3000);
        EXPECT_EQ(c.m_cGainLimit.lMaximum, 1500);
        EXPECT_EQ(c.m_cGainLimit.ulLockMask, 0x40u);
        EXPECT_EQ(c.m_cDelayLimit.lMaximum, 1000000);
        EXPECT_EQ(c.m_cHighPassLimit.lMaximum, 300000);
        EXPECT_EQ(c.m_cLowPassLimit.ulLockMask, 2u);
        EXPECT_EQ(c.m_cLimiterLimit.lBand2ThresholdMin, -5000);
        EXPECT_EQ(c.m_cLimiterLimit.lBand2ThresholdMax, 2200);
        EXPECT_EQ(c.m_cLimiterLimit.lBand1ThresholdMin, -2000);
        EXPECT_EQ(c.m_cLimiterLimit.ulLockMask, 4u);
        EXPECT_EQ(c.m_acBandLimits[0].lGainMin, -2000);
        EXPECT_EQ(c.m_acBandLimits[0].lGainMax, 1000);
        EXPECT_EQ(c.m_acBandLimits[1].ulFrequencyMin, 3001u);
        EXPECT_EQ(c.m_acBandLimits[1].ulLockMask, 0x100u);
        EXPECT_EQ(c.m_acBandLimits[2], FilterLimits{});
        // The image's output objects read the new record.
        const CRZ8OutputChannel& cOut = d.pcGetChannelSet(uint32_t(lPreset))->m_acOutputs[2];
        EXPECT_EQ(cOut.m_acBands[1].pcGetBandLimits(), &c.m_acBandLimits[1]);
        EXPECT_EQ(cOut.m_cDelay.pcGetLimits(), &c.m_cDelayLimit);
        EXPECT_EQ(cOut.m_cLimiter.pcGetLimits(), &c.m_cLimiterLimit);
        EXPECT_EQ(d.m_ulLoadReceived, 1u);
    }
    // More bands claimed than the frame holds or the pool has: only the whole entries; limits out
    // of bounds, channels and images that do not exist: refused, and still counted.
    {
        CRZ8ReplyProbe d;
        EXPECT_TRUE(d.bDevice(181, fnLimits(0, 60, 1000000, 1)));
        EXPECT_EQ(d.m_cCurrentLimits[2].m_acBandLimits[0].ulFrequencyMin, 3000u);
        EXPECT_EQ(d.m_cCurrentLimits[2].m_acBandLimits[1], FilterLimits{});
    }
    // A record the system file's check refuses is refused whole, as a forged one would be: a
    // minimum above its maximum (the gain's: -500..-1000; the delay's) or a lock bit no part defines.
    auto fnPatched = [&](size_t nAt, std::initializer_list<uint8_t> aucBytes)
    {
        Bytes v = fnLimits(0, 1, 1000000, 1);
        std::copy(aucBytes.begin(), aucBytes.end(), v.begin() + std::ptrdiff_t(nAt));
        return v;
    };
    for (const Bytes& c :
         {fnLimits(0, 1, 1400000, 1), fnLimits(65, 1, 1000000, 1), Bytes(CLe().i32(10).i32(0)),
          fnPatched(12, {0x0C, 0xFE, 0x18, 0xFC}), fnPatched(20, {0x41, 0x42, 0x0F, 0x00}),
          fnPatched(16, {0x80, 0, 0, 0}), fnPatched(16, {0, 0, 0, 0x40}), fnPatched(92, {0, 0, 0x01, 0})})
    {
        CRZ8ReplyProbe d;
        const CRZ8ChannelLimits cBefore = d.m_cCurrentLimits[2];
        EXPECT_TRUE(d.bDevice(181, c));
        EXPECT_EQ(d.m_cCurrentLimits[2], cBefore);
        EXPECT_EQ(d.m_ulLoadReceived, 1u);
        CXPString strError;
        EXPECT_TRUE(d.bValidateLoadedSettings(strError)) << strError.sGetString();
    }
    // Replies to our channel settings and limits messages only print their error byte.
    CRZ8ReplyProbe d;
    for (int32_t lMethod : {180, 182})
        for (const Bytes& c : {Bytes(CLe().u8(0)), Bytes(CLe().u8(1)), Bytes()})
            EXPECT_TRUE(d.bDevice(lMethod, c));
    EXPECT_TRUE(d.m_vecApplied.empty());
    EXPECT_FALSE(d.bDevice(178, Bytes()));
}

// A full read asks for the output limits (181) before the channel images, and a crossover changed on
// the unit reads the images again without them: the edit limits of the output's own bands stay with
// their bands.
TEST(RZ8ReadBack, AnOutputImageKeepsTheEditLimitsOfItsOwnBands)
{
    CRZ8ReplyProbe d;
    // Channel 10 (output 2), current settings, one band entry: band 0's gain -2000..1000, its gain locked.
    CLe cLimits;
    cLimits.i32(10).i32(0).i32(0);
    cLimits.u8(0x48).u8(0xF4).u8(0xDC).u8(0x05).u32(0).i32(0).i32(1000000).u32(0); // gain, delay
    cLimits.u32(2000).u32(2000000).u32(0).u32(2000).u32(2000000).u32(0);           // high-pass, low-pass
    cLimits.u8(0x78).u8(0xEC).u8(0x98).u8(0x08).u8(0x78).u8(0xEC).u8(0x98).u8(0x08).u32(0); // limiter
    cLimits.i32(1);
    cLimits.u8(0x30).u8(0xF8).u8(0xE8).u8(0x03).u32(40).u32(12800).u32(2000).u32(2000000).u32(
        0x80002108u); // the gain edit lock
    ASSERT_TRUE(d.bDevice(181, Bytes(cLimits)));
    ASSERT_EQ(d.m_cCurrentLimits[2].m_acBandLimits[0].lGainMin, -2000);

    // The image places own band 0 at place 3, with a gain of +3 dB.
    std::vector<ImageBandEntry> vecBands(4);
    vecBands[3].lType = 2;
    vecBands[3].lGain = 300;
    vecBands[3].lGroup = -2;
    for (int nRead = 0; nRead < 2; ++nRead)
    {
        SCOPED_TRACE(nRead == 0 ? "read" : "read again");
        ASSERT_TRUE(d.bDevice(179, vecOutputImage(10, vecBands, 0, 0)));
        const auto& acLimits = d.m_cCurrentLimits[2].m_acBandLimits;
        EXPECT_EQ(acLimits[3].lGainMin, -2000);
        EXPECT_EQ(acLimits[3].lGainMax, 1000);
        EXPECT_EQ(acLimits[3].ulLockMask, 0x80002108u);
        EXPECT_EQ(acLimits[0], FilterLimits{});
    }
}

// A unit's channels are read before its group records: a band it holds for a group slot whose record
// has not come keeps the entry's values for it, as far as a band can hold them; an entry no band can
// hold (a type that does not exist) leaves the band at its defaults, so that the settings stay ones a
// system file holds meanwhile.
TEST(RZ8ReadBack, ABandWaitingForItsSlotsRecordHoldsOnlyWhatABandCanHold)
{
    CRZ8ReplyProbe d;
    d.m_cCurrentSystemGroups[3].cGuid = CGUID(1); // nil: the slot's record not read yet
    std::vector<ImageBandEntry> vecBands(3);
    vecBands[1] = ImageBandEntry{0, 20000, 600, 450, 0, 0, 3};
    // Numbered past the group's bands, so that its values address no band the image's check tries.
    vecBands[2] = ImageBandEntry{3000, 20000, 600, 450, 7, 134, 3};
    ASSERT_TRUE(d.bDevice(179, vecOutputImage(9, vecBands, 0, 0)));
    const auto& acBands = d.m_cCurrentChannels.m_acOutputs[1].m_acBands;
    EXPECT_EQ(acBands[1].lGetGroupId(), 3);
    EXPECT_EQ(acBands[1].m_ulFrequency, 20000u);
    EXPECT_EQ(acBands[1].m_lGain, 600);
    EXPECT_EQ(acBands[1].m_ulQ, 450u);
    EXPECT_EQ(acBands[2].lGetGroupId(), 3);
    EXPECT_TRUE(acBands[2].bIsValid());
    CXPString strError;
    EXPECT_TRUE(d.bValidateLoadedSettings(strError)) << strError.sGetString();
}

TEST(RZ8ReadBack, FailoverSourcesOfOneInputAndOfAll)
{
    // Entry: source, mode, third value, 2 bytes, fourth and fifth values.
    auto fnEntries = [](CLe& b, int32_t lFirst)
    {
        for (int k = 0; k < 3; ++k)
            b.i32(lFirst + k).u8(uint8_t(3 - k)).u8(1).zeros(2).i32(-100 * k).i32(200 * k);
    };
    {
        CRZ8ReplyProbe d(600, 4);
        CLe b;
        b.i32(2).i32(0);
        fnEntries(b, 5);
        EXPECT_TRUE(d.bDevice(183, b));
        ASSERT_EQ(d.m_vecApplied.size(), 15u);
        const Applied a = d.vecFind(-1, 2, 67, 1).at(0);
        EXPECT_EQ(a.cValue.ulValue, 6u);
        EXPECT_TRUE(a.cFlags.bLinks);
        EXPECT_EQ(d.vecFind(-1, 2, 66, 2).at(0).cValue.ulValue, 1u);
        EXPECT_EQ(d.vecFind(-1, 2, 98, 2).at(0).cValue.lValue, -200);
        EXPECT_EQ(d.vecFind(-1, 2, 99, 1).at(0).cValue.lValue, 200);
        EXPECT_EQ(d.vecFind(-1, 2, 100, 0).at(0).cValue.ulValue, 1u);
        EXPECT_EQ(d.m_vecApplied[0].cValue.m_cParamRef.ulMthd, 66);
    }
    {
        // A preset's sources unpack into the preset.
        CRZ8ReplyProbe d;
        CLe b;
        b.i32(7).i32(3);
        fnEntries(b, 9);
        EXPECT_TRUE(d.bDevice(183, b));
        EXPECT_TRUE(d.m_vecApplied.empty());
        EXPECT_EQ(d.pcGetChannelSet(3)->m_acFailovers[7].m_acSources[2].m_lSource, 11);
        EXPECT_EQ(d.pcGetChannelSet(3)->m_acFailovers[7].m_acSources[2].m_ucSourceType, 1);
    }
    // Refused: a source without a mode, an input the model has no record for, a short frame.
    {
        CLe bad;
        bad.i32(1).i32(0).i32(4).u8(0).zeros(11).zeros(32);
        CLe input;
        input.i32(8).i32(0);
        fnEntries(input, 1);
        CLe few;
        few.i32(4).i32(0);
        fnEntries(few, 1);
        CLe onFourInputs;
        onFourInputs.i32(5).i32(0);
        fnEntries(onFourInputs, 1);
        for (const auto& [lModel, c] :
             {std::pair{600, Bytes(bad)}, std::pair{600, Bytes(input)},
              std::pair{600, Bytes(few.v().begin(), few.v().end() - 1)}, std::pair{601, Bytes(onFourInputs)}})
        {
            CRZ8ReplyProbe d(lModel);
            EXPECT_TRUE(d.bDevice(183, c));
            EXPECT_TRUE(d.m_vecApplied.empty());
            EXPECT_EQ(d.m_ulLoadReceived, 1u);
        }
    }
    {
        // All inputs: as many whole records as the frame holds and the model has.
        CRZ8ReplyProbe d;
        CLe b;
        b.i32(0);
        fnEntries(b, 1);
        fnEntries(b, 4);
        b.zeros(10);
        EXPECT_TRUE(d.bDevice(226, b));
        EXPECT_EQ(d.m_vecApplied.size(), 30u);
        EXPECT_EQ(d.vecFind(-1, 1, 67, 0).at(0).cValue.ulValue, 4u);
        EXPECT_EQ(d.m_ulLoadReceived, 1u);
        CRZ8ReplyProbe p;
        CLe q;
        q.i32(12);
        for (int i = 0; i < 8; ++i)
            fnEntries(q, 10 * i);
        EXPECT_TRUE(p.bDevice(226, q));
        EXPECT_EQ(p.pcGetChannelSet(12)->m_acFailovers[6].m_acSources[1].m_lSource, 61);
    }
}

TEST(RZ8ReadBack, OutputRoutingAndBandRemoval)
{
    auto fnRouting = [](int32_t lPreset)
    {
        CLe b;
        b.i32(lPreset).i32(256);
        for (int i = 0; i < 32; ++i)
            b.i32(i + 100).u8(uint8_t(i % 7)).zeros(3);
        return Bytes(b);
    };
    {
        CRZ8ReplyProbe d;
        EXPECT_TRUE(d.bDevice(185, fnRouting(0)));
        ASSERT_EQ(d.m_vecApplied.size(), 64u);
        // Enable before source; analogue 56/57, AES 58/59, network 60/61, each by its own index.
        EXPECT_EQ(d.m_vecApplied[0].cValue.m_cParamRef.ulMthd, 56);
        EXPECT_EQ(d.vecFind(-1, 0, 57, 3).at(0).cValue.ulValue, 103u);
        EXPECT_EQ(d.vecFind(-1, 0, 58, 0).at(0).cValue.ulValue, 1u);
        EXPECT_EQ(d.vecFind(-1, 0, 59, 7).at(0).cValue.ulValue, 115u);
        EXPECT_EQ(d.vecFind(-1, 0, 61, 15).at(0).cValue.ulValue, 131u);
        EXPECT_TRUE(d.m_vecApplied[0].cFlags.bLinks);
        EXPECT_EQ(d.m_ulLoadReceived, 1u);
    }
    {
        CRZ8ReplyProbe d;
        EXPECT_TRUE(d.bDevice(185, fnRouting(64)));
        EXPECT_TRUE(d.m_vecApplied.empty());
        EXPECT_EQ(d.pcGetRouting(64)->m_acEntries[31].m_ulSource, 131u);
        const Bytes whole = fnRouting(0);
        for (const Bytes& c : {Bytes(whole.begin(), whole.end() - 1), fnRouting(65), fnRouting(-1)})
            EXPECT_TRUE(d.bDevice(185, c));
        EXPECT_TRUE(d.m_vecApplied.empty());
        EXPECT_EQ(d.m_ulLoadReceived, 4u);
    }
    {
        CRZ8ReplyProbe d(600, 3);
        EXPECT_TRUE(d.bDevice(187, CLe().i32(13).i32(6)));
        ASSERT_EQ(d.m_vecApplied.size(), 1u);
        const CParamValue& v = d.m_vecApplied[0].cValue;
        EXPECT_EQ(v.m_cParamRef.ulChIdx, -1);
        EXPECT_EQ(v.m_cParamRef.ulMthd, 1004);
        EXPECT_EQ(v.m_cParamRef.ulExData1, 13);
        EXPECT_EQ(v.m_cParamRef.ulExData2, 6);
        EXPECT_EQ(v.ulValueType, PVT_ONOFF);
        EXPECT_EQ(v.ulValue, 1u);
        // The output's channel settings (180) go back to the unit.
        ASSERT_EQ(d.m_vecQueued.size(), 1u);
        EXPECT_EQ(d.m_vecQueued[0]->m_ulMethod, 180);
        EXPECT_EQ(vecPayload(*d.m_vecQueued[0]).at(0), 13);
        for (const Bytes& c :
             {Bytes(CLe().i32(3).i32(6)), Bytes(CLe().i32(13).i32(50)), Bytes(CLe().i32(13))})
            EXPECT_TRUE(d.bDevice(187, c));
        EXPECT_EQ(d.m_vecApplied.size(), 1u);
        EXPECT_EQ(d.m_vecQueued.size(), 1u);
    }
}
} // namespace

// A link decodes a channel image before it takes the core's lock, with the family's decoder and
// the bytes alone, keeps its lines until it is applied, and the device applies it under that lock:
// the same values with the same flags, the same lines, the same freed group bands and the same count
// as the image handed in whole. The device's other frames are taken whole.
TEST(RZ8ReadBack, AnImageDecodedBeforeTheCoreLockIsAppliedAsOneHandedInWhole)
{
    std::vector<ImageBandEntry> vecBands(50);
    vecBands[0] = {0, 150000, -300, 200, 0, 0, -2};
    vecBands[3] = {1, 8000, 600, 100, 1, 1, 4}; // a known group slot no group stands behind: freed
    vecBands[5] = {0, 9000, 250, 300, 0, 7, 77};
    const Bytes input = vecInputImage(3, vecBands, "Kick");
    const struct
    {
        const char* pchName;
        Bytes image;
    } rows[] = {
        {"input", input},
        {"output with a group band", vecOutputImage(9, vecBands, 1, 1)},
        {"cut short", Bytes(input.begin(), input.end() - 1)},
        {"beyond the channels", CLe().i32(20).zeros(20)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        CRZ8ReplyProbe cWhole;
        cWhole.m_cCurrentSystemGroups[4].cGuid = CGUID();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(cWhole.bDevice(179, row.image));
        const std::string strWhole = testing::internal::GetCapturedStdout();

        CRZ8ReplyProbe cLink;
        cLink.m_cCurrentSystemGroups[4].cGuid = cWhole.m_cCurrentSystemGroups[4].cGuid;
        const std::shared_ptr<const CChannelFrameDecoder> pcDecoder = cLink.pcMakeChannelFrameDecoder();
        testing::internal::CaptureStdout();
        std::unique_ptr<CPreparedChannelFrame> pc = pcDecoder->pcPrepareDeviceFrame(
            CFrameView{-1, 0, 179, uint32_t(row.image.size()), row.image.data()});
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_NE(pc, nullptr);
        EXPECT_TRUE(cLink.m_vecApplied.empty());
        testing::internal::CaptureStdout();
        cLink.vApplyPreparedDeviceFrame(179, *pc);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), strWhole);

        ASSERT_EQ(cLink.m_vecApplied.size(), cWhole.m_vecApplied.size());
        for (size_t i = 0; i < cWhole.m_vecApplied.size(); ++i)
        {
            const Applied& a = cLink.m_vecApplied[i];
            const Applied& b = cWhole.m_vecApplied[i];
            EXPECT_TRUE(bIsSameParamRef(a.cValue.m_cParamRef, b.cValue.m_cParamRef)) << i;
            EXPECT_EQ(a.cValue.ulValueType, b.cValue.ulValueType) << i;
            EXPECT_EQ(a.cValue.ulValue, b.cValue.ulValue) << i;
            EXPECT_EQ(a.cValue.lValue, b.cValue.lValue) << i;
            EXPECT_EQ(a.cFlags.bLinks, b.cFlags.bLinks) << i;
            EXPECT_EQ(a.cFlags.bPeers, b.cFlags.bPeers) << i;
            EXPECT_EQ(a.cFlags.bSend, b.cFlags.bSend) << i;
        }
        EXPECT_EQ(cLink.m_vecQueued.size(), cWhole.m_vecQueued.size());
        EXPECT_EQ(cLink.m_ulLoadReceived, 1u);
        EXPECT_EQ(cWhole.m_ulLoadReceived, 1u);
    }

    // The group band of the output image was freed on the unit, not applied.
    CRZ8ReplyProbe d;
    d.m_cCurrentSystemGroups[4].cGuid = CGUID();
    ASSERT_TRUE(d.bDevice(179, vecOutputImage(9, vecBands, 0, 0)));
    EXPECT_TRUE(d.vecFind(9, 3, 4, 1, 4).empty());
    EXPECT_EQ(d.m_vecQueued.size(), 1u);

    // A slot whose record has not been read yet (a program that has not met the unit's groups)
    // keeps the band as the unit holds it, for the record to give to its group; the unit is not told.
    CRZ8ReplyProbe cFresh;
    ASSERT_TRUE(cFresh.bDevice(179, vecOutputImage(9, vecBands, 0, 0)));
    EXPECT_TRUE(cFresh.m_vecQueued.empty());
    const CFilterDynObj& cHeld = cFresh.m_cCurrentChannels.m_acOutputs[1].m_acBands[3];
    EXPECT_EQ(cHeld.lGetGroupId(), 4);
    EXPECT_EQ(cHeld.ucGetBandIndex(), 1);
    EXPECT_EQ(cHeld.m_ulType, 1u);
    EXPECT_EQ(cHeld.m_ulFrequency, 8000u);
    EXPECT_EQ(cHeld.m_lGain, 600);
    EXPECT_EQ(cHeld.m_ucBypass, 1);

    // Every other device frame goes to the device whole, under the core's lock.
    const std::shared_ptr<const CChannelFrameDecoder> pcDecoder = d.pcMakeChannelFrameDecoder();
    const Bytes limits(300, 0);
    for (int32_t lMethod : {177, 181, 183, 185, 111})
        EXPECT_EQ(pcDecoder->pcPrepareDeviceFrame(
                      CFrameView{-1, 0, lMethod, uint32_t(limits.size()), limits.data()}),
                  nullptr)
            << lMethod;
}
