// The RZ8 panel's failover view and the system-group row of the output view: what is built per
// model, what view 65 shows, and where the controls stand at the design size and twice as wide.

#include "RZ8PanelTestSupport.h"

#include "devices/rz8/RZ8PresetInfo.h"
#include "ui/panels/rz8/RZ8FailoverConfigControl.h"
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"

using namespace rz8panel;

TEST_F(RZ8PanelTest, FailoverViewIsBuiltForTheModelsFailoverInputs)
{
    CRZ8ControlPanel& p = panel();
    EXPECT_NE(p.m_pcFailoverConfig[7][2], nullptr);
    const ParamRef& r = p.m_pcFailoverConfig[5][1]->cGetParamRef();
    EXPECT_TRUE(r.ulChIdx == -1 && r.ulObj == 5 && r.ulMthd == 66 && r.ulExData1 == 1);
    const char* apchCaptions[] = {"2 Channels", "4 Channels", "8 Channels"};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(p.m_pcFailoverRippleButton[size_t(i)]->m_strCaption.sGetString().c_str(),
                     apchCaptions[i]);
        EXPECT_EQ(p.m_pcFailoverRippleButton[size_t(i)]->cGetParamRef().ulExData1, i);
    }
    // The mixer models have no failover inputs, yet the rest of the page.
    auto& m = *static_cast<CRZ8ControlPanel*>(pcAdd(RZ8_MODEL_UGF35)->pcGetControlPanel());
    EXPECT_EQ(m.m_pcFailoverConfig[0][0], nullptr);
    EXPECT_NE(m.m_pcFailoverMonitor, nullptr);
    EXPECT_NE(m.m_pcFailoverTimeCombo, nullptr);
    EXPECT_NE(m.m_pcFailoverCheckBox, nullptr);
    EXPECT_NE(m.m_pcFailoverResetButton, nullptr);
}

TEST_F(RZ8PanelTest, FailoverViewShowsThePriorityRowsOfItsInput)
{
    CRZ8ControlPanel& p = panel();
    vCommand(65, 3);
    for (uint32_t k = 0; k < 8; ++k)
        for (uint32_t j = 0; j < 3; ++j)
            EXPECT_EQ(p.m_pcFailoverConfig[k][j]->bIsVisible(), k == 3) << k << " " << j;
    EXPECT_TRUE(p.m_pcFailoverMonitor->bIsVisible());
    vCommand(112, 6);
    EXPECT_TRUE(p.m_pcFailoverConfig[6][0]->bIsVisible());
    EXPECT_FALSE(p.m_pcFailoverConfig[3][0]->bIsVisible());
    vCommand(4);
    EXPECT_FALSE(p.m_pcFailoverConfig[6][0]->bIsVisible());
}

TEST_F(RZ8PanelTest, FailoverViewStandsAtItsDesignPlaces)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(p.m_pcFailoverMonitor->m_cRect, 112, 132, 705, 266));
    const int32_t anTops[3] = {389, 515, 641};
    for (uint32_t j = 0; j < 3; ++j)
        EXPECT_TRUE(bRectIs(p.m_pcFailoverConfig[4][j]->m_cRect, 162, anTops[j], 700, anTops[j] + 20)) << j;
    EXPECT_TRUE(bRectIs(p.m_pcFailoverTimeCombo->m_cRect, 735, 175, 810, 189));
    EXPECT_TRUE(bRectIs(p.m_pcFailoverCheckBox->m_cRect, 765, 237, 779, 251));
    EXPECT_TRUE(bRectIs(p.m_pcFailoverResetButton->m_cRect, 23, 87, 103, 107));
    for (int32_t r = 0; r < 3; ++r)
        EXPECT_TRUE(
            bRectIs(p.m_pcFailoverRippleButton[size_t(r)]->m_cRect, 685, 52 + 20 * r, 751, 67 + 20 * r))
            << r;
    // Twice as wide: the monitor and rows stretch with the width, the drop-down keeps its height.
    vResize(1680, 681);
    EXPECT_EQ(p.m_pcFailoverMonitor->m_cRect.right, 1440);
    EXPECT_EQ(p.m_pcFailoverConfig[0][0]->m_cRect.right, 1435);
    EXPECT_TRUE(bRectIs(p.m_pcFailoverTimeCombo->m_cRect, 1470, 175, 1650, 189));
}

// Output 1 (channel 8), driven by module 0, in the groups of slots 2 and 5, edited on the output view
// at the design size.
class RZ8PanelGroupsTest : public RZ8PanelTest
{
protected:
    void vEditOutputInTwoGroups()
    {
        RZ8PresetInfo* pcNames = m_pcDevice->pcGetPresetInfo(0);
        auto& aGroups = *m_pcDevice->pcGetSystemGroups(0);
        for (uint32_t g : {2u, 5u})
        {
            pcNames->ucSystemGroupInUse[g] = 1;
            aGroups[g].sMember[0].ulDeviceId = id();
            aGroups[g].sMember[0].ulMember = 0;
        }
        vCommand(10, 0);
        vCommand(2);
        ASSERT_EQ(panel().nGetEditedChannel(), 8);
        vResize(840, 681);
    }
};

TEST_F(RZ8PanelGroupsTest, SystemGroupButtonsShareTheRowUnderTheOutputsGraph)
{
    CRZ8ControlPanel& p = panel();
    vEditOutputInTwoGroups();
    EXPECT_TRUE(bRectIs(p.m_pcGroupSlotButton[2]->m_cRect, 6, 459, 264, 472));
    EXPECT_TRUE(bRectIs(p.m_pcGroupSlotButton[5]->m_cRect, 265, 459, 523, 472));
    EXPECT_TRUE(p.m_pcGroupSlotButton[2]->bIsVisible());
    EXPECT_FALSE(p.m_pcGroupSlotButton[3]->bIsVisible());
    EXPECT_STREQ(p.m_pcGroupSlotButton[3]->m_strCaption.sGetString().c_str(), "Not In Use");
}

TEST_F(RZ8PanelTest, GroupButtonsFollowTheDevicesGroupChanges)
{
    CRZ8ControlPanel& p = panel();
    RZ8PresetInfo* pcNames = m_pcDevice->pcGetPresetInfo(0);
    auto& aGroups = *m_pcDevice->pcGetSystemGroups(0);
    vCommand(10, 0);
    vCommand(2);
    vResize(840, 681);
    EXPECT_FALSE(p.m_pcGroupSlotButton[7]->bIsVisible());
    // A group taking output 1's module in slot 7, listing it twice: one button, the row's width.
    pcNames->ucSystemGroupInUse[7] = 1;
    for (size_t k : {size_t(0), size_t(3)})
    {
        aGroups[7].sMember[k].ulDeviceId = id();
        aGroups[7].sMember[k].ulMember = 0;
    }
    aGroups[7].vSetName("Delays");
    std::vector<int32_t> vecSlots;
    m_pcDevice->vGetChannelSystemGroups(8, vecSlots);
    EXPECT_EQ(vecSlots, std::vector<int32_t>{7});
    vecSlots.clear();
    m_pcDevice->vGetChannelSystemGroups(3, vecSlots);
    EXPECT_TRUE(vecSlots.empty()) << "inputs are in no group";

    m_cPlatform.vClearMessages();
    p.vLayoutGroupSlotButtons();
    CButtonControl* pc = p.m_pcGroupSlotButton[7];
    EXPECT_TRUE(pc->bIsVisible());
    EXPECT_STREQ(pc->m_strCaption.sGetString().c_str(), "Delays");
    // Between layouts the row ends 5 units before "Show Module EQ" (at 524 here).
    EXPECT_TRUE(bRectIs(pc->m_cRect, 6, 459, 524, 472));
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(pc->m_cRect, 6, 459, 524, 472));

    // Renamed: the caption follows; the slot freed: the button goes on the next refresh.
    aGroups[7].vSetName("Fills");
    p.vUpdateGroupSlotLabels();
    EXPECT_STREQ(pc->m_strCaption.sGetString().c_str(), "Fills");
    pcNames->ucSystemGroupInUse[7] = 0;
    p.vLayoutGroupSlotButtons();
    EXPECT_FALSE(pc->bIsVisible());
    EXPECT_STREQ(pc->m_strCaption.sGetString().c_str(), "Not In Use");

    // Nothing is placed for an input, or off the output view.
    pcNames->ucSystemGroupInUse[7] = 1;
    pc->vSetRect(CXPRect{0, 0, 52, 15});
    vCommand(9, 1);
    vCommand(1);
    p.vLayoutGroupSlotButtons();
    EXPECT_TRUE(bRectIs(pc->m_cRect, 0, 0, 52, 15));
}

TEST_F(RZ8PanelGroupsTest, GroupButtonsHighlightTheirGroupOnTheOutputsGraph)
{
    CRZ8ControlPanel& p = panel();
    vEditOutputInTwoGroups();
    RZ8PresetInfo* pcNames = m_pcDevice->pcGetPresetInfo(0);
    auto bButtonOn = [&](int32_t lSlot) {
        return m_pcCore->cGetParameter(ParamRef{id(), -1, 0, 141, lSlot, 0}).ulValue != 0;
    };
    EXPECT_EQ(p.nGetEQGraphHighlight(8), -1);
    EXPECT_FALSE(bButtonOn(5));

    // A click on the slot-5 button: that group's bands form the graph's combined curve.
    vClick(p.m_pcGroupSlotButton[5]);
    EXPECT_EQ(p.nGetEQGraphHighlight(8), 5);
    EXPECT_EQ(p.m_pcPEQGraph[8]->m_lGroupFilter, 5);
    EXPECT_TRUE(bButtonOn(5));
    EXPECT_FALSE(bButtonOn(2));
    // Another group's button moves it there; a second click on the same one clears it.
    vClick(p.m_pcGroupSlotButton[2]);
    EXPECT_EQ(p.nGetEQGraphHighlight(8), 2);
    EXPECT_TRUE(bButtonOn(2));
    EXPECT_FALSE(bButtonOn(5));
    vClick(p.m_pcGroupSlotButton[2]);
    EXPECT_EQ(p.nGetEQGraphHighlight(8), -1);
    EXPECT_EQ(p.m_pcPEQGraph[8]->m_lGroupFilter, -1);
    EXPECT_EQ(p.nGetEQGraphHighlight(16), -1) << "no such channel";

    // The group freed: its button goes, and the graph stops showing it, redrawn whole.
    vCommand(141, 5);
    pcNames->ucSystemGroupInUse[5] = 0;
    m_cPlatform.vClearMessages();
    p.vLayoutGroupSlotButtons();
    EXPECT_FALSE(p.m_pcGroupSlotButton[5]->bIsVisible());
    EXPECT_EQ(p.nGetEQGraphHighlight(8), -1);
    EXPECT_EQ(p.m_pcPEQGraph[8]->m_lGroupFilter, -1);
    const auto vecRedraws = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT);
    ASSERT_EQ(vecRedraws.size(), 1u);
    EXPECT_TRUE(bRectIs(*vecRedraws[0].pcRect(), 0, 0, 840, 681));
}
