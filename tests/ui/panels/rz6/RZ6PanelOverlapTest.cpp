// Every view of the panel, on models of the family, at the design size and at 1280 x 800: each
// visible control lies inside the panel and no two visible controls are drawn over each other.

#include "RZ6PanelTestSupport.h"
#include "support/PanelControlOverlaps.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/TextControl.h"

using namespace rz6panel;

TEST_F(RZ6PanelTest, EveryViewOfEachModelKeepsItsControlsApartAndInsideThePanel)
{
    for (int32_t lModel : {301, 235})
    {
        auto& p = *static_cast<CRZ6ControlPanel*>(pcAdd(lModel)->pcGetControlPanel());
        // The load progress bar stands over the connection status while a transfer runs.
        const auto bDesigned = [&p](const CBaseControl* a, const CBaseControl* b)
        { return a == p.m_pcLoadProgress && b == p.m_pcOnlineStatusText; };
        EXPECT_EQ(panelcheck::strEveryView(p, {}, bDesigned), "") << "model " << lModel;
    }
}
