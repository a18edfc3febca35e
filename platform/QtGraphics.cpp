#include "platform/QtGraphics.h"

#include <malloc.h>

#include <QFont>

namespace
{
// Panel-sized pictures (a panel's picture, its cached background, a window's backing) are made and
// freed on every view switch, resize and panel opened. The allocator hands blocks that large
// straight back to the system and maps fresh ones, and on a virtual machine the first touch of
// each fresh page is dear (4 MB cost 25-110 ms here under load, against 0.2 ms for memory used
// before): keep them in the heap, where a freed picture's pages serve the next one.
void vKeepPictureMemory()
{
    static const bool s_bDone = []
    {
        constexpr int PICTURE_HEAP_BYTES = 32 << 20; // the largest the allocator takes
        mallopt(M_MMAP_THRESHOLD, PICTURE_HEAP_BYTES);
        mallopt(M_TRIM_THRESHOLD, 2 * PICTURE_HEAP_BYTES);
        return true;
    }();
    (void)s_bDone;
}
} // namespace

CQtGraphics::CQtGraphics()
{
    vKeepPictureMemory();
    QFont::insertSubstitution(QStringLiteral("Oxygen"), QStringLiteral("Oxygen-Sans"));
    m_pcPreviousImageProvider = pcSetImageProvider(&m_cImageProvider);
    m_pcPreviousTextEngine = pcSetTextEngine(&m_cTextEngine);
}

CQtGraphics::~CQtGraphics()
{
    pcSetImageProvider(m_pcPreviousImageProvider);
    pcSetTextEngine(m_pcPreviousTextEngine);
}
