/*
 * Blurs a four-channel, 8-bit image in place with a Gaussian kernel. The pixels are copied to a
 * float buffer, filtered along rows and then along columns, which equals a two-dimensional
 * Gaussian at far less work, and rounded back to bytes only at the end.
 */
#include "graphics/GaussianBlur.h"

#include <cmath>
#include <vector>

void vGaussianBlurPremultiplied(uint8_t* pchPixels, int32_t nWidth, int32_t nHeight, int32_t nStride,
                                double dSigma)
{
    // The negated comparison also rejects a NaN sigma; a call with unusable arguments leaves the
    // pixels as they are.
    if (!pchPixels || nWidth <= 0 || nHeight <= 0 || nStride < 4 * nWidth || !(dSigma > 0.0))
        return;
    // A sigma of 2 gives radius 6 and 13 weights.
    const int32_t nRadius = static_cast<int32_t>(std::ceil(3.0 * dSigma));
    std::vector<double> vecKernel(2 * nRadius + 1);
    double dSum = 0.0;
    for (int32_t i = -nRadius; i <= nRadius; ++i)
    {
        vecKernel[i + nRadius] = std::exp(-(i * i) / (2.0 * dSigma * dSigma));
        dSum += vecKernel[i + nRadius];
    }
    // With a sum of 1, an evenly coloured area away from the edges keeps its value.
    for (double& k : vecKernel)
        k /= dSum;

    // Two passes through a float buffer: rows, then columns.
    const size_t nPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    std::vector<float> vecIn(nPixels * 4), vecOut(nPixels * 4);
    for (int32_t y = 0; y < nHeight; ++y)
        for (int32_t x = 0; x < nWidth * 4; ++x)
            vecIn[static_cast<size_t>(y) * nWidth * 4 + x] = pchPixels[static_cast<size_t>(y) * nStride + x];

    auto vPass = [&](const std::vector<float>& vecSrc, std::vector<float>& vecDst, bool bHorizontal)
    {
        for (int32_t y = 0; y < nHeight; ++y)
            for (int32_t x = 0; x < nWidth; ++x)
            {
                float afAcc[4] = {0, 0, 0, 0};
                for (int32_t k = -nRadius; k <= nRadius; ++k)
                {
                    const int32_t sx = bHorizontal ? x + k : x;
                    const int32_t sy = bHorizontal ? y : y + k;
                    // The skipped weights are not shared out among the others, so the image fades
                    // toward its borders.
                    if (sx < 0 || sy < 0 || sx >= nWidth || sy >= nHeight)
                        continue; // transparent outside
                    const float fWeight = static_cast<float>(vecKernel[k + nRadius]);
                    const float* p = &vecSrc[(static_cast<size_t>(sy) * nWidth + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                        afAcc[c] += fWeight * p[c];
                }
                float* q = &vecDst[(static_cast<size_t>(y) * nWidth + x) * 4];
                for (int c = 0; c < 4; ++c)
                    q[c] = afAcc[c];
            }
    };
    vPass(vecIn, vecOut, true);
    // The second pass writes back into vecIn, which therefore holds the result read below.
    vPass(vecOut, vecIn, false);

    for (int32_t y = 0; y < nHeight; ++y)
        for (int32_t x = 0; x < nWidth * 4; ++x)
        {
            const float f = vecIn[static_cast<size_t>(y) * nWidth * 4 + x];
            pchPixels[static_cast<size_t>(y) * nStride + x] =
                static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, f))));
        }
}
