// The MAC text an amplifier target takes: only a valid text changes the target, and then the MAC
// replaces the address.

#include "devices/remotes/KVXGainTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

TEST(KVXMACText, OnlyAValidTextChangesTheTarget)
{
    using MAC = std::array<uint8_t, 6>;
    const MAC aBefore = {0x02, 0x56, 0x53, 0x00, 0x00, 0x07};
    const struct
    {
        const char* pchText;
        bool bValid;
        MAC aMAC;
    } aCases[] = {
        {"02:56:53:00:00:21", true, {0x02, 0x56, 0x53, 0x00, 0x00, 0x21}},
        {"0a-0B-0c-0D-0e-0F", true, {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
        {"00.00.00.00.00.01", true, {0, 0, 0, 0, 0, 1}},
        {"ff:ff:ff:ff:ff:fe", true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        // Not valid: the target keeps its MAC and its address.
        {"00:00:00:00:00:00", false, aBefore},
        {"00-00.00:00-00.00", false, aBefore},
        {"FF:FF:ff:FF:ff:FF", false, aBefore},
        {"02:56:53:00:00", false, aBefore},
        {"02:56:53:00:00:2G", false, aBefore},
        {"02:56:53:00:00:21:", false, aBefore},
        {"02 56 53 00 00 21", false, aBefore},
        {"2:56:53:00:00:021", false, aBefore},
        {"", false, aBefore},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchText);
        MAC aMAC = aBefore;
        uint8_t ucIP[4] = {192, 168, 0, 9};
        EXPECT_EQ(bIsValidMACText(c.pchText), c.bValid);
        EXPECT_EQ(bSetAmplifierMACText(c.pchText, aMAC.data(), ucIP), c.bValid);
        EXPECT_EQ(aMAC, c.aMAC);
        EXPECT_EQ(ucIP[0], c.bValid ? 0 : 192);
        EXPECT_EQ(ucIP[3], c.bValid ? 0 : 9);
    }
}
