// The K37 control panel end to end inside a private network namespace: the application's delegate
// (real core, Qt platform services, message pump) takes an emulated K37 unit at 10.77.0.10 into the
// system, the device's control panel opens in its floating window and shows the unit's values;
// values the unit reports later reach the open panel through the interface messages, and a fader
// drag and a typed delay on the panel arrive in the unit's settings. Everything runs on the test's
// main thread, which pumps the Qt event loop while it waits.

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
#include "platform/InPlaceTextField.h"
#include "platform/PanelHostView.h"
#include "platform/QtGraphics.h"
#include "platform/QtPlatformServices.h"
#include "support/NetNamespace.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37QtUIServices.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/ControlPanel.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/TextControl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x02};

// Channels the test looks at: input B's gain, output 1's delay, output 3's mute (output 4 stays
// unmuted beside it), output 2's delay typed in.
constexpr uint32_t IN_B = 1, OUT_1 = 4, OUT_2 = 5, OUT_3 = 6, OUT_4 = 7;

// The application as it runs: drawing, K37 interface services, Qt platform services and the
// model's object factory in place before the delegate builds the core, and after it is gone.
class CAppRig
{
public:
    CAppRig()
    {
        pcTestApp();
        qputenv("XDG_DATA_HOME", QDir(m_cHome.path()).filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_cHome.path()).filePath("config").toUtf8());
        m_pcPreviousUI = pcSetK37UIServices(&m_cK37UI);
        vRegisterK37Family();
        m_pcPreviousServices = pcSetPlatformServices(&m_cServices);
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
    }
    ~CAppRig()
    {
        if (CCore* pCore = m_pcDelegate ? m_pcDelegate->pcGetCore() : nullptr)
        {
            pCore->vSetOnline(false);
            pCore->vClearModified();
        }
        m_pcDelegate.reset();
        if (m_pcEmulator)
            m_pcEmulator->vStop();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
        pcSetPlatformServices(m_pcPreviousServices);
        pcSetK37UIServices(m_pcPreviousUI);
    }

    // The unit: one K37 of type 201 at the first device address, its settings made recognisable.
    bool bStartEmulator(std::string& strError)
    {
        CEmulatorConfig c;
        c.m_lModel = 201;
        c.m_ulCount = 1;
        c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(1);
        c.m_aucMacBase = kMacBase;
        c.m_bAllowNamespace = true;
        c.m_ulSeed = 41;
        c.m_pcFamilyHandler = std::make_shared<CK37FamilyHandler>();
        m_pcEmulator = std::make_unique<CDeviceEmulator>(c);
        vModifyUnit(
            [](CK37EmulatedImage& s)
            {
                s.m_acGain[IN_B].lGain = -1250;
                s.m_acDelay[OUT_1].ulDelay = 2500;
                s.m_acGain[OUT_3].ucFlags |= 0x01;
                s.m_acGain[OUT_4].ucFlags &= uint8_t(~0x01);
            });
        // One stored preset, so that the read ends with a counted bulk load.
        m_pcEmulator->vModifyDevice(0,
                                    [](CEmulatedDevice& d)
                                    {
                                        CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
                                        s->m_aucPresetUsed[2] = 1;
                                        s->m_acPresetRecords[2].vSetName("Scene 3");
                                    });
        return m_pcEmulator->bStart(strError);
    }

    void vModifyUnit(const std::function<void(CK37EmulatedImage&)>& fn)
    {
        m_pcEmulator->vModifyDevice(0, [&](CEmulatedDevice& d)
                                    { fn(CK37FamilyHandler::pcGetState(d)->m_cCurrent); });
    }
    CK37EmulatedImage cUnitImage()
    {
        CK37EmulatedImage s;
        m_pcEmulator->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                     { s = CK37FamilyHandler::pcGetState(d)->m_cCurrent; });
        return s;
    }

    // The delegate starts as the application does; the core then uses the namespace's adapter.
    bool bStartApplication()
    {
        m_pcDelegate = std::make_unique<AppDelegate>(&m_cServices);
        m_pcDelegate->vSetQuitFunction([] {});
        if (!m_pcDelegate->bStart())
            return false;
        CCore* pCore = m_pcDelegate->pcGetCore();
        std::vector<CNetworkAdapterInfo> all;
        vGetNetworkAdapters(pCore, all);
        bool bFound = false;
        for (const CNetworkAdapterInfo& a : all)
            if (a.m_strIp == CNetNamespace::ENGINE_ADDRESS)
            {
                pCore->m_cAppPrefs.m_cPrimaryInterface = a;
                bFound = true;
            }
        pCore->m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
        pCore->m_cCommsSettings.m_ulFirstDiscoveryMs = 150;
        pCore->m_cCommsSettings.m_ulDiscoveryPeriodMs = 150;
        return bFound;
    }
    CCore& core() { return *m_pcDelegate->pcGetCore(); }

    // Pumps until the unit is in the system (handed over by interface message) and read completely.
    CK37Device* pcWaitForReadDevice()
    {
        CK37Device* p = nullptr;
        const bool bRead = bPumpUntil(
            [&]
            {
                for (CDevice* d : core().m_vecDevices)
                    if (d->bIsConnected() && (p = dynamic_cast<CK37Device*>(d)) != nullptr)
                    {
                        std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                        return !p->m_bBulkLoad && p->m_ulLoadExpected > 0 &&
                               p->m_ulLoadReceived == p->m_ulLoadExpected && bIsIdle(*p);
                    }
                return false;
            },
            15s);
        return bRead ? p : nullptr;
    }
    static bool bIsIdle(CK37Device& d) { return d.nGetQueueLength() == 0 && !d.bHasMessageInFlight(); }

    QTemporaryDir m_cHome;
    CQtGraphics m_cGraphics;
    CK37QtUIServices m_cK37UI;
    CQtPlatformServices m_cServices;
    CModelObjectFactory m_cObjects;
    IK37UIServices* m_pcPreviousUI = nullptr;
    IPlatformServices* m_pcPreviousServices = nullptr;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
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

// The control as the window shows it now.
QImage cShownControl(QWidget* pView, const CXPRect& r)
{
    return pView->grab(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)).toImage();
}

bool bMeets(const CXPRect& a, const CXPRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

TEST(K37PanelEndToEnd, ThePanelShowsTheUnitFollowsItsReportsAndSendsItsGestures)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            std::string why;
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace(why) &&
                        CNetworkGuard::bIsInPrivateNetworkNamespace(why))
                << "not in a private namespace: " << why;
            CAppRig rig;
            std::string strError;
            ASSERT_TRUE(rig.bStartEmulator(strError)) << strError;
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.core().vSetOnline(true);
            ASSERT_TRUE(rig.core().m_bOnline);
            CK37Device* pDevice = rig.pcWaitForReadDevice();
            ASSERT_NE(pDevice, nullptr) << "no K37 unit came online and was read";

            // The device's panel in its floating window.
            pDevice->vOpenControlPanel();
            ASSERT_EQ(rig.m_pcDelegate->vecControlPanels().size(), 1);
            ControlPanel* pWindow = rig.m_pcDelegate->vecControlPanels().front();
            auto* pPanel = dynamic_cast<CK37ControlPanel*>(pWindow->getPanel());
            ASSERT_NE(pPanel, nullptr);
            CPanelHostView* pView = pWindow->panelSubView();
            ASSERT_NE(pView, nullptr);
            ASSERT_EQ(pPanel->nGetView(), CK37ControlPanel::VIEW_OVERVIEW);
            bPumpUntil([] { return false; }, 100ms);

            // What the unit holds is what the panel shows: -12.5 dB on input B, 2.5 ms on output 1,
            // output 3 muted and drawn differently from output 4 beside it.
            EXPECT_NE(pPanel->m_pcGainText[IN_B]->strFormatValue().sGetString().find("-12.5"),
                      std::string::npos)
                << pPanel->m_pcGainText[IN_B]->strFormatValue().sGetString();
            EXPECT_NE(pPanel->m_pcDelayText[OUT_1]->strFormatValue().sGetString().find("2.5"),
                      std::string::npos)
                << pPanel->m_pcDelayText[OUT_1]->strFormatValue().sGetString();
            const CXPRect rMute3 = pPanel->m_pcMuteButton[OUT_3]->m_cRect;
            const CXPRect rMute4 = pPanel->m_pcMuteButton[OUT_4]->m_cRect;
            ASSERT_EQ(rMute3.right - rMute3.left, rMute4.right - rMute4.left);
            EXPECT_NE(cShownControl(pView, rMute3), cShownControl(pView, rMute4))
                << "output 3 is not shown muted";
            CFaderControl* pFader = pPanel->m_pcGainFader[IN_B];
            const CXPRect rThumbAtStart = pFader->cGetThumbRect();

            // The unit changes: input B at -6 dB, output 3 unmuted. The program reads the unit again;
            // the values reach the open panel as interface messages and the window repaints them.
            rig.vModifyUnit(
                [](CK37EmulatedImage& s)
                {
                    s.m_acGain[IN_B].lGain = -600;
                    s.m_acGain[OUT_3].ucFlags &= uint8_t(~0x01);
                });
            pView->cTakePaintLog();
            {
                std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
                pDevice->vSyncSettings(0);
            }
            CPanelHostView::CPaintLog cLog;
            const auto repainted = [&](const CXPRect& r)
            {
                for (const CXPRect& p : cLog.vecFull)
                    if (bMeets(p, r))
                        return true;
                return false;
            };
            const bool bFollowed = bPumpUntil(
                [&]
                {
                    const CPanelHostView::CPaintLog l = pView->cTakePaintLog();
                    cLog.vecFull.insert(cLog.vecFull.end(), l.vecFull.begin(), l.vecFull.end());
                    std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
                    return !pDevice->m_bBulkLoad && CAppRig::bIsIdle(*pDevice) &&
                           repainted(pPanel->m_pcGainText[IN_B]->m_cRect) && repainted(rMute3);
                },
                10s);
            EXPECT_TRUE(bFollowed) << "the panel was not repainted where the unit's values changed";
            EXPECT_NE(pPanel->m_pcGainText[IN_B]->strFormatValue().sGetString().find("-6.0"),
                      std::string::npos)
                << pPanel->m_pcGainText[IN_B]->strFormatValue().sGetString();
            EXPECT_LT(pFader->cGetThumbRect().top, rThumbAtStart.top) << "the fader did not rise to -6 dB";
            EXPECT_EQ(cShownControl(pView, rMute3), cShownControl(pView, rMute4))
                << "output 3 still shown muted";

            // A drag of input B's fader thumb 40 pixels down, through the hosting view.
            const CXPRect rThumb = pFader->cGetThumbRect();
            const QPoint cGrab = cCentre(rThumb);
            vSendMouse(pView, QEvent::MouseMove, cGrab, Qt::NoButton, Qt::NoButton);
            vSendMouse(pView, QEvent::MouseButtonPress, cGrab, Qt::LeftButton, Qt::LeftButton);
            for (int dy = 10; dy <= 40; dy += 10)
                vSendMouse(pView, QEvent::MouseMove, cGrab + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cGrab + QPoint(0, 40), Qt::LeftButton,
                       Qt::NoButton);
            const ParamRef cGainRef{pDevice->m_ulDeviceId, int32_t(IN_B), 0, 0, 0, 0};
            const int32_t lDragged = pDevice->cGetParameter(cGainRef).lValue;
            EXPECT_LT(lDragged, -600) << "the drag did not lower the gain";

            // A delay typed into output 2's value box: a double click opens the in-place editor.
            const QPoint cDelay = cCentre(pPanel->m_pcDelayText[OUT_2]->m_cRect);
            vSendMouse(pView, QEvent::MouseButtonPress, cDelay, Qt::LeftButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cDelay, Qt::LeftButton, Qt::NoButton);
            vSendMouse(pView, QEvent::MouseButtonDblClick, cDelay, Qt::LeftButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cDelay, Qt::LeftButton, Qt::NoButton);
            auto* pField = pView->findChild<CInPlaceTextField*>();
            ASSERT_NE(pField, nullptr) << "no editor opened over the delay box";
            pField->selectAll();
            QTest::keyClicks(pField, "12.5");
            QTest::keyClick(pField, Qt::Key_Return);
            bPumpUntil([] { return false; }, 50ms);

            // Both arrive in the unit's current settings.
            const bool bArrived = bPumpUntil(
                [&]
                {
                    const CK37EmulatedImage s = rig.cUnitImage();
                    return s.m_acGain[IN_B].lGain == lDragged && s.m_acDelay[OUT_2].ulDelay == 12500;
                },
                10s);
            const CK37EmulatedImage s = rig.cUnitImage();
            EXPECT_TRUE(bArrived) << "unit gain " << s.m_acGain[IN_B].lGain << " (panel " << lDragged
                                  << "), unit delay " << s.m_acDelay[OUT_2].ulDelay;
            const ParamRef cDelayRef{pDevice->m_ulDeviceId, int32_t(OUT_2), 2, 0, 0, 0};
            EXPECT_EQ(pDevice->cGetParameter(cDelayRef).ulValue, 12500u);
            EXPECT_NE(pPanel->m_pcDelayText[OUT_2]->strFormatValue().sGetString().find("12.5"),
                      std::string::npos);
        });
}
