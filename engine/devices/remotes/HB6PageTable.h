#pragma once
// The touch remote's page table: 100 rows in display order, the used rows packed at the front.
// A used row is slot << 24 | user-access bits << 8 | pane type; 0 marks an unused row.

#include <bitset>
#include <cstddef>
#include <cstdint>

inline constexpr int HB6_PAGE_ROWS = 100;

inline uint32_t ulHB6RowPaneType(uint32_t ulRow)
{
    return ulRow & 0xFF;
}
inline uint32_t ulHB6RowSlot(uint32_t ulRow)
{
    return ulRow >> 24;
}
// A row that names a pane the remote can show: type 1..8, slot 0..99.
bool bIsHB6RowValid(uint32_t ulRow);
// The number of used rows: the rows before the first unused one.
int nGetHB6UsedRows(const uint32_t* aulTable);

// The page table the remote reported (n rows, row 0 first): its valid rows are stored packed, in
// their order, and every other row is cleared; rows that name no pane type 1..8, a slot of 100 or
// more, or a slot an earlier row named are left out, and so are rows past the table. Returns the
// slots the stored rows name: the panes of every other slot are no longer on the remote.
std::bitset<HB6_PAGE_ROWS> bsStoreHB6PageTable(uint32_t* aulTable, const uint32_t* aulReported,
                                               size_t nReported);

// The panes at two used rows trade places (their access bits travel with them); false, and
// nothing changed, unless both rows are used.
bool bSwapHB6Rows(uint32_t* aulTable, uint32_t ulRow, uint32_t ulOther);
// Sets or clears the access bit of the user (0..9) in a used row; false, and nothing changed, for
// an unused row or a user outside the table.
bool bSetHB6RowUserAccess(uint32_t* aulTable, uint32_t ulRow, uint32_t ulUser, bool bAccess);
