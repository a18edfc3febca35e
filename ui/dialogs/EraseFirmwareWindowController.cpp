#include "ui/dialogs/EraseFirmwareWindowController.h"

#include "core/CommsMessage.h"
#include "core/Device.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int32_t s_lEraseUpgradeImage1 = 238;
constexpr int32_t s_lEraseUpgradeImage2 = 239;
} // namespace

EraseFirmwareWindowController::EraseFirmwareWindowController(CDevice* pDevice, uint32_t ulFactory,
                                                             uint32_t ulUpgrade1, uint32_t ulUpgrade2,
                                                             QWidget* pParent)
    : QDialog(pParent), m_pDevice(pDevice)
{
    setObjectName(QStringLiteral("EraseFirmwareWindowController"));
    setWindowTitle(QStringLiteral("Erase Firmware"));
    auto* pcLayout = new QVBoxLayout(this);
    m_pcFactory = new QLabel(QStringLiteral("Factory Image: ") + strVersionText(ulFactory), this);
    pcLayout->addWidget(m_pcFactory);
    m_pcImage1 = new QCheckBox(QStringLiteral("Erase Upgrade Image 1: ") + strVersionText(ulUpgrade1), this);
    m_pcImage2 = new QCheckBox(QStringLiteral("Erase Upgrade Image 2: ") + strVersionText(ulUpgrade2), this);
    // An image that is not stored has nothing to erase.
    m_pcImage1->setEnabled(ulUpgrade1 != 0);
    m_pcImage2->setEnabled(ulUpgrade2 != 0);
    pcLayout->addWidget(m_pcImage1);
    pcLayout->addWidget(m_pcImage2);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { reject(); });
}

EraseFirmwareWindowController::~EraseFirmwareWindowController() = default;

QString EraseFirmwareWindowController::strVersionText(uint32_t v)
{
    if (v == 0)
        return QStringLiteral("None");
    return QStringLiteral("v%1.%2.%3.%4")
        .arg(v / 10000000u)
        .arg((v % 10000000u) / 100000u)
        .arg((v % 100000u) / 1000u)
        .arg(v % 1000u);
}

void EraseFirmwareWindowController::okPressed()
{
    m_nResult = 1;
    if (m_pDevice)
        for (const auto& [pcCheck, lMethod] :
             {std::pair{m_pcImage1, s_lEraseUpgradeImage1}, std::pair{m_pcImage2, s_lEraseUpgradeImage2}})
            if (pcCheck->isEnabled() && pcCheck->isChecked())
            {
                const uint8_t auc[4] = {0, 0, 0, 0};
                auto* p = new CCommsMessage();
                p->vSetMessage(-1, 0, lMethod, sizeof auc, auc, true);
                m_pDevice->vAddCommsMessage(p);
            }
    accept();
}
