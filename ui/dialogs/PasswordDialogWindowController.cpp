/*
 * Shows a masked password field and funnels OK, Cancel and closing the window into closeModal,
 * which records a number and ends the dialog. An accepted password is kept as UTF-8 in
 * m_strPassword, so an opener checks result() for 1 before using it.
 */
#include "ui/dialogs/PasswordDialogWindowController.h"

#include "foundation/PlatformServices.h"
#include "platform/QtStrings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialogWindowController::PasswordDialogWindowController(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("PasswordDialogWindowController"));
    setWindowTitle(QStringLiteral("Password"));
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("Enter the password of the locked file"), this));
    m_pcPasswordField = new QLineEdit(this);
    m_pcPasswordField->setObjectName(QStringLiteral("passwordTextField"));
    m_pcPasswordField->setEchoMode(QLineEdit::Password);
    m_pcPasswordField->setMinimumWidth(260);
    pcLayout->addWidget(m_pcPasswordField);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    // The buttons act themselves: OK may refuse and keep the window open.
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
}

PasswordDialogWindowController::~PasswordDialogWindowController() = default;

void PasswordDialogWindowController::okPressed()
{
    const QString strText = m_pcPasswordField->text();
    if (strText.isEmpty())
    {
        // A warning alert with the single button OK: "Warning" as the message text, the reason as
        // the informative text. The window stays open for the password.
        nShowAlert("Warning", "Must enter password to open a locked file", {"OK"});
        return;
    }
    // Stored before closeModal, so the password is already in place for whatever done() notifies.
    m_strPassword = CXPString(sPasswordBytes(strText));
    closeModal(1);
}

void PasswordDialogWindowController::cancelPressed()
{
    closeModal(0);
}

// Cancel (0) and a closed window (-1) both reach Qt as Rejected; only result() tells them apart.
// The number is set before done() because done() emits the dialog's finishing signals.
void PasswordDialogWindowController::closeModal(int32_t nValue)
{
    m_nResult = nValue;
    QDialog::done(nValue == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// Goes through QString because wchar_t is 16 bits on some platforms and 32 on others; toStdWString
// picks the matching encoding.
std::wstring PasswordDialogWindowController::strGetPasswordWide() const
{
    return QString::fromUtf8(m_strPassword.sGetString().c_str()).toStdWString();
}
