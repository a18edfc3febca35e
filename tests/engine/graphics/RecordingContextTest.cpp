// The recording context itself: state capture, save and restore, clips and bitmaps.
#include "graphics/RecordedImage.h"
#include "graphics/RecordingContext.h"

#include <gtest/gtest.h>

// A recorded call carries the graphics state as it stood when the call was made, so later changes
// or a restore don't alter it. The two fills take the same rectangle and differ only in state.
TEST(RecordingContextTest, CallsCarryTheStateTheyWereMadeIn)
{
    CRecordingContext c;
    c.vSetFillColour({1, 0, 0, 1});
    c.vSaveGState();
    c.vTranslate(10, 20);
    c.vSetFillColour({0, 1, 0, 0.5});
    c.vSetAlpha(0.25);
    c.vSetLineDash({2, 3}, 1);
    c.vFillRect({0, 0, 5, 5});
    c.vRestoreGState();
    c.vFillRect({0, 0, 5, 5});

    // A rectangle fill is recorded as a FillPath call. Calls come back in drawing order: v[0] is
    // the fill inside the save, v[1] the one after the restore.
    const std::vector<CDrawCall> v = c.vecGetCalls(EDrawOp::FillPath);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].cState.cFill, (CGfxColour{0, 1, 0, 0.5}));
    EXPECT_DOUBLE_EQ(v[0].cState.dAlpha, 0.25);
    EXPECT_EQ(v[0].cState.vecDash, (std::vector<double>{2, 3}));
    EXPECT_EQ(v[0].cState.cTransform.cApply({0, 0}), (CGfxPoint{10, 20}));
    EXPECT_EQ(v[1].cState.cFill, (CGfxColour{1, 0, 0, 1}));
    EXPECT_EQ(v[1].cState.cTransform, CGfxTransform());
    EXPECT_TRUE(v[1].cState.vecDash.empty());
}

TEST(RecordingContextTest, PathsAreConsumedByPaintingButNotByGradients)
{
    CRecordingContext c;
    c.vMoveTo(1, 2);
    c.vAddLineTo(3, 4);
    // The gradient is recorded as a call of its own and leaves the current path alone, so the move
    // and the line (two elements) are still there to stroke.
    c.vDrawLinearGradient({{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}}, {0, 0}, {0, 10}, 0);
    EXPECT_EQ(c.vecGetCurrentPath().size(), 2u);
    c.vStrokePath();
    EXPECT_TRUE(c.vecGetCurrentPath().empty());
    // The stroke call keeps its own two elements although the context's current path is now empty.
    const std::vector<CDrawCall> v = c.vecGetCalls(EDrawOp::StrokePath);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].vecPath.size(), 2u);
    const std::vector<CDrawCall> g = c.vecGetCalls(EDrawOp::LinearGradient);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].vecStops.size(), 2u);
    EXPECT_EQ(g[0].cEnd, (CGfxPoint{0, 10}));
}

TEST(RecordingContextTest, ClipsAreRecordedWithDeviceBoundsAndUndoneByRestore)
{
    CRecordingContext c;
    c.vSaveGState();
    c.vTranslate(100, 0);
    // The clip is given in user space but stored in device space: x becomes 5 + 100 = 105, while y
    // and the size stay as they were.
    c.vClipToRect({5, 6, 10, 20});
    ASSERT_EQ(c.cGetState().vecClipBounds.size(), 1u);
    EXPECT_EQ(c.cGetState().vecClipBounds[0], (CGfxRect{105, 6, 10, 20}));
    c.vRestoreGState();
    EXPECT_TRUE(c.cGetState().vecClipBounds.empty());
}

TEST(RecordingContextTest, UnbalancedRestoreIsCountedAndIgnored)
{
    CRecordingContext c;
    c.vSetAlpha(0.5);
    // With no saved state to return to, the restore only raises the counter, and the alpha of 0.5
    // stays.
    c.vRestoreGState();
    EXPECT_EQ(c.nGetUnbalancedRestores(), 1);
    EXPECT_DOUBLE_EQ(c.cGetState().dAlpha, 0.5);
}

TEST(RecordingContextTest, OnlyBitmapContextsMakeImages)
{
    // A context built without a size has no bitmap behind it and gives a null image.
    CRecordingContext cWindow;
    EXPECT_EQ(cWindow.pcCreateImage(), nullptr);

    CRecordingContext cBitmap(30, 20);
    cBitmap.vFillRect({0, 0, 30, 20});
    std::unique_ptr<IGraphicsImage> pcImage = cBitmap.pcCreateImage();
    ASSERT_NE(pcImage, nullptr);
    EXPECT_EQ(pcImage->nGetWidth(), 30);
    EXPECT_EQ(pcImage->nGetHeight(), 20);
    const auto* pcRecorded = dynamic_cast<const CRecordedImage*>(pcImage.get());
    ASSERT_NE(pcRecorded, nullptr);
    EXPECT_EQ(pcRecorded->m_vecCalls.size(), 1u);
    // Columns run from 0 to 29, so x = 30 is the first one outside. The value 1 set beforehand
    // shows that a failed read leaves the output untouched.
    uint32_t ulPixel = 1;
    EXPECT_FALSE(pcImage->bGetPixel(30, 0, ulPixel));
    EXPECT_EQ(ulPixel, 1u);
}
