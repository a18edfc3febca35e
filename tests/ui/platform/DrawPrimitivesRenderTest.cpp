// The drawing helpers rendered by the Qt context: where the pixels land.
#include "GraphicsTestSupport.h"

#include "graphics/DrawPrimitives.h"
#include "platform/DrawHelpers.h"
#include "platform/QtTextEngine.h"

#include <QBrush>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace
{
const QColor RED(255, 0, 0), BLUE(0, 0, 255), WHITE(255, 255, 255), BLACK(0, 0, 0);
const QColor CANVAS(250, 240, 230);

// The 120 x 320 canvas of the fill comparisons, at a pixel ratio.
QImage cFillCanvas(double dRatio)
{
    QImage cImage(int(120 * dRatio), int(320 * dRatio), QImage::Format_ARGB32_Premultiplied);
    cImage.setDevicePixelRatio(dRatio);
    cImage.fill(CANVAS);
    return cImage;
}

// The state the fill comparisons draw under: a clip, alpha, the copy mode, a scale and a turn.
void vSetFillState(IGraphicsContext& g, bool bClip, double dAlpha, bool bCopy, double dScale, double dTurn)
{
    if (bClip)
        g.vClipToRect({7, 9, 50, 100});
    g.vSetAlpha(dAlpha);
    if (bCopy)
        g.vSetCompositeMode(ECompositeMode::Copy);
    g.vScale(dScale, dScale);
    g.vRotate(dTurn);
}

// Draws with the context (fnOurs) and with the painter's own call (fnQt) on two canvases under the same
// state (fnState): the context's picture, then Qt's.
std::pair<QImage, QImage> cDrawBothWays(double dRatio, const std::function<void(IGraphicsContext&)>& fnState,
                                        const std::function<void(CQtGraphicsContext&)>& fnOurs,
                                        const std::function<void(QPainter&)>& fnQt)
{
    QImage cOurs = cFillCanvas(dRatio);
    {
        QPainter p(&cOurs);
        CQtGraphicsContext g(&p);
        fnState(g);
        fnOurs(g);
    }
    QImage cQt = cFillCanvas(dRatio);
    {
        QPainter p(&cQt);
        CQtGraphicsContext g(&p);
        fnState(g);
        fnQt(p);
    }
    return {cOurs, cQt};
}
} // namespace

using DrawPrimitivesRenderTest = QtDrawingTest;

TEST_F(DrawPrimitivesRenderTest, RoundedRectFillKeepsItsCornersRound)
{
    const QImage img = cRender("rounded_fill", 100, 60,
                               [](IGraphicsContext& c) {
                                   vFillRoundedRectColour(c, {10, 10, 90, 50}, 10, 0xFFFF0000);
                               });
    EXPECT_TRUE(bColourNear(img, 50, 30, RED));
    EXPECT_TRUE(bColourNear(img, 10, 30, RED));  // first column inside
    EXPECT_TRUE(bColourNear(img, 9, 30, WHITE)); // just outside
    EXPECT_TRUE(bColourNear(img, 50, 10, RED));
    EXPECT_TRUE(bColourNear(img, 50, 9, WHITE));
    EXPECT_TRUE(bColourNear(img, 89, 30, RED));
    EXPECT_TRUE(bColourNear(img, 90, 30, WHITE));
    // Corners: outside the arc of radius 10 round (20, 20) and (80, 40), inside near it.
    EXPECT_TRUE(bColourNear(img, 11, 11, WHITE));
    EXPECT_TRUE(bColourNear(img, 88, 48, WHITE));
    EXPECT_TRUE(bColourNear(img, 15, 15, RED));
    EXPECT_TRUE(bColourNear(img, 85, 45, RED));
}

TEST_F(DrawPrimitivesRenderTest, FillsTakeTheColoursAlpha)
{
    const QImage img =
        cRender("rounded_alpha", 60, 30,
                [](IGraphicsContext& c)
                {
                    vFillRoundedRectColour(c, {0, 0, 30, 30}, 0, 0x00FF0000); // alpha 0: nothing visible
                    vFillRoundedRectColour(c, {30, 0, 60, 30}, 0, 0x80FF0000);
                });
    EXPECT_TRUE(bColourNear(img, 15, 15, WHITE, 0));
    EXPECT_TRUE(bColourNear(img, 45, 15, QColor(255, 127, 127), 2));
}

TEST_F(DrawPrimitivesRenderTest, RoundedRectStrokeCentresOnTheEdges)
{
    const QImage img = cRender("rounded_stroke", 100, 60,
                               [](IGraphicsContext& c) {
                                   vStrokeRoundedRectColour(c, {10, 10, 90, 50}, 0, 2, 0xFF0000FF);
                               });
    EXPECT_TRUE(bColourNear(img, 9, 30, BLUE));
    EXPECT_TRUE(bColourNear(img, 10, 30, BLUE));
    EXPECT_TRUE(bColourNear(img, 8, 30, WHITE));
    EXPECT_TRUE(bColourNear(img, 11, 30, WHITE));
    EXPECT_TRUE(bColourNear(img, 50, 30, WHITE));
    EXPECT_TRUE(bColourNear(img, 50, 50, BLUE));
}

TEST_F(DrawPrimitivesRenderTest, ScrollBarsArePaintedOpaque)
{
    for (bool bDragging : {false, true})
    {
        const QImage img =
            cRender(bDragging ? "scrollbar_dragging" : "scrollbar", 130, 210,
                    [bDragging](IGraphicsContext& c)
                    {
                        // Half-transparent line colour: drawn opaque all the same.
                        vDrawVerticalScrollBar(c, {0, 0, 130, 210}, {100, 0, 116, 200}, {100, 0, 116, 16},
                                               {100, 184, 116, 200}, {100, 50, 116, 80}, 0xFF009CBE,
                                               0x40FFFFFF, bDragging);
                    });
        EXPECT_TRUE(bColourNear(img, 104, 30, BLACK)) << bDragging;
        EXPECT_TRUE(bColourNear(img, 100, 100, WHITE)) << "sharp outline on the bar's first column";
        EXPECT_TRUE(bColourNear(img, 108, 65, bDragging ? QColor(0, 93, 114) : QColor(153, 153, 153), 1));
        EXPECT_TRUE(bColourNear(img, 108, 12, WHITE, 12)) << "up arrow's base";
        EXPECT_TRUE(bColourNear(img, 108, 188, WHITE, 12)) << "down arrow's base";
        EXPECT_TRUE(bColourNear(img, 108, 190, BLACK, 12)) << "inside the down arrow";
    }
}

TEST_F(DrawPrimitivesRenderTest, ArcsTurnClockwiseThroughTheTop)
{
    // A knob's track: -150 to +150 degrees from the top, the gap at the bottom.
    const QImage img =
        cRender("knob_arc", 100, 100,
                [](IGraphicsContext& c)
                {
                    c.vSetStrokeColour({0, 0, 0, 1});
                    c.vSetLineWidth(6);
                    c.vSetLineCap(ELineCap::Round);
                    c.vBeginPath();
                    const double k = 3.1415926535 / 180;
                    c.vAddArc(50, 50, 30, -150 * k - 1.57079632675, 150 * k - 1.57079632675, true);
                    c.vStrokePath();
                });
    EXPECT_TRUE(bColourNear(img, 50, 20, BLACK, 20));
    EXPECT_TRUE(bColourNear(img, 20, 50, BLACK, 20));
    EXPECT_TRUE(bColourNear(img, 80, 50, BLACK, 20));
    EXPECT_TRUE(bColourNear(img, 50, 80, WHITE, 0));
}

TEST_F(DrawPrimitivesRenderTest, ClipAndTransformAreUndoneByRestoreButPathsStayWhereTheyWereBuilt)
{
    const QImage img =
        cRender("clip_restore", 100, 100,
                [](IGraphicsContext& c)
                {
                    c.vSaveGState();
                    c.vClipToRect({10, 10, 20, 20});
                    c.vSetFillColour({1, 0, 0, 1});
                    c.vFillRect({0, 0, 100, 100});
                    c.vTranslate(60, 60);
                    c.vBeginPath();
                    c.vAddRect({0, 0, 10, 10}); // lands at (60, 60) whatever happens to the transform after
                    c.vRestoreGState();
                    c.vSetFillColour({0, 0, 1, 1});
                    c.vFillPath(EFillRule::NonZero);
                });
    EXPECT_TRUE(bColourNear(img, 20, 20, RED));
    EXPECT_TRUE(bColourNear(img, 5, 5, WHITE, 0));
    EXPECT_TRUE(bColourNear(img, 40, 40, WHITE, 0));
    EXPECT_TRUE(bColourNear(img, 65, 65, BLUE)) << "the fill colour of the restored state, the clip gone";
    EXPECT_TRUE(bColourNear(img, 75, 75, WHITE, 0));
}

// Levels that change only the colours leave the painter alone; each level that changes the
// transform, clip, opacity, composition or smoothing gets back what it had, whatever the levels
// inside or around it changed.
TEST_F(DrawPrimitivesRenderTest, NestedLevelsGetBackThePainterStateTheyHad)
{
    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    CQtGraphicsContext c(&p);
    c.vSaveGState(); // 1: translated
    c.vTranslate(5, 0);
    c.vSaveGState(); // 2: colours only
    c.vSetFillColour({1, 0, 0, 1});
    c.vSaveGState(); // 3: half opaque, clipped, no smoothing
    c.vSetAlpha(0.5);
    c.vClipToRect({0, 0, 10, 10});
    c.vSetShouldAntialias(false);
    EXPECT_EQ(p.opacity(), 0.5);
    c.vRestoreGState();
    EXPECT_EQ(p.opacity(), 1.0);
    EXPECT_FALSE(p.hasClipping());
    EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(p.worldTransform().dx(), 5.0) << "level 3 undid level 1's translation";
    c.vRestoreGState();
    EXPECT_EQ(p.worldTransform().dx(), 5.0) << "level 2, which changed no painter state, restored it";
    c.vSaveGState(); // 2 again: scaled and a copy mode
    c.vScale(2, 2);
    c.vSetCompositeMode(ECompositeMode::Copy);
    c.vRestoreGState();
    EXPECT_EQ(p.worldTransform().m11(), 1.0);
    EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_SourceOver);
    EXPECT_EQ(p.worldTransform().dx(), 5.0);
    c.vRestoreGState();
    EXPECT_TRUE(p.worldTransform().isIdentity());
    c.vRestoreGState(); // one too many: the painter's own state stays
    EXPECT_TRUE(p.worldTransform().isIdentity());
}

TEST_F(DrawPrimitivesRenderTest, LinearGradientEndsAndExtension)
{
    const std::vector<CGradientStop> vecStops = {{0.0, {1, 0, 0, 1}}, {1.0, {0, 0, 1, 1}}};
    const QImage plain = cRender("gradient_plain", 60, 100,
                                 [&](IGraphicsContext& c) {
                                     c.vDrawLinearGradient(vecStops, {0, 20}, {0, 80}, 0);
                                 });
    EXPECT_TRUE(bColourNear(plain, 30, 20, RED, 8));
    EXPECT_TRUE(bColourNear(plain, 30, 79, BLUE, 8));
    EXPECT_TRUE(bColourNear(plain, 30, 50, QColor(128, 0, 128), 8));
    EXPECT_TRUE(bColourNear(plain, 30, 10, WHITE, 0)) << "nothing before the start";
    EXPECT_TRUE(bColourNear(plain, 30, 90, WHITE, 0)) << "nothing after the end";

    const QImage extended =
        cRender("gradient_extended", 60, 100,
                [&](IGraphicsContext& c)
                {
                    c.vClipToRect({0, 0, 40, 100});
                    c.vDrawLinearGradient(vecStops, {0, 20}, {0, 80},
                                          GRADIENT_DRAWS_BEFORE_START | GRADIENT_DRAWS_AFTER_END);
                });
    EXPECT_TRUE(bColourNear(extended, 20, 2, RED, 8));
    EXPECT_TRUE(bColourNear(extended, 20, 97, BLUE, 8));
    EXPECT_TRUE(bColourNear(extended, 50, 50, WHITE, 0)) << "the clip holds";
}

TEST_F(DrawPrimitivesRenderTest, AxisGradientsMatchThePolygonFillOfTheirBandPixelForPixel)
{
    // A meter's bar (a whole-pixel clip, the gradient drawn past both ends), a sideways bar and a tall
    // backdrop (filled in bands of rows, the band ending at the gradient's ends): each as Qt fills
    // the band's polygon, antialiased, under the same clip.
    struct SCase
    {
        const char* pchName;
        CGfxRect rClip;
        CGfxPoint cStart, cEnd;
        uint32_t ulOptions;
    };
    const SCase aCases[] = {
        {"bar", {12, 7, 6, 73}, {12, 7}, {12, 80}, GRADIENT_DRAWS_BEFORE_START | GRADIENT_DRAWS_AFTER_END},
        {"sideways",
         {5, 30, 47, 9},
         {52, 30},
         {5, 30},
         GRADIENT_DRAWS_BEFORE_START | GRADIENT_DRAWS_AFTER_END},
        {"tall", {3, 0, 20, 100}, {3, 10}, {3, 60}, 0},
    };
    const std::vector<CGradientStop> vecStops = {
        {0.0, {0.9, 0.0, 0.0, 1.0}}, {0.5, {0.9, 0.9, 0.0, 1.0}}, {1.0, {0.0, 0.9, 0.0, 1.0}}};
    for (const SCase& k : aCases)
    {
        SCOPED_TRACE(k.pchName);
        const QImage cDrawn = cRender("gradient_axis", 60, 100,
                                      [&](IGraphicsContext& c)
                                      {
                                          c.vClipToRect(k.rClip);
                                          c.vDrawLinearGradient(vecStops, k.cStart, k.cEnd, k.ulOptions);
                                      });
        QImage cPolygon(60, 100, QImage::Format_ARGB32_Premultiplied);
        cPolygon.fill(Qt::white);
        {
            QPainter p(&cPolygon);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setClipRect(QRectF(k.rClip.x, k.rClip.y, k.rClip.width, k.rClip.height));
            QLinearGradient cGradient(QPointF(k.cStart.x, k.cStart.y), QPointF(k.cEnd.x, k.cEnd.y));
            for (const CGradientStop& s : vecStops)
                cGradient.setColorAt(s.dLocation, CQtGraphicsContext::qColour(s.cColour));
            p.setPen(Qt::NoPen);
            p.setBrush(cGradient);
            // Past both ends when asked, else from the start to the end along the gradient.
            const bool bWhole = k.ulOptions != 0;
            const bool bAlongY = k.cStart.x == k.cEnd.x;
            const double a0 =
                bWhole ? -1000.0
                       : (bAlongY ? std::min(k.cStart.y, k.cEnd.y) : std::min(k.cStart.x, k.cEnd.x));
            const double a1 =
                bWhole ? 1000.0 : (bAlongY ? std::max(k.cStart.y, k.cEnd.y) : std::max(k.cStart.x, k.cEnd.x));
            p.drawPolygon(bAlongY ? QPolygonF(QRectF(-1000.0, a0, 2000.0, a1 - a0))
                                  : QPolygonF(QRectF(a0, -1000.0, a1 - a0, 2000.0)));
        }
        int nDiffer = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x)
                nDiffer += cDrawn.pixel(x, y) != cPolygon.pixel(x, y);
        EXPECT_EQ(nDiffer, 0);
    }
}

TEST_F(DrawPrimitivesRenderTest, ThreeStopPanelBackground)
{
    // The panel background: grey 0.2, the panel blue, grey 0.2 again, top to bottom.
    const QImage img = cRender("gradient_panel", 80, 200,
                               [](IGraphicsContext& c)
                               {
                                   c.vDrawLinearGradient({{0.0, {0.2, 0.2, 0.2, 1}},
                                                          {0.5, {0, 46 / 255.0, 57 / 255.0, 1}},
                                                          {1.0, {0.2, 0.2, 0.2, 1}}},
                                                         {0, 0}, {0, 202}, 0);
                               });
    EXPECT_TRUE(bColourNear(img, 40, 0, QColor(51, 51, 51), 3));
    EXPECT_TRUE(bColourNear(img, 40, 101, QColor(0, 46, 57), 3));
    EXPECT_TRUE(bColourNear(img, 40, 199, QColor(51, 51, 51), 6));
}

TEST_F(DrawPrimitivesRenderTest, RadialGradientLikeAStatusLight)
{
    const QImage img = cRender(
        "gradient_radial", 100, 100,
        [](IGraphicsContext& c) {
            c.vDrawRadialGradient({{0.0, {0, 1, 0, 1}}, {1.0, {0, 1, 0, 0.1}}}, {50, 50}, 0, {50, 50}, 20, 0);
        });
    EXPECT_TRUE(bColourNear(img, 50, 50, QColor(0, 255, 0), 12));
    EXPECT_TRUE(bColourNear(img, 75, 50, WHITE, 0)) << "nothing beyond the rim";
    EXPECT_GT(img.pixelColor(65, 50).red(), img.pixelColor(55, 50).red()) << "fading outwards";
}

TEST_F(DrawPrimitivesRenderTest, DuplicateNSRects)
{
    const QRectF A(1, 2, 3, 4), B(5, 6, 7, 8), E(1, 1, 0, 5), N(1, 1, -2, 5);
    struct
    {
        std::vector<QRectF> vecIn, vecOut;
    } const aCases[] = {
        {{A, A, E, B, A, N}, {A, B}},
        {{E, A, E}, {E, A}},                                                // the first stays even when empty
        {{A, QRectF(1, 2, 3, 4.0000001)}, {A, QRectF(1, 2, 3, 4.0000001)}}, // equality is exact
        {{}, {}},
    };
    for (const auto& c : aCases)
    {
        std::vector<QRectF> v = c.vecIn;
        DrawHelpers::removeDuplicateNSRects(&v);
        EXPECT_EQ(v, c.vecOut);
    }
    std::vector<CXPRect> v = {{1, 2, 3, 4}, {0, 0, 0, 0}, {1, 2, 3, 4}};
    DrawHelpers::removeDuplicateRects(&v);
    EXPECT_EQ(v, (std::vector<CXPRect>{{1, 2, 3, 4}}));
}

// ---------------------------------------------------------------- text

TEST_F(DrawPrimitivesRenderTest, OxygenIsSubstitutedByOxygenSans)
{
    if (!QFontDatabase::families().contains(QStringLiteral("Oxygen-Sans")))
        GTEST_SKIP() << "fonts-oxygen is not installed";
    EXPECT_EQ(QFontInfo(CQtTextEngine::qFont({"Oxygen", 10})).family(), QStringLiteral("Oxygen-Sans"));
}

namespace
{
// Where vDrawText should put the ink of a one-line text, from the engine's own metrics.
QRectF cPredictedInk(const CXPRect& r, int32_t iSize, const std::string& strText, uint32_t ulFlags)
{
    ITextEngine& e = cGetTextEngine();
    const CFontSpec cFont{"Oxygen", iSize + 1.0};
    const CTextLayout cLayout = e.cLayoutText(cFont, strText, r.right - r.left, ELineBreak::Characters);
    const CGfxRect cInk = e.cGetGlyphBounds(cFont, strText);
    const double H = std::ceil(cLayout.dHeight), L = cInk.height;
    const double y = (ulFlags & 0x10)   ? r.top + L / 2
                     : (ulFlags & 0x40) ? r.bottom - L / 2
                                        : r.top + (r.bottom - r.top) / 2;
    const double dBaseline = y - H / 2 + cLayout.vecLines[0].dAscent;
    const double W = r.right - r.left, w = cLayout.vecLines[0].dWidth;
    const double x = (ulFlags & 1)   ? r.left + iSize / 3
                     : (ulFlags & 4) ? r.left + W - w
                                     : r.left + (W - w) / 2;
    return QRectF(x + cInk.x, dBaseline + cInk.y, cInk.width, cInk.height);
}
} // namespace

TEST_F(DrawPrimitivesRenderTest, TextLandsWhereTheFlagsPlaceIt)
{
    const CXPRect r{10, 10, 190, 50};
    struct
    {
        const char* pchName;
        uint32_t ulFlags;
    } const aCases[] = {
        {"text_left_middle", 0x21}, {"text_right_middle", 0x24}, {"text_centre", 0x22},
        {"text_left_top", 0x11},    {"text_left_bottom", 0x41},  {"text_unlimited_centre", 0xA2},
    };
    for (const auto& c : aCases)
    {
        const QImage img = cRender(c.pchName, 200, 60,
                                   [&](IGraphicsContext& g)
                                   { vDrawText(g, r, "Oxygen", 13, "HEAD 1", c.ulFlags, 0xFF000000); });
        const QRect cInk = cInkBounds(img, WHITE, 200);
        const QRectF cExpected = cPredictedInk(r, 13, "HEAD 1", c.ulFlags);
        ASSERT_FALSE(cInk.isEmpty()) << c.pchName;
        EXPECT_NEAR(cInk.left(), cExpected.left(), 1.5) << c.pchName;
        EXPECT_NEAR(cInk.right() + 1, cExpected.right(), 2.0) << c.pchName; // hinting moves the last stem
        EXPECT_NEAR(cInk.top(), cExpected.top(), 1.5) << c.pchName;
        EXPECT_NEAR(cInk.bottom() + 1, cExpected.bottom(), 1.5) << c.pchName;
    }
}

TEST_F(DrawPrimitivesRenderTest, UnlimitedWidthDrawsOnlyTheFirstLineOfAWideText)
{
    const CXPRect r{10, 10, 60, 70};
    const std::string strText = "ABCDEFGHIJKLMNOP";
    const QImage limited =
        cRender("text_wrapped", 200, 80,
                [&](IGraphicsContext& g) { vDrawText(g, r, "Oxygen", 11, strText, 0x21, 0xFF000000); });
    const QImage unlimited =
        cRender("text_unlimited_cut", 200, 80,
                [&](IGraphicsContext& g) { vDrawText(g, r, "Oxygen", 11, strText, 0xA1, 0xFF000000); });
    const QRect cLimited = cInkBounds(limited, WHITE, 200), cUnlimited = cInkBounds(unlimited, WHITE, 200);
    const int nLines = static_cast<int>(
        cGetTextEngine().cLayoutText({"Oxygen", 12}, strText, 50, ELineBreak::Characters).vecLines.size());
    ASSERT_GE(nLines, 2);
    // The lines break at the box width (50, from left + 11 / 3).
    EXPECT_LE(cLimited.right(), 10 + 3 + 50 + 1);
    EXPECT_LE(cUnlimited.right(), 10 + 3 + 50 + 1);
    // Only one line's height of ink without the limit, all of them with it.
    EXPECT_LT(cUnlimited.height(), 16);
    EXPECT_GT(cLimited.height(), (nLines - 1) * 12);
    EXPECT_EQ(
        nGetTextHeight(r, "Oxygen", 11, strText, 0x21, 0xFF000000),
        static_cast<int32_t>(std::ceil(
            cGetTextEngine().cLayoutText({"Oxygen", 12}, strText, 50, ELineBreak::Characters).dHeight)));
}

TEST_F(DrawPrimitivesRenderTest, TextIsNotClippedToItsRectangleAndKeepsItsColour)
{
    // The layout box, not the rectangle, limits the text: a line taller than a 4-pixel
    // rectangle spills over its top and bottom.
    const CXPRect r{20, 20, 180, 24};
    const QImage img =
        cRender("text_spill", 200, 44,
                [&](IGraphicsContext& g) { vDrawText(g, r, "Oxygen", 13, "Spill", 0x22, 0x80FF0000); });
    const QRect cInk = cInkBounds(img, WHITE, 60);
    EXPECT_LT(cInk.top(), 20);
    EXPECT_GT(cInk.bottom(), 24);
    // Half-transparent red over white: no pixel darker than half red.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
        {
            const QColor c = img.pixelColor(x, y);
            EXPECT_GE(c.green(), 120) << x << "," << y;
            EXPECT_EQ(c.red(), 255) << x << "," << y;
        }
}

TEST_F(DrawPrimitivesRenderTest, RotatedTextRunsDownOrUpFromTheCorner)
{
    const QImage down =
        cRender("text_rotated_90", 80, 120,
                [](IGraphicsContext& g) {
                    vDrawTextRotated(g, {40, 10, 70, 30}, "Oxygen", 13, "HEAD", 0, 0xFF000000, 90);
                });
    const QRect cDown = cInkBounds(down, WHITE, 200);
    ASSERT_FALSE(cDown.isEmpty());
    EXPECT_GE(cDown.top(), 9);
    EXPECT_GT(cDown.height(), cDown.width()) << "the text runs down the screen";
    EXPECT_NEAR(cDown.center().x(), 40, 4) << "centred on the corner's vertical";

    const QImage up =
        cRender("text_rotated_270", 80, 120,
                [](IGraphicsContext& g) {
                    vDrawTextRotated(g, {40, 110, 70, 130}, "Oxygen", 13, "HEAD", 0, 0xFF000000, 270);
                });
    const QRect cUp = cInkBounds(up, WHITE, 200);
    ASSERT_FALSE(cUp.isEmpty());
    EXPECT_LE(cUp.bottom(), 111);
    EXPECT_GT(cUp.height(), cUp.width());
    EXPECT_NEAR(cUp.center().x(), 40, 4);
}

TEST_F(DrawPrimitivesRenderTest, WordsWrapAtSpacesInTheRealFont)
{
    const CXPRect r{0, 0, 70, 100};
    const CTextLayout cLayout =
        cGetTextEngine().cLayoutText({"Oxygen", 12}, "Input gain level", 70, ELineBreak::Words);
    ASSERT_GE(cLayout.vecLines.size(), 2u);
    std::string strJoined;
    for (size_t i = 0; i < cLayout.vecLines.size(); ++i)
    {
        const CTextLine& l = cLayout.vecLines[i];
        EXPECT_LE(l.dWidth, 70.0);
        if (i + 1 < cLayout.vecLines.size())
        {
            EXPECT_EQ(l.strText.back(), ' ') << "broken inside a word: " << l.strText;
        }
        strJoined += l.strText;
    }
    EXPECT_EQ(strJoined, "Input gain level");
    EXPECT_EQ(nGetTextHeight(r, "Oxygen", 11, "Input gain level", 0x100, 0xFF000000),
              static_cast<int32_t>(std::ceil(cLayout.dHeight)));
}

TEST_F(DrawPrimitivesRenderTest, TrailingSpacesTakeNoPartInAlignment)
{
    const CXPRect r{10, 10, 190, 40};
    for (uint32_t ulFlags : {0x24u, 0x22u})
    {
        const QImage a =
            cRender("text_trailing_a", 200, 50,
                    [&](IGraphicsContext& g) { vDrawText(g, r, "Oxygen", 12, "Gain", ulFlags, 0xFF000000); });
        const QImage b = cRender("text_trailing_b", 200, 50,
                                 [&](IGraphicsContext& g)
                                 { vDrawText(g, r, "Oxygen", 12, "Gain   ", ulFlags, 0xFF000000); });
        EXPECT_EQ(cInkBounds(a, WHITE, 200), cInkBounds(b, WHITE, 200)) << std::hex << ulFlags;
    }
}

TEST_F(DrawPrimitivesRenderTest, ShownTextIsQtsOwnDrawingOfItAndStaysSoWhenDrawnAgain)
{
    // Labels are shaped once and drawn from then on from what was kept; every drawing of a text,
    // the first and the later ones, in any size, colour and place, must be the one Qt makes of it.
    struct
    {
        const char* pchText;
        double dSize;
        double x, y;
    } const aCases[] = {
        {"Threshold", 8, 4, 14}, {"Output 8", 10.4, 30.5, 20}, {"-12.5 dB", 13, 2, 30},
        {"A", 9, 50, 12},        {"Ünïcödé ½", 11, 6, 26},
    };
    for (const auto& c : aCases)
        for (int nRound = 0; nRound < 2; ++nRound)
        {
            const CFontSpec cFont{"Oxygen", c.dSize};
            const QImage cOurs = cRender("text_shown", 120, 40,
                                         [&](IGraphicsContext& g)
                                         {
                                             g.vSetFillColour(CGfxColour{0.2, 0.4, 0.8, 1.0});
                                             g.vShowText(cFont, c.pchText, c.x, c.y);
                                         });
            QImage cQt(120, 40, QImage::Format_ARGB32_Premultiplied);
            cQt.fill(Qt::white);
            {
                QPainter p(&cQt);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setRenderHint(QPainter::TextAntialiasing, true);
                p.setFont(CQtTextEngine::qFont(cFont));
                p.setPen(QColor::fromRgbF(0.2f, 0.4f, 0.8f, 1.0f));
                p.drawText(QPointF(c.x, c.y), QString::fromUtf8(c.pchText));
            }
            EXPECT_FALSE(cInkBounds(cOurs).isEmpty()) << c.pchText;
            EXPECT_EQ(cOurs, cQt) << c.pchText << " drawing " << nRound + 1;
        }
}

TEST_F(DrawPrimitivesRenderTest, RectangleFillsGiveTheAntialiasedFillsPixels)
{
    // Rectangles on whole pixels are filled without the antialiasing rasteriser: every pixel must
    // come out as the antialiased fill of the same path makes it, on whole pixels or not, under
    // a scale, a turn, a pixel ratio of 2, a clip, alpha and the copy mode.
    struct
    {
        const char* pchName;
        CGfxRect r;
        double dScale, dTurn, dRatio, dAlpha;
        bool bClip, bCopy;
    } const aCases[] = {
        {"whole pixels", {10, 5, 60, 300}, 1, 0, 1, 1, false, false},
        {"half pixels", {10.5, 5, 60, 300.5}, 1, 0, 1, 1, false, false},
        {"scaled onto whole pixels", {5, 2.5, 30, 150}, 2, 0, 1, 1, false, false},
        {"scaled off them", {5, 2.5, 30.3, 150}, 2, 0, 1, 1, false, false},
        {"turned", {10, 5, 60, 200}, 1, 0.3, 1, 1, false, false},
        {"pixel ratio 2, half a point", {10.5, 5, 60, 300}, 1, 0, 2, 1, false, false},
        {"clipped", {0, 0, 120, 320}, 1, 0, 1, 1, true, false},
        {"translucent", {10, 5, 60, 300}, 1, 0, 1, 0.5, false, false},
        {"copy mode", {10, 5, 60, 300}, 1, 0, 1, 0.5, false, true},
    };
    const QColor cInk = QColor::fromRgbF(0.2f, 0.6f, 0.4f, 0.8f);
    for (const auto& c : aCases)
    {
        QImage cOurs = cFillCanvas(c.dRatio);
        {
            QPainter p(&cOurs);
            CQtGraphicsContext g(&p);
            vSetFillState(g, c.bClip, c.dAlpha, c.bCopy, c.dScale, c.dTurn);
            g.vSetFillColour(CGfxColour{cInk.redF(), cInk.greenF(), cInk.blueF(), cInk.alphaF()});
            g.vFillRect(c.r);
            g.vFillRects({CGfxRect{c.r.x + 1, c.r.y + 1, 4, 4}});
        }
        QImage cQt = cFillCanvas(c.dRatio);
        {
            QPainter p(&cQt);
            p.setRenderHint(QPainter::Antialiasing, true);
            if (c.bClip)
                p.setClipRect(QRectF(7, 9, 50, 100));
            p.setOpacity(c.dAlpha);
            if (c.bCopy)
                p.setCompositionMode(QPainter::CompositionMode_Source);
            p.scale(c.dScale, c.dScale);
            p.rotate(c.dTurn * 180.0 / M_PI);
            QPainterPath cPath;
            cPath.addRect(QRectF(c.r.x, c.r.y, c.r.width, c.r.height));
            p.fillPath(cPath, cInk);
            p.fillRect(QRectF(c.r.x + 1, c.r.y + 1, 4, 4), cInk);
        }
        EXPECT_FALSE(cInkBounds(cOurs, CANVAS).isEmpty()) << c.pchName;
        EXPECT_EQ(cOurs, cQt) << c.pchName;
    }
}

TEST_F(DrawPrimitivesRenderTest, RoundedRectFillsGiveTheAntialiasedFillsPixels)
{
    // A rounded rectangle on whole pixels has its rows between the corners filled at once: every
    // pixel must come out as the antialiased fill of its path makes it, whatever the corners, the
    // scale, the pixel ratio, the clip, the alpha and the mode, and where the shortcut does not
    // apply (half pixels, a turn, a path clip, a rectangle too short).
    struct
    {
        const char* pchName;
        CXPRect r;
        uint32_t ulRadius;
        double dScale, dTurn, dRatio, dAlpha;
        bool bClip, bPathClip, bCopy;
    } const aCases[] = {
        {"tall strip", {10, 5, 60, 300}, 5, 1, 0, 1, 1, false, false, false},
        {"square corners", {10, 5, 60, 300}, 0, 1, 0, 1, 1, false, false, false},
        {"corners of half the width", {10, 5, 60, 300}, 25, 1, 0, 1, 1, false, false, false},
        {"too short for the shortcut", {10, 5, 60, 20}, 5, 1, 0, 1, 1, false, false, false},
        {"scaled onto whole pixels", {5, 3, 30, 150}, 3, 2, 0, 1, 1, false, false, false},
        {"scaled off them", {5, 3, 30, 150}, 3, 1.5, 0, 1, 1, false, false, false},
        {"pixel ratio 2", {10, 5, 60, 150}, 5, 1, 0, 2, 1, false, false, false},
        {"turned", {10, 5, 60, 200}, 5, 1, 0.3, 1, 1, false, false, false},
        {"clipped", {0, 0, 120, 320}, 7, 1, 0, 1, 1, true, false, false},
        {"under a path clip", {10, 5, 60, 300}, 5, 1, 0, 1, 1, false, true, false},
        {"translucent", {10, 5, 60, 300}, 5, 1, 0, 1, 0.5, false, false, false},
        {"copy mode", {10, 5, 60, 300}, 5, 1, 0, 1, 0.5, false, false, true},
    };
    const CGfxColour cInk{0.1, 0.6, 0.4, 0.5};
    for (const auto& c : aCases)
    {
        // The shortcut (through the helper), and the plain antialiased fill of the same path.
        auto fnDraw = [&c, &cInk](QImage& cImage, bool bPlain)
        {
            QPainter p(&cImage);
            CQtGraphicsContext g(&p);
            if (c.bPathClip)
            {
                g.vBeginPath();
                g.vAddEllipseInRect({0, 0, 120, 320});
                g.vClip(EFillRule::NonZero);
            }
            vSetFillState(g, c.bClip, c.dAlpha, c.bCopy, c.dScale, c.dTurn);
            g.vSetFillColour(cInk);
            if (!bPlain)
                vFillRoundedRect(g, c.r, c.ulRadius);
            else
            {
                g.vBeginPath();
                vAddRoundedRectPath(g, c.r, c.ulRadius);
                g.vFillPath(EFillRule::NonZero);
            }
        };
        QImage cOurs = cFillCanvas(c.dRatio), cPlain = cFillCanvas(c.dRatio);
        fnDraw(cOurs, false);
        fnDraw(cPlain, true);
        EXPECT_FALSE(cInkBounds(cOurs, CANVAS).isEmpty()) << c.pchName;
        EXPECT_EQ(cOurs, cPlain) << c.pchName;
    }
}

TEST_F(DrawPrimitivesRenderTest, TallStrokesGiveTheWholeStrokesPixels)
{
    // A tall stroke is drawn in bands of rows, each band stroking only the subpaths that reach it:
    // every pixel must come out as Qt's stroke of the whole path makes it. The path: a scale's
    // ticks, a round-capped track, a zigzag of sharp joins, a closed box and a curve, under widths,
    // caps and joins, a scale, a turn, a pixel ratio of 2, a clip, alpha and a dash.
    struct
    {
        const char* pchName;
        double dWidth;
        ELineCap eCap;
        ELineJoin eJoin;
        double dScale, dTurn, dRatio, dAlpha;
        bool bClip, bDash;
    } const aCases[] = {
        {"hairline", 1, ELineCap::Butt, ELineJoin::Miter, 1, 0, 1, 1, false, false},
        {"round caps", 3, ELineCap::Round, ELineJoin::Round, 1, 0, 1, 1, false, false},
        {"square caps, mitres", 4, ELineCap::Square, ELineJoin::Miter, 1, 0, 1, 1, false, false},
        {"scaled", 2, ELineCap::Round, ELineJoin::Miter, 2, 0, 1, 1, false, false},
        {"turned", 3, ELineCap::Butt, ELineJoin::Bevel, 1, 0.2, 1, 1, false, false},
        {"pixel ratio 2", 1.5, ELineCap::Round, ELineJoin::Miter, 1, 0, 2, 1, false, false},
        {"clipped", 3, ELineCap::Square, ELineJoin::Miter, 1, 0, 1, 1, true, false},
        {"translucent", 3, ELineCap::Round, ELineJoin::Round, 1, 0, 1, 0.5, false, false},
        {"dashed", 2, ELineCap::Butt, ELineJoin::Miter, 1, 0, 1, 1, false, true},
    };
    // The path, through moveTo, lineTo and cubicTo of either drawer.
    auto fnPath = [](auto&& fnMove, auto&& fnLine, auto&& fnCurve)
    {
        for (int i = 0; i < 60; ++i)
        {
            fnMove(8.0, 6.0 + 5.0 * i);
            fnLine(i % 5 ? 14.0 : 18.0, 6.0 + 5.0 * i);
        }
        fnMove(30.5, 10.5);
        fnLine(30.5, 300.5);
        fnMove(45, 8);
        for (int i = 1; i < 30; ++i)
            fnLine(i % 2 ? 60.0 : 45.0, 8.0 + 10.0 * i);
        fnMove(70, 20);
        fnLine(110, 20);
        fnLine(110, 290);
        fnLine(70, 290);
        fnLine(70, 20);
        fnMove(75, 120);
        fnCurve(115, 130, 60, 200, 100, 230);
    };
    const CGfxColour cInk{0.1, 0.3, 0.7, 0.9};
    static const Qt::PenCapStyle s_aeCaps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    static const Qt::PenJoinStyle s_aeJoins[] = {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    for (const auto& c : aCases)
    {
        QImage cOurs = cFillCanvas(c.dRatio);
        {
            QPainter p(&cOurs);
            CQtGraphicsContext g(&p);
            vSetFillState(g, c.bClip, c.dAlpha, false, c.dScale, c.dTurn);
            g.vSetStrokeColour(cInk);
            g.vSetLineWidth(c.dWidth);
            g.vSetLineCap(c.eCap);
            g.vSetLineJoin(c.eJoin);
            if (c.bDash)
                g.vSetLineDash({6.0, 4.0}, 0.0);
            g.vBeginPath();
            fnPath([&g](double x, double y) { g.vMoveTo(x, y); },
                   [&g](double x, double y) { g.vAddLineTo(x, y); },
                   [&g](double a, double b, double cc, double d, double e, double f)
                   { g.vAddCurveTo(a, b, cc, d, e, f); });
            g.vStrokePath();
        }
        QImage cQt = cFillCanvas(c.dRatio);
        {
            QPainter p(&cQt);
            CQtGraphicsContext g(&p);
            vSetFillState(g, c.bClip, c.dAlpha, false, c.dScale, c.dTurn);
            QPainterPath cPath;
            fnPath([&cPath](double x, double y) { cPath.moveTo(x, y); },
                   [&cPath](double x, double y) { cPath.lineTo(x, y); },
                   [&cPath](double a, double b, double cc, double d, double e, double f)
                   { cPath.cubicTo(a, b, cc, d, e, f); });
            QPen cPen(QBrush(CQtGraphicsContext::qColour(cInk)), c.dWidth, Qt::SolidLine,
                      s_aeCaps[static_cast<int>(c.eCap)], s_aeJoins[static_cast<int>(c.eJoin)]);
            if (c.bDash)
                cPen.setDashPattern({6.0 / c.dWidth, 4.0 / c.dWidth});
            p.strokePath(cPath, cPen);
        }
        EXPECT_FALSE(cInkBounds(cOurs, CANVAS).isEmpty()) << c.pchName;
        EXPECT_EQ(cOurs, cQt) << c.pchName;
    }
}

TEST_F(DrawPrimitivesRenderTest, LongLinesAlongTheAxesGiveTheWholeStrokesPixels)
{
    // A long line along an axis whose breadth lies on whole pixels is filled between its ends and
    // stroked only at them: every pixel must come out as Qt's stroke of the whole line makes it,
    // one pixel wide on a pixel's centre or wider, either way round, under every cap, a scale, a
    // pixel ratio of 2, a clip, alpha, a translucent colour and the copy mode, and where the
    // shortcut stands aside (off whole pixels, turned, dashed, too short).
    struct
    {
        const char* pchName;
        QLineF cLine;
        double dWidth;
        ELineCap eCap;
        double dScale, dTurn, dRatio, dAlpha, dInkAlpha;
        bool bClip, bCopy, bDash;
    } const aCases[] = {
        {"grid line down", {30.5, 10.5, 30.5, 300.5}, 1, ELineCap::Butt, 1, 0, 1, 1, 1, false, false, false},
        {"grid line across", {5.5, 40.5, 110.5, 40.5}, 1, ELineCap::Butt, 1, 0, 1, 1, 1, false, false, false},
        {"drawn upwards", {30.5, 300.5, 30.5, 10.5}, 1, ELineCap::Butt, 1, 0, 1, 1, 1, false, false, false},
        {"drawn leftwards",
         {110.5, 40.5, 5.5, 40.5},
         1,
         ELineCap::Square,
         1,
         0,
         1,
         1,
         1,
         false,
         false,
         false},
        {"two wide, square caps", {30, 10, 30, 300}, 2, ELineCap::Square, 1, 0, 1, 1, 1, false, false, false},
        {"three wide, round caps",
         {30.5, 10, 30.5, 300},
         3,
         ELineCap::Round,
         1,
         0,
         1,
         1,
         1,
         false,
         false,
         false},
        {"ends off whole pixels",
         {30.5, 10.3, 30.5, 299.7},
         1,
         ELineCap::Butt,
         1,
         0,
         1,
         1,
         1,
         false,
         false,
         false},
        {"between two pixels", {30, 10.5, 30, 300.5}, 1, ELineCap::Butt, 1, 0, 1, 1, 1, false, false, false},
        {"scaled", {15, 5, 15, 150}, 1, ELineCap::Butt, 2, 0, 1, 1, 1, false, false, false},
        {"pixel ratio 2", {30, 10.5, 30, 150.5}, 1, ELineCap::Butt, 1, 0, 2, 1, 1, false, false, false},
        {"clipped", {30.5, 0.5, 30.5, 319.5}, 1, ELineCap::Butt, 1, 0, 1, 1, 1, true, false, false},
        {"translucent", {30.5, 10.5, 30.5, 300.5}, 1, ELineCap::Butt, 1, 0, 1, 0.5, 1, false, false, false},
        {"translucent colour",
         {5.5, 40.5, 110.5, 40.5},
         3,
         ELineCap::Butt,
         1,
         0,
         1,
         1,
         0.6,
         false,
         false,
         false},
        {"copy mode", {30.5, 10.5, 30.5, 300.5}, 1, ELineCap::Butt, 1, 0, 1, 1, 0.6, false, true, false},
        {"turned", {30.5, 10.5, 30.5, 300.5}, 1, ELineCap::Butt, 1, 0.2, 1, 1, 1, false, false, false},
        {"dashed", {30.5, 10.5, 30.5, 300.5}, 1, ELineCap::Butt, 1, 0, 1, 1, 1, false, false, true},
        {"short", {30.5, 10.5, 30.5, 30.5}, 1, ELineCap::Butt, 1, 0, 1, 1, 1, false, false, false},
    };
    static const Qt::PenCapStyle s_aeCaps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    for (const auto& c : aCases)
    {
        const CGfxColour cInk{0.1, 0.3, 0.7, c.dInkAlpha};
        const auto [cOurs, cQt] = cDrawBothWays(
            c.dRatio,
            [&](IGraphicsContext& g) { vSetFillState(g, c.bClip, c.dAlpha, c.bCopy, c.dScale, c.dTurn); },
            [&](CQtGraphicsContext& g)
            {
                g.vSetStrokeColour(cInk);
                g.vSetLineWidth(c.dWidth);
                g.vSetLineCap(c.eCap);
                if (c.bDash)
                    g.vSetLineDash({6.0, 4.0}, 0.0);
                g.vStrokeLine(c.cLine.x1(), c.cLine.y1(), c.cLine.x2(), c.cLine.y2());
            },
            [&](QPainter& p)
            {
                QPainterPath cPath;
                cPath.moveTo(c.cLine.p1());
                cPath.lineTo(c.cLine.p2());
                QPen cPen(QBrush(CQtGraphicsContext::qColour(cInk)), c.dWidth, Qt::SolidLine,
                          s_aeCaps[static_cast<int>(c.eCap)], Qt::MiterJoin);
                if (c.bDash)
                    cPen.setDashPattern({6.0 / c.dWidth, 4.0 / c.dWidth});
                p.strokePath(cPath, cPen);
            });
        EXPECT_FALSE(cInkBounds(cOurs, CANVAS).isEmpty()) << c.pchName;
        EXPECT_EQ(cOurs, cQt) << c.pchName;
    }
}

TEST_F(DrawPrimitivesRenderTest, FramesOnWholePixelsGiveTheWholeStrokesPixels)
{
    // A rectangle's stroke whose both sides lie on whole pixels is filled as the ring it covers:
    // every pixel must come out as Qt's stroke of the rectangle makes it, one pixel wide on the
    // pixels' centres or wider, under a scale, a pixel ratio of 2, a clip, alpha, a translucent
    // colour (the corners blended once) and the copy mode, and where the shortcut stands aside (off
    // whole pixels, turned, dashed, round corners, a stroke that covers the whole rectangle).
    struct
    {
        const char* pchName;
        QRectF r;
        double dWidth;
        ELineJoin eJoin;
        double dScale, dTurn, dRatio, dAlpha, dInkAlpha;
        bool bClip, bCopy, bDash;
    } const aCases[] = {
        {"graph frame", {20.5, 30.5, 80, 200}, 1, ELineJoin::Miter, 1, 0, 1, 1, 1, false, false, false},
        {"two wide", {20, 30, 80, 200}, 2, ELineJoin::Miter, 1, 0, 1, 1, 1, false, false, false},
        {"three wide", {20.5, 30.5, 80, 200}, 3, ELineJoin::Miter, 1, 0, 1, 1, 1, false, false, false},
        {"scaled", {10.25, 15.25, 40, 100}, 0.5, ELineJoin::Miter, 2, 0, 1, 1, 1, false, false, false},
        {"pixel ratio 2", {20.25, 30.25, 80, 140}, 0.5, ELineJoin::Miter, 1, 0, 2, 1, 1, false, false, false},
        {"clipped", {20.5, 30.5, 80, 200}, 1, ELineJoin::Miter, 1, 0, 1, 1, 1, true, false, false},
        {"translucent", {20.5, 30.5, 80, 200}, 1, ELineJoin::Miter, 1, 0, 1, 0.5, 1, false, false, false},
        {"translucent colour",
         {20.5, 30.5, 80, 200},
         3,
         ELineJoin::Miter,
         1,
         0,
         1,
         1,
         0.6,
         false,
         false,
         false},
        {"copy mode", {20.5, 30.5, 80, 200}, 1, ELineJoin::Miter, 1, 0, 1, 1, 0.6, false, true, false},
        {"off whole pixels", {20.3, 30.5, 80, 200}, 1, ELineJoin::Miter, 1, 0, 1, 1, 1, false, false, false},
        {"turned", {20.5, 30.5, 80, 200}, 1, ELineJoin::Miter, 1, 0.2, 1, 1, 1, false, false, false},
        {"dashed", {20.5, 30.5, 80, 200}, 1, ELineJoin::Miter, 1, 0, 1, 1, 1, false, false, true},
        {"round corners", {20.5, 30.5, 80, 200}, 3, ELineJoin::Round, 1, 0, 1, 1, 1, false, false, false},
        {"covered whole", {20.5, 30.5, 1, 1}, 3, ELineJoin::Miter, 1, 0, 1, 1, 1, false, false, false},
    };
    static const Qt::PenJoinStyle s_aeJoins[] = {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    for (const auto& c : aCases)
    {
        const CGfxColour cInk{0.1, 0.3, 0.7, c.dInkAlpha};
        const auto [cOurs, cQt] = cDrawBothWays(
            c.dRatio,
            [&](IGraphicsContext& g) { vSetFillState(g, c.bClip, c.dAlpha, c.bCopy, c.dScale, c.dTurn); },
            [&](CQtGraphicsContext& g)
            {
                g.vSetStrokeColour(cInk);
                g.vSetLineWidth(c.dWidth);
                g.vSetLineJoin(c.eJoin);
                if (c.bDash)
                    g.vSetLineDash({6.0, 4.0}, 0.0);
                g.vStrokeRect(CGfxRect{c.r.x(), c.r.y(), c.r.width(), c.r.height()});
            },
            [&](QPainter& p)
            {
                QPainterPath cPath;
                cPath.addRect(c.r);
                QPen cPen(QBrush(CQtGraphicsContext::qColour(cInk)), c.dWidth, Qt::SolidLine, Qt::FlatCap,
                          s_aeJoins[static_cast<int>(c.eJoin)]);
                if (c.bDash)
                    cPen.setDashPattern({6.0 / c.dWidth, 4.0 / c.dWidth});
                p.strokePath(cPath, cPen);
            });
        EXPECT_FALSE(cInkBounds(cOurs, CANVAS).isEmpty()) << c.pchName;
        EXPECT_EQ(cOurs, cQt) << c.pchName;
    }
}

TEST_F(DrawPrimitivesRenderTest, TranslucentFillsOverOneColourGiveTheBlendsPixels)
{
    // A translucent rectangle over ground of one colour is written as the one colour the blend
    // gives there: every pixel must be Qt's blend of the colour over its ground, on grounds of one
    // colour or not quite, under a clip, a scale, a pixel ratio, and where the shortcut stands
    // aside (a ground that is not opaque, a rectangle too small to look at).
    struct
    {
        const char* pchName;
        QColor cGround;
        CGfxColour cInk;
        CXPRect rFill; // in units
        double dScale, dRatio;
        bool bClip, bSpeck;
    } const aCases[] = {
        {"dark section", QColor(45, 50, 60), {0.1, 0.1, 0.1, 0.5}, {10, 5, 60, 300}, 1, 1, false, false},
        {"grey header", QColor(200, 190, 10), {0.5, 0.5, 0.5, 0.5}, {3, 40, 100, 80}, 1, 1, false, false},
        {"faint tint", QColor(250, 240, 230), {0.9, 0.2, 0.1, 0.03}, {0, 0, 120, 320}, 1, 1, false, false},
        {"nearly opaque", QColor(1, 2, 3), {0.95, 0.6, 0.3, 0.97}, {20, 20, 70, 200}, 1, 1, false, false},
        {"one pixel differs", QColor(45, 50, 60), {0.1, 0.1, 0.1, 0.5}, {10, 5, 60, 300}, 1, 1, false, true},
        {"clipped", QColor(45, 50, 60), {0.3, 0.1, 0.7, 0.5}, {0, 0, 120, 320}, 1, 1, true, false},
        {"scaled", QColor(45, 50, 60), {0.1, 0.1, 0.1, 0.5}, {5, 3, 50, 150}, 2, 1, false, false},
        {"pixel ratio 2", QColor(45, 50, 60), {0.1, 0.1, 0.1, 0.5}, {10, 5, 60, 150}, 1, 2, false, false},
        {"ground not opaque",
         QColor(45, 50, 60, 128),
         {0.1, 0.1, 0.1, 0.5},
         {10, 5, 60, 300},
         1,
         1,
         false,
         false},
        {"small", QColor(45, 50, 60), {0.1, 0.1, 0.1, 0.5}, {10, 5, 20, 15}, 1, 1, false, false},
    };
    for (const auto& c : aCases)
    {
        auto cCanvas = [&c]
        {
            QImage cImage(int(120 * c.dRatio), int(320 * c.dRatio), QImage::Format_ARGB32_Premultiplied);
            cImage.setDevicePixelRatio(c.dRatio);
            cImage.fill(c.cGround);
            if (c.bSpeck)
                cImage.setPixel(int(40 * c.dRatio), int(250 * c.dRatio), qRgb(45, 50, 61));
            return cImage;
        };
        QImage cOurs = cCanvas(), cQt = cCanvas();
        {
            QPainter p(&cOurs);
            CQtGraphicsContext g(&p);
            vSetFillState(g, c.bClip, 1.0, false, c.dScale, 0.0);
            g.vSetFillColour(c.cInk);
            g.vFillRect(cGfxRect(c.rFill));
        }
        {
            QPainter p(&cQt);
            if (c.bClip)
                p.setClipRect(QRectF(7, 9, 50, 100));
            p.scale(c.dScale, c.dScale);
            p.fillRect(
                QRectF(c.rFill.left, c.rFill.top, c.rFill.right - c.rFill.left, c.rFill.bottom - c.rFill.top),
                CQtGraphicsContext::qColour(c.cInk));
        }
        EXPECT_NE(cOurs, cCanvas()) << c.pchName;
        EXPECT_EQ(cOurs, cQt) << c.pchName;
    }
}
