#pragma once
// How the RZ8 records read their versions, band pools and whole records; the processing objects'
// fixed-size records come from the family base (ObjectRecordArchive.h).

#include "devices/common/ObjectRecordArchive.h"
#include "devices/rz8/RZ8Constants.h"
#include "foundation/XPArchive.h"
#include "model/FilterDynObj.h"

#include <array>
#include <cstdio>
#include <memory>

#include <cstdint>

namespace rz8archive
{
// The fixed-size object records of the family base.
using familyarchive::bReadVersion;
using familyarchive::bXferObject;
using familyarchive::ulRecordSize;

// The used bands of a pool (group id not -1): int32 count, then per band in pool order the int32
// pool index and the band's record.
inline void vStoreUsedBands(CXPArchive& ar, std::array<CFilterDynObj, RZ8_PEQ_BANDS>& acBands)
{
    int32_t lCount = 0;
    for (const CFilterDynObj& c : acBands)
        lCount += c.bIsFree() ? 0 : 1;
    ar.vWriteInt32(lCount);
    for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
        if (!acBands[b].bIsFree())
        {
            ar.vWriteInt32(int32_t(b));
            acBands[b].vSerialize(ar);
        }
}

// Reads what vStoreUsedBands wrote; the bands not listed keep their values. A count above the
// pool or an index outside it fails the archive.
inline bool bLoadUsedBands(CXPArchive& ar, std::array<CFilterDynObj, RZ8_PEQ_BANDS>& acBands)
{
    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount))
        return false;
    if (lCount < 0 || lCount > int32_t(RZ8_PEQ_BANDS))
    {
        ar.vSetFailed();
        return false;
    }
    for (int32_t i = 0; i < lCount; ++i)
    {
        int32_t lIndex = 0;
        if (!ar.bReadInt32(lIndex))
            return false;
        if (lIndex < 0 || lIndex >= int32_t(RZ8_PEQ_BANDS))
        {
            ar.vSetFailed();
            return false;
        }
        if (!bXferObject(ar, acBands[size_t(lIndex)]))
            return false;
    }
    return true;
}

// Every band of the pool in pool order (the older records).
inline bool bXferAllBands(CXPArchive& ar, std::array<CFilterDynObj, RZ8_PEQ_BANDS>& acBands)
{
    for (CFilterDynObj& c : acBands)
        if (!bXferObject(ar, c))
            return false;
    return true;
}

// Loads a record through bLoad into a copy of it and keeps the copy only when the whole record
// read well; otherwise the record is unchanged, the archive failed and the line says which record.
template <class T> void vLoadWhole(CXPArchive& ar, T& cRecord, const char* pszWhat)
{
    if (!ar.bIsGood())
        return;
    // On the heap: a channel set is a hundred kilobytes.
    auto pcScratch = std::make_unique<T>(cRecord);
    if (pcScratch->bLoad(ar))
    {
        cRecord = *pcScratch;
        return;
    }
    ar.vSetFailed();
    std::printf("%s not loaded: the record is damaged or of an unknown version\n", pszWhat);
    std::fflush(stdout);
}
} // namespace rz8archive
