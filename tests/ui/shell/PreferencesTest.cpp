// The shell around the preferences window: opened from the menu and from the core's toolbar request,
// Save hands the record to the core and the file, then applies it in order (update checks, autosave
// timer, panel redraws, toolbar); Cancel changes nothing; an adapter chosen in the window is the one
// the next go-online uses. And the colour panel's word.

#include "ShellTestSupport.h"
#include "core/CoreMethods.h"
#include "core/NetworkAdapters.h"
#include "platform/SelfUpdater.h"
#include "ui/dialogs/ApplicationPrefsDialogWindowController.h"
#include "ui/dialogs/DialogRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <functional>

namespace
{

// Both test adapters share the name and the Ethernet type, so only the description, MAC and IP
// tell them apart; the adapter test identifies its result by IP.
CNetworkAdapterInfo cEthernet(const wchar_t* pchDevice, const wchar_t* pchMac, const char* pchIp)
{
    CNetworkAdapterInfo c;
    c.m_strName = L"Ethernet";
    c.m_strDescription = pchDevice;
    c.m_strMac = pchMac;
    c.m_strIp = pchIp;
    c.m_ulAdapterType = NETWORK_ADAPTER_ETHERNET;
    return c;
}

const CNetworkAdapterInfo kEth0 = cEthernet(L"eth0", L"02:00:00:00:00:01", "10.0.0.2");
const CNetworkAdapterInfo kEth1 = cEthernet(L"eth1", L"02:00:00:00:00:02", "10.0.1.2");

// Replaces process-wide state for each test: the updater's store, the adapter list and the dialog
// driver. SetUp installs these and TearDown takes them out again, so one test's settings don't
// reach the next.
class PreferencesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        // The store is a getter and setter over m_bAutoChecks. The setter counts each write, even
        // one that repeats the current value, which lets a test tell "saved unchanged" (1) from
        // "not saved" (0).
        CSelfUpdater::sharedUpdater().vSetStore({[this] { return m_bAutoChecks; },
                                                 [this](bool b)
                                                 {
                                                     m_bAutoChecks = b;
                                                     ++m_nUpdaterSets;
                                                 }});
        CSelfUpdater::sharedUpdater().vResetCounters();
        // The fake store and lister go in before ShellTest::SetUp, because that call starts the
        // delegate and its core; installed later, the start-up would run against the machine's own
        // adapters and settings.
        vSetNetworkAdapterLister(
            [](std::vector<CNetworkAdapterInfo>& out) {
                out.insert(out.end(), {kEth0, kEth1});
            });
        ShellTest::SetUp();
        m_fnPrevious = CDialogRunner::fnSetDialogDriver({});
    }
    void TearDown() override
    {
        // The base TearDown destroys the delegate while the fake lister and store are still
        // installed. The store goes last but must go, since its lambdas capture this fixture,
        // which is about to be destroyed.
        CDialogRunner::fnSetDialogDriver(m_fnPrevious);
        ShellTest::TearDown();
        vSetNetworkAdapterLister({});
        CSelfUpdater::sharedUpdater().vSetStore({});
    }
    // Opens the window through the delegate; fnEdit changes it and presses Save or Cancel.
    void vRun(const std::function<void(ApplicationPrefsDialogWindowController&)>& fnEdit)
    {
        // The driver captures fnEdit by reference and stays installed after vRun returns, so a
        // later dialog in the same test needs another vRun or a driver of its own. A failed
        // ASSERT_NE in here leaves only the lambda, not the test.
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& d)
            {
                auto* pc = dynamic_cast<ApplicationPrefsDialogWindowController*>(&d);
                ASSERT_NE(pc, nullptr);
                ++m_nWindows;
                EXPECT_EQ(m_pcDelegate->pcPrefsDialog(), pc);
                fnEdit(*pc);
            });
        // The window has opened, been driven and closed by the time this returns, so callers can
        // check the results straight after vRun. The delegate's pointer is set while the window is
        // up and null afterwards.
        m_pcDelegate->showPreferencesDialog();
        EXPECT_EQ(m_pcDelegate->pcPrefsDialog(), nullptr);
    }
    static void vSave(ApplicationPrefsDialogWindowController& w) { w.saveButton()->click(); }
    std::wstring strPrefsFile() const { return m_pcCore->strGetAppPrefsFilename(); }

    bool m_bAutoChecks = false;
    int m_nUpdaterSets = 0;
    int m_nWindows = 0;
    CDialogRunner::DialogDriver m_fnPrevious;
};

} // namespace

TEST_F(PreferencesTest, TheMenuAndTheCoresRequestOpenTheWindowShowingTheUpdatersSetting)
{
    // The two sources disagree on purpose: the core's record says 1 while m_bAutoChecks is false,
    // so an unticked box proves which one was read. bShownChecked starts true so the test also
    // fails if the driver never runs.
    m_pcCore->m_cAppPrefs.m_ulCheckForUpdates = 1; // the updater's own setting wins
    bool bShownChecked = true;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto* pc = dynamic_cast<ApplicationPrefsDialogWindowController*>(&d);
            ASSERT_NE(pc, nullptr);
            ++m_nWindows;
            bShownChecked = pc->checkForUpdates()->isChecked();
        });
    QAction* pcItem = m_pcDelegate->viewController()->pcAction("preferences");
    ASSERT_NE(pcItem, nullptr);
    pcItem->trigger();
    EXPECT_EQ(m_nWindows, 1);
    EXPECT_FALSE(bShownChecked);
    vShowPreferencesDialog(); // the toolbar button's request, through the platform services
    EXPECT_EQ(m_nWindows, 2);
}

TEST_F(PreferencesTest, SaveAppliesTheRecordInOrderAndCancelChangesNothing)
{
    // Each row gives the state before, the edit, and what must follow. A Save writes the updater's
    // setting once even if its box was untouched; a background check is expected only when the
    // setting goes from off to on.
    struct
    {
        const char* pchName;
        uint32_t ulAutosaveBefore;
        bool bChecksBefore;
        std::function<void(ApplicationPrefsDialogWindowController&)> fnEdit;
        bool bSave;
        int nTimerMinutes; // -1: no timer
        bool bSameTimer;   // the running timer kept (its phase too)
        int nBackgroundChecks;
        int nUpdaterSets;
        int nPanelRedraws;
    } const cases[] = {
        {"autosave 0 to 10", 0, false,
         [](auto& w)
         {
             // The click ticks autosave, which starts unticked at 0, and index 3 of the time list
             // stands for 10 minutes.
             w.autoSave()->click();
             w.autoSaveTime()->setCurrentIndex(3);
         },
         true, 10, false, 0, 1, 0},
        {"autosave 10 to 0", 10, false, [](auto& w) { w.autoSave()->click(); }, true, -1, false, 0, 1, 0},
        {"autosave unchanged", 10, false, [](auto&) {}, true, 10, true, 0, 1, 0},
        {"update checks switched on", 0, false, [](auto& w) { w.checkForUpdates()->click(); }, true, -1, true,
         1, 1, 0},
        {"update checks switched off", 0, true, [](auto& w) { w.checkForUpdates()->click(); }, true, -1, true,
         0, 1, 0},
        {"delay units only", 0, false, [](auto& w) { w.delayMRadio()->click(); }, true, -1, true, 0, 1, 1},
        {"Q as bandwidth", 0, false, [](auto& w) { w.QAsBandwidth()->click(); }, true, -1, true, 0, 1, 1},
        {"cancel after changes", 10, false,
         [](auto& w)
         {
             // Changes autosave, update checks and delay units before pressing Cancel, so a value
             // applied too early would show up in the checks below.
             w.autoSave()->click();
             w.checkForUpdates()->click();
             w.delayFtRadio()->click();
             w.cancelButton()->click();
         },
         false, 10, true, 0, 0, 0},
    };
    CRecordingPanel panel(m_pcCore, {200, 100});
    m_pcCore->vShowControlPanel(&panel);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        // With the file gone beforehand, its existence after the run shows whether this row wrote
        // it.
        std::filesystem::remove(strPrefsFile());
        // The rows share one core and one delegate, so the starting values are set again each
        // time; otherwise the previous row's Save would carry over.
        m_pcCore->m_cAppPrefs.m_ulAutosaveTime = c.ulAutosaveBefore;
        m_pcCore->m_cAppPrefs.m_ulDelayUnits = 0;
        m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = false;
        m_pcDelegate->vStartAutosaveTimer(c.ulAutosaveBefore);
        QTimer* pcTimerBefore = m_pcDelegate->pcAutosaveTimer();
        m_bAutoChecks = c.bChecksBefore;
        m_nUpdaterSets = 0;
        CSelfUpdater::sharedUpdater().vResetCounters();
        // Cleared last, just before the window opens, so redraws caused by preparing the row
        // aren't counted.
        panel.m_nMarkAllDirty = 0;

        vRun(
            [&](ApplicationPrefsDialogWindowController& w)
            {
                c.fnEdit(w);
                if (c.bSave)
                    vSave(w);
            });

        QTimer* pcTimer = m_pcDelegate->pcAutosaveTimer();
        // No timer object and a stopped one both count as autosave being off.
        if (c.nTimerMinutes < 0)
            EXPECT_TRUE(!pcTimer || !pcTimer->isActive());
        else
        {
            ASSERT_NE(pcTimer, nullptr);
            EXPECT_TRUE(pcTimer->isActive());
            // The interval is in milliseconds: 10 minutes gives 600000.
            EXPECT_EQ(pcTimer->interval(), c.nTimerMinutes * 60 * 1000);
        }
        // Checked in one direction only: false makes no claim that the timer was replaced.
        if (c.bSameTimer)
        {
            EXPECT_EQ(pcTimer, pcTimerBefore);
        }
        EXPECT_EQ(CSelfUpdater::sharedUpdater().nGetBackgroundChecks(), c.nBackgroundChecks);
        EXPECT_EQ(m_nUpdaterSets, c.nUpdaterSets);
        EXPECT_EQ(panel.m_nMarkAllDirty, c.nPanelRedraws);
        // Saved: the core holds the record and the file has it; cancelled: no file is written.
        EXPECT_EQ(std::filesystem::exists(strPrefsFile()), c.bSave);
        if (c.bSave)
        {
            CAppPreferences cRead;
            ASSERT_TRUE(cRead.bLoadFromFile(strPrefsFile()));
            EXPECT_EQ(cRead.m_ulAutosaveTime, m_pcCore->m_cAppPrefs.m_ulAutosaveTime);
            EXPECT_EQ(cRead.m_ulDelayUnits, m_pcCore->m_cAppPrefs.m_ulDelayUnits);
            // The file's value is compared with the updater's store, not the core's record, so the
            // tick must have reached both places.
            EXPECT_EQ(cRead.m_ulCheckForUpdates, m_bAutoChecks ? 1u : 0u);
        }
        else
        {
            EXPECT_EQ(m_pcCore->m_cAppPrefs.m_ulAutosaveTime, c.ulAutosaveBefore);
            EXPECT_EQ(m_pcCore->m_cAppPrefs.m_ulDelayUnits, 0u);
            EXPECT_EQ(m_bAutoChecks, c.bChecksBefore);
        }
    }
    // The panel lives on this function's stack, so the core and the delegate must both let go of
    // it before the function returns.
    m_pcCore->vRemoveOpenPanel(&panel);
    m_pcDelegate->removePanel(m_pcDelegate->vecControlPanels().front());
}

TEST_F(PreferencesTest, AnAdapterChosenInTheWindowIsTheOneTheNextGoOnlineOpens)
{
    // eth0 would be taken by Auto; the user names eth1 as primary and no secondary.
    std::vector<CNetworkAdapterInfo> vecChosen;
    m_pcCore->vSelectAdapters(vecChosen);
    ASSERT_FALSE(vecChosen.empty());
    EXPECT_EQ(vecChosen[0].m_strIp, "10.0.0.2");

    vRun(
        [](ApplicationPrefsDialogWindowController& w)
        {
            const int nEth1 = 3; // Auto, None, eth0, eth1
            // Entries are found by their item data, not their position: 3 is eth1 and 1 is None.
            w.primaryInterfaceCombo()->setCurrentIndex(w.primaryInterfaceCombo()->findData(nEth1));
            // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test
            // emits it by hand.
            emit w.primaryInterfaceCombo()->activated(w.primaryInterfaceCombo()->currentIndex());
            w.secondaryInterfaceCombo()->setCurrentIndex(w.secondaryInterfaceCombo()->findData(1));
            emit w.secondaryInterfaceCombo()->activated(w.secondaryInterfaceCombo()->currentIndex());
            vSave(w);
        });
    EXPECT_TRUE(m_pcCore->m_cAppPrefs.m_cPrimaryInterface == kEth1);
    EXPECT_EQ(m_pcCore->m_cAppPrefs.m_cSecondaryInterface.m_ulAdapterType, NETWORK_ADAPTER_NONE);
    vecChosen.clear();
    // Clears what the first selection may have left, so the second one starts afresh with the
    // saved choice.
    m_pcCore->m_bPrimaryAdapterFound = false;
    m_pcCore->m_bSecondaryAdapterFound = false;
    m_pcCore->vSelectAdapters(vecChosen);
    // Exactly one adapter, because the secondary was set to None.
    ASSERT_EQ(vecChosen.size(), 1u);
    EXPECT_EQ(vecChosen[0].m_strIp, "10.0.1.2");

    // The record survives a restart: a new core reads it from the file.
    CAppPreferences cRead;
    ASSERT_TRUE(cRead.bLoadFromFile(strPrefsFile()));
    EXPECT_TRUE(cRead.m_cPrimaryInterface == kEth1);
}

TEST_F(PreferencesTest, SaveThatCannotWriteTheFileSaysSoAndStillAppliesTheRecord)
{
    // A folder where the file belongs: the write fails whoever runs the test.
    std::filesystem::remove(strPrefsFile());
    ASSERT_TRUE(std::filesystem::create_directory(strPrefsFile()));
    // Arranged before vRun because the error box appears during the Save; seen is then filled with
    // what the box showed.
    auto seen = pcAnswerNextBox("OK");
    vRun(
        [](ApplicationPrefsDialogWindowController& w)
        {
            w.autoSave()->click();
            w.autoSaveTime()->setCurrentIndex(2);
            vSave(w);
        });
    ASSERT_TRUE(seen->bSeen) << "a failed write said nothing";
    EXPECT_EQ(seen->strText, "Error Saving Preferences");
    EXPECT_TRUE(seen->strInformativeText.contains("could not be written"));
    EXPECT_EQ(seen->vecButtons, QStringList{"OK"});
    // The failed write isn't rolled back: index 2 means 5 minutes, and both the record and the
    // running timer (300000 ms) have it.
    EXPECT_EQ(m_pcCore->m_cAppPrefs.m_ulAutosaveTime, 5u);
    ASSERT_NE(m_pcDelegate->pcAutosaveTimer(), nullptr);
    EXPECT_EQ(m_pcDelegate->pcAutosaveTimer()->interval(), 5 * 60 * 1000);
    // Removes the empty folder, so the next Save can create the file in its place.
    std::filesystem::remove(strPrefsFile());

    // A write that works says nothing.
    seen = pcAnswerNextBox("OK");
    vRun([](ApplicationPrefsDialogWindowController& w) { vSave(w); });
    // Handles queued events first, so a box that was posted rather than shown at once would still
    // be noticed.
    vPump();
    EXPECT_FALSE(seen->bSeen);
    EXPECT_TRUE(std::filesystem::exists(strPrefsFile()));
}

TEST_F(PreferencesTest, TheColourWordTruncatesAndClampsEachComponent)
{
    // The word holds alpha, red, green and blue from the top byte down. Half green is 0.5 * 255 =
    // 127.5, cut to 0x7F where rounding would give 0x80. In the extended row 1.5 is held to 0xFF
    // and -0.25 to 0x00, giving 0xFFFF007F.
    struct
    {
        const char* pchName;
        QColor cColour;
        uint32_t ulWord;
    } const cases[] = {
        {"half green truncates", QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f), 0xFFFF7F00},
        {"opaque white", QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f), 0xFFFFFFFF},
        {"transparent black", QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f), 0x00000000},
        {"extended range", QColor::fromRgbF(1.5f, -0.25f, 0.5f, 1.0f), 0xFFFF007F},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppDelegate::ulColourWord(c.cColour), c.ulWord) << c.pchName;
}

TEST_F(PreferencesTest, TheColourPanelOpensAtTheMouseAndClosesAfterOnePick)
{
    m_pcDelegate->showColourSelectDialog();
    QColorDialog* pcPanel = m_pcDelegate->pcColourPanel();
    ASSERT_NE(pcPanel, nullptr);
    EXPECT_TRUE(pcPanel->isVisible());
    pcPanel->setCurrentColor(Qt::red);
    pcPanel->accept();
    // Accepting hides the panel but doesn't destroy it, so the pointer can still be used here and
    // compared below.
    EXPECT_FALSE(pcPanel->isVisible());
    // The same shared panel next time.
    vShowColourDialog();
    EXPECT_EQ(m_pcDelegate->pcColourPanel(), pcPanel);
    EXPECT_TRUE(pcPanel->isVisible());
    pcPanel->reject();
}
