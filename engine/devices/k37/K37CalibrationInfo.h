#pragma once
// The calibration record a K37 device sends whole (method 128). Only the serial number at its
// end is read; the rest is kept as received.

#include <cstdint>

inline constexpr uint32_t K37_CALIBRATION_INFO_SIZE = 60;

struct K37CalibrationInfo
{
    uint8_t ucData[56] = {};
    uint32_t ulSerialNumber = 0; // 0 or 0xFFFFFFFF: none

    void vFromBytes(const uint8_t* p)
    {
        for (uint32_t i = 0; i < 56; ++i)
            ucData[i] = p[i];
        ulSerialNumber = static_cast<uint32_t>(p[56]) | (static_cast<uint32_t>(p[57]) << 8) |
                         (static_cast<uint32_t>(p[58]) << 16) | (static_cast<uint32_t>(p[59]) << 24);
    }
    bool bHasSerialNumber() const { return ulSerialNumber != 0 && ulSerialNumber != 0xFFFFFFFFu; }
};
