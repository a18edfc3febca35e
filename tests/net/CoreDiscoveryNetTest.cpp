// The core's real discovery inside a private network namespace: the program at 10.77.0.1 broadcasts
// to 255.255.255.255, emulated devices at 10.77.0.10 and up answer, the factory makes their objects,
// the main thread takes them over and their links connect. A device that stops answering goes
// offline and comes back when it answers discovery again.

#include "DeviceEmulator.h"
#include "FamilyHandler.h"
#include "NetworkGuard.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/NetworkAdapters.h"
#include "foundation/SharedHelpers.h"
#include "support/DiscoveryTestDevices.h"
#include "support/HeadlessPlatformServices.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kDiscoveryMacBase = {0x00, 0x1D, 0xC1, 0x55, 0x00, 0x10};

CEmulatorConfig cDiscoveryConfig(uint32_t ulCount)
{
    CEmulatorConfig c;
    c.m_lModel = 201;
    c.m_ulCount = ulCount;
    c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(ulCount);
    c.m_aucMacBase = kDiscoveryMacBase;
    c.m_bAllowNamespace = true;
    c.m_pcFamilyHandler = std::make_shared<CFamilyHandler>(); // the generic device
    return c;
}

// The core inside the namespace, on the program's adapter only, with device objects that really link.
class CNamespaceCore
{
public:
    CNamespaceCore()
    {
        CDiscoveryTestDevice::s_bRealLink = true;
        m_pCore = std::make_unique<CCore>();
        // The adapter that carries the program's address; the secondary role uses none (the other end
        // of the pair carries the devices' addresses).
        std::vector<CNetworkAdapterInfo> all;
        vGetNetworkAdapters(m_pCore.get(), all);
        for (const CNetworkAdapterInfo& a : all)
            if (a.m_strIp == CNetNamespace::ENGINE_ADDRESS)
                m_pCore->m_cAppPrefs.m_cPrimaryInterface = a;
        m_pCore->m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
    }
    ~CNamespaceCore()
    {
        m_pCore.reset();
        CDiscoveryTestDevice::s_bRealLink = false;
    }

    CCore& core() { return *m_pCore; }

    // The main thread's part: takes over what the comms thread found until n devices are in the
    // system or the time is up.
    bool bPumpUntilDevices(size_t n, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (m_pCore->m_vecDevices.size() < n)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            const size_t seen = m_cPlatform.nCount(UIMSG_ADD_DEVICE);
            m_cPlatform.bWaitUntil(
                [seen](const std::vector<CRecordedUIMessage>& v)
                {
                    size_t k = 0;
                    for (const CRecordedUIMessage& m : v)
                        k += m.ulId == UIMSG_ADD_DEVICE ? 1 : 0;
                    return k > seen;
                },
                100ms);
            m_pCore->vAddPendingDevices();
        }
        return true;
    }

    // Interface messages of the id that name the device.
    size_t nMessagesFor(uint32_t ulId, const CDevice* p)
    {
        size_t n = 0;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(ulId))
            n += m.ullData1 == reinterpret_cast<uintptr_t>(p) ? 1 : 0;
        return n;
    }
    bool bWaitForMessageFor(uint32_t ulId, const CDevice* p, size_t count, std::chrono::milliseconds timeout)
    {
        const uint64_t data = reinterpret_cast<uintptr_t>(p);
        return m_cPlatform.bWaitUntil(
            [=](const std::vector<CRecordedUIMessage>& v)
            {
                size_t k = 0;
                for (const CRecordedUIMessage& m : v)
                    k += m.ulId == ulId && m.ullData1 == data ? 1 : 0;
                return k >= count;
            },
            timeout);
    }

    CHeadlessPlatformServices m_cPlatform;
    CDiscoveryTestFamilies m_cFamilies;
    std::unique_ptr<CCore> m_pCore;
};

// Sets or clears the interface's up flag (inside the test's namespace only).
bool bSetLinkUp(const char* pchInterface, bool bUp)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq r{};
    std::strncpy(r.ifr_name, pchInterface, IFNAMSIZ - 1);
    bool bOk = ::ioctl(fd, SIOCGIFFLAGS, &r) == 0;
    if (bOk)
    {
        r.ifr_flags = static_cast<short>(bUp ? (r.ifr_flags | IFF_UP) : (r.ifr_flags & ~IFF_UP));
        bOk = ::ioctl(fd, SIOCSIFFLAGS, &r) == 0;
    }
    ::close(fd);
    return bOk;
}

// Gives the interface's address another value (inside the test's namespace only), as a DHCP server
// handing out a new lease does; the prefix stays the test network's.
bool bChangeAddress(const char* pchInterface, const char* pchAddress)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq r{};
    std::strncpy(r.ifr_name, pchInterface, IFNAMSIZ - 1);
    auto* pAddr = reinterpret_cast<sockaddr_in*>(&r.ifr_addr);
    pAddr->sin_family = AF_INET;
    bool bOk = ::inet_pton(AF_INET, pchAddress, &pAddr->sin_addr) == 1 && ::ioctl(fd, SIOCSIFADDR, &r) == 0;
    if (bOk)
    {
        ifreq m{};
        std::strncpy(m.ifr_name, pchInterface, IFNAMSIZ - 1);
        auto* pMask = reinterpret_cast<sockaddr_in*>(&m.ifr_netmask);
        pMask->sin_family = AF_INET;
        pMask->sin_addr.s_addr = htonl(~((1u << (32 - CNetNamespace::PREFIX_LENGTH)) - 1));
        bOk = ::ioctl(fd, SIOCSIFNETMASK, &m) == 0;
    }
    ::close(fd);
    return bOk;
}

bool bProgramAdapterListed(CCore& core)
{
    std::vector<CNetworkAdapterInfo> all;
    vGetNetworkAdapters(&core, all);
    return std::any_of(all.begin(), all.end(),
                       [](const CNetworkAdapterInfo& a)
                       { return a.m_strIp == CNetNamespace::ENGINE_ADDRESS; });
}

// A unit's address, port and the local adapter's address, as its link has them: each discovery reply
// sets them again on the comms thread, under the device's comms lock.
struct SDiscoveredAt
{
    std::string strUnit;
    std::string strLocal;
    int32_t lPort = 0;
};
SDiscoveredAt sDiscoveredAt(CDevice* p)
{
    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
    return {p->m_strIPAddress.sGetString(), p->m_strLocalIPAddress.sGetString(), p->m_ulPort};
}

void vAssertPrivate()
{
    std::string why;
    ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace(why)) << why;
    ASSERT_TRUE(CNetworkGuard::bIsInPrivateNetworkNamespace(why)) << why;
}

} // namespace

TEST(CoreDiscoveryNet, TheBroadcastFindsEveryEmulatedDeviceAndTheirLinksConnect)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            vAssertPrivate();
            constexpr uint32_t N = 8;
            CDeviceEmulator emu(cDiscoveryConfig(N));
            std::string err;
            ASSERT_TRUE(emu.bStart(err)) << err;
            ASSERT_TRUE(emu.bIsListeningForBroadcast());

            CNamespaceCore c;
            ASSERT_EQ(c.core().m_cAppPrefs.m_cPrimaryInterface.m_strIp, CNetNamespace::ENGINE_ADDRESS);
            c.core().vSetOnline(true);
            ASSERT_TRUE(c.core().m_bOnline);
            EXPECT_TRUE(c.core().m_bPrimaryAdapterFound);
            EXPECT_EQ(c.core().m_astrInterfaceIP[0], CNetNamespace::ENGINE_ADDRESS);

            // The request went out as a broadcast from the program's device socket.
            ASSERT_TRUE(emu.bWaitForReceived(N, 5s));
            const CReceivedFrame first = emu.vecGetReceived()[0];
            EXPECT_EQ(first.m_ePort, EEmulatorPort::eDiscovery);
            EXPECT_EQ(first.m_strFromAddress, CNetNamespace::ENGINE_ADDRESS);
            EXPECT_EQ(first.m_usFromPort, 7077);
            EXPECT_EQ(first.m_lMethod, 104);

            ASSERT_TRUE(c.bPumpUntilDevices(N, 10s)) << c.core().m_vecDevices.size() << " of " << N;
            std::set<std::string> addresses;
            std::set<uint8_t> macs;
            for (CDevice* p : c.core().m_vecDevices)
            {
                EXPECT_EQ(p->m_ulModelId, 201);
                const SDiscoveredAt at = sDiscoveredAt(p);
                EXPECT_EQ(at.strLocal, CNetNamespace::ENGINE_ADDRESS);
                EXPECT_EQ(at.lPort, 7077);
                addresses.insert(at.strUnit);
                EXPECT_TRUE(std::equal(kDiscoveryMacBase.begin(), kDiscoveryMacBase.begin() + 5, p->m_ucMAC));
                macs.insert(p->m_ucMAC[5]);
                EXPECT_TRUE(c.bWaitForMessageFor(UIMSG_DEVICE_CONNECTED, p, 1, 5s)) << at.strUnit;
            }
            EXPECT_EQ(addresses.size(), size_t(N));
            EXPECT_EQ(macs.size(), size_t(N));
            EXPECT_EQ(addresses.count(CNetNamespace::strDeviceAddress(N - 1)), 1u);

            // The next broadcast (5 s after the first) makes no more objects: the devices' replies now
            // reach their links.
            ASSERT_TRUE(emu.bWaitForReceived(
                2 * N, 8s, [](const CReceivedFrame& r) { return r.m_ePort == EEmulatorPort::eDiscovery; }));
            ASSERT_TRUE(
                emu.bWaitForSent(2 * N, 3s, [](const CSentDatagram& d) { return d.m_lMethod == 104; }));
            c.core().vAddPendingDevices();
            EXPECT_EQ(c.core().m_vecDevices.size(), size_t(N));
            c.core().vSetOnline(false);
        },
        CNetNamespace::SOptions{16, std::chrono::seconds(60)});
}

TEST(CoreDiscoveryNet, ADeviceThatFallsSilentGoesOfflineAndReturnsWhenItAnswersDiscoveryAgain)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            vAssertPrivate();
            CDeviceEmulator emu(cDiscoveryConfig(2));
            std::string err;
            ASSERT_TRUE(emu.bStart(err)) << err;
            CNamespaceCore c;
            c.core().vSetOnline(true);
            ASSERT_TRUE(c.core().m_bOnline);
            ASSERT_TRUE(c.bPumpUntilDevices(2, 10s));
            CDevice* pSilent = nullptr;
            CDevice* pOther = nullptr;
            for (CDevice* p : c.core().m_vecDevices)
                (sDiscoveredAt(p).strUnit == CNetNamespace::strDeviceAddress(0) ? pSilent : pOther) = p;
            ASSERT_TRUE(pSilent && pOther);
            ASSERT_TRUE(c.bWaitForMessageFor(UIMSG_DEVICE_CONNECTED, pSilent, 1, 5s));
            ASSERT_TRUE(c.bWaitForMessageFor(UIMSG_DEVICE_CONNECTED, pOther, 1, 5s));

            // Silent: no keep-alive is answered, and the link gives up after some seconds.
            emu.vSetSilent(0, true);
            ASSERT_TRUE(c.bWaitForMessageFor(UIMSG_DEVICE_OFFLINE, pSilent, 1, 15s));
            EXPECT_FALSE(pSilent->bIsConnected());
            EXPECT_TRUE(pOther->bIsConnected());
            EXPECT_EQ(c.nMessagesFor(UIMSG_DEVICE_OFFLINE, pOther), 0u);

            // It answers again: the next broadcast brings the same object back online.
            emu.vSetSilent(0, false);
            ASSERT_TRUE(c.bWaitForMessageFor(UIMSG_DEVICE_CONNECTED, pSilent, 2, 10s));
            EXPECT_TRUE(pSilent->bIsConnected());
            c.core().vAddPendingDevices();
            EXPECT_EQ(c.core().m_vecDevices.size(), 2u);
            c.core().vSetOnline(false);
        },
        CNetNamespace::SOptions{4, std::chrono::seconds(90)});
}

TEST(CoreDiscoveryNet, UnitsAreFoundWhenTheProgramsLinkComesUpOnlyAfterGoingOnline)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            vAssertPrivate();
            constexpr uint32_t N = 2;
            CDeviceEmulator emu(cDiscoveryConfig(N));
            std::string err;
            ASSERT_TRUE(emu.bStart(err)) << err;
            CNamespaceCore c;
            ASSERT_EQ(c.core().m_cAppPrefs.m_cPrimaryInterface.m_strIp, CNetNamespace::ENGINE_ADDRESS);
            c.core().m_cCommsSettings.m_ulFirstDiscoveryMs = 150;
            c.core().m_cCommsSettings.m_ulDiscoveryPeriodMs = 150;

            // The computer is not plugged in yet: its link is down when the program goes online.
            ASSERT_TRUE(bSetLinkUp("vnt0", false));
            ASSERT_FALSE(bProgramAdapterListed(c.core()));
            c.core().vSetOnline(true);
            ASSERT_TRUE(c.core().m_bOnline);
            EXPECT_EQ(c.core().m_astrInterfaceIP[0], "");
            EXPECT_FALSE(emu.bWaitForReceived(1, 500ms));

            // Plugged in: the watch takes the adapter within its period, and discovery finds the units.
            ASSERT_TRUE(bSetLinkUp("vnt0", true));
            ASSERT_TRUE(c.bPumpUntilDevices(N, 15s)) << c.core().m_vecDevices.size() << " of " << N;
            EXPECT_EQ(c.core().m_astrInterfaceIP[0], CNetNamespace::ENGINE_ADDRESS);
            for (CDevice* p : c.core().m_vecDevices)
            {
                const SDiscoveredAt at = sDiscoveredAt(p);
                EXPECT_EQ(at.strLocal, CNetNamespace::ENGINE_ADDRESS);
                EXPECT_TRUE(c.bWaitForMessageFor(UIMSG_DEVICE_CONNECTED, p, 1, 5s)) << at.strUnit;
            }
            c.core().vSetOnline(false);
        },
        CNetNamespace::SOptions{2, std::chrono::seconds(60)});
}

TEST(CoreDiscoveryNet, UnitsAreFoundAndServedAfterTheProgramsAddressChangedWhileOnline)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            vAssertPrivate();
            constexpr uint32_t N = 3;
            CDeviceEmulator emu(cDiscoveryConfig(N));
            std::string err;
            ASSERT_TRUE(emu.bStart(err)) << err;
            // The third unit is switched on only after the address changed.
            emu.vSetSilent(N - 1, true);
            CNamespaceCore c;
            c.core().m_cCommsSettings.m_ulFirstDiscoveryMs = 150;
            c.core().m_cCommsSettings.m_ulDiscoveryPeriodMs = 150;
            c.core().vSetOnline(true);
            ASSERT_TRUE(c.core().m_bOnline);
            ASSERT_TRUE(c.bPumpUntilDevices(N - 1, 10s));
            const std::vector<CDevice*> vecFirst = c.core().m_vecDevices;
            for (CDevice* p : vecFirst)
                ASSERT_TRUE(c.bWaitForMessageFor(UIMSG_DEVICE_CONNECTED, p, 1, 5s));

            // The computer is given another address on the same network while online.
            const char* pchNew = "10.77.0.2";
            ASSERT_TRUE(bChangeAddress("vnt0", pchNew));
            // The unit switched on now is found through the new address, and the units already in the
            // system are served from it again.
            emu.vSetSilent(N - 1, false);
            ASSERT_TRUE(c.bPumpUntilDevices(N, 15s)) << c.core().m_vecDevices.size() << " of " << N;
            for (CDevice* p : c.core().m_vecDevices)
            {
                const bool bOld = std::find(vecFirst.begin(), vecFirst.end(), p) != vecFirst.end();
                EXPECT_TRUE(c.bWaitForMessageFor(UIMSG_DEVICE_CONNECTED, p, bOld ? 2 : 1, 30s))
                    << sDiscoveredAt(p).strUnit;
                const SDiscoveredAt at = sDiscoveredAt(p);
                EXPECT_EQ(at.strLocal, pchNew) << at.strUnit;
                EXPECT_TRUE(p->bIsConnected()) << at.strUnit;
            }
            {
                std::lock_guard<std::recursive_mutex> lock(c.core().m_cMutex);
                EXPECT_EQ(c.core().m_astrInterfaceIP[0], pchNew);
            }
            // The units go on answering the program at its new address.
            auto bToNew = [&](const CSentDatagram& d) { return d.m_strToAddress == pchNew && !d.m_bRefused; };
            const std::vector<CSentDatagram> vecSent = emu.vecGetSent();
            const size_t nSent = size_t(std::count_if(vecSent.begin(), vecSent.end(), bToNew));
            EXPECT_TRUE(emu.bWaitForSent(nSent + N, 10s, bToNew));
            c.core().vSetOnline(false);
        },
        CNetNamespace::SOptions{4, std::chrono::seconds(90)});
}

// Going online, the registered families build their shared tables on a thread of their own, so that
// the first unit found does not wait for them; going online again builds them again (once built, at
// no cost).
TEST(CoreDiscoveryNet, GoingOnlineBuildsTheFamiliesSharedTablesOnAThreadOfItsOwn)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            vAssertPrivate();
            const DeviceFamilyTraits cBefore = CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_TQN29);
            std::mutex cMutex;
            std::vector<std::thread::id> vecRanOn;
            std::promise<void> cTwice;
            DeviceFamilyTraits cTraits = cBefore;
            cTraits.fnPrepare = [&]
            {
                std::lock_guard<std::mutex> lock(cMutex);
                vecRanOn.push_back(std::this_thread::get_id());
                if (vecRanOn.size() == 2)
                    cTwice.set_value();
            };
            CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_TQN29, cTraits);
            {
                CNamespaceCore c;
                c.core().vSetOnline(true);
                ASSERT_TRUE(c.core().m_bOnline);
                c.core().vSetOnline(false);
                c.core().vSetOnline(true);
                EXPECT_EQ(cTwice.get_future().wait_for(5s), std::future_status::ready);
                c.core().vSetOnline(false);
            }
            CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_TQN29, cBefore);
            std::lock_guard<std::mutex> lock(cMutex);
            ASSERT_EQ(vecRanOn.size(), 2u);
            for (const std::thread::id& id : vecRanOn)
                EXPECT_NE(id, std::this_thread::get_id());
        },
        CNetNamespace::SOptions{4, std::chrono::seconds(30)});
}
