/*
 * Pairs a picture with a painter on it and lends that painter to the base class, whose drawing
 * calls then land in the picture. A size of zero or less, or a failed allocation, leaves the
 * picture null and no painter attached. Both image methods then return null.
 */
#include "platform/QtBitmapContext.h"

#include "platform/PictureMemory.h"
#include "platform/QtImage.h"

#include <QPainter>

CQtBitmapContext::CQtBitmapContext(int32_t nWidth, int32_t nHeight) : CQtGraphicsContext(nullptr)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    m_cImage = CPictureMemory::cMakeImage(QSize(nWidth, nHeight), QImage::Format_ARGB32_Premultiplied);
    if (m_cImage.isNull())
        return; // too large to allocate
    // The pixels arrive unset: a reused block still holds an earlier picture.
    m_cImage.fill(Qt::transparent);
    m_pcOwnPainter = std::make_unique<QPainter>(&m_cImage);
    vAttach(m_pcOwnPainter.get());
}

CQtBitmapContext::~CQtBitmapContext()
{
    if (m_pcOwnPainter)
        m_pcOwnPainter->end();
}

std::unique_ptr<IGraphicsImage> CQtBitmapContext::pcCreateImage()
{
    if (m_cImage.isNull())
        return nullptr;
    // A deep copy, so drawing can go on here without changing the returned picture.
    return std::make_unique<CQtImage>(m_cImage.copy());
}

std::unique_ptr<IGraphicsImage> CQtBitmapContext::pcFinishImage()
{
    if (m_cImage.isNull())
        return nullptr;
    // The painter ends first, so that no later call can draw into the picture's pixels.
    vAttach(nullptr);
    if (m_pcOwnPainter)
        m_pcOwnPainter->end();
    m_pcOwnPainter.reset();
    return std::make_unique<CQtImage>(std::move(m_cImage));
}
