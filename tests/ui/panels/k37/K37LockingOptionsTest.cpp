// The K37 lock options window: its boxes follow the restriction-flags word bit by bit, OK hands the
// boxes back as a word, Cancel the word it was given, and the AES and sample-rate rows show only on
// the models that have them.

#include "K37DialogTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/k37/K37LockingOptionsWindowController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace k37ui;

namespace
{

class K37LockingOptionsTest : public K37UITest
{
protected:
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver({});
        K37UITest::TearDown();
    }

    // Runs the window on the word for a device of the model, letting fnDrive work the boxes.
    uint32_t ulRun(int32_t lModel, uint32_t ulWord,
                   const std::function<void(K37LockingOptionsWindowController&)>& fnDrive)
    {
        CK37Device cDevice(m_pcCore.get(), lModel, 40 + lModel % 50, CXPString("Locked"));
        K37LockingOptionsWindowController w(ulWord, &cDevice);
        CDialogRunner::fnSetDialogDriver([&](QDialog&) { fnDrive(w); });
        CDialogRunner::vRunSheet(w);
        return w.result();
    }
};

} // namespace

TEST_F(K37LockingOptionsTest, BoxesFollowTheWordAndCarryTheirOutletNames)
{
    K37LockingOptionsWindowController w(0xA5000081u, &k37());
    for (int b = 0; b < 32; ++b)
    {
        ASSERT_NE(w.pcGetCheck(b), nullptr);
        EXPECT_EQ(w.pcGetCheck(b)->isChecked(), ((0xA5000081u >> b) & 1u) != 0) << b;
        EXPECT_EQ(w.pcGetCheck(b)->objectName(),
                  QString::fromLatin1(K37LockingOptionsWindowController::pchOutletName(b)));
    }
    EXPECT_EQ(w.pcGetCheck(0)->objectName(), QStringLiteral("disableEditInputGainsCheck"));
    EXPECT_EQ(w.pcGetCheck(22)->objectName(), QStringLiteral("disableViewInputPhaseCheck"));
    EXPECT_EQ(w.pcGetCheck(31)->objectName(), QStringLiteral("disableOpenSaveFilesCheck"));
    EXPECT_EQ(w.result(), 0xA5000081u);
    w.show();
    vSaveWidget("k37_locking_options", w);
}

TEST_F(K37LockingOptionsTest, OKHandsBackTheBoxesAndCancelTheWordItWasGiven)
{
    // Ticking "disable view output EQ" and clearing "disable edit input gains".
    EXPECT_EQ(ulRun(201, 0x1u,
                    [](K37LockingOptionsWindowController& w)
                    {
                        QTest::mouseClick(w.pcGetCheck(15), Qt::LeftButton);
                        QTest::mouseClick(w.pcGetCheck(0), Qt::LeftButton);
                        QTest::mouseClick(w.okButton(), Qt::LeftButton);
                    }),
              0x8000u);
    // Cancel after changes: the given word, hidden bits included (type 204 hides the AES row).
    EXPECT_EQ(ulRun(204, 0x40000003u,
                    [](K37LockingOptionsWindowController& w)
                    {
                        QTest::mouseClick(w.pcGetCheck(0), Qt::LeftButton);
                        QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
                    }),
              0x40000003u);
    // Every box clear gives 0; every box ticked gives all ones even where rows are hidden.
    EXPECT_EQ(ulRun(202, 0xFFFFFFFFu,
                    [](K37LockingOptionsWindowController& w)
                    {
                        for (int b = 0; b < 32; ++b)
                            w.pcGetCheck(b)->setChecked(false);
                        w.okPressed();
                    }),
              0u);
    EXPECT_EQ(ulRun(202, 0xFFFFFFFFu, [](K37LockingOptionsWindowController& w) { w.okPressed(); }),
              0xFFFFFFFFu);
    // Closing the window is a Cancel.
    EXPECT_EQ(ulRun(201, 0x10u, [](K37LockingOptionsWindowController& w) { w.close(); }), 0x10u);
}

TEST_F(K37LockingOptionsTest, AESAndSampleRateRowsShowOnlyOnTheModelsThatHaveThem)
{
    struct
    {
        int32_t lModel;
        bool bAES, bSampleRate;
    } const kCases[] = {{201, true, true}, {202, true, false}, {204, false, true}, {206, false, false}};
    for (const auto& t : kCases)
    {
        CK37Device cDevice(m_pcCore.get(), t.lModel, 60, CXPString("Model"));
        K37LockingOptionsWindowController w(0x60000000u, &cDevice);
        w.show();
        EXPECT_EQ(w.pcGetCheck(30)->isVisible(), t.bAES) << t.lModel;
        EXPECT_EQ(w.labelAES()->isVisible(), t.bAES) << t.lModel;
        EXPECT_EQ(w.pcGetCheck(29)->isVisible(), t.bSampleRate) << t.lModel;
        EXPECT_EQ(w.labelSampleRate()->isVisible(), t.bSampleRate) << t.lModel;
        // A hidden box keeps its state from the word.
        EXPECT_TRUE(w.pcGetCheck(29)->isChecked());
        EXPECT_TRUE(w.pcGetCheck(30)->isChecked());
        for (int b = 0; b < 29; ++b)
            EXPECT_TRUE(w.pcGetCheck(b)->isVisible()) << b;
    }
}
