// The J9 side-bar row and System Monitor tile: sizes without a context, the bars' union against the
// item rectangle, what a bar shows for full, muted and limiting channels, the scale and frame, and
// the row's status light and firmware mark.

#include "J9TestSupport.h"

#include "graphics/RecordingContext.h"
#include "support/RecordedFills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace j9test;

namespace
{
const CGfxColour RED{1, 0, 0, 1}, GREEN{0, 0.9, 0, 1}, DARK{0.2, 0.2, 0.2, 1};

bool bHasText(const CRecordingContext& c, const std::string& s)
{
    const std::vector<std::string> v = c.vecGetTexts();
    return std::find(v.begin(), v.end(), s) != v.end();
}
} // namespace

TEST_F(J9CoreFixture, TileSizesAndTheBarsUnionForBothOutputCounts)
{
    struct
    {
        int32_t lModel;
        int32_t lWidth;
        CXPRect rBars;
    } const aCases[] = {{208, 106, {120, 60, 172, 160}}, {223, 130, {120, 60, 196, 160}}};
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.lModel);
        auto pcDevice = pcMake(k.lModel);
        EXPECT_EQ(pcDevice->vDrawDeviceTile(nullptr, {0, 0, 300, 40}), 40);
        EXPECT_EQ(pcDevice->nDrawTileChannels(nullptr, false, {0, 0, 300, 140}), k.lWidth);
        const CXPRect rTile{100, 50, 100 + k.lWidth, 190};
        EXPECT_EQ(pcDevice->cGetTileChannelRect(nullptr, rTile), k.rBars);
        EXPECT_EQ(pcDevice->cGetSysMonItemRect(rTile), k.rBars);
        // The scale's ticks stand right of the bars: 0 dB at the bars' top, -40 at their bottom.
        CRecordingContext c;
        pcDevice->nDrawTileChannels(&c, false, rTile);
        for (const char* psz : {"0", "-10", "-20", "-30", "-40", "J9 unit"})
            EXPECT_TRUE(bHasText(c, psz)) << psz;
        // Meters only: the bars and nothing else.
        CRecordingContext cBars;
        pcDevice->nDrawTileChannels(&cBars, true, rTile);
        EXPECT_TRUE(cBars.vecGetTexts().empty());
        EXPECT_FALSE(cBars.vecGetCalls(EDrawOp::FillPath).empty());
    }
}

TEST_F(J9CoreFixture, TheBarsShowFullMutedAndLimitingChannels)
{
    auto pcDevice = pcMake(223);
    CJ9Device& d = *pcDevice;
    d.m_bConnected = true;
    const CXPRect rTile{0, 0, 130, 140};
    struct
    {
        const char* pszCase;
        uint32_t ulChannel;
        int32_t lLevel;
        bool bMute;
        int32_t lReduction; // output's limiter meter, 1/100 dB
        CGfxColour cRedLight;
    } const aCases[] = {
        {"input at -1 dB", 0, -100, false, 0, RED},
        {"input below", 0, -300, false, 0, DARK},
        {"muted input", 1, 0, true, 0, RED},
        {"output limiting", 2, -2000, false, -60, RED},
        {"output at its ceiling, not limiting", 3, 0, false, 0, DARK},
        {"muted output", 4, -2000, true, 0, RED},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pszCase);
        d.m_cCurrentSettings.m_cChannelMeter[k.ulChannel].vSetLevel(k.lLevel);
        d.m_cCurrentSettings.m_cChannelGain[k.ulChannel].m_ucFlags = k.bMute ? 1 : 0;
        if (k.ulChannel >= 2)
            d.m_cCurrentSettings.m_cLimiterMeter[k.ulChannel - 2].vSetLevel(k.lReduction);
        CRecordingContext c;
        d.cGetTileChannelRect(&c, rTile);
        const double x = k.ulChannel < 2 ? 20 + 12 * k.ulChannel : 52 + 12 * (k.ulChannel - 2);
        const std::vector<CDrawCall> vecFills = c.vecGetCalls(EDrawOp::FillPath);
        const CDrawCall* pcLight = pcFillAt(vecFills, x, 10);
        ASSERT_NE(pcLight, nullptr);
        EXPECT_EQ(pcLight->cState.cFill, k.cRedLight);
        d.m_cCurrentSettings.m_cChannelGain[k.ulChannel].m_ucFlags = 0;
    }
    // Not connected: every bar dark, every green light off.
    d.m_bConnected = false;
    CRecordingContext c;
    d.cGetTileChannelRect(&c, rTile);
    const std::vector<CDrawCall> vecFills = c.vecGetCalls(EDrawOp::FillPath);
    for (double x : {20.0, 32.0, 52.0, 88.0})
    {
        const CDrawCall* pcGreen = pcFillAt(vecFills, x, 106);
        ASSERT_NE(pcGreen, nullptr) << x;
        EXPECT_EQ(pcGreen->cState.cFill, DARK) << x;
    }
}

TEST_F(J9CoreFixture, TheRowShowsTheStateAndTheBrand)
{
    auto pcDevice = pcMake(223);
    CJ9Device& d = *pcDevice;
    const CXPRect rRow{0, 0, 250, 40};
    CRecordingContext cOffline;
    EXPECT_EQ(d.vDrawDeviceTile(&cOffline, rRow), 40);
    EXPECT_TRUE(bHasText(cOffline, "J9 unit"));
    EXPECT_TRUE(bHasText(cOffline, "M62"));
    // A partner's model without a designation of its own shows the device's name.
    for (int32_t lModel : {205, 203, 234})
    {
        auto pcOther = pcMake(lModel);
        CRecordingContext c;
        pcOther->vDrawDeviceTile(&c, rRow);
        EXPECT_TRUE(bHasText(c, "J9 unit")) << lModel;
    }
}
