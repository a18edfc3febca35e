// A device link binds the adapter address at the device port before it connects, so a datagram meant
// for the core's device socket (another device's discovery reply) can land in the link's socket in
// between. The link must not take it as its device's frame, and the core must still get it. Loopback
// only: the core's adapter is 127.0.0.1, the device a scripted socket there.

#include "ScriptedUdpPeer.h"
#include "TestDevice.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "foundation/SharedHelpers.h"
#include "support/DiscoveryTestDevices.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace
{

using Bytes = std::vector<uint8_t>;

const uint8_t kStrayMacA[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0A};
const uint8_t kStrayMacB[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0B};

class DeviceLinkStrayDatagram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vSetNetworkAdapterLister([](std::vector<CNetworkAdapterInfo>& v) { v = {cLoopbackAdapter()}; });
        vSetLocalAddressLister([](std::vector<std::string>& v) { v = {"127.0.0.1"}; });
        m_cDevice.vSetScript(
            [](const CPeerFrame& f) -> std::vector<Bytes>
            {
                if (f.lMethod == 104)
                    return {vecDiscoveryFrame(-1, 0, 104, vecDeviceInfoPayload(201, kStrayMacA))};
                if (f.lMethod == 1066)
                    return {vecDiscoveryFrame(-1, 0, 2222, {})};
                return {};
            });
        CDiscoveryTestDevice::s_bRealLink = true;
        m_pCore = std::make_unique<CCore>();
        CCommsSettings& s = m_pCore->m_cCommsSettings;
        s.m_strBroadcastAddress = "127.0.0.1";
        s.m_usBroadcastPort = m_cDevice.usGetPort();
        s.m_usRemoteDevicePort = m_cDevice.usGetPort();
        s.m_strAnyAddress = "127.0.0.1";
        s.m_usDiscoveryPort = 0;
        s.m_usDevicePort = 0;
        s.m_usPeerPort = 0;
        s.m_lDiscoveredDeviceLocalPort = 0;
        m_pCore->m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
    }
    void TearDown() override
    {
        m_pCore.reset();
        CDiscoveryTestDevice::s_bRealLink = false;
        vSetNetworkAdapterLister(nullptr);
        vSetLocalAddressLister(nullptr);
    }

    // The main thread's part: takes over what discovery found until n devices are in the system.
    bool bPumpUntilDevices(size_t n)
    {
        return bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                return m_pCore->m_vecDevices.size() >= n;
            });
    }

    CHeadlessPlatformServices m_cPlatform;
    CDiscoveryTestFamilies m_cFamilies;
    CScriptedUdpPeer m_cDevice;
    std::unique_ptr<CCore> m_pCore;
};

} // namespace

TEST_F(DeviceLinkStrayDatagram, AnotherDevicesReplyOnALinkGoesToTheCoreAndNotToTheLinksDevice)
{
    m_pCore->vSetOnline(true);
    ASSERT_TRUE(m_pCore->m_bOnline);
    ASSERT_TRUE(bPumpUntilDevices(1));
    auto* pA = dynamic_cast<CDiscoveryTestDevice*>(m_pCore->m_vecDevices[0]);
    ASSERT_TRUE(pA);
    ASSERT_TRUE(bWaitUntil([&] { return pA->bIsConnected(); }));
    const size_t nBefore = pA->vecMessages().size();

    // Device B's discovery reply (B at another address: the factory keeps one device of a model per
    // address), as if it had reached A's socket before A's link connected.
    const Bytes replyB = vecDiscoveryFrame(-1, 0, 104, vecDeviceInfoPayload(201, kStrayMacB));
    const uint16_t usOtherPort = 7077;
    pA->vHandleReceivedDatagram(replyB.data(), replyB.size(), "127.0.0.2", usOtherPort);

    // The core made device B from it, with B's own address and port; A never saw the frame.
    ASSERT_TRUE(bPumpUntilDevices(2));
    CDevice* pB = m_pCore->m_vecDevices[1];
    EXPECT_TRUE(bIsSameMAC(pB->m_ucMAC, kStrayMacB));
    EXPECT_EQ(pB->m_strIPAddress.sGetString(), "127.0.0.2");
    EXPECT_EQ(pB->m_ulPort, usOtherPort);
    EXPECT_EQ(pB->m_strLocalIPAddress.sGetString(), "127.0.0.1");
    EXPECT_TRUE(bIsSameMAC(pA->m_ucMAC, kStrayMacA));
    EXPECT_EQ(pA->vecMessages().size(), nBefore);

    // A frame from A's own endpoint is A's.
    const Bytes replyA = vecDiscoveryFrame(-1, 0, 104, vecDeviceInfoPayload(201, kStrayMacA));
    pA->vHandleReceivedDatagram(replyA.data(), replyA.size(), "127.0.0.1", m_cDevice.usGetPort());
    ASSERT_EQ(pA->vecMessages().size(), nBefore + 1);
    EXPECT_EQ(pA->vecMessages().back().lMethod, 104);
    // ... and makes nothing new in the core.
    EXPECT_FALSE(bWaitUntil(
        [&]
        {
            m_pCore->vAddPendingDevices();
            return m_pCore->m_vecDevices.size() > 2;
        },
        100ms));
    m_pCore->vSetOnline(false);
}

TEST_F(DeviceLinkStrayDatagram, AStrayDatagramAfterGoingOfflineIsDropped)
{
    m_pCore->vSetOnline(true);
    ASSERT_TRUE(bPumpUntilDevices(1));
    CDevice* pA = m_pCore->m_vecDevices[0];
    ASSERT_TRUE(bWaitUntil([&] { return pA->bIsConnected(); }));
    m_pCore->vSetOnline(false);

    const Bytes replyB = vecDiscoveryFrame(-1, 0, 104, vecDeviceInfoPayload(201, kStrayMacB));
    pA->vHandleReceivedDatagram(replyB.data(), replyB.size(), "127.0.0.2", 7077);
    EXPECT_FALSE(bWaitUntil(
        [&]
        {
            m_pCore->vAddPendingDevices();
            return m_pCore->m_vecDevices.size() > 1;
        },
        100ms));
}

// The matching sheet and a discovery reply can both start a link before its connect completes: the
// first start stands, its queue is kept and its messages leave.
TEST(DeviceLinkStart, GoingOnlineAgainBeforeTheConnectCompletesKeepsTheFirstStart)
{
    vSetLocalAddressLister([](std::vector<std::string>& v) { v = {"127.0.0.1"}; });
    CScriptedUdpPeer peer;
    peer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<Bytes> {
            return {vecDiscoveryFrame(f.lChannel, f.lObject, f.lMethod, {0xAE, 0x08, 0, 0})};
        });
    boost::asio::io_context io;
    CTestDevice device;
    device.vSetAddresses(CXPString("127.0.0.1"), CXPString("127.0.0.1"));
    device.m_ulPort = peer.usGetPort();
    device.m_lLocalPort = 0;
    device.m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, 150, {1, 0, 0, 0});
        d.vQueue(-1, 0, 151, {2, 0, 0, 0});
    };
    // The comms thread does not run yet: the connect of the first start is still pending.
    device.vGoOnline(io, 1);
    device.vGoOnline(io, 1);
    EXPECT_EQ(device.m_vecSyncModes, std::vector<uint32_t>{1});
    EXPECT_EQ(device.nGetQueueLength(), 2u);

    auto work = boost::asio::make_work_guard(io);
    std::thread t([&] { io.run(); });
    EXPECT_TRUE(peer.bWaitFor(151, 1, 2000ms)) << "the link stalled";
    EXPECT_TRUE(device.bIsConnected());
    device.vGoOffline();
    work.reset();
    io.stop();
    t.join();
    vSetLocalAddressLister(nullptr);
}
