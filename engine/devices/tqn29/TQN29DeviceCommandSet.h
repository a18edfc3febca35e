#pragma once
// The TQN29 device's commands (references of channel -1, keyed by method): views and the selected
// output, names, presets from the panel, recall options, switch bits, lock and unlock behind the PIN
// gate, the network settings editor and its Apply, the contact inputs, force flat, the firmware
// windows and the firmware-image requests.
// Commands that open a window (a question, the PIN dialog, a refusal shown) are run by the core
// without its lock (their parameter rows say so: bAsksUser); they take it with CAskingCommandLock and
// give it up while a window is open. Main thread, or the comms thread for a peer's or a unit's copy.

#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"

#include <cstdint>
#include <initializer_list>

class CTQN29Device;

class CTQN29DeviceCommandSet
{
public:
    // Command numbers of the panel (ulMthd of a device reference).
    enum ECommand : int32_t
    {
        CMD_VIEW_OUTPUTS_1_8 = 0,
        CMD_VIEW_OUTPUTS_9_16 = 1,
        CMD_VIEW_EQ = 2,
        CMD_VIEW_MATRIX = 3,
        CMD_VIEW_PRESETS = 4,
        CMD_VIEW_SYSTEM = 5,
        CMD_VIEW_ALL_OUTPUTS = 6,
        CMD_SELECT_OUTPUT = 7,
        CMD_DEVICE_NAME = 8,
        CMD_FIRMWARE = 9,
        CMD_IDENTIFY = 10,
        CMD_STORE = 11,
        CMD_RECALL_SELECTED = 12,
        CMD_DELETE = 13,
        CMD_RENAME = 14,
        CMD_PRESET_NAME = 15,
        CMD_SELECT_PRESET = 16,
        CMD_RECALL_OPTION = 17,
        CMD_OUTPUT_NAME = 19,
        CMD_OPEN_PRESET_FILE = 22,
        CMD_SAVE_PRESET_FILE = 23,
        CMD_LINKING = 20,
        CMD_RESET = 24,
        CMD_SWITCH_BIT = 25,
        CMD_SAVE_LIBRARY_FILE = 26,
        CMD_OPEN_LIBRARY_FILE = 27,
        CMD_FIRMWARE_2 = 28,
        CMD_LOCK = 30,
        CMD_GLOBAL_EQ = 31,
        CMD_FORCE_FLAT = 33,
        CMD_GPIO_FUNCTION = 34,
        CMD_LOCK_2 = 36,
        CMD_RECALL_PRESET = 37,
        CMD_GPIO_PRESET = 38,
        CMD_LIBRARY = 39,
        CMD_MODULE_DATA = 40,
        CMD_NETWORK_EDITOR = 41,
        CMD_IP_ADDRESS = 42,
        CMD_DHCP = 43,
        CMD_PREFIX = 44,
        CMD_APPLY_NETWORK = 45,
        CMD_FACTORY_RESET = 46,
        CMD_FIRMWARE_IMAGES = 48,
        CMD_MEASUREMENT = 49,
        CMD_MEASUREMENT_UPDATE = 1008,
    };
    // The list selection command names the preset list by this first extra word.
    static constexpr int32_t PRESET_LIST = 30;

    explicit CTQN29DeviceCommandSet(CTQN29Device& cDevice);

    uint32_t ulExecute(const CParamValue& cValue, CExecuteFlags cFlags);

    // The preset's recall flag (option 0-3: bit set when off; option 4: bit 4 set when on); nothing
    // for a preset outside the thirty or an unused one.
    void vSetRecallFlag(uint32_t ulPreset, uint32_t ulOption, bool bOn);
    // Stores and sends the lock word and the restriction word (the undo lists are cleared).
    void vLockDevice(uint32_t ulLockCode, uint32_t ulLockOptions);
    // PIN 0, the lock's option bits kept; sent.
    void vUnlockDevice();

private:
    void vExecuteAsking(const CParamValue& cValue);
    void vShowView(int32_t nView);
    void vRenamePreset(const CParamValue& cValue, bool bSend);
    void vSetOutputName(const CParamValue& cValue, bool bSend);
    void vSetContactInput(const CParamValue& cValue, bool bSend);
    void vOpenNetworkEditor(bool bOpen);
    void vApplyNetworkSettings();
    void vQueueWords(int32_t lMethod, std::initializer_list<int32_t> words, int32_t lWaitMs = 30);
    // The panel laid out again and shown on its view (its current one for -1).
    void vReshowPanel(int32_t nView) const;
    void vPost(uint32_t ulMessage) const;

    CTQN29Device& m_cDevice;
};
