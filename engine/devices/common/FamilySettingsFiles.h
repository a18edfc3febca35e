#pragma once
// The framing the families' settings files share, around the family's own records: a settings file
// (the records alone), a locked preset file (a version, the password's Base64 text, the records) and
// a library (a version, a used byte per slot, each preset's records). Each reader reads the whole
// file into memory, hands the records to the family's reader (into the family's scratch records),
// and tells the user why a file is refused; nothing of a device changes here.

#include "devices/common/FamilyFile.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CDevice;

namespace familyfile
{
// A settings file: the header, then fnRead reads the family's records and answers whether they
// were of known versions and in range; the file must end with them. Otherwise TEXT_SETTINGS_CORRUPT
// is told (an unreadable file as such) and the answer is false.
bool bReadSettingsFile(const std::wstring& strPath, const char* pszFamily,
                       const std::function<bool(CFileReader&)>& fnRead);

// A locked preset file: the header, int32 version 1, the password as an own string of its Base64
// text, then the settings (bSaveLockedSettings writes them).
inline constexpr int32_t LOCKED_FILE_VERSION = 1;
enum class ELockedRead
{
    READ,
    UNREADABLE,      // the user was told
    UNKNOWN_VERSION, // not version 1 (or no header)
    CORRUPT,         // cut short, bytes left over, or fnRead refused the settings
};
// The stored Base64 text, then the settings through fnRead (which answers as bReadSettingsFile's).
// The caller tells the user, as its family shows these refusals.
ELockedRead eReadLockedFile(const std::wstring& strPath, const char* pszFamily, CXPString& strStoredBase64,
                            const std::function<bool(CFileReader&)>& fnRead);

// A library: the header, an int32 version, ulUsedBytes used bytes (1 = used), then the presets of
// the version, each read by the family.
struct CLibraryLayout
{
    const char* pszFamily;                        // printed when the file cannot be read
    const char* pszKind;                          // names the file in a refused version: "library"
    uint32_t ulUsedBytes;                         // one per slot
    std::function<uint32_t(int32_t)> fnPresetsOf; // presets a version holds; 0 for another version
};
enum class EPresetRead
{
    READ,         // in the family's scratch (an unused slot that could not be kept is reset by it)
    DAMAGED,      // the archive failed: cut short or a record of another version
    OUT_OF_RANGE, // a used preset holds values out of range
    REFUSED,      // the family told the user why itself
};
// Reads a library's presets through fnReadPreset (the slot, whether its used byte is 1). Refused
// (told, and 0): no header, another version, used bytes cut short, a preset damaged, refused or out
// of range (each used preset out of range is named), bytes after the last preset, no preset used.
// Otherwise the number of presets the file holds; vecUsed holds the used bytes as they were read.
uint32_t
ulReadLibrary(const std::wstring& strPath, const CLibraryLayout& cLayout, std::vector<uint8_t>& vecUsed,
              const std::function<EPresetRead(CFileReader&, uint32_t ulSlot, bool bUsed)>& fnReadPreset);

// The save-preset-file command of a family's panel: with Shift held the locked preset save
// (fnSaveLocked), refused with a message while the current settings already carry locks
// (fnHasLocked); without Shift the plain save (fnSave). Main thread, with no device lock held (the
// windows give the core's lock up while they are open).
void vRunPresetSaveCommand(CDevice& cDevice, const std::function<bool()>& fnHasLocked,
                           const std::function<void()>& fnSave, const std::function<void()>& fnSaveLocked);
// The same for a family device with current settings that know their locks and the two save windows.
template <class Device> void vRunPresetSaveCommand(Device& d)
{
    vRunPresetSaveCommand(
        d,
        [&d]
        {
            std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
            return d.m_cCurrentProcObjs.bHasLockedParameters();
        },
        [&d] { d.bSavePresetFileDlg(); }, [&d] { d.bSaveLockedPresetFileDlg(); });
}
} // namespace familyfile
