// The link and group re-sync question: what each way of ending it returns (OK 1, Cancel 0, closing
// 0, withdrawn 3), that only a withdrawal for its own identifier ends it, also from another thread,
// and that its texts are shown as given, empty ones as empty fields.

#include "../QtTestSupport.h"
#include "ui/dialogs/SyncWindowController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <thread>

namespace
{

// Fills the whole identifier with b, so whatever the constructor put into m_UUID is gone. The same
// b gives equal identifiers, and 0x5A and 0x11 give two that differ in every byte.
CGUID cGuidOf(uint8_t b)
{
    CGUID g(1);
    g.m_UUID.fill(b);
    return g;
}

// ulRunSyncWindow makes its window itself and hands out no pointer, so the tests look for it among
// the application's top-level widgets. Null means that no question is visible.
SyncWindowController* pcOpenQuestion()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<SyncWindowController*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Runs the question over the parent and, once it shows, acts on it; returns the result and what
// the question showed.
struct CRun
{
    // 99 is none of the results the tests expect (0, 1 and 3), so an untouched field cannot pass
    // for an answer.
    uint32_t ulResult = 99;
    QString strWarning, strName;
    bool bWasModalSheet = false;
};

CRun cRun(QWidget* pParent, const std::string& strWarning, const std::string& strName, const CGUID& cGuid,
          const std::function<void(SyncWindowController&)>& fnAct)
{
    CRun r;
    // The timer has to be started before ulRunSyncWindow, which returns only when the question has
    // ended. It fires in the event loop that runs meanwhile, and r is still alive then.
    QTimer::singleShot(0,
                       [&]
                       {
                           SyncWindowController* p = pcOpenQuestion();
                           if (!p)
                               return;
                           // The texts are copied before fnAct runs, because the action may end
                           // the question.
                           r.strWarning = p->SyncWarning()->text();
                           r.strName = p->SyncName()->text();
                           r.bWasModalSheet = p->isModal() && p->parentWidget() == pParent;
                           fnAct(*p);
                       });
    r.ulResult = ulRunSyncWindow(pParent, strWarning, strName, 0, cGuid);
    return r;
}

class SyncWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cParent.resize(400, 300);
        m_cParent.show();
    }
    // Stands before m_cParent because members are initialised in the order of their declaration,
    // and a QWidget needs the application to exist first.
    QApplication* m_pcApp = pcTestApp();
    QWidget m_cParent;
};

} // namespace

TEST_F(SyncWindowTest, EachWayOfEndingTheQuestionGivesItsResult)
{
    const CGUID cOwn = cGuidOf(0x5A);
    struct CCase
    {
        const char* pchName;
        std::function<void(SyncWindowController&)> fnAct;
        uint32_t ulResult;
    };
    const CCase aCases[] = {
        {"OK", [](SyncWindowController& w) { QTest::mouseClick(w.okButton(), Qt::LeftButton); }, 1},
        {"Cancel", [](SyncWindowController& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); }, 0},
        {"window closed", [](SyncWindowController& w) { w.close(); }, 0},
        {"Escape", [](SyncWindowController& w) { QTest::keyClick(&w, Qt::Key_Escape); }, 0},
        {"withdrawn for its own link", [&](SyncWindowController&) { vWithdrawSyncWindow(cOwn); }, 3},
    };
    for (const CCase& c : aCases)
    {
        const CRun r = cRun(&m_cParent, "Out of step", "Left hangs", cOwn, c.fnAct);
        EXPECT_EQ(r.ulResult, c.ulResult) << c.pchName;
        EXPECT_TRUE(r.bWasModalSheet) << c.pchName;
        EXPECT_EQ(pcOpenQuestion(), nullptr) << c.pchName << ": the question is gone";
    }
}

TEST_F(SyncWindowTest, AWithdrawalForAnotherLinkLeavesTheQuestionOpen)
{
    const CGUID cOwn = cGuidOf(0x11);
    CGUID cAlmost = cOwn;
    // Turns the last byte from 0x11 into 0x10. A comparison that stopped before the sixteenth byte
    // would take the two identifiers for the same.
    cAlmost.m_UUID[15] ^= 1; // one byte differs
    bool bStillOpen = false;
    const CRun r = cRun(&m_cParent, "w", "n", cOwn,
                        [&](SyncWindowController& w)
                        {
                            vWithdrawSyncWindow(cAlmost);
                            vWithdrawSyncWindow(CGUID(1));
                            // Gives a close that was merely queued by the two withdrawals the
                            // chance to take effect before the window is looked at.
                            QCoreApplication::processEvents();
                            bStillOpen = w.isVisible() && pcOpenQuestion() == &w;
                            QTest::mouseClick(w.okButton(), Qt::LeftButton);
                        });
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(r.ulResult, 1u);

    // With no question open a withdrawal changes nothing.
    vWithdrawSyncWindow(cOwn);
}

TEST_F(SyncWindowTest, TheEngineMayWithdrawFromItsOwnThread)
{
    const CGUID cOwn = cGuidOf(0xC3);
    // The join holds the GUI thread until the withdrawal has returned. A withdrawal that waited
    // for the GUI thread to close the window would therefore hang here.
    const CRun r =
        cRun(&m_cParent, "w", "n", cOwn,
             [&](SyncWindowController&) { std::thread([&] { vWithdrawSyncWindow(cOwn); }).join(); });
    EXPECT_EQ(r.ulResult, 3u);
}

TEST_F(SyncWindowTest, TextsAreShownAsGivenAndEmptyOnesAsEmptyFields)
{
    struct CCase
    {
        std::string strWarning, strName;
    };
    const CCase aCases[] = {
        {"", ""},
        {"The unit's copy of the group differs. Synchronise it?", "Front fills"},
        {"<b>not markup</b>", "Bühne links"},
    };
    for (const CCase& c : aCases)
    {
        // Runs without a parent and with a default identifier; Cancel ends each question, hence
        // the result 0.
        const CRun r =
            cRun(nullptr, c.strWarning, c.strName, CGUID(),
                 [](SyncWindowController& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); });
        EXPECT_EQ(r.strWarning, QString::fromStdString(c.strWarning));
        EXPECT_EQ(r.strName, QString::fromStdString(c.strName));
        EXPECT_EQ(r.ulResult, 0u);
    }
}

TEST_F(SyncWindowTest, KeepsItsValuesAndTheIdentifierWhole)
{
    const CGUID cOwn = cGuidOf(0x42);
    // Built directly and never shown, so result() is read here before any answer; it is 0, the
    // same as for Cancel.
    SyncWindowController w("warning", "name", 7, cOwn);
    EXPECT_EQ(w.cLinkGroupGuid(), cOwn);
    EXPECT_EQ(w.options(), 7u);
    EXPECT_EQ(w.result(), 0u);
    const CGUID cOther = cGuidOf(0x24);
    w.setCLinkGroupGuid(cOther);
    EXPECT_EQ(w.cLinkGroupGuid(), cOther);
}
