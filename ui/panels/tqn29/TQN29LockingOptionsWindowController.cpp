/*
 * Sets up the shared restriction options window for this family: a table ties each bit to an
 * outlet name, and a layout groups the bits under their captions. The constructor passes both to
 * the base class and then calls windowDidLoad, which fills the boxes and hides the ones above the
 * family's bits. On OK the base handles the press first, and the result is then cut down to the
 * family's bits.
 */
#include "ui/panels/tqn29/TQN29LockingOptionsWindowController.h"

namespace
{
// The position in the table is the bit number in the restriction word, so moving an entry changes
// which bit its box stands for.
const char* const s_apszTQN29LockOutlets[32] = {
    "disableEditOutputGainsCheck",
    "disableViewOutputGainsCheck",
    "disableEditOutputEQCheck",
    "disableViewOutputEQCheck",
    "disableEditNetworkMatrixCheck",
    "disableViewNetworkMatrixCheck",
    "disableEditOutputDelayCheck",
    "disableViewOutputDelayCheck",
    "disableEditOutputLimitersCheck",
    "disableViewOutputLimitersCheck",
    "disableViewOutputPhaseCheck",
    "disableEditOutputMutesCheck",
    "disableViewOutputMutesCheck",
    "disablePresetStoreCheck",
    "disablePresetRecallCheck",
    "disableRoutingWizardCheck",
    "disableOpenSaveFilesCheck",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

const CRestrictionOptionsWindow::SLayout& cTQN29LockLayout()
{
    // The numbers are bits and have to agree with the table above. Where there are two, the edit
    // bit comes first and the view bit second: Gains uses 0 and 1. Polarity has a view bit, 10,
    // but no edit bit, hence -1. Being static, the layout outlives each window that refers to it.
    static const CRestrictionOptionsWindow::SLayout s_cLayout{s_apszTQN29LockOutlets,
                                                              {},
                                                              {{"Network Matrix", 4, 5}},
                                                              {{"Gains", 0, 1},
                                                               {"EQ", 2, 3},
                                                               {"Delays", 6, 7},
                                                               {"Limiters", 8, 9},
                                                               {"Polarity", -1, 10},
                                                               {"Mutes", 11, 12}},
                                                              {{"Disable Preset Store", 13},
                                                               {"Disable Preset Recall", 14},
                                                               {"Disable Linking", 15},
                                                               {"Disable Opening and Saving Files", 16}}};
    return s_cLayout;
}

// With 17 bits this is 0x1FFFF, bits 0 to 16.
constexpr uint32_t TQN29_RESTRICTION_MASK =
    (1u << TQN29LockingOptionsWindowController::TQN29_RESTRICTION_BITS) - 1;
} // namespace

const char* TQN29LockingOptionsWindowController::pchOutletName(int nBit)
{
    // The range check keeps a negative bit, or one of 32 and more, from reading outside the table.
    // Callers get a string in either case, not null.
    return nBit >= 0 && nBit < 32 ? s_apszTQN29LockOutlets[nBit] : "";
}

TQN29LockingOptionsWindowController::TQN29LockingOptionsWindowController(uint32_t ulFlags, QWidget* pParent)
    : CRestrictionOptionsWindow("TQN29LockingOptionsWindowController", cTQN29LockLayout(), ulFlags, nullptr,
                                pParent)
{
    windowDidLoad();
}

TQN29LockingOptionsWindowController::~TQN29LockingOptionsWindowController() = default;

void TQN29LockingOptionsWindowController::windowDidLoad()
{
    vFillChecks();
    // The bits the family does not use have no box on the window.
    for (int b = static_cast<int>(TQN29_RESTRICTION_BITS); b < 32; ++b)
        pcGetCheck(b)->setVisible(false);
}

void TQN29LockingOptionsWindowController::okPressed()
{
    CRestrictionOptionsWindow::okPressed();
    // Hidden boxes can still stand for bits set in the word that was passed in, so those bits are
    // cleared here: 0xFFFFFFFF would become 0x1FFFF.
    setResult(result() & TQN29_RESTRICTION_MASK);
}
