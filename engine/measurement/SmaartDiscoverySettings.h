#pragma once
// Where discovery of the measurement program looks. The defaults are the program's own: a probe
// broadcast from every local adapter to each port of the probe table, the reply awaited on TCP 7100.
// Tests give loopback addresses and ports of their own so that nothing leaves the machine.

#include <cstdint>
#include <string>
#include <vector>

struct CSmaartProbe
{
    uint16_t usPort = 0;
    uint32_t ulSignature = 0; // four ASCII characters, the first in the low byte
};

struct CSmaartDiscoverySettings
{
    // The signature word of four characters as they go on the wire.
    static constexpr uint32_t ulSignature(const char (&ach)[5])
    {
        return uint32_t(uint8_t(ach[0])) | uint32_t(uint8_t(ach[1])) << 8 | uint32_t(uint8_t(ach[2])) << 16 |
               uint32_t(uint8_t(ach[3])) << 24;
    }

    // Adapter addresses to probe from; empty: the computer's IPv4 addresses.
    std::vector<std::string> vecAdapters;
    std::string strProbeAddress = "255.255.255.255";
    // The reply listener's port (0: any free port; the probes carry the port it got).
    uint16_t usReplyPort = 7100;
    std::vector<CSmaartProbe> vecProbes = {{25952, ulSignature("HELO")},
                                           {25951, ulSignature("HELO")},
                                           {25950, ulSignature("SRT!")},
                                           {25949, ulSignature("SLE!")}};
    // How long a probe waits for the reply connection, and then for its eight bytes.
    uint32_t ulReplyTimeoutMs = 2000;
    uint32_t ulRetryWaitMs = 200;
};
