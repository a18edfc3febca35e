// The emulator's refusal to bind to or send to anything but loopback outside a private namespace.

#include "DeviceEmulator.h"
#include "NetworkGuard.h"

#include <gtest/gtest.h>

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
