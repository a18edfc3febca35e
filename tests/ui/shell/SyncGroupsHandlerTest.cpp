// Interface message 1044: the handler re-sends the groups of the device named by the message, with
// the device's MAC and id, system groups before link groups; a device that has gone is not touched.
// And the re-sync question asked about a device's link or group: the window it is shown over.

#include "ShellTestSupport.h"
#include "core/Device.h"
#include "foundation/SyncDialogService.h"
#include "support/TestFamilyDevice.h"
#include "ui/dialogs/SyncWindowController.h"

#include <QLabel>

#include <string>
#include <thread>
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

// The engine's re-sync question reaches the dialog through the shell's service: over the
// floating window that shows the device's control panel, else over the main window; asked off the
// main thread it answers Cancel without showing anything, and a withdrawal from there still ends it.
TEST_F(SyncGroupsHandlerTest, TheResyncQuestionIsShownOverThePanelWindowOfItsDeviceOrTheMainWindow)
{
    auto* pDevice = dynamic_cast<CTestFamilyDevice*>(m_pcCore->pcCreateDeviceOfModel(201, 0, "", ""));
    ASSERT_NE(pDevice, nullptr);
    m_pcCore->vAddDevice(pDevice, 0, false);
    CRecordingPanel panel(m_pcCore);
    CGUID cGuid;

    // Presses OK on the question once it shows and notes the window it is a sheet of.
    QWidget* pcSeenParent = nullptr;
    QString strSeenName;
    auto fnAnswer = [&](bool bOK)
    {
        QTimer::singleShot(0,
                           [&, bOK]
                           {
                               for (QWidget* w : QApplication::topLevelWidgets())
                                   if (auto* q = dynamic_cast<SyncWindowController*>(w); q && q->isVisible())
                                   {
                                       pcSeenParent = q->parentWidget();
                                       strSeenName = q->SyncName()->text();
                                       bOK ? q->okPressed() : q->cancelPressed();
                                   }
                           });
    };

    fnAnswer(true);
    EXPECT_EQ(nRunSyncDialog(m_pcCore, pDevice->m_ulDeviceId, "Out of step", "Left hangs", 0, cGuid), 1);
    EXPECT_EQ(pcSeenParent, m_pcDelegate->viewController()) << "no panel window: the main window";
    EXPECT_EQ(strSeenName, "Left hangs");

    pDevice->m_pcPanel = &panel;
    m_pcCore->vShowControlPanel(&panel);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    fnAnswer(false);
    EXPECT_EQ(nRunSyncDialog(m_pcCore, pDevice->m_ulDeviceId, "w", "n", 0, cGuid), 0);
    EXPECT_EQ(pcSeenParent, m_pcDelegate->vecControlPanels().front());

    // Withdrawn from the comms thread while it waits.
    QTimer::singleShot(0, [&] { std::thread([&] { vWithdrawSyncDialog(cGuid); }).join(); });
    EXPECT_EQ(nRunSyncDialog(m_pcCore, pDevice->m_ulDeviceId, "w", "n", 0, cGuid), 3);

    int32_t nOffThread = -1;
    std::thread([&] { nOffThread = nRunSyncDialog(m_pcCore, pDevice->m_ulDeviceId, "w", "n", 0, cGuid); })
        .join();
    EXPECT_EQ(nOffThread, 0);

    m_pcCore->vRemoveOpenPanel(&panel);
    m_pcDelegate->removePanel(m_pcDelegate->vecControlPanels().front());
    pDevice->m_pcPanel = nullptr;
}
