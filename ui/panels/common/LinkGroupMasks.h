#pragma once
// The link groups a linking window edits, as one mask per channel: bit k of channel i's mask is set
// when i is linked with k, a channel's own bit is always set and the masks of one group are equal.
// The window's check boxes stand in a triangle, (row i, column j) with j >= i, counted from 0; only
// the row of a group's lowest member can be edited. Written once for every family's linking window
// (the J9's two matrices of four, the TQN29's sixteen outputs).

#include <cstddef>
#include <cstdint>

class CLinkGroupMasks
{
public:
    // Position of box (i, j) in the triangle's row-by-row order of an n x n matrix, or -1 outside it.
    static int32_t nBoxIndex(int32_t i, int32_t j, int32_t n)
    {
        if (i < 0 || j < i || j >= n)
            return -1;
        return n * i - i * (i - 1) / 2 + (j - i);
    }

    // Row i can be edited: its mask has no member below i.
    template <class T> static bool bRowEditable(const T* pMasks, size_t i)
    {
        return (static_cast<uint64_t>(pMasks[i]) & ((uint64_t{1} << i) - 1)) == 0;
    }

    // Box (r, c) ticked: the groups of r and c become one, every member taking the joined mask.
    template <class T> static void vJoin(T* pMasks, size_t n, size_t r, size_t c)
    {
        if (r >= n || c >= n)
            return;
        const T joined = static_cast<T>(pMasks[r] | pMasks[c]);
        for (size_t k = 0; k < n; ++k)
            if ((static_cast<uint64_t>(joined) >> k) & 1u)
                pMasks[k] = joined;
    }

    // Box (r, c) cleared: channel c leaves its group and stands alone; the rest stay linked.
    template <class T> static void vSeparate(T* pMasks, size_t n, size_t r, size_t c)
    {
        if (r >= n || c >= n)
            return;
        const T bit = static_cast<T>(T{1} << c);
        pMasks[r] = static_cast<T>(pMasks[r] & ~bit);
        for (size_t k = 0; k < n; ++k)
            if (pMasks[k] & bit)
                pMasks[k] = k == c ? bit : static_cast<T>(pMasks[k] & ~bit);
    }
};
