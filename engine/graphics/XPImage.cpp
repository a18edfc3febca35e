/*
 * Loads a picture through the installed image provider and draws it scaled into a rectangle,
 * directly or by way of an offscreen bitmap for the tint and the glow. Both loaders release the
 * old picture first and hand the new one to vKeep, which sets the owning pointer and the plain
 * pointer that the size and pixel queries read. Drawing does nothing without a name and a picture.
 * When the provider gives no bitmap, the tint and the glow fall back to the plain picture.
 */
#include "graphics/XPImage.h"

#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "graphics/ImageProvider.h"

#include <cmath>
#include <cstdio>

namespace
{
// Draws the picture into r, source-over at the opacity, leaving the context's state as it was.
void vDrawPicture(IGraphicsContext& cContext, const IGraphicsImage& cImage, const CGfxRect& r,
                  double dOpacity)
{
    // The save and restore pair keeps the mode and alpha set here out of the caller's later
    // drawing.
    cContext.vSaveGState();
    cContext.vSetCompositeMode(ECompositeMode::SourceOver);
    cContext.vSetAlpha(dOpacity);
    cContext.vDrawImage(cImage, r);
    cContext.vRestoreGState();
}

// Paints the colour's red, green and blue at dAlpha over the drawn pixels of a whole bitmap.
void vColourDrawnPixels(IGraphicsContext& cBitmap, const CGfxRect& rAll, CXPColour cColour, double dAlpha)
{
    // The colour's own alpha gives way to dAlpha. Source-atop keeps the alpha already in the
    // bitmap, so transparent pixels stay transparent; at 0.25 an opaque pixel becomes a quarter
    // colour and three quarters picture.
    CGfxColour cFill = cColour.cGetOpaqueDeviceRGB();
    cFill.dAlpha = dAlpha;
    cBitmap.vSetCompositeMode(ECompositeMode::SourceAtop);
    cBitmap.vSetAlpha(1.0);
    cBitmap.vSetFillColour(cFill);
    cBitmap.vFillRect(rAll);
}
} // namespace

CXPImage::CXPImage(const char* pchName)
{
    vClearHolders();
    vLoadNamed(pchName);
}

CXPImage::CXPImage(const std::wstring& strPath)
{
    vLoadFile(strPath);
}

CXPImage::~CXPImage()
{
    vRelease();
}

void CXPImage::vClearHolders()
{
    m_pcBitmapHolder = nullptr;
    m_pcImageHolder.reset();
}

void CXPImage::vKeep(std::unique_ptr<IGraphicsImage> pcImage)
{
    // The owner is set first because the plain pointer is taken from it; a null picture leaves
    // both null.
    m_pcImageHolder = std::move(pcImage);
    m_pcBitmapHolder = m_pcImageHolder.get();
}

void CXPImage::vLoadNamed(const char* pchName)
{
    // Released before the lookup, so a failed load leaves no picture instead of the previous one.
    vRelease();
    // A null name counts as an empty one, which ends the load without asking the provider.
    m_strName = pchName ? pchName : "";
    if (m_strName.empty())
        return;
    if (IImageProvider* pcProvider = pcGetImageProvider())
        vKeep(pcProvider->pcLoadNamed(m_strName));
}

void CXPImage::vLoadFile(const std::wstring& strPath)
{
    vRelease();
    m_strName = sWideToUTF8(strPath);
    if (m_strName.empty())
        return;
    // A picture far too big is not handed to the decoder, which would read it whole. What is not on
    // the disk is the image provider's to find or refuse.
    const std::string strWhy =
        strCheckFileToRead(CFileSystemPath(strPath).pchGetPath(), EFileKind::Image, true);
    if (!strWhy.empty())
    {
        std::printf("Picture %s not read: %s\n", m_strName.c_str(), strWhy.c_str());
        return;
    }
    if (IImageProvider* pcProvider = pcGetImageProvider())
        vKeep(pcProvider->pcLoadFile(m_strName));
}

void CXPImage::vRelease()
{
    vClearHolders();
}

void CXPImage::vDraw(IGraphicsContext& cContext, const CXPRect& r) const
{
    vDrawAlpha(cContext, r, 1.0f);
}

void CXPImage::vDrawAlpha(IGraphicsContext& cContext, const CXPRect& r, float fOpacity) const
{
    if (!bCanDraw())
        return;
    vDrawPicture(cContext, *m_pcImageHolder, cGfxRect(r), fOpacity);
}

void CXPImage::vDrawTinted(IGraphicsContext& cContext, const CXPRect& r, CXPColour cColour,
                           float fOpacity) const
{
    if (!bCanDraw())
        return;
    const int32_t nWidth = m_pcImageHolder->nGetWidth();
    const int32_t nHeight = m_pcImageHolder->nGetHeight();
    IImageProvider* pcProvider = pcGetImageProvider();
    // The bitmap has the picture's own size, not that of r, so scaling happens once, when the
    // result is drawn.
    std::unique_ptr<IGraphicsContext> pcBitmap =
        pcProvider ? pcProvider->pcCreateBitmapContext(nWidth, nHeight) : nullptr;
    if (!pcBitmap)
    {
        // No surface to colour the copy on: the picture untinted is better than none.
        vDrawPicture(cContext, *m_pcImageHolder, cGfxRect(r), fOpacity);
        return;
    }
    const CGfxRect rAll{0.0, 0.0, static_cast<double>(nWidth), static_cast<double>(nHeight)};
    pcBitmap->vDrawImage(*m_pcImageHolder, rAll);
    // The opacity counts here as the strength of the colour and below as the fading of the result:
    // at 0.5 the copy is half colour, then drawn at half alpha.
    vColourDrawnPixels(*pcBitmap, rAll, cColour, fOpacity);
    std::unique_ptr<IGraphicsImage> pcTinted = pcBitmap->pcCreateImage();
    if (pcTinted)
        vDrawPicture(cContext, *pcTinted, cGfxRect(r), fOpacity);
}

void CXPImage::vDrawGlow(IGraphicsContext& cContext, const CXPRect& r, CXPColour cColour,
                         float fOpacity) const
{
    if (!bCanDraw())
        return;
    const double dOpacity = fOpacity;
    const int32_t nWidth = m_pcImageHolder->nGetWidth();
    const int32_t nHeight = m_pcImageHolder->nGetHeight();
    // A sixteenth of each side, rounded down: a 160 x 80 picture gets 10 and 5, so the bitmap is
    // 170 x 85. A side under 16 pixels gets 0.
    const int32_t nPadX = nWidth / 16;
    const int32_t nPadY = nHeight / 16;

    std::unique_ptr<IGraphicsImage> pcHalo;
    IImageProvider* pcProvider = pcGetImageProvider();
    std::unique_ptr<IGraphicsContext> pcBitmap =
        pcProvider ? pcProvider->pcCreateBitmapContext(nWidth + nPadX, nHeight + nPadY) : nullptr;
    if (pcBitmap)
    {
        pcBitmap->vSaveGState();
        pcBitmap->vSetAlpha(dOpacity);
        // The picture is moved in and shrunk by the padding: 160 wide, it covers x = 10 to 160 of
        // the 170, leaving 10 clear pixels on either side for the blur to spread into.
        pcBitmap->vDrawImage(*m_pcImageHolder,
                             {static_cast<double>(nPadX), static_cast<double>(nPadY),
                              static_cast<double>(nWidth - nPadX), static_cast<double>(nHeight - nPadY)});
        pcBitmap->vRestoreGState();
        vColourDrawnPixels(
            *pcBitmap, {0.0, 0.0, static_cast<double>(nWidth + nPadX), static_cast<double>(nHeight + nPadY)},
            cColour, dOpacity);
        // A failed copy or blur leaves pcHalo null, and the picture is then drawn without a halo.
        if (std::unique_ptr<IGraphicsImage> pcColoured = pcBitmap->pcCreateImage())
            pcHalo = pcColoured->pcCreateBlurred(10.0);
    }

    const CGfxRect rDest = cGfxRect(r);
    if (pcHalo)
    {
        // The horizontal growth is used on both axes; four passes make the halo denser.
        const double dGrow = rDest.width / 10.0;
        // A destination of 100 x 50 at the origin grows by 10 on each side to 120 x 70, starting
        // at (-10, -10).
        const CGfxRect rHalo{rDest.x - dGrow, rDest.y - dGrow, rDest.width + 2.0 * dGrow,
                             rDest.height + 2.0 * dGrow};
        for (int i = 0; i < 4; ++i)
            vDrawPicture(cContext, *pcHalo, rHalo, dOpacity);
    }
    // Drawn last, so it lies on top of the halo.
    vDrawPicture(cContext, *m_pcImageHolder, rDest, dOpacity);
}

int32_t CXPImage::nGetWidth() const
{
    return m_pcBitmapHolder ? m_pcBitmapHolder->nGetWidth() : 0;
}

int32_t CXPImage::nGetHeight() const
{
    return m_pcBitmapHolder ? m_pcBitmapHolder->nGetHeight() : 0;
}

uint32_t CXPImage::ulGetPixelColour(uint32_t x, uint32_t y) const
{
    if (!m_pcBitmapHolder)
        return 0;
    // The sizes are signed and must be tested before the casts below, since a negative one would
    // become a huge unsigned limit.
    const int32_t nWidth = m_pcBitmapHolder->nGetWidth();
    const int32_t nHeight = m_pcBitmapHolder->nGetHeight();
    // Rows count from the bottom of this bitmap, whatever its height; outside it there is nothing.
    if (nWidth <= 0 || nHeight <= 0 || x >= static_cast<uint32_t>(nWidth) ||
        y >= static_cast<uint32_t>(nHeight))
        return 0;
    uint32_t ulARGB = 0;
    // In a bitmap 10 rows high, y = 0 asks the image for row 9 and y = 9 for row 0.
    if (!m_pcBitmapHolder->bGetPixel(x, static_cast<uint32_t>(nHeight) - 1 - y, ulARGB))
        return 0;
    return ulARGB;
}
