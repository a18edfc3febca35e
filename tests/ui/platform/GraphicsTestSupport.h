#pragma once
// Shared by the drawing tests: Qt drawing installed for the test, rendering into images, reading
// where ink landed, and saving renderings to the build folder's gallery for a person to look at.

#include "ui/QtGraphicsSuite.h"
#include "../QtTestSupport.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>
#include <functional>

class QtDrawingTest : public CQtGraphicsSuite
{
protected:
    // Renders on an opaque background and saves the result as gallery/<name>.png.
    static QImage cRender(const char* pchName, int w, int h,
                          const std::function<void(IGraphicsContext&)>& fnDraw,
                          QColor cBackground = Qt::white)
    {
        QImage cImage(w, h, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(cBackground);
        {
            QPainter cPainter(&cImage);
            CQtGraphicsContext cContext(&cPainter);
            fnDraw(cContext);
        }
        vSaveToGallery(pchName, cImage);
        return cImage;
    }

    static void vSaveToGallery(const char* pchName, const QImage& cImage)
    {
        const QDir cDir = cGalleryDir();
        cImage.save(cDir.filePath(QString::fromUtf8(pchName) + QStringLiteral(".png")));
    }

    // Bounding box of the pixels that differ from the background by more than a little.
    static QRect cInkBounds(const QImage& cImage, QColor cBackground = Qt::white, int nThreshold = 60)
    {
        QRect r;
        for (int y = 0; y < cImage.height(); ++y)
            for (int x = 0; x < cImage.width(); ++x)
                if (nDistance(cImage.pixelColor(x, y), cBackground) > nThreshold)
                    r = r.united(QRect(x, y, 1, 1));
        return r;
    }

    static int nDistance(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) +
               std::abs(a.alpha() - b.alpha());
    }

    static ::testing::AssertionResult bColourNear(const QImage& cImage, int x, int y, QColor cExpected,
                                                  int nTolerance = 6)
    {
        const QColor c = cImage.pixelColor(x, y);
        if (std::abs(c.red() - cExpected.red()) <= nTolerance &&
            std::abs(c.green() - cExpected.green()) <= nTolerance &&
            std::abs(c.blue() - cExpected.blue()) <= nTolerance &&
            std::abs(c.alpha() - cExpected.alpha()) <= nTolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is (" << c.red() << ", " << c.green() << ", " << c.blue()
               << ", " << c.alpha() << "), expected (" << cExpected.red() << ", " << cExpected.green() << ", "
               << cExpected.blue() << ", " << cExpected.alpha() << ")";
    }
};
