// The RZ8 preset list and the recall options list beside it, on a real RZ8 device: rows and option
// boxes where the lists put them at two scales, what they draw of the device's presets and options,
// the presses that select a preset and toggle an option (one undo step each), renaming in place,
// the row counts and texts of each category, and refused editing.

#include "RZ8WidgetTestSupport.h"

#include "ui/panels/rz8/PresetRecallOptionsListControl.h"
#include "ui/panels/rz8/RZ8PresetControl.h"

#include <QTest>

using namespace rz8widgets;

namespace
{

class RZ8PresetListTest : public RZ8WidgetTest
{
protected:
    CRZ8PresetControl* pcList(const CXPRect& r = CXPRect{10, 10, 310, 210})
    {
        return m_pcPanel->pcAdd(new CRZ8PresetControl(m_pcPanel.get(), r, ref(-1, 0, 19), 64, 0));
    }
    static CXPPoint cMiddle(const CXPRect& r)
    {
        return CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    bool bSent(int32_t nMethod, int32_t x1, int32_t x2, uint32_t ulValue) const
    {
        for (const CParamValue& v : vecExecuted(nMethod))
            if (v.m_cParamRef.ulExData1 == x1 && v.m_cParamRef.ulExData2 == x2 && v.ulValue == ulValue)
                return true;
        return false;
    }
};

TEST_F(RZ8PresetListTest, RowsAndBoxesAtTwoScales)
{
    struct Row
    {
        float fScale;
        CXPRect cRow0, cBox8Row0, cBox0Row1;
    };
    // 64 rows never fit: the scroll bar (15 units) narrows every row.
    const std::vector<Row> rows = {
        {1.0f, {11, 12, 294, 26}, {280, 12, 294, 26}, {294 - 9 * 14, 26, 294 - 8 * 14, 40}},
        {0.5f, {11, 12, 302, 19}, {295, 12, 302, 19}, {302 - 9 * 7, 19, 302 - 8 * 7, 26}},
    };
    CRZ8PresetControl* p = pcList();
    for (const Row& r : rows)
    {
        m_pcPanel->m_fScale = r.fScale;
        EXPECT_EQ(p->cGetPresetRowRect(0), r.cRow0) << r.fScale;
        EXPECT_EQ(p->cGetOptionBoxRect(0, 8), r.cBox8Row0) << r.fScale;
        EXPECT_EQ(p->cGetOptionBoxRect(1, 0), r.cBox0Row1) << r.fScale;
        // The name area stops at the first box.
        EXPECT_EQ(p->cGetRowRect(0).right, r.cBox8Row0.right - 9 * (r.cBox8Row0.right - r.cBox8Row0.left))
            << r.fScale;
    }
    // At scale 1 box 8 ends 16 units left of the control's right edge.
    m_pcPanel->m_fScale = 1.0f;
    EXPECT_EQ(p->cGetControlRect().right - p->cGetOptionBoxRect(5, 8).right, 16);
}

TEST_F(RZ8PresetListTest, DrawsNamesSelectionAndOptionBoxes)
{
    vStorePreset(2, "Stage", 0x1FF & ~0x20u, 0x008); // network input sources not stored; modules recalled
    dev().m_ulActivePreset = 2;
    CRZ8PresetControl* p = pcList();
    auto c = pcRecord(*p);
    const auto vecTexts = c->vecGetTexts();
    ASSERT_GE(vecTexts.size(), 3u);
    EXPECT_EQ(vecTexts[0], "--");
    EXPECT_EQ(vecTexts[2], "Stage");
    // The selection fill of row 2 in the list's plum.
    const auto vecFills = vecShapes(*c, EDrawOp::FillPath);
    const CXPRect r2 = p->cGetPresetRowRect(2);
    bool bSelection = false;
    for (const CShape& s : vecFills)
        bSelection = bSelection || (s.ulColour == 0xFF811B50 && s.r.top == r2.top && s.r.left == r2.left + 1);
    EXPECT_TRUE(bSelection);
    // Row 2: box 3 set (a check mark, no filled square), box 5 unusable (grey inside 1), box 8
    // unusable too (no link holds an input or module of the device), the rest empty.
    const auto bFilled = [&](uint32_t ulRow, int32_t b, int32_t nInset, uint32_t ulColour)
    { return bHasShape(vecFills, cInset(p->cGetOptionBoxRect(ulRow, b), nInset), ulColour); };
    EXPECT_TRUE(bHasTickMark(*c, p->cGetOptionBoxRect(2, 3), 0xFFFFFFFF));
    EXPECT_FALSE(bFilled(2, 3, 2, 0xFFFFFFFF));
    EXPECT_TRUE(bFilled(2, 5, 1, 0xFF808080));
    EXPECT_TRUE(bFilled(2, 8, 1, 0xFF808080));
    for (int32_t b : {0, 1, 2, 4, 5, 6, 7, 8})
        EXPECT_FALSE(bHasTickMark(*c, p->cGetOptionBoxRect(2, b), 0xFFFFFFFF)) << b;
    for (int32_t b : {0, 1, 2, 4, 6, 7})
        EXPECT_FALSE(bFilled(2, b, 1, 0xFF808080)) << b;
    // Every box of a visible row is outlined on its pixel centres.
    const auto vecStrokes = vecShapes(*c, EDrawOp::StrokePath);
    for (int32_t b = 0; b < 9; ++b)
    {
        const CXPRect rBox = p->cGetOptionBoxRect(0, b);
        EXPECT_TRUE(
            bHasShape(vecStrokes, CXPRect{rBox.left, rBox.top, rBox.right - 1, rBox.bottom - 1}, 0xFFFFFFFF))
            << b;
    }
}

TEST_F(RZ8PresetListTest, ALongNameStopsBeforeTheOptionBoxes)
{
    // A name as long as the record keeps, nothing recalled: the boxes hold no ink of the name, and
    // the name shows its start, cut short before the first box.
    vStorePreset(4, std::string(63, 'W').c_str(), 0x1FF, 0);
    CRZ8PresetControl* p = pcList();
    const QImage img = cRender(330, 220);
    const CXPRect r = p->cGetPresetRowRect(4);
    auto nInk = [&](int nLeft, int nRight)
    {
        int n = 0;
        for (int x = nLeft; x < nRight; ++x)
            for (int y = r.top + 3; y < r.bottom - 2; ++y)
                n += qGray(img.pixel(x, y)) > 200; // the name's white, not a greyed box
        return n;
    };
    for (int32_t b = 0; b < 9; ++b)
    {
        const CXPRect rBox = p->cGetOptionBoxRect(4, b);
        EXPECT_EQ(nInk(rBox.left + 3, rBox.right - 2), 0) << "box " << b;
    }
    EXPECT_GT(nInk(r.left + 2, r.left + 60), 0);
}

TEST_F(RZ8PresetListTest, PressSelectsAndTogglesABoxInOneStep)
{
    vStorePreset(4, "Choir", 0x1F, 0x00);
    CRZ8PresetControl* p = pcList();
    struct Row
    {
        const char* pchName;
        uint32_t ulRow;
        int32_t nBox; // -1: the name
        bool bToggles;
    };
    const std::vector<Row> rows = {
        {"box 3 of an unselected row", 4, 3, true},
        {"the name", 4, -1, false},
        {"a box the preset cannot use", 4, 6, false},
        {"box 8 of an empty slot", 9, 8, true},
    };
    for (const Row& r : rows)
    {
        dev().m_ulActivePreset = 0;
        vForget();
        const CXPRect rTarget = r.nBox >= 0 ? p->cGetOptionBoxRect(r.ulRow, r.nBox) : p->cGetRowRect(r.ulRow);
        vClick(cMiddle(rTarget).x, cMiddle(rTarget).y);
        EXPECT_TRUE(bSent(19, 64, 0, r.ulRow)) << r.pchName;
        if (r.bToggles)
        {
            EXPECT_TRUE(bSent(86, int32_t(r.ulRow), r.nBox, 1)) << r.pchName;
            // Undo restores the option only, not the selection.
            ASSERT_EQ(m_vecUndo.size(), 1u) << r.pchName;
            ASSERT_EQ(m_vecUndo[0].vecValues.size(), 1u) << r.pchName;
            EXPECT_EQ(m_vecUndo[0].vecValues[0].m_cParamRef.ulMthd, 86) << r.pchName;
        }
        else
        {
            EXPECT_TRUE(vecExecuted(86).empty()) << r.pchName;
            EXPECT_TRUE(m_vecUndo.empty()) << r.pchName;
        }
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr) << r.pchName;
        EXPECT_EQ(p->m_bPressed, 0) << r.pchName;
    }
}

TEST_F(RZ8PresetListTest, RowsCutByTheListsEdgeAreNeitherDrawnNorPressed)
{
    vHost();
    CRZ8PresetControl* p = pcList(); // 10..210 high: row 13 (194..208) has no room for its name's line
    const auto cInside = [p](const CXPRect& r)
    {
        const CXPRect& c = p->cGetControlRect();
        return CXPRect{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
                       std::min(r.bottom, c.bottom)};
    };
    struct Row
    {
        const char* pchName;
        int32_t nScroll;
        uint32_t ulRow;
    };
    const std::vector<Row> rows = {
        {"the row under the last whole one", 0, 13},
        {"the row half above the top, scrolled", 7, 0},
    };
    for (const Row& r : rows)
    {
        p->m_nScrollOffset = r.nScroll;
        const std::string strName = "Hidden " + std::to_string(r.ulRow);
        vStorePreset(r.ulRow, strName.c_str(), 0x1FF, 0);
        dev().m_ulActivePreset = r.ulRow == 0 ? 1 : 0;
        vForget();
        // Where the row lies inside the list, the list draws nothing of it...
        ASSERT_TRUE(CBaseControl::bRectsMeet(p->cGetPresetRowRect(r.ulRow), p->cGetControlRect()))
            << r.pchName;
        auto c = pcRecord(*p);
        for (const std::string& s : c->vecGetTexts())
            EXPECT_NE(s, strName) << r.pchName;
        // ...and a press there neither selects the unseen preset nor toggles one of its options.
        const CXPRect rBox = cInside(p->cGetOptionBoxRect(r.ulRow, 3));
        vClick(cMiddle(rBox).x, cMiddle(rBox).y);
        EXPECT_TRUE(vecExecuted(19).empty()) << r.pchName;
        EXPECT_TRUE(vecExecuted(86).empty()) << r.pchName;
        EXPECT_TRUE(m_vecUndo.empty()) << r.pchName;
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr) << r.pchName;
        // Nor does a double click on it rename it, though it is the selected preset.
        dev().m_ulActivePreset = r.ulRow;
        const CXPRect rName = cInside(p->cGetRowRect(r.ulRow));
        vecMouse(MOUSE_DOUBLE_CLICK, rName.left + 20, cMiddle(rName).y);
        EXPECT_EQ(pcField(), nullptr) << r.pchName;
    }
    // The last whole row answers as every other.
    p->m_nScrollOffset = 0;
    dev().m_ulActivePreset = 0;
    vForget();
    const CXPRect rBox = p->cGetOptionBoxRect(12, 3);
    vClick(cMiddle(rBox).x, cMiddle(rBox).y);
    EXPECT_TRUE(bSent(19, 64, 0, 12));
    EXPECT_TRUE(bSent(86, 12, 3, 1));
}

// A quick click on Rename ends the open field and starts the new one in one turn of the event loop:
// the new field opens after the first one's name has gone in, and shows it (it showed the old name,
// and committing it undid the rename).
TEST_F(RZ8PresetListTest, ARenameActionBehindAnEndedFieldShowsTheNameItCommitted)
{
    vHost();
    vStorePreset(1, "Band", 0x7F, 0);
    CRZ8PresetControl* p = pcList();
    dev().m_ulActivePreset = 1;
    p->vStartRenameEditor();
    CInPlaceTextField* f = pcField();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f, "Choir");
    f->vEndEditing(); // the press took the focus
    p->vBeginEdit();  // the button's release, in the same turn of the event loop
    vSettle();
    ASSERT_EQ(vecExecuted(18).size(), 1u);
    EXPECT_EQ(vecExecuted(18)[0].strValue.sGetString(), "Choir");
    CInPlaceTextField* g = pcField();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->text(), QStringLiteral("Choir"));
    QTest::keyClick(g, Qt::Key_Return);
    vSettle();
    for (const CParamValue& v : vecExecuted(18))
        EXPECT_EQ(v.strValue.sGetString(), "Choir");
}

TEST_F(RZ8PresetListTest, DoubleClickRenamesAStoredPresetInPlace)
{
    vHost();
    vStorePreset(1, "Band", 0x7F, 0);
    CRZ8PresetControl* p = pcList();
    const CXPRect rName = p->cGetRowRect(1);
    // On an empty slot the double click only selects.
    vecMouse(MOUSE_LEFT_DOWN, rName.left + 20, p->cGetRowRect(3).top + 5);
    vecMouse(MOUSE_LEFT_UP, rName.left + 20, p->cGetRowRect(3).top + 5);
    dev().m_ulActivePreset = 3;
    vecMouse(MOUSE_DOUBLE_CLICK, rName.left + 20, p->cGetRowRect(3).top + 5);
    EXPECT_EQ(pcField(), nullptr);
    // On a stored preset's name it opens the field over the row, the name selected.
    dev().m_ulActivePreset = 1;
    vecMouse(MOUSE_DOUBLE_CLICK, rName.left + 20, rName.top + 5);
    CInPlaceTextField* f = pcField();
    ASSERT_NE(f, nullptr);
    const CXPRect rRow = p->cGetPresetRowRect(1);
    EXPECT_EQ(f->geometry(),
              QRect(rRow.left - 1, rRow.top - 1, rRow.right - rRow.left + 2, rRow.bottom - rRow.top + 2));
    EXPECT_EQ(f->text(), QStringLiteral("Band"));
    EXPECT_EQ(f->selectedText(), QStringLiteral("Band"));
    // The selection moves on meanwhile: the name still goes to the preset edited.
    dev().m_ulActivePreset = 0;
    vForget();
    QTest::keyClicks(f, "Choir");
    QTest::keyClick(f, Qt::Key_Return);
    vSettle();
    EXPECT_EQ(pcField(), nullptr);
    const auto vecRenames = vecExecuted(18);
    ASSERT_EQ(vecRenames.size(), 1u);
    EXPECT_EQ(vecRenames[0].m_cParamRef.ulExData1, 1);
    EXPECT_EQ(vecRenames[0].strValue.sGetString(), "Choir");
    // Escape commits nothing.
    dev().m_ulActivePreset = 1;
    p->vStartRenameEditor();
    ASSERT_NE(pcField(), nullptr);
    QTest::keyClicks(pcField(), "Gone");
    QTest::keyClick(pcField(), Qt::Key_Escape);
    vSettle();
    EXPECT_EQ(vecExecuted(18).size(), 1u);
}

TEST_F(RZ8PresetListTest, NamesAreCutToTheRecordAtACharacterBoundary)
{
    CRZ8PresetControl* p = pcList();
    dev().m_ulActivePreset = 5;
    vStorePreset(5, "x", 0x7F, 0);
    p->vStartRenameEditor(); // no hosting view: no field, the commit still works
    struct Row
    {
        std::string strTyped, strSent;
    };
    const std::string strE(std::string("\xC3\xA9"));
    std::string str40E, str31E;
    for (int i = 0; i < 40; ++i)
        str40E += strE;
    for (int i = 0; i < 31; ++i)
        str31E += strE;
    const std::vector<Row> rows = {
        {"Short", "Short"},
        {std::string(63, 'a'), std::string(63, 'a')},
        {std::string(70, 'b'), std::string(63, 'b')},
        {str40E, str31E}, // 62 bytes: the 32nd character would need bytes 63 and 64
    };
    for (const Row& r : rows)
    {
        vForget();
        p->vCommitPresetName(CXPString(r.strTyped));
        const auto v = vecExecuted(18);
        ASSERT_EQ(v.size(), 1u) << r.strTyped;
        EXPECT_EQ(v[0].strValue.sGetString(), r.strSent);
    }
}

TEST_F(RZ8PresetListTest, EditorShowsANameCutAtItsFirstInvalidByte)
{
    vHost();
    vStorePreset(0,
                 "Ab\xFF"
                 "cd",
                 0x7F, 0);
    dev().m_ulActivePreset = 0;
    CRZ8PresetControl* p = pcList();
    p->vStartRenameEditor();
    ASSERT_NE(pcField(), nullptr);
    EXPECT_EQ(pcField()->text(), QStringLiteral("Ab"));
}

TEST_F(RZ8PresetListTest, RefusedEditingIgnoresPressesAndDoubleClicks)
{
    vHost();
    vStorePreset(1, "Band", 0x7F, 0);
    dev().m_ulActivePreset = 1;
    CRZ8PresetControl* p = pcList();
    dev().m_bRefuseEdits = true;
    const CXPRect rBox = p->cGetOptionBoxRect(1, 2);
    vClick(cMiddle(rBox).x, cMiddle(rBox).y);
    vecMouse(MOUSE_DOUBLE_CLICK, p->cGetRowRect(1).left + 10, p->cGetRowRect(1).top + 5);
    EXPECT_TRUE(dev().m_vecExecuted.empty());
    EXPECT_TRUE(m_vecUndo.empty());
    EXPECT_EQ(pcField(), nullptr);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

// ---------------------------------------------------------------- recall options

class RZ8RecallOptionsListTest : public RZ8PresetListTest
{
protected:
    CPresetRecallOptionsListControl* pcOptions(const CXPRect& r = CXPRect{10, 10, 250, 510})
    {
        return m_pcPanel->pcAdd(new CPresetRecallOptionsListControl(m_pcPanel.get(), r, ref(-1, 0, 77), 0));
    }
};

TEST_F(RZ8RecallOptionsListTest, RowsAndTextsPerCategory)
{
    vStorePreset(3, "Show", 0x7F, 0x7F);
    dev().m_ulActivePreset = 3;
    CPresetRecallOptionsListControl* p = pcOptions();
    struct Row
    {
        int32_t nCategory;
        uint32_t ulRows;
        std::vector<std::pair<uint32_t, std::string>> vecTexts;
    };
    const std::vector<Row> rows = {
        {4, 8, {{0, "Failover Channel 1"}, {7, "Failover Channel 8"}}},
        {5, 16, {{15, "Dante Input 16"}}},
        {6,
         32,
         {{0, "Analogue Out 1"},
          {7, "Analogue Out 8"},
          {8, "AES Out 1"},
          {15, "AES Out 8"},
          {16, "Dante Out 1"},
          {31, "Dante Out 16"}}},
        {0, 8, {}},
        {7, 0, {}},
    };
    for (const Row& r : rows)
    {
        m_pcFakePanel->m_nPresetPage = r.nCategory;
        EXPECT_EQ(p->ulGetRowCount(), r.ulRows) << r.nCategory;
        for (const auto& t : r.vecTexts)
            EXPECT_EQ(p->strGetOptionsRowText(t.first, r.nCategory), t.second) << r.nCategory;
    }
    EXPECT_EQ(p->strGetOptionsRowText(0, 9), "");
    EXPECT_EQ(CPresetRecallOptionsListControl::nGetBoxCount(0), 4);
    EXPECT_EQ(CPresetRecallOptionsListControl::nGetBoxCount(1), 1);
    EXPECT_EQ(CPresetRecallOptionsListControl::nGetBoxCount(2), 4);
    EXPECT_EQ(CPresetRecallOptionsListControl::nGetBoxCount(6), 1);
}

TEST_F(RZ8RecallOptionsListTest, WithoutTheDeviceRowsFallBackAndTextsAreEmpty)
{
    CPresetRecallOptionsListControl* p = m_pcPanel->pcAdd(new CPresetRecallOptionsListControl(
        m_pcPanel.get(), CXPRect{0, 0, 200, 300}, ParamRef{99, -1, 0, 77, 0, 0}, 0));
    // The core does not know device 99: its category query answers 0.
    EXPECT_EQ(p->ulGetRowCount(), 8u);
    EXPECT_EQ(p->strGetOptionsRowText(0, 4), "");
}

TEST_F(RZ8RecallOptionsListTest, DrawsBoxesPerCategoryAndNothingForAnEmptySlot)
{
    vStorePreset(3, "Show", 0x7F, 0x7F);
    dev().m_ulActivePreset = 3;
    dev().m_sPresetInfo[3].ucInputSourceMask[1] = 0x4; // input 2 leaves its source 3 out
    CPresetRecallOptionsListControl* p = pcOptions();
    m_pcFakePanel->m_nPresetPage = 0;
    auto c = pcRecord(*p);
    // Each box outlined on its pixel centres; a set option shows a check mark, not a filled square.
    const auto vecFills = vecShapes(*c, EDrawOp::FillPath);
    const auto vecStrokes = vecShapes(*c, EDrawOp::StrokePath);
    for (int32_t b = 0; b < 4; ++b)
    {
        const CXPRect rBox = p->cGetOptionBoxRect(1, b, 4);
        EXPECT_TRUE(
            bHasShape(vecStrokes, CXPRect{rBox.left, rBox.top, rBox.right - 1, rBox.bottom - 1}, 0xFFFFFFFF))
            << b;
        EXPECT_EQ(bHasTickMark(*c, rBox, 0xFFFFFFFF), b != 2) << b;
        EXPECT_FALSE(bHasShape(vecFills, cInset(rBox, 2), 0xFFFFFFFF)) << b;
    }
    // Category 1: one box a row.
    m_pcFakePanel->m_nPresetPage = 1;
    c = pcRecord(*p);
    const auto vecOne = vecShapes(*c, EDrawOp::StrokePath);
    const CXPRect rOne = p->cGetOptionBoxRect(0, 0, 1);
    EXPECT_TRUE(bHasShape(vecOne, CXPRect{rOne.left, rOne.top, rOne.right - 1, rOne.bottom - 1}, 0xFFFFFFFF));
    EXPECT_FALSE(bHasShape(vecOne, p->cGetOptionBoxRect(0, 0, 4), 0xFFFFFFFF));
    // An empty slot selected: the frame only, no rows.
    dev().m_ulActivePreset = 10;
    c = pcRecord(*p);
    EXPECT_TRUE(c->vecGetTexts().empty());
    EXPECT_EQ(c->vecGetCalls(EDrawOp::StrokePath).size(), 1u);
}

TEST_F(RZ8RecallOptionsListTest, PressTogglesTheBoxOfAPresetHoldingTheCategory)
{
    vStorePreset(3, "Show", 0x7F, 0x7D); // input processing (bit 1) not held
    dev().m_ulActivePreset = 3;
    CPresetRecallOptionsListControl* p = pcOptions();
    struct Row
    {
        const char* pchName;
        int32_t nCategory;
        uint32_t ulRow;
        int32_t nBox, nBoxes; // nBox -1: the row's text
        bool bToggles;
    };
    const std::vector<Row> rows = {
        {"source box 2 of input 4", 0, 3, 2, 4, true},
        {"failover channel 6", 4, 5, 0, 1, true},
        {"the text of a row", 4, 5, -1, 1, false},
        {"a category the preset does not hold", 1, 2, 0, 1, false},
    };
    for (const Row& r : rows)
    {
        m_pcFakePanel->m_nPresetPage = r.nCategory;
        vForget();
        const CXPRect rTarget =
            r.nBox >= 0 ? p->cGetOptionBoxRect(r.ulRow, r.nBox, r.nBoxes) : p->cGetOptionsRowRect(r.ulRow);
        const CXPPoint cAt = r.nBox >= 0 ? cMiddle(rTarget) : CXPPoint{rTarget.left + 10, rTarget.top + 5};
        vecMouse(MOUSE_LEFT_DOWN, cAt.x, cAt.y);
        // The press takes the capture wherever it lands.
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, p) << r.pchName;
        vecMouse(MOUSE_LEFT_UP, cAt.x, cAt.y);
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr) << r.pchName;
        EXPECT_EQ(p->m_bPressed, 0) << r.pchName;
        const auto v = vecExecuted(77);
        if (!r.bToggles)
        {
            EXPECT_TRUE(v.empty()) << r.pchName;
            EXPECT_TRUE(m_vecUndo.empty()) << r.pchName;
            continue;
        }
        ASSERT_EQ(v.size(), 1u) << r.pchName;
        EXPECT_EQ(v[0].m_cParamRef.ulExData1, int32_t(r.ulRow)) << r.pchName;
        EXPECT_EQ(v[0].m_cParamRef.ulExData2, r.nBox) << r.pchName;
        EXPECT_EQ(v[0].ulValue, 0u) << r.pchName; // included now: the toggle leaves it out
        ASSERT_EQ(m_vecUndo.size(), 1u) << r.pchName;
        EXPECT_EQ(m_vecUndo[0].vecValues[0].ulValue, 1u) << r.pchName;
    }
    // Refused editing: nothing.
    m_pcFakePanel->m_nPresetPage = 4;
    dev().m_bRefuseEdits = true;
    vForget();
    vClick(cMiddle(p->cGetOptionBoxRect(0, 0, 1)).x, cMiddle(p->cGetOptionBoxRect(0, 0, 1)).y);
    EXPECT_TRUE(vecExecuted(77).empty());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

TEST_F(RZ8RecallOptionsListTest, AnswersToEveryOptionOfTheDevice)
{
    CPresetRecallOptionsListControl* p = pcOptions();
    EXPECT_TRUE(p->bIsParamRef(CParamValue(ref(-1, 0, 77, 5, 3))));
    EXPECT_FALSE(p->bIsParamRef(CParamValue(ref(-1, 0, 86, 5, 3))));
    EXPECT_FALSE(p->bIsParamRef(CParamValue(ParamRef{30, -1, 0, 77, 0, 0})));
}

TEST_F(RZ8RecallOptionsListTest, Gallery)
{
    vStorePreset(0, "Speech", 0x7F, 0x7F);
    vStorePreset(1, "Band", 0x1FF, 0x0F);
    vStorePreset(4, "Cinema", 0x03, 0x01);
    dev().m_ulActivePreset = 1;
    dev().m_sPresetInfo[1].ucInputSourceMask[2] = 0x5;
    pcList(CXPRect{10, 10, 330, 290});
    pcOptions(CXPRect{340, 10, 540, 290});
    m_pcFakePanel->m_nPresetPage = 0;
    vSaveToGallery("rz8_presets", cRender(550, 300));
}

} // namespace
