// SHA-256 against the published test vectors, and a digest taken in the middle of a stream.

#include "foundation/SHA256.h"

#include <gtest/gtest.h>

#include <string>

TEST(SHA256Test, PublishedVectorsGiveLowerCaseHex)
{
    // The third input is 56 bytes long, so its padding no longer fits into the same 64-byte block
    // and a second block is needed. The inputs are std::string, so the length passed on is the
    // size and not a search for a zero.
    const struct
    {
        std::string strInput;
        const char* pszDigest;
    } rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(strSHA256Hex(r.strInput.data(), r.strInput.size()), r.pszDigest) << r.strInput.size();
}

TEST(SHA256Test, ADigestMidwayLeavesTheContextRunning)
{
    CSHA256 c;
    c.vUpdate("ab", 2);
    const std::string strAB = c.strHexDigest();
    EXPECT_EQ(strAB, c.strHexDigest()) << "asking twice gives the same text";
    EXPECT_EQ(strAB, strSHA256Hex("ab", 2));
    c.vUpdate("c", 1);
    // The result is that of "abc" from the table above, so the digests taken before must not have
    // padded or closed the running state.
    EXPECT_EQ(c.strHexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
