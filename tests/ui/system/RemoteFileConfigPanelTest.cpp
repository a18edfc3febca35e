// The remote file editor: its controls and their requests, the layout at two view sizes and
// scrolled, what it draws, the refresh after the core changes the file, the wheel over lists, and
// the editors' add and remove buttons run through the core (trees keeping their opened groups).

#include "../toolkit/ToolkitTestSupport.h"

#include "core/CoreMethods.h"
#include "graphics/RecordingContext.h"
#include "graphics/XPImage.h"
#include "model/Rack.h"
#include "model/ModelObjectFactory.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteFileUser.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteGainMuteItemData.h"
#include "model/RemoteIPCommandItemData.h"
#include "model/RemoteMetersItemData.h"
#include "model/RemotePresetRecallItemData.h"
#include "model/RemoteRoutingChangeItemData.h"
#include "model/RemoteSourceSelectItemData.h"
#include "support/LockWaitProbe.h"
#include "ui/system/RemoteDeviceComboBoxControl.h"
#include "ui/system/RemoteFileConfigPanel.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/RemoteBasicPageListControl.h"
#include "ui/toolkit/RemotePageListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/UserListControl.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Builds the targets the tests put into items and compare results with. Words 3 and 4 keep the
// values a new CRemoteParamTarget has, and with ucMAC 0 so do the MAC bytes. cTarget(3, 5, 0,
// 0x13) therefore gives words 0, 1, 2 and 5 as 201, 5, 0 and 3, with six MAC bytes of 0x13.
CRemoteParamTarget cTarget(int32_t lDeviceId, int32_t lObject, int32_t lIndex, uint8_t ucMAC = 0)
{
    CRemoteParamTarget t;
    // The one value goes into all six bytes, so a target made with a MAC differs from one made
    // without it even when device, object and index agree. The deleted-device test depends on that
    // difference.
    if (ucMAC)
        std::fill_n(t.m_ucMAC, 6, ucMAC);
    t.m_alWords[0] = 201;
    t.m_alWords[1] = lObject;
    t.m_alWords[2] = lIndex;
    t.m_alWords[5] = lDeviceId;
    return t;
}

// A processor with two inputs and two outputs that can hold a remote file and offers gain targets
// (object 0: inputs 0-1, outputs 2-3), presets, outputs and sources by kind.
class CRemoteTargetDevice : public CTableDevice
{
public:
    // Gives the device four gain targets of object 0, indices 0 to 3. They must match the two
    // inputs and two outputs reported below, because the tree test expects index 1 under the
    // inputs and index 2 outside them.
    CRemoteTargetDevice(int32_t lId, const char* pchName) : CTableDevice(lId, 1)
    {
        m_strName = CXPString(pchName);
        for (int32_t i = 0; i < 4; ++i)
            m_vecGains.push_back(cTarget(lId, 0, i));
    }
    uint32_t ulGetNumInputs() override { return 2; }
    uint32_t ulGetNumInputSlots() override { return 2; }
    uint32_t ulGetNumOutputs() override { return 2; }
    uint32_t ulGetNumModuleChannels() override { return 0; }
    uint32_t ulGetNumNetworkInputs() override { return 0; }
    bool bSupportsRemoteFile() override { return m_bCapable; }
    // Follows m_pcStored, so a test can make the device hold a file, or stop holding one, by
    // setting that pointer between two paints.
    bool bHasRemoteFile() override { return m_pcStored != nullptr; }
    CRemoteFile* pcGetRemoteFile() override { return m_pcStored; }
    // Appends without clearing, so several devices can fill one vector in turn. With two devices
    // in the core the available list gets 2 x 2 = 4 presets, in the order of the devices.
    void vGetPresetList(std::vector<CRemotePresetTarget>& vec) override
    {
        for (int32_t p = 0; p < 2; ++p)
        {
            CRemotePresetTarget t;
            t.m_lPresetIndex = p;
            t.m_lDeviceId = m_ulDeviceId;
            vec.push_back(t);
        }
    }
    // Appends like vGetPresetList. Kinds 0 and 3 hand out the same four stored gains, kinds 1 and
    // 2 build two targets each with the device's MAC bytes, and another kind adds nothing.
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vec, int32_t lKind) override
    {
        if (lKind == 0 || lKind == 3)
            vec.insert(vec.end(), m_vecGains.begin(), m_vecGains.end());
        else if (lKind == 1) // outputs: object 4, word 3 names the output
            for (int32_t o = 0; o < 2; ++o)
                vec.push_back(cTarget(m_ulDeviceId, 4, o, ucMAC()));
        else if (lKind == 2) // sources of each output
            for (int32_t o = 0; o < 2; ++o)
                vec.push_back(cTarget(m_ulDeviceId, 5, o, ucMAC()));
    }

    // The MAC bytes of this device's output and source targets.
    uint8_t ucMAC() const { return static_cast<uint8_t>(0x10 + m_ulDeviceId); }

    // Cleared by a test to keep the device out of the storage device box.
    bool m_bCapable = true;
    // Borrowed, not owned. The tests point it at a file on their own stack and must set it back to
    // null before they return, since the device is still in the core when TearDown runs.
    CRemoteFile* m_pcStored = nullptr;
    // Filled once in the constructor and copied out by vGetGainTargets. These targets have no MAC
    // bytes set, unlike those of kinds 1 and 2.
    std::vector<CRemoteParamTarget> m_vecGains;
};

// Runs the panel inside a core that uses the real model and side panel factories. Tests reach the
// core in two ways: vRequest hands it a request directly, while vClick goes through the panel's
// mouse handling and so also depends on layout and on whether the control is enabled.
class RemoteFileConfigPanelTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        // Both factories go in before the base SetUp, so that the core set up there can get its
        // remote file and its panel from them. The asserts below stop a test at once if either is
        // missing.
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        ToolkitTest::SetUp();
        // The base fixture's own device would show up in the device lists and counts the tests
        // check. The list is emptied before the device is deleted, so it never holds a dangling
        // pointer, and the member is nulled so that nothing uses it afterwards.
        m_pcCore->m_vecDevices.clear();
        delete m_pcDevice;
        m_pcDevice = nullptr;
        m_pcPanel = m_pcCore->m_pRemoteFileConfigPanel;
        ASSERT_NE(m_pcPanel, nullptr);
        ASSERT_NE(m_pcCore->m_pRemoteFile, nullptr);
        // The size the wide column of the layout table and the painted contexts of 900 x 700 rely
        // on.
        m_pcPanel->vResize(CXPRect{0, 0, 900, 700});
    }
    void TearDown() override
    {
        // The base goes first, while this fixture's factories are still installed. They are then
        // replaced in the reverse order of SetUp. Leaving them installed would keep global
        // pointers to members of a destroyed fixture.
        ToolkitTest::TearDown();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CRemoteFile& file() { return *m_pcCore->m_pRemoteFile; }
    // Registers the device both in the core's list and in its first rack, so at least one rack
    // must exist. The returned pointer has the derived type, which lets a test change m_bCapable
    // or m_pcStored later. No refresh is run here, so lists already on show keep their rows until
    // one follows.
    CRemoteTargetDevice* pcAddDevice(int32_t lId, const char* pchName)
    {
        auto* p = new CRemoteTargetDevice(lId, pchName);
        m_pcCore->m_vecDevices.push_back(p);
        m_pcCore->m_vecRacks.front()->vAddDevice(p);
        return p;
    }
    // Sends the request the way a user change of a control would, but without a press, so position
    // and visibility play no part. ulValue is the argument of the select requests: a device id for
    // the target device, an index for a page, user or item. The dirty rectangles and the result
    // are dropped.
    void vRequest(int32_t lRequest, uint32_t ulValue = 0)
    {
        CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, lRequest, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulValue;
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, m_pcPanel, EXECUTE_USER_CHANGE);
    }
    // A page with one new item of the menu tag, selected.
    CRemoteControlItemData* pcAddItem(int32_t lTag)
    {
        // Only the first call on an empty file makes a page. Later calls add to the selected page,
        // so a test that adds several items finds them there in the order of its calls.
        if (file().m_vecPages.empty())
            vRequest(CORE_METHOD_ADD_PAGE);
        // The choice has to be queued before the request, because adding an item asks the
        // platform's menu for the type and needs an answer waiting there.
        m_cPlatform.vQueueMenuChoice(lTag);
        vRequest(CORE_METHOD_ADD_ITEM);
        auto* pPage =
            dynamic_cast<CRemoteFileBasicPage*>(file().m_vecPages[m_pcCore->m_ulSelectedRemotePage]);
        // Selects the item just appended, for example index 2 when the page now has three.
        // Selecting it is also what brings up its editor, whose lists the tests read straight
        // afterwards.
        vRequest(CORE_METHOD_SELECT_ITEM, static_cast<uint32_t>(pPage->m_vecItems.size() - 1));
        return pPage->m_vecItems.back();
    }
    // Presses and releases at the middle of the control, so {25, 105, 125, 135} is hit at (75,
    // 120). The point is computed once, before the press, so the release lands on the same spot
    // even if the press changes the layout.
    void vClick(CBaseControl* p)
    {
        const CXPRect& r = p->cGetControlRect();
        const CXPPoint c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        std::vector<CXPRect> vecDirty;
        m_pcPanel->vOnMouse(MOUSE_LEFT_DOWN, c, 0, vecDirty, 0);
        m_pcPanel->vOnMouse(MOUSE_LEFT_UP, c, 0, vecDirty, 0);
    }
    // The texts a paint of the whole view draws.
    std::vector<std::string> vecDrawnTexts()
    {
        // A context of the full view size records the calls instead of drawing. The paint also
        // lays the controls out again, which the scroll test uses by calling this function and
        // ignoring its result.
        CRecordingContext cContext(900, 700);
        m_pcPanel->vPaint(cContext, CXPRect{0, 0, 900, 700});
        std::vector<std::string> vec;
        for (const CDrawCall& c : cContext.vecGetCalls())
            if (c.eOp == EDrawOp::Text)
                vec.push_back(c.strText);
        return vec;
    }
    static bool bHas(const std::vector<std::string>& vec, const std::string& s)
    {
        return std::find(vec.begin(), vec.end(), s) != vec.end();
    }
    // Row n of the tree of the kind shown.
    static int32_t nRowOfKind(CDeviceGainTreeviewControl& cTree, uint32_t ulKind)
    {
        // Searches the rows on show, not the whole tree: a group inside a collapsed device has no
        // row and gives -1. Open the parent before asking for it.
        for (uint32_t r = 0; r < cTree.ulGetRowCount(); ++r)
            if (cTree.pcGetItem(cTree.nGetItemOfRow(r))->m_ulKind == ulKind)
                return static_cast<int32_t>(r);
        return -1;
    }
    // Opening or closing a group shifts the rows below it, so a row number found before a toggle
    // has to be looked up again if it lies further down.
    static void vToggleRow(CDeviceGainTreeviewControl& cTree, int32_t nRow)
    {
        cTree.pcGetItem(cTree.nGetItemOfRow(static_cast<uint32_t>(nRow)))->vToggle();
    }

    // Both factories are installed by address, so they live in the fixture and stay in place until
    // TearDown has put the previous ones back.
    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    // Taken from the core in SetUp and not deleted by the fixture.
    CRemoteFileConfigPanel* m_pcPanel = nullptr;
};

TEST_F(RemoteFileConfigPanelTest, ControlsCarryTheirRequestsInCreationOrder)
{
    CRemoteFileConfigPanel& p = *m_pcPanel;
    // The order of the rows is part of the test, as each is compared with m_vecControls at the
    // same position. Request 69 stands three times, for the colour buttons of the preset, gain and
    // source editors, so a request number alone does not identify a control.
    const std::vector<std::pair<CBaseControl*, int32_t>> rows = {
        {p.m_pStoreFileButton, 37},      {p.m_pLoadFileButton, 38},      {p.m_pDeleteFileButton, 39},
        {p.m_pStorageDeviceCombo, 44},   {p.m_pFileNameText, 40},        {p.m_pLockCodeText, 41},
        {p.m_pSetImageButton, 42},       {p.m_pDeleteImageButton, 43},   {p.m_pUserList, 45},
        {p.m_pAddUserButton, 46},        {p.m_pDeleteUserButton, 47},    {p.m_pPageList, 55},
        {p.m_pAddPageButton, 56},        {p.m_pDeletePageButton, 57},    {p.m_pItemList, 58},
        {p.m_pAddItemButton, 59},        {p.m_pDeleteItemButton, 60},    {p.m_pStoreProgress, 101},
        {p.m_pPresetColourButton, 69},   {p.m_pPresetsRecalledList, 76}, {p.m_pPresetsAvailableList, 77},
        {p.m_pAddPresetButton, 78},      {p.m_pRemovePresetButton, 79},  {p.m_pGainColourButton, 69},
        {p.m_pGainsChangedList, 80},     {p.m_pGainsAvailableTree, 81},  {p.m_pAddGainButton, 82},
        {p.m_pRemoveGainButton, 83},     {p.m_pSourceColourButton, 69},  {p.m_pMinGainText, 70},
        {p.m_pMaxGainText, 71},          {p.m_pIncrementCombo, 72},      {p.m_pDisplayOffsetText, 73},
        {p.m_pPercentageCheck, 74},      {p.m_pUseButtonsCheck, 103},    {p.m_pMinValueMutesCheck, 75},
        {p.m_pEnableMuteCheck, 127},     {p.m_pOutputsList, 84},         {p.m_pOutputsAvailableList, 85},
        {p.m_pAddOutputButton, 86},      {p.m_pRemoveOutputButton, 87},  {p.m_pStatesList, 88},
        {p.m_pAddStateButton, 89},       {p.m_pRemoveStateButton, 91},   {p.m_pSourcesEnabledList, 92},
        {p.m_pSourcesAvailableList, 93}, {p.m_pAddSourceButton, 94},     {p.m_pRemoveSourceButton, 95},
        {p.m_pMetersVisibleList, 96},    {p.m_pMetersAvailableTree, 97}, {p.m_pAddMeterButton, 98},
        {p.m_pRemoveMeterButton, 99},    {p.m_pCustomMinMaxCheck, 124},  {p.m_pMeterMinText, 125},
        {p.m_pMeterMaxText, 126},        {p.m_pMutesChangedList, 129},   {p.m_pMutesAvailableTree, 130},
        {p.m_pAddMuteButton, 131},       {p.m_pRemoveMuteButton, 132},
    };
    // An assert and not an expect: the loop indexes both vectors with the same i and would run
    // past the shorter one if the counts differed.
    ASSERT_EQ(p.m_vecControls.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(p.m_vecControls[i], rows[i].first) << "control " << i + 1;
        const ParamRef r = rows[i].first->cGetParamRef();
        // The requests address the core itself, with the request number in ulMthd and the other
        // fields zero. vRequest builds its reference in the same form.
        EXPECT_TRUE(r.ulDeviceId == PARAMREF_CORE && r.ulChIdx == 0 && r.ulObj == 0 &&
                    r.ulMthd == rows[i].second && r.ulExData1 == 0 && r.ulExData2 == 0)
            << "control " << i + 1 << " request " << r.ulMthd;
    }
    EXPECT_EQ(p.strGetTitle().sGetString(), "HB-Remote File Config Panel");
    EXPECT_EQ(p.m_pIncrementCombo->m_vecValues, (std::vector<int32_t>{10, 20, 50, 100}));
    // The shared add and remove images go with the last panel of the class.
    EXPECT_EQ(CRemoteFileConfigPanel::nGetInstanceCount(), 1);
    {
        // The inner block ends the second panel's life while the fixture's panel remains. The
        // count goes 1, 2, 1, and the images must still be there afterwards because one panel is
        // left to use them.
        CRemoteFileConfigPanel cSecond(m_pcCore.get());
        EXPECT_EQ(CRemoteFileConfigPanel::nGetInstanceCount(), 2);
        // The same pointer, not an equal image: the panels share one add image.
        EXPECT_EQ(cSecond.m_pAddGainButton->m_pOffImage, CRemoteFileConfigPanel::pcGetAddImage());
    }
    EXPECT_EQ(CRemoteFileConfigPanel::nGetInstanceCount(), 1);
    ASSERT_NE(CRemoteFileConfigPanel::pcGetAddImage(), nullptr);
    EXPECT_EQ(CRemoteFileConfigPanel::pcGetAddImage()->m_strName, "PXRButtonsAddSVG");
    EXPECT_EQ(CRemoteFileConfigPanel::pcGetRemoveImage()->m_strName, "PXRButtonsRemoveSVG");
}

TEST_F(RemoteFileConfigPanelTest, LayoutAtTwoSizesAndScrolled)
{
    CRemoteFileConfigPanel& p = *m_pcPanel;
    // One control with its expected place in both views. Edges anchored to the view lie 30 inside
    // it, so the wide view ends at 870 and 670.
    struct Row
    {
        CBaseControl* pControl;
        CXPRect rWide;   // 900 x 700
        // The left edge of the editor lists stays at 380, so here it lies right of their right
        // edge. The expected rectangles hold the edges in rising order: 380 to 370 becomes 370 to
        // 380, and a top of 314 with a bottom of 270 becomes 270 to 314.
        CXPRect rNarrow; // 400 x 300: right edge 370, bottom edge 270
    };
    // Add and remove buttons under a list stand 5 either side of the middle of 380 and the right
    // edge. Wide, that is 625, giving 620 and 630; narrow, 375, giving 370 and 380. In editor 4
    // the Outputs list's right edge leads: 600 puts the buttons at 605 and the available list at
    // 650, while 380 puts them at 385 and 430.
    const std::vector<Row> rows = {
        {p.m_pStorageDeviceCombo, {175, 70, 355, 85}, {175, 70, 355, 85}},
        {p.m_pStoreFileButton, {25, 105, 125, 135}, {25, 105, 125, 135}},
        {p.m_pLoadFileButton, {135, 105, 235, 135}, {135, 105, 235, 135}},
        {p.m_pDeleteFileButton, {245, 105, 345, 135}, {245, 105, 345, 135}},
        {p.m_pStoreProgress, {25, 140, 345, 160}, {25, 140, 345, 160}},
        {p.m_pFileNameText, {25, 185, 225, 210}, {25, 185, 225, 210}},
        {p.m_pLockCodeText, {245, 185, 360, 210}, {245, 185, 360, 210}},
        {p.m_pSetImageButton, {25, 230, 125, 250}, {25, 230, 125, 250}},
        {p.m_pDeleteImageButton, {25, 255, 125, 275}, {25, 255, 125, 275}},
        {p.m_pUserList, {25, 340, 360, 440}, {25, 340, 360, 440}},
        {p.m_pAddUserButton, {95, 305, 115, 325}, {95, 305, 115, 325}},
        {p.m_pDeleteUserButton, {120, 305, 140, 325}, {120, 305, 140, 325}},
        {p.m_pPageList, {25, 520, 360, 620}, {25, 520, 360, 620}},
        {p.m_pAddPageButton, {95, 485, 115, 505}, {95, 485, 115, 505}},
        {p.m_pItemList, {25, 700, 360, 800}, {25, 700, 360, 800}},
        {p.m_pDeleteItemButton, {120, 665, 140, 685}, {120, 665, 140, 685}},
        // Editor 1
        {p.m_pPresetColourButton, {470, 90, 500, 110}, {470, 90, 500, 110}},
        {p.m_pPresetsRecalledList, {380, 130, 870, 280}, {370, 130, 380, 280}},
        {p.m_pAddPresetButton, {560, 285, 620, 309}, {310, 285, 370, 309}},
        {p.m_pRemovePresetButton, {630, 285, 690, 309}, {380, 285, 440, 309}},
        {p.m_pPresetsAvailableList, {380, 314, 870, 670}, {370, 270, 380, 314}},
        // Editor 2
        {p.m_pMinGainText, {440, 120, 490, 135}, {440, 120, 490, 135}},
        {p.m_pMaxGainText, {555, 120, 605, 135}, {555, 120, 605, 135}},
        {p.m_pDisplayOffsetText, {695, 120, 745, 135}, {695, 120, 745, 135}},
        {p.m_pIncrementCombo, {810, 120, 860, 135}, {810, 120, 860, 135}},
        {p.m_pPercentageCheck, {385, 145, 585, 160}, {385, 145, 585, 160}},
        {p.m_pUseButtonsCheck, {385, 170, 585, 185}, {385, 170, 585, 185}},
        {p.m_pMinValueMutesCheck, {595, 170, 795, 185}, {595, 170, 795, 185}},
        {p.m_pEnableMuteCheck, {595, 145, 795, 160}, {595, 145, 795, 160}},
        {p.m_pGainsChangedList, {380, 205, 870, 305}, {370, 205, 380, 305}},
        {p.m_pGainsAvailableTree, {380, 339, 870, 670}, {370, 270, 380, 339}},
        // Editor 4: the Outputs list has no width in a narrow view
        {p.m_pOutputsList, {380, 140, 600, 240}, {380, 140, 380, 240}},
        {p.m_pOutputsAvailableList, {650, 140, 870, 240}, {370, 140, 430, 240}},
        {p.m_pAddOutputButton, {605, 165, 645, 185}, {385, 165, 425, 185}},
        {p.m_pRemoveOutputButton, {605, 195, 645, 215}, {385, 195, 425, 215}},
        {p.m_pStatesList, {380, 270, 530, 370}, {380, 270, 530, 370}},
        {p.m_pAddStateButton, {535, 295, 575, 315}, {535, 295, 575, 315}},
        {p.m_pRemoveStateButton, {535, 325, 575, 345}, {535, 325, 575, 345}},
        {p.m_pSourcesEnabledList, {380, 390, 870, 470}, {370, 390, 380, 470}},
        {p.m_pSourcesAvailableList, {380, 504, 870, 670}, {370, 270, 380, 504}},
        // Editor 6
        {p.m_pMetersVisibleList, {380, 150, 870, 250}, {370, 150, 380, 250}},
        {p.m_pMetersAvailableTree, {380, 284, 870, 670}, {370, 270, 380, 284}},
        {p.m_pCustomMinMaxCheck, {385, 90, 585, 105}, {385, 90, 585, 105}},
        {p.m_pMeterMinText, {450, 112, 500, 130}, {450, 112, 500, 130}},
        {p.m_pMeterMaxText, {570, 112, 620, 130}, {570, 112, 620, 130}},
        // Editor 7
        {p.m_pMutesChangedList, {380, 90, 870, 240}, {370, 90, 380, 240}},
        {p.m_pAddMuteButton, {560, 245, 620, 269}, {310, 245, 370, 269}},
        {p.m_pMutesAvailableTree, {380, 274, 870, 670}, {370, 270, 380, 274}},
    };
    // The file is empty here, so no editor is on show. The controls must have their places all the
    // same, which means that layout does not depend on visibility.
    for (const Row& r : rows)
        EXPECT_EQ(r.pControl->cGetControlRect(), r.rWide)
            << r.pControl->strGetClassName().sGetString() << " " << r.pControl->cGetParamRef().ulMthd;
    // The resize alone has to move the controls, as no layout call or paint comes between it and
    // the checks.
    m_pcPanel->vResize(CXPRect{0, 0, 400, 300});
    for (const Row& r : rows)
        EXPECT_EQ(r.pControl->cGetControlRect(), r.rNarrow) << r.pControl->cGetParamRef().ulMthd;

    // Scrolled by 50: everything moves up but the bottom edges at H - 30, so the bottom-anchored
    // lists grow.
    m_pcPanel->vResize(CXPRect{0, 0, 900, 700});
    // Setting the offset does not move anything by itself. The layout call applies it to the
    // control rectangles.
    m_pcPanel->m_iScrollV = 50;
    m_pcPanel->vLayoutControls();
    EXPECT_EQ(p.m_pStorageDeviceCombo->cGetControlRect(), (CXPRect{175, 20, 355, 35}));
    EXPECT_EQ(p.m_pPageList->cGetControlRect(), (CXPRect{25, 470, 360, 570}));
    // The top moves from 339 to 289 while the bottom stays at 670, so the tree is 50 taller than
    // unscrolled.
    EXPECT_EQ(p.m_pGainsAvailableTree->cGetControlRect(), (CXPRect{380, 289, 870, 670}));
    // The points for popups follow the scroll as well. Unscrolled the menu point is at 685, the
    // bottom edge of the item buttons, and the colour point at 110, the bottom of the preset
    // colour button; less 50 they are 635 and 60.
    EXPECT_EQ(m_pcPanel->cGetAddControlMenuPoint(), (CXPPoint{95, 635}));
    EXPECT_EQ(m_pcPanel->cGetColourButtonPoint(), (CXPPoint{470, 60}));
    // A paint puts a panel scrolled by the base's bars back in place.
    m_pcPanel->m_iScrollV = 0;
    // Called for its paint; the texts are not needed. No layout call is made here, so the paint
    // must take up the changed offset itself.
    vecDrawnTexts();
    EXPECT_EQ(p.m_pStorageDeviceCombo->cGetControlRect(), (CXPRect{175, 70, 355, 85}));
}

TEST_F(RemoteFileConfigPanelTest, RefreshShowsTheSelectedItemsEditor)
{
    CRemoteFileConfigPanel& p = *m_pcPanel;
    pcAddDevice(3, "Proc A");
    // A second device that cannot hold a file, to show that the storage box filters its list and
    // does not simply take what the core has.
    pcAddDevice(4, "Proc B")->m_bCapable = false;
    // An empty file: no item list, no editor, the page list's bottom + 30.
    m_pcPanel->vRefresh();
    EXPECT_FALSE(p.m_pItemList->bIsVisible());
    EXPECT_FALSE(p.m_pAddItemButton->bIsVisible());
    // The page list ends at 620, and 620 + 30 = 650. Once a page exists the item list below it is
    // shown as well, and its bottom of 800 gives 830.
    EXPECT_EQ(p.m_nMinContentHeight, 650);
    EXPECT_EQ(m_pcPanel->nGetSelectedItemIndex(), -1);
    // Only the device that can hold a file is offered for storing.
    EXPECT_EQ(p.m_pStorageDeviceCombo->m_vecValues, (std::vector<int32_t>{3}));
    for (int32_t t : {1, 2, 4, 6, 7})
        for (CBaseControl* c : m_pcPanel->vecEditorControls(t))
            EXPECT_FALSE(c->bIsVisible()) << t;

    vRequest(CORE_METHOD_ADD_PAGE);
    EXPECT_TRUE(p.m_pItemList->bIsVisible());
    EXPECT_EQ(p.m_nMinContentHeight, 830);

    // Each item type shows its own editor only; types 3 and 5 show none.
    auto* pPage = dynamic_cast<CRemoteFileBasicPage*>(file().m_vecPages[0]);
    // Put on the page directly and not through the menu. They take indices 0 and 1, so the first
    // item added through the menu in the loop below is item 2.
    pPage->m_vecItems.push_back(new CRemoteRoutingChangeItemData());
    pPage->m_vecItems.push_back(new CRemoteIPCommandItemData());
    struct Row
    {
        int32_t lTag; // add-control menu tag, or -1 for the item already on the page
        uint32_t ulItem;
        int32_t lEditor;
    };
    // The order matters. Each tag adds its item on the way, so the indices run from 2 to 6, and
    // the two items without an editor come last, when the editor of tag 128 is on show and has to
    // disappear again.
    for (const Row& r : std::vector<Row>{
             {63, 2, 1}, {64, 3, 2}, {66, 4, 4}, {68, 5, 6}, {128, 6, 7}, {-1, 0, 0}, {-1, 1, 0}})
    {
        if (r.lTag >= 0)
            pcAddItem(r.lTag);
        // An item just added is already selected by pcAddItem. The request is needed for the rows
        // with tag -1, which pick an existing item.
        vRequest(CORE_METHOD_SELECT_ITEM, r.ulItem);
        // Goes through the controls of each editor and not just the expected one, so a control
        // left visible from the previous item is caught too.
        for (int32_t t : {1, 2, 4, 6, 7})
            for (CBaseControl* c : m_pcPanel->vecEditorControls(t))
                EXPECT_EQ(c->bIsVisible(), t == r.lEditor) << "item " << r.ulItem << " editor " << t;
    }
    // The colour button of the shown editor shows the item's colour.
    vRequest(CORE_METHOD_SELECT_ITEM, 6);
    // Item 6 is selected first so that this is a real change of item and the button has to take
    // its colour anew.
    vRequest(CORE_METHOD_SELECT_ITEM, 2);
    EXPECT_EQ(p.m_pPresetColourButton->m_cColour, CXPColour(pPage->m_vecItems[2]->ulGetColour()));
    // Deleting the selected last item moves to the new last item and its editor.
    vRequest(CORE_METHOD_SELECT_ITEM, 6);
    vRequest(CORE_METHOD_DELETE_ITEM);
    // Seven items less the deleted one leave indices 0 to 5. Item 5 was added with tag 68, so the
    // meters editor is the one to appear.
    EXPECT_EQ(m_pcCore->m_ulSelectedPageItem, 5u);
    EXPECT_TRUE(p.m_pMetersVisibleList->bIsVisible());
    // A selection past the page is brought back by the refresh.
    m_pcCore->m_ulSelectedPageItem = 40;
    m_pcPanel->vRefresh();
    EXPECT_EQ(m_pcCore->m_ulSelectedPageItem, 5u);
}

TEST_F(RemoteFileConfigPanelTest, DrawsTitleLabelsOfTheShownEditorAndTheStoredLockCode)
{
    CRemoteTargetDevice* pDevice = pcAddDevice(3, "Proc A");
    // Painted with no page in the file, so the headings of the item list and of the editors must
    // be missing while those of the file column are there.
    std::vector<std::string> vec = vecDrawnTexts();
    for (const char* pch : {"HB-Remote File Configuration", "Storage Device", "Filename", "Lock Code",
                            "Logo Image", "No Logo File Set", "Image shown on User/Page Selection Screen",
                            "Max size 50kB, PNG, JPG or SVG format", "Users", "Username", "PIN", "Pages"})
        EXPECT_TRUE(bHas(vec, pch)) << pch;
    for (const char* pch : {"Controls", "Gain Change", "Meters"})
        EXPECT_FALSE(bHas(vec, pch)) << pch;
    // The lock code of a stored file stands over the lock code box (the box itself shows the
    // edited file's code).
    const auto nStoredCodes = [](const CRecordingContext& c)
    {
        return std::count_if(c.vecGetCalls().begin(), c.vecGetCalls().end(),
                             [](const CDrawCall& d)
                             { return d.eOp == EDrawOp::Text && d.strText == "000000" && d.cPoint.y < 185; });
    };
    {
        CRecordingContext cContext(900, 700);
        m_pcPanel->vPaint(cContext, CXPRect{0, 0, 900, 700});
        EXPECT_EQ(nStoredCodes(cContext), 0);
    }

    // A storage device holding a file with lock code 0; a meters item; two users.
    CRemoteFile cStored;
    pDevice->m_pcStored = &cStored;
    vRequest(CORE_METHOD_SELECT_TARGET_DEVICE, 3);
    vRequest(CORE_METHOD_ADD_USER);
    vRequest(CORE_METHOD_ADD_USER);
    pcAddItem(68);
    // Stands in for loading an image: a logo with a name makes the panel draw that name in place
    // of the text for no logo.
    file().m_cLogo.m_strName = CXPString("logo.png");
    CRecordingContext cContext(900, 700);
    m_pcPanel->vPaint(cContext, CXPRect{0, 0, 900, 700});
    vec.clear();
    std::vector<CDrawCall> vecHeads;
    for (const CDrawCall& c : cContext.vecGetCalls())
        if (c.eOp == EDrawOp::Text)
        {
            vec.push_back(c.strText);
            // The names are drawn in the user list too, without rotation. A non-zero b in the
            // transform picks out the rotated ones over the page list.
            if ((c.strText == "User 1" || c.strText == "User 2") && c.cState.cTransform.b != 0.0)
                vecHeads.push_back(c);
        }
    EXPECT_EQ(nStoredCodes(cContext), 1);
    for (const char* pch :
         {"Controls", "Meters", "Meters Visible", "Meters Available", "Meter Min", "Meter Max", "logo.png"})
        EXPECT_TRUE(bHas(vec, pch)) << pch;
    for (const char* pch : {"Gain Change", "Preset Recall", "Mutes", "Control Colour", "No Logo File Set"})
        EXPECT_FALSE(bHas(vec, pch)) << pch;
    // The user names stand rotated over the page list's access columns, the last 5 left of its edge.
    ASSERT_EQ(vecHeads.size(), 2u);
    // The page list's right edge is 360, so the second name stands at 355 and the first one column
    // of 14 further left, at 341. Both counts depend on the names being drawn in user order. The
    // height is 2 above the list's top of 520.
    EXPECT_DOUBLE_EQ(vecHeads[1].cState.cTransform.tx, 360 - 5);
    EXPECT_DOUBLE_EQ(vecHeads[0].cState.cTransform.tx, 360 - 5 - 14);
    EXPECT_DOUBLE_EQ(vecHeads[0].cState.cTransform.ty, 520 - 2);
    pDevice->m_pcStored = nullptr;
}

TEST_F(RemoteFileConfigPanelTest, TheStorageBoxMarksADeviceThatHoldsAFileAndItsLock)
{
    CRemoteTargetDevice* pDevice = pcAddDevice(3, "Proc A");
    vRequest(CORE_METHOD_SELECT_TARGET_DEVICE, 3);
    // The refresh puts the new device into the box, which the drawing below needs to show its
    // name.
    m_pcPanel->vRefresh();
    CRemoteDeviceComboBoxControl& cBox = *m_pcPanel->m_pStorageDeviceCombo;
    const CXPRect rBox = cBox.cGetControlRect();
    // The marks are placed back from the arrow's left edge in steps of the box height, so the
    // expected shapes are computed from R and h and not written as fixed numbers. The box is 15
    // high here (70 to 85).
    const int32_t R = cBox.cGetArrowRect().left;
    const int32_t h = rBox.bottom - rBox.top;
    // What one drawing of the box leaves behind, split into fills, strokes and texts. Just the
    // paths made of a single element are kept, which is how the marker and padlock parts are told
    // apart from the box's frame.
    struct Drawn
    {
        std::vector<CPathElement> vecFilled, vecStroked;
        std::vector<std::string> vecTexts;
    };
    // Draws the box alone into a new context on each call, so the results do not add up. No
    // refresh is run between calls: a change to the stored file has to show at the next drawing.
    const auto drawn = [&]()
    {
        CRecordingContext cContext(900, 700);
        cBox.vDraw(cContext, rBox);
        Drawn d;
        for (const CDrawCall& c : cContext.vecGetCalls())
        {
            if (c.eOp == EDrawOp::Text)
                d.vecTexts.push_back(c.strText);
            // The box's own outline and arrow start with other elements.
            if (c.vecPath.size() != 1)
                continue;
            if (c.eOp == EDrawOp::FillPath)
                d.vecFilled.push_back(c.vecPath[0]);
            if (c.eOp == EDrawOp::StrokePath)
                d.vecStroked.push_back(c.vecPath[0]);
        }
        return d;
    };
    const auto nOf = [](const std::vector<CPathElement>& v, EPathElement e)
    { return std::count_if(v.begin(), v.end(), [e](const CPathElement& p) { return p.eType == e; }); };
    // With h = 15 this is a circle 11 across, from R - 13 and 2 below the top of the box. The
    // comparison with it further down is exact, so a shift by one pixel fails.
    const CPathElement cMarker{EPathElement::Ellipse,
                               {double(R - h + 2), double(rBox.top + 2), double(h - 4), double(h - 4)}};

    // No file, then an empty one: the name alone.
    Drawn d = drawn();
    EXPECT_EQ(d.vecTexts, (std::vector<std::string>{"Proc A"}));
    EXPECT_EQ(nOf(d.vecFilled, EPathElement::Ellipse), 0);
    CRemoteFile cStored;
    // Having a file is not enough for the marker. This one has neither pages nor users yet.
    pDevice->m_pcStored = &cStored;
    EXPECT_EQ(nOf(drawn().vecFilled, EPathElement::Ellipse), 0);

    // A file with a page: the marker at the right end; unlocked, no padlock.
    cStored.m_vecPages.push_back(new CRemoteFileBasicPage("Stored page"));
    d = drawn();
    EXPECT_EQ(d.vecTexts, (std::vector<std::string>{"Proc A"}));
    ASSERT_EQ(nOf(d.vecFilled, EPathElement::Ellipse), 1);
    EXPECT_NE(std::find(d.vecFilled.begin(), d.vecFilled.end(), cMarker), d.vecFilled.end());
    EXPECT_EQ(nOf(d.vecStroked, EPathElement::Arc), 0);

    // Locked: the padlock's body and shackle left of the marker.
    cStored.m_cInfo.m_lLockCode = 4321;
    d = drawn();
    EXPECT_EQ(nOf(d.vecFilled, EPathElement::Ellipse), 1);
    // Integer division: (15 - 4) / 2 gives 5. The body is then 11 wide and 5 high and starts 7
    // below the top of the box, one box height left of the marker. The arc above it is the
    // shackle, which is stroked and so looked for among the strokes.
    const int32_t nHalf = (h - 4) / 2;
    const CPathElement cBody{
        EPathElement::Rect,
        {double(R - 2 * h + 2), double(rBox.top + 2 + nHalf), double(h - 4), double(nHalf)}};
    EXPECT_NE(std::find(d.vecFilled.begin(), d.vecFilled.end(), cBody), d.vecFilled.end());
    EXPECT_EQ(nOf(d.vecStroked, EPathElement::Arc), 1);
    pDevice->m_pcStored = nullptr;
}

TEST_F(RemoteFileConfigPanelTest, GesturesReachTheCoreAndTheWheelScrollsWhatCanScroll)
{
    CRemoteFileConfigPanel& p = *m_pcPanel;
    // Presses on the file column's buttons, run by the core (which enables them once a device can
    // hold the file).
    vClick(p.m_pAddPageButton);
    EXPECT_TRUE(file().m_vecPages.empty());
    // The same press works from here on with no refresh in between, so the button's enabled state
    // has to follow the core's devices at the time of the press.
    pcAddDevice(3, "Proc A");
    vClick(p.m_pAddPageButton);
    vClick(p.m_pAddPageButton);
    EXPECT_EQ(file().m_vecPages.size(), 2u);
    vClick(p.m_pAddUserButton);
    EXPECT_EQ(file().m_vecUsers.size(), 1u);
    vClick(p.m_pDeletePageButton);
    EXPECT_EQ(file().m_vecPages.size(), 1u);

    // A wheel over a list whose rows fit scrolls the panel; over one with a scroll bar, the list.
    for (int i = 0; i < 12; ++i)
        vRequest(CORE_METHOD_ADD_PAGE);
    // A lower view than the content height of 830, so the panel itself has room to scroll.
    m_pcPanel->vResize(CXPRect{0, 0, 900, 500});
    struct Row
    {
        CBaseControl* pOver;
        bool bListScrolls;
    };
    for (const Row& r : std::vector<Row>{{p.m_pUserList, false}, {p.m_pPageList, true}})
    {
        // Both offsets start at zero for each row. Otherwise the scroll left by the first wheel
        // would move the second list and count as a movement of its own.
        m_pcPanel->m_iScrollV = 0;
        m_pcPanel->vLayoutControls();
        auto* pList = dynamic_cast<CScrollableListControl*>(r.pOver);
        pList->m_nScrollOffset = 0;
        const CXPRect& rc = r.pOver->cGetControlRect();
        std::vector<CXPRect> vecDirty;
        m_pcPanel->vOnMouse(MOUSE_WHEEL, CXPPoint{rc.left + 10, rc.top + 10}, 0, vecDirty, -1);
        // Exactly one of the two may move. The list's offset and the panel's are both compared
        // with bListScrolls, so a wheel that scrolls both or neither fails.
        EXPECT_EQ(pList->m_nScrollOffset != 0, r.bListScrolls) << pList->strGetClassName().sGetString();
        EXPECT_EQ(m_pcPanel->m_iScrollV != 0, !r.bListScrolls) << pList->strGetClassName().sGetString();
    }
}

// The file's name and lock code boxes take typing once the file has a user or a page (before, there
// is no file to name), and what is typed becomes the file's.
TEST_F(RemoteFileConfigPanelTest, TheFilesNameAndLockCodeAreEditableOnceItHoldsAUserOrAPage)
{
    CRemoteFileConfigPanel& p = *m_pcPanel;
    // Asks the core about the box's own parameter reference, the same state that decides whether
    // typing is taken.
    auto bEditable = [&](CTextControl* pc) { return m_pcCore->bIsParameterEnabled(pc->m_cParamRef); };
    EXPECT_FALSE(bEditable(p.m_pFileNameText));
    EXPECT_FALSE(bEditable(p.m_pLockCodeText));

    pcAddDevice(3, "Proc A");
    // The device above is needed first, since without one the press on the add button would do
    // nothing.
    vClick(p.m_pAddUserButton);
    ASSERT_EQ(file().m_vecUsers.size(), 1u);
    ASSERT_TRUE(file().m_vecPages.empty());
    EXPECT_TRUE(bEditable(p.m_pFileNameText));
    EXPECT_TRUE(bEditable(p.m_pLockCodeText));
    // Sets the box as typed text would and then looks in the edited file, which covers the way
    // from control through core to model. The lock code arrives as a number.
    p.m_pFileNameText->vSetValueFromText(CXPString("Lobby"));
    p.m_pLockCodeText->vSetValueFromText(CXPString("123456"));
    EXPECT_EQ(file().m_cInfo.m_strName, "Lobby");
    EXPECT_EQ(file().m_cInfo.m_lLockCode, 123456);

    // The user goes before the page comes, so the page is the only thing left that can keep the
    // boxes editable. The assert on the empty user list makes sure of that.
    vClick(p.m_pDeleteUserButton);
    vClick(p.m_pAddPageButton);
    ASSERT_TRUE(file().m_vecUsers.empty());
    EXPECT_TRUE(bEditable(p.m_pFileNameText));
}

// The edited file is saved with the system: an edit of it leaves the system modified (closing or
// replacing the system then asks first); choosing a device, a user or a page does not.
TEST_F(RemoteFileConfigPanelTest, EditsOfTheFileLeaveTheSystemModifiedSelectionsDoNot)
{
    pcAddDevice(3, "Proc A");
    vRequest(CORE_METHOD_ADD_PAGE);
    vRequest(CORE_METHOD_ADD_USER);
    // Adding the page and the user has already marked the system as modified, so the flag is
    // cleared before the selections are tried.
    m_pcCore->m_bModified = false;
    // Each is sent with 0: the first user, page or item, and for the target device an id that the
    // added device does not have. The flag is not cleared between them, so the first one to set it
    // is named in the message, as are those after it.
    for (const int32_t lRequest : {CORE_METHOD_SELECT_TARGET_DEVICE, CORE_METHOD_SELECT_USER,
                                   CORE_METHOD_SELECT_PAGE, CORE_METHOD_SELECT_ITEM})
    {
        vRequest(lRequest, 0);
        EXPECT_FALSE(m_pcCore->m_bModified) << lRequest;
    }
    // The same name again changes nothing.
    m_pcPanel->m_pFileNameText->vSetValueFromText(CXPString(""));
    EXPECT_FALSE(m_pcCore->m_bModified);
    struct SEdit
    {
        const char* pszWhat;
        std::function<void()> fn;
    };
    // The edits run in this order on the same file. The last one needs the page added at the start
    // of the test.
    const SEdit aEdits[] = {
        {"name", [&] { m_pcPanel->m_pFileNameText->vSetValueFromText(CXPString("Lobby")); }},
        {"lock code", [&] { m_pcPanel->m_pLockCodeText->vSetValueFromText(CXPString("123456")); }},
        {"user added", [&] { vRequest(CORE_METHOD_ADD_USER); }},
        {"page deleted", [&] { vRequest(CORE_METHOD_DELETE_PAGE); }},
    };
    for (const SEdit& e : aEdits)
    {
        // Cleared before each edit, so that every one has to set the flag by itself and cannot
        // pass on the one before it.
        m_pcCore->m_bModified = false;
        e.fn();
        EXPECT_TRUE(m_pcCore->m_bModified) << e.pszWhat;
    }
}

TEST_F(RemoteFileConfigPanelTest, TreeEditorsAddAndRemoveKeepingOpenedGroups)
{
    CRemoteFileConfigPanel& p = *m_pcPanel;
    pcAddDevice(3, "Proc A");
    // Adding the item also selects it, which fills the tree with the available gains of the
    // device.
    auto* pItem = dynamic_cast<CRemoteGainChangeItemData*>(pcAddItem(64));
    ASSERT_NE(pItem, nullptr);
    CDeviceGainTreeviewControl& cTree = *p.m_pGainsAvailableTree;
    ASSERT_EQ(cTree.ulGetRowCount(), 1u); // the device, collapsed

    // A device row cannot be added.
    cTree.m_nSelectedRow = 0;
    vRequest(CORE_METHOD_ADD_GAIN_TARGET);
    EXPECT_TRUE(pItem->m_vecTargets.empty());

    // Open the device and its input group, select the first input and add it.
    vToggleRow(cTree, 0);
    // The groups get rows only after the device has been opened, so the row is looked up here and
    // not earlier.
    const int32_t nInputs = nRowOfKind(cTree, CGainTreeItem::KIND_INPUT_CHANNELS);
    ASSERT_GE(nInputs, 0);
    vToggleRow(cTree, nInputs);
    // Children come directly below their open parent, so the next row is the first input, index 0.
    // The assert after it confirms that a target is selected and not another group.
    cTree.m_nSelectedRow = nInputs + 1;
    ASSERT_TRUE(cTree.pcGetSelectedItem()->bIsLeaf());
    vRequest(CORE_METHOD_ADD_GAIN_TARGET);
    ASSERT_EQ(pItem->m_vecTargets.size(), 1u);
    EXPECT_EQ(pItem->m_vecTargets[0], cTarget(3, 0, 0));
    EXPECT_EQ(p.m_pGainsChangedList->m_vecTargets, pItem->m_vecTargets);
    // A target in the item is no longer on offer: it shows in the list of changed gains and is
    // gone from the tree.
    EXPECT_EQ(cTree.nFindTarget(cTarget(3, 0, 0)), -1);
    // The device and input group stay open (the other input still shows), the outputs closed.
    const int32_t nLeft = cTree.nFindTarget(cTarget(3, 0, 1));
    ASSERT_GE(nLeft, 0);
    EXPECT_TRUE(cTree.bIsItemVisible(nLeft));
    EXPECT_FALSE(cTree.bIsItemVisible(cTree.nFindTarget(cTarget(3, 0, 2))));

    // Removed back into the open group it shows; added from and removed into a closed group it
    // stays hidden.
    p.m_pGainsChangedList->m_nSelectedRow = 0;
    // Request 83 is that of the remove gain button. It takes the row selected in the changed list,
    // set just before.
    vRequest(CORE_METHOD_EDITOR_OP_83);
    EXPECT_TRUE(pItem->m_vecTargets.empty());
    ASSERT_GE(cTree.nFindTarget(cTarget(3, 0, 0)), 0);
    EXPECT_TRUE(cTree.bIsItemVisible(cTree.nFindTarget(cTarget(3, 0, 0))));
    // Written into the item directly, so the editor has to be refreshed by hand before its list
    // and tree agree with the item again.
    pItem->m_vecTargets.push_back(cTarget(3, 0, 3));
    m_pcPanel->vRefreshGainChangeEditor();
    // Closes the device opened at the start. Output 3 comes back below a closed parent, so it must
    // be found in the tree without having a row.
    vToggleRow(cTree, 0);
    p.m_pGainsChangedList->m_nSelectedRow = 0;
    vRequest(CORE_METHOD_EDITOR_OP_83);
    ASSERT_GE(cTree.nFindTarget(cTarget(3, 0, 3)), 0);
    EXPECT_FALSE(cTree.bIsItemVisible(cTree.nFindTarget(cTarget(3, 0, 3))));
}

TEST_F(RemoteFileConfigPanelTest, ListEditorsThroughTheCore)
{
    CRemoteFileConfigPanel& p = *m_pcPanel;
    pcAddDevice(3, "Proc A");
    pcAddDevice(4, "Proc B");

    // Presets: one per device; the add button does nothing once none is left.
    auto* pPresets = dynamic_cast<CRemotePresetRecallItemData*>(pcAddItem(63));
    // Two devices with two presets each, device 3 first: rows 0 and 1 belong to it, rows 2 and 3
    // to device 4.
    ASSERT_EQ(p.m_pPresetsAvailableList->m_vecTargets.size(), 4u);
    p.m_pPresetsAvailableList->m_nSelectedRow = 1; // device 3, preset 1
    vRequest(CORE_METHOD_EDITOR_OP_78);
    ASSERT_EQ(pPresets->m_vecTargets.size(), 1u);
    EXPECT_EQ(pPresets->m_vecTargets[0].m_lPresetIndex, 1);
    // Both presets of device 3 go from the offer, not just the chosen one, so two of the four rows
    // are left.
    EXPECT_EQ(p.m_pPresetsAvailableList->m_vecTargets.size(), 2u);
    // The first of these two requests takes a preset of device 4, which empties the list. The
    // second finds nothing to add, so the item stays at two presets.
    vRequest(CORE_METHOD_EDITOR_OP_78);
    vRequest(CORE_METHOD_EDITOR_OP_78);
    EXPECT_EQ(pPresets->m_vecTargets.size(), 2u);
    EXPECT_TRUE(p.m_pPresetsAvailableList->m_vecTargets.empty());
    p.m_pPresetsRecalledList->m_nSelectedRow = 0;
    vRequest(CORE_METHOD_EDITOR_OP_79);
    EXPECT_EQ(pPresets->m_vecTargets.size(), 1u);
    // Row 0 was the preset of device 3, added first, so the one of device 4 must remain.
    EXPECT_EQ(pPresets->m_vecTargets[0].m_lDeviceId, 4);

    // Source select: no sources offered without states; at most eight states.
    auto* pSource = dynamic_cast<CRemoteSourceSelectItemData*>(pcAddItem(66));
    ASSERT_EQ(p.m_pOutputsAvailableList->m_vecTargets.size(), 4u);
    p.m_pOutputsAvailableList->m_nSelectedRow = 0; // device 3, output 0
    vRequest(CORE_METHOD_EDITOR_OP_86);
    ASSERT_EQ(pSource->m_vecOutputs.size(), 1u);
    EXPECT_TRUE(p.m_pSourcesAvailableList->m_vecTargets.empty());
    // Nine requests, one more than the limit, so the last must add nothing. Names count from one:
    // index 7 is State 8.
    for (int i = 0; i < 9; ++i)
        vRequest(CORE_METHOD_EDITOR_OP_89);
    ASSERT_EQ(pSource->m_vecStates.size(), 8u);
    EXPECT_EQ(pSource->m_vecStates[7].m_strName, "State 8");
    // Only the source of the output's device and word 3 is offered, once.
    ASSERT_EQ(p.m_pSourcesAvailableList->m_vecTargets.size(), 1u);
    // The two devices offer four sources between them, and the chosen output of device 3 with
    // index 0 leaves one. Its MAC bytes are those the device gives its targets, 0x10 + 3 = 0x13.
    EXPECT_EQ(p.m_pSourcesAvailableList->m_vecTargets[0], cTarget(3, 5, 0, 0x13));
    // An added source goes to the selected state, so the third state gets it and the enabled list
    // shows that state's sources.
    p.m_pStatesList->m_nSelectedRow = 2;
    p.m_pSourcesAvailableList->m_nSelectedRow = 0;
    vRequest(CORE_METHOD_EDITOR_OP_94);
    EXPECT_EQ(pSource->m_vecStates[2].m_vecTargets.size(), 1u);
    EXPECT_EQ(p.m_pSourcesEnabledList->m_vecTargets.size(), 1u);
    // Removing the output takes its sources out of every state.
    p.m_pOutputsList->m_nSelectedRow = 0;
    vRequest(CORE_METHOD_EDITOR_OP_87);
    EXPECT_TRUE(pSource->m_vecOutputs.empty());
    // The states themselves stay. Just the source that belonged to the removed output is taken out
    // of them.
    EXPECT_TRUE(pSource->m_vecStates[2].m_vecTargets.empty());
    // A removed state leaves its row; a selection past the states goes back to the first.
    p.m_pStatesList->m_nSelectedRow = 7;
    vRequest(CORE_METHOD_EDITOR_OP_91);
    EXPECT_EQ(pSource->m_vecStates.size(), 7u);
    EXPECT_EQ(p.m_pStatesList->m_nSelectedRow, 0);
}

TEST_F(RemoteFileConfigPanelTest, DeletedDeviceLeavesOnlyItsUnresolvedGainAndMeterTargets)
{
    CRemoteTargetDevice* pDevice = pcAddDevice(3, "Proc A");
    auto* pGain = dynamic_cast<CRemoteGainChangeItemData*>(pcAddItem(64));
    auto* pMeters = dynamic_cast<CRemoteMetersItemData*>(pcAddItem(68));
    auto* pMute = dynamic_cast<CRemoteGainMuteItemData*>(pcAddItem(128));
    // Three cases in one list: a target of device 3 without MAC bytes, one with the same device id
    // but MAC bytes of its own, and one of another device. The removal must take the first and
    // keep the other two in their order.
    pGain->m_vecTargets = {cTarget(3, 0, 0), cTarget(3, 0, 1, 0x22), cTarget(5, 0, 0)};
    pMeters->m_vecTargets = {cTarget(3, 0, 2), cTarget(3, 0, 3)};
    pMute->m_vecTargets = {cTarget(3, 0, 0)};
    m_pcCore->vRemoveDeviceFromRemotes(pDevice);
    EXPECT_EQ(pGain->m_vecTargets,
              (std::vector<CRemoteParamTarget>{cTarget(3, 0, 1, 0x22), cTarget(5, 0, 0)}));
    EXPECT_TRUE(pMeters->m_vecTargets.empty());
    // The mute item holds the same target that was taken from the gain item and keeps it, so the
    // removal treats the two item types differently.
    EXPECT_EQ(pMute->m_vecTargets.size(), 1u);
}

} // namespace

namespace
{

TEST_F(RemoteFileConfigPanelTest, Gallery)
{
    pcAddDevice(3, "Stage Left");
    pcAddDevice(4, "Stage Right");
    vRequest(CORE_METHOD_SELECT_TARGET_DEVICE, 3);
    vRequest(CORE_METHOD_ADD_USER);
    vRequest(CORE_METHOD_ADD_USER);
    auto* pItem = dynamic_cast<CRemoteGainChangeItemData*>(pcAddItem(64));
    pItem->m_vecTargets.push_back(cTarget(4, 0, 1));
    // High enough for the whole file column, whose content ends at 830, so the picture needs no
    // scrolling.
    m_pcPanel->vResize(CXPRect{0, 0, 900, 860});
    const QImage img = cRenderPanel(*m_pcPanel, 900, 860);
    vSaveToGallery("remote_file_config_panel", img);
    // The shown gain-change colour button in the item's colour, the page list's selected row in the
    // highlight colour.
    const CXPRect rColour = m_pcPanel->m_pGainColourButton->cGetControlRect();
    // Samples the middle of the button and allows a distance of 40 from the expected colour, so
    // small differences in rendering do not fail the test.
    EXPECT_TRUE(bColourNear(img, (rColour.left + rColour.right) / 2, (rColour.top + rColour.bottom) / 2,
                            QColor(0, 0x9C, 0xBE), 40));
    const CXPRect rPage = m_pcPanel->m_pPageList->cCalcRowRect(0);
    EXPECT_TRUE(
        bColourNear(img, rPage.left + 150, (rPage.top + rPage.bottom) / 2, QColor(0, 0x9C, 0xBE), 40));
}

TEST_F(RemoteFileConfigPanelTest, NoLabelIsCutInAnyEditor)
{
    pcAddDevice(3, "Stage Left");
    vRequest(CORE_METHOD_ADD_USER);
    std::vector<std::string> vecCut;
    // The observer is a global hook and the lambda refers to the local vecCut. The previous one
    // must be put back before the test returns, or a later paint would write to a vector that is
    // gone.
    const TextCutObserver fnPrevious =
        fnSetTextCutObserver([&vecCut](const std::string& s, const CXPRect&) { vecCut.push_back(s); });
    // One tag for each item type that has an editor. Each new item is selected when added, so the
    // paint that follows shows its editor's labels.
    for (int32_t lTag : {63, 64, 66, 68, 128})
    {
        pcAddItem(lTag);
        m_pcPanel->vResize(CXPRect{0, 0, 900, 860});
        CRecordingContext cContext(900, 860);
        m_pcPanel->vPaint(cContext, CXPRect{0, 0, 900, 860});
    }
    fnSetTextCutObserver(fnPrevious);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(vecCut.empty()) << vecCut.front();
}

} // namespace

// The storage box lists the devices by their names, which their replies set on a comms thread under
// the core's lock and the link's: a refresh reads each name under both.
TEST_F(RemoteFileConfigPanelTest, TheStorageBoxReadsTheNamesUnderTheLocksTheRepliesHold)
{
    CRemoteTargetDevice* pDevice = pcAddDevice(3, "Proc A");
    pDevice->m_pCore = m_pcCore.get();
    // Each lock is held in a pass of its own. A refresh that took just one of the two would get
    // through while the other was held and fail that pass.
    struct
    {
        const char* pchLock;
        std::recursive_mutex* pcLock;
    } const aLocks[] = {{"the core's", &m_pcCore->m_cMutex}, {"the link's", &pDevice->m_cCommsMutex}};
    for (const auto& c : aLocks)
    {
        SCOPED_TRACE(c.pchLock);
        // Both mutexes are recursive, so a thread that owns one could lock it again without
        // waiting. The refresh can be seen to wait only if another thread holds the lock.
        const CLockWaitResult r = cRunWhileLockHeld(*c.pcLock, [&] { m_pcPanel->vRefresh(); });
        // Not finished while the lock is held means that the refresh waited for it. Finished
        // afterwards means that it was that lock it waited for and that it does not hang once the
        // lock is free.
        EXPECT_FALSE(r.bDoneWhileHeld) << "the name was read while a reply held the lock";
        EXPECT_TRUE(r.bDoneAfter);
    }
}
