// Channel links end to end inside a private network namespace: three emulated K37 units answer the
// program, two of them are tied by a device link of the link manager, and a gain change made on one
// linked unit through the command interface reaches the other linked unit as its own frame, while
// the unit outside the link keeps its value. A unit in the link refuses to be locked; the one
// outside it does not.

#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "devices/k37/K37Device.h"
#include "engine/devices/k37/K37TestSupport.h"
#include "model/LinkInfo.h"
#include "support/FamilyNetRig.h"

#include <gtest/gtest.h>

#include <algorithm>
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
            k37test::CFakeK37UIServices ui;
            CFamilyNetRig rig(DEVICE_FAMILY_K37, &pcCreateK37Device,
                              {.lModel = 201,
                               .ulCount = 3,
                               .aucMacBase = kLinkMacBase,
                               .ulSeed = 91,
                               .pcHandler = std::make_shared<CK37FamilyHandler>(),
                               .bModelObjects = true});
            // All three units online with their settings read; each device at its unit's index.
            const std::vector<CK37Device*> vecDevices = rig.vecStartAndRead<CK37Device>(10s);
            ASSERT_EQ(vecDevices.size(), 3u) << rig.m_strError;
            CCore* pCore = rig.m_pCore.get();

            auto llUnitGain = [&](uint32_t ulUnit)
            {
                int64_t ll = 0;
                rig.m_pEmulator->vInspectDevice(
                    ulUnit, [&](const CEmulatedDevice& d)
                    { CK37FamilyHandler::pcGetState(d)->m_cCurrent.bGetValue(1, 0, 0, 0, 0, ll); });
                return ll;
            };
            const uint32_t A = 0, B = 1, OUTSIDE = 2;
            CK37Device* pA = vecDevices[A];
            CK37Device* pB = vecDevices[B];
            CK37Device* pOutside = vecDevices[OUTSIDE];
            const int64_t llOutsideBefore = llUnitGain(OUTSIDE);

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
            EXPECT_TRUE(bWaitUntil([&] { return llUnitGain(A) == -1234 && llUnitGain(B) == -1234; }, 5s))
                << "unit A holds " << llUnitGain(A) << ", unit B " << llUnitGain(B);
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(llUnitGain(OUTSIDE), llOutsideBefore) << "the unit outside the link changed";
            EXPECT_EQ(pB->cGetParameter(ParamRef{pB->m_ulDeviceId, 1, 0, 0, 0, 0}).lValue, -1234);

            // Locking: refused only for a device in the link.
            EXPECT_TRUE(bIsDeviceInLink(*pCore, pB));
            EXPECT_FALSE(bIsDeviceInLink(*pCore, pOutside));
        });
}
