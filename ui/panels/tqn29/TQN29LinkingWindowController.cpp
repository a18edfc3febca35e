/*
 * Edits a private copy of the device's output link masks through a triangle of check boxes, and
 * hands it over only on OK. The constructor copies the masks, builds the boxes, then calls
 * initArrays and updateLinks in that order, because updateLinks finds the boxes through
 * outputLinks. Each click goes through outputLinkChanged, which changes the masks and then redraws
 * every box from them, so the masks and not the boxes hold the state. All ways of closing meet in
 * closeModal, which compares the copy with the device before sending it.
 */
#include "ui/panels/tqn29/TQN29LinkingWindowController.h"

#include "devices/tqn29/TQN29Device.h"
#include "ui/panels/common/LinkGroupMasks.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <mutex>

TQN29LinkingWindowController::TQN29LinkingWindowController(CTQN29Device* pcDevice, QWidget* pParent)
    : QDialog(pParent), _TQN29device(pcDevice)
{
    setObjectName(QStringLiteral("TQN29LinkingWindowController"));
    setWindowTitle(QStringLiteral("Output Linking"));
    // Every output starts alone, with just its own bit set: index 0 holds 0x1, index 4 holds 0x10.
    // With a null device these masks stay.
    for (int32_t k = 0; k < OUTPUTS; ++k)
        _ucLinking[static_cast<size_t>(k)] = 1u << k;
    if (_TQN29device)
    {
        // The lock covers just the copying, so all sixteen masks come from one state of the device
        // and building the widgets doesn't hold up its communication.
        std::lock_guard<std::recursive_mutex> lock(_TQN29device->m_cCommsMutex);
        for (size_t k = 0; k < _ucLinking.size(); ++k)
            _ucLinking[k] = ulDeviceMask(k);
    }

    auto* pcLayout = new QVBoxLayout(this);
    auto* pcGrid = new QGridLayout();
    for (int32_t k = 1; k <= OUTPUTS; ++k)
    {
        auto* pcColumn = new QLabel(QString::number(k), this);
        pcColumn->setAlignment(Qt::AlignCenter);
        pcGrid->addWidget(pcColumn, 0, k);
        pcGrid->addWidget(new QLabel(QString::number(k), this), k, 0);
    }
    // Columns start at the row number because a link is mutual: box (5, 2) would repeat box (2,
    // 5). Grid row 0 and column 0 hold the labels, so rows and columns count from 1 here and from
    // 0 in the masks.
    for (int32_t r = 1; r <= OUTPUTS; ++r)
        for (int32_t c = r; c <= OUTPUTS; ++c)
        {
            auto* pc = new QCheckBox(this);
            pc->setObjectName(QStringLiteral("linkCheck%1_%2").arg(r).arg(c));
            // The tag lets the click handler recover the position. Box (2, 5) gets 30205, and its
            // index in the array is 16 + 3 = 19.
            pc->setProperty("tag", TAG_BASE + 100 * r + c);
            pcGrid->addWidget(pc, r, c, Qt::AlignCenter);
            m_apcBoxes[static_cast<size_t>(CLinkGroupMasks::nBoxIndex(r - 1, c - 1, OUTPUTS))] = pc;
            // clicked fires for user clicks but not for setChecked, so the redraw in updateLinks
            // cannot call outputLinkChanged again.
            connect(pc, &QCheckBox::clicked, this, [this, pc] { outputLinkChanged(pc); });
        }
    pcLayout->addLayout(pcGrid);
    m_pcReset = new QPushButton(QStringLiteral("Reset Output Links"), this);
    connect(m_pcReset, &QPushButton::clicked, this, [this] { resetOutputLinksPressed(); });
    pcLayout->addWidget(m_pcReset);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });

    // windowDidLoad
    initArrays();
    updateLinks();
}

TQN29LinkingWindowController::~TQN29LinkingWindowController() = default;

QCheckBox* TQN29LinkingWindowController::pcBox(int32_t nRow, int32_t nColumn) const
{
    const int32_t n = CLinkGroupMasks::nBoxIndex(nRow - 1, nColumn - 1, OUTPUTS);
    return n < 0 ? nullptr : m_apcBoxes[static_cast<size_t>(n)];
}

void TQN29LinkingWindowController::initArrays()
{
    outputLinks.assign(m_apcBoxes.begin(), m_apcBoxes.end());
}

// Running this after every change to the masks is what makes one click show in the whole group.
// With outputs 2 and 5 linked, row 2 can be edited and row 5 is disabled.
void TQN29LinkingWindowController::updateLinks()
{
    for (int32_t i = 0; i < OUTPUTS; ++i)
        for (int32_t j = i; j < OUTPUTS; ++j)
        {
            const size_t n = static_cast<size_t>(CLinkGroupMasks::nBoxIndex(i, j, OUTPUTS));
            QCheckBox* pc = n < outputLinks.size() ? outputLinks[n] : nullptr;
            if (!pc)
                continue;
            pc->setChecked((_ucLinking[static_cast<size_t>(i)] >> j) & 1u);
            // Only the row of a group's lowest member can be edited.
            pc->setEnabled(CLinkGroupMasks::bRowEditable(_ucLinking.data(), static_cast<size_t>(i)));
        }
}

void TQN29LinkingWindowController::outputLinkChanged(QCheckBox* pcSender)
{
    if (!pcSender)
        return;
    // Undoes the tag: 30205 - 30000 = 205, which gives row 2 and column 5. This works while
    // columns stay below 100.
    const int32_t nTag = pcSender->property("tag").toInt() - TAG_BASE;
    const int32_t r = nTag / 100, c = nTag % 100;
    const bool bOn = pcSender->isChecked();
    std::printf("Output link source=%d\tlink=%d\t%s\n", r - 1, c - 1, bOn ? "ON" : "OFF");
    // A tag outside the matrix and the diagonal change nothing.
    if (r >= 1 && r <= OUTPUTS && c >= 1 && c <= OUTPUTS && r != c)
    {
        if (bOn)
            CLinkGroupMasks::vJoin(_ucLinking.data(), OUTPUTS, static_cast<size_t>(r - 1),
                                   static_cast<size_t>(c - 1));
        else
            CLinkGroupMasks::vSeparate(_ucLinking.data(), OUTPUTS, static_cast<size_t>(r - 1),
                                       static_cast<size_t>(c - 1));
        // Only the low sixteen bits are outputs.
        for (uint32_t& ulMask : _ucLinking)
            ulMask &= 0xFFFFu;
    }
    // Runs even when no mask changed: a click on a diagonal box has already cleared its tick, and
    // the redraw sets it again from the output's own bit.
    updateLinks();
}

void TQN29LinkingWindowController::resetOutputLinksPressed()
{
    std::printf("Reset Output Links\n");
    // Resets the window's copy only; the device keeps its links until OK.
    for (int32_t k = 0; k < OUTPUTS; ++k)
        _ucLinking[static_cast<size_t>(k)] = 1u << k;
    updateLinks();
}

bool TQN29LinkingWindowController::linkingChanged() const
{
    if (!_TQN29device)
        return false;
    // The device is read again at this moment, through the same ulDeviceMask as the first copy. A
    // record that lacks an own bit therefore doesn't count as a change by itself.
    std::lock_guard<std::recursive_mutex> lock(_TQN29device->m_cCommsMutex);
    for (size_t k = 0; k < _ucLinking.size(); ++k)
        if (_ucLinking[k] != ulDeviceMask(k))
            return true;
    return false;
}

uint32_t TQN29LinkingWindowController::ulDeviceMask(size_t ulOutput) const
{
    // The unit's record (or a file's) may leave an output's own bit out or carry bits beyond the
    // sixteen outputs: without its own bit an output could not be ticked into any group and its
    // diagonal box stood empty.
    return (_TQN29device->m_sCurrentMemoryInfo.aulLinkMask[ulOutput] | (1u << ulOutput)) & 0xFFFFu;
}

// The Cancel button passes 0, while Escape or the title bar's close button arrives through reject
// with 0xFFFFFFFF, so callers can tell them apart although Qt sees both as Rejected.
void TQN29LinkingWindowController::closeModal(uint32_t ulCode)
{
    _result = ulCode;
    // Only OK applies: a window closed by other means keeps the device's links as they were.
    if (ulCode == 1 && _TQN29device && linkingChanged())
        _TQN29device->vSetLinking(_ucLinking.data());
    QDialog::done(ulCode == 1 ? QDialog::Accepted : QDialog::Rejected);
}
