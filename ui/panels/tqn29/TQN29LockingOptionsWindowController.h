#pragma once
// The window in which the user chooses what a TQN29 device locked with the restricted control panel
// still allows: the shared restriction options window with the family's seventeen bits (edit and view
// of the output gains, EQ, network matrix, delays and limiters, the polarity and mute views and
// edits, preset store and recall, the linking window and files). Bits 17-31 have no box: OK hands
// them back clear, Cancel hands back the word as it was given.

#include "ui/panels/common/RestrictionOptionsWindow.h"

#include <cstdint>

class TQN29LockingOptionsWindowController : public CRestrictionOptionsWindow
{
public:
    static constexpr uint32_t TQN29_RESTRICTION_BITS = 17;

    // initWithOptions:
    explicit TQN29LockingOptionsWindowController(uint32_t ulFlags, QWidget* pParent = nullptr);
    ~TQN29LockingOptionsWindowController() override;

    // The outlet name of bit b ("disableEditOutputGainsCheck" ...; empty above bit 16).
    static const char* pchOutletName(int nBit);
    void okPressed() override;

private:
    void windowDidLoad();
};
