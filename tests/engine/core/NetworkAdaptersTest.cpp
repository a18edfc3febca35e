// The adapter list from an interface list written by hand, the computer's own addresses, the choice
// of up to two adapters from the preferences' primary and secondary records, and the route test with
// its permission prompt.

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <cstring>
#include <deque>

namespace
{

// An address list in getifaddrs form: link-layer entries for the interfaces, then their addresses.
class CFakeInterfaceList
{
public:
    // Both bits together mark a working interface. In the laptop list eth1 carries IFF_UP alone
    // and eth2 carries neither, so a reader has to test the two bits separately to tell these
    // states apart.
    static constexpr unsigned UP_RUNNING = IFF_UP | IFF_RUNNING;

    // Adds the entry that carries an interface's hardware kind and MAC. Address entries carry
    // neither, so code that wants the MAC of an IPv4 address has to find this entry through the
    // interface name.
    void vAddLink(const char* name, unsigned flags, unsigned short hatype, std::array<uint8_t, 6> mac)
    {
        SEntry& e = eAdd(name, flags);
        // sockaddr_storage is large enough and aligned for the socket address types used here, so
        // one SEntry layout serves all three kinds of entry.
        auto* ll = reinterpret_cast<sockaddr_ll*>(&e.addr);
        ll->sll_family = AF_PACKET;
        ll->sll_hatype = hatype;
        ll->sll_halen = 6;
        std::memcpy(ll->sll_addr, mac.data(), 6);
    }
    // ip must be dotted decimal text. inet_pton stores it in network byte order, the form in which
    // a real list holds it.
    void vAddIPv4(const char* name, unsigned flags, const char* ip)
    {
        SEntry& e = eAdd(name, flags);
        auto* in = reinterpret_cast<sockaddr_in*>(&e.addr);
        in->sin_family = AF_INET;
        inet_pton(AF_INET, ip, &in->sin_addr);
    }
    // The address itself stays all zero. The entry exists to give the readers a family they must
    // pass over: eth0 has one in the laptop list, and no expected result shows a trace of it.
    void vAddIPv6(const char* name, unsigned flags)
    {
        SEntry& e = eAdd(name, flags);
        reinterpret_cast<sockaddr_in6*>(&e.addr)->sin6_family = AF_INET6;
    }
    // Links the entries and returns the first one added, or null when none was added. The pointers
    // are set here and not while adding, because they point into the entries of this very object
    // and would be wrong after the list was copied or moved, as can happen when cLaptop returns
    // it. The result is valid while this object lives, and an entry added later joins the chain at
    // the next call.
    const ifaddrs* pcList()
    {
        ifaddrs* pNext = nullptr;
        // Walking from back to front means the successor is already known at each step. The last
        // entry gets the null that ends the list.
        for (auto it = m_deqEntries.rbegin(); it != m_deqEntries.rend(); ++it)
        {
            it->ifa.ifa_next = pNext;
            // A short name may be stored inside the string object itself, so its address is tied
            // to where the entry lies now.
            it->ifa.ifa_name = it->name.data();
            it->ifa.ifa_addr = reinterpret_cast<sockaddr*>(&it->addr);
            pNext = &it->ifa;
        }
        return pNext;
    }

private:
    // The braces zero both structures, so fields that no test fills, such as the netmask, read as
    // null.
    struct SEntry
    {
        ifaddrs ifa{};
        sockaddr_storage addr{};
        std::string name;
    };
    // The reference stays valid while further entries are added, because a deque does not move its
    // elements when it grows at the end.
    SEntry& eAdd(const char* name, unsigned flags)
    {
        m_deqEntries.emplace_back();
        SEntry& e = m_deqEntries.back();
        e.name = name;
        e.ifa.ifa_flags = flags;
        return e;
    }
    std::deque<SEntry> m_deqEntries;
};

// The adapter list shows a MAC as lower-case hex with colons, so 0x1D in this array is expected as
// "1d".
const std::array<uint8_t, 6> kMacEth0 = {0x00, 0x1D, 0xC1, 0x12, 0x34, 0x56};
const std::array<uint8_t, 6> kMacWlan = {0xA4, 0x83, 0xE7, 0x0B, 0xCD, 0xEF};
const std::array<uint8_t, 6> kMacUsb = {0x00, 0xE0, 0x4C, 0x68, 0x00, 0x01};

// A laptop: Ethernet with two addresses (one a labelled alias), Wi-Fi, a USB Ethernet adapter, a
// cable that is plugged out (up, not running), an interface that is down, loopback and a tunnel.
CFakeInterfaceList cLaptop()
{
    // The link entries come first and the addresses after them, so a MAC is already known when its
    // address is reached. The order of the addresses is the order expected in the results.
    CFakeInterfaceList l;
    l.vAddLink("lo", CFakeInterfaceList::UP_RUNNING | IFF_LOOPBACK, ARPHRD_LOOPBACK, {});
    l.vAddLink("eth0", CFakeInterfaceList::UP_RUNNING, ARPHRD_ETHER, kMacEth0);
    l.vAddLink("wlan0", CFakeInterfaceList::UP_RUNNING, ARPHRD_ETHER, kMacWlan);
    l.vAddLink("usb0", CFakeInterfaceList::UP_RUNNING, ARPHRD_ETHER, kMacUsb);
    l.vAddLink("eth1", IFF_UP, ARPHRD_ETHER, {2, 0, 0, 0, 0, 1});
    l.vAddLink("eth2", 0, ARPHRD_ETHER, {2, 0, 0, 0, 0, 2});
    // The tunnel is up and running but its hardware type is not Ethernet, so it yields no adapter,
    // while its address still counts as the computer's own.
    l.vAddLink("tun0", CFakeInterfaceList::UP_RUNNING, ARPHRD_NONE, {});
    l.vAddIPv4("lo", CFakeInterfaceList::UP_RUNNING | IFF_LOOPBACK, "127.0.0.1");
    l.vAddIPv4("eth0", CFakeInterfaceList::UP_RUNNING, "192.168.1.10");
    l.vAddIPv6("eth0", CFakeInterfaceList::UP_RUNNING);
    l.vAddIPv4("wlan0", CFakeInterfaceList::UP_RUNNING, "10.1.2.3");
    // The alias has no link entry of its own. Its MAC can be found only by dropping the part from
    // the colon on, which turns "eth0:1" into "eth0".
    l.vAddIPv4("eth0:1", CFakeInterfaceList::UP_RUNNING, "192.168.7.10");
    l.vAddIPv4("usb0", CFakeInterfaceList::UP_RUNNING, "172.16.0.5");
    l.vAddIPv4("eth1", IFF_UP, "192.168.50.1");
    l.vAddIPv4("eth2", 0, "192.168.60.1");
    l.vAddIPv4("tun0", CFakeInterfaceList::UP_RUNNING, "10.8.0.2");
    return l;
}

// Wi-Fi interfaces report ARPHRD_ETHER just as cables do, so the hardware type cannot separate
// them and the builder takes this test as an argument.
bool bIsWlan(const std::string& name)
{
    return name == "wlan0";
}

} // namespace

TEST(NetworkAdapters, ListsEveryAddressOfUpAndRunningWifiAndEthernetInterfacesInOrder)
{
    CFakeInterfaceList l = cLaptop();
    std::vector<CNetworkAdapterInfo> v;
    // Four of the eight IPv4 entries remain: lo is loopback, eth1 is not running, eth2 is down and
    // tun0 is not Ethernet.
    vBuildNetworkAdapters(l.pcList(), bIsWlan, v);
    // This has to stop the test on a mismatch, because the loop below uses the size of v to index
    // the four expected rows.
    ASSERT_EQ(v.size(), 4u);
    struct
    {
        const wchar_t* name;
        const wchar_t* desc;
        const wchar_t* mac;
        const char* ip;
        uint32_t type;
    } expected[] = {
        {L"Ethernet", L"eth0", L"00:1d:c1:12:34:56", "192.168.1.10", 3},
        {L"Wi-Fi", L"wlan0", L"a4:83:e7:0b:cd:ef", "10.1.2.3", 2},
        {L"Ethernet", L"eth0", L"00:1d:c1:12:34:56", "192.168.7.10", 3}, // the alias is the same adapter
        {L"Ethernet", L"usb0", L"00:e0:4c:68:00:01", "172.16.0.5", 3},
    };
    for (size_t i = 0; i < v.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].m_strName, expected[i].name);
        EXPECT_EQ(v[i].m_strDescription, expected[i].desc);
        EXPECT_EQ(v[i].m_strMac, expected[i].mac);
        EXPECT_EQ(v[i].m_strIp, expected[i].ip);
        EXPECT_EQ(v[i].m_ulAdapterType, expected[i].type);
    }
    EXPECT_TRUE(v[0] == v[2]);
}

TEST(NetworkAdapters, OwnAddressesAreThoseOfUpInterfacesWhateverTheirNames)
{
    CFakeInterfaceList l = cLaptop();
    std::vector<std::string> v;
    // The rule is wider than for adapters: six addresses against four, with eth1 and tun0 added.
    vBuildLocalIPAddresses(l.pcList(), v);
    // eth0 and wlan0 count although their names do not contain "en"; a plugged-out cable (up, not
    // running) still has its address; loopback and interfaces that are down do not count.
    EXPECT_EQ(v, (std::vector<std::string>{"192.168.1.10", "10.1.2.3", "192.168.7.10", "172.16.0.5",
                                           "192.168.50.1", "10.8.0.2"}));

    std::vector<std::string> eth0;
    // Asking for eth0 also returns the address labelled eth0:1.
    vBuildInterfaceIPAddresses(l.pcList(), "eth0", eth0);
    EXPECT_EQ(eth0, (std::vector<std::string>{"192.168.1.10", "192.168.7.10"}));
    std::vector<std::string> none;
    // Both calls share one vector, so neither an unknown name nor an empty one may add anything.
    // In particular an empty name must not match every interface.
    vBuildInterfaceIPAddresses(l.pcList(), "eth9", none);
    vBuildInterfaceIPAddresses(l.pcList(), "", none);
    EXPECT_TRUE(none.empty());
}

TEST(NetworkAdapters, AComputerWithOnlyLoopbackHasNoAdapterAndNoOwnAddress)
{
    CFakeInterfaceList l;
    l.vAddLink("lo", CFakeInterfaceList::UP_RUNNING | IFF_LOOPBACK, ARPHRD_LOOPBACK, {});
    l.vAddIPv4("lo", CFakeInterfaceList::UP_RUNNING | IFF_LOOPBACK, "127.0.0.1");
    std::vector<CNetworkAdapterInfo> adapters;
    vBuildNetworkAdapters(l.pcList(), bIsWlan, adapters);
    std::vector<std::string> addresses;
    vBuildLocalIPAddresses(l.pcList(), addresses);
    EXPECT_TRUE(adapters.empty());
    EXPECT_TRUE(addresses.empty());
    // Null is the head of an empty list, which is what pcList returns when nothing was added.
    vBuildNetworkAdapters(nullptr, bIsWlan, adapters);
    EXPECT_TRUE(adapters.empty());
}

TEST(NetworkAdapters, TheAutoAndNoneRecordsOfThePreferencesList)
{
    // Types 0 and 1 mark these two records as choices and not real adapters, which carry 2 for
    // Wi-Fi and 3 for Ethernet.
    const CNetworkAdapterInfo a = cAutoAdapterRecord();
    EXPECT_EQ(a.m_strName, L"Auto");
    EXPECT_EQ(a.m_strDescription, L"Auto select adapter");
    EXPECT_EQ(a.m_strMac, L"Unavailable");
    EXPECT_EQ(a.m_ulAdapterType, 0u);
    const CNetworkAdapterInfo n = cNoAdapterRecord();
    EXPECT_EQ(n.m_strName, L"None");
    EXPECT_EQ(n.m_strDescription, L"Do not use any adapter");
    EXPECT_EQ(n.m_strMac, L"Unavailable");
    EXPECT_EQ(n.m_ulAdapterType, 1u);
}

// ---- Choosing adapters ------------------------------------------------------------------------------

namespace
{

// The description is the same for every adapter made here, so name, MAC and type have to tell them
// apart.
CNetworkAdapterInfo cAdapter(const wchar_t* name, const wchar_t* mac, const char* ip, uint32_t type)
{
    CNetworkAdapterInfo c;
    c.m_strName = name;
    c.m_strDescription = L"if";
    c.m_strMac = mac;
    c.m_strIp = ip;
    c.m_ulAdapterType = type;
    return c;
}

// A: Ethernet with two addresses; B: Wi-Fi; C: Ethernet without an address; D: not present.
const CNetworkAdapterInfo kA = cAdapter(L"Ethernet", L"aa", "192.168.1.10", 3);
// Same name, MAC and type as kA with another address: to the choice this is the same adapter, so
// the pair must not fill both roles.
const CNetworkAdapterInfo kA2 = cAdapter(L"Ethernet", L"aa", "10.0.0.10", 3);
const CNetworkAdapterInfo kB = cAdapter(L"Wi-Fi", L"bb", "192.168.1.20", 2);
const CNetworkAdapterInfo kC = cAdapter(L"Ethernet", L"cc", "", 3);
// Used as a wanted adapter but never put in a list, although its address is a valid one.
const CNetworkAdapterInfo kD = cAdapter(L"Ethernet", L"dd", "10.9.9.9", 3);
const CNetworkAdapterInfo kAuto = cAutoAdapterRecord();
const CNetworkAdapterInfo kNone = cNoAdapterRecord();

// One row of the choice table: the adapters offered and the two preference records go in, and the
// addresses and both flags are the expected outcome.
struct SChoiceCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::vector<CNetworkAdapterInfo> all;
    CNetworkAdapterInfo primary;
    CNetworkAdapterInfo secondary;
    std::vector<std::string> chosen; // addresses, primary's first
    // True means that the role is settled, not that it got an adapter: a role set to None counts
    // as found with nothing chosen.
    bool primaryFound;
    bool secondaryFound;
};

std::vector<SChoiceCase> vecChoiceCases()
{
    // kC stands first to show that Auto passes over an adapter without an address. With Auto on
    // both roles the primary takes kA, kA2 is skipped for having the same MAC, and the secondary
    // takes kB.
    const std::vector<CNetworkAdapterInfo> all = {kC, kA, kA2, kB};
    // Differs from kA in the type alone, so the type must be what prevents the match.
    CNetworkAdapterInfo unknownKind = kA;
    unknownKind.m_ulAdapterType = 7;
    // The text is not empty, so a plain test for emptiness would let this adapter through.
    CNetworkAdapterInfo noAddress = kB;
    noAddress.m_strIp = "Unavailable";
    return {
        {"AutoAutoTakesTwoDifferentMacs", all, kAuto, kAuto, {"192.168.1.10", "192.168.1.20"}, true, true},
        {"AutoNone", all, kAuto, kNone, {"192.168.1.10"}, true, true},
        {"NoneNone", all, kNone, kNone, {}, true, true},
        {"NoneAutoTheSecondaryTakesTheFirst", all, kNone, kAuto, {"192.168.1.10"}, true, true},
        {"NamedPrimaryComesFirst", all, kB, kAuto, {"192.168.1.20", "192.168.1.10"}, true, true},
        // Auto leaves the adapter that the other role names (both of its addresses) to that role.
        {"AutoSkipsTheAdapterTheOtherRoleNames",
         all,
         kAuto,
         kA,
         {"192.168.1.20", "192.168.1.10"},
         true,
         true},
        {"AbsentNamedAdapterIsNotFound", all, kD, kAuto, {"192.168.1.10"}, false, true},
        {"NamedAdapterWithoutAddressIsNotFound", all, kC, kNone, {}, false, true},
        {"OneAdapterCannotServeBothRoles", all, kA, kA, {"192.168.1.10"}, true, false},
        {"AChoiceOfUnknownKindMatchesNothing", all, unknownKind, kNone, {}, false, true},
        {"NoAdaptersAtAll", {}, kAuto, kAuto, {}, false, false},
        {"TextThatIsNoAddressCountsAsNone", {noAddress}, kAuto, kNone, {}, false, true},
    };
}

class AdapterChoice : public ::testing::TestWithParam<SChoiceCase>
{
protected:
    // A fixture member outlives the core, which is a local of the test body.
    CHeadlessPlatformServices m_cPlatform;
};

} // namespace

TEST_P(AdapterChoice, FollowsThePrimaryAndSecondaryRecords)
{
    const SChoiceCase& c = GetParam();
    CCore core;
    core.m_cAppPrefs.m_cPrimaryInterface = c.primary;
    core.m_cAppPrefs.m_cSecondaryInterface = c.secondary;
    // The primary flag starts at the opposite of the expected value, so a choice that left it
    // alone would fail. The secondary starts false in each case, because with both flags true the
    // choice would do nothing at all.
    core.m_bPrimaryAdapterFound = !c.primaryFound; // the choice clears and sets them itself
    core.m_bSecondaryAdapterFound = false;
    std::vector<CNetworkAdapterInfo> out;
    core.vSelectAdapters(c.all, out);
    std::vector<std::string> ips;
    for (const CNetworkAdapterInfo& a : out)
        ips.push_back(a.m_strIp);
    EXPECT_EQ(ips, c.chosen);
    EXPECT_EQ(core.m_bPrimaryAdapterFound, c.primaryFound);
    EXPECT_EQ(core.m_bSecondaryAdapterFound, c.secondaryFound);
}

// The last argument names each test after its row, so a failure shows the case and not just an
// index.
INSTANTIATE_TEST_SUITE_P(Cases, AdapterChoice, ::testing::ValuesIn(vecChoiceCases()),
                         [](const ::testing::TestParamInfo<SChoiceCase>& i)
                         { return std::string(i.param.name); });

TEST(AdapterChoiceSettled, NothingIsChosenOnceBothRolesAreSettled)
{
    CHeadlessPlatformServices platform;
    CCore core;
    core.m_bPrimaryAdapterFound = true;
    core.m_bSecondaryAdapterFound = true;
    std::vector<CNetworkAdapterInfo> out;
    // Two usable adapters are offered, so the empty result comes from the flags alone.
    core.vSelectAdapters({kA, kB}, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(core.m_bPrimaryAdapterFound);
    EXPECT_TRUE(core.m_bSecondaryAdapterFound);
}

TEST(AdapterChoiceSettled, TheListComesFromTheAdapterLister)
{
    CHeadlessPlatformServices platform;
    // Wi-Fi is listed first, so the order of the result shows that the lister's order was kept.
    vSetNetworkAdapterLister([](std::vector<CNetworkAdapterInfo>& v) { v = {kB, kA}; });
    CCore core;
    std::vector<CNetworkAdapterInfo> out;
    core.vSelectAdapters(out);
    // The lister is not part of the core and would stay set for later tests. It is cleared before
    // the ASSERT, which leaves the test at once when it fails.
    vSetNetworkAdapterLister(nullptr);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].m_strIp, "192.168.1.20");
    EXPECT_EQ(out[1].m_strIp, "192.168.1.10");
}

// ---- Route test and permission --------------------------------------------------------------------

TEST(NetworkRoute, OnLinuxTheRouteIsThereAndAccessIsGranted)
{
    EXPECT_TRUE(bTestNetworkRoute(nullptr));
    EXPECT_TRUE(bIsLocalNetworkAccessGranted());
}

TEST(NetworkRoute, AFailingRouteTestShowsThePromptOnceAndLeavesTheCoreOffline)
{
    CHeadlessPlatformServices platform;
    vSetNetworkRouteTester([] { return false; });
    // Nothing may open even if the test were passed by mistake: no adapter, loopback only.
    vSetNetworkAdapterLister([](std::vector<CNetworkAdapterInfo>&) {});
    {
        // The inner block destroys the core while the replaced tester and lister are still in
        // place.
        CCore core;
        core.m_cCommsSettings.m_strAnyAddress = "127.0.0.1";
        // Port 0 lets the system pick a free port, so no fixed port could clash with another
        // program.
        core.m_cCommsSettings.m_usDevicePort = 0;
        core.m_cCommsSettings.m_usDiscoveryPort = 0;
        core.m_cCommsSettings.m_usPeerPort = 0;
        // The answer is an index into the alert's buttons, counted from 0: "Enable" is 0 and
        // "Cancel" is 1.
        platform.vQueueAlertAnswers({1}); // "Cancel"
        core.vSetOnline(true);
        EXPECT_FALSE(core.m_bOnline);
        EXPECT_FALSE(core.m_bCommsRunning);
        EXPECT_EQ(core.usGetCommsSocketPort(CORE_SOCKET_LISTEN, 0), 0);
        // This is a copy, so the second attempt below does not change it.
        const std::vector<CRecordedAlert> alerts = platform.vecAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].strTitle, "Warning");
        EXPECT_EQ(alerts[0].strText,
                  "Local network access is currently disabled. Please enable in application settings");
        EXPECT_EQ(alerts[0].vecButtons, (std::vector<std::string>{"Enable", "Cancel"}));

        // The next attempt tests again.
        core.vSetOnline(true);
        // The count runs over both attempts, so 2 means one prompt for each.
        EXPECT_EQ(platform.vecAlerts().size(), 2u);
        EXPECT_FALSE(core.m_bOnline);
    }
    vSetNetworkRouteTester(nullptr);
    vSetNetworkAdapterLister(nullptr);
}
