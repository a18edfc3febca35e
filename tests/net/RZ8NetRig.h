#pragma once
// One run of an RZ8 network test inside a private network namespace: the program on the namespace's
// engine address with the RZ8 family registered, and emulated RZ8 units (one unless asked) that lose
// the given share of the frames they receive and send. Shared by every RZ8 network test.

#include "DeviceEmulator.h"
#include "NetworkGuard.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8EmulatedImage.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "devices/rz8/RZ8Device.h"
#include "model/ModelObjectFactory.h"
#include "net/NamespaceCore.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"
#include "support/ScopedDeviceFamily.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What differs between the tests' units.
struct SRZ8NetUnit
{
    int32_t lModel = RZ8_MODEL_GF73;
    std::array<uint8_t, 6> aucMac = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x01};
    uint32_t ulSeed = 8;
    // The program's own model objects (groups and links the core makes and finds by identity).
    bool bModelObjects = false;
    // Units side by side, their MACs counting up from aucMac.
    uint32_t ulCount = 1;
    // Every answer of the units waits this long.
    uint32_t ulDelayMs = 0;
    // The firmware block the units refuse (-1 none).
    int32_t lRefuseFirmwareBlock = -1;
};

class CRZ8NetRig
{
public:
    CRZ8NetRig(double dLoss, const SRZ8NetUnit& cUnit) : m_dLoss(dLoss), m_cUnit(cUnit)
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
        c.m_lModel = cUnit.lModel;
        c.m_ulCount = cUnit.ulCount;
        c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(cUnit.ulCount);
        c.m_aucMacBase = cUnit.aucMac;
        c.m_bAllowNamespace = true;
        c.m_ulSeed = cUnit.ulSeed;
        c.m_cFaults.m_dDropReceived = dLoss;
        c.m_cFaults.m_dDropSent = dLoss;
        c.m_cFaults.m_ulDelayMs = cUnit.ulDelayMs;
        c.m_pcFamilyHandler = std::make_shared<CRZ8FamilyHandler>(cUnit.lRefuseFirmwareBlock);
        m_pEmulator = std::make_unique<CDeviceEmulator>(c);

        if (cUnit.bModelObjects)
        {
            m_pcObjects = std::make_unique<CModelObjectFactory>();
            m_pcPreviousObjects = pcSetCoreObjectFactory(m_pcObjects.get());
        }
        m_pCore = std::make_unique<CCore>();
        vUseQuickDiscovery(*m_pCore);
    }
    CRZ8NetRig(const CRZ8NetRig&) = delete;
    CRZ8NetRig& operator=(const CRZ8NetRig&) = delete;
    ~CRZ8NetRig()
    {
        if (m_pCore)
            m_pCore->vSetOnline(false);
        m_pCore.reset();
        if (m_pcObjects)
            pcSetCoreObjectFactory(m_pcPreviousObjects);
        if (m_pEmulator)
            m_pEmulator->vStop();
    }

    // Starts the unit and takes the program online; false (with m_strError) when either fails.
    bool bStartOnline()
    {
        if (!m_pEmulator->bStart(m_strError))
            return false;
        m_pCore->vSetOnline(true);
        if (!m_pCore->m_bOnline)
            m_strError = "the program did not go online";
        return m_pCore->m_bOnline;
    }

    // How long a step may take: lost frames cost resends, and at three tenths lost links.
    std::chrono::milliseconds cWait() const
    {
        using namespace std::chrono_literals;
        return m_dLoss > 0.2 ? 30s : m_dLoss > 0 ? 10s : 5s;
    }

    // The RZ8 device whose link is up (the main thread's part of adding found devices included).
    CRZ8Device* pcWaitForDevice() { return pcWaitForDevice(cWait()); }
    CRZ8Device* pcWaitForDevice(std::chrono::milliseconds timeout)
    {
        CRZ8Device* p = nullptr;
        bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                for (CDevice* d : m_pCore->m_vecDevices)
                    if (d->bIsConnected() && (p = dynamic_cast<CRZ8Device*>(d)) != nullptr)
                        return true;
                return false;
            },
            timeout);
        return p;
    }

    // Every unit's device with its link up, in the units' order (by MAC); empty when they are not
    // all there in time.
    std::vector<CRZ8Device*> vecWaitForDevices()
    {
        std::vector<CRZ8Device*> v(m_cUnit.ulCount, nullptr);
        const bool bAll = bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                for (CDevice* d : m_pCore->m_vecDevices)
                    if (auto* p = dynamic_cast<CRZ8Device*>(d); p && d->bIsConnected())
                    {
                        const uint32_t u = uint32_t(uint8_t(p->m_ucMAC[5] - m_cUnit.aucMac[5]));
                        if (u < v.size())
                            v[u] = p;
                    }
                return std::find(v.begin(), v.end(), nullptr) == v.end();
            },
            cWait());
        return bAll ? v : std::vector<CRZ8Device*>();
    }

    // No settings transfer, nothing queued or awaiting its reply, and the link up.
    static bool bIsIdle(CRZ8Device& d)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        return d.bIsConnected() && !d.m_bBulkLoad && d.nGetQueueLength() == 0 && !d.bHasMessageInFlight();
    }

    // Idle, and still idle a moment later (a fetch may start when the device connects; changes made
    // meanwhile would go out in the transfer's order). A lost link that comes back is waited for.
    bool bWaitSettled(CRZ8Device& d, std::chrono::milliseconds timeout)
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
    bool bWaitSettled(CRZ8Device& d) { return bWaitSettled(d, cWait() * 2); }

    // A deep copy of the unit's state taken under the emulator's lock: the state shares its images,
    // which the emulator's thread goes on writing (a late resend) after the inspection.
    CRZ8DeviceState cUnitState(uint32_t ulUnit = 0)
    {
        CRZ8DeviceState s;
        m_pEmulator->vInspectDevice(ulUnit,
                                    [&](const CEmulatedDevice& e)
                                    {
                                        s = *CRZ8FamilyHandler::pcGetState(e);
                                        for (auto& pcImage : s.m_apcImages)
                                            if (pcImage)
                                                pcImage = std::make_shared<CRZ8EmulatedImage>(*pcImage);
                                    });
        return s;
    }

    // Changes unit ulUnit's state under the emulator's lock (before or after it starts).
    template <typename F> void vModifyUnit(uint32_t ulUnit, F&& fn)
    {
        m_pEmulator->vModifyDevice(ulUnit,
                                   [&](CEmulatedDevice& d) { fn(*CRZ8FamilyHandler::pcGetState(d)); });
    }

    double m_dLoss = 0;
    SRZ8NetUnit m_cUnit;
    bool m_bPrivate = false;
    std::string m_strError;
    CHeadlessPlatformServices m_cPlatform;
    CScopedDeviceFamily m_cFamily{DEVICE_FAMILY_RZ8, &pcCreateRZ8Device};
    std::unique_ptr<CDeviceEmulator> m_pEmulator;
    std::unique_ptr<CModelObjectFactory> m_pcObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    std::unique_ptr<CCore> m_pCore;
};
