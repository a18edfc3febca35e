#include "ui/dialogs/NetworkReceivingSettingsWindowController.h"

#include "core/Core.h"
#include "platform/SyncSheetWrapper.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <mutex>

namespace
{
// Made on first use and kept; it goes with the window it was first shown on.
QPointer<NetworkReceivingSettingsWindowController> s_pcController;

void vSetShown(CCore& core, uint8_t ucShown)
{
    // The comms thread reads and writes the flag under the core's lock.
    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
    core.m_bNetworkReceivingShown = ucShown;
}
} // namespace

NetworkReceivingSettingsWindowController::NetworkReceivingSettingsWindowController(QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(QStringLiteral("NetworkReceivingSettingsWindowController"));
    setWindowTitle(QStringLiteral("Receiving Settings"));
    auto* pcLayout = new QVBoxLayout(this);
    m_pcMessage = new QLabel(QStringLiteral("Settings are being received from the network.\n"
                                            "This window closes by itself when they have arrived."),
                             this);
    m_pcMessage->setObjectName(QStringLiteral("messageLabel"));
    m_pcMessage->setWordWrap(true);
    auto* pcBusy = new QProgressBar(this);
    pcBusy->setRange(0, 0); // busy, with no end to show
    pcBusy->setTextVisible(false);
    auto* pcButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pcButtons, &QDialogButtonBox::accepted, this, [this] { okPressed(); });
    connect(pcButtons, &QDialogButtonBox::rejected, this, [this] { cancelPressed(); });
    pcLayout->addWidget(m_pcMessage);
    pcLayout->addWidget(pcBusy);
    pcLayout->addWidget(pcButtons);
    setMinimumWidth(360);
}

NetworkReceivingSettingsWindowController::~NetworkReceivingSettingsWindowController() = default;

void NetworkReceivingSettingsWindowController::closeModal(uint32_t ulCode)
{
    m_ulResult = ulCode;
    // Ordered out, not closed: hiding ends this window's modal loop.
    hide();
}

void NetworkReceivingSettingsWindowController::closeEvent(QCloseEvent* e)
{
    // The window is kept for the next showing: only ordered out.
    e->ignore();
    closeModal(0);
}

void vShowNetworkReceivingWindow(CCore& core, QWidget* pParent)
{
    if (s_pcController && s_pcController->isVisible())
        return;
    if (!s_pcController)
        s_pcController = new NetworkReceivingSettingsWindowController(pParent);
    vSetShown(core, 1);
    SyncSheetWrapper::runModalSheet(s_pcController, pParent);
    // Quitting from inside the sheet deletes the core before the run returns.
    if (g_pCore != &core)
        return;
    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
    // A request that arrived while this sheet was closing has armed the wait again and queued a new
    // showing; its close needs the flag set, or the devices it holds would never be released.
    if (!core.bHasSendSettingsTimer())
        core.m_bNetworkReceivingShown = 0;
}

void vCloseNetworkReceivingWindow(CCore&)
{
    // The core cleared its shown flag and released the devices before it asked for this, so the
    // running sheet itself is what tells whether there is anything to close.
    if (s_pcController && s_pcController->isVisible())
        s_pcController->closeModal(1);
}

NetworkReceivingSettingsWindowController* pcNetworkReceivingController()
{
    return s_pcController;
}
