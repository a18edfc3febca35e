#pragma once
// A device record's byte layout, written once. A record lists its fields with their offsets in one
// function template, vMapBytes(record, io); CRecordBytesWriter runs the list to write the record's
// bytes and CRecordBytesReader to read them back, so that the two directions cannot drift apart.
// Numbers are little-endian: words 32-bit, halves 16-bit. The caller hands over a buffer of the
// record's whole size; a length from a device or a file is checked before it gets here.

#include "foundation/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace recordlayout
{
// Fields kept as bytes (texts, a MAC, a table of names, bytes carried unchanged): arrays of bytes.
template <class T>
inline constexpr bool bIsByteField =
    std::is_array_v<T> &&
    sizeof(std::remove_all_extents_t<T>) == 1 && std::is_trivially_copyable_v<std::remove_all_extents_t<T>>;
} // namespace recordlayout

class CRecordBytesWriter
{
public:
    explicit CRecordBytesWriter(uint8_t* p) : m_p(p) {}

    template <class T> void vBytes(uint32_t ulAt, const T& aField)
    {
        static_assert(recordlayout::bIsByteField<T>);
        std::memcpy(m_p + ulAt, aField, sizeof aField);
    }
    void vByte(uint32_t ulAt, uint8_t uc) { m_p[ulAt] = uc; }
    void vHalf(uint32_t ulAt, uint16_t us)
    {
        m_p[ulAt] = static_cast<uint8_t>(us);
        m_p[ulAt + 1] = static_cast<uint8_t>(us >> 8);
    }
    template <class T> void vWord(uint32_t ulAt, T ulWord)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) == 4);
        vPut32(m_p + ulAt, static_cast<uint32_t>(ulWord));
    }
    template <class T, size_t N> void vWords(uint32_t ulAt, const T (&aWords)[N])
    {
        for (size_t i = 0; i < N; ++i)
            vWord(uint32_t(ulAt + 4 * i), aWords[i]);
    }
    template <size_t N> void vHalves(uint32_t ulAt, const uint16_t (&aHalves)[N])
    {
        for (size_t i = 0; i < N; ++i)
            vHalf(uint32_t(ulAt + 2 * i), aHalves[i]);
    }

private:
    uint8_t* m_p;
};

class CRecordBytesReader
{
public:
    explicit CRecordBytesReader(const uint8_t* p) : m_p(p) {}

    template <class T> void vBytes(uint32_t ulAt, T& aField)
    {
        static_assert(recordlayout::bIsByteField<T>);
        std::memcpy(aField, m_p + ulAt, sizeof aField);
    }
    void vByte(uint32_t ulAt, uint8_t& uc) { uc = m_p[ulAt]; }
    void vHalf(uint32_t ulAt, uint16_t& us) { us = static_cast<uint16_t>(m_p[ulAt] | (m_p[ulAt + 1] << 8)); }
    template <class T> void vWord(uint32_t ulAt, T& ulWord)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) == 4);
        ulWord = static_cast<T>(ulGet32(m_p + ulAt));
    }
    template <class T, size_t N> void vWords(uint32_t ulAt, T (&aWords)[N])
    {
        for (size_t i = 0; i < N; ++i)
            vWord(uint32_t(ulAt + 4 * i), aWords[i]);
    }
    template <size_t N> void vHalves(uint32_t ulAt, uint16_t (&aHalves)[N])
    {
        for (size_t i = 0; i < N; ++i)
            vHalf(uint32_t(ulAt + 2 * i), aHalves[i]);
    }

private:
    const uint8_t* m_p;
};

namespace recordlayout
{
// Two records are equal when their bytes are: every field counts, the ones carried unchanged too.
template <uint32_t ulSize, class R> bool bSameBytes(const R& a, const R& b)
{
    uint8_t aucA[ulSize];
    uint8_t aucB[ulSize];
    a.vToBytes(aucA);
    b.vToBytes(aucB);
    return std::memcmp(aucA, aucB, ulSize) == 0;
}

// Where each channel's own bytes sit in a record's field: channel c's ulBytes at ulAt + c * ulBytes.
struct SChannelBytes
{
    uint32_t ulAt;
    uint32_t ulBytes;
};

// A preset's record recalled into the current one: the target takes every byte of the source's,
// except that each channel c below nChannels for which bKeep(c) holds keeps its own bytes in each of
// aFields (its name, its link masks), as a recall that leaves that channel's side alone asks.
template <uint32_t ulSize, class R, class Keep>
void vTakeRecordKeepingChannels(R& cTarget, const R& cSource, std::initializer_list<SChannelBytes> aFields,
                                uint32_t nChannels, Keep bKeep)
{
    uint8_t aucTarget[ulSize];
    uint8_t aucTaken[ulSize];
    cTarget.vToBytes(aucTarget);
    cSource.vToBytes(aucTaken);
    for (uint32_t c = 0; c < nChannels; ++c)
        if (bKeep(c))
            for (const SChannelBytes& f : aFields)
                std::memcpy(aucTaken + f.ulAt + c * f.ulBytes, aucTarget + f.ulAt + c * f.ulBytes, f.ulBytes);
    cTarget.vFromBytes(aucTaken);
}

// The target takes every byte of the source's record but those of aKept (a device copy that leaves
// the unit its own sample rate or routing mode).
template <uint32_t ulSize, class R>
void vTakeRecordKeepingBytes(R& cTarget, const R& cSource, std::initializer_list<SChannelBytes> aKept)
{
    vTakeRecordKeepingChannels<ulSize>(cTarget, cSource, aKept, 1, [](uint32_t) { return true; });
}
} // namespace recordlayout
