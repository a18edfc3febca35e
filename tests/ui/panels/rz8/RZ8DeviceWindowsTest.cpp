// The RZ8 device's own windows: the library's save panel (the platform's) writes the file the user
// chose, and, through the family's interface services, the log-in window offers the users, checks the
// chosen one's PIN and logs that user in.

#include "RZ8PanelTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/SecurityLockWindowController.h"
#include "ui/dialogs/SecurityUnlockWindowController.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <filesystem>

using namespace rz8panel;

namespace
{
// Fixture that swaps out both of the runner's static drivers, the one for dialogs and the one for
// files, and restores them afterwards, so that no test inherits another's answers.
class RZ8DeviceWindows : public RZ8PanelTest
{
protected:
    void SetUp() override
    {
        RZ8PanelTest::SetUp();
        m_fnPreviousDialogs = CDialogRunner::fnSetDialogDriver({});
        m_fnPreviousFiles = CDialogRunner::fnSetFileDriver({});
    }
    // Drivers set by the tests capture locals by reference, so they are taken out before the base
    // is torn down.
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver(m_fnPreviousDialogs);
        CDialogRunner::fnSetFileDriver(m_fnPreviousFiles);
        RZ8PanelTest::TearDown();
    }
    CDialogRunner::DialogDriver m_fnPreviousDialogs;
    CDialogRunner::FileDriver m_fnPreviousFiles;
};
} // namespace

TEST_F(RZ8DeviceWindows, LibrarySavePanelWritesTheChosenFile)
{
    // The platform's save panel, opened through the family base's window wrapper.
    const std::filesystem::path path = m_cPlatform.cGetRoot() / "Show.RZ8lib";
    // The answer has to be waiting before the command, which opens the panel and reads the path
    // while it runs.
    m_cPlatform.vQueueFileToSave(path.wstring());
    vCommand(29);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions(), std::vector<std::string>{"RZ8lib"});
    // Only the file's existence is checked, not its content.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(RZ8DeviceWindows, LogInOffersTheUsersAndChecksThePIN)
{
    CRZ8Device& d = *m_pcDevice;
    d.vLockWithPin(135790);
    // Nine bytes: the eight letters of "engineer" and the terminating zero.
    std::memcpy(d.m_cSecuritySettings.m_sUserProfile[2].chUsername.data(), "engineer", 9);
    d.m_cSecuritySettings.m_sUserProfile[2].ulPIN = 246810; // user PINs have six digits
    int nDialogs = 0;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& cShown)
        {
            ++nDialogs;
            auto* pcLogin = dynamic_cast<SecurityUnlockWindowController*>(&cShown);
            ASSERT_NE(pcLogin, nullptr) << "the log-in window asks the PIN itself";
            // Profiles 0, filled by the lock, and 2 are in use; the unused profile 1 between them
            // is not offered.
            EXPECT_EQ(pcLogin->userSelectCombo()->count(), 2);
            // Row 1 of the list is profile 2, because the gap is skipped. The check after the
            // command expects the profile's index, 2, and not the row.
            pcLogin->userSelectCombo()->setCurrentIndex(1);
            // Typed, so that the field's formatter judges each key.
            QTest::keyClicks(pcLogin->PINTextField(), QStringLiteral("246810"));
            QTest::mouseClick(pcLogin->okButton(), Qt::LeftButton);
        });
    vCommand(95);
    EXPECT_EQ(nDialogs, 1);
    EXPECT_EQ(d.m_nActiveSecurityUser, 2);

    // Cancelled: whoever is logged in stays.
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& cShown)
        {
            if (auto* pcLogin = dynamic_cast<SecurityUnlockWindowController*>(&cShown))
                QTest::mouseClick(pcLogin->cancelButton(), Qt::LeftButton);
        });
    // User 2 is still logged in from the first half, so a cancel that logged out or switched users
    // would show.
    vCommand(95, 0, 0, 2);
    EXPECT_EQ(d.m_nActiveSecurityUser, 2);
}

TEST_F(RZ8DeviceWindows, LockDeviceLocksWithThePINTheLockWindowAccepted)
{
    CRZ8Device& d = *m_pcDevice;
    int nDialogs = 0;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& cShown)
        {
            ++nDialogs;
            auto* pcLock = dynamic_cast<SecurityLockWindowController*>(&cShown);
            ASSERT_NE(pcLock, nullptr);
            pcLock->PINTextField()->setText(QStringLiteral("246810"));
            // The PIN is entered twice, and both fields get the same digits here.
            pcLock->PINConfirmTextField()->setText(QStringLiteral("246810"));
            QTest::mouseClick(pcLock->okButton(), Qt::LeftButton);
        });
    vCommand(96);
    EXPECT_EQ(nDialogs, 1);
    EXPECT_EQ(d.m_cSecuritySettings.m_sUserProfile[0].ulPIN, 246810u);
    // The test enters no name, so "admin" comes from the locking itself.
    EXPECT_STREQ(d.m_cSecuritySettings.m_sUserProfile[0].chUsername.data(), "admin");

    // Cancelled: nothing changes.
    d.vRemoveSecurity();
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& cShown)
        {
            if (auto* pcLock = dynamic_cast<SecurityLockWindowController*>(&cShown))
                QTest::mouseClick(pcLock->cancelButton(), Qt::LeftButton);
        });
    vCommand(96, 0, 0, 2);
    EXPECT_EQ(d.m_cSecuritySettings.m_sUserProfile[0].ulPIN, SecurityUserProfile::NO_PIN);
}
