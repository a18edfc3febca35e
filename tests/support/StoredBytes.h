#pragma once
// The bytes an object's vSerialize stores in a memory archive: a device's record as the system file
// holds it, a settings image.

#include "foundation/XPArchive.h"

#include <cstdint>
#include <memory>
#include <vector>

template <class T> std::vector<uint8_t> vecStoredBytes(T& cObject)
{
    CXPArchive ar;
    cObject.vSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    return std::vector<uint8_t>(pch.get(), pch.get() + lLength);
}
