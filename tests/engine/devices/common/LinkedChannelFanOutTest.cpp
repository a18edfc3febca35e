// A change repeated on linked channels: the named channel with its message, the others silently and
// with their controls following, refused and object-less channels left alone.

#include "devices/common/LinkedChannelFanOut.h"

#include "core/CommsMessage.h"
#include "model/GainObj.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace
{

// Requests built by cGain go through bApply with hooks that read from and record into one
// SChannels, so a test sets up refusals or limits first, applies, then compares gains, message and
// panel updates. The channel list comes from vecLinkedChannels, which is tested apart; the apply
// tests write theirs by hand. This device id goes into the requests and must come back unchanged
// in the panel updates.
constexpr int32_t kDevice = 4;

CParamValue cGain(int32_t lChannel, int32_t lLevel)
{
    CParamValue v(ParamRef{kDevice, lChannel, 1, CGainObj::GAIN, 0, 0});
    v.ulValueType = PVT_LEVEL;
    v.lValue = lLevel;
    return v;
}

struct SChannels
{
    std::array<CGainObj, 6> acGain;
    std::set<uint32_t> setRefused;
    std::set<uint32_t> setWithoutObject;
    std::vector<CParamValue> vecPanelUpdates;

    // The hooks capture this, so they must not outlive the struct, and the struct must not be
    // moved while they are in use.
    CLinkedChannelFanOut::Hooks cHooks()
    {
        CLinkedChannelFanOut::Hooks h;
        h.fnIsRefused = [this](const ParamRef& r, uint32_t k)
        {
            // Each channel has to be asked about with a reference rewritten to that channel, not
            // with the one from the request.
            EXPECT_EQ(r.ulChIdx, static_cast<int32_t>(k));
            return setRefused.count(k) != 0;
        };
        h.fnResolve = [this](const ParamRef& r) -> CProcObj*
        {
            const auto k = static_cast<uint32_t>(r.ulChIdx);
            // Null stands for a channel without the object; otherwise the pointer refers into
            // acGain, which keeps ownership.
            return k < acGain.size() && !setWithoutObject.count(k) ? &acGain[k] : nullptr;
        };
        h.fnUpdatePanels = [this](const CParamValue& v) { vecPanelUpdates.push_back(v); };
        return h;
    }
};

} // namespace

TEST(LinkedChannelFanOut, LinkedChannelsAreTheChannelItselfAndItsLinksOnItsSide)
{
    // Links: 0-2, 1-3, 4-5; the range keeps to one side.
    const auto fnLinked = [](uint32_t a, uint32_t b)
    {
        // Both directions are listed so the result does not depend on the argument order. No
        // channel is linked to itself here, yet it must still appear in its own result.
        const std::set<std::pair<uint32_t, uint32_t>> links = {{0, 2}, {2, 0}, {1, 3},
                                                               {3, 1}, {4, 5}, {5, 4}};
        return links.count({a, b}) != 0;
    };
    struct Row
    {
        // ulEnd is exclusive: with 0 to 2, channel 0 loses its link to 2.
        uint32_t ulChannel, ulFirst, ulEnd;
        std::vector<uint32_t> vecExpected;
    };
    // For {2, 0, 4} the candidates are 0 to 3: 0 is linked to 2 and 2 is the channel itself,
    // giving {0, 2} in ascending order. An empty range yields nothing, not even the channel
    // itself.
    const Row rows[] = {
        {2, 0, 4, {0, 2}}, {1, 0, 4, {1, 3}}, {4, 4, 6, {4, 5}}, {0, 0, 2, {0}}, // its link lies outside
        {3, 0, 0, {}},                                                           // empty range
    };
    for (const Row& r : rows)
        EXPECT_EQ(CLinkedChannelFanOut::vecLinkedChannels(r.ulChannel, r.ulFirst, r.ulEnd, fnLinked),
                  r.vecExpected)
            << "channel " << r.ulChannel;
    // Without a link predicate the channel stands alone.
    EXPECT_EQ(CLinkedChannelFanOut::vecLinkedChannels(1, 0, 3, nullptr), std::vector<uint32_t>{1});
}

TEST(LinkedChannelFanOut, OnlyTheNamedChannelSendsAndRefusedChannelsKeepTheirValue)
{
    struct Row
    {
        const char* pszWhat;
        std::set<uint32_t> setRefused;
        std::set<uint32_t> setWithoutObject;
        bool bSend;
        bool bExpectChanged;
        bool bExpectMessage;
        std::vector<int32_t> vecExpectedUpdated; // channels whose controls follow
    };
    const Row rows[] = {
        {"all take it", {}, {}, true, true, true, {0, 3}},
        {"not sent", {}, {}, false, true, false, {0, 3}},
        {"a linked channel refuses", {3}, {}, true, true, true, {0}},
        {"the named channel refuses, the others still change", {1}, {}, true, true, false, {0, 3}},
        {"a channel without the object", {}, {0}, true, true, true, {3}},
        {"nobody can", {0, 1, 3}, {}, true, false, false, {}},
    };
    const std::vector<uint32_t> vecChannels = {0, 1, 3};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pszWhat);
        // Fresh objects for each row, because the check for untouched channels relies on gains
        // starting at 0.
        SChannels ch;
        ch.setRefused = r.setRefused;
        ch.setWithoutObject = r.setWithoutObject;
        std::unique_ptr<CCommsMessage> pcMessage;
        EXPECT_EQ(CLinkedChannelFanOut::bApply(cGain(1, -600), r.bSend, vecChannels, ch.cHooks(), pcMessage),
                  r.bExpectChanged);
        EXPECT_EQ(pcMessage != nullptr, r.bExpectMessage);
        if (pcMessage)
        {
            EXPECT_EQ(pcMessage->m_lChannel, 1);
        }
        for (uint32_t k = 0; k < ch.acGain.size(); ++k)
        {
            // Channels 2, 4 and 5 are not in the list and must stay at 0. The named channel 1
            // changes even when nothing is sent.
            const bool bInFanOut =
                (k == 0 || k == 1 || k == 3) && !r.setRefused.count(k) && !r.setWithoutObject.count(k);
            EXPECT_EQ(ch.acGain[k].m_lGain, bInFanOut ? -600 : 0) << "channel " << k;
        }
        std::vector<int32_t> vecUpdated;
        for (const CParamValue& v : ch.vecPanelUpdates)
        {
            vecUpdated.push_back(v.m_cParamRef.ulChIdx);
            EXPECT_EQ(v.m_cParamRef.ulDeviceId, kDevice);
            EXPECT_EQ(v.lValue, -600);
        }
        // The order counts too, and channel 1 must be missing: its own controls are not updated
        // through the hook.
        EXPECT_EQ(vecUpdated, r.vecExpectedUpdated);
    }
}

TEST(LinkedChannelFanOut, LinkedControlsShowTheValueTheObjectHolds)
{
    // A value the object clamps: the linked channel's controls get what it holds, not the request.
    SChannels ch;
    ParamLimits cLimits;
    cLimits.lMinimum = -8000;
    cLimits.lMaximum = 1200;
    for (CGainObj& o : ch.acGain)
        o.vSetLimits(&cLimits);
    std::unique_ptr<CCommsMessage> pcMessage;
    ASSERT_TRUE(CLinkedChannelFanOut::bApply(cGain(0, 1000000), true, {0, 2}, ch.cHooks(), pcMessage));
    // Channel 0 is the named one, so only channel 2 reports. The assertion also guards the
    // indexing below.
    ASSERT_EQ(ch.vecPanelUpdates.size(), 1u);
    EXPECT_EQ(ch.vecPanelUpdates[0].m_cParamRef.ulChIdx, 2);
    EXPECT_EQ(ch.vecPanelUpdates[0].lValue, 1200);
    EXPECT_EQ(ch.acGain[0].m_lGain, 1200);
    EXPECT_EQ(ch.acGain[2].m_lGain, 1200);
}
