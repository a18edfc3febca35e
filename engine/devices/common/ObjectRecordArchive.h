#pragma once
// How a family's records read the archives of the processing objects they hold. An object's reader
// skips a record of a version it does not know and keeps its values; inside a family's record that
// would leave the rest of the record to be read from the wrong place. Every object record has one
// fixed size, so a record that took another count of bytes fails the whole archive instead.

#include "foundation/XPArchive.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace familyarchive
{
// Bytes of T's archive record, measured once on a default object.
template <class T> uint32_t ulRecordSize()
{
    static const uint32_t s_ulSize = []
    {
        T cDefault;
        CXPArchive ar;
        const uint32_t ulStart = ar.ulGetPosition();
        cDefault.vSerialize(ar);
        return ar.ulGetPosition() - ulStart;
    }();
    return s_ulSize;
}

// Stores the object, or loads it and fails the archive when the record was not of T's one size.
// False once the archive has failed.
template <class T> bool bXferObject(CXPArchive& ar, T& obj)
{
    if (ar.bIsStoring())
    {
        obj.vSerialize(ar);
        return ar.bIsGood();
    }
    if (!ar.bIsGood())
        return false;
    const uint32_t ulSize = ulRecordSize<T>();
    const uint32_t ulStart = ar.ulGetPosition();
    obj.vSerialize(ar);
    if (ar.bIsGood() && ar.ulGetPosition() - ulStart != ulSize)
        ar.vSetFailed();
    return ar.bIsGood();
}

// Reads an int32 version word; false (the archive failed) when it is missing or outside lLow-lHigh:
// nothing after a record of another version can be found again.
inline bool bReadVersion(CXPArchive& ar, int32_t& lVersion, int32_t lLow, int32_t lHigh)
{
    if (!ar.bReadInt32(lVersion))
        return false;
    if (lVersion < lLow || lVersion > lHigh)
    {
        ar.vSetFailed();
        return false;
    }
    return true;
}
// The used bands of a pool (band objects whose group id is not -1): int32 count, then per band in
// pool order the int32 pool index and the band's record.
template <class Band, size_t N> void vStoreUsedBands(CXPArchive& ar, std::array<Band, N>& acBands)
{
    int32_t lCount = 0;
    for (const Band& c : acBands)
        lCount += c.bIsFree() ? 0 : 1;
    ar.vWriteInt32(lCount);
    for (size_t b = 0; b < N; ++b)
        if (!acBands[b].bIsFree())
        {
            ar.vWriteInt32(int32_t(b));
            acBands[b].vSerialize(ar);
        }
}

// Reads what vStoreUsedBands wrote; the bands not listed keep their values. A count above the
// pool or an index outside it fails the archive.
template <class Band, size_t N> bool bLoadUsedBands(CXPArchive& ar, std::array<Band, N>& acBands)
{
    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount))
        return false;
    if (lCount < 0 || lCount > int32_t(N))
    {
        ar.vSetFailed();
        return false;
    }
    for (int32_t i = 0; i < lCount; ++i)
    {
        int32_t lIndex = 0;
        if (!ar.bReadInt32(lIndex))
            return false;
        if (lIndex < 0 || lIndex >= int32_t(N))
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
template <class Band, size_t N> bool bXferAllBands(CXPArchive& ar, std::array<Band, N>& acBands)
{
    for (Band& c : acBands)
        if (!bXferObject(ar, c))
            return false;
    return true;
}

// A settings set whose archive form is the version word lVersion, then its objects, which
// fnXfer(set) stores or reads. A load reads into a copy of the set on the heap, which takes the set's
// place only when the whole of it arrived: a set cut short leaves the last good settings in place.
// Another version fails the archive (what follows it cannot be found).
template <class Set, class Xfer>
void vSerializeOneVersionSet(CXPArchive& ar, Set& cSet, int32_t lVersion, Xfer fnXfer)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(lVersion);
        fnXfer(cSet);
        return;
    }
    int32_t lRead = 0;
    if (!bReadVersion(ar, lRead, lVersion, lVersion))
        return;
    auto pcScratch = std::make_unique<Set>(cSet);
    fnXfer(*pcScratch);
    if (ar.bIsGood())
        cSet = *pcScratch;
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
} // namespace familyarchive
