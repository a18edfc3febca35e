#pragma once
// The log-in window of a secured device: the user picks one of the device's user profiles and types
// its PIN. The window judges the PIN itself: while the core's PIN lockout holds the device it says so
// and compares nothing; a right PIN forgets the device's wrong attempts and ends the window with that
// profile as the active user; a wrong one says "Incorrect PIN.", is counted towards the lockout and
// leaves the window open for another try. Cancel and closing leave the active user at none (-1).

#include "devices/common/SecuritySettings.h"

#include <QDialog>

#include <cstdint>

class CDevice;
class QComboBox;
class QLineEdit;
class QPushButton;

class SecurityUnlockWindowController : public QDialog
{
public:
    static constexpr uint32_t NO_USER = 0xFFFFFFFFu;

    // pSettings: the device's six profiles (copied; null gives none). pDevice: the device logged in
    // to; its MAC keys the lockout (null: no lockout is kept).
    SecurityUnlockWindowController(const CSecuritySettings* pSettings, CDevice* pDevice,
                                   QWidget* pParent = nullptr);
    ~SecurityUnlockWindowController() override;

    QComboBox* userSelectCombo() const { return m_pcUsers; }
    QLineEdit* PINTextField() const { return m_pcPIN; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void okPressed();
    void cancelPressed();
    void reject() override { cancelPressed(); }

    // The profile whose PIN was accepted, or NO_USER.
    uint32_t ulGetActiveUser() const { return m_ulActiveUser; }

private:
    void windowDidLoad();

    CSecuritySettings m_cSecuritySettings;
    CDevice* m_pDevice;
    uint32_t m_ulActiveUser = NO_USER;

    QComboBox* m_pcUsers;
    QLineEdit* m_pcPIN;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
};
