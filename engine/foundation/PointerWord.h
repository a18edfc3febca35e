#pragma once
// A pointer as the 64-bit word an interface message or a popup's tag carries, and back.

#include <cstdint>

inline uint64_t ullPointer(const void* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

// The pointer a word of ullPointer stands for (null for 0).
template <class T> T* pcFromWord(uint64_t w)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(w));
}
