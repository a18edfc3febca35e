#pragma once
// One run of a family's network test inside a private network namespace (made by the test's
// CNetNamespace::eRun): emulated units of the family on the namespace's device addresses, losing the
// given share of the frames they receive and send, and the program's core on the engine address with
// quick discovery and the family registered. A family's rig derives from it and adds what its tests
// read of their units and devices (tests/net/RZ8NetRig.h, K37EndToEndNetTest.cpp).
//
// Nothing here leaves the namespace: a rig made outside one does nothing and says why (m_strError).

#include "DeviceEmulator.h"
#include "NetworkGuard.h"

#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/DeviceFamilyRegistry.h"
#include "model/ModelObjectFactory.h"
#include "net/NamespaceCore.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"
#include "support/ScopedDeviceFamily.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The units of one run.
struct SFamilyNetUnits
{
    int32_t lModel = 0;
    uint32_t ulCount = 1; // side by side, their MACs counting up from aucMacBase
    std::array<uint8_t, 6> aucMacBase{};
    uint32_t ulSeed = 1;
    double dLoss = 0;       // share of the frames lost each way
    uint32_t ulDelayMs = 0; // every answer waits this long
    std::shared_ptr<CFamilyHandler> pcHandler;
    // The program's own model objects (devices found join with their undo steps; groups and links the
    // core makes and finds by identity).
    bool bModelObjects = false;
};

class CFamilyNetRig
{
public:
    CFamilyNetRig(uint32_t ulFamily, DeviceCreator fnCreate, const SFamilyNetUnits& cUnits)
        : m_cFamily(ulFamily, std::move(fnCreate)), m_cUnits(cUnits)
    {
        std::string why;
        m_bPrivate =
            CNetNamespace::bIsInPrivateNamespace(why) && CNetworkGuard::bIsInPrivateNetworkNamespace(why);
        if (!m_bPrivate)
        {
            m_strError = "not in a private namespace: " + why;
            return;
        }
        CEmulatorConfig c;
        c.m_lModel = cUnits.lModel;
        c.m_ulCount = cUnits.ulCount;
        c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(cUnits.ulCount);
        c.m_aucMacBase = cUnits.aucMacBase;
        c.m_bAllowNamespace = true;
        c.m_ulSeed = cUnits.ulSeed;
        c.m_cFaults.m_dDropReceived = cUnits.dLoss;
        c.m_cFaults.m_dDropSent = cUnits.dLoss;
        c.m_cFaults.m_ulDelayMs = cUnits.ulDelayMs;
        c.m_pcFamilyHandler = cUnits.pcHandler;
        m_pEmulator = std::make_unique<CDeviceEmulator>(c);

        if (cUnits.bModelObjects)
        {
            m_pcObjects = std::make_unique<CModelObjectFactory>();
            m_pcPreviousObjects = pcSetCoreObjectFactory(m_pcObjects.get());
        }
        m_pCore = std::make_unique<CCore>();
        vUseQuickDiscovery(*m_pCore);
    }
    CFamilyNetRig(const CFamilyNetRig&) = delete;
    CFamilyNetRig& operator=(const CFamilyNetRig&) = delete;
    virtual ~CFamilyNetRig()
    {
        if (m_pCore)
            m_pCore->vSetOnline(false);
        m_pCore.reset();
        if (m_pcObjects)
            pcSetCoreObjectFactory(m_pcPreviousObjects);
        if (m_pEmulator)
            m_pEmulator->vStop();
    }

    bool bStartEmulator() { return m_bPrivate && m_pEmulator->bStart(m_strError); }
    bool bGoOnline()
    {
        m_pCore->vSetOnline(true);
        return m_pCore->m_bOnline;
    }
    // Starts the units and takes the program online; false (with m_strError) when either fails.
    bool bStartOnline()
    {
        if (!bStartEmulator())
            return false;
        if (!bGoOnline())
            m_strError = "the program did not go online";
        return m_pCore->m_bOnline;
    }

    // How long a step may take: lost frames cost resends, and at three tenths lost links.
    std::chrono::milliseconds cWait() const
    {
        using namespace std::chrono_literals;
        return m_cUnits.dLoss > 0.2 ? 30s : m_cUnits.dLoss > 0 ? 10s : 5s;
    }

    // No settings transfer, nothing queued or awaiting its reply, and the link up.
    static bool bIsIdle(CDevice& d)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        return d.bIsConnected() && !d.m_bBulkLoad && d.nGetQueueLength() == 0 && !d.bHasMessageInFlight();
    }

    // What the link of d is doing, for a wait that gave up: a slow run still shows sections arriving
    // and a request in flight, a read that stopped shows an idle link with the load unfinished.
    static std::string strLinkState(CDevice& d)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        return std::string(d.bIsConnected() ? "connected" : "not connected") +
               (d.m_bBulkLoad ? ", reading" : ", not reading") + ", read " +
               std::to_string(d.m_ulLoadReceived) + " of " + std::to_string(d.m_ulLoadExpected) + ", sent " +
               std::to_string(d.m_ulNetSectionsReceived) + " of " +
               std::to_string(d.m_ulNetSectionsExpected) + ", " + std::to_string(d.nGetQueueLength()) +
               " queued" + (d.bHasMessageInFlight() ? ", one in flight" : ", none in flight");
    }

    // Idle, and still idle a moment later (a fetch may start when the device connects; changes made
    // meanwhile would go out in the transfer's order). A lost link that comes back is waited for.
    bool bWaitSettled(CDevice& d, std::chrono::milliseconds timeout)
    {
        using namespace std::chrono_literals;
        return bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                if (!bIsIdle(d))
                    return false;
                std::this_thread::sleep_for(300ms);
                return bIsIdle(d);
            },
            timeout);
    }
    bool bWaitSettled(CDevice& d) { return bWaitSettled(d, cWait() * 2); }

    // The settings send of a device matched in send mode counted to its total, and the link idle.
    bool bWaitSent(CDevice& d, std::chrono::milliseconds timeout)
    {
        return bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
                return d.m_ulNetSectionsExpected > 0 &&
                       d.m_ulNetSectionsReceived == d.m_ulNetSectionsExpected && bIsIdle(d);
            },
            timeout);
    }

    // The main thread's part: takes over what discovery found until a device of the family is in the
    // system with its link up; null when none is in time.
    template <class TDevice> TDevice* pcWaitForDevice(std::chrono::milliseconds timeout)
    {
        TDevice* p = nullptr;
        bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                for (CDevice* d : m_pCore->m_vecDevices)
                    if (d->bIsConnected() && (p = dynamic_cast<TDevice*>(d)) != nullptr)
                        return true;
                return false;
            },
            timeout);
        return p;
    }

    // Every unit's device with its link up, in the units' order (by MAC); empty when they are not
    // all there in time.
    template <class TDevice> std::vector<TDevice*> vecWaitForDevices(std::chrono::milliseconds timeout)
    {
        std::vector<TDevice*> v(m_cUnits.ulCount, nullptr);
        const bool bAll = bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                for (CDevice* d : m_pCore->m_vecDevices)
                    if (auto* p = dynamic_cast<TDevice*>(d); p && d->bIsConnected())
                    {
                        const uint32_t u = uint32_t(uint8_t(p->m_ucMAC[5] - m_cUnits.aucMacBase[5]));
                        if (u < v.size())
                            v[u] = p;
                    }
                return std::find(v.begin(), v.end(), nullptr) == v.end();
            },
            timeout);
        return bAll ? v : std::vector<TDevice*>();
    }

    // Starts the units, takes the program online and waits for every unit's device (in the units'
    // order) and, each in the same time again, for all of them read with nothing left to send
    // (bIsIdle); empty, with m_strError, when any step fails.
    template <class TDevice> std::vector<TDevice*> vecStartAndRead(std::chrono::milliseconds timeout)
    {
        if (!bStartOnline())
            return {};
        std::vector<TDevice*> v = vecWaitForDevices<TDevice>(timeout);
        if (v.empty())
        {
            m_strError = "not every unit was found";
            return {};
        }
        const auto bAllRead = [&]
        {
            m_pCore->vAddPendingDevices();
            return std::all_of(v.begin(), v.end(), [](TDevice* p) { return bIsIdle(*p); });
        };
        if (!bWaitUntil(bAllRead, timeout))
        {
            m_strError = "not every unit was read";
            return {};
        }
        return v;
    }

    // The user pairs the one unit waiting on the match list with cOffline (a system file's device), as
    // the matching sheet does: the offline device takes the unit's MAC, addresses and ports, the
    // listed object goes, and the device goes online in lMode (1 sends its settings). False when no
    // unit, or more than one, waits in time.
    bool bPairWaitingUnit(CDevice& cOffline, int32_t lMode, std::chrono::milliseconds timeout)
    {
        if (!bWaitUntil([&] { return m_pCore->nGetMatchListSize() >= 1; }, timeout))
            return false;
        std::vector<CDevice*> vecListed = m_pCore->vecTakeMatchList();
        if (vecListed.size() != 1)
        {
            for (CDevice* p : vecListed)
            {
                p->vStopLink();
                delete p;
            }
            return false;
        }
        CDevice* pFound = vecListed[0];
        m_pCore->vTakeFoundIdentity(cOffline, *pFound);
        pFound->vStopLink();
        delete pFound;
        cOffline.vGoOnline(m_pCore->cGetIOContext(), lMode);
        return true;
    }

    bool m_bPrivate = false;
    std::string m_strError;
    CHeadlessPlatformServices m_cPlatform;
    CScopedDeviceFamily m_cFamily;
    SFamilyNetUnits m_cUnits;
    std::unique_ptr<CDeviceEmulator> m_pEmulator;
    std::unique_ptr<CModelObjectFactory> m_pcObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    std::unique_ptr<CCore> m_pCore;
};
