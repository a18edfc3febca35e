#pragma once
// The window in which the user chooses what a K37 device locked in restricted-control-panel mode
// still allows: one check box per bit of the 32-bit restriction-flags word, a ticked box meaning
// the item is disabled. OK hands back the word the boxes make; Cancel the word it was given. The
// AES row shows only on types 201 and 202; the sample-rate row not on type 202 nor on the models
// with lettered outputs. A hidden box keeps its bit.

#include "ui/panels/common/OptionsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

#include <array>
#include <cstdint>

class CDSPDevice;

class K37LockingOptionsWindowController : public COptionsWindow
{
public:
    // initWithOptions:withDevice:
    K37LockingOptionsWindowController(uint32_t ulFlags, CDSPDevice* pDevice, QWidget* pParent = nullptr);
    ~K37LockingOptionsWindowController() override;

    void okPressed() override;
    uint32_t result() const { return _result; }
    void setResult(uint32_t ulResult) { _result = ulResult; }

    // The box of bit b (0-31), and its outlet name ("disableEditInputGainsCheck" ...).
    QCheckBox* pcGetCheck(int nBit) const { return m_apcChecks[static_cast<size_t>(nBit)]; }
    static const char* pchOutletName(int nBit);
    QLabel* labelAES() const { return _labelAES; }
    QLabel* labelSampleRate() const { return _labelSampleRate; }
    // ---- Members
    uint32_t _ulRestrictionFlags;
    CDSPDevice* _pcDevice;
    uint32_t _result;

private:
    void windowDidLoad();

    std::array<QPointer<QCheckBox>, 32> m_apcChecks;
    QPointer<QLabel> _labelAES;
    QPointer<QLabel> _labelSampleRate;
};
