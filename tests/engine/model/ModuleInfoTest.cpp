// The module record: its fields as parameters, the archive form (both versions) and the 551-byte
// device form against bytes written out by hand, and the GUID text.

#include "core/CommsMessage.h"
#include "core/ParamValue.h"
#include "foundation/XPArchive.h"
#include "model/ModuleInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Each word is cut to its low 32 bits, so signed and unsigned values can share a list: -250
// becomes 06 FF FF FF. The 64-bit element type avoids narrowing errors for both.
Bytes le(std::initializer_list<int64_t> words)
{
    Bytes v;
    for (int64_t w : words)
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
    return v;
}
// The archive's text form: a 32-bit length, then the characters without a terminator. "LB" becomes
// 02 00 00 00 4C 42, and an empty text is four zero bytes.
Bytes str(const std::string& s)
{
    Bytes v = le({static_cast<int64_t>(s.size())});
    v.insert(v.end(), s.begin(), s.end());
    return v;
}
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes v;
    for (const Bytes& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Sets go to object 100, with the way index in the last reference field. Both the number and the
// text are filled in, whichever of them the kind uses.
CParamValue cModuleSet(int32_t lMthd, int32_t lKind, uint32_t ulValue, const std::string& text = "",
                       int32_t lWay = 0)
{
    CParamValue v(ParamRef{5, -2, 100, lMthd, 1, lWay});
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    v.strValue = CXPString(text);
    return v;
}

// Reads go through object 101 although the sets use 100, so each round trip shows that both
// objects reach the same fields.
CParamValue cGet(CModuleInfo& m, int32_t lMthd, int32_t lWay = 0)
{
    return m.cGetParameter(ParamRef{5, -2, 101, lMthd, 1, lWay});
}

TEST(ModuleInfo, FieldsAreSetAndReadAsParametersWithTheirLimits)
{
    CModuleInfo m;
    // Texts are cut to one character less than their width in the device form: 63 of 64 for name
    // and label, 11 of 12 for a way name, 31 of 32 for the password and 255 of 256 for the notes.
    // Numbers are reduced as well: 9 set as a flag reads 1, and 0x104 keeps its low byte, 4.
    struct Case
    {
        int32_t lMthd;
        CParamValue set;
        int32_t lKind;
        uint32_t ulRead;
        std::string textRead;
    } cases[] = {
        {101, cModuleSet(101, 6, 0, std::string(70, 'n')), 6, 0, std::string(63, 'n')},
        {102, cModuleSet(102, 6, 0, std::string(64, 'l')), 6, 0, std::string(63, 'l')},
        {103, cModuleSet(103, 6, 0, "way name too long", 5), 6, 0, "way name to"},
        {104, cModuleSet(104, 6, 0, std::string(40, 'p')), 6, 0, std::string(31, 'p')},
        {105, cModuleSet(105, 6, 0, std::string(300, 'x')), 6, 0, std::string(255, 'x')},
        {106, cModuleSet(106, 5, 77), 5, 77, ""},
        {107, cModuleSet(107, 4, 9), 4, 1, ""},
        {108, cModuleSet(108, 5, 3), 5, 3, ""},
        {111, cModuleSet(111, 5, 0x104), 5, 4, ""},
        {123, cModuleSet(123, 5, 0x81), 5, 0x81, ""},
    };
    for (const Case& c : cases)
    {
        // Even with true as second argument these sets return no message, unlike the gain change
        // tested further down.
        EXPECT_EQ(m.pcSetParameter(c.set, true), nullptr) << c.lMthd;
        // The read must use the way of the set, since case 103 writes way 5 and way 0 would still
        // be empty.
        const CParamValue v = cGet(m, c.lMthd, c.set.m_cParamRef.ulExData2);
        EXPECT_EQ(v.ulValueType, c.lKind) << c.lMthd;
        EXPECT_EQ(v.ulValue, c.ulRead) << c.lMthd;
        EXPECT_EQ(v.strValue.m_strString, c.textRead) << c.lMthd;
        EXPECT_EQ(v.m_cParamRef.ulMthd, c.lMthd);
        EXPECT_EQ(v.m_cParamRef.ulObj, 101);
    }

    // A way without output reads -1; a way index outside 0..5 changes and reads nothing.
    m.pcSetParameter(cModuleSet(112, 5, 0x1FF, "", 2), false);
    // 0x1FF keeps its low byte 0xFF, the stored mark for no output, and the read turns that into
    // -1 rather than 255.
    EXPECT_EQ(static_cast<int32_t>(cGet(m, 112, 2).ulValue), -1);
    for (int32_t lWay : {-1, 6})
    {
        m.pcSetParameter(cModuleSet(103, 6, 0, "bad", lWay), false);
        m.pcSetParameter(cModuleSet(112, 5, 4, "", lWay), false);
        EXPECT_EQ(cGet(m, 112, lWay).ulValueType, PVT_EMPTY);
        EXPECT_EQ(cGet(m, 103, lWay).ulValueType, PVT_EMPTY);
    }

    // 118 toggles bit value 2 whatever the value: twice leaves the flags as they were.
    m.pcSetParameter(cModuleSet(118, 4, 0), false);
    // The flags start at 0x81, left by case 123 in the table above, so this step depends on that
    // order: 0x81 with bit value 2 toggled is 0x83.
    EXPECT_EQ(m.m_ulFlags, 0x83u);
    EXPECT_EQ(cGet(m, 118).ulValue, 1u);
    m.pcSetParameter(cModuleSet(118, 4, 1), false);
    EXPECT_EQ(m.m_ulFlags, 0x81u);

    CParamValue ll = cModuleSet(119, 14, 0);
    // The 64-bit value has its own member, which cModuleSet doesn't fill, so it is set here by
    // hand.
    ll.llValue = -5;
    m.pcSetParameter(ll, false);
    EXPECT_EQ(cGet(m, 119).ulValueType, PVT_INT64);
    EXPECT_EQ(cGet(m, 119).llValue, -5);
    EXPECT_EQ(cGet(m, 99).ulValueType, PVT_EMPTY);
    // Method 101 is valid, but object 7 is not one the record answers for, so the result is empty.
    EXPECT_EQ(m.cGetParameter(ParamRef{5, -2, 7, 101, 0, 0}).ulValueType, PVT_EMPTY);
}

TEST(ModuleInfo, TheGUIDTravelsAsLowerCaseText)
{
    uint8_t g[16] = {};
    g[15] = 1;
    // Room for the 36 characters of the text and its terminator.
    char ach[37] = {};
    vGuidToText(g, ach);
    EXPECT_EQ(std::string(ach), "00000000-0000-0000-0000-000000000001");

    CModuleInfo m;
    const std::string strText = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
    for (const std::string& s :
         {strText, "{" + strText + "}", std::string("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9")})
    {
        // Resetting to another GUID before each round makes an ignored set visible; otherwise the
        // value from the round before would pass.
        m.m_cGUID = CGUID(1);
        m.pcSetParameter(cModuleSet(120, 6, 0, s), false);
        EXPECT_EQ(cGet(m, 120).strValue.m_strString, strText) << s;
    }
    for (const std::string& s : {std::string("not a guid"), strText.substr(0, 35),
                                 std::string("0a1b2c3d+4e5f-6071-8293-a4b5c6d7e8f9")})
    {
        // No reset here: the GUID from the last accepted text must survive a text of the wrong
        // form, one that is a digit short and one with a plus in place of a dash.
        m.pcSetParameter(cModuleSet(120, 6, 0, s), false);
        EXPECT_EQ(cGet(m, 120).strValue.m_strString, strText) << s;
    }
}

TEST(ModuleInfo, AModuleGainChangeNamesItsSlotFirst)
{
    CModuleInfo m;
    // Object 0 and method 0 address the gain, and the fifth field, 3, is the slot.
    CParamValue v(ParamRef{5, -2, 0, 0, 3, 0});
    v.ulValueType = PVT_LEVEL;
    v.lValue = -250;
    std::unique_ptr<CCommsMessage> p(m.pcSetParameter(v, true));
    // The caller owns the returned message. The assertion ends the test on null, before the
    // pointer is used below.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_lChannel, -2);
    // The payload is nine bytes: the slot as a 32-bit word, the level as a 32-bit word, then one
    // zero byte.
    EXPECT_EQ(Bytes(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength), cat({le({3, -250}), {0}}));
    EXPECT_EQ(m.cGetParameter(ParamRef{5, -2, 0, 0, 3, 0}).lValue, -250);
}

// The record of the tests below, and its archive form written out by hand.
CModuleInfo cSample()
{
    // The fields get differing values wherever possible, so that two swapped fields show up in the
    // byte comparisons. A change here must be matched in vecSampleArchive and in the device form's
    // expected bytes.
    CModuleInfo m;
    m.m_strLabel = "LB";
    m.m_strName = "Main L";
    m.m_strNotes = "n";
    m.m_ulNumWays = 2;
    m.m_ulProperty106 = 6;
    m.m_strPassword = "pw";
    m.m_ucWayOutputs = {1, 2, 0xFF, 0, 0, 0};
    m.m_strWayNames = {"lo", "hi", "", "", "", ""};
    m.m_ulProperty108 = 8;
    m.m_ulFlags = 0x12;
    // Its two halves differ, so the word order shows: 2, the low word, is written before 1.
    m.m_llProperty119 = 0x100000002LL;
    m.m_bProperty107 = true;
    m.m_ulSpare = 9;
    m.m_cGain.m_lGain = -300;
    m.m_cGain.m_ucFlags = 1;
    m.m_cDelay.m_ulDelay = 1000;
    for (int i = 0; i < 16; ++i)
        m.m_cGUID.m_UUID[i] = static_cast<uint8_t>(i);
    return m;
}

Bytes vecSampleArchive(int32_t lVersion)
{
    Bytes guid(16);
    for (int i = 0; i < 16; ++i)
        guid[i] = static_cast<uint8_t>(i);
    // Version 2 differs from version 1 only in the leading number and in a 21-byte block between
    // the way names and the gain: four words, one byte and one more word. The nested parts, such
    // as password, gain, delay and GUID, each start with a version word of their own.
    return cat({le({lVersion}),
                str("LB"),
                str("Main L"),
                str("n"),
                le({2, 6}),
                le({1}),
                str("cHc="), // own string: version, Base64 of "pw"
                {1, 2, 0xFF, 0, 0, 0},
                str("lo"),
                str("hi"),
                str(""),
                str(""),
                str(""),
                str(""),
                lVersion == 2 ? cat({le({8, 0x12, 2, 1}), {1}, le({9})}) : Bytes{},
                le({1, -300, 0, 0}),
                {1, 0}, // gain
                le({1, 1000, 0}),
                {0}, // delay
                le({1}),
                guid});
}

TEST(ModuleInfo, TheArchiveFormMatchesItsTableInBothVersions)
{
    CXPArchive cStore;
    cSample().vSerialize(cStore);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pData(cStore.pchCopyStreamData(lLength));
    // The leading 2 is the stream header; the record's own version follows as the first word of
    // vecSampleArchive.
    EXPECT_EQ(Bytes(pData.get(), pData.get() + lLength), cat({le({2}), vecSampleArchive(2)}));

    for (int32_t lVersion : {1, 2})
    {
        const Bytes b = cat({le({2}), vecSampleArchive(lVersion)});
        CModuleInfo m;
        // These values are neither the defaults nor the sample's, so a version 1 load that resets
        // the fields would be told apart from one that leaves them alone.
        m.m_ulProperty108 = 55;
        m.m_ulFlags = 0x40;
        CXPArchive cLoad(b.data(), static_cast<int>(b.size()));
        m.vSerialize(cLoad);
        const CModuleInfo s = cSample();
        EXPECT_EQ(m.m_strName, s.m_strName);
        EXPECT_EQ(m.m_strPassword, "pw");
        EXPECT_EQ(m.m_strWayNames[1], "hi");
        EXPECT_EQ(m.m_ucWayOutputs, s.m_ucWayOutputs);
        EXPECT_EQ(m.m_cGain.m_lGain, -300);
        EXPECT_EQ(m.m_cDelay.m_ulDelay, 1000u);
        EXPECT_EQ(m.m_cGUID, s.m_cGUID);
        // Version 1 leaves what it does not hold as it was.
        EXPECT_EQ(m.m_ulProperty108, lVersion == 2 ? 8 : 55) << lVersion;
        EXPECT_EQ(m.m_ulFlags, lVersion == 2 ? 0x12u : 0x40u) << lVersion;
        // This field was not preset, so after version 1 it still holds its initial 0.
        EXPECT_EQ(m.m_llProperty119, lVersion == 2 ? 0x100000002LL : 0) << lVersion;
    }

    // Another version, or the record cut anywhere (a length past the end included): unchanged.
    Bytes other = cat({le({2}), vecSampleArchive(2)});
    // Byte 4 is the low byte of the record version, just after the stream header, so the record
    // now claims version 3.
    other[4] = 3;
    const Bytes whole = cat({le({2}), vecSampleArchive(2)});
    Bytes lying = whole;
    // Together with the byte set next, the label length 02 00 00 00 becomes FF 00 00 7F, which is
    // 0x7F0000FF: still positive as a signed number, but far beyond the data.
    lying[8] = 0xFF; // label length
    lying[11] = 0x7F;
    std::vector<Bytes> bad = {other, lying};
    // The cuts start right after the version word and advance by three bytes, so they fall between
    // fields as well as inside them. The whole record is 155 bytes and the longest cut 152, which
    // lacks just the end of the GUID.
    for (size_t n = 8; n < whole.size(); n += 3)
        bad.emplace_back(whole.begin(), whole.begin() + static_cast<long>(n));
    for (const Bytes& b : bad)
    {
        CModuleInfo m;
        m.m_strName = "kept";
        CXPArchive cLoad(b.data(), static_cast<int>(b.size()));
        m.vSerialize(cLoad);
        // The name comes early in the record and the gain late. A load that stored fields as it
        // read them would already have replaced the name when it met a late cut, so the load has
        // to be all or nothing.
        EXPECT_EQ(m.m_strName, "kept") << b.size();
        EXPECT_EQ(m.m_cGain.m_lGain, 0) << b.size();
    }
}

TEST(ModuleInfo, TheDeviceFormPlacesEveryFieldAtItsOffset)
{
    Bytes out(MODULE_INFO_PACKED_SIZE, 0xEE); // what the buffer held must not go out
    EXPECT_EQ(cSample().ulPack(out.data()), 551u);
    // Starting from zeros also pins down the gaps and the padding after short texts. The sample's
    // m_ulSpare, 9, has no place in this form, although the archive carries it.
    Bytes expected(551, 0);
    for (int i = 0; i < 16; ++i)
        expected[i] = static_cast<uint8_t>(i);
    // Copies without a bounds check, so offset plus length must stay within 551; the last call
    // ends exactly there, at 548 + 3.
    auto put = [&expected](size_t at, const Bytes& b)
    { std::copy(b.begin(), b.end(), expected.begin() + at); };
    put(16, {'L', 'B'});
    put(80, {'M', 'a', 'i', 'n', ' ', 'L'});
    put(144, {'l', 'o'});
    put(156, {'h', 'i'});
    put(216, {'n'});
    put(472, {2});
    put(476, le({6}));
    put(480, {'p', 'w'}); // plain text here, Base64 in the archive
    put(512, {1, 2, 0xFF});
    put(520, le({-300}));
    put(524, {1});
    put(528, le({1000, 0}));
    put(540, le({2, 1}));
    // Three values take one byte each here, while the archive gives the first two a full word, so
    // only values up to 255 fit this form.
    put(548, {8, 0x12, 1});
    ASSERT_EQ(out, expected);

    CModuleInfo m;
    EXPECT_EQ(m.ulUnpack(expected.data()), 551u);
    // Unpacking keeps the zero padding in the member: 6 characters plus 58 zeros make 64.
    // Comparing it with a plain "Main L" would fail; reading it as a parameter cuts the padding,
    // as the next test shows.
    EXPECT_EQ(m.m_strName, std::string("Main L") + std::string(58, '\0')); // the field's full width
    EXPECT_EQ(m.m_ulNumWays, 2);
    EXPECT_EQ(m.m_ucWayOutputs[2], 0xFF);
    EXPECT_EQ(m.m_cGain.m_lGain, -300);
    EXPECT_EQ(m.m_llProperty119, 0x100000002LL);
    EXPECT_EQ(m.m_ulFlags, 0x12u);
    EXPECT_TRUE(m.m_bProperty107);
    EXPECT_EQ(m.m_cGUID, cSample().m_cGUID);
}

TEST(ModuleInfo, TextsOfAUnitsRecordReadUpToTheirFirstZeroByte)
{
    // The device form's text fields are zero-padded: label at 16, name at 80, way names at 144 (12
    // each), notes at 216, password at 480.
    Bytes b(551, 0);
    auto put = [&b](size_t at, const std::string& str) { std::copy(str.begin(), str.end(), b.begin() + at); };
    put(16, "Module 1");
    put(80, "Main L");
    // Way 1 starts at 144 + 1 * 12 = 156. Way 0 stays all zeros, so it must read as an empty text
    // and not as twelve zero characters.
    put(156, "High");
    put(216, "n");
    put(480, "pw");
    CModuleInfo m;
    ASSERT_EQ(m.ulUnpack(b.data()), 551u);
    const struct
    {
        int32_t lMethod, lWay;
        const char* pchText;
    } cases[] = {{102, 0, "Module 1"}, {101, 0, "Main L"}, {103, 1, "High"},
                 {103, 0, ""},         {105, 0, "n"},      {104, 0, "pw"}};
    // Reading through cGetParameter is the point here, since the members themselves keep their
    // padding. std::string compares lengths too, so a trailing zero left in the result would fail
    // the check.
    for (const auto& c : cases)
        EXPECT_EQ(m.cGetParameter(ParamRef{1, -2, 100, c.lMethod, 0, c.lWay}).strValue.m_strString,
                  std::string(c.pchText))
            << c.lMethod << " " << c.lWay;
}

} // namespace
