// A user's way to a device panel: Device > Add makes an offline K37 device, opening the device (what
// a double click on its tile does) shows its real control panel in a floating window, which draws it.

#include "ShellTestSupport.h"

#include "core/CoreMethods.h"
#include "core/Device.h"
#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"
#include "model/FilterObj.h"
#include "platform/QtGraphics.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37QtUIServices.h"
#include "ui/shell/ControlPanel.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QApplication>
#include <QMouseEvent>

namespace
{
// The application's drawing and K37 interface services, in place before the delegate starts and
// until after it has deleted the core (and with it the device's panel).
struct CK37Services
{
    CK37Services()
    {
        pcTestApp();
        m_pcGraphics = std::make_unique<CQtGraphics>();
        m_pcUI = std::make_unique<CK37QtUIServices>();
        m_pcPrevious = pcSetK37UIServices(m_pcUI.get());
        vRegisterK37Family();
    }
    ~CK37Services()
    {
        pcSetK37UIServices(m_pcPrevious);
        m_pcUI.reset();
        m_pcGraphics.reset();
    }
    std::unique_ptr<CQtGraphics> m_pcGraphics;
    std::unique_ptr<CK37QtUIServices> m_pcUI;
    IK37UIServices* m_pcPrevious = nullptr;
};

class K37ShellTest : public ShellTest
{
protected:
    CK37Services m_cK37; // constructed before SetUp, destroyed after TearDown

    // An offline K37 whose panel is open in its floating window, as a user opens it.
    CK37ControlPanel* pcOpenPanel()
    {
        CDevice* pDev = m_pcCore->pcCreateDevice(201, std::string());
        if (!pDev)
            return nullptr;
        m_pcK37 = dynamic_cast<CK37Device*>(pDev);
        pDev->vOpenControlPanel();
        vPump();
        if (m_pcDelegate->vecControlPanels().size() != 1)
            return nullptr;
        m_pcWindow = m_pcDelegate->vecControlPanels().front();
        m_pcView = m_pcWindow->panelSubView();
        return dynamic_cast<CK37ControlPanel*>(m_pcWindow->getPanel());
    }
    // What the window shows now, without painting anything itself.
    QImage cShown(const CXPRect& r) const
    {
        return m_pcView->cComposedPicture().copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // The sum curve's colour (grey 208), told apart from the white grid, the lighter handle rings
    // (229) and the green plot.
    static bool bCurvePixel(QRgb c)
    {
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        return r > 190 && r < 221 && std::abs(r - g) < 10 && std::abs(r - b) < 10;
    }
    // The highest and lowest curve pixel in a column of the shown picture (-1: none).
    std::pair<int, int> yCurveSpan(const CPEQControl* g, int x) const
    {
        const QImage img = m_pcView->cComposedPicture();
        const int yTop = g->m_cRect.top + g->m_cPlotRect.top + 1,
                  yBottom = g->m_cRect.top + g->m_cPlotRect.bottom - 1;
        int lo = -1, hi = -1;
        for (int y = yTop; y < yBottom; ++y)
            if (bCurvePixel(img.pixel(x, y)))
            {
                if (lo < 0)
                    lo = y;
                hi = y;
            }
        return {lo, hi};
    }
    // A mouse event at the window's view, as the user makes it.
    void vMouse(QEvent::Type t, QPoint p)
    {
        const Qt::MouseButton b = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, QPointF(p), QPointF(m_pcView->mapToGlobal(p)), b,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
        e.setTimestamp(m_ullTime += 1000); // never close enough to make a double click
        QApplication::sendEvent(m_pcView, &e);
    }
    // A click in the middle of a control.
    void vClick(const CBaseControl* pc)
    {
        const CXPRect& r = pc->m_cRect;
        const QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        vMouse(QEvent::MouseButtonPress, p);
        vMouse(QEvent::MouseButtonRelease, p);
        vPump();
    }
    static int yZero(CPEQControl* g) { return g->m_cRect.top + g->m_cPlotRect.top + g->nZeroLine(); }

    CK37Device* m_pcK37 = nullptr;
    ControlPanel* m_pcWindow = nullptr;
    CPanelHostView* m_pcView = nullptr;
    quint64 m_ullTime = 0;
};

QAction* pcAddEntry(QMenu* pMenu, int32_t lType)
{
    for (QAction* a : pMenu->actions())
    {
        if (QMenu* sub = a->menu())
        {
            if (QAction* found = pcAddEntry(sub, lType))
                return found;
        }
        else if (a->data().toInt() == lType)
            return a;
    }
    return nullptr;
}
} // namespace

TEST_F(K37ShellTest, DeviceMenuAddsAnOfflineK37WhosePanelOpensInAFloatingWindowAndDraws)
{
    // The main menu's Device > Add, as the user reaches it.
    QMenu* pDevice = m_pcDelegate->viewController()->pcDeviceMenu();
    ASSERT_NE(pDevice, nullptr);
    QMenu* pAdd = pDevice->actions().value(0) ? pDevice->actions().value(0)->menu() : nullptr;
    ASSERT_NE(pAdd, nullptr);
    QAction* pK37 = pcAddEntry(pAdd, 201);
    ASSERT_NE(pK37, nullptr);
    ASSERT_TRUE(pK37->isEnabled());
    pK37->trigger();
    vPump(); // 1000: main view and side bar redrawn
    ASSERT_EQ(m_pcCore->m_vecDevices.size(), 1u);
    CDevice* pDev = m_pcCore->m_vecDevices.front();
    EXPECT_FALSE(pDev->m_bConnected);
    EXPECT_EQ(pDev->pcGetControlPanel(), nullptr)
        << "a panel is built when first opened, not with its device";

    // Opening the device: the core sends 1005 and the window is there when the call returns.
    pDev->vOpenControlPanel();
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    ControlPanel* w = m_pcDelegate->vecControlPanels().front();
    auto* pPanel = dynamic_cast<CK37ControlPanel*>(w->getPanel());
    ASSERT_NE(pPanel, nullptr) << "the window hosts the device's K37 control panel";
    EXPECT_EQ(w->getPanel(), pDev->pcGetControlPanel());
    EXPECT_TRUE(pPanel->m_bOwnWindow);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), m_pcDelegate->viewController());
    EXPECT_EQ(w->panelName(),
              QStringLiteral("\"%1\"").arg(QString::fromStdString(pPanel->strGetTitle().m_strString)));
    EXPECT_EQ(w->size(), QSize(pPanel->m_cRequestedSize.x, pPanel->m_cRequestedSize.y));

    // The window draws the panel: its picture is far from one flat colour, and the view painted
    // the panel (not an empty background).
    vPump();
    EXPECT_FALSE(w->panelSubView()->cTakePaintLog().vecFull.empty());
    const QImage cImage = w->grab().toImage();
    ASSERT_FALSE(cImage.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < cImage.height(); y += 4)
        for (int x = 0; x < cImage.width(); x += 4)
            colours.insert(cImage.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "a drawn panel has controls, text and meters";
    // A grab shows the kept picture: nothing asked the panel to paint again.
    EXPECT_TRUE(w->panelSubView()->cTakePaintLog().vecFull.empty());

    // Opening it again brings the same window forward.
    pDev->vOpenControlPanel();
    EXPECT_EQ(m_pcDelegate->vecControlPanels().size(), 1);

    // Closing with the close button gives the panel back to the device.
    w->close();
    vPump();
    EXPECT_TRUE(m_pcDelegate->vecControlPanels().isEmpty());
    EXPECT_FALSE(pPanel->m_bOwnWindow);
    EXPECT_TRUE(m_pcCore->m_vecOpenPanels.empty());
}

TEST_F(K37ShellTest, TheEQViewAndTheThumbnailsDrawEveryBandFilterAndBypassChangeAsItHappens)
{
    CK37ControlPanel* p = pcOpenPanel();
    ASSERT_NE(p, nullptr);
    vClick(p->m_pcEQViewButton);
    ASSERT_EQ(p->nGetView(), CK37ControlPanel::VIEW_EQ);
    vClick(p->m_pcChannelSelectButton[0]);

    // Input A: +4.5 and +4.3 dB typed into the first two bands' boxes.
    p->m_pcInputBandGainText[0][0]->vSetValueFromText(CXPString("4.5"));
    p->m_pcInputBandGainText[0][1]->vSetValueFromText(CXPString("4.3"));
    vPump();
    ASSERT_EQ(m_pcK37->pcGetChannelObject(0, 0)->m_lGain, 450);
    CPEQControl* g = p->m_pcPEQGraph[0];
    // A column just beside the band's handle, where the boosted curve is still well above 0 dB.
    const int x0 = int(g->dFrequencyX(m_pcK37->pcGetChannelObject(0, 0)->m_ulFrequency / 100.0)) + 14;
    const int yTop = yCurveSpan(g, x0).first;
    ASSERT_GE(yTop, 0) << "no curve drawn at the band";
    EXPECT_LT(yTop, yZero(g) - 2 * g->dPixelsPerDB()) << "the curve stays at 0 dB under a +4.5 dB band";

    // Output 1: a high-pass at 120 Hz pulls the low end down.
    CPEQControl* o = p->m_pcPEQGraph[4];
    vClick(p->m_pcChannelSelectButton[4]);
    ASSERT_TRUE(o->bIsVisible());
    p->m_pcOutputHPFFreqText[0]->vSetValueFromText(CXPString("120"));
    vPump();
    ASSERT_EQ(m_pcK37->pcGetChannelObject(4, 8)->m_ulFrequency, 12000u);
    const int yLow = yCurveSpan(o, int(o->dFrequencyX(90.0))).first; // about -12 dB
    ASSERT_GE(yLow, 0);
    EXPECT_GT(yLow, yZero(o) + 6 * o->dPixelsPerDB()) << "no slope below the high-pass";

    // The strips' thumbnails show the same: the changed channels differ from untouched ones.
    vClick(p->m_pcRoutingViewButton);
    ASSERT_EQ(p->nGetView(), CK37ControlPanel::VIEW_OVERVIEW);
    EXPECT_NE(cShown(p->m_pcEQThumbnail[0]->m_cRect), cShown(p->m_pcEQThumbnail[2]->m_cRect));
    EXPECT_NE(cShown(p->m_pcEQThumbnail[4]->m_cRect), cShown(p->m_pcEQThumbnail[6]->m_cRect));

    // Bypassing both bands makes input A flat again, at once and in the picture shown.
    for (uint32_t b : {0u, 1u})
    {
        CParamValue v(ParamRef{int32_t(m_pcK37->m_ulDeviceId), 0, 3, 5, int32_t(b), 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        std::vector<CXPRect> vecDirty;
        m_pcCore->ulExecuteCommand(v, &vecDirty, nullptr, EXECUTE_USER_CHANGE);
    }
    vPump();
    EXPECT_EQ(cShown(p->m_pcEQThumbnail[0]->m_cRect), cShown(p->m_pcEQThumbnail[2]->m_cRect));
}

TEST_F(K37ShellTest, AFaderDragRepaintsItsGainBoxWhileItMoves)
{
    CK37ControlPanel* p = pcOpenPanel();
    ASSERT_NE(p, nullptr);
    vPump();
    CFaderControl* f = p->m_pcGainFader[0];
    CTextControl* t = p->m_pcGainText[0];
    ASSERT_TRUE(f->bIsVisible() && t->bIsVisible());
    const QImage cBefore = cShown(t->m_cRect);
    const QPoint cStart((f->m_cRect.left + f->m_cRect.right) / 2, (f->m_cRect.top + f->m_cRect.bottom) / 2);
    vMouse(QEvent::MouseButtonPress, cStart);
    for (int dy = 5; dy <= 40; dy += 5)
        vMouse(QEvent::MouseMove, cStart + QPoint(0, dy));
    vPump();
    // Still pressed: the model has the new value and the box shows it already.
    const int32_t lGain = m_pcK37->m_cCurrentSettings.m_cChannelGain[0].m_lGain;
    EXPECT_LT(lGain, 0);
    EXPECT_NE(cShown(t->m_cRect), cBefore) << "the box still shows the old value at " << lGain;
    vMouse(QEvent::MouseButtonRelease, cStart + QPoint(0, 40));
    vPump();
}

TEST_F(K37ShellTest, GoingOfflineRedrawsAnOpenPanelAsOfflineAndItStaysUsable)
{
    CK37ControlPanel* pPanel = pcOpenPanel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_NE(pPanel->m_pcOnlineStatusText, nullptr);

    // Online (no network here: the starter only says the sockets opened), the unit answering.
    m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault = 0;
    m_pcCore->vSetCommsStarter([](CCore& c) { c.m_bCommsRunning = true; });
    m_pcDelegate->menuGoOnline()->trigger();
    ASSERT_TRUE(m_pcCore->m_bOnline);
    m_pcK37->m_bConnected = true;
    PostUIMessage(m_pcCore, UIMSG_DEVICE_CONNECTED, ullWord(m_pcK37), 0);
    vPump();
    m_pcView->cTakePaintLog();
    EXPECT_EQ(pPanel->m_pcOnlineStatusText->strGetDisplayText().sGetString(), "Online");

    // The power button (core request 1 with 0): the link stops, the panel says so at once.
    CParamValue cOff(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_ONLINE, 0, 0});
    cOff.ulValueType = PVT_ONOFF;
    cOff.ulValue = 0;
    m_pcCore->ulExecuteCommand(cOff, nullptr, nullptr, EXECUTE_USER_CHANGE);
    vPump();
    EXPECT_FALSE(m_pcCore->m_bOnline);
    EXPECT_FALSE(m_pcK37->bIsConnected());
    ASSERT_EQ(m_pcCore->m_vecDevices, std::vector<CDevice*>{m_pcK37}) << "offline keeps the system's devices";
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    EXPECT_EQ(m_pcWindow->getPanel(), pPanel);
    EXPECT_EQ(pPanel->m_pcOnlineStatusText->strGetDisplayText().sGetString(), "Offline");
    EXPECT_FALSE(m_pcView->cTakePaintLog().vecFull.empty()) << "the whole panel is drawn again";

    // The user goes on with the panel: a click on its status text and a wheel of moves over it.
    vClick(pPanel->m_pcOnlineStatusText);
    for (int x = 0; x < m_pcView->width(); x += 40)
        vMouse(QEvent::MouseMove, QPoint(x, m_pcView->height() / 2));
    vPump();
    EXPECT_EQ(m_nQuits, 0);

    m_pcCore->m_bCommsRunning = false;
}
