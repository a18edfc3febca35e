#include "foundation/EventLogFile.h"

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
