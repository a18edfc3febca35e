#pragma once
// The computer's own IPv4 addresses, as the device link needs them to bind a device socket to the
// adapter that found the device.

#include <functional>
#include <string>
#include <vector>

class CCore;

// Appends the dotted text of every IPv4 address of an interface that is up and not a loopback
// interface (whatever the interface is called: eth0, wlan0, enp3s0 and en0 alike).
void vGetLocalIPAddresses(CCore* pCore, std::vector<std::string>& out);

// Replaces the listing above, for example with a fixed list inside a test or a private network
// namespace. An empty function restores the system listing.
using LocalAddressLister = std::function<void(std::vector<std::string>&)>;
void vSetLocalAddressLister(LocalAddressLister fn);
