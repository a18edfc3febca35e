#pragma once
// A decoded picture over QImage (premultiplied ARGB). Pictures from SVG files keep their renderer
// and are drawn from it at the size they are drawn, so icons stay sharp when scaled; the bitmap of
// the picture's own size serves pixel reads and is rendered when first asked for (a program's start
// loads many pictures it only ever draws at other sizes, or not before the first window shows).

#include "graphics/GraphicsImage.h"

#include <QImage>

#include <memory>
#include <mutex>
#include <vector>

class QPainter;
class QRectF;
class QSvgRenderer;

class CQtImage : public IGraphicsImage
{
public:
    explicit CQtImage(QImage cImage, std::shared_ptr<QSvgRenderer> pcSvg = nullptr);
    ~CQtImage() override;

    int32_t nGetWidth() const override;
    int32_t nGetHeight() const override;
    bool bGetPixel(uint32_t x, uint32_t y, uint32_t& ulARGB) const override;
    std::unique_ptr<IGraphicsImage> pcCreateBlurred(double dRadius) const override;

    // Draws the whole picture scaled into r with the painter's state (opacity, composition, clip).
    void vDraw(QPainter& cPainter, const QRectF& r) const;

    const QImage& cGetImage() const;

    // Decodes an SVG or bitmap file (by suffix: ".svg" is read as SVG). Null when it cannot be read.
    static std::unique_ptr<CQtImage> pcLoad(const QString& strPath);
    // The picture of any image of the drawing interface, read pixel by pixel if it is not ours.
    static QImage cToQImage(const IGraphicsImage& cImage);

private:
    // An SVG picture of this size, its bitmap rendered when first asked for.
    CQtImage(std::shared_ptr<QSvgRenderer> pcSvg, const QSize& cSize);

    QSize m_cSize;
    mutable QImage m_cImage;
    mutable std::once_flag m_cRendered;
    std::shared_ptr<QSvgRenderer> m_pcSvg;
    // The SVG rendered at the pixel sizes it was last drawn at, the latest first. One image is often
    // drawn at a few sizes a pixel apart (like buttons laid out with rounding): with one rendering
    // kept, every paint rendered it again for each of them.
    static constexpr size_t MAX_SIZED_RENDERINGS = 4;
    mutable std::vector<QImage> m_vecSizedRenderings;
};
