#pragma once
// A picture loaded once, from the application's image assets by name or from a file, and drawn
// scaled into rectangles: plain, faded, tinted or with a glow. Panels create their images and
// share them with their controls by pointer; the record itself is not copyable.

#include "foundation/XPRect.h"
#include "graphics/XPColour.h"

#include <cstdint>
#include <memory>
#include <string>

class IGraphicsContext;
class IGraphicsImage;

class CXPImage
{
public:
    explicit CXPImage(const char* pchName);
    explicit CXPImage(const std::wstring& strPath);
    ~CXPImage();
    CXPImage(const CXPImage&) = delete;
    CXPImage& operator=(const CXPImage&) = delete;

    void vClearHolders();
    // Looks the name up among the image assets. The name is kept even when nothing is found.
    void vLoadNamed(const char* pchName);
    // The path is kept, in UTF-8, as the name even when the file cannot be read.
    void vLoadFile(const std::wstring& strPath);
    void vRelease();

    void vDraw(IGraphicsContext& cContext, const CXPRect& r) const;
    void vDrawAlpha(IGraphicsContext& cContext, const CXPRect& r, float fOpacity) const;
    // Only the picture's non-transparent pixels take the colour's red, green and blue, at the
    // given opacity (the colour's own alpha is not used).
    void vDrawTinted(IGraphicsContext& cContext, const CXPRect& r, CXPColour cColour, float fOpacity) const;
    // The picture over a blurred halo of the colour.
    void vDrawGlow(IGraphicsContext& cContext, const CXPRect& r, CXPColour cColour, float fOpacity) const;

    int32_t nGetWidth() const;
    int32_t nGetHeight() const;
    // The pixel at column x and row y counted from the bottom, as 0xAARRGGBB; 0 without a bitmap
    // or outside it.
    uint32_t ulGetPixelColour(uint32_t x, uint32_t y) const;

    // The decoded picture, or null.
    const IGraphicsImage* pcGetImage() const { return m_pcImageHolder.get(); }

    std::string m_strName;
    // The bitmap side of the picture: its pixels and size. It belongs to the image object below.
    const IGraphicsImage* m_pcBitmapHolder = nullptr;
    std::unique_ptr<IGraphicsImage> m_pcImageHolder;

private:
    void vKeep(std::unique_ptr<IGraphicsImage> pcImage);
    bool bCanDraw() const { return !m_strName.empty() && m_pcImageHolder; }
};
