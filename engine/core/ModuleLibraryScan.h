#pragma once
// Building the module library at start: the library files shipped with the program, the library
// files in the user's module folder tree, and last the "User Library" node mirroring the user's
// module files. Main thread. A file that cannot be read, or a record that fails its checksum or
// validity test, is left out with one line on standard output; the scan always goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCore;
class CXPArchive;
class CModuleLibraryEntry;
class CModuleLibraryFolder;

// Every regular file ending in ".QVLlib" in the program's "ModuleLibraries" folder (not its
// subfolders), in name order.
void vScanModuleLibraries(CCore* pCore);
// The library files of the preferences' user module folder and all its subfolders.
void vScanUserModuleDirectory(CCore* pCore);
// Appends "User Library" (id 100000) with one folder "User Modules" filled from the user module
// folder; the node is there even when that folder is unset or missing.
void vLoadUserModuleLibrary(CCore* pCore);
// After a module was saved: the "User Library" node built again (the user folder's library files
// scanned first when the library does not end with that node), and every device's open control
// panel but the peers' told that the library changed. Main thread.
void vRefreshModuleLibrary(CCore* pCore);

// One library file into a new manufacturer node appended to the core's library. False when the
// file was skipped as a whole (unreadable, or a header line that does not fit).
bool bReadModuleLibraryFile(CCore* pCore, const std::string& strPath);
// The same for the content of a library file already read; strPath names it in the log lines.
bool bReadModuleLibraryText(CCore* pCore, const std::string& strPath, const std::string& strContent);
// Library files below strFolder (UTF-8 path), recursively.
void vScanUserLibraryFolder(CCore* pCore, const std::string& strFolder);
// Module files of strFolder into pFolder, subfolders as subfolders.
void vScanUserModuleFolder(const std::string& strFolder, CModuleLibraryFolder* pFolder);

// ---- Module data
// Module data is the byte content of a module file: archive header 2, then the module blob as Base64
// text (int32 1, int32 length, the characters). The blob: int32 2, int32 format (1), the module
// record, then per way its channel limits and output channel. The readers check every length and
// count against the bytes they have; damaged data reads as invalid, never past its end.

// The decoded module blob behind a fresh archive header, as a memory-store archive; null when the
// data is not a module file (header, text record or length wrong, or larger than a module can be).
std::unique_ptr<CXPArchive> pcDecodeModuleData(const std::string& strData);
// The module's notes; empty when its record cannot be read.
std::string strGetModuleNotes(const std::string& strData);
// Format 1 and a record that reads whole, with no more ways than a module has slots.
bool bIsModuleValid(const CModuleLibraryEntry& cEntry);
// Whether a device family can take the module (the scan's capability bits 0 to 4 are the families
// and flags (2, 0), (5, 0), (8, 0), (6, 0), (8, 16)).
bool bModuleFitsFamily(const CModuleLibraryEntry& cEntry, uint32_t ulFamily, uint32_t ulFlags);

// ---- The ways' channel data
// The records after a module's own (the limits and output channel of each way) are channel records
// of the family that made the module, and only that family reads them. It installs a reader that
// checks them against their ranges and tells what the capability tests ask of each way.
struct ModuleWayFacts
{
    bool bLimiterLocked = false;
    int32_t lFIRTaps = 0;
    uint32_t ulGroupedBands = 0; // PEQ bands that belong to a band group (group id not -1)
};
struct ModuleChannelCheck
{
    bool bValid = false; // every record read whole and in range
    std::vector<ModuleWayFacts> vecWays;
};
// pchBlob/nSize: the whole decoded blob (its header word, the format, the module record, the ways).
using ModuleChannelReader = std::function<ModuleChannelCheck(const uint8_t* pchBlob, size_t nSize)>;
// Installs the reader (an empty one removes it). Without one a module is valid when its own record
// reads, and the families whose ways are limited are offered no module. Any thread.
void vSetModuleChannelReader(ModuleChannelReader fnReader);

// ---- Text helpers of the library files
// The digest after "// SHA256 Checksum: ", or empty.
std::string strGetChecksumFromLine(const std::string& strLine);
// The text between the n-th and the (n+1)-th backslash (from 1); "Default folder" when there are fewer.
std::string strGetPathFolder(const std::string& strPath, int32_t n);
// The text after the last backslash, without ".QVLmod"; empty without a backslash.
std::string strGetModuleNameFromPath(const std::string& strPath);
std::string strBase64DecodeText(const std::string& strText);
// One of the ten module manufacturer ids, given as decimal text.
bool bIsKnownManufacturerID(const std::string& strText);
