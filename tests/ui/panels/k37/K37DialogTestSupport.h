#pragma once
// Shared by the K37 preset list, menu and dialog tests: a core holding one real K37 device (no control panel
// of its own unless a test installs interface services), a bare panel to host single controls in
// a hosting view, rendering to the build folder's gallery, and pixel checks.

#include "ui/QtGraphicsSuite.h"
#include "../../QtTestSupport.h"
#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "platform/PanelHostView.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <vector>

namespace k37ui
{

// A panel that owns the controls given to it and paints only them on black.
class CBarePanel : public CBaseControlPanel
{
public:
    explicit CBarePanel(CCore* pCore) : CBaseControlPanel(pCore) {}
    ~CBarePanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("Bare"); }
    template <class T> T* pcAdd(T* p)
    {
        m_vecControls.push_back(p);
        return p;
    }
};

struct CRecordedUndoStep
{
    CBaseControlPanel* pcOwner = nullptr;
    std::vector<CParamValue> vecValues;
};

class K37UITest : public CQtGraphicsSuite
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcK37 = new CK37Device(m_pcCore.get(), m_lModel, 8, CXPString("Stage K37"));
        m_pcCore->vAddDevice(m_pcK37, 0, false);
        m_fnPreviousRecorder = CBaseControl::fnSetUndoRecorder(
            [this](CBaseControlPanel* p, std::vector<CParamValue>&& v) {
                m_vecUndo.push_back({p, std::move(v)});
            });
        m_cPlatform.vClearMessages();
    }
    void TearDown() override
    {
        vSettle();
        m_pcView.reset();
        m_pcPanel.reset();
        CBaseControl::fnSetUndoRecorder(m_fnPreviousRecorder);
        vSettle();
        m_pcCore.reset();
    }

    // A bare panel of w x h, shown in a hosting view when bHosted.
    CBarePanel& cPanel(int w, int h, bool bHosted)
    {
        m_pcPanel = std::make_unique<CBarePanel>(m_pcCore.get());
        m_pcPanel->vResize(CXPRect{0, 0, w, h});
        if (bHosted)
        {
            m_pcView = std::make_unique<CPanelHostView>();
            m_pcView->resize(w, h);
            m_pcView->vSetPanel(m_pcPanel.get());
            m_pcView->show();
            QCoreApplication::processEvents();
        }
        return *m_pcPanel;
    }

    std::vector<CXPRect> vecMouse(int32_t nType, int32_t x, int32_t y)
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(nType, CXPPoint{x, y}, 0, v, 0);
        return v;
    }

    // Lets queued ends of editing run and removed fields go.
    static void vSettle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    static QImage cRenderPanel(CBaseControlPanel& panel, int w, int h)
    {
        QImage cImage(w, h, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(QColor(40, 40, 40));
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        panel.vPaint(cContext, CXPRect{0, 0, w, h});
        return cImage;
    }

    static void vSaveToGallery(const char* pchName, const QImage& cImage)
    {
        const QDir cDir = cGalleryDir();
        cImage.save(cDir.filePath(QString::fromUtf8(pchName) + QStringLiteral(".png")));
    }
    static void vSaveWidget(const char* pchName, QWidget& w) { vSaveToGallery(pchName, w.grab().toImage()); }

    static ::testing::AssertionResult bColourNear(const QImage& cImage, int x, int y, QColor cExpected,
                                                  int nTolerance = 8)
    {
        const QColor c = cImage.pixelColor(x, y);
        if (std::abs(c.red() - cExpected.red()) <= nTolerance &&
            std::abs(c.green() - cExpected.green()) <= nTolerance &&
            std::abs(c.blue() - cExpected.blue()) <= nTolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is (" << c.red() << ", " << c.green() << ", " << c.blue()
               << "), expected (" << cExpected.red() << ", " << cExpected.green() << ", " << cExpected.blue()
               << ")";
    }

    CK37Device& k37() { return *m_pcK37; }
    void vUsePreset(uint32_t p, const char* pchName)
    {
        m_pcK37->m_ucPresetUsed[p] = 1;
        m_pcK37->m_sPresetMemoryInfo[p].vSetName(CXPString(pchName));
    }

    int32_t m_lModel = 201;
    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CK37Device* m_pcK37 = nullptr; // owned by the core
    std::unique_ptr<CBarePanel> m_pcPanel;
    std::unique_ptr<CPanelHostView> m_pcView;
    std::vector<CRecordedUndoStep> m_vecUndo;
    CBaseControl::UndoRecorder m_fnPreviousRecorder;
};

} // namespace k37ui
