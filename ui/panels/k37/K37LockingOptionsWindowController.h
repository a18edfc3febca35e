#pragma once
// The window in which the user chooses what a K37 device locked in restricted-control-panel mode
// still allows (the shared restriction options window with the K37's bits). The AES row shows only
// on types 201 and 202; the sample-rate row not on type 202 nor on the models with lettered outputs.
// A hidden box keeps its bit.

#include "ui/panels/common/RestrictionOptionsWindow.h"

#include <QLabel>

#include <cstdint>

class CDSPDevice;

class K37LockingOptionsWindowController : public CRestrictionOptionsWindow
{
public:
    // initWithOptions:withDevice:
    K37LockingOptionsWindowController(uint32_t ulFlags, CDSPDevice* pDevice, QWidget* pParent = nullptr);
    ~K37LockingOptionsWindowController() override;

    // The outlet name of bit b ("disableEditInputGainsCheck" ...).
    static const char* pchOutletName(int nBit);
    QLabel* labelAES() const { return pcGetDeviceLabel(30); }
    QLabel* labelSampleRate() const { return pcGetDeviceLabel(29); }

private:
    void windowDidLoad();
};
