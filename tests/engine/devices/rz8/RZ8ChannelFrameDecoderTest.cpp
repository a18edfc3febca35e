// The RZ8's channel frames decoded from their bytes alone, as a link decodes them before it takes
// the core's lock: no device behind the decoder, nothing applied, the diagnostic lines kept until the
// frame is applied.

#include "../../model/ModelTestUtil.h"

#include "devices/rz8/RZ8ChannelFrameDecoder.h"
#include "model/FilterDynObj.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace
{

// A decoder of device 11, a model of four outputs (channels 0-7 inputs, 8-11 outputs).
const CRZ8ChannelFrameDecoder s_cRZ8TestDecoder(11, 4, 16);

std::unique_ptr<CRZ8ChannelFrameDecoder::CFrame> pcDecodeRZ8(int32_t lChannel, int32_t lObject,
                                                             int32_t lMethod, const Bytes& payload)
{
    return s_cRZ8TestDecoder.pcDecode(CFrameView{lChannel, lObject, lMethod, uint32_t(payload.size()),
                                                 payload.empty() ? nullptr : payload.data()});
}

} // namespace

TEST(RZ8ChannelFrameDecoderTest, FramesAreDecodedFromTheirBytesAlone)
{
    const struct
    {
        const char* pchName;
        int32_t lChannel, lObject, lMethod;
        Bytes payload;
        bool bReply, bApply;
        size_t nValues;
        const char* pchLines;
    } rows[] = {
        {"acknowledgement", 9, 0, 0, CLe().i32(2222), true, false, 0,
         "RZ8 Channel 9 Message Object 0 ACKed\n"},
        {"output gain report", 9, 0, 0, CLe().i32(-250).u8(0x03), false, true, 3,
         "Set Gain ch9 = -2.50, mute = 3\n"},
        {"gain out of range: printed, nothing to apply", 9, 0, 0, CLe().i32(1501).u8(0), false, false, 0,
         "Set Gain ch9 = 15.01, mute = 0\n"},
        {"short input read-back", 2, -1, 104, Bytes(1179, 0), false, false, 0,
         "RZ8 input read-back of channel 2 refused: 1179 bytes\n"},
        {"read-back of another method", 2, -1, 105, Bytes(1180, 0), false, false, 0, ""},
        {"an output the model lacks", 12, 0, 0, CLe().i32(0).u8(0), false, false, 0, ""},
        {"short FIR block", 9, 18, 2, Bytes(1031, 0), false, false, 0, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        const auto pc = pcDecodeRZ8(row.lChannel, row.lObject, row.lMethod, row.payload);
        EXPECT_EQ(pc->m_bReply, row.bReply);
        EXPECT_EQ(pc->m_bApply, row.bApply);
        EXPECT_EQ(pc->m_cBatch.nSize(), row.nValues);
        EXPECT_EQ(pc->m_cLines.strGetText(), row.pchLines);
        EXPECT_EQ(pc->m_lFIRMethod, -1);
        for (const CParamValue& v : pc->m_cBatch.vecGetValues())
        {
            EXPECT_EQ(v.m_cParamRef.ulDeviceId, 11);
            EXPECT_EQ(v.m_cParamRef.ulChIdx, row.lChannel);
        }
    }

    // A FIR block keeps its bytes, as long as its layout, for the device's images.
    Bytes block(1040, 0x5A);
    block[0] = 3;
    const auto pc = pcDecodeRZ8(9, 18, 2, block);
    EXPECT_EQ(pc->m_lFIRMethod, CRZ8ChannelFrameDecoder::FIR_BLOCK);
    ASSERT_EQ(pc->m_vecFIR.size(), 1032u);
    EXPECT_EQ(pc->m_vecFIR[0], 3);
    EXPECT_EQ(pc->m_vecFIR[1031], 0x5A);
}

// Runs of entries alike and entries that differ in one field each print their own line, as printf
// writes it (a free band with a gain followed by "STOP;").
TEST(RZ8ChannelFrameDecoderTest, AnImagePrintsEveryBandsLineInRunsOfEntriesAlike)
{
    struct SEntry
    {
        int32_t lType, lFrequency, lGain, lQ;
        uint8_t ucBypass, ucIndex;
        int32_t lGroup;
    };
    const SEntry aPattern[] = {
        {0, 100000, 0, 300, 1, 255, FILTER_GROUP_FREE},    {0, 100000, 0, 300, 1, 255, FILTER_GROUP_FREE},
        {2, 12000, -450, 141, 0, 5, FILTER_GROUP_CHANNEL}, {2, 12000, -450, 141, 0, 5, FILTER_GROUP_CHANNEL},
        {2, 12000, -450, 141, 0, 6, FILTER_GROUP_CHANNEL}, {2, 12000, -450, 141, 1, 6, FILTER_GROUP_CHANNEL},
        {0, 100000, 150, 300, 1, 255, FILTER_GROUP_FREE},  {0, 100000, 0, 300, 1, 255, FILTER_GROUP_FREE},
        {0, 100001, 0, 300, 1, 255, FILTER_GROUP_FREE},
    };
    for (const int32_t lChannel : {2, 9})
    {
        SCOPED_TRACE(lChannel);
        CLe b;
        b.i32(lChannel).zeros(8).i32(0).u8(0).zeros(3).i32(0).zeros(8);
        std::string strExpected;
        for (int i = 0; i < 50; ++i)
        {
            const SEntry& e = aPattern[size_t(i) % std::size(aPattern)];
            b.i32(e.lType)
                .i32(e.lFrequency)
                .i32(e.lGain)
                .i32(e.lQ)
                .u8(e.ucBypass)
                .u8(e.ucIndex)
                .zeros(2)
                .i32(e.lGroup);
            char ach[160];
            std::snprintf(ach, sizeof ach, "Filter %d : Type=%d, Freq=%.2f, Gain=%.2f, Q=%.2f, bypass=%d", i,
                          e.lType, e.lFrequency / 100.0, e.lGain / 100.0, e.lQ / 100.0, e.ucBypass);
            strExpected += ach;
            if (lChannel >= 8)
                strExpected += ", lock=" + std::to_string(e.ucIndex);
            strExpected += e.lGroup == FILTER_GROUP_FREE && e.lGain != 0 ? "\nSTOP;" : "\n";
        }
        Bytes image = b;
        image.resize(1492, 0);
        const auto pc =
            CRZ8ChannelFrameDecoder::pcDecodeChannelImage(11, uint32_t(image.size()), image.data());
        const std::string strLines = pc->m_cLines.strGetText();
        const size_t nFrom = strLines.find("Filter 0 ");
        ASSERT_NE(nFrom, std::string::npos) << strLines;
        EXPECT_EQ(strLines.substr(nFrom, strExpected.size()), strExpected);
    }
}

// A channel image's lines, one per band among them, read as printf's "%.2f" would write the values
// (hundredths, thousandths rounded, negative values, the lock byte in hex), from images written here.
TEST(RZ8ChannelFrameDecoderTest, AChannelImagePrintsItsValuesAsBefore)
{
    // Channel, 8 bytes, gain, flags and 3 bytes, delay, 8 bytes; then 50 bands of type, frequency,
    // gain, Q, bypass, band index, 2 bytes, group.
    auto fnHead = [](int32_t lChannel)
    {
        CLe b;
        b.i32(lChannel).zeros(8).i32(-325).u8(1).zeros(3).i32(123456).zeros(8);
        b.i32(3).i32(100000).i32(-250).i32(141).u8(1).u8(7).zeros(2).i32(FILTER_GROUP_CHANNEL);
        return b;
    };
    CLe input = fnHead(2);
    input.zeros(49 * 24);
    // High-pass: type, frequency, bypass and 3 bytes; compressor: threshold, attack, release, knee,
    // ratio, 4 bytes.
    input.i32(2).i32(8000).u8(0).zeros(3).i32(-2000).i32(2500).i32(12340).i32(300).i32(4).zeros(4);
    Bytes in = input;
    in.resize(1492, 0);
    const auto pcIn = CRZ8ChannelFrameDecoder::pcDecodeChannelImage(11, uint32_t(in.size()), in.data());
    const std::string strIn = pcIn->m_cLines.strGetText();
    EXPECT_EQ(strIn.rfind("CRZ8Device::bHandleChannelMessage channel = 2\nGain = -3.25, mute = 1\n"
                          "Delay = 123.46ms\nFilter 0 : Type=3, Freq=1000.00, Gain=-2.50, Q=1.41, bypass=1\n"
                          "Filter 1 : Type=0, Freq=0.00, Gain=0.00, Q=0.00, bypass=0\n",
                          0),
              0u);
    EXPECT_NE(strIn.find("Filter 49 : Type=0, Freq=0.00, Gain=0.00, Q=0.00, bypass=0\n"
                         "HPF : Type=2, Freq=80.00Hz, Bypass=0\n"
                         "Compressor : Threshold=-20.00dB, Attack=2.50ms, Release=12.34ms, Soft Knee=3.00dB, "
                         "Ratio=4\n"),
              std::string::npos);

    // An output: the bands show their lock byte; high- and low-pass (the low-pass's lock in hex), the
    // limiter, and the source gains.
    CLe output = fnHead(9);
    output.zeros(49 * 24);
    output.i32(1).i32(4000).u8(1).u8(0).zeros(2).i32(2).i32(1600000).u8(0).u8(0xAB).zeros(2);
    // Limiter: LF threshold (absolute), attack, release, clip threshold, clip release, the same for HF,
    // crossover, auto, mode, 2 bytes; times that end half a hundredth away round as printf rounds them.
    for (int32_t l : {-2700, 1005, 250000, -150, 125, -5200, 5, 300000, 600, -1, -1500})
        output.i32(l);
    output.u8(1).u8(2).zeros(2);
    output.i32(-1234).u8(1).zeros(3).i32(5).u8(1).zeros(3);
    Bytes out = output;
    out.resize(1368, 0);
    const auto pcOut = CRZ8ChannelFrameDecoder::pcDecodeChannelImage(11, uint32_t(out.size()), out.data());
    const std::string strOut = pcOut->m_cLines.strGetText();
    EXPECT_NE(strOut.find("Filter 0 : Type=3, Freq=1000.00, Gain=-2.50, Q=1.41, bypass=1, lock=7\n"),
              std::string::npos);
    EXPECT_NE(strOut.find("HPF : Type=1, Freq=40.00Hz, Bypass=1\nLPF : Type=2, Freq=16000.00Hz, Bypass=0, "
                          "Lock=ab\n"),
              std::string::npos);
    EXPECT_NE(strOut.find("Matrix ch0 = -12.34, mute = 1\nMatrix ch1 = 0.00, mute = 0\n"), std::string::npos);
    EXPECT_NE(
        strOut.find(
            "\nLimiter : \nLFThreshold=-5.00dB, LFAttack=1.00ms, LFRelease=250.00ms, "
            "LFClipThreshold=-1.50dB, LFClipRelease=0.12ms, Auto=1, Lock=2\nHFThreshold=-30.00dB, "
            "HFAttack=0.01ms, HFRelease=300.00ms, HFClipThreshold=6.00dB, HFClipRelease=-0.00ms, Auto=1, "
            "Lock=2, Xover=-1.500000"),
        std::string::npos)
        << strOut;
}
