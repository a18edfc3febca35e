#pragma once
// Every file the program reads has a size limit fitting its kind, checked before a byte is read: a
// file far bigger than any of its kind (a 3 GB "firmware image", a log grown by another program) is
// refused with its reason instead of being read into memory.

#include <cstdint>
#include <string>
#include <vector>

enum class EFileKind
{
    Preferences,   // "AppPrefs.dat"
    PINLockout,    // "ErrorLog.bin"
    SystemFile,    // a system file (also the limit of any other archive file read)
    FamilyFile,    // a device family's library, preset or channel file
    ModuleFile,    // one module
    ModuleLibrary, // a module library's list
    LogoImage,     // a wall-remote logo
    Image,         // a picture chosen by the user
    FirmwareImage,
    DisplayImage, // a unit's display flash image
};

// The most bytes a file of the kind may hold. What the program writes itself stays far below.
uint64_t ullGetFileSizeLimit(EFileKind eKind);
// The kind's name in a message: "firmware image".
const char* pszGetFileKindName(EFileKind eKind);
// "3.0 GB", "50 KB", "120 bytes".
std::string strFormatFileSize(uint64_t ullBytes);

// "" when fsPath (file-system form) names a regular file no bigger than ullMaxBytes, or nothing when
// bMayBeMissing; otherwise why it is not read: "it is a folder, not a file", "it is too big for a
// firmware image (3.0 GB; at most 64 MB)". pszKind names the kind in that text.
std::string strCheckFileSize(const std::string& fsPath, uint64_t ullMaxBytes, const char* pszKind,
                             bool bMayBeMissing = false);
// The same with the kind's own limit and name.
std::string strCheckFileToRead(const std::string& fsPath, EFileKind eKind, bool bMayBeMissing = false);

// The whole file in vecOut after strCheckFileToRead: "" when every byte was read, otherwise why not
// (vecOut is then empty). A file that grows past its limit while it is read is refused as well.
std::string strReadWholeFile(const std::string& fsPath, EFileKind eKind, std::vector<uint8_t>& vecOut);
std::string strReadWholeFile(const std::string& fsPath, EFileKind eKind, std::string& strOut);

// At most the last ullMaxBytes of a text file (all of a smaller one) in strOut, for a file that keeps
// only its newest lines. bCut tells that older bytes were left unread. "" when read (also when there
// is no file: strOut is then empty), otherwise why not.
std::string strReadFileTail(const std::string& fsPath, uint64_t ullMaxBytes, std::string& strOut, bool& bCut);
