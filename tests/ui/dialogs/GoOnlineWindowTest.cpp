// The go-online window: what each sequence of clicks leaves in its three properties (the choice is
// read from the tagged get radio whichever radio sent it; the remember flag follows the check box;
// closing counts as Cancel), and the answer its runner gives the core.

#include "../QtTestSupport.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/GoOnlineWindowController.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace
{

// Plays lists of steps on the go-online window and compares what is left afterwards. vClick turns
// each step into a mouse click or a close. One test shows the window itself and reads its
// properties, which keep the user's clicks even after Cancel; another goes through
// cRunGoOnlineWindow, where the dialog driver plays the steps and the runner passes those
// properties on only after Go. The two tables therefore expect different values for the same
// cancelled sequence.
enum EStep
{
    SEND,
    GET,
    REMEMBER, // a click on the check box
    GO,
    CANCEL,
    CLOSE
};

// One sequence and what the window itself holds after it. A choice of 1 is send and 0 is get; a
// result of 1 means that Go was clicked.
struct CCase
{
    const char* pchName;
    std::vector<EStep> vecSteps;
    uint32_t ulResult;
    uint32_t ulChoice;
    bool bRemember;
};

// Sends real mouse clicks instead of setting the buttons' state, so the window's own handlers run
// as they do for a user. A second REMEMBER therefore clears the box again.
void vClick(GoOnlineWindowController& w, EStep e)
{
    switch (e)
    {
    case SEND:
        QTest::mouseClick(w.sendRadio(), Qt::LeftButton);
        break;
    case GET:
        QTest::mouseClick(w.getRadio(), Qt::LeftButton);
        break;
    case REMEMBER:
        QTest::mouseClick(w.rememberCheckBox(), Qt::LeftButton);
        break;
    case GO:
        QTest::mouseClick(w.goOnlineButton(), Qt::LeftButton);
        break;
    case CANCEL:
        QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        break;
    case CLOSE:
        w.close();
        break;
    }
}

class GoOnlineWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { pcTestApp(); }
    void TearDown() override { CDialogRunner::fnSetDialogDriver(m_fnPrevious); }
    // Clears the driver before each test and keeps the one that was set, which TearDown puts back.
    CDialogRunner::DialogDriver m_fnPrevious = CDialogRunner::fnSetDialogDriver({});
};

} // namespace

TEST_F(GoOnlineWindowTest, OpensOnGetWithNothingRememberedAndTheGetRadioTagged)
{
    GoOnlineWindowController w;
    EXPECT_TRUE(w.getRadio()->isChecked());
    EXPECT_FALSE(w.sendRadio()->isChecked());
    EXPECT_FALSE(w.rememberCheckBox()->isChecked());
    // The tag has to lead to the get radio, because the choice is read from it even when the send
    // radio was clicked.
    EXPECT_EQ(w.pcViewWithTag(GoOnlineWindowController::GET_RADIO_TAG), w.getRadio());
    EXPECT_EQ(w.onlineChoice(), 0u);
    EXPECT_FALSE(w.rememberChoice());
    EXPECT_EQ(w.result(), 0u);
}

TEST_F(GoOnlineWindowTest, ClickSequencesLeaveTheirProperties)
{
    const CCase aCases[] = {
        {"go at once gets", {GO}, 1, 0, false},
        {"send then go", {SEND, GO}, 1, 1, false},
        {"send, get, go ends on get", {SEND, GET, GO}, 1, 0, false},
        {"send and remember", {SEND, REMEMBER, GO}, 1, 1, true},
        {"remember on and off again", {REMEMBER, REMEMBER, SEND, GO}, 1, 1, false},
        {"cancel with remember on", {SEND, REMEMBER, CANCEL}, 0, 1, true},
        {"close counts as cancel", {SEND, CLOSE}, 0, 1, false},
    };
    for (const CCase& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        GoOnlineWindowController w;
        // Shown without the runner, so no driver or modal loop is involved and each click is
        // handled before the next.
        w.show();
        for (EStep e : c.vecSteps)
            vClick(w, e);
        EXPECT_EQ(w.result(), c.ulResult);
        // Cancelling does not reset the properties: send, remember, cancel leaves choice 1 and
        // remember true beside the result 0. A caller has to look at the result first.
        EXPECT_EQ(w.onlineChoice(), c.ulChoice);
        EXPECT_EQ(w.rememberChoice(), c.bRemember);
        // Holds for every row, as each sequence ends with Go, Cancel or a close.
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(GoOnlineWindowTest, TheRunnerAnswersOnlyAfterGoOnline)
{
    struct
    {
        const char* pchName;
        std::vector<EStep> vecSteps;
        // Result, mode and remember flag in this order; without Go all three are zero.
        CGoOnlineChoice cExpected;
    } const aCases[] = {
        {"send remembered", {SEND, REMEMBER, GO}, {1, 1, true}},
        {"get", {GO}, {1, 0, false}},
        // Cancel never passes the remember flag on, so nothing can be stored.
        {"cancel with remember", {SEND, REMEMBER, CANCEL}, {0, 0, false}},
        {"closed", {CLOSE}, {0, 0, false}},
        {"left unanswered", {SEND}, {0, 0, false}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& d)
            {
                auto* w = dynamic_cast<GoOnlineWindowController*>(&d);
                ASSERT_NE(w, nullptr);
                // The last row stops after SEND, so the driver returns with the window open and
                // the send choice must be dropped.
                for (EStep e : c.vecSteps)
                    vClick(*w, e);
            });
        const CGoOnlineChoice r = cRunGoOnlineWindow(nullptr);
        EXPECT_EQ(r.iResult, c.cExpected.iResult);
        EXPECT_EQ(r.ulOnlineMode, c.cExpected.ulOnlineMode);
        EXPECT_EQ(r.bRemember, c.cExpected.bRemember);
    }
}
