#include "core/NetworkAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <mutex>

namespace
{

std::mutex& cListerMutex()
{
    static std::mutex m;
    return m;
}

LocalAddressLister& fnLister()
{
    static LocalAddressLister fn;
    return fn;
}

void vListSystemAddresses(std::vector<std::string>& out)
{
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return;
    for (ifaddrs* p = pList; p; p = p->ifa_next)
    {
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(p->ifa_flags & IFF_UP) || (p->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* pIn = reinterpret_cast<const sockaddr_in*>(p->ifa_addr);
        if (inet_ntop(AF_INET, &pIn->sin_addr, text, sizeof text))
            out.emplace_back(text);
    }
    freeifaddrs(pList);
}

} // namespace

void vGetLocalIPAddresses(CCore*, std::vector<std::string>& out)
{
    LocalAddressLister fn;
    {
        std::lock_guard<std::mutex> lock(cListerMutex());
        fn = fnLister();
    }
    if (fn)
        fn(out);
    else
        vListSystemAddresses(out);
}

void vSetLocalAddressLister(LocalAddressLister fn)
{
    std::lock_guard<std::mutex> lock(cListerMutex());
    fnLister() = std::move(fn);
}
