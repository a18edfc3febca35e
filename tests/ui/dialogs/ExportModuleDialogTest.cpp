// The module export dialog: which fields show for each mode, its result after OK, Cancel and
// closing the window, run as a sheet the way the export command runs it, and OK waiting for a name.

#include "ui/dialogs/ExportModuleDialog.h"

#include "../QtTestSupport.h"
#include "platform/SyncSheetWrapper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TEST(ExportModuleDialogTest, PasswordOrNotesShowByMode)
{
    pcTestApp();
    for (bool bPassword : {true, false})
    {
        QWidget parent;
        parent.show();
        ExportModuleDialog d(bPassword);
        QTimer::singleShot(0, &d,
                           [&]
                           {
                               EXPECT_TRUE(d.ModuleName->isVisible());
                               EXPECT_EQ(d.Password->isVisible(), bPassword);
                               EXPECT_EQ(d.PasswordLabel->isVisible(), bPassword);
                               EXPECT_EQ(d.ModuleNotes->isVisible(), !bPassword);
                               EXPECT_EQ(d.ModuleNotesLabel->isVisible(), !bPassword);
                               d.ModuleName->setText("Sub");
                               d.okPressed();
                           });
        SyncSheetWrapper::runModalSheet(&d, &parent);
        EXPECT_EQ(d.result(), 1u);
        EXPECT_EQ(d.strModuleName(), "Sub");
        EXPECT_FALSE(d.isVisible()) << "the sheet is gone from its parent";
    }
}

TEST(ExportModuleDialogTest, CancelAndClosingGiveZero)
{
    pcTestApp();
    QWidget parent;
    parent.show();
    {
        ExportModuleDialog d(true);
        QTimer::singleShot(0, &d, [&] { d.cancelPressed(); });
        SyncSheetWrapper::runModalSheet(&d, &parent);
        EXPECT_EQ(d.result(), 0u);
    }
    {
        ExportModuleDialog d(false);
        QTimer::singleShot(0, &d, [&] { d.close(); });
        SyncSheetWrapper::runModalSheet(&d, &parent);
        EXPECT_EQ(d.result(), 0u);
    }
}

// A module is exported under a name: OK waits for one (an empty or blank name would end the export
// without a word once the window had gone), and Return does not get past it either.
TEST(ExportModuleDialogTest, OKWaitsForAName)
{
    pcTestApp();
    QWidget parent;
    parent.show();
    ExportModuleDialog d(false);
    auto* pcOK = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(pcOK, nullptr);
    QTimer::singleShot(0, &d,
                       [&]
                       {
                           EXPECT_FALSE(pcOK->isEnabled()) << "no name yet";
                           d.okPressed();
                           QTest::keyClick(d.ModuleName, Qt::Key_Return);
                           EXPECT_TRUE(d.isVisible()) << "the window stays for the name";
                           d.ModuleName->setText("   ");
                           EXPECT_FALSE(pcOK->isEnabled()) << "a blank name is no name";
                           d.ModuleName->setText("Main L");
                           EXPECT_TRUE(pcOK->isEnabled());
                           QTest::keyClick(d.ModuleName, Qt::Key_Return);
                       });
    SyncSheetWrapper::runModalSheet(&d, &parent);
    EXPECT_EQ(d.result(), 1u);
    EXPECT_EQ(d.strModuleName(), "Main L");
}

// The module keeps 63 bytes of its name and 31 of its password (UTF-8): the fields take no more, so
// a module is never exported under a cut name, or with a password other than the one typed.
TEST(ExportModuleDialogTest, NameAndPasswordTakeNoMoreThanTheModuleKeeps)
{
    pcTestApp();
    ExportModuleDialog d(true);
    const struct
    {
        QLineEdit* pcField;
        QString strTyped;
        QString strKept;
    } acCases[] = {
        {d.ModuleName, QString(70, QLatin1Char('n')), QString(63, QLatin1Char('n'))},
        {d.ModuleName, QString(40, QChar(0x00FC)), QString(31, QChar(0x00FC))}, // two bytes each
        {d.Password, QString(40, QLatin1Char('p')), QString(31, QLatin1Char('p'))},
        {d.Password, QString(20, QChar(0x20AC)), QString(10, QChar(0x20AC))}, // three bytes each
    };
    for (const auto& c : acCases)
    {
        c.pcField->clear();
        // Typed one character at a time (QTest's key clicks know only ASCII).
        for (const QChar ch : c.strTyped)
        {
            QKeyEvent cPress(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(c.pcField, &cPress);
        }
        EXPECT_EQ(c.pcField->text(), c.strKept) << c.pcField->objectName().toStdString();
    }
}
