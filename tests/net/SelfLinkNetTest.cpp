// A unit at one of the computer's own addresses, inside a private network namespace: the link must
// neither bind that address at the unit's port (a socket bound and connected to one endpoint hears
// only itself, and would read its own requests as the unit's replies) nor send from it there. Where
// the core chose the adapter with that address, the link stays on it, at a port the system picks.

#include "engine/core/TestDevice.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "support/HeadlessPlatformServices.h"
#include "support/NetNamespace.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace std::chrono_literals;
namespace asio = boost::asio;
using asio::ip::udp;

namespace
{

// The unit at strUnit and the device port, shared as an emulator on this computer shares it; it
// answers method 150 with its own four bytes. A device (of pCore when given) whose adapter address is
// the unit's goes online to it and asks once. The endpoint the request came from; the link must have
// heard the unit's answer, not its own request.
udp::endpoint cLinkEndpointSeenByTheUnit(const std::string& strUnit, CCore* pCore)
{
    CHeadlessPlatformServices platform;
    asio::io_context io;
    udp::socket unit(io);
    unit.open(udp::v4());
    unit.set_option(asio::socket_base::reuse_address(true));
    unit.bind({asio::ip::make_address_v4(strUnit), uint16_t(DEVICE_PORT)});
    std::mutex cMutex;
    std::vector<udp::endpoint> vecSenders;
    std::array<uint8_t, 512> aucRx{};
    udp::endpoint cFrom;
    std::function<void()> fnRead = [&]
    {
        unit.async_receive_from(asio::buffer(aucRx), cFrom,
                                [&](const boost::system::error_code& ec, size_t n)
                                {
                                    if (ec)
                                        return;
                                    if (n >= 16 && aucRx[8] == 150)
                                    {
                                        {
                                            std::lock_guard<std::mutex> lock(cMutex);
                                            vecSenders.push_back(cFrom);
                                        }
                                        // Channel -1, object 0, method 150, four bytes.
                                        static const uint8_t reply[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                                                                        0,    150,  0,    0,    0, 4, 0,
                                                                        0,    0,    9,    9,    9, 9};
                                        boost::system::error_code ecSend;
                                        unit.send_to(asio::buffer(reply), cFrom, 0, ecSend);
                                    }
                                    fnRead();
                                });
    };
    fnRead();

    CTestDevice device(201, 1, nullptr, pCore);
    device.vSetAddresses(CXPString(strUnit), CXPString(strUnit)); // the adapter's address is the unit's
    device.m_ulPort = DEVICE_PORT;                                // and the link binds the device port
    auto work = asio::make_work_guard(io);
    std::thread t([&] { io.run(); });
    device.vGoOnline(io, 0);
    EXPECT_TRUE(platform.bWaitForMessage(UIMSG_DEVICE_CONNECTED, 2000ms));
    device.vQueue(-1, 0, 150, {1, 2, 3, 4});
    EXPECT_TRUE(device.bWaitHandled(1, 2000ms));
    const std::vector<CHandledFrame> vecHandled = device.vecHandled();
    EXPECT_FALSE(vecHandled.empty());
    if (!vecHandled.empty())
    {
        EXPECT_EQ(vecHandled[0].payload, (std::vector<uint8_t>{9, 9, 9, 9})) << "the link heard itself";
    }
    device.vGoOffline();
    work.reset();
    io.stop();
    t.join();
    std::lock_guard<std::mutex> lock(cMutex);
    EXPECT_FALSE(vecSenders.empty());
    return vecSenders.empty() ? udp::endpoint() : vecSenders[0];
}

} // namespace

TEST(SelfLinkNet, ALinkToAUnitAtTheComputersOwnAddressSendsFromAnotherAndHearsTheUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace());
            const std::string strUnit = CNetNamespace::strDeviceAddress(0);
            const udp::endpoint cSender = cLinkEndpointSeenByTheUnit(strUnit, nullptr);
            EXPECT_NE(cSender.address().to_string(), strUnit);
            EXPECT_EQ(cSender.port(), uint16_t(DEVICE_PORT));
        });
}

// The namespace holds other addresses besides the unit's: with the adapter at the unit's address chosen
// by the core, the link takes none of them.
TEST(SelfLinkNet, ALinkToAUnitAtTheChosenAdaptersAddressSendsFromThatAdapter)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace());
            const std::string strUnit = CNetNamespace::strDeviceAddress(1);
            CCore core;
            core.m_astrInterfaceIP[0] = strUnit;
            const udp::endpoint cSender = cLinkEndpointSeenByTheUnit(strUnit, &core);
            EXPECT_EQ(cSender.address().to_string(), strUnit);
            EXPECT_NE(cSender.port(), uint16_t(DEVICE_PORT));
            EXPECT_NE(cSender.port(), 0);
        });
}
