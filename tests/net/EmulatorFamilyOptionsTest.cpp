// The start-up options the device families add to devsim's command line through the emulator's
// registry: found by name, their values checked, refused for a model of another family with the
// family's own text, and listed in the usage text between the shared options.

#include "EmulatorOptions.h"
#include "FamilyHandler.h"

#include <gtest/gtest.h>

TEST(EmulatorFamilyOptions, EachFamilysOptionIsCheckedAndKeptToItsFamily)
{
    struct Case
    {
        std::vector<std::string> vecArgs;
        const char* pszError; // null: taken, with a family handler
    };
    // The rows cover both spellings, value as the next argument and value after "=". 2147483648 is
    // 2^31, one more than a signed 32-bit integer holds, and in the last row the option ends the
    // line, so no value follows it.
    const Case cases[] = {
        {{"--model", "201", "--reply-fault", "ack:119:1"}, nullptr},
        {{"--model", "600", "--refuse-firmware-block=4"}, nullptr},
        {{"--model", "600", "--reply-fault", "ack"}, "--reply-fault is for K37 units only"},
        {{"--model", "201", "--refuse-firmware-block", "3"}, "--refuse-firmware-block is for RZ8 units only"},
        {{"--model", "600", "--refuse-firmware-block", "x"}, "bad value \"x\" for --refuse-firmware-block"},
        {{"--model", "600", "--refuse-firmware-block", "2147483648"},
         "bad value \"2147483648\" for --refuse-firmware-block"},
        {{"--model", "201", "--reply-fault"}, "--reply-fault needs a value"},
    };
    for (const Case& c : cases)
    {
        // The joined arguments only label a failure, so that the row at fault can be told from the
        // others.
        std::string line;
        for (const std::string& a : c.vecArgs)
            line += a + " ";
        // Fresh for each row: a handler left by an earlier accepted row would otherwise satisfy
        // the non-null check below.
        CEmulatorOptions o;
        std::string err;
        const bool bTaken = CEmulatorOptions::bParse(c.vecArgs, o, err);
        if (!c.pszError)
        {
            EXPECT_TRUE(bTaken) << line << err;
            EXPECT_NE(o.m_cConfig.m_pcFamilyHandler, nullptr) << line;
        }
        else
        {
            EXPECT_FALSE(bTaken) << line;
            EXPECT_EQ(err, c.pszError) << line;
        }
    }
    CEmulatorOptions o;
    std::string err;
    EXPECT_FALSE(CEmulatorOptions::bParse({"--model", "201", "--reply-fault", "sideways"}, o, err));
    // rfind from position 0 can match only at the very start, so this pins the prefix and leaves
    // the wording after the colon free.
    EXPECT_EQ(err.rfind("bad value \"sideways\" for --reply-fault: ", 0), 0u) << err;
}

TEST(EmulatorFamilyOptions, UsageListsTheFamiliesOptionsAndCommands)
{
    const std::string s = CEmulatorOptions::strUsage();
    // The leading and inner spaces are part of the searched text, so realigning the usage columns
    // fails these lookups.
    const size_t nSeed = s.find("  --seed <n>");
    const size_t nReply = s.find("  --reply-fault <f>       K37 units: malformed replies");
    const size_t nRefuse = s.find("  --refuse-firmware-block <n>  RZ8 units: refuse firmware block n");
    const size_t nVerbose = s.find("  --verbose ");
    // These must stop the test before the order is compared: npos is the largest size_t, so a
    // missing --verbose would still pass as coming last.
    ASSERT_NE(nSeed, std::string::npos);
    ASSERT_NE(nReply, std::string::npos);
    ASSERT_NE(nRefuse, std::string::npos);
    ASSERT_NE(nVerbose, std::string::npos);
    EXPECT_LT(nSeed, nReply);
    EXPECT_LT(nReply, nRefuse);
    EXPECT_LT(nRefuse, nVerbose);
    const std::string strEnd =
        "status, quit;\nfor K37 units also recall <n|all> <preset 1-30> (the front panel), "
        "fault <n|all> <f>.\n";
    // A shorter text would make the subtraction below wrap round, and substr would throw instead
    // of reporting a failure.
    ASSERT_GE(s.size(), strEnd.size());
    EXPECT_EQ(s.substr(s.size() - strEnd.size()), strEnd);
}
