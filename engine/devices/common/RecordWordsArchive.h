#pragma once
// The archive form of a device record that holds bytes and little-endian 32-bit words: the bytes before
// ulWordsAt as they stand, the words from ulWordsAt to ulBytesAt as archive integers, and the bytes
// from ulBytesAt on as they stand again (the record's names, numbers and flags, in that order).

#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstdint>

namespace familyarchive
{
// Stores the record's ulSize bytes p in that form.
inline void vWriteRecordWithWords(CXPArchive& ar, const uint8_t* p, uint32_t ulWordsAt, uint32_t ulBytesAt,
                                  uint32_t ulSize)
{
    ar.vWriteBytes(p, ulWordsAt);
    for (uint32_t ulOffset = ulWordsAt; ulOffset < ulBytesAt; ulOffset += 4)
        ar.vWriteUInt32(ulGet32(p + ulOffset));
    ar.vWriteBytes(p + ulBytesAt, ulSize - ulBytesAt);
}

// Reads the form into p up to byte ulEnd (ulBytesAt or more); false when the archive ran short.
inline bool bReadRecordWithWords(CXPArchive& ar, uint8_t* p, uint32_t ulWordsAt, uint32_t ulBytesAt,
                                 uint32_t ulEnd)
{
    bool bOk = ar.bReadBytes(p, ulWordsAt);
    for (uint32_t ulOffset = ulWordsAt; bOk && ulOffset < ulBytesAt; ulOffset += 4)
    {
        uint32_t ulWord = 0;
        bOk = ar.bReadUInt32(ulWord);
        vPut32(p + ulOffset, ulWord);
    }
    return bOk && ar.bReadBytes(p + ulBytesAt, ulEnd - ulBytesAt);
}
} // namespace familyarchive
