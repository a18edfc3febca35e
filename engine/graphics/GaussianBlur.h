#pragma once
// Gaussian blur of a premultiplied four-channel 8-bit picture, in place. Pixels outside the
// picture count as transparent, so edges fade as if the picture had been blurred on an endless
// clear ground and then cropped back to its own extent. The channel order does not matter.

#include <cstdint>

// dSigma is the standard deviation in pixels; the kernel reaches 3 sigma. Nothing happens for
// a sigma of 0 or less or an empty picture. nStride is the byte distance between rows
// (at least 4 * nWidth).
void vGaussianBlurPremultiplied(uint8_t* pchPixels, int32_t nWidth, int32_t nHeight, int32_t nStride,
                                double dSigma);
