// Interface message 1044: the handler re-sends the groups of the device named by the message, with
// the device's MAC and id, system groups before link groups; a device that has gone is not touched.

#include "ShellTestSupport.h"
#include "core/Device.h"
#include "support/TestFamilyDevice.h"

#include <string>
#include <vector>

namespace
{

const uint8_t kMac[6] = {0x00, 0x1D, 0xC1, 0xAB, 0xCD, 0xEF};

struct CFakeGroup
{
    int32_t lId;
};

// The application's model objects, with the group operations of the re-send recorded: every group
// holds the MAC it is asked about and is delivered.
class CSyncRecordingObjects : public CModelObjectFactory
{
public:
    bool bSystemGroupContainsMac(CSystemGroup*, const uint8_t* ucMAC) override
    {
        m_vecMacs.emplace_back(ucMAC, ucMAC + 6);
        return true;
    }
    bool bIsSystemGroupDelivered(CSystemGroup*) override { return true; }
    void vSyncSystemGroupData(CSystemGroup* p) override
    {
        m_vecResent.push_back("S" + std::to_string(reinterpret_cast<CFakeGroup*>(p)->lId));
    }
    int32_t lGetSystemGroupId(CSystemGroup* p) override { return reinterpret_cast<CFakeGroup*>(p)->lId; }
    bool bLinkGroupContainsMac(CLinkGroup*, const uint8_t* ucMAC) override
    {
        m_vecMacs.emplace_back(ucMAC, ucMAC + 6);
        return true;
    }
    void vSyncLinkGroupData(CLinkGroup* p) override
    {
        m_vecResent.push_back("L" + std::to_string(reinterpret_cast<CFakeGroup*>(p)->lId));
    }
    int32_t lGetLinkGroupId(CLinkGroup* p) override { return reinterpret_cast<CFakeGroup*>(p)->lId; }

    std::vector<std::vector<uint8_t>> m_vecMacs;
    std::vector<std::string> m_vecResent;
};

class SyncGroupsHandlerTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_pcCore->m_vecSystemGroups = {reinterpret_cast<CSystemGroup*>(&m_cSystem)};
        m_pcCore->m_vecLinkGroups = {reinterpret_cast<CLinkGroup*>(&m_cLink)};
    }
    void TearDown() override
    {
        if (m_pcCore)
        {
            m_pcCore->m_vecSystemGroups.clear();
            m_pcCore->m_vecLinkGroups.clear();
        }
        ShellTest::TearDown();
    }
    ICoreObjectFactory& cObjectFactory() override { return m_cSyncObjects; }

    CScopedDeviceFamily m_cFamily{DEVICE_FAMILY_K37, CTestFamilyDevice::fnCreator(DEVICE_FAMILY_K37)};
    CSyncRecordingObjects m_cSyncObjects;
    CFakeGroup m_cSystem{4};
    CFakeGroup m_cLink{9};
};

} // namespace

TEST_F(SyncGroupsHandlerTest, TheDevicesGroupsAreResentWithItsMacSystemGroupsFirst)
{
    CDevice* pDevice = m_pcCore->pcCreateDeviceOfModel(201, 0, "", "");
    ASSERT_NE(pDevice, nullptr);
    std::copy(kMac, kMac + 6, pDevice->m_ucMAC);
    m_pcCore->vAddDevice(pDevice, 0, false);

    PostUIMessage(m_pcCore, UIMSG_SYNC_GROUPS_AND_LINKS, ullWord(pDevice), 0);
    EXPECT_TRUE(m_cSyncObjects.m_vecResent.empty()) << "posted: handled on the main thread's turn";
    vPump();
    EXPECT_EQ(m_cSyncObjects.m_vecResent, (std::vector<std::string>{"S4", "L9"}));
    ASSERT_EQ(m_cSyncObjects.m_vecMacs.size(), 2u);
    for (const auto& mac : m_cSyncObjects.m_vecMacs)
        EXPECT_EQ(mac, std::vector<uint8_t>(kMac, kMac + 6));
}

TEST_F(SyncGroupsHandlerTest, ADeviceThatHasGoneIsDropped)
{
    CDevice* pDevice = m_pcCore->pcCreateDeviceOfModel(201, 0, "", "");
    ASSERT_NE(pDevice, nullptr);
    std::copy(kMac, kMac + 6, pDevice->m_ucMAC);
    m_pcCore->vAddDevice(pDevice, 0, false);
    const uint64_t ullDevice = ullWord(pDevice);

    // The device leaves the system (and is freed) while the message waits (ASan reports any use).
    PostUIMessage(m_pcCore, UIMSG_SYNC_GROUPS_AND_LINKS, ullDevice, 0);
    PostUIMessage(m_pcCore, UIMSG_SYNC_GROUPS_AND_LINKS, 0, 0);
    m_pcCore->vDeleteDevice(pDevice->m_ulDeviceId, false);
    delete pDevice;
    vPump();
    EXPECT_TRUE(m_cSyncObjects.m_vecResent.empty());
    EXPECT_TRUE(m_cSyncObjects.m_vecMacs.empty());
    EXPECT_EQ(m_nQuits, 0);
}
