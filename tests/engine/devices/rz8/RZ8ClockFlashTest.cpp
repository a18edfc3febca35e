// The RZ8 unit's clock against the computer's (166), display flash support (168) and a display
// flash file sent block by block (169), from payloads written by hand from their layouts.

#include "RZ8ReplyTestSupport.h"

#include "foundation/ByteOrder.h"

#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace rz8reply;

namespace
{

class CRZ8ClockPanel : public CRZ8ReplyPanel
{
public:
    void vUpdateEdfFileButton() override { ++m_nEdfButtonUpdates; }
    int m_nEdfButtonUpdates = 0;
};

// {year, month, day, hour, minute, second} as the unit sends it.
Bytes vecClockReply(int32_t lYear, uint8_t m, uint8_t d, uint8_t h, uint8_t mi, uint8_t s)
{
    Bytes v;
    vI32(v, lYear);
    v.insert(v.end(), {m, d, h, mi, s});
    return v;
}

// Microseconds of a local date and time counted from 1970-01-01 00:00 of the same calendar.
int64_t llRZ8Micros(int y, int mo, int d, int h, int mi, int s, int64_t llMicros = 0)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return static_cast<int64_t>(timegm(&t)) * 1000000 + llMicros;
}

class RZ8ClockFlashTest : public RZ8ReplyFixture
{
protected:
    CRZ8ClockPanel* pcAttachClockPanel(CRZ8ReplyDevice* d)
    {
        auto p = std::make_unique<CRZ8ClockPanel>();
        CRZ8ClockPanel* pRaw = p.get();
        d->m_pControlPanel = std::move(p);
        return pRaw;
    }
    std::filesystem::path pathFlashFile(size_t nBytes)
    {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("rz8flash_" + std::to_string(::getpid()) + "_" + std::to_string(nBytes) + ".edf");
        std::ofstream f(path, std::ios::binary);
        for (size_t i = 0; i < nBytes; ++i)
            f.put(static_cast<char>(i * 7 + 1));
        m_vecFiles.push_back(path);
        return path;
    }
    void TearDown() override
    {
        for (const auto& p : m_vecFiles)
            std::filesystem::remove(p);
        RZ8ReplyFixture::TearDown();
    }
    std::vector<std::filesystem::path> m_vecFiles;
};

} // namespace

TEST(RZ8Clock, OffsetIsTheComputersTimeMinusTheUnitsInWholeSeconds)
{
    struct Row
    {
        const char* pszName;
        Bytes payload;
        int64_t llNow;
        int32_t lOffset;
    };
    const int64_t llNoon = llRZ8Micros(2024, 6, 1, 12, 0, 0);
    const int64_t llNoonLate = llRZ8Micros(2024, 6, 1, 12, 0, 0, 999999);
    const Row aRows[] = {
        {"a minute behind", vecClockReply(2024, 6, 1, 11, 59, 0), llNoon, 60},
        {"a minute ahead", vecClockReply(2024, 6, 1, 12, 1, 0), llNoon, -60},
        {"the same second", vecClockReply(2024, 6, 1, 12, 0, 0), llNoonLate, 0},
        {"truncated toward zero, behind", vecClockReply(2024, 6, 1, 11, 59, 0), llNoonLate, 60},
        {"truncated toward zero, ahead", vecClockReply(2024, 6, 1, 12, 1, 0), llNoonLate, -59},
        {"across a year", vecClockReply(2023, 12, 31, 23, 59, 59), llRZ8Micros(2024, 1, 1, 0, 0, 1), 2},
        {"a leap day", vecClockReply(2024, 2, 29, 12, 0, 0), llRZ8Micros(2024, 3, 1, 12, 0, 0), 86400},
        {"no 30 February", vecClockReply(2024, 2, 30, 0, 0, 0), llNoon, -9999},
        {"no 29 February in 2023", vecClockReply(2023, 2, 29, 0, 0, 0), llNoon, -9999},
        {"month 13", vecClockReply(2024, 13, 1, 0, 0, 0), llNoon, -9999},
        {"month 0", vecClockReply(2024, 0, 1, 0, 0, 0), llNoon, -9999},
        {"day 0", vecClockReply(2024, 1, 0, 0, 0, 0), llNoon, -9999},
        {"hour 24", vecClockReply(2024, 1, 1, 24, 0, 0), llNoon, -9999},
        {"minute 60", vecClockReply(2024, 1, 1, 0, 60, 0), llNoon, -9999},
        {"second 60", vecClockReply(2024, 1, 1, 0, 0, 60), llNoon, -9999},
        {"a negative year", vecClockReply(-5, 1, 1, 0, 0, 0), llNoon, -9999},
        {"cut short", Bytes{0xE8, 0x07, 0, 0, 6, 1, 12, 0}, llNoon, -9999},
    };
    for (const Row& r : aRows)
    {
        std::string strError;
        EXPECT_EQ(
            CRZ8Device::lGetClockOffset(r.payload.data(), uint32_t(r.payload.size()), r.llNow, strError),
            r.lOffset)
            << r.pszName;
        EXPECT_EQ(strError.empty(), r.lOffset != -9999) << r.pszName;
    }
    std::string strError;
    CRZ8Device::lGetClockOffset(vecClockReply(2024, 2, 30, 0, 0, 0).data(), 9, llNoon, strError);
    EXPECT_NE(strError.find("2024-02-30 00:00:00.000"), std::string::npos) << strError;
}

TEST_F(RZ8ClockFlashTest, ClockReplyStoresTheOffsetAndRedrawsSideBarAndPanel)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    CRZ8ClockPanel* pPanel = pcAttachClockPanel(d);
    EXPECT_EQ(d->m_nClockOffset, 0);

    // The unit's clock a minute behind the computer's local time.
    const std::time_t t = std::time(nullptr) - 60;
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    d->vReply(166,
              vecClockReply(tmLocal.tm_year + 1900, uint8_t(tmLocal.tm_mon + 1), uint8_t(tmLocal.tm_mday),
                            uint8_t(tmLocal.tm_hour), uint8_t(tmLocal.tm_min), uint8_t(tmLocal.tm_sec)));
    EXPECT_GE(d->m_nClockOffset, 60);
    EXPECT_LE(d->m_nClockOffset, 62);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);
    EXPECT_EQ(pPanel->m_nEdfButtonUpdates, 1);

    testing::internal::CaptureStdout();
    d->vReply(166, vecClockReply(2024, 2, 30, 10, 0, 0));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(d->m_nClockOffset, -9999);
    EXPECT_NE(strOut.find("2024-02-30 10:00:00.000"), std::string::npos);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 2u);
}

TEST_F(RZ8ClockFlashTest, DisplaySupportOnlyFromASuccessfulReply)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    CRZ8ClockPanel* pPanel = pcAttachClockPanel(d);
    for (const Bytes& v : {vecRZ8Words({1}), vecRZ8Words({-1}), Bytes{0, 0}})
        d->vReply(168, v);
    EXPECT_FALSE(d->m_bEVEFlashSupported);
    EXPECT_EQ(pPanel->m_nEdfButtonUpdates, 0);
    d->vReply(168, vecRZ8Words({0}));
    EXPECT_TRUE(d->m_bEVEFlashSupported);
    EXPECT_EQ(pPanel->m_nEdfButtonUpdates, 1);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);
    // It only ever becomes true.
    d->vReply(168, vecRZ8Words({3}));
    EXPECT_TRUE(d->m_bEVEFlashSupported);
}

TEST_F(RZ8ClockFlashTest, FlashFileGoesOneBlockPerReply)
{
    struct Row
    {
        size_t nBytes;
        std::vector<uint32_t> vecCounts; // valid bytes of each block
    };
    for (const Row& r : {Row{1024, {1024}}, Row{1025, {1024, 1}}, Row{3000, {1024, 1024, 952}}, Row{1, {1}}})
    {
        CRZ8ReplyDevice* d = pcAddDevice();
        const auto path = pathFlashFile(r.nBytes);
        ASSERT_TRUE(d->bBeginEVEFlashTransfer(path.wstring())) << r.nBytes;
        EXPECT_EQ(d->m_ulEVEFlashBlocks, r.vecCounts.size());
        std::string strOut;
        for (size_t n = 0; n < r.vecCounts.size(); ++n)
        {
            const auto q = vecRZ8Queued(*d);
            ASSERT_EQ(q.size(), 1u) << r.nBytes << " block " << n;
            const CRZ8Queued& m = q[0];
            EXPECT_EQ(m.lMethod, 169);
            EXPECT_EQ(m.lChannel, -1);
            EXPECT_EQ(m.lObject, 0);
            const bool bLast = n + 1 == r.vecCounts.size();
            EXPECT_EQ(m.lTimeout, bLast ? 150 : 30);
            ASSERT_EQ(m.payload.size(), 1036u);
            EXPECT_EQ(lGet32(m.payload.data()), int32_t(n));
            EXPECT_EQ(ulGet32(m.payload.data() + 4), r.vecCounts.size());
            EXPECT_EQ(ulGet32(m.payload.data() + 8), r.vecCounts[n]);
            for (uint32_t i = 0; i < r.vecCounts[n]; ++i)
                ASSERT_EQ(m.payload[12 + i], uint8_t((n * 1024 + i) * 7 + 1)) << r.nBytes << " block " << n;
            // The file is closed as soon as its last block is read.
            EXPECT_EQ(d->m_pEVEFlashFile == nullptr, bLast);
            d->vClearQueue();
            testing::internal::CaptureStdout();
            d->vReply(169, vecRZ8Words({0}));
            strOut += testing::internal::GetCapturedStdout();
        }
        EXPECT_TRUE(vecRZ8Queued(*d).empty());
        EXPECT_NE(strOut.find("Finished sending EVE Flash"), std::string::npos);
        if (r.vecCounts.size() > 1)
        {
            EXPECT_NE(strOut.find("Sending EVE Flash block 1\n"), std::string::npos);
        }
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);
    }
}

TEST_F(RZ8ClockFlashTest, ARefusedBlockEndsTheTransferAndAnEmptyFileNeverStarts)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    // An empty file, or none: nothing to send.
    EXPECT_FALSE(d->bBeginEVEFlashTransfer(pathFlashFile(0).wstring()));
    EXPECT_FALSE(d->bBeginEVEFlashTransfer(L"/nonexistent/rz8.edf"));
    EXPECT_FALSE(d->bBeginEVEFlashTransfer(L"/dev/zero"));
    EXPECT_EQ(d->m_ulEVEFlashBlocks, 0u);
    EXPECT_TRUE(vecRZ8Queued(*d).empty());

    ASSERT_TRUE(d->bBeginEVEFlashTransfer(pathFlashFile(5000).wstring()));
    d->vClearQueue();
    testing::internal::CaptureStdout();
    d->vReply(169, vecRZ8Words({7})); // another code carries on
    d->vClearQueue();
    d->vReply(169, vecRZ8Words({-1}));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("SET_EVE_FLASH retval = 7\n"), std::string::npos);
    EXPECT_NE(strOut.find("SET_EVE_FLASH retval = -1\n"), std::string::npos);
    EXPECT_EQ(d->m_ulEVEFlashBlock, d->m_ulEVEFlashBlocks);
    EXPECT_EQ(d->m_pEVEFlashFile, nullptr);
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
    const auto boxes = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_NE(boxes[0].pcText(), nullptr);
    EXPECT_EQ(boxes[0].pcText()->sGetString(), "Error loading EVE flash file. Aborting.");

    // A late reply after the end sends nothing more.
    d->vReply(169, vecRZ8Words({0}));
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
}

// The unit's answer to a block names no block, so only an answer while a block is out moves the
// transfer. One with no transfer running, one more than the blocks sent, or one the link matched to
// no request of its own (a late copy) sends nothing, moves nothing and shows no box, even a refusal.
TEST_F(RZ8ClockFlashTest, AnswersToNoBlockOutChangeNothing)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    struct Row
    {
        const char* pszName;
        int32_t lCode;
    };
    const Row rows[] = {{"accepted", 0}, {"another code", 7}, {"refused", -1}};

    // No transfer ever ran.
    for (const Row& r : rows)
    {
        d->vReply(169, vecRZ8Words({r.lCode}));
        EXPECT_TRUE(vecRZ8Queued(*d).empty()) << r.pszName;
        EXPECT_EQ(d->m_ulEVEFlashBlock, 0u) << r.pszName;
    }

    // Three blocks. While block 1 waits in the queue, frames the link matched to no request of its
    // own (a late copy of the answer to block 0).
    ASSERT_TRUE(d->bBeginEVEFlashTransfer(pathFlashFile(3000).wstring()));
    d->vClearQueue();
    d->vReply(169, vecRZ8Words({0}));
    ASSERT_EQ(vecRZ8Queued(*d).size(), 1u); // block 1
    d->vClearQueue();
    for (const Row& r : rows)
    {
        matchedprobe::vHandFrame(*d, -1, 0, 169, vecRZ8Words({r.lCode}));
        EXPECT_TRUE(vecRZ8Queued(*d).empty()) << r.pszName;
        EXPECT_EQ(d->m_ulEVEFlashBlock, 1u) << r.pszName;
    }
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);

    // The answer to block 1 still moves the transfer on, to its end.
    d->vReply(169, vecRZ8Words({0}));
    ASSERT_EQ(vecRZ8Queued(*d).size(), 1u); // block 2, the last
    d->vClearQueue();
    d->vReply(169, vecRZ8Words({0}));
    EXPECT_EQ(d->m_ulEVEFlashBlock, 3u);
    // More answers than blocks sent: nothing, and no box for a refusal.
    for (const Row& r : rows)
    {
        d->vReply(169, vecRZ8Words({r.lCode}));
        EXPECT_EQ(d->m_ulEVEFlashBlock, 3u) << r.pszName;
    }
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);
}

// A block the link sent twice may be answered twice, and the second answer bears the header of the
// next block. Through the link as the socket hands them: block 1 goes twice and both sends are
// answered; the next block is held back meanwhile, so the late answer matches no request and moves
// nothing; the transfer ends with the answer to its last block and not one reply before it.
TEST_F(RZ8ClockFlashTest, ALateAnswerToAResentBlockMovesNothing)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    CDeviceLink& cLink = *d->m_pcLink;
    ASSERT_TRUE(d->bBeginEVEFlashTransfer(pathFlashFile(3000).wstring())); // 3 blocks
    const auto ok = vecRZ8Words({0});
    for (uint32_t ulBlock = 0; ulBlock < 3; ++ulBlock)
    {
        SCOPED_TRACE(testing::Message() << "block " << ulBlock);
        const std::vector<CQueued> q = vecRZ8Queued(*d);
        d->vClearQueue();
        ASSERT_EQ(q.size(), 1u);
        ASSERT_EQ(ulAt(q[0].payload.data(), 0), ulBlock);
        matchedprobe::pcPutInFlight(*d, -1, 0, 169, q[0].payload);
        cLink.m_ulSendsOfInFlight = ulBlock == 1 ? 2 : 1;
        matchedprobe::vHandFrame(*d, -1, 0, 169, ok);
        EXPECT_FALSE(cLink.m_pcInFlight); // answered
        EXPECT_EQ(d->m_ulEVEFlashBlock, ulBlock + 1);
        if (ulBlock == 1)
        {
            EXPECT_TRUE(vecRZ8Queued(*d).empty()); // held
            matchedprobe::vHandFrame(*d, -1, 0, 169, ok);
            EXPECT_EQ(d->m_ulEVEFlashBlock, 2u);
            d->m_cEVEFlashPacing.vSendHeld();
        }
    }
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
    EXPECT_EQ(d->m_ulEVEFlashBlock, 3u);
}

// An answer cut short that the link matched to the block out keeps that block in flight, to go again
// after its wait, instead of the transfer waiting for good on a block the link took as answered.
TEST_F(RZ8ClockFlashTest, AnAnswerCutShortSendsTheBlockAgain)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    ASSERT_TRUE(d->bBeginEVEFlashTransfer(pathFlashFile(3000).wstring()));
    const std::vector<CQueued> q = vecRZ8Queued(*d);
    d->vClearQueue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_TRUE(matchedprobe::bRequestStaysInFlight(*d, 169, q[0].payload, {1, 2}));
    EXPECT_EQ(d->m_ulEVEFlashBlock, 0u);
    EXPECT_FALSE(matchedprobe::bRequestStaysInFlight(*d, 169, q[0].payload, vecRZ8Words({0})));
    EXPECT_EQ(d->m_ulEVEFlashBlock, 1u);
}
