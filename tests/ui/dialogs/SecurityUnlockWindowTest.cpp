// The log-in window: only profiles with a user are offered, and the answer is the chosen profile's
// index, or -1 when the window is cancelled or closed.

#include "DialogTestSupport.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/SecurityUnlockWindowController.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace
{
class SecurityUnlockWindowTest : public CDialogWindowTest
{
protected:
    CHeadlessPlatformServices m_cPlatform;
};
} // namespace

TEST_F(SecurityUnlockWindowTest, OffersTheUsersAndAnswersTheChosenProfile)
{
    SecurityUnlockWindowController d({"admin", "", "engineer", "", "", "guest"});
    ASSERT_EQ(d.userPopUp()->count(), 3);
    EXPECT_EQ(d.userPopUp()->itemText(1), QStringLiteral("engineer"));
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            d.grab().toImage().save(cGalleryDir().filePath(QStringLiteral("security_unlock_dialog.png")));
            d.userPopUp()->setCurrentIndex(2);
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
        });
    CDialogRunner::vRunSheet(d);
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(d.ulGetActiveUser(), 5);
}

TEST_F(SecurityUnlockWindowTest, CancelAndClosingAnswerNobody)
{
    SecurityUnlockWindowController d({"admin"});
    CDialogRunner::fnSetDialogDriver([&](QDialog&) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); });
    CDialogRunner::vRunSheet(d);
    EXPECT_EQ(d.ulGetActiveUser(), -1);
    SecurityUnlockWindowController e({"", ""});
    EXPECT_FALSE(e.okButton()->isEnabled());
    CDialogRunner::fnSetDialogDriver([](QDialog&) {});
    CDialogRunner::vRunSheet(e);
    EXPECT_EQ(e.result(), -1);
    EXPECT_EQ(e.ulGetActiveUser(), -1);
}
