// The K37 tile: its measured sizes without a context, and what one meter bar fills for a level
// against its scale (indicators and the unlit part of the column), including offline and muted
// channels and a full tile offline.

#include "K37TestSupport.h"

#include "devices/k37/K37MeterBar.h"
#include "graphics/RecordingContext.h"

using namespace k37test;

namespace
{

class K37TileTest : public K37CoreFixture
{
};

// The rectangle of a filled path (one Rect element).
CGfxRect cFilledRect(const CDrawCall& c)
{
    for (const CPathElement& e : c.vecPath)
        if (e.eType == EPathElement::Rect && e.vecArgs.size() == 4)
            return {e.vecArgs[0], e.vecArgs[1], e.vecArgs[2], e.vecArgs[3]};
    return {};
}

const CGfxColour RED{1, 0, 0, 1}, GREEN{0, 0.9, 0, 1}, DARK{0.2, 0.2, 0.2, 1};

} // namespace

TEST_F(K37TileTest, SizesWithoutAContext)
{
    CK37Device* p = pcAddDevice();
    EXPECT_EQ(p->vDrawDeviceTile(nullptr, {0, 0, 300, 40}), 40);
    EXPECT_EQ(p->nDrawTileChannels(nullptr, false, {}), 202);
}

// The system monitor asks the device whether a channel clips: only a connected unit's channel of
// its model whose meter reads above -1 dB (exactly -1 dB does not, though it lights the bar's top).
TEST_F(K37TileTest, ClippingNeedsAConnectionAChannelOfTheModelAndMoreThanMinusOneDecibel)
{
    struct
    {
        int32_t lModel;
        bool bConnected;
        uint32_t ulChannel;
        int32_t lLevel; // hundredths of dB; INT32_MIN: no report yet
        bool bClipping;
    } const aCases[] = {
        {201, true, 0, -50, true},          {201, true, 0, -100, false}, {201, true, 11, 0, true},
        {201, true, 4, INT32_MIN, false},   {201, false, 0, 0, false},   {201, true, 12, 0, false},
        {201, true, 0xFFFFFFFFu, 0, false}, {206, true, 9, 0, true}, // six outputs: output F is channel 9
        {206, true, 10, 0, false},
    };
    for (const auto& c : aCases)
    {
        CK37Device* p = pcAddDevice(c.lModel);
        p->m_bConnected = c.bConnected;
        if (c.ulChannel < K37_NUM_CHANNELS && c.lLevel != INT32_MIN)
            p->m_cCurrentSettings.m_cChannelMeter[c.ulChannel].vSetLevel(c.lLevel);
        EXPECT_EQ(p->bIsChannelClipping(c.ulChannel), c.bClipping) << c.ulChannel << " " << c.lLevel;
        p->m_bConnected = false;
    }
}

TEST_F(K37TileTest, AMeterBarFillsItsIndicatorsAndTheUnlitPartOfItsColumn)
{
    // Bar 10..110: column 18..102 (84 high).
    struct
    {
        const char* pchName;
        bool bTopLit, bMuted;
        float fLevel, fTop, fBottom;
        CGfxColour cTop;
        int32_t nUnlit; // -1: no dark column fill
        bool bGradient;
        CGfxColour cBottom;
    } const aCases[] = {
        {"clipping input, full column", true, false, -0.5f, 0, -40, RED, -1, true, GREEN},
        {"half way", false, false, -20, 0, -40, DARK, 42, true, GREEN},
        {"offline input at -60 is all unlit", false, false, -60, 0, -40, DARK, 84, false, DARK},
        {"muted input: unlit with a lit top", false, true, -60, 0, -40, RED, 84, false, DARK},
        {"offline output at -200", false, false, -200, -10, -50, DARK, 84, false, DARK},
        {"muted output keeps its column", false, true, -30, -10, -50, RED, 42, true, GREEN},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CRecordingContext cContext;
        vDrawMeterBar(&cContext, {0, 10, 8, 110}, c.bTopLit, c.bMuted, c.fLevel, c.fTop, c.fBottom);
        const std::vector<CDrawCall> vecFills = cContext.vecGetCalls(EDrawOp::FillPath);
        ASSERT_EQ(vecFills.size(), c.nUnlit < 0 ? 2u : 3u);
        EXPECT_EQ(vecFills.front().cState.cFill, c.cTop);
        EXPECT_EQ(cFilledRect(vecFills.front()), (CGfxRect{0, 10, 8, 4}));
        if (c.nUnlit >= 0)
        {
            EXPECT_EQ(cFilledRect(vecFills[1]), (CGfxRect{0, 18, 8, double(c.nUnlit)}));
            EXPECT_EQ(vecFills[1].cState.cFill, DARK);
        }
        EXPECT_EQ(cContext.vecGetCalls(EDrawOp::LinearGradient).size(), c.bGradient ? 1u : 0u);
        EXPECT_EQ(vecFills.back().cState.cFill, c.cBottom);
        EXPECT_EQ(cFilledRect(vecFills.back()), (CGfxRect{0, 106, 8, 4}));
        EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    }
}

TEST_F(K37TileTest, AnOfflineTileHasARedFrameAndNoLitColumn)
{
    CK37Device* p = pcAddDevice();
    p->m_bConnected = false;
    CRecordingContext cContext;
    EXPECT_EQ(p->nDrawTileChannels(&cContext, false, {0, 0, 202, 140}), 202);
    EXPECT_TRUE(cContext.vecGetCalls(EDrawOp::LinearGradient).empty()) << "every column unlit";
    bool bRedFrame = false;
    for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::StrokePath))
        bRedFrame |= c.cState.cStroke.dRed > 0.6 && c.cState.cStroke.dGreen == 0 && c.cState.dLineWidth == 4;
    EXPECT_TRUE(bRedFrame);
    EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    const std::vector<std::string> vecTexts = cContext.vecGetTexts();
    EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), "-30"), vecTexts.end());
}

TEST_F(K37TileTest, TheHeaderNamesTheModelByItsTypeCode)
{
    struct CCase
    {
        int32_t lModel;
        const char* pchShown;
    };
    // 215 is a partner model: it must not pass for one of the maker's.
    const CCase aCases[] = {{201, "K37"}, {209, "UK37"}, {215, "K37 215"}};
    for (const CCase& c : aCases)
    {
        CK37Device* p = pcAddDevice(c.lModel);
        CRecordingContext cContext;
        EXPECT_EQ(p->vDrawDeviceTile(&cContext, {0, 0, 300, 40}), 40);
        const std::vector<std::string> vecTexts = cContext.vecGetTexts();
        EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), c.pchShown), vecTexts.end()) << c.lModel;
        EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), "K37 under test"), vecTexts.end()) << c.lModel;
        EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    }
}
