#include "foundation/ModelBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
uintptr_t ulAddress(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// Waits (up to ten seconds) for the reserve to be there or not.
bool bReserveBecomes(const CModelBlocks& c, bool bThere)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (c.bHasReserve() != bThere)
    {
        if (std::chrono::steady_clock::now() > tEnd)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Pages that [p, p + n) touches, and of them those in memory now.
size_t nPagesOf(const void* p, size_t n)
{
    const uintptr_t nPage = uintptr_t(::sysconf(_SC_PAGESIZE));
    return size_t((ulAddress(p) + n + nPage - 1) / nPage - ulAddress(p) / nPage);
}
size_t nResidentPages(const void* p, size_t n)
{
    const uintptr_t nPage = uintptr_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> vec(nPagesOf(p, n));
    if (::mincore(reinterpret_cast<void*>(ulAddress(p) / nPage * nPage), vec.size() * nPage, vec.data()) != 0)
        return SIZE_MAX;
    return size_t(std::count_if(vec.begin(), vec.end(), [](unsigned char c) { return (c & 1) != 0; }));
}
} // namespace

// Blocks of the sizes the models use, and odd ones: each aligned, inside a piece, apart from every
// other block; pieces are added as they fill, and every byte of a block can be written.
TEST(ModelBlocks, BlocksAreAlignedApartAndInsideThePieces)
{
    for (const size_t nSize :
         {size_t(1), size_t(63), size_t(4152), size_t(130752), CModelBlocks::MAX_BLOCK_SIZE})
    {
        SCOPED_TRACE(nSize);
        CModelBlocks c;
        std::vector<uintptr_t> vecBlocks;
        const size_t nCount = 3 * CModelBlocks::PIECE_SIZE / nSize + 1;
        for (size_t i = 0; i < std::min<size_t>(nCount, 2000); ++i)
        {
            void* p = c.pvAllocate(nSize);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(ulAddress(p) % CModelBlocks::BLOCK_ALIGNMENT, 0u);
            EXPECT_TRUE(c.bOwns(p));
            const uintptr_t ulPiece = ulAddress(p) & ~uintptr_t(CModelBlocks::PIECE_SIZE - 1);
            EXPECT_LE(ulAddress(p) + nSize, ulPiece + CModelBlocks::PIECE_SIZE);
            std::memset(p, 0xA5, nSize);
            vecBlocks.push_back(ulAddress(p));
        }
        std::sort(vecBlocks.begin(), vecBlocks.end());
        for (size_t i = 1; i < vecBlocks.size(); ++i)
            EXPECT_GE(vecBlocks[i] - vecBlocks[i - 1], nSize);
        EXPECT_GE(c.nPieces(), size_t(1));
        if (nSize >= 4152)
            EXPECT_GE(c.nPieces(), size_t(3));
    }
}

// A freed block serves the next block of its size (after rounding), never one of another size.
TEST(ModelBlocks, AFreedBlockServesTheNextOfItsSizeOnly)
{
    CModelBlocks c;
    void* pA = c.pvAllocate(130752);
    void* pB = c.pvAllocate(47976);
    ASSERT_NE(pA, nullptr);
    ASSERT_NE(pB, nullptr);
    c.vFree(pA, 130752);
    void* pOther = c.pvAllocate(47976);
    EXPECT_NE(pOther, pA);
    EXPECT_EQ(c.pvAllocate(130750), pA); // the same rounded size
    void* pNew = c.pvAllocate(130752);
    EXPECT_NE(pNew, pA);
    c.vFree(pB, 47976);
    c.vFree(pOther, 47976);
    const std::set<void*> setAgain{c.pvAllocate(47976), c.pvAllocate(47976)};
    EXPECT_EQ(setAgain, (std::set<void*>{pB, pOther}));
}

// Sizes outside what a piece serves get no block; the program's records of such sizes, and memory
// from elsewhere, go to and from the heap.
TEST(ModelBlocks, SizesOutsideThePiecesGoToTheHeap)
{
    CModelBlocks c;
    EXPECT_EQ(c.pvAllocate(0), nullptr);
    EXPECT_EQ(c.pvAllocate(CModelBlocks::MAX_BLOCK_SIZE + 1), nullptr);
    EXPECT_EQ(c.nPieces(), 0u);
    const auto pHeap = std::make_unique<char[]>(64);
    EXPECT_FALSE(c.bOwns(pHeap.get()));

    for (const size_t nSize : {size_t(64), size_t(130752), CModelBlocks::MAX_BLOCK_SIZE + 1})
    {
        void* p = CModelBlocks::pvNew(nSize);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5A, nSize);
        CModelBlocks::vDelete(p, nSize);
    }
}

// Prepared ahead, a filled piece waits in reserve; the block that needs a new piece gets the reserve,
// and another reserve is prepared. Without the asking, no reserve is made.
TEST(ModelBlocks, APreparedReserveServesTheNextPieceAndIsMadeAgain)
{
    CModelBlocks c;
    ASSERT_NE(c.pvAllocate(64), nullptr);
    EXPECT_FALSE(c.bHasReserve());
    ASSERT_TRUE(c.bPrepareAhead());
    ASSERT_TRUE(bReserveBecomes(c, true));
    EXPECT_EQ(c.nPieces(), 1u);
    // Fills the first piece; the block after it lies in the reserve.
    std::vector<void*> vecBlocks;
    while (c.nPieces() == 1)
    {
        void* p = c.pvAllocate(CModelBlocks::MAX_BLOCK_SIZE);
        ASSERT_NE(p, nullptr);
        vecBlocks.push_back(p);
    }
    EXPECT_EQ(c.nPieces(), 2u);
    EXPECT_TRUE(c.bOwns(vecBlocks.back()));
    std::memset(vecBlocks.back(), 0x3C, CModelBlocks::MAX_BLOCK_SIZE);
    EXPECT_TRUE(bReserveBecomes(c, true));
    // Asking again with a reserve there makes no second one.
    EXPECT_TRUE(c.bPrepareAhead());
    while (c.nPieces() == 2)
        ASSERT_NE(c.pvAllocate(CModelBlocks::MAX_BLOCK_SIZE), nullptr);
    EXPECT_EQ(c.nPieces(), 3u);
}

// Threads taking and freeing blocks while the reserve is made and taken: every block apart from every
// other live one and inside a piece. (The instance ends with its preparing thread waiting or filling.)
TEST(ModelBlocks, ThreadsTakeBlocksWhileTheReserveIsPrepared)
{
    constexpr size_t THREADS = 4;
    constexpr size_t BLOCKS = 40;
    constexpr size_t SIZE = 130752;
    CModelBlocks c;
    ASSERT_TRUE(c.bPrepareAhead());
    std::vector<std::vector<void*>> vecKept(THREADS);
    std::vector<std::thread> vecThreads;
    for (size_t t = 0; t < THREADS; ++t)
        vecThreads.emplace_back(
            [&c, &vecKept, t]
            {
                for (size_t i = 0; i < BLOCKS; ++i)
                {
                    void* p = c.pvAllocate(SIZE);
                    if (!p)
                        continue;
                    std::memset(p, int(t), SIZE);
                    if (i % 3 == 0)
                        c.vFree(p, SIZE);
                    else
                        vecKept[t].push_back(p);
                }
            });
    for (std::thread& t : vecThreads)
        t.join();
    std::vector<uintptr_t> vecAll;
    for (size_t t = 0; t < THREADS; ++t)
        for (void* p : vecKept[t])
        {
            EXPECT_TRUE(c.bOwns(p));
            EXPECT_EQ(*static_cast<unsigned char*>(p), t);
            vecAll.push_back(ulAddress(p));
        }
    EXPECT_EQ(vecAll.size(), THREADS * (BLOCKS - (BLOCKS + 2) / 3));
    std::sort(vecAll.begin(), vecAll.end());
    for (size_t i = 1; i < vecAll.size(); ++i)
        EXPECT_GE(vecAll[i] - vecAll[i - 1], SIZE);
    CModelBlocks cEndsAtOnce;
    EXPECT_TRUE(cEndsAtOnce.bPrepareAhead());
}

// Without a reserve a new piece is filled as its blocks are taken, in steps, not all at once: the
// thread that needs it neither waits for the whole piece nor for the thread that prepares ahead.
TEST(ModelBlocks, APieceWithoutReserveIsFilledAsItsBlocksAreTaken)
{
    const size_t nPage = size_t(::sysconf(_SC_PAGESIZE));
    CModelBlocks c;
    char* p = static_cast<char*>(c.pvAllocate(64));
    ASSERT_NE(p, nullptr);
    const size_t nFirst = nResidentPages(p, CModelBlocks::PIECE_SIZE);
    EXPECT_GE(nFirst, size_t(16));
    EXPECT_LE(nFirst * nPage, CModelBlocks::PIECE_SIZE / 8);
    // Blocks past the filled part fill the steps they reach, before they are handed out.
    char* q = static_cast<char*>(c.pvAllocate(300000));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(nResidentPages(q, 300000), nPagesOf(q, 300000));
    EXPECT_LT(nResidentPages(p, CModelBlocks::PIECE_SIZE) * nPage, CModelBlocks::PIECE_SIZE / 2);
}
