// The emulated RZ8 unit on 127.0.0.1, driven by a plain UDP client: its device information, status
// report and diagnostic replies written out by hand from the family's tables, byte for byte; frames it
// cannot take are neither answered nor taken.

#include "DeviceEmulator.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"
#include "K37Layouts.h"
#include "TestUdpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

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

// The 108-byte information block of a new unit, after the model word and the spare word.
Bytes RZ8EmuInfo(int32_t model, uint32_t flags = 8, const std::string& name = "Rack B 1")
{
    return W(model) + W(0) + Text(name, 50) + Z(2) + kRZ8EmuMac + Z(2) + W(10203004) + W(96000) + W(flags) +
           B({0, 0, 0}) + Z(4) + B({0}) + W(10) + B({0, 1, 64}) + Z(1) + Z(16) + Z(4);
}

class RZ8EmuLoopback : public ::testing::Test
{
protected:
    void vStart(int32_t lModel = 600)
    {
        CEmulatorConfig c;
        c.m_lModel = lModel;
        c.m_vecAddresses = {"127.0.0.1"};
        c.m_usDiscoveryPort = 0;
        c.m_usDevicePort = 0;
        c.m_aucMacBase = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x01};
        c.m_strNamePrefix = "Rack B";
        c.m_ulFirmwareVersion = 10203004;
        m_pcEmu = std::make_unique<CDeviceEmulator>(c);
        std::string err;
        ASSERT_TRUE(m_pcEmu->bStart(err)) << err;
        m_pcClient = std::make_unique<CTestUdpClient>();
        ASSERT_TRUE(m_pcClient->bOpen("127.0.0.1", 0, false, err)) << err;
    }

    void vSendTo(const CDeviceEmulator::SEndpoint& ep, const Bytes& b)
    {
        std::string err;
        ASSERT_TRUE(m_pcClient->bSend(ep.m_strAddress, ep.m_usPort, b, err)) << err;
    }

    Bytes Receive(int ms = 3000)
    {
        Bytes b;
        std::string from;
        uint16_t port = 0;
        if (!m_pcClient->bReceive(b, from, port, ms))
            return {};
        return b;
    }

    Bytes Ask(const Bytes& frame)
    {
        vSendTo(m_pcEmu->cGetDeviceEndpoint(0), frame);
        return Receive();
    }

    // Sent and not answered: the emulator saw it, nothing came back.
    void vExpectUnanswered(const Bytes& frame)
    {
        const size_t seen = m_pcEmu->ulCountReceived();
        vSendTo(m_pcEmu->cGetDeviceEndpoint(0), frame);
        ASSERT_TRUE(m_pcEmu->bWaitForReceived(seen + 1, 3s));
        EXPECT_EQ(Receive(200), Bytes{});
    }

    void vModify(const std::function<void(CEmulatedDevice&, CRZ8DeviceState&)>& fn)
    {
        m_pcEmu->vModifyDevice(0,
                               [&](CEmulatedDevice& d)
                               {
                                   CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d);
                                   ASSERT_NE(s, nullptr);
                                   fn(d, *s);
                               });
    }

    uint32_t ulRefused()
    {
        uint32_t n = 0;
        m_pcEmu->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                { n = CRZ8FamilyHandler::pcGetState(d)->m_ulRefused; });
        return n;
    }

    std::unique_ptr<CDeviceEmulator> m_pcEmu;
    std::unique_ptr<CTestUdpClient> m_pcClient;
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
    // The last output channel is one it has: kept and acknowledged.
    EXPECT_EQ(Ask(Frame(15, 0, 0, W(-600))), Frame(15, 0, 0, kRZ8EmuAck));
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
