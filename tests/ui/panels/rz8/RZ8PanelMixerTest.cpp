// The module-channel view (view 143) of the mixer models: where its input strips stand at the
// design size and at another size, and what the view draws around them (the information box, the
// lettered input columns and their "Delay" labels).

#include "RZ8PanelTestSupport.h"
#include "RZ8WidgetTestSupport.h"

#include "graphics/RecordingContext.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/KnobControl.h"
#include "model/ModuleInfo.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace rz8panel;

namespace
{
// The UGF35: four inputs, eight outputs; its panel opens on view 143.
class RZ8MixerViewTest : public RZ8PanelTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_UGF35; }

    // Slot 0 drives outputs 1 and 2, slot 1 is free; the panel on view 143.
    CRZ8ControlPanel& cTwoWaySlotZero()
    {
        CModuleInfo& m = m_pcDevice->m_cCurrentModules[0];
        m.m_ulNumWays = 2;
        m.m_ucWayOutputs[0] = 0;
        m.m_ucWayOutputs[1] = 1;
        m_pcDevice->m_cCurrentModules[1].vClear();
        CRZ8ControlPanel& p = panel();
        p.vSetView(143);
        return p;
    }
};

std::vector<std::string> vecRZ8MixerTexts(const CRecordingContext& c)
{
    std::vector<std::string> vec;
    for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Text))
        vec.push_back(d.strText);
    return vec;
}
} // namespace

TEST_F(RZ8MixerViewTest, InputStripsStandInTheirColumnsAtTwoSizes)
{
    CRZ8ControlPanel& p = panel();
    ASSERT_EQ(p.nGetCurrentView(), 143);
    // 840 x 681: s = 1; columns of (840 - 18) / 12 = 68 from x 6; the strips start at
    // yA = 2 + 70 x 4 + 70 = 352, the delay row at yA + 77.
    vResize(840, 681);
    const uint32_t k = 1; // the column from 74 to 142, centred on 108
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbButton[k]->m_cRect, 77, 384, 139, 414));
    const CXPRect& d = p.m_pcInputDelayText[k]->m_cRect;
    EXPECT_TRUE(d.top == 429 && d.bottom == 444 && d.left + d.right == 2 * 108) << d.left << " " << d.right;
    EXPECT_TRUE(bRectIs(p.m_pcInputMuteButton[k]->m_cRect, 83, 641, 135, 656));
    EXPECT_TRUE(bRectIs(p.m_pcInputPolarityButton[k]->m_cRect, 83, 659, 135, 674));
    EXPECT_TRUE(bRectIs(p.m_pcInputGainText[k]->m_cRect, 83, 623, 135, 638));
    EXPECT_TRUE(bRectIs(p.m_pcInputMixerFader[k]->m_cRect, 99, 447, 117, 618));
    EXPECT_TRUE(bRectIs(p.m_pcInputMeter[k]->m_cRect, 121, 509, 133, 600));

    // 1260 x 1362: sx = 1.5, sy = 2, s = 1.5; columns of 103, yA = 527, the delay row at 642.
    vResize(1260, 1362);
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbButton[k]->m_cRect, 113, 575, 207, 620));
    EXPECT_TRUE(bRectIs(p.m_pcInputMuteButton[k]->m_cRect, 122, 1302, 200, 1324));
    EXPECT_TRUE(bRectIs(p.m_pcInputPolarityButton[k]->m_cRect, 122, 1330, 200, 1352));
    EXPECT_TRUE(bRectIs(p.m_pcInputGainText[k]->m_cRect, 122, 1273, 200, 1296));
    // The fader stays 18 pixels wide.
    EXPECT_TRUE(bRectIs(p.m_pcInputMixerFader[k]->m_cRect, 151, 668, 170, 1268));
    EXPECT_TRUE(bRectIs(p.m_pcInputMeter[k]->m_cRect, 176, 873, 194, 1250));
}

TEST_F(RZ8MixerViewTest, OtherViewsKeepTheStripsWhereTheChannelPageLaysThemOut)
{
    CRZ8ControlPanel& p = panel();
    vCommand(1);
    ASSERT_EQ(p.nGetCurrentView(), 1);
    vResize(840, 681);
    const CXPRect rcMute = p.m_pcInputMuteButton[0]->m_cRect;
    vCommand(143);
    ASSERT_EQ(p.nGetCurrentView(), 143);
    EXPECT_FALSE(p.m_pcInputMuteButton[0]->m_cRect == rcMute);
    vCommand(1);
    EXPECT_TRUE(p.m_pcInputMuteButton[0]->m_cRect == rcMute);
}

TEST_F(RZ8MixerViewTest, DrawsTheInformationBoxAndTheLetteredInputColumns)
{
    CRZ8ControlPanel& p = panel();
    // The address being edited: the network block shows all its fields.
    m_pcDevice->m_bShowAdvanced = true;
    p.vSetView(143);
    vResize(840, 681);
    CRecordingContext c;
    p.vDrawMixer(c, CXPRect{0, 0, 840, 681});
    const std::vector<std::string> vecTexts = vecRZ8MixerTexts(c);
    // The information text is drawn one line per newline.
    const std::string strInfo = m_pcDevice->strGetDeviceInfoText();
    const size_t nLines = size_t(std::count(strInfo.begin(), strInfo.end(), '\n'));
    // Information, its lines, the network block's three labels, four letters and delay labels, and
    // per module block its output number, four row numbers and its delay label.
    EXPECT_EQ(vecTexts.size(), 1 + nLines + 3 + 4 + 4 + 8 * 6);
    for (const char* pch : {"IP :", "DHCP :", "Subnet Mask :"})
        EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), pch), 1) << pch;
    ASSERT_FALSE(vecTexts.empty());
    EXPECT_EQ(vecTexts[0], "Information");
    for (const char* pch : {"A", "B", "C", "D"})
        EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), pch), 1) << pch;
    EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), "Delay"), 4 + 8);
    EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), "E"), 0);
    // Each column framed in white: [6 + 68 k + 3, 354, 6 + 68 (k + 1) - 3, 681 - 6].
    const std::vector<rz8widgets::CShape> vecStrokes = rz8widgets::vecShapes(c, EDrawOp::StrokePath);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_TRUE(rz8widgets::bHasShape(vecStrokes, CXPRect{9 + 68 * k, 354, 71 + 68 * k, 675}, 0xFFFFFFFF))
            << k;
    // The information box: filled, not framed.
    EXPECT_TRUE(rz8widgets::bHasShape(rz8widgets::vecShapes(c, EDrawOp::FillPath), CXPRect{9, 72, 275, 351},
                                      rz8widgets::ulColourWord(CGfxColour{0.1, 0.1, 0.1, 0.5})));

    // A dirty rectangle over the last column's letter draws only the letter (and the column).
    CRecordingContext cOne;
    p.vDrawMixer(cOne, CXPRect{250, 355, 260, 360});
    EXPECT_EQ(vecRZ8MixerTexts(cOne), (std::vector<std::string>{"D"}));
}

TEST_F(RZ8MixerViewTest, ModuleStripsStandInTheirBlocks)
{
    // Default modules: one way each, slot n on output n. Columns of 68; slot 0's block spans the
    // fifth column, [15 + 4 x 68, 72, 9 + 5 x 68, 675]; a module channel is (840 - 6 - 272 - 54) / 8
    // = 63 wide, so the strip's centre is 287 + 31.
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(p.cGetModuleBlockRect(0, CXPRect{0, 0, 840, 681}), 287, 72, 349, 675));
    // The name's two lines from 4 above its row to the label's top (a default module's name is
    // wider than its block).
    EXPECT_TRUE(bRectIs(p.m_pcModuleNameText[0]->m_cRect, 287, 347, 349, 367));
    EXPECT_TRUE(bRectIs(p.m_pcModuleLabelText[0]->m_cRect, 290, 367, 346, 383));
    EXPECT_TRUE(bRectIs(p.m_pcModuleEditButton[0]->m_cRect, 288, 386, 334, 402));
    EXPECT_TRUE(bRectIs(p.m_pcModuleInfoButton[0]->m_cRect, 334, 386, 348, 402));
    EXPECT_TRUE(bRectIs(p.m_pcModuleDelayText[0]->m_cRect, 292, 429, 344, 444));
    EXPECT_TRUE(bRectIs(p.m_pcModuleMuteButton[0]->m_cRect, 292, 641, 344, 656));
    EXPECT_TRUE(bRectIs(p.m_pcModulePolarityButton[0]->m_cRect, 292, 659, 344, 674));
    EXPECT_TRUE(bRectIs(p.m_pcModuleGainText[0]->m_cRect, 292, 623, 344, 638));
    // "Display Module" across the block, 26 high, 3 over the gain box; the fader ends 3 above it.
    EXPECT_TRUE(bRectIs(p.m_pcModuleCheckBox[0]->m_cRect, 288, 594, 348, 620));
    EXPECT_TRUE(bRectIs(p.m_pcModuleFader[0]->m_cRect, 309, 447, 327, 591));
    // One way: the output's meters beside the module fader, its EQ thumbnail under the label.
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageMeter[0]->m_cRect, 337, 500, 349, 573));
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbButton[8]->m_cRect, 288, 386, 334, 413));
    EXPECT_TRUE(bRectIs(p.m_pcOutputMeter[0]->m_cRect, 331, 500, 343, 573));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterGRMeter[0][0]->m_cRect, 332, 465, 337, 489));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterGRMeter[1][0]->m_cRect, 338, 465, 343, 489));
    // The limiter meters this view shows stand there too, not at their System page places.
    EXPECT_TRUE(p.m_pcSystemLimiterGRMeter[0]->bIsVisible());
    EXPECT_TRUE(bRectIs(p.m_pcSystemLimiterGRMeter[0]->m_cRect, 332, 465, 337, 489));
    EXPECT_TRUE(bRectIs(p.m_pcSystemLimiterGRMeter[8]->m_cRect, 338, 465, 343, 489));
    // No other output's pair stands outside its module's block.
    for (uint32_t o = 0; o < 8; ++o)
        for (CBaseControl* pc : {static_cast<CBaseControl*>(p.m_pcSystemLimiterGRMeter[o]),
                                 static_cast<CBaseControl*>(p.m_pcSystemLimiterGRMeter[8 + o])})
        {
            ASSERT_NE(pc, nullptr);
            EXPECT_TRUE(pc->bIsVisible()) << o;
            EXPECT_GE(pc->m_cRect.top, 447) << o;
            EXPECT_LE(pc->m_cRect.bottom, 591) << o;
        }
}

TEST_F(RZ8MixerViewTest, EveryModuleControlStandsInItsBlockAndDisplayModuleToggles)
{
    // Slot 0 drives outputs 1 and 2, slot 1 is free, the others one way each.
    CRZ8ControlPanel& p = cTwoWaySlotZero();
    for (const auto& [w, h] : {std::pair{840, 681}, std::pair{1260, 900}, std::pair{1260, 1362}})
    {
        vResize(w, h);
        const CXPRect R{0, 0, w, h};
        for (uint32_t s = 0; s < 8; ++s)
        {
            if (!m_pcDevice->bIsModuleSlotUsed(int32_t(s)))
                continue;
            const CXPRect B = p.cGetModuleBlockRect(int32_t(s), R);
            std::vector<CBaseControl*> vec{p.m_pcModuleNameText[s],       p.m_pcModuleLabelText[s],
                                           p.m_pcModuleEditButton[s],     p.m_pcModuleInfoButton[s],
                                           p.m_pcModuleDelayText[s],      p.m_pcModuleMuteButton[s],
                                           p.m_pcModulePolarityButton[s], p.m_pcModuleGainText[s],
                                           p.m_pcModuleFader[s],          p.m_pcModuleCheckBox[s]};
            for (uint32_t e = 0; e < m_pcDevice->ulGetModuleNumChannels(int32_t(s)); ++e)
            {
                const size_t o = size_t(m_pcDevice->nGetModuleChannelOutput(int32_t(s), int32_t(e)));
                ASSERT_LT(o, 8u);
                vec.insert(vec.end(),
                           {p.m_pcOutputPageGainText[o], p.m_pcOutputPageMuteButton[o],
                            p.m_pcOutputPagePolarityButton[o], p.m_pcOutputMixerFader[o],
                            p.m_pcOutputPageNameText[o], p.m_pcOutputMeter[o], p.m_pcEQThumbButton[8 + o]});
            }
            for (CBaseControl* pc : vec)
            {
                ASSERT_NE(pc, nullptr);
                if (!pc->bIsVisible())
                    continue;
                const CXPRect& c = pc->m_cRect;
                EXPECT_TRUE(c.left >= B.left && c.top >= B.top && c.right <= B.right &&
                            c.bottom <= B.bottom && c.right > c.left && c.bottom > c.top && B.right <= w &&
                            B.bottom <= h)
                    << w << " x " << h << ", slot " << s << ": {" << pc->m_cParamRef.ulChIdx << ","
                    << pc->m_cParamRef.ulObj << "," << pc->m_cParamRef.ulMthd << "} at " << c.left << ","
                    << c.top << "-" << c.right << "," << c.bottom;
            }
            // The box is shown and meets none of the strip's faders and value boxes.
            const CXPRect& X = p.m_pcModuleCheckBox[s]->m_cRect;
            EXPECT_TRUE(p.m_pcModuleCheckBox[s]->bIsVisible()) << s;
            for (CBaseControl* pc : vec)
            {
                if (pc != p.m_pcModuleCheckBox[s] && pc->bIsVisible())
                {
                    EXPECT_FALSE(CBaseControl::bRectsMeet(X, pc->m_cRect))
                        << w << " x " << h << ", slot " << s << ": {" << pc->m_cParamRef.ulChIdx << ","
                        << pc->m_cParamRef.ulObj << "," << pc->m_cParamRef.ulMthd << "}";
                }
            }
        }
    }

    // A press on the tick box of slot 2 (the middle block) puts the module on the system view and a
    // second takes it off.
    vResize(840, 681);
    const ParamRef cShown{id(), -2, 100, 107, 2, 0};
    ASSERT_EQ(m_pcCore->cGetParameter(cShown).ulValue, 0u);
    const CXPRect rcTick = p.m_pcModuleCheckBox[2]->cGetBoxRect();
    const int32_t x = (rcTick.left + rcTick.right) / 2, y = (rcTick.top + rcTick.bottom) / 2;
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    vecMouse(MOUSE_LEFT_UP, x, y);
    EXPECT_EQ(m_pcCore->cGetParameter(cShown).ulValue, 1u);
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    vecMouse(MOUSE_LEFT_UP, x, y);
    EXPECT_EQ(m_pcCore->cGetParameter(cShown).ulValue, 0u);
}

TEST_F(RZ8MixerViewTest, ATwoWayModuleGetsTwoOutputColumnsBesideItsFader)
{
    // Slot 0 drives outputs 1 and 2; slot 1 is free. Its block spans two columns, [287, 417].
    CRZ8ControlPanel& p = cTwoWaySlotZero();
    vResize(840, 681);
    ASSERT_TRUE(bRectIs(p.cGetModuleBlockRect(0, CXPRect{0, 0, 840, 681}), 287, 72, 417, 675));
    // Shown: the ways' own strips, not the module's "Edit"; nothing of the free slot.
    EXPECT_FALSE(p.m_pcModuleEditButton[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcOutputPageGainText[1]->bIsVisible());
    EXPECT_TRUE(p.m_pcOutputEditButton[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcModuleFader[1]->bIsVisible());
    EXPECT_TRUE(p.m_pcModuleEditButton[2]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputPageGainText[2]->bIsVisible());
    EXPECT_TRUE(bRectIs(p.m_pcModuleFader[0]->m_cRect, 309, 447, 327, 591));
    // Columns 35 and 71 units right of the module fader, each 33 wide.
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageGainText[0]->m_cRect, 346, 623, 379, 638));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageMuteButton[0]->m_cRect, 346, 641, 379, 656));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPagePolarityButton[0]->m_cRect, 346, 659, 379, 674));
    EXPECT_TRUE(bRectIs(p.m_pcOutputMixerFader[0]->m_cRect, 346, 447, 358, 591));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageNameText[0]->m_cRect, 346, 429, 379, 444));
    EXPECT_TRUE(bRectIs(p.m_pcOutputMeter[0]->m_cRect, 361, 500, 371, 573));
    EXPECT_TRUE(
        bRectIs(p.m_pcSystemLimiterGRMeter[CRZ8ControlPanel::MAX_OUTPUTS]->m_cRect, 367, 465, 371, 489));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPageGainText[1]->m_cRect, 382, 623, 415, 638));
    // The two EQ thumbnails share the width left of the "i" button (402): 57 each.
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbButton[8]->m_cRect, 288, 386, 345, 416));
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbButton[9]->m_cRect, 345, 386, 402, 416));
}

TEST_F(RZ8MixerViewTest, DrawsEachModuleBlockWithItsOutputAndRowNumbers)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    CRecordingContext c;
    // Slot 2's block: [15 + 6 x 68, 72, 9 + 7 x 68, 675] = [423, 72, 485, 675].
    p.vDrawMixer(c, CXPRect{423, 72, 485, 675});
    const std::vector<rz8widgets::CShape> vecFills = rz8widgets::vecShapes(c, EDrawOp::FillPath);
    EXPECT_TRUE(rz8widgets::bHasShape(vecFills, CXPRect{423, 72, 485, 675},
                                      rz8widgets::ulColourWord(CGfxColour{0.8, 0.8, 0.8, 0.5})));
    // Its first channel's area, 63 wide less 3 each side, from 82 s to (74 + 280) s.
    EXPECT_TRUE(rz8widgets::bHasShape(vecFills, CXPRect{426, 82, 483, 354},
                                      rz8widgets::ulColourWord(CGfxColour{0.5, 0.5, 0.5, 0.5})));
    EXPECT_TRUE(rz8widgets::bHasShape(rz8widgets::vecShapes(c, EDrawOp::StrokePath),
                                      CXPRect{423, 72, 485, 675}, 0xFFFFFFFF));
    const std::vector<std::string> vecTexts = vecRZ8MixerTexts(c);
    // Output 3 over its channel, rows 1-4, "Delay".
    for (const char* pch : {"3", "1", "2", "4", "Delay"})
        EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), pch), vecTexts.end()) << pch;
}

TEST_F(RZ8MixerViewTest, NetworkBlockStandsInTheInformationBox)
{
    // The box over the four input columns: from 9 to 4 x 68 + 3 = 275 and from 70 to yA - 3 = 349.
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(p.m_pcTemperatureText->m_cRect, 9, 325, 209, 341));
    EXPECT_TRUE(bRectIs(p.m_pcIPSettingsButton->m_cRect, 159, 105, 209, 120));
    EXPECT_TRUE(bRectIs(p.m_pcIPApplyButton->m_cRect, 214, 105, 264, 120));
    EXPECT_TRUE(bRectIs(p.m_pcIPAddressText->m_cRect, 159, 134, 269, 149));
    EXPECT_TRUE(bRectIs(p.m_pcIPModeCheckBox->m_cRect, 244, 152, 263, 162));
    EXPECT_TRUE(bRectIs(p.m_pcIPPrefixText->m_cRect, 244, 165, 269, 180));
}

TEST_F(RZ8MixerViewTest, SourceTrimsOfEachModulesFirstOutputStandInItsBlock)
{
    // Slot 0 drives outputs 1 and 2; the trims of output 1 go down the block's middle (mc = 287 + 31
    // at 840 x 681, rows 66 apart from 90), output 2's stay hidden, and so do those of no module.
    CRZ8ControlPanel& p = cTwoWaySlotZero();
    vResize(840, 681);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const int32_t t = 90 + int32_t(i) * 66;
        EXPECT_TRUE(bRectIs(p.m_pcOutputSourceGainKnob[0][i]->m_cRect, 301, t, 335, t + 34)) << i;
        EXPECT_TRUE(bRectIs(p.m_pcOutputSourceGainText[0][i]->m_cRect, 292, t + 44, 344, t + 59)) << i;
        EXPECT_TRUE(p.m_pcOutputSourceGainKnob[0][i]->bIsVisible()) << i;
        EXPECT_TRUE(p.m_pcOutputSourceGainText[0][i]->bIsVisible()) << i;
        EXPECT_FALSE(p.m_pcOutputSourceGainKnob[1][i]->bIsVisible()) << i;
        EXPECT_FALSE(p.m_pcOutputSourceGainText[1][i]->bIsVisible()) << i;
    }
    // Slot 2 (one way, output 3) has its own column: the block starts two columns further on.
    const CXPRect B = p.cGetModuleBlockRect(2, CXPRect{0, 0, 840, 681});
    const int32_t mc = B.left + 31;
    EXPECT_TRUE(bRectIs(p.m_pcOutputSourceGainKnob[2][3]->m_cRect, mc - 17, 288, mc + 17, 322));
    EXPECT_TRUE(p.m_pcOutputSourceGainKnob[2][3]->bIsVisible());

    // At 1260 x 1362 (s = 1.5): knobs 51 high, rows 15 s + 17 s + 51 = 99 apart from 135.
    vResize(1260, 1362);
    const CXPRect K = p.m_pcOutputSourceGainKnob[0][1]->m_cRect;
    EXPECT_EQ(K.top, 234);
    EXPECT_EQ(K.bottom, 285);
    EXPECT_EQ(K.right - K.left, 51);
    // Away from view 143 the trims are the output page's again: none shows on the modules view.
    p.vSetView(5);
    EXPECT_FALSE(p.m_pcOutputSourceGainKnob[0][0]->bIsVisible());

    // An output no module drives shows neither its trims nor its gain-reduction meters here.
    m_pcDevice->m_cCurrentModules[7].vClear();
    p.vSetView(143);
    vResize(840, 681);
    EXPECT_FALSE(p.m_pcOutputSourceGainKnob[7][0]->bIsVisible());
    EXPECT_FALSE(p.m_pcSystemLimiterGRMeter[7]->bIsVisible());
    EXPECT_FALSE(p.m_pcSystemLimiterGRMeter[8 + 7]->bIsVisible());
    EXPECT_TRUE(p.m_pcSystemLimiterGRMeter[6]->bIsVisible());
}
