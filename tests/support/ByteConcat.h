#pragma once
// Byte strings written as parts joined with `+`. One definition shared by every test file: the test
// programs compile their files in batches, where two files' own copies would be two overloads of
// one call.

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
