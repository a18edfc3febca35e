#include "ui/panels/common/PanelBackgroundCache.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "graphics/ImageProvider.h"

#include <cmath>

CPanelBackgroundCache::CPanelBackgroundCache() = default;
CPanelBackgroundCache::~CPanelBackgroundCache() = default;

void CPanelBackgroundCache::vClear()
{
    m_pcImage.reset();
    m_vecCalls.clear();
    m_vecSeenCalls.clear();
    m_fSeenScale = 0.0f;
}

void CPanelBackgroundCache::vPaint(IGraphicsContext& c, const CXPRect& rPanel, const CXPRect& rDirty,
                                   const PaintFn& fnPaint)
{
    const int32_t W = rPanel.right - rPanel.left, H = rPanel.bottom - rPanel.top;
    if (W <= 0 || H <= 0)
        return;
    // The whole background, as the image would hold it.
    CRecordingContext cRecording;
    fnPaint(cRecording, rPanel);
    const float fScale = fGetBackingScaleFactor();
    if (m_pcImage && fScale == m_fScale && rPanel == m_rPanel &&
        bSameDrawCalls(cRecording.vecGetCalls(), m_vecCalls))
    {
        c.vDrawImage(*m_pcImage, cGfxRect(rPanel));
        return;
    }

    // Part of the panel asked for (a control's redraw, a drag): painted straight, as a new image of
    // the whole would cost far more than that part. The kept image still holds what it was painted
    // from; the next paint of the whole makes the new one.
    const bool bWhole = rDirty.left <= rPanel.left && rDirty.top <= rPanel.top &&
                        rDirty.right >= rPanel.right && rDirty.bottom >= rPanel.bottom;
    if (!bWhole)
    {
        fnPaint(c, rDirty);
        return;
    }
    // The first whole paint of a background is painted straight too: a view switched to, a panel
    // resized or opened shows without a panel-sized picture made, cleared, painted and copied first.
    // The picture is made when the same background is painted whole again.
    if (!(fScale == m_fSeenScale && rPanel == m_rSeenPanel &&
          bSameDrawCalls(cRecording.vecGetCalls(), m_vecSeenCalls)))
    {
        m_vecSeenCalls = cRecording.vecTakeCalls();
        m_rSeenPanel = rPanel;
        m_fSeenScale = fScale;
        fnPaint(c, rDirty);
        return;
    }
    vClear();
    IImageProvider* pcProvider = pcGetImageProvider();
    const int32_t nWidth = static_cast<int32_t>(std::ceil(W * fScale));
    const int32_t nHeight = static_cast<int32_t>(std::ceil(H * fScale));
    std::unique_ptr<IGraphicsContext> pcBitmap =
        pcProvider && fScale > 0.0f ? pcProvider->pcCreateBitmapContext(nWidth, nHeight) : nullptr;
    if (!pcBitmap)
    {
        fnPaint(c, rDirty);
        return;
    }
    pcBitmap->vScale(fScale, fScale);
    pcBitmap->vTranslate(-rPanel.left, -rPanel.top);
    fnPaint(*pcBitmap, rPanel);
    m_pcImage = pcBitmap->pcFinishImage();
    if (!m_pcImage)
    {
        fnPaint(c, rDirty);
        return;
    }
    ++m_nRenders;
    m_vecCalls = cRecording.vecTakeCalls();
    m_rPanel = rPanel;
    m_fScale = fScale;
    c.vDrawImage(*m_pcImage, cGfxRect(rPanel));
}
