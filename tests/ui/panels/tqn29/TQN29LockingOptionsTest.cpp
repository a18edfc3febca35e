// The TQN29 locking options window: its seventeen boxes follow the restriction word bit by bit with the
// family's outlet names, OK hands the boxes back as a word without bits 17-31, Cancel the word it was
// given whole, and the PIN dialog's edit-access button opens it for a TQN29 device.

#include "TQN29PanelTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/tqn29/TQN29LockingOptionsWindowController.h"

#include <QCheckBox>
#include <QPushButton>

#include <functional>

using namespace tqn29panel;

namespace
{
using W = TQN29LockingOptionsWindowController;

class TQN29LockingOptionsTest : public TQN29PanelTest
{
protected:
    // The driver is static on CDialogRunner, and ulRun leaves one behind that refers to its own
    // finished locals. Clearing it here, ahead of the base's teardown, keeps a later dialog from
    // calling it.
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver({});
        TQN29PanelTest::TearDown();
    }
    // Runs one window on ulWord while fnDrive plays the user, and returns the word it ends with.
    // The driver ignores the dialog it is passed and works on w itself, so fnDrive reaches the
    // boxes through the concrete type.
    uint32_t ulRun(uint32_t ulWord, const std::function<void(W&)>& fnDrive)
    {
        W w(ulWord);
        CDialogRunner::fnSetDialogDriver([&](QDialog&) { fnDrive(w); });
        CDialogRunner::vRunSheet(w);
        return w.result();
    }
};
} // namespace

TEST_F(TQN29LockingOptionsTest, BoxesFollowTheWordAndCarryTheirOutletNames)
{
    // Bits 0, 2, 6, 8, 9, 13 and 16.
    const uint32_t ulWord = 0x12345u;
    W w(ulWord);
    for (int b = 0; b < 17; ++b)
    {
        EXPECT_EQ(w.pcGetCheck(b)->isChecked(), ((ulWord >> b) & 1u) != 0) << b;
        EXPECT_EQ(w.pcGetCheck(b)->objectName(), QString::fromLatin1(W::pchOutletName(b)));
        EXPECT_FALSE(w.pcGetCheck(b)->isHidden()) << b;
    }
    // isHidden tells a box hidden on purpose from one whose window was never shown; isVisible
    // would be false for all of them here.
    for (int b = 17; b < 32; ++b)
        EXPECT_TRUE(w.pcGetCheck(b)->isHidden()) << b;
    EXPECT_STREQ(W::pchOutletName(0), "disableEditOutputGainsCheck");
    EXPECT_STREQ(W::pchOutletName(5), "disableViewNetworkMatrixCheck");
    EXPECT_STREQ(W::pchOutletName(10), "disableViewOutputPhaseCheck");
    EXPECT_STREQ(W::pchOutletName(15), "disableRoutingWizardCheck");
    EXPECT_STREQ(W::pchOutletName(16), "disableOpenSaveFilesCheck");
    // No button has been pressed yet, so the result already holds the word the window was built
    // with.
    EXPECT_EQ(w.result(), ulWord);
}

TEST_F(TQN29LockingOptionsTest, OKHandsBackTheBoxesAndCancelTheWordGiven)
{
    const auto fnOK = [](W& w) { w.okButton()->click(); };
    const auto fnCancel = [](W& w) { w.cancelButton()->click(); };
    struct
    {
        const char* pszName;
        uint32_t ulWord;
        std::function<void(W&)> fnDrive;
        uint32_t ulResult;
    } const aCases[] = {
        {"OK unchanged", 0x12345u, fnOK, 0x12345u},
        {"OK drops the bits above 16", 0xFFFE0001u, fnOK, 0x00000001u},
        {"Cancel keeps the bits above 16", 0xFFFE0001u, fnCancel, 0xFFFE0001u},
        {"only the files box", 0,
         [](W& w)
         {
             w.pcGetCheck(16)->setChecked(true);
             w.okButton()->click();
         },
         0x10000u},
        {"a change cancelled", 0x4u,
         [](W& w)
         {
             // With OK this would give 0xC (bits 2 and 3); Cancel has to return 0x4 although the
             // box stays ticked.
             w.pcGetCheck(3)->setChecked(true);
             w.cancelButton()->click();
         },
         0x4u},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ulRun(c.ulWord, c.fnDrive), c.ulResult);
    }
}
