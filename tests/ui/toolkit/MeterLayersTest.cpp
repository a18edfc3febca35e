// Meter layers of the hosting view, rendered: a meter refresh repaints its own layer and never the
// panel's picture; a redraw of the panel under a layer refreshes the layer with it; the system
// monitor's and the system view's layers come from those panels, the system view's as transparent
// overlays that leave no trace where they were.

#include "ToolkitTestSupport.h"

#include "core/SidePanelFactory.h"
#include "ui/toolkit/MeterControl.h"

#include <algorithm>
#include <tuple>

namespace
{

const QColor RED(255, 0, 0);
const QColor LAYER_GREEN(0, 255, 0);
const QColor BLUE(0, 0, 255);
const QColor LAYER_GREY(128, 128, 128);
const QColor YELLOW(255, 255, 0);

void vFill(IGraphicsContext& c, const CXPRect& r, QColor q)
{
    c.vSetFillColour(CGfxColour{q.redF(), q.greenF(), q.blueF(), 1.0});
    c.vFillRect(cGfxRect(r));
}

// A panel that paints a grey ground with a blue square at {20, 20, 60, 60}, counting its paints.
class CGroundPanel : public CBaseControlPanel
{
public:
    explicit CGroundPanel(CCore* pCore) : CBaseControlPanel(pCore) {}
    ~CGroundPanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("Ground"); }
    void vPaint(IGraphicsContext& c, const CXPRect& r) override
    {
        ++m_nPaints;
        vFill(c, CXPRect{0, 0, 1000, 1000}, LAYER_GREY);
        vFill(c, CXPRect{20, 20, 60, 60}, BLUE);
        CBaseControlPanel::vPaint(c, r);
    }
    int m_nPaints = 0;
};

// Stands in for the system monitor and the system view: each is a ground panel; the monitor's layers
// are filled in the colour of the layer's index, the view's overlay is a small red square at a
// place of the test's choosing.
class CLayerSidePanels : public ISidePanelFactory
{
public:
    CLayerSidePanels() { m_pcPrevious = pcSetSidePanelFactory(this); }
    ~CLayerSidePanels() override { pcSetSidePanelFactory(m_pcPrevious); }

    CSidePanelSet cCreateSidePanels(CCore& core) override
    {
        // Every side panel is a ground panel; the typed pointers name them for the calls above.
        CSidePanelSet set;
        for (int i = 0; i < SIDE_PANEL_COUNT; ++i)
            set.apcBase[i] = new CGroundPanel(&core);
        m_pcMonitor = static_cast<CGroundPanel*>(set.apcBase[SIDE_PANEL_SYSMON]);
        m_pcView = static_cast<CGroundPanel*>(set.apcBase[SIDE_PANEL_SYSTEM_VIEW]);
        set.pLayoutPanel = reinterpret_cast<CLayoutPanel*>(set.apcBase[SIDE_PANEL_LAYOUT]);
        set.pSysMonPanel = reinterpret_cast<CSysMonPanel*>(m_pcMonitor);
        set.pLinkingPanel = reinterpret_cast<CLinkingPanel*>(set.apcBase[SIDE_PANEL_LINKING]);
        set.pSnapshotPanel = reinterpret_cast<CSystemSnapshotPanel*>(set.apcBase[SIDE_PANEL_SNAPSHOT]);
        set.pRemoteFileConfigPanel =
            reinterpret_cast<CRemoteFileConfigPanel*>(set.apcBase[SIDE_PANEL_REMOTE_FILE]);
        set.pToolbarView = reinterpret_cast<CToolbarView*>(set.apcBase[SIDE_PANEL_TOOLBAR]);
        set.pSidebarView = reinterpret_cast<CSidebarView*>(set.apcBase[SIDE_PANEL_SIDEBAR]);
        set.pSystemView = reinterpret_cast<CSystemView*>(m_pcView);
        set.pBatchFirmwarePanel =
            reinterpret_cast<CBatchFirmwarePanel*>(set.apcBase[SIDE_PANEL_BATCH_FIRMWARE]);
        return set;
    }
    void vDeleteSidePanels(const CSidePanelSet& set) override
    {
        for (CBaseControlPanel* p : set.apcBase)
            delete p;
    }
    void vCloseHostWindow(CBaseControlPanel*) override {}
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override {}
    void vRefresh(CRemoteFileConfigPanel*) override {}
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}

    void vGetSysMonMeterLayerRects(CSysMonPanel* p, std::vector<CXPRect>& v) override
    {
        EXPECT_EQ(reinterpret_cast<CGroundPanel*>(p), m_pcMonitor);
        v.insert(v.end(), m_vecMonitorRects.begin(), m_vecMonitorRects.end());
    }
    void vDrawMeterLayer(CSysMonPanel*, IGraphicsContext& c, const CXPRect& r) override
    {
        m_vecMonitorDrawn.push_back(r);
        for (size_t i = 0; i < m_vecMonitorRects.size(); ++i)
            if (m_vecMonitorRects[i] == r)
                vFill(c, r, i == 0 ? YELLOW : LAYER_GREEN);
    }
    void vGetSystemViewMeterLayerRects(CSystemView*, std::vector<CXPRect>& v) override
    {
        v.push_back(m_cOverlayLayer);
    }
    void vDrawDeviceOverlays(CSystemView*, IGraphicsContext& c, const CXPRect& r) override
    {
        m_vecOverlaysDrawn.push_back(r);
        vFill(c, m_cOverlay, RED);
    }

    CGroundPanel* m_pcMonitor = nullptr;
    CGroundPanel* m_pcView = nullptr;
    std::vector<CXPRect> m_vecMonitorRects;
    std::vector<CXPRect> m_vecMonitorDrawn;
    CXPRect m_cOverlayLayer{10, 10, 160, 110};
    CXPRect m_cOverlay{30, 30, 40, 40};
    std::vector<CXPRect> m_vecOverlaysDrawn;

private:
    ISidePanelFactory* m_pcPrevious = nullptr;
};

class MeterLayersTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        m_pcPanels = std::make_unique<CLayerSidePanels>();
        ToolkitTest::SetUp(); // the core builds its side panels from the factory above
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->resize(300, 200);
    }
    void TearDown() override
    {
        m_pcView.reset();
        m_pcPanel.reset();
        ToolkitTest::TearDown();
        m_pcPanels.reset();
    }

    // Shows the panel and waits until its first picture is on screen.
    void vShow(CBaseControlPanel* pPanel)
    {
        m_pcView->vSetPanel(pPanel);
        m_pcView->show();
        ASSERT_TRUE(bPumpUntil([&] { return !m_pcView->cTakePaintLog().vecFull.empty(); }));
        vSettle();
    }
    // Lets every queued repaint happen; what was painted meanwhile.
    CPanelHostView::CPaintLog vSettle()
    {
        CPanelHostView::CPaintLog all;
        for (int i = 0; i < 5; ++i)
        {
            QCoreApplication::processEvents();
            CPanelHostView::CPaintLog l = m_pcView->cTakePaintLog();
            all.vecFull.insert(all.vecFull.end(), l.vecFull.begin(), l.vecFull.end());
            all.vecMeters.insert(all.vecMeters.end(), l.vecMeters.begin(), l.vecMeters.end());
        }
        return all;
    }
    // What the view shows, without painting again (a grab would repaint the whole panel).
    QImage cScreen() { return m_pcView->cComposedPicture(); }

    std::unique_ptr<CLayerSidePanels> m_pcPanels;
    std::unique_ptr<CGroundPanel> m_pcPanel;
    std::unique_ptr<CPanelHostView> m_pcView;
};

} // namespace

TEST_F(MeterLayersTest, AMeterRefreshRepaintsItsLayerAloneAndAPanelRedrawUnderItRefreshesIt)
{
    m_pcPanel = std::make_unique<CGroundPanel>(m_pcCore.get());
    // A meter that fills its whole rectangle (its layer) in its colour.
    auto* meter = new CProbeControl(m_pcPanel.get(), CXPRect{200, 20, 220, 120}, ParamRef{}, 0xFFFF0000);
    m_pcPanel->m_vecControls.push_back(meter);
    m_pcPanel->m_vecMeterControls.push_back(meter);
    vShow(m_pcPanel.get());
    ASSERT_EQ(m_pcView->vecGetMeterLayers(), (std::vector<CXPRect>{meter->m_cRect}));
    EXPECT_TRUE(bColourNear(cScreen(), 210, 70, RED));
    const int nPaints = m_pcPanel->m_nPaints;

    // A meter update: the layer shows the new value, the panel's picture is not painted again.
    meter->m_ulColour = 0xFF00FF00;
    std::vector<CXPRect> dirty{meter->m_cRect};
    m_pcView->vUpdateRects(dirty);
    CPanelHostView::CPaintLog log = vSettle();
    EXPECT_TRUE(log.vecFull.empty());
    EXPECT_EQ(log.vecMeters, (std::vector<CXPRect>{meter->m_cRect}));
    EXPECT_EQ(m_pcPanel->m_nPaints, nPaints);
    QImage img = cScreen();
    EXPECT_TRUE(bColourNear(img, 210, 70, LAYER_GREEN));
    EXPECT_TRUE(bColourNear(img, 40, 40, BLUE));
    EXPECT_TRUE(bColourNear(img, 230, 70, LAYER_GREY));

    // The panel redraws an area that takes in the meter: the layer must not keep its old picture
    // over the new one.
    meter->m_ulColour = 0xFF0000FF;
    m_pcView->vUpdateRect(CXPRect{190, 10, 240, 130});
    log = vSettle();
    EXPECT_EQ(log.vecFull, (std::vector<CXPRect>{CXPRect{190, 10, 240, 130}}));
    EXPECT_TRUE(bColourNear(cScreen(), 210, 70, BLUE));

    // A hidden meter loses its layer at the next rebuild; a stale layer rectangle is then an
    // ordinary redraw.
    meter->vSetVisible(false);
    m_pcView->vUpdateMeterLayers();
    EXPECT_TRUE(m_pcView->vecGetMeterLayers().empty());
}

// A control the mouse holds (a list opened over a refreshed control) stays over that control's layer,
// whether the layer is refreshed with the meters or with the panel under it.
TEST_F(MeterLayersTest, TheControlTheMouseHoldsStaysOverTheLayersItCovers)
{
    m_pcPanel = std::make_unique<CGroundPanel>(m_pcCore.get());
    auto* meter = new CProbeControl(m_pcPanel.get(), CXPRect{200, 20, 220, 120}, ParamRef{}, 0xFFFF0000);
    auto* list = new CProbeControl(m_pcPanel.get(), CXPRect{180, 40, 260, 80}, ParamRef{}, 0xFF00FF00);
    list->vSetVisible(false);
    m_pcPanel->m_vecControls = {list, meter}; // the list stands before the meter in the list order
    m_pcPanel->m_vecMeterControls.push_back(meter);
    vShow(m_pcPanel.get());
    EXPECT_TRUE(bColourNear(cScreen(), 210, 60, RED));

    // The list opens and takes the mouse: the panel redraws it, and the layer it meets with it.
    list->vSetVisible(true);
    m_pcPanel->m_pcCaptureControl = list;
    m_pcView->vUpdateRect(list->m_cRect);
    vSettle();
    EXPECT_TRUE(bColourNear(cScreen(), 210, 60, LAYER_GREEN)) << "the list over the layer";
    EXPECT_TRUE(bColourNear(cScreen(), 210, 100, RED)) << "the meter below the list";

    // A meter refresh under the open list.
    meter->m_ulColour = 0xFF0000FF;
    std::vector<CXPRect> dirty{meter->m_cRect};
    m_pcView->vUpdateRects(dirty);
    const CPanelHostView::CPaintLog log = vSettle();
    EXPECT_TRUE(log.vecFull.empty());
    EXPECT_TRUE(bColourNear(cScreen(), 210, 60, LAYER_GREEN)) << "the list over the refreshed layer";
    EXPECT_TRUE(bColourNear(cScreen(), 210, 100, BLUE));
    m_pcPanel->m_pcCaptureControl = nullptr;
}

// A meter without a scale asks for its whole rectangle after a layout, or a paint of the panel that
// was not its layer's; during a meter batch that request refreshes its layer (it was dropped, and
// the meter stood still, asking again at every update, until the panel was painted).
TEST_F(MeterLayersTest, AMeterWithoutAScaleIsRefreshedByItsLayerDuringAMeterBatch)
{
    m_pcPanel = std::make_unique<CGroundPanel>(m_pcCore.get());
    const ParamRef cLevel{7, 0, 300, 0, 0, 0};
    auto* meter = new CMeterControl(m_pcPanel.get(), CXPRect{200, 20, 220, 120}, cLevel,
                                    CMeterControl::STYLE_NO_SCALE, 2000);
    m_pcPanel->m_vecControls.push_back(meter);
    m_pcPanel->m_vecMeterControls.push_back(meter);
    vShow(m_pcPanel.get());
    const CXPRect cLayer = meter->cGetBarRect();
    ASSERT_EQ(m_pcView->vecGetMeterLayers(), (std::vector<CXPRect>{cLayer}));

    // Laid out again (the same place) with no paint of the panel yet: the meter wants its whole
    // rectangle at its next update.
    meter->vSetRect(meter->m_cRect);
    const int nPaints = m_pcPanel->m_nPaints;
    for (const int32_t lValue : {-600, -1200})
    {
        SCOPED_TRACE(lValue);
        CParamValue v(cLevel);
        v.ulValueType = PVT_LEVEL;
        v.lValue = lValue;
        m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
        std::vector<CXPRect> dirty;
        m_pcPanel->vOnMeterChanged(CParamValue(cLevel), dirty);
        ASSERT_EQ(dirty.size(), 1u);
        m_pcView->vUpdateRectsMeters(dirty);
        const CPanelHostView::CPaintLog log = vSettle();
        EXPECT_EQ(log.vecMeters, (std::vector<CXPRect>{cLayer})) << "the meter was not repainted";
        EXPECT_TRUE(log.vecFull.empty());
    }
    EXPECT_EQ(m_pcPanel->m_nPaints, nPaints);
}

// A panel full of meters, a tick that changes some of them: Qt may merge the many small rectangles
// asked for into a few large ones (on some platforms into their bounds), and none of that may
// repaint the panel's picture or a layer that was not asked for.
TEST_F(MeterLayersTest, ATickOfManyMetersRepaintsTheirLayersAndNothingElse)
{
    m_pcPanel = std::make_unique<CGroundPanel>(m_pcCore.get());
    m_pcView->resize(1280, 800);
    std::vector<CProbeControl*> vecMeters;
    for (int32_t i = 0; i < 136; ++i)
    {
        const int32_t x = 20 + (i % 34) * 36, y = 40 + (i / 34) * 180;
        auto* meter =
            new CProbeControl(m_pcPanel.get(), CXPRect{x, y, x + 12, y + 150}, ParamRef{}, 0xFFFF0000);
        m_pcPanel->m_vecControls.push_back(meter);
        m_pcPanel->m_vecMeterControls.push_back(meter);
        vecMeters.push_back(meter);
    }
    vShow(m_pcPanel.get());
    ASSERT_EQ(m_pcView->vecGetMeterLayers().size(), vecMeters.size());
    const int nPaints = m_pcPanel->m_nPaints;

    // Every other meter of the first half changes.
    std::vector<CXPRect> dirty, asked;
    for (size_t i = 0; i < vecMeters.size() / 2; i += 2)
    {
        vecMeters[i]->m_ulColour = 0xFF00FF00;
        dirty.push_back(vecMeters[i]->m_cRect);
    }
    asked = dirty;
    m_pcView->vUpdateRectsMeters(dirty);
    // What Qt hands the paint may be the bounds of what was asked (it merges many rectangles).
    m_pcView->update(QRect(0, 0, 1280, 400));
    const CPanelHostView::CPaintLog log = vSettle();
    EXPECT_TRUE(log.vecFull.empty()) << log.vecFull.size() << " rectangles of the panel's picture repainted";
    EXPECT_EQ(m_pcPanel->m_nPaints, nPaints);
    std::vector<CXPRect> painted = log.vecMeters;
    std::sort(painted.begin(), painted.end(),
              [](const CXPRect& a, const CXPRect& b)
              { return std::tie(a.top, a.left) < std::tie(b.top, b.left); });
    std::sort(asked.begin(), asked.end(),
              [](const CXPRect& a, const CXPRect& b)
              { return std::tie(a.top, a.left) < std::tie(b.top, b.left); });
    EXPECT_EQ(painted, asked);
    const QImage img = cScreen();
    EXPECT_TRUE(bColourNear(img, vecMeters[0]->m_cRect.left + 5, vecMeters[0]->m_cRect.top + 5, LAYER_GREEN));
    EXPECT_TRUE(bColourNear(img, vecMeters[1]->m_cRect.left + 5, vecMeters[1]->m_cRect.top + 5, RED));
    EXPECT_TRUE(
        bColourNear(img, vecMeters[0]->m_cRect.right + 5, vecMeters[0]->m_cRect.top + 60, LAYER_GREY));

    // A redraw of the panel that takes in a meter still refreshes that meter's layer with it.
    vecMeters[1]->m_ulColour = 0xFF0000FF;
    m_pcView->vUpdateRect(CXPRect{0, 0, 100, 300});
    const CPanelHostView::CPaintLog after = vSettle();
    EXPECT_FALSE(after.vecFull.empty());
    EXPECT_TRUE(bColourNear(cScreen(), vecMeters[1]->m_cRect.left + 5, vecMeters[1]->m_cRect.top + 5, BLUE));
}

TEST_F(MeterLayersTest, TheSystemMonitorsLayersAreItsMeterRectanglesDrawnInViewCoordinates)
{
    m_pcPanels->m_vecMonitorRects = {CXPRect{100, 30, 140, 50}, CXPRect{100, 60, 140, 80}};
    // A meter control of the monitor panel does not make a layer: the monitor names its own.
    auto* meter = new CProbeControl(m_pcPanels->m_pcMonitor, CXPRect{200, 20, 220, 120});
    m_pcPanels->m_pcMonitor->m_vecControls.push_back(meter);
    m_pcPanels->m_pcMonitor->m_vecMeterControls.push_back(meter);
    vShow(m_pcPanels->m_pcMonitor);
    EXPECT_EQ(m_pcView->vecGetMeterLayers(), m_pcPanels->m_vecMonitorRects);

    m_pcPanels->m_vecMonitorDrawn.clear();
    std::vector<CXPRect> dirty{CXPRect{100, 60, 140, 80}};
    m_pcView->vUpdateRectsMeters(dirty);
    const CPanelHostView::CPaintLog log = vSettle();
    EXPECT_TRUE(log.vecFull.empty());
    EXPECT_EQ(m_pcPanels->m_vecMonitorDrawn, (std::vector<CXPRect>{CXPRect{100, 60, 140, 80}}));
    const QImage img = cScreen();
    EXPECT_TRUE(bColourNear(img, 120, 40, YELLOW));
    EXPECT_TRUE(bColourNear(img, 120, 70, LAYER_GREEN));
    EXPECT_TRUE(bColourNear(img, 120, 90, LAYER_GREY));
}

TEST_F(MeterLayersTest, SystemViewOverlaysAreTransparentAndLeaveNoTraceWhereTheyWere)
{
    vShow(m_pcPanels->m_pcView);
    ASSERT_EQ(m_pcView->vecGetMeterLayers(), (std::vector<CXPRect>{m_pcPanels->m_cOverlayLayer}));
    QImage img = cScreen();
    EXPECT_TRUE(bColourNear(img, 35, 35, RED));
    // Where the overlay draws nothing the panel shows through: its square and its ground.
    EXPECT_TRUE(bColourNear(img, 50, 50, BLUE));
    EXPECT_TRUE(bColourNear(img, 100, 80, LAYER_GREY));

    // The overlay moves: a refresh of its layer alone shows it at the new place, and the old
    // place shows the panel again.
    const int nPaints = m_pcPanels->m_pcView->m_nPaints;
    m_pcPanels->m_cOverlay = CXPRect{120, 70, 130, 80};
    std::vector<CXPRect> dirty{m_pcPanels->m_cOverlayLayer};
    m_pcView->vUpdateRectsMeters(dirty);
    vSettle();
    EXPECT_EQ(m_pcPanels->m_pcView->m_nPaints, nPaints);
    EXPECT_EQ(m_pcPanels->m_vecOverlaysDrawn.back(), m_pcPanels->m_cOverlayLayer);
    img = cScreen();
    EXPECT_TRUE(bColourNear(img, 125, 75, RED));
    EXPECT_TRUE(bColourNear(img, 35, 35, BLUE));
    vSaveToGallery("meter-layers-system-view", img);
}
