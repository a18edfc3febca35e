/*
 * Formats a unit's MAC address, sample rate, firmware version and serial number as lines of
 * display text.
 */
#include "devices/common/UnitInfoText.h"

#include <cstdio>

std::string strUnitInfoLines(const uint8_t* m, uint32_t ulSampleRate, uint32_t v)
{
    std::string s;
    char ach[160];
    std::snprintf(ach, sizeof ach, "MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", m[0], m[1],
                  m[2], m[3], m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5]);
    s += ach;
    std::snprintf(ach, sizeof ach, "Sample Rate : %u\n", ulSampleRate);
    s += ach;
    // Each remainder drops the groups already printed: 10102003 gives 1, then 102003 / 100000 = 1,
    // 2003 / 1000 = 2, and 3.
    std::snprintf(ach, sizeof ach, "Firmware Version : %u.%u.%u.%u\n", v / 10000000, (v % 10000000) / 100000,
                  (v % 100000) / 1000, v % 1000);
    s += ach;
    return s;
}

std::string strSerialNumberLine(uint32_t ulSerialNumber)
{
    if (ulSerialNumber == 0 || ulSerialNumber == 0xFFFFFFFFu)
        return std::string();
    return "Serial Number : " + std::to_string(ulSerialNumber) + "\n";
}
