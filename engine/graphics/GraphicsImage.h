#pragma once
// A decoded picture held by the platform: its pixel size, its pixels and derived copies. The
// drawing code only ever holds it through this interface; a context draws it with vDrawImage.

#include <cstdint>
#include <memory>

class IGraphicsImage
{
public:
    virtual ~IGraphicsImage() = default;

    virtual int32_t nGetWidth() const = 0;
    virtual int32_t nGetHeight() const = 0;

    // The pixel at column x and row y counted from the top, as straight (not premultiplied)
    // 0xAARRGGBB. False, leaving ulARGB alone, when (x, y) lies outside the picture.
    virtual bool bGetPixel(uint32_t x, uint32_t y, uint32_t& ulARGB) const = 0;

    // A copy blurred with a Gaussian of the given radius (standard deviation, pixels), cropped to
    // this picture's own extent. Null when the blur cannot be made.
    virtual std::unique_ptr<IGraphicsImage> pcCreateBlurred(double dRadius) const = 0;
};
