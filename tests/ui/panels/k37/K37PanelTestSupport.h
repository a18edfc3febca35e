#pragma once
// Shared by the K37 panel tests: interface services that build the real control panel, a core with
// one K37 device of a chosen model (its panel at hand), synthetic mouse and key input, rendering
// and the gallery folder.

#include "ui/QtGraphicsSuite.h"
#include "../../QtTestSupport.h"
#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37UIServices.h"
#include "graphics/GraphicsContext.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace k37panel
{

// Builds the real panel for every device; the progress dialogs are not shown.
class CPanelUIServices : public IK37UIServices
{
public:
    CPanelUIServices() { m_pcPrevious = pcSetK37UIServices(this); }
    ~CPanelUIServices() override { pcSetK37UIServices(m_pcPrevious); }
    IK37Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override
    {
        return new CK37ControlPanel(&static_cast<CK37Device&>(cDevice), pCore);
    }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }

private:
    IK37UIServices* m_pcPrevious = nullptr;
};

struct CRecordedUndo
{
    CBaseControlPanel* pcOwner;
    std::vector<CParamValue> vecValues;
};

class K37PanelTest : public CQtGraphicsSuite
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcCore->m_bOnline = true; // no sockets: only the command handler looks at it
        m_fnPreviousRecorder = CBaseControl::fnSetUndoRecorder(
            [this](CBaseControlPanel* p, std::vector<CParamValue>&& v) {
                m_vecUndo.push_back({p, std::move(v)});
            });
        m_pcDevice = pcAdd(lModel());
        // The panel tests run at 48 kHz (all views and labels) unless a test says otherwise, as
        // after the device reported its rate.
        m_pcDevice->m_sDeviceInfo.m_ulSampleRate = 48000;
        panel().vSetSampleRate(48000);
        m_cPlatform.vClearMessages();
    }
    void TearDown() override
    {
        CBaseControl::fnSetUndoRecorder(m_fnPreviousRecorder);
        QCoreApplication::processEvents();
        m_pcCore.reset();
    }

    virtual int32_t lModel() const { return 201; }

    CK37Device* pcAdd(int32_t lModel)
    {
        auto* p = new CK37Device(m_pcCore.get(), lModel, ++m_lNextId, CXPString("Stage Left"));
        m_pcCore->vAddDevice(p, 0, false);
        p->vBuildControlPanel(); // as opening it does
        return p;
    }

    CK37ControlPanel& panel() { return *static_cast<CK37ControlPanel*>(m_pcDevice->pcGetControlPanel()); }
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
    void vResize(int32_t w, int32_t h) { panel().vResize(CXPRect{0, 0, w, h}); }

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

    static void vSaveToGallery(const char* pchName, const QImage& cImage)
    {
        const QByteArray strDir = qgetenv("VANTOR_GALLERY_DIR");
        QDir cDir(strDir.isEmpty() ? QDir::current().filePath(QStringLiteral("gallery"))
                                   : QString::fromUtf8(strDir));
        cDir.mkpath(QStringLiteral("."));
        cImage.save(cDir.filePath(QString::fromUtf8(pchName) + QStringLiteral(".png")));
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CPanelUIServices m_cServices;
    CK37Device* m_pcDevice = nullptr; // owned by the core
    int32_t m_lNextId = 0;
    std::vector<CRecordedUndo> m_vecUndo;
    CBaseControl::UndoRecorder m_fnPreviousRecorder;
};

inline bool bSameRect(const CXPRect& a, const CXPRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline ::testing::AssertionResult bRectIs(const CXPRect& r, int32_t l, int32_t t, int32_t rt, int32_t b)
{
    if (bSameRect(r, CXPRect{l, t, rt, b}))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rect is {" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}, expected {"
           << l << ", " << t << ", " << rt << ", " << b << "}";
}

} // namespace k37panel
