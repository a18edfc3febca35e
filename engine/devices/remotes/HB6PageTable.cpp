/*
 * Keeps the remote's page table packed, with the used rows at the front and the first zero row
 * ending them. Storing a reported table filters its rows through the validity test and a set of
 * slots already taken, and the two edits count the used rows first so that they refuse a row
 * behind the end.
 */
#include "devices/remotes/HB6PageTable.h"

#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/HB6MessagePayloads.h"

#include <utility>

bool bIsHB6RowValid(uint32_t ulRow)
{
    const uint32_t ulType = ulHB6RowPaneType(ulRow);
    return ulType >= HB6_PANE_PRESET_RECALL && ulType <= HB6_PANE_GF_SERIES_SOURCE_SELECT &&
           ulHB6RowSlot(ulRow) < static_cast<uint32_t>(HB6_PANE_SLOTS);
}

int nGetHB6UsedRows(const uint32_t* aulTable)
{
    int n = 0;
    while (n < HB6_PAGE_ROWS && aulTable[n] != 0)
        ++n;
    return n;
}

std::bitset<HB6_PAGE_ROWS> bsStoreHB6PageTable(uint32_t* aulTable, const uint32_t* aulReported,
                                               size_t nReported)
{
    std::bitset<HB6_PAGE_ROWS> bsSlots;
    int nStored = 0;
    for (size_t i = 0; i < nReported && nStored < HB6_PAGE_ROWS; ++i)
    {
        const uint32_t ulRow = aulReported[i];
        // The validity test comes first because it bounds the slot before the bitset is asked. The
        // first row to name a slot wins: slots 5, 5, 7 store two rows, 5 and 7.
        if (!bIsHB6RowValid(ulRow) || bsSlots.test(ulHB6RowSlot(ulRow)))
            continue;
        bsSlots.set(ulHB6RowSlot(ulRow));
        aulTable[nStored++] = ulRow;
    }
    for (int i = nStored; i < HB6_PAGE_ROWS; ++i)
        aulTable[i] = 0;
    return bsSlots;
}

bool bSwapHB6Rows(uint32_t* aulTable, uint32_t ulRow, uint32_t ulOther)
{
    const auto ulUsed = static_cast<uint32_t>(nGetHB6UsedRows(aulTable));
    if (ulRow >= ulUsed || ulOther >= ulUsed)
        return false;
    std::swap(aulTable[ulRow], aulTable[ulOther]);
    return true;
}

bool bSetHB6RowUserAccess(uint32_t* aulTable, uint32_t ulRow, uint32_t ulUser, bool bAccess)
{
    if (ulRow >= static_cast<uint32_t>(nGetHB6UsedRows(aulTable)) ||
        ulUser >= static_cast<uint32_t>(HB6_USERS))
        return false;
    // User 0 has bit 8 and user 9 bit 17, clear of the type below and the slot above.
    const uint32_t ulBit = 1u << (8 + ulUser);
    aulTable[ulRow] = bAccess ? (aulTable[ulRow] | ulBit) : (aulTable[ulRow] & ~ulBit);
    return true;
}
