// Layout of the RZ7 panel's EQ, DEQ, matrix, network, preset and system views: the worked rectangles
// at 1400 x 900, and at 1000 x 1000 and on a four-input model the same rules worked out again (band
// columns (W - 12) / 9 and / 18, DEQ blocks (W - 20) / 2, matrix columns (W - 120) / outputs).

#include "RZ7PanelTestSupport.h"

#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <cstdlib>

using namespace rz7panel;

namespace
{
struct SRect
{
    const char* pszName;
    const CBaseControl* pc;
    int32_t l, t, r, b;
};

void vExpectRects(const std::vector<SRect>& vec)
{
    for (const SRect& s : vec)
    {
        ASSERT_NE(s.pc, nullptr) << s.pszName;
        EXPECT_TRUE(bRectIs(s.pc->m_cRect, s.l, s.t, s.r, s.b)) << s.pszName;
    }
}
} // namespace

TEST_F(RZ7PanelTest, TheWorkedRectanglesAt1400By900)
{
    vResize(1400, 900);
    CRZ7ControlPanel& p = panel();
    ASSERT_EQ(p.m_cViewSize.x, 1400);
    ASSERT_EQ(p.m_cViewSize.y, 900);
    vExpectRects({
        // Selection row: N = 16, the first input at 1400 - 480 - 11, the outputs after a gap of 15.
        {"select input 0", p.m_apcChannelSelectButton[0], 909, 74, 934, 94},
        {"select input 7", p.m_apcChannelSelectButton[7], 1119, 74, 1144, 94},
        {"select output 0", p.m_apcChannelSelectButton[8], 1159, 74, 1184, 94},
        {"select output 7", p.m_apcChannelSelectButton[15], 1369, 74, 1394, 94},
        {"channel title", p.m_apcChannelTitleText[5], 16, 71, 889, 97},
        // EQ: C9 = 154, C18 = 77.
        {"input graph", p.m_apcInPEQGraph[2], 6, 110, 1394, 694},
        {"input bypass all", p.m_apcInEQBypassButton[2], 1338, 698, 1388, 718},
        {"input force flat", p.m_apcInForceFlatButton[2], 12, 698, 72, 718},
        {"input band 0 type", p.m_apcInBandTypeButton[0][0], 222, 748, 252, 778},
        {"input band 0 gain", p.m_apcInBandGainText[0][0], 175, 791, 299, 806},
        {"input band 0 Q", p.m_apcInBandQText[0][0], 175, 819, 299, 834},
        {"input band 0 freq", p.m_apcInBandFreqText[0][0], 175, 847, 299, 862},
        {"input band 0 bypass", p.m_apcInBandBypassButton[0][0], 212, 865, 262, 885},
        {"input band 7 type", p.m_apcInBandTypeButton[0][7], 1300, 748, 1330, 778},
        {"input HPF type", p.m_apcInHPFTypeButton[0], 53, 774, 113, 834},
        {"input HPF freq", p.m_apcInHPFFreqText[0], 21, 847, 145, 862},
        {"input HPF bypass", p.m_apcInHPFBypassButton[0], 58, 865, 108, 885},
        {"output band 0 gain", p.m_apcOutBandGainText[0][0], 88, 791, 155, 806},
        {"output band 0 bypass", p.m_apcOutBandBypassButton[0][0], 104, 865, 138, 888},
        {"output band 15 type", p.m_apcOutBandTypeButton[3][15], 1261, 748, 1291, 778},
        {"output HPF type", p.m_apcOutHPFTypeButton[3], 25, 780, 63, 820},
        {"output LPF type", p.m_apcOutLPFTypeButton[3], 1334, 780, 1372, 820},
        {"output LPF freq", p.m_apcOutLPFFreqText[3], 1320, 847, 1387, 862},
        {"output LPF bypass", p.m_apcOutLPFBypassButton[3], 1336, 865, 1370, 888},
        // DEQ: D = 690, e = 274, f = 140.
        {"DEQ graph", p.m_pcDEQGraph, 6, 110, 1394, 694},
        {"DEQ 0 threshold", p.m_apcDEQThresholdText[0], 26, 785, 294, 800},
        {"DEQ 0 ratio", p.m_apcDEQRatioText[0], 26, 860, 294, 875},
        {"DEQ 0 gain", p.m_apcDEQGainText[0], 306, 785, 574, 800},
        {"DEQ 0 Q", p.m_apcDEQQText[0], 306, 835, 574, 850},
        {"DEQ 0 enable", p.m_apcDEQEnableButton[0], 415, 857, 465, 877},
        {"DEQ 0 type", p.m_apcDEQTypeButton[0], 646, 745, 676, 775},
        {"DEQ 0 comp graph", p.m_apcDEQCompGraph[0], 586, 785, 676, 875},
        {"DEQ 0 mode", p.m_apcDEQModeCombo[0], 32, 755, 146, 770},
        {"DEQ 1 threshold", p.m_apcDEQThresholdText[1], 716, 785, 984, 800},
        {"DEQ 1 mode", p.m_apcDEQModeCombo[1], 722, 755, 836, 770},
        // Matrices: M = 160, rows 66 apart.
        {"matrix knob 0 0", p.m_apcMatrixKnob[0][0], 177, 120, 211, 154},
        {"matrix text 0 0", p.m_apcMatrixText[0][0], 168, 164, 220, 179},
        {"matrix knob 7 7", p.m_apcMatrixKnob[7][7], 1297, 582, 1331, 616},
        {"network knob 7 7", p.m_apcNetMatrixKnob[7][7], 1297, 582, 1331, 616},
        {"network text 3 2", p.m_apcNetMatrixText[3][2], 488, 362, 540, 377},
        // Network outputs: 14 wide checks, rows 30 apart from 150.
        {"net out 1 row 0", p.m_apcNetOutOption1Check[0], 193, 150, 207, 165},
        {"net out 2 row 7", p.m_apcNetOutOption2Check[7], 263, 360, 277, 375},
        {"net out 4 row 3", p.m_apcNetOutOption4Check[3], 333, 240, 347, 255},
        {"net out source row 0", p.m_apcNetOutSourceCombo[0], 405, 150, 455, 165},
        // Presets.
        {"store", p.m_pcStorePresetButton, 12, 100, 72, 120},
        {"recall", p.m_pcRecallPresetButton, 92, 100, 152, 120},
        {"rename", p.m_pcRenamePresetButton, 172, 100, 232, 120},
        {"delete", p.m_pcDeletePresetButton, 252, 100, 312, 120},
        {"save preset", p.m_pcSavePresetButton, 418, 100, 448, 130},
        {"open preset", p.m_pcOpenPresetButton, 468, 100, 498, 130},
        {"reset", p.m_pcResetSettingsButton, 518, 100, 718, 130},
        {"save library", p.m_pcSaveLibraryButton, 418, 186, 448, 216},
        {"open library", p.m_pcOpenLibraryButton, 468, 186, 498, 216},
        {"preset list", p.m_pcPresetList, 12, 200, 312, 880},
        // System.
        {"IP", p.m_pcIPAddressText, 31, 182, 131, 197},
        {"advanced", p.m_pcAdvancedButton, 181, 182, 231, 197},
        {"apply", p.m_pcApplyNetworkButton, 181, 202, 231, 217},
        {"DHCP", p.m_pcDHCPCheck, 56, 200, 66, 210},
        {"prefix", p.m_pcPrefixText, 86, 213, 131, 228},
        {"failover", p.m_pcDanteFailoverCheck, 16, 255, 316, 270},
        {"lock", p.m_pcLockButton, 16, 280, 136, 295},
        {"upgrade", p.m_pcUpgradeFirmwareButton, 16, 305, 136, 320},
        {"factory reset", p.m_pcFactoryResetButton, 16, 330, 136, 345},
        {"firmware images", p.m_pcGetFirmwareImagesButton, 146, 330, 266, 345},
        {"GPIO mode 0", p.m_apcGPIOModeCombo[0], 31, 390, 221, 405},
        {"GPIO mode 3", p.m_apcGPIOModeCombo[3], 31, 480, 221, 495},
        {"GPIO preset 2", p.m_apcGPIOPresetCombo[2], 246, 450, 321, 465},
    });
}

TEST_F(RZ7PanelTest, TheRulesHoldAt1000By1000)
{
    vResize(1000, 1000);
    CRZ7ControlPanel& p = panel();
    // C9 = 109, C18 = 54: band texts 79 and 44 wide.
    EXPECT_EQ(p.m_apcInBandGainText[4][3]->m_cRect.right - p.m_apcInBandGainText[4][3]->m_cRect.left, 79);
    EXPECT_EQ(p.m_apcOutBandQText[4][3]->m_cRect.right - p.m_apcOutBandQText[4][3]->m_cRect.left, 44);
    // D = 490, e = 174, f = 90; M = 110.
    vExpectRects({
        {"select input 0", p.m_apcChannelSelectButton[0], 509, 74, 534, 94},
        {"select output 7", p.m_apcChannelSelectButton[15], 969, 74, 994, 94},
        {"input band 3 gain", p.m_apcInBandGainText[4][3], 457, 891, 536, 906},
        {"input band 3 type", p.m_apcInBandTypeButton[4][3], 481, 848, 511, 878},
        {"output band 3 Q", p.m_apcOutBandQText[4][3], 227, 919, 271, 934},
        {"output band 3 bypass", p.m_apcOutBandBypassButton[4][3], 232, 965, 266, 988},
        {"output LPF type", p.m_apcOutLPFTypeButton[4], 932, 880, 970, 920},
        {"DEQ graph", p.m_pcDEQGraph, 6, 110, 994, 794},
        {"DEQ 1 threshold", p.m_apcDEQThresholdText[1], 516, 885, 684, 900},
        {"DEQ 1 gain", p.m_apcDEQGainText[1], 696, 885, 864, 900},
        {"DEQ 1 enable", p.m_apcDEQEnableButton[1], 755, 957, 805, 977},
        {"DEQ 1 comp graph", p.m_apcDEQCompGraph[1], 876, 885, 966, 975},
        {"matrix knob 2 3", p.m_apcMatrixKnob[2][3], 482, 252, 516, 286},
        {"matrix text 2 3", p.m_apcMatrixText[2][3], 473, 296, 525, 311},
        {"preset list", p.m_pcPresetList, 12, 200, 312, 980},
    });
}

TEST_F(RZ7LetteredPanelTest, AFourInputModelPlacesOnlyItsInputs)
{
    CRZ7ControlPanel& p = panel();
    const CXPRect rMissing = p.m_apcInBandGainText[5][0]->m_cRect;
    vResize(1400, 900);
    // N = 12: the first button at W - 371, the outputs after input 3.
    vExpectRects({
        {"select input 0", p.m_apcChannelSelectButton[0], 1029, 74, 1054, 94},
        {"select input 3", p.m_apcChannelSelectButton[3], 1119, 74, 1144, 94},
        {"select output 0", p.m_apcChannelSelectButton[8], 1159, 74, 1184, 94},
        {"channel title", p.m_apcChannelTitleText[0], 16, 71, 1009, 97},
        {"matrix knob 3 7", p.m_apcMatrixKnob[3][7], 1297, 318, 1331, 352},
        {"network knob 7 0", p.m_apcNetMatrixKnob[7][0], 177, 582, 211, 616},
        // On lettered models the second gain stands in the EQ view's place in every view.
        {"output second gain", p.m_apcOutEQGainText[2], 172, 698, 232, 713},
    });
    // The inputs the model lacks keep what they had.
    EXPECT_TRUE(bRectIs(p.m_apcInBandGainText[5][0]->m_cRect, rMissing.left, rMissing.top, rMissing.right,
                        rMissing.bottom));
}

TEST_F(RZ7PanelTest, AModelWithoutChannelsBuildsItsSectionsAndLaysThemOut)
{
    // A code of the family's range that is no unit: no inputs, no outputs.
    CRZ7Device* pcDevice = pcAdd(502);
    ASSERT_EQ(pcDevice->ulGetNumOutputs(), 0u);
    auto& p = *static_cast<CRZ7ControlPanel*>(pcDevice->pcGetControlPanel());
    for (const auto& [w, h] : {std::pair{1400, 900}, std::pair{1000, 1000}})
    {
        p.vResize(CXPRect{0, 0, w, h});
        EXPECT_EQ(p.m_apcOutPEQGraph[0], nullptr);
        EXPECT_EQ(p.m_apcMatrixKnob[0][0], nullptr);
        // What does not hang on the channel counts is placed as on every model.
        EXPECT_TRUE(bRectIs(p.m_pcStorePresetButton->m_cRect, 12, 100, 72, 120));
        EXPECT_TRUE(
            bRectIs(p.m_apcDEQCompGraph[0]->m_cRect, (w - 20) / 2 - 104, h - 115, (w - 20) / 2 - 14, h - 25));
        EXPECT_TRUE(bRectIs(p.m_apcNetOutSourceCombo[7]->m_cRect, 405, 360, 455, 375));
    }
}

TEST_F(RZ7PanelTest, APanelLaidOutFarBelowItsLeastWidthClosesUpTheDEQColumns)
{
    CRZ7ControlPanel& p = panel();
    // What is left beside the DEQ view's fixed columns is halved into e and f; below the least width
    // nothing is left and both are 0, not a wrapped word whose sums overflow. Rectangles are
    // normalised, so a column that closed up shows its edges swapped back.
    for (const auto& [w, h] : {std::pair{300, 200}, std::pair{20, 20}, std::pair{0, 0}})
    {
        SCOPED_TRACE(w);
        vResize(w, h);
        const int32_t D = (w - 20) / 2;
        const int32_t e = std::max(D - 142, 0) / 2;
        const int32_t f = std::max(D - e - 136, 0) / 2;
        const CXPRect& rThreshold = p.m_apcDEQThresholdText[1]->m_cRect;
        EXPECT_EQ(rThreshold.left, std::min(D + 26, D + e + 20));
        EXPECT_EQ(rThreshold.right, std::max(D + 26, D + e + 20));
        const CXPRect& rGain = p.m_apcDEQGainText[1]->m_cRect;
        EXPECT_EQ(rGain.left, std::min(D + e + 32, 2 * D - 116));
        const CXPRect& rEnable = p.m_apcDEQEnableButton[0]->m_cRect;
        EXPECT_EQ(rEnable.left + rEnable.right, 2 * (e + f + 26));
        // The strip views share what is left among their columns the same way: none is left.
        for (int32_t nView : {CRZ7ControlPanel::VIEW_INPUTS, CRZ7ControlPanel::VIEW_OUTPUTS,
                              CRZ7ControlPanel::VIEW_MIXER, CRZ7ControlPanel::VIEW_MONITOR})
        {
            p.vSwitchView(nView);
            vResize(w, h);
            // A wrapped column width would put the last strip some hundred million pixels out.
            EXPECT_LT(std::abs(p.m_apcFader[15]->m_cRect.right), 10 * std::max(w, 100)) << nView;
        }
        p.vSwitchView(CRZ7ControlPanel::VIEW_INPUTS);
    }
}
