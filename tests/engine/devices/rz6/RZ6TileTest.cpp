// The RZ6 tile and system-monitor row: sizes without a context, the meter block, the clipping test,
// what the meter bars show for muted inputs and limiting outputs, and the header's status light,
// model label (never the PIN).

#include "RZ6TestSupport.h"
#include "core/Core.h"
#include "devices/rz6/RZ6Device.h"
#include "graphics/RecordingContext.h"
#include "support/RecordedFills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

class RZ6Tile : public rz6test::CRZ6CoreFixture
{
protected:
    CRZ6Device& dev(int32_t lModel = 301)
    {
        CRZ6Device& d = CRZ6CoreFixture::dev(lModel);
        d.m_bConnected = true;
        return d;
    }
};

const CGfxColour RED{1, 0, 0, 1}, GREEN{0, 0.9, 0, 1}, DARK{0.2, 0.2, 0.2, 1};

bool bHasText(const CRecordingContext& c, const std::string& s)
{
    const std::vector<std::string> v = c.vecGetTexts();
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

TEST_F(RZ6Tile, SizesAndTheMeterBlock)
{
    CRZ6Device& d = dev();
    EXPECT_EQ(d.vDrawDeviceTile(nullptr, {0, 0, 300, 40}), 40);
    EXPECT_EQ(d.nDrawTileChannels(nullptr, false, {0, 0, 300, 140}), 202);
    EXPECT_EQ(d.cGetSysMonItemRect({100, 50, 400, 190}), (CXPRect{120, 60, 268, 160}));
    // A row lower than 40 has bars of no height; one narrower than the bars keeps its edges in order.
    EXPECT_EQ(d.cGetSysMonItemRect({0, 0, 10, 30}), (CXPRect{20, 10, 168, 10}));
    // The bars span exactly the meter block.
    EXPECT_EQ(d.cGetTileChannelRect(nullptr, {100, 50, 400, 190}), (CXPRect{120, 60, 268, 160}));
}

TEST_F(RZ6Tile, ClippingIsAboveMinusOneDecibel)
{
    struct
    {
        bool bConnected;
        uint32_t ulChannel;
        int32_t lLevel;
        bool bClipping;
    } const aCases[] = {
        {true, 0, -100, false}, {true, 0, -99, true},   {true, 11, 300, true},
        {false, 0, -99, false}, {true, 12, 300, false}, {true, 5, -6000, false},
    };
    for (const auto& c : aCases)
    {
        CRZ6Device& d = dev();
        d.m_bConnected = c.bConnected;
        if (c.ulChannel < RZ6_NUM_CHANNELS)
            d.m_cCurrentProcObjs.m_cChannelMeter[c.ulChannel].vSetLevel(c.lLevel);
        EXPECT_EQ(d.bIsChannelClipping(c.ulChannel), c.bClipping) << c.ulChannel << " " << c.lLevel;
    }
}

TEST_F(RZ6Tile, MutedInputsShowNothingAndLimitingOutputsLightTheirTop)
{
    CRZ6Device& d = dev();
    CRZ6ProcObjSet& s = d.m_cCurrentProcObjs;
    for (CMeterObj& m : s.m_cChannelMeter)
        m.vSetLevel(-1000);                // -10 dB everywhere
    s.m_cChannelGain[1].m_ucFlags |= 0x01; // input B muted
    s.m_cLimiterMeter[2].vSetLevel(-51);   // output 3 reduces by 0.51 dB
    s.m_cLimiterMeter[3].vSetLevel(-50);   // output 4 by 0.5 dB: not limiting
    CRecordingContext cContext;
    // Row 0..140: bars from 10 to 110, columns 18..102 (84 high).
    d.cGetTileChannelRect(&cContext, {0, 0, 202, 140});
    const std::vector<CDrawCall> vecFills = cContext.vecGetCalls(EDrawOp::FillPath);
    struct
    {
        const char* pchName;
        double x;
        CGfxColour cTop, cBottom;
        double dUnlit; // 0: no unlit part drawn
    } const aBars[] = {
        {"input A at -10 dB of 0..-40", 20, DARK, GREEN, 21},
        {"muted input B: empty column", 32, DARK, DARK, 84},
        {"output 3 limiting", 100, RED, GREEN, -1},
        {"output 4 at the limit", 112, DARK, GREEN, -1},
    };
    for (const auto& b : aBars)
    {
        SCOPED_TRACE(b.pchName);
        vExpectBarLights(vecFills, b.x, b.cTop, b.cBottom);
        if (b.dUnlit >= 0)
        {
            const CDrawCall* pUnlit = pcFillAt(vecFills, b.x, 18);
            ASSERT_TRUE(pUnlit);
            EXPECT_EQ(pUnlit->vecPath.front().vecArgs[3], b.dUnlit);
        }
    }
    EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
}

TEST_F(RZ6Tile, TheHeaderShowsStateAndModelButNeverThePIN)
{
    struct
    {
        int32_t lModel;
        bool bConnected, bUpdate;
        uint32_t ulLock;
        CGfxColour cLight;
        const char* pchLabel;
        const char* pchPIN; // null: not locked
    } const aCases[] = {
        {301, true, false, 0, {0, 1, 0, 1}, "K37S", nullptr},
        {312, true, true, 0x00070000u, {1, 1, 0, 1}, "UK37X", nullptr}, // high bits are no PIN
        {311, false, true, 42, {1, 0, 0, 1}, "K37X", "0042"},
        {302, true, false, 0x0001E240u & 0xFFFFu, {0, 1, 0, 1}, "UK37S", "57920"},
        {240, true, false, 0, {0, 1, 0, 1}, "RZ6 240", nullptr},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.lModel);
        CRZ6Device& d = dev(c.lModel);
        d.m_bConnected = c.bConnected;
        d.m_cInfo.ulFirmwareVersion = 0x100;
        for (auto& f : m_pcCore->m_cLatestFirmware)
            f.ulVersion = c.bUpdate ? 0x200 : 0x100;
        d.m_cInfo.ulLockCode = c.ulLock;
        CRecordingContext cContext;
        EXPECT_EQ(d.vDrawDeviceTile(&cContext, {0, 0, 300, 40}), 40);
        const std::vector<CDrawCall> vecLight = cContext.vecGetCalls(EDrawOp::RadialGradient);
        ASSERT_EQ(vecLight.size(), 1u);
        EXPECT_EQ(vecLight[0].vecStops.front().cColour, c.cLight);
        EXPECT_TRUE(bHasText(cContext, c.pchLabel));
        EXPECT_TRUE(bHasText(cContext, "RZ6 under test"));
        EXPECT_EQ(d.bIsLocked(), c.pchPIN != nullptr);
        // A locked unit shows its lock, never the PIN that opens it.
        if (c.pchPIN)
            EXPECT_FALSE(bHasText(cContext, c.pchPIN));
        EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    }
}
