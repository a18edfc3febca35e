#pragma once
// Contract suite of the families whose units report a value changed on their side (front panel, wall
// remote) in a frame of its own that may bear the header of a change of ours: the unit answers our
// change with its acknowledgement alone (a word 2222), so its report, arriving while the change waits,
// is applied as any report and leaves the change in flight; the acknowledgement after it ends the change.
//
// A family's contract type is the fixture (a ::testing::Test). It gives
//   CDevice& cReportDevice();                       a real device of the family, in an online core
//   std::vector<SUnitReport> vecUnitReports();      reports written out by hand from the layouts (the
//                                                   families on the base's decoder: vecInOutUnitReports)
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyUnitReport, CRZ6UnitReportContract);

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/ExecuteFlags.h"
#include "core/Device.h"
#include "core/DeviceLink.h"
#include "core/ParamValue.h"
#include "support/MatchedRequestProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace family_contract
{

struct SUnitReport
{
    std::string strName;
    // The header both frames bear.
    int32_t lChannel = 0;
    int32_t lObject = 0;
    int32_t lMethod = 0;
    // Our change, waiting for its acknowledgement, and the unit's report.
    std::vector<uint8_t> vecChange;
    std::vector<uint8_t> vecReport;
    // A value the report sets (the reference's device id is the device's own) and what it sets.
    ParamRef cValue;
    int32_t lValue = 0;
    // The user's value our change carries, as the change's payload sets it.
    ParamRef cOurs;
    int32_t lOurs = 0;
};

// A value as the device gives it: dB x 100 in the signed word, everything else in the other.
inline int32_t lHeldValue(CDevice& d, ParamRef cRef)
{
    cRef.ulDeviceId = static_cast<int32_t>(d.m_ulDeviceId);
    const CParamValue v = d.cGetParameter(cRef);
    return v.ulValueType == PVT_LEVEL ? v.lValue : static_cast<int32_t>(v.ulValue);
}

// The user's change of a value to lValue, of the type the device holds it in.
inline CParamValue cUserValue(CDevice& d, ParamRef cRef, int32_t lValue)
{
    cRef.ulDeviceId = static_cast<int32_t>(d.m_ulDeviceId);
    CParamValue v = d.cGetParameter(cRef);
    v.m_cParamRef = cRef;
    if (v.ulValueType == PVT_LEVEL)
        v.lValue = lValue;
    else
        v.ulValue = static_cast<uint32_t>(lValue);
    return v;
}

// The user's change made in the model and carried by a change in flight, as the link holds it once
// the change is queued and sent.
inline const CCommsMessage* pcPutUserChangeInFlight(CDevice& d, const SUnitReport& c)
{
    const CParamValue v = cUserValue(d, c.cOurs, c.lOurs);
    d.m_pCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{});
    matchedprobe::pcPutInFlight(d, c.lChannel, c.lObject, c.lMethod, c.vecChange);
    d.m_pcLink->m_pcInFlight->m_vecUserChanges.push_back(std::make_shared<const CParamValue>(v));
    return d.m_pcLink->m_pcInFlight.get();
}

// The reports of a unit on the family base's channel-frame decoder, in its single-report layouts: on
// output lOutput (whose limiter's headroom is 22.00 dB) a gain, a delay, a PEQ band and the limiter,
// and on input lInput (none when -1) a gain and a PEQ band; each under a change of ours of the same
// channel and object, whose method is the one our change sends.
inline std::vector<SUnitReport> vecInOutUnitReports(int32_t lInput, int32_t lOutput)
{
    std::vector<SUnitReport> v = {
        // Gain -4.20 dB, two words, flags: polarity.
        {"output gain",
         lOutput,
         0,
         0,
         {0xA8, 0xFD, 0xFF, 0xFF, 0x00},
         {0x5C, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x02},
         {0, lOutput, 0, 0, 0, 0},
         -420,
         {0, lOutput, 0, 0, 0, 0},
         -600},
        // 1.30 ms.
        {"output delay",
         lOutput,
         2,
         0,
         {0xD0, 0x07, 0, 0},
         {0x14, 0x05, 0, 0},
         {0, lOutput, 2, 0, 0, 0},
         1300,
         {0, lOutput, 2, 0, 0, 0},
         2000},
        // Band 5: type 1, 1.234 kHz, -2.00 dB, Q 2.00, bypassed, lock; under a change of its gain.
        {"output PEQ band",
         lOutput,
         3,
         1,
         {5, 0, 0, 0, 0x2C, 0x01, 0, 0},
         {5, 0, 0, 0, 1, 0, 0, 0, 0x08, 0xE2, 0x01, 0x00, 0x38, 0xFF, 0xFF, 0xFF, 0xC8, 0, 0, 0, 1, 0},
         {0, lOutput, 3, 2, 5, 0},
         123400,
         {0, lOutput, 3, 1, 5, 0},
         300},
        // Threshold -5.00 dB against the headroom, attack 20 ms, release 16, clip 4.00 dB, 16, manual.
        {"output limiter",
         lOutput,
         4,
         0,
         {0x0C, 0xFE, 0xFF, 0xFF},
         {0x0C, 0xFE, 0xFF, 0xFF, 0x20, 0x4E, 0, 0, 16, 0, 0, 0, 0x90, 0x01, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0},
         {0, lOutput, 4, 0, 0, 0},
         1700,
         {0, lOutput, 4, 0, 0, 0},
         1700}, // our threshold is the report's
    };
    if (lInput < 0)
        return v;
    // Gain -2.50 dB, two words, flags: mute; under a change of the mute.
    v.push_back({"input gain",
                 lInput,
                 0,
                 1,
                 {0, 0, 0, 0, 0x01},
                 {0x06, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x01},
                 {0, lInput, 0, 1, 0, 0},
                 1,
                 {0, lInput, 0, 1, 0, 0},
                 1}); // our mute is the report's
    // Band 3: type 0, 3 kHz, +4.00 dB, Q 1.00, not bypassed; under a change of its frequency.
    v.push_back({"input PEQ band",
                 lInput,
                 3,
                 2,
                 {3, 0, 0, 0, 0x40, 0x0D, 0x03, 0x00},
                 {3, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x93, 0x04, 0x00, 0x90, 0x01, 0, 0, 0x64, 0, 0, 0, 0},
                 {0, lInput, 3, 2, 3, 0},
                 300000,
                 {0, lInput, 3, 2, 3, 0},
                 200000});
    return v;
}

} // namespace family_contract

template <class TContract> class FamilyUnitReport : public TContract
{
};

TYPED_TEST_SUITE_P(FamilyUnitReport);

TYPED_TEST_P(FamilyUnitReport, AUnitsReportLeavesTheChangeInFlightUntilItsAcknowledgement)
{
    const std::vector<family_contract::SUnitReport> vecCases = this->vecUnitReports();
    ASSERT_FALSE(vecCases.empty());
    CDevice& d = this->cReportDevice();
    CDeviceLink& cLink = *d.m_pcLink;
    const std::vector<uint8_t> ack = {0xAE, 0x08, 0x00, 0x00};
    for (const family_contract::SUnitReport& c : vecCases)
    {
        SCOPED_TRACE(c.strName);
        ASSERT_NE(family_contract::lHeldValue(d, c.cValue), c.lValue) << "the value must be new";
        const CCommsMessage* pcChange =
            matchedprobe::pcPutInFlight(d, c.lChannel, c.lObject, c.lMethod, c.vecChange);
        matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, c.vecReport);
        EXPECT_EQ(cLink.m_pcInFlight.get(), pcChange);
        EXPECT_EQ(family_contract::lHeldValue(d, c.cValue), c.lValue);

        matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, ack);
        EXPECT_EQ(cLink.m_pcInFlight, nullptr);
        cLink.m_pcInFlight.reset();
    }
}

// While our change waits, the model shows the report's values (the unit's); once the unit acknowledges
// the change, it holds our values and so does the model, while what our change did not carry stays
// the report's. A change that ends unacknowledged leaves the report's values.
TYPED_TEST_P(FamilyUnitReport, TheAcknowledgementAfterAReportPutsOurValuesBack)
{
    const std::vector<family_contract::SUnitReport> vecCases = this->vecUnitReports();
    CDevice& d = this->cReportDevice();
    ASSERT_NE(d.m_pCore, nullptr);
    CDeviceLink& cLink = *d.m_pcLink;
    const std::vector<uint8_t> ack = {0xAE, 0x08, 0x00, 0x00};
    using family_contract::lHeldValue;
    for (const family_contract::SUnitReport& c : vecCases)
    {
        SCOPED_TRACE(c.strName);
        const bool bSameValue = bIsSameParamRef(c.cOurs, c.cValue);
        family_contract::pcPutUserChangeInFlight(d, c);
        ASSERT_EQ(lHeldValue(d, c.cOurs), c.lOurs);
        matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, c.vecReport);
        ASSERT_NE(cLink.m_pcInFlight, nullptr);
        EXPECT_EQ(lHeldValue(d, c.cValue), c.lValue) << "while our change waits";
        // The unit holds our change once it acknowledges it.
        matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, ack);
        EXPECT_EQ(cLink.m_pcInFlight, nullptr);
        EXPECT_EQ(lHeldValue(d, c.cOurs), c.lOurs) << "after the acknowledgement";
        if (!bSameValue)
            EXPECT_EQ(lHeldValue(d, c.cValue), c.lValue) << "a value our change does not carry";

        // The same again, given up unacknowledged: the report's values stay.
        family_contract::pcPutUserChangeInFlight(d, c);
        matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, c.vecReport);
        cLink.m_pcInFlight.reset();
        EXPECT_EQ(lHeldValue(d, c.cValue), c.lValue) << "given up";
        // A later acknowledgement of another change with the header puts nothing back.
        matchedprobe::pcPutInFlight(d, c.lChannel, c.lObject, c.lMethod, c.vecChange);
        matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, ack);
        EXPECT_EQ(lHeldValue(d, c.cValue), c.lValue) << "given up, then another change acknowledged";
        cLink.m_pcInFlight.reset();
    }
}

// A later change of the same value, queued behind the one the report passed, is what the model shows
// once the first is acknowledged (the unit takes it next).
TYPED_TEST_P(FamilyUnitReport, ALaterChangeWaitingIsShownAfterTheAcknowledgement)
{
    const std::vector<family_contract::SUnitReport> vecCases = this->vecUnitReports();
    CDevice& d = this->cReportDevice();
    ASSERT_NE(d.m_pCore, nullptr);
    CDeviceLink& cLink = *d.m_pcLink;
    const family_contract::SUnitReport& c = vecCases.front(); // the output gain
    family_contract::pcPutUserChangeInFlight(d, c);
    const CParamValue later = family_contract::cUserValue(d, c.cOurs, c.lOurs - 100);
    d.m_pCore->ulExecuteCommand(later, nullptr, nullptr, CExecuteFlags{});
    auto pcQueued =
        CCommsMessage::pcMake(c.lChannel, c.lObject, c.lMethod, static_cast<uint32_t>(c.vecChange.size()),
                              c.vecChange.data(), true, 30);
    pcQueued->m_vecUserChanges.push_back(std::make_shared<const CParamValue>(later));
    {
        std::lock_guard<std::mutex> queueLock(cLink.m_cQueueMutex);
        cLink.m_vecQueue.push_back(pcQueued.release());
    }
    matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, c.vecReport);
    EXPECT_EQ(family_contract::lHeldValue(d, c.cValue), c.lValue);
    matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, {0xAE, 0x08, 0x00, 0x00});
    EXPECT_EQ(family_contract::lHeldValue(d, c.cOurs), c.lOurs - 100);
    std::lock_guard<std::mutex> queueLock(cLink.m_cQueueMutex);
    for (CCommsMessage* p : cLink.m_vecQueue)
        delete p;
    cLink.m_vecQueue.clear();
}

// A change still queued when the report arrives reaches the unit after it: once acknowledged, the unit
// holds our values, and so does the model.
TYPED_TEST_P(FamilyUnitReport, AChangeQueuedBehindTheReportIsShownOnceAcknowledged)
{
    const std::vector<family_contract::SUnitReport> vecCases = this->vecUnitReports();
    CDevice& d = this->cReportDevice();
    ASSERT_NE(d.m_pCore, nullptr);
    CDeviceLink& cLink = *d.m_pcLink;
    for (const family_contract::SUnitReport& c : vecCases)
    {
        SCOPED_TRACE(c.strName);
        const CParamValue ours = family_contract::cUserValue(d, c.cOurs, c.lOurs);
        d.m_pCore->ulExecuteCommand(ours, nullptr, nullptr, CExecuteFlags{});
        auto pcQueued =
            CCommsMessage::pcMake(c.lChannel, c.lObject, c.lMethod, static_cast<uint32_t>(c.vecChange.size()),
                                  c.vecChange.data(), true, 30);
        pcQueued->m_vecUserChanges.push_back(std::make_shared<const CParamValue>(ours));
        {
            std::lock_guard<std::mutex> queueLock(cLink.m_cQueueMutex);
            cLink.m_vecQueue.push_back(pcQueued.release());
        }
        matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, c.vecReport);
        EXPECT_EQ(family_contract::lHeldValue(d, c.cValue), c.lValue) << "before our change goes";
        {
            // Sent.
            std::lock_guard<std::mutex> queueLock(cLink.m_cQueueMutex);
            ASSERT_EQ(cLink.m_vecQueue.size(), 1u);
            cLink.m_pcInFlight.reset(cLink.m_vecQueue.front());
            cLink.m_vecQueue.clear();
        }
        matchedprobe::vHandFrame(d, c.lChannel, c.lObject, c.lMethod, {0xAE, 0x08, 0x00, 0x00});
        EXPECT_EQ(cLink.m_pcInFlight, nullptr);
        EXPECT_EQ(family_contract::lHeldValue(d, c.cOurs), c.lOurs) << "after the acknowledgement";
        cLink.m_pcInFlight.reset();
    }
}

REGISTER_TYPED_TEST_SUITE_P(FamilyUnitReport, AUnitsReportLeavesTheChangeInFlightUntilItsAcknowledgement,
                            TheAcknowledgementAfterAReportPutsOurValuesBack,
                            ALaterChangeWaitingIsShownAfterTheAcknowledgement,
                            AChangeQueuedBehindTheReportIsShownOnceAcknowledged);
