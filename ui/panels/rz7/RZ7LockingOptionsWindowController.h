#pragma once
// The window in which the user chooses what an RZ7 device locked with the restricted control panel
// still allows (the shared restriction options window with the RZ7's bits: the network input matrix
// at 16 and 17, the network outputs at 29 and 30). Every bit of the word has its box on every model.
// It edits a copy of the word and sends nothing: the PIN dialog that opens it keeps the result.

#include "ui/panels/common/RestrictionOptionsWindow.h"

#include <cstdint>

class CDSPDevice;

class RZ7LockingOptionsWindowController : public CRestrictionOptionsWindow
{
public:
    // initWithOptions:
    explicit RZ7LockingOptionsWindowController(uint32_t ulFlags, CDSPDevice* pDevice = nullptr,
                                               QWidget* pParent = nullptr);
    ~RZ7LockingOptionsWindowController() override;

    // The outlet name of bit b ("disableEditInputGainsCheck" ...), "" outside 0-31.
    static const char* pchOutletName(int nBit);

private:
    void windowDidLoad();
};
