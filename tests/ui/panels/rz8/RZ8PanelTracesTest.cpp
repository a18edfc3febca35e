// A live measurement from the stand-in program on loopback reaches the RZ8 panel's EQ graph and
// follows the stream, and the panel's measurement list opens with "SMAART" where its layout keeps it.

#include "RZ8PanelTestSupport.h"
#include "support/SmaartStandInRig.h"
#include "ui/MeasurementTraceReading.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"

#include <algorithm>

namespace
{
class RZ8PanelTracesTest : public rz8panel::RZ8PanelTest
{
protected:
    void SetUp() override
    {
        rz8panel::RZ8PanelTest::SetUp();
        // Arguments pass through unchanged to vOnRTAData, so the traces the tests read back have
        // taken the panel's own path to the graph.
        m_cRig.m_cPanels.m_fnForward = [](CBaseControlPanel* p, const MeasurementTrace& v, uint32_t s,
                                          int32_t o) { p->vOnRTAData(v, s, o); };
    }

    CSmaartStandInRig m_cRig;
};

TEST_F(RZ8PanelTracesTest, TwoStreamsFollowOntoTheEQGraph)
{
    panel().vResize(CXPRect{0, 0, 1280, 800});
    panel().vSetView(CRZ8ControlPanel::VIEW_INPUT_PROC);
    CSmaartClient& c = *m_pcCore->pcGetSmaartClient();
    ASSERT_TRUE(m_cRig.bConnect(c, 2));
    // The offset counts in hundredths of a decibel, so 600 is 6 dB. It is set before the streams
    // are switched on.
    c.vSetGainOffset(1, 600);
    c.vToggleMeasurement(0);
    c.vToggleMeasurement(1);
    CPEQControl& g = *panel().m_pcPEQGraph[size_t(panel().m_nChannel.load())];
    // Streams arrive on their own time, so the test waits until both traces have points; a mean
    // level taken earlier could come from an empty trace.
    ASSERT_TRUE(CSmaartStandInRig::bWaitFor(
        [&] { return !vecReadTrace(g, 0).empty() && !vecReadTrace(g, 1).empty(); }));
    // The second stream's gain offset raises its trace by 6 dB.
    EXPECT_NEAR(fMeanTraceLevel(vecReadTrace(g, 1)) - fMeanTraceLevel(vecReadTrace(g, 0)), 6.0f, 2.5f);
    m_cRig.m_pStandIn->vSetMeasurements(CSmaartStandInRig::vecMeasurements(2, -45.0f));
    // A mean between -49 and -41 ends the wait, which shows that the graph takes later data too
    // and does not keep its first trace.
    ASSERT_TRUE(CSmaartStandInRig::bWaitFor(
        [&] { return std::abs(fMeanTraceLevel(vecReadTrace(g, 0)) + 45.0f) < 4.0f; }));
}

TEST_F(RZ8PanelTracesTest, SmaartOpensTheMeasurementListUnderItsButton)
{
    panel().vResize(CXPRect{0, 0, 1280, 800});
    panel().vSetView(CRZ8ControlPanel::VIEW_INPUT_PROC);
    CSmaartInterfaceControl* pcList = panel().m_pcSmaartControl;
    ASSERT_NE(pcList, nullptr);
    EXPECT_FALSE(pcList->bIsVisible());
    vCommand(131);
    EXPECT_TRUE(pcList->bIsVisible());
    const CXPRect b = panel().m_pcSmaartButton->m_cRect;
    EXPECT_EQ(pcList->m_cRect.top, b.bottom + 5);
    EXPECT_EQ(pcList->m_cRect.right, 1280 - 2);
    // A press elsewhere closes it.
    vecMouse(MOUSE_LEFT_DOWN, 5, 795);
    vecMouse(MOUSE_LEFT_UP, 5, 795);
    EXPECT_FALSE(pcList->bIsVisible());
}
} // namespace

namespace
{
TEST_F(RZ8PanelTracesTest, TheOpenListTakesPressesOverTheControlsUnderIt)
{
    // At this size the list opens over the channel's fader column.
    panel().vResize(CXPRect{0, 0, 1600, 733});
    panel().vSetView(CRZ8ControlPanel::VIEW_INPUT_PROC);
    CSmaartClient& c = *m_pcCore->pcGetSmaartClient();
    ASSERT_TRUE(m_cRig.bStart(c, 2));
    vCommand(131);
    CSmaartInterfaceControl* pcList = panel().m_pcSmaartControl;
    ASSERT_TRUE(pcList->bIsVisible());
    const CXPRect b = pcList->cGetConnectButtonRect();
    const CXPPoint p{b.left + 2, b.top + 2};
    // A visible control has to lie under the chosen point, otherwise the press below would prove
    // nothing about which of the two is served first.
    ASSERT_TRUE(std::any_of(panel().m_vecControls.begin(), panel().m_vecControls.end(),
                            [&](CBaseControl* o) {
                                return o != pcList && o->bIsVisible() &&
                                       CBaseControl::bRectContains(o->m_cRect, p);
                            }));
    vecMouse(MOUSE_LEFT_DOWN, p.x, p.y);
    vecMouse(MOUSE_LEFT_UP, p.x, p.y);
    // A press that reached the control underneath would count as a press elsewhere and close the
    // list.
    EXPECT_TRUE(pcList->bIsVisible());
    EXPECT_TRUE(CSmaartStandInRig::bWaitForList(c, 2));
}
} // namespace
