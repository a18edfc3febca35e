// What the RZ8 panel draws under the controls of the output processing view: the selection rows'
// names, the boxes round the first output's controls (worked out at 840 x 681 from the layout), the
// captions over the equaliser, crossover and limiter values, and how they follow the edited
// output's limiter mode, the model and the dirty rectangle.

#include "RZ8PanelTestSupport.h"

#include "RZ8DrawingRecord.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/TextControl.h"

using namespace rz8panel;

namespace
{
class RZ8OutputProcDrawingTest : public RZ8PanelTest
{
protected:
    // Output 1 edited on view 2 at the design size.
    CRZ8ControlPanel& cOpenFirstOutput()
    {
        CRZ8ControlPanel& p = panel();
        p.vSelectChannel(8);
        p.vSetView(CRZ8ControlPanel::VIEW_OUTPUT_PROC);
        vResize(840, 681);
        return p;
    }
    void vSetBandMode(int32_t nOutput, uint32_t ulDual)
    {
        CParamValue v(ParamRef{id(), 8 + nOutput, 16, 12, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulDual;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr,
                                   CExecuteFlags{.bSend = false, .bLinks = false, .bPeers = false});
    }
};

struct SPlacedText
{
    const char* pchText;
    CXPRect r; // where its origin lies
};
} // namespace

TEST_F(RZ8OutputProcDrawingTest, BoxesStandRoundTheFirstOutputsControls)
{
    CRZ8ControlPanel& p = cOpenFirstOutput();
    ASSERT_EQ(p.nGetEditedChannel(), 8);
    const SRZ8Drawing d = cRZ8Draw(p);
    // Strip column 757..834 round the output fader's centre 802; graph bottom 459, boxes from 474.
    const struct
    {
        const char* pchName;
        CXPRect r;
    } aFrames[] = {
        {"PEQ frame", {619, 149, 751, 465}}, // both end under the total gain
        {"meter box", {757, 120, 834, 465}},    {"mute box", {757, 474, 834, 551}},
        {"mute title", {757, 474, 834, 494}},   {"delay box, under the phase box", {757, 637, 834, 675}},
        {"phase box", {757, 555, 834, 633}},    {"high-pass box", {619, 474, 683, 675}},
        {"low-pass box", {687, 474, 751, 675}}, {"sources box", {12, 474, 303, 675}},
        {"limiter box", {315, 474, 606, 675}},  {"limiter title", {315, 474, 606, 494}},
    };
    for (const auto& f : aFrames)
        EXPECT_TRUE(bHasFrame(d, f.r)) << f.pchName;

    // Each caption where its control puts it (the origin of a centred text lies inside its box).
    const SPlacedText aTexts[] = {
        {"Module Selection", {-14, 74, 106, 89}},
        {"Channel Selection", {-14, 90, 106, 105}},
        {"Output Processing No.", {-14, 105, 106, 114}},
        {"Gain", {635, 212, 735, 232}},
        {"Q", {635, 254, 735, 274}},
        {"Freq", {635, 296, 735, 316}},
        {"Ch", {754, 213, 774, 227}},
        {"Mute", {757, 474, 834, 494}},
        {"Module", {785, 514, 834, 530}},
        {"Group", {785, 531, 834, 547}},
        {"Phase", {757, 555, 834, 575}},
        {"HPF", {619, 474, 683, 494}},
        {"LPF", {687, 474, 751, 494}},
        {"Sources", {12, 474, 303, 494}},
        {"Limiter", {315, 474, 606, 494}},
        {"Limiter Mode", {324, 566, 404, 581}},
        {"Threshold", {400, 516, 492, 531}},
        {"HF", {420, 501, 530, 516}},
        {"Clip Release", {400, 636, 492, 651}},
    };
    for (const SPlacedText& t : aTexts)
        EXPECT_TRUE(bTextIn(d, t.pchText, t.r)) << t.pchText;
    for (const char* pch : {"Delay", "Attack", "Release", "Clip Threshold", "0", "-30", "-60"})
        EXPECT_GE(nTextCount(d, pch), 1u) << pch;
    EXPECT_EQ(nTextCount(d, "Type"), 2u) << "one over each crossover";
    EXPECT_EQ(nTextCount(d, "Freq"), 3u) << "the band and both crossovers";
    EXPECT_EQ(nTextCount(d, "Module"), 2u) << "beside the mute and the polarity states";
    // Single band: one set of limiter captions, no low band and no crossover caption.
    EXPECT_EQ(nTextCount(d, "Threshold"), 1u);
    EXPECT_EQ(nTextCount(d, "LF"), 0u);
    EXPECT_EQ(nTextCount(d, "Xover Freq"), 0u);
    EXPECT_EQ(nTextCount(d, "10"), 1u) << "one gain-reduction scale";
    // The output numbers under the output buttons; the sources carry none on this model.
    for (const char* pch : {"1", "5", "8"})
        EXPECT_EQ(nTextCount(d, pch), 1u) << pch;
    EXPECT_EQ(nTextCount(d, "Input selection"), 0u);
}

TEST_F(RZ8OutputProcDrawingTest, DualBandLimiterNamesBothBandsAndTheCrossover)
{
    vSetBandMode(0, 1);
    CRZ8ControlPanel& p = cOpenFirstOutput();
    ASSERT_TRUE(p.bIsDualBandLimiter(0));
    SRZ8Drawing d = cRZ8Draw(p);
    EXPECT_EQ(nTextCount(d, "Threshold"), 2u);
    EXPECT_EQ(nTextCount(d, "Clip Release"), 2u);
    EXPECT_EQ(nTextCount(d, "10"), 2u) << "a scale beside each band's meter";
    // High band over the second column (507), low band over the first (420).
    EXPECT_TRUE(bTextIn(d, "HF", CXPRect{507, 501, 559, 516}));
    EXPECT_TRUE(bTextIn(d, "LF", CXPRect{420, 501, 472, 516}));
    EXPECT_TRUE(bTextIn(d, "Xover Freq", CXPRect{320, 616, 408, 631}));

    // Another output in single-band mode: its captions follow its own columns, not output 1's.
    p.vSelectChannel(9);
    p.vSetView(CRZ8ControlPanel::VIEW_OUTPUT_PROC);
    vResize(840, 681);
    d = cRZ8Draw(p);
    EXPECT_EQ(nTextCount(d, "LF"), 0u);
    EXPECT_TRUE(bTextIn(d, "HF", CXPRect{473, 501, 525, 516}));
}

TEST_F(RZ8OutputProcDrawingTest, QAsBandwidthAndTheDirtyRectangle)
{
    CRZ8ControlPanel& p = cOpenFirstOutput();
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    SRZ8Drawing d = cRZ8Draw(p);
    EXPECT_EQ(nTextCount(d, "Q"), 0u);
    EXPECT_EQ(nTextCount(d, "BW"), 1u);

    // The limiter box alone: nothing of the strip column or the selection rows.
    d = cRZ8Draw(p, CXPRect{400, 600, 450, 640});
    EXPECT_TRUE(bHasFrame(d, CXPRect{315, 474, 606, 675}));
    EXPECT_FALSE(bHasFrame(d, CXPRect{757, 474, 834, 551}));
    EXPECT_EQ(nTextCount(d, "Module Selection"), 0u);
    EXPECT_EQ(nTextCount(d, "Mute"), 0u);
}

class RZ8UGF35OutputProcDrawingTest : public RZ8OutputProcDrawingTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_UGF35; }
};

TEST_F(RZ8UGF35OutputProcDrawingTest, TheUGF35NumbersItsSourceRows)
{
    CRZ8ControlPanel& p = cOpenFirstOutput();
    const SRZ8Drawing d = cRZ8Draw(p);
    EXPECT_TRUE(bHasFrame(d, CXPRect{12, 474, 303, 675}));
    // Each rank in the cell left of its type selector.
    for (uint32_t k = 0; k < 4; ++k)
    {
        const CXPRect& A = p.m_pcOutputSourceTypeCombo[0][k]->m_cRect;
        const CXPRect& B = p.m_pcOutputSourceCombo[0][k]->m_cRect;
        EXPECT_TRUE(bTextIn(d, std::to_string(k + 1), CXPRect{A.left - 35, A.top, A.left, B.bottom})) << k;
    }
}

// The gain and the total gain stacked under the fader are drawn inside the meter box, clear of
// its frame (the frame used to cut through the total gain's letters).
TEST_F(RZ8OutputProcDrawingTest, GainValuesStayInsideTheMeterBox)
{
    CRZ8ControlPanel& p = cOpenFirstOutput();
    const CXPRect rBox{757, 120, 834, 465};
    ASSERT_TRUE(bHasFrame(cRZ8Draw(p), rBox));
    for (CTextControl* pc : {p.m_pcOutputGainText[0], p.m_pcOutputTotalGainText[0]})
    {
        ASSERT_TRUE(pc->bIsVisible());
        EXPECT_LT(pc->m_cRect.bottom, rBox.bottom);
        CRecordingContext cContext;
        pc->vDraw(cContext, pc->m_cRect);
        const std::vector<CDrawCall> v = cContext.vecGetCalls(EDrawOp::Text);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].strText, "0.0 dB");
        // Its letters' foot (a quarter of the size under the baseline at most) above the frame.
        EXPECT_LT(v[0].cPoint.y + v[0].cFont.dSize / 4, rBox.bottom) << v[0].cPoint.y;
    }
}
