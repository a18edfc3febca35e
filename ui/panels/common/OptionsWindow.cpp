/*
 * Builds the common parts of an options sheet and routes its endings: OK goes to the derived
 * class's okPressed, Cancel to cancelPressed, where reject() also leads.
 */
#include "ui/panels/common/OptionsWindow.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

COptionsWindow::COptionsWindow(const char* pchName, const QString& strTitle, QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(QString::fromLatin1(pchName));
    setWindowTitle(strTitle);
}

COptionsWindow::~COptionsWindow() = default;

void COptionsWindow::cancelPressed()
{
    // Must not call the virtual reject() here: it is overridden to call cancelPressed and would
    // recurse without end.
    QDialog::done(QDialog::Rejected);
}

QCheckBox* COptionsWindow::pcMakeCheck(const char* pchOutlet, const char* pchCaption)
{
    auto* pcCheck = new QCheckBox(QString::fromLatin1(pchCaption), this);
    pcCheck->setObjectName(QString::fromLatin1(pchOutlet));
    return pcCheck;
}

void COptionsWindow::vAddButtons(QBoxLayout* pcLayout)
{
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    // The lambda makes a virtual call at click time, so the derived class's override runs.
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
}
