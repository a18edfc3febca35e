/*
 * Stores or loads a record in one fixed field order, with a leading version that a load checks
 * before anything else. Both directions must walk the same fields in the same order.
 */
#include "devices/remotes/WallRemoteRecordArchive.h"

#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <vector>

bool bSerializeWallRemoteRecord(CXPArchive& ar, uint8_t* pucRecord, uint32_t ulSize, uint32_t ulNameField,
                                uint32_t ulWordsBegin, uint32_t ulWordsEnd)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        ar.vWriteBytes(pucRecord, ulNameField);
        // The range must be a multiple of 4 long: 64 to 72 gives words at 64 and 68, while an end
        // of 70 would write bytes 70 and 71 again with the tail.
        for (uint32_t o = ulWordsBegin; o < ulWordsEnd; o += 4)
            ar.vWriteInt32(lGet32(pucRecord + o));
        ar.vWriteBytes(pucRecord + ulWordsEnd, ulSize - ulWordsEnd);
        return ar.bIsGood();
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return false;
    // Read whole into a copy first: a record cut short changes nothing.
    std::vector<uint8_t> vecCopy(pucRecord, pucRecord + ulSize);
    if (!ar.bReadBytes(vecCopy.data(), ulNameField))
        return false;
    for (uint32_t o = ulWordsBegin; o < ulWordsEnd; o += 4)
    {
        int32_t lWord = 0;
        if (!ar.bReadInt32(lWord))
            return false;
        vPut32(vecCopy.data() + o, static_cast<uint32_t>(lWord));
    }
    if (!ar.bReadBytes(vecCopy.data() + ulWordsEnd, ulSize - ulWordsEnd))
        return false;
    // Bytes between the name and the first word were never read, so they keep their current
    // values.
    std::memcpy(pucRecord, vecCopy.data(), ulSize);
    return true;
}
