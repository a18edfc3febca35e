/*
 * Builds a dialog with a tick box for each upgrade image and, on OK, turns the ticked boxes into
 * messages queued on the device. The constructor creates the widgets and then calls windowDidLoad,
 * which writes the version labels and locks the box of an image whose version is 0. okPressed
 * looks the device up again through pcLiveDevice before queuing, because the device may have gone
 * while the window was open.
 */
#include "ui/dialogs/EraseFirmwareWindowController.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/Device.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace
{
// okPressed pairs each number with its tick box and passes it as the message's method, so swapping
// the two would send the request for the other image.
constexpr int32_t s_lEraseUpgradeImage1 = 238;
constexpr int32_t s_lEraseUpgradeImage2 = 239;
} // namespace

// A null device is accepted: the core is then null and the id 0, pcLiveDevice returns null, and OK
// closes the window without queuing anything.
EraseFirmwareWindowController::EraseFirmwareWindowController(CDevice* pDevice, uint32_t ulFactoryVersion,
                                                             uint32_t ulUpgImg1Version,
                                                             uint32_t ulUpgImg2Version, QWidget* pParent)
    : QDialog(pParent), _pcDevice(pDevice), m_pCore(pDevice ? pDevice->m_pCore : nullptr),
      m_lDeviceId(pDevice ? pDevice->m_ulDeviceId : 0), _ulFactoryFWVersion(ulFactoryVersion),
      _ulUpgImg1FWVersion(ulUpgImg1Version), _ulUpgImg2FWVersion(ulUpgImg2Version)
{
    setObjectName(QStringLiteral("EraseFirmwareWindowController"));
    setWindowTitle(QStringLiteral("Erase Firmware"));
    auto* pcLayout = new QVBoxLayout(this);
    m_pcFactory = new QLabel(QStringLiteral("Factory Firmware Version: not reported"), this);
    m_pcFactory->setObjectName(QStringLiteral("labelFirmwareFactoryVersion"));
    pcLayout->addWidget(m_pcFactory);
    auto* pcGrid = new QGridLayout;
    m_pcImage1 = new QCheckBox(QStringLiteral("Erase Upgrade Image 1"), this);
    m_pcImage1->setObjectName(QStringLiteral("deleteFirmwareUpgImg1Check"));
    m_pcImage2 = new QCheckBox(QStringLiteral("Erase Upgrade Image 2"), this);
    m_pcImage2->setObjectName(QStringLiteral("deleteFirmwareUpgImg2Check"));
    m_pcImage1Version = new QLabel(this);
    m_pcImage1Version->setObjectName(QStringLiteral("labelFirmwareUpgImg1Version"));
    m_pcImage2Version = new QLabel(this);
    m_pcImage2Version->setObjectName(QStringLiteral("labelFirmwareUpgImg2Version"));
    pcGrid->addWidget(m_pcImage1, 0, 0);
    pcGrid->addWidget(m_pcImage1Version, 0, 1);
    pcGrid->addWidget(m_pcImage2, 1, 0);
    pcGrid->addWidget(m_pcImage2Version, 1, 1);
    pcGrid->setColumnMinimumWidth(1, 140);
    pcLayout->addLayout(pcGrid);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    // Each button is connected directly and the button box's own accepted and rejected signals
    // stay unconnected, so a press is handled once.
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    // Must come last: it writes to the labels and tick boxes created above.
    windowDidLoad();
}

EraseFirmwareWindowController::~EraseFirmwareWindowController() = default;

QString EraseFirmwareWindowController::strVersionText(uint32_t v)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v / 10000000u)
        .arg((v % 10000000u) / 100000u)
        .arg((v % 100000u) / 1000u)
        .arg(v % 1000u);
}

void EraseFirmwareWindowController::windowDidLoad()
{
    // A factory version of 0 leaves the label's own text.
    if (_ulFactoryFWVersion != 0)
        m_pcFactory->setText(QStringLiteral("Factory Firmware Version: ") +
                             strVersionText(_ulFactoryFWVersion));
    // Each tuple ties a version to its own label and box, so both images go through the same
    // steps.
    for (const auto& [ulVersion, pcLabel, pcCheck] :
         {std::tuple{_ulUpgImg1FWVersion, m_pcImage1Version, m_pcImage1},
          std::tuple{_ulUpgImg2FWVersion, m_pcImage2Version, m_pcImage2}})
    {
        if (ulVersion != 0)
        {
            pcLabel->setText(QStringLiteral("Version: ") + strVersionText(ulVersion));
            continue;
        }
        // No image stored: nothing to erase.
        pcLabel->clear();
        // Unticked as well as disabled; okPressed tests both states before it queues a request.
        pcCheck->setChecked(false);
        pcCheck->setEnabled(false);
    }
}

// Looks the id up in the core and compares the result with the stored pointer without following
// that pointer. An id that now belongs to another device object therefore gives null. Without a
// core there is nothing to ask, and the stored pointer is returned as it is. The core itself must
// outlive the window.
CDevice* EraseFirmwareWindowController::pcLiveDevice() const
{
    if (!m_pCore)
        return _pcDevice;
    CDevice* pcDevice = m_pCore->pcGetDevice(m_lDeviceId);
    return pcDevice == _pcDevice ? pcDevice : nullptr;
}

void EraseFirmwareWindowController::okPressed()
{
    if (CDevice* pcDevice = pcLiveDevice())
        for (const auto& [pcCheck, lMethod] :
             {std::pair{m_pcImage1, s_lEraseUpgradeImage1}, std::pair{m_pcImage2, s_lEraseUpgradeImage2}})
            if (pcCheck->isEnabled() && pcCheck->isChecked())
            {
                const uint8_t auc[4] = {0, 0, 0, 0};
                // One new message per ticked box; nothing here keeps or deletes it after it is
                // handed to the device.
                auto* p = new CCommsMessage();
                p->vSetMessage(-1, 0, lMethod, sizeof auc, auc, true);
                pcDevice->vAddCommsMessage(p);
            }
    // The window closes the same way whether two, one or no requests were queued.
    m_ulResult = 0;
    accept();
}

void EraseFirmwareWindowController::cancelPressed()
{
    m_ulResult = 0;
    reject();
}
