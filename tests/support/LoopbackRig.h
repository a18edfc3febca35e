#pragma once
// What the tests that run a core on loopback share: a network adapter that stands for loopback,
// and a wait for a condition that another thread makes true.

#include "core/NetworkAdapters.h"

#include <chrono>
#include <thread>

// The loopback interface as the adapter list reports an Ethernet adapter.
inline CNetworkAdapterInfo cLoopbackAdapter(const char* pchIp = "127.0.0.1",
                                            const wchar_t* pchMac = L"02:00:00:00:00:01")
{
    CNetworkAdapterInfo c;
    c.m_strName = L"Ethernet";
    c.m_strDescription = L"lo";
    c.m_strMac = pchMac;
    c.m_strIp = pchIp;
    c.m_ulAdapterType = 3;
    return c;
}

// Polls fn until it holds or the time is up; true when it held.
template <class F> bool bWaitUntil(F fn, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto tDeadline = std::chrono::steady_clock::now() + timeout;
    while (!fn())
    {
        if (std::chrono::steady_clock::now() > tDeadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
