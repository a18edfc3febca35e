// A fader dragged on an RZ8 device, end to end inside a private network namespace: a burst of 1000
// gain changes reaches the emulated unit as far fewer frames, never more than one per round trip
// (each frame waits for the unit's answer; a newer change replaces the one still queued), in the
// order they were made, and the last value arrives last.

#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRZ8FaderMacBase = {0x00, 0x1D, 0xC1, 0x6A, 0x00, 0x01};
// Every answer of the unit waits this long, so that a round trip takes at least as long.
constexpr uint32_t kRZ8FaderReplyDelayMs = 10;

} // namespace

TEST(RZ8FaderEndToEnd, ABurstOfChangesReachesTheUnitOneFramePerRoundTripLastValueLast)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.aucMac = kRZ8FaderMacBase;
            cUnit.ulSeed = 26;
            cUnit.ulDelayMs = kRZ8FaderReplyDelayMs;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice(6s);
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";
            CCore* pcCore = rig.m_pCore.get();

            // Output 1's gain (channel 9), as a fader drag gives it: 1000 changes in a row.
            const auto vecFaderFrames = [&]
            {
                std::vector<int32_t> v;
                rig.m_pEmulator->vInspectDevice(0,
                                                [&](const CEmulatedDevice& d)
                                                {
                                                    for (const CRZ8DeviceState::ParameterFrame& f :
                                                         CRZ8FamilyHandler::pcGetState(d)->m_vecParameterLog)
                                                        if (f.lChannel == 9 && f.lObject == 0 &&
                                                            f.lMethod == 0)
                                                            v.push_back(f.lFirstWord);
                                                });
                return v;
            };
            const int32_t id = p->m_ulDeviceId;
            constexpr int32_t kChanges = 1000;
            const auto tStart = std::chrono::steady_clock::now();
            for (int32_t i = 0; i < kChanges; ++i)
            {
                CParamValue v(ParamRef{id, 9, 0, 0, 0, 0});
                v.ulValueType = PVT_LEVEL;
                v.lValue = -4000 + 5 * i;
                pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
            }
            constexpr int32_t kLast = -4000 + 5 * (kChanges - 1);
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    const std::vector<int32_t> v = vecFaderFrames();
                    return !v.empty() && v.back() == kLast;
                },
                10s))
                << "the last value never arrived";
            const auto nElapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - tStart)
                                        .count();
            // Nothing more follows the last value.
            std::this_thread::sleep_for(100ms);
            const std::vector<int32_t> vecFrames = vecFaderFrames();
            ASSERT_FALSE(vecFrames.empty());
            EXPECT_EQ(vecFrames.back(), kLast);
            // In the order made (a resend repeats a value, never goes back to an older one).
            for (size_t k = 1; k < vecFrames.size(); ++k)
                EXPECT_LE(vecFrames[k - 1], vecFrames[k]) << "frame " << k;
            // One frame per round trip at most: each waits for the answer to the one before.
            EXPECT_LE(int64_t(vecFrames.size()), nElapsedMs / int64_t(kRZ8FaderReplyDelayMs) + 1)
                << vecFrames.size() << " frames in " << nElapsedMs << " ms";
            EXPECT_LT(vecFrames.size(), size_t(kChanges));
            EXPECT_EQ(p->cGetParameter(ParamRef{id, 9, 0, 0, 0, 0}).lValue, kLast);
        });
}
