// Going online from the shell with devices in the system: the go-online window is asked before any
// socket opens, Cancel leaves the system offline, Go Online starts the comms with the chosen mode,
// a remembered choice is stored in the preferences file, and after going offline the program can
// go online again.

#include "ShellTestSupport.h"
#include "support/ScopedDeviceFamily.h"
#include "support/TestFamilyDevice.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/GoOnlineWindowController.h"

#include <QCheckBox>
#include <filesystem>
#include <QPushButton>
#include <QRadioButton>

namespace
{

class GoOnlineTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_fnPrevious = CDialogRunner::fnSetDialogDriver({});
        // No network here: the starter only says whether the sockets opened.
        m_pcCore->vSetCommsStarter([this](CCore& c) { ++m_nStarts, c.m_bCommsRunning = true; });
        m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault = 2;
        CDevice* pDevice = m_pcCore->pcCreateDeviceOfModel(201, 0, "", "");
        ASSERT_NE(pDevice, nullptr);
        m_pcCore->vAddDevice(pDevice, 0, false);
    }
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver(m_fnPrevious);
        if (m_pcCore)
        {
            m_pcCore->m_bCommsRunning = false;
            m_pcCore->m_bOnline = false;
        }
        ShellTest::TearDown();
    }
    // Answers the next window: send or get, remember or not, Go Online or Cancel; counts windows.
    void vAnswer(bool bSend, bool bRemember, bool bGo)
    {
        CDialogRunner::fnSetDialogDriver(
            [=, this](QDialog& d)
            {
                ++m_nWindows;
                auto* w = dynamic_cast<GoOnlineWindowController*>(&d);
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(m_nStarts, m_nStartsBefore) << "asked before any socket opens";
                (bSend ? w->sendRadio() : w->getRadio())->click();
                if (bRemember)
                    w->rememberCheckBox()->click();
                (bGo ? w->goOnlineButton() : w->cancelButton())->click();
            });
        m_nStartsBefore = m_nStarts;
    }
    void vMenuGoOnline() { m_pcDelegate->menuGoOnline()->trigger(); }

    CScopedDeviceFamily m_cFamily{DEVICE_FAMILY_K37, CTestFamilyDevice::fnCreator(DEVICE_FAMILY_K37)};
    CDialogRunner::DialogDriver m_fnPrevious;
    int m_nWindows = 0, m_nStarts = 0, m_nStartsBefore = 0;
};

} // namespace

TEST_F(GoOnlineTest, CancelStaysOfflineAndGoOnlineStartsWithTheChosenMode)
{
    vAnswer(true, false, false);
    vMenuGoOnline();
    EXPECT_EQ(m_nWindows, 1);
    EXPECT_EQ(m_nStarts, 0);
    EXPECT_FALSE(m_pcCore->m_bOnline);

    vAnswer(true, false, true);
    vMenuGoOnline();
    EXPECT_EQ(m_nWindows, 2);
    EXPECT_EQ(m_nStarts, 1);
    EXPECT_TRUE(m_pcCore->m_bOnline);
    EXPECT_EQ(m_pcCore->m_ulGoOnlineMode, 1);
    EXPECT_EQ(m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault, 2u) << "not remembered";
    m_pcDelegate->vValidateMenus();
    EXPECT_EQ(m_pcDelegate->menuGoOnline()->text(), QStringLiteral("Go Offline"));

    // Offline, then online again: the window is asked again and the comms start again.
    vMenuGoOnline();
    EXPECT_FALSE(m_pcCore->m_bOnline);
    vAnswer(false, false, true);
    vMenuGoOnline();
    EXPECT_EQ(m_nWindows, 3);
    EXPECT_EQ(m_nStarts, 2);
    EXPECT_TRUE(m_pcCore->m_bOnline);
    EXPECT_EQ(m_pcCore->m_ulGoOnlineMode, 0);
}

TEST_F(GoOnlineTest, ARememberedChoiceIsStoredAndNotAskedAgain)
{
    std::wstring strPrefs = m_pcCore->strGetAppPrefsFilename();
    ASSERT_FALSE(strPrefs.empty());
    vAnswer(true, true, true);
    vMenuGoOnline();
    EXPECT_EQ(m_nWindows, 1);
    EXPECT_EQ(m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault, 1u);
    vMenuGoOnline(); // offline

    // The stored file holds the new default.
    m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault = 2;
    ASSERT_TRUE(m_pcCore->bLoadAppPreferences(strPrefs));
    EXPECT_EQ(m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault, 1u);

    vMenuGoOnline();
    EXPECT_EQ(m_nWindows, 1) << "send without asking";
    EXPECT_TRUE(m_pcCore->m_bOnline);
    EXPECT_EQ(m_pcCore->m_ulGoOnlineMode, 1);
}

TEST_F(GoOnlineTest, ARememberedChoiceThatCannotBeWrittenSaysSoAndStillHoldsForThisRun)
{
    // A folder where the file belongs: the write fails whoever runs the test.
    const std::filesystem::path cPrefs(m_pcCore->strGetAppPrefsFilename());
    std::filesystem::remove(cPrefs);
    ASSERT_TRUE(std::filesystem::create_directories(cPrefs));
    auto seen = pcAnswerNextBox("OK");
    vAnswer(true, true, true);
    vMenuGoOnline();
    vPump();
    std::filesystem::remove(cPrefs);
    ASSERT_TRUE(seen->bSeen) << "a failed write said nothing";
    EXPECT_TRUE((seen->strText + "\n" + seen->strInformativeText).contains("Error Saving Preferences"));
    EXPECT_TRUE(m_pcCore->m_bOnline);
    EXPECT_EQ(m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault, 1u);

    // A write that works says nothing.
    vMenuGoOnline(); // offline
    m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault = 2;
    seen = pcAnswerNextBox("OK");
    vAnswer(false, true, true);
    vMenuGoOnline();
    vPump();
    EXPECT_FALSE(seen->bSeen);
    EXPECT_EQ(m_pcCore->m_cAppPrefs.m_ulGoOnlineDefault, 0u);
}

TEST_F(GoOnlineTest, AnEmptySystemIsNeverAsked)
{
    CDevice* pDevice = m_pcCore->m_vecDevices.front();
    m_pcCore->vDeleteDevice(pDevice->m_ulDeviceId, false);
    delete pDevice;
    ASSERT_TRUE(m_pcCore->m_vecDevices.empty());
    vAnswer(true, false, true);
    vMenuGoOnline();
    EXPECT_EQ(m_nWindows, 0);
    EXPECT_TRUE(m_pcCore->m_bOnline);
    EXPECT_EQ(m_pcCore->m_ulGoOnlineMode, 0);
}
