#pragma once
// Contract suite every device family instantiates: a channel read-back holding a value no settings
// image may hold is refused whole. The channel keeps every value of the last good read-back, its
// fields that were fine included: nothing of the frame is applied before the whole of it is checked.
//
// A family's contract type is the fixture (a ::testing::Test). It gives
//   CDevice& cReadBackDevice();                          a real device of the family, in a core
//   std::vector<SRefusedReadBack> vecRefusedReadBacks(); frames written out by hand from the layouts
//   std::vector<int64_t> vecChannelValues(CDevice&, int32_t lChannel);
//                                                        what a read-back of the channel sets
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyReadBackRefusedWhole, CK37ReadBackContract);

#include "core/CommsMessage.h"
#include "core/Device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace family_contract
{

struct SRefusedReadBack
{
    std::string strName;
    int32_t lChannel = 0;
    int32_t lObject = -1;
    int32_t lMethod = 0;
    // A read-back the channel takes (values a new device does not hold), and one like it with other
    // values and a value no image holds.
    std::vector<uint8_t> vecGood;
    std::vector<uint8_t> vecRefused;
};

// The frame handed to the device whole, as the link hands it over.
inline bool bHandleReadBack(CDevice& d, const SRefusedReadBack& c, const std::vector<uint8_t>& vecPayload)
{
    auto pc = std::make_unique<CCommsMessage>();
    pc->vSetMessage(c.lChannel, c.lObject, c.lMethod, static_cast<uint32_t>(vecPayload.size()),
                    vecPayload.data(), false);
    return d.bHandleChannelMessage(pc.get(), static_cast<uint32_t>(vecPayload.size()));
}

} // namespace family_contract

template <class TContract> class FamilyReadBackRefusedWhole : public TContract
{
};

TYPED_TEST_SUITE_P(FamilyReadBackRefusedWhole);

TYPED_TEST_P(FamilyReadBackRefusedWhole, AReadBackWithAValueNoImageHoldsChangesNothingOfTheChannel)
{
    const std::vector<family_contract::SRefusedReadBack> vecCases = this->vecRefusedReadBacks();
    ASSERT_FALSE(vecCases.empty());
    for (const family_contract::SRefusedReadBack& c : vecCases)
    {
        SCOPED_TRACE(c.strName);
        CDevice& d = this->cReadBackDevice();
        const std::vector<int64_t> vecNew = this->vecChannelValues(d, c.lChannel);
        testing::internal::CaptureStdout();
        family_contract::bHandleReadBack(d, c, c.vecGood);
        const std::vector<int64_t> vecGood = this->vecChannelValues(d, c.lChannel);
        family_contract::bHandleReadBack(d, c, c.vecRefused);
        const std::vector<int64_t> vecAfterRefused = this->vecChannelValues(d, c.lChannel);
        testing::internal::GetCapturedStdout();
        EXPECT_NE(vecGood, vecNew) << "the good read-back was not applied";
        EXPECT_EQ(vecAfterRefused, vecGood) << "a value of the refused read-back was applied";
    }
}

REGISTER_TYPED_TEST_SUITE_P(FamilyReadBackRefusedWhole,
                            AReadBackWithAValueNoImageHoldsChangesNothingOfTheChannel);
