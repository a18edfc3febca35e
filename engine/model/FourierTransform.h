#pragma once
// Complex discrete Fourier transform of power-of-two length, used by the equaliser graphs to turn
// FIR coefficients (1024 taps) into a frequency response.

#include <complex>
#include <cstddef>
#include <vector>

// X[k] = sum over n of x[n] * e^(+2 pi i k n / N), unscaled (radix 2, decimation in time).
// N must be a power of two; for N = 0 or any other length the result is empty.
// std::complex<double> has the layout of a pair of doubles, so interleaved re/im arrays can be
// passed directly.
std::vector<std::complex<double>> vFastFourierTransform(const std::complex<double>* pcSamples, size_t nCount);
