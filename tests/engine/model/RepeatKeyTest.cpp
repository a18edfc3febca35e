// Changes of different bands, cross-points and module slots share one frame header. Queued on a
// device, a newer change of one target must never drop a waiting change of another; a newer change
// of the same target still replaces the older one.

#include "ModelTestUtil.h"

#include "engine/core/TestDevice.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterDynObj.h"
#include "model/FilterObj.h"
#include "model/GEQObj.h"
#include "model/GainObj.h"

#include <functional>

namespace
{

using MakeMessage = std::function<std::unique_ptr<CCommsMessage>(int32_t lTarget, int32_t lLevel)>;

// One row of the table. make builds the message that sets one target to one level; depending on
// the row, the target is a band, an extra word or a module slot.
struct CKeyCase
{
    const char* name;
    MakeMessage make;
    bool bKeyed; // false: the target is not in the payload, so the newer change replaces the older
};

// Copies the waiting payloads in queue order while holding the queue's mutex; the messages stay
// the device's. m_ulSize counts the header too, so COMMS_HEADER_SIZE is taken off to find the
// payload's end.
std::vector<Bytes> vecQueuedPayloads(CTestDevice& d)
{
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    std::vector<Bytes> v;
    for (CCommsMessage* p : d.m_pcLink->m_vecQueue)
        v.emplace_back(p->pchGetPayload(), p->pchGetPayload() + (p->m_ulSize - COMMS_HEADER_SIZE));
    return v;
}

// The lambdas capture the shared pointers by value, which keeps the objects alive after this
// function returns. Successive make calls of a row therefore change one and the same object, as
// repeated edits of a live parameter would.
std::vector<CKeyCase> vecCases()
{
    auto filter = std::make_shared<CFilterObj>();
    auto filterDyn = std::make_shared<CFilterDynObj>();
    auto deq = std::make_shared<CDEQObj>();
    auto geq = std::make_shared<CGEQObj>();
    auto gain2 = std::make_shared<CGainObj>(GAIN_LAYOUT_2);
    auto gain1 = std::make_shared<CGainObj>(GAIN_LAYOUT_1);
    auto delay = std::make_shared<CDelayObj>();
    return {
        {"filter band (band word at 16)",
         [=](int32_t t, int32_t l)
         { return filter->pcSetParameter(cLevel(cRef(2, 3, CFilterObj::GAIN, t), l), true); },
         true},
        {"group filter band (band word at 16)",
         [=](int32_t t, int32_t l)
         { return filterDyn->pcSetParameter(cLevel(cRef(2, 3, CFilterObj::GAIN, t), l), true); },
         true},
        {"dynamic-EQ band (band word at 0)",
         [=](int32_t t, int32_t l)
         { return deq->pcSetParameter(cLevel(cRef(2, 6, CDEQObj::GAIN, t), l), true); },
         true},
        {"graphic-EQ band gain (band word at 0)",
         [=](int32_t t, int32_t l)
         { return geq->pcSetParameter(cLevel(cRef(2, 9, CGEQObj::BAND_GAIN, t), l), true); },
         true},
        {"matrix cross-point gain (extra words at 0..7)",
         [=](int32_t t, int32_t l)
         { return gain2->pcSetParameter(cLevel(cRef(2, 1, CGainObj::GAIN, t, 0), l), true); },
         true},
        {"group member gain, second extra word",
         [=](int32_t t, int32_t l)
         { return gain1->pcSetParameter(cLevel(cRef(2, 0, CGainObj::GAIN, 1, t), l), true); },
         true},
        {"module gain (slot word at 0)",
         [=](int32_t t, int32_t l)
         { return gain2->pcSetParameterPrefixed(cLevel(cRef(-2, 0, CGainObj::GAIN), l), t, true); },
         true},
        {"module delay (slot word at 0)",
         [=](int32_t t, int32_t l)
         {
             // Built by hand because this row needs the value type PVT_DELAY and an unsigned
             // value, where the other rows pass a level through cLevel.
             CParamValue v(cRef(-2, 2, CDelayObj::DELAY));
             v.ulValueType = PVT_DELAY;
             v.ulValue = uint32_t(l);
             return delay->pcSetParameterPrefixed(v, t, true);
         },
         true},
        // A channel gain without extra words names no target in its payload: one parameter.
        {"channel gain",
         [=](int32_t, int32_t l)
         { return gain2->pcSetParameter(cLevel(cRef(2, 0, CGainObj::GAIN), l), true); },
         false},
    };
}

} // namespace

TEST(RepeatKey, ChangesOfDifferentTargetsBothStayQueuedAndTheNewestOfOneTargetWins)
{
    for (const CKeyCase& c : vecCases())
    {
        SCOPED_TRACE(c.name);
        CTestDevice device;
        auto first = c.make(1, 100);
        auto other = c.make(2, 200);
        ASSERT_TRUE(first && other);
        // The bytes are copied before release() gives the messages to the device. From then on a
        // replaced message may be gone, so neither pointer may be read again.
        const Bytes firstBytes(first->pchGetPayload(), first->pchGetPayload() + first->m_ulLength);
        const Bytes otherBytes(other->pchGetPayload(), other->pchGetPayload() + other->m_ulLength);
        // Messages of different lengths would be told apart by their headers alone, and both would
        // stay queued without the payload's target word being looked at.
        ASSERT_EQ(first->m_ulLength, other->m_ulLength) << "the two share one header";
        device.vAddCommsMessage(first.release());
        device.vAddCommsMessage(other.release());
        if (!c.bKeyed)
        {
            // Targets 1 and 2 mean nothing to this row: both messages set the same parameter, so
            // the level 200 replaces the waiting 100 and one entry is left.
            EXPECT_EQ(vecQueuedPayloads(device), std::vector<Bytes>{otherBytes});
            continue;
        }
        EXPECT_EQ(vecQueuedPayloads(device), (std::vector<Bytes>{firstBytes, otherBytes}));

        // A newer change of the first target replaces only the first target's waiting change.
        auto newer = c.make(1, 300);
        const Bytes newerBytes(newer->pchGetPayload(), newer->pchGetPayload() + newer->m_ulLength);
        device.vAddCommsMessage(newer.release());
        // The replaced change leaves its place and the newer one joins at the end: {1 at 100, 2 at
        // 200} becomes {2 at 200, 1 at 300}. Overwriting in place would give the opposite order
        // and fail here.
        EXPECT_EQ(vecQueuedPayloads(device), (std::vector<Bytes>{otherBytes, newerBytes}));
    }
}

TEST(RepeatKey, TwoFilterBandsOfOneChannelBothReachTheQueueByteForByte)
{
    // Channel 2, object 3, method 0: gain, frequency, Q, type, band, bypass, lock byte.
    CFilterObj band3, band4;
    CTestDevice device;
    // Two separate objects make the messages, so the second payload owes nothing to the first
    // band's change. The headers still agree, since channel, object and method are the same.
    device.vAddCommsMessage(
        band3.pcSetParameter(cLevel(cRef(2, 3, CFilterObj::GAIN, 3), -450), true).release());
    device.vAddCommsMessage(
        band4.pcSetParameter(cLevel(cRef(2, 3, CFilterObj::GAIN, 4), 600), true).release());
    const auto queued = vecQueuedPayloads(device);
    // Has to stop the test on failure, because the lines below index both entries.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(Bytes(queued[0].begin(), queued[0].begin() + 4), CLe().i32(-450).v());
    // Gain, frequency, Q and type take four bytes each, so the band word starts at 4 * 4 = 16. It
    // is the part that keeps the two changes apart in the queue.
    EXPECT_EQ(Bytes(queued[0].begin() + 16, queued[0].begin() + 20), CLe().i32(3).v());
    EXPECT_EQ(Bytes(queued[1].begin(), queued[1].begin() + 4), CLe().i32(600).v());
    EXPECT_EQ(Bytes(queued[1].begin() + 16, queued[1].begin() + 20), CLe().i32(4).v());
}
