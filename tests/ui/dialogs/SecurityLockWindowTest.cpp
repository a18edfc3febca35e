// The lock window: a six-digit PIN typed twice is accepted and read as a number; a PIN that is not
// a number, not six characters or not confirmed is refused with its message and the window stays
// open; Cancel accepts nothing.

#include "DialogTestSupport.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/SecurityLockWindowController.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{
class SecurityLockWindowTest : public CDialogWindowTest
{
protected:
    CHeadlessPlatformServices m_cPlatform;
};
} // namespace

TEST_F(SecurityLockWindowTest, RefusesWhatIsNoSixDigitPINAndStaysOpen)
{
    const struct
    {
        const char* pchPIN;
        const char* pchConfirm;
        const char* pchMessage;
    } rows[] = {
        {"12a456", "12a456", "Lock failed. PIN is not a number."},
        {"-12345", "-12345", "Lock failed. PIN is not a number."},
        {"", "", "Lock failed. PIN is not 6 characters."},
        {"12345", "12345", "Lock failed. PIN is not 6 characters."},
        {"1234567", "1234567", "Lock failed. PIN is not 6 characters."},
        {"123456", "123465", "Lock failed. PINs do not match."},
        {"123456", "", "Lock failed. PINs do not match."},
    };
    SecurityLockWindowController d;
    for (const auto& r : rows)
    {
        const size_t nBefore = m_cPlatform.vecAlerts().size();
        d.PINTextField()->setText(QString::fromUtf8(r.pchPIN));
        d.PINConfirmTextField()->setText(QString::fromUtf8(r.pchConfirm));
        d.okPressed();
        const auto vecAlerts = m_cPlatform.vecAlerts();
        ASSERT_EQ(vecAlerts.size(), nBefore + 1) << r.pchPIN;
        EXPECT_EQ(vecAlerts.back().strText, r.pchMessage) << r.pchPIN;
        EXPECT_FALSE(d.bValidPIN()) << r.pchPIN;
        EXPECT_EQ(d.ulGetPIN(), 0u);
    }
    // Typed (or pasted) digits beyond the sixth reach the check: never cut to six and locked with.
    SecurityLockWindowController t;
    QTest::keyClicks(t.PINTextField(), QStringLiteral("1234567"));
    QTest::keyClicks(t.PINConfirmTextField(), QStringLiteral("1234567"));
    t.okPressed();
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Lock failed. PIN is not 6 characters.");
    EXPECT_FALSE(t.bValidPIN());
}

TEST_F(SecurityLockWindowTest, ASixDigitPINTypedTwiceIsAcceptedAndCancelAcceptsNothing)
{
    SecurityLockWindowController d;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            d.grab().toImage().save(cGalleryDir().filePath(QStringLiteral("security_lock_dialog.png")));
            QTest::keyClicks(d.PINTextField(), QStringLiteral("000042"));
            QTest::keyClicks(d.PINConfirmTextField(), QStringLiteral("000042"));
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
        });
    CDialogRunner::vRunSheet(d);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    ASSERT_TRUE(d.bValidPIN());
    EXPECT_EQ(d.strGetPIN().m_strString, "000042");
    EXPECT_EQ(d.ulGetPIN(), 42u);

    // Six zeros are a PIN like any other.
    SecurityLockWindowController z;
    z.PINTextField()->setText(QStringLiteral("000000"));
    z.PINConfirmTextField()->setText(QStringLiteral("000000"));
    z.okPressed();
    EXPECT_TRUE(z.bValidPIN());
    EXPECT_EQ(z.ulGetPIN(), 0u);

    SecurityLockWindowController c;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            c.PINTextField()->setText(QStringLiteral("123456"));
            c.PINConfirmTextField()->setText(QStringLiteral("123456"));
            QTest::mouseClick(c.cancelButton(), Qt::LeftButton);
        });
    CDialogRunner::vRunSheet(c);
    EXPECT_FALSE(c.bValidPIN());
}
