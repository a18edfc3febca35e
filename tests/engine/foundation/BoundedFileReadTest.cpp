// The size limits of the files the program reads: checked before a byte is read, with the reason.

#include "foundation/BoundedFileRead.h"

#include "ArchiveTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A sparse file of the size: no disk space, and nothing to read for a reader that stops in time.
std::string strSparse(const std::filesystem::path& p, uint64_t ullSize)
{
    // The file must exist before resize_file can stretch it, so an empty one is created and closed
    // first. Opening for output also empties a file left under the same name, which lets a loop
    // reuse one path.
    std::ofstream(p, std::ios::binary).close();
    std::filesystem::resize_file(p, ullSize);
    return p.string();
}
} // namespace

TEST(BoundedFileRead, SizesAreWrittenForPeople)
{
    // An exact multiple of a unit prints without decimals, anything else with one: 1536 / 1024
    // gives "1.5 KB", while one byte more than 3 GB gives "3.0 GB" instead of "3 GB".
    // 3,300,000,000 / 2^30 is about 3.07 and prints as 3.1.
    const struct
    {
        uint64_t ullBytes;
        const char* pszText;
    } aRows[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {50 * 1024, "50 KB"},
        {1536, "1.5 KB"},
        {16ull << 20, "16 MB"},
        {3ull << 30, "3 GB"},
        {(3ull << 30) + 1, "3.0 GB"},
        {3'300'000'000ull, "3.1 GB"},
    };
    for (const auto& r : aRows)
        EXPECT_EQ(strFormatFileSize(r.ullBytes), r.pszText) << r.ullBytes;
}

TEST(BoundedFileRead, EveryKindRefusesAFileOverItsLimitBeforeReading)
{
    CTempDir dir;
    for (const EFileKind eKind :
         {EFileKind::Preferences, EFileKind::PINLockout, EFileKind::SystemFile, EFileKind::FamilyFile,
          EFileKind::ModuleFile, EFileKind::ModuleLibrary, EFileKind::LogoImage, EFileKind::Image,
          EFileKind::FirmwareImage, EFileKind::DisplayImage})
    {
        const uint64_t ullMax = ullGetFileSizeLimit(eKind);
        SCOPED_TRACE(pszGetFileKindName(eKind));
        // Holds each kind's limit between 50 KB and 256 MB, both ends included.
        EXPECT_GE(ullMax, 50u * 1024);
        EXPECT_LE(ullMax, 256ull << 20);
        // The limit itself is still allowed; the refusal starts one byte above it.
        const std::string strAt = strSparse(dir / "at", ullMax);
        EXPECT_EQ(strCheckFileToRead(strAt, eKind), "");
        const std::string strOver = strSparse(dir / "over", ullMax + 1);
        EXPECT_EQ(strCheckFileToRead(strOver, eKind),
                  std::string("it is too big for a ") + pszGetFileKindName(eKind) + " (" +
                      strFormatFileSize(ullMax + 1) + "; at most " + strFormatFileSize(ullMax) + ")");
        // Filled beforehand, so that finding it empty proves the refused read cleared the caller's
        // old data.
        std::vector<uint8_t> vec{1, 2, 3};
        EXPECT_NE(strReadWholeFile(strOver, eKind, vec), "");
        EXPECT_TRUE(vec.empty());
    }
    // A 3 GB "firmware image" is refused at once.
    EXPECT_EQ(strCheckFileToRead(strSparse(dir / "huge.bin", 3ull << 30), EFileKind::FirmwareImage),
              "it is too big for a firmware image (3 GB; at most 64 MB)");
}

TEST(BoundedFileRead, WholeFilesAndTailsAreReadWithinTheirLimits)
{
    CTempDir dir;
    vWriteFile(dir / "f", Bytes{'a', 'b', '\n', 'c'});
    std::vector<uint8_t> vec;
    EXPECT_EQ(strReadWholeFile((dir / "f").string(), EFileKind::Preferences, vec), "");
    EXPECT_EQ(vec, (Bytes{'a', 'b', '\n', 'c'}));
    std::string str;
    EXPECT_EQ(strReadWholeFile((dir / "f").string(), EFileKind::Preferences, str), "");
    EXPECT_EQ(str, "ab\nc");

    // Starts as true, so the false expected below can only have been set by the call.
    bool bCut = true;
    EXPECT_EQ(strReadFileTail((dir / "f").string(), 10, str, bCut), "");
    EXPECT_EQ(str, "ab\nc");
    EXPECT_FALSE(bCut);
    // The last 2 of the 4 bytes are the line feed and 'c': the tail is counted in bytes and does
    // not move to the start of a line.
    EXPECT_EQ(strReadFileTail((dir / "f").string(), 2, str, bCut), "");
    EXPECT_EQ(str, "\nc");
    EXPECT_TRUE(bCut);
    // No file yet: nothing, and no reason.
    EXPECT_EQ(strReadFileTail((dir / "none").string(), 2, str, bCut), "");
    // str still held the tail of the previous call, so a missing file must empty it.
    EXPECT_EQ(str, "");

    // What is not a file says so.
    EXPECT_EQ(strReadWholeFile((dir / "none").string(), EFileKind::Preferences, vec),
              "the file does not exist");
    // With true as third argument a missing file is accepted, where the read above gives a reason.
    EXPECT_EQ(strCheckFileToRead((dir / "none").string(), EFileKind::Preferences, true), "");
    EXPECT_EQ(strReadWholeFile(dir.path().string(), EFileKind::Preferences, vec),
              "it is a folder, not a file");
    EXPECT_EQ(strReadFileTail(dir.path().string(), 2, str, bCut), "it is a folder, not a file");
}
