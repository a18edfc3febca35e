/*
 * Holds a picture as premultiplied 32-bit pixels, given ready made or rendered from an SVG. An
 * SVG's pixels at its natural size are made on the first call of cGetImage, which the pixel reads,
 * the blur and the conversion to QImage go through. Drawing an SVG instead renders it at the size
 * it covers on the device and keeps a short list of such renderings, most recently used first.
 * Pictures without an SVG, and SVGs landing too large, are drawn by scaling the natural-size
 * pixels.
 */
#include "platform/QtImage.h"

#include "graphics/GaussianBlur.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace
{
QImage cRenderSvg(QSvgRenderer& cSvg, const QSize& cSize)
{
    QImage cImage(cSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, and the SVG paints only where it has shapes.
    cImage.fill(Qt::transparent);
    {
        // Scoped so that painting has ended before the image is handed out.
        QPainter cPainter(&cImage);
        cPainter.setRenderHint(QPainter::Antialiasing, true);
        cSvg.render(&cPainter, QRectF(QPointF(0, 0), QSizeF(cSize)));
    }
    return cImage;
}

// A picture drawn into r, smoothed unless it lands one to one on whole device pixels: then no
// pixel needs sampling, and unsmoothed Qt copies the rows straight, where smoothed it goes through
// its span filler and hands tall pictures to its thread pool (four times the time for a panel-sized
// picture, and a wait on other threads).
void vDrawPictureInto(QPainter& cPainter, const QRectF& r, const QImage& cImage)
{
    const QTransform& cToDevice = cPainter.deviceTransform();
    bool bOneToOne = false;
    // Rotation and shear are ruled out by the type, mirroring by the signs: mapRect gives a
    // mirrored rectangle the same positive size, so it would pass for one to one below.
    if (cToDevice.type() <= QTransform::TxScale && cToDevice.m11() > 0 && cToDevice.m22() > 0)
    {
        const QRectF rDevice = cToDevice.mapRect(r);
        auto bWhole = [](qreal d) { return std::abs(d - std::round(d)) < 1e-6; };
        // A 100 by 50 picture drawn into (10, 20, 50, 25) at scale 2 lands on (20, 40, 100, 50)
        // and is copied; starting at x = 10.25 it lands at 20.5 and is smoothed.
        bOneToOne = bWhole(rDevice.left()) && bWhole(rDevice.top()) &&
                    std::abs(rDevice.width() - cImage.width()) < 1e-6 &&
                    std::abs(rDevice.height() - cImage.height()) < 1e-6;
    }
    // The hint stays changed on the painter, so the caller saves and restores around this.
    cPainter.setRenderHint(QPainter::SmoothPixmapTransform, !bOneToOne);
    cPainter.drawImage(r, cImage);
}
} // namespace

CQtImage::CQtImage(QImage cImage, std::shared_ptr<QSvgRenderer> pcSvg)
    : m_cImage(cImage.convertToFormat(QImage::Format_ARGB32_Premultiplied)), m_pcSvg(std::move(pcSvg))
{
    m_cSize = m_cImage.size();
    // Uses up the flag, so that cGetImage returns these pixels and never renders over them or
    // reaches for an SVG that may be null.
    std::call_once(m_cRendered, [] {});
}

// pcSvg must not be null: cGetImage renders from it later. Until then only the size is known.
CQtImage::CQtImage(std::shared_ptr<QSvgRenderer> pcSvg, const QSize& cSize)
    : m_cSize(cSize), m_pcSvg(std::move(pcSvg))
{
}

CQtImage::~CQtImage() = default;

const QImage& CQtImage::cGetImage() const
{
    // Threads that arrive during the first rendering wait for it, then share its result.
    std::call_once(m_cRendered, [this] { m_cImage = cRenderSvg(*m_pcSvg, m_cSize); });
    return m_cImage;
}

int32_t CQtImage::nGetWidth() const
{
    return m_cSize.width();
}

int32_t CQtImage::nGetHeight() const
{
    return m_cSize.height();
}

bool CQtImage::bGetPixel(uint32_t x, uint32_t y, uint32_t& ulARGB) const
{
    // Tested against the stored size first, so a position outside does not set off a rendering.
    // The second test covers an image that came out null. ulARGB is left alone on false.
    if (x >= static_cast<uint32_t>(m_cSize.width()) || y >= static_cast<uint32_t>(m_cSize.height()))
        return false;
    const QImage& cImage = cGetImage();
    if (x >= static_cast<uint32_t>(cImage.width()) || y >= static_cast<uint32_t>(cImage.height()))
        return false;
    // Callers get straight alpha: a stored 0x80800000 comes back as 0x80FF0000.
    ulARGB = qUnpremultiply(cImage.pixel(static_cast<int>(x), static_cast<int>(y)));
    return true;
}

std::unique_ptr<IGraphicsImage> CQtImage::pcCreateBlurred(double dRadius) const
{
    if (cGetImage().isNull())
        return nullptr;
    // The blur works in place, so it gets its own pixels. The result carries no SVG, and vDraw
    // scales it like any other raster picture.
    QImage cCopy = cGetImage().copy();
    if (cCopy.isNull())
        return nullptr;
    vGaussianBlurPremultiplied(cCopy.bits(), cCopy.width(), cCopy.height(),
                               static_cast<int32_t>(cCopy.bytesPerLine()), dRadius);
    return std::make_unique<CQtImage>(cCopy);
}

void CQtImage::vDraw(QPainter& cPainter, const QRectF& r) const
{
    if (m_cSize.isEmpty() || r.isEmpty())
        return;
    cPainter.save();
    if (m_pcSvg)
    {
        // Render at the size the picture lands on the device, then draw that one-to-one.
        const QRectF rDevice = cPainter.deviceTransform().mapRect(r);
        // The small subtraction keeps rounding noise from adding a pixel: 64.0000001 gives 64,
        // while 64.3 gives 65. A picture thinner than a pixel still gets one.
        const QSize cSize(std::max(1, static_cast<int>(std::ceil(rDevice.width() - 1e-6))),
                          std::max(1, static_cast<int>(std::ceil(rDevice.height() - 1e-6))));
        if (cSize.width() <= 8192 && cSize.height() <= 8192)
        {
            auto it = std::find_if(m_vecSizedRenderings.begin(), m_vecSizedRenderings.end(),
                                   [&cSize](const QImage& c) { return c.size() == cSize; });
            if (it == m_vecSizedRenderings.end())
            {
                // The last entry is the one unused for longest; dropping it before the insertion
                // keeps the list within its limit.
                if (m_vecSizedRenderings.size() >= MAX_SIZED_RENDERINGS)
                    m_vecSizedRenderings.pop_back();
                it = m_vecSizedRenderings.insert(m_vecSizedRenderings.begin(), cRenderSvg(*m_pcSvg, cSize));
            }
            else if (it != m_vecSizedRenderings.begin())
            {
                // Moves the match to the front and keeps the order of the rest: A, B, C with C
                // matched becomes C, A, B.
                std::rotate(m_vecSizedRenderings.begin(), it, it + 1);
                it = m_vecSizedRenderings.begin();
            }
            vDrawPictureInto(cPainter, r, *it);
            cPainter.restore();
            return;
        }
    }
    // Reached by an SVG only when a side would exceed 8192 device pixels; its natural-size
    // rendering is then stretched.
    vDrawPictureInto(cPainter, r, cGetImage());
    cPainter.restore();
}

std::unique_ptr<CQtImage> CQtImage::pcLoad(const QString& strPath)
{
    const QFileInfo cInfo(strPath);
    if (!cInfo.isFile())
        return nullptr;
    if (cInfo.suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0)
    {
        auto pcSvg = std::make_shared<QSvgRenderer>(strPath);
        const QSize cSize = pcSvg->defaultSize();
        // The natural size is bounded here because cGetImage later allocates it in full, up to 256
        // MiB at 8192 by 8192.
        if (!pcSvg->isValid() || cSize.isEmpty() || cSize.width() > 8192 || cSize.height() > 8192)
            return nullptr;
        return std::unique_ptr<CQtImage>(new CQtImage(pcSvg, cSize));
    }
    QImageReader cReader(strPath);
    QImage cImage = cReader.read();
    if (cImage.isNull())
        return nullptr;
    return std::make_unique<CQtImage>(cImage);
}

QImage CQtImage::cToQImage(const IGraphicsImage& cImage)
{
    // The returned QImage shares its pixels with the picture until one of them is written to.
    if (const auto* pcOurs = dynamic_cast<const CQtImage*>(&cImage))
        return pcOurs->cGetImage();
    const int32_t nWidth = cImage.nGetWidth(), nHeight = cImage.nGetHeight();
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 8192 || nHeight > 8192)
        return QImage();
    QImage cResult(nWidth, nHeight, QImage::Format_ARGB32);
    for (int32_t y = 0; y < nHeight; ++y)
        for (int32_t x = 0; x < nWidth; ++x)
        {
            // Zero beforehand, so a pixel that bGetPixel declines ends up transparent. Values go
            // in with straight alpha, as bGetPixel gives them above, and are premultiplied
            // together at the end.
            uint32_t ulARGB = 0;
            cImage.bGetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y), ulARGB);
            cResult.setPixel(x, y, ulARGB);
        }
    return cResult.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
