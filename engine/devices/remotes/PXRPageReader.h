#pragma once
// A page as the button remote reports it (reply 120): int32 page index, then the page record as the
// page message lays it out (int32 record length, page index, type, a 60-byte name, the type's body
// from byte 76). Every count is bounded by the bytes that arrived; a page whose body ends short, of
// a type the remote does not know, or at an index outside 0..39, is refused whole.

#include "devices/remotes/PXRItemData.h"

#include <cstdint>
#include <memory>

struct CPXRReportedPage
{
    int32_t lPage = -1;
    int32_t lType = 0;
    std::unique_ptr<CPXRItemData> pcPage; // null when refused
};

CPXRReportedPage cReadPXRReportedPage(const uint8_t* p, uint32_t ulLength);
