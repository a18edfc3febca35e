// The RZ8 panel's Modules and Outputs pages: what each control sends, module geometry and its hit
// tests, the drag that reorders modules, and the layout of module strips and the routing area at
// two window sizes and two slot counts (positions worked out by hand from the 840 x 681 design).

#include "RZ8DrawingRecord.h"
#include "RZ8PanelTestSupport.h"

#include "model/ModuleInfo.h"
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

using namespace rz8panel;

namespace
{
using Order8 = std::array<uint8_t, 8>;

struct SModuleSetup
{
    int32_t nSlot;
    std::vector<uint8_t> vecWayOutputs;
};

class RZ8ModulesPageTest : public RZ8PanelTest
{
protected:
    // Only the listed slots hold a module; the device's order lists them first, in the given order.
    void vSetModules(std::initializer_list<SModuleSetup> lst)
    {
        CRZ8Device& d = *m_pcDevice;
        for (auto& c : d.m_cCurrentModules)
        {
            c.m_cGUID = CGUID(1);
            c.m_ulNumWays = 0;
        }
        auto& aucOrder = d.m_sCurrentPresetInfo.ucModuleOrder;
        std::fill(aucOrder.begin(), aucOrder.end(), uint8_t(0xFF));
        size_t p = 0;
        for (const SModuleSetup& s : lst)
        {
            CModuleInfo& c = d.m_cCurrentModules[size_t(s.nSlot)];
            c.m_cGUID = CGUID();
            c.m_ulNumWays = int32_t(s.vecWayOutputs.size());
            c.m_ucWayOutputs.fill(0xFF);
            std::copy(s.vecWayOutputs.begin(), s.vecWayOutputs.end(), c.m_ucWayOutputs.begin());
            aucOrder[p++] = uint8_t(s.nSlot);
        }
    }
    void vShowModules(int32_t w = 840, int32_t h = 681)
    {
        vResize(w, h);
        vCommand(5);
        ASSERT_EQ(panel().nGetView(), 5);
    }
    // A press where the pointer has just moved to, as the hosting view delivers it.
    void vPress(int32_t x, int32_t y)
    {
        vecMouse(MOUSE_MOVE, x, y);
        vecMouse(MOUSE_LEFT_DOWN, x, y);
    }
    std::vector<int32_t> vecOrder()
    {
        std::vector<int32_t> v;
        for (int32_t p = 0; p < 4; ++p)
            v.push_back(m_pcDevice->ulGetChannelModuleSlot(p));
        return v;
    }
};

class RZ8ModulesPageOEMTest : public RZ8ModulesPageTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_OEM_A; }
};

class RZ8ModulesPageMixerTest : public RZ8ModulesPageTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_UGF35; }
};

::testing::AssertionResult bRefIs(const CBaseControl* pc, int32_t lCh, int32_t lObj, int32_t lMthd,
                                  int32_t lEx1, int32_t lEx2, int32_t lDevice)
{
    if (!pc)
        return ::testing::AssertionFailure() << "no control";
    const ParamRef& r = pc->m_cParamRef;
    if (r.ulDeviceId == lDevice && r.ulChIdx == lCh && r.ulObj == lObj && r.ulMthd == lMthd &&
        r.ulExData1 == lEx1 && r.ulExData2 == lEx2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "reference {" << r.ulDeviceId << ", " << r.ulChIdx << ", " << r.ulObj << ", " << r.ulMthd
           << ", " << r.ulExData1 << ", " << r.ulExData2 << "}";
}

bool bInView(CRZ8ControlPanel& p, int32_t nView, const CBaseControl* pc)
{
    const auto* pvec = p.pvecGetViewControls(nView);
    return pvec && std::find(pvec->begin(), pvec->end(), pc) != pvec->end();
}
} // namespace

TEST_F(RZ8ModulesPageTest, EveryControlCarriesItsReferenceAndStandsInItsViews)
{
    CRZ8ControlPanel& p = panel();
    const int32_t d = id();
    struct SRow
    {
        const char* pchName;
        const CBaseControl* pc;
        std::array<int32_t, 5> aRef; // ulChIdx, ulObj, ulMthd, ulExData1, ulExData2
        bool b5, b143, b0;
    };
    const SRow aRows[] = {
        {"module name", p.m_pcModuleNameText[3], {-2, 100, 101, 3, 0}, true, true, false},
        {"module gain", p.m_pcModuleGainText[3], {-2, 0, 0, 3, 0}, true, true, false},
        {"module fader", p.m_pcModuleFader[3], {-2, 0, 0, 3, 0}, true, true, false},
        {"module mute", p.m_pcModuleMuteButton[3], {-2, 0, 1, 3, 0}, true, true, false},
        {"module delay", p.m_pcModuleDelayText[3], {-2, 2, 0, 3, 0}, true, true, false},
        {"module polarity", p.m_pcModulePolarityButton[3], {-2, 0, 2, 3, 0}, true, true, false},
        {"module edit", p.m_pcModuleEditButton[3], {-1, 0, 142, 3, 0}, true, false, false},
        {"module info", p.m_pcModuleInfoButton[3], {0, 500, 0, 0, 0}, true, true, false},
        {"module label", p.m_pcModuleLabelText[3], {-2, 100, 102, 3, 0}, true, true, false},
        {"display module", p.m_pcModuleCheckBox[3], {-2, 100, 107, 3, 0}, true, true, false},
        {"output meter", p.m_pcOutputPageMeter[2], {10, 7, 0, 0, 0}, true, false, false},
        {"output gain", p.m_pcOutputPageGainText[2], {10, 0, 0, 0, 0}, true, true, false},
        {"output fader", p.m_pcOutputPageFader[2], {10, 0, 0, 0, 0}, true, false, false},
        {"output mixer fader", p.m_pcOutputMixerFader[2], {10, 0, 0, 0, 0}, false, true, false},
        {"output mute", p.m_pcOutputPageMuteButton[2], {10, 0, 1, 0, 0}, true, true, false},
        {"output polarity", p.m_pcOutputPagePolarityButton[2], {10, 0, 2, 0, 0}, true, true, false},
        {"output name", p.m_pcOutputPageNameText[2], {-1, 10, 22, 0, 0}, true, true, false},
        {"output edit", p.m_pcOutputEditButton[2], {-1, 0, 129, 2, 0}, true, true, false},
        {"Load Custom Module", p.m_pcLoadCustomModuleButton, {-1, 0, 40, 0, 0}, true, false, false},
        {"Module Library", p.m_pcModuleLibraryButton, {-1, 0, 55, 0, 0}, true, true, false},
        {"analogue outputs", p.m_pcAnalogueOutputsButton, {-1, 0, 106, 0, 0}, false, false, true},
        {"network outputs", p.m_pcNetworkOutputsButton, {-1, 0, 107, 0, 0}, false, false, true},
        {"analogue grid", p.m_pcOutputRouting[0], {-1, 0, 56, 0, 0}, false, false, true},
        {"AES grid", p.m_pcOutputRouting[1], {-1, 0, 58, 0, 0}, false, false, true},
        {"network grid", p.m_pcOutputRouting[2], {-1, 0, 60, 0, 0}, false, false, true},
        {"routing reset", p.m_pcRoutingResetButton, {-1, 0, 108, 0, 0}, false, false, true},
    };
    for (const SRow& r : aRows)
    {
        SCOPED_TRACE(r.pchName);
        EXPECT_TRUE(bRefIs(r.pc, r.aRef[0], r.aRef[1], r.aRef[2], r.aRef[3], r.aRef[4], d));
        EXPECT_EQ(bInView(p, 5, r.pc), r.b5);
        EXPECT_EQ(bInView(p, 143, r.pc), r.b143);
        EXPECT_EQ(bInView(p, 0, r.pc), r.b0);
    }
    // Every information button carries the same inert reference; the output faders of the two
    // pages address the same gain as the output page's own fader.
    for (uint32_t m = 0; m < 8; ++m)
        EXPECT_TRUE(bRefIs(p.m_pcModuleInfoButton[m], 0, 500, 0, 0, 0, d));
    EXPECT_TRUE(bIsSameParamRef(p.m_pcOutputPageFader[5]->m_cParamRef, p.m_pcOutputFader[5]->m_cParamRef));
    EXPECT_TRUE(bIsSameParamRef(p.m_pcOutputMixerFader[5]->m_cParamRef, p.m_pcOutputFader[5]->m_cParamRef));
    // The output meters are refreshed with the meters; the library list comes after them and after
    // the strips of its views, so that it opens over them.
    const auto& vecMeters = p.m_vecMeterControls;
    const auto itMeter = std::find(vecMeters.begin(), vecMeters.end(), p.m_pcOutputPageMeter[7]);
    ASSERT_NE(itMeter, vecMeters.end());
    EXPECT_GT(std::find(vecMeters.begin(), vecMeters.end(), p.m_pcLibraryView) - itMeter, 0);
    for (int32_t nView : {5, 143})
    {
        const auto& vec = *p.pvecGetViewControls(nView);
        auto nAt = [&vec](const CBaseControl* pc)
        { return std::find(vec.begin(), vec.end(), pc) - vec.begin(); };
        EXPECT_GT(nAt(p.m_pcLibraryView), nAt(p.m_pcModuleCheckBox[7])) << nView;
        EXPECT_GT(nAt(p.m_pcLibraryView), nAt(p.m_pcOutputPageMuteButton[7])) << nView;
    }

    // What the label and the name boxes are built with.
    EXPECT_EQ(p.m_pcModuleLabelText[0]->m_cTextColour, CXPColour(0xFF000000));
    EXPECT_EQ(p.m_pcModuleLabelText[0]->m_cBackgroundColour, CXPColour(0xFFDDDDDD));
    EXPECT_EQ(p.m_pcModuleLabelText[0]->m_nEditFormat, 63);
    EXPECT_EQ(p.m_pcOutputPageNameText[0]->m_nEditFormat, 15);
    EXPECT_EQ(p.m_pcModuleCheckBox[0]->m_strCaption, CXPString("Display Module"));

    // The network grid is twice as high and shows output kind 3; the GF73 has AES outputs and
    // inputs: seven source entries.
    EXPECT_EQ(p.m_pcOutputRouting[2]->m_cRect.bottom - p.m_pcOutputRouting[2]->m_cRect.top,
              2 * (p.m_pcOutputRouting[0]->m_cRect.bottom - p.m_pcOutputRouting[0]->m_cRect.top));
    EXPECT_EQ(p.m_pcOutputRouting[0]->m_nOutputGroup, 0);
    EXPECT_EQ(p.m_pcOutputRouting[1]->m_nOutputGroup, 1);
    EXPECT_EQ(p.m_pcOutputRouting[2]->m_nOutputGroup, 3);
    std::string strEntries;
    for (const auto& e : p.m_pcOutputRouting[0]->vecGetSourceItems())
        strEntries += std::to_string(e.nValue) + "=" + e.strCaption.sGetString() + ";";
    EXPECT_EQ(strEntries,
              "0=Unused;1=Analogue in.;2=AES in.;3=Dante in.;4=Failover;5=Input Proc.;6=Output Proc.;");
    EXPECT_EQ(p.m_pcAnalogueOutputsButton->m_strCaption, CXPString("Analogue & AES Outputs"));
}

TEST_F(RZ8ModulesPageOEMTest, FourStripsNoInputProcessingSourceAndNoAESCaption)
{
    CRZ8ControlPanel& p = panel();
    for (size_t k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.m_pcModuleFader[k] != nullptr, k < 4);
        EXPECT_EQ(p.m_pcModuleCheckBox[k] != nullptr, k < 4);
        EXPECT_EQ(p.m_pcOutputPageFader[k] != nullptr, k < 4);
        EXPECT_EQ(p.m_pcOutputEditButton[k] != nullptr, k < 4);
    }
    for (const CRZ8OutputRoutingControl* pc : p.m_pcOutputRouting)
    {
        std::string strValues;
        for (const auto& e : pc->vecGetSourceItems())
            strValues += std::to_string(e.nValue);
        EXPECT_EQ(strValues, "012346");
    }
    EXPECT_EQ(p.m_pcAnalogueOutputsButton->m_strCaption, CXPString("Analogue Outputs"));
}

TEST_F(RZ8ModulesPageTest, ModuleRectanglesAndHitTestsFollowTheOrderAndChannelCounts)
{
    // Eight one-channel modules on the design size: columns of (840 - 27) / 8 = 101.
    vSetModules({{0, {0}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {5}}, {6, {6}}, {7, {7}}});
    vShowModules();
    CRZ8ControlPanel& p = panel();
    const CXPRect V{0, 0, 840, 681};
    EXPECT_TRUE(bRectIs(p.cGetModuleRect(0, V), 6, 72, 107, 675));
    EXPECT_TRUE(bRectIs(p.cGetModuleRect(1, V), 110, 72, 211, 675));
    struct SHit
    {
        int32_t x, y, nPosition;
    };
    // The hit ranges lie 3 left of the drawn rectangles and start at 70, 2 above them.
    for (const SHit& h : std::initializer_list<SHit>{{3, 300, 0},
                                                     {104, 300, 0},
                                                     {2, 300, -1},
                                                     {105, 300, -1},
                                                     {107, 300, 1},
                                                     {50, 70, 0},
                                                     {50, 69, -1},
                                                     {50, 675, 0},
                                                     {50, 676, -1}})
    {
        SCOPED_TRACE(testing::Message() << h.x << "," << h.y);
        EXPECT_EQ(p.nHitTestModule(CXPPoint{h.x, h.y}), h.nPosition);
    }

    // A two-channel module first is 101 + 100 wide; the order, not the slot number, places them;
    // an empty slot has no rectangle.
    vSetModules({{5, {0, 1}}, {2, {2}}});
    vShowModules();
    EXPECT_TRUE(bRectIs(p.cGetModuleRect(5, V), 6, 72, 207, 675));
    EXPECT_TRUE(bRectIs(p.cGetModuleRect(2, V), 210, 72, 311, 675));
    EXPECT_TRUE(bRectIs(p.cGetModuleRect(0, V), 0, 0, 0, 0));
    EXPECT_TRUE(bRectIs(p.cGetModuleRect(-1, V), 0, 0, 0, 0));
    EXPECT_EQ(p.nHitTestModule(CXPPoint{204, 300}), 0);
    EXPECT_EQ(p.nHitTestModule(CXPPoint{205, 300}), -1);
    EXPECT_EQ(p.nHitTestModule(CXPPoint{207, 300}), 1);
    EXPECT_EQ(p.nHitTestModule(CXPPoint{400, 300}), -1);

    // Mixer blocks: columns of (840 - 18) / 16 = 51 after the eight inputs.
    EXPECT_TRUE(bRectIs(p.cGetModuleBlockRect(5, V), 15 + 8 * 51, 72, 9 + 10 * 51, 675));
    EXPECT_TRUE(bRectIs(p.cGetModuleBlockRect(2, V), 15 + 10 * 51, 72, 9 + 11 * 51, 675));
    EXPECT_EQ(p.nHitTestModuleBlock(CXPPoint{15 + 8 * 51, 72}), 0);
    EXPECT_EQ(p.nHitTestModuleBlock(CXPPoint{15 + 8 * 51, 71}), -1);
    EXPECT_EQ(p.nHitTestModuleBlock(CXPPoint{15 + 10 * 51, 300}), 1);
    // At half the size the drawn blocks start at 36, the hit range still at 72.
    vResize(420, 340);
    EXPECT_EQ(p.cGetModuleBlockRect(5, CXPRect{0, 0, 420, 340}).top, 35);
    EXPECT_EQ(p.nHitTestModuleBlock(CXPPoint{15 + 8 * 25, 71}), -1);
    EXPECT_EQ(p.nHitTestModuleBlock(CXPPoint{15 + 8 * 25, 72}), 0);
}

TEST_F(RZ8ModulesPageTest, ModuleStripsAreLaidOutAtTwoSizes)
{
    CRZ8ControlPanel& p = panel();
    vSetModules({{0, {0}}, {1, {1, 2}}});
    struct SRow
    {
        int32_t w, h;
        CXPRect rcName, rcLabel, rcEdit, rcInfo, rcFader, rcGain, rcMute, rcPolarity, rcDelay, rcCheck,
            rcMeter;
    };
    // Slot 0, one channel: halfCol = ((W - 54) / 8) / 2; its output's meter beside the fader.
    const SRow aRows[] = {
        {840,
         681,
         {6, 75, 107, 95},
         {9, 100, 104, 120},
         {16, 125, 76, 145},
         {81, 125, 101, 145},
         {43, 150, 67, 531},
         {29, 536, 81, 551},
         {29, 561, 81, 576},
         {29, 586, 81, 601},
         {29, 626, 81, 641},
         {11, 651, 101, 666},
         {77, 282, 89, 513}},
        {1680,
         1362,
         {6, 160, 212, 200},
         {12, 220, 206, 260},
         {29, 280, 149, 320},
         {159, 280, 199, 320},
         {95, 330, 119, 1062},
         {55, 1072, 159, 1102},
         {55, 1122, 159, 1152},
         {55, 1172, 159, 1202},
         {55, 1252, 159, 1282},
         {19, 1302, 199, 1332},
         {139, 579, 163, 1044}},
    };
    for (const SRow& r : aRows)
    {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        vShowModules(r.w, r.h);
        auto bIs = [](const CBaseControl* pc, const CXPRect& e)
        { return bRectIs(pc->m_cRect, e.left, e.top, e.right, e.bottom); };
        EXPECT_TRUE(bIs(p.m_pcModuleNameText[0], r.rcName));
        EXPECT_TRUE(bIs(p.m_pcModuleLabelText[0], r.rcLabel));
        EXPECT_TRUE(bIs(p.m_pcModuleEditButton[0], r.rcEdit));
        EXPECT_TRUE(bIs(p.m_pcModuleInfoButton[0], r.rcInfo));
        EXPECT_TRUE(bIs(p.m_pcModuleFader[0], r.rcFader));
        EXPECT_TRUE(bIs(p.m_pcModuleGainText[0], r.rcGain));
        EXPECT_TRUE(bIs(p.m_pcModuleMuteButton[0], r.rcMute));
        EXPECT_TRUE(bIs(p.m_pcModulePolarityButton[0], r.rcPolarity));
        EXPECT_TRUE(bIs(p.m_pcModuleDelayText[0], r.rcDelay));
        EXPECT_TRUE(bIs(p.m_pcModuleCheckBox[0], r.rcCheck));
        EXPECT_TRUE(bIs(p.m_pcOutputPageMeter[0], r.rcMeter));
    }

    // Slot 1 at the design size, two ways (outputs 1 and 2): block 110..311, fader 147..171 from
    // 150 to 531; way k's fader centred 45 + 55 k right of it, 38 shorter at the top, 78 at the
    // bottom; the values below, name and "Edit" above.
    vShowModules();
    EXPECT_TRUE(bRectIs(p.m_pcModuleFader[1]->m_cRect, 147, 150, 171, 531));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageFader[1]->m_cRect, 204, 188, 228, 453));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageFader[2]->m_cRect, 259, 188, 283, 453));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageMeter[1]->m_cRect, 230, 281, 238, 435));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageGainText[1]->m_cRect, 190, 458, 238, 473));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageMuteButton[1]->m_cRect, 190, 478, 238, 493));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPagePolarityButton[1]->m_cRect, 190, 498, 238, 513));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageNameText[1]->m_cRect, 190, 168, 238, 183));
    EXPECT_TRUE(bRectIs(p.m_pcOutputEditButton[1]->m_cRect, 190, 148, 238, 163));

    // What the page shows: the one-channel module keeps its output's meter only; the
    // two-channel module edits channel by channel; empty slots show nothing.
    EXPECT_TRUE(p.m_pcOutputPageMeter[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputPageFader[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputEditButton[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcModuleEditButton[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcModuleEditButton[1]->bIsVisible());
    EXPECT_TRUE(p.m_pcOutputEditButton[2]->bIsVisible());
    EXPECT_FALSE(p.m_pcModuleFader[2]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputPageMeter[3]->bIsVisible());
    EXPECT_FALSE(p.m_pcLoadCustomModuleButton->bIsVisible());
    EXPECT_TRUE(p.m_pcModuleLibraryButton->bIsVisible());
    EXPECT_FALSE(p.m_pcLibraryView->bIsVisible());
}

TEST_F(RZ8ModulesPageOEMTest, FourSlotStripsUseTheirWiderColumn)
{
    // (840 - 15) / 4 = 206 per module, halfCol = ((840 - 30) / 4) / 2 = 101.
    vSetModules({{0, {0}}});
    vShowModules();
    CRZ8ControlPanel& p = panel();
    EXPECT_TRUE(bRectIs(p.cGetModuleRect(0, CXPRect{0, 0, 840, 681}), 6, 72, 212, 675));
    EXPECT_TRUE(bRectIs(p.m_pcModuleNameText[0]->m_cRect, 6, 75, 212, 95));
    EXPECT_TRUE(bRectIs(p.m_pcModuleLabelText[0]->m_cRect, 9, 100, 209, 120));
    EXPECT_TRUE(bRectIs(p.m_pcModuleEditButton[0]->m_cRect, 69, 125, 129, 145));
    EXPECT_TRUE(bRectIs(p.m_pcModuleFader[0]->m_cRect, 95, 150, 119, 531));
    EXPECT_TRUE(bRectIs(p.m_pcModuleCheckBox[0]->m_cRect, 64, 651, 154, 666));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageMeter[0]->m_cRect, 129, 282, 141, 513));

    // 1680 x 1362 (s = 2): block 6..422 (1665 / 4 = 416), halfCol = (1650 / 4) / 2 = 206, mC = 214.
    vShowModules(1680, 1362);
    EXPECT_TRUE(bRectIs(p.m_pcModuleNameText[0]->m_cRect, 6, 160, 422, 200));
    EXPECT_TRUE(bRectIs(p.m_pcModuleLabelText[0]->m_cRect, 12, 220, 416, 260));
    EXPECT_TRUE(bRectIs(p.m_pcModuleEditButton[0]->m_cRect, 134, 280, 254, 320));
    EXPECT_TRUE(bRectIs(p.m_pcModuleInfoButton[0]->m_cRect, 264, 280, 304, 320));
    EXPECT_TRUE(bRectIs(p.m_pcModuleFader[0]->m_cRect, 200, 330, 224, 1062));
    EXPECT_TRUE(bRectIs(p.m_pcModuleGainText[0]->m_cRect, 160, 1072, 264, 1102));
    EXPECT_TRUE(bRectIs(p.m_pcModuleCheckBox[0]->m_cRect, 124, 1302, 304, 1332));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageMeter[0]->m_cRect, 244, 579, 268, 1044));
}

TEST_F(RZ8ModulesPageTest, RoutingAreaAndLibraryArePlaced)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(0);
    ASSERT_EQ(p.nGetView(), 0);
    // Header label 111..677 with its bottom at 32: centre 394, selector row at 87.
    EXPECT_TRUE(bRectIs(p.m_pcAnalogueOutputsButton->m_cRect, 262, 87, 392, 107));
    EXPECT_TRUE(bRectIs(p.m_pcNetworkOutputsButton->m_cRect, 396, 87, 526, 107));
    EXPECT_TRUE(bRectIs(p.m_pcOutputRouting[0]->m_cRect, 150, 220, 790, 420));
    EXPECT_TRUE(bRectIs(p.m_pcOutputRouting[1]->m_cRect, 150, 440, 790, 640));
    EXPECT_TRUE(bRectIs(p.m_pcOutputRouting[2]->m_cRect, 150, 220, 790, 620));
    EXPECT_TRUE(bRectIs(p.m_pcRoutingResetButton->m_cRect, 759, 87, 834, 107));
    EXPECT_TRUE(bRectIs(p.m_pcModuleLibraryButton->m_cRect, 759, 51, 834, 69));
    EXPECT_TRUE(bRectIs(p.m_pcLibraryView->m_cRect, 590, 70, 838, 410));
    EXPECT_TRUE(bRectIs(p.m_pcLoadCustomModuleButton->m_cRect, 757, 34, 832, 52));
    // Sub-page 106 shows the analogue and AES grids.
    EXPECT_TRUE(p.m_pcOutputRouting[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcOutputRouting[1]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputRouting[2]->bIsVisible());

    // Another view leaves the grids where they were; the return to view 0 places them again.
    vCommand(5);
    vResize(1680, 1362);
    EXPECT_TRUE(bRectIs(p.m_pcOutputRouting[0]->m_cRect, 150, 220, 790, 420));
    vCommand(0);
    EXPECT_TRUE(bRectIs(p.m_pcOutputRouting[0]->m_cRect, 300, 440, 1580, 840));
    EXPECT_TRUE(bRectIs(p.m_pcOutputRouting[1]->m_cRect, 300, 880, 1580, 1280));
    EXPECT_TRUE(bRectIs(p.m_pcOutputRouting[2]->m_cRect, 300, 440, 1580, 1240));

    // Sub-page 107: the network grid alone.
    vCommand(107);
    EXPECT_FALSE(p.m_pcOutputRouting[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputRouting[1]->bIsVisible());
    EXPECT_TRUE(p.m_pcOutputRouting[2]->bIsVisible());
    vCommand(5);
    EXPECT_FALSE(p.m_pcOutputRouting[2]->bIsVisible());
}

TEST_F(RZ8ModulesPageTest, DraggingAModuleSwapsItWithEachNeighbourItPasses)
{
    vSetModules({{0, {0}}, {1, {1}}, {2, {2}}});
    vShowModules();
    CRZ8ControlPanel& p = panel();
    // Position 2 is drawn at 214..315; its top strip above the name box holds no control.
    testing::internal::CaptureStdout();
    vPress(250, 73);
    ASSERT_TRUE(p.m_bDraggingModule);
    EXPECT_EQ(p.m_nDraggedModule, 2);
    EXPECT_EQ(m_cPlatform.vecCursors().back(), 2u);
    // Not yet past the middle of position 1 (110 + 101 / 2 = 160).
    vecMouse(MOUSE_MOVE, 161, 300);
    EXPECT_EQ(vecOrder(), (std::vector<int32_t>{0, 1, 2, -1}));
    vecMouse(MOUSE_MOVE, 159, 300);
    EXPECT_EQ(vecOrder(), (std::vector<int32_t>{0, 2, 1, -1}));
    EXPECT_EQ(p.m_nHoverModulePosition, 1);
    // The strips follow the new order at once.
    EXPECT_EQ(p.m_pcModuleNameText[2]->m_cRect.left, 110);
    // On past position 0's middle (56), then back right past position 1's.
    vecMouse(MOUSE_MOVE, 50, 300);
    EXPECT_EQ(vecOrder(), (std::vector<int32_t>{2, 0, 1, -1}));
    vecMouse(MOUSE_MOVE, 170, 300);
    EXPECT_EQ(vecOrder(), (std::vector<int32_t>{0, 2, 1, -1}));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("Swapping module 2 with 1\n"), std::string::npos);
    EXPECT_NE(strOut.find("Swapping module 1 with 0\n"), std::string::npos);
    EXPECT_NE(strOut.find("Swapping module 0 with 1\n"), std::string::npos);

    // Released over empty space: arrow; over a module: open hand.
    vecMouse(MOUSE_LEFT_UP, 600, 300);
    EXPECT_FALSE(p.m_bDraggingModule);
    EXPECT_EQ(m_cPlatform.vecCursors().back(), 0u);
    vPress(250, 73);
    ASSERT_TRUE(p.m_bDraggingModule);
    vecMouse(MOUSE_LEFT_UP, 250, 73);
    EXPECT_EQ(m_cPlatform.vecCursors().back(), 1u);
    // The last position has no neighbour to its right.
    vPress(250, 73);
    vecMouse(MOUSE_MOVE, 830, 300);
    EXPECT_EQ(vecOrder(), (std::vector<int32_t>{0, 2, 1, -1}));
    vecMouse(MOUSE_LEFT_UP, 830, 300);
}

TEST_F(RZ8ModulesPageTest, HoverOutlinesAModuleAndAPressOutsideClosesTheLibrary)
{
    vSetModules({{0, {0}}, {1, {1}}});
    vShowModules();
    CRZ8ControlPanel& p = panel();
    vecMouse(MOUSE_MOVE, 150, 73);
    EXPECT_EQ(p.m_nHoverModulePosition, 1);
    EXPECT_EQ(m_cPlatform.vecCursors().back(), 1u);
    vecMouse(MOUSE_MOVE, 600, 300);
    EXPECT_EQ(p.m_nHoverModulePosition, -1);
    EXPECT_EQ(m_cPlatform.vecCursors().back(), 0u);
    // Over a control of the page: the arrow, and the outline stays where it was.
    vecMouse(MOUSE_MOVE, 50, 73);
    ASSERT_EQ(p.m_nHoverModulePosition, 0);
    const CXPRect& f = p.m_pcModuleFader[1]->m_cRect;
    vecMouse(MOUSE_MOVE, (f.left + f.right) / 2, (f.top + f.bottom) / 2);
    EXPECT_EQ(p.m_nHoverModulePosition, 0);
    EXPECT_EQ(m_cPlatform.vecCursors().back(), 0u);

    // The library pop-up closes on a press outside it and its button, and stays on one inside.
    p.vSetPopupOpen(true);
    p.m_pcLibraryView->vSetVisible(true);
    const CXPRect& l = p.m_pcLibraryView->m_cRect;
    vPress((l.left + l.right) / 2, (l.top + l.bottom) / 2);
    vecMouse(MOUSE_LEFT_UP, (l.left + l.right) / 2, (l.top + l.bottom) / 2);
    EXPECT_TRUE(p.bIsPopupOpen());
    m_cPlatform.vClearMessages();
    vPress(400, 73);
    EXPECT_FALSE(p.bIsPopupOpen());
    EXPECT_FALSE(p.m_pcLibraryView->bIsVisible());
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);
    vecMouse(MOUSE_LEFT_UP, 400, 73);
}

TEST_F(RZ8ModulesPageTest, RightPressOnAModuleNamesItsSlot)
{
    vSetModules({{4, {0}}, {1, {1}}});
    vShowModules();
    EXPECT_EQ(panel().lGetContextMenuIndex(CXPPoint{50, 300}), 4);
    EXPECT_EQ(panel().lGetContextMenuIndex(CXPPoint{150, 300}), 1);
    EXPECT_EQ(panel().lGetContextMenuIndex(CXPPoint{600, 300}), -2);
}

TEST_F(RZ8ModulesPageTest, ModulesViewDrawsItsBoxesAndCaptions)
{
    vSetModules({{0, {0}}, {1, {1, 2}}});
    vShowModules();
    panel().m_nHoverModulePosition = 1;
    const QImage cImage = cRender();
    vSaveToGallery("rz8_modules_view", cImage);
    // Inside module 0's box, away from its controls, the box darkens the background; the hovered
    // module is lighter than the other.
    const QRgb cBox = cImage.pixel(20, 300), cHover = cImage.pixel(120, 300);
    const QRgb cBackground = cImage.pixel(700, 300);
    EXPECT_LT(qGray(cBox), qGray(cBackground));
    EXPECT_GT(qGray(cHover), qGray(cBox));
}

// A settings file or a unit's record can carry a module order with a byte that names no slot (any
// value from 8 up, not only 255) or a slot at two places. Such a place shows nothing and takes no
// room: the modules the order names are drawn once each, packed from the left, their strips within
// their boxes; a module the order names nowhere has no box and no strip on the page.
TEST_F(RZ8ModulesPageTest, DamagedModuleOrdersKeepEveryStripInsideThePanel)
{
    using Order = std::array<uint8_t, 8>;
    struct Row
    {
        const char* pchCase;
        std::initializer_list<SModuleSetup> lstModules;
        Order aucOrder;
        std::vector<int32_t> vecShown; // slots drawn, left to right
    };
    const Row aRows[] = {
        {"200 at a place", {{0, {0}}, {1, {1}}, {2, {2}}}, {0, 200, 1, 2, 255, 255, 255, 255}, {0, 1, 2}},
        {"8 at a place", {{0, {0}}, {1, {1}}, {2, {2}}}, {0, 8, 1, 2, 255, 255, 255, 255}, {0, 1, 2}},
        {"a slot twice", {{0, {0}}, {1, {1}}, {2, {2}}}, {0, 1, 1, 2, 255, 255, 255, 255}, {0, 1, 2}},
        {"a slot twice, eight modules",
         {{0, {0}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {5}}, {6, {6}}, {7, {7}}},
         {0, 1, 1, 2, 3, 4, 5, 6},
         {0, 1, 2, 3, 4, 5, 6}},
        {"a used module the order leaves out",
         {{0, {0}}, {1, {1}}, {2, {2}}},
         {0, 200, 2, 255, 255, 255, 255, 255},
         {0, 2}},
        {"a wide module behind empty places", {{0, {0, 1}}}, {200, 201, 202, 203, 204, 205, 206, 0}, {0}},
    };
    CRZ8ControlPanel& p = panel();
    const CXPRect V{0, 0, 840, 681};
    for (const Row& r : aRows)
    {
        SCOPED_TRACE(r.pchCase);
        vSetModules(r.lstModules);
        m_pcDevice->m_sCurrentPresetInfo.ucModuleOrder = r.aucOrder;
        vShowModules();
        // As the device does when the order changes: the page applied again.
        p.vSetView(5);
        const SRZ8Drawing d = cRZ8Draw(p, V);
        int32_t nRight = 0;
        for (int32_t m : r.vecShown)
        {
            SCOPED_TRACE(testing::Message() << "slot " << m);
            const CXPRect M = p.cGetModuleRect(m, V);
            EXPECT_GT(M.left, nRight) << "packed left to right, apart";
            nRight = M.right;
            EXPECT_TRUE(M.left >= 0 && M.right <= 840 && M.top >= 0 && M.bottom <= 681);
            EXPECT_EQ(std::count(d.vecFrames.begin(), d.vecFrames.end(), M), 1) << "drawn once";
            EXPECT_EQ(p.m_pcModuleNameText[size_t(m)]->m_cRect.left, M.left);
            EXPECT_EQ(p.m_pcModuleNameText[size_t(m)]->m_cRect.right, M.right);
        }
        // No other module box (they run from 72 to 675 at this size).
        EXPECT_EQ(std::count_if(d.vecFrames.begin(), d.vecFrames.end(),
                                [](const CXPRect& f) { return f.top == 72 && f.bottom == 675; }),
                  std::ptrdiff_t(r.vecShown.size()));
        for (const SModuleSetup& c : r.lstModules)
        {
            const bool bShown = std::find(r.vecShown.begin(), r.vecShown.end(), c.nSlot) != r.vecShown.end();
            EXPECT_EQ(p.m_pcModuleFader[size_t(c.nSlot)]->bIsVisible(), bShown) << c.nSlot;
        }
        if (std::string(r.pchCase) == "a slot twice, eight modules")
            vSaveToGallery("rz8_modules_view_damaged_order", cRender());
        // Whatever the page shows stands inside the panel.
        for (CBaseControl* pc : *p.pvecGetViewControls(5))
        {
            if (!pc->bIsVisible())
                continue;
            const CXPRect& c = pc->m_cRect;
            EXPECT_TRUE(c.left >= 0 && c.top >= 0 && c.right <= 840 && c.bottom <= 681)
                << "control at " << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        }
    }
}

// Dragging passes over a place that shows nothing: the module swaps with the one drawn beside it.
TEST_F(RZ8ModulesPageTest, DraggingPassesOverPlacesThatShowNothing)
{
    vSetModules({{0, {0}}, {1, {1}}, {2, {2}}});
    m_pcDevice->m_sCurrentPresetInfo.ucModuleOrder = {0, 200, 1, 2, 255, 255, 255, 255};
    vShowModules();
    CRZ8ControlPanel& p = panel();
    // Slot 1 at place 2 is drawn second, 110..211; the press picks it, a move left of slot 0's
    // middle (56) swaps places 2 and 0.
    vPress(150, 73);
    ASSERT_TRUE(p.m_bDraggingModule);
    EXPECT_EQ(p.m_nDraggedModule, 1);
    EXPECT_EQ(p.nHitTestModule(CXPPoint{150, 300}), 2);
    testing::internal::CaptureStdout();
    vecMouse(MOUSE_MOVE, 50, 300);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("Swapping module 2 with 0\n"), std::string::npos);
    EXPECT_EQ(m_pcDevice->m_sCurrentPresetInfo.ucModuleOrder, (Order8{1, 200, 0, 2, 255, 255, 255, 255}));
    EXPECT_EQ(p.m_nHoverModulePosition, 0);
    vecMouse(MOUSE_LEFT_UP, 50, 300);
}

// The device asks for the modules' tool tips after a load, a recall, a reset or a file: each
// module's "i" button carries its information text and its slot.
TEST_F(RZ8ModulesPageTest, TheInformationButtonsCarryTheModulesNotesAsTheirToolTips)
{
    vSetModules({{0, {0}}, {2, {1, 2}}});
    m_pcDevice->m_cCurrentModules[0].m_strNotes = "Front fill";
    m_pcDevice->m_cCurrentModules[2].m_strNotes = "Main hang";
    panel().vUpdateModuleToolTips();
    ASSERT_TRUE(bPumpUntil([&] { return !panel().m_pcModuleInfoButton[0]->strGetToolTip().bIsEmpty(); }));
    EXPECT_EQ(panel().m_pcModuleInfoButton[0]->strGetToolTip().sGetString(), "Front fill\n[MI:0]");
    EXPECT_EQ(panel().m_pcModuleInfoButton[2]->strGetToolTip().sGetString(), "Main hang\n[MI:2]");
}
