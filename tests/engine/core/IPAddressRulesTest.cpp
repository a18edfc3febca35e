// The IPv4 address rules: the parser, the table of acceptable device addresses, free addresses and
// devices out of reach of both adapters.

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "support/DiscoveryTestDevices.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

namespace
{

// One text with the result expected of both parsers. Refused texts expect four zeros.
struct SParseCase
{
    const char* text;
    bool ok;
    std::array<uint8_t, 4> octets;
};

class IPv4Parse : public ::testing::TestWithParam<SParseCase>
{
};

} // namespace

TEST_P(IPv4Parse, AcceptsFourDecimalNumbersUpTo255Only)
{
    const SParseCase& c = GetParam();
    uint8_t o[4] = {9, 9, 9, 9};
    EXPECT_EQ(CCore::bParseIPv4String(c.text, o), c.ok) << c.text;
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array<uint8_t, 4>{o[0], o[1], o[2], o[3]}), c.octets) << c.text;
    uint8_t v[4] = {9, 9, 9, 9};
    CCore::vParseIPv4String(c.text, v);
    EXPECT_EQ((std::array<uint8_t, 4>{v[0], v[1], v[2], v[3]}), c.octets) << c.text;
}

// The last row holds a number too big for 64 bits, so a parser that just lets its sum wrap could
// take it for a small octet. Read as octal, the 020 in the row with leading zeros would be 16
// instead of 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, IPv4Parse,
    ::testing::Values(
        SParseCase{"192.168.1.20", true, {192, 168, 1, 20}}, SParseCase{"0.0.0.0", true, {0, 0, 0, 0}},
        SParseCase{"255.255.255.255", true, {255, 255, 255, 255}},
        SParseCase{"192.168.001.020", true, {192, 168, 1, 20}}, // leading zeros are decimal
        SParseCase{"266.0.0.1", false, {0, 0, 0, 0}},           // not folded into 10.0.0.1
        SParseCase{"1.2.3.256", false, {0, 0, 0, 0}}, SParseCase{"1.2.3", false, {0, 0, 0, 0}},
        SParseCase{"1.2.3.4.5", false, {0, 0, 0, 0}}, SParseCase{"1..3.4", false, {0, 0, 0, 0}},
        SParseCase{" 1.2.3.4", false, {0, 0, 0, 0}}, SParseCase{"1.2.3.4 ", false, {0, 0, 0, 0}},
        SParseCase{"-1.2.3.4", false, {0, 0, 0, 0}}, SParseCase{"1.2.3.x", false, {0, 0, 0, 0}},
        SParseCase{"", false, {0, 0, 0, 0}}, SParseCase{"99999999999999999999.1.1.1", false, {0, 0, 0, 0}}));

namespace
{

struct SValidCase
{
    const char* address;
    // Wider than the 8 bits that count, so that rows can carry extra high bits.
    uint32_t prefix;
    bool valid;
};

class DeviceAddressTable : public ::testing::TestWithParam<SValidCase>
{
};

} // namespace

TEST_P(DeviceAddressTable, AcceptsAnAddressForThePrefixLengthAsTheTableSays)
{
    const SValidCase& c = GetParam();
    EXPECT_EQ(CCore::bIsValidDeviceIPAddress(c.address, c.prefix), c.valid) << c.address << "/" << c.prefix;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceAddressTable,
    ::testing::Values(SValidCase{"10.0.0.5", 8, true}, SValidCase{"10.0.0.5", 7, false},
                      SValidCase{"172.200.1.1", 12, true}, SValidCase{"172.200.1.1", 11, false},
                      SValidCase{"169.254.3.4", 16, true}, SValidCase{"169.254.3.4", 15, false},
                      SValidCase{"169.100.1.1", 8, true}, SValidCase{"192.168.1.1", 24, true},
                      SValidCase{"192.168.1.1", 15, false}, SValidCase{"192.0.2.1", 24, false},
                      SValidCase{"192.0.2.1", 32, false}, SValidCase{"192.0.0.1", 24, true},
                      SValidCase{"192.88.99.1", 24, false}, SValidCase{"192.88.98.1", 24, true},
                      SValidCase{"192.99.1.1", 0, true}, SValidCase{"198.18.0.1", 24, false},
                      SValidCase{"198.19.0.1", 24, false}, SValidCase{"198.51.100.1", 24, false},
                      SValidCase{"198.51.101.1", 24, true}, SValidCase{"203.0.113.1", 24, false},
                      SValidCase{"203.0.114.1", 24, true}, SValidCase{"100.64.0.1", 32, false},
                      SValidCase{"127.0.0.1", 8, false}, SValidCase{"0.1.2.3", 24, false},
                      SValidCase{"224.0.0.1", 24, false}, SValidCase{"255.255.255.255", 32, false},
                      SValidCase{"223.1.1.1", 24, true}, SValidCase{"8.8.8.8", 0, true},
                      // Only the low 8 bits of the prefix count: 0x108 is 8, 0x107 is 7.
                      SValidCase{"10.0.0.5", 0x108, true}, SValidCase{"10.0.0.5", 0x107, false},
                      // The fourth octet is never looked at.
                      SValidCase{"192.168.1.0", 24, true}, SValidCase{"192.168.1.255", 24, true},
                      // Text that is not an address is refused, even where its folded octets would pass.
                      SValidCase{"266.0.0.1", 8, false}, SValidCase{"garbage", 24, false}));

namespace
{

class AddressRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lister is in place before the core is made and replaces this computer's real
        // addresses, so results do not depend on the machine running the tests.
        vSetLocalAddressLister([](std::vector<std::string>& v) { v = {"192.168.1.10", "10.1.2.3"}; });
        m_pCore = std::make_unique<CCore>();
    }
    void TearDown() override
    {
        // The core goes first, while the lister, the families and the platform services still
        // exist. The lister is set through a free function and outlives the fixture, so it has to
        // be taken out by hand.
        m_pCore.reset();
        vSetLocalAddressLister(nullptr);
    }
    CDevice* pcAdd(int32_t lModel, const char* address)
    {
        CDevice* p = m_pCore->pcCreateDeviceOfModel(lModel, 0, address, "");
        m_pCore->vAddDevice(p, 0, false);
        return p;
    }

    CHeadlessPlatformServices m_cPlatform;
    CDiscoveryTestFamilies m_cFamilies;
    std::unique_ptr<CCore> m_pCore;
};

} // namespace

TEST_F(AddressRules, AnAddressOfADeviceOrOfThisComputerIsNotFree)
{
    pcAdd(201, "192.168.1.20");                     // online device
    CDevice* pOffline = pcAdd(202, "192.168.1.30"); // offline device of the file: no MAC
    ASSERT_TRUE(pOffline);
    EXPECT_FALSE(m_pCore->bIsIPAddressFree("192.168.1.20"));
    EXPECT_FALSE(m_pCore->bIsIPAddressFree("192.168.1.30"));
    // Addresses are compared as octets, not as text: 001.020 and 1.20 are the same. The same holds
    // for this computer's own address two lines below.
    EXPECT_FALSE(m_pCore->bIsIPAddressFree("192.168.001.020")); // the same address written otherwise
    EXPECT_FALSE(m_pCore->bIsIPAddressFree("192.168.1.10"));    // this computer
    EXPECT_FALSE(m_pCore->bIsIPAddressFree("10.001.2.3"));
    EXPECT_FALSE(m_pCore->bIsIPAddressFree("0.0.0.0"));
    EXPECT_FALSE(m_pCore->bIsIPAddressFree("266.0.0.1"));
    EXPECT_FALSE(m_pCore->bIsIPAddressFree("not an address"));
    // These two differ from taken addresses only in the last octet, by one, so the whole address
    // must be compared and not just its network.
    EXPECT_TRUE(m_pCore->bIsIPAddressFree("192.168.1.21"));
    EXPECT_TRUE(m_pCore->bIsIPAddressFree("10.1.2.4"));
}

TEST_F(AddressRules, NoDeviceIsOutOfReachWhileOffline)
{
    m_pCore->m_astrInterfaceIP[0] = "192.168.1.10";
    m_pCore->m_bOnline = false;
    EXPECT_FALSE(m_pCore->bIsDeviceOutOfReach("10.9.9.9", 24));
}

TEST_F(AddressRules, ADeviceIsOutOfReachWhenNeitherAdapterSharesItsNetwork)
{
    struct
    {
        const char* first;
        const char* second;
        const char* device;
        uint32_t prefix;
        bool out;
    } cases[] = {
        {"192.168.1.10", "", "192.168.2.20", 24, true},
        {"192.168.1.10", "", "192.168.2.20", 16, false},
        {"192.168.1.10", "", "192.168.1.200", 24, false},
        {"192.168.1.10", "", "10.0.0.1", 0, false}, // prefix 0: every address is in every network
        {"192.168.1.10", "", "192.168.1.10", 32, false},
        {"192.168.1.10", "", "192.168.1.11", 32, true},
        {"192.168.1.10", "10.0.0.5", "10.0.7.7", 16, false}, // the second adapter reaches it
        {"192.168.1.10", "10.0.0.5", "172.16.0.1", 16, true},
        {"192.168.1.10", "", "0.0.0.0", 24, false}, // no address: never out of reach
        {"192.168.1.10", "", "bad text", 24, false},
        {"", "", "0.0.0.1", 8, false}, // no adapters count as 0.0.0.0
        {"", "", "10.0.0.1", 8, true},
        {"192.168.1.10", "", "192.168.2.20", 0x118, true}, // low 8 bits: 24
    };
    m_pCore->m_bOnline = true;
    for (const auto& c : cases)
    {
        // Both entries are set in each round, so no address from the row before stays behind.
        m_pCore->m_astrInterfaceIP[0] = c.first;
        m_pCore->m_astrInterfaceIP[1] = c.second;
        EXPECT_EQ(m_pCore->bIsDeviceOutOfReach(c.device, c.prefix), c.out)
            << c.device << "/" << c.prefix << " via " << c.first << " and '" << c.second << "'";
    }
    // Puts the core back offline and without adapters before TearDown destroys it.
    m_pCore->m_bOnline = false;
    m_pCore->m_astrInterfaceIP = {};
}
