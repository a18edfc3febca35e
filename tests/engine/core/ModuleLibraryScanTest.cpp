// The module library built at start: module data read with every length checked, library files
// (Base64 header, records with path, checksum and data) turned into a tree, and the scans of the
// shipped folder and of the user's module folder, where a bad file is skipped with a log line.

#include "core/Core.h"
#include "core/ModuleLibraryEntry.h"
#include "core/ModuleLibraryFolder.h"
#include "core/ModuleLibraryManufacturer.h"
#include "core/ModuleLibraryScan.h"
#include "foundation/PlatformServices.h"
#include "foundation/SHA256.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// Four bytes, low one first. The cast to unsigned gives negative values their usual bit pattern,
// so -5 becomes FB FF FF FF. The braces build a string of exactly four characters, zero bytes
// included.
std::string le32(int32_t v)
{
    const auto u = uint32_t(v);
    return {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24 & 0xFF)};
}

// The length comes first and no terminator follows: "LBL" takes 4 + 3 = 7 bytes.
std::string counted(const std::string& s)
{
    return le32(int32_t(s.size())) + s;
}

// The defaults describe a valid module. The tests fill this struct by position, as in {1, 6, "A",
// "six ways"}, so changing the order of the fields changes what those rows mean.
struct CModuleSpec
{
    int32_t lFormat = 1;
    // 0 to 6 is valid; the tests expect -1 and 7 to be refused.
    int32_t lWays = 0;
    std::string strName = "Strip";
    std::string strNotes = "notes";
    // Versions 1 and 2 are readable, 3 is not.
    int32_t lRecordVersion = 2;
};

// The blob: header 2, format, then the record's leading fields (version, label, name, notes, ways,
// property 106) and some channel bytes after them.
std::string strBlob(const CModuleSpec& m)
{
    // The first three numbers take 12 bytes, and the tests that cut the blob count from there. The
    // 24 bytes at the end stand for data the reader does not need for its checks.
    return le32(2) + le32(m.lFormat) + le32(m.lRecordVersion) + counted("LBL") + counted(m.strName) +
           counted(m.strNotes) + le32(m.lWays) + le32(7) + std::string(24, '\x11');
}

// A module file: archive header 2, then the blob as a text (version 1, length, Base64). The notes
// grow by a space until no byte of the file is a line feed, so the data can stand on one line.
std::string strModuleFile(CModuleSpec m)
{
    // A record in a library file ends at the line feed, so one inside the data would cut it short.
    // Each added space changes the encoded text or its length. The notes can thus end up longer
    // than the caller asked for, which is why tests compare only their beginning. The spec is
    // passed by value, so the caller's copy keeps its notes.
    for (;;)
    {
        const std::string b64 = CXPString(strBlob(m)).strBase64Encode().m_strString;
        const std::string f = le32(2) + le32(1) + le32(int32_t(b64.size())) + b64;
        if (f.find('\n') == std::string::npos)
            return f;
        m.strNotes += ' ';
    }
}

std::string strB64(const std::string& s)
{
    return CXPString(s).strBase64Encode().m_strString;
}

// Five lines in fixed order, each encoded by itself and ended by a line feed. The default id is
// one of the known ones, so the header is accepted unless a test passes another.
std::string strHeader(const std::string& strId = "919211", const std::string& strName = "Acme")
{
    return strB64("// File Version: 1.0") + "\n" + strB64("// ID: " + strId) + "\n" +
           strB64("// Manufacturer: " + strName) + "\n" + strB64("// Version: 2.1") + "\n" +
           strB64("// Version Notes: first release") + "\n";
}

std::string strRecord(const std::string& strPath, const std::string& strData, std::string strDigest = {})
{
    // Without a digest the right one is worked out, over the data alone and not its closing line
    // feed. Tests pass their own to get a record whose checksum does not fit.
    if (strDigest.empty())
        strDigest = strSHA256Hex(strData.data(), strData.size());
    return "// Relative path: " + strPath + "\n// SHA256 Checksum: " + strDigest + "\n" + strData + "\n";
}

void vWrite(const fs::path& p, const std::string& s)
{
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // scan reads it.
    std::ofstream(p, std::ios::binary) << s;
}

// Looks through one level only and returns null when the name is not there.
const CModuleLibraryFolder* pcFolder(const std::vector<CModuleLibraryFolder*>& v, const std::string& strName)
{
    for (const CModuleLibraryFolder* p : v)
        if (p->m_strName == strName)
            return p;
    return nullptr;
}

// A null folder gives an empty list, so a folder that was not built fails the comparison instead
// of crashing the test.
std::vector<std::string> vecNames(const CModuleLibraryFolder* p)
{
    std::vector<std::string> v;
    if (p)
        for (const CModuleLibraryEntry* e : p->m_vecEntries)
            v.push_back(e->m_strName);
    return v;
}

// Only the data is filled in: validity and family fit are worked out from it, so the other fields
// can stay at their defaults.
CModuleLibraryEntry cEntry(const std::string& strData)
{
    CModuleLibraryEntry e;
    e.m_strData = strData;
    return e;
}

// The headless services give every test its own folder tree (removed afterwards) with the
// resource folder's "ModuleLibraries" in it.
class ModuleLibraryTest : public ::testing::Test
{
protected:
    CHeadlessPlatformServices m_cPlatform;
    // Must stay below m_cPlatform: members are initialized in the order they are declared, and
    // this one asks the platform for its root.
    const fs::path m_cRoot = m_cPlatform.cGetRoot();
};
} // namespace

TEST(ModuleDataTest, FormatRecordAndWaysDecideValidityAndTheNotesReadAnyway)
{
    const struct
    {
        // Rows that leave out the last field get record version 2.
        CModuleSpec m;
        bool bValid;
    } rows[] = {
        {{1, 0, "A", "plain"}, true},
        {{1, 6, "A", "six ways"}, true},
        {{2, 0, "A", "format two"}, false},
        {{1, 7, "A", "seven ways"}, false},
        {{1, -1, "A", "negative ways"}, false},
        {{1, 0, "A", "record version one", 1}, true},
        {{1, 0, "A", "record version three", 3}, false},
    };
    for (const auto& r : rows)
    {
        const std::string f = strModuleFile(r.m);
        EXPECT_EQ(bIsModuleValid(cEntry(f)), r.bValid) << r.m.strNotes;
        // The notes can be read even when the format or the way count makes the module invalid.
        // Only for record version 3, whose layout is unknown, is nothing expected of them.
        if (r.m.lRecordVersion == 1 || r.m.lRecordVersion == 2)
        {
            EXPECT_EQ(strGetModuleNotes(f).substr(0, r.m.strNotes.size()), r.m.strNotes);
        }
    }
}

TEST(ModuleDataTest, EveryCutOfAModuleFileAndLyingLengthsReadAsInvalid)
{
    const CModuleSpec m{1, 2, "Name", "Notes"};
    const std::string f = strModuleFile(m);
    // The whole file has to pass first, or the refusals below would prove nothing about the cuts.
    ASSERT_TRUE(bIsModuleValid(cEntry(f)));
    // A file cut anywhere: its text length then runs past the bytes there are.
    for (size_t n = 0; n < f.size(); ++n)
        EXPECT_FALSE(bIsModuleValid(cEntry(f.substr(0, n)))) << "file cut at " << n;
    // A whole text whose blob is cut before the way count: the record runs past the blob.
    const std::string blob = strBlob(m);
    // The label takes 4 + 3 bytes, the name 4 + 4 and the notes 4 + 5, so the way count starts at
    // byte 36. It needs bytes 36 to 39, and the loop therefore tries each length below 40.
    // Changing the texts in m changes this sum.
    const size_t nWayCount = 12 + 7 + 8 + 9; // header, format, version; then label, name, notes
    for (size_t n = 0; n < nWayCount + 4; ++n)
    {
        // The text is encoded anew for each cut and its length is right, so only the blob inside
        // is too short.
        const std::string enc = strB64(blob.substr(0, n));
        EXPECT_FALSE(bIsModuleValid(cEntry(le32(2) + le32(1) + le32(int32_t(enc.size())) + enc)))
            << "blob cut at " << n;
    }

    // A text length beyond the file, a negative one, a wrong text version and a wrong file header.
    const std::string b64 = f.substr(12);
    // Each row spoils one field and keeps the rest correct: a length one byte too long, a negative
    // length, text version 2, file header 3.
    const std::string bad[] = {
        le32(2) + le32(1) + le32(int32_t(b64.size() + 1)) + b64,
        le32(2) + le32(1) + le32(-5) + b64,
        le32(2) + le32(2) + le32(int32_t(b64.size())) + b64,
        le32(3) + le32(1) + le32(int32_t(b64.size())) + b64,
    };
    for (const std::string& s : bad)
    {
        EXPECT_FALSE(bIsModuleValid(cEntry(s)));
        EXPECT_EQ(strGetModuleNotes(s), "");
    }

    // A record whose name length runs past the blob.
    const std::string lying = le32(2) + le32(1) + le32(2) + counted("L") + le32(1000) + "short";
    const std::string enc = strB64(lying);
    EXPECT_FALSE(bIsModuleValid(cEntry(le32(2) + le32(1) + le32(int32_t(enc.size())) + enc)));
}

TEST(ModuleDataTest, WayCountDecidesTheWideFamilyTest)
{
    // With 0 as last argument up to 6 ways fit family 8; with 16 no more than 4 do.
    const struct
    {
        int32_t lWays;
        bool bFamily8, bFamily8Wide;
    } rows[] = {{0, true, true}, {4, true, true}, {5, true, false}, {6, true, false}};
    for (const auto& r : rows)
    {
        const CModuleLibraryEntry e = cEntry(strModuleFile({1, r.lWays}));
        EXPECT_EQ(bModuleFitsFamily(e, 8, 0), r.bFamily8) << r.lWays;
        EXPECT_EQ(bModuleFitsFamily(e, 8, 16), r.bFamily8Wide) << r.lWays;
    }
    const CModuleLibraryEntry none = cEntry(strModuleFile({1, 0}));
    for (uint32_t ulFamily : {2u, 5u, 6u, 8u, 3u})
        EXPECT_TRUE(bModuleFitsFamily(none, ulFamily, 16))
            << "a module without ways fits family " << ulFamily;
    // Format 2 makes the module invalid, and that outweighs having no ways, which would otherwise
    // fit each of these families.
    const CModuleLibraryEntry format2 = cEntry(strModuleFile({2, 0}));
    for (uint32_t ulFamily : {2u, 5u, 6u, 8u, 3u})
        EXPECT_FALSE(bModuleFitsFamily(format2, ulFamily, 0)) << "format 2 fits nothing, family " << ulFamily;
}

TEST(ModuleTextTest, PathFolderNameChecksumAndManufacturerHelpers)
{
    // Folders count from 1. Level 3 is the file name and not a folder, so it gives the default
    // name, as does level 0.
    const std::string p = "\\A\\B\\m.QVLmod";
    EXPECT_EQ(strGetPathFolder(p, 1), "A");
    EXPECT_EQ(strGetPathFolder(p, 2), "B");
    EXPECT_EQ(strGetPathFolder(p, 3), "Default folder");
    EXPECT_EQ(strGetPathFolder(p, 0), "Default folder");

    const struct
    {
        // The ending is removed only as the last part of the name and in exactly this case, so
        // "a.b.QVLmod" gives "a.b" and "m.qvlmod" stays whole. Without a backslash there is no
        // name at all.
        const char* pszPath;
        const char* pszName;
    } names[] = {
        {"\\A\\m.QVLmod", "m"},
        {"\\A\\m.txt", "m.txt"},
        {"m.QVLmod", ""},
        {"\\A\\m.QVLmod.bak", "m.QVLmod.bak"},
        {"\\A\\m.qvlmod", "m.qvlmod"},
        {"\\A\\a.b.QVLmod", "a.b"},
    };
    for (const auto& r : names)
        EXPECT_EQ(strGetModuleNameFromPath(r.pszPath), r.pszName) << r.pszPath;

    EXPECT_EQ(strGetChecksumFromLine("// SHA256 Checksum: abc"), "abc");
    // A small c in "checksum" is enough for the line not to count as a checksum line.
    EXPECT_EQ(strGetChecksumFromLine("// SHA256 checksum: abc"), "");
    EXPECT_EQ(strBase64DecodeText("SGk="), "Hi");

    for (const char* psz :
         {"100000", "919211", "613857", "460295", "257822", "866424", "193114", "793290", "519938", "392375"})
        EXPECT_TRUE(bIsKnownManufacturerID(psz)) << psz;
    // The id has to match as a whole: a space, a sign or a letter next to a known number is
    // refused, and so is a number too big for an integer.
    for (const char* psz : {"12", "", "abc", "100000x", " 100000", "-100000", "99999999999999999999"})
        EXPECT_FALSE(bIsKnownManufacturerID(psz)) << psz;
}

TEST_F(ModuleLibraryTest, ALibraryFileBuildsItsTreeAndLeavesOutBadRecords)
{
    const std::string m1 = strModuleFile({1, 0, "one", "first notes"});
    const std::string m2 = strModuleFile({1, 4, "two", "second"});
    const std::string m3 = strModuleFile({1, 0, "three", "third"});
    const std::string fmt2 = strModuleFile({2, 0, "bad", "format two"});
    // The same digest in capitals. The comparison goes by case, so the record that uses it is left
    // out.
    std::string upper = strSHA256Hex(m2.data(), m2.size());
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));

    // Of the seven records three survive: m1 in A\B, m2 in A and m3.bin in C. The others fail by a
    // digest in capitals, a carriage return the digest does not cover, a path without a folder,
    // and format 2. The junk line is passed over and does not stop the reading.
    const std::string lib = strHeader() + "junk between records\n" + strRecord("\\A\\B\\m1.QVLmod", m1) +
                            strRecord("\\A\\m2.QVLmod", m2) + strRecord("\\A\\upper.QVLmod", m2, upper) +
                            // The digest covers the line without its carriage return: no match.
                            strRecord("\\A\\cr.QVLmod", m2 + "\r", strSHA256Hex(m2.data(), m2.size())) +
                            strRecord("\\nofolder.QVLmod", m1) + strRecord("\\A\\fmt2.QVLmod", fmt2) +
                            strRecord("\\C\\m3.bin", m3);
    vWrite(m_cRoot / "lib.QVLlib", lib);

    CCore core;
    ASSERT_TRUE(core.m_vecModuleLibrary.empty()) << "the core scans nothing by itself";
    ASSERT_TRUE(bReadModuleLibraryFile(&core, (m_cRoot / "lib.QVLlib").string()));
    ASSERT_EQ(core.m_vecModuleLibrary.size(), 1u);
    const CModuleLibraryManufacturer* n = core.m_vecModuleLibrary[0];
    EXPECT_EQ(n->m_strName, "Acme");
    EXPECT_EQ(n->m_strVersion, "2.1");
    EXPECT_EQ(n->m_strVersionNotes, "first release");
    EXPECT_EQ(n->m_lManufacturerId, 919211);

    // Only A and C: the record without a folder gets no default folder in the tree.
    ASSERT_EQ(n->m_vecFolders.size(), 2u);
    const CModuleLibraryFolder* a = pcFolder(n->m_vecFolders, "A");
    const CModuleLibraryFolder* c = pcFolder(n->m_vecFolders, "C");
    // The checks below follow these pointers, so a missing folder has to stop the test here.
    ASSERT_TRUE(a && c);
    EXPECT_EQ(n->m_vecFolders[0], a) << "folders in the order the records made them";
    EXPECT_EQ(vecNames(a), std::vector<std::string>{"m2"});
    const CModuleLibraryFolder* b = pcFolder(a->m_vecFolders, "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(vecNames(b), std::vector<std::string>{"m1"});
    // The name keeps ".bin", as only the module ending is removed.
    EXPECT_EQ(vecNames(c), std::vector<std::string>{"m3.bin"})
        << "a record after a bad one starts from the top";
    EXPECT_TRUE(pcFolder(c->m_vecFolders, "A") == nullptr);

    const CModuleLibraryEntry* e1 = b->m_vecEntries[0];
    EXPECT_EQ(e1->m_strNotes, "first notes");
    EXPECT_EQ(e1->m_strData, m1);
    EXPECT_EQ(e1->m_ulCapabilities, 0x1Fu) << "a module without ways fits every family";
    // 0x14 is 0x10 plus 0x04, and both bits must be set. The mask leaves the other families open.
    EXPECT_EQ(a->m_vecEntries[0]->m_ulCapabilities & 0x14u, 0x14u) << "4 ways: family 8 either way";
}

TEST_F(ModuleLibraryTest, AFileWhoseHeaderDoesNotFitMakesNoNode)
{
    const std::string rec = strRecord("\\A\\m.QVLmod", strModuleFile({}));
    const std::string good = strHeader();
    std::vector<std::string> lines;
    // Cuts the header into its five lines without their line feeds; join puts them back, so a row
    // can drop, repeat or replace single lines.
    for (size_t pos = 0, end; (end = good.find('\n', pos)) != std::string::npos; pos = end + 1)
        lines.push_back(good.substr(pos, end - pos));
    auto join = [](const std::vector<std::string>& v)
    {
        std::string s;
        for (const std::string& l : v)
            s += l + "\n";
        return s;
    };
    const struct
    {
        // The rows break the header in one place each and mostly keep a good record behind it, so
        // the refusal comes from the header. The garbage row gives its length because it starts
        // with a zero byte, at which a plain C string would end.
        const char* pszWhy;
        std::string strFile;
    } rows[] = {
        {"unknown manufacturer", strHeader("12") + rec},
        {"id not a number", strHeader("acme") + rec},
        {"header cut after line 4", join({lines[0], lines[1], lines[2], lines[3]})},
        {"line 3 not the manufacturer", join({lines[0], lines[1], lines[3], lines[3], lines[4]}) + rec},
        {"line 1 not Base64 of the version",
         join({"// File Version: 1", lines[1], lines[2], lines[3], lines[4]}) + rec},
        {"empty file", ""},
        {"binary garbage", std::string("\x00\xff\x02\n\n\n\n\n\x7f", 10)},
    };
    // One core serves all the rows, so a node left behind by any refused file would show up in the
    // checks.
    CCore core;
    for (const auto& r : rows)
    {
        vWrite(m_cRoot / "x.QVLlib", r.strFile);
        EXPECT_FALSE(bReadModuleLibraryFile(&core, (m_cRoot / "x.QVLlib").string())) << r.pszWhy;
        EXPECT_TRUE(core.m_vecModuleLibrary.empty()) << r.pszWhy;
    }
    EXPECT_FALSE(bReadModuleLibraryFile(&core, (m_cRoot / "missing.QVLlib").string()));
    EXPECT_TRUE(core.m_vecModuleLibrary.empty());
}

TEST_F(ModuleLibraryTest, ARecordPathNestsNoDeeperThanTheUserFolders)
{
    // The tree is walked and freed folder by folder; a path of a few hundred thousand folders, as a
    // damaged or hostile file can hold on one line, would take the stack down with it.
    const std::string m = strModuleFile({});
    // Builds the path for a given number of folders, each called "f": two folders give
    // "\f\f\deep.QVLmod".
    auto strPath = [](size_t nFolders, const std::string& strFile)
    {
        std::string s;
        for (size_t i = 0; i < nFolders; ++i)
            s += "\\f";
        return s + "\\" + strFile;
    };
    // The deepest folder a record reached, following the first folder of each level.
    auto nDepth = [](const CModuleLibraryManufacturer* n, std::string& strDeepest)
    {
        // Walks down in a loop, so the helper itself uses no more stack for a deep tree.
        // strDeepest is set again at each level and ends up with the first module of the last
        // folder, or empty if that one has none.
        size_t d = 0;
        const std::vector<CModuleLibraryFolder*>* pv = &n->m_vecFolders;
        while (!pv->empty())
        {
            ++d;
            strDeepest = vecNames(pv->front()).empty() ? std::string() : vecNames(pv->front()).front();
            pv = &pv->front()->m_vecFolders;
        }
        return d;
    };
    // 32 folders are the most a path may have. With 33 the record is dropped as a whole, not cut
    // to 32, so not even the first folder is made.
    const struct
    {
        size_t nFolders;
        size_t nExpectedDepth;
        const char* pszEntry;
    } rows[] = {
        {32, 32, "deep"},
        {33, 0, ""},
        {300000, 0, ""},
    };
    for (const auto& r : rows)
    {
        CCore core;
        vWrite(m_cRoot / "deep.QVLlib", strHeader() + strRecord(strPath(r.nFolders, "deep.QVLmod"), m));
        // A path that is too deep costs only its record: the file still counts as read and its
        // manufacturer node is made.
        ASSERT_TRUE(bReadModuleLibraryFile(&core, (m_cRoot / "deep.QVLlib").string())) << r.nFolders;
        ASSERT_EQ(core.m_vecModuleLibrary.size(), 1u) << r.nFolders;
        std::string strDeepest;
        EXPECT_EQ(nDepth(core.m_vecModuleLibrary[0], strDeepest), r.nExpectedDepth) << r.nFolders;
        EXPECT_EQ(strDeepest, r.pszEntry) << r.nFolders;
    }
}

TEST_F(ModuleLibraryTest, ALibraryPathThatIsAFolderOrAPipeFailsAtOnceSayingWhat)
{
    fs::create_directories(m_cRoot / "folder.QVLlib");
    // The pipe has no writer, so simply opening it for reading would wait without end.
    ASSERT_EQ(mkfifo((m_cRoot / "pipe.QVLlib").c_str(), 0600), 0);
    const struct
    {
        const char* pchName;
        const char* pchWhy;
    } rows[] = {{"folder.QVLlib", "it is a folder, not a file"},
                {"pipe.QVLlib", "it is a named pipe, not a file"},
                {"huge.QVLlib", "it is too big for a module library file (3 GB; at most 256 MB)"}};
    std::ofstream(m_cRoot / "huge.QVLlib", std::ios::binary).close();
    // Makes the file 3 GB long without writing the data, well over the 256 MB a library file may
    // have.
    fs::resize_file(m_cRoot / "huge.QVLlib", 3ull << 30);
    CCore core;
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.pchName);
        const std::string strPath = (m_cRoot / r.pchName).string();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(bReadModuleLibraryFile(&core, strPath));
        const std::string strLog = ::testing::internal::GetCapturedStdout();
        // The log has to name both the path and the reason, so that a user can tell which file was
        // skipped and why.
        EXPECT_NE(strLog.find("skipped " + strPath + " (" + r.pchWhy + ")"), std::string::npos) << strLog;
        EXPECT_TRUE(core.m_vecModuleLibrary.empty());
    }
}

TEST_F(ModuleLibraryTest, StartScansShippedAndUserFoldersAndSkipsBadUserFilesWithALogLine)
{
    const fs::path shipped = m_cPlatform.cGetResourcePath() / "ModuleLibraries";
    // b is written before a, yet "First" from a.QVLlib is expected in front: the nodes follow the
    // file names. The scan of the shipped folder does not go into sub, and it passes over d.txt.
    vWrite(shipped / "b.QVLlib",
           strHeader("613857", "Second") + strRecord("\\F\\m.QVLmod", strModuleFile({})));
    vWrite(shipped / "a.QVLlib", strHeader("919211", "First"));
    vWrite(shipped / "sub" / "c.QVLlib", strHeader("460295", "NotEntered"));
    vWrite(shipped / "d.txt", strHeader("460295", "NotALibrary"));

    const fs::path user = m_cRoot / "user";
    // Of these files only good.QVLmod may reach the tree. The three after it fail in different
    // ways: no module data, data cut at 30 bytes, and 7 ways. The text file is ignored because of
    // its ending.
    vWrite(user / "good.QVLmod", strModuleFile({1, 2, "Good Strip", "good notes"}));
    vWrite(user / "corrupt.QVLmod", "this is not a module file at all");
    vWrite(user / "cut.QVLmod", strModuleFile({1, 2, "Cut"}).substr(0, 30));
    vWrite(user / "seven.QVLmod", strModuleFile({1, 7, "Seven"}));
    vWrite(user / "readme.txt", "ignored");
    vWrite(user / "Sub" / "inner.QVLmod", strModuleFile({1, 0, "Inner"}));
    fs::create_directories(user / "Empty");
    // Lies two folders down, as the search for the user's libraries goes into subfolders, unlike
    // that of the shipped folder.
    vWrite(user / "Sub" / "Deep" / "u.QVLlib", strHeader("257822", "UserLib"));

    CCore core;
    CAppPreferences prefs = core.cGetAppPreferences();
    prefs.m_strUserModuleDirectory = wstrFromUTF8(user.string());
    core.m_cAppPrefs = prefs;

    ::testing::internal::CaptureStdout();
    // The order of the calls sets the order of the nodes: shipped libraries, the user's library
    // files, then the node for single modules, which has to be the last.
    vScanModuleLibraries(&core);
    vScanUserModuleDirectory(&core);
    vLoadUserModuleLibrary(&core);
    const std::string strLog = ::testing::internal::GetCapturedStdout();

    std::vector<std::string> vecNodes;
    for (const CModuleLibraryManufacturer* p : core.m_vecModuleLibrary)
        vecNodes.push_back(p->m_strName);
    EXPECT_EQ(vecNodes, (std::vector<std::string>{"First", "Second", "UserLib", "User Library"}));

    const CModuleLibraryManufacturer* u = core.m_vecModuleLibrary.back();
    EXPECT_EQ(u->m_lManufacturerId, 100000);
    ASSERT_EQ(u->m_vecFolders.size(), 1u);
    const CModuleLibraryFolder* top = u->m_vecFolders[0];
    EXPECT_EQ(top->m_strName, "User Modules");
    EXPECT_EQ(vecNames(top), std::vector<std::string>{"Good Strip"}) << "named by the module record";
    EXPECT_EQ(top->m_vecEntries[0]->m_strNotes, "good notes");
    // A folder without modules still appears in the tree.
    ASSERT_EQ(top->m_vecFolders.size(), 2u);
    EXPECT_EQ(top->m_vecFolders[0]->m_strName, "Empty");
    EXPECT_TRUE(top->m_vecFolders[0]->m_vecEntries.empty());
    EXPECT_EQ(top->m_vecFolders[1]->m_strName, "Sub");
    EXPECT_EQ(vecNames(top->m_vecFolders[1]), std::vector<std::string>{"Inner"});

    for (const char* psz : {"corrupt.QVLmod", "cut.QVLmod", "seven.QVLmod"})
        EXPECT_NE(strLog.find(std::string("skipped ") + (user / psz).string()), std::string::npos)
            << psz << " in:\n"
            << strLog;
    // The log is for skipped files; a good module leaves no line.
    EXPECT_EQ(strLog.find("good.QVLmod"), std::string::npos);
}

TEST_F(ModuleLibraryTest, AUserFolderLinkedBackIntoItselfIsWalkedOnce)
{
    // A link to a folder the walk is in would be entered again at every level: the library read
    // 33 times over, the modules shown in a chain of copies (and two such links double the walk
    // at each level, which never ends).
    const fs::path lib = m_cRoot / "libs";
    vWrite(lib / "a.QVLlib", strHeader("919211", "Looped"));
    // The target "." is resolved from the folder that holds the link, so self leads back to libs.
    // In the same way ".." in Sub leads back to mods.
    fs::create_directory_symlink(".", lib / "self");

    const fs::path mods = m_cRoot / "mods";
    vWrite(mods / "m.QVLmod", strModuleFile({1, 0, "Top"}));
    fs::create_directories(mods / "Sub");
    fs::create_directory_symlink("..", mods / "Sub" / "back");

    CCore core;
    ::testing::internal::CaptureStdout();
    vScanUserLibraryFolder(&core, lib.string());
    // The scan fills a folder the caller supplies, so the test can use one of its own without a
    // manufacturer node above it.
    CModuleLibraryFolder cTop;
    vScanUserModuleFolder(mods.string(), &cTop);
    const std::string strLog = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(core.m_vecModuleLibrary.size(), 1u) << "the library file read once";
    EXPECT_EQ(vecNames(&cTop), std::vector<std::string>{"Top"});
    ASSERT_EQ(cTop.m_vecFolders.size(), 1u);
    EXPECT_EQ(cTop.m_vecFolders[0]->m_strName, "Sub");
    EXPECT_TRUE(cTop.m_vecFolders[0]->m_vecFolders.empty()) << "the link back is no folder of the tree";
    // Each link that is not followed is named in the log by its own path, not by its target.
    EXPECT_NE(strLog.find((lib / "self").string()), std::string::npos) << strLog;
    EXPECT_NE(strLog.find((mods / "Sub" / "back").string()), std::string::npos) << strLog;
}

TEST_F(ModuleLibraryTest, WithoutAUserFolderTheTreeStillEndsWithAnEmptyUserLibrary)
{
    // An unset preference and a path that does not exist must give the same result.
    for (const std::string& strFolder : {std::string(), (m_cRoot / "does-not-exist").string()})
    {
        CCore core;
        core.m_cAppPrefs.m_strUserModuleDirectory = wstrFromUTF8(strFolder);
        vScanModuleLibraries(&core); // no shipped folder either
        vScanUserModuleDirectory(&core);
        vLoadUserModuleLibrary(&core);
        // The user node is made even with nothing to put in it, so code that looks for it at the
        // end of the list finds one.
        ASSERT_EQ(core.m_vecModuleLibrary.size(), 1u) << strFolder;
        const CModuleLibraryManufacturer* u = core.m_vecModuleLibrary[0];
        EXPECT_EQ(u->m_strName, "User Library");
        ASSERT_EQ(u->m_vecFolders.size(), 1u);
        EXPECT_EQ(u->m_vecFolders[0]->m_strName, "User Modules");
        EXPECT_TRUE(u->m_vecFolders[0]->m_vecEntries.empty());
        EXPECT_TRUE(u->m_vecFolders[0]->m_vecFolders.empty());
    }
}

TEST(ModuleDataTest, DecodingGivesTheBlobBehindAFreshHeaderOrNothing)
{
    // A module file written out by hand: header 2, text version 1, length 8, "AgAAAAEA" (the bytes
    // 02 00 00 00 01 00).
    const std::string strFile = le32(2) + le32(1) + le32(8) + "AgAAAAEA";
    const std::unique_ptr<CXPArchive> pcArchive = pcDecodeModuleData(strFile);
    ASSERT_NE(pcArchive, nullptr);
    int32_t lLength = 0;
    // The copy belongs to the caller, and the unique_ptr frees it. It holds the 4 bytes of the
    // header and the 6 decoded ones, 10 in all.
    const std::unique_ptr<uint8_t[]> pch(pcArchive->pchCopyStreamData(lLength));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pch.get()), size_t(lLength)),
              le32(2) + std::string("\x02\x00\x00\x00\x01\x00", 6));

    // Matched to astrBad by position, so a new case needs an entry in both arrays.
    const char* apszBad[] = {"header 3", "text version 2", "negative length", "length past the end", "cut"};
    // The length 0x7FFFFFFF is the largest positive 32-bit value. Adding the 12 bytes in front of
    // the text would overflow, so the length has to be compared with the bytes that are left.
    const std::string astrBad[] = {le32(3) + le32(1) + le32(8) + "AgAAAAEA",
                                   le32(2) + le32(2) + le32(8) + "AgAAAAEA",
                                   le32(2) + le32(1) + le32(-1) + "AgAAAAEA",
                                   le32(2) + le32(1) + le32(0x7FFFFFFF) + "AgAAAAEA", le32(2) + le32(1)};
    for (size_t i = 0; i < std::size(astrBad); ++i)
        EXPECT_EQ(pcDecodeModuleData(astrBad[i]), nullptr) << apszBad[i];
}

TEST_F(ModuleLibraryTest, RefreshingRebuildsOnlyTheUserLibrary)
{
    const fs::path cUser = m_cRoot / "user-modules";
    vWrite(cUser / "a.QVLmod", strModuleFile(CModuleSpec{}));
    vWrite(cUser / "lib.QVLlib", strHeader() + strRecord("\\F\\m.QVLmod", strModuleFile(CModuleSpec{})));
    CCore core;
    core.m_cAppPrefs.m_strUserModuleDirectory = wstrFromUTF8(cUser.string());
    // Counts the modules right under "User Modules". It gives 0 if the last node is not the user
    // library, so a wrong order of the nodes fails the checks too.
    auto entries = [&core]
    {
        const CModuleLibraryManufacturer* u = core.m_vecModuleLibrary.back();
        return u->m_strName == "User Library" ? vecNames(u->m_vecFolders[0]).size() : size_t(0);
    };

    // An empty library is scanned for the user's library files first.
    vRefreshModuleLibrary(&core);
    ASSERT_EQ(core.m_vecModuleLibrary.size(), 2u);
    EXPECT_EQ(core.m_vecModuleLibrary[0]->m_strName, "Acme");
    EXPECT_EQ(entries(), 1u);

    // With the user node last, only that node is made again, with the new module in it.
    vWrite(cUser / "b.QVLmod", strModuleFile(CModuleSpec{}));
    // The node count must stay at 2: reading lib.QVLlib again would add a second "Acme". Both
    // modules are called "Strip", and the count of 2 shows that equal names are kept side by side.
    vRefreshModuleLibrary(&core);
    ASSERT_EQ(core.m_vecModuleLibrary.size(), 2u);
    EXPECT_EQ(core.m_vecModuleLibrary[0]->m_strName, "Acme");
    EXPECT_EQ(entries(), 2u);
}
