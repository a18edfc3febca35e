#include "foundation/XPArchive.h"

#include "foundation/RegularFile.h"

#include "foundation/GUID.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Growing in-memory output buffer of a memory-store archive. Appends whole blocks, so writing stays
// linear however many small values go in.
class CGrowingBuf : public std::streambuf
{
public:
    std::string m_strData;

protected:
    std::streamsize xsputn(const char* p, std::streamsize n) override
    {
        m_strData.append(p, size_t(n));
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_strData.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        // Only the current write position can be asked for.
        if (off == 0 && dir != std::ios_base::beg && (which & std::ios_base::out))
            return pos_type(off_type(m_strData.size()));
        return pos_type(off_type(-1));
    }
};

class CMemoryOutStream : public std::ostream
{
public:
    CMemoryOutStream() : std::ostream(nullptr) { rdbuf(&m_cBuf); }
    const std::string& strData() const { return m_cBuf.m_strData; }

private:
    CGrowingBuf m_cBuf;
};

void vPutLE32(uint8_t* b, uint32_t v)
{
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

uint32_t ulGetLE32(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Whole content of a file, or false when it cannot be read.
bool bReadWholeFile(const std::string& path, std::vector<char>& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

uint8_t* pchNewCopy(const void* p, size_t n)
{
    uint8_t* pch = new uint8_t[n ? n : 1];
    if (n)
        std::memcpy(pch, p, n);
    return pch;
}
} // namespace

std::string strCheckRegularFile(const std::string& fsPath, bool bMayBeMissing)
{
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(fsPath, ec);
    if (st.type() == std::filesystem::file_type::not_found)
        return bMayBeMissing ? std::string() : std::string("the file does not exist");
    if (ec)
        return ec.message();
    switch (st.type())
    {
    case std::filesystem::file_type::regular:
        return std::string();
    case std::filesystem::file_type::directory:
        return "it is a folder, not a file";
    case std::filesystem::file_type::fifo:
        return "it is a named pipe, not a file";
    default:
        return "it is not a regular file";
    }
}

CXPArchive::CXPArchive(const std::wstring& path, int mode, EFileKind eKind)
{
    m_strFilePath = CFileSystemPath(path).pchGetPath();
    m_strOpenFailure =
        mode == eLoad ? strCheckFileToRead(m_strFilePath, eKind) : strCheckRegularFile(m_strFilePath, true);
    if (!m_strOpenFailure.empty())
    {
        // Nothing is opened: the archive is failed in its mode.
        m_iMode = mode == eLoad ? eLoad : eStore;
        m_bFailed = true;
        return;
    }
    if (mode == eLoad)
    {
        m_iMode = eLoad;
        m_iLoadFd = ::open(m_strFilePath.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st = {};
        if (m_iLoadFd >= 0 && ::fstat(m_iLoadFd, &st) == 0 && st.st_size >= 0)
        {
            m_ullSize = uint64_t(st.st_size);
            m_pchWindow = std::make_unique<uint8_t[]>(LOAD_WINDOW_SIZE);
        }
        else
        {
            m_bFailed = true;
        }
        bReadUInt32(m_ulHeader);
    }
    else
    {
        m_iMode = eStore;
        m_ullStoreLimit = ullGetFileSizeLimit(eKind);
        auto pcFile = std::make_unique<std::ofstream>(m_strFilePath, std::ios::binary | std::ios::trunc);
        if (!pcFile->is_open())
            m_bFailed = true;
        else
            m_pchPending = std::make_unique<char[]>(STORE_BUFFER_SIZE);
        m_pcOutStream = std::move(pcFile);
        m_ulHeader = 2;
        vWriteUInt32(m_ulHeader);
    }
}

CXPArchive::CXPArchive(const void* data, int len)
{
    m_iMode = eLoad;
    if (!data || len < 0)
    {
        data = "";
        len = 0;
    }
    m_pchMemory = static_cast<const uint8_t*>(data);
    m_ullSize = uint64_t(len);
    bReadUInt32(m_ulHeader);
}

CXPArchive::CXPArchive()
{
    m_iMode = eStore;
    m_bMemoryStore = true;
    m_pcOutStream = std::make_unique<CMemoryOutStream>();
    m_ulHeader = 2;
    vWriteUInt32(m_ulHeader);
}

CXPArchive::~CXPArchive()
{
    if (auto* pcFile = dynamic_cast<std::ofstream*>(m_pcOutStream.get()))
    {
        bFlushPending();
        pcFile->close();
    }
    if (m_iLoadFd >= 0)
        ::close(m_iLoadFd);
}

bool CXPArchive::bIsGood() const
{
    if (m_bFailed)
        return false;
    if (m_iMode == eLoad)
        return m_pchMemory != nullptr || m_iLoadFd >= 0;
    if (m_iMode == eStore)
        return m_pcOutStream != nullptr;
    return false;
}

uint32_t CXPArchive::ulGetPosition() const
{
    if (!bIsGood())
        return 0;
    return m_ullPos > std::numeric_limits<uint32_t>::max() ? 0 : uint32_t(m_ullPos);
}

uint64_t CXPArchive::ullGetRemaining() const
{
    if (m_iMode != eLoad || !bIsGood() || m_ullPos > m_ullSize)
        return 0;
    return m_ullSize - m_ullPos;
}

bool CXPArchive::bClose()
{
    if (auto* pcFile = dynamic_cast<std::ofstream*>(m_pcOutStream.get()))
    {
        if (pcFile->is_open())
        {
            bFlushPending();
            pcFile->flush();
            if (!*pcFile)
                m_bFailed = true;
            pcFile->close();
            if (pcFile->fail())
                m_bFailed = true;
        }
    }
    return !m_bFailed;
}

uint8_t* CXPArchive::pchGetBuffer(unsigned len, unsigned offset) const
{
    if (!m_bMemoryStore || !m_pcOutStream)
        return nullptr;
    const std::string& content = static_cast<CMemoryOutStream*>(m_pcOutStream.get())->strData();
    if (offset > content.size() || len > content.size() - offset)
        return nullptr;
    return pchNewCopy(content.data() + offset, len);
}

uint8_t* CXPArchive::pchCopyStreamData(int32_t& outLen) const
{
    outLen = 0;
    const auto pchFrom = [&outLen](const void* p, size_t n) -> uint8_t*
    {
        if (n > size_t(std::numeric_limits<int32_t>::max()))
            return nullptr;
        outLen = int32_t(n);
        return pchNewCopy(p, n);
    };

    if (m_bMemoryStore && m_pcOutStream)
    {
        const std::string& content = static_cast<CMemoryOutStream*>(m_pcOutStream.get())->strData();
        return pchFrom(content.data(), content.size());
    }
    if (m_pchMemory)
        return pchFrom(m_pchMemory, size_t(m_ullSize));

    // File archives: read the file itself, leaving this archive's position alone.
    if (m_pcOutStream)
    {
        auto* pcFile = dynamic_cast<std::ofstream*>(m_pcOutStream.get());
        if (!pcFile || !pcFile->is_open())
            return nullptr;
        const_cast<CXPArchive*>(this)->bFlushPending();
        pcFile->flush();
    }
    else if (m_iLoadFd < 0)
    {
        return nullptr;
    }
    std::vector<char> content;
    if (!bReadWholeFile(m_strFilePath, content))
        return nullptr;
    return pchFrom(content.data(), content.size());
}

bool CXPArchive::bFlushPending()
{
    if (m_nPending == 0)
        return !m_bFailed;
    const size_t n = m_nPending;
    m_nPending = 0;
    if (m_bFailed)
        return false;
    std::streambuf* pcBuf = m_pcOutStream ? m_pcOutStream->rdbuf() : nullptr;
    if (!pcBuf || pcBuf->sputn(m_pchPending.get(), std::streamsize(n)) != std::streamsize(n))
    {
        if (m_pcOutStream)
            m_pcOutStream->setstate(std::ios::badbit);
        m_bFailed = true;
        return false;
    }
    return true;
}

void CXPArchive::vWriteBytes(const void* p, size_t n)
{
    if (m_iMode != eStore || m_bFailed || !m_pcOutStream || n == 0)
        return;
    if (m_ullStoreLimit != 0 && (m_ullPos > m_ullStoreLimit || n > m_ullStoreLimit - m_ullPos))
    {
        m_bOverSizeLimit = true;
        m_bFailed = true;
        return;
    }
    if (m_pchPending)
    {
        if (n <= STORE_BUFFER_SIZE - m_nPending)
        {
            std::memcpy(m_pchPending.get() + m_nPending, p, n);
            m_nPending += n;
            m_ullPos += n;
            return;
        }
        if (!bFlushPending())
            return;
        if (n < STORE_BUFFER_SIZE)
        {
            std::memcpy(m_pchPending.get(), p, n);
            m_nPending = n;
            m_ullPos += n;
            return;
        }
    }
    // Straight to the buffer: the stream's per-call sentry costs more than the copy.
    std::streambuf* pcBuf = m_pcOutStream->rdbuf();
    if (!pcBuf || pcBuf->sputn(static_cast<const char*>(p), std::streamsize(n)) != std::streamsize(n))
    {
        m_pcOutStream->setstate(std::ios::badbit);
        m_bFailed = true;
        return;
    }
    m_ullPos += n;
}

void CXPArchive::vWriteInt32(int32_t v)
{
    vWriteUInt32(uint32_t(v));
}

void CXPArchive::vWriteUInt32(uint32_t v)
{
    uint8_t b[4];
    vPutLE32(b, v);
    vWriteBytes(b, 4);
}

void CXPArchive::vWriteInt64(int64_t v)
{
    uint8_t b[8];
    vPutLE32(b, uint32_t(uint64_t(v)));
    vPutLE32(b + 4, uint32_t(uint64_t(v) >> 32));
    vWriteBytes(b, 8);
}

void CXPArchive::vWriteUInt8(uint8_t v)
{
    vWriteBytes(&v, 1);
}

void CXPArchive::vWriteBool(bool v)
{
    vWriteUInt8(v ? 1 : 0);
}

bool CXPArchive::bFillWindow()
{
    m_nWindowAt = 0;
    m_nWindowEnd = 0;
    while (m_iLoadFd >= 0 && m_pchWindow)
    {
        const ssize_t r = ::read(m_iLoadFd, m_pchWindow.get(), LOAD_WINDOW_SIZE);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false; // a read error of the system, or a file cut short while it was read
        m_nWindowEnd = size_t(r);
        return true;
    }
    return false;
}

bool CXPArchive::bReadBytes(void* p, size_t n)
{
    if (m_iMode != eLoad || m_bFailed || (!m_pchMemory && m_iLoadFd < 0))
        return false;
    if (n == 0)
        return true;
    if (n > ullGetRemaining())
    {
        // Too few bytes left: the destination stays as it was and the archive is finished.
        m_bFailed = true;
        return false;
    }
    if (m_pchMemory)
    {
        std::memcpy(p, m_pchMemory + m_ullPos, n);
        m_ullPos += n;
        return true;
    }
    auto* pch = static_cast<uint8_t*>(p);
    for (size_t nLeft = n; nLeft > 0;)
    {
        if (m_nWindowAt == m_nWindowEnd && !bFillWindow())
        {
            m_bFailed = true;
            return false;
        }
        const size_t nTake = std::min(nLeft, m_nWindowEnd - m_nWindowAt);
        std::memcpy(pch, m_pchWindow.get() + m_nWindowAt, nTake);
        m_nWindowAt += nTake;
        pch += nTake;
        nLeft -= nTake;
    }
    m_ullPos += n;
    return true;
}

bool CXPArchive::bReadInt32(int32_t& v)
{
    uint32_t ul;
    if (!bReadUInt32(ul))
        return false;
    v = int32_t(ul);
    return true;
}

bool CXPArchive::bReadUInt32(uint32_t& v)
{
    uint8_t b[4];
    if (!bReadBytes(b, 4))
        return false;
    v = ulGetLE32(b);
    return true;
}

bool CXPArchive::bReadInt64(int64_t& v)
{
    uint8_t b[8];
    if (!bReadBytes(b, 8))
        return false;
    v = int64_t(uint64_t(ulGetLE32(b)) | uint64_t(ulGetLE32(b + 4)) << 32);
    return true;
}

bool CXPArchive::bReadUInt8(uint8_t& v)
{
    return bReadBytes(&v, 1);
}

bool CXPArchive::bReadBool(bool& v)
{
    uint8_t b;
    if (!bReadUInt8(b))
        return false;
    v = b != 0;
    return true;
}

bool CXPArchive::bXfer(int32_t& v)
{
    if (m_iMode == eLoad)
        return bReadInt32(v);
    vWriteInt32(v);
    return bIsGood();
}

bool CXPArchive::bXfer(uint32_t& v)
{
    if (m_iMode == eLoad)
        return bReadUInt32(v);
    vWriteUInt32(v);
    return bIsGood();
}

bool CXPArchive::bXfer(int64_t& v)
{
    if (m_iMode == eLoad)
        return bReadInt64(v);
    vWriteInt64(v);
    return bIsGood();
}

bool CXPArchive::bXfer(uint8_t& v)
{
    if (m_iMode == eLoad)
        return bReadUInt8(v);
    vWriteUInt8(v);
    return bIsGood();
}

bool CXPArchive::bXfer(int8_t& v)
{
    uint8_t b = uint8_t(v);
    if (!bXfer(b))
        return false;
    v = int8_t(b);
    return true;
}

bool CXPArchive::bXfer(bool& v)
{
    if (m_iMode == eLoad)
        return bReadBool(v);
    vWriteBool(v);
    return bIsGood();
}

bool CXPArchive::bXferBytes(void* p, size_t n)
{
    if (m_iMode == eLoad)
        return bReadBytes(p, n);
    vWriteBytes(p, n);
    return bIsGood();
}

void vArchiveWriteString(CXPArchive& ar, const std::string& s)
{
    const size_t n = std::min(s.size(), size_t(std::numeric_limits<int32_t>::max()));
    ar.vWriteInt32(int32_t(n));
    ar.vWriteBytes(s.data(), n);
}

namespace
{
// Reads an int32 length and that many bytes. A negative length or one beyond the data fails the
// archive before anything is allocated.
bool bReadCountedBytes(CXPArchive& ar, std::string& out)
{
    int32_t len = 0;
    if (!ar.bReadInt32(len))
        return false;
    if (len < 0 || uint64_t(len) > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return false;
    }
    std::string tmp(size_t(len), '\0');
    if (!ar.bReadBytes(tmp.data(), tmp.size()))
        return false;
    out = std::move(tmp);
    return true;
}
} // namespace

void vArchiveReadString(CXPArchive& ar, std::string& s)
{
    std::string tmp;
    if (bReadCountedBytes(ar, tmp))
        s = std::move(tmp);
}

void vArchiveWriteWString(CXPArchive& ar, const std::wstring& s)
{
    vArchiveWriteString(ar, sWideToUTF8(s));
}

void vArchiveReadWString(CXPArchive& ar, std::wstring& s)
{
    std::string utf8;
    if (bReadCountedBytes(ar, utf8))
        s = wstrFromUTF8(utf8);
}

namespace
{
// Our temporaries are the target's name, a dot, eight hex digits and ".tmp".
bool bIsOwnTemporaryOf(const std::string& strName, const std::string& strTarget)
{
    if (strName.size() != strTarget.size() + 13 || strName.compare(0, strTarget.size(), strTarget) != 0 ||
        strName[strTarget.size()] != '.' || strName.compare(strName.size() - 4, 4, ".tmp") != 0)
        return false;
    for (size_t i = strTarget.size() + 1; i < strTarget.size() + 9; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(strName[i])))
            return false;
    return true;
}

// A save holds a lock on its temporary until the rename; a process that dies loses its locks. So a
// temporary of ours that nobody holds was left by a save killed half way, and the next save removes
// it. (One only just created may not be locked yet: a few seconds' grace cover that. Where the file
// system has no locks, only one old enough that no save can still be writing it goes.)
bool bIsLeftOver(const std::filesystem::path& cPath, std::filesystem::file_time_type::duration tAge)
{
    const int fd = ::open(cPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bLeftOver = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!bLeftOver && errno != EWOULDBLOCK)
        bLeftOver = tAge > std::chrono::minutes(1);
    ::close(fd);
    return bLeftOver;
}

void vRemoveStaleTemporaries(const std::filesystem::path& cTarget)
{
    constexpr auto GRACE = std::chrono::seconds(5);
    std::error_code ec;
    const std::filesystem::path cFolder = cTarget.has_parent_path() ? cTarget.parent_path() : ".";
    const std::string strTarget = cTarget.filename().string();
    const auto tNow = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(cFolder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string strName = it->path().filename().string();
        if (!bIsOwnTemporaryOf(strName, strTarget))
            continue;
        std::error_code ecEntry;
        if (!it->is_regular_file(ecEntry))
            continue;
        const auto tAge = tNow - it->last_write_time(ecEntry);
        if (!ecEntry && tAge > GRACE && bIsLeftOver(it->path(), tAge))
            std::filesystem::remove(it->path(), ecEntry);
    }
}

// The file's data, or a folder's entries, on the disk: a power cut after the rename must not
// leave an empty file.
bool bSyncToDisk(const char* pchPath, bool bFolder)
{
    const int fd = ::open(pchPath, (bFolder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bOk = ::fsync(fd) == 0;
    ::close(fd);
    return bOk;
}
} // namespace

namespace
{
// Fills a temporary file next to path through fnFill and renames it over path once it is complete:
// the one way every file of the program is replaced. False leaves path as it was.
// The file that path names, its symbolic links followed: a show kept on a shared disk and linked
// into the user's folder is saved where it lives, and the link stays. (A rename over the link would
// put a new file in the link's place and leave the file it leads to unsaved.) A path that is no link,
// or whose link leads to a name that is not UTF-8, is taken as it is.
std::wstring wstrFollowLinks(const std::wstring& path)
{
    const std::filesystem::path cGiven(CFileSystemPath(path).pchGetPath());
    std::filesystem::path cAt = cGiven;
    // No more links than the system itself follows in one path; a loop fails the save later.
    for (int i = 0; i < 40; ++i)
    {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(cAt, ec)) || ec)
            break;
        const std::filesystem::path cTo = std::filesystem::read_symlink(cAt, ec);
        if (ec)
            break;
        cAt = cTo.is_absolute() ? cTo : cAt.parent_path() / cTo;
    }
    if (cAt == cGiven)
        return path;
    try
    {
        return wstrFromUTF8(cAt.string());
    }
    catch (const std::range_error&)
    {
        return path;
    }
}

// Where the folder takes no new file but the file itself may be written (a show in a shared folder
// that is open for its files only), the content is made in a temporary of the system's temporary
// folder and then written over the file in place. A writer that fails, or a file too big for its kind,
// still leaves the file as it was; only a process killed while the bytes are copied leaves it damaged,
// as nothing else can be done in such a folder.
bool bWriteInPlaceThroughTemporary(const CFileSystemPath& cTarget,
                                   const std::function<bool(const std::wstring&)>& fnFill, bool bSync)
{
    std::error_code ec;
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path(ec);
    if (ec)
        return false;
    std::wstring strTemp;
    try
    {
        strTemp = wstrFromUTF8(
            (cFolder / ("vantor-save-" + strGuidToString(CGUID(0)).substr(0, 8) + ".tmp")).string());
    }
    catch (const std::range_error&)
    {
        return false;
    }
    const CFileSystemPath cTemp(strTemp);
    const int fdTemp = ::open(cTemp.pchGetPath(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fdTemp < 0)
        return false;
    ::close(fdTemp);
    std::vector<char> vecContent;
    bool bOk = fnFill(strTemp) && bReadWholeFile(cTemp.pchGetPath(), vecContent);
    std::remove(cTemp.pchGetPath());
    if (!bOk)
        return false;

    // Written over the old bytes and cut to length afterwards, so that a full disk still takes a
    // content no longer than the old one.
    const int fd = ::open(cTarget.pchGetPath(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t nDone = 0;
    while (bOk && nDone < vecContent.size())
    {
        const ssize_t n = ::write(fd, vecContent.data() + nDone, vecContent.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            bOk = false;
        else
            nDone += size_t(n);
    }
    bOk = bOk && ::ftruncate(fd, off_t(vecContent.size())) == 0;
    bOk = bOk && (!bSync || ::fsync(fd) == 0);
    return ::close(fd) == 0 && bOk;
}

bool bReplaceThroughTemporary(const std::wstring& givenPath,
                              const std::function<bool(const std::wstring&)>& fnFill, bool bSync)
{
    const std::wstring path = wstrFollowLinks(givenPath);
    const CFileSystemPath cTarget(path);
    // A folder or a pipe where the file belongs is never replaced.
    if (!strCheckRegularFile(cTarget.pchGetPath(), true).empty())
        return false;
    vRemoveStaleTemporaries(std::filesystem::path(cTarget.pchGetPath()));

    // A random name next to the target, so that two copies of the program never share it and the
    // final rename stays within one file system.
    std::wstring strTemp = path + L".";
    for (char c : strGuidToString(CGUID(0)).substr(0, 8))
        strTemp += wchar_t(c);
    strTemp += L".tmp";
    const CFileSystemPath cTemp(strTemp);

    // Held until the rename: the temporary is in use (see vRemoveStaleTemporaries). A file system
    // without locks still saves.
    const int fdLock = ::open(cTemp.pchGetPath(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fdLock < 0)
    {
        if (errno == EACCES && ::access(cTarget.pchGetPath(), W_OK) == 0)
            return bWriteInPlaceThroughTemporary(cTarget, fnFill, bSync);
        return false;
    }
    (void)::flock(fdLock, LOCK_EX);
    struct CUnlock
    {
        int fd;
        ~CUnlock() { ::close(fd); }
    } cUnlock{fdLock};

    bool bOk = fnFill(strTemp);
    // The new file keeps who may read and write the old one (a show shared with a group, a private
    // one): its owner and group as far as this user may give them (a member keeps the file in its
    // group), then its mode; set only now, so that a read-only file still takes the new content as
    // before. A file system without owners or modes still saves.
    struct stat stOld = {};
    if (bOk && ::stat(cTarget.pchGetPath(), &stOld) == 0)
    {
        if (::fchown(fdLock, stOld.st_uid, stOld.st_gid) != 0)
            (void)::fchown(fdLock, uid_t(-1), stOld.st_gid);
        (void)::fchmod(fdLock, stOld.st_mode & 07777);
    }
    bOk = bOk && (!bSync || bSyncToDisk(cTemp.pchGetPath(), false));
    if (bOk && std::rename(cTemp.pchGetPath(), cTarget.pchGetPath()) == 0)
    {
        if (bSync)
        {
            const std::filesystem::path cFolder = std::filesystem::path(cTarget.pchGetPath()).parent_path();
            bSyncToDisk(cFolder.empty() ? "." : cFolder.c_str(), true);
        }
        return true;
    }
    std::remove(cTemp.pchGetPath());
    return false;
}
} // namespace

bool bStoreFileSafely(const std::wstring& path, const std::function<bool(CXPArchive&)>& writer,
                      EFileKind eKind, bool* pbOverSizeLimit)
{
    if (pbOverSizeLimit)
        *pbOverSizeLimit = false;
    return bReplaceThroughTemporary(
        path,
        [&writer, eKind, pbOverSizeLimit](const std::wstring& strTemp)
        {
            bool bOk = false;
            CXPArchive ar(strTemp, CXPArchive::eStore, eKind);
            try
            {
                bOk = ar.bIsGood() && writer(ar) && ar.bIsGood();
            }
            catch (const std::exception&)
            {
                bOk = false;
            }
            bOk = ar.bClose() && bOk;
            if (pbOverSizeLimit)
                *pbOverSizeLimit = ar.bIsOverSizeLimit();
            return bOk;
        },
        true);
}

bool bStoreBytesSafely(const std::wstring& path, std::string_view bytes, bool bSync)
{
    return bReplaceThroughTemporary(
        path,
        [bytes](const std::wstring& strTemp)
        {
            std::FILE* f = std::fopen(CFileSystemPath(strTemp).pchGetPath(), "wb");
            if (!f)
                return false;
            bool bOk = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            bOk = std::fflush(f) == 0 && bOk;
            return std::fclose(f) == 0 && bOk;
        },
        bSync);
}
