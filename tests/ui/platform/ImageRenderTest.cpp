// Pictures through the Qt image provider: assets, files, opacity, tint, glow, pixel reads and
// files that cannot be decoded.
#include "GraphicsTestSupport.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "platform/QtBitmapContext.h"

#include <algorithm>

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

namespace
{
// Opaque reference colours. The three-argument QColor has alpha 255 and bColourNear compares alpha
// as well, so these fit probes of renderings made on an opaque background.
const QColor IMAGE_RED(255, 0, 0), IMAGE_BLUE(0, 0, 255), IMAGE_WHITE(255, 255, 255);

// A new fixture object is built for each test, so each test has its own temporary folder, removed
// again with the fixture. That is why two tests can both write a halves.svg without meeting.
class ImageRenderTest : public QtDrawingTest
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on to write into a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(m_cDir.isValid()); }

    // Returns the path as a wide string because that selects the CXPImage constructor that reads a
    // file; a narrow string is looked up as the name of a built-in asset. A file of the same name
    // is overwritten.
    std::wstring strWrite(const QString& strName, const QByteArray& abData)
    {
        QFile f(m_cDir.filePath(strName));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(abData);
        // Closing flushes the buffered bytes, so the whole file is on disk before a picture is
        // made from the returned path.
        f.close();
        return f.fileName().toStdWString();
    }

    // A 40 x 40 picture: a red square from 10 to 30, transparent round it.
    std::wstring strRedSquare()
    {
        // The transparent margin lets the tests probe both inside and outside the ink. Drawn into
        // 80 x 80 the scale is 2, so the square spans 20 to 60: (40, 40) is inside it and (5, 5)
        // is in the margin.
        return strWrite(QStringLiteral("square.svg"),
                        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                        "<rect x='10' y='10' width='20' height='20' fill='#FF0000'/></svg>");
    }

    QTemporaryDir m_cDir;
};
} // namespace

TEST_F(ImageRenderTest, EveryImageAssetDecodes)
{
    int nCount = 0;
    for (QDirIterator it(QStringLiteral(":/images")); it.hasNext();)
    {
        // Assets are asked for without folder or extension. completeBaseName drops only the last
        // suffix, so a name that itself contains a dot keeps it.
        const QString strName = QFileInfo(it.next()).completeBaseName();
        CXPImage cImage(strName.toUtf8().constData());
        EXPECT_GT(cImage.nGetWidth(), 0) << strName.toStdString();
        EXPECT_GT(cImage.nGetHeight(), 0) << strName.toStdString();
        // Each asset is drawn at its natural size on a dark background, so that white or pale
        // artwork counts as ink too. The same colour has to go to cInkBounds below; with its
        // default white the whole background would count as ink.
        const QImage img =
            cRender(("asset_" + strName.toStdString()).c_str(), cImage.nGetWidth(), cImage.nGetHeight(),
                    [&](IGraphicsContext& c) {
                        cImage.vDraw(c, {0, 0, cImage.nGetWidth(), cImage.nGetHeight()});
                    },
                    QColor(0, 46, 57));
        EXPECT_FALSE(cInkBounds(img, QColor(0, 46, 57)).isEmpty())
            << strName.toStdString() << " draws nothing";
        ++nCount;
    }
    // Without this the test would pass with no checks made if the resource folder were empty.
    EXPECT_GE(nCount, 1);
    EXPECT_EQ(CXPImage("WarningIconSVG").nGetWidth(), 64);
}

TEST_F(ImageRenderTest, EveryVectorAssetDrawsInsideItsOwnBox)
{
    // Anything drawn outside the picture's box is cut off where the picture is shown (a bypass
    // caption read "3YPASS"): render each one with room all round and look for ink there.
    int nCount = 0;
    for (QDirIterator it(QStringLiteral(":/images")); it.hasNext();)
    {
        const QString strPath = it.next();
        if (!strPath.endsWith(QStringLiteral(".svg")))
            continue;
        SCOPED_TRACE(strPath.toStdString());
        QSvgRenderer cRenderer(strPath);
        const QRectF vb = cRenderer.viewBoxF();
        // Stops before the division below, which needs a view box with a width and a height above
        // zero.
        ASSERT_FALSE(vb.isEmpty());
        // The box's larger side 256 pixels long, in the middle of a canvas three times its size.
        const double dScale = 256.0 / std::max(vb.width(), vb.height());
        // A 64 x 32 view box gives a scale of 4, so w is 256, h is 128 and the canvas is 768 x
        // 384.
        const int w = int(vb.width() * dScale), h = int(vb.height() * dScale);
        QImage img(3 * w, 3 * h, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Clearing it to transparent means that alpha alone
        // tells ink from background in the scan below.
        img.fill(Qt::transparent);
        // Growing the view box by its own size on each side matches the tripled canvas, so the
        // scale stays the same and the original box lands on the middle ninth, from (w, h) to (2w,
        // 2h). Ink outside the box then shows up instead of being clipped.
        cRenderer.setViewBox(vb.adjusted(-vb.width(), -vb.height(), vb.width(), vb.height()));
        {
            QPainter cPainter(&img);
            cRenderer.render(&cPainter, QRectF(0, 0, 3 * w, 3 * h));
        }
        // Pixels with an alpha of 32 or less are ignored, so a faint antialiased fringe does not
        // widen the bounds.
        QRect rInk;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 32)
                    rInk = rInk.united(QRect(x, y, 1, 1));
        // Ink may stray two pixels past the box on each side, which leaves room for rounding and
        // antialiasing. An asset that draws nothing fails as well, since QRect::contains is false
        // for a null rectangle. The message gives positions relative to the box's own corner.
        EXPECT_TRUE(QRect(w - 2, h - 2, w + 4, h + 4).contains(rInk))
            << "ink from (" << rInk.left() - w << ", " << rInk.top() - h << ") to (" << rInk.right() - w
            << ", " << rInk.bottom() - h << ") in a " << w << " x " << h << " box";
        ++nCount;
    }
    EXPECT_GE(nCount, 1);
}

TEST_F(ImageRenderTest, PictureIsScaledIntoTheRectangleUpright)
{
    // Red top half, blue bottom half: upside-down drawing would show.
    const std::wstring strPath = strWrite(QStringLiteral("halves.svg"),
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                          "<rect width='10' height='5' fill='#FF0000'/>"
                                          "<rect y='5' width='10' height='5' fill='#0000FF'/></svg>");
    CXPImage cImage(strPath);
    ASSERT_EQ(cImage.nGetWidth(), 10);
    const QImage img = cRender("image_upright", 100, 100,
                               [&](IGraphicsContext& c) {
                                   // The rectangle is left, top, right, bottom, so the square
                                   // picture is stretched to 60 x 80 and red meets blue at y = 50.
                                   // The probes near the corners, (21, 11) and (78, 88), would
                                   // stay white if the picture kept its proportions.
                                   cImage.vDraw(c, {20, 10, 80, 90});
                               });
    EXPECT_TRUE(bColourNear(img, 50, 20, IMAGE_RED));
    EXPECT_TRUE(bColourNear(img, 50, 80, IMAGE_BLUE));
    EXPECT_TRUE(bColourNear(img, 21, 11, IMAGE_RED));
    EXPECT_TRUE(bColourNear(img, 78, 88, IMAGE_BLUE));
    // Tolerance 0: pixels just outside the rectangle must be exactly the background, with no smear
    // from scaling.
    EXPECT_TRUE(bColourNear(img, 18, 50, IMAGE_WHITE, 0));
    EXPECT_TRUE(bColourNear(img, 81, 50, IMAGE_WHITE, 0));
    EXPECT_TRUE(bColourNear(img, 50, 91, IMAGE_WHITE, 0));
}

TEST_F(ImageRenderTest, OnePictureDrawnAtSeveralSizesShowsEachAsAPictureOfThatSizeAlone)
{
    // Buttons a pixel apart in size share one picture, drawn at each size in turn (more sizes than
    // are kept, and back to the first): each drawing must be what a picture drawn only at that
    // size shows.
    const std::wstring strPath = strWrite(QStringLiteral("halves.svg"),
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                          "<rect width='10' height='5' fill='#FF0000'/>"
                                          "<rect y='5' width='10' height='5' fill='#0000FF'/></svg>");
    // Five different sizes, 58 x 24, 58 x 23, 17 x 17, 18 x 17 and 30 x 30, then three of them
    // again in another order. Neighbours differ by one pixel in one direction, so a rendering
    // reused for the wrong size would show.
    const CXPRect arSizes[] = {{2, 3, 60, 27}, {2, 3, 60, 26}, {2, 3, 19, 20}, {2, 3, 20, 20},
                               {2, 3, 32, 33}, {2, 3, 60, 27}, {2, 3, 19, 20}, {2, 3, 60, 26}};
    // Lives through the whole loop and so carries whatever it keeps from one size to the next,
    // while cAlone is made anew in each round and has seen only the current size.
    CXPImage cShared(strPath);
    for (const CXPRect& r : arSizes)
    {
        CXPImage cAlone(strPath);
        const QImage imgShared =
            cRender("image_sizes_shared", 64, 40, [&](IGraphicsContext& c) { cShared.vDraw(c, r); });
        const QImage imgAlone =
            cRender("image_sizes_alone", 64, 40, [&](IGraphicsContext& c) { cAlone.vDraw(c, r); });
        // QImage equality is exact, pixel for pixel. Two blank images would also be equal, so the
        // next check makes sure that the red half was really drawn.
        EXPECT_EQ(imgShared, imgAlone) << r.right - r.left << " x " << r.bottom - r.top;
        EXPECT_TRUE(bColourNear(imgShared, 2 + (r.right - r.left) / 2, 4, IMAGE_RED));
    }
}

TEST_F(ImageRenderTest, OpacityTintAndGlow)
{
    CXPImage cImage(strRedSquare());
    ASSERT_EQ(cImage.nGetWidth(), 40);

    const QImage faded = cRender("image_alpha", 80, 80,
                                 [&](IGraphicsContext& c) {
                                     cImage.vDrawAlpha(c, {0, 0, 80, 80}, 0.5f);
                                 });
    // Half of red over white: green and blue come to 255 * 0.5, about 128, while red stays at 255.
    EXPECT_TRUE(bColourNear(faded, 40, 40, QColor(255, 128, 128), 3));
    EXPECT_TRUE(bColourNear(faded, 5, 5, IMAGE_WHITE, 0));

    const QImage tinted =
        cRender("image_tint", 80, 80,
                [&](IGraphicsContext& c)
                {
                    cImage.vDrawTinted(c, {0, 0, 80, 80}, 0x200000FF, 1.0f); // the colour's alpha is not used
                });
    // At full strength the tint replaces the red completely. If the alpha of 0x20 in the colour
    // were applied, the result would be far from solid blue.
    EXPECT_TRUE(bColourNear(tinted, 40, 40, IMAGE_BLUE, 3));
    EXPECT_TRUE(bColourNear(tinted, 5, 5, IMAGE_WHITE, 0)) << "transparent pixels stay transparent";

    const QImage tintedHalf = cRender("image_tint_half", 80, 80,
                                      [&](IGraphicsContext& c) {
                                          cImage.vDrawTinted(c, {0, 0, 80, 80}, 0xFF0000FF, 0.5f);
                                      });
    // The copy is half blue over red, then drawn at half opacity over white.
    const QColor c = tintedHalf.pixelColor(40, 40);
    // Half blue over red is about (128, 0, 128); at half opacity over white that becomes about
    // (191, 128, 191). Only the order of the channels is checked, so rounding does not matter.
    EXPECT_GT(c.blue(), c.green());
    EXPECT_GT(c.red(), c.green());
    EXPECT_TRUE(bColourNear(tintedHalf, 5, 5, IMAGE_WHITE, 0));

    const QImage none = cRender("image_tint_zero", 80, 80,
                                [&](IGraphicsContext& c) {
                                    cImage.vDrawTinted(c, {0, 0, 80, 80}, 0xFF0000FF, 0.0f);
                                });
    // With threshold 0 a difference of a single level in one channel counts as ink.
    EXPECT_TRUE(cInkBounds(none, IMAGE_WHITE, 0).isEmpty()) << "opacity 0 draws nothing visible";

    const QImage glow = cRender("image_glow", 120, 120,
                                [&](IGraphicsContext& c) {
                                    cImage.vDrawGlow(c, {20, 20, 100, 100}, 0xFF00C000, 1.0f);
                                });
    EXPECT_TRUE(bColourNear(glow, 60, 60, IMAGE_RED, 3)) << "the picture itself on top";
    // A green halo round the square (which spans 40..80 here), fading outwards.
    const QColor cNear = glow.pixelColor(60, 36), cFar = glow.pixelColor(60, 8);
    // On white, more green glow means less red, so red measures the strength of the halo. The near
    // probe is 4 pixels above the square; the far one is 32 above it and outside the target
    // rectangle, which starts at y = 20.
    EXPECT_LT(cNear.red(), 230);
    EXPECT_GT(cNear.green(), cNear.red());
    EXPECT_GT(cFar.red(), cNear.red());
}

TEST_F(ImageRenderTest, PicturesThatCannotBeDecodedDrawNothing)
{
    // Each entry fails in its own way: a PNG signature followed by junk, no bytes at all, XML that
    // breaks off, plain text, and a well-formed SVG whose 100000 x 100000 size would need ten
    // billion pixels.
    struct
    {
        const char* pchFile;
        // A QByteArray because the PNG entry contains zero bytes; its explicit length of 24 keeps
        // the data from ending at the first of them.
        QByteArray abData;
    } const aFiles[] = {
        {"garbage.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR garbage", 24)},
        {"empty.png", QByteArray()},
        {"cut.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10'"},
        {"huge.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'><rect width='5' "
                     "height='5'/></svg>"},
        {"noimage.svg", "not xml at all"},
    };
    std::vector<std::unique_ptr<CXPImage>> vecImages;
    for (const auto& f : aFiles)
        vecImages.push_back(std::make_unique<CXPImage>(strWrite(QString::fromLatin1(f.pchFile), f.abData)));
    vecImages.push_back(
        std::make_unique<CXPImage>(m_cDir.filePath(QStringLiteral("missing.png")).toStdWString()));
    vecImages.push_back(std::make_unique<CXPImage>(m_cDir.path().toStdWString())); // a folder
    vecImages.push_back(std::make_unique<CXPImage>("NoSuchIconSVG"));
    // WarningIconSVG is a real asset, as the first test shows, so it is the path in front of it
    // that must make the lookup fail.
    vecImages.push_back(std::make_unique<CXPImage>("../images/WarningIconSVG")); // names are not paths

    const QImage img = cRender("image_failures", 60, 60,
                               [&](IGraphicsContext& c)
                               {
                                   for (const auto& p : vecImages)
                                   {
                                       // A size of 0 x 0 is how a caller recognises a picture that
                                       // did not load; constructing one raises no error. The name
                                       // is kept even then, which lets these messages say which
                                       // picture is meant.
                                       EXPECT_EQ(p->nGetWidth(), 0) << p->m_strName;
                                       EXPECT_EQ(p->nGetHeight(), 0) << p->m_strName;
                                       EXPECT_EQ(p->ulGetPixelColour(0, 0), 0u) << p->m_strName;
                                       EXPECT_FALSE(p->m_strName.empty());
                                       p->vDraw(c, {0, 0, 60, 60});
                                       p->vDrawAlpha(c, {0, 0, 60, 60}, 1.0f);
                                       p->vDrawTinted(c, {0, 0, 60, 60}, 0xFF0000FF, 1.0f);
                                       p->vDrawGlow(c, {0, 0, 60, 60}, 0xFF0000FF, 1.0f);
                                   }
                               });
    // One canvas collects all four ways of drawing for every failed picture, so a single changed
    // pixel from any of them fails here.
    EXPECT_TRUE(cInkBounds(img, IMAGE_WHITE, 0).isEmpty());
}

TEST_F(ImageRenderTest, PixelReadsCountRowsFromTheBottom)
{
    // A square and a wide logo: with the square one alone, flipping rows by the width instead of
    // the height would go unnoticed.
    for (int nHeight : {128, 64})
    {
        // Straight alpha, so the half transparent pixel set below goes into the PNG with its
        // colour unscaled.
        QImage cLogo(128, nHeight, QImage::Format_ARGB32);
        cLogo.fill(QColor(0, 0, 255));
        cLogo.setPixelColor(0, nHeight - 1, QColor(255, 0, 0)); // bottom left
        cLogo.setPixelColor(127, 0, QColor(0, 255, 0));         // top right
        cLogo.setPixelColor(3, 0, QColor(10, 20, 30, 128));     // half transparent, top row
        const QString strPath = m_cDir.filePath(QStringLiteral("logo%1.png").arg(nHeight));
        ASSERT_TRUE(cLogo.save(strPath));

        CXPImage cImage(strPath.toStdWString());
        ASSERT_EQ(cImage.nGetHeight(), nHeight);
        // Row 0 is the bottom row, so this reads the red pixel that was set at QImage row nHeight
        // - 1. Colours come back as 0xAARRGGBB.
        EXPECT_EQ(cImage.ulGetPixelColour(0, 0), 0xFFFF0000u);
        EXPECT_EQ(cImage.ulGetPixelColour(127, nHeight - 1), 0xFF00FF00u);
        EXPECT_EQ(cImage.ulGetPixelColour(5, 5), 0xFF0000FFu);
        const uint32_t ulHalf = cImage.ulGetPixelColour(3, nHeight - 1);
        EXPECT_EQ(ulHalf >> 24, 128u);
        // Premultiplied, the red of 10 would read as about 5 (10 * 128 / 255), outside the
        // tolerance of 2.
        EXPECT_NEAR(static_cast<int>((ulHalf >> 16) & 0xFF), 10, 2) << "straight, not premultiplied";
        // One past the last column or row reads as 0, rather than wrapping round to a neighbouring
        // row.
        EXPECT_EQ(cImage.ulGetPixelColour(128, 0), 0u);
        EXPECT_EQ(cImage.ulGetPixelColour(0, nHeight), 0u);
    }
}

TEST_F(ImageRenderTest, BitmapContextsTurnIntoPictures)
{
    IImageProvider* pcProvider = pcGetImageProvider();
    ASSERT_NE(pcProvider, nullptr);
    // Sizes that are zero, negative or far too large give a null pointer, so callers have to check
    // the result before drawing.
    EXPECT_EQ(pcProvider->pcCreateBitmapContext(0, 10), nullptr);
    EXPECT_EQ(pcProvider->pcCreateBitmapContext(10, -1), nullptr);
    EXPECT_EQ(pcProvider->pcCreateBitmapContext(100000, 100000), nullptr);
    EXPECT_GE(pcProvider->fGetBackingScaleFactor(), 1.0f);

    std::unique_ptr<IGraphicsContext> pcBitmap = pcProvider->pcCreateBitmapContext(20, 10);
    ASSERT_NE(pcBitmap, nullptr);
    pcBitmap->vSetFillColour({1, 0, 0, 1});
    // Rectangles here are x, y, width, height, unlike the edges that CXPImage draws into. This
    // fills the left half of the 20 x 10 surface.
    pcBitmap->vFillRect({0, 0, 10, 10});
    std::unique_ptr<IGraphicsImage> pcImage = pcBitmap->pcCreateImage();
    ASSERT_NE(pcImage, nullptr);
    uint32_t ulPixel = 0;
    ASSERT_TRUE(pcImage->bGetPixel(0, 0, ulPixel));
    EXPECT_EQ(ulPixel, 0xFFFF0000u);
    ASSERT_TRUE(pcImage->bGetPixel(15, 5, ulPixel));
    EXPECT_EQ(ulPixel >> 24, 0u) << "the surface starts transparent";

    // Later drawing does not change a picture already taken.
    pcBitmap->vFillRect({10, 0, 10, 10});
    // The context's right half is red by now, yet the picture taken earlier still reads as
    // transparent there.
    ASSERT_TRUE(pcImage->bGetPixel(15, 5, ulPixel));
    EXPECT_EQ(ulPixel >> 24, 0u);

    const QImage img = cRender("bitmap_picture", 40, 20,
                               [&](IGraphicsContext& c) {
                                   c.vDrawImage(*pcImage, {0, 0, 40, 20});
                               });
    // At twice the size the red half covers x from 0 to 19. The probe at 35 falls in the
    // transparent half, where the white background must show through unchanged.
    EXPECT_TRUE(bColourNear(img, 5, 10, IMAGE_RED));
    EXPECT_TRUE(bColourNear(img, 35, 10, IMAGE_WHITE, 0));

    // A context that is done with hands its pixels over; what it is asked to draw afterwards goes
    // nowhere, neither into the picture nor into a crash.
    pcBitmap->vClearRect({15, 0, 5, 10});
    // The surface was red all over after the second fill, and columns 15 to 19 have just been
    // cleared, so the finished picture is red at 12 and transparent at 17.
    std::unique_ptr<IGraphicsImage> pcFinished = pcBitmap->pcFinishImage();
    ASSERT_NE(pcFinished, nullptr);
    ASSERT_TRUE(pcFinished->bGetPixel(12, 5, ulPixel));
    EXPECT_EQ(ulPixel, 0xFFFF0000u);
    ASSERT_TRUE(pcFinished->bGetPixel(17, 5, ulPixel));
    EXPECT_EQ(ulPixel >> 24, 0u);
    // These two calls ask for the exact opposite of what the picture holds, so if either reached
    // it, one of the probes below would change.
    pcBitmap->vClearRect({0, 0, 15, 10});
    pcBitmap->vFillRect({15, 0, 5, 10});
    ASSERT_TRUE(pcFinished->bGetPixel(12, 5, ulPixel));
    EXPECT_EQ(ulPixel, 0xFFFF0000u);
    ASSERT_TRUE(pcFinished->bGetPixel(17, 5, ulPixel));
    EXPECT_EQ(ulPixel >> 24, 0u);
    // The pixels can be handed over only once; a second call has nothing left to give.
    EXPECT_EQ(pcBitmap->pcFinishImage(), nullptr);

    // A window context makes no picture.
    QImage cTarget(4, 4, QImage::Format_ARGB32_Premultiplied);
    // Declared after the image it paints on, so that it is destroyed first; a QPainter must not
    // outlive its paint device.
    QPainter cPainter(&cTarget);
    CQtGraphicsContext cWindow(&cPainter);
    EXPECT_EQ(cWindow.pcCreateImage(), nullptr);
    EXPECT_EQ(cWindow.pcFinishImage(), nullptr);
}

TEST_F(ImageRenderTest, BlurKeepsTheSizeAndSoftensEdges)
{
    CQtBitmapContext cBitmap(40, 40);
    // The fill is opaque black on a transparent surface, so the effect of the blur can be read
    // from alpha alone.
    cBitmap.vSetFillColour({0, 0, 0, 1});
    cBitmap.vFillRect({10, 10, 20, 20});
    std::unique_ptr<IGraphicsImage> pcSharp = cBitmap.pcCreateImage();
    ASSERT_NE(pcSharp, nullptr);
    std::unique_ptr<IGraphicsImage> pcBlurred = pcSharp->pcCreateBlurred(3.0);
    ASSERT_NE(pcBlurred, nullptr);
    EXPECT_EQ(pcBlurred->nGetWidth(), 40);
    EXPECT_EQ(pcBlurred->nGetHeight(), 40);
    uint32_t ulInside = 0, ulEdge = 0, ulOutside = 0;
    pcBlurred->bGetPixel(20, 20, ulInside);
    pcBlurred->bGetPixel(10, 20, ulEdge);
    pcBlurred->bGetPixel(6, 20, ulOutside);
    // The middle is ten pixels from the nearest edge and must stay almost solid.
    EXPECT_GT(ulInside >> 24, 240u);
    // Column 10 is the first one inside the square, where a symmetric blur mixes about equal parts
    // of ink and nothing, hence roughly 128. Column 6, four pixels outside, must have picked up
    // some ink, but less than the edge.
    EXPECT_NEAR(static_cast<int>(ulEdge >> 24), 128, 30);
    EXPECT_GT(ulOutside >> 24, 0u);
    EXPECT_LT(ulOutside >> 24, ulEdge >> 24);
}
