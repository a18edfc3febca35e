#pragma once
// How many devices of which model to emulate, where, and how they misbehave.

#include "EmulatedDevice.h"
#include "FaultSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFamilyHandler;

class CEmulatorConfig
{
public:
    // Checks what can be checked before binding: count, addresses, model, faults.
    bool bIsValid(std::string& strWhy) const;
    // Address of device i: its own entry, or the one shared address.
    std::string strAddressOf(uint32_t ulDevice) const;
    // MAC of device i: the base plus i, carried across all six bytes.
    std::array<uint8_t, 6> aucMacOf(uint32_t ulDevice) const;

    int32_t m_lModel = 201;
    uint32_t m_ulCount = 1;
    // One address per device, or one address shared by all (then each device needs its own port).
    std::vector<std::string> m_vecAddresses{"127.0.0.1"};
    // 0 asks for ephemeral ports. With a shared address and a fixed device port, device i takes port + i.
    uint16_t m_usDiscoveryPort = 7076;
    uint16_t m_usDevicePort = 7077;
    std::array<uint8_t, 6> m_aucMacBase{0x02, 0x56, 0x53, 0x00, 0x00, 0x01};
    std::string m_strNamePrefix = "DevSim";  // device i is named "<prefix> <i+1>"
    uint32_t m_ulFirmwareVersion = 10000000; // 1.0.0.0
    uint32_t m_ulSeed = 1;
    CFaultSettings m_cFaults;
    double m_dStatusHz = 0; // status (111) reports per second to each device's peer; 0 none
    EKeepAliveReply m_eKeepAliveReply = EKeepAliveReply::eAck;
    // Non-loopback addresses are refused unless this is set and the process is in a private namespace.
    bool m_bAllowNamespace = false;
    // In a private namespace, also receive discovery broadcasts (255.255.255.255 at the discovery port).
    bool m_bListenBroadcast = true;
    bool m_bVerbose = false; // log every frame received and sent
    // Received frames and sent datagrams kept for inspection; the oldest go first beyond this.
    size_t m_ulRecordLimit = 100000;
    // Null: the registry's handler for the model's family.
    std::shared_ptr<CFamilyHandler> m_pcFamilyHandler;
};
