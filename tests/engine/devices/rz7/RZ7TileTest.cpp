// The RZ7 tile and system-monitor row: widths for eight and four inputs, where the output bars
// start, the bars under a fire-alarm mute, muted and overloaded inputs, the clipping test, and the
// header's model line (never the PIN).

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "graphics/RecordingContext.h"
#include "support/RecordedFills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

class RZ7Tile : public ::testing::Test
{
protected:
    CRZ7Device& dev(int32_t lModel)
    {
        m_pcCore = std::make_unique<CCore>();
        auto* p = new CRZ7Device(m_pcCore.get(), lModel, 7, CXPString("Zone Matrix"));
        m_pcCore->vAddDevice(p, 0, false);
        p->m_bConnected = true;
        return *p;
    }
    void TearDown() override { m_pcCore.reset(); }

    std::unique_ptr<CCore> m_pcCore;
};

const CGfxColour RED{1, 0, 0, 1}, GREEN{0, 0.9, 0, 1}, YELLOW{1, 1, 0, 1}, DARK{0.2, 0.2, 0.2, 1};

bool bHasText(const CRecordingContext& c, const std::string& s)
{
    const std::vector<std::string> v = c.vecGetTexts();
    return std::count(v.begin(), v.end(), s) > 0;
}

} // namespace

TEST_F(RZ7Tile, WidthsAndWhereTheOutputsStart)
{
    struct
    {
        int32_t lModel;
        int32_t lWidth;
        CXPRect rcBars; // on the row {0, 0, width, 140}
    } const aCases[] = {
        {501, 250, {20, 10, 216, 110}}, // 8 inputs: outputs from 124
        {521, 202, {20, 10, 168, 110}}, // 4 inputs: outputs from 76
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.lModel);
        CRZ7Device& d = dev(c.lModel);
        EXPECT_EQ(d.vDrawDeviceTile(nullptr, {0, 0, 300, 40}), 40);
        EXPECT_EQ(d.nDrawTileChannels(nullptr, false, {0, 0, 300, 140}), c.lWidth);
        EXPECT_EQ(d.cGetTileChannelRect(nullptr, {0, 0, c.lWidth, 140}), c.rcBars);
        // The system monitor's meter block holds exactly the bars.
        EXPECT_EQ(d.cGetSysMonItemRect({0, 0, c.lWidth, 140}), c.rcBars);
    }
}

TEST_F(RZ7Tile, BarsShowMutesOverloadAndTheFireAlarm)
{
    CRZ7Device& d = dev(501);
    CRZ7ProcObjSet& s = d.m_cCurrentProcObjs;
    for (CMeterObj& m : s.m_cChannelMeter)
        m.vSetLevel(-1000);                 // -10 dB everywhere
    s.m_cChannelGain[1].m_ucFlags |= 0x01;  // input 2 muted
    s.m_cChannelMeter[2].vSetLevel(-50);    // input 3 above -1 dB
    s.m_cChannelGain[10].m_ucFlags |= 0x01; // output 3 muted
    struct
    {
        const char* pchName;
        double x;
        CGfxColour cTop, cBottom;
    } const aBars[] = {
        {"input 1 at -10 dB", 20, DARK, GREEN},
        {"muted input 2", 32, RED, DARK},
        {"input 3 over", 44, RED, GREEN},
        {"muted output 3", 148, RED, GREEN},
    };
    {
        CRecordingContext cContext;
        d.cGetTileChannelRect(&cContext, {0, 0, 250, 140});
        const std::vector<CDrawCall> vecFills = cContext.vecGetCalls(EDrawOp::FillPath);
        for (const auto& b : aBars)
        {
            SCOPED_TRACE(b.pchName);
            vExpectBarLights(vecFills, b.x, b.cTop, b.cBottom);
        }
    }
    // The fire alarm darkens every bar, lights every top red and every bottom yellow.
    d.m_ulFireAlarmMute = 1;
    CRecordingContext cContext;
    d.cGetTileChannelRect(&cContext, {0, 0, 250, 140});
    const std::vector<CDrawCall> vecFills = cContext.vecGetCalls(EDrawOp::FillPath);
    for (double x : {20.0, 104.0, 124.0, 208.0})
    {
        SCOPED_TRACE(x);
        vExpectBarLights(vecFills, x, RED, YELLOW);
        const CDrawCall* pUnlit = pcFillAt(vecFills, x, 18);
        ASSERT_TRUE(pUnlit);
        EXPECT_EQ(pUnlit->vecPath.front().vecArgs[3], 84); // the whole level area
    }
}

TEST_F(RZ7Tile, ClippingAndThePartnerModelTest)
{
    CRZ7Device& d = dev(501);
    d.m_cCurrentProcObjs.m_cChannelMeter[15].vSetLevel(-99);
    EXPECT_TRUE(d.bIsChannelClipping(15));
    EXPECT_FALSE(d.bIsChannelClipping(16));
    d.m_bConnected = false;
    EXPECT_FALSE(d.bIsChannelClipping(15));
    for (int32_t lModel : {501, 506, 508, 511, 514, 521, 526})
        EXPECT_EQ(dev(lModel).bIsNotType511To514(), lModel < 511 || lModel > 514) << lModel;
}

TEST_F(RZ7Tile, TheHeaderNamesTheModelButNeverShowsThePIN)
{
    struct
    {
        int32_t lModel;
        uint16_t usPIN;
        const char* pchModel; // null: the device's name again
        const char* pchPIN;   // null: not locked
    } const aCases[] = {
        {501, 0, "TQW57", nullptr}, {508, 42, "TQW57L", "0042"}, {506, 0, "Tolvardo", nullptr},
        {525, 9999, "RQZ", "9999"}, {526, 0, nullptr, nullptr},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.lModel);
        CRZ7Device& d = dev(c.lModel);
        d.m_cDeviceInfo.usLockCode = c.usPIN;
        CRecordingContext cContext;
        EXPECT_EQ(d.vDrawDeviceTile(&cContext, {0, 0, 300, 40}), 40);
        const std::vector<std::string> v = cContext.vecGetTexts();
        EXPECT_EQ(std::count(v.begin(), v.end(), "Zone Matrix"), c.pchModel ? 1 : 2);
        if (c.pchModel)
            EXPECT_TRUE(bHasText(cContext, c.pchModel));
        // A locked unit shows its lock, never the PIN that opens it.
        if (c.pchPIN)
            EXPECT_FALSE(bHasText(cContext, c.pchPIN));
        EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    }
}
