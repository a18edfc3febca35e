#pragma once
// The security settings window of a device with user profiles: it edits a working copy of the six
// profiles. The user picks a profile, changes its name and PIN, ticks its device view and edit
// permissions, creates and removes profiles (not the first, the administrator's), or asks to remove
// all security. Every action edits the copy at once; the opener takes the copy after OK, the removal
// after Remove Security, and nothing after Cancel or closing. Refusals are told through the shared message
// box and leave the copy as it was. SecurityCreateUserWindowController asks the name and PIN of a new
// profile.

#include "devices/common/SecuritySettings.h"
#include "foundation/XPString.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class SecurityCreateUserWindowController : public QDialog
{
public:
    explicit SecurityCreateUserWindowController(QWidget* pParent = nullptr);
    ~SecurityCreateUserWindowController() override;

    QLineEdit* usernameTextField() const { return m_pcName; }
    QLineEdit* PINTextField() const { return m_pcPIN; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    // Empty until OK accepted both.
    CXPString strGetUsername() const { return m_strUsername; }
    CXPString strGetPIN() const { return m_strPIN; }

private:
    void okPressed();

    QLineEdit* m_pcName;
    QLineEdit* m_pcPIN;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
    CXPString m_strUsername;
    CXPString m_strPIN;
};

class SecuritySettingsWindowController : public QDialog
{
public:
    explicit SecuritySettingsWindowController(const CSecuritySettings& cSettings, QWidget* pParent = nullptr);
    ~SecuritySettingsWindowController() override;

    CSecuritySettings cGetSecuritySettings() const { return m_cSecuritySettings; }
    bool bDisableSecurity() const { return m_bRemoveSecurity; }

    QComboBox* userSelectCombo() const { return m_pcUsers; }
    QLineEdit* usernameTextField() const { return m_pcName; }
    QLineEdit* PINTextField() const { return m_pcPIN; }
    QPushButton* createNewUser() const { return m_pcCreate; }
    QPushButton* removeUser() const { return m_pcRemove; }
    QPushButton* applyUsernameAndPIN() const { return m_pcApply; }
    QPushButton* disableSecurity() const { return m_pcDisable; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }
    // View permissions 1-3 (bits 0-2), then edit permissions 1-2 (bits 0-1).
    QCheckBox* permissionCheckBox(size_t n) const { return m_apcPermissions[n]; }

    // A profile other than lExcept already has exactly this name.
    bool FoundDuplicateUsername(const CXPString& strName, int32_t lExcept) const;

private:
    void onSetUser();
    void checkBoxChanged();
    void createUserPressed();
    void removeUserPressed();
    void applyUsernameAndPINPressed();
    void disableSecurityPressed();
    // The profile of the selected entry, -1 when the pop-up is empty.
    int32_t lSelectedProfile() const;
    // Name and PIN (decimal digits) into profile lIndex; false when the PIN is no number.
    bool bStoreNameAndPIN(int32_t lIndex, const CXPString& strName, const CXPString& strPIN);

    CSecuritySettings m_cSecuritySettings;
    bool m_bRemoveSecurity = false;
    QComboBox* m_pcUsers;
    QLineEdit* m_pcName;
    QLineEdit* m_pcPIN;
    QPushButton* m_pcCreate;
    QPushButton* m_pcRemove;
    QPushButton* m_pcApply;
    QPushButton* m_pcDisable;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
    std::array<QCheckBox*, 5> m_apcPermissions{};
};

// A PIN as six digits with leading zeros.
CXPString strFormatUserPIN(uint32_t ulPIN);
