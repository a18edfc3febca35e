// Every view of the panel, on models of the family, at the design size and at 1280 x 800: each
// visible control lies inside the panel and no two visible controls are drawn over each other.

#include "K37PanelTestSupport.h"
#include "support/PanelControlOverlaps.h"

using namespace k37panel;

TEST_F(K37PanelTest, EveryViewOfEachModelKeepsItsControlsApartAndInsideThePanel)
{
    for (int32_t lModel : {201, 202, 209})
    {
        auto& p = *static_cast<CK37ControlPanel*>(pcAdd(lModel)->pcGetControlPanel());
        EXPECT_EQ(panelcheck::strEveryView(p), "") << "model " << lModel;
    }
}
