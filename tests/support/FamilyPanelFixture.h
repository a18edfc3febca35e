#pragma once
// The fixture of a family's panel tests: a core with one device of the family (of the model the test
// names), its control panel built as opening it does, synthetic mouse input, rendering and the gallery
// folder. A family's fixture derives from it, installs its interface services (and whatever else its
// panel needs) and adds its own helpers (tests/ui/panels/k37/K37PanelTestSupport.h,
// tests/ui/panels/rz8/RZ8PanelTestSupport.h).

#include "core/Core.h"
#include "foundation/XPString.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "support/GalleryDir.h"
#include "ui/QtGraphicsSuite.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

template <class TDevice, class TPanel> class CFamilyPanelFixture : public CQtGraphicsSuite
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcCore->m_bOnline = true; // no sockets: only the command handler looks at it
        m_pcDevice = pcAdd(lModel());
        m_cPlatform.vClearMessages();
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_pcCore.reset();
    }

    virtual int32_t lModel() const = 0;

    TDevice* pcAdd(int32_t lModel)
    {
        auto* p = new TDevice(m_pcCore.get(), lModel, ++m_lNextId, CXPString("Stage Left"));
        m_pcCore->vAddDevice(p, 0, false);
        p->vBuildControlPanel(); // as opening it does
        return p;
    }

    TPanel& panel() { return *static_cast<TPanel*>(m_pcDevice->pcGetControlPanel()); }
    int32_t id() const { return m_pcDevice->m_ulDeviceId; }

    // A mouse event at the panel, as the hosting view hands it on.
    std::vector<CXPRect> vecMouse(int32_t nType, int32_t x, int32_t y, int32_t nWheel = 0)
    {
        std::vector<CXPRect> vecDirty;
        panel().vOnMouse(nType, CXPPoint{x, y}, 0, vecDirty, nWheel);
        return vecDirty;
    }
    // A click in the middle of a control.
    void vClick(CBaseControl* pc)
    {
        const CXPRect& r = pc->m_cRect;
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        vecMouse(MOUSE_MOVE, x, y);
        vecMouse(MOUSE_LEFT_DOWN, x, y);
        vecMouse(MOUSE_LEFT_UP, x, y);
    }

    // The panel's whole area painted as the hosting view paints it.
    QImage cRender()
    {
        const int32_t w = panel().m_cViewSize.x, h = panel().m_cViewSize.y;
        QImage cImage(w, h, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(Qt::black);
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        panel().vPaint(cContext, CXPRect{0, 0, w, h});
        return cImage;
    }

    // The gallery folder (support/GalleryDir.h).
    static void vSaveToGallery(const char* pchName, const QImage& cImage)
    {
        const QDir cDir = cGalleryDir();
        cImage.save(cDir.filePath(QString::fromUtf8(pchName) + QStringLiteral(".png")));
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    TDevice* m_pcDevice = nullptr; // owned by the core
    int32_t m_lNextId = 0;
};

// A rectangle against its four sides, naming what it was.
inline ::testing::AssertionResult bRectIs(const CXPRect& r, int32_t l, int32_t t, int32_t rt, int32_t b)
{
    if (r.left == l && r.top == t && r.right == rt && r.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rect is {" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}, expected {"
           << l << ", " << t << ", " << rt << ", " << b << "}";
}
