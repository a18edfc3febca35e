#pragma once
// The arithmetic of the button remote panel's layout and drawing: single-precision products
// truncated toward zero, and layout constants through the scaling hook.

#include "graphics/DrawPrimitives.h"

#include <cstdint>

inline int32_t nPXRTrunc(float f)
{
    return static_cast<int32_t>(f);
}

inline int32_t nPXRUnit(int32_t n)
{
    return iScale(n);
}
