/*
 * Turns clicks into lock bits and lock bits back into ticks. The constructor builds the widgets,
 * and initArrays then hides what the device lacks and shows the first output. A click handler
 * reads its box and writes through vSetLockBits to the outputs linked with the selection, while
 * updateCheckBoxes goes the other way and reads the selected output's bytes. The window keeps no
 * lock state of its own: the target's bytes hold it, and m_ulCurrentChannelSelection decides which
 * of them are shown and changed. Save and Cancel both end in closeModal.
 */
#include "ui/dialogs/LockedPresetWindowController.h"

#include "foundation/PlatformServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Bit 7 of a lock byte, used to lock an object as a whole. The gain object also has one bit for
// each of its parameters, below.
constexpr uint8_t LOCK_ALL = 0x80;
// Bits of a gain object's lock byte.
constexpr uint8_t LOCK_GAIN = 0x01;
constexpr uint8_t LOCK_MUTE = 0x02;
constexpr uint8_t LOCK_PHASE = 0x04;
// Bit of the FIR flags word that locks every FIR filter of the preset.
constexpr uint32_t FIR_LOCK_ALL = 0x02;

// Changes only the bits in ucBits and keeps the rest: 0x81 with 0x80 switched off gives 0x01. The
// casts are needed because | and ~ work on int.
void vSetBits(uint8_t& ucByte, uint8_t ucBits, bool bOn)
{
    ucByte = bOn ? static_cast<uint8_t>(ucByte | ucBits) : static_cast<uint8_t>(ucByte & ~ucBits);
}
} // namespace

// The buttons and boxes are connected to clicked, which setChecked does not emit. The update
// functions can therefore set ticks from the lock bytes without the handlers writing those bytes
// again.
LockedPresetWindowController::LockedPresetWindowController(ILockedPresetTarget& cTarget, QWidget* pParent)
    : QDialog(pParent), m_cTarget(cTarget)
{
    setObjectName(QStringLiteral("LockedPresetWindowController"));
    setWindowTitle(QStringLiteral("Save Locked Preset"));
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("Choose the parameters to lock, output by output."), this));

    auto* pcOutputs = new QHBoxLayout;
    pcOutputs->addWidget(new QLabel(QStringLiteral("Output:"), this));
    for (uint32_t i = 0; i < MAX_OUTPUTS; ++i)
    {
        auto* pcButton = new QPushButton(QString::number(i + 1), this);
        pcButton->setObjectName(QStringLiteral("ch%1Button").arg(i + 1));
        pcButton->setProperty("tag", i);
        pcButton->setCheckable(true);
        // An auto-default button would take the Enter key while it has the focus; with this off,
        // Enter stays with Save, the dialog's default button.
        pcButton->setAutoDefault(false);
        pcButton->setFixedWidth(36);
        // i is captured by value, so the button keeps its own output index after the loop has
        // ended.
        connect(pcButton, &QPushButton::clicked, this, [this, i] { channelButtonPressed(i); });
        channelButtons[i] = pcButton;
        pcOutputs->addWidget(pcButton);
    }
    pcOutputs->addStretch(1);
    pcLayout->addLayout(pcOutputs);

    auto* pcEQ = new QGroupBox(QStringLiteral("Parametric EQ"), this);
    auto* pcEQLayout = new QVBoxLayout(pcEQ);
    auto* pcBands = new QGridLayout;
    for (uint32_t b = 0; b < MAX_PEQ_BANDS; ++b)
    {
        auto* pcCheck = new QCheckBox(QStringLiteral("Band %1").arg(b + 1), this);
        pcCheck->setObjectName(QStringLiteral("peq%1Button").arg(b + 1));
        pcCheck->setProperty("tag", b);
        connect(pcCheck, &QCheckBox::clicked, this, [this, b] { peqButtonPressed(b); });
        peqButtons[b] = pcCheck;
        // Four boxes to a row: band index 6 goes to row 1, column 2.
        pcBands->addWidget(pcCheck, static_cast<int>(b / 4), static_cast<int>(b % 4));
    }
    pcEQLayout->addLayout(pcBands);
    auto* pcEQButtons = new QHBoxLayout;
    m_pcSelectAll = new QPushButton(QStringLiteral("Lock All"), this);
    m_pcSelectAll->setObjectName(QStringLiteral("selectEQAllButton"));
    m_pcSelectNone = new QPushButton(QStringLiteral("Lock None"), this);
    m_pcSelectNone->setObjectName(QStringLiteral("selectEQNoneButton"));
    for (QPushButton* pc : {m_pcSelectAll, m_pcSelectNone})
    {
        pc->setAutoDefault(false);
        pcEQButtons->addWidget(pc);
    }
    connect(m_pcSelectAll, &QPushButton::clicked, this, [this] { selectEQAllButtonPressed(); });
    connect(m_pcSelectNone, &QPushButton::clicked, this, [this] { selectEQNoneButtonPressed(); });
    pcEQButtons->addStretch(1);
    pcEQLayout->addLayout(pcEQButtons);
    pcLayout->addWidget(pcEQ);

    auto* pcOther = new QGroupBox(QStringLiteral("Other parameters"), this);
    auto* pcOtherLayout = new QGridLayout(pcOther);
    int nCheck = 0;
    // Makes one box, connects it to the given member function and places it three to a row. nCheck
    // is captured by reference so that it counts on from call to call: the fifth box, Limiter, is
    // made with nCheck 4 and lands in row 1, column 1.
    auto fnCheck = [this, pcOtherLayout, &nCheck](const char* pchTitle, const char* pchName,
                                                  void (LockedPresetWindowController::*fn)())
    {
        auto* pcCheck = new QCheckBox(QString::fromLatin1(pchTitle), this);
        pcCheck->setObjectName(QString::fromLatin1(pchName));
        // fn is copied into the slot, because the slot runs long after this helper and its
        // parameters are gone.
        connect(pcCheck, &QCheckBox::clicked, this, [this, fn] { (this->*fn)(); });
        pcOtherLayout->addWidget(pcCheck, nCheck / 3, nCheck % 3);
        ++nCheck;
        return pcCheck;
    };
    using C = LockedPresetWindowController;
    m_pcLockGain = fnCheck("Gain", "lockGainButton", &C::lockGainButtonPressed);
    m_pcLockMute = fnCheck("Mute", "lockMuteButton", &C::lockMuteButtonPressed);
    m_pcLockPhase = fnCheck("Polarity", "lockPhaseButton", &C::lockPhaseButtonPressed);
    m_pcLockDelay = fnCheck("Delay", "lockDelayButton", &C::lockDelayButtonPressed);
    m_pcLockLimiter = fnCheck("Limiter", "lockLimiterButton", &C::lockLimiterButtonPressed);
    m_pcLockHPF = fnCheck("High Pass", "lockHPFButton", &C::lockHPFButtonPressed);
    m_pcLockLPF = fnCheck("Low Pass", "lockLPFButton", &C::lockLPFButtonPressed);
    m_pcLockBandGain = fnCheck("Band Gain", "lockBandGainButton", &C::lockBandGainButtonPressed);
    m_pcLockAllFIRFilters = fnCheck("All FIR Filters", "lockAllFIRFilters", &C::lockFIRButtonPressed);
    pcLayout->addWidget(pcOther);

    auto* pcPasswordRow = new QHBoxLayout;
    pcPasswordRow->addWidget(new QLabel(QStringLiteral("Password:"), this));
    m_pcPassword = new QLineEdit(this);
    m_pcPassword->setObjectName(QStringLiteral("passwordTextField"));
    m_pcPassword->setEchoMode(QLineEdit::Password);
    pcPasswordRow->addWidget(m_pcPassword, 1);
    pcLayout->addLayout(pcPasswordRow);

    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcSave = pcButtons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    m_pcSave->setDefault(true);
    // The buttons' own clicked signals are used, not the box's accepted and rejected, so Save
    // closes the window only if savePressed decides to.
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    connect(m_pcSave, &QPushButton::clicked, this, [this] { savePressed(); });
    pcLayout->addWidget(pcButtons);

    // Must come last: it reads and sets the buttons and boxes created above.
    initArrays();
}

LockedPresetWindowController::~LockedPresetWindowController() = default;

// Puts the selection on the first output and brings the widgets in line with the target. The
// output buttons are refreshed from the link mask and the boxes from that output's lock bytes.
void LockedPresetWindowController::initArrays()
{
    m_ulCurrentChannelSelection = 0;
    // The family decides which of the optional boxes exist; they keep that for the window's life.
    const uint32_t ulBands = ulNumBands();
    // Runs over all 16 boxes, not just the device's bands, because the surplus ones have to be
    // hidden. With 10 bands, boxes 0-9 stay and 10-15 disappear.
    for (uint32_t b = 0; b < MAX_PEQ_BANDS; ++b)
        peqButtons[b]->setVisible(b < ulBands);
    updateChannelSelectionButtons();
    updateCheckBoxes();
}

// Capped at the size of channelButtons and the 8 bits of a link mask, so a target reporting more
// outputs cannot lead an index past either.
uint32_t LockedPresetWindowController::ulNumOutputs() const
{
    return std::min(m_cTarget.ulGetNumOutputs(), MAX_OUTPUTS);
}

// Capped at the size of peqButtons, since the result bounds loops that index that array.
uint32_t LockedPresetWindowController::ulNumBands() const
{
    return std::min(m_cTarget.ulGetNumPEQBands(), MAX_PEQ_BANDS);
}

// Calls fn with the index of each output whose bit is set in the mask. With four outputs, mask
// 0x05 gives 0 and 2, while mask 0x30 gives none because bits 4 and 5 lie above the last output.
// The selected output gets no special treatment: it is included through its own bit in the mask.
template <class Fn> void LockedPresetWindowController::vForLinkedOutputs(Fn fn)
{
    const uint8_t ucMask = m_cTarget.ucGetLinkMask(m_ulCurrentChannelSelection);
    for (uint32_t i = 0; i < ulNumOutputs(); ++i)
        if (ucMask & (1u << i))
            fn(i);
}

// A target may return null for an object an output does not have; that output is skipped and the
// others are still written. ulBand matters for PEQ bands, and the other callers pass 0.
void LockedPresetWindowController::vSetLockBits(ELockedObject eObject, uint32_t ulBand, uint8_t ucBits,
                                                bool bOn)
{
    vForLinkedOutputs(
        [&](uint32_t i)
        {
            if (uint8_t* pucLock = m_cTarget.pucGetLockByte(eObject, i, ulBand))
                vSetBits(*pucLock, ucBits, bOn);
        });
}

// Looks at the selected output only, not at those linked with it. One set bit of ucBits is enough
// for true.
bool LockedPresetWindowController::bLockBits(ELockedObject eObject, uint32_t ulBand, uint8_t ucBits)
{
    // The selection starts at 0 even when the device reports no outputs, and then no lock byte may
    // be asked for.
    if (m_ulCurrentChannelSelection >= ulNumOutputs())
        return false;
    const uint8_t* pucLock = m_cTarget.pucGetLockByte(eObject, m_ulCurrentChannelSelection, ulBand);
    return pucLock && (*pucLock & ucBits);
}

// Checks the buttons of the whole link group, not just the one pressed: with output 0 selected and
// mask 0x03, buttons 1 and 2 are both down. Outputs the device lacks are hidden and unchecked.
void LockedPresetWindowController::updateChannelSelectionButtons()
{
    const uint8_t ucMask = m_cTarget.ucGetLinkMask(m_ulCurrentChannelSelection);
    for (uint32_t i = 0; i < MAX_OUTPUTS; ++i)
    {
        channelButtons[i]->setVisible(i < ulNumOutputs());
        channelButtons[i]->setChecked(i < ulNumOutputs() && (ucMask & (1u << i)));
    }
}

// Rebuilds the ticks from the selected output's lock bytes. It has to run after a change of
// selection and after a change made without clicking the boxes themselves.
void LockedPresetWindowController::updateCheckBoxes()
{
    for (uint32_t b = 0; b < ulNumBands(); ++b)
        peqButtons[b]->setChecked(bLockBits(ELockedObject::PEQ_BAND, b, LOCK_ALL));
    m_pcLockHPF->setChecked(bLockBits(ELockedObject::HIGH_PASS, 0, LOCK_ALL));
    m_pcLockLPF->setChecked(bLockBits(ELockedObject::LOW_PASS, 0, LOCK_ALL));
    m_pcLockLimiter->setChecked(bLockBits(ELockedObject::LIMITER, 0, LOCK_ALL));
    m_pcLockDelay->setChecked(bLockBits(ELockedObject::DELAY, 0, LOCK_ALL));
    // The gain object's bit 7 locks all three of its parameters.
    m_pcLockGain->setChecked(bLockBits(ELockedObject::GAIN, 0, LOCK_ALL | LOCK_GAIN));
    // A lock byte of 0x02 ticks Mute alone; 0x80 ticks Gain, Mute and Polarity together.
    m_pcLockMute->setChecked(bLockBits(ELockedObject::GAIN, 0, LOCK_ALL | LOCK_MUTE));
    m_pcLockPhase->setChecked(bLockBits(ELockedObject::GAIN, 0, LOCK_ALL | LOCK_PHASE));

    // Null means the family has no FIR flags: the box is hidden, and the test below stops before
    // reading through the pointer.
    const uint32_t* pulFIR = m_cTarget.pulGetFIRFlags();
    m_pcLockAllFIRFilters->setVisible(pulFIR != nullptr);
    m_pcLockAllFIRFilters->setChecked(pulFIR && (*pulFIR & FIR_LOCK_ALL));
    // Output 0 stands for the family here: if it has a band gain object, the box is shown
    // whichever output is selected. The count is tested first so that nothing is asked of a device
    // without outputs.
    const bool bBandGain =
        ulNumOutputs() > 0 && m_cTarget.pucGetLockByte(ELockedObject::BAND_GAIN, 0, 0) != nullptr;
    m_pcLockBandGain->setVisible(bBandGain);
    m_pcLockBandGain->setChecked(bBandGain && bLockBits(ELockedObject::BAND_GAIN, 0, LOCK_ALL | LOCK_GAIN));
}

// The click has already toggled the checkable button, so the refresh runs even when the selection
// stays the same. Pressing the selected output again would otherwise leave its button up.
void LockedPresetWindowController::channelButtonPressed(uint32_t ulOutput)
{
    // A hidden button (an output the device does not have) selects nothing.
    if (ulOutput < ulNumOutputs())
        m_ulCurrentChannelSelection = ulOutput;
    updateChannelSelectionButtons();
    updateCheckBoxes();
}

// The box has changed state by the time clicked arrives, so isChecked is the state the user wants.
void LockedPresetWindowController::peqButtonPressed(uint32_t ulBand)
{
    if (ulBand < ulNumBands())
        vSetLockBits(ELockedObject::PEQ_BAND, ulBand, LOCK_ALL, peqButtons[ulBand]->isChecked());
}

// Writes bit 0 only, because mute and polarity keep their locks in the same byte.
void LockedPresetWindowController::lockGainButtonPressed()
{
    vSetLockBits(ELockedObject::GAIN, 0, LOCK_GAIN, m_pcLockGain->isChecked());
}

void LockedPresetWindowController::lockMuteButtonPressed()
{
    // The warning informs and does not ask: its answer is not used, and the lock is set afterwards
    // in any case. Unlocking shows no warning.
    const bool bOn = m_pcLockMute->isChecked();
    if (bOn)
        nShowAlert("Warning", "Disabling mutes may cause problems if presets are recalled with mutes on",
                   {"OK"});
    vSetLockBits(ELockedObject::GAIN, 0, LOCK_MUTE, bOn);
}

// Shares the gain object's lock byte and changes bit 2 alone.
void LockedPresetWindowController::lockPhaseButtonPressed()
{
    vSetLockBits(ELockedObject::GAIN, 0, LOCK_PHASE, m_pcLockPhase->isChecked());
}

// Delay has a lock byte of its own, so the whole-object bit is used, as for the limiter and the
// two pass filters.
void LockedPresetWindowController::lockDelayButtonPressed()
{
    vSetLockBits(ELockedObject::DELAY, 0, LOCK_ALL, m_pcLockDelay->isChecked());
}

void LockedPresetWindowController::lockLimiterButtonPressed()
{
    vSetLockBits(ELockedObject::LIMITER, 0, LOCK_ALL, m_pcLockLimiter->isChecked());
}

void LockedPresetWindowController::lockHPFButtonPressed()
{
    vSetLockBits(ELockedObject::HIGH_PASS, 0, LOCK_ALL, m_pcLockHPF->isChecked());
}

void LockedPresetWindowController::lockLPFButtonPressed()
{
    vSetLockBits(ELockedObject::LOW_PASS, 0, LOCK_ALL, m_pcLockLPF->isChecked());
}

void LockedPresetWindowController::lockBandGainButtonPressed()
{
    // Families without a band gain give no lock byte, so nothing changes for them.
    vSetLockBits(ELockedObject::BAND_GAIN, 0, LOCK_GAIN, m_pcLockBandGain->isChecked());
}

void LockedPresetWindowController::lockFIRButtonPressed()
{
    // One flag for the whole preset, not per output.
    if (uint32_t* pulFIR = m_cTarget.pulGetFIRFlags())
        *pulFIR = m_pcLockAllFIRFilters->isChecked() ? (*pulFIR | FIR_LOCK_ALL) : (*pulFIR & ~FIR_LOCK_ALL);
}

// Locks the device's bands on the linked outputs. No box was clicked, so the ticks have to be
// refreshed afterwards.
void LockedPresetWindowController::selectEQAllButtonPressed()
{
    for (uint32_t b = 0; b < ulNumBands(); ++b)
        vSetLockBits(ELockedObject::PEQ_BAND, b, LOCK_ALL, true);
    updateCheckBoxes();
}

// Clears bit 7 of the bands' lock bytes and leaves their other bits as they were.
void LockedPresetWindowController::selectEQNoneButtonPressed()
{
    for (uint32_t b = 0; b < ulNumBands(); ++b)
        vSetLockBits(ELockedObject::PEQ_BAND, b, LOCK_ALL, false);
    updateCheckBoxes();
}

// With an empty password the window stays open and the locks chosen so far are kept, so the user
// can type one and press Save again.
void LockedPresetWindowController::savePressed()
{
    if (m_pcPassword->text().isEmpty())
    {
        nShowAlert("Warning", "Must enter password to save a locked file", {"OK"});
        return;
    }
    // Stored before closing, so the password is in place when the caller sees result 1.
    m_strPassword = m_pcPassword->text().toStdWString();
    closeModal(1);
}

void LockedPresetWindowController::cancelPressed()
{
    closeModal(0);
}

// The common exit for Save, Cancel, Escape and the title bar's close button; the last two arrive
// through reject. It calls done directly, because reject would lead straight back here.
void LockedPresetWindowController::closeModal(uint32_t ulCode)
{
    // Set before done, which ends a modal exec and lets the caller read the result.
    m_ulResult = ulCode;
    QDialog::done(ulCode == 1 ? QDialog::Accepted : QDialog::Rejected);
}
