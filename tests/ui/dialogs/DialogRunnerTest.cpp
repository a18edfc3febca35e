// A sheet whose window goes away while it is up: the dialog belongs to the code that runs it, so it
// must come through whole (once deleted, by its owner), stay up on its own until it is answered, and
// hang from nothing once the run is over.

#include "DialogTestSupport.h"
#include "ui/dialogs/DialogRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace
{

class DialogRunnerTest : public CDialogWindowTest
{
protected:
    void SetUp() override
    {
        CDialogWindowTest::SetUp();
        vMakeWindows();
    }
    void TearDown() override
    {
        delete m_pcMain.data();
        CDialogWindowTest::TearDown();
    }
    // A main window and a panel window floating above it, as the shell makes them.
    void vMakeWindows()
    {
        delete m_pcMain.data();
        m_pcMain = new QWidget;
        m_pcPanel = new QWidget(m_pcMain, Qt::Tool);
        m_pcMain->show();
        m_pcPanel->show();
    }

    QPointer<QWidget> m_pcMain;
    QPointer<QWidget> m_pcPanel;
};

} // namespace

TEST_F(DialogRunnerTest, ASheetOutlivesItsWindowAndIsAnsweredOnItsOwn)
{
    struct Row
    {
        const char* pszWhat;
        std::function<void()> fnGoAway;
    };
    const Row rows[] = {
        {"the panel window deleted from the event loop", [this] { m_pcPanel->deleteLater(); }},
        {"the panel window deleted at once", [this] { delete m_pcPanel.data(); }},
        {"the main window above it deleted", [this] { delete m_pcMain.data(); }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pszWhat);
        vMakeWindows();
        QDialog cSheet;
        bool bShownAloneAndModal = false;
        // While the sheet is up: its window goes, then the user answers once it stands on its own
        // (or the wait runs out and it is turned down).
        QTimer::singleShot(0, m_pcMain.data(), [&] { r.fnGoAway(); });
        int nTicks = 0;
        QTimer cAnswer;
        QObject::connect(&cAnswer, &QTimer::timeout,
                         [&]
                         {
                             if (cSheet.isVisible() && !cSheet.parentWidget())
                             {
                                 bShownAloneAndModal = QApplication::activeModalWidget() == &cSheet;
                                 cSheet.accept();
                             }
                             else if (++nTicks > 300)
                             {
                                 cSheet.reject();
                             }
                         });
        cAnswer.start(10);
        CDialogRunner::vRunSheet(cSheet, m_pcPanel);
        cAnswer.stop();
        EXPECT_TRUE(m_pcPanel.isNull());
        EXPECT_TRUE(bShownAloneAndModal);
        EXPECT_EQ(cSheet.result(), QDialog::Accepted);
        EXPECT_FALSE(cSheet.isVisible());
        EXPECT_EQ(cSheet.parentWidget(), nullptr);
    }
}

TEST_F(DialogRunnerTest, TheWindowIsOnlyLentForTheRun)
{
    // Answered while the window is there: afterwards the window can go without taking the dialog.
    auto pcSheet = std::make_unique<QDialog>();
    QPointer<QDialog> pcWatch(pcSheet.get());
    QTimer::singleShot(0, pcSheet.get(), [&] { pcSheet->accept(); });
    CDialogRunner::vRunSheet(*pcSheet, m_pcPanel);
    EXPECT_EQ(pcSheet->result(), QDialog::Accepted);
    EXPECT_EQ(pcSheet->parentWidget(), nullptr);
    delete m_pcPanel.data();
    EXPECT_FALSE(pcWatch.isNull());

    // A dialog made as the window's child keeps it as its parent.
    QDialog cChild(m_pcMain);
    QTimer::singleShot(0, &cChild, [&] { cChild.reject(); });
    CDialogRunner::vRunSheet(cChild, m_pcMain);
    EXPECT_EQ(cChild.parentWidget(), m_pcMain.data());
}

TEST_F(DialogRunnerTest, ADriverThatRemovesTheWindowLeavesTheDialogWhole)
{
    // A test's driver stands in for the modal loop; the dialog already hangs from the panel window.
    QDialog cSheet(m_pcPanel);
    CDialogRunner::fnSetDialogDriver([this](QDialog&) { delete m_pcPanel.data(); });
    CDialogRunner::vRunSheet(cSheet, m_pcPanel);
    EXPECT_TRUE(m_pcPanel.isNull());
    EXPECT_EQ(cSheet.parentWidget(), nullptr);
    EXPECT_FALSE(cSheet.isVisible());
}
