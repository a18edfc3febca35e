// The RZ7 status report (111): which meters are computed for the views shown, the conversion of each
// meter word to hundredths of dB (silence and negative words included), the message error count
// and the fire-alarm mute, each taken only when the report carries it.

#include "core/Core.h"
#include "core/ParamValue.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DeviceReplies.h"
#include "foundation/PlatformServices.h"
#include "RZ7StubPanel.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace devtest;

namespace
{

using MeterKey = std::tuple<int32_t, int32_t, int32_t>; // channel, object, band

class RZ7Status : public ::testing::Test
{
protected:
    void vMake(int32_t lModel)
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ7Device(m_pcCore.get(), lModel, 41, CXPString("Zone Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcDevice->m_fnPanel = [this] { return m_bPanel ? &m_cPanel : nullptr; };
    }
    void TearDown() override { m_pcCore.reset(); }

    // A report of the given words (the rest 0) and length in words.
    void vReport(const std::map<uint32_t, uint32_t>& words, uint32_t ulWords = 48)
    {
        Bytes v(4 * ulWords, 0);
        for (const auto& [ulIndex, ulWord] : words)
            if (ulIndex < ulWords)
                vPutAt(v, 4 * ulIndex, ulWord);
        m_cPlatform.vClearMessages();
        m_pcDevice->vHandleDeviceMessage(111, static_cast<uint32_t>(v.size()), v.data());
    }
    // The meters the last report posted.
    std::map<MeterKey, int32_t> mapMeters() const
    {
        std::map<MeterKey, int32_t> m;
        for (const CRecordedUIMessage& r : m_cPlatform.vecMessages(UIMSG_METER_UPDATE_PARAMETER))
            for (const CParamValue* p : *r.pcParamList())
                m[{p->m_cParamRef.ulChIdx, p->m_cParamRef.ulObj, p->m_cParamRef.ulExData1}] = p->lValue;
        return m;
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr;
    CRZ7StubPanel m_cPanel;
    bool m_bPanel = true;
};

} // namespace

TEST(RZ7MeterLevels, WordsConvertToHundredthsOfADecibel)
{
    // Input levels: bits 30-31 are no part of the level, all ones is silence, +0.76 dB always.
    EXPECT_EQ(lRZ7InputLevel(0x40000000u | (1u << 23)), 76);
    EXPECT_EQ(lRZ7InputLevel(1u << 22), -602 + 76);
    EXPECT_EQ(lRZ7InputLevel(0), INT32_MIN + 76);
    EXPECT_EQ(lRZ7InputLevel(0xFFFFFFFFu), INT32_MIN + 76);
    // Output levels: -0.76 dB, silence without it.
    EXPECT_EQ(lRZ7OutputLevel(1u << 23), -76);
    EXPECT_EQ(lRZ7OutputLevel(0), INT32_MIN);
    EXPECT_EQ(lRZ7OutputLevel(0xFFFFFFFFu), INT32_MIN);
    // Signed meters: a negative word has no logarithm.
    EXPECT_EQ(lRZ7SignedMeter(1u << 24, 16777216.0), 0);
    EXPECT_EQ(lRZ7SignedMeter(static_cast<uint32_t>(-5), 16777216.0), INT32_MIN);
    EXPECT_EQ(lRZ7SignedMeter(0, 8388608.0), INT32_MIN);
}

TEST_F(RZ7Status, MetersFollowTheViewShown)
{
    struct Row
    {
        int32_t lModel;
        bool bShown;
        int32_t nView;
        bool bInputs, bCompressors, bOutputs, bDEQ;
    };
    const Row rows[] = {
        {501, false, 0, false, false, false, false}, {501, true, 0, true, true, false, false},
        {501, true, 37, true, true, true, false},    {501, true, 1, false, false, true, false},
        {501, true, 8, false, false, false, false},  {512, true, 8, true, false, true, false},
        {501, true, 3, false, false, false, true},   {501, true, 7, false, false, false, false},
    };
    for (const Row& r : rows)
    {
        vMake(r.lModel);
        m_cPanel.m_bShown = r.bShown;
        m_cPanel.m_nView = r.nView;
        m_cPanel.m_ulSelected = 2;
        vReport({{4 * 2, 1u << 23}, {4 * 2 + 3, 1u << 24}, {33, 1u << 24}, {45, 1u << 23}});
        const std::map<MeterKey, int32_t> m = mapMeters();
        EXPECT_EQ(m.count({2, 7, 0}), r.bInputs ? 1u : 0u) << r.lModel << " view " << r.nView;
        EXPECT_EQ(m.count({2, 10, 0}), r.bCompressors ? 1u : 0u) << r.lModel << " view " << r.nView;
        EXPECT_EQ(m.count({13, 7, 0}), r.bOutputs ? 1u : 0u) << r.lModel << " view " << r.nView;
        EXPECT_EQ(m.count({2, 9, 1}), r.bDEQ ? 1u : 0u) << r.lModel << " view " << r.nView;
        EXPECT_EQ(m.count({3, 9, 1}), 0u);
        if (r.bInputs)
            EXPECT_EQ(m.at({2, 7, 0}), 76);
        if (r.bOutputs)
        {
            EXPECT_EQ(m.at({9, 8, 0}), 0);    // output 9's limiter: word 33
            EXPECT_EQ(m.at({13, 7, 0}), -76); // output 13's level: word 45
        }
        if (r.bDEQ)
            EXPECT_EQ(m.at({2, 9, 1}), 0);
        // Nothing shown: nothing posted.
        if (!r.bInputs && !r.bCompressors && !r.bOutputs && !r.bDEQ)
            EXPECT_TRUE(m_cPlatform.vecMessages(UIMSG_METER_UPDATE_PARAMETER).empty());
    }
}

TEST_F(RZ7Status, ErrorCountAndFireAlarmOnlyWhenTheReportCarriesThem)
{
    vMake(501);
    m_cPanel.m_bShown = false;
    vReport({{48, 7}, {49, 5}}, 48);
    EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 0u);
    EXPECT_EQ(m_pcDevice->m_ulFireAlarmMute, 0u);
    vReport({{48, 7}, {49, 5}}, 49);
    EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 7u);
    EXPECT_EQ(m_pcDevice->m_ulFireAlarmMute, 0u);
    vReport({{48, 7}, {49, 5}}, 50);
    EXPECT_EQ(m_pcDevice->m_ulFireAlarmMute, 5u);
    // The panel is redrawn for the change, whatever its view; not again for the same state.
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2).size(), 1u);
    vReport({{48, 7}, {49, 5}}, 50);
    EXPECT_TRUE(m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2).empty());
    vReport({{48, 7}, {49, 0}}, 50);
    EXPECT_EQ(m_pcDevice->m_ulFireAlarmMute, 0u);
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2).size(), 1u);
}

TEST_F(RZ7Status, ShortReportsAndAcknowledgementsReadNothing)
{
    vMake(501);
    m_cPanel.m_nView = 37;
    vReport({{0, 1u << 23}}, 47);
    Bytes ack;
    vI32(ack, 2222);
    m_pcDevice->vHandleDeviceMessage(111, 4, ack.data());
    EXPECT_TRUE(m_cPlatform.vecMessages(UIMSG_METER_UPDATE_PARAMETER).empty());
}
