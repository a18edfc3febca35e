/*
 * Gives the shared restriction options window the names and grouping of the RZ7's 32 lock bits.
 * The name table and the layout both go by bit number, so they have to agree with each other. The
 * constructor hands the layout and the flag word to the base class and then has the boxes filled,
 * so the window is complete once constructed.
 */
#include "ui/panels/rz7/RZ7LockingOptionsWindowController.h"

#include "core/DSPDevice.h"

namespace
{
// A name's position is its bit number, so the order is fixed: index 16 is
// "disableEditNetworkInMatrixCheck". Moving an entry would put its name on another bit, while the
// numbers in the layout below would stay as they are.
const char* const s_apszRZ7LockOutlets[32] = {
    "disableEditInputGainsCheck",     "disableViewInputGainsCheck",      "disableEditInputEQCheck",
    "disableViewInputEQCheck",        "disableEditInputDEQCheck",        "disableViewInputDEQCheck",
    "disableEditInputDelayCheck",     "disableViewInputDelayCheck",      "disableEditInputCompCheck",
    "disableViewInputCompCheck",      "disableEditLocalMatrixCheck",     "disableViewLocalMatrixCheck",
    "disableEditOutputGainsCheck",    "disableViewOutputGainsCheck",     "disableEditOutputEQCheck",
    "disableViewOutputEQCheck",       "disableEditNetworkInMatrixCheck", "disableViewNetworkMatrixInCheck",
    "disableEditOutputDelayCheck",    "disableViewOutputDelayCheck",     "disableEditOutputLimitersCheck",
    "disableViewOutputLimitersCheck", "disableViewInputPhaseCheck",      "disableViewOutputPhaseCheck",
    "disableEditOutputMutesCheck",    "disableViewOutputMutesCheck",     "disablePresetStoreCheck",
    "disablePresetRecallCheck",       "disableRoutingWizardCheck",       "disableEditNetworkOutCheck",
    "disableViewNetworkOutCheck",     "disableOpenSaveFilesCheck",
};

const CRestrictionOptionsWindow::SLayout& cRZ7LockLayout()
{
    // Each row gives a title, its edit bit and its view bit; -1 marks a row with no edit bit, as
    // for Polarity. The last group holds single bits.
    static const CRestrictionOptionsWindow::SLayout s_cLayout{
        s_apszRZ7LockOutlets,
        {{"Gains", 0, 1},
         {"EQ", 2, 3},
         {"Dynamic EQ", 4, 5},
         {"Delays", 6, 7},
         {"Compressors", 8, 9},
         {"Polarity", -1, 22}},
        {{"Local Matrix", 10, 11}, {"Network Input Matrix", 16, 17}},
        {{"Gains", 12, 13},
         {"EQ", 14, 15},
         {"Delays", 18, 19},
         {"Limiters", 20, 21},
         {"Polarity", -1, 23},
         {"Mutes", 24, 25},
         {"Network Outputs", 29, 30}},
        {{"Disable Preset Store", 26},
         {"Disable Preset Recall", 27},
         {"Disable Routing Wizard", 28},
         {"Disable Opening and Saving Files", 31}}};
    return s_cLayout;
}
} // namespace

const char* RZ7LockingOptionsWindowController::pchOutletName(int nBit)
{
    // The range check comes before the lookup, so -1 or 32 gives "" and does not read outside the
    // table.
    return nBit >= 0 && nBit < 32 ? s_apszRZ7LockOutlets[nBit] : "";
}

RZ7LockingOptionsWindowController::RZ7LockingOptionsWindowController(uint32_t ulFlags, CDSPDevice* pDevice,
                                                                     QWidget* pParent)
    : CRestrictionOptionsWindow("TQW57LockingOptionsWindowController", cRZ7LockLayout(), ulFlags, pDevice,
                                pParent)
{
    // Runs in the body, when the base class already has its layout and flags.
    windowDidLoad();
}

RZ7LockingOptionsWindowController::~RZ7LockingOptionsWindowController() = default;

void RZ7LockingOptionsWindowController::windowDidLoad()
{
    vFillChecks();
}
