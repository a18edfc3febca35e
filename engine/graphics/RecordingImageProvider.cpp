/*
 * Answers image requests from two maps filled by the test and hands out recording contexts in
 * place of real bitmaps. A lookup builds a new picture from the stored size and colour on each
 * call, or gives null for a key that was not registered. Bitmap requests are logged first, then
 * refused or served according to the two failure switches.
 */
#include "graphics/RecordingImageProvider.h"

#include "graphics/RecordingContext.h"

namespace
{
// Bitmap contexts whose pictures refuse to blur.
class CNoBlurRecordingContext : public CRecordingContext
{
public:
    using CRecordingContext::CRecordingContext;
    std::unique_ptr<IGraphicsImage> pcCreateImage() override
    {
        // The base class makes the picture. The cast is checked, so a null result or another image
        // type passes through unchanged.
        std::unique_ptr<IGraphicsImage> pcImage = CRecordingContext::pcCreateImage();
        if (auto* pcRecorded = dynamic_cast<CRecordedImage*>(pcImage.get()))
            pcRecorded->m_bBlurFails = true;
        return pcImage;
    }
};
} // namespace

void CRecordingImageProvider::vAddNamed(const std::string& strName, int32_t nWidth, int32_t nHeight,
                                        uint32_t ulARGB)
{
    // Registering the same name again replaces the earlier entry.
    m_mapNamed[strName] = {nWidth, nHeight, ulARGB};
}

void CRecordingImageProvider::vAddFile(const std::string& strPath, int32_t nWidth, int32_t nHeight,
                                       uint32_t ulARGB)
{
    m_mapFiles[strPath] = {nWidth, nHeight, ulARGB};
}

std::unique_ptr<IGraphicsImage> CRecordingImageProvider::pcLoadNamed(const std::string& strName)
{
    auto it = m_mapNamed.find(strName);
    if (it == m_mapNamed.end())
        return nullptr;
    return std::make_unique<CRecordedImage>(strName, it->second.nWidth, it->second.nHeight,
                                            it->second.ulARGB);
}

std::unique_ptr<IGraphicsImage> CRecordingImageProvider::pcLoadFile(const std::string& strPath)
{
    auto it = m_mapFiles.find(strPath);
    if (it == m_mapFiles.end())
        return nullptr;
    return std::make_unique<CRecordedImage>(strPath, it->second.nWidth, it->second.nHeight,
                                            it->second.ulARGB);
}

std::unique_ptr<IGraphicsContext> CRecordingImageProvider::pcCreateBitmapContext(int32_t nWidth,
                                                                                 int32_t nHeight)
{
    // Logged before the checks, so refused requests, such as 0 x 0, are recorded too.
    m_vecBitmapSizes.emplace_back(nWidth, nHeight);
    if (m_bFailBitmaps || nWidth <= 0 || nHeight <= 0)
        return nullptr;
    if (m_bFailBlur)
        return std::make_unique<CNoBlurRecordingContext>(nWidth, nHeight);
    return std::make_unique<CRecordingContext>(nWidth, nHeight);
}
