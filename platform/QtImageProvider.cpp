/*
 * Serves pictures by asset name or by file path, and makes blank drawing surfaces; a request that
 * cannot be met gets null. A name is tried against a list of folders that starts with the
 * compiled-in images, while a path goes straight to the same decoder. The folder list is the only
 * state and it only grows.
 */
#include "platform/QtImageProvider.h"

#include "platform/QtBitmapContext.h"
#include "platform/QtImage.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

CQtImageProvider::CQtImageProvider()
{
    m_vecFolders << QStringLiteral(":/images");
}

void CQtImageProvider::vAddSearchFolder(const QString& strFolder)
{
    if (!strFolder.isEmpty())
        m_vecFolders << strFolder;
}

std::unique_ptr<IGraphicsImage> CQtImageProvider::pcLoadNamed(const std::string& strName)
{
    const QString str = QString::fromUtf8(strName.data(), static_cast<qsizetype>(strName.size()));
    // Asset names are plain names, never paths.
    if (str.isEmpty() || str.contains(QLatin1Char('/')) || str.contains(QLatin1Char('\\')) ||
        str.startsWith('.'))
        return nullptr;
    // Folder order outranks suffix: "knob" tries :/images/knob.svg, then :/images/knob.png, then
    // the added folders. An added folder therefore fills in missing names and does not replace a
    // picture that loads from the compiled-in ones.
    for (const QString& strFolder : m_vecFolders)
        for (const char* pchSuffix : {".svg", ".png"})
            if (std::unique_ptr<CQtImage> pcImage =
                    CQtImage::pcLoad(QDir(strFolder).filePath(str + pchSuffix)))
                return pcImage;
    return nullptr;
}

std::unique_ptr<IGraphicsImage> CQtImageProvider::pcLoadFile(const std::string& strPath)
{
    if (strPath.empty())
        return nullptr;
    return CQtImage::pcLoad(QString::fromUtf8(strPath.data(), static_cast<qsizetype>(strPath.size())));
}

std::unique_ptr<IGraphicsContext> CQtImageProvider::pcCreateBitmapContext(int32_t nWidth, int32_t nHeight)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > MAX_BITMAP_SIDE || nHeight > MAX_BITMAP_SIDE)
        return nullptr;
    auto pcBitmap = std::make_unique<CQtBitmapContext>(nWidth, nHeight);
    if (!pcBitmap->bIsValid())
        return nullptr;
    return pcBitmap;
}

float CQtImageProvider::fGetBackingScaleFactor()
{
    // Screens exist only under a GUI application; with a plain core application, or none, the
    // scale is 1.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 1.0f;
    const QScreen* pcScreen = QGuiApplication::primaryScreen();
    return pcScreen ? static_cast<float>(pcScreen->devicePixelRatio()) : 1.0f;
}
