/*
 * Lets the user edit a working copy of an RZ6 unit's FIR filter setup and sends it to the unit
 * only when OK is accepted. The constructor copies the unit's mode, channel mask, flags, taps and
 * file names into members, then builds the widgets. Click handlers change those members and call
 * updateCheckBoxes, which redraws the boxes from them. The channel counts are read back from the
 * boxes, so a change to a mask has to be followed by that redraw before the counts hold.
 * Cancelling or closing the window drops the working copy.
 */
#include "ui/panels/rz6/RZ6FIRConfigWindowController.h"

#include "devices/rz6/RZ6Device.h"
#include "platform/SyncSheetWrapper.h"
#include "ui/dialogs/DialogRunner.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>

#include <algorithm>
#include <bit>
#include <mutex>
#include <string>

namespace
{
// The output index is added to these bases, so output 3 has tag 13 on its enable box and 23 on its
// load button. The handlers subtract the base to get the index back, and the gap of ten keeps the
// two ranges apart for the eight rows below.
constexpr int RZ6_FIR_ENABLE_TAG = 10;
constexpr int RZ6_FIR_LOAD_TAG = 20;
// Result code for a window closed from its frame, distinct from 1 for OK and 0 for Cancel.
constexpr uint32_t RZ6_FIR_CLOSED = 0xFFFFFFFFu;
constexpr char RZ6_FIR_ERASE[] = "This will erase any loaded FIR coefficients";
constexpr char RZ6_FIR_TOO_MANY[] =
    "Too many channels enabled. Change FIR config mode or disable another channel first";
constexpr char RZ6_FIR_NOT_LOADED[] = "Not all enabled channels have coefficients loaded";

// The outlets of one output's row: its name, enable box, load button, loaded mark and file name.
struct SRZ6FIROutlets
{
    const char* pszChannelName;
    const char* pszEnable;
    const char* pszLoad;
    const char* pszLoaded;
    const char* pszFileName;
};
const SRZ6FIROutlets s_acRZ6FIROutlets[RZ6_NUM_OUTPUTS] = {
    {"channelNameText1", "coeffEnableCheck1", "coeffLoadButton1", "coeffLoadedCheck1", "fileNameText1"},
    {"channelNameText2", "coeffEnableCheck2", "coeffLoadButton2", "coeffLoadedCheck2", "fileNameText2"},
    {"channelNameText3", "coeffEnableCheck3", "coeffLoadButton3", "coeffLoadedCheck3", "fileNameText3"},
    {"channelNameText4", "coeffEnableCheck4", "coeffLoadButton4", "coeffLoadedCheck4", "fileNameText4"},
    {"channelNameText5", "coeffEnableCheck5", "coeffLoadButton5", "coeffLoadedCheck5", "fileNameText5"},
    {"channelNameText6", "coeffEnableCheck6", "coeffLoadButton6", "coeffLoadedCheck6", "fileNameText6"},
    {"channelNameText7", "coeffEnableCheck7", "coeffLoadButton7", "coeffLoadedCheck7", "fileNameText7"},
    {"channelNameText8", "coeffEnableCheck8", "coeffLoadButton8", "coeffLoadedCheck8", "fileNameText8"},
};
} // namespace

RZ6FIRConfigWindowController::RZ6FIRConfigWindowController(CRZ6Device* pDevice, QWidget* pParent)
    : COptionsWindow("RZ6FIRConfigWindowController", QStringLiteral("FIR Configuration"), pParent),
      RZ6device(pDevice), lFIRData(RZ6_NUM_OUTPUTS * RZ6_FIR_TAPS, 0)
{
    if (RZ6device)
    {
        // The comms thread writes the current settings while the unit's read-backs arrive.
        std::lock_guard<std::recursive_mutex> lock(RZ6device->m_cCommsMutex);
        // Channels in use on the unit count as loaded too, so pressing OK without changes passes
        // the check in okPressed.
        const RZ6DeviceMemoryInfo& r = RZ6device->m_cCurrentMemoryInfo;
        ucFIRMode = r.ucFIRMode;
        ucFIRUsedChannels = r.ucFIRChannelMask;
        ucFIRLoadedChannels = r.ucFIRChannelMask;
        ulFIRConfigFlags = r.ulFIRFlags;
        // The taps lie in one flat array with RZ6_FIR_TAPS places per output, so output o starts
        // at o * RZ6_FIR_TAPS. The destination is not resized, so the source must not hold more
        // than RZ6_NUM_OUTPUTS such rows.
        std::copy(RZ6device->m_cCurrentProcObjs.m_alFIRTaps.begin(),
                  RZ6device->m_cCurrentProcObjs.m_alFIRTaps.end(), lFIRData.begin());
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
            strFilename[o] = RZ6device->m_cCurrentProcObjs.m_strFIRName[o];
    }

    auto* pcLayout = new QVBoxLayout(this);
    auto* pcModes = new QGroupBox(QStringLiteral("FIR Mode"), this);
    auto* pcModeRow = new QHBoxLayout(pcModes);
    // The row index is the mode number itself: it becomes the tag, and FIRModeChanged stores it in
    // ucFIRMode. Reordering the rows would change which mode a box selects.
    const char* const apszModes[4][2] = {{"firModeNUCheck", "Not Used"},
                                         {"firMode8CHCheck", "8 Channels (256 taps)"},
                                         {"firMode4CHCheck", "4 Channels (512 taps)"},
                                         {"firMode2CHCheck", "2 Channels (1024 taps)"}};
    for (int m = 0; m < 4; ++m)
    {
        m_apcMode[m] = pcMakeCheck(apszModes[m][0], apszModes[m][1]);
        m_apcMode[m]->setProperty("tag", m);
        pcModeRow->addWidget(m_apcMode[m]);
        // The clicked signal comes from the user only, while setChecked does not raise it. That
        // lets updateCheckBoxes set the boxes without running the handlers again.
        connect(m_apcMode[m], &QCheckBox::clicked, this, [this, m] { FIRModeChanged(m_apcMode[m]); });
    }
    pcLayout->addWidget(pcModes);

    auto* pcGrid = new QGridLayout();
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        const int nRow = static_cast<int>(o);
        m_apcChannelName[o] = new QLabel(this);
        m_apcChannelName[o]->setObjectName(QString::fromLatin1(s_acRZ6FIROutlets[o].pszChannelName));
        m_apcEnable[o] = pcMakeCheck("", "Enable");
        m_apcEnable[o]->setObjectName(QString::fromLatin1(s_acRZ6FIROutlets[o].pszEnable));
        m_apcEnable[o]->setProperty("tag", RZ6_FIR_ENABLE_TAG + nRow);
        m_apcLoad[o] = new QPushButton(QStringLiteral("Load..."), this);
        m_apcLoad[o]->setObjectName(QString::fromLatin1(s_acRZ6FIROutlets[o].pszLoad));
        m_apcLoad[o]->setProperty("tag", RZ6_FIR_LOAD_TAG + nRow);
        // Push buttons in a QDialog are auto-default otherwise, and Enter could then open a file
        // panel.
        m_apcLoad[o]->setAutoDefault(false);
        // No handler is connected: this box only displays the loaded bit, and updateCheckBoxes
        // keeps it disabled.
        m_apcLoaded[o] = pcMakeCheck("", "Loaded");
        m_apcLoaded[o]->setObjectName(QString::fromLatin1(s_acRZ6FIROutlets[o].pszLoaded));
        m_apcFileName[o] = new QLabel(this);
        m_apcFileName[o]->setObjectName(QString::fromLatin1(s_acRZ6FIROutlets[o].pszFileName));
        m_apcFileName[o]->setMinimumWidth(220);
        pcGrid->addWidget(m_apcChannelName[o], nRow, 0);
        pcGrid->addWidget(m_apcEnable[o], nRow, 1);
        pcGrid->addWidget(m_apcLoad[o], nRow, 2);
        pcGrid->addWidget(m_apcLoaded[o], nRow, 3);
        pcGrid->addWidget(m_apcFileName[o], nRow, 4);
        connect(m_apcEnable[o], &QCheckBox::clicked, this, [this, o] { coeffEnabledChange(m_apcEnable[o]); });
        connect(m_apcLoad[o], &QPushButton::clicked, this, [this, o] { loadButtonPressed(m_apcLoad[o]); });
    }
    pcLayout->addLayout(pcGrid);

    m_pcDelayComp = pcMakeCheck("delayCompCheck", "Delay Compensation");
    connect(m_pcDelayComp, &QCheckBox::clicked, this, [this] { delayCompChanged(m_pcDelayComp); });
    pcLayout->addWidget(m_pcDelayComp);
    vAddButtons(pcLayout);
    windowDidLoad();
}

RZ6FIRConfigWindowController::~RZ6FIRConfigWindowController() = default;

// Needs all widgets to exist, so the constructor calls it last. It should run once per window,
// because initArrays appends to its vectors and a second run would list each output twice.
void RZ6FIRConfigWindowController::windowDidLoad()
{
    initArrays();
    updateCheckBoxes();
    // Channel numbering puts the inputs first, so output o is channel RZ6_NUM_INPUTS + o. Without
    // a device the labels stay blank.
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        m_apcChannelName[o]->setText(
            RZ6device ? QString::fromStdString(RZ6device->strGetChannelName(RZ6_NUM_INPUTS + o).sGetString())
                      : QString());
}

void RZ6FIRConfigWindowController::initArrays()
{
    // The mode boxes in the order not used, 2, 4, 8 channels.
    m_vecModeChecks = {m_apcMode[0], m_apcMode[3], m_apcMode[2], m_apcMode[1]};
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        m_vecEnableChecks.push_back(m_apcEnable[o]);
        m_vecLoadedChecks.push_back(m_apcLoaded[o]);
        m_vecLoadButtons.push_back(m_apcLoad[o]);
        m_vecChannelNames.push_back(m_apcChannelName[o]);
        m_vecFileNames.push_back(m_apcFileName[o]);
    }
}

// Redraws from the working members alone, which also undoes a click that a handler refused: the
// box falls back to what the mask or mode says.
void RZ6FIRConfigWindowController::updateCheckBoxes()
{
    for (int m = 0; m < 4; ++m)
        m_apcMode[m]->setChecked(ucFIRMode == m);
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        const bool bUsed = ((ucFIRUsedChannels >> o) & 1u) != 0;
        m_apcEnable[o]->setChecked(bUsed);
        m_apcLoaded[o]->setChecked(((ucFIRLoadedChannels >> o) & 1u) != 0);
        m_apcLoaded[o]->setEnabled(false);
        // Loading needs a mode as well as an enabled output, since the mode decides how many taps
        // are read.
        m_apcLoad[o]->setEnabled(ucFIRMode != 0 && bUsed);
        // The name is only hidden while the output is off; strFilename keeps it.
        m_apcFileName[o]->setText(bUsed ? QString::fromStdString(strFilename[o].sGetString()) : QString());
    }
    m_pcDelayComp->setChecked((ulFIRConfigFlags & 1u) != 0);
}

// Counts the boxes, not ucFIRUsedChannels. During coeffEnabledChange the clicked box is already
// ticked while the mask still lacks its bit, and the capacity sum there relies on that.
uint32_t RZ6FIRConfigWindowController::getNumEnabledChannels() const
{
    return static_cast<uint32_t>(
        std::count_if(m_apcEnable.begin(), m_apcEnable.end(), [](const auto& p) { return p->isChecked(); }));
}

uint32_t RZ6FIRConfigWindowController::getNumLoadedChannels() const
{
    return static_cast<uint32_t>(
        std::count_if(m_apcLoaded.begin(), m_apcLoaded.end(), [](const auto& p) { return p->isChecked(); }));
}

uint32_t RZ6FIRConfigWindowController::getNumLinkedChannels(uint32_t ulOutput) const
{
    if (ulOutput >= RZ6_NUM_OUTPUTS)
        return 0;
    // Counted over the outputs an enable takes along: a link byte from the unit or a file may leave
    // the output's own bit out, and counting it without would let one output too many through.
    return static_cast<uint32_t>(std::popcount(ucLinkMask(ulOutput)));
}

// Returns the output's own bit joined with its link byte. For output 2 with link byte 0x08 that is
// 0x04 | 0x08 = 0x0C, so outputs 2 and 3 act together; without a device it is 0x04. Callers must
// pass a valid output index.
uint8_t RZ6FIRConfigWindowController::ucLinkMask(uint32_t ulOutput) const
{
    uint8_t ucMask = static_cast<uint8_t>(1u << ulOutput);
    if (RZ6device)
    {
        std::lock_guard<std::recursive_mutex> lock(RZ6device->m_cCommsMutex);
        ucMask |= RZ6device->m_cCurrentMemoryInfo.ucLinks[RZ6_NUM_INPUTS + ulOutput];
    }
    return ucMask;
}

uint32_t RZ6FIRConfigWindowController::getMaxNumTaps() const
{
    return CRZ6Device::ulGetMaxFIRTaps(ucFIRMode);
}

// Leaves the used and loaded masks alone; FIRModeChanged has already zeroed them in vTakeOver.
void RZ6FIRConfigWindowController::clearFIRData()
{
    std::fill(lFIRData.begin(), lFIRData.end(), 0);
    sFIRDelayCompensation.fill(0);
    for (CXPString& s : strFilename)
        s = CXPString();
}

// Gives -1 for a null sender or a missing or non-numeric tag. Less a base of 10 or 20 that stays
// negative, so the range checks in the handlers reject it.
int32_t RZ6FIRConfigWindowController::nTagOf(QObject* pSender)
{
    bool bOK = false;
    const int n = pSender ? pSender->property("tag").toInt(&bOK) : -1;
    return bOK ? n : -1;
}

// ---- Actions ----------------------------------------------------------------------------------------------

void RZ6FIRConfigWindowController::FIRModeChanged(QObject* pSender)
{
    // A tag outside 0 to 3 is taken as mode 0, not used.
    const int32_t nTag = nTagOf(pSender);
    const uint8_t ucNew = nTag >= 0 && nTag < 4 ? static_cast<uint8_t>(nTag) : 0;
    if (ucNew == ucFIRMode)
    {
        // The box clicked off shows the mode in force again.
        updateCheckBoxes();
        return;
    }
    // Both masks start empty in the new mode because the number of channels and the taps per
    // channel depend on it. Outputs must be enabled and loaded again.
    const auto vTakeOver = [this, ucNew]
    {
        ucFIRMode = ucNew;
        ucFIRUsedChannels = 0;
        ucFIRLoadedChannels = 0;
        // Delay compensation switches on with every real mode.
        if (ucNew >= 1 && ucNew <= 3)
            ulFIRConfigFlags |= 1u;
    };
    // Leaving mode 0 needs no question. From any other mode the user must confirm, with 1000
    // standing for Continue; any other answer keeps mode and data, and the redraw below restores
    // the old tick.
    if (ucFIRMode == 0)
        vTakeOver();
    else if (nRunModalAlertSheet("Warning", RZ6_FIR_ERASE, {"Continue", "Cancel"}) == 1000)
    {
        vTakeOver();
        clearFIRData();
    }
    updateCheckBoxes();
}

void RZ6FIRConfigWindowController::coeffEnabledChange(QObject* pSender)
{
    const int32_t nOutput = nTagOf(pSender) - RZ6_FIR_ENABLE_TAG;
    if (nOutput < 0 || nOutput >= static_cast<int32_t>(RZ6_NUM_OUTPUTS))
        return;
    const uint32_t o = static_cast<uint32_t>(nOutput);
    const auto* pcBox = qobject_cast<QCheckBox*>(pSender);
    const uint8_t ucMask = ucLinkMask(o);
    // Ticking a box while no mode is set goes to the else branch, which clears the bits, so the
    // redraw unticks it.
    if (pcBox && pcBox->isChecked() && ucFIRMode != 0)
    {
        // The box clicked counts among the enabled ones, and each output linked with it comes along.
        const uint32_t E = getNumEnabledChannels();
        const uint32_t L = getNumLinkedChannels(o);
        // The clicked output is in both E and L, hence the minus one. With room for 4 channels,
        // two others enabled and one linked partner still off, E is 3 and L is 2, giving 4, which
        // fits; a third enabled output would make 5 and be refused.
        if (E + L - 1 > CRZ6Device::ulGetFIRChannelCount(ucFIRMode))
            nRunModalAlertSheet("Warning", RZ6_FIR_TOO_MANY, {"Continue"});
        else
        {
            // Set before the file panel opens, so cancelling it leaves the outputs enabled but not
            // loaded. okPressed then holds the dialog until they are loaded or disabled.
            ucFIRUsedChannels |= ucMask;
            loadChannel(nOutput);
        }
    }
    else
    {
        // Their coefficients and file names stay in the working members.
        ucFIRUsedChannels &= static_cast<uint8_t>(~ucMask);
        ucFIRLoadedChannels &= static_cast<uint8_t>(~ucMask);
    }
    updateCheckBoxes();
}

void RZ6FIRConfigWindowController::loadButtonPressed(QObject* pSender)
{
    loadChannel(nTagOf(pSender) - RZ6_FIR_LOAD_TAG);
}

// Reads one file into the output's row and shares it with the linked outputs. Used both right
// after enabling and from the load button; the range check here also covers bad tags from
// loadButtonPressed.
void RZ6FIRConfigWindowController::loadChannel(int32_t nOutput)
{
    if (!RZ6device || nOutput < 0 || nOutput >= static_cast<int32_t>(RZ6_NUM_OUTPUTS))
        return;
    const uint32_t c = static_cast<uint32_t>(nOutput);
    const uint32_t ulTaps = getMaxNumTaps();
    if (ulTaps == 0)
        return; // no FIR mode: nothing to load into
    const QString strChosen =
        CDialogRunner::strRunFilePanel(false, {QStringLiteral("csv"), QStringLiteral("txt")});
    // An empty path means the panel was cancelled.
    if (strChosen.isEmpty())
    {
        updateCheckBoxes();
        return;
    }
    const std::wstring strPath = strChosen.toStdWString();
    // Qt file paths use forward slashes on every platform, so "/data/left.csv" gives "left.csv"; a
    // path without a slash is kept whole.
    const size_t nSlash = strPath.rfind(L'/');
    const std::wstring strName = nSlash == std::wstring::npos ? strPath : strPath.substr(nSlash + 1);
    // The reader tells the user why it refused a file, and leaves the coefficients alone then.
    if (!RZ6device->nReadFIRCoefficientsFile(strPath, lFIRData.data() + c * RZ6_FIR_TAPS, ulTaps))
    {
        updateCheckBoxes();
        return;
    }
    const uint8_t ucMask = ucLinkMask(c);
    const CXPString strUTF8(QString::fromStdWString(strName).toUtf8().toStdString());
    for (uint32_t j = 0; j < RZ6_NUM_OUTPUTS; ++j)
    {
        if (!((ucMask >> j) & 1u))
            continue;
        // The file was read straight into row c, so only linked rows need the copy. A row is
        // RZ6_FIR_TAPS long in every mode, and zeroing past ulTaps removes what a longer set may
        // have left there.
        if (j != c)
        {
            const auto itFrom = lFIRData.begin() + c * RZ6_FIR_TAPS;
            const auto itTo = lFIRData.begin() + j * RZ6_FIR_TAPS;
            std::copy(itFrom, itFrom + ulTaps, itTo);
            std::fill(itTo + ulTaps, itTo + RZ6_FIR_TAPS, 0);
        }
        ucFIRLoadedChannels |= static_cast<uint8_t>(1u << j);
        strFilename[j] = strUTF8;
    }
    updateCheckBoxes();
}

// Ticking sets bit 0 and keeps the other flags, while unticking zeroes the whole word; okPressed
// treats the flags the same way.
void RZ6FIRConfigWindowController::delayCompChanged(QObject* pSender)
{
    const auto* pcBox = qobject_cast<QCheckBox*>(pSender);
    if (pcBox && pcBox->isChecked())
        ulFIRConfigFlags |= 1u;
    else
        ulFIRConfigFlags = 0;
    updateCheckBoxes();
}

void RZ6FIRConfigWindowController::okPressed()
{
    // Compares counts, so none enabled and none loaded also passes, which lets the user switch FIR
    // off.
    if (getNumEnabledChannels() != getNumLoadedChannels())
    {
        nRunModalAlertSheet("Warning", RZ6_FIR_NOT_LOADED, {"OK"});
        return;
    }
    const uint32_t ulTaps = CRZ6Device::ulGetMaxFIRTaps(ucFIRMode);
    const bool bCompensate = m_pcDelayComp->isChecked();
    ulFIRConfigFlags = bCompensate ? (ulFIRConfigFlags | 1u) : 0;
    // Must come before the send, which passes on the delay array filled here.
    CRZ6Device::vComputeFIRDelayCompensation(lFIRData.data(), ucFIRMode, ucFIRUsedChannels, ulTaps,
                                             sFIRDelayCompensation.data(), bCompensate);
    if (RZ6device)
        RZ6device->vSendFIRConfig(ucFIRMode, ucFIRUsedChannels, lFIRData.data(), ulFIRConfigFlags,
                                  sFIRDelayCompensation.data(), strFilename.data(), 0);
    closeModal(1);
}

void RZ6FIRConfigWindowController::cancelPressed()
{
    closeModal(0);
}

void RZ6FIRConfigWindowController::windowWillClose()
{
    closeModal(RZ6_FIR_CLOSED);
}

void RZ6FIRConfigWindowController::closeEvent(QCloseEvent* pEvent)
{
    windowWillClose();
    pEvent->accept();
}

void RZ6FIRConfigWindowController::closeModal(uint32_t ulCode)
{
    // Stored before done() ends the dialog, so whoever is waiting finds it set. Qt's own result is
    // Rejected for both Cancel and a closed window; only _result tells them apart.
    _result = ulCode;
    QDialog::done(ulCode == 1 ? QDialog::Accepted : QDialog::Rejected);
}
