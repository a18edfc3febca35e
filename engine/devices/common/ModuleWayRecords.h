#pragma once
// The data of a module: a saved multi-way output strip. Its blob is the content of a memory-store
// archive: the header word 2, the format 1, the module record (CModuleInfo), then for each way k
// the edit-limit record of the output way k drives and, after all of them, the output channel
// record of each way. Module files, the core's module library and every device that loads a
// module read the same blob, so they must agree word for word.
//
// The blob comes from a file the user picked or from a library: every length, count and version
// is checked and the records are read into scratch copies, so that data that fails leaves nothing
// half read for the caller to apply.

#include "devices/common/OutputChannelRecord.h"
#include "devices/common/OutputEditLimits.h"
#include "model/ModuleInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The reasons module data is refused.
inline constexpr char MODULE_LOAD_CORRUPT[] = "Load Failed - Module file corrupt";
inline constexpr char MODULE_LOAD_VERSION[] = "Load Failed - Unrecognised file version";
inline constexpr char MODULE_LOAD_UNREADABLE[] = "Load Failed - File could not be read";
inline constexpr char MODULE_LOAD_NO_WAYS[] = "Load Failed - Module has no channels";

// The largest module data taken: six ways with every band and a full FIR fit in far less.
inline constexpr size_t MODULE_DATA_MAX_SIZE = 4u << 20;
inline constexpr int32_t MODULE_BLOB_HEADER = 2;
inline constexpr int32_t MODULE_BLOB_FORMAT = 1;

// A module as its blob carries it: the record and, per way in way order, the limits and the output.
struct CModuleWayRecords
{
    CModuleInfo cModule;
    std::vector<COutputEditLimits> vecLimits;
    std::vector<COutputChannelRecord> vecOutputs;
};

// The blob of a module (without the archive header a file or a library adds in front of it).
std::string strBuildModuleBlob(const CModuleWayRecords& cData);

// The blob read whole: header 2, format 1, a module record of 1 to 6 ways, one limit and one output
// record per way, every value within the ranges of OutputRecordChecks.h. Each output record is
// read over a record at its defaults whose limiter has the given threshold offset (a device that
// keeps its limiter thresholds against 0 dB reads them as they are, with 0). Texts longer than
// their fields are cut to them. False with one of the texts above in strError; cData is then
// untouched.
bool bParseModuleBlob(const uint8_t* pchBlob, size_t nSize, CModuleWayRecords& cData, std::string& strError,
                      int32_t lLimiterThresholdOffset = 0);
// Module data as the library hands it over: the blob behind a fresh 4-byte archive header word.
bool bParseModuleData(const uint8_t* pchData, size_t nSize, CModuleWayRecords& cData, std::string& strError,
                      int32_t lLimiterThresholdOffset = 0);
