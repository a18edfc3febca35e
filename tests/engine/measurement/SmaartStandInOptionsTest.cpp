// The measurement-program stand-in's command line: --help asks for the usage and wants no value, the
// options with values take them in their ranges, and anything else is refused with its reason.

#include "SmaartStandInOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Help may stand first, after a complete option or before another one, and each line must still
// parse with the flag set. In the third list 20 is taken as the value of --rate, so --help is
// still read as an option of its own.
TEST(SmaartStandInOptions, HelpWantsNoValueAndTheUsageNamesEveryOption)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--rate", "20", "--help"}, {"--help", "--in-namespace"}})
    {
        CSmaartStandInOptions o;
        std::string strError;
        EXPECT_TRUE(CSmaartStandInOptions::bParse(args, o, strError)) << args.front() << ": " << strError;
        EXPECT_TRUE(o.m_bHelp) << args.front();
    }
    // Searching with rfind from position 0 can match only at the very start, so a result of 0
    // means the text begins with that prefix. The option names that follow are a list kept by
    // hand: a new option goes unchecked in the usage until it is added there.
    const std::string strUsage = CSmaartStandInOptions::strUsage();
    EXPECT_EQ(strUsage.rfind("usage: smaartsim", 0), 0u) << strUsage;
    for (const char* pszOption :
         {"--api-port", "--probe-port", "--rate", "--points", "--measurements", "--in-namespace", "--help"})
        EXPECT_NE(strUsage.find(pszOption), std::string::npos) << pszOption;
}

TEST(SmaartStandInOptions, ValuesAreTakenInTheirRangesIntoTheSettings)
{
    CSmaartStandInOptions o;
    std::string strError;
    // The values sit on the edges of their ranges: 65535, 1000 and 64 are the highest taken and 2
    // points the lowest, while the refusal table below tries 65536, 1001, 65 and 1. Repeating
    // --probe-port adds an entry and keeps the earlier one.
    ASSERT_TRUE(CSmaartStandInOptions::bParse({"--api-port", "65535", "--probe-port", "25952:HELO",
                                               "--probe-port", "0:SLE!", "--rate", "1000", "--points", "2",
                                               "--measurements", "64", "--in-namespace"},
                                              o, strError))
        << strError;
    EXPECT_FALSE(o.m_bHelp);
    const CSmaartStandIn::CSettings s = o.cSettings();
    EXPECT_TRUE(s.bInPrivateNamespace);
    EXPECT_EQ(s.usApiPort, 65535);
    // The size is asserted, not just expected, because indexing a shorter vector below would be
    // undefined behaviour.
    ASSERT_EQ(s.vecProbePorts.size(), 2u);
    EXPECT_EQ(s.vecProbePorts[0], (std::pair<uint16_t, std::string>{25952, "HELO"}));
    EXPECT_EQ(s.vecProbePorts[1], (std::pair<uint16_t, std::string>{0, "SLE!"}));
    EXPECT_EQ(s.ulStreamRateHz, 1000u);
    EXPECT_EQ(s.ulPointsPerMessage, 2u);
    ASSERT_EQ(s.vecMeasurements.size(), 64u);
    // Names and endpoints count from 1 while the vector counts from 0, so index 63 is measurement
    // 64.
    EXPECT_EQ(s.vecMeasurements[63].strName, "Measurement 64");
    EXPECT_EQ(s.vecMeasurements[63].strEndpoint, "/api/v4/stream/64");

    // Nothing given: the program's own probe ports, four measurements, ten spectra a second.
    ASSERT_TRUE(CSmaartStandInOptions::bParse({}, o, strError)) << strError;
    // The same object still held the settings of the full line above, so getting defaults here
    // shows that a successful parse replaces everything and does not merge. Merging would leave
    // six probe ports, not four.
    const CSmaartStandIn::CSettings d = o.cSettings();
    EXPECT_EQ(d.vecProbePorts, (std::vector<std::pair<uint16_t, std::string>>{
                                   {25952, "HELO"}, {25951, "HELO"}, {25950, "SRT!"}, {25949, "SLE!"}}));
    EXPECT_EQ(d.vecMeasurements.size(), 4u);
    EXPECT_EQ(d.ulStreamRateHz, 10u);
    EXPECT_EQ(d.ulPointsPerMessage, 256u);
    EXPECT_EQ(d.usApiPort, 0);
}

TEST(SmaartStandInOptions, BadOptionsAreRefusedWithTheirReason)
{
    // The expected text repeats the refused value exactly as typed, so the empty value gives a
    // message that ends in a space. A bare 4 is refused as an unknown option because nothing is
    // accepted without an option name.
    const struct
    {
        std::vector<std::string> args;
        const char* pszError;
    } asCases[] = {
        {{"--rate"}, "option --rate wants a value"},
        {{"--measurements", "4", "--api-port"}, "option --api-port wants a value"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"4"}, "unknown option 4"},
        {{"--api-port", "65536"}, "option --api-port: bad value 65536"},
        {{"--api-port", "-1"}, "option --api-port: bad value -1"},
        {{"--api-port", "80x"}, "option --api-port: bad value 80x"},
        {{"--probe-port", "25952"}, "option --probe-port: bad value 25952"},
        {{"--probe-port", "25952:"}, "option --probe-port: bad value 25952:"},
        {{"--probe-port", ":HELO"}, "option --probe-port: bad value :HELO"},
        {{"--rate", "0"}, "option --rate: bad value 0"},
        {{"--rate", "1001"}, "option --rate: bad value 1001"},
        {{"--points", "1"}, "option --points: bad value 1"},
        {{"--measurements", "65"}, "option --measurements: bad value 65"},
        {{"--measurements", ""}, "option --measurements: bad value "},
    };
    for (const auto& c : asCases)
    {
        CSmaartStandInOptions o;
        o.m_nMeasurements = 7; // a refused line leaves what was there
        std::string strError;
        EXPECT_FALSE(CSmaartStandInOptions::bParse(c.args, o, strError)) << c.pszError;
        EXPECT_EQ(strError, c.pszError);
        // The second row matters most here: its --measurements 4 is good and comes before the
        // failure, yet the count must stay 7. Parsed values may therefore reach the caller's
        // object only once the whole line has been accepted.
        EXPECT_EQ(o.m_nMeasurements, 7) << c.pszError;
    }
}
