// The output routing grid on a real RZ8 device: its cells where the grid puts them, what it draws for
// a row's kind and number, the presses that pick a kind or a number (with the number reset a new
// kind needs, in one undo step), the tooltip of number cells, refused editing, and the models whose
// groups or kinds are empty.

#include "RZ8WidgetTestSupport.h"

#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/panels/rz8/RZ8SourceKindPalette.h"

using namespace rz8widgets;

namespace
{

class RZ8OutputRoutingTest : public RZ8WidgetTest
{
protected:
    // The grid as the panel makes it, on the rectangle it would lay it out in.
    CRZ8OutputRoutingControl* pcGrid(int32_t nGroup, const CXPRect& r = CXPRect{0, 0, 500, 160})
    {
        static const int32_t s_anMethod[4] = {56, 58, 0, 60};
        auto* p = m_pcPanel->pcAdd(
            new CRZ8OutputRoutingControl(m_pcPanel.get(), r, ref(-1, 0, s_anMethod[nGroup]), &dev(), 0));
        p->vSetOutputGroup(nGroup);
        p->vAddSourceItem(CXPString("Unused"), 0);
        p->vAddSourceItem(CXPString("Analogue in."), 1);
        p->vAddSourceItem(CXPString("AES in."), 2);
        p->vAddSourceItem(CXPString("Dante in."), 3);
        p->vAddSourceItem(CXPString("Failover"), 4);
        if (dev().ulGetNumInputs() != 0)
            p->vAddSourceItem(CXPString("Input Proc."), 5);
        p->vAddSourceItem(CXPString("Output Proc."), 6);
        return p;
    }
    void vRoute(int32_t nGroup, int32_t o, uint32_t ulKind, uint32_t ulNumber)
    {
        const int32_t m = nGroup == 0 ? 56 : nGroup == 1 ? 58 : 60;
        vSet(ref(-1, 0, m, o), PVT_INTEGER, ulKind);
        vSet(ref(-1, 0, m + 1, o), PVT_INTEGER, ulNumber);
    }
    static CXPPoint cMiddle(const CXPRect& r)
    {
        return CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(RZ8OutputRoutingTest, CellsFollowTheEntriesAndTheLargestSourceCount)
{
    // GF73: 7 entries and 16 network inputs make 25 columns of 20 pixels; 8 outputs rows of 20.
    CRZ8OutputRoutingControl* p = pcGrid(0);
    EXPECT_EQ(p->nGetColumnCount(), 25);
    EXPECT_EQ(p->cGetRowRect(2), (CXPRect{0, 40, 500, 60}));
    EXPECT_EQ(p->cGetKindCellRect(2, 3), (CXPRect{80, 40, 100, 60}));
    // Column 8 is the gap, the numbers start at column 9.
    EXPECT_EQ(p->cGetNumberCellRect(0, 0), (CXPRect{180, 0, 200, 20}));
    EXPECT_EQ(p->cGetNumberCellRect(7, 15), (CXPRect{480, 140, 500, 160}));
}

TEST_F(RZ8OutputRoutingTest, RowDrawsItsKindFilledAndItsNumberCells)
{
    CRZ8OutputRoutingControl* p = pcGrid(1);
    for (int32_t o = 0; o < 8; ++o)
        vRoute(1, o, 0, 0);
    vRoute(1, 3, 2, 4); // AES output 4 from AES input 5
    auto c = pcRecord(*p);
    const auto vecStrokes = vecShapes(*c, EDrawOp::StrokePath);
    const auto vecFills = vecShapes(*c, EDrawOp::FillPath);
    // Every entry cell of the row is outlined in its kind's colour, the chosen one filled white.
    for (int32_t i = 0; i < 7; ++i)
    {
        const int32_t nValue = p->vecGetSourceItems()[size_t(i)].nValue;
        const CXPRect r = p->cGetKindCellRect(3, i);
        EXPECT_TRUE(bHasShape(vecStrokes, CXPRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                              ulRZ8SourceKindColour(nValue)))
            << "entry " << i;
    }
    const CXPRect rAES = p->cGetKindCellRect(3, 2);
    EXPECT_TRUE(bHasShape(vecFills, CXPRect{rAES.left + 2, rAES.top + 2, rAES.right - 2, rAES.bottom - 2},
                          0xFFFFFFFF));
    // Eight AES number cells: the fifth in green with its number, the others grey.
    for (int32_t j = 0; j < 8; ++j)
    {
        const CXPRect r = p->cGetNumberCellRect(3, j);
        EXPECT_TRUE(bHasShape(vecStrokes, CXPRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                              j == 4 ? 0xFF14B65Au : 0xFFA0A0A0u))
            << "number " << j;
    }
    EXPECT_FALSE(bHasShape(vecStrokes, cInset(p->cGetNumberCellRect(3, 8), 1), 0xFFA0A0A0));
    const auto vecTexts = c->vecGetTexts();
    EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), "5"), 1);
    // A row routed to "Failover" has eight number cells; "Unused" has none.
    vRoute(1, 0, 4, 7);
    vRoute(1, 1, 0, 0);
    c = pcRecord(*p);
    const auto vecAfter = vecShapes(*c, EDrawOp::StrokePath);
    const auto nCellsOfRow = [&](int32_t o)
    {
        return std::count_if(vecAfter.begin(), vecAfter.end(),
                             [&](const CShape& s) {
                                 return s.r.left > p->cGetNumberCellRect(o, 0).left - 1 &&
                                        s.r.top == p->cGetRowRect(o).top + 1;
                             });
    };
    EXPECT_EQ(nCellsOfRow(0), 8);
    EXPECT_EQ(nCellsOfRow(1), 0);
    EXPECT_NE(std::find(c->vecGetTexts().begin(), c->vecGetTexts().end(), "8"), c->vecGetTexts().end());
}

TEST_F(RZ8OutputRoutingTest, PressesPickKindOrNumberInOneUndoStep)
{
    struct Row
    {
        const char* pchName;
        uint32_t ulKind, ulNumber; // before
        int32_t nEntry;            // entry cell pressed, or -1
        int32_t nNumberCell;       // number cell pressed when no entry is
        uint32_t ulNewKind, ulNewNumber;
        std::vector<uint32_t> vecUndo; // the values the undo step holds
    };
    const std::vector<Row> rows = {
        {"network 12 to analogue resets the number", 3, 11, 1, -1, 1, 0, {3, 11}},
        {"analogue 3 to AES keeps the number", 1, 2, 2, -1, 2, 2, {1, 2}},
        {"network 16 to input processing resets", 3, 15, 5, -1, 5, 0, {3, 15}},
        {"output processing 8 to input processing keeps 8", 6, 7, 5, -1, 5, 7, {6, 7}},
        {"to unused", 2, 5, 0, -1, 0, 0, {2, 5}},
        {"a number cell of the present kind", 3, 0, -1, 13, 3, 13, {0}},
    };
    CRZ8OutputRoutingControl* p = pcGrid(1);
    for (const Row& r : rows)
    {
        vRoute(1, 3, r.ulKind, r.ulNumber);
        vForget();
        const CXPRect rCell =
            r.nEntry >= 0 ? p->cGetKindCellRect(3, r.nEntry) : p->cGetNumberCellRect(3, r.nNumberCell);
        vClick(cMiddle(rCell).x, cMiddle(rCell).y);
        EXPECT_EQ(p->nGetSourceKind(3), int32_t(r.ulNewKind)) << r.pchName;
        EXPECT_EQ(p->nGetSourceNumber(3), int32_t(r.ulNewNumber)) << r.pchName;
        ASSERT_EQ(m_vecUndo.size(), 1u) << r.pchName;
        std::vector<uint32_t> vecHeld;
        for (const CParamValue& v : m_vecUndo[0].vecValues)
            vecHeld.push_back(v.ulValue);
        EXPECT_EQ(vecHeld, r.vecUndo) << r.pchName;
        EXPECT_EQ(m_vecUndo[0].pcOwner, m_pcPanel.get()) << r.pchName;
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr) << r.pchName;
        EXPECT_EQ(p->m_bPressed, 0) << r.pchName;
    }
}

TEST_F(RZ8OutputRoutingTest, PressesThatChangeNothing)
{
    CRZ8OutputRoutingControl* p = pcGrid(0);
    vRoute(0, 0, 1, 0);
    vForget();
    // Column 0, the gap column and a number cell the row's kind does not have.
    const CXPRect rRow = p->cGetRowRect(0);
    vClick(rRow.left + 5, rRow.top + 5);
    vClick(p->cGetNumberCellRect(0, 0).left - 10, rRow.top + 5);
    vClick(cMiddle(p->cGetNumberCellRect(0, 12)).x, rRow.top + 5);
    EXPECT_TRUE(m_vecUndo.empty());
    EXPECT_EQ(p->nGetSourceNumber(0), 0);
    // A press still takes the capture until its release.
    vecMouse(MOUSE_LEFT_DOWN, rRow.left + 5, rRow.top + 5);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, p);
    vecMouse(MOUSE_LEFT_UP, rRow.left + 5, rRow.top + 5);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

TEST_F(RZ8OutputRoutingTest, NumberCellsNameTheirSourceAsTooltip)
{
    CRZ8OutputRoutingControl* p = pcGrid(0);
    vRoute(0, 1, 4, 0);
    const auto strTipAt = [&](const CXPPoint& c)
    {
        vecMouse(MOUSE_MOVE, c.x, c.y);
        return p->strGetToolTip().sGetString();
    };
    EXPECT_EQ(strTipAt(cMiddle(p->cGetNumberCellRect(1, 2))), "Failover 3");
    EXPECT_EQ(strTipAt(cMiddle(p->cGetKindCellRect(1, 2))), "");
    EXPECT_EQ(strTipAt(cMiddle(p->cGetNumberCellRect(1, 2))), "Failover 3");
    EXPECT_EQ(strTipAt(CXPPoint{p->cGetNumberCellRect(1, 0).left - 10, p->cGetRowRect(1).top + 3}), "");
}

TEST_F(RZ8OutputRoutingTest, RefusedEditingGreysTheEntriesAndIgnoresPresses)
{
    CRZ8OutputRoutingControl* p = pcGrid(0);
    vRoute(0, 0, 1, 0);
    dev().m_bRefuseEdits = true;
    auto c = pcRecord(*p);
    const auto vecStrokes = vecShapes(*c, EDrawOp::StrokePath);
    const CXPRect r = p->cGetKindCellRect(0, 3);
    EXPECT_TRUE(bHasShape(vecStrokes, CXPRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 0xFFA0A0A0));
    vForget();
    vClick(cMiddle(r).x, cMiddle(r).y);
    EXPECT_EQ(p->nGetSourceKind(0), 1);
    EXPECT_TRUE(m_vecUndo.empty());
    // Refused between press and release: the release still gives the capture back.
    dev().m_bRefuseEdits = false;
    vecMouse(MOUSE_LEFT_DOWN, cMiddle(r).x, cMiddle(r).y);
    dev().m_bRefuseEdits = true;
    vecMouse(MOUSE_LEFT_UP, cMiddle(r).x, cMiddle(r).y);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

TEST_F(RZ8OutputRoutingTest, ChangesOfTheGroupRedrawTheWholeGrid)
{
    CRZ8OutputRoutingControl* p = pcGrid(1);
    const auto bAnswers = [&](const ParamRef& r) { return p->bIsParamRef(CParamValue(r)); };
    EXPECT_TRUE(bAnswers(ref(-1, 0, 58, 5)));
    EXPECT_TRUE(bAnswers(ref(-1, 0, 59, 0)));
    EXPECT_FALSE(bAnswers(ref(-1, 0, 56, 0)));
    EXPECT_FALSE(bAnswers(ref(-1, 0, 60, 0)));
    EXPECT_FALSE(bAnswers(ref(0, 0, 58, 0)));
}

class RZ8OutputRoutingUGF35Test : public RZ8OutputRoutingTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_UGF35; }
};

TEST_F(RZ8OutputRoutingUGF35Test, EmptyGroupDrawsNothingAndIgnoresPresses)
{
    // The UGF35 has no AES outputs: no rows to divide the height into.
    CRZ8OutputRoutingControl* p = pcGrid(1);
    EXPECT_EQ(p->cGetRowRect(0), CXPRect{});
    auto c = pcRecord(*p);
    EXPECT_TRUE(c->vecGetCalls(EDrawOp::StrokePath).empty());
    vClick(250, 80);
    EXPECT_TRUE(m_vecUndo.empty());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

TEST_F(RZ8OutputRoutingUGF35Test, NumberCellsOfEveryKindLieInsideTheControl)
{
    // No network inputs, yet eight outputs to pick from: the grid keeps room for eight numbers.
    CRZ8OutputRoutingControl* p = pcGrid(0);
    vRoute(0, 0, 6, 7);
    EXPECT_LE(p->cGetNumberCellRect(0, 7).right, p->cGetControlRect().right);
    vClick(cMiddle(p->cGetNumberCellRect(0, 5)).x, cMiddle(p->cGetNumberCellRect(0, 5)).y);
    EXPECT_EQ(p->nGetSourceNumber(0), 5);
}

TEST_F(RZ8OutputRoutingTest, Gallery)
{
    CRZ8OutputRoutingControl* pA = pcGrid(0, CXPRect{10, 10, 510, 170});
    CRZ8OutputRoutingControl* pN = pcGrid(3, CXPRect{10, 190, 510, 510});
    (void)pA;
    (void)pN;
    vRoute(0, 0, 1, 0);
    vRoute(0, 1, 2, 3);
    vRoute(0, 2, 4, 5);
    vRoute(0, 3, 5, 1);
    vRoute(0, 4, 6, 7);
    vRoute(3, 0, 3, 12);
    vSaveToGallery("rz8_output_routing", cRender(520, 520));
}

} // namespace
