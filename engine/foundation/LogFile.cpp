#include "foundation/LogFile.h"

#include "foundation/BoundedFileRead.h"
#include "foundation/PlatformServices.h"
#include "foundation/RegularFile.h"
#include "foundation/XPArchive.h"

#include <cstdio>
#include <string>

namespace
{
const char* const s_apszMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

FILE* pfOpen(const std::wstring& path, const char* mode)
{
    if (path.empty())
        return nullptr;
    const CFileSystemPath cPath(path);
    // A named pipe would block the logging thread until a writer came, and a device such as
    // /dev/zero would be read without end: only a regular file (or none yet) is a log.
    if (!strCheckRegularFile(cPath.pchGetPath(), true).empty())
        return nullptr;
    return std::fopen(cPath.pchGetPath(), mode);
}
} // namespace

std::string CLogFile::strFormatTimeStamp(const std::tm& t)
{
    const int iMonth = (t.tm_mon >= 0 && t.tm_mon < 12) ? t.tm_mon : 0;
    char ach[64];
    std::snprintf(ach, sizeof ach, "%04d-%s-%02d %02d:%02d:%02d", t.tm_year + 1900, s_apszMonths[iMonth],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return ach;
}

void CLogFile::vAddEntry(const CXPString& entry)
{
    if (m_ulMaxSizeKB == 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    vAppend(strFormatTimeStamp(t) + " - ", entry);
}

void CLogFile::vAppend(const std::string& strPrefix, const CXPString& entry)
{
    vAppend(strPrefix, std::span<const CXPString>(&entry, 1));
}

void CLogFile::vLoadCache()
{
    // Only the newest part that can stay under the limit is read: a log grown far past it by
    // something else is neither read whole nor lost.
    const size_t limit = size_t(m_ulMaxSizeKB) * 1024;
    const std::string strFile = CFileSystemPath(m_strPath).pchGetPath();
    std::string& text = m_strText.m_strString;
    bool bCut = false;
    const std::string strWhy = strReadFileTail(strFile, limit, text, bCut);
    if (!strWhy.empty())
    {
        std::printf("Log file %s not read: %s\n", strFile.c_str(), strWhy.c_str());
        return;
    }
    if (bCut)
    {
        // The first line read is the end of one cut off.
        const size_t nl = text.find('\n');
        text.erase(0, nl == std::string::npos ? text.size() : nl + 1);
        std::printf("Log file %s is over its limit of %s: only its newest lines are kept\n", strFile.c_str(),
                    strFormatFileSize(limit).c_str());
    }
}

void CLogFile::vAppend(const std::string& strPrefix, std::span<const CXPString> entries)
{
    if (m_ulMaxSizeKB == 0 || entries.empty())
        return;

    std::string& text = m_strText.m_strString;
    if (text.empty() && !m_strPath.empty())
        vLoadCache();

    size_t nNewest = text.size(); // where the entry being added starts
    for (const CXPString& entry : entries)
    {
        nNewest = text.size();
        text += strPrefix;
        for (char ch : entry.m_strString)
        {
            if (ch == '\n')
                text += "\r\n";
            else
                text += ch;
        }
        text += "\r\n";
    }

    // Drop whole oldest lines until the text is below the limit, but never the entry being added: a
    // line without an end before it goes whole.
    const size_t limit = size_t(m_ulMaxSizeKB) * 1024;
    size_t cut = 0;
    while (text.size() - cut >= limit && cut < nNewest)
    {
        const size_t nl = text.find('\n', cut);
        cut = (nl == std::string::npos || nl >= nNewest) ? nNewest : nl + 1;
    }
    text.erase(0, cut);

    // Replaced whole, never truncated first: a process killed here leaves the old log or the new.
    if (!m_strPath.empty())
        bStoreBytesSafely(m_strPath, text, false);
}

void CLogFile::vClear()
{
    if (FILE* f = pfOpen(m_strPath, "w+b"))
    {
        m_strText.vEmpty();
        std::fclose(f);
    }
}
