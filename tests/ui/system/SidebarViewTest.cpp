// The side bar: where racks and rows lie and what a point hits (scrolled or not, with the pinned
// "Connections" rack), the selection and its clamping, the lamp, drags within and between racks,
// collapsing, the double click that opens a panel, and the tooltip.

#include "SystemPanelsTestSupport.h"

#include "core/CoreMethods.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/RecordingContext.h"
#include "graphics/TextEngine.h"
#include "model/LinkInfo.h"
#include "platform/InPlaceTextField.h"
#include "platform/PanelHostView.h"
#include "platform/QtGraphicsContext.h"
#include "support/LockWaitProbe.h"
#include "ui/system/LayoutPanel.h"

#include <QPainter>
#include <QTest>
#include <QtGlobal>

#include <mutex>
#include <thread>

namespace
{

class SidebarViewTest : public SystemPanelsTest
{
protected:
    void SetUp() override
    {
        SystemPanelsTest::SetUp();
        m_pcMain = m_pcCore->m_vecRacks.front();
        m_pcA = pcAdd(m_pcMain, "A");
        m_pcB = pcAdd(m_pcMain, "B");
        m_pcSecond = pcAddRack("Second");
        m_pcC = pcAdd(m_pcSecond, "C");
        vSize(200, 400);
    }
    void vSize(int32_t w, int32_t h) { bar().vResize({0, 0, w, h}); }
    std::vector<CXPRect> vMouse(int32_t nType, CXPPoint p)
    {
        std::vector<CXPRect> v;
        bar().vOnMouse(nType, p, 0, v, 0);
        return v;
    }
    void vDrag(CXPPoint from, std::initializer_list<CXPPoint> moves)
    {
        vMouse(1, from);
        for (CXPPoint p : moves)
            vMouse(5, p);
        vMouse(2, *(moves.end() - 1));
    }
    std::string strHit(CXPPoint p)
    {
        const CSidebarView::CHit h = bar().cHitTest(p);
        if (h.pDevice)
            return h.pDevice->m_strName.sGetString();
        if (h.pRack)
            return "[" + h.pRack->m_strName.sGetString() + "]";
        return "-";
    }

    CRack* m_pcMain = nullptr;
    CRack* m_pcSecond = nullptr;
    CBoxDevice *m_pcA = nullptr, *m_pcB = nullptr, *m_pcC = nullptr;
};

} // namespace

TEST_F(SidebarViewTest, RacksAndRowsStackAndPointsHitWhatIsDrawnThere)
{
    EXPECT_EQ(bar().strGetTitle().sGetString(), "Sidebar View");
    // Headers are 20 high, rows 40: Main 0-100 (A 20-60, B 60-100), Second 100-160 (C 120-160).
    EXPECT_EQ(bar().cGetRackRect(0), (CXPRect{0, 0, 200, 100}));
    EXPECT_EQ(bar().cGetRackRect(1), (CXPRect{0, 100, 200, 160}));
    EXPECT_EQ(bar().cGetDeviceRowRect(m_pcC), (CXPRect{0, 120, 200, 160}));
    EXPECT_EQ(bar().cGetContentSize(), (CXPPoint{200, 160}));
    EXPECT_EQ(bar().cSetRequestedSize({200, 50}).y, 160) << "raised to the racks' height";

    struct
    {
        int32_t nScroll;
        CXPPoint cPoint;
        const char* pchHit;
    } const aCases[] = {
        {0, {10, 5}, "[Main Rack]"},
        {0, {10, 30}, "A"},
        {0, {10, 80}, "B"},
        {0, {10, 110}, "[Second]"},
        {0, {10, 150}, "C"},
        {0, {10, 300}, "-"},
        // Scrolled by 40 in a view 100 high: the point refers to what is drawn under it.
        {40, {10, 5}, "A"},
        {40, {10, 30}, "B"},
        {40, {10, 65}, "[Second]"},
        {40, {10, 90}, "C"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(::testing::Message() << "scroll " << c.nScroll << " at " << c.cPoint.y);
        vSize(200, c.nScroll ? 100 : 400);
        bar().vSetScrollPosition(0, c.nScroll);
        EXPECT_EQ(strHit(c.cPoint), c.pchHit);
        if (std::string(c.pchHit).size() == 1 && c.pchHit[0] != '-')
        {
            EXPECT_EQ(bar().strGetTooltip(c.cPoint).sGetString(), std::string("status of ") + c.pchHit);
        }
    }
    vSize(200, 400);
    bar().vSetScrollPosition(0, 0);
    EXPECT_EQ(bar().strGetTooltip({10, 5}).sGetString(), "") << "a header has no tooltip";
}

TEST_F(SidebarViewTest, TheConnectionsRackIsPinnedToTheBottomAndItsLampIsGreenOnlyOnlineWithAllPeersUp)
{
    ASSERT_NE(m_pcCore->m_pConnectionsRack, nullptr);
    EXPECT_FALSE(bar().bShowsConnections()) << "no peers yet";
    auto* pPeer = new CBoxDevice(m_pcCore.get(), 999, "Peer", 300);
    m_pcCore->m_vecDevices.push_back(pPeer);
    m_pcCore->m_vecPeers.push_back(pPeer);
    m_pcCore->m_pConnectionsRack->vAddDevice(pPeer);
    m_pcCore->m_pConnectionsRack->m_ucCollapsed = 0;
    ASSERT_TRUE(bar().bShowsConnections());
    EXPECT_EQ(bar().cGetConnectionsRect(), (CXPRect{0, 340, 200, 400}));
    EXPECT_EQ(strHit({10, 345}), "[Connections]");
    EXPECT_EQ(strHit({10, 380}), "Peer");
    EXPECT_EQ(bar().cGetContentSize().y, 220);

    // A peer is selected by a press but never dragged.
    vMouse(1, {10, 380});
    EXPECT_EQ(bar().nGetSelectedIndex(), 3);
    EXPECT_EQ(bar().m_pcDraggedDevice, nullptr);
    vMouse(2, {10, 380});

    struct
    {
        bool bOnline, bPeerUp, bGreen;
    } const aLamps[] = {
        {false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& l : aLamps)
    {
        m_pcCore->m_bOnline = l.bOnline;
        pPeer->m_bConnected = l.bPeerUp;
        EXPECT_EQ(bar().bConnectionsLampGreen(), l.bGreen) << l.bOnline << l.bPeerUp;
    }
    m_pcCore->m_bOnline = false;
}

TEST_F(SidebarViewTest, SelectionClampsToTheDevicesThereAre)
{
    vMouse(1, {10, 150});
    vMouse(2, {10, 150});
    EXPECT_EQ(bar().nGetSelectedIndex(), 2);
    EXPECT_EQ(bar().pcGetSelectedRack(), m_pcSecond);
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);

    bar().m_ulSelectedDevice = 7;
    EXPECT_EQ(bar().nGetSelectedIndex(), 2);
    bar().vSelectLastDevice();
    EXPECT_EQ(bar().nGetSelectedIndex(), 2);

    // No devices: -1 and no rack.
    for (CRack* r : m_pcCore->m_vecRacks)
        r->m_vecDevices.clear();
    for (CDevice* p : m_pcCore->m_vecDevices)
        delete p;
    m_pcCore->m_vecDevices.clear();
    bar().vClampSelection();
    EXPECT_EQ(bar().nGetSelectedIndex(), -1);
    EXPECT_EQ(bar().pcGetSelectedRack(), nullptr);
}

TEST_F(SidebarViewTest, DragsMoveDevicesWithinAndBetweenOpenRacks)
{
    CRack* pThird = pcAddRack("Third");
    CBoxDevice* pD = pcAdd(pThird, "D");
    (void)pD;
    // Main 0-100 (A, B), Second 100-160 (C), Third 160-220 (D).
    struct
    {
        const char* pchName;
        bool bCollapseSecond;
        CXPPoint cFrom;
        std::vector<CXPPoint> vecMoves;
        std::vector<std::string> vecMain, vecSecond, vecThird;
        bool bModified;
    } const aCases[] = {
        {"first of first rack up: nothing", false, {10, 30}, {{10, 2}}, {"A", "B"}, {"C"}, {"D"}, false},
        {"last of last rack down: nothing", false, {10, 200}, {{10, 230}}, {"A", "B"}, {"C"}, {"D"}, false},
        {"down within the rack", false, {10, 30}, {{10, 70}}, {"B", "A"}, {"C"}, {"D"}, true},
        {"last down into the next rack, first", false, {10, 80}, {{10, 105}}, {"A"}, {"B", "C"}, {"D"}, true},
        {"next rack collapsed: the one after", true, {10, 80}, {{10, 105}}, {"A"}, {"C"}, {"B", "D"}, true},
        {"first up over a header into the rack above",
         false,
         {10, 150},
         {{10, 105}},
         {"A", "B", "C"},
         {},
         {"D"},
         true},
        // Heading for the canvas to the right (or off the left edge): the racks keep their order.
        {"towards the canvas, downwards",
         false,
         {10, 30},
         {{150, 70}, {230, 90}, {300, 150}, {400, 300}},
         {"B", "A"},
         {"C"},
         {"D"},
         true},
        {"beside the bar only",
         false,
         {10, 30},
         {{200, 70}, {260, 150}, {-5, 210}},
         {"A", "B"},
         {"C"},
         {"D"},
         false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        // Back to the starting arrangement.
        m_pcMain->m_vecDevices = {m_pcA, m_pcB};
        m_pcSecond->m_vecDevices = {m_pcC};
        pThird->m_vecDevices = {m_pcCore->m_vecDevices[3]};
        m_pcSecond->m_ucCollapsed = c.bCollapseSecond ? 1 : 0;
        m_pcCore->vClearModified();
        vMouse(1, c.cFrom);
        for (CXPPoint p : c.vecMoves)
            vMouse(5, p);
        vMouse(2, c.vecMoves.back());
        EXPECT_EQ(bar().m_pcDraggedDevice, nullptr);
        EXPECT_EQ(vecNames(m_pcMain), c.vecMain);
        EXPECT_EQ(vecNames(m_pcSecond), c.vecSecond);
        EXPECT_EQ(vecNames(pThird), c.vecThird);
        EXPECT_EQ(m_pcCore->bIsModified(), c.bModified);
    }
}

// A drag is one undo step of its own, however many rows it walks: undo puts the device back where
// the drag took it from and leaves the step before it alone; redo moves it again.
TEST_F(SidebarViewTest, ADragIsOneUndoStepOfItsOwn)
{
    CRack* pThird = pcAddRack("Third");
    CBoxDevice* pD = pcAdd(pThird, "D");
    int32_t lId = 1;
    for (CDevice* p : m_pcCore->m_vecDevices)
        p->m_ulDeviceId = lId++;
    // Main 0-100 (A, B), Second 100-160 (C), Third 160-220 (D).
    struct
    {
        const char* pchName;
        CXPPoint cFrom;
        std::vector<CXPPoint> vecMoves;
        std::vector<std::string> vecMain, vecSecond, vecThird;
    } const aCases[] = {
        {"down within the rack", {10, 30}, {{10, 70}}, {"B", "A"}, {"C"}, {"D"}},
        {"down a row, then into the next rack", {10, 30}, {{10, 70}, {10, 105}}, {"B"}, {"A", "C"}, {"D"}},
        {"up over a header into the rack above", {10, 190}, {{10, 165}}, {"A", "B"}, {"C", "D"}, {}},
        {"towards the canvas", {10, 30}, {{150, 70}, {400, 300}}, {"B", "A"}, {"C"}, {"D"}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        m_pcMain->m_vecDevices = {m_pcA, m_pcB};
        m_pcSecond->m_vecDevices = {m_pcC};
        pThird->m_vecDevices = {pD};
        m_pcCore->vClearUndoRedo();
        // An earlier step of the user's, which the drag's undo must not take.
        m_pcCore->vAddUndoRedoObject(m_cObjects.pcCreateValuesUndoRecord(*m_pcCore, 2, nullptr, {}));
        vMouse(1, c.cFrom);
        for (CXPPoint p : c.vecMoves)
            vMouse(5, p);
        vMouse(2, c.vecMoves.back());
        ASSERT_EQ(m_pcCore->m_vecUndo.size(), 2u);
        EXPECT_EQ(vecNames(m_pcMain), c.vecMain);
        EXPECT_EQ(vecNames(m_pcSecond), c.vecSecond);
        EXPECT_EQ(vecNames(pThird), c.vecThird);

        m_pcCore->vUndo(1);
        EXPECT_EQ(vecNames(m_pcMain), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(vecNames(m_pcSecond), (std::vector<std::string>{"C"}));
        EXPECT_EQ(vecNames(pThird), (std::vector<std::string>{"D"}));
        EXPECT_EQ(m_pcCore->m_vecUndo.size(), 1u);
        EXPECT_EQ(m_pcCore->m_vecRedo.size(), 1u);

        m_pcCore->vRedo(1);
        EXPECT_EQ(vecNames(m_pcMain), c.vecMain);
        EXPECT_EQ(vecNames(m_pcSecond), c.vecSecond);
        EXPECT_EQ(vecNames(pThird), c.vecThird);
        EXPECT_EQ(m_pcCore->m_vecUndo.size(), 2u);
        EXPECT_TRUE(m_pcCore->m_vecRedo.empty());
    }
}

// The rack-place command: clamped to the rack's end, and refused (no change, no step, not modified)
// for a place the device has, a rack that does not exist, or a device in no rack of the list.
TEST_F(SidebarViewTest, TheRackPlaceCommandMovesOrRefusesWhole)
{
    CBoxDevice* pPeer = new CBoxDevice(m_pcCore.get(), 201, "Peer", 300);
    m_pcCore->m_vecDevices.push_back(pPeer);
    m_cObjects.vAddDeviceToRack(m_pcCore->m_pConnectionsRack, pPeer);
    m_pcCore->vClearUndoRedo();
    m_pcCore->vClearModified();
    EXPECT_FALSE(m_pcCore->bSetDeviceRackPlace(m_pcB, 0, 1, true));
    EXPECT_FALSE(m_pcCore->bSetDeviceRackPlace(m_pcB, 0, 9, true)); // the end of its own rack
    EXPECT_FALSE(m_pcCore->bSetDeviceRackPlace(m_pcA, 2, 0, true));
    EXPECT_FALSE(m_pcCore->bSetDeviceRackPlace(pPeer, 0, 0, true));
    EXPECT_FALSE(m_pcCore->bSetDeviceRackPlace(nullptr, 0, 0, true));
    EXPECT_TRUE(m_pcCore->m_vecUndo.empty());
    EXPECT_FALSE(m_pcCore->bIsModified());
    EXPECT_EQ(vecNames(m_pcMain), (std::vector<std::string>{"A", "B"}));

    EXPECT_TRUE(m_pcCore->bSetDeviceRackPlace(m_pcA, 1, 7, true));
    EXPECT_EQ(vecNames(m_pcMain), (std::vector<std::string>{"B"}));
    EXPECT_EQ(vecNames(m_pcSecond), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(m_pcCore->m_vecUndo.size(), 1u);
    EXPECT_TRUE(m_pcCore->bIsModified());
}

// Undoing a deletion puts the device back at the rack place it had, not at the end of the first
// rack, and its channels back into the links at their places; redo takes it out again and a second
// undo keeps to the places. A place whose rack has gone since leaves the device at the end of the
// first rack, and a link deleted since is not looked for.
TEST_F(SidebarViewTest, UndoingADeletionPutsTheDeviceBackInItsRacksAndLinks)
{
    CRack* pThird = pcAddRack("Third");
    CBoxDevice* pD = pcAdd(pThird, "D");
    CBoxDevice* pE = pcAdd(pThird, "E");
    int32_t lId = 1;
    for (CDevice* p : m_pcCore->m_vecDevices)
        p->m_ulDeviceId = lId++;
    // A = 1, B = 2, C = 3, D = 4, E = 5.
    using CMembers = std::vector<std::pair<int32_t, int32_t>>; // device id, channel
    auto* pChannels = new CLinkInfo(LINK_KIND_CHANNEL);
    auto* pDevices = new CLinkInfo(LINK_KIND_DEVICE);
    const CMembers vecChannels{{1, 0}, {2, 1}, {1, 2}, {4, 0}}, vecDevices{{1, 0}, {5, 0}};
    for (const auto& m : vecChannels)
        pChannels->vAddMember(ParamRef{m.first, m.second, 0, 0, 0, 0});
    for (const auto& m : vecDevices)
        pDevices->vAddMember(ParamRef{m.first, m.second, 0, 0, 0, 0});
    m_pcCore->m_vecLinks = {pChannels, pDevices};
    auto vecMembers = [](const CLinkInfo* pLink)
    {
        CMembers v;
        for (const ParamRef& r : pLink->m_vecMembers)
            v.push_back({r.ulDeviceId, r.ulChIdx});
        return v;
    };

    const std::vector<std::string> vecMain{"A", "B"}, vecSecond{"C"}, vecThird{"D", "E"};
    struct
    {
        CBoxDevice* pDevice;
        std::vector<std::string> vecMainWithout, vecSecondWithout, vecThirdWithout;
        CMembers vecChannelsWithout, vecDevicesWithout;
    } const aCases[] = {
        {m_pcA, {"B"}, vecSecond, vecThird, {{2, 1}, {4, 0}}, {{5, 0}}},
        {m_pcB, {"A"}, vecSecond, vecThird, {{1, 0}, {1, 2}, {4, 0}}, vecDevices},
        {m_pcC, vecMain, {}, vecThird, vecChannels, vecDevices},
        {pD, vecMain, vecSecond, {"E"}, {{1, 0}, {2, 1}, {1, 2}}, vecDevices},
        {pE, vecMain, vecSecond, {"D"}, vecChannels, {{1, 0}}},
    };
    auto vExpect = [&](const std::vector<std::string>& vecM, const std::vector<std::string>& vecS,
                       const std::vector<std::string>& vecT, const CMembers& vecC, const CMembers& vecD)
    {
        EXPECT_EQ(vecNames(m_pcMain), vecM);
        EXPECT_EQ(vecNames(m_pcSecond), vecS);
        EXPECT_EQ(vecNames(pThird), vecT);
        EXPECT_EQ(vecMembers(pChannels), vecC);
        EXPECT_EQ(vecMembers(pDevices), vecD);
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pDevice->m_strName.sGetString());
        m_pcCore->vClearUndoRedo();
        m_pcCore->vDeleteDevice(c.pDevice->m_ulDeviceId, true);
        vExpect(c.vecMainWithout, c.vecSecondWithout, c.vecThirdWithout, c.vecChannelsWithout,
                c.vecDevicesWithout);
        m_pcCore->vUndo(1);
        vExpect(vecMain, vecSecond, vecThird, vecChannels, vecDevices);
        m_pcCore->vRedo(1);
        vExpect(c.vecMainWithout, c.vecSecondWithout, c.vecThirdWithout, c.vecChannelsWithout,
                c.vecDevicesWithout);
        m_pcCore->vUndo(1);
        vExpect(vecMain, vecSecond, vecThird, vecChannels, vecDevices);
    }

    // The third rack and the device link go while D and E wait on the stack.
    m_pcCore->vClearUndoRedo();
    m_pcCore->vDeleteDevice(pD->m_ulDeviceId, true);
    m_pcCore->vDeleteDevice(pE->m_ulDeviceId, true);
    pThird->m_vecDevices.clear();
    m_pcCore->m_vecRacks.pop_back();
    m_cObjects.vDeleteRack(pThird);
    m_pcCore->m_vecLinks.pop_back();
    m_cObjects.vDeleteLink(pDevices);
    m_pcCore->vUndo(2);
    EXPECT_EQ(vecNames(m_pcMain), (std::vector<std::string>{"A", "B", "E", "D"}));
    EXPECT_EQ(vecMembers(pChannels), vecChannels);
}

TEST_F(SidebarViewTest, TheSelectedRowIsFramedAndItsTextsKeepTheirColours)
{
    // A tile of grey with a cyan model name, as the family tiles draw theirs.
    class CTileDevice : public CBoxDevice
    {
    public:
        using CBoxDevice::CBoxDevice;
        int32_t vDrawDeviceTile(IGraphicsContext* p, const CXPRect& r) override
        {
            if (p)
            {
                p->vSetFillColour({0.25, 0.25, 0.25, 1.0});
                p->vFillRect(cGfxRect(r));
                p->vSetFillColour({0.0, 156 / 255.0, 190 / 255.0, 1.0});
                p->vFillRect(CGfxRect{r.left + 40.0, r.top + 22.0, 40.0, 10.0});
            }
            return 40;
        }
    };
    auto* p = new CTileDevice(m_pcCore.get(), 201, "Tile", 300);
    m_pcCore->m_vecDevices.push_back(p);
    m_pcSecond->vAddDevice(p);
    const CXPRect row = bar().cGetDeviceRowRect(p);
    ASSERT_FALSE(row.bIsEmpty());
    auto cRender = [&]
    {
        QImage img(200, 400, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter painter(&img);
        CQtGraphicsContext c(&painter);
        bar().vPaint(c, CXPRect{0, 0, 200, 400});
        return img;
    };
    bar().m_ulSelectedDevice = 0;
    const QImage cPlain = cRender();
    bar().m_ulSelectedDevice = 3;
    ASSERT_EQ(bar().nGetSelectedIndex(), 3);
    const QImage cSelected = cRender();
    // The model name and the tile round it look as they do unselected; the frame is white.
    for (const QPoint q : {QPoint(row.left + 60, row.top + 27), QPoint(row.left + 20, row.top + 20),
                           QPoint(row.left + 100, row.top + 10)})
        EXPECT_EQ(cSelected.pixel(q), cPlain.pixel(q)) << q.x() << "," << q.y();
    EXPECT_EQ(QColor(cSelected.pixel(row.left + 1, row.top + 20)), QColor(Qt::white));
    EXPECT_EQ(QColor(cSelected.pixel(row.left + 100, row.bottom - 2)), QColor(Qt::white));
}

// A rack's name longer than its header has room for ends in an ellipsis where the rename field ends,
// clear of the collapse indicator, instead of running under it and off the header.
TEST_F(SidebarViewTest, ALongRackNameEndsInAnEllipsisBeforeTheCollapseIndicator)
{
    m_pcSecond->m_strName = CXPString("Front of House Left Main Array Rack with Delay Towers");
    CRecordingContext rec;
    bar().vPaint(rec, CXPRect{0, 0, 200, 400});
    int nNames = 0;
    for (const CDrawCall& d : rec.vecGetCalls(EDrawOp::Text))
    {
        if (d.strText.rfind("Front", 0) != 0)
            continue;
        ++nNames;
        ASSERT_GE(d.strText.size(), 3u);
        EXPECT_EQ(d.strText.substr(d.strText.size() - 3), "\xE2\x80\xA6") << d.strText;
        const double dRight = d.cPoint.x + cGetTextEngine().cGetLineMetrics(d.cFont, d.strText).dWidth;
        const CXPRect rHeader{0, 0, 200, 20};
        EXPECT_LE(dRight, CRack::cGetHeaderTextRect(rHeader).right) << d.strText;
    }
    EXPECT_EQ(nNames, 1);
    // A name that fits is drawn whole.
    bool bWhole = false;
    CRecordingContext recShort;
    bar().vPaint(recShort, CXPRect{0, 0, 200, 400});
    for (const CDrawCall& d : recShort.vecGetCalls(EDrawOp::Text))
        bWhole = bWhole || d.strText == m_pcMain->m_strName.sGetString();
    EXPECT_TRUE(bWhole);
}

TEST_F(SidebarViewTest, DoubleClickOpensTheDevicesPanelAndHeaderClicksCollapse)
{
    vMouse(7, {10, 80});
    EXPECT_EQ(m_pcB->m_nOpened, 1);
    EXPECT_EQ(m_pcA->m_nOpened, 0);

    // The collapse indicator of the second rack's header.
    const CXPRect rcIndicator = CRack::cGetIndicatorRect({0, 100, 200, 120});
    vMouse(1, {(rcIndicator.left + rcIndicator.right) / 2, (rcIndicator.top + rcIndicator.bottom) / 2});
    EXPECT_EQ(m_pcSecond->m_ucCollapsed, 1);
    EXPECT_EQ(strHit({10, 125}), "-") << "C is hidden";
    EXPECT_EQ(bar().cGetContentSize().y, 120);
}

TEST_F(SidebarViewTest, ARenamedRackKeepsTheNewNameAndAnUnchangedOneSendsNothing)
{
    bar().m_nEditedRack = 1;
    m_cPlatform.vClearMessages();
    m_pcCore->vClearModified();
    bar().vCommitRackName(CXPString("Second"));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 0u);
    EXPECT_FALSE(m_pcCore->bIsModified());
    bar().vCommitRackName(CXPString("Stage left"));
    EXPECT_EQ(m_pcSecond->m_strName.sGetString(), "Stage left");
    // The new name is the file's to keep: Save is offered and closing asks.
    EXPECT_TRUE(m_pcCore->bIsModified());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);
    bar().m_nEditedRack = -1;
    bar().vCommitRackName(CXPString("ignored"));
    EXPECT_EQ(m_pcSecond->m_strName.sGetString(), "Stage left");
}

// Racks 0-2 as set up, more racks so the bar scrolls, then a double click on a rack's name.
TEST_F(SidebarViewTest, RackRenameEditorOpensOverTheVisibleHeaderAndCommitsOrCancels)
{
    for (int i = 0; i < 6; ++i)
        pcAdd(pcAddRack(("Extra " + std::to_string(i)).c_str()), "X");
    CPanelHostView view;
    view.resize(200, 150);
    view.vSetPanel(&bar());
    view.show();
    QCoreApplication::processEvents();
    vSize(200, 150);
    bar().vSetScrollPosition(0, 70);
    ASSERT_TRUE(bar().m_bShowV);
    ASSERT_EQ(bar().m_iScrollV, 70);
    // The "Second" rack starts at 100 unscrolled: its header shows at 30, narrowed by the bar.
    const CXPRect rcRack = bar().cGetRackRect(1);
    EXPECT_EQ(rcRack.top, 30);
    const CXPRect rcText =
        CRack::cGetHeaderTextRect({rcRack.left, rcRack.top, rcRack.right, rcRack.top + 20});
    struct Case
    {
        const char* pchName;
        const char* pchTyped; // null: Escape
        std::string strAfter;
    };
    const Case aCases[] = {{"typed and Return", "Stage left", "Stage left"},
                           {"Escape", nullptr, "Stage left"}};
    for (const Case& c : aCases)
    {
        vMouse(7, {(rcText.left + rcText.right) / 2, (rcText.top + rcText.bottom) / 2});
        vMouse(2, {(rcText.left + rcText.right) / 2, (rcText.top + rcText.bottom) / 2});
        auto* f = view.findChild<CInPlaceTextField*>();
        ASSERT_NE(f, nullptr) << c.pchName;
        EXPECT_TRUE(bar().m_bEditing);
        EXPECT_EQ(f->geometry(), QRect(rcText.left, rcText.top - 2, rcText.right - rcText.left,
                                       rcText.bottom - rcText.top + 4))
            << c.pchName;
        f->selectAll();
        if (c.pchTyped)
        {
            QTest::keyClicks(f, c.pchTyped);
            QTest::keyClick(f, Qt::Key_Return);
        }
        else
            QTest::keyClick(f, Qt::Key_Escape);
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(view.findChild<CInPlaceTextField*>(), nullptr) << c.pchName;
        EXPECT_FALSE(bar().m_bEditing) << c.pchName;
        EXPECT_EQ(m_pcSecond->m_strName.sGetString(), c.strAfter) << c.pchName;
    }
    view.vSetPanel(nullptr);
}

// A name typed for one rack is kept when the user goes on to rename another one (a click in the side
// bar leaves the editor open; the double click on the next name opens a new one).
TEST_F(SidebarViewTest, ANameTypedIsKeptWhenAnotherRacksRenameBegins)
{
    CPanelHostView view;
    view.resize(200, 400);
    view.vSetPanel(&bar());
    view.show();
    QCoreApplication::processEvents();
    vSize(200, 400);
    const auto fnDoubleClickName = [&](size_t iRack)
    {
        const CXPRect rcRack = bar().cGetRackRect(iRack);
        const CXPRect rcText =
            CRack::cGetHeaderTextRect({rcRack.left, rcRack.top, rcRack.right, rcRack.top + 20});
        const CXPPoint pt{(rcText.left + rcText.right) / 2, (rcText.top + rcText.bottom) / 2};
        vMouse(7, pt);
        vMouse(2, pt);
    };
    const auto fnSettle = []
    {
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    const std::string strMain = m_pcMain->m_strName.sGetString();
    fnDoubleClickName(1);
    auto* f = view.findChild<CInPlaceTextField*>();
    ASSERT_NE(f, nullptr);
    f->selectAll();
    QTest::keyClicks(f, "Balcony");
    fnDoubleClickName(0);
    fnSettle();
    EXPECT_EQ(m_pcSecond->m_strName.sGetString(), "Balcony");
    EXPECT_EQ(m_pcMain->m_strName.sGetString(), strMain) << "not the rack whose rename began";
    // The second editor is the one open, and it renames its own rack.
    const auto vecFields = view.findChildren<CInPlaceTextField*>();
    ASSERT_EQ(vecFields.size(), 1);
    EXPECT_TRUE(bar().m_bEditing);
    vecFields.front()->selectAll();
    QTest::keyClicks(vecFields.front(), "Stage");
    QTest::keyClick(vecFields.front(), Qt::Key_Return);
    fnSettle();
    EXPECT_EQ(m_pcMain->m_strName.sGetString(), "Stage");
    EXPECT_EQ(m_pcSecond->m_strName.sGetString(), "Balcony");
    EXPECT_FALSE(bar().m_bEditing);
    view.vSetPanel(nullptr);
}

// The toolbar's rack buttons leave an open rename field open: the name typed goes to the rack whose
// rename began wherever it stands after racks were deleted and added, and nowhere once that rack has
// gone (a rack added in its place, at its index and perhaps at its address, keeps its own name).
TEST_F(SidebarViewTest, ANameTypedGoesOnlyToItsRackWhateverRacksComeAndGo)
{
    CRack* pcThird = pcAddRack("Third");
    pcAdd(pcThird, "D");
    CPanelHostView view;
    view.resize(200, 400);
    view.vSetPanel(&bar());
    view.show();
    QCoreApplication::processEvents();
    vSize(200, 400);
    const auto fnRename = [&](size_t iRack, const char* pchTyped)
    {
        const CXPRect rcRack = bar().cGetRackRect(iRack);
        const CXPRect rcText =
            CRack::cGetHeaderTextRect({rcRack.left, rcRack.top, rcRack.right, rcRack.top + 20});
        const CXPPoint pt{(rcText.left + rcText.right) / 2, (rcText.top + rcText.bottom) / 2};
        vMouse(7, pt);
        vMouse(2, pt);
        auto* f = view.findChild<CInPlaceTextField*>();
        EXPECT_NE(f, nullptr);
        if (f)
        {
            f->selectAll();
            QTest::keyClicks(f, pchTyped);
        }
        return f;
    };
    const auto fnToolbar = [&](int32_t nMethod, CDevice* pSelect)
    {
        if (pSelect)
            bar().m_ulSelectedDevice = static_cast<int32_t>(
                std::find(m_pcCore->m_vecDevices.begin(), m_pcCore->m_vecDevices.end(), pSelect) -
                m_pcCore->m_vecDevices.begin());
        CParamValue c(ParamRef{PARAMREF_CORE, 0, 0, nMethod, 0, 0});
        c.ulValueType = PVT_ONOFF;
        c.ulValue = 1;
        std::vector<CXPRect> v;
        m_pcCore->ulExecuteCommand(c, &v, nullptr, EXECUTE_USER_CHANGE);
    };
    const auto fnReturn = [&](CInPlaceTextField* f)
    {
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key_Return);
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };

    const std::string strMain = m_pcMain->m_strName.sGetString();
    // "Third" renamed after "Second", before it, was deleted: it now stands at index 1.
    CInPlaceTextField* f = fnRename(2, "Balcony");
    fnToolbar(CORE_METHOD_DELETE_RACK, m_pcC);
    ASSERT_EQ(m_pcCore->m_vecRacks.size(), 2u);
    fnReturn(f);
    EXPECT_EQ(pcThird->m_strName.sGetString(), "Balcony");
    EXPECT_EQ(m_pcMain->m_strName.sGetString(), strMain);

    // "Balcony" deleted and a rack added in its place: the new rack keeps its own name.
    f = fnRename(1, "Stage");
    fnToolbar(CORE_METHOD_DELETE_RACK, pcThird->m_vecDevices.front());
    ASSERT_EQ(m_pcCore->m_vecRacks.size(), 1u);
    fnToolbar(CORE_METHOD_ADD_RACK, nullptr);
    ASSERT_EQ(m_pcCore->m_vecRacks.size(), 2u);
    const std::string strAdded = m_pcCore->m_vecRacks[1]->m_strName.sGetString();
    fnReturn(f);
    EXPECT_EQ(m_pcCore->m_vecRacks[1]->m_strName.sGetString(), strAdded);
    EXPECT_EQ(m_pcMain->m_strName.sGetString(), strMain);
    EXPECT_FALSE(bar().m_bEditing);
    view.vSetPanel(nullptr);
}

TEST_F(SidebarViewTest, LayoutPanelDrawsNothingAndIgnoresTheMouse)
{
    CBaseControlPanel* p = m_pcCore->pcGetSidePanel(SIDE_PANEL_LAYOUT);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->strGetTitle().sGetString(), "Layout");
    CRecordingContext rec;
    p->vPaint(rec, {0, 0, 300, 300});
    EXPECT_TRUE(rec.vecGetCalls().empty());
    std::vector<CXPRect> v;
    for (int32_t t : {1, 2, 5, 7})
        p->vOnMouse(t, {10, 10}, 0, v, 0);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(p->m_pcCaptureControl, nullptr);
}

// A row's tooltip is the device's firmware status, from the version its device-information reply
// sets on a comms thread under the core's lock and the link's: it is read under both.
TEST_F(SidebarViewTest, TheTooltipWaitsForAReplyInProgress)
{
    struct
    {
        const char* pchLock;
        std::recursive_mutex* pcLock;
    } const aLocks[] = {{"the core's", &m_pcCore->m_cMutex}, {"the link's", &m_pcA->m_cCommsMutex}};
    for (const auto& c : aLocks)
    {
        SCOPED_TRACE(c.pchLock);
        std::string strTip;
        const CLockWaitResult r = cRunWhileLockHeld(*c.pcLock,
                                                    [&] {
                                                        strTip = bar().strGetTooltip({10, 30}).sGetString();
                                                    });
        EXPECT_FALSE(r.bDoneWhileHeld) << "the status was read while a reply held the lock";
        EXPECT_TRUE(r.bDoneAfter);
        EXPECT_EQ(strTip, "status of A");
    }
}
