#pragma once
// Contract suite every device family instantiates: the lock order of the main thread's operations
// that change a device's model and then go through the core's command interface (copies, pastes,
// replaces, files, wizards, resets): the core's lock before a device's comms mutex, as every link
// handler takes them. A path that held the device's mutex and then asked for the core's lock could
// hang against a link handler. Each case runs its operation after a stand-in for a link handler has
// taken both locks in the program's order on the devices it names, so that ThreadSanitizer (the tsan
// phase) reports a lock-order inversion of any of them deterministically, whether or not the two
// threads ever meet; in the other builds each case checks that the operation did its work.
//
// A family's contract type is the fixture: it derives from ::testing::Test, holds the core in
// m_pcCore and gives vecLockOrderCases(). Instantiate with
//   INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyLockOrder, CK37LockOrderContract);

#include "core/Core.h"
#include "core/Device.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace family_contract
{

struct SLockOrderCase
{
    std::string strName;
    // Makes its devices, hands each the operation will touch to fnLockAsALinkHandler, runs the
    // operation and says whether it did its work.
    std::function<bool(const std::function<void(CDevice&)>& fnLockAsALinkHandler)> fnRun;
};

// What a link handler does on a comms thread: the core's lock, then the device's.
inline void vLockAsALinkHandler(CCore& cCore, CDevice& d)
{
    std::thread cComms(
        [&]
        {
            std::lock_guard<std::recursive_mutex> lockCore(cCore.m_cMutex);
            std::lock_guard<std::recursive_mutex> lockDevice(d.m_cCommsMutex);
        });
    cComms.join();
}

} // namespace family_contract

template <class TContract> class FamilyLockOrder : public TContract
{
};

TYPED_TEST_SUITE_P(FamilyLockOrder);

TYPED_TEST_P(FamilyLockOrder, MainThreadOperationsTakeTheCoreLockBeforeTheDevices)
{
    const std::vector<family_contract::SLockOrderCase> vecCases = this->vecLockOrderCases();
    ASSERT_FALSE(vecCases.empty());
    CCore& cCore = *this->m_pcCore;
    for (const family_contract::SLockOrderCase& c : vecCases)
    {
        SCOPED_TRACE(c.strName);
        EXPECT_TRUE(c.fnRun([&cCore](CDevice& d) { family_contract::vLockAsALinkHandler(cCore, d); }))
            << "the operation did not do its work";
    }
}

REGISTER_TYPED_TEST_SUITE_P(FamilyLockOrder, MainThreadOperationsTakeTheCoreLockBeforeTheDevices);
