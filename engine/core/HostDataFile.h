#pragma once
// The firmware image a device is being sent: loaded whole into memory at the start of an update and
// handed out block by block, one block per message.
//
// An image starts with a 30-byte header: bytes 0-3 a little-endian signature, bytes 20-23 the
// little-endian packed firmware version (a x 10000000 + b x 100000 + c x 1000 + d). In a
// bit-reversed image every header byte is stored with its bit order reversed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr uint32_t FIRMWARE_HEADER_SIZE = 30;
inline constexpr uint32_t FIRMWARE_BLOCK_SIZE = 512;
inline constexpr uint32_t FIRMWARE_SIGNATURE_REVERSED = 0x00FF51DE; // after reversing each byte
inline constexpr uint32_t FIRMWARE_SIGNATURE_PLAIN = 0x00FF8A7B;

class CHostDataFile
{
public:
    CHostDataFile() = default;
    ~CHostDataFile() = default;
    CHostDataFile(const CHostDataFile&) = delete;
    CHostDataFile& operator=(const CHostDataFile&) = delete;

    // Clears the reader and loads the whole file. False when the file cannot be opened or read in
    // full (the open flag stays set with a length of 0; the percentage is then 0).
    bool bOpen(const std::wstring& strPath, uint32_t ulBlockSize);
    // The next block and its length; a block shorter than the block size (possibly empty) sets the
    // end flag; after that no pointer and length 0, and the counter no longer moves.
    const uint8_t* pchGetNextHostDataBlock(uint32_t& ulLength);
    // Share of the image handed out, 0-100; 0 while nothing is loaded.
    float fGetPercentComplete() const;
    void vClear();

    // Version in the header of the loaded image, 0 when there is no valid header of that kind.
    uint32_t ulGetHeaderVersion(bool bBitReversed) const;
    // Version of a header held in memory: 0 when fewer than 24 bytes are given or the signature of
    // the kind does not match. Reads at most the first 30 bytes.
    static uint32_t ulReadHeaderVersion(const uint8_t* pchData, size_t nLength, bool bBitReversed);

    bool bIsOpen() const { return m_bOpen; }
    bool bIsEnd() const { return m_bEnd; }
    uint32_t ulGetLength() const { return m_ulLength; }
    uint32_t ulGetBlockCounter() const { return m_ulBlockCounter; }
    uint32_t ulGetBlockSize() const { return m_ulBlockSize; }
    const std::wstring& strGetPath() const { return m_strPath; }
    const uint8_t* pchGetData() const { return m_pchData.get(); }

private:
    bool m_bOpen = false;
    bool m_bEnd = false;
    uint32_t m_ulBlockSize = 0;
    uint32_t m_ulLength = 0;
    uint32_t m_ulBlockCounter = 0;
    std::wstring m_strPath;
    std::unique_ptr<uint8_t[]> m_pchData;
};

// Version of an image file's header of each kind; 0 when the file cannot be read or its signature
// does not match.
uint32_t ulReadReversedFirmwareVersion(const std::wstring& strPath);
uint32_t ulReadPlainFirmwareVersion(const std::wstring& strPath);
