#pragma once
// The computer's network adapters and IPv4 addresses as the device link needs them, the test whether
// a broadcast can leave the computer, and the local-network permission.
//
// Linux has no local-network permission: access counts as granted, the route test succeeds and the
// permission prompt is never needed. The prompt is still here for platforms that withhold access.

#include "foundation/NetworkAdapterInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCore;
struct ifaddrs;

// CNetworkAdapterInfo::m_ulAdapterType.
enum ENetworkAdapterType : uint32_t
{
    NETWORK_ADAPTER_AUTO = 0,     // "Auto": the program chooses
    NETWORK_ADAPTER_NONE = 1,     // "None": no adapter for this role
    NETWORK_ADAPTER_WIFI = 2,     // "Wi-Fi"
    NETWORK_ADAPTER_ETHERNET = 3, // "Ethernet"
};

// The two records the preferences window lists before the real adapters.
CNetworkAdapterInfo cAutoAdapterRecord();
CNetworkAdapterInfo cNoAdapterRecord();

// Appends one record per IPv4 address of an interface that is up and running and is Wi-Fi or
// Ethernet (a USB Ethernet adapter, a bridge or a virtual Ethernet pair count as Ethernet; loopback,
// tunnels and the like are skipped), in the order the system lists the addresses: name "Wi-Fi"
// (type 2) or "Ethernet" (type 3), description the interface's system name, MAC its hardware address
// ("aa:bb:cc:dd:ee:ff"), IP the dotted address. An interface with two addresses gives two records.
void vGetNetworkAdapters(CCore* pCore, std::vector<CNetworkAdapterInfo>& out);
// The same from an address list in the form getifaddrs gives it (link-layer entries carry the
// hardware addresses and types); fnIsWireless tells a Wi-Fi interface by its system name.
void vBuildNetworkAdapters(const ifaddrs* pList, const std::function<bool(const std::string&)>& fnIsWireless,
                           std::vector<CNetworkAdapterInfo>& out);

// Appends the dotted text of every IPv4 address of an interface that is up and not a loopback
// interface (whatever the interface is called: eth0, wlan0, enp3s0 and en0 alike).
void vGetLocalIPAddresses(CCore* pCore, std::vector<std::string>& out);
void vBuildLocalIPAddresses(const ifaddrs* pList, std::vector<std::string>& out);
// Whether the address is in the same list, asked of the system again only once the last answer is
// older than LOCAL_ADDRESS_LIST_MAX_AGE_MS or was read in another network namespace: the links of many
// units found together open within milliseconds, and each asking the system for every address costs far
// more than the link's own start. The list is looked in where it is kept, not copied: where every unit's
// address is local (a test network) it is as long as the units are many.
constexpr uint32_t LOCAL_ADDRESS_LIST_MAX_AGE_MS = 1000;
bool bIsRecentLocalIPAddress(CCore* pCore, const std::string& strAddress);
// Reads that list ahead, for the first units found (nothing while a lister is installed).
void vReadRecentLocalIPAddresses();
// Runs fn with the calling thread's network namespace looked up once for every bIsRecentLocalIPAddress
// within it (the thread enters no other meanwhile): a batch of found units starts its links at once,
// and the lookup is a path walk in /proc for each.
void vWithThisNetworkNamespace(const std::function<void()>& fn);

// The IPv4 addresses of one interface, by its system name (addresses of labelled aliases such as
// "eth0:1" included). Empty when the interface is unknown or has none.
void vGetInterfaceIPAddresses(const std::string& strInterface, std::vector<std::string>& out);
void vBuildInterfaceIPAddresses(const ifaddrs* pList, const std::string& strInterface,
                                std::vector<std::string>& out);

// Whether a UDP broadcast can leave the computer; prints "Testing No Route error - %s" and answers
// false when it cannot. On Linux nothing is sent and the answer is true (see the .cpp).
bool bTestNetworkRoute(CCore* pCore);
// Whether the platform lets the program reach the local network (always on Linux).
bool bIsLocalNetworkAccessGranted();
// Asks the user to grant local-network access: "Warning", "Local network access is currently disabled.
// Please enable in application settings", buttons "Enable" and "Cancel".
void vShowLocalNetworkPrompt();

// Replacements for tests, for example a fixed list on loopback. An empty function restores the
// system's answer.
using LocalAddressLister = std::function<void(std::vector<std::string>&)>;
void vSetLocalAddressLister(LocalAddressLister fn);
using NetworkAdapterLister = std::function<void(std::vector<CNetworkAdapterInfo>&)>;
void vSetNetworkAdapterLister(NetworkAdapterLister fn);
using NetworkRouteTester = std::function<bool()>;
void vSetNetworkRouteTester(NetworkRouteTester fn);
