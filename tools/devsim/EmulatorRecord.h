#pragma once
// What the emulator records for tests: every frame a device received and every datagram it sent.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

enum class EEmulatorPort
{
    eDiscovery,
    eDevice,
};

// One frame received by one device. A frame on a discovery socket shared by several devices is
// recorded once per device. A datagram piece that was not a whole frame is recorded with bMalformed
// set and its raw bytes as the payload.
struct CReceivedFrame
{
    uint32_t m_ulDevice = 0;
    EEmulatorPort m_ePort = EEmulatorPort::eDevice;
    std::string m_strFromAddress;
    uint16_t m_usFromPort = 0;
    int32_t m_lChannel = 0;
    int32_t m_lObject = 0;
    int32_t m_lMethod = 0;
    std::vector<uint8_t> m_vecPayload;
    bool m_bMalformed = false;
    bool m_bDropped = false;                           // lost by fault injection: the device never saw it
    bool m_bIgnored = false;                           // the device was silent
    std::chrono::steady_clock::time_point m_tReceived; // when the emulator handled it
    // When the datagram reached the device's socket (the kernel's receive time, on the steady clock):
    // unlike m_tReceived it leaves out how long the emulator's thread took to be scheduled.
    std::chrono::steady_clock::time_point m_tArrived;
};

// One datagram a device sent (or would have sent), with the first frame it was built from.
struct CSentDatagram
{
    uint32_t m_ulDevice = 0;
    std::string m_strToAddress;
    uint16_t m_usToPort = 0;
    int32_t m_lChannel = 0;
    int32_t m_lObject = 0;
    int32_t m_lMethod = 0;
    uint32_t m_ulFrames = 0;
    std::vector<uint8_t> m_vecBytes; // the bytes as they left (after truncation or garbling)
    bool m_bRefused = false;         // the destination was not one the emulator may send to: not sent
    bool m_bDropped = false;         // lost by fault injection: not sent
    bool m_bTruncated = false;       // sent cut short
    bool m_bGarbled = false;         // sent with bytes changed
    uint32_t m_ulDelayMs = 0;
    std::chrono::steady_clock::time_point m_tQueued;
};
