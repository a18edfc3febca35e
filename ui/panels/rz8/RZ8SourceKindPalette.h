#pragma once
// The colours of the RZ8 source kinds, shared by the family's indicators, failover controls and
// routing grid: 1 analogue input, 2 AES input, 3 network input, 4 failover channel, 5 input
// processing channel, 6 output processing channel, 7 and 8 the two spare kinds; anything else
// (0 none included) is black.

#include <cstdint>

inline uint32_t ulRZ8SourceKindColour(int64_t llKind)
{
    switch (llKind)
    {
    case 1:
        return 0xFFF4F95D;
    case 2:
        return 0xFF14B65A;
    case 3:
        return 0xFF9E2EF3;
    case 4:
        return 0xFFFF00FF;
    case 5:
        return 0xFFFFA500;
    case 6:
        return 0xFF0099BF;
    case 7:
        return 0xFF00FFFF;
    case 8:
        return 0xFF0000FF;
    default:
        return 0xFF000000;
    }
}

// Outlines of cells that cannot be used now, and the fill of a chosen cell.
inline constexpr uint32_t RZ8_CELL_GREY = 0xFFA0A0A0;
inline constexpr uint32_t RZ8_CELL_WHITE = 0xFFFFFFFF;
