// The RZ8 panel's class and views: initial view and colours by model, the shared images, the
// scale, the view switch with its show/hide groups, the navigation commands the device carries out
// on the panel and their undo steps.

#include "RZ8PanelTestSupport.h"

#include "core/ParamValue.h"
#include "model/UndoRedoObject.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <vector>

using namespace rz8panel;

namespace
{
struct SModelRow
{
    int32_t lModel;
    int32_t nInitialView;
    uint32_t ulBackground;
    uint32_t ulHighlight;
    const char* pchTitle;
};
} // namespace

TEST_F(RZ8PanelTest, EachModelOpensOnItsViewWithItsColoursAndTitle)
{
    // 601 and 602 open on the mixer; the partner models have the accent as their background.
    const SModelRow aRows[] = {
        {RZ8_MODEL_GF73_OLD, 4, 0xFF606060, 0xFF009CBE, "QVL GF73 - Unit"},
        {RZ8_MODEL_GF73, 4, 0xFF606060, 0xFF009CBE, "QVL GF73 - Unit"},
        {RZ8_MODEL_GF35, 143, 0xFF606060, 0xFF009CBE, "Unit"},
        {RZ8_MODEL_UGF35, 143, 0xFF606060, 0xFF009CBE, "Unit"},
        {RZ8_MODEL_OEM_A, 4, 0xFF009CBE, 0xFFFFFFFF, "OKT RZ8-611 - Unit"},
        {RZ8_MODEL_OEM_B, 4, 0xFF009CBE, 0xFFFFFFFF, "OKT RZ8-612 - Unit"},
    };
    for (const SModelRow& r : aRows)
    {
        auto* pcDevice = pcAdd(r.lModel);
        pcDevice->m_strName = CXPString("Unit");
        auto& p = *static_cast<CRZ8ControlPanel*>(pcDevice->pcGetControlPanel());
        SCOPED_TRACE(r.lModel);
        EXPECT_EQ(p.nGetCurrentView(), r.nInitialView);
        EXPECT_EQ(p.ulGetAccentColour(), 0xFF009CBE);
        EXPECT_EQ(p.ulGetBackgroundColour(), r.ulBackground);
        EXPECT_EQ(p.ulGetHighlightColour(), r.ulHighlight);
        EXPECT_STREQ(p.strGetTitle().sGetString().c_str(), r.pchTitle);
        EXPECT_EQ(p.m_pvecActiveControls, p.pvecGetViewControls(r.nInitialView));
    }
}

TEST_F(RZ8PanelTest, ImagesAreSharedByThePanelsAndFreedWithTheLast)
{
    EXPECT_EQ(CRZ8ControlPanel::nGetSharedImageCount(), 1);
    ASSERT_TRUE(CRZ8ControlPanel::bSharedImagesLoaded());
    CXPImage* pcHome = CRZ8ControlPanel::pcImage(CRZ8ControlPanel::IMG_HOME);
    auto* pcSecond = pcAdd(RZ8_MODEL_GF73);
    EXPECT_EQ(CRZ8ControlPanel::nGetSharedImageCount(), 2);
    EXPECT_EQ(CRZ8ControlPanel::pcImage(CRZ8ControlPanel::IMG_HOME), pcHome) << "loaded once";
    m_pcCore->vDeleteDevice(m_pcDevice->m_ulDeviceId, false);
    delete m_pcDevice;
    m_pcDevice = pcSecond;
    EXPECT_EQ(CRZ8ControlPanel::nGetSharedImageCount(), 1);
    EXPECT_TRUE(CRZ8ControlPanel::bSharedImagesLoaded());
    m_pcCore->vDeleteDevice(pcSecond->m_ulDeviceId, false);
    delete pcSecond;
    EXPECT_EQ(CRZ8ControlPanel::nGetSharedImageCount(), 0);
    EXPECT_FALSE(CRZ8ControlPanel::bSharedImagesLoaded());
    m_pcDevice = pcAdd(RZ8_MODEL_GF73);
    EXPECT_TRUE(CRZ8ControlPanel::bSharedImagesLoaded()) << "a third panel loads them again";
}

TEST_F(RZ8PanelTest, ScaleIsTheSmallerRatioToTheDesign)
{
    EXPECT_FLOAT_EQ(CRZ8ControlPanel::fScaleFor(1680, 681), 1.0f);
    EXPECT_NEAR(CRZ8ControlPanel::fScaleFor(840, 340), 0.4993f, 0.0001f);
    EXPECT_FLOAT_EQ(CRZ8ControlPanel::fScaleFor(840, 1362), 1.0f);
    vResize(1260, 1362);
    EXPECT_FLOAT_EQ(panel().fGetScale(), 1.5f);
}

TEST_F(RZ8PanelTest, ViewCommandsAreTheNavigationAndBandMethodsOnTheDevice)
{
    const int32_t alTrue[] = {0,  1,   2,   3,   4,   5,   6,   7,   8,   9,   10,   65,  78,
                              84, 101, 106, 107, 109, 110, 111, 112, 143, 144, 1003, 1004};
    const int32_t alFalse[] = {11, 13, 31, 33, 55, 77, 85, 100, 108, 113, 133, 134, 142, 1000, 1005};
    for (int32_t m : alTrue)
        EXPECT_TRUE(CRZ8ControlPanel::bIsViewCommand(ParamRef{99, -1, 0, m, 0, 0})) << m;
    for (int32_t m : alFalse)
        EXPECT_FALSE(CRZ8ControlPanel::bIsViewCommand(ParamRef{99, -1, 0, m, 0, 0})) << m;
    EXPECT_FALSE(CRZ8ControlPanel::bIsViewCommand(ParamRef{99, 0, 0, 1, 0, 0})) << "a channel reference";
    EXPECT_FALSE(CRZ8ControlPanel::bIsViewCommand(ParamRef{99, -2, 0, 1, 0, 0}));
}

TEST_F(RZ8PanelTest, NavigationButtonsSwitchViewsThroughTheDevice)
{
    CRZ8ControlPanel& p = panel();
    struct SStep
    {
        CButtonControl* pc;
        int32_t nView;
    };
    const SStep aSteps[] = {{p.m_pcInputProcButton, 1}, {p.m_pcOutputProcButton, 2},
                            {p.m_pcPresetsButton, 3},   {p.m_pcModulesButton, 5},
                            {p.m_pcOutputsButton, 0},   {p.m_pcFailoverButton, 65},
                            {p.m_pcSystemButton, 4}};
    for (const SStep& s : aSteps)
    {
        ASSERT_TRUE(s.pc->bIsVisible()) << s.nView;
        vClick(s.pc);
        EXPECT_EQ(p.nGetCurrentView(), s.nView);
        EXPECT_EQ(p.m_pvecActiveControls, p.pvecGetViewControls(s.nView));
    }
}

TEST_F(RZ8PanelTest, ViewGroupsFollowModelAndSelection)
{
    CRZ8ControlPanel& p = panel();
    vCommand(1);
    EXPECT_EQ(p.nGetCurrentView(), 1);
    EXPECT_FALSE(p.m_pcMixerButton->bIsVisible()) << "only the mixer models have it";
    EXPECT_FALSE(p.m_pcMonitorButton->bIsVisible()) << "only the partner models have it";
    EXPECT_TRUE(p.m_pcEQButton->bIsVisible());
    EXPECT_FALSE(p.m_pcGroupSlotButton[0]->bIsVisible()) << "slot buttons belong to view 2";
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_TRUE(p.m_pcInputSelectButton[i]->bIsVisible());

    // View 134 has no group: every other view's controls are hidden, the navigation included.
    vCommand(134);
    EXPECT_EQ(p.nGetCurrentView(), 134);
    for (CBaseControl* pc : p.m_vecControls)
        EXPECT_FALSE(pc->bIsVisible());

    // A number outside the twelve views is stored and changes nothing else.
    vCommand(4);
    std::vector<CBaseControl*>* pvecActive = p.m_pvecActiveControls;
    std::vector<bool> vecBefore;
    for (CBaseControl* pc : p.m_vecControls)
        vecBefore.push_back(pc->bIsVisible());
    p.vSetView(77);
    EXPECT_EQ(p.nGetCurrentView(), 77);
    EXPECT_EQ(p.m_pvecActiveControls, pvecActive);
    for (size_t i = 0; i < p.m_vecControls.size(); ++i)
        EXPECT_EQ(p.m_vecControls[i]->bIsVisible(), vecBefore[i]);

    // View 44 shows the status text but no navigation.
    p.vSetView(44);
    EXPECT_TRUE(p.m_pcOnlineStatusText->bIsVisible());
    EXPECT_FALSE(p.m_pcIDButton->bIsVisible());
    EXPECT_FALSE(p.m_pcPresetsButton->bIsVisible());
}

TEST_F(RZ8PanelTest, PartnerAndMixerModelsShowTheirOwnNavigation)
{
    auto* pcOEM = pcAdd(RZ8_MODEL_OEM_A);
    auto& o = *static_cast<CRZ8ControlPanel*>(pcOEM->pcGetControlPanel());
    o.vSetView(2);
    EXPECT_FALSE(o.m_pcInputProcButton->bIsVisible()) << "no inputs";
    EXPECT_TRUE(o.m_pcMonitorButton->bIsVisible());
    EXPECT_TRUE(o.m_pcFailoverButton->bIsVisible());
    EXPECT_EQ(std::count_if(o.m_pcFIRConfigButton.begin(), o.m_pcFIRConfigButton.end(),
                            [](const CButtonControl* pc) { return pc != nullptr; }),
              4);
    EXPECT_NE(o.m_pcFailoverChannelButton[7], nullptr);
    EXPECT_EQ(o.m_pcModuleSelectButton[4], nullptr);

    auto* pcMixer = pcAdd(RZ8_MODEL_UGF35);
    auto& m = *static_cast<CRZ8ControlPanel*>(pcMixer->pcGetControlPanel());
    m.vSetView(1);
    EXPECT_TRUE(m.m_pcMixerButton->bIsVisible());
    EXPECT_TRUE(m.m_pcMixerSystemButton->bIsVisible());
    EXPECT_FALSE(m.m_pcFailoverButton->bIsVisible());
    EXPECT_FALSE(m.m_pcSystemButton->bIsVisible());
    EXPECT_FALSE(m.m_pcOutputsButton->bIsVisible());
    EXPECT_FALSE(m.m_pcEQButton->bIsVisible()) << "602 has no EQ and DEQ pages";
    EXPECT_EQ(m.m_pcFailoverChannelButton[0], nullptr);
}

TEST_F(RZ8PanelTest, NavigationCommandsSteerThePanelAndRememberTheChannels)
{
    CRZ8ControlPanel& p = panel();
    vCommand(7); // the DEQ page of view 1
    EXPECT_EQ(p.nGetChannelSubPage(), 7);
    EXPECT_EQ(p.nGetCurrentView(), 1);
    p.vSelectPEQBand(0, 3, -2);
    p.vSelectDEQBand(1);
    vCommand(9, 5); // another input: the same page, no bands selected
    EXPECT_EQ(p.nGetCurrentView(), 1);
    EXPECT_EQ(p.nGetChannelSubPage(), 7);
    EXPECT_EQ(p.nGetEditedChannel(), 5);
    EXPECT_EQ(p.nGetSelectedBand(), -1);
    EXPECT_EQ(p.m_nActiveDEQBand.load(), -1);
    EXPECT_EQ(m_pcDevice->m_ulLastInputChannel, 5u);

    vCommand(10, 3); // output 4
    EXPECT_EQ(p.nGetEditedChannel(), 11);
    EXPECT_EQ(m_pcDevice->m_ulLastOutputChannel, 11u);
    vCommand(4);
    vCommand(1); // back to the last input, on the PEQ page
    EXPECT_EQ(p.nGetCurrentView(), 1);
    EXPECT_EQ(p.nGetEditedChannel(), 5);
    EXPECT_EQ(p.nGetChannelSubPage(), 6);
    vCommand(2);
    EXPECT_EQ(p.nGetCurrentView(), 2);
    EXPECT_EQ(p.nGetEditedChannel(), 11);

    vCommand(65, 3);
    EXPECT_EQ(p.nGetCurrentView(), 65);
    EXPECT_EQ(p.nGetFailoverPage(), 3);
    vCommand(107);
    EXPECT_EQ(p.nGetCurrentView(), 0);
    EXPECT_EQ(p.nGetOutputSubPage(), 107);
    vCommand(80);
    EXPECT_EQ(p.nGetCurrentView(), 3);
    EXPECT_EQ(p.nGetPresetPage(), 2);
    vCommand(4);
    vCommand(101);
    EXPECT_EQ(p.nGetCurrentView(), 4);
    EXPECT_EQ(p.nGetSettingsPage(), 101);

    // "Show Module EQ" is a latching button: it sends the opposite of what the device reports.
    const bool bCurves = p.bShowsBandCurves();
    vCommand(33, 0, 0, bCurves ? 0 : 1);
    EXPECT_NE(p.bShowsBandCurves(), bCurves);
    vCommand(33, 0, 0, bCurves ? 1 : 0);
    EXPECT_EQ(p.bShowsBandCurves(), bCurves);

    // Indexes from outside the panel's own buttons are refused, not used.
    vCommand(9, 12);
    vCommand(10, -1);
    vCommand(8, 9);
    EXPECT_EQ(p.nGetEditedChannel(), 11);
    EXPECT_EQ(m_pcDevice->m_ulLastInputChannel, 5u);
}

TEST_F(RZ8PanelTest, UndoRecordsReturnToWhereThePanelWas)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 3);
    vCommand(1);
    ASSERT_EQ(p.nGetCurrentView(), 1);
    struct SRow
    {
        ParamRef cRef;
        std::vector<ParamRef> vecExpected;
    };
    const int32_t d = id();
    const SRow aRows[] = {
        {{d, -1, 0, 2, 0, 0}, {{d, -1, 0, 1, 3, 0}}},
        {{d, -1, 0, 6, 0, 0}, {{d, -1, 0, 7, 0, 0}}},
        {{d, -1, 0, 7, 0, 0}, {{d, -1, 0, 6, 0, 0}}},
        {{d, -1, 0, 9, 5, 0}, {{d, -1, 0, 9, 3, 0}}},
        {{d, -1, 0, 109, 0, 0}, {{d, -1, 0, 110, 0, 0}}},
        {{d, -1, 0, 106, 0, 0}, {{d, -1, 0, 106, 0, 0}}},
        {{d, -1, 0, 79, 0, 0}, {{d, -1, 0, 81, 0, 0}}},
        {{d, -1, 0, 112, 2, 0}, {{d, -1, 0, 112, 0, 0}}},
        {{d, -1, 0, 1004, 9, 2},
         {{d, -1, 0, 1003, 9, 2},
          {d, 9, 3, 4, 2, -2},
          {d, 9, 3, 2, 2, -2},
          {d, 9, 3, 1, 2, -2},
          {d, 9, 3, 3, 2, -2},
          {d, 9, 3, 5, 2, -2}}},
        {{d, -1, 0, 1003, 9, 4}, {{d, -1, 0, 1004, 9, 4}, {d, -1, 0, 1000, 9, 0}}},
    };
    for (const SRow& r : aRows)
    {
        SCOPED_TRACE(r.cRef.ulMthd);
        std::unique_ptr<CUndoRedoObject> pcRecord(p.pcCreateUndoObject(r.cRef));
        ASSERT_NE(pcRecord, nullptr);
        EXPECT_EQ(pcRecord->m_ullType, uint64_t(UNDO_RZ8_PANEL_VIEW));
        ASSERT_EQ(pcRecord->m_vecValues.size(), r.vecExpected.size());
        for (size_t i = 0; i < r.vecExpected.size(); ++i)
        {
            const ParamRef& a = pcRecord->m_vecValues[i]->m_cParamRef;
            const ParamRef& e = r.vecExpected[i];
            EXPECT_TRUE(a.ulDeviceId == e.ulDeviceId && a.ulChIdx == e.ulChIdx && a.ulObj == e.ulObj &&
                        a.ulMthd == e.ulMthd && a.ulExData1 == e.ulExData1 && a.ulExData2 == e.ulExData2)
                << "value " << i << " is method " << a.ulMthd << " (" << a.ulExData1 << ", " << a.ulExData2
                << ")";
        }
    }
    // Adding at band 4 selects band 3 again when undone.
    std::unique_ptr<CUndoRedoObject> pcAdd(p.pcCreateUndoObject(ParamRef{d, -1, 0, 1003, 9, 4}));
    EXPECT_EQ(pcAdd->m_vecValues[1]->lValue, 3);
    EXPECT_EQ(p.pcCreateUndoObject(ParamRef{d, 0, 0, 1, 0, 0}), nullptr) << "not device-level";
    EXPECT_EQ(p.pcCreateUndoObject(ParamRef{d, -1, 0, 13, 0, 0}), nullptr) << "not navigation";
}

TEST_F(RZ8PanelTest, ClickingANavigationButtonIsOneUndoStep)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 2);
    vCommand(1);
    m_pcCore->vClearUndoRedo();
    vClick(p.m_pcSystemButton);
    ASSERT_EQ(p.nGetCurrentView(), 4);
    ASSERT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.nGetCurrentView(), 1);
    EXPECT_EQ(p.nGetEditedChannel(), 2);
    EXPECT_FALSE(m_pcCore->bCanUndo());

    // Undoing "DEQ" shows the PEQ page, whatever page was shown before.
    vCommand(7);
    m_pcCore->vClearUndoRedo();
    vClick(p.m_pcDEQButton);
    m_pcCore->vUndo(1);
    EXPECT_EQ(p.nGetChannelSubPage(), 6);
}
