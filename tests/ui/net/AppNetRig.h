#pragma once
// The application as main() builds it, for the tests that run it end to end inside a private
// network namespace with emulated K37 units: drawing, K37 interface services, Qt platform services,
// the model's object factory and (optionally) the side panels are in place before the delegate
// builds the core, and restored after it is gone. The core talks through the namespace's adapter
// and discovers quickly; the units are emulated at the namespace's device addresses.

#include "../QtTestSupport.h"
#include "DeviceEmulator.h"
#include "NetworkGuard.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"
#include "foundation/PlatformServices.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtGraphics.h"
#include "platform/QtPlatformServices.h"
#include "support/NetNamespace.h"
#include "ui/panels/k37/K37QtUIServices.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/MainWindowController.h"
#include "ui/system/SystemSidePanels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The test body runs in a private network namespace (its broadcasts cannot leave it); why not else.
inline ::testing::AssertionResult bInPrivateNetwork()
{
    std::string why;
    if (CNetNamespace::bIsInPrivateNamespace(why) && CNetworkGuard::bIsInPrivateNetworkNamespace(why))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not in a private namespace: " << why;
}

// ulCount units of the model at the first device addresses of the namespace, MACs from the base up,
// answered by the family's handler.
inline CEmulatorConfig cNamespaceUnits(int32_t lModel, uint32_t ulCount,
                                       const std::array<uint8_t, 6>& aucMacBase, uint32_t ulSeed,
                                       std::shared_ptr<CFamilyHandler> pcHandler)
{
    CEmulatorConfig c;
    c.m_lModel = lModel;
    c.m_ulCount = ulCount;
    c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(ulCount);
    c.m_aucMacBase = aucMacBase;
    c.m_bAllowNamespace = true;
    c.m_ulSeed = ulSeed;
    c.m_pcFamilyHandler = std::move(pcHandler);
    return c;
}

// Stops an emulator when the test body ends, whichever assertion ends it.
struct SEmulatorStop
{
    CDeviceEmulator& e;
    ~SEmulatorStop() { e.vStop(); }
};

class CAppNetRig
{
public:
    // bSidePanels: the side bar, system monitor and toolbar as the application has them (without,
    // the main window shows device panels only).
    explicit CAppNetRig(bool bSidePanels)
    {
        pcTestApp();
        qputenv("XDG_DATA_HOME", QDir(m_cHome.path()).filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_cHome.path()).filePath("config").toUtf8());
        m_pcPreviousUI = pcSetK37UIServices(&m_cK37UI);
        vRegisterK37Family();
        m_pcPreviousServices = pcSetPlatformServices(&m_cServices);
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_bSidePanels = bSidePanels;
        if (m_bSidePanels)
            m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
    }
    ~CAppNetRig()
    {
        if (CCore* pCore = m_pcDelegate ? m_pcDelegate->pcGetCore() : nullptr)
        {
            pCore->vSetOnline(false);
            pCore->vClearModified();
        }
        m_pcDelegate.reset();
        if (m_pcEmulator)
            m_pcEmulator->vStop();
        if (m_bSidePanels)
            pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
        pcSetPlatformServices(m_pcPreviousServices);
        pcSetK37UIServices(m_pcPreviousUI);
    }
    CAppNetRig(const CAppNetRig&) = delete;
    CAppNetRig& operator=(const CAppNetRig&) = delete;

    // ulCount K37 units of type 201 at the first device addresses, MACs from the base up.
    // fnPrepare may change the units before they answer.
    bool bStartEmulator(uint32_t ulCount, const std::array<uint8_t, 6>& aucMacBase, uint32_t ulSeed,
                        std::string& strError, const std::function<void(CDeviceEmulator&)>& fnPrepare = {})
    {
        m_pcEmulator = std::make_unique<CDeviceEmulator>(
            cNamespaceUnits(201, ulCount, aucMacBase, ulSeed, std::make_shared<CK37FamilyHandler>()));
        if (fnPrepare)
            fnPrepare(*m_pcEmulator);
        return m_pcEmulator->bStart(strError);
    }
    void vModifyUnit(uint32_t n, const std::function<void(CK37EmulatedImage&)>& fn)
    {
        m_pcEmulator->vModifyDevice(n, [&](CEmulatedDevice& d)
                                    { fn(CK37FamilyHandler::pcGetState(d)->m_cCurrent); });
    }
    CK37EmulatedImage cUnitImage(uint32_t n)
    {
        CK37EmulatedImage s;
        m_pcEmulator->vInspectDevice(n, [&](const CEmulatedDevice& d)
                                     { s = CK37FamilyHandler::pcGetState(d)->m_cCurrent; });
        return s;
    }
    // The four settings sections of a unit's image as it would send them.
    static std::vector<std::vector<uint8_t>> vecUnitSections(const CK37EmulatedImage& s)
    {
        std::vector<std::vector<uint8_t>> v;
        for (int32_t n = 0; n < 4; ++n)
            v.push_back(s.vecPackSection(n));
        return v;
    }
    // The emulated unit at the address, or -1.
    static int nUnitAt(const std::string& strAddress, uint32_t ulCount)
    {
        const std::vector<std::string> vec = CNetNamespace::vecDeviceAddresses(ulCount);
        for (size_t i = 0; i < vec.size(); ++i)
            if (vec[i] == strAddress)
                return static_cast<int>(i);
        return -1;
    }

    // The delegate starts as the application does; the core then uses the namespace's adapter.
    // False when the namespace has no adapter with the program's address.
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

    // Pumps until a connected unit of the type is in the system, no bulk load runs on it and bRead
    // (asked with its comms lock held) says what the test waits for has been read: the unit, or null
    // at the timeout.
    template <class TDevice>
    TDevice* pcWaitForUnit(const std::function<bool(TDevice&)>& bRead, std::chrono::milliseconds timeout)
    {
        TDevice* pUnit = nullptr;
        const bool bDone = bPumpUntil(
            [&]
            {
                for (CDevice* d : core().m_vecDevices)
                    if (auto* p = dynamic_cast<TDevice*>(d); p && p->bIsConnected())
                    {
                        pUnit = p;
                        std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                        return !p->m_bBulkLoad && bRead(*p);
                    }
                return false;
            },
            timeout);
        return bDone ? pUnit : nullptr;
    }

    // The connected K37 units whose settings have been read completely. The system monitor keeps
    // asking for meters, so the queue is seldom empty, and a finished read leaves no count behind:
    // a connected unit counts as read once no bulk load runs and what arrived is what was asked for.
    std::vector<CK37Device*> vecReadDevices()
    {
        std::vector<CK37Device*> v;
        for (CDevice* d : core().m_vecDevices)
            if (auto* p = dynamic_cast<CK37Device*>(d); p && p->bIsConnected())
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                if (!p->m_bBulkLoad && p->m_ulLoadReceived == p->m_ulLoadExpected)
                    v.push_back(p);
            }
        return v;
    }
    static bool bIsIdle(CK37Device& d) { return d.nGetQueueLength() == 0 && !d.bHasMessageInFlight(); }

    // What the K37 devices are doing, for failure messages.
    std::string strDeviceStates()
    {
        std::string s;
        for (CDevice* d : core().m_vecDevices)
            if (auto* p = dynamic_cast<CK37Device*>(d))
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                s += " [" + p->m_strName.sGetString() + " conn " + std::to_string(p->bIsConnected()) +
                     " bulk " + std::to_string(p->m_bBulkLoad) + " " + std::to_string(p->m_ulLoadReceived) +
                     "/" + std::to_string(p->m_ulLoadExpected) + " queue " +
                     std::to_string(p->nGetQueueLength()) + "]";
            }
        return s;
    }

    QTemporaryDir m_cHome;
    CQtGraphics m_cGraphics;
    CK37QtUIServices m_cK37UI;
    CQtPlatformServices m_cServices;
    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    bool m_bSidePanels = false;
    IK37UIServices* m_pcPreviousUI = nullptr;
    IPlatformServices* m_pcPreviousServices = nullptr;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    std::unique_ptr<CDeviceEmulator> m_pcEmulator;
    std::unique_ptr<AppDelegate> m_pcDelegate;
};

// ---- Synthetic mouse events on a hosting view

inline QPoint cCentre(const CXPRect& r)
{
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline void vSendMouse(QWidget* pView, QEvent::Type eType, const QPoint& cPoint, Qt::MouseButton eButton,
                       Qt::MouseButtons eButtons)
{
    QMouseEvent e(eType, QPointF(cPoint), pView->mapToGlobal(QPointF(cPoint)), eButton, eButtons,
                  Qt::NoModifier);
    QApplication::sendEvent(pView, &e);
}

// A left click at the point, as the mouse does it: move there, press, release.
inline void vClickInView(QWidget* pView, const QPoint& p)
{
    vSendMouse(pView, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    vSendMouse(pView, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    vSendMouse(pView, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

inline void vDoubleClick(QWidget* pView, const QPoint& p)
{
    vSendMouse(pView, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    vSendMouse(pView, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    vSendMouse(pView, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    vSendMouse(pView, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}
