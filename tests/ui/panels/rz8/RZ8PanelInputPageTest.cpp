// The RZ8 panel's input page: the dynamic-EQ editor's references and their re-targeting, the
// source selectors of inputs and outputs by model, a source chosen on the page reaching the device
// as one undo step, the EQ curve upkeep the device calls, the dynamics graphs drawing a recalled
// preset and a read from the unit, and the layout of the source rows and the dynamic-EQ page at three
// window sizes.

#include "RZ8PanelTestSupport.h"

#include "model/CompressorObj.h"
#include "model/DEQObj.h"
#include "model/EQCurveData.h"
#include "model/FilterDynObj.h"
#include "support/ReadSettingsCurves.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace rz8panel;

namespace
{
struct SInputPageRef
{
    const char* pchName;
    CBaseControl* pc;
    ParamRef cRef;
};

::testing::AssertionResult bInputPageRefs(const std::vector<SInputPageRef>& vecRows)
{
    for (const SInputPageRef& r : vecRows)
    {
        if (!r.pc)
            return ::testing::AssertionFailure() << r.pchName << " was not built";
        const ParamRef& a = r.pc->cGetParamRef();
        if (!(a.ulDeviceId == r.cRef.ulDeviceId && a.ulChIdx == r.cRef.ulChIdx && a.ulObj == r.cRef.ulObj &&
              a.ulMthd == r.cRef.ulMthd && a.ulExData1 == r.cRef.ulExData1 &&
              a.ulExData2 == r.cRef.ulExData2))
            return ::testing::AssertionFailure()
                   << r.pchName << " has {" << a.ulChIdx << ", " << a.ulObj << ", " << a.ulMthd << ", "
                   << a.ulExData1 << ", " << a.ulExData2 << "}";
    }
    return ::testing::AssertionSuccess();
}

std::vector<SInputPageRef> vecDEQRows(CRZ8ControlPanel& p, int32_t d, int32_t c, int32_t b)
{
    return {
        {"graph", p.m_pcDEQGraph, {d, c, 6, 5, 0, 0}},
        {"type", p.m_pcDEQTypeButton, {d, c, 6, 4, b, 0}},
        {"gain", p.m_pcDEQGainText, {d, c, 6, 1, b, 0}},
        {"frequency", p.m_pcDEQFreqText, {d, c, 6, 2, b, 0}},
        {"Q", p.m_pcDEQQText, {d, c, 6, 3, b, 0}},
        {"bypass", p.m_pcDEQBypassButton, {d, c, 6, 11, b, 0}},
        {"threshold", p.m_pcDEQThresholdText, {d, c, 6, 5, b, 0}},
        {"attack", p.m_pcDEQAttackText, {d, c, 6, 7, b, 0}},
        {"release", p.m_pcDEQReleaseText, {d, c, 6, 8, b, 0}},
        {"ratio", p.m_pcDEQRatioText, {d, c, 6, 6, b, 0}},
        {"compressor graph", p.m_pcDEQCompGraph, {d, c, 6, 0, b, 0}},
        {"mode", p.m_pcDEQModeCombo, {d, c, 6, 10, b, 0}},
    };
}

std::vector<std::string> vecComboTexts(const CComboBoxControl* pc)
{
    std::vector<std::string> vec;
    for (const CXPString& s : pc->m_vecItems)
        vec.push_back(s.sGetString());
    return vec;
}
} // namespace

TEST_F(RZ8PanelTest, DynamicEQEditorStartsOnInputZeroWithNoBandAndFollowsTheSelection)
{
    CRZ8ControlPanel& p = panel();
    const int32_t d = id();
    EXPECT_TRUE(bInputPageRefs(vecDEQRows(p, d, 0, -1)));
    EXPECT_EQ(vecComboTexts(p.m_pcDEQModeCombo),
              (std::vector<std::string>{"Boost Above", "Cut Above", "Boost Below", "Cut Below"}));
    EXPECT_EQ(p.m_pcDEQTypeButton->ulGetStyle(), 0x6000u);

    // Input 4 edited, band 2 chosen through the device's command: every control follows.
    vCommand(9, 4);
    vCommand(1001, 4, 0, 2);
    EXPECT_EQ(p.m_nActiveDEQBand.load(), 2);
    EXPECT_TRUE(bInputPageRefs(vecDEQRows(p, d, 4, 2)));

    // A reset shows the edited input's three bands with none selected; an output shows none.
    p.vResetDEQ();
    EXPECT_TRUE(bInputPageRefs(vecDEQRows(p, d, 4, -1)));
    EXPECT_EQ(p.m_pcDEQGraph->iGetSelectedBand(), -1);
    ASSERT_EQ(p.m_pcDEQGraph->nGetCurveCount(), 3u);
    EXPECT_EQ(p.m_pcDEQGraph->pcGetCurve(2)->m_pcProcObj, m_pcDevice->pcGetInputDEQBand(4, 2));
    p.vSelectChannel(9);
    p.vResetDEQ();
    EXPECT_EQ(p.m_pcDEQGraph->nGetCurveCount(), 0u);
}

TEST_F(RZ8PanelTest, DynamicEQPageShowsItsControlsOnlyForAnInput)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 2);
    vCommand(1);
    EXPECT_FALSE(p.m_pcDEQGraph->bIsVisible()) << "the EQ page is the first";
    vCommand(7);
    EXPECT_TRUE(p.m_pcDEQGraph->bIsVisible());
    EXPECT_TRUE(p.m_pcDEQModeCombo->bIsVisible());
    EXPECT_FALSE(p.m_pcPEQGraph[2]->bIsVisible());
    vCommand(6);
    EXPECT_FALSE(p.m_pcDEQModeCombo->bIsVisible());
}

// A preset recalled, here or at the unit, replaces an input's dynamic EQ and compressor behind the
// panel's controls: the dynamic-EQ page's graphs and the input's compressor graph draw the recalled
// settings, not the curves they held.
TEST_F(RZ8PanelTest, DynamicEQAndCompressorGraphsDrawARecalledPreset)
{
    CRZ8Device& d = *m_pcDevice;
    CRZ8ControlPanel& p = panel();
    constexpr uint32_t c = 2, P = 3;
    vCommand(9, c);
    vCommand(1);
    vCommand(7);
    vCommand(1001, c, 0, 0); // its first dynamic-EQ band
    ASSERT_TRUE(p.m_pcDEQGraph->bIsVisible());
    // The band's default mode cuts.
    const auto dDEQDepth = [&]
    {
        cRender();
        return dLargestBoostOrCut(p.m_pcDEQGraph->vecGetSum());
    };
    const auto bSameCurve = [](const std::vector<CGfxPoint>& a, const std::vector<CGfxPoint>& b)
    {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](const CGfxPoint& x, const CGfxPoint& y) { return std::abs(x.y - y.y) < 1.0; });
    };
    struct
    {
        const char* pszName;
        std::function<void()> fnRecall;
    } const aCases[] = {
        {"Preset recalled", [&] { d.vRecallPreset(P); }},
        {"Preset recalled at the unit",
         [&]
         {
             const uint8_t aucPreset[4] = {P, 0, 0, 0};
             d.vHandleDeviceMessage(RZ8_REPLY_RECALL_PRESET, sizeof aucPreset, aucPreset);
         }},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pszName);
        // The current settings reset (the band bypassed, the compressor 1:1); the preset's band at
        // work, both compressing from lower thresholds.
        d.vResetCurrentSettings();
        QCoreApplication::processEvents();
        d.m_ucPresetInUse[P] = 1;
        d.m_sPresetInfo[P].ulRecallFlags = RZ8_PRESET_INPUT_PROCESSING;
        CRZ8InputChannel& cPreset = d.pcGetImage(P + 1)->m_cChannels.m_acInputs[c];
        cPreset = d.m_cCurrentChannels.m_acInputs[c];
        cPreset.m_acDynEQ[0].m_ucEnable = 0;
        cPreset.m_acDynEQ[0].m_lThreshold = -3000;
        cPreset.m_acDynEQ[0].m_ulRatio = 2;
        cPreset.m_cCompressor.m_lThreshold = -2000;
        cPreset.m_cCompressor.m_ulRatio = 4;
        ASSERT_LT(dDEQDepth(), 0.5);
        const std::vector<CGfxPoint> vecComp = p.m_pcCompGraph[c]->vecGetCurvePoints();
        const std::vector<CGfxPoint> vecBandComp = p.m_pcDEQCompGraph->vecGetCurvePoints();
        ASSERT_FALSE(vecComp.empty());
        ASSERT_FALSE(vecBandComp.empty());

        k.fnRecall();
        QCoreApplication::processEvents();

        ASSERT_EQ(d.m_cCurrentChannels.m_acInputs[c].m_cCompressor.m_ulRatio, 4u);
        EXPECT_GT(dDEQDepth(), 6.0);
        EXPECT_FALSE(bSameCurve(p.m_pcCompGraph[c]->vecGetCurvePoints(), vecComp)) << "compressor";
        EXPECT_FALSE(bSameCurve(p.m_pcDEQCompGraph->vecGetCurvePoints(), vecBandComp)) << "band's dynamics";
    }
}

// A read from the unit while the panel is built but shown in no window (the unit's channel images
// rebuild the EQ graphs' curve lists as they come, not the dynamics graphs): once it has ended, the
// dynamic-EQ graph and the input's compressor graph draw the unit's settings.
TEST_F(RZ8PanelTest, DynamicEQAndCompressorGraphsDrawWhatAReadFromTheUnitBrought)
{
    CRZ8ControlPanel& p = panel();
    constexpr int32_t c = 2;
    vCommand(9, c);
    vCommand(1);
    // The compressor in use (its threshold below the largest gain), so that its graph is drawn.
    CParamValue cThreshold(ParamRef{id(), c, 5, CCompressorObj::THRESHOLD, 0, 0});
    cThreshold.ulValueType = PVT_LEVEL;
    cThreshold.lValue = -1000;
    m_pcCore->ulExecuteCommand(cThreshold, nullptr, nullptr, CExecuteFlags{.bSend = true});
    p.vSetView(1);
    vCommand(7);
    cRender();
    const std::vector<CGfxPoint> vecComp = p.m_pcCompGraph[c]->vecGetCurvePoints();
    ASSERT_FALSE(vecComp.empty());
    vExpectGraphDrawsReadSettings(
        *m_pcDevice,
        [&]
        {
            // The first band at work (it cuts 12 dB by default), the compressor at -20 dB and 4:1.
            const auto vReport = [&](const ParamRef& r, uint32_t ulType, int32_t lValue)
            {
                CParamValue v(r);
                v.ulValueType = ulType;
                v.lValue = lValue;
                v.ulValue = uint32_t(lValue);
                m_pcCore->ulExecuteReportedValue(*m_pcDevice, v, nullptr, EXECUTE_DEVICE_REPORT);
            };
            vReport(ParamRef{id(), c, 6, CDEQObj::ENABLE, 0, 0}, PVT_ONOFF, 0);
            vReport(ParamRef{id(), c, 5, CCompressorObj::THRESHOLD, 0, 0}, PVT_LEVEL, -2000);
            vReport(ParamRef{id(), c, 5, CCompressorObj::RATIO, 0, 0}, PVT_INTEGER, 4);
            ASSERT_EQ(m_pcDevice->m_cCurrentChannels.m_acInputs[c].m_cCompressor.m_ulRatio, 4u);
            ASSERT_EQ(m_pcDevice->pcGetInputDEQBand(c, 0)->m_ucEnable, 0);
        },
        [&]
        {
            cRender();
            return dLargestBoostOrCut(p.m_pcDEQGraph->vecGetSum());
        });
    const std::vector<CGfxPoint>& vecAfter = p.m_pcCompGraph[c]->vecGetCurvePoints();
    ASSERT_EQ(vecAfter.size(), vecComp.size());
    EXPECT_GT(vecAfter.back().y, vecComp.back().y + 1.0); // compressed: a lower top end
}

TEST_F(RZ8PanelTest, SourceSelectorsAddressTheirChannelAndSlot)
{
    CRZ8ControlPanel& p = panel();
    const int32_t d = id();
    EXPECT_TRUE(bInputPageRefs({
        {"input kind", p.m_pcInputSourceTypeCombo[2][1], {d, 2, 17, 1, 1, 0}},
        {"input source", p.m_pcInputSourceCombo[2][1], {d, 2, 17, 0, 1, 0}},
        {"input knob", p.m_pcInputSourceGainKnob[2][1], {d, 2, 1, 0, d, 1}},
        {"input gain", p.m_pcInputSourceGainText[2][1], {d, 2, 1, 0, d, 1}},
        {"output kind", p.m_pcOutputSourceTypeCombo[3][3], {d, 11, 17, 1, 3, 0}},
        {"output source", p.m_pcOutputSourceCombo[3][3], {d, 11, 17, 0, 3, 0}},
        {"output knob", p.m_pcOutputSourceGainKnob[3][3], {d, 11, 1, 0, d, 3}},
        {"output gain", p.m_pcOutputSourceGainText[3][3], {d, 11, 1, 0, d, 3}},
    }));
    for (uint32_t r = 0; r < CRZ8ControlPanel::MAX_INPUTS; ++r)
        for (uint32_t k = CRZ8ControlPanel::BUILT_SOURCE_SLOTS; k < CRZ8ControlPanel::SOURCE_SLOTS; ++k)
            EXPECT_TRUE(!p.m_pcInputSourceCombo[r][k] && !p.m_pcOutputSourceTypeCombo[r][k] &&
                        !p.m_pcOutputSourceGainKnob[r][k])
                << "slot " << k << " of row " << r << " is not built";
    EXPECT_EQ(p.m_pcInputSourceGainKnob[0][0]->m_iArcWidth, 6);
    EXPECT_EQ(vecComboTexts(p.m_pcInputSourceCombo[0][1]), (std::vector<std::string>{"Unavailable"}));
    EXPECT_EQ(p.m_pcInputSourceCombo[0][0]->m_vecItems.size(), m_pcDevice->ulGetNumAnalogueInputs());
}

// A panel opened offline (a system file, no unit) lists each slot's sources by the kind it holds.
TEST_F(RZ8PanelTest, AnOfflinePanelListsEachSourceByItsKind)
{
    auto* d = new CRZ8Device(m_pcCore.get(), lModel(), 99, CXPString("From the file"));
    d->m_cCurrentChannels.m_acInputs[0].m_acSourceSelects[1].m_ucEnable = 3;  // network
    d->m_cCurrentChannels.m_acInputs[2].m_acSourceSelects[0].m_ucEnable = 2;  // AES
    d->m_cCurrentChannels.m_acOutputs[1].m_acSourceSelects[2].m_ucEnable = 4; // failover
    m_pcCore->vAddDevice(d, 0, false);
    ASSERT_FALSE(d->bIsConnected());
    d->vBuildControlPanel();
    auto& p = *static_cast<CRZ8ControlPanel*>(d->pcGetControlPanel());
    EXPECT_EQ(p.m_pcInputSourceCombo[0][1]->m_vecItems.size(), d->ulGetNumDanteInputs());
    ASSERT_GT(d->ulGetNumDanteInputs(), 0u);
    EXPECT_NE(vecComboTexts(p.m_pcInputSourceCombo[0][1]).front(), "Unavailable");
    EXPECT_EQ(p.m_pcInputSourceCombo[2][0]->m_vecItems.size(), d->ulGetNumAESInputs());
    EXPECT_EQ(p.m_pcOutputSourceCombo[1][2]->m_vecItems.size(), d->ulGetNumFailoverSources());
    EXPECT_EQ(vecComboTexts(p.m_pcInputSourceCombo[1][1]), (std::vector<std::string>{"Unavailable"}));
}

// A preset recalled offline that brings other source kinds: each list follows its slot's new kind.
TEST_F(RZ8PanelTest, APresetRecalledOfflineListsTheSourcesOfItsKinds)
{
    CRZ8Device& d = *m_pcDevice;
    CRZ8ControlPanel& p = panel();
    ASSERT_FALSE(d.bIsConnected());
    constexpr uint32_t P = 2;
    d.m_ucPresetInUse[P] = 1;
    d.m_sPresetInfo[P].ulRecallFlags = RZ8_PRESET_INPUT_SOURCES;
    d.pcGetImage(P + 1)->m_cChannels = d.m_cCurrentChannels;
    d.pcGetImage(P + 1)->m_cChannels.m_acInputs[4].m_acSourceSelects[1].m_ucEnable = 3; // network
    ASSERT_EQ(vecComboTexts(p.m_pcInputSourceCombo[4][1]), (std::vector<std::string>{"Unavailable"}));
    d.vRecallPreset(P);
    QCoreApplication::processEvents();
    ASSERT_EQ(d.m_cCurrentChannels.m_acInputs[4].m_acSourceSelects[1].m_ucEnable, 3u);
    EXPECT_EQ(p.m_pcInputSourceCombo[4][1]->m_vecItems.size(), d.ulGetNumDanteInputs());
}

TEST_F(RZ8PanelTest, OutputSourceKindsAndListsFollowTheModel)
{
    struct SRow
    {
        int32_t lModel;
        size_t nKinds;       // items of an output's kind drop-down
        size_t nFirstSource; // items of its first source drop-down
        size_t nThirdSource; // items of its third
    };
    const SRow aRows[] = {
        {RZ8_MODEL_GF73, 6, 8, 1},  // input processing channels first, the other slots unavailable
        {RZ8_MODEL_OEM_A, 5, 0, 1}, // no inputs: no "Input Proc.", the first slot on the analogue inputs
        {RZ8_MODEL_UGF35, 6, 8, 8}, // every slot on the input processing channels
    };
    for (const SRow& r : aRows)
    {
        CRZ8Device* pcDevice = pcAdd(r.lModel);
        auto& q = *static_cast<CRZ8ControlPanel*>(pcDevice->pcGetControlPanel());
        const size_t nFirst = r.nFirstSource ? r.nFirstSource : pcDevice->ulGetNumAnalogueInputs();
        EXPECT_EQ(q.m_pcOutputSourceTypeCombo[1][0]->m_vecItems.size(), r.nKinds) << r.lModel;
        EXPECT_EQ(q.m_pcOutputSourceCombo[1][0]->m_vecItems.size(), nFirst) << r.lModel;
        EXPECT_EQ(q.m_pcOutputSourceCombo[1][2]->m_vecItems.size(), r.nThirdSource) << r.lModel;
        EXPECT_EQ(q.m_pcInputSourceTypeCombo[1][0]->m_vecItems.size(), 5u) << r.lModel;
    }
}

TEST_F(RZ8PanelTest, ASourceKindChosenOnThePageReachesTheDeviceAsOneUndoStep)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 2);
    vCommand(1);
    vResize(840, 681);
    m_pcCore->vClearUndoRedo();
    const ParamRef cKind{id(), 2, 17, 1, 1, 0};
    ASSERT_EQ(m_pcCore->cGetParameter(cKind).ulValue, 0u);

    CComboBoxControl* pcCombo = p.m_pcInputSourceTypeCombo[2][1];
    ASSERT_TRUE(pcCombo->bIsVisible());
    vClick(pcCombo); // opens the list
    const CXPRect rItem = pcCombo->cGetItemRect(2);
    const int32_t x = (rItem.left + rItem.right) / 2, y = (rItem.top + rItem.bottom) / 2;
    vecMouse(MOUSE_MOVE, x, y);
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    vecMouse(MOUSE_LEFT_UP, x, y);

    EXPECT_EQ(m_pcCore->cGetParameter(cKind).ulValue, 2u) << "AES in.";
    EXPECT_EQ(m_pcDevice->pcGetChannelSet(0)->m_acInputs[2].m_acSourceSelects[1].ucGetType(), 2);
    EXPECT_EQ(p.m_pcInputSourceCombo[2][1]->m_vecItems.size(), m_pcDevice->ulGetNumAESInputs())
        << "the source list now offers the AES inputs";
    ASSERT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    EXPECT_EQ(m_pcCore->cGetParameter(cKind).ulValue, 0u);
    EXPECT_FALSE(m_pcCore->bCanUndo()) << "one choice is one step";
}

TEST_F(RZ8PanelTest, FillingASourceListByKind)
{
    CRZ8ControlPanel& p = panel();
    struct SRow
    {
        uint32_t ulKind;
        size_t nItems;
        const char* pchFirst;
    };
    const std::string strNetwork0 = m_pcDevice->strGetNetworkInputName(0).sGetString();
    const SRow aRows[] = {
        {0, 1, "Unavailable"},
        {3, m_pcDevice->ulGetNumDanteInputs(), strNetwork0.c_str()}, // the unit's names
        {4, m_pcDevice->ulGetNumFailoverSources(), "Channel 1"},
        {5, 8, nullptr},
        {9, 0, nullptr}, // no such kind: emptied
    };
    for (const SRow& r : aRows)
    {
        p.vFillSourceCombo(5, 3, 2, r.ulKind);
        const auto vec = vecComboTexts(p.m_pcInputSourceCombo[3][2]);
        ASSERT_EQ(vec.size(), r.nItems) << "kind " << r.ulKind;
        if (r.pchFirst)
        {
            EXPECT_EQ(vec[0], r.pchFirst) << "kind " << r.ulKind;
        }
    }
    // Lists other than 5 and 6, rows and slots past the arrays, and slots never built are ignored.
    p.vFillSourceCombo(7, 0, 0, 0);
    p.vFillSourceCombo(5, 8, 0, 0);
    p.vFillSourceCombo(6, 0, 5, 0);
    EXPECT_EQ(p.m_pcOutputSourceCombo[0][0]->m_vecItems.size(), 8u);
}

TEST_F(RZ8PanelTest, EQCurveListsFollowTheBandsTheDeviceReports)
{
    CRZ8ControlPanel& p = panel();
    // Three own bands added to output 2 (channel 10): each goes ahead of the crossover curves.
    for (int32_t k = 0; k < 3; ++k)
        vCommand(1003, 10, -1, 1);
    CRZ8PEQControl* pcGraph = p.m_pcPEQGraph[10];
    auto vExpectOrder = [&](const char* pchWhen)
    {
        ASSERT_EQ(pcGraph->nGetCurveCount(), 5u) << pchWhen;
        ASSERT_EQ(p.m_pcEQThumbButton[10]->nGetCurveCount(), 5u) << pchWhen;
        for (uint32_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(pcGraph->pcGetCurve(i)->m_pcProcObj, m_pcDevice->pcFindChannelFilter(10, -2, i))
                << pchWhen << ": curve " << i;
            EXPECT_EQ(p.m_pcEQThumbButton[10]->pcGetCurve(i)->m_pcProcObj,
                      pcGraph->pcGetCurve(i)->m_pcProcObj)
                << pchWhen << ": thumbnail curve " << i;
        }
    };
    vExpectOrder("added");
    p.vClearEQCurves(10);
    EXPECT_EQ(pcGraph->nGetCurveCount(), 0u);
    p.vRebuildEQCurves(10);
    vExpectOrder("rebuilt");
    p.vRemoveBandCurves(10);
    EXPECT_EQ(pcGraph->nGetCurveCount(), 2u) << "the crossovers stay";

    // An input without bands rebuilds to its high-pass alone; channel 16 is no channel.
    p.vClearEQCurves(5);
    p.vRebuildEQCurves(5);
    ASSERT_EQ(p.m_pcPEQGraph[5]->nGetCurveCount(), 1u);
    EXPECT_EQ(p.m_pcPEQGraph[5]->pcGetCurve(0)->m_pcProcObj, m_pcDevice->pcFindChannelFilter(5, -2, 0));
    p.vRebuildEQCurves(16);
    p.vClearEQCurves(16);
}

// A panel opened on settings that already hold own bands (a system file, a unit read) draws those
// bands and the channel's crossovers, in the order the rebuild gives them.
TEST_F(RZ8PanelTest, APanelOpenedOnOwnBandsDrawsThemAndTheCrossovers)
{
    auto* d = new CRZ8Device(m_pcCore.get(), lModel(), 98, CXPString("From the file"));
    auto vOwn = [](CFilterDynObj& b, uint8_t ucIndex)
    {
        b.vSetGroupId(FILTER_GROUP_CHANNEL);
        b.vSetBandIndex(ucIndex);
    };
    vOwn(d->m_cCurrentChannels.m_acInputs[2].m_acBands[0], 0);
    vOwn(d->m_cCurrentChannels.m_acOutputs[1].m_acBands[0], 0);
    vOwn(d->m_cCurrentChannels.m_acOutputs[1].m_acBands[1], 1);
    m_pcCore->vAddDevice(d, 0, false);
    d->vBuildControlPanel();
    auto& p = *static_cast<CRZ8ControlPanel*>(d->pcGetControlPanel());
    struct SChannel
    {
        uint32_t ulChannel;
        uint32_t ulCurves; // own bands, then the high-pass (and an output's low-pass)
    };
    for (const SChannel& c : {SChannel{2, 2}, SChannel{9, 4}, SChannel{3, 1}, SChannel{10, 2}})
    {
        auto vExpect = [&](const auto* pcGraph, const char* pchWhich)
        {
            ASSERT_EQ(pcGraph->nGetCurveCount(), c.ulCurves) << pchWhich << " of channel " << c.ulChannel;
            for (uint32_t i = 0; i < c.ulCurves; ++i)
                EXPECT_EQ(pcGraph->pcGetCurve(i)->m_pcProcObj, d->pcFindChannelFilter(c.ulChannel, -2, i))
                    << pchWhich << " of channel " << c.ulChannel << ", curve " << i;
        };
        vExpect(p.m_pcPEQGraph[c.ulChannel], "graph");
        vExpect(p.m_pcEQThumbButton[c.ulChannel], "thumbnail");
    }
    EXPECT_EQ(p.m_pcPEQGraph[2]->pcGetCurve(1)->m_pcProcObj,
              &d->m_cCurrentChannels.m_acInputs[2].m_cHighPass);
}

TEST_F(RZ8PanelTest, SelectingAnOwnBandPointsTheEditorAndCrossoversPastTheOwnBands)
{
    CRZ8ControlPanel& p = panel();
    const int32_t d = id();
    vCommand(1003, 9, -1, 1);
    vCommand(1003, 9, -1, 1);
    p.vSelectPEQBand(9, 1, -2);
    EXPECT_TRUE(bInputPageRefs({
        {"remove band", p.m_pcOutputRemoveBandButton[1], {d, -1, 0, 1004, 9, 1}},
        {"band type", p.m_pcOutputBandTypeIndicator[1], {d, 9, 3, 4, 1, -2}},
        {"band gain", p.m_pcOutputBandGainText[1], {d, 9, 3, 1, 1, -2}},
        {"band frequency", p.m_pcOutputBandFreqText[1], {d, 9, 3, 2, 1, -2}},
        {"band Q", p.m_pcOutputBandQText[1], {d, 9, 3, 3, 1, -2}},
        {"band bypass", p.m_pcOutputBandBypassButton[1], {d, 9, 3, 5, 1, -2}},
        {"high-pass type", p.m_pcOutputHPFTypeButton[1], {d, 9, 3, 4, 2, -2}},
        {"high-pass frequency", p.m_pcOutputHPFFreqText[1], {d, 9, 3, 2, 2, -2}},
        {"low-pass type", p.m_pcOutputLPFTypeButton[1], {d, 9, 3, 4, 3, -2}},
        {"low-pass frequency", p.m_pcOutputLPFFreqText[1], {d, 9, 3, 2, 3, -2}},
        {"low-pass bypass", p.m_pcOutputLPFBypassButton[1], {d, 9, 3, 5, 3, -2}},
    }));
    p.vSelectPEQBand(2, -1, -2);
    EXPECT_TRUE(bInputPageRefs({
        {"input band gain", p.m_pcInputBandGainText[2], {d, 2, 3, 1, -1, -2}},
        {"input high-pass type", p.m_pcInputHPFTypeButton[2], {d, 2, 3, 4, 0, 0}},
        {"input high-pass bypass", p.m_pcInputHPFBypassButton[2], {d, 2, 3, 5, 0, 0}},
    }));
    // Mode -1 stores the selection and leaves every reference alone.
    p.vSelectPEQBand(9, 0, -1);
    EXPECT_EQ(p.nGetSelectedBand(), 0);
    EXPECT_EQ(p.m_pcOutputBandGainText[1]->cGetParamRef().ulExData1, 1);
}

TEST_F(RZ8PanelTest, OwnerFilterCurvesComeAndGoByGroup)
{
    CRZ8ControlPanel& p = panel();
    // A band of output 0 handed to system group 3 by hand, as a group report places it.
    CRZ8ChannelSet* pcSet = m_pcDevice->pcGetChannelSet(0);
    CFilterDynObj& b = pcSet->m_acOutputs[0].m_acBands[7];
    b.vSetGroupId(3);
    b.vSetBandIndex(0);
    p.vAddOwnerFilterCurve(0, 0, 3);
    p.vAddOwnerFilterCurve(0, 0, 4); // no band of group 4
    p.vAddOwnerFilterCurve(9, 0, 3); // no output 9
    ASSERT_EQ(p.m_pcPEQGraph[8]->nGetGroupCurveCount(), 1u);
    p.vRemoveOwnerFilterCurve(0, 0, 4);
    EXPECT_EQ(p.m_pcPEQGraph[8]->nGetGroupCurveCount(), 1u) << "another group's band stays";
    p.vRemoveOwnerFilterCurve(0, 0, 3);
    EXPECT_EQ(p.m_pcPEQGraph[8]->nGetGroupCurveCount(), 0u);
    p.vAddOwnerFilterCurve(0, 0, 3);
    p.vRemoveOwnerFilterCurves(0, 3);
    EXPECT_EQ(p.m_pcPEQGraph[8]->nGetGroupCurveCount(), 0u);
}

TEST_F(RZ8PanelTest, SourceRowsAndDynamicEQPageStandAtTheirDesignPlaces)
{
    CRZ8ControlPanel& p = panel();
    struct SRect
    {
        const char* pchName;
        CBaseControl* pc;
        std::array<int32_t, 4> a;
    };
    struct SSize
    {
        int32_t w, h;
        std::vector<SRect> vecRects;
    };
    // Worked out from the design: s = min(sx, sy); at 840 x 1362 only the sy terms grow, at
    // 1680 x 681 only the sx terms.
    const SSize aSizes[] = {
        {840,
         681,
         {{"input kind 0", p.m_pcInputSourceTypeCombo[0][0], {48, 499, 148, 514}},
          {"input source 0", p.m_pcInputSourceCombo[0][0], {48, 520, 148, 535}},
          {"input knob 0", p.m_pcInputSourceGainKnob[0][0], {172, 502, 202, 532}},
          {"input gain 0", p.m_pcInputSourceGainText[0][0], {220, 514, 272, 529}},
          {"input kind 3", p.m_pcInputSourceTypeCombo[5][3], {48, 634, 148, 649}},
          {"input knob 3", p.m_pcInputSourceGainKnob[5][3], {172, 637, 202, 667}},
          {"output knob 0", p.m_pcOutputSourceGainKnob[2][0], {172, 502, 202, 532}},
          {"output gain 0", p.m_pcOutputSourceGainText[2][0], {220, 514, 272, 529}},
          {"DEQ graph", p.m_pcDEQGraph, {6, 110, 585, 459}},
          {"DEQ mode", p.m_pcDEQModeCombo, {625, 180, 745, 195}},
          {"DEQ type", p.m_pcDEQTypeButton, {715, 125, 745, 155}},
          {"DEQ threshold", p.m_pcDEQThresholdText, {625, 215, 680, 230}},
          {"DEQ ratio", p.m_pcDEQRatioText, {625, 305, 680, 320}},
          {"DEQ gain", p.m_pcDEQGainText, {690, 215, 745, 230}},
          {"DEQ Q", p.m_pcDEQQText, {690, 275, 745, 290}},
          {"DEQ bypass", p.m_pcDEQBypassButton, {690, 303, 740, 323}},
          {"DEQ compressor", p.m_pcDEQCompGraph, {635, 335, 735, 435}}}},
        {840,
         1362,
         {{"input kind 0", p.m_pcInputSourceTypeCombo[0][0], {48, 1023, 148, 1038}},
          {"input source 0", p.m_pcInputSourceCombo[0][0], {48, 1044, 148, 1059}},
          {"input knob 0", p.m_pcInputSourceGainKnob[0][0], {172, 1029, 196, 1053}},
          {"input gain 0", p.m_pcInputSourceGainText[0][0], {214, 1041, 266, 1056}},
          {"output gain 0", p.m_pcOutputSourceGainText[2][0], {220, 1041, 272, 1056}},
          {"DEQ graph", p.m_pcDEQGraph, {6, 110, 585, 924}},
          {"DEQ mode", p.m_pcDEQModeCombo, {625, 250, 745, 265}},
          {"DEQ type", p.m_pcDEQTypeButton, {715, 155, 745, 185}},
          {"DEQ threshold", p.m_pcDEQThresholdText, {625, 430, 680, 445}},
          {"DEQ ratio", p.m_pcDEQRatioText, {625, 610, 680, 625}},
          {"DEQ bypass", p.m_pcDEQBypassButton, {690, 608, 740, 628}},
          {"DEQ compressor", p.m_pcDEQCompGraph, {635, 720, 735, 820}}}},
        {1680,
         681,
         {{"input kind 0", p.m_pcInputSourceTypeCombo[0][0], {96, 499, 296, 514}},
          {"input knob 0", p.m_pcInputSourceGainKnob[0][0], {344, 502, 374, 532}},
          {"input gain 0", p.m_pcInputSourceGainText[0][0], {410, 514, 462, 529}},
          {"DEQ graph", p.m_pcDEQGraph, {6, 110, 1195, 459}},
          {"DEQ mode", p.m_pcDEQModeCombo, {1310, 180, 1430, 195}},
          {"DEQ gain", p.m_pcDEQGainText, {1375, 215, 1430, 230}},
          {"DEQ compressor", p.m_pcDEQCompGraph, {1320, 335, 1420, 435}}}},
    };
    for (const SSize& z : aSizes)
    {
        vResize(z.w, z.h);
        for (const SRect& r : z.vecRects)
            EXPECT_TRUE(bRectIs(r.pc->m_cRect, r.a[0], r.a[1], r.a[2], r.a[3]))
                << r.pchName << " at " << z.w << " x " << z.h;
    }
}
