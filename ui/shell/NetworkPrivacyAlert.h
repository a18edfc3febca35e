#pragma once
// Asks at start-up whether the program may reach the local network. Some desktop systems gate that
// per program and grant it only after a prompt; there, publishing a service on the local network
// succeeds only when access is granted. Linux has no such gate: access counts as granted at once,
// nothing is published and no prompt is shown.
//
// The helpers below build the list of link-local IPv6 probe addresses (a connect to them is what
// triggers the system prompt where one exists). They send nothing.

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct ifaddrs;

class NetworkPrivacyAlert
{
public:
    // The service a gated platform would publish: domain "local.", type "_qvl-dsp._tcp.", name
    // "LocalNetworkPrivacy", port 1100.
    static constexpr const char* pchServiceDomain = "local.";
    static constexpr const char* pchServiceType = "_qvl-dsp._tcp.";
    static constexpr const char* pchServiceName = "LocalNetworkPrivacy";
    static constexpr uint16_t usServicePort = 1100;

    // Calls the completion once, later on the main thread, with whether access is granted.
    void checkAccessState(std::function<void(bool)> fnCompletion);

    // Where the system gates local-network access per program, a connect to a link-local address is
    // what raises its permission prompt. Linux has no such gate and no prompt: this opens no socket
    // and sends nothing.
    static void triggerLocalNetworkPrivacyAlert();
    // Writes to standard output whether the program may reach the discovery address on the local
    // network, and returns it. On Linux the answer is always yes and nothing is sent.
    static bool checkLocalNetworkAccessEnabled();

    // fe80::/10.
    static bool isIPv6AddressLinkLocal(const sockaddr_in6& cAddress);
    // A copy whose last 8 address bytes are the host part; port, flow information and scope stay.
    static sockaddr_in6 setIPv6LinkLocalAddressHostPart(const sockaddr_in6& cAddress,
                                                        const std::array<uint8_t, 8>& aucHostPart);
    // Every IPv6 address of an interface with the broadcast flag, in list order.
    static std::vector<sockaddr_in6> ipv6AddressesOfBroadcastCapableInterfaces();
    static std::vector<sockaddr_in6> vecIPv6AddressesOf(const ifaddrs* pList);
    // Two addresses per link-local address of the list, port 9, with host parts A then B.
    static std::vector<sockaddr_in6> vecProbeAddresses(const std::vector<sockaddr_in6>& vecAddresses,
                                                       const std::array<uint8_t, 8>& aucA,
                                                       const std::array<uint8_t, 8>& aucB);
    // The same with two random host parts, for this machine's interfaces.
    static std::vector<sockaddr_in6> selectedLinkLocalIPv6Addresses();
};
