// The RZ6 locking options window: its boxes follow the restriction word bit by bit with the RZ6's
// outlet names, OK hands the boxes back as a word (a hidden box's bit included), Cancel the word it
// was given, and the AES row shows only on the models that take AES.

#include "RZ6PanelTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/panels/rz6/RZ6LockingOptionsWindowController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

using namespace rz6panel;

namespace
{
// Runs the window without a user: a driver installed in CDialogRunner works the boxes and buttons
// while the sheet runs, and the word is then read from result(). The tests go from a window that
// is only constructed, through OK and Cancel, to the route through the PIN dialog. Bit b of the
// word belongs to the box pcGetCheck(b) throughout.
class RZ6LockingOptionsTest : public RZ6PanelTest
{
protected:
    void TearDown() override
    {
        // The last driver installed holds references to locals of a finished call or test, so it
        // is dropped before the next test can run a dialog.
        CDialogRunner::fnSetDialogDriver({});
        RZ6PanelTest::TearDown();
    }
    // Runs the window on the word for a device of the model, letting fnDrive work the boxes.
    uint32_t ulRun(int32_t lModel, uint32_t ulWord,
                   const std::function<void(RZ6LockingOptionsWindowController&)>& fnDrive)
    {
        // The id follows from the model, 61 for 301 and 62 for 302. The device is declared before
        // the window that points to it, so it is destroyed after it.
        CRZ6Device cDevice(m_pcCore.get(), lModel, 60 + lModel % 30, CXPString("Locked"));
        RZ6LockingOptionsWindowController w(ulWord, &cDevice);
        // The driver must be in place before vRunSheet, which calls it. It ignores its argument
        // because the window is already at hand with its own type.
        CDialogRunner::fnSetDialogDriver([&](QDialog&) { fnDrive(w); });
        CDialogRunner::vRunSheet(w);
        return w.result();
    }
};
} // namespace

TEST_F(RZ6LockingOptionsTest, BoxesFollowTheWordAndCarryTheirOutletNames)
{
    // Bits 0, 7, 16, 24, 26, 29 and 31 are set, so each byte but the second lowest has ticked and
    // unticked boxes.
    RZ6LockingOptionsWindowController w(0xA5010081u, m_pcDevice);
    for (int b = 0; b < 32; ++b)
    {
        ASSERT_NE(w.pcGetCheck(b), nullptr);
        EXPECT_EQ(w.pcGetCheck(b)->isChecked(), ((0xA5010081u >> b) & 1u) != 0) << b;
        EXPECT_EQ(w.pcGetCheck(b)->objectName(),
                  QString::fromLatin1(RZ6LockingOptionsWindowController::pchOutletName(b)));
    }
    EXPECT_EQ(w.pcGetCheck(16)->objectName(), QStringLiteral("disableEditInputGEQCheck"));
    EXPECT_EQ(w.pcGetCheck(17)->objectName(), QStringLiteral("disableViewInputGEQCheck"));
    EXPECT_EQ(w.pcGetCheck(29)->objectName(), QStringLiteral("disableEditOutputFIRCheck"));
    // With no button pressed, the result is already the word given.
    EXPECT_EQ(w.result(), 0xA5010081u);
}

TEST_F(RZ6LockingOptionsTest, OKHandsBackTheBoxesAndCancelTheWordGiven)
{
    struct SCase
    {
        int32_t lModel;
        uint32_t ulWord;
        std::function<void(RZ6LockingOptionsWindowController&)> fnDrive;
        uint32_t ulResult;
    };
    const auto fnTickAll = [](RZ6LockingOptionsWindowController& w)
    {
        for (int b = 0; b < 32; ++b)
            w.pcGetCheck(b)->setChecked(true);
        w.okButton()->click();
    };
    const auto fnClearAll = [](RZ6LockingOptionsWindowController& w)
    {
        for (int b = 0; b < 32; ++b)
            w.pcGetCheck(b)->setChecked(false);
        w.okButton()->click();
    };
    // Ticking bit 3 on 0x10 would give 0x18, so getting 0x10 back shows that the change was
    // dropped.
    const auto fnChangeThenCancel = [](RZ6LockingOptionsWindowController& w)
    {
        w.pcGetCheck(3)->setChecked(true);
        w.cancelButton()->click();
    };
    const auto fnOK = [](RZ6LockingOptionsWindowController& w) { w.okButton()->click(); };
    // Model 302 hides the box of bit 30, yet OK must return 0x40000000 unchanged: hiding a row
    // must not clear its restriction.
    const SCase aCases[] = {
        {301, 0x00000010u, fnChangeThenCancel, 0x00000010u},
        {301, 0x40000123u, fnOK, 0x40000123u},
        {302, 0x40000000u, fnOK, 0x40000000u}, // AES hidden, its bit kept
        {302, 0x00000001u, fnOK, 0x00000001u},
        {301, 0x12345678u, fnTickAll, 0xFFFFFFFFu},
        {301, 0x12345678u, fnClearAll, 0u},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(ulRun(c.lModel, c.ulWord, c.fnDrive), c.ulResult)
            << c.lModel << " " << std::hex << c.ulWord;
}

TEST_F(RZ6LockingOptionsTest, TheAESRowShowsOnlyOnModelsWithAES)
{
    for (const auto& [lModel, bShown] : {std::pair{301, true}, std::pair{305, true}, std::pair{311, true},
                                         std::pair{324, true}, std::pair{302, false}, std::pair{235, false}})
    {
        CRZ6Device cDevice(m_pcCore.get(), lModel, 90, CXPString("Locked"));
        RZ6LockingOptionsWindowController w(0, &cDevice);
        // Qt reports a child as visible only once its window is shown, so without this the models
        // with AES would fail too.
        w.show();
        EXPECT_EQ(w.pcGetCheck(30)->isVisible(), bShown) << lModel;
        EXPECT_EQ(w.labelAES()->isVisible(), bShown) << lModel;
        w.hide();
    }
}

TEST_F(RZ6LockingOptionsTest, ThePinDialogOpensItForAnRZ6Device)
{
    uint32_t ulFlags = 0x5u;
    bool bOpened = false;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            // The driver is handed whichever dialog runs, so it works only the locking options
            // window.
            if (auto* pcWindow = dynamic_cast<RZ6LockingOptionsWindowController*>(&d))
            {
                bOpened = true;
                pcWindow->pcGetCheck(8)->setChecked(true);
                pcWindow->okButton()->click();
            }
        });
    // The dialog gets the address of ulFlags, and the accepted word comes back through it: 0x5
    // with bit 8 added is 0x105.
    PinDialogWindowController cPin("Enter PIN", false, true, false, true, &ulFlags, m_pcDevice);
    cPin.editAccessPressed();
    EXPECT_TRUE(bOpened);
    EXPECT_EQ(ulFlags, 0x105u);
}
