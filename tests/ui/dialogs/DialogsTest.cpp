// The generic modal windows run through the dialog runner without a modal loop: the progress
// window closed from another thread, the password window's refusal of an empty password and its
// results, and the PIN dialog's packed result, formatters and locking-options button.

#include "DialogTestSupport.h"
#include "core/DSPDevice.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/DeviceTransferWindows.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/PasswordDialogWindowController.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/dialogs/ProgressDialogWindowController.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <thread>

namespace
{

// Runs the dialogs with no user and no modal loop: a test sets a driver lambda,
// CDialogRunner::vRunSheet calls it with the dialog, the lambda types and clicks, and the test
// reads the result once vRunSheet returns. A driver has to be set before the run and stays until
// the next fnSetDialogDriver, so a second dialog in a test needs its own. Drivers capture the
// test's locals by reference, and the base fixture's TearDown puts the previous one back. Alerts
// are read back from the fixture's headless platform. The device class gives the PIN dialog a
// family number and otherwise fixed answers.
class CPlainDevice : public CDSPDevice
{
public:
    // The family is chosen per test because the locking-options window is looked up by it: 1 gets
    // a window registered below, 6 has none.
    explicit CPlainDevice(uint32_t ulFamily)
        : CDSPDevice(nullptr, 201, 3, CXPString("Plain"), nullptr), m_ulFamily(ulFamily)
    {
    }
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }
    uint32_t ulGetDeviceFamily() override { return m_ulFamily; }
    uint32_t m_ulFamily;
};

class DialogsTest : public CDialogWindowTest
{
protected:
    // grab() renders the widget itself, so no screen capture is involved. The outcome of save() is
    // not checked, so the picture never decides a test.
    static void vSave(const char* pchName, QWidget& w)
    {
        const QDir cDir = cGalleryDir();
        w.grab().toImage().save(cDir.filePath(QString::fromUtf8(pchName) + QStringLiteral(".png")));
    }

    // A fixture member, so it is still alive when the base TearDown handles the events the windows
    // left.
    CHeadlessPlatformServices m_cPlatform;
};

} // namespace

TEST_F(DialogsTest, ProgressWindowClosedFromAnotherThreadSetsItsResultAtOnce)
{
    ProgressDialogWindowController d;
    EXPECT_EQ(d.progressBar()->minimum(), 0);
    EXPECT_EQ(d.progressBar()->maximum(), 100);
    bool bRan = false;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& shown)
        {
            EXPECT_EQ(&shown, &d);
            d.vQueueProgress(40);
            // join() returns before the main thread has handled any event, so the next two checks
            // see the state in between: the result is already 1 while the window is still up.
            std::thread([&] { d.closeModal(1); }).join();
            EXPECT_EQ(d.result(), 1u);  // at once
            EXPECT_TRUE(d.isVisible()); // the window ends on the main thread
            // Pumping lets the main thread take the queued 40 and the close. A failed ASSERT
            // leaves only this lambda; bRan then stays false and the check after the run fails as
            // well.
            ASSERT_TRUE(bPumpUntil([&] { return !d.isVisible(); }));
            EXPECT_EQ(d.progressBar()->value(), 40);
            bRan = true;
        });
    CDialogRunner::vRunSheet(d);
    EXPECT_TRUE(bRan);
    EXPECT_EQ(d.result(), 1u);

    // Closing the window gives 0.
    ProgressDialogWindowController e;
    CDialogRunner::fnSetDialogDriver([&](QDialog&) { e.close(); });
    // Starts from a value that is neither 0 nor 1, so the 0 expected below can only come from
    // closing the window.
    e.setResult(7);
    CDialogRunner::vRunSheet(e);
    EXPECT_EQ(e.result(), 0u);
}

// A transfer's progress sheet asks, once it takes reports, whether the transfer has already ended
// (its last reply came before the sheet): then it closes by itself with result 1; a transfer still
// running keeps it open for its reports.
TEST_F(DialogsTest, TransferProgressSheetOfATransferAlreadyEndedClosesByItself)
{
    for (const bool bEnded : {true, false})
    {
        SCOPED_TRACE(bEnded);
        CDeviceTransferWindows cWindows;
        bool bClosedByItself = false;
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& d)
            {
                EXPECT_TRUE(cWindows.bIsProgressOpen());
                // For an ended transfer this returns as soon as the sheet hides; for a running one
                // the full 500 ms pass and it returns false, which is the proof that the sheet
                // stays open.
                bClosedByItself = bPumpUntil([&] { return !d.isVisible(); }, std::chrono::milliseconds(500));
                // A sheet still open has no result to check, so 1 is then compared with itself.
                EXPECT_EQ(bClosedByItself ? d.result() : 1, 1);
            });
        cWindows.vRunProgress(nullptr, nullptr, [bEnded] { return bEnded; });
        EXPECT_EQ(bClosedByItself, bEnded);
        EXPECT_FALSE(cWindows.bIsProgressOpen());
    }
}

TEST_F(DialogsTest, AnUnfinishedDialogCountsAsClosed)
{
    PasswordDialogWindowController d;
    // The driver returns without answering. The run must still end with the window hidden and the
    // result at -1, distinct from the 0 of Cancel and the 1 of OK.
    CDialogRunner::fnSetDialogDriver([](QDialog&) {});
    CDialogRunner::vRunSheet(d);
    EXPECT_EQ(d.result(), -1);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(DialogsTest, PasswordWindowRefusesAnEmptyPasswordAndKeepsTheTypedOne)
{
    PasswordDialogWindowController d;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            vSave("password_dialog", d);
            // This click meets an empty field and must raise the alert without ending the dialog.
            // The single alert counted after the run also shows that the second click, with text
            // present, raised none.
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()); // still asking
            d.passwordTextField()->insert(QString::fromUtf8("s\xC3\xA9same"));
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
        });
    CDialogRunner::vRunSheet(d);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strTitle, "Warning");
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText, "Must enter password to open a locked file");
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].vecButtons, std::vector<std::string>{"OK"});
    EXPECT_EQ(d.result(), 1);
    // Typed precomposed, kept canonically decomposed: e and the combining acute accent.
    EXPECT_EQ(d.m_strPassword.m_strString, "se\xCC\x81same");
    // The wide form keeps the decomposition too: the six characters typed come back as seven, the
    // accent standing on its own after the e.
    EXPECT_EQ(d.strGetPasswordWide(), L"se\u0301same");

    // Text typed before Cancel must not reach m_strPassword, so a caller finds it empty along with
    // result 0.
    PasswordDialogWindowController c;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            QTest::keyClicks(c.passwordTextField(), "typed");
            QTest::mouseClick(c.cancelButton(), Qt::LeftButton);
        });
    CDialogRunner::vRunSheet(c);
    EXPECT_EQ(c.result(), 0);
    EXPECT_TRUE(c.m_strPassword.m_strString.empty());
}

TEST_F(DialogsTest, PinDialogPacksThePinAndTheShownOptions)
{
    CPlainDevice dev(1);
    struct
    {
        bool bShowRecall, bShowRestricted, bRecallOn, bRestrictedOn;
        const char* pchPin;
        bool bCancel;
        // The PIN's number plus 0x10000 for a shown and ticked recall box and 0x20000 for a shown
        // and ticked restricted box: 1234 with both gives 1234 + 0x30000. Leading zeros vanish, so
        // "0042" packs as 42. Cancel gives all bits set whatever was typed or ticked.
        uint32_t ulExpected;
    } const kCases[] = {
        {false, false, false, false, "", false, 0u},
        {false, false, false, false, "0042", false, 42u},
        {true, true, true, true, "1234", false, 1234u + 0x30000u},
        {false, true, true, true, "1234", false, 1234u + 0x20000u}, // a hidden box never counts
        {true, false, true, false, "9", false, 9u + 0x10000u},
        {true, true, true, true, "1234", true, 0xFFFFFFFFu},
        // Signs are not typed in: "-1" would have packed as the Cancel word.
        {false, false, false, false, "-1", false, 1u},
        {true, false, true, false, "+-5", false, 5u + 0x10000u},
    };
    for (const auto& t : kCases)
    {
        uint32_t ulWord = 0;
        PinDialogWindowController d("Enter PIN to lock device", t.bShowRecall, t.bShowRestricted, t.bRecallOn,
                                    t.bRestrictedOn, &ulWord, &dev);
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog&)
            {
                EXPECT_EQ(d.labelTextField()->text(), QStringLiteral("Enter PIN to lock device"));
                EXPECT_EQ(d.presetCheck()->isVisible(), t.bShowRecall);
                EXPECT_EQ(d.accessCheck()->isVisible(), t.bShowRestricted);
                EXPECT_EQ(d.editAccessButton()->isVisible(), t.bShowRestricted);
                QTest::keyClicks(d.pinTextField(), t.pchPin);
                QTest::mouseClick(t.bCancel ? d.cancelButton() : d.okButton(), Qt::LeftButton);
            });
        CDialogRunner::vRunSheet(d);
        EXPECT_EQ(d.result(), t.ulExpected) << t.pchPin;
    }
}

// The device pointer alone sets the length limit here. Digits beyond it are dropped and the
// earlier ones kept, so "123456" leaves "1234" with a device and "1234567" leaves "123456"
// without.
TEST_F(DialogsTest, PinFieldTakesFourDigitsForADeviceAndSixWithout)
{
    CPlainDevice dev(1);
    PinDialogWindowController withDevice("Enter PIN to unlock device", false, false, false, false, nullptr,
                                         &dev);
    QTest::keyClicks(withDevice.pinTextField(), "123456");
    EXPECT_EQ(withDevice.pinTextField()->text(), QStringLiteral("1234"));
    QTest::keyClicks(withDevice.pinTextField(), "x");
    EXPECT_EQ(withDevice.pinTextField()->text(), QStringLiteral("1234"));

    PinDialogWindowController noDevice("Enter lock code to load remote file", false, false, false, false,
                                       nullptr, nullptr);
    QTest::keyClicks(noDevice.pinTextField(), "1234567");
    EXPECT_EQ(noDevice.pinTextField()->text(), QStringLiteral("123456"));
    noDevice.show();
    vSave("pin_dialog_code", noDevice);
}

TEST_F(DialogsTest, EditAccessRunsTheFamilysLockingOptionsOnTheCallersWord)
{
    CPlainDevice dev(1);
    uint32_t ulSeen = 0;
    // The registration is static and keyed by family, so it outlives any one dialog, while the
    // lambda refers to this test's locals. It must be emptied before they go.
    PinDialogWindowController::vRegisterLockOptionsWindow(1,
                                                          [&](uint32_t& ulFlags, CDevice* p)
                                                          {
                                                              EXPECT_EQ(p, &dev);
                                                              ulSeen = ulFlags;
                                                              ulFlags |= 0x80000000u;
                                                          });
    // The callback works on this very word: it sees 0x5 and sets the top bit, leaving 0x80000005.
    // The dialog's own result stays a plain 7, as both option boxes start unticked.
    uint32_t ulWord = 0x5;
    PinDialogWindowController d("Enter PIN to lock device", true, true, false, false, &ulWord, &dev);
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            d.show();
            vSave("pin_dialog_lock", d);
            QTest::mouseClick(d.editAccessButton(), Qt::LeftButton);
            QTest::keyClicks(d.pinTextField(), "7");
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
        });
    CDialogRunner::vRunSheet(d);
    EXPECT_EQ(ulSeen, 0x5u);
    EXPECT_EQ(ulWord, 0x80000005u);
    EXPECT_EQ(d.result(), 7u);

    // A family without a window leaves the word alone.
    CPlainDevice other(6);
    uint32_t ulOther = 0x11;
    PinDialogWindowController e("Enter PIN to lock device", false, true, false, false, &ulOther, &other);
    // Called directly, without a run: family 6 has nothing registered, so the press must return
    // with the word still 0x11.
    e.editAccessPressed();
    EXPECT_EQ(ulOther, 0x11u);
    // An empty function takes family 1's window out again, so no later test calls into locals that
    // are gone.
    PinDialogWindowController::vRegisterLockOptionsWindow(1, {});
}
