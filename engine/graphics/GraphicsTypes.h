#pragma once
// Small value records of the 2D drawing interface: points, rectangles and colours in the
// context's own floating-point user space (y grows downwards), gradient stops, fonts and the
// drawing modes. No behaviour beyond construction and comparison.

#include <cstdint>
#include <string>

struct CGfxPoint
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const CGfxPoint&) const = default;
};

// Origin at the top left, width and height may be zero.
struct CGfxRect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool operator==(const CGfxRect&) const = default;

    double dGetRight() const { return x + width; }
    double dGetBottom() const { return y + height; }
};

// A device-RGB colour, every component 0..1.
struct CGfxColour
{
    double dRed = 0.0;
    double dGreen = 0.0;
    double dBlue = 0.0;
    double dAlpha = 1.0;
    bool operator==(const CGfxColour&) const = default;
};

struct CGradientStop
{
    double dLocation = 0.0; // 0 at the start point, 1 at the end point
    CGfxColour cColour;
    bool operator==(const CGradientStop&) const = default;
};

// Options of the gradient fills: without them nothing is painted before the start or beyond the end.
enum : uint32_t
{
    GRADIENT_DRAWS_BEFORE_START = 0x1,
    GRADIENT_DRAWS_AFTER_END = 0x2,
};

// A font by family name and size. Sizes are in user-space units: one point draws one pixel at
// scale 1, as on the screens the layouts were designed for.
struct CFontSpec
{
    std::string strFamily;
    double dSize = 0.0;
    bool operator==(const CFontSpec&) const = default;
};

enum class ECompositeMode
{
    SourceOver, // the usual painting
    SourceAtop, // paints only where the destination is not transparent, keeping its alpha
    Copy,       // replaces the destination
    Clear,      // makes the destination transparent
};

enum class ELineCap
{
    Butt,
    Round,
    Square,
};

enum class ELineJoin
{
    Miter,
    Round,
    Bevel,
};

enum class EFillRule
{
    NonZero,
    EvenOdd,
};
