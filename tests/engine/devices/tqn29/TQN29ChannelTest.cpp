// The TQN29 outputs' reports: acknowledgements, single reports of a gain, delay, filter or limiter,
// and an output's whole settings block (written out here from its table), applied through the core
// like a change made on the panel but never sent back.

#include "../families/UnitReportContract.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/common/InOutChannelFrameDecoder.h"
#include "devices/tqn29/TQN29Device.h"
#include "support/DeviceTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

// Feeds hand-built byte payloads to a real device in a fresh core and checks the settings, the
// return value, the active preset mark and the printed lines that result. Tests build a payload,
// pass it through bReport, then read the outputs back through c(). The return value tells an
// answer to a request (true) from a report the unit sent unasked or one that was refused (false).
// The last test stops after the decoder's preparing step to read its text, and a derived fixture
// at the end runs the family's shared report tests on the same device.
class TQN29Channel : public ::testing::Test
{
protected:
    TQN29Channel()
    {
        m_pcCore = std::make_unique<CCore>();
        // The core must exist first, since the device is built with its pointer. The ParamRefs in
        // the tests name the device by the same 46.
        m_pcDevice = new CTQN29Device(m_pcCore.get(), 502, 46, CXPString("Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    CTQN29Device& d() { return *m_pcDevice; }
    const CTQN29ProcObjSet& c() { return m_pcDevice->m_cCurrentProcObjs; }

    bool bReport(int32_t lChannel, int32_t lObject, int32_t lMethod, const Bytes& payload)
    {
        CCommsMessage cMessage;
        cMessage.vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(payload.size()),
                             payload.data(), false);
        return d().bHandleChannelMessage(&cMessage, static_cast<uint32_t>(payload.size()));
    }

    // An output's settings block from the table: every band type 1 at 1 kHz, gain +3.00 dB, Q 1.41,
    // band 4 bypassed; the passes; gain, flags, lock; the limiter; the delay.
    static Bytes vecBlock(int32_t lGain, uint8_t ucFlags, int32_t lThreshold, int32_t lDelay)
    {
        // The block is 392 bytes: sixteen 20-byte bands from offset 0, the high-pass at 320, the
        // low-pass at 332, the gain at 344, the limiter at 360 and the delay at 388. The tests
        // write at fixed offsets, so a change of layout here must be carried over to them.
        Bytes v;
        for (int b = 0; b < 16; ++b)
        {
            vI32(v, 1);
            vI32(v, 100000);
            vI32(v, 300);
            vI32(v, 141);
            // Only band 4 differs from the others, so a band written to the wrong index shows up
            // in its bypass.
            vU8(v, b == 4 ? 1 : 0);
            vU8(v, 0);
            vZeros(v, 2);
        }
        for (int32_t lFrequency : {5000, 1800000})
        {
            vI32(v, 0);
            vI32(v, lFrequency);
            vU8(v, 0);
            vU8(v, 0);
            vZeros(v, 2);
        }
        vI32(v, lGain);
        // These eight bytes separate the gain from its flags, as in the single gain report.
        vZeros(v, 8);
        vU8(v, ucFlags);
        vU8(v, 0);
        vZeros(v, 2);
        vI32(v, lThreshold);
        vI32(v, 5000);
        vI32(v, 4);
        vI32(v, 600);
        vI32(v, 2);
        vI32(v, 0);
        vU8(v, 0);
        vZeros(v, 3);
        vI32(v, lDelay);
        return v;
    }

    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr;
};

} // namespace

TEST_F(TQN29Channel, AcknowledgementsAnswerAndForeignChannelsDoNot)
{
    Bytes ack;
    vI32(ack, 2222);
    EXPECT_TRUE(bReport(3, 4, 0, ack));
    Bytes delay;
    vI32(delay, 7000);
    // Outputs are numbered 0 to 15, so 16 and -1 lie just outside either end. The loop below
    // checks that the 7000 reached none of them.
    EXPECT_FALSE(bReport(16, 2, 0, delay));
    EXPECT_FALSE(bReport(-1, 2, 0, delay));
    for (uint32_t o = 0; o < 16; ++o)
        EXPECT_NE(c().m_cDelay[o].m_ulDelay, 7000u) << o;
    Bytes filter;
    vI32(filter, 18);
    vZeros(filter, 20);
    EXPECT_FALSE(bReport(2, 3, 0, filter));
}

TEST_F(TQN29Channel, SingleReportsReachTheOutputAndMarkThePreset)
{
    d().m_sDeviceInfo.ucActivePreset = 3;
    struct Row
    {
        uint8_t ucFlags;
        bool bMute;
        bool bPolarity;
    };
    // Bit 0 is the mute and bit 1 the polarity. The second row clears only bit 0, so the flags
    // must be replaced by each report, not merged into the old ones.
    for (const Row& r : {Row{3, true, true}, Row{2, false, true}})
    {
        Bytes gain;
        vI32(gain, -450);
        vZeros(gain, 8);
        vU8(gain, r.ucFlags);
        EXPECT_FALSE(bReport(6, 0, 0, gain)); // a report answers no request
        EXPECT_EQ(c().m_cOutputGain[6].m_lGain, -450);
        EXPECT_EQ((c().m_cOutputGain[6].m_ucFlags & 1) != 0, r.bMute) << int(r.ucFlags);
        EXPECT_EQ((c().m_cOutputGain[6].m_ucFlags & 2) != 0, r.bPolarity) << int(r.ucFlags);
    }
    // The high bit marks preset 3 as modified and leaves its number in place; the second report
    // does not change it further.
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0x80 | 3);

    // A limiter's threshold is reported 22.00 dB down.
    Bytes limiter;
    for (int32_t w : {-1000, 5000, 4, 600, 2, 0})
        vI32(limiter, w);
    EXPECT_FALSE(bReport(9, 4, 0, limiter));
    // The stored threshold is the reported one plus 2200: -1000 becomes 1200.
    EXPECT_EQ(c().m_cLimiter[9].cGetParameter(ParamRef{46, 9, 4, 0, 0, 0}).lValue, 1200);

    // Short reports are not read past their end.
    limiter.resize(20);
    // Clearing the low byte turns -1000 into -1024, so a short report applied by mistake would
    // leave 1176 instead of 1200.
    limiter[0] = 0;
    EXPECT_FALSE(bReport(9, 4, 0, limiter));
    EXPECT_EQ(c().m_cLimiter[9].cGetParameter(ParamRef{46, 9, 4, 0, 0, 0}).lValue, 1200);
    EXPECT_TRUE(vecQueued(d()).empty());
}

TEST_F(TQN29Channel, ABlockSetsTheOutputAndItsLinkedOutputsButNotTheirMutes)
{
    m_pcCore->m_bOnline = true;
    d().m_sDeviceInfo.ucActivePreset = 3;
    // Mask 0xE0 has bits 5, 6 and 7 set, and each member of the group carries the same mask.
    // Output 4 stays outside as the control.
    for (uint32_t o : {5u, 6u, 7u})
        d().m_sCurrentMemoryInfo.aulLinkMask[o] = 0xE0;
    EXPECT_TRUE(bReport(5, -1, 104, vecBlock(-700, 3, -1500, 12000)));
    for (uint32_t o : {5u, 6u, 7u})
    {
        EXPECT_EQ(c().m_cOutputGain[o].m_lGain, -700) << o;
        EXPECT_EQ(c().m_cDelay[o].m_ulDelay, 12000u) << o;
        EXPECT_EQ(c().m_cPEQ[o * 16 + 2].m_lGain, 300) << o;
        EXPECT_EQ(c().m_cPEQ[o * 16 + 4].m_ucBypass, 1) << o;
        EXPECT_EQ(c().m_cHPF[o].m_ulFrequency, 5000u) << o;
        // The same 22.00 dB shift applies inside a block: -1500 is stored as 700.
        EXPECT_EQ(c().m_cLimiter[o].cGetParameter(ParamRef{46, int32_t(o), 4, 0, 0, 0}).lValue, 700) << o;
    }
    // The addressed output takes both flag bits, while the linked ones keep theirs clear although
    // they took the gain.
    EXPECT_EQ(c().m_cOutputGain[5].m_ucFlags & 3, 3);
    EXPECT_EQ(c().m_cOutputGain[6].m_ucFlags & 3, 0);
    EXPECT_EQ(c().m_cOutputGain[4].m_lGain == -700, false);
    // Unlike a single report, a whole block leaves the preset unmarked.
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 3);
    EXPECT_TRUE(vecQueued(d()).empty());

    // One byte short: refused whole, and no answer.
    Bytes cut = vecBlock(-100, 0, 0, 1);
    cut.pop_back();
    EXPECT_FALSE(bReport(5, -1, 104, cut));
    EXPECT_EQ(c().m_cOutputGain[5].m_lGain, -700);
}

TEST_F(TQN29Channel, ReportsPrintTheirLinesWithTheValuesAsSent)
{
    // The lines the decoding leaves for standard output.
    const auto strLines = [this](int32_t lChannel, int32_t lObject, int32_t lMethod, const Bytes& payload)
    {
        const CFrameView cView{lChannel, lObject, lMethod, static_cast<uint32_t>(payload.size()),
                               payload.data()};
        // The frame is only prepared, never applied, so the text is read without changing the
        // device's settings.
        std::unique_ptr<CPreparedChannelFrame> pc = d().pcMakeChannelFrameDecoder()->pcPrepare(cView);
        auto* pcFrame = dynamic_cast<CInOutChannelFrameDecoder::CFrame*>(pc.get());
        // A missing frame or one of another type gives an empty string, which fails the comparison
        // instead of crashing.
        return pcFrame ? pcFrame->m_cLines.strGetText() : std::string();
    };
    Bytes gain;
    vI32(gain, -450);
    vZeros(gain, 8);
    vU8(gain, 3);
    Bytes filter;
    for (int32_t w : {2, 1, 100000, 300, 141})
        vI32(filter, w);
    vU8(filter, 1);
    // A single filter report prints its lock in decimal, so 0x10 appears as 16.
    vU8(filter, 0x10);
    Bytes limiter;
    for (int32_t w : {-1000, 5000, 4, 600, 2, 1})
        vI32(limiter, w);
    struct Row
    {
        const char* pszName;
        int32_t lChannel, lObject, lMethod;
        Bytes payload;
        const char* pszLines;
    };
    const Row rows[] = {
        {"gain: the whole flags byte", 6, 0, 0, gain, "Set Gain ch6 = -4.50, mute = 3\n"},
        {"filter: the lock byte too", 2, 3, 0, filter,
         "Filter 2 : Type=1, Freq=1000.00, Gain=3.00, Q=1.41, bypass=1, lock=16\n"},
        {"limiter: every word, the threshold as received", 9, 4, 0, limiter,
         "Limiter : Threshold=-10.00dB, Attack=5.00ms, Release=0.00ms, ClipThreshold=6.00dB, "
         "ClipRelease=0.00ms, "
         "Auto=1\n"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(strLines(r.lChannel, r.lObject, r.lMethod, r.payload), r.pszLines) << r.pszName;

    // A block: the passes and the limiter with their lock bytes, after the bands and around the gain.
    Bytes block = vecBlock(-700, 3, -1500, 12000);
    // Offset 329 is the high-pass start, 320, plus a 4-byte type, a 4-byte frequency and the
    // bypass byte. Passes in a block print their lock in hexadecimal, hence 1a below.
    block[329] = 0x1A; // high-pass lock
    block[341] = 0x02; // low-pass lock
    block[384] = 0x05; // limiter lock
    const std::string strBlock = strLines(5, -1, 104, block);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(strBlock.rfind("CTQN29Device::bHandleChannelMessage channel = 5\n", 0), 0u) << strBlock;
    const size_t nPasses = strBlock.find("HPF : ");
    ASSERT_NE(nPasses, std::string::npos) << strBlock;
    EXPECT_EQ(strBlock.substr(nPasses),
              "HPF : Type=0, Freq=50.00Hz, Bypass=0, Lock=1a\n"
              "LPF : Type=0, Freq=18000.00Hz, Bypass=0, Lock=2\n"
              "Gain = -7.00, Mute = 3, Lock=0\n"
              "Limiter : Threshold=-15.00dB, Attack=5.00ms, Release=0.00ms, ClipThreshold=6.00dB, "
              "ClipRelease=0.00ms, Auto=0, Lock=5\n"
              "Delay = 12.00ms\n");
}

namespace
{
// The family's unit-report contract, with the reports of the base's decoder.
class CTQN29UnitReportContract : public TQN29Channel
{
protected:
    CDevice& cReportDevice()
    {
        // The shared tests get their device here, so the core is put online before any report
        // arrives.
        m_pcCore->m_bOnline = true;
        return d();
    }
    std::vector<family_contract::SUnitReport> vecUnitReports()
    {
        return family_contract::vecInOutUnitReports(-1, 9);
    }
};
} // namespace

// Runs every test registered in the shared typed suite with this fixture as its type; TQN29
// becomes the prefix of their names.
INSTANTIATE_TYPED_TEST_SUITE_P(TQN29, FamilyUnitReport, CTQN29UnitReportContract);
