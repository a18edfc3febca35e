#pragma once
// The steps the RZ7's file readers share (RZ7DeviceFiles.cpp, RZ7DeviceImports.cpp and the windows
// of RZ7DeviceDialogs.cpp): reading a whole file, and taking checked scratch settings into the
// current settings, the preset store or one output group, each sent to the unit afterwards.

#include "devices/common/FamilySettingsFiles.h"
#include "devices/rz7/RZ7DeviceMemoryInfo.h"
#include "devices/rz7/RZ7ProcObjSet.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRZ7Device;
class CXPArchive;

// A library of version 1 holds the first thirty presets.
inline constexpr uint32_t RZ7_LIBRARY_V1_PRESETS = 30;
// A library's empty slot is deleted at the unit (116 {slot}), each answered within 100 ms.
inline constexpr int32_t RZ7_METHOD_DELETE_PRESET_FILE_SLOT = 116;
inline constexpr int32_t RZ7_DELETE_PRESET_WAIT_MS = 100;

namespace rz7files
{
// The whole file, or false after telling the user that it could not be read.
bool bReadFile(const std::wstring& strPath, std::vector<uint8_t>& vecData);

// Record and set become the current settings (bClearLocks: without any lock flag) under the comms
// mutex; the bypass-all state is cleared, the record and blocks 0-6 are queued, no preset is active,
// and the panel's curves and the panel are drawn again.
void vApplyCurrentSettings(CRZ7Device& d, const RZ7DeviceMemoryInfo& sRecord, const CRZ7ProcObjSet& cSet,
                           bool bClearLocks);

// The family's records of a settings file (the memory record, then the set), whole and in range.
bool bReadSettings(familyfile::CFileReader& r, RZ7DeviceMemoryInfo& sRecord, CRZ7ProcObjSet& cSet);

// The scratch records of a library being read: each slot's record and set, and the used bytes.
struct SLibraryScratch
{
    std::vector<RZ7DeviceMemoryInfo> vecRecords;
    std::vector<std::unique_ptr<CRZ7ProcObjSet>> vecSets;
    std::vector<uint8_t> vecUsed;
    // The next slot's record and set, at the device's defaults.
    RZ7DeviceMemoryInfo& sNextRecord(CRZ7Device& d);
    CRZ7ProcObjSet& cLastSet() { return *vecSets.back(); }
};

// A library read and checked (familyfile::ulReadLibrary) replaces the store: used flags (byte 1
// used, anything else unused; slots beyond the file's presets unused), records and sets; each used
// preset queued, each other slot of the file deleted at the unit; the send counts 6 x used + slots.
void vApplyLibrary(CRZ7Device& d, const SLibraryScratch& s);

// An output-channel file into output channel 8-15 and its link group. fnRead reads the file's
// version and objects (after the header) into output o of a copy of the current set, sets bSecondGain
// when it read the second gain, and tells the user itself why it refused (false). Unless
// bResetSecondGain, the group's second gains follow the first output's only when it was read;
// with it, each goes back to its default. A copy that does not end with the file or that holds values
// out of range is refused; a taken one is current and blocks 5, 6 and 2 are queued.
bool bApplyOutputChannel(CRZ7Device& d, uint32_t ulChannel, const std::wstring& strPath,
                         const std::function<bool(CXPArchive&, CRZ7ProcObjSet&, uint32_t, bool&)>& fnRead,
                         bool bResetSecondGain);

// The stored (Base64) password, the record and the set of a locked preset file, into scratch
// records at the family's defaults.
familyfile::ELockedRead eReadLockedPresetFile(CRZ7Device& d, const std::wstring& strPath,
                                              CXPString& strStoredPassword, RZ7DeviceMemoryInfo& sRecord,
                                              CRZ7ProcObjSet& cSet);
// The unlocking load: "Error" alerts for a file of another version or a corrupt one, before any
// password is asked; fnAskPassword false (cancelled) ends it quietly; a password that does not open
// the file (familyfile::bStoredPasswordMatches) is told as incorrect. Otherwise the file's settings
// become current without any lock.
bool bLoadLockedPresetWithPassword(CRZ7Device& d, const std::wstring& strPath,
                                   const std::function<bool(std::string&)>& fnAskPassword);
} // namespace rz7files
