// The failover configuration strip and the failover monitor on a real RZ8 device: the strip's cells,
// its presses per priority (the later slots a new kind clears, the number a new kind resets, the
// force flag) as one undo step each, refused editing; the monitor's boxes, labels, active slot and
// warnings, and its press that opens a channel on the Failover view.

#include "RZ8WidgetTestSupport.h"

#include "ui/panels/rz8/RZ8FailoverConfigControl.h"
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"
#include "ui/panels/rz8/RZ8SourceKindPalette.h"

using namespace rz8widgets;

namespace
{

class RZ8FailoverTest : public RZ8WidgetTest
{
protected:
    // The three strips of failover channel c, one above the other.
    std::vector<CRZ8FailoverConfigControl*> vecStrips(int32_t c)
    {
        std::vector<CRZ8FailoverConfigControl*> v;
        for (int32_t k = 0; k < 3; ++k)
            v.push_back(m_pcPanel->pcAdd(new CRZ8FailoverConfigControl(
                m_pcPanel.get(), CXPRect{0, 30 * k, 520, 30 * k + 20}, ref(-1, c, 66, k), &dev(), 0)));
        return v;
    }
    void vSource(int32_t c, int32_t k, uint32_t ulKind, uint32_t ulNumber)
    {
        vSet(ref(-1, c, 66, k), PVT_INTEGER, ulKind);
        vSet(ref(-1, c, 67, k), PVT_INTEGER, ulNumber);
    }
    std::pair<uint32_t, uint32_t> cSource(int32_t c, int32_t k)
    {
        return {ulValue(ref(-1, c, 66, k)), ulValue(ref(-1, c, 67, k))};
    }
    void vPressCell(const CXPRect& r) { vClick((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

TEST_F(RZ8FailoverTest, StripCellsAreUnitsOfATwentySixth)
{
    CRZ8FailoverConfigControl* p = vecStrips(0)[1];
    EXPECT_EQ(p->cGetForceCellRect(), (CXPRect{0, 30, 20, 50}));
    EXPECT_EQ(p->cGetKindCellRect(3), (CXPRect{100, 30, 120, 50}));
    EXPECT_EQ(p->cGetNumberCellRect(0), (CXPRect{200, 30, 220, 50}));
    EXPECT_EQ(p->cGetNumberCellRect(15), (CXPRect{500, 30, 520, 50}));
}

TEST_F(RZ8FailoverTest, KindPressesPerPriority)
{
    struct Row
    {
        const char* pchName;
        int32_t k;     // the slot pressed
        int32_t nKind; // the kind cell pressed
        std::vector<std::pair<uint32_t, uint32_t>> vecAfter;
        size_t nUndoValues;
    };
    // Every slot starts on AES input 4.
    const std::vector<Row> rows = {
        {"none on the first clears the others", 0, 0, {{0, 0}, {0, 0}, {0, 0}}, 6},
        {"analogue on the first clears the others", 0, 1, {{1, 3}, {0, 0}, {0, 0}}, 6},
        {"network on the first leaves them", 0, 3, {{3, 3}, {2, 3}, {2, 3}}, 2},
        {"analogue on the second clears the third", 1, 1, {{2, 3}, {1, 3}, {0, 0}}, 4},
        {"none on the third clears nothing else", 2, 0, {{2, 3}, {2, 3}, {0, 0}}, 2},
        {"analogue on the third clears nothing else", 2, 1, {{2, 3}, {2, 3}, {1, 3}}, 2},
    };
    auto v = vecStrips(2);
    for (const Row& r : rows)
    {
        for (int32_t k = 0; k < 3; ++k)
            vSource(2, k, 2, 3);
        vForget();
        vPressCell(v[size_t(r.k)]->cGetKindCellRect(r.nKind));
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(cSource(2, k), r.vecAfter[size_t(k)]) << r.pchName << ", slot " << k;
        ASSERT_EQ(m_vecUndo.size(), 1u) << r.pchName;
        EXPECT_EQ(m_vecUndo[0].vecValues.size(), r.nUndoValues) << r.pchName;
        // The step holds the values from before the press.
        for (const CParamValue& c : m_vecUndo[0].vecValues)
            EXPECT_EQ(c.ulValue, c.m_cParamRef.ulMthd == 66 ? 2u : 3u) << r.pchName;
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr) << r.pchName;
    }
}

TEST_F(RZ8FailoverTest, NewKindResetsANumberItDoesNotHave)
{
    auto v = vecStrips(0);
    vSource(0, 2, 3, 11); // network input 12
    vPressCell(v[2]->cGetKindCellRect(2));
    EXPECT_EQ(cSource(0, 2), (std::pair<uint32_t, uint32_t>{2, 0}));
    vSource(0, 2, 1, 3);
    vPressCell(v[2]->cGetKindCellRect(2));
    EXPECT_EQ(cSource(0, 2), (std::pair<uint32_t, uint32_t>{2, 3}));
    // A number cell picks the number alone, its undo step owned by no panel.
    vForget();
    vPressCell(v[2]->cGetNumberCellRect(6));
    EXPECT_EQ(cSource(0, 2), (std::pair<uint32_t, uint32_t>{2, 6}));
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].pcOwner, nullptr);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].ulValue, 3u);
    // Past the kind's inputs there is no cell.
    vPressCell(v[2]->cGetNumberCellRect(8));
    EXPECT_EQ(cSource(0, 2).second, 6u);
}

TEST_F(RZ8FailoverTest, ForceCellTogglesTheSlotsFlag)
{
    auto v = vecStrips(1);
    vSource(1, 0, 2, 0);
    vSource(1, 1, 2, 1);
    vSource(1, 2, 0, 0);
    const auto ulForce = [&](int32_t k) { return ulValue(ref(-1, 1, 100, k)); };
    vPressCell(v[0]->cGetForceCellRect());
    EXPECT_EQ(ulForce(0), 1u);
    // Forcing another slot of the channel takes the force from the first (the device keeps one).
    vPressCell(v[1]->cGetForceCellRect());
    EXPECT_EQ(ulForce(1), 1u);
    EXPECT_EQ(ulForce(0), 0u);
    vPressCell(v[1]->cGetForceCellRect());
    EXPECT_EQ(ulForce(1), 0u);
    // A slot without a source cannot be forced.
    vForget();
    vPressCell(v[2]->cGetForceCellRect());
    EXPECT_EQ(ulForce(2), 0u);
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(RZ8FailoverTest, StripDrawsKindsNumberAndForce)
{
    CRZ8FailoverConfigControl* p = vecStrips(0)[0];
    vSource(0, 0, 3, 9);
    vSet(ref(-1, 0, 100, 0), PVT_INTEGER, 1);
    auto c = pcRecord(*p);
    const auto vecStrokes = vecShapes(*c, EDrawOp::StrokePath);
    const auto vecFills = vecShapes(*c, EDrawOp::FillPath);
    EXPECT_TRUE(bHasShape(vecStrokes, cInset(p->cGetForceCellRect(), 1), 0xFFFFFFFF));
    EXPECT_TRUE(bHasShape(vecFills, cInset(p->cGetForceCellRect(), 2), 0xFFFFFFFF));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(bHasShape(vecStrokes, cInset(p->cGetKindCellRect(i), 1), ulRZ8SourceKindColour(i))) << i;
    EXPECT_TRUE(bHasShape(vecFills, cInset(p->cGetKindCellRect(3), 2), 0xFFFFFFFF));
    // Sixteen network inputs: the tenth is outlined in purple and numbered, the rest grey.
    for (int32_t j = 0; j < 16; ++j)
        EXPECT_TRUE(
            bHasShape(vecStrokes, cInset(p->cGetNumberCellRect(j), 1), j == 9 ? 0xFF9E2EF3u : 0xFFA0A0A0u))
            << j;
    EXPECT_EQ(c->vecGetTexts(), std::vector<std::string>{"10"});

    // Refused: the kinds and the chosen number go grey and lose their text, the force cell stays
    // white, and presses change nothing.
    dev().m_bRefuseEdits = true;
    c = pcRecord(*p);
    const auto vecGrey = vecShapes(*c, EDrawOp::StrokePath);
    EXPECT_TRUE(bHasShape(vecGrey, cInset(p->cGetForceCellRect(), 1), 0xFFFFFFFF));
    EXPECT_TRUE(bHasShape(vecGrey, cInset(p->cGetKindCellRect(1), 1), 0xFFA0A0A0));
    EXPECT_TRUE(bHasShape(vecGrey, cInset(p->cGetNumberCellRect(9), 1), 0xFFA0A0A0));
    EXPECT_TRUE(c->vecGetTexts().empty());
    vForget();
    vPressCell(p->cGetKindCellRect(1));
    EXPECT_EQ(cSource(0, 0), (std::pair<uint32_t, uint32_t>{3, 9}));
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(RZ8FailoverTest, ReleaseAfterRefusalGivesTheCaptureBack)
{
    CRZ8FailoverConfigControl* p = vecStrips(0)[0];
    const CXPRect r = p->cGetKindCellRect(1);
    vecMouse(MOUSE_LEFT_DOWN, r.left + 5, r.top + 5);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, p);
    dev().m_bRefuseEdits = true;
    vecMouse(MOUSE_LEFT_UP, r.left + 5, r.top + 5);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

TEST_F(RZ8FailoverTest, StripAnswersToItsSlotsThreeMethods)
{
    CRZ8FailoverConfigControl* p = vecStrips(4)[1];
    for (int32_t m : {66, 67, 100})
        EXPECT_TRUE(p->bIsParamRef(CParamValue(ref(-1, 4, m, 1, 6)))) << m;
    EXPECT_FALSE(p->bIsParamRef(CParamValue(ref(-1, 4, 66, 2))));
    EXPECT_FALSE(p->bIsParamRef(CParamValue(ref(-1, 3, 66, 1))));
    EXPECT_FALSE(p->bIsParamRef(CParamValue(ref(-1, 4, 98, 1))));
}

class RZ8FailoverUGF35Test : public RZ8FailoverTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_UGF35; }
};

TEST_F(RZ8FailoverUGF35Test, OnlyTheDevicesInputKindsReact)
{
    // Analogue inputs only: the AES and network cells are drawn but do not react.
    CRZ8FailoverConfigControl* p = vecStrips(0)[0];
    vSource(0, 0, 1, 0);
    vPressCell(p->cGetKindCellRect(3));
    vPressCell(p->cGetKindCellRect(2));
    EXPECT_EQ(cSource(0, 0).first, 1u);
    auto c = pcRecord(*p);
    EXPECT_TRUE(bHasShape(vecShapes(*c, EDrawOp::StrokePath), cInset(p->cGetKindCellRect(3), 1), 0xFF9E2EF3));
    vPressCell(p->cGetKindCellRect(0));
    EXPECT_EQ(cSource(0, 0).first, 0u);
}

// ---------------------------------------------------------------- monitor

class RZ8FailoverMonitorTest : public RZ8FailoverTest
{
protected:
    CRZ8FailoverMonitorView* pcMonitor()
    {
        return m_pcPanel->pcAdd(new CRZ8FailoverMonitorView(m_pcPanel.get(), CXPRect{0, 0, 520, 130},
                                                            ref(-1, 0, 113), &dev(), 0));
    }
};

TEST_F(RZ8FailoverMonitorTest, LabelsNameKindAndNumberFromOne)
{
    CRZ8FailoverMonitorView* p = pcMonitor();
    struct Row
    {
        uint32_t ulKind, ulNumber;
        const char* pchLabel;
    };
    for (const Row& r : std::vector<Row>{{1, 0, "ANA1"}, {2, 7, "AES8"}, {3, 11, "NET12"}, {0, 0, ""}})
    {
        vSource(5, 1, r.ulKind, r.ulNumber);
        EXPECT_EQ(p->strGetSourceLabel(5, 1), r.pchLabel);
    }
}

TEST_F(RZ8FailoverMonitorTest, DrawsEightColumnsWithActiveAndWarnedSources)
{
    CRZ8FailoverMonitorView* p = pcMonitor();
    // Channel 1: slot 0 active on an unavailable AES input, slot 1 an unavailable network input,
    // slot 2 an available AES input.
    vSource(0, 0, 2, 1);
    vSource(0, 1, 3, 5);
    vSource(0, 2, 2, 2);
    dev().m_ucAESInputStatus.fill(0);
    dev().m_ucAESInputStatus[2] = 1;
    dev().m_ucNetworkInputStatus.fill(0);
    dev().m_ucActiveFailoverSource[0] = 0;
    auto c = pcRecord(*p);
    const auto vecTexts = c->vecGetTexts();
    for (int32_t n = 1; n <= 8; ++n)
        EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), std::to_string(n)), vecTexts.end()) << n;
    const auto vecFills = vecShapes(*c, EDrawOp::FillPath);
    const auto vecStrokes = vecShapes(*c, EDrawOp::StrokePath);
    EXPECT_TRUE(bHasShape(vecFills, cInset(p->cGetSourceBoxRect(0, 0), 1), 0xFFFFFFFF));
    EXPECT_TRUE(bHasShape(vecStrokes, p->cGetSourceBoxRect(0, 1), 0xFF9E2EF3));
    // One warning in the column: on slot 1, not on the active slot 0, not on the available slot 2.
    std::vector<CDrawCall> vecImages;
    const CXPRect rColumn = p->cGetColumnRect(0);
    for (const CDrawCall& d : c->vecGetCalls(EDrawOp::Image))
        if (d.cRect.x < rColumn.right)
            vecImages.push_back(d);
    ASSERT_EQ(vecImages.size(), 1u);
    const CXPRect rBox = p->cGetSourceBoxRect(0, 1);
    EXPECT_NEAR(vecImages[0].cRect.x, rBox.left, 1);
    EXPECT_NEAR(vecImages[0].cRect.y, rBox.top, 1);
    // The column rectangles start 10 units below the top; boxes lie inside them.
    EXPECT_EQ(p->cGetColumnRect(3), (CXPRect{195, 10, 260, 130}));
    EXPECT_GE(p->cGetSourceBoxRect(3, 0).top, 14);
    EXPECT_LE(p->cGetSourceBoxRect(3, 2).bottom, 126);
}

TEST_F(RZ8FailoverMonitorTest, PressOpensTheChannelOnTheFailoverView)
{
    pcMonitor();
    struct Row
    {
        const char* pchName;
        int32_t x, y;
        int32_t nChannel; // -1: nothing happens
    };
    const std::vector<Row> rows = {
        {"the numbers strip above the boxes", 210, 5, -1},
        {"column 3", 210, 60, 3},
        {"column 0", 10, 120, 0},
        {"column 7", 515, 40, 7},
    };
    for (const Row& r : rows)
    {
        m_pcFakePanel->m_nView = 4;
        m_pcFakePanel->m_nView65SubPage = r.nChannel == 3 ? 3 : 1;
        m_pcPanel->m_vecOwnUndo.clear();
        vClick(r.x, r.y);
        if (r.nChannel < 0)
        {
            EXPECT_EQ(m_pcFakePanel->m_nView, 4) << r.pchName;
            EXPECT_TRUE(m_pcPanel->m_vecOwnUndo.empty()) << r.pchName;
            continue;
        }
        // Also when the Failover view last showed that very channel.
        EXPECT_EQ(m_pcFakePanel->m_nView, 65) << r.pchName;
        EXPECT_EQ(m_pcFakePanel->m_nView65SubPage, r.nChannel) << r.pchName;
        ASSERT_EQ(m_pcPanel->m_vecOwnUndo.size(), 1u) << r.pchName;
        const ParamRef& cUndo = m_pcPanel->m_vecOwnUndo[0];
        EXPECT_TRUE(cUndo.ulDeviceId == id() && cUndo.ulChIdx == -1 && cUndo.ulObj == 0 &&
                    cUndo.ulMthd == 112 && cUndo.ulExData1 == r.nChannel && cUndo.ulExData2 == 0)
            << r.pchName;
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr) << r.pchName;
    }
}

class RZ8FailoverMonitorGF35Test : public RZ8FailoverMonitorTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_GF35; }
};

TEST_F(RZ8FailoverMonitorGF35Test, DeviceWithoutFailoversIgnoresPresses)
{
    CRZ8FailoverMonitorView* p = pcMonitor();
    vClick(210, 60);
    EXPECT_EQ(m_pcFakePanel->m_nView, 4);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    // It still draws its eight columns.
    auto c = pcRecord(*p);
    const auto vecTexts = c->vecGetTexts();
    EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), "8"), vecTexts.end());
}

TEST_F(RZ8FailoverTest, Gallery)
{
    auto* pMonitor = m_pcPanel->pcAdd(
        new CRZ8FailoverMonitorView(m_pcPanel.get(), CXPRect{10, 10, 530, 150}, ref(-1, 0, 113), &dev(), 0));
    (void)pMonitor;
    for (int32_t k = 0; k < 3; ++k)
        m_pcPanel->pcAdd(new CRZ8FailoverConfigControl(
            m_pcPanel.get(), CXPRect{10, 170 + 30 * k, 530, 190 + 30 * k}, ref(-1, 0, 66, k), &dev(), 0));
    vSource(0, 0, 1, 0);
    vSource(0, 1, 2, 4);
    vSource(0, 2, 3, 11);
    vSet(ref(-1, 0, 100, 1), PVT_INTEGER, 1);
    dev().m_ucActiveFailoverSource[0] = 1;
    dev().m_ucNetworkInputStatus.fill(0);
    vSaveToGallery("rz8_failover", cRender(540, 270));
}

} // namespace
