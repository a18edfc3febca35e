// The RZ8 panel's frame layout at several window sizes and models, against positions worked out
// by hand from the 840 x 681 design (s = min(width / 840, height / 681), sx = width / 840).

#include "RZ8PanelTestSupport.h"

#include "model/ModuleInfo.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <array>
#include <utility>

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

TEST_F(RZ8PanelTest, MeasurementListEdgesAreTruncatedLikeEveryOtherPosition)
{
    // 840 x 679: s = 0.99706. Column: ID 6-29, g 4, r 14, so "SMAART" 87-101. The list's left is
    // 840 - 249.27 = 590.73 and its bottom 101 + 348.97 = 449.97, both truncated.
    CRZ8ControlPanel& p = panel();
    vResize(840, 679);
    EXPECT_TRUE(bRectIs(p.m_pcSmaartButton->m_cRect, 759, 87, 834, 101));
    EXPECT_TRUE(bRectIs(p.m_pcSmaartControl->m_cRect, 590, 106, 838, 449));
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

    // An order that names slot 0 twice (a damaged file's or unit's) places it once, at its first
    // place; the next module follows it.
    m_pcDevice->m_sCurrentPresetInfo.ucModuleOrder = {0, 0, 1, 2, 3, 4, 5, 6};
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(p.m_pcModuleSelectButton[0]->m_cRect, 113, 74, 248, 89));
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
    // The mixer views drawn on a mixer model: the others show their device view in their place.
    CRZ8Device* const pcUnit = m_pcDevice;
    CRZ8Device* const pcMixer = pcAdd(RZ8_MODEL_GF35);
    for (int32_t nView : CRZ8ControlPanel::aGetViewNumbers())
    {
        m_pcDevice = nView == CRZ8ControlPanel::VIEW_MIXER || nView == CRZ8ControlPanel::VIEW_MIXER_SYSTEM
                         ? pcMixer
                         : pcUnit;
        vResize(840, 700);
        panel().vSetView(nView);
        QCoreApplication::processEvents();
        ASSERT_EQ(panel().nGetCurrentView(), nView);
        const QImage cImage = cRender();
        EXPECT_FALSE(cImage.isNull());
        vSaveToGallery(("rz8_view_" + std::to_string(nView)).c_str(), cImage);
    }
    m_pcDevice = pcUnit;
}

namespace
{
// The navigation buttons in a fixed order.
enum ENav
{
    NAV_SYSTEM,
    NAV_FAILOVER,
    NAV_INPUT,
    NAV_OUTPUT,
    NAV_MODULES,
    NAV_OUTPUTS,
    NAV_PRESETS,
    NAV_MONITOR,
    NAV_MIXER,
    NAV_SYSTEM144,
    NAV_COUNT
};

std::array<CButtonControl*, NAV_COUNT> aNavButtons(CRZ8ControlPanel& p)
{
    return {p.m_pcSystemButton,  p.m_pcFailoverButton,   p.m_pcInputProcButton, p.m_pcOutputProcButton,
            p.m_pcModulesButton, p.m_pcOutputsButton,    p.m_pcPresetsButton,   p.m_pcMonitorButton,
            p.m_pcMixerButton,   p.m_pcMixerSystemButton};
}

struct SNavRow
{
    int32_t lModel, w;
    // Left and right of each button (top 34, bottom 54 at these sizes); NO = not placed.
    std::array<std::pair<int32_t, int32_t>, NAV_COUNT> aX;
    std::pair<int32_t, int32_t> cPresetName;
};
constexpr std::pair<int32_t, int32_t> NO{-1, -1};
} // namespace

TEST_F(RZ8PanelTest, NavigationRowOfEveryModelAtTwoSizes)
{
    // 840 x 681: seven cells of 76 from 113, or five of 108 on the 602. 1680 x 681 (sx 2, s 1):
    // available 1352 from 118, seven cells of 172 or five of 242. The 601 keeps the seven-button
    // row with "Mixer" and its "System" in the places of the buttons it hides; "Modules" (its own
    // view only) stands where the view-144 "System" does, which that view lacks.
    const SNavRow aRows[] = {
        {RZ8_MODEL_GF73,
         840,
         {{{113, 189}, {194, 270}, {275, 351}, {356, 432}, {437, 513}, {517, 595}, {599, 675}, NO, NO, NO}},
         {437, 675}},
        {RZ8_MODEL_GF73_OLD,
         1680,
         {{{118, 290},
           {295, 467},
           {472, 644},
           {649, 821},
           {826, 998},
           {1002, 1176},
           {1180, 1352},
           NO,
           NO,
           NO}},
         {826, 1352}},
        {RZ8_MODEL_GF35,
         840,
         {{{113, 189},
           {194, 270},
           {275, 351},
           {356, 432},
           {194, 270},
           NO,
           {437, 513},
           NO,
           {113, 189},
           {194, 270}}},
         {113, 513}},
        {RZ8_MODEL_GF35,
         1680,
         {{{118, 290},
           {295, 467},
           {472, 644},
           {649, 821},
           {295, 467},
           NO,
           {826, 998},
           NO,
           {118, 290},
           {295, 467}}},
         {118, 998}},
        {RZ8_MODEL_UGF35,
         840,
         {{NO, NO, {226, 334}, {339, 447}, {565, 673}, NO, {452, 560}, NO, {113, 221}, {565, 673}}},
         {113, 560}},
        {RZ8_MODEL_UGF35,
         1680,
         {{NO, NO, {365, 607}, {612, 854}, {1106, 1348}, NO, {859, 1101}, NO, {118, 360}, {1106, 1348}}},
         {118, 1101}},
        {RZ8_MODEL_OEM_A,
         840,
         {{{113, 189}, {194, 270}, NO, {275, 351}, {356, 432}, {436, 514}, {518, 594}, {599, 675}, NO, NO}},
         {356, 594}},
        {RZ8_MODEL_OEM_B,
         1680,
         {{{118, 290},
           {295, 467},
           NO,
           {472, 644},
           {649, 821},
           {825, 999},
           {1003, 1175},
           {1180, 1352},
           NO,
           NO}},
         {649, 1175}},
    };
    for (const SNavRow& r : aRows)
    {
        SCOPED_TRACE(testing::Message() << "model " << r.lModel << ", " << r.w << " x 681");
        auto& p = *static_cast<CRZ8ControlPanel*>(pcAdd(r.lModel)->pcGetControlPanel());
        p.vSetViewSize(r.w, 681);
        p.vResize(CXPRect{0, 0, r.w, 681});
        const auto aNav = aNavButtons(p);
        for (size_t n = 0; n < NAV_COUNT; ++n)
        {
            if (r.aX[n] != NO)
            {
                EXPECT_TRUE(bRectIs(aNav[n]->m_cRect, r.aX[n].first, 34, r.aX[n].second, 54))
                    << "button " << n;
            }
        }
        EXPECT_TRUE(
            bRectIs(p.m_pcPresetNameText->m_cRect, r.cPresetName.first, 57, r.cPresetName.second, 69));
    }
}

TEST_F(RZ8PanelTest, EveryShownNavigationButtonSitsInTheRowAndOpensItsView)
{
    // What each kind of model shows on each view (bit n = ENav n); the 601 and 602 have the same
    // navigation, the partner models no inputs and their "Monitor". Asked for a mixer view, the
    // other models show the device view (view 4), as the partner models do asked for the input page.
    constexpr uint32_t SEVEN = 0x7F, MIXER_ROW = (1u << NAV_INPUT) | (1u << NAV_OUTPUT) | (1u << NAV_PRESETS);
    constexpr uint32_t TOP = MIXER_ROW | (1u << NAV_MIXER) | (1u << NAV_SYSTEM144);
    struct SModel
    {
        int32_t lModel;
        uint32_t ulOn0245, ulOn13, ulOn143;
        uint32_t ulOnMixerViews, ulOnModules;
    };
    const SModel aModels[] = {
        {RZ8_MODEL_GF73, SEVEN, SEVEN, MIXER_ROW, 0, 0},
        {RZ8_MODEL_OEM_A, (SEVEN & ~(1u << NAV_INPUT)) | (1u << NAV_MONITOR),
         (SEVEN & ~(1u << NAV_INPUT)) | (1u << NAV_MONITOR), MIXER_ROW & ~(1u << NAV_INPUT), 0, 0},
        {RZ8_MODEL_GF35, MIXER_ROW, TOP, TOP, TOP, MIXER_ROW | (1u << NAV_MIXER) | (1u << NAV_MODULES)},
        {RZ8_MODEL_UGF35, MIXER_ROW, TOP, TOP, TOP, MIXER_ROW | (1u << NAV_MIXER) | (1u << NAV_MODULES)},
    };
    for (const SModel& m : aModels)
    {
        auto& p = *static_cast<CRZ8ControlPanel*>(pcAdd(m.lModel)->pcGetControlPanel());
        p.vSetViewSize(840, 681);
        const auto aNav = aNavButtons(p);
        const bool bMixer = m.lModel == RZ8_MODEL_GF35 || m.lModel == RZ8_MODEL_UGF35;
        for (int32_t nView : CRZ8ControlPanel::aGetViewNumbers())
        {
            if (nView == 44)
                continue;
            SCOPED_TRACE(testing::Message() << "model " << m.lModel << ", view " << nView);
            p.vSetView(nView);
            uint32_t ulExpected = m.ulOn0245;
            if (nView == 1 || nView == 2 || nView == 3)
                ulExpected = bMixer ? m.ulOnMixerViews : m.ulOn13;
            else if (nView == 5)
                ulExpected = bMixer ? m.ulOnModules : m.ulOn13;
            else if (nView == 143 || nView == 144)
                ulExpected = bMixer ? m.ulOn143 : m.ulOn0245;
            // The mixer views are the mixer models' own, the input page is the models' with inputs:
            // the others show the device view.
            const bool bRefused =
                (!bMixer && (nView == 143 || nView == 144)) || (m.lModel == RZ8_MODEL_OEM_A && nView == 1);
            EXPECT_EQ(p.nGetCurrentView(), bRefused ? 4 : nView);
            uint32_t ulShown = 0;
            for (size_t n = 0; n < NAV_COUNT; ++n)
                if (aNav[n]->bIsVisible())
                {
                    ulShown |= 1u << n;
                    EXPECT_EQ(aNav[n]->m_cRect.top, 34) << n;
                    EXPECT_EQ(aNav[n]->m_cRect.bottom, 54) << n;
                    for (size_t k = 0; k < n; ++k)
                    {
                        if (aNav[k]->bIsVisible())
                        {
                            EXPECT_TRUE(aNav[k]->m_cRect.right < aNav[n]->m_cRect.left ||
                                        aNav[n]->m_cRect.right < aNav[k]->m_cRect.left)
                                << k << " and " << n << " overlap";
                        }
                    }
                }
            EXPECT_EQ(ulShown, ulExpected);
        }
        // Each button shown on the model's first view opens the view of its number.
        p.vSetView(bMixer ? 143 : 4);
        for (size_t n = 0; n < NAV_COUNT; ++n)
        {
            if (!aNav[n]->bIsVisible())
                continue;
            const int32_t nTarget = aNav[n]->cGetParamRef().ulMthd;
            m_pcDevice = static_cast<CRZ8Device*>(p.pcGetDevice());
            vClick(aNav[n]);
            EXPECT_EQ(p.nGetCurrentView(), nTarget) << "model " << m.lModel << ", button " << n;
            p.vSetView(bMixer ? 143 : 4);
        }
    }
}
