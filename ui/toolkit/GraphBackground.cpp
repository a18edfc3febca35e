/*
 * Paints a graph's fixed background into an off-screen image and lets graphs whose size, scale and
 * drawing agree share one. vBuild first runs the paint function against a recorder and compares
 * the calls with the shared list; the real surface is painted only when nothing matches. vDraw
 * then shows the image, or runs the same paint function directly when there is none. The shared
 * list has no lock, so building and forgetting must stay on the main thread.
 */
#include "ui/toolkit/GraphBackground.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "graphics/ImageProvider.h"
#include "graphics/RecordingContext.h"

#include <vector>

namespace
{
// The backgrounds the graphs share: the graphs of a panel are of a few sizes and most draw the same
// frame, grid and labels. Main thread only, as painting is.
struct SSharedBackground
{
    // Size in surface pixels, after the backing scale, not in control units.
    int32_t nWidth = 0, nHeight = 0;
    float fScale = 0.0f;
    std::vector<CDrawCall> vecCalls;
    std::shared_ptr<IGraphicsImage> pcImage;
};

constexpr size_t MAX_SHARED_BACKGROUNDS = 64;

std::vector<SSharedBackground>& rSharedBackgrounds()
{
    static std::vector<SSharedBackground> s_vec;
    return s_vec;
}
} // namespace

void CGraphBackground::vForgetShared()
{
    rSharedBackgrounds().clear();
}

void CGraphBackground::vBuild(const CXPRect& rControl, std::unique_ptr<IGraphicsContext>& pBitmapContext,
                              std::shared_ptr<IGraphicsImage>& pBackgroundImage, const PaintFn& fnPaint)
{
    pBackgroundImage.reset();
    pBitmapContext.reset();
    const float s = fGetBackingScaleFactor();
    // Fractions are cut off: a width of 101 at scale 1.5 gives 151 pixels. The test below also
    // catches a rectangle whose edges are reversed.
    const int32_t w = static_cast<int32_t>((rControl.right - rControl.left) * s);
    const int32_t h = static_cast<int32_t>((rControl.bottom - rControl.top) * s);
    IImageProvider* pcProvider = pcGetImageProvider();
    if (!pcProvider || w <= 0 || h <= 0)
        return;
    pBitmapContext = pcProvider->pcCreateBitmapContext(w, h);
    if (!pBitmapContext)
        return;
    // The images are the provider's own kind: another provider starts the list again.
    static IImageProvider* s_pcSharedBy = nullptr;
    std::vector<SSharedBackground>& vecShared = rSharedBackgrounds();
    if (s_pcSharedBy != pcProvider)
        vecShared.clear();
    s_pcSharedBy = pcProvider;
    // The paint function runs here and, without a match, once more on the surface. It must draw
    // the same both times, or the stored calls would not describe the stored image.
    CRecordingContext cRecording;
    fnPaint(cRecording, s);
    for (const SSharedBackground& c : vecShared)
        if (c.nWidth == w && c.nHeight == h && c.fScale == s &&
            bSameDrawCalls(c.vecCalls, cRecording.vecGetCalls()))
        {
            pBitmapContext.reset();
            pBackgroundImage = c.pcImage;
            return;
        }
    fnPaint(*pBitmapContext, s);
    pBackgroundImage = pBitmapContext->pcCreateImage();
    if (!pBackgroundImage)
        return;
    // A full list is emptied whole. Graphs hold their images through shared pointers, so the
    // pictures in use survive and only later matches are lost.
    if (vecShared.size() >= MAX_SHARED_BACKGROUNDS)
        vecShared.clear();
    vecShared.push_back(SSharedBackground{w, h, s, cRecording.vecTakeCalls(), pBackgroundImage});
}

void CGraphBackground::vDraw(IGraphicsContext& c, const CXPRect& rControl,
                             const IGraphicsImage* pBackgroundImage, const PaintFn& fnPaint)
{
    if (pBackgroundImage)
    {
        c.vDrawImage(*pBackgroundImage, cGfxRect(rControl));
        return;
    }
    c.vSaveGState();
    // The paint function draws relative to the control, so the origin moves to the control's
    // corner; restoring the state keeps that shift out of the caller's later drawing.
    c.vTranslate(rControl.left, rControl.top);
    fnPaint(c, 1.0);
    c.vRestoreGState();
}

void CGraphBackground::vFillPlot(IGraphicsContext& c, const CGfxRect& rPlot, const CXPColour& cBackground,
                                 const CGfxPoint& cFrom, const CGfxPoint& cTo)
{
    const CGfxColour cBlack{0.0, 0.0, 0.0, 1.0};
    c.vSaveGState();
    c.vClipToRect(rPlot);
    c.vDrawLinearGradient(
        {{0.0, cBlack},
         {0.5,
          CXPColour(0xFF, cBackground.m_ucRed, cBackground.m_ucGreen, cBackground.m_ucBlue).cGetDeviceRGB()},
         {1.0, cBlack}},
        cFrom, cTo, 0);
    c.vRestoreGState();
}
