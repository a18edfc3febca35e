// The restriction word of a restricted lock: in force only with a PIN and the restricted-panel bit,
// and its edit/view pairs.

#include "devices/common/RestrictionWord.h"

#include <gtest/gtest.h>

TEST(RestrictionWord, InForceOnlyWhenLockedWithTheRestrictedPanel)
{
    struct Case
    {
        uint32_t ulLockCode;
        bool bInForce;
    } const cases[] = {
        {0x00000000, false}, // not locked
        {0x00020000, false}, // restricted mode without a PIN
        {0x00001234, false}, // PIN without the restricted panel: the PIN guards the whole panel
        {0x00011234, false}, // front-panel recall is not the restricted panel
        {0x00021234, true},  {0xFFFFFFFF, true},
    };
    for (const Case& c : cases)
    {
        const CRestrictionWord w(c.ulLockCode, 0xFFFFFFFFu);
        EXPECT_EQ(w.bIsRestrictedMode(), c.bInForce) << std::hex << c.ulLockCode;
        EXPECT_EQ(w.ulInForce(), c.bInForce ? 0xFFFFFFFFu : 0u) << std::hex << c.ulLockCode;
        EXPECT_EQ(w.bIsRestricted(31), c.bInForce) << std::hex << c.ulLockCode;
        EXPECT_EQ(w.bAny(1), c.bInForce) << std::hex << c.ulLockCode;
    }
}

TEST(RestrictionWord, PairsDisableUnderEditHideUnderViewAndRefuseUnderEither)
{
    const uint32_t ulLocked = 0x00020001;
    struct Case
    {
        uint32_t ulFlags;
        bool bDisabled, bHidden, bRefused;
    } const cases[] = {
        {0x0, false, false, false},    {0x1000, true, false, true},   // edit bit 12
        {0x2000, false, true, true},                                  // view bit 13
        {0x3000, true, true, true},    {0x4000, false, false, false}, // the next pair's edit bit
        {0x0800, false, false, false},                                // the previous pair's view bit
    };
    for (const Case& c : cases)
    {
        const CRestrictionWord w(ulLocked, c.ulFlags);
        EXPECT_EQ(w.bIsPairDisabled(12), c.bDisabled) << std::hex << c.ulFlags;
        EXPECT_EQ(w.bIsPairHidden(12), c.bHidden) << std::hex << c.ulFlags;
        EXPECT_EQ(w.bIsPairRefused(12), c.bRefused) << std::hex << c.ulFlags;
    }
    EXPECT_EQ(CRestrictionWord::ulPair(0), 0x3u);
    EXPECT_EQ(CRestrictionWord::ulPair(30), 0xC0000000u);
    // Bits past the word are never in force and make no mask.
    EXPECT_EQ(CRestrictionWord::ulBit(32), 0u);
    EXPECT_EQ(CRestrictionWord::ulPair(31), 0x80000000u);
    EXPECT_FALSE(CRestrictionWord(ulLocked, 0xFFFFFFFFu).bIsRestricted(32));
}

TEST(RestrictionWord, ARowMaskIsDisabledByItsEditBitOnly)
{
    const uint32_t ulLocked = 0x00020001;
    EXPECT_TRUE(CRestrictionWord(ulLocked, 0x1).bIsEditRestricted(CRestrictionWord::ulPair(0)));
    EXPECT_FALSE(CRestrictionWord(ulLocked, 0x2).bIsEditRestricted(CRestrictionWord::ulPair(0)));
    // A single bit guards on its own (a polarity switch).
    EXPECT_TRUE(CRestrictionWord(ulLocked, 1u << 23).bIsEditRestricted(CRestrictionWord::ulBit(23)));
    EXPECT_FALSE(CRestrictionWord(ulLocked, 0xFFFFFFFFu).bIsEditRestricted(0));
    EXPECT_FALSE(CRestrictionWord(0x1, 0xFFFFFFFFu).bIsEditRestricted(CRestrictionWord::ulPair(0)));
}
