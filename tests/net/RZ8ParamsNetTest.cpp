// RZ8 changes end to end inside a private network namespace: the program at 10.77.0.1 finds an
// emulated RZ8 unit, the factory makes an RZ8 device whose link connects, and gain, delay, PEQ,
// source, routing and module changes made through the core's command interface reach the unit's
// image as the frames the unit takes, byte for byte as written out here. The same with a tenth of
// the frames lost both ways: the link's resends still deliver every change.

#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8NetBytes = std::vector<uint8_t>;

const SRZ8NetUnit kRZ8ParamsUnit{RZ8_MODEL_GF73, {0x00, 0x1D, 0xC1, 0x68, 0x00, 0x01}, 8};

RZ8NetBytes vecRZ8NetLE(std::initializer_list<int32_t> words, std::initializer_list<uint8_t> tail = {})
{
    RZ8NetBytes v;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(uint32_t(w) >> (8 * i)));
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// The unit's output routing of its current settings (256 bytes).
RZ8NetBytes vecRZ8ParamsUnitRouting(CRZ8NetRig& rig)
{
    return rig.cUnitState().m_avecRouting[0];
}

// The payload the unit keeps for channel, object and method; empty when none arrived.
RZ8NetBytes vecRZ8ParamsUnitPayload(CRZ8NetRig& rig, int32_t lChannel, int32_t lObject, int32_t lMethod)
{
    RZ8NetBytes v;
    rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                    { d.m_cSettings.bGetPayload(lChannel, lObject, lMethod, v); });
    return v;
}

CParamValue cRZ8NetChange(int32_t lDevice, int32_t lChannel, int32_t lObject, int32_t lMethod,
                          int32_t lExData1, int32_t lExData2, int32_t lKind, int32_t lValue)
{
    CParamValue v(ParamRef{lDevice, lChannel, lObject, lMethod, lExData1, lExData2});
    v.ulValueType = lKind;
    if (lKind == PVT_LEVEL)
        v.lValue = lValue;
    else
        v.ulValue = uint32_t(lValue);
    return v;
}

class RZ8ParamsEndToEnd : public ::testing::TestWithParam<double>
{
};

} // namespace

TEST_P(RZ8ParamsEndToEnd, ChangesThroughTheCoreReachTheUnitsImage)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            CRZ8NetRig rig(dLoss, kRZ8ParamsUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            // Going online reads the unit's settings; its controls wait for the read to end.
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return !p->m_bBulkLoad && p->nGetQueueLength() == 0 && !p->bHasMessageInFlight();
                },
                60s))
                << "the settings read did not end";
            const int32_t id = p->m_ulDeviceId;

            // Output 2's own band 0 at place 3 of its pool, with values of its own.
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                CFilterDynObj& b = p->m_cCurrentChannels.m_acOutputs[2].m_acBands[3];
                b.m_ulFrequency = 100000;
                b.m_ulQ = 200;
                b.m_ulType = 0;
                b.m_ucBypass = 0;
                b.vSetGroupId(FILTER_GROUP_CHANNEL);
                b.vSetBandIndex(0);
                // A fresh unit holds no modules; an output's sources follow the ways of its module,
                // so output 3 gets one of one way.
                CModuleInfo& m = p->m_cCurrentModules[3];
                m.m_ulNumWays = 1;
                m.m_ucWayOutputs[0] = 3;
            }
            const CParamValue changes[] = {
                cRZ8NetChange(id, 9, 0, 0, 0, 0, PVT_LEVEL, -1250), // output 1's gain
                cRZ8NetChange(id, 2, 2, 0, 0, 0, PVT_DELAY, 3300),  // input 2's delay
                cRZ8NetChange(id, 10, 3, 1, 0, 0, PVT_LEVEL, 450),  // output 2, own band 0's gain
                cRZ8NetChange(id, 11, 17, 0, 1, 0, PVT_INTEGER, 4), // output 3's selector 1
                cRZ8NetChange(id, -2, 0, 0, 5, 0, PVT_LEVEL, -700), // module slot 5's gain
            };
            for (const CParamValue& v : changes)
                rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);

            // The frames as the unit keeps them, written out from the objects' forms.
            struct Expected
            {
                int32_t lChannel, lObject, lMethod;
                RZ8NetBytes payload;
            } expected[] = {
                {9, 0, 0, vecRZ8NetLE({-1250}, {0})},
                {2, 2, 0, vecRZ8NetLE({3300, 0}, {0})},
                {10, 3, 0, vecRZ8NetLE({450, 100000, 200, 0, 3}, {0, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
                {11, 17, 0, vecRZ8NetLE({1, 4}, {0})},
                {-2, 0, 0, vecRZ8NetLE({5, -700}, {0})},
            };
            // Analogue output 4 fed by analogue input 6: entry 3 of the unit's routing.
            rig.m_pCore->ulExecuteCommand(cRZ8NetChange(id, -1, 0, 56, 3, 0, PVT_INTEGER, 1), nullptr,
                                          nullptr, EXECUTE_USER_CHANGE);
            rig.m_pCore->ulExecuteCommand(cRZ8NetChange(id, -1, 0, 57, 3, 0, PVT_INTEGER, 5), nullptr,
                                          nullptr, EXECUTE_USER_CHANGE);
            const RZ8NetBytes entry3 = vecRZ8NetLE({5}, {1, 0, 0, 0});
            const auto bRoutingArrived = [&]
            {
                const RZ8NetBytes r = vecRZ8ParamsUnitRouting(rig);
                return r.size() == 256 && RZ8NetBytes(r.begin() + 24, r.begin() + 32) == entry3;
            };
            const bool bArrived = bWaitUntil(
                [&]
                {
                    for (const Expected& e : expected)
                        if (vecRZ8ParamsUnitPayload(rig, e.lChannel, e.lObject, e.lMethod) != e.payload)
                            return false;
                    return bRoutingArrived();
                },
                dLoss > 0 ? 30s : 20s);
            for (const Expected& e : expected)
                EXPECT_EQ(vecRZ8ParamsUnitPayload(rig, e.lChannel, e.lObject, e.lMethod), e.payload)
                    << "channel " << e.lChannel << " object " << e.lObject;
            EXPECT_TRUE(bRoutingArrived()) << "the routing did not reach the unit";
            EXPECT_TRUE(bArrived);
        });
}

INSTANTIATE_TEST_SUITE_P(Loss, RZ8ParamsEndToEnd, ::testing::Values(0.0, 0.1),
                         [](const ::testing::TestParamInfo<double>& i)
                         { return i.param > 0 ? std::string("TenthLost") : std::string("Clean"); });
