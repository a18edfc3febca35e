// The event log read of an RZ8 unit (211, 212) into the core's event log file and the diagnostics it
// reports (213, 214, 215, 236, 240), from payloads written by hand from their layouts.

#include "RZ8ReplyTestSupport.h"

#include "foundation/ByteOrder.h"

#include <array>
#include <climits>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>

using namespace rz8reply;

namespace
{

// Stands in for the control panel and records what the device tells it, so a test can check both
// the values and the number of calls.
class CRZ8DiagPanel : public CRZ8ReplyPanel
{
public:
    void vUpdateFailoverIndicators(int32_t nFirst) override { m_vecIndicatorUpdates.push_back(nFirst); }
    void vSetImpedanceData(uint32_t ulChannel,
                           const std::vector<std::pair<int32_t, float>>& vecPoints) override
    {
        m_ulImpedanceChannel = ulChannel;
        m_vecImpedance = vecPoints;
        ++m_nImpedanceCalls;
    }
    std::vector<int32_t> m_vecIndicatorUpdates;
    // Starts at a number no test sends, so a match with channel 9 proves that the call came.
    uint32_t m_ulImpedanceChannel = 99;
    std::vector<std::pair<int32_t, float>> m_vecImpedance;
    int m_nImpedanceCalls = 0;
};

class RZ8DiagnosticsTest : public RZ8ReplyFixture
{
protected:
    // The base fixture goes first because it provides the core whose log path is changed here. The
    // process id and test name in the file name keep tests that run at the same time out of each
    // other's log.
    void SetUp() override
    {
        RZ8ReplyFixture::SetUp();
        m_pathLog = std::filesystem::temp_directory_path() /
                    ("rz8diag_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
        // Removes a file left by an earlier run, whose lines would otherwise mix with the ones
        // under test.
        std::filesystem::remove(m_pathLog);
        m_pcCore->m_cEventLogFile.m_strPath = m_pathLog.wstring();
        m_pcCore->m_cEventLogFile.m_strText.vEmpty();
    }
    void TearDown() override
    {
        std::filesystem::remove(m_pathLog);
        RZ8ReplyFixture::TearDown();
    }
    // Reads in binary mode so that the \r\n line ends arrive unchanged on any platform. A log that
    // was not written reads as an empty string.
    std::string strLog() const
    {
        std::ifstream f(m_pathLog, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Hands the panel over to the device and returns a plain pointer to it, which is valid for as
    // long as the device keeps that panel. The view number and shown state matter because the
    // replies decide on a redraw from them.
    CRZ8DiagPanel* pcAttachDiagPanel(CRZ8ReplyDevice* d, int32_t nView, bool bShown = true)
    {
        auto p = std::make_unique<CRZ8DiagPanel>();
        CRZ8DiagPanel* pRaw = p.get();
        pRaw->m_nView = nView;
        pRaw->m_bShown = bShown;
        d->m_pControlPanel = std::move(p);
        return pRaw;
    }

    std::filesystem::path m_pathLog;
};

// One 12-byte event record: time fields (last, second, first), date fields (first, second),
// year - 1920, code, level, value.
void vRecord(Bytes& v, uint8_t h, uint8_t m, uint8_t s, uint8_t d1, uint8_t d2, uint16_t year, uint8_t code,
             uint8_t level, int32_t value)
{
    // The year takes one byte, counted from 1920: 2025 is stored as 105, and 2175 is the last year
    // that fits. These eight bytes and the 4-byte value make up the 12 of a record.
    v.insert(v.end(), {s, m, h, d1, d2, uint8_t(year - 1920), code, level});
    vI32(v, value);
}

// Checks that each queued message is a block request and returns their payloads as (sector, block)
// pairs in queue order. The requests differ in nothing but this payload.
std::vector<std::pair<int32_t, int32_t>> vecBlockRequests(const std::vector<CRZ8Queued>& q)
{
    std::vector<std::pair<int32_t, int32_t>> v;
    for (const CRZ8Queued& m : q)
    {
        EXPECT_EQ(m.lMethod, 212);
        EXPECT_EQ(m.lChannel, -1);
        EXPECT_EQ(m.lObject, 0);
        EXPECT_EQ(m.lTimeout, 300);
        EXPECT_TRUE(m.bNoRepeatCheck);
        // An EXPECT does not stop the function, so the size is tested again before the two words
        // are read.
        EXPECT_EQ(m.payload.size(), 8u);
        if (m.payload.size() == 8)
            v.emplace_back(lGet32(m.payload.data()), lGet32(m.payload.data() + 4));
    }
    return v;
}

} // namespace

// The reply holds a sector index and a count of blocks in the sector being written, which is
// sector 0 in the requests. That sector gives its blocks from count - 1 down to 0, and each
// further sector gives 3 down to 0. Words {2, 3} make 3 + 2 x 4 = 11 requests.
TEST_F(RZ8DiagnosticsTest, SectorReplyQueuesTheBlocksNewestFirstHeldToTheFlash)
{
    using Blocks = std::vector<std::pair<int32_t, int32_t>>;
    struct Row
    {
        const char* pszName;
        Bytes payload;
        size_t nBlocks;
        Blocks first; // the first requests, in order
    };
    const uint32_t ulMaxBlocks = CRZ8Device::RZ8_EVENT_LOG_BLOCKS_PER_SECTOR *
                                 CRZ8Device::RZ8_EVENT_LOG_SECTORS; // 4 + 4 x (sectors - 1)
    const Row aRows[] = {
        {"empty log", vecRZ8Words({0, 0}), 0, {}},
        {"two full sectors",
         vecRZ8Words({2, 3}),
         11,
         {{0, 2}, {0, 1}, {0, 0}, {1, 3}, {1, 2}, {1, 1}, {1, 0}, {2, 3}, {2, 2}, {2, 1}, {2, 0}}},
        {"only the sector being written", vecRZ8Words({0, 2}), 2, {{0, 1}, {0, 0}}},
        {"corrupt counts",
         vecRZ8Words({INT_MAX, INT_MAX}),
         ulMaxBlocks,
         {{0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 3}}},
        {"negative counts", vecRZ8Words({-1, INT_MIN}), 0, {}},
        {"cut short", vecRZ8Words({2}), 0, {}},
    };
    for (const Row& r : aRows)
    {
        // A new device for each row starts with an empty queue, so the requests counted are this
        // row's own.
        CRZ8ReplyDevice* d = pcAddDevice();
        testing::internal::CaptureStdout();
        d->vReply(211, r.payload);
        const std::string strOut = testing::internal::GetCapturedStdout();
        const Blocks blocks = vecBlockRequests(vecRZ8Queued(*d));
        // Stops the test on a wrong count, because the comparison below reads as many blocks as
        // the row lists and would run past a shorter result.
        ASSERT_EQ(blocks.size(), r.nBlocks) << r.pszName;
        EXPECT_TRUE(std::equal(r.first.begin(), r.first.end(), blocks.begin())) << r.pszName;
        // A payload cut short lacks one of the two words, so there is nothing to compare with the
        // printed line.
        if (r.payload.size() == 8)
        {
            EXPECT_NE(strOut.find("ulSectorIndex: " + std::to_string(lGet32(r.payload.data())) +
                                  " ulBlockNumber: " + std::to_string(lGet32(r.payload.data() + 4))),
                      std::string::npos)
                << r.pszName;
        }
    }
}

// The third word of the payload is the record count and the records follow it, oldest first. The
// log gets them in reverse, so the newest event of a block comes first, in line with the order in
// which the blocks are requested.
TEST_F(RZ8DiagnosticsTest, BlockReplyWritesItsRecordsLastFirstAndOnlyThoseItHolds)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    Bytes v = vecRZ8Words({0, 0, 3});
    vRecord(v, 8, 0, 1, 2, 1, 2025, 0, 0, 0);
    vRecord(v, 9, 15, 30, 2, 1, 2025, 17, 2, 6512);
    vRecord(v, 14, 30, 5, 9, 3, 2024, 103, 3, 0);
    testing::internal::CaptureStdout();
    d->vReply(212, v);
    const std::string strOut = testing::internal::GetCapturedStdout();
    // Times and dates are printed without leading zeros, and each code and level is turned into
    // its text.
    EXPECT_EQ(strLog(), "14:30:5 9/3/2024 Fire alarm ON INFO 0\r\n"
                        "9:15:30 2/1/2025 Max Temp WARNING 6512\r\n"
                        "8:0:1 2/1/2025 AES12 Startup NO ERROR 0\r\n");
    EXPECT_NE(strOut.find("Debug Size: 3\n"), std::string::npos);

    // A count beyond the payload takes only the whole records in it; none, or a negative count,
    // takes nothing.
    Bytes vOver = vecRZ8Words({0, 0, 1000000});
    vRecord(vOver, 1, 2, 3, 4, 5, 2026, 105, 1, -3);
    // The payload now has 12 + 5 = 17 bytes after its three header words, which is one whole
    // record. The claimed million is cut to 1 and the five loose bytes are dropped.
    vOver.insert(vOver.end(), {1, 2, 3, 4, 5}); // part of a record
    d->vReply(212, vOver);
    d->vReply(212, vecRZ8Words({0, 0, 0}));
    d->vReply(212, vecRZ8Words({0, 0, -4, 1, 2, 3}));
    d->vReply(212, vecRZ8Words({0, 0}));
    const std::string strLogText = strLog();
    // The search starts at the last line of the first reply. What follows it shows that the later
    // reply was added at the end of the file and that the three replies without records wrote
    // nothing.
    EXPECT_EQ(strLogText.substr(strLogText.find("8:0:1")), "8:0:1 2/1/2025 AES12 Startup NO ERROR 0\r\n"
                                                           "1:2:3 4/5/2026 LWIP Send Error ERROR -3\r\n");
    // A block reply does not ask for more; the requests all come from the sector reply.
    EXPECT_TRUE(vecRZ8Queued(*d).empty());

    // Without data the count is ignored and the log stays as it was.
    d->vAppendEventRecords(nullptr, 5);
    EXPECT_EQ(strLog(), strLogText);
}

TEST_F(RZ8DiagnosticsTest, TemperaturesSerialNumberAndExtendedStatusAreBounded)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    CRZ8DiagPanel* pPanel = pcAttachDiagPanel(d, 4);

    // A count comes first, then that many signed values.
    d->vReply(213, vecRZ8Words({2, 4150, -120}));
    EXPECT_EQ(d->m_alTemperatures, (std::vector<int32_t>{4150, -120}));
    // The serial number is unsigned: a word with all bits set must not turn into -1.
    d->vReply(214, vecRZ8Words({int32_t(0xFFFFFFFFu)}));
    EXPECT_EQ(d->m_ulSerialNumber, 0xFFFFFFFFu);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 1u);

    // Counts that the payload does not hold, or past any unit's, leave the values alone.
    for (const Bytes& bad : {vecRZ8Words({3, 1, 2}), vecRZ8Words({-1}), vecRZ8Words({1000, 1}), Bytes{1, 0}})
        d->vReply(213, bad);
    EXPECT_EQ(d->m_alTemperatures, (std::vector<int32_t>{4150, -120}));

    pPanel->m_nView = 133;
    m_cPlatform.vClearMessages();
    // Three lists follow each other, each led by its own count: one temperature, two fan speeds,
    // three supply values. The start of a list depends on the counts before it.
    d->vReply(236, vecRZ8Words({1, 3900, 2, 1200, 1300, 3, 4800, 2400, -1}));
    EXPECT_EQ(d->m_alTemperatures, (std::vector<int32_t>{3900}));
    EXPECT_EQ(d->m_alFanSpeeds, (std::vector<int32_t>{1200, 1300}));
    EXPECT_EQ(d->m_alSupplyValues, (std::vector<int32_t>{4800, 2400, -1}));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 1u);

    // A list that runs past the payload refuses the whole reply.
    for (const Bytes& bad : {vecRZ8Words({1, 3900, 2, 1200}), vecRZ8Words({0, 0, 5, 1}),
                             vecRZ8Words({1, 1, 0}), vecRZ8Words({0, -2, 0})})
        d->vReply(236, bad);
    // In {1, 1, 0} the first two lists are complete and just the third count is missing. The
    // temperature is still 3900 and not 1, so nothing is stored until the whole payload has been
    // read.
    EXPECT_EQ(d->m_alTemperatures, (std::vector<int32_t>{3900}));
    EXPECT_EQ(d->m_alFanSpeeds, (std::vector<int32_t>{1200, 1300}));
    EXPECT_EQ(d->m_alSupplyValues, (std::vector<int32_t>{4800, 2400, -1}));

    // Not in its own window: no redraw.
    pPanel->m_bShown = false;
    m_cPlatform.vClearMessages();
    d->vReply(236, vecRZ8Words({0, 0, 0}));
    // The values are stored even when the panel is not shown, and a count of zero empties its
    // list. The redraw is all that is left out.
    EXPECT_TRUE(d->m_alTemperatures.empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 0u);
}

TEST_F(RZ8DiagnosticsTest, FailoverStatusRedrawsOnlyOnAChange)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    CRZ8DiagPanel* pPanel = pcAttachDiagPanel(d, 65);
    // Builds the 28-byte payload: 8 active sources, 4 AES bytes and 16 network input bytes, which
    // all get the same value here.
    const auto vecStatus = [](std::array<uint8_t, 8> sources, std::array<uint8_t, 4> aes, uint8_t net)
    {
        Bytes v(sources.begin(), sources.end());
        v.insert(v.end(), aes.begin(), aes.end());
        v.insert(v.end(), 16, net);
        return v;
    };
    struct Row
    {
        const char* pszName;
        Bytes payload;
        bool bRedraw;
    };
    const Bytes first = vecStatus({0, 1, 2, 0, 0, 0, 0, 7}, {1, 1, 0, 1}, 1);
    const Row aRows[] = {
        {"first report", first, true},
        {"the same again", first, false},
        {"a network input goes bad", vecStatus({0, 1, 2, 0, 0, 0, 0, 7}, {1, 1, 0, 1}, 0), true},
        {"the same again", vecStatus({0, 1, 2, 0, 0, 0, 0, 7}, {1, 1, 0, 1}, 0), false},
        {"cut short", Bytes(27, 0), false},
    };
    // The rows share one device and depend on their order, as each report is compared with the
    // state the row before it left.
    for (const Row& r : aRows)
    {
        m_cPlatform.vClearMessages();
        pPanel->m_vecIndicatorUpdates.clear();
        d->vReply(215, r.payload);
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), r.bRedraw ? 1u : 0u) << r.pszName;
        // The indicators are updated on every complete report, changed or not. A 27-byte payload
        // is refused before that.
        EXPECT_EQ(pPanel->m_vecIndicatorUpdates,
                  r.payload.size() == 28 ? std::vector<int32_t>{0} : std::vector<int32_t>{})
            << r.pszName;
    }
    // AES byte k covers channels 2k and 2k + 1; a source beyond the three is none.
    EXPECT_EQ(d->m_ucAESInputStatus, (std::array<uint8_t, 8>{1, 1, 1, 1, 0, 0, 1, 1}));
    // Source 7 is stored as 255. The repeated report caused no redraw, so the comparison must use
    // the converted value; comparing the raw 7 with 255 would see a change each time.
    EXPECT_EQ(d->m_ucActiveFailoverSource, (std::array<uint8_t, 8>{0, 1, 2, 0, 0, 0, 0, 255}));
    EXPECT_EQ(d->m_ucNetworkInputStatus[15], 0);

    // A pair whose two entries differ counts as a change even when the new byte matches one of them.
    d->m_ucAESInputStatus[1] = 0;
    m_cPlatform.vClearMessages();
    d->vReply(215, vecStatus({0, 1, 2, 0, 0, 0, 0, 7}, {1, 1, 0, 1}, 0));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);
    EXPECT_EQ(d->m_ucAESInputStatus[1], 1);

    // Another view: indicators only.
    pPanel->m_nView = 1;
    m_cPlatform.vClearMessages();
    // Sources and AES inputs all differ from the stored state in some entry, yet no redraw is sent
    // because the panel shows another view.
    d->vReply(215, vecStatus({1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0}, 0));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 0u);
}

// The payload is a channel word and 120 pairs of a frequency and a float, 4 + 120 x 8 = 964 bytes.
TEST_F(RZ8DiagnosticsTest, ImpedanceCurveGoesToThePanelsGraph)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    CRZ8DiagPanel* pPanel = pcAttachDiagPanel(d, 133);
    Bytes v = vecRZ8Words({9});
    for (int i = 0; i < 120; ++i)
    {
        vI32(v, 20 + 100 * i);
        const float f = 8.0f + 0.5f * float(i);
        uint32_t ulBits = 0;
        // Copies the bits of the float into an integer, as the payload carries the pattern and not
        // a rounded number. Steps of 0.5 are exact in a float, so the checks can compare with
        // plain equality: point 119 is 8 + 59.5 = 67.5.
        std::memcpy(&ulBits, &f, 4);
        vU32(v, ulBits);
    }
    testing::internal::CaptureStdout();
    d->vReply(240, v);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pPanel->m_ulImpedanceChannel, 9u);
    // Must hold before point 119 is read.
    ASSERT_EQ(pPanel->m_vecImpedance.size(), 120u);
    EXPECT_EQ(pPanel->m_vecImpedance[0], (std::pair<int32_t, float>{20, 8.0f}));
    EXPECT_EQ(pPanel->m_vecImpedance[119], (std::pair<int32_t, float>{11920, 67.5f}));
    EXPECT_NE(strOut.find("Channel: 9\n\nFreq: 20 Float: 8.000000\nFreq: 120 Float: 8.500000\n"),
              std::string::npos);

    // Short, or for a channel the unit does not have: the graph keeps its curve.
    Bytes vShort(v.begin(), v.end() - 1);
    Bytes vChannel = v;
    vPutAt(vChannel, 0, 16);
    testing::internal::CaptureStdout();
    d->vReply(240, vShort);
    d->vReply(240, vChannel);
    testing::internal::GetCapturedStdout();
    // The short reply carries the same curve, so the stored points could not reveal a second call.
    // The count does: it is still 1 from the good reply.
    EXPECT_EQ(pPanel->m_nImpedanceCalls, 1);
}
