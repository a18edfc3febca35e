// What the RZ8 panel draws under the controls of the routing and input channel views: section boxes and
// framed boxes where the design puts them (worked out at 840 x 681 from the first input's
// controls), the captions of each page, and what it leaves out for an output or a mixer model.

#include "RZ8PanelTestSupport.h"

#include "RZ8DrawingRecord.h"
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>

using namespace rz8panel;

TEST_F(RZ8PanelTest, InputViewDrawsItsBoxesAroundTheFirstInputsControls)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 0);
    vCommand(1);
    vResize(840, 681);
    const SRZ8Drawing d = cRZ8Draw(p);
    // Strip column 757..834 round the fader's centre 802; graph bottom 459, so boxes start at 474.
    struct SRow
    {
        const char* pchName;
        CXPRect r;
    };
    // The mute, phase and delay boxes stand one under another down the strip's column.
    const SRow aFrames[] = {
        {"meter box", {757, 120, 834, 461}},        {"mute box", {757, 474, 834, 539}},
        {"mute title", {757, 474, 834, 494}},       {"high-pass box", {619, 474, 751, 675}},
        {"sources box", {12, 474, 303, 675}},       {"compressor box", {315, 474, 606, 675}},
        {"compressor title", {315, 474, 606, 494}}, {"PEQ frame", {619, 149, 751, 461}},
        {"phase box", {757, 543, 834, 607}},        {"delay box", {757, 610, 834, 675}},
    };
    for (const SRow& r : aFrames)
        EXPECT_TRUE(bHasFrame(d, r.r)) << r.pchName;
    for (const char* pch :
         {"Input selection", "Display in", "system view", "Mute", "Delay", "Phase", "HPF", "Type",
          "Frequency", "Sources", "Compressor", "Threshold", "Freq", "Gain", "Q", "0", "-30", "-60"})
        EXPECT_EQ(nTextCount(d, pch), 1u) << pch;
    for (const char* pch : {"1", "2", "3", "4"})
        EXPECT_EQ(nTextCount(d, pch), 2u) << pch << ": an input number and a source number";
    EXPECT_EQ(nTextCount(d, "8"), 1u);
    EXPECT_TRUE(bTextIn(d, "Mute", CXPRect{757, 474, 834, 494}));
    EXPECT_TRUE(bTextIn(d, "Input selection", CXPRect{111, 72, 677, 84}));
    // The compressor acts at its defaults? Its other captions only while its boxes are shown.
    EXPECT_EQ(nTextCount(d, "Attack"), p.m_pcCompAttackText[0]->bIsVisible() ? 1u : 0u);
}

TEST_F(RZ8PanelTest, InputViewCaptionsFollowThePageAndTheEditedChannel)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 1);
    vCommand(1);
    vCommand(7);
    vResize(840, 681);
    SRZ8Drawing d = cRZ8Draw(p);
    EXPECT_TRUE(bHasFrame(d, CXPRect{619, 120, 751, 461})) << "the dynamic-EQ column";
    for (const char* pch : {"Max Effect", "Q", "Frequency", "Threshold", "Attack", "Release", "Ratio", "Mode",
                            "Filter", "Type"})
        EXPECT_GE(nTextCount(d, pch), 1u) << pch;
    EXPECT_EQ(nTextCount(d, "Gain"), 0u) << "no PEQ captions on the dynamic-EQ page";

    // Q shown as a bandwidth: the caption says so.
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    d = cRZ8Draw(p);
    EXPECT_EQ(nTextCount(d, "Q"), 0u);
    EXPECT_EQ(nTextCount(d, "BW"), 1u);

    // An output edited on this view: the frame stays, its captions go.
    p.vSelectChannel(10);
    d = cRZ8Draw(p);
    EXPECT_TRUE(bHasFrame(d, CXPRect{619, 120, 751, 461}));
    EXPECT_EQ(nTextCount(d, "Max Effect"), 0u);
    vCommand(6);
    p.vSelectChannel(10);
    d = cRZ8Draw(p);
    EXPECT_FALSE(bHasFrame(d, CXPRect{619, 149, 751, 461}));
    EXPECT_EQ(nTextCount(d, "Freq"), 0u);
}

TEST_F(RZ8PanelTest, InputViewDrawsOnlyWhatMeetsTheDirtyRectangle)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 0);
    vCommand(1);
    vResize(840, 681);
    // The high-pass box alone.
    const SRZ8Drawing d = cRZ8Draw(p, CXPRect{640, 600, 700, 650});
    EXPECT_TRUE(bHasFrame(d, CXPRect{619, 474, 751, 675}));
    EXPECT_FALSE(bHasFrame(d, CXPRect{757, 474, 834, 539}));
    EXPECT_EQ(nTextCount(d, "Input selection"), 0u);
    EXPECT_EQ(nTextCount(d, "HPF"), 1u);
}

class RZ8MixerPanelTest : public RZ8PanelTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_GF35; }
};

TEST_F(RZ8MixerPanelTest, TheMixerModelsInputViewHasNoSourcesBox)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 0);
    vCommand(1);
    vResize(840, 681);
    const SRZ8Drawing d = cRZ8Draw(p);
    EXPECT_EQ(nTextCount(d, "Sources"), 0u);
    EXPECT_FALSE(bHasFrame(d, CXPRect{12, 474, 303, 675}));
    EXPECT_TRUE(bHasFrame(d, CXPRect{315, 474, 606, 675})) << "the compressor keeps its place";
}

TEST_F(RZ8PanelTest, RoutingViewNamesTheGridsColumnsAndRows)
{
    CRZ8ControlPanel& p = panel();
    vCommand(0);
    vCommand(106);
    vResize(840, 681);
    SRZ8Drawing d = cRZ8Draw(p);
    for (const char* pch : {"Output Routing", "Reset Routing", "Available Sources", "Source Channel",
                            "Analogue Output", "AES Output", "No Source", "Analogue in.", "AES in.",
                            "Dante in.", "Failover", "Input proc.", "Output proc."})
        EXPECT_EQ(nTextCount(d, pch), 1u) << pch;
    EXPECT_EQ(nTextCount(d, "Network Audio Output"), 0u);
    // One row name per analogue and AES output, from the unit's I/O names.
    const uint32_t ulFirst = m_pcDevice->ulGetNumAnalogueInputs() + m_pcDevice->ulGetNumAESInputs();
    EXPECT_EQ(nTextCount(d, m_pcDevice->strGetChannelOrIOName(ulFirst, 1).sGetString()), 1u);
    // The kind captions stand over the grid's own entry columns, left to right.
    const CRZ8OutputRoutingControl* pcGrid = p.m_pcOutputRouting[0];
    const int32_t u = pcGrid->nGetColumnWidth();
    double dLast = -1;
    for (const char* pch :
         {"No Source", "Analogue in.", "AES in.", "Dante in.", "Failover", "Input proc.", "Output proc."})
        for (const CDrawCall& c : d.vecTextCalls)
            if (c.strText == pch)
            {
                const double x = c.cState.cTransform.tx;
                EXPECT_GT(x, dLast) << pch;
                EXPECT_GE(x, pcGrid->m_cRect.left + u) << pch;
                EXPECT_LE(x, pcGrid->m_cRect.left + 8 * u) << pch;
                dLast = x;
            }

    vCommand(107);
    d = cRZ8Draw(p);
    EXPECT_EQ(nTextCount(d, "Network Audio Output"), 1u);
    EXPECT_EQ(nTextCount(d, "Analogue Output"), 0u);
    EXPECT_EQ(nTextCount(d, "AES Output"), 0u);
}
