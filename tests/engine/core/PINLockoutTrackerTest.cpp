// Wrong-PIN lockout: counting by MAC, the 300-second lock after every third wrong code, the
// lockout file (hand-written bytes, persistence, corrupt files). Time comes from a test clock.

#include "core/PINLockoutTracker.h"

#include "TestDevice.h"
#include "foundation/XPArchive.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

void vLE32(Bytes& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void vLE64(Bytes& v, uint64_t x)
{
    for (int i = 0; i < 8; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// A local time, as the C library counts it.
std::time_t tLocal(int y, int mo, int d, int h, int mi, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

const uint8_t MAC_A[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
const uint8_t MAC_B[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x60};

class PINLockoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strPath = wstrFromUTF8((m_cPlatform.cGetRoot() / "ErrorLog.bin").string());
        vUseClock(m_cTracker);
        m_cTracker.vLoad(m_strPath);
    }
    void vUseClock(CPINLockoutTracker& t)
    {
        t.vSetClock([this] { return m_tNow; });
    }
    void vAdvance(int64_t llSeconds) { m_tNow += static_cast<std::time_t>(llSeconds); }
    Bytes vecFile() const
    {
        std::ifstream f(CFileSystemPath(m_strPath).pchGetPath(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    void vWriteFile(const Bytes& v) const
    {
        std::ofstream f(CFileSystemPath(m_strPath).pchGetPath(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
    }

    CHeadlessPlatformServices m_cPlatform;
    std::wstring m_strPath;
    // Midday in January, far from any change of daylight saving time.
    std::time_t m_tNow = tLocal(2026, 1, 20, 12, 0, 0);
    CPINLockoutTracker m_cTracker;
    CTestDevice m_cDeviceA{201, 1, MAC_A};
    CTestDevice m_cDeviceB{201, 2, MAC_B};
};

TEST_F(PINLockoutTest, EveryThirdWrongCodeLocksForThreeHundredSeconds)
{
    // Wrong codes so far, seconds since the last one, locked?
    struct Step
    {
        int nWrongCodes;   // wrong codes entered at this step (at the current time)
        int64_t llAdvance; // then the clock moves on
        bool bLocked;
    };
    const Step steps[] = {
        {1, 0, false},   // 1
        {1, 0, false},   // 2
        {1, 0, true},    // 3: locked from now
        {0, 299, true},  // 299 s later still locked
        {0, 1, false},   // 300 s: free again
        {1, 0, false},   // 4 does not lock again
        {1, 0, false},   // 5
        {1, 0, true},    // 6 locks again
        {0, 300, false}, // and runs out
    };
    int nStep = 0;
    for (const Step& s : steps)
    {
        for (int i = 0; i < s.nWrongCodes; ++i)
            m_cTracker.vAddFailedAttempt(m_cDeviceA);
        vAdvance(s.llAdvance);
        EXPECT_EQ(m_cTracker.bIsLockedOut(m_cDeviceA), s.bLocked) << "step " << nStep;
        EXPECT_FALSE(m_cTracker.bIsLockedOut(m_cDeviceB)) << "step " << nStep;
        ++nStep;
    }
    ASSERT_EQ(m_cTracker.m_vecEntries.size(), 1u);
    EXPECT_EQ(m_cTracker.m_vecEntries[0].m_ulFailures, 6u);
}

TEST_F(PINLockoutTest, ACorrectCodeClearsTheCountAndDevicesCountApart)
{
    m_cTracker.vAddFailedAttempt(m_cDeviceA);
    m_cTracker.vAddFailedAttempt(m_cDeviceA);
    m_cTracker.vAddFailedAttempt(m_cDeviceB);
    m_cTracker.vRemoveDevice(m_cDeviceA);
    m_cTracker.vAddFailedAttempt(m_cDeviceA);
    m_cTracker.vAddFailedAttempt(m_cDeviceA);
    EXPECT_FALSE(m_cTracker.bIsLockedOut(m_cDeviceA)); // two since the correct code
    m_cTracker.vAddFailedAttempt(m_cDeviceA);
    EXPECT_TRUE(m_cTracker.bIsLockedOut(m_cDeviceA));
    EXPECT_FALSE(m_cTracker.bIsLockedOut(m_cDeviceB));

    // Entries stay in order of first failure: B, then A again.
    ASSERT_EQ(m_cTracker.m_vecEntries.size(), 2u);
    EXPECT_EQ(m_cTracker.m_vecEntries[0].m_ucMAC[5], MAC_B[5]);

    // A device that replaced A (another MAC, same id) starts clean.
    const uint8_t macNew[6] = {1, 2, 3, 4, 5, 6};
    CTestDevice cReplacement(201, 1, macNew);
    EXPECT_FALSE(m_cTracker.bIsLockedOut(cReplacement));
}

TEST_F(PINLockoutTest, ADeviceWithoutMACIsNeverCountedNorWritten)
{
    CTestDevice cOffline(201, 9, nullptr);
    for (int i = 0; i < 3; ++i)
        m_cTracker.vAddFailedAttempt(cOffline);
    EXPECT_FALSE(m_cTracker.bIsLockedOut(cOffline));
    EXPECT_TRUE(m_cTracker.m_vecEntries.empty());
    EXPECT_TRUE(vecFile().empty());       // never written
    m_cTracker.vRemoveDevice(m_cDeviceA); // no entry: the file is not written either
    EXPECT_TRUE(vecFile().empty());
}

TEST_F(PINLockoutTest, TheFileHoldsTheListInTheArchiveLayout)
{
    for (int i = 0; i < 3; ++i)
        m_cTracker.vAddFailedAttempt(m_cDeviceA);
    m_cTracker.vAddFailedAttempt(m_cDeviceB);
    const int64_t llLock = m_cTracker.llGetSecondsNow();
    // 2026-01-20 12:00:00 is 9507 days and 12 hours after 2000-01-10 00:00:00, in local time.
    EXPECT_EQ(llLock, 9507LL * 86400 + 12 * 3600);

    Bytes expected;
    vLE32(expected, 2); // archive header
    vLE32(expected, 1); // version
    vLE32(expected, 2); // count
    for (const auto& e : {std::make_pair(MAC_A, 3u), std::make_pair(MAC_B, 1u)})
    {
        vLE32(expected, 1); // entry version
        vLE32(expected, 1); // MAC record version
        expected.insert(expected.end(), e.first, e.first + 6);
        vLE32(expected, e.second);
        vLE64(expected, e.second == 3 ? uint64_t(llLock) : 0);
    }
    EXPECT_EQ(vecFile(), expected);
}

TEST_F(PINLockoutTest, ALockoutSurvivesARestart)
{
    for (int i = 0; i < 3; ++i)
        m_cTracker.vAddFailedAttempt(m_cDeviceA);
    vAdvance(120);

    CPINLockoutTracker cRestarted;
    vUseClock(cRestarted);
    cRestarted.vLoad(m_strPath);
    EXPECT_EQ(cRestarted.m_strPath, m_strPath);
    EXPECT_TRUE(cRestarted.bIsLockedOut(m_cDeviceA));
    vAdvance(180);
    EXPECT_FALSE(cRestarted.bIsLockedOut(m_cDeviceA));
}

TEST_F(PINLockoutTest, MovingTheClockMovesTheEndOfTheLock)
{
    for (int i = 0; i < 3; ++i)
        m_cTracker.vAddFailedAttempt(m_cDeviceA);
    vAdvance(-3600); // an hour back: locked for another 65 minutes
    EXPECT_TRUE(m_cTracker.bIsLockedOut(m_cDeviceA));
    vAdvance(3600 + 3600); // an hour past the lock: free
    EXPECT_FALSE(m_cTracker.bIsLockedOut(m_cDeviceA));
}

TEST_F(PINLockoutTest, MissingShortAndCorruptFilesGiveWhatCouldBeRead)
{
    Bytes good;
    vLE32(good, 2);
    vLE32(good, 1);
    vLE32(good, 2);
    auto vEntry = [](Bytes& v, const uint8_t* mac, uint32_t ulFailures, int32_t lVersion = 1)
    {
        vLE32(v, uint32_t(lVersion));
        vLE32(v, 1);
        v.insert(v.end(), mac, mac + 6);
        vLE32(v, ulFailures);
        vLE64(v, 0);
    };
    vEntry(good, MAC_A, 1);
    vEntry(good, MAC_B, 2);

    struct Case
    {
        const char* pszName;
        Bytes file;
        size_t nEntries;
    };
    Bytes bad_version = good;
    bad_version[4] = 2;
    Bytes huge_count = good;
    huge_count[8] = 0xFF, huge_count[9] = 0xFF, huge_count[10] = 0xFF, huge_count[11] = 0x7F;
    Bytes negative_count = good;
    negative_count[11] = 0x80;
    Bytes second_entry_version;
    vLE32(second_entry_version, 2);
    vLE32(second_entry_version, 1);
    vLE32(second_entry_version, 2);
    vEntry(second_entry_version, MAC_A, 1);
    vEntry(second_entry_version, MAC_B, 2, 7);
    const Case cases[] = {
        {"whole", good, 2},
        {"cut in the second entry", Bytes(good.begin(), good.end() - 5), 1},
        {"cut in the first entry", Bytes(good.begin(), good.begin() + 20), 0},
        {"empty", {}, 0},
        {"file version 2", bad_version, 0},
        {"count far beyond the data", huge_count, 2},
        {"negative count", negative_count, 0},
        {"second entry of version 7", second_entry_version, 1},
    };
    for (const Case& c : cases)
    {
        vWriteFile(c.file);
        CPINLockoutTracker t;
        t.vLoad(m_strPath);
        EXPECT_EQ(t.m_vecEntries.size(), c.nEntries) << c.pszName;
    }
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 0u); // never a message

    std::remove(CFileSystemPath(m_strPath).pchGetPath());
    CPINLockoutTracker tMissing;
    tMissing.vLoad(m_strPath);
    EXPECT_TRUE(tMissing.m_vecEntries.empty());
}

TEST_F(PINLockoutTest, ALockTimeInTheFutureCountsAsNow)
{
    // Three failures locked at a time far ahead (a damaged file): locked for 300 s from the load,
    // not for millions of days. A lock time in the past is kept, and one at the far end of the past
    // is long over.
    const int64_t llNow = m_cTracker.llGetSecondsNow();
    const uint8_t MAC_C[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x61};
    Bytes file;
    vLE32(file, 2);
    vLE32(file, 1);
    vLE32(file, 3);
    for (const auto& e : {std::make_pair(MAC_A, INT64_MAX), std::make_pair(MAC_B, llNow - 100),
                          std::make_pair(MAC_C, INT64_MIN)})
    {
        vLE32(file, 1);
        vLE32(file, 1);
        file.insert(file.end(), e.first, e.first + 6);
        vLE32(file, 3);
        vLE64(file, uint64_t(e.second));
    }
    vWriteFile(file);
    CPINLockoutTracker t;
    vUseClock(t);
    std::vector<std::string> vecLog;
    t.vLoad(m_strPath, &vecLog);
    ASSERT_EQ(t.m_vecEntries.size(), 3u);
    EXPECT_EQ(t.m_vecEntries[0].m_llLockTime, llNow);
    EXPECT_EQ(t.m_vecEntries[1].m_llLockTime, llNow - 100);
    ASSERT_EQ(vecLog.size(), 1u);
    EXPECT_NE(vecLog[0].find("00:1B:2C:3D:4E:5F"), std::string::npos) << vecLog[0];
    EXPECT_TRUE(t.bIsLockedOut(m_cDeviceA));
    EXPECT_TRUE(t.bIsLockedOut(m_cDeviceB));
    const CTestDevice cDeviceC{201, 3, MAC_C};
    EXPECT_FALSE(t.bIsLockedOut(cDeviceC));
    vAdvance(200);
    EXPECT_FALSE(t.bIsLockedOut(m_cDeviceB));
    vAdvance(100);
    EXPECT_FALSE(t.bIsLockedOut(m_cDeviceA));
}

TEST_F(PINLockoutTest, AFileFarTooBigIsNotRead)
{
    // Bigger than any lockout list: not read, and no lockout is known.
    {
        std::ofstream f(CFileSystemPath(m_strPath).pchGetPath(), std::ios::binary | std::ios::trunc);
        f.seekp(64ll * 1024 * 1024);
        f << 'x';
    }
    CPINLockoutTracker t;
    t.vLoad(m_strPath);
    EXPECT_TRUE(t.m_vecEntries.empty());
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 0u);
}

} // namespace
