// The RZ7 locking options window: its 32 boxes follow the restriction word bit by bit with the
// RZ7's outlet names, OK hands the boxes back as a word and Cancel the word it was given, and the
// PIN dialog's access button opens it for an RZ7 device.

#include "RZ7DialogsTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/panels/rz7/RZ7LockingOptionsWindowController.h"

#include <QCheckBox>
#include <QPushButton>

#include <functional>
#include <set>
#include <string>

using namespace rz7dialogs;

namespace
{
// No one clicks in these tests: a driver set in CDialogRunner is handed the dialog and works its
// boxes and buttons, and the test then compares the word that comes out. The driver and the PIN
// dialog's window registration are set through static calls and belong to no test object, so
// TearDown empties both to keep them from reaching a later test.
class RZ7LockingOptionsTest : public RZ7DialogsTest
{
protected:
    void TearDown() override
    {
        // The drivers capture locals of the test or of ulRun by reference, so one left in place
        // would refer to objects that are gone.
        CDialogRunner::fnSetDialogDriver({});
        PinDialogWindowController::vRegisterLockOptionsWindow(RZ7_DEVICE_FAMILY, {});
        // The base goes last, since it destroys the core and the device the core owns.
        RZ7DialogsTest::TearDown();
    }
    // Runs the window on the word, letting fnDrive work the boxes.
    static uint32_t ulRun(uint32_t ulWord,
                          const std::function<void(RZ7LockingOptionsWindowController&)>& fnDrive)
    {
        RZ7LockingOptionsWindowController w(ulWord);
        // Captures w and fnDrive by reference, which holds because the sheet runs before this
        // function returns.
        CDialogRunner::fnSetDialogDriver([&](QDialog&) { fnDrive(w); });
        CDialogRunner::vRunSheet(w);
        return w.result();
    }
    // The sets are captured by value, as the returned function runs after this call has ended.
    // Ticks come before clears, so a bit in both sets ends cleared, and a bit in neither keeps its
    // state from the word.
    static std::function<void(RZ7LockingOptionsWindowController&)> fnSetThenOK(std::set<int> setOn,
                                                                               std::set<int> setOff)
    {
        return [setOn, setOff](RZ7LockingOptionsWindowController& w)
        {
            for (int b : setOn)
                w.pcGetCheck(b)->setChecked(true);
            for (int b : setOff)
                w.pcGetCheck(b)->setChecked(false);
            w.okButton()->click();
        };
    }
};
} // namespace

TEST_F(RZ7LockingOptionsTest, EveryBitHasItsOwnNamedBoxTickedFromTheWord)
{
    // Bits 0, 7, 16, 24, 26, 29 and 31 are set, so both ends of the word are covered.
    RZ7LockingOptionsWindowController w(0xA5010081u, m_pcDevice);
    EXPECT_EQ(w.objectName(), QStringLiteral("TQW57LockingOptionsWindowController"));
    std::set<std::string> setNames;
    for (int b = 0; b < 32; ++b)
    {
        // Asserts rather than expects, because the next lines dereference the box.
        ASSERT_NE(w.pcGetCheck(b), nullptr) << b;
        EXPECT_EQ(w.pcGetCheck(b)->isChecked(), ((0xA5010081u >> b) & 1u) != 0) << b;
        setNames.insert(w.pcGetCheck(b)->objectName().toStdString());
    }
    // The set drops duplicates, so two bits sharing a box or a name would leave fewer than 32.
    EXPECT_EQ(setNames.size(), 32u);
    // The bits where the RZ7 differs from the other families, and the two word orders of the network
    // input matrix's names.
    const std::pair<int, const char*> aNamed[] = {
        {10, "disableEditLocalMatrixCheck"},     {11, "disableViewLocalMatrixCheck"},
        {16, "disableEditNetworkInMatrixCheck"}, {17, "disableViewNetworkMatrixInCheck"},
        {22, "disableViewInputPhaseCheck"},      {23, "disableViewOutputPhaseCheck"},
        {29, "disableEditNetworkOutCheck"},      {30, "disableViewNetworkOutCheck"},
        {31, "disableOpenSaveFilesCheck"},
    };
    for (const auto& [nBit, pszName] : aNamed)
        EXPECT_EQ(w.pcGetCheck(nBit)->objectName(), QString::fromLatin1(pszName)) << nBit;
    // Every box shows: no model hides a row of this family.
    w.show();
    // Qt reports a child as visible only once its window is shown, hence the show before this
    // loop.
    for (int b = 0; b < 32; ++b)
        EXPECT_TRUE(w.pcGetCheck(b)->isVisible()) << b;
    w.hide();
}

TEST_F(RZ7LockingOptionsTest, OKHandsBackTheBoxesAndCancelTheWordGiven)
{
    struct SCase
    {
        const char* pszName;
        uint32_t ulWord;
        std::function<void(RZ7LockingOptionsWindowController&)> fnDrive;
        uint32_t ulResult;
    };
    std::set<int> setAll;
    for (int b = 0; b < 32; ++b)
        setAll.insert(b);
    // On 0x80000010 these changes would read back as 0x00000018 if Cancel took the boxes.
    const auto fnChangeThenCancel = [](RZ7LockingOptionsWindowController& w)
    {
        w.pcGetCheck(3)->setChecked(true);
        w.pcGetCheck(31)->setChecked(false);
        w.cancelButton()->click();
    };
    // On 0x00000100 the ticked box would give 0x00000101 if closing took the boxes.
    const auto fnChangeThenClose = [](RZ7LockingOptionsWindowController& w)
    { w.pcGetCheck(0)->setChecked(true); }; // left open: closed as the window button does
    const SCase aCases[] = {
        {"none, OK", 0u, fnSetThenOK({}, {}), 0u},
        {"all, OK", 0xFFFFFFFFu, fnSetThenOK({}, {}), 0xFFFFFFFFu},
        {"all but files", 0xFFFFFFFFu, fnSetThenOK({}, {31}), 0x7FFFFFFFu},
        {"network input matrix edit", 0u, fnSetThenOK({16}, {}), 0x00010000u},
        {"output mutes view", 0u, fnSetThenOK({25}, {}), 0x02000000u},
        {"network outputs pair", 0u, fnSetThenOK({29, 30}, {}), 0x60000000u},
        {"every box ticked", 0x12345678u, fnSetThenOK(setAll, {}), 0xFFFFFFFFu},
        {"every box cleared", 0x12345678u, fnSetThenOK({}, setAll), 0u},
        {"cancel after changes", 0x80000010u, fnChangeThenCancel, 0x80000010u},
        {"closed after changes", 0x00000100u, fnChangeThenClose, 0x00000100u},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(ulRun(c.ulWord, c.fnDrive), c.ulResult) << c.pszName;
}

TEST_F(RZ7LockingOptionsTest, ThePinDialogsAccessButtonEditsTheWordThroughIt)
{
    PinDialogWindowController::vRegisterLockOptionsWindow(
        RZ7_DEVICE_FAMILY, &CRestrictionOptionsWindow::vRunOverWord<RZ7LockingOptionsWindowController>);
    struct SCase
    {
        bool bOK;
        uint32_t ulResult;
    };
    // Ticking bit 30 on 0x5 gives 0x40000005 with OK, while Cancel leaves 0x5.
    for (const SCase& c : {SCase{true, 0x40000005u}, SCase{false, 0x5u}})
    {
        uint32_t ulFlags = 0x5u;
        bool bOpened = false;
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& d)
            {
                auto* pcWindow = dynamic_cast<RZ7LockingOptionsWindowController*>(&d);
                // Any other dialog handed to the driver is left alone.
                if (!pcWindow)
                    return;
                bOpened = true;
                pcWindow->pcGetCheck(30)->setChecked(true);
                (c.bOK ? pcWindow->okButton() : pcWindow->cancelButton())->click();
            });
        // The dialog gets a pointer to ulFlags, which is declared first and so outlives it. The
        // PIN dialog itself is not run; its button handler is called directly.
        PinDialogWindowController cPin("Enter PIN", false, true, false, true, &ulFlags, m_pcDevice);
        cPin.editAccessPressed();
        // Without this the Cancel case would pass even if no window had opened, as the word stays
        // 0x5 either way.
        EXPECT_TRUE(bOpened);
        EXPECT_EQ(ulFlags, c.ulResult) << c.bOK;
    }
}
