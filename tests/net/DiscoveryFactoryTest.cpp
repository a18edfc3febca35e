// The core goes online inside a private network namespace, broadcasts discovery, and the emulated
// units answer: the factory must make one object per unit, of the unit's family, named and numbered
// in turn, handed from the comms thread to this (the main) thread, and never a second object for a
// unit that answers again. Families are stood in for by a test device class registered per family.

#include "DeviceEmulator.h"
#include "FamilyHandler.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/NetworkAdapters.h"
#include "foundation/SharedHelpers.h"
#include "support/HeadlessPlatformServices.h"
#include "support/NetNamespace.h"
#include "net/NamespaceCore.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace
{
using namespace std::chrono_literals;

const std::array<uint8_t, 6> kFactoryMacBase = {0x00, 0x1D, 0xC1, 0x55, 0x00, 0x20};

CEmulatorConfig cConfig(uint32_t ulCount, int32_t lModel)
{
    CEmulatorConfig c;
    c.m_lModel = lModel;
    c.m_ulCount = ulCount;
    c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(ulCount);
    c.m_aucMacBase = kFactoryMacBase;
    c.m_bAllowNamespace = true;
    c.m_pcFamilyHandler = std::make_shared<CFamilyHandler>();
    return c;
}

void vStartFactoryEmulator(CDeviceEmulator& emu)
{
    std::string strError;
    ASSERT_TRUE(emu.bStart(strError)) << strError;
}

size_t nHandovers(const CHeadlessPlatformServices& platform)
{
    size_t n = 0;
    for (const CRecordedUIMessage& m : platform.vecMessages(UIMSG_ADD_DEVICE))
        n += m.ullData1 == 0 && m.ullData2 == ADD_DEVICE_HANDOVER;
    return n;
}

// Plays the main thread: takes every hand-over until the system holds n devices.
bool bWaitForDevices(CCore& core, const CHeadlessPlatformServices& platform, size_t n,
                     std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const size_t nSeen = nHandovers(platform);
        core.vAddPendingDevices();
        if (core.m_vecDevices.size() >= n)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        platform.bWaitUntil(
            [&](const std::vector<CRecordedUIMessage>& v)
            {
                size_t k = 0;
                for (const CRecordedUIMessage& m : v)
                    k += m.ulId == UIMSG_ADD_DEVICE && m.ullData1 == 0 && m.ullData2 == ADD_DEVICE_HANDOVER;
                return k > nSeen;
            },
            std::min(left, std::chrono::milliseconds(500)));
    }
}

// Lets the core broadcast at least n more times and the units answer each round.
void vLetDiscoveryRun(CDeviceEmulator& emu, uint32_t ulUnits, size_t nRounds)
{
    auto isDiscovery = [](const CReceivedFrame& r)
    { return r.m_ePort == EEmulatorPort::eDiscovery && r.m_lMethod == 104; };
    const size_t nBefore = emu.ulCountReceived(isDiscovery);
    // The wait ends when the requests have come; its bound only ends a run that fails (a busy machine
    // has taken more than ten seconds for a few rounds).
    ASSERT_TRUE(emu.bWaitForReceived(nBefore + nRounds * ulUnits, 60s, isDiscovery));
}

// Until the condition holds (true), or the time is out (false); it ends as soon as the condition holds,
// so the time only bounds a run that fails.
bool bPollUntil(const std::function<bool()>& fnDone, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!fnDone())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::vector<uint8_t> vecMac(uint32_t i)
{
    std::vector<uint8_t> v(kFactoryMacBase.begin(), kFactoryMacBase.end());
    v[5] = static_cast<uint8_t>(v[5] + i);
    return v;
}

} // namespace

TEST(NetDiscoveryFactory, EachUnitBecomesOneDeviceOfItsFamilyNamedAndNumberedInTurn)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace());
            // One family of each kind of device the factory serves.
            const std::vector<std::pair<int32_t, uint32_t>> models = {{201, DEVICE_FAMILY_K37},
                                                                      {311, DEVICE_FAMILY_RZ6},
                                                                      {502, DEVICE_FAMILY_TQN29},
                                                                      {600, DEVICE_FAMILY_RZ8}};
            for (const auto& [lModel, ulFamily] : models)
            {
                SCOPED_TRACE("model " + std::to_string(lModel));
                CHeadlessPlatformServices platform;
                CTestFamilies families;
                const uint32_t ulUnits = 3;
                CDeviceEmulator emu(cConfig(ulUnits, lModel));
                vStartFactoryEmulator(emu);
                {
                    CCore core;
                    vUseQuickDiscovery(core);
                    core.vSetOnline(true);
                    ASSERT_TRUE(core.m_bOnline);
                    EXPECT_EQ(core.m_ulGoOnlineMode, 0); // an empty system adds what it finds

                    ASSERT_TRUE(bWaitForDevices(core, platform, ulUnits, 10s));
                    // More rounds of answers from the same units make nothing new.
                    vLetDiscoveryRun(emu, ulUnits, 3);
                    core.vAddPendingDevices();
                    {
                        // Discovery goes on: the comms thread updates the devices under the core's lock.
                        std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
                        ASSERT_EQ(core.m_vecDevices.size(), ulUnits);

                        std::set<std::string> names;
                        std::set<int32_t> ids;
                        std::map<std::string, std::vector<uint8_t>> macByAddress;
                        for (CDevice* p : core.m_vecDevices)
                        {
                            EXPECT_EQ(p->m_ulModelId, lModel);
                            EXPECT_EQ(p->ulGetDeviceFamily(), ulFamily);
                            EXPECT_NE(dynamic_cast<CTestFamilyDevice*>(p), nullptr);
                            EXPECT_EQ(p->m_strLocalIPAddress.sGetString(), CNetNamespace::ENGINE_ADDRESS);
                            names.insert(p->m_strName.sGetString());
                            ids.insert(p->m_ulDeviceId);
                            macByAddress[p->m_strIPAddress.sGetString()] =
                                std::vector<uint8_t>(p->m_ucMAC, p->m_ucMAC + 6);
                            // The device heard its own discovery reply.
                            const auto methods = dynamic_cast<CTestFamilyDevice*>(p)->vecHandledMethods();
                            EXPECT_EQ(std::count(methods.begin(), methods.end(), 104), 1);
                        }
                        EXPECT_EQ(names, (std::set<std::string>{"Device 1", "Device 2", "Device 3"}));
                        EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3}));
                        EXPECT_EQ(core.m_cFileProperties.m_ulNextDeviceId, 4);
                        for (uint32_t i = 0; i < ulUnits; ++i)
                            EXPECT_EQ(macByAddress[CNetNamespace::strDeviceAddress(i)], vecMac(i))
                                << "unit " << i;
                        // Each found device went online with the mode when the main thread added it
                        // (and again on later answers, as these stand-ins never connect).
                        for (CDevice* p : core.m_vecDevices)
                        {
                            const auto modes = dynamic_cast<CTestFamilyDevice*>(p)->vecOnlineModes();
                            EXPECT_FALSE(modes.empty());
                            EXPECT_EQ(std::count(modes.begin(), modes.end(), 0u),
                                      std::ptrdiff_t(modes.size()));
                        }
                    }

                    core.vSetOnline(false);
                    EXPECT_FALSE(core.m_bOnline);
                    EXPECT_EQ(core.m_vecDevices.size(), ulUnits);
                }
                emu.vStop();
                EXPECT_EQ(CTestFamilyDevice::s_nLive, 0);
            }
        });
}

// More units than the main thread builds in one batch: every batch goes online as it is built, and
// the units still become one device each, named and numbered in the order they were found.
TEST(NetDiscoveryFactory, UnitsFoundTogetherAreBuiltInBatchesAndNumberedInTurn)
{
    CNetNamespace::SOptions options;
    options.m_ulDeviceAddresses = 40;
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CHeadlessPlatformServices platform;
            CTestFamilies families;
            const uint32_t ulUnits = 40; // two full batches and part of a third
            CDeviceEmulator emu(cConfig(ulUnits, 201));
            vStartFactoryEmulator(emu);
            {
                CCore core;
                vUseQuickDiscovery(core);
                core.vSetOnline(true);
                ASSERT_TRUE(core.m_bOnline);
                ASSERT_TRUE(bWaitForDevices(core, platform, ulUnits, 20s));
                vLetDiscoveryRun(emu, ulUnits, 2);
                core.vAddPendingDevices();
                std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
                ASSERT_EQ(core.m_vecDevices.size(), ulUnits);
                std::set<std::string> setNames;
                std::set<int32_t> setIds;
                std::set<std::vector<uint8_t>> setMacs;
                for (CDevice* p : core.m_vecDevices)
                {
                    setNames.insert(p->m_strName.sGetString());
                    setIds.insert(p->m_ulDeviceId);
                    setMacs.insert(std::vector<uint8_t>(p->m_ucMAC, p->m_ucMAC + 6));
                    EXPECT_FALSE(dynamic_cast<CTestFamilyDevice*>(p)->vecOnlineModes().empty())
                        << p->m_strName.sGetString();
                    EXPECT_EQ(core.pcGetDevice(p->m_ulDeviceId), p);
                }
                std::set<std::string> setExpectedNames;
                std::set<int32_t> setExpectedIds;
                std::set<std::vector<uint8_t>> setExpectedMacs;
                for (uint32_t i = 0; i < ulUnits; ++i)
                {
                    setExpectedNames.insert("Device " + std::to_string(i + 1));
                    setExpectedIds.insert(static_cast<int32_t>(i + 1));
                    setExpectedMacs.insert(vecMac(i));
                }
                EXPECT_EQ(setNames, setExpectedNames);
                EXPECT_EQ(setIds, setExpectedIds);
                EXPECT_EQ(setMacs, setExpectedMacs);
                EXPECT_EQ(core.m_cFileProperties.m_ulNextDeviceId, static_cast<int32_t>(ulUnits + 1));
            }
            emu.vStop();
            EXPECT_EQ(CTestFamilyDevice::s_nLive, 0);
        },
        options);
}

TEST(NetDiscoveryFactory, InMatchingModeFoundUnitsWaitOnTheMatchListOncePerMAC)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace());
            CHeadlessPlatformServices platform;
            CTestFamilies families;
            CDeviceEmulator emu(cConfig(2, 201));
            vStartFactoryEmulator(emu);
            {
                CCore core;
                vUseQuickDiscovery(core);
                core.m_cAppPrefs.m_ulGoOnlineDefault = 1;
                // An offline K37 of the system file waits for its unit.
                CDevice* pOffline = core.pcCreateDeviceOfModel(201, 0, "", "");
                core.vAddDevice(pOffline, 0, false);

                core.vSetOnline(true);
                ASSERT_TRUE(core.m_bOnline);
                EXPECT_EQ(platform.nGoOnlineDialogs(), 0u);
                EXPECT_EQ(core.m_ulGoOnlineMode, 1);

                vLetDiscoveryRun(emu, 2, 4);
                core.vAddPendingDevices();
                EXPECT_EQ(core.m_vecDevices, std::vector<CDevice*>{pOffline});
                EXPECT_EQ(core.nGetMatchListSize(), 2u);
                for (uint32_t i = 0; i < 2; ++i)
                    EXPECT_TRUE(core.bIsDeviceInMatchList(vecMac(i).data())) << "unit " << i;

                // Going offline frees the listed devices.
                core.vSetOnline(false);
                EXPECT_EQ(core.nGetMatchListSize(), 0u);
                EXPECT_EQ(CTestFamilyDevice::s_nLive, 1);
            }
            emu.vStop();
            EXPECT_EQ(CTestFamilyDevice::s_nLive, 0);
        });
}

TEST(NetDiscoveryFactory, AUnitWaitingOnTheMatchListNeverJoinsTheSystemBesideIt)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace());
            CHeadlessPlatformServices platform;
            CTestFamilies families;
            CDeviceEmulator emu(cConfig(2, 201));
            vStartFactoryEmulator(emu);
            {
                CCore core;
                vUseQuickDiscovery(core);
                core.m_cAppPrefs.m_ulGoOnlineDefault = 1;
                CDevice* pOffline = core.pcCreateDeviceOfModel(201, 0, "", "");
                core.vAddDevice(pOffline, 0, false);
                core.vSetOnline(true);
                ASSERT_TRUE(core.m_bOnline);
                // Both units wait for their sheets once the core has handled their replies (the
                // emulator's count of requests says nothing of when the replies are handled).
                ASSERT_TRUE(bPollUntil(
                    [&]
                    {
                        core.vAddPendingDevices();
                        return core.nGetMatchListSize() >= 2;
                    },
                    60s));
                ASSERT_EQ(core.nGetMatchListSize(), 2u);

                // The first sheet's Send Settings: the offline device becomes the first listed unit.
                CDevice* pFound = nullptr;
                {
                    std::lock_guard<std::mutex> lock(core.m_cMatchListMutex);
                    pFound = core.m_vecMatchList.front();
                    core.m_vecMatchList.erase(core.m_vecMatchList.begin());
                }
                core.vTakeFoundIdentity(*pOffline, *pFound);
                pFound->vStopLink();
                delete pFound;
                core.vConnectDevice(pOffline, 1);

                // No offline device of its model is left; the other unit, still waiting for its
                // sheet, answers on and must not join the system meanwhile (its sheet would add it
                // a second time).
                vLetDiscoveryRun(emu, 2, 4);
                core.vAddPendingDevices();
                EXPECT_EQ(core.m_vecDevices, std::vector<CDevice*>{pOffline});
                EXPECT_EQ(core.nGetMatchListSize(), 1u);
                EXPECT_EQ(core.nDropTakenMatches(), 0u);
                core.vSetOnline(false);
            }
            emu.vStop();
        });
}

TEST(NetDiscoveryFactory, UnitsOfAFamilyWithoutAClassMakeNothing)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace());
            CHeadlessPlatformServices platform;
            CTestFamilies families;
            CScopedDeviceFamily noRZ7(DEVICE_FAMILY_RZ7, DeviceCreator());
            CDeviceEmulator emu(cConfig(2, 501));
            vStartFactoryEmulator(emu);
            {
                CCore core;
                vUseQuickDiscovery(core);
                core.vSetOnline(true);
                ASSERT_TRUE(core.m_bOnline);
                vLetDiscoveryRun(emu, 2, 3);
                core.vAddPendingDevices();
                EXPECT_TRUE(core.m_vecDevices.empty());
                EXPECT_EQ(nHandovers(platform), 0u);
                EXPECT_EQ(CTestFamilyDevice::s_nLive, 0);
                core.vSetOnline(false);
            }
            emu.vStop();
        });
}
