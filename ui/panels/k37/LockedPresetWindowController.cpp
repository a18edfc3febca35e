/*
 * Builds a form of output buttons and lock check boxes, and writes each lock click straight into
 * the settings copy its caller supplied. The selected output picks a link mask from the memory
 * record, and vForLinkedOutputs applies a change to the outputs in that mask. The check boxes show
 * the selected output's lock bytes and are reloaded when the selection changes or all EQ bands are
 * set at once. Save and Cancel both end in closeModal, which leaves the result code for the
 * caller. Lock changes are not undone on Cancel, so the caller must then discard its copies.
 */
#include "ui/panels/k37/LockedPresetWindowController.h"

#include "devices/k37/K37Device.h"
#include "foundation/PlatformServices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Bit 7 of an object's lock byte locks the whole object. The gain byte also uses bits 0 to 2, for
// gain, mute and polarity separately.
constexpr uint8_t LOCK_ALL = 0x80;
// The bands a K37 output offers here. The form has sixteen boxes, but only the first eight are
// shown and acted on.
constexpr uint32_t K37_BANDS = 8;
} // namespace

// The three pointers are kept, not owned, and must outlive the window. Null is tolerated: without
// a device there are no outputs, without a record no links, and without settings no lock is read
// or written.
LockedPresetWindowController::LockedPresetWindowController(CK37Device* pDevice, CK37ProcObjSet* pProcObjs,
                                                           K37DeviceMemoryInfo* pMemInfo, QWidget* pParent)
    : QDialog(pParent), m_pcK37Device(pDevice), m_pcK37ProcObjs(pProcObjs), m_pcK37MemoryInfo(pMemInfo)
{
    setObjectName(QStringLiteral("LockedPresetWindowController"));
    setWindowTitle(QStringLiteral("Save Locked Preset"));
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("Choose the parameters to lock, output by output."), this));

    auto* pcOutputs = new QHBoxLayout;
    for (uint32_t i = 0; i < 8; ++i)
    {
        auto* pcButton = new QPushButton(QString::number(i + 1), this);
        pcButton->setObjectName(QStringLiteral("ch%1Button").arg(i + 1));
        pcButton->setCheckable(true);
        pcButton->setFixedWidth(36);
        // The clicked signal comes from the user's clicks and not from setChecked, so the update
        // methods can set buttons and boxes without running these handlers again. The index is
        // captured by value because the loop variable is gone by then.
        connect(pcButton, &QPushButton::clicked, this, [this, i] { channelButtonPressed(i); });
        channelButtons[i] = pcButton;
        pcOutputs->addWidget(pcButton);
    }
    pcOutputs->addStretch(1);
    pcLayout->addLayout(pcOutputs);

    auto* pcBands = new QGridLayout;
    for (uint32_t b = 0; b < 16; ++b)
    {
        auto* pcCheck = new QCheckBox(QStringLiteral("PEQ %1").arg(b + 1), this);
        pcCheck->setObjectName(QStringLiteral("peq%1Button").arg(b + 1));
        connect(pcCheck, &QCheckBox::clicked, this, [this, b] { peqButtonPressed(b); });
        peqButtons[b] = pcCheck;
        // Four boxes to a row: b = 5 goes to row 1, column 1, both counted from 0.
        pcBands->addWidget(pcCheck, static_cast<int>(b / 4), static_cast<int>(b % 4));
    }
    pcLayout->addLayout(pcBands);
    auto* pcEQButtons = new QHBoxLayout;
    m_pcSelectAll = new QPushButton(QStringLiteral("Lock All EQ"), this);
    m_pcSelectNone = new QPushButton(QStringLiteral("Lock No EQ"), this);
    connect(m_pcSelectAll, &QPushButton::clicked, this, [this] { selectEQAllButtonPressed(); });
    connect(m_pcSelectNone, &QPushButton::clicked, this, [this] { selectEQNoneButtonPressed(); });
    pcEQButtons->addWidget(m_pcSelectAll);
    pcEQButtons->addWidget(m_pcSelectNone);
    pcEQButtons->addStretch(1);
    pcLayout->addLayout(pcEQButtons);

    // Builds one lock box, connects it to the given member function and returns it, so that the
    // caller can keep the pointer for later updates.
    auto fnCheck = [this, pcLayout](const char* pchTitle, const char* pchName,
                                    void (LockedPresetWindowController::*fn)())
    {
        auto* pcCheck = new QCheckBox(QString::fromLatin1(pchTitle), this);
        pcCheck->setObjectName(QString::fromLatin1(pchName));
        connect(pcCheck, &QCheckBox::clicked, this, [this, fn] { (this->*fn)(); });
        pcLayout->addWidget(pcCheck);
        return pcCheck;
    };
    m_pcLockGain =
        fnCheck("Lock Gain", "lockGainButton", &LockedPresetWindowController::lockGainButtonPressed);
    m_pcLockMute =
        fnCheck("Lock Mute", "lockMuteButton", &LockedPresetWindowController::lockMuteButtonPressed);
    m_pcLockPhase =
        fnCheck("Lock Polarity", "lockPhaseButton", &LockedPresetWindowController::lockPhaseButtonPressed);
    m_pcLockDelay =
        fnCheck("Lock Delay", "lockDelayButton", &LockedPresetWindowController::lockDelayButtonPressed);
    m_pcLockLimiter =
        fnCheck("Lock Limiter", "lockLimiterButton", &LockedPresetWindowController::lockLimiterButtonPressed);
    m_pcLockHPF =
        fnCheck("Lock High Pass", "lockHPFButton", &LockedPresetWindowController::lockHPFButtonPressed);
    m_pcLockLPF =
        fnCheck("Lock Low Pass", "lockLPFButton", &LockedPresetWindowController::lockLPFButtonPressed);

    pcLayout->addWidget(new QLabel(QStringLiteral("Password"), this));
    m_pcPassword = new QLineEdit(this);
    m_pcPassword->setObjectName(QStringLiteral("passwordTextField"));
    m_pcPassword->setEchoMode(QLineEdit::Password);
    pcLayout->addWidget(m_pcPassword);
    auto* pcButtons = new QHBoxLayout;
    m_pcCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pcSave = new QPushButton(QStringLiteral("Save"), this);
    // As the default button, Save is also triggered by Return in the password field.
    m_pcSave->setDefault(true);
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    connect(m_pcSave, &QPushButton::clicked, this, [this] { savePressed(); });
    pcButtons->addStretch(1);
    pcButtons->addWidget(m_pcCancel);
    pcButtons->addWidget(m_pcSave);
    pcLayout->addLayout(pcButtons);

    // windowDidLoad, initArrays: the K37 family shows eight PEQ boxes.
    for (uint32_t b = K37_BANDS; b < 16; ++b)
        peqButtons[b]->setVisible(false);
    // Both updates use the buttons and boxes through their members, so they must come after all of
    // these have been created.
    updateChannelSelectionButtons();
    updateCheckBoxes();
}

LockedPresetWindowController::~LockedPresetWindowController() = default;

uint32_t LockedPresetWindowController::ulNumOutputs() const
{
    // Capped at 8, the size of the button array and the number of bits in a link mask.
    return m_pcK37Device ? std::min<uint32_t>(m_pcK37Device->ulGetNumOutputs(), 8) : 0;
}

uint8_t LockedPresetWindowController::ucSelectedLinks() const
{
    // The record lists the inputs' link bytes first, so output 0 is found at K37_NUM_INPUTS. In
    // the mask, bit i stands for output i.
    return m_pcK37MemoryInfo ? m_pcK37MemoryInfo->ucLinks[K37_NUM_INPUTS + m_ulCurrentChannelSelection] : 0;
}

// Calls fn for each output whose bit is set in the selected output's mask. With mask 0x05 and four
// outputs it runs for 0 and 2, which are buttons 1 and 3. The selected output is reached through
// its own bit as well, so the mask has to contain it; a mask of 0 changes nothing.
template <class Fn> void LockedPresetWindowController::vForLinkedOutputs(Fn fn)
{
    if (!m_pcK37ProcObjs)
        return;
    const uint8_t ucMask = ucSelectedLinks();
    for (uint32_t i = 0; i < ulNumOutputs(); ++i)
        if (ucMask & (1u << i))
            fn(i);
}

void LockedPresetWindowController::updateChannelSelectionButtons()
{
    const uint8_t ucMask = ucSelectedLinks();
    for (uint32_t i = 0; i < 8; ++i)
    {
        // Buttons beyond the device's outputs are hidden. Those left checked are the whole linked
        // group, not just the output that was clicked.
        channelButtons[i]->setVisible(i < ulNumOutputs());
        channelButtons[i]->setChecked(i < ulNumOutputs() && (ucMask & (1u << i)));
    }
}

void LockedPresetWindowController::updateCheckBoxes()
{
    if (!m_pcK37ProcObjs)
        return;
    CK37ProcObjSet& s = *m_pcK37ProcObjs;
    const uint32_t o = m_ulCurrentChannelSelection;
    // Gain and delay are stored per channel with the inputs first, so they need this offset. PEQ,
    // filters and limiter are stored per output and use o directly.
    const uint32_t c = K37_NUM_INPUTS + o;
    for (uint32_t b = 0; b < K37_BANDS; ++b)
        peqButtons[b]->setChecked(s.m_cOutputPEQ[o * K37_OUTPUT_PEQ_BANDS + b].m_ucLockByte & LOCK_ALL);
    m_pcLockHPF->setChecked(s.m_cOutputHighPass[o].m_ucLockByte & LOCK_ALL);
    m_pcLockLPF->setChecked(s.m_cOutputLowPass[o].m_ucLockByte & LOCK_ALL);
    m_pcLockLimiter->setChecked(s.m_cLimiter[o].m_ucLockByte & LOCK_ALL);
    m_pcLockDelay->setChecked(s.m_cDelay[c].m_ucLockByte & LOCK_ALL);
    const uint8_t ucGain = s.m_cChannelGain[c].m_ucLockByte;
    // Each of the three boxes is checked by its own bit or by bit 7. A byte of 0x80 checks all
    // three, while 0x02 checks only mute.
    m_pcLockGain->setChecked(ucGain & 0x81);
    m_pcLockMute->setChecked(ucGain & 0x82);
    m_pcLockPhase->setChecked(ucGain & 0x84);
}

void LockedPresetWindowController::channelButtonPressed(uint32_t ulOutput)
{
    // An output the device lacks leaves the selection as it was.
    if (ulOutput < ulNumOutputs())
        m_ulCurrentChannelSelection = ulOutput;
    // Qt has already toggled the clicked button by now, so this refresh is what brings the buttons
    // back in line with the link mask.
    updateChannelSelectionButtons();
    updateCheckBoxes();
}

namespace
{
void vSetBits(uint8_t& ucByte, uint8_t ucBits, bool bOn)
{
    // The operators work on int, hence the casts back to a byte. Other bits are kept: 0x85 with
    // bit 0x04 switched off gives 0x81.
    ucByte = bOn ? static_cast<uint8_t>(ucByte | ucBits) : static_cast<uint8_t>(ucByte & ~ucBits);
}
} // namespace

void LockedPresetWindowController::peqButtonPressed(uint32_t ulBand)
{
    // The hidden boxes 8 to 15 have no band behind them. Without this check their index would run
    // into the next output's bands.
    if (ulBand >= K37_BANDS)
        return;
    // Qt toggles the box before it emits clicked, so this is already the new state, and linked
    // outputs take it over whatever they had before.
    const bool bOn = peqButtons[ulBand]->isChecked();
    vForLinkedOutputs(
        [&](uint32_t i) {
            vSetBits(m_pcK37ProcObjs->m_cOutputPEQ[i * K37_OUTPUT_PEQ_BANDS + ulBand].m_ucLockByte, LOCK_ALL,
                     bOn);
        });
}

// Gain, mute and polarity share one lock byte per channel, so only the given bit is changed and
// the other two locks survive.
void LockedPresetWindowController::vSetGainBit(uint8_t ucBit, bool bOn)
{
    vForLinkedOutputs(
        [&](uint32_t i)
        { vSetBits(m_pcK37ProcObjs->m_cChannelGain[K37_NUM_INPUTS + i].m_ucLockByte, ucBit, bOn); });
}

void LockedPresetWindowController::lockGainButtonPressed()
{
    vSetGainBit(0x01, m_pcLockGain->isChecked());
}

void LockedPresetWindowController::lockMuteButtonPressed()
{
    const bool bOn = m_pcLockMute->isChecked();
    // The alert informs and does not ask: the mute lock is set once it closes. Removing the lock
    // shows nothing.
    if (bOn)
        nShowAlert("Warning", "Disabling mutes may cause problems if presets are recalled with mutes on",
                   {"OK"});
    vSetGainBit(0x02, bOn);
}

void LockedPresetWindowController::lockPhaseButtonPressed()
{
    vSetGainBit(0x04, m_pcLockPhase->isChecked());
}

void LockedPresetWindowController::lockDelayButtonPressed()
{
    const bool bOn = m_pcLockDelay->isChecked();
    vForLinkedOutputs(
        [&](uint32_t i)
        { vSetBits(m_pcK37ProcObjs->m_cDelay[K37_NUM_INPUTS + i].m_ucLockByte, LOCK_ALL, bOn); });
}

void LockedPresetWindowController::lockLimiterButtonPressed()
{
    const bool bOn = m_pcLockLimiter->isChecked();
    vForLinkedOutputs([&](uint32_t i)
                      { vSetBits(m_pcK37ProcObjs->m_cLimiter[i].m_ucLockByte, LOCK_ALL, bOn); });
}

void LockedPresetWindowController::lockHPFButtonPressed()
{
    const bool bOn = m_pcLockHPF->isChecked();
    vForLinkedOutputs([&](uint32_t i)
                      { vSetBits(m_pcK37ProcObjs->m_cOutputHighPass[i].m_ucLockByte, LOCK_ALL, bOn); });
}

void LockedPresetWindowController::lockLPFButtonPressed()
{
    const bool bOn = m_pcLockLPF->isChecked();
    vForLinkedOutputs([&](uint32_t i)
                      { vSetBits(m_pcK37ProcObjs->m_cOutputLowPass[i].m_ucLockByte, LOCK_ALL, bOn); });
}

void LockedPresetWindowController::selectEQAllButtonPressed()
{
    vForLinkedOutputs(
        [&](uint32_t i)
        {
            for (uint32_t b = 0; b < K37_BANDS; ++b)
                vSetBits(m_pcK37ProcObjs->m_cOutputPEQ[i * K37_OUTPUT_PEQ_BANDS + b].m_ucLockByte, LOCK_ALL,
                         true);
        });
    // The bits were changed without a click on the boxes, so the boxes must be reloaded to show
    // them.
    updateCheckBoxes();
}

void LockedPresetWindowController::selectEQNoneButtonPressed()
{
    vForLinkedOutputs(
        [&](uint32_t i)
        {
            // Only bit 7 of the shown bands is cleared; the filter, limiter, delay and gain locks
            // stay.
            for (uint32_t b = 0; b < K37_BANDS; ++b)
                vSetBits(m_pcK37ProcObjs->m_cOutputPEQ[i * K37_OUTPUT_PEQ_BANDS + b].m_ucLockByte, LOCK_ALL,
                         false);
        });
    updateCheckBoxes();
}

void LockedPresetWindowController::savePressed()
{
    // Without a password the window stays open and the lock choices are kept.
    if (m_pcPassword->text().isEmpty())
    {
        nShowAlert("Warning", "Must enter password to save a locked file", {"OK"});
        return;
    }
    // Stored before closing, so the caller can read it afterwards. After a cancel it is still
    // empty, since nothing else sets it.
    m_strPassword = m_pcPassword->text().toStdWString();
    closeModal(1);
}

// Escape and closing the window arrive here as well, through the reject override.
void LockedPresetWindowController::cancelPressed()
{
    closeModal(0);
}

void LockedPresetWindowController::closeModal(uint32_t ulCode)
{
    // Set before done, which ends the modal loop and lets the caller go on. The class's own
    // result() returns this code and hides the one in QDialog; 1 means save and 0 cancel.
    m_ulResult = ulCode;
    QDialog::done(ulCode == 1 ? QDialog::Accepted : QDialog::Rejected);
}
