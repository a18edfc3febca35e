// The kept pixels of path paints: a panel painted with them is the panel painted without them, pixel
// for pixel, whatever the ground, the clip, the colour's alpha or where the shape falls.
#include "GraphicsTestSupport.h"
#include "graphics/DrawPrimitives.h"
#include "platform/PathPictureCache.h"

#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace
{

class PathPictureCacheTest : public QtDrawingTest
{
protected:
    void SetUp() override { CPathPictureCache::cInstance().vClear(); }
    void TearDown() override
    {
        CPathPictureCache::cInstance().vSetEnabled(true);
        CPathPictureCache::cInstance().vClear();
    }

    // A ground of many colours (no two neighbouring pixels alike), so that a copy from the wrong
    // place or ground shows.
    static QImage cGround(int w, int h)
    {
        QImage c(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                c.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * 13 + y * 5) % 200, (y * 11) % 256));
        return c;
    }

    // fnPaint painted on the same ground with the cache on and off.
    static void vExpectSamePixels(const std::function<void(IGraphicsContext&)>& fnPaint, QImage cStart)
    {
        CPathPictureCache& cCache = CPathPictureCache::cInstance();
        QImage cOff = cStart.copy();
        cCache.vSetEnabled(false);
        {
            QPainter p(&cOff);
            CQtGraphicsContext c(&p);
            fnPaint(c);
        }
        cCache.vSetEnabled(true);
        QImage cOn = cStart.copy();
        {
            QPainter p(&cOn);
            CQtGraphicsContext c(&p);
            fnPaint(c);
        }
        int nDiffering = 0;
        for (int y = 0; y < cOn.height(); ++y)
            for (int x = 0; x < cOn.width(); ++x)
                nDiffering += cOn.pixel(x, y) != cOff.pixel(x, y);
        EXPECT_EQ(nDiffering, 0);
    }
};

struct SShapeCase
{
    const char* pchName;
    std::function<void(IGraphicsContext&, double x, double y)> fnShape;
    // Its points lie the same way on the pixel grid at every whole-pixel place (an arc's or a rounded
    // corner's points, worked out from a centre, may round differently at each place: a new shape).
    bool bSameAtEveryPlace = true;
};

// What panels paint over and over: a scale's round-capped ticks, a fader's track, a value box, a
// knob's arc, a dashed line, a frame with mitred corners, a translucent shadow, an even-odd ring.
std::vector<SShapeCase> vecShapes()
{
    return {
        {"ticks",
         [](IGraphicsContext& c, double x, double y)
         {
             c.vBeginPath();
             for (int i = 0; i < 9; ++i)
             {
                 c.vMoveTo(x + 0.5, y + i * 4.5 + 0.5);
                 c.vAddLineTo(x + (i % 2 ? 10.5 : 16.5), y + i * 4.5 + 0.5);
             }
             c.vSetLineWidth(1.0);
             c.vSetLineCap(ELineCap::Round);
             c.vSetStrokeColour(CGfxColour{0.9, 0.9, 0.9, 1.0});
             c.vStrokePath();
         }},
        {"track",
         [](IGraphicsContext& c, double x, double y)
         {
             c.vSetStrokeColour(CGfxColour{0.0, 0.0, 0.0, 1.0});
             c.vSetLineWidth(3.0);
             c.vSetLineCap(ELineCap::Round);
             c.vStrokeLine(x + 6.5, y + 2.5, x + 6.5, y + 38.5);
         }},
        {"value box",
         [](IGraphicsContext& c, double x, double y)
         {
             vFillRoundedRectColour(c, CXPRect{int32_t(x), int32_t(y), int32_t(x) + 34, int32_t(y) + 14}, 4,
                                    CXPColour(0xFF203040));
         },
         false},
        {"shadow",
         [](IGraphicsContext& c, double x, double y)
         {
             for (int32_t d = 1; d <= 3; ++d)
                 vFillRoundedRectColour(
                     c, CXPRect{int32_t(x) + d, int32_t(y) + d, int32_t(x) + 20 + d, int32_t(y) + 12 + d}, 4,
                     CXPColour(0x40000000));
         }},
        {"arc",
         [](IGraphicsContext& c, double x, double y)
         {
             c.vBeginPath();
             c.vAddArc(x + 15.0, y + 15.0, 11.0, 2.4, 7.0, false);
             c.vSetLineWidth(2.5);
             c.vSetLineCap(ELineCap::Butt);
             c.vSetStrokeColour(CGfxColour{1.0, 0.6, 0.1, 0.8});
             c.vStrokePath();
         },
         false},
        {"dashes",
         [](IGraphicsContext& c, double x, double y)
         {
             c.vSetLineDash({3.0, 2.0}, 1.0);
             c.vSetLineWidth(1.0);
             c.vSetStrokeColour(CGfxColour{0.1, 0.8, 0.2, 1.0});
             c.vStrokeLine(x + 0.5, y + 0.5, x + 30.5, y + 20.5);
             c.vSetLineDash({}, 0.0);
         }},
        {"mitred frame",
         [](IGraphicsContext& c, double x, double y)
         {
             c.vBeginPath();
             c.vMoveTo(x + 2.0, y + 20.0);
             c.vAddLineTo(x + 12.0, y + 2.0);
             c.vAddLineTo(x + 22.0, y + 20.0);
             c.vSetLineWidth(2.0);
             c.vSetLineJoin(ELineJoin::Miter);
             c.vSetStrokeColour(CGfxColour{0.2, 0.2, 1.0, 1.0});
             c.vStrokePath();
         }},
        {"even-odd ring",
         [](IGraphicsContext& c, double x, double y)
         {
             c.vBeginPath();
             c.vAddEllipseInRect(CGfxRect{x, y, 24.0, 24.0});
             c.vAddEllipseInRect(CGfxRect{x + 6.0, y + 6.0, 12.0, 12.0});
             c.vSetFillColour(CGfxColour{0.9, 0.1, 0.4, 1.0});
             c.vFillPath(EFillRule::EvenOdd);
         },
         false},
    };
}

} // namespace

// Each shape at places on the same ground (so it is kept and copied), on other grounds (a copy
// would carry the wrong one), off the whole pixel, over its own earlier paint, against the image's
// edge and half outside a clip: the same pixels as painted straight.
TEST_F(PathPictureCacheTest, PaintsThePixelsOfThePaintItStandsFor)
{
    for (const SShapeCase& s : vecShapes())
    {
        SCOPED_TRACE(s.pchName);
        CPathPictureCache::cInstance().vClear();
        QImage cStart = cGround(200, 120);
        // A band of one colour: the same ground at several places.
        for (int y = 60; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                cStart.setPixel(x, y, qRgb(40, 44, 52));
        vExpectSamePixels(
            [&s](IGraphicsContext& c)
            {
                for (int i = 0; i < 4; ++i)
                    s.fnShape(c, 10.0 + 45.0 * i, 70.0); // one ground
                for (int i = 0; i < 3; ++i)
                    s.fnShape(c, 12.0 + 45.0 * i, 8.0); // many grounds
                s.fnShape(c, 100.25, 72.5);             // off the pixel grid
                s.fnShape(c, 101.0, 73.0);              // over the shape before
                s.fnShape(c, 101.0, 73.0);
                s.fnShape(c, 190.0, 100.0); // past the edge
                c.vSaveGState();
                c.vClipToRect(CGfxRect{0.0, 60.0, 70.0, 60.0});
                for (int i = 0; i < 3; ++i)
                    s.fnShape(c, 30.0 + 20.0 * i, 90.0); // inside, then cut by the clip
                c.vRestoreGState();
                c.vSaveGState();
                c.vTranslate(3.0, 0.0);
                s.fnShape(c, 7.0, 70.0); // where the first was, by another transform
                c.vRestoreGState();
            },
            cStart);
        if (s.bSameAtEveryPlace)
        {
            EXPECT_GE(CPathPictureCache::cInstance().nGetHits(), 2u) << "the shape's pixels were not copied";
        }
    }
}

// Under a scale (a picture painted at twice the size), rotated, translucent as a whole, through a
// clip path or a clip off the pixel grid: still the same pixels (the cache stands aside where it cannot give
// them).
TEST_F(PathPictureCacheTest, PaintsTheSamePixelsUnderEveryPainterState)
{
    const std::vector<SShapeCase> vecShapeCases = vecShapes();
    struct SStateCase
    {
        const char* pchName;
        std::function<void(IGraphicsContext&)> fnState;
    };
    const std::vector<SStateCase> vecStates = {
        {"scaled", [](IGraphicsContext& c) { c.vScale(2.0, 2.0); }},
        {"rotated", [](IGraphicsContext& c) { c.vRotate(0.3); }},
        {"translucent", [](IGraphicsContext& c) { c.vSetAlpha(0.5); }},
        {"clip path",
         [](IGraphicsContext& c)
         {
             c.vBeginPath();
             c.vAddEllipseInRect(CGfxRect{0.0, 0.0, 200.0, 120.0});
             c.vClip(EFillRule::NonZero);
         }},
        {"copy mode", [](IGraphicsContext& c) { c.vSetCompositeMode(ECompositeMode::Copy); }},
        {"clip off the pixel grid",
         [](IGraphicsContext& c) {
             c.vClipToRect(CGfxRect{5.5, 10.25, 80.3, 60.7});
         }},
    };
    for (const SStateCase& st : vecStates)
        for (const SShapeCase& s : vecShapeCases)
        {
            SCOPED_TRACE(std::string(st.pchName) + ", " + s.pchName);
            CPathPictureCache::cInstance().vClear();
            vExpectSamePixels(
                [&](IGraphicsContext& c)
                {
                    c.vSaveGState();
                    st.fnState(c);
                    for (int i = 0; i < 3; ++i)
                        s.fnShape(c, 10.0 + 30.0 * i, 20.0);
                    c.vRestoreGState();
                },
                cGround(200, 120));
        }
}

// A painter on an image that is not premultiplied, or at two device pixels a unit: painted straight.
TEST_F(PathPictureCacheTest, PaintsStraightOnOtherDevices)
{
    const SShapeCase s = vecShapes()[0];
    for (const bool bHighDensity : {false, true})
    {
        QImage cImage =
            bHighDensity ? cGround(400, 240) : cGround(200, 120).convertToFormat(QImage::Format_RGB32);
        if (bHighDensity)
            cImage.setDevicePixelRatio(2.0);
        CPathPictureCache::cInstance().vClear();
        QPainter p(&cImage);
        CQtGraphicsContext c(&p);
        for (int i = 0; i < 4; ++i)
            s.fnShape(c, 10.0 + 30.0 * i, 20.0);
        EXPECT_EQ(CPathPictureCache::cInstance().nGetHits(), 0u);
        EXPECT_EQ(CPathPictureCache::cInstance().nGetPictures(), 0u);
    }
}

// A shape cut by the same clip at the same place relative to it, again and again (a graph's curve
// inside its plot): copied from its kept pixels, which stop at the clip as the straight paint does.
TEST_F(PathPictureCacheTest, AShapeCutByItsClipIsCopiedWithinIt)
{
    const SShapeCase s = vecShapes()[0];
    QImage cStart = cGround(200, 120);
    for (int y = 60; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            cStart.setPixel(x, y, qRgb(40, 44, 52));
    vExpectSamePixels(
        [&s](IGraphicsContext& c)
        {
            for (int i = 0; i < 4; ++i)
            {
                c.vSaveGState();
                c.vClipToRect(CGfxRect{10.0 + 45.0 * i, 75.0, 30.0, 20.0});
                s.fnShape(c, 8.0 + 45.0 * i, 70.0);
                c.vRestoreGState();
            }
            // The same shape under a clip cutting it elsewhere: not the kept pixels.
            c.vSaveGState();
            c.vClipToRect(CGfxRect{8.0, 64.0, 12.0, 12.0});
            s.fnShape(c, 8.0, 70.0);
            c.vRestoreGState();
        },
        cStart);
    EXPECT_GE(CPathPictureCache::cInstance().nGetHits(), 2u);
}

// Lines of text painted with kept pixels: the same as painted straight, on one ground and many, off
// the pixel grid, over themselves, cut by a clip, in other colours and sizes; repeated labels on
// one ground are copied.
TEST_F(PathPictureCacheTest, TextPaintsThePixelsOfTheTextItStandsFor)
{
    QImage cStart = cGround(240, 160);
    for (int y = 80; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
            cStart.setPixel(x, y, qRgb(40, 44, 52));
    const CXPString strFont("Oxygen");
    vExpectSamePixels(
        [&](IGraphicsContext& c)
        {
            auto vLabel = [&](int x, int y, const char* psz, int32_t nSize, uint32_t ulColour) {
                vDrawText(c, CXPRect{x, y, x + 60, y + 14}, strFont, nSize, CXPString(psz), 0x22,
                          CXPColour(ulColour));
            };
            for (int i = 0; i < 3; ++i)
                vLabel(5 + 70 * i, 90, "Threshold", 8, 0xFFFFFFFF); // one ground
            for (int i = 0; i < 3; ++i)
                vLabel(5 + 70 * i, 10 + 7 * i, "Threshold", 8, 0xFFFFFFFF); // many grounds
            vLabel(5, 120, "Release", 9, 0xFFFFFF00);
            vLabel(75, 120, "Release", 9, 0xFF00A000);   // another colour
            vLabel(145, 120, "Release", 12, 0xFFFFFF00); // another size
            c.vSaveGState();
            c.vTranslate(0.5, 0.25);
            vLabel(5, 140, "Attack", 8, 0xFFFFFFFF); // off the pixel grid
            vLabel(75, 140, "Attack", 8, 0xFFFFFFFF);
            c.vRestoreGState();
            vLabel(145, 140, "Attack", 8, 0xFFFFFFFF);
            vLabel(145, 140, "Attack", 8, 0xFFFFFFFF); // over itself
            c.vSaveGState();
            c.vClipToRect(CGfxRect{0.0, 80.0, 30.0, 80.0});
            vLabel(5, 100, "Threshold", 8, 0xFFFFFFFF); // cut by the clip
            c.vRestoreGState();
        },
        cStart);
    EXPECT_GE(CPathPictureCache::cInstance().nGetHits(), 1u) << "the label's pixels were not copied";
}
