#pragma once
// The lock window of a device with user profiles: the user types a six-digit PIN twice. The window
// refuses a PIN that is not six digits or whose confirmation differs, and stays open after telling
// why; the device then locks with the accepted PIN.

#include "foundation/XPString.h"

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;

class SecurityLockWindowController : public QDialog
{
public:
    explicit SecurityLockWindowController(QWidget* pParent = nullptr);
    ~SecurityLockWindowController() override;

    QLineEdit* PINTextField() const { return m_pcPIN; }
    QLineEdit* PINConfirmTextField() const { return m_pcConfirm; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    // Checks the two fields; stores the PIN and closes the window when they hold one.
    void okPressed();
    void cancelPressed();
    void reject() override { cancelPressed(); }

    // A PIN was accepted.
    bool bValidPIN() const { return !m_strPIN.m_strString.empty(); }
    // The accepted PIN as a number (0 when none).
    uint32_t ulGetPIN() const;
    CXPString strGetPIN() const { return m_strPIN; }

private:
    QLineEdit* m_pcPIN;
    QLineEdit* m_pcConfirm;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
    CXPString m_strPIN; // empty until a PIN is accepted
};
