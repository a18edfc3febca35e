#pragma once
// An allocator that keeps a few freed blocks of one type for the next ones, whichever thread frees or
// takes them, before it goes to the heap. For records one thread makes and another frees (a change's
// frame and what it carries, made on the caller's thread and freed on the comms thread): a block freed
// on another thread refills no cache of the thread that takes the next one, so every such block went
// the allocator's slow way, which after an idle pause walked memory gone cold and held a change up for
// up to half a millisecond before it left. Past the kept ones, blocks come from the model's filled
// pieces (CModelBlocks): a unit going online queues its first requests at once, hundreds of units
// thousands of them, and fresh heap pages were faulted in one by one while the units waited. Under
// AddressSanitizer every block comes from the heap, so that a use after free is still found.

#include "foundation/ModelBlocks.h"

#include <cstddef>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_KEEP_SPARE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_KEEP_SPARE_BLOCKS 0
#endif
#endif
#ifndef VANTOR_KEEP_SPARE_BLOCKS
#define VANTOR_KEEP_SPARE_BLOCKS 1
#endif

template <class T> class CSpareBlockAllocator
{
public:
    using value_type = T;
    // At most this many freed blocks of a type are kept; a longer run (a bulk load's queue) goes back
    // to the model's pieces.
    static constexpr size_t MAX_SPARE_BLOCKS = 64;

    CSpareBlockAllocator() = default;
    template <class U> CSpareBlockAllocator(const CSpareBlockAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        if (VANTOR_KEEP_SPARE_BLOCKS && n == 1)
        {
            const std::lock_guard<std::mutex> lock(s_cMutex);
            if (s_nSpare > 0)
                return static_cast<T*>(s_apSpare[--s_nSpare]);
        }
        static_assert(alignof(T) <= CModelBlocks::BLOCK_ALIGNMENT);
        return static_cast<T*>(CModelBlocks::pvNew(n * sizeof(T)));
    }

    void deallocate(T* p, size_t n) noexcept
    {
        if (!p)
            return;
        if (VANTOR_KEEP_SPARE_BLOCKS && n == 1)
        {
            const std::lock_guard<std::mutex> lock(s_cMutex);
            if (s_nSpare < MAX_SPARE_BLOCKS)
            {
                s_apSpare[s_nSpare++] = p;
                return;
            }
        }
        CModelBlocks::vDelete(p, n * sizeof(T));
    }

    template <class U> bool operator==(const CSpareBlockAllocator<U>&) const noexcept { return true; }

private:
    static inline std::mutex s_cMutex;
    static inline void* s_apSpare[MAX_SPARE_BLOCKS] = {};
    static inline size_t s_nSpare = 0;
};
