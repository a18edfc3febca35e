// The RZ8 device's dialogs through the family's Qt services: the security settings window behind
// "Security Settings" (edited profiles and the removal of all security reach the unit), the
// erase-firmware window, the replace-device window, the transfer progress sheet that the reply
// handler moves and closes from the comms thread, and the synchronisation window of a link or group.

#include "RZ8PanelTestSupport.h"

#include "foundation/SyncDialogService.h"
#include "support/DeviceTestBytes.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/EraseFirmwareWindowController.h"
#include "ui/dialogs/ProgressDialogWindowController.h"
#include "ui/dialogs/ReplaceDeviceWindowController.h"
#include "ui/dialogs/SecuritySettingsWindowController.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <thread>
#include <vector>

using namespace rz8panel;

namespace
{
// Fixture for tests that open real dialog windows. A test sets a driver, which the runner hands
// the shown window, then issues the command that opens it; the driver's clicks happen inside that
// command, so the expectations after it see the finished result. The driver is static state of
// CDialogRunner, so the fixture puts the earlier one back.
class RZ8DeviceDialogs : public RZ8PanelTest
{
protected:
    // The base goes first because it supplies m_pcDevice. Clearing the queue last keeps anything
    // queued during set-up out of the method lists the tests compare.
    void SetUp() override
    {
        RZ8PanelTest::SetUp();
        m_fnPreviousDialogs = CDialogRunner::fnSetDialogDriver({});
        m_pcDevice->vClearQueue();
    }
    // The tests leave their last driver installed, and several capture locals of the test body by
    // reference. Putting the earlier one back here keeps such a driver from being called after
    // those locals are gone.
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver(m_fnPreviousDialogs);
        RZ8PanelTest::TearDown();
    }
    // Method numbers in queue order, so comparing the list checks order as well as content.
    // Channel and payload are dropped; a test that needs them reads devtest::vecQueued itself.
    std::vector<int32_t> vecQueuedMethods()
    {
        std::vector<int32_t> v;
        for (const devtest::CQueued& q : devtest::vecQueued(*m_pcDevice))
            v.push_back(q.lMethod);
        return v;
    }
    // Runs the calling thread's event loop until fnDone holds or five seconds pass. The condition
    // is evaluated many times and once more at the end, so it must have no side effects; that last
    // call also accepts a condition met just at the deadline.
    static bool bPump(const std::function<bool()>& fnDone)
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!fnDone() && std::chrono::steady_clock::now() < tEnd)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return fnDone();
    }
    CDialogRunner::DialogDriver m_fnPreviousDialogs;
};
} // namespace

TEST_F(RZ8DeviceDialogs, SecuritySettingsEditsReachTheUnit)
{
    CRZ8Device& d = *m_pcDevice;
    d.vLockWithPin(1357);
    d.vClearQueue();
    // The same edit closed by Cancel, by closing the window, then by OK: only OK keeps it.
    struct Case
    {
        const char* pszHow;
        // What profile 0 must hold after the window has closed.
        uint32_t ulPIN;
    };
    // The order matters: cancel and close must leave the 1357 set above, and only the last case
    // replaces it. With "ok" first, the others would start from 246810 and fail.
    for (const Case& c : {Case{"cancel", 1357u}, Case{"close", 1357u}, Case{"ok", 246810u}})
    {
        SCOPED_TRACE(c.pszHow);
        d.vClearQueue();
        const std::string strHow = c.pszHow;
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& cShown)
            {
                // The cast to a reference throws if another kind of window was shown, so a wrong
                // dialog cannot pass unnoticed.
                auto& w = dynamic_cast<SecuritySettingsWindowController&>(cShown);
                w.PINTextField()->setText(QStringLiteral("246810"));
                // Apply is pressed in all three cases, so cancel and close also prove that an
                // applied edit stays in the window until OK.
                w.applyUsernameAndPIN()->click();
                if (strHow == "cancel")
                    w.cancelButton()->click();
                else if (strHow == "ok")
                    w.okButton()->click();
                // "close": left open, the runner closes it
            });
        vCommand(94);
        EXPECT_EQ(d.m_cSecuritySettings.m_sUserProfile[0].ulPIN, c.ulPIN);
        // One 218 is expected however the window was closed, so the queue does not tell whether
        // the edit was kept; the PIN above does.
        EXPECT_EQ(vecQueuedMethods(), std::vector<int32_t>{218});
    }

    // Removing all security: every profile empty, nobody logged in, 220 before 218.
    d.vClearQueue();
    // Queued ahead of the command because the click on disableSecurity, and any alert it raises,
    // runs inside vCommand.
    m_cPlatform.vQueueAlertAnswers({0, 0});
    CDialogRunner::fnSetDialogDriver(
        [](QDialog& cShown)
        { dynamic_cast<SecuritySettingsWindowController&>(cShown).disableSecurity()->click(); });
    vCommand(94);
    EXPECT_EQ(d.m_cSecuritySettings, CSecuritySettings{});
    EXPECT_EQ(d.m_cDeviceInfo.m_ulFlags & 0x80u, 0u);
    EXPECT_EQ(d.m_nActiveSecurityUser, -1);
    EXPECT_EQ(vecQueuedMethods(), (std::vector<int32_t>{220, 218}));
}

TEST_F(RZ8DeviceDialogs, EraseFirmwareQueuesTheTickedImagesOnly)
{
    CRZ8Device& d = *m_pcDevice;
    struct Case
    {
        // Version numbers as the device gives them; 0 means that no image is stored in that place.
        uint32_t ulImage1, ulImage2;
        bool bTick1, bTick2, bOK;
        // The methods expected in the queue, in order; empty when nothing may be sent.
        std::vector<int32_t> vecSent;
    };
    const Case acCases[] = {
        {0, 10300012, true, true, true, {239}},             // image 1 not stored: nothing to erase
        {10200950, 10300012, true, true, true, {238, 239}}, // image 1's request first
        {10200950, 10300012, true, true, false, {}},        // Cancel sends nothing
        {10200950, 10300012, false, false, true, {}},
        {0, 0, true, true, true, {}},
    };
    for (const Case& c : acCases)
    {
        SCOPED_TRACE(::testing::Message() << c.ulImage1 << " " << c.ulImage2 << " " << c.bOK);
        d.vClearQueue();
        bool bImage1Offered = true;
        QString strFactory, strImage1;
        // Starts at 1 because 0 is expected for OK and Cancel alike: if the driver never ran, the
        // check after the call fails.
        uint32_t ulResult = 1;
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& cShown)
            {
                auto& w = dynamic_cast<EraseFirmwareWindowController&>(cShown);
                bImage1Offered = w.deleteFirmwareUpgImg1Check()->isEnabled();
                strFactory = w.labelFirmwareFactoryVersion()->text();
                strImage1 = w.labelFirmwareUpgImg1Version()->text();
                // setChecked also works on a disabled box. In the first row image 1 is 0 and its
                // box gets ticked all the same, yet only 239 may be sent.
                w.deleteFirmwareUpgImg1Check()->setChecked(c.bTick1);
                w.deleteFirmwareUpgImg2Check()->setChecked(c.bTick2);
                (c.bOK ? w.okButton() : w.cancelButton())->click();
                ulResult = w.result();
            });
        d.vShowEraseFirmwareDialog(10200949, c.ulImage1, c.ulImage2);
        EXPECT_EQ(bImage1Offered, c.ulImage1 != 0);
        // The number splits from the right into three, two and two digits: 10200950 is 1, 02, 00,
        // 950 and reads 1.2.0.950. An image that is not stored leaves the label empty.
        EXPECT_EQ(strImage1, c.ulImage1 ? QStringLiteral("Version: 1.2.0.950") : QString());
        EXPECT_EQ(strFactory, QStringLiteral("Factory Firmware Version: 1.2.0.949"));
        EXPECT_EQ(ulResult, 0u);
        EXPECT_EQ(vecQueuedMethods(), c.vecSent);
    }
    // The erase request is a 32-bit 0 on channel -1.
    CDialogRunner::fnSetDialogDriver(
        [](QDialog& cShown)
        {
            auto& w = dynamic_cast<EraseFirmwareWindowController&>(cShown);
            w.deleteFirmwareUpgImg1Check()->setChecked(true);
            w.okButton()->click();
        });
    d.vClearQueue();
    d.vShowEraseFirmwareDialog(10200949, 10200950, 0);
    const std::vector<devtest::CQueued> q = devtest::vecQueued(d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 238);
    EXPECT_EQ(q[0].lChannel, -1);
    EXPECT_EQ(q[0].payload, (devtest::Bytes{0, 0, 0, 0}));
}

TEST_F(RZ8DeviceDialogs, ReplaceDeviceAnswersTheChosenDevice)
{
    CRZ8Device* pcA = pcAdd(RZ8_MODEL_GF73);
    CRZ8Device* pcB = pcAdd(RZ8_MODEL_GF73);
    // The list shows the candidates in this order, so row 1, counted from zero, is pcB.
    const std::vector<CDevice*> vecCandidates{pcA, pcB};
    CDialogRunner::fnSetDialogDriver(
        [](QDialog& cShown)
        {
            auto& w = dynamic_cast<ReplaceDeviceWindowController&>(cShown);
            EXPECT_EQ(w.deviceList()->count(), 2);
            w.deviceList()->setCurrentRow(1);
            w.replaceButton()->click();
        });
    // The answer is the chosen device's id, not its row; -1 stands for no choice.
    EXPECT_EQ(m_cServices.nRunReplaceDeviceDialog(*m_pcDevice, vecCandidates), pcB->m_ulDeviceId);
    CDialogRunner::fnSetDialogDriver(
        [](QDialog& cShown)
        { dynamic_cast<ReplaceDeviceWindowController&>(cShown).cancelButton()->click(); });
    EXPECT_EQ(m_cServices.nRunReplaceDeviceDialog(*m_pcDevice, vecCandidates), -1);
    // Closed without a button, and with no candidates at all.
    CDialogRunner::fnSetDialogDriver([](QDialog&) {});
    EXPECT_EQ(m_cServices.nRunReplaceDeviceDialog(*m_pcDevice, vecCandidates), -1);
    EXPECT_EQ(m_cServices.nRunReplaceDeviceDialog(*m_pcDevice, {}), -1);
}

TEST_F(RZ8DeviceDialogs, TransferProgressSheetFollowsTheCommsThreadsReports)
{
    CRZ8Device& d = *m_pcDevice;
    EXPECT_FALSE(m_cServices.bIsFirmwareLoadDialogOpen(d));
    // With no sheet open a report is refused with false, as it is again after the sheet has ended.
    EXPECT_FALSE(d.bSetProgressDialogPercent(50));
    std::vector<int> vecBar;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& cShown)
        {
            auto& w = dynamic_cast<ProgressDialogWindowController&>(cShown);
            bool bOpen = false, bTaken99 = false, bTaken250 = false;
            // Stands in for the comms thread. The join blocks the interface thread, so both calls
            // must return without waiting for it to handle events; otherwise the test would hang
            // here.
            std::thread(
                [&]
                {
                    bOpen = m_cServices.bIsFirmwareLoadDialogOpen(d);
                    bTaken99 = d.bSetProgressDialogPercent(99);
                })
                .join();
            EXPECT_TRUE(bOpen);
            EXPECT_TRUE(bTaken99);
            // The report was accepted on the other thread, but the bar moves only once this thread
            // has processed its events, hence the pump.
            ASSERT_TRUE(bPump([&] { return w.progressBar()->value() == 99; }));
            EXPECT_TRUE(w.isVisible());
            vecBar.push_back(w.progressBar()->value());
            // Anything from 100 up ends the sheet.
            std::thread([&] { bTaken250 = d.bSetProgressDialogPercent(250); }).join();
            EXPECT_TRUE(bTaken250);
            ASSERT_TRUE(bPump([&] { return !w.isVisible(); }));
            EXPECT_EQ(w.result(), 1u);
        });
    m_cServices.vRunTransferProgressDialog(d);
    // Exactly one entry shows that the driver ran once and got past the wait for 99; an ASSERT
    // failing inside the lambda leaves only the lambda.
    EXPECT_EQ(vecBar, std::vector<int>{99});
    EXPECT_FALSE(m_cServices.bIsFirmwareLoadDialogOpen(d));
    EXPECT_FALSE(d.bSetProgressDialogPercent(10));
}

// The synchronisation window is the application's (over the device's panel window): the device's
// question reaches it with its text as the warning and the link's name, and its answer comes back;
// a withdrawal by identity reaches it too. Without it every question was answered Cancel unseen,
// and Cancel takes the device out of the link or group.
TEST_F(RZ8DeviceDialogs, TheSyncQuestionGoesToTheApplicationsSyncWindow)
{
    struct CRecordingSyncWindows : ISyncDialogService
    {
        // Keeps what it was asked and answers 1, which the caller must get back unchanged. The
        // unnamed uint32_t is not recorded, so the 0 passed for it below goes unchecked.
        int32_t nRunSyncDialog(CCore* pCore, int32_t lDeviceId, const std::string& strWarning,
                               const std::string& strName, uint32_t, const CGUID& cGuid) override
        {
            m_pcCore = pCore;
            m_lDeviceId = lDeviceId;
            m_strWarning = strWarning;
            m_strName = strName;
            m_cAsked = cGuid;
            return 1;
        }
        void vWithdrawSyncDialog(const CGUID& cGuid) override { m_cWithdrawn = cGuid; }
        CCore* m_pcCore = nullptr;
        int32_t m_lDeviceId = 0;
        std::string m_strWarning, m_strName;
        CGUID m_cAsked, m_cWithdrawn;
    } cWindows;
    ISyncDialogService* pcPrevious = pcSetSyncDialogService(&cWindows);
    CGUID cGuid;
    // A non-zero pattern in every byte, so that a blank identity is not taken for the one passed
    // on.
    cGuid.m_UUID.fill(0x5A);
    EXPECT_EQ(
        m_cServices.nRunSyncDialog(*m_pcDevice, "Front fills", "Device: A has fallen out of sync", 0, cGuid),
        1);
    EXPECT_EQ(cWindows.m_pcCore, m_pcCore.get());
    EXPECT_EQ(cWindows.m_lDeviceId, m_pcDevice->m_ulDeviceId);
    EXPECT_EQ(cWindows.m_strWarning, "Device: A has fallen out of sync");
    EXPECT_EQ(cWindows.m_strName, "Front fills");
    EXPECT_EQ(cWindows.m_cAsked, cGuid);
    m_cServices.vCloseSyncDialog(cGuid);
    EXPECT_EQ(cWindows.m_cWithdrawn, cGuid);
    // cWindows is a local, so the service pointer must be put back before it goes out of scope.
    // The checks above are EXPECTs, which let the test reach this line even when one fails.
    pcSetSyncDialogService(pcPrevious);
}
