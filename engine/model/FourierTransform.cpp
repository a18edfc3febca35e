#include "model/FourierTransform.h"

#include <cmath>
#include <numbers>

namespace
{
using Complex = std::complex<double>;

// Transforms n samples read at the given stride into pOut. The twiddles of this level are every
// ulTwiddleStride-th entry of the full table (w[k]^2 at each step down).
void vTransform(const Complex* pIn, size_t nStride, size_t n, Complex* pOut, const Complex* pTwiddles,
                size_t nTwiddleStride)
{
    if (n == 1)
    {
        pOut[0] = pIn[0];
        return;
    }
    const size_t nHalf = n / 2;
    vTransform(pIn, 2 * nStride, nHalf, pOut, pTwiddles, 2 * nTwiddleStride);
    vTransform(pIn + nStride, 2 * nStride, nHalf, pOut + nHalf, pTwiddles, 2 * nTwiddleStride);
    for (size_t k = 0; k < nHalf; ++k)
    {
        const Complex cEven = pOut[k];
        const Complex cOdd = pTwiddles[k * nTwiddleStride] * pOut[k + nHalf];
        pOut[k] = cEven + cOdd;
        pOut[k + nHalf] = cEven - cOdd;
    }
}
} // namespace

std::vector<std::complex<double>> vFastFourierTransform(const std::complex<double>* pcSamples, size_t nCount)
{
    std::vector<Complex> vecOut;
    if (!pcSamples || nCount == 0 || (nCount & (nCount - 1)) != 0)
        return vecOut;

    std::vector<Complex> vecTwiddles(nCount);
    const double dStep = 2.0 * std::numbers::pi / static_cast<double>(nCount);
    for (size_t k = 0; k < nCount; ++k)
    {
        const double dAngle = dStep * static_cast<double>(k);
        vecTwiddles[k] = Complex(std::cos(dAngle), std::sin(dAngle));
    }
    vecOut.resize(nCount);
    vTransform(pcSamples, 1, nCount, vecOut.data(), vecTwiddles.data(), 1);
    return vecOut;
}
