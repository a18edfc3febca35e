#pragma once
// A stand-in device for link tests: a UDP socket on 127.0.0.1 with a port of the system's choice,
// a thread that records every frame it receives (with its arrival time) and answers from a script.
// Only loopback is ever used.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CPeerFrame
{
    int32_t lChannel = 0;
    int32_t lObject = 0;
    int32_t lMethod = 0;
    std::vector<uint8_t> payload;
    std::chrono::steady_clock::time_point tArrived;
    uint16_t usFromPort = 0;
    std::string strFromAddress;
};

class CScriptedUdpPeer
{
public:
    using Clock = std::chrono::steady_clock;
    // Given each received frame, the datagrams to send back to its sender.
    using Script = std::function<std::vector<std::vector<uint8_t>>(const CPeerFrame&)>;

    CScriptedUdpPeer();
    ~CScriptedUdpPeer();
    CScriptedUdpPeer(const CScriptedUdpPeer&) = delete;
    CScriptedUdpPeer& operator=(const CScriptedUdpPeer&) = delete;

    uint16_t usGetPort() const { return m_usPort; }
    void vSetScript(Script fn);

    std::vector<CPeerFrame> vecFrames() const;
    std::vector<CPeerFrame> vecFrames(int32_t lMethod) const;
    // Waits until `count` frames of the method have arrived; false at the deadline.
    bool bWaitFor(int32_t lMethod, size_t count, std::chrono::milliseconds timeout) const;

private:
    void vRun();

    int m_iSocket = -1;
    uint16_t m_usPort = 0;
    bool m_bStop = false;
    mutable std::mutex m_cMutex;
    mutable std::condition_variable m_cArrived;
    std::vector<CPeerFrame> m_vecFrames;
    Script m_fnScript;
    std::thread m_cThread;
};
