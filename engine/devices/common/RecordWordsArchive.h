#pragma once
// The archive form of a device record that holds bytes and little-endian 32-bit words: runs of the
// record's bytes, each stored either as it stands (names, flags, bytes carried unchanged) or as
// archive integers, one a word. Bytes between runs are not archived.

#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstdint>
#include <span>

namespace familyarchive
{
// Bytes ulFrom to ulTo of a record, as they stand or (bWords) as words.
struct RecordRun
{
    uint32_t ulFrom;
    uint32_t ulTo;
    bool bWords;
};

// Stores the runs of the record's bytes p in their order.
inline void vWriteRecordRuns(CXPArchive& ar, const uint8_t* p, std::span<const RecordRun> aRuns)
{
    for (const RecordRun& r : aRuns)
    {
        if (!r.bWords)
        {
            ar.vWriteBytes(p + r.ulFrom, r.ulTo - r.ulFrom);
            continue;
        }
        for (uint32_t ulOffset = r.ulFrom; ulOffset < r.ulTo; ulOffset += 4)
            ar.vWriteUInt32(ulGet32(p + ulOffset));
    }
}

// Reads the runs into p; false as soon as the archive runs short (p then holds part of them).
inline bool bReadRecordRuns(CXPArchive& ar, uint8_t* p, std::span<const RecordRun> aRuns)
{
    for (const RecordRun& r : aRuns)
    {
        if (!r.bWords)
        {
            if (!ar.bReadBytes(p + r.ulFrom, r.ulTo - r.ulFrom))
                return false;
            continue;
        }
        for (uint32_t ulOffset = r.ulFrom; ulOffset < r.ulTo; ulOffset += 4)
        {
            uint32_t ulWord = 0;
            if (!ar.bReadUInt32(ulWord))
                return false;
            vPut32(p + ulOffset, ulWord);
        }
    }
    return true;
}

// The commonest form: the bytes before ulWordsAt as they stand, the words from ulWordsAt to
// ulBytesAt, and the bytes from ulBytesAt to ulSize as they stand again.
inline void vWriteRecordWithWords(CXPArchive& ar, const uint8_t* p, uint32_t ulWordsAt, uint32_t ulBytesAt,
                                  uint32_t ulSize)
{
    const RecordRun aRuns[] = {
        {0, ulWordsAt, false}, {ulWordsAt, ulBytesAt, true}, {ulBytesAt, ulSize, false}};
    vWriteRecordRuns(ar, p, aRuns);
}

// Reads the form into p up to byte ulEnd (ulBytesAt or more); false when the archive ran short.
inline bool bReadRecordWithWords(CXPArchive& ar, uint8_t* p, uint32_t ulWordsAt, uint32_t ulBytesAt,
                                 uint32_t ulEnd)
{
    const RecordRun aRuns[] = {
        {0, ulWordsAt, false}, {ulWordsAt, ulBytesAt, true}, {ulBytesAt, ulEnd, false}};
    return bReadRecordRuns(ar, p, aRuns);
}
} // namespace familyarchive
