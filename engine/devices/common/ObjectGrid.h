#pragma once
// A settings set keeps a table of objects (a matrix's cross-point gains by input, a channel's EQ
// bands) in one array, row after row of nColumns. The range-checked look-up, written once: null for
// a row or a column outside the table, so that an index from a device, a file or a panel never
// reaches past the array.

#include <cstddef>
#include <cstdint>

template <uint32_t nColumns, class T, size_t N>
T* pcGridCell(T (&aCells)[N], uint32_t ulRow, uint32_t ulColumn)
{
    static_assert(nColumns > 0 && N % nColumns == 0, "the array holds whole rows");
    if (ulColumn >= nColumns || ulRow >= N / nColumns)
        return nullptr;
    return &aCells[size_t(ulRow) * nColumns + ulColumn];
}
