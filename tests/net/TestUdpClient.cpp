/*
 * Wraps one IPv4 datagram socket and builds and reads the little-endian words of the frames it
 * carries. bOpen has to succeed before bSend or bReceive, since both work on the descriptor it
 * stores; the destructor closes it. The static helpers touch no socket: vecFrame builds on
 * vecWord, and lWordAt reads such words back out of received bytes. Failures come back as false,
 * with a reason in strError except from bReceive.
 */
#include "TestUdpClient.h"

#include "support/NetNamespace.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CTestUdpClient::~CTestUdpClient()
{
    if (m_iSocket >= 0)
        close(m_iSocket);
}

bool CTestUdpClient::bOpen(const std::string& strAddress, uint16_t usPort, bool bBroadcast,
                           std::string& strError)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(usPort);
    if (inet_pton(AF_INET, strAddress.c_str(), &a.sin_addr) != 1)
    {
        strError = "bad address " + strAddress;
        return false;
    }
    m_iSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // SO_REUSEADDR has to be set before bind to affect it. If a step after socket() fails, the
    // descriptor stays in m_iSocket and the destructor closes it.
    if (m_iSocket < 0 || setsockopt(m_iSocket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        (bBroadcast && setsockopt(m_iSocket, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) ||
        bind(m_iSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    {
        strError = "cannot open " + strAddress + ":" + std::to_string(usPort) + ": " + std::strerror(errno);
        return false;
    }
    // With usPort 0 the system picks the port during bind, so the real number has to be read back
    // from the socket.
    socklen_t len = sizeof a;
    getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&a), &len);
    m_usPort = ntohs(a.sin_port);
    return true;
}

bool CTestUdpClient::bSend(const std::string& strAddress, uint16_t usPort,
                           const std::vector<uint8_t>& vecBytes, std::string& strError)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(usPort);
    if (inet_pton(AF_INET, strAddress.c_str(), &a.sin_addr) != 1)
    {
        strError = "bad address " + strAddress;
        return false;
    }
    const bool bLoopback = (ntohl(a.sin_addr.s_addr) >> 24) == 127;
    std::string why;
    if (!bLoopback && !CNetNamespace::bIsInPrivateNamespace(why))
    {
        strError = "refusing to send to " + strAddress + " outside a private network namespace: " + why;
        return false;
    }
    if (sendto(m_iSocket, vecBytes.data(), vecBytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) !=
        static_cast<ssize_t>(vecBytes.size()))
    {
        strError = "sendto " + strAddress + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CTestUdpClient::bReceive(std::vector<uint8_t>& vecBytes, std::string& strFrom, uint16_t& usFromPort,
                              int ulTimeoutMs)
{
    // The deadline is fixed once, so retries in the loop use up the remaining time rather than
    // restart it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ulTimeoutMs);
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        // Part milliseconds are cut towards zero, so a time-out of 0 normally still polls once
        // without waiting.
        if (left < 0)
            return false;
        pollfd p{m_iSocket, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        // Larger than any IPv4 UDP payload (65507 bytes), so no datagram is cut short.
        std::vector<uint8_t> buf(65536);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            recvfrom(m_iSocket, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
        {
            // Neither error means that no datagram will come, so the wait goes on.
            if (errno == EINTR || errno == ECONNREFUSED)
                continue;
            return false;
        }
        // An empty datagram is a success too: n is 0 and the caller gets no bytes.
        buf.resize(static_cast<size_t>(n));
        vecBytes = std::move(buf);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        strFrom = text;
        usFromPort = ntohs(from.sin_port);
        return true;
    }
}

std::vector<uint8_t> CTestUdpClient::vecWord(int32_t lValue)
{
    const uint32_t u = static_cast<uint32_t>(lValue);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

std::vector<uint8_t> CTestUdpClient::vecFrame(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                              const std::vector<uint8_t>& vecPayload)
{
    std::vector<uint8_t> v;
    // The header takes 16 bytes, so a 3-byte payload gives 19 bytes with the length word 3 at
    // offset 12.
    for (int32_t w : {lChannel, lObject, lMethod, static_cast<int32_t>(vecPayload.size())})
    {
        const auto b = vecWord(w);
        v.insert(v.end(), b.begin(), b.end());
    }
    v.insert(v.end(), vecPayload.begin(), vecPayload.end());
    return v;
}

int32_t CTestUdpClient::lWordAt(const std::vector<uint8_t>& v, size_t offset)
{
    // Testing the offset first keeps the subtraction from wrapping. With 6 bytes, offset 2 is
    // readable but offset 3 gives 0, which looks the same as a stored zero.
    if (offset > v.size() || v.size() - offset < 4)
        return 0;
    return static_cast<int32_t>(
        static_cast<uint32_t>(v[offset]) | (static_cast<uint32_t>(v[offset + 1]) << 8) |
        (static_cast<uint32_t>(v[offset + 2]) << 16) | (static_cast<uint32_t>(v[offset + 3]) << 24));
}
