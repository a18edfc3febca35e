// The module-channel view (view 143) of the mixer models: where its input strips stand at the
// design size and at another size, and what the view draws around them (the information box, the
// lettered input columns and their "Delay" labels).

#include "RZ8PanelTestSupport.h"
#include "RZ8WidgetTestSupport.h"

#include "graphics/RecordingContext.h"
#include "ui/toolkit/ButtonControl.h"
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
    vResize(840, 681);
    CRecordingContext c;
    p.vDrawMixer(c, CXPRect{0, 0, 840, 681});
    const std::vector<std::string> vecTexts = vecRZ8MixerTexts(c);
    // The information text is drawn one line per newline.
    const std::string strInfo = m_pcDevice->strGetDeviceInfoText();
    const size_t nLines = size_t(std::count(strInfo.begin(), strInfo.end(), '\n'));
    EXPECT_EQ(vecTexts.size(), 1 + nLines + 4 + 4);
    ASSERT_FALSE(vecTexts.empty());
    EXPECT_EQ(vecTexts[0], "Information");
    for (const char* pch : {"A", "B", "C", "D"})
        EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), pch), 1) << pch;
    EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), "Delay"), 4);
    EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), "E"), 0);
    // Each column framed in white: [6 + 68 k + 3, 354, 6 + 68 (k + 1) - 3, 681 - 6].
    const std::vector<rz8widgets::CShape> vecStrokes = rz8widgets::vecShapes(c, EDrawOp::StrokePath);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_TRUE(rz8widgets::bHasShape(vecStrokes, CXPRect{9 + 68 * k, 354, 71 + 68 * k, 675}, 0xFFFFFFFF))
            << k;
    // The information box: filled, not framed.
    EXPECT_TRUE(rz8widgets::bHasShape(rz8widgets::vecShapes(c, EDrawOp::FillPath), CXPRect{9, 72, 275, 351},
                                      rz8widgets::ulColourWord(CGfxColour{0.1, 0.1, 0.1, 0.5})));

    // A dirty rectangle inside the last column draws only that column.
    CRecordingContext cOne;
    p.vDrawMixer(cOne, CXPRect{250, 500, 260, 510});
    const std::vector<std::string> vecOne = vecRZ8MixerTexts(cOne);
    EXPECT_EQ(vecOne, (std::vector<std::string>{"D", "Delay"}));
}
