#pragma once
// Pictures for the drawing code: named assets are the SVG (or PNG) files of the application's
// images, compiled into the program; further folders can be searched after them. Files are
// decoded by suffix (SVG) or by Qt's image readers. Bitmap contexts are QImage surfaces.

#include "graphics/ImageProvider.h"

#include <QString>
#include <QStringList>

class CQtImageProvider : public IImageProvider
{
public:
    CQtImageProvider();

    // Folders searched for "<name>.svg" and "<name>.png" after the compiled-in images.
    void vAddSearchFolder(const QString& strFolder);

    std::unique_ptr<IGraphicsImage> pcLoadNamed(const std::string& strName) override;
    std::unique_ptr<IGraphicsImage> pcLoadFile(const std::string& strPath) override;
    std::unique_ptr<IGraphicsContext> pcCreateBitmapContext(int32_t nWidth, int32_t nHeight) override;
    float fGetBackingScaleFactor() override;

    // Largest side of a bitmap context; larger requests get none.
    static constexpr int32_t MAX_BITMAP_SIDE = 16384;

private:
    QStringList m_vecFolders;
};
