// The user's main road inside a private network namespace, with the application's delegate, its
// side panels and two emulated K37 units: from an empty system the program goes online, both units
// appear as system-monitor tiles and side-bar rows, a double click on a tile opens that unit's
// control panel, and a gain dragged there reaches the unit.

#include "../QtTestSupport.h"
#include "DeviceEmulator.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"
#include "NetworkGuard.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"
#include "foundation/PlatformServices.h"
#include "model/ModelObjectFactory.h"
#include "platform/PanelHostView.h"
#include "platform/QtGraphics.h"
#include "platform/QtPlatformServices.h"
#include "support/NetNamespace.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37QtUIServices.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindowController.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/system/SidebarView.h"
#include "ui/system/SysMonPanel.h"
#include "ui/toolkit/FaderControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

using namespace std::chrono_literals;

namespace
{

constexpr uint32_t IN_A = 0;

// The application as main() builds it, side panels included, and two units.
class CRoadRig
{
public:
    CRoadRig()
    {
        pcTestApp();
        qputenv("XDG_DATA_HOME", QDir(m_cHome.path()).filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_cHome.path()).filePath("config").toUtf8());
        m_pcPreviousUI = pcSetK37UIServices(&m_cK37UI);
        vRegisterK37Family();
        m_pcPreviousServices = pcSetPlatformServices(&m_cServices);
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
    }
    ~CRoadRig()
    {
        if (CCore* pCore = m_pcDelegate ? m_pcDelegate->pcGetCore() : nullptr)
        {
            pCore->vSetOnline(false);
            pCore->vClearModified();
        }
        m_pcDelegate.reset();
        if (m_pcEmulator)
            m_pcEmulator->vStop();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
        pcSetPlatformServices(m_pcPreviousServices);
        pcSetK37UIServices(m_pcPreviousUI);
    }

    bool bStartEmulator(std::string& strError)
    {
        CEmulatorConfig c;
        c.m_lModel = 201;
        c.m_ulCount = 2;
        c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(2);
        c.m_aucMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x20};
        c.m_bAllowNamespace = true;
        c.m_ulSeed = 7;
        c.m_pcFamilyHandler = std::make_shared<CK37FamilyHandler>();
        m_pcEmulator = std::make_unique<CDeviceEmulator>(c);
        return m_pcEmulator->bStart(strError);
    }
    CK37EmulatedImage cUnitImage(uint32_t n)
    {
        CK37EmulatedImage s;
        m_pcEmulator->vInspectDevice(n, [&](const CEmulatedDevice& d)
                                     { s = CK37FamilyHandler::pcGetState(d)->m_cCurrent; });
        return s;
    }

    bool bStartApplication()
    {
        m_pcDelegate = std::make_unique<AppDelegate>(&m_cServices);
        m_pcDelegate->vSetQuitFunction([] {});
        if (!m_pcDelegate->bStart())
            return false;
        m_pcDelegate->viewController()->resize(1000, 700);
        CCore& c = core();
        std::vector<CNetworkAdapterInfo> all;
        vGetNetworkAdapters(&c, all);
        bool bFound = false;
        for (const CNetworkAdapterInfo& a : all)
            if (a.m_strIp == CNetNamespace::ENGINE_ADDRESS)
            {
                c.m_cAppPrefs.m_cPrimaryInterface = a;
                bFound = true;
            }
        c.m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
        c.m_cCommsSettings.m_ulFirstDiscoveryMs = 150;
        c.m_cCommsSettings.m_ulDiscoveryPeriodMs = 150;
        return bFound;
    }
    CCore& core() { return *m_pcDelegate->pcGetCore(); }

    // The connected K37 units whose settings have been read completely.
    std::vector<CK37Device*> vecReadDevices()
    {
        std::vector<CK37Device*> v;
        for (CDevice* d : core().m_vecDevices)
            if (auto* p = dynamic_cast<CK37Device*>(d); p && p->bIsConnected())
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                // The system monitor keeps asking for meters, so the queue is seldom empty, and a
                // finished read leaves no count behind: a connected unit counts as read once no bulk
                // load runs and what arrived is what was asked for.
                if (!p->m_bBulkLoad && p->m_ulLoadReceived == p->m_ulLoadExpected)
                    v.push_back(p);
            }
        return v;
    }

    QTemporaryDir m_cHome;
    CQtGraphics m_cGraphics;
    CK37QtUIServices m_cK37UI;
    CQtPlatformServices m_cServices;
    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    IK37UIServices* m_pcPreviousUI = nullptr;
    IPlatformServices* m_pcPreviousServices = nullptr;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    std::unique_ptr<CDeviceEmulator> m_pcEmulator;
    std::unique_ptr<AppDelegate> m_pcDelegate;
};

QPoint cCentre(const CXPRect& r)
{
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void vSendMouse(QWidget* pView, QEvent::Type eType, const QPoint& cPoint, Qt::MouseButton eButton,
                Qt::MouseButtons eButtons)
{
    QMouseEvent e(eType, QPointF(cPoint), pView->mapToGlobal(QPointF(cPoint)), eButton, eButtons,
                  Qt::NoModifier);
    QApplication::sendEvent(pView, &e);
}

void vDoubleClick(QWidget* pView, const QPoint& p)
{
    vSendMouse(pView, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    vSendMouse(pView, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    vSendMouse(pView, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    vSendMouse(pView, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST(MainRoadNet, FromAnEmptySystemOnlineTwoUnitsShowAndAPanelOpensByDoubleClick)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            std::string why;
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace(why) &&
                        CNetworkGuard::bIsInPrivateNetworkNamespace(why))
                << "not in a private namespace: " << why;
            CRoadRig rig;
            std::string strError;
            ASSERT_TRUE(rig.bStartEmulator(strError)) << strError;
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            MainWindowController* pWindow = rig.m_pcDelegate->viewController();
            ASSERT_TRUE(rig.core().m_vecDevices.empty());

            // Go Online from the menu: an empty system asks nothing.
            rig.m_pcDelegate->menuGoOnline()->trigger();
            ASSERT_TRUE(rig.core().m_bOnline);
            ASSERT_TRUE(bPumpUntil([&] { return rig.vecReadDevices().size() == 2; }, 20s))
                << "units read: " << rig.vecReadDevices().size()
                << [&]
            {
                std::string s;
                for (CDevice* d : rig.core().m_vecDevices)
                    if (auto* p = dynamic_cast<CK37Device*>(d))
                        s += " [conn " + std::to_string(p->bIsConnected()) + " bulk " +
                             std::to_string(p->m_bBulkLoad) + " " + std::to_string(p->m_ulLoadReceived) +
                             "/" + std::to_string(p->m_ulLoadExpected) + "]";
                return s;
            }();
            bPumpUntil([] { return false; }, 200ms);
            rig.m_pcDelegate->vValidateMenus();
            EXPECT_EQ(rig.m_pcDelegate->menuGoOnline()->text(), QStringLiteral("Go Offline"));

            // Both are tiles of the system monitor in the main view and rows of the side bar.
            CSysMonPanel* pSysMon = rig.core().m_pSysMonPanel;
            CSidebarView* pSidebar = rig.core().m_pSidebarView;
            ASSERT_NE(pSysMon, nullptr);
            ASSERT_NE(pSidebar, nullptr);
            EXPECT_EQ(pWindow->mainView()->pcGetPanel(), pSysMon);
            EXPECT_EQ(pWindow->sideBarView()->pcGetPanel(), pSidebar);
            const std::vector<CK37Device*> vecUnits = rig.vecReadDevices();
            for (CK37Device* p : vecUnits)
            {
                EXPECT_FALSE(pSysMon->cGetMeterRect(p, true).bIsEmpty()) << p->m_strName.sGetString();
                EXPECT_FALSE(pSidebar->cGetDeviceRowRect(p).bIsEmpty());
            }

            // A double click on the second tile's header area opens that unit's panel.
            CK37Device* pUnit = vecUnits.back();
            const CXPRect rTile = pSysMon->cGetMeterRect(pUnit, true);
            vDoubleClick(pWindow->mainView(), QPoint(rTile.left + 100, rTile.top + 125));
            ASSERT_TRUE(bPumpUntil([&] { return rig.m_pcDelegate->vecControlPanels().size() == 1; }, 5s));
            ControlPanel* pPanelWindow = rig.m_pcDelegate->vecControlPanels().front();
            auto* pPanel = dynamic_cast<CK37ControlPanel*>(pPanelWindow->getPanel());
            ASSERT_NE(pPanel, nullptr);
            EXPECT_EQ(pPanel->m_pcCore, &rig.core());
            bPumpUntil([] { return false; }, 100ms);

            // Input A's fader dragged down 40 pixels: the new gain reaches that unit.
            CPanelHostView* pView = pPanelWindow->panelSubView();
            ASSERT_NE(pView, nullptr);
            CFaderControl* pFader = pPanel->m_pcGainFader[IN_A];
            const QPoint cGrab = cCentre(pFader->cGetThumbRect());
            vSendMouse(pView, QEvent::MouseMove, cGrab, Qt::NoButton, Qt::NoButton);
            vSendMouse(pView, QEvent::MouseButtonPress, cGrab, Qt::LeftButton, Qt::LeftButton);
            for (int dy = 10; dy <= 40; dy += 10)
                vSendMouse(pView, QEvent::MouseMove, cGrab + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cGrab + QPoint(0, 40), Qt::LeftButton,
                       Qt::NoButton);
            const ParamRef cGainRef{pUnit->m_ulDeviceId, int32_t(IN_A), 0, 0, 0, 0};
            const int32_t lDragged = pUnit->cGetParameter(cGainRef).lValue;
            // Which emulated unit is it? The one whose address the device has.
            uint32_t nIndex = 0;
            const std::vector<std::string> vecAddresses = CNetNamespace::vecDeviceAddresses(2);
            for (uint32_t i = 0; i < vecAddresses.size(); ++i)
                if (pUnit->m_strIPAddress.sGetString() == vecAddresses[i])
                    nIndex = i;
            EXPECT_TRUE(
                bPumpUntil([&] { return rig.cUnitImage(nIndex).m_acGain[IN_A].lGain == lDragged; }, 10s))
                << "unit gain " << rig.cUnitImage(nIndex).m_acGain[IN_A].lGain << ", panel " << lDragged;
            EXPECT_NE(rig.cUnitImage(1 - nIndex).m_acGain[IN_A].lGain, lDragged)
                << "the other unit is untouched";

            rig.m_pcDelegate->menuGoOnline()->trigger();
            EXPECT_FALSE(rig.core().m_bOnline);
        });
}
