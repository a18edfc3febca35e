/*
 * Builds a dialog that maps the channels of a module to output channels of a device and, on OK,
 * hands module and mapping to that device. Both constructors end in vBuild, which makes the
 * widgets, fills the pop-ups and decides once, in m_bCanFinish, whether the module fits. After
 * that _channelSelections is the truth and the pop-ups are redrawn from it: a change in one goes
 * through popupButtonDidChange, which updates the array, rebuilds the lists and sets the OK
 * button. okPressed looks the device up again, lets it confirm, then loads from the held bytes or
 * by path. Closing passes through closeModal, which records the result and drops the module info.
 */
#include "ui/dialogs/ModuleChannelAssignWindowController.h"

#include "core/Core.h"
#include "core/Device.h"
#include "devices/common/ModuleFileLoading.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The longest leading part of the bytes that is valid UTF-8 (a module's channel names come from a
// file and may be cut inside a character or be no UTF-8 at all).
QString strUtf8LeadingPart(const std::string& str)
{
    // nValid moves only after a whole character has passed its checks, so a failure at any point
    // leaves it at the end of the last good one. The bytes 41 C3 give "A": C3 announces two bytes
    // and only one is left.
    size_t nValid = 0;
    size_t i = 0;
    while (i < str.size())
    {
        const auto c = static_cast<unsigned char>(str[i]);
        size_t nLength = 0;
        // The smallest code that needs this length; a lower one is an overlong form and ends the
        // valid part. C0 80 decodes to 0, below 0x80, and is refused.
        uint32_t ulMin = 0;
        if (c < 0x80)
            nLength = 1;
        else if ((c & 0xE0) == 0xC0)
            nLength = 2, ulMin = 0x80;
        else if ((c & 0xF0) == 0xE0)
            nLength = 3, ulMin = 0x800;
        else if ((c & 0xF8) == 0xF0)
            nLength = 4, ulMin = 0x10000;
        else
            break;
        if (i + nLength > str.size())
            break;
        // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. E2 82 AC starts with 2, then becomes 0x82 and 0x20AC as each
        // following byte adds six bits.
        uint32_t ulCode = nLength == 1 ? c : (c & (0x7Fu >> nLength));
        bool bOK = true;
        for (size_t k = 1; k < nLength && bOK; ++k)
        {
            const auto d = static_cast<unsigned char>(str[i + k]);
            bOK = (d & 0xC0) == 0x80;
            ulCode = (ulCode << 6) | (d & 0x3Fu);
        }
        // Surrogates and codes above 0x10FFFF fit the bit pattern but are not valid UTF-8, so they
        // end the text like a broken byte does.
        if (!bOK || ulCode < ulMin || ulCode > 0x10FFFF || (ulCode >= 0xD800 && ulCode <= 0xDFFF))
            break;
        i += nLength;
        nValid = i;
    }
    return QString::fromUtf8(str.data(), qsizetype(nValid));
}

// The outlets of the six rows: the module channel's name and the pop-up of the device's channels.
const char* const s_apszChannelLabels[MODULE_WAY_COUNT] = {"ChannelLabel1", "ChannelLabel2", "ChannelLabel3",
                                                           "ChannelLabel4", "ChannelLabel5", "ChannelLabel6"};
const char* const s_apszChannelAssigns[MODULE_WAY_COUNT] = {"ChannelAssign1", "ChannelAssign2",
                                                            "ChannelAssign3", "ChannelAssign4",
                                                            "ChannelAssign5", "ChannelAssign6"};
} // namespace

ModuleChannelAssignWindowController::ModuleChannelAssignWindowController(CDevice& cDevice,
                                                                         const uint8_t* pchData,
                                                                         uint32_t ulDataSize,
                                                                         const CModuleInfo& cModule,
                                                                         bool canExport, QWidget* pParent)
    : QDialog(pParent)
{
    // The bytes must be in place before vBuild, which takes an empty _fileData to mean that the
    // module comes from a file. The size is then read from the copy, so a null pointer with a
    // nonzero size counts as 0.
    if (pchData && ulDataSize > 0)
        _fileData.assign(pchData, pchData + ulDataSize);
    _dataSize = uint32_t(_fileData.size());
    _canExportModule = canExport;
    vBuild(cDevice, cModule);
}

ModuleChannelAssignWindowController::ModuleChannelAssignWindowController(CDevice& cDevice,
                                                                         const std::wstring& strFileName,
                                                                         const CModuleInfo& cModule,
                                                                         bool canExport, QWidget* pParent)
    : QDialog(pParent)
{
    _filename = strFileName;
    _canExportModule = canExport;
    vBuild(cDevice, cModule);
}

ModuleChannelAssignWindowController::~ModuleChannelAssignWindowController() = default;

void ModuleChannelAssignWindowController::vBuild(CDevice& cDevice, const CModuleInfo& cModule)
{
    setObjectName(QStringLiteral("ModuleChannelAssignWindowController"));
    setWindowTitle(QStringLiteral("Module Channel Assignment"));
    m_pcCore = cDevice.m_pCore;
    m_lDeviceId = cDevice.m_ulDeviceId;
    m_bLoadsFiles = pcGetModuleFileLoading(cDevice) != nullptr;
    _moduleInfo = std::make_unique<CModuleInfo>(cModule);
    // The array has no initializer of its own, and 0 would mean the first output, so it is set to
    // unassigned before anything reads it.
    _channelSelections.fill(-1);
    // A record that claims more channels than a module has is shown with as many as it can have.
    m_nChannels = size_t(std::clamp<int32_t>(cModule.m_ulNumWays, 0, MODULE_WAY_COUNT));
    const uint32_t ulOutputs = cDevice.ulGetNumOutputs();
    // With any other number of outputs, 12 for example, the pop-ups hold just "Unassigned", and a
    // module with channels is then refused by the count check below.
    m_ulEntries = ulOutputs == 4 || ulOutputs == 8 || ulOutputs == 16 ? ulOutputs : 0;

    auto* pcLayout = new QVBoxLayout(this);
    auto* pcName = new QLabel(QString::fromStdString(cModule.m_strName), this);
    pcName->setObjectName(QStringLiteral("moduleName"));
    pcLayout->addWidget(pcName);
    auto* pcGrid = new QGridLayout();
    for (size_t k = 0; k < size_t(ROWS); ++k)
    {
        auto* pcLabel = new QLabel(this);
        pcLabel->setObjectName(QString::fromLatin1(s_apszChannelLabels[k]));
        auto* pcCombo = new QComboBox(this);
        pcCombo->setObjectName(QString::fromLatin1(s_apszChannelAssigns[k]));
        pcCombo->setMinimumContentsLength(12);
        // Rebuilding the lists moves their current index too. Without the flag such a move would
        // count as a user's choice and call popupButtonDidChange from within itself.
        connect(pcCombo, &QComboBox::currentIndexChanged, this,
                [this, k]
                {
                    if (!m_bRefilling)
                        popupButtonDidChange(k);
                });
        pcGrid->addWidget(pcLabel, int(k), 0);
        pcGrid->addWidget(pcCombo, int(k), 1);
        m_apcLabels[k] = pcLabel;
        m_apcCombos[k] = pcCombo;
    }
    pcLayout->addLayout(pcGrid);
    m_pcMessage = new QLabel(this);
    m_pcMessage->setObjectName(QStringLiteral("message"));
    m_pcMessage->setWordWrap(true);
    pcLayout->addWidget(m_pcMessage);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    // The buttons act themselves: the device's confirmation may keep the window open.
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });

    // windowDidLoad
    setDefaultSelectionForPopupButtons();
    setChannelLabels();
    setLabelAndDropdownVisibilty();

    // A module that can never be placed is said so at once, rather than leaving OK to do nothing.
    QString strWhy;
    // Once these tests pass there are at least as many outputs as rows, so each row can get a
    // channel of its own. A module of 6 channels on a device with 4 outputs stops at the second
    // test.
    if (m_nChannels == 0)
        strWhy = QStringLiteral("This module has no channels to assign.");
    else if (m_nChannels > m_ulEntries)
        strWhy = QStringLiteral("This module has %1 channels, but this device has only %2 output channels to "
                                "assign them to.")
                     .arg(m_nChannels)
                     .arg(m_ulEntries);
    else if (_fileData.empty() && !m_bLoadsFiles)
        strWhy = QStringLiteral("This device cannot load a module from a file.");
    m_bCanFinish = strWhy.isEmpty();
    m_pcMessage->setText(strWhy);
    m_pcMessage->setVisible(!m_bCanFinish);
    vUpdateOK();
}

void ModuleChannelAssignWindowController::vFillPopups()
{
    m_bRefilling = true;
    for (QComboBox* pc : m_apcCombos)
    {
        // clear() and the first addItem() both change the current index, which ends at 0,
        // "Unassigned".
        const QSignalBlocker cBlock(pc);
        pc->clear();
        pc->addItem(QStringLiteral("Unassigned"), -1);
        // The item's data is the output counted from 0, its text counts from 1. Code must look
        // rows up by data, because an item's position shifts once channels are taken out of the
        // list.
        for (uint32_t o = 0; o < m_ulEntries; ++o)
            pc->addItem(QStringLiteral("Channel %1").arg(o + 1), int(o));
    }
    m_bRefilling = false;
}

void ModuleChannelAssignWindowController::setDefaultSelectionForPopupButtons()
{
    vFillPopups();
    // Set after vFillPopups, not before, since that call leaves the flag false. Only the pop-ups
    // are reset here; _channelSelections and _bRipple stay as they are.
    m_bRefilling = true;
    for (QComboBox* pc : m_apcCombos)
        pc->setCurrentIndex(0);
    m_bRefilling = false;
}

void ModuleChannelAssignWindowController::setChannelLabels()
{
    // Needs _moduleInfo, so it cannot be called after closeModal has released it.
    for (size_t k = 0; k < m_nChannels; ++k)
        m_apcLabels[k]->setText(strUtf8LeadingPart(_moduleInfo->m_strWayNames[k]));
}

void ModuleChannelAssignWindowController::setLabelAndDropdownVisibilty()
{
    for (size_t k = m_nChannels; k < size_t(ROWS); ++k)
    {
        m_apcLabels[k]->setVisible(false);
        m_apcCombos[k]->setVisible(false);
    }
}

void ModuleChannelAssignWindowController::vChoose(size_t k, int32_t lChannel)
{
    if (k >= size_t(ROWS))
        return;
    // A channel held by another row is missing from this list, so asking for it changes nothing;
    // the other row has to give it up first.
    const int n = m_apcCombos[k]->findData(lChannel);
    if (n >= 0)
        m_apcCombos[k]->setCurrentIndex(n); // the pop-up's change does the rest
}

void ModuleChannelAssignWindowController::popupButtonDidChange(size_t g)
{
    if (g >= size_t(ROWS))
        return;
    // a. The row's choice.
    const QVariant v = m_apcCombos[g]->currentData();
    // Read before the refill, which puts the pop-ups back on "Unassigned" and would lose the
    // choice.
    _channelSelections[g] = v.isValid() ? v.toInt() : -1;
    // b. Every list whole again.
    vFillPopups();
    // c. The first change fills the rows after every assigned row with the channels that follow.
    if (m_nChannels > 1 && _bRipple)
    {
        for (size_t i = 1; i < m_nChannels; ++i)
        {
            const int32_t lPrevious = _channelSelections[i - 1];
            // With 8 outputs and 4 module channels, output 2 in the first row gives 2, 3, 4, 5.
            // Output 6 gives 6, 7 and then stops, as 7 is the last: the remaining rows stay at -1
            // instead of wrapping round. Rows above the chosen one are not filled.
            if (_channelSelections[i] == -1 && lPrevious != -1 && lPrevious != int32_t(m_ulEntries) - 1)
                _channelSelections[i] = lPrevious + 1;
        }
        _bRipple = false;
    }
    // d. A channel chosen in one row is offered in no other.
    for (size_t x = 0; x < size_t(ROWS); ++x)
    {
        // -1 is the data of "Unassigned", which must stay in all the lists.
        if (_channelSelections[x] == -1)
            continue;
        for (size_t y = 0; y < size_t(ROWS); ++y)
        {
            // The row's own list keeps its channel, or the last step could not find it to show it.
            if (y == x)
                continue;
            const int n = m_apcCombos[y]->findData(_channelSelections[x]);
            if (n >= 0)
            {
                // vFillPopups has already cleared m_bRefilling, so here the blocker alone holds
                // back the change signal.
                const QSignalBlocker cBlock(m_apcCombos[y]);
                m_apcCombos[y]->removeItem(n);
            }
        }
    }
    // e. Each row shows its choice.
    m_bRefilling = true;
    for (size_t k = 0; k < size_t(ROWS); ++k)
    {
        const QSignalBlocker cBlock(m_apcCombos[k]);
        const int n = m_apcCombos[k]->findData(_channelSelections[k]);
        // The index comes from the shortened list: with output 2 taken by the first row, output 3
        // sits at index 3 in the second row instead of 4. The lower bound of 0 avoids index -1,
        // which would show a blank pop-up.
        m_apcCombos[k]->setCurrentIndex(std::max(n, 0));
    }
    m_bRefilling = false;
    vUpdateOK();
}

bool ModuleChannelAssignWindowController::checkSelectionsValid() const
{
    // Hidden rows are not looked at. With no channels at all this returns true, so callers must
    // test m_bCanFinish as well.
    for (size_t k = 0; k < m_nChannels; ++k)
        if (_channelSelections[k] < 0)
            return false;
    return true;
}

void ModuleChannelAssignWindowController::vUpdateOK()
{
    m_pcOK->setEnabled(m_bCanFinish && checkSelectionsValid());
}

void ModuleChannelAssignWindowController::okPressed()
{
    // Tested again because okPressed is public and can be called while the button is disabled.
    if (!m_bCanFinish || !checkSelectionsValid())
        return;
    // The device may have gone while the window was open: nothing is called on it then.
    CDevice* pcDevice = m_pcCore ? m_pcCore->pcGetDevice(m_lDeviceId) : nullptr;
    if (!pcDevice)
    {
        closeModal(0);
        return;
    }
    // Hidden rows reach the device unassigned.
    std::array<int32_t, MODULE_WAY_COUNT> alAssignment = _channelSelections;
    // vChoose accepts hidden rows too, so one may hold a channel. Only the local copy is cleaned;
    // after a No the window still has its selections.
    for (size_t k = m_nChannels; k < alAssignment.size(); ++k)
        alAssignment[k] = -1;
    // The user's No in the device's question, or the device's refusal, keeps the window open.
    if (!pcDevice->bConfirmModuleLoad(alAssignment.data()))
        return;
    if (!_fileData.empty())
    {
        // The device takes the block and frees it.
        auto* pchBlock = new uint8_t[_fileData.size()];
        // A separate block is needed because the vector frees its own storage and cannot give it
        // away.
        std::copy(_fileData.begin(), _fileData.end(), pchBlock);
        pcDevice->bLoadModule(pchBlock, _dataSize, alAssignment.data(), true, true, _canExportModule);
    }
    else if (IModuleFileLoading* pcFiles = pcGetModuleFileLoading(*pcDevice))
        pcFiles->vLoadModuleByPath(_filename, alAssignment.data(), _canExportModule);
    else
        return;
    _moduleInfo.reset();
    closeModal(1);
}

void ModuleChannelAssignWindowController::cancelPressed()
{
    closeModal(0);
}

void ModuleChannelAssignWindowController::closeModal(int32_t nValue)
{
    // Stored before done(), whose signals may lead a listener to read result(). Any value but 1
    // ends the dialog as rejected. The base class's done() does not call reject(), so the path
    // from reject() through cancelPressed() to here does not loop.
    m_nResult = nValue;
    _moduleInfo.reset();
    QDialog::done(nValue == 1 ? QDialog::Accepted : QDialog::Rejected);
}
