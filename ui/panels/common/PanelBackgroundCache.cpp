#include "ui/panels/common/PanelBackgroundCache.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "graphics/ImageProvider.h"

#include <cmath>

namespace
{
bool bSameState(const CRecordedState& a, const CRecordedState& b)
{
    return a.cFill == b.cFill && a.cStroke == b.cStroke && a.dLineWidth == b.dLineWidth &&
           a.eLineCap == b.eLineCap && a.eLineJoin == b.eLineJoin && a.vecDash == b.vecDash &&
           a.dDashPhase == b.dDashPhase && a.dAlpha == b.dAlpha && a.eComposite == b.eComposite &&
           a.bAntialias == b.bAntialias && a.cTransform == b.cTransform && a.vecClipBounds == b.vecClipBounds;
}

// An image is known by its address: the ones a background draws (icons, logos) are shared and
// never change their pixels.
bool bSameCall(const CDrawCall& a, const CDrawCall& b)
{
    return a.eOp == b.eOp && bSameState(a.cState, b.cState) && a.vecPath == b.vecPath && a.eRule == b.eRule &&
           a.vecStops == b.vecStops && a.cStart == b.cStart && a.cEnd == b.cEnd &&
           a.dStartRadius == b.dStartRadius && a.dEndRadius == b.dEndRadius && a.ulOptions == b.ulOptions &&
           a.cFont == b.cFont && a.strText == b.strText && a.cPoint == b.cPoint && a.cRect == b.cRect &&
           a.pcImage == b.pcImage && a.strImageName == b.strImageName;
}
} // namespace

CPanelBackgroundCache::CPanelBackgroundCache() = default;
CPanelBackgroundCache::~CPanelBackgroundCache() = default;

bool CPanelBackgroundCache::bSameCalls(const std::vector<CDrawCall>& a, const std::vector<CDrawCall>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t n = 0; n < a.size(); ++n)
        if (!bSameCall(a[n], b[n]))
            return false;
    return true;
}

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
        bSameCalls(cRecording.vecGetCalls(), m_vecCalls))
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
          bSameCalls(cRecording.vecGetCalls(), m_vecSeenCalls)))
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
