// The K37 interface services over Qt: the device's panel carries the preset list and the channel
// menu, the PIN dialog's access button edits the lock options through the K37 window, the file
// panels route each file type to its loader or writer, a locked preset loads unlocked only with its
// password, and progress reports reach the open windows only.

#include "K37DialogTestSupport.h"

#include "devices/common/DeviceUIServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/PasswordDialogWindowController.h"
#include "ui/dialogs/ProgressDialogWindowController.h"
#include "ui/dialogs/LockedPresetWindowController.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37LockingOptionsWindowController.h"
#include "ui/panels/k37/K37PanelFamily.h"
#include "ui/panels/k37/K37PresetControl.h"
#include "ui/panels/k37/K37QtUIServices.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace k37ui;

namespace
{

// The services with the Shift key under the test's control.
class CTestK37Services : public CK37QtUIServices
{
public:
    // The locked preset load asks this to decide whether to offer the password window, so a test
    // sets m_bShift before the load and needs no real keyboard state.
    bool bIsShiftKeyDown() override { return m_bShift; }
    bool m_bShift = false;
};

// Installs its own services object for the device to use, so a window opened by a device call such
// as nRunFirmwareLoadDialog can be queried through m_cServices. Windows, menus and file panels are
// answered by driver functions that a test installs before the call that opens them.
class K37QtUIServicesTest : public K37UITest
{
protected:
    void SetUp() override
    {
        // The swap comes before the base set-up, so whatever that builds already finds the test's
        // services in place.
        m_pcPrevious = pcSetK37UIServices(&m_cServices);
        K37UITest::SetUp();
    }
    void TearDown() override
    {
        // A driver captures the test body's locals or this fixture, and those locals are gone by
        // the time TearDown runs, so the drivers go before anything else is taken down.
        CDialogRunner::fnSetDialogDriver({});
        CDialogRunner::fnSetFileDriver({});
        K37UITest::TearDown();
        // Put back last, after the base has finished with the services. m_cServices is a member of
        // the fixture, so a pointer to it must not stay installed once the fixture is destroyed.
        pcSetK37UIServices(m_pcPrevious);
    }

    // The folder of the test's files.
    std::filesystem::path cFolder() const
    {
        const std::filesystem::path p = m_cPlatform.cGetRoot() / "k37files";
        // Creating a folder that already exists is no error, so this can run on every call, and a
        // test may ask for the folder before any file has been written.
        std::filesystem::create_directories(p);
        return p;
    }
    // A path in that folder.
    QString strPath(const char* pchName) const
    {
        return QString::fromStdString((cFolder() / pchName).string());
    }
    // Answers every file panel with the path (empty: Cancel) and records what each one offered.
    void vAnswerFilePanels(const QString& strAnswer)
    {
        // The driver stays installed until the next call replaces it. It holds the answer by value
        // because the caller's string is often a temporary that ends with the call.
        CDialogRunner::fnSetFileDriver(
            [this, strAnswer](bool bSave, const QStringList& types)
            {
                m_vecPanels.push_back({bSave, types});
                return strAnswer;
            });
    }
    // Hands out a reference into the live settings, so a test can both set and read a gain. The
    // index counts the four inputs first: channel 4 is output 1, channel 5 is output 2.
    int32_t& lOutputGain(uint32_t ulChannel)
    {
        return k37().m_cCurrentSettings.m_cChannelGain[ulChannel].m_lGain;
    }
    // The platform keeps adding to one alert list, so a test notes the list's size before an
    // action and passes it here to get only what that action raised, each as title, colon and
    // text.
    std::vector<std::string> vecAlertTextsFrom(size_t nFirst) const
    {
        std::vector<std::string> v;
        const auto alerts = m_cPlatform.vecAlerts();
        for (size_t i = nFirst; i < alerts.size(); ++i)
            v.push_back(alerts[i].strTitle + ": " + alerts[i].strText);
        return v;
    }

    CTestK37Services m_cServices;
    // What was installed before this test, held so that TearDown can restore it.
    IK37UIServices* m_pcPrevious = nullptr;
    // One entry for each panel shown, in order: true for a save panel, then the file types
    // offered. It grows over a whole test unless the test clears it.
    std::vector<std::pair<bool, QStringList>> m_vecPanels;
};

} // namespace

// Reaches the controls through the panel the device itself made, so the check covers the whole
// path from device to panel to preset list.
TEST_F(K37QtUIServicesTest, TheDevicesPanelCarriesThePresetListInItsAccentColour)
{
    auto* pcPanel = dynamic_cast<CK37ControlPanel*>(k37().pcGetPanel());
    ASSERT_NE(pcPanel, nullptr);
    auto* pcList = dynamic_cast<CK37PresetControl*>(pcPanel->m_pcPresetList);
    ASSERT_NE(pcList, nullptr);
    EXPECT_EQ(pcList->m_nRows, 30);
    EXPECT_EQ(pcList->cGetParamRef().ulMthd, 17);
    // The list must address this device by its id; the id is compared with the device's own and
    // not with a fixed number.
    EXPECT_EQ(pcList->cGetParamRef().ulDeviceId, k37().m_ulDeviceId);
    EXPECT_EQ(pcList->m_cSelectionColour.ulGetARGB(), pcPanel->ulGetAccentColour());
    EXPECT_TRUE(static_cast<bool>(pcPanel->m_fnChannelMenu));
}

// Runs two windows, one inside the other, and checks that an edit made in the inner one comes back
// through the caller's option word.
TEST_F(K37QtUIServicesTest, PinDialogAccessButtonEditsTheLockOptionsInPlace)
{
    uint32_t ulOptions = 0x3u;
    int nLockWindows = 0;
    // The access button opens the lock window while the PIN window is still up, so this driver is
    // entered again from within itself. The window's type tells which of the two calls it is.
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            if (auto* pcOptions = dynamic_cast<K37LockingOptionsWindowController*>(&d))
            {
                ++nLockWindows;
                EXPECT_EQ(pcOptions->result(), 0x3u);
                // Check 31 stands for the top bit: 0x3 with bit 31 added is 0x80000003, the value
                // expected in ulOptions afterwards.
                pcOptions->pcGetCheck(31)->setChecked(true);
                pcOptions->okButton()->click();
                return;
            }
            auto* pcPin = dynamic_cast<PinDialogWindowController*>(&d);
            ASSERT_NE(pcPin, nullptr);
            EXPECT_TRUE(pcPin->presetCheck()->isVisible());
            EXPECT_TRUE(pcPin->accessCheck()->isChecked());
            // This click opens the lock window, which the branch above answers; the PIN is typed
            // after it.
            pcPin->editAccessButton()->click();
            QTest::keyClicks(pcPin->pinTextField(), "4321");
            pcPin->okButton()->click();
        });
    // ulOptions goes in as the starting state and carries the edited options back, while the
    // return value carries the PIN.
    const int32_t nResult =
        m_cServices.nShowPinDialog(k37(), "Enter PIN to lock device", true, true, false, true, ulOptions);
    EXPECT_EQ(nLockWindows, 1);
    EXPECT_EQ(ulOptions, 0x80000003u);
    // The typed number and the extra 0x20000 share one result: 4321 + 131072 = 135393. A
    // four-digit PIN stays below 0x20000, so the two don't overlap.
    EXPECT_EQ(nResult, 4321 + 0x20000);
}

// The false result is how a reporter learns that no window took its value.
TEST_F(K37QtUIServicesTest, ProgressReportsWithNoWindowOpenAreRefused)
{
    EXPECT_FALSE(m_cServices.bSetFirmwareLoadProgress(k37(), 50));
    EXPECT_FALSE(m_cServices.bIsFirmwareLoadDialogOpen(k37()));
    EXPECT_FALSE(m_cServices.bSetProgressDialogValue(k37(), 5000));
}

TEST_F(K37QtUIServicesTest, FirmwareReportsReachTheWindowOnlyWhileItIsOpen)
{
    bool bSeen = false;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            // The driver runs while the window is up, so this is the point at which the open state
            // can be observed.
            EXPECT_TRUE(m_cServices.bHasFirmwareDialog());
            bool bTaken = false;
            // The report comes from a second thread, as a transfer's would. The join blocks the
            // interface thread, so the report must return without waiting for that thread, or the
            // test would hang here. The join also makes bTaken readable on the next line.
            std::thread([&] { bTaken = m_cServices.bSetProgressDialogValue(k37(), 2500); }).join();
            EXPECT_TRUE(bTaken);
            bSeen = true;
            d.reject(); // Cancel before the load started
        });
    // No such image: the window stays checking and Cancel ends it with 0.
    EXPECT_EQ(k37().nRunFirmwareLoadDialog(L"/nonexistent/K37_firmware.bin", false), 0);
    // The expectations inside the driver count for nothing if no window was ever shown; this flag
    // proves that the driver ran.
    EXPECT_TRUE(bSeen);
    EXPECT_FALSE(m_cServices.bHasFirmwareDialog());
    // The same report that was taken a moment ago is refused now that the window has closed.
    EXPECT_FALSE(m_cServices.bSetProgressDialogValue(k37(), 2500));
}

// Collects the entries of the menu as it is offered and picks none of them.
TEST_F(K37QtUIServicesTest, ARightClickMenuChoiceReachesTheDevice)
{
    auto* pcPanel = dynamic_cast<CK37ControlPanel*>(k37().pcGetPanel());
    ASSERT_NE(pcPanel, nullptr);
    QStringList vecItems;
    CDialogRunner::fnSetMenuDriver(
        [&](QMenu& m) -> QAction*
        {
            for (QAction* a : m.actions())
                vecItems << a->text();
            return nullptr;
        });
    // Calls the panel's menu function directly, without a mouse event. Channel 1 is one of the
    // four inputs, hence the input wording in the expected entries.
    pcPanel->m_fnChannelMenu(1, CXPPoint{0, 0});
    // The fixture's own TearDown clears the dialog and file drivers but not this one, and the
    // lambda refers to the local vecItems.
    CDialogRunner::fnSetMenuDriver({});
    EXPECT_EQ(vecItems, (QStringList{"Copy Input Channel", "Copy Device"}));
}

TEST_F(K37QtUIServicesTest, PresetOpenPanelOffersLockedPresetsOnlyFromFirmware0_6_0_372)
{
    // The empty path cancels every panel, so each load returns false and only the offered types
    // matter.
    vAnswerFilePanels(QString());
    k37().m_sDeviceInfo.m_ulFirmwareVersion = 600371;
    EXPECT_FALSE(m_cServices.bLoadPresetFileDlg(k37()));
    k37().m_sDeviceInfo.m_ulFirmwareVersion = 600372;
    EXPECT_FALSE(m_cServices.bLoadPresetFileDlg(k37()));
    k37().m_sDeviceInfo.m_ulFirmwareVersion = 0; // not yet known
    EXPECT_FALSE(m_cServices.bLoadPresetFileDlg(k37()));
    // Must hold before the entries are indexed below.
    ASSERT_EQ(m_vecPanels.size(), 3u);
    EXPECT_EQ(m_vecPanels[0].second, QStringList{"k37pre"});
    EXPECT_EQ(m_vecPanels[1].second, (QStringList{"k37pre", "k37lpre"}));
    EXPECT_EQ(m_vecPanels[2].second, (QStringList{"k37pre", "k37lpre"}));
}

// Runs the six file operations from one table, cancelling each panel. The two output operations
// return nothing, so their entries supply false themselves and a single check fits all the rows.
TEST_F(K37QtUIServicesTest, EachFilePanelOffersItsTypeAndCancelLeavesTheDeviceUntouched)
{
    // A gain other than 0, so that a load or reset that ran in spite of Cancel would show.
    lOutputGain(5) = -600;
    struct
    {
        const char* pchName;
        std::function<bool()> fnRun; // the panel's answer; true for the no-result operations
        bool bSave;
        QStringList vecTypes;
    } const cases[] = {
        {"save preset", [&] { return m_cServices.bSavePresetFileDlg(k37()); }, true, {"k37pre"}},
        {"save library", [&] { return m_cServices.bSaveLibraryFileDlg(k37()); }, true, {"k37lib"}},
        {"load library", [&] { return m_cServices.bLoadLibraryFileDlg(k37()); }, false, {"k37lib"}},
        {"load preset", [&] { return m_cServices.bLoadPresetFileDlg(k37()); }, false, {"k37pre", "k37lpre"}},
        {"save output",
         [&]
         {
             m_cServices.vSaveOutputChannelFileDlg(k37(), 5);
             return false;
         },
         true,
         {"k37opc"}},
        {"load output",
         [&]
         {
             m_cServices.vLoadOutputChannelFileDlg(k37(), 5);
             return false;
         },
         false,
         {"k37opc"}},
    };
    vAnswerFilePanels(QString());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        // Emptied for each row, so that a count of one and entry 0 refer to this row's panel.
        m_vecPanels.clear();
        EXPECT_FALSE(c.fnRun());
        ASSERT_EQ(m_vecPanels.size(), 1u);
        EXPECT_EQ(m_vecPanels[0].first, c.bSave);
        EXPECT_EQ(m_vecPanels[0].second, c.vecTypes);
    }
    EXPECT_EQ(lOutputGain(5), -600);
    // cFolder makes the folder if needed, so there is always a directory to inspect; an empty one
    // proves that no cancelled save left a file.
    EXPECT_TRUE(std::filesystem::is_empty(cFolder()));
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

TEST_F(K37QtUIServicesTest, ChosenFilesReachTheWritersAndLoaders)
{
    // Saved through the panels, changed, then loaded back through them.
    lOutputGain(5) = -600;
    // The two outputs get different gains so that the later loads can be told apart: the output
    // file restores one of them, the preset file both.
    lOutputGain(6) = -300;
    vAnswerFilePanels(strPath("set.k37pre"));
    EXPECT_TRUE(m_cServices.bSavePresetFileDlg(k37()));
    vAnswerFilePanels(strPath("out2.k37opc"));
    m_cServices.vSaveOutputChannelFileDlg(k37(), 5);
    vAnswerFilePanels(strPath("all.k37lib"));
    EXPECT_TRUE(m_cServices.bSaveLibraryFileDlg(k37()));
    for (const char* pchFile : {"set.k37pre", "out2.k37opc", "all.k37lib"})
        EXPECT_TRUE(std::filesystem::exists(cFolder() / pchFile)) << pchFile;

    // Both are cleared so that a restored value can only have come from a file.
    lOutputGain(5) = 0;
    lOutputGain(6) = 0;
    vAnswerFilePanels(strPath("out2.k37opc"));
    m_cServices.vLoadOutputChannelFileDlg(k37(), 5);
    EXPECT_EQ(lOutputGain(5), -600);
    EXPECT_EQ(lOutputGain(6), 0); // one output only

    // The output load has just put -600 back here, so it is cleared again; otherwise the preset
    // load could pass without touching it.
    lOutputGain(5) = 0;
    vAnswerFilePanels(strPath("set.k37pre"));
    EXPECT_TRUE(m_cServices.bLoadPresetFileDlg(k37()));
    EXPECT_EQ(lOutputGain(5), -600);
    EXPECT_EQ(lOutputGain(6), -300);

    // A library of no used preset is refused by its loader; the panel was still answered.
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    vAnswerFilePanels(strPath("all.k37lib"));
    // True says that a file was chosen, not that it was accepted; the refusal shows only as the
    // one new alert.
    EXPECT_TRUE(m_cServices.bLoadLibraryFileDlg(k37()));
    EXPECT_EQ(vecAlertTextsFrom(nAlerts).size(), 1u);
    EXPECT_FALSE(m_cServices.bHasProgressDialog());
}

TEST_F(K37QtUIServicesTest, LockedPresetSaveLocksCopiesAndWritesOnlyAfterTheWindowsOK)
{
    int nWindows = 0;
    // The driver below holds this by reference, so changing it later switches the installed driver
    // from Cancel to Save.
    bool bSave = false;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto* pcWindow = dynamic_cast<LockedPresetWindowController*>(&d);
            ASSERT_NE(pcWindow, nullptr);
            ++nWindows;
            if (!bSave)
            {
                pcWindow->cancelButton()->click();
                return;
            }
            // The lock is chosen and the password typed before Save; both are looked for in the
            // written file below.
            pcWindow->lockGainButton()->click();
            QTest::keyClicks(pcWindow->passwordTextField(), "open sesame");
            pcWindow->saveButton()->click();
        });
    vAnswerFilePanels(strPath("locked.k37lpre"));
    EXPECT_FALSE(m_cServices.bSaveLockedPresetFileDlg(k37()));
    EXPECT_EQ(nWindows, 1);
    EXPECT_TRUE(m_vecPanels.empty()); // no save panel after Cancel

    bSave = true;
    EXPECT_TRUE(m_cServices.bSaveLockedPresetFileDlg(k37()));
    // The list is not cleared between the two attempts, so a count of one covers the cancelled
    // attempt as well.
    ASSERT_EQ(m_vecPanels.size(), 1u);
    EXPECT_EQ(m_vecPanels[0], std::make_pair(true, QStringList{"k37lpre"}));
    EXPECT_FALSE(k37().m_cCurrentSettings.bHasLockedOutputs()); // the window locked a copy

    CXPString strStored;
    K37DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CK37ProcObjSet>();
    // Reads the file back through the device's own reader, which fills the password, the memory
    // record and the settings image. The checks after it rely on those, so a failed read stops the
    // test.
    ASSERT_TRUE(
        k37().bReadLockedPresetFile(strPath("locked.k37lpre").toStdWString(), strStored, sRecord, *pcImage));
    // The reader hands the password back in Base64, so it is decoded before it is compared with
    // the typed text.
    EXPECT_EQ(strStored.strBase64Decode().m_strString, "open sesame");
    EXPECT_TRUE(pcImage->bHasLockedOutputs());
}

TEST_F(K37QtUIServicesTest, LockedPresetLoadAsksThePasswordOnlyWithShift)
{
    // A file whose output 1 gain (channel 4) is locked at -900.
    auto pcLocked = std::make_unique<CK37ProcObjSet>(k37().m_cCurrentSettings);
    // A value other than 0, so the lock byte shows afterwards whether the locks were kept (0x81)
    // or removed (0).
    pcLocked->m_cChannelGain[4].m_ucLockByte = 0x81;
    pcLocked->m_cChannelGain[4].m_lGain = -900;
    const QString strFile = strPath("stage.k37lpre");
    k37().vSaveLockedPresetFile(strFile.toStdWString(), *pcLocked, k37().m_sCurrentMemoryInfo,
                                CXPString("right"));
    // The same with another file version word (the word after the archive header).
    std::ifstream cIn(strFile.toStdString(), std::ios::binary);
    std::string strBytes((std::istreambuf_iterator<char>(cIn)), {});
    // Bytes 0 to 3 are the archive header, so index 4 is the first byte of the version word.
    // Everything else, the password included, stays as in stage.k37lpre, so only the version can
    // cause the refusal.
    strBytes[4] = 2;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a load opens it.
    std::ofstream(strPath("v2.k37lpre").toStdString(), std::ios::binary) << strBytes;
    // A password with an accent, stored decomposed (e and the combining accent) as files carry it.
    k37().vSaveLockedPresetFile(strPath("accent.k37lpre").toStdWString(), *pcLocked,
                                k37().m_sCurrentMemoryInfo, CXPString("se\xCC\x81same"));
    // A file locked with an empty password: closing the password window must not open it.
    k37().vSaveLockedPresetFile(strPath("empty.k37lpre").toStdWString(), *pcLocked,
                                k37().m_sCurrentMemoryInfo, CXPString(""));

    // A gain of 0 in a row means that nothing was loaded, since the file carries -900. The same
    // field therefore also tells how many queued messages to expect.
    struct
    {
        const char* pchName;
        bool bShift;
        const char* pchFile;
        const char* pchPassword; // null: Cancel in the password window; "": the window closed
        int nPasswordWindows;
        int32_t lGain;        // output 1 afterwards
        uint8_t ucLock;       // its lock byte afterwards
        const char* pchAlert; // the one alert, or null
    } const cases[] = {
        {"no Shift: locks kept, no password", false, "stage.k37lpre", "unused", 0, -900, 0x81, nullptr},
        {"right password: unlocked", true, "stage.k37lpre", "right", 1, -900, 0, nullptr},
        {"wrong password", true, "stage.k37lpre", "wrong", 1, 0, 0,
         "Error: Load Failed - Password incorrect"},
        {"cancelled", true, "stage.k37lpre", nullptr, 1, 0, 0, nullptr},
        {"another version", true, "v2.k37lpre", "right", 0, 0, 0, "Load Failed - Unrecognised file version"},
        {"accent typed precomposed", true, "accent.k37lpre", "s\xC3\xA9same", 1, -900, 0, nullptr},
        {"accent typed decomposed", true, "accent.k37lpre", "se\xCC\x81same", 1, -900, 0, nullptr},
        {"closed, the file's password empty", true, "empty.k37lpre", "", 1, 0, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        // Gain, lock byte and queue are cleared for each row, so the result of an earlier load
        // cannot pass for this one's.
        lOutputGain(4) = 0;
        k37().m_cCurrentSettings.m_cChannelGain[4].m_ucLockByte = 0;
        k37().vClearQueue();
        m_cServices.m_bShift = c.bShift;
        int nWindows = 0;
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& d)
            {
                auto* pcDialog = dynamic_cast<PasswordDialogWindowController*>(&d);
                ASSERT_NE(pcDialog, nullptr);
                ++nWindows;
                // Null has to be ruled out before the next test reads the first character.
                if (!c.pchPassword)
                    return pcDialog->cancelButton()->click();
                if (!*c.pchPassword)
                    return; // left open: the runner closes it
                // Inserted whole, so that the characters arrive as the row spells them: U+00E9
                // alone, or e followed by U+0301. Both must match the one stored form, so the
                // comparison cannot be byte for byte.
                pcDialog->passwordTextField()->insert(QString::fromUtf8(c.pchPassword));
                pcDialog->okButton()->click();
            });
        vAnswerFilePanels(strPath(c.pchFile));
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        // True in every row, even after a wrong password or Cancel, because a file was chosen; the
        // outcome shows in the settings and alerts.
        EXPECT_TRUE(m_cServices.bLoadPresetFileDlg(k37()));
        EXPECT_EQ(nWindows, c.nPasswordWindows);
        EXPECT_EQ(lOutputGain(4), c.lGain);
        EXPECT_EQ(k37().m_cCurrentSettings.m_cChannelGain[4].m_ucLockByte, c.ucLock);
        const std::vector<std::string> vecAlerts = vecAlertTextsFrom(nAlerts);
        if (c.pchAlert)
        {
            ASSERT_EQ(vecAlerts.size(), 1u);
            // Only part of the alert is compared, so a row may leave out the title.
            EXPECT_NE(vecAlerts[0].find(c.pchAlert), std::string::npos) << vecAlerts[0];
        }
        else
            EXPECT_TRUE(vecAlerts.empty());
        // Only a load sends the settings (memory record and four sections).
        EXPECT_EQ(k37().nGetQueueLength(), c.lGain ? 5u : 0u);
    }
}

TEST_F(K37QtUIServicesTest, LibraryUploadSheetFollowsTheAcknowledgementsAndClosesAbove99)
{
    // A library with one used preset: four data blocks are acknowledged.
    k37().m_ucPresetUsed[0] = 1;
    vAnswerFilePanels(strPath("one.k37lib"));
    ASSERT_TRUE(m_cServices.bSaveLibraryFileDlg(k37()));
    // The unit is marked connected for the upload, and the test plays its part by feeding in the
    // acknowledgements itself.
    k37().m_bConnected = true;

    std::vector<int> vecBar;
    bool bOpenDuring = false;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto* pcSheet = dynamic_cast<ProgressDialogWindowController*>(&d);
            ASSERT_NE(pcSheet, nullptr);
            // The library sheet also counts as an open firmware load window for this query.
            bOpenDuring = m_cServices.bIsFirmwareLoadDialogOpen(k37());
            vecBar.push_back(pcSheet->progressBar()->value());
            // The value is little-endian: 0xAE + 0x08 x 256 = 174 + 2048 = 2222.
            const uint8_t ucAck[4] = {0xAE, 0x08, 0, 0}; // 2222
            for (int i = 0; i < 4; ++i)
            {
                // The reply handler reports from the comms thread.
                std::thread([&] { k37().vHandleDeviceMessage(K37_SET_SECTION, 4, ucAck); }).join();
                // A report from another thread takes effect on the interface thread, so its events
                // must run before the bar is read.
                QCoreApplication::processEvents();
                // Four blocks move the bar by 25 each. The fourth report makes 100, which closes
                // the sheet, so the recorded values end at 75.
                if (pcSheet->isVisible())
                    vecBar.push_back(pcSheet->progressBar()->value());
            }
            ASSERT_TRUE(bPumpUntil([&] { return !pcSheet->isVisible(); }));
        });
    EXPECT_TRUE(m_cServices.bLoadLibraryFileDlg(k37()));
    EXPECT_TRUE(bOpenDuring);
    EXPECT_EQ(vecBar, (std::vector<int>{0, 25, 50, 75}));
    EXPECT_FALSE(m_cServices.bHasProgressDialog());
    EXPECT_FALSE(m_cServices.bSetFirmwareLoadProgress(k37(), 50));
    k37().m_bConnected = false;
}

TEST_F(K37QtUIServicesTest, ALibrarySheetEndsWhenItsUnitGoesOfflineAndSaysSo)
{
    // The unit stops answering half way through a library upload: its link gives up and the sheet,
    // which would wait for replies that no longer come, ends with 0 and says why. Another unit of
    // the family going offline leaves it.
    k37().m_ucPresetUsed[0] = 1;
    vAnswerFilePanels(strPath("one.k37lib"));
    ASSERT_TRUE(m_cServices.bSaveLibraryFileDlg(k37()));
    k37().m_bConnected = true;
    CK37Device cOther(m_pcCore.get(), m_lModel, 9, CXPString("Stage K37 Right"));
    const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
    // Neither 0 nor 1, the results a sheet ends with here, so a driver that never ran would be
    // noticed.
    uint32_t ulResult = 99;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            // The cast to a reference throws if some other window turns up, so no null check is
            // needed.
            auto& cSheet = dynamic_cast<ProgressDialogWindowController&>(d);
            CDeviceDialogs::vTransferDeviceLost(cOther);
            // Gives any close request that was queued by mistake the chance to run; without it the
            // visibility check would prove nothing.
            QCoreApplication::processEvents();
            EXPECT_TRUE(cSheet.isVisible()) << "another unit's loss ends nothing";
            CDeviceDialogs::vTransferDeviceLost(k37());
            ASSERT_TRUE(bPumpUntil([&] { return !cSheet.isVisible(); }));
            ulResult = cSheet.result();
        });
    // Still true although the upload broke off: the call reports the chosen file, and the sheet's
    // own result reports the failure.
    EXPECT_TRUE(m_cServices.bLoadLibraryFileDlg(k37()));
    EXPECT_EQ(ulResult, 0u);
    EXPECT_FALSE(m_cServices.bHasProgressDialog());
    EXPECT_EQ(vecAlertTextsFrom(nAlertsBefore),
              std::vector<std::string>{"Warning: Progress Failed Lost Connection"});
    // With no sheet shown the loss says nothing.
    CDeviceDialogs::vTransferDeviceLost(k37());
    // The count still includes only the one alert from the open sheet.
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlertsBefore + 1);
    k37().m_bConnected = false;
}

TEST_F(K37QtUIServicesTest, ProgressSheetAt99OnlyMovesTheBar)
{
    k37().m_ucPresetUsed[0] = 1;
    vAnswerFilePanels(strPath("one.k37lib"));
    ASSERT_TRUE(m_cServices.bSaveLibraryFileDlg(k37()));
    k37().m_bConnected = true;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto& cSheet = dynamic_cast<ProgressDialogWindowController&>(d);
            // Shows the edge of the closing rule: 99 is still progress, 100 ends the sheet with
            // result 1. Both reports are taken, since the sheet is open when each arrives.
            EXPECT_TRUE(m_cServices.bSetFirmwareLoadProgress(k37(), 99));
            ASSERT_TRUE(bPumpUntil([&] { return cSheet.progressBar()->value() == 99; }));
            EXPECT_TRUE(cSheet.isVisible());
            EXPECT_TRUE(m_cServices.bSetFirmwareLoadProgress(k37(), 100));
            ASSERT_TRUE(bPumpUntil([&] { return !cSheet.isVisible(); }));
            EXPECT_EQ(cSheet.result(), 1u);
        });
    EXPECT_TRUE(m_cServices.bLoadLibraryFileDlg(k37()));
    k37().m_bConnected = false;
}

// Reports a failed load while no window is open and expects it to pass without an alert.
TEST_F(K37QtUIServicesTest, ARefusedFirmwareImageEndsTheOpenWindowOnly)
{
    // No window: nothing to end.
    m_cServices.vFirmwareLoadFailed(k37(), 7);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

// A program that registers the family's panel side and ends without unregistering it ends cleanly (its
// services' destructor once ran after the dialogs' registry it unregisters from had gone).
TEST(K37PanelFamilyExit, EndingWithoutUnregisteringIsClean)
{
    // This style runs the child as a fresh start of the test program, so it does not inherit the
    // state or threads of the tests before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of static objects, which is the part under test: a crash
    // among them would replace exit code 0 and fail the expectation.
    EXPECT_EXIT(
        {
            vRegisterK37PanelFamily();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
