/*
 * Answers pixel queries from a function or a single colour, and makes blurs by relabelling a copy.
 */
#include "graphics/RecordedImage.h"

CRecordedImage::CRecordedImage(std::string strName, int32_t nWidth, int32_t nHeight, uint32_t ulARGB)
    : m_strName(std::move(strName)), m_nWidth(nWidth), m_nHeight(nHeight), m_ulARGB(ulARGB)
{
}

bool CRecordedImage::bGetPixel(uint32_t x, uint32_t y, uint32_t& ulARGB) const
{
    // The sign test comes first: a size of -1 cast to unsigned would admit nearly every position.
    if (m_nWidth <= 0 || m_nHeight <= 0 || x >= static_cast<uint32_t>(m_nWidth) ||
        y >= static_cast<uint32_t>(m_nHeight))
        return false;
    ulARGB = m_fnPixel ? m_fnPixel(x, y) : m_ulARGB;
    return true;
}

std::unique_ptr<IGraphicsImage> CRecordedImage::pcCreateBlurred(double dRadius) const
{
    if (m_bBlurFails)
        return nullptr;
    // Calls and pixel colours are carried over unchanged.
    auto pcCopy = std::make_unique<CRecordedImage>(*this);
    pcCopy->m_strName = "blur(" + m_strName + ")";
    pcCopy->m_dBlurRadius = dRadius;
    return pcCopy;
}
