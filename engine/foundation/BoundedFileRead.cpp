/*
 * Checks files against a size limit chosen by kind and reads them whole or from the tail. A table
 * row gives each kind its limit and its name for messages. The whole-file readers check the size
 * first and count again while reading, since a file can change in between. Failures come back as a
 * text giving the reason, and an empty text means success.
 */
#include "foundation/BoundedFileRead.h"

#include "foundation/RegularFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{
struct CFileKindRow
{
    EFileKind eKind;
    uint64_t ullMaxBytes;
    const char* pszName;
};

constexpr uint64_t KB = 1024;
constexpr uint64_t MB = 1024 * KB;

// The limits leave ample room over the biggest file of each kind the program or a unit makes.
constexpr CFileKindRow s_acFileKinds[] = {
    {EFileKind::Preferences, 64 * KB, "preferences file"},
    {EFileKind::PINLockout, 1 * MB, "PIN lockout file"},
    {EFileKind::SystemFile, 256 * MB, "system file"},
    {EFileKind::FamilyFile, 16 * MB, "library or settings file"},
    {EFileKind::ModuleFile, 16 * MB, "module file"},
    {EFileKind::ModuleLibrary, 256 * MB, "module library file"},
    {EFileKind::LogoImage, 50 * KB, "logo image"},
    {EFileKind::Image, 16 * MB, "picture"},
    {EFileKind::FirmwareImage, 64 * MB, "firmware image"},
    {EFileKind::DisplayImage, 64 * MB, "display image"},
};

const CFileKindRow& cFileKindRow(EFileKind eKind)
{
    for (const CFileKindRow& c : s_acFileKinds)
        if (c.eKind == eKind)
            return c;
    // Index 2 is the system file row, so a row inserted above it would change this fallback.
    return s_acFileKinds[2]; // never reached: every kind has its row
}
} // namespace

uint64_t ullGetFileSizeLimit(EFileKind eKind)
{
    return cFileKindRow(eKind).ullMaxBytes;
}

const char* pszGetFileKindName(EFileKind eKind)
{
    return cFileKindRow(eKind).pszName;
}

std::string strFormatFileSize(uint64_t ullBytes)
{
    // The first entry is KB because the value has already been divided once when the units are
    // looked up.
    static const char* const s_apszUnits[] = {"KB", "MB", "GB", "TB"};
    if (ullBytes < KB)
        return std::to_string(ullBytes) + " bytes";
    double d = static_cast<double>(ullBytes) / KB;
    size_t nUnit = 0;
    // The second condition stops at the last unit, so 2048 TB stays "2048 TB" instead of running
    // off the array.
    while (d >= 1024.0 && nUnit + 1 < std::size(s_apszUnits))
    {
        d /= 1024.0;
        ++nUnit;
    }
    char ach[32];
    // Whole units where they are whole ("50 KB"), one decimal otherwise ("3.1 GB").
    if (d == static_cast<double>(static_cast<uint64_t>(d)))
        std::snprintf(ach, sizeof ach, "%llu %s", static_cast<unsigned long long>(d), s_apszUnits[nUnit]);
    else
        std::snprintf(ach, sizeof ach, "%.1f %s", d, s_apszUnits[nUnit]);
    return ach;
}

std::string strCheckFileSize(const std::string& fsPath, uint64_t ullMaxBytes, const char* pszKind,
                             bool bMayBeMissing)
{
    std::string strWhy = strCheckRegularFile(fsPath, bMayBeMissing);
    if (!strWhy.empty())
        return strWhy;
    std::error_code ec;
    const uintmax_t ullSize = std::filesystem::file_size(std::filesystem::path(fsPath), ec);
    // The file can vanish after the check above, and a missing file that is allowed passes that
    // check too; both arrive here as an error code. Only the allowed missing file counts as
    // success.
    if (ec)
        return (bMayBeMissing && ec == std::errc::no_such_file_or_directory) ? std::string() : ec.message();
    if (ullSize > ullMaxBytes)
        return std::string("it is too big for a ") + pszKind + " (" + strFormatFileSize(ullSize) +
               "; at most " + strFormatFileSize(ullMaxBytes) + ")";
    return std::string();
}

std::string strCheckFileToRead(const std::string& fsPath, EFileKind eKind, bool bMayBeMissing)
{
    const CFileKindRow& c = cFileKindRow(eKind);
    return strCheckFileSize(fsPath, c.ullMaxBytes, c.pszName, bMayBeMissing);
}

namespace
{
template <class Container>
std::string strReadWholeInto(const std::string& fsPath, EFileKind eKind, Container& out)
{
    // Cleared before any check, so each early return leaves the caller with an empty result and no
    // stale bytes.
    out.clear();
    std::string strWhy = strCheckFileToRead(fsPath, eKind);
    if (!strWhy.empty())
        return strWhy;
    std::ifstream f(fsPath, std::ios::binary);
    if (!f)
        return "it could not be opened";
    const uint64_t ullMax = ullGetFileSizeLimit(eKind);
    Container data;
    char ach[64 * 1024];
    // The last, short read sets the end and fail flags but still delivers bytes, so they are
    // counted and appended before the loop tests the stream again. A file of 100000 bytes arrives
    // as 65536 and then 34464.
    while (f)
    {
        f.read(ach, sizeof ach);
        const size_t n = static_cast<size_t>(f.gcount());
        // Tested before the append, so the collected data never exceeds the limit however fast the
        // file grows.
        if (data.size() + n > ullMax)
            return std::string("it is too big for a ") + pszGetFileKindName(eKind) + " (it grew while read)";
        data.insert(data.end(), ach, ach + n);
    }
    // Only the bad flag marks a read error here; the fail flag is also set by reaching the end
    // normally.
    if (f.bad())
        return "it could not be read";
    out = std::move(data);
    return std::string();
}
} // namespace

std::string strReadWholeFile(const std::string& fsPath, EFileKind eKind, std::vector<uint8_t>& vecOut)
{
    return strReadWholeInto(fsPath, eKind, vecOut);
}

std::string strReadWholeFile(const std::string& fsPath, EFileKind eKind, std::string& strOut)
{
    return strReadWholeInto(fsPath, eKind, strOut);
}

std::string strReadFileTail(const std::string& fsPath, uint64_t ullMaxBytes, std::string& strOut, bool& bCut)
{
    strOut.clear();
    bCut = false;
    std::string strWhy = strCheckRegularFile(fsPath, true);
    if (!strWhy.empty())
        return strWhy;
    // Opening at the end makes the first position reported the file's size.
    std::ifstream f(fsPath, std::ios::binary | std::ios::ate);
    if (!f)
        return std::string(); // no file yet
    const std::streamoff nSize = f.tellg();
    if (nSize < 0)
        return "it could not be read";
    const uint64_t ullSize = static_cast<uint64_t>(nSize);
    // With 1000 bytes and a maximum of 300, reading starts at offset 700 and the cut flag is set.
    // The cut falls on a byte, not a line, so the text may begin in the middle of a line.
    const uint64_t ullFrom = ullSize > ullMaxBytes ? ullSize - ullMaxBytes : 0;
    if (!f.seekg(static_cast<std::streamoff>(ullFrom)))
        return "it could not be read";
    bCut = ullFrom > 0;
    std::string str(static_cast<size_t>(ullSize - ullFrom), '\0');
    f.read(str.data(), static_cast<std::streamsize>(str.size()));
    if (f.bad())
        return "it could not be read";
    // Drops the unfilled zero bytes if the file shrank after its size was taken.
    str.resize(static_cast<size_t>(f.gcount()));
    strOut = std::move(str);
    return std::string();
}
