// A right press in the RZ7 panel opens the channel menu of the family's services on the channel
// under the pointer, with the items of the view shown.

#include "RZ7PanelTestSupport.h"

#include "ui/panels/rz7/RZ7ChannelMenu.h"

#include <string>
#include <vector>

using namespace rz7panel;

TEST_F(RZ7PanelTest, ARightPressOpensTheViewsMenuOnTheChannelUnderThePointer)
{
    using Titles = std::vector<std::string>;
    m_pcCore->m_bOnline = false;
    vResize(1400, 900);
    CRZ7ControlPanel& p = panel();
    struct SCase
    {
        int32_t nView;
        int32_t x, y;
        Titles vecTitles;
    };
    // Inputs and outputs in their strip views (eight columns of 173 from 6), the matrix and a device view.
    const SCase aCases[] = {
        {CRZ7ControlPanel::VIEW_INPUTS, 100, 400, {"Copy Input Channel", "Copy Device"}},
        {CRZ7ControlPanel::VIEW_OUTPUTS,
         300,
         400,
         {"Load Output Channel Settings", "Save Output Channel Settings", "Copy Output Channel",
          "Copy Device"}},
        {CRZ7ControlPanel::VIEW_MATRIX,
         700,
         400,
         {"Mute Whole Matrix", "Unmute Whole Matrix", "Reset Matrix Gains"}},
        {CRZ7ControlPanel::VIEW_PRESETS, 700, 400, {"Copy Device"}},
    };
    for (const SCase& c : aCases)
    {
        p.vSetView(c.nView);
        QCoreApplication::processEvents();
        const int nBefore = m_nMenusShown;
        vecMouse(MOUSE_RIGHT_DOWN, c.x, c.y);
        vecMouse(MOUSE_RIGHT_UP, c.x, c.y);
        EXPECT_EQ(m_nMenusShown, nBefore + 1) << c.nView;
        EXPECT_EQ(m_vecMenuTitles, c.vecTitles) << c.nView;
    }
}
