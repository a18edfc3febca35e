// The image record over a test image provider: loading, drawing, tint, glow and pixel reads.
#include "graphics/RecordingContext.h"
#include "graphics/RecordingImageProvider.h"
#include "graphics/XPImage.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets its own recording provider, installed as the global image source before the body
// runs and swapped back out afterwards. Images are therefore created inside the test bodies, since
// the constructor that takes a name or path loads at once from whatever provider is installed.
class XPImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cProvider.vAddNamed("LockIconSVG", 64, 32, 0xFF336699);
        // The bytes C3 A9 are the UTF-8 form of U+00E9, so this entry matches the wide path used
        // in FileImageKeepsItsPathInUTF8.
        m_cProvider.vAddFile("/tmp/logo \xC3\xA9.png", 128, 128);
        // The setter hands back the provider it replaces. It has to be kept, because TearDown has
        // no other way to get it back.
        m_pcPrevious = pcSetImageProvider(&m_cProvider);
    }
    // Runs before the fixture's members are destroyed, so the global pointer does not outlive
    // m_cProvider.
    void TearDown() override { pcSetImageProvider(m_pcPrevious); }

    CRecordingImageProvider m_cProvider;
    IImageProvider* m_pcPrevious = nullptr;
    CRecordingContext m_cContext;
};

// Expects an origin and a size, while the draw calls in these tests pass left, top, right, bottom.
// {10, 20, 42, 36} is checked as 10, 20, 32, 16.
void vExpectRect(const CGfxRect& r, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.width, w);
    EXPECT_DOUBLE_EQ(r.height, h);
}
} // namespace

TEST_F(XPImageTest, NamedImageLoadsAndDrawsScaledIntoTheRectangle)
{
    CXPImage cImage("LockIconSVG");
    EXPECT_EQ(cImage.m_strName, "LockIconSVG");
    EXPECT_EQ(cImage.nGetWidth(), 64);
    EXPECT_EQ(cImage.nGetHeight(), 32);

    // Both values differ from the defaults on purpose. The plain draw below must record alpha 1.0
    // and source-over, which shows that it sets its own state and does not inherit the caller's.
    m_cContext.vSetAlpha(0.2);
    m_cContext.vSetCompositeMode(ECompositeMode::SourceAtop);
    cImage.vDraw(m_cContext, {10, 20, 42, 36});
    cImage.vDrawAlpha(m_cContext, {0, 0, 16, 8}, 0.3f);

    const std::vector<CDrawCall> v = m_cContext.vecGetCalls(EDrawOp::Image);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].strImageName, "LockIconSVG");
    vExpectRect(v[0].cRect, 10, 20, 32, 16);
    EXPECT_DOUBLE_EQ(v[0].cState.dAlpha, 1.0);
    EXPECT_EQ(v[0].cState.eComposite, ECompositeMode::SourceOver);
    // 0.3f widened to double is about 0.300000012, so an exact comparison with 0.3 would fail. The
    // opacities that a float holds exactly, such as 0.5, are compared exactly elsewhere.
    EXPECT_NEAR(v[1].cState.dAlpha, 0.3, 1e-7);
    // The caller's state is left alone.
    EXPECT_DOUBLE_EQ(m_cContext.cGetState().dAlpha, 0.2);
    EXPECT_EQ(m_cContext.cGetState().eComposite, ECompositeMode::SourceAtop);
    // A depth of zero means that every save made while drawing was matched by a restore.
    EXPECT_EQ(m_cContext.nGetSaveDepth(), 0u);
}

TEST_F(XPImageTest, UnknownOrEmptyNameDrawsNothingAndKeepsTheName)
{
    // An unregistered name and an empty one behave alike: the name is kept, the size and pixels
    // read as zero, and the four ways of drawing leave no call behind.
    for (const char* pchName : {"NoSuchImage", ""})
    {
        CXPImage cImage(pchName);
        EXPECT_EQ(cImage.m_strName, pchName);
        EXPECT_EQ(cImage.nGetWidth(), 0);
        EXPECT_EQ(cImage.nGetHeight(), 0);
        EXPECT_EQ(cImage.ulGetPixelColour(0, 0), 0u);
        cImage.vDraw(m_cContext, {0, 0, 10, 10});
        cImage.vDrawAlpha(m_cContext, {0, 0, 10, 10}, 1.0f);
        cImage.vDrawTinted(m_cContext, {0, 0, 10, 10}, 0xFF009CBE, 1.0f);
        cImage.vDrawGlow(m_cContext, {0, 0, 10, 10}, 0xFF009CBE, 1.0f);
    }
    EXPECT_TRUE(m_cContext.vecGetCalls().empty());
    // Tint and glow must give up before they make an off-screen bitmap, not merely draw an empty
    // one.
    EXPECT_TRUE(m_cProvider.m_vecBitmapSizes.empty());
    // The cast selects the narrow-string constructor. A null name ends up as an empty string.
    CXPImage cNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(cNull.m_strName, "");
}

TEST_F(XPImageTest, NothingLoadsWithoutAProvider)
{
    // Takes out the provider that SetUp installed. TearDown still puts the earlier one back,
    // because m_pcPrevious is untouched.
    pcSetImageProvider(nullptr);
    CXPImage cImage("LockIconSVG");
    EXPECT_EQ(cImage.m_strName, "LockIconSVG");
    EXPECT_EQ(cImage.nGetWidth(), 0);
    cImage.vDraw(m_cContext, {0, 0, 10, 10});
    EXPECT_TRUE(m_cContext.vecGetCalls().empty());
}

TEST_F(XPImageTest, FileImageKeepsItsPathInUTF8)
{
    // The wide-string constructor loads a file, not a named picture. A width of 128 shows that the
    // converted path is also the key the provider was asked for.
    CXPImage cImage(std::wstring(L"/tmp/logo \u00e9.png"));
    EXPECT_EQ(cImage.m_strName, "/tmp/logo \xC3\xA9.png");
    EXPECT_EQ(cImage.nGetWidth(), 128);

    CXPImage cMissing(std::wstring(L"/tmp/none.png"));
    EXPECT_EQ(cMissing.m_strName, "/tmp/none.png");
    EXPECT_EQ(cMissing.nGetWidth(), 0);
}

TEST_F(XPImageTest, ReleaseAndReload)
{
    CXPImage cImage("LockIconSVG");
    // Release drops the picture but leaves the object usable. A failed load afterwards keeps it
    // empty, and a later good one fills it again.
    cImage.vRelease();
    EXPECT_EQ(cImage.nGetWidth(), 0);
    EXPECT_EQ(cImage.pcGetImage(), nullptr);
    cImage.vLoadNamed("NoSuchImage");
    EXPECT_EQ(cImage.nGetWidth(), 0);
    cImage.vLoadNamed("LockIconSVG");
    EXPECT_EQ(cImage.nGetWidth(), 64);
}

TEST_F(XPImageTest, TintColoursTheDrawnPixelsOfACopy)
{
    CXPImage cImage("LockIconSVG");
    // The destination is half the picture's size, which tells the two steps apart: the copy is
    // tinted at 64 x 32, and scaling to 32 x 16 happens when the copy is drawn.
    cImage.vDrawTinted(m_cContext, {0, 0, 32, 16}, 0x20009CBE, 0.75f);

    ASSERT_EQ(m_cProvider.m_vecBitmapSizes.size(), 1u);
    EXPECT_EQ(m_cProvider.m_vecBitmapSizes[0], std::make_pair(64, 32)); // the picture's own size

    const std::vector<CDrawCall> v = m_cContext.vecGetCalls(EDrawOp::Image);
    ASSERT_EQ(v.size(), 1u);
    vExpectRect(v[0].cRect, 0, 0, 32, 16);
    // The opacity acts twice, here on drawing the copy and again as the alpha of the colour fill
    // inside it.
    EXPECT_NEAR(v[0].cState.dAlpha, 0.75, 1e-7);
    EXPECT_EQ(v[0].cState.eComposite, ECompositeMode::SourceOver);

    // Inside the copy: the picture, then a source-atop fill of the colour at alpha = opacity.
    const auto* pcCopy = v[0].pcRecordedImage.get();
    ASSERT_NE(pcCopy, nullptr);
    ASSERT_EQ(pcCopy->m_vecCalls.size(), 2u);
    EXPECT_EQ(pcCopy->m_vecCalls[0].eOp, EDrawOp::Image);
    EXPECT_EQ(pcCopy->m_vecCalls[0].strImageName, "LockIconSVG");
    vExpectRect(pcCopy->m_vecCalls[0].cRect, 0, 0, 64, 32);
    const CDrawCall& cFill = pcCopy->m_vecCalls[1];
    EXPECT_EQ(cFill.eOp, EDrawOp::FillPath);
    EXPECT_EQ(cFill.cState.eComposite, ECompositeMode::SourceAtop);
    EXPECT_DOUBLE_EQ(cFill.cState.cFill.dRed, 0.0);
    EXPECT_DOUBLE_EQ(cFill.cState.cFill.dGreen, 0x9C / 255.0);
    EXPECT_DOUBLE_EQ(cFill.cState.cFill.dBlue, 0xBE / 255.0);
    EXPECT_NEAR(cFill.cState.cFill.dAlpha, 0.75, 1e-7); // not the colour's own alpha 0x20
    // The fill covers the whole copy. Source-atop keeps the alpha already there, so transparent
    // parts of the picture stay transparent and need no clipping path.
    EXPECT_EQ(cFill.vecPath, (std::vector<CPathElement>{{EPathElement::Rect, {0, 0, 64, 32}}}));
}

TEST_F(XPImageTest, TintWithoutABitmapFallsBackToThePlainPicture)
{
    // The provider now refuses bitmaps, so there is no copy to colour. The picture is still drawn,
    // untinted, at the requested opacity.
    m_cProvider.m_bFailBitmaps = true;
    CXPImage cImage("LockIconSVG");
    cImage.vDrawTinted(m_cContext, {0, 0, 32, 16}, 0xFF009CBE, 0.5f);
    const std::vector<CDrawCall> v = m_cContext.vecGetCalls(EDrawOp::Image);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].strImageName, "LockIconSVG");
    EXPECT_DOUBLE_EQ(v[0].cState.dAlpha, 0.5);
}

TEST_F(XPImageTest, GlowDrawsTheBlurredHaloFourTimesThenThePicture)
{
    CXPImage cImage("LockIconSVG"); // 64 x 32: padding (4, 2)
    cImage.vDrawGlow(m_cContext, {100, 50, 125, 70}, 0xFFFF0000, 0.5f);

    ASSERT_EQ(m_cProvider.m_vecBitmapSizes.size(), 1u);
    // The bitmap is the picture's size plus the padding once: 64 + 4 by 32 + 2.
    EXPECT_EQ(m_cProvider.m_vecBitmapSizes[0], std::make_pair(68, 34));

    const std::vector<CDrawCall> v = m_cContext.vecGetCalls(EDrawOp::Image);
    ASSERT_EQ(v.size(), 5u);
    // Four source-over layers build the halo up: at alpha 0.5, a fully opaque halo pixel reaches 1
    // - 0.5^4 = 0.9375. The target is 25 x 20, and the height also grows by a tenth of the width
    // at each end, so 20 becomes 25 and not 24.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].strImageName, "blur(bitmap)");
        // Grown by w / 10 = 2.5 on every side, on both axes.
        vExpectRect(v[i].cRect, 97.5, 47.5, 30, 25);
        EXPECT_DOUBLE_EQ(v[i].cState.dAlpha, 0.5);
        EXPECT_EQ(v[i].cState.eComposite, ECompositeMode::SourceOver);
    }
    const auto* pcHalo = v[0].pcRecordedImage.get();
    ASSERT_NE(pcHalo, nullptr);
    EXPECT_DOUBLE_EQ(pcHalo->m_dBlurRadius, 10.0);
    // The halo's bitmap: the picture inset at (4, 2), size (60, 30), at the opacity, then the
    // colour at the opacity over its drawn pixels.
    ASSERT_EQ(pcHalo->m_vecCalls.size(), 4u); // save, image, restore, fill
    // Index 1, because the save comes first. The inset leaves equal margins: 4 + 60 + 4 = 68
    // across and 2 + 30 + 2 = 34 down, so the picture is slightly shrunk within the bitmap.
    const CDrawCall& cInner = pcHalo->m_vecCalls[1];
    EXPECT_EQ(cInner.strImageName, "LockIconSVG");
    vExpectRect(cInner.cRect, 4, 2, 60, 30);
    EXPECT_DOUBLE_EQ(cInner.cState.dAlpha, 0.5);
    // The fill follows the restore, so the picture's alpha state is gone and the opacity comes
    // from the fill colour itself.
    const CDrawCall& cFill = pcHalo->m_vecCalls[3];
    EXPECT_EQ(cFill.cState.eComposite, ECompositeMode::SourceAtop);
    EXPECT_EQ(cFill.cState.cFill, (CGfxColour{1, 0, 0, 0.5}));
    EXPECT_EQ(cFill.vecPath, (std::vector<CPathElement>{{EPathElement::Rect, {0, 0, 68, 34}}}));

    // The picture comes last so that it lies over the halo, in the rectangle as given, not the
    // grown one.
    EXPECT_EQ(v[4].strImageName, "LockIconSVG");
    vExpectRect(v[4].cRect, 100, 50, 25, 20);
    EXPECT_DOUBLE_EQ(v[4].cState.dAlpha, 0.5);
}

TEST_F(XPImageTest, GlowWithoutBlurOrBitmapDrawsOnlyThePicture)
{
    CXPImage cImage("LockIconSVG");
    // The two failures are tried one at a time: first the bitmap succeeds and the blur fails, then
    // the bitmap itself fails. Each call must leave exactly one plain picture, hence two in all.
    m_cProvider.m_bFailBlur = true;
    cImage.vDrawGlow(m_cContext, {0, 0, 20, 10}, 0xFFFF0000, 1.0f);
    m_cProvider.m_bFailBlur = false;
    m_cProvider.m_bFailBitmaps = true;
    cImage.vDrawGlow(m_cContext, {0, 0, 20, 10}, 0xFFFF0000, 1.0f);

    const std::vector<CDrawCall> v = m_cContext.vecGetCalls(EDrawOp::Image);
    ASSERT_EQ(v.size(), 2u);
    for (const CDrawCall& c : v)
    {
        EXPECT_EQ(c.strImageName, "LockIconSVG");
        vExpectRect(c.cRect, 0, 0, 20, 10);
    }
}

// ---------------------------------------------------------------- pixel reads

namespace
{
// A picture whose pixel (x, y from the top) encodes its position.
std::unique_ptr<CRecordedImage> pcPositionImage(int32_t nWidth, int32_t nHeight)
{
    auto pcImage = std::make_unique<CRecordedImage>("grid", nWidth, nHeight);
    // The column goes into the green byte and the row into the blue one, so (5, 7) reads
    // 0xFF000507. Columns and rows must stay below 256, or they would run into the next byte.
    pcImage->m_fnPixel = [](uint32_t x, uint32_t y) { return 0xFF000000u | (x << 8) | y; };
    return pcImage;
}

// Answers any path with a position picture of the current size. A test can change the size between
// two images without registering files.
class CPositionImageProvider : public CRecordingImageProvider
{
public:
    int32_t m_nWidth = 128, m_nHeight = 128;
    std::unique_ptr<IGraphicsImage> pcLoadFile(const std::string&) override
    {
        return pcPositionImage(m_nWidth, m_nHeight);
    }
};
} // namespace

TEST(XPImagePixelTest, RowsCountFromTheBottom)
{
    CPositionImageProvider cProvider;
    // This test does not use the fixture, so it installs and restores the provider itself. The
    // inner scopes end each image's life while the provider still exists.
    IImageProvider* pcPrevious = pcSetImageProvider(&cProvider);
    {
        CXPImage cLogo(std::wstring(L"logo.png"));
        EXPECT_EQ(cLogo.ulGetPixelColour(0, 0), 0xFF00007Fu);     // bottom left: column 0, row 127
        EXPECT_EQ(cLogo.ulGetPixelColour(127, 127), 0xFF007F00u); // top right: column 127, row 0
        // Row 120 from the bottom of 128 is row 127 - 120 = 7 from the top.
        EXPECT_EQ(cLogo.ulGetPixelColour(5, 120), 0xFF000507u);
    }
    // A bitmap of another height: rows still count from its own bottom, and nothing outside it
    // is read.
    cProvider.m_nWidth = 20;
    cProvider.m_nHeight = 10;
    {
        CXPImage cSmall(std::wstring(L"small.png"));
        // With a height of 10, row 0 from the bottom is row 9 from the top. A count based on 128
        // rows would miss this bitmap entirely.
        EXPECT_EQ(cSmall.ulGetPixelColour(0, 0), 0xFF000009u);
        EXPECT_EQ(cSmall.ulGetPixelColour(19, 9), 0xFF001300u);
        // Column 20 and row 10 are the first ones outside. Row 127 was valid for the larger
        // picture and must not be accepted here.
        EXPECT_EQ(cSmall.ulGetPixelColour(20, 0), 0u);
        EXPECT_EQ(cSmall.ulGetPixelColour(0, 10), 0u);
        EXPECT_EQ(cSmall.ulGetPixelColour(0, 127), 0u);
        // The largest values test the flip for wraparound: in 32-bit unsigned arithmetic, 10 - 1 -
        // UINT32_MAX comes out as 10, a small number and not an obviously huge one.
        EXPECT_EQ(cSmall.ulGetPixelColour(UINT32_MAX, UINT32_MAX), 0u);
    }
    pcSetImageProvider(pcPrevious);
}
