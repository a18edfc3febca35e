// A user's way to a device panel: Device > Add makes an offline K37 device, opening the device (what
// a double click on its tile does) shows its real control panel in a floating window, which draws it.

#include "ShellTestSupport.h"

#include "core/Device.h"
#include "devices/k37/K37Family.h"
#include "platform/QtGraphics.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37QtUIServices.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSet>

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
    w->panelSubView()->cTakePaintLog();
    const QImage cImage = w->grab().toImage();
    ASSERT_FALSE(cImage.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < cImage.height(); y += 4)
        for (int x = 0; x < cImage.width(); x += 4)
            colours.insert(cImage.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "a drawn panel has controls, text and meters";
    EXPECT_FALSE(w->panelSubView()->cTakePaintLog().vecFull.empty());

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
