// The RZ7 panel's view switch and the operations the device drives: what each view shows under the
// lock's restriction bits and the model, the selection moved off a barred side, the Tab order of the
// views, the title and brand colours, and the mouse: the channel a right press opens the menu of, the
// library list closed by a click elsewhere.

#include "RZ7PanelTestSupport.h"

#include "core/CoreObjectFactory.h"
#include "devices/rz7/RZ7DevicePresets.h"
#include "model/ModelObjectFactory.h"
#include "model/FilterObj.h"
#include "platform/PanelHostView.h"
#include "support/ReadSettingsCurves.h"
#include "support/RecalledSettingsThumbnail.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace rz7panel;

namespace
{
using P = CRZ7ControlPanel;

class RZ7ViewsTest : public RZ7PanelTest
{
protected:
    // The channels whose menus the right presses opened.
    std::vector<uint32_t> m_vecMenus;
    void vRecordMenus()
    {
        panel().m_fnChannelMenu = [this](uint32_t ulChannel, const CXPPoint&)
        { m_vecMenus.push_back(ulChannel); };
    }
    int32_t lRightPress(int32_t x, int32_t y)
    {
        m_vecMenus.clear();
        vecMouse(MOUSE_RIGHT_DOWN, x, y);
        vecMouse(MOUSE_RIGHT_UP, x, y);
        return m_vecMenus.empty() ? -1 : static_cast<int32_t>(m_vecMenus.back());
    }
};

class RZ7LetteredViewsTest : public RZ7ViewsTest
{
protected:
    int32_t lModel() const override { return 521; }
};

// The Tab order as indexes into a field array, for comparison.
template <size_t N> int32_t nIndexIn(CTextControl* const (&apc)[N], const CBaseControl* pc)
{
    for (size_t n = 0; n < N; ++n)
        if (apc[n] == pc)
            return static_cast<int32_t>(n);
    return -1;
}
} // namespace

TEST_F(RZ7ViewsTest, RightPressesOpenTheMenuOfTheColumnsChannel)
{
    vRecordMenus();
    P& p = panel();
    // 840 x 700: the Inputs and Outputs columns are 828 / 8 = 103 wide, 3 kept clear on each side.
    const struct
    {
        int32_t nView;
        int32_t x, y;
        int32_t lChannel;
    } aCases[] = {
        {P::VIEW_INPUTS, 250, 300, 2},  // column 2: 215 to 311
        {P::VIEW_INPUTS, 212, 300, -1}, // the gap between columns 1 and 2
        {P::VIEW_INPUTS, 215, 300, 2},  // the column's first pixel
        {P::VIEW_INPUTS, 250, 69, -1},  // above the strips
        {P::VIEW_INPUTS, 250, 694, 2},  // the strips' last row
        {P::VIEW_INPUTS, 250, 695, -1}, {P::VIEW_OUTPUTS, 365, 300, 11},   {P::VIEW_MONITOR, 365, 300, -1},
        {P::VIEW_MATRIX, 5, 5, 0},      {P::VIEW_NETWORK_IN, 800, 690, 0}, {P::VIEW_NETWORK_OUT, 400, 400, 0},
        {P::VIEW_PRESETS, 400, 400, 0}, {P::VIEW_SYSTEM, 400, 400, 0},
    };
    for (const auto& k : aCases)
    {
        p.vSwitchView(k.nView);
        EXPECT_EQ(lRightPress(k.x, k.y), k.lChannel) << "view " << k.nView << " at " << k.x << ", " << k.y;
    }
}

TEST_F(RZ7LetteredViewsTest, MixerColumnsPutTheOutputsEightFurtherRight)
{
    vRecordMenus();
    vResize(1400, 900);
    ASSERT_EQ(panel().nGetCurrentView(), P::VIEW_MIXER);
    // w = 1380 / 12 = 115: input 3 from 354 to 463; output 1 (strip 5) from 592 to 701.
    const struct
    {
        int32_t x;
        int32_t lChannel;
    } aCases[] = {{354, 3}, {463, 3}, {470, -1}, {592, 9}, {701, 9}, {591, -1}, {1380, 15}};
    for (const auto& k : aCases)
        EXPECT_EQ(lRightPress(k.x, 400), k.lChannel) << k.x;
}

TEST_F(RZ7ViewsTest, AClickOutsideTheLibraryListClosesIt)
{
    P& p = panel();
    p.vSwitchView(P::VIEW_OUTPUTS);
    const struct
    {
        const char* pszWhere;
        CBaseControl* pcAt; // null: a point clear of both
        bool bStaysOpen;
    } aCases[] = {{"in the list", p.m_pcLibraryView, true}, {"elsewhere", nullptr, false}};
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pszWhere);
        p.vSetLibraryShown(true);
        p.vSwitchView(P::VIEW_OUTPUTS);
        ASSERT_TRUE(p.m_pcLibraryView->bIsVisible());
        m_cPlatform.vClearMessages();
        const CXPRect r = k.pcAt ? k.pcAt->m_cRect : CXPRect{20, 600, 21, 601};
        vecMouse(MOUSE_LEFT_DOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_EQ(p.bIsLibraryShown(), k.bStaysOpen);
        EXPECT_EQ(p.m_pcLibraryView->bIsVisible(), k.bStaysOpen);
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), k.bStaysOpen ? 0u : 1u);
        vecMouse(MOUSE_LEFT_UP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
}

TEST_F(RZ7ViewsTest, ClicksUnderTheGraphsSelectTheBandOfTheirColumn)
{
    P& p = panel();
    vResize(1400, 900);
    // 1400 x 900: the input EQ's columns are 1388 / 9 = 154 wide, the output EQ's 1388 / 18 = 77, the
    // DEQ's blocks 1380 / 2 = 690; 5 kept clear on each side. The graphs end at 694.
    const struct
    {
        int32_t nView;
        uint32_t ulChannel;
        int32_t x, y;
        int32_t nBand; // -1: nothing selected
    } aCases[] = {
        {P::VIEW_EQ, 0, 165, 730, 0},    {P::VIEW_EQ, 0, 309, 730, 0},   {P::VIEW_EQ, 0, 312, 730, -1},
        {P::VIEW_EQ, 0, 100, 730, -1},   {P::VIEW_EQ, 0, 1387, 730, 7},  {P::VIEW_EQ, 0, 1390, 730, -1},
        {P::VIEW_EQ, 0, 200, 719, -1},   {P::VIEW_EQ, 0, 200, 720, 0},   {P::VIEW_EQ, 0, 165, 889, 0},
        {P::VIEW_EQ, 0, 165, 890, -1},   {P::VIEW_EQ, 8, 88, 730, 0},    {P::VIEW_EQ, 8, 155, 730, 0},
        {P::VIEW_EQ, 8, 1310, 730, 15},  {P::VIEW_EQ, 8, 1320, 730, -1}, {P::VIEW_EQ, 8, 50, 730, -1},
        {P::VIEW_DEQ, 0, 11, 730, 0},    {P::VIEW_DEQ, 0, 691, 730, 0},  {P::VIEW_DEQ, 0, 695, 730, -1},
        {P::VIEW_DEQ, 0, 701, 730, 1},   {P::VIEW_DEQ, 0, 1381, 730, 1}, {P::VIEW_DEQ, 0, 300, 718, -1},
        {P::VIEW_DEQ, 0, 300, 719, 0},   {P::VIEW_DEQ, 0, 300, 884, 0},  {P::VIEW_DEQ, 0, 300, 885, -1},
        {P::VIEW_DEQ, 10, 300, 730, -1}, // an output has no dynamic EQ
    };
    for (const auto& k : aCases)
    {
        p.vSwitchView(k.nView);
        p.vSelectChannel(k.ulChannel);
        ASSERT_EQ(p.ulGetSelectedChannel(), k.ulChannel);
        CPEQControl* pcEQ = k.ulChannel < P::MAX_INPUTS ? p.m_apcInPEQGraph[k.ulChannel]
                                                        : p.m_apcOutPEQGraph[k.ulChannel - P::MAX_INPUTS];
        pcEQ->vSetSelectedCurve(-1);
        p.m_pcDEQGraph->vSetSelectedBand(-1);
        const std::vector<CXPRect> vecDirty = vecMouse(MOUSE_LEFT_DOWN, k.x, k.y);
        vecMouse(MOUSE_LEFT_UP, k.x, k.y);
        const int32_t nSelected =
            k.nView == P::VIEW_EQ ? pcEQ->iGetSelectedCurve() : p.m_pcDEQGraph->iGetSelectedBand();
        EXPECT_EQ(nSelected, k.nBand)
            << "view " << k.nView << ", channel " << k.ulChannel << " at " << k.x << ", " << k.y;
        // The graph whose band changed is redrawn.
        const CXPRect rGraph = k.nView == P::VIEW_EQ ? pcEQ->m_cRect : p.m_pcDEQGraph->m_cRect;
        const bool bGraphDirty = std::any_of(vecDirty.begin(), vecDirty.end(),
                                             [&](const CXPRect& r)
                                             {
                                                 return r.left == rGraph.left && r.top == rGraph.top &&
                                                        r.right == rGraph.right && r.bottom == rGraph.bottom;
                                             });
        if (k.nBand >= 0)
            EXPECT_TRUE(bGraphDirty) << "view " << k.nView << " at " << k.x << ", " << k.y;
    }
}
TEST_F(RZ7ViewsTest, TitleAndBrandColoursByModel)
{
    const struct
    {
        int32_t lModel;
        const char* pszTitle;
        uint32_t ulAccent, ulBackground, ulHighlight;
    } aCases[] = {
        {501, "QVL Audio TQW57 - Unit", 0xFF009CBE, 0xFF202020, 0xFF009CBE},
        {508, "QVL Audio TQW57L - Unit", 0xFF009CBE, 0xFF202020, 0xFF009CBE},
        {521, "Unit", 0xFF811B50, 0xFF811B50, 0xFFC12978},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.lModel);
        CRZ7Device cDevice(m_pcCore.get(), k.lModel, 77, CXPString("Unit"));
        cDevice.vBuildControlPanel();
        auto* pc = static_cast<P*>(cDevice.pcGetControlPanel());
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->strGetTitle().sGetString(), k.pszTitle);
        EXPECT_EQ(pc->ulGetAccentColour(), k.ulAccent);
        EXPECT_EQ(pc->ulGetBackgroundColour(), k.ulBackground);
        EXPECT_EQ(pc->ulGetHighlightColour(), k.ulHighlight);
    }
}

TEST_F(RZ7LetteredViewsTest, AFourInputModelShowsItsInputsOnlyOnEveryView)
{
    P& p = panel();
    for (int32_t nView : {P::VIEW_MIXER, P::VIEW_MONITOR, P::VIEW_INPUTS})
    {
        p.vSwitchView(nView);
        for (uint32_t i = 0; i < 8; ++i)
        {
            // The strip lists of the inputs the model has hold views 0 and 37.
            const bool bShown = i < 4;
            EXPECT_EQ(p.m_apcFader[i]->bIsVisible(), bShown) << "view " << nView << " input " << i;
            EXPECT_EQ(p.m_apcChannelNameText[i]->bIsVisible(), bShown) << "view " << nView << " input " << i;
            EXPECT_EQ(p.m_apcCompGraph[i]->bIsVisible(), bShown && nView != P::VIEW_MONITOR)
                << "view " << nView << " input " << i;
        }
    }
    // The lettered model's tabs.
    EXPECT_TRUE(p.m_pcMixerButton->bIsVisible());
    EXPECT_TRUE(p.m_pcMonitorButton->bIsVisible());
    EXPECT_FALSE(p.m_pcInputsButton->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputsButton->bIsVisible());
}

TEST_F(RZ7LetteredViewsTest, RestrictionBitsHideTheirControlsOnTheirViews)
{
    P& p = panel();
    const struct
    {
        uint32_t ulBit;
        int32_t nView;
        CBaseControl* pcHidden;
        CBaseControl* pcKept;
    } aCases[] = {
        {1, P::VIEW_MIXER, p.m_apcFader[0], p.m_apcFader[8]},
        {13, P::VIEW_MIXER, p.m_apcGainText[9], p.m_apcGainText[1]},
        {9, P::VIEW_MIXER, p.m_apcCompGraph[0], p.m_apcMeter[0]},
        {9, P::VIEW_MIXER, p.m_apcCompKneeText[2], p.m_apcDelayText[2]},
        {21, P::VIEW_MONITOR, p.m_apcLimiterThresholdText[3], p.m_apcMonitorGRMeter[3]},
        {3, P::VIEW_MONITOR, p.m_apcMonitorMeter[1], p.m_apcMonitorMeter[9]},
        {25, P::VIEW_MIXER, p.m_apcMuteButton[12], p.m_apcMuteButton[2]},
        {28, P::VIEW_MIXER, p.m_pcRoutingWizardButton, p.m_pcModuleLibraryButton},
        {5, P::VIEW_MIXER, p.m_pcDEQButton, p.m_pcMatrixButton},
        {11, P::VIEW_SYSTEM, p.m_pcMatrixButton, p.m_pcDEQButton},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE("bit " + std::to_string(k.ulBit) + " view " + std::to_string(k.nView));
        vRestrict(0);
        p.vSwitchView(k.nView);
        EXPECT_TRUE(k.pcHidden->bIsVisible());
        vRestrict(1u << k.ulBit);
        p.vSwitchView(k.nView);
        EXPECT_FALSE(k.pcHidden->bIsVisible());
        EXPECT_TRUE(k.pcKept->bIsVisible());
    }
    // The EQ tab goes only when both EQ bits are set.
    vRestrict(1u << 15);
    p.vSwitchView(P::VIEW_MIXER);
    EXPECT_TRUE(p.m_pcEQButton->bIsVisible());
    vRestrict((1u << 3) | (1u << 15));
    p.vSwitchView(P::VIEW_MIXER);
    EXPECT_FALSE(p.m_pcEQButton->bIsVisible());
    // Unlocked, every bit is out of force.
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cDeviceInfo.usLockCode = 0;
    }
    p.vSwitchView(P::VIEW_MIXER);
    EXPECT_TRUE(p.m_pcEQButton->bIsVisible());
}

TEST_F(RZ7ViewsTest, TheEQViewMovesTheSelectionOffABarredSide)
{
    P& p = panel();
    const struct
    {
        uint32_t ulFlags;
        uint32_t ulBefore, ulAfter;
        bool bOutputButtons;
    } aCases[] = {
        {0, 10, 10, true},
        {1u << 15, 10, 0, false}, // outputs barred: to channel 0
        {1u << 3, 3, 8, true},    // inputs barred: to channel 8
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.ulFlags);
        vRestrict(k.ulFlags);
        p.vSwitchView(P::VIEW_INPUTS);
        p.vSelectChannel(k.ulBefore);
        p.vSwitchView(P::VIEW_EQ);
        EXPECT_EQ(p.ulGetSelectedChannel(), k.ulAfter);
        EXPECT_EQ(p.m_apcChannelSelectButton[9]->bIsVisible(), k.bOutputButtons);
        EXPECT_TRUE(p.m_apcChannelTitleText[k.ulAfter]->bIsVisible());
    }
}

TEST_F(RZ7ViewsTest, AViewNumberOutsideTheSetChangesNoVisibility)
{
    P& p = panel();
    std::vector<bool> vecBefore;
    for (CBaseControl* pc : p.m_vecControls)
        vecBefore.push_back(pc->bIsVisible());
    p.vSetView(9);
    EXPECT_EQ(p.nGetCurrentView(), 9);
    for (size_t n = 0; n < p.m_vecControls.size(); ++n)
        EXPECT_EQ(p.m_vecControls[n]->bIsVisible(), vecBefore[n]) << n;
}

TEST_F(RZ7ViewsTest, PresetRenameStartsOnlyOnThePresetsView)
{
    P& p = panel();
    int nStarts = 0;
    p.m_fnStartPresetRename = [&nStarts] { ++nStarts; };
    p.vSwitchView(P::VIEW_SYSTEM);
    p.vStartPresetRename();
    EXPECT_EQ(nStarts, 0);
    p.vSwitchView(P::VIEW_PRESETS);
    p.vStartPresetRename();
    EXPECT_EQ(nStarts, 1);
}

TEST_F(RZ7ViewsTest, TabOrderOfTheStripViews)
{
    P& p = panel();
    p.vSwitchView(P::VIEW_INPUTS);
    // Compressor thresholds, delays, gains, names of the eight inputs.
    ASSERT_EQ(p.m_vecTabOrder.size(), 32u);
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(p.m_vecTabOrder[i], p.m_apcCompThresholdText[i]);
        EXPECT_EQ(nIndexIn(p.m_apcDelayText, p.m_vecTabOrder[8 + i]), static_cast<int32_t>(i));
        EXPECT_EQ(nIndexIn(p.m_apcGainText, p.m_vecTabOrder[16 + i]), static_cast<int32_t>(i));
        EXPECT_EQ(nIndexIn(p.m_apcChannelNameText, p.m_vecTabOrder[24 + i]), static_cast<int32_t>(i));
    }
    p.vSwitchView(P::VIEW_OUTPUTS);
    // Limiter thresholds, offset gains, then delays, gains and names of channels 8-15.
    ASSERT_EQ(p.m_vecTabOrder.size(), 40u);
    EXPECT_EQ(p.m_vecTabOrder[0], p.m_apcLimiterThresholdText[0]);
    EXPECT_EQ(p.m_vecTabOrder[8], p.m_apcOutEQGainText[0]);
    EXPECT_EQ(nIndexIn(p.m_apcDelayText, p.m_vecTabOrder[16]), 8);
    EXPECT_EQ(nIndexIn(p.m_apcChannelNameText, p.m_vecTabOrder[39]), 15);
    p.vSwitchView(P::VIEW_MONITOR);
    // Limiter thresholds, then delays and gains of all sixteen channels.
    EXPECT_EQ(p.m_vecTabOrder.size(), 8u + 16u + 16u);
}

TEST_F(RZ7ViewsTest, TabOrderOfTheEQDEQAndMatrixViews)
{
    P& p = panel();
    const struct
    {
        int32_t nView;
        uint32_t ulChannel;
        size_t nTexts;
    } aCases[] = {
        {P::VIEW_EQ, 10, 1 + 1 + 48 + 1}, // high-pass, offset gain, 16 bands of three, low-pass
        {P::VIEW_EQ, 3, 1 + 24},          // high-pass, 8 bands of three
        {P::VIEW_DEQ, 2, 8},              // two bands: threshold, gain, frequency, Q
        {P::VIEW_DEQ, 10, 0},             // an output has no DEQ
        {P::VIEW_MATRIX, 0, 64},
        {P::VIEW_NETWORK_IN, 0, 64},
        {P::VIEW_PRESETS, 0, 0},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE("view " + std::to_string(k.nView) + " channel " + std::to_string(k.ulChannel));
        p.vSwitchView(k.nView);
        p.vSelectChannel(k.ulChannel);
        EXPECT_EQ(p.m_vecTabOrder.size(), k.nTexts);
    }
}

TEST_F(RZ7LetteredViewsTest, TheNetworkInTabOrderCoversTheAnalogueInputRowsOnly)
{
    P& p = panel();
    p.vSwitchView(P::VIEW_NETWORK_IN);
    ASSERT_EQ(p.m_vecTabOrder.size(), 4u * 8u);
    EXPECT_EQ(p.m_vecTabOrder.back(), p.m_apcNetMatrixText[3][7]);
}

TEST_F(RZ7ViewsTest, GPIOPresetListsNameTheFirstTenPresetsOrNumberTheEmptySlots)
{
    P& p = panel();
    m_pcDevice->m_abPresetUsed[1] = 1;
    m_pcDevice->m_acPresetMemInfo[1].vSetName(CXPString("Stage"));
    m_pcDevice->m_abPresetUsed[4] = 1;
    m_pcDevice->m_acPresetMemInfo[4].vSetName(CXPString("Quiet"));
    p.vUpdatePresetComboBoxes();
    const std::vector<std::string> vecExpected = {"1 ", "Stage", "3 ", "4 ", "Quiet",
                                                  "6 ", "7 ",    "8 ", "9 ", "10 "};
    for (CComboBoxControl* pc : p.m_apcGPIOPresetCombo)
    {
        ASSERT_NE(pc, nullptr);
        ASSERT_EQ(pc->m_vecItems.size(), vecExpected.size());
        for (size_t n = 0; n < vecExpected.size(); ++n)
        {
            EXPECT_EQ(pc->m_vecItems[n].sGetString(), vecExpected[n]) << n;
            EXPECT_EQ(pc->m_vecValues[n], static_cast<int32_t>(n));
        }
    }
    // Refilled, not appended.
    p.vUpdatePresetComboBoxes();
    EXPECT_EQ(p.m_apcGPIOPresetCombo[2]->m_vecItems.size(), 10u);
}

// Presets the device held before its panel was built (a system file opened, a preset library
// loaded): the System view names them in the contact inputs' preset lists when it is shown.
TEST_F(RZ7ViewsTest, TheSystemViewNamesThePresetsTheDeviceHeldBeforeThePanel)
{
    P& p = panel();
    m_pcDevice->m_abPresetUsed[0] = 1;
    m_pcDevice->m_acPresetMemInfo[0].vSetName(CXPString("Hall A"));
    p.vSwitchView(P::VIEW_SYSTEM);
    QCoreApplication::processEvents();
    for (CComboBoxControl* pc : p.m_apcGPIOPresetCombo)
    {
        ASSERT_EQ(pc->m_vecItems.size(), 10u);
        EXPECT_EQ(pc->m_vecItems[0].sGetString(), "Hall A");
        EXPECT_EQ(pc->m_vecItems[1].sGetString(), "2 ");
    }
}

// The matrix and network input views draw the channels' names. A rename that reaches either,
// sent to the unit or not (an undo or redo of a rename is sent like the rename), redraws the whole
// panel while it is shown; on another view nothing needs it.
TEST_F(RZ7ViewsTest, ARenamedChannelRedrawsTheMatrixNamesSentOrNot)
{
    P& p = panel();
    QWidget cWindow;
    auto* pcView = new CPanelHostView(&cWindow);
    pcView->vSetPanel(&p);
    const auto nRedraws = [&](const char* pchName, bool bSend)
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{id(), -1, 0, 21, 0, 0};
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(pchName);
        CExecuteFlags cFlags;
        cFlags.bSend = bSend;
        m_cPlatform.vClearMessages();
        std::vector<CXPRect> vecDirty;
        m_pcCore->ulExecuteCommand(v, &vecDirty, nullptr, cFlags);
        size_t n = 0;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2))
            n += m.ullData1 == reinterpret_cast<uintptr_t>(p.pcGetBasePanel());
        return n;
    };
    p.vSwitchView(P::VIEW_MATRIX);
    EXPECT_EQ(nRedraws("Vox", true), 1u);
    EXPECT_EQ(nRedraws("Vox 2", false), 1u);
    p.vSwitchView(P::VIEW_NETWORK_IN);
    EXPECT_EQ(nRedraws("Lectern", true), 1u);
    p.vSwitchView(P::VIEW_INPUTS);
    EXPECT_EQ(nRedraws("Choir", true), 0u);
    pcView->vSetPanel(nullptr);
}

// With the model's undo records, as the program runs.
class RZ7UndoViewsTest : public RZ7ViewsTest
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        RZ7ViewsTest::SetUp();
    }
    void TearDown() override
    {
        RZ7ViewsTest::TearDown();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
};

// A network output's source is one of three boxes; a click turns the others off. An Undo brings the
// earlier source back (turning the clicked box off alone would change nothing), a Redo the new one,
// and the source channel stays as it was.
TEST_F(RZ7UndoViewsTest, UndoOfANetworkOutputsSourceBringsTheEarlierSourceBack)
{
    P& p = panel();
    vResize(1400, 900);
    p.vSwitchView(P::VIEW_NETWORK_OUT);
    const auto ulConfig = [&] { return m_pcDevice->m_cDeviceInfo.aulNetworkOutConfig[2]; };
    struct
    {
        CCheckBoxControl* pcBox;
        uint32_t ulKind;
    } const aCases[] = {{p.m_apcNetOutOption2Check[2], 2}, {p.m_apcNetOutOption4Check[2], 4}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ulKind);
        m_pcDevice->m_cDeviceInfo.aulNetworkOutConfig[2] =
            (1u << 16) | 5u; // input after processing, channel 6
        m_pcCore->vClearUndoRedo();
        const CXPRect r = c.pcBox->cGetBoxRect();
        vecMouse(MOUSE_LEFT_DOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        vecMouse(MOUSE_LEFT_UP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ASSERT_EQ(ulConfig(), (c.ulKind << 16) | 5u);
        ASSERT_TRUE(m_pcCore->bCanUndo());
        m_pcCore->vUndo(1);
        EXPECT_EQ(ulConfig(), (1u << 16) | 5u);
        ASSERT_TRUE(m_pcCore->bCanRedo());
        m_pcCore->vRedo(1);
        EXPECT_EQ(ulConfig(), (c.ulKind << 16) | 5u);
    }
    // A click on the source already chosen changes nothing and leaves no step.
    m_pcCore->vClearUndoRedo();
    const CXPRect r = p.m_apcNetOutOption4Check[2]->cGetBoxRect();
    vecMouse(MOUSE_LEFT_DOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(ulConfig(), (4u << 16) | 5u);
    EXPECT_FALSE(m_pcCore->bCanUndo());
}

TEST_F(RZ7ViewsTest, TheDEQViewFollowsTheSelectedInputsBands)
{
    P& p = panel();
    p.vSwitchView(P::VIEW_DEQ);
    p.vSelectChannel(3);
    EXPECT_EQ(p.ulGetSelectedChannel(), 3u);
    const int32_t d = id();
    const auto bRef = [](const CBaseControl* pc, const ParamRef& r)
    {
        const ParamRef& c = pc->m_cParamRef;
        return c.ulDeviceId == r.ulDeviceId && c.ulChIdx == r.ulChIdx && c.ulObj == r.ulObj &&
               c.ulMthd == r.ulMthd && c.ulExData1 == r.ulExData1 && c.ulExData2 == r.ulExData2;
    };
    EXPECT_TRUE(bRef(p.m_pcDEQGraph, ParamRef{d, 3, 6, 5, 0, 0}));
    for (int32_t b = 0; b < 2; ++b)
    {
        SCOPED_TRACE(b);
        const std::pair<const CBaseControl*, int32_t> aBound[] = {
            {p.m_apcDEQTypeButton[b], 4}, {p.m_apcDEQGainText[b], 1},      {p.m_apcDEQFreqText[b], 2},
            {p.m_apcDEQQText[b], 3},      {p.m_apcDEQEnableButton[b], 11}, {p.m_apcDEQThresholdText[b], 5},
            {p.m_apcDEQAttackText[b], 7}, {p.m_apcDEQReleaseText[b], 8},   {p.m_apcDEQRatioText[b], 6},
            {p.m_apcDEQModeCombo[b], 10}, {p.m_apcDEQCompGraph[b], 0}};
        for (const auto& [pc, lMthd] : aBound)
        {
            ASSERT_NE(pc, nullptr);
            EXPECT_TRUE(bRef(pc, ParamRef{d, 3, 6, lMthd, b, 0})) << "method " << lMthd;
        }
    }
    // Only the selected input's title shows; the Tab order covers its two bands.
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(p.m_apcChannelTitleText[i]->bIsVisible(), i == 3) << i;
    EXPECT_EQ(p.m_vecTabOrder.size(), 8u);
    EXPECT_EQ(p.m_vecTabOrder[0], p.m_apcDEQThresholdText[0]);
}

TEST_F(RZ7ViewsTest, ChoosingAChannelInTheEQViewShowsItsControlsAndHidesTheLastOnes)
{
    P& p = panel();
    p.vSwitchView(P::VIEW_EQ);
    // Input 2, then output 3 (channel 11), then input 0: each choice shows its own bands and title only.
    for (const uint32_t c : {2u, 11u, 0u})
    {
        SCOPED_TRACE(c);
        p.vSelectChannel(c);
        for (uint32_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ(p.m_apcInPEQGraph[i]->bIsVisible(), i == c) << "input " << i;
            EXPECT_EQ(p.m_apcInBandGainText[i][0]->bIsVisible(), i == c) << "input " << i;
        }
        for (uint32_t o = 0; o < 8; ++o)
        {
            EXPECT_EQ(p.m_apcOutPEQGraph[o]->bIsVisible(), 8 + o == c) << "output " << o;
            EXPECT_EQ(p.m_apcOutBandFreqText[o][15]->bIsVisible(), 8 + o == c) << "output " << o;
        }
        for (uint32_t ch = 0; ch < 16; ++ch)
            EXPECT_EQ(p.m_apcChannelTitleText[ch]->bIsVisible(), ch == c) << "title " << ch;
    }
}

TEST_F(RZ7LetteredViewsTest, EachViewMakesItsOwnNamedListTheActiveOne)
{
    P& p = panel();
    const struct
    {
        int32_t nView;
        const std::vector<CBaseControl*>* pvecList;
    } aCases[] = {{P::VIEW_INPUTS, &p.m_vecInputsViewControls},
                  {P::VIEW_OUTPUTS, &p.m_vecOutputsViewControls},
                  {P::VIEW_MIXER, &p.m_vecMixerViewControls},
                  {P::VIEW_EQ, &p.m_vecEQViewControls},
                  {P::VIEW_DEQ, &p.m_vecDEQViewControls},
                  {P::VIEW_MATRIX, &p.m_vecMatrixViewControls},
                  {P::VIEW_NETWORK_IN, &p.m_vecNetworkInViewControls},
                  {P::VIEW_NETWORK_OUT, &p.m_vecNetworkOutViewControls},
                  {P::VIEW_PRESETS, &p.m_vecPresetsViewControls},
                  {P::VIEW_SYSTEM, &p.m_vecSystemViewControls},
                  {P::VIEW_MONITOR, &p.m_vecMonitorViewControls}};
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.nView);
        p.vSwitchView(k.nView);
        EXPECT_EQ(p.m_pvecActiveControls, k.pvecList);
        EXPECT_EQ(p.pvecGetViewControls(k.nView), k.pvecList);
        EXPECT_FALSE(k.pvecList->empty());
    }
}

TEST_F(RZ7ViewsTest, AMeasurementUpdateRedrawsTheOpenListOnTheEQViewOnly)
{
    P& p = panel();
    const struct
    {
        const char* pszCase;
        int32_t nView;
        bool bOpen;
        size_t nRedraws;
    } aCases[] = {{"open on the EQ view", P::VIEW_EQ, true, 1},
                  {"closed on the EQ view", P::VIEW_EQ, false, 0},
                  {"open, Inputs view", P::VIEW_INPUTS, true, 0}};
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pszCase);
        p.vSetMeasurementShown(k.bOpen);
        p.vSwitchView(k.nView);
        // Scrolled past a content that is gone: the update pulls it back in.
        p.m_pcSmaartControl->m_nScrollOffset = 5000;
        m_cPlatform.vClearMessages();
        vCommand(1008);
        EXPECT_EQ(p.m_pcSmaartControl->m_nScrollOffset, 0);
        const auto vecRedraws = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT);
        ASSERT_EQ(vecRedraws.size(), k.nRedraws);
        if (k.nRedraws)
        {
            EXPECT_FALSE(vecRedraws[0].bSent);
            EXPECT_EQ(vecRedraws[0].ullData1, reinterpret_cast<uint64_t>(&p));
            ASSERT_NE(vecRedraws[0].pcRect(), nullptr);
            EXPECT_TRUE(*vecRedraws[0].pcRect() == p.m_pcSmaartControl->m_cRect);
        }
    }
}

TEST_F(RZ7ViewsTest, CompressorGraphsDrawAnewAfterAnUpdate)
{
    P& p = panel();
    p.vSwitchView(P::VIEW_INPUTS);
    QImage img(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const auto vPaint = [&]
    {
        QPainter painter(&img);
        CQtGraphicsContext c(&painter);
        p.vPaint(c, CXPRect{0, 0, 1200, 800});
    };
    vPaint();
    std::vector<int32_t> vecBuilds;
    for (CCompGraphControl* pc : p.m_apcCompGraph)
    {
        EXPECT_FALSE(pc->bIsChanged());
        vecBuilds.push_back(pc->nGetBackgroundBuilds());
    }
    p.vUpdateCompressorGraphs();
    for (CCompGraphControl* pc : p.m_apcCompGraph)
        EXPECT_TRUE(pc->bIsChanged());
    vPaint();
    vPaint();
    for (size_t i = 0; i < P::MAX_INPUTS; ++i)
    {
        EXPECT_FALSE(p.m_apcCompGraph[i]->bIsChanged()) << i;
        EXPECT_EQ(p.m_apcCompGraph[i]->nGetBackgroundBuilds(), vecBuilds[i] + 1) << i;
    }
}

TEST_F(RZ7ViewsTest, ThePinDialogRunsOverThePanelsWindowWhileAViewShowsIt)
{
    CRZ7QtUIServices& s = m_cServices.services();
    EXPECT_EQ(s.pcPinDialogParent(*m_pcDevice), CDialogRunner::pcKeyWindow());
    QWidget cWindow;
    auto* pcView = new CPanelHostView(&cWindow);
    pcView->vSetPanel(&panel());
    EXPECT_EQ(s.pcPinDialogParent(*m_pcDevice), &cWindow);
    // A firmware load outside a batch update stays over the key window.
    EXPECT_EQ(s.pcFirmwareWindowParent(*m_pcDevice), nullptr);
    pcView->vSetPanel(nullptr);
    EXPECT_EQ(s.pcPinDialogParent(*m_pcDevice), CDialogRunner::pcKeyWindow());
}

TEST_F(RZ7ViewsTest, TheOpenLibraryListIsDrawnOverTheOutputStrips)
{
    P& p = panel();
    vResize(840, 700);
    p.vSetLibraryShown(true);
    p.vSwitchView(P::VIEW_OUTPUTS);
    ASSERT_TRUE(p.m_pcLibraryView->bIsVisible());
    const CXPRect& L = p.m_pcLibraryView->m_cRect;
    QImage img(840, 700, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&img);
        CQtGraphicsContext c(&painter);
        p.vPaint(c, CXPRect{0, 0, 840, 700});
    }
    // Strip controls under the list's empty tree (below its first row, above its information box):
    // the list's black shows there, not the controls.
    const std::pair<const CBaseControl*, const char*> aUnder[] = {
        {p.m_apcLimiterAutoButton[7], "auto"},
        {p.m_apcLimiterThresholdText[7], "threshold"},
        {p.m_apcClipReleaseText[7], "clip release"}};
    for (const auto& [pc, pszName] : aUnder)
    {
        const CXPRect& r = pc->m_cRect;
        const int32_t x = (std::max(r.left, L.left) + std::min(r.right, L.right)) / 2;
        const int32_t y = (r.top + r.bottom) / 2;
        ASSERT_TRUE(x > L.left + 4 && x < L.right - 20 && y > L.top + 20 && y < L.bottom - 110)
            << pszName << " " << x << "," << y;
        const QColor cPixel = img.pixelColor(x, y);
        EXPECT_LT(cPixel.red() + cPixel.green() + cPixel.blue(), 30) << pszName << " at " << x << "," << y;
    }
}

// A preset recalled, here or at the unit, and a snapshot applied change the inputs behind the panel's
// controls: the strips' EQ thumbnails draw the new curves, not the ones they held.
TEST_F(RZ7ViewsTest, TheStripsEQThumbnailsDrawRecalledSettings)
{
    panel().vSwitchView(P::VIEW_INPUTS);
    // Input 4's third band lifted 12 dB.
    vExpectThumbnailDrawsRecalledSettings<CRZ7ProcObjSet>(
        *m_pcDevice, *panel().m_apcEQThumbButton[3], RZ7_METHOD_RECALL_PRESET,
        [](CRZ7ProcObjSet& s)
        {
            CFilterObj& c = s.m_cInputPEQ[3 * RZ7_INPUT_PEQ_BANDS + 2];
            c.m_lGain = 1200;
            c.m_ucBypass = 0;
        },
        [this] { cRender(); });
}

// A read from the unit while the panel is built but shown in no window: once it has ended, the strips'
// EQ thumbnails draw the unit's curves (input 4's third band here).
TEST_F(RZ7ViewsTest, TheStripsEQThumbnailsDrawWhatAReadFromTheUnitBrought)
{
    panel().vSwitchView(P::VIEW_INPUTS);
    vExpectThumbnailDrawsReadBand(*m_pcCore, *m_pcDevice, *panel().m_apcEQThumbButton[3],
                                  ParamRef{id(), 3, 3, 1, 2, 0}, [this] { cRender(); });
}

// The EQ graphs draw their curves for the unit's sample rate: a rate the unit reports later reaches
// the curves already drawn (they are built again), and a panel built for a unit at 48 kHz draws for
// it. At 48 kHz a steep low-pass's sections above 22 kHz are held there, so at 15 kHz it cuts the top
// of the graph (20 kHz) deeper.
TEST_F(RZ7ViewsTest, TheEQGraphsDrawForTheUnitsSampleRate)
{
    P& p = panel();
    vResize(1280, 800);
    p.vSwitchView(P::VIEW_EQ);
    p.vSelectChannel(P::MAX_INPUTS);
    CFilterObj& cLowPass = m_pcDevice->m_cCurrentProcObjs.m_cOutputLowPass[0];
    cLowPass.m_ulType = FILTER_TYPE_XOVER_LOW_PASS + 9;
    cLowPass.m_ulFrequency = 1500000; // 15 kHz
    cLowPass.m_ucBypass = 0;
    p.vSetEQCurvesDirty();
    QCoreApplication::processEvents();
    CPEQControl* pcGraph = p.m_apcOutPEQGraph[0];
    ASSERT_TRUE(pcGraph->bIsVisible());
    const auto dAtTop = [&]
    {
        cRender();
        const std::vector<double>& v = pcGraph->m_vecSumMagnitude;
        return v.size() < 2 ? 0.0 : v[v.size() - 2];
    };
    const double dAt96k = dAtTop();

    // The unit's information reply: model, a word, then the record with the rate at bytes 64-67.
    std::vector<uint8_t> info(8 + 132, 0);
    info[0] = 0xF5; // 501
    info[1] = 0x01;
    std::memcpy(info.data() + 8, "Zone Matrix", 11);
    info[8 + 64] = 0x80; // 48000
    info[8 + 65] = 0xBB;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->vHandleDeviceMessage(104, static_cast<uint32_t>(info.size()), info.data());
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(m_pcDevice->m_cDeviceInfo.ulSampleRate, 48000u);
    for (const CPEQControl* pc : p.m_apcOutPEQGraph)
    {
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->m_ulSampleRate, 48000u);
    }
    EXPECT_EQ(p.m_apcInPEQGraph[0]->m_ulSampleRate, 48000u);
    EXPECT_LT(dAtTop(), dAt96k - 1.0);
    EXPECT_EQ(p.nGetView(), P::VIEW_EQ);

    auto* pcUnit = new CRZ7Device(m_pcCore.get(), 501, 77, CXPString("Stage Right"));
    pcUnit->m_cDeviceInfo.ulSampleRate = 48000;
    m_pcCore->vAddDevice(pcUnit, 0, false);
    pcUnit->vBuildControlPanel();
    QCoreApplication::processEvents();
    const auto* pcOther = static_cast<CRZ7ControlPanel*>(pcUnit->pcGetControlPanel());
    ASSERT_NE(pcOther, nullptr);
    for (const CPEQControl* pc : pcOther->m_apcOutPEQGraph)
    {
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->m_ulSampleRate, 48000u);
    }
}
