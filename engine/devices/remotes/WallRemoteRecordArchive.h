#pragma once
// The archive form both wall remotes give their settings and information record: int32 1, the name
// field's bytes, the int32 words of [ulWordsBegin, ulWordsEnd), then the record's bytes from
// ulWordsEnd to its end (the padding between the name and ulWordsBegin is not kept).

#include <cstdint>

class CXPArchive;

// Store: writes the record's bytes in that form; true when the archive is good. Load: reads the
// form into pucRecord (which holds the current record) and answers true; another version, or a
// record cut short, leaves pucRecord unchanged and answers false.
bool bSerializeWallRemoteRecord(CXPArchive& ar, uint8_t* pucRecord, uint32_t ulSize, uint32_t ulNameField,
                                uint32_t ulWordsBegin, uint32_t ulWordsEnd);
