#include "NetNamespace.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Exit codes of the child.
constexpr int CHILD_PASSED = 0;
constexpr int CHILD_FAILED = 1;
constexpr int CHILD_SKIPPED = 2;      // the body skipped itself
constexpr int CHILD_NO_NAMESPACE = 3; // the namespace could not be made: skip
constexpr int CHILD_UNSAFE = 4;       // the namespace is not certainly private: fail, nothing ran

// The namespace the test process started in, recorded by the child before it leaves it.
std::string g_strOriginalNamespace;

std::string strReadNs(const std::string& path)
{
    char buf[128];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string s(buf, static_cast<size_t>(n));
    return s.rfind("net:[", 0) == 0 ? s : std::string();
}

bool bWriteFile(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

std::string strFindIp()
{
    for (const char* p : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
        if (access(p, X_OK) == 0)
            return p;
    return {};
}

// Runs ip with the arguments and the text on its standard input, without a shell; false with its
// output on failure.
bool bRunIp(const std::string& strIp, const std::vector<std::string>& args, const std::string& strInput,
            std::string& strError)
{
    int out[2];
    int in[2];
    if (pipe2(out, O_CLOEXEC) != 0)
    {
        strError = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(in, O_CLOEXEC) != 0)
    {
        strError = std::string("pipe: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0)
    {
        strError = std::string("fork: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        close(in[0]);
        close(in[1]);
        return false;
    }
    if (pid == 0)
    {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(strIp.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(strIp.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(in[0]);
    // A few hundred bytes at most: the pipe takes them without the reader running.
    [[maybe_unused]] const ssize_t w = write(in[1], strInput.data(), strInput.size());
    close(in[1]);
    std::string text;
    char buf[256];
    ssize_t n = 0;
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    std::string cmd = "ip";
    for (const std::string& a : args)
        cmd += " " + a;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    strError = "\"" + cmd + "\" failed: " + text;
    return false;
}

void vReport(int fd, const std::string& text)
{
    [[maybe_unused]] const ssize_t n = write(fd, text.data(), text.size());
}

// Waits (up to five seconds) until every named interface is up and running with an IPv4 address.
void vWaitRunning(const std::vector<std::string>& vecNames)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        size_t nRunning = 0;
        ifaddrs* pList = nullptr;
        if (getifaddrs(&pList) == 0)
        {
            for (const std::string& strName : vecNames)
                for (const ifaddrs* p = pList; p; p = p->ifa_next)
                    if (p->ifa_name && strName == p->ifa_name && p->ifa_addr &&
                        p->ifa_addr->sa_family == AF_INET && (p->ifa_flags & IFF_UP) &&
                        (p->ifa_flags & IFF_RUNNING))
                    {
                        ++nRunning;
                        break;
                    }
            freeifaddrs(pList);
        }
        if (nRunning == vecNames.size() || std::chrono::steady_clock::now() >= tEnd)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// In the child: leave the namespace and build the test network. False with the reason (a skip).
bool bMakeNamespace(const CNetNamespace::SOptions& o, std::string& strWhy)
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNET) != 0)
    {
        const int err = errno;
        // Without root, a user namespace gives the rights over a new network namespace where the
        // system allows it.
        if (uid == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        {
            strWhy = std::string("cannot create a private network namespace (unshare: ") +
                     std::strerror(err) +
                     "); run the network tests as root or allow unprivileged user namespaces";
            return false;
        }
        bWriteFile("/proc/self/setgroups", "deny");
        if (!bWriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !bWriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        {
            strWhy = std::string("cannot map the user into a new user namespace: ") + std::strerror(errno);
            return false;
        }
    }
    const std::string ip = strFindIp();
    if (ip.empty())
    {
        strWhy = "the ip program (iproute2) is not installed";
        return false;
    }
    std::string dev = "vnt1";
    std::string err;
    if (!bRunIp(ip, {"link", "add", "vnt0", "type", "veth", "peer", "name", "vnt1"}, "", err))
    {
        // No veth: one dummy interface carries every address; broadcasts still reach local sockets.
        if (!bRunIp(ip, {"link", "add", "vnt0", "type", "dummy"}, "", strWhy))
        {
            strWhy = "neither a veth pair nor a dummy interface can be made: " + err + "; " + strWhy;
            return false;
        }
        dev = "vnt0";
    }
    // The rest in one run of ip (each run costs tens of milliseconds).
    const std::string prefix = "/" + std::to_string(CNetNamespace::PREFIX_LENGTH);
    std::string batch = "link set lo up\n";
    batch += "addr add " + std::string(CNetNamespace::ENGINE_ADDRESS) + prefix + " dev vnt0\n";
    for (unsigned i = 0; i < o.m_ulDeviceAddresses; ++i)
        batch += "addr add " + CNetNamespace::strDeviceAddress(i) + prefix + " dev " + dev + "\n";
    batch += "link set vnt0 up\n";
    if (dev != "vnt0")
        batch += "link set " + dev + " up\n";
    if (!bRunIp(ip, {"-batch", "-"}, batch, strWhy))
        return false;
    // The kernel marks an interface running a moment after it is set up (later still on a loaded
    // machine), and the program lists only running interfaces as adapters: a core made before then
    // finds no engine adapter, takes the first one that appears, which may be the units' end, and its
    // device links then bind a unit's own address and talk to themselves.
    vWaitRunning({"vnt0", dev});
    return true;
}
} // namespace

std::string CNetNamespace::strDeviceAddress(unsigned i)
{
    return "10.77.0." + std::to_string(10 + i);
}

std::vector<std::string> CNetNamespace::vecDeviceAddresses(unsigned n)
{
    std::vector<std::string> v;
    for (unsigned i = 0; i < n; ++i)
        v.push_back(strDeviceAddress(i));
    return v;
}

std::string CNetNamespace::strCurrentNamespace()
{
    return strReadNs("/proc/self/task/" + std::to_string(static_cast<long>(syscall(SYS_gettid))) + "/ns/net");
}

bool CNetNamespace::bIsInPrivateNamespace(std::string& strWhy)
{
    const std::string own = strCurrentNamespace();
    if (own.empty())
    {
        strWhy = "cannot read this thread's network namespace";
        return false;
    }
    // Kernels that number the initial namespace use this fixed number for it alone.
    if (own == "net:[4026531833]")
    {
        strWhy = "in the initial network namespace";
        return false;
    }
    const std::string init = strReadNs("/proc/1/ns/net");
    if (!init.empty() && own == init)
    {
        strWhy = "in process 1's network namespace";
        return false;
    }
    if (!g_strOriginalNamespace.empty())
    {
        if (own == g_strOriginalNamespace)
        {
            strWhy = "still in the namespace the test started in";
            return false;
        }
    }
    else if (init.empty())
    {
        strWhy = "process 1's namespace is unreadable and this is not a namespace the test made";
        return false;
    }
    strWhy.clear();
    return true;
}

CNetNamespace::EResult CNetNamespace::eRun(std::string& strMessage, const std::function<void()>& fnBody,
                                           const SOptions& cOptions)
{
    strMessage.clear();
    if (cOptions.m_ulDeviceAddresses > 200)
    {
        strMessage = "at most 200 device addresses";
        return EResult::eFailed;
    }
    const std::string original = strCurrentNamespace();
    if (original.empty())
    {
        strMessage = "cannot read the network namespace of this process";
        return EResult::eSkipped;
    }
    int msg[2];
    if (pipe2(msg, O_CLOEXEC) != 0)
    {
        strMessage = std::string("pipe: ") + std::strerror(errno);
        return EResult::eFailed;
    }
    // Unwritten output would otherwise be written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
    {
        strMessage = std::string("fork: ") + std::strerror(errno);
        close(msg[0]);
        close(msg[1]);
        return EResult::eFailed;
    }
    if (pid == 0)
    {
        close(msg[0]);
        g_strOriginalNamespace = original;
        std::string why;
        int code = CHILD_PASSED;
        if (!bMakeNamespace(cOptions, why))
            code = CHILD_NO_NAMESPACE;
        else if (!bIsInPrivateNamespace(why))
        {
            why = "refusing to run: the new namespace is not certainly private (" + why + ")";
            code = CHILD_UNSAFE;
        }
        else
        {
            fnBody();
            if (::testing::Test::HasFailure())
                code = CHILD_FAILED;
            else if (::testing::Test::IsSkipped())
            {
                code = CHILD_SKIPPED;
                why = "the test skipped itself inside the namespace";
            }
        }
        vReport(msg[1], why);
        std::fflush(nullptr);
        _exit(code);
    }

    close(msg[1]);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + cOptions.m_timeout;
    bool bTimedOut = false;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            bTimedOut = true;
            break;
        }
        pollfd p{msg[0], POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000000)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            continue;
        char buf[512];
        const ssize_t n = read(msg[0], buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break; // the child closed its end: it has exited
    }
    close(msg[0]);
    if (bTimedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (bTimedOut)
    {
        strMessage = "the test body did not finish within " + std::to_string(cOptions.m_timeout.count()) +
                     " s inside the network namespace";
        return EResult::eFailed;
    }
    if (WIFSIGNALED(status))
    {
        strMessage = "the test body died of signal " + std::to_string(WTERMSIG(status)) +
                     " inside the network namespace";
        return EResult::eFailed;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    switch (code)
    {
    case CHILD_PASSED:
        return EResult::ePassed;
    case CHILD_SKIPPED:
    case CHILD_NO_NAMESPACE:
        strMessage = text;
        return EResult::eSkipped;
    case CHILD_FAILED:
        strMessage = "the test body failed inside the network namespace (its failures are printed above)";
        return EResult::eFailed;
    case CHILD_UNSAFE:
        strMessage = text;
        return EResult::eFailed;
    default:
        strMessage =
            "the test body exited with code " + std::to_string(code) + " inside the network namespace";
        return EResult::eFailed;
    }
}
