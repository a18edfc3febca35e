/*
 * Binds a loopback UDP socket and runs one background thread that turns each datagram into a
 * recorded frame and sends back whatever the script returns for it. Frames carry a 16-byte header
 * of four little-endian words (channel, object, method, payload length), then the payload. The
 * test's thread and the receiving thread share the frame list, the script and the stop flag, all
 * under one mutex. Waiting tests are woken through a condition variable after each recorded frame.
 */
#include "ScriptedUdpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace
{
// Bytes are widened to unsigned before shifting, so a top byte of 0x80 or more never shifts into a
// sign bit: FF FF FF FF reads as -1.
int32_t lLE32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
} // namespace

CScriptedUdpPeer::CScriptedUdpPeer()
{
    m_iSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_iSocket < 0)
        throw std::runtime_error("peer socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(m_iSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("peer bind");
    socklen_t len = sizeof addr;
    ::getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&addr), &len);
    // Binding to port 0 let the kernel choose, so the real port is known only after getsockname.
    m_usPort = ntohs(addr.sin_port);
    // Arrival times come from the kernel, so a busy machine that reads late does not squeeze the
    // gaps between frames the tests measure.
    const int on = 1;
    ::setsockopt(m_iSocket, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    // Started last, because vRun uses the socket at once.
    m_cThread = std::thread([this] { vRun(); });
}

CScriptedUdpPeer::~CScriptedUdpPeer()
{
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_bStop = true;
    }
    // An idle thread sees the flag within about 20 ms, the poll timeout. Joining before the close
    // keeps it from using a closed descriptor.
    m_cThread.join();
    ::close(m_iSocket);
}

void CScriptedUdpPeer::vSetScript(Script fn)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnScript = std::move(fn);
}

std::vector<CPeerFrame> CScriptedUdpPeer::vecFrames() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecFrames;
}

std::vector<CPeerFrame> CScriptedUdpPeer::vecFrames(int32_t lMethod) const
{
    std::vector<CPeerFrame> v;
    // The other overload locks and returns a copy, so the mutex must not be held here.
    for (const CPeerFrame& f : vecFrames())
        if (f.lMethod == lMethod)
            v.push_back(f);
    return v;
}

bool CScriptedUdpPeer::bWaitFor(int32_t lMethod, size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_cMutex);
    // Frames recorded before the call count too, so a wait for something already received returns
    // at once.
    return m_cArrived.wait_for(lock, timeout,
                               [&]
                               {
                                   size_t n = 0;
                                   for (const CPeerFrame& f : m_vecFrames)
                                       n += f.lMethod == lMethod ? 1 : 0;
                                   return n >= count;
                               });
}

void CScriptedUdpPeer::vRun()
{
    uint8_t buf[65536];
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_cMutex);
            if (m_bStop)
                return;
        }
        pollfd pfd{m_iSocket, POLLIN, 0};
        if (::poll(&pfd, 1, 20) <= 0)
            continue; // time to look at the stop flag
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        iovec iov{buf, sizeof buf};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = fromLen;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(m_iSocket, &msg, 0);
        fromLen = msg.msg_namelen;
        // Drops failed reads (-1) as well as datagrams too short for the header.
        if (n < 16)
            continue;
        CPeerFrame f;
        f.lChannel = lLE32(buf);
        f.lObject = lLE32(buf + 4);
        f.lMethod = lLE32(buf + 8);
        const uint32_t len = uint32_t(lLE32(buf + 12));
        const size_t have = size_t(n) - 16;
        // The shorter of the declared and received lengths wins: 100 declared with 40 present
        // keeps 40. A negative length turns into a huge unsigned one and also keeps what came.
        f.payload.assign(buf + 16, buf + 16 + (len < have ? len : have));
        f.tArrived = Clock::now();
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
            {
                timespec ts{};
                std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                const auto tKernel = std::chrono::system_clock::time_point(
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
                const auto late = std::chrono::system_clock::now() - tKernel;
                // The kernel stamps in system time while tArrived is steady time, so only the
                // frame's age is carried over. An age that is not positive, or is 10 s or more, is
                // ignored and the read time stands.
                if (late > late.zero() && late < std::chrono::seconds(10))
                    f.tArrived -= std::chrono::duration_cast<Clock::duration>(late);
            }
        f.usFromPort = ntohs(from.sin_port);
        char achFrom[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &from.sin_addr, achFrom, sizeof achFrom))
            f.strFromAddress = achFrom;

        Script fn;
        {
            std::lock_guard<std::mutex> lock(m_cMutex);
            m_vecFrames.push_back(f);
            // Copied so that the script runs without the lock and may itself call vecFrames or
            // vSetScript. The frame is recorded before any answer leaves, so a sender holding the
            // answer can already find it.
            fn = m_fnScript;
        }
        m_cArrived.notify_all();
        if (!fn)
            continue;
        for (const std::vector<uint8_t>& d : fn(f))
            ::sendto(m_iSocket, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
    }
}
