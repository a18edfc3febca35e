#pragma once
// A stand-in picture for tests: a name, a size and one colour for every pixel (or a function of
// the position). Pictures made from a recording bitmap context carry the calls drawn into it;
// blurred copies remember the radius.

#include "graphics/GraphicsImage.h"
#include "graphics/RecordingContext.h"

#include <functional>
#include <string>
#include <vector>

class CRecordedImage : public IGraphicsImage
{
public:
    CRecordedImage(std::string strName, int32_t nWidth, int32_t nHeight, uint32_t ulARGB = 0xFFFFFFFF);

    int32_t nGetWidth() const override { return m_nWidth; }
    int32_t nGetHeight() const override { return m_nHeight; }
    bool bGetPixel(uint32_t x, uint32_t y, uint32_t& ulARGB) const override;
    // A copy named "blur(<name>)"; null while m_bBlurFails is set.
    std::unique_ptr<IGraphicsImage> pcCreateBlurred(double dRadius) const override;

    std::string m_strName;
    int32_t m_nWidth;
    int32_t m_nHeight;
    uint32_t m_ulARGB;
    // When set, the colour of pixel (x, y from the top) instead of m_ulARGB.
    std::function<uint32_t(uint32_t, uint32_t)> m_fnPixel;
    bool m_bBlurFails = false;
    double m_dBlurRadius = 0.0;        // of the blur that made this copy
    std::vector<CDrawCall> m_vecCalls; // drawn into the bitmap this picture was made from
};
