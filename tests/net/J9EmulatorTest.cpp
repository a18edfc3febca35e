// The emulated J9 unit on 127.0.0.1, driven by a plain UDP client: its channel read-backs, preset
// replies and meters written out by hand from the family's tables, byte for byte; frames it cannot
// take are neither answered nor taken.

#include "DeviceEmulator.h"
#include "EmulatorLoopbackTest.h"
#include "K37Layouts.h"
#include "TestUdpClient.h"
#include "families/j9/J9DeviceState.h"
#include "families/j9/J9FamilyHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

using k37::B;
using k37::Bytes;
using k37::Frame;
using k37::Text;
using k37::W;
using k37::Z;
using k37::operator+;
using namespace std::chrono_literals;

namespace
{
const Bytes kJ9EmuAck = W(2222);

class J9EmuLoopback : public CEmulatorLoopbackTest
{
protected:
    void vStart(int32_t lModel = 203)
    {
        CEmulatorLoopbackTest::vStart(cLoopbackConfig(lModel, {0x00, 0x1D, 0xC1, 0x09, 0x00, 0x01}, "Stage"));
    }

    void vModify(const std::function<void(CEmulatedDevice&, CJ9DeviceState&)>& fn)
    {
        vModifyUnit<CJ9DeviceState>(&CJ9FamilyHandler::pcGetState, fn);
    }

    uint8_t ucActive()
    {
        uint8_t uc = 0;
        m_pcEmu->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                { uc = d.ucGetInfoByte(CJ9FamilyHandler::INFO_ACTIVE_PRESET); });
        return uc;
    }

    CJ9DeviceState cState()
    {
        CJ9DeviceState s;
        m_pcEmu->vInspectDevice(0, [&](const CEmulatedDevice& d) { s = *CJ9FamilyHandler::pcGetState(d); });
        return s;
    }
};

// A read-back's parametric band: type, frequency, gain, Q, bypass, lock, two bytes.
Bytes J9Band(int32_t type, uint32_t freq, int32_t gain = 0, uint32_t q = 300, int bypass = 0, int lock = 0)
{
    return W(type) + W(freq) + W(gain) + W(q) + B({bypass, lock}) + Z(2);
}

// A read-back's crossover: type, frequency, bypass, lock, two bytes.
Bytes J9Crossover(int32_t type, uint32_t freq, int bypass = 0, int lock = 0)
{
    return W(type) + W(freq) + B({bypass, lock}) + Z(2);
}

const uint32_t kJ9Bands[8] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};
} // namespace

TEST_F(J9EmuLoopback, ChannelReadBacksAsTheRecordTablesLayThemOut)
{
    vStart(223); // two inputs, four outputs
    vModify(
        [](CEmulatedDevice&, CJ9DeviceState& s)
        {
            CJ9EmulatedImage& c = *s.pcImage(0);
            c.m_acGain[1] = SEmuGain{-350, 0, 0, 0x02, 0};
            c.m_acInputPEQ[1][5].ucBypass = 1;
            c.m_acInputHighPass[1].ulFrequency = 8000;
            c.m_acCompressor[1] = SEmuCompressor{-500, 4, 20000, 500000, 200, 0};
            c.m_acDelay[1].ulDelay = 1500;
            c.m_acGain[5] = SEmuGain{-120, 0, 0, 0x01, 1};
            c.m_acMatrix[1][3] = SEmuGain{-600, 0, 0, 0x01, 1};
            c.m_acOutputPEQ[3][0].lGain = 250;
            c.m_acOutputLowPass[3].ucLock = 1;
            c.m_acLimiter[3] = SEmuLimiter{-300, 30000, 16, 200, 16, 1, 1};
            c.m_acDelay[5] = SEmuDelay{2500, 0, 1};
        });

    Bytes input = W(-350) + Z(8) + B({2, 0}) + Z(2);
    for (int b = 0; b < 6; ++b)
        input = input + J9Band(0, kJ9Bands[b], 0, 300, b == 5 ? 1 : 0);
    input = input + J9Crossover(108, 8000) + W(-500) + W(20000) + W(500000) + W(200) + W(4) + Z(92) + W(1500);
    ASSERT_EQ(input.size(), 264u);
    EXPECT_EQ(Ask(Frame(1, -1, 104, W(0))), Frame(1, -1, 104, input));

    // Output 4 is channel 5; its crossovers start at 176 + 16 x 2 = 208.
    Bytes output = W(-120) + Z(8) + B({1, 1}) + Z(2) + W(0) + Z(8) + B({0, 0}) + Z(2) + W(-600) + Z(8) +
                   B({1, 1}) + Z(2);
    for (int b = 0; b < 8; ++b)
        output = output + J9Band(0, kJ9Bands[b], b == 0 ? 250 : 0);
    ASSERT_EQ(output.size(), 208u);
    output = output + J9Crossover(108, 1000) + J9Crossover(208, 2000000, 1, 1) + Z(88) + W(-300) + W(30000) +
             W(16) + W(200) + W(16) + W(1) + B({1}) + Z(3) + W(2500) + W(0) + B({1}) + Z(3);
    ASSERT_EQ(output.size(), 208u + 152u);
    EXPECT_EQ(Ask(Frame(5, -1, 104, W(0))), Frame(5, -1, 104, output));

    // A channel the model does not have.
    vStart(203);
    vExpectUnanswered(Frame(4, -1, 104, W(0)));
}

TEST_F(J9EmuLoopback, ParameterFramesAreTakenOnlyWhole)
{
    vStart(203);
    // Store preset 3 so that a change marks it (active preset byte 2, then bit 7).
    Bytes names;
    for (const char* n :
         {"Input A", "Input B", "Output -1", "Output 0", "Output 1", "Output 2", "Output 3", "Output 4"})
        names = names + Text(n, 12);
    const Bytes store = W(2) + W(148) + Text("Sermon", 44) + names + B({3, 3, 4, 8, 1, 2, 4, 8});
    EXPECT_EQ(Ask(Frame(-1, 0, 114, store)), Frame(-1, 0, 114, kJ9EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(25) + B({0, 0, 1}) + Z(22)));
    // The record keeps the sample rate between the channel names and the link bytes.
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(3))), Frame(-1, 0, 119,
                                                  W(3) + W(168) + Text("Sermon", 44) + names + W(96000) +
                                                      Z(4) + B({3, 3, 4, 8, 1, 2, 4, 8}) + Z(12)));

    // A mute alone leaves the preset unmarked; a gain marks it.
    const Bytes muted = W(0) + B({1, 0}) + W(0) + W(0);
    EXPECT_EQ(Ask(Frame(2, 0, 1, muted)), Frame(2, 0, 1, kJ9EmuAck));
    EXPECT_EQ(ucActive(), 2);
    EXPECT_EQ(Ask(Frame(2, 0, 0, W(-900) + B({1, 0}) + W(0) + W(0))), Frame(2, 0, 0, kJ9EmuAck));
    EXPECT_EQ(ucActive(), 0x82);

    struct
    {
        const char* pszWhy;
        Bytes frame;
    } const refused[] = {
        {"gain one byte short", Frame(0, 0, 0, W(-100) + B({0, 0}) + W(0) + B({0, 0, 0}))},
        {"channel 4 on a two-output model", Frame(4, 0, 0, W(-100) + B({0, 0}) + W(0) + W(0))},
        {"input HPF is band 6, not 8", Frame(0, 3, 0, W(0) + W(1000) + W(100) + W(108) + W(8) + B({0, 0}))},
        {"compressor on an output", Frame(2, 5, 0, W(0) + W(4) + W(1) + W(1) + W(0) + B({0}))},
        {"matrix input 2 on a two-input model", Frame(3, 1, 0, W(7) + W(2) + W(0) + B({0, 0}) + W(0) + W(0))},
        {"section of the wrong size", Frame(-1, 0, 126, W(0) + W(0) + W(10) + Z(10))},
        {"preset slot 25", Frame(-1, 0, 115, W(25))},
    };
    const CJ9DeviceState before = cState();
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.pszWhy);
        vExpectUnanswered(r.frame);
    }
    const CJ9DeviceState after = cState();
    EXPECT_EQ(after.m_ulRefused, before.m_ulRefused + std::size(refused));
    EXPECT_EQ(after.m_acImages, before.m_acImages);
    EXPECT_EQ(after.pcImage(0)->m_acGain[2].lGain, -900);
}

TEST_F(J9EmuLoopback, PresetsGoThroughRecordsAndSectionsAndRecallByTheirFlags)
{
    vStart(203);
    vModify(
        [](CEmulatedDevice&, CJ9DeviceState& s)
        {
            s.m_cPresets.vSetUsed(0, true);
            s.pcImage(1)->m_acGain[0].lGain = -1000; // input A
            s.pcImage(1)->m_acGain[3].lGain = -2000; // output 2
            s.pcImage(1)->m_acMatrix[1][0].lGain = -500;
            CJ9DeviceState::vSetName(*s.pcRecord(1), "Matinee");
            CJ9DeviceState::vSetWord(*s.pcRecord(1), CJ9DeviceState::RECORD_RECALL_FLAGS,
                                     0x0B); // outputs, inputs kept; mute
        });
    // The memory record: number, 168, the record.
    const Bytes r = Ask(Frame(-1, 0, 119, W(1)));
    ASSERT_EQ(r.size(), 16u + 8 + 168);
    EXPECT_EQ(Bytes(r.begin() + 16, r.begin() + 24 + 44), W(1) + W(168) + Text("Matinee", 44));
    EXPECT_EQ(Bytes(r.begin() + 24 + 44, r.begin() + 24 + 68), Text("Input A", 12) + Text("Input B", 12));
    EXPECT_EQ(Bytes(r.begin() + 24 + 140, r.begin() + 24 + 164),
              W(96000) + Z(4) + B({1, 2, 4, 8, 1, 2, 4, 8}) + W(0x0B) + Z(4));

    // Section 1 of preset index 0: four outputs of gain, two matrix gains, eight bands, two
    // crossovers, two dynamic-EQ bands, limiter and delay (16 + 32 + 128 + 16 + 88 + 28 + 12 bytes).
    const Bytes sec = Ask(Frame(-1, 0, 120, W(0) + W(1)));
    ASSERT_EQ(sec.size(), 16u + 12 + 4 * 320);
    EXPECT_EQ(Bytes(sec.begin() + 16, sec.begin() + 28 + 48),
              W(0) + W(1) + W(1280) + W(0) + Z(12) + W(0) + Z(12) + W(-500) + Z(12));
    EXPECT_EQ(Bytes(sec.begin() + 28 + 320, sec.begin() + 28 + 324), W(-2000)); // output 2's gain
    // A section written back whole is taken.
    EXPECT_EQ(Ask(Frame(-1, 0, 126, W(2) + Bytes(sec.begin() + 20, sec.end()))),
              Frame(-1, 0, 126, kJ9EmuAck));
    EXPECT_EQ(cState().pcImage(2)->m_acGain[3].lGain, -2000);
    EXPECT_TRUE(cState().m_cPresets.bIsUsed(1));

    // Recall with inputs kept (bit 1) and outputs kept (bit 3): only the matrix moves; outputs muted.
    EXPECT_EQ(Ask(Frame(-1, 0, 115, W(0))), Frame(-1, 0, 115, kJ9EmuAck));
    const CJ9DeviceState s = cState();
    EXPECT_EQ(s.pcImage(0)->m_acGain[0].lGain, 0);
    EXPECT_EQ(s.pcImage(0)->m_acGain[3].lGain, 0);
    EXPECT_EQ(s.pcImage(0)->m_acMatrix[1][0].lGain, -500);
    EXPECT_EQ(s.pcImage(0)->m_acGain[2].ucFlags & 1, 1);
    EXPECT_EQ(s.pcImage(0)->m_acGain[3].ucFlags & 1, 1);
    EXPECT_EQ(ucActive(), 0);
    // Deleting the active preset leaves none active.
    EXPECT_EQ(Ask(Frame(-1, 0, 116, W(0))), Frame(-1, 0, 116, kJ9EmuAck));
    EXPECT_EQ(ucActive(), 0xFF);
}

// The program sends a linked change for the addressed channel only and keeps the linked channels in
// step on its own side: the unit follows its link bytes (127) itself, or a read-back after going
// offline and online again would undo the linked channels' changes.
TEST_F(J9EmuLoopback, LinkedChannelsFollowTheAddressedOneOnTheirSide)
{
    vStart(223); // two inputs, four outputs: channels 0-1 and 2-5
    // Inputs A and B linked; outputs 1 and 2 linked; outputs 3 and 4 alone.
    EXPECT_EQ(Ask(Frame(-1, 0, 127, B({3, 3, 0, 0, 3, 3, 4, 8}))), Frame(-1, 0, 127, kJ9EmuAck));

    // A level moves the linked input's level; mute and polarity stay each channel's own.
    EXPECT_EQ(Ask(Frame(0, 0, 0, W(1090) + B({0, 0}) + W(0) + W(0))), Frame(0, 0, 0, kJ9EmuAck));
    EXPECT_EQ(Ask(Frame(0, 0, 1, W(1090) + B({1, 0}) + W(0) + W(0))), Frame(0, 0, 1, kJ9EmuAck));
    EXPECT_EQ(Ask(Frame(0, 2, 0, W(5000) + W(0) + B({0}))), Frame(0, 2, 0, kJ9EmuAck));
    EXPECT_EQ(Ask(Frame(0, 5, 0, W(-1000) + W(4) + W(4500) + W(72000) + W(400) + B({0}))),
              Frame(0, 5, 0, kJ9EmuAck));
    // Output 2 (channel 3): a band and the limiter reach output 1; the matrix stays per output.
    EXPECT_EQ(Ask(Frame(3, 3, 0, W(-600) + W(100000) + W(200) + W(2) + W(4) + B({0, 0}))),
              Frame(3, 3, 0, kJ9EmuAck));
    EXPECT_EQ(Ask(Frame(3, 4, 0, W(800) + W(1) + W(2) + W(400) + W(16) + W(0) + B({0}))),
              Frame(3, 4, 0, kJ9EmuAck));
    EXPECT_EQ(Ask(Frame(3, 1, 0, W(-700) + B({0, 0}) + W(0) + W(0))), Frame(3, 1, 0, kJ9EmuAck));
    // Output 3 is linked with nothing.
    EXPECT_EQ(Ask(Frame(4, 0, 0, W(-300) + B({0, 0}) + W(0) + W(0))), Frame(4, 0, 0, kJ9EmuAck));

    const CJ9DeviceState st = cState();
    const CJ9EmulatedImage& c = *st.pcImage(0);
    EXPECT_EQ(c.m_acGain[0].lGain, 1090);
    EXPECT_EQ(c.m_acGain[1].lGain, 1090);
    EXPECT_EQ(c.m_acGain[0].ucFlags & 1, 1);
    EXPECT_EQ(c.m_acGain[1].ucFlags & 1, 0);
    EXPECT_EQ(c.m_acDelay[1].ulDelay, 5000u);
    EXPECT_EQ(c.m_acCompressor[1], c.m_acCompressor[0]);
    EXPECT_EQ(c.m_acCompressor[1].ulRelease, 72000u);
    EXPECT_EQ(c.m_acOutputPEQ[0][4], c.m_acOutputPEQ[1][4]);
    EXPECT_EQ(c.m_acOutputPEQ[0][4].lGain, -600);
    EXPECT_EQ(c.m_acLimiter[0], c.m_acLimiter[1]);
    EXPECT_EQ(c.m_acLimiter[0].lThreshold, 800);
    EXPECT_EQ(c.m_acMatrix[0][1].lGain, -700);
    EXPECT_EQ(c.m_acMatrix[0][0].lGain, 0);
    EXPECT_EQ(c.m_acGain[4].lGain, -300);
    for (int ch : {2, 3, 5})
        EXPECT_EQ(c.m_acGain[ch].lGain, 0) << "channel " << ch;
    // The inputs' delays did not reach the outputs.
    EXPECT_EQ(c.m_acDelay[2].ulDelay, 0u);
}

// The program repeats every method of a linked channel's gain but its mute and polarity: the extra
// levels and the lock byte reach the linked input, from the addressed one's whole form.
TEST_F(J9EmuLoopback, ALinkedGainTakesEveryMethodButMuteAndPolarity)
{
    vStart(223);
    EXPECT_EQ(Ask(Frame(-1, 0, 127, B({3, 3, 4, 8, 1, 2, 4, 8}))), Frame(-1, 0, 127, kJ9EmuAck));
    // Gain form: level, flags, lock, extra level 1, extra level 2.
    const Bytes frames[] = {
        Frame(0, 0, 4, W(0) + B({0, 0}) + W(-500) + W(0)),      // extra level 1 of A: B's too
        Frame(1, 0, 5, W(0) + B({0, 0}) + W(-500) + W(300)),    // extra level 2 of B: A's too
        Frame(0, 0, 2, W(0) + B({2, 0}) + W(-500) + W(300)),    // polarity of A alone
        Frame(0, 0, 6, W(0) + B({2, 0x81}) + W(-500) + W(300)), // lock byte of A: B's too
    };
    for (const Bytes& f : frames)
        EXPECT_EQ(Ask(f), Bytes(f.begin(), f.begin() + 12) + W(4) + kJ9EmuAck);
    const CJ9DeviceState st = cState();
    const CJ9EmulatedImage& c = *st.pcImage(0);
    for (int ch : {0, 1})
    {
        EXPECT_EQ(c.m_acGain[ch].lExtra1, -500) << "input " << ch;
        EXPECT_EQ(c.m_acGain[ch].lExtra2, 300) << "input " << ch;
        EXPECT_EQ(c.m_acGain[ch].ucLock, 0x81) << "input " << ch;
    }
    EXPECT_EQ(c.m_acGain[0].ucFlags, 2);
    EXPECT_EQ(c.m_acGain[1].ucFlags, 0);
}

TEST_F(J9EmuLoopback, MetersCarryTheInputsThenTheOutputs)
{
    vStart(203);
    EXPECT_EQ(Ask(Frame(-1, 0, 1066, W(0))), Frame(-1, 0, 1066, kJ9EmuAck)); // makes us the peer
    vModify(
        [](CEmulatedDevice&, CJ9DeviceState& s)
        {
            s.m_aulLevel.fill(0x00800000);
            s.m_aulCompressorReduction[1] = 0x00400000;
            s.m_aulDynEQReduction[3][1] = 0x00300000; // output 2, band 1
            s.m_aulLimiterReduction[0] = 0x00100000;
            s.pcImage(0)->m_acGain[3].ucFlags = 1; // output 2 muted: no signal
        });
    m_pcEmu->vSetStatusRate(0, 50);
    const Bytes r = Receive();
    m_pcEmu->vSetStatusRate(0, 0);
    const uint32_t N = 0x01000000; // a reduction meter that reduces nothing (2^24)
    const Bytes want = W(0x00800000) + W(N) + W(N) + W(N) + W(0x00800000) + W(0x00400000) + W(N) + W(N) +
                       W(N) + W(N) + W(N) + W(0x00300000) + W(N) + W(N) + W(N) + W(N) + W(0x00100000) + W(N) +
                       W(N) + W(N) + W(0x00800000) + W(0xFFFFFFFF) + W(0x00800000) + W(0x00800000);
    EXPECT_EQ(r, Frame(-1, 0, 111, want));
    while (!Receive(100).empty())
    {
    }
}

// Where the unit's presets follow rules of their own: an unused preset's recall is acknowledged and
// changes nothing; a store keeps the names as they came (the preset name's last byte zero), a rename
// keeps the name as text; a deleted preset keeps its name; eight channel names whatever the model;
// the recall options, lock word and restriction flags are not the unit's.
TEST_F(J9EmuLoopback, PresetNamesAndRequestsFollowTheUnitsOwnRules)
{
    vStart(223); // two inputs, four outputs
    EXPECT_EQ(Ask(Frame(-1, 0, 115, W(4))), Frame(-1, 0, 115, kJ9EmuAck));
    EXPECT_EQ(ucActive(), 0xFF);
    vExpectUnanswered(Frame(-1, 0, 115, W(25)));

    Bytes name = Text("Evening", 44);
    name[20] = 'x'; // after the terminator
    name[43] = 'y';
    Bytes names = Text("Vox", 12) + Text("Keys", 12);
    for (int i = 0; i < 6; ++i)
        names = names + Bytes(12, uint8_t('a' + i)); // twelve letters, no terminator
    const Bytes links = B({3, 3, 4, 8, 1, 2, 4, 8});
    Bytes kept = name;
    kept[43] = 0;
    const Bytes rest = W(96000) + Z(4) + links + Z(12);
    EXPECT_EQ(Ask(Frame(-1, 0, 114, W(4) + W(148) + name + names + links)), Frame(-1, 0, 114, kJ9EmuAck));
    EXPECT_EQ(ucActive(), 4);
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(5))), Frame(-1, 0, 119, W(5) + W(168) + kept + names + rest));

    Bytes renamed = Text("Late", 44);
    renamed[10] = 'z';
    EXPECT_EQ(Ask(Frame(-1, 0, 117, W(4) + W(44) + renamed)), Frame(-1, 0, 117, kJ9EmuAck));
    // Recall options are kept and acknowledged by the generic device; the record does not change.
    EXPECT_EQ(Ask(Frame(-1, 0, 134, W(4) + W(0x0B))), Frame(-1, 0, 134, kJ9EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 131, W(5))), Frame(-1, 0, 131, kJ9EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 116, W(4))), Frame(-1, 0, 116, kJ9EmuAck));
    EXPECT_EQ(ucActive(), 0xFF);
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(25) + Z(25)));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(5))),
              Frame(-1, 0, 119, W(5) + W(168) + Text("Late", 44) + names + rest));

    // The current channel names: eight of them, no routing byte.
    EXPECT_EQ(Ask(Frame(-1, 0, 122, W(96) + names)), Frame(-1, 0, 122, kJ9EmuAck));
    vExpectUnanswered(Frame(-1, 0, 122, W(97) + names + B({1})));
    const Bytes cur = Ask(Frame(-1, 0, 119, W(0)));
    ASSERT_EQ(cur.size(), 16u + 8 + 168);
    EXPECT_EQ(Bytes(cur.begin() + 24 + 44, cur.begin() + 24 + 140), names);
}
