#pragma once
#include <cstdint>

class CXPArchive;

struct CXPPoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const CXPPoint&) const = default;

    // Archive form: int32 version 1, x, y. A load of another version reads nothing more.
    void vSerialize(CXPArchive& ar);
};
