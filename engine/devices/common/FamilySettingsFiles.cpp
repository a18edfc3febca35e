/*
 * Loads a settings file whole into memory, then walks it once with a CFileReader: header, any
 * version word, then the records, which a callback takes from the same reader. Because the
 * position is shared, each callback must consume exactly its own bytes, or the closing bReadWhole
 * check refuses the file. The plain and library readers report refusals themselves, while the
 * locked reader returns a code. The save command at the end is separate and only picks between
 * callbacks.
 */
#include "devices/common/FamilySettingsFiles.h"

#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceUIServices.h"

#include <string>

namespace familyfile
{

bool bReadSettingsFile(const std::wstring& strPath, const char* pszFamily,
                       const std::function<bool(CFileReader&)>& fnRead)
{
    std::vector<uint8_t> vecData;
    if (!bReadFileOrTell(strPath, vecData, pszFamily))
        return false;
    CFileReader r(vecData);
    // The order matters: the records start where the header ends, and bReadWhole means something
    // only once fnRead has taken them.
    if (!r.bHeaderOK() || !fnRead(r) || !r.bReadWhole())
    {
        vTellRefused(strPath, TEXT_SETTINGS_CORRUPT, "not a whole, valid preset file of a known version");
        return false;
    }
    return true;
}

ELockedRead eReadLockedFile(const std::wstring& strPath, const char* pszFamily, CXPString& strStoredBase64,
                            const std::function<bool(CFileReader&)>& fnRead)
{
    std::vector<uint8_t> vecData;
    if (!bReadFileOrTell(strPath, vecData, pszFamily))
        return ELockedRead::UNREADABLE;
    CFileReader r(vecData);
    int32_t lVersion = 0;
    // A version word that cannot be read counts as an unknown version, not as a corrupt file.
    if (!r.bHeaderOK() || !r.ar().bReadInt32(lVersion) || lVersion != LOCKED_FILE_VERSION)
        return ELockedRead::UNKNOWN_VERSION;
    // Read into a local first, so the caller's string is untouched unless the whole file passes.
    CXPString strStored;
    strStored.vSerialize(r.ar());
    if (!r.ar().bIsGood() || !fnRead(r) || !r.bReadWhole())
        return ELockedRead::CORRUPT;
    strStoredBase64 = strStored;
    return ELockedRead::READ;
}

uint32_t
ulReadLibrary(const std::wstring& strPath, const CLibraryLayout& cLayout, std::vector<uint8_t>& vecUsed,
              const std::function<EPresetRead(CFileReader&, uint32_t ulSlot, bool bUsed)>& fnReadPreset)
{
    std::vector<uint8_t> vecData;
    if (!bReadFileOrTell(strPath, vecData, cLayout.pszFamily))
        return 0;
    CFileReader r(vecData);
    int32_t lVersion = 0;
    if (!r.bHeaderOK() || !r.ar().bReadInt32(lVersion))
    {
        vTellRefused(strPath, TEXT_LIBRARY_CORRUPT, "no library header");
        return 0;
    }
    // Nothing is sent for a library of another version, so no transfer waits for it.
    const uint32_t ulPresets = cLayout.fnPresetsOf ? cLayout.fnPresetsOf(lVersion) : 0;
    if (ulPresets == 0)
    {
        vTellRefused(strPath, TEXT_UNRECOGNISED_VERSION,
                     std::string(cLayout.pszKind) + " version " + std::to_string(lVersion));
        return 0;
    }
    // Sized before the raw read fills it. The caller's vector is overwritten here, so after a
    // later refusal it no longer holds its earlier content.
    vecUsed.assign(cLayout.ulUsedBytes, 0);
    if (!r.ar().bReadBytes(vecUsed.data(), cLayout.ulUsedBytes))
    {
        vTellRefused(strPath, TEXT_LIBRARY_CORRUPT, "cut short");
        return 0;
    }
    uint32_t ulUsed = 0;
    bool bOutOfRange = false;
    for (uint32_t p = 0; p < ulPresets; ++p)
    {
        // Any byte other than 1 means unused, and so does a slot past the used bytes: with 4 used
        // bytes and 5 presets, p = 4 is read as unused.
        const bool bUsed = p < vecUsed.size() && vecUsed[p] == 1;
        switch (fnReadPreset(r, p, bUsed))
        {
        case EPresetRead::READ:
            break;
        case EPresetRead::DAMAGED:
            vTellRefused(strPath, TEXT_LIBRARY_CORRUPT,
                         "preset " + std::to_string(p + 1) + " is damaged or cut short");
            return 0;
        case EPresetRead::OUT_OF_RANGE:
            // Each such preset is named; nothing is loaded.
            vTellRefused(strPath, TEXT_LIBRARY_CORRUPT,
                         "preset " + std::to_string(p + 1) + " holds values out of range");
            // Reading goes on so that later bad presets are named too; the flag refuses the
            // library after the loop.
            bOutOfRange = true;
            break;
        case EPresetRead::REFUSED:
            return 0;
        }
        ulUsed += bUsed ? 1 : 0;
    }
    if (bOutOfRange)
        return 0;
    if (!r.bReadWhole())
    {
        vTellRefused(strPath, TEXT_LIBRARY_CORRUPT, "bytes after the last preset");
        return 0;
    }
    if (ulUsed == 0)
    {
        vTellRefused(strPath, TEXT_NO_PRESETS, "no preset marked used");
        return 0;
    }
    return ulPresets;
}

void vRunPresetSaveCommand(CDevice& cDevice, const std::function<bool()>& fnHasLocked,
                           const std::function<void()>& fnSave, const std::function<void()>& fnSaveLocked)
{
    // Without Shift the lock check is not run, so a plain save goes ahead even when the settings
    // carry locks.
    if (!CDeviceDialogs::bIsShiftKeyDown(cDevice))
    {
        fnSave();
        return;
    }
    // Locks already in the settings would be hidden behind the new password.
    if (fnHasLocked())
        CAskingWindows::bShowMessageBox(CXPString("Cannot re-lock a preset with locked parameters"), 0);
    else
        fnSaveLocked();
}
} // namespace familyfile
