#pragma once
// Module files of the RZ8 family ("QVLmod"): the archive header word 2 and one own string holding
// the Base64 text of the module blob. The blob is the content of a memory-store archive: its header
// word 2, the format 1, the module record (CModuleInfo, version 2), then for each way k the limit
// record of the output way k drives and, after all of them, the output channel record of each way.
// The core's module library reads the same blob, so the two must agree word for word.
//
// Everything read here comes from a file the user picked or from a library: every length, count and
// version is checked and the records are read into scratch copies, so that a file that fails leaves
// nothing half read for the caller to apply.

#include "devices/common/ModuleWayRecords.h"
#include "devices/rz8/RZ8ChannelLimits.h"
#include "devices/rz8/RZ8OutputChannel.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr char RZ8_MODULE_FILE_TYPE[] = "QVLmod";
inline constexpr char RZ8_MODULE_FILE_SUFFIX[] = ".QVLmod";
// The reasons a module file is refused.
inline constexpr const auto& RZ8_MODULE_LOAD_CORRUPT = MODULE_LOAD_CORRUPT;
inline constexpr const auto& RZ8_MODULE_LOAD_VERSION = MODULE_LOAD_VERSION;
inline constexpr const auto& RZ8_MODULE_LOAD_UNREADABLE = MODULE_LOAD_UNREADABLE;
inline constexpr const auto& RZ8_MODULE_LOAD_NO_WAYS = MODULE_LOAD_NO_WAYS;

// The largest module file taken.
inline constexpr size_t RZ8_MODULE_FILE_MAX_SIZE = MODULE_DATA_MAX_SIZE;
inline constexpr int32_t RZ8_MODULE_BLOB_HEADER = MODULE_BLOB_HEADER;
inline constexpr int32_t RZ8_MODULE_BLOB_FORMAT = MODULE_BLOB_FORMAT;

// A module as a file carries it: the record and, per way in way order, the limits and the output.
using CRZ8ModuleFileData = CModuleWayRecords;

// The blob of a module (without the archive header the file adds in front of its text).
std::string strBuildRZ8ModuleBlob(const CRZ8ModuleFileData& cData);
// The bytes of a module file holding the blob.
std::string strBuildRZ8ModuleFileBytes(const std::string& strBlob);

// The blob read whole (bParseModuleBlob): header 2, format 1, a module record of 1 to 6 ways, one
// limit and one output record per way, every value within the ranges the settings checks keep.
// Texts longer than their fields are cut to them. False with one of the texts above in strError;
// cData is then untouched.
bool bParseRZ8ModuleBlob(const uint8_t* pchBlob, size_t nSize, CRZ8ModuleFileData& cData,
                         std::string& strError);
// The bytes of a whole module file (archive header 2, text record version 1, Base64 text).
bool bParseRZ8ModuleFileBytes(const std::string& strFile, CRZ8ModuleFileData& cData, std::string& strError);
// Module data as the library hands it over: the blob behind a fresh 4-byte archive header word.
bool bParseRZ8ModuleData(const uint8_t* pchData, size_t nSize, CRZ8ModuleFileData& cData,
                         std::string& strError);
// Reads the file at the path and parses it.
bool bReadRZ8ModuleFile(const std::wstring& strPath, CRZ8ModuleFileData& cData, std::string& strError);
// Writes the file so that a failure never leaves a half-written module where an older one was.
bool bWriteRZ8ModuleFile(const std::wstring& strPath, const std::string& strBlob);

// A module name made fit for a file name: path separators, control characters and the names "."
// and ".." cannot take the file out of its folder.
std::string strRZ8ModuleFileName(const std::string& strName);
