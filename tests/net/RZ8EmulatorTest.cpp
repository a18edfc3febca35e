// The emulated RZ8 unit on 127.0.0.1, driven by a plain UDP client: its device information, status
// report and diagnostic replies written out by hand from the family's tables, byte for byte; frames it
// cannot take are neither answered nor taken.

#include "DeviceEmulator.h"
#include "EmulatorLoopbackTest.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"
#include "K37Layouts.h"
#include "TestUdpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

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
const Bytes kRZ8EmuMac = B({0x00, 0x1D, 0xC1, 0x60, 0x00, 0x01});
const Bytes kRZ8EmuAck = W(2222);

// The screen record (number, daylight-saving enable, region, a byte) and the GPIO words of a new unit.
const Bytes kRZ8EmuResetScreen = W(10) + B({0, 1, 64});
const Bytes kRZ8EmuResetGPIO = Z(16);

// The 108-byte information block, after the model word and the spare word: a new unit's unless the
// status flags, name, screen record (7 bytes at 80) or GPIO words (16 bytes at 88) say otherwise.
Bytes RZ8EmuInfo(int32_t model, uint32_t flags = 8, const std::string& name = "Rack B 1",
                 const Bytes& screen = kRZ8EmuResetScreen, const Bytes& gpio = kRZ8EmuResetGPIO)
{
    return W(model) + W(0) + Text(name, 50) + Z(2) + kRZ8EmuMac + Z(2) + W(10203004) + W(96000) + W(flags) +
           B({0, 0, 0}) + Z(4) + B({0}) + screen + Z(1) + gpio + Z(4);
}

class RZ8EmuLoopback : public CEmulatorLoopbackTest
{
protected:
    using Bytes = k37::Bytes;

    void vStart(int32_t lModel = 600)
    {
        CEmulatorLoopbackTest::vStart(
            cLoopbackConfig(lModel, {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x01}, "Rack B"));
    }

    void vModify(const std::function<void(CEmulatedDevice&, CRZ8DeviceState&)>& fn)
    {
        vModifyUnit<CRZ8DeviceState>(&CRZ8FamilyHandler::pcGetState, fn);
    }

    uint32_t ulRefused()
    {
        uint32_t n = 0;
        m_pcEmu->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                { n = CRZ8FamilyHandler::pcGetState(d)->m_ulRefused; });
        return n;
    }
};
} // namespace

TEST_F(RZ8EmuLoopback, EveryModelIsDiscoveredWithItsInformationBlock)
{
    for (int32_t model : {600, 319, 601, 602, 611, 612})
    {
        SCOPED_TRACE(model);
        vStart(model);
        vSendTo(m_pcEmu->cGetDiscoveryEndpoint(0), Frame(-1, 0, 104, W(0)));
        const Bytes r = Receive();
        EXPECT_EQ(r.size(), 16u + 8 + 108);
        EXPECT_EQ(r, Frame(-1, 0, 104, RZ8EmuInfo(model)));
        EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(model)));
    }
}

TEST_F(RZ8EmuLoopback, KeepAliveAndGlobalMuteInTheStatusFlags)
{
    vStart();
    EXPECT_EQ(Ask(Frame(-1, 0, 1066, W(0))), Frame(-1, 0, 1066, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 123, W(1))), Frame(-1, 0, 123, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 9))); // bit 0 on, bit 3 kept
    EXPECT_EQ(Ask(Frame(-1, 0, 123, W(0))), Frame(-1, 0, 123, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 8)));
}

TEST_F(RZ8EmuLoopback, StatusReportCarriesMetersErrorCountAndFireAlarmMute)
{
    vStart();
    EXPECT_EQ(Ask(Frame(-1, 0, 1066, W(0))), Frame(-1, 0, 1066, kRZ8EmuAck)); // makes us the peer
    vModify(
        [](CEmulatedDevice&, CRZ8DeviceState& s)
        {
            s.m_aulStatus[0] = 0x01000000;   // source meter 0 at full scale
            s.m_aulStatus[40] = 0xFFFFFFFF;  // input 0: no signal
            s.m_aulStatus[112] = 7;          // message errors
            s.m_aulStatus[113] = 1;          // fire-alarm mute on
            s.m_aulStatus[126] = 0x00123456; // source meter 64
        });
    m_pcEmu->vSetStatusRate(0, 50);
    const Bytes r = Receive();
    m_pcEmu->vSetStatusRate(0, 0);
    ASSERT_EQ(r.size(), 16u + 508u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 16), W(-1) + W(0) + W(111) + W(508));
    auto word = [&r](int w) { return static_cast<uint32_t>(CTestUdpClient::lWordAt(r, 16 + 4 * w)); };
    EXPECT_EQ(word(0), 0x01000000u);
    EXPECT_EQ(word(1), 0x00200000u); // the device's meter level
    EXPECT_EQ(word(40), 0xFFFFFFFFu);
    // Output limiters not limiting (0 dB of gain reduction), output levels 12 dB below the inputs'.
    for (int w : {88, 95, 100, 107})
        EXPECT_EQ(word(w), 0x01000000u) << w;
    for (int w : {96, 99, 108, 111})
        EXPECT_EQ(word(w), 0x00080000u) << w;
    EXPECT_EQ(word(112), 7u);
    EXPECT_EQ(word(113), 1u);
    EXPECT_EQ(word(126), 0x00123456u);
    while (!Receive(100).empty())
    {
    }
}

TEST_F(RZ8EmuLoopback, DiagnosticRepliesAsTheTablesLayThemOut)
{
    for (int32_t model : {600, 612})
    {
        SCOPED_TRACE(model);
        vStart(model);
        vModify(
            [](CEmulatedDevice&, CRZ8DeviceState& s)
            {
                s.m_vecTemperatures = {4012, -250, 3300};
                s.m_aucFailoverSource[2] = 3;
                s.m_aucAesStatus[1] = 1;
                s.m_aucNetworkStatus[15] = 2;
                s.m_vecFanValues = {1800};
                s.m_vecSupplyValues = {};
            });
        EXPECT_EQ(Ask(Frame(-1, 0, 213, W(0))), Frame(-1, 0, 213, W(3) + W(4012) + W(-250) + W(3300)));
        EXPECT_EQ(Ask(Frame(-1, 0, 215, W(0))),
                  Frame(-1, 0, 215, B({0, 0, 3, 0, 0, 0, 0, 0}) + B({0, 1, 0, 0}) + Z(15) + B({2})));
        if (model == 612)
            EXPECT_EQ(Ask(Frame(-1, 0, 236, W(0))),
                      Frame(-1, 0, 236, W(3) + W(4012) + W(-250) + W(3300) + W(1) + W(1800) + W(0)));
        else
            vExpectUnanswered(Frame(-1, 0, 236, W(0))); // only the partner variants report it
    }
    EXPECT_EQ(ulRefused(), 0u); // 612 answered all three
}

TEST_F(RZ8EmuLoopback, FramesItCannotTakeAreNeitherAnsweredNorKept)
{
    vStart();
    vExpectUnanswered(Frame(-1, 0, 236, W(0)));
    vExpectUnanswered(Frame(-1, 0, 213, W(0) + W(0)));
    vExpectUnanswered(Frame(-1, 0, 215, Z(2)));
    vExpectUnanswered(Frame(16, 0, 0, W(-600)));
    vExpectUnanswered(Frame(0x7FFFFFFF, 0, 0, W(-600)));
    EXPECT_EQ(ulRefused(), 5u);
    m_pcEmu->vInspectDevice(0,
                            [](const CEmulatedDevice& d)
                            {
                                EXPECT_FALSE(d.m_cSettings.bHasParameter(16, 0, 0));
                                EXPECT_FALSE(d.m_cSettings.bHasParameter(-1, 0, 236));
                            });
    // The last output channel is one it has: a gain {gain, flags} is kept and acknowledged.
    EXPECT_EQ(Ask(Frame(15, 0, 0, W(-600) + B({0}))), Frame(15, 0, 0, kRZ8EmuAck));
}

// The System page's settings are kept where the information block reports them: the screen record
// (219) at 80, the configuration flag word (220) in the status flags at 68, the GPIO words (142) at 88;
// so the next device information carries what the program set. The global mute stays the unit's own.
TEST_F(RZ8EmuLoopback, SystemPageSettingsAreReportedInTheNextDeviceInformation)
{
    vStart();
    const Bytes ack219 = Frame(-1, 0, 219, kRZ8EmuAck);
    const Bytes ack220 = Frame(-1, 0, 220, kRZ8EmuAck);
    // Display timeout 300, daylight saving on in region 12, the fourth byte as sent.
    const Bytes screen = W(300) + B({1, 12, 64});
    EXPECT_EQ(Ask(Frame(-1, 0, 219, screen)), ack219);
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 8, "Rack B 1", screen)));
    // FIR delay compensation on (bit 1), failover off (bit 2), failover time code 32 (bits 3-6).
    EXPECT_EQ(Ask(Frame(-1, 0, 220, W(0x26))), ack220);
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 0x26, "Rack B 1", screen)));
    // A word built before the unit was muted does not unmute it; the mute message alone does.
    EXPECT_EQ(Ask(Frame(-1, 0, 123, W(1))), Frame(-1, 0, 123, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 220, W(0x0A))), ack220);
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 0x0B, "Rack B 1", screen)));
    EXPECT_EQ(Ask(Frame(-1, 0, 220, W(0x09))), ack220);
    EXPECT_EQ(Ask(Frame(-1, 0, 123, W(0))), Frame(-1, 0, 123, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 0x08, "Rack B 1", screen)));
    // Security on (bit 7) through the flag word.
    EXPECT_EQ(Ask(Frame(-1, 0, 220, W(0x88))), ack220);
    // GPIO 0 recalls presets 5 and 9 on a closed contact (mode 3), GPIO 2 mutes on an open one (mode 2).
    const Bytes gpio = W(3 | 5 << 3 | 9 << 9) + W(0) + W(2) + W(0);
    EXPECT_EQ(Ask(Frame(-1, 0, 142, gpio)), Frame(-1, 0, 142, kRZ8EmuAck));
    // Daylight saving off again, the display timeout 0, region and fourth byte as sent.
    const Bytes screenOff = W(0) + B({0, 3, 7});
    EXPECT_EQ(Ask(Frame(-1, 0, 219, screenOff)), ack219);
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))),
              Frame(-1, 0, 104, RZ8EmuInfo(600, 0x88, "Rack B 1", screenOff, gpio)));
    // Discovery answers with the same block.
    vSendTo(m_pcEmu->cGetDiscoveryEndpoint(0), Frame(-1, 0, 104, W(0)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 104, RZ8EmuInfo(600, 0x88, "Rack B 1", screenOff, gpio)));
    EXPECT_EQ(ulRefused(), 0u);

    // Frames of another length, a number above 300 or an enable byte other than 0 and 1 change
    // nothing and are not answered.
    for (const Bytes& frame : {
             Frame(-1, 0, 219, W(20) + B({1, 4})),       // cut short
             Frame(-1, 0, 219, W(20) + B({1, 4, 0, 0})), // a byte too many
             Frame(-1, 0, 219, W(301) + B({1, 4, 0})),   // number 0-300
             Frame(-1, 0, 219, W(-1) + B({1, 4, 0})),
             Frame(-1, 0, 219, W(20) + B({2, 4, 0})), // enable 0 or 1
             Frame(-1, 0, 220, B({0x02, 0, 0})),
             Frame(-1, 0, 220, W(0x02) + Z(1)),
             Frame(-1, 0, 142, W(3) + W(0) + W(0)),
             Frame(-1, 0, 142, gpio + W(0)),
         })
        vExpectUnanswered(frame);
    EXPECT_EQ(ulRefused(), 9u);
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))),
              Frame(-1, 0, 104, RZ8EmuInfo(600, 0x88, "Rack B 1", screenOff, gpio)));
}

namespace
{
// A name record written out from its table: name, recall flags, memory version, module slot map, the
// exclusions and in-use flags (zero here), notes, store flags.
Bytes RZ8EmuNameRecord(const std::string& name, int modules = 8, uint32_t storeFlags = 0,
                       const std::string& notes = "")
{
    Bytes map = Z(8);
    for (int i = 0; i < modules; ++i)
        map[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return Text(name, 64) + W(0) + W(1) + map + Z(8 * 4) + Z(12) + Z(20) + Z(16) + Text(notes, 256) +
           W(storeFlags);
}
} // namespace

TEST_F(RZ8EmuLoopback, NameRecordsOfTheImagesAndThePresetsInUse)
{
    for (const auto& [model, modules] : {std::pair<int32_t, int>{600, 8}, {611, 4}})
    {
        SCOPED_TRACE(model);
        vStart(model);
        EXPECT_EQ(RZ8EmuNameRecord("x").size(), 420u);
        EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(64) + Z(64)));
        EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))),
                  Frame(-1, 0, 119, W(0) + W(420) + RZ8EmuNameRecord("Current Settings", modules)));
        EXPECT_EQ(Ask(Frame(-1, 0, 119, W(64))),
                  Frame(-1, 0, 119, W(64) + W(420) + RZ8EmuNameRecord("Preset 64", modules)));
    }
    // A settings send writes a preset's record: one accepted step, and the preset is in use.
    const Bytes rec = RZ8EmuNameRecord("Stage Left", 8, 0x43, "front fills");
    EXPECT_EQ(Ask(Frame(-1, 0, 124, W(0))), Frame(-1, 0, 124, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 125, W(5) + W(420) + rec)), Frame(-1, 0, 125, W(223)));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(5))), Frame(-1, 0, 119, W(5) + W(420) + rec));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(64) + Z(4) + B({1}) + Z(59)));
    // The current record is written too, without a preset becoming used.
    EXPECT_EQ(Ask(Frame(-1, 0, 125, W(0) + W(420) + rec)), Frame(-1, 0, 125, W(223)));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))), Frame(-1, 0, 119, W(0) + W(420) + rec));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(64) + Z(4) + B({1}) + Z(59)));
}

TEST_F(RZ8EmuLoopback, RepliesAreSpoiledOnRequestAndAcknowledgementsStayWhole)
{
    vStart();
    using K = CReplyFaults::EKind;
    const Bytes request = Frame(-1, 0, 118, W(0));
    const struct
    {
        const char* pszName;
        K eKind;
        Bytes expected;
    } cases[] = {
        {"used flags cut to 8 bytes", K::eShortPayload, Frame(-1, 0, 118, W(64) + Z(4))},
        {"used flags with bytes past their end", K::eWrongSize,
         Frame(-1, 0, 118, W(64) + Z(64) + Bytes(16, 0xEE))},
        {"an acknowledgement where data was asked", K::eAckInsteadOfData, Frame(-1, 0, 118, kRZ8EmuAck)},
        {"a device reply on channel -3", K::eUnknownChannel, Frame(-3, 0, 118, W(64) + Z(64))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        vModify(
            [&c](CEmulatedDevice& d, CRZ8DeviceState&)
            {
                d.m_cReplyFaults = CReplyFaults{};
                d.m_cReplyFaults.m_eKind = c.eKind;
                d.m_cReplyFaults.m_ulCount = 1;
            });
        // An acknowledgement is never spoiled, nor counted.
        EXPECT_EQ(Ask(Frame(-1, 0, 124, W(0))), Frame(-1, 0, 124, kRZ8EmuAck));
        EXPECT_EQ(Ask(request), c.expected);
        // The one reply is spent.
        EXPECT_EQ(Ask(request), Frame(-1, 0, 118, W(64) + Z(64)));
    }
}

TEST_F(RZ8EmuLoopback, DeviceNameKeepsFortyNineCharacters)
{
    vStart();
    EXPECT_EQ(Ask(Frame(-1, 0, 113, W(50) + Text("FOH Rack", 50))), Frame(-1, 0, 113, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 8, "FOH Rack")));
    const std::string longName(50, 'N'); // no terminator in the field
    EXPECT_EQ(Ask(Frame(-1, 0, 113, W(50) + Text(longName, 50))), Frame(-1, 0, 113, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 8, std::string(49, 'N'))));
}

TEST_F(RZ8EmuLoopback, NameRecordFramesOutOfBoundsAreNeitherAnsweredNorKept)
{
    vStart();
    const Bytes rec = RZ8EmuNameRecord("Hostile", 8, 0x1FF);
    for (const Bytes& frame :
         {Frame(-1, 0, 119, W(65)), Frame(-1, 0, 119, W(-1)), Frame(-1, 0, 119, W(0) + W(0)),
          Frame(-1, 0, 119, Z(3)), Frame(-1, 0, 118, Z(0)), Frame(-1, 0, 125, W(65) + W(420) + rec),
          Frame(-1, 0, 125, W(-1) + W(420) + rec), Frame(-1, 0, 125, W(1) + W(421) + rec),
          Frame(-1, 0, 125, W(1) + W(420) + Z(419)), Frame(-1, 0, 125, W(1) + W(420) + rec + Z(1)),
          Frame(-1, 0, 125, W(1)), Frame(-1, 0, 113, W(50) + Z(49)), Frame(-1, 0, 113, W(49) + Z(50)),
          Frame(-1, 0, 124, Z(0))})
        vExpectUnanswered(frame);
    EXPECT_EQ(ulRefused(), 14u);
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(64) + Z(64)));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(1))), Frame(-1, 0, 119, W(1) + W(420) + RZ8EmuNameRecord("Preset 1")));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600)));
}

TEST_F(RZ8EmuLoopback, OutputRoutingReadAndWrittenPerImage)
{
    vStart();
    auto entry = [](int32_t source, int type) { return W(source) + B({type}) + Z(3); };
    Bytes current;
    for (int k = 0; k < 3; ++k) // analogue, AES, network outputs 1-8 carry output channel n
        for (int i = 0; i < 8; ++i)
            current = current + entry(i, 6);
    current = current + Z(8 * 8); // network outputs 9-16 carry nothing
    EXPECT_EQ(Ask(Frame(-1, 0, 185, W(0))), Frame(-1, 0, 185, W(0) + W(256) + current));
    EXPECT_EQ(Ask(Frame(-1, 0, 185, W(64))), Frame(-1, 0, 185, W(64) + W(256) + Z(256)));

    Bytes routing = Z(256);
    routing[8 * 17] = 40; // network output 2 takes source 40
    routing[8 * 17 + 4] = 5;
    EXPECT_EQ(Ask(Frame(-1, 0, 186, W(3) + W(256) + routing)), Frame(-1, 0, 186, W(223)));
    EXPECT_EQ(Ask(Frame(-1, 0, 185, W(3))), Frame(-1, 0, 185, W(3) + W(256) + routing));
    EXPECT_EQ(Ask(Frame(-1, 0, 185, W(0))), Frame(-1, 0, 185, W(0) + W(256) + current));

    for (const Bytes& frame :
         {Frame(-1, 0, 185, W(65)), Frame(-1, 0, 185, W(-1)), Frame(-1, 0, 185, Z(8)),
          Frame(-1, 0, 186, W(65) + W(256) + routing), Frame(-1, 0, 186, W(0) + W(255) + routing),
          Frame(-1, 0, 186, W(0) + W(256) + Z(255)), Frame(-1, 0, 186, W(0))})
        vExpectUnanswered(frame);
    EXPECT_EQ(ulRefused(), 7u);
    EXPECT_EQ(Ask(Frame(-1, 0, 185, W(0))), Frame(-1, 0, 185, W(0) + W(256) + current));
}

namespace
{
// Channel records written out from the channel record table of the settings send (180), as a reset
// unit holds them.
Bytes RZ8EmuFreeBand()
{
    return W(100000) + W(0) + W(300) + B({0, 1, 255, 0xFF}); // 1 kHz, Q 3, bypassed, no band index, free
}

Bytes RZ8EmuSource(int32_t gain, int flags, int32_t source, int kind)
{
    return W(gain) + Z(8) + B({flags, 0}) + Z(2) + W(source) + B({kind}) + Z(3);
}

Bytes RZ8EmuResetInput(int c)
{
    Bytes b;
    for (int i = 0; i < 50; ++i)
        b = b + RZ8EmuFreeBand();
    Bytes deq;
    for (int k = 0; k < 3; ++k)
        deq = deq + W(0) + W(45000) + W(720000) + W(8) + W(0) + Z(4) + W(100000) + W(1200) + W(300) +
              B({0, 1, 0, 0}) + W(static_cast<int32_t>(0x80000002u));
    return Z(16) + Z(12) + b + W(1000) + B({108, 0, 0, 0}) + W(0) + W(45000) + W(720000) + W(1) + W(400) +
           Z(4) + deq + RZ8EmuSource(0, 0, c, 1) + RZ8EmuSource(0, 0, 0, 0) + RZ8EmuSource(0, 0, 0, 0) +
           RZ8EmuSource(0, 0, 0, 0) + Z(12) + Text(std::string("Input ") + static_cast<char>('A' + c), 16);
}

// Output 3 of a settings send: gain -6 dB muted, 1.5 ms, own band 0 at 2.5 kHz -3 dB Q 1.4, high-pass
// LR-24 at 40 Hz, low-pass LR-24 at 16 kHz, both bands of the limiter, the FIR header "Horn", source 0
// input channel 3 at -2 dB, source 1 input channel 5 muted.
Bytes RZ8EmuOutputThree()
{
    Bytes b = W(250000) + W(-300) + W(140) + B({0, 0, 0, 0xFE});
    for (int i = 1; i < 50; ++i)
        b = b + RZ8EmuFreeBand();
    const Bytes limiter = W(-500) + W(2000) + W(8) + W(600) + W(12) + W(-800) + W(1000) + W(4) + W(300) +
                          W(24) + W(350000) + B({0, 1}) + Z(2);
    const Bytes fir = Text("Horn", 64) + W(48000) + W(512) + W(1);
    return W(-600) + Z(8) + B({1, 0}) + Z(2) + W(1500) + W(0) + Z(4) + b + W(4000) + B({108, 0, 0, 0}) +
           W(1600000) + B({208, 0, 0, 0}) + limiter + fir + RZ8EmuSource(-200, 0, 3, 5) +
           RZ8EmuSource(0, 1, 5, 5) + RZ8EmuSource(0, 0, 0, 0) + RZ8EmuSource(0, 0, 0, 0);
}
} // namespace

TEST_F(RZ8EmuLoopback, ChannelSectionsOfTheImagesAsTheChannelRecordTableLaysThemOut)
{
    vStart();
    EXPECT_EQ(RZ8EmuResetInput(2).size(), 1116u);
    EXPECT_EQ(RZ8EmuOutputThree().size(), 1064u);
    // Preset sections take the preset index (0-63): index 63 is preset 64.
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(63) + W(2))),
              Frame(-1, 0, 120, W(63) + W(2) + W(1116) + RZ8EmuResetInput(2)));

    // A settings send writes output 3 of preset 7 and of the current settings: one accepted step each.
    EXPECT_EQ(Ask(Frame(-1, 0, 180, W(11) + W(7) + W(1064) + RZ8EmuOutputThree())),
              Frame(-1, 0, 180, W(223)));
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(6) + W(11))),
              Frame(-1, 0, 120, W(6) + W(11) + W(1064) + RZ8EmuOutputThree()));
    EXPECT_EQ(Ask(Frame(-1, 0, 180, W(11) + W(0) + W(1064) + RZ8EmuOutputThree())),
              Frame(-1, 0, 180, W(223)));

    // Its read-back (179) from the channel read-back table.
    Bytes peq = W(0) + W(250000) + W(-300) + W(140) + B({0, 0, 0, 0}) + W(-2);
    for (int i = 1; i < 50; ++i)
        peq = peq + W(0) + W(100000) + W(0) + W(300) + B({1, 0xFF, 0, 0}) + W(-1);
    const Bytes readBack = W(11) + W(0) + W(1356) + W(-600) + B({1}) + Z(3) + W(1500) + W(0) + Z(4) + peq +
                           W(108) + W(4000) + Z(4) + W(208) + W(1600000) + Z(4) + W(-500) + W(2000) + W(8) +
                           W(600) + W(12) + W(-800) + W(1000) + W(4) + W(300) + W(24) + W(350000) +
                           B({0, 1}) + Z(2) + W(-200) + Z(4) + W(3) + B({5}) + Z(3) + W(0) + B({1}) + Z(3) +
                           W(5) + B({5}) + Z(3) + Z(32);
    EXPECT_EQ(readBack.size(), 1368u);
    EXPECT_EQ(Ask(Frame(-1, 0, 179, W(11))), Frame(-1, 0, 179, readBack));

    // An input's read-back from a reset unit: compressor knee before ratio, name and system-view record.
    Bytes inPeq;
    for (int i = 0; i < 50; ++i)
        inPeq = inPeq + W(0) + W(100000) + W(0) + W(300) + B({1, 0xFF, 0, 0}) + W(-1);
    Bytes inDeq;
    for (int k = 0; k < 3; ++k)
        inDeq = inDeq + W(0) + W(100000) + W(1200) + W(300) + B({1}) + Z(3) + W(0) + W(45000) + W(720000) +
                W(0) + W(8) + W(static_cast<int32_t>(0x80000002u));
    const Bytes inReadBack = W(4) + W(0) + W(1480) + W(0) + Z(4) + W(0) + W(0) + Z(4) + inPeq + W(108) +
                             W(1000) + Z(4) + W(0) + W(45000) + W(720000) + W(400) + W(1) + W(0) + inDeq +
                             W(0) + Z(4) + W(4) + B({1}) + Z(3) + Z(48) + W(0) + W(0) + W(0) +
                             Text("Input E", 16);
    EXPECT_EQ(inReadBack.size(), 1492u);
    EXPECT_EQ(Ask(Frame(-1, 0, 179, W(4))), Frame(-1, 0, 179, inReadBack));
    EXPECT_EQ(ulRefused(), 0u);
}

TEST_F(RZ8EmuLoopback, LimitsFailoverModulesGroupsNamesAndFIRWrittenAndReadBackPerImage)
{
    vStart();
    const Bytes limits0 = B({0x48, 0xF4, 0xDC, 0x05}) + W(0) + W(0) + W(1300000) + W(0) + W(1000) +
                          W(2000000) + W(0) + W(1000) + W(2000000) + W(0) +
                          B({0x48, 0xF4, 0x98, 0x08, 0x48, 0xF4, 0x98, 0x08}) + W(0) + W(0);
    const Bytes limits2 = B({0x30, 0xF8, 0x00, 0x00}) + W(0x10) + W(0) + W(500000) + W(0) + W(2000) +
                          W(400000) + W(0) + W(1000) + W(2000000) + W(0) + Z(8) + W(0) + W(2) +
                          (B({0x30, 0xF8, 0xF4, 0x01}) + W(40) + W(400) + W(2000) + W(20000) + W(8)) +
                          (B({0x00, 0x00, 0x00, 0x00}) + W(70) + W(70) + W(2000) + W(2000000) + W(0));
    const Bytes failover =
        W(3) + B({3, 0}) + Z(2) + Z(8) + W(3) + B({2, 0}) + Z(2) + Z(8) + W(3) + B({1, 0}) + Z(2) + Z(8);
    Bytes module = Z(16) + Text("SUB", 64) + Text("Sub Array", 64) + Text("Low", 12) + Z(60) +
                   Text("cardioid", 256) + B({1, 0, 0, 0}) + W(0) + Z(32) +
                   B({4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + Z(2) + W(-300) + B({0}) + Z(3) + W(2500) + W(0) +
                   Z(4) + W(120) + W(-40) + B({0, 0, 1});
    module[0] = 0x5A; // a GUID: the slot holds a module
    ASSERT_EQ(module.size(), 551u);
    const Bytes groupHead = Text("Mains", 64) + B({1, 2, 3, 4}) + Z(12) + W(10) + W(20);
    const Bytes groupMembers = B({0x00, 0x1D, 0xC1, 0x60, 0x00, 0x01, 2, 0}) + Z(8 * 49);
    Bytes group = groupHead + W(-450) + B({1}) + Z(3) + W(700) + W(0) + Z(4) + groupMembers;
    ASSERT_EQ(group.size(), 508u);
    // The group's own gain and delay messages change those fields of its record alone.
    const Bytes groupGained = groupHead + W(-1200) + B({2}) + Z(3) + W(700) + W(0) + Z(4) + groupMembers;
    const Bytes groupDelayed =
        groupHead + W(-1200) + B({2}) + Z(3) + W(2500) + W(48) + B({1}) + Z(3) + groupMembers;
    const Bytes link = Text("Inputs A-B", 64) + B({9, 9}) + Z(14) + W(-5) + W(6) + W(1) + W(0) +
                       B({0x00, 0x1D, 0xC1, 0x60, 0x00, 0x01, 1, 0}) + Z(8 * 15);
    Bytes names;
    for (int i = 0; i < 16; ++i)
        names = names + Text("Net " + std::to_string(i + 1), 32) + Text("", 32);
    Bytes block(1024);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);

    struct SRZ8EmuWriteRead
    {
        const char* what;
        Bytes write;
        Bytes answer;
        Bytes read;
        Bytes readReply;
    };
    const std::vector<SRZ8EmuWriteRead> rows = {
        {"reset limits",
         {},
         {},
         Frame(-1, 0, 181, W(9) + W(0)),
         Frame(-1, 0, 181, W(9) + W(0) + W(60) + limits0)},
        {"limits of preset 5", Frame(-1, 0, 182, W(9) + W(5) + W(108) + limits2), Frame(-1, 0, 182, W(223)),
         Frame(-1, 0, 181, W(9) + W(5)), Frame(-1, 0, 181, W(9) + W(5) + W(108) + limits2)},
        {"failover of input 3", Frame(-1, 0, 184, W(3) + W(0) + W(48) + failover), Frame(-1, 0, 184, W(223)),
         Frame(-1, 0, 183, W(3) + W(0)), Frame(-1, 0, 183, W(3) + W(0) + failover)},
        {"failover of every input", Frame(-1, 0, 225, W(2) + W(384) + failover + Z(336)),
         Frame(-1, 0, 225, W(223)), Frame(-1, 0, 226, W(2)), Frame(-1, 0, 226, W(2) + failover + Z(336))},
        {"module slot 6 of preset 64", Frame(-1, 0, 178, W(6) + W(64) + W(551) + module),
         Frame(-1, 0, 178, W(223)), Frame(-1, 0, 177, W(6) + W(64)),
         Frame(-1, 0, 177, W(6) + W(64) + W(551) + module)},
        {"system group slot 19", Frame(-1, 0, 198, W(19) + W(0) + W(41) + W(508) + group),
         Frame(-1, 0, 198, W(223)), Frame(-1, 0, 197, W(19) + W(0)),
         Frame(-1, 0, 197, W(19) + W(0) + W(41) + W(508) + group)},
        {"system groups in use", {}, {}, Frame(-1, 0, 196, W(0)), Frame(-1, 0, 196, W(20) + Z(19) + B({1}))},
        {"system group slot 19 gain",
         Frame(-1, 0, 204, W(19) + W(0) + W(42) + W(8) + W(-1200) + B({2}) + Z(3)),
         Frame(-1, 0, 204, kRZ8EmuAck), Frame(-1, 0, 197, W(19) + W(0)),
         Frame(-1, 0, 197, W(19) + W(0) + W(42) + W(508) + groupGained)},
        {"system group slot 19 delay",
         Frame(-1, 0, 205, W(19) + W(0) + W(43) + W(12) + W(2500) + W(48) + B({1}) + Z(3)),
         Frame(-1, 0, 205, kRZ8EmuAck), Frame(-1, 0, 197, W(19) + W(0)),
         Frame(-1, 0, 197, W(19) + W(0) + W(43) + W(508) + groupDelayed)},
        {"link slot 0", Frame(-1, 0, 202, W(0) + W(0) + W(3) + W(224) + link), Frame(-1, 0, 202, W(223)),
         Frame(-1, 0, 201, W(0) + W(0)), Frame(-1, 0, 201, W(0) + W(0) + W(3) + W(224) + link)},
        {"links in use", {}, {}, Frame(-1, 0, 200, W(0)), Frame(-1, 0, 200, W(16) + B({1}) + Z(15))},
        {"network input names", Frame(-1, 0, 222, W(0) + names), Frame(-1, 0, 222, W(223)),
         Frame(-1, 0, 221, W(0)), Frame(-1, 0, 221, W(0) + W(16) + names)},
        {"FIR block 2 of output 7", Frame(15, 18, 3, W(0) + W(2) + block), Frame(15, 18, 3, kRZ8EmuAck),
         Frame(15, 18, 2, W(0) + W(2)), Frame(15, 18, 2, W(0) + W(2) + block)},
        {"FIR block 3 untouched",
         {},
         {},
         Frame(15, 18, 2, W(0) + W(3)),
         Frame(15, 18, 2, W(0) + W(3) + Z(1024))},
        {"FIR description of output 7",
         Frame(15, 18, 1, W(0) + Text("Array", 64) + W(96000) + W(1024) + W(1)), Frame(15, 18, 1, kRZ8EmuAck),
         Frame(15, 18, 0, W(0)), Frame(15, 18, 0, W(0) + Text("Array", 64) + W(96000) + W(1024) + W(1))},
        {"FIR of a preset untouched",
         {},
         {},
         Frame(15, 18, 0, W(1)),
         Frame(15, 18, 0, W(1) + Text("", 64) + W(96000) + W(0) + W(0))},
        {"I/O names", Frame(-1, 0, 122, W(512) + Text("Podium", 16) + Z(496)), Frame(-1, 0, 122, kRZ8EmuAck),
         Frame(-1, 0, 216, W(0)), Frame(-1, 0, 216, W(32) + Text("Podium", 16) + Z(496))},
    };
    for (const SRZ8EmuWriteRead& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (!row.write.empty())
        {
            EXPECT_EQ(Ask(row.write), row.answer);
        }
        EXPECT_EQ(Ask(row.read), row.readReply);
    }
    // Clearing a slot empties it and takes it out of use.
    EXPECT_EQ(Ask(Frame(-1, 0, 199, W(19) + W(0))), Frame(-1, 0, 199, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 196, W(0))), Frame(-1, 0, 196, W(20) + Z(20)));
    EXPECT_EQ(Ask(Frame(-1, 0, 197, W(19) + W(0))), Frame(-1, 0, 197, W(19) + W(0) + W(0) + W(508) + Z(508)));
    // Security settings: a PIN in the first profile marks the unit secured (status flags bit 7).
    Bytes profiles;
    for (int u = 0; u < 6; ++u)
        profiles = profiles + Text(u == 0 ? "admin" : "", 16) + W(u == 0 ? 1234 : -1) + W(-1) + W(-1) +
                   W(-1) + W(-1);
    EXPECT_EQ(Ask(Frame(-1, 0, 218, W(216) + profiles)), Frame(-1, 0, 218, kRZ8EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 217, W(0))), Frame(-1, 0, 217, profiles));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, RZ8EmuInfo(600, 0x88)));
    EXPECT_EQ(ulRefused(), 0u);
}

// A group's band placed on module outputs (207), changed (206) and taken off (208): each placement's
// band of the output's record holds the values with the group's slot and band index, and becomes a free
// band again when removed; malformed band messages are neither answered nor kept.
TEST_F(RZ8EmuLoopback, GroupBandsArePlacedOnTheirOutputsAndTakenOffAgain)
{
    vStart();
    auto band = [](int32_t method, int32_t slot, int32_t index, const Bytes& placements, int32_t n,
                   int32_t gain, int32_t freq)
    {
        return Frame(-1, 0, method,
                     W(slot) + W(index) + W(7) + W(4 + 8 * n + 20) + W(n) + placements + W(gain) + W(freq) +
                         W(250) + W(1) + B({0}) + Z(3));
    };
    // What the record's band at a place of an output holds: frequency, gain, Q, type, bypass, index,
    // group.
    auto held = [&](size_t output, size_t place)
    {
        Bytes b;
        vModify(
            [&](CEmulatedDevice&, CRZ8DeviceState& s)
            {
                const Bytes& rec = s.cGetImage(0).m_avecChannels[8 + output];
                const size_t o = CRZ8EmulatedImage::REC_BANDS + place * CRZ8EmulatedImage::BAND_SIZE;
                b.assign(rec.begin() + static_cast<std::ptrdiff_t>(o),
                         rec.begin() + static_cast<std::ptrdiff_t>(o + CRZ8EmulatedImage::BAND_SIZE));
            });
        return b;
    };
    const Bytes freeBand = W(100000) + W(0) + W(300) + B({0, 1, 255, 255});
    const Bytes twoOutputs = W(2) + W(0) + W(5) + W(3);
    EXPECT_EQ(Ask(band(207, 4, 1, twoOutputs, 2, -600, 2500)), Frame(-1, 0, 207, kRZ8EmuAck));
    EXPECT_EQ(held(2, 0), W(2500) + W(-600) + W(250) + B({1, 0, 1, 4}));
    EXPECT_EQ(held(5, 3), W(2500) + W(-600) + W(250) + B({1, 0, 1, 4}));
    EXPECT_EQ(held(2, 1), freeBand);
    EXPECT_EQ(Ask(band(206, 4, 1, twoOutputs, 2, 300, 8000)), Frame(-1, 0, 206, kRZ8EmuAck));
    EXPECT_EQ(held(5, 3), W(8000) + W(300) + W(250) + B({1, 0, 1, 4}));
    EXPECT_EQ(Ask(band(208, 4, 1, W(5) + W(3), 1, 0, 100000)), Frame(-1, 0, 208, kRZ8EmuAck));
    EXPECT_EQ(held(5, 3), freeBand);
    EXPECT_EQ(held(2, 0), W(8000) + W(300) + W(250) + B({1, 0, 1, 4}));
    for (const Bytes& frame : {
             band(207, 20, 0, W(0) + W(0), 1, 0, 1000),    // no slot 20
             band(207, 0, 0, W(8) + W(0), 1, 0, 1000),     // no output 8
             band(207, 0, 0, W(0) + W(50), 1, 0, 1000),    // no place 50
             band(207, 0, 0, W(0) + W(0), 2, 0, 1000),     // two placements said, one sent
             Frame(-1, 0, 206, W(0) + W(0) + W(0) + W(4)), // no placements word's values
         })
        vExpectUnanswered(frame);
    EXPECT_EQ(ulRefused(), 5u);
    EXPECT_EQ(held(2, 0), W(8000) + W(300) + W(250) + B({1, 0, 1, 4}));
}

TEST_F(RZ8EmuLoopback, InputInformationRecordIsReadBackWithTheInputAndMalformedOnesChangeNothing)
{
    vStart();
    // The last 28 bytes of an input's read-back: x, y, flags, name[16].
    const size_t ulInfo = 28;
    auto fnInfo = [&](const Bytes& readBack) { return Bytes(readBack.end() - ulInfo, readBack.end()); };
    auto fnHead = [&](const Bytes& readBack) { return Bytes(readBack.begin(), readBack.end() - ulInfo); };

    // A new unit: input E at 0, 0, not in the system view.
    const Bytes before = Ask(Frame(-1, 0, 179, W(4)));
    ASSERT_EQ(before.size(), 16u + 1492u);
    EXPECT_EQ(fnInfo(before), W(0) + W(0) + W(0) + Text("Input E", 16));

    // Renamed "Lectern", placed at (-1200, 340) and shown in the system view.
    const Bytes info = W(-1200) + W(340) + W(1) + Text("Lectern", 16);
    EXPECT_EQ(Ask(Frame(-1, 0, 209, W(4) + W(0) + W(28) + info)), Frame(-1, 0, 209, kRZ8EmuAck));
    const Bytes after = Ask(Frame(-1, 0, 179, W(4)));
    EXPECT_EQ(after, fnHead(before) + info);
    // A name of all 16 bytes, without a terminating zero, kept whole.
    const Bytes full = W(7) + W(-8) + W(0) + Text("ABCDEFGHIJKLMNOP", 16);
    EXPECT_EQ(Ask(Frame(-1, 0, 209, W(0) + W(0) + W(28) + full)), Frame(-1, 0, 209, kRZ8EmuAck));
    EXPECT_EQ(fnInfo(Ask(Frame(-1, 0, 179, W(0)))), full);
    // The other inputs keep theirs.
    EXPECT_EQ(fnInfo(Ask(Frame(-1, 0, 179, W(5)))), W(0) + W(0) + W(0) + Text("Input F", 16));
    EXPECT_EQ(ulRefused(), 0u);

    const Bytes other = W(50) + W(60) + W(1) + Text("Pulpit", 16);
    for (const Bytes& frame : {
             Frame(-1, 0, 209, W(8) + W(0) + W(28) + other),        // inputs 0-7
             Frame(-1, 0, 209, W(-1) + W(0) + W(28) + other),       // no input -1
             Frame(-1, 0, 209, W(4) + W(1) + W(28) + other),        // the current settings only
             Frame(-1, 0, 209, W(4) + W(0) + W(27) + other),        // length word
             Frame(-1, 0, 209, W(4) + W(0) + W(28) + other + Z(4)), // more than the record
             Frame(-1, 0, 209, W(4) + W(0) + W(28) + Bytes(other.begin(), other.end() - 1)), // cut short
             Frame(-1, 0, 209, W(4)),                        // no record at all
             Frame(-1, 1, 209, W(4) + W(0) + W(28) + other), // of the device, object 0
         })
        vExpectUnanswered(frame);
    EXPECT_EQ(ulRefused(), 8u);
    EXPECT_EQ(Ask(Frame(-1, 0, 179, W(4))), after);
    EXPECT_EQ(fnInfo(Ask(Frame(-1, 0, 179, W(0)))), full);
}

TEST_F(RZ8EmuLoopback, SettingsFramesOutOfBoundsAreNeitherAnsweredNorKept)
{
    vStart(601); // no failover records, 8 network inputs
    const Bytes in = RZ8EmuResetInput(0);
    for (const Bytes& frame : {
             Frame(-1, 0, 120, W(64) + W(0)),                      // preset index 64 does not exist
             Frame(-1, 0, 120, W(0) + W(16)),                      // no channel 16
             Frame(-1, 0, 120, W(0)),                              // cut short
             Frame(-1, 0, 179, W(-1)),                             // no channel -1
             Frame(-1, 0, 180, W(0) + W(65) + W(1116) + in),       // no image 65
             Frame(-1, 0, 180, W(8) + W(0) + W(1116) + in),        // an output record is 1064 bytes
             Frame(-1, 0, 180, W(0) + W(0) + W(1116) + in + Z(1)), // length word says less than follows
             Frame(-1, 0, 180, W(0) + W(0) + W(-4)),               // length word out of range
             Frame(-1, 0, 181, W(7) + W(0)),                       // limits are of outputs 8-15
             Frame(-1, 0, 182, W(9) + W(0) + W(84) + Z(56) + W(2) + Z(24)),      // two bands said, one held
             Frame(-1, 0, 182, W(9) + W(0) + W(60) + Z(56) + W(-1)),             // negative band count
             Frame(-1, 0, 182, W(9) + W(0) + W(1284) + Z(56) + W(51) + Z(1224)), // 51 bands
             Frame(-1, 0, 183, W(8) + W(0)),                                     // no input 8
             Frame(-1, 0, 184, W(0) + W(0) + W(47) + Z(48)),                     // record size word
             Frame(-1, 0, 225, W(0) + W(48) + Z(48)),                 // this model has no failover records
             Frame(-1, 0, 177, W(8) + W(0)),                          // no module slot 8
             Frame(-1, 0, 178, W(0) + W(0) + W(550) + Z(550)),        // module form is 551 bytes
             Frame(-1, 0, 197, W(20) + W(0)),                         // system group slots 0-19
             Frame(-1, 0, 201, W(16) + W(0)),                         // link slots 0-15
             Frame(-1, 0, 198, W(0) + W(0) + W(0) + W(508) + Z(507)), // record cut short
             Frame(-1, 0, 199, W(0) + W(1)),                          // clears only the current settings
             Frame(-1, 0, 204, W(20) + W(0) + W(0) + W(8) + Z(8)),    // group gain of slot 20
             Frame(-1, 0, 204, W(0) + W(0) + W(0) + W(12) + Z(12)),   // a gain is 8 bytes
             Frame(-1, 0, 205, W(0) + W(65) + W(0) + W(12) + Z(12)),  // group delay of image 65
             Frame(-1, 0, 222, W(0) + Z(1024)),                       // 8 network inputs: 512 bytes
             Frame(-1, 0, 218, W(216) + Z(215)),
             Frame(8, 18, 2, W(0) + W(4)), // FIR blocks 0-3
             Frame(8, 18, 3, W(0) + W(0) + Z(1023)),
             Frame(8, 18, 0, W(65)),
         })
        vExpectUnanswered(frame);
    EXPECT_EQ(ulRefused(), 29u);
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(0) + W(0))), Frame(-1, 0, 120, W(0) + W(0) + W(1116) + in));
    EXPECT_EQ(Ask(Frame(-1, 0, 226, W(0))), Frame(-1, 0, 226, W(0))); // no records to report
    const Bytes limits0 = B({0x48, 0xF4, 0xDC, 0x05}) + W(0) + W(0) + W(1300000) + W(0) + W(1000) +
                          W(2000000) + W(0) + W(1000) + W(2000000) + W(0) +
                          B({0x48, 0xF4, 0x98, 0x08, 0x48, 0xF4, 0x98, 0x08}) + W(0) + W(0);
    EXPECT_EQ(Ask(Frame(-1, 0, 181, W(9) + W(0))), Frame(-1, 0, 181, W(9) + W(0) + W(60) + limits0));
}

TEST_F(RZ8EmuLoopback, ParameterFramesChangeTheCurrentSettingsAsTheObjectMessagesLayThemOut)
{
    vStart();
    auto peq = [](int32_t gain, int32_t freq, int32_t q, int32_t type, int32_t number, int bypass, int index,
                  int32_t owner) {
        return W(gain) + W(freq) + W(q) + W(type) + W(number) + B({bypass, index}) + W(owner);
    };
    auto xover = [](int32_t freq, int32_t type, int32_t number, int bypass) {
        return W(0) + W(freq) + W(100) + W(type) + W(number) + B({bypass, 0});
    };
    const std::vector<Bytes> frames = {
        Frame(2, 0, 0, W(-1250) + B({1})),                            // gain, muted
        Frame(9, 2, 0, W(2500) + W(0) + B({0})),                      // delay 2.5 ms
        Frame(9, 3, 0, peq(-450, 125000, 200, 0, 0, 0, 0, -2)),       // own band 0 at place 0
        Frame(9, 3, 0, peq(300, 8000000 / 100, 140, 1, 1, 0, 1, -2)), // own band 1 at place 1
        Frame(9, 3, 0, peq(-600, 125000, 200, 0, 0, 1, 0, -2)),       // own band 0 again
        Frame(9, 3, 0, peq(-200, 63000, 400, 0, 2, 0, 0, 3)),         // band 0 of group slot 3 at place 2
        Frame(9, 3, 0, xover(8000, 103, 50, 0)),                      // high-pass
        Frame(9, 3, 0, xover(1500000, 208, 51, 0)),                   // low-pass
        Frame(0, 5, 0, W(-1000) + W(4) + W(10000) + W(200000) + W(300) + B({2})), // compressor
        Frame(0, 6, 0,
              W(1) + W(900) + W(250000) + W(150) + W(2) + W(-700) + W(3) + W(5000) + W(90000) + W(100) +
                  W(0x10000003) + B({0, 0, 0})), // dynamic EQ band 1, switched off
        Frame(8, 16, 0,
              W(-300) + W(1000) + W(8) + W(500) + W(12) + W(-600) + W(2000) + W(4) + W(700) + W(24) +
                  W(300000) + B({0, 1})),               // limiter, two bands
        Frame(8, 1, 0, W(7) + W(1) + W(-300) + B({1})), // source gain 1, muted
        Frame(8, 17, 0, W(2) + W(17) + B({3})),         // source 2: network input 2
        Frame(-2, 0, 0, W(3) + W(-600) + B({1})),       // module slot 3 gain, muted
        Frame(-2, 2, 0, W(3) + W(1000) + W(0) + B({0})),
    };
    for (const Bytes& frame : frames)
    {
        const Bytes reply = Ask(frame);
        ASSERT_EQ(reply.size(), 20u);
        EXPECT_EQ(Bytes(reply.begin() + 16, reply.end()), kRZ8EmuAck);
    }

    // The read-back (179) of each changed channel, at the offsets of its table.
    struct SRZ8EmuField
    {
        int32_t channel;
        size_t offset;
        Bytes value;
    };
    const std::vector<SRZ8EmuField> fields = {
        {2, 12, W(-1250) + B({1})},
        {9, 20, W(2500)},
        {9, 32, W(0) + W(125000) + W(-600) + W(200) + B({1, 0, 0, 0}) + W(-2)},  // pool band 0
        {9, 56, W(1) + W(80000) + W(300) + W(140) + B({0, 1, 0, 0}) + W(-2)},    // pool band 1
        {9, 80, W(0) + W(63000) + W(-200) + W(400) + B({0, 0, 0, 0}) + W(3)},    // pool band 2
        {9, 104, W(0) + W(100000) + W(0) + W(300) + B({1, 0xFF, 0, 0}) + W(-1)}, // pool band 3 still free
        {9, 1232, W(103) + W(8000) + B({0})},
        {9, 1244, W(208) + W(1500000) + B({0})},
        {0, 1244, W(-1000) + W(10000) + W(200000) + W(300) + W(4) + W(2)}, // knee before ratio here
        {0, 1268 + 44,
         W(2) + W(250000) + W(900) + W(150) + B({0}) + Z(3) + W(-700) + W(5000) + W(90000) + W(100) + W(3) +
             W(0x10000003)},
        {8, 1256,
         W(-300) + W(1000) + W(8) + W(500) + W(12) + W(-600) + W(2000) + W(4) + W(700) + W(24) + W(300000) +
             B({0, 1})},
        {8, 1304 + 16, W(-300) + B({1}) + Z(3) + W(0) + B({0})},
        {8, 1304 + 32, W(0) + B({0}) + Z(3) + W(17) + B({3})},
    };
    for (const SRZ8EmuField& f : fields)
    {
        SCOPED_TRACE(testing::Message() << "channel " << f.channel << " offset " << f.offset);
        const Bytes r = Ask(Frame(-1, 0, 179, W(f.channel)));
        ASSERT_GE(r.size(), 16 + f.offset + f.value.size());
        EXPECT_EQ(Bytes(r.begin() + 16 + static_cast<std::ptrdiff_t>(f.offset),
                        r.begin() + 16 + static_cast<std::ptrdiff_t>(f.offset + f.value.size())),
                  f.value);
    }
    // The module record (177) of slot 3: gain at 532, delay at 540 of the reply.
    const Bytes m = Ask(Frame(-1, 0, 177, W(3) + W(0)));
    ASSERT_EQ(m.size(), 16u + 12 + 551);
    EXPECT_EQ(Bytes(m.begin() + 16 + 532, m.begin() + 16 + 552),
              W(-600) + B({1, 0, 0, 0}) + W(1000) + W(0) + Z(4));
    // Presets are not touched by parameter frames.
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(0) + W(2))),
              Frame(-1, 0, 120, W(0) + W(2) + W(1116) + RZ8EmuResetInput(2)));
    EXPECT_EQ(ulRefused(), 0u);
}

TEST_F(RZ8EmuLoopback, ParameterFramesOfTheWrongFormAreNeitherAnsweredNorKept)
{
    vStart();
    const Bytes band = W(0) + W(100000) + W(300) + W(0) + W(0) + B({0, 0});
    for (const Bytes& frame : {
             Frame(2, 0, 0, W(-1250)),                                             // gain cut short
             Frame(2, 1, 0, W(7) + W(4) + W(0) + B({0})),                          // source gains 0-3
             Frame(2, 2, 0, W(100) + W(0)),                                        // delay cut short
             Frame(2, 3, 0, band + W(20)),                                         // owners -2 to 19
             Frame(2, 3, 0, band + B({0})),                                        // neither band nor filter
             Frame(0, 3, 0, W(0) + W(1000) + W(100) + W(208) + W(51) + B({0, 0})), // inputs have no low-pass
             Frame(9, 3, 0, W(0) + W(1000) + W(100) + W(108) + W(7) + B({0, 0})),  // filters are 50 and 51
             Frame(9, 5, 0, Z(21)),                  // outputs have no compressor
             Frame(0, 6, 0, W(3) + Z(43)),           // dynamic EQ bands 0-2
             Frame(0, 16, 0, Z(46)),                 // inputs have no limiter
             Frame(0, 17, 0, W(-1) + W(0) + B({0})), // selectors 0-3
             Frame(-2, 0, 0, W(8) + W(0) + B({0})),  // module slots 0-7
             Frame(-2, 2, 0, W(0) + W(0) + W(0)),    // module delay cut short
         })
        vExpectUnanswered(frame);
    EXPECT_EQ(ulRefused(), 13u);
    // A pool has places 0-49 only.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Ask(Frame(3, 3, 0, W(0) + W(100000) + W(300) + W(0) + W(i) + B({0, i}) + W(-2))),
                  Frame(3, 3, 0, kRZ8EmuAck));
    vExpectUnanswered(Frame(3, 3, 0, W(0) + W(100000) + W(300) + W(0) + W(50) + B({0, 50}) + W(-2)));
    EXPECT_EQ(ulRefused(), 14u);
    const Bytes r = Ask(Frame(-1, 0, 179, W(2)));
    ASSERT_EQ(r.size(), 16u + 1492);
    EXPECT_EQ(Bytes(r.begin() + 16 + 12, r.begin() + 16 + 24), W(0) + B({0}) + Z(3) + W(0));
}

// A linked change (210) {slot, way, counter, length, object, method, n, change}: the unit applies the
// wrapped change to each of its own members of the slot (by MAC): the inputs named by an input link's
// keys; for a module link, each module's gain or delay (way -2) or that module's output of the way.
// Members of other units and channels outside the slot keep their values; the slot keeps the counter.
TEST_F(RZ8EmuLoopback, LinkedChangesReachTheUnitsOwnMembersOfTheSlot)
{
    vStart();
    const Bytes other = B({0x00, 0x1D, 0xC1, 0x60, 0x00, 0x09});
    auto slot = [&](int32_t index, int32_t kind, const Bytes& members)
    {
        const Bytes rec = Text("Fronts", 64) + B({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) +
                          W(10) + W(20) + W(kind) + W(0) + members + Z(128 - members.size());
        return Frame(-1, 0, 202, W(index) + W(0) + W(3) + W(224) + rec);
    };
    auto linked = [](int32_t index, int32_t way, int32_t counter, int32_t object, const Bytes& change)
    {
        return Frame(-1, 0, 210,
                     W(index) + W(way) + W(counter) + W(12 + int32_t(change.size())) + W(object) + W(0) +
                         W(int32_t(change.size())) + change);
    };
    auto field = [&](int32_t channel, size_t offset, size_t n)
    {
        const Bytes r = Ask(Frame(-1, 0, 179, W(channel)));
        return r.size() >= 16 + offset + n ? Bytes(r.begin() + 16 + std::ptrdiff_t(offset),
                                                   r.begin() + 16 + std::ptrdiff_t(offset + n))
                                           : Bytes();
    };
    auto module = [](int output)
    {
        Bytes m = B({0x5A}) + Z(15) + Text("SUB", 64) + Z(64) + Z(72) + Z(256) + B({1, 0, 0, 0}) + Z(36) +
                  B({uint8_t(output), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + Z(2) + Z(31);
        return m;
    };
    // Input link in slot 2: inputs 1 and 3 of this unit, input 5 of another.
    EXPECT_EQ(Ask(slot(2, 1, kRZ8EmuMac + B({1, 0}) + other + B({5, 0}) + kRZ8EmuMac + B({3, 0}))),
              Frame(-1, 0, 202, W(223)));
    EXPECT_EQ(Ask(linked(2, 0, 9, 0, W(-1250) + B({1}))), Frame(-1, 0, 210, kRZ8EmuAck));
    EXPECT_EQ(field(1, 12, 5), W(-1250) + B({1}));
    EXPECT_EQ(field(3, 12, 5), W(-1250) + B({1}));
    EXPECT_EQ(field(5, 12, 5), W(0) + B({0}));
    EXPECT_EQ(field(0, 12, 5), W(0) + B({0}));
    const Bytes read = Ask(Frame(-1, 0, 201, W(2) + W(0)));
    ASSERT_GE(read.size(), 32u);
    EXPECT_EQ(Bytes(read.begin() + 16, read.begin() + 32), W(2) + W(0) + W(9) + W(224));

    // Module link in slot 4: modules 2 (way 0 on output 4) and 6 (way 0 on output 1) of this unit.
    ASSERT_EQ(module(4).size(), 551u);
    EXPECT_EQ(Ask(Frame(-1, 0, 178, W(2) + W(0) + W(551) + module(4))), Frame(-1, 0, 178, W(223)));
    EXPECT_EQ(Ask(Frame(-1, 0, 178, W(6) + W(0) + W(551) + module(1))), Frame(-1, 0, 178, W(223)));
    EXPECT_EQ(Ask(slot(4, 2, kRZ8EmuMac + B({2, 0}) + other + B({2, 0}) + kRZ8EmuMac + B({6, 0}))),
              Frame(-1, 0, 202, W(223)));
    // The module's own gain {slot, gain, flags}: the slot word is each member's.
    EXPECT_EQ(Ask(linked(4, -2, 10, 0, W(0) + W(-600) + B({1}))), Frame(-1, 0, 210, kRZ8EmuAck));
    for (int32_t m : {2, 6})
    {
        const Bytes r = Ask(Frame(-1, 0, 177, W(m) + W(0)));
        ASSERT_EQ(r.size(), 16u + 12 + 551);
        EXPECT_EQ(Bytes(r.begin() + 16 + 532, r.begin() + 16 + 537), W(-600) + B({1})) << "module " << m;
    }
    // A delay on way 0 reaches outputs 4 and 1 (channels 12 and 9).
    EXPECT_EQ(Ask(linked(4, 0, 11, 2, W(2500) + W(0) + B({0}))), Frame(-1, 0, 210, kRZ8EmuAck));
    EXPECT_EQ(field(12, 20, 4), W(2500));
    EXPECT_EQ(field(9, 20, 4), W(2500));
    EXPECT_EQ(field(10, 20, 4), W(0));

    // Malformed linked changes and slots that cannot take them change nothing and are not answered.
    EXPECT_EQ(Ask(slot(6, 1, kRZ8EmuMac + B({9, 0}))), Frame(-1, 0, 202, W(223)));
    EXPECT_EQ(Ask(slot(7, 3, kRZ8EmuMac + B({1, 0}))), Frame(-1, 0, 202, W(223)));
    const Bytes gain = W(-300) + B({0});
    for (const Bytes& frame : {
             Frame(-1, 0, 210, W(2) + W(0) + W(12)),                                     // header cut short
             linked(16, 0, 12, 0, gain),                                                 // link slots 0-15
             linked(-1, 0, 12, 0, gain),                                                 //
             linked(0, 0, 12, 0, gain),                                                  // no link in slot 0
             Frame(-1, 0, 210, W(2) + W(0) + W(12) + W(18) + W(0) + W(0) + W(5) + gain), // length word
             Frame(-1, 0, 210, W(2) + W(0) + W(12) + W(17) + W(0) + W(0) + W(6) + gain), // change length
             Frame(-1, 0, 210, W(2) + W(0) + W(12) + W(0)), // an input link's change missing
             linked(2, 1, 12, 0, gain),                     // input links have no ways
             linked(4, 6, 12, 2, W(0) + W(0) + B({0})),     // ways 0-5
             linked(4, -2, 12, 0, B({1, 2})),               // no module slot word
             linked(2, 0, 12, 0, W(-300)),                  // a gain is 5 bytes
             linked(6, 0, 12, 0, gain),                     // the slot names input 9
             linked(7, 0, 12, 0, gain),                     // kinds 0-2
         })
        vExpectUnanswered(frame);
    EXPECT_EQ(ulRefused(), 13u);
    EXPECT_EQ(field(1, 12, 5), W(-1250) + B({1}));
    EXPECT_EQ(field(3, 12, 5), W(-1250) + B({1}));
}

TEST_F(RZ8EmuLoopback, TheRequestsThatCloseAFetchAreAnsweredInTheirLayouts)
{
    vStart(601); // 8 network inputs and outputs
    Bytes inLabels;
    Bytes outLabels;
    for (int i = 1; i <= 8; ++i)
    {
        inLabels = inLabels + Text("Dante In " + std::to_string(i), 32);
        outLabels = outLabels + Text("Dante Out " + std::to_string(i), 32);
    }
    EXPECT_EQ(Ask(Frame(-1, 0, 153, W(0))), Frame(-1, 0, 153, W(8) + inLabels));
    EXPECT_EQ(Ask(Frame(-1, 0, 154, W(0))), Frame(-1, 0, 154, W(8) + outLabels));
    EXPECT_EQ(Ask(Frame(-1, 0, 161, W(0))), Frame(-1, 0, 161, W(0))); // no wall-remote file: length 0
    EXPECT_EQ(Ask(Frame(-1, 0, 168, W(0))), Frame(-1, 0, 168, W(0)));
    EXPECT_EQ(Ask(Frame(-1, 0, 214, W(0))), Frame(-1, 0, 214, W(80001)));
    // The clock: int32 year, then month, day, hour, minute and second bytes.
    const Bytes clock = Ask(Frame(-1, 0, 166, W(0)));
    ASSERT_EQ(clock.size(), 16u + 9);
    EXPECT_EQ(Bytes(clock.begin(), clock.begin() + 16), W(-1) + W(0) + W(166) + W(9));
    EXPECT_GE(CTestUdpClient::lWordAt(clock, 16), 2024);
    EXPECT_GE(clock[20], 1);
    EXPECT_LE(clock[20], 12);
    EXPECT_LE(clock[23], 59);
    for (int32_t method : {153, 154, 161, 166, 168, 214})
        vExpectUnanswered(Frame(-1, 0, method, Z(8)));
    EXPECT_EQ(ulRefused(), 6u);
}

TEST_F(RZ8EmuLoopback, FirmwareImagesAreReportedAndEachErasedOnce)
{
    vStart();
    EXPECT_EQ(Ask(Frame(-1, 0, 237, W(0))), Frame(-1, 0, 237, W(0) + W(10200949) + W(10300012) + W(0)));
    EXPECT_EQ(Ask(Frame(-1, 0, 238, W(0))), Frame(-1, 0, 238, W(0)));
    // Nothing left to erase: failed.
    EXPECT_EQ(Ask(Frame(-1, 0, 238, W(0))), Frame(-1, 0, 238, W(1)));
    EXPECT_EQ(Ask(Frame(-1, 0, 239, W(0))), Frame(-1, 0, 239, W(1)));
    EXPECT_EQ(Ask(Frame(-1, 0, 237, W(0))), Frame(-1, 0, 237, W(0) + W(10200949) + W(0) + W(0)));
    vExpectUnanswered(Frame(-1, 0, 237, Z(8)));
    EXPECT_EQ(ulRefused(), 1u);
}

TEST(RZ8EmuState, PhysicalIONamesFollowOneAnotherByTheModelsCounts)
{
    // Entry e of the 32 x 16-byte table, up to its first zero byte.
    auto strEntry = [](const CRZ8DeviceState& s, size_t e)
    {
        const auto it = s.m_vecIONames.begin() + static_cast<std::ptrdiff_t>(16 * e);
        return std::string(it, std::find(it, it + 16, uint8_t(0)));
    };
    struct Row
    {
        int32_t lModel;
        std::vector<std::pair<size_t, std::string>> vecEntries;
    };
    for (const Row& row :
         {Row{600, {{0, "Analog In 1"}, {8, "AES In 1"}, {16, "Analog Out 1"}, {31, "AES Out 8"}}},
          Row{601, {{3, "Analog In 4"}, {4, "AES In 1"}, {8, "Analog Out 1"}, {23, "AES Out 8"}, {24, ""}}},
          Row{602, {{4, "Analog Out 1"}, {11, "Analog Out 8"}, {12, ""}}},
          Row{611, {{4, "AES In 1"}, {8, "Analog Out 1"}, {11, "Analog Out 4"}, {12, ""}}}})
    {
        CRZ8DeviceState s;
        s.vInit(row.lModel, 0);
        ASSERT_EQ(s.m_vecIONames.size(), 512u);
        for (const auto& [e, str] : row.vecEntries)
            EXPECT_EQ(strEntry(s, e), str) << row.lModel << " entry " << e;
    }
}
