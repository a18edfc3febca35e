// The engine's platform layer: what the free functions do with and without an implementation, the
// UTF-8 rules, the file blob and its archive form (checked against bytes written out by hand).

#include "foundation/PlatformServices.h"

#include "foundation/XPArchive.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include "foundation/XPRect.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Serialises the blob into a fresh archive and returns the whole stream. The leading header word
// of the archive is included, so the result can be compared directly with kBlobBytes.
std::vector<uint8_t> vecStored(CFileData& blob)
{
    CXPArchive ar;
    blob.vSerialize(ar);
    int32_t len = 0;
    // The copied stream belongs to the caller, and the array form of unique_ptr frees it on
    // return. len is 0 until this call sets it, so the vector must be built afterwards.
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(len));
    return std::vector<uint8_t>(p.get(), p.get() + len);
}

// The counterpart of vecStored: an archive built on existing bytes makes the same vSerialize call
// read instead of write. The bytes must therefore start with the archive header word.
void vLoadFrom(CFileData& blob, const std::vector<uint8_t>& bytes)
{
    CXPArchive ar(bytes.data(), int(bytes.size()));
    blob.vSerialize(ar);
}

// Replaces the content of an existing file. The stream is closed when it goes out of scope, so the
// bytes are written out before a test loads the file by its path.
void vWriteFile(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

// Installs no implementation for the life of the object.
struct CNoPlatform
{
    // Setting an implementation returns the one it replaces. That pointer is kept here and put
    // back by the destructor, so these objects can be nested as long as they end in reverse order.
    CNoPlatform() : pPrev(pcSetPlatformServices(nullptr)) {}
    ~CNoPlatform() { pcSetPlatformServices(pPrev); }
    IPlatformServices* pPrev;
};
} // namespace

// ---------------------------------------------------------------- without an implementation

TEST(PlatformServicesNone, QuestionsGetTheirCancelAnswerAndPathsAreEmpty)
{
    // Must come before the calls and stay alive to the end of the test, because its destructor
    // brings the previous implementation back.
    CNoPlatform none;
    SendUIMessage(nullptr, UIMSG_REDRAW_TOOLBAR, 0, 0); // dropped, no crash
    PostUIMessage(nullptr, UIMSG_REDRAW_RACK, 0, 0);
    EXPECT_FALSE(bShowMessageBox(CXPString("x"), 0));
    EXPECT_FALSE(bShowMessageBox(CXPString("x"), 1));
    EXPECT_EQ(nAskSnapshotOverwrite("x"), 0);
    // The cancel answer here is -1, not 0 as for the other numeric dialogs. A caller has to
    // compare with the value that belongs to the dialog it ran.
    EXPECT_EQ(nRunLockCodeDialog(nullptr, "t"), -1);
    EXPECT_EQ(cRunGoOnlineDialog().iResult, 0);
    EXPECT_EQ(nRunGlobalPresetDialog(), 0);
    EXPECT_TRUE(strChooseFolder(nullptr).empty());
    EXPECT_TRUE(strGetAppDataFolder().empty());
    EXPECT_TRUE(strGetTempFilePath().empty());
    EXPECT_TRUE(strGetFirmwareFolderPath().empty());
    EXPECT_TRUE(strGetModuleLibrariesFolderPath().empty());
    EXPECT_TRUE(strGetProgramVersion(nullptr).empty());
    vRequestFileOpen();
    vSetMainWindowPanel();
    vSetCursor(nullptr, 1);
}

// Messages nobody handles free the blocks they own, as their handler would (the unit tests run
// with leak detection: a block lost here is reported).
TEST(PlatformServicesNone, MessagesNobodyHandlesFreeTheBlocksTheyOwn)
{
    CNoPlatform none;
    // Messages carry pointers as 64-bit integers. The cast goes through uintptr_t, the integer
    // type made to hold a pointer, and is then widened.
    auto ull = [](const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); };
    // Posting or sending hands the block over, so the test never deletes it. Which data word holds
    // the pointer depends on the message: the first for the OK message box, the second for the
    // erase, rect and main-thread-call messages below.
    PostUIMessage(nullptr, UIMSG_SHOW_OK_MESSAGE_BOX, ull(new CXPString("text")), 0);
    SendUIMessage(nullptr, UIMSG_SHOW_OK_MESSAGE_BOX, ull(new CXPString("text")), 0);
    PostUIMessage(nullptr, UIMSG_ERASE_FIRMWARE_DIALOG, 0, ull(new CXPString("1,2,3")));
    PostUIMessage(nullptr, UIMSG_REDRAW_PANEL_RECT, 0, ull(new CXPRect{0, 0, 10, 10}));
    PostUIMessage(nullptr, UIMSG_REDRAW_MAIN_VIEW_RECT, 0, ull(new CXPRect{0, 0, 10, 10}));
    bool bRan = false;
    // The function object itself is the owned block. Dropping the message must destroy it without
    // calling it, which bRan shows because the lambda would set it through its reference.
    PostUIMessage(nullptr, UIMSG_MAIN_THREAD_CALL, 0, ull(new std::function<void()>([&] { bRan = true; })));
    EXPECT_FALSE(bRan); // dropped, not run
}

// ---------------------------------------------------------------- message boxes

TEST(PlatformServicesAlerts, MessageBoxTitlesButtonsAndResults)
{
    CHeadlessPlatformServices platform;
    // Each answer is the index of the pressed button, and one is used up per box in order. The 1
    // presses "Cancel" in the first box and gives false; the three zeros press the first button
    // and give true.
    platform.vQueueAlertAnswers({1, 0, 0, 0});
    EXPECT_FALSE(bShowMessageBox(CXPString("Delete?"), 1)); // "Cancel"
    EXPECT_TRUE(bShowMessageBox(CXPString("Done"), 0));     // "OK"
    EXPECT_TRUE(bShowMessageBox2(CXPString("Again"), 1));   // "OK"
    EXPECT_TRUE(bShowMessageBox(CXPString("Other"), 7));    // the platform's own button

    // The recorded alerts are in the order of the calls, so alerts[3] is the box of type 7. It
    // passes no button names of its own, yet answer 0 still counts as a yes.
    auto alerts = platform.vecAlerts();
    ASSERT_EQ(alerts.size(), 4u);
    for (const auto& a : alerts)
        EXPECT_EQ(a.strTitle, "Warning");
    EXPECT_EQ(alerts[0].strText, "Delete?");
    EXPECT_EQ(alerts[0].vecButtons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(alerts[1].vecButtons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(alerts[3].vecButtons.empty());
    // Four boxes met four queued answers, so none had to fall back on an answer that was not
    // scripted.
    EXPECT_EQ(platform.nUnscriptedAlerts(), 0u);
}

TEST(PlatformServicesAlerts, MessageBoxTextIsMadeValidUTF8)
{
    CHeadlessPlatformServices platform;
    // The text ends in C3, the first byte of a two-byte character whose second byte is absent.
    // That byte is dropped, while the complete C3 A9 earlier in the text stays.
    bShowMessageBox(CXPString(std::string("Caf\xC3\xA9 ab\xC3")), 0);
    ASSERT_EQ(platform.vecAlerts().size(), 1u);
    EXPECT_EQ(platform.vecAlerts()[0].strText, "Caf\xC3\xA9 ab");
}

TEST(PlatformServicesAlerts, SnapshotOverwriteMapsButtonsToResults)
{
    // Button index and result are different numbers: "Create New" is button 0 but result 1,
    // "Overwrite" is button 1 but result 2. "Cancel" (2) and an answer that is no button (-1) both
    // give 0, so an unexpected answer never overwrites.
    const struct
    {
        int32_t answer;
        int32_t result;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        // A new platform for each case starts with an empty alert list, which is why exactly one
        // alert is expected below.
        CHeadlessPlatformServices platform;
        platform.vQueueAlertAnswers({c.answer});
        EXPECT_EQ(nAskSnapshotOverwrite("Snapshot exists"), c.result) << "button " << c.answer;
        ASSERT_EQ(platform.vecAlerts().size(), 1u);
        EXPECT_EQ(platform.vecAlerts()[0].strTitle, "New Snapshot");
        EXPECT_EQ(platform.vecAlerts()[0].vecButtons,
                  (std::vector<std::string>{"Create New", "Overwrite", "Cancel"}));
    }
}

TEST(PlatformServicesAlerts, CursorIndexesAboveTwoDoNothing)
{
    CHeadlessPlatformServices platform;
    // 2 is the last index that is passed on and 3 the first that is dropped; 100 stands for values
    // far outside the range.
    for (uint32_t i : {0u, 1u, 2u, 3u, 100u})
        vSetCursor(nullptr, i);
    EXPECT_EQ(platform.vecCursors(), (std::vector<uint32_t>{0, 1, 2}));
}

// ---------------------------------------------------------------- paths

TEST(PlatformServicesPaths, FoldersAreJoinedAndTheDataFolderIsCreated)
{
    CHeadlessPlatformServices platform;
    // The data folder lies three levels below the root, so creating it means creating its parent
    // folders as well.
    platform.vSetAppDataFolder(platform.cGetRoot() / "deep" / "er" / "Vantor");
    const std::wstring data = strGetAppDataFolder();
    EXPECT_EQ(data, wstrFromUTF8((platform.cGetRoot() / "deep" / "er" / "Vantor").string()));
    EXPECT_TRUE(std::filesystem::is_directory(platform.cGetRoot() / "deep" / "er" / "Vantor"));

    EXPECT_EQ(strGetTempFilePath(), wstrFromUTF8((platform.cGetRoot() / "Temp" / "TempFile").string()));
    EXPECT_EQ(strGetFirmwareFolderPath(), wstrFromUTF8((platform.cGetResourcePath() / "Firmware").string()));
    EXPECT_EQ(strGetModuleLibrariesFolderPath(),
              wstrFromUTF8((platform.cGetResourcePath() / "ModuleLibraries").string()));

    // An empty base folder means there is none. The result must then be empty too, because a name
    // joined to nothing would still look like a usable path.
    platform.vSetAppDataFolder({});
    EXPECT_TRUE(strGetAppDataFolder().empty());
    platform.vSetResourceFolder({});
    EXPECT_TRUE(strGetFirmwareFolderPath().empty()) << "no resource folder must not give \"/Firmware\"";
}

TEST(PlatformServicesPaths, FileExists)
{
    CHeadlessPlatformServices platform;
    // The name holds a two-byte character, so the file is found only if the wide path is turned
    // back into the same UTF-8 bytes that name it on disk.
    const auto file = platform.cGetRoot() / "f\xC3\xBCr.txt";
    vWriteFile(file, "x");
    EXPECT_TRUE(bFileExists(nullptr, wstrFromUTF8(file.string())));
    // A folder counts as existing too, so a true result does not mean that the path can be read as
    // a file.
    EXPECT_TRUE(bFileExists(nullptr, wstrFromUTF8(platform.cGetRoot().string())));
    EXPECT_FALSE(bFileExists(nullptr, wstrFromUTF8((platform.cGetRoot() / "missing").string())));
    EXPECT_FALSE(bFileExists(nullptr, L""));
}

TEST(PlatformServicesPaths, FileSystemPathIsUTF8)
{
    CFileSystemPath p(L"/tmp/Gr\u00FC\u00DFe/\u20AC/\U0001F600.qvl");
    // The literal is split before "e/" because a hex escape takes in every hex digit that follows
    // it; unsplit, the "e" would become part of \x9F.
    EXPECT_STREQ(p.pchGetPath(), "/tmp/Gr\xC3\xBC\xC3\x9F"
                                 "e/\xE2\x82\xAC/\xF0\x9F\x98\x80.qvl");
}

// ---------------------------------------------------------------- text conversions

TEST(PlatformServicesText, MakeValidUTF8KeepsTheLongestValidPrefix)
{
    // The result ends before the first bad sequence, and whatever follows is lost even if it is
    // valid: "ab", FF, "cd" gives "ab". The texts are std::string with a length where needed,
    // since a NUL is an ordinary valid character here.
    const struct
    {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"empty", "", ""},
        {"ascii", "abc", "abc"},
        {"valid multibyte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"cut two-byte lead at end", "ab\xC3", "ab"},
        {"single invalid byte", "\xFF", ""},
        {"lone continuation byte", "\x80", ""},
        {"cut three-byte sequence", "a\xE2\x82", "a"},
        {"invalid byte in the middle",
         "ab\xFF"
         "cd",
         "ab"},
        {"overlong NUL", "x\xC0\x80", "x"},
        {"overlong three-byte", "\xE0\x80\xAF", ""},
        {"UTF-16 surrogate", "ok\xED\xA0\x80", "ok"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", ""},
        {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"five-byte lead", "a\xF8\x88\x80\x80\x80", "a"},
        {"bad continuation", "\xC3\x28", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(sMakeValidUTF8(c.in), c.out) << c.name;
        // A text is valid exactly when nothing had to be cut from it, so the same table gives the
        // expected answer for both functions.
        EXPECT_EQ(bIsValidUTF8(c.in), c.in == c.out) << c.name;
    }
}

// A text cut to a field of n bytes keeps every character that fits whole; bytes that are no UTF-8
// are cut where the limit falls.
TEST(PlatformServicesText, CutToBytesNeverEndsInsideACharacter)
{
    // With "abc" C3 A9 and a limit of 4, the cut would fall between C3 and A9, so it moves back to
    // 3. Stepping back must stop when no character is being split: four stray 80 bytes after "ab"
    // are cut at 4 as they stand, and E9 followed by "c" is kept because no continuation byte
    // follows it.
    const struct
    {
        const char* name;
        std::string in;
        size_t n;
        std::string out;
    } cases[] = {
        {"fits", "abc", 3, "abc"},
        {"ascii cut", "abcdef", 4, "abcd"},
        {"two-byte char across the limit", "abc\xC3\xA9", 4, "abc"},
        {"two-byte char ends at the limit",
         "abc\xC3\xA9"
         "z",
         5, "abc\xC3\xA9"},
        {"three-byte char, limit after its first", "a\xE2\x82\xAC", 2, "a"},
        {"three-byte char, limit after its second", "a\xE2\x82\xAC", 3, "a"},
        {"four-byte char, limit after its third",
         "a\xF0\x9F\x98\x80"
         "b",
         4, "a"},
        {"zero", "\xC3\xA9", 0, ""},
        {"not UTF-8: cut at the limit", "ab\x80\x80\x80\x80", 4, "ab\x80\x80"},
        {"latin-1 byte kept",
         "ab\xE9"
         "cd",
         3, "ab\xE9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sCutUTF8(c.in, c.n), c.out) << c.name;
}

TEST(PlatformServicesText, WideAndUTF8RoundTrip)
{
    const std::wstring wide = L"Gr\u00FC\u00DFe \u20AC \U0001F600";
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC \xF0\x9F\x98\x80";
    EXPECT_EQ(sWideToUTF8(wide), utf8);
    EXPECT_EQ(wstrFromUTF8(utf8), wide);
    // Unlike sMakeValidUTF8, which cuts, this conversion throws on bad input, whether a character
    // is incomplete or, as in the next line, a surrogate is encoded. Callers with doubtful bytes
    // must repair them first or catch the exception.
    EXPECT_THROW(wstrFromUTF8("ab\xC3"), std::range_error);
    EXPECT_THROW(wstrFromUTF8("\xED\xA0\x80"), std::range_error);
}

TEST(PlatformServicesText, WideCharactersThatAreNoCodePointBecomeReplacementCharacter)
{
    std::wstring bad;
    // D800 is a surrogate, 110000 is the first value above the last code point 10FFFF, and -1 is
    // negative where wchar_t is signed, so an upper limit alone would not catch it. Each one
    // becomes EF BF BD, the UTF-8 form of U+FFFD, and nothing is thrown.
    bad += wchar_t(0xD800);
    bad += wchar_t(0x110000);
    bad += wchar_t(-1);
    EXPECT_EQ(sWideToUTF8(bad), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// ---------------------------------------------------------------- file blob

class FileDataTest : public ::testing::Test
{
protected:
    std::wstring wstrPath(const std::filesystem::path& p) const { return wstrFromUTF8(p.string()); }
    // Built anew for each test, as the fixture is, and it outlives the blobs declared in the test
    // body. Its root folder holds the files that the tests write.
    CHeadlessPlatformServices m_cPlatform;
};

TEST_F(FileDataTest, LoadNamesTheBlobAfterTheLastSlashOrBackslash)
{
    // On Linux a backslash is an ordinary file-name character, so this is the file "b\c.png" in "a".
    const auto folder = m_cPlatform.cGetRoot() / "a";
    std::filesystem::create_directories(folder);
    // The explicit length of 6 keeps the NUL and the byte after it; without it the string would
    // end after "PNG". The load below must likewise not treat the data as text.
    vWriteFile(folder / "b\\c.png", std::string("\x89PNG\0\x01", 6));

    CFileData blob;
    blob.vLoadFile(wstrPath(folder / "b\\c.png"), EFileKind::LogoImage);
    EXPECT_EQ(blob.m_strName.m_strString, "c.png");
    ASSERT_EQ(blob.m_ulSize, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blob.m_pchData.get()), 6), std::string("\x89PNG\0\x01", 6));
}

TEST_F(FileDataTest, LoadOfAnUnreadablePathLeavesTheBlobEmpty)
{
    const auto file = m_cPlatform.cGetRoot() / "logo.png";
    vWriteFile(file, "abc");
    // The folder is the less obvious case: on Linux it exists and can be opened for reading, but
    // reading from it fails. Checking that the path exists or opens would not be enough.
    for (const auto& bad : {m_cPlatform.cGetRoot() / "missing.png", m_cPlatform.cGetRoot()})
    {
        CFileData blob;
        blob.vLoadFile(wstrPath(file), EFileKind::LogoImage);
        ASSERT_EQ(blob.m_ulSize, 3u);
        blob.vLoadFile(wstrPath(bad), EFileKind::LogoImage); // a failed load clears what was there
        EXPECT_EQ(blob.m_ulSize, 0u) << bad;
        EXPECT_EQ(blob.m_pchData, nullptr);
        EXPECT_TRUE(blob.m_strName.bIsEmpty());
    }
}

// An empty file is a successful load: the size is 0 as after a failed one, but the name is set.
// The name, not the size, tells the two apart.
TEST_F(FileDataTest, EmptyFileLoadsAsANamedEmptyBlob)
{
    const auto file = m_cPlatform.cGetRoot() / "empty.bin";
    vWriteFile(file, "");
    CFileData blob;
    blob.vLoadFile(wstrPath(file), EFileKind::LogoImage);
    EXPECT_EQ(blob.m_strName.m_strString, "empty.bin");
    EXPECT_EQ(blob.m_ulSize, 0u);
}

TEST_F(FileDataTest, AFileBiggerThanItsKindIsNotRead)
{
    // A logo of 50 KB is taken; one byte more is not a logo and is not read.
    const auto file = m_cPlatform.cGetRoot() / "logo.png";
    // The limit is inclusive: 51200 bytes are loaded in full, and 51201 give size 0 rather than
    // the first 51200 bytes.
    for (const size_t n : {size_t(50 * 1024), size_t(50 * 1024 + 1)})
    {
        vWriteFile(file, std::string(n, 'x'));
        CFileData blob;
        blob.vLoadFile(wstrPath(file), EFileKind::LogoImage);
        EXPECT_EQ(blob.m_ulSize, n <= 50 * 1024 ? n : 0u) << n;
    }
}

TEST_F(FileDataTest, ClearAndCopy)
{
    const auto file = m_cPlatform.cGetRoot() / "x.png";
    vWriteFile(file, "hello");
    CFileData blob;
    blob.vLoadFile(wstrPath(file), EFileKind::LogoImage);
    // Clearing the original after the copy shows that the copy holds its own bytes.
    CFileData copy(blob);
    blob.vClear();
    EXPECT_EQ(blob.m_ulSize, 0u);
    EXPECT_TRUE(blob.m_strName.bIsEmpty());
    ASSERT_EQ(copy.m_ulSize, 5u);
    EXPECT_EQ(std::memcmp(copy.m_pchData.get(), "hello", 5), 0);
    blob = copy;
    EXPECT_EQ(blob.m_ulSize, 5u);
    // Equal content in different buffers: assignment copies the data as well, so clearing or
    // reloading one blob cannot affect the other.
    EXPECT_NE(blob.m_pchData.get(), copy.m_pchData.get());
}

// Archive header word 2, then: int32 version 1; name (int32 1, int32 length, bytes); int32 size; bytes.
const std::vector<uint8_t> kBlobBytes = {
    0x02, 0x00, 0x00, 0x00,                               // archive header
    0x01, 0x00, 0x00, 0x00,                               // version 1
    0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,       // name: version 1, length 5
    'c',  '.',  'p',  'n',  'g',  0x03, 0x00, 0x00, 0x00, // size 3
    0xAA, 0x00, 0x55,
};

TEST_F(FileDataTest, ArchiveFormStoresAndLoadsTheHandWrittenBytes)
{
    CFileData blob;
    vLoadFrom(blob, kBlobBytes);
    EXPECT_EQ(blob.m_strName.m_strString, "c.png");
    ASSERT_EQ(blob.m_ulSize, 3u);
    EXPECT_EQ(blob.m_pchData[0], 0xAA);
    EXPECT_EQ(blob.m_pchData[1], 0x00);
    EXPECT_EQ(blob.m_pchData[2], 0x55);
    // Storing what was just loaded must give the same bytes again, so loading and storing agree on
    // the order and width of every field.
    EXPECT_EQ(vecStored(blob), kBlobBytes);

    CFileData empty;
    // An empty blob still writes a full record of 20 bytes: the header, version 1, the name's
    // version 1 and length 0, and size 0.
    EXPECT_EQ(vecStored(empty),
              (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FileDataTest, CorruptArchivesLoadAsAnEmptyBlob)
{
    auto version2 = kBlobBytes;
    // The header takes bytes 0 to 3, so byte 4 is the lowest byte of the version. The name's own
    // version starts at byte 8 and stays 1.
    version2[4] = 2;
    auto negative = kBlobBytes;
    // The name's five bytes lie at 16 to 20, which puts the little-endian size at 21 to 24 and the
    // data at 25 to 27. A change to the record's layout moves these offsets.
    negative[21] = negative[22] = negative[23] = negative[24] = 0xFF; // size -1
    auto huge = kBlobBytes;
    // Setting the highest byte keeps the size positive, so a check for negative values does not
    // catch it. It has to be compared with the three bytes that are left.
    huge[24] = 0x7F; // size 0x7F000003
    auto truncated = kBlobBytes;
    // The size field still says 3 but two bytes remain: the smallest possible shortfall.
    truncated.pop_back();
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"version 2", version2},
        {"negative size", negative},
        {"size beyond the data", huge},
        {"data cut short", truncated},
    };
    for (const auto& c : cases)
    {
        CFileData blob;
        vLoadFrom(blob, kBlobBytes); // filled first: a bad record must not leave the old blob behind
        vLoadFrom(blob, c.bytes);
        EXPECT_EQ(blob.m_ulSize, 0u) << c.name;
        EXPECT_EQ(blob.m_pchData, nullptr) << c.name;
        // In these records the name is intact and comes before the damage to size or data, so a
        // name already read has to be cleared again.
        EXPECT_TRUE(blob.m_strName.bIsEmpty()) << c.name;
    }
}

// ---------------------------------------------------------------- list access

TEST(PlatformServicesList, VectorGetAtIsBoundsChecked)
{
    int a = 1, b = 2;
    std::vector<int*> v{&a, &b};
    EXPECT_EQ(pcVectorGetAt(v, 0), &a);
    EXPECT_EQ(pcVectorGetAt(v, 1), &b);
    // 2 equals the size and is the first index outside; the next line tries the largest 32-bit
    // index, which must not wrap round to a valid one.
    EXPECT_EQ(pcVectorGetAt(v, 2), nullptr);
    EXPECT_EQ(pcVectorGetAt(v, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(pcVectorGetAt(std::vector<int*>{}, 0), nullptr);
}

// ---------------------------------------------------------------- the headless recorder itself

TEST(HeadlessPlatformServices, RecordsMessagesFromOtherThreadsAndWaitsWithADeadline)
{
    CHeadlessPlatformServices platform;
    std::thread::id worker;
    std::thread t(
        [&]
        {
            // Written by the worker and read by the test after join(), which makes the access
            // ordered without a lock.
            worker = std::this_thread::get_id();
            PostUIMessage(nullptr, UIMSG_REDRAW_RACK, 1, 2);
            SendUIMessage(nullptr, UIMSG_REDRAW_PANEL_ALL, 3, 0);
            PostUIMessage(nullptr, UIMSG_REDRAW_MAIN_VIEW_RECT, 0,
                          reinterpret_cast<uintptr_t>(new CXPRect{1, 2, 3, 4}));
        });
    // The worker issues this message last, so once it has arrived the other two are already
    // recorded, and the list has a fixed order and length.
    ASSERT_TRUE(platform.bWaitForMessage(UIMSG_REDRAW_MAIN_VIEW_RECT, 5s));
    t.join();
    auto all = platform.vecMessages();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FALSE(all[0].bSent);
    EXPECT_TRUE(all[1].bSent);
    EXPECT_EQ(all[1].ullData1, 3u);
    EXPECT_EQ(all[0].cThread, worker);
    ASSERT_NE(all[2].pcRect(), nullptr);
    EXPECT_EQ(*all[2].pcRect(), (CXPRect{1, 2, 3, 4}));

    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform.bWaitForMessage(UIMSG_ADD_DEVICE, 50ms));
    // Shows that the wait really lasted until its deadline instead of returning at once; the bound
    // is 5 ms below the 50 ms asked for to leave some slack.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 45ms);
    // One such message was recorded above, but the last argument asks for two, so the wait still
    // runs out.
    EXPECT_FALSE(platform.bWaitForMessage(UIMSG_REDRAW_RACK, 10ms, 2));
}

TEST(HeadlessPlatformServices, InstallsItselfAndRestoresThePreviousImplementation)
{
    // Whatever is installed before the test, possibly nothing, is the value to return to, so the
    // test does not depend on how it was started.
    IPlatformServices* before = pcGetPlatformServices();
    {
        CHeadlessPlatformServices outer;
        EXPECT_EQ(pcGetPlatformServices(), &outer);
        {
            CHeadlessPlatformServices inner;
            EXPECT_EQ(pcGetPlatformServices(), &inner);
        }
        EXPECT_EQ(pcGetPlatformServices(), &outer);
    }
    EXPECT_EQ(pcGetPlatformServices(), before);
}

TEST(HeadlessPlatformServices, DialogScriptsRunOutIntoCancel)
{
    CHeadlessPlatformServices platform;
    platform.vQueueLockCode(1234);
    platform.vQueueGoOnlineChoice({1, 2, true});
    platform.vQueueGlobalPresetAnswer(5);
    platform.vQueueFolderChoice(L"/x");
    EXPECT_EQ(nRunLockCodeDialog(nullptr, "Enter lock code to load remote file"), 1234);
    // The single queued code is used up, so this call gets the cancel value. Its title is recorded
    // all the same, as the list below shows.
    EXPECT_EQ(nRunLockCodeDialog(nullptr, "Enter lock code to delete remote file"), -1);
    EXPECT_EQ(platform.vecLockCodeTitles(),
              (std::vector<std::string>{"Enter lock code to load remote file",
                                        "Enter lock code to delete remote file"}));
    auto c = cRunGoOnlineDialog();
    EXPECT_EQ(c.iResult, 1);
    EXPECT_EQ(c.ulOnlineMode, 2u);
    EXPECT_TRUE(c.bRemember);
    EXPECT_EQ(cRunGoOnlineDialog().iResult, 0);
    EXPECT_EQ(nRunGlobalPresetDialog(), 5);
    EXPECT_EQ(nRunGlobalPresetDialog(), 0);
    EXPECT_EQ(strChooseFolder(nullptr), L"/x");
    EXPECT_EQ(strChooseFolder(nullptr), L"");
    vRequestFileSave();
    vRequestFileSave();
    vShowDeviceMenu();
    // Commands are kept by name in call order: repeated calls are counted one by one, and the
    // latest is at the back.
    EXPECT_EQ(platform.nCommandCount("vRequestFileSave"), 2u);
    EXPECT_EQ(platform.vecCommands().back(), "vShowDeviceMenu");
}
