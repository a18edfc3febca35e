/*
 * Turns 12-byte device event records into text lines and adds lines to the log. Formatting only
 * returns a string and touches no log state; both adding methods hand their text to the base
 * class's vAppend, which trims and rewrites the file.
 */
#include "foundation/EventLogFile.h"

#include <string>

const char* CEventLogFile::pszGetEventName(int index)
{
    return (index >= 0 && index < EVENT_NAME_COUNT) ? s_apszEventNames[index] : "";
}

const char* CEventLogFile::pszGetEventGrade(int index)
{
    return (index >= 0 && index < EVENT_GRADE_COUNT) ? s_apszEventGrades[index] : "";
}

void CEventLogFile::vAddEntry(const CXPString& entry)
{
    vAppend(std::string(), entry);
}

void CEventLogFile::vAddEntries(std::span<const CXPString> entries)
{
    vAppend(std::string(), entries);
}

std::string CEventLogFile::strFormatEventRecord(const uint8_t* p)
{
    // Codes 0-100 index the name table directly, codes from 101 on follow entry 17.
    const int nCode = p[6];
    // Code 101 gives index 18, "Voltage Drop"; 106 gives 23, the last entry; 107 gives 24, outside
    // the table, so its name is empty.
    const int nIndex = nCode <= 100 ? nCode : nCode - 83;
    const char* pszName = pszGetEventName(nIndex);
    // Codes 18-23 also hit a table entry, but those names belong to 101-106, so they print as
    // "Event 18" and so on.
    const std::string strName =
        (nCode <= 17 || (nCode >= 101 && *pszName)) ? std::string(pszName) : "Event " + std::to_string(nCode);
    const char* pszGrade = pszGetEventGrade(p[7]);
    const std::string strGrade = *pszGrade ? std::string(pszGrade) : "Level " + std::to_string(p[7]);
    const int32_t lValue =
        static_cast<int32_t>(static_cast<uint32_t>(p[8]) | (static_cast<uint32_t>(p[9]) << 8) |
                             (static_cast<uint32_t>(p[10]) << 16) | (static_cast<uint32_t>(p[11]) << 24));
    return std::to_string(p[2]) + ":" + std::to_string(p[1]) + ":" + std::to_string(p[0]) + " " +
           std::to_string(p[3]) + "/" + std::to_string(p[4]) + "/" + std::to_string(p[5] + 1920) + " " +
           strName + " " + strGrade + " " + std::to_string(lValue);
}
