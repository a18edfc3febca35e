// The "System Snapshots" page: its layout, its buttons carrying the core's snapshot requests with the
// core's own confirmations, and its picture.

#include "../toolkit/ToolkitTestSupport.h"

#include "core/CoreMethods.h"
#include "core/SystemSnapshot.h"
#include "model/ModelObjectFactory.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/system/SystemSnapshotPanel.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/SnapshotListControl.h"

namespace
{

// Runs the snapshot page inside a real core, with mouse presses sent to the panel and the results
// read back from the core's snapshot list and the alerts recorded by the test platform. The
// fixture swaps in its own object and panel factories, lets the base fixture bring up the core,
// then takes the panel from that core. The tests share this state through the fixture members, and
// each one starts from a panel already laid out at 800 by 620.
class SnapshotPanelTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        // Both factories go in before the base SetUp, because the core's snapshot panel already
        // exists when that call returns. The earlier factories are kept for TearDown.
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        ToolkitTest::SetUp();
        m_pcSnapshots = m_pcCore->m_pSnapshotPanel;
        ASSERT_NE(m_pcSnapshots, nullptr);
        m_pcSnapshots->vResize(CXPRect{0, 0, 800, 620});
    }
    void TearDown() override
    {
        // The base teardown runs while the fixture's factories are still installed. Restoring the
        // old ones afterwards keeps the global pointers from outliving m_cObjects and m_cPanels.
        ToolkitTest::TearDown();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    // Clicks through the panel's own mouse handling, so its hit test has to find the control.
    // Store at {50, 50, 150, 80} is pressed and released at (100, 65).
    void vPress(CBaseControl* p)
    {
        const CXPRect& r = p->cGetControlRect();
        const CXPPoint c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        std::vector<CXPRect> v;
        m_pcSnapshots->vOnMouse(MOUSE_LEFT_DOWN, c, 0, v, 0);
        m_pcSnapshots->vOnMouse(MOUSE_LEFT_UP, c, 0, v, 0);
    }

    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    CSystemSnapshotPanel* m_pcSnapshots = nullptr;
};

TEST_F(SnapshotPanelTest, ButtonsReadStoreRecallDeleteAboveTheListAndTheGlobalPresetBelow)
{
    EXPECT_EQ(m_pcSnapshots->strGetTitle().sGetString(), "System Snapshot Panel");
    struct Case
    {
        const char* pchName;
        CBaseControl* pControl;
        CXPRect cExpected;
        const char* pchCaption;
    };
    CSystemSnapshotPanel& p = *m_pcSnapshots;
    const Case aCases[] = {
        {"store", p.m_pcStoreButton, {50, 50, 150, 80}, "Store"},
        {"recall", p.m_pcRecallButton, {170, 50, 270, 80}, "Recall"},
        {"delete", p.m_pcDeleteButton, {290, 50, 390, 80}, "Delete"},
        {"list", p.m_pcSnapshotList, {50, 110, 390, 500}, nullptr},
        {"global preset", p.m_pcGlobalPresetButton, {50, 550, 250, 580}, "Store Global Preset"},
    };
    for (const Case& c : aCases)
    {
        EXPECT_EQ(c.pControl->cGetControlRect(), c.cExpected) << c.pchName;
        // The list has a null caption, which also keeps it away from the cast to CButtonControl.
        if (c.pchCaption)
        {
            EXPECT_EQ(static_cast<CButtonControl*>(c.pControl)->m_strCaption.sGetString(), c.pchCaption);
        }
    }
}

TEST_F(SnapshotPanelTest, ButtonsStoreRecallAndDeleteThroughTheCoreWithItsQuestions)
{
    // Store with no snapshots asks nothing; with one it asks to overwrite or create.
    vPress(m_pcSnapshots->m_pcStoreButton);
    ASSERT_EQ(m_pcCore->m_vecSnapshots.size(), 1u);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    // The answer must be queued before the press, which raises the question and uses the answer
    // before returning. Answer 0 here takes the count from one snapshot to two.
    m_cPlatform.vQueueAlertAnswers({0});
    vPress(m_pcSnapshots->m_pcStoreButton);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText,
              "Do you want to overwrite 'Snapshot 1' or create a new snapshot?");
    ASSERT_EQ(m_pcCore->m_vecSnapshots.size(), 2u);

    // Recall asks before it overwrites the devices; Delete before it deletes.
    m_cPlatform.vQueueAlertAnswers({1, 0});
    // Recall takes the queued 1 and Delete the 0 after it, so the order of these presses matters.
    vPress(m_pcSnapshots->m_pcRecallButton);
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
              "This will overwrite current settings in all devices. Continue snapshot recall?");
    vPress(m_pcSnapshots->m_pcDeleteButton);
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
              "This will delete the currently selected snapshot permanently. Continue?");
    EXPECT_EQ(m_pcCore->m_vecSnapshots.size(), 1u);
}

TEST_F(SnapshotPanelTest, Gallery)
{
    for (const char* pch : {"Soundcheck", "Show", "Encore"})
        m_pcCore->m_vecSnapshots.push_back(new CSystemSnapshot(CXPString(pch)));
    // The index counts from zero, so 1 selects "Show", the row sampled below.
    m_pcCore->m_ulSelectedSnapshot = 1;
    const QImage img = cRenderPanel(*m_pcSnapshots, 800, 620);
    vSaveToGallery("system_snapshot_panel", img);
    const CXPRect r = m_pcSnapshots->m_pcSnapshotList->cGetRowRect(1);
    EXPECT_TRUE(bColourNear(img, r.left + 150, (r.top + r.bottom) / 2, QColor(0, 0x9C, 0xBE), 40));
}

} // namespace
