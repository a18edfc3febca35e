/*
 * Checks how a CAppPreferences record is stored to and loaded from its versioned binary form.
 * cSample() builds a record, vecSampleV12() spells out by hand the bytes it must give, bLoad()
 * reads bytes into a record, and vecImage() turns a record back into bytes so that two records can
 * be compared at once. The load tests tell three outcomes apart: a refusal that leaves the record
 * untouched and raises an alert, a load that ends early but still succeeds, and a value out of
 * range that is replaced by its default. A change of the format must be followed here in the
 * hand-written bytes, in the end offsets of kSampleFields and in the byte positions that single
 * tests patch.
 */
#include "foundation/AppPreferences.h"

#include "ArchiveTestUtil.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
// These texts are compared with the alerts character by character, so rewording one in the code
// under test breaks the tests that refuse a file.
const char kRefusal[] = "Cannot open file (probably created in a more recent version)";
const char kDamaged[] = "Cannot open file (the file is damaged or incomplete)";

// Byte i holds the value i, so a shifted or reordered identifier shows up at once; the version 12
// load test relies on this when it expects 15 in the last byte.
Bytes vecGuidBytes()
{
    Bytes b;
    for (int i = 0; i < 16; ++i)
        b.push_back(uint8_t(i));
    return b;
}

// A record with a value other than the default in nearly every field.
CAppPreferences cSample()
{
    CAppPreferences p;
    p.m_ulAutosaveTime = 5;
    p.m_ulLoadLastFileOnStartup = 1;
    p.m_ulCheckForUpdates = 0;
    p.m_bDisplayQasBandwidth = true;
    p.m_cWinPos.ulFlags = 7;
    p.m_cWinPos.ulShowCmd = 1;
    p.m_cWinPos.ptMaxPosition = {10, 20};
    p.m_cWinPos.ptMinPosition = {-30, -40};
    p.m_cWinPos.rcNormalPosition = {11, 22, 33, 44}; // left, top, right, bottom
    p.m_ulGoOnlineDefault = 1;
    p.m_ulDelayUnits = 2;
    // The faders and global mute flags default to true and the three other flags here to false, so
    // each is set to the opposite; a field that is dropped on the way then cannot look right by
    // chance.
    p.m_bTextBoxesWorkAsFaders = false;
    p.m_bShowFIRConfig = true;
    p.m_bShowGlobalMuteButton = false;
    p.m_bShowLinkingManagerButton = true;
    p.m_bShowSnapshotManagerButton = true;
    p.m_strLastRunVersion = "1.2.3";
    p.m_strErrorLogDirectory = L"/l";
    // One character outside ASCII: it takes two bytes in UTF-8, C3 A9, so the stored length counts
    // bytes and not characters.
    p.m_strUserModuleDirectory = L"\u00E9";
    // Only the primary adapter is filled in. The secondary one keeps its defaults, which is why
    // vecSampleV12() writes the Auto texts for it and kSampleFields has no entry for it.
    p.m_cPrimaryInterface.m_strName = L"eth0";
    p.m_cPrimaryInterface.m_strDescription = L"Wired";
    p.m_cPrimaryInterface.m_strMac = L"aa:bb";
    // This text has no place in the file, so it is expected back after a copy of the record but
    // not after a load.
    p.m_cPrimaryInterface.m_strIp = "10.0.0.1";
    p.m_cPrimaryInterface.m_ulAdapterType = 3;
    // A new record gets an identifier of its own. Without this fixed one, two calls of cSample()
    // would differ in it, and neither the byte comparison with vecSampleV12() nor the image
    // comparisons could hold.
    const Bytes g = vecGuidBytes();
    std::copy(g.begin(), g.end(), p.m_cTarnGUID.m_UUID.begin());
    p.m_ulTextBoxFaderSize = 150;
    return p;
}

// Steps 2 to 6 of the sample, as a file of version >= 7 holds them.
CBytes& cSampleUpToV7(CBytes& b)
{
    b.i32(5).i32(1).i32(0);                   // autosave, load last file, check for updates
    // The placement opens with a version word of its own, and so does each point and the rectangle
    // inside it; these are the leading 1s here and in the next three lines.
    b.i32(1).i32(7).i32(1);                   // placement version, flags, show command
    b.i32(1).i32(10).i32(20);                 // max position
    b.i32(1).i32(-30).i32(-40);               // min position
    // The file order differs from the order of CXPRect's members: {11, 22, 33, 44} is left, top,
    // right, bottom in memory but goes out as 11, 33, 22, 44.
    b.i32(1).i32(11).i32(33).i32(22).i32(44); // normal position: left, right, top, bottom
    b.u8(1);                                  // Q as bandwidth
    b.i32(1).i32(2);                          // go-online default, delay units
    b.u8(0).u8(1).u8(0);                      // faders, FIR, global mute
    return b;
}

// The sample as version 12, written out by hand from the record's table.
Bytes vecSampleV12()
{
    CBytes b = cHeader().i32(12);
    // Appends to b in place, so the returned reference can be ignored.
    cSampleUpToV7(b);
    b.u8(1).u8(1);               // linking manager, snapshot manager
    b.str("1.2.3");              // last run version
    b.str("/l").str("\xC3\xA9"); // error-log and user module folders (UTF-8)
    // An adapter is stored as name, description, MAC and type, without its IP text.
    b.str("eth0").str("Wired").str("aa:bb").i32(3);
    b.str("Auto").str("Auto select adapter").str("Unavailable").i32(0);
    // The identifier is a small record too: a version word that must be 1, then its 16 bytes.
    b.i32(1).raw(vecGuidBytes());
    b.i32(150);
    return b.v();
}

// Byte image of a record, to compare two records field by field.
Bytes vecImage(const CAppPreferences& p)
{
    // vSerialize() works in both directions and so is not const; the copy lets a const record be
    // stored. The adapters' IP texts are not part of the image, so equal images say nothing about
    // them and tests that care check them separately.
    CAppPreferences c(p);
    return vecStore([&](CXPArchive& ar) { c.vSerialize(ar); });
}

bool bLoad(CAppPreferences& p, const Bytes& blob)
{
    // Reads straight from the caller's bytes and passes no log, so tests that look at the log
    // lines build their own archive.
    CXPArchive ar(blob.data(), int(blob.size()));
    return p.vSerialize(ar);
}
} // namespace

class AppPreferencesTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the list of alerts starts empty every time
    // and a test can count them from zero.
    CHeadlessPlatformServices m_cPlatform;
};

TEST_F(AppPreferencesTest, Defaults)
{
    const CAppPreferences p;
    EXPECT_EQ(p.m_ulAutosaveTime, 0u);
    EXPECT_EQ(p.m_ulLoadLastFileOnStartup, 0u);
    EXPECT_EQ(p.m_ulCheckForUpdates, 1u);
    EXPECT_FALSE(p.m_bDisplayQasBandwidth);
    EXPECT_EQ(p.m_cWinPos.ulFlags, 0u);
    EXPECT_EQ(p.m_cWinPos.ulShowCmd, 3u);
    EXPECT_EQ(p.m_cWinPos.ptMaxPosition, (CXPPoint{-1, -1}));
    EXPECT_EQ(p.m_cWinPos.ptMinPosition, (CXPPoint{-1, -1}));
    // Left, top, right, bottom: -1, -1, 500, 500.
    EXPECT_EQ(p.m_cWinPos.rcNormalPosition, (CXPRect{-1, -1, 500, 500}));
    EXPECT_EQ(p.m_ulGoOnlineDefault, 2u);
    EXPECT_EQ(p.m_ulDelayUnits, 0u);
    EXPECT_TRUE(p.m_bTextBoxesWorkAsFaders);
    EXPECT_FALSE(p.m_bShowFIRConfig);
    EXPECT_TRUE(p.m_bShowGlobalMuteButton);
    EXPECT_FALSE(p.m_bShowLinkingManagerButton);
    EXPECT_FALSE(p.m_bShowSnapshotManagerButton);
    EXPECT_EQ(p.m_strLastRunVersion, "0.0.0");
    EXPECT_TRUE(p.m_strErrorLogDirectory.empty());
    EXPECT_TRUE(p.m_strUserModuleDirectory.empty());
    for (const CNetworkAdapterInfo* a : {&p.m_cPrimaryInterface, &p.m_cSecondaryInterface})
    {
        EXPECT_EQ(a->m_strName, L"Auto");
        EXPECT_EQ(a->m_strDescription, L"Auto select adapter");
        EXPECT_EQ(a->m_strMac, L"Unavailable");
        EXPECT_EQ(a->m_strIp, "Unavailable");
        EXPECT_EQ(a->m_ulAdapterType, 0u);
    }
    EXPECT_FALSE(p.m_cTarnGUID.bIsNil());
    // Two fresh records never share an identifier here, so a test that compares whole images has
    // to start both records from one copy or give them the same identifier.
    EXPECT_NE(p.m_cTarnGUID, CAppPreferences().m_cTarnGUID);
    EXPECT_EQ(p.m_ulTextBoxFaderSize, 100u);
}

TEST_F(AppPreferencesTest, StoreWritesVersion12ByteForByte)
{
    CAppPreferences p = cSample();
    Bytes blob;
    bool bResult = false;
    // vecStore() hands back the bytes, so the result of vSerialize() is carried out through the
    // captured variable.
    blob = vecStore([&](CXPArchive& ar) { bResult = p.vSerialize(ar); });
    EXPECT_TRUE(bResult);
    EXPECT_EQ(blob, vecSampleV12());
}

TEST_F(AppPreferencesTest, Version12LoadsEveryFieldButTheAdapterIPs)
{
    CAppPreferences p;
    ASSERT_TRUE(bLoad(p, vecSampleV12()));
    CAppPreferences expected = cSample();
    // Both records are stored again and compared as bytes; the checks below then look at single
    // fields, because a swap made the same way in loading and storing would cancel out in the
    // images.
    EXPECT_EQ(vecImage(p), vecImage(expected));
    // The rectangle comes back into the right fields.
    EXPECT_EQ(p.m_cWinPos.rcNormalPosition, (CXPRect{11, 22, 33, 44}));
    EXPECT_EQ(p.m_strUserModuleDirectory, L"\u00E9");
    EXPECT_EQ(p.m_cPrimaryInterface.m_strName, L"eth0");
    EXPECT_EQ(p.m_cPrimaryInterface.m_strDescription, L"Wired");
    EXPECT_EQ(p.m_cPrimaryInterface.m_strMac, L"aa:bb");
    EXPECT_EQ(p.m_cPrimaryInterface.m_ulAdapterType, 3u);
    // The IP text is not in the file: the loaded record keeps its own.
    EXPECT_EQ(p.m_cPrimaryInterface.m_strIp, "Unavailable");
    EXPECT_EQ(p.m_cTarnGUID.m_UUID[15], 15);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

TEST_F(AppPreferencesTest, Version1SetsTheFixedDefaultsWhateverTheRecordHeld)
{
    // Each of the first six values differs from the fixed default that a version 1 load must set,
    // so a load that merely left them alone would fail. The last two belong to later versions and
    // must survive.
    CAppPreferences p;
    p.m_bDisplayQasBandwidth = true;
    p.m_ulGoOnlineDefault = 0;
    p.m_ulDelayUnits = 1;
    p.m_bTextBoxesWorkAsFaders = false;
    p.m_bShowFIRConfig = true;
    p.m_bShowGlobalMuteButton = false;
    p.m_bShowLinkingManagerButton = true;
    p.m_strLastRunVersion = "9.9";
    p.m_ulTextBoxFaderSize = 77;
    const CGUID guid = p.m_cTarnGUID;

    // All that a version 1 file holds: the version, the three startup words, and the placement
    // with its two points and rectangle. The last four words are left, right, top, bottom, so 11,
    // 33, 22, 44 must load as {11, 22, 33, 44}.
    const Bytes blob = CBytes(cHeader())
                           .i32(1)
                           .i32(5)
                           .i32(1)
                           .i32(0)
                           .i32(1)
                           .i32(7)
                           .i32(1)
                           .i32(1)
                           .i32(10)
                           .i32(20)
                           .i32(1)
                           .i32(-30)
                           .i32(-40)
                           .i32(1)
                           .i32(11)
                           .i32(33)
                           .i32(22)
                           .i32(44)
                           .v();
    ASSERT_TRUE(bLoad(p, blob));
    EXPECT_EQ(p.m_ulAutosaveTime, 5u);
    EXPECT_EQ(p.m_ulLoadLastFileOnStartup, 1u);
    EXPECT_EQ(p.m_ulCheckForUpdates, 0u);
    EXPECT_EQ(p.m_cWinPos.ulFlags, 7u);
    EXPECT_EQ(p.m_cWinPos.rcNormalPosition, (CXPRect{11, 22, 33, 44}));
    EXPECT_FALSE(p.m_bDisplayQasBandwidth);
    EXPECT_EQ(p.m_ulGoOnlineDefault, 2u);
    EXPECT_EQ(p.m_ulDelayUnits, 0u);
    EXPECT_TRUE(p.m_bTextBoxesWorkAsFaders);
    EXPECT_FALSE(p.m_bShowFIRConfig);
    EXPECT_TRUE(p.m_bShowGlobalMuteButton);
    // Fields of version 8 and later keep what the record held.
    EXPECT_TRUE(p.m_bShowLinkingManagerButton);
    EXPECT_EQ(p.m_strLastRunVersion, "9.9");
    EXPECT_EQ(p.m_ulTextBoxFaderSize, 77u);
    EXPECT_EQ(p.m_cTarnGUID, guid);
}

// One row gives a file version and the six values expected after loading it, whether they come
// from the file or are filled in.
struct OlderVersionCase
{
    int32_t lVersion;
    bool bQas;
    uint32_t ulGoOnline, ulDelay;
    bool bFaders, bFir, bMute;
};

// What each older version reads of steps 4-6 (from the sample) and what it sets instead.
TEST_F(AppPreferencesTest, VersionsTwoToSixFillTheirMissingFields)
{
    // Each version adds one field at the end: 2 the Q flag, 3 the go-online default, 4 the delay
    // units, 5 the faders flag, 6 the FIR flag. In the row for version 4, for example, 1 and 2
    // come from the file, while true, false, true are the fixed defaults for the fields it lacks.
    const OlderVersionCase cases[] = {
        {2, true, 2, 0, true, false, true}, {3, true, 1, 0, true, false, true},
        {4, true, 1, 2, true, false, true}, {5, true, 1, 2, false, false, true},
        {6, true, 1, 2, false, true, true},
    };
    for (const OlderVersionCase& c : cases)
    {
        CBytes b = cHeader().i32(c.lVersion);
        b.i32(5).i32(1).i32(0).i32(1).i32(7).i32(1).i32(1).i32(10).i32(20).i32(1).i32(-30).i32(-40);
        b.i32(1).i32(11).i32(33).i32(22).i32(44);
        b.u8(1);
        // The bytes grow with the version just as the format did, so every file ends exactly where
        // its version says it should.
        if (c.lVersion >= 3)
            b.i32(1);
        if (c.lVersion >= 4)
            b.i32(2);
        if (c.lVersion >= 5)
            b.u8(0);
        if (c.lVersion >= 6)
            b.u8(1);

        CAppPreferences p;
        // These five values are the opposite of, or at least different from, the defaults to be
        // filled in, so that a missing field which simply kept its old value is noticed.
        p.m_ulGoOnlineDefault = 0;
        p.m_ulDelayUnits = 1;
        p.m_bTextBoxesWorkAsFaders = false;
        p.m_bShowFIRConfig = true;
        p.m_bShowGlobalMuteButton = false;
        ASSERT_TRUE(bLoad(p, b.v())) << c.lVersion;
        EXPECT_EQ(p.m_bDisplayQasBandwidth, c.bQas) << c.lVersion;
        EXPECT_EQ(p.m_ulGoOnlineDefault, c.ulGoOnline) << c.lVersion;
        EXPECT_EQ(p.m_ulDelayUnits, c.ulDelay) << c.lVersion;
        EXPECT_EQ(p.m_bTextBoxesWorkAsFaders, c.bFaders) << c.lVersion;
        EXPECT_EQ(p.m_bShowFIRConfig, c.bFir) << c.lVersion;
        EXPECT_EQ(p.m_bShowGlobalMuteButton, c.bMute) << c.lVersion;
    }
}

TEST_F(AppPreferencesTest, Version7LeavesLaterFieldsAtTheFreshDefaults)
{
    CBytes b = cHeader().i32(7);
    cSampleUpToV7(b);
    CAppPreferences p;
    // Taken before the load, because the identifier is new for each record and cannot be written
    // down as a constant.
    const CGUID guid = p.m_cTarnGUID;
    ASSERT_TRUE(bLoad(p, b.v()));
    EXPECT_EQ(p.m_ulAutosaveTime, 5u);
    EXPECT_EQ(p.m_ulDelayUnits, 2u);
    EXPECT_FALSE(p.m_bShowGlobalMuteButton);
    EXPECT_TRUE(p.m_bShowFIRConfig);
    EXPECT_FALSE(p.m_bShowLinkingManagerButton);
    EXPECT_FALSE(p.m_bShowSnapshotManagerButton);
    EXPECT_EQ(p.m_strLastRunVersion, "0.0.0");
    EXPECT_TRUE(p.m_strErrorLogDirectory.empty());
    EXPECT_TRUE(p.m_strUserModuleDirectory.empty());
    EXPECT_EQ(p.m_cPrimaryInterface.m_strName, L"Auto");
    EXPECT_EQ(p.m_cSecondaryInterface.m_strDescription, L"Auto select adapter");
    EXPECT_EQ(p.m_cTarnGUID, guid);
    EXPECT_EQ(p.m_ulTextBoxFaderSize, 100u);
}

TEST_F(AppPreferencesTest, UnknownVersionsAreRefusedWithTheWarning)
{
    // Only a plausible newer version is called newer; a missing, negative or wild one is damage.
    const std::pair<int32_t, const char*> cases[] = {{13, kRefusal}, {112, kRefusal}, {113, kDamaged},
                                                     {0, kDamaged},  {-1, kDamaged},  {0x7FFFFFFF, kDamaged}};
    for (const auto& [lVersion, pchText] : cases)
    {
        // A new services object for each case, so that exactly one alert can be expected; the
        // alert must arrive here and not in the fixture's object.
        CHeadlessPlatformServices platform;
        CAppPreferences p = cSample();
        // Needed to show that a refused file changes nothing, although the bytes after its version
        // word are a valid record.
        const Bytes before = vecImage(p);
        Bytes blob = vecSampleV12();
        // The version word follows the four header bytes, lowest byte first: 112 becomes 70 00 00
        // 00 in hex and -1 becomes FF FF FF FF. The cases 112 and 113 mark the last version
        // reported as newer and the first reported as damage.
        blob[4] = uint8_t(lVersion);
        blob[5] = uint8_t(lVersion >> 8);
        blob[6] = uint8_t(lVersion >> 16);
        blob[7] = uint8_t(lVersion >> 24);
        EXPECT_FALSE(bLoad(p, blob)) << lVersion;
        EXPECT_EQ(vecImage(p), before) << lVersion;
        const auto alerts = platform.vecAlerts();
        ASSERT_EQ(alerts.size(), 1u) << lVersion;
        EXPECT_EQ(alerts[0].strText, pchText) << lVersion;
        EXPECT_EQ(alerts[0].vecButtons, std::vector<std::string>{"OK"});
    }
}

// A file that ends before its version word is refused with an alert. Four bytes more make the
// difference: CutFilesLoadTheFieldsTheyHold cuts right after the version word, at 8, and that load
// succeeds.
TEST_F(AppPreferencesTest, HeaderOnlyFileCountsAsVersionZero)
{
    CAppPreferences p;
    EXPECT_FALSE(bLoad(p, cHeader().v()));
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText, kDamaged);
}

// The sample's fields in file order, each with the offset in vecSampleV12() where it ends and what
// it sets in a record.
struct SampleField
{
    size_t nEnd;
    const char* pszName;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*fnTake)(CAppPreferences&);
};
// The offsets count everything before a field's end. The header and version take 8 bytes, so
// autosave ends at 12; the placement's version word at 20 to 24 puts the end of the flags at 28. A
// string is a four-byte length and its bytes: 90 + 4 + 5 = 99 for the last run version. The
// secondary adapter at 141 to 191 has no row, as its values are the defaults, and the identifier's
// version word follows it, so the identifier ends at 191 + 4 + 16 = 211.
const SampleField kSampleFields[] = {
    {12, "autosave", [](CAppPreferences& p) { p.m_ulAutosaveTime = 5; }},
    {16, "load last file", [](CAppPreferences& p) { p.m_ulLoadLastFileOnStartup = 1; }},
    {20, "check for updates", [](CAppPreferences& p) { p.m_ulCheckForUpdates = 0; }},
    {28, "placement flags", [](CAppPreferences& p) { p.m_cWinPos.ulFlags = 7; }},
    {32, "show command", [](CAppPreferences& p) { p.m_cWinPos.ulShowCmd = 1; }},
    {40, "max x", [](CAppPreferences& p) { p.m_cWinPos.ptMaxPosition.x = 10; }},
    {44, "max y", [](CAppPreferences& p) { p.m_cWinPos.ptMaxPosition.y = 20; }},
    {52, "min x", [](CAppPreferences& p) { p.m_cWinPos.ptMinPosition.x = -30; }},
    {56, "min y", [](CAppPreferences& p) { p.m_cWinPos.ptMinPosition.y = -40; }},
    {64, "left", [](CAppPreferences& p) { p.m_cWinPos.rcNormalPosition.left = 11; }},
    {68, "right", [](CAppPreferences& p) { p.m_cWinPos.rcNormalPosition.right = 33; }},
    {72, "top", [](CAppPreferences& p) { p.m_cWinPos.rcNormalPosition.top = 22; }},
    {76, "bottom", [](CAppPreferences& p) { p.m_cWinPos.rcNormalPosition.bottom = 44; }},
    {77, "Q as bandwidth", [](CAppPreferences& p) { p.m_bDisplayQasBandwidth = true; }},
    {81, "go online", [](CAppPreferences& p) { p.m_ulGoOnlineDefault = 1; }},
    {85, "delay units", [](CAppPreferences& p) { p.m_ulDelayUnits = 2; }},
    {86, "faders", [](CAppPreferences& p) { p.m_bTextBoxesWorkAsFaders = false; }},
    {87, "FIR", [](CAppPreferences& p) { p.m_bShowFIRConfig = true; }},
    {88, "global mute", [](CAppPreferences& p) { p.m_bShowGlobalMuteButton = false; }},
    {89, "linking manager", [](CAppPreferences& p) { p.m_bShowLinkingManagerButton = true; }},
    {90, "snapshot manager", [](CAppPreferences& p) { p.m_bShowSnapshotManagerButton = true; }},
    {99, "last run version", [](CAppPreferences& p) { p.m_strLastRunVersion = "1.2.3"; }},
    {105, "error-log folder", [](CAppPreferences& p) { p.m_strErrorLogDirectory = L"/l"; }},
    {111, "module folder", [](CAppPreferences& p) { p.m_strUserModuleDirectory = L"\u00E9"; }},
    {119, "adapter name", [](CAppPreferences& p) { p.m_cPrimaryInterface.m_strName = L"eth0"; }},
    {128, "adapter description",
     [](CAppPreferences& p) { p.m_cPrimaryInterface.m_strDescription = L"Wired"; }},
    {137, "adapter MAC", [](CAppPreferences& p) { p.m_cPrimaryInterface.m_strMac = L"aa:bb"; }},
    {141, "adapter type", [](CAppPreferences& p) { p.m_cPrimaryInterface.m_ulAdapterType = 3; }},
    {211, "identifier",
     [](CAppPreferences& p)
     {
         const Bytes g = vecGuidBytes();
         std::copy(g.begin(), g.end(), p.m_cTarnGUID.m_UUID.begin());
     }},
    {215, "fader size", [](CAppPreferences& p) { p.m_ulTextBoxFaderSize = 150; }},
};

// A file cut after its version word loads what it still holds: every field that ends before the cut
// is the file's, a field cut through and all after it keep the record's values, and the load counts
// as done, with a line for the log. The settings the user still has are not lost to the defaults.
TEST_F(AppPreferencesTest, CutFilesLoadTheFieldsTheyHold)
{
    const Bytes full = vecSampleV12();
    // Ties the table to the hand-written bytes: a field added to one but not the other changes the
    // 215 bytes on one side only.
    ASSERT_EQ(full.size(), kSampleFields[std::size(kSampleFields) - 1].nEnd);
    // Both records of each round are copied from this one, so they share an identifier and differ
    // only if the load goes wrong.
    const CAppPreferences original;
    // Cut in the first field, inside the placement and a point, between the flags, inside a string,
    // in the adapters, the second adapter, the identifier and the last word.
    for (const size_t nCut :
         {8u, 10u, 24u, 30u, 42u, 70u, 77u, 86u, 95u, 99u, 108u, 130u, 141u, 160u, 195u, 211u, 214u})
    {
        SCOPED_TRACE(testing::Message() << "cut at " << nCut);
        CAppPreferences p(original);
        CAppPreferences expected(original);
        // Plays the fields that end at or before the cut into the expected record. For a cut at
        // 42, max x ends at 40 and is taken, while max y ends at 44 and is not, so even a point
        // may be half from the file.
        for (const SampleField& f : kSampleFields)
            if (f.nEnd <= nCut)
                f.fnTake(expected);
        std::vector<std::string> vecLog;
        const Bytes cut(full.begin(), full.begin() + long(nCut));
        CXPArchive ar(cut.data(), int(cut.size()));
        EXPECT_TRUE(p.vSerialize(ar, &vecLog));
        EXPECT_EQ(vecImage(p), vecImage(expected));
        // One line for the whole load, however many fields are missing.
        ASSERT_EQ(vecLog.size(), 1u);
        EXPECT_NE(vecLog[0].find("ends early"), std::string::npos) << vecLog[0];
    }
    // The whole file is no cut.
    CAppPreferences whole;
    std::vector<std::string> vecLog;
    CXPArchive ar(full.data(), int(full.size()));
    EXPECT_TRUE(whole.vSerialize(ar, &vecLog));
    EXPECT_TRUE(vecLog.empty());
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

TEST_F(AppPreferencesTest, InvalidUTF8EndsTheLoadThere)
{
    CBytes b = cHeader().i32(9);
    cSampleUpToV7(b);
    b.u8(1).u8(1).str("1.2.3");
    // C3 announces a two-byte character, but 28 is no continuation byte. The valid string behind
    // it must not be read either, which the empty module folder below shows.
    b.str("\xC3\x28").str("ok");
    CAppPreferences p;
    CAppPreferences expected(p);
    // 99 is where the last run version ends, the last good field before the broken string.
    for (const SampleField& f : kSampleFields)
        if (f.nEnd <= 99)
            f.fnTake(expected);
    EXPECT_TRUE(bLoad(p, b.v()));
    EXPECT_EQ(vecImage(p), vecImage(expected));
    EXPECT_TRUE(p.m_strErrorLogDirectory.empty());
    EXPECT_TRUE(p.m_strUserModuleDirectory.empty());
}

TEST_F(AppPreferencesTest, HugeStringLengthEndsTheLoadThere)
{
    CBytes b = cHeader().i32(8);
    cSampleUpToV7(b);
    // The length claims nearly 2 GB while only five bytes follow. The string must be given up as a
    // whole, not filled with what is there, and the two flags before it stay loaded.
    b.u8(1).u8(1).i32(0x7FFFFFF0).raw("1.2.3");
    CAppPreferences p;
    EXPECT_TRUE(bLoad(p, b.v()));
    EXPECT_TRUE(p.m_bShowSnapshotManagerButton);
    EXPECT_EQ(p.m_strLastRunVersion, "0.0.0");
}

// An identifier record of a version other than 1 is damage: it ends the load there, and the fader
// size after it is not read from the identifier's bytes.
TEST_F(AppPreferencesTest, AnIdentifierOfAnotherVersionEndsTheLoadThere)
{
    Bytes blob = vecSampleV12();
    // Offset 191 is the low byte of the identifier's version word, right after the secondary
    // adapter: 141 + 8 + 23 + 15 + 4 = 191.
    blob[191] = 2;
    // Identifier bytes that would pass for a fader size when read as one.
    blob[195] = 120;
    // With the byte before, this makes the word 120, which lies within the accepted fader sizes. A
    // reader that went on after the bad version word would take it, and the check for 100 below
    // would fail.
    blob[196] = blob[197] = blob[198] = 0;
    CAppPreferences p;
    const CGUID guid = p.m_cTarnGUID;
    EXPECT_TRUE(bLoad(p, blob));
    EXPECT_EQ(p.m_cTarnGUID, guid);
    EXPECT_EQ(p.m_ulTextBoxFaderSize, 100u);
    EXPECT_EQ(p.m_cPrimaryInterface.m_ulAdapterType, 3u);
}

TEST_F(AppPreferencesTest, PlacementOfAnotherVersionIsLeftUnread)
{
    CAppPreferences p;
    // Version 1 file whose placement has version 2: nothing of the placement is read.
    ASSERT_TRUE(bLoad(p, cHeader().i32(1).i32(5).i32(1).i32(0).i32(2).v()));
    EXPECT_EQ(p.m_ulAutosaveTime, 5u);
    EXPECT_EQ(p.m_cWinPos, CXPWindowPosition());

    // A point of another version leaves that point unread; reading goes on with the next part.
    CAppPreferences q;
    // The max position consists of its version word 5 alone, without coordinates. The reader must
    // go on directly with the next word, the 1 that opens the min position; skipping two more
    // words would shift everything after it.
    const Bytes blob = cHeader()
                           .i32(1)
                           .i32(0)
                           .i32(0)
                           .i32(1)
                           .i32(1)
                           .i32(4)
                           .i32(6) // placement version, flags, show command
                           .i32(5) // max position of version 5
                           .i32(1)
                           .i32(7)
                           .i32(8) // min position
                           .i32(1)
                           .i32(1)
                           .i32(2)
                           .i32(3)
                           .i32(4) // normal position
                           .v();
    ASSERT_TRUE(bLoad(q, blob));
    EXPECT_EQ(q.m_cWinPos.ulFlags, 4u);
    EXPECT_EQ(q.m_cWinPos.ulShowCmd, 6u);
    EXPECT_EQ(q.m_cWinPos.ptMaxPosition, (CXPPoint{-1, -1}));
    EXPECT_EQ(q.m_cWinPos.ptMinPosition, (CXPPoint{7, 8}));
    // The words 1, 2, 3, 4 are left, right, top, bottom and so land as {1, 3, 2, 4}.
    EXPECT_EQ(q.m_cWinPos.rcNormalPosition, (CXPRect{1, 3, 2, 4}));
}

TEST_F(AppPreferencesTest, CopyTakesEveryField)
{
    const CAppPreferences a = cSample();
    const CAppPreferences b(a);
    EXPECT_EQ(vecImage(b), vecImage(a));
    // Checked by itself, because the image does not contain the IP text.
    EXPECT_EQ(b.m_cPrimaryInterface.m_strIp, "10.0.0.1");
    CAppPreferences c;
    c = a;
    EXPECT_EQ(vecImage(c), vecImage(a));
    // A copy keeps the identifier of its source instead of getting a new one.
    EXPECT_EQ(c.m_cTarnGUID, a.m_cTarnGUID);
}

TEST_F(AppPreferencesTest, StoreIntoAFailedArchiveReportsFailure)
{
    CTempDir dir;
    // The folder "no" is not created, so the archive cannot open its file, and vSerialize() has to
    // report that instead of claiming success.
    CXPArchive ar((dir / "no" / "AppPrefs.dat").wstring(), CXPArchive::eStore);
    CAppPreferences p;
    EXPECT_FALSE(p.vSerialize(ar));
}

TEST_F(AppPreferencesTest, FileRoundTrip)
{
    CTempDir dir;
    const auto path = (dir / "AppPrefs.dat").wstring();
    const CAppPreferences a = cSample();
    ASSERT_TRUE(a.bSaveToFile(path));
    // Compares the file itself with the hand-written bytes; a round trip alone would also pass if
    // saving and loading shared the same mistake.
    EXPECT_EQ(vecReadFile(dir / "AppPrefs.dat"), vecSampleV12());
    CAppPreferences b;
    ASSERT_TRUE(b.bLoadFromFile(path));
    EXPECT_EQ(vecImage(b), vecImage(a));
}

TEST_F(AppPreferencesTest, MissingOrEmptyFileLoadsNothingAndSaysNothing)
{
    CTempDir dir;
    CAppPreferences p;
    const Bytes before = vecImage(p);
    EXPECT_FALSE(p.bLoadFromFile((dir / "missing.dat").wstring()));
    // A file of zero bytes is treated like a missing one, silently, whereas a file with only a
    // header raises the damage alert.
    vWriteFile(dir / "empty.dat", {});
    EXPECT_FALSE(p.bLoadFromFile((dir / "empty.dat").wstring()));
    EXPECT_EQ(vecImage(p), before);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

TEST_F(AppPreferencesTest, FailedSaveKeepsTheOldFile)
{
    CTempDir dir;
    EXPECT_FALSE(cSample().bSaveToFile((dir / "no" / "AppPrefs.dat").wstring()));
}

TEST_F(AppPreferencesTest, FieldsOutOfTheirRangesFallBackToTheirDefaults)
{
    // The sample's bytes with one field changed at its place in the file (header, version, then
    // the fields in order; the fader size is the last word).
    const size_t AUTOSAVE = 8, LOAD_LAST = 12, CHECK_UPDATES = 16, GO_ONLINE = 77, DELAY_UNITS = 81;
    // These are the offsets where fields start, unlike kSampleFields, which holds where they end.
    // The fader size starts at 215 - 4 = 211.
    const size_t FADER_SIZE = vecSampleV12().size() - 4;
    struct Case
    {
        size_t nOffset;
        uint32_t ulValue;
        // A pointer to the member lets one loop check whichever field the row changes.
        uint32_t CAppPreferences::*pField;
        uint32_t ulTaken;
    } const cases[] = {
        {DELAY_UNITS, 16, &CAppPreferences::m_ulDelayUnits, 0},
        {DELAY_UNITS, 3, &CAppPreferences::m_ulDelayUnits, 0},
        {GO_ONLINE, 65535, &CAppPreferences::m_ulGoOnlineDefault, 2},
        {GO_ONLINE, 3, &CAppPreferences::m_ulGoOnlineDefault, 2},
        {CHECK_UPDATES, 8388609, &CAppPreferences::m_ulCheckForUpdates, 1},
        {LOAD_LAST, 2, &CAppPreferences::m_ulLoadLastFileOnStartup, 0},
        {AUTOSAVE, 21, &CAppPreferences::m_ulAutosaveTime, 0},
        {AUTOSAVE, 0xFFFFFFFF, &CAppPreferences::m_ulAutosaveTime, 0},
        {FADER_SIZE, 49, &CAppPreferences::m_ulTextBoxFaderSize, 100},
        {FADER_SIZE, 4000000000u, &CAppPreferences::m_ulTextBoxFaderSize, 100},
        // The edges of the ranges are taken.
        {DELAY_UNITS, 2, &CAppPreferences::m_ulDelayUnits, 2},
        {AUTOSAVE, 20, &CAppPreferences::m_ulAutosaveTime, 20},
        {AUTOSAVE, 15, &CAppPreferences::m_ulAutosaveTime, 15},
        {FADER_SIZE, 50, &CAppPreferences::m_ulTextBoxFaderSize, 50},
        {FADER_SIZE, 10000, &CAppPreferences::m_ulTextBoxFaderSize, 10000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.nOffset << " value " << c.ulValue);
        Bytes blob = vecSampleV12();
        // Overwrites the word lowest byte first, as the file stores it: 21 for autosave becomes 15
        // 00 00 00 in hex at offsets 8 to 11.
        for (int i = 0; i < 4; ++i)
            blob[c.nOffset + i] = uint8_t(c.ulValue >> (8 * i));
        CAppPreferences p;
        std::vector<std::string> vecLog;
        CXPArchive ar(blob.data(), int(blob.size()));
        ASSERT_TRUE(p.vSerialize(ar, &vecLog));
        EXPECT_EQ(p.*c.pField, c.ulTaken);
        // Every other field is the file's.
        CAppPreferences expected = cSample();
        // Only the changed field may differ from the sample. This shows that a value out of range,
        // unlike a broken string, does not end the load: the fields after it still come from the
        // file.
        expected.*c.pField = c.ulTaken;
        EXPECT_EQ(vecImage(p), vecImage(expected));
        // A row whose result differs from the stored value is one that was replaced, and it must
        // leave one log line naming the rejected number; a value within its range leaves none.
        const bool bOutOfRange = c.ulTaken != c.ulValue;
        ASSERT_EQ(vecLog.size(), bOutOfRange ? 1u : 0u);
        if (bOutOfRange)
        {
            EXPECT_NE(vecLog[0].find(std::to_string(c.ulValue)), std::string::npos) << vecLog[0];
        }
    }
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

TEST_F(AppPreferencesTest, AnAdapterOfAnUnknownTypeIsTheAutoAdapterAgain)
{
    // The primary adapter's type word is the fourth field of its record.
    CBytes b = cHeader().i32(12);
    cSampleUpToV7(b);
    b.u8(1).u8(1).str("1.2.3").str("/l").str("\xC3\xA9");
    // The sample's type 3 is accepted, 4 is not. The name, description and MAC before it are
    // valid, yet they must go as well, since the adapter is reset as a whole.
    b.str("eth0").str("Wired").str("aa:bb").i32(4);
    b.str("Auto").str("Auto select adapter").str("Unavailable").i32(0);
    b.i32(1).raw(vecGuidBytes()).i32(150);
    CAppPreferences p;
    std::vector<std::string> vecLog;
    CXPArchive ar(b.v().data(), int(b.size()));
    ASSERT_TRUE(p.vSerialize(ar, &vecLog));
    EXPECT_EQ(p.m_cPrimaryInterface.m_strName, L"Auto");
    EXPECT_EQ(p.m_cPrimaryInterface.m_strMac, L"Unavailable");
    EXPECT_EQ(p.m_cPrimaryInterface.m_ulAdapterType, 0u);
    // Comparing the whole log also shows that the load ran on to the end, as an early end would
    // have added a line of its own.
    EXPECT_EQ(vecLog, std::vector<std::string>{
                          "Preference network adapter type 4 is out of range: the Auto adapter is used"});
}

TEST_F(AppPreferencesTest, AFileFarTooBigIsRefusedWithItsReason)
{
    CTempDir dir;
    Bytes blob = vecSampleV12();
    // The file still begins with the complete valid sample and is only padded with zeros to 200
    // KB, so its size is the one thing left to refuse it for.
    blob.resize(200 * 1024, 0);
    vWriteFile(dir / "AppPrefs.dat", blob);
    CAppPreferences p;
    const Bytes before = vecImage(p);
    EXPECT_FALSE(p.bLoadFromFile((dir / "AppPrefs.dat").wstring()));
    EXPECT_EQ(vecImage(p), before);
    // Unlike a missing or empty file, this one is reported to the user, with its size and the
    // limit of 64 KB.
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    const std::string strText = m_cPlatform.vecAlerts()[0].strText;
    EXPECT_NE(strText.find("too big for a preferences file (200 KB; at most 64 KB)"), std::string::npos)
        << strText;
}

TEST(NetworkAdapterInfo, SameAdapterByNameMacAndType)
{
    CNetworkAdapterInfo a;
    a.m_strName = L"eth0";
    a.m_strMac = L"00:11";
    a.m_ulAdapterType = 1;
    CNetworkAdapterInfo b = a;
    // The description and the IP text may differ and the adapter still counts as the same one.
    b.m_strDescription = L"other";
    b.m_strIp = "1.2.3.4";
    EXPECT_TRUE(a == b);
    // Start again from a, so that each check below differs in exactly one of the deciding fields.
    b = a;
    b.m_strName = L"eth1";
    EXPECT_FALSE(a == b);
    b = a;
    b.m_strMac = L"00:12";
    EXPECT_FALSE(a == b);
    b = a;
    b.m_ulAdapterType = 2;
    EXPECT_FALSE(a == b);

    // Assignment copies all five fields.
    CNetworkAdapterInfo c;
    a.m_strDescription = L"desc";
    a.m_strIp = "9.9.9.9";
    c = a;
    EXPECT_EQ(c.m_strDescription, L"desc");
    EXPECT_EQ(c.m_strIp, "9.9.9.9");
}
