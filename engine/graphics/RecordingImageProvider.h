#pragma once
// An image provider for tests: named assets and files are whatever the test registers, bitmap
// contexts are recording contexts. Install it with pcSetImageProvider.

#include "graphics/ImageProvider.h"
#include "graphics/RecordedImage.h"

#include <map>
#include <utility>
#include <vector>

class CRecordingImageProvider : public IImageProvider
{
public:
    // Registers a picture under an asset name (or, with vAddFile, a file path).
    void vAddNamed(const std::string& strName, int32_t nWidth, int32_t nHeight, uint32_t ulARGB = 0xFFFFFFFF);
    void vAddFile(const std::string& strPath, int32_t nWidth, int32_t nHeight, uint32_t ulARGB = 0xFFFFFFFF);

    std::unique_ptr<IGraphicsImage> pcLoadNamed(const std::string& strName) override;
    std::unique_ptr<IGraphicsImage> pcLoadFile(const std::string& strPath) override;
    std::unique_ptr<IGraphicsContext> pcCreateBitmapContext(int32_t nWidth, int32_t nHeight) override;
    float fGetBackingScaleFactor() override { return m_fBackingScale; }

    float m_fBackingScale = 1.0f;
    bool m_bFailBitmaps = false;                               // pcCreateBitmapContext answers null
    bool m_bFailBlur = false;                                  // pictures made from bitmaps cannot be blurred
    std::vector<std::pair<int32_t, int32_t>> m_vecBitmapSizes; // every bitmap asked for

private:
    struct CEntry
    {
        int32_t nWidth;
        int32_t nHeight;
        uint32_t ulARGB;
    };
    std::map<std::string, CEntry> m_mapNamed;
    std::map<std::string, CEntry> m_mapFiles;
};
