#include "platform/PictureMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace
{
constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;

// A block: its mapping, and where its pixels start (the first huge page boundary in it).
struct SPictureBlock
{
    void* pvMapping = nullptr;
    size_t nMappingBytes = 0;
    uchar* pchPixels = nullptr;
    size_t nPixelBytes = 0; // whole huge pages
};

struct SPictureBlocks
{
    std::mutex mutex;
    std::vector<SPictureBlock> vecKept;  // freed, pages still touched; newest last
    std::vector<SPictureBlock> vecInUse; // handed out
};

SPictureBlocks& rPictureBlocks()
{
    static SPictureBlocks* s_pBlocks = new SPictureBlocks; // outlives the pictures of static objects
    return *s_pBlocks;
}

bool bMapPictureBlock(size_t nPixelBytes, SPictureBlock& rBlock)
{
    const size_t nMappingBytes = nPixelBytes + HUGE_PAGE_BYTES;
    void* pv = mmap(nullptr, nMappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pv == MAP_FAILED)
        return false;
    const auto ulStart = reinterpret_cast<uintptr_t>(pv);
    const uintptr_t ulAligned = (ulStart + HUGE_PAGE_BYTES - 1) & ~(uintptr_t(HUGE_PAGE_BYTES) - 1);
    rBlock.pvMapping = pv;
    rBlock.nMappingBytes = nMappingBytes;
    rBlock.pchPixels = reinterpret_cast<uchar*>(ulAligned);
    rBlock.nPixelBytes = nPixelBytes;
    // The pages are the ordinary ones. Asked to back the block with huge pages (MADV_HUGEPAGE), the
    // kernel, on its usual setting (defrag "madvise"), compacted memory to find them at the first
    // touch, and with most memory in the page cache that was milliseconds on the painting thread.
    // The block still starts on a 2 MB boundary and is whole 2 MB long (sizes kept blocks match by).
    return true;
}
} // namespace

QImage CPictureMemory::cMakeImage(const QSize& cPixels, QImage::Format eFormat)
{
    if (cPixels.isEmpty() || eFormat != QImage::Format_ARGB32_Premultiplied)
        return QImage(cPixels, eFormat);
    constexpr qsizetype BYTES_PER_PIXEL = 4;
    const qsizetype nLine = qsizetype(cPixels.width()) * BYTES_PER_PIXEL;
    if (cPixels.width() > std::numeric_limits<int>::max() / BYTES_PER_PIXEL ||
        qsizetype(cPixels.height()) > std::numeric_limits<qsizetype>::max() / nLine)
        return QImage();
    const size_t nBytes = size_t(nLine) * size_t(cPixels.height());
    if (nBytes < LARGE_BYTES)
        return QImage(cPixels, eFormat);
    const size_t nPixelBytes = (nBytes + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;

    SPictureBlocks& r = rPictureBlocks();
    SPictureBlock cBlock;
    {
        std::lock_guard<std::mutex> cLock(r.mutex);
        for (size_t n = r.vecKept.size(); n-- > 0;)
            if (r.vecKept[n].nPixelBytes == nPixelBytes)
            {
                cBlock = r.vecKept[n];
                r.vecKept.erase(r.vecKept.begin() + static_cast<std::ptrdiff_t>(n));
                break;
            }
    }
    if (!cBlock.pvMapping && !bMapPictureBlock(nPixelBytes, cBlock))
        return QImage(cPixels, eFormat);
    {
        std::lock_guard<std::mutex> cLock(r.mutex);
        r.vecInUse.push_back(cBlock);
    }
    return QImage(cBlock.pchPixels, cPixels.width(), cPixels.height(), nLine, eFormat,
                  &CPictureMemory::vRelease, cBlock.pchPixels);
}

void CPictureMemory::vRelease(void* pvBlock)
{
    SPictureBlocks& r = rPictureBlocks();
    SPictureBlock cEvicted;
    {
        std::lock_guard<std::mutex> cLock(r.mutex);
        for (size_t n = 0; n < r.vecInUse.size(); ++n)
            if (r.vecInUse[n].pchPixels == pvBlock)
            {
                r.vecKept.push_back(r.vecInUse[n]);
                r.vecInUse.erase(r.vecInUse.begin() + static_cast<std::ptrdiff_t>(n));
                break;
            }
        if (r.vecKept.size() > KEPT_BLOCKS)
        {
            cEvicted = r.vecKept.front();
            r.vecKept.erase(r.vecKept.begin());
        }
    }
    if (cEvicted.pvMapping)
        munmap(cEvicted.pvMapping, cEvicted.nMappingBytes);
}

size_t CPictureMemory::nGetKeptBlocks()
{
    SPictureBlocks& r = rPictureBlocks();
    std::lock_guard<std::mutex> cLock(r.mutex);
    return r.vecKept.size();
}
