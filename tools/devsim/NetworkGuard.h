#pragma once
// The emulator's promise never to reach the real network: it binds only to loopback addresses, or to
// other addresses when it was explicitly allowed to and runs inside a private network namespace (one
// that is not the namespace of process 1), where those addresses exist only for the test.

#include <cstdint>
#include <string>
#include <vector>

class CNetworkGuard
{
public:
    // Dotted IPv4 text to a host-order address; strict (four decimal parts 0-255, nothing else).
    static bool bParseIPv4(const std::string& strText, uint32_t& ulAddress);
    static std::string strFormatIPv4(uint32_t ulAddress);
    static bool bIsLoopback(uint32_t ulAddress); // 127.0.0.0/8
    // Not 0.0.0.0/8, not multicast, not reserved or broadcast (224.0.0.0 and above).
    static bool bIsUnicast(uint32_t ulAddress);

    // True when the calling thread's network namespace differs from process 1's. False, with the
    // reason, when it is the same or cannot be told (for example /proc/1 is not readable).
    static bool bIsInPrivateNetworkNamespace(std::string& strWhy);

    // Checks the addresses to bind. Loopback addresses are always allowed; any other unicast address
    // only with bAllowNamespace inside a private namespace (bNamespaceMode is then set).
    static bool bCheckBindAddresses(const std::vector<std::string>& vecAddresses, bool bAllowNamespace,
                                    bool& bNamespaceMode, std::string& strError);

    // Where a datagram may go: loopback always, other unicast addresses only in namespace mode.
    static bool bIsDestinationAllowed(uint32_t ulAddress, bool bNamespaceMode);
};
