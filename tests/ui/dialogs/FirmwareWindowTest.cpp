// The firmware-load window: the header checks of a bit-reversed family's image (signature and
// version, against bytes written out by hand), the confirmation, the start, progress reports from
// another thread, and the end at the first 10000.

#include "../QtTestSupport.h"
#include "core/DSPDevice.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/K37LoadFirmwareWindowController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace
{

// Runs the load window against a fake device that notes each start and a headless platform that
// notes each alert. strImage writes an image and ulRun opens the window through the dialog driver;
// the window's checks then read the header, ask for confirmation unless it is a batch update, and
// call bStartFirmwareUpgrade. From there the test plays the device: it calls updateProgressBar or
// loadFailed, mostly from a second thread, and pumps events until the window has gone. The dialog
// driver and the watchdog time are static settings that outlive a window, so they are put back
// after use.
class CFirmwareDevice : public CDSPDevice
{
public:
    CFirmwareDevice() : CDSPDevice(nullptr, 201, 5, CXPString("Firmware"), nullptr) {}
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }
    bool bFirmwareHeaderBitReversed() override { return m_bReversed; }
    bool bFirmwareHeaderPlain() override { return false; }
    uint32_t ulGetFirmwareVersion() override { return m_ulVersion; }
    // Notes the path before anything else, so that a refused start is counted too. It then lets
    // the test act while the window still waits for this call to return, and gives the answer
    // last.
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override
    {
        m_vecStarts.push_back(strPath);
        if (m_fnDuringStart)
            m_fnDuringStart();
        return m_bAccept;
    }

    bool m_bReversed = true;
    // False makes the device turn the image down after the start has been noted.
    bool m_bAccept = true;
    // One below the 10203004 in the tests' usual image, so that image counts as newer. The number
    // is 1 x 10,000,000 + 2 x 100,000 + 3 x 1,000 + 3.
    uint32_t m_ulVersion = 10203003; // 1.2.3.3
    std::vector<std::wstring> m_vecStarts;
    // What the device reports from its comms thread before the start has returned.
    std::function<void()> m_fnDuringStart;
};

class FirmwareWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { pcTestApp(); }
    void TearDown() override
    {
        // The driver set by ulRun refers to an argument of that call, which is gone by now, so it
        // must not stay behind for the next test. Events still queued are then handled while the
        // fixture's device and platform exist.
        CDialogRunner::fnSetDialogDriver({});
        QCoreApplication::processEvents();
    }

    // An image of 30 header bytes (as stored: each byte bit-reversed) and a little body.
    std::wstring strImage(const std::vector<uint8_t>& vecHeader, const std::string& strName = "image.bin")
    {
        const std::filesystem::path p = m_cPlatform.cGetRoot() / strName;
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(vecHeader.data()),
                static_cast<std::streamsize>(vecHeader.size()));
        f.write("body", 4);
        // The stream closes as the function returns, so the bytes are in the file before a window
        // reads it.
        return p.wstring();
    }
    // Puts the signature at offset 0 and the version at offset 20, least significant byte first,
    // and leaves the rest zero. The bytes go in as given, so the caller reverses them: 0xDE is
    // 11011110 and is passed as 01111011, which is 0x7B.
    static std::vector<uint8_t> vecHeader(std::initializer_list<uint8_t> sig,
                                          std::initializer_list<uint8_t> ver)
    {
        std::vector<uint8_t> v(30, 0);
        std::copy(sig.begin(), sig.end(), v.begin());
        std::copy(ver.begin(), ver.end(), v.begin() + 20);
        return v;
    }

    // Runs the window until its checks have run once; the driver leaves it open.
    uint32_t ulRun(K37LoadFirmwareWindowController& w, const std::function<void()>& fnThen = {})
    {
        // Holding fnThen by reference works because vRunSheet returns before ulRun does.
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog&)
            {
                QCoreApplication::processEvents(); // the checks run as the window shows
                // The checks are over by now and an accepted image has been started, so fnThen can
                // look at bIsLoading at once.
                if (fnThen)
                    fnThen();
            });
        CDialogRunner::vRunSheet(w);
        // Read once the sheet has ended: 1 after a finished load, 0 after Cancel, a failure or a
        // lost connection.
        return w.result();
    }

    CHeadlessPlatformServices m_cPlatform;
    CFirmwareDevice m_cDevice;
};

} // namespace

// Reversed, the version bytes read 0x7C, 0xAF, 0x9B and 0x00, which makes 0x009BAF7C or
// 10,203,004. That is one above the device's 10,203,003, just enough to pass.
TEST_F(FirmwareWindowTest, ANewerImageIsConfirmedStartedAndEndsAtTheFirst10000)
{
    // Signature 0x00FF51DE and version 1.2.3.4 (10,203,004), each byte stored bit-reversed.
    const std::wstring strPath = strImage(vecHeader({0x7B, 0x8A, 0xFF, 0x00}, {0x3E, 0xF5, 0xD9, 0x00}));
    K37LoadFirmwareWindowController w(&m_cDevice, strPath, false);
    EXPECT_EQ(w.progressBar()->maximum(), 10000);
    // isVisibleTo tells whether the text would show along with its window. isVisible would be
    // false here whatever the text's own state, as the window is not open yet.
    EXPECT_FALSE(w.eraseFirmwareText()->isVisibleTo(&w));
    const uint32_t ulResult =
        ulRun(w,
              [&]
              {
                  // A failing ASSERT leaves only this lambda, so the checks after ulRun run all
                  // the same. No answer was queued for the confirmation, and it counts as OK.
                  ASSERT_EQ(m_cDevice.m_vecStarts.size(), 1u);
                  EXPECT_TRUE(w.bIsLoading());
                  EXPECT_FALSE(w.cancelButton()->isVisible());
                  EXPECT_TRUE(w.eraseFirmwareText()->isVisible());
                  w.close(); // refused while loading
                  EXPECT_TRUE(w.isVisible());
                  // The main thread sits in join while these calls run, so a report that waited
                  // for it would hang here. The window goes once events are pumped below.
                  std::thread(
                      [&]
                      {
                          // An answer of 1 means the report was taken and 0 that it was dropped;
                          // 10001 lies past the bar's maximum of 10000.
                          EXPECT_EQ(w.updateProgressBar(5000), 1u);
                          EXPECT_EQ(w.updateProgressBar(9999), 1u);
                          EXPECT_EQ(w.updateProgressBar(10001), 0u);
                          EXPECT_EQ(w.updateProgressBar(10000), 1u);
                          EXPECT_EQ(w.updateProgressBar(10000), 0u); // only the first ends the load
                      })
                      .join();
                  ASSERT_TRUE(bPumpUntil([&] { return !w.isVisible(); }));
              });
    EXPECT_EQ(ulResult, 1u);
    EXPECT_EQ(m_cDevice.m_vecStarts[0], strPath);
    const auto alerts = m_cPlatform.vecAlerts();
    // The refused close and the dropped reports add no alert of their own.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].strText,
              "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?");
    EXPECT_EQ(alerts[0].vecButtons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(alerts[1].strText, "Firmware load complete. Now reboot the device.");
}

TEST_F(FirmwareWindowTest, TheImagesPathAndTheEraseTextShowWholeWhileLoading)
{
    // A path long enough to take two lines: once the load starts and the erase text shows below
    // the bar, the window grows for it instead of squeezing the path's lines.
    const std::wstring strPath =
        strImage(vecHeader({0x7B, 0x8A, 0xFF, 0x00}, {0x3E, 0xF5, 0xD9, 0x00}),
                 "TQW57_firmware_image_of_the_installation_in_the_main_hall_1.1.0.0.bin");
    K37LoadFirmwareWindowController w(&m_cDevice, strPath, false);
    // Collects the texts of labels that do not fit. A wrapping label is cut when the height it
    // needs at its present width exceeds the height it has; any other label is cut when its size
    // hint exceeds its width or its height. Hidden labels are passed over, as their size does not
    // matter.
    auto vecCut = [&w]
    {
        std::vector<std::string> v;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->isVisibleTo(&w) &&
                (l->wordWrap() ? l->heightForWidth(l->width()) > l->height()
                               : l->sizeHint().width() > l->width() || l->sizeHint().height() > l->height()))
                v.push_back(l->text().toStdString());
        return v;
    };
    ulRun(w,
          [&]
          {
              ASSERT_TRUE(w.bIsLoading());
              // Lets the layout settle after the erase text has appeared; sizes read before that
              // could still be the old ones.
              QCoreApplication::processEvents();
              EXPECT_TRUE(w.eraseFirmwareText()->isVisible());
              EXPECT_EQ(vecCut(), std::vector<std::string>{});
              // The load has to be ended by a report, since the window refuses to close while it
              // lasts.
              std::thread([&] { w.updateProgressBar(10000); }).join();
              ASSERT_TRUE(bPumpUntil([&] { return !w.isVisible(); }));
          });
}

TEST_F(FirmwareWindowTest, AUnitThatGoesQuietWhileLoadingEndsTheLoadWithLostConnection)
{
    // A unit that stops answering half way (offline, unplugged) sends no further report: the
    // watchdog ends the window, which has no Cancel and no close button while loading.
    const int nPrevious = K37LoadFirmwareWindowController::nSetWatchdogMs(200);
    // With 200 ms the silence is noticed quickly. The earlier time is put back at the end, or
    // later windows would give up as early.
    const std::wstring strPath = strImage(vecHeader({0x7B, 0x8A, 0xFF, 0x00}, {0x3E, 0xF5, 0xD9, 0x00}));
    for (const bool bBatch : {false, true})
    {
        SCOPED_TRACE(bBatch ? "batch" : "single");
        // Alerts pile up over both rounds, so each round counts from its own start.
        const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
        K37LoadFirmwareWindowController w(&m_cDevice, strPath, bBatch);
        const uint32_t ulResult = ulRun(w,
                                        [&]
                                        {
                                            ASSERT_TRUE(w.bIsLoading());
                                            EXPECT_EQ(w.updateProgressBar(5000), 1u);
                                            // Nothing is sent after the 5000, so closing the
                                            // window is left to the watchdog.
                                            ASSERT_TRUE(bPumpUntil([&] { return !w.isVisible(); }));
                                        });
        EXPECT_EQ(ulResult, 0u);
        EXPECT_FALSE(w.bIsLoading());
        // A late report finds the load over.
        EXPECT_EQ(w.updateProgressBar(10000), 0u);
        const auto alerts = m_cPlatform.vecAlerts();
        // A batch load shows neither the confirmation nor the failure. A single one shows both,
        // which makes two more.
        if (bBatch)
            EXPECT_EQ(alerts.size(), nAlertsBefore);
        else
        {
            ASSERT_EQ(alerts.size(), nAlertsBefore + 2);
            EXPECT_EQ(alerts.back().strText, "Progress Failed Lost Connection");
        }
    }
    K37LoadFirmwareWindowController::nSetWatchdogMs(nPrevious);
}

// Each image fails one of the header checks, so the window shows a single alert and the device is
// not started. The window stays open after the alert, and the run ends because the driver clicks
// Cancel.
TEST_F(FirmwareWindowTest, RefusedImagesLeaveTheWindowCheckingAndCancelGivesZero)
{
    struct
    {
        // The whole content of the file, with no body after it. The first one holds the signature
        // bytes unreversed, so reversing them gives 0x00FF8A7B instead of 0x00FF51DE.
        std::vector<uint8_t> vecHeader;
        // An image with the device's own 10203004 is refused, so equal is not new enough. The
        // third image reads 10203005 (0xBE reversed is 0x7D), yet it is refused as well, because 0
        // stands for a version not reported and not for a very old one.
        uint32_t ulDeviceVersion;
        const char* pchMessage;
    } const kCases[] = {
        // Bytes that read as the plain family's signature after reversal are not this family's.
        {vecHeader({0xDE, 0x51, 0xFF, 0x00}, {0x3E, 0xF5, 0xD9, 0x00}), 10203003,
         "Firmware file does not contain correct signature. Aborting."},
        // The device's own version (1.2.3.4) and a device that has not reported one.
        {vecHeader({0x7B, 0x8A, 0xFF, 0x00}, {0x3E, 0xF5, 0xD9, 0x00}), 10203004,
         "Firmware file version invalid. Aborting."},
        {vecHeader({0x7B, 0x8A, 0xFF, 0x00}, {0xBE, 0xF5, 0xD9, 0x00}), 0,
         "Firmware file version invalid. Aborting."},
        // Too short for a header.
        {std::vector<uint8_t>{0x7B, 0x8A}, 10203003,
         "Firmware file does not contain correct signature. Aborting."},
    };
    for (size_t i = 0; i < std::size(kCases); ++i)
    {
        const auto& t = kCases[i];
        m_cPlatform.vClearMessages();
        const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
        m_cDevice.m_ulVersion = t.ulDeviceVersion;
        const std::filesystem::path p = m_cPlatform.cGetRoot() / "short.bin";
        // The temporary stream closes at the end of the statement, so the window finds a complete
        // file. Truncating matters for the last case: its two bytes would otherwise be followed by
        // the rest of the header before it.
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(t.vecHeader.data()),
                   static_cast<std::streamsize>(t.vecHeader.size()));
        const std::wstring strPath = p.wstring();
        K37LoadFirmwareWindowController w(&m_cDevice, strPath, false);
        EXPECT_EQ(ulRun(w, [&] { w.cancelButton()->click(); }), 0u) << i;
        const auto alerts = m_cPlatform.vecAlerts();
        // A confirmation would make it two, so this also shows that the refusal comes before the
        // question.
        ASSERT_EQ(alerts.size(), nAlertsBefore + 1) << i;
        EXPECT_EQ(alerts.back().strText, t.pchMessage) << i;
        EXPECT_TRUE(m_cDevice.m_vecStarts.empty()) << i;
    }
}

TEST_F(FirmwareWindowTest, AnUnreadableFileSaysWhyAndLeavesTheWindowChecking)
{
    const std::filesystem::path cFolder = m_cPlatform.cGetRoot() / "a folder.bin";
    std::filesystem::create_directories(cFolder);
    // A named pipe is refused before any open, which would wait for a writer.
    const std::filesystem::path cPipe = m_cPlatform.cGetRoot() / "a pipe.bin";
    // The test stops if the pipe cannot be made, since its case would then only meet a missing
    // file again.
    ASSERT_EQ(mkfifo(cPipe.c_str(), 0600), 0);
    struct
    {
        std::filesystem::path cPath;
        // Goes into the alert in brackets. The first two are the system's own words for the error,
        // the third is the window's.
        const char* pchWhy;
    } const kCases[] = {
        {m_cPlatform.cGetRoot() / "gone.bin", "No such file or directory"},
        {cFolder, "Is a directory"},
        {cPipe, "it is a named pipe, not a file"},
    };
    for (const auto& t : kCases)
    {
        SCOPED_TRACE(t.cPath.string());
        const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
        K37LoadFirmwareWindowController w(&m_cDevice, t.cPath.wstring(), false);
        // Getting back from this call is part of the test: opening a pipe for reading blocks until
        // a writer comes, and none does here.
        EXPECT_EQ(ulRun(w, [&] { w.cancelButton()->click(); }), 0u);
        const auto alerts = m_cPlatform.vecAlerts();
        ASSERT_EQ(alerts.size(), nAlertsBefore + 1);
        EXPECT_EQ(alerts.back().strText,
                  std::string("Firmware file could not be read (") + t.pchWhy + "). Aborting.");
        EXPECT_TRUE(m_cDevice.m_vecStarts.empty());
    }
}

// Two windows share one device, so its list of starts runs on from the first to the second.
TEST_F(FirmwareWindowTest, ABatchUpdateAsksNothingAndADeclinedStartKeepsTheWindowChecking)
{
    const std::wstring strPath = strImage(vecHeader({0x7B, 0x8A, 0xFF, 0x00}, {0x3E, 0xF5, 0xD9, 0x00}));
    K37LoadFirmwareWindowController w(&m_cDevice, strPath, true);
    EXPECT_EQ(ulRun(w,
                    [&]
                    {
                        EXPECT_TRUE(w.bIsLoading());
                        // Reported from the main thread this time, which has to end the load just
                        // as well as a report from another thread.
                        w.updateProgressBar(10000);
                        ASSERT_TRUE(bPumpUntil([&] { return !w.isVisible(); }));
                    }),
              1u);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());

    // The confirmation declined, then the device refusing the file: still checking, Cancel ends it.
    m_cDevice.m_bAccept = false;
    // The answer is an index into the buttons OK and Cancel, so 1 declines. Only one is queued;
    // the confirmation after the next click finds none left and counts as OK.
    m_cPlatform.vQueueAlertAnswers({1});
    K37LoadFirmwareWindowController v(&m_cDevice, strPath, false);
    EXPECT_EQ(ulRun(v,
                    [&]
                    {
                        EXPECT_EQ(m_cDevice.m_vecStarts.size(), 1u); // declined: not started
                        v.loadFirmwareButton()->click();             // OK this time, but refused
                        // The device notes a start before it refuses, so the count goes from 1 to
                        // 2 although nothing is loading.
                        EXPECT_EQ(m_cDevice.m_vecStarts.size(), 2u);
                        EXPECT_FALSE(v.bIsLoading());
                        EXPECT_EQ(v.updateProgressBar(10000), 0u); // not loading
                        v.cancelButton()->click();
                    }),
              0u);
}

// A failure ends the load for good, just as the first 10000 does, and whichever comes first
// decides the result.
TEST_F(FirmwareWindowTest, ADeviceRefusingTheImageEndsTheLoadWithZeroAndSaysWhy)
{
    const std::wstring strPath = strImage(vecHeader({0x7B, 0x8A, 0xFF, 0x00}, {0x3E, 0xF5, 0xD9, 0x00}));
    K37LoadFirmwareWindowController w(&m_cDevice, strPath, false);
    EXPECT_EQ(w.loadFailed(3), 0u); // not loading yet
    const uint32_t ulResult = ulRun(w,
                                    [&]
                                    {
                                        ASSERT_TRUE(w.bIsLoading());
                                        std::thread(
                                            [&]
                                            {
                                                // The first loadFailed is taken, so the second and
                                                // the 10000 after it find no load to end and answer
                                                // 0. Otherwise a late 10000 could announce success
                                                // after the failure.
                                                EXPECT_EQ(w.updateProgressBar(4000), 1u);
                                                EXPECT_EQ(w.loadFailed(3), 1u);
                                                EXPECT_EQ(w.loadFailed(3), 0u);            // once
                                                EXPECT_EQ(w.updateProgressBar(10000), 0u); // over
                                            })
                                            .join();
                                        // The reports are in, but the window closes only as the
                                        // main thread handles events again.
                                        ASSERT_TRUE(bPumpUntil([&] { return !w.isVisible(); }));
                                    });
    EXPECT_EQ(ulResult, 0u);
    const auto alerts = m_cPlatform.vecAlerts();
    ASSERT_EQ(alerts.size(), 2u); // the confirmation, then the failure
    EXPECT_EQ(alerts[1].strTitle, "Error");
    EXPECT_EQ(alerts[1].strText, "Firmware load failed - the device reported error code 3");
    EXPECT_EQ(alerts[1].vecButtons, std::vector<std::string>{"OK"});
}

TEST_F(FirmwareWindowTest, AnEndReportedBeforeTheStartReturnsStillEndsTheWindow)
{
    // A small image on a quick link: the unit takes it whole, or refuses a block, while the start
    // call still runs on the main thread. The window must end as the report says, not wait for
    // reports that will never come.
    struct Case
    {
        const char* pchName;
        // Makes the one report that ends the load and hands back the window's answer to it.
        std::function<uint32_t(K37LoadFirmwareWindowController&)> fnReport;
        uint32_t ulResult;
        const char* pchMessage;
    };
    const Case aCases[] = {
        {"finished", [](K37LoadFirmwareWindowController& w) { return w.updateProgressBar(10000); }, 1,
         "Firmware load complete. Now reboot the device."},
        {"refused", [](K37LoadFirmwareWindowController& w) { return w.loadFailed(7); }, 0,
         "Firmware load failed - the device reported error code 7"},
    };
    // A lost report shows up as a failure instead of a long wait: the watchdog would close the
    // window after 200 ms with its own message, which matches neither case.
    const int nPrevious = K37LoadFirmwareWindowController::nSetWatchdogMs(200);
    const std::wstring strPath = strImage(vecHeader({0x7B, 0x8A, 0xFF, 0x00}, {0x3E, 0xF5, 0xD9, 0x00}));
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        K37LoadFirmwareWindowController w(&m_cDevice, strPath, false);
        // Neither 0 nor 1, so a report that was not made at all can be told from one that was
        // dropped.
        uint32_t ulAnswer = 99;
        // The join keeps the report inside the start call, while the main thread is busy and
        // handles no events. The window therefore has to take the report before it knows whether
        // the device accepted the image.
        m_cDevice.m_fnDuringStart = [&] { std::thread([&] { ulAnswer = c.fnReport(w); }).join(); };
        const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
        const uint32_t ulResult = ulRun(w, [&] { ASSERT_TRUE(bPumpUntil([&] { return !w.isVisible(); })); });
        // The function refers to this round's window and answer, which end with the round.
        m_cDevice.m_fnDuringStart = nullptr;
        EXPECT_EQ(ulAnswer, 1u) << "the report was taken";
        EXPECT_EQ(ulResult, c.ulResult);
        EXPECT_FALSE(w.bIsLoading());
        const auto alerts = m_cPlatform.vecAlerts();
        ASSERT_EQ(alerts.size(), nAlertsBefore + 2); // the confirmation, then the end
        EXPECT_EQ(alerts.back().strText, c.pchMessage);
    }
    K37LoadFirmwareWindowController::nSetWatchdogMs(nPrevious);
}
