#pragma once
// How a family's records read the archives of the processing objects they hold. An object's reader
// skips a record of a version it does not know and keeps its values; inside a family's record that
// would leave the rest of the record to be read from the wrong place. Every object record has one
// fixed size, so a record that took another count of bytes fails the whole archive instead.

#include "foundation/XPArchive.h"

#include <cstdint>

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
} // namespace familyarchive
