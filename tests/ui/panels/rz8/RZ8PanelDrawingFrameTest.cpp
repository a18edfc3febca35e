// A meter or graph that repaints its own layer asks for exactly that layer's rectangle: the panel then
// draws nothing under it, on every view that shows such controls; one unit more, or a graph's whole
// rectangle (which the hosting view clears first), and the panel draws its background and whatever
// meets the area. A graph whose scales move asks for more than its layer.

#include "RZ8PanelTestSupport.h"

#include "graphics/ImageProvider.h"
#include "graphics/RecordingContext.h"
#include "platform/PanelHostView.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"

#include <QCoreApplication>
#include <QTest>

using namespace rz8panel;

namespace
{
size_t nDrawCalls(CRZ8ControlPanel& p, const CXPRect& rDirty)
{
    CRecordingContext cContext;
    p.vDrawPanel(cContext, rDirty);
    return cContext.vecGetCalls().size();
}
} // namespace

TEST_F(RZ8PanelTest, SelfDrawnControlsAreNotPaintedUnder)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    const struct
    {
        const char* pchName;
        int32_t nView;
        int32_t nSubPage; // channel sub-page, or 106 for the routing view's analogue page
        CBaseControl* pc;
    } aRows[] = {
        {"routing: analogue output meter", CRZ8ControlPanel::VIEW_OUTPUTS, 106, p.m_pcAnalogueOutputMeter[0]},
        {"routing: AES output meter", CRZ8ControlPanel::VIEW_OUTPUTS, 106, p.m_pcAESOutputMeter[1]},
        {"input: level meter", CRZ8ControlPanel::VIEW_INPUT_PROC, 6, p.m_pcInputMeter[0]},
        {"input: PEQ graph with its traces", CRZ8ControlPanel::VIEW_INPUT_PROC, 6, p.m_pcPEQGraph[0]},
        {"input: DEQ graph", CRZ8ControlPanel::VIEW_INPUT_PROC, 7, p.m_pcDEQGraph},
        {"system: AES input meter", CRZ8ControlPanel::VIEW_SYSTEM, 6, p.m_pcAESInputMeter[0]},
        {"system: dynamic-EQ meter", CRZ8ControlPanel::VIEW_SYSTEM, 6, p.m_pcSystemDEQGRMeter[5]},
        {"system: network output meter", CRZ8ControlPanel::VIEW_SYSTEM, 6, p.m_pcNetworkOutputMeter[0]},
        {"modules: channel meter", CRZ8ControlPanel::VIEW_MODULES, 6, p.m_pcOutputPageMeter[4]},
        {"failover: source meter", CRZ8ControlPanel::VIEW_FAILOVER, 6, p.m_pcFailoverSourceMeter[7]},
    };
    for (const auto& row : aRows)
    {
        ASSERT_NE(row.pc, nullptr) << row.pchName;
        if (row.nView == CRZ8ControlPanel::VIEW_OUTPUTS)
            vCommand(row.nSubPage);
        else
            vCommand(row.nSubPage == 7 ? 7 : 6);
        p.vSetView(row.nView);
        vResize(840, 681);
        ASSERT_TRUE(row.pc->bIsVisible()) << row.pchName;
        const CXPRect r = row.pc->cGetLayerRect();
        ASSERT_FALSE(r.bIsEmpty()) << row.pchName;
        EXPECT_EQ(nDrawCalls(p, r), 0u) << row.pchName;
        EXPECT_GT(nDrawCalls(p, CXPRect{r.left - 1, r.top, r.right, r.bottom}), 0u) << row.pchName;
    }
    // The DEQ graph's rectangle on the PEQ page is an ordinary area, and so is a hidden meter's: the
    // hosting view keeps layers for shown meters only and clears any other rectangle before the
    // panel paints it.
    vCommand(6);
    p.vSetView(CRZ8ControlPanel::VIEW_INPUT_PROC);
    EXPECT_GT(nDrawCalls(p, p.m_pcDEQGraph->m_cRect), 0u);
    p.vSetView(CRZ8ControlPanel::VIEW_OUTPUT_PROC);
    vResize(840, 681);
    ASSERT_FALSE(p.m_pcLimiterGRMeter[1][2]->bIsVisible());
    EXPECT_GT(nDrawCalls(p, p.m_pcLimiterGRMeter[1][2]->cGetLayerRect()), 0u);
}

TEST_F(RZ8PanelTest, EveryViewShowsAChangeOnceItsBackgroundIsKept)
{
    // The panel keeps a picture of its background after the first whole paint of a view; a change
    // of what the background draws (global mute frames the panel in red) must show in the next
    // paint, as the same paint without a kept picture shows it.
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    auto fnStraight = [this]
    {
        IImageProvider* pcProvider = pcSetImageProvider(nullptr);
        QImage cImage = cRender();
        pcSetImageProvider(pcProvider);
        return cImage;
    };
    for (int32_t nView : p.vecGetViewNumbers())
    {
        p.vSwitchView(nView);
        m_pcCore->m_bGlobalMute = false;
        // The first whole paint is straight, the second keeps the picture, the third shows it.
        const QImage cBefore = cRender();
        ASSERT_EQ(cBefore, cRender()) << "view " << nView << ": the picture kept";
        ASSERT_EQ(cBefore, cRender()) << "view " << nView << ": painted again from the kept picture";
        EXPECT_EQ(cBefore, fnStraight()) << "view " << nView;
        m_pcCore->m_bGlobalMute = true;
        const QImage cAfter = cRender();
        EXPECT_NE(cAfter, cBefore) << "view " << nView;
        EXPECT_EQ(cAfter, fnStraight()) << "view " << nView;
        m_pcCore->m_bGlobalMute = false;
        EXPECT_EQ(cRender(), cBefore) << "view " << nView;
    }
}

// The EQ graph draws in a layer of its own over the panel's picture, which holds its scales. A double
// click that shows the phase moves the scales inward: the window then shows the graph as a whole
// repaint of the panel would, not the new scales over the old ones.
TEST_F(RZ8PanelTest, ShowingThePhaseLeavesNoOldScaleUnderTheGraph)
{
    CRZ8ControlPanel& p = panel();
    vCommand(6);
    p.vSetView(CRZ8ControlPanel::VIEW_INPUT_PROC);
    CPanelHostView cView;
    cView.resize(1000, 750);
    cView.vSetPanel(&p);
    cView.show();
    QCoreApplication::processEvents();
    cView.repaint();
    CRZ8PEQControl* pcGraph = p.m_pcPEQGraph[0];
    ASSERT_TRUE(pcGraph->bIsVisible());
    const CXPRect r = pcGraph->m_cRect;
    const auto cShown = [&]
    { return cView.cComposedPicture().copy(r.left, r.top, r.right - r.left, r.bottom - r.top); };
    const QImage cWithoutPhase = cShown();

    // On the plot, clear of the band handles.
    QTest::mouseDClick(&cView, Qt::LeftButton, {}, QPoint(r.right - 60, r.bottom - 60));
    QCoreApplication::processEvents();
    cView.repaint();
    ASSERT_TRUE(pcGraph->m_bShowPhase);
    const QImage cAfterClick = cShown();
    EXPECT_NE(cAfterClick, cWithoutPhase);
    cView.vRedrawAll();
    cView.repaint();
    EXPECT_EQ(cAfterClick, cShown());
    cView.vSetPanel(nullptr);
}
