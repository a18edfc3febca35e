// The preferences window over a fake adapter list: what each preferences record opens with, what
// Save writes back (and what it leaves), the adapter pop-ups (a real adapter never in both, missing
// adapters warned about, refresh), the online lock of the network controls, and the folder choices.

#include "../QtTestSupport.h"
#include "core/NetworkAdapters.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/ApplicationPrefsDialogWindowController.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The text goes in as wide strings except the address, which is narrow. Two records count as the
// same adapter for the window when the MAC agrees, so tests that need distinct adapters must give
// distinct MACs, even where the name is shared.
CNetworkAdapterInfo cAdapter(const wchar_t* pchName, const wchar_t* pchDevice, const wchar_t* pchMac,
                             const char* pchIp, uint32_t ulType)
{
    CNetworkAdapterInfo c;
    c.m_strName = pchName;
    c.m_strDescription = pchDevice;
    c.m_strMac = pchMac;
    c.m_strIp = pchIp;
    c.m_ulAdapterType = ulType;
    return c;
}

// The first two adapters make up the list that SetUp installs. The third is absent from it, so a
// saved record naming it opens as a missing adapter. It shares its name and type with the first
// one on purpose of the cases: a match made by name would find the wrong adapter and fail them.
const CNetworkAdapterInfo kEth0 = cAdapter(L"Ethernet", L"eth0", L"02:00:00:00:00:01", "10.0.0.2", 3);
const CNetworkAdapterInfo kWlan0 = cAdapter(L"Wi-Fi", L"wlan0", L"02:00:00:00:00:02", "192.168.1.5", 2);
const CNetworkAdapterInfo kUsb = cAdapter(L"Ethernet", L"usb0", L"02:00:00:00:00:03", "10.1.0.9", 3);

// The combo's items as tags (indexes into the window's adapter list).
std::vector<int> vecTags(const QComboBox* pc)
{
    // Reads the item data and not the position, because a pop-up that leaves out an adapter has
    // gaps. With adapter 2 left out the items give 0, 1, 3, while their positions are 0, 1, 2.
    std::vector<int> v;
    for (int i = 0; i < pc->count(); ++i)
        v.push_back(pc->itemData(i).toInt());
    return v;
}

// Picks the item with the tag as a user would (the pop-up's activation).
void vPick(QComboBox* pc, int nTag)
{
    // findData gives -1 for a tag that is not in the pop-up. The ASSERT then returns from this
    // helper alone; the calling test runs on with the old selection.
    const int n = pc->findData(nTag);
    ASSERT_GE(n, 0) << "tag " << nTag << " not offered";
    pc->setCurrentIndex(n);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand. Without it a slot connected to activated would not run.
    emit pc->activated(n);
}

// Puts the fake platform services and a fake adapter lister in place before the test body builds a
// window, since the window lists the adapters while it is constructed. Both are process-wide
// settings, so TearDown has to take them out again for the suites that follow.
class ApplicationPrefsWindowTest : public ::testing::Test
{
protected:
    // Qt needs its application object before the first widget is constructed.
    static void SetUpTestSuite() { pcTestApp(); }
    void SetUp() override
    {
        m_pcPrevious = pcSetPlatformServices(&m_cPlatform);
        vSetAdapters({kEth0, kWlan0});
    }
    void TearDown() override
    {
        // The installed lister holds a pointer to this fixture, so it has to go before the fixture
        // is destroyed; a later listing would otherwise count into a dead object.
        vSetNetworkAdapterLister({});
        pcSetPlatformServices(m_pcPrevious);
    }
    // Replaces the list that the next listing returns. A window already open keeps the adapters it
    // has until it is refreshed.
    void vSetAdapters(std::vector<CNetworkAdapterInfo> vec)
    {
        // The list is captured by value, as the lister runs long after this call's argument is
        // gone.
        vSetNetworkAdapterLister(
            [this, vec](std::vector<CNetworkAdapterInfo>& out)
            {
                ++m_nListings;
                // Appends, so entries already in the output list stay in front of the adapters.
                out.insert(out.end(), vec.begin(), vec.end());
            });
    }

    // Besides standing in for the platform, it hands out the folder answers that a test queues.
    CHeadlessPlatformServices m_cPlatform;
    IPlatformServices* m_pcPrevious = nullptr;
    // Counts the listings, so that a test can tell a refresh that asked the system again from one
    // that did nothing.
    int m_nListings = 0;
};

} // namespace

TEST_F(ApplicationPrefsWindowTest, ANewRecordOpensWithAutosaveOffBothAdaptersOnAutoAndNoWarnings)
{
    // The braces matter here: with round ones this line would declare a function taking a
    // function, not a window.
    ApplicationPrefsDialogWindowController w{CAppPreferences()};
    EXPECT_FALSE(w.autoSave()->isChecked());
    EXPECT_FALSE(w.autoSaveTime()->isEnabled());
    EXPECT_EQ(w.autoSaveTime()->currentIndex(), 0);
    EXPECT_FALSE(w.autoSaveTime()->isEditable());
    EXPECT_EQ(w.autoSaveTime()->count(), 5);
    // Auto, None, then the two adapters.
    ASSERT_EQ(w.vecAdapters().size(), 4u);
    EXPECT_EQ(w.primaryInterfaceCombo()->currentText(), "Auto: Auto select adapter");
    EXPECT_EQ(w.secondaryInterfaceCombo()->currentText(), "Auto: Auto select adapter");
    EXPECT_EQ(w.primaryInterfaceCombo()->itemText(3), "Wi-Fi: wlan0");
    // Auto is an entry without an address or MAC of its own, so the four labels have nothing to
    // show and say so.
    for (QLabel* pc : {w.primaryIP(), w.primaryMAC(), w.secondaryIP(), w.secondaryMAC()})
        EXPECT_TRUE(pc->text().endsWith("Unavailable")) << pc->objectName().toStdString();
    for (QLabel* pc : {w.interfaceWarning1(), w.interfaceUnavailable1(), w.interfaceWarning2(),
                       w.interfaceUnavailable2(), w.networkSettingsUnavailable()})
        EXPECT_TRUE(pc->isHidden()) << pc->objectName().toStdString();
    EXPECT_TRUE(w.primaryInterfaceCombo()->isEnabled());
    EXPECT_TRUE(w.refreshButton()->isEnabled());
    EXPECT_EQ(w.errorLogPath()->text(), "Not set");
    EXPECT_EQ(w.userLibraryPath()->text(), "Not set");
}

TEST_F(ApplicationPrefsWindowTest, EachRecordOpensWithItsControlsSet)
{
    // One row for each record: the stored codes first, then the controls they must lead to. An
    // autosave time other than 0 switches the box on; 15, which is not in the list, falls back to
    // entry 0. Unknown codes also land somewhere definite: go-online 9 on asking, delay unit 7 on
    // feet, and the load-last and update codes 2 and 3 on unchecked, since just 1 counts as on
    // there.
    struct
    {
        const char* pchName;
        uint32_t ulAutosave, ulGoOnline, ulDelay, ulLoadLast, ulUpdates;
        bool bAutoSaveOn;
        int nEntry;
        const char* pchOnlineRadio;
        const char* pchDelayRadio;
        bool bLoadLast, bUpdates;
    } const cases[] = {
        {"defaults", 0, 2, 0, 0, 1, false, 0, "askParameterRadio", "delayMsRadio", false, true},
        {"autosave 1", 1, 0, 1, 1, 0, true, 0, "getParameterRadio", "delayMRadio", true, false},
        {"autosave 5", 5, 1, 2, 0, 0, true, 2, "sendParameterRadio", "delayFtRadio", false, false},
        {"autosave 20", 20, 1, 0, 0, 0, true, 4, "sendParameterRadio", "delayMsRadio", false, false},
        {"autosave 15 is no entry", 15, 0, 0, 0, 0, true, 0, "getParameterRadio", "delayMsRadio", false,
         false},
        {"unknown codes", 10, 9, 7, 2, 3, true, 3, "askParameterRadio", "delayFtRadio", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        CAppPreferences p;
        p.m_ulAutosaveTime = c.ulAutosave;
        p.m_ulGoOnlineDefault = c.ulGoOnline;
        p.m_ulDelayUnits = c.ulDelay;
        p.m_ulLoadLastFileOnStartup = c.ulLoadLast;
        p.m_ulCheckForUpdates = c.ulUpdates;
        // Set away from the values a new record shows where the checks below would otherwise pass
        // without the window having read the record.
        p.m_bDisplayQasBandwidth = true;
        p.m_bShowLinkingManagerButton = true;
        p.m_ulTextBoxFaderSize = 123;
        ApplicationPrefsDialogWindowController w(p);
        EXPECT_EQ(w.autoSave()->isChecked(), c.bAutoSaveOn);
        EXPECT_EQ(w.autoSaveTime()->isEnabled(), c.bAutoSaveOn);
        EXPECT_EQ(w.autoSaveTime()->currentIndex(), c.nEntry);
        // The radio buttons are found by object name, so the strings in the table have to stay
        // equal to the names the window gives them. A name not found gives null and the test would
        // crash here.
        EXPECT_TRUE(w.findChild<QRadioButton*>(c.pchOnlineRadio)->isChecked());
        EXPECT_TRUE(w.findChild<QRadioButton*>(c.pchDelayRadio)->isChecked());
        EXPECT_EQ(w.loadLastFile()->isChecked(), c.bLoadLast);
        EXPECT_EQ(w.checkForUpdates()->isChecked(), c.bUpdates);
        EXPECT_TRUE(w.QAsBandwidth()->isChecked());
        // This flag, the FIR one, the global mute one and the snapshot one are not set in the
        // record above, so the expected values are the defaults of a new CAppPreferences.
        EXPECT_TRUE(w.textBoxAsFader()->isChecked());
        EXPECT_FALSE(w.showFIRConfig()->isChecked());
        EXPECT_TRUE(w.showGlobalMute()->isChecked());
        EXPECT_TRUE(w.showLinkingManager()->isChecked());
        EXPECT_FALSE(w.showSnapshotManager()->isChecked());
        EXPECT_EQ(w.textBoxFaderSize()->text(), "123");
    }
}

TEST_F(ApplicationPrefsWindowTest, SaveWritesTheControlsBackAndKeepsWhatTheWindowDoesNotShow)
{
    // The one change a case makes in the open window between opening and Save.
    enum EEdit
    {
        NONE,
        AUTOSAVE_OFF,
        AUTOSAVE_ON_ENTRY_3,
        ASK,
        SEND,
        FEET,
        ALL_FLAGS_FLIPPED
    };
    // The last four columns are what the saved record must hold. Autosave 15 shows as entry 0, and
    // Save writes the value of the entry shown, so it comes back as 1 without an edit. The fader
    // size is held to 50 through 10000: 49, -20 and text that is no number give 50, and 4294967295
    // gives 10000.
    struct
    {
        const char* pchName;
        uint32_t ulAutosaveBefore;
        EEdit eEdit;
        const char* pchFaderSize;
        uint32_t ulAutosave, ulGoOnline, ulDelay, ulFaderSize;
    } const cases[] = {
        {"unchanged", 10, NONE, "100", 10, 0, 0, 100},
        {"autosave 15 saves as 1", 15, NONE, "100", 1, 0, 0, 100},
        {"autosave switched off", 10, AUTOSAVE_OFF, "100", 0, 0, 0, 100},
        {"autosave switched on", 0, AUTOSAVE_ON_ENTRY_3, "100", 10, 0, 0, 100},
        {"ask each time", 0, ASK, "100", 0, 2, 0, 100},
        {"send", 0, SEND, "100", 0, 1, 0, 100},
        {"feet", 0, FEET, "100", 0, 0, 2, 100},
        {"fader size 50 stays", 0, NONE, "50", 0, 0, 0, 50},
        {"fader size 49 becomes 50", 0, NONE, "49", 0, 0, 0, 50},
        {"fader size 500 stays", 0, NONE, "500", 0, 0, 0, 500},
        {"fader size not a number", 0, NONE, "wide", 0, 0, 0, 50},
        {"fader size negative", 0, NONE, "-20", 0, 0, 0, 50},
        {"fader size past the largest", 0, NONE, "4294967295", 0, 0, 0, 10000},
        {"flags flipped", 0, ALL_FLAGS_FLIPPED, "100", 0, 0, 0, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        CAppPreferences p;
        p.m_ulAutosaveTime = c.ulAutosaveBefore;
        p.m_ulGoOnlineDefault = 0;
        p.m_ulTextBoxFaderSize = 100;
        // The window has no control for these three fields. They get recognisable values so that a
        // Save which built a fresh record, and did not start from the one passed in, would show.
        p.m_cWinPos.ulShowCmd = 31;
        p.m_strLastRunVersion = "2.5.1";
        p.m_cTarnGUID.m_UUID[3] = 0x5A;
        ApplicationPrefsDialogWindowController w(p);
        w.show(); // laid out, so that clicks land on their controls
        switch (c.eEdit)
        {
        case NONE:
            break;
        case AUTOSAVE_OFF:
            // A click toggles, so it switches autosave off because this case starts from 10. The
            // next case starts from 0, where the same click switches it on.
            w.autoSave()->click();
            EXPECT_FALSE(w.autoSaveTime()->isEnabled());
            break;
        case AUTOSAVE_ON_ENTRY_3:
            w.autoSave()->click();
            EXPECT_TRUE(w.autoSaveTime()->isEnabled());
            // Entry 3 stands for 10 minutes or whatever unit the record uses; what counts is that
            // Save stores the entry's value, 10, and not its index.
            w.autoSaveTime()->setCurrentIndex(3);
            break;
        case ASK:
            w.askParameterRadio()->click();
            break;
        case SEND:
            w.sendParameterRadio()->click();
            break;
        case FEET:
            w.delayFtRadio()->click();
            break;
        case ALL_FLAGS_FLIPPED:
            // One click on each box turns it over whatever it showed, so the checks can compare
            // with the defaults and need not repeat them.
            for (QCheckBox* pc :
                 {w.loadLastFile(), w.checkForUpdates(), w.QAsBandwidth(), w.textBoxAsFader(),
                  w.showFIRConfig(), w.showGlobalMute(), w.showLinkingManager(), w.showSnapshotManager()})
                pc->click();
            break;
        }
        // setText does not emit editingFinished, and a click made by the program moves no focus.
        // The limits seen below are therefore applied by Save itself and do not depend on the
        // field having been left.
        w.textBoxFaderSize()->setText(QString::fromLatin1(c.pchFaderSize));
        w.saveButton()->click();
        EXPECT_EQ(w.result(), 1u);
        const CAppPreferences n = w.cGetAppPrefs();
        EXPECT_EQ(n.m_ulAutosaveTime, c.ulAutosave);
        EXPECT_EQ(n.m_ulGoOnlineDefault, c.ulGoOnline);
        EXPECT_EQ(n.m_ulDelayUnits, c.ulDelay);
        EXPECT_EQ(n.m_ulTextBoxFaderSize, c.ulFaderSize);
        const bool bFlipped = c.eEdit == ALL_FLAGS_FLIPPED;
        // The flags not set above began at these defaults. Comparing with != works as an exclusive
        // or: a flag that is on by default is expected as true != true, so off, in the flipped
        // case and on in the others.
        const CAppPreferences d;
        EXPECT_EQ(n.m_ulLoadLastFileOnStartup, bFlipped ? 1u : 0u);
        EXPECT_EQ(n.m_ulCheckForUpdates, bFlipped ? 0u : 1u);
        EXPECT_EQ(n.m_bDisplayQasBandwidth, bFlipped != d.m_bDisplayQasBandwidth);
        EXPECT_EQ(n.m_bTextBoxesWorkAsFaders, bFlipped != d.m_bTextBoxesWorkAsFaders);
        EXPECT_EQ(n.m_bShowFIRConfig, bFlipped != d.m_bShowFIRConfig);
        EXPECT_EQ(n.m_bShowGlobalMuteButton, bFlipped != d.m_bShowGlobalMuteButton);
        EXPECT_EQ(n.m_bShowLinkingManagerButton, bFlipped != d.m_bShowLinkingManagerButton);
        EXPECT_EQ(n.m_bShowSnapshotManagerButton, bFlipped != d.m_bShowSnapshotManagerButton);
        // Passed through untouched.
        EXPECT_EQ(n.m_cWinPos.ulShowCmd, 31u);
        EXPECT_EQ(n.m_strLastRunVersion, "2.5.1");
        EXPECT_EQ(n.m_cTarnGUID.m_UUID[3], 0x5A);
    }
}

TEST_F(ApplicationPrefsWindowTest, TheFaderSizeFieldTakesAtLeast50AsSoonAsItIsLeft)
{
    ApplicationPrefsDialogWindowController w{CAppPreferences()};
    for (const auto& [pchTyped, pchShown] :
         {std::pair{"12", "50"}, {"50", "50"}, {"x", "50"}, {"640", "640"}})
    {
        // Setting the text alone does not count as leaving the field, so the signal that Qt sends
        // on leaving it is emitted next.
        w.textBoxFaderSize()->setText(QString::fromLatin1(pchTyped));
        emit w.textBoxFaderSize()->editingFinished();
        EXPECT_EQ(w.textBoxFaderSize()->text(), pchShown) << pchTyped;
    }
}

TEST_F(ApplicationPrefsWindowTest, CancelAndCloseEndWithResult0)
{
    // Cancel and closing the window have to be indistinguishable to the caller: both give 0, while
    // Save gives 1.
    for (bool bClose : {false, true})
    {
        ApplicationPrefsDialogWindowController w{CAppPreferences()};
        w.show();
        // An edit is pending when the window ends, so the result is 0 even with something changed.
        w.autoSave()->click();
        if (bClose)
            w.close();
        else
            w.cancelButton()->click();
        EXPECT_EQ(w.result(), 0u);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(ApplicationPrefsWindowTest, OneRealAdapterIsNeverOfferedForBothRoles)
{
    // Tags: 0 Auto, 1 None, 2 eth0, 3 wlan0.
    struct
    {
        const char* pchName;
        CNetworkAdapterInfo cSavedPrimary, cSavedSecondary;
        int nPickPrimary; // -1: no pick
        std::vector<int> vecPrimaryTags, vecSecondaryTags;
        int nPrimary, nSecondary; // selections afterwards
        const char* pchPrimaryTitle;
        const char* pchPrimaryIP;
        bool bWarning1, bWarning2;
    } const cases[] = {
        {"eth0 picked as primary",
         cAutoAdapterRecord(),
         cAutoAdapterRecord(),
         2,
         {0, 1, 2, 3},
         {0, 1, 3},
         2,
         0,
         "Ethernet: eth0",
         "IP: 10.0.0.2",
         false,
         false},
        {"Auto picked removes nothing",
         cAutoAdapterRecord(),
         cAutoAdapterRecord(),
         0,
         {0, 1, 2, 3},
         {0, 1, 2, 3},
         0,
         0,
         "Auto: Auto select adapter",
         "IP: Unavailable",
         false,
         false},
        {"None picked removes nothing",
         cAutoAdapterRecord(),
         cAutoAdapterRecord(),
         1,
         {0, 1, 2, 3},
         {0, 1, 2, 3},
         1,
         0,
         "None: Do not use any adapter",
         "IP: Unavailable",
         false,
         false},
        {"saved pair",
         kWlan0,
         kEth0,
         -1,
         {0, 1, 3},
         {0, 1, 2},
         3,
         2,
         "Wi-Fi: wlan0",
         "IP: 192.168.1.5",
         false,
         false},
        {"both name eth0", kEth0, kEth0, -1, {0, 1, 3}, {0, 1, 3}, 2, 2, "", "IP: 10.0.0.2", false, false},
        {"saved primary missing",
         kUsb,
         kEth0,
         -1,
         {0, 1, 3},
         {0, 1, 2, 3},
         -1,
         2,
         "",
         "IP: 10.1.0.9",
         true,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        CAppPreferences p;
        p.m_cPrimaryInterface = c.cSavedPrimary;
        p.m_cSecondaryInterface = c.cSavedSecondary;
        ApplicationPrefsDialogWindowController w(p);
        if (c.nPickPrimary >= 0)
            vPick(w.primaryInterfaceCombo(), c.nPickPrimary);
        // When both records name eth0, each role removes it from the other's pop-up. Both
        // selections stay at 2 although neither pop-up has an item for it, which is why that case
        // expects an empty title but still the address of eth0.
        EXPECT_EQ(vecTags(w.primaryInterfaceCombo()), c.vecPrimaryTags);
        EXPECT_EQ(vecTags(w.secondaryInterfaceCombo()), c.vecSecondaryTags);
        EXPECT_EQ(w.nSelectedPrimary(), c.nPrimary);
        EXPECT_EQ(w.nSelectedSecondary(), c.nSecondary);
        EXPECT_EQ(w.primaryInterfaceCombo()->currentText(), c.pchPrimaryTitle);
        EXPECT_EQ(w.primaryIP()->text(), c.pchPrimaryIP);
        EXPECT_EQ(w.interfaceWarning1()->isHidden(), !c.bWarning1);
        EXPECT_EQ(w.interfaceUnavailable1()->isHidden(), !c.bWarning1);
        EXPECT_EQ(w.interfaceWarning2()->isHidden(), !c.bWarning2);
        w.saveButton()->click();
        // A missing adapter stays chosen until the user picks another.
        const CAppPreferences n = w.cGetAppPrefs();
        // The pick was made by tag, and tags index this list, so the same number finds the record
        // that has to be saved.
        if (c.nPickPrimary >= 0)
            EXPECT_TRUE(n.m_cPrimaryInterface == w.vecAdapters()[static_cast<size_t>(c.nPickPrimary)]);
        else
            EXPECT_TRUE(n.m_cPrimaryInterface == c.cSavedPrimary);
        EXPECT_TRUE(n.m_cSecondaryInterface == c.cSavedSecondary);
    }
}

TEST_F(ApplicationPrefsWindowTest, AnAdapterWithTwoAddressesIsNotOfferedForTheOtherRoleUnderEither)
{
    // eth0 holds two IPv4 addresses and is listed once for each. Tags: 0 Auto, 1 None, 2 eth0
    // (10.0.0.2), 3 eth0 (10.0.0.3), 4 wlan0.
    CNetworkAdapterInfo cEth0Alias = kEth0;
    cEth0Alias.m_strIp = "10.0.0.3";
    // Has to come before the window is built, which lists the adapters once on opening.
    vSetAdapters({kEth0, cEth0Alias, kWlan0});

    // Saved as primary: matched to its last entry, and neither entry is offered as secondary.
    CAppPreferences p;
    p.m_cPrimaryInterface = kEth0;
    ApplicationPrefsDialogWindowController w(p);
    // Tags 2 and 3 are both gone although just one of them is selected, so the exclusion goes by
    // adapter and not by list entry.
    EXPECT_EQ(vecTags(w.secondaryInterfaceCombo()), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(vecTags(w.primaryInterfaceCombo()), (std::vector<int>{0, 1, 2, 3, 4}));

    // Picked as secondary under its first entry: it leaves the primary pop-up whole.
    ApplicationPrefsDialogWindowController v{CAppPreferences()};
    vPick(v.secondaryInterfaceCombo(), 2);
    // The same rule in the other direction: picking tag 2 as secondary takes tag 3 out of the
    // primary pop-up as well.
    EXPECT_EQ(vecTags(v.primaryInterfaceCombo()), (std::vector<int>{0, 1, 4}));
    v.saveButton()->click();
    EXPECT_TRUE(v.cGetAppPrefs().m_cSecondaryInterface == kEth0);
    EXPECT_EQ(v.cGetAppPrefs().m_cPrimaryInterface.m_ulAdapterType, NETWORK_ADAPTER_AUTO);
}

TEST_F(ApplicationPrefsWindowTest, AMatchedAdapterTakesItsCurrentAddressAndMACShows)
{
    CAppPreferences p;
    p.m_cPrimaryInterface = kEth0;
    // Address and description differ from the listed eth0 while name and MAC agree. The saved
    // adapter must still be found, so neither of the two changed fields may take part in the
    // match.
    p.m_cPrimaryInterface.m_strIp = "10.0.0.77"; // the address it had when it was chosen
    p.m_cPrimaryInterface.m_strDescription = L"old";
    ApplicationPrefsDialogWindowController w(p);
    EXPECT_EQ(w.primaryIP()->text(), "IP: 10.0.0.2");
    EXPECT_EQ(w.primaryMAC()->text(), "MAC: 02:00:00:00:00:01");
    // Read without a Save: the matched record was already replaced by the listed one when the
    // window opened, which is how the old description came to be dropped.
    EXPECT_EQ(w.cGetAppPrefs().m_cPrimaryInterface.m_strDescription, L"eth0");
}

TEST_F(ApplicationPrefsWindowTest, RefreshListsTheAdaptersAgainAndMatchesTheSavedOnes)
{
    CAppPreferences p;
    p.m_cSecondaryInterface = kUsb;
    ApplicationPrefsDialogWindowController w(p);
    EXPECT_FALSE(w.interfaceWarning2()->isHidden());
    // Index -1 leaves the pop-up without a current item, since the saved adapter has no entry to
    // select.
    EXPECT_EQ(w.secondaryInterfaceCombo()->currentIndex(), -1);
    // Taken after construction, so the listing done on opening is not counted as part of the
    // refresh.
    const int nBefore = m_nListings;

    vSetAdapters({kEth0, kUsb, kWlan0}); // the USB adapter is plugged in
    w.refreshButton()->click();
    EXPECT_EQ(m_nListings, nBefore + 1);
    ASSERT_EQ(w.vecAdapters().size(), 5u);
    // The new list is Auto 0, None 1, eth0 2, usb0 3, wlan0 4. The saved adapter is found at 3
    // without the user choosing it again, its warning goes, and the primary pop-up loses tag 3 in
    // turn.
    EXPECT_EQ(w.nSelectedSecondary(), 3);
    EXPECT_EQ(w.secondaryInterfaceCombo()->currentText(), "Ethernet: usb0");
    EXPECT_TRUE(w.interfaceWarning2()->isHidden());
    EXPECT_EQ(vecTags(w.primaryInterfaceCombo()), (std::vector<int>{0, 1, 2, 4}));
}

TEST_F(ApplicationPrefsWindowTest, OnlineTheNetworkControlsAreLockedAndRefreshDoesNothing)
{
    bool bOnline = true;
    CAppPreferences p;
    p.m_cPrimaryInterface = kUsb; // missing: its warning is shown but disabled
    // The window is given a question to ask and not a fixed state. It holds a reference to bOnline
    // through the lambda, so the variable has to outlive the window, as its earlier declaration
    // ensures.
    ApplicationPrefsDialogWindowController w(p, [&] { return bOnline; });
    // The element type is spelled out because the pointers are of different widget classes, from
    // which no common type could be deduced.
    for (QWidget* pc : std::initializer_list<QWidget*>{
             w.primaryInterfaceCombo(), w.secondaryInterfaceCombo(), w.primaryIP(), w.primaryMAC(),
             w.secondaryIP(), w.secondaryMAC(), w.interfaceWarning1(), w.interfaceUnavailable1(),
             w.interfaceWarning2(), w.interfaceUnavailable2(), w.refreshButton()})
        EXPECT_FALSE(pc->isEnabled()) << pc->objectName().toStdString();
    EXPECT_FALSE(w.networkSettingsUnavailable()->isHidden());
    const int nListings = m_nListings;
    // The handler is called directly, since click() on a disabled button does nothing. This shows
    // that the handler checks the online state itself and does not lean on the button being
    // locked.
    w.onRefreshButtonPressed(w.refreshButton());
    EXPECT_EQ(m_nListings, nListings);
    EXPECT_FALSE(w.primaryInterfaceCombo()->isEnabled());

    // Offline again while the window is open: the controls stay as they were until a refresh.
    bOnline = false;
    EXPECT_FALSE(w.primaryInterfaceCombo()->isEnabled());
    // The online state is asked again here, so this one call both lists the adapters and unlocks
    // the controls.
    w.onRefreshButtonPressed(w.refreshButton());
    EXPECT_EQ(m_nListings, nListings + 1);
    EXPECT_TRUE(w.primaryInterfaceCombo()->isEnabled());
    EXPECT_TRUE(w.networkSettingsUnavailable()->isHidden());
}

TEST_F(ApplicationPrefsWindowTest, FolderChoicesKeepOnlyFoldersThatExist)
{
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    const std::wstring strLogs = QDir(cDir.path()).filePath("logs").toStdWString();
    const std::wstring strModules = QDir(cDir.path()).filePath("modules").toStdWString();
    ASSERT_TRUE(QDir(cDir.path()).mkdir("logs"));
    ASSERT_TRUE(QDir(cDir.path()).mkdir("modules"));
    // This path is built but its folder is not made, so it serves as the one that does not exist.
    const std::wstring strGone = QDir(cDir.path()).filePath("gone").toStdWString();

    // A choice is taken when its folder exists; otherwise the saved text stays. In the last case
    // the label says Not set while the record keeps the old path, so a folder that is gone for a
    // while is not lost from the preferences.
    struct
    {
        const char* pchName;
        std::wstring strSaved;  // in the record when the window opens
        std::wstring strChosen; // the folder panel's answer (empty: cancelled)
        const char* pchLabel;   // null: the saved text
        std::wstring strStored;
    } const cases[] = {
        {"chosen", L"", strLogs, nullptr, strLogs},
        {"cancelled", strModules, L"", nullptr, strModules},
        {"chosen folder does not exist", strModules, strGone, nullptr, strModules},
        {"saved folder gone shows Not set", strGone, L"", "Not set", strGone},
    };
    // Both folder settings run through the same cases, field 0 being the error log folder and
    // field 1 the user module folder.
    for (int nField = 0; nField < 2; ++nField)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.pchName) + (nField ? " (modules)" : " (logs)"));
            CAppPreferences p;
            (nField ? p.m_strUserModuleDirectory : p.m_strErrorLogDirectory) = c.strSaved;
            ApplicationPrefsDialogWindowController w(p);
            // Queued before the click, because the click asks the platform for the folder and
            // needs the answer to be there.
            m_cPlatform.vQueueFolderChoice(c.strChosen);
            (nField ? w.setUserLibraryDirectoryButton() : w.setErrorLogDirectoryButton())->click();
            QLabel* pcLabel = nField ? w.userLibraryPath() : w.errorLogPath();
            const std::wstring& strShown = c.strStored;
            if (c.pchLabel)
                EXPECT_EQ(pcLabel->text(), c.pchLabel);
            else
                EXPECT_EQ(pcLabel->text().toStdWString(), strShown);
            // Read without a Save, so an accepted folder has to reach the record as soon as it is
            // chosen.
            const CAppPreferences n = w.cGetAppPrefs();
            EXPECT_EQ(nField ? n.m_strUserModuleDirectory : n.m_strErrorLogDirectory, c.strStored);
        }
}

TEST_F(ApplicationPrefsWindowTest, EveryControlLiesInsideTheWindowAtItsOpeningSize)
{
    CAppPreferences p;
    p.m_cSecondaryInterface = kUsb; // a warning row shown
    ApplicationPrefsDialogWindowController w(p);
    w.show();
    // Lets the pending show and layout events run, so the positions measured next are final.
    QCoreApplication::processEvents();
    const QRect cWindow = w.rect();
    for (QWidget* pc : w.findChildren<QWidget*>())
    {
        // Hidden controls take no place, and children without a name or with Qt's own qt_ prefix
        // are inner parts of other widgets, not controls of this window.
        if (pc->isHidden() || pc->objectName().isEmpty() || pc->objectName().startsWith("qt_"))
            continue;
        // A child's position is relative to its parent, so it is mapped to the window before the
        // comparison; nested controls would otherwise be measured from the wrong corner.
        const QRect r(pc->mapTo(&w, QPoint(0, 0)), pc->size());
        EXPECT_TRUE(cWindow.contains(r)) << pc->objectName().toStdString();
        if (auto* pcLabel = qobject_cast<QLabel*>(pc); pcLabel && !pcLabel->text().isEmpty())
        {
            // A label can lie inside the window and still cut off its text, so its width is also
            // compared with the width the text needs in its font.
            EXPECT_GE(r.width(), pcLabel->fontMetrics().horizontalAdvance(pcLabel->text()))
                << pc->objectName().toStdString();
        }
    }
    // For a person to look at: the build folder's gallery.
    w.grab().save(cGalleryDir().filePath(QStringLiteral("preferences_window.png")));
}
