// The go-online sync of a family device: fetch or send, locked settings never sent to a firmware
// that cannot hold them, and the counts that drive the progress of a load and of a send.

#include "devices/common/SettingsSync.h"

#include "core/Core.h"
#include "ScriptedDeviceUIServices.h"
#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t SYNC_FAMILY = DEVICE_FAMILY_RZ7;

class SettingsSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = std::make_unique<CTestFamilyDevice>(m_pcCore.get(), 600, 4, CXPString("d"), SYNC_FAMILY);
        CSettingsSync::Hooks cHooks;
        cHooks.fnQueueFetch = [this] { m_vecSteps.push_back("fetch"); };
        cHooks.fnHoldsLockedSettings = [this] { return m_bLocked; };
        cHooks.fnFirmwareTakesLocks = [this] { return m_bFirmwareTakesLocks; };
        cHooks.fnCountSendReplies = [] { return 10u; };
        cHooks.fnQueueSend = [this]
        {
            // The total is in place before the first message goes.
            m_vecSteps.push_back("send " + std::to_string(m_pcDevice->m_ulNetSectionsExpected) + " " +
                                 std::to_string(m_pcDevice->m_ulNetSectionsReceived));
        };
        cHooks.fnLoadProgress = [this](uint32_t ulPercent) { m_vecLoadPercents.push_back(ulPercent); };
        m_pcSync = std::make_unique<CSettingsSync>(*m_pcDevice, "Test", std::move(cHooks));
    }
    void TearDown() override
    {
        m_pcSync.reset();
        m_pcDevice.reset();
        m_pcCore.reset();
    }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedDeviceUIServices m_cUI{SYNC_FAMILY};
    std::unique_ptr<CCore> m_pcCore;
    std::unique_ptr<CTestFamilyDevice> m_pcDevice;
    std::unique_ptr<CSettingsSync> m_pcSync;
    bool m_bLocked = false;
    bool m_bFirmwareTakesLocks = true;
    std::vector<std::string> m_vecSteps;
    std::vector<uint32_t> m_vecLoadPercents;
};

TEST_F(SettingsSync, DirectionAndLockedSettings)
{
    struct Row
    {
        const char* pszName;
        uint32_t ulMode;
        bool bLocked;
        bool bFirmwareTakesLocks;
        std::vector<std::string> vecSteps;
        bool bTold;
    };
    const Row rows[] = {
        {"fetch", 0, true, false, {"fetch"}, false},
        {"send", 1, false, false, {"send 10 0"}, false},
        {"send with locks the firmware takes", 2, true, true, {"send 10 0"}, false},
        {"locks the firmware refuses", 1, true, false, {"fetch"}, true},
    };
    for (const Row& r : rows)
    {
        m_vecSteps.clear();
        m_cPlatform.vClearMessages();
        m_pcDevice->m_ulNetSectionsReceived = 3;
        m_bLocked = r.bLocked;
        m_bFirmwareTakesLocks = r.bFirmwareTakesLocks;

        m_pcSync->vSync(r.ulMode);

        EXPECT_EQ(m_vecSteps, r.vecSteps) << r.pszName;
        const std::vector<CRecordedUIMessage> vecTold = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
        ASSERT_EQ(vecTold.size(), r.bTold ? 1u : 0u) << r.pszName;
        if (r.bTold)
        {
            ASSERT_NE(vecTold[0].pcText(), nullptr);
            EXPECT_EQ(vecTold[0].pcText()->m_strString,
                      "Cannot load locked settings into this firmware version. Getting settings from device "
                      "instead");
            EXPECT_FALSE(vecTold[0].bSent); // posted: the comms thread never waits for a message box
        }
    }
}

TEST_F(SettingsSync, LoadCountsEveryReplyAndEndsTheBulkTransferAtItsTotal)
{
    m_pcSync->vBeginLoad(3);
    EXPECT_TRUE(m_pcDevice->m_bBulkLoad);
    for (int i = 0; i < 3; ++i)
        m_pcSync->vCountLoadReply();
    EXPECT_EQ(m_vecLoadPercents, (std::vector<uint32_t>{33, 66, 100}));
    EXPECT_FALSE(m_pcDevice->m_bBulkLoad);
    EXPECT_EQ(m_pcDevice->m_ulLoadReceived, 3u);
}

TEST_F(SettingsSync, SendRepliesMoveTheTransferSheetOnlyWhileItIsOpen)
{
    m_pcSync->vBeginSend(4);
    std::vector<uint32_t> vecBeforeSheet;
    const auto fnBefore = [&](uint32_t ulPercent) { vecBeforeSheet.push_back(ulPercent); };
    m_pcSync->vCountSendReply(fnBefore); // sheet closed: counted, not shown
    m_cUI.m_bSheetOpen = true;
    for (int i = 0; i < 3; ++i)
        m_pcSync->vCountSendReply(fnBefore);
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsReceived, 4u);
    EXPECT_EQ(vecBeforeSheet, (std::vector<uint32_t>{50, 75, 100}));
    EXPECT_EQ(m_cUI.m_vecSheetProgress, (std::vector<int32_t>{50, 75, 100}));
    // A late second answer to a message sent again: the send stays complete at its total.
    m_pcSync->vCountSendReply(fnBefore);
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsReceived, 4u);
    EXPECT_EQ(m_cUI.m_vecSheetProgress.size(), 3u);

    // A send without a total shows as complete rather than dividing by zero.
    m_pcSync->vBeginSend(0);
    m_pcSync->vCountSendReply();
    EXPECT_EQ(m_cUI.m_vecSheetProgress.back(), 100);
}

} // namespace
