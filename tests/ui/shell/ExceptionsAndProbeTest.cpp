// What becomes of exceptions after start-up (an escaping one shows "A terminal error occurred"
// and quits; one the code catches changes nothing), and the local-network probe helpers.

#include "ShellTestSupport.h"

#include "ui/shell/NetworkPrivacyAlert.h"
#include "ui/shell/VantorApplication.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <stdexcept>

// Throws inside the guarded event delivery and checks what the user gets, then checks the network
// probe helpers. The guard is called directly with a lambda in the role of the event handler; an
// escaping exception must end in one box and one quit that frees the core. The access check
// answers through the event loop, so its test has to pump. The address helpers work on their
// arguments alone and need no running application, hence the plain TEST cases.
TEST_F(ShellTest, AnExceptionEscapingAnEventHandlerShowsTheTerminalErrorAndQuits)
{
    // Caught by the code that raised it: nothing shown, nothing quits.
    auto none = pcAnswerNextBox("OK");
    VantorApplication::bDeliverGuarded(
        []
        {
            try
            {
                throw std::runtime_error("handled");
            }
            catch (const std::exception&)
            {
            }
            return true;
        });
    // Lets anything queued by the guard run first, so that the two checks below are not passed too
    // early.
    vPump();
    EXPECT_FALSE(none->bSeen);
    EXPECT_EQ(m_nQuits, 0);
    none.reset(); // ends that watch

    auto seen = pcAnswerNextBox("OK");
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    VantorApplication::bDeliverGuarded([]() -> bool { throw std::runtime_error("disk on fire"); });
    ASSERT_TRUE(seen->bSeen);
    EXPECT_EQ(seen->strText, "A terminal error occurred");
    EXPECT_EQ(seen->strInformativeText, "disk on fire");
    EXPECT_EQ(seen->vecButtons, QStringList{"OK"});
    EXPECT_EQ(m_nQuits, 1) << "through the normal quit path";
    EXPECT_EQ(m_pcDelegate->pcGetCore(), nullptr);
    // The quit has freed the core, so the fixture's pointer is cleared to keep the tear-down off
    // it.
    m_pcCore = nullptr;
}

TEST_F(ShellTest, LocalNetworkAccessIsGrantedOnLinuxAfterTheCallReturns)
{
    int nCalls = 0;
    bool bGranted = false;
    NetworkPrivacyAlert alert;
    alert.checkAccessState(
        [&](bool b)
        {
            ++nCalls;
            bGranted = b;
        });
    // Still zero: the callback is never run from within checkAccessState. The alert and the
    // captured locals must therefore live until vPump delivers it.
    EXPECT_EQ(nCalls, 0);
    vPump();
    EXPECT_EQ(nCalls, 1);
    EXPECT_TRUE(bGranted);
}

namespace
{
sockaddr_in6 cV6(const char* text, uint32_t scope = 0)
{
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &a.sin6_addr);
    a.sin6_scope_id = scope;
    // Any port other than 9 will do, so that the probe test can tell the port was replaced.
    a.sin6_port = htons(5555);
    return a;
}
} // namespace

// Ten bits fix the first byte as fe and the top two bits of the second as 10. So 80 to bf match,
// while c0 (11) and 7f (01) fall just outside.
TEST(NetworkPrivacyAlertTest, LinkLocalPrefixIsFe80Slash10)
{
    EXPECT_TRUE(NetworkPrivacyAlert::isIPv6AddressLinkLocal(cV6("fe80::1")));
    EXPECT_TRUE(NetworkPrivacyAlert::isIPv6AddressLinkLocal(cV6("febf::1")));
    EXPECT_FALSE(NetworkPrivacyAlert::isIPv6AddressLinkLocal(cV6("fec0::1")));
    EXPECT_FALSE(NetworkPrivacyAlert::isIPv6AddressLinkLocal(cV6("fe7f::1")));
}

TEST(NetworkPrivacyAlertTest, ProbeAddressesTakePort9TheScopeAndEitherHostPart)
{
    // Interface list by hand: a broadcast interface with a link-local and a global address, one
    // without the broadcast flag, and an entry without an address.
    sockaddr_in6 ll = cV6("fe80::aaaa:bbbb:cccc:dddd", 3), global = cV6("2001:db8::1", 3),
                 lo = cV6("fe80::1", 1);
    // Built from the tail, as each entry points to the next. This one has a link-local address, so
    // only the missing broadcast flag can keep it out.
    ifaddrs e3{nullptr, const_cast<char*>("lo"), IFF_LOOPBACK, reinterpret_cast<sockaddr*>(&lo), nullptr, {},
               nullptr};
    ifaddrs e2{&e3, const_cast<char*>("eth0"), IFF_BROADCAST, nullptr, nullptr, {}, nullptr};
    ifaddrs e1{
        &e2,    const_cast<char*>("eth0"), IFF_BROADCAST, reinterpret_cast<sockaddr*>(&global), nullptr, {},
        nullptr};
    ifaddrs e0{
        &e1,    const_cast<char*>("eth0"), IFF_BROADCAST, reinterpret_cast<sockaddr*>(&ll), nullptr, {},
        nullptr};
    const std::vector<sockaddr_in6> list = NetworkPrivacyAlert::vecIPv6AddressesOf(&e0);
    // The link-local and the global address remain; the global one is dropped only by
    // vecProbeAddresses, leaving one address times two host parts.
    ASSERT_EQ(list.size(), 2u);

    const std::array<uint8_t, 8> a{1, 2, 3, 4, 5, 6, 7, 8}, b{9, 9, 9, 9, 9, 9, 9, 9};
    const std::vector<sockaddr_in6> probes = NetworkPrivacyAlert::vecProbeAddresses(list, a, b);
    ASSERT_EQ(probes.size(), 2u) << "two per link-local address";
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(ntohs(probes[i].sin6_port), 9);
        EXPECT_EQ(probes[i].sin6_scope_id, 3u);
        // The first 8 of the 16 bytes are the interface's prefix; the last 8 come from a for probe
        // 0 and from b for probe 1.
        EXPECT_EQ(std::memcmp(probes[i].sin6_addr.s6_addr, ll.sin6_addr.s6_addr, 8), 0) << "prefix kept";
        EXPECT_EQ(std::memcmp(probes[i].sin6_addr.s6_addr + 8, (i == 0 ? a : b).data(), 8), 0);
    }
    EXPECT_TRUE(NetworkPrivacyAlert::vecProbeAddresses({}, a, b).empty());
}
