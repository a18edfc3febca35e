// The touch remote's editing as its panel drives it through the core's command interface: panes
// added, deleted, moved and coloured, users, the pane editors' fields, the IP-command buttons, the
// amplifier targets, timed presets, the clock and network settings, and what peers share.

#include "HB6TestSupport.h"

#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6IPCommandItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "devices/remotes/HB6UIServices.h"
#include "model/RemoteFileUser.h"
#include "support/HeldWindow.h"
#include "support/LockWaitProbe.h"
#include "support/UndoHistoryProbe.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace hb6test;

namespace
{

// The panel's side: records the hooks the device calls.
class CRecordingHB6Panel : public IHB6Panel
{
public:
    // The pointer is the address of the tag member and not a real base panel, so it may be
    // compared but never dereferenced. The redraw test turns it into a number and looks for that
    // number in the recorded messages.
    CBaseControlPanel* pcGetBasePanel() override { return reinterpret_cast<CBaseControlPanel*>(&m_nTag); }
    bool bIsShown() const override { return m_bShown; }
    // Stores the view as well as noting the call, so that a later nGetView answers what the device
    // last set. The view commands can then be checked by reading them back.
    void vSetView(int32_t nView) override
    {
        m_nView = nView;
        m_vecCalls.push_back("view " + std::to_string(nView));
    }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t) override {}
    uint32_t ulGetSelectedChannel() const override { return 0; }
    void vUpdateControls() override { m_vecCalls.push_back("update"); }
    void vAddPresetTarget() override { m_vecCalls.push_back("add preset target"); }
    // The call is noted first and then the optional function runs inside the device's command. A
    // test can use it to put a target into the pane while the command is still under way, so that
    // whatever the device does after the hook sees that target.
    void vAddGainTarget() override
    {
        m_vecCalls.push_back("add gain target");
        if (fnAddGainTarget)
            fnAddGainTarget();
    }
    void vAddKVXSourceState() override { m_vecCalls.push_back("add amplifier state"); }
    void vRefreshSourceSelectEditor() override { m_vecCalls.push_back("refresh source editor"); }
    void vAddTimedPresetTarget() override { m_vecCalls.push_back("add timed preset target"); }
    int32_t nGetSelectedGainTargetRow() const override { return m_nGainTargetRow; }
    bool bIsGainTreeLeafSelected() const override { return m_bLeaf; }
    void vFillSourceChannelCombo(int32_t n) override
    {
        m_vecCalls.push_back("fill channels " + std::to_string(n));
    }
    CXPPoint cGetAddPaneMenuPoint() const override { return CXPPoint{40, 70}; }

    int m_nTag = 0;
    bool m_bShown = false;
    bool m_bLeaf = false;
    int32_t m_nView = IHB6Panel::VIEW_PANES;
    // At -1 no row is selected. A test that moves a gain target must set this first, because the
    // move command takes its source row from here.
    int32_t m_nGainTargetRow = -1;
    std::function<void()> fnAddGainTarget;
    std::vector<std::string> m_vecCalls;
};

// Stands between the device and the windows it would open. Menus and colour panels are recorded
// and return at once, and nothing is chosen in them unless a test sets fnWindowOpen, which then
// makes the choice while the window counts as open.
class CRecordingHB6UI : public IHB6UIServices
{
public:
    // The new panel is handed to the device, which owns it; the pointer kept here is only for
    // looking at the recorded calls and must not be deleted. It stays null until the device first
    // asks for a panel.
    IHB6Panel* pcCreateControlPanel(CDevice&, CCore*) override
    {
        m_pcPanel = new CRecordingHB6Panel;
        return m_pcPanel;
    }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    bool bIsShiftKeyDown() override { return m_bShift; }
    // The hook gets 0 for this menu and the target's own value for a colour panel, so one function
    // can serve all three windows. That works only as long as the colour targets are not 0.
    void vShowAddPaneMenu(CHB6Device& d, const CXPPoint& cAt) override
    {
        m_vecMenus.push_back(cAt);
        if (fnWindowOpen)
            fnWindowOpen(d, 0);
    }
    void vShowDeviceMenu(CHB6Device&) override { ++m_nDeviceMenus; }
    void vShowColourPanel(CHB6Device& d, EColourTarget eTarget, uint32_t ulColour) override
    {
        m_vecColourPanels.emplace_back(eTarget, ulColour);
        if (fnWindowOpen)
            fnWindowOpen(d, eTarget);
    }
    // Runs while the menu or colour panel is open (0: the add-pane menu, else the colour's target).
    std::function<void(CHB6Device&, uint32_t)> fnWindowOpen;

    CRecordingHB6Panel* m_pcPanel = nullptr; // owned by the device
    std::vector<CXPPoint> m_vecMenus;
    int m_nDeviceMenus = 0;
    std::vector<std::pair<EColourTarget, uint32_t>> m_vecColourPanels;
    bool m_bShift = false;
};

class HB6Editing : public HB6Fixture
{
protected:
    // The base fixture is set up first, then the recording services are installed. The pointer
    // returned by the setter is kept so that TearDown can put back whatever was installed before.
    void SetUp() override
    {
        HB6Fixture::SetUp();
        m_pcPrevious = pcSetHB6UIServices(&m_cUI);
    }
    // The base fixture is torn down while the recording services are still installed, so anything
    // it does with the device on the way still reaches m_cUI. The earlier services must be put
    // back afterwards, since m_cUI dies with this fixture and the global pointer would dangle.
    void TearDown() override
    {
        HB6Fixture::TearDown();
        pcSetHB6UIServices(m_pcPrevious);
    }
    // The second field is the channel, and -1 means the device as a whole. The same ids on channel
    // 0 are no parameters of this device, which the last test of the timed-preset section's reads
    // and the peer table both check.
    ParamRef cRef(int32_t lId, int32_t lEx1 = 0, int32_t lEx2 = 0) const
    {
        return ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lId, lEx1, lEx2};
    }
    // The command as the panel's control makes it, straight to the device.
    void vRun(int32_t lId, uint32_t ulValue = 1, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        CParamValue v(cRef(lId, lEx1, lEx2));
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulValue;
        m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    }
    void vRunLevel(int32_t lId, int32_t lLevel)
    {
        CParamValue v(cRef(lId));
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    }
    void vRunText(int32_t lId, const std::string& str, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        CParamValue v(cRef(lId, lEx1, lEx2));
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(str);
        m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    }
    CParamValue cRead(int32_t lId, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        return m_pcDevice->cGetParameter(cRef(lId, lEx1, lEx2));
    }
    // Takes the queue and keeps only the method numbers, in sending order. Taking empties the
    // queue, so a second call sees only what was sent in between, and payloads are lost: a test
    // that needs them calls vecTake itself.
    std::vector<int32_t> vecMethods()
    {
        std::vector<int32_t> v;
        for (const CQueued& q : vecTake())
            v.push_back(q.lMethod);
        return v;
    }
    // A pane of the type in the slot on the next row, selected.
    template <class T> T& cPlace(uint32_t ulSlot, int32_t lType)
    {
        const uint32_t ulRow = m_pcDevice->ulGetUsedRowCount();
        m_pcDevice->m_apcPanes[ulSlot] = pcCreateHB6Item(lType);
        m_pcDevice->m_aulPageTable[ulRow] = ulSlot << 24 | static_cast<uint32_t>(lType);
        m_pcDevice->m_nSelectedRow = static_cast<int32_t>(ulRow);
        return static_cast<T&>(*m_pcDevice->m_apcPanes[ulSlot]);
    }
    // Asking the device for its panel makes it create one through the recording services, which is
    // what fills m_pcPanel. Reading m_cUI.m_pcPanel without this step could give null.
    CRecordingHB6Panel& cPanel()
    {
        m_pcDevice->pcGetPanel();
        return *m_cUI.m_pcPanel;
    }

    CRecordingHB6UI m_cUI;
    IHB6UIServices* m_pcPrevious = nullptr;
};

} // namespace

// ---- Adding panes and colours

TEST_F(HB6Editing, AddPaneMakesEachTypeWithItsNameAndColourOnANewLastRow)
{
    // Each row pairs a menu tag with the pane type and default name it must produce. Two types are
    // called Gain Change and two Source Select, so the name alone does not identify a pane and the
    // type is checked too.
    const struct
    {
        int32_t lTag;
        int32_t lType;
        const char* pszName;
    } aCases[] = {{3, 1, "Preset Recall"},   {4, 2, "Gain Change"},
                  {5, 3, "Routing Change"},  {35, 4, "Source Select"},
                  {63, 5, "IP Command"},     {103, 6, "Gain Change"},
                  {104, 7, "Source Select"}, {129, 8, "GF Series Source Select"}};
    uint32_t ulSlot = 0;
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.lTag);
        // Empties the queue so that the count of two below belongs to this case alone.
        vecTake();
        m_pcDevice->vAddPane(c.lTag);
        const CHB6ItemData* pc = m_pcDevice->m_apcPanes[ulSlot].get();
        ASSERT_TRUE(pc);
        EXPECT_EQ(pc->nGetType(), c.lType);
        EXPECT_EQ(pc->m_strName, c.pszName);
        EXPECT_EQ(pc->ulGetColour(), 0xFF009CBEu);
        // The panes are added to an empty remote and none is removed, so slot and row rise
        // together and one counter checks both. With no users the bits between slot and type stay
        // 0; the third pane, a routing change, reads 0x02000003.
        EXPECT_EQ(m_pcDevice->m_aulPageTable[ulSlot], ulSlot << 24 | static_cast<uint32_t>(c.lType));
        EXPECT_EQ(m_pcDevice->m_nSelectedRow, static_cast<int32_t>(ulSlot));
        const std::vector<CQueued> q = vecTake();
        ASSERT_EQ(q.size(), 2u);
        // The pane itself goes first, with its slot in the second word of the payload, and the
        // page list follows in 163. Deleting a pane sends the 163 without any 114.
        EXPECT_EQ(q[0].lMethod, 114);
        EXPECT_EQ(ulAt(q[0].payload.data(), 4), ulSlot);
        EXPECT_EQ(q[1].lMethod, 163);
        ++ulSlot;
    }
    // A tag the menu does not have adds nothing.
    m_pcDevice->vAddPane(6);
    EXPECT_EQ(m_pcDevice->ulGetUsedRowCount(), 8u);
    EXPECT_TRUE(vecTake().empty());
}

// Slots 0 and 2 are occupied, so the new pane must fill the gap at 1, while its row is still the
// next one, 2. Slot and row are independent: reusing a slot does not reorder the pages.
TEST_F(HB6Editing, ANewPaneTakesTheFirstFreeSlotAndEveryUser)
{
    cPlace<CHB6ItemData>(0, 1);
    cPlace<CHB6ItemData>(2, 1);
    // The users are created directly and not through the add command, which would also have given
    // them access to the two rows already there. Only the new row is then expected to carry user
    // bits.
    for (int u = 0; u < 3; ++u)
        m_pcDevice->m_apcUsers[static_cast<size_t>(u)] = std::make_unique<CRemoteFileUser>("U", 0, 0);
    m_pcDevice->vAddPane(4);
    ASSERT_TRUE(m_pcDevice->m_apcPanes[1]);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[2], 0x01000702u); // slot 1, users 0-2, gain change
    EXPECT_EQ(cPanel().m_vecCalls, std::vector<std::string>{"update"});
}

// Checks both sides of the limit: going from 99 to 100 panes succeeds without an alert, and the
// next attempt shows the message and sends nothing.
TEST_F(HB6Editing, TheHundredthPaneIsTheLast)
{
    for (int n = 0; n < 99; ++n)
        m_pcDevice->vAddPane(3);
    EXPECT_EQ(m_pcDevice->ulGetUsedRowCount(), 99u);
    m_pcDevice->vAddPane(3);
    EXPECT_EQ(m_pcDevice->ulGetUsedRowCount(), 100u);
    EXPECT_TRUE(m_cPlatform.vecAlertTexts().empty());
    // Drops the messages of the hundred successful additions, so that the empty queue below speaks
    // for the refused one only.
    vecTake();
    m_pcDevice->vAddPane(3);
    EXPECT_EQ(m_cPlatform.vecAlertTexts(), std::vector<std::string>{"Maximum number of HB6 pages is 100"});
    EXPECT_TRUE(vecTake().empty());
}

TEST_F(HB6Editing, ColoursComeFromTheColourPanelAndAreSent)
{
    // Slot 5 sits on row 0, so the 5 expected in the message further down proves that the slot is
    // sent and not the row.
    cPlace<CHB6ItemData>(5, 3);
    // The colour commands only open the panel for their target; the recording panel returns
    // without a choice, so no colour changes yet. The choice arrives separately, through the two
    // setters called below.
    vRun(HB6_PARAM_PANE_COLOUR);
    vRun(HB6_PARAM_BEZEL_COLOUR);
    ASSERT_EQ(m_cUI.m_vecColourPanels.size(), 2u);
    EXPECT_EQ(m_cUI.m_vecColourPanels[0].first, IHB6UIServices::COLOUR_PANE);
    EXPECT_EQ(m_cUI.m_vecColourPanels[1], std::make_pair(IHB6UIServices::COLOUR_BEZEL, 0xFFFFFFFFu));
    vecTake();

    m_pcDevice->vSetSelectedPaneColour(0x80112233);
    const uint8_t aucStored[4] = {0x80, 0x11, 0x22, 0x33}; // the word's bytes reversed in memory
    EXPECT_EQ(std::memcmp(m_pcDevice->m_apcPanes[5]->m_ucColour, aucStored, 4), 0);
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 114);
    EXPECT_EQ(ulAt(q[0].payload.data(), 4), 5u);

    // The bezel's colour belongs to the remote's settings and not to a pane, so it goes out as 138
    // where the pane's colour went as 114.
    m_pcDevice->vSetBezelColour(0x11223344);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulBezelColour, 0x11223344u);
    EXPECT_EQ(vecMethods(), std::vector<int32_t>{138});

    // The device asks the panel where the menu belongs and passes the point on unchanged, here the
    // 40, 70 that the recording panel answers. Opening the menu adds nothing by itself.
    vRun(HB6_PARAM_ADD_PANE);
    ASSERT_EQ(m_cUI.m_vecMenus.size(), 1u);
    EXPECT_EQ(m_cUI.m_vecMenus[0], (CXPPoint{40, 70}));
}

// ---- Page list and users

TEST_F(HB6Editing, DeletingAPaneClosesTheRowsUpAndKeepsTheSelectionInside)
{
    // The selection keeps its row number as long as that row still exists. Deleting row 1 of three
    // leaves 1 selected, which is now the pane from slot 2; deleting row 2 of three must step back
    // to 1; deleting the only pane leaves 0.
    const struct
    {
        int nRows;
        int32_t lSelected;
        std::vector<uint32_t> vecSlotsLeft;
        int32_t lSelectedAfter;
    } aCases[] = {
        {1, 0, {}, 0},
        {3, 2, {0, 1}, 1},
        {3, 0, {1, 2}, 0},
        {3, 1, {0, 2}, 1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nRows * 10 + c.lSelected);
        // All cases share one device, so the rows and slots of the case before are cleared by
        // hand. cPlace adds after the last used row, and leftovers would shift the numbering.
        m_pcDevice->m_aulPageTable.fill(0);
        for (auto& p : m_pcDevice->m_apcPanes)
            p.reset();
        for (int n = 0; n < c.nRows; ++n)
            cPlace<CHB6ItemData>(static_cast<uint32_t>(n), 1);
        m_pcDevice->m_nSelectedRow = c.lSelected;
        vecTake();
        vRun(HB6_PARAM_DELETE_PANE);
        std::vector<uint32_t> vecSlots;
        for (uint32_t r = 0; r < m_pcDevice->ulGetUsedRowCount(); ++r)
            vecSlots.push_back(m_pcDevice->m_aulPageTable[r] >> 24);
        EXPECT_EQ(vecSlots, c.vecSlotsLeft);
        // The panes were placed with slot equal to row, so the deleted row's number also names the
        // slot that must now be empty. The other panes stay in their slots; only the rows close
        // up.
        EXPECT_FALSE(m_pcDevice->m_apcPanes[static_cast<size_t>(c.lSelected)]);
        EXPECT_EQ(m_pcDevice->m_nSelectedRow, c.lSelectedAfter);
        EXPECT_EQ(vecMethods(), std::vector<int32_t>{163}); // no pane message for the emptied slot
    }
}

TEST_F(HB6Editing, MovingAPaneTradesRowsAndTheSelectionFollows)
{
    cPlace<CHB6ItemData>(4, 1);
    cPlace<CHB6ItemData>(7, 2);
    // Bits 8 and 9 give users 0 and 1 access to the second pane. They belong to the row word and
    // must travel with the pane: 0x07000002 with 0x300 arrives in row 0 as 0x07000302.
    m_pcDevice->m_aulPageTable[1] |= 0x300;
    m_pcDevice->m_nSelectedRow = 1;
    // The command's value is the destination row, and the pane moved is the selected one.
    vRun(HB6_PARAM_MOVE_PANE, 0);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[0], 0x07000302u);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[1], 0x04000001u);
    EXPECT_EQ(m_pcDevice->m_nSelectedRow, 0);
}

// The rename field's commit names its page row in the first extra word; a press may have selected
// another row by the time it arrives.
TEST_F(HB6Editing, ARenameNamesThePaneOfTheRowItWasOpenedOver)
{
    cPlace<CHB6ItemData>(4, 1).m_strName = "Zero";
    cPlace<CHB6ItemData>(7, 2).m_strName = "One";
    // Row 0 is selected while the rename names row 1, which holds slot 7. A rename that followed
    // the selection would change "Zero" instead.
    m_pcDevice->m_nSelectedRow = 0;
    vecTake();
    vRunText(HB6_PARAM_RENAME_PANE, "Lobby", 1);
    EXPECT_EQ(m_pcDevice->m_apcPanes[7]->m_strName, "Lobby");
    EXPECT_EQ(m_pcDevice->m_apcPanes[4]->m_strName, "Zero");
    EXPECT_EQ(vecMethods().size(), 1u);
    // Row 2 is the first unused one, -1 lies before the table and 100 just past its hundred rows.
    // Each must be refused before it is used as an index, without a message.
    for (const int32_t lRow : {2, -1, 100})
        vRunText(HB6_PARAM_RENAME_PANE, "Bar", lRow);
    EXPECT_EQ(m_pcDevice->m_apcPanes[4]->m_strName, "Zero");
    EXPECT_EQ(m_pcDevice->m_apcPanes[7]->m_strName, "Lobby");
    EXPECT_TRUE(vecMethods().empty());
}

// Adding a user sets that user's bit in the rows that exist: 0x100, 0x200 and 0x400 together make
// 0x700. Deleting one has to close the gap both in the user array and in each row's bits, or the
// users behind it would inherit each other's access.
TEST_F(HB6Editing, UsersAreAddedWithAccessAndDeletedWithTheirBits)
{
    cPlace<CHB6ItemData>(0, 1);
    for (int n = 0; n < 3; ++n)
        vRun(HB6_PARAM_ADD_USER);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[0], 0x00000701u); // every new user may use the pane
    EXPECT_EQ(m_pcDevice->m_nSelectedUser, 2);
    m_pcDevice->m_apcUsers[1]->m_strName = "B";
    m_pcDevice->m_apcUsers[2]->m_strName = "C";
    m_pcDevice->m_aulPageTable[0] = 0x00000501; // users 0 and 2
    m_pcDevice->m_nSelectedUser = 0;
    vecTake();
    vRun(HB6_PARAM_DELETE_USER);
    EXPECT_EQ(m_pcDevice->m_apcUsers[0]->m_strName, "B");
    EXPECT_EQ(m_pcDevice->m_apcUsers[1]->m_strName, "C");
    EXPECT_FALSE(m_pcDevice->m_apcUsers[2]);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[0], 0x00000201u); // 0b101 becomes 0b10
    EXPECT_EQ(m_pcDevice->m_nSelectedUser, 0);
    // The users go first and the page list second, because both changed: the list moved up and the
    // access bits were shifted with it.
    EXPECT_EQ(vecMethods(), (std::vector<int32_t>{165, 163}));

    // The PIN is the text's leading digits; a text without one changes nothing.
    vRunText(HB6_PARAM_USER_PIN, "4321x");
    EXPECT_EQ(m_pcDevice->m_apcUsers[0]->m_lPIN, 4321);
    vRunText(HB6_PARAM_USER_PIN, "x12");
    EXPECT_EQ(m_pcDevice->m_apcUsers[0]->m_lPIN, 4321);

    // An eleventh user is not made.
    for (int n = 0; n < 12; ++n)
        vRun(HB6_PARAM_ADD_USER);
    EXPECT_EQ(cRead(HB6_PARAM_USER_COUNT).ulValue, 10u);
}

// The user list's field names its row in the first extra word; the selection may have moved on.
TEST_F(HB6Editing, AUsersNameAndPINAreReadAndWrittenByRow)
{
    for (int n = 0; n < 2; ++n)
        vRun(HB6_PARAM_ADD_USER);
    m_pcDevice->m_apcUsers[1]->m_strName = "Bob";
    m_pcDevice->m_apcUsers[1]->m_lPIN = 42;
    EXPECT_EQ(cRead(HB6_PARAM_USER_NAME, 1).strValue.sGetString(), "Bob");
    EXPECT_EQ(cRead(HB6_PARAM_USER_PIN, 1).ulValue, 42u);
    // Row 2 has no user yet and -1 is no row; both read as empty and not as an empty name or a PIN
    // of 0.
    EXPECT_EQ(cRead(HB6_PARAM_USER_NAME, 2).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cRead(HB6_PARAM_USER_PIN, -1).ulValueType, PVT_EMPTY);

    m_pcDevice->m_nSelectedUser = 0;
    const std::string strFirst = m_pcDevice->m_apcUsers[0]->m_strName;
    vecTake();
    vRunText(HB6_PARAM_USER_NAME, "Carol", 1);
    vRunText(HB6_PARAM_USER_PIN, "777", 1);
    EXPECT_EQ(m_pcDevice->m_apcUsers[1]->m_strName, "Carol");
    EXPECT_EQ(m_pcDevice->m_apcUsers[1]->m_lPIN, 777);
    EXPECT_EQ(m_pcDevice->m_apcUsers[0]->m_strName, strFirst);
    EXPECT_EQ(m_pcDevice->m_apcUsers[0]->m_lPIN, 0);
    EXPECT_EQ(vecMethods().size(), 2u);
    // Row 2 is inside the array but has no user, while 10 lies past the ten places. Neither may
    // create a user, fall back to the selected one or send anything.
    for (const int32_t lRow : {2, -1, 10})
    {
        vRunText(HB6_PARAM_USER_NAME, "Nobody", lRow);
        vRunText(HB6_PARAM_USER_PIN, "1", lRow);
    }
    EXPECT_TRUE(vecMethods().empty());
}

// Row 3 is renamed while row 0 is selected, and only row 3 may change. A rename sends one message,
// whereas a change of the schedule sends two. The rows -1 and 10 lie just outside the ten presets.
TEST_F(HB6Editing, ATimedPresetRenameNamesItsOwnRow)
{
    m_pcDevice->m_nSelectedTimedPreset = 0;
    const std::string strFirst = m_pcDevice->m_acTimedPresets[0].m_strName;
    vecTake();
    vRunText(HB6_PARAM_RENAME_TIMED_PRESET, "Evening", 3);
    EXPECT_EQ(m_pcDevice->m_acTimedPresets[3].m_strName, "Evening");
    EXPECT_EQ(m_pcDevice->m_acTimedPresets[0].m_strName, strFirst);
    EXPECT_EQ(vecMethods().size(), 1u);
    for (const int32_t lRow : {-1, 10})
        vRunText(HB6_PARAM_RENAME_TIMED_PRESET, "Never", lRow);
    EXPECT_TRUE(vecMethods().empty());
}

// A source state's name goes to the row the list's field was opened over, whatever is selected then.
TEST_F(HB6Editing, AStateRenameNamesItsOwnRow)
{
    auto& p = cPlace<CHB6SourceSelectItemData>(3, HB6_PANE_SOURCE_SELECT);
    // Three states make rows 0 to 2 valid. Row 3, tried at the end, is therefore the first one
    // past the list.
    p.m_vecStates.resize(3);
    m_pcDevice->m_nSelectedStateRow = 0;
    vecTake();
    vRunText(HB6_PARAM_SOURCE_STATE_NAME, "Lectern", 2);
    EXPECT_EQ(p.m_vecStates[2].m_strName, "Lectern");
    EXPECT_EQ(p.m_vecStates[0].m_strName, "");
    EXPECT_EQ(vecMethods().size(), 1u);
    for (const int32_t lRow : {3, -1})
        vRunText(HB6_PARAM_SOURCE_STATE_NAME, "Nowhere", lRow);
    EXPECT_TRUE(vecMethods().empty());
}

// ---- Pane editors

TEST_F(HB6Editing, GainLimitsKeepTheirOrderAndTheCap)
{
    auto& p = cPlace<CHB6GainChangeItemData>(3, HB6_PANE_GAIN_CHANGE);
    // The cases run in order on one pane, and each starts from the limits the one before left. A
    // value past the outer range is clamped, so 2000 becomes 1500 and -4000 becomes -3000. A value
    // that would meet the other limit is refused, so the maximum ignores -1000 while the minimum
    // is -1000.
    const struct
    {
        int32_t lId;
        int32_t lValue;
        int32_t lMax;
        int32_t lMin;
    } aCases[] = {
        {HB6_PARAM_GAIN_MAX, 2000, 1500, -1000},  {HB6_PARAM_GAIN_MAX, -1000, 1500, -1000}, // at the minimum
        {HB6_PARAM_GAIN_MIN, -4000, 1500, -3000}, {HB6_PARAM_GAIN_MIN, 1500, 1500, -3000},  // at the maximum
        {HB6_PARAM_GAIN_MAX, 600, 600, -3000},
    };
    for (const auto& c : aCases)
    {
        vRunLevel(c.lId, c.lValue);
        EXPECT_EQ(p.m_lMaxGain, c.lMax) << c.lId << " " << c.lValue;
        EXPECT_EQ(p.m_lMinGain, c.lMin) << c.lId << " " << c.lValue;
    }
    // A target on object 12 caps the pane at 0 dB: adding it lowers the maximum, and no change
    // raises it above 0.
    cPanel().fnAddGainTarget = [&p]
    {
        p.m_vecTargets.resize(1);
        p.m_vecTargets[0].m_alWords[1] = 12;
    };
    vecTake();
    vRun(HB6_PARAM_ADD_GAIN_TARGET);
    EXPECT_EQ(p.m_lMaxGain, 0);
    // The new target and the lowered maximum go out together in a single pane message.
    EXPECT_EQ(vecMethods(), std::vector<int32_t>{114});
    vRunLevel(HB6_PARAM_GAIN_MAX, 900);
    EXPECT_EQ(p.m_lMaxGain, 0);
    EXPECT_EQ(cRead(HB6_PARAM_GAIN_MAX).lValue, 0);
    // A gain step of 0 reads 10; flags as on/off.
    p.m_lIncrement = 0;
    EXPECT_EQ(cRead(HB6_PARAM_GAIN_STEP).ulValue, 10u);
    // Any non-zero value switches the flag on: 5 sets one bit, 2, and is not stored as it is. The
    // percentage flag is a different bit and still reads 0.
    vRun(HB6_PARAM_GAIN_MIN_MUTES, 5);
    EXPECT_EQ(p.m_lFlags, 2);
    EXPECT_EQ(cRead(HB6_PARAM_GAIN_AS_PERCENTAGE).ulValue, 0u);
    // Another pane type takes none of it, and reads nothing.
    cPlace<CHB6ItemData>(4, HB6_PANE_ROUTING_CHANGE);
    vRunLevel(HB6_PARAM_GAIN_DISPLAY_OFFSET, 300);
    EXPECT_EQ(p.m_lDisplayOffset, 0);
    EXPECT_EQ(cRead(HB6_PARAM_GAIN_MAX).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cRead(HB6_PARAM_GAIN_MIN_MUTES).ulValueType, PVT_ONOFF);
}

// The value is the destination row and the first extra word names the list, which must be 16. The
// row to move is asked of the panel and is not part of the command.
TEST_F(HB6Editing, TheMovedGainTargetIsTheOneSelectedInItsList)
{
    auto& p = cPlace<CHB6GainChangeItemData>(3, HB6_PANE_GAIN_CHANGE);
    p.m_vecTargets.resize(3);
    for (int n = 0; n < 3; ++n)
        p.m_vecTargets[static_cast<size_t>(n)].m_alWords[5] = n;
    cPanel().m_nGainTargetRow = 0;
    vRun(HB6_PARAM_MOVE_GAIN_TARGET, 2, 15); // another list: nothing
    EXPECT_EQ(p.m_vecTargets[0].m_alWords[5], 0);
    vRun(HB6_PARAM_MOVE_GAIN_TARGET, 2, 16);
    // The targets between the two rows shift up: 0, 1, 2 becomes 1, 2, 0. An exchange of the two
    // ends would have put 2 in front.
    EXPECT_EQ(p.m_vecTargets[0].m_alWords[5], 1);
    EXPECT_EQ(p.m_vecTargets[2].m_alWords[5], 0);
}

// The add commands leave the choice to the panel and send the pane only once its hook has
// returned, so that what the hook put into the pane is in the message. The payload must name slot
// 9, although the pane is on row 0.
TEST_F(HB6Editing, PanelListCommandsRunTheirHookThenResendThePane)
{
    cPlace<CHB6ItemData>(9, HB6_PANE_PRESET_RECALL);
    vecTake();
    vRun(HB6_PARAM_ADD_PRESET_TARGET);
    EXPECT_EQ(cPanel().m_vecCalls, std::vector<std::string>{"add preset target"});
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 4), 9u);

    cPlace<CHB6KVXSourceSelectItemData>(10, HB6_PANE_KVX_SOURCE_SELECT);
    // The recording panel adds no state, so the pane's list stays empty and row 3 does not exist
    // in it. The command must leave the selection at 0.
    m_pcDevice->m_nSelectedKVXStateRow = 3;
    vRun(HB6_PARAM_ADD_KVX_STATE);
    EXPECT_EQ(m_pcDevice->m_nSelectedKVXStateRow, 0);
    EXPECT_EQ(cPanel().m_vecCalls.back(), "add amplifier state");

    // Timed presets: the header and the selected preset go.
    m_pcDevice->m_nSelectedTimedPreset = 4;
    vecTake();
    vRun(HB6_PARAM_ADD_TIMED_PRESET_TARGET);
    const std::vector<CQueued> qPreset = vecTake();
    ASSERT_EQ(qPreset.size(), 2u);
    EXPECT_EQ(qPreset[0].lMethod, 171);
    EXPECT_EQ(qPreset[1].lMethod, 173);
    EXPECT_EQ(ulAt(qPreset[1].payload.data(), 0), 4u);
}

// The first extra word picks the target and the second carries the new mute state, kept in word 4
// of that target. The command's own value is 0 in both calls while the state becomes 1, which
// shows that the value is not used.
TEST_F(HB6Editing, RoutingMuteStateIsTheSecondExtraWord)
{
    auto& p = cPlace<CHB6RoutingChangeItemData>(2, HB6_PANE_ROUTING_CHANGE);
    p.m_vecTargets.resize(2);
    vRun(HB6_PARAM_ROUTING_MUTE_STATE, 0, 1, 1);
    EXPECT_EQ(p.m_vecTargets[1].m_alWords[4], 1);
    EXPECT_EQ(cRead(HB6_PARAM_ROUTING_MUTE_STATE, 1).ulValue, 1u);
    vRun(HB6_PARAM_ROUTING_MUTE_STATE, 0, 2, 1); // no such target
    EXPECT_EQ(cRead(HB6_PARAM_ROUTING_MUTE_STATE, 2).ulValueType, PVT_EMPTY);
}

// The first extra word is the button, numbered from 0, and 3 is already past the last. A button's
// port can be edited only while the button is enabled.
TEST_F(HB6Editing, IPButtonFieldsAndTheirTexts)
{
    auto& p = cPlace<CHB6IPCommandItemData>(1, HB6_PANE_IP_COMMAND);
    CRemoteIPCommand& b = p.m_acButtons[1];
    EXPECT_FALSE(m_pcDevice->bIsParameterEnabled(cRef(HB6_PARAM_IP_BUTTON_PORT, 1)));
    // The value sent is 0 and the button still goes from off to on. Sending the command twice
    // would therefore switch it off again.
    vRun(HB6_PARAM_IP_BUTTON_ENABLED, 0, 1); // toggles, whatever the value
    EXPECT_EQ(b.m_ucEnabled, 1);
    EXPECT_TRUE(m_pcDevice->bIsParameterEnabled(cRef(HB6_PARAM_IP_BUTTON_PORT, 1)));
    vRun(HB6_PARAM_IP_BUTTON_PORT, 5000, 1);
    vRun(HB6_PARAM_IP_BUTTON_ADDRESS, 0x0A000001, 1);
    vRun(HB6_PARAM_IP_BUTTON_PROTOCOL, 1, 1);
    EXPECT_EQ(b.m_lPort, 5000);
    EXPECT_EQ(b.m_ulAddress, 0x0A000001u);
    EXPECT_EQ(b.m_lProtocol, 1);
    EXPECT_EQ(cRead(HB6_PARAM_IP_BUTTON_ADDRESS, 1).ulValueType, PVT_IPV4);
    vRun(HB6_PARAM_IP_BUTTON_PORT, 6000, 3); // no such button
    EXPECT_EQ(cRead(HB6_PARAM_IP_BUTTON_PORT, 3).ulValueType, PVT_EMPTY);

    // Format 0 reads pairs of hex digits: "zz" is passed over, and an unpaired digit is dropped,
    // so "abc" gives AB and "7" gives nothing. Format 1 takes text, where the first \r and the \n
    // become control characters and a second \r stays as a backslash and a letter.
    const struct
    {
        int32_t lFormat;
        const char* pszText;
        std::vector<uint8_t> vecData;
        const char* pszRead;
    } aData[] = {
        {0, "0a 1B zz 3c", {0x0A, 0x1B, 0x3C}, "0A 1B 3C "},
        {0, "abc", {0xAB}, "AB "},
        {0, "7", {}, ""},
        {1, "A\\r\\nB\\r", {'A', '\r', '\n', 'B', '\\', 'r'}, "A\\r\\nB\\r"},
    };
    for (const auto& c : aData)
    {
        SCOPED_TRACE(c.pszText);
        // The format must be set before the text, since the same field is parsed and read back
        // according to it.
        b.m_lFormat = c.lFormat;
        vRunText(HB6_PARAM_IP_BUTTON_DATA, c.pszText, 1);
        EXPECT_EQ(std::vector<uint8_t>(b.m_ucData, b.m_ucData + b.m_lDataLength), c.vecData);
        EXPECT_EQ(cRead(HB6_PARAM_IP_BUTTON_DATA, 1).strValue.sGetString(), c.pszRead);
    }
    // Only the first carriage return is written as its escape.
    const uint8_t aucRaw[4] = {0x41, 0x0D, 0x0A, 0x0D};
    std::memcpy(b.m_ucData, aucRaw, 4);
    b.m_lDataLength = 4;
    EXPECT_EQ(cRead(HB6_PARAM_IP_BUTTON_DATA, 1).strValue.sGetString(), "A\\r\\n\r");
    // With a format other than 0 and 1 the stored bytes have no text form, so the field reads as
    // empty although there are still four bytes in it.
    b.m_lFormat = 2;
    EXPECT_EQ(cRead(HB6_PARAM_IP_BUTTON_DATA, 1).ulValueType, PVT_EMPTY);

    vRunText(HB6_PARAM_IP_BUTTON_LABEL, "ABCDEFGHIJKLMNOPQRST", 1);
    // Of the twenty letters the first fifteen are kept, A to O.
    EXPECT_EQ(cRead(HB6_PARAM_IP_BUTTON_LABEL, 1).strValue.sGetString(), "ABCDEFGHIJKLMNO");
}

// The first extra word is the target and the second the column: 0 is the IP address and 1 the MAC.
// A target is known by one of the two, so setting either clears the other, and a text that is
// refused must therefore not clear anything.
TEST_F(HB6Editing, AnInvalidMACTextLeavesTheAmplifierTargetAsItWas)
{
    auto& p = cPlace<CHB6KVXGainChangeItemData>(6, HB6_PANE_KVX_GAIN_CHANGE);
    p.m_vecTargets.resize(1);
    CKVXGainTarget& t = p.m_vecTargets[0];
    const uint8_t aucMAC[6] = {0x02, 0x56, 0x53, 0, 0, 7};
    const uint8_t aucIP[4] = {192, 168, 1, 20};
    std::memcpy(t.m_ucMAC, aucMAC, 6);
    std::memcpy(t.m_ucIPAddress, aucIP, 4);
    // All zeros, the broadcast address and a text that is no MAC at all must each be turned down
    // before the target is touched.
    for (const char* psz : {"00:00:00:00:00:00", "FF:FF:FF:FF:FF:FF", "garbage"})
    {
        vRunText(HB6_PARAM_KVX_GAIN_TARGET_ADDRESS, psz, 0, 1);
        EXPECT_EQ(std::memcmp(t.m_ucMAC, aucMAC, 6), 0) << psz;
        EXPECT_EQ(std::memcmp(t.m_ucIPAddress, aucIP, 4), 0) << psz;
    }
    EXPECT_EQ(cRead(HB6_PARAM_KVX_GAIN_TARGET_TEXT, 0, 0).strValue.sGetString(), "192:168:1:20");
    EXPECT_EQ(cRead(HB6_PARAM_KVX_GAIN_TARGET_TEXT, 0, 1).strValue.sGetString(), "02:56:53:00:00:07");
    // As a number the address has its first byte highest: 192, 168, 1, 20 is 0xC0A80114.
    EXPECT_EQ(cRead(HB6_PARAM_KVX_GAIN_TARGET_ADDRESS, 0, 0).ulValue, 0xC0A80114u);

    // A valid MAC replaces the address; an address replaces the MAC.
    vRunText(HB6_PARAM_KVX_GAIN_TARGET_ADDRESS, "0a-0b-0c-0d-0e-0f", 0, 1);
    EXPECT_EQ(t.m_ucMAC[5], 0x0F);
    EXPECT_EQ(t.m_ucIPAddress[0], 0);
    vRun(HB6_PARAM_KVX_GAIN_TARGET_ADDRESS, 0x0A000102, 0, 0);
    EXPECT_EQ(t.m_ucMAC[5], 0);
    EXPECT_EQ(t.m_ucIPAddress[3], 2);
    // For this command the second extra word is the channel and the value switches it on or off.
    // Channel 3 switched on is bit 3, so the mask reads 8.
    vRun(HB6_PARAM_KVX_GAIN_TARGET_CHANNEL, 1, 0, 3);
    EXPECT_EQ(t.m_ulChannelMask, 8u);
}

// The fields act on the selected state, which is why state 1 is selected by command first. The
// second extra word is the column: 1 the MAC, 2 the channel and 3 the source. Columns with text
// choices are written by text and stored as an index, so "Dante 7 + 8" becomes 23.
TEST_F(HB6Editing, AmplifierSourceTargetFields)
{
    auto& p = cPlace<CHB6KVXSourceSelectItemData>(6, HB6_PANE_KVX_SOURCE_SELECT);
    p.m_vecStates.resize(2);
    p.m_vecStates[1].m_vecTargets.resize(1);
    CKVXChannelTarget& t = p.m_vecStates[1].m_vecTargets[0];
    vRun(HB6_PARAM_SELECTED_KVX_STATE, 1);
    vRun(HB6_PARAM_KVX_SOURCE_TARGET_FIELD, 3, 0, 2);
    vRunText(HB6_PARAM_KVX_SOURCE_TARGET_FIELD, "Dante 7 + 8", 0, 3);
    EXPECT_EQ(t.m_lChannel, 3);
    EXPECT_EQ(t.m_lSource, 23);
    EXPECT_EQ(cRead(HB6_PARAM_KVX_SOURCE_TARGET_TEXT, 0, 3).strValue.sGetString(), "Dante 7 + 8");
    EXPECT_EQ(cRead(HB6_PARAM_KVX_SOURCE_TARGET_TEXT, 0, 2).strValue.sGetString(), "3");
    // A text that matches no source stores index 0 and does not keep the earlier 23.
    vRunText(HB6_PARAM_KVX_SOURCE_TARGET_FIELD, "Analog 9", 0, 3);
    EXPECT_EQ(t.m_lSource, 0);
    // 24 is one past the index of "Dante 7 + 8" and has no text, so it must read as an empty
    // string and not run past the names.
    t.m_lSource = 24;
    EXPECT_EQ(cRead(HB6_PARAM_KVX_SOURCE_TARGET_TEXT, 0, 3).strValue.sGetString(), "");
    vRunText(HB6_PARAM_KVX_SOURCE_TARGET_FIELD, "00-00-00-00-00-00", 0, 1);
    EXPECT_EQ(t.m_ucMAC[0], 0);
    vRunText(HB6_PARAM_KVX_SOURCE_TARGET_FIELD, "02:00:00:00:00:01", 0, 1);
    EXPECT_EQ(t.m_ucMAC[5], 1);
}

// ---- Timed presets, clock and network

TEST_F(HB6Editing, TimedPresetScheduleAndName)
{
    vRun(HB6_PARAM_SELECTED_TIMED_PRESET, 2);
    // Selecting the preset may not be counted among the messages of the four changes below, so the
    // queue is emptied after it.
    vecTake();
    vRun(HB6_PARAM_TIMED_PRESET_ENABLED, 1);
    vRun(HB6_PARAM_TIMED_PRESET_DAY + 6, 1); // Sunday
    // Only the low byte of the value is kept, so 0x107 is stored as hour 7.
    vRun(HB6_PARAM_TIMED_PRESET_HOUR, 0x107);
    vRun(HB6_PARAM_TIMED_PRESET_MINUTE, 45);
    const CHB6TimedPresetRecallItemData& c = m_pcDevice->m_acTimedPresets[2];
    // The enabled flag and the seven days share the first schedule byte. Enabled and Sunday are
    // its two outermost bits and together make 0x81; the hour and the minute have a byte each
    // after it.
    EXPECT_EQ(c.m_ucSchedule[0], 0x81);
    EXPECT_EQ(c.m_ucSchedule[1], 7);
    EXPECT_EQ(c.m_ucSchedule[2], 45);
    EXPECT_EQ(cRead(HB6_PARAM_TIMED_PRESET_ENABLED, 2).ulValue, 1u);
    EXPECT_EQ(cRead(HB6_PARAM_TIMED_PRESET_HOUR).ulValueType, PVT_TWO_DIGIT);
    // Each change sends the header and the preset.
    std::vector<int32_t> vecExpected;
    for (int n = 0; n < 4; ++n)
        vecExpected.insert(vecExpected.end(), {171, 173});
    EXPECT_EQ(vecMethods(), vecExpected);
    // A value of 2 leaves the day's bit clear. A test for non-zero, as the gain flags use, would
    // have set it.
    vRun(HB6_PARAM_TIMED_PRESET_DAY, 2); // only 1 sets
    EXPECT_EQ(c.m_ucSchedule[0], 0x81);
    vRunText(HB6_PARAM_RENAME_TIMED_PRESET, "Morning", 2);
    EXPECT_EQ(cRead(HB6_PARAM_TIMED_PRESET_NAME, 2).strValue.sGetString(), "Morning");
}

// Setting the time sends the current time and puts the clock offset back to 0. Choosing the RTC
// frequency queues nothing; only the separate send command does, which is why three commands leave
// two messages.
TEST_F(HB6Editing, DeviceTimeAndRTCFrequencyPayloads)
{
    m_pcDevice->m_nClockOffset = 300;
    vRun(HB6_PARAM_SET_DEVICE_TIME);
    vRun(HB6_PARAM_RTC_FREQUENCY, 0);
    vRun(HB6_PARAM_SEND_RTC_FREQUENCY);
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 167);
    ASSERT_EQ(q[0].payload.size(), 17u);
    // The first word is the number of bytes after it: 4 + 13 makes the 17 checked above.
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 13u);
    // The time is that of the test run, so the year and month are only checked to be plausible.
    // The month counts from 1.
    EXPECT_GE(ulAt(q[0].payload.data(), 4), 2020u);
    EXPECT_GE(q[0].payload[8], 1);
    EXPECT_LE(q[0].payload[8], 12);
    EXPECT_EQ(Bytes(q[0].payload.begin() + 13, q[0].payload.end()), Bytes(4, 0));
    EXPECT_EQ(m_pcDevice->m_nClockOffset, 0);
    EXPECT_EQ(q[1].lMethod, 174);
    // The frequency is sent lowest byte first: 3275889 is 0x0031FC71.
    EXPECT_EQ(q[1].payload, (Bytes{0x71, 0xFC, 0x31, 0x00})); // 3275889
}

// The editor works on a copy of the network settings, filled from the current address when the
// advanced view opens. Apply checks that copy, and only a copy that passes is stored and sent, so
// a refused address leaves the stored one alone.
TEST_F(HB6Editing, TheNetworkEditorChecksThenSendsItsCopy)
{
    m_pcDevice->m_bConnected = true;
    m_pcDevice->m_strIPAddress = CXPString("169.254.10.20");
    vRun(HB6_PARAM_ADVANCED_IP, 1);
    EXPECT_EQ(cRead(HB6_PARAM_IP_ADDRESS).ulValue, 0xA9FE0A14u);
    EXPECT_EQ(cRead(HB6_PARAM_SUBNET_PREFIX).ulValue, 16u);
    // The address can be edited only while DHCP is off, so the field is disabled until the next
    // command switches it off.
    EXPECT_FALSE(m_pcDevice->bIsParameterEnabled(cRef(HB6_PARAM_IP_ADDRESS)));
    vRun(HB6_PARAM_DHCP, 0);
    EXPECT_TRUE(m_pcDevice->bIsParameterEnabled(cRef(HB6_PARAM_IP_ADDRESS)));
    // Its own address is accepted as a static one.
    vecTake();
    vRun(HB6_PARAM_APPLY_IP_SETTINGS);
    EXPECT_TRUE(m_cPlatform.vecAlertTexts().empty());
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 188);
    // The payload is one byte for static addressing, the four address bytes and the prefix length.
    EXPECT_EQ(q[0].payload, (Bytes{1, 169, 254, 10, 20, 16}));
    // A reserved address is refused with its message, and nothing goes.
    vRun(HB6_PARAM_IP_ADDRESS, 0x7F000001);
    vRun(HB6_PARAM_APPLY_IP_SETTINGS);
    EXPECT_EQ(m_cPlatform.vecAlertTexts(),
              std::vector<std::string>{"This IP and Subnet Mask configuration is invalid or reserved. "
                                       "\nPlease Enter a Valid IP and Subnet Mask"});
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(m_pcDevice->m_cSettings.m_aucIPAddress[0], 169);
    // DHCP clears the stored address.
    vRun(HB6_PARAM_DHCP, 1);
    vRun(HB6_PARAM_APPLY_IP_SETTINGS);
    q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    // With DHCP on, the static flag, the address and the prefix all go as 0.
    EXPECT_EQ(q[0].payload, Bytes(6, 0));
    // Closed, the address reads as the current text.
    vRun(HB6_PARAM_ADVANCED_IP, 0);
    EXPECT_EQ(cRead(HB6_PARAM_IP_ADDRESS).strValue.sGetString(), "169.254.10.20");
    m_pcDevice->m_strIPAddress = CXPString();
    EXPECT_EQ(cRead(HB6_PARAM_IP_ADDRESS).ulValueType, PVT_IPV4);
}

// The typed address and prefix must survive a reply that arrives between typing and Apply. Only
// while the advanced view is open does the copy keep its own values; once it is closed, the next
// reply may fill it again.
TEST_F(HB6Editing, AnAddressBeingTypedOutlivesTheRemotesInformationReplies)
{
    m_pcDevice->m_bConnected = true;
    m_pcDevice->m_strIPAddress = CXPString("169.254.10.20");
    vRun(HB6_PARAM_ADVANCED_IP, 1);
    vRun(HB6_PARAM_DHCP, 0);
    vRun(HB6_PARAM_IP_ADDRESS, 0x0A000005);
    vRun(HB6_PARAM_SUBNET_PREFIX, 8);
    // The remote answers every discovery round with its information record (type 405, the rest 0):
    // the reply took the editor back to the address the remote has now, so Apply sent that one.
    Bytes info(8 + 116, 0);
    // 405 is 0x195, stored lowest byte first as 95 01.
    info[0] = 0x95;
    info[1] = 0x01;
    vReply(104, info);
    EXPECT_EQ(cRead(HB6_PARAM_IP_ADDRESS).ulValue, 0x0A000005u);
    EXPECT_EQ(cRead(HB6_PARAM_SUBNET_PREFIX).ulValue, 8u);
    vecTake();
    vRun(HB6_PARAM_APPLY_IP_SETTINGS);
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 188);
    EXPECT_EQ(q[0].payload, (Bytes{1, 10, 0, 0, 5, 8}));
    // Closed, the editor follows the remote's address again (not static: prefix 16).
    vRun(HB6_PARAM_ADVANCED_IP, 0);
    // The address is changed before the reply because the reply is what refreshes the closed
    // editor. The record itself is zero after the type, so the 6 found below comes from this text.
    m_pcDevice->m_strIPAddress = CXPString("10.0.0.6");
    vReply(104, info);
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_aucIPAddress[3], 6);
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_ucPrefixLength, 16);
}

// ---- Peers and the paste notice

TEST_F(HB6Editing, PeersShareWhatTheRowsSay)
{
    const struct
    {
        int32_t lId;
        bool bShared;
    } aCases[] = {{0, true},     {1, false},   {5, false},  {6, true},    {9, false},   {10, false},
                  {20, true},    {27, false},  {28, true},  {30, true},   {35, false},  {53, true},
                  {55, false},   {62, true},   {63, false}, {71, false},  {74, true},   {75, false},
                  {84, true},    {88, false},  {98, true},  {101, true},  {102, false}, {133, false},
                  {134, true},   {135, false}, {142, true}, {143, false}, {145, false}, {146, false},
                  {1008, false}, {1009, true}};
    for (const auto& c : aCases)
    {
        // The value carries a reference and nothing else, so the answer can depend only on the id
        // and channel. The ids are written as plain numbers to hold the table fixed.
        CParamValue v(cRef(c.lId));
        EXPECT_EQ(m_pcDevice->bIsParameterSharedWithPeers(v), c.bShared) << c.lId;
    }
    // Id 20 is shared when it addresses the device as a whole, as in the table above, but not on
    // channel 0.
    CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, 0, 0, 20, 0, 0});
    EXPECT_FALSE(m_pcDevice->bIsParameterSharedWithPeers(v));
}

// There are three outcomes for a peer's change: a shared setting is carried out here and sent to
// the remote, one that is not shared is dropped, and the lock and the paste notice carry no usable
// value, so the remote is asked for its state again.
TEST_F(HB6Editing, APeersChangeRunsHereOrReadsTheRemoteAgain)
{
    const auto vApply = [this](int32_t lId, uint32_t ulValue)
    {
        CParamValue v(cRef(lId));
        v.ulValueType = PVT_PLAIN;
        v.ulValue = ulValue;
        m_pcDevice->vApplyPeerParameter(v);
    };
    vecTake();
    vApply(HB6_PARAM_SCREENSAVER_TIMEOUT, 60); // the command runs; the remote gets it
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulScreensaverTimeout, 60);
    EXPECT_EQ(vecMethods(), std::vector<int32_t>{138});
    vApply(HB6_PARAM_SELECTED_PANE, 3); // not shared: told and ignored
    vApply(HB6_PARAM_UPGRADE_FIRMWARE, 1);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(m_pcDevice->m_nSelectedRow, 0);
    vApply(HB6_PARAM_LOCK, 1); // the lock is read again
    // Both the lock and the paste lead to a 104 first. Here it must be the only message; after the
    // paste it is the start of a long series, which is why the number of messages is checked there
    // too.
    EXPECT_EQ(vecMethods(), std::vector<int32_t>{104});
    vApply(HB6_PARAM_SETTINGS_PASTED, 0); // everything is read again
    const std::vector<int32_t> vecFetch = vecMethods();
    ASSERT_FALSE(vecFetch.empty());
    EXPECT_EQ(vecFetch[0], 104);
    EXPECT_GT(vecFetch.size(), 10u);
}

// A peer's change runs here on the comms thread. The remote's name and timeouts it writes are read
// through the query under the link's lock alone (the panel's name box), so it writes them under the
// core's lock and the link's, as the replies do: it waits for a holder of the link's lock.
TEST_F(HB6Editing, APeersNameAndTimeoutAreWrittenUnderTheLinksLock)
{
    // The name travels as text and the timeout as a number, so two different kinds of write are
    // each tested for the wait.
    CParamValue cName(cRef(HB6_PARAM_DEVICE_NAME));
    cName.ulValueType = PVT_TEXT;
    cName.strValue = CXPString("Lobby");
    CParamValue cTimeout(cRef(HB6_PARAM_DISPLAY_OFF_TIMEOUT));
    cTimeout.ulValueType = PVT_PLAIN;
    cTimeout.ulValue = 90;
    for (const CParamValue& v : {cName, cTimeout})
    {
        const CLockWaitResult r =
            cRunWhileLockHeld(m_pcDevice->m_cCommsMutex, [&] { m_pcDevice->vApplyPeerParameter(v); });
        // The change must not have finished while the lock was held, and it must finish once the
        // lock is free. The second check keeps a change that hangs for good from passing as one
        // that waits.
        EXPECT_FALSE(r.bDoneWhileHeld) << v.m_cParamRef.ulMthd;
        EXPECT_TRUE(r.bDoneAfter) << v.m_cParamRef.ulMthd;
    }
    EXPECT_EQ(m_pcDevice->m_strName, CXPString("Lobby"));
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulDisplayOffTimeout, 90);
}

namespace
{

// Records the commands the core hands to the device.
class CCommandRecordingHB6 : public CHB6Device
{
public:
    using CHB6Device::CHB6Device;
    // Notes the id before passing the command on, so that a command which starts another is listed
    // first. The device still carries the command out, and its normal effects can be tested as
    // well.
    uint32_t ulExecuteCommand(const CParamValue& v, CExecuteFlags f) override
    {
        m_vecCommands.push_back(v.m_cParamRef.ulMthd);
        return CHB6Device::ulExecuteCommand(v, f);
    }
    std::vector<int32_t> m_vecCommands;
};

} // namespace

TEST_F(HB6Editing, APasteIsToldThroughTheCoreAndResetsTheSelections)
{
    cPlace<CHB6ItemData>(0, 1);
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 100300;
    // Menu command 1 copies this remote's content and 2 pastes it into the device it is given to.
    // The copy is held by the core, so a different device can take it.
    m_pcDevice->vHandleDeviceMenuCommand(1, 0);
    auto* pcTarget = new CCommandRecordingHB6(m_pcCore.get(), 405, 60, CXPString("Target"));
    m_pcCore->vAddDevice(pcTarget, 0, false);
    // The three selections are set away from 0 beforehand, since a new device starts at 0 and the
    // reset would not show. After the paste the old rows, users and presets they pointed at have
    // been replaced.
    pcTarget->m_nSelectedRow = 3;
    pcTarget->m_nSelectedUser = 2;
    pcTarget->m_nSelectedTimedPreset = 5;
    pcTarget->vHandleDeviceMenuCommand(2, 0);
    EXPECT_EQ(pcTarget->m_vecCommands, std::vector<int32_t>{HB6_PARAM_SETTINGS_PASTED});
    EXPECT_EQ(pcTarget->m_nSelectedRow, 0);
    EXPECT_EQ(pcTarget->m_nSelectedUser, 0);
    EXPECT_EQ(pcTarget->m_nSelectedTimedPreset, 0);
    // Reading the paste notice gives the two fields different contents: 0 in the signed one and
    // all bits set in the unsigned one.
    EXPECT_EQ(pcTarget->cGetParameter(ParamRef{60, -1, 0, HB6_PARAM_SETTINGS_PASTED, 0, 0}).lValue, 0);
    EXPECT_EQ(pcTarget->cGetParameter(ParamRef{60, -1, 0, HB6_PARAM_SETTINGS_PASTED, 0, 0}).ulValue,
              0xFFFFFFFFu);
    // The copy stays: a second paste works too.
    pcTarget->vHandleDeviceMenuCommand(2, 0);
    EXPECT_EQ(pcTarget->m_vecCommands.size(), 2u);
}

// The add-pane menu and the colour panel stay open as long as the user likes: they are opened
// without the core's lock, which the comms thread takes meanwhile, and what is chosen in them is
// taken all the same.
TEST_F(HB6Editing, TheAddPaneMenuAndTheColourPanelOpenWithoutTheCoresLock)
{
    std::vector<bool> vecServed;
    m_cUI.fnWindowOpen = [&](CHB6Device& d, uint32_t ulWindow)
    {
        bool bServed = false;
        // The lock is tried from another thread, because a thread that already holds a recursive
        // mutex can take it again and the test would prove nothing. The join comes before the
        // result is read, so bServed needs no lock of its own.
        std::thread([&] { bServed = bCanTakeLockWhileHeld(m_pcCore->m_cMutex); }).join();
        vecServed.push_back(bServed);
        // The choice is made from inside the open window, on the thread that opened it. Tag 4 is
        // the gain change pane, type 2, which the end of the test looks for.
        if (ulWindow == 0)
            d.vAddPane(4);
        else if (ulWindow == IHB6UIServices::COLOUR_PANE)
            d.vSetSelectedPaneColour(0xFF123456);
        else
            d.vSetBezelColour(0xFF654321);
    };
    // The pane is added first because the colour command after it needs a selected pane to colour.
    for (const auto& [lId, ulValue] :
         {std::pair{HB6_PARAM_ADD_PANE, 1u}, std::pair{HB6_PARAM_PANE_COLOUR, 0u},
          std::pair{HB6_PARAM_BEZEL_COLOUR, 0u}})
    {
        CParamValue v(cRef(lId));
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ulValue;
        std::vector<CXPRect> vecRects;
        // The command goes through the core here and not through vRun: it is the core that holds
        // its lock around a command, so calling the device directly would not show whether that
        // lock is released.
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    }
    EXPECT_EQ(vecServed, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(m_pcDevice->ulGetUsedRowCount(), 1u);
    ASSERT_TRUE(m_pcDevice->m_apcPanes[0]);
    EXPECT_EQ(m_pcDevice->m_apcPanes[0]->nGetType(), 2);
    EXPECT_EQ(m_pcDevice->m_apcPanes[0]->ulGetColour(), 0xFF123456u);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulBezelColour, 0xFF654321u);
}

// Copy and paste wait for a reply being handled (which holds the link's lock while it replaces the
// same panes and rows): the paste rebuilds nothing and the copy reads nothing until the reply is done.
TEST_F(HB6Editing, CopyAndPasteWaitForAReplyBeingHandled)
{
    cPlace<CHB6ItemData>(0, 1);
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 100300;
    auto* pcTarget = new CCommandRecordingHB6(m_pcCore.get(), 405, 61, CXPString("Target"));
    m_pcCore->vAddDevice(pcTarget, 0, false);
    struct SCase
    {
        const char* pszName;
        CHB6Device* pcDevice; // whose lock the reply holds
        uint32_t ulCommand;
        std::function<bool()> fnDone;
    };
    // The order matters, since the paste uses what the copy before it left in the core. Each case
    // names the device whose lock the reply holds: the source for the copy and the target for the
    // paste.
    const SCase aCases[] = {
        {"copy", m_pcDevice, 1, [&] { return m_pcCore->m_cHB6ItemCopy.ulState == 1; }},
        {"paste", pcTarget, 2, [&] { return pcTarget->m_aulPageTable[0] != 0; }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // The first promise tells the test that the reply thread really has the lock, and the
        // second tells that thread to let go. Without the first, the user's command could win the
        // race and finish before the lock was taken.
        std::promise<void> cHeld;
        std::promise<void> cRelease;
        std::thread cReply(
            [&]
            {
                std::lock_guard<std::recursive_mutex> cLock(c.pcDevice->m_cCommsMutex);
                cHeld.set_value();
                cRelease.get_future().wait();
            });
        cHeld.get_future().wait();
        std::thread cUser([&] { c.pcDevice->vHandleDeviceMenuCommand(c.ulCommand, 0); });
        // Gives a command that does not wait enough time to finish and be noticed. A command that
        // does wait cannot finish in this time however long it takes, so slowness alone cannot
        // make the check fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(c.fnDone()) << "done while the reply held the lock";
        cRelease.set_value();
        cReply.join();
        cUser.join();
        EXPECT_TRUE(c.fnDone());
    }
}

// Settings the panel shows beyond the control that was pressed: the three orientation buttons show
// one value between them, the daylight-saving check box enables the region box, the bezel check box
// decides the bezel's colour; a finished firmware update takes the update offer away. The whole
// panel is drawn again, so that no control keeps showing the old value.
TEST_F(HB6Editing, ChangesShownByOtherControlsRedrawTheWholePanel)
{
    // Redraw messages carry the panel's address as a number, so the pointer is converted once and
    // compared with each message's first data word.
    const uintptr_t ulPanel = reinterpret_cast<uintptr_t>(cPanel().pcGetBasePanel());
    const struct
    {
        int32_t lId;
        uint32_t ulValue;
    } aCases[] = {{HB6_PARAM_ORIENTATION_RIGHT, 1},
                  {HB6_PARAM_ORIENTATION_LEFT, 1},
                  {HB6_PARAM_ORIENTATION_VERTICAL, 1},
                  {HB6_PARAM_BEZEL_FOLLOWS_PANE, 1},
                  {HB6_PARAM_DST_ENABLE, 1}};
    for (const auto& c : aCases)
    {
        // Cleared for each case, so that a redraw caused by the previous button cannot satisfy
        // this one.
        m_cPlatform.vClearMessages();
        vRun(c.lId, c.ulValue);
        const std::vector<CRecordedUIMessage> v = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL);
        EXPECT_TRUE(std::any_of(v.begin(), v.end(),
                                [&](const CRecordedUIMessage& m) { return m.ullData1 == ulPanel; }))
            << c.lId;
    }
    // Vertical was the last of the three orientation buttons pressed, and its value is 0. The two
    // settings tried after it leave the orientation alone.
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulOrientation, 0);

    // A finished firmware update: the panel stops offering the update the remote no longer needs.
    m_pcCore->m_cLatestFirmware[HB6_FIRMWARE_SLOT].ulVersion = 10100000;
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 10000000;
    m_cPlatform.vClearMessages();
    m_pcDevice->vSetFirmwareUpdated();
    const std::vector<CRecordedUIMessage> v = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL);
    EXPECT_TRUE(
        std::any_of(v.begin(), v.end(), [&](const CRecordedUIMessage& m) { return m.ullData1 == ulPanel; }));
}

// A remote whose static address lies outside every adapter's network cannot be reached: opening its
// panel offers the reset to DHCP instead of the panel.
// Shift held as the panel opens turns the service controls on; a panel opened without it leaves
// them as they were, and a locked remote whose PIN is refused does not get them.
TEST_F(HB6Editing, ShiftHeldAsThePanelOpensShowsTheServiceControls)
{
    cPanel();
    m_pcDevice->vOpenControlPanel();
    EXPECT_FALSE(m_pcDevice->m_bServiceControls);
    m_cUI.m_bShift = true;
    // A lock word other than 0 makes the remote locked, and opening the panel then asks for the
    // PIN. Shift is already held here, so only the refused PIN keeps the service controls off.
    m_pcDevice->m_cSettings.m_ulLockWord = 0x1234;
    m_pcDevice->vOpenControlPanel(); // the PIN dialog cancelled
    EXPECT_FALSE(m_pcDevice->m_bServiceControls);
    m_pcDevice->m_cSettings.m_ulLockWord = 0;
    m_pcDevice->vOpenControlPanel();
    EXPECT_TRUE(m_pcDevice->m_bServiceControls);
    m_cUI.m_bShift = false;
    m_pcDevice->vOpenControlPanel();
    EXPECT_TRUE(m_pcDevice->m_bServiceControls);
}

// Only a remote that is online and has an address can be judged out of reach; offline or without
// an address the panel opens as usual. Out of reach, the panel stays closed whichever answer is
// given, since the reset is offered in its place.
TEST_F(HB6Editing, ThePanelOpensOnlyForARemoteInReach)
{
    cPanel();
    struct Row
    {
        const char* pszName;
        bool bOnline;
        const char* pszAddress;
        int32_t nAnswer; // to the reset offer; -2 when none is expected
        bool bShown;
    };
    const Row aRows[] = {
        {"offline", false, "10.99.0.5", -2, true},
        {"no address", true, "", -2, true},
        {"out of reach, reset declined", true, "10.99.0.5", 1, false},
        {"out of reach, reset chosen", true, "10.99.0.5", 0, false},
    };
    // A /24 remote; the core knows no adapter in its network.
    m_pcDevice->m_cSettings.m_ucPrefixLength = 24;
    EXPECT_TRUE(m_pcDevice->bSupportsDHCPReset());
    for (const Row& r : aRows)
    {
        m_cPlatform.vClearMessages();
        m_pcCore->m_bOnline = r.bOnline;
        m_pcDevice->m_strIPAddress = CXPString(r.pszAddress);
        // Alerts are counted from here, so each row tests only whether it raised one itself.
        const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
        // An answer is queued only where the offer is expected. One left unused would be given to
        // the next row's alert.
        if (r.nAnswer >= 0)
            m_cPlatform.vQueueAlertAnswers({r.nAnswer});
        // Each row starts without an open panel, so that the show message depends on this row
        // alone.
        m_pcCore->m_vecOpenPanels.clear();
        m_pcDevice->vOpenControlPanel();
        const auto vecAlerts = m_cPlatform.vecAlerts();
        if (r.nAnswer >= 0)
        {
            ASSERT_EQ(vecAlerts.size(), nAlertsBefore + 1) << r.pszName;
            EXPECT_EQ(vecAlerts.back().strText,
                      "Unable to open the control panel, the Device is out of reach.\n"
                      "Would you like to Reset the Device to DHCP?");
        }
        else
            EXPECT_EQ(vecAlerts.size(), nAlertsBefore) << r.pszName;
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_DEVICE_PANEL), r.bShown ? 1u : 0u) << r.pszName;
    }
}

// A copy from a newer firmware than the target's is refused: 100414 into 100413 changes nothing,
// while 100300 into 100413 is pasted. Only a paste that took place may mark the system as changed
// and end the undo history.
TEST_F(HB6Editing, APasteLeavesTheSystemChangedAndEndsTheUndoHistoryARefusedOneNeither)
{
    // The remote's content is replaced whole: an edit undone after it would put one old value into
    // the pasted panes.
    cPlace<CHB6ItemData>(0, 1);
    auto* pcTarget = new CHB6Device(m_pcCore.get(), 405, 60, CXPString("Target"));
    m_pcCore->vAddDevice(pcTarget, 0, false);
    const struct
    {
        uint32_t ulCopied, ulOwn;
        bool bPasted;
    } cases[] = {{100414, 100413, false}, {100300, 100413, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ulCopied);
        m_pcDevice->m_cSettings.m_ulFirmwareVersion = c.ulCopied;
        m_pcDevice->vHandleDeviceMenuCommand(1, 0);
        pcTarget->m_cSettings.m_ulFirmwareVersion = c.ulOwn;
        // The modified mark is cleared and the history probe set up after the copy and just before
        // the paste, so that both results can only come from the paste.
        m_pcCore->vClearModified();
        const CUndoHistoryProbe cHistory(*m_pcCore);
        pcTarget->vHandleDeviceMenuCommand(2, 0);
        EXPECT_EQ(m_pcCore->bIsModified(), c.bPasted);
        EXPECT_EQ(cHistory.bHistoryLeft(), !c.bPasted);
    }
}

// Covers what is read when little is there: no panes, no link and a reference that names no
// parameter. Each must give an empty or neutral value and must not touch a pane that does not
// exist.
TEST_F(HB6Editing, ViewsAndReadsOfTheWholeRemote)
{
    EXPECT_EQ(cRead(HB6_PARAM_VIEW_PANES).ulValue, 1u);
    vRun(HB6_PARAM_VIEW_SETTINGS);
    EXPECT_EQ(cPanel().m_nView, IHB6Panel::VIEW_SETTINGS);
    EXPECT_EQ(cRead(HB6_PARAM_VIEW_PANES).ulValue, 0u);
    EXPECT_EQ(cRead(HB6_PARAM_ONLINE_STATE).strValue.sGetString(), "Offline");
    EXPECT_EQ(cRead(HB6_PARAM_TIMED_PRESET_COUNT).ulValue, 10u);
    // Channel 0 is no parameter: nothing read, nothing enabled, nothing changed.
    const ParamRef cChannel0{m_pcDevice->m_ulDeviceId, 0, 0, HB6_PARAM_SCREENSAVER_TIMEOUT, 0, 0};
    EXPECT_EQ(m_pcDevice->cGetParameter(cChannel0).ulValueType, PVT_EMPTY);
    EXPECT_FALSE(m_pcDevice->bIsParameterEnabled(cChannel0));
    // With no panes: no gain answers, the flags answer 0.
    EXPECT_EQ(cRead(HB6_PARAM_GAIN_MAX).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cRead(HB6_PARAM_GAIN_AS_PERCENTAGE).ulValueType, PVT_ONOFF);
    EXPECT_EQ(cRead(HB6_PARAM_PANE_COUNT).ulValue, 0u);
    // Daylight-saving region follows its switch; an id past the last does nothing.
    EXPECT_FALSE(m_pcDevice->bIsParameterEnabled(cRef(HB6_PARAM_DST_REGION)));
    vRun(146, 5);
    EXPECT_TRUE(vecTake().empty());
}

// ---- Devices the panes control

TEST_F(HB6Editing, APaneIsAvailableWhenTheDevicesItControlsAreThere)
{
    // A second device in the core, known by MAC and by id 77.
    auto* pcUnit = new CHB6Device(m_pcCore.get(), 405, 77, CXPString("Unit"));
    const uint8_t aucKnown[6] = {0x00, 0x50, 0xC2, 0x10, 0x00, 0x01};
    const uint8_t aucGone[6] = {0x00, 0x50, 0xC2, 0x10, 0x00, 0x02};
    std::memcpy(pcUnit->m_ucMAC, aucKnown, 6);
    m_pcCore->vAddDevice(pcUnit, 0, false);
    // Builds a target with the MAC, or with zeros when none is given, and puts the device id in
    // word 5. The cases use this to show which of the two decides: a target with an unknown MAC is
    // missing even though its id, 77, exists.
    const auto cTarget = [](const uint8_t* ucMAC, int32_t lDeviceId)
    {
        CRemoteParamTarget t;
        if (ucMAC)
            std::memcpy(t.m_ucMAC, ucMAC, 6);
        t.m_alWords[5] = lDeviceId;
        return t;
    };
    const uint8_t* pKnown = aucKnown;
    const uint8_t* pGone = aucGone;
    // Gain, routing and preset targets must all be found. The source select pane counts only its
    // outputs, and one without a MAC does not make it unavailable, unlike in routing. The GF
    // series pane tests a state only if its sources are all identified. An IP command controls no
    // device of the system.
    const struct
    {
        const char* pszCase;
        std::function<void(CHB6Device&)> fnPlace;
        bool bAvailable;
    } aCases[] = {
        {"gain, known MAC",
         [&](CHB6Device&) { cPlace<CHB6GainChangeItemData>(0, 2).m_vecTargets = {cTarget(pKnown, 0)}; },
         true},
        {"gain, unknown MAC",
         [&](CHB6Device&) { cPlace<CHB6GainChangeItemData>(0, 2).m_vecTargets = {cTarget(pGone, 77)}; },
         false},
        {"routing, no MAC but a known id",
         [&](CHB6Device&) { cPlace<CHB6RoutingChangeItemData>(0, 3).m_vecTargets = {cTarget(nullptr, 77)}; },
         true},
        {"routing, no MAC and an unknown id",
         [&](CHB6Device&) { cPlace<CHB6RoutingChangeItemData>(0, 3).m_vecTargets = {cTarget(nullptr, 78)}; },
         false},
        {"preset, unknown MAC",
         [&](CHB6Device&)
         {
             CRemotePresetTarget t;
             std::memcpy(t.m_ucMAC, pGone, 6);
             cPlace<CHB6PresetRecallItemData>(0, 1).m_vecTargets = {t};
         },
         false},
        {"source select, output without MAC",
         [&](CHB6Device&) { cPlace<CHB6SourceSelectItemData>(0, 4).m_vecOutputs = {cTarget(nullptr, 78)}; },
         true},
        {"source select, only the outputs count",
         [&](CHB6Device&)
         {
             auto& p = cPlace<CHB6SourceSelectItemData>(0, 4);
             p.m_vecOutputs = {cTarget(pKnown, 0)};
             p.m_vecStates = {CRemoteSourceState{"A", {cTarget(pGone, 0)}}};
         },
         true},
        {"GF series, a state with a source not yet known is not tested",
         [&](CHB6Device&)
         {
             cPlace<CHB6GFSeriesSourceSelectItemData>(0, 8).m_vecStates = {
                 CRemoteSourceState{"A", {cTarget(pGone, 0), cTarget(nullptr, 0)}}};
         },
         true},
        {"GF series, a state of known sources with one gone",
         [&](CHB6Device&)
         {
             cPlace<CHB6GFSeriesSourceSelectItemData>(0, 8).m_vecStates = {
                 CRemoteSourceState{"A", {cTarget(pKnown, 0), cTarget(pGone, 0)}}};
         },
         false},
        {"IP command", [&](CHB6Device&) { cPlace<CHB6ItemData>(0, 5); }, true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        // Clearing the table lets each case place its pane on row 0 again. Slot 0 is simply
        // overwritten by the next pane.
        m_pcDevice->m_aulPageTable.fill(0);
        c.fnPlace(*m_pcDevice);
        EXPECT_EQ(m_pcDevice->bPaneDevicesAvailable(0), c.bAvailable);
        // With a single row, the answer for the whole remote must be the same as the answer for
        // that row.
        EXPECT_EQ(m_pcDevice->bAllPaneDevicesAvailable(), c.bAvailable);
    }
    // A row without a pane is not available, but the whole remote skips it.
    m_pcDevice->m_apcPanes[0].reset();
    EXPECT_FALSE(m_pcDevice->bPaneDevicesAvailable(0));
    EXPECT_TRUE(m_pcDevice->bAllPaneDevicesAvailable());
}

// The limit is inclusive: a pane of 1400 bytes may still grow and one of 1401 may not. Each
// refusal shows the message for the kind of item being added, and the permitted call shows none,
// which leaves exactly two alerts in call order.
TEST_F(HB6Editing, EditorsMayAddUntilAPaneIsAbove1400Bytes)
{
    EXPECT_TRUE(CHB6Device::bMayAddTo(1400, CHB6Device::ADD_GAIN));
    EXPECT_FALSE(CHB6Device::bMayAddTo(1401, CHB6Device::ADD_GAIN));
    EXPECT_FALSE(CHB6Device::bMayAddTo(1500, CHB6Device::ADD_STATE));
    EXPECT_EQ(m_cPlatform.vecAlertTexts(),
              (std::vector<std::string>{"Page contains too many gains, cannot add gain",
                                        "Page contains too many active sources, cannot add pages state"}));
    m_pcDevice->vOnPanelRightClick();
    EXPECT_EQ(m_cUI.m_nDeviceMenus, 1);
}
