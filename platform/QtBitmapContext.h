#pragma once
// An off-screen RGBA surface (premultiplied, transparent at first) with the drawing interface;
// pcCreateImage takes a picture of it.

#include "platform/QtGraphicsContext.h"

#include <QImage>

#include <memory>

class QPainter;

class CQtBitmapContext : public CQtGraphicsContext
{
public:
    CQtBitmapContext(int32_t nWidth, int32_t nHeight);
    ~CQtBitmapContext() override;

    std::unique_ptr<IGraphicsImage> pcCreateImage() override;
    std::unique_ptr<IGraphicsImage> pcFinishImage() override;

    bool bIsValid() const { return !m_cImage.isNull(); }
    const QImage& cGetImage() const { return m_cImage; }

private:
    QImage m_cImage;
    std::unique_ptr<QPainter> m_pcOwnPainter;
};
