#pragma once
// The parts of a channel that a device or channel link copies from its first member, chosen by the
// link's flags word (the linking panel's check boxes). A part is left out only when the link is
// selective (0x0002, "Link All Except") and the part's own bit is set; otherwise everything is
// copied ("Link All", 0x0001, or neither).

#include <cstdint>

enum : uint32_t
{
    LINK_PART_GAIN = 0x01,
    LINK_PART_DELAY = 0x02,
    LINK_PART_DYNAMICS = 0x04, // compressor of an input, limiter of an output
    LINK_PART_EQ = 0x08,       // PEQ bands and high-pass (and low-pass of an output)
    LINK_PART_DEQ = 0x10,
    LINK_PART_MATRIX = 0x20, // the cross-points feeding an output
    LINK_PART_GEQ = 0x80,    // an input's graphic EQ
};

inline constexpr uint32_t LINK_FLAG_SELECTIVE = 0x0002;

// Input parts: gains 0x0004, compressors 0x0008, EQ 0x0010, delays 0x0020, DEQ 0x0040, GEQ 0x2000.
inline uint32_t ulLinkInputParts(uint32_t ulFlags)
{
    uint32_t ulParts =
        LINK_PART_GAIN | LINK_PART_DELAY | LINK_PART_DYNAMICS | LINK_PART_EQ | LINK_PART_DEQ | LINK_PART_GEQ;
    if (!(ulFlags & LINK_FLAG_SELECTIVE))
        return ulParts;
    const struct
    {
        uint32_t ulFlag, ulPart;
    } aBits[] = {{0x0004, LINK_PART_GAIN},  {0x0008, LINK_PART_DYNAMICS}, {0x0010, LINK_PART_EQ},
                 {0x0020, LINK_PART_DELAY}, {0x0040, LINK_PART_DEQ},      {0x2000, LINK_PART_GEQ}};
    for (const auto& b : aBits)
        if (ulFlags & b.ulFlag)
            ulParts &= ~b.ulPart;
    return ulParts;
}

// Output parts: matrix 0x0080, gains 0x0100, limiters 0x0200, EQ 0x0400, delays 0x0800, DEQ 0x1000.
inline uint32_t ulLinkOutputParts(uint32_t ulFlags)
{
    uint32_t ulParts = LINK_PART_GAIN | LINK_PART_DELAY | LINK_PART_DYNAMICS | LINK_PART_EQ | LINK_PART_DEQ |
                       LINK_PART_MATRIX;
    if (!(ulFlags & LINK_FLAG_SELECTIVE))
        return ulParts;
    const struct
    {
        uint32_t ulFlag, ulPart;
    } aBits[] = {{0x0080, LINK_PART_MATRIX}, {0x0100, LINK_PART_GAIN},  {0x0200, LINK_PART_DYNAMICS},
                 {0x0400, LINK_PART_EQ},     {0x0800, LINK_PART_DELAY}, {0x1000, LINK_PART_DEQ}};
    for (const auto& b : aBits)
        if (ulFlags & b.ulFlag)
            ulParts &= ~b.ulPart;
    return ulParts;
}
