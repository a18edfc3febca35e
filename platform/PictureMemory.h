#pragma once
// The pixels of large pictures (a view's picture, a kept background): mapped in blocks of their own
// and kept for the next picture when freed. On this kind of virtual machine the first touch of every
// fresh 4 KB page is dear (a fresh 4 MB picture cost 50-115 ms under load): a window's first paint
// and every resize paid it, where a kept block is touched already. The blocks are not asked for huge
// pages: the kernel compacted memory to find them at the first touch, milliseconds on the painting
// thread when most memory was in the page cache. Small pictures come from the heap as before. Any
// thread.

#include <QImage>
#include <QSize>

#include <cstddef>

class CPictureMemory
{
public:
    // A picture of cPixels in eFormat whose pixels are not set (a fresh block holds zeros, a kept
    // one whatever the last picture left). Null when it cannot be made.
    static QImage cMakeImage(const QSize& cPixels, QImage::Format eFormat);

    // Pictures of this many bytes or more get blocks of their own.
    static constexpr size_t LARGE_BYTES = size_t(1) << 20;
    // Blocks kept for reuse, at most.
    static constexpr size_t KEPT_BLOCKS = 4;
    // How many blocks are kept now (for tests).
    static size_t nGetKeptBlocks();

private:
    static void vRelease(void* pvBlock);
};
