/*
 * Counts wrong PIN codes per MAC and derives the lock from the count and the time of the failure
 * that set it, so no timer runs and nothing has to be cleared when a lock ends. vLoad fills the
 * list and keeps the path, which vSave needs, so it comes before the first attempt that is to be
 * stored. Each change to the list is saved at once, and a restart therefore does not reset a
 * count. Saving and loading share vSerialize, whose two branches must keep the same field order.
 */
#include "core/PINLockoutTracker.h"

#include "core/Device.h"
#include "foundation/CivilDate.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace
{

// Load compares both versions for equality, so raising either one makes existing files unreadable
// unless the load branch learns the old layout.
constexpr int32_t LOCKOUT_FILE_VERSION = 1;
constexpr int32_t LOCKOUT_ENTRY_VERSION = 1;

// A local date-time as seconds on a clock without time zones or daylight saving.
int64_t llLocalSeconds(std::time_t t)
{
    // Built from calendar fields, so a daylight-saving change shifts the result by the hour the
    // wall clock moves. If the conversion fails, the raw time is returned.
    std::tm tmLocal{};
    if (!localtime_r(&t, &tmLocal))
        return static_cast<int64_t>(t);
    return llDaysFromCivil(tmLocal.tm_year + 1900LL, static_cast<unsigned>(tmLocal.tm_mon + 1),
                           static_cast<unsigned>(tmLocal.tm_mday)) *
               86400 +
           tmLocal.tm_hour * 3600LL + tmLocal.tm_min * 60LL + tmLocal.tm_sec;
}

// Same day count as llLocalSeconds, so the difference is plain wall-clock time: 2000-01-10
// 00:01:00 gives 60.
const int64_t REFERENCE_LOCAL_SECONDS = llDaysFromCivil(2000, 1, 10) * 86400;

} // namespace

CPINLockoutTracker::CPINLockoutTracker()
{
    std::tm t{};
    t.tm_year = 2000 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 10;
    // Negative lets mktime work out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    m_tReference = std::mktime(&t);
}

void CPINLockoutTracker::vSetClock(Clock fnClock)
{
    m_fnClock = std::move(fnClock);
}

int64_t CPINLockoutTracker::llGetSecondsNow() const
{
    const std::time_t tNow = m_fnClock ? m_fnClock() : std::time(nullptr);
    return llLocalSeconds(tNow) - REFERENCE_LOCAL_SECONDS;
}

CPINLockoutEntry* CPINLockoutTracker::pcFindEntry(const uint8_t* ucMAC)
{
    // The pointer returned points into the vector: adding or erasing an entry invalidates it.
    for (CPINLockoutEntry& e : m_vecEntries)
        if (bIsSameMAC(e.m_ucMAC, ucMAC))
            return &e;
    return nullptr;
}

const CPINLockoutEntry* CPINLockoutTracker::pcFindEntry(const uint8_t* ucMAC) const
{
    return const_cast<CPINLockoutTracker*>(this)->pcFindEntry(ucMAC);
}

bool CPINLockoutTracker::bIsLockedOut(const CDevice& cDevice) const
{
    if (bIsZeroMAC(cDevice.m_ucMAC))
        return false;
    const CPINLockoutEntry* pcEntry = pcFindEntry(cDevice.m_ucMAC);
    // Zero needs its own test because 0 % 3 is 0 as well. Counts 3, 6, 9 can lock; after an
    // expired lock, failure 4 leaves entry open until failure 6.
    if (!pcEntry || pcEntry->m_ulFailures == 0 || pcEntry->m_ulFailures % PIN_LOCKOUT_ATTEMPTS != 0)
        return false;
    // Compared without taking the lock time from now: a lock time from the file may lie at the far
    // end of the past, where the difference does not fit.
    return pcEntry->m_llLockTime > llGetSecondsNow() - PIN_LOCKOUT_SECONDS;
}

void CPINLockoutTracker::vAddFailedAttempt(const CDevice& cDevice)
{
    if (bIsZeroMAC(cDevice.m_ucMAC))
        return;
    if (CPINLockoutEntry* pcEntry = pcFindEntry(cDevice.m_ucMAC))
    {
        ++pcEntry->m_ulFailures;
        // Only the failure that completes a group of three stamps the time; the ones between leave
        // the old stamp, which bIsLockedOut ignores at those counts.
        if (pcEntry->m_ulFailures % PIN_LOCKOUT_ATTEMPTS == 0)
            pcEntry->m_llLockTime = llGetSecondsNow();
    }
    else
    {
        CPINLockoutEntry cEntry;
        std::memcpy(cEntry.m_ucMAC, cDevice.m_ucMAC, sizeof cEntry.m_ucMAC);
        cEntry.m_ulFailures = 1;
        cEntry.m_llLockTime = 0;
        m_vecEntries.push_back(cEntry);
    }
    vSave();
}

void CPINLockoutTracker::vRemoveDevice(const CDevice& cDevice)
{
    if (bIsZeroMAC(cDevice.m_ucMAC))
        return;
    for (auto it = m_vecEntries.begin(); it != m_vecEntries.end(); ++it)
    {
        if (bIsSameMAC(it->m_ucMAC, cDevice.m_ucMAC))
        {
            m_vecEntries.erase(it);
            // Erasing invalidates the iterator, hence the return right after; the file is written
            // only when an entry went.
            vSave();
            return;
        }
    }
}

void CPINLockoutTracker::vLoad(const std::wstring& strPath, std::vector<std::string>* pvecCorrected)
{
    // Kept before the existence test, so that the first failure can create a file that is not
    // there yet.
    m_strPath = strPath;
    if (strPath.empty() || !bFileExists(nullptr, strPath))
        return;
    CXPArchive ar(strPath, CXPArchive::eLoad, EFileKind::PINLockout);
    if (!ar.bIsGood())
    {
        // A folder, a pipe or a file far too big in its place: no lockouts are known, and the file
        // is left alone.
        std::printf("PIN lockout file not read (%s): %s\n", ar.strGetOpenFailure().c_str(),
                    CFileSystemPath(strPath).pchGetPath());
        return;
    }
    vSerialize(ar);

    // Read once, so every entry is measured against the same moment.
    const int64_t llNow = llGetSecondsNow();
    for (CPINLockoutEntry& e : m_vecEntries)
    {
        if (e.m_llLockTime <= llNow)
            continue;
        char ach[160];
        std::snprintf(
            ach, sizeof ach,
            "PIN lockout of %02X:%02X:%02X:%02X:%02X:%02X locked %lld seconds in the future: taken as now",
            e.m_ucMAC[0], e.m_ucMAC[1], e.m_ucMAC[2], e.m_ucMAC[3], e.m_ucMAC[4], e.m_ucMAC[5],
            static_cast<long long>(e.m_llLockTime - llNow));
        if (pvecCorrected)
            pvecCorrected->push_back(ach);
        // With now at 4000, a lock time of 5000 is reported as 1000 seconds ahead and becomes
        // 4000. The change is in memory until the next vSave.
        e.m_llLockTime = llNow;
    }
}

void CPINLockoutTracker::vSave()
{
    if (m_strPath.empty())
        return;
    bStoreFileSafely(
        m_strPath,
        [this](CXPArchive& ar)
        {
            vSerialize(ar);
            return ar.bIsGood();
        },
        EFileKind::PINLockout);
}

void CPINLockoutTracker::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(LOCKOUT_FILE_VERSION);
            ar.vWriteInt32(static_cast<int32_t>(m_vecEntries.size()));
            for (CPINLockoutEntry& e : m_vecEntries)
                vSerializeEntry(ar, e);
            return;
        }
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != LOCKOUT_FILE_VERSION)
            return;
        int32_t lCount = 0;
        if (!ar.bReadInt32(lCount))
            return;
        // Each entry takes bytes of the file, so a corrupt count ends when the data does.
        for (int32_t i = 0; i < lCount && ar.bIsGood() && ar.ullGetRemaining() > 0; ++i)
        {
            CPINLockoutEntry cEntry;
            int32_t lEntryVersion = 0;
            if (!ar.bReadInt32(lEntryVersion) || lEntryVersion != LOCKOUT_ENTRY_VERSION)
                return; // the rest of the file cannot be interpreted
            vSerializeEntry(ar, cEntry);
            // Checked before the entry is added, so one cut off midway is dropped whole.
            if (!ar.bIsGood())
                return;
            m_vecEntries.push_back(cEntry);
        }
    }
    catch (const std::exception&)
    {
        // The entries read so far stay.
    }
}

void CPINLockoutTracker::vSerializeEntry(CXPArchive& ar, CPINLockoutEntry& cEntry)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(LOCKOUT_ENTRY_VERSION);
        vSerializeMacAddress(cEntry.m_ucMAC, ar);
        ar.vWriteUInt32(cEntry.m_ulFailures);
        ar.vWriteInt64(cEntry.m_llLockTime);
        return;
    }
    // Load: the entry's version was read by the caller. The MAC record must be version 1 too.
    int32_t lMacVersion = 0;
    if (!ar.bReadInt32(lMacVersion) || lMacVersion != 1)
    {
        // Marking the archive failed is how the caller learns of it, as this method returns
        // nothing; the reads below likewise leave their check to the caller.
        ar.vSetFailed();
        return;
    }
    ar.bReadBytes(cEntry.m_ucMAC, sizeof cEntry.m_ucMAC);
    ar.bReadUInt32(cEntry.m_ulFailures);
    ar.bReadInt64(cEntry.m_llLockTime);
}
