#include "ui/dialogs/ReplaceDeviceWindowController.h"

#include "core/Device.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ReplaceDeviceWindowController::ReplaceDeviceWindowController(const std::vector<CDevice*>& vecDevices,
                                                             QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(QStringLiteral("ReplaceDeviceWindowController"));
    setWindowTitle(QStringLiteral("Replace Device"));
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("Replace with:"), this));
    m_pcList = new QListWidget(this);
    m_pcList->setMinimumWidth(280);
    for (CDevice* p : vecDevices)
    {
        if (!p)
            continue;
        QString str = QString::fromStdString(p->m_strName.sGetString());
        const std::string strAddress = p->m_strIPAddress.sGetString();
        if (!strAddress.empty())
            str += QStringLiteral(" (") + QString::fromStdString(strAddress) + QStringLiteral(")");
        m_pcList->addItem(str);
        m_alIds.push_back(p->m_ulDeviceId);
    }
    if (!m_alIds.empty())
        m_pcList->setCurrentRow(0);
    pcLayout->addWidget(m_pcList);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcReplace = pcButtons->addButton(QStringLiteral("Replace"), QDialogButtonBox::AcceptRole);
    m_pcReplace->setDefault(true);
    m_pcReplace->setEnabled(!m_alIds.empty());
    pcLayout->addWidget(pcButtons);
    connect(m_pcReplace, &QPushButton::clicked, this,
            [this]
            {
                const int n = m_pcList->currentRow();
                if (n < 0 || size_t(n) >= m_alIds.size())
                    return;
                NewDeviceID = m_alIds[size_t(n)];
                accept();
            });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { reject(); });
}

ReplaceDeviceWindowController::~ReplaceDeviceWindowController() = default;

void ReplaceDeviceWindowController::reject()
{
    NewDeviceID = -1;
    QDialog::reject();
}
