// The toolbar: where each button stands for the preferences that show buttons and for the
// toolbar's width (the online and global-mute buttons are pushed right of their neighbours on a
// narrow strip), which buttons show, the drag area, and the tooltips and requests of the buttons.

#include "SystemPanelsTestSupport.h"

#include "core/CoreMethods.h"
#include "ui/system/ToolbarView.h"
#include "ui/toolkit/ButtonControl.h"

namespace
{

// The helpers dereference the core's toolbar pointer unchecked, so the first test asserts that it
// is set before it uses them.
class ToolbarViewTest : public SystemPanelsTest
{
protected:
    CToolbarView& toolbar() { return *m_pcCore->m_pToolbarView; }
    // The rectangle is read whether or not the button is shown; the position tables below rely on
    // that and check the places of hidden buttons too.
    int32_t nLeft(int b) { return toolbar().pcButton(b)->cGetControlRect().left; }
    bool bShown(int b) { return toolbar().pcButton(b)->bIsVisible(); }
};

} // namespace

TEST_F(ToolbarViewTest, ButtonsChainFromTheLeftAndTheOnlineAndMuteButtonsKeepClear)
{
    ASSERT_NE(m_pcCore->m_pToolbarView, nullptr);
    using T = CToolbarView;
    // The fixed left group on a 50-high strip.
    toolbar().vResize({0, 0, 1200, 50});
    // Neighbours within a group stand 36 pixels apart, as from 80 to 116. A group break is 50, as
    // from 152 to 202, but the step from 410 to 480 is 70.
    const std::pair<int, int32_t> aLeft[] = {
        {T::BTN_PREFERENCES, 80},    {T::BTN_SAVE, 116},        {T::BTN_OPEN, 152},
        {T::BTN_UNDO, 202},          {T::BTN_REDO, 238},        {T::BTN_ADD_DEVICE, 288},
        {T::BTN_DELETE_DEVICE, 324}, {T::BTN_ADD_RACK, 374},    {T::BTN_DELETE_RACK, 410},
        {T::BTN_SYSMON, 480},        {T::BTN_REMOTE_FILE, 516}, {T::BTN_SYSTEM_VIEW, 552},
        {T::BTN_LINKING, 588}};
    for (const auto& [b, x] : aLeft)
        EXPECT_EQ(nLeft(b), x) << "button " << b;
    EXPECT_EQ(toolbar().pcButton(T::BTN_ONLINE)->cGetControlRect(), (CXPRect{602, 8, 642, 42}));
    EXPECT_EQ(toolbar().pcButton(T::BTN_SAVE)->cGetControlRect().top, 10);

    // The online button is centred unless the left group reaches further: at 1600 it stands at
    // (1600 - 40) / 2 = 780, but at 1200 centring gives 580 and the limit 602 wins. The mute
    // button stands 165 from the right edge, 1200 - 165 = 1035, but at least 20 right of the
    // online button: at 400 that is 642 + 20 = 662. The link button shown alone moves the online
    // button by two steps of 36, to 674; the snapshot button alone moves it by one, to 638.
    struct
    {
        const char* pchName;
        int32_t nWidth;
        bool bMute, bLinking, bSnapshot;
        int32_t nSnapshot, nOnline, nMute;
    } const aCases[] = {
        {"wide, defaults", 1200, true, false, false, 588, 602, 1035},
        {"wide enough to centre", 1600, true, false, false, 588, 780, 1435},
        {"narrow: online right of the group, mute right of online", 400, true, false, false, 588, 602, 662},
        {"link manager shown, snapshot hidden", 1200, true, true, false, 624, 674, 1035},
        {"snapshot shown alone", 1200, true, false, true, 588, 638, 1035},
        {"all three hidden", 1200, false, false, false, 588, 602, 1035},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        m_pcCore->m_cAppPrefs.m_bShowGlobalMuteButton = c.bMute;
        m_pcCore->m_cAppPrefs.m_bShowLinkingManagerButton = c.bLinking;
        m_pcCore->m_cAppPrefs.m_bShowSnapshotManagerButton = c.bSnapshot;
        // The preferences are written before the resize, because this call lays the buttons out
        // again from them.
        toolbar().vResize({0, 0, c.nWidth, 50});
        EXPECT_EQ(bShown(T::BTN_GLOBAL_MUTE), c.bMute);
        EXPECT_EQ(bShown(T::BTN_LINKING), c.bLinking);
        EXPECT_EQ(bShown(T::BTN_SNAPSHOT), c.bSnapshot);
        EXPECT_EQ(nLeft(T::BTN_SNAPSHOT), c.nSnapshot);
        EXPECT_EQ(nLeft(T::BTN_ONLINE), c.nOnline);
        EXPECT_EQ(nLeft(T::BTN_GLOBAL_MUTE), c.nMute);
        for (int b : {T::BTN_GRID, T::BTN_ZOOM_TO_FIT, T::BTN_ALIGN})
            EXPECT_FALSE(bShown(b)) << "no system view in the main view";
    }
}

TEST_F(ToolbarViewTest, APreferenceChangeRelaysTheToolbarWhenTheCoreRefreshesIt)
{
    using T = CToolbarView;
    toolbar().vResize({0, 0, 1200, 50});
    EXPECT_EQ(nLeft(T::BTN_ONLINE), 602);
    m_pcCore->m_cAppPrefs.m_bShowLinkingManagerButton = true;
    // The strip keeps its width here, so the move from 602 to 674 has to come from this call and
    // not from a resize.
    m_pcCore->vUpdateToolbar();
    EXPECT_TRUE(bShown(T::BTN_LINKING));
    EXPECT_EQ(nLeft(T::BTN_ONLINE), 674);
}

TEST_F(ToolbarViewTest, SwitchingTheMainViewMovesTheMuteButtonClearOfTheGridButtons)
{
    using T = CToolbarView;
    // A strip narrow enough that the mute button sits at its left limit in either view.
    toolbar().vResize({0, 0, 720, 50});
    // At 720 the place near the right edge would be 720 - 165 = 555, left of the online button's
    // end, so the limit decides. The place is measured here to be compared again once the grid
    // buttons are gone.
    const int32_t nBesideOnline = nLeft(T::BTN_GLOBAL_MUTE);
    // Runs a core request as a user change with an on value. The redraw rectangles it collects are
    // dropped, since the checks read positions straight from the buttons.
    auto show = [this](int32_t lRequest)
    {
        std::vector<CXPRect> vecRects;
        CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, lRequest, 0, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    };
    show(CORE_METHOD_SHOW_SYSTEM_VIEW);
    ASSERT_TRUE(m_pcCore->bIsMainPanel(SIDE_PANEL_SYSTEM_VIEW));
    ASSERT_TRUE(bShown(T::BTN_ALIGN));
    const CXPRect rAlign = toolbar().pcButton(T::BTN_ALIGN)->cGetControlRect();
    EXPECT_EQ(nLeft(T::BTN_GLOBAL_MUTE), rAlign.right + 20) << "mute right of the grid buttons";

    show(CORE_METHOD_SHOW_SYSMON_PANEL);
    ASSERT_FALSE(bShown(T::BTN_ALIGN));
    EXPECT_EQ(nLeft(T::BTN_GLOBAL_MUTE), nBesideOnline) << "mute back beside the online button";
}

TEST_F(ToolbarViewTest, TheBackgroundIsADragAreaAndHiddenButtonsAreToo)
{
    using T = CToolbarView;
    toolbar().vResize({0, 0, 1200, 50});
    const CXPRect rPrefs = toolbar().pcButton(T::BTN_PREFERENCES)->cGetControlRect();
    EXPECT_FALSE(toolbar().bIsDragArea({rPrefs.left + 5, rPrefs.top + 5}));
    EXPECT_TRUE(toolbar().bIsDragArea({20, 25}));
    // A hidden button keeps its rectangle, so a test of rectangles alone would find a control at
    // this point; the drag test has to leave hidden controls out.
    const CXPRect rGrid = toolbar().pcButton(T::BTN_GRID)->cGetControlRect();
    EXPECT_TRUE(toolbar().bIsDragArea({rGrid.left + 5, rGrid.top + 5})) << "hidden grid button";
}

TEST_F(ToolbarViewTest, EachButtonCarriesItsCoreRequestAndTooltip)
{
    using T = CToolbarView;
    const struct
    {
        int nButton;
        int32_t lRequest;
        const char* pchTooltip;
    } aCases[] = {
        {T::BTN_ONLINE, CORE_METHOD_ONLINE, ""},
        {T::BTN_PREFERENCES, CORE_METHOD_PREFERENCES, "Application Preferences"},
        {T::BTN_DELETE_RACK, CORE_METHOD_DELETE_RACK, "Delete Rack"},
        {T::BTN_GLOBAL_MUTE, CORE_METHOD_GLOBAL_MUTE, ""},
        {T::BTN_REMOTE_FILE, CORE_METHOD_SHOW_REMOTE_FILE_PANEL, "Show HB-Remote File Config Panel"},
        {T::BTN_ALIGN, CORE_METHOD_SYSVIEW_FLAG2, "Align To Grid"},
    };
    for (const auto& c : aCases)
    {
        CButtonControl* p = toolbar().pcButton(c.nButton);
        EXPECT_EQ(p->m_cParamRef.ulDeviceId, PARAMREF_CORE);
        EXPECT_EQ(p->m_cParamRef.ulMthd, c.lRequest);
        EXPECT_EQ(p->strGetToolTip().sGetString(), c.pchTooltip);
    }
    // A control added to the toolbar without an index of its own before BTN_COUNT breaks this
    // count.
    EXPECT_EQ(toolbar().m_vecControls.size(), static_cast<size_t>(T::BTN_COUNT));
    EXPECT_EQ(toolbar().strGetTitle().sGetString(), "Toolbar View");
}
