#pragma once
// The touch remote's device-level parameters (channel -1, the method is the id) as rows of the
// family base's parameter table: the display settings, the device name, the RTC frequency and the
// counts the panel lists read. Ids no row holds are no parameter of this table.

#include "devices/common/ParameterTable.h"

#include <cstdint>

enum EHB6Param : int32_t
{
    HB6_PARAM_DEVICE_NAME = 0,
    HB6_PARAM_PANE_COUNT = 10,
    HB6_PARAM_SCREENSAVER_TIMEOUT = 28,
    HB6_PARAM_DISPLAY_OFF_TIMEOUT = 29,
    HB6_PARAM_LOCK = 30,
    HB6_PARAM_USER_COUNT = 56,
    HB6_PARAM_ORIENTATION_LEFT = 58,
    HB6_PARAM_ORIENTATION_VERTICAL = 59,
    HB6_PARAM_ORIENTATION_RIGHT = 60,
    HB6_PARAM_BEZEL_FOLLOWS_PANE = 72,
    HB6_PARAM_TIMED_PRESET_COUNT = 86,
    HB6_PARAM_RTC_FREQUENCY = 89,
    HB6_PARAM_DST_ENABLE = 99,
    HB6_PARAM_DST_REGION = 100,
    HB6_PARAM_BEZEL_OFF_TIMEOUT = 101,
};

class CHB6ParameterTable
{
public:
    static const CParameterTable& cGet();
};
