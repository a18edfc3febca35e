// The graphs' pre-rendered background: one surface per build at the screen's backing scale, drawn
// afterwards as an image; a rebuild that cannot make a surface leaves no stale image behind, and
// without an image the same drawing goes straight into the context at the control's corner.

#include "ui/toolkit/GraphBackground.h"

#include "graphics/GraphicsImage.h"
#include "graphics/RecordingContext.h"
#include "graphics/RecordingImageProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
class GraphBackgroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcPrevious = pcSetImageProvider(&m_cProvider);
        CGraphBackground::vForgetShared();
    }
    void TearDown() override { pcSetImageProvider(m_pcPrevious); }

    // Fills the unit square at (1, 1) of the background's own coordinates, and notes the scale.
    CGraphBackground::PaintFn fnPaint()
    {
        return [this](IGraphicsContext& c, double s)
        {
            m_vecScales.push_back(s);
            c.vBeginPath();
            c.vAddRect(CGfxRect{s, s, s, s});
            c.vFillPath(EFillRule::NonZero);
        };
    }

    CRecordingImageProvider m_cProvider;
    IImageProvider* m_pcPrevious = nullptr;
    std::vector<double> m_vecScales;
    std::unique_ptr<IGraphicsContext> m_pBitmap;
    std::shared_ptr<IGraphicsImage> m_pImage;
    const CXPRect m_rControl{10, 20, 110, 70};
};

TEST_F(GraphBackgroundTest, PaintedOnceAtTheBackingScaleThenDrawnAsAnImage)
{
    m_cProvider.m_fBackingScale = 2.0f;
    CGraphBackground::vBuild(m_rControl, m_pBitmap, m_pImage, fnPaint());
    ASSERT_EQ(m_cProvider.m_vecBitmapSizes.size(), 1u);
    EXPECT_EQ(m_cProvider.m_vecBitmapSizes[0], (std::pair<int32_t, int32_t>{200, 100}));
    // Recorded first (to find a graph that drew the same), then painted into the surface.
    EXPECT_EQ(m_vecScales, (std::vector<double>{2.0, 2.0}));
    ASSERT_NE(m_pImage, nullptr);

    CRecordingContext c;
    CGraphBackground::vDraw(c, m_rControl, m_pImage.get(), fnPaint());
    EXPECT_EQ(m_vecScales.size(), 2u);
    const std::vector<CDrawCall> vecImages = c.vecGetCalls(EDrawOp::Image);
    ASSERT_EQ(vecImages.size(), 1u);
    EXPECT_EQ(vecImages[0].cRect, (CGfxRect{10, 20, 100, 50}));
    EXPECT_TRUE(c.vecGetCalls(EDrawOp::FillPath).empty());

    // A rebuild that gets no surface must not keep the old size's image.
    m_cProvider.m_bFailBitmaps = true;
    CGraphBackground::vBuild(CXPRect{10, 20, 210, 70}, m_pBitmap, m_pImage, fnPaint());
    EXPECT_EQ(m_pImage, nullptr);
    EXPECT_EQ(m_pBitmap, nullptr);
    EXPECT_EQ(m_vecScales.size(), 2u);
}

TEST_F(GraphBackgroundTest, GraphsOfOneSizeThatDrawTheSameShareOneImage)
{
    std::shared_ptr<IGraphicsImage> pFirst;
    std::unique_ptr<IGraphicsContext> pFirstBitmap;
    CGraphBackground::vBuild(m_rControl, pFirstBitmap, pFirst, fnPaint());
    ASSERT_NE(pFirst, nullptr);
    const CGraphBackground::PaintFn fnOther = [](IGraphicsContext& c, double s)
    {
        c.vBeginPath();
        c.vAddRect(CGfxRect{2 * s, s, s, s});
        c.vFillPath(EFillRule::NonZero);
    };
    struct
    {
        const char* pchWhat;
        CXPRect rControl;
        bool bOtherDrawing;
        float fScale;
        bool bShared;
    } const cases[] = {
        {"the same elsewhere", CXPRect{300, 5, 400, 55}, false, 1.0f, true},
        {"another drawing", CXPRect{300, 5, 400, 55}, true, 1.0f, false},
        {"another size", CXPRect{10, 20, 110, 71}, false, 1.0f, false},
        {"another backing scale", m_rControl, false, 2.0f, false},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.pchWhat);
        m_cProvider.m_fBackingScale = k.fScale;
        m_vecScales.clear();
        CGraphBackground::vBuild(k.rControl, m_pBitmap, m_pImage, k.bOtherDrawing ? fnOther : fnPaint());
        ASSERT_NE(m_pImage, nullptr);
        EXPECT_EQ(m_pImage == pFirst, k.bShared);
        // A shared image is not painted again (the drawing is only recorded).
        if (!k.bOtherDrawing)
        {
            EXPECT_EQ(m_vecScales.size(), k.bShared ? 1u : 2u);
        }
        m_cProvider.m_fBackingScale = 1.0f;
        CGraphBackground::vBuild(m_rControl, pFirstBitmap, pFirst, fnPaint());
    }
}

TEST_F(GraphBackgroundTest, WithoutAnImageTheDrawingGoesIntoTheContextAtTheControlsCorner)
{
    struct
    {
        const char* pchWhy;
        bool bFailBitmaps;
        CXPRect rControl;
    } const cases[] = {
        {"no surface", true, CXPRect{10, 20, 110, 70}},
        {"empty control", false, CXPRect{10, 20, 10, 70}},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.pchWhy);
        m_vecScales.clear();
        m_cProvider.m_bFailBitmaps = k.bFailBitmaps;
        CGraphBackground::vBuild(k.rControl, m_pBitmap, m_pImage, fnPaint());
        EXPECT_EQ(m_pImage, nullptr);
        EXPECT_TRUE(m_vecScales.empty());

        CRecordingContext c;
        CGraphBackground::vDraw(c, k.rControl, m_pImage.get(), fnPaint());
        EXPECT_EQ(m_vecScales, std::vector<double>{1.0});
        const std::vector<CDrawCall> vecFills = c.vecGetCalls(EDrawOp::FillPath);
        ASSERT_EQ(vecFills.size(), 1u);
        EXPECT_EQ(vecFills[0].cState.cTransform.tx, 10.0);
        EXPECT_EQ(vecFills[0].cState.cTransform.ty, 20.0);
        // The translation ends with the background.
        EXPECT_EQ(c.nGetSaveDepth(), 0u);
        EXPECT_EQ(c.cGetState().cTransform, CGfxTransform{});
    }
}
} // namespace
