// The lists built on the list base: device, channel and gain-target lists of the link manager and
// the wall-remote editors, the snapshot list, the source-state and page lists, and the GF-series
// source lists with their tree.

#include "ListTestSupport.h"

#include "core/CoreMethods.h"
#include "core/SystemSnapshot.h"
#include "graphics/RecordingContext.h"
#include "ui/toolkit/ChannelListControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/PXRPageListControl.h"
#include "ui/toolkit/SnapshotListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"

namespace
{

// The four values are left, top, right and bottom. Rows start 2 below the top and are 14 high, so
// y 25 is in row 0 (22-36), y 40 in row 1 (36-50) and y 55 in row 2 (50-64). The mouse positions
// in the tests below rest on this; moving the rect means moving them too.
const CXPRect LIST_RECT{10, 20, 210, 120};

// Two references count as the same when neither sorts before the other, so the comparison covers
// just what operator< looks at.
bool bSameRef(const ParamRef& a, const ParamRef& b)
{
    return !(a < b) && !(b < a);
}

// The overload is picked by static type. A channel tree passed as a CScrollableListControl& would
// land here, and its row numbers would be taken for item indexes.
std::vector<std::string> vecRowTexts(CScrollableListControl& l)
{
    std::vector<std::string> v;
    for (uint32_t i = 0; i < l.ulGetRowCount(); ++i)
        v.push_back(l.strGetRowText(i));
    return v;
}

// The tree names its rows by item index.
std::vector<std::string> vecRowTexts(CGFSeriesDSPChannelListControl& l)
{
    std::vector<std::string> v;
    // Rows cover the visible items only, so the row must be turned into its item first. With both
    // devices of the tree test closed, row 1 is "Bare", which is item 10.
    for (uint32_t i = 0; i < l.ulGetRowCount(); ++i)
        v.push_back(l.strGetRowText(static_cast<uint32_t>(l.nGetItemOfRow(i))));
    return v;
}

// ---------------------------------------------------------------- link manager lists

TEST_F(ListTest, DeviceAndChannelListsNameTheirRowsAndAnswerTheSelection)
{
    CNamedDevice* a = pcAddDevice(11, "Stage Left");
    CNamedDevice* b = pcAddDevice(12, "Stage Right");
    // An entry that exists but is empty differs from no entry: channel 2 shows nothing after the
    // dash, while channel 3, without an entry, falls back to "Ch 4", its index plus one.
    b->m_mapChannelNames[2] = "";
    auto* devices = pcAdd(new CDeviceListControl(m_pcPanel.get(), LIST_RECT, ParamRef{}, 0));
    EXPECT_EQ(devices->pcGetSelectedDevice(), nullptr);
    devices->vAddDevice(a);
    devices->vAddDevice(b);
    EXPECT_EQ(vecRowTexts(*devices), (std::vector<std::string>{"Stage Left", "Stage Right"}));

    // Placed below the device list, so a click reaches one list only. The rows start at 202 here,
    // which puts y 225 in the second one (216-230).
    auto* channels = pcAdd(new CChannelListControl(m_pcPanel.get(), {10, 200, 210, 300}, ParamRef{}, 0));
    channels->vAddChannel(a, 0);
    channels->vAddChannel(b, 2);
    channels->vAddChannel(b, 3);
    // An empty channel name leaves the row ending in " - ".
    EXPECT_EQ(vecRowTexts(*channels),
              (std::vector<std::string>{"Stage Left - Ch 1", "Stage Right - ", "Stage Right - Ch 4"}));
    // Index 3 is one past the last row and gives an empty text instead of failing.
    EXPECT_EQ(channels->strGetRowText(3), "");

    // A press on the second row selects it and captures the mouse until the release.
    const std::vector<CXPRect> v = vecMouse(MOUSE_LEFT_DOWN, 100, 225);
    EXPECT_EQ(channels->m_nSelectedRow, 1);
    EXPECT_EQ(channels->m_bPressed, 1);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, channels);
    EXPECT_TRUE(bContains(v, channels->m_cRect));
    vecMouse(MOUSE_LEFT_UP, 100, 225);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(channels->pcGetSelectedDevice(), b);
    // The channel comes back as the index it was added with, not as the number a row would show.
    EXPECT_EQ(channels->nGetSelectedChannel(), 2);

    // On the line two rows share the lower row wins.
    vecMouse(MOUSE_LEFT_DOWN, 100, 36);
    vecMouse(MOUSE_LEFT_UP, 100, 36);
    EXPECT_EQ(devices->m_nSelectedRow, 1);

    // Refilled with fewer rows, the selection moves to the new last row.
    channels->m_nSelectedRow = 2;
    channels->vRemoveAll();
    channels->vAddChannel(a, 1);
    channels->vClampScroll();
    EXPECT_EQ(channels->m_nSelectedRow, 0);
    channels->m_nSelectedRow = 5;
    // A selected row past the end gives no device and channel 0. Since 0 is also a real channel,
    // only the device tells a missing selection from the first channel.
    EXPECT_EQ(channels->pcGetSelectedDevice(), nullptr);
    EXPECT_EQ(channels->nGetSelectedChannel(), 0);
    // Both lists were made with a default ParamRef, and selecting in them must not run anything on
    // the device.
    EXPECT_TRUE(m_pcDevice->m_vecExecuted.empty());
}

TEST_F(ListTest, GainTargetRowsNameTheGainItemOrAnUnavailableDevice)
{
    CNamedDevice* d = pcAddDevice(11, "Amp");
    d->m_bCapability36 = true;
    struct Case
    {
        const char* pchName;
        uint32_t ulStyle;
        CRemoteParamTarget cTarget;
        std::string strExpected;
    };
    // The gain text shows the third argument of cTarget, then the fourth, then the second:
    // cTarget(11, 3, 5, 1) reads "5/1/3". The suffix counts the channel from 1, so channel 5
    // becomes "Ch 6", and it needs style 0x02, an output channel and object 0 together.
    const Case aCases[] = {
        {"gain item", 0, cTarget(11, 0, 5, 1), "1. Amp gain 5/1/0"},
        {"unknown device", 0x02, cTarget(99, 0, 5, 1), "1. Device Unavailable"},
        {"output channel with suffix", 0x02, cTarget(11, 0, 5, 1), "1. Amp gain 5/1/0 - Ch 6"},
        {"input channel: no suffix", 0x02, cTarget(11, 0, 2, 1), "1. Amp gain 2/1/0"},
        {"object other than 0: no suffix", 0x02, cTarget(11, 3, 5, 1), "1. Amp gain 5/1/3"},
    };
    for (const Case& c : aCases)
    {
        // A fresh list for each case, so row 0 is that case's target. It is never added to the
        // panel, as only its text is asked for.
        CDeviceGainListControl l(m_pcPanel.get(), LIST_RECT, ParamRef{}, c.ulStyle);
        l.vAddTarget(c.cTarget);
        EXPECT_EQ(l.strGetRowText(0), c.strExpected) << c.pchName;
    }
    // Found by MAC when the target has one.
    d->m_ucMAC[0] = 0x0A;
    // The device id is 0 here, which matches no device, so the row can name "Amp" only through the
    // MAC. The second target has no MAC and is found by its id 11; both lead to the same device.
    CRemoteParamTarget t = cTarget(0, 0, 1, 0);
    t.m_ucMAC[0] = 0x0A;
    CDeviceGainListControl l(m_pcPanel.get(), LIST_RECT, ParamRef{}, 0);
    l.vAddTarget(t);
    l.vAddTarget(cTarget(11, 0, 1, 0));
    EXPECT_EQ(vecRowTexts(l), (std::vector<std::string>{"1. Amp gain 1/0/0", "2. Amp gain 1/0/0"}));
    l.m_nSelectedRow = 1;
    EXPECT_EQ(l.cGetSelectedTarget(), cTarget(11, 0, 1, 0));
    // Row 2 is one past the two targets, and the answer is a default target.
    l.m_nSelectedRow = 2;
    EXPECT_EQ(l.cGetSelectedTarget(), CRemoteParamTarget{});
}

TEST_F(ListTest, GainTargetDragReordersOneRowAtATime)
{
    pcAddDevice(11, "Amp");
    const ParamRef cItems{7, -1, 0, 16, 0, 0};
    struct Case
    {
        const char* pchName;
        uint32_t ulStyle;
        // The list's own reference. Its method, 16, comes back in the commands sent, as the first
        // extra value after method 50.
        ParamRef cRef;
        std::vector<int32_t> vecMoveY;
        // The press at y 25 selects row 0. In the first case y 30 is still in row 0 and sends
        // nothing; 40, 55 and 70 enter rows 1, 2 and 3 and send one command each. A command is due
        // when the pointer enters another row, not at every move.
        std::vector<uint32_t> vecSent; // rows sent with method 50
        // Selection and sending are separate: with a core reference the drag still takes the
        // selection to row 2 while nothing is sent, but with style 0 it stays on the pressed row.
        int32_t nSelected;
    };
    // Rows: 0 at 22-36, 1 at 36-50, 2 at 50-64, 3 at 64-78.
    const Case aCases[] = {
        {"across three rows", 0x01, cItems, {30, 40, 55, 70}, {1, 2, 3}, 3},
        {"onto the selected row", 0x01, cItems, {25, 30}, {}, 0},
        {"style 0 only selects", 0x00, cItems, {40, 55}, {}, 0},
        {"core reference: selection only", 0x01, ParamRef{PARAMREF_CORE, 0, 0, 16, 0, 0}, {40, 55}, {}, 2},
    };
    for (const Case& c : aCases)
    {
        auto* l = pcAdd(new CDeviceGainListControl(m_pcPanel.get(), LIST_RECT, c.cRef, c.ulStyle));
        for (int i = 0; i < 4; ++i)
            l->vAddTarget(cTarget(11, 0, i));
        // Forgetting comes before the press, so the press is checked as well: the cases that
        // expect nothing sent would fail if selecting row 0 sent a command.
        vForget();
        vecMouse(MOUSE_LEFT_DOWN, 100, 25);
        for (int32_t y : c.vecMoveY)
            vecMouse(MOUSE_MOVE, 100, y);
        vecMouse(MOUSE_LEFT_UP, 100, c.vecMoveY.back());
        std::vector<uint32_t> vecRows;
        for (const CParamValue& v : vecSent())
        {
            // The whole reference is compared, not just the method, because the owner learns from
            // the extra value 16 which list was reordered. The row goes in the value.
            EXPECT_TRUE(bSameRef(v.m_cParamRef, ParamRef{7, -1, 0, 50, 16, 0})) << c.pchName;
            EXPECT_EQ(v.ulValueType, PVT_INTEGER) << c.pchName;
            vecRows.push_back(v.ulValue);
        }
        EXPECT_EQ(vecRows, c.vecSent) << c.pchName;
        EXPECT_EQ(l->m_nSelectedRow, c.nSelected) << c.pchName;
        // The next case puts its list in the same rect, so this one has to be gone before the
        // mouse is used again. The pointer l must not be used after this.
        m_pcPanel->vDeleteControls();
    }

    // Over the scroll-bar column nothing is reordered.
    auto* l = pcAdd(new CDeviceGainListControl(m_pcPanel.get(), LIST_RECT, cItems, 0x01));
    // Twelve rows need 168 and the list is 100 high, so it has a scroll bar. At x 200 the pointer
    // is over that column, although y 45 would otherwise mean row 1 and a reorder.
    for (int i = 0; i < 12; ++i)
        l->vAddTarget(cTarget(11, 0, i));
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 100, 25);
    vecMouse(MOUSE_MOVE, 200, 45);
    EXPECT_TRUE(vecSent().empty());
    EXPECT_EQ(l->m_nSelectedRow, 0);
}

// ---------------------------------------------------------------- snapshots

class SnapshotListTest : public ListTest
{
protected:
    void SetUp() override
    {
        // The three snapshots get indexes 0, 1 and 2 in this order, and the tests use those
        // indexes for rows and names alike. They go in as raw pointers, so a test that empties the
        // vector has to delete them itself.
        ListTest::SetUp();
        for (const char* pch : {"Soundcheck", "Show", "Encore"})
            m_pcCore->m_vecSnapshots.push_back(new CSystemSnapshot(CXPString(pch)));
    }
    // The selection is read through a static function, without naming a list.
    uint32_t ulSelected() { return CSnapshotListControl::ulGetSelectedSnapshot(); }
};

TEST_F(SnapshotListTest, PressSelectsThroughTheCoreAndDoubleClickRenamesTheSelectedSnapshot)
{
    // The rename field is a Qt widget found among the view's children, so the tests that type into
    // one call vHost before they make the list.
    vHost();
    auto* l = pcAdd(new CSnapshotListControl(m_pcPanel.get(), {10, 20, 210, 60}, ParamRef{}, 0));
    // Row 1 starts at 20 + 2 + 14 = 36. The sides are inset by 2 on the left and 3 on the right. A
    // third row would run from 50 to 64, past the list's bottom at 60, which is why the drawing is
    // clipped.
    EXPECT_EQ(l->cGetRowRect(1), (CXPRect{12, 36, 207, 50}));
    vecMouse(MOUSE_LEFT_DOWN, 100, 40);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, l);
    vecMouse(MOUSE_LEFT_UP, 100, 40);
    EXPECT_EQ(ulSelected(), 1u);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

    // Below the last row: the field opens over the selected row, not the point.
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 58);
    CInPlaceTextField* f = pcOpenField();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->strGetText(), "Show");
    // The field is the row's rect grown by 1 on each side: 12, 36 becomes 11, 35, and the row's
    // 195 by 14 becomes 197 by 16. The double click at y 58 is outside row 1, yet the field opens
    // there, since a double click alone does not move the selection.
    EXPECT_EQ(f->geometry(), QRect(11, 35, 197, 16));
    // Cleared after the field has opened, so that a redraw message found below can come only from
    // the commit.
    m_cPlatform.vClearMessages();
    vTypeAndReturn("Main Show");
    EXPECT_EQ(m_pcCore->m_vecSnapshots[1]->m_strName.sGetString(), "Main Show");
    EXPECT_FALSE(m_cPlatform.vecMessages(UIMSG_REDRAW_MAIN_VIEW).empty());

    // The rows are read from the core and cut at the list's edge.
    CRecordingContext rec;
    l->vDraw(rec, l->m_cRect);
    EXPECT_EQ(rec.vecGetTexts(), (std::vector<std::string>{"Soundcheck", "Main Show", "Encore"}));
    // Checks that a clip is set for each text, since the last row reaches beyond the list.
    for (const CDrawCall& c : rec.vecGetCalls(EDrawOp::Text))
        ASSERT_FALSE(c.cState.vecClipBounds.empty());
}

// A click in the list leaves the rename field open: the typed name stays the renamed snapshot's,
// whether the user then presses Return with another row selected or double-clicks another row.
TEST_F(SnapshotListTest, ATypedNameGoesToTheSnapshotWhoseRenameBegan)
{
    vHost();
    pcAdd(new CSnapshotListControl(m_pcPanel.get(), {10, 20, 210, 60}, ParamRef{}, 0));
    const auto fnName = [&](size_t i) { return m_pcCore->m_vecSnapshots[i]->m_strName.sGetString(); };
    // The text is typed but not committed, which leaves the field open for the next step. The
    // ASSERT leaves only this lambda when it fails; the test itself goes on.
    const auto fnType = [&](const char* pchText)
    {
        CInPlaceTextField* f = pcOpenField();
        ASSERT_NE(f, nullptr);
        f->selectAll();
        QTest::keyClicks(f, pchText);
    };
    // Press and release go together: a press captures the mouse, and a missing release would leave
    // the capture in place for the next step.
    const auto fnClickRow = [&](int32_t y)
    {
        vecMouse(MOUSE_LEFT_DOWN, 100, y);
        vecMouse(MOUSE_LEFT_UP, 100, y);
    };

    // Rename "Show" (row 1), click "Encore" (row 2), then Return.
    fnClickRow(40);
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 40);
    fnType("Main Show");
    // y 54 is in row 2, so the selection is now on "Encore" while the open field still belongs to
    // "Show". A commit that used the current selection would rename the wrong snapshot.
    fnClickRow(54);
    ASSERT_NE(pcOpenField(), nullptr);
    QTest::keyClick(pcOpenField(), Qt::Key_Return);
    vSettle();
    EXPECT_EQ(fnName(1), "Main Show");
    EXPECT_EQ(fnName(2), "Encore");
    EXPECT_EQ(ulSelected(), 2u) << "the selection stays where the user put it";

    // Rename "Soundcheck" (row 0), then double-click "Encore" to rename it in turn.
    fnClickRow(25);
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 25);
    fnType("Doors");
    fnClickRow(54);
    // No Return is pressed here. The second double click has to commit "Doors" to row 0 and open a
    // field on row 2, and the outcome is checked after vSettle.
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 54);
    vSettle();
    EXPECT_EQ(fnName(0), "Doors");
    EXPECT_EQ(fnName(2), "Encore");
    // Counts the fields in the view, so a first field left behind would show as 2.
    ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
    EXPECT_EQ(pcOpenField()->strGetText(), "Encore");
    vTypeAndReturn("Finale");
    EXPECT_EQ(fnName(2), "Finale");
    EXPECT_EQ(fnName(0), "Doors");
}

// A press on the renamed snapshot ends its field; a double click on it that comes before that
// field's commit opens the new field after it, with the name just typed. It showed the old name, and
// committing it undid the rename.
TEST_F(SnapshotListTest, ARenameBehindAnEndedFieldShowsTheNameItCommitted)
{
    vHost();
    pcAdd(new CSnapshotListControl(m_pcPanel.get(), {10, 20, 210, 60}, ParamRef{}, 0));
    vecMouse(MOUSE_LEFT_DOWN, 100, 40);
    vecMouse(MOUSE_LEFT_UP, 100, 40);
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 40);
    ASSERT_NE(pcOpenField(), nullptr);
    pcOpenField()->selectAll();
    QTest::keyClicks(pcOpenField(), "Main Show");
    // This second click and double click follow with no vSettle between them, which is the case
    // under test: the new rename is asked for while the first field still has its commit ahead.
    vecMouse(MOUSE_LEFT_DOWN, 100, 40);
    vecMouse(MOUSE_LEFT_UP, 100, 40);
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 40);
    vSettle();
    EXPECT_EQ(m_pcCore->m_vecSnapshots[1]->m_strName.sGetString(), "Main Show");
    ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
    EXPECT_EQ(pcOpenField()->strGetText(), "Main Show");
    // Return without typing writes the shown text back, so the name survives only if the field
    // opened with the new one.
    QTest::keyClick(pcOpenField(), Qt::Key_Return);
    vSettle();
    EXPECT_EQ(m_pcCore->m_vecSnapshots[1]->m_strName.sGetString(), "Main Show");
}

// The panel's Delete and Store buttons leave the rename field open: a name typed for a snapshot that
// is deleted meanwhile goes nowhere, neither to the snapshot that takes its row nor to one made since.
TEST_F(SnapshotListTest, ATypedNameIsDroppedWhenItsSnapshotIsDeleted)
{
    vHost();
    pcAdd(new CSnapshotListControl(m_pcPanel.get(), {10, 20, 210, 60}, ParamRef{}, 0));
    const auto fnNames = [&]
    {
        std::vector<std::string> v;
        for (const CSystemSnapshot* p : m_pcCore->m_vecSnapshots)
            v.push_back(p->m_strName.sGetString());
        return v;
    };
    // The click must come before the double click, because the field opens over the selected row.
    // The typed text stays uncommitted, so the tests can delete the snapshot before pressing
    // Return.
    const auto fnRename = [&](int32_t y, const char* pchText)
    {
        vecMouse(MOUSE_LEFT_DOWN, 100, y);
        vecMouse(MOUSE_LEFT_UP, 100, y);
        vecMouse(MOUSE_DOUBLE_CLICK, 100, y);
        CInPlaceTextField* f = pcOpenField();
        ASSERT_NE(f, nullptr);
        f->selectAll();
        QTest::keyClicks(f, pchText);
    };
    // The Delete button's request: the selected snapshot, after the question (OK).
    const auto fnDelete = [&]
    {
        // The answer has to be queued before the command runs, since the question is asked while
        // it runs.
        m_cPlatform.vQueueAlertAnswers({0});
        // The reference names no snapshot. The core takes the selected one, which is the one
        // fnRename has just clicked.
        CParamValue c(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_DELETE_SNAPSHOT, 0, 0});
        c.ulValueType = PVT_ONOFF;
        c.ulValue = 1;
        std::vector<CXPRect> v;
        m_pcCore->ulExecuteCommand(c, &v, nullptr, EXECUTE_USER_CHANGE);
    };
    const auto fnReturn = [&]
    {
        ASSERT_NE(pcOpenField(), nullptr) << "the field stays open";
        QTest::keyClick(pcOpenField(), Qt::Key_Return);
        vSettle();
    };

    // "Show" (row 1) deleted while renamed: "Encore" takes its row and keeps its name.
    fnRename(40, "Main Show");
    fnDelete();
    ASSERT_EQ(fnNames(), (std::vector<std::string>{"Soundcheck", "Encore"}));
    fnReturn();
    EXPECT_EQ(fnNames(), (std::vector<std::string>{"Soundcheck", "Encore"}));

    // "Encore" deleted while renamed, and a snapshot made in its place keeps its own name.
    fnRename(40, "Finale");
    fnDelete();
    // The new snapshot gets index 1, the same index the rename began on, and the allocator may
    // even give it the address just freed. Neither the index nor the pointer alone is therefore
    // enough to tell it from the deleted one.
    m_pcCore->m_vecSnapshots.push_back(new CSystemSnapshot(CXPString("Snapshot 2")));
    fnReturn();
    EXPECT_EQ(fnNames(), (std::vector<std::string>{"Soundcheck", "Snapshot 2"}));
}

TEST_F(SnapshotListTest, WithoutSnapshotsARenameChangesNothing)
{
    vHost();
    // The vector holds raw pointers, so clearing it frees nothing; the snapshots are deleted
    // first.
    for (CSystemSnapshot* p : m_pcCore->m_vecSnapshots)
        delete p;
    m_pcCore->m_vecSnapshots.clear();
    auto* l = pcAdd(new CSnapshotListControl(m_pcPanel.get(), {10, 20, 210, 60}, ParamRef{}, 0));
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 30);
    CInPlaceTextField* f = pcOpenField();
    ASSERT_NE(f, nullptr);
    // With nothing to rename the field still opens, with an empty text, and the commit must cope
    // with there being no snapshot behind it.
    EXPECT_EQ(f->strGetText(), "");
    m_cPlatform.vClearMessages();
    vTypeAndReturn("Ghost");
    EXPECT_TRUE(m_pcCore->m_vecSnapshots.empty());
    // The main view is redrawn even when nothing changed.
    EXPECT_FALSE(m_cPlatform.vecMessages(UIMSG_REDRAW_MAIN_VIEW).empty());
    CRecordingContext rec;
    l->vDraw(rec, l->m_cRect);
    EXPECT_TRUE(rec.vecGetTexts().empty());
}

// ---------------------------------------------------------------- wall-remote editors

TEST_F(ListTest, SourceStatesAreNumberedSelectedThroughTheOwnerAndRenamedByEditor)
{
    const ParamRef cSelect{7, -1, 0, 44, 0, 0};
    auto* l = pcAdd(new CSourceSelectListControl(m_pcPanel.get(), LIST_RECT, cSelect, 0));
    CRemoteSourceState s;
    for (const char* pch : {"Mic", "", "Line"})
    {
        s.m_strName = pch;
        l->vAddState(s);
    }
    // The number is added by the list, counted from 1, and is not part of the stored name. An
    // empty name still keeps its number.
    EXPECT_EQ(vecRowTexts(*l), (std::vector<std::string>{"1. Mic", "2. ", "3. Line"}));
    EXPECT_EQ(l->strGetRowText(3), "");

    vecMouse(MOUSE_LEFT_DOWN, 100, 40);
    vecMouse(MOUSE_LEFT_UP, 100, 40);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_TRUE(bSameRef(vecSent()[0].m_cParamRef, cSelect));
    // The value sent is the row index counted from 0, so the row shown as "2. " sends 1.
    EXPECT_EQ(vecSent()[0].ulValue, 1u);
    EXPECT_EQ(l->m_nSelectedRow, 1);

    // Below the last row: nothing selected or sent, but the press still captures.
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 100, 100);
    EXPECT_EQ(l->m_bPressed, 1);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, l);
    vecMouse(MOUSE_LEFT_UP, 100, 100);
    EXPECT_TRUE(vecSent().empty());
    EXPECT_EQ(l->m_nSelectedRow, 1);

    struct Case
    {
        IRemoteEditorPanel::ERemoteEditor eEditor;
        bool bGFSeries;
        ParamRef cExpected;
    };
    // The rename reference depends on the editor and on the kind of list. The plain list uses
    // method 48 for both remotes, the GF-series list 71 or 142, and the file editor goes to the
    // core whichever list it is. The 2 in each is the index being renamed.
    const Case aCases[] = {
        {IRemoteEditorPanel::REMOTE_EDITOR_PXR, false, {7, -1, 0, 48, 2, 0}},
        {IRemoteEditorPanel::REMOTE_EDITOR_HB6, false, {7, -1, 0, 48, 2, 0}},
        {IRemoteEditorPanel::REMOTE_EDITOR_PXR, true, {7, -1, 0, 71, 2, 0}},
        {IRemoteEditorPanel::REMOTE_EDITOR_HB6, true, {7, -1, 0, 142, 2, 0}},
        {IRemoteEditorPanel::REMOTE_EDITOR_REMOTE_FILE,
         false,
         {PARAMREF_CORE, 0, 0, CORE_METHOD_SOURCE_ITEM_NAME, 2, 0}},
        {IRemoteEditorPanel::REMOTE_EDITOR_REMOTE_FILE,
         true,
         {PARAMREF_CORE, 0, 0, CORE_METHOD_SOURCE_ITEM_NAME, 2, 0}},
    };
    for (const Case& c : aCases)
    {
        m_pcEditor->m_eEditor = c.eEditor;
        CSourceSelectListControl plain(m_pcPanel.get(), LIST_RECT, cSelect, 0);
        CGFSeriesSourceSelectListControl gf(m_pcPanel.get(), LIST_RECT, cSelect, 0);
        // Both operands are lvalues and one class derives from the other, so this binds to the
        // list itself without a copy. The GF-series answer then depends on virtual dispatch.
        CSourceSelectListControl& list = c.bGFSeries ? gf : plain;
        list.m_nRenameIndex = 2;
        EXPECT_TRUE(bSameRef(list.cGetRenameRef(), c.cExpected)) << c.eEditor << " " << c.bGFSeries;
    }
}

TEST_F(ListTest, SourceStateRenameOpensOverTheRowWithTheNameAndPostsRedraws)
{
    vHost();
    m_pcEditor->m_eEditor = IRemoteEditorPanel::REMOTE_EDITOR_PXR;
    auto* l =
        pcAdd(new CSourceSelectListControl(m_pcPanel.get(), LIST_RECT, ParamRef{7, -1, 0, 44, 0, 0}, 0));
    CRemoteSourceState s;
    s.m_strName = "Mic";
    l->vAddState(s);
    s.m_strName = "Line";
    l->vAddState(s);
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 40);
    CInPlaceTextField* f = pcOpenField();
    ASSERT_NE(f, nullptr);
    // The name alone: with its number the name would grow a number at every rename.
    EXPECT_EQ(f->strGetText(), "Line");
    EXPECT_EQ(l->m_nRenameIndex, 1);
    EXPECT_EQ(l->m_bEditing, 1);
    // Drops what the double click sent, so that the single command expected below is the rename.
    vForget();
    m_cPlatform.vClearMessages();
    vTypeAndReturn("Playback");
    ASSERT_EQ(vecSent().size(), 1u);
    // The extra value 1 is the index of the renamed state, the same as m_nRenameIndex above.
    EXPECT_TRUE(bSameRef(vecSent()[0].m_cParamRef, ParamRef{7, -1, 0, 48, 1, 0}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "Playback");
    // Other panel rects may be redrawn too, so it is enough that one message carries the list's
    // rect. The rect is tested for null before it is read.
    bool bListRedrawn = false;
    for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT))
        bListRedrawn = bListRedrawn || (m.pcRect() && *m.pcRect() == l->m_cRect);
    EXPECT_TRUE(bListRedrawn);

    // Escape leaves everything as it was.
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 25);
    // Forgets what opening the field sent, so the check below sees only what Escape causes.
    vForget();
    ASSERT_NE(pcOpenField(), nullptr);
    QTest::keyClick(pcOpenField(), Qt::Key_Escape);
    vSettle();
    EXPECT_TRUE(vecSent().empty());
}

class PageListTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        m_pcEditor->m_eEditor = IRemoteEditorPanel::REMOTE_EDITOR_PXR;
        // The list has no rows of its own; it asks the device. Method 10 holds the number of
        // items, method 11 the name of the item given by the first extra value, and method 9 the
        // selected item.
        vSetValue(ParamRef{7, -1, 0, 10, 0, 0}, PVT_INTEGER, 3);
        for (int i = 0; i < 3; ++i)
            m_pcDevice->vSet(ParamRef{7, -1, 0, 11, i, 0}, PVT_TEXT, 0,
                             ("Page " + std::to_string(i)).c_str());
        // The remote selects the item the list asks for.
        m_pcDevice->m_fnAccept = [this](CParamValue& v)
        {
            // Method 49 asks for a move, and the remote's answer is a new selection in method 9. A
            // drag depends on this: the list compares the pointer with the selected item, so the
            // selection must follow before the next row is reached.
            if (v.m_cParamRef.ulMthd == 49)
                vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, v.ulValue);
        };
        m_pcList = pcAdd(new CPXRPageListControl(m_pcPanel.get(), LIST_RECT, ParamRef{7, -1, 0, 9, 0, 0}, 0));
    }
    CPXRPageListControl* m_pcList = nullptr;
};

TEST_F(PageListTest, RowsComeFromTheRemoteAndADragSwapsOneItemAtATime)
{
    // Starting on item 2 makes the press on row 0 a real change of selection, which has to be
    // sent.
    vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 2);
    EXPECT_EQ(vecRowTexts(*m_pcList), (std::vector<std::string>{"1. Page 0", "2. Page 1", "3. Page 2"}));
    vecMouse(MOUSE_LEFT_DOWN, 100, 25);
    vecMouse(MOUSE_MOVE, 100, 30);
    vecMouse(MOUSE_MOVE, 100, 40);
    vecMouse(MOUSE_MOVE, 100, 45);
    vecMouse(MOUSE_MOVE, 100, 55);
    vecMouse(MOUSE_LEFT_UP, 100, 55);
    std::vector<std::pair<int32_t, uint32_t>> vecCommands;
    for (const CParamValue& v : vecSent())
        vecCommands.push_back({v.m_cParamRef.ulMthd, v.ulValue});
    // The press at 25 sends method 9 with item 0. The move to 30 stays in row 0, 40 enters row 1,
    // 45 stays there and 55 enters row 2, which gives two commands of method 49, with 1 and 2.
    EXPECT_EQ(vecCommands, (std::vector<std::pair<int32_t, uint32_t>>{{9, 0}, {49, 1}, {49, 2}}));
    EXPECT_EQ(m_pcList->m_nSelectedRow, 2);
}

TEST_F(PageListTest, RenameOnlyOverTheSelectedRowAndUnavailableItemsInYellow)
{
    vHost();
    vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 1);
    // y 25 is row 0 while item 1 is selected, so no field opens. The second double click, at y 40,
    // is on the selected row.
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 25);
    EXPECT_EQ(pcOpenField(), nullptr);
    vecMouse(MOUSE_DOUBLE_CLICK, 100, 40);
    ASSERT_NE(pcOpenField(), nullptr);
    // The name alone, without the number: the row itself reads "2. Page 1".
    EXPECT_EQ(pcOpenField()->strGetText(), "Page 1");
    vForget();
    vTypeAndReturn("Lobby");
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_TRUE(bSameRef(vecSent()[0].m_cParamRef, ParamRef{7, -1, 0, 8, 1, 0}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "Lobby");

    m_pcEditor->m_setUnavailable = {1};
    CRecordingContext rec;
    m_pcList->vDraw(rec, m_pcList->m_cRect);
    const std::vector<CDrawCall> vecTexts = rec.vecGetCalls(EDrawOp::Text);
    ASSERT_EQ(vecTexts.size(), 3u);
    EXPECT_EQ(m_pcList->m_nSelectedRow, 1);
    // Blue tells the colours apart: white text has it at 1, yellow at 0 with green still at 1.
    EXPECT_EQ(vecTexts[0].cState.cFill.dBlue, 1.0);
    // Yellow also when selected.
    EXPECT_EQ(vecTexts[1].cState.cFill.dBlue, 0.0);
    EXPECT_EQ(vecTexts[1].cState.cFill.dGreen, 1.0);
}

// ---------------------------------------------------------------- GF-series lists

TEST_F(ListTest, SourcesEnabledRowsNameOutputAndSource)
{
    pcAddDevice(11, "GF");
    struct Case
    {
        int32_t lKind;
        int32_t lIndex;
        std::string strSource;
    };
    // The index is not used alike by the kinds: kind 1 with index 3 and kind 2 with index 1 both
    // read "In 3", and kind 4 counts from 1. An unknown kind, 9, leaves the name empty but keeps
    // the rest of the row.
    const Case aCases[] = {
        {0, 0, "Unused Source"},
        {1, 3, "In 3"},
        {2, 1, "In 3"},
        {3, 4, "Dante - Net 4"},
        {4, 0, "Failover Channel 1"},
        {5, 6, "Input Proc. - Proc 6"},
        {9, 0, ""},
    };
    for (const Case& c : aCases)
    {
        CGFSeriesSourcesEnabledListControl l(m_pcPanel.get(), LIST_RECT, ParamRef{}, 0);
        l.vAddTarget(cTarget(11, 1, 0, c.lKind, c.lIndex));
        // Channel and source are counted from 1 in the text, so indexes 1 and 0 in the target read
        // "Ch 2" and "Source 1".
        EXPECT_EQ(l.strGetRowText(0), "1. GF - Ch 2 - Source 1: From " + c.strSource) << c.lKind;
    }
    CGFSeriesSourcesEnabledListControl l(m_pcPanel.get(), LIST_RECT, ParamRef{}, 0);
    l.vAddTarget(cTarget(12, 1, 0));
    EXPECT_EQ(l.strGetRowText(0), "1. Device Unavailable");
    // Membership ignores the source words.
    EXPECT_TRUE(l.bHasTarget(cTarget(12, 1, 0, 3, 7)));
    EXPECT_FALSE(l.bHasTarget(cTarget(12, 1, 1)));
    EXPECT_FALSE(l.bHasTarget(cTarget(11, 1, 0)));
}

TEST_F(ListTest, ChannelTreeBuildsADevicesNodesOnceAndTogglesThem)
{
    CNamedDevice* d = pcAddDevice(11, "GF", 2, 4);
    // Modules are shown by slot number as it stands, so slots 1 and 3 give "Module 1" and "Module
    // 3", while channel index 0 is shown as "Ch 1".
    d->m_setModuleSlots = {1, 3};
    pcAddDevice(12, "Bare", 0, 2);
    auto* t = pcAdd(new CGFSeriesDSPChannelListControl(m_pcPanel.get(), {10, 20, 210, 320},
                                                       ParamRef{7, -1, 0, 72, 0, 0}, 0));
    t->vAddTarget(cTarget(11, 1, 0));
    t->vAddTarget(cTarget(11, 1, 2));
    t->vAddTarget(cTarget(11, 3, 0)); // module in slot 1: channel 1 + 2 inputs
    t->vAddTarget(cTarget(11, 9, 0)); // no such channel or module: not added
    t->vAddTarget(cTarget(12, 2, 0)); // no module loaded: not added
    t->vAddTarget(cTarget(13, 0, 0)); // unknown device
    std::vector<std::string> vecItems;
    // Walks the items whether or not they are open, with the depth written as leading spaces. The
    // first target of a device brings in its whole set of channels and modules, so "Ch 1" and
    // "Module 3" are there without a source. "Bare" has no inputs and so no "Input Processing".
    for (int32_t i = 0; i < t->nGetItemCount(); ++i)
        vecItems.push_back(std::string(t->pcGetItem(i)->m_nDepth, ' ') +
                           t->strGetRowText(static_cast<uint32_t>(i)));
    EXPECT_EQ(vecItems,
              (std::vector<std::string>{"GF", " Input Processing", "  Ch 1", "  Ch 2", "   Source 1",
                                        "   Source 3", " Output Modules", "  Module 1", "   Source 1",
                                        "  Module 3", "Bare", " Output Modules"}));
    // Only the devices show at first.
    EXPECT_EQ(vecRowTexts(*t), (std::vector<std::string>{"GF", "Bare"}));
    // Item 5 is "Source 3" in the list above, counting from 0. The search finds it although its
    // parents are closed.
    EXPECT_EQ(t->nFindItem(cTarget(11, 1, 2)), 5);
    EXPECT_EQ(t->nFindItem(cTarget(11, 1, 1)), -1);

    // Rows: 0 at 22-36, 1 at 36-50, ...; a click toggles and tells the owner (extra 1 = 0).
    vecMouse(MOUSE_LEFT_DOWN, 100, 25);
    vecMouse(MOUSE_LEFT_UP, 100, 25);
    EXPECT_EQ(vecRowTexts(*t),
              (std::vector<std::string>{"GF", "Input Processing", "Output Modules", "Bare"}));
    vecMouse(MOUSE_LEFT_DOWN, 100, 40);
    vecMouse(MOUSE_LEFT_UP, 100, 40);
    // With "Input Processing" open, "Ch 2" is row 3 at 64-78, so y 68 opens it. Its sources then
    // follow as rows 4 and 5, which puts "Source 3" at 92-106, where y 95 falls.
    vecMouse(MOUSE_LEFT_DOWN, 100, 68);
    vecMouse(MOUSE_LEFT_UP, 100, 68);
    EXPECT_EQ(vecRowTexts(*t), (std::vector<std::string>{"GF", "Input Processing", "Ch 1", "Ch 2", "Source 1",
                                                         "Source 3", "Output Modules", "Bare"}));
    // The toggles above told the owner too; forgetting them leaves only the click on the source.
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 100, 95); // "Source 3"
    vecMouse(MOUSE_LEFT_UP, 100, 95);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_TRUE(bSameRef(vecSent()[0].m_cParamRef, ParamRef{7, -1, 0, 72, 1, 0}));
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_ONOFF);
    EXPECT_EQ(vecSent()[0].ulValue, 1u);
    EXPECT_EQ(t->cGetSelectedTarget(), cTarget(11, 1, 2));
    // This is the channel the source belongs to, index 1 for "Ch 2", not the number of the source,
    // which is 2 in the target.
    EXPECT_EQ(t->nGetSelectedSourceChannel(), 1);
    EXPECT_EQ(t->pcGetSelectedDevice(), d);

    // Collapsing the device hides everything under it; reopening shows the groups closed.
    vecMouse(MOUSE_LEFT_DOWN, 100, 25);
    vecMouse(MOUSE_LEFT_UP, 100, 25);
    EXPECT_EQ(vecRowTexts(*t), (std::vector<std::string>{"GF", "Bare"}));
    vecMouse(MOUSE_LEFT_DOWN, 100, 25);
    vecMouse(MOUSE_LEFT_UP, 100, 25);
    EXPECT_EQ(vecRowTexts(*t),
              (std::vector<std::string>{"GF", "Input Processing", "Output Modules", "Bare"}));
    // The selection is now on the device row, which is no source, so there is no channel to give.
    EXPECT_EQ(t->nGetSelectedSourceChannel(), -1);

    // A click on the line two rows share acts on both, in order: "Input Processing" opens, then the
    // row below it, now "Ch 1", is selected (it has no children to open).
    vecMouse(MOUSE_LEFT_DOWN, 100, 50);
    vecMouse(MOUSE_LEFT_UP, 100, 50);
    EXPECT_EQ(vecRowTexts(*t),
              (std::vector<std::string>{"GF", "Input Processing", "Ch 1", "Ch 2", "Output Modules", "Bare"}));
    EXPECT_EQ(t->m_nSelectedRow, 2);
    EXPECT_EQ(t->strGetRowText(static_cast<uint32_t>(t->nGetItemOfRow(2))), "Ch 1");

    t->vRemoveAllItems();
    EXPECT_EQ(t->ulGetRowCount(), 0u);
    // Nothing of the old selection may be left after the items are gone: no item, and a default
    // target.
    EXPECT_EQ(t->pcGetSelectedItem(), nullptr);
    EXPECT_EQ(t->cGetSelectedTarget(), CRemoteParamTarget{});
}

} // namespace
