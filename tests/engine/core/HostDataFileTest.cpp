// The firmware image reader: blocks, end, progress, and header checks on bad input.

#include "core/HostDataFile.h"

#include "foundation/PlatformServices.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>

#include <sys/stat.h>

namespace
{

// gtest builds a new fixture for each test, so m_cPlatform and the root folder it supplies are new
// each time as well. Names such as K37.bin can therefore be used again in several tests.
class HostDataFileTest : public ::testing::Test
{
protected:
    // Puts the bytes in a file under the test's root and returns its path as the wide string bOpen
    // takes. A file of the same name is replaced. The stream closes on return, so the caller can
    // open the file at once and find it complete.
    std::wstring strWrite(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path p = m_cPlatform.cGetRoot() / name;
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return wstrFromUTF8(p.string());
    }

    // The pattern differs from block to block, so a reader that hands out the wrong block is
    // noticed. The factor 7 runs through all 256 byte values in 256 steps, and i / 256 shifts the
    // next run by one: bytes 0, 256 and 512 are 0, 1 and 2.
    static std::vector<uint8_t> vecCounting(size_t n)
    {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = uint8_t(i * 7 + i / 256);
        return v;
    }

    CHeadlessPlatformServices m_cPlatform;
};

} // namespace

TEST_F(HostDataFileTest, ANewReaderHoldsNothing)
{
    CHostDataFile f;
    EXPECT_FALSE(f.bIsOpen());
    EXPECT_FALSE(f.bIsEnd());
    EXPECT_EQ(f.ulGetLength(), 0u);
    EXPECT_EQ(f.ulGetBlockCounter(), 0u);
    EXPECT_EQ(f.fGetPercentComplete(), 0.0f);
}

TEST_F(HostDataFileTest, An1300ByteImageGivesTwoFullBlocksAndAShortOneThenNothing)
{
    const std::vector<uint8_t> data = vecCounting(1300);
    CHostDataFile f;
    ASSERT_TRUE(f.bOpen(strWrite("K37.bin", data), 512));
    EXPECT_TRUE(f.bIsOpen());
    EXPECT_EQ(f.ulGetLength(), 1300u);

    const uint32_t expected[] = {512, 512, 276};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // No block here is 99 bytes long, so a call that leaves len untouched fails the check
        // below.
        uint32_t len = 99;
        const uint8_t* p = f.pchGetNextHostDataBlock(len);
        // Both asserts must come before the comparison, which copies len bytes from p: a null
        // pointer or a wrong length would make it read outside the block.
        ASSERT_EQ(len, expected[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(p, p + len),
                  std::vector<uint8_t>(data.begin() + i * 512, data.begin() + i * 512 + len));
    }
    // The third block is shorter than 512 bytes, and that alone marks the end; no further read is
    // needed.
    EXPECT_TRUE(f.bIsEnd());
    // The short last block counts only its own bytes: the share stops at 100.
    EXPECT_FLOAT_EQ(f.fGetPercentComplete(), 100.0f);

    uint32_t len = 99;
    EXPECT_EQ(f.pchGetNextHostDataBlock(len), nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(f.ulGetBlockCounter(), 3u); // no longer advances
}

TEST_F(HostDataFileTest, AnImageOfWholeBlocksEndsWithAnEmptyBlock)
{
    CHostDataFile f;
    ASSERT_TRUE(f.bOpen(strWrite("K37.bin", vecCounting(1024)), 512));
    uint32_t len = 0;
    f.pchGetNextHostDataBlock(len);
    EXPECT_EQ(len, 512u);
    EXPECT_FLOAT_EQ(f.fGetPercentComplete(), 50.0f);
    f.pchGetNextHostDataBlock(len);
    EXPECT_EQ(len, 512u);
    EXPECT_FLOAT_EQ(f.fGetPercentComplete(), 100.0f);
    // Progress of 100 does not mean the end. 1024 bytes fill two blocks exactly, so only the third
    // read, with length 0, tells the reader that nothing is left.
    EXPECT_FALSE(f.bIsEnd());
    f.pchGetNextHostDataBlock(len);
    EXPECT_EQ(len, 0u);
    EXPECT_TRUE(f.bIsEnd());
}

TEST_F(HostDataFileTest, AnEmptyImageOpensAndEndsAtOnce)
{
    CHostDataFile f;
    ASSERT_TRUE(f.bOpen(strWrite("empty.bin", {}), 512));
    uint32_t len = 99;
    f.pchGetNextHostDataBlock(len);
    EXPECT_EQ(len, 0u);
    EXPECT_TRUE(f.bIsEnd());
    // Length 0 has to be handled apart from the division, since 0 of 0 bytes would give NaN and
    // not 0.
    EXPECT_EQ(f.fGetPercentComplete(), 0.0f);
}

TEST_F(HostDataFileTest, AMissingImageFailsAndReportsNoProgress)
{
    CHostDataFile f;
    EXPECT_FALSE(f.bOpen(wstrFromUTF8((m_cPlatform.cGetRoot() / "absent.bin").string()), 512));
    EXPECT_EQ(f.ulGetLength(), 0u);
    const float pct = f.fGetPercentComplete();
    EXPECT_FALSE(std::isnan(pct));
    EXPECT_EQ(pct, 0.0f);
    uint32_t len = 99;
    EXPECT_EQ(f.pchGetNextHostDataBlock(len), nullptr);
    EXPECT_EQ(len, 0u);
}

TEST_F(HostDataFileTest, AnImageFarBiggerThanAnyFirmwareIsNotRead)
{
    // A sparse 3 GB "image" with a valid header: neither its header nor its blocks are read.
    const std::wstring strPath = strWrite("K37huge.bin", {0x7B, 0x8A, 0xFF, 0x00});
    // resize_file only moves the end, and the added bytes read as zeros. 3 GB is 3221225472, which
    // still fits in 32 bits, so the refusal has to come from a size limit and not from a length
    // that wrapped.
    std::filesystem::resize_file(CFileSystemPath(strPath).pchGetPath(), 3ull * 1024 * 1024 * 1024);
    CHostDataFile f;
    EXPECT_FALSE(f.bOpen(strPath, 512));
    EXPECT_EQ(f.ulGetLength(), 0u);
    EXPECT_EQ(f.pchGetData(), nullptr);
    EXPECT_EQ(ulReadPlainFirmwareVersion(strPath), 0u);
    // At the limit it is still an image.
    std::filesystem::resize_file(CFileSystemPath(strPath).pchGetPath(),
                                 ullGetFileSizeLimit(EFileKind::FirmwareImage));
    // The limit itself is allowed, and the reader that has just refused the file can be used
    // again.
    EXPECT_TRUE(f.bOpen(strPath, 512));
    EXPECT_EQ(f.ulGetLength(), ullGetFileSizeLimit(EFileKind::FirmwareImage));
}

TEST_F(HostDataFileTest, OpeningASecondImageStartsAfresh)
{
    CHostDataFile f;
    ASSERT_TRUE(f.bOpen(strWrite("a.bin", vecCounting(100)), 512));
    uint32_t len = 0;
    f.pchGetNextHostDataBlock(len);
    ASSERT_TRUE(f.bIsEnd());
    // The first image left the end flag set and one block counted. Opening b.bin has to clear
    // both, or its 600 bytes would look finished before the first read.
    ASSERT_TRUE(f.bOpen(strWrite("b.bin", vecCounting(600)), 512));
    EXPECT_FALSE(f.bIsEnd());
    EXPECT_EQ(f.ulGetBlockCounter(), 0u);
    EXPECT_EQ(f.ulGetLength(), 600u);
    f.pchGetNextHostDataBlock(len);
    EXPECT_EQ(len, 512u);
}

TEST_F(HostDataFileTest, ABlockSizeOfZeroEndsInsteadOfLoopingForever)
{
    CHostDataFile f;
    // Opening accepts the size 0. The first read must then report the end, because blocks of 0
    // bytes would never use up the 100 bytes.
    ASSERT_TRUE(f.bOpen(strWrite("a.bin", vecCounting(100)), 0));
    uint32_t len = 99;
    f.pchGetNextHostDataBlock(len);
    EXPECT_EQ(len, 0u);
    EXPECT_TRUE(f.bIsEnd());
}

// ---- Headers

namespace
{

// Plain header: signature 0x00FF8A7B at 0, version at 20, 30 bytes.
std::vector<uint8_t> vecPlainHeader(uint32_t version)
{
    // Both numbers are stored low byte first. Version 1234 is 0x04D2, so bytes 20 to 23 become D2
    // 04 00 00.
    std::vector<uint8_t> h(30, 0);
    h[0] = 0x7B;
    h[1] = 0x8A;
    h[2] = 0xFF;
    h[3] = 0x00;
    h[20] = uint8_t(version);
    h[21] = uint8_t(version >> 8);
    h[22] = uint8_t(version >> 16);
    h[23] = uint8_t(version >> 24);
    return h;
}

// Moves bit i to bit 7 - i, so applying it twice gives the byte back. 0xDE (11011110) becomes 0x7B
// (01111011), and 0x51 becomes 0x8A. The reversed signature is thus stored as the same four bytes
// as the plain one, and the caller's flag has to say which kind is meant.
uint8_t ucReversed(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            r |= uint8_t(0x80 >> i);
    return r;
}

} // namespace

TEST_F(HostDataFileTest, HeaderVersionsOfBothKinds)
{
    // 3.1.0.250 packed.
    const uint32_t version = 3 * 10000000 + 1 * 100000 + 0 * 1000 + 250;
    EXPECT_EQ(CHostDataFile::ulReadHeaderVersion(vecPlainHeader(version).data(), 30, false), version);

    // Bit-reversed: signature 0x00FF51DE and the version, each byte stored bit-reversed.
    std::vector<uint8_t> h(30, 0);
    const uint8_t sig[4] = {0xDE, 0x51, 0xFF, 0x00};
    for (int i = 0; i < 4; ++i)
        h[i] = ucReversed(sig[i]);
    // The version is 30100250, or 0x01CB4B1A. Its bytes, low one first, are 1A 4B CB 01 and are
    // stored as 58 D2 D3 80. The order of the bytes stays; only the bits within each are turned
    // round.
    for (int i = 0; i < 4; ++i)
        h[20 + i] = ucReversed(uint8_t(version >> (8 * i)));
    EXPECT_EQ(CHostDataFile::ulReadHeaderVersion(h.data(), 30, true), version);

    const std::wstring path = strWrite("K37_3.1.bin", h);
    EXPECT_EQ(ulReadReversedFirmwareVersion(path), version);
    CHostDataFile f;
    ASSERT_TRUE(f.bOpen(path, 512));
    EXPECT_EQ(f.ulGetHeaderVersion(true), version);
}

TEST_F(HostDataFileTest, BadHeadersGiveNoVersion)
{
    // Wrong signature.
    std::vector<uint8_t> wrong = vecPlainHeader(1234);
    wrong[1] = 0x8B;
    EXPECT_EQ(CHostDataFile::ulReadHeaderVersion(wrong.data(), wrong.size(), false), 0u);
    // Fewer than 24 bytes: the version is not all there.
    const std::vector<uint8_t> plain = vecPlainHeader(1234);
    // The vector holds 30 bytes in each call, so the length passed in decides alone. The version
    // takes bytes 20 to 23: with 23 bytes the last one is missing, and 24 is the least that works.
    EXPECT_EQ(CHostDataFile::ulReadHeaderVersion(plain.data(), 23, false), 0u);
    EXPECT_EQ(CHostDataFile::ulReadHeaderVersion(plain.data(), 24, false), 1234u);
    EXPECT_EQ(CHostDataFile::ulReadHeaderVersion(nullptr, 30, false), 0u);
    // Files: short, missing, empty.
    EXPECT_EQ(ulReadPlainFirmwareVersion(
                  strWrite("RZ8short.bin", std::vector<uint8_t>(plain.begin(), plain.begin() + 20))),
              0u);
    EXPECT_EQ(ulReadPlainFirmwareVersion(wstrFromUTF8((m_cPlatform.cGetRoot() / "none.bin").string())), 0u);
    EXPECT_EQ(ulReadPlainFirmwareVersion(strWrite("RZ8empty.bin", {})), 0u);
    CHostDataFile f;
    // bOpen does not judge the header, so two bytes still open as an image. Only asking for the
    // version gives 0.
    ASSERT_TRUE(f.bOpen(strWrite("RZ8tiny.bin", {0x7B, 0x8A}), 512));
    EXPECT_EQ(f.ulGetHeaderVersion(false), 0u);
}

TEST_F(HostDataFileTest, AFolderOrANamedPipeIsNoImageAndFailsAtOnce)
{
    const std::filesystem::path cRoot = m_cPlatform.cGetRoot();
    std::filesystem::create_directory(cRoot / "K37 folder.bin");
    ASSERT_EQ(mkfifo((cRoot / "K37 pipe.bin").c_str(), 0600), 0);
    for (const char* pchName : {"K37 folder.bin", "K37 pipe.bin"})
    {
        SCOPED_TRACE(pchName);
        const std::filesystem::path cPath = cRoot / pchName;
        const std::wstring strPath = wstrFromUTF8(cPath.string());
        // Without the check the open of the pipe waits for a writer: give it one after a while so
        // that the test ends, failed.
        auto cRead =
            std::async(std::launch::async,
                       [&]
                       {
                           CHostDataFile f;
                           const bool bOpened = f.bOpen(strPath, 512);
                           // Each of the three calls opens the path by itself, so each could block
                           // on the pipe.
                           return std::make_pair(bOpened, ulReadPlainFirmwareVersion(strPath) +
                                                              ulReadReversedFirmwareVersion(strPath));
                       });
        const bool bAtOnce = cRead.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        // A blocked reader has to be freed before the future goes out of scope, because a future
        // from std::async waits for its thread in the destructor. The loop repeats since one
        // writer frees only one of the opens.
        while (cRead.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            std::ofstream(cPath).flush(); // a writer frees a reader blocked in its open
        EXPECT_TRUE(bAtOnce) << "the reader blocked";
        const auto cResult = cRead.get();
        EXPECT_FALSE(cResult.first);
        EXPECT_EQ(cResult.second, 0u);
    }
}
