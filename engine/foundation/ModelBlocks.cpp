#include "foundation/ModelBlocks.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>
#include <utility>

#include <pthread.h>
#include <sched.h>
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
    {
        const std::lock_guard<std::mutex> lock(m_cMutex);
        m_bStopping = true;
    }
    m_cPrepareWanted.notify_all();
    if (m_cPreparer.joinable())
        m_cPreparer.join();
    if (m_pchReserve)
        ::munmap(m_pchReserve, PIECE_SIZE);
    for (void* pv : m_vecPieces)
        ::munmap(pv, PIECE_SIZE);
}

namespace
{
// What a piece is filled by in one call (about 45 us).
constexpr size_t FILL_STEP = 64 << 10;
} // namespace

char* CModelBlocks::pchMapPiece()
{
    // Twice the size, so that a piece aligned to its size can be cut out.
    const size_t nMapped = 2 * PIECE_SIZE;
    void* pv = ::mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pv == MAP_FAILED)
        return nullptr;
    char* pchMapped = static_cast<char*>(pv);
    const uintptr_t ulAt = reinterpret_cast<uintptr_t>(pchMapped);
    char* pchPiece = pchMapped + ((PIECE_SIZE - ulAt % PIECE_SIZE) % PIECE_SIZE);
    if (pchPiece > pchMapped)
        ::munmap(pchMapped, size_t(pchPiece - pchMapped));
    char* pchTail = pchPiece + PIECE_SIZE;
    if (pchTail < pchMapped + nMapped)
        ::munmap(pchTail, size_t(pchMapped + nMapped - pchTail));
#ifdef MADV_NOHUGEPAGE
    // Ordinary pages whatever the system's setting (see vFill).
    ::madvise(pchPiece, PIECE_SIZE, MADV_NOHUGEPAGE);
#endif
    return pchPiece;
}

void CModelBlocks::vFill(char* pchFrom, size_t nSize, bool bYield)
{
#ifdef MADV_POPULATE_WRITE
    // Each step is filled in one call, a request: without it the pages are faulted in one by one as
    // they are used. They are the ordinary pages: asked to back a piece with a huge page as well
    // (MADV_HUGEPAGE), the kernel compacted memory to find one, on the usual setting (defrag "madvise")
    // then and there, and with most memory in the page cache that took 2-13 ms on the thread that
    // needed the piece. Aligned, a piece is still found from any of its blocks (bOwns).
    // Filled ahead, on the thread that runs below all others, a yield follows each step: within one
    // call the kernel held the processor for the whole piece while a thread of the program woken
    // there waited.
    for (size_t nAt = 0; nAt < nSize; nAt += FILL_STEP)
    {
        ::madvise(pchFrom + nAt, std::min(FILL_STEP, nSize - nAt), MADV_POPULATE_WRITE);
        if (bYield)
            sched_yield();
    }
#else
    (void)pchFrom;
    (void)nSize;
    (void)bYield;
#endif
}

bool CModelBlocks::bAddPiece()
{
    // The reserve when it is ready. A thread never waits for the one filling it: that thread runs below
    // all others, and on a busy machine it may not run for a long time. A piece of its own is filled
    // as its blocks are taken, a step at a time (the reserve, once filled, serves the next piece).
    char* pchPiece = std::exchange(m_pchReserve, nullptr);
    const bool bFromReserve = pchPiece != nullptr;
    if (!pchPiece)
        pchPiece = pchMapPiece();
    if (!pchPiece)
        return false;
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
    m_pchFilled = bFromReserve ? m_pchEnd : pchPiece;
    if (m_bAhead && !m_bPreparing && !m_pchReserve)
    {
        m_bWanted = true;
        m_cPrepareWanted.notify_one();
    }
    return true;
}

bool CModelBlocks::bPrepareAhead()
{
    std::unique_lock<std::mutex> lock(m_cMutex);
    if (!m_cPreparer.joinable())
    {
        try
        {
            m_cPreparer = std::thread([this] { vRunPreparer(); });
        }
        catch (const std::system_error&)
        {
            return false;
        }
    }
    m_bAhead = true;
    if (!m_pchReserve && !m_bPreparing)
    {
        m_bWanted = true;
        m_cPrepareWanted.notify_one();
    }
    return true;
}

bool CModelBlocks::bHasReserve() const
{
    const std::lock_guard<std::mutex> lock(m_cMutex);
    return m_pchReserve != nullptr;
}

void CModelBlocks::vRunPreparer()
{
    pthread_setname_np(pthread_self(), "vantor-blocks");
    // Below every other thread of the program: a thread woken on the processor this one fills a piece on
    // runs at once instead of after its share of time (the main thread taking units in waited 1.4 ms so).
    const sched_param cIdle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &cIdle);
    std::unique_lock<std::mutex> lock(m_cMutex);
    for (;;)
    {
        m_cPrepareWanted.wait(lock, [this] { return m_bStopping || m_bWanted; });
        if (m_bStopping)
            return;
        m_bWanted = false;
        if (m_pchReserve)
            continue;
        m_bPreparing = true;
        lock.unlock();
        char* pchPiece = pchMapPiece();
        if (pchPiece)
            vFill(pchPiece, PIECE_SIZE, true);
        lock.lock();
        m_bPreparing = false;
        m_pchReserve = pchPiece;
    }
}

void* CModelBlocks::pvAllocate(size_t n)
{
    if (n == 0 || n > MAX_BLOCK_SIZE)
        return nullptr;
    const size_t nSize = nRounded(n);
    std::unique_lock<std::mutex> lock(m_cMutex);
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
    char* pch = m_pchNext;
    m_pchNext += nSize;
    if (m_pchFilled < m_pchNext)
    {
        // Whole steps from where the filling stopped (the piece's end is a step's multiple).
        const size_t nWanted = size_t(m_pchNext - m_pchFilled);
        const size_t nSteps = (nWanted + FILL_STEP - 1) / FILL_STEP * FILL_STEP;
        vFill(m_pchFilled, nSteps, false);
        m_pchFilled += nSteps;
    }
    return pch;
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

void CModelBlocks::vPrepareProgramPieces()
{
    if (!VANTOR_MODEL_BLOCKS_FROM_HEAP)
        cProgramModelBlocks().bPrepareAhead();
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
