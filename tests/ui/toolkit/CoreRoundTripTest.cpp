// A click travels the whole way: button, core command, device, the core's fan-out through the
// side-panel factory back to the panels that show the parameter, and their redraws.

#include "ToolkitTestSupport.h"

#include "ui/toolkit/ButtonControl.h"
#include "ui/PanelsOnlyFactory.h"
#include "ui/toolkit/ControlPanelFactory.h"

namespace
{

// The factory must be in place before the core is built.
class RoundTripTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        m_pcFactory = std::make_unique<CPanelsOnlyFactory>();
        ToolkitTest::SetUp();
        m_pcOrigin = std::make_unique<CTestPanel>();
        m_pcOther = std::make_unique<CTestPanel>();
        m_pcCore->vAddOpenPanel(m_pcOrigin.get());
        m_pcCore->vAddOpenPanel(m_pcOther.get());
    }
    void TearDown() override
    {
        m_pcCore->vRemoveOpenPanel(m_pcOrigin.get());
        m_pcCore->vRemoveOpenPanel(m_pcOther.get());
        m_pcOrigin.reset();
        m_pcOther.reset();
        ToolkitTest::TearDown();
        m_pcFactory.reset();
    }

    std::unique_ptr<CPanelsOnlyFactory> m_pcFactory;
    std::unique_ptr<CTestPanel> m_pcOrigin;
    std::unique_ptr<CTestPanel> m_pcOther;
};

// Rectangles a panel is asked to redraw: those in the click's dirty list and those posted for it.
std::vector<CXPRect> vecPosted(const CHeadlessPlatformServices& platform, const CBaseControlPanel* pPanel)
{
    std::vector<CXPRect> v;
    for (const CRecordedUIMessage& m : platform.vecMessages(UIMSG_REDRAW_PANEL_RECT))
        if (m.ullData1 == reinterpret_cast<uintptr_t>(pPanel) && m.pcRect())
            v.push_back(*m.pcRect());
    return v;
}

TEST_F(RoundTripTest, AClickRedrawsEveryControlShowingTheParameterInEveryOpenPanel)
{
    const ParamRef mute = cRef(7, 1, 4, 3);
    auto* button = m_pcOrigin->pcAdd(
        new CButtonControl(m_pcOrigin.get(), {10, 10, 60, 30}, mute, nullptr, nullptr, 0xFF00C000, 0));
    auto* twin = m_pcOrigin->pcAdd(new CProbeControl(m_pcOrigin.get(), {10, 40, 60, 60}, mute));
    auto* elsewhere = m_pcOther->pcAdd(new CProbeControl(m_pcOther.get(), {100, 10, 150, 30}, mute));
    auto* unrelated =
        m_pcOther->pcAdd(new CProbeControl(m_pcOther.get(), {100, 40, 150, 60}, cRef(7, 1, 4, 4)));
    m_cPlatform.vClearMessages();

    std::vector<CXPRect> dirty;
    m_pcOrigin->vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{20, 20}, 0, dirty, 0);
    m_pcOrigin->vOnMouse(MOUSE_LEFT_UP, CXPPoint{20, 20}, 0, dirty, 0);

    ASSERT_EQ(m_pcDevice->m_vecExecuted.size(), 1u);
    EXPECT_EQ(m_pcDevice->m_vecExecuted[0].ulValue, 1u);
    EXPECT_EQ(m_vecUndo.size(), 1u);
    // Every control of the origin showing the parameter is redrawn, through the click's list or a
    // posted message.
    std::vector<CXPRect> origin = dirty;
    const std::vector<CXPRect> posted = vecPosted(m_cPlatform, m_pcOrigin.get());
    origin.insert(origin.end(), posted.begin(), posted.end());
    EXPECT_NE(std::find(origin.begin(), origin.end(), button->m_cRect), origin.end());
    EXPECT_NE(std::find(origin.begin(), origin.end(), twin->m_cRect), origin.end());
    EXPECT_EQ(twin->m_vecChanged.size(), 1u);
    // The other panel hears of it through a posted redraw.
    EXPECT_EQ(vecPosted(m_cPlatform, m_pcOther.get()), (std::vector<CXPRect>{elsewhere->m_cRect}));
    ASSERT_EQ(elsewhere->m_vecChanged.size(), 1u);
    EXPECT_EQ(elsewhere->m_vecChanged[0].ulValue, 1u);
    EXPECT_TRUE(unrelated->m_vecChanged.empty());
}

TEST_F(RoundTripTest, TheFactoryCarriesTheCoresPanelCallsToThePanelBase)
{
    m_pcOrigin->vSetOwnWindow(true);
    EXPECT_TRUE(m_pcFactory->bIsPanelShown(m_pcOrigin.get()));
    EXPECT_FALSE(m_pcFactory->bIsPanelShown(m_pcOther.get()));
    EXPECT_FALSE(m_pcFactory->bIsPanelShown(nullptr));
    m_pcFactory->vCloseHostWindow(m_pcOrigin.get()); // no view: only the flag goes
    EXPECT_EQ(m_pcOrigin->m_bOwnWindow, 0);
    m_pcFactory->vCloseHostWindow(nullptr);

    const ParamRef meter = cRef(7, 1, 8, 0);
    auto* bar = m_pcOrigin->pcAdd(new CProbeControl(m_pcOrigin.get(), {10, 10, 20, 100}, meter));
    m_pcOrigin->m_vecMeterControls.push_back(bar);
    std::vector<CXPRect> rects;
    m_pcFactory->vOnMeterChanged(m_pcOrigin.get(), CParamValue(meter), rects);
    EXPECT_EQ(rects, (std::vector<CXPRect>{bar->m_cRect}));
    m_pcFactory->vOnParamChanged(m_pcOrigin.get(), CParamValue(meter), rects);
    EXPECT_EQ(rects.size(), 2u);
    m_pcFactory->vOnRTAData(m_pcOrigin.get(), MeasurementTrace{{100.0f, -3.0f}}, 0, 0);
}

} // namespace
