/*
 * Sets up the K37's restriction window by handing the shared base class a fixed table of 32 check
 * box names and a layout that refers to them by bit number. The base constructor receives the
 * table, the flags and the device first; windowDidLoad then has the boxes filled and hides the
 * device rows that do not apply to the model.
 */
#include "ui/panels/k37/K37LockingOptionsWindowController.h"

#include "core/DSPDevice.h"

#include <QCheckBox>

namespace
{
// The position in this table is the bit number, and the layout below, pchOutletName and the row
// numbers in windowDidLoad all count on it. Moving an entry would tie a box to another bit; bit
// 10, for example, is disableEditMatrixCheck.
const char* const kOutlets[32] = {
    "disableEditInputGainsCheck",     "disableViewInputGainsCheck",  "disableEditInputEQCheck",
    "disableViewInputEQCheck",        "disableEditInputDEQCheck",    "disableViewInputDEQCheck",
    "disableEditInputDelayCheck",     "disableViewInputDelayCheck",  "disableEditInputCompCheck",
    "disableViewInputCompCheck",      "disableEditMatrixCheck",      "disableViewMatrixCheck",
    "disableEditOutputGainsCheck",    "disableViewOutputGainsCheck", "disableEditOutputEQCheck",
    "disableViewOutputEQCheck",       "disableEditOutputDEQCheck",   "disableViewOutputDEQCheck",
    "disableEditOutputDelayCheck",    "disableViewOutputDelayCheck", "disableEditOutputLimitersCheck",
    "disableViewOutputLimitersCheck", "disableViewInputPhaseCheck",  "disableViewOutputPhaseCheck",
    "disableEditOutputMutesCheck",    "disableViewOutputMutesCheck", "disablePresetStoreCheck",
    "disablePresetRecallCheck",       "disableRoutingWizardCheck",   "disableSampleRateChangeCheck",
    "disableEditAESConfigCheck",      "disableOpenSaveFilesCheck",
};

const CRestrictionOptionsWindow::SLayout& cK37LockLayout()
{
    // Each row of the input, matrix and output groups gives its label, then its edit bit and its
    // view bit; -1 means there is no such box, as for Polarity, which has only a view bit. The
    // last group gives one bit per row.
    static const CRestrictionOptionsWindow::SLayout s_cLayout{kOutlets,
                                                              {{"Gains", 0, 1},
                                                               {"EQ", 2, 3},
                                                               {"Dynamic EQ", 4, 5},
                                                               {"Delays", 6, 7},
                                                               {"Compressors", 8, 9},
                                                               {"Polarity", -1, 22}},
                                                              {{"Matrix", 10, 11}},
                                                              {{"Gains", 12, 13},
                                                               {"EQ", 14, 15},
                                                               {"Dynamic EQ", 16, 17},
                                                               {"Delays", 18, 19},
                                                               {"Limiters", 20, 21},
                                                               {"Polarity", -1, 23},
                                                               {"Mutes", 24, 25}},
                                                              {{"Disable Preset Store", 26},
                                                               {"Disable Preset Recall", 27},
                                                               {"Disable Routing Wizard", 28},
                                                               {"Disable Sample Rate Change", 29},
                                                               {"Disable AES Configuration Edit", 30},
                                                               {"Disable Opening and Saving Files", 31}}};
    return s_cLayout;
}
} // namespace

const char* K37LockingOptionsWindowController::pchOutletName(int nBit)
{
    // A bit outside 0 to 31 gives an empty string, not a null pointer.
    return nBit >= 0 && nBit < 32 ? kOutlets[nBit] : "";
}

K37LockingOptionsWindowController::K37LockingOptionsWindowController(uint32_t ulFlags, CDSPDevice* pDevice,
                                                                     QWidget* pParent)
    : CRestrictionOptionsWindow("K37LockingOptionsWindowController", cK37LockLayout(), ulFlags, pDevice,
                                pParent)
{
    windowDidLoad();
}

K37LockingOptionsWindowController::~K37LockingOptionsWindowController() = default;

void K37LockingOptionsWindowController::windowDidLoad()
{
    vFillChecks();
    // Without a device the type is 0, so the AES row is hidden and the sample rate row stays.
    const int32_t lType = _pcDevice ? _pcDevice->m_ulModelId : 0;
    // Rows are named by their bit, not by their place in the window: 30 is the AES row and 29 the
    // sample rate row. Type 202 therefore keeps the first and loses the second, while type 201
    // keeps both unless it has lettered outputs.
    if (lType != 201 && lType != 202)
        vHideDeviceRow(30);
    if (lType == 202 || (_pcDevice && _pcDevice->bHasLetteredOutputs()))
        vHideDeviceRow(29);
}
