#pragma once
// The device event log: entries are written as the callers composed them, without a time stamp.
// It also holds the event names and grades from which the device families compose the entries.

#include "foundation/LogFile.h"

#include <cstdint>
#include <span>
#include <string>

class CEventLogFile : public CLogFile
{
public:
    static constexpr int EVENT_NAME_COUNT = 24;
    static constexpr int EVENT_GRADE_COUNT = 4;
    static constexpr const char* s_apszEventNames[EVENT_NAME_COUNT] = {
        "AES12 Startup",     "AES34 Startup",       "AES56 Startup",
        "AES78 Startup",     "Analogue1 Startup",   "Analogue2 Startup",
        "Analogue3 Startup", "FRAM Startup",        "Ethernet Startup",
        "Flash Startup",     "AT24 Startup",        "IGMP Startup",
        "EVE Flash Startup", "Temperature Startup", "RTC Startup",
        "Fan Startup",       "Security IC",         "Max Temp",
        "Voltage Drop",      "Fan not spinning",    "Fire alarm ON",
        "Fire alarm OFF",    "LWIP Send Error",     "RTC Freq Offset Setting"};
    static constexpr const char* s_apszEventGrades[EVENT_GRADE_COUNT] = {"NO ERROR", "ERROR", "WARNING",
                                                                         "INFO"};

    // The name or grade at an index; "" when the index is outside the table.
    static const char* pszGetEventName(int index);
    static const char* pszGetEventGrade(int index);

    CEventLogFile() { m_ulMaxSizeKB = 1024; }

    // The entry (line feeds written as CR LF), then CR LF.
    void vAddEntry(const CXPString& entry) override;
    // Several entries in their order, the file rewritten once.
    void vAddEntries(std::span<const CXPString> entries);

    // A device event record of 12 bytes (time fields at 2, 1, 0; date fields at 3, 4; year - 1920 at
    // 5; event code at 6; level at 7; int32 value at 8) as its line:
    // "14:30:5 9/3/2024 Fire alarm ON INFO 0". Codes 0-17 and 101-106 and levels 0-3 are named; any
    // other code or level is written as "Event n" or "Level n".
    static constexpr unsigned EVENT_RECORD_SIZE = 12;
    static std::string strFormatEventRecord(const uint8_t* pRecord);
};
