// Going online and offline without a network: the sockets are stood in for by a starter that
// reports success or failure and which adapters were found; the go-online dialog and the alerts are
// answered by the headless platform's script.

#include "FactoryFakes.h"

#include "foundation/AppPreferences.h"
#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

using namespace factory_fakes;

namespace
{

const uint8_t kOnlineMacA[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0A};
const uint8_t kOnlineMacB[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0B};

// Compared as a whole with the alert's text, so a change of wording in the core has to be made
// here too.
const char* const kMissingAdapter = "One or more of the selected network interfaces could not be found. "
                                    "Network settings can be changed under Application Preferences.";

// Runs a real core whose sockets are replaced by the starter set in SetUp. A test sets the three
// result members first, then calls vSetOnline and looks at the core, the devices and the recorded
// messages.
class Online : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the core exists, so TearDown can tell whether the core freed every device
        // it was given.
        m_nLiveAtStart = CTestFamilyDevice::s_nLive;
        m_pCore = std::make_unique<CCore>();
        // The starter writes the same core fields that a real start would set. It captures the
        // fixture, so the core must not outlive it; TearDown destroys the core first.
        core().vSetCommsStarter(
            [this](CCore& c)
            {
                ++m_nStarts;
                c.m_bCommsRunning = m_bSocketsOpen;
                c.m_bPrimaryAdapterFound = m_bPrimaryFound;
                c.m_bSecondaryAdapterFound = m_bSecondaryFound;
            });
        // Drops whatever the creation of the core posted, so that message counts start from zero.
        m_cPlatform.vClearMessages();
    }
    void TearDown() override
    {
        // The core has to go before the count, as it owns the devices in its lists. A test that
        // has already destroyed it leaves a null pointer, on which reset does nothing.
        m_pCore.reset();
        EXPECT_EQ(CTestFamilyDevice::s_nLive, m_nLiveAtStart);
    }

    CCore& core() { return *m_pCore; }

    // Creates a device and hands it to the core, which frees it, so tests must not delete the
    // returned pointer. Without an address the local address stays empty too.
    CTestFamilyDevice* pcAdd(int32_t lModel, const std::string& addr = "")
    {
        CDevice* p = core().pcCreateDeviceOfModel(lModel, 0, addr, addr.empty() ? "" : "10.0.0.1");
        core().vAddDevice(p, 0, false);
        return dynamic_cast<CTestFamilyDevice*>(p);
    }

    // The four redraw messages that follow every change of state.
    bool bPostedStateMessages() const
    {
        // Exactly one of each is required, so a repeated message fails as well as a missing one.
        // Tests that cause other messages first must clear them before the step they check.
        for (uint32_t id : {UIMSG_REDRAW_RACK, UIMSG_REDRAW_TOOLBAR, UIMSG_UPDATE_SYSMON_METERS,
                            UIMSG_UPDATE_SYSVIEW_METERS})
            if (m_cPlatform.nCount(id) != 1)
                return false;
        return true;
    }

    // Members are destroyed in reverse order, so the platform and the factories, declared before
    // the core, outlast it.
    CHeadlessPlatformServices m_cPlatform;
    CTestFamilies m_cFamilies;
    CRecordingObjectFactory m_cObjects;
    CRecordingPanelFactory m_cPanels;
    std::unique_ptr<CCore> m_pCore;
    int m_nLiveAtStart = 0;
    int m_nStarts = 0;
    // The defaults describe a start that succeeds with both adapters found.
    bool m_bSocketsOpen = true;
    bool m_bPrimaryFound = true;
    bool m_bSecondaryFound = true;
};

} // namespace

TEST_F(Online, AnEmptySystemGoesOnlineWithoutAskingInMode0)
{
    // The value 2 means ask, yet with no device in the list there is no dialog and the mode is 0.
    core().m_cAppPrefs.m_ulGoOnlineDefault = 2;
    core().vSetOnline(true);
    EXPECT_EQ(m_cPlatform.nGoOnlineDialogs(), 0u);
    EXPECT_EQ(core().m_ulGoOnlineMode, 0);
    EXPECT_EQ(m_nStarts, 1);
    EXPECT_TRUE(core().m_bOnline);
    EXPECT_TRUE(bPostedStateMessages());
}

TEST_F(Online, EveryDeviceGoesOnlineInListOrderWithTheMode)
{
    // The values 0 and 1 are used directly as the mode, without a dialog.
    core().m_cAppPrefs.m_ulGoOnlineDefault = 1;
    std::vector<CTestFamilyDevice*> v = {pcAdd(201), pcAdd(301), pcAdd(999), pcAdd(600)};
    core().vSetOnline(true);
    EXPECT_EQ(m_cPlatform.nGoOnlineDialogs(), 0u);
    EXPECT_EQ(core().m_ulGoOnlineMode, 1);
    // A list with the single entry 1 shows that each device was started once and with the chosen
    // mode.
    for (CTestFamilyDevice* p : v)
        EXPECT_EQ(p->vecOnlineModes(), std::vector<uint32_t>{1});
    EXPECT_TRUE(core().m_bOnline);
}

TEST_F(Online, CancelInTheDialogLeavesTheProgramOfflineAndPostsNothing)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 2;
    CTestFamilyDevice* p = pcAdd(201);
    m_cPlatform.vClearMessages();
    // The fields are the button, the mode and whether to remember. Button 0 is Cancel, so the mode
    // 1 and the remember flag that come with it must both be ignored.
    m_cPlatform.vQueueGoOnlineChoice({0, 1, true});
    core().vSetOnline(true);
    EXPECT_EQ(m_cPlatform.nGoOnlineDialogs(), 1u);
    EXPECT_EQ(m_nStarts, 0);
    EXPECT_FALSE(core().m_bOnline);
    EXPECT_TRUE(p->vecOnlineModes().empty());
    EXPECT_TRUE(m_cPlatform.vecMessages().empty());
    EXPECT_EQ(core().m_cAppPrefs.m_ulGoOnlineDefault, 2u); // Cancel remembers nothing
}

TEST_F(Online, TheRememberedChoiceIsWrittenToThePreferencesFile)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 2;
    CTestFamilyDevice* p = pcAdd(201);
    m_cPlatform.vQueueGoOnlineChoice({1, 1, true});
    core().vSetOnline(true);
    EXPECT_EQ(core().m_ulGoOnlineMode, 1);
    EXPECT_EQ(p->vecOnlineModes(), std::vector<uint32_t>{1});
    EXPECT_EQ(core().m_cAppPrefs.m_ulGoOnlineDefault, 1u);
    CAppPreferences cRead;
    // Starts from a value that differs from both the old preference 2 and the new 1, so the 1
    // checked below can only have come from the file.
    cRead.m_ulGoOnlineDefault = 7;
    ASSERT_TRUE(cRead.bLoadFromFile(core().strGetAppPrefsFilename()));
    EXPECT_EQ(cRead.m_ulGoOnlineDefault, 1u);
}

TEST_F(Online, AChoiceWithoutRememberIsUsedOnce)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 2;
    pcAdd(201);
    // Mode 0 is accepted here but not remembered, so the preference stays at 2 and keeps asking.
    m_cPlatform.vQueueGoOnlineChoice({1, 0, false});
    core().vSetOnline(true);
    EXPECT_EQ(core().m_ulGoOnlineMode, 0);
    EXPECT_EQ(core().m_cAppPrefs.m_ulGoOnlineDefault, 2u);
    EXPECT_FALSE(std::filesystem::exists(m_cPlatform.cGetAppDataPath() / "AppPrefs.dat"));
    // The next time it asks again.
    core().vSetOnline(false);
    // The second answer has another mode than the first, which shows that the earlier choice was
    // not kept.
    m_cPlatform.vQueueGoOnlineChoice({1, 1, false});
    core().vSetOnline(true);
    EXPECT_EQ(m_cPlatform.nGoOnlineDialogs(), 2u);
    EXPECT_EQ(core().m_ulGoOnlineMode, 1);
}

TEST_F(Online, AnUnknownPreferenceValueAsks)
{
    // Any mode taken straight from this value would be 7, so the core has to treat it like 2 and
    // ask.
    core().m_cAppPrefs.m_ulGoOnlineDefault = 7; // a damaged or newer preferences file
    pcAdd(201);
    m_cPlatform.vQueueGoOnlineChoice({1, 1, false});
    core().vSetOnline(true);
    EXPECT_EQ(m_cPlatform.nGoOnlineDialogs(), 1u);
    EXPECT_EQ(core().m_ulGoOnlineMode, 1);
}

TEST_F(Online, SocketsThatDoNotOpenLeaveTheProgramAndTheDevicesOffline)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 0;
    CTestFamilyDevice* p = pcAdd(201, "10.0.0.11");
    m_bSocketsOpen = false;
    // Adding the device may have posted messages, which would spoil the exact counts below.
    m_cPlatform.vClearMessages();
    core().vSetOnline(true);
    EXPECT_FALSE(core().m_bOnline);
    EXPECT_TRUE(p->vecOnlineModes().empty());
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 0u);
    // Unlike Cancel in the dialog, a failed start still redraws the state.
    EXPECT_TRUE(bPostedStateMessages());
}

TEST_F(Online, AMissingChosenAdapterIsReportedOncePerGoingOnline)
{
    // Type 0 is Auto and types 2 and 3 name a real adapter. A warning is due when a role that
    // names an adapter did not find it: row two warns for its primary, while row one stays silent
    // although neither flag is set.
    struct
    {
        uint32_t ulPrimaryType, ulSecondaryType;
        bool bPrimaryFound, bSecondaryFound;
        bool bWarned;
    } const cases[] = {
        {0, 0, false, false, false},                            // Auto on both: nothing to miss
        {2, 0, false, true, true},                              // a chosen adapter that is not there
        {0, 3, true, false, true},   {2, 3, true, true, false}, // both found
        {2, 3, false, false, true},                             // both missing: still one warning
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.ulPrimaryType) + "/" + std::to_string(c.ulSecondaryType));
        core().m_cAppPrefs.m_cPrimaryInterface.m_ulAdapterType = c.ulPrimaryType;
        core().m_cAppPrefs.m_cSecondaryInterface.m_ulAdapterType = c.ulSecondaryType;
        m_bPrimaryFound = c.bPrimaryFound;
        m_bSecondaryFound = c.bSecondaryFound;
        // The platform keeps the alerts of all earlier rows, so each row counts just the ones it
        // added.
        const size_t nBefore = m_cPlatform.vecAlerts().size();
        core().vSetOnline(true);
        const auto alerts = m_cPlatform.vecAlerts();
        ASSERT_EQ(alerts.size() - nBefore, c.bWarned ? 1u : 0u);
        if (c.bWarned)
        {
            EXPECT_EQ(alerts.back().strTitle, "Warning");
            EXPECT_EQ(alerts.back().strText, kMissingAdapter);
            EXPECT_EQ(alerts.back().vecButtons, std::vector<std::string>{"OK"});
        }
        EXPECT_TRUE(core().m_bOnline); // the program still goes online on what was found
        // Back to offline, so that the next row goes through a complete start with its own
        // settings.
        core().vSetOnline(false);
    }
}

TEST_F(Online, ChosenAdaptersMakeDiscoveryFindTheDevicesAgain)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 0;
    CTestFamilyDevice* p = pcAdd(201, "10.0.0.11");
    CTestFamilyDevice* q = pcAdd(301, "10.0.0.12");
    // A named adapter in one role is enough. The addresses of all devices are then cleared, so
    // that they have to be found again.
    core().m_cAppPrefs.m_cSecondaryInterface.m_ulAdapterType = 2;
    core().vSetOnline(true);
    EXPECT_TRUE(p->m_strIPAddress.bIsEmpty());
    EXPECT_TRUE(p->m_strLocalIPAddress.bIsEmpty());
    EXPECT_TRUE(q->m_strIPAddress.bIsEmpty());

    // With "Auto" on both the addresses stay.
    core().vSetOnline(false);
    // The first start emptied the addresses, so they must be put back before the second one can
    // show that they stay.
    p->vSetAddresses(CXPString("10.0.0.11"), CXPString("10.0.0.1"));
    core().m_cAppPrefs.m_cSecondaryInterface.m_ulAdapterType = 0;
    core().vSetOnline(true);
    EXPECT_EQ(p->m_strIPAddress.sGetString(), "10.0.0.11");
}

TEST_F(Online, GoingOfflineStopsEveryDeviceAndFreesTheMatchList)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 0;
    std::vector<CTestFamilyDevice*> v = {pcAdd(201), pcAdd(301)};
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    // Taken after the two listed devices exist, so the difference measures the match list alone.
    const int nLive = CTestFamilyDevice::s_nLive;
    for (int i = 0; i < 3; ++i)
    {
        CDevice* p = core().pcCreateDeviceOfModel(201, 0, "", "");
        // Last bytes 1, 2 and 3 give the devices different MACs, so they stand for three separate
        // units.
        p->m_ucMAC[5] = uint8_t(i + 1);
        core().vAddToMatchList(p);
    }
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive + 3);
    // Going online has posted its own four redraw messages. Left in place, they would bring each
    // count to 2.
    m_cPlatform.vClearMessages();

    core().vSetOnline(false);

    EXPECT_FALSE(core().m_bOnline);
    EXPECT_FALSE(core().m_bCommsRunning);
    for (CTestFamilyDevice* p : v)
        EXPECT_EQ(p->m_nOfflineCalls, 1);
    EXPECT_EQ(core().nGetMatchListSize(), 0u);
    // Back to the earlier count: the three matches were freed and the two listed devices were
    // kept.
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive);
    EXPECT_TRUE(bPostedStateMessages());
    // The message comes once for each listed device and not for the three in the match list.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 2u);
}

TEST_F(Online, DevicesFoundJustBeforeGoingOfflineJoinTheSystemOffline)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 0;
    core().vSetOnline(true);
    CDevice* pFound = nullptr;
    std::promise<void> done;
    // The device is added from the core's own I/O context, as a discovery would do it. The lambda
    // refers to locals of this test, so the wait below must finish before they go out of use; it
    // also makes the write to pFound visible here.
    boost::asio::post(core().cGetIOContext(),
                      [&]
                      {
                          pFound = core().pcCreateDeviceOfModel(201, 0, "10.0.0.11", "10.0.0.1");
                          std::copy(kOnlineMacA, kOnlineMacA + 6, pFound->m_ucMAC);
                          core().vAddDevice(pFound, 0, true);
                          done.set_value();
                      });
    done.get_future().wait();
    // With true as the last argument the device is held back and does not enter the list at once.
    EXPECT_TRUE(core().m_vecDevices.empty());

    core().vSetOnline(false);
    // Going offline takes the waiting device into the list instead of losing it.
    EXPECT_EQ(core().m_vecDevices, std::vector<CDevice*>{pFound});
    // Added after the program went offline: its link is not started.
    EXPECT_TRUE(dynamic_cast<CTestFamilyDevice*>(pFound)->vecOnlineModes().empty());
    EXPECT_TRUE(std::equal(kOnlineMacA, kOnlineMacA + 6, pFound->m_ucMAC));
}

TEST_F(Online, DevicesAddedWhileOnlineConnectWithTheCurrentMode)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 1;
    // The list must not be empty when going online, or the mode would be 0 and not the preferred
    // 1.
    pcAdd(201);
    core().vSetOnline(true);
    CDevice* p = core().pcCreateDeviceOfModel(301, 0, "", "");
    std::copy(kOnlineMacB, kOnlineMacB + 6, p->m_ucMAC);
    core().vConnectDevice(p, core().m_ulGoOnlineMode);
    EXPECT_EQ(dynamic_cast<CTestFamilyDevice*>(p)->vecOnlineModes(), std::vector<uint32_t>{1});
    // The device was connected but never added to the core, so the test still owns it.
    delete p;
}

TEST_F(Online, TheDestructorTakesTheCoreOffline)
{
    core().m_cAppPrefs.m_ulGoOnlineDefault = 0;
    CTestFamilyDevice* p = pcAdd(201);
    // A device in the match list belongs to the core too, so the destructor has two kinds of
    // device to free.
    core().vAddToMatchList(core().pcCreateDeviceOfModel(201, 0, "", ""));
    core().vSetOnline(true);
    (void)p;
    m_pCore.reset(); // TearDown checks that everything was freed
    // One message for the listed device, none for the one in the match list. The platform outlives
    // the core, so it can still be asked.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 1u);
}
