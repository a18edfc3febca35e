// The emulated RZ6 unit on 127.0.0.1, driven by a plain UDP client: device information, memory records,
// settings blocks, channel read-backs, FIR data and presets written out by hand from the family's
// tables, byte for byte; frames it cannot take are neither answered nor taken.

#include "DeviceEmulator.h"
#include "EmulatorLoopbackTest.h"
#include "K37Layouts.h"
#include "TestUdpClient.h"
#include "families/rz6/RZ6DeviceState.h"
#include "families/rz6/RZ6FamilyHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using k37::B;
using k37::BandBlock;
using k37::CompBlock;
using k37::CompMsg;
using k37::DelayBlock;
using k37::DelayMsg;
using k37::DEQBlock;
using k37::DEQMsg;
using k37::FilterMsg;
using k37::Frame;
using k37::GainBlock;
using k37::GainMsg;
using k37::LimiterBlock;
using k37::LimiterMsg;
using k37::MatrixMsg;
using k37::Text;
using k37::W;
using k37::XoverBlock;
using k37::Z;
using k37::operator+;
using namespace std::chrono_literals;

namespace
{
using Bytes = k37::Bytes;
const Bytes kRZ6EmuAck = W(2222);
const uint32_t kRZ6InBands[8] = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
const uint32_t kRZ6OutBands[16] = {3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
                                   50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// The 84-byte information block after the model word and the spare word.
Bytes RZ6EmuInfo(int32_t model, int activePreset = 0)
{
    return W(model) + W(0) + Text("Rack C 1", 50) + Z(2) + B({0x00, 0x1D, 0xC1, 0x61, 0x00, 0x01}) + Z(2) +
           W(10203004) + W(96000) + W(0) + W(0) + W(0) + B({0, 0, 64, activePreset});
}

// The memory record of a reset unit.
Bytes RZ6EmuRecord(const std::string& name)
{
    Bytes b = Text(name, 64);
    for (char c = 'A'; c <= 'D'; ++c)
        b = b + Text(std::string("Input ") + c, 12);
    for (int o = 1; o <= 8; ++o)
        b = b + Text("Output " + std::to_string(o), 12);
    return b + W(96000) + W(0) + W(0) + W(0) + B({0, 0, 0, 0}) +
           B({1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128}) + Z(16);
}

Bytes RZ6EmuGEQBlock()
{
    return Z(112) + B({0, 0}) + Z(2);
}

// The blocks of a reset unit, from the block table.
Bytes RZ6EmuDefaultBlock(int block)
{
    Bytes b;
    if (block == 0)
        for (int i = 0; i < 4; ++i)
            b = b + GainBlock(0) + CompBlock() + DEQBlock() + DEQBlock() + DEQBlock();
    else if (block == 1)
        for (int i = 0; i < 4; ++i)
        {
            for (uint32_t f : kRZ6InBands)
                b = b + BandBlock(f);
            b = b + XoverBlock(1000, 108) + RZ6EmuGEQBlock();
        }
    else if (block == 2)
    {
        for (int o = 0; o < 8; ++o) // A and C feed the odd outputs, B and D the even ones
            for (int k = 0; k < 4; ++k)
                b = b + GainBlock(0, (k + o) % 2);
        for (int c = 0; c < 12; ++c)
            b = b + DelayBlock();
    }
    else
        for (int o = 0; o < 4; ++o)
        {
            for (uint32_t f : kRZ6OutBands)
                b = b + BandBlock(f);
            b = b + XoverBlock(1000, 108) + XoverBlock(2000000, 208, 1) + GainBlock(0) + LimiterBlock();
        }
    return b;
}

// Read-back record pieces.
Bytes RZ6EmuBandRec(int type, uint32_t freq, int32_t gain = 0, uint32_t q = 300, int bypass = 0, int lock = 0)
{
    return W(type) + W(freq) + W(gain) + W(q) + B({bypass, lock}) + Z(2);
}
Bytes RZ6EmuPassRec(int type, uint32_t freq, int bypass = 0, int lock = 0)
{
    return W(type) + W(freq) + B({bypass, lock}) + Z(2);
}
Bytes RZ6EmuDEQRec(int type = 0, uint32_t freq = 100000, int32_t gain = 1200, uint32_t q = 300,
                   int enable = 1, int32_t thr = 0, uint32_t attack = 45000, uint32_t release = 720000,
                   int32_t knee = 0, uint32_t ratio = 8, uint32_t mode = 0x80000002u)
{
    return W(type) + W(freq) + W(gain) + W(q) + B({enable}) + Z(3) + W(thr) + W(attack) + W(release) +
           W(knee) + W(ratio) + W(mode);
}

class RZ6EmuLoopback : public CEmulatorLoopbackTest
{
protected:
    void vStart(int32_t lModel = 301)
    {
        CEmulatorLoopbackTest::vStart(
            cLoopbackConfig(lModel, {0x00, 0x1D, 0xC1, 0x61, 0x00, 0x01}, "Rack C"));
    }

    void vModify(const std::function<void(CEmulatedDevice&, CRZ6DeviceState&)>& fn)
    {
        vModifyUnit<CRZ6DeviceState>(&CRZ6FamilyHandler::pcGetState, fn);
    }
    void vInspect(const std::function<void(const CEmulatedDevice&, const CRZ6DeviceState&)>& fn)
    {
        vInspectUnit<CRZ6DeviceState>(&CRZ6FamilyHandler::pcGetState, fn);
    }
};
} // namespace

TEST_F(RZ6EmuLoopback, DiscoveryInformationAndNetworkSettingsOfEveryKindOfModel)
{
    for (int32_t model : {235, 240, 241, 301, 318, 324})
    {
        SCOPED_TRACE(model);
        vStart(model);
        vSendTo(m_pcEmu->cGetDiscoveryEndpoint(0), Frame(-1, 0, 104, W(0)));
        EXPECT_EQ(Receive(), Frame(-1, 0, 104, RZ6EmuInfo(model)));
        EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ6EmuInfo(model)));
        // DHCP, the unit's own address and prefix.
        EXPECT_EQ(Ask(Frame(-1, 0, 241, W(0))), Frame(-1, 0, 241, B({0, 127, 0, 0, 1, 8})));
    }
    EXPECT_EQ(Ask(Frame(-1, 0, 188, B({1, 10, 0, 0, 9, 16}))), Frame(-1, 0, 188, kRZ6EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 241, W(0))), Frame(-1, 0, 241, B({1, 10, 0, 0, 9, 16})));
}

TEST_F(RZ6EmuLoopback, AResetUnitsRecordsAndBlocksAsTheTablesLayThemOut)
{
    vStart();
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(100) + Z(100)));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))),
              Frame(-1, 0, 119, W(0) + W(256) + RZ6EmuRecord("Current Settings")));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(100))),
              Frame(-1, 0, 119, W(100) + W(256) + RZ6EmuRecord("Preset 100")));
    const size_t sizes[5] = {688, 1008, 656, 1264, 1264};
    for (int block : {0, 1, 3, 4, 2})
    {
        SCOPED_TRACE(block);
        ASSERT_EQ(RZ6EmuDefaultBlock(block).size(), sizes[block]);
        // No length word: the packed objects follow the preset and the block.
        EXPECT_EQ(Ask(Frame(-1, 0, 120, W(99) + W(block))),
                  Frame(-1, 0, 120, W(99) + W(block) + RZ6EmuDefaultBlock(block)));
    }
}

TEST_F(RZ6EmuLoopback, RecordsAndBlocksWrittenAreReadBackAndMakeAPresetUsed)
{
    vStart();
    Bytes rec = RZ6EmuRecord("Stage left");
    rec[216] = 0x0B; // recall flags
    rec[224] = 3;    // version
    EXPECT_EQ(Ask(Frame(-1, 0, 125, W(7) + W(256) + rec)), Frame(-1, 0, 125, kRZ6EmuAck));
    for (int block = 0; block < 5; ++block)
    {
        Bytes b = RZ6EmuDefaultBlock(block);
        b[5] = static_cast<uint8_t>(block + 1); // something of each block's own
        EXPECT_EQ(Ask(Frame(-1, 0, 126, W(7) + W(block) + W(int64_t(b.size())) + b)),
                  Frame(-1, 0, 126, kRZ6EmuAck));
        EXPECT_EQ(Ask(Frame(-1, 0, 120, W(6) + W(block))), Frame(-1, 0, 120, W(6) + W(block) + b));
    }
    Bytes used = Z(100);
    used[6] = 1;
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(100) + used));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(7))), Frame(-1, 0, 119, W(7) + W(256) + rec));
    // The current settings take a block too, and are never read with 120.
    Bytes b2 = RZ6EmuDefaultBlock(2);
    b2[512] = 0x10; // delay of input A: 16 us
    EXPECT_EQ(Ask(Frame(-1, 0, 126, W(0) + W(2) + W(656) + b2)), Frame(-1, 0, 126, kRZ6EmuAck));
    vInspect([](const CEmulatedDevice&, const CRZ6DeviceState& s)
             { EXPECT_EQ(s.m_cCurrent.ulGetDelay(0), 16u); });
}

TEST_F(RZ6EmuLoopback, ParameterFramesReachTheChannelReadBacks)
{
    vStart();
    // Input B: gain and mute, compressor, dynamic-EQ band 2, band 3, the high-pass, a GEQ band and its
    // bypass, the delay.
    const std::vector<Bytes> in = {
        Frame(1, 0, 0, GainMsg(-600)),
        Frame(1, 0, 1, GainMsg(-600, 1)),
        Frame(1, 5, 0, CompMsg(-1000, 4, 2000, 300000, 200)),
        Frame(1, 6, 0, DEQMsg(2, 900, 250000, 150, 1, -500, 3, 1000, 50000, 100, 0x10000001u, 0)),
        Frame(1, 3, 0, FilterMsg(-300, 160000, 200, 0, 3, 1)),
        Frame(1, 3, 0, FilterMsg(0, 8000, 100, 104, 8)),
        Frame(1, 11, 0, W(5) + W(-400)),
        Frame(1, 11, 1, B({1, 0, 0, 0})),
        Frame(1, 2, 0, DelayMsg(1500)),
    };
    for (const Bytes& f : in)
        EXPECT_EQ(Ask(f), Bytes(f.begin(), f.begin() + 12) + W(4) + kRZ6EmuAck);
    Bytes inBands;
    for (int k = 0; k < 8; ++k)
        inBands =
            inBands + (k == 3 ? RZ6EmuBandRec(0, 160000, -300, 200, 1) : RZ6EmuBandRec(0, kRZ6InBands[k]));
    const Bytes geq = Z(20) + W(-400) + Z(88);
    const Bytes inRec = W(-600) + W(0) + W(0) + B({1}) + Z(3) + W(-1000) + W(2000) + W(300000) + W(200) +
                        W(4) + W(0) + RZ6EmuDEQRec() + RZ6EmuDEQRec() +
                        RZ6EmuDEQRec(1, 250000, 900, 150, 0, -500, 1000, 50000, 100, 3, 0x10000001u) +
                        inBands + W(104) + W(8000) + B({0}) + Z(3) + geq + B({1}) + Z(3) + W(1500);
    ASSERT_EQ(inRec.size(), 464u);
    EXPECT_EQ(Ask(Frame(1, -1, 104, W(0))), Frame(1, -1, 104, inRec));

    // Output 7 (channel 10): gain with polarity and lock, band 15, the low-pass, the limiter, the
    // cross-points of input D (with the reference words) and input A (without them), the delay.
    const std::vector<Bytes> out = {
        Frame(10, 0, 0, GainMsg(-200, 2, 3)),
        Frame(10, 3, 0, FilterMsg(500, 300000, 400, 0, 15, 0, 1)),
        Frame(10, 3, 0, FilterMsg(0, 1800000, 100, 204, 17, 0, 0)),
        Frame(10, 4, 0, LimiterMsg(-800, 2000, 8, 600, 4, 0, 1)),
        Frame(10, 1, 0, MatrixMsg(7, 3, -1200, 0)),
        Frame(10, 1, 0, GainMsg(-300, 1)),
        Frame(10, 2, 0, DelayMsg(2500, 7, 1)),
    };
    for (const Bytes& f : out)
        EXPECT_EQ(Ask(f), Bytes(f.begin(), f.begin() + 12) + W(4) + kRZ6EmuAck);
    Bytes outBands;
    for (int k = 0; k < 16; ++k)
        outBands = outBands +
                   (k == 15 ? RZ6EmuBandRec(0, 300000, 500, 400, 0, 1) : RZ6EmuBandRec(0, kRZ6OutBands[k]));
    const Bytes outRec = outBands + RZ6EmuPassRec(108, 1000) + RZ6EmuPassRec(204, 1800000) + W(-200) + W(0) +
                         W(0) + B({2, 3}) + Z(2) + W(-800) + W(2000) + W(8) + W(600) + W(4) + W(0) + B({1}) +
                         Z(3) + W(-300) + Z(8) + B({1}) + Z(3) + W(0) + Z(8) + B({1}) + Z(3) + W(0) + Z(8) +
                         B({0}) + Z(3) + W(-1200) + Z(8) + B({0}) + Z(3) + W(2500) + W(7) + B({1}) + Z(3);
    ASSERT_EQ(outRec.size(), 464u);
    EXPECT_EQ(Ask(Frame(10, -1, 104, W(0))), Frame(10, -1, 104, outRec));
    vInspect([](const CEmulatedDevice&, const CRZ6DeviceState& s) { EXPECT_EQ(s.m_ulRefused, 0u); });
}

// The routing wizard links channels (the inputs a crossover takes, its outputs by band), and the program
// then sends a change of a linked channel for that channel alone: the unit repeats it on the channels
// its link bytes tie to it (gains with their mute and polarity), or they read back unchanged after
// going offline and online again.
TEST_F(RZ6EmuLoopback, LinkedChannelsFollowTheAddressedOneButNotInTheMatrix)
{
    vStart();
    Bytes links = Z(12);
    for (int c = 0; c < 12; ++c)
        links[size_t(c)] = uint8_t(1 << (c < 4 ? c : c - 4));
    links[0] = links[1] = 0x03; // inputs A and B
    links[4] = links[6] = 0x05; // outputs 1 and 3
    EXPECT_EQ(Ask(Frame(-1, 0, 127, links)), Frame(-1, 0, 127, kRZ6EmuAck));

    const std::vector<Bytes> frames = {
        Frame(1, 0, 0, GainMsg(-600)),          Frame(1, 0, 1, GainMsg(-600, 1)),
        Frame(1, 2, 0, DelayMsg(1500)),         Frame(6, 2, 0, DelayMsg(2500)),
        Frame(4, 1, 0, MatrixMsg(7, 3, -1200)), Frame(5, 0, 0, GainMsg(-300)),
    };
    for (const Bytes& f : frames)
        EXPECT_EQ(Ask(f), Bytes(f.begin(), f.begin() + 12) + W(4) + kRZ6EmuAck);
    vInspect(
        [](const CEmulatedDevice&, const CRZ6DeviceState& s)
        {
            const CRZ6EmulatedImage& c = s.m_cCurrent;
            EXPECT_EQ(c.lGetGain(0), -600);
            EXPECT_EQ(c.ucGetGainFlags(0) & 1, 1);
            EXPECT_EQ(c.ulGetDelay(0), 1500u);
            EXPECT_EQ(c.ulGetDelay(4), 2500u);
            EXPECT_EQ(c.lGetMatrixGain(3, 0), -1200);
            EXPECT_NE(c.lGetMatrixGain(3, 2), -1200);
            EXPECT_EQ(c.lGetGain(5), -300);
            for (int ch : {2, 3, 4, 6, 7})
                EXPECT_EQ(c.lGetGain(ch), 0) << "channel " << ch;
            EXPECT_EQ(c.ulGetDelay(2), 0u);
            EXPECT_EQ(s.m_ulRefused, 0u);
        });
}

// The program repeats each method of a channel gain on the linked channels on its own: a level, a
// mute or a polarity. A gain frame carries the addressed channel's whole form, of which a linked
// channel takes only what the method names: inputs A (muted) and B (inverted) linked afterwards keep
// their own mute and polarity through level changes, and a mute leaves the other's polarity alone.
TEST_F(RZ6EmuLoopback, ALinkedChannelTakesOnlyTheGainMethodTheFrameNames)
{
    vStart();
    Bytes links = Z(12);
    for (int c = 0; c < 12; ++c)
        links[size_t(c)] = uint8_t(1 << (c < 4 ? c : c - 4));
    const auto vSend = [this](const Bytes& f)
    { EXPECT_EQ(Ask(f), Bytes(f.begin(), f.begin() + 12) + W(4) + kRZ6EmuAck); };
    vSend(Frame(0, 0, 1, GainMsg(0, 1))); // A muted, alone
    vSend(Frame(1, 0, 2, GainMsg(0, 2))); // B inverted, alone
    links[0] = links[1] = 0x03;           // then A and B linked
    EXPECT_EQ(Ask(Frame(-1, 0, 127, links)), Frame(-1, 0, 127, kRZ6EmuAck));
    vSend(Frame(0, 0, 0, GainMsg(-600, 1))); // level of A: B's level alone
    vSend(Frame(1, 0, 0, GainMsg(-900, 2))); // level of B: A's level alone
    vSend(Frame(0, 0, 1, GainMsg(-900, 0))); // A unmuted: B's mute (off) alone, its polarity kept
    vInspect(
        [](const CEmulatedDevice&, const CRZ6DeviceState& s)
        {
            const CRZ6EmulatedImage& c = s.m_cCurrent;
            EXPECT_EQ(c.lGetGain(0), -900);
            EXPECT_EQ(c.lGetGain(1), -900);
            EXPECT_EQ(c.ucGetGainFlags(0), 0);
            EXPECT_EQ(c.ucGetGainFlags(1), 2);
            EXPECT_EQ(s.m_ulRefused, 0u);
        });
}

TEST_F(RZ6EmuLoopback, FramesItCannotTakeAreNeitherAnsweredNorTaken)
{
    vStart();
    const Bytes rec = RZ6EmuRecord("x");
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"channel 12", Frame(12, 0, 0, GainMsg(-600))},
        {"gain one byte short", Frame(2, 0, 0, Z(13))},
        {"cross-point on an input", Frame(3, 1, 0, MatrixMsg(1, 0, 0))},
        {"cross-point of input 4", Frame(4, 1, 0, MatrixMsg(1, 4, 0))},
        {"input filter index 9", Frame(0, 3, 0, FilterMsg(0, 1000, 100, 0, 9))},
        {"output filter index 18", Frame(4, 3, 0, FilterMsg(0, 1000, 100, 0, 18))},
        {"limiter on an input", Frame(0, 4, 0, LimiterMsg(0))},
        {"compressor on an output", Frame(5, 5, 0, CompMsg(0, 1, 100, 200, 0))},
        {"dynamic-EQ band 3", Frame(0, 6, 0, DEQMsg(3, 0, 1000, 100, 0, 0, 2, 100, 200, 0, 0, 1))},
        {"GEQ band 28", Frame(0, 11, 0, W(28) + W(0))},
        {"read-back without its word", Frame(0, -1, 104, Z(0))},
        {"record request of 101", Frame(-1, 0, 119, W(101))},
        {"block request of preset 100", Frame(-1, 0, 120, W(100) + W(0))},
        {"block request of block 5", Frame(-1, 0, 120, W(0) + W(5))},
        {"record with length word 255", Frame(-1, 0, 125, W(1) + W(255) + rec)},
        {"record of settings 101", Frame(-1, 0, 125, W(101) + W(256) + rec)},
        {"block with a lying length", Frame(-1, 0, 126, W(1) + W(2) + W(655) + RZ6EmuDefaultBlock(2))},
        {"block one byte short", Frame(-1, 0, 126, W(1) + W(2) + W(656) + Z(655))},
        {"store of preset 100", Frame(-1, 0, 114, W(100) + W(221) + Z(221))},
        {"recall of an unused preset", Frame(-1, 0, 115, W(3))},
        {"FIR block the mode lacks", Frame(-1, 0, 149, W(0) + W(0))},
        {"FIR block 8 sent", Frame(-1, 0, 147, W(0) + W(8) + Z(1024))},
        {"FIR mode 4", Frame(-1, 0, 146, W(0) + B({4, 1}) + Z(20))},
    };
    for (const auto& [why, frame] : cases)
    {
        SCOPED_TRACE(why);
        vExpectUnanswered(frame);
    }
    vInspect(
        [&](const CEmulatedDevice&, const CRZ6DeviceState& s)
        {
            EXPECT_EQ(s.m_ulRefused, cases.size());
            EXPECT_EQ(s.m_ulParameterFrames, 0u);
            CRZ6EmulatedImage reset;
            EXPECT_TRUE(s.m_cCurrent == reset);
            reset.vSetDefaults("Preset 2");
            EXPECT_TRUE(s.m_acPresets[1] == reset);
            EXPECT_FALSE(s.m_cPresets.bIsUsed(1));
        });
}

TEST_F(RZ6EmuLoopback, FIRBlocksAndNamesArePlacedByTheConfigurationThatFollowsThem)
{
    vStart();
    // Mode 2 (512 taps) on outputs 1 and 6: blocks 0-1 are output 1's, 2-3 output 6's.
    for (int b = 0; b < 4; ++b)
    {
        Bytes taps;
        for (int i = 0; i < 256; ++i)
            taps = taps + W(b * 1000 + i);
        EXPECT_EQ(Ask(Frame(-1, 0, 147, W(3) + W(b) + taps)), Frame(-1, 0, 147, kRZ6EmuAck));
    }
    Bytes names = Z(64) + Text("lowshelf.txt", 64) + Z(4 * 64) + Text("sub.txt", 64) + Z(64);
    EXPECT_EQ(Ask(Frame(-1, 0, 150, W(3) + names)), Frame(-1, 0, 150, kRZ6EmuAck));
    const Bytes config = W(3) + B({2, 0x42}) + W(1) + B({0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Ask(Frame(-1, 0, 146, config)), Frame(-1, 0, 146, W(0)));
    // The same configuration again (its answer was lost and the program repeats it): the filters and
    // names just placed stay.
    EXPECT_EQ(Ask(Frame(-1, 0, 146, config)), Frame(-1, 0, 146, W(0)));
    for (int b = 0; b < 4; ++b)
    {
        Bytes taps;
        for (int i = 0; i < 256; ++i)
            taps = taps + W(b * 1000 + i);
        EXPECT_EQ(Ask(Frame(-1, 0, 149, W(3) + W(b))), Frame(-1, 0, 149, W(3) + W(b) + W(1024) + taps));
    }
    vExpectUnanswered(Frame(-1, 0, 149, W(3) + W(4)));
    EXPECT_EQ(Ask(Frame(-1, 0, 151, W(3))), Frame(-1, 0, 151, W(3) + names));
    Bytes rec = RZ6EmuRecord("Preset 3");
    rec[220] = 1;
    rec[226] = 2;
    rec[227] = 0x42;
    rec[242] = 12; // output 1's compensation
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(3))), Frame(-1, 0, 119, W(3) + W(256) + rec));
    vInspect(
        [](const CEmulatedDevice&, const CRZ6DeviceState& s)
        {
            const CRZ6EmulatedImage& p = s.m_acPresets[2];
            EXPECT_EQ(p.m_vecTaps[1024 * 1 + 300], 1044);
            EXPECT_EQ(p.m_vecTaps[1024 * 6 + 511], 3255);
            EXPECT_EQ(p.m_vecTaps[1024 * 0], 0);
        });
    // Mode 3 with outputs 1 and 3: block 5 is output 3's taps 256-511.
    vModify(
        [](CEmulatedDevice&, CRZ6DeviceState& s)
        {
            s.m_cCurrent.m_vecRecord[226] = 3;
            s.m_cCurrent.m_vecRecord[227] = 0x0A;
            s.m_cCurrent.m_vecTaps[1024 * 3 + 256] = 77;
        });
    const Bytes r = Ask(Frame(-1, 0, 149, W(0) + W(5)));
    ASSERT_EQ(r.size(), 16u + 12 + 1024);
    EXPECT_EQ(CTestUdpClient::lWordAt(r, 16 + 12), 77);
    // An empty configuration clears what the settings held.
    EXPECT_EQ(Ask(Frame(-1, 0, 146, W(3) + Z(22))), Frame(-1, 0, 146, W(0)));
    EXPECT_EQ(Ask(Frame(-1, 0, 151, W(3))), Frame(-1, 0, 151, W(3) + Z(512)));
}

TEST_F(RZ6EmuLoopback, PresetsStoredRecalledByTheirFlagsRenamedAndDeleted)
{
    vStart();
    // The current settings: input A at -6 dB, output 2 at -3 dB, the cross-point of A into output 2.
    EXPECT_EQ(Ask(Frame(0, 0, 0, GainMsg(-600))), Frame(0, 0, 0, kRZ6EmuAck));
    EXPECT_EQ(Ask(Frame(5, 0, 0, GainMsg(-300))), Frame(5, 0, 0, kRZ6EmuAck));
    EXPECT_EQ(Ask(Frame(5, 1, 0, GainMsg(-900))), Frame(5, 1, 0, kRZ6EmuAck));
    // Store as preset 5 (index 4) with the slot's name and the current names, links and routing mode.
    Bytes names;
    for (int c = 0; c < 12; ++c)
        names = names + Text("ch" + std::to_string(c), 12);
    const Bytes links = B({1, 2, 4, 8, 3, 3, 4, 8, 16, 32, 64, 128});
    EXPECT_EQ(Ask(Frame(-1, 0, 114, W(4) + W(221) + Text("Preset 5", 64) + names + links + B({2}))),
              Frame(-1, 0, 114, kRZ6EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ6EmuInfo(301, 5)));
    Bytes rec =
        Text("Preset 5", 64) + names + W(96000) + W(0) + W(0) + W(0) + B({0, 2, 0, 0}) + links + Z(16);
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(5))), Frame(-1, 0, 119, W(5) + W(256) + rec));
    Bytes b0 = RZ6EmuDefaultBlock(0);
    const Bytes g = GainBlock(-600);
    std::copy(g.begin(), g.end(), b0.begin());
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(4) + W(0))), Frame(-1, 0, 120, W(4) + W(0) + b0));
    // A change marks the active preset changed; a mute does not.
    EXPECT_EQ(Ask(Frame(0, 0, 1, GainMsg(-600, 1))), Frame(0, 0, 1, kRZ6EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ6EmuInfo(301, 5)));
    EXPECT_EQ(Ask(Frame(0, 0, 0, GainMsg(0))), Frame(0, 0, 0, kRZ6EmuAck));
    EXPECT_EQ(Ask(Frame(5, 0, 0, GainMsg(0))), Frame(5, 0, 0, kRZ6EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ6EmuInfo(301, 0x85)));

    // Flags 0: everything back, every output muted.
    EXPECT_EQ(Ask(Frame(-1, 0, 115, W(4))), Frame(-1, 0, 115, kRZ6EmuAck));
    vInspect(
        [](const CEmulatedDevice& d, const CRZ6DeviceState& s)
        {
            EXPECT_EQ(s.m_cCurrent.lGetGain(0), -600);
            EXPECT_EQ(s.m_cCurrent.lGetGain(5), -300);
            EXPECT_EQ(s.m_cCurrent.lGetMatrixGain(0, 1), -900);
            for (int c = 4; c < 12; ++c)
                EXPECT_EQ(s.m_cCurrent.ucGetGainFlags(c) & 1, 1) << c;
            EXPECT_EQ(s.m_cCurrent.strGetName(), "Preset 5");
            EXPECT_EQ(d.ucGetInfoByte(CRZ6FamilyHandler::INFO_ACTIVE_PRESET), 5);
        });
    // Flags 1 | 2 | 8: inputs, outputs and their names kept, outputs not muted; the matrix comes back.
    EXPECT_EQ(Ask(Frame(-1, 0, 134, W(4) + W(0x0B))), Frame(-1, 0, 134, kRZ6EmuAck));
    vModify(
        [](CEmulatedDevice&, CRZ6DeviceState& s)
        {
            s.m_cCurrent.vSetDefaults("Current Settings");
            s.m_cCurrent.m_vecRecord[64] = 'Z';
        });
    EXPECT_EQ(Ask(Frame(-1, 0, 115, W(4))), Frame(-1, 0, 115, kRZ6EmuAck));
    vInspect(
        [](const CEmulatedDevice&, const CRZ6DeviceState& s)
        {
            EXPECT_EQ(s.m_cCurrent.lGetGain(0), 0);
            EXPECT_EQ(s.m_cCurrent.lGetGain(5), 0);
            EXPECT_EQ(s.m_cCurrent.lGetMatrixGain(0, 1), -900);
            EXPECT_EQ(s.m_cCurrent.ucGetGainFlags(5) & 1, 0);
            EXPECT_EQ(s.m_cCurrent.m_vecRecord[64], 'Z');
            EXPECT_EQ(s.m_cCurrent.ulGetRecallFlags(), 0x0Bu);
        });
    // A store over a used slot keeps its recall flags.
    EXPECT_EQ(Ask(Frame(-1, 0, 114, W(4) + W(221) + Text("Preset 5", 64) + names + links + B({2}))),
              Frame(-1, 0, 114, kRZ6EmuAck));
    vInspect([](const CEmulatedDevice&, const CRZ6DeviceState& s)
             { EXPECT_EQ(s.m_acPresets[4].ulGetRecallFlags(), 0x0Bu); });
    // Rename, then delete: the slot is free again under its number, the active preset none.
    EXPECT_EQ(Ask(Frame(-1, 0, 117, W(4) + W(64) + Text("Encore", 64))), Frame(-1, 0, 117, kRZ6EmuAck));
    vInspect([](const CEmulatedDevice&, const CRZ6DeviceState& s)
             { EXPECT_EQ(s.m_acPresets[4].strGetName(), "Encore"); });
    EXPECT_EQ(Ask(Frame(-1, 0, 116, W(4))), Frame(-1, 0, 116, kRZ6EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(100) + Z(100)));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ6EmuInfo(301, 0)));
    vInspect(
        [](const CEmulatedDevice&, const CRZ6DeviceState& s)
        {
            EXPECT_EQ(s.m_acPresets[4].strGetName(), "Preset 5");
            EXPECT_EQ(s.m_acPresets[4].ulGetRecallFlags(), 0u);
        });
    vExpectUnanswered(Frame(-1, 0, 115, W(4)));
}

TEST_F(RZ6EmuLoopback, StatusReportHasThirtySevenWords)
{
    vStart();
    EXPECT_EQ(Ask(Frame(-1, 0, 1066, W(0))), Frame(-1, 0, 1066, kRZ6EmuAck)); // makes us the peer
    vModify([](CEmulatedDevice&, CRZ6DeviceState& s) { s.m_aulStatus[36] = 5; });
    m_pcEmu->vSetStatusRate(0, 50);
    const Bytes r = Receive();
    m_pcEmu->vSetStatusRate(0, 0);
    ASSERT_EQ(r.size(), 16u + 148u);
    auto word = [&r](int w) { return static_cast<uint32_t>(CTestUdpClient::lWordAt(r, 16 + 4 * w)); };
    EXPECT_EQ(word(0), 0x00200000u);  // input A level
    EXPECT_EQ(word(1), 0x01000000u);  // its compressor not reducing
    EXPECT_EQ(word(24), 0x00200000u); // output 1 level
    EXPECT_EQ(word(28), 0x01000000u); // output 5 limiter
    EXPECT_EQ(word(36), 5u);
    while (!Receive(100).empty())
    {
    }
}
