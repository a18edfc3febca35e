#pragma once
// The window in which the user chooses what an RZ6 device locked with the restricted control panel
// still allows (the shared restriction options window with the RZ6's bits: the inputs' graphic EQ at
// 16 and 17, the outputs' FIR configuration at 29). The AES row shows only on the models whose
// inputs and outputs take AES (301, 305, 311-318, 320-324); a hidden box keeps its bit.

#include "ui/panels/common/RestrictionOptionsWindow.h"

#include <QLabel>

#include <cstdint>

class CDSPDevice;

class RZ6LockingOptionsWindowController : public CRestrictionOptionsWindow
{
public:
    // initWithOptions:withDevice:
    RZ6LockingOptionsWindowController(uint32_t ulFlags, CDSPDevice* pDevice, QWidget* pParent = nullptr);
    ~RZ6LockingOptionsWindowController() override;

    // The outlet name of bit b ("disableEditInputGainsCheck" ...).
    static const char* pchOutletName(int nBit);
    QLabel* labelAES() const { return pcGetDeviceLabel(30); }

private:
    void windowDidLoad();
};
