// The RZ8 panel's frame layout at several window sizes and models, against positions worked out
// by hand from the 840 x 681 design (s = min(width / 840, height / 681), sx = width / 840).

#include "RZ8PanelTestSupport.h"

#include "model/ModuleInfo.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/TextControl.h"

using namespace rz8panel;

namespace
{
struct SLayoutRow
{
    int32_t w, h;
    CXPRect rcLogo, rcTitle, rcID, rcStatus, rcSystem, rcPresets, rcPresetName, rcInput0, rcEQ;
};
} // namespace

TEST_F(RZ8PanelTest, FrameIsPlacedFromTheDesignAtEachSize)
{
    // 840 x 681 is the design; twice as wide moves the right-anchored items with sx only; twice as
    // tall keeps every vertical position (they scale with s, which stays 1).
    const SLayoutRow aRows[] = {
        {840,
         681,
         {6, 6, 106, 46},
         {111, 7, 677, 32},
         {759, 7, 834, 30},
         {682, 7, 754, 32},
         {113, 34, 189, 54},
         {599, 34, 675, 54},
         {437, 57, 675, 69},
         {113, 85, 178, 105},
         {58, 72, 108, 89}},
        {1680,
         681,
         {6, 6, 106, 46},
         {116, 7, 1354, 32},
         {1524, 7, 1674, 30},
         {1359, 7, 1519, 32},
         {118, 34, 290, 54},
         {1180, 34, 1352, 54},
         {826, 57, 1352, 69},
         {118, 85, 267, 105},
         {63, 72, 113, 89}},
        {840,
         1362,
         {6, 6, 106, 46},
         {111, 7, 677, 32},
         {759, 7, 834, 30},
         {682, 7, 754, 32},
         {113, 34, 189, 54},
         {599, 34, 675, 54},
         {437, 57, 675, 69},
         {113, 85, 178, 105},
         {58, 72, 108, 89}},
    };
    CRZ8ControlPanel& p = panel();
    for (const SLayoutRow& r : aRows)
    {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        vResize(r.w, r.h);
        auto vCheck = [](const char* pchName, const CBaseControl* pc, const CXPRect& e)
        { EXPECT_TRUE(bRectIs(pc->m_cRect, e.left, e.top, e.right, e.bottom)) << pchName; };
        vCheck("logo", p.m_pcLogo, r.rcLogo);
        vCheck("title", p.m_pcTitleText, r.rcTitle);
        vCheck("ID", p.m_pcIDButton, r.rcID);
        vCheck("status", p.m_pcOnlineStatusText, r.rcStatus);
        vCheck("System", p.m_pcSystemButton, r.rcSystem);
        vCheck("Presets", p.m_pcPresetsButton, r.rcPresets);
        vCheck("preset name", p.m_pcPresetNameText, r.rcPresetName);
        vCheck("Input A", p.m_pcInputSelectButton[0], r.rcInput0);
        vCheck("EQ", p.m_pcEQButton, r.rcEQ);
    }
}

TEST_F(RZ8PanelTest, DesignSizeRowsAndColumn)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    // Seven buttons 76 wide from 113 with 5-pixel gaps; "Outputs" one pixel wider each side.
    EXPECT_TRUE(bRectIs(p.m_pcFailoverButton->m_cRect, 194, 34, 270, 54));
    EXPECT_TRUE(bRectIs(p.m_pcInputProcButton->m_cRect, 275, 34, 351, 54));
    EXPECT_TRUE(bRectIs(p.m_pcOutputProcButton->m_cRect, 356, 34, 432, 54));
    EXPECT_TRUE(bRectIs(p.m_pcModulesButton->m_cRect, 437, 34, 513, 54));
    EXPECT_TRUE(bRectIs(p.m_pcOutputsButton->m_cRect, 517, 34, 595, 54));
    EXPECT_EQ(p.m_pcSystemButton->m_iImageInsetRight, 51);
    // The column under "ID": a free row, the FIR buttons of every output in one place, "SMAART".
    for (uint32_t o = 0; o < 8; ++o)
    {
        EXPECT_TRUE(bRectIs(p.m_pcFIRConfigButton[o]->m_cRect, 759, 55, 834, 70)) << o;
        EXPECT_TRUE(bRectIs(p.m_pcRemoveFIRButton[o]->m_cRect, 759, 75, 834, 90)) << o;
    }
    EXPECT_TRUE(bRectIs(p.m_pcSmaartButton->m_cRect, 759, 95, 834, 110));
    EXPECT_TRUE(bRectIs(p.m_pcLoadProgress->m_cRect, 594, 10, 674, 29));
    // Eight cells of 65 with 5-pixel gaps across the header label.
    EXPECT_TRUE(bRectIs(p.m_pcInputSelectButton[7]->m_cRect, 603, 85, 668, 105));
    EXPECT_TRUE(bRectIs(p.m_pcFailoverChannelButton[2]->m_cRect, 253, 87, 318, 107));
    EXPECT_TRUE(bRectIs(p.m_pcDEQButton->m_cRect, 58, 91, 108, 108));
    // Default modules: one way each, on their own output.
    EXPECT_TRUE(bRectIs(p.m_pcModuleSelectButton[0]->m_cRect, 113, 74, 178, 89));
    EXPECT_TRUE(bRectIs(p.m_pcOutputSelectButton[0]->m_cRect, 113, 90, 178, 105));
    EXPECT_TRUE(bRectIs(p.m_pcModuleSelectButton[7]->m_cRect, 603, 74, 668, 89));
}

TEST_F(RZ8PanelTest, ModuleButtonsSpanTheirWays)
{
    // A two-way module in slot 0 (outputs 1 and 2) takes two cells and the gap between them; the
    // next module starts 5 pixels after it.
    CModuleInfo& cModule = (*m_pcDevice->pcGetModules(0))[0];
    cModule.m_ulNumWays = 2;
    cModule.m_ucWayOutputs[0] = 0;
    cModule.m_ucWayOutputs[1] = 1;
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(p.m_pcModuleSelectButton[0]->m_cRect, 113, 74, 248, 89));
    EXPECT_TRUE(bRectIs(p.m_pcOutputSelectButton[0]->m_cRect, 113, 90, 180, 105));
    EXPECT_EQ(p.m_pcModuleSelectButton[1]->m_cRect.left, 253);

    // A record claiming more ways than a module has is held to the most there are.
    cModule.m_ulNumWays = 1000;
    vResize(840, 681);
    EXPECT_LE(p.m_pcModuleSelectButton[0]->m_cRect.right, 840);
}

TEST_F(RZ8PanelTest, NavigationRowOfThePartnerAndMixerModels)
{
    auto* pcOEM = pcAdd(RZ8_MODEL_OEM_B);
    auto& o = *static_cast<CRZ8ControlPanel*>(pcOEM->pcGetControlPanel());
    o.vResize(CXPRect{0, 0, 840, 681});
    // No inputs: no "Input Proc" in the row, "Monitor" at its end.
    EXPECT_TRUE(bRectIs(o.m_pcOutputProcButton->m_cRect, 275, 34, 351, 54));
    EXPECT_TRUE(bRectIs(o.m_pcPresetsButton->m_cRect, 518, 34, 594, 54));
    EXPECT_TRUE(bRectIs(o.m_pcMonitorButton->m_cRect, 599, 34, 675, 54));

    auto* pcMixer = pcAdd(RZ8_MODEL_UGF35);
    auto& m = *static_cast<CRZ8ControlPanel*>(pcMixer->pcGetControlPanel());
    m.vResize(CXPRect{0, 0, 840, 681});
    // Five buttons 108 wide: "Mixer", "Input Proc", "Output Proc", "Presets", "System".
    EXPECT_TRUE(bRectIs(m.m_pcMixerButton->m_cRect, 113, 34, 221, 54));
    EXPECT_TRUE(bRectIs(m.m_pcInputProcButton->m_cRect, 226, 34, 334, 54));
    EXPECT_TRUE(bRectIs(m.m_pcPresetsButton->m_cRect, 452, 34, 560, 54));
    EXPECT_TRUE(bRectIs(m.m_pcMixerSystemButton->m_cRect, 565, 34, 673, 54));
    EXPECT_TRUE(bRectIs(m.m_pcPresetNameText->m_cRect, 113, 57, 560, 69));
    // Four inputs share the eight cells' span.
    EXPECT_TRUE(bRectIs(m.m_pcInputSelectButton[1]->m_cRect, 249, 85, 380, 105));
}

TEST_F(RZ8PanelTest, GalleryOfTheViews)
{
    vResize(840, 700);
    for (int32_t nView : CRZ8ControlPanel::aGetViewNumbers())
    {
        panel().vSetView(nView);
        const QImage cImage = cRender();
        EXPECT_FALSE(cImage.isNull());
        vSaveToGallery(("rz8_view_" + std::to_string(nView)).c_str(), cImage);
    }
}
