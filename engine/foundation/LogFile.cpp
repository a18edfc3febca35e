#include "foundation/LogFile.h"

#include "foundation/PlatformServices.h"
#include "foundation/RegularFile.h"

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

void CLogFile::vAppend(const std::string& strPrefix, std::span<const CXPString> entries)
{
    if (m_ulMaxSizeKB == 0 || entries.empty())
        return;

    std::string& text = m_strText.m_strString;
    if (text.empty())
    {
        if (FILE* f = pfOpen(m_strPath, "rb"))
        {
            char buf[16384];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                text.append(buf, n);
            std::fclose(f);
        }
    }

    for (const CXPString& entry : entries)
    {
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

    // Drop whole oldest lines until the text is below the limit.
    const size_t limit = size_t(m_ulMaxSizeKB) * 1024;
    size_t cut = 0;
    while (text.size() - cut >= limit)
    {
        const size_t nl = text.find('\n', cut);
        if (nl == std::string::npos)
        {
            cut = text.size();
            break;
        }
        cut = nl + 1;
    }
    text.erase(0, cut);

    if (FILE* f = pfOpen(m_strPath, "w+b"))
    {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fflush(f);
        std::fclose(f);
    }
}

void CLogFile::vClear()
{
    if (FILE* f = pfOpen(m_strPath, "w+b"))
    {
        m_strText.vEmpty();
        std::fclose(f);
    }
}
