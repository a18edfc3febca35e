/*
 * Exercises a string class that carries its own length, so zero bytes are ordinary content,
 * through construction, comparison, indexing, archiving and Base64. One vSerialize call serves
 * both directions: vecStore runs it to produce a blob, and an archive opened over that blob runs
 * it again to load. The load and Base64 tables feed parameterised tests, one row per case.
 * Expected blobs are built field by field, which pins the stored layout independently of the code
 * that writes it.
 */
#include "foundation/XPString.h"

#include "ArchiveTestUtil.h"

#include <gtest/gtest.h>

namespace
{
// The array has no terminator at its end. The one-argument constructor stops at the zero at index
// 2, so removing that byte would let it read past the array.
const char kEmbedded[] = {'A', 'B', '\0', 'C'};

// Passes pointer and length so that zeros survive. An empty vector arrives with length 0 and a
// data() that may be null, and the table rows without bytes rely on the constructor accepting
// that.
CXPString strFromBytes(const Bytes& b)
{
    return CXPString(reinterpret_cast<const char*>(b.data()), unsigned(b.size()));
}
} // namespace

TEST(XPString, ConstructionKeepsEmbeddedZeros)
{
    const CXPString s(kEmbedded, 4);
    EXPECT_EQ(s.iGetLength(), 4);
    EXPECT_EQ(s.chGetAt(2), 0);
    EXPECT_EQ(s.chGetAt(3), 'C');

    // A C string stops at its terminator, so it is not equal to the 4-byte string.
    EXPECT_EQ(CXPString(kEmbedded).iGetLength(), 2);
    EXPECT_FALSE(s == "AB");
    EXPECT_TRUE(CXPString("AB") == "AB");
    // A common prefix is not enough for equality, whichever side is longer.
    EXPECT_FALSE(CXPString("ABC") == "AB");
    EXPECT_FALSE(CXPString("AB") == "ABC");
}

TEST(XPString, EqualityComparesLengthAndEveryByte)
{
    EXPECT_EQ(CXPString(kEmbedded, 4), CXPString(kEmbedded, 4));
    // The first three bytes agree and the third is zero, so a comparison that stopped there would
    // call these equal; only the lengths 4 and 3 tell them apart.
    EXPECT_NE(CXPString(kEmbedded, 4), CXPString(kEmbedded, 3));
    EXPECT_NE(CXPString("abc"), CXPString("abd"));
    EXPECT_EQ(CXPString(), CXPString(""));
}

TEST(XPString, BasicOperations)
{
    CXPString s("abc");
    // Appending goes by length: 3 + 4 = 7 bytes, with the zero now at index 5.
    s += CXPString(kEmbedded, 4);
    EXPECT_EQ(s.iGetLength(), 7);
    EXPECT_EQ(s.sGetString(), std::string("abcAB\0C", 7));

    CXPString copy(s);
    s = "x";
    EXPECT_EQ(copy.iGetLength(), 7); // deep copy
    EXPECT_TRUE(s == "x");

    s.vEmpty();
    EXPECT_TRUE(s.bIsEmpty());
    EXPECT_TRUE(CXPString(std::string("q")) == "q");
}

TEST(XPString, GetAtPastTheEndIsASpace)
{
    const CXPString s("ab");
    EXPECT_EQ(s.chGetAt(1), 'b');
    EXPECT_EQ(s.chGetAt(2), ' ');
    EXPECT_EQ(s.chGetAt(1000000), ' ');
    EXPECT_EQ(CXPString().chGetAt(0), ' ');
    // Bytes come back as signed chars.
    EXPECT_EQ(CXPString("\xFF").chGetAt(0), -1);
}

// Counts are clamped to the length, here 0 to 6: asking for 10 gives all six characters, asking
// for -1 gives none.
TEST(XPString, Right)
{
    const CXPString s("abcdef");
    EXPECT_TRUE(s.strRight(2) == "ef");
    EXPECT_TRUE(s.strRight(6) == "abcdef");
    EXPECT_TRUE(s.strRight(0).bIsEmpty());
    // Out-of-range counts are a caller error; they must not read outside the string.
    EXPECT_TRUE(s.strRight(10) == "abcdef");
    EXPECT_TRUE(s.strRight(-1).bIsEmpty());
}

// ---------------------------------------------------------------- archive form

TEST(XPStringArchive, StoreIsVersionLengthBytes)
{
    CXPString s(kEmbedded, 4);
    const Bytes expected = cHeader().i32(1).i32(4).u8('A').u8('B').u8(0).u8('C').v();
    EXPECT_EQ(vecStore([&](CXPArchive& ar) { s.vSerialize(ar); }), expected);
}

TEST(XPStringArchive, EmptyStringStoresVersionAndZeroLength)
{
    CXPString s;
    const Bytes blob = vecStore([&](CXPArchive& ar) { s.vSerialize(ar); });
    EXPECT_EQ(blob, cHeader().i32(1).i32(0).v());

    // Starting from existing text shows that a stored length of zero clears the target instead of
    // leaving it as it was.
    CXPString loaded("old");
    CXPArchive ar(blob.data(), int(blob.size()));
    loaded.vSerialize(ar);
    EXPECT_TRUE(loaded.bIsEmpty());
    EXPECT_TRUE(ar.bIsGood());
}

TEST(XPStringArchive, RoundTripKeepsEveryByte)
{
    std::string all;
    // The counter must be wider than a byte, since an 8-bit one would wrap and never reach 256.
    for (int i = 0; i < 256; ++i)
        all += char(i);
    CXPString s(all);
    const Bytes blob = vecStore([&](CXPArchive& ar) { s.vSerialize(ar); });
    CXPString loaded;
    CXPArchive ar(blob.data(), int(blob.size()));
    loaded.vSerialize(ar);
    EXPECT_EQ(loaded, s);
    // Nothing remaining means the load consumed exactly what the store wrote, so a field stored
    // after the string would be read from the right place.
    EXPECT_EQ(ar.ullGetRemaining(), 0u);
}

struct StringLoadCase
{
    // Becomes the suffix of the test's name, so it must be unique within the table and hold only
    // letters, digits or underscores.
    const char* name;
    Bytes blob;
    std::string expected; // content after the load, starting from "old"
    bool bArchiveGood;    // whether the archive can still be read afterwards
    uint32_t ulPosition;  // read position afterwards (0 once failed)
};

class XPStringLoad : public ::testing::TestWithParam<StringLoadCase>
{
};

TEST_P(XPStringLoad, Case)
{
    const StringLoadCase& c = GetParam();
    CXPString s("old");
    CXPArchive ar(c.blob.data(), int(c.blob.size()));
    s.vSerialize(ar);
    EXPECT_EQ(s.sGetString(), c.expected);
    EXPECT_EQ(ar.bIsGood(), c.bArchiveGood);
    EXPECT_EQ(ar.ulGetPosition(), c.ulPosition);
}

// The header, version and length take 4 bytes each, so Normal ends at 4 + 4 + 4 + 2 = 14. A length
// of zero or below clears the string and stops at 12, leaving the bytes behind it unread.
// HugeLength is INT32_MAX: adding it to position 12 would overflow a signed 32-bit sum.
INSTANTIATE_TEST_SUITE_P(
    Cases, XPStringLoad,
    ::testing::Values(
        StringLoadCase{"Normal", cHeader().i32(1).i32(2).raw("hi").v(), "hi", true, 14},
        // Another version consumes only the version word; the next field is read from there.
        StringLoadCase{"Version2", cHeader().i32(2).i32(2).raw("hi").v(), "old", true, 8},
        StringLoadCase{"Version0", cHeader().i32(0).v(), "old", true, 8},
        StringLoadCase{"ZeroLength", cHeader().i32(1).i32(0).raw("zz").v(), "", true, 12},
        StringLoadCase{"NegativeLength", cHeader().i32(1).i32(-5).raw("zzzzz").v(), "", true, 12},
        // Corrupt lengths: nothing allocated, the old text stays, the archive is finished.
        StringLoadCase{"LengthBeyondData", cHeader().i32(1).i32(3).raw("hi").v(), "old", false, 0},
        StringLoadCase{"HugeLength", cHeader().i32(1).i32(0x7FFFFFFF).raw("hi").v(), "old", false, 0},
        StringLoadCase{"NoLength", cHeader().i32(1).v(), "old", false, 0},
        StringLoadCase{"NoVersion", cHeader().u8(1).v(), "old", false, 0}),
    [](const ::testing::TestParamInfo<StringLoadCase>& i) { return std::string(i.param.name); });

TEST(XPStringArchive, OtherModesDoNothing)
{
    CXPArchive ar;
    ar.m_iMode = 7;
    CXPString s("abc");
    s.vSerialize(ar);
    // Back in store mode, a position of 4 shows the header alone: serialising in mode 7 added
    // nothing.
    ar.m_iMode = CXPArchive::eStore;
    EXPECT_EQ(ar.ulGetPosition(), 4u);
    EXPECT_TRUE(s == "abc");
}

// ---------------------------------------------------------------- Base64

struct Base64Case
{
    Bytes plain;
    std::string text;
};

class Base64Encode : public ::testing::TestWithParam<Base64Case>
{
};

TEST_P(Base64Encode, MatchesTable)
{
    const Base64Case& c = GetParam();
    EXPECT_EQ(strFromBytes(c.plain).strBase64Encode().sGetString(), c.text);
    // Every encoded text decodes back to its bytes.
    EXPECT_EQ(CXPString(c.text).strBase64Decode(), strFromBytes(c.plain));
}

// For 'f' (01100110) the first six bits give 25, "Z"; the other two, filled up with zeros, give
// 32, "g"; two "=" complete the group. The bytes FB FF BF split into 62, 63, 62, 63 and so cover
// both "+" and "/".
INSTANTIATE_TEST_SUITE_P(
    Rfc4648, Base64Encode,
    ::testing::Values(Base64Case{{}, ""}, Base64Case{{'f'}, "Zg=="}, Base64Case{{'f', 'o'}, "Zm8="},
                      Base64Case{{'f', 'o', 'o'}, "Zm9v"}, Base64Case{{'f', 'o', 'o', 'b'}, "Zm9vYg=="},
                      Base64Case{{'f', 'o', 'o', 'b', 'a'}, "Zm9vYmE="},
                      Base64Case{{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"}, Base64Case{{0x00}, "AA=="},
                      Base64Case{{0x00, 0x00, 0x00}, "AAAA"}, Base64Case{{0xFB, 0xFF, 0xBF}, "+/+/"},
                      Base64Case{{0xFF, 0xFF}, "//8="}, Base64Case{{'A', 'B', 0x00, 'C'}, "QUIAQw=="}));

struct DecodeCase
{
    const char* name;
    std::string text;
    Bytes plain;
};

class Base64Decode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(Base64Decode, StopsAsSpecified)
{
    const DecodeCase& c = GetParam();
    // Comparing whole strings checks the length too, so a stray zero byte decoded from padding
    // would fail here.
    EXPECT_EQ(CXPString(c.text).strBase64Decode(), strFromBytes(c.plain));
}

// In "Zm9=" three characters carry 18 bits: 16 make "fo" and the last two are dropped, although
// they are 01 and an encoder would have written "Zm8=".
INSTANTIATE_TEST_SUITE_P(
    Rules, Base64Decode,
    ::testing::Values(
        // Decoding ends at the first "="; a second group after padding is never read.
        DecodeCase{"TextAfterPaddingIgnored", "Zg==Zm9v", {'f'}},
        DecodeCase{"StopsAtEqualsInsideGroup", "Zm9=Zm9v", {'f', 'o'}},
        // White space and line breaks end the text too.
        DecodeCase{"StopsAtSpace", "Zm9v Zm9v", {'f', 'o', 'o'}},
        DecodeCase{"StopsAtLineFeed", "Zm9v\nZm9v", {'f', 'o', 'o'}},
        DecodeCase{"StopsAtCarriageReturn", "Zm9vYmFy\r\n", {'f', 'o', 'o', 'b', 'a', 'r'}},
        DecodeCase{"StopsAtForeignByte", "Zm9v!Zm9v", {'f', 'o', 'o'}},
        DecodeCase{"StopsAtHighByte", "Zm9v\xC3\xA9Zm9v", {'f', 'o', 'o'}},
        DecodeCase{"LeadingForeignGivesNothing", "-Zm9v", {}},
        // Leftovers at the end: two characters give one byte, three give two, one gives none.
        DecodeCase{"LeftoverTwo", "Zm9vZm", {'f', 'o', 'o', 'f'}},
        DecodeCase{"LeftoverThree", "Zm9vZm8", {'f', 'o', 'o', 'f', 'o'}},
        DecodeCase{"LeftoverOne", "Zm9vZ", {'f', 'o', 'o'}}, DecodeCase{"SingleCharacter", "Z", {}},
        DecodeCase{"Empty", "", {}}, DecodeCase{"OnlyPadding", "====", {}}),
    [](const ::testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

TEST(Base64, EncodingNeverBreaksLines)
{
    // 300 bytes are 100 full groups of three, giving 400 characters without padding, long enough
    // to show up a line break every 64 or 76 characters.
    const CXPString s(std::string(300, 'x'));
    const std::string text = s.strBase64Encode().sGetString();
    EXPECT_EQ(text.size(), 400u);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(Base64, EmbeddedZerosSurviveEncodeDecodeAndArchive)
{
    // The explicit length keeps all four bytes; without it the string would end at the first zero
    // and be empty.
    const CXPString plain(std::string("\0\0x\0", 4));
    CXPString text = plain.strBase64Encode();
    const Bytes blob = vecStore([&](CXPArchive& ar) { text.vSerialize(ar); });
    CXPString loaded;
    CXPArchive ar(blob.data(), int(blob.size()));
    loaded.vSerialize(ar);
    EXPECT_EQ(loaded.strBase64Decode(), plain);
}
