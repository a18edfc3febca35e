// Interface messages from the engine reach the main thread: posts in order and after the poster has
// moved on, sends at once on the main thread and queued (never run, never waited for) elsewhere.

#include "platform/UIMessagePump.h"

#include "../QtTestSupport.h"
#include "foundation/LifeTokens.h"
#include "foundation/PlatformServices.h"
#include "platform/QtPlatformServices.h"

#include <gtest/gtest.h>

#include <boost/exception/exception.hpp>
#include <boost/throw_exception.hpp>

#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
struct CRun
{
    uint32_t id;
    uint64_t d1;
    std::thread::id thread;
    uint64_t token;
};

class UIMessagePumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pcTestApp();
        m_pcPump = std::make_unique<CUIMessagePump>();
        m_pcPump->vSetHandler(
            [this](const SUIMessage& m) {
                m_vecRuns.push_back({m.ulId, m.ullData1, std::this_thread::get_id(), m.ullLifeToken});
            });
    }

    std::unique_ptr<CUIMessagePump> m_pcPump;
    std::vector<CRun> m_vecRuns; // touched by the handler only, which runs on the main thread
    const std::thread::id m_cMain = std::this_thread::get_id();
};
} // namespace

TEST_F(UIMessagePumpTest, PostsFromAnotherThreadRunOnTheMainThreadInOrder)
{
    std::thread worker(
        [this]
        {
            for (uint64_t i = 0; i < 50; ++i)
                m_pcPump->vPost(UIMSG_REDRAW_RACK, i, 0);
        });
    worker.join();
    EXPECT_TRUE(m_vecRuns.empty()) << "a post must not run on the poster's thread";
    ASSERT_TRUE(bPumpUntil([this] { return m_vecRuns.size() == 50; }));
    for (uint64_t i = 0; i < 50; ++i)
    {
        EXPECT_EQ(m_vecRuns[i].d1, i);
        EXPECT_EQ(m_vecRuns[i].thread, m_cMain);
    }
}

TEST_F(UIMessagePumpTest, PostOnTheMainThreadRunsAfterThePosterReturns)
{
    m_pcPump->vPost(UIMSG_REDRAW_RACK, 1, 0);
    m_pcPump->vPost(UIMSG_REDRAW_RACK, 2, 0);
    m_pcPump->vPost(UIMSG_REDRAW_RACK, 3, 0);
    EXPECT_TRUE(m_vecRuns.empty());
    ASSERT_TRUE(bPumpUntil([this] { return m_vecRuns.size() == 3; }));
}

TEST_F(UIMessagePumpTest, SendOnTheMainThreadHasRunWhenItReturns)
{
    m_pcPump->vSend(UIMSG_REDRAW_PANEL_ALL, 7, 0);
    ASSERT_EQ(m_vecRuns.size(), 1u);
    EXPECT_EQ(m_vecRuns[0].d1, 7u);
}

TEST_F(UIMessagePumpTest, SendFromAnotherThreadRunsOnTheMainThreadWithoutBlockingTheSender)
{
    // The comms thread sends while holding a device lock that the main thread may be waiting for:
    // here the main thread holds the lock and waits for the sender, which would deadlock if the
    // send waited for the main thread.
    std::mutex deviceLock;
    std::unique_lock<std::mutex> mainHolds(deviceLock);
    auto done = std::async(std::launch::async,
                           [&]
                           {
                               m_pcPump->vSend(UIMSG_UPDATE_REMOTE_PANELS, 11, 0);
                               return std::this_thread::get_id();
                           });
    ASSERT_EQ(done.wait_for(5s), std::future_status::ready) << "send blocked its caller";
    const std::thread::id sender = done.get();
    EXPECT_TRUE(m_vecRuns.empty());
    mainHolds.unlock();
    ASSERT_TRUE(bPumpUntil([this] { return m_vecRuns.size() == 1; }));
    EXPECT_EQ(m_vecRuns[0].thread, m_cMain);
    EXPECT_NE(m_vecRuns[0].thread, sender);
}

TEST_F(UIMessagePumpTest, AMessageQueuedBeforeItsObjectEndedIsKnownStaleEvenAtAReusedAddress)
{
    // The comms thread queues a message for a panel; the main thread deletes the panel, and a new
    // one is made at the same address before the message is handled.
    alignas(8) static char storage[16];
    const uint64_t ullWord = reinterpret_cast<uintptr_t>(storage);
    m_pcPump->vPost(UIMSG_REDRAW_PANEL_ALL, ullWord, 0);
    CLifeTokens::vNoteGone(storage);                     // the first panel ends
    m_pcPump->vPost(UIMSG_REDRAW_PANEL_ALL, ullWord, 0); // a message for the new one
    ASSERT_TRUE(bPumpUntil([this] { return m_vecRuns.size() == 2; }));
    EXPECT_TRUE(CLifeTokens::bGoneSince(m_vecRuns[0].d1, m_vecRuns[0].token));
    EXPECT_FALSE(CLifeTokens::bGoneSince(m_vecRuns[1].d1, m_vecRuns[1].token));
    // A word whose address never ended, and the null word, are never stale.
    EXPECT_FALSE(CLifeTokens::bGoneSince(ullWord + 8, 0));
    EXPECT_FALSE(CLifeTokens::bGoneSince(0, 0));
}

TEST_F(UIMessagePumpTest, MessagesWithoutHandlerOrPumpAreDropped)
{
    m_pcPump->vSetHandler({});
    m_pcPump->vPost(UIMSG_REDRAW_RACK, 1, 0);
    m_pcPump->vSend(UIMSG_REDRAW_RACK, 1, 0);
    QCoreApplication::processEvents();

    bool ran = false;
    auto pump = std::make_unique<CUIMessagePump>();
    pump->vSetHandler([&](const SUIMessage&) { ran = true; });
    pump->vPost(UIMSG_REDRAW_RACK, 1, 0);
    pump.reset(); // gone before the main thread gets to the message
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST_F(UIMessagePumpTest, AFailingHandlerIsReportedWithTheMessageWords)
{
    struct CFailure
    {
        std::string text, reason;
    };
    std::vector<CFailure> failures;
    m_pcPump->vSetFailureHandler(
        [&](const std::string& t, const std::string& r) {
            failures.push_back({t, r});
        });

    m_pcPump->vSetHandler([](const SUIMessage&) { throw std::invalid_argument("stoul"); });
    m_pcPump->vSend(UIMSG_ERASE_FIRMWARE_DIALOG, 1, 2);
    m_pcPump->vSetHandler([](const SUIMessage&) { throw 42; });
    m_pcPump->vSend(UIMSG_REDRAW_RACK, 0, uint64_t(-1));
    m_pcPump->vSetHandler([](const SUIMessage&) { BOOST_THROW_EXCEPTION(std::runtime_error("boom")); });
    m_pcPump->vSend(UIMSG_REDRAW_TOOLBAR, 0, 0);

    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].text, "Failure processing custom event type 1047, data:1, 2");
    EXPECT_EQ(failures[0].reason, "\"stoul\" Failure processing custom event type 1047, data:1, 2");
    EXPECT_EQ(failures[1].reason, "Failure processing custom event type 1022, data:0, -1");
    EXPECT_EQ(failures[2].reason.front(), '"');
    EXPECT_NE(failures[2].reason.find("boom"), std::string::npos);
    EXPECT_NE(failures[2].reason.find("\" Failure processing custom event type 1023, data:0, 0"),
              std::string::npos);
}

TEST(QtPlatformServicesMessages, FreeFunctionsReachThePumpOfTheInstalledServices)
{
    pcTestApp();
    CQtPlatformServices services;
    IPlatformServices* prev = pcSetPlatformServices(&services);
    std::vector<std::pair<uint32_t, std::thread::id>> runs;
    services.cGetMessagePump().vSetHandler(
        [&](const SUIMessage& m) {
            runs.push_back({m.ulId, std::this_thread::get_id()});
        });

    std::thread worker(
        []
        {
            PostUIMessage(nullptr, UIMSG_REDRAW_RACK, 0, 0);
            SendUIMessage(nullptr, UIMSG_REDRAW_PANEL_ALL, 0, 0);
            PostUIMessage(nullptr, UIMSG_REDRAW_TOOLBAR, 0, 0);
        });
    worker.join();
    ASSERT_TRUE(bPumpUntil([&] { return runs.size() == 3; }));
    // A cross-thread send keeps its place among the posts of the same thread.
    EXPECT_EQ(runs[0].first, uint32_t(UIMSG_REDRAW_RACK));
    EXPECT_EQ(runs[1].first, uint32_t(UIMSG_REDRAW_PANEL_ALL));
    EXPECT_EQ(runs[2].first, uint32_t(UIMSG_REDRAW_TOOLBAR));
    for (const auto& r : runs)
        EXPECT_EQ(r.second, std::this_thread::get_id());
    pcSetPlatformServices(prev);
}
