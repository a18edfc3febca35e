// The emulated RZ7 unit on 127.0.0.1, driven by a plain UDP client: device information, memory records,
// settings sections and blocks, parameter frames and presets written out by hand from the family's
// tables, byte for byte; frames it cannot take are neither answered nor taken.

#include "DeviceEmulator.h"
#include "EmulatorLoopbackTest.h"
#include "K37Layouts.h"
#include "TestUdpClient.h"
#include "families/rz7/RZ7DeviceState.h"
#include "families/rz7/RZ7FamilyHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using k37::B;
using k37::BandBlock;
using k37::CompBlock;
using k37::DelayBlock;
using k37::DelayMsg;
using k37::DEQBlock;
using k37::FilterMsg;
using k37::Frame;
using k37::GainBlock;
using k37::GainMsg;
using k37::LimiterBlock;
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
const Bytes kRZ7EmuAck = W(2222);
const uint32_t kRZ7InBands[8] = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
const uint32_t kRZ7OutBands[16] = {3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
                                   50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// The 132-byte information block after the model word and the spare word.
Bytes RZ7EmuInfo(int32_t model)
{
    Bytes b = W(model) + W(0) + Text("Rack R 1", 50) + Z(2) + B({0x00, 0x1D, 0xC1, 0x79, 0x00, 0x01}) + Z(2) +
              W(10203004) + W(96000) + W(96000) + W(0) + W(0) + W(0) + B({0, 0, 0x40, 0});
    for (int i = 0; i < 8; ++i)
        b = b + W(65536 + i);
    return b + Z(4) + B({0}) + Z(4) + B({0}) + Z(2);
}

// The memory record of a reset unit.
Bytes RZ7EmuRecord(const std::string& name, bool lettered)
{
    Bytes b = Text(name, 64);
    for (int c = 0; c < 16; ++c)
        b = b + Text(std::string(c < 8 ? "Input " : "Output ") +
                         (lettered ? std::string(1, char('A' + c % 8)) : std::to_string(c % 8 + 1)),
                     12);
    b = b + W(96000) + W(0) + W(0) + W(0) + B({0, 0, 0, 0});
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 16; ++c)
            b = b + B({1 << (c % 8)});
    return b + Z(188);
}

// The blocks of a reset unit, from the block table.
Bytes RZ7EmuDefaultBlock(int block)
{
    Bytes b;
    if (block == 0 || block == 1)
        for (int i = 0; i < 4; ++i)
        {
            b = b + GainBlock(0);
            for (uint32_t f : kRZ7InBands)
                b = b + BandBlock(f);
            b = b + XoverBlock(1000, 108) + CompBlock() + DEQBlock() + DEQBlock();
        }
    else if (block == 2)
        for (int c = 0; c < 16; ++c)
            b = b + DelayBlock();
    else if (block == 3 || block == 4)
        for (int o = 0; o < 8; ++o)
            for (int i = 0; i < 8; ++i)
                b = b + GainBlock(0, i == o ? 0 : 1);
    else
        for (int o = 0; o < 4; ++o)
        {
            for (uint32_t f : kRZ7OutBands)
                b = b + BandBlock(f);
            b = b + XoverBlock(1000, 108) + XoverBlock(2000000, 208, 1) + GainBlock(0) + GainBlock(0) +
                LimiterBlock();
        }
    return b;
}

class RZ7EmuLoopback : public CEmulatorLoopbackTest
{
protected:
    void vStart(int32_t lModel = 501)
    {
        CEmulatorLoopbackTest::vStart(
            cLoopbackConfig(lModel, {0x00, 0x1D, 0xC1, 0x79, 0x00, 0x01}, "Rack R"));
    }
    void vInspect(const std::function<void(const CEmulatedDevice&, const CRZ7DeviceState&)>& fn)
    {
        vInspectUnit<CRZ7DeviceState>(&CRZ7FamilyHandler::pcGetState, fn);
    }
};
} // namespace

TEST_F(RZ7EmuLoopback, InformationRecordsAndSectionsOfAResetUnitAsTheTablesLayThemOut)
{
    for (int32_t model : {501, 508, 521})
    {
        SCOPED_TRACE(model);
        vStart(model);
        vSendTo(m_pcEmu->cGetDiscoveryEndpoint(0), Frame(-1, 0, 104, W(0)));
        EXPECT_EQ(Receive(), Frame(-1, 0, 104, RZ7EmuInfo(model)));
        const bool lettered = model == 521;
        EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))),
                  Frame(-1, 0, 119, W(0) + W(512) + RZ7EmuRecord("Current Settings", lettered)));
        EXPECT_EQ(Ask(Frame(-1, 0, 119, W(100))),
                  Frame(-1, 0, 119, W(100) + W(512) + RZ7EmuRecord("Preset 100", lettered)));
    }
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(100) + Z(100)));
    const size_t sizes[7] = {1056, 1056, 192, 1024, 1024, 1328, 1328};
    for (int s = 0; s < 7; ++s)
    {
        SCOPED_TRACE(s);
        ASSERT_EQ(RZ7EmuDefaultBlock(s).size(), sizes[s]);
        EXPECT_EQ(Ask(Frame(-1, 0, 140, W(s))),
                  Frame(-1, 0, 140, W(s) + W(int64_t(sizes[s])) + RZ7EmuDefaultBlock(s)));
        EXPECT_EQ(Ask(Frame(-1, 0, 120, W(99) + W(s))),
                  Frame(-1, 0, 120, W(99) + W(s) + W(int64_t(sizes[s])) + RZ7EmuDefaultBlock(s)));
    }
    EXPECT_EQ(Ask(Frame(-1, 0, 141, W(0))), Frame(-1, 0, 141, Z(4)));
    EXPECT_EQ(Ask(Frame(-1, 0, 154, W(0))).size(), 16u + 8u + 8u * 64u);
}

TEST_F(RZ7EmuLoopback, TheGPIOBytesWrittenAreReadBackAndReportedInTheInformation)
{
    vStart();
    // GPIO 1 recalls preset 3 (mode 3, preset index 2 in bits 3-7), GPIO 2 mutes on the fire alarm.
    const Bytes gpio = B({0x13, 0x01, 0x00, 0x04});
    EXPECT_EQ(Ask(Frame(-1, 0, 142, gpio)), Frame(-1, 0, 142, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 141, W(0))), Frame(-1, 0, 141, gpio));
    Bytes info = RZ7EmuInfo(501);
    std::copy(gpio.begin(), gpio.end(), info.begin() + 8 + 120);
    vSendTo(m_pcEmu->cGetDiscoveryEndpoint(0), Frame(-1, 0, 104, W(0)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 104, info));
    // Three bytes or five are not taken.
    vExpectUnanswered(Frame(-1, 0, 142, B({1, 2, 3})));
    vExpectUnanswered(Frame(-1, 0, 142, B({1, 2, 3, 4, 5})));
    EXPECT_EQ(Ask(Frame(-1, 0, 141, W(0))), Frame(-1, 0, 141, gpio));
}

// The network output words the program sends (method 152) are kept and reported in the information.
TEST_F(RZ7EmuLoopback, TheNetworkOutputWordsWrittenAreReportedInTheInformation)
{
    vStart();
    Bytes words;
    for (int64_t o = 0; o < 8; ++o)
        words = words + W((2 << 16) | (7 - o)); // source 2, channels 7 down to 0
    EXPECT_EQ(Ask(Frame(-1, 0, 152, words)), Frame(-1, 0, 152, kRZ7EmuAck));
    Bytes info = RZ7EmuInfo(501);
    std::copy(words.begin(), words.end(), info.begin() + 8 + 88);
    vSendTo(m_pcEmu->cGetDiscoveryEndpoint(0), Frame(-1, 0, 104, W(0)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 104, info));
    // Seven words are not taken.
    vExpectUnanswered(Frame(-1, 0, 152, Z(28)));
    vSendTo(m_pcEmu->cGetDiscoveryEndpoint(0), Frame(-1, 0, 104, W(0)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 104, info));
}

TEST_F(RZ7EmuLoopback, BlocksRecordsAndFramesWrittenAreTakenAndWhatItCannotTakeIsNeitherAnsweredNorTaken)
{
    vStart();
    Bytes rec = RZ7EmuRecord("Stage left", false);
    rec[264] = 0x0B; // recall flags
    EXPECT_EQ(Ask(Frame(-1, 0, 125, W(7) + W(512) + rec)), Frame(-1, 0, 125, kRZ7EmuAck));
    Bytes b = RZ7EmuDefaultBlock(4);
    b[16 * 9] = 0x10; // network input 1 into output 2: 0.16 dB
    EXPECT_EQ(Ask(Frame(-1, 0, 126, W(7) + W(4) + W(1024) + b)), Frame(-1, 0, 126, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(6) + W(4))), Frame(-1, 0, 120, W(6) + W(4) + W(1024) + b));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(7))), Frame(-1, 0, 119, W(7) + W(512) + rec));
    Bytes used = Z(100);
    used[6] = 1;
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(100) + used));

    // The network matrix, the outputs' EQ gain and a local cross-point, as the program sends them.
    EXPECT_EQ(Ask(Frame(9, 12, 0, MatrixMsg(5, 3, -1200))), Frame(9, 12, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(14, 13, 0, GainMsg(-250))), Frame(14, 13, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(15, 1, 0, MatrixMsg(5, 7, -300))), Frame(15, 1, 0, kRZ7EmuAck));

    // Not taken: a block one byte short, its size word wrong, section 7, preset 100 of 0-99, the
    // outputs' EQ gain on an input, a channel past 15.
    const Bytes b0 = RZ7EmuDefaultBlock(0);
    const Bytes refused[] = {
        Frame(-1, 0, 126, W(0) + W(0) + W(1056) + Bytes(b0.begin(), b0.end() - 1)),
        Frame(-1, 0, 126, W(0) + W(0) + W(1000) + b0),
        Frame(-1, 0, 140, W(7)),
        Frame(-1, 0, 120, W(100) + W(0)),
        Frame(2, 13, 0, GainMsg(-250)),
        Frame(16, 0, 0, GainMsg(-250)),
    };
    for (const Bytes& f : refused)
        vExpectUnanswered(f);
    vInspect(
        [](const CEmulatedDevice&, const CRZ7DeviceState& s)
        {
            EXPECT_EQ(s.m_cCurrent.m_acNetworkMatrix[3][1].lGain, -1200);
            EXPECT_EQ(s.m_cCurrent.m_acOutputEQGain[6].lGain, -250);
            EXPECT_EQ(s.m_cCurrent.m_acLocalMatrix[7][7].lGain, -300);
            EXPECT_EQ(s.m_cCurrent.m_acGain[0].lGain, 0);
            EXPECT_EQ(s.m_ulRefused, 6u);
        });
}

TEST_F(RZ7EmuLoopback, TheLinkBytesMessageCarriesTheFirstLinkArrayOnly)
{
    // 127 is the program's 16 link bytes (byte c: channel c's mask over its own side); they land in
    // the record's first link array, and the other two stay as they were.
    vStart();
    Bytes links = Z(16);
    for (int c = 0; c < 16; ++c)
        links[size_t(c)] = uint8_t(1 << (c % 8));
    links[8] = 0x03; // outputs 1 and 2 linked
    links[9] = 0x03;
    EXPECT_EQ(Ask(Frame(-1, 0, 127, links)), Frame(-1, 0, 127, kRZ7EmuAck));
    Bytes rec = RZ7EmuRecord("Current Settings", false);
    rec[276 + 8] = 0x03; // the first array, from record byte 276
    rec[276 + 9] = 0x03;
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))), Frame(-1, 0, 119, W(0) + W(512) + rec));

    // All three arrays at once is no links message of this unit: not taken, not answered.
    vExpectUnanswered(Frame(-1, 0, 127, Z(48)));
    vInspect([](const CEmulatedDevice&, const CRZ7DeviceState& s) { EXPECT_EQ(s.m_ulRefused, 1u); });
}

// The routing wizard links the outputs of a crossover (1 with 5, ...) and the program then sends a
// change of a linked channel for that channel alone: the unit moves the channels its first link
// array ties to it, or they read back unchanged after going offline and online again.
TEST_F(RZ7EmuLoopback, LinkedChannelsFollowTheAddressedOneButNotInMuteOrTheMatrices)
{
    vStart();
    Bytes links = Z(16);
    for (int c = 0; c < 16; ++c)
        links[size_t(c)] = uint8_t(1 << (c % 8));
    links[0] = links[1] = 0x03;  // inputs 1 and 2
    links[8] = links[12] = 0x11; // outputs 1 and 5
    EXPECT_EQ(Ask(Frame(-1, 0, 127, links)), Frame(-1, 0, 127, kRZ7EmuAck));

    EXPECT_EQ(Ask(Frame(8, 0, 0, GainMsg(-1060))), Frame(8, 0, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(8, 0, 1, GainMsg(-1060, 1))), Frame(8, 0, 1, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(12, 13, 0, GainMsg(-250))), Frame(12, 13, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(12, 3, 0, FilterMsg(-400, 80000, 200, 2, 3))), Frame(12, 3, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(1, 2, 0, DelayMsg(1500))), Frame(1, 2, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(8, 1, 0, MatrixMsg(45, 0, -600))), Frame(8, 1, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(9, 0, 0, GainMsg(-300))), Frame(9, 0, 0, kRZ7EmuAck));
    vInspect(
        [](const CEmulatedDevice&, const CRZ7DeviceState& s)
        {
            const CRZ7EmulatedImage& c = s.m_cCurrent;
            EXPECT_EQ(c.m_acGain[12].lGain, -1060);
            EXPECT_EQ(c.m_acGain[8].ucFlags & 1, 1);
            EXPECT_EQ(c.m_acGain[12].ucFlags & 1, 0);
            EXPECT_EQ(c.m_acOutputEQGain[0].lGain, -250);
            EXPECT_EQ(c.m_acOutputPEQ[0][3], c.m_acOutputPEQ[4][3]);
            EXPECT_EQ(c.m_acOutputPEQ[0][3].lGain, -400);
            EXPECT_EQ(c.m_acDelay[0].ulDelay, 1500u);
            EXPECT_EQ(c.m_acDelay[8].ulDelay, 0u);
            EXPECT_EQ(c.m_acLocalMatrix[0][0].lGain, -600);
            EXPECT_NE(c.m_acLocalMatrix[0][4].lGain, -600);
            EXPECT_EQ(c.m_acGain[9].lGain, -300);
            for (int ch : {10, 13, 14})
                EXPECT_EQ(c.m_acGain[size_t(ch)].lGain, 0) << "channel " << ch;
        });
}

// The program repeats every method of a channel gain but mute and polarity on the linked channels,
// and every method of the second output gain: the extra levels of a channel gain and a mute of the
// second gain reach the linked output, from the addressed one's whole form.
TEST_F(RZ7EmuLoopback, LinkedGainsTakeTheMethodsTheProgramLinks)
{
    vStart();
    Bytes links = Z(16);
    for (int c = 0; c < 16; ++c)
        links[size_t(c)] = uint8_t(1 << (c % 8));
    links[8] = links[12] = 0x11; // outputs 1 and 5
    EXPECT_EQ(Ask(Frame(-1, 0, 127, links)), Frame(-1, 0, 127, kRZ7EmuAck));
    const Bytes frames[] = {
        Frame(8, 0, 4, GainMsg(0, 0, 0, -500)), // extra level 1 of output 1: output 5's too
        Frame(8, 0, 2, GainMsg(0, 2, 0, -500)), // polarity of output 1 alone
        Frame(12, 13, 1, GainMsg(-250, 1)),     // second gain of output 5 muted: output 1's too
        Frame(12, 13, 0, GainMsg(-400, 1)),     // and its level
    };
    for (const Bytes& f : frames)
        EXPECT_EQ(Ask(f), Bytes(f.begin(), f.begin() + 12) + W(4) + kRZ7EmuAck);
    vInspect(
        [](const CEmulatedDevice&, const CRZ7DeviceState& s)
        {
            const CRZ7EmulatedImage& c = s.m_cCurrent;
            EXPECT_EQ(c.m_acGain[8].lExtra1, -500);
            EXPECT_EQ(c.m_acGain[12].lExtra1, -500);
            EXPECT_EQ(c.m_acGain[8].ucFlags, 2);
            EXPECT_EQ(c.m_acGain[12].ucFlags, 0);
            EXPECT_EQ(c.m_acOutputEQGain[0], c.m_acOutputEQGain[4]);
            EXPECT_EQ(c.m_acOutputEQGain[0].ucFlags, 1);
            EXPECT_EQ(c.m_acOutputEQGain[0].lGain, -400);
        });
}

TEST_F(RZ7EmuLoopback, APresetStoredWithItsNamesIsRecalledByItsFlagsAndDeleted)
{
    vStart();
    EXPECT_EQ(Ask(Frame(10, 0, 0, GainMsg(-700))), Frame(10, 0, 0, kRZ7EmuAck));
    Bytes names;
    for (int c = 0; c < 16; ++c)
        names = names + Text("Ch " + std::to_string(c), 12);
    Bytes links = Z(48);
    links[0] = 3;
    EXPECT_EQ(Ask(Frame(-1, 0, 114, W(4) + W(305) + Text("Evening", 64) + names + links + B({2}))),
              Frame(-1, 0, 114, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 134, W(4) + W(0x0C))), Frame(-1, 0, 134, kRZ7EmuAck)); // inputs only
    Bytes rec =
        Text("Evening", 64) + names + W(96000) + W(0) + W(0x0C) + W(0) + B({0, 2, 0, 0}) + links + Z(188);
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(5))), Frame(-1, 0, 119, W(5) + W(512) + rec));
    // Changed afterwards, then recalled: the outputs keep the new gain (bit 3) and are muted (bit 0
    // clear); the inputs come back.
    EXPECT_EQ(Ask(Frame(10, 0, 0, GainMsg(-100))), Frame(10, 0, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(1, 0, 0, GainMsg(-900))), Frame(1, 0, 0, kRZ7EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 115, W(4))), Frame(-1, 0, 115, kRZ7EmuAck));
    vInspect(
        [](const CEmulatedDevice& d, const CRZ7DeviceState& s)
        {
            EXPECT_EQ(s.m_cCurrent.m_acGain[1].lGain, 0);
            EXPECT_EQ(s.m_cCurrent.m_acGain[10].lGain, -100);
            for (int c = 8; c < 16; ++c)
                EXPECT_EQ(s.m_cCurrent.m_acGain[size_t(c)].ucFlags & 1, 1) << c;
            EXPECT_EQ(s.m_cCurrent.strGetName(), "Evening");
            EXPECT_EQ(d.ucGetInfoByte(CRZ7FamilyHandler::INFO_ACTIVE_PRESET), 5);
        });
    EXPECT_EQ(Ask(Frame(-1, 0, 116, W(4))), Frame(-1, 0, 116, kRZ7EmuAck));
    vExpectUnanswered(Frame(-1, 0, 115, W(4)));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(100) + Z(100)));
}

TEST_F(RZ7EmuLoopback, AWallRemoteFileIsStoredInBlocksAndReadBackWithItsInformation)
{
    vStart();
    // A unit that holds no file answers the information request with an empty record.
    EXPECT_EQ(Ask(Frame(-1, 0, 161, W(0))), Frame(-1, 0, 161, W(0)));

    Bytes file;
    for (int i = 0; i < 1500; ++i)
        file.push_back(uint8_t(i * 7));
    const Bytes first(file.begin(), file.begin() + 1024), rest(file.begin() + 1024, file.end());
    const Bytes info = Text("Lobby", 16) + W(911631);
    EXPECT_EQ(Ask(Frame(-1, 0, 158, W(1500))), Frame(-1, 0, 158, W(0)));
    EXPECT_EQ(Ask(Frame(-1, 0, 159, first)), Frame(-1, 0, 159, W(0) + W(0)));
    EXPECT_EQ(Ask(Frame(-1, 1, 159, rest)), Frame(-1, 1, 159, W(0) + W(1)));
    EXPECT_EQ(Ask(Frame(-1, 0, 160, W(0))), Frame(-1, 0, 160, W(0)));
    EXPECT_EQ(Ask(Frame(-1, 0, 176, info)), Frame(-1, 0, 176, W(0)));

    EXPECT_EQ(Ask(Frame(-1, 0, 161, W(0))), Frame(-1, 0, 161, W(20) + info));
    EXPECT_EQ(Ask(Frame(-1, 0, 162, W(1024))), Frame(-1, 0, 162, W(0) + W(1024) + first));
    EXPECT_EQ(Ask(Frame(-1, 1, 162, W(1024))), Frame(-1, 1, 162, W(1) + W(476) + rest));
    // Not taken: a block past the file, an information request of the wrong length.
    vExpectUnanswered(Frame(-1, 2, 162, W(1024)));
    vExpectUnanswered(Frame(-1, 0, 161, W(0) + W(0)));
    vInspect([&](const CEmulatedDevice&, const CRZ7DeviceState& s)
             { EXPECT_EQ(s.m_cRemoteFile.m_vecFile, file); });
}
