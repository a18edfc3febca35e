#pragma once
#include <cstdint>

class CXPArchive;

struct CXPRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool bIsEmpty() const { return left == right || top == bottom; }
    // The rectangle whose corners these are, in either order.
    static constexpr CXPRect cFromCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        return {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
    }
    bool operator==(const CXPRect&) const = default;

    // Archive form: int32 version 1, then left, right, top, bottom (left and right first).
    // A load of another version reads nothing more.
    void vSerialize(CXPArchive& ar);
};

// Smallest rectangle holding both; an empty input is ignored. True when the result is not empty.
bool bUnionRect(CXPRect& out, const CXPRect& a, const CXPRect& b);
