// A device frame the family's decoder takes (a channel's read-back) is decoded by the link with its
// own lock only: it is decoded while another thread holds the core's lock, and applied only once that
// lock is given back. The device frames the decoder leaves are handed to the device whole, in their
// place among the others.

#include "ScriptedUdpPeer.h"
#include "TestDevice.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace
{

constexpr int32_t METHOD_IMAGE = 179;
constexpr int32_t METHOD_OTHER = 150;

// What the decoder made of a device frame: its bytes.
class CImageBytes : public CPreparedChannelFrame
{
public:
    void vWriteLines() override {}
    std::vector<uint8_t> m_vecBytes;
};

class CImageDecoder : public CChannelFrameDecoder
{
public:
    explicit CImageDecoder(std::atomic<int>* pnDecoded) : CChannelFrameDecoder(12), m_pnDecoded(pnDecoded) {}
    std::unique_ptr<CPreparedChannelFrame> pcPrepare(const CFrameView&) const override { return nullptr; }
    std::unique_ptr<CPreparedChannelFrame> pcPrepareDeviceFrame(const CFrameView& cFrame) const override
    {
        if (cFrame.lMethod != METHOD_IMAGE)
            return nullptr;
        auto pc = std::make_unique<CImageBytes>();
        pc->m_vecBytes.assign(cFrame.pchPayload, cFrame.pchPayload + cFrame.ulLength);
        ++*m_pnDecoded;
        return pc;
    }

private:
    std::atomic<int>* m_pnDecoded;
};

// A device of the core whose decoder takes its image frames.
class CImageDevice : public CTestDevice
{
public:
    explicit CImageDevice(CCore* pCore) : CTestDevice(201, 1, nullptr, pCore) {}

    std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder() override
    {
        return std::make_shared<const CImageDecoder>(&m_nDecoded);
    }
    void vApplyPreparedDeviceFrame(int32_t lMethod, CPreparedChannelFrame& cFrame) override
    {
        vRecord("applied", lMethod, dynamic_cast<CImageBytes&>(cFrame).m_vecBytes);
    }
    void vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p) override
    {
        vRecord("whole", lMethod, std::vector<uint8_t>(p, p + ulLength));
    }
    // Every handler of the link takes the core's lock, its timer's too: a resend falling due while
    // the test holds that lock would stop the comms thread before it reads the answer. The wait
    // outlasts the test's hold.
    void vQueueRequest(int32_t lMethod) { vQueue(-1, 0, lMethod, {}, true, 10000); }

    struct CRecord
    {
        std::string strHow;
        int32_t lMethod = 0;
        std::vector<uint8_t> vecBytes;
    };
    std::vector<CRecord> vecRecords()
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        return m_vecRecords;
    }

    std::atomic<int> m_nDecoded{0};

private:
    void vRecord(const char* pchHow, int32_t lMethod, std::vector<uint8_t> vecBytes)
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        m_vecRecords.push_back({pchHow, lMethod, std::move(vecBytes)});
    }
    std::mutex m_cRecordMutex;
    std::vector<CRecord> m_vecRecords;
};

} // namespace

TEST(DeviceFrameRoadTest, AnImageIsDecodedWhileTheCoreLockIsHeldAndAppliedAfterIt)
{
    CHeadlessPlatformServices cPlatform;
    vSetLocalAddressLister([](std::vector<std::string>& out) { out.push_back("127.0.0.1"); });
    // The unit answers the first request at once; the image request once the test holds the core's
    // lock, with the image and another device frame in one datagram.
    std::atomic<bool> bOtherAsked{false};
    std::atomic<bool> bImageAsked{false};
    std::atomic<bool> bAnswerImage{false};
    CScriptedUdpPeer cPeer;
    cPeer.vSetScript(
        [&](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            // Each answered once, whatever the link sends again meanwhile.
            if (f.lMethod == METHOD_OTHER)
                return bOtherAsked.exchange(true)
                           ? std::vector<std::vector<uint8_t>>{}
                           : std::vector<std::vector<uint8_t>>{vecFrame(-1, 0, METHOD_OTHER, {1, 0, 0, 0})};
            if (f.lMethod != METHOD_IMAGE || bImageAsked.exchange(true))
                return {};
            const auto tGiveUp = std::chrono::steady_clock::now() + 5s;
            while (!bAnswerImage && std::chrono::steady_clock::now() < tGiveUp)
                std::this_thread::sleep_for(1ms);
            std::vector<uint8_t> d = vecFrame(-1, 0, METHOD_IMAGE, {3, 0, 0, 0, 9, 9});
            const std::vector<uint8_t> other = vecFrame(-1, 0, METHOD_OTHER, {7, 0, 0, 0});
            d.insert(d.end(), other.begin(), other.end());
            return {d};
        });
    boost::asio::io_context cContext;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> cWork(
        boost::asio::make_work_guard(cContext));
    std::thread cComms([&] { cContext.run(); });
    {
        CCore cCore;
        CImageDevice d(&cCore);
        d.vSetAddresses(CXPString("127.0.0.1"), CXPString("127.0.0.1"));
        d.m_ulPort = cPeer.usGetPort();
        d.m_lLocalPort = 0;
        const auto tOnline = std::chrono::steady_clock::now();
        d.vGoOnline(cContext, 0);
        EXPECT_TRUE(cPlatform.bWaitForMessage(UIMSG_DEVICE_CONNECTED, 2000ms));

        // The link asks for the decoder with the first datagram it reads, which it takes whole.
        d.vQueueRequest(METHOD_OTHER);
        EXPECT_TRUE(bWaitUntil([&] { return d.vecRecords().size() == 1; }));

        // The timer's run for the connect wait ends LINK_CONNECT_TIMEOUT_MS after going online, and
        // its handler takes the core's lock like every other: on a loaded machine it could fall due
        // while the test holds that lock and keep the comms thread from reading. Past it, the
        // requests' long waits leave no run due during the hold.
        std::this_thread::sleep_until(tOnline + std::chrono::milliseconds(LINK_CONNECT_TIMEOUT_MS) + 200ms);
        d.vQueueRequest(METHOD_IMAGE);
        EXPECT_TRUE(bWaitUntil([&] { return bImageAsked.load(); }));
        {
            std::lock_guard<std::recursive_mutex> lock(cCore.m_cMutex);
            bAnswerImage = true;
            // Decoded with the core's lock held here, and nothing of the datagram applied meanwhile.
            EXPECT_TRUE(bWaitUntil([&] { return d.m_nDecoded.load() == 1; }));
            std::this_thread::sleep_for(50ms);
            EXPECT_EQ(d.vecRecords().size(), 1u);
        }
        EXPECT_TRUE(bWaitUntil([&] { return d.vecRecords().size() == 3; }));
        const auto records = d.vecRecords();
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].strHow, "whole");
        EXPECT_EQ(records[1].strHow, "applied");
        EXPECT_EQ(records[1].lMethod, METHOD_IMAGE);
        EXPECT_EQ(records[1].vecBytes, (std::vector<uint8_t>{3, 0, 0, 0, 9, 9}));
        EXPECT_EQ(records[2].strHow, "whole");
        EXPECT_EQ(records[2].lMethod, METHOD_OTHER);
        EXPECT_EQ(records[2].vecBytes, (std::vector<uint8_t>{7, 0, 0, 0}));
        EXPECT_EQ(d.m_nDecoded.load(), 1);
        d.vGoOffline();
    }
    cWork.reset();
    cContext.stop();
    cComms.join();
    vSetLocalAddressLister(nullptr);
}
