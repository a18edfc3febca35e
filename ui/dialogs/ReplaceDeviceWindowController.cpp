#include "ui/dialogs/ReplaceDeviceWindowController.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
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
    m_pcList->setObjectName(QStringLiteral("deviceList"));
    m_pcList->setMinimumWidth(280);
    // Exactly one row is selected while there is any.
    m_pcList->setSelectionMode(QAbstractItemView::SingleSelection);
    for (CDevice* p : vecDevices)
    {
        if (!p)
            continue;
        if (!m_pcCore)
            m_pcCore = p->m_pCore;
        // A name from the unit that is not valid UTF-8 shows its valid leading part.
        m_pcList->addItem(QString::fromStdString(sMakeValidUTF8(p->m_strName.sGetString())));
        _DevicesAvailable.push_back(p->m_ulDeviceId);
    }
    if (!_DevicesAvailable.empty())
        m_pcList->setCurrentRow(0);
    pcLayout->addWidget(m_pcList);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcFlashID = pcButtons->addButton(QStringLiteral("Flash ID"), QDialogButtonBox::ActionRole);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcReplace = pcButtons->addButton(QStringLiteral("Replace"), QDialogButtonBox::AcceptRole);
    m_pcReplace->setDefault(true);
    m_pcReplace->setEnabled(!_DevicesAvailable.empty());
    m_pcFlashID->setEnabled(!_DevicesAvailable.empty());
    pcLayout->addWidget(pcButtons);
    // The buttons act themselves: Flash ID keeps the window open.
    connect(m_pcReplace, &QPushButton::clicked, this, [this] { replacePressed(); });
    connect(m_pcFlashID, &QPushButton::clicked, this, [this] { flashIDPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    // A Control-click on the selected row would leave no row selected while Replace still acts on
    // the row last chosen: the selection goes back to that row.
    connect(m_pcList, &QListWidget::itemSelectionChanged, this,
            [this]
            {
                if (!m_pcList->selectedItems().isEmpty() || m_pcList->count() == 0)
                    return;
                const int n = m_pcList->currentRow();
                m_pcList->setCurrentRow(n < 0 ? 0 : n, QItemSelectionModel::ClearAndSelect);
            });
    // A double click on a row acts as Replace.
    connect(m_pcList, &QListWidget::itemDoubleClicked, this, [this] { replacePressed(); });
}

ReplaceDeviceWindowController::~ReplaceDeviceWindowController() = default;

CDevice* ReplaceDeviceWindowController::pcSelectedCandidate()
{
    const int n = m_pcList->currentRow();
    if (n < 0 || size_t(n) >= _DevicesAvailable.size())
        return nullptr;
    CDevice* pcDevice = m_pcCore ? m_pcCore->pcGetDevice(_DevicesAvailable[size_t(n)]) : nullptr;
    if (!pcDevice)
    {
        // Removed while the window was open.
        _DevicesAvailable.erase(_DevicesAvailable.begin() + n);
        delete m_pcList->takeItem(n);
        if (!_DevicesAvailable.empty())
            m_pcList->setCurrentRow(std::min(n, int(_DevicesAvailable.size()) - 1));
        m_pcReplace->setEnabled(!_DevicesAvailable.empty());
        m_pcFlashID->setEnabled(!_DevicesAvailable.empty());
    }
    return pcDevice;
}

void ReplaceDeviceWindowController::replacePressed()
{
    CDevice* pcDevice = pcSelectedCandidate();
    if (!pcDevice)
        return;
    _NewDeviceID = pcDevice->m_ulDeviceId;
    QDialog::done(QDialog::Accepted);
}

void ReplaceDeviceWindowController::flashIDPressed()
{
    if (CDevice* pcDevice = pcSelectedCandidate())
        pcDevice->vFlashID();
}

void ReplaceDeviceWindowController::cancelPressed()
{
    _NewDeviceID = -1;
    QDialog::done(QDialog::Rejected);
}
