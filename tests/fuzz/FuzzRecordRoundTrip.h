#pragma once
// The property every archived record keeps against arbitrary bytes: a load that fails leaves the
// record exactly as it was; one that succeeds stores, and that store reloads into a fresh record
// that stores the same bytes again (what was loaded saves and opens again).

#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace fuzzrecord
{
using Serializer = std::function<void(CXPArchive&)>;

inline std::vector<uint8_t> vecStore(const Serializer& fn)
{
    CXPArchive ar;
    fn(ar);
    int32_t len = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(len));
    return std::vector<uint8_t>(p.get(), p.get() + len);
}

// fnLoaded serialises the record the bytes are loaded into, fnFresh a new one for the reload.
inline void vExercise(const Serializer& fnLoaded, const Serializer& fnFresh, const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> before = vecStore(fnLoaded);
    CXPArchive ar(data, static_cast<int>(size));
    fnLoaded(ar);
    const std::vector<uint8_t> after = vecStore(fnLoaded);
    if (!ar.bIsGood())
    {
        if (after != before)
            __builtin_trap();
        return;
    }
    CXPArchive again(after.data(), static_cast<int>(after.size()));
    fnFresh(again);
    if (!again.bIsGood() || vecStore(fnFresh) != after)
        __builtin_trap();
}

// The same for a record type whose archive is its member vSerialize.
template <class T> void vRecord(const uint8_t* data, size_t size)
{
    auto pcA = std::make_unique<T>();
    auto pcB = std::make_unique<T>();
    vExercise([&](CXPArchive& ar) { pcA->vSerialize(ar); }, [&](CXPArchive& ar) { pcB->vSerialize(ar); },
              data, size);
}
// A record's device form of N bytes (vFromBytes, vToBytes) gives back the bytes it was read from.
template <class T, size_t N> void vDeviceForm(const uint8_t* data, size_t size)
{
    if (size < N)
        return;
    auto pc = std::make_unique<T>();
    pc->vFromBytes(data);
    std::vector<uint8_t> out(N);
    pc->vToBytes(out.data());
    if (!std::equal(out.begin(), out.end(), data))
        __builtin_trap();
}
// A fixed record: its archive, and its device form of N bytes.
template <class T, size_t N> void vFixedRecord(const uint8_t* data, size_t size)
{
    vRecord<T>(data, size);
    vDeviceForm<T, N>(data, size);
}

using Check = void (*)(const uint8_t* data, size_t size);

// A family's records target: the first byte of the input picks one of the checks (modulo their
// count), the rest is what it reads. Inputs above 1 MiB are passed over.
inline int iRunPicked(const uint8_t* data, size_t size, std::initializer_list<Check> checks)
{
    if (size < 1 || size > (1u << 20) || checks.size() == 0)
        return 0;
    (*(checks.begin() + data[0] % checks.size()))(data + 1, size - 1);
    return 0;
}
} // namespace fuzzrecord
