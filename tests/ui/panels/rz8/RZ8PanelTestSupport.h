#pragma once
// Shared by the RZ8 panel tests: the family's real interface services, a core with one RZ8 device
// of a chosen model (its panel at hand), the model object factory so that undo steps replay,
// synthetic mouse input, rendering and the gallery folder.

#include "ui/QtGraphicsSuite.h"
#include "../../QtTestSupport.h"
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8Device.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8QtUIServices.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>

namespace rz8panel
{

class RZ8PanelTest : public CQtGraphicsSuite
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousServices = pcSetRZ8UIServices(&m_cServices);
        m_pcCore = std::make_unique<CCore>();
        m_pcCore->m_bOnline = true; // no sockets: only the command handler looks at it
        m_pcDevice = pcAdd(lModel());
        m_cPlatform.vClearMessages();
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_pcCore.reset();
        pcSetRZ8UIServices(m_pcPreviousServices);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    virtual int32_t lModel() const { return RZ8_MODEL_GF73; }

    CRZ8Device* pcAdd(int32_t lModel)
    {
        auto* p = new CRZ8Device(m_pcCore.get(), lModel, ++m_lNextId, CXPString("Stage Left"));
        m_pcCore->vAddDevice(p, 0, false);
        p->vBuildControlPanel(); // as opening it does
        return p;
    }

    CRZ8ControlPanel& panel() { return *static_cast<CRZ8ControlPanel*>(m_pcDevice->pcGetControlPanel()); }
    int32_t id() const { return m_pcDevice->m_ulDeviceId; }

    // A device-level command through the core, as a control sends it.
    void vCommand(int32_t lMethod, int32_t lEx1 = 0, int32_t lEx2 = 0, uint32_t ulValue = 1)
    {
        CParamValue v(ParamRef{id(), -1, 0, lMethod, lEx1, lEx2});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ulValue;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr,
                                   CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
    }

    std::vector<CXPRect> vecMouse(int32_t nType, int32_t x, int32_t y)
    {
        std::vector<CXPRect> vecDirty;
        panel().vOnMouse(nType, CXPPoint{x, y}, 0, vecDirty, 0);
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
    // The view's size changes as the hosting view's does: the size stored, then the layout.
    void vResize(int32_t w, int32_t h)
    {
        panel().vSetViewSize(w, h);
        panel().vResize(CXPRect{0, 0, w, h});
    }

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

    static void vSaveToGallery(const char* pchName, const QImage& cImage)
    {
        const QByteArray strDir = qgetenv("VANTOR_GALLERY_DIR");
        QDir cDir(strDir.isEmpty() ? QDir::current().filePath(QStringLiteral("gallery"))
                                   : QString::fromUtf8(strDir));
        cDir.mkpath(QStringLiteral("."));
        cImage.save(cDir.filePath(QString::fromUtf8(pchName) + QStringLiteral(".png")));
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    CRZ8QtUIServices m_cServices;
    IRZ8UIServices* m_pcPreviousServices = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8Device* m_pcDevice = nullptr; // owned by the core
    int32_t m_lNextId = 0;
};

inline ::testing::AssertionResult bRectIs(const CXPRect& r, int32_t l, int32_t t, int32_t rt, int32_t b)
{
    if (r.left == l && r.top == t && r.right == rt && r.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rect is {" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}, expected {"
           << l << ", " << t << ", " << rt << ", " << b << "}";
}

} // namespace rz8panel
