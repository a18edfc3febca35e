#pragma once
#include <cstdint>

struct CXPPoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const CXPPoint&) const = default;
};
