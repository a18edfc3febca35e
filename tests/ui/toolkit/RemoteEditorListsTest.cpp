// The lists of the wall-remote editors: the touch remote's pages (device requests), the remote file's
// pages and the items of its selected page (core requests on the core's own file), and the user list
// of either. Rows, user boxes, gestures and in-place renames.

#include "ListTestSupport.h"

#include "core/CoreMethods.h"
#include "graphics/RecordingContext.h"
#include "model/ModelObjectFactory.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteFileUser.h"
#include "model/RemotePresetRecallItemData.h"
#include "platform/UserPinValueFormatter.h"
#include "ui/toolkit/HB6PageListControl.h"
#include "ui/toolkit/HB6TimedPresetListControl.h"
#include "ui/toolkit/RemoteBasicPageListControl.h"
#include "ui/toolkit/RemotePageListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/UserListControl.h"

namespace
{

const CXPRect PAGE_LIST_RECT{10, 20, 210, 120};
// Rows of PAGE_LIST_RECT at scale 1: 14 high from 22, from 11 to 209 (no scroll bar for 6 rows).
CXPPoint cInPageRow(int32_t nRow, int32_t x = 60)
{
    return CXPPoint{x, 22 + 14 * nRow + 7};
}

// The rectangles a call fills or strokes, as the recording holds them.
std::vector<CGfxRect> vecRecordedRects(const std::vector<CDrawCall>& vecCalls)
{
    std::vector<CGfxRect> v;
    for (const CDrawCall& c : vecCalls)
        for (const CPathElement& e : c.vecPath)
            if (e.eType == EPathElement::Rect && e.vecArgs.size() == 4)
                v.push_back(CGfxRect{e.vecArgs[0], e.vecArgs[1], e.vecArgs[2], e.vecArgs[3]});
    return v;
}

bool bHasRecordedRect(const std::vector<CGfxRect>& v, double x, double y, double w, double h)
{
    return std::any_of(v.begin(), v.end(),
                       [&](const CGfxRect& r)
                       { return r.x == x && r.y == y && r.width == w && r.height == h; });
}

std::vector<std::string> vecPageListRows(CScrollableListControl& l)
{
    std::vector<std::string> v;
    for (uint32_t i = 0; i < l.ulGetRowCount(); ++i)
        v.push_back(l.strGetRowText(i));
    return v;
}

struct SPageListGesture
{
    int32_t nType;
    CXPPoint cPoint;
};

// ---------------------------------------------------------------- the touch remote's page list

class HB6PageListTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        m_pcEditor->m_eEditor = IRemoteEditorPanel::REMOTE_EDITOR_HB6;
        vSetValue(ParamRef{7, -1, 0, 10, 0, 0}, PVT_INTEGER, 5);
        vSetValue(ParamRef{7, -1, 0, 56, 0, 0}, PVT_INTEGER, 3);
        vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 0);
        for (int i = 0; i < 5; ++i)
            m_pcDevice->vSet(ParamRef{7, -1, 0, 11, i, 0}, PVT_TEXT, 0,
                             ("Pane " + std::to_string(i)).c_str());
        // The remote selects the page a move names.
        m_pcDevice->m_fnAccept = [this](CParamValue& v)
        {
            if (v.m_cParamRef.ulMthd == 49)
                vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, v.ulValue);
        };
        m_pcList =
            pcAdd(new CHB6PageListControl(m_pcPanel.get(), PAGE_LIST_RECT, ParamRef{7, -1, 0, 9, 0, 0}, 0));
    }
    void vGestures(const std::vector<SPageListGesture>& v)
    {
        for (const SPageListGesture& g : v)
            vecMouse(g.nType, g.cPoint.x, g.cPoint.y);
    }
    // What reached the remote: method, extra data 1 and 2, value.
    std::vector<std::array<int64_t, 4>> vecCommands() const
    {
        std::vector<std::array<int64_t, 4>> v;
        for (const CParamValue& c : vecSent())
            v.push_back({c.m_cParamRef.ulMthd, c.m_cParamRef.ulExData1, c.m_cParamRef.ulExData2, c.ulValue});
        return v;
    }

    CHB6PageListControl* m_pcList = nullptr;
};

TEST_F(HB6PageListTest, ConstructionDefaultsAndRows)
{
    EXPECT_EQ(m_pcList->m_cTextColour.ulGetARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(m_pcList->m_cBorderColour.ulGetARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(m_pcList->m_cBackgroundColour.ulGetARGB(), 0xFF000000u);
    EXPECT_EQ(m_pcList->m_cSelectionColour.ulGetARGB(), 0xFF811B50u);
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
    EXPECT_EQ(m_pcList->m_bPressed, 0);
    EXPECT_EQ(m_pcList->strGetRowText(0), "1. Pane 0");
    EXPECT_EQ(m_pcList->strGetRowText(4), "5. Pane 4");
    EXPECT_EQ(m_pcList->ulGetRowCount(), 5u);

    // A remote that reports more pages or users than it can hold is not believed.
    vSetValue(ParamRef{7, -1, 0, 10, 0, 0}, PVT_INTEGER, 0xFFFFFFFFu);
    vSetValue(ParamRef{7, -1, 0, 56, 0, 0}, PVT_INTEGER, 4000);
    EXPECT_EQ(m_pcList->ulGetRowCount(), 100u);
    EXPECT_EQ(m_pcList->ulGetUserCount(), 10u);
}

TEST_F(HB6PageListTest, UserBoxesStandAtTheRightEndAndTheTextPartStopsBeforeThem)
{
    struct Case
    {
        uint32_t ulUsers;
        int32_t nTextRight;
        std::vector<std::pair<int32_t, int32_t>> vecBoxes; // left, right of users 0..n-1
    };
    const Case aCases[] = {
        {0, 208, {}},
        {1, 194, {{194, 208}}},
        {3, 166, {{166, 180}, {180, 194}, {194, 208}}},
    };
    for (const Case& k : aCases)
    {
        SCOPED_TRACE(k.ulUsers);
        vSetValue(ParamRef{7, -1, 0, 56, 0, 0}, PVT_INTEGER, k.ulUsers);
        const CXPRect rRow = m_pcList->cGetRowRect(3);
        EXPECT_EQ(rRow.right, k.nTextRight);
        EXPECT_EQ(rRow.left, 11);
        EXPECT_EQ(rRow.top, 64);
        EXPECT_EQ(rRow.bottom, 78);
        for (uint32_t u = 0; u < k.ulUsers; ++u)
        {
            const CXPRect b = m_pcList->cGetUserBoxRect(3, u);
            EXPECT_EQ(std::make_pair(b.left, b.right), k.vecBoxes[u]) << "user " << u;
            EXPECT_EQ(b.top, 64);
            EXPECT_EQ(b.bottom, 78);
        }
    }
}

TEST_F(HB6PageListTest, GesturesSelectToggleAndMovePages)
{
    struct Case
    {
        const char* pchName;
        std::vector<SPageListGesture> vecGestures;
        std::vector<std::array<int64_t, 4>> vecExpected;
        int32_t nSelected;
    };
    const Case aCases[] = {
        // The second box of row 4 (user 1, x 180..194): select the page first, then toggle.
        {"box of user 1 in row 4",
         {{MOUSE_LEFT_DOWN, cInPageRow(4, 187)}, {MOUSE_LEFT_UP, cInPageRow(4, 187)}},
         {{9, 0, 0, 4}, {62, 4, 1, 1}},
         4},
        // (The core passes the second selection of page 4 on to nobody: it holds already.)
        {"the same box twice restores it",
         {{MOUSE_LEFT_DOWN, cInPageRow(4, 187)},
          {MOUSE_LEFT_UP, cInPageRow(4, 187)},
          {MOUSE_LEFT_DOWN, cInPageRow(4, 187)},
          {MOUSE_LEFT_UP, cInPageRow(4, 187)}},
         {{9, 0, 0, 4}, {62, 4, 1, 1}, {62, 4, 1, 0}},
         4},
        {"press on row 2, drag over rows 3 and 4",
         {{MOUSE_LEFT_DOWN, cInPageRow(2)},
          {MOUSE_MOVE, cInPageRow(2)},
          {MOUSE_MOVE, cInPageRow(3)},
          {MOUSE_MOVE, cInPageRow(3)},
          {MOUSE_MOVE, cInPageRow(4)},
          {MOUSE_LEFT_UP, cInPageRow(4)}},
         {{9, 0, 0, 2}, {49, 0, 0, 3}, {49, 0, 0, 4}},
         4},
        // Over the boxes a drag hits no row.
        {"drag over the boxes moves nothing",
         {{MOUSE_LEFT_DOWN, cInPageRow(1)},
          {MOUSE_MOVE, cInPageRow(3, 170)},
          {MOUSE_LEFT_UP, cInPageRow(3, 170)}},
         {{9, 0, 0, 1}},
         1},
        {"a move without a press moves nothing", {{MOUSE_MOVE, cInPageRow(3)}}, {}, 0},
        {"a press below the rows selects nothing",
         {{MOUSE_LEFT_DOWN, CXPPoint{60, 110}}, {MOUSE_LEFT_UP, CXPPoint{60, 110}}},
         {},
         0},
    };
    for (const Case& k : aCases)
    {
        SCOPED_TRACE(k.pchName);
        vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 0);
        m_pcDevice->m_mapValues.erase(ParamRef{7, -1, 0, 62, 4, 1});
        m_pcList->m_nSelectedRow = 0;
        vForget();
        vGestures(k.vecGestures);
        EXPECT_EQ(vecCommands(), k.vecExpected);
        EXPECT_EQ(m_pcList->m_nSelectedRow, k.nSelected);
        EXPECT_EQ(m_pcList->m_bPressed, 0);
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    }
}

TEST_F(HB6PageListTest, DrawsRowsBoxesAndUnavailablePagesInYellow)
{
    vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 2);
    vSetValue(ParamRef{7, -1, 0, 62, 1, 2}, PVT_ONOFF, 1);
    m_pcEditor->m_setUnavailable = {3};
    CRecordingContext rec;
    m_pcList->vDraw(rec, m_pcList->m_cRect);
    EXPECT_EQ(m_pcList->m_nSelectedRow, 2);

    const std::vector<CDrawCall> vecTexts = rec.vecGetCalls(EDrawOp::Text);
    ASSERT_EQ(vecTexts.size(), 5u);
    EXPECT_EQ(vecTexts[0].strText, "1. Pane 0");
    EXPECT_EQ(vecTexts[3].strText, "4. Pane 3");
    EXPECT_EQ(vecTexts[0].cFont.strFamily, "Oxygen");
    EXPECT_EQ(vecTexts[2].cState.cFill.dBlue, 1.0); // white, selected
    EXPECT_EQ(vecTexts[3].cState.cFill.dBlue, 0.0); // yellow
    EXPECT_EQ(vecTexts[3].cState.cFill.dRed, 1.0);
    EXPECT_EQ(vecTexts[3].cState.cFill.dGreen, 1.0);

    // Three boxes a row; user 2 of page 1 (box 194..208 of row 1, 36..50) filled inset by 2.
    const std::vector<CGfxRect> vecStroked = vecRecordedRects(rec.vecGetCalls(EDrawOp::StrokePath));
    for (int nRow = 0; nRow < 5; ++nRow)
        for (int u = 0; u < 3; ++u)
            EXPECT_TRUE(bHasRecordedRect(vecStroked, 166 + 14 * u, 22 + 14 * nRow, 14, 14))
                << nRow << "/" << u;
    const std::vector<CGfxRect> vecFilled = vecRecordedRects(rec.vecGetCalls(EDrawOp::FillPath));
    EXPECT_TRUE(bHasRecordedRect(vecFilled, 196, 38, 10, 10));
    EXPECT_FALSE(bHasRecordedRect(vecFilled, 182, 38, 10, 10));
    // The selection fill of row 2.
    EXPECT_TRUE(bHasRecordedRect(vecFilled, 12.5, 50.5, 195, 13));

    // Hidden: nothing at all.
    m_pcList->vSetVisible(false);
    CRecordingContext recHidden;
    m_pcList->vDraw(recHidden, m_pcList->m_cRect);
    EXPECT_TRUE(recHidden.vecGetCalls(EDrawOp::Text).empty());
}

TEST_F(HB6PageListTest, RenameOpensOverTheSelectedRowAndCommitsTheEditRow)
{
    vHost();
    vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 1);
    // Outside the selected row (and over a box of it): no field.
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(3).y);
    vecMouse(MOUSE_DOUBLE_CLICK, 187, cInPageRow(1).y);
    EXPECT_EQ(pcOpenField(), nullptr);

    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(1).y);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "Pane 1");
    EXPECT_EQ(m_pcList->strGetRenamedPageName(), "Pane 1");
    EXPECT_NE(dynamic_cast<HB6PageListControlDelegate*>(m_pcList->m_pEditDelegateHolder.get()), nullptr);
    // The field covers the text part of the row grown by 1.
    const QRect g = pcOpenField()->geometry();
    EXPECT_EQ(g.left(), 10);
    EXPECT_EQ(g.top(), 35);
    EXPECT_EQ(g.right() + 1, 167);

    // Another page is selected before editing ends: the new name still goes to the edited row.
    vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 3);
    vForget();
    m_cPlatform.vClearMessages();
    vTypeAndReturn("Foyer");
    EXPECT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{8, 1, 0, 0}}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "Foyer");
    bool bListRedrawn = false;
    for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT))
        bListRedrawn = bListRedrawn || (m.pcRect() && *m.pcRect() == m_pcList->m_cRect);
    EXPECT_TRUE(bListRedrawn);
    EXPECT_EQ(pcOpenField(), nullptr);

    // Escape: no commit.
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(3).y);
    ASSERT_NE(pcOpenField(), nullptr);
    vForget();
    QTest::keyClick(pcOpenField(), Qt::Key_Escape);
    vSettle();
    EXPECT_TRUE(vecSent().empty());
    EXPECT_EQ(pcOpenField(), nullptr);
}

TEST_F(HB6PageListTest, NoFieldWithoutAPageToRename)
{
    vHost();
    vSetValue(ParamRef{7, -1, 0, 10, 0, 0}, PVT_INTEGER, 0);
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(0).y);
    m_pcList->vBeginRename();
    EXPECT_EQ(pcOpenField(), nullptr);
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
}

// ---------------------------------------------------------------- the remote file's lists

// The core's own wall-remote file: three pages, two users, items on page 1.
class RemoteFileListTest : public ListTest
{
protected:
    RemoteFileListTest() : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)) {}
    ~RemoteFileListTest() override { pcSetCoreObjectFactory(m_pcPreviousObjects); }

    void SetUp() override
    {
        ListTest::SetUp();
        ASSERT_NE(m_pcCore->m_pRemoteFile, nullptr);
        CRemoteFile& f = file();
        f.m_vecUsers.push_back(new CRemoteFileUser("Ann", 123456, 0));
        f.m_vecUsers.push_back(new CRemoteFileUser("Bob", 1, 0));
        for (const char* pch : {"Lobby", "Hall", "Bar"})
        {
            auto* p = new CRemoteFileBasicPage(pch);
            p->m_lUserAccess = 1;
            f.m_vecPages.push_back(p);
        }
        for (const char* pch : {"Dinner", "Dance", "Late"})
            page(1).m_vecItems.push_back(new CRemotePresetRecallItemData(pch, 0xFF00FF00));
        m_pcPages = pcAdd(
            new CRemotePageListControl(m_pcPanel.get(), PAGE_LIST_RECT,
                                       ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SELECT_PAGE, 0, 0}, 0));
        m_pcItems = pcAdd(
            new CRemoteBasicPageListControl(m_pcPanel.get(), CXPRect{10, 200, 210, 300},
                                            ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SELECT_ITEM, 0, 0}, 0));
    }

    CRemoteFile& file() { return *m_pcCore->m_pRemoteFile; }
    CRemoteFileBasicPage& page(uint32_t n)
    {
        return *static_cast<CRemoteFileBasicPage*>(file().m_vecPages[n]);
    }
    std::vector<std::string> vecPageNames()
    {
        std::vector<std::string> v;
        for (CRemoteFileBasePage* p : file().m_vecPages)
            v.push_back(p->m_strName);
        return v;
    }
    std::vector<std::string> vecItemNames(uint32_t n)
    {
        std::vector<std::string> v;
        for (CRemoteControlItemData* p : page(n).m_vecItems)
            v.push_back(p->m_strName);
        return v;
    }
    // The user list tests use the place of the page lists.
    void vHidePageLists()
    {
        m_pcPages->vSetVisible(false);
        m_pcItems->vSetVisible(false);
    }
    CXPPoint cInItemRow(int32_t nRow) { return CXPPoint{60, 202 + 14 * nRow + 7}; }

    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CRemotePageListControl* m_pcPages = nullptr;
    CRemoteBasicPageListControl* m_pcItems = nullptr;
};

TEST_F(RemoteFileListTest, RowsAndBoxesComeFromTheCoresFile)
{
    EXPECT_EQ(vecPageListRows(*m_pcPages), (std::vector<std::string>{"1. Lobby", "2. Hall", "3. Bar"}));
    EXPECT_EQ(m_pcPages->ulGetUserCount(), 2u);
    EXPECT_EQ(m_pcPages->cGetRowRect(0).right, 209 - 29);
    EXPECT_EQ(m_pcItems->ulGetRowCount(), 0u); // page 0 has no items

    m_pcCore->m_ulSelectedRemotePage = 1;
    EXPECT_EQ(vecPageListRows(*m_pcItems), (std::vector<std::string>{"1. Dinner", "2. Dance", "3. Late"}));
    // The item rows have no boxes: the whole base row.
    EXPECT_EQ(m_pcItems->cGetRowRect(0).right, 209);

    // A selected page past the end: no items. A file without users: no boxes, the row less 1.
    m_pcCore->m_ulSelectedRemotePage = 3;
    EXPECT_EQ(m_pcItems->ulGetRowCount(), 0u);
    EXPECT_EQ(CRemoteBasicPageListControl::nGetRemotePageItemCount(), 0);
    for (CRemoteFileUser* p : file().m_vecUsers)
        delete p;
    file().m_vecUsers.clear();
    EXPECT_EQ(m_pcPages->ulGetUserCount(), 0u);
    EXPECT_EQ(m_pcPages->cGetRowRect(0).right, 208);
}

TEST_F(RemoteFileListTest, PressingABoxSelectsThePageAndTogglesTheUser)
{
    // Row 2, user 1's box: 194..208.
    vecMouse(MOUSE_LEFT_DOWN, 200, cInPageRow(2).y);
    vecMouse(MOUSE_LEFT_UP, 200, cInPageRow(2).y);
    EXPECT_EQ(m_pcCore->m_ulSelectedRemotePage, 2u);
    EXPECT_EQ(page(2).m_lUserAccess, 3);
    // User 0's bit is set: the press clears it.
    vecMouse(MOUSE_LEFT_DOWN, 187, cInPageRow(2).y);
    vecMouse(MOUSE_LEFT_UP, 187, cInPageRow(2).y);
    EXPECT_EQ(page(2).m_lUserAccess, 2);
    EXPECT_EQ(page(0).m_lUserAccess, 1);
}

TEST_F(RemoteFileListTest, DraggingWalksThePageAndTheItemThroughTheList)
{
    vecMouse(MOUSE_LEFT_DOWN, 60, cInPageRow(0).y);
    vecMouse(MOUSE_MOVE, 60, cInPageRow(1).y);
    vecMouse(MOUSE_MOVE, 60, cInPageRow(2).y);
    vecMouse(MOUSE_LEFT_UP, 60, cInPageRow(2).y);
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"Hall", "Bar", "Lobby"}));
    EXPECT_EQ(m_pcCore->m_ulSelectedRemotePage, 2u);

    m_pcCore->m_ulSelectedRemotePage = 0; // "Hall", with the items
    vecMouse(MOUSE_LEFT_DOWN, 60, cInItemRow(2).y);
    vecMouse(MOUSE_MOVE, 60, cInItemRow(1).y);
    vecMouse(MOUSE_MOVE, 60, cInItemRow(0).y);
    vecMouse(MOUSE_LEFT_UP, 60, cInItemRow(0).y);
    EXPECT_EQ(vecItemNames(0), (std::vector<std::string>{"Late", "Dinner", "Dance"}));
    EXPECT_EQ(m_pcCore->m_ulSelectedPageItem, 0u);
}

TEST_F(RemoteFileListTest, RenamesLandOnTheEditedRowEvenWhenTheSelectionMovedOn)
{
    vHost();
    // A double click on an unselected row selects it with its first press, then opens the field.
    vecMouse(MOUSE_LEFT_DOWN, 60, cInPageRow(1).y);
    vecMouse(MOUSE_LEFT_UP, 60, cInPageRow(1).y);
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(1).y);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "Hall");
    EXPECT_NE(dynamic_cast<RemotePageListControlDelegate*>(m_pcPages->m_pEditDelegateHolder.get()), nullptr);
    // A press in the list selects another page before the end of editing runs.
    m_pcCore->m_ulSelectedRemotePage = 2;
    vTypeAndReturn("Garden");
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"Lobby", "Garden", "Bar"}));

    // An empty name changes nothing.
    m_pcCore->m_ulSelectedRemotePage = 1;
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(1).y);
    ASSERT_NE(pcOpenField(), nullptr);
    pcOpenField()->selectAll();
    QTest::keyClick(pcOpenField(), Qt::Key_Backspace);
    QTest::keyClick(pcOpenField(), Qt::Key_Return);
    vSettle();
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"Lobby", "Garden", "Bar"}));

    // The item list: the same, on the selected page's items.
    m_pcCore->m_ulSelectedPageItem = 2;
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInItemRow(2).y);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "Late");
    EXPECT_NE(dynamic_cast<RemoteBasicPageListControlDelegate*>(m_pcItems->m_pEditDelegateHolder.get()),
              nullptr);
    m_pcCore->m_ulSelectedPageItem = 0;
    vTypeAndReturn("Close");
    EXPECT_EQ(vecItemNames(1), (std::vector<std::string>{"Dinner", "Dance", "Close"}));

    // Escape keeps the name.
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInItemRow(0).y);
    ASSERT_NE(pcOpenField(), nullptr);
    QTest::keyClick(pcOpenField(), Qt::Key_Escape);
    vSettle();
    EXPECT_EQ(vecItemNames(1), (std::vector<std::string>{"Dinner", "Dance", "Close"}));
}

// In a side panel a click elsewhere leaves the field open: a rename begun on another row first hands
// the name typed so far to the row it was typed for, and the new field edits its own row.
TEST_F(RemoteFileListTest, ARenameBegunOnAnotherRowKeepsTheNameTypedForTheFirst)
{
    vHost();
    m_pcCore->m_ulSelectedRemotePage = 1;
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(1).y);
    ASSERT_NE(pcOpenField(), nullptr);
    pcOpenField()->selectAll();
    QTest::keyClicks(pcOpenField(), "Garden");
    vecMouse(MOUSE_LEFT_DOWN, 60, cInPageRow(2).y);
    vecMouse(MOUSE_LEFT_UP, 60, cInPageRow(2).y);
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(2).y);
    vSettle();
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"Lobby", "Garden", "Bar"}));
    ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
    EXPECT_EQ(pcOpenField()->strGetText(), "Bar");
    vTypeAndReturn("Terrace");
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"Lobby", "Garden", "Terrace"}));
}

// A rename action run before the commit of a field that a click has just ended (a quick click on a
// Rename button): the new field opens after that commit, with the new name, and committing it keeps
// that name.
TEST_F(RemoteFileListTest, ARenameActionBehindAnEndedFieldShowsTheNameItCommitted)
{
    vHost();
    m_pcCore->m_ulSelectedRemotePage = 1;
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInPageRow(1).y);
    ASSERT_NE(pcOpenField(), nullptr);
    pcOpenField()->selectAll();
    QTest::keyClicks(pcOpenField(), "Garden");
    pcOpenField()->vEndEditing(); // the press took the focus
    m_pcPages->vBeginRename();    // the button's release, in the same turn of the event loop
    vSettle();
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"Lobby", "Garden", "Bar"}));
    ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
    EXPECT_EQ(pcOpenField()->strGetText(), "Garden");
    QTest::keyClick(pcOpenField(), Qt::Key_Return);
    vSettle();
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"Lobby", "Garden", "Bar"}));
}

TEST_F(RemoteFileListTest, NoFieldOverAnEmptyItemList)
{
    vHost();
    m_pcCore->m_ulSelectedRemotePage = 0;
    vecMouse(MOUSE_DOUBLE_CLICK, 60, cInItemRow(0).y);
    EXPECT_EQ(pcOpenField(), nullptr);
    m_pcCore->m_ulSelectedRemotePage = 5;
    m_pcItems->vBeginRename();
    m_pcPages->vBeginRename();
    EXPECT_EQ(pcOpenField(), nullptr);
}

// ---------------------------------------------------------------- the user list

const CXPRect USER_LIST_RECT{0, 0, 300, 100};

TEST_F(RemoteFileListTest, UserCellsSplitTheRowInHalves)
{
    auto* l = pcAdd(new CUserListControl(m_pcPanel.get(), USER_LIST_RECT,
                                         ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SELECT_USER, 0, 0}, 0));
    // Rows from 1 to 299: the name from 0 to 150, the PIN from 150 to 300, a unit above and below.
    EXPECT_EQ(l->cGetUsernameRect(0), (CXPRect{0, 1, 150, 17}));
    EXPECT_EQ(l->cGetPINRect(0), (CXPRect{150, 1, 300, 17}));
    EXPECT_EQ(l->cGetUsernameRect(2), (CXPRect{0, 29, 150, 45}));
    // An odd width: integer halves.
    l->vSetRect(CXPRect{10, 20, 210, 120});
    EXPECT_EQ(l->cGetUsernameRect(0), (CXPRect{10, 21, 110, 37}));
    EXPECT_EQ(l->cGetPINRect(0), (CXPRect{110, 21, 210, 37}));
}

TEST_F(RemoteFileListTest, UserListShowsTheFilesUsersAndEditsTheEditedRow)
{
    vHidePageLists();
    m_pcEditor->m_eEditor = IRemoteEditorPanel::REMOTE_EDITOR_REMOTE_FILE;
    file().m_vecUsers[1]->m_lPIN = 42;
    file().m_vecUsers[0]->m_lPIN = 0;
    auto* l = pcAdd(new CUserListControl(m_pcPanel.get(), USER_LIST_RECT,
                                         ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SELECT_USER, 0, 0}, 0));
    EXPECT_EQ(l->ulGetRowCount(), 2u);
    EXPECT_EQ(l->strGetRowText(1), "2. Bob");
    EXPECT_EQ(l->strGetPIN(1), "000042");
    EXPECT_EQ(l->strGetPIN(0), "000000");
    EXPECT_EQ(l->strGetUsername(2), "");
    EXPECT_EQ(l->strGetPIN(2), "");

    // Drawing: both cells of every row, the selected row filled.
    m_pcCore->m_ulSelectedRemoteUser = 1;
    CRecordingContext rec;
    l->vDraw(rec, l->m_cRect);
    std::vector<std::string> vecTexts;
    for (const CDrawCall& c : rec.vecGetCalls(EDrawOp::Text))
        vecTexts.push_back(c.strText);
    EXPECT_EQ(vecTexts, (std::vector<std::string>{"Ann", "000000", "Bob", "000042"}));
    EXPECT_TRUE(bHasRecordedRect(vecRecordedRects(rec.vecGetCalls(EDrawOp::FillPath)), 2.5, 16.5, 295, 13));

    // A press in the bar's column (285..300) selects nothing, even without a bar.
    vecMouse(MOUSE_LEFT_DOWN, 290, 8);
    vecMouse(MOUSE_LEFT_UP, 290, 8);
    EXPECT_EQ(m_pcCore->m_ulSelectedRemoteUser, 1u);
    vecMouse(MOUSE_LEFT_DOWN, 200, 8);
    vecMouse(MOUSE_LEFT_UP, 200, 8);
    EXPECT_EQ(m_pcCore->m_ulSelectedRemoteUser, 0u);

    vHost();
    // The PIN half of the selected row: six digits at most, digits only.
    vecMouse(MOUSE_DOUBLE_CLICK, 200, 8);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "000000");
    EXPECT_NE(dynamic_cast<const UserPinValueFormatter*>(pcOpenField()->validator()), nullptr);
    EXPECT_EQ(l->m_bEditingPIN, 1);
    // Then, without finishing, the name half: the PIN field's delegate goes, the flags show the name.
    const std::weak_ptr<CEditDelegate> pFirst = l->m_pEditDelegateHolder;
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 8);
    vSettle();
    EXPECT_TRUE(pFirst.expired());
    EXPECT_EQ(l->m_bEditingName, 1);
    EXPECT_EQ(l->m_bEditingPIN, 0);
    EXPECT_NE(dynamic_cast<UserListControlDelegate*>(l->m_pEditDelegateHolder.get()), nullptr);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "Ann");
    // Another user is selected before the end of editing: the name still goes to the edited row.
    m_pcCore->m_ulSelectedRemoteUser = 1;
    vTypeAndReturn("Anna");
    EXPECT_EQ(file().m_vecUsers[0]->m_strName, "Anna");
    EXPECT_EQ(file().m_vecUsers[1]->m_strName, "Bob");

    vecMouse(MOUSE_DOUBLE_CLICK, 200, 22);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "000042");
    m_pcCore->m_ulSelectedRemoteUser = 0;
    vTypeAndReturn("12345678x");
    EXPECT_EQ(file().m_vecUsers[1]->m_lPIN, 123456);
    EXPECT_EQ(file().m_vecUsers[0]->m_lPIN, 0);

    // Escape: nothing changes.
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 8);
    ASSERT_NE(pcOpenField(), nullptr);
    QTest::keyClick(pcOpenField(), Qt::Key_Escape);
    vSettle();
    EXPECT_EQ(file().m_vecUsers[0]->m_strName, "Anna");
}

// A user's cell double-clicked while another user's field is still there (left open by a click
// elsewhere, or just ended by one): what was typed goes to the user it was typed for, and the new
// field edits its own user. It was dropped, or given to the user the new field was opened over.
TEST_F(RemoteFileListTest, AUserFieldBegunElsewhereKeepsWhatWasTypedForTheFirstUser)
{
    vHidePageLists();
    m_pcEditor->m_eEditor = IRemoteEditorPanel::REMOTE_EDITOR_REMOTE_FILE;
    pcAdd(new CUserListControl(m_pcPanel.get(), USER_LIST_RECT,
                               ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SELECT_USER, 0, 0}, 0));
    vHost();
    for (const bool bEnded : {false, true})
    {
        SCOPED_TRACE(bEnded ? "field ended by the click" : "field left open");
        file().m_vecUsers[0]->m_strName = "Ann";
        file().m_vecUsers[1]->m_strName = "Bob";
        m_pcCore->m_ulSelectedRemoteUser = 0;
        vecMouse(MOUSE_DOUBLE_CLICK, 60, 8);
        ASSERT_NE(pcOpenField(), nullptr);
        pcOpenField()->selectAll();
        QTest::keyClicks(pcOpenField(), "Anna");
        if (bEnded)
            pcOpenField()->vEndEditing();
        m_pcCore->m_ulSelectedRemoteUser = 1;
        vecMouse(MOUSE_DOUBLE_CLICK, 60, 22);
        vSettle();
        EXPECT_EQ(file().m_vecUsers[0]->m_strName, "Anna");
        EXPECT_EQ(file().m_vecUsers[1]->m_strName, "Bob");
        ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
        EXPECT_EQ(pcOpenField()->strGetText(), "Bob");
        vTypeAndReturn("Bobby");
        EXPECT_EQ(file().m_vecUsers[0]->m_strName, "Anna");
        EXPECT_EQ(file().m_vecUsers[1]->m_strName, "Bobby");
        EXPECT_EQ(pcOpenField(), nullptr);
    }
}

TEST_F(RemoteFileListTest, UserListWithoutUsersOrOutsideAnEditorOpensNothing)
{
    vHost();
    vHidePageLists();
    auto* l = pcAdd(new CUserListControl(m_pcPanel.get(), USER_LIST_RECT,
                                         ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SELECT_USER, 0, 0}, 0));
    // Not an editor panel: no rows, no commit.
    EXPECT_EQ(l->ulGetRowCount(), 0u);
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 8);
    EXPECT_EQ(pcOpenField(), nullptr);
    l->m_bEditingName = 1;
    l->vCommitEdit(CXPString("Zed"));
    EXPECT_EQ(file().m_vecUsers[0]->m_strName, "Ann");

    m_pcEditor->m_eEditor = IRemoteEditorPanel::REMOTE_EDITOR_REMOTE_FILE;
    for (CRemoteFileUser* p : file().m_vecUsers)
        delete p;
    file().m_vecUsers.clear();
    EXPECT_EQ(l->ulGetRowCount(), 0u);
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 8);
    vecMouse(MOUSE_DOUBLE_CLICK, 200, 8);
    EXPECT_EQ(pcOpenField(), nullptr);
}

// The touch remote's users, read by row through the core.
TEST_F(HB6PageListTest, UserListReadsTheTouchRemotesUsersByRow)
{
    vHost();
    const ParamRef cSelected{7, -1, 0, 55, 0, 0};
    vSetValue(cSelected, PVT_INTEGER, 0);
    m_pcDevice->vSet(ParamRef{7, -1, 0, 54, 0, 0}, PVT_TEXT, 0, "Desk");
    // A name cut in the middle of a two-byte character opens with its valid part.
    m_pcDevice->vSet(ParamRef{7, -1, 0, 54, 1, 0}, PVT_TEXT, 0, "Caf\xC3");
    vSetValue(ParamRef{7, -1, 0, 61, 0, 0}, PVT_INTEGER, 1234);
    m_pcList->vSetVisible(false);
    auto* l = pcAdd(new CUserListControl(m_pcPanel.get(), USER_LIST_RECT, cSelected, 0));
    EXPECT_EQ(l->ulGetRowCount(), 3u); // the remote's user count (56)
    vSetValue(ParamRef{7, -1, 0, 56, 0, 0}, PVT_INTEGER, 12);
    EXPECT_EQ(l->ulGetRowCount(), 10u);
    vSetValue(ParamRef{7, -1, 0, 56, 0, 0}, PVT_INTEGER, 2);
    EXPECT_EQ(l->strGetUsername(0), "Desk");
    EXPECT_EQ(l->strGetPIN(0), "001234");

    vecMouse(MOUSE_LEFT_DOWN, 60, 22);
    vecMouse(MOUSE_LEFT_UP, 60, 22);
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 22);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "Caf");
    vSetValue(cSelected, PVT_INTEGER, 0);
    vForget();
    vTypeAndReturn("Bar");
    EXPECT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{54, 1, 0, 0}}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "Bar");

    vecMouse(MOUSE_DOUBLE_CLICK, 200, 8);
    ASSERT_NE(pcOpenField(), nullptr);
    vForget();
    vTypeAndReturn("9");
    EXPECT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{61, 0, 0, 0}}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "9");
}

// ---------------------------------------------------------------- the touch remote's timed presets

TEST_F(HB6PageListTest, TimedPresetRowsBoxesAndGestures)
{
    vHost();
    m_pcList->vSetVisible(false);
    const ParamRef cSelected{7, -1, 0, 82, 0, 0};
    vSetValue(ParamRef{7, -1, 0, 86, 0, 0}, PVT_INTEGER, 10);
    vSetValue(cSelected, PVT_INTEGER, 0);
    for (int i = 0; i < 10; ++i)
        m_pcDevice->vSet(ParamRef{7, -1, 0, 85, i, 0}, PVT_TEXT, 0, ("Timer " + std::to_string(i)).c_str());
    vSetValue(ParamRef{7, -1, 0, 84, 1, 0}, PVT_ONOFF, 1);
    auto* l = pcAdd(new CHB6TimedPresetListControl(m_pcPanel.get(), CXPRect{10, 20, 210, 200}, cSelected, 0));
    EXPECT_NE(dynamic_cast<CRenameablePageListControl*>(l), nullptr);
    EXPECT_EQ(l->ulGetRowCount(), 10u);
    EXPECT_EQ(l->strGetRowText(9), "10. Timer 9");
    // The text part ends 15 left of the row's end, where the box begins.
    EXPECT_EQ(l->cGetRowRect(0).right, 209 - 15);
    EXPECT_EQ(l->cGetEnabledBoxRect(0), (CXPRect{194, 22, 208, 36}));

    // Disabled rows in grey with an empty box, enabled ones in white with a filled box.
    CRecordingContext rec;
    l->vDraw(rec, l->m_cRect);
    const std::vector<CDrawCall> vecTexts = rec.vecGetCalls(EDrawOp::Text);
    ASSERT_EQ(vecTexts.size(), 10u);
    EXPECT_NEAR(vecTexts[0].cState.cFill.dRed, 127.0 / 255.0, 1e-9);
    EXPECT_EQ(vecTexts[1].cState.cFill.dRed, 1.0);
    const std::vector<CGfxRect> vecFilled = vecRecordedRects(rec.vecGetCalls(EDrawOp::FillPath));
    EXPECT_TRUE(bHasRecordedRect(vecFilled, 196, 38, 10, 10));
    EXPECT_FALSE(bHasRecordedRect(vecFilled, 196, 24, 10, 10));
    size_t nGreyBoxes = 0;
    for (const CDrawCall& c : rec.vecGetCalls(EDrawOp::StrokePath))
        for (const CGfxRect& r : vecRecordedRects({c}))
            if (r.x == 194 && r.width == 14 && std::abs(c.cState.cStroke.dRed - 127.0 / 255.0) < 1e-9)
                ++nGreyBoxes;
    EXPECT_EQ(nGreyBoxes, 9u);

    // A double click on row 3's box: the first press selects and enables it; no field opens.
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 200, 22 + 42 + 7);
    vecMouse(MOUSE_LEFT_UP, 200, 22 + 42 + 7);
    vecMouse(MOUSE_DOUBLE_CLICK, 200, 22 + 42 + 7);
    EXPECT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{82, 0, 0, 3}, {84, 3, 0, 1}}));
    EXPECT_EQ(pcOpenField(), nullptr);
    // Dragging moves nothing.
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 60, 22 + 42 + 7);
    vecMouse(MOUSE_MOVE, 60, 22 + 70 + 7);
    vecMouse(MOUSE_LEFT_UP, 60, 22 + 70 + 7);
    EXPECT_TRUE(vecSent().empty());

    // A double click on the text renames the timed preset under the field, whatever is selected then.
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 22 + 42 + 7);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "Timer 3");
    EXPECT_NE(dynamic_cast<HB6TimedPresetListControlDelegate*>(l->m_pEditDelegateHolder.get()), nullptr);
    vSetValue(cSelected, PVT_INTEGER, 5);
    vTypeAndReturn("");
    EXPECT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{83, 3, 0, 0}}));
}

// ---------------------------------------------------------------- source states

TEST_F(HB6PageListTest, SourceStateListsRenameTheirRowWithTheirOwnDelegate)
{
    vHost();
    m_pcList->vSetVisible(false);
    auto* l = pcAdd(new CSourceSelectListControl(m_pcPanel.get(), CXPRect{10, 20, 210, 120},
                                                 ParamRef{7, -1, 0, 44, 0, 0}, 0));
    auto* g = pcAdd(new CGFSeriesSourceSelectListControl(m_pcPanel.get(), CXPRect{10, 200, 210, 300},
                                                         ParamRef{7, -1, 0, 138, 0, 0}, 0));
    for (const char* pch : {"Lectern", "Stage", "Caf\xC3"})
    {
        CRemoteSourceState c;
        c.m_strName = pch;
        l->vAddState(c);
        g->vAddState(c);
    }
    EXPECT_EQ(l->strGetRowText(2), "3. Caf\xC3");
    vecMouse(MOUSE_LEFT_DOWN, 60, 22 + 14 + 7);
    vecMouse(MOUSE_LEFT_UP, 60, 22 + 14 + 7);
    EXPECT_EQ(l->strGetSelectedStateName(), "Stage");
    l->m_nSelectedRow = 7;
    EXPECT_EQ(l->strGetSelectedStateName(), "");

    // The field holds the name alone, cut to its valid part; the commit names the edited row.
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 22 + 28 + 7);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_EQ(pcOpenField()->strGetText(), "Caf");
    EXPECT_NE(dynamic_cast<SourceSelectListControlDelegate*>(l->m_pEditDelegateHolder.get()), nullptr);
    vForget();
    vTypeAndReturn("Choir");
    EXPECT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{48, 2, 0, 0}}));

    vecMouse(MOUSE_DOUBLE_CLICK, 60, 202 + 7);
    ASSERT_NE(pcOpenField(), nullptr);
    EXPECT_NE(dynamic_cast<GFSeriesSourceSelectListControlDelegate*>(g->m_pEditDelegateHolder.get()),
              nullptr);
    vForget();
    vTypeAndReturn("Band");
    EXPECT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{142, 0, 0, 0}}));
}

// A state double-clicked while another state's field is still open: the name typed there goes to
// that state first, then the new field renames its own.
TEST_F(HB6PageListTest, ASourceStateRenameBegunElsewhereKeepsTheNameTypedForTheFirstState)
{
    vHost();
    m_pcList->vSetVisible(false);
    auto* l = pcAdd(new CSourceSelectListControl(m_pcPanel.get(), CXPRect{10, 20, 210, 120},
                                                 ParamRef{7, -1, 0, 44, 0, 0}, 0));
    for (const char* pch : {"Lectern", "Stage", "Choir"})
    {
        CRemoteSourceState c;
        c.m_strName = pch;
        l->vAddState(c);
    }
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 22 + 7);
    ASSERT_NE(pcOpenField(), nullptr);
    pcOpenField()->selectAll();
    QTest::keyClicks(pcOpenField(), "Pulpit");
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 60, 22 + 14 + 7);
    vecMouse(MOUSE_LEFT_UP, 60, 22 + 14 + 7);
    vecMouse(MOUSE_DOUBLE_CLICK, 60, 22 + 14 + 7);
    vSettle();
    ASSERT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{44, 0, 0, 1}, {48, 0, 0, 0}}));
    EXPECT_EQ(vecSent()[1].strValue.sGetString(), "Pulpit");
    ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
    EXPECT_EQ(pcOpenField()->strGetText(), "Stage");
    vForget();
    vTypeAndReturn("Podium");
    ASSERT_EQ(vecCommands(), (std::vector<std::array<int64_t, 4>>{{48, 1, 0, 0}}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "Podium");
}

// ---------------------------------------------------------------- a picture

// "toolkit_remote_lists.png" in the gallery: the touch remote's pages with three users (page 3's
// devices unavailable), its timed presets and its users.
TEST_F(HB6PageListTest, Gallery)
{
    m_pcPanel->m_bBackground = true;
    m_pcPanel->vResize(CXPRect{0, 0, 660, 240});
    vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 1);
    for (const auto& [nPage, nUser] :
         std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 2}, {2, 0}, {4, 1}})
        vSetValue(ParamRef{7, -1, 0, 62, nPage, nUser}, PVT_ONOFF, 1);
    m_pcEditor->m_setUnavailable = {3};
    m_pcList->vSetRect(CXPRect{10, 10, 310, 110});

    vSetValue(ParamRef{7, -1, 0, 86, 0, 0}, PVT_INTEGER, 10);
    vSetValue(ParamRef{7, -1, 0, 82, 0, 0}, PVT_INTEGER, 2);
    for (int i = 0; i < 10; ++i)
        m_pcDevice->vSet(ParamRef{7, -1, 0, 85, i, 0}, PVT_TEXT, 0,
                         ("Timed Preset " + std::to_string(i + 1)).c_str());
    vSetValue(ParamRef{7, -1, 0, 84, 0, 0}, PVT_ONOFF, 1);
    vSetValue(ParamRef{7, -1, 0, 84, 2, 0}, PVT_ONOFF, 1);
    pcAdd(new CHB6TimedPresetListControl(m_pcPanel.get(), CXPRect{330, 10, 630, 110},
                                         ParamRef{7, -1, 0, 82, 0, 0}, 0));

    vSetValue(ParamRef{7, -1, 0, 55, 0, 0}, PVT_INTEGER, 0);
    const char* apchUsers[] = {"Reception", "Manager", "Events"};
    for (int i = 0; i < 3; ++i)
    {
        m_pcDevice->vSet(ParamRef{7, -1, 0, 54, i, 0}, PVT_TEXT, 0, apchUsers[i]);
        vSetValue(ParamRef{7, -1, 0, 61, i, 0}, PVT_INTEGER, static_cast<uint32_t>(1234 * (i + 1)));
    }
    pcAdd(new CUserListControl(m_pcPanel.get(), CXPRect{10, 130, 310, 200}, ParamRef{7, -1, 0, 55, 0, 0}, 0));

    const QImage cImage = cRender(660, 240, Qt::darkGray);
    vSaveToGallery("toolkit_remote_lists", cImage);
    // The selected page's fill shows behind its text.
    EXPECT_TRUE(bColourNear(cImage, 200, 33, QColor(0x81, 0x1B, 0x50), 10));
}

} // namespace
