#pragma once
// Calendar arithmetic on civil dates, as the clocks here count them: local dates and times on a clock
// without time zones or daylight saving.

#include <cstdint>

// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar); month 1-12, day 1-31.
constexpr int64_t llDaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr bool bIsLeapYear(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
