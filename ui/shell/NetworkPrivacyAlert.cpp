/*
 * Reports whether the program may use the local network and builds link-local IPv6 probe
 * addresses. Both access checks ask bIsLocalNetworkAccessGranted: one posts the answer to the
 * application's event queue, the other prints and returns it. The address path reads the system's
 * interface list, keeps IPv6 entries with the broadcast flag, then turns each link-local one into
 * two probes. No state is kept between calls.
 */
#include "ui/shell/NetworkPrivacyAlert.h"

#include "core/NetworkAdapters.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <random>

void NetworkPrivacyAlert::checkAccessState(std::function<void(bool)> fnCompletion)
{
    if (!fnCompletion)
        return;
    const bool bGranted = bIsLocalNetworkAccessGranted();
    // As on gated platforms, the answer comes after the call has returned.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            pApp, [fn = std::move(fnCompletion), bGranted] { fn(bGranted); }, Qt::QueuedConnection);
}

void NetworkPrivacyAlert::triggerLocalNetworkPrivacyAlert()
{
    // Nothing to trigger: a probe connect here would only touch the network for no answer.
}

bool NetworkPrivacyAlert::checkLocalNetworkAccessEnabled()
{
    const bool bGranted = bIsLocalNetworkAccessGranted();
    std::printf(bGranted ? "Local network access enabled\n" : "Local network denied\n");
    std::fflush(stdout);
    return bGranted;
}

bool NetworkPrivacyAlert::isIPv6AddressLinkLocal(const sockaddr_in6& cAddress)
{
    const uint8_t* b = cAddress.sin6_addr.s6_addr;
    // The /10 prefix fixes the first byte and the top two bits of the second, hence 0x80 to 0xBF:
    // fe9f:: passes, fec0:: does not.
    return b[0] == 0xFE && b[1] >= 0x80 && b[1] <= 0xBF;
}

sockaddr_in6 NetworkPrivacyAlert::setIPv6LinkLocalAddressHostPart(const sockaddr_in6& cAddress,
                                                                  const std::array<uint8_t, 8>& aucHostPart)
{
    sockaddr_in6 c = cAddress;
    std::memcpy(c.sin6_addr.s6_addr + 8, aucHostPart.data(), 8);
    return c;
}

std::vector<sockaddr_in6> NetworkPrivacyAlert::vecIPv6AddressesOf(const ifaddrs* pList)
{
    std::vector<sockaddr_in6> v;
    for (const ifaddrs* p = pList; p; p = p->ifa_next)
    {
        // An interface entry may carry no address, so ifa_addr is tested before its family is
        // read.
        if (!(p->ifa_flags & IFF_BROADCAST) || !p->ifa_addr || p->ifa_addr->sa_family != AF_INET6)
            continue;
        sockaddr_in6 a{};
        std::memcpy(&a, p->ifa_addr, sizeof a);
        v.push_back(a);
    }
    return v;
}

std::vector<sockaddr_in6> NetworkPrivacyAlert::ipv6AddressesOfBroadcastCapableInterfaces()
{
    ifaddrs* pList = nullptr;
    // A failed query gives an empty list, the same as a machine with no matching interface.
    if (getifaddrs(&pList) != 0)
        return {};
    std::vector<sockaddr_in6> v = vecIPv6AddressesOf(pList);
    // The addresses were copied out by value, so the system's list can go.
    freeifaddrs(pList);
    return v;
}

std::vector<sockaddr_in6>
NetworkPrivacyAlert::vecProbeAddresses(const std::vector<sockaddr_in6>& vecAddresses,
                                       const std::array<uint8_t, 8>& aucA, const std::array<uint8_t, 8>& aucB)
{
    std::vector<sockaddr_in6> v;
    for (sockaddr_in6 a : vecAddresses)
    {
        if (!isIPv6AddressLinkLocal(a))
            continue;
        // Changes the loop's own copy; the caller's list keeps its ports.
        a.sin6_port = htons(9);
        v.push_back(setIPv6LinkLocalAddressHostPart(a, aucA));
        v.push_back(setIPv6LinkLocalAddressHostPart(a, aucB));
    }
    return v;
}

std::vector<sockaddr_in6> NetworkPrivacyAlert::selectedLinkLocalIPv6Addresses()
{
    // The two host parts are drawn once per call, so all interfaces share them.
    std::random_device rd;
    std::uniform_int_distribution<int> byte(0, 255);
    std::array<uint8_t, 8> a{}, b{};
    for (uint8_t& x : a)
        x = static_cast<uint8_t>(byte(rd));
    for (uint8_t& x : b)
        x = static_cast<uint8_t>(byte(rd));
    return vecProbeAddresses(ipv6AddressesOfBroadcastCapableInterfaces(), a, b);
}
