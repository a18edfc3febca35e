// What the System page and the mixer view draw around their controls: the meter groups' coloured
// frames and titles, channel numbers (red for a flagged channel), network channel names, marks on
// failover sources the unit reports unavailable, the partner models' "Monitor Info:" box, and the
// mixer view's network labels.

#include "RZ8DrawingRecord.h"
#include "RZ8PanelTestSupport.h"

#include "core/ParamValue.h"
#include "graphics/RecordingContext.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>

using namespace rz8panel;

namespace
{
uint32_t ulARGB(const CGfxColour& c)
{
    auto u = [](double d) { return uint32_t(std::lround(d * 255)); };
    return u(c.dAlpha) << 24 | u(c.dRed) << 16 | u(c.dGreen) << 8 | u(c.dBlue);
}

struct SDeviceDrawing
{
    std::vector<std::pair<CXPRect, uint32_t>> vecOutlines; // bounds and colour
    std::vector<CDrawCall> vecTexts;
    std::vector<CDrawCall> vecImages;

    size_t nTexts(const std::string& s) const
    {
        return size_t(std::count_if(vecTexts.begin(), vecTexts.end(),
                                    [&](const CDrawCall& c) { return c.strText == s; }));
    }
    const CDrawCall* pcText(const std::string& s) const
    {
        for (const CDrawCall& c : vecTexts)
            if (c.strText == s)
                return &c;
        return nullptr;
    }
    bool bOutline(const CXPRect& r, uint32_t ulColour) const
    {
        return std::find(vecOutlines.begin(), vecOutlines.end(), std::make_pair(r, ulColour)) !=
               vecOutlines.end();
    }
};

SDeviceDrawing cDraw(CRZ8ControlPanel& p, const CXPRect& rDirty)
{
    CRecordingContext cContext;
    p.vDrawPanel(cContext, rDirty);
    SDeviceDrawing d;
    for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::StrokePath))
        d.vecOutlines.emplace_back(cRZ8DrawingBounds(c, true), ulARGB(c.cState.cStroke));
    d.vecTexts = cContext.vecGetCalls(EDrawOp::Text);
    d.vecImages = cContext.vecGetCalls(EDrawOp::Image);
    return d;
}

class RZ8PanelDeviceDrawingTest : public RZ8PanelTest
{
protected:
    CRZ8ControlPanel& panelOf(int32_t lModel, int32_t nView)
    {
        CRZ8Device* pc = pcAdd(lModel);
        auto& p = *static_cast<CRZ8ControlPanel*>(pc->pcGetControlPanel());
        p.vSetViewSize(840, 681);
        p.vResize(CXPRect{0, 0, 840, 681});
        p.vSetView(nView);
        return p;
    }
};
} // namespace

TEST_F(RZ8PanelDeviceDrawingTest, MeterGroupsAreFramedInTheirColoursAndTitled)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(4);
    const SDeviceDrawing d = cDraw(p, CXPRect{0, 0, 840, 681});
    // Columns 3-277, 283-557, 563-837; a frame from 25 above its first meter to 10 below its last.
    EXPECT_TRUE(d.bOutline({3, 75, 277, 191}, 0xFFF4F95D)) << "analogue inputs";
    EXPECT_TRUE(d.bOutline({3, 196, 277, 312}, 0xFF14B65A)) << "AES inputs";
    EXPECT_TRUE(d.bOutline({3, 317, 277, 554}, 0xFF9E2EF3)) << "network inputs, two rows";
    EXPECT_TRUE(d.bOutline({3, 559, 277, 675}, 0xFFFF00FF)) << "failover inputs";
    EXPECT_TRUE(d.bOutline({283, 75, 557, 312}, 0xFFFFA500)) << "input channels";
    EXPECT_TRUE(d.bOutline({283, 317, 557, 554}, 0xFF0099BF)) << "output channels";
    EXPECT_TRUE(d.bOutline({563, 75, 837, 191}, 0xFFFFFFFF)) << "analogue outputs";
    EXPECT_TRUE(d.bOutline({563, 317, 837, 554}, 0xFFFFFFFF)) << "network outputs";
    for (const char* pch :
         {"Analogue Inputs", "AES Inputs", "Dante Inputs", "Failover Inputs", "Input Processing",
          "Output Processing", "Analogue Outputs", "AES Outputs", "Dante Outputs"})
        EXPECT_EQ(d.nTexts(pch), 1u) << pch;
    // Numbers 1-16 of the network inputs and outputs; 1-8 of every eight-channel group.
    EXPECT_EQ(d.nTexts("16"), 2u);
    EXPECT_EQ(d.nTexts("1"), 9u);

    // A redraw of one meter's area and a unit more draws only what meets it (the meter's exact
    // area is its own refresh, under which nothing is painted).
    CXPRect rMeter = p.m_pcAnalogueInputMeter[0]->m_cRect;
    rMeter.left -= 1;
    const SDeviceDrawing m = cDraw(p, rMeter);
    EXPECT_EQ(m.nTexts("Dante Outputs"), 0u);
    EXPECT_EQ(m.nTexts("Analogue Inputs"), 1u);
}

TEST_F(RZ8PanelDeviceDrawingTest, ModelsShowOnlyTheGroupsTheyHave)
{
    // The partner model: no input channels and no AES outputs.
    CRZ8ControlPanel& p = panelOf(RZ8_MODEL_OEM_A, 4);
    const SDeviceDrawing d = cDraw(p, CXPRect{0, 0, 840, 681});
    EXPECT_EQ(d.nTexts("Input Processing"), 0u);
    EXPECT_EQ(d.nTexts("AES Outputs"), 0u);
    EXPECT_EQ(d.nTexts("Output Processing"), 1u);
    EXPECT_EQ(d.nTexts("Failover Inputs"), 1u);
    // Its status text has a box of its own over the processing column.
    EXPECT_TRUE(p.m_pcInfoText->bIsVisible());
    EXPECT_EQ(d.nTexts("Monitor Info:"), 1u);
    // A model without failover channels has no failover frame; it keeps its AES outputs.
    CRZ8ControlPanel& g = panelOf(RZ8_MODEL_GF35, 4);
    const SDeviceDrawing e = cDraw(g, CXPRect{0, 0, 840, 681});
    EXPECT_EQ(e.nTexts("Failover Inputs"), 0u);
    EXPECT_EQ(e.nTexts("Monitor Info:"), 0u);
    EXPECT_EQ(e.nTexts("AES Outputs"), 1u);
    EXPECT_EQ(e.nTexts("Input Processing"), 1u);
}

TEST_F(RZ8PanelDeviceDrawingTest, FlaggedChannelsAreNumberedInRed)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(4);
    m_pcDevice->m_cCurrentChannels.m_acOutputs[2].m_cGain.m_ucFlags |= 1;
    // Output channel 3's number, right-aligned left of its meter.
    const CXPRect& M = p.m_pcSystemOutputMeter[2]->m_cRect;
    const CXPRect rcNumber{M.left - 15, M.top, M.left - 3, M.bottom};
    const SDeviceDrawing d = cDraw(p, rcNumber);
    bool bRed = false;
    for (const CDrawCall& c : d.vecTexts)
        if (c.strText == "3" && c.cPoint.x < p.m_pcSystemOutputMeter[2]->m_cRect.left - 3 &&
            c.cPoint.y >= p.m_pcSystemOutputMeter[2]->m_cRect.top)
            bRed = bRed || ulARGB(c.cState.cFill) == 0xFFFF0000;
    EXPECT_TRUE(bRed);
    m_pcDevice->m_cCurrentChannels.m_acOutputs[2].m_cGain.m_ucFlags &= uint8_t(~1u);
    for (const CDrawCall& c : cDraw(p, rcNumber).vecTexts)
        EXPECT_NE(ulARGB(c.cState.cFill), 0xFFFF0000u) << c.strText;
}

TEST_F(RZ8PanelDeviceDrawingTest, NetworkChannelsShowTheirNamesBesideTheirMeters)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(4);
    m_pcDevice->m_astrNetworkInLabels[1] = "Lectern";
    m_pcDevice->m_astrNetworkOutLabels[3] = "Foyer";
    const SDeviceDrawing d = cDraw(p, CXPRect{0, 0, 840, 681});
    EXPECT_EQ(d.nTexts("Lectern"), 1u);
    EXPECT_EQ(d.nTexts("Foyer"), 1u);
    // Nothing is drawn for the unnamed ones, and a redraw elsewhere leaves the names out.
    EXPECT_EQ(cDraw(p, p.m_pcAnalogueInputMeter[0]->m_cRect).nTexts("Lectern"), 0u);
}

TEST_F(RZ8PanelDeviceDrawingTest, UnavailableFailoverSourcesAreMarkedWhateverIsRedrawn)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(4);
    // Failover channel 2: analogue 1, AES 2 and network 5.
    const int32_t aKinds[3][2] = {{1, 1}, {2, 2}, {3, 5}};
    for (int32_t s = 0; s < 3; ++s)
        for (int32_t lMethod : {66, 67})
        {
            CParamValue v(ParamRef{id(), -1, 2, lMethod, s, 0});
            v.ulValueType = PVT_INTEGER;
            v.ulValue = uint32_t(aKinds[s][lMethod == 66 ? 0 : 1]);
            m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{});
        }
    auto nMarksOn = [&](uint32_t ulBox)
    {
        const CXPRect& b = p.m_pcInputSourceIndicator[ulBox]->m_cRect;
        size_t n = 0;
        // A redraw of a far corner of the page.
        for (const CDrawCall& c : cDraw(p, CXPRect{800, 10, 810, 20}).vecImages)
            n += std::lround(c.cRect.x) == b.left && std::lround(c.cRect.y) == b.top &&
                 std::lround(c.cRect.width) == b.right - b.left;
        return n;
    };
    m_pcDevice->m_ucAESInputStatus[2] = 1;
    m_pcDevice->m_ucNetworkInputStatus[5] = 0;
    EXPECT_EQ(nMarksOn(6), 0u) << "analogue sources are never marked";
    EXPECT_EQ(nMarksOn(7), 0u) << "an available AES input";
    EXPECT_EQ(nMarksOn(8), 1u) << "an unavailable network input";
    m_pcDevice->m_ucAESInputStatus[2] = 3;
    EXPECT_EQ(nMarksOn(7), 1u) << "an AES input reporting trouble";
}

TEST_F(RZ8PanelDeviceDrawingTest, MixerViewLabelsItsNetworkFields)
{
    CRZ8ControlPanel& p = panelOf(RZ8_MODEL_GF35, 143);
    // The address being edited: the network block shows all its fields.
    p.pcGetDevice()->m_bShowAdvanced = true;
    p.vSetView(143);
    const SDeviceDrawing d = cDraw(p, CXPRect{0, 0, 840, 681});
    for (const char* pch : {"IP :", "DHCP :", "Subnet Mask :", "Information"})
        EXPECT_EQ(d.nTexts(pch), 1u) << pch;
    // Left of their fields.
    const CDrawCall* pc = d.pcText("Subnet Mask :");
    ASSERT_NE(pc, nullptr);
    EXPECT_LT(pc->cPoint.x, p.m_pcIPPrefixText->m_cRect.left);
    EXPECT_GE(pc->cPoint.x, p.m_pcIPPrefixText->m_cRect.left - 80);
    EXPECT_NEAR(pc->cPoint.y, (p.m_pcIPPrefixText->m_cRect.top + p.m_pcIPPrefixText->m_cRect.bottom) / 2.0,
                8);
}
