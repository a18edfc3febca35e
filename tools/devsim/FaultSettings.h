#pragma once
// Faults an emulated device injects, drawn from the device's own seeded random stream, so that a
// given seed and the same sequence of frames give the same faults every run.

#include <cstdint>
#include <string>

class CFaultSettings
{
public:
    // False with a reason when a fraction lies outside 0..1 or a delay is absurd (over 60 s).
    bool bIsValid(std::string& strWhy) const;
    bool bIsNone() const;

    double m_dDropReceived = 0; // fraction of received frames lost before the device sees them
    double m_dDropSent = 0;     // fraction of outgoing datagrams lost
    double m_dTruncate = 0;     // fraction of outgoing datagrams cut to a random shorter length
    double m_dGarble = 0;       // fraction of outgoing datagrams with one to four bytes changed
    uint32_t m_ulDelayMs = 0;   // every outgoing datagram waits this long...
    uint32_t m_ulJitterMs = 0;  // ...plus a random 0..jitter ms (datagrams may then overtake each other)
};
