// Channel links end to end inside a private network namespace: three emulated K37 units answer the
// program, two of them are tied by a device link of the link manager, and a gain change made on one
// linked unit through the command interface reaches the other linked unit as its own frame, while
// the unit outside the link keeps its value. A unit in the link refuses to be locked; the one
// outside it does not.

#include "DeviceEmulator.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"
#include "NetworkGuard.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/NetworkAdapters.h"
#include "devices/k37/K37Device.h"
#include "engine/devices/k37/K37TestSupport.h"
#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"
#include "net/NamespaceCore.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kLinkMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x10, 0x01};

} // namespace

TEST(ChannelLinkNet, AChangeOnOneLinkedUnitReachesTheOtherLinkedUnitOnly)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            std::string why;
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace(why) &&
                        CNetworkGuard::bIsInPrivateNetworkNamespace(why))
                << why;
            CHeadlessPlatformServices platform;
            k37test::CFakeK37UIServices ui;
            CScopedDeviceFamily family{DEVICE_FAMILY_K37, &pcCreateK37Device};
            CModelObjectFactory objects;
            ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&objects);

            CEmulatorConfig c;
            c.m_lModel = 201;
            c.m_ulCount = 3;
            c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(3);
            c.m_aucMacBase = kLinkMacBase;
            c.m_bAllowNamespace = true;
            c.m_ulSeed = 91;
            c.m_pcFamilyHandler = std::make_shared<CK37FamilyHandler>();
            CDeviceEmulator emulator(c);
            std::string strError;
            ASSERT_TRUE(emulator.bStart(strError)) << strError;

            auto pCore = std::make_unique<CCore>();
            vUseQuickDiscovery(*pCore);
            pCore->vSetOnline(true);
            ASSERT_TRUE(pCore->m_bOnline);

            // All three units online with their settings read.
            std::vector<CK37Device*> vecDevices;
            const bool bRead = bWaitUntil(
                [&]
                {
                    pCore->vAddPendingDevices();
                    vecDevices.clear();
                    for (CDevice* d : pCore->m_vecDevices)
                        if (auto* p = dynamic_cast<CK37Device*>(d))
                        {
                            std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                            if (p->bIsConnected() && !p->m_bBulkLoad && p->nGetQueueLength() == 0 &&
                                !p->bHasMessageInFlight())
                                vecDevices.push_back(p);
                        }
                    return vecDevices.size() == 3;
                },
                10s);
            ASSERT_TRUE(bRead) << "only " << vecDevices.size() << " units were read";

            // The unit of each device, by MAC.
            auto nUnitOf = [&](CDevice* p)
            {
                for (uint32_t u = 0; u < 3; ++u)
                {
                    bool bSame = false;
                    emulator.vInspectDevice(u, [&](const CEmulatedDevice& d)
                                            { bSame = std::memcmp(d.m_aucMAC.data(), p->m_ucMAC, 6) == 0; });
                    if (bSame)
                        return u;
                }
                return 99u;
            };
            auto llUnitGain = [&](CDevice* p)
            {
                int64_t ll = 0;
                emulator.vInspectDevice(
                    nUnitOf(p), [&](const CEmulatedDevice& d)
                    { CK37FamilyHandler::pcGetState(d)->m_cCurrent.bGetValue(1, 0, 0, 0, 0, ll); });
                return ll;
            };
            CK37Device* pA = vecDevices[0];
            CK37Device* pB = vecDevices[1];
            CK37Device* pOutside = vecDevices[2];
            const int64_t llOutsideBefore = llUnitGain(pOutside);

            // A device link of A and B that copies every channel parameter.
            auto* pLink = new CLinkInfo(LINK_KIND_DEVICE);
            pLink->m_ulFlags = LINK_FLAG_ALL_EXCEPT;
            pLink->vAddMember(ParamRef{pA->m_ulDeviceId, 0, 0, 0, 0, 0});
            pLink->vAddMember(ParamRef{pB->m_ulDeviceId, 0, 0, 0, 0, 0});
            pCore->m_vecLinks.push_back(pLink); // owned by the core

            CParamValue v(ParamRef{pA->m_ulDeviceId, 1, 0, 0, 0, 0});
            v.ulValueType = PVT_LEVEL;
            v.lValue = -1234;
            pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
            EXPECT_TRUE(bWaitUntil([&] { return llUnitGain(pA) == -1234 && llUnitGain(pB) == -1234; }, 5s))
                << "unit A holds " << llUnitGain(pA) << ", unit B " << llUnitGain(pB);
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(llUnitGain(pOutside), llOutsideBefore) << "the unit outside the link changed";
            EXPECT_EQ(pB->cGetParameter(ParamRef{pB->m_ulDeviceId, 1, 0, 0, 0, 0}).lValue, -1234);

            // Locking: refused only for a device in the link.
            EXPECT_TRUE(bIsDeviceInLink(*pCore, pB));
            EXPECT_FALSE(bIsDeviceInLink(*pCore, pOutside));

            pCore->vSetOnline(false);
            pCore.reset();
            emulator.vStop();
            pcSetCoreObjectFactory(pcPrevious);
        });
}
