#include "NetworkGuard.h"

#include <cstdio>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <linux/nsfs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

bool CNetworkGuard::bParseIPv4(const std::string& strText, uint32_t& ulAddress)
{
    uint32_t result = 0;
    size_t pos = 0;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0)
        {
            if (pos >= strText.size() || strText[pos] != '.')
                return false;
            ++pos;
        }
        size_t digits = 0;
        uint32_t value = 0;
        while (pos < strText.size() && strText[pos] >= '0' && strText[pos] <= '9' && digits < 4)
        {
            value = value * 10 + static_cast<uint32_t>(strText[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        result = (result << 8) | value;
    }
    if (pos != strText.size())
        return false;
    ulAddress = result;
    return true;
}

std::string CNetworkGuard::strFormatIPv4(uint32_t ulAddress)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", (ulAddress >> 24) & 0xFF, (ulAddress >> 16) & 0xFF,
                  (ulAddress >> 8) & 0xFF, ulAddress & 0xFF);
    return buf;
}

bool CNetworkGuard::bIsLoopback(uint32_t ulAddress)
{
    return (ulAddress >> 24) == 127;
}

bool CNetworkGuard::bIsUnicast(uint32_t ulAddress)
{
    const uint32_t first = ulAddress >> 24;
    return first != 0 && first < 224;
}

namespace
{
bool bReadNetNs(const std::string& path, std::string& out, std::string& err)
{
    char buf[128];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0)
    {
        err = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    out.assign(buf, static_cast<size_t>(n));
    if (out.rfind("net:[", 0) != 0)
    {
        err = path + " reads \"" + out + "\", not a network namespace";
        return false;
    }
    return true;
}

// Parent of a process from /proc/<pid>/stat ("pid (comm) state ppid ..."); -1 when unknown.
long lParentOf(long pid)
{
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f)
        return -1;
    char buf[512];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* close = std::strrchr(buf, ')'); // the command name may hold spaces and parentheses
    long ppid = 0;
    char state = 0;
    if (!close || std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2)
        return -1;
    return ppid;
}

// The kernel's thread starter, process 2 with parent 0 where there is no process namespace between
// it and us: kernel threads run in the initial network namespace.
bool bReadKernelThreadNetNs(std::string& out)
{
    FILE* f = std::fopen("/proc/2/comm", "r");
    if (!f)
        return false;
    char buf[32] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::string err;
    return std::string(buf, n) == "kthreadd\n" && lParentOf(2) == 0 && bReadNetNs("/proc/2/ns/net", out, err);
}
} // namespace

bool CNetworkGuard::bIsInPrivateNetworkNamespace(std::string& strWhy)
{
    // The links read "net:[<inode>]"; the namespace of this thread counts (unshare and setns work per
    // thread). Process 1's namespace is the reference. Where its link cannot be read (a hardened init),
    // a namespace owned by a user namespace of its own is private for certain; failing that, the
    // outermost ancestor whose link can be read stands in for process 1: devsim under unshare -n or
    // ip netns exec, and a test child that left its parent's namespace, differ from it.
    std::string own, other, err1, err2;
    if (!bReadNetNs("/proc/self/task/" + std::to_string(static_cast<long>(syscall(SYS_gettid))) + "/ns/net",
                    own, err1))
    {
        strWhy = err1;
        return false;
    }
    // Kernels that give the initial namespace a fixed number use this one; no other namespace gets it.
    if (own == "net:[4026531833]")
    {
        strWhy = "this process is in the initial network namespace";
        return false;
    }
    if (bReadNetNs("/proc/1/ns/net", other, err1))
    {
        if (own == other)
        {
            strWhy = "this process is in the initial network namespace";
            return false;
        }
        strWhy.clear();
        return true;
    }
    // Without process 1's link, a kernel thread's tells the initial namespace; an emulator started
    // from a double-forked subshell has no ancestor left but process 1 to compare with.
    if (bReadKernelThreadNetNs(other))
    {
        if (own == other)
        {
            strWhy = "this process is in the initial network namespace";
            return false;
        }
        strWhy.clear();
        return true;
    }
    // A namespace owned by a user namespace other than the initial one (number fixed by the kernel)
    // cannot be the initial network namespace, which the initial user namespace owns.
    const std::string ownPath =
        "/proc/self/task/" + std::to_string(static_cast<long>(syscall(SYS_gettid))) + "/ns/net";
    const int nsFd = open(ownPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nsFd >= 0)
    {
        const int userFd = ioctl(nsFd, NS_GET_USERNS);
        close(nsFd);
        if (userFd >= 0)
        {
            struct stat st
            {
            };
            const bool bStat = fstat(userFd, &st) == 0;
            close(userFd);
            if (bStat && st.st_ino != 4026531837u)
            {
                strWhy.clear();
                return true;
            }
        }
    }
    std::string outermost;
    long pid = static_cast<long>(getppid());
    for (int depth = 0; pid > 1 && depth < 64; ++depth)
    {
        if (bReadNetNs("/proc/" + std::to_string(pid) + "/ns/net", other, err2))
            outermost = other;
        pid = lParentOf(pid);
    }
    if (!outermost.empty() && outermost != own)
    {
        strWhy.clear();
        return true;
    }
    strWhy = err1 + ", and no ancestor process is in another network namespace, so this one cannot be told "
                    "apart from the initial one";
    return false;
}

bool CNetworkGuard::bCheckBindAddresses(const std::vector<std::string>& vecAddresses, bool bAllowNamespace,
                                        bool& bNamespaceMode, std::string& strError)
{
    bNamespaceMode = false;
    if (vecAddresses.empty())
    {
        strError = "no address given";
        return false;
    }
    bool bNeedsNamespace = false;
    for (const std::string& s : vecAddresses)
    {
        uint32_t a = 0;
        if (!bParseIPv4(s, a))
        {
            strError = "\"" + s + "\" is not an IPv4 address";
            return false;
        }
        if (!bIsUnicast(a))
        {
            strError = "refusing " + s + ": not a unicast address";
            return false;
        }
        if (!bIsLoopback(a))
        {
            if (!bAllowNamespace)
            {
                strError = "refusing " + s +
                           ": only loopback addresses (127.0.0.0/8) are allowed "
                           "outside a private network namespace (see --allow-netns)";
                return false;
            }
            bNeedsNamespace = true;
        }
    }
    if (bNeedsNamespace)
    {
        std::string why;
        if (!bIsInPrivateNetworkNamespace(why))
        {
            strError = "refusing non-loopback addresses: " + why +
                       "; run inside a private network namespace (unshare -n, ip netns exec)";
            return false;
        }
        bNamespaceMode = true;
    }
    return true;
}

bool CNetworkGuard::bIsDestinationAllowed(uint32_t ulAddress, bool bNamespaceMode)
{
    if (bIsLoopback(ulAddress))
        return true;
    return bNamespaceMode && bIsUnicast(ulAddress);
}
