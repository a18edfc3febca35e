#pragma once
// Asks the password of a locked file before it is loaded. It only collects the password; the loader
// compares it with the one stored in the file. An empty password is refused with a warning and the
// window stays open.

#include "foundation/XPString.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;

class PasswordDialogWindowController : public QDialog
{
public:
    explicit PasswordDialogWindowController(QWidget* pParent = nullptr);
    ~PasswordDialogWindowController() override;

    QLineEdit* passwordTextField() const { return m_pcPasswordField; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void okPressed();
    void cancelPressed();
    void closeModal(int32_t nValue);

    // 1 OK, 0 Cancel, -1 the window was closed.
    int32_t result() const { return m_nResult; }
    // The accepted password as the file system's bytes (UTF-8); empty until OK succeeds.
    CXPString m_strPassword;
    std::wstring strGetPasswordWide() const;

    void reject() override { closeModal(-1); }

private:
    QLineEdit* m_pcPasswordField;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
    int32_t m_nResult = -1;
};
