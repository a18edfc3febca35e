// The channel images the emulator builds from its byte image (its own reading of the tables) fill
// the engine's channel records with the same values: two independent readings of the 179 layout
// must agree.

#include "RZ8ReplyProbe.h"

#include "families/rz8/RZ8EmulatedImage.h"

#include <gtest/gtest.h>

namespace
{
using Img = CRZ8EmulatedImage;

// A PEQ band of the emulator's record: frequency, gain, Q, type, bypass, band index, owner.
void vPutEmulatorBand(std::vector<uint8_t>& r, size_t b, int32_t lFreq, int32_t lGain, int32_t lQ,
                      int8_t cType, uint8_t ucBypass, uint8_t ucIndex, int8_t cGroup)
{
    // Bands lie one after another, so place b starts b band sizes in. Three 4-byte values come
    // first, then four single bytes at offsets 12 to 15.
    const size_t s = Img::REC_BANDS + b * Img::BAND_SIZE;
    Img::vSet(r, s, lFreq);
    Img::vSet(r, s + 4, lGain);
    Img::vSet(r, s + 8, lQ);
    r[s + 12] = static_cast<uint8_t>(cType);
    r[s + 13] = ucBypass;
    r[s + 14] = ucIndex;
    // A negative owner is stored as its byte pattern: -2 becomes 0xFE and must read back as -2.
    r[s + 15] = static_cast<uint8_t>(cGroup);
}

// Sets values in the emulator's record, has it build the read-back image and gives that to the
// engine as a 179 reply. Values the test does not set come from vInit, so the checks on them cover
// the emulator's defaults.
TEST(RZ8EmulatorReadBack, InputImageFillsTheInputAsTheEmulatorHoldsIt)
{
    Img cImage;
    cImage.vInit(600);
    // A reference, so the writes below change the image itself. Channel 2 is input 2 in the
    // engine.
    std::vector<uint8_t>& r = cImage.m_avecChannels[2];
    Img::vSet(r, Img::REC_GAIN, -450);
    r[Img::REC_GAIN + 12] = 1;
    Img::vSet(r, Img::REC_DELAY, 2500);
    vPutEmulatorBand(r, 0, 150000, -300, 200, 0, 0, 0, -2);
    // Place 3 holds the band with index 1. The two numbers differ so that a reader mixing them up
    // would fail the checks below.
    vPutEmulatorBand(r, 3, 800000, 450, 141, 2, 1, 1, -2);
    Img::vSet(r, Img::REC_HIGH_PASS, 8000);
    r[Img::REC_HIGH_PASS + 4] = 103;
    Img::vSet(r, Img::IN_COMPRESSOR, -1000); // relative to the unit's reference
    Img::vSet(r, Img::IN_COMPRESSOR + 12, 4);
    // The second dynamic EQ band, one record size after the first. A wrong record size on either
    // side would show here and not in the first band.
    const size_t d1 = Img::IN_DEQ + Img::DEQ_SIZE;
    Img::vSet(r, d1, -900);
    Img::vSet(r, d1 + 24, 330000);
    Img::vSet(r, Img::IN_SOURCES + Img::SOURCE_PAIR_SIZE, -200);
    r[Img::IN_SOURCES + Img::SOURCE_PAIR_SIZE + 12] = 1;
    Img::vSet(r, Img::IN_INFO, 100);
    Img::vSet(r, Img::IN_INFO + 4, 200);
    Img::vSet(r, Img::IN_INFO + 8, 1);

    CRZ8ApplyProbe d;
    const std::vector<uint8_t> readBack = Img::vecBuildReadBack(2, r);
    // Checks the length first, since a wrong size would make every later mismatch hard to trace.
    ASSERT_EQ(readBack.size(), Img::INPUT_READBACK_SIZE);
    ASSERT_TRUE(d.bDevice(179, readBack));
    const CRZ8InputChannel& c = d.m_cCurrentChannels.m_acInputs[2];
    EXPECT_EQ(c.m_cGain.m_lGain, -450);
    EXPECT_EQ(c.m_cGain.m_ucFlags, 1);
    EXPECT_EQ(c.m_cDelay.m_ulDelay, 2500u);
    // The record's own bands, in their pool places, by band index.
    EXPECT_EQ(c.m_acBands[0].lGetGroupId(), FILTER_GROUP_CHANNEL);
    EXPECT_EQ(c.m_acBands[0].m_ulFrequency, 150000u);
    EXPECT_EQ(c.m_acBands[0].m_lGain, -300);
    EXPECT_EQ(c.m_acBands[0].m_ulQ, 200u);
    EXPECT_EQ(c.m_acBands[3].ucGetBandIndex(), 1);
    EXPECT_EQ(c.m_acBands[3].m_ulType, 2u);
    EXPECT_EQ(c.m_acBands[3].m_ulFrequency, 800000u);
    EXPECT_EQ(c.m_acBands[3].m_lGain, 450);
    EXPECT_EQ(c.m_acBands[3].m_ucBypass, 1);
    // Nothing was written to place 1, so it must come out free and not as a band full of zeros.
    EXPECT_TRUE(c.m_acBands[1].bIsFree());
    EXPECT_EQ(c.m_cHighPass.m_ulFrequency, 8000u);
    EXPECT_EQ(c.m_cHighPass.m_ulType, 103u);
    // The compressor's threshold is absolute here: the unit's reference is 22.00 dB above.
    EXPECT_EQ(c.m_cCompressor.m_lThreshold, -1000 + 2200);
    EXPECT_EQ(c.m_cCompressor.m_ulRatio, 4u);
    // The same shift as for the compressor: -900 + 2200 = 1300.
    EXPECT_EQ(c.m_acDynEQ[1].m_lThreshold, -900 + 2200);
    EXPECT_EQ(c.m_acDynEQ[1].m_ulFrequency, 330000u);
    EXPECT_EQ(c.m_acSourceGains[1].m_lGain, -200);
    // Compares bit 0 alone and leaves the other flag bits open.
    EXPECT_EQ(c.m_acSourceGains[1].m_ucFlags & 1, 1);
    EXPECT_EQ(c.m_acSourceSelects[0].m_ulSource, 2u);
    // The test does not write the source selection. By default the emulator gives an input its own
    // number as source.
    EXPECT_EQ(c.m_acSourceSelects[0].m_ucEnable, 1);
    EXPECT_EQ(c.m_cInputInfo.m_lX, 100);
    EXPECT_EQ(c.m_cInputInfo.m_lY, 200);
    EXPECT_EQ(c.m_cInputInfo.m_lFlags, 1);
    EXPECT_EQ(c.m_cInputInfo.strGetName(), "Input C");
    CXPString strError;
    // Values that agree must also be ones the engine accepts, or a file saved from them would fail
    // its check on loading. On a failure the message lists the lines.
    EXPECT_TRUE(d.bValidateLoadedSettings(strError)) << strError.m_strString;
}

// The same round trip for an output, whose record has a low-pass, a limiter and sources in place
// of the input's own parts. Outputs follow the eight inputs, so channel 13 is output 5.
TEST(RZ8EmulatorReadBack, OutputImageFillsTheOutputAsTheEmulatorHoldsIt)
{
    Img cImage;
    cImage.vInit(600);
    std::vector<uint8_t>& r = cImage.m_avecChannels[13];
    Img::vSet(r, Img::REC_GAIN, -1200);
    r[Img::REC_GAIN + 12] = 2;
    Img::vSet(r, Img::REC_DELAY, 40000);
    vPutEmulatorBand(r, 0, 60000, 300, 100, 1, 0, 0, -2);
    vPutEmulatorBand(r, 1, 400000, -600, 400, 0, 0, 1, -2);
    Img::vSet(r, Img::OUT_LOW_PASS, 1500000);
    // The filter type is the byte right after the 4-byte frequency, and the bypass is the one
    // after that.
    r[Img::OUT_LOW_PASS + 4] = 203;
    r[Img::OUT_LOW_PASS + 5] = 0;
    Img::vSet(r, Img::OUT_LIMITER, -700);        // band 1 threshold, relative
    Img::vSet(r, Img::OUT_LIMITER + 20, -300);   // band 2 threshold
    Img::vSet(r, Img::OUT_LIMITER + 24, 12000);  // band 2 attack
    Img::vSet(r, Img::OUT_LIMITER + 40, 300000); // crossover
    r[Img::OUT_LIMITER + 44] = 0;                // manual: in automatic mode the attack follows the crossover
    r[Img::OUT_LIMITER + 45] = 1;                // two bands
    // The third source pair, two pair sizes in.
    Img::vSet(r, Img::OUT_SOURCES + 2 * Img::SOURCE_PAIR_SIZE, -900);

    CRZ8ApplyProbe d;
    const std::vector<uint8_t> readBack = Img::vecBuildReadBack(13, r);
    ASSERT_EQ(readBack.size(), Img::OUTPUT_READBACK_SIZE);
    ASSERT_TRUE(d.bDevice(179, readBack));
    const CRZ8OutputChannel& c = d.m_cCurrentChannels.m_acOutputs[5];
    EXPECT_EQ(c.m_cGain.m_lGain, -1200);
    EXPECT_EQ(c.m_cGain.m_ucFlags, 2);
    EXPECT_EQ(c.m_cDelay.m_ulDelay, 40000u);
    EXPECT_EQ(c.m_acBands[0].m_ulType, 1u);
    EXPECT_EQ(c.m_acBands[0].m_ulFrequency, 60000u);
    EXPECT_EQ(c.m_acBands[1].m_lGain, -600);
    EXPECT_EQ(c.m_acBands[1].m_ulQ, 400u);
    EXPECT_EQ(c.m_cLowPass.m_ulFrequency, 1500000u);
    EXPECT_EQ(c.m_cLowPass.m_ulType, 203u);
    EXPECT_EQ(c.m_cLowPass.m_ucBypass, 0);
    // Both limiter thresholds are shifted by the reference: -700 + 2200 = 1500 and -300 + 2200 =
    // 1900. The attack and the crossover pass through unchanged.
    EXPECT_EQ(c.m_cLimiter.m_lBand1Threshold, -700 + 2200);
    EXPECT_EQ(c.m_cLimiter.m_lBand2Threshold, -300 + 2200);
    EXPECT_EQ(c.m_cLimiter.m_ulBand2Attack, 12000u);
    // This is the two-band byte written at offset 45, not the manual setting at 44.
    EXPECT_EQ(c.m_cLimiter.m_ucMode, 1);
    EXPECT_EQ(c.m_cLimiter.m_ulCrossover, 300000u);
    EXPECT_EQ(c.m_acSourceGains[2].m_lGain, -900);
    // Also a default of the emulator: output 5 has source 5, its number among the outputs and not
    // channel 13.
    EXPECT_EQ(c.m_acSourceSelects[0].m_ulSource, 5u);
    EXPECT_EQ(c.m_acSourceSelects[0].m_ucEnable, 5);
    CXPString strError;
    EXPECT_TRUE(d.bValidateLoadedSettings(strError)) << strError.m_strString;
}
} // namespace
