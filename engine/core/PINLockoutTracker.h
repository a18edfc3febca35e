#pragma once
// Wrong-PIN counts per device; every third wrong code in a row locks PIN entry for that device for
// 300 seconds. Kept across runs in "ErrorLog.bin" in the application data folder.

#include "core/PINLockoutEntry.h"

#include <ctime>
#include <string>
#include <vector>

class CPINLockoutTracker
{
public:
    CPINLockoutTracker()
    {
        std::tm t{};
        t.tm_year = 2000 - 1900;
        t.tm_mon = 0;
        t.tm_mday = 10;
        t.tm_isdst = -1;
        m_tReference = std::mktime(&t);
    }

    std::vector<CPINLockoutEntry> m_vecEntries; // in order of first failure
    std::wstring m_strPath;                     // the lockout file
    std::time_t m_tReference = 0;               // 2000-01-10 00:00:00 local time
};
