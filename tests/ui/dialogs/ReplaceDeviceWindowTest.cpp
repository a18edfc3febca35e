// The device replacement window: one row per candidate by name, Replace answering the selected
// candidate's id, Flash ID asking it to identify itself, Cancel and closing answering -1, and a
// candidate that left the core while the window was open never touched.

#include "DialogTestSupport.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "support/TestFamilyDevice.h"
#include "ui/dialogs/ReplaceDeviceWindowController.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// A candidate that counts the messages queued to it instead of sending them.
class CReplaceCandidateDevice : public CTestFamilyDevice
{
public:
    CReplaceCandidateDevice(CCore* pCore, int32_t lId, const char* pchName)
        : CTestFamilyDevice(pCore, 201, lId, CXPString(pchName), 0)
    {
    }
    void vAddCommsMessage(CCommsMessage* pMessage) override
    {
        m_vecMethods.push_back(pMessage->m_ulMethod);
        delete pMessage;
    }
    std::vector<int32_t> m_vecMethods;
};

class ReplaceDeviceWindowTest : public CDialogWindowTest
{
protected:
    CReplaceCandidateDevice* pcAdd(int32_t lId, const char* pchName)
    {
        auto* p = new CReplaceCandidateDevice(&m_cCore, lId, pchName);
        m_cCore.vAddDevice(p, 0, false);
        return p;
    }
    CCore m_cCore;
};

} // namespace

TEST_F(ReplaceDeviceWindowTest, RowsShowTheNamesAndReplaceAnswersTheSelectedCandidate)
{
    CReplaceCandidateDevice* pcA = pcAdd(41, "Front");
    CReplaceCandidateDevice* pcB = pcAdd(42, "Front");
    ReplaceDeviceWindowController w({pcA, nullptr, pcB});
    ASSERT_EQ(w.deviceList()->count(), 2);
    EXPECT_EQ(w.deviceList()->item(0)->text(), QStringLiteral("Front"));
    EXPECT_EQ(w.deviceList()->item(1)->text(), QStringLiteral("Front"));
    EXPECT_EQ(w.deviceList()->currentRow(), 0);
    EXPECT_EQ(w.NewDeviceID(), 0);
    // A unit's name that is not valid UTF-8 shows its valid leading part, no replacement characters.
    CReplaceCandidateDevice* pcC = pcAdd(43, "Amp\xC0\x80 3");
    ReplaceDeviceWindowController v({pcC});
    ASSERT_EQ(v.deviceList()->count(), 1);
    EXPECT_EQ(v.deviceList()->item(0)->text(), QStringLiteral("Amp"));

    w.deviceList()->setCurrentRow(1);
    w.flashIDButton()->click();
    w.flashIDButton()->click();
    EXPECT_EQ(pcB->m_vecMethods.size(), 2u) << "one identify request per press";
    EXPECT_TRUE(pcA->m_vecMethods.empty());
    EXPECT_EQ(w.NewDeviceID(), 0) << "Flash ID leaves the window open";

    CDialogRunner::fnSetDialogDriver([&](QDialog&) { w.replaceButton()->click(); });
    CDialogRunner::vRunSheet(w);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.NewDeviceID(), 42);
}

TEST_F(ReplaceDeviceWindowTest, CancelAndClosingAnswerMinusOne)
{
    CReplaceCandidateDevice* pcA = pcAdd(51, "Sub");
    const struct
    {
        const char* pchEnd;
        std::function<void(ReplaceDeviceWindowController&)> fnEnd;
    } ends[] = {
        {"Cancel", [](ReplaceDeviceWindowController& w) { w.cancelButton()->click(); }},
        {"close", [](ReplaceDeviceWindowController& w) { w.close(); }},
        {"reject", [](ReplaceDeviceWindowController& w) { w.reject(); }},
    };
    for (const auto& e : ends)
    {
        ReplaceDeviceWindowController w({pcA});
        CDialogRunner::fnSetDialogDriver([&](QDialog&) { e.fnEnd(w); });
        CDialogRunner::vRunSheet(w);
        EXPECT_EQ(w.NewDeviceID(), -1) << e.pchEnd;
        EXPECT_NE(w.result(), QDialog::Accepted) << e.pchEnd;
    }
}

TEST_F(ReplaceDeviceWindowTest, ACandidateThatLeftTheCoreIsNeitherFlashedNorChosen)
{
    CReplaceCandidateDevice* pcA = pcAdd(61, "Left");
    // Listed, then gone from the core: the window holds its id only.
    auto pcGone = std::make_unique<CReplaceCandidateDevice>(&m_cCore, 62, "Right");
    ReplaceDeviceWindowController w({pcGone.get(), pcA});
    pcGone.reset();
    ASSERT_EQ(w.deviceList()->count(), 2);
    w.flashIDButton()->click();
    EXPECT_EQ(w.deviceList()->count(), 1) << "the gone candidate's row is taken out";
    EXPECT_EQ(w.deviceList()->item(0)->text(), QStringLiteral("Left"));
    EXPECT_TRUE(pcA->m_vecMethods.empty());
    w.replaceButton()->click();
    EXPECT_EQ(w.NewDeviceID(), 61);

    // With every candidate gone, Replace is refused and only Cancel ends the window.
    auto pcAlsoGone = std::make_unique<CReplaceCandidateDevice>(&m_cCore, 63, "Gone");
    ReplaceDeviceWindowController v({pcAlsoGone.get()});
    pcAlsoGone.reset();
    v.replaceButton()->click();
    EXPECT_EQ(v.NewDeviceID(), 0);
    EXPECT_EQ(v.deviceList()->count(), 0);
    EXPECT_FALSE(v.replaceButton()->isEnabled());
    EXPECT_FALSE(v.flashIDButton()->isEnabled());
}

// The list never shows no row selected while Replace would still act on one: a Control-click on the
// selected row leaves it selected, and Replace answers the row the user sees chosen.
TEST_F(ReplaceDeviceWindowTest, AControlClickCannotEmptyTheSelection)
{
    CReplaceCandidateDevice* pcA = pcAdd(71, "Stage left");
    CReplaceCandidateDevice* pcB = pcAdd(72, "Stage right");
    ReplaceDeviceWindowController w({pcA, pcB});
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            QListWidget* pcList = w.deviceList();
            const QPoint pRow1 = pcList->visualItemRect(pcList->item(1)).center();
            QTest::mouseClick(pcList->viewport(), Qt::LeftButton, Qt::NoModifier, pRow1);
            ASSERT_EQ(pcList->currentRow(), 1);
            QTest::mouseClick(pcList->viewport(), Qt::LeftButton, Qt::ControlModifier, pRow1);
            ASSERT_EQ(pcList->selectedItems().size(), 1);
            EXPECT_EQ(pcList->selectedItems().front(), pcList->item(1));
            w.replaceButton()->click();
        });
    CDialogRunner::vRunSheet(w);
    EXPECT_EQ(w.NewDeviceID(), 72);
}
