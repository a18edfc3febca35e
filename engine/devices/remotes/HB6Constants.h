#pragma once
// The touch-screen wall remote's numbers: methods, table sizes and upload blocks.

#include <cstdint>

inline constexpr uint32_t HB6_MAX_PANES = 100; // page-table rows and pane slots
inline constexpr uint32_t HB6_MAX_USERS = 10;
inline constexpr uint32_t HB6_SETTINGS_SIZE = 116; // the device-information record
inline constexpr uint32_t HB6_NAME_FIELD = 50;
inline constexpr uint32_t HB6_USER_NAME_FIELD = 32;
inline constexpr uint32_t HB6_USER_ENTRY = 36;         // name field and PIN
inline constexpr uint32_t HB6_FIRMWARE_SLOT = 8;       // line of the core's newest-firmware table
inline constexpr uint32_t HB6_RTC_FREQUENCY = 3276800; // hundredths of Hz
inline constexpr int32_t HB6_CLOCK_UNREAD = -9999;
inline constexpr int32_t HB6_MAX_GAIN = 1500; // a gain pane's highest maximum (15.00 dB)

// Messages (channel -1, object 0 unless said).
enum EHB6Method : int32_t
{
    HB6_START_FIRMWARE_LOAD = 100,
    HB6_SEND_FIRMWARE_BLOCK = 101,
    HB6_END_FIRMWARE_LOAD = 102,
    HB6_FIRMWARE_LOAD_ERROR = 103,
    HB6_DEVICE_INFO = 104,
    HB6_REBOOT = 108,
    HB6_DEVICE_NAME = 113,
    HB6_PANE = 114,
    HB6_PAGE_TABLE_REQUEST = 118,
    HB6_PANE_REQUEST = 120,
    HB6_SET_CAL_INFO = 129,
    HB6_LOCK = 131,
    HB6_PAGE_CHANGE = 135,
    HB6_CONTROL_PANEL_GAINS = 136,
    HB6_SCREENSAVER_BLOCK = 137,
    HB6_DISPLAY_SETTINGS = 138,
    HB6_PAGE_TABLE = 163,
    HB6_USERS_REQUEST = 164,
    HB6_USER_TABLE = 165,
    HB6_CLOCK_REQUEST = 166,
    HB6_SERVICE_REQUEST = 168,
    HB6_EVE_FLASH_BLOCK = 169,
    HB6_TIMED_PRESET_STATUS = 170,
    HB6_TIMED_PRESET_HEADER = 171,
    HB6_TIMED_PRESET_REQUEST = 172,
    HB6_TIMED_PRESET = 173,
    HB6_SET_DATE_TIME = 167,
    HB6_SET_RTC_FREQUENCY = 174,
    HB6_LOGO_BLOCK = 175,
    HB6_IP_SETTINGS = 188,
};

// Uploads: 1024 file bytes a block behind three int32 (index, count, bytes in the block).
inline constexpr uint32_t HB6_UPLOAD_BLOCK_DATA = 1024;
inline constexpr uint32_t HB6_UPLOAD_BLOCK_SIZE = 12 + HB6_UPLOAD_BLOCK_DATA;
// The largest file an upload takes: a PNG of at most 320 x 320 and the display controller's flash
// (the controller's whole flash chip, 32 MiB) both lie far below; a file above it is refused before
// any block count is made of it.
inline constexpr uint64_t HB6_UPLOAD_MAX_FILE = 32ull * 1024 * 1024;
