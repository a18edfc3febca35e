#pragma once
// The touch remote's device-level parameters (channel -1, the method is the id) as rows of the
// family base's parameter table: every command of the remote's panel (settings, panes and their
// editors, users, timed presets, the network editor) and the values its controls read. Every id up
// to the last command has a row (those of list controls that keep their own selection do nothing);
// ids beyond it are no parameter of this table.

#include "devices/common/ParameterTable.h"

#include <cstdint>
#include <functional>

class CHB6Device;

enum EHB6Param : int32_t
{
    HB6_PARAM_DEVICE_NAME = 0,
    HB6_PARAM_UPGRADE_FIRMWARE = 1,
    HB6_PARAM_FLASH_ID = 2,
    HB6_PARAM_DELETE_PANE = 6,
    HB6_PARAM_BEGIN_RENAME_PANE = 7,
    HB6_PARAM_RENAME_PANE = 8,
    HB6_PARAM_SELECTED_PANE = 9,
    HB6_PARAM_PANE_COUNT = 10,
    HB6_PARAM_PANE_NAME = 11,
    HB6_PARAM_ADD_PRESET_TARGET = 14,
    HB6_PARAM_REMOVE_PRESET_TARGET = 15,
    HB6_PARAM_ADD_GAIN_TARGET = 18,
    HB6_PARAM_REMOVE_GAIN_TARGET = 19,
    HB6_PARAM_GAIN_MAX = 20,
    HB6_PARAM_GAIN_MIN = 21,
    HB6_PARAM_ADD_ROUTING_TARGET = 24,
    HB6_PARAM_REMOVE_ROUTING_TARGET = 25,
    HB6_PARAM_ROUTING_MUTE_STATE = 26,
    HB6_PARAM_SET_SCREENSAVER = 27,
    HB6_PARAM_SCREENSAVER_TIMEOUT = 28,
    HB6_PARAM_DISPLAY_OFF_TIMEOUT = 29,
    HB6_PARAM_LOCK = 30,
    HB6_PARAM_GAIN_DISPLAY_OFFSET = 31,
    HB6_PARAM_GAIN_STEP = 32,
    HB6_PARAM_GAIN_AS_PERCENTAGE = 33,
    HB6_PARAM_GAIN_MIN_MUTES = 34,
    HB6_PARAM_ADD_SOURCE_OUTPUT = 38,
    HB6_PARAM_REMOVE_SOURCE_OUTPUT = 39,
    HB6_PARAM_ADD_STATE_SOURCE = 42,
    HB6_PARAM_REMOVE_STATE_SOURCE = 43,
    HB6_PARAM_SELECTED_SOURCE_STATE = 44,
    HB6_PARAM_ADD_SOURCE_STATE = 45,
    HB6_PARAM_REMOVE_SOURCE_STATE = 46,
    HB6_PARAM_SOURCE_STATE_NAME = 48,
    HB6_PARAM_MOVE_PANE = 49,
    HB6_PARAM_MOVE_GAIN_TARGET = 50,
    HB6_PARAM_ADD_USER = 51,
    HB6_PARAM_DELETE_USER = 52,
    HB6_PARAM_USER_NAME = 54,
    HB6_PARAM_SELECTED_USER = 55,
    HB6_PARAM_USER_COUNT = 56,
    HB6_PARAM_ADD_PANE = 57,
    HB6_PARAM_ORIENTATION_LEFT = 58,
    HB6_PARAM_ORIENTATION_VERTICAL = 59,
    HB6_PARAM_ORIENTATION_RIGHT = 60,
    HB6_PARAM_USER_PIN = 61,
    HB6_PARAM_PANE_USER_ACCESS = 62,
    HB6_PARAM_IP_BUTTON_ENABLED = 64,
    HB6_PARAM_IP_BUTTON_FORMAT = 65,
    HB6_PARAM_IP_BUTTON_ADDRESS = 66,
    HB6_PARAM_IP_BUTTON_PORT = 67,
    HB6_PARAM_IP_BUTTON_DATA = 68,
    HB6_PARAM_IP_BUTTON_LABEL = 69,
    HB6_PARAM_PANE_COLOUR = 70,
    HB6_PARAM_SET_DEVICE_TIME = 71,
    HB6_PARAM_BEZEL_FOLLOWS_PANE = 72,
    HB6_PARAM_IP_BUTTON_PROTOCOL = 73,
    HB6_PARAM_BEZEL_COLOUR = 74,
    HB6_PARAM_VIEW_PANES = 75,
    HB6_PARAM_VIEW_TIMED_PRESETS = 76,
    HB6_PARAM_VIEW_SETTINGS = 77,
    HB6_PARAM_ADD_TIMED_PRESET_TARGET = 80,
    HB6_PARAM_REMOVE_TIMED_PRESET_TARGET = 81,
    HB6_PARAM_SELECTED_TIMED_PRESET = 82,
    HB6_PARAM_RENAME_TIMED_PRESET = 83,
    HB6_PARAM_TIMED_PRESET_ENABLED = 84,
    HB6_PARAM_TIMED_PRESET_NAME = 85,
    HB6_PARAM_TIMED_PRESET_COUNT = 86,
    HB6_PARAM_SET_EVE_FLASH_FILE = 87,
    HB6_PARAM_SEND_RTC_FREQUENCY = 88,
    HB6_PARAM_RTC_FREQUENCY = 89,
    HB6_PARAM_TIMED_PRESET_HOUR = 90,
    HB6_PARAM_TIMED_PRESET_MINUTE = 91,
    HB6_PARAM_TIMED_PRESET_DAY = 92, // 92 + d, d = 0..6
    HB6_PARAM_DST_ENABLE = 99,
    HB6_PARAM_DST_REGION = 100,
    HB6_PARAM_BEZEL_OFF_TIMEOUT = 101,
    HB6_PARAM_SET_LOGO = 102,
    HB6_PARAM_KVX_GAIN_DISPLAY_OFFSET = 105,
    HB6_PARAM_KVX_GAIN_STEP = 106,
    HB6_PARAM_KVX_GAIN_AS_PERCENTAGE = 107,
    HB6_PARAM_KVX_GAIN_MIN_MUTES = 108,
    HB6_PARAM_KVX_GAIN_SUBZONE = 109,
    HB6_PARAM_SELECTED_KVX_STATE = 110,
    HB6_PARAM_ADD_KVX_STATE = 111,
    HB6_PARAM_REMOVE_KVX_STATE = 112,
    HB6_PARAM_ADD_KVX_CHANNEL_TARGET = 113,
    HB6_PARAM_REMOVE_KVX_CHANNEL_TARGET = 114,
    HB6_PARAM_KVX_STATE_NAME = 115,
    HB6_PARAM_KVX_GAIN_TARGET_TEXT = 116,
    HB6_PARAM_ADD_KVX_GAIN_TARGET = 117,
    HB6_PARAM_REMOVE_KVX_GAIN_TARGET = 118,
    HB6_PARAM_KVX_GAIN_TARGET_CHANNEL = 119,
    HB6_PARAM_KVX_GAIN_TARGET_ADDRESS = 120,
    HB6_PARAM_KVX_SOURCE_TARGET_TEXT = 121,
    HB6_PARAM_KVX_SOURCE_TARGET_FIELD = 122,
    HB6_PARAM_ADVANCED_IP = 123,
    HB6_PARAM_DHCP = 124,
    HB6_PARAM_SUBNET_PREFIX = 125,
    HB6_PARAM_IP_ADDRESS = 126,
    HB6_PARAM_APPLY_IP_SETTINGS = 127,
    HB6_PARAM_ONLINE_STATE = 128,
    HB6_PARAM_ADD_GF_STATE_SOURCE = 136,
    HB6_PARAM_REMOVE_GF_STATE_SOURCE = 137,
    HB6_PARAM_SELECTED_GF_STATE = 138,
    HB6_PARAM_ADD_GF_STATE = 139,
    HB6_PARAM_REMOVE_GF_STATE = 140,
    HB6_PARAM_GF_STATE_NAME = 142,
    HB6_PARAM_GF_CHANNEL_TREE = 143,
    HB6_PARAM_GF_SOURCE_TYPE = 144,
    HB6_PARAM_GF_SOURCE_CHANNEL = 145,
    HB6_PARAM_LAST_COMMAND = 145,
    // Told to peers after a paste, so that they read the whole remote again.
    HB6_PARAM_SETTINGS_PASTED = 1009,
};

class CHB6ParameterTable
{
public:
    static const CParameterTable& cGet();
    // Whether peers get a change of the id (the rows take it from here).
    static bool bIsSharedId(int32_t lId);

    using FnGet = std::function<CParamValue(CHB6Device&, const ParamRef&)>;
    // Applies a change; true when anything changed.
    using FnApply = std::function<bool(CHB6Device&, const CParamValue&)>;
    // A row of one id: its read (null: no answer) and its change (null: read only), shared with peers
    // as bIsSharedId says.
    static void vAddRow(CParameterTable& t, const char* pszName, int32_t lId, int32_t lKind, FnGet fnGet,
                        FnApply fnApply, uint32_t ulFlags = 0);

    // The rows of the pane editors, and of users, timed presets and the network editor
    // (HB6PaneParameters.cpp, HB6EditorParameters.cpp).
    static void vAddPaneRows(CParameterTable& t);
    static void vAddEditorRows(CParameterTable& t);
};
