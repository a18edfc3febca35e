// Opening an RZ8 unit's control panel (with the offer of an address reset for a unit out of reach)
// and its firmware upgrade: the image file's name check, the start request and the blocks, end and
// reboot that the unit's replies release, with the messages compared against hand-written frames.

#include "../common/ScriptedDeviceUIServices.h"
#include "RZ8ReplyTestSupport.h"

#include <filesystem>
#include <fstream>

using namespace rz8reply;

namespace
{

class RZ8Firmware : public RZ8ReplyFixture
{
protected:
    void SetUp() override
    {
        RZ8ReplyFixture::SetUp();
        m_pcDevice = pcAddDevice(600);
        m_pcPanel = m_pcDevice->pcAttachPanel();
        m_cDir = m_cPlatform.cGetRoot() / "firmware";
        std::filesystem::create_directories(m_cDir);
    }
    // An image of n bytes counting 0, 1, 2 ... in a file of the name.
    std::wstring strWriteImage(const std::string& strName, size_t n)
    {
        const std::filesystem::path cPath = m_cDir / strName;
        std::ofstream f(cPath, std::ios::binary);
        for (size_t i = 0; i < n; ++i)
            f.put(static_cast<char>(i & 0xFF));
        return cPath.wstring();
    }
    static Bytes vecImageBytes(size_t nFrom, size_t n)
    {
        Bytes v;
        for (size_t i = nFrom; i < nFrom + n; ++i)
            v.push_back(uint8_t(i & 0xFF));
        return v;
    }
    std::vector<CRZ8Queued> vecTakeQueued()
    {
        std::vector<CRZ8Queued> v = vecRZ8Queued(*m_pcDevice);
        m_pcDevice->vClearQueue();
        return v;
    }

    CScriptedDeviceUIServices m_cServices{DEVICE_FAMILY_RZ8};
    CRZ8ReplyDevice* m_pcDevice = nullptr;
    CRZ8ReplyPanel* m_pcPanel = nullptr;
    std::filesystem::path m_cDir;
};

} // namespace

TEST_F(RZ8Firmware, TheImageFilesNameMustCarryTheFamilyCode)
{
    struct Row
    {
        const char* pszName;
        bool bAccepted;
    };
    const Row aRows[] = {
        {"RZ8_1_2_0_850.bin", true},
        {"gf73-RZ9.img", true},
        {"rz9.bin", false},   // the code is upper case
        {"image.bin", false}, // no code
    };
    for (const Row& r : aRows)
    {
        const std::wstring strPath = strWriteImage(r.pszName, 600);
        EXPECT_EQ(m_pcDevice->bStartFirmwareUpgrade(strPath), r.bAccepted) << r.pszName;
        EXPECT_EQ(m_pcDevice->m_bFirmwareLoading.load(), r.bAccepted) << r.pszName;
        EXPECT_EQ(vecRZ8Methods(vecTakeQueued()),
                  r.bAccepted ? std::vector<int32_t>{100} : std::vector<int32_t>{})
            << r.pszName;
        m_pcDevice->m_bFirmwareLoading = false;
    }
    const auto vecAlerts = m_cPlatform.vecAlerts();
    ASSERT_EQ(vecAlerts.size(), 2u);
    EXPECT_EQ(vecAlerts[0].strText, "Error : Incompatible firmware file, aborting");

    // A folder named for the family does not pass an image that is not.
    std::filesystem::create_directories(m_cDir / "RZ8");
    std::ofstream(m_cDir / "RZ8" / "other.bin") << "image";
    EXPECT_FALSE(m_pcDevice->bStartFirmwareUpgrade((m_cDir / "RZ8" / "other.bin").wstring()));
    EXPECT_TRUE(vecTakeQueued().empty());

    // A file that cannot be read is a failure, with nothing sent and the device not held.
    EXPECT_FALSE(m_pcDevice->bStartFirmwareUpgrade((m_cDir / "RZ8_missing.bin").wstring()));
    EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading.load());
    EXPECT_TRUE(vecTakeQueued().empty());
}

TEST_F(RZ8Firmware, EachReplyReleasesTheNextBlockThenTheEndAndTheReboot)
{
    auto& d = *m_pcDevice;
    // The start request carries the image length and 7; a 1 MiB image says so exactly.
    ASSERT_TRUE(d.bStartFirmwareUpgrade(strWriteImage("RZ8_big.bin", 1048576)));
    std::vector<CRZ8Queued> q = vecTakeQueued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lChannel, -1);
    EXPECT_EQ(q[0].lMethod, 100);
    EXPECT_EQ(q[0].payload, (Bytes{0x00, 0x00, 0x10, 0x00, 7, 0, 0, 0}));
    EXPECT_EQ(q[0].lTimeout, 1000);

    // 1024 bytes in two blocks of 512, a short third block with 1100.
    for (size_t nSize : {size_t(1024), size_t(1100)})
    {
        m_cServices.m_vecFirmwareProgress.clear();
        ASSERT_TRUE(d.bStartFirmwareUpgrade(strWriteImage("RZ8_" + std::to_string(nSize) + ".bin", nSize)));
        (void)vecTakeQueued();
        d.vReply(100, vecRZ8Words({0}));
        std::vector<Bytes> vecBlocks;
        for (int32_t lBlock = 0;; ++lBlock)
        {
            q = vecTakeQueued();
            ASSERT_EQ(q.size(), 1u) << nSize;
            if (q[0].lMethod != 101)
                break;
            EXPECT_EQ(q[0].lObject, lBlock);
            EXPECT_EQ(q[0].lTimeout, 30);
            vecBlocks.push_back(q[0].payload);
            d.vReply(101, vecRZ8Words({0}));
        }
        EXPECT_EQ(q[0].lMethod, 102) << nSize;
        EXPECT_EQ(q[0].payload, vecRZ8Words({0}));
        ASSERT_EQ(vecBlocks.size(), nSize == 1024 ? 2u : 3u);
        EXPECT_EQ(vecBlocks[1], vecImageBytes(512, 512));
        if (nSize == 1100)
        {
            EXPECT_EQ(vecBlocks[2], vecImageBytes(1024, 76));
        }
        // The end of the load is answered (any code): the unit reboots without an answer expected.
        d.vReply(102, vecRZ8Words({nSize == 1100 ? 9 : 0}));
        q = vecTakeQueued();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 108);
        EXPECT_FALSE(d.m_bFirmwareLoading.load());
        // Progress in hundredths of a percent after each block, held at 9999 with the last one: 100 %
        // (10000) only at the reboot step, once the unit has answered the end of the load.
        EXPECT_EQ(m_cServices.m_vecFirmwareProgress, nSize == 1024
                                                         ? (std::vector<int32_t>{5000, 9999, 10000})
                                                         : (std::vector<int32_t>{4654, 9309, 9999, 10000}))
            << nSize;
    }
}

TEST_F(RZ8Firmware, ARefusedBlockEndsTheLoadAndIsReported)
{
    auto& d = *m_pcDevice;
    struct Row
    {
        const char* pszName;
        int32_t lMethod;
        Bytes payload;
    };
    const Row aRows[] = {
        {"start refused", 100, vecRZ8Words({-1})},
        {"block refused", 101, vecRZ8Words({5})},
        {"block answered by the bare acknowledgement", 101, vecRZ8Words({2222})},
        {"error reported", 103, vecRZ8Words({12})},
    };
    for (const Row& r : aRows)
    {
        m_cServices.m_vecFirmwareFailures.clear();
        ASSERT_TRUE(d.bStartFirmwareUpgrade(strWriteImage("RZ8_fail.bin", 2048)));
        (void)vecTakeQueued();
        if (r.lMethod == 101)
        {
            d.vReply(100, vecRZ8Words({0}));
            (void)vecTakeQueued();
        }
        d.vReply(r.lMethod, r.payload);
        EXPECT_TRUE(vecTakeQueued().empty()) << r.pszName;
        EXPECT_FALSE(d.m_bFirmwareLoading.load()) << r.pszName;
        EXPECT_EQ(m_cServices.m_vecFirmwareFailures.size(), 1u) << r.pszName;
    }
    // A transfer reply while no transfer runs starts nothing and reboots nothing.
    d.vReply(101, vecRZ8Words({0}));
    d.vReply(102, vecRZ8Words({0}));
    EXPECT_TRUE(vecTakeQueued().empty());
}

TEST_F(RZ8Firmware, ThePanelOpensOnlyForAUnitInReach)
{
    auto& d = *m_pcDevice;
    struct Row
    {
        const char* pszName;
        bool bOnline;
        const char* pszAddress;
        int32_t nAnswer; // to the reset offer; -2 when none is expected
        bool bShown;
    };
    const Row aRows[] = {
        {"offline", false, "10.99.0.5", -2, true},
        {"no address", true, "", -2, true},
        {"out of reach, reset declined", true, "10.99.0.5", 1, false},
        {"out of reach, reset chosen", true, "10.99.0.5", 0, false},
    };
    // A /24 unit; the core knows no adapter in its network.
    d.m_cDeviceInfo.m_ucPrefixLength = 24;
    for (const Row& r : aRows)
    {
        m_cPlatform.vClearMessages();
        m_pcCore->m_bOnline = r.bOnline;
        d.m_strIPAddress = CXPString(r.pszAddress);
        const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
        if (r.nAnswer >= 0)
            m_cPlatform.vQueueAlertAnswers({r.nAnswer});
        m_pcCore->m_vecOpenPanels.clear();
        d.vOpenControlPanel();
        const auto vecAlerts = m_cPlatform.vecAlerts();
        if (r.nAnswer >= 0)
        {
            ASSERT_EQ(vecAlerts.size(), nAlertsBefore + 1) << r.pszName;
            EXPECT_EQ(vecAlerts.back().strText,
                      "Unable to open the control panel, the Device is out of reach.\n"
                      "Would you like to Reset the Device to DHCP?");
            EXPECT_EQ(vecAlerts.back().vecButtons, (std::vector<std::string>{"OK", "Cancel"}));
        }
        else
            EXPECT_EQ(vecAlerts.size(), nAlertsBefore) << r.pszName;
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_DEVICE_PANEL), r.bShown ? 1u : 0u) << r.pszName;
    }
    m_pcCore->m_bOnline = false;

    // The Shift key held on opening is the engineering mode.
    m_cServices.m_bShift = true;
    d.vOpenControlPanel();
    EXPECT_TRUE(d.m_bEngineeringMode.load());
    m_cServices.m_bShift = false;
    d.vOpenControlPanel();
    EXPECT_FALSE(d.m_bEngineeringMode.load());
}
