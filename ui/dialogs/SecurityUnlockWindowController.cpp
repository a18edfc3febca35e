#include "ui/dialogs/SecurityUnlockWindowController.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SecurityUnlockWindowController::SecurityUnlockWindowController(const std::vector<std::string>& astrUsers,
                                                               QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(QStringLiteral("SecurityUnlockWindowController"));
    setWindowTitle(QStringLiteral("Login"));
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("User"), this));
    m_pcUsers = new QComboBox(this);
    m_pcUsers->setObjectName(QStringLiteral("userPopUp"));
    m_pcUsers->setMinimumWidth(220);
    for (size_t i = 0; i < astrUsers.size(); ++i)
    {
        if (astrUsers[i].empty())
            continue;
        m_pcUsers->addItem(QString::fromUtf8(astrUsers[i].c_str()));
        m_alProfiles.push_back(int32_t(i));
    }
    pcLayout->addWidget(m_pcUsers);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    m_pcOK->setEnabled(!m_alProfiles.empty());
    pcLayout->addWidget(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { closeModal(1); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { closeModal(0); });
}

SecurityUnlockWindowController::~SecurityUnlockWindowController() = default;

void SecurityUnlockWindowController::closeModal(int32_t nValue)
{
    m_nResult = nValue;
    QDialog::done(nValue == 1 ? QDialog::Accepted : QDialog::Rejected);
}

int32_t SecurityUnlockWindowController::ulGetActiveUser() const
{
    const int nEntry = m_pcUsers->currentIndex();
    if (m_nResult != 1 || nEntry < 0 || size_t(nEntry) >= m_alProfiles.size())
        return -1;
    return m_alProfiles[size_t(nEntry)];
}
