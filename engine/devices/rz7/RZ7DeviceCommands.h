#pragma once
// The RZ7 device's commands (references of channel -1, keyed by method): the panel's views and
// channel, names of the device, its channels and presets, presets from the panel with their recall
// options, lock and unlock behind the PIN gate, the GPIO and network-output configuration, the
// network settings editor and its Apply, the family's files through their panels, the unit's one-message
// requests (identify, input failover, factory reset, firmware images), and the firmware window.
//
// Commands that open a window (a question, the PIN dialog, a refusal shown) are run by the core
// without its lock (their parameter rows say so: bAsksUser); they take it with CAskingCommandLock
// and give it up while a window is open. Main thread.

#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"

#include <cstdint>

class CRZ7Device;

class CRZ7DeviceCommands
{
public:
    enum ECommand : int32_t
    {
        CMD_VIEW_EQ = 2,
        CMD_VIEW_DEQ = 3,
        CMD_VIEW_CHANNEL = 9,
        CMD_DEVICE_NAME = 10,
        CMD_FIRMWARE = 11,
        CMD_IDENTIFY = 12,
        CMD_STORE_PRESET = 13,
        CMD_RECALL_PRESET = 14,
        CMD_DELETE_PRESET = 15,
        CMD_START_PRESET_RENAME = 16,
        CMD_RENAME_PRESET = 17,
        CMD_SELECT_PRESET = 18,
        CMD_RECALL_OPTION = 19,
        CMD_CHANNEL_NAME = 21,
        CMD_ROUTING_WIZARD = 22,
        CMD_LOAD_PRESET_FILE = 24,
        CMD_SAVE_PRESET_FILE = 25,
        CMD_RESET_CURRENT = 26,
        CMD_SAVE_LIBRARY_FILE = 28,
        CMD_LOAD_LIBRARY_FILE = 29,
        CMD_FIRMWARE_2 = 30,
        CMD_LOCK = 32,
        CMD_GLOBAL_EQ = 33,
        CMD_PEQ_RESET = 35,
        CMD_GPIO_MODE = 36,
        CMD_INPUT_FAILOVER = 38,
        CMD_NETWORK_OUT_CHANNEL = 40,
        CMD_NETWORK_OUT_SOURCE = 41,
        CMD_GPIO_PRESET = 42,
        CMD_LIBRARY = 43,
        CMD_LIBRARY_MODULE = 44,
        CMD_STATIC_ADDRESS = 45,
        CMD_DHCP = 46,
        CMD_IP_ADDRESS = 47,
        CMD_PREFIX_LENGTH = 48,
        CMD_APPLY_NETWORK = 49,
        CMD_FACTORY_RESET = 50,
        CMD_FIRMWARE_IMAGES = 52,
        CMD_MEASUREMENT = 53,
        // The core's request after the measurement program's list changed or was lost.
        CMD_MEASUREMENT_UPDATE = 1008,
    };

    explicit CRZ7DeviceCommands(CRZ7Device& cDevice);

    // Commands whose rows say they ask the user run asking.
    uint32_t ulExecute(const CParamValue& cValue, CExecuteFlags cFlags);
    // How a command behaves on the devices of a device link: 1 copied to them, 2 neither copied
    // nor refused, 10 refused there ("not executed on linked devices"); channel references 1.
    static uint32_t ulGetParamType(const ParamRef& cRef);

    // Option 0-3: the preset's recall flag bit 0-3 set when off; option 4: bit 4 set when on.
    // Nothing for a preset above 99, an unused one or another option.
    void vSetPresetRecallFlag(uint32_t ulPreset, uint32_t ulOption, bool bOn);
    // Stores and sends the lock word (PIN and mode bits) and the restriction flags; the undo lists
    // are cleared.
    void vLockDevice(uint32_t ulLockWord, uint32_t ulRestrictionFlags);
    // PIN 0, the mode bits kept; sent.
    void vUnlockDevice();

private:
    void vExecuteAsking(const CParamValue& cValue);
    void vShowView(int32_t nView);
    void vRenameDevice(const CParamValue& cValue);
    void vRenameChannel(const CParamValue& cValue, bool bSend);
    void vRenamePreset(const CParamValue& cValue, bool bSend);
    void vRecallOption(const CParamValue& cValue, bool bSend);
    void vRecallSelectedPreset();
    void vSetGPIO(const CParamValue& cValue, bool bSend);
    void vSetNetworkOutput(const CParamValue& cValue);
    void vStartNetworkEdit(bool bStatic);
    void vApplyNetworkSettings();
    void vResetPEQ(const CParamValue& cValue);
    void vQueue(int32_t lMethod, const uint8_t* pchPayload, uint32_t ulLength, int32_t lWaitMs = 30);
    void vQueueWord(int32_t lMethod, uint32_t ulWord);
    // The panel laid out again and shown in its view (the lock changes what it shows).
    void vReshowPanel();
    void vPost(uint32_t ulMessage) const;
    void vSend(uint32_t ulMessage) const;

    CRZ7Device& m_cDevice;
};
