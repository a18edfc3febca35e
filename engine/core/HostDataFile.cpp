/*
 * Loads an image into memory whole and deals it out in fixed-size blocks. The position is kept
 * only as a block counter, from which both the offset and the percentage are worked out. bOpen has
 * to come first, since it resets the state and sets the block size. One header check serves both
 * the loaded image and files of which just the header is read.
 */
#include "core/HostDataFile.h"

#include "foundation/PlatformServices.h"
#include "foundation/BoundedFileRead.h"
#include "foundation/SharedHelpers.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{

struct CFileCloser
{
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// A folder or a named pipe is no image: refused before the open, which a pipe would block until a
// writer came. Nor is a file far bigger than any image, which is never read into memory.
bool bIsImageFile(const CFileSystemPath& cPath)
{
    const std::string strWhy = strCheckFileToRead(cPath.pchGetPath(), EFileKind::FirmwareImage);
    if (strWhy.empty())
        return true;
    std::printf("Firmware file %s not read: %s\n", cPath.pchGetPath(), strWhy.c_str());
    return false;
}

uint32_t ulReadFileHeaderVersion(const std::wstring& strPath, bool bBitReversed)
{
    CFileSystemPath cPath(strPath);
    if (!bIsImageFile(cPath))
        return 0;
    FilePtr f(std::fopen(cPath.pchGetPath(), "rb"));
    if (!f)
        return 0;
    uint8_t header[FIRMWARE_HEADER_SIZE] = {};
    // A short read is passed on as its true length, so a file under 24 bytes gives version 0.
    const size_t n = std::fread(header, 1, sizeof header, f.get());
    return CHostDataFile::ulReadHeaderVersion(header, n, bBitReversed);
}

} // namespace

bool CHostDataFile::bOpen(const std::wstring& strPath, uint32_t ulBlockSize)
{
    vClear();
    m_bOpen = true;
    m_ulBlockSize = ulBlockSize;
    m_strPath = strPath;
    m_ulBlockCounter = 0;

    CFileSystemPath cPath(strPath);
    if (!bIsImageFile(cPath))
        return false;
    FilePtr f(std::fopen(cPath.pchGetPath(), "rb"));
    if (!f)
        return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0)
        return false;
    const long lSize = std::ftell(f.get());
    // Checked again on the open file, which may have changed since bIsImageFile looked at it;
    // ftell answers -1 on failure.
    if (lSize < 0 || static_cast<uint64_t>(lSize) > ullGetFileSizeLimit(EFileKind::FirmwareImage))
        return false;
    if (std::fseek(f.get(), 0, SEEK_SET) != 0)
        return false;
    const uint32_t ulSize = static_cast<uint32_t>(lSize);
    // An empty file still gets a one-byte buffer, so its first block is a non-null pointer with
    // length 0, unlike that of a failed load.
    auto pchData = std::make_unique<uint8_t[]>(ulSize > 0 ? ulSize : 1);
    if (ulSize > 0 && std::fread(pchData.get(), 1, ulSize, f.get()) != ulSize)
        return false;
    // Stored only after the full read, so a failure leaves no partial image behind.
    m_pchData = std::move(pchData);
    m_ulLength = ulSize;
    std::printf("Starting Firmware upgrade\n");
    return true;
}

const uint8_t* CHostDataFile::pchGetNextHostDataBlock(uint32_t& ulLength)
{
    std::printf("pchGetNextHostDataBlock\n");
    ulLength = 0;
    if (m_bEnd)
        return nullptr;
    if (m_ulBlockSize == 0)
    {
        // No block size: nothing can be handed out.
        m_bEnd = true;
        return nullptr;
    }
    const uint64_t ullOffset = static_cast<uint64_t>(m_ulBlockSize) * m_ulBlockCounter;
    // With 512-byte blocks, an image of 1000 bytes gives 512, then 488 with the end flag set. One
    // of 1024 gives two full blocks, then an empty one that sets the flag: a full block never
    // signals the end.
    if (ullOffset + m_ulBlockSize > m_ulLength)
    {
        m_bEnd = true;
        ulLength = ullOffset < m_ulLength ? static_cast<uint32_t>(m_ulLength - ullOffset) : 0;
    }
    else
    {
        ulLength = m_ulBlockSize;
    }
    ++m_ulBlockCounter;
    // After a failed load the length is 0, so the first call sets the end flag above and returns
    // null here.
    if (!m_pchData)
    {
        ulLength = 0;
        return nullptr;
    }
    return m_pchData.get() + ullOffset;
}

float CHostDataFile::fGetPercentComplete() const
{
    if (m_ulLength == 0)
        return 0.0f;
    // A short last block counts only the bytes it held, so the share never passes 100.
    const uint64_t ullSent =
        std::min<uint64_t>(static_cast<uint64_t>(m_ulBlockSize) * m_ulBlockCounter, m_ulLength);
    return static_cast<float>(ullSent) * 100.0f / static_cast<float>(m_ulLength);
}

void CHostDataFile::vClear()
{
    m_pchData.reset();
    m_strPath.clear();
    m_bOpen = false;
    m_bEnd = false;
    m_ulBlockSize = 0;
    m_ulLength = 0;
    m_ulBlockCounter = 0;
}

uint32_t CHostDataFile::ulGetHeaderVersion(bool bBitReversed) const
{
    return ulReadHeaderVersion(m_pchData.get(), m_pchData ? m_ulLength : 0, bBitReversed);
}

uint32_t CHostDataFile::ulReadHeaderVersion(const uint8_t* pchData, size_t nLength, bool bBitReversed)
{
    // The version ends at byte 23, so 24 bytes are enough; header bytes beyond the given data stay
    // zero.
    if (!pchData || nLength < 24)
        return 0;
    uint8_t header[FIRMWARE_HEADER_SIZE] = {};
    const size_t n = std::min<size_t>(nLength, FIRMWARE_HEADER_SIZE);
    for (size_t i = 0; i < n; ++i)
        header[i] = bBitReversed ? ucReverseBits(pchData[i]) : pchData[i];
    auto ulWord = [&header](size_t at)
    {
        return static_cast<uint32_t>(header[at]) | (static_cast<uint32_t>(header[at + 1]) << 8) |
               (static_cast<uint32_t>(header[at + 2]) << 16) | (static_cast<uint32_t>(header[at + 3]) << 24);
    };
    // Both kinds begin with the same stored bytes, 7B 8A FF 00, because reversing the bits of 7B
    // gives DE and of 8A gives 51. The signature does not tell the kinds apart, so the caller must
    // know which one it has.
    const uint32_t ulSignature = bBitReversed ? FIRMWARE_SIGNATURE_REVERSED : FIRMWARE_SIGNATURE_PLAIN;
    if (ulWord(0) != ulSignature)
        return 0;
    return ulWord(20);
}

uint32_t ulReadReversedFirmwareVersion(const std::wstring& strPath)
{
    return ulReadFileHeaderVersion(strPath, true);
}

uint32_t ulReadPlainFirmwareVersion(const std::wstring& strPath)
{
    return ulReadFileHeaderVersion(strPath, false);
}
