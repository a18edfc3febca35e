// The TQN29 tile and system-monitor row: the row's width and where its bars, scale and frame stand,
// each bar's scale under its limiter's threshold line and its marks (mute, limiting, offline, fire
// alarm), the header's model line (never the PIN), and the unit's fixed answers (firmware alias,
// clipping).

#include "core/Core.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/common/DeviceTileHeader.h"
#include "graphics/ImageProvider.h"
#include "graphics/RecordingContext.h"
#include "graphics/RecordingImageProvider.h"
#include "support/RecordedFills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{

class TQN29Tile : public ::testing::Test
{
protected:
    CTQN29Device& dev(int32_t lModel = 502)
    {
        m_pcCore = std::make_unique<CCore>();
        auto* p = new CTQN29Device(m_pcCore.get(), lModel, 7, CXPString("Hall Matrix"));
        m_pcCore->vAddDevice(p, 0, false);
        p->m_bConnected = true;
        // Every limiter at +12 dB: the bars' scale runs from -10 dB (22 dB under it) to -50 dB.
        for (CLimiterObj& l : p->m_cCurrentProcObjs.m_cLimiter)
            l.m_lThreshold = 1200;
        for (CMeterObj& m : p->m_cCurrentProcObjs.m_cOutputMeter)
            m.vSetLevel(-2000);
        return *p;
    }
    void TearDown() override { m_pcCore.reset(); }

    std::unique_ptr<CCore> m_pcCore;
};

const CGfxColour RED{1, 0, 0, 1}, GREEN{0, 0.9, 0, 1}, YELLOW{1, 1, 0, 1}, DARK{0.2, 0.2, 0.2, 1};
constexpr double COLUMN_TOP = 18;    // 8 under the bar's top at 10
constexpr double COLUMN_HEIGHT = 84; // to 8 over its bottom at 110

double dBarX(int i)
{
    return 20 + 12 * i;
}

// The height of the unlit part of the bar at x (0 when none is drawn).
double dUnlit(const std::vector<CDrawCall>& vecFills, double x)
{
    const CDrawCall* p = pcFillAt(vecFills, x, COLUMN_TOP);
    return p ? p->vecPath.front().vecArgs[3] : 0.0;
}

bool bNear(const CGfxColour& a, const CGfxColour& b)
{
    return std::fabs(a.dRed - b.dRed) < 1e-3 && std::fabs(a.dGreen - b.dGreen) < 1e-3 &&
           std::fabs(a.dBlue - b.dBlue) < 1e-3 && std::fabs(a.dAlpha - b.dAlpha) < 1e-3;
}

} // namespace

TEST_F(TQN29Tile, RowWidthBarsScaleAndFrameStandWhereTheArithmeticPutsThem)
{
    CTQN29Device& d = dev();
    EXPECT_EQ(d.vDrawDeviceTile(nullptr, {0, 0, 300, 40}), 40);
    EXPECT_EQ(d.nDrawTileChannels(nullptr, false, {0, 0, 300, 140}), 250);
    EXPECT_EQ(d.cGetSysMonItemRect({0, 0, 250, 140}), (CXPRect{20, 10, 216, 110}));
    EXPECT_EQ(d.cGetSysMonItemRect({100, 200, 350, 340}), (CXPRect{120, 210, 316, 310}));
    // A row too low for bars keeps its block at no height.
    EXPECT_EQ(d.cGetSysMonItemRect({0, 0, 250, 30}), (CXPRect{20, 10, 216, 10}));

    // On a row at (100, 200): sixteen bars 8 wide from 120, 12 apart, from 210 down to 310.
    CRecordingContext c;
    EXPECT_EQ(d.nDrawTileChannels(&c, false, {100, 200, 350, 340}), 250);
    EXPECT_EQ(c.nGetSaveDepth(), 0u);
    const std::vector<CDrawCall> vecFills = c.vecGetCalls(EDrawOp::FillPath);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        const CDrawCall* pTop = pcFillAt(vecFills, 120 + 12 * i, 210);
        const CDrawCall* pBottom = pcFillAt(vecFills, 120 + 12 * i, 306);
        ASSERT_TRUE(pTop && pBottom);
        EXPECT_EQ(pTop->vecPath.front().vecArgs[2], 8);
        EXPECT_EQ(pBottom->vecPath.front().vecArgs[3], 4);
    }
    EXPECT_FALSE(pcFillAt(vecFills, 120 + 12 * 16, 210));
    // Everything drawn stays in the row's 250 x 140 box.
    for (const CDrawCall& call : c.vecGetCalls())
        if (!call.cState.vecClipBounds.empty())
        {
            const CGfxRect& b = call.cState.vecClipBounds.front();
            EXPECT_EQ(b.x, 100);
            EXPECT_EQ(b.y, 200);
            EXPECT_EQ(b.width, 250);
            EXPECT_EQ(b.height, 140);
        }

    // The scale: ticks from 316 to 319 at 218, 239, 260 and 281, labelled 0 to -30.
    std::vector<double> vecTicks;
    for (const CDrawCall& s : c.vecGetCalls(EDrawOp::StrokePath))
        if (s.vecPath.size() == 2 && s.vecPath[0].eType == EPathElement::MoveTo &&
            s.vecPath[0].vecArgs[0] == 316 && s.vecPath[1].vecArgs[0] == 319)
            vecTicks.push_back(s.vecPath[0].vecArgs[1]);
    EXPECT_EQ(vecTicks, (std::vector<double>{218, 239, 260, 281}));
    const std::vector<std::string> vecTexts = c.vecGetTexts();
    for (const char* p : {"0", "-10", "-20", "-30", "Hall Matrix"})
        EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), p), 1) << p;

    // Meters only: the bars and nothing else.
    CRecordingContext cMeters;
    d.nDrawTileChannels(&cMeters, true, {100, 200, 350, 340});
    EXPECT_TRUE(cMeters.vecGetTexts().empty());
    EXPECT_TRUE(cMeters.vecGetCalls(EDrawOp::StrokePath).empty());
    EXPECT_TRUE(pcFillAt(cMeters.vecGetCalls(EDrawOp::FillPath), 120, 210));
}

TEST_F(TQN29Tile, TheFrameIsGreenOnlineAndRedOffline)
{
    for (bool bOnline : {true, false})
    {
        SCOPED_TRACE(bOnline);
        CTQN29Device& d = dev();
        d.m_bConnected = bOnline;
        CRecordingContext c;
        d.nDrawTileChannels(&c, false, {0, 0, 250, 140});
        const std::vector<CDrawCall> v = c.vecGetCalls(EDrawOp::StrokePath);
        const auto it =
            std::find_if(v.begin(), v.end(), [](const CDrawCall& s) { return s.cState.dLineWidth == 4; });
        ASSERT_NE(it, v.end());
        EXPECT_TRUE(bNear(it->cState.cStroke,
                          bOnline ? CGfxColour{0, 160 / 255.0, 0, 1} : CGfxColour{160 / 255.0, 0, 0, 1}));
        // The thin line round it, in the label colour.
        EXPECT_TRUE(std::any_of(v.begin(), v.end(),
                                [](const CDrawCall& s)
                                {
                                    return s.cState.dLineWidth == 1 &&
                                           bNear(s.cState.cStroke,
                                                 CGfxColour{221 / 255.0, 221 / 255.0, 221 / 255.0, 1});
                                }));
    }
}

TEST_F(TQN29Tile, EachBarReadsItsLevelUnderItsLimitersThresholdLine)
{
    CTQN29Device& d = dev();
    CTQN29ProcObjSet& s = d.m_cCurrentProcObjs;
    s.m_cOutputGain[1].m_ucFlags |= 0x01;      // output 2 muted
    s.m_cGainReductionMeter[2].vSetLevel(-51); // output 3 limiting
    s.m_cGainReductionMeter[3].vSetLevel(-50); // output 4 at 0.5 dB of reduction: not yet
    s.m_cOutputMeter[4].vSetLevel(-7000);      // 60 dB under the top: signal mark dark
    s.m_cOutputMeter[5].vSetLevel(500);        // above the top: the whole column lit
    s.m_cOutputMeter[6].vSetLevel(-6900);      // 59 dB under the top: signal mark lit
    s.m_cLimiter[7].m_lThreshold = 2200;       // top at 0 dB: -20 dB is half way down
    struct
    {
        const char* pchName;
        int i;
        double dUnlit;
        CGfxColour cTop, cBottom;
    } const aBars[] = {
        {"10 dB under the top", 0, 21, DARK, GREEN},    {"muted", 1, 21, RED, GREEN},
        {"limiting: lit whole", 2, 0, RED, GREEN},      {"0.5 dB of reduction", 3, 21, DARK, GREEN},
        {"60 dB under", 4, COLUMN_HEIGHT, DARK, DARK},  {"above the top", 5, 0, DARK, GREEN},
        {"59 dB under", 6, COLUMN_HEIGHT, DARK, GREEN}, {"another threshold", 7, 42, DARK, GREEN},
    };
    CRecordingContext c;
    EXPECT_EQ(d.cGetTileChannelRect(&c, {0, 0, 250, 140}), CXPRect{});
    const std::vector<CDrawCall> vecFills = c.vecGetCalls(EDrawOp::FillPath);
    for (const auto& b : aBars)
    {
        SCOPED_TRACE(b.pchName);
        vExpectBarLights(vecFills, dBarX(b.i), b.cTop, b.cBottom);
        EXPECT_EQ(dUnlit(vecFills, dBarX(b.i)), b.dUnlit);
    }
    // The lit part is the red-yellow-green gradient over the whole bar, clipped under the unlit part.
    const std::vector<CDrawCall> vecGradients = c.vecGetCalls(EDrawOp::LinearGradient);
    ASSERT_EQ(vecGradients.size(), 16u - 2u); // outputs 5 and 7 have nothing lit
    EXPECT_EQ(vecGradients[0].cStart.y, 10);
    EXPECT_EQ(vecGradients[0].cEnd.y, 110);
    EXPECT_EQ(vecGradients[0].cState.vecClipBounds.back().y, COLUMN_TOP + 21);
}

TEST_F(TQN29Tile, OfflineAndFireAlarmEmptyEveryBar)
{
    struct
    {
        const char* pchName;
        bool bOnline;
        uint32_t ulFireAlarm;
        CGfxColour cTop, cBottom;
    } const aCases[] = {
        {"offline", false, 0, DARK, DARK},
        {"fire alarm", true, 1, RED, YELLOW},
        {"fire alarm while limiting", true, 1, RED, YELLOW},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pchName);
        CTQN29Device& d = dev();
        d.m_bConnected = k.bOnline;
        d.m_ulFireAlarmMute = k.ulFireAlarm;
        for (CMeterObj& m : d.m_cCurrentProcObjs.m_cGainReductionMeter)
            m.vSetLevel(std::string(k.pchName).find("limiting") != std::string::npos ? -600 : 0);
        CRecordingContext c;
        d.cGetTileChannelRect(&c, {0, 0, 250, 140});
        const std::vector<CDrawCall> vecFills = c.vecGetCalls(EDrawOp::FillPath);
        for (int i = 0; i < 16; ++i)
        {
            SCOPED_TRACE(i);
            vExpectBarLights(vecFills, dBarX(i), k.cTop, k.cBottom);
            EXPECT_EQ(dUnlit(vecFills, dBarX(i)), COLUMN_HEIGHT);
        }
        EXPECT_TRUE(c.vecGetCalls(EDrawOp::LinearGradient).empty());
    }
}

TEST_F(TQN29Tile, TheHeaderNamesTheModelButNeverShowsThePIN)
{
    const CGfxColour ACCENT{0, 156 / 255.0, 190 / 255.0, 1}, GREY{200 / 255.0, 200 / 255.0, 200 / 255.0, 1};
    struct
    {
        int32_t lModel;
        uint32_t ulLockCode;
        const char* pchModel;
        CGfxColour cModel;
        const char* pchPIN; // null: not locked
    } const aCases[] = {
        {502, 0, "TQN29", ACCENT, nullptr},
        {505, 42, "TQN29-W", GREY, "0042"},
        // The PIN is the low half of the lock code; the high half holds the restricted-panel bits.
        {507, 0x20000u | 7u, "TQN29-WV", GREY, "0007"},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.lModel);
        CTQN29Device& d = dev(k.lModel);
        d.m_sDeviceInfo.ulLockCode = k.ulLockCode;
        CRecordingContext c;
        EXPECT_EQ(d.vDrawDeviceTile(&c, {0, 0, 300, 40}), 40);
        EXPECT_EQ(c.nGetSaveDepth(), 0u);
        const std::vector<CDrawCall> v = c.vecGetCalls(EDrawOp::Text);
        const auto it =
            std::find_if(v.begin(), v.end(), [&](const CDrawCall& t) { return t.strText == k.pchModel; });
        ASSERT_NE(it, v.end());
        EXPECT_TRUE(bNear(it->cState.cFill, k.cModel));
        const std::vector<std::string> vecTexts = c.vecGetTexts();
        EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), "Hall Matrix"), 1);
        // A locked unit shows its lock, never the PIN that opens it.
        EXPECT_EQ(d.bIsLocked(), k.pchPIN != nullptr);
        if (k.pchPIN)
            EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), k.pchPIN), 0);
        EXPECT_EQ(vecTexts.size(), 2u);
    }
}

TEST_F(TQN29Tile, FixedAnswersOfTheUnit)
{
    CTQN29Device& d = dev();
    // The wall-remote file goes by the reported version: 200154 is taken as the 200076 it stands for.
    struct
    {
        uint32_t ulStored, ulReported;
        bool bRemoteFile;
    } const aVersions[] = {{0, 0, true},           {200076, 200076, false}, {200079, 200079, false},
                           {200080, 200080, true}, {200154, 200076, false}, {200155, 200155, true}};
    for (const auto& v : aVersions)
    {
        d.m_sDeviceInfo.ulFirmwareVersion = v.ulStored;
        EXPECT_EQ(d.ulGetFirmwareVersion(), v.ulReported) << v.ulStored;
        EXPECT_EQ(d.bSupportsRemoteFile(), v.bRemoteFile) << v.ulStored;
    }
    // The information text shows the stored version.
    d.m_sDeviceInfo.ulFirmwareVersion = 200154;
    EXPECT_NE(d.strGetDeviceInfoText().m_strString.find("Firmware Version : 0.2.0.154\n"), std::string::npos);
    EXPECT_TRUE(d.bFirmwareHeaderBitReversed());
    EXPECT_TRUE(d.bSupportsDHCPReset());

    // Clipping from above -1 dB, on the unit's sixteen channels, only while online.
    d.m_cCurrentProcObjs.m_cOutputMeter[15].vSetLevel(-99);
    d.m_cCurrentProcObjs.m_cOutputMeter[0].vSetLevel(-100);
    EXPECT_TRUE(d.bIsChannelClipping(15));
    EXPECT_FALSE(d.bIsChannelClipping(0));
    EXPECT_FALSE(d.bIsChannelClipping(16));
    EXPECT_FALSE(d.bIsChannelClipping(0xFFFFFFFFu));
    d.m_bConnected = false;
    EXPECT_FALSE(d.bIsChannelClipping(15));

    // Going offline forgets the fire-alarm mute.
    d.m_ulFireAlarmMute = 1;
    d.vGoOffline();
    EXPECT_EQ(d.m_ulFireAlarmMute, 0u);
}
