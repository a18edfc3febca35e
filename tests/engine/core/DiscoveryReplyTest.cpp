// Datagrams that arrive on the core's device port, handed to the core directly (no sockets):
// discovery replies of devices and peer programs, bad and hostile replies, the routing of new devices
// (added, offered for matching, dropped), wall-remote broadcasts, and the test whether a datagram on
// the discovery port is a request to answer.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "foundation/SharedHelpers.h"
#include "support/ByteConcat.h"
#include "support/DiscoveryTestDevices.h"
#include "support/HeadlessPlatformServices.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>

using namespace std::chrono_literals;

namespace
{

using Bytes = std::vector<uint8_t>;

const uint8_t kMacA[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0A};
const uint8_t kMacB[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0B};
const uint8_t kZeroMac[6] = {};

Bytes Word(int32_t v)
{
    Bytes b;
    vDiscoveryPutLE32(b, uint32_t(v));
    return b;
}

Bytes Reply(int32_t lModel, const uint8_t* mac, size_t nLength = 92)
{
    return vecDiscoveryFrame(-1, 0, 104, vecDeviceInfoPayload(lModel, mac, nLength));
}

// A peer program's record: model 999, GUID, name length and name.
Bytes PeerRecord(uint8_t guidByte, const std::string& name, int32_t lChannel = -5,
                 std::optional<uint32_t> claimedLength = std::nullopt)
{
    Bytes p = Word(999);
    for (int i = 0; i < 16; ++i)
        p.push_back(static_cast<uint8_t>(guidByte + i));
    vDiscoveryPutLE32(p, claimedLength ? *claimedLength : uint32_t(name.size()));
    p.insert(p.end(), name.begin(), name.end());
    return vecDiscoveryFrame(lChannel, 0, 104, p);
}

class DiscoveryReply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_nLiveAtStart = CDiscoveryTestDevice::s_nLive;
        m_pCore = std::make_unique<CCore>();
        core().m_astrInterfaceIP[0] = "10.77.0.1";
        core().m_astrInterfaceIP[1] = "10.88.0.1";
    }
    void TearDown() override
    {
        core().m_bOnline = false; // nothing was opened
        m_pCore.reset();
        EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart) << "device objects leaked or freed twice";
    }

    CCore& core() { return *m_pCore; }

    void vReceive(const Bytes& b, const std::string& from = "10.77.0.20", int32_t lSlot = 0,
                  uint16_t port = 7077)
    {
        core().vHandleDevicePortDatagram(b.data(), b.size(), from, port, lSlot);
    }

    CDiscoveryTestDevice* pcDevice(size_t i)
    {
        return i < core().m_vecDevices.size() ? dynamic_cast<CDiscoveryTestDevice*>(core().m_vecDevices[i])
                                              : nullptr;
    }

    // An offline device of the system file: model, no MAC, no address.
    CDiscoveryTestDevice* pcAddOffline(int32_t lModel)
    {
        CDevice* p = core().pcCreateDeviceOfModel(lModel, 0, "", "");
        core().vAddDevice(p, 0, false);
        return dynamic_cast<CDiscoveryTestDevice*>(p);
    }

    CHeadlessPlatformServices m_cPlatform;
    CDiscoveryTestFamilies m_cFamilies;
    std::unique_ptr<CCore> m_pCore;
    int m_nLiveAtStart = 0;
};

} // namespace

TEST_F(DiscoveryReply, ANewDeviceIsMadeFromItsReplyAndAddedToTheSystem)
{
    const Bytes reply = Reply(201, kMacA);
    vReceive(reply, "10.77.0.20", 1, 7177);
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    CDiscoveryTestDevice* p = pcDevice(0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_ulModelId, 201);
    EXPECT_EQ(p->m_ulFamily, 1u); // K37 family
    EXPECT_EQ(p->m_strName.sGetString(), "Device 1");
    EXPECT_EQ(p->m_strIPAddress.sGetString(), "10.77.0.20");
    EXPECT_EQ(p->m_strLocalIPAddress.sGetString(), "10.88.0.1"); // the second adapter's socket got it
    EXPECT_EQ(p->m_ulPort, 7177);                                // its link goes where it answered from
    EXPECT_TRUE(bIsSameMAC(p->m_ucMAC, kMacA));
    const auto messages = p->vecMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].lMethod, 104);
    EXPECT_EQ(messages[0].payload, Bytes(reply.begin() + 16, reply.end()));
    EXPECT_TRUE(core().m_bModified);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_ADD_DEVICE), 1u);
}

TEST_F(DiscoveryReply, RepliesThatCannotBeTrustedCreateNothing)
{
    Bytes cut = Reply(201, kMacA);
    cut.erase(cut.end() - 10, cut.end()); // the header promises more than came
    Bytes tooLong = Reply(201, kMacA);
    tooLong[12] = 0x01;
    tooLong[13] = 0x10; // 4097 bytes claimed
    Bytes negative = Reply(201, kMacA);
    negative[12] = negative[13] = negative[14] = negative[15] = 0xFF;
    struct
    {
        const char* what;
        Bytes datagram;
    } cases[] = {
        {"empty datagram", {}},
        {"header only piece", Bytes(10, 0xFF)},
        {"no payload", vecDiscoveryFrame(-1, 0, 104, {})},
        {"model only", vecDiscoveryFrame(-1, 0, 104, Word(201))},
        {"three bytes", vecDiscoveryFrame(-1, 0, 104, {0xC9, 0, 0})},
        {"MAC cut off at 65 bytes", Reply(201, kMacA, 65)},
        {"MAC all zero", Reply(201, kZeroMac)},
        {"model not in the table", Reply(212, kMacA)},
        {"negative model", Reply(-7, kMacA)},
        {"peer model outside the peer channel", Reply(999, kMacA)},
        {"frame cut short", cut},
        {"length above the largest payload", tooLong},
        {"length all ones", negative},
        {"channel a device does not use", vecDiscoveryFrame(7, 0, 104, vecDeviceInfoPayload(201, kMacA))},
        {"peer record without its name length",
         vecDiscoveryFrame(-5, 0, 104, Bytes{0xE7, 0x03, 0, 0} + Bytes(16, 1))},
        {"peer name longer than the record", PeerRecord(0x10, "bob", -5, 4000)},
        {"peer name length of 4 GB", PeerRecord(0x10, "bob", -5, 0xFFFFFFF0u)},
    };
    for (const auto& c : cases)
    {
        vReceive(c.datagram);
        EXPECT_TRUE(core().m_vecDevices.empty()) << c.what;
        EXPECT_TRUE(core().m_vecPeers.empty()) << c.what;
        EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart) << c.what;
    }
    EXPECT_EQ(core().nGetMatchListSize(), 0u);
}

TEST_F(DiscoveryReply, TheSameDeviceAnsweringAgainMakesNoSecondObject)
{
    vReceive(Reply(201, kMacA));
    vReceive(Reply(201, kMacA));
    vReceive(Reply(201, kMacA), "10.77.0.20", -1); // also heard on the listener
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart + 1);
}

TEST_F(DiscoveryReply, AMacThatAnotherModelHasIsRefused)
{
    vReceive(Reply(201, kMacA));
    vReceive(Reply(202, kMacA), "10.77.0.21");
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_EQ(core().m_vecDevices[0]->m_ulModelId, 201);
    EXPECT_EQ(core().pcGetDeviceFromMAC(kMacA), core().m_vecDevices[0]);
}

TEST_F(DiscoveryReply, AKnownDeviceThatIsDownReconnectsAtItsNewAddress)
{
    vReceive(Reply(201, kMacA), "10.77.0.20");
    CDiscoveryTestDevice* p = pcDevice(0);
    ASSERT_TRUE(p);
    core().m_bOnline = true;
    core().m_ulGoOnlineMode = 1;
    vReceive(Reply(201, kMacA), "10.77.0.99", 1, 7300);
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_EQ(p->m_strIPAddress.sGetString(), "10.77.0.99");
    EXPECT_EQ(p->m_strLocalIPAddress.sGetString(), "10.88.0.1");
    EXPECT_EQ(p->m_ulPort, 7300);
    EXPECT_EQ(p->vecOnlineModes(), (std::vector<uint32_t>{1})); // the core's online mode
    // A known device's reply is not handed to it again: its own link reads its information.
    EXPECT_EQ(p->vecMessages().size(), 1u);
}

TEST_F(DiscoveryReply, AReplyWithAConnectedDevicesMacFromAnotherAddressMovesNothing)
{
    vReceive(Reply(201, kMacA), "10.77.0.20");
    CDiscoveryTestDevice* p = pcDevice(0);
    ASSERT_TRUE(p);
    core().m_bOnline = true;
    p->m_bConnected = true;
    vReceive(Reply(201, kMacA), "10.77.0.99", 0, 7300);
    vReceive(Reply(201, kMacA), "10.77.0.99", 0, 7300);
    EXPECT_EQ(p->m_strIPAddress.sGetString(), "10.77.0.20"); // its link reconnects there, not at the forger
    EXPECT_EQ(p->m_ulPort, 7077);
    EXPECT_TRUE(p->vecOnlineModes().empty());
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    // Logged once, however often it comes.
    const std::string strLog = core().m_cLogFile.m_strText.sGetString();
    const std::string strLine = "Discovery reply from 10.77.0.99 carries the MAC";
    ASSERT_NE(strLog.find(strLine), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find(strLine, strLog.find(strLine) + 1), std::string::npos) << strLog;
    p->m_bConnected = false;
}

TEST_F(DiscoveryReply, TheDevicesDiscoveryAddsAreBoundedPerSourceAndInTotalWithALogLine)
{
    pcAddOffline(203); // a device of the file (no address) counts for neither bound
    uint32_t ulNext = 1;
    auto vReply = [&](const std::string& strAddress, int32_t lModel)
    {
        const uint8_t mac[6] = {0x02, 0x00, 0x00, 0x01, uint8_t(ulNext >> 8), uint8_t(ulNext)};
        // Units of several families on one host answer from ports of their own.
        vReceive(Reply(lModel, mac), strAddress, 0, uint16_t(7000 + ulNext));
        ++ulNext;
    };
    auto nLogged = [&](const std::string& strLine)
    {
        const std::string strLog = core().m_cLogFile.m_strText.sGetString();
        size_t n = 0;
        for (size_t i = strLog.find(strLine); i != std::string::npos; i = strLog.find(strLine, i + 1))
            ++n;
        return n;
    };

    // One address answering as one model after another (the factory takes one device per model and
    // address): four devices, then a line, once.
    for (int32_t lModel : {201, 202, 204, 206, 207, 209, 205, 208})
        vReply("10.77.0.30", lModel);
    EXPECT_EQ(core().m_vecDevices.size(), 1u + 4u);
    EXPECT_EQ(nLogged("Discovery reply from 10.77.0.30 makes no device: already 4 devices from this address"),
              1u);

    // Another address is not held back by that one.
    vReply("10.77.0.31", 201);
    EXPECT_EQ(core().m_vecDevices.size(), 1u + 5u);
    EXPECT_EQ(nLogged("from 10.77.0.31"), 0u);

    // Many addresses, one device each: 512 in all, then a line for the first address turned away.
    std::string strFirstRefused;
    for (int i = 0; i < 600; ++i)
    {
        const std::string strAddress =
            "10.78." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 10);
        const size_t nBefore = core().m_vecDevices.size();
        vReply(strAddress, 202);
        if (core().m_vecDevices.size() == nBefore && strFirstRefused.empty())
            strFirstRefused = strAddress;
    }
    EXPECT_EQ(core().m_vecDevices.size(), 1u + 512u);
    EXPECT_EQ(nLogged("Discovery reply from " + strFirstRefused +
                      " makes no device: already 512 discovered devices in all"),
              1u);

    // A known unit answering again is still found (it adds nothing), and a peer program is no device.
    const uint8_t kFirstMac[6] = {0x02, 0x00, 0x00, 0x01, 0, 1};
    vReceive(Reply(201, kFirstMac), "10.77.0.30");
    vReceive(PeerRecord(0x40, "alice"), "10.77.0.30");
    EXPECT_EQ(core().m_vecPeers.size(), 1u);
    EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart + 1 + 512 + 1);
}

TEST_F(DiscoveryReply, AnotherUnitNamedFromTheEndpointOfADeviceMakesNothing)
{
    vReceive(Reply(201, kMacA), "10.77.0.20", 0, 7077);
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    core().m_vecDevices[0]->m_bConnected = true; // its link is up
    // Another MAC, of the same or another model, from the address and port the device's link uses:
    // a second link there would take the first one's replies.
    vReceive(Reply(202, kMacB), "10.77.0.20", 0, 7077);
    vReceive(Reply(201, kMacB), "10.77.0.20", 0, 7077);
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_NE(
        core().m_cLogFile.m_strText.sGetString().find(
            "Discovery reply from 10.77.0.20:7077 makes no device: a device of the system answers there"),
        std::string::npos);
    // Another port of that host is a unit of its own; and once the device's link is down, a unit
    // put in its place may answer from its address.
    vReceive(Reply(202, kMacB), "10.77.0.20", 0, 7078);
    EXPECT_EQ(core().m_vecDevices.size(), 2u);
    core().m_vecDevices[0]->m_bConnected = false;
    const uint8_t kMacC[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0C};
    vReceive(Reply(204, kMacC), "10.77.0.20", 0, 7077);
    EXPECT_EQ(core().m_vecDevices.size(), 3u);
}

TEST_F(DiscoveryReply, AUnitPutInThePlaceOfADeviceOfItsModelMakesNoneAndSaysWhy)
{
    vReceive(Reply(201, kMacA), "10.77.0.30", 0, 7077);
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    const std::string strName = core().m_vecDevices[0]->m_strName.sGetString();
    // The device's link is down; a spare of the same model answers at its address: one device of a
    // model per address, so none is made, and the log says why.
    vReceive(Reply(201, kMacB), "10.77.0.30", 0, 7077);
    vReceive(Reply(201, kMacB), "10.77.0.30", 0, 7077);
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    const std::string strLog = core().m_cLogFile.m_strText.sGetString();
    const std::string strLine = "Discovery reply from 10.77.0.30 (MAC " + strMacToText(kMacB).sGetString() +
                                ") makes no device: " + strName +
                                ", a device of the same model, has that address";
    const size_t nAt = strLog.find(strLine);
    EXPECT_NE(nAt, std::string::npos) << strLog;
    EXPECT_EQ(strLog.find(strLine, nAt + 1), std::string::npos) << "a line per address and period";

    // Once that device is removed from the system, the spare joins it.
    CDevice* pcOld = core().m_vecDevices[0];
    core().vDeleteDevice(static_cast<int32_t>(pcOld->m_ulDeviceId), false);
    delete pcOld;
    vReceive(Reply(201, kMacB), "10.77.0.30", 0, 7077);
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_TRUE(bIsSameMAC(core().m_vecDevices[0]->m_ucMAC, kMacB));
}

TEST_F(DiscoveryReply, ThePeerProgramsDiscoveryAddsAreBoundedPerSourceAndInTotalWithALogLine)
{
    // Peer records whose identifiers a forger numbers freely; each peer kept also opens a link.
    auto vPeer = [&](uint32_t ulNumber, const std::string& strAddress)
    {
        Bytes p = Word(999) + Word(int32_t(ulNumber));
        for (int i = 0; i < 12; ++i)
            p.push_back(0xA0);
        p = p + Word(0);
        vReceive(vecDiscoveryFrame(-5, 0, 104, p), strAddress);
    };
    auto nLogged = [&](const std::string& strLine)
    {
        const std::string strLog = core().m_cLogFile.m_strText.sGetString();
        size_t n = 0;
        for (size_t i = strLog.find(strLine); i != std::string::npos; i = strLog.find(strLine, i + 1))
            ++n;
        return n;
    };

    for (uint32_t n = 1; n <= 10; ++n)
        vPeer(n, "10.77.0.40");
    EXPECT_EQ(core().m_vecPeers.size(), 4u);
    EXPECT_EQ(nLogged("Discovery reply from 10.77.0.40 makes no peer: already 4 peers from this address"),
              1u);

    std::string strFirstRefused;
    for (uint32_t n = 100; n < 200; ++n)
    {
        const std::string strAddress = "10.79.0." + std::to_string(n);
        const size_t nBefore = core().m_vecPeers.size();
        vPeer(n, strAddress);
        if (core().m_vecPeers.size() == nBefore && strFirstRefused.empty())
            strFirstRefused = strAddress;
    }
    EXPECT_EQ(core().m_vecPeers.size(), 64u);
    EXPECT_EQ(nLogged("Discovery reply from " + strFirstRefused +
                      " makes no peer: already 64 discovered peers in all"),
              1u);
    EXPECT_EQ(core().m_vecDevices.size(), 64u);
    EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart + 64);

    // A known program answering again from a new address is still found; devices are not held back.
    core().m_bOnline = true;
    CDevice* pFirst = core().m_vecPeers[0];
    vPeer(1, "10.77.0.41");
    EXPECT_EQ(pFirst->m_strIPAddress.sGetString(), "10.77.0.41");
    core().m_bOnline = false;
    vReceive(Reply(201, kMacA), "10.79.0.100");
    EXPECT_EQ(core().m_vecPeers.size(), 64u);
    EXPECT_EQ(core().m_vecDevices.size(), 65u);
}

TEST_F(DiscoveryReply, InMatchModeANewDeviceIsOfferedForTheOfflineDevicesOfItsModel)
{
    CDiscoveryTestDevice* pOffline = pcAddOffline(201);
    core().m_ulGoOnlineMode = 1;
    vReceive(Reply(201, kMacA));
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_EQ(core().nGetMatchListSize(), 1u);
    vReceive(Reply(201, kMacA)); // repeated reply: still one listed
    EXPECT_EQ(core().nGetMatchListSize(), 1u);

    // Another model has no offline devices: added at once.
    vReceive(Reply(202, kMacB), "10.77.0.21");
    EXPECT_EQ(core().m_vecDevices.size(), 2u);

    // An offline device whose wall-remote targets are not resolved: the new one is dropped for now.
    pOffline->m_bTargetsResolved = false;
    const uint8_t kMacC[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0C};
    vReceive(Reply(201, kMacC), "10.77.0.22");
    EXPECT_EQ(core().nGetMatchListSize(), 1u);
    EXPECT_EQ(core().m_vecDevices.size(), 2u);
}

TEST_F(DiscoveryReply, ALockedDeviceOrAnotherModeSkipsMatching)
{
    pcAddOffline(201);
    core().m_ulGoOnlineMode = 0;
    vReceive(Reply(201, kMacA));
    EXPECT_EQ(core().m_vecDevices.size(), 2u);
    EXPECT_EQ(core().nGetMatchListSize(), 0u);

    core().m_ulGoOnlineMode = 1;
    CDiscoveryTestDevice::s_bLockedByDefault = true;
    vReceive(Reply(201, kMacB), "10.77.0.21");
    CDiscoveryTestDevice::s_bLockedByDefault = false;
    EXPECT_EQ(core().m_vecDevices.size(), 3u);
    EXPECT_EQ(core().nGetMatchListSize(), 0u);
}

TEST_F(DiscoveryReply, APeerProgramIsNamedByItsUserAndKeptOnlyOnce)
{
    vReceive(PeerRecord(0x40, "alice"));
    ASSERT_EQ(core().m_vecPeers.size(), 1u);
    CDevice* pPeer = core().m_vecPeers[0];
    EXPECT_EQ(pPeer->m_strName.sGetString(), "alice");
    EXPECT_EQ(pPeer->m_ulModelId, 999);
    EXPECT_EQ(pPeer->m_strIPAddress.sGetString(), "10.77.0.20");
    EXPECT_TRUE(bIsZeroMAC(pPeer->m_ucMAC));
    EXPECT_EQ(core().m_vecDevices.size(), 1u);

    // The same program again, now from another address, while the link is down and the core online.
    core().m_bOnline = true;
    vReceive(PeerRecord(0x40, "alice"), "10.77.0.30");
    EXPECT_EQ(core().m_vecPeers.size(), 1u);
    EXPECT_EQ(pPeer->m_strIPAddress.sGetString(), "10.77.0.30");
    EXPECT_EQ(dynamic_cast<CDiscoveryTestDevice*>(pPeer)->vecOnlineModes(), (std::vector<uint32_t>{0}));

    // Another program, without a user name.
    vReceive(PeerRecord(0x80, ""), "10.77.0.31");
    ASSERT_EQ(core().m_vecPeers.size(), 2u);
    EXPECT_EQ(core().m_vecPeers[1]->m_strName.sGetString(), "Tarn 2");
}

TEST_F(DiscoveryReply, APeerRecordOnTheListenerOrOnTheDeviceChannelIsDropped)
{
    vReceive(PeerRecord(0x40, "alice"), "10.77.0.20", -1);
    vReceive(PeerRecord(0x40, "alice", -1));
    EXPECT_TRUE(core().m_vecPeers.empty());
    EXPECT_TRUE(core().m_vecDevices.empty());
}

TEST_F(DiscoveryReply, AFloodFromTheCommsThreadIsBoundedAndHandedOverToTheMainThread)
{
    // Handled on the comms thread, as the sockets would: the units wait for the main thread, which
    // builds their devices.
    std::promise<void> done;
    boost::asio::post(core().cGetIOContext(),
                      [&]
                      {
                          for (int i = 0; i < 50; ++i)
                              vReceive(Reply(201, kMacA)); // one device, answering again and again
                          for (uint32_t i = 0; i < 1500; ++i)
                          {
                              uint8_t mac[6] = {0x02, 0x00, 0x00, 0x00, uint8_t(i >> 8), uint8_t(i + 1)};
                              vReceive(Reply(202, mac), "10.77." + std::to_string(i / 200) + "." +
                                                            std::to_string(i % 200 + 10));
                          }
                          done.set_value();
                      });
    ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
    const size_t nBound = 512; // devices discovery adds in all
    EXPECT_TRUE(core().m_vecDevices.empty());
    // No model was built on the comms thread.
    EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart);
    // One request to the main thread, however many wait.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_ADD_DEVICE), 1u);
    core().vAddPendingDevices();
    EXPECT_EQ(core().m_vecDevices.size(), nBound);
    EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart + int(nBound));
    // Built in the order found, named and numbered in turn; the first unit answered 50 times.
    ASSERT_TRUE(pcDevice(0) && pcDevice(1) && pcDevice(511));
    EXPECT_TRUE(bIsSameMAC(pcDevice(0)->m_ucMAC, kMacA));
    EXPECT_EQ(pcDevice(0)->m_strName.sGetString(), "Device 1");
    EXPECT_EQ(pcDevice(511)->m_strName.sGetString(), "Device 512");
    EXPECT_EQ(pcDevice(1)->m_strIPAddress.sGetString(), "10.77.0.10");
    EXPECT_NE(pcDevice(0)->m_ulDeviceId, pcDevice(1)->m_ulDeviceId);
    std::vector<CDevice*> waiting;

    // Once in the system they still count: the flood goes on and adds nothing more.
    std::promise<void> again;
    boost::asio::post(core().cGetIOContext(),
                      [&]
                      {
                          for (uint32_t i = 0; i < 500; ++i)
                          {
                              uint8_t mac[6] = {0x02, 0x00, 0x00, 0x01, uint8_t(i >> 8), uint8_t(i + 1)};
                              vReceive(Reply(202, mac), "10.78." + std::to_string(i / 100) + ".1");
                          }
                          again.set_value();
                      });
    ASSERT_EQ(again.get_future().wait_for(60s), std::future_status::ready);
    waiting.clear();
    core().vGetPendingDevices(waiting);
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart + int(nBound));
}

TEST_F(DiscoveryReply, AWallRemotePageChangeReachesEveryDeviceWithTheBytesAfterItsFirstWord)
{
    vReceive(Reply(201, kMacA));
    vReceive(Reply(202, kMacB), "10.77.0.21");
    vReceive(vecDiscoveryFrame(-1, 0, 135, {1, 0, 0, 0, 7, 8, 9}), "10.77.0.50", -1);
    vReceive(vecDiscoveryFrame(-1, 0, 135, {1, 0}), "10.77.0.50", -1); // no first word: nothing
    for (size_t i = 0; i < 2; ++i)
    {
        const auto m = pcDevice(i)->vecMessages();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[1].lMethod, 135);
        EXPECT_EQ(m[1].payload, (Bytes{7, 8, 9}));
    }
}

TEST_F(DiscoveryReply, ControlPanelRequestsGoToTheDeviceTheirMacNames)
{
    vReceive(Reply(201, kMacA));
    vReceive(Reply(202, kMacB), "10.77.0.21");
    CDiscoveryTestDevice* pOffline = pcAddOffline(203);
    const Bytes gains = {5, 0, 0, 0, 0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0B, 0x33};
    vReceive(vecDiscoveryFrame(-1, 0, 136, gains), "10.77.0.50", -1);
    vReceive(vecDiscoveryFrame(-1, 0, 139, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "10.77.0.50", -1); // zero MAC
    vReceive(vecDiscoveryFrame(-1, 0, 139, {5, 0, 0, 0, 0x00, 0x1D, 0xC1}), "10.77.0.50", -1); // cut MAC
    vReceive(vecDiscoveryFrame(-1, 0, 136, {}), "10.77.0.50", -1);
    vReceive(vecDiscoveryFrame(-1, 0, 195, {1}), "10.77.0.50", -1);
    EXPECT_TRUE(pcDevice(0)->vecPanelRequests().empty());
    EXPECT_TRUE(pOffline->vecPanelRequests().empty());
    const auto r = pcDevice(1)->vecPanelRequests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].lMethod, 136);
    EXPECT_EQ(r[0].payload, gains);
}

// ---- Discovery requests of other programs ---------------------------------------------------------------

TEST_F(DiscoveryReply, OnlyAnotherProgramsRequestOnAnAdapterInUseIsAnswered)
{
    const Bytes request = vecDiscoveryFrame(-1, 0, 104, Word(0));
    const std::vector<std::string> vnt0 = {"10.77.0.1"};
    const std::vector<std::string> other = {"192.168.9.9"};
    const std::vector<std::string> unknown = {"unknown"};
    struct
    {
        const char* what;
        Bytes datagram;
        const char* from;
        const std::vector<std::string>* interface;
        bool answer;
    } cases[] = {
        {"a request from another computer", request, "10.77.0.50", &vnt0, true},
        {"the plain handler knows no interface", request, "10.77.0.50", nullptr, true},
        {"from the first adapter", request, "10.77.0.1", &vnt0, false},
        {"from the second adapter", request, "10.88.0.1", nullptr, false},
        {"from the receiving interface itself", request, "192.168.9.9", &other, false},
        {"in on an interface not in use", request, "10.77.0.50", &other, false},
        {"in on an interface that cannot be found", request, "10.77.0.50", &unknown, false},
        {"first word not 0", vecDiscoveryFrame(-1, 0, 104, Word(1)), "10.77.0.50", &vnt0, false},
        {"peer channel", vecDiscoveryFrame(-5, 0, 104, Word(0)), "10.77.0.50", &vnt0, false},
        {"another object", vecDiscoveryFrame(-1, 1, 104, Word(0)), "10.77.0.50", &vnt0, false},
        {"another method", vecDiscoveryFrame(-1, 0, 105, Word(0)), "10.77.0.50", &vnt0, false},
        {"payload too short", vecDiscoveryFrame(-1, 0, 104, {0, 0}), "10.77.0.50", &vnt0, false},
        {"cut short", Bytes(request.begin(), request.end() - 1), "10.77.0.50", &vnt0, false},
        {"empty", {}, "10.77.0.50", &vnt0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            core().bIsDiscoveryRequestToAnswer(c.datagram.data(), c.datagram.size(), c.from, c.interface),
            c.answer)
            << c.what;
}

TEST_F(DiscoveryReply, TheAnswerIsThePeerRecordWithGUIDAndUserName)
{
    const char* pchUser = std::getenv("USER");
    const std::string strSaved = pchUser ? pchUser : "";
    setenv("USER", "tester", 1);
    for (int i = 0; i < 16; ++i)
        core().m_cAppPrefs.m_cTarnGUID.m_UUID[size_t(i)] = static_cast<uint8_t>(0xA0 + i);
    const Bytes answer = core().vecBuildDiscoveryAnswer();
    if (pchUser)
        setenv("USER", strSaved.c_str(), 1);
    else
        unsetenv("USER");

    const Bytes expected = {0xFB, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00,
                            0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, // -5, 0, 104, 30
                            0xE7, 0x03, 0x00, 0x00,             // 999
                            0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9,
                            0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,                         // GUID
                            0x06, 0x00, 0x00, 0x00, 't',  'e',  's',  't',  'e',  'r'}; // name
    EXPECT_EQ(answer, expected);
}
