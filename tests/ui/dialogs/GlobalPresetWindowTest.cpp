// The global preset window: the index it accepts, the warning that keeps it open, and what Cancel
// and closing answer.

#include "DialogTestSupport.h"
#include "support/HeadlessPlatformServices.h"
#include "support/GalleryDir.h"
#include "ui/dialogs/GlobalPresetWindowController.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

namespace
{
// Opens the window as the application does, through its runner, while a dialog driver types a text
// and clicks OK in the user's place. The runner answers with the index, or with 0 when none was
// accepted, which is free for that use because valid indices start at 1. A refused text must leave
// the window open with the text untouched, and a second test reads the window's own result when OK
// is not clicked.
class GlobalPresetWindowTest : public CDialogWindowTest
{
protected:
    CHeadlessPlatformServices m_cPlatform;
};
} // namespace

TEST_F(GlobalPresetWindowTest, AcceptsOneToThirtyAndWarnsOtherwise)
{
    struct Case
    {
        // Null leaves the field alone, so OK takes the 30 it starts with.
        const char* pszText;
        int32_t nAnswer; // 0: refused, the window stays open
    };
    // Blanks around a number are ignored. 4294967297 is 2 to the power of 32 plus 1, so it has to
    // be refused by its full value.
    const Case acCases[] = {
        {nullptr, 30}, // the start value
        {"1", 1},      {" 17 ", 17}, {"0", 0}, {"-1", 0},
        {"31", 0},     {"seven", 0}, {"", 0},  {"4294967297", 0}, // would wrap to 1 in 32 bits
    };
    for (const Case& c : acCases)
    {
        SCOPED_TRACE(c.pszText ? c.pszText : "(start value)");
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        bool bOpenAfterOK = false;
        // Set anew in each round, because it refers to that round's case and flag.
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& cShown)
            {
                auto& w = dynamic_cast<GlobalPresetWindowController&>(cShown);
                EXPECT_EQ(w.presetIndexTextField()->text(), QStringLiteral("30"));
                if (!c.pszText)
                    w.grab().toImage().save(
                        cGalleryDir().filePath(QStringLiteral("global_preset_window.png")));
                if (c.pszText)
                    w.presetIndexTextField()->setText(QString::fromUtf8(c.pszText));
                w.okButton()->click();
                bOpenAfterOK = w.isVisible();
                if (bOpenAfterOK)
                    EXPECT_EQ(w.presetIndexTextField()->text().toStdString(), c.pszText ? c.pszText : "30");
            });
        // After a refusal the driver returns with the window still open, and the runner answers 0.
        EXPECT_EQ(nRunGlobalPresetWindow(nullptr), c.nAnswer);
        EXPECT_EQ(bOpenAfterOK, c.nAnswer == 0);
        const auto alerts = m_cPlatform.vecAlerts();
        if (c.nAnswer == 0)
        {
            ASSERT_EQ(alerts.size(), nAlerts + 1);
            EXPECT_EQ(alerts.back().strText, "Preset index must be betweek 1 and 30");
        }
        else
            EXPECT_EQ(alerts.size(), nAlerts);
    }
}

TEST_F(GlobalPresetWindowTest, CancelAndClosingAnswerZero)
{
    for (const bool bCancel : {true, false})
    {
        GlobalPresetWindowController w;
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog&)
            {
                // A valid index, so a result of 0 cannot come from the text being refused.
                w.presetIndexTextField()->setText(QStringLiteral("5"));
                // Without the click the driver just returns, and the window ends unanswered.
                if (bCancel)
                    w.cancelButton()->click();
            });
        CDialogRunner::vRunSheet(w);
        EXPECT_EQ(w.result(), 0u);
    }
}
