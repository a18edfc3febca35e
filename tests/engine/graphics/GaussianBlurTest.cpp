// The Gaussian blur used for glowing pictures.
#include "graphics/GaussianBlur.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
struct CPicture
{
    int32_t nWidth, nHeight, nStride;
    std::vector<uint8_t> vecBytes;
    CPicture(int32_t w, int32_t h, int32_t nPad = 0)
        : nWidth(w), nHeight(h), nStride(4 * w + nPad), vecBytes(nStride * h, 0)
    {
    }
    uint8_t* p(int32_t x, int32_t y) { return &vecBytes[y * nStride + 4 * x]; }
    long lChannelSum(int c)
    {
        long l = 0;
        for (int32_t y = 0; y < nHeight; ++y)
            for (int32_t x = 0; x < nWidth; ++x)
                l += p(x, y)[c];
        return l;
    }
};
} // namespace

TEST(GaussianBlurTest, SpreadsAPointSymmetricallyAndKeepsItsMass)
{
    CPicture cPic(41, 41, 8); // padded rows: the stride is honoured
    for (int c = 0; c < 4; ++c)
        cPic.p(20, 20)[c] = 255;
    const int32_t nPadStart = 4 * 41;
    cPic.vecBytes[nPadStart] = 77; // padding byte of row 0
    vGaussianBlurPremultiplied(cPic.vecBytes.data(), 41, 41, cPic.nStride, 2.0);

    EXPECT_EQ(cPic.vecBytes[nPadStart], 77) << "bytes past a row are not pixels";
    EXPECT_LT(cPic.p(20, 20)[3], 255);
    EXPECT_GT(cPic.p(20, 20)[3], cPic.p(21, 20)[3]);
    EXPECT_EQ(cPic.p(19, 20)[3], cPic.p(21, 20)[3]);
    EXPECT_EQ(cPic.p(20, 17)[3], cPic.p(23, 20)[3]);
    EXPECT_EQ(cPic.p(0, 0)[3], 0); // beyond 3 sigma
    // Rounding per pixel loses a little, but far from the edges the total stays.
    EXPECT_NEAR(cPic.lChannelSum(3), 255, 40);
    EXPECT_EQ(cPic.lChannelSum(0), cPic.lChannelSum(3));
}

TEST(GaussianBlurTest, EdgesFadeAgainstTheClearOutside)
{
    CPicture cPic(30, 30);
    std::fill(cPic.vecBytes.begin(), cPic.vecBytes.end(), 200);
    vGaussianBlurPremultiplied(cPic.vecBytes.data(), 30, 30, cPic.nStride, 3.0);
    EXPECT_EQ(cPic.p(15, 15)[3], 200); // a uniform middle stays
    // At an edge the kernel's outer half (less its centre tap, 0.133 at sigma 3) falls outside.
    EXPECT_NEAR(cPic.p(0, 15)[3], 200 * (0.5 + 0.133 / 2), 2);
    EXPECT_LT(cPic.p(0, 0)[3], cPic.p(0, 15)[3]);
}

TEST(GaussianBlurTest, NothingHappensForBadArguments)
{
    CPicture cPic(4, 4);
    cPic.p(1, 1)[0] = 255;
    const std::vector<uint8_t> vecBefore = cPic.vecBytes;
    vGaussianBlurPremultiplied(cPic.vecBytes.data(), 4, 4, cPic.nStride, 0.0);
    vGaussianBlurPremultiplied(cPic.vecBytes.data(), 4, 4, cPic.nStride, -1.0);
    vGaussianBlurPremultiplied(cPic.vecBytes.data(), 4, 4, 15, 2.0); // stride shorter than a row
    vGaussianBlurPremultiplied(cPic.vecBytes.data(), 0, 4, cPic.nStride, 2.0);
    vGaussianBlurPremultiplied(nullptr, 4, 4, 16, 2.0);
    EXPECT_EQ(cPic.vecBytes, vecBefore);
}
