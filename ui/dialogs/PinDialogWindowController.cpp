/*
 * Prompts for a PIN with up to two option boxes and packs the answer into one 32-bit number. OK,
 * Cancel and closing the window all end in closeModal, which keeps that number for result(). The
 * locking-options button works through a registry keyed by device family, so the dialog needs no
 * knowledge of the families' own windows. nRunLockCodeWindow reuses the dialog without a device or
 * options.
 */
#include "ui/dialogs/PinDialogWindowController.h"

#include "core/Device.h"
#include "platform/PinValueFormatter.h"
#include "ui/dialogs/DialogRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace
{
// The map is built on first use, so a registration cannot run before it exists, whatever the order
// of static initialisation.
std::map<uint32_t, PinDialogWindowController::LockOptionsWindow>& mapLockOptionsWindows()
{
    static std::map<uint32_t, PinDialogWindowController::LockOptionsWindow> s_map;
    return s_map;
}
} // namespace

// A second registration for a family replaces the first; an empty function removes the entry, so a
// function found in the map can be called without a check.
void PinDialogWindowController::vRegisterLockOptionsWindow(uint32_t ulFamily, LockOptionsWindow fnWindow)
{
    if (fnWindow)
        mapLockOptionsWindows()[ulFamily] = std::move(fnWindow);
    else
        mapLockOptionsWindows().erase(ulFamily);
}

PinDialogWindowController::PinDialogWindowController(const std::string& strLabel,
                                                     bool bShowFrontPanelRecallCheck,
                                                     bool bShowRestrictedCPCheckbox,
                                                     bool bFrontPanelRecallChecked, bool bRestrictedCPChecked,
                                                     uint32_t* pFlags, CDevice* pOwner, QWidget* pParent)
    : QDialog(pParent), label(strLabel), showFrontPanelRecallCheck(bShowFrontPanelRecallCheck),
      showRestrictedCPCheckbox(bShowRestrictedCPCheckbox), frontPanelRecallChecked(bFrontPanelRecallChecked),
      restrictedCPChecked(bRestrictedCPChecked), pControlPanelFlags(pFlags), pDevice(pOwner)
{
    setObjectName(QStringLiteral("PinDialogWindowController"));
    setWindowTitle(QStringLiteral("PIN"));
    auto* pcLayout = new QVBoxLayout(this);
    m_pcLabel = new QLabel(this);
    m_pcLabel->setObjectName(QStringLiteral("labelTextField"));
    m_pcPinField = new QLineEdit(this);
    m_pcPinField->setObjectName(QStringLiteral("pinTextField"));
    m_pcPinField->setEchoMode(QLineEdit::Password);
    m_pcPinField->setMinimumWidth(220);
    m_pcPresetCheck = new QCheckBox(QStringLiteral("Allow preset recall from the front panel"), this);
    m_pcPresetCheck->setObjectName(QStringLiteral("presetCheck"));
    auto* pcAccessRow = new QHBoxLayout;
    m_pcAccessCheck = new QCheckBox(QStringLiteral("Restricted control panel"), this);
    m_pcAccessCheck->setObjectName(QStringLiteral("accessCheck"));
    m_pcEditAccess = new QPushButton(QStringLiteral("Edit Access..."), this);
    m_pcEditAccess->setObjectName(QStringLiteral("editAccessButton"));
    pcAccessRow->addWidget(m_pcAccessCheck);
    pcAccessRow->addWidget(m_pcEditAccess);
    pcLayout->addWidget(m_pcLabel);
    pcLayout->addWidget(m_pcPinField);
    pcLayout->addWidget(m_pcPresetCheck);
    pcLayout->addLayout(pcAccessRow);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    connect(m_pcEditAccess, &QPushButton::clicked, this, [this] { editAccessPressed(); });
    // Runs last, as it fills widgets that must exist by then.
    windowDidLoad();
}

PinDialogWindowController::~PinDialogWindowController() = default;

void PinDialogWindowController::windowDidLoad()
{
    // Devices take four-digit PINs; the core's lock codes (no device) six.
    m_pcPinField->setValidator(new CPinValueFormatter(pDevice ? 4 : 6, m_pcPinField));
    m_pcLabel->setText(QString::fromUtf8(label.c_str()));
    m_pcPresetCheck->setVisible(showFrontPanelRecallCheck);
    // Boxes take their state even when hidden; okPressed therefore tests the show flags as well as
    // the ticks.
    m_pcPresetCheck->setChecked(frontPanelRecallChecked);
    m_pcAccessCheck->setVisible(showRestrictedCPCheckbox);
    m_pcEditAccess->setVisible(showRestrictedCPCheckbox);
    m_pcAccessCheck->setChecked(restrictedCPChecked);
}

// With a four-digit PIN the parts cannot overlap: 1234 with recall ticked gives 65536 + 1234 =
// 66770. A six-digit code can exceed 0xFFFF, so it must be asked for with both options hidden.
void PinDialogWindowController::okPressed()
{
    uint32_t ulValue = 0;
    if (showFrontPanelRecallCheck && m_pcPresetCheck->isChecked())
        ulValue += RECALL_OPTION;
    if (showRestrictedCPCheckbox && m_pcAccessCheck->isChecked())
        ulValue += RESTRICTED_OPTION;
    bool bOK = false;
    // Empty text fails to convert and leaves bOK false; the dialog still ends as accepted, with a
    // PIN part of 0.
    const int nPin = m_pcPinField->text().trimmed().toInt(&bOK);
    // The formatter lets a sign through; a negative PIN is no PIN.
    if (bOK && nPin > 0)
        ulValue += static_cast<uint32_t>(nPin);
    closeModal(ulValue);
}

void PinDialogWindowController::editAccessPressed()
{
    if (!pControlPanelFlags || !pDevice)
        return;
    const auto it = mapLockOptionsWindows().find(pDevice->ulGetDeviceFamily());
    if (it == mapLockOptionsWindows().end())
        return;
    // The registered window gets the caller's own word by reference, so its edits do not wait for
    // OK.
    it->second(*pControlPanelFlags, pDevice);
}

void PinDialogWindowController::closeModal(uint32_t ulValue)
{
    m_ulResult = ulValue;
    // Zero counts as accepted; only the cancelled value is a rejection.
    QDialog::done(ulValue == RESULT_CANCELLED ? QDialog::Rejected : QDialog::Accepted);
}

int32_t nRunLockCodeWindow(const std::string& strPrompt)
{
    PinDialogWindowController cDialog(strPrompt, false, false, false, false, nullptr, nullptr);
    CDialogRunner::vRunSheet(cDialog);
    // 0xFFFFFFFF becomes -1 in the cast, and a six-digit code is at most 999999, so the two cannot
    // meet.
    return static_cast<int32_t>(cDialog.result());
}
