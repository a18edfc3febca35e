#include "ui/dialogs/ModuleChannelAssignWindowController.h"

#include "core/Core.h"
#include "core/Device.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ModuleChannelAssignWindowController::ModuleChannelAssignWindowController(CDevice& cDevice,
                                                                         const uint8_t* pchData,
                                                                         uint32_t ulDataSize,
                                                                         const CModuleInfo& cModule,
                                                                         bool bCanExport, QWidget* pParent)
    : QDialog(pParent)
{
    if (pchData && ulDataSize > 0)
        _fileData.assign(pchData, pchData + ulDataSize);
    _dataSize = uint32_t(_fileData.size());
    _canExportModule = bCanExport;
    vBuild(cDevice, cModule);
}

ModuleChannelAssignWindowController::ModuleChannelAssignWindowController(CDevice& cDevice,
                                                                         const std::wstring& strFileName,
                                                                         const CModuleInfo& cModule,
                                                                         bool bCanExport, QWidget* pParent)
    : QDialog(pParent)
{
    _filename = strFileName;
    _canExportModule = bCanExport;
    vBuild(cDevice, cModule);
}

ModuleChannelAssignWindowController::~ModuleChannelAssignWindowController() = default;

void ModuleChannelAssignWindowController::vBuild(CDevice& cDevice, const CModuleInfo& cModule)
{
    setObjectName(QStringLiteral("ModuleChannelAssignWindowController"));
    setWindowTitle(QStringLiteral("Module Channel Assignment"));
    m_pcCore = cDevice.m_pCore;
    m_lDeviceId = cDevice.m_ulDeviceId;
    _moduleInfo = std::make_unique<CModuleInfo>(cModule);
    _channelSelections.fill(-1);

    auto* pcLayout = new QVBoxLayout(this);
    auto* pcName = new QLabel(QString::fromStdString(cModule.m_strName), this);
    pcName->setObjectName(QStringLiteral("moduleName"));
    pcLayout->addWidget(pcName);
    auto* pcForm = new QFormLayout();
    // A record that claims more channels than a module has is shown with as many as it can have.
    const size_t nWays = size_t(std::clamp<int32_t>(cModule.m_ulNumWays, 0, MODULE_WAY_COUNT));
    const uint32_t ulOutputs = std::min<uint32_t>(cDevice.ulGetNumOutputs(), 64);
    for (size_t k = 0; k < nWays; ++k)
    {
        auto* pcCombo = new QComboBox(this);
        pcCombo->setObjectName(QStringLiteral("channel%1").arg(k + 1));
        pcCombo->addItem(QStringLiteral("None"), -1);
        for (uint32_t o = 0; o < ulOutputs; ++o)
            pcCombo->addItem(QStringLiteral("Output %1").arg(o + 1), int(o));
        connect(pcCombo, &QComboBox::currentIndexChanged, this, [this] { vSelectionChanged(); });
        QString strLabel = QStringLiteral("Channel %1").arg(k + 1);
        if (!cModule.m_strWayNames[k].empty())
            strLabel += QStringLiteral(" (%1)").arg(QString::fromStdString(cModule.m_strWayNames[k]));
        pcForm->addRow(strLabel, pcCombo);
        m_vecCombos.push_back(pcCombo);
    }
    pcLayout->addLayout(pcForm);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    // The buttons act themselves: the device's confirmation may keep the window open.
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    vSelectionChanged();
}

void ModuleChannelAssignWindowController::vSelectionChanged()
{
    for (size_t k = 0; k < _channelSelections.size(); ++k)
        _channelSelections[k] = k < m_vecCombos.size() ? m_vecCombos[k]->currentData().toInt() : -1;
    m_pcOK->setEnabled(checkSelectionsValid());
}

bool ModuleChannelAssignWindowController::checkSelectionsValid() const
{
    // The used entries come first: one per channel of the module, each a different output.
    const size_t n = m_vecCombos.size();
    if (n == 0)
        return false;
    for (size_t k = 0; k < n; ++k)
    {
        if (_channelSelections[k] < 0)
            return false;
        if (std::count(_channelSelections.begin(), _channelSelections.begin() + std::ptrdiff_t(n),
                       _channelSelections[k]) != 1)
            return false;
    }
    return true;
}

void ModuleChannelAssignWindowController::okPressed()
{
    if (!checkSelectionsValid())
        return;
    CDevice* pcDevice = m_pcCore ? m_pcCore->pcGetDevice(m_lDeviceId) : nullptr;
    if (!pcDevice)
    {
        closeModal(0);
        return;
    }
    // Cancel in the device's confirmation keeps the window open.
    if (!pcDevice->bConfirmModuleLoad(_channelSelections.data()))
        return;
    if (!_fileData.empty())
    {
        // The device takes the block and frees it.
        auto* pchBlock = new uint8_t[_fileData.size()];
        std::copy(_fileData.begin(), _fileData.end(), pchBlock);
        pcDevice->bLoadModule(pchBlock, _dataSize, _channelSelections.data(), true, true, _canExportModule);
    }
    else
        pcDevice->vLoadModuleByPath(_filename, _channelSelections.data(), _canExportModule);
    _moduleInfo.reset();
    closeModal(1);
}

void ModuleChannelAssignWindowController::cancelPressed()
{
    closeModal(0);
}

void ModuleChannelAssignWindowController::closeModal(int32_t nValue)
{
    m_nResult = nValue;
    QDialog::done(nValue == 1 ? QDialog::Accepted : QDialog::Rejected);
}
