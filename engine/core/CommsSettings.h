#pragma once
// Where the core's own sockets bind, where discovery goes and how often. The defaults are the device
// protocol's; a test moves everything onto loopback and free ports (and shortens the waits) before the
// core goes online. Read when the sockets open and by the comms handlers; change it only offline.

#include <cstdint>
#include <string>

// The core's sockets, as tests ask for their local ports.
enum ECoreSocket : uint32_t
{
    CORE_SOCKET_DEVICE = 0, // per adapter: bound to the adapter address at the device port
    CORE_SOCKET_LISTEN,     // one: any address, device port
    CORE_SOCKET_DISCOVERY,  // per adapter: any address, discovery port
    CORE_SOCKET_PEER,       // per adapter: bound to the adapter address at the peer port
};

class CCommsSettings
{
public:
    // Discovery requests and address resets are broadcast to this address and port.
    std::string m_strBroadcastAddress = "255.255.255.255";
    uint16_t m_usBroadcastPort = 7076;
    // The other side's device port: identify requests go there, and so do this program's answers to
    // another program's discovery request.
    uint16_t m_usRemoteDevicePort = 7077;
    // The listener and the discovery-port sockets bind to this address ("any").
    std::string m_strAnyAddress = "0.0.0.0";
    // Local ports: discovery-port sockets, device sockets and the listener, peer sockets. 0 lets the
    // system choose.
    uint16_t m_usDiscoveryPort = 7076;
    uint16_t m_usDevicePort = 7077;
    uint16_t m_usPeerPort = 7078;
    // Local port for the link of a device found by discovery (CDevice::m_lLocalPort): -1 keeps the
    // device's own rule (its device port), 0 any free port.
    int32_t m_lDiscoveredDeviceLocalPort = -1;
    // The first periodic discovery broadcast follows the one sent at opening after this long, then one
    // goes out every period; while only one adapter is in use a second one is looked for this often.
    uint32_t m_ulFirstDiscoveryMs = 5000;
    uint32_t m_ulDiscoveryPeriodMs = 1000;
    uint32_t m_ulSecondInterfaceMs = 5000;
};
