#pragma once
// The button remote's device-level parameters (channel -1, the method is the id) as rows of the
// family base's parameter table: every command of the remote's panel (settings, pages and their
// editors, the network editor) and the values its controls read. Every id up to the last command has
// a row (those of list controls that keep their own selection, and the unused ones, do nothing); ids
// beyond it are no parameter of this table, except the paste notice told to peers.

#include "devices/common/ParameterTable.h"

#include <cstdint>

enum EPXRParam : int32_t
{
    PXR_PARAM_DEVICE_NAME = 0,
    PXR_PARAM_UPGRADE_FIRMWARE = 1,
    PXR_PARAM_FLASH_ID = 2,
    PXR_PARAM_DELETE_PAGE = 6,
    PXR_PARAM_BEGIN_RENAME_PAGE = 7,
    PXR_PARAM_RENAME_PAGE = 8,
    PXR_PARAM_SELECTED_PAGE = 9,
    PXR_PARAM_PAGE_COUNT = 10,
    PXR_PARAM_PAGE_NAME = 11,
    PXR_PARAM_ADD_PRESET_TARGET = 14,
    PXR_PARAM_REMOVE_PRESET_TARGET = 15,
    PXR_PARAM_ADD_GAIN_TARGET = 18,
    PXR_PARAM_REMOVE_GAIN_TARGET = 19,
    PXR_PARAM_GAIN_MAX = 20,
    PXR_PARAM_GAIN_MIN = 21,
    PXR_PARAM_ADD_ROUTING_TARGET = 24,
    PXR_PARAM_REMOVE_ROUTING_TARGET = 25,
    PXR_PARAM_ROUTING_MUTE_STATE = 26,
    PXR_PARAM_SET_BITMAP = 27,
    PXR_PARAM_SCREENSAVER_TIMEOUT = 28,
    PXR_PARAM_DISPLAY_OFF_TIMEOUT = 29,
    PXR_PARAM_LOCK = 30,
    PXR_PARAM_GAIN_DISPLAY_OFFSET = 31,
    PXR_PARAM_GAIN_STEP = 32,
    PXR_PARAM_GAIN_AS_PERCENTAGE = 33,
    PXR_PARAM_GAIN_MIN_MUTES = 34,
    PXR_PARAM_ADD_SOURCE_OUTPUT = 38,
    PXR_PARAM_REMOVE_SOURCE_OUTPUT = 39,
    PXR_PARAM_ADD_STATE_SOURCE = 42,
    PXR_PARAM_REMOVE_STATE_SOURCE = 43,
    PXR_PARAM_SELECTED_SOURCE_STATE = 44,
    PXR_PARAM_ADD_SOURCE_STATE = 45,
    PXR_PARAM_REMOVE_SOURCE_STATE = 46,
    PXR_PARAM_SOURCE_STATE_NAME = 48,
    PXR_PARAM_MOVE_PAGE = 49,
    PXR_PARAM_MOVE_GAIN_TARGET = 50,
    PXR_PARAM_ADD_PAGE = 51,
    PXR_PARAM_NETWORK_EDITOR = 52,
    PXR_PARAM_DHCP = 53,
    PXR_PARAM_IP_ADDRESS = 54,
    PXR_PARAM_PREFIX_LENGTH = 55,
    PXR_PARAM_APPLY_NETWORK = 56,
    PXR_PARAM_ONLINE_STATE = 57,
    PXR_PARAM_ADD_GF_STATE_SOURCE = 65,
    PXR_PARAM_REMOVE_GF_STATE_SOURCE = 66,
    PXR_PARAM_SELECTED_GF_STATE = 67,
    PXR_PARAM_ADD_GF_STATE = 68,
    PXR_PARAM_REMOVE_GF_STATE = 69,
    PXR_PARAM_GF_STATE_NAME = 71,
    PXR_PARAM_GF_SOURCE_TYPES = 72,
    PXR_PARAM_GF_SOURCE_TYPE = 73,
    PXR_PARAM_GF_SOURCE_CHANNEL = 74,
    PXR_PARAM_LAST_COMMAND = 74,
    // A peer's panel-closing notice: never shared, never answered.
    PXR_PARAM_PEER_CLOSE_PANEL = 1008,
    // Told to peers after a paste, so that they read the whole remote again.
    PXR_PARAM_SETTINGS_PASTED = 1009,
};

class CPXRParameterTable
{
public:
    static const CParameterTable& cGet();
    // Whether peers get a change of the id (channel -1).
    static bool bIsSharedId(int32_t lId);
    // Whether a peer's change of the id makes this program read the whole remote again.
    static bool bPeerChangeRereads(int32_t lId);
};
