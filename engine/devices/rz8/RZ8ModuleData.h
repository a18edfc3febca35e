#pragma once
// The ways of a module file as the RZ8 family reads them for the core's module library: the module
// record, then per way its output's limit record, then per way its output channel record.

#include "core/ModuleLibraryScan.h"

#include <cstddef>
#include <cstdint>

// pchBlob/nSize: the decoded blob (header word, format, module record, ways). Valid when the format
// is 1, every record reads whole and vCheckSettingsRanges passes; the facts are per way.
ModuleChannelCheck cCheckRZ8ModuleChannels(const uint8_t* pchBlob, size_t nSize);
