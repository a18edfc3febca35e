#pragma once
// A plain UDP socket for the network tests, standing in for the program's side of the link. It sends
// to loopback freely; anything else (a device address, a broadcast) only from inside a private network
// namespace, which it checks before every such send.

#include <cstdint>
#include <string>
#include <vector>

class CTestUdpClient
{
public:
    CTestUdpClient() = default;
    ~CTestUdpClient();
    CTestUdpClient(const CTestUdpClient&) = delete;
    CTestUdpClient& operator=(const CTestUdpClient&) = delete;

    // Binds to address:port (0 = any free port), with broadcast allowed when asked.
    bool bOpen(const std::string& strAddress, uint16_t usPort, bool bBroadcast, std::string& strError);
    uint16_t usGetPort() const { return m_usPort; }

    bool bSend(const std::string& strAddress, uint16_t usPort, const std::vector<uint8_t>& vecBytes,
               std::string& strError);
    // Waits up to ulTimeoutMs for one datagram; false on time-out.
    bool bReceive(std::vector<uint8_t>& vecBytes, std::string& strFrom, uint16_t& usFromPort,
                  int ulTimeoutMs);

    // A frame: channel, object, method, length, payload (little-endian), written out by hand here.
    static std::vector<uint8_t> vecFrame(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                         const std::vector<uint8_t>& vecPayload);
    static std::vector<uint8_t> vecWord(int32_t lValue);
    static int32_t lWordAt(const std::vector<uint8_t>& v, size_t offset); // 0 past the end

private:
    int m_iSocket = -1;
    uint16_t m_usPort = 0;
};
