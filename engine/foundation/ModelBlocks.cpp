#include "foundation/ModelBlocks.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTOR_MODEL_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTOR_MODEL_BLOCKS_FROM_HEAP 1
#endif
#endif
#ifndef VANTOR_MODEL_BLOCKS_FROM_HEAP
#define VANTOR_MODEL_BLOCKS_FROM_HEAP 0
#endif

CModelBlocks::~CModelBlocks()
{
    for (void* pv : m_vecPieces)
        ::munmap(pv, PIECE_SIZE);
}

bool CModelBlocks::bAddPiece()
{
    // Twice the size, so that a piece aligned to its size can be cut out.
    const size_t nMapped = 2 * PIECE_SIZE;
    void* pv = ::mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pv == MAP_FAILED)
        return false;
    char* pchMapped = static_cast<char*>(pv);
    const uintptr_t ulAt = reinterpret_cast<uintptr_t>(pchMapped);
    char* pchPiece = pchMapped + ((PIECE_SIZE - ulAt % PIECE_SIZE) % PIECE_SIZE);
    if (pchPiece > pchMapped)
        ::munmap(pchMapped, size_t(pchPiece - pchMapped));
    char* pchTail = pchPiece + PIECE_SIZE;
    if (pchTail < pchMapped + nMapped)
        ::munmap(pchTail, size_t(pchMapped + nMapped - pchTail));
#ifdef MADV_POPULATE_WRITE
    // The piece is filled in one call, a request: without it the piece is faulted in as used. Its pages
    // are the ordinary ones: asked to back a piece with a huge page as well (MADV_HUGEPAGE), the kernel
    // compacted memory to find one, on the usual setting (defrag "madvise") then and there, and with
    // most memory in the page cache that took 2-13 ms on the thread that needed the piece (a comms
    // thread taking a preset section, with the core's lock held). Aligned, a piece is still found from
    // any of its blocks (bOwns).
    ::madvise(pchPiece, PIECE_SIZE, MADV_POPULATE_WRITE);
#endif
    try
    {
        m_vecPieces.push_back(pchPiece);
    }
    catch (const std::bad_alloc&)
    {
        ::munmap(pchPiece, PIECE_SIZE);
        return false;
    }
    m_pchNext = pchPiece;
    m_pchEnd = pchPiece + PIECE_SIZE;
    return true;
}

void* CModelBlocks::pvAllocate(size_t n)
{
    if (n == 0 || n > MAX_BLOCK_SIZE)
        return nullptr;
    const size_t nSize = nRounded(n);
    const std::lock_guard<std::mutex> lock(m_cMutex);
    for (SFreeList& c : m_vecFree)
    {
        if (c.nSize == nSize && c.pvHead)
        {
            void* pv = c.pvHead;
            c.pvHead = *static_cast<void**>(pv);
            return pv;
        }
    }
    if (size_t(m_pchEnd - m_pchNext) < nSize && !bAddPiece())
        return nullptr;
    void* pv = m_pchNext;
    m_pchNext += nSize;
    return pv;
}

void CModelBlocks::vFree(void* p, size_t n) noexcept
{
    if (!p)
        return;
    const size_t nSize = nRounded(n);
    const std::lock_guard<std::mutex> lock(m_cMutex);
    for (SFreeList& c : m_vecFree)
    {
        if (c.nSize == nSize)
        {
            *static_cast<void**>(p) = c.pvHead;
            c.pvHead = p;
            return;
        }
    }
    // A size freed for the first time: its list is made now. Without memory for it the block is
    // left unused (the records are of a few sizes, made at the first ones).
    try
    {
        *static_cast<void**>(p) = nullptr;
        m_vecFree.push_back(SFreeList{nSize, p});
    }
    catch (const std::bad_alloc&)
    {
    }
}

size_t CModelBlocks::nPieces() const
{
    const std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecPieces.size();
}

bool CModelBlocks::bOwns(const void* p) const
{
    const uintptr_t ulPiece = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(PIECE_SIZE - 1);
    const std::lock_guard<std::mutex> lock(m_cMutex);
    for (void* pv : m_vecPieces)
        if (reinterpret_cast<uintptr_t>(pv) == ulPiece)
            return true;
    return false;
}

namespace
{
// The program's instance, never destroyed: records may be freed while the program ends.
CModelBlocks& cProgramModelBlocks()
{
    static CModelBlocks* const s_pcBlocks = new CModelBlocks();
    return *s_pcBlocks;
}

// A block of the program's pieces lies in one of them; anything else came from the heap.
bool bIsHeapModelBlock(size_t n)
{
    return VANTOR_MODEL_BLOCKS_FROM_HEAP || n == 0 || n > CModelBlocks::MAX_BLOCK_SIZE;
}
} // namespace

void* CModelBlocks::pvNew(size_t n)
{
    if (!bIsHeapModelBlock(n))
    {
        if (void* pv = cProgramModelBlocks().pvAllocate(n))
            return pv;
    }
    return ::operator new(n, std::align_val_t(BLOCK_ALIGNMENT));
}

void CModelBlocks::vDelete(void* p, size_t n) noexcept
{
    if (!p)
        return;
    if (!bIsHeapModelBlock(n) && cProgramModelBlocks().bOwns(p))
    {
        cProgramModelBlocks().vFree(p, n);
        return;
    }
    ::operator delete(p, std::align_val_t(BLOCK_ALIGNMENT));
}
