#pragma once
// The list form of every wall-remote record list: int32 count, then the records in order. On load
// the read records are appended; a negative count, or one the remaining data cannot hold at the
// record's least size, fails the archive and adds nothing.

#include "foundation/XPArchive.h"

#include <cstdint>
#include <utility>
#include <vector>

template <typename T, typename Fn>
void vSerializeRemoteRecordList(std::vector<T>& vec, CXPArchive& ar, uint32_t ulLeastRecordBytes,
                                Fn&& fnRecord)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(static_cast<int32_t>(vec.size()));
        for (T& t : vec)
            fnRecord(t, ar);
        return;
    }
    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount))
        return;
    if (lCount < 0 || static_cast<uint64_t>(lCount) * ulLeastRecordBytes > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return;
    }
    for (int32_t i = 0; i < lCount && ar.bIsGood(); ++i)
    {
        T t{};
        fnRecord(t, ar);
        if (ar.bIsGood())
            vec.push_back(std::move(t));
    }
}
