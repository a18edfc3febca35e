#pragma once
// Wrong-PIN counts per device; every third wrong code in a row locks PIN entry for that device for
// 300 seconds. Kept across runs in "ErrorLog.bin" in the application data folder.
//
// Devices are recognised by their MAC, never by their id; a device without a MAC (an offline device
// never matched) is never counted nor locked out. Times are local date-times counted in seconds from
// 2000-01-10 00:00:00, so that moving the computer's clock moves the end of a lockout with it.
// Main thread only.

#include "core/PINLockoutEntry.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CDevice;
class CXPArchive;

inline constexpr uint32_t PIN_LOCKOUT_ATTEMPTS = 3;
inline constexpr int64_t PIN_LOCKOUT_SECONDS = 300;

class CPINLockoutTracker
{
public:
    // The clock the tracker reads: the current time as the C library counts it.
    using Clock = std::function<std::time_t()>;

    CPINLockoutTracker();

    // Keeps the path; reads the list from the file there when one exists. A missing or unreadable
    // file leaves the list as far as it could be read (normally empty), without a message. A lock
    // time later than now (a damaged file, or one from a clock set ahead) counts as now, with a line
    // for the log in pvecCorrected (when given): the lock then lasts its 300 seconds from now.
    void vLoad(const std::wstring& strPath, std::vector<std::string>* pvecCorrected = nullptr);
    // Writes the list to the kept path (nothing without a path). The old file is replaced only by a
    // complete new one.
    void vSave();
    // Store: version 1, count, each entry. Load: appends the entries; a version other than 1, a
    // short file or an entry of an unknown version ends the read with what was read so far.
    void vSerialize(CXPArchive& ar);

    bool bIsLockedOut(const CDevice& cDevice) const;
    void vAddFailedAttempt(const CDevice& cDevice);
    // A correct code was entered: the device's count goes.
    void vRemoveDevice(const CDevice& cDevice);

    // Seconds from the reference to the clock's current local time.
    int64_t llGetSecondsNow() const;
    // Replaces the clock (tests); an empty function restores std::time.
    void vSetClock(Clock fnClock);

    // ---- Members, in order
    std::vector<CPINLockoutEntry> m_vecEntries; // in order of first failure
    std::wstring m_strPath;                     // the lockout file
    std::time_t m_tReference = 0;               // 2000-01-10 00:00:00 local time

private:
    void vSerializeEntry(CXPArchive& ar, CPINLockoutEntry& cEntry);
    // The entry of the MAC, or null.
    CPINLockoutEntry* pcFindEntry(const uint8_t* ucMAC);
    const CPINLockoutEntry* pcFindEntry(const uint8_t* ucMAC) const;

    Clock m_fnClock;
};
