#pragma once
// Contract suite every device family instantiates among its network tests: an emulated unit of the
// family, on the family network rig (support/FamilyNetRig.h) inside a private network namespace, is
// found by discovery and read in get mode to the end: the first read counts its replies up to its
// total (the load counter, the progress a user sees), the bulk load ends, nothing is left queued or
// awaiting its reply, and what the program then holds is what the unit holds, byte for byte.
//
// A family's contract type gives
//   using CRig = ...;                                  the family's rig (derived from CFamilyNetRig)
//   using CDevice = ...;                               the family's device class
//   static std::unique_ptr<CRig> pcMakeRig();          one unit, no frames lost
//   static void vPrepareUnit(CRig&);                   what the unit holds before it answers (presets
//                                                      in use, so that the read has a count to reach)
//   static void vExpectSameAsUnit(CRig&, CDevice&);    the program's settings against the unit's
//   static constexpr bool bReadHasNoCount = true;      (optional) a family whose first read has no
//                                                      total to count to (it asks for what the
//                                                      unit's replies name as they arrive): the
//                                                      read must still end with nothing left queued
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyGoOnline, CK37GoOnlineContract);

#include "support/FamilyNetRig.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

template <class TContract> class FamilyGoOnline : public ::testing::Test
{
};

TYPED_TEST_SUITE_P(FamilyGoOnline);

TYPED_TEST_P(FamilyGoOnline, AnEmulatedUnitIsFoundAndReadToTheEndOfItsCount)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            using CDevice = typename TypeParam::CDevice;
            auto pcRig = TypeParam::pcMakeRig();
            ASSERT_TRUE(pcRig->m_bPrivate) << pcRig->m_strError;
            TypeParam::vPrepareUnit(*pcRig);
            ASSERT_TRUE(pcRig->bStartOnline()) << pcRig->m_strError;
            CFamilyNetRig& cRig = *pcRig;
            CDevice* p = cRig.pcWaitForDevice<CDevice>(std::chrono::seconds(20));
            ASSERT_NE(p, nullptr) << "the unit was not found";
            constexpr bool bCounted = !requires
            {
                TypeParam::bReadHasNoCount;
            };
            uint32_t ulExpected = 0, ulReceived = 0;
            const bool bRead = bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    ulExpected = p->m_ulLoadExpected;
                    ulReceived = p->m_ulLoadReceived;
                    return p->bIsConnected() && !p->m_bBulkLoad && (ulExpected > 0 || !bCounted) &&
                           p->nGetQueueLength() == 0 && !p->bHasMessageInFlight();
                },
                std::chrono::seconds(20));
            ASSERT_TRUE(bRead) << "the first read never ended (" << ulReceived << " of " << ulExpected << ")";
            EXPECT_EQ(ulReceived, ulExpected) << "the read ended before its count did";
            TypeParam::vExpectSameAsUnit(*pcRig, *p);
        });
}

REGISTER_TYPED_TEST_SUITE_P(FamilyGoOnline, AnEmulatedUnitIsFoundAndReadToTheEndOfItsCount);
