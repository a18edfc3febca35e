// The emulator's refusal to bind to or send to anything but loopback outside a private namespace.

#include "DeviceEmulator.h"
#include "EmulatorOptions.h"
#include "NetworkGuard.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

TEST(NetworkGuard, ParsesOnlyStrictDottedQuads)
{
    uint32_t a = 0;
    EXPECT_TRUE(CNetworkGuard::bParseIPv4("10.77.0.1", a));
    EXPECT_EQ(a, 0x0A4D0001u);
    EXPECT_EQ(CNetworkGuard::strFormatIPv4(a), "10.77.0.1");
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", " 1.2.3.4", "1..2.3",
                            "a.b.c.d", "1.2.3.0004", "1.2.3.-1", "127.0.0.1x"})
        EXPECT_FALSE(CNetworkGuard::bParseIPv4(bad, a)) << bad;
}

TEST(NetworkGuard, LoopbackIsTheWholeSlashEight)
{
    uint32_t a = 0;
    ASSERT_TRUE(CNetworkGuard::bParseIPv4("127.255.0.9", a));
    EXPECT_TRUE(CNetworkGuard::bIsLoopback(a));
    ASSERT_TRUE(CNetworkGuard::bParseIPv4("128.0.0.1", a));
    EXPECT_FALSE(CNetworkGuard::bIsLoopback(a));
    ASSERT_TRUE(CNetworkGuard::bParseIPv4("126.255.255.255", a));
    EXPECT_FALSE(CNetworkGuard::bIsLoopback(a));
}

TEST(NetworkGuard, OutsideANamespaceOnlyLoopbackMayBeBoundOrReached)
{
    std::string why;
    if (CNetworkGuard::bIsInPrivateNetworkNamespace(why))
        GTEST_SKIP() << "this test process already runs in a private network namespace";

    bool bNamespace = true;
    std::string err;
    EXPECT_TRUE(CNetworkGuard::bCheckBindAddresses({"127.0.0.1", "127.3.4.5"}, false, bNamespace, err))
        << err;
    EXPECT_FALSE(bNamespace);
    EXPECT_FALSE(CNetworkGuard::bCheckBindAddresses({"127.0.0.1", "10.77.0.10"}, false, bNamespace, err));
    EXPECT_NE(err.find("loopback"), std::string::npos) << err;
    // Allowing a namespace does not help outside one.
    EXPECT_FALSE(CNetworkGuard::bCheckBindAddresses({"10.77.0.10"}, true, bNamespace, err));
    EXPECT_NE(err.find("namespace"), std::string::npos) << err;
    // Never the any, broadcast or multicast addresses.
    for (const char* a : {"0.0.0.0", "255.255.255.255", "224.0.0.1"})
        EXPECT_FALSE(CNetworkGuard::bCheckBindAddresses({a}, true, bNamespace, err)) << a;

    uint32_t a = 0;
    CNetworkGuard::bParseIPv4("192.168.1.20", a);
    EXPECT_FALSE(CNetworkGuard::bIsDestinationAllowed(a, false));
    CNetworkGuard::bParseIPv4("255.255.255.255", a);
    EXPECT_FALSE(CNetworkGuard::bIsDestinationAllowed(a, true));
    CNetworkGuard::bParseIPv4("127.0.0.1", a);
    EXPECT_TRUE(CNetworkGuard::bIsDestinationAllowed(a, false));
}

TEST(NetworkGuard, EmulatorRefusesARealAddressOutsideANamespace)
{
    std::string why;
    if (CNetworkGuard::bIsInPrivateNetworkNamespace(why))
        GTEST_SKIP() << "this test process already runs in a private network namespace";
    CEmulatorConfig c;
    c.m_vecAddresses = {"10.77.0.10"};
    c.m_usDiscoveryPort = 0;
    c.m_usDevicePort = 0;
    c.m_bAllowNamespace = true;
    CDeviceEmulator emu(c);
    std::string err;
    EXPECT_FALSE(emu.bStart(err));
    EXPECT_FALSE(emu.bIsRunning());
    EXPECT_NE(err.find("namespace"), std::string::npos) << err;
}

// "unshare -n sh -c '( devsim ... & )'": the emulator's parent has gone and it is a child of process 1
// (whose namespace link may not be readable), yet it is in the private namespace it was started in.
TEST(NetworkGuard, ADoubleForkedProcessInAPrivateNamespaceKnowsIt)
{
    int aFd[2];
    ASSERT_EQ(pipe(aFd), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        close(aFd[0]);
        char c = 'u'; // no namespace could be made here: nothing to test
        if (unshare(CLONE_NEWNET) == 0)
        {
            const pid_t middle = getpid();
            const pid_t grandchild = fork();
            if (grandchild == 0)
            {
                for (int i = 0; i < 2000 && getppid() == middle; ++i)
                    usleep(1000); // until the middle process has gone
                std::string why;
                c = getppid() == middle ? 'w'
                                        : (CNetworkGuard::bIsInPrivateNetworkNamespace(why) ? 'y' : 'n');
                (void)!write(aFd[1], &c, 1);
                _exit(0);
            }
            _exit(grandchild > 0 ? 0 : 1);
        }
        (void)!write(aFd[1], &c, 1);
        _exit(0);
    }
    close(aFd[1]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    char c = 0;
    const ssize_t n = read(aFd[0], &c, 1); // the grandchild's answer (the write end closes with it)
    close(aFd[0]);
    ASSERT_EQ(n, 1);
    if (c == 'u')
        GTEST_SKIP() << "no private network namespace can be made here (needs root)";
    ASSERT_NE(c, 'w') << "the middle process did not go";
    EXPECT_EQ(c, 'y') << "a double-forked process in a private namespace took it for the initial one";
}

// Without --mac-base, each emulator's MACs come from its process, so two started side by side differ;
// --mac-base still gives fixed ones.
TEST(EmulatorOptions, TheDefaultMacsFollowTheProcessAndMacBaseFixesThem)
{
    EXPECT_NE(CEmulatorOptions::aucDefaultMacBase(4100), CEmulatorOptions::aucDefaultMacBase(4101));
    EXPECT_NE(CEmulatorOptions::aucDefaultMacBase(0x10000), CEmulatorOptions::aucDefaultMacBase(0));
    const std::array<uint8_t, 6> aucExpected = {0x02, 0x56, 0x12, 0x34, 0x56, 0x00};
    EXPECT_EQ(CEmulatorOptions::aucDefaultMacBase(0x123456), aucExpected);

    CEmulatorOptions o;
    std::string err;
    ASSERT_TRUE(CEmulatorOptions::bParse({"--model", "201", "--count", "3"}, o, err)) << err;
    EXPECT_EQ(o.m_cConfig.m_aucMacBase, CEmulatorOptions::aucDefaultMacBase(static_cast<uint32_t>(getpid())));
    EXPECT_NE(o.m_cConfig.aucMacOf(0), o.m_cConfig.aucMacOf(2));
    ASSERT_TRUE(CEmulatorOptions::bParse({"--model", "201", "--mac-base", "02:56:53:00:00:01"}, o, err))
        << err;
    const std::array<uint8_t, 6> aucFixed = {0x02, 0x56, 0x53, 0x00, 0x00, 0x01};
    EXPECT_EQ(o.m_cConfig.m_aucMacBase, aucFixed);
}
