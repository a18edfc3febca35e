#pragma once
// Where pictures come from: the application's image assets by name, image files, and off-screen
// bitmap contexts. The platform installs one implementation at start; without one, nothing
// loads, no bitmap context can be made and the backing scale is 1.

#include <cstdint>
#include <memory>
#include <string>

class IGraphicsContext;
class IGraphicsImage;

class IImageProvider
{
public:
    virtual ~IImageProvider() = default;

    // Null when no asset has that name or it cannot be decoded.
    virtual std::unique_ptr<IGraphicsImage> pcLoadNamed(const std::string& strName) = 0;
    // strPath in UTF-8. Null when the file cannot be read or decoded.
    virtual std::unique_ptr<IGraphicsImage> pcLoadFile(const std::string& strPath) = 0;
    // A transparent RGBA surface of the given pixel size whose pcCreateImage works. Null for a
    // size of 0 or less, or when it cannot be made.
    virtual std::unique_ptr<IGraphicsContext> pcCreateBitmapContext(int32_t nWidth, int32_t nHeight) = 0;
    // Device pixels per user-space unit on the main screen.
    virtual float fGetBackingScaleFactor() = 0;
};

// Installs the provider (not owned; null removes it) and returns the previous one.
IImageProvider* pcSetImageProvider(IImageProvider* p);
IImageProvider* pcGetImageProvider();
