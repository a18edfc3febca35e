#pragma once
// The RZ6 device's commands (references of channel -1, keyed by method): names, presets from the
// panel, recall options, input and output modes, lock and unlock behind the PIN gate, the network
// settings editor and its Apply, the firmware images request, the force-flat confirmations, and the
// firmware, file and FIR windows.
// Commands that open a window (a question, the PIN dialog, a refusal shown) are run by the core
// without its lock (their parameter rows say so: bAsksUser); they take it with CAskingCommandLock and give it
// up while a window is open. Main thread.

#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"

#include <cstdint>
#include <memory>

class CPINGate;
class CRZ6Device;

class CRZ6DeviceCommandSet
{
public:
    explicit CRZ6DeviceCommandSet(CRZ6Device& cDevice);
    ~CRZ6DeviceCommandSet();

    // Commands whose rows say they ask the user run asking (vExecuteAsking).
    uint32_t ulExecute(const CParamValue& cValue, CExecuteFlags cFlags);

    // Option 0-3: the preset's recall flag bit 0-3 set when off (kept); option 4: bit 4 set when on.
    // Nothing for a preset above 99 or an unused one.
    void vSetRecallOption(uint32_t ulPreset, uint32_t ulOption, bool bOn);
    // Stores and sends the lock word and the restriction flags (the undo lists are cleared).
    void vLockDevice(uint32_t ulLockCode, uint32_t ulRestrictionFlags);
    // PIN 0, lock mode kept; sent.
    void vUnlockDevice();
    // The control panel's gate: true when the unit's lock lets it open, or the PIN asked was right
    // (the PIN gate counts wrong ones).
    bool bMayOpenPanel();

private:
    void vExecuteAsking(const CParamValue& cValue, CExecuteFlags cFlags);
    // Firmware, file and FIR commands: each opens its windows and hands on what they chose.
    void vExecuteWindowCommand(int32_t lCommand);
    void vQueueWords(int32_t lMethod, std::initializer_list<int32_t> words);
    void vRenamePreset(const CParamValue& cValue, bool bSend);
    void vOpenNetworkEditor(bool bOpen);
    void vApplyNetworkSettings();
    // The panel shows the view again (its current one, laid out again, for -1).
    void vReshowPanel(int32_t nView) const;
    void vPostPanel(uint32_t ulMessage) const;
    void vPost(uint32_t ulMessage) const;

    CRZ6Device& m_cDevice;
    std::unique_ptr<CPINGate> m_pcPINGate;
};
