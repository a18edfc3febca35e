// What the RZ8 panel draws on the automatic level control view (view 134), read from a recording
// context: a framed block per level controller that reaches the device-name box's right edge, the
// labels beside its controls, the signal generator's box and captions, and what a controller or
// generator without its controls, or a small dirty rectangle, leaves out.

#include "RZ8PanelTestSupport.h"
#include "RZ8WidgetTestSupport.h"

#include "graphics/RecordingContext.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace rz8panel;

namespace
{
// Stands in for one of the view's controls: only its rectangle matters here.
class CRoleControl : public CBaseControl
{
public:
    CRoleControl(CBaseControlPanel* p, const CXPRect& r) : CBaseControl(p, r, ParamRef{}, 0) {}
    void vDraw(IGraphicsContext&, const CXPRect&) override {}
    void vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) override {}
    CXPRect cOnParamChanged(const CParamValue&) override { return CXPRect{}; }
};

class RZ8LevelDrawingTest : public RZ8PanelTest
{
protected:
    void SetUp() override
    {
        RZ8PanelTest::SetUp();
        vResize(840, 681);
        vCommand(134);
        // Four controllers stacked 120 apart: the left source at (100, y), the threshold at
        // (300, y), the gain-reduction meter at (500, y), the last control 90 below the first.
        for (uint32_t k = 0; k < CRZ8ControlPanel::LEVEL_CONTROLLERS; ++k)
        {
            const int32_t y = 100 + 120 * int32_t(k);
            auto& r = panel().m_acLevelControllerRoles[k];
            r.pcFirst = pcMake(CXPRect{100, y, 180, y + 15});
            r.pcLeftSource = r.pcFirst;
            r.pcThreshold = pcMake(CXPRect{300, y, 360, y + 15});
            r.pcGainReduction = pcMake(CXPRect{500, y, 512, y + 80});
            r.pcLast = pcMake(CXPRect{300, y + 75, 360, y + 90});
        }
        auto& g = panel().m_cSignalGeneratorRoles;
        g.pcFirst = pcMake(CXPRect{600, 120, 660, 135});
        g.pcTopRowEnd = pcMake(CXPRect{670, 120, 730, 135});
        g.pcFrequency = pcMake(CXPRect{600, 170, 660, 185});
        g.pcLast = pcMake(CXPRect{670, 170, 730, 185});
    }
    void TearDown() override
    {
        // The stand-ins go before the panel they point at.
        for (auto& r : panel().m_acLevelControllerRoles)
            r = {};
        panel().m_cSignalGeneratorRoles = {};
        m_vecControls.clear();
        RZ8PanelTest::TearDown();
    }
    CBaseControl* pcMake(const CXPRect& r)
    {
        m_vecControls.push_back(std::make_unique<CRoleControl>(&panel(), r));
        return m_vecControls.back().get();
    }
    std::vector<CDrawCall> vecDraw(const CXPRect& rDirty, std::vector<CDrawCall>* pvecAll = nullptr)
    {
        CRecordingContext cContext;
        panel().vDrawPanel(cContext, rDirty);
        if (pvecAll)
            *pvecAll = cContext.vecGetCalls();
        return cContext.vecGetCalls(EDrawOp::Text);
    }
    static std::vector<const CDrawCall*> vecFind(const std::vector<CDrawCall>& v, const std::string& s)
    {
        std::vector<const CDrawCall*> vecFound;
        for (const CDrawCall& c : v)
            if (c.strText == s)
                vecFound.push_back(&c);
        return vecFound;
    }
    std::vector<std::unique_ptr<CRoleControl>> m_vecControls;
};
} // namespace

TEST_F(RZ8LevelDrawingTest, FourBlocksWithTheirLabelsAndTheSignalGenerator)
{
    std::vector<CDrawCall> vecAll;
    const auto v = vecDraw(CXPRect{0, 0, 840, 681}, &vecAll);
    for (const char* pch : {"L", "R", "Threshold", "Attack", "Release", "HPF", "Gain Reduction"})
        EXPECT_EQ(vecFind(v, pch).size(), 4u) << pch;
    ASSERT_EQ(vecFind(v, "Signal Generator").size(), 1u);
    ASSERT_EQ(vecFind(v, "Frequency").size(), 1u);
    // Labels at 9 s, the generator's caption at 12 s (recorded one point larger).
    EXPECT_EQ(vecFind(v, "Threshold")[0]->cFont.dSize, 10.0);
    EXPECT_EQ(vecFind(v, "Signal Generator")[0]->cFont.dSize, 13.0);
    EXPECT_EQ(vecFind(v, "Frequency")[0]->cFont.dSize, 10.0);

    // Left aligned: each label starts just right of its rectangle's left edge.
    const auto dX = [&](const char* pch, size_t k) { return vecFind(v, pch)[k]->cPoint.x; };
    const auto dY = [&](const char* pch, size_t k) { return vecFind(v, pch)[k]->cPoint.y; };
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(dX("L", k), 100 - 15 + 3, 2) << k;
        EXPECT_NEAR(dX("Threshold", k), 300 - 60 + 3, 2) << k;
        EXPECT_NEAR(dX("Gain Reduction", k), 500 - 80 + 3, 2) << k;
        // "R" one field height and 8 below "L"; the time constants and the filter 20 apart
        // (trunc(5 sy) + trunc(15 s) at design size).
        EXPECT_DOUBLE_EQ(dY("R", k) - dY("L", k), 15 + 8) << k;
        EXPECT_DOUBLE_EQ(dY("Attack", k) - dY("Threshold", k), 20) << k;
        EXPECT_DOUBLE_EQ(dY("Release", k) - dY("Threshold", k), 40) << k;
        EXPECT_DOUBLE_EQ(dY("HPF", k) - dY("Threshold", k), 60) << k;
        // The labels of block k stand in its rows.
        EXPECT_GT(dY("Threshold", k), 100 + 120 * double(k)) << k;
        EXPECT_LT(dY("Threshold", k), 115 + 120 * double(k)) << k;
    }
    // The generator's caption in the strip of three margins above its first row.
    EXPECT_GT(vecFind(v, "Signal Generator")[0]->cPoint.y, 90);
    EXPECT_LE(vecFind(v, "Signal Generator")[0]->cPoint.y, 120);
    EXPECT_GT(vecFind(v, "Frequency")[0]->cPoint.y, 150);
    EXPECT_LE(vecFind(v, "Frequency")[0]->cPoint.y, 170);

    // Each block is outlined from 10 left of and above its first control to 10 right of the
    // device-name box and 10 below its last control.
    const int32_t nRight = panel().m_pcTitleText->m_cRect.right + 10;
    size_t nBlocks = 0;
    for (const CDrawCall& c : vecAll)
    {
        if (c.eOp != EDrawOp::StrokePath)
            continue;
        const CXPRect r = rz8widgets::cPathBounds(c);
        for (int32_t k = 0; k < 4; ++k)
            if (std::abs(r.left - 90) <= 1 && std::abs(r.top - (90 + 120 * k)) <= 1 &&
                std::abs(r.right - nRight) <= 1 && std::abs(r.bottom - (100 + 120 * k + 100)) <= 1)
                ++nBlocks;
    }
    EXPECT_EQ(nBlocks, 4u);
}

TEST_F(RZ8LevelDrawingTest, MissingControlsAndASmallDirtyRectangleLeaveTheirPartsOut)
{
    // Only the third block's rows are repainted.
    auto v = vecDraw(CXPRect{250, 340, 360, 345});
    EXPECT_EQ(vecFind(v, "Threshold").size(), 1u);
    EXPECT_EQ(vecFind(v, "Signal Generator").size(), 0u);
    // Outside the generator's strip, its caption is not drawn with the rest of the box.
    v = vecDraw(CXPRect{600, 150, 660, 185});
    EXPECT_EQ(vecFind(v, "Signal Generator").size(), 0u);
    EXPECT_EQ(vecFind(v, "Frequency").size(), 1u);

    // A controller without its controls and a generator without its own are left out.
    panel().m_acLevelControllerRoles[1] = {};
    panel().m_cSignalGeneratorRoles.pcLast = nullptr;
    v = vecDraw(CXPRect{0, 0, 840, 681});
    EXPECT_EQ(vecFind(v, "Threshold").size(), 3u);
    EXPECT_EQ(vecFind(v, "Frequency").size(), 0u);
    // As the panel is built, with none of the view's controls, nothing of the view is drawn.
    for (auto& r : panel().m_acLevelControllerRoles)
        r = {};
    panel().m_cSignalGeneratorRoles = {};
    v = vecDraw(CXPRect{0, 0, 840, 681});
    EXPECT_TRUE(vecFind(v, "Gain Reduction").empty());
    EXPECT_TRUE(vecFind(v, "Signal Generator").empty());
}
