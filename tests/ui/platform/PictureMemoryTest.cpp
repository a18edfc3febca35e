// Large pictures in blocks of their own: usable as any picture, kept when freed and handed to the
// next picture of their size, never more kept than the limit.
#include "platform/PictureMemory.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

TEST(PictureMemoryTest, ALargePictureIsPaintableAndItsBlockServesTheNextOfItsSize)
{
    const size_t nKept = CPictureMemory::nGetKeptBlocks();
    const uchar* pchFirst = nullptr;
    {
        QImage cImage = CPictureMemory::cMakeImage(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(cImage.isNull());
        EXPECT_EQ(cImage.size(), QSize(1280, 800));
        EXPECT_EQ(cImage.bytesPerLine(), 1280 * 4);
        pchFirst = cImage.constBits();
        cImage.fill(QColor(10, 20, 30));
        {
            QPainter p(&cImage);
            p.fillRect(QRect(100, 700, 10, 10), QColor(200, 0, 0));
        }
        EXPECT_EQ(cImage.pixelColor(105, 705), QColor(200, 0, 0));
        EXPECT_EQ(cImage.pixelColor(1279, 799), QColor(10, 20, 30));
        // A copy shares the pixels: the block stays in use while either lives.
        const QImage cCopy = cImage;
        cImage = QImage();
        EXPECT_EQ(CPictureMemory::nGetKeptBlocks(), nKept);
        EXPECT_EQ(cCopy.pixelColor(105, 705), QColor(200, 0, 0));
    }
    EXPECT_EQ(CPictureMemory::nGetKeptBlocks(), nKept + 1);
    {
        const QImage cAgain =
            CPictureMemory::cMakeImage(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(cAgain.constBits(), pchFirst);
        EXPECT_EQ(CPictureMemory::nGetKeptBlocks(), nKept);
    }
    EXPECT_EQ(CPictureMemory::nGetKeptBlocks(), nKept + 1);
}

TEST(PictureMemoryTest, SmallPicturesOddFormatsAndTooManyBlocksAreNotKept)
{
    const size_t nKept = CPictureMemory::nGetKeptBlocks();
    {
        const QImage cSmall =
            CPictureMemory::cMakeImage(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
        const QImage cOther = CPictureMemory::cMakeImage(QSize(1280, 800), QImage::Format_RGB32);
        EXPECT_FALSE(cSmall.isNull());
        EXPECT_EQ(cOther.format(), QImage::Format_RGB32);
        EXPECT_TRUE(CPictureMemory::cMakeImage(QSize(0, 800), QImage::Format_ARGB32_Premultiplied).isNull());
    }
    EXPECT_EQ(CPictureMemory::nGetKeptBlocks(), nKept);
    {
        // Pictures of different sizes (so none takes another's block), freed together.
        std::vector<QImage> vecImages;
        for (int n = 0; n < int(CPictureMemory::KEPT_BLOCKS) + 3; ++n)
            vecImages.push_back(
                CPictureMemory::cMakeImage(QSize(1024, 512 * (n + 1)), QImage::Format_ARGB32_Premultiplied));
        for (const QImage& c : vecImages)
            EXPECT_FALSE(c.isNull());
    }
    EXPECT_EQ(CPictureMemory::nGetKeptBlocks(), CPictureMemory::KEPT_BLOCKS);
}
