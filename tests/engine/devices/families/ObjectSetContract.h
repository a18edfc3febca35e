#pragma once
// Contract suite of a family's processing-object set (its settings image): an archive the set cannot
// take whole (another version, cut short, a record it cannot step over) fails the load and leaves the
// set exactly as it was; the objects whose locks it looks for are locked and then cleared, and what
// clearing leaves is the family's rule. A set with a validity check runs ObjectSetValidityContract.h
// too.
//
// A family's set type gives (static members)
//   using Set = ...;                                    the set (vSerialize, bHasLockedParameters,
//                                                       vClearLocks, copyable)
//   static std::unique_ptr<Set> pcSample();             a set the bad archives are made from
//   static std::vector<Bytes> vecBadArchives(const Bytes& stored); the sample's archive spoilt
//   static void vMark(Set&);                            values a refused load must leave alone
//   static void vLockUnlooked(Set&);                    locks on objects the look passes over
//   static std::vector<std::function<void(Set&)>> vecLocks(); each locks one object that is looked at
//   static void vExpectCleared(const Set&, size_t n);   what clearing leaves (n: the lock's row)
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(RZ7ProcObjSet, FamilyObjectSet, CRZ7ObjectSet);

#include "support/DeviceTestBytes.h"
#include "support/FirstDifference.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

template <class TSet> class FamilyObjectSet : public ::testing::Test
{
protected:
    using Set = typename TSet::Set;

    static devtest::Bytes vecStored(Set& s)
    {
        return vecStoredBody([&](CXPArchive& ar) { s.vSerialize(ar); });
    }
};

TYPED_TEST_SUITE_P(FamilyObjectSet);

TYPED_TEST_P(FamilyObjectSet, BadArchivesFailTheLoadAndLeaveTheSetAsItWas)
{
    using Set = typename TypeParam::Set;
    auto pcSample = TypeParam::pcSample();
    const devtest::Bytes stored = this->vecStored(*pcSample);
    const std::vector<devtest::Bytes> bad = TypeParam::vecBadArchives(stored);
    ASSERT_FALSE(bad.empty());
    for (size_t n = 0; n < bad.size(); ++n)
    {
        auto p = std::make_unique<Set>();
        TypeParam::vMark(*p);
        const devtest::Bytes before = this->vecStored(*p);
        CArchiveOverBody load(bad[n]);
        p->vSerialize(load.ar());
        EXPECT_FALSE(load.ar().bIsGood()) << "case " << n << ", " << bad[n].size() << " bytes";
        const devtest::Bytes after = this->vecStored(*p);
        EXPECT_TRUE(after == before) << "case " << n << ", " << bad[n].size()
                                     << " bytes: " << strFirstDifference(before, after);
    }
}

TYPED_TEST_P(FamilyObjectSet, LocksLookedForAreFoundAndCleared)
{
    using Set = typename TypeParam::Set;
    auto p = std::make_unique<Set>();
    TypeParam::vLockUnlooked(*p);
    EXPECT_FALSE(p->bHasLockedParameters()) << "locks on objects that are not looked at";
    const auto locks = TypeParam::vecLocks();
    ASSERT_FALSE(locks.empty());
    for (size_t n = 0; n < locks.size(); ++n)
    {
        auto q = std::make_unique<Set>(*p);
        locks[n](*q);
        EXPECT_TRUE(q->bHasLockedParameters()) << "lock " << n;
        q->vClearLocks();
        EXPECT_FALSE(q->bHasLockedParameters()) << "lock " << n;
        TypeParam::vExpectCleared(*q, n);
    }
}

REGISTER_TYPED_TEST_SUITE_P(FamilyObjectSet, BadArchivesFailTheLoadAndLeaveTheSetAsItWas,
                            LocksLookedForAreFoundAndCleared);
