// A live measurement from the stand-in program on loopback reaches the K37 panel's EQ graph and
// follows the stream: shown on the EQ view's graph of the selected channel, its level changing with
// the program's, erased when the measurement is hidden.

#include "K37PanelTestSupport.h"
#include "core/CoreObjectFactory.h"
#include "model/ModelObjectFactory.h"
#include "support/SmaartStandInRig.h"
#include "ui/MeasurementTraceReading.h"
#include "ui/toolkit/PEQControl.h"

namespace
{
class K37PanelTracesTest : public k37panel::K37PanelTest
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        k37panel::K37PanelTest::SetUp();
        m_cRig.m_cPanels.m_fnForward = [](CBaseControlPanel* p, const MeasurementTrace& v, uint32_t s,
                                          int32_t o) { p->vOnRTAData(v, s, o); };
    }
    void TearDown() override
    {
        k37panel::K37PanelTest::TearDown();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CSmaartStandInRig m_cRig;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
};

TEST_F(K37PanelTracesTest, AStreamFollowsOntoTheEQGraph)
{
    vResize(840, 700);
    panel().vSetView(CK37ControlPanel::VIEW_EQ);
    CSmaartClient& c = *m_pcCore->pcGetSmaartClient();
    ASSERT_TRUE(m_cRig.bConnect(c, 2));
    c.vToggleMeasurement(0);
    CPEQControl& g = *panel().m_pcPEQGraph[panel().ulGetSelectedChannel()];
    ASSERT_TRUE(CSmaartStandInRig::bWaitFor([&] { return !vecReadTrace(g, 0).empty(); }));
    EXPECT_NEAR(fMeanTraceLevel(vecReadTrace(g, 0)), -20.0f, 4.0f);
    EXPECT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_REDRAW_PANEL_RECT, std::chrono::seconds(2)));
    // The program's level moves; the trace follows it.
    m_cRig.m_pStandIn->vSetMeasurements(CSmaartStandInRig::vecMeasurements(2, -50.0f));
    ASSERT_TRUE(CSmaartStandInRig::bWaitFor(
        [&] { return std::abs(fMeanTraceLevel(vecReadTrace(g, 0)) + 50.0f) < 4.0f; }));
    // Hidden: the trace is erased.
    c.vToggleMeasurement(0);
    EXPECT_TRUE(CSmaartStandInRig::bWaitFor([&] { return vecReadTrace(g, 0).empty(); }));
}
} // namespace
