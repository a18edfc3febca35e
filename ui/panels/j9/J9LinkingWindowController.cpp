/*
 * Lets the user edit channel links on a private copy of the device's masks. The constructor copies
 * the masks, builds both matrices, fills the box vectors and then calls updateLinks. A click goes
 * through vLinkChanged, which edits the copy and has updateLinks redraw both sides from it, so the
 * masks, not the check boxes, hold the state. Every way of closing ends in closeModal, where only
 * OK with a real difference reaches the device. Reading the device's masks needs its comms mutex.
 */
#include "ui/panels/j9/J9LinkingWindowController.h"

#include "core/Core.h"
#include "devices/j9/J9Device.h"
#include "ui/panels/common/LinkGroupMasks.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace
{
// The tag bases let one handler serve both sides: subtracting the base leaves the same row and
// column digits for inputs and outputs.
constexpr int32_t J9_INPUT_TAG = 400;
constexpr int32_t J9_OUTPUT_TAG = 300;
// Code that works on one side adds this offset for outputs and then counts channels 0 to 3.
constexpr size_t J9_FIRST_OUTPUT_BYTE = 4;
const char* const s_apszInputNames[] = {"A", "B", "C", "D"};
const char* const s_apszOutputNames[] = {"1", "2", "3", "4"};
// The outlets of the two matrices in the order of their arrays (nBoxIndex), and the labels of the
// axes: the column above a box and the row beside it.
const char* const s_apszInputOutlets[J9LinkingWindowController::BOXES] = {
    "linkCheckA_A", "linkCheckA_B", "linkCheckA_C", "linkCheckA_D", "linkCheckB_B",
    "linkCheckB_C", "linkCheckB_D", "linkCheckC_C", "linkCheckC_D", "linkCheckD_D",
};
const char* const s_apszOutputOutlets[J9LinkingWindowController::BOXES] = {
    "linkCheck1_1", "linkCheck1_2", "linkCheck1_3", "linkCheck1_4", "linkCheck2_2",
    "linkCheck2_3", "linkCheck2_4", "linkCheck3_3", "linkCheck3_4", "linkCheck4_4",
};
const char* const s_apszInputColumnLabels[] = {"labelA", "labelB", "labelC", "labelD"};
const char* const s_apszInputRowLabels[] = {"labelInputA", "labelInputB", "labelInputC", "labelInputD"};
// updateLinks finds the output labels again by these names, so a changed name must stay the same
// in both uses.
const char* const s_apszOutputColumnLabels[] = {"label1", "label2", "label3", "label4"};
const char* const s_apszOutputRowLabels[] = {"labelOutput1", "labelOutput2", "labelOutput3", "labelOutput4"};
} // namespace

J9LinkingWindowController::J9LinkingWindowController(CJ9Device* pcDevice, QWidget* pParent)
    : QDialog(pParent), _J9device(pcDevice)
{
    setObjectName(QStringLiteral("J9LinkingWindowController"));
    setWindowTitle(QStringLiteral("Linking"));
    if (_J9device)
    {
        // Held over the whole loop, so the eight masks come from one state of the device.
        std::lock_guard<std::recursive_mutex> lock(_J9device->m_cCommsMutex);
        for (size_t s = 0; s < _ucLinking.size(); ++s)
            _ucLinking[s] = ucDeviceMask(s);
    }
    else
        _ucLinking = {1, 2, 4, 8, 1, 2, 4, 8};

    auto* pcLayout = new QVBoxLayout(this);
    auto* pcMatrices = new QHBoxLayout();
    pcMatrices->addWidget(pcBuildMatrix("Input Linking", true));
    pcMatrices->addWidget(pcBuildMatrix("Output Linking", false));
    pcLayout->addLayout(pcMatrices);
    auto* pcButtons = new QDialogButtonBox(this);
    QPushButton* pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    // Makes Enter press OK.
    pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    connect(pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });

    // windowDidLoad
    initArrays();
    // Needs the vectors filled by initArrays; before that it would find no boxes to set.
    updateLinks();
}

J9LinkingWindowController::~J9LinkingWindowController() = default;

// Builds one side's group box with labels, the boxes on and above the diagonal, and the Reset
// button. The widgets get Qt parents, which delete them, so the members only refer to them.
QWidget* J9LinkingWindowController::pcBuildMatrix(const char* pszTitle, bool bInputs)
{
    auto* pcBox = new QGroupBox(QString::fromUtf8(pszTitle), this);
    auto* pcGrid = new QGridLayout(pcBox);
    const char* const* apszNames = bInputs ? s_apszInputNames : s_apszOutputNames;
    for (int32_t k = 0; k < SIDE; ++k)
    {
        auto* pcColumn = new QLabel(QString::fromUtf8(apszNames[k]), pcBox);
        auto* pcRow = new QLabel(QString::fromUtf8(apszNames[k]), pcBox);
        pcColumn->setObjectName(
            QString::fromLatin1((bInputs ? s_apszInputColumnLabels : s_apszOutputColumnLabels)[k]));
        pcRow->setObjectName(
            QString::fromLatin1((bInputs ? s_apszInputRowLabels : s_apszOutputRowLabels)[k]));
        pcColumn->setAlignment(Qt::AlignCenter);
        // Row 0 and column 0 hold the labels, which shifts channel k to grid position k + 1.
        pcGrid->addWidget(pcColumn, 0, k + 1);
        pcGrid->addWidget(pcRow, k + 1, 0);
        // Only the labels of inputs C and D are kept in members, for hiding on a two-input unit.
        if (bInputs && k == 2)
            labelC = pcColumn, labelInputC = pcRow;
        if (bInputs && k == 3)
            labelD = pcColumn, labelInputD = pcRow;
    }
    // A reference, so the boxes created below land in the member array of the right side.
    auto& apcBoxes = bInputs ? m_apcInput : m_apcOutput;
    const int32_t nTagBase = bInputs ? J9_INPUT_TAG : J9_OUTPUT_TAG;
    for (int32_t i = 0; i < SIDE; ++i)
        for (int32_t j = i; j < SIDE; ++j)
        {
            auto* pc = new QCheckBox(pcBox);
            const size_t nBox = static_cast<size_t>(nBoxIndex(i, j));
            pc->setObjectName(
                QString::fromLatin1((bInputs ? s_apszInputOutlets : s_apszOutputOutlets)[nBox]));
            // For the input box in row 1, column 3 this gives 400 + 20 + 4 = 424, which
            // vLinkChanged takes apart again.
            pc->setProperty("tag", nTagBase + 10 * (i + 1) + (j + 1));
            pcGrid->addWidget(pc, i + 1, j + 1, Qt::AlignCenter);
            apcBoxes[nBox] = pc;
            // clicked is not emitted by setChecked, so updateLinks can set the ticks without
            // calling the handler again.
            connect(pc, &QCheckBox::clicked, this,
                    [this, pc, bInputs] { bInputs ? inputLinkChanged(pc) : outputLinkChanged(pc); });
        }
    QPushButton*& pcReset = bInputs ? m_pcResetInputs : m_pcResetOutputs;
    pcReset = new QPushButton(QStringLiteral("Reset"), pcBox);
    pcGrid->addWidget(pcReset, SIDE + 1, 0, 1, SIDE + 1);
    connect(pcReset, &QPushButton::clicked, this,
            [this, bInputs] { bInputs ? resetInputLinksPressed() : resetOutputLinksPressed(); });
    return pcBox;
}

int32_t J9LinkingWindowController::nBoxIndex(int32_t i, int32_t j)
{
    // Row 1, column 2 gives 5, the place of linkCheckB_C in the outlet names.
    return CLinkGroupMasks::nBoxIndex(i, j, SIDE);
}

QCheckBox* J9LinkingWindowController::pcInputBox(int32_t i, int32_t j) const
{
    const int32_t n = nBoxIndex(i, j);
    // The lower triangle has no boxes: a column below the row gives a negative index and so null.
    return n < 0 ? nullptr : m_apcInput[static_cast<size_t>(n)];
}

QCheckBox* J9LinkingWindowController::pcOutputBox(int32_t i, int32_t j) const
{
    const int32_t n = nBoxIndex(i, j);
    return n < 0 ? nullptr : m_apcOutput[static_cast<size_t>(n)];
}

void J9LinkingWindowController::initArrays()
{
    inputLinks.assign(m_apcInput.begin(), m_apcInput.end());
    outputLinks.assign(m_apcOutput.begin(), m_apcOutput.end());
}

void J9LinkingWindowController::vUpdateSide(const std::vector<QCheckBox*>& vecBoxes, size_t nFirstByte,
                                            int32_t nChannels)
{
    for (int32_t i = 0; i < SIDE; ++i)
        for (int32_t j = i; j < SIDE; ++j)
        {
            const size_t n = static_cast<size_t>(nBoxIndex(i, j));
            QCheckBox* pc = n < vecBoxes.size() ? vecBoxes[n] : nullptr;
            if (!pc)
                continue;
            // Row i shows the mask of channel i, and bit j ticks column j. A mask of 0x05 in row 0
            // ticks columns 0 and 2.
            const uint8_t ucMask = _ucLinking[nFirstByte + static_cast<size_t>(i)];
            pc->setChecked((ucMask >> j) & 1u);
            // Only the row of a group's lowest member can be edited.
            pc->setEnabled(
                CLinkGroupMasks::bRowEditable(_ucLinking.data() + nFirstByte, static_cast<size_t>(i)));
            // One missing channel is enough to hide the box, as it would link to something the
            // unit lacks.
            if (i >= nChannels || j >= nChannels)
                pc->setVisible(false);
        }
}

void J9LinkingWindowController::updateLinks()
{
    // Without a device all four channels of each side are shown.
    const int32_t nInputs = _J9device ? static_cast<int32_t>(_J9device->ulGetNumInputs()) : SIDE;
    // A two-output unit has no outputs 3 and 4 to link: their boxes and labels go as the inputs C
    // and D of a two-input unit do (shown, they offered links to outputs the unit lacks).
    const int32_t nOutputs = _J9device ? static_cast<int32_t>(_J9device->ulGetNumOutputs()) : SIDE;
    vUpdateSide(inputLinks, 0, nInputs);
    vUpdateSide(outputLinks, J9_FIRST_OUTPUT_BYTE, nOutputs);
    if (nInputs == 2)
        for (QLabel* pc : {labelC, labelD, labelInputC, labelInputD})
            if (pc)
                pc->setVisible(false);
    // The max keeps a negative count from indexing before the name arrays. With two outputs, k
    // takes 2 and 3, hiding the row and column labels of outputs 3 and 4.
    for (int32_t k = std::max(nOutputs, 0); k < SIDE; ++k)
        for (const char* psz : {s_apszOutputColumnLabels[k], s_apszOutputRowLabels[k]})
            if (QLabel* pc = findChild<QLabel*>(QString::fromLatin1(psz)))
                pc->setVisible(false);
}

// Turns a click into an edit of one side's four masks. The row's channel and the column's channel
// come from the box's tag, not from its position in the arrays.
void J9LinkingWindowController::vLinkChanged(QCheckBox* pcSender, int32_t nTagBase, size_t nFirstByte)
{
    if (!pcSender)
        return;
    // Tag 334 less 300 leaves 34: row 3, column 4, passed on as channels 2 and 3.
    const int32_t nTag = pcSender->property("tag").toInt() - nTagBase;
    const int32_t r = nTag / 10, c = nTag % 10;
    // Qt has already toggled the box when the click arrives, so this is the state the user asked
    // for.
    const bool bOn = pcSender->isChecked();
    std::printf("%s link source=%d\tlink=%d\t%s\n", nTagBase == J9_INPUT_TAG ? "Input" : "Output", r - 1,
                c - 1, bOn ? "ON" : "OFF");
    // A tag outside the matrix and the diagonal change nothing.
    if (r >= 1 && r <= SIDE && c >= 1 && c <= SIDE && r != c)
    {
        uint8_t* m = _ucLinking.data() + nFirstByte;
        if (bOn)
            CLinkGroupMasks::vJoin(m, SIDE, static_cast<size_t>(r - 1), static_cast<size_t>(c - 1));
        else
            CLinkGroupMasks::vSeparate(m, SIDE, static_cast<size_t>(r - 1), static_cast<size_t>(c - 1));
    }
    // One click can change several masks and which rows are editable, so everything is redrawn. It
    // also ticks a clicked diagonal box again, since its bit was not touched.
    updateLinks();
}

void J9LinkingWindowController::inputLinkChanged(QCheckBox* pcSender)
{
    vLinkChanged(pcSender, J9_INPUT_TAG, 0);
}

void J9LinkingWindowController::outputLinkChanged(QCheckBox* pcSender)
{
    vLinkChanged(pcSender, J9_OUTPUT_TAG, J9_FIRST_OUTPUT_BYTE);
}

void J9LinkingWindowController::resetInputLinksPressed()
{
    std::printf("Reset Input Links\n");
    // Each input goes back to its own bit only, 1, 2, 4 and 8, so no two are linked. The device
    // learns of it only on OK.
    for (size_t k = 0; k < SIDE; ++k)
        _ucLinking[k] = static_cast<uint8_t>(1u << k);
    updateLinks();
}

void J9LinkingWindowController::resetOutputLinksPressed()
{
    std::printf("Reset Output Links\n");
    // Bits count within the side, not over all eight masks: output 2 is byte 6 and gets the value
    // 4.
    for (size_t k = 0; k < SIDE; ++k)
        _ucLinking[J9_FIRST_OUTPUT_BYTE + k] = static_cast<uint8_t>(1u << k);
    updateLinks();
}

bool J9LinkingWindowController::linkingChanged() const
{
    if (!_J9device)
        return false;
    std::lock_guard<std::recursive_mutex> lock(_J9device->m_cCommsMutex);
    // Compares with the masks as ucDeviceMask adjusts them, the same way the constructor copied
    // them. Against the raw record, a missing own bit would count as a change the user never made.
    for (size_t s = 0; s < _ucLinking.size(); ++s)
        if (_ucLinking[s] != ucDeviceMask(s))
            return true;
    return false;
}

// The caller must have checked that the device is not null and must hold its comms mutex.
uint8_t J9LinkingWindowController::ucDeviceMask(size_t nSlot) const
{
    // The unit's record (or a file's) may leave a channel's own bit out or carry bits beyond its
    // side's four channels: without its own bit a channel could not be ticked into any group, and
    // its diagonal box stood empty.
    const uint8_t ucStored = _J9device->m_sCurrentMemoryInfo.ucGetLink(static_cast<uint32_t>(nSlot));
    // For slot 5 the own bit is 1 << 1 = 2, so a stored 0x31 becomes 0x33 and, cut to four bits,
    // 0x03.
    return static_cast<uint8_t>((ucStored | (1u << (nSlot % SIDE))) & 0x0Fu);
}

void J9LinkingWindowController::closeModal(uint32_t ulCode)
{
    m_ulResult = ulCode;
    // Only OK applies: a window closed by other means must not change the device's groups (each
    // new group takes its lowest member's settings).
    if (ulCode == 1 && linkingChanged())
    {
        // The device's own core comes first, then the global one. With neither, the lock object
        // stays empty and the masks are applied without it. The device is not null here, because
        // linkingChanged returns false without one.
        CCore* pcCore = _J9device->m_pCore ? _J9device->m_pCore : g_pCore;
        // The linking command gave the core's lock up while the window is open.
        std::unique_lock<std::recursive_mutex> lock;
        if (pcCore)
            lock = std::unique_lock<std::recursive_mutex>(pcCore->m_cMutex);
        _J9device->vSetLinking(_ucLinking.data());
    }
    // Calling reject() here would lead back into closeModal through windowWillClose, so the base
    // class's done() ends the dialog. The core's lock is already released at the end of the block
    // above, so slots run by done() do not hold it.
    QDialog::done(ulCode == 1 ? QDialog::Accepted : QDialog::Rejected);
}
