/*
 * Builds a small dialog with two masked PIN fields and takes a PIN from them only once OK finds
 * both acceptable. The OK and Cancel clicks lead to okPressed and cancelPressed, which close the
 * dialog through QDialog::done. The PIN getters read the stored m_strPIN, not the fields, so they
 * have a PIN to give only after an accepted OK.
 */
#include "ui/dialogs/SecurityLockWindowController.h"

#include "foundation/PlatformServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

SecurityLockWindowController::SecurityLockWindowController(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("SecurityLockWindowController"));
    setWindowTitle(QStringLiteral("Lock Device"));
    auto* pcLayout = new QVBoxLayout(this);
    auto* pcForm = new QFormLayout();
    m_pcPIN = new QLineEdit(this);
    m_pcPIN->setObjectName(QStringLiteral("PINTextField"));
    m_pcPIN->setEchoMode(QLineEdit::Password);
    // No length limit on either field: a longer PIN, typed or pasted, is refused with its message
    // when OK is pressed, never cut to six digits without a word and locked with.
    m_pcConfirm = new QLineEdit(this);
    m_pcConfirm->setObjectName(QStringLiteral("PINConfirmTextField"));
    m_pcConfirm->setEchoMode(QLineEdit::Password);
    pcForm->addRow(QStringLiteral("PIN"), m_pcPIN);
    pcForm->addRow(QStringLiteral("Confirm PIN"), m_pcConfirm);
    pcLayout->addLayout(pcForm);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
}

SecurityLockWindowController::~SecurityLockWindowController() = default;

void SecurityLockWindowController::okPressed()
{
    const std::string strPIN = m_pcPIN->text().toStdString();
    const std::string strConfirm = m_pcConfirm->text().toStdString();
    const char* pszRefusal = nullptr;
    // The order picks the message: "12a" is reported as not a number although it is also too
    // short, while an empty field skips this test and fails on length. Past this test the text is
    // plain ASCII digits, so size() counts characters.
    if (!strPIN.empty() && strPIN.find_first_not_of("0123456789") != std::string::npos)
        pszRefusal = "Lock failed. PIN is not a number.";
    else if (strPIN.size() != 6)
        pszRefusal = "Lock failed. PIN is not 6 characters.";
    else if (strConfirm != strPIN)
        pszRefusal = "Lock failed. PINs do not match.";
    if (pszRefusal)
    {
        // The window stays open for another try.
        bShowMessageBox(CXPString(pszRefusal), 0);
        return;
    }
    m_strPIN = CXPString(strPIN);
    QDialog::done(QDialog::Accepted);
}

void SecurityLockWindowController::cancelPressed()
{
    // Must not call reject(): the override leads back here and would recurse without end.
    QDialog::done(QDialog::Rejected);
}

uint32_t SecurityLockWindowController::ulGetPIN() const
{
    // Six digits at most: no overflow.
    uint32_t ulPIN = 0;
    // Leading zeros are lost: "012345" gives 12345, and "000000" gives 0, the same as no PIN;
    // bValidPIN tells those two apart.
    for (char c : m_strPIN.m_strString)
        ulPIN = ulPIN * 10 + uint32_t(c - '0');
    return ulPIN;
}
