/*
 * Checks the archive that stores and loads binary data in memory or in a file, and the functions
 * that replace a file by way of an archive. An archive either stores or loads; it begins with a
 * 4-byte header, and after a failed read it stays failed, so callers can read a row of fields and
 * ask bIsGood once at the end. The expected bytes are built by hand, which pins the format apart
 * from the code that writes it. The file store tests look at the target, at leftover temporaries,
 * and at links, permissions and owner. Some of them fork, because limits, user changes and kills
 * must not hit the test process itself.
 */
#include "foundation/XPArchive.h"

#include "ArchiveTestUtil.h"
#include "foundation/RegularFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace
{
// The archive and bStoreFileSafely take wide paths, while the tests build theirs with
// std::filesystem.
std::wstring wPath(const std::filesystem::path& p)
{
    return p.wstring();
}
} // namespace

// ---------------------------------------------------------------- memory archives

TEST(XPArchiveMemory, FreshStoreHoldsOnlyTheHeader)
{
    CXPArchive ar;
    EXPECT_TRUE(ar.bIsStoring());
    EXPECT_EQ(ar.m_ulHeader, 2u);
    // The header is written as soon as the archive is made, so a fresh one already stands at 4.
    EXPECT_EQ(ar.ulGetPosition(), 4u);
    int32_t len = -1;
    // Gives back a new[] copy of the whole stream and sets len to its size. The caller has to
    // delete[] it.
    uint8_t* p = ar.pchCopyStreamData(len);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, p + len), cHeader().v());
    delete[] p;
}

TEST(XPArchiveMemory, RawEncodingsAreLittleEndian)
{
    const Bytes blob = vecStore(
        [](CXPArchive& ar)
        {
            ar.vWriteInt32(-2);
            ar.vWriteUInt32(0x11223344);
            ar.vWriteInt64(0x0102030405060708LL);
            ar.vWriteUInt8(0xAB);
            ar.vWriteBool(true);
            ar.vWriteBool(false);
            ar.vWriteBytes("xyz", 3);
        });
    // The first four bytes are the header, 2. Then come -2 as FE FF FF FF and the larger values
    // with their lowest byte first. vWriteBytes adds no length, so the reader must know that three
    // bytes follow.
    const Bytes expected = {0x02, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x44, 0x33, 0x22, 0x11, 0x08,
                            0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xAB, 0x01, 0x00, 'x',  'y',  'z'};
    EXPECT_EQ(blob, expected);

    CXPArchive ar(blob.data(), int(blob.size()));
    EXPECT_TRUE(ar.bIsLoading());
    EXPECT_EQ(ar.m_ulHeader, 2u);
    int32_t l = 0;
    uint32_t ul = 0;
    int64_t ll = 0;
    uint8_t uc = 0;
    // Each flag starts as the opposite of what is stored, so a read that returned true without
    // setting it would be noticed.
    bool b1 = false, b2 = true;
    char ach[3] = {};
    EXPECT_TRUE(ar.bReadInt32(l));
    EXPECT_TRUE(ar.bReadUInt32(ul));
    EXPECT_TRUE(ar.bReadInt64(ll));
    EXPECT_TRUE(ar.bReadUInt8(uc));
    EXPECT_TRUE(ar.bReadBool(b1));
    EXPECT_TRUE(ar.bReadBool(b2));
    EXPECT_TRUE(ar.bReadBytes(ach, 3));
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ul, 0x11223344u);
    EXPECT_EQ(ll, 0x0102030405060708LL);
    EXPECT_EQ(uc, 0xAB);
    EXPECT_TRUE(b1);
    EXPECT_FALSE(b2);
    EXPECT_EQ(std::string(ach, 3), "xyz");
    // Reading exactly to the end is no failure: nothing remains and the archive is still good.
    EXPECT_EQ(ar.ullGetRemaining(), 0u);
    EXPECT_EQ(ar.ulGetPosition(), blob.size());
    EXPECT_TRUE(ar.bIsGood());
}

TEST(XPArchiveMemory, XferWritesInStoreModeAndReadsInLoadMode)
{
    int32_t l = 5;
    uint32_t ul = 6;
    int64_t ll = -7;
    uint8_t uc = 8;
    int8_t c = -9;
    bool b = true;
    const Bytes blob = vecStore(
        [&](CXPArchive& ar)
        {
            // bXfer writes or reads depending on the archive's mode, so one serialize function can
            // serve both ways and the order of the fields cannot drift apart.
            EXPECT_TRUE(ar.bXfer(l));
            EXPECT_TRUE(ar.bXfer(ul));
            EXPECT_TRUE(ar.bXfer(ll));
            EXPECT_TRUE(ar.bXfer(uc));
            EXPECT_TRUE(ar.bXfer(c));
            EXPECT_TRUE(ar.bXfer(b));
        });
    EXPECT_EQ(blob.size(), 4u + 4 + 4 + 8 + 1 + 1 + 1);
    // Clears the variables, because the load below goes into the same ones and stale values would
    // pass for loaded ones.
    l = 0, ul = 0, ll = 0, uc = 0, c = 0, b = false;
    CXPArchive ar(blob.data(), int(blob.size()));
    EXPECT_TRUE(ar.bXfer(l) && ar.bXfer(ul) && ar.bXfer(ll) && ar.bXfer(uc) && ar.bXfer(c) && ar.bXfer(b));
    EXPECT_EQ(l, 5);
    EXPECT_EQ(ul, 6u);
    EXPECT_EQ(ll, -7);
    EXPECT_EQ(uc, 8);
    EXPECT_EQ(c, -9);
    EXPECT_TRUE(b);
    EXPECT_FALSE(ar.bXfer(l)); // nothing left
}

TEST(XPArchiveMemory, HeaderIsNotChecked)
{
    const Bytes blob = CBytes().i32(0x12345678).i32(42).v();
    CXPArchive ar(blob.data(), int(blob.size()));
    // The number found is kept in m_ulHeader and the load goes on. A caller that cares about the
    // header has to compare it itself.
    EXPECT_EQ(ar.m_ulHeader, 0x12345678u);
    int32_t v = 0;
    EXPECT_TRUE(ar.bReadInt32(v));
    EXPECT_EQ(v, 42);
}

TEST(XPArchiveMemory, ShortReadLeavesTargetAndFailsEveryLaterRead)
{
    // Two bytes are left where an int32 needs four. The value is not filled in part, so v stays
    // 77.
    const Bytes blob = cHeader().u8(1).u8(2).v();
    CXPArchive ar(blob.data(), int(blob.size()));
    EXPECT_EQ(ar.ullGetRemaining(), 2u);
    int32_t v = 77;
    EXPECT_FALSE(ar.bReadInt32(v));
    EXPECT_EQ(v, 77);
    EXPECT_FALSE(ar.bIsGood());
    // The two bytes are still there, but a failed archive reads nothing more.
    uint8_t uc = 9;
    EXPECT_FALSE(ar.bReadUInt8(uc));
    EXPECT_EQ(uc, 9);
    // Once failed, the archive reports 0 for both the remaining bytes and the position, so neither
    // can be used to find the place of the failure.
    EXPECT_EQ(ar.ullGetRemaining(), 0u);
    EXPECT_EQ(ar.ulGetPosition(), 0u);
}

TEST(XPArchiveMemory, BlocksShorterThanTheHeader)
{
    // Both lengths are below the 4 bytes of the header, so the archive has failed before the first
    // read.
    for (int len : {0, 3})
    {
        const uint8_t data[4] = {2, 0, 0, 0};
        CXPArchive ar(data, len);
        EXPECT_FALSE(ar.bIsGood()) << len;
        int32_t v = 5;
        EXPECT_FALSE(ar.bReadInt32(v));
        EXPECT_EQ(v, 5);
    }
    // A null pointer with a length that looks right, and below it a real pointer with a negative
    // length: both must be refused before a byte is looked at.
    CXPArchive arNull(nullptr, 100);
    EXPECT_FALSE(arNull.bIsGood());
    CXPArchive arNegative("abcd", -1);
    EXPECT_FALSE(arNegative.bIsGood());
}

TEST(XPArchiveMemory, HugeRawReadDoesNotTouchTheBuffer)
{
    const Bytes blob = cHeader().i32(1).v();
    CXPArchive ar(blob.data(), int(blob.size()));
    uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The length is 2 to the power of 40 with 4 bytes left. Its lower 32 bits are all zero, so a
    // length cut to 32 bits would look like an empty read and succeed.
    EXPECT_FALSE(ar.bReadBytes(buf, size_t(1) << 40));
    EXPECT_EQ(buf[0], 1);
    EXPECT_FALSE(ar.bIsGood());
}

TEST(XPArchiveMemory, WritesToALoadArchiveAreDropped)
{
    const Bytes blob = cHeader().i32(3).v();
    CXPArchive ar(blob.data(), int(blob.size()));
    // The write changes neither the data nor the position and does not fail the archive, as the
    // read after it shows.
    ar.vWriteInt32(99);
    int32_t v = 0;
    EXPECT_TRUE(ar.bReadInt32(v));
    EXPECT_EQ(v, 3);
    // And a store archive reads nothing.
    CXPArchive st;
    EXPECT_FALSE(st.bReadInt32(v));
    EXPECT_EQ(st.ullGetRemaining(), 0u);
}

TEST(XPArchiveMemory, GetBuffer)
{
    CXPArchive ar;
    ar.vWriteInt32(0x0A0B0C0D);
    ASSERT_EQ(ar.ulGetPosition(), 8u);
    // The arguments are the length and then the offset. The result is a copy made with new[] that
    // the caller deletes.
    uint8_t* p = ar.pchGetBuffer(ar.ulGetPosition(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, p + 8), cHeader().i32(0x0A0B0C0D).v());
    delete[] p;

    // The stream is 02 00 00 00 0D 0C 0B 0A, so two bytes from offset 5 are 0C 0B.
    p = ar.pchGetBuffer(2, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, p + 2), (Bytes{0x0C, 0x0B}));
    delete[] p;

    // The stream is 8 bytes long. One byte too many and a start at the very end give null. The two
    // calls with 0xFFFFFFFF would wrap in a 32-bit sum, to 0 and to 1, and pass a check that
    // simply adds length and offset.
    EXPECT_EQ(ar.pchGetBuffer(9, 0), nullptr);
    EXPECT_EQ(ar.pchGetBuffer(1, 8), nullptr);
    EXPECT_EQ(ar.pchGetBuffer(1, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(ar.pchGetBuffer(0xFFFFFFFF, 2), nullptr);

    // Only a memory-store archive has a buffer to give.
    const Bytes blob = cHeader().v();
    CXPArchive load(blob.data(), int(blob.size()));
    EXPECT_EQ(load.pchGetBuffer(4, 0), nullptr);
}

TEST(XPArchiveMemory, CopyStreamDataTakesEverythingWhateverThePosition)
{
    const Bytes blob = cHeader().i32(1).i32(2).v();
    CXPArchive ar(blob.data(), int(blob.size()));
    int32_t v;
    // Moves the position to the middle, so that the copy below can be seen not to start there.
    ar.bReadInt32(v);
    int32_t len = 0;
    uint8_t* p = ar.pchCopyStreamData(len);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, p + len), blob);
    delete[] p;
    // Reading goes on where it was.
    EXPECT_TRUE(ar.bReadInt32(v));
    EXPECT_EQ(v, 2);
}

// ---------------------------------------------------------------- strings

TEST(XPArchiveStrings, ByteStringForm)
{
    const Bytes blob = vecStore(
        [](CXPArchive& ar)
        {
            vArchiveWriteString(ar, "");
            vArchiveWriteString(ar, std::string("a\0b", 3));
        });
    // A string is its length as an int32 and then its bytes, without an ending zero. An empty one
    // is just the length 0, and a zero inside the text is kept.
    EXPECT_EQ(blob, cHeader().i32(0).i32(3).u8('a').u8(0).u8('b').v());

    CXPArchive ar(blob.data(), int(blob.size()));
    // One target starts with old text to show that loading an empty string really empties it.
    std::string a = "old", b;
    vArchiveReadString(ar, a);
    vArchiveReadString(ar, b);
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, std::string("a\0b", 3));
}

TEST(XPArchiveStrings, CorruptByteStringLengthsLeaveTheTargetAndFailTheArchive)
{
    // Three bytes follow the length. The lengths are one more than that, the largest positive
    // value, and two negative ones that would be huge if taken as unsigned. Each has to be refused
    // before memory is set aside for it.
    for (int32_t len : {4, 0x7FFFFFFF, -1, int32_t(0x80000000)})
    {
        const Bytes blob = cHeader().i32(len).raw("abc").v();
        CXPArchive ar(blob.data(), int(blob.size()));
        std::string s = "old";
        vArchiveReadString(ar, s);
        EXPECT_EQ(s, "old") << len;
        EXPECT_FALSE(ar.bIsGood()) << len;
    }
}

TEST(XPArchiveStrings, WideStringIsStoredInItsUTF8ByteLength)
{
    // e-acute (2 bytes), euro sign (3 bytes), G clef (4 bytes): 3 characters, 9 bytes.
    const std::wstring w = L"\u00E9\u20AC\U0001D11E";
    const Bytes blob = vecStore([&](CXPArchive& ar) { vArchiveWriteWString(ar, w); });
    // The length field says 9, the number of bytes that follow, and not the number of characters.
    EXPECT_EQ(blob, cHeader().i32(9).raw(Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9D, 0x84, 0x9E}).v());

    CXPArchive ar(blob.data(), int(blob.size()));
    std::wstring loaded = L"old";
    vArchiveReadWString(ar, loaded);
    EXPECT_EQ(loaded, w);
}

TEST(XPArchiveStrings, InvalidUTF8ThrowsAndLeavesTheTarget)
{
    // 0xC3 opens a two-byte sequence, but 0x28 cannot be its second byte. The length itself is
    // right, so this is damage in the text and not in the layout.
    const Bytes blob = cHeader().i32(2).u8(0xC3).u8(0x28).i32(7).v();
    CXPArchive ar(blob.data(), int(blob.size()));
    std::wstring w = L"old";
    // Unlike a bad length, which fails the archive without a throw, bad text throws and leaves the
    // archive good. Callers have to be ready for both.
    EXPECT_THROW(vArchiveReadWString(ar, w), std::range_error);
    EXPECT_EQ(w, L"old");
    // The field was consumed; the record may go on reading.
    int32_t v = 0;
    EXPECT_TRUE(ar.bReadInt32(v));
    EXPECT_EQ(v, 7);
}

TEST(XPArchiveStrings, WideStringLengthBeyondDataFails)
{
    const Bytes blob = cHeader().i32(1000).raw("abc").v();
    CXPArchive ar(blob.data(), int(blob.size()));
    std::wstring w = L"old";
    // The length is checked against the three bytes that are left, so this returns with the
    // archive failed and does not throw.
    vArchiveReadWString(ar, w);
    EXPECT_EQ(w, L"old");
    EXPECT_FALSE(ar.bIsGood());
}

// ---------------------------------------------------------------- file archives

TEST(XPArchiveFile, StoreWithoutRecordsHoldsTheHeader)
{
    CTempDir dir;
    const auto path = dir / "empty.bin";
    {
        // The inner block ends the archive's life before the file is read back; without a call to
        // bClose, it is the destructor that brings the last bytes to disk.
        CXPArchive ar(wPath(path), CXPArchive::eStore);
        EXPECT_EQ(ar.m_ulHeader, 2u);
        EXPECT_EQ(ar.ulGetPosition(), 4u);
    }
    EXPECT_EQ(vecReadFile(path), cHeader().v());
}

TEST(XPArchiveFile, StoreTruncatesAndRoundTrips)
{
    CTempDir dir;
    const auto path = dir / "data.bin";
    // The old content is 100 bytes and the new one only 15, so a store that did not cut the file
    // would leave old bytes at the end.
    vWriteFile(path, Bytes(100, 0xEE));
    {
        CXPArchive ar(wPath(path), CXPArchive::eStore);
        ar.vWriteInt32(-1);
        vArchiveWriteString(ar, "abc");
        // The result of bClose tells whether the data reached the file; bytes can be kept back
        // until then.
        EXPECT_TRUE(ar.bClose());
    }
    EXPECT_EQ(vecReadFile(path), cHeader().i32(-1).str("abc").v());

    CXPArchive ar(wPath(path), CXPArchive::eLoad);
    EXPECT_EQ(ar.m_ulHeader, 2u);
    EXPECT_EQ(ar.ulGetPosition(), 4u);
    // Of the file's 15 bytes the header has been read when the archive opens, which leaves 4 for
    // the number and 4 + 3 for the string.
    EXPECT_EQ(ar.ullGetRemaining(), 11u);
    int32_t v = 0;
    std::string s;
    EXPECT_TRUE(ar.bReadInt32(v));
    vArchiveReadString(ar, s);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(s, "abc");
    EXPECT_TRUE(ar.bIsGood());
    uint8_t uc = 0;
    EXPECT_FALSE(ar.bReadUInt8(uc));
}

// Many small values and blocks larger than anything the archive keeps back reach the file whole and
// in order, whatever the sizes around the archive's own buffering.
TEST(XPArchiveFile, LongStoresOfSmallValuesAndLargeBlocksRoundTrip)
{
    CTempDir dir;
    const auto path = dir / "long.bin";
    const Bytes big(100000, 0x5A);
    const Bytes mid(65533, 0xC3);
    CBytes expected = cHeader();
    {
        CXPArchive ar(wPath(path), CXPArchive::eStore);
        for (int32_t i = 0; i < 20000; ++i)
        {
            ar.vWriteInt32(i * 7 - 3);
            expected.i32(i * 7 - 3);
        }
        for (const Bytes* b : {&big, &mid, &big})
        {
            // The single byte before each block moves it off the 4-byte steps of the values
            // before, so the blocks start at odd places in the archive's buffer.
            ar.vWriteUInt8(0x11);
            ar.vWriteBytes(b->data(), b->size());
            expected.u8(0x11).raw(*b);
        }
        ar.vWriteInt32(-1);
        expected.i32(-1);
        // The position counts what was written to the archive, including bytes that have not yet
        // reached the file.
        EXPECT_EQ(ar.ulGetPosition(), expected.size());
        EXPECT_TRUE(ar.bClose());
    }
    EXPECT_EQ(vecReadFile(path), expected.v());
}

// A file is read in large pieces: values and blocks that straddle the pieces' edges, and blocks
// larger than a piece, come back exactly as the bytes were written by hand.
TEST(XPArchiveFile, ValuesAndBlocksAcrossTheReadPiecesLoadExactly)
{
    CTempDir dir;
    const auto path = dir / "pieces.bin";
    Bytes big(150000);
    // The step 31 is odd, so the pattern repeats only after 256 bytes and neighbours differ. A
    // piece that was shifted, lost or read twice would show.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 31 + 7);
    CBytes bytes = cHeader();
    for (int32_t i = 0; i < 20000; ++i)
        bytes.i32(i * 7 - 3);
    bytes.u8(0x11).raw(std::string(big.begin(), big.end())).u8(0x22);
    for (int32_t i = 0; i < 5000; ++i)
        bytes.i32(-i);
    vWriteFile(path, bytes.v());

    CXPArchive ar(wPath(path), CXPArchive::eLoad);
    int32_t l = 0;
    for (int32_t i = 0; i < 20000; ++i)
    {
        // ASSERT stops at the first wrong value; after one slip the thousands that follow would be
        // wrong as well.
        ASSERT_TRUE(ar.bReadInt32(l));
        ASSERT_EQ(l, i * 7 - 3) << i;
    }
    uint8_t uc = 0;
    ASSERT_TRUE(ar.bReadUInt8(uc));
    EXPECT_EQ(uc, 0x11);
    Bytes back(big.size());
    // One read of 150000 bytes that begins after 80005 bytes of the file, so neither its start nor
    // its length is a round number.
    ASSERT_TRUE(ar.bReadBytes(back.data(), back.size()));
    EXPECT_EQ(back, big);
    ASSERT_TRUE(ar.bReadUInt8(uc));
    EXPECT_EQ(uc, 0x22);
    for (int32_t i = 0; i < 5000; ++i)
    {
        ASSERT_TRUE(ar.bReadInt32(l));
        ASSERT_EQ(l, -i) << i;
    }
    EXPECT_EQ(ar.ullGetRemaining(), 0u);
    EXPECT_FALSE(ar.bReadUInt8(uc));
    EXPECT_FALSE(ar.bIsGood());
}

// A file cut short after it was opened fails the read that finds its end, and every later one.
TEST(XPArchiveFile, AFileCutShortWhileReadFailsTheArchive)
{
    CTempDir dir;
    const auto path = dir / "cut.bin";
    CBytes bytes = cHeader();
    for (int32_t i = 0; i < 100000; ++i)
        bytes.i32(i);
    vWriteFile(path, bytes.v());

    CXPArchive ar(wPath(path), CXPArchive::eLoad);
    // Leaves the header and the first 50000 numbers, 200004 of 400004 bytes. The size that was
    // found when the file was opened is no longer true.
    std::filesystem::resize_file(path, 4 + 4 * 50000);
    int32_t l = 0;
    int32_t nRead = 0;
    while (ar.bReadInt32(l))
    {
        ASSERT_EQ(l, nRead);
        ++nRead;
    }
    // The numbers before the cut all arrive, and the read that meets the new end is the first to
    // fail.
    EXPECT_EQ(nRead, 50000);
    EXPECT_FALSE(ar.bIsGood());
    EXPECT_FALSE(ar.bReadInt32(l));
}

// A write the file system refuses (here: beyond the process's file size limit) is reported when the
// archive is closed, though the data was smaller than what the archive keeps back before writing.
TEST(XPArchiveFile, AWriteTheFileSystemRefusesFailsTheClose)
{
    CTempDir dir;
    const auto path = dir / "limited.bin";
    // The size limit holds for a whole process, so a child sets it and the test process keeps its
    // own. The result comes back as the exit code.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // By default this signal ends the process when a write goes past the limit. Ignored, it
        // lets the write fail with an error that the archive can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit cLimit
        {
            1000, 1000
        };
        if (setrlimit(RLIMIT_FSIZE, &cLimit) != 0)
            _exit(2);
        CXPArchive ar(wPath(path), CXPArchive::eStore);
        // With the header this makes 4004 bytes, well over the limit of 1000.
        for (int32_t i = 0; i < 1000; ++i)
            ar.vWriteInt32(i);
        // The archive must still be good here, as nothing has reached the file yet, and bClose
        // must then return false. _exit leaves without running destructors or the exit handlers
        // copied from the test process.
        _exit(!ar.bIsGood() ? 3 : ar.bClose() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the close reported success; 2: no limit; 3: failed before the close";
}

TEST(XPArchiveFile, NonAsciiPath)
{
    CTempDir dir;
    // The accented letters have to be converted to the file system's encoding in the same way for
    // storing and for loading, or the second open would not find the file.
    const std::wstring path = wPath(dir.path()) + L"/pr\u00E9f\u00E9rences.dat";
    {
        CXPArchive ar(path, CXPArchive::eStore);
        ar.vWriteInt32(12);
    }
    CXPArchive ar(path, CXPArchive::eLoad);
    int32_t v = 0;
    EXPECT_TRUE(ar.bReadInt32(v));
    EXPECT_EQ(v, 12);
}

TEST(XPArchiveFile, MissingFileReadsNothing)
{
    CTempDir dir;
    // The constructor does not throw for a missing file. It makes a failed load archive, so the
    // reads below do nothing and the targets keep their values.
    CXPArchive ar(wPath(dir / "missing.bin"), CXPArchive::eLoad);
    EXPECT_TRUE(ar.bIsLoading());
    EXPECT_FALSE(ar.bIsGood());
    EXPECT_EQ(ar.ulGetPosition(), 0u);
    EXPECT_EQ(ar.ullGetRemaining(), 0u);
    int32_t v = 31;
    std::string s = "keep";
    EXPECT_FALSE(ar.bReadInt32(v));
    vArchiveReadString(ar, s);
    EXPECT_EQ(v, 31);
    EXPECT_EQ(s, "keep");
    int32_t len = 5;
    EXPECT_EQ(ar.pchCopyStreamData(len), nullptr);
    // len is set to 0 and does not keep its 5, so a caller that looks only at the length does not
    // go wrong.
    EXPECT_EQ(len, 0);
}

TEST(XPArchiveFile, StoreIntoMissingFolderFailsQuietly)
{
    CTempDir dir;
    CXPArchive ar(wPath(dir / "no" / "such.bin"), CXPArchive::eStore);
    ar.vWriteInt32(1);
    EXPECT_FALSE(ar.bIsGood());
    EXPECT_EQ(ar.ulGetPosition(), 0u);
    // The failure at opening lasts: the write is dropped and the close reports false, so checking
    // the close alone is enough.
    EXPECT_FALSE(ar.bClose());
}

TEST(XPArchiveFile, CopyStreamDataOfFileArchives)
{
    CTempDir dir;
    const auto path = dir / "copy.bin";
    {
        CXPArchive ar(wPath(path), CXPArchive::eStore);
        ar.vWriteInt32(0x01020304);
        int32_t len = 0;
        // The copy is complete while the file is still open for storing, whether or not the bytes
        // have been written out.
        uint8_t* p = ar.pchCopyStreamData(len);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Bytes(p, p + len), cHeader().i32(0x01020304).v());
        delete[] p;
    }
    CXPArchive ar(wPath(path), CXPArchive::eLoad);
    int32_t v;
    ar.bReadInt32(v);
    int32_t len = 0;
    uint8_t* p = ar.pchCopyStreamData(len);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, p + len), cHeader().i32(0x01020304).v());
    delete[] p;
    EXPECT_EQ(ar.pchGetBuffer(4, 0), nullptr);
}

TEST(XPArchiveFile, LengthBeyondFileDataIsRefused)
{
    CTempDir dir;
    const auto path = dir / "short.bin";
    // The length claims 1 GB where three bytes follow. It is compared with what is left of the
    // file, not only checked for its sign.
    vWriteFile(path, cHeader().i32(0x40000000).raw("abc").v());
    CXPArchive ar(wPath(path), CXPArchive::eLoad);
    std::string s = "old";
    vArchiveReadString(ar, s);
    EXPECT_EQ(s, "old");
    EXPECT_FALSE(ar.bIsGood());
}

// ---------------------------------------------------------------- safe file store

TEST(StoreFileSafely, ReplacesTheFileWhenAllWasWritten)
{
    CTempDir dir;
    const auto path = dir / "target.dat";
    vWriteFile(path, Bytes{1, 2, 3});
    // The writer fills an archive it is given, and its result decides: true puts the new content
    // in place, false drops it.
    EXPECT_TRUE(bStoreFileSafely(wPath(path),
                                 [](CXPArchive& ar)
                                 {
                                     ar.vWriteInt32(9);
                                     return true;
                                 }));
    EXPECT_EQ(vecReadFile(path), cHeader().i32(9).v());
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(StoreFileSafely, FailedWriterLeavesTheOldFile)
{
    CTempDir dir;
    const auto path = dir / "target.dat";
    vWriteFile(path, Bytes{1, 2, 3});
    EXPECT_FALSE(bStoreFileSafely(wPath(path),
                                  [](CXPArchive& ar)
                                  {
                                      ar.vWriteInt32(9);
                                      return false;
                                  }));
    // An exception in the writer counts as a failure and does not reach the caller. The lambda
    // names its return type because it has no return statement to take it from.
    EXPECT_FALSE(bStoreFileSafely(wPath(path),
                                  [](CXPArchive& ar) -> bool
                                  {
                                      ar.vWriteInt32(9);
                                      throw std::runtime_error("writer failed");
                                  }));
    EXPECT_EQ(vecReadFile(path), (Bytes{1, 2, 3}));
    // One entry means that both failed saves cleared away their temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A file is saved only as large as a load of its kind accepts: one byte more and it would never open
// again, so the save fails, says why and leaves the old file. Exactly at the limit it saves and opens.
TEST(StoreFileSafely, AFilePastTheLimitOfItsKindIsNotWrittenAndTheOldOneStays)
{
    CTempDir dir;
    const auto path = dir / "AppPrefs.dat";
    vWriteFile(path, Bytes{1, 2, 3});
    const uint64_t ullLimit = ullGetFileSizeLimit(EFileKind::Preferences);
    // Together with the 4-byte header this body fills the file exactly to the limit.
    const std::vector<uint8_t> vecBody(size_t(ullLimit) - 4, 0x5A); // the header's 4 bytes and these
    // Makes a writer that adds nExtra bytes after the body. The count is copied into the inner
    // lambda, as the parameter is gone by the time the writer runs.
    auto fnWrite = [&](size_t nExtra)
    {
        return [&vecBody, nExtra](CXPArchive& ar)
        {
            ar.vWriteBytes(vecBody.data(), vecBody.size());
            for (size_t i = 0; i < nExtra; ++i)
                ar.vWriteUInt8(7);
            return true;
        };
    };
    // Starts as true, so a successful save has to set it to false and cannot just leave it.
    bool bTooBig = true;
    EXPECT_TRUE(bStoreFileSafely(wPath(path), fnWrite(0), EFileKind::Preferences, &bTooBig));
    EXPECT_FALSE(bTooBig);
    EXPECT_EQ(std::filesystem::file_size(path), ullLimit);
    CXPArchive arLoad(wPath(path), CXPArchive::eLoad, EFileKind::Preferences);
    EXPECT_TRUE(arLoad.bIsGood());
    EXPECT_EQ(arLoad.ullGetRemaining(), ullLimit - 4);

    for (size_t nExtra : {size_t(1), size_t(100000)})
    {
        // Puts the small file back before each round, because the save at the limit above has
        // replaced it.
        vWriteFile(path, Bytes{1, 2, 3});
        EXPECT_FALSE(bStoreFileSafely(wPath(path), fnWrite(nExtra), EFileKind::Preferences, &bTooBig));
        EXPECT_TRUE(bTooBig);
        EXPECT_EQ(vecReadFile(path), (Bytes{1, 2, 3}));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
    // A failure of another kind is not taken for the size.
    EXPECT_FALSE(bStoreFileSafely(
        wPath(path), [](CXPArchive&) { return false; }, EFileKind::Preferences, &bTooBig));
    // The flag was true after the loop, so this also shows that each call sets it anew.
    EXPECT_FALSE(bTooBig);
}

// A file reached through symbolic links (a show kept on a shared disk and linked into the user's
// folder, a relative link, a link to a link) is saved where it lives: the links stay links, and the
// file behind them holds the new content. A link whose file is not there yet gets it made.
TEST(StoreFileSafely, ASaveThroughSymbolicLinksReachesTheFileAndKeepsTheLinks)
{
    CTempDir dir;
    std::filesystem::create_directories(dir / "shared");
    const auto real = dir / "shared" / "show.qvl";
    vWriteFile(real, Bytes{1, 2, 3});
    std::filesystem::create_symlink(real, dir / "absolute.qvl");
    // A relative target counts from the folder of the link and not from the working directory, so
    // the save has to resolve it that way.
    std::filesystem::create_symlink(std::filesystem::path("shared") / "show.qvl", dir / "relative.qvl");
    std::filesystem::create_symlink(dir / "relative.qvl", dir / "chain.qvl");
    const auto fnWrite = [](int32_t v)
    {
        return [v](CXPArchive& ar)
        {
            ar.vWriteInt32(v);
            return true;
        };
    };

    int32_t v = 0;
    for (const char* pszLink : {"absolute.qvl", "relative.qvl", "chain.qvl"})
    {
        SCOPED_TRACE(pszLink);
        const auto link = dir / pszLink;
        // Each round writes a new number, so a save that went elsewhere would leave the number of
        // the round before in the real file.
        ASSERT_TRUE(bStoreFileSafely(wPath(link), fnWrite(++v)));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(vecReadFile(real), cHeader().i32(v).v());
        // Looks into the shared folder, where the real file lives, for a temporary left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shared"), {}), 1);
    }

    const auto dangling = dir / "later.qvl";
    // The target does not exist, only its folder does. The save has to follow the link and make
    // the file there, not put a file in place of the link.
    std::filesystem::create_symlink(dir / "shared" / "later.qvl", dangling);
    ASSERT_TRUE(bStoreFileSafely(wPath(dangling), fnWrite(7)));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(vecReadFile(dir / "shared" / "later.qvl"), cHeader().i32(7).v());

    // The log and text files go the same way.
    ASSERT_TRUE(bStoreBytesSafely(wPath(dir / "relative.qvl"), "text", false));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "relative.qvl"));
    // The bytes are stored as given, with no archive header before them.
    EXPECT_EQ(vecReadFile(real), (Bytes{'t', 'e', 'x', 't'}));
}

// A folder that takes no new file (a shared folder open for its files only) still lets a file the
// user may write be saved: in place, with the new content whole. A writer that fails leaves the file
// as it was, and a file the user may not write is not saved. Run as a user that is not the folder's
// owner, in a child process.
TEST(StoreFileSafely, AFileInAFolderClosedToNewFilesIsSavedInPlace)
{
    CTempDir dir;
    CTempDir scratch; // the system's temporary folder of the saving user
    const auto open = dir / "open.dat";
    const auto closed = dir / "closed.dat";
    // Twelve bytes, longer than the eight written later, so saving in place must also cut off the
    // old end.
    vWriteFile(open, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    vWriteFile(closed, Bytes{1, 2, 3});
    ASSERT_EQ(::chmod(open.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0444), 0);
    // When the tests run as root, the child becomes another user, who may enter a 0755 folder but
    // not add files to it. Otherwise the owner's own write right is taken away with 0555.
    ASSERT_EQ(::chmod(dir.path().c_str(), geteuid() == 0 ? 0755 : 0555), 0);
    ASSERT_EQ(::chmod(scratch.path().c_str(), 01777), 0);

    // The child gives up root for good, and its group first, since after the change of user it
    // would no longer be allowed to change the group. The parent keeps its rights to clean up and
    // check.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // Another user than the folder's owner (root's tests), or the owner of a folder closed to it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        // Folders above the test's own that this user may not pass: nothing to show here.
        if (::access(open.c_str(), W_OK) != 0)
            _exit(20);
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
        const auto fnWrite = [](bool bResult)
        {
            return [bResult](CXPArchive& ar)
            {
                ar.vWriteInt32(9);
                return bResult;
            };
        };
        // One bit for each wrong result: 1 if the failed writer was reported as a success, 2 if
        // the write-protected file was saved, 4 if the normal save failed. A failed EXPECT in the
        // child would not reach the parent's results, so the exit code carries them.
        int iFailures = 0;
        iFailures |= bStoreFileSafely(wPath(open), fnWrite(false)) ? 1 : 0;
        iFailures |= bStoreFileSafely(wPath(closed), fnWrite(true)) ? 2 : 0;
        iFailures |= bStoreFileSafely(wPath(open), fnWrite(true)) ? 0 : 4;
        _exit(iFailures);
    }
    int iStatus = 0;
    ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(iStatus));
    if (WEXITSTATUS(iStatus) == 20)
        GTEST_SKIP() << "the test's folder cannot be reached by another user here";
    EXPECT_EQ(WEXITSTATUS(iStatus), 0);
    EXPECT_EQ(vecReadFile(open), cHeader().i32(9).v());
    EXPECT_EQ(vecReadFile(closed), (Bytes{1, 2, 3}));
    // Just the two files from the start: saving in place must not leave helper files in the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    // No temporary is left in the temporary folder either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 0);
}

// A save keeps who may read and write the file (a show shared with a group, a private one).
TEST(StoreFileSafely, ASaveKeepsTheFilesPermissionsAndOwner)
{
    CTempDir dir;
    const auto path = dir / "target.dat";
    // The group's write right in 0664 is one that a usual umask of 022 takes from new files, so it
    // survives only if the save sets the mode itself.
    for (const mode_t mode : {mode_t(0600), mode_t(0664), mode_t(0640)})
    {
        vWriteFile(path, Bytes{1, 2, 3});
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(bStoreFileSafely(wPath(path),
                                     [](CXPArchive& ar)
                                     {
                                         ar.vWriteInt32(9);
                                         return true;
                                     }));
        struct stat st = {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask drops the file type from st_mode and keeps the permission bits.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(vecReadFile(path), cHeader().i32(9).v());
    }

    // Another user's file, saved by one who may give it back (the tests run as root in CI), stays
    // theirs and in their group.
    if (geteuid() == 0)
    {
        // Only a privileged process can give files away, so this part runs just for root. The mode
        // is still 0640 from the last round of the loop.
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        ASSERT_TRUE(bStoreFileSafely(wPath(path), [](CXPArchive&) { return true; }));
        struct stat st = {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, uid_t(65534));
        EXPECT_EQ(st.st_gid, gid_t(65534));
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    }
}

TEST(StoreFileSafely, MissingFolderFails)
{
    CTempDir dir;
    bool bCalled = false;
    EXPECT_FALSE(bStoreFileSafely(wPath(dir / "no" / "target.dat"),
                                  [&](CXPArchive&)
                                  {
                                      bCalled = true;
                                      return true;
                                  }));
    // The writer must not run when there is no place to store its output.
    EXPECT_FALSE(bCalled);
}

TEST(StoreFileSafely, RemovesOnlyItsOwnStaleTemporaries)
{
    CTempDir dir;
    const auto path = dir / "show.qvl";
    // Two hours back is clearly older than a save in progress, while the files that are not dated
    // back count as new.
    const auto tOld = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    const struct
    {
        const char* pchName;
        bool bOld;
        // A file is removed only if it is old and its name is the target's name, a dot, exactly
        // eight hex digits and .tmp. The other rows each miss one of these conditions.
        bool bRemoved;
    } files[] = {
        {"show.qvl.0A1B2C3D.tmp", true, true},   // a save killed half way
        {"show.qvl.0a1b2c3e.tmp", false, false}, // a save that may still be running
        {"show.qvl.notours!.tmp", true, false},  // not of our naming
        {"show.qvl.0A1B2C3D.tmpx", true, false}, // nor this
        {"other.qvl.0A1B2C3D.tmp", true, false}, // another file's
        {"show.qvl.0A1B2C3D9.tmp", true, false}, // nine digits
    };
    for (const auto& f : files)
    {
        vWriteFile(dir / f.pchName, Bytes{7});
        if (f.bOld)
            std::filesystem::last_write_time(dir / f.pchName, tOld);
    }
    EXPECT_TRUE(bStoreFileSafely(wPath(path),
                                 [](CXPArchive& ar)
                                 {
                                     ar.vWriteInt32(1);
                                     return true;
                                 }));
    for (const auto& f : files)
        EXPECT_EQ(std::filesystem::exists(dir / f.pchName), !f.bRemoved) << f.pchName;
    EXPECT_EQ(vecReadFile(path), cHeader().i32(1).v());
}

TEST(StoreFileSafely, ASaveKilledHalfWayLeavesTheOldFileAndItsTemporaryGoesWithTheNextSave)
{
    CTempDir dir;
    const auto path = dir / "show.qvl";
    vWriteFile(path, cHeader().i32(1).v());
    // Lists the temporaries now in the folder; called again after each step to see what changed.
    auto vecTemporaries = [&]
    {
        std::vector<std::filesystem::path> vec;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().extension() == ".tmp")
                vec.push_back(e.path());
        return vec;
    };

    // A save in another process, killed while it writes.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        bStoreFileSafely(wPath(path),
                         [](CXPArchive& ar)
                         {
                             ar.vWriteInt32(2);
                             for (;;)
                                 pause();
                             return true;
                         });
        _exit(0);
    }
    std::vector<std::filesystem::path> vecLeft;
    // Waits up to 5 seconds, 500 times 10 ms, for the child to create its temporary, since the two
    // processes run side by side.
    for (int i = 0; i < 500 && (vecLeft = vecTemporaries()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(vecLeft.size(), 1u);
    // While that save runs, another one (of another program) keeps its hands off its temporary.
    const auto tOld = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(30);
    // Makes the file look 30 seconds old, so that its age alone does not protect it while its
    // writer is alive.
    std::filesystem::last_write_time(vecLeft[0], tOld);
    EXPECT_TRUE(bStoreFileSafely(wPath(path),
                                 [](CXPArchive& ar)
                                 {
                                     ar.vWriteInt32(3);
                                     return true;
                                 }));
    // The same list as before: the child's file is untouched, and the second save has left none of
    // its own.
    EXPECT_EQ(vecTemporaries(), vecLeft);
    // SIGKILL cannot be caught, so the child has no chance to remove its file.
    kill(pid, SIGKILL);
    int nStatus = 0;
    // Waits until the child is really gone; only then is its temporary a leftover.
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_EQ(vecReadFile(path), cHeader().i32(3).v());

    // Its writer gone, the temporary is a leftover: the next save removes it (not a minute later).
    std::filesystem::last_write_time(vecLeft[0], tOld);
    EXPECT_TRUE(bStoreFileSafely(wPath(path),
                                 [](CXPArchive& ar)
                                 {
                                     ar.vWriteInt32(4);
                                     return true;
                                 }));
    EXPECT_TRUE(vecTemporaries().empty());
    // The target now holds 4. The child's 2 never got there, because its save was never finished.
    EXPECT_EQ(vecReadFile(path), cHeader().i32(4).v());
}

TEST(FileArchive, AFolderOrAPipeIsRefusedAtOnceWithItsReason)
{
    CTempDir dir;
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct
    {
        const char* pchName;
        const char* pchWhy;
    } cases[] = {{"folder", "it is a folder, not a file"},
                 {"pipe", "it is a named pipe, not a file"},
                 {"missing", "the file does not exist"}};
    // Loading is tried before storing in each round, because storing makes the missing file and
    // the load would then succeed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        EXPECT_EQ(strCheckRegularFile((dir / c.pchName).string(), false), c.pchWhy);
        // Loading: no open (a pipe would block), no read (a folder would throw).
        CXPArchive ar(wPath(dir / c.pchName), CXPArchive::eLoad);
        EXPECT_FALSE(ar.bIsGood());
        int32_t l = 5;
        EXPECT_FALSE(ar.bReadInt32(l));
        EXPECT_EQ(l, 5);
        // Storing never replaces a folder or a pipe.
        bool bCalled = false;
        const bool bStored = bStoreFileSafely(wPath(dir / c.pchName),
                                              [&](CXPArchive&)
                                              {
                                                  bCalled = true;
                                                  return true;
                                              });
        // Only the missing file can be stored. For the folder and the pipe the store returns false
        // without calling the writer, which the next check shows.
        EXPECT_EQ(bStored, std::string(c.pchName) == "missing");
        EXPECT_EQ(bCalled, bStored);
    }
    // After the refused stores both must still be what they were.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
}
