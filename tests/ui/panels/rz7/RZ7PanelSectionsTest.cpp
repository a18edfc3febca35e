// The controls of the RZ7 panel's EQ, DEQ, matrix, network-output, system and preset views: the
// references they edit, their sizes, the items of their lists, the curves of the EQ graphs, what the
// model and the brand change.

#include "RZ7PanelTestSupport.h"

#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace rz7panel;

namespace
{
::testing::AssertionResult bRefIs(const CBaseControl* pc, const ParamRef& r)
{
    // The null test comes first because a control that was not built must become a named failure
    // in the table loop; reading m_cParamRef through it would end the whole run instead.
    if (!pc)
        return ::testing::AssertionFailure() << "no control";
    const ParamRef& g = pc->m_cParamRef;
    if (g.ulDeviceId == r.ulDeviceId && g.ulChIdx == r.ulChIdx && g.ulObj == r.ulObj &&
        g.ulMthd == r.ulMthd && g.ulExData1 == r.ulExData1 && g.ulExData2 == r.ulExData2)
        return ::testing::AssertionSuccess();
    // The message gives the six fields the control really holds, in the order in which the tables
    // write them, so it can be laid beside the expected row. The expected values are not printed.
    return ::testing::AssertionFailure()
           << "ref is {" << g.ulDeviceId << ", " << g.ulChIdx << ", " << g.ulObj << ", " << g.ulMthd << ", "
           << g.ulExData1 << ", " << g.ulExData2 << "}";
}

// Pairs each item's text with the value at the same index, so one comparison checks captions,
// values and order together. A null combo box yields an empty list, which then differs from the
// expected items instead of crashing. The loop is bounded by m_vecItems alone, so m_vecValues must
// hold at least as many entries.
std::vector<std::pair<std::string, int32_t>> vecItems(const CComboBoxControl* pc)
{
    std::vector<std::pair<std::string, int32_t>> vec;
    for (size_t i = 0; pc && i < pc->m_vecItems.size(); ++i)
        vec.emplace_back(pc->m_vecItems[i].sGetString(), pc->m_vecValues[i]);
    return vec;
}

} // namespace

// Picks sample controls out of the panel's arrays and compares the complete reference of each with
// a literal one. The samples favour the far ends of the arrays (band 7, band 15, output 7), where
// an offset that is wrong by one would show.
TEST_F(RZ7PanelTest, SectionControlsEditTheirReferences)
{
    CRZ7ControlPanel& p = panel();
    // The device's own ID leads each reference. In the matrix rows it appears a second time, as
    // the first extra value, next to the index of the matrix row.
    const int32_t D = id();
    struct SCase
    {
        const char* pszName;
        const CBaseControl* pc;
        // Fields in order: device, channel, object, method, first and second extra value. Channel
        // -1 marks references not tied to a channel; Force Flat is one of these and carries its
        // channel in the first extra value instead, so input 3 gives {D, -1, 0, 35, 3, 0}, while
        // the bypass of all bands keeps channel 3 and has object -1.
        ParamRef r;
    };
    // Outputs follow the eight inputs in the channel numbering: output 1 is channel 9 and output 7
    // is channel 15. The first extra value of a filter is its index in the channel: input bands 0
    // to 7 with the high-pass at 8, output bands 0 to 15 with the high-pass at 16 and the low-pass
    // at 17. A matrix knob [3][5] belongs to the output's channel, 8 + 5 = 13, and names input 3
    // in the second extra value.
    const SCase aCases[] = {
        {"input graph", p.m_apcInPEQGraph[3], {D, 3, 3, 99, 0, 0}},
        {"input bypass all", p.m_apcInEQBypassButton[3], {D, 3, -1, 34, 0, 0}},
        {"input force flat", p.m_apcInForceFlatButton[3], {D, -1, 0, 35, 3, 0}},
        {"input band type", p.m_apcInBandTypeButton[2][7], {D, 2, 3, 4, 7, 0}},
        {"input band gain", p.m_apcInBandGainText[2][7], {D, 2, 3, 1, 7, 0}},
        {"input band freq", p.m_apcInBandFreqText[2][7], {D, 2, 3, 2, 7, 0}},
        {"input band Q", p.m_apcInBandQText[2][7], {D, 2, 3, 3, 7, 0}},
        {"input band bypass", p.m_apcInBandBypassButton[2][7], {D, 2, 3, 5, 7, 0}},
        {"input HPF type", p.m_apcInHPFTypeButton[7], {D, 7, 3, 4, 8, 0}},
        {"input HPF freq", p.m_apcInHPFFreqText[7], {D, 7, 3, 2, 8, 0}},
        {"input HPF bypass", p.m_apcInHPFBypassButton[7], {D, 7, 3, 5, 8, 0}},
        {"output graph", p.m_apcOutPEQGraph[1], {D, 9, 3, 99, 0, 0}},
        {"output force flat", p.m_apcOutForceFlatButton[1], {D, -1, 0, 35, 9, 0}},
        {"output second gain", p.m_apcOutEQGainText[1], {D, 9, 13, 0, 0, 0}},
        {"output band bypass", p.m_apcOutBandBypassButton[1][15], {D, 9, 3, 5, 15, 0}},
        {"output band freq", p.m_apcOutBandFreqText[1][15], {D, 9, 3, 2, 15, 0}},
        {"output LPF type", p.m_apcOutLPFTypeButton[7], {D, 15, 3, 4, 17, 0}},
        {"output HPF freq", p.m_apcOutHPFFreqText[7], {D, 15, 3, 2, 16, 0}},
        {"output LPF bypass", p.m_apcOutLPFBypassButton[7], {D, 15, 3, 5, 17, 0}},
        {"DEQ graph", p.m_pcDEQGraph, {D, 0, 6, 5, 0, 0}},
        {"DEQ ratio", p.m_apcDEQRatioText[1], {D, 0, 6, 6, 1, 0}},
        {"DEQ enable", p.m_apcDEQEnableButton[1], {D, 0, 6, 11, 1, 0}},
        {"DEQ comp graph", p.m_apcDEQCompGraph[0], {D, 0, 6, 0, 0, 0}},
        {"matrix knob", p.m_apcMatrixKnob[3][5], {D, 13, 1, 0, D, 3}},
        {"matrix text", p.m_apcMatrixText[3][5], {D, 13, 1, 0, D, 3}},
        {"network matrix knob", p.m_apcNetMatrixKnob[7][0], {D, 8, 12, 0, D, 7}},
        {"network out check 1", p.m_apcNetOutOption1Check[5], {D, -1, 0, 41, 1, 5}},
        {"network out check 4", p.m_apcNetOutOption4Check[5], {D, -1, 0, 41, 4, 5}},
        {"network out source", p.m_apcNetOutSourceCombo[5], {D, -1, 0, 40, 5, 0}},
        {"upgrade", p.m_pcUpgradeFirmwareButton, {D, -1, 0, 11, 0, 0}},
        {"factory reset", p.m_pcFactoryResetButton, {D, -1, 0, 50, 0, 0}},
        {"firmware images", p.m_pcGetFirmwareImagesButton, {D, -1, 0, 52, 0, 0}},
        {"lock", p.m_pcLockButton, {D, -1, 0, 32, 0, 0}},
        {"GPIO mode", p.m_apcGPIOModeCombo[2], {D, -1, 0, 36, 2, 0}},
        {"GPIO preset", p.m_apcGPIOPresetCombo[2], {D, -1, 0, 42, 2, 0}},
        {"failover", p.m_pcDanteFailoverCheck, {D, -1, 0, 38, 0, 0}},
        {"advanced", p.m_pcAdvancedButton, {D, -1, 0, 45, 0, 0}},
        {"DHCP", p.m_pcDHCPCheck, {D, -1, 0, 46, 0, 0}},
        {"IP", p.m_pcIPAddressText, {D, -1, 0, 47, 0, 0}},
        {"prefix", p.m_pcPrefixText, {D, -1, 0, 48, 0, 0}},
        {"store", p.m_pcStorePresetButton, {D, -1, 0, 13, 0, 0}},
        {"rename", p.m_pcRenamePresetButton, {D, -1, 0, 16, 0, 0}},
        {"save preset", p.m_pcSavePresetButton, {D, -1, 0, 25, 0, 0}},
        {"reset settings", p.m_pcResetSettingsButton, {D, -1, 0, 26, 0, 0}},
        {"open library", p.m_pcOpenLibraryButton, {D, -1, 0, 29, 0, 0}},
        {"save library", p.m_pcSaveLibraryButton, {D, -1, 0, 28, 0, 0}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // tells which control differed.
    for (const SCase& c : aCases)
        EXPECT_TRUE(bRefIs(c.pc, c.r)) << c.pszName;
}

// Compares whole lists, so an added, missing or reordered item fails as well as a changed value.
// Values are not positions: on contacts 1 to 3 the preset recall is the second item but still has
// value 3, as on contact 0.
TEST_F(RZ7PanelTest, ListsCarryTheirValuesAndTheFirstContactAloneMutesOnAlarm)
{
    using Items = std::vector<std::pair<std::string, int32_t>>;
    CRZ7ControlPanel& p = panel();
    EXPECT_EQ(vecItems(p.m_apcGPIOModeCombo[0]), (Items{{"Disabled", 0},
                                                        {"Fire Alarm Mute Contact Closed", 1},
                                                        {"Fire Alarm Mute Contact Open", 2},
                                                        {"Preset Recall Contact Closed", 3}}));
    for (uint32_t g = 1; g < 4; ++g)
        EXPECT_EQ(vecItems(p.m_apcGPIOModeCombo[g]),
                  (Items{{"Disabled", 0}, {"Preset Recall Contact Closed", 3}}))
            << g;
    Items vecPresets, vecSources;
    // Captions count from one and values from zero: the first preset is {"1", 0} and the last
    // {"10", 9}. The network sources below follow the same rule up to {"8", 7}.
    for (int32_t n = 0; n < 10; ++n)
        vecPresets.emplace_back(std::to_string(n + 1), n);
    for (int32_t n = 0; n < 8; ++n)
        vecSources.emplace_back(std::to_string(n + 1), n);
    for (uint32_t g = 0; g < 4; ++g)
        EXPECT_EQ(vecItems(p.m_apcGPIOPresetCombo[g]), vecPresets) << g;
    for (uint32_t n = 0; n < 8; ++n)
        EXPECT_EQ(vecItems(p.m_apcNetOutSourceCombo[n]), vecSources) << n;
    // The mode values are single bits, 1, 2, 4 and 8, so the third item has value 4 and not its
    // position.
    EXPECT_EQ(vecItems(p.m_apcDEQModeCombo[1]),
              (Items{{"Boost Above", 1}, {"Cut Above", 2}, {"Boost Below", 4}, {"Cut Below", 8}}));
    // The captions of the system and preset buttons.
    EXPECT_EQ(p.m_pcFactoryResetButton->m_strCaption.sGetString(), "Factory Reset Firmware");
    EXPECT_EQ(p.m_pcDanteFailoverCheck->m_strCaption.sGetString(), "Dante Input Failover to Analogue");
    EXPECT_EQ(p.m_pcResetSettingsButton->m_strCaption.sGetString(), "Reset Current Settings to Default");
    EXPECT_EQ(p.m_apcInForceFlatButton[0]->m_strCaption.sGetString(), "Force Flat");
}

// Two separate lists are checked: the curves a graph draws for its own channel's filters, and the
// overlay list pointing to the graphs of other channels on the same side. With eight channels a
// side, each overlay list has 8 - 1 = 7 entries.
TEST_F(RZ7PanelTest, EachEQGraphDrawsItsChannelsFiltersAndItsSidesOtherGraphs)
{
    CRZ7ControlPanel& p = panel();
    for (uint32_t in = 0; in < 8; ++in)
    {
        EXPECT_EQ(p.m_apcInPEQGraph[in]->nGetCurveCount(), 9u) << in; // eight bands and the high-pass
        // The thumbnail buttons are indexed by channel, inputs at 0 to 7 and outputs from 8, and
        // must have as many curves as the large graph of the same channel.
        EXPECT_EQ(p.m_apcEQThumbButton[in]->nGetCurveCount(), 9u) << in;
        EXPECT_EQ(p.m_apcInPEQGraph[in]->m_vecOverlayGraphs.size(), 7u) << in;
    }
    for (uint32_t out = 0; out < 8; ++out)
    {
        EXPECT_EQ(p.m_apcOutPEQGraph[out]->nGetCurveCount(), 18u) << out; // sixteen bands, high- and low-pass
        EXPECT_EQ(p.m_apcEQThumbButton[8 + out]->nGetCurveCount(), 18u) << out;
        const auto& vec = p.m_apcOutPEQGraph[out]->m_vecOverlayGraphs;
        EXPECT_EQ(vec.size(), 7u) << out;
        // The entries are pointers, so counting finds the very same graph object. A graph must not
        // be in its own overlay list, and the loop below rules out the input graphs.
        EXPECT_EQ(std::count(vec.begin(), vec.end(), p.m_apcOutPEQGraph[out]), 0) << out;
        for (uint32_t in = 0; in < 8; ++in)
            EXPECT_EQ(std::count(vec.begin(), vec.end(), p.m_apcInPEQGraph[in]), 0) << out;
    }
}

// The model's input count limits the matrix rows and the overlays (4 - 1 = 3 for input 0), but not
// the network matrix, which stays 8 by 8, nor the input EQ controls, which exist for all eight
// inputs. The layout test for this model relies on that when it reads the rectangle of input 5's
// gain text.
TEST_F(RZ7LetteredPanelTest, AFourInputModelHasFourMatrixRowsAndEveryInputsEQ)
{
    CRZ7ControlPanel& p = panel();
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t o = 0; o < 8; ++o)
        {
            // Comparing two bools checks both directions at once: row 3 must have its knob and row
            // 4 must have a null pointer.
            EXPECT_EQ(p.m_apcMatrixKnob[i][o] != nullptr, i < 4) << i << " " << o;
            EXPECT_EQ(p.m_apcMatrixText[i][o] != nullptr, i < 4) << i << " " << o;
            EXPECT_NE(p.m_apcNetMatrixKnob[i][o], nullptr) << i << " " << o;
        }
    for (uint32_t in = 0; in < 8; ++in)
    {
        EXPECT_NE(p.m_apcInPEQGraph[in], nullptr) << in;
        EXPECT_NE(p.m_apcInHPFBypassButton[in], nullptr) << in;
    }
    // Only the four inputs the model has see each other's curves.
    EXPECT_EQ(p.m_apcInPEQGraph[0]->m_vecOverlayGraphs.size(), 3u);
}

// Builds a panel for two models of each brand and compares styles and colours with literals, so a
// model code sorted under the wrong brand shows up in several checks.
TEST_F(RZ7PanelTest, TheBrandChoosesTypeStylesAndGraphColours)
{
    struct SCase
    {
        int32_t lModel;
        // Expected m_ulStyle of the type buttons. The band and high-pass values hold for inputs
        // and outputs alike; the low-pass is checked on outputs alone.
        uint32_t ulBand, ulHighPass, ulLowPass, ulDEQ;
        // Expected ARGB colours: the input graph's background, the output graph's phase curve and
        // the DEQ graph's background. In these rows the DEQ background equals the input graph's.
        uint32_t ulFirst, ulThird, ulDEQFirst;
    };
    // The maker's (501, 508), OKT (511, 521) and WEN (506, 525) units.
    const SCase aCases[] = {
        {501, 0x2000, 0xA000, 0xC000, 0x6000, 0xFF006D85, 0xFF009CBE, 0xFF006D85},
        {508, 0x2000, 0xA000, 0xC000, 0x6000, 0xFF006D85, 0xFF009CBE, 0xFF006D85},
        {511, 0x1000, 0x3000, 0x5000, 0x5000, 0xFF60123A, 0xFF811B50, 0xFF60123A},
        {521, 0x1000, 0x3000, 0x5000, 0x5000, 0xFF60123A, 0xFF811B50, 0xFF60123A},
        {506, 0x2000, 0xA000, 0xC000, 0x6000, 0xFF4B514B, 0xFF8BA18B, 0xFF4B514B},
        {525, 0x2000, 0xA000, 0xC000, 0x6000, 0xFF4B514B, 0xFF8BA18B, 0xFF4B514B},
    };
    for (const SCase& c : aCases)
    {
        // Each row adds a device of its own, so the panel the fixture made plays no part here. The
        // cast below is unchecked and needs a model whose panel is a CRZ7ControlPanel.
        CRZ7Device* pcDevice = pcAdd(c.lModel);
        auto& p = *static_cast<CRZ7ControlPanel*>(pcDevice->pcGetControlPanel());
        EXPECT_EQ(p.m_apcInBandTypeButton[0][0]->m_ulStyle, c.ulBand) << c.lModel;
        EXPECT_EQ(p.m_apcOutBandTypeButton[0][15]->m_ulStyle, c.ulBand) << c.lModel;
        EXPECT_EQ(p.m_apcInHPFTypeButton[0]->m_ulStyle, c.ulHighPass) << c.lModel;
        EXPECT_EQ(p.m_apcOutHPFTypeButton[0]->m_ulStyle, c.ulHighPass) << c.lModel;
        EXPECT_EQ(p.m_apcOutLPFTypeButton[0]->m_ulStyle, c.ulLowPass) << c.lModel;
        EXPECT_EQ(p.m_apcDEQTypeButton[1]->m_ulStyle, c.ulDEQ) << c.lModel;
        EXPECT_EQ(p.m_apcInPEQGraph[0]->m_cBackgroundColour, CXPColour(c.ulFirst)) << c.lModel;
        EXPECT_EQ(p.m_apcOutPEQGraph[7]->m_cPhaseColour, CXPColour(c.ulThird)) << c.lModel;
        // The sum curve has one colour for every model in the table, hence a literal here and no
        // column. The selected area is compared with the panel's own background colour instead, so
        // it follows the brand without a literal.
        EXPECT_EQ(p.m_apcOutPEQGraph[7]->m_cSumColour, CXPColour(0xFFD0D0D0)) << c.lModel;
        EXPECT_EQ(p.m_apcOutPEQGraph[7]->m_cSelectedAreaColour, CXPColour(p.ulGetBackgroundColour()))
            << c.lModel;
        EXPECT_EQ(p.m_pcDEQGraph->m_cBackgroundColour, CXPColour(c.ulDEQFirst)) << c.lModel;
        EXPECT_EQ(p.m_pcDEQGraph->m_cSelectionColour, CXPColour(p.ulGetBackgroundColour())) << c.lModel;
        // Force Flat shows the brand's "on" face on OKT units only.
        EXPECT_EQ(p.m_apcInForceFlatButton[0]->m_pOnImage != nullptr, pcDevice->bIsOKTDevice()) << c.lModel;
    }
}
