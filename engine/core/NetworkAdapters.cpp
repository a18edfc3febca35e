#include "core/NetworkAdapters.h"

#include "foundation/PlatformServices.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

namespace
{

std::mutex& cHooksMutex()
{
    static std::mutex m;
    return m;
}

LocalAddressLister& fnLocalLister()
{
    static LocalAddressLister fn;
    return fn;
}

NetworkAdapterLister& fnAdapterLister()
{
    static NetworkAdapterLister fn;
    return fn;
}

NetworkRouteTester& fnRouteTester()
{
    static NetworkRouteTester fn;
    return fn;
}

template <class F> F fnCopy(F& fn)
{
    std::lock_guard<std::mutex> lock(cHooksMutex());
    return fn;
}

// "eth0:1" (an address label) belongs to interface "eth0".
std::string strBaseName(const char* pchName)
{
    std::string s = pchName ? pchName : "";
    const size_t n = s.find(':');
    return n == std::string::npos ? s : s.substr(0, n);
}

bool bIPv4Text(const sockaddr* pAddr, std::string& out)
{
    if (!pAddr || pAddr->sa_family != AF_INET)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    const auto* pIn = reinterpret_cast<const sockaddr_in*>(pAddr);
    if (!inet_ntop(AF_INET, &pIn->sin_addr, text, sizeof text))
        return false;
    out = text;
    return true;
}

std::wstring strMacText(const sockaddr_ll& ll)
{
    static const wchar_t hex[] = L"0123456789abcdef";
    std::wstring s;
    const unsigned n = ll.sll_halen <= sizeof ll.sll_addr ? ll.sll_halen : sizeof ll.sll_addr;
    for (unsigned i = 0; i < n; ++i)
    {
        if (i)
            s += L':';
        s += hex[ll.sll_addr[i] >> 4];
        s += hex[ll.sll_addr[i] & 15];
    }
    return s;
}

// A Wi-Fi interface has a wireless directory (or a phy link) under sysfs.
bool bIsWirelessInterface(const std::string& strName)
{
    if (strName.empty() || strName.find('/') != std::string::npos)
        return false;
    const std::string base = "/sys/class/net/" + strName;
    return access((base + "/wireless").c_str(), F_OK) == 0 || access((base + "/phy80211").c_str(), F_OK) == 0;
}

// Runs fn on the system's address list; false when there is none.
template <class F> bool bWithSystemList(F fn)
{
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return false;
    fn(pList);
    freeifaddrs(pList);
    return true;
}

// The calling thread's network namespace while vWithThisNetworkNamespace runs (looked up at the first
// use within it).
thread_local int t_nHeldNamespaceDepth = 0;
thread_local bool t_bNamespaceHeld = false;
thread_local ino_t t_ulHeldNamespace = 0;

} // namespace

// ---- Records of the preferences window -------------------------------------------------------------

CNetworkAdapterInfo cAutoAdapterRecord()
{
    CNetworkAdapterInfo c;
    c.m_strName = L"Auto";
    c.m_strDescription = L"Auto select adapter";
    c.m_strMac = L"Unavailable";
    c.m_ulAdapterType = NETWORK_ADAPTER_AUTO;
    return c;
}

CNetworkAdapterInfo cNoAdapterRecord()
{
    CNetworkAdapterInfo c;
    c.m_strName = L"None";
    c.m_strDescription = L"Do not use any adapter";
    c.m_strMac = L"Unavailable";
    c.m_ulAdapterType = NETWORK_ADAPTER_NONE;
    return c;
}

// ---- Adapters ----------------------------------------------------------------------------------------

void vBuildNetworkAdapters(const ifaddrs* pList, const std::function<bool(const std::string&)>& fnIsWireless,
                           std::vector<CNetworkAdapterInfo>& out)
{
    // 1. Per interface: its type and hardware address, from the link-layer entries.
    struct SLink
    {
        uint32_t ulType = 0; // 0: neither Wi-Fi nor Ethernet
        std::wstring strMac;
    };
    std::map<std::string, SLink> mapLinks;
    for (const ifaddrs* p = pList; p; p = p->ifa_next)
    {
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_PACKET || !p->ifa_name)
            continue;
        const auto& ll = *reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
        SLink link;
        if (ll.sll_hatype == ARPHRD_ETHER && !(p->ifa_flags & IFF_LOOPBACK))
        {
            const std::string name = p->ifa_name;
            link.ulType =
                fnIsWireless && fnIsWireless(name) ? NETWORK_ADAPTER_WIFI : NETWORK_ADAPTER_ETHERNET;
            link.strMac = strMacText(ll);
        }
        mapLinks[p->ifa_name] = link;
    }

    // 2-3. Every IPv4 address of an interface that is up and running, in the system's order.
    for (const ifaddrs* p = pList; p; p = p->ifa_next)
    {
        std::string strIp;
        if (!bIPv4Text(p->ifa_addr, strIp))
            continue;
        if (!(p->ifa_flags & IFF_UP) || !(p->ifa_flags & IFF_RUNNING))
            continue;
        const std::string strName = p->ifa_name ? p->ifa_name : "";
        const auto it = mapLinks.find(strBaseName(strName.c_str()));
        if (it == mapLinks.end() || it->second.ulType == 0)
            continue;
        CNetworkAdapterInfo c;
        c.m_ulAdapterType = it->second.ulType;
        c.m_strName = c.m_ulAdapterType == NETWORK_ADAPTER_WIFI ? L"Wi-Fi" : L"Ethernet";
        c.m_strDescription = wstrFromUTF8(sMakeValidUTF8(it->first));
        c.m_strMac = it->second.strMac;
        c.m_strIp = strIp;
        out.push_back(std::move(c));
    }
}

void vGetNetworkAdapters(CCore*, std::vector<CNetworkAdapterInfo>& out)
{
    if (NetworkAdapterLister fn = fnCopy(fnAdapterLister()))
    {
        fn(out);
        return;
    }
    bWithSystemList([&](const ifaddrs* pList) { vBuildNetworkAdapters(pList, bIsWirelessInterface, out); });
}

void vSetNetworkAdapterLister(NetworkAdapterLister fn)
{
    std::lock_guard<std::mutex> lock(cHooksMutex());
    fnAdapterLister() = std::move(fn);
}

// ---- Local addresses ------------------------------------------------------------------------------------

void vBuildLocalIPAddresses(const ifaddrs* pList, std::vector<std::string>& out)
{
    // Every interface that is up and not loopback. (Picking interfaces by a naming habit, such as
    // names containing "en", misses eth0 and wlan0, and then no broadcast would leave at all.)
    for (const ifaddrs* p = pList; p; p = p->ifa_next)
    {
        std::string strIp;
        if (!bIPv4Text(p->ifa_addr, strIp))
            continue;
        if (!(p->ifa_flags & IFF_UP) || (p->ifa_flags & IFF_LOOPBACK))
            continue;
        out.push_back(strIp);
    }
}

void vGetLocalIPAddresses(CCore*, std::vector<std::string>& out)
{
    if (LocalAddressLister fn = fnCopy(fnLocalLister()))
    {
        fn(out);
        return;
    }
    bWithSystemList([&](const ifaddrs* pList) { vBuildLocalIPAddresses(pList, out); });
}

bool bIsRecentLocalIPAddress(CCore* pCore, const std::string& strAddress)
{
    // An installed lister (tests) is asked every time, as vGetLocalIPAddresses does.
    if (fnCopy(fnLocalLister()))
    {
        std::vector<std::string> vecLocal;
        vGetLocalIPAddresses(pCore, vecLocal);
        return std::find(vecLocal.begin(), vecLocal.end(), strAddress) != vecLocal.end();
    }
    // The list belongs to the network namespace it was read in, as this thread sees it (the network
    // tests enter new ones).
    ino_t ulNamespace = 0;
    if (t_nHeldNamespaceDepth > 0 && t_bNamespaceHeld)
    {
        ulNamespace = t_ulHeldNamespace;
    }
    else
    {
        struct stat sNamespace = {};
        ulNamespace = ::stat("/proc/thread-self/ns/net", &sNamespace) == 0 ? sNamespace.st_ino : 0;
        if (t_nHeldNamespaceDepth > 0 && ulNamespace != 0)
        {
            t_ulHeldNamespace = ulNamespace;
            t_bNamespaceHeld = true;
        }
    }
    static std::mutex s_cRecentMutex;
    static std::vector<std::string> s_vecRecent;
    static std::chrono::steady_clock::time_point s_tRead;
    static ino_t s_ulReadNamespace = 0;
    static bool s_bRead = false;
    std::lock_guard<std::mutex> lock(s_cRecentMutex);
    const auto tNow = std::chrono::steady_clock::now();
    if (!s_bRead || ulNamespace == 0 || ulNamespace != s_ulReadNamespace ||
        tNow - s_tRead > std::chrono::milliseconds(LOCAL_ADDRESS_LIST_MAX_AGE_MS))
    {
        std::vector<std::string> vecRead;
        vGetLocalIPAddresses(pCore, vecRead);
        s_vecRecent.swap(vecRead);
        s_tRead = tNow;
        s_ulReadNamespace = ulNamespace;
        s_bRead = true;
    }
    return std::find(s_vecRecent.begin(), s_vecRecent.end(), strAddress) != s_vecRecent.end();
}

void vReadRecentLocalIPAddresses()
{
    if (!fnCopy(fnLocalLister()))
        bIsRecentLocalIPAddress(nullptr, std::string());
}

void vWithThisNetworkNamespace(const std::function<void()>& fn)
{
    struct CDepth
    {
        CDepth()
        {
            if (t_nHeldNamespaceDepth++ == 0)
                t_bNamespaceHeld = false;
        }
        ~CDepth() { --t_nHeldNamespaceDepth; }
        CDepth(const CDepth&) = delete;
        CDepth& operator=(const CDepth&) = delete;
    } cDepth;
    fn();
}

void vSetLocalAddressLister(LocalAddressLister fn)
{
    std::lock_guard<std::mutex> lock(cHooksMutex());
    fnLocalLister() = std::move(fn);
}

void vBuildInterfaceIPAddresses(const ifaddrs* pList, const std::string& strInterface,
                                std::vector<std::string>& out)
{
    if (strInterface.empty())
        return;
    for (const ifaddrs* p = pList; p; p = p->ifa_next)
    {
        std::string strIp;
        if (p->ifa_name && strBaseName(p->ifa_name) == strInterface && bIPv4Text(p->ifa_addr, strIp))
            out.push_back(strIp);
    }
}

void vGetInterfaceIPAddresses(const std::string& strInterface, std::vector<std::string>& out)
{
    bWithSystemList([&](const ifaddrs* pList) { vBuildInterfaceIPAddresses(pList, strInterface, out); });
}

// ---- Route test and permission ---------------------------------------------------------------------------

bool bTestNetworkRoute(CCore*)
{
    if (NetworkRouteTester fn = fnCopy(fnRouteTester()))
    {
        const bool bOk = fn();
        if (!bOk)
            std::printf("Testing No Route error - %s\n", "No route to host");
        return bOk;
    }
    // The test exists for platforms that refuse broadcasts to a program without local-network
    // permission. Linux has no such permission, so nothing is sent (no probe datagram leaves the
    // computer) and the route counts as available; a real lack of route shows in the sockets.
    return true;
}

void vSetNetworkRouteTester(NetworkRouteTester fn)
{
    std::lock_guard<std::mutex> lock(cHooksMutex());
    fnRouteTester() = std::move(fn);
}

bool bIsLocalNetworkAccessGranted()
{
    // Linux does not gate the local network per program.
    return true;
}

void vShowLocalNetworkPrompt()
{
    const int32_t nButton = nShowAlert(
        "Warning", "Local network access is currently disabled. Please enable in application settings",
        {"Enable", "Cancel"});
    // "Enable" would open the platform's privacy settings; Linux has no such settings page, so both
    // answers leave things as they are and the next attempt to go online tests again.
    (void)nButton;
}
