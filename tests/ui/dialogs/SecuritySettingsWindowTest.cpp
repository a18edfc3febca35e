// The security settings window: the pop-up of used profiles, creating a profile in the lowest free
// slot, refusals told and changing nothing, the permission bits, removing a profile (never the
// first) and removing all security.

#include "DialogTestSupport.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/SecuritySettingsWindowController.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <utility>
#include <string>

namespace
{
class SecuritySettingsWindowTest : public CDialogWindowTest
{
protected:
    // Profiles in the slots given, named and with PINs.
    static CSecuritySettings cProfiles(std::initializer_list<std::pair<uint32_t, const char*>> lst)
    {
        CSecuritySettings c;
        for (const auto& [ulSlot, pchName] : lst)
        {
            std::memcpy(c.m_sUserProfile[ulSlot].chUsername.data(), pchName, std::strlen(pchName) + 1);
            c.m_sUserProfile[ulSlot].ulPIN = 1000 + ulSlot;
        }
        return c;
    }
    // The create-user window answers with the name and PIN (empty name: Cancel).
    void vAnswerCreate(const QString& strName, const QString& strPIN)
    {
        CDialogRunner::fnSetDialogDriver(
            [strName, strPIN](QDialog& d)
            {
                auto& c = dynamic_cast<SecurityCreateUserWindowController&>(d);
                if (strName.isEmpty())
                {
                    c.cancelButton()->click();
                    return;
                }
                c.usernameTextField()->setText(strName);
                c.PINTextField()->setText(strPIN);
                c.okButton()->click();
            });
    }
    std::string strLastAlert() const
    {
        const auto v = m_cPlatform.vecAlerts();
        return v.empty() ? std::string() : v.back().strText;
    }
    CHeadlessPlatformServices m_cPlatform;
};
} // namespace

TEST_F(SecuritySettingsWindowTest, ShowsTheUsedProfilesAndTheFirstCannotBeRemoved)
{
    CSecuritySettings c = cProfiles({{0, "admin"}, {3, "tech"}});
    c.m_sUserProfile[3].ulPIN = 42;
    c.m_sUserProfile[3].ulPermissionsDeviceCanView = 0x5;
    SecuritySettingsWindowController w(c);
    ASSERT_EQ(w.userSelectCombo()->count(), 2);
    EXPECT_EQ(w.userSelectCombo()->itemData(1).toInt(), 3);
    EXPECT_EQ(w.usernameTextField()->text(), QStringLiteral("admin"));
    EXPECT_FALSE(w.removeUser()->isEnabled());
    // The first profile stays even when asked.
    w.removeUser()->click();
    EXPECT_EQ(w.cGetSecuritySettings(), c);
    w.userSelectCombo()->setCurrentIndex(1);
    w.userSelectCombo()->activated(1);
    EXPECT_EQ(w.PINTextField()->text(), QStringLiteral("000042"));
    EXPECT_TRUE(w.removeUser()->isEnabled());
    EXPECT_TRUE(w.permissionCheckBox(0)->isChecked());
    EXPECT_FALSE(w.permissionCheckBox(1)->isChecked());
    EXPECT_TRUE(w.permissionCheckBox(2)->isChecked());
}

TEST_F(SecuritySettingsWindowTest, CreatesInTheLowestFreeSlotAndRefusesWhatItCannotStore)
{
    SecuritySettingsWindowController w(cProfiles({{0, "admin"}, {1, "ops"}, {3, "tech"}}));
    struct Case
    {
        QString strName;
        QString strPIN;
        const char* pchTold; // null: created
    };
    const Case acCases[] = {
        {QString(), QString(), "Invalid username/PIN."}, // cancelled
        {QStringLiteral("ops"), QStringLiteral("1"), "Username already exists."},
        {QStringLiteral("guest"), QStringLiteral("007"), nullptr},
    };
    for (const Case& c : acCases)
    {
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        vAnswerCreate(c.strName, c.strPIN);
        w.createNewUser()->click();
        if (c.pchTold)
        {
            ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
            EXPECT_EQ(strLastAlert(), c.pchTold);
            EXPECT_EQ(w.cGetSecuritySettings().m_sUserProfile[2].ulPIN, SecurityUserProfile::NO_PIN);
        }
    }
    const SecurityUserProfile s = w.cGetSecuritySettings().m_sUserProfile[2];
    EXPECT_STREQ(s.chUsername.data(), "guest");
    EXPECT_EQ(s.ulPIN, 7u);
    ASSERT_EQ(w.userSelectCombo()->count(), 4);
    EXPECT_EQ(w.userSelectCombo()->itemData(2).toInt(), 2);
    EXPECT_EQ(w.userSelectCombo()->currentIndex(), 0); // the selection stays where it was
    // Six used: told at once, no create window.
    for (const char* pch : {"a", "b"})
    {
        vAnswerCreate(QString::fromLatin1(pch), QStringLiteral("5"));
        w.createNewUser()->click();
    }
    int nWindows = 0;
    CDialogRunner::fnSetDialogDriver([&](QDialog&) { ++nWindows; });
    w.createNewUser()->click();
    EXPECT_EQ(nWindows, 0);
    EXPECT_EQ(strLastAlert(), "Cannot create user, maximum number of user reached.");
}

TEST_F(SecuritySettingsWindowTest, ApplyRefusesAnotherProfilesNameAndTakesANewPIN)
{
    SecuritySettingsWindowController w(cProfiles({{0, "admin"}, {1, "ops"}}));
    // Another profile's name: refused, the fields show the stored ones again.
    w.usernameTextField()->setText(QStringLiteral("ops"));
    w.applyUsernameAndPIN()->click();
    EXPECT_EQ(strLastAlert(), "Username already exists.");
    EXPECT_EQ(w.usernameTextField()->text(), QStringLiteral("admin"));
    // An empty name is refused as no name (not as the free profiles' empty names), and so is a PIN of
    // more than six digits; the profile keeps its own.
    for (const auto& [strName, strPIN] : {std::pair{QString(), QStringLiteral("654321")},
                                          std::pair{QStringLiteral("admin"), QStringLiteral("1234567")},
                                          std::pair{QStringLiteral("admin"), QStringLiteral("4294967295")}})
    {
        SCOPED_TRACE(strPIN.toStdString());
        const SecurityUserProfile sBefore = w.cGetSecuritySettings().m_sUserProfile[0];
        w.usernameTextField()->setText(strName);
        w.PINTextField()->setText(strPIN);
        w.applyUsernameAndPIN()->click();
        EXPECT_EQ(strLastAlert(), "Invalid username/PIN.");
        EXPECT_EQ(w.cGetSecuritySettings().m_sUserProfile[0], sBefore);
        EXPECT_EQ(w.usernameTextField()->text(), QStringLiteral("admin"));
    }
    // Its own name with a new PIN is taken.
    w.PINTextField()->setText(QStringLiteral("123456"));
    w.applyUsernameAndPIN()->click();
    EXPECT_EQ(strLastAlert(), "Username/PIN updated succesfully.");
    EXPECT_EQ(w.cGetSecuritySettings().m_sUserProfile[0].ulPIN, 123456u);
    // A name longer than the field is cut to 15 bytes and its end mark.
    w.usernameTextField()->setMaxLength(64);
    w.usernameTextField()->setText(QStringLiteral("averyveryverylongname"));
    w.applyUsernameAndPIN()->click();
    EXPECT_STREQ(w.cGetSecuritySettings().m_sUserProfile[0].chUsername.data(), "averyveryverylo");
    EXPECT_EQ(w.userSelectCombo()->itemText(0), QStringLiteral("averyveryverylo"));
}

// A name fills at most the field's 15 bytes, so the names are compared as they would be stored: a
// typed name that would be cut to another profile's name is that name, on create and on apply.
TEST_F(SecuritySettingsWindowTest, ANameCutToTheFieldIsComparedAsStored)
{
    // "...é" is 15 characters and 16 bytes: it keeps 14 bytes, the other profile's whole name.
    const QString strCutToOps = QStringLiteral("ABCDEFGHIJKLMN\u00e9");
    SecuritySettingsWindowController w(
        cProfiles({{0, "admin"}, {1, "ABCDEFGHIJKLMN"}, {2, "OPQRSTUVWXYZ123"}}));
    const struct
    {
        QString strName;
        const char* pchTold;
    } acCases[] = {
        {strCutToOps, "Username already exists."},
        {QStringLiteral("OPQRSTUVWXYZ123"), "Username already exists."}, // all 15 bytes
        {QStringLiteral("ABCDEFGHIJKLMNO"), nullptr},                    // 15 bytes, one more than ops
    };
    for (const auto& c : acCases)
    {
        SCOPED_TRACE(c.strName.toStdString());
        const CSecuritySettings cBefore = w.cGetSecuritySettings();
        // Apply on the first profile.
        w.userSelectCombo()->setCurrentIndex(0);
        w.usernameTextField()->setText(c.strName);
        w.PINTextField()->setText(QStringLiteral("1"));
        w.applyUsernameAndPIN()->click();
        if (c.pchTold)
        {
            EXPECT_EQ(strLastAlert(), c.pchTold);
            EXPECT_EQ(w.cGetSecuritySettings(), cBefore);
            // Create in the free slot 3.
            vAnswerCreate(c.strName, QStringLiteral("2"));
            w.createNewUser()->click();
            EXPECT_EQ(strLastAlert(), c.pchTold);
            EXPECT_EQ(w.cGetSecuritySettings(), cBefore);
        }
        else
        {
            EXPECT_EQ(strLastAlert(), "Username/PIN updated succesfully.");
            EXPECT_STREQ(w.cGetSecuritySettings().m_sUserProfile[0].chUsername.data(), "ABCDEFGHIJKLMNO");
        }
    }
}

// Names from the device are bytes: one that is not valid UTF-8 shows its longest valid leading part,
// never replacement characters, and keeping it while changing the PIN stores only that part.
TEST_F(SecuritySettingsWindowTest, ANameThatIsNotUTF8ShowsItsValidLeadingPart)
{
    const struct
    {
        const char* pchName;
        const char* pchShown;
    } acCases[] = {
        {"ab\xC0\x80", "ab"},           // overlong NUL
        {"cd\xED\xA0\x80x", "cd"},      // a surrogate
        {"ef\xE0\x80\x80", "ef"},       // overlong three-byte form
        {"gh\xF5\x80\x80\x80", "gh"},   // beyond U+10FFFF
        {"\xC3\xA9t\xC3", "\xC3\xA9t"}, // cut short
        {"\xFF", ""},
    };
    for (const auto& c : acCases)
    {
        SCOPED_TRACE(c.pchName);
        SecuritySettingsWindowController w(cProfiles({{0, "admin"}, {1, c.pchName}}));
        ASSERT_EQ(w.userSelectCombo()->count(), 2);
        EXPECT_EQ(w.userSelectCombo()->itemText(1), QString::fromUtf8(c.pchShown));
        w.userSelectCombo()->setCurrentIndex(1);
        EXPECT_EQ(w.usernameTextField()->text(), QString::fromUtf8(c.pchShown));
        if (*c.pchShown == 0)
            continue;
        w.PINTextField()->setText(QStringLiteral("321"));
        w.applyUsernameAndPIN()->click();
        EXPECT_EQ(strLastAlert(), "Username/PIN updated succesfully.");
        EXPECT_STREQ(w.cGetSecuritySettings().m_sUserProfile[1].chUsername.data(), c.pchShown);
        EXPECT_EQ(w.cGetSecuritySettings().m_sUserProfile[1].ulPIN, 321u);
    }
}

TEST_F(SecuritySettingsWindowTest, PermissionBoxesSetExactlyTheirBits)
{
    CSecuritySettings c = cProfiles({{0, "admin"}});
    c.m_sUserProfile[0].ulPermissionsDeviceCanView = 0xF0;
    c.m_sUserProfile[0].ulPermissionsSystemCanView = 0x33;
    SecuritySettingsWindowController w(c);
    w.permissionCheckBox(2)->click();
    w.permissionCheckBox(4)->click();
    const SecurityUserProfile s = w.cGetSecuritySettings().m_sUserProfile[0];
    EXPECT_EQ(s.ulPermissionsDeviceCanView, 4u);
    EXPECT_EQ(s.ulPermissionsDeviceCanEdit, 2u);
    EXPECT_EQ(s.ulPermissionsSystemCanView, 0x33u);
}

TEST_F(SecuritySettingsWindowTest, RemovingAProfileAsksAndShowsTheNextSelected)
{
    SecuritySettingsWindowController w(cProfiles({{0, "admin"}, {2, "ops"}, {4, "tech"}}));
    w.userSelectCombo()->setCurrentIndex(1);
    m_cPlatform.vQueueAlertAnswers({1, 0}); // Cancel, then OK
    w.removeUser()->click();
    EXPECT_EQ(w.userSelectCombo()->count(), 3);
    w.removeUser()->click();
    EXPECT_EQ(strLastAlert(), "Are you sure you want to remove this user profile?");
    EXPECT_EQ(w.cGetSecuritySettings().m_sUserProfile[2], SecurityUserProfile{});
    ASSERT_EQ(w.userSelectCombo()->count(), 2);
    EXPECT_EQ(w.usernameTextField()->text(), w.userSelectCombo()->currentText());
}

TEST_F(SecuritySettingsWindowTest, RemovingAllSecurityAsksFirst)
{
    SecuritySettingsWindowController w(cProfiles({{0, "admin"}}));
    bool bAnswered = false;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            m_cPlatform.vQueueAlertAnswers({1});
            w.disableSecurity()->click();
            EXPECT_TRUE(w.isVisible()); // Cancel keeps the window
            EXPECT_FALSE(w.bDisableSecurity());
            m_cPlatform.vQueueAlertAnswers({0});
            w.disableSecurity()->click();
            bAnswered = true;
        });
    CDialogRunner::vRunSheet(w);
    EXPECT_TRUE(bAnswered);
    EXPECT_TRUE(w.bDisableSecurity());
    EXPECT_EQ(strLastAlert(),
              "Are you sure you want to remove all security settings and unlock this device?");
}
