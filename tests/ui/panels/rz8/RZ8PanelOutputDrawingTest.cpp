// What the RZ8 panel draws around the module channel editor's controls (view 44), read from a
// recording context: the values in the frames' titles, the band labels with and without an active
// band, the one- and two-band limiter labels and their sizes, the FIR line, and what a small dirty
// rectangle leaves out.

#include "RZ8PanelTestSupport.h"

#include "core/ParamValue.h"
#include "graphics/RecordingContext.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"

#include <algorithm>
#include <string>

using namespace rz8panel;

namespace
{
class RZ8OutputDrawingTest : public RZ8PanelTest
{
protected:
    void SetUp() override
    {
        RZ8PanelTest::SetUp();
        vResize(840, 681);
        vCommand(45, 0, 0, 0); // output 0 (channel 8) in the editor
    }
    void vSet(const ParamRef& r, int32_t lValue, int32_t lType = PVT_INTEGER)
    {
        CParamValue v(r);
        v.ulValueType = lType;
        v.lValue = lValue;
        v.ulValue = uint32_t(lValue);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{});
    }
    std::vector<CDrawCall> vecDraw(const CXPRect& rDirty)
    {
        CRecordingContext cContext;
        panel().vDrawPanel(cContext, rDirty);
        return cContext.vecGetCalls(EDrawOp::Text);
    }
    std::vector<CDrawCall> vecDrawAll() { return vecDraw(CXPRect{0, 0, 840, 681}); }
    static const CDrawCall* pcFind(const std::vector<CDrawCall>& v, const std::string& s)
    {
        for (const CDrawCall& c : v)
            if (c.strText == s)
                return &c;
        return nullptr;
    }
    static bool bAnyStartsWith(const std::vector<CDrawCall>& v, const std::string& s)
    {
        return std::any_of(v.begin(), v.end(),
                           [&](const CDrawCall& c) { return c.strText.rfind(s, 0) == 0; });
    }
};
} // namespace

TEST_F(RZ8OutputDrawingTest, TitlesShowTheEditedOutputsValues)
{
    ASSERT_EQ(panel().nGetCurrentView(), 44);
    struct SRow
    {
        int32_t lGain;
        const char* pchTitle;
    };
    // A plus sign only before a positive value; a negative one keeps only its own minus.
    const SRow aRows[] = {{250, "Gain (+2.5dB)"}, {0, "Gain (0.0dB)"}, {-300, "Gain (-3.0dB)"}};
    for (const SRow& r : aRows)
    {
        vSet(ParamRef{id(), 8, 0, 0, 0, 0}, r.lGain, PVT_LEVEL);
        const auto v = vecDrawAll();
        EXPECT_NE(pcFind(v, r.pchTitle), nullptr) << r.pchTitle;
    }
    vSet(ParamRef{id(), 8, 2, 0, 0, 0}, 12500);
    const auto v = vecDrawAll();
    const CDrawCall* pcDelay = pcFind(v, "Delay (12.5ms)");
    ASSERT_NE(pcDelay, nullptr);
    // At the size the gain frame set: 10 s, drawn one point larger.
    EXPECT_EQ(pcDelay->cFont.dSize, 11.0);
    for (const char* pch : {"Channel Name", "Channel Select", "Notes",     "Gain value", "Mute",
                            "Phase",        "Delay Value",    "Auto",      "Mode",       "Xover Freq",
                            "Threshold",    "Attack",         "Release",   "Clip Thres", "Clip Release",
                            "PEQ",          "EQ Band select", "Frequency", "Q",          "Bypass",
                            "Xover Type",   "FIR Not In Use"})
        EXPECT_NE(pcFind(v, pch), nullptr) << pch;
    EXPECT_TRUE(bAnyStartsWith(v, "HPF Xover ("));
    EXPECT_TRUE(bAnyStartsWith(v, "LPF Xover ("));
    EXPECT_TRUE(bAnyStartsWith(v, "File version: "));
    EXPECT_TRUE(bAnyStartsWith(v, "Limiter ("));
    EXPECT_FALSE(bAnyStartsWith(v, "Taps: "));
    // The view-selector box is not drawn on this view.
    EXPECT_EQ(pcFind(v, "View"), nullptr);
}

TEST_F(RZ8OutputDrawingTest, TwoBandLimiterShowsEachBandsThresholdAndLabelsAtTheUnscaledSize)
{
    vResize(1680, 1362); // s = 2
    vSet(ParamRef{id(), 8, 16, 12, 0, 0}, 1);
    auto v = vecDrawAll();
    ASSERT_NE(pcFind(v, "Limiter"), nullptr);
    EXPECT_TRUE(bAnyStartsWith(v, "(LF: "));
    EXPECT_TRUE(bAnyStartsWith(v, "(HF: "));
    EXPECT_NE(pcFind(v, "HF"), nullptr);
    EXPECT_NE(pcFind(v, "LF"), nullptr);
    EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const CDrawCall& c) { return c.strText == "Attack"; }), 2);
    // The LF/HF texts set the size last: the labels below are at 10, not 10 s.
    EXPECT_EQ(pcFind(v, "Auto")->cFont.dSize, 11.0);
    vSet(ParamRef{id(), 8, 16, 12, 0, 0}, 0);
    v = vecDrawAll();
    EXPECT_EQ(pcFind(v, "Auto")->cFont.dSize, 21.0);
    EXPECT_EQ(pcFind(v, "HF"), nullptr);
    EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const CDrawCall& c) { return c.strText == "Attack"; }), 1);
}

TEST_F(RZ8OutputDrawingTest, BandLabelsCarryTheActiveBandsValues)
{
    // Two bands of its own on output 0, the first selected.
    vCommand(1003, 0, 0);
    vCommand(1003, 0, 0);
    vCommand(45, 0, 0, 0);
    const int32_t b = panel().nGetSelectedBand();
    ASSERT_GE(b, 0);
    vSet(ParamRef{id(), 8, 3, 1, b, -2}, -450, PVT_LEVEL);
    const auto v = vecDrawAll();
    EXPECT_NE(pcFind(v, "Gain value (-4.5dB)"), nullptr);
    EXPECT_TRUE(bAnyStartsWith(v, "Frequency ("));
    EXPECT_TRUE(bAnyStartsWith(v, "Q ("));
}

TEST_F(RZ8OutputDrawingTest, APEQFrameOutsideTheDirtyRectangleDrawsNoneOfItsLabels)
{
    // A strip of the gain frame only: its texts, none of the PEQ frame's nor the FIR line.
    const auto v = vecDraw(CXPRect{25, 120, 150, 200});
    EXPECT_TRUE(bAnyStartsWith(v, "Gain ("));
    EXPECT_EQ(pcFind(v, "PEQ"), nullptr);
    EXPECT_EQ(pcFind(v, "FIR Not In Use"), nullptr);
    EXPECT_EQ(pcFind(v, "Frequency"), nullptr);
}

TEST_F(RZ8OutputDrawingTest, TheDelayFrameRepaintedAloneKeepsItsSize)
{
    // At s = 2 the delay frame is [25, 610, 400, 810], clear of the gain frame [25, 240, 400, 580]:
    // its title and labels keep the size of a full repaint (10 s, drawn one point larger), not the
    // unscaled 10 the channel selection leaves when the gain frame is not repainted.
    vResize(1680, 1362);
    vSet(ParamRef{id(), 8, 2, 0, 0, 0}, 12500);
    for (const CXPRect& rDirty : {CXPRect{0, 0, 1680, 1362}, CXPRect{25, 610, 400, 810}})
    {
        SCOPED_TRACE(testing::Message() << rDirty.top);
        const auto v = vecDraw(rDirty);
        for (const char* pch : {"Delay (12.5ms)", "Delay Value"})
        {
            const CDrawCall* pc = pcFind(v, pch);
            ASSERT_NE(pc, nullptr) << pch;
            EXPECT_EQ(pc->cFont.dSize, 21.0) << pch;
        }
    }
}

TEST_F(RZ8OutputDrawingTest, ALoadedFIRShowsItsNameAndTapsInPlaceOfNotInUse)
{
    // Output 0's FIR with coefficients; output 1's without: only the edited output's flag counts.
    auto& cFIR = m_pcDevice->m_cCurrentChannels.m_acOutputs[0].m_cFIR;
    cFIR.m_ulFlags = CRZ8OutputFIRObj::FLAG_COEFFICIENTS;
    cFIR.m_strName = CXPString("Room EQ.csv");
    cFIR.m_lTaps = 512;
    auto v = vecDrawAll();
    EXPECT_NE(pcFind(v, "FIR: Room EQ.csv"), nullptr);
    const CDrawCall* pcTaps = pcFind(v, "Taps: 512");
    ASSERT_NE(pcTaps, nullptr);
    EXPECT_EQ(pcFind(v, "FIR Not In Use"), nullptr);
    // The taps stand in the right half of the PEQ frame, beside the FIR check box.
    const CXPRect& r = panel().m_pcLockFIRCheckBox->m_cRect;
    EXPECT_GT(pcTaps->cPoint.y, r.top - 5);
    EXPECT_LE(pcTaps->cPoint.y, r.bottom);

    vCommand(45, 1, 0, 1); // output 1, no FIR
    v = vecDrawAll();
    EXPECT_NE(pcFind(v, "FIR Not In Use"), nullptr);
    EXPECT_FALSE(bAnyStartsWith(v, "FIR: "));
    EXPECT_FALSE(bAnyStartsWith(v, "Taps: "));
}
