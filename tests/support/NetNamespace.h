#pragma once
// Runs a test body inside a private network namespace, so that the program and the device emulator can
// use real addresses and broadcast without a packet reaching any real network.
//
// The body runs in a forked child that calls unshare(CLONE_NEWNET) (with a user namespace as well when
// not root), brings lo up and adds a veth pair (a dummy interface where veth is missing) carrying the
// program's address ENGINE_ADDRESS and the device addresses 10.77.0.10 and up, all /24. Those
// addresses exist only inside the namespace; a broadcast to 255.255.255.255 stays there. When the
// namespace cannot be made the test is skipped with the reason. The child's failures are printed by
// the child; the parent fails the test when the child failed, crashed or timed out.
//
// The body runs in another process: make everything it uses (core, emulator, threads, sockets)
// inside it, and assert there. Threads of the parent do not exist in the child, and nothing the body
// changes comes back to the parent.
//
//   TEST(Net, Something)
//   {
//       VANTOR_RUN_IN_NET_NAMESPACE([] {
//           ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace());
//           ...
//       });
//   }

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class CNetNamespace
{
public:
    enum class EResult
    {
        ePassed,
        eFailed,
        eSkipped,
    };

    struct SOptions
    {
        unsigned m_ulDeviceAddresses = 8; // 10.77.0.10 ... (at most 200)
        std::chrono::seconds m_timeout{120};
    };

    static constexpr const char* ENGINE_ADDRESS = "10.77.0.1";
    static constexpr unsigned PREFIX_LENGTH = 24;
    // "10.77.0.<10 + i>"
    static std::string strDeviceAddress(unsigned i);
    static std::vector<std::string> vecDeviceAddresses(unsigned n);

    // Runs fnBody in a child inside a fresh namespace; strMessage says why on skip or failure.
    static EResult eRun(std::string& strMessage, const std::function<void()>& fnBody,
                        const SOptions& cOptions);
    static EResult eRun(std::string& strMessage, const std::function<void()>& fnBody)
    {
        return eRun(strMessage, fnBody, SOptions{});
    }

    // True only when the calling thread is certainly not in the initial network namespace: not in
    // process 1's (where that can be read), not in the fixed-number initial one, and, inside eRun's
    // child, not in the namespace the test started in. Call it before anything broadcasts.
    static bool bIsInPrivateNamespace(std::string& strWhy);
    static bool bIsInPrivateNamespace()
    {
        std::string why;
        return bIsInPrivateNamespace(why);
    }
    // "net:[<inode>]" of the calling thread, empty when unreadable.
    static std::string strCurrentNamespace();
};

#define VANTOR_RUN_IN_NET_NAMESPACE(...)                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        std::string strNetNamespaceMessage_;                                                                 \
        const CNetNamespace::EResult eNetNamespaceResult_ =                                                  \
            CNetNamespace::eRun(strNetNamespaceMessage_, __VA_ARGS__);                                       \
        if (eNetNamespaceResult_ == CNetNamespace::EResult::eSkipped)                                        \
            GTEST_SKIP() << strNetNamespaceMessage_;                                                         \
        if (eNetNamespaceResult_ == CNetNamespace::EResult::eFailed)                                         \
            FAIL() << strNetNamespaceMessage_;                                                               \
    } while (0)
