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
//
// Filling a piece takes the system 1.3-1.6 ms on a virtual machine, and the thread that needs one is
// usually a comms thread taking a unit's first preset section with the core's lock held, which every
// other link waits for. Once asked to prepare ahead (bPrepareAhead: the program does so when it goes
// online), an instance keeps one filled piece in reserve, made on a thread of its own, and the next
// piece needed is taken from there. A piece needed while there is no reserve is never waited for: it is
// filled as its blocks are taken, 64 KB at a time.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

class CModelBlocks
{
public:
    static constexpr size_t PIECE_SIZE = size_t(2) << 20;
    // Larger records come from the heap: a piece holds at least four.
    static constexpr size_t MAX_BLOCK_SIZE = PIECE_SIZE / 4;
    static constexpr size_t BLOCK_ALIGNMENT = 64;

    CModelBlocks() = default;
    // Gives its pieces back to the system; every block must have been freed. Stops the preparing
    // thread first.
    ~CModelBlocks();
    CModelBlocks(const CModelBlocks&) = delete;
    CModelBlocks& operator=(const CModelBlocks&) = delete;

    // A block of n bytes (aligned to BLOCK_ALIGNMENT), or null when n is 0 or above MAX_BLOCK_SIZE or
    // the system has no memory for a new piece.
    void* pvAllocate(size_t n);
    // A block from pvAllocate with the same n.
    void vFree(void* p, size_t n) noexcept;
    // Pieces in use (the reserve is not counted until it is taken).
    size_t nPieces() const;
    // From now on a filled piece is kept in reserve: one is prepared now if there is none, and another
    // each time the reserve is taken. False when no thread could be started for it (pieces are then
    // filled where they are needed, as before).
    bool bPrepareAhead();
    // True while a filled piece waits in reserve.
    bool bHasReserve() const;
    // True for a block inside one of the pieces.
    bool bOwns(const void* p) const;

    // The program's records: from its own instance, or the heap (sanitizers, large records, no piece).
    static void* pvNew(size_t n);
    static void vDelete(void* p, size_t n) noexcept;
    // The program's instance prepares ahead (nothing under the sanitizers, whose records take the heap).
    static void vPrepareProgramPieces();

private:
    struct SFreeList
    {
        size_t nSize;
        void* pvHead;
    };
    static size_t nRounded(size_t n) { return (n + BLOCK_ALIGNMENT - 1) & ~(BLOCK_ALIGNMENT - 1); }
    // A piece mapped and aligned to its size, not filled yet; null when the system has no memory for it.
    static char* pchMapPiece();
    // Fills nSize bytes from pchFrom in steps (with a yield after each when bYield).
    static void vFill(char* pchFrom, size_t nSize, bool bYield);
    // Makes a new piece the newest: the reserve, or one mapped now (the lock held).
    bool bAddPiece();
    void vRunPreparer();

    mutable std::mutex m_cMutex;
    std::condition_variable m_cPrepareWanted; // the preparing thread waits for work or the end
    std::thread m_cPreparer;
    bool m_bAhead = false;     // asked to prepare ahead
    bool m_bWanted = false;    // a reserve is to be prepared
    bool m_bPreparing = false; // the preparing thread fills a piece now
    bool m_bStopping = false;
    char* m_pchReserve = nullptr;
    std::vector<void*> m_vecPieces;
    std::vector<SFreeList> m_vecFree;
    char* m_pchNext = nullptr; // the unused rest of the newest piece
    char* m_pchEnd = nullptr;
    char* m_pchFilled = nullptr; // the newest piece is filled up to here
};

// The program's records for the standard library's containers and shared pointers
// (std::allocate_shared): a record made with its shared count in one block.
template <class T> class CModelBlockAllocator
{
public:
    using value_type = T;
    CModelBlockAllocator() = default;
    template <class U> CModelBlockAllocator(const CModelBlockAllocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        static_assert(alignof(T) <= CModelBlocks::BLOCK_ALIGNMENT);
        return static_cast<T*>(CModelBlocks::pvNew(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { CModelBlocks::vDelete(p, n * sizeof(T)); }
    template <class U> bool operator==(const CModelBlockAllocator<U>&) const noexcept { return true; }
};
