#pragma once
// Contract suite of a family's processing-object set that checks its values (bIsValid): the check
// sees a value out of range in any object, and none in the meters, whose levels a unit reports freely.
//
// The family's set type (ObjectSetContract.h) gives besides
//   static void vPrepare(Set&);                         a valid set to start from
//   static std::vector<std::function<void(Set&)>> vecBreaks(); each puts one object out of range
//   static void vSetMeters(Set&);                       meter levels far outside any range
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(RZ7ProcObjSet, FamilyObjectSetValidity, CRZ7ObjectSet);

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

template <class TSet> class FamilyObjectSetValidity : public ::testing::Test
{
};

TYPED_TEST_SUITE_P(FamilyObjectSetValidity);

TYPED_TEST_P(FamilyObjectSetValidity, ValidityLooksAtEveryObjectButTheMeters)
{
    using Set = typename TypeParam::Set;
    const auto breaks = TypeParam::vecBreaks();
    ASSERT_FALSE(breaks.empty());
    for (size_t n = 0; n < breaks.size(); ++n)
    {
        auto p = std::make_unique<Set>();
        TypeParam::vPrepare(*p);
        ASSERT_TRUE(p->bIsValid()) << n;
        breaks[n](*p);
        EXPECT_FALSE(p->bIsValid()) << n;
    }
    auto p = std::make_unique<Set>();
    TypeParam::vPrepare(*p);
    TypeParam::vSetMeters(*p);
    EXPECT_TRUE(p->bIsValid());
}

REGISTER_TYPED_TEST_SUITE_P(FamilyObjectSetValidity, ValidityLooksAtEveryObjectButTheMeters);
