// The program online while a hostile host on the units' network forges what units send: discovery
// replies from addresses where no unit answers, and replies from a connected unit's own address.
// Nothing it forges may leave devices in the system that never answered, nor make the program send
// more than it is sent. Inside a private network namespace: the program at 10.77.0.1, an emulated
// K37 unit at 10.77.0.10, the forger on the addresses after it.

#include "DeviceEmulator.h"
#include "NetworkGuard.h"
#include "RZ8NetRig.h"
#include "TestUdpClient.h"
#include "families/k37/K37FamilyHandler.h"

#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/DeviceLink.h"
#include "devices/k37/K37Constants.h"
#include "devices/k37/K37Device.h"
#include "foundation/SharedHelpers.h"
#include "model/ModelObjectFactory.h"
#include "engine/devices/k37/K37TestSupport.h"
#include "net/NamespaceCore.h"
#include "support/DiscoveryTestDevices.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kHostileMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x01};

// The program online with the K37 family and one emulated K37 unit at the first device address.
class CHostileRig : public CFamilyNetRig
{
public:
    CHostileRig() : CFamilyNetRig(DEVICE_FAMILY_K37, &pcCreateK37Device, cUnits()) {}
    // The devices go before the interface services the rig installed.
    ~CHostileRig() override
    {
        if (m_pCore)
            m_pCore->vSetOnline(false);
        m_pCore.reset();
    }

    static SFamilyNetUnits cUnits()
    {
        SFamilyNetUnits c;
        c.lModel = 201;
        c.aucMacBase = kHostileMacBase;
        c.ulSeed = 45;
        c.pcHandler = std::make_shared<CK37FamilyHandler>();
        // The program's own model objects: devices found join with their undo steps.
        c.bModelObjects = true;
        return c;
    }

    // The main thread's part: devices handed over join the system, and the link-down messages are
    // dispatched as the interface does (a device that never answered is forgotten there).
    void vPump()
    {
        m_pCore->vAddPendingDevices();
        const std::vector<CRecordedUIMessage> v = m_cPlatform.vecMessages(UIMSG_DEVICE_OFFLINE);
        for (size_t i = m_nOfflineSeen; i < v.size(); ++i)
            for (CDevice* p : m_pCore->m_vecDevices)
                if (reinterpret_cast<uintptr_t>(p) == v[i].ullData1)
                {
                    m_pCore->bForgetUnansweredDevice(p);
                    break;
                }
        m_nOfflineSeen = v.size();
    }

    CK37Device* pcWaitForUnit()
    {
        CK37Device* p = nullptr;
        bWaitUntil(
            [&]
            {
                vPump();
                for (CDevice* d : m_pCore->m_vecDevices)
                    if (d->bIsConnected() && bIsSameMAC(d->m_ucMAC, kHostileMacBase.data()) &&
                        (p = dynamic_cast<CK37Device*>(d)) != nullptr)
                        return true;
                return false;
            },
            5s);
        return p;
    }

    // Whether the unit's link is up with nothing queued or in flight.
    static bool bIsIdle(CK37Device* pUnit)
    {
        std::lock_guard<std::recursive_mutex> lock(pUnit->m_cCommsMutex);
        return pUnit->bIsConnected() && pUnit->nGetQueueLength() == 0 && !pUnit->bHasMessageInFlight();
    }

    k37test::CFakeK37UIServices m_cUI;
    size_t m_nOfflineSeen = 0;
};

// A K37 discovery reply naming the MAC, as the forger sends it.
std::vector<uint8_t> vecForgedReply(uint8_t ucMacLast)
{
    uint8_t mac[6] = {0x00, 0x1D, 0xC1, 0x66, 0x00, ucMacLast};
    return vecDiscoveryFrame(-1, 0, 104, vecDeviceInfoPayload(201, mac));
}

} // namespace

TEST(HostileNetwork, ForgedDiscoveryRepliesLeaveNoDeviceThatNeverAnswered)
{
    constexpr unsigned FORGED_ADDRESSES = 20;
    CNetNamespace::SOptions cOptions;
    cOptions.m_ulDeviceAddresses = 1 + FORGED_ADDRESSES;
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CHostileRig rig;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CK37Device* pUnit = rig.pcWaitForUnit();
            ASSERT_NE(pUnit, nullptr) << "the real unit was not found";

            // Replies from 20 addresses where nothing answers the links they open, repeated for a
            // second (each brings its offline device back online for another try).
            std::vector<std::unique_ptr<CTestUdpClient>> vecForgers;
            for (unsigned i = 0; i < FORGED_ADDRESSES; ++i)
            {
                auto pForger = std::make_unique<CTestUdpClient>();
                std::string err;
                ASSERT_TRUE(pForger->bOpen(CNetNamespace::strDeviceAddress(1 + i), 0, false, err)) << err;
                vecForgers.push_back(std::move(pForger));
            }
            auto vForgeRound = [&]
            {
                for (unsigned i = 0; i < FORGED_ADDRESSES; ++i)
                {
                    std::string err;
                    EXPECT_TRUE(vecForgers[i]->bSend(CNetNamespace::ENGINE_ADDRESS, 7077,
                                                     vecForgedReply(uint8_t(0x10 + i)), err))
                        << err;
                }
            };
            for (int k = 0; k < 10; ++k)
            {
                vForgeRound();
                rig.vPump();
                std::this_thread::sleep_for(100ms);
            }
            const size_t nMade = rig.m_pCore->m_vecDevices.size();
            EXPECT_GT(nMade, 1u) << "the forged replies made devices (the factory's bounds allow them)";

            // Once their links have given up, none of them is a device of the system; the real unit
            // is.
            const bool bGone = bWaitUntil(
                [&]
                {
                    rig.vPump();
                    return rig.m_pCore->m_vecDevices.size() == 1;
                },
                15s);
            EXPECT_TRUE(bGone) << rig.m_pCore->m_vecDevices.size() << " devices left";
            ASSERT_FALSE(rig.m_pCore->m_vecDevices.empty());
            EXPECT_EQ(rig.m_pCore->m_vecDevices.front(), pUnit);
            EXPECT_TRUE(pUnit->bIsConnected());
            // Their adding left the undo steps with them: only the real unit's is there.
            EXPECT_EQ(rig.m_pCore->m_vecUndo.size(), 1u);

            // Nothing is held against the addresses: a reply from one of them is taken again.
            vForgeRound();
            EXPECT_TRUE(bWaitUntil(
                [&]
                {
                    rig.vPump();
                    return rig.m_pCore->m_vecDevices.size() > 1;
                },
                5s));
        },
        cOptions);
}

TEST(HostileNetwork, ForgedRepliesFromAUnitsOwnAddressAskForABoundedNumberOfRequests)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CHostileRig rig;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CK37Device* pUnit = rig.pcWaitForUnit();
            ASSERT_NE(pUnit, nullptr) << "the real unit was not found";
            auto bIdle = [&] { return CHostileRig::bIsIdle(pUnit); };
            ASSERT_TRUE(bWaitUntil(bIdle, 10s)) << "the unit's settings were not read";
            std::this_thread::sleep_for(200ms);

            // Copies of the reply that lists the used presets, each naming all thirty (and each
            // thereby asking for thirty memory records, which ask for four sections each), forged
            // from the unit's own address and port while the unit itself keeps quiet: none of them
            // answers a request of the program's.
            std::vector<uint8_t> vecUsed(4 + K37_PRESET_SLOTS, 1);
            vecUsed[0] = uint8_t(K37_PRESET_SLOTS);
            vecUsed[1] = vecUsed[2] = vecUsed[3] = 0;
            constexpr int FORGED = 2000;
            rig.m_pEmulator->vSetSilent(0, true);
            rig.m_pEmulator->vClearReceived();
            for (int i = 0; i < FORGED; ++i)
                ASSERT_TRUE(rig.m_pEmulator->bSendFrames(
                    0, {CEmulatorFrame(-1, 0, K37_GET_PRESET_USED, vecUsed)}, true));
            std::this_thread::sleep_for(400ms);
            const size_t nQueued = pUnit->nGetQueueLength();
            rig.m_pEmulator->vSetSilent(0, false);

            // What they asked for is bounded, is read from the unit, and then the link is idle again.
            EXPECT_LE(nQueued, MAX_UNASKED_REQUESTS + 1u) << "requests queued by the forged copies";
            EXPECT_TRUE(bWaitUntil(bIdle, 20s)) << pUnit->nGetQueueLength() << " messages still queued";
            const size_t nSent = rig.m_pEmulator->ulCountReceived(
                [](const CReceivedFrame& f) { return f.m_ePort == EEmulatorPort::eDevice; });
            // The memory records asked for, none of the four sections each of them names (the answers
            // count against the same minute), and a few resends and polls.
            EXPECT_LE(nSent, MAX_UNASKED_REQUESTS + 100u) << "frames the program sent the unit";
            EXPECT_TRUE(pUnit->bIsConnected());
        });
}

// Another unit at a connected unit's address (two units given one address, or a unit put in the place
// of another while the link was up): what it says of itself is never taken for the device's, and when
// it answers the program's own asking the link ends, until the device's own unit answers again.
TEST(HostileNetwork, AnotherUnitAtAUnitsAddressIsNeverTakenForIt)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CHostileRig rig;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CK37Device* pUnit = rig.pcWaitForUnit();
            ASSERT_NE(pUnit, nullptr) << "the real unit was not found";
            auto bIdle = [&] { return CHostileRig::bIsIdle(pUnit); };
            ASSERT_TRUE(bWaitUntil(bIdle, 10s)) << "the unit's settings were not read";
            auto strName = [&]
            {
                std::lock_guard<std::recursive_mutex> lock(rig.m_pCore->m_cMutex);
                return pUnit->m_strName.sGetString();
            };
            const std::string strOwnName = strName();
            const std::array<uint8_t, 6> aucOther = {0x00, 0x1D, 0xC1, 0x37, 0x77, 0x01};

            // Another unit's information forged from the address while the unit itself is there:
            // refused, and the unit asked answers as itself, so the link stays. (Copies sent faster
            // than the unit answers can pass for its answer and end the link; nothing of them is
            // taken either way.)
            std::vector<uint8_t> vecOther;
            CK37FamilyHandler cHandler;
            rig.m_pEmulator->vInspectDevice(0,
                                            [&](const CEmulatedDevice& d)
                                            {
                                                CEmulatedDevice cOther = d;
                                                cOther.vSetName("Other unit");
                                                cOther.vSetMac(aucOther);
                                                vecOther = cHandler.vecBuildDeviceInfoReply(cOther);
                                            });
            ASSERT_TRUE(rig.m_pEmulator->bSendFrames(0, {CEmulatorFrame(-1, 0, 104, vecOther)}, true));
            std::this_thread::sleep_for(500ms);
            EXPECT_TRUE(bIdle()) << "the link did not stay up";
            EXPECT_EQ(strName(), strOwnName);
            EXPECT_TRUE(bIsSameMAC(pUnit->m_ucMAC, kHostileMacBase.data()));

            // The other unit itself at the address (it answers keep-alives as any unit does): its
            // information, unasked, makes the link ask, and its answer ends the link with nothing of
            // it taken; the device waits offline while only the other unit answers there.
            rig.m_pEmulator->vModifyDevice(0,
                                           [&](CEmulatedDevice& d)
                                           {
                                               d.vSetName("Other unit");
                                               d.vSetMac(aucOther);
                                           });
            ASSERT_TRUE(rig.m_pEmulator->bSendFrames(0, {CEmulatorFrame(-1, 0, 104, vecOther)}, true));
            EXPECT_TRUE(bWaitUntil([&] { return !pUnit->bIsConnected(); }, 5s)) << "the link stayed up";
            EXPECT_EQ(strName(), strOwnName);
            EXPECT_TRUE(bIsSameMAC(pUnit->m_ucMAC, kHostileMacBase.data()));
            std::this_thread::sleep_for(1500ms);
            rig.vPump();
            EXPECT_FALSE(pUnit->bIsConnected());
            EXPECT_EQ(rig.m_pCore->m_vecDevices.size(), 1u) << "the other unit joined at a taken address";

            // The device's own unit back at the address: found again and read.
            rig.m_pEmulator->vModifyDevice(0,
                                           [&](CEmulatedDevice& d)
                                           {
                                               d.vSetName(strOwnName);
                                               d.vSetMac(kHostileMacBase);
                                           });
            EXPECT_TRUE(bWaitUntil(bIdle, 20s)) << "the device's own unit was not taken back";
            EXPECT_EQ(strName(), strOwnName);
        });
}

TEST(HostileNetwork, ForgedInformationOfAnotherModelFromAnRZ8sAddressKeepsItsLink)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ8NetRig rig(0, SRZ8NetUnit{});
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* pUnit = rig.pcWaitForDevice();
            ASSERT_NE(pUnit, nullptr);
            ASSERT_TRUE(rig.bWaitSettled(*pUnit));
            rig.m_pEmulator->vClearReceived();

            // The unit's information naming another model, sent unasked from its own address and
            // port: only the answer to the program's own request may end the link (each lost link
            // would bring a new read of all the unit's settings).
            std::vector<uint8_t> vecInfo(1200, 0);
            vecInfo[0] = 201;
            for (int i = 0; i < 50; ++i)
                ASSERT_TRUE(rig.m_pEmulator->bSendFrames(0, {CEmulatorFrame(-1, 0, 104, vecInfo)}, true));
            std::this_thread::sleep_for(500ms);
            EXPECT_TRUE(pUnit->bIsConnected());
            EXPECT_TRUE(rig.bWaitSettled(*pUnit));
            const size_t nSent = rig.m_pEmulator->ulCountReceived(
                [](const CReceivedFrame& f) { return f.m_ePort == EEmulatorPort::eDevice; });
            EXPECT_LE(nSent, 20u) << "frames the program sent the unit";
        });
}
