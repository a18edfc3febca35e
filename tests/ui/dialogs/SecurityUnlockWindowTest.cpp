// The log-in window: only profiles with a user are offered (tag = profile index); OK compares the
// typed PIN with the chosen profile's as a number, says "Incorrect PIN." and counts a wrong one in
// the core's lockout, and refuses to compare at all while the device is locked out. Cancel and
// closing answer nobody.

#include "DialogTestSupport.h"

#include "core/Core.h"
#include "support/GalleryDir.h"
#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/SecurityUnlockWindowController.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{

constexpr char kLockedOut[] = "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.";
constexpr char kIncorrect[] = "Incorrect PIN.";

class SecurityUnlockWindowTest : public CDialogWindowTest
{
protected:
    SecurityUnlockWindowTest() : m_cDevice(&m_cCore, 201, 7, CXPString("Stage"), 0)
    {
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x07};
        std::memcpy(m_cDevice.m_ucMAC, ucMAC, sizeof ucMAC);
        m_cCore.m_cPINLockout.vSetClock([this] { return m_tNow; });
        vSetUser(0, "admin", 246810);
        vSetUser(2, "engineer", 42); // shown as 000042
        vSetUser(5, "guest", 999999);
    }
    void vSetUser(size_t i, const char* pchName, uint32_t ulPIN)
    {
        SecurityUserProfile& s = m_cProfiles.m_sUserProfile[i];
        s.chUsername.fill(0);
        std::memcpy(s.chUsername.data(), pchName, std::strlen(pchName));
        s.ulPIN = ulPIN;
    }
    // Opens the window, chooses the profile's entry and presses OK once per PIN typed; returns the
    // active user the window answers (closed by Cancel when still open).
    uint32_t ulLogIn(uint32_t ulProfile, const std::vector<QString>& vecPINs)
    {
        SecurityUnlockWindowController w(&m_cProfiles, &m_cDevice);
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog&)
            {
                w.userSelectCombo()->setCurrentIndex(w.userSelectCombo()->findData(QVariant(ulProfile)));
                for (const QString& s : vecPINs)
                {
                    if (!w.isVisible())
                        break;
                    w.PINTextField()->clear();
                    QTest::keyClicks(w.PINTextField(), s);
                    QTest::mouseClick(w.okButton(), Qt::LeftButton);
                }
                if (w.isVisible())
                    QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
            });
        CDialogRunner::vRunSheet(w);
        return w.ulGetActiveUser();
    }
    std::vector<std::string> vecTexts() const { return m_cPlatform.vecAlertTexts(); }

    CHeadlessPlatformServices m_cPlatform;
    CCore m_cCore;
    CTestFamilyDevice m_cDevice;
    CSecuritySettings m_cProfiles;
    std::time_t m_tNow = 1'000'000'000;
};

} // namespace

TEST_F(SecurityUnlockWindowTest, OffersTheUsersTaggedByProfile)
{
    SecurityUnlockWindowController w(&m_cProfiles, &m_cDevice);
    ASSERT_EQ(w.userSelectCombo()->count(), 3);
    const std::vector<std::pair<QString, uint32_t>> vecEntries = {
        {"admin", 0}, {"engineer", 2}, {"guest", 5}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(w.userSelectCombo()->itemText(i), vecEntries[size_t(i)].first);
        EXPECT_EQ(w.userSelectCombo()->itemData(i).toUInt(), vecEntries[size_t(i)].second);
    }
    EXPECT_EQ(w.ulGetActiveUser(), SecurityUnlockWindowController::NO_USER);
    w.grab().toImage().save(cGalleryDir().filePath(QStringLiteral("security_unlock_dialog.png")));

    // A broken name shows its valid leading part; no user at all leaves OK off.
    vSetUser(2, "eng\xC3", 42);
    SecurityUnlockWindowController b(&m_cProfiles, &m_cDevice);
    EXPECT_EQ(b.userSelectCombo()->itemText(1), QStringLiteral("eng"));
    SecurityUnlockWindowController e(nullptr, nullptr);
    EXPECT_EQ(e.userSelectCombo()->count(), 0);
    EXPECT_FALSE(e.okButton()->isEnabled());
}

TEST_F(SecurityUnlockWindowTest, RightPINAnswersTheProfileWrongOneIsToldAndTheFieldTakesDigitsOnly)
{
    struct Case
    {
        const char* pchName;
        uint32_t ulProfile;
        std::vector<QString> vecPINs;
        uint32_t ulAnswer;
        size_t nIncorrect;
    };
    const Case aCases[] = {
        {"six digits", 0, {"246810"}, 0, 0},
        {"leading zeros typed", 2, {"000042"}, 2, 0},
        {"leading zeros left out", 2, {"42"}, 2, 0},
        {"wrong, then right", 5, {"123456", "999999"}, 5, 1},
        {"another profile's PIN", 2, {"246810"}, SecurityUnlockWindowController::NO_USER, 1},
        // A seventh digit and a sign are never typed: "-42" arrives as "42".
        {"sign refused", 2, {"-42"}, 2, 0},
        {"seventh digit refused", 0, {"2468101"}, 0, 0},
        {"empty field", 0, {""}, SecurityUnlockWindowController::NO_USER, 1},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        m_cCore.m_cPINLockout.m_vecEntries.clear();
        const size_t nBefore = vecTexts().size();
        EXPECT_EQ(ulLogIn(c.ulProfile, c.vecPINs), c.ulAnswer);
        const std::vector<std::string> v = vecTexts();
        EXPECT_EQ(v.size() - nBefore, c.nIncorrect);
        for (size_t i = nBefore; i < v.size(); ++i)
            EXPECT_EQ(v[i], kIncorrect);
    }
}

TEST_F(SecurityUnlockWindowTest, ThreeWrongPINsLockTheDeviceOutForFiveMinutes)
{
    // Three wrong PINs: the third locks PIN entry; the right PIN is then not even compared.
    EXPECT_EQ(ulLogIn(0, {"1", "2", "3", "246810"}), SecurityUnlockWindowController::NO_USER);
    std::vector<std::string> v = vecTexts();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2], kIncorrect);
    EXPECT_EQ(v[3], kLockedOut);
    m_tNow += 299;
    EXPECT_EQ(ulLogIn(0, {"246810"}), SecurityUnlockWindowController::NO_USER);
    EXPECT_EQ(vecTexts().back(), kLockedOut);

    // After 300 seconds the fourth wrong PIN does not lock; the sixth does again.
    m_tNow += 1;
    EXPECT_EQ(ulLogIn(0, {"4", "5"}), SecurityUnlockWindowController::NO_USER);
    EXPECT_EQ(vecTexts().back(), kIncorrect);
    EXPECT_EQ(ulLogIn(0, {"6", "246810"}), SecurityUnlockWindowController::NO_USER);
    EXPECT_EQ(vecTexts().back(), kLockedOut);

    // A right PIN clears the count: the next wrong one starts again at one.
    m_tNow += 300;
    EXPECT_EQ(ulLogIn(0, {"246810"}), 0u);
    EXPECT_EQ(ulLogIn(0, {"1", "2", "246810"}), 0u);
}

TEST_F(SecurityUnlockWindowTest, ADeviceWithoutMACIsNeverLockedOut)
{
    std::memset(m_cDevice.m_ucMAC, 0, sizeof m_cDevice.m_ucMAC);
    EXPECT_EQ(ulLogIn(5, {"1", "2", "3", "4", "999999"}), 5u);
    for (const std::string& s : vecTexts())
        EXPECT_EQ(s, kIncorrect);
    EXPECT_TRUE(m_cCore.m_cPINLockout.m_vecEntries.empty());
}

TEST_F(SecurityUnlockWindowTest, CancelAndClosingAnswerNobody)
{
    SecurityUnlockWindowController w(&m_cProfiles, &m_cDevice);
    CDialogRunner::fnSetDialogDriver([&](QDialog&) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); });
    CDialogRunner::vRunSheet(w);
    EXPECT_EQ(w.ulGetActiveUser(), SecurityUnlockWindowController::NO_USER);
    SecurityUnlockWindowController c(&m_cProfiles, &m_cDevice);
    CDialogRunner::fnSetDialogDriver([&](QDialog& d) { d.close(); });
    CDialogRunner::vRunSheet(c);
    EXPECT_EQ(c.ulGetActiveUser(), SecurityUnlockWindowController::NO_USER);
    EXPECT_TRUE(vecTexts().empty());
}
