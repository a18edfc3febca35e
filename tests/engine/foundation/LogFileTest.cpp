/*
 * Runs CLogFile and CEventLogFile on real files and compares what is left on disk with the text
 * cached in m_strText. An entry joins the cache with its line feeds turned into CRLF, whole oldest
 * lines go once the log reaches its limit, and the result is written out. The file is read only
 * while the cache is empty, so a test that wants old content kept must write it before the first
 * entry. CLogFile puts a time stamp before each entry, which bMatchesWithStamps allows for;
 * CEventLogFile adds none, so its text is compared exactly.
 */
#include "foundation/EventLogFile.h"
#include "foundation/LogFile.h"

#include "foundation/BoundedFileRead.h"

#include "ArchiveTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Reads in binary, so CRLF reaches the comparisons unchanged. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string strRead(const std::filesystem::path& p)
{
    const Bytes b = vecReadFile(p);
    return std::string(b.begin(), b.end());
}

void vWriteText(const std::filesystem::path& p, const std::string& s)
{
    vWriteFile(p, Bytes(s.begin(), s.end()));
}

// "2026-Dec-10 12:24:00": year, English month, day, time.
bool bIsTimeStamp(const std::string& t)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (t.size() != 20)
        return false;
    // 'd' stands for a digit, and '-', ':' and the space for themselves. The letters of "Mmm" pass
    // this loop unchecked and are left to the month table below.
    const char* form = "dddd-Mmm-dd dd:dd:dd";
    for (size_t i = 0; i < 20; ++i)
    {
        if (form[i] == 'd' && !std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
        if (std::strchr("-: ", form[i]) && t[i] != form[i])
            return false;
    }
    // The three letters at offset 5 must match a table entry exactly, case included.
    for (const char* m : months)
        if (t.compare(5, 3, m) == 0)
            return true;
    return false;
}

// The text equals the pattern with every "@" standing for one time stamp.
bool bMatchesWithStamps(const std::string& text, const std::string& pattern)
{
    // t is the next unread position in the text. It never passes text.size(), because each step
    // first checks that its characters are there, so the substr below cannot throw; at the very
    // end it yields an empty string, which is no time stamp.
    size_t t = 0;
    for (char c : pattern)
    {
        if (c == '@')
        {
            if (!bIsTimeStamp(text.substr(t, 20)))
                return false;
            t += 20;
        }
        else if (t >= text.size() || text[t++] != c)
        {
            return false;
        }
    }
    // Text left over after the pattern has ended is a mismatch too.
    return t == text.size();
}
} // namespace

class LogFileTest : public ::testing::Test
{
protected:
    // Must stay declared before m_cPath, whose initializer uses it. Each test gets a folder of its
    // own, and Logfile.txt does not exist in it until the test or the log creates it.
    CTempDir m_cDir;
    std::filesystem::path m_cPath = m_cDir / "Logfile.txt";
};

TEST_F(LogFileTest, DefaultsAndTimeStampForm)
{
    CLogFile log;
    EXPECT_EQ(log.m_ulMaxSizeKB, 50u);
    EXPECT_TRUE(log.m_strText.bIsEmpty());
    EXPECT_TRUE(log.m_strPath.empty());

    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 11 is December.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 10;
    t.tm_hour = 12;
    t.tm_min = 24;
    t.tm_sec = 0;
    EXPECT_EQ(CLogFile::strFormatTimeStamp(t), "2026-Dec-10 12:24:00");
    t.tm_mon = 0;
    // One-digit values here show that day and time are padded with zeros to the fixed 20
    // characters.
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(CLogFile::strFormatTimeStamp(t), "2026-Jan-02 03:04:05");
    EXPECT_TRUE(bIsTimeStamp(CLogFile::strFormatTimeStamp(t)));
    // Right in length, digits and separators, so only the month check can reject it. This tests
    // the helper itself, on which the later comparisons depend.
    EXPECT_FALSE(bIsTimeStamp("2026-Foo-02 03:04:05"));
}

TEST_F(LogFileTest, LimitZeroReadsAndWritesNothing)
{
    // With content already there, reading would show up in m_strText and writing would show up in
    // the file.
    vWriteText(m_cPath, "existing\r\n");
    CLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.m_ulMaxSizeKB = 0;
    log.vAddEntry(CXPString("entry"));
    EXPECT_TRUE(log.m_strText.bIsEmpty());
    EXPECT_EQ(strRead(m_cPath), "existing\r\n");

    CEventLogFile ev;
    ev.m_strPath = (m_cDir / "events.txt").wstring();
    ev.m_ulMaxSizeKB = 0;
    ev.vAddEntry(CXPString("entry"));
    EXPECT_FALSE(std::filesystem::exists(m_cDir / "events.txt"));
}

TEST_F(LogFileTest, EntryLineFeedsBecomeCRLF)
{
    CLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.vAddEntry(CXPString("a\nb"));
    const std::string text = strRead(m_cPath);
    EXPECT_TRUE(bMatchesWithStamps(text, "@ - a\r\nb\r\n")) << text;
    // The cache holds the converted text, CRLF and time stamp included, exactly as the file does.
    EXPECT_EQ(log.m_strText.sGetString(), text);
}

TEST_F(LogFileTest, EntriesAppendToWhatTheFileHeld)
{
    vWriteText(m_cPath, "old line\r\n");
    CLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.vAddEntry(CXPString("one"));
    log.vAddEntry(CXPString("two"));
    EXPECT_TRUE(bMatchesWithStamps(strRead(m_cPath), "old line\r\n@ - one\r\n@ - two\r\n"));
}

TEST_F(LogFileTest, CacheIsReloadedOnlyWhenEmpty)
{
    CEventLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.vAddEntry(CXPString("first"));
    // The cache already holds "first", so the next entry rewrites the file from it and the foreign
    // line is lost. The log counts on being the only writer of its file.
    vWriteText(m_cPath, "written by someone else\r\n");
    log.vAddEntry(CXPString("second"));
    EXPECT_EQ(strRead(m_cPath), "first\r\nsecond\r\n");
}

TEST_F(LogFileTest, OversizedLogIsCutByWholeOldestLines)
{
    // 60 KB of numbered 100-byte lines.
    std::string content;
    for (int i = 0; content.size() < 60 * 1024; ++i)
    {
        // Padded to 98 characters plus CRLF, every line takes exactly 100 bytes, which the size
        // check further down relies on.
        std::string line = "line " + std::to_string(i) + " ";
        line.resize(98, '.');
        content += line + "\r\n";
    }
    vWriteText(m_cPath, content);

    CLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.vAddEntry(CXPString("new"));
    const std::string text = strRead(m_cPath);
    // 615 lines make 61500 bytes, and the stamped entry adds 28 (20 of stamp, " - new" and CRLF),
    // 61528 in all. Cutting 104 lines leaves 51128, just below 51200; cutting 103 would leave
    // 51228.
    const size_t limit = 50 * 1024;
    EXPECT_LT(text.size(), limit);
    // Only as many lines as needed went: one more line would have reached the limit.
    EXPECT_GE(text.size() + 100, limit);
    // The rest starts at the beginning of a line and keeps the new entry at its end.
    EXPECT_EQ(text.compare(0, 5, "line "), 0);
    EXPECT_TRUE(text.ends_with(" - new\r\n"));
    // What is kept before the new entry is the newest part of the old file.
    const std::string kept = text.substr(0, text.rfind("\r\n", text.size() - 3) + 2);
    // The search for the end of the kept part starts before the final CRLF, so it finds the one
    // closing the last old line. Were kept longer than content, the unsigned subtraction in the
    // next line would wrap around, hence the ASSERT.
    ASSERT_LE(kept.size(), content.size());
    EXPECT_EQ(content.substr(content.size() - kept.size()), kept);
}

TEST_F(LogFileTest, TrimmingNeverRemovesTheEntryBeingAdded)
{
    // An entry longer than the limit stays, alone; the next entry then trims it as an old line.
    CEventLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.m_ulMaxSizeKB = 1;
    const std::string strLong(3000, 'x');
    // Two lines of 3002 and 13 bytes, 3015 against a limit of 1024, and yet nothing is cut while
    // this entry is the newest.
    log.vAddEntry(CXPString(strLong + "\nsecond line"));
    EXPECT_EQ(strRead(m_cPath), strLong + "\r\nsecond line\r\n");
    // Now the long line is the oldest and goes. The 13 bytes of "second line" and the 7 of "small"
    // fit, so the cutting stops there, in the middle of what was one entry.
    log.vAddEntry(CXPString("small"));
    EXPECT_EQ(strRead(m_cPath), "second line\r\nsmall\r\n");
}

TEST_F(LogFileTest, AnOverLimitLogWithoutLineEndKeepsTheNewEntry)
{
    // A log over its limit holding no line end at all (written by something else): the old text
    // goes whole, and the new entry stays.
    for (const size_t nOld : {size_t(60 * 1024), size_t(50 * 1024 - 10)})
    {
        // The second size, 51190, is itself below the limit of 51200; only the 28 bytes of the new
        // entry take it over. So both an old text too big from the start and one pushed over by
        // the entry are covered.
        vWriteText(m_cPath, std::string(nOld, 'o'));
        CLogFile log;
        log.m_strPath = m_cPath.wstring();
        log.vAddEntry(CXPString("new"));
        const std::string text = strRead(m_cPath);
        EXPECT_TRUE(bMatchesWithStamps(text, "@ - new\r\n")) << nOld << ": " << text.size() << " bytes";
    }
}

TEST_F(LogFileTest, AHugeLogIsReadOnlyAsFarAsItsLimit)
{
    // 2 GB of nothing (a sparse file) before the newest lines: only the part that can stay is read.
    {
        std::ofstream f(m_cPath, std::ios::binary);
        // Writing after a seek past the end leaves a hole that reads as zero bytes.
        f.seekp(2ll * 1024 * 1024 * 1024);
        f << "\nolder line\r\nnewest line\r\n";
    }
    std::string strTail;
    bool bCut = false;
    EXPECT_EQ(strReadFileTail(m_cPath.string(), 1024, strTail, bCut), "");
    EXPECT_TRUE(bCut);
    // The written text takes 26 bytes, so the other 998 bytes of the tail are zeros from the hole.
    EXPECT_EQ(strTail.size(), 1024u);
    EXPECT_TRUE(strTail.ends_with("\nolder line\r\nnewest line\r\n"));

    CEventLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.vAddEntry(CXPString("new"));
    // The part read begins in the middle of a line, so everything up to the first line feed is
    // dropped: the zeros go and the log starts with a whole line.
    EXPECT_EQ(strRead(m_cPath), "older line\r\nnewest line\r\nnew\r\n");
}

TEST_F(LogFileTest, AKilledAppendLeavesTheOldLogOrTheNew)
{
    // A big log takes a while to write, so that the kills land inside writes.
    std::string content;
    for (int i = 0; content.size() < 900 * 1024; ++i)
        content += "line " + std::to_string(i) + std::string(90, '.') + "\r\n";
    vWriteText(m_cPath, content);
    for (int nKill = 0; nKill < 12; ++nKill)
    {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must never return into the test framework: it would run the fixture's
        // destructor and delete the folder the parent still uses. So it ends by the kill or by
        // _exit, which runs no destructors.
        if (pid == 0)
        {
            CEventLogFile log;
            log.m_strPath = m_cPath.wstring();
            for (int i = 0; i < 100000; ++i)
                log.vAddEntry(CXPString("entry " + std::to_string(i)));
            ::_exit(0);
        }
        // The child needs a while to start writing; then each kill lands elsewhere in a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 13 * nKill));
        ::kill(pid, SIGKILL);
        // Waiting for the child to be gone ensures that nothing writes to the file while it is
        // read below.
        int nStatus = 0;
        ::waitpid(pid, &nStatus, 0);
        const std::string text = strRead(m_cPath);
        // A file emptied or half written by the killed child would fall below 800 KB. The file is
        // not restored between rounds, so each child starts from what the previous kill left.
        ASSERT_GT(text.size(), 800u * 1024) << "kill " << nKill << " left " << text.size() << " bytes";
        EXPECT_EQ(text.compare(0, 7, "line 0."), 0) << "kill " << nKill;
        EXPECT_TRUE(text.ends_with("\r\n")) << "kill " << nKill;
    }
}

TEST_F(LogFileTest, ClearStartsANewLog)
{
    CEventLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.vAddEntry(CXPString("before"));
    log.vClear();
    EXPECT_TRUE(log.m_strText.bIsEmpty());
    EXPECT_EQ(strRead(m_cPath), "");
    // Shows that the cache was emptied along with the file; otherwise "before" would come back
    // with this entry.
    log.vAddEntry(CXPString("after"));
    EXPECT_EQ(strRead(m_cPath), "after\r\n");
}

TEST_F(LogFileTest, ClearThatCannotOpenChangesNothing)
{
    CEventLogFile log;
    // The folder "no" does not exist, so neither the entry nor the clearing can open the file.
    log.m_strPath = (m_cDir / "no" / "such.txt").wstring();
    log.vAddEntry(CXPString("kept"));
    EXPECT_EQ(log.m_strText.sGetString(), "kept\r\n"); // unwritable: the cache keeps the entry
    log.vClear();
    // The cache may be dropped only once the file could be opened, or entries not yet on disk
    // would be lost.
    EXPECT_EQ(log.m_strText.sGetString(), "kept\r\n");
}

TEST_F(LogFileTest, UnwritableEntryIsWrittenWithTheNextOne)
{
    const auto folder = m_cDir / "later";
    CEventLogFile log;
    log.m_strPath = (folder / "log.txt").wstring();
    // The folder is still missing, so this entry lives only in the cache until the next one is
    // written.
    log.vAddEntry(CXPString("one"));
    std::filesystem::create_directories(folder);
    log.vAddEntry(CXPString("two"));
    EXPECT_EQ(strRead(folder / "log.txt"), "one\r\ntwo\r\n");
}

TEST_F(LogFileTest, APipeInPlaceOfTheLogIsNeitherReadNorWritten)
{
    // A pipe would hold the logging thread (the comms thread logs too) until a writer came.
    ASSERT_EQ(mkfifo(m_cPath.c_str(), 0600), 0);
    // Both flags are shared with the watching thread, hence atomic.
    std::atomic<bool> bDone = false;
    std::atomic<bool> bUnblocked = false;
    // Should the open wait for a writer, this one lets it go after a while and says so.
    std::thread cWatch(
        [&]
        {
            // Gives the log up to 200 x 10 ms, about two seconds, before stepping in.
            for (int i = 0; i < 200 && !bDone; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (bDone)
                return;
            // On a pipe that nobody has open for reading, a non-blocking open for writing fails at
            // once. Success therefore means that a reader is there, and opening and closing this
            // end releases it, so the test fails with a message instead of hanging.
            const int fd = ::open(m_cPath.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
            {
                bUnblocked = true;
                ::close(fd);
            }
        });
    CEventLogFile log;
    log.m_strPath = m_cPath.wstring();
    log.vAddEntry(CXPString("kept"));
    // Set before the join, so the watcher leaves at its next check instead of sitting out its full
    // time.
    bDone = true;
    cWatch.join();
    EXPECT_FALSE(bUnblocked) << "the log waited for a writer";
    EXPECT_EQ(log.m_strText.sGetString(), "kept\r\n"); // the cache keeps it, as for any unwritable log
    EXPECT_TRUE(std::filesystem::is_fifo(m_cPath));
}

TEST(EventLogFile, NoTimeStampAndItsOwnLimit)
{
    CTempDir dir;
    CEventLogFile log;
    EXPECT_EQ(log.m_ulMaxSizeKB, 1024u);
    log.m_strPath = (dir / "EventLoggingFile.txt").wstring();
    // The time in this text is the caller's own; the log stores it as given and only converts the
    // line feed.
    log.vAddEntry(CXPString("12:00:00 01/02 Fan Startup INFO 0\nx"));
    EXPECT_EQ(strRead(dir / "EventLoggingFile.txt"), "12:00:00 01/02 Fan Startup INFO 0\r\nx\r\n");
}

TEST(EventLogFile, Vocabulary)
{
    EXPECT_EQ(CEventLogFile::EVENT_NAME_COUNT, 24);
    EXPECT_STREQ(CEventLogFile::pszGetEventName(0), "AES12 Startup");
    EXPECT_STREQ(CEventLogFile::pszGetEventName(7), "FRAM Startup");
    EXPECT_STREQ(CEventLogFile::pszGetEventName(12), "EVE Flash Startup");
    EXPECT_STREQ(CEventLogFile::pszGetEventName(19), "Fan not spinning");
    EXPECT_STREQ(CEventLogFile::pszGetEventName(23), "RTC Freq Offset Setting");
    // 24 and -1 lie just outside the table at either end. The answer must be an empty string and
    // not a null pointer, which EXPECT_STREQ tells apart.
    EXPECT_STREQ(CEventLogFile::pszGetEventName(24), "");
    EXPECT_STREQ(CEventLogFile::pszGetEventName(-1), "");
    EXPECT_STREQ(CEventLogFile::pszGetEventGrade(0), "NO ERROR");
    EXPECT_STREQ(CEventLogFile::pszGetEventGrade(1), "ERROR");
    EXPECT_STREQ(CEventLogFile::pszGetEventGrade(2), "WARNING");
    EXPECT_STREQ(CEventLogFile::pszGetEventGrade(3), "INFO");
    EXPECT_STREQ(CEventLogFile::pszGetEventGrade(4), "");
}

TEST(EventLogFile, DeviceEventRecordsAsLines)
{
    struct Row
    {
        // Second, minute, hour, day, month, year counted from 1920, event code, level, then a
        // signed 32-bit value, lowest byte first. In the third row 255 gives the year 2175, and
        // 0x88, 0x13 give 0x1388 = 5000.
        uint8_t aucRecord[12];
        const char* pszLine;
    };
    // Event codes are not plain indexes into the name table: 17 still has a name, 18 and 100 have
    // none, and 101 to 106 are named again, with 106 giving the name at index 23.
    const Row aRows[] = {
        {{5, 30, 14, 9, 3, 104, 103, 3, 0, 0, 0, 0}, "14:30:5 9/3/2024 Fire alarm ON INFO 0"},
        {{0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, "0:0:0 1/1/1920 AES12 Startup NO ERROR 0"},
        {{59, 59, 23, 31, 12, 255, 17, 2, 0x88, 0x13, 0, 0}, "23:59:59 31/12/2175 Max Temp WARNING 5000"},
        {{1, 2, 3, 4, 5, 106, 16, 1, 0xFF, 0xFF, 0xFF, 0xFF}, "3:2:1 4/5/2026 Security IC ERROR -1"},
        {{1, 2, 3, 4, 5, 106, 101, 1, 7, 0, 0, 0}, "3:2:1 4/5/2026 Voltage Drop ERROR 7"},
        {{1, 2, 3, 4, 5, 106, 105, 1, 0, 0, 0, 0x80}, "3:2:1 4/5/2026 LWIP Send Error ERROR -2147483648"},
        {{1, 2, 3, 4, 5, 106, 106, 3, 0, 0, 0, 0}, "3:2:1 4/5/2026 RTC Freq Offset Setting INFO 0"},
        // Codes and levels outside the tables are written as numbers, never looked up past them.
        {{1, 2, 3, 4, 5, 106, 18, 3, 0, 0, 0, 0}, "3:2:1 4/5/2026 Event 18 INFO 0"},
        {{1, 2, 3, 4, 5, 106, 100, 3, 0, 0, 0, 0}, "3:2:1 4/5/2026 Event 100 INFO 0"},
        {{1, 2, 3, 4, 5, 106, 107, 3, 0, 0, 0, 0}, "3:2:1 4/5/2026 Event 107 INFO 0"},
        {{1, 2, 3, 4, 5, 106, 255, 4, 0, 0, 0, 0}, "3:2:1 4/5/2026 Event 255 Level 4 0"},
        {{1, 2, 3, 4, 5, 106, 0, 255, 0, 0, 0, 0}, "3:2:1 4/5/2026 AES12 Startup Level 255 0"},
    };
    for (const Row& r : aRows)
        EXPECT_EQ(CEventLogFile::strFormatEventRecord(r.aucRecord), r.pszLine);
}

TEST(EventLogFile, SeveralEntriesAtOnceAreTrimmedLikeOneByOne)
{
    CTempDir dir;
    CEventLogFile one;
    CEventLogFile many;
    // The 200 entries come to 2090 bytes with their line ends, about twice the 1 KB limit, so both
    // logs have to cut.
    one.m_ulMaxSizeKB = many.m_ulMaxSizeKB = 1;
    one.m_strPath = (dir / "one.txt").wstring();
    many.m_strPath = (dir / "many.txt").wstring();
    std::vector<CXPString> vecEntries;
    for (int i = 0; i < 200; ++i)
        vecEntries.emplace_back("entry " + std::to_string(i));
    for (const CXPString& e : vecEntries)
        one.vAddEntry(e);
    // One call for the whole batch must leave the same bytes as 200 single calls, so cutting once
    // at the end has to stop at the same line.
    many.vAddEntries(vecEntries);
    const std::string strMany = strRead(dir / "many.txt");
    EXPECT_EQ(strMany, strRead(dir / "one.txt"));
    EXPECT_LT(strMany.size(), 1024u);
    // 11 is the length of "entry 199" plus CRLF: the newest entry comes last.
    EXPECT_EQ(strMany.substr(strMany.size() - 11), "entry 199\r\n");
}
