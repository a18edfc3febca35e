#pragma once
// A text log on disk. The whole file is cached; each entry is appended to the cache, the oldest lines
// are dropped while the cache is over the limit (never the entry being added), and the file is
// replaced whole, so that a process killed at any moment leaves the old log or the new one.
//
// No lock of its own: callers on different threads serialise their calls.

#include "foundation/XPString.h"

#include <cstdint>
#include <ctime>
#include <span>
#include <string>

class CLogFile
{
public:
    CLogFile() = default;
    virtual ~CLogFile() = default;

    // Appends "<local time> - <entry>" (line feeds of the entry written as CR LF), then CR LF.
    virtual void vAddEntry(const CXPString& entry);
    // Truncates the file; the cache is emptied only when that worked.
    void vClear();

    // "2026-Dec-10 12:24:00".
    static std::string strFormatTimeStamp(const std::tm& t);

    CXPString m_strText;         // cached content of the file
    uint32_t m_ulMaxSizeKB = 50; // limit in units of 1024 bytes; 0 turns the log off
    std::wstring m_strPath;      // full path, set by the owner

protected:
    // Loads the cache when empty, appends prefix and entry, trims and rewrites the file.
    void vAppend(const std::string& strPrefix, const CXPString& entry);
    // The same for several entries, each with the prefix, and the file rewritten once.
    void vAppend(const std::string& strPrefix, std::span<const CXPString> entries);

private:
    // Reads the file into the empty cache: no more than the limit, whole newest lines.
    void vLoadCache();
};
