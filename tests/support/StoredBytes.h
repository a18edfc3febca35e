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

// What fnStore writes to a memory archive, without the archive's own 4-byte header: a record's
// archive form as its table gives it.
template <class Fn> std::vector<uint8_t> vecStoredBody(Fn fnStore)
{
    CXPArchive ar;
    fnStore(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    return std::vector<uint8_t>(pch.get() + 4, pch.get() + lLength);
}

// A memory load archive over a record's archive bytes (the archive's header is put in front).
class CArchiveOverBody
{
public:
    explicit CArchiveOverBody(const std::vector<uint8_t>& vecBody)
    {
        m_vecData = {2, 0, 0, 0};
        m_vecData.insert(m_vecData.end(), vecBody.begin(), vecBody.end());
        m_pcArchive = std::make_unique<CXPArchive>(m_vecData.data(), static_cast<int>(m_vecData.size()));
    }
    CXPArchive& ar() { return *m_pcArchive; }

private:
    std::vector<uint8_t> m_vecData;
    std::unique_ptr<CXPArchive> m_pcArchive;
};
