/*
 * Asks which offline device of the system a newly found unit is, and acts on the answer. The
 * window serves the first entry of the core's match list, remembered in m_pcEntry when it opens.
 * Send Settings gives the unit's identity to the chosen offline device and connects that one,
 * while Create New Device adds the found object itself. Both first check that the entry is still
 * waiting and take it out of the list before closing. The list is shared with the comms thread, so
 * the code here reads and changes it under m_cMatchListMutex.
 */
#include "ui/dialogs/MatchDeviceWindowController.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceFirmwareCompatibility.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPString.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

MatchDeviceWindowController::MatchDeviceWindowController(CCore* pCore, QWidget* pParent)
    : QDialog(pParent), m_pcCore(pCore)
{
    setObjectName(QStringLiteral("MatchDeviceWindowController"));
    setWindowTitle(QStringLiteral("New Device Found"));
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("A device was found on the network:"), this));
    _deviceLabelTextField = new QLabel(this);
    _deviceLabelTextField->setObjectName(QStringLiteral("deviceLabelTextField"));
    QFont cBold = _deviceLabelTextField->font();
    cBold.setBold(true);
    _deviceLabelTextField->setFont(cBold);
    pcLayout->addWidget(_deviceLabelTextField);
    pcLayout->addWidget(new QLabel(QStringLiteral("Which device of the system is it?"), this));
    _deviceList = new QListWidget(this);
    _deviceList->setObjectName(QStringLiteral("deviceList"));
    _deviceList->setSelectionMode(QAbstractItemView::SingleSelection);
    _deviceList->setMinimumSize(280, 140);
    pcLayout->addWidget(_deviceList);

    auto* pcButtons = new QHBoxLayout;
    m_pcFlash = new QPushButton(QStringLiteral("Flash ID"), this);
    m_pcCreate = new QPushButton(QStringLiteral("Create New Device"), this);
    m_pcSend = new QPushButton(QStringLiteral("Send Settings"), this);
    m_pcSend->setDefault(true);
    pcButtons->addWidget(m_pcFlash);
    pcButtons->addStretch(1);
    pcButtons->addWidget(m_pcCreate);
    pcButtons->addWidget(m_pcSend);
    pcLayout->addLayout(pcButtons);
    connect(m_pcSend, &QPushButton::clicked, this, [this] { sendSettingsPressed(); });
    connect(m_pcCreate, &QPushButton::clicked, this, [this] { createNewDevicePressed(); });
    connect(m_pcFlash, &QPushButton::clicked, this, [this] { flashIDPressed(); });
    // Comes last because it fills the label and the list created above.
    windowDidLoad();
}

MatchDeviceWindowController::~MatchDeviceWindowController() = default;

// Needs no window, so it can be asked before one is made. A null first entry counts as nobody
// waiting.
bool MatchDeviceWindowController::bHasWaitingDevice(CCore* pCore)
{
    if (!pCore)
        return false;
    std::lock_guard<std::mutex> lock(pCore->m_cMatchListMutex);
    return !pCore->m_vecMatchList.empty() && pCore->m_vecMatchList.front() != nullptr;
}

// Null stands for no core, an empty list or a null entry alike. The mutex covers only the reading
// of the pointer and is free again on return.
CDevice* MatchDeviceWindowController::pcFirstEntry() const
{
    if (!m_pcCore)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_pcCore->m_cMatchListMutex);
    return m_pcCore->m_vecMatchList.empty() ? nullptr : m_pcCore->m_vecMatchList.front();
}

// Returns the offline devices of the found unit's model, or an empty vector when no unit is
// waiting.
std::vector<CDevice*> MatchDeviceWindowController::vecCandidates() const
{
    std::vector<CDevice*> vec;
    int32_t lModel = 0;
    {
        // The inner block ends the lock once the model is read, so the core is not called with the
        // match-list mutex held.
        if (!m_pcCore)
            return vec;
        std::lock_guard<std::mutex> lock(m_pcCore->m_cMatchListMutex);
        if (m_pcCore->m_vecMatchList.empty() || !m_pcCore->m_vecMatchList.front())
            return vec;
        lModel = m_pcCore->m_vecMatchList.front()->m_ulModelId;
    }
    m_pcCore->vGetOfflineDevicesOfModel(vec, lModel);
    return vec;
}

// Removes the entry only if it is still pDevice, testing and erasing under one lock so that the
// list cannot change in between. False tells the caller that the object is not its to free or add.
// It needs a core, which the callers have once they hold a found device.
bool MatchDeviceWindowController::bRemoveFirstEntry(CDevice* pDevice)
{
    std::lock_guard<std::mutex> lock(m_pcCore->m_cMatchListMutex);
    auto& v = m_pcCore->m_vecMatchList;
    if (v.empty() || v.front() != pDevice)
        return false;
    v.erase(v.begin());
    return true;
}

// Closes the window as rejected and returns true when the entry it was opened for is no longer
// first. The core drops taken matches beforehand, so an entry that was settled elsewhere is
// noticed here. Without a core or an entry it also closes.
bool MatchDeviceWindowController::bWithdrawIfTaken()
{
    if (m_pcCore)
        m_pcCore->nDropTakenMatches();
    if (m_pcEntry && pcFirstEntry() == m_pcEntry)
        return false;
    done(QDialog::Rejected);
    return true;
}

void MatchDeviceWindowController::windowDidLoad()
{
    // Remembered so that bWithdrawIfTaken can later tell this unit from another that has moved to
    // the front.
    m_pcEntry = pcFirstEntry();
    if (CDevice* p = m_pcEntry)
        _deviceLabelTextField->setText(QString::fromUtf8(p->m_strName.sGetString().c_str()));
    _deviceList->clear();
    for (CDevice* p : vecCandidates())
        _deviceList->addItem(QString::fromUtf8(p->m_strName.sGetString().c_str()));
    // Preselects the first candidate; with an empty list the current row stays -1 and Send
    // Settings does nothing.
    if (_deviceList->count() > 0)
        _deviceList->setCurrentRow(0);
}

void MatchDeviceWindowController::sendSettingsPressed()
{
    if (bWithdrawIfTaken())
        return;
    CDevice* pFound = pcFirstEntry();
    // Fetched again at the click, and the row is then checked against this vector: with two
    // candidates, row 2 sends nothing. The local variable hides the method of the same name, hence
    // this->.
    const std::vector<CDevice*> vecCandidates = this->vecCandidates();
    const int nRow = _deviceList->currentRow();
    if (!pFound || nRow < 0 || static_cast<size_t>(nRow) >= vecCandidates.size())
        return;
    CDevice* pCandidate = vecCandidates[static_cast<size_t>(nRow)];

    // A unit whose firmware is older than what the file's settings hold is told so and sent
    // nothing; it stays first in the list and the sheet stays open (it can still be added as new).
    if (const auto* pCheck = dynamic_cast<const IDeviceFirmwareCompatibility*>(pCandidate))
    {
        std::string strWarning;
        if (!pCheck->bSettingsSendableToFirmware(pFound->ulGetFirmwareVersion(), strWarning))
        {
            // Returning here leaves both devices and the match list as they were, since nothing
            // has been changed yet.
            bShowMessageBox(CXPString(strWarning), 0);
            return;
        }
    }

    // The offline device becomes the unit: its identity, then its connection sending the file's
    // settings.
    m_pcCore->vTakeFoundIdentity(*pCandidate, *pFound);

    // The found object leaves the list before it goes (the comms thread reads the list), and its
    // link is stopped before it is freed: no handler may still reach it.
    if (bRemoveFirstEntry(pFound))
    {
        // The identity has been taken over by now; pFound must not be used below this block.
        pFound->vStopLink();
        delete pFound;
    }
    // Works on the candidate, which now carries the unit's identity.
    m_pcCore->vConnectDevice(pCandidate, 1);
    // Remote targets that name the device by id alone learn its MAC.
    m_pcCore->vNotifyRemotesOfChange(pCandidate->m_ulDeviceId, pCandidate->m_ucMAC);
    m_pcCore->vSetModified();
    done(QDialog::Accepted);
}

// Here the found object lives on as the new device, so it is handed to the core and not freed. If
// it is no longer first in the list, nothing is added and the window stays open.
void MatchDeviceWindowController::createNewDevicePressed()
{
    if (bWithdrawIfTaken())
        return;
    CDevice* pFound = pcFirstEntry();
    if (!pFound || !bRemoveFirstEntry(pFound))
        return;
    // Out of the list first: the core may not add a device while the match-list mutex is held.
    m_pcCore->vAddDevice(pFound, 0, true);
    done(QDialog::Accepted);
}

// Lets the user see which unit is meant before choosing. The window stays open and the match list
// is unchanged. A missing core needs no test of its own, because pcFirstEntry then returns null.
void MatchDeviceWindowController::flashIDPressed()
{
    if (CDevice* pFound = pcFirstEntry())
        m_pcCore->vFlashDeviceID(pFound->m_strIPAddress.sGetString());
}
