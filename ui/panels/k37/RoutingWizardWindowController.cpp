/*
 * Turns a choice among radio buttons into a routing mode and twelve link bytes for one device. The
 * constructor copies the device's mode and links under its comms lock, routingChanged alters only
 * those copies, and okPressed writes them back under the same lock before asking the device to
 * send. Cancelling leaves the device untouched. The name, outlet and link tables are all indexed
 * by the mode number, so a row moved in one must move in the others.
 */
#include "ui/panels/k37/RoutingWizardWindowController.h"

#include "devices/k37/K37Device.h"
#include "foundation/PlatformServices.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>
#include <mutex>

namespace
{
const char* const kModeNames[RoutingWizardWindowController::NUM_MODES] = {
    "Mix Matrix",    "Free Routing",          "1x8 Crossover", "2x4 Crossover",
    "4x2 Crossover", "2x3 Crossover + 2 Aux", "2x3 Crossover", "2x2 Crossover + 2 Aux",
};
const char* const kOutlets[RoutingWizardWindowController::NUM_MODES] = {
    "routingModeMatrix", "routingModeFreeRouting", "routingMode1x8", "routingMode2x4",
    "routingMode4x2",    "routingMode2x3_2",       "routingMode2x3", "routingMode2x2_2",
};

// Link bytes a mode sets: inputs A-D, then outputs 1-8. Mode 7 keeps outputs 7 and 8.
const uint8_t kModeLinks[RoutingWizardWindowController::NUM_MODES][12] = {
    {},
    {},
    {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    {0x01, 0x02, 0x04, 0x08, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0x03, 0x03, 0x04, 0x08, 0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80},
    {0x03, 0x03, 0x04, 0x08, 0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80},
    {0x03, 0x03, 0x04, 0x08, 0x05, 0x0A, 0x05, 0x0A, 0x10, 0x20, 0x00, 0x00},
};
} // namespace

const char* RoutingWizardWindowController::pchModeName(uint32_t ulMode)
{
    return ulMode < NUM_MODES ? kModeNames[ulMode] : "";
}

RoutingWizardWindowController::RoutingWizardWindowController(CK37Device* pDevice, QWidget* pParent)
    : QDialog(pParent), K37device(pDevice)
{
    setObjectName(QStringLiteral("RoutingWizardWindowController"));
    setWindowTitle(QStringLiteral("Routing Wizard"));
    if (K37device)
    {
        std::lock_guard<std::recursive_mutex> lock(K37device->m_cCommsMutex);
        ulRoutingMode = K37device->m_sCurrentMemoryInfo.ucRoutingMode;
        std::memcpy(ucLinking.data(), K37device->m_sCurrentMemoryInfo.ucLinks, NUM_LINKS);
    }
    // A stored mode of 8 or more falls back to 0 so that it can index the tables; the link bytes
    // stay as they were read.
    if (ulRoutingMode >= NUM_MODES)
        ulRoutingMode = 0;

    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("Routing mode"), this));
    auto* pcGroup = new QButtonGroup(this);
    for (uint32_t m = 0; m < NUM_MODES; ++m)
    {
        auto* pcButton = new QRadioButton(QString::fromLatin1(kModeNames[m]), this);
        pcButton->setObjectName(QString::fromLatin1(kOutlets[m]));
        pcButton->setVisible(bIsModeOffered(m));
        pcButton->setChecked(m == ulRoutingMode);
        // Group ids are 100 plus the mode, so mode 3 has id 103. The click handler takes the mode
        // from its capture instead.
        pcGroup->addButton(pcButton, static_cast<int>(100 + m));
        pcLayout->addWidget(pcButton);
        m_apcModes[m] = pcButton;
        // clicked is emitted for user clicks and not by setChecked, so checking a button from code
        // does not run routingChanged again. The loop variable has to be captured by value.
        connect(pcButton, &QRadioButton::clicked, this, [this, m] { routingChanged(m); });
    }
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
}

RoutingWizardWindowController::~RoutingWizardWindowController() = default;

bool RoutingWizardWindowController::bIsModeOffered(uint32_t ulMode) const
{
    // Without a device this is false, so modes 0 to 5 are offered.
    const bool bSixOutputs = K37device && K37device->bHasLetteredOutputs();
    if (ulMode <= 1)
        return true;
    if (ulMode <= 5)
        return !bSixOutputs;
    return ulMode < NUM_MODES && bSixOutputs;
}

void RoutingWizardWindowController::routingChanged(uint32_t ulMode)
{
    if (ulMode >= NUM_MODES || !bIsModeOffered(ulMode))
        return;
    ulRoutingMode = ulMode;
    if (ulMode >= 2)
    {
        // Mode 7 leaves the bytes of outputs 7 and 8 as they are.
        const size_t nBytes = ulMode == 7 ? 10 : NUM_LINKS;
        // For mode 7 the copy stops after the four inputs and outputs 1 to 6. The last two bytes
        // then hold what the device had or what an earlier pick wrote: mode 6 followed by mode 7
        // leaves 0x40 and 0x80 there.
        std::memcpy(ucLinking.data(), kModeLinks[ulMode], nBytes);
    }
    m_apcModes[ulMode]->setChecked(true);
}

void RoutingWizardWindowController::okPressed()
{
    if (K37device)
    {
        {
            // Mode and links are stored under one hold, so they change together. The inner block
            // releases the lock before the send below.
            std::lock_guard<std::recursive_mutex> lock(K37device->m_cCommsMutex);
            K37device->m_sCurrentMemoryInfo.ucRoutingMode = static_cast<uint8_t>(ulRoutingMode);
            std::memcpy(K37device->m_sCurrentMemoryInfo.ucLinks, ucLinking.data(), NUM_LINKS);
        }
        K37device->vSendChannelNamesAndLinks();
        if (CBaseControlPanel* pcPanel = K37device->pcGetControlPanel())
            SendUIMessage(K37device->m_pCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcPanel),
                          0);
    }
    // Set before done(), whose finished signal may lead a handler to read result().
    m_ulResult = 1;
    QDialog::done(QDialog::Accepted);
}

void RoutingWizardWindowController::cancelPressed()
{
    // reject() is overridden to come here, so the Escape key also ends with result 0. Calling
    // done() directly avoids going back through reject().
    m_ulResult = 0;
    QDialog::done(QDialog::Rejected);
}
