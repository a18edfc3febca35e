// Where the System page's level overview stands: the three columns of meters with their labels,
// source boxes, mute buttons and gain-reduction meters, worked out by hand for two models at two
// window shapes; the routing view's meter bars; and no shown control left at the panel's corner.

#include "RZ8PanelTestSupport.h"

#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <string>

using namespace rz8panel;

namespace
{
// Checks the placement of the RZ8 panel's level meters and the small controls around them by
// comparing control rectangles with expected pixel edges. The grid tests build a table of named
// controls and rectangles after the panel has been sized and switched to its view, and one helper
// compares them entry by entry. The routing test reuses the output meters of the grid, because the
// same control objects are moved and hidden as the view changes. The last test walks several
// models and views and looks for shown controls whose top left corner is still at the origin.
struct GridCase
{
    // Printed when a check fails, since a bare pointer and four numbers would not tell which entry
    // of a long table is wrong.
    const char* pchWhat;
    // Not owned; it points at a control of the panel under test, so the panel must outlive the
    // table.
    const CBaseControl* pc;
    // Edges in the order left, top, right, bottom, not a position with a size: {31, 100, 42, 181}
    // is 11 wide and 81 high.
    CXPRect rc;
};

void vExpectPlaces(const std::vector<GridCase>& vec)
{
    for (const GridCase& c : vec)
    {
        // A missing control ends this function before the pointer is used, so the later entries go
        // unchecked. The calling test still carries on with its next statement.
        ASSERT_NE(c.pc, nullptr) << c.pchWhat;
        EXPECT_TRUE(bRectIs(c.pc->m_cRect, c.rc.left, c.rc.top, c.rc.right, c.rc.bottom)) << c.pchWhat;
    }
}

// Adds a way to test a model other than the fixture's default one.
class RZ8PanelMeterGridTest : public RZ8PanelTest
{
protected:
    // Adds a unit of the given model and returns that unit's own panel, sized and on the System
    // page. Callers must go on through the returned reference, because panel() belongs to the
    // fixture's current device.
    CRZ8ControlPanel& panelOf(int32_t lModel, int32_t w, int32_t h)
    {
        // The cast is unchecked, so lModel has to be a model whose control panel is a
        // CRZ8ControlPanel.
        auto& p = *static_cast<CRZ8ControlPanel*>(pcAdd(lModel)->pcGetControlPanel());
        p.vSetViewSize(w, h);
        // The rectangle starts at the origin, so the expected positions can be read as window
        // coordinates.
        p.vResize(CXPRect{0, 0, w, h});
        p.vSetView(CRZ8ControlPanel::VIEW_SYSTEM);
        return p;
    }
};
} // namespace

TEST_F(RZ8PanelMeterGridTest, EightChannelModelAtDesignSize)
{
    // 840 x 681: columns at 10, 290 and 570, 260 wide; rows of 121 from 100, meters 81 high;
    // eighths of 32 (meter from 21), quarters of 65; boxes 16 square.
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(4);
    // Row n starts at 100 + 121 n, so the failover row, the fifth, starts at 584. In a row of
    // eighths meter 7 stands at 31 + 7 x 32 = 255. In a row of quarters channel 5 is the second of
    // the second row: 311 + 65 = 376, top 221. Source boxes are 17 apart and the last ends one
    // pixel above the meter's bottom. Channel indicators go four to a channel with the outputs
    // from index 32, and limiter B of an output lies 8 after its limiter A.
    vExpectPlaces({
        {"analogue in 0", p.m_pcAnalogueInputMeter[0], {31, 100, 42, 181}},
        {"analogue in 0 label", p.m_pcAnalogueInputLabel[0], {19, 100, 31, 181}},
        {"analogue in 7", p.m_pcAnalogueInputMeter[7], {255, 100, 266, 181}},
        {"AES in 0", p.m_pcAESInputMeter[0], {31, 221, 42, 302}},
        {"AES in 0 label", p.m_pcAESInputLabel[0], {19, 221, 31, 302}},
        {"network in 0", p.m_pcNetworkInputMeter[0], {31, 342, 42, 423}},
        {"network in 8 under 0", p.m_pcNetworkInputMeter[8], {31, 463, 42, 544}},
        {"network in 15", p.m_pcNetworkInputMeter[15], {255, 463, 266, 544}},
        {"failover 0", p.m_pcInputProcMeter[0], {31, 584, 42, 665}},
        {"failover 0 box 0", p.m_pcInputSourceIndicator[0], {12, 614, 30, 630}},
        {"failover 0 box 1", p.m_pcInputSourceIndicator[1], {12, 631, 30, 647}},
        {"failover 0 box 2", p.m_pcInputSourceIndicator[2], {12, 648, 30, 664}},
        {"input 0", p.m_pcSystemInputMeter[0], {311, 100, 322, 181}},
        {"input 0 box 0", p.m_pcSystemChannelIndicator[0], {292, 113, 310, 129}},
        {"input 0 box 3", p.m_pcSystemChannelIndicator[3], {292, 164, 310, 180}},
        {"input 0 compressor", p.m_pcSystemCompGRMeter[0], {323, 100, 328, 181}},
        {"input 0 mute", p.m_pcSystemInputMuteButton[0], {332, 100, 347, 115}},
        {"input 0 dynamic EQ 1", p.m_pcSystemDEQGRMeter[0], {331, 127, 334, 181}},
        {"input 0 dynamic EQ 3", p.m_pcSystemDEQGRMeter[2], {343, 127, 346, 181}},
        {"input 5 second row", p.m_pcSystemInputMeter[5], {376, 221, 387, 302}},
        {"output 0", p.m_pcSystemOutputMeter[0], {311, 342, 322, 423}},
        {"output 0 box 0", p.m_pcSystemChannelIndicator[32], {292, 355, 310, 371}},
        {"output 0 limiter A", p.m_pcSystemLimiterGRMeter[0], {324, 360, 329, 423}},
        {"output 0 limiter B", p.m_pcSystemLimiterGRMeter[8], {332, 360, 337, 423}},
        {"output 0 mute", p.m_pcSystemOutputMuteButton[0], {324, 342, 339, 357}},
        {"output 7", p.m_pcSystemOutputMeter[7], {506, 463, 517, 544}},
        {"analogue out 0", p.m_pcAnalogueOutputMeter[0], {591, 100, 602, 181}},
        {"analogue out 0 label", p.m_pcAnalogueOutputLabel[0], {579, 100, 591, 165}},
        {"analogue out 0 box", p.m_pcAnalogueOutputSource[0], {572, 165, 590, 181}},
        {"AES out 0", p.m_pcAESOutputMeter[0], {591, 221, 602, 302}},
        {"AES out 0 label", p.m_pcAESOutputLabel[0], {579, 221, 591, 286}},
        {"AES out 0 box", p.m_pcAESOutputSource[0], {572, 286, 590, 302}},
        {"network out 0", p.m_pcNetworkOutputMeter[0], {591, 342, 602, 423}},
        {"network out 8", p.m_pcNetworkOutputMeter[8], {591, 463, 602, 544}},
        {"network out 8 box", p.m_pcNetworkOutputSource[8], {572, 528, 590, 544}},
    });
}

TEST_F(RZ8PanelMeterGridTest, PartnerModelInAWideWindow)
{
    // 1050 x 681: sx 1.25, s 1; columns at 12, 362 and 712, 326 wide; eighths of 40 (meter from
    // 26), boxes 16 square. No input channels: the output channels take column 2's first row; no
    // AES outputs: the network outputs take column 3's second row.
    CRZ8ControlPanel& p = panelOf(RZ8_MODEL_OEM_A, 1050, 681);
    // Rows of four use quarters of 81 with the meter 54 into the cell: 12 + 54 = 66, and meter 3
    // at 66 + 3 x 81 = 309. With one network row instead of two, the failover row moves up to 100
    // + 3 x 121 = 463. Output indicators still start at index 32 although there are no input
    // channels, so box 3 of output 0 is number 35.
    vExpectPlaces({
        {"analogue in 0", p.m_pcAnalogueInputMeter[0], {66, 100, 93, 181}},
        {"analogue in 0 label", p.m_pcAnalogueInputLabel[0], {54, 100, 66, 181}},
        {"analogue in 3", p.m_pcAnalogueInputMeter[3], {309, 100, 336, 181}},
        {"AES in 0", p.m_pcAESInputMeter[0], {66, 221, 93, 302}},
        {"network in 0", p.m_pcNetworkInputMeter[0], {38, 342, 52, 423}},
        {"network in 7", p.m_pcNetworkInputMeter[7], {318, 342, 332, 423}},
        {"failover 0", p.m_pcInputProcMeter[0], {38, 463, 52, 544}},
        {"failover 0 box 0", p.m_pcInputSourceIndicator[0], {19, 493, 37, 509}},
        {"output 0", p.m_pcSystemOutputMeter[0], {388, 100, 402, 181}},
        {"output 0 box 3", p.m_pcSystemChannelIndicator[35], {369, 164, 387, 180}},
        {"output 0 limiter A", p.m_pcSystemLimiterGRMeter[0], {404, 118, 409, 181}},
        {"output 0 limiter B", p.m_pcSystemLimiterGRMeter[8], {412, 118, 417, 181}},
        {"output 0 mute", p.m_pcSystemOutputMuteButton[0], {404, 100, 419, 115}},
        {"output 3", p.m_pcSystemOutputMeter[3], {631, 100, 645, 181}},
        {"analogue out 0", p.m_pcAnalogueOutputMeter[0], {766, 100, 793, 181}},
        {"analogue out 0 label", p.m_pcAnalogueOutputLabel[0], {754, 100, 766, 165}},
        {"analogue out 0 box", p.m_pcAnalogueOutputSource[0], {747, 165, 765, 181}},
        {"network out 0", p.m_pcNetworkOutputMeter[0], {738, 221, 752, 302}},
        {"network out 0 box", p.m_pcNetworkOutputSource[0], {719, 286, 737, 302}},
        {"status text beside the failover row", p.m_pcInfoText, {358, 463, 1044, 544}},
    });
    // The input channel meters the model lacks are not shown.
    EXPECT_FALSE(p.m_pcSystemInputMeter[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcSystemInputMuteButton[0]->bIsVisible());
    // The failover meters do not depend on the input channels: all eight places stay in use, so
    // the last one must be shown.
    EXPECT_TRUE(p.m_pcInputProcMeter[7]->bIsVisible());
}

TEST_F(RZ8PanelMeterGridTest, RoutingViewShowsTheOutputMetersAsBarsBesideItsLists)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(0);
    vCommand(106);
    // The bars are measured against the list's actual rectangle, so this test holds wherever the
    // list itself is placed.
    const CXPRect L = p.m_pcOutputRouting[0]->m_cRect;
    // Whole-pixel division: a list 165 high would give cells of 20, and the eighth bar would end
    // at 8 x 20 - 2 = 158 below the top, leaving the remainder unused.
    const int32_t cell = (L.bottom - L.top) / 8;
    EXPECT_TRUE(
        bRectIs(p.m_pcAnalogueOutputMeter[0]->m_cRect, L.left + 5, L.top, L.left + 15, L.top + cell - 2));
    // The last bar is checked as well as the first, because an error in the cell height grows with
    // the index.
    EXPECT_TRUE(bRectIs(p.m_pcAnalogueOutputMeter[7]->m_cRect, L.left + 5, L.top + 7 * cell, L.left + 15,
                        L.top + 8 * cell - 2));
    const CXPRect E = p.m_pcOutputRouting[1]->m_cRect;
    EXPECT_EQ(p.m_pcAESOutputMeter[0]->m_cRect.top, E.top);
    EXPECT_TRUE(p.m_pcAnalogueOutputMeter[0]->bIsVisible());
    // The network bars wait for the network list.
    EXPECT_FALSE(p.m_pcNetworkOutputMeter[0]->bIsVisible());
    vCommand(107);
    const CXPRect N = p.m_pcOutputRouting[2]->m_cRect;
    EXPECT_TRUE(p.m_pcNetworkOutputMeter[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcAnalogueOutputMeter[0]->bIsVisible());
    // The height is divided before it is multiplied, so the rounding matches one cell height
    // repeated sixteen times. Writing N.bottom - 2 would differ whenever the height is not a
    // multiple of 16.
    EXPECT_EQ(p.m_pcNetworkOutputMeter[15]->m_cRect.bottom, N.top + 16 * ((N.bottom - N.top) / 16) - 2);
    // Back on the System page they stand in the grid again.
    vCommand(4);
    // The same rectangle as in the design-size test, which shows that the bar layout does not
    // stick to the shared meters.
    EXPECT_TRUE(bRectIs(p.m_pcAnalogueOutputMeter[0]->m_cRect, 591, 100, 602, 181));
    EXPECT_TRUE(p.m_pcNetworkOutputMeter[0]->bIsVisible());
}

TEST_F(RZ8PanelMeterGridTest, NoShownControlIsLeftAtThePanelsCorner)
{
    // Each model with the views its navigation row reaches.
    const struct
    {
        int32_t lModel;
        // Only views the model really opens belong here. RZ8_MODEL_OEM_A shows view 4 when asked
        // for view 1, so listing 1 would pair one view's control list with another view's layout.
        std::vector<int32_t> vecViews;
    } asCases[] = {
        {RZ8_MODEL_GF73, {0, 1, 2, 3, 4, 5, 65}},
        {RZ8_MODEL_GF35, {143, 1, 2, 3, 144}},
        {RZ8_MODEL_UGF35, {143, 1, 2, 3, 144}},
        {RZ8_MODEL_OEM_A, {0, 2, 3, 4, 5, 65, 133}},
    };
    for (const auto& c : asCases)
    {
        CRZ8ControlPanel& p = panelOf(c.lModel, 840, 681);
        for (int32_t nView : c.vecViews)
        {
            p.vSetView(nView);
            for (CBaseControl* pc : *p.pvecGetViewControls(nView))
            {
                // Hidden controls may be without a place, so only shown ones are held to the rule.
                if (!pc->bIsVisible())
                    continue;
                const ParamRef& r = pc->m_cParamRef;
                // Both edges must be zero to fail, so a control that merely touches the left or
                // the top edge passes. As both are zero in a failure, the right and bottom printed
                // below are the control's width and height.
                EXPECT_FALSE(pc->m_cRect.left == 0 && pc->m_cRect.top == 0)
                    << "model " << c.lModel << " view " << nView << ": " << typeid(*pc).name() << " {"
                    << r.ulChIdx << ", " << r.ulObj << ", " << r.ulMthd << ", " << r.ulExData1 << "} "
                    << pc->m_cRect.right << " x " << pc->m_cRect.bottom;
            }
        }
    }
}
