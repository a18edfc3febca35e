#pragma once
// Binary archive over a file or a memory block. Every persistent record serialises itself through one
// method that reads (load mode, m_iMode 1) or writes (store mode, m_iMode 0) its fields in a fixed
// order. Integers are little-endian; the archive itself knows no record types.
//
// Reads never throw and never read past the data: a read that finds too few bytes leaves its
// destination unchanged and marks the archive failed, after which every read fails.

#include "foundation/BoundedFileRead.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class CXPArchive
{
public:
    enum
    {
        eStore = 0,
        eLoad = 1
    };

    // File archive. A load refuses a file bigger than the limit of its kind before reading it (the
    // archive is then failed, and strGetOpenFailure says why).
    CXPArchive(const std::wstring& path, int mode, EFileKind eKind = EFileKind::SystemFile);
    CXPArchive(const void* data, int len); // memory-load archive over the caller's block
    CXPArchive();                          // memory-store archive
    virtual ~CXPArchive();

    CXPArchive(const CXPArchive&) = delete;
    CXPArchive& operator=(const CXPArchive&) = delete;

    uint32_t ulGetPosition() const;
    // Memory-store only: new[] copy of len bytes from offset; null otherwise or when out of range.
    uint8_t* pchGetBuffer(unsigned len, unsigned offset) const;
    // The whole stream content, header included; new[] array, length in outLen.
    uint8_t* pchCopyStreamData(int32_t& outLen) const;

    bool bIsLoading() const { return m_iMode == eLoad; }
    bool bIsStoring() const { return m_iMode == eStore; }
    // False once a read ran short, a file could not be opened or a write failed.
    bool bIsGood() const;
    // Load mode: bytes left to read (0 when failed). Lets readers check a length before allocating.
    uint64_t ullGetRemaining() const;
    // Marks the archive failed (a reader found data it cannot accept); every later read fails.
    void vSetFailed() { m_bFailed = true; }
    // File archives: why the file was not opened ("" when it was, or for a failure of another kind).
    const std::string& strGetOpenFailure() const { return m_strOpenFailure; }
    // File store: flushes and closes the file. True when every byte reached it.
    bool bClose();
    // File store: the bytes written would have passed the size limit of the file's kind, beyond which
    // no load opens it; the archive failed then and wrote no more.
    bool bIsOverSizeLimit() const { return m_bOverSizeLimit; }

    // Raw writes (store mode; dropped otherwise or after a failure).
    void vWriteBytes(const void* p, size_t n);
    void vWriteInt32(int32_t v);
    void vWriteUInt32(uint32_t v);
    void vWriteInt64(int64_t v);
    void vWriteUInt8(uint8_t v);
    void vWriteBool(bool v);

    // Raw reads (load mode): true when the value was read; false leaves the destination unchanged.
    bool bReadBytes(void* p, size_t n);
    bool bReadInt32(int32_t& v);
    bool bReadUInt32(uint32_t& v);
    bool bReadInt64(int64_t& v);
    bool bReadUInt8(uint8_t& v);
    bool bReadBool(bool& v);

    // Mode-dependent transfer: writes in store mode, reads in load mode.
    bool bXfer(int32_t& v);
    bool bXfer(uint32_t& v);
    bool bXfer(int64_t& v);
    bool bXfer(uint8_t& v);
    bool bXfer(int8_t& v);
    bool bXfer(bool& v);
    bool bXferBytes(void* p, size_t n);

    int m_iMode = eStore;
    uint32_t m_ulHeader = 0;
    std::unique_ptr<std::ostream> m_pcOutStream;

private:
    // File load: the file is read through this window, refilled in large pieces, since a stream
    // call for each value costs more than copying it.
    static constexpr size_t LOAD_WINDOW_SIZE = 64 * 1024;
    bool bFillWindow();
    int m_iLoadFd = -1;
    std::unique_ptr<uint8_t[]> m_pchWindow;
    size_t m_nWindowAt = 0;  // next byte of the window to hand out
    size_t m_nWindowEnd = 0; // bytes the window holds

    // File store: the bytes go to the file through this buffer in large pieces, since a stream call
    // for each value costs more than copying it. Written out by bClose (and before the file is read
    // back); a failed write shows there.
    static constexpr size_t STORE_BUFFER_SIZE = 64 * 1024;
    bool bFlushPending();
    std::unique_ptr<char[]> m_pchPending;
    size_t m_nPending = 0;

    bool m_bFailed = false;
    bool m_bMemoryStore = false;
    bool m_bOverSizeLimit = false;
    uint64_t m_ullStoreLimit = 0;         // file store: the most bytes a load of its kind accepts
    uint64_t m_ullSize = 0;               // load mode: total size of the data
    uint64_t m_ullPos = 0;                // bytes read or written so far, header included
    const uint8_t* m_pchMemory = nullptr; // memory load: the caller's block
    std::string m_strFilePath;            // file archives: the path in file-system form
    std::string m_strOpenFailure;         // file archives: why the file was not opened
};

void vArchiveWriteString(CXPArchive& ar, const std::string& s);
// Reads an int32 length and the bytes; a length beyond the remaining data fails the archive and
// leaves the string unchanged.
void vArchiveReadString(CXPArchive& ar, std::string& s);
void vArchiveWriteWString(CXPArchive& ar, const std::wstring& s);
// Throws std::range_error on invalid UTF-8 (the caller's record catches it).
void vArchiveReadWString(CXPArchive& ar, std::wstring& s);

// Stores a file so that a failure never leaves the old file half overwritten: the writer fills a
// store archive on a temporary file next to path, which replaces path only when the writer returned
// true and every byte was written. False leaves path as it was. A file larger than a load of its
// kind accepts is never written, as it would not open again: pbOverSizeLimit tells that reason apart.
bool bStoreFileSafely(const std::wstring& path, const std::function<bool(CXPArchive&)>& writer,
                      EFileKind eKind = EFileKind::SystemFile, bool* pbOverSizeLimit = nullptr);
// The same for a file of exactly these bytes (no archive header): a process killed at any moment
// leaves the old file or the new one, never an empty or half-written one. bSyncToDisk false leaves
// the flush to the system (a log rewritten at every entry; a power cut may lose its newest entries).
bool bStoreBytesSafely(const std::wstring& path, std::string_view bytes, bool bSyncToDisk = true);
