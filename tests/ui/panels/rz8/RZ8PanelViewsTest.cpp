// The RZ8 panel's class and views: initial view and colours by model, the shared images, the
// scale, the view switch with its show/hide groups, the navigation commands the device carries out
// on the panel and their undo steps.

#include "RZ8PanelTestSupport.h"

#include "core/ParamValue.h"
#include "model/UndoRedoObject.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <vector>

using namespace rz8panel;

namespace
{
// One row of the model table: what a panel of this model must report right after it is made. The
// title is the one expected for a device named "Unit".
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
    // Each row adds one more device beside the fixture's own, so the panels of several models
    // exist together and must not share view or colours.
    for (const SModelRow& r : aRows)
    {
        auto* pcDevice = pcAdd(r.lModel);
        // The name is written straight into the device once it has been added, so the title has to
        // follow the device's current name.
        pcDevice->m_strName = CXPString("Unit");
        auto& p = *static_cast<CRZ8ControlPanel*>(pcDevice->pcGetControlPanel());
        SCOPED_TRACE(r.lModel);
        EXPECT_EQ(p.nGetCurrentView(), r.nInitialView);
        EXPECT_EQ(p.ulGetAccentColour(), 0xFF009CBE);
        EXPECT_EQ(p.ulGetBackgroundColour(), r.ulBackground);
        EXPECT_EQ(p.ulGetHighlightColour(), r.ulHighlight);
        EXPECT_STREQ(p.strGetTitle().sGetString().c_str(), r.pchTitle);
        // The pointers are compared, not the contents: the active list must be the very list the
        // panel keeps for its initial view.
        EXPECT_EQ(p.m_pvecActiveControls, p.pvecGetViewControls(r.nInitialView));
    }
}

// The images are counted by panel: the count rises with each panel made and falls with each one
// deleted, and the images are released when it reaches 0. The test goes through 1, 2, 1, 0 and
// then loads them anew.
TEST_F(RZ8PanelTest, ImagesAreSharedByThePanelsAndFreedWithTheLast)
{
    EXPECT_EQ(CRZ8ControlPanel::nGetSharedImageCount(), 1);
    ASSERT_TRUE(CRZ8ControlPanel::bSharedImagesLoaded());
    CXPImage* pcHome = CRZ8ControlPanel::pcImage(CRZ8ControlPanel::IMG_HOME);
    auto* pcSecond = pcAdd(RZ8_MODEL_GF73);
    EXPECT_EQ(CRZ8ControlPanel::nGetSharedImageCount(), 2);
    EXPECT_EQ(CRZ8ControlPanel::pcImage(CRZ8ControlPanel::IMG_HOME), pcHome) << "loaded once";
    // The device is taken out of the core first and then deleted here, since the call with false
    // leaves the object to the caller.
    m_pcCore->vDeleteDevice(m_pcDevice->m_ulDeviceId, false);
    delete m_pcDevice;
    // The fixture's pointer moves to the surviving device, because panel() and the fixture's
    // cleanup must not meet a deleted one.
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
    // The design size is 840 by 681. Here the ratios are 1680/840 = 2 and 681/681 = 1, so the
    // scale is 1. At 840 by 340 the height decides with 340/681 = 0.4993, and at 1260 by 1362 the
    // width decides with 1.5 against 2.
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
    // Many of these are direct neighbours of accepted numbers, such as 11, 77, 85, 108, 113, 142
    // and 1005, so a range drawn too wide fails here. A false answer does not mean that the panel
    // ignores the command: 134 still switches the view and 33 still switches the band curves.
    const int32_t alFalse[] = {11, 13, 31, 33, 55, 77, 85, 100, 108, 113, 133, 134, 142, 1000, 1005};
    for (int32_t m : alTrue)
        EXPECT_TRUE(CRZ8ControlPanel::bIsViewCommand(ParamRef{99, -1, 0, m, 0, 0})) << m;
    for (int32_t m : alFalse)
        EXPECT_FALSE(CRZ8ControlPanel::bIsViewCommand(ParamRef{99, -1, 0, m, 0, 0})) << m;
    EXPECT_FALSE(CRZ8ControlPanel::bIsViewCommand(ParamRef{99, 0, 0, 1, 0, 0})) << "a channel reference";
    // With -2 as channel the reference is refused as well, so being negative is not enough: only
    // -1 stands for the device itself.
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
    // The order matters. Each button is clicked in the view the previous step left, so it must be
    // visible there, and the System button comes last because the panel already opens on view 4,
    // where a first click on it would show no change.
    const SStep aSteps[] = {{p.m_pcInputProcButton, 1}, {p.m_pcOutputProcButton, 2},
                            {p.m_pcPresetsButton, 3},   {p.m_pcModulesButton, 5},
                            {p.m_pcOutputsButton, 0},   {p.m_pcFailoverButton, 65},
                            {p.m_pcSystemButton, 4}};
    for (const SStep& s : aSteps)
    {
        ASSERT_TRUE(s.pc->bIsVisible()) << s.nView;
        vClick(s.pc);
        EXPECT_EQ(p.nGetCurrentView(), s.nView);
        // The list of active controls has to change together with the view number; if it stayed
        // behind, the panel would go on working with the controls of the view it left.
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

    // View 134 has no page of its own: every other view's controls are hidden, but its header
    // and navigation stay, so that the view can be left without undo.
    vCommand(134);
    EXPECT_EQ(p.nGetCurrentView(), 134);
    // Only controls outside this list are checked in the loop. Being in the list does not make a
    // control visible: the model can still hide it, as the Monitor button shows below.
    const std::vector<CBaseControl*>& vec134 = *p.pvecGetViewControls(134);
    for (CBaseControl* pc : p.m_vecControls)
    {
        if (std::find(vec134.begin(), vec134.end(), pc) == vec134.end())
        {
            EXPECT_FALSE(pc->bIsVisible());
        }
    }
    EXPECT_TRUE(p.m_pcPresetsButton->bIsVisible());
    EXPECT_FALSE(p.m_pcMonitorButton->bIsVisible());
    // Leaving through a real click proves that the button is not only drawn in view 134 but also
    // answers there.
    vClick(p.m_pcSystemButton);
    EXPECT_EQ(p.nGetCurrentView(), 4);

    // A number outside the twelve views is stored and changes nothing else.
    vCommand(4);
    std::vector<CBaseControl*>* pvecActive = p.m_pvecActiveControls;
    std::vector<bool> vecBefore;
    for (CBaseControl* pc : p.m_vecControls)
        vecBefore.push_back(pc->bIsVisible());
    // The view is set directly, without a command. Visibility was recorded for each control
    // beforehand, so even one control shown or hidden by the unknown number is noticed.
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
    // The button array has a fixed size and holds null where the model has no such button, so the
    // entries that are set are counted: four on this model.
    EXPECT_EQ(std::count_if(o.m_pcFIRConfigButton.begin(), o.m_pcFIRConfigButton.end(),
                            [](const CButtonControl* pc) { return pc != nullptr; }),
              4);
    EXPECT_NE(o.m_pcFailoverChannelButton[7], nullptr);
    // Index 4 would be a fifth module button, which this model does not get, while the failover
    // channels above reach index 7, the eighth.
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
    // There are two ways for a model to lack a control. The Failover button above exists and is
    // hidden, but these channel buttons are not created at all, so code that runs for every model
    // must check the pointer before using it.
    EXPECT_EQ(m.m_pcFailoverChannelButton[0], nullptr);
}

// The steps build on each other: each command starts from the view, page and channels left by the
// ones before it. Moving or removing a step changes what the later ones expect.
TEST_F(RZ8PanelTest, NavigationCommandsSteerThePanelAndRememberTheChannels)
{
    CRZ8ControlPanel& p = panel();
    vCommand(7); // the DEQ page of view 1
    EXPECT_EQ(p.nGetChannelSubPage(), 7);
    EXPECT_EQ(p.nGetCurrentView(), 1);
    // Bands are selected on both graphs first, so that the two values of -1 after the channel
    // change show a selection being cleared and not one that was never made.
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
    // Channels are numbered with the eight inputs first, so output index 3 is channel 8 + 3 = 11.
    // The device remembers this combined number, not the output index.
    EXPECT_EQ(p.nGetEditedChannel(), 11);
    EXPECT_EQ(m_pcDevice->m_ulLastOutputChannel, 11u);
    vCommand(4);
    vCommand(1); // back to the last input, on the PEQ page
    EXPECT_EQ(p.nGetCurrentView(), 1);
    EXPECT_EQ(p.nGetEditedChannel(), 5);
    EXPECT_EQ(p.nGetChannelSubPage(), 6);
    // Each side has its own memory: the return to input 5 has not disturbed the last output, so
    // command 2 brings back channel 11.
    vCommand(2);
    EXPECT_EQ(p.nGetCurrentView(), 2);
    EXPECT_EQ(p.nGetEditedChannel(), 11);

    vCommand(65, 3);
    EXPECT_EQ(p.nGetCurrentView(), 65);
    EXPECT_EQ(p.nGetFailoverPage(), 3);
    // Command 65 takes its page from the first extra value, but here the method number itself
    // names the page. 107 and 101 are stored as they are, while 80 becomes preset page 2; each
    // also brings up the view its page belongs to.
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
    // If the curves are shown, 0 is sent and hides them, and the next command sends 1 to bring
    // them back. Starting from the state just read keeps the test independent of the default.
    vCommand(33, 0, 0, bCurves ? 0 : 1);
    EXPECT_NE(p.bShowsBandCurves(), bCurves);
    vCommand(33, 0, 0, bCurves ? 1 : 0);
    EXPECT_EQ(p.bShowsBandCurves(), bCurves);

    // Indexes from outside the panel's own buttons are refused, not used.
    vCommand(9, 12);
    // Taken unchecked, output -1 would come out as channel 8 - 1 = 7, which is an input. Input 12
    // above lies past the eight input buttons. The edited channel must stay 11 and the last input
    // 5.
    vCommand(10, -1);
    vCommand(8, 9);
    EXPECT_EQ(p.nGetEditedChannel(), 11);
    EXPECT_EQ(m_pcDevice->m_ulLastInputChannel, 5u);
}

// An undo record is a list of parameter values which, sent in order, lead back to the present
// state. It is built from the state before the command runs, so the test only creates records and
// executes none of the commands in its table.
TEST_F(RZ8PanelTest, UndoRecordsReturnToWhereThePanelWas)
{
    CRZ8ControlPanel& p = panel();
    // This fixes the state which every row starts from: view 1 with input 3 on the PEQ page. That
    // is why the row for command 2 expects command 1 with channel 3, and the row for input 5
    // expects input 3.
    vCommand(9, 3);
    vCommand(1);
    ASSERT_EQ(p.nGetCurrentView(), 1);
    struct SRow
    {
        ParamRef cRef;
        std::vector<ParamRef> vecExpected;
    };
    const int32_t d = id();
    // Some rows need more than one value. Command 1004 takes a band away, so its record puts the
    // band back with 1003 and then restores five of its settings. Command 1003 adds a band, so its
    // record removes it with 1004 and then sets the selection with 1000.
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
        // The caller owns the record, so it goes into a unique_ptr at once and is freed even when
        // an assertion leaves the test early.
        std::unique_ptr<CUndoRedoObject> pcRecord(p.pcCreateUndoObject(r.cRef));
        ASSERT_NE(pcRecord, nullptr);
        EXPECT_EQ(pcRecord->m_ullType, uint64_t(UNDO_RZ8_PANEL_VIEW));
        ASSERT_EQ(pcRecord->m_vecValues.size(), r.vecExpected.size());
        for (size_t i = 0; i < r.vecExpected.size(); ++i)
        {
            // Values are compared by position with all six fields of the reference, so a record
            // with the right values in the wrong order fails too.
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
    // Null means that the panel has no step of its own for the command. Nothing is created in that
    // case, so the result needs no owner.
    EXPECT_EQ(p.pcCreateUndoObject(ParamRef{d, 0, 0, 1, 0, 0}), nullptr) << "not device-level";
    EXPECT_EQ(p.pcCreateUndoObject(ParamRef{d, -1, 0, 13, 0, 0}), nullptr) << "not navigation";
}

TEST_F(RZ8PanelTest, ClickingANavigationButtonIsOneUndoStep)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 2);
    vCommand(1);
    // The commands that set the scene are cleared from the history. What is left afterwards comes
    // from the click alone, so one undo must empty it; a second step left behind would make the
    // last check fail.
    m_pcCore->vClearUndoRedo();
    vClick(p.m_pcSystemButton);
    ASSERT_EQ(p.nGetCurrentView(), 4);
    ASSERT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    // Anything the undo has posted to the Qt event queue runs here, before the view and the
    // channel are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(p.nGetCurrentView(), 1);
    EXPECT_EQ(p.nGetEditedChannel(), 2);
    EXPECT_FALSE(m_pcCore->bCanUndo());

    // Undoing "DEQ" shows the PEQ page, whatever page was shown before.
    vCommand(7);
    m_pcCore->vClearUndoRedo();
    // The DEQ page is already shown, so the click itself changes nothing visible. Its undo still
    // leads to page 6, because the record for command 7 names 6 without looking at the present
    // page.
    vClick(p.m_pcDEQButton);
    m_pcCore->vUndo(1);
    EXPECT_EQ(p.nGetChannelSubPage(), 6);
}

TEST_F(RZ8PanelTest, RoutingViewShowsTheMetersOfItsSubPage)
{
    CRZ8ControlPanel& p = panel();
    const uint32_t nAnalogue = m_pcDevice->ulGetNumAnalogueOutputs();
    const uint32_t nNetwork = m_pcDevice->ulGetNumDanteOutputs();
    // Both counts must be above zero, otherwise the loops below would run over nothing and pass
    // without checking a meter.
    ASSERT_GT(nAnalogue, 0u);
    ASSERT_GT(nNetwork, 0u);
    // The two pages exclude each other: 106 shows the analogue meters and hides the network ones,
    // and 107 does the reverse. Both groups are checked on both pages, so a group that stays
    // visible after the change is found.
    for (int32_t nPage : {106, 107})
    {
        vCommand(nPage);
        ASSERT_EQ(p.nGetCurrentView(), 0);
        for (uint32_t a = 0; a < nAnalogue; ++a)
            EXPECT_EQ(p.m_pcAnalogueOutputMeter[a]->bIsVisible(), nPage == 106) << a;
        for (uint32_t n = 0; n < nNetwork; ++n)
            EXPECT_EQ(p.m_pcNetworkOutputMeter[n]->bIsVisible(), nPage == 107) << n;
    }
    // Leaving the network page for another view leaves none of its meters behind.
    vCommand(3);
    for (uint32_t n = 0; n < nNetwork; ++n)
        EXPECT_FALSE(p.m_pcNetworkOutputMeter[n]->bIsVisible()) << n;
}

TEST_F(RZ8PanelTest, NetworkFieldsOnlyWhileTheAddressIsEdited)
{
    CRZ8ControlPanel& p = panel();
    vCommand(4);
    EXPECT_TRUE(p.m_pcIPSettingsButton->bIsVisible());
    EXPECT_TRUE(p.m_pcIPAddressText->bIsVisible());
    // The casts give the controls one common pointer type, which the braced list needs because
    // their classes differ.
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(p.m_pcIPModeCheckBox), static_cast<CBaseControl*>(p.m_pcIPApplyButton),
          static_cast<CBaseControl*>(p.m_pcIPPrefixText)})
        EXPECT_FALSE(pc->bIsVisible());
    // "Advanced" opens the address: DHCP and "Apply" appear; the mask only for a fixed address.
    vCommand(68, 0, 0, 1);
    EXPECT_TRUE(p.m_pcIPModeCheckBox->bIsVisible());
    EXPECT_TRUE(p.m_pcIPApplyButton->bIsVisible());
    for (uint8_t ucMode : {uint8_t(1), uint8_t(0)})
    {
        // Writing the field does not tell the panel anything. The view is therefore set again on
        // the next line, which makes it decide anew what to show; the same is done after the other
        // direct writes to the device.
        m_pcDevice->m_cDeviceInfoCopy.m_ucAddressMode = ucMode; // 0: DHCP
        p.vSetView(4);
        EXPECT_EQ(p.m_pcIPPrefixText->bIsVisible(), ucMode == 1) << int(ucMode);
    }
    vCommand(68, 0, 0, 0);
    EXPECT_FALSE(p.m_pcIPApplyButton->bIsVisible());

    // The mixer page shows the mask whenever the address is edited.
    auto* pcMixer = pcAdd(RZ8_MODEL_GF35);
    auto& m = *static_cast<CRZ8ControlPanel*>(pcMixer->pcGetControlPanel());
    ASSERT_EQ(m.nGetCurrentView(), 143);
    EXPECT_FALSE(m.m_pcIPPrefixText->bIsVisible());
    pcMixer->m_bShowAdvanced = true;
    // Address mode 0 hides the mask on view 4, as the loop above shows, so the visible mask below
    // is particular to view 143.
    pcMixer->m_cDeviceInfoCopy.m_ucAddressMode = 0;
    m.vSetView(143);
    EXPECT_TRUE(m.m_pcIPPrefixText->bIsVisible());
    EXPECT_TRUE(m.m_pcIPModeCheckBox->bIsVisible());
}

TEST_F(RZ8PanelTest, DeviceSubPagesShowWhatTheUnitSupports)
{
    CRZ8ControlPanel& p = panel();
    vCommand(4);
    vCommand(111);
    EXPECT_TRUE(p.m_pcGetErrorLogButton->bIsVisible());
    EXPECT_TRUE(p.m_pcFIRDelayCompCheckBox->bIsVisible());
    EXPECT_FALSE(p.m_pcSecuritySettingsButton->bIsVisible());
    EXPECT_FALSE(p.m_pcUpgradeFirmwareButton->bIsVisible()) << "offline";
    EXPECT_FALSE(p.m_pcSetDeviceTimeButton->bIsVisible()) << "offline, no display file";
    for (CBaseControl* pc : {static_cast<CBaseControl*>(p.m_pcSetRTCFreqButton),
                             static_cast<CBaseControl*>(p.m_pcGetFirmwareImagesButton),
                             static_cast<CBaseControl*>(p.m_pcSetEDFFileButton)})
        EXPECT_FALSE(pc->bIsVisible());
    // A unit with the display file: its tools; firmware images only from 10300981 on this model.
    m_pcDevice->m_bEVEFlashSupported = true;
    // This is the last version below the limit. The two versions differ by one, so a comparison
    // that is off by one in either direction fails at one of the two checks.
    m_pcDevice->m_cDeviceInfo.m_ulFirmwareVersion = 10300980;
    p.vSetView(4);
    EXPECT_TRUE(p.m_pcSetRTCFreqButton->bIsVisible());
    EXPECT_TRUE(p.m_pcSetEDFFileButton->bIsVisible());
    EXPECT_TRUE(p.m_pcSetDeviceTimeButton->bIsVisible());
    EXPECT_FALSE(p.m_pcGetFirmwareImagesButton->bIsVisible());
    m_pcDevice->m_cDeviceInfo.m_ulFirmwareVersion = 10300981;
    p.vSetView(4);
    EXPECT_TRUE(p.m_pcGetFirmwareImagesButton->bIsVisible());
    // None of them on another sub-page.
    vCommand(110);
    EXPECT_FALSE(p.m_pcSetRTCFreqButton->bIsVisible());
    EXPECT_FALSE(p.m_pcGetErrorLogButton->bIsVisible());
    EXPECT_FALSE(p.m_pcSecuritySettingsButton->bIsVisible());
    EXPECT_TRUE(p.m_pcLockDeviceButton->bIsVisible());

    // A contact input offers its preset only in the modes that recall one (3-5).
    const int32_t alWords[4] = {3, 1, 0x205, 6};
    for (size_t g = 0; g < 4; ++g)
        m_pcDevice->m_cDeviceInfo.m_alDeviceValues88[g] = alWords[g];
    // Only part of the word is the mode: 0x205 must count as 5, with the 0x200 above it ignored.
    // The words therefore give modes 3, 1, 5 and 6, and the preset shows for the first and third
    // inputs. Mode 6 lies just past the range.
    vCommand(101);
    for (size_t g = 0; g < 4; ++g)
    {
        EXPECT_TRUE(p.m_pcGPIOModeCombo[g]->bIsVisible()) << g;
        EXPECT_EQ(p.m_pcGPIOPresetCombo[g]->bIsVisible(), g == 0 || g == 2) << g;
    }

    // The mixer models' own System view never offers the display file.
    auto* pcMixer = pcAdd(RZ8_MODEL_UGF35);
    auto& m = *static_cast<CRZ8ControlPanel*>(pcMixer->pcGetControlPanel());
    pcMixer->m_bEVEFlashSupported = true;
    // The sub-page is chosen before the view is set, so that the view opens with the controls of
    // page 111.
    m.vSetSystemSubPage(111);
    m.vSetView(144);
    // The display-file support still counts on this model for the clock tool; only the button for
    // the file itself is held back.
    EXPECT_TRUE(m.m_pcSetRTCFreqButton->bIsVisible());
    EXPECT_FALSE(m.m_pcSetEDFFileButton->bIsVisible());
}

namespace
{
// Reduces the controls from index ulFrom onwards to pairs of object and method, so that a tab
// order can be compared by the parameters its boxes edit. Device, channel and extra data are
// dropped, so two boxes can give the same pair; the tests tell those apart by pointer or extra
// value.
std::vector<std::pair<int32_t, int32_t>> vecObjMethods(const std::vector<CBaseControl*>& vec, size_t ulFrom)
{
    std::vector<std::pair<int32_t, int32_t>> v;
    for (size_t i = ulFrom; i < vec.size(); ++i)
        v.emplace_back(vec[i]->cGetParamRef().ulObj, vec[i]->cGetParamRef().ulMthd);
    return v;
}
using ObjMethods = std::vector<std::pair<int32_t, int32_t>>;
} // namespace

TEST_F(RZ8PanelTest, TabGoesThroughTheEditedChannelsBoxes)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 2); // input C on the EQ page
    vCommand(1);
    ASSERT_EQ(p.nGetCurrentView(), 1);
    // This is a reference to the panel's own list, which is filled again when the page changes, so
    // it is only used until the next command; later checks read the member directly.
    const std::vector<CBaseControl*>& v = p.m_vecTabOrder;
    // Eight select buttons, the input gain, four source gains and ten further boxes make 23.
    ASSERT_EQ(v.size(), 23u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(v[i], p.m_pcInputSelectButton[i]) << i;
    EXPECT_EQ(v[8], p.m_pcInputGainText[2]);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(v[9 + k], p.m_pcInputSourceGainText[2][k]) << k;
    // Compressor, high-pass, delay, then the band's gain, Q and frequency.
    EXPECT_EQ(vecObjMethods(v, 13),
              (ObjMethods{{5, 0}, {5, 2}, {5, 3}, {5, 1}, {5, 4}, {3, 2}, {2, 0}, {3, 1}, {3, 3}, {3, 2}}));
    // The first eight entries are left out because they are the buttons that choose a channel;
    // every box after them must belong to input 2.
    for (size_t i = 8; i < v.size(); ++i)
        EXPECT_EQ(v[i]->cGetParamRef().ulChIdx, 2) << i;

    // The DEQ page ends with the dynamic band's seven boxes instead; the focus goes.
    p.m_pcFocusControl = p.m_pcInputGainText[2];
    vCommand(7);
    EXPECT_EQ(p.m_pcFocusControl, nullptr);
    // The first 20 entries stay, and seven boxes replace the three of the PEQ band: 23 - 3 + 7 =
    // 27.
    ASSERT_EQ(p.m_vecTabOrder.size(), 27u);
    EXPECT_EQ(vecObjMethods(p.m_vecTabOrder, 20),
              (ObjMethods{{6, 5}, {6, 7}, {6, 8}, {6, 6}, {6, 1}, {6, 2}, {6, 3}}));

    // Output 4: gain, sources, both limiter bands, crossovers, delay, band.
    vCommand(10, 3);
    vCommand(2);
    ASSERT_EQ(p.nGetEditedChannel(), 11);
    ASSERT_EQ(p.m_vecTabOrder.size(), 21u);
    EXPECT_EQ(p.m_vecTabOrder[0], p.m_pcOutputGainText[3]);
    EXPECT_EQ(p.m_vecTabOrder[1], p.m_pcOutputSourceGainText[3][0]);
    EXPECT_EQ(vecObjMethods(p.m_vecTabOrder, 5), (ObjMethods{{16, 1},
                                                             {16, 2},
                                                             {16, 3},
                                                             {16, 7},
                                                             {16, 8},
                                                             {16, 4},
                                                             {16, 5},
                                                             {16, 6},
                                                             {16, 9},
                                                             {16, 10},
                                                             {3, 2},
                                                             {3, 2},
                                                             {2, 0},
                                                             {3, 1},
                                                             {3, 3},
                                                             {3, 2}}));
    // Entries 15 and 16 both give the pair {3, 2}, so only the pointers can show that the
    // high-pass box comes before the low-pass box.
    EXPECT_EQ(p.m_vecTabOrder[15], p.m_pcOutputHPFFreqText[3]);
    EXPECT_EQ(p.m_vecTabOrder[16], p.m_pcOutputLPFFreqText[3]);

    // Modules: labels, then gains, then delays, by position.
    vCommand(5);
    ASSERT_EQ(p.m_vecTabOrder.size(), 24u);
    for (size_t m = 0; m < 8; ++m)
    {
        // The boxes are stored by slot but visited by position, so the position m is first turned
        // into its slot s. If the modules are arranged differently, Tab still follows the order on
        // the screen.
        const size_t s = size_t(m_pcDevice->ulGetChannelModuleSlot(int32_t(m)));
        EXPECT_EQ(p.m_vecTabOrder[m], p.m_pcModuleLabelText[s]) << m;
        EXPECT_EQ(p.m_vecTabOrder[8 + m], p.m_pcModuleGainText[s]) << m;
        EXPECT_EQ(p.m_vecTabOrder[16 + m], p.m_pcModuleDelayText[s]) << m;
    }

    // The module channel editor's eighteen limit fields.
    p.vSetView(44);
    EXPECT_EQ(vecObjMethods(p.m_vecTabOrder, 0), (ObjMethods{{100, 0},
                                                             {100, 1},
                                                             {101, 0},
                                                             {101, 1},
                                                             {104, 0},
                                                             {104, 1},
                                                             {104, 0},
                                                             {104, 1},
                                                             {103, 18},
                                                             {103, 19},
                                                             {103, 6},
                                                             {103, 7},
                                                             {102, 0},
                                                             {102, 1},
                                                             {102, 9},
                                                             {102, 10},
                                                             {102, 4},
                                                             {102, 5}}));
    // The pairs {104, 0} and {104, 1} each appear twice in the list. The first extra value tells
    // them apart, and entry 6, where the second set starts, must carry 1.
    EXPECT_EQ(p.m_vecTabOrder[6]->cGetParamRef().ulExData1, 1);

    // Views without boxes to visit.
    for (int32_t nView : {0, 3, 4, 65, 133, 134, 144})
    {
        p.vSetView(nView);
        EXPECT_TRUE(p.m_vecTabOrder.empty()) << nView;
    }
}

TEST_F(RZ8PanelTest, TabOnTheMixerGoesColumnByColumn)
{
    auto* pcMixer = pcAdd(RZ8_MODEL_UGF35);
    auto& m = *static_cast<CRZ8ControlPanel*>(pcMixer->pcGetControlPanel());
    m.vSetView(143);
    const uint32_t nIn = pcMixer->ulGetNumInputs();
    ASSERT_EQ(nIn, 4u);
    std::vector<int32_t> vecUsed;
    // Positions without a slot, or with a slot that is not in use, are passed over. The list keeps
    // the slots in order of position, which is also the order the tab list must follow.
    for (uint32_t p = 0; p < pcMixer->ulGetNumModuleChannels(); ++p)
        if (const int32_t s = pcMixer->ulGetChannelModuleSlot(int32_t(p));
            s >= 0 && pcMixer->bIsModuleSlotUsed(s))
            vecUsed.push_back(s);
    ASSERT_FALSE(vecUsed.empty());
    const size_t u = vecUsed.size();
    const std::vector<CBaseControl*>& v = m.m_vecTabOrder;
    // Source gains (inputs x modules), names, labels, input delays, module delays, input gains,
    // module gains (one-way modules: no output gains).
    ASSERT_EQ(v.size(), nIn * u + nIn + u + nIn + u + nIn + u);
    const int32_t o0 = pcMixer->nGetModuleChannelOutput(vecUsed[0], 0);
    // The source gains run through all used modules for one input before they go on to the next,
    // so the second input of the first module comes u entries later. With four inputs and two
    // modules the whole list has 8 + 4 + 2 + 4 + 2 + 4 + 2 = 26 entries.
    EXPECT_EQ(v[0], m.m_pcOutputSourceGainText[size_t(o0)][0]);
    EXPECT_EQ(v[u], m.m_pcOutputSourceGainText[size_t(o0)][1]);
    EXPECT_EQ(v[nIn * u], m.m_pcMixerChannelNameText[0]);
    EXPECT_EQ(v[nIn * u + nIn], m.m_pcModuleLabelText[size_t(vecUsed[0])]);
    EXPECT_EQ(v[nIn * u + nIn + u], m.m_pcInputDelayText[0]);
    EXPECT_EQ(v.back(), m.m_pcModuleGainText[size_t(vecUsed.back())]);
}

// Online, every status report of the unit resets the shown page, which lays the panel out again at
// its size; a list the user has just opened must not close under the mouse a moment later.
TEST_F(RZ8PanelTest, PageResetLeavesAnOpenListOpen)
{
    CRZ8ControlPanel& p = panel();
    // At the design size the scale is 1. The later resets keep this size, so nothing has to move
    // and the open list can stay.
    vResize(840, 681);
    vCommand(1);

    CEQAddBandButtonControl* pcAdd = p.m_pcInputAddBandButton[0];
    vClick(pcAdd);
    ASSERT_TRUE(pcAdd->bIsPopupOpen());
    // Setting the view already shown is the same page reset that a status report causes.
    p.vSetView(p.nGetView());
    EXPECT_TRUE(pcAdd->bIsPopupOpen());
    // The open list must also keep the mouse capture; without it the list would stay on the screen
    // but the next click would not be sent to it first.
    EXPECT_EQ(p.m_pcCaptureControl, pcAdd);
    vClick(pcAdd);
    ASSERT_FALSE(pcAdd->bIsPopupOpen());

    CComboBoxControl* pcKind = p.m_pcInputSourceTypeCombo[0][0];
    vClick(pcKind);
    ASSERT_TRUE(pcKind->m_bOpen);
    p.vSetView(p.nGetView());
    EXPECT_TRUE(pcKind->m_bOpen);

    // A new size still closes it before the box moves.
    p.vResize(CXPRect{0, 0, 900, 700});
    // The resize is the counterpart to the resets above: 900 by 700 differs from 840 by 681, so
    // the boxes move and an open list would be left at the old place.
    EXPECT_FALSE(pcKind->m_bOpen);
}

// The same page reset must not take the keyboard focus away from the box the user clicked: the
// arrow keys and Tab would stop working a moment after the click.
TEST_F(RZ8PanelTest, PageResetKeepsTheKeyboardFocus)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(1);
    CBaseControl* pcBox = nullptr;
    // The tab order of view 1 starts with the input select buttons, which the cast to a text
    // control skips. The first visible text box is taken.
    for (CBaseControl* pc : p.m_vecTabOrder)
        if (pc->bIsVisible() && dynamic_cast<CTextControl*>(pc))
        {
            pcBox = pc;
            break;
        }
    ASSERT_NE(pcBox, nullptr);
    vClick(pcBox);
    // The click has to give the focus first; otherwise the check after the reset would compare
    // with a focus that was never set.
    ASSERT_EQ(p.m_pcFocusControl, pcBox);
    p.vSetView(p.nGetView());
    EXPECT_EQ(p.m_pcFocusControl, pcBox);

    // Another page has its own order: the box is no longer focused there.
    vCommand(3);
    // View 3 has an empty tab order, so the box cannot keep the focus there. The focus survives a
    // reset only while the box is still part of the page shown.
    EXPECT_EQ(p.m_pcFocusControl, nullptr);
}
