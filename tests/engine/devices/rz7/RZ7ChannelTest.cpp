// RZ7 channel frames and current-settings sections against bytes written out from their tables: the
// input and output reports, the single reports of a gain, delay, filter and limiter, the seven
// sections of GET_CURRENT_SETTINGS_SECTION; every length checked before a byte is read, the
// thresholds raised by their headroom, the routing mode and the active preset left as they were.

#include "../families/ReadBackRefusedWholeContract.h"
#include "../families/UnitReportContract.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/rz7/RZ7CurrentSection.h"
#include "devices/rz7/RZ7Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace devtest;

namespace
{

class RZ7Channel : public ::testing::Test
{
protected:
    void vMake(int32_t lModel)
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ7Device(m_pcCore.get(), lModel, 61, CXPString("Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
    }
    void SetUp() override { vMake(501); }
    void TearDown() override { m_pcCore.reset(); }
    CRZ7Device& dev() { return *m_pcDevice; }
    CRZ7ProcObjSet& cur() { return dev().m_cCurrentProcObjs; }
    bool bHandle(int32_t lChannel, int32_t lObject, int32_t lMethod, const Bytes& payload)
    {
        auto pc = std::make_unique<CCommsMessage>();
        pc->vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(payload.size()), payload.data(),
                        false);
        testing::internal::CaptureStdout();
        const bool b = dev().bHandleChannelMessage(pc.get(), static_cast<uint32_t>(payload.size()));
        m_strOut = testing::internal::GetCapturedStdout();
        return b;
    }
    void vSection(uint32_t ulSection, const Bytes& data)
    {
        Bytes v;
        vU32(v, ulSection);
        vU32(v, static_cast<uint32_t>(data.size()));
        v.insert(v.end(), data.begin(), data.end());
        testing::internal::CaptureStdout();
        dev().vHandleDeviceMessage(140, static_cast<uint32_t>(v.size()), v.data());
        m_strOut = testing::internal::GetCapturedStdout();
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr;
    std::string m_strOut;
};

// A gain record: gain, two spare levels, switches, 3 spare.
void vGainRecord(Bytes& v, int32_t lGain, uint8_t ucFlags, uint8_t ucLock = 0)
{
    vI32(v, lGain);
    vZeros(v, 8);
    vU8(v, ucFlags);
    vU8(v, ucLock);
    vZeros(v, 2);
}

// A report's PEQ band: type, frequency, gain, Q, bypass, lock, 2 spare.
void vReportBand(Bytes& v, uint32_t ulType, uint32_t ulFreq, int32_t lGain, uint32_t ulQ, uint8_t ucBypass,
                 uint8_t ucLock = 0)
{
    vU32(v, ulType);
    vU32(v, ulFreq);
    vI32(v, lGain);
    vU32(v, ulQ);
    vU8(v, ucBypass);
    vU8(v, ucLock);
    vZeros(v, 2);
}

// An input report (304 bytes): gain -350 muted, compressor threshold -1000 against the headroom,
// DEQ band 1 at 1 kHz +9 dB with threshold 0, PEQ band 3 at 2 kHz +4 dB, high-pass at 80 Hz, delay 1.5 ms.
Bytes vecInputReport(int32_t lGain = -350, uint8_t ucBand3Bypass = 0)
{
    Bytes v;
    vGainRecord(v, lGain, 0x01);
    vI32(v, -1000);
    vU32(v, 45000);
    vU32(v, 720000);
    vI32(v, 400);
    vU32(v, 4);
    vZeros(v, 4);
    for (int b = 0; b < 2; ++b)
    {
        vU32(v, 1);
        vU32(v, 100000);
        vI32(v, b == 1 ? 900 : 0);
        vU32(v, 300);
        vU8(v, 1);
        vZeros(v, 3);
        vI32(v, 0); // threshold against the headroom
        vU32(v, 45000);
        vU32(v, 720000);
        vI32(v, 0);
        vU32(v, 8);
        vU32(v, 0x80000002u);
    }
    for (int b = 0; b < 8; ++b)
        vReportBand(v, 0, b == 3 ? 200000 : 100000, b == 3 ? 400 : 0, 100, b == 3 ? ucBand3Bypass : 0);
    vU32(v, 3); // high-pass: type, frequency, bypass, 3 spare
    vU32(v, 8000);
    vU8(v, 0);
    vZeros(v, 3);
    vU32(v, 1500);
    return v;
}

// An output report (520 bytes): band 0 locked at -3 dB, high-pass 90 Hz, low-pass bypassed, gain
// -600 with polarity and lock, limiter at 0 against its headroom, input 6 into it at -900 muted,
// delay 2.5 ms.
Bytes vecOutputReport()
{
    Bytes v;
    for (int b = 0; b < 16; ++b)
        vReportBand(v, 0, 100000, b == 0 ? -300 : 0, 100, 0, b == 0 ? 0x81 : 0);
    vU32(v, 3);
    vU32(v, 9000);
    vU8(v, 0);
    vU8(v, 0);
    vZeros(v, 2);
    vU32(v, 4);
    vU32(v, 1800000);
    vU8(v, 1);
    vU8(v, 0);
    vZeros(v, 2);
    vGainRecord(v, -600, 0x02, 0x80);
    vI32(v, 0); // limiter threshold, relative
    vU32(v, 10000);
    vU32(v, 16);
    vI32(v, 400);
    vU32(v, 16);
    vU32(v, 0); // automatic off
    vU8(v, 0);
    vZeros(v, 3);
    for (int i = 0; i < 8; ++i)
    {
        vI32(v, i == 6 ? -900 : 0);
        vZeros(v, 8);
        vU8(v, i == 6 ? 5 : 0);
        vZeros(v, 3);
    }
    vU32(v, 2500);
    return v;
}

} // namespace

// ---- Channel reports --------------------------------------------------------------------------------

TEST_F(RZ7Channel, ReportsOfAWholeChannelFollowTheirTables)
{
    const Bytes in = vecInputReport();
    ASSERT_EQ(in.size(), 304u);
    const Bytes out = vecOutputReport();
    ASSERT_EQ(out.size(), 520u);

    EXPECT_TRUE(bHandle(1, -1, 104, in));
    EXPECT_EQ(cur().m_cChannelGain[1].m_lGain, -350);
    EXPECT_EQ(cur().m_cChannelGain[1].m_ucFlags & 1, 1);
    EXPECT_EQ(cur().m_cCompressor[1].m_lThreshold, 1200);
    EXPECT_EQ(cur().m_cInputDEQ[1 * 2 + 1].m_lGain, 900);
    EXPECT_EQ(cur().m_cInputDEQ[1 * 2 + 1].m_lThreshold, 2200);
    EXPECT_EQ(cur().m_cInputPEQ[1 * 8 + 3].m_ulFrequency, 200000u);
    EXPECT_EQ(cur().m_cInputPEQ[1 * 8 + 3].m_lGain, 400);
    EXPECT_EQ(cur().m_cInputHighPass[1].m_ulFrequency, 8000u);
    EXPECT_EQ(cur().m_cDelay[1].m_ulDelay, 1500u);
    EXPECT_NE(m_strOut.find("CRZ7Device::bHandleChannelMessage channel = 1\n"), std::string::npos);
    EXPECT_NE(m_strOut.find("Gain = -3.50, mute = 1\n"), std::string::npos);

    // Eight cross-points applied, and the wizard's routing mode kept.
    dev().m_cCurrentMemInfo.ucRoutingMode = 3;
    EXPECT_TRUE(bHandle(10, -1, 104, out));
    EXPECT_EQ(cur().m_cOutputPEQ[2 * 16].m_ucLockByte, 0x81);
    EXPECT_EQ(cur().m_cOutputPEQ[2 * 16].m_lGain, -300);
    EXPECT_EQ(cur().m_cOutputHighPass[2].m_ulFrequency, 9000u);
    EXPECT_EQ(cur().m_cOutputLowPass[2].m_ucBypass, 1);
    EXPECT_EQ(cur().m_cChannelGain[10].m_lGain, -600);
    EXPECT_EQ(cur().m_cChannelGain[10].m_ucFlags, 0x02);
    EXPECT_EQ(cur().m_cLimiter[2].m_lThreshold, 2200);
    EXPECT_EQ(cur().m_cMatrixGain[6 * 8 + 2].m_lGain, -900);
    EXPECT_EQ(cur().m_cMatrixGain[6 * 8 + 2].m_ucFlags & 1, 1);
    EXPECT_EQ(cur().m_cDelay[10].m_ulDelay, 2500u);
    EXPECT_EQ(dev().m_cCurrentMemInfo.ucRoutingMode, 3);
    EXPECT_FALSE(dev().m_bDialogOpen);
    EXPECT_NE(m_strOut.find("Matrix ch6 = -9.00, mute = 1\n"), std::string::npos);
}

TEST_F(RZ7Channel, AReportCutShortOrOfAnotherMethodAppliesNothing)
{
    Bytes in = vecInputReport();
    in.pop_back();
    EXPECT_FALSE(bHandle(1, -1, 104, in));
    Bytes out = vecOutputReport();
    out.resize(516);
    EXPECT_FALSE(bHandle(9, -1, 104, out));
    EXPECT_FALSE(bHandle(1, -1, 105, vecInputReport()));
    EXPECT_EQ(cur().m_cChannelGain[1].m_lGain, 0);
    EXPECT_EQ(cur().m_cChannelGain[9].m_lGain, 0);
}

TEST_F(RZ7Channel, AcknowledgementsOnAnyChannel)
{
    for (const int32_t lChannel : {0, 9, 16, 40})
    {
        Bytes ack;
        vU32(ack, 2222);
        EXPECT_TRUE(bHandle(lChannel, 3, 0, ack)) << lChannel;
        EXPECT_NE(m_strOut.find("RZ7 Channel " + std::to_string(lChannel) + " Message Object 3 ACKed"),
                  std::string::npos);
    }
}

TEST_F(RZ7Channel, SingleReportsApplyButAnswerNothing)
{
    Bytes gain;
    vGainRecord(gain, -250, 0x03);
    EXPECT_FALSE(bHandle(12, 0, 0, gain));
    EXPECT_EQ(cur().m_cChannelGain[12].m_lGain, -250);
    EXPECT_EQ(cur().m_cChannelGain[12].m_ucFlags & 0x03, 0x03);

    Bytes delay;
    vU32(delay, 3000);
    EXPECT_FALSE(bHandle(3, 2, 0, delay));
    EXPECT_EQ(cur().m_cDelay[3].m_ulDelay, 3000u);

    // Output band 5, then its high-pass; an input's band 9 is none.
    Bytes band;
    vU32(band, 5);
    vReportBand(band, 1, 150000, -200, 200, 1, 0);
    EXPECT_FALSE(bHandle(9, 3, 0, band));
    EXPECT_EQ(cur().m_cOutputPEQ[16 + 5].m_ulFrequency, 150000u);
    EXPECT_EQ(cur().m_cOutputPEQ[16 + 5].m_ucBypass, 1);
    Bytes none;
    vU32(none, 9);
    vU32(none, 3);
    vU32(none, 7000);
    vU8(none, 1);
    EXPECT_FALSE(bHandle(2, 3, 0, none));
    EXPECT_EQ(cur().m_cInputHighPass[2].m_ucBypass, 0);
    none[0] = 8; // the input's high-pass
    bHandle(2, 3, 0, none);
    EXPECT_EQ(cur().m_cInputHighPass[2].m_ulFrequency, 7000u);
    EXPECT_EQ(cur().m_cInputHighPass[2].m_ucBypass, 1);
}

TEST(RZ7ChannelModels, ALimiterReportIsRaisedByItsOutputsHeadroom)
{
    struct Row
    {
        int32_t lModel, lChannel, lThreshold;
    };
    // Outputs 1-4 of a lettered model have 14 dB of headroom; the rest, and every output of the
    // others, 22 dB.
    const Row rows[] = {{511, 8, 1400}, {511, 11, 1400}, {511, 12, 2200}, {501, 8, 2200}, {523, 15, 2200}};
    for (const Row& row : rows)
    {
        CHeadlessPlatformServices cPlatform;
        auto pcCore = std::make_unique<CCore>();
        auto* d = new CRZ7Device(pcCore.get(), row.lModel, 5, CXPString("Matrix"));
        pcCore->vAddDevice(d, 0, false);
        Bytes limiter;
        vI32(limiter, 0);
        vU32(limiter, 10000);
        vU32(limiter, 16);
        vI32(limiter, 400);
        vU32(limiter, 16);
        vU32(limiter, 0);
        auto pc = std::make_unique<CCommsMessage>();
        pc->vSetMessage(row.lChannel, 4, 0, static_cast<uint32_t>(limiter.size()), limiter.data(), false);
        d->bHandleChannelMessage(pc.get(), static_cast<uint32_t>(limiter.size()));
        EXPECT_EQ(d->m_cCurrentProcObjs.m_cLimiter[row.lChannel - 8].m_lThreshold, row.lThreshold)
            << row.lModel << "/" << row.lChannel;
    }
}

// ---- Current-settings sections ----------------------------------------------------------------------

TEST_F(RZ7Channel, TheDelaySectionAppliesLockThenDelayOfEveryChannel)
{
    Bytes data;
    for (uint32_t c = 0; c < 16; ++c)
    {
        vU32(data, 1000 + c);
        vU32(data, 77); // second delay, not applied
        vU8(data, c == 9 ? 0x80 : 0);
        vZeros(data, 3);
    }
    vSection(2, data);
    for (uint32_t c = 0; c < 16; ++c)
        EXPECT_EQ(cur().m_cDelay[c].m_ulDelay, 1000 + c) << c;
    EXPECT_EQ(cur().m_cDelay[9].m_ucLockByte, 0x80);
    EXPECT_NE(m_strOut.find("Got GET_CURRENT_SETTINGS_SECTION, section ID = 2, data size = 192\n"),
              std::string::npos);
    EXPECT_NE(m_strOut.find("Delay Channel 15 = 1.01ms, lock=0\n"), std::string::npos);
}

TEST_F(RZ7Channel, InputSectionsRaiseTheirThresholds)
{
    Bytes data;
    for (uint32_t k = 0; k < 4; ++k)
    {
        vGainRecord(data, k == 2 ? -700 : 0, k == 2 ? 0x02 : 0);
        for (uint32_t j = 0; j < 8; ++j)
        {
            vU32(data, j == 4 ? 55000 : 100000); // frequency, gain, Q, type, bypass, 2 spare
            vI32(data, 0);
            vU32(data, 100);
            vU8(data, 0);
            vU8(data, j == 4 && k == 2 ? 1 : 0);
            vZeros(data, 2);
        }
        vU32(data, 8000); // high-pass: frequency, type, bypass, 2 spare
        vU8(data, 3);
        vU8(data, 0);
        vZeros(data, 2);
        vI32(data, -2200); // compressor: threshold, attack, release, ratio, knee, 4 spare
        vU32(data, 5000);
        vU32(data, 100000);
        vU32(data, 3);
        vI32(data, 600);
        vZeros(data, 4);
        for (uint32_t b = 0; b < 2; ++b)
        {
            vI32(data, 0); // threshold, attack, release, ratio, knee, 4 spare
            vU32(data, 5000);
            vU32(data, 100000);
            vU32(data, 2);
            vI32(data, 0);
            vZeros(data, 4);
            vU32(data, 250000); // frequency, gain, Q, type, switch, 2 spare, mode word
            vI32(data, -300);
            vU32(data, 200);
            vU8(data, 1);
            vU8(data, 1);
            vZeros(data, 2);
            vU32(data, 0x90000003u);
        }
    }
    ASSERT_EQ(data.size(), 4u * 264u);
    vSection(1, data);
    // Records of inputs 4-7; input 6 is the third.
    EXPECT_EQ(cur().m_cChannelGain[6].m_lGain, -700);
    EXPECT_EQ(cur().m_cChannelGain[6].m_ucFlags & 0x03, 0x02);
    EXPECT_EQ(cur().m_cInputPEQ[6 * 8 + 4].m_ulFrequency, 55000u);
    EXPECT_EQ(cur().m_cInputPEQ[6 * 8 + 4].m_ucBypass, 1);
    EXPECT_EQ(cur().m_cInputHighPass[6].m_ulFrequency, 8000u);
    EXPECT_EQ(cur().m_cCompressor[6].m_lThreshold, 0);
    EXPECT_EQ(cur().m_cInputDEQ[6 * 2 + 1].m_lThreshold, 2200);
    EXPECT_EQ(cur().m_cInputDEQ[6 * 2 + 1].m_ulFrequency, 250000u);
    EXPECT_EQ(cur().m_cChannelGain[2].m_lGain, 0); // section 1 holds inputs 4-7 only
}

TEST_F(RZ7Channel, MatrixSectionsTakeEveryCrossPoint)
{
    for (const uint32_t ulSection : {3u, 4u})
    {
        Bytes data;
        for (uint32_t o = 0; o < 8; ++o)
            for (uint32_t k = 0; k < 8; ++k)
            {
                vI32(data, -int32_t(100 * o + k));
                vZeros(data, 8);
                vU8(data, o == 3 && k == 5 ? 2 : 0); // any nonzero byte mutes
                vZeros(data, 3);
            }
        dev().m_cCurrentMemInfo.ucRoutingMode = 4;
        vSection(ulSection, data);
        const CGainObj* pcGains = ulSection == 3 ? cur().m_cMatrixGain : cur().m_cNetworkMatrixGain;
        EXPECT_EQ(pcGains[5 * 8 + 3].m_lGain, -305);
        EXPECT_EQ(pcGains[5 * 8 + 3].m_ucFlags & 1, 1);
        EXPECT_EQ(pcGains[2 * 8 + 7].m_lGain, -702);
        EXPECT_EQ(pcGains[2 * 8 + 7].m_ucFlags & 1, 0);
        // The unit's own matrix keeps the wizard's routing mode.
        EXPECT_EQ(dev().m_cCurrentMemInfo.ucRoutingMode, 4);
    }
}

TEST(RZ7ChannelModels, OutputSectionsRaiseEachLimiterByItsOwnHeadroom)
{
    struct Row
    {
        int32_t lModel;
        uint32_t ulSection;
        int32_t lFirst, lLast; // thresholds of the section's first and last outputs
    };
    // Outputs 1-4 (section 5) of a lettered model: 14 dB; outputs 5-8 (section 6) and every other
    // model's: 22 dB.
    const Row rows[] = {{511, 5, 1400, 1400}, {511, 6, 2200, 2200}, {501, 5, 2200, 2200}};
    for (const Row& row : rows)
    {
        CHeadlessPlatformServices cPlatform;
        auto pcCore = std::make_unique<CCore>();
        auto* d = new CRZ7Device(pcCore.get(), row.lModel, 5, CXPString("Matrix"));
        pcCore->vAddDevice(d, 0, false);
        Bytes v;
        vU32(v, row.ulSection);
        vU32(v, 4 * 332);
        for (uint32_t k = 0; k < 4; ++k)
        {
            for (uint32_t j = 0; j < 16; ++j)
            {
                vU32(v, 100000); // frequency, gain, Q, type, bypass, lock, spare
                vI32(v, j == 7 ? -450 : 0);
                vU32(v, 100);
                vU8(v, 0);
                vU8(v, 0);
                vU8(v, j == 7 ? 0x10 : 0);
                vU8(v, 0);
            }
            for (const uint32_t ulHz : {9000u, 1800000u}) // high-pass, low-pass
            {
                vU32(v, ulHz);
                vU8(v, ulHz == 9000u ? 3 : 4);
                vU8(v, 0);
                vU8(v, 0);
                vU8(v, 0);
            }
            vGainRecord(v, -150, 0, 0x20); // second output gain
            vGainRecord(v, -800, 0x01, 0); // output gain
            vI32(v, 0); // limiter: threshold, attack, release, clip, clip release, auto, lock
            vU32(v, 10000);
            vU32(v, 16);
            vI32(v, 400);
            vU32(v, 16);
            vU32(v, 0);
            vU8(v, 0);
            vZeros(v, 3);
        }
        ASSERT_EQ(v.size(), 8u + 4u * 332u);
        d->vHandleDeviceMessage(140, static_cast<uint32_t>(v.size()), v.data());
        const CRZ7ProcObjSet& s = d->m_cCurrentProcObjs;
        const uint32_t o0 = (row.ulSection - 5) * 4;
        EXPECT_EQ(s.m_cLimiter[o0].m_lThreshold, row.lFirst) << row.lModel << "/" << row.ulSection;
        EXPECT_EQ(s.m_cLimiter[o0 + 3].m_lThreshold, row.lLast) << row.lModel << "/" << row.ulSection;
        EXPECT_EQ(s.m_cChannelGain[8 + o0 + 1].m_lGain, -800);
        EXPECT_EQ(s.m_cChannelGain[8 + o0 + 1].m_ucFlags & 1, 1);
        EXPECT_EQ(s.m_cOutputEQGain[o0 + 2].m_lGain, -150);
        EXPECT_EQ(s.m_cOutputEQGain[o0 + 2].m_ucLockByte, 0x20);
        EXPECT_EQ(s.m_cOutputPEQ[(o0 + 3) * 16 + 7].m_lGain, -450);
        EXPECT_EQ(s.m_cOutputPEQ[(o0 + 3) * 16 + 7].m_ucLockByte, 0x10);
        EXPECT_EQ(s.m_cOutputHighPass[o0].m_ulFrequency, 9000u);
        EXPECT_EQ(s.m_cOutputLowPass[o0].m_ulFrequency, 1800000u);
    }
}

TEST_F(RZ7Channel, ASectionCutShortOrUnknownAppliesNothingAndMarksNothing)
{
    dev().m_cDeviceInfo.ucActivePreset = 4;
    Bytes data;
    for (uint32_t c = 0; c < 16; ++c)
    {
        vU32(data, 5000);
        vZeros(data, 8);
    }
    data.pop_back();
    vSection(2, data);
    EXPECT_EQ(cur().m_cDelay[0].m_ulDelay, 0u);
    EXPECT_NE(m_strOut.find("cut short"), std::string::npos);
    data.push_back(0);
    vSection(7, data);
    EXPECT_EQ(cur().m_cDelay[0].m_ulDelay, 0u);
    // A whole one applies, and a section of the unit's own settings leaves the preset unmarked.
    vSection(2, data);
    EXPECT_EQ(cur().m_cDelay[0].m_ulDelay, 5000u);
    EXPECT_EQ(dev().m_cDeviceInfo.ucActivePreset, 4);
    EXPECT_FALSE(dev().m_bApplyingDeviceValues);
    // A header alone, or less, names nothing.
    const Bytes shortReply = {2, 0, 0};
    dev().vHandleDeviceMessage(140, static_cast<uint32_t>(shortReply.size()), shortReply.data());
    EXPECT_EQ(cur().m_cDelay[0].m_ulDelay, 5000u);
}

namespace
{
// The family's refused-read-back contract: input reports with a bypass byte no band holds, or a
// filter type no band has.
class CRZ7ReadBackContract : public RZ7Channel
{
protected:
    CDevice& cReadBackDevice() { return dev(); }
    std::vector<family_contract::SRefusedReadBack> vecRefusedReadBacks()
    {
        Bytes vecFilterType = vecInputReport(-900, 0);
        vPutAt(vecFilterType, 128 + 20 * 3, 9999); // PEQ band 3's type
        return {{"a PEQ bypass byte of 7", 1, -1, 104, vecInputReport(-350, 0), vecInputReport(-900, 7)},
                {"a filter type no band has", 2, -1, 104, vecInputReport(-350, 0), vecFilterType}};
    }
    std::vector<int64_t> vecChannelValues(CDevice& d, int32_t lChannel)
    {
        const CRZ7ProcObjSet& s = static_cast<CRZ7Device&>(d).m_cCurrentProcObjs;
        return {s.m_cChannelGain[lChannel].m_lGain, int64_t(s.m_cDelay[lChannel].m_ulDelay),
                s.m_cInputPEQ[8 * lChannel + 3].m_lGain, s.m_cCompressor[lChannel].m_lThreshold};
    }
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyReadBackRefusedWhole, CRZ7ReadBackContract);

namespace
{
// The family's unit-report contract, with the reports of the base's decoder.
class CRZ7UnitReportContract : public RZ7Channel
{
protected:
    CDevice& cReportDevice() { return dev(); }
    // An output past the lettered ones: its limiter's headroom is 22.00 dB on every model.
    std::vector<family_contract::SUnitReport> vecUnitReports()
    {
        return family_contract::vecInOutUnitReports(2, 13);
    }
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyUnitReport, CRZ7UnitReportContract);
