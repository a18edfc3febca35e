// The devsim command line.

#include "EmulatorOptions.h"

#include <gtest/gtest.h>

namespace
{
// Checks that command-line arguments become an emulator configuration, or are refused with an
// error text. The cases go through this wrapper to the static parser, which fills the options
// object and the error string passed in. One test reads back a full command line field by field,
// one checks what remains when only the model is given, and one runs a table of command lines that
// must fail. The last test calls the firmware parser directly.
bool bParse(std::vector<std::string> args, CEmulatorOptions& o, std::string& err)
{
    return CEmulatorOptions::bParse(args, o, err);
}
} // namespace

TEST(EmulatorOptions, ReadsEveryOption)
{
    CEmulatorOptions o;
    std::string err;
    // Both spellings of an option are covered: most take their value as the next argument, while
    // --drop-replies=0.5, --jitter-ms=5 and --seed's neighbour show the value joined by an equals
    // sign. Flags such as --verbose stand alone.
    ASSERT_TRUE(bParse({"--model",
                        "502",
                        "--count",
                        "3",
                        "--address",
                        "127.0.0.10,127.0.0.11,127.0.0.12",
                        "--mac-base",
                        "00:1d:C1:0a:0B:ff",
                        "--name",
                        "Stage",
                        "--firmware",
                        "2.10.5.7",
                        "--drop",
                        "0.25",
                        "--drop-replies=0.5",
                        "--truncate",
                        "0.1",
                        "--garble",
                        "0.2",
                        "--delay-ms",
                        "40",
                        "--jitter-ms=5",
                        "--seed",
                        "99",
                        "--meters-hz",
                        "12.5",
                        "--discovery-port",
                        "17076",
                        "--device-port",
                        "17077",
                        "--keep-alive",
                        "bare",
                        "--allow-netns",
                        "--verbose"},
                       o, err))
        << err;
    const CEmulatorConfig& c = o.m_cConfig;
    EXPECT_EQ(c.m_lModel, 502);
    EXPECT_EQ(c.m_ulCount, 3u);
    // The comma list keeps its order, and its three entries match --count 3; more addresses than
    // units is refused in the table below.
    EXPECT_EQ(c.m_vecAddresses, (std::vector<std::string>{"127.0.0.10", "127.0.0.11", "127.0.0.12"}));
    // Hex digits are read in either case, so C1, 0a and ff all come out as plain bytes.
    EXPECT_EQ(c.m_aucMacBase, (std::array<uint8_t, 6>{0x00, 0x1D, 0xC1, 0x0A, 0x0B, 0xFF}));
    EXPECT_EQ(c.m_strNamePrefix, "Stage");
    // The four parts are packed in decimal: 2 x 10000000 + 10 x 100000 + 5 x 1000 + 7 = 21005007.
    EXPECT_EQ(c.m_ulFirmwareVersion, 21005007u);
    // The two loss directions get different values, so an option stored in the other one's field
    // would show.
    EXPECT_DOUBLE_EQ(c.m_cFaults.m_dDropReceived, 0.25);
    EXPECT_DOUBLE_EQ(c.m_cFaults.m_dDropSent, 0.5);
    EXPECT_DOUBLE_EQ(c.m_cFaults.m_dTruncate, 0.1);
    EXPECT_DOUBLE_EQ(c.m_cFaults.m_dGarble, 0.2);
    EXPECT_EQ(c.m_cFaults.m_ulDelayMs, 40u);
    EXPECT_EQ(c.m_cFaults.m_ulJitterMs, 5u);
    EXPECT_EQ(c.m_ulSeed, 99u);
    EXPECT_DOUBLE_EQ(c.m_dStatusHz, 12.5);
    EXPECT_EQ(c.m_usDiscoveryPort, 17076);
    EXPECT_EQ(c.m_usDevicePort, 17077);
    EXPECT_EQ(c.m_eKeepAliveReply, EKeepAliveReply::eBareAck);
    EXPECT_TRUE(c.m_bAllowNamespace);
    EXPECT_TRUE(c.m_bVerbose);
}

TEST(EmulatorOptions, DefaultsAreTheDevicePorts)
{
    CEmulatorOptions o;
    std::string err;
    ASSERT_TRUE(bParse({"--model", "201"}, o, err)) << err;
    EXPECT_EQ(o.m_cConfig.m_usDiscoveryPort, 7076);
    EXPECT_EQ(o.m_cConfig.m_usDevicePort, 7077);
    EXPECT_EQ(o.m_cConfig.m_vecAddresses, std::vector<std::string>{"127.0.0.1"});
    EXPECT_FALSE(o.m_cConfig.m_bAllowNamespace);
}

TEST(EmulatorOptions, RefusesBadCommandLines)
{
    // From the --count cases on, the model is given as well, so the refusal comes from the option
    // under test. The nan case matters because NaN compares false with everything: a check for
    // below 0 or above 1 alone would let it through. With --count 3 the device ports run from 7077
    // to 7079, which is why 7079 is refused for discovery.
    const std::vector<std::vector<std::string>> cases = {
        {},                                   // no model
        {"--model"},                          // no value
        {"--model", "abc"},                   // not a number
        {"--model", "0"},                     //
        {"--model", "999"},                   // a copy of the program
        {"--model", "201", "--count", "0"},   //
        {"--model", "201", "--count", "257"}, //
        {"--model", "201", "--count", "2", "--address", "127.0.0.1,127.0.0.2,127.0.0.3"}, // 3 addresses for 2
        {"--model", "201", "--address", "127.0.0"},                                       //
        {"--model", "201", "--address", "127.0.0.1,"},                                    //
        {"--model", "201", "--drop", "1.5"},                                              //
        {"--model", "201", "--drop", "-0.1"},                                             //
        {"--model", "201", "--drop", "nan"},                                              //
        {"--model", "201", "--delay-ms", "60001"},                                        //
        {"--model", "201", "--mac-base", "00:11:22:33:44"},                               //
        {"--model", "201", "--mac-base", "00:11:22:33:44:GG"},                            //
        {"--model", "201", "--firmware", "1.2.3"},                                        //
        {"--model", "201", "--discovery-port", "70000"},                                  //
        {"--model", "201", "--discovery-port", "7077"},                 // collides with the device port
        {"--model", "201", "--count", "3", "--discovery-port", "7079"}, // collides with device 3's port
        {"--model", "201", "--keep-alive", "maybe"},                    //
        {"--model", "201", "--verbose=1"},                              // a flag with a value
        {"--model", "201", "--bogus"},                                  //
        {"--model", "201", "--refuse-firmware-block", "3"},             // RZ8 units only
        {"--model", "600", "--refuse-firmware-block", "-1"},            //
    };
    for (const auto& args : cases)
    {
        // Fresh options and error text for each case, so a message left by one case cannot satisfy
        // the check of the next.
        CEmulatorOptions o;
        std::string err;
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_FALSE(bParse(args, o, err)) << line;
        EXPECT_FALSE(err.empty()) << line;
    }
}

TEST(EmulatorOptions, FirmwareTextAndNumber)
{
    uint32_t v = 0;
    EXPECT_TRUE(CEmulatorOptions::bParseFirmware("1.2.3.4", v));
    EXPECT_EQ(v, 10203004u);
    // Text without dots is taken as the packed number itself.
    EXPECT_TRUE(CEmulatorOptions::bParseFirmware("600372", v));
    EXPECT_EQ(v, 600372u);
    // Packed, 100 in the second place would add 10000000 and read the same as 2.0.0.0.
    EXPECT_FALSE(CEmulatorOptions::bParseFirmware("1.100.0.0", v)); // b has two digits
    // 430 x 10000000 is 4300000000, above the 32-bit limit of 4294967295.
    EXPECT_FALSE(CEmulatorOptions::bParseFirmware("430.0.0.0", v)); // beyond 32 bits
}
