// The panel control kit: strip rows that fill a family's arrays at the strip's slot, the matrix row
// of an input, and the parametric and dynamic-EQ bands with their references and numbers.

#include "ui/QtGraphicsSuite.h"
#include "../../QtTestSupport.h"
#include "core/ParamValue.h"
#include "ui/panels/common/ChannelStripBuilder.h"
#include "ui/panels/common/FamilyControlPanel.h"
#include "ui/panels/common/PanelControlKit.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/TextControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Builds panel controls through the control kit and checks what came out: which array slots were
// filled, and each control's parameter reference, range, style flags and views. A bare panel
// stands in for a family's panel and holds the controls until its destructor deletes them. The
// first test collects row descriptions from the kit, lets the channel strip builder run them over
// two inputs and three outputs, then reads the arrays the rows wrote to. The second calls the
// kit's band builders directly, with no strips, and also checks the order in which controls joined
// the panel.
class CKitPanel : public CFamilyControlPanel
{
public:
    CKitPanel() : CFamilyControlPanel(nullptr, {0, 1}, 0) {}
    ~CKitPanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("Kit"); }
};

class PanelControlKitTest : public CQtGraphicsSuite
{
};

// Compares a whole reference at once. The device is fixed at 9, so each kit in these tests has to
// be made with device 9 for the check to hold.
bool bRefIs(const ParamRef& r, int32_t lCh, int32_t lObj, int32_t lMthd, int32_t lEx1, int32_t lEx2)
{
    return r.ulDeviceId == 9 && r.ulChIdx == lCh && r.ulObj == lObj && r.ulMthd == lMthd &&
           r.ulExData1 == lEx1 && r.ulExData2 == lEx2;
}

} // namespace

// The arrays are larger than the strips need, so a row that writes to the wrong slot or side shows
// up as a filled slot that should be null, or the reverse.
TEST_F(PanelControlKitTest, StripRowsFillTheFamilysArraysAtEachStripsSlotAndOnlyOnTheirSide)
{
    CKitPanel p;
    // 0x4A3101 is the text style that rows and bands without flags of their own are expected to
    // end up with.
    const CPanelControlKit k(p, 9, {0xFF112233, 0x4A3101, nullptr, nullptr});
    using B = CChannelStripBuilder;
    using K = CPanelControlKit;
    // One mask for each of the panel's two views, so that a control's views can be told apart
    // further down.
    const uint64_t V0 = p.ulViewMask({0}), V1 = p.ulViewMask({1});
    constexpr int MAX_IN = 4, MAX_OUT = 4, MAX_CH = 8;
    // These arrays start out null because the checks take null to mean "not built". The rows keep
    // writing to them until vBuild returns, so they must outlive it.
    CButtonControl* apcSelect[MAX_CH] = {};
    CButtonControl* apcLettered[MAX_CH] = {};
    CTextControl* apcByChannel[MAX_CH] = {};
    CTextControl* apcByStrip[MAX_CH] = {};
    CGRMeterControl* apcGR[MAX_OUT] = {};
    CCompGraphControl* apcComp[MAX_IN] = {};
    CTextControl *apcThr[MAX_IN] = {}, *apcAtt[MAX_IN] = {}, *apcRel[MAX_IN] = {}, *apcRat[MAX_IN] = {},
                 *apcKnee[MAX_IN] = {};
    CButtonControl* apcAuto[MAX_OUT] = {};
    CTextControl *apcLThr[MAX_OUT] = {}, *apcLAtt[MAX_OUT] = {}, *apcLRel[MAX_OUT] = {},
                 *apcCThr[MAX_OUT] = {}, *apcCRel[MAX_OUT] = {};
    CKnobControl* apcKnob[MAX_IN][MAX_OUT] = {};
    CTextControl* apcMatrix[MAX_IN][MAX_OUT] = {};
    CButtonControl* apcRoute[MAX_IN][MAX_OUT] = {};

    // Two inputs and three outputs, the outputs from device channel 4.
    std::vector<B::SRow> vecRows = {
        {B::BOTH, V1, false, k.fnSelectButton(apcSelect, K::BY_STRIP, 7, nullptr)},
        {B::BOTH, V1, false, k.fnSelectButton(apcLettered, K::BY_STRIP, 7, nullptr, true)},
        {B::BOTH, V0, false, k.fnText(apcByChannel, K::BY_CHANNEL, 0, 0, 52, -3000, 1500)},
        {B::BOTH, V0, false, k.fnText(apcByStrip, K::BY_STRIP, 2, 0, 60, 0, 100, 0x14A3101)},
        {B::OUTPUTS, V0, true, k.fnGRMeter(apcGR, K::BY_INDEX, 12, 30, 0)},
    };
    for (B::SRow& r :
         k.vecCompressorRows({apcComp, apcThr, apcAtt, apcRel, apcRat, apcKnee, -3000, 1200, 1, 2}, V0))
        vecRows.push_back(r);
    for (B::SRow& r : k.vecLimiterRows({apcAuto,
                                        apcLThr,
                                        apcLAtt,
                                        apcLRel,
                                        apcCThr,
                                        apcCRel,
                                        {52, 22, nullptr, nullptr},
                                        2200,
                                        V0 | V1},
                                       V0))
        vecRows.push_back(r);
    const K::SImageButton sRoute{38, 38, nullptr, nullptr};
    // The 4 and 3 are the first output channel and the number of outputs. They repeat what the
    // builder is given on the next line and have to agree with it.
    vecRows.push_back(k.rowMatrix(apcKnob, apcMatrix, apcRoute, 4, 3, V0, &sRoute));
    const B cBuilder(p, 9, 2, 3, 4);
    // The strips are made here. Until this call the rows only describe what to build.
    cBuilder.vBuild(vecRows);

    const char* apchCaptions[] = {"A", "B", "1", "2", "3"};
    // With the last argument of fnSelectButton true, the outputs are lettered too and start again
    // at A, where the plain row numbers them from 1.
    const char* apchLettered[] = {"A", "B", "A", "B", "C"};
    for (int n = 0; n < 5; ++n)
    {
        ASSERT_NE(apcSelect[n], nullptr) << n;
        EXPECT_EQ(apcSelect[n]->m_strCaption.sGetString(), apchCaptions[n]) << n;
        EXPECT_EQ(apcLettered[n]->m_strCaption.sGetString(), apchLettered[n]) << n;
        // Strip numbers run on without a gap but device channels do not: strips 0 and 1 are
        // channels 0 and 1, while strip 2 is channel 4 and strip 4 is channel 6.
        EXPECT_TRUE(bRefIs(apcSelect[n]->cGetParamRef(), -1, n < 2 ? n : n + 2, 7, 0, 0)) << n;
        ASSERT_NE(apcByStrip[n], nullptr) << n;
        EXPECT_EQ(apcByStrip[n]->ulGetStyle(), 0x14A3101u) << "the row's own flags";
    }
    // By the device's channel: 0, 1, then 4, 5, 6; the family's text flags.
    for (int ch : {0, 1, 4, 5, 6})
    {
        ASSERT_NE(apcByChannel[ch], nullptr) << ch;
        EXPECT_TRUE(bRefIs(apcByChannel[ch]->cGetParamRef(), ch, 0, 0, 0, 0)) << ch;
        EXPECT_EQ(apcByChannel[ch]->ulGetStyle(), 0x4A3101u);
        EXPECT_EQ(apcByChannel[ch]->m_iMin, -3000);
        EXPECT_EQ(apcByChannel[ch]->m_iMax, 1500);
    }
    // Channels 2 and 3 lie between the last input and the first output, so no strip owns them.
    EXPECT_EQ(apcByChannel[2], nullptr);
    EXPECT_EQ(apcByChannel[3], nullptr);
    // The input and output sides by their own numbers.
    for (int i = 0; i < MAX_IN; ++i)
    {
        EXPECT_EQ(apcComp[i] != nullptr, i < 2) << i;
        EXPECT_EQ(apcKnee[i] != nullptr, i < 2) << i;
    }
    EXPECT_EQ(apcThr[1]->m_iMin, -3000);
    EXPECT_EQ(apcThr[1]->m_iMax, 1200);
    EXPECT_TRUE(bRefIs(apcKnee[1]->cGetParamRef(), 1, 5, 4, 0, 0));
    for (int o = 0; o < MAX_OUT; ++o)
    {
        EXPECT_EQ(apcGR[o] != nullptr, o < 3) << o;
        EXPECT_EQ(apcAuto[o] != nullptr, o < 3) << o;
    }
    // Output index 2 is device channel 4 + 2 = 6, although its array slot is 2.
    EXPECT_TRUE(bRefIs(apcCRel[2]->cGetParamRef(), 6, 4, 4, 0, 0));
    EXPECT_EQ(apcLThr[0]->m_iMax, 2200);
    // Looks the control up in the list the panel keeps for that view, so it tests membership
    // rather than visibility.
    const auto bInView = [&](int32_t nView, const CBaseControl* pc)
    {
        const auto& v = *p.pvecGetViewControls(nView);
        return std::find(v.begin(), v.end(), pc) != v.end();
    };
    // The limiter's threshold was given V0 | V1 and its other rows only V0, so of these two
    // controls just the threshold belongs to view 1.
    EXPECT_TRUE(bInView(1, apcLThr[0])) << "the limiter threshold keeps its own views";
    EXPECT_FALSE(bInView(1, apcLAtt[0]));
    // The matrix: input i's row, output o's cross-point {device, output channel, 1, 0, device, input}.
    for (int i = 0; i < MAX_IN; ++i)
        for (int o = 0; o < MAX_OUT; ++o)
        {
            const bool bBuilt = i < 2 && o < 3;
            // An assertion rather than an expectation, since the lines below dereference the
            // pointer.
            ASSERT_EQ(apcKnob[i][o] != nullptr, bBuilt) << i << "," << o;
            EXPECT_EQ(apcRoute[i][o] != nullptr, bBuilt) << i << "," << o;
            if (!bBuilt)
                continue;
            // For input 1 and output 2 this is channel 6, object 1, method 0, with device 9 and
            // input 1 as extra data. The route button differs only in its method, 1.
            EXPECT_TRUE(bRefIs(apcKnob[i][o]->cGetParamRef(), 4 + o, 1, 0, 9, i)) << i << "," << o;
            EXPECT_TRUE(bRefIs(apcMatrix[i][o]->cGetParamRef(), 4 + o, 1, 0, 9, i)) << i << "," << o;
            EXPECT_TRUE(bRefIs(apcRoute[i][o]->cGetParamRef(), 4 + o, 1, 1, 9, i)) << i << "," << o;
        }
    // Without a route look the matrix has knobs and texts only.
    CKitPanel q;
    const CPanelControlKit kq(q, 9, {0, 0x4A3101, nullptr, nullptr});
    CKnobControl* apcKnobQ[MAX_IN][MAX_OUT] = {};
    CTextControl* apcMatrixQ[MAX_IN][MAX_OUT] = {};
    // One input by two outputs gives two cross-points with a knob and a text each, hence four
    // controls. Outputs start at channel 1, so output 1 is channel 2.
    B(q, 9, 1, 2, 1).vBuild({kq.rowMatrix(apcKnobQ, apcMatrixQ, nullptr, 1, 2, V0)});
    EXPECT_EQ(q.m_vecControls.size(), 4u);
    EXPECT_TRUE(bRefIs(apcKnobQ[0][1]->cGetParamRef(), 2, 1, 0, 9, 0));
}

TEST_F(PanelControlKitTest, TheEQBandsAreMadeInTheirOrderWithTheirReferencesRangesAndFlags)
{
    CKitPanel p;
    const CPanelControlKit k(p, 9, {0xFF112233, 0x4A3101, nullptr, nullptr});
    const uint64_t V1 = p.ulViewMask({1});

    CEQTypeButtonControl* apcType[3] = {};
    CTextControl *apcGain[3] = {}, *apcFreq[3] = {}, *apcQ[3] = {};
    CButtonControl* apcBypass[3] = {};
    // Two bands on channel 5, with arrays of three: the third slot must stay null.
    k.vBuildPEQBands(5, 2, {0x2000, {0x4A0101, 0x24A0101, 0x4A3101}, {35, 23, nullptr, nullptr}},
                     {apcType, apcGain, apcFreq, apcQ, apcBypass}, V1);
    // Two bands of five controls. Index 5 is therefore the second band's first control and index 9
    // its last.
    ASSERT_EQ(p.m_vecControls.size(), 10u);
    EXPECT_EQ(p.m_vecControls[5], apcType[1]) << "band by band: type, gain, frequency, Q, bypass";
    EXPECT_EQ(p.m_vecControls[9], apcBypass[1]);
    EXPECT_EQ(apcType[2], nullptr);
    EXPECT_TRUE(bRefIs(apcGain[1]->cGetParamRef(), 5, 3, 1, 1, 0));
    EXPECT_TRUE(bRefIs(apcFreq[1]->cGetParamRef(), 5, 3, 2, 1, 0));
    EXPECT_TRUE(bRefIs(apcQ[1]->cGetParamRef(), 5, 3, 3, 1, 0));
    EXPECT_TRUE(bRefIs(apcBypass[1]->cGetParamRef(), 5, 3, 5, 1, 0));
    EXPECT_TRUE(bRefIs(apcType[1]->cGetParamRef(), 5, 3, 4, 1, 0));
    EXPECT_EQ(apcType[0]->ulGetStyle(), 0x2000u);
    // The three text flags go to gain, frequency and Q in that order; they differ so that a swap
    // is noticed.
    EXPECT_EQ(apcGain[0]->ulGetStyle(), 0x4A0101u);
    EXPECT_EQ(apcFreq[0]->ulGetStyle(), 0x24A0101u);
    EXPECT_EQ(apcQ[0]->ulGetStyle(), 0x4A3101u);
    // The frequency range is not among the arguments; it comes from the kit itself.
    EXPECT_EQ(apcFreq[0]->m_iMin, 2000);
    EXPECT_EQ(apcFreq[0]->m_iMax, 2000000);
    EXPECT_EQ(apcBypass[0]->m_cRect.right - apcBypass[0]->m_cRect.left,
              CPanelControlKit::cSize(35, 23).right);

    CKitPanel q;
    const CPanelControlKit kq(q, 9, {0xFF112233, 0x4A3101, nullptr, nullptr});
    const CPanelControlKit::SDEQBand d =
        kq.sBuildDEQBand(2, {0x6000, -3000, 2200, 400000, 3000000, 1, 2}, V1);
    const std::vector<CBaseControl*> vecOrder{d.pcType,   d.pcGain,      d.pcFreq,   d.pcQ,
                                              d.pcBypass, d.pcThreshold, d.pcAttack, d.pcRelease,
                                              d.pcRatio,  d.pcCompGraph, d.pcMode};
    // Comparing the whole vector checks the order and also that nothing beyond these eleven
    // controls was added.
    EXPECT_EQ(q.m_vecControls, vecOrder);
    // Methods of object 6 on the device's first channel, the band in ExData1.
    const int32_t alMethods[] = {4, 1, 2, 3, 11, 5, 7, 8, 6, 0, 10};
    // The list of methods runs parallel to vecOrder: entry 4, the bypass, is method 11. A control
    // inserted in one list needs its partner in the other.
    for (size_t n = 0; n < vecOrder.size(); ++n)
        EXPECT_TRUE(bRefIs(vecOrder[n]->cGetParamRef(), 0, 6, alMethods[n], 2, 0)) << n;
    EXPECT_EQ(d.pcThreshold->m_iMin, -3000);
    EXPECT_EQ(d.pcThreshold->m_iMax, 2200);
    EXPECT_EQ(d.pcAttack->m_iMax, 400000);
    EXPECT_EQ(d.pcRelease->m_iMax, 3000000);
    EXPECT_EQ(d.pcMode->m_vecValues, (std::vector<int32_t>{1, 2, 4, 8}));
    EXPECT_EQ(d.pcType->ulGetStyle(), 0x6000u);
}
