#pragma once
// Reading and writing a family's own settings files (libraries, preset files). Every family file is
// an archive that starts with the archive header word 2. A loader reads the whole file into memory
// first and parses it into scratch records, so that nothing of the device changes before the file
// has been read and checked whole; a save replaces the old file only once every byte was written.

#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace familyfile
{
// The archive header every family file starts with.
constexpr uint32_t ARCHIVE_HEADER = 2;

// The message of a save that could not replace the file.
inline constexpr const char* TEXT_SAVE_FAILED =
    "Save Failed - File could not be written. The previous file is unchanged";
// The message of a file that could not be read at all.
inline constexpr const char* TEXT_CANNOT_READ = "Load Failed - File could not be read";
// The messages of the families' settings files refused.
inline constexpr const char* TEXT_LIBRARY_CORRUPT = "Load Failed - Library file corrupt";
inline constexpr const char* TEXT_SETTINGS_CORRUPT = "Load Failed - Settings file corrupt";
inline constexpr const char* TEXT_UNRECOGNISED_VERSION = "Load Failed - Unrecognised file version";
inline constexpr const char* TEXT_PASSWORD_INCORRECT = "Load Failed - Password incorrect";
inline constexpr const char* TEXT_NO_PRESETS = "Load Failed - Library file contains no presets";
inline constexpr const char* TEXT_LOCKED_FIRMWARE =
    "Cannot load locked settings into this firmware version - update firmware to latest version";

// The whole file, or false (the reason printed with the family's prefix) when it is not a regular
// file, cannot be read, or is far too big to be a family file.
bool bReadWholeFile(const std::wstring& strPath, std::vector<uint8_t>& vecOut, const char* pszFamily);

// bReadWholeFile, and the user told (vTellCannotRead) when the file could not be read.
bool bReadFileOrTell(const std::wstring& strPath, std::vector<uint8_t>& vecOut, const char* pszFamily);

// Tells the user that a file was refused: the text, then the file and the reason on a line of
// their own (also printed).
void vTellRefused(const std::wstring& strPath, const char* pszText, const std::string& strWhy);
// The same for a file bReadWholeFile could not read (TEXT_CANNOT_READ, with why not).
void vTellCannotRead(const std::wstring& strPath);

// The part of a chosen file's path behind its last dot ("" without one), which names its kind.
std::wstring strExtension(const std::wstring& strPath);

// The int32 at nPos of the data; false when the data ends before it.
bool bPeekInt32(const std::vector<uint8_t>& vecData, size_t nPos, int32_t& lValue);

// A load archive over a file held in memory, which can look at a version word before a record's
// own reader takes it.
class CFileReader
{
public:
    explicit CFileReader(const std::vector<uint8_t>& vecData);
    CXPArchive& ar() { return m_cArchive; }
    // The archive header of a family file was read.
    bool bHeaderOK() const;
    // The int32 at the read position is one of the versions [lLow, lHigh].
    bool bNextVersionIn(int32_t lLow, int32_t lHigh) const;
    // Every byte was read and nothing failed.
    bool bReadWhole() const { return m_cArchive.bIsGood() && m_cArchive.ullGetRemaining() == 0; }

private:
    const std::vector<uint8_t>& m_vecData;
    CXPArchive m_cArchive;
};

// A locked preset file keeps its password as Base64 text, which anyone can decode: it keeps a
// setting from being unlocked by mistake, not a secret. The typed password opens the file only when
// the stored text decodes whole (nothing left over at a stray character or padding), the password
// is not empty, and the bytes are equal.
bool bStoredPasswordMatches(const CXPString& strStoredBase64, const std::string& strTyped);

// Stores through the writer (false from it, or a failed archive, keeps the old file) and tells the
// user when the file could not be replaced. True when saved.
bool bSaveFile(const std::wstring& strPath, const std::function<void(CXPArchive&)>& fnWrite,
               const char* pszFamily);

// ---- Settings files of the families with a memory record beside a set of processing objects ------

// A preset file: the record's archive form, then the set's. The caller holds the device's lock.
template <class Record, class Set>
bool bSaveSettings(const std::wstring& strPath, Record& sRecord, Set& cSet, const char* pszFamily)
{
    return bSaveFile(
        strPath,
        [&](CXPArchive& ar)
        {
            sRecord.vSerialize(ar);
            cSet.vSerialize(ar);
        },
        pszFamily);
}

// A record and then a set read at the reader's position; false once the archive has failed.
template <class Record, class Set> bool bReadSettings(CFileReader& r, Record& sRecord, Set& cSet)
{
    sRecord.vSerialize(r.ar());
    if (r.ar().bIsGood())
        cSet.vSerialize(r.ar());
    return r.ar().bIsGood();
}

// A locked preset file: the file's version, the password's Base64 encoding as a string (never the
// password's own bytes), the record and the set (whose objects carry the lock flags). The caller's
// records are archived from copies and stay untouched.
template <class Record, class Set>
bool bSaveLockedSettings(const std::wstring& strPath, int32_t lVersion, const Record& sRecord,
                         const Set& cSet, const CXPString& strPassword, const char* pszFamily)
{
    auto pcSet = std::make_unique<Set>(cSet);
    Record sCopy = sRecord;
    CXPString strEncoded = strPassword.strBase64Encode();
    return bSaveFile(
        strPath,
        [&](CXPArchive& ar)
        {
            ar.vWriteInt32(lVersion);
            strEncoded.vSerialize(ar);
            sCopy.vSerialize(ar);
            pcSet->vSerialize(ar);
        },
        pszFamily);
}
} // namespace familyfile
