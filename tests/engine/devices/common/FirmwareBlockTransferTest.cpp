// The firmware exchange every family shares: start, one block per successful reply, end, reboot;
// and the refusals around it (device errors, stray and short replies, unreadable images).

#include "devices/common/FirmwareBlockTransfer.h"

#include "core/Core.h"
#include "support/HeadlessPlatformServices.h"
#include "support/MatchedRequestProbe.h"
#include "support/QuietSidePanelFactory.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// A device that keeps what it is given to send instead of sending it.
class CRecordingDevice : public CTestFamilyDevice
{
public:
    explicit CRecordingDevice(CCore* pCore) : CTestFamilyDevice(pCore, 600, 9, CXPString("fw"), 8) {}
    void vAddCommsMessage(CCommsMessage* p) override { m_vecSent.emplace_back(p); }
    // Frames the link hands the device go to the transfer, as a family's reply handler passes them.
    void vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p) override
    {
        if (m_pcTransfer && m_pcTransfer->bIsTransferMethod(lMethod))
            m_pcTransfer->vHandleReply(lMethod, ulLength, p, false);
    }
    std::vector<std::unique_ptr<CCommsMessage>> m_vecSent;
    CFirmwareBlockTransfer* m_pcTransfer = nullptr;
};

struct SSent
{
    int32_t lMethod;
    int32_t lObject;
    uint32_t ulPayload;
    bool bExpectsReply;
    bool operator==(const SSent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SSent& s)
{
    return os << "{" << s.lMethod << ", " << s.lObject << ", " << s.ulPayload << ", " << s.bExpectsReply
              << "}";
}

class FirmwareBlockTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = std::make_unique<CRecordingDevice>(m_pcCore.get());
        CFirmwareBlockTransfer::DialogHooks cHooks;
        cHooks.fnSetProgress = [this](int32_t n) { m_vecProgress.push_back(n); };
        cHooks.fnFailed = [this](int32_t l) { m_vecFailures.push_back(l); };
        CFirmwareBlockTransfer::Settings cSettings;
        cSettings.pszFamily = "Test";
        m_pcTransfer = std::make_unique<CFirmwareBlockTransfer>(*m_pcDevice, cSettings, std::move(cHooks));
    }
    void TearDown() override
    {
        m_pcTransfer.reset();
        m_pcDevice.reset();
        m_pcCore.reset();
    }

    std::wstring strImage(size_t nBytes)
    {
        const std::filesystem::path path = m_cPlatform.cGetRoot() / ("image" + std::to_string(nBytes));
        std::ofstream f(path, std::ios::binary);
        for (size_t i = 0; i < nBytes; ++i)
            f.put(static_cast<char>(i & 0xFF));
        return path.wstring();
    }
    // Sent since the last call.
    std::vector<SSent> vecTakeSent()
    {
        std::vector<SSent> vec;
        for (const auto& p : m_pcDevice->m_vecSent)
            vec.push_back(
                {p->m_ulMethod, p->m_lObject, p->m_ulSize - COMMS_HEADER_SIZE, p->m_bExpectingReply});
        m_pcDevice->m_vecSent.clear();
        return vec;
    }
    void vReply(int32_t lMethod, int32_t lCode)
    {
        const uint8_t ch[4] = {static_cast<uint8_t>(lCode), static_cast<uint8_t>(lCode >> 8),
                               static_cast<uint8_t>(lCode >> 16), static_cast<uint8_t>(lCode >> 24)};
        m_pcTransfer->vHandleReply(lMethod, 4, ch, lCode == DEVICE_ACK_VALUE);
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    std::unique_ptr<CRecordingDevice> m_pcDevice;
    std::unique_ptr<CFirmwareBlockTransfer> m_pcTransfer;
    std::vector<int32_t> m_vecProgress;
    std::vector<int32_t> m_vecFailures;
};

} // namespace

TEST_F(FirmwareBlockTransfer, EachSuccessfulReplyReleasesTheNextBlockThenTheEndThenTheReboot)
{
    struct Row
    {
        size_t nImage;
        std::vector<uint32_t> vecBlocks;  // lengths, in order
        std::vector<int32_t> vecProgress; // hundredths of a percent, after each block and at the reboot
    };
    const Row rows[] = {
        // exact blocks: the reply to the last one finds nothing left and ends
        {1024, {512, 512}, {5000, 9999, 10000}},
        // a short last block goes with its own length, and counts only its own bytes
        {1000, {512, 488}, {5120, 9999, 10000}},
        {1, {1}, {9999, 10000}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE("image of " + std::to_string(r.nImage) + " bytes");
        m_vecProgress.clear();
        ASSERT_TRUE(m_pcTransfer->bStart(strImage(r.nImage)));
        EXPECT_TRUE(m_pcDevice->m_bFirmwareLoading);
        ASSERT_EQ(m_pcDevice->m_vecSent.size(), 1u);
        // Start request: the image length, then the transfer kind.
        const uint8_t* p = m_pcDevice->m_vecSent[0]->pchGetPayload();
        EXPECT_EQ(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24), static_cast<int>(r.nImage));
        EXPECT_EQ(p[4], 7);
        EXPECT_EQ(m_pcDevice->m_vecSent[0]->m_ulTimeout, 1000);
        EXPECT_EQ(vecTakeSent(), (std::vector<SSent>{{100, 0, 8, true}}));

        vReply(100, 0);
        for (size_t b = 0; b < r.vecBlocks.size(); ++b)
        {
            EXPECT_EQ(vecTakeSent(),
                      (std::vector<SSent>{{101, static_cast<int32_t>(b), r.vecBlocks[b], true}}))
                << "block " << b;
            vReply(101, 0);
        }
        EXPECT_EQ(vecTakeSent(), (std::vector<SSent>{{102, 0, 4, true}}));
        // The end reply reboots whatever its code; the reboot expects no answer.
        vReply(102, 5);
        EXPECT_EQ(vecTakeSent(), (std::vector<SSent>{{108, 0, 4, false}}));
        EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading);
        // The image read for the transfer is not kept once the device has it: no transfer shows as
        // under way (or finished) afterwards.
        EXPECT_FALSE(m_pcDevice->m_cHostDataFile.bIsOpen());
        EXPECT_EQ(m_pcDevice->fGetFirmwareProgress(), 0.0f);
        EXPECT_EQ(m_vecProgress, r.vecProgress);
        EXPECT_TRUE(m_vecFailures.empty());
    }
}

TEST_F(FirmwareBlockTransfer, TheFullMarkComesOnlyWithTheEndOfTheLoad)
{
    // The last block is not yet the load: a dialog that closes at 10000 hears it only when the device
    // confirms the end.
    const std::pair<size_t, std::vector<int32_t>> rows[] = {{1024, {5000, 9999, 10000}},
                                                            {1000, {5120, 9999, 10000}}};
    for (const auto& [nImage, vecProgress] : rows)
    {
        m_vecProgress.clear();
        ASSERT_TRUE(m_pcTransfer->bStart(strImage(nImage)));
        vReply(100, 0);
        vReply(101, 0);
        vReply(101, 0);
        EXPECT_EQ(vecTakeSent().back().lMethod, 102) << nImage;
        EXPECT_EQ(m_vecProgress, std::vector<int32_t>(vecProgress.begin(), vecProgress.end() - 1)) << nImage;
        vReply(102, 0);
        EXPECT_EQ(m_vecProgress, vecProgress) << nImage;
    }
}

TEST_F(FirmwareBlockTransfer, ARefusedImageEndsTheTransferAndTellsTheDialog)
{
    struct Row
    {
        const char* pszWhat;
        int32_t lMethod; // the failing reply, after the start and one block
        int32_t lCode;
    };
    const Row rows[] = {
        {"error code to a block", 101, 3},
        {"an acknowledgement instead of a block reply", 101, DEVICE_ACK_VALUE},
        {"error code to the start", 100, 9},
        {"error report", 103, 17},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pszWhat);
        m_vecFailures.clear();
        ASSERT_TRUE(m_pcTransfer->bStart(strImage(2048)));
        if (r.lMethod != 100)
        {
            vReply(100, 0);
            ASSERT_EQ(vecTakeSent().size(), 2u); // start, block 0
        }
        else
        {
            vecTakeSent();
        }
        vReply(r.lMethod, r.lCode);
        EXPECT_TRUE(vecTakeSent().empty());
        EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading);
        EXPECT_FALSE(m_pcDevice->m_cHostDataFile.bIsOpen());
        EXPECT_EQ(m_vecFailures, std::vector<int32_t>{r.lCode});
        // Whatever comes after is stray.
        vReply(101, 0);
        vReply(102, 0);
        EXPECT_TRUE(vecTakeSent().empty());
    }
}

// A late second answer to a block the link sent twice bears that block in its header: the link has
// moved on and matches it to none of its requests. Whatever is in flight meanwhile (nothing, or a
// change of the user's that went before the next block), it sends no block: taken, it would put a
// second block out and bring the end of the load before the last block was answered.
TEST_F(FirmwareBlockTransfer, AnAnswerTheLinkMatchedToNoRequestSendsNoBlock)
{
    m_pcDevice->m_pcTransfer = m_pcTransfer.get();
    ASSERT_TRUE(m_pcTransfer->bStart(strImage(4 * 512)));
    vReply(100, 0);
    vReply(101, 0);
    EXPECT_EQ(vecTakeSent(),
              (std::vector<SSent>{{100, 0, 8, true}, {101, 0, 512, true}, {101, 1, 512, true}}));
    const std::vector<uint8_t> ok = {0, 0, 0, 0};
    for (const bool bOtherInFlight : {false, true})
    {
        SCOPED_TRACE(bOtherInFlight ? "another request in flight" : "nothing in flight");
        if (bOtherInFlight)
            matchedprobe::pcPutInFlight(*m_pcDevice, 3, 0, 150, ok);
        matchedprobe::vHandFrame(*m_pcDevice, -1, 0, 101, ok); // block 0's answer again
        EXPECT_TRUE(vecTakeSent().empty());
        m_pcDevice->m_pcLink->m_pcInFlight.reset();
    }
    // The answer to block 1 moves the load on.
    matchedprobe::pcPutInFlight(*m_pcDevice, -1, 1, 101, std::vector<uint8_t>(512, 1));
    matchedprobe::vHandFrame(*m_pcDevice, -1, 1, 101, ok);
    EXPECT_EQ(vecTakeSent(), (std::vector<SSent>{{101, 2, 512, true}}));
    m_pcDevice->m_pcTransfer = nullptr;
}

TEST_F(FirmwareBlockTransfer, StrayShortAndUnreadableAreRefusedWithoutSending)
{
    // No transfer running: neither a block reply nor an end reply may move or reboot the device.
    // The device's refusals (an error code, or the bare acknowledgement 2222) are still printed
    // with the device's own lines.
    const struct
    {
        int32_t lMethod, lCode;
        const char* pszLine;
    } stray[] = {
        {100, 0, "Test reply 100 refused: no firmware transfer running (payload 4 bytes)\n"},
        {100, DEVICE_ACK_VALUE, "Received START_FIRMWARE_LOAD error code 2222\n"},
        {100, 7, "Received START_FIRMWARE_LOAD error code 7\n"},
        {101, 0, "Test reply 101 refused: no firmware transfer running (payload 4 bytes)\n"},
        {101, DEVICE_ACK_VALUE, "Received SEND_FIRMWARE_BLOCK error code 2222\n"},
        {102, 0, "Test reply 102 refused: no firmware transfer running (payload 4 bytes)\n"},
        {103, 4, "Firmware load error code 4\n"},
    };
    for (const auto& c : stray)
    {
        testing::internal::CaptureStdout();
        vReply(c.lMethod, c.lCode);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.pszLine) << c.lMethod << " " << c.lCode;
    }
    EXPECT_TRUE(vecTakeSent().empty());
    EXPECT_TRUE(m_vecFailures.empty());

    // A reply too short for its code changes nothing; an end reply needs none.
    ASSERT_TRUE(m_pcTransfer->bStart(strImage(600)));
    vecTakeSent();
    const uint8_t ch[2] = {};
    m_pcTransfer->vHandleReply(100, 2, ch, false);
    m_pcTransfer->vHandleReply(101, 0, nullptr, false);
    EXPECT_TRUE(vecTakeSent().empty());
    EXPECT_TRUE(m_pcDevice->m_bFirmwareLoading);
    m_pcTransfer->vHandleReply(102, 0, nullptr, false);
    EXPECT_EQ(vecTakeSent(), (std::vector<SSent>{{108, 0, 4, false}}));

    // An image that cannot be read, or an empty one: nothing sent, the device not held.
    for (const std::wstring& strPath : {std::wstring(L"/nonexistent/image.bin"), strImage(0)})
    {
        EXPECT_FALSE(m_pcTransfer->bStart(strPath));
        EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading);
        EXPECT_TRUE(vecTakeSent().empty());
    }

    EXPECT_TRUE(m_pcTransfer->bIsTransferMethod(100));
    EXPECT_TRUE(m_pcTransfer->bIsTransferMethod(103));
    EXPECT_FALSE(m_pcTransfer->bIsTransferMethod(104));
    EXPECT_FALSE(m_pcTransfer->bIsTransferMethod(108));
}

namespace
{

// One recording device in a batch run: side panels that say a run is on and keep what the panel
// hears of a failed device, a core (made after them) and the device's transfer.
class CBatchRun
{
public:
    class CRunPanels : public CQuietSidePanelFactory
    {
    public:
        CRunPanels()
        {
            m_cSet.pBatchFirmwarePanel = reinterpret_cast<CBatchFirmwarePanel*>(&m_nPanel);
            m_bBatchRunning = true;
        }
        void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t lId) override { m_vecLost.push_back(lId); }
        void vOnDeviceRefusedFirmware(CBatchFirmwarePanel*, int32_t lId, int32_t lCode) override
        {
            m_vecRefused.push_back({lId, lCode});
        }
        int m_nPanel = 0; // stands for the panel, never read
        std::vector<int32_t> m_vecLost;
        std::vector<std::pair<int32_t, int32_t>> m_vecRefused;
    };

    CRunPanels m_cPanels;
    CCore m_cCore;
    CRecordingDevice m_cDevice{&m_cCore};
    CFirmwareBlockTransfer m_cTransfer{m_cDevice, CFirmwareBlockTransfer::Settings{},
                                       CFirmwareBlockTransfer::DialogHooks{}};
};

} // namespace

// The batch takes 100 as the device's end (row done, run over, "reboot your devices"): it comes with
// the device's answer to the end of the load, never with the last block sent, which the device may
// still refuse.
TEST_F(FirmwareBlockTransfer, TheBatchHearsEachBlockAndReachesOneHundredOnlyWithTheEndOfTheLoad)
{
    CBatchRun r;
    ASSERT_TRUE(r.m_cCore.bIsBatchFirmwareUpdating());
    m_cPlatform.vClearMessages();
    ASSERT_TRUE(r.m_cTransfer.bStart(strImage(1000)));
    const uint8_t chZero[4] = {};
    const auto fnPercents = [&]
    {
        std::vector<uint64_t> vecPercents;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_BATCH_FIRMWARE_PROGRESS))
        {
            EXPECT_EQ(m.ullData2, uint64_t(r.m_cDevice.m_ulDeviceId));
            vecPercents.push_back(m.ullData1);
        }
        return vecPercents;
    };
    for (int32_t lMethod : {100, 101, 101})
        r.m_cTransfer.vHandleReply(lMethod, 4, chZero, false);
    // 512 of 1000 bytes, then all of them sent, the end of the load asked and not yet answered.
    EXPECT_EQ(fnPercents(), (std::vector<uint64_t>{51, 99}));
    r.m_cTransfer.vHandleReply(102, 4, chZero, false);
    // The device took the image: the reboot.
    EXPECT_EQ(fnPercents(), (std::vector<uint64_t>{51, 99, 100}));
}

// The batch takes a device at 100 as updated: a unit that refuses the last block never gets there.
TEST_F(FirmwareBlockTransfer, ABatchUnitRefusingItsLastBlockNeverReachesOneHundred)
{
    CBatchRun r;
    m_cPlatform.vClearMessages();
    for (size_t nBytes : {size_t(1024), size_t(1025)})
    {
        ASSERT_TRUE(r.m_cTransfer.bStart(strImage(nBytes))) << nBytes;
        const uint8_t chZero[4] = {};
        const uint8_t chCode[4] = {5, 0, 0, 0};
        r.m_cTransfer.vHandleReply(100, 4, chZero, false);
        for (size_t n = 512; n < nBytes; n += 512)
            r.m_cTransfer.vHandleReply(101, 4, chZero, false);
        r.m_cTransfer.vHandleReply(101, 4, chCode, false);
        EXPECT_FALSE(r.m_cDevice.m_bFirmwareLoading) << nBytes;
    }
    for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_BATCH_FIRMWARE_PROGRESS))
        EXPECT_LT(m.ullData1, 100u);
    EXPECT_EQ(r.m_cPanels.m_vecRefused.size(), 2u);
}

// In a batch run the panel hears that the unit refused the image, with its code: its row named a lost
// connection, which the unit, still answering, was not.
TEST_F(FirmwareBlockTransfer, ABatchRunHearsTheUnitsRefusalWithItsCode)
{
    CBatchRun r;
    ASSERT_TRUE(r.m_cTransfer.bStart(strImage(1000)));
    const uint8_t chZero[4] = {};
    const uint8_t chCode[4] = {5, 0, 0, 0};
    r.m_cTransfer.vHandleReply(100, 4, chZero, false);
    r.m_cTransfer.vHandleReply(101, 4, chCode, false);
    EXPECT_FALSE(r.m_cDevice.m_bFirmwareLoading);
    EXPECT_TRUE(r.m_cPanels.m_vecLost.empty());
    EXPECT_EQ(r.m_cPanels.m_vecRefused,
              (std::vector<std::pair<int32_t, int32_t>>{{r.m_cDevice.m_ulDeviceId, 5}}));
}
