// System groups: bands and their bypass, the group delay limit, requests to member devices, members
// that do not know the group, questions that belong to the main thread, and the synchronisation of
// the members' records.

#include "GroupTestDevice.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreMethods.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LockWaitProbe.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Holds a core with one system group and lets each test add simulated devices to it. The tests
// change the group through the core's commands or directly, and then look at the group, at what
// the devices were asked to do and at the windows the platform recorded.
class SystemGroupTest : public ::testing::Test
{
protected:
    // The factory is set before m_pCore is made, because m_cFactory and m_pcPrevious are declared
    // ahead of it and members are initialised in that order. The group can be created only after
    // that, in the body.
    SystemGroupTest() : m_pcPrevious(pcSetCoreObjectFactory(&m_cFactory))
    {
        m_pGroup =
            pcFindOrCreateSystemGroup(*m_pCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
    }
    ~SystemGroupTest() override
    {
        // The core is destroyed while its factory is still installed; the earlier factory is put
        // back afterwards.
        m_pCore.reset();
        pcSetCoreObjectFactory(m_pcPrevious);
    }

    // Adds a device to the core's list and returns it for inspection. By default it answers 1 to
    // request 107 for this group, meaning that it knows the group. With bHoldsGroup false that
    // answer is left out, which is what the tests of unknown groups need.
    CGroupTestDevice* pcAdd(int32_t lId, bool bHoldsGroup = true)
    {
        auto* p = new CGroupTestDevice(m_pCore.get(), lId, static_cast<uint8_t>(lId));
        if (bHoldsGroup)
            p->vAnswer({PARAMREF_SYSTEM_GROUP, 100, 107, id(), 0}, 1, PVT_ONOFF);
        m_pCore->m_vecDevices.push_back(p);
        return p;
    }
    int32_t id() const { return m_pGroup->ulGetGroupId(); }
    // Builds a value addressed to the fixture's group. The value comes before the two extra words
    // in the argument list, so cValue(-3, 4, 0, 0, 1) means method 4, value 0 and extra words 0
    // and 1.
    CParamValue cValue(int32_t lObj, int32_t lMethod, uint32_t ulValue, int32_t lEx1 = 0, int32_t lEx2 = 0,
                       int32_t lKind = PVT_INTEGER)
    {
        CParamValue v(ParamRef{PARAMREF_SYSTEM_GROUP, id(), lObj, lMethod, lEx1, lEx2});
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        return v;
    }
    void vExecute(const CParamValue& v)
    {
        m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    // Asks each band for the index it holds itself, so bands that were not renumbered after a
    // removal or an insertion show up.
    std::vector<uint8_t> vecBandIndexes()
    {
        std::vector<uint8_t> out;
        for (uint32_t b = 0; b < m_pGroup->ulGetBandCount(); ++b)
            out.push_back(m_pGroup->pcGetBand(static_cast<int32_t>(b))->ucGetBandIndex());
        return out;
    }
    // Reads through the core, with the band in the first extra word, so the route from the core to
    // the band is tested along with the value.
    uint32_t ulBandValue(int32_t b, int32_t lMethod)
    {
        return m_pCore->cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, id(), 3, lMethod, b, 0}).ulValue;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cFactory;
    ICoreObjectFactory* m_pcPrevious;
    std::unique_ptr<CCore> m_pCore = std::make_unique<CCore>();
    // Points into the core, so it is of no use once m_pCore has been reset.
    CSystemGroup* m_pGroup = nullptr;
};

TEST_F(SystemGroupTest, BandsAreAddedInsertedAndRemovedWithTheirIndexes)
{
    CGroupTestDevice* d5 = pcAdd(5);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    EXPECT_EQ(
        m_pCore->cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, id(), -3, 7, 0, 0}).strValue.sGetString(),
        "- - -");
    // The value is the band's type and -1 as the second extra word means append. Each new band
    // becomes the selected one, which is why the text below reads "Band 3", counted from 1, for
    // the band with index 2.
    for (uint32_t type : {1u, 2u, 3u})
        vExecute(cValue(-3, 3, type, 0, -1));
    ASSERT_EQ(m_pGroup->ulGetBandCount(), 3u);
    EXPECT_EQ(ulBandValue(2, CFilterObj::TYPE), 3u);
    EXPECT_EQ(
        m_pCore->cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, id(), -3, 7, 0, 0}).strValue.sGetString(),
        "Band 3");
    EXPECT_EQ(ulBandValue(0, CFilterObj::BYPASS), 0u)
        << "an appended band is active while the group is not bypassed";
    const auto adds = d5->vecExecuted(3, PARAMREF_SYSTEM_GROUP);
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_EQ(adds[2].m_cParamRef.ulExData2, 2) << "the new band's index goes as the extra word";

    // Remove band 1: the former band 2 becomes band 1, request 4 carries 1.
    vExecute(cValue(-3, 4, 0, 0, 1));
    // Types 1, 2, 3 lose the middle one and become 1, 3. The indexes must close up to 0 and 1,
    // because later requests address bands by them.
    EXPECT_EQ(vecBandIndexes(), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(ulBandValue(1, CFilterObj::TYPE), 3u);
    ASSERT_EQ(d5->vecExecuted(4, PARAMREF_SYSTEM_GROUP).size(), 1u);
    EXPECT_EQ(d5->vecExecuted(4, PARAMREF_SYSTEM_GROUP)[0].m_cParamRef.ulExData2, 1);

    // Insert at position 0: the two bands move to 1 and 2.
    vExecute(cValue(-3, 3, 4, 0, 0));
    EXPECT_EQ(m_pGroup->ulGetBandCount(), 3u);
    EXPECT_EQ(ulBandValue(1, CFilterObj::TYPE), 1u);
    EXPECT_EQ(ulBandValue(2, CFilterObj::TYPE), 3u);

    // Next and previous band wrap; the band text follows the selection.
    struct Row
    {
        // Method 5 goes forward and 6 back over the three bands. Forward from 2 gives 0 and back
        // from 0 gives 2; with nothing selected, -1, forward starts at the first band and back at
        // the last.
        int32_t lFrom, lMethod, lTo;
    } rows[] = {{-1, 5, 0}, {2, 5, 0}, {0, 5, 1}, {0, 6, 2}, {-1, 6, 2}, {2, 6, 1}};
    for (const Row& row : rows)
    {
        // Sets the starting point afresh, so a row does not depend on where the one before it
        // ended.
        m_pGroup->vSetActiveBand(row.lFrom);
        vExecute(cValue(-3, row.lMethod, 0));
        EXPECT_EQ(m_pGroup->nGetSelectedBand(), row.lTo) << row.lFrom << " method " << row.lMethod;
    }
    EXPECT_EQ(m_pCore->cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, id(), 7, 1, 0, 0}).lValue, 0);
    EXPECT_EQ(m_pCore->cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, id(), 7, 4, 0, 0}).lValue, -20000);
}

TEST_F(SystemGroupTest, TheGroupBypassRestoresOnlyTheBandsItBypassed)
{
    CGroupTestDevice* d5 = pcAdd(5);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    vExecute(cValue(-3, 3, 0, 0, -1));
    vExecute(cValue(-3, 3, 0, 0, -1));
    // The first extra word is the band. This bypass belongs to the user and must outlast the
    // group's own.
    vExecute(cValue(3, CFilterObj::BYPASS, 1, 1, 0, PVT_ONOFF)); // the user bypasses band 1
    // Forgets the requests made while setting up, so the count below covers the group bypass
    // alone.
    d5->vClearExecuted();

    // The value is 1 here and again further down, yet the first call bypasses and the second
    // restores: the command switches the state over and does not set it to its value.
    vExecute(cValue(-3, 1, 1, 0, 0, PVT_ONOFF));
    EXPECT_EQ(ulBandValue(0, CFilterObj::BYPASS), 1u);
    EXPECT_EQ(ulBandValue(1, CFilterObj::BYPASS), 1u);
    EXPECT_EQ(d5->vecExecuted(CFilterObj::BYPASS, 3).size(), 1u) << "only the active band is switched";

    vExecute(cValue(-3, 3, 0, 0, -1)); // a band added under the bypass stays bypassed
    EXPECT_EQ(ulBandValue(2, CFilterObj::BYPASS), 1u);

    // Band 0 was bypassed by the group and band 2 was added under the bypass, so both become
    // active. Band 1 was already bypassed before and is left as it was.
    vExecute(cValue(-3, 1, 1, 0, 0, PVT_ONOFF));
    EXPECT_EQ(ulBandValue(0, CFilterObj::BYPASS), 0u);
    EXPECT_EQ(ulBandValue(1, CFilterObj::BYPASS), 1u) << "the user's bypass stays";
    EXPECT_EQ(ulBandValue(2, CFilterObj::BYPASS), 0u);
}

TEST_F(SystemGroupTest, AddingABandNeedsAMemberAndRoomOnEveryKnownMembersModule)
{
    // The group's add-band button {-3, id, -3, 3} and the whole-band request {.., 3, 99}: a group
    // without modules has nowhere to put a band.
    auto bAdd = [this] {
        return m_pCore->bIsParameterEnabled(ParamRef{PARAMREF_SYSTEM_GROUP, id(), -3, 3, 0, -1});
    };
    auto bWhole = [this] {
        return m_pCore->bIsParameterEnabled(ParamRef{PARAMREF_SYSTEM_GROUP, id(), 3, 99, 0, 0});
    };
    // Without members there is no module that lacks room, so a check that only looked for full
    // modules would wrongly allow the band.
    EXPECT_FALSE(bAdd());
    EXPECT_FALSE(bWhole());

    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    struct Row
    {
        // The first two rows have device 5 as the sole member, so the room on device 7 does not
        // matter there. From the third row on both count, and one full device is enough to disable
        // the request.
        bool bRoom5, bRoom7, bWith7, bAdd;
    } rows[] = {
        {true, true, false, true},
        {false, true, false, false},
        {true, true, true, true},
        {true, false, true, false},
    };
    for (const Row& row : rows)
    {
        d5->m_bFreeBands = row.bRoom5;
        d7->m_bFreeBands = row.bRoom7;
        // Members are not removed between rows, so the check avoids adding the module twice, and
        // the rows with device 7 have to come last.
        if (row.bWith7 && !m_pGroup->bHasMember(7, d7->m_ucMAC, 1))
            m_pGroup->vAddMember(7, d7->m_ucMAC, 1);
        EXPECT_EQ(bAdd(), row.bAdd) << row.bRoom5 << row.bRoom7 << row.bWith7;
        EXPECT_EQ(bWhole(), row.bAdd) << row.bRoom5 << row.bRoom7 << row.bWith7;
    }
}

TEST_F(SystemGroupTest, AGroupDelayThatWouldOverfillAModulePathIsLowered)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    m_pGroup->vAddMember(7, d7->m_ucMAC, 1);
    // The answers to request 115 are the delay already in each module's path, against a limit of
    // 1,300,000. That leaves 400,000 on device 5 but just 50,000 on device 7.
    d5->vAnswer({PARAMREF_CORE, 100, 115, 0, 0}, 900000);
    d7->vAnswer({PARAMREF_CORE, 100, 115, 1, 0}, 1250000);
    vExecute(cValue(2, 0, 10000, 0, 0, PVT_DELAY));
    EXPECT_EQ(m_pGroup->m_cDelay.m_ulDelay, 10000u);
    d5->vClearExecuted();
    // The path of device 7 already includes the group's present 10,000, which the new value
    // replaces. So the most it can take is 1,300,000 - 1,250,000 + 10,000 = 60,000, and the
    // tightest member decides for the whole group.
    vExecute(cValue(2, 0, 100000, 0, 0, PVT_DELAY));
    EXPECT_EQ(m_pGroup->m_cDelay.m_ulDelay, 60000u);
    const auto sent = d5->vecExecuted(0, 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ulValue, 60000u) << "the lowered value is the one the members get";
}

TEST_F(SystemGroupTest, AMemberWhoseDeviceDoesNotKnowTheGroupIsDroppedWithAWarning)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7, false);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    m_pGroup->vAddMember(7, d7->m_ucMAC, 0); // request 104 reaches it whatever it holds
    EXPECT_EQ(d7->vecExecuted(104).size(), 1u);
    m_pGroup->m_bDelivered = 0;
    // Request 104 from joining was recorded just above; it is cleared so that the later check for
    // no requests at all is meaningful.
    d7->vClearExecuted();

    // On the comms thread (a peer's change) the warning is handed to the main thread.
    std::promise<void> done;
    // Posting to the core's context runs the command on the comms thread, as a change from a peer
    // would. The promise is fulfilled last, so once the wait below returns the change is complete
    // and the results can be read.
    boost::asio::post(m_pCore->cGetIOContext(),
                      [&]
                      {
                          m_pCore->ulExecuteCommand(cValue(0, 0, 0, 0, 0, PVT_LEVEL), nullptr, nullptr,
                                                    CExecuteFlags{.bLinks = true});
                          done.set_value();
                      });
    done.get_future().wait();
    // Nothing may be sent to a device that does not know the group; the change itself is withheld,
    // not just followed by a removal.
    EXPECT_TRUE(d7->vecExecuted().empty());
    EXPECT_FALSE(m_pGroup->bHasMember(7, d7->m_ucMAC, 0));
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty()) << "no box on the comms thread";
    const auto calls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
    ASSERT_FALSE(calls.empty());
    // Stands in for the main thread's message loop: each message carries the address of a function
    // in ullData2, and the warning appears when that function is called.
    for (const auto& m : calls)
        (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(
        m_cPlatform.vecAlerts()[0].strText,
        "Warning Device Doesn't Have Knowledge of this Group, removing Group's knowledge of the device");
}

TEST_F(SystemGroupTest, RemovingTheLastMemberOfAGroupWithBandsAsksOnTheMainThread)
{
    CGroupTestDevice* d5 = pcAdd(5);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    // The question is about losing the group's EQ, so the group needs a band for it to be asked.
    vExecute(cValue(-3, 3, 0, 0, -1));

    // Cancel keeps the member.
    m_cPlatform.vQueueAlertAnswers({1});
    vExecute(cValue(-3, 105, 0, 5, 0));
    EXPECT_TRUE(m_pGroup->bHasMember(5, d5->m_ucMAC, 0));
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText,
              "Removing the last module from the group will remove all group EQ. Do you want to continue?");

    // From the comms thread the question waits for the main thread; OK there removes the member
    // and frees every band.
    std::promise<void> done;
    // The same removal, this time from the comms thread, where no window may be opened. The work
    // is put off as a call for the main thread.
    boost::asio::post(m_pCore->cGetIOContext(),
                      [&]
                      {
                          m_pCore->ulExecuteCommand(cValue(-3, 105, 0, 5, 0), nullptr, nullptr,
                                                    CExecuteFlags{.bSend = true, .bLinks = true});
                          done.set_value();
                      });
    done.get_future().wait();
    // Still just the alert from the cancelled attempt: nothing was asked yet, and until it is the
    // member has to stay.
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_TRUE(m_pGroup->bHasMember(5, d5->m_ucMAC, 0));
    // Queued before the postponed call runs, since the window opens inside that call.
    m_cPlatform.vQueueAlertAnswers({0});
    for (const auto& m : m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL))
        (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 2u);
    EXPECT_FALSE(m_pGroup->bHasMember(5, d5->m_ucMAC, 0));
    EXPECT_EQ(m_pGroup->ulGetBandCount(), 0u);
}

// A group's change runs under the core's lock; the windows it opens on the main thread (the question
// before the last member goes, the warning that a member's device does not know the group) are
// open without it, so that links, meters and discovery go on meanwhile.
TEST_F(SystemGroupTest, TheWindowsOfAGroupsChangeAreOpenWithoutTheCoresLock)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7, false);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    vExecute(cValue(-3, 3, 0, 0, -1));
    // Collects the texts of windows that were opened while the lock was held, so a failure can
    // name the window.
    std::vector<std::string> vecHeldDuring;
    // The lock is tried from a second thread because the thread that opens the window may be its
    // owner: try_lock on a mutex one already holds is undefined, or succeeds if the mutex is
    // recursive, and would prove nothing. Waiting for the result keeps the window open during the
    // test.
    m_cPlatform.vSetAlertHook(
        [&](const CRecordedAlert& a)
        {
            // Another thread finds the lock free while the window is open.
            const bool bFree = std::async(std::launch::async,
                                          [&]
                                          {
                                              if (!m_pCore->m_cMutex.try_lock())
                                                  return false;
                                              // Released at once, so that the probe does not
                                              // itself block the change that goes on when the
                                              // window closes.
                                              m_pCore->m_cMutex.unlock();
                                              return true;
                                          })
                                   .get();
            if (!bFree)
                vecHeldDuring.push_back(a.strText);
        });

    m_cPlatform.vQueueAlertAnswers({1}); // cancel: the member stays
    vExecute(cValue(-3, 105, 0, 5, 0));
    EXPECT_TRUE(m_pGroup->bHasMember(5, d5->m_ucMAC, 0));

    m_pGroup->vAddMember(7, d7->m_ucMAC, 0);
    m_pGroup->m_bDelivered = 0;
    // Unlike in the comms-thread test, this runs on the main thread, so the warning opens directly
    // within the change. That is the case in which the lock could still be held.
    m_pCore->ulExecuteCommand(cValue(0, 0, 0, 0, 0, PVT_LEVEL), nullptr, nullptr,
                              CExecuteFlags{.bLinks = true});
    EXPECT_FALSE(m_pGroup->bHasMember(7, d7->m_ucMAC, 0));
    // The hook refers to local variables of this test and must be gone before they are.
    m_cPlatform.vSetAlertHook(nullptr);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 2u);
    EXPECT_EQ(
        m_cPlatform.vecAlerts()[1].strText,
        "Warning Device Doesn't Have Knowledge of this Group, removing Group's knowledge of the device");
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(vecHeldDuring.empty()) << vecHeldDuring.front();
}

// A window of a group's change runs the event loop, which may run another group's change (a member's
// question posted from the comms thread) that opens a window too: that one gives up the lock it took
// itself, the first window's already given up stays so, and both changes end with the lock free.
TEST_F(SystemGroupTest, AGroupWindowOpenedWhileAnotherIsOpenGivesUpOnlyItsOwnLock)
{
    CGroupTestDevice* d5 = pcAdd(5);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    vExecute(cValue(-3, 3, 0, 0, -1));
    bool bNested = false;
    m_cPlatform.vSetAlertHook(
        [&](const CRecordedAlert&)
        {
            // exchange returns the old value: false for the first window, which goes on to start
            // the nested change, and true for the second, which returns. Without this the windows
            // would open one another without end.
            if (std::exchange(bNested, true))
                return;
            vExecute(cValue(-3, 105, 0, 5, 0));
        });
    // Both answers are Cancel, so it does not matter which of the two windows takes its answer
    // first.
    m_cPlatform.vQueueAlertAnswers({1, 1}); // both cancelled: the member stays
    // Giving up a lock that is not held can throw, so an inner window that released the outer
    // one's lock as well would be noticed here.
    EXPECT_NO_THROW(vExecute(cValue(-3, 105, 0, 5, 0)));
    m_cPlatform.vSetAlertHook(nullptr);
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 2u);
    EXPECT_TRUE(m_pGroup->bHasMember(5, d5->m_ucMAC, 0));
    // Checked from another thread, as this one could not tell a lock it still holds from a free
    // one. A change that took the lock back once too often would leave it held.
    const bool bFree = std::async(std::launch::async,
                                  [&]
                                  {
                                      if (!m_pCore->m_cMutex.try_lock())
                                          return false;
                                      m_pCore->m_cMutex.unlock();
                                      return true;
                                  })
                           .get();
    EXPECT_TRUE(bFree);
}

// A recall changes a group's bands and band count on the comms thread under the core's lock. The
// controls' enable and hide questions about the group read them under it too, and wait for a recall in
// progress; a device's parameter and the core's own requests take no lock on that road.
TEST_F(SystemGroupTest, TheEnableAndHideQuestionsReadTheGroupUnderTheCoresLock)
{
    CGroupTestDevice* d5 = pcAdd(5);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    vExecute(cValue(-3, 3, 0, 0, -1));
    ASSERT_EQ(m_pGroup->ulGetBandCount(), 1u);
    // bWaits tells whether the question has to wait for the core's lock, and bAnswer what it must
    // return once it gets through.
    struct SRow
    {
        const char* pszWhat;
        std::function<bool()> fnAsk;
        bool bWaits;
        bool bAnswer;
    } aRows[] = {
        {"group bypass enabled",
         [&] {
             return m_pCore->bIsParameterEnabled({PARAMREF_SYSTEM_GROUP, id(), -3, 5, 0, 0});
         },
         true, true},
        {"band hidden",
         [&] {
             // The group has one band, index 0, so band 1 does not exist and counts as hidden. The
             // answer depends on the band count, which a recall can change, hence the lock.
             return m_pCore->bIsParameterHidden({PARAMREF_SYSTEM_GROUP, id(), 3, 1, 1, 0});
         },
         true, true},
        {"device enabled",
         [&] {
             return m_pCore->bIsParameterEnabled({5, 0, 0, 1, 0, 0});
         },
         false, false},
        {"core request enabled",
         [&] {
             return m_pCore->bIsParameterEnabled({PARAMREF_CORE, 0, 0, 100, 0, 0});
         },
         false, true},
    };
    for (const SRow& row : aRows)
    {
        // Starts as the opposite of the expected answer, so a question that never ran fails the
        // last check.
        bool bAnswer = !row.bAnswer;
        const CLockWaitResult r = cRunWhileLockHeld(m_pCore->m_cMutex, [&] { bAnswer = row.fnAsk(); });
        // A question that needs the lock must still be waiting while it is held, and one that does
        // not must already be done. Both have to be finished after the lock is released.
        EXPECT_EQ(r.bDoneWhileHeld, !row.bWaits) << row.pszWhat;
        EXPECT_TRUE(r.bDoneAfter) << row.pszWhat;
        EXPECT_EQ(bAnswer, row.bAnswer) << row.pszWhat;
    }
}

TEST_F(SystemGroupTest, SyncDropsStaleRecordsAndRemovesModulesThatCannotTakeTheDelay)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    // Devices 9 and 10 both know the group without being members, so both hold a stale record.
    // They differ in that device 10 is in the middle of a bulk load, and that alone must protect
    // it.
    CGroupTestDevice* dStale = pcAdd(9);
    CGroupTestDevice* dLoading = pcAdd(10);
    dLoading->m_bBulkLoad = true;
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    m_pGroup->vAddMember(7, d7->m_ucMAC, 2);
    vExecute(cValue(2, 0, 200000, 0, 0, PVT_DELAY));
    d5->vAnswerText({PARAMREF_SYSTEM_GROUP, 100, 101, id(), 0}, "Other"); // its name differs
    // The same delay as the group's, so that the name is the difference that matters for this
    // device.
    d5->vAnswer({PARAMREF_SYSTEM_GROUP, 2, 0, id(), 0}, 200000);
    // Leaves 150,000 of the limit, less than the group's 200,000. The name answered on the next
    // line is the one that appears in the warning.
    d7->vAnswer({PARAMREF_CORE, 100, 115, 2, 0}, 1150000);
    d7->vAnswerText({PARAMREF_CORE, 100, 101, 2, 0}, "Fill");
    d7->m_bInSync = false;
    for (CGroupTestDevice* d : {d5, d7, dStale, dLoading})
        d->vClearExecuted();

    m_pGroup->vSyncGroupData();

    // The 9 is the method of the request; that the device's id is also 9 is a coincidence.
    const auto drop = dStale->vecExecuted(9, PARAMREF_SYSTEM_GROUP);
    ASSERT_EQ(drop.size(), 1u);
    EXPECT_EQ(drop[0].ulValue, 1u);
    EXPECT_EQ(drop[0].m_cParamRef.ulExData2, 0);
    EXPECT_TRUE(dLoading->vecExecuted().empty()) << "a device in a bulk load is left for later";
    const auto take = d5->vecExecuted(9, PARAMREF_SYSTEM_GROUP);
    ASSERT_EQ(take.size(), 1u) << "a differing name alone still sends the values";
    EXPECT_EQ(take[0].ulValue, 1u);
    // 1,300,000 - 1,150,000 = 150,000 < 200,000: removed with the warning.
    EXPECT_FALSE(m_pGroup->bHasMember(7, d7->m_ucMAC, 2));
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(
        m_cPlatform.vecAlerts()[0].strText,
        "Too much delay in group for module, removing module from Group: Group Object. Device: Dev7Module "
        "Name:Fill");
}

TEST_F(SystemGroupTest, SyncSendsBandsOrRemovesAModuleWithoutRoomForThem)
{
    CGroupTestDevice* d5 = pcAdd(5);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 1);
    // Six bands in the group against four held by the device leave two to be taken up. Room for 2
    // is just enough and room for 1 is one short.
    for (int i = 0; i < 6; ++i)
        vExecute(cValue(-3, 3, 0, 0, -1));
    d5->m_ulBandsHeld = 4;
    struct Row
    {
        int32_t lRoom;
        bool bKept;
    } rows[] = {{2, true}, {1, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.lRoom);
        // The row that keeps the member has to run first, as the second one removes it for good.
        d5->m_lBandRoom = row.lRoom;
        d5->vClearExecuted();
        // Two OK answers are ready for the windows a row may open.
        m_cPlatform.vQueueAlertAnswers({0, 0});
        m_pGroup->vSyncGroupData();
        EXPECT_EQ(m_pGroup->bHasMember(5, d5->m_ucMAC, 1), row.bKept);
        const auto take = d5->vecExecuted(9, PARAMREF_SYSTEM_GROUP);
        bool bBands = false;
        for (const auto& v : take)
            bBands = bBands || v.ulValue == 2;
        // Value 2 marks the request to take the bands, as against value 1 for the group's other
        // values. It must go out exactly when the module is kept.
        EXPECT_EQ(bBands, row.bKept);
    }
    // rfind with position 0 can match at the start only, so this compares the beginning of the
    // text and leaves out the device and module names that follow.
    EXPECT_EQ(
        m_cPlatform.vecAlerts().front().strText.rfind("Too many PEQs in group for module, removing module "
                                                      "from Group: ",
                                                      0),
        0u);
}

TEST_F(SystemGroupTest, SendingTheGroupToTheOtherDevicesAsksEachOfTheirMemberModulesToImplementIt)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    // Knows the group but does not join it, to show that membership decides who is sent the group.
    CGroupTestDevice* d9 = pcAdd(9);
    m_pGroup->vAddMember(5, d5->m_ucMAC, 0);
    m_pGroup->vAddMember(7, d7->m_ucMAC, 1);
    m_pGroup->vAddMember(7, d7->m_ucMAC, 3);
    // A member known by its MAC alone has no device to be sent to.
    const uint8_t aucAway[6] = {0, 0x1c, 0x2d, 0, 0, 0x44};
    m_pGroup->vAddMember(0, aucAway, 2);
    for (CGroupTestDevice* d : {d5, d7, d9})
        d->vClearExecuted();
    // Taken after the members joined, so the comparison below covers the sending alone.
    const uint32_t ulCounter = m_pGroup->m_ulMessageCounter;

    // The argument is the device the group comes from, and it is passed over. True means that at
    // least one other module was asked.
    EXPECT_TRUE(m_pGroup->bSendGroupToDevice(5));
    EXPECT_TRUE(d5->vecExecuted().empty()) << "the device that sends it";
    EXPECT_TRUE(d9->vecExecuted().empty()) << "no member";
    const std::vector<CParamValue> v = d7->vecExecuted();
    // Device 7 has two member modules and gets a request for each, modules 1 and 3, not one for
    // the whole device.
    ASSERT_EQ(v.size(), 2u);
    for (size_t i = 0; i < v.size(); ++i)
    {
        const ParamRef& r = v[i].m_cParamRef;
        EXPECT_EQ(r.ulDeviceId, 7);
        EXPECT_EQ(r.ulChIdx, PARAMREF_SYSTEM_GROUP);
        EXPECT_EQ(r.ulObj, PARAMREF_SYSTEM_GROUP);
        EXPECT_EQ(r.ulMthd, 111);
        EXPECT_EQ(r.ulExData1, id());
        EXPECT_EQ(v[i].ulValueType, PVT_INTEGER);
        EXPECT_EQ(v[i].ulValue, i == 0 ? 1u : 3u) << "the member's module";
        EXPECT_TRUE(d7->m_vecSendFlags[i]);
    }
    EXPECT_EQ(m_pGroup->m_ulMessageCounter, ulCounter) << "the group itself did not change";

    // With only the sender's modules left there is nobody to send it to.
    m_pGroup->bRemoveMember(7, d7->m_ucMAC, 1, true, false);
    m_pGroup->bRemoveMember(7, d7->m_ucMAC, 3, true, false);
    // Drops whatever the two removals sent, so the last check sees the second sending alone.
    d7->vClearExecuted();
    // The member known by its MAC is still in the group, but without a device it does not count as
    // a receiver, so the result is false.
    EXPECT_FALSE(m_pGroup->bSendGroupToDevice(5));
    EXPECT_TRUE(d7->vecExecuted().empty());
}

} // namespace
