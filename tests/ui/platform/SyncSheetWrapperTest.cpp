// The sheet runner's stop: a controller that has set its result stops the modal loop of the
// innermost running sheet; the sheet is ordered out without being closed, so its result stays, and
// the waiting call returns. Nested sheets stop one at a time; a stop from another thread is carried
// out on the main thread; with no sheet running a stop changes nothing.

#include "platform/SyncSheetWrapper.h"

#include "../QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include <thread>

namespace
{

// A dialog controller as the dialogs write them: its own result, which closing the window sets to 0.
class CResultDialog : public QDialog
{
public:
    using QDialog::QDialog;
    uint32_t m_ulResult = 0;
    int m_nCloseEvents = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++m_nCloseEvents;
        m_ulResult = 0;
        QDialog::closeEvent(e);
    }
};

class SyncSheetWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cParent.resize(400, 300);
        m_cParent.show();
    }
    QApplication* m_pcApp = pcTestApp(); // before any widget of the fixture
    QWidget m_cParent;
};

} // namespace

TEST_F(SyncSheetWrapperTest, StopModalAfterSettingTheResultReturnsWithTheResultKeptAndTheSheetGone)
{
    CResultDialog d;
    bool bWasRunning = false;
    QTimer::singleShot(0, &d,
                       [&]
                       {
                           bWasRunning = SyncSheetWrapper::pcRunningSheet() == &d && d.isVisible() &&
                                         d.isModal() && d.parentWidget() == &m_cParent;
                           d.m_ulResult = 1;
                           SyncSheetWrapper::stopModal();
                       });
    SyncSheetWrapper::runModalSheet(&d, &m_cParent);
    EXPECT_TRUE(bWasRunning);
    EXPECT_EQ(d.m_ulResult, 1u);
    EXPECT_EQ(d.m_nCloseEvents, 0) << "ordered out, not closed";
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(SyncSheetWrapper::pcRunningSheet(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the parent takes input again";
}

TEST_F(SyncSheetWrapperTest, NestedSheetsStopInnermostFirstAndTheCodeIsTheLoopsResponse)
{
    CResultDialog outer;
    CResultDialog inner;
    std::vector<std::string> vecSteps;
    QTimer::singleShot(0, &outer,
                       [&]
                       {
                           QTimer::singleShot(0, &inner,
                                              [&]
                                              {
                                                  vecSteps.push_back("inner runs");
                                                  inner.m_ulResult = 2;
                                                  SyncSheetWrapper::stopModal();
                                              });
                           SyncSheetWrapper::runModalSheet(&inner, &outer);
                           vecSteps.push_back("inner returned");
                           // The outer sheet still runs until it is stopped itself.
                           if (outer.isVisible() && SyncSheetWrapper::pcRunningSheet() == &outer)
                               vecSteps.push_back("outer still running");
                           outer.m_ulResult = 1;
                           SyncSheetWrapper::stopModalWithCode(1001);
                       });
    SyncSheetWrapper::runModalSheet(&outer, &m_cParent);
    EXPECT_EQ(vecSteps, (std::vector<std::string>{"inner runs", "inner returned", "outer still running"}));
    EXPECT_EQ(inner.m_ulResult, 2u);
    EXPECT_EQ(outer.m_ulResult, 1u);
    EXPECT_EQ(outer.result(), 1001);
    EXPECT_FALSE(outer.isVisible());
    EXPECT_FALSE(inner.isVisible());
}

TEST_F(SyncSheetWrapperTest, AStopFromAnotherThreadEndsTheSheetOnTheMainThread)
{
    CResultDialog d;
    QTimer::singleShot(0, &d,
                       [&]
                       {
                           d.m_ulResult = 1;
                           std::thread([] { SyncSheetWrapper::stopModal(); }).join();
                           // Queued: the sheet is still up when the other thread has returned.
                           EXPECT_TRUE(d.isVisible());
                       });
    SyncSheetWrapper::runModalSheet(&d, &m_cParent);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.m_ulResult, 1u);
}

TEST_F(SyncSheetWrapperTest, WithNoSheetRunningAStopChangesNothing)
{
    // A dialog shown without the runner is not a running sheet.
    CResultDialog d(&m_cParent);
    d.show();
    SyncSheetWrapper::stopModal();
    SyncSheetWrapper::stopModalWithCode(5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);
    EXPECT_TRUE(m_cParent.isVisible());
}

TEST_F(SyncSheetWrapperTest, AParentWindowThatGoesAwayLeavesTheSheetRunningUntilItIsAnswered)
{
    // The sheet lives on its caller's stack; the window it is shown over is closed and freed by the
    // program while it is up (a panel window the core closes).
    auto* pcWindow = new QWidget(&m_cParent, Qt::Tool);
    pcWindow->show();
    CResultDialog d;
    bool bStillRunning = false;
    QTimer::singleShot(0, &d,
                       [&]
                       {
                           delete pcWindow;
                           QTimer::singleShot(0, &d,
                                              [&]
                                              {
                                                  bStillRunning = SyncSheetWrapper::pcRunningSheet() == &d &&
                                                                  d.isVisible() &&
                                                                  d.parentWidget() == nullptr;
                                                  d.m_ulResult = 1;
                                                  SyncSheetWrapper::stopModal();
                                              });
                       });
    SyncSheetWrapper::runModalSheet(&d, pcWindow);
    EXPECT_TRUE(bStillRunning) << "the question stays until answered";
    EXPECT_EQ(d.m_ulResult, 1u);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(SyncSheetWrapper::pcRunningSheet(), nullptr);
}
