#pragma once
// A pane as the touch remote reports it (reply 120): int32 slot, then the pane laid out as the pane
// message (int32 total length, int32 slot, int32 type, uint32 colour 0xAARRGGBB, a 60-byte name),
// the type's body from byte 80. Every count is bounded by the bytes that arrived; a pane whose body
// ends short, or of a type outside 1..8, or a slot outside 0..99, is refused whole.

#include <cstdint>
#include <memory>

class CHB6ItemData;

struct CHB6ReportedPane
{
    int32_t lSlot = -1;
    int32_t lType = 0;
    std::unique_ptr<CHB6ItemData> pcPane; // null when refused
};

CHB6ReportedPane cReadHB6ReportedPane(const uint8_t* p, uint32_t ulLength);
