#include "ui/toolkit/GraphBackground.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "graphics/ImageProvider.h"

void CGraphBackground::vBuild(const CXPRect& rControl, std::unique_ptr<IGraphicsContext>& pBitmapContext,
                              std::unique_ptr<IGraphicsImage>& pBackgroundImage, const PaintFn& fnPaint)
{
    pBackgroundImage.reset();
    pBitmapContext.reset();
    const float s = fGetBackingScaleFactor();
    const int32_t w = static_cast<int32_t>((rControl.right - rControl.left) * s);
    const int32_t h = static_cast<int32_t>((rControl.bottom - rControl.top) * s);
    IImageProvider* pcProvider = pcGetImageProvider();
    if (!pcProvider || w <= 0 || h <= 0)
        return;
    pBitmapContext = pcProvider->pcCreateBitmapContext(w, h);
    if (!pBitmapContext)
        return;
    fnPaint(*pBitmapContext, s);
    pBackgroundImage = pBitmapContext->pcCreateImage();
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
