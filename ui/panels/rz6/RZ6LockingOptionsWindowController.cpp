/*
 * Fills the shared restriction options window with the RZ6's 32 restriction bits.
 * s_apszRZ6LockOutlets names the check box of each bit and cRZ6LockLayout arranges the same bits
 * into rows, so a bit number must mean the same thing in both. The constructor hands the layout to
 * the base class and then runs windowDidLoad, which fills the boxes and hides the AES row on
 * models that bRZ6HasAES turns down.
 */
#include "ui/panels/rz6/RZ6LockingOptionsWindowController.h"

#include "core/DSPDevice.h"

namespace
{
// The position in the table is the bit number, so inserting or moving a name shifts the meaning of
// the bits after it. Entry 16, for example, is the edit box of the inputs' graphic EQ.
const char* const s_apszRZ6LockOutlets[32] = {
    "disableEditInputGainsCheck",     "disableViewInputGainsCheck",  "disableEditInputEQCheck",
    "disableViewInputEQCheck",        "disableEditInputDEQCheck",    "disableViewInputDEQCheck",
    "disableEditInputDelayCheck",     "disableViewInputDelayCheck",  "disableEditInputCompCheck",
    "disableViewInputCompCheck",      "disableEditMatrixCheck",      "disableViewMatrixCheck",
    "disableEditOutputGainsCheck",    "disableViewOutputGainsCheck", "disableEditOutputEQCheck",
    "disableViewOutputEQCheck",       "disableEditInputGEQCheck",    "disableViewInputGEQCheck",
    "disableEditOutputDelayCheck",    "disableViewOutputDelayCheck", "disableEditOutputLimitersCheck",
    "disableViewOutputLimitersCheck", "disableViewInputPhaseCheck",  "disableViewOutputPhaseCheck",
    "disableEditOutputMutesCheck",    "disableViewOutputMutesCheck", "disablePresetStoreCheck",
    "disablePresetRecallCheck",       "disableRoutingWizardCheck",   "disableEditOutputFIRCheck",
    "disableEditAESConfigCheck",      "disableOpenSaveFilesCheck",
};

const CRestrictionOptionsWindow::SLayout& cRZ6LockLayout()
{
    // A row gives its caption, then the edit bit and the view bit. -1 stands where there is no
    // edit bit, as for Polarity, which has only view bit 22 or 23. Rows need not follow bit order:
    // Graphic EQ (16, 17) comes before Delays (6, 7).
    static const CRestrictionOptionsWindow::SLayout s_cLayout{s_apszRZ6LockOutlets,
                                                              {{"Gains", 0, 1},
                                                               {"EQ", 2, 3},
                                                               {"Dynamic EQ", 4, 5},
                                                               {"Graphic EQ", 16, 17},
                                                               {"Delays", 6, 7},
                                                               {"Compressors", 8, 9},
                                                               {"Polarity", -1, 22}},
                                                              {{"Matrix", 10, 11}},
                                                              {{"Gains", 12, 13},
                                                               {"EQ", 14, 15},
                                                               {"Delays", 18, 19},
                                                               {"Limiters", 20, 21},
                                                               {"Polarity", -1, 23},
                                                               {"Mutes", 24, 25}},
                                                              {{"Disable Preset Store", 26},
                                                               {"Disable Preset Recall", 27},
                                                               {"Disable Routing Wizard", 28},
                                                               {"Disable Output FIR Configuration Edit", 29},
                                                               {"Disable AES Configuration Edit", 30},
                                                               {"Disable Opening and Saving Files", 31}}};
    return s_cLayout;
}

// The models whose inputs and outputs take AES.
bool bRZ6HasAES(int32_t lModel)
{
    // 319 falls between the two ranges and so counts as a model without AES.
    return lModel == 301 || lModel == 305 || (lModel >= 311 && lModel <= 318) ||
           (lModel >= 320 && lModel <= 324);
}
} // namespace

const char* RZ6LockingOptionsWindowController::pchOutletName(int nBit)
{
    // The range test comes first, so -1 or 32 gives an empty string instead of a read outside the
    // table.
    return nBit >= 0 && nBit < 32 ? s_apszRZ6LockOutlets[nBit] : "";
}

RZ6LockingOptionsWindowController::RZ6LockingOptionsWindowController(uint32_t ulFlags, CDSPDevice* pDevice,
                                                                     QWidget* pParent)
    : CRestrictionOptionsWindow("RZ6LockingOptionsWindowController", cRZ6LockLayout(), ulFlags, pDevice,
                                pParent)
{
    windowDidLoad();
}

RZ6LockingOptionsWindowController::~RZ6LockingOptionsWindowController() = default;

void RZ6LockingOptionsWindowController::windowDidLoad()
{
    vFillChecks();
    // Without a device the model counts as 0, which matches no AES model, so the row is hidden
    // then too.
    if (!bRZ6HasAES(_pcDevice ? _pcDevice->m_ulModelId : 0))
        vHideDeviceRow(30);
}
