#pragma once
// Contract suite every device family instantiates: the device commands that open a window or ask a
// question (questions, PIN, file and folder choosers, wizards, firmware and synchronisation windows)
// run without the core's lock while the window is open (bAsksUser, CAskingCommandLock), so that the
// comms thread goes on serving links, meters and discovery meanwhile; the answer still does what it
// did. The ThreadSanitizer build (tsan phase) runs these too.
//
// A family's contract type is the fixture (a ::testing::Test). It gives
//   CHeldWindow& cHeldWindow();                   the window its services and platform hold open
//   std::vector<SQuestionRow> vecQuestionRows();  each command, set up, asked and checked
//   bool bServeWhileAsking(CHeldWindow& w);       what the comms thread does while the window is open
//                                                 (true when it got through; it may release w)
//   void vAfterQuestions();                       checks once every row has run (texts, order)
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyQuestionsOutsideLock, CK37QuestionsContract);

#include "support/HeldWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace family_contract
{

struct SQuestionRow
{
    std::string strName;
    std::function<void()> fnSetUp;
    // Runs the command on a thread standing in for the main thread.
    std::function<void()> fnAsk;
    std::function<bool()> fnDone;
};

// A row that asks through a device command (its method and first extra word through the core's
// command interface), unless it runs something else (fnRun): the out-of-sync check of a group, say.
struct SCommandQuestion
{
    const char* pchName;
    int32_t lMethod;
    int32_t lExData1;
    std::function<void()> fnSetUp;
    std::function<bool()> fnDone;
    std::function<void()> fnRun = {};
};

// The rows asked through fnExecute(method, first extra word) where they name a command.
inline std::vector<SQuestionRow>
vecCommandQuestions(const std::vector<SCommandQuestion>& vecRows,
                    const std::function<void(int32_t lMethod, int32_t lExData1)>& fnExecute)
{
    std::vector<SQuestionRow> v;
    for (const SCommandQuestion& row : vecRows)
        v.push_back({row.pchName, row.fnSetUp,
                     row.fnRun ? row.fnRun : [fnExecute, row] { fnExecute(row.lMethod, row.lExData1); },
                     row.fnDone});
    return v;
}

} // namespace family_contract

template <class TContract> class FamilyQuestionsOutsideLock : public TContract
{
};

TYPED_TEST_SUITE_P(FamilyQuestionsOutsideLock);

TYPED_TEST_P(FamilyQuestionsOutsideLock, TheCommsThreadGoesOnWhileAWindowIsOpenAndTheAnswerStillActs)
{
    const std::vector<family_contract::SQuestionRow> vecRows = this->vecQuestionRows();
    ASSERT_FALSE(vecRows.empty());
    CHeldWindow& cWindow = this->cHeldWindow();
    for (const family_contract::SQuestionRow& row : vecRows)
    {
        SCOPED_TRACE(row.strName);
        row.fnSetUp();
        cWindow.vArm();
        std::thread cMain(row.fnAsk);
        const bool bOpened = cWindow.bWaitOpen();
        const bool bServed = bOpened && this->bServeWhileAsking(cWindow);
        cWindow.vRelease();
        cMain.join();
        EXPECT_TRUE(bOpened) << "no window was opened";
        EXPECT_TRUE(bServed) << "the core's lock was held while the window was open";
        EXPECT_TRUE(row.fnDone()) << "the answer did not act";
    }
    this->vAfterQuestions();
}

REGISTER_TYPED_TEST_SUITE_P(FamilyQuestionsOutsideLock,
                            TheCommsThreadGoesOnWhileAWindowIsOpenAndTheAnswerStillActs);
