/*
 * Lets the user tick the parts a preset will hold and turns the ticks into a flag word. The
 * constructor creates the boxes in bit order, and windowDidLoad then sets the ticks from the
 * overwritten preset's flags and applies the rules for links and groups. Clicks on the input or
 * module processing box apply those rules again, because both depend on these ticks. okPressed
 * stores the word for the caller to read through result().
 */
#include "ui/panels/rz8/RZ8PresetStoringWindowController.h"

#include "devices/rz8/RZ8Device.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The index is the store bit, so the order must match EStoreBit and the captions below: entry 3,
// storeModuleProcCheck, belongs to 0x008.
const char* const s_apchStoringOutlets[RZ8PresetStoringWindowController::BOXES] = {
    "storeInputProcSourcesCheck", "storeInputProcCheck", "storeModuleSourcesCheck",
    "storeModuleProcCheck",       "storeFailoversCheck", "storeDanteInputSourcesCheck",
    "storeOutputRoutingCheck",    "storeGroupCheck",     "storeLinkCheck",
};
const char* const s_apchStoringCaptions[RZ8PresetStoringWindowController::BOXES] = {
    "Input Proc Sources",  "Input Proc",     "Module Sources", "Modules", "Failover",
    "Dante Input Sources", "Output Routing", "System Groups",  "Links",
};
// The link kinds of the device's link records.
constexpr int32_t RZ8_STORE_LINK_KIND_MODULE = 1;
constexpr int32_t RZ8_STORE_LINK_KIND_INPUT = 4;
} // namespace

// An index outside 0 to 8 gives an empty string, never null.
const char* RZ8PresetStoringWindowController::pchOutletName(int n)
{
    return n >= 0 && n < BOXES ? s_apchStoringOutlets[n] : "";
}

RZ8PresetStoringWindowController::RZ8PresetStoringWindowController(CRZ8Device* pDevice, uint32_t ulOldFlags,
                                                                   QWidget* pParent)
    : COptionsWindow("RZ8PresetStoringWindowController", QStringLiteral("Store Preset"), pParent),
      _pcDevice(pDevice), _ulOldFlags(ulOldFlags)
{
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("Store in the preset:"), this));
    for (int n = 0; n < BOXES; ++n)
    {
        QCheckBox* pcCheck = pcMakeCheck(s_apchStoringOutlets[n], s_apchStoringCaptions[n]);
        // A new preset holds every part unless the user says otherwise.
        pcCheck->setChecked(true);
        // Must be filled before the connections and windowDidLoad below, which reach the boxes
        // through this array.
        m_apcChecks[static_cast<size_t>(n)] = pcCheck;
        pcLayout->addWidget(pcCheck);
    }
    vAddButtons(pcLayout);
    connect(storeInputProcCheck(), &QCheckBox::clicked, this, [this] { inputProcPressed(); });
    connect(storeModuleProcCheck(), &QCheckBox::clicked, this, [this] { outputProcPressed(); });

    windowDidLoad();
}

RZ8PresetStoringWindowController::~RZ8PresetStoringWindowController() = default;

// Enabling does not bring back a tick that disabling removed; the user has to tick the box again.
void RZ8PresetStoringWindowController::vEnable(QCheckBox* pcCheck, bool bEnabled)
{
    if (!bEnabled)
        pcCheck->setChecked(false);
    pcCheck->setEnabled(bEnabled);
}

void RZ8PresetStoringWindowController::windowDidLoad()
{
    // Old flags replace all the ticks: 0x10A has bits 1, 3 and 8, so Input Proc, Modules and Links
    // are ticked and the other six are not. With flags 0 the constructor's ticks stand, except the
    // two input boxes of a device without inputs.
    if (_ulOldFlags != 0)
    {
        for (int n = 0; n < BOXES; ++n)
            pcGetCheck(n)->setChecked(((_ulOldFlags >> n) & 1u) != 0);
    }
    else if (_pcDevice && _pcDevice->ulGetNumInputs() == 0)
    {
        vEnable(storeInputProcSourcesCheck(), false);
        vEnable(storeInputProcCheck(), false);
    }
    // Run after the ticks are set, since both rules read them; they can still remove a links or
    // groups tick that came from the old flags.
    isSetLinkEnabled();
    isSetGroupEnabled();
}

void RZ8PresetStoringWindowController::isSetLinkEnabled()
{
    // Without a device the box ends up disabled. Both loops stop at the first linked object, and a
    // linked input skips the module loop altogether.
    bool bEnabled = false;
    if (_pcDevice)
    {
        if (storeInputProcCheck()->isChecked())
            for (uint32_t i = 0; i < _pcDevice->ulGetNumInputs() && !bEnabled; ++i)
                bEnabled = _pcDevice->bIsObjectInLinkGroup(i, RZ8_STORE_LINK_KIND_INPUT, -1);
        if (storeModuleProcCheck()->isChecked())
            for (uint32_t m = 0; m < _pcDevice->ulGetNumModuleChannels() && !bEnabled; ++m)
                bEnabled = _pcDevice->bIsObjectInLinkGroup(m, RZ8_STORE_LINK_KIND_MODULE, -1);
    }
    vEnable(storeLinkCheck(), bEnabled);
}

void RZ8PresetStoringWindowController::isSetGroupEnabled()
{
    bool bEnabled = false;
    if (_pcDevice && storeModuleProcCheck()->isChecked())
        for (uint32_t m = 0; m < _pcDevice->ulGetNumModuleChannels() && !bEnabled; ++m)
            bEnabled = _pcDevice->bIsChannelInAnySystemGroup(m, 0);
    vEnable(storeGroupCheck(), bEnabled);
}

// The groups rule does not look at the input box, so only the links rule runs again.
void RZ8PresetStoringWindowController::inputProcPressed()
{
    isSetLinkEnabled();
}

void RZ8PresetStoringWindowController::outputProcPressed()
{
    isSetLinkEnabled();
    isSetGroupEnabled();
}

void RZ8PresetStoringWindowController::okPressed()
{
    _result = ulTickedWord(m_apcChecks);
    vEndAccepted();
}
