#pragma once
// Memory for the large records a device's model is made of (a settings image of over 100 KB, the
// device object itself), taken from pieces of 2 MB that the system is asked to fill in one call. Opening a
// system of many units makes megabytes of such records at once; from the heap, every fresh 4 KB page of them
// cost a page fault of its own, which on a virtual machine was most of the open's time. A freed block is kept
// for the next record of its size, and the pieces stay with the program: a system opened again reuses them.
//
// The program's records go through pvNew and vDelete (a class's operator new and delete). Under
// AddressSanitizer or ThreadSanitizer those take the heap, so that the sanitizers still watch every
// record; an instance of its own (the tests') always uses its pieces.

#include <cstddef>
#include <mutex>
#include <vector>

class CModelBlocks
{
public:
    static constexpr size_t PIECE_SIZE = size_t(2) << 20;
    // Larger records come from the heap: a piece holds at least four.
    static constexpr size_t MAX_BLOCK_SIZE = PIECE_SIZE / 4;
    static constexpr size_t BLOCK_ALIGNMENT = 64;

    CModelBlocks() = default;
    // Gives its pieces back to the system; every block must have been freed.
    ~CModelBlocks();
    CModelBlocks(const CModelBlocks&) = delete;
    CModelBlocks& operator=(const CModelBlocks&) = delete;

    // A block of n bytes (aligned to BLOCK_ALIGNMENT), or null when n is 0 or above MAX_BLOCK_SIZE or
    // the system has no memory for a new piece.
    void* pvAllocate(size_t n);
    // A block from pvAllocate with the same n.
    void vFree(void* p, size_t n) noexcept;
    size_t nPieces() const;
    // True for a block inside one of the pieces.
    bool bOwns(const void* p) const;

    // The program's records: from its own instance, or the heap (sanitizers, large records, no piece).
    static void* pvNew(size_t n);
    static void vDelete(void* p, size_t n) noexcept;

private:
    struct SFreeList
    {
        size_t nSize;
        void* pvHead;
    };
    static size_t nRounded(size_t n) { return (n + BLOCK_ALIGNMENT - 1) & ~(BLOCK_ALIGNMENT - 1); }
    bool bAddPiece();

    mutable std::mutex m_cMutex;
    std::vector<void*> m_vecPieces;
    std::vector<SFreeList> m_vecFree;
    char* m_pchNext = nullptr; // the unused rest of the newest piece
    char* m_pchEnd = nullptr;
};
