// The module export dialog: which fields show for each mode, and its result after OK, Cancel and
// closing the window, run as a sheet the way the export command runs it.

#include "ui/dialogs/ExportModuleDialog.h"

#include "../QtTestSupport.h"
#include "platform/SyncSheetWrapper.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
