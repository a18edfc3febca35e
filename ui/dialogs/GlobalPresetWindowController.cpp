/*
 * Asks for a preset number, checks it on OK and hands it back as a plain integer. okayPressed
 * stores a valid index and closes through closeModal; otherwise it shows a message and leaves the
 * window up. Cancel and reject() also go through closeModal, so nRunGlobalPresetWindow can rely on
 * result().
 */
#include "ui/dialogs/GlobalPresetWindowController.h"

#include "foundation/PlatformServices.h"
#include "ui/dialogs/DialogRunner.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GlobalPresetWindowController::GlobalPresetWindowController(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("GlobalPresetWindowController"));
    setWindowTitle(QStringLiteral("Global Preset"));
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(
        new QLabel(QStringLiteral("Store the current settings of every device as preset:"), this));
    m_pcIndex = new QLineEdit(this);
    m_pcIndex->setObjectName(QStringLiteral("presetIndexTextField"));
    // Limits only the length; a number such as 31 can still be typed, so the range is checked on
    // OK.
    m_pcIndex->setMaxLength(12);
    pcLayout->addWidget(m_pcIndex);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    // OK may refuse and keep the window open.
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okayPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    windowDidLoad();
}

GlobalPresetWindowController::~GlobalPresetWindowController() = default;

void GlobalPresetWindowController::windowDidLoad()
{
    m_pcIndex->setText(QString::number(LAST_PRESET));
}

void GlobalPresetWindowController::okayPressed()
{
    // Text that is no number, or one too big for a number, reads as 0.
    bool bNumber = false;
    const qlonglong llValue = m_pcIndex->text().trimmed().toLongLong(&bNumber);
    const qlonglong v = bNumber ? llValue : 0;
    // The comparison is done in signed 64 bits, so -1 stays below 1 and is refused. 30 passes, 31
    // does not, and the narrowing cast below is reached only with 1 to 30.
    if (v >= FIRST_PRESET && v <= LAST_PRESET)
    {
        m_ulPresetIndex = static_cast<uint32_t>(v);
        closeModal(1);
        return;
    }
    bShowMessageBox(CXPString("Preset index must be betweek 1 and 30"), 0);
}

// Calls the base done() directly: reject() is overridden to come here, so calling it would recurse
// without end.
void GlobalPresetWindowController::closeModal(uint32_t ulValue)
{
    m_ulResult = ulValue;
    QDialog::done(ulValue == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// 0 can stand for "no choice" because the lowest valid index is 1.
int32_t nRunGlobalPresetWindow(QWidget* pParent)
{
    GlobalPresetWindowController cWindow;
    CDialogRunner::vRunSheet(cWindow, pParent);
    return cWindow.result() == 1 ? static_cast<int32_t>(cWindow.presetIndex()) : 0;
}
