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
#include "core/Device.h"
#include "core/DeviceLink.h"
#include "core/ParamValue.h"
#include "support/MatchedRequestProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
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
};

// A value as the device gives it: dB x 100 in the signed word, everything else in the other.
inline int32_t lHeldValue(CDevice& d, ParamRef cRef)
{
    cRef.ulDeviceId = static_cast<int32_t>(d.m_ulDeviceId);
    const CParamValue v = d.cGetParameter(cRef);
    return v.ulValueType == PVT_LEVEL ? v.lValue : static_cast<int32_t>(v.ulValue);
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
         -420},
        // 1.30 ms.
        {"output delay",
         lOutput,
         2,
         0,
         {0xD0, 0x07, 0, 0},
         {0x14, 0x05, 0, 0},
         {0, lOutput, 2, 0, 0, 0},
         1300},
        // Band 5: type 1, 1.234 kHz, -2.00 dB, Q 2.00, bypassed, lock; under a change of its gain.
        {"output PEQ band",
         lOutput,
         3,
         1,
         {5, 0, 0, 0, 0x2C, 0x01, 0, 0},
         {5, 0, 0, 0, 1, 0, 0, 0, 0x08, 0xE2, 0x01, 0x00, 0x38, 0xFF, 0xFF, 0xFF, 0xC8, 0, 0, 0, 1, 0},
         {0, lOutput, 3, 2, 5, 0},
         123400},
        // Threshold -5.00 dB against the headroom, attack 20 ms, release 16, clip 4.00 dB, 16, manual.
        {"output limiter",
         lOutput,
         4,
         0,
         {0x0C, 0xFE, 0xFF, 0xFF},
         {0x0C, 0xFE, 0xFF, 0xFF, 0x20, 0x4E, 0, 0, 16, 0, 0, 0, 0x90, 0x01, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0},
         {0, lOutput, 4, 0, 0, 0},
         1700},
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
                 1});
    // Band 3: type 0, 3 kHz, +4.00 dB, Q 1.00, not bypassed; under a change of its frequency.
    v.push_back({"input PEQ band",
                 lInput,
                 3,
                 2,
                 {3, 0, 0, 0, 0x40, 0x0D, 0x03, 0x00},
                 {3, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x93, 0x04, 0x00, 0x90, 0x01, 0, 0, 0x64, 0, 0, 0, 0},
                 {0, lInput, 3, 2, 3, 0},
                 300000});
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

REGISTER_TYPED_TEST_SUITE_P(FamilyUnitReport, AUnitsReportLeavesTheChangeInFlightUntilItsAcknowledgement);
