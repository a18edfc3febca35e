// The core commands behind the toolbar, the menus and the side panels: their effects on the core's
// lists, what they ask of the interface (application commands, alerts with their exact texts,
// panel operations) and the interface messages they post.

#include "CommandFakes.h"

#include "core/CoreMethods.h"
#include "core/SystemSnapshot.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace command_fakes;

namespace
{

// Sends requests to a core and checks what they leave behind: changed lists, questions put to the
// user, calls on panels and messages posted to the interface. The object and panel factories hand
// out fakes and write down what the core asks of them, while the headless platform plays back
// queued answers and keeps the alerts and messages. A test queues its answers first, sends the
// request through vRequest and then reads the records. Those records build up over a test, so
// later checks count on top of earlier ones or clear them first.
struct CRackFake
{
    std::string strName;
    std::vector<CDevice*> vecDevices;
};

// Makes racks and links the core can hold, and keeps ownership of them itself. The core sees them
// only through pointers to its own types, which the methods here turn back into the fakes.
class CRequestObjects : public CObjectFactory
{
public:
    CRack* pcCreateRack(CCore&, const CXPString& strName, bool) override
    {
        // Each rack is a separate heap object, so pointers already given to the core stay valid
        // when this vector grows.
        m_vecRacks.push_back(std::make_unique<CRackFake>());
        m_vecRacks.back()->strName = strName.sGetString();
        return pcAs<CRack>(m_vecRacks.back().get());
    }
    // Only the name is recorded; the fake itself lives on. Tests can therefore go on reading a
    // rack after the core has deleted it.
    void vDeleteRack(CRack* p) override { m_vecDeletedRacks.push_back(pcFake<CRackFake>(p)->strName); }
    void vAddDeviceToRack(CRack* p, CDevice* d) override { pcFake<CRackFake>(p)->vecDevices.push_back(d); }
    void vRemoveDeviceFromRack(CRack* p, CDevice* d) override
    {
        auto& v = pcFake<CRackFake>(p)->vecDevices;
        // Removing this way keeps the remaining devices in their order, which the rack test
        // compares.
        v.erase(std::remove(v.begin(), v.end(), d), v.end());
    }
    void vGetRackDevices(CRack* p, std::vector<CDevice*>& out) override
    {
        out = pcFake<CRackFake>(p)->vecDevices;
    }
    CLinkInfo* pcCreateLink(int32_t lKind) override
    {
        m_vecLinks.push_back(std::make_unique<CNamedLink>());
        m_vecLinks.back()->lKind = lKind;
        // The upcast comes first because the other methods turn the pointer back into a CFakeLink.
        // Tests also put plain CFakeLink objects in the core's list, so that is the one type both
        // kinds share.
        return pcAs<CLinkInfo>(static_cast<CFakeLink*>(m_vecLinks.back().get()));
    }
    void vSetLinkName(CLinkInfo* p, const CXPString& s) override
    {
        // The downcast holds only for links made by pcCreateLink. A plain CFakeLink from a test
        // has no name, so the core must not be made to name one.
        static_cast<CNamedLink*>(pcFake<CFakeLink>(p))->strName = s.sGetString();
    }
    // Counts and frees nothing: the deletion test uses links on its own stack, and created ones
    // belong to m_vecLinks.
    void vDeleteLink(CLinkInfo*) override { ++m_nDeletedLinks; }
    void vSetLinkFlags(CLinkInfo* p, uint32_t ul) override { pcFake<CFakeLink>(p)->ulFlags = ul; }
    bool bIsSmaartConnected(CSmaartClient*) override { return m_bConnected; }
    bool bConnectSmaartClient(CSmaartClient*) override
    {
        m_vecSmaart.push_back("connect");
        // The attempt is recorded before its outcome is known, so a failed connect still leaves
        // "connect" in the list, and m_bConnected stays false.
        m_bConnected = m_bConnectWorks;
        return m_bConnected;
    }
    void vDisconnectSmaartClient(CSmaartClient*) override
    {
        m_vecSmaart.push_back("disconnect");
        m_bConnected = false;
    }
    void vRequestSmaartMeasurements(CSmaartClient*) override { m_vecSmaart.push_back("poll"); }

    struct CNamedLink : CFakeLink
    {
        // Starts at -1 because 0 is a kind the tests expect; a link whose kind was not set would
        // otherwise pass as a device link.
        int32_t lKind = -1;
        std::string strName;
    };
    std::vector<std::unique_ptr<CNamedLink>> m_vecLinks;
    std::vector<std::unique_ptr<CRackFake>> m_vecRacks;
    std::vector<std::string> m_vecDeletedRacks;
    int m_nDeletedLinks = 0;
    bool m_bConnected = false;
    bool m_bConnectWorks = true;
    // One list for connect, disconnect and poll, so that their order can be checked and not just
    // their number.
    std::vector<std::string> m_vecSmaart;
};

class CRequestPanels : public CPanelFactory
{
public:
    // The side bar too (the base leaves it out).
    CSidePanelSet cCreateSidePanels(CCore& core) override
    {
        CSidePanelSet set = CPanelFactory::cCreateSidePanels(core);
        // The delete requests take their device or rack from the side bar's selection, so the core
        // needs a side bar view before it can ask for one.
        set.pSidebarView = pcAs<CSidebarView>(&side(SIDE_PANEL_SIDEBAR));
        return set;
    }
    // The selection is a position in the core's device list, not a device id; -1 means that
    // nothing is selected.
    int32_t nGetSelectedIndex(CSidebarView*) override { return m_nSelected; }
    CRack* pcGetSelectedRack(CSidebarView*) override { return m_pSelectedRack; }
    void vRefreshHover(CToolbarView*) override { m_vecCalls.push_back("hover"); }
    void vToggleGridDisplay(CSystemView*) override { m_vecCalls.push_back("grid"); }
    void vToggleAlignToGrid(CSystemView*) override { m_vecCalls.push_back("align"); }
    void vZoomToFit(CSystemView*, uint32_t v, std::vector<CXPRect>&) override
    {
        // The request's value goes into the text, so a test sees both that the call arrived and
        // that its value came through.
        m_vecCalls.push_back("zoom " + std::to_string(v));
    }
    void vStartUpdate(CBatchFirmwarePanel*) override { m_vecCalls.push_back("start"); }
    void vSetDeviceSelected(CBatchFirmwarePanel*, const CParamValue& v) override
    {
        m_vecCalls.push_back("tick " + std::to_string(v.ulValue));
    }
    void vAddDeviceToLink(CLinkingPanel*, const CParamValue&) override { m_vecCalls.push_back("add device"); }
    void vRemoveSelectedDeviceMember(CLinkingPanel*) override { m_vecCalls.push_back("remove device"); }
    void vAddChannelToLink(CLinkingPanel*, const CParamValue&, std::vector<CXPRect>&) override
    {
        m_vecCalls.push_back("add channel");
    }
    void vRemoveSelectedChannelMember(CLinkingPanel*) override { m_vecCalls.push_back("remove channel"); }
    int32_t m_nSelected = -1;
    CRack* m_pSelectedRack = nullptr;
    // Calls to the different panels share this list, which lets a test compare a whole sequence,
    // including calls it did not expect.
    std::vector<std::string> m_vecCalls;
};

// Records the presets it is asked to store.
class CPresetDevice : public CValueDevice
{
public:
    using CValueDevice::CValueDevice;
    void vStorePreset(uint32_t ulPreset) override { m_vecStored.push_back(ulPreset); }
    std::vector<uint32_t> m_vecStored;
};

class CoreRequestsTest : public ::testing::Test
{
protected:
    CoreRequestsTest()
    {
        // The same pointers go into m_apDevices and the core's list. The test can still reach a
        // device by position after the core has dropped it from its own list.
        for (int32_t lId : {7, 8, 9})
        {
            m_apDevices.push_back(new CPresetDevice(lId));
            m_core.m_vecDevices.push_back(m_apDevices.back());
        }
        // Drops what was posted while the core and its devices were set up, so the tests count
        // messages from zero.
        m_cPlatform.vClearMessages();
    }
    // Links and the measurement client may be locals of a test and are already gone at this point;
    // the racks belong to m_cObjects. The core must not find any of them when its destructor runs.
    ~CoreRequestsTest() override
    {
        m_core.m_vecLinks.clear();
        m_core.m_vecRacks.clear();
        m_core.m_pSmaartClient = nullptr;
    }
    // Sends a request as a user's change. The result is dropped, because these tests judge a
    // command by its effects; those that need a text or the return value build the CParamValue
    // themselves.
    void vRequest(int32_t lId, uint32_t ulValue = 0, int32_t lExData1 = 0)
    {
        CParamValue v = cValue({PARAMREF_CORE, 0, 0, lId, lExData1, 0}, PVT_INTEGER, ulValue);
        m_core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    // Ids in list order, so a comparison checks both which devices are left and how they are
    // arranged.
    std::vector<int32_t> vecIds()
    {
        std::vector<int32_t> v;
        for (CDevice* p : m_core.m_vecDevices)
            v.push_back(p->m_ulDeviceId);
        return v;
    }

    // As in the query tests, the platform and the factories are declared before the core, so that
    // they are there when it is built and are destroyed after it.
    CHeadlessPlatformServices m_cPlatform;
    CRequestObjects m_cObjects;
    CRequestPanels m_cPanels;
    CCore m_core;
    std::vector<CPresetDevice*> m_apDevices;
};

} // namespace

TEST_F(CoreRequestsTest, GlobalPresetAsksThenStoresInEveryDevice)
{
    struct Case
    {
        int32_t nPreset; // the window's answer, 1-based (0 cancelled)
        int32_t nAlert;  // the warning's answer (0 Continue)
        bool bAsked;     // the warning appeared
        bool bStored;
    };
    // 30 is the highest number accepted. 31 and -1 are turned away before the warning, just like a
    // cancelled window (0), so those rows expect no alert as well as no store.
    const Case cases[] = {
        {5, 0, true, true},  {5, 1, true, false},   {0, 0, false, false},
        {30, 0, true, true}, {31, 0, false, false}, {-1, 0, false, false}, // out of the devices' slots
    };
    for (const Case& c : cases)
    {
        // The devices live through all the cases, so a preset stored by one case has to be cleared
        // before the next.
        for (CPresetDevice* p : m_apDevices)
            p->m_vecStored.clear();
        m_cPlatform.vQueueGlobalPresetAnswer(c.nPreset);
        // An alert answer is queued only when an alert is expected. One left unused would be taken
        // by the next case's warning.
        if (c.bAsked)
            m_cPlatform.vQueueAlertAnswers({c.nAlert});
        // The list of alerts grows from case to case, so the check is on how much it grew.
        const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
        vRequest(CORE_METHOD_STORE_GLOBAL_PRESET);
        const auto alerts = m_cPlatform.vecAlerts();
        ASSERT_EQ(alerts.size(), nAlertsBefore + (c.bAsked ? 1 : 0)) << c.nPreset;
        if (c.bAsked)
        {
            EXPECT_EQ(alerts.back().strTitle, "Warning");
            EXPECT_EQ(alerts.back().strText,
                      "This will erase any presets at index " + std::to_string(c.nPreset));
            EXPECT_EQ(alerts.back().vecButtons, (std::vector<std::string>{"Continue", "Cancel"}));
        }
        // The window counts from 1 and the devices from 0: answer 5 has to be stored as preset 4
        // in each of the three devices, and 30 as 29.
        for (CPresetDevice* p : m_apDevices)
            EXPECT_EQ(p->m_vecStored,
                      c.bStored ? std::vector<uint32_t>{uint32_t(c.nPreset - 1)} : std::vector<uint32_t>{})
                << c.nPreset << "/" << c.nAlert;
    }
}

TEST_F(CoreRequestsTest, DeleteDeviceTakesTheSideBarSelectionOfflineOnly)
{
    m_cPanels.m_nSelected = 7; // past the last device: the last one goes
    m_core.m_bOnline = true;
    // Online, the request has to leave the list untouched, even with a selection that would delete
    // a device offline.
    vRequest(CORE_METHOD_DELETE_DEVICE);
    EXPECT_EQ(vecIds(), (std::vector<int32_t>{7, 8, 9}));
    m_core.m_bOnline = false;
    vRequest(CORE_METHOD_DELETE_DEVICE);
    EXPECT_EQ(vecIds(), (std::vector<int32_t>{7, 8}));
    // The count also covers the refused request before this one, so a single message shows that
    // the refusal redrew nothing.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);
    // Position 0 is now device 7, which leaves only device 8.
    m_cPanels.m_nSelected = 0;
    vRequest(CORE_METHOD_DELETE_DEVICE);
    EXPECT_EQ(vecIds(), (std::vector<int32_t>{8}));
    m_cPanels.m_nSelected = -1; // nothing selected
    vRequest(CORE_METHOD_DELETE_DEVICE);
    EXPECT_EQ(vecIds(), (std::vector<int32_t>{8}));
    // No undo record was made without a model to make it: the devices are the test's to free.
    delete m_apDevices[0];
    // Position 2 held device 9, the one that went first. Device 8 is not deleted here because the
    // core still has it.
    delete m_apDevices[2];
}

TEST_F(CoreRequestsTest, ApplicationCommandsAndTheToolbarAfterModalWindows)
{
    vRequest(CORE_METHOD_FILE_SAVE);
    vRequest(CORE_METHOD_FILE_OPEN);
    vRequest(CORE_METHOD_PREFERENCES);
    vRequest(CORE_METHOD_DEVICE_MENU);
    EXPECT_EQ(m_cPlatform.vecCommands(),
              (std::vector<std::string>{"vRequestFileSave", "vRequestFileOpen", "vShowPreferencesDialog",
                                        "vShowDeviceMenu"}));
    // Four commands, but exactly three hover refreshes and three toolbar redraws: the lists are
    // compared whole, so a refresh for the fourth would fail the test.
    EXPECT_EQ(m_cPanels.m_vecCalls, (std::vector<std::string>{"hover", "hover", "hover"}));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 3u);
}

TEST_F(CoreRequestsTest, RacksAddAndDelete)
{
    CCore& c = m_core;
    // Starts from no racks at all, because a new rack is named by its place in the list and the
    // third one has to come out as "Rack 3".
    c.m_vecRacks.clear();
    c.vClearModified();
    vRequest(CORE_METHOD_ADD_RACK);
    // A new rack, and a deleted one below, are the file's to keep: Save is offered, closing asks.
    EXPECT_TRUE(c.bIsModified());
    vRequest(CORE_METHOD_ADD_RACK);
    vRequest(CORE_METHOD_ADD_RACK);
    ASSERT_EQ(c.m_vecRacks.size(), 3u);
    EXPECT_EQ(pcFake<CRackFake>(c.m_vecRacks[2])->strName, "Rack 3");
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 3u);
    // These refer to the fakes kept by the factory, not to entries of the core's list, so they
    // stay valid when racks are deleted or erased below.
    CRackFake& first = *pcFake<CRackFake>(c.m_vecRacks[0]);
    CRackFake& second = *pcFake<CRackFake>(c.m_vecRacks[1]);
    CRackFake& third = *pcFake<CRackFake>(c.m_vecRacks[2]);
    second.vecDevices = {m_apDevices[0]};
    third.vecDevices = {m_apDevices[1], m_apDevices[2]};

    // The first rack, or no selection, stays.
    m_cPanels.m_pSelectedRack = c.m_vecRacks[0];
    vRequest(CORE_METHOD_DELETE_RACK);
    m_cPanels.m_pSelectedRack = nullptr;
    c.vClearModified();
    vRequest(CORE_METHOD_DELETE_RACK);
    EXPECT_EQ(c.m_vecRacks.size(), 3u);
    // The flag was cleared between the two refused requests, so it speaks for the one without a
    // selection, while the rack count speaks for both.
    EXPECT_FALSE(c.bIsModified());

    // The third rack's devices join the end of the second, in order.
    m_cPanels.m_pSelectedRack = c.m_vecRacks[2];
    // The three additions posted redraws of their own; clearing them lets the loop below expect
    // exactly one message of each kind for the deletion.
    m_cPlatform.vClearMessages();
    vRequest(CORE_METHOD_DELETE_RACK);
    ASSERT_EQ(c.m_vecRacks.size(), 2u);
    EXPECT_TRUE(c.bIsModified());
    // Device 7 was in the second rack already and keeps its place; devices 8 and 9 follow in the
    // order the third rack had them.
    EXPECT_EQ(second.vecDevices, (std::vector<CDevice*>{m_apDevices[0], m_apDevices[1], m_apDevices[2]}));
    EXPECT_EQ(m_cObjects.m_vecDeletedRacks, std::vector<std::string>{"Rack 3"});
    for (uint32_t id : {UIMSG_REDRAW_RACK, UIMSG_REDRAW_TOOLBAR, UIMSG_UPDATE_SYSMON_METERS})
        EXPECT_EQ(m_cPlatform.nCount(id), 1u) << id;
    EXPECT_TRUE(first.vecDevices.empty());

    // A single rack is never deleted.
    c.m_vecRacks.erase(c.m_vecRacks.begin());
    m_cPanels.m_pSelectedRack = c.m_vecRacks[0];
    vRequest(CORE_METHOD_DELETE_RACK);
    // The rack left is the former second one, now alone at position 0, so selecting it must change
    // nothing.
    EXPECT_EQ(c.m_vecRacks.size(), 1u);
}

TEST_F(CoreRequestsTest, LinkFlagsAndDeletion)
{
    CFakeLink a, b;
    // The loop below expects its changes in the first link, so it relies on the core's selection
    // starting at 0.
    m_core.m_vecLinks = {pcLink(a), pcLink(b)};
    struct Case
    {
        uint32_t ulBefore;
        int32_t lBits;
        uint32_t ulValue;
        uint32_t ulAfter;
    };
    // Bits 1 and 2 exclude each other: setting 2 in 0x101 clears 1, keeps 0x100 and gives 0x102.
    // Other bits follow the value: 0x104 is added to 0x002 for 0x106 and taken out of 0x107 for
    // 0x003. Asking for both low bits at once clears them.
    const Case cases[] = {
        {0x101, 2, 0, 0x102},     {0x102, 1, 0, 0x101},
        {0x002, 2, 1, 0x002},     // mode bits: set whatever the value
        {0x002, 0x104, 1, 0x106}, // exclusions on
        {0x107, 0x104, 0, 0x003}, // and off
        {0x003, 3, 0, 0x000},     // both low bits cleared
    };
    for (const Case& c : cases)
    {
        a.ulFlags = c.ulBefore;
        vRequest(CORE_METHOD_LINK_FLAGS, c.ulValue, c.lBits);
        EXPECT_EQ(a.ulFlags, c.ulAfter) << std::hex << c.ulBefore << " " << c.lBits << " " << c.ulValue;
    }

    m_core.m_ulSelectedLink = 1;
    vRequest(CORE_METHOD_DELETE_LINK);
    EXPECT_EQ(m_core.m_vecLinks, std::vector<CLinkInfo*>{pcLink(a)});
    // One link is still there, so the toolbar has no reason to change; it is redrawn only when the
    // list becomes empty.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 0u);
    // The selection stays at 1 after the deletion, and the list now has one entry, so the position
    // has to be checked before it is used.
    vRequest(CORE_METHOD_DELETE_LINK); // selection past the end: nothing
    EXPECT_EQ(m_cObjects.m_nDeletedLinks, 1);
    m_core.m_ulSelectedLink = 0;
    vRequest(CORE_METHOD_DELETE_LINK);
    EXPECT_TRUE(m_core.m_vecLinks.empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u) << "the last link went";
}

TEST_F(CoreRequestsTest, PanelCommandsReachTheirPanels)
{
    CFakeClient client;
    // The core needs a client to pass along. The fakes ignore which one it is and keep the
    // connection state in m_cObjects.
    m_core.m_pSmaartClient = pcAs<CSmaartClient>(&client);
    vRequest(CORE_METHOD_SYSVIEW_FLAG1);
    vRequest(CORE_METHOD_SYSVIEW_FLAG2);
    // 3 is the request's value and comes back in the "zoom 3" entry below.
    vRequest(CORE_METHOD_SYSVIEW_COMMAND, 3);
    vRequest(CORE_METHOD_BATCH_FIRMWARE_START);
    vRequest(CORE_METHOD_BATCH_FIRMWARE_DEVICE, 1);
    vRequest(CORE_METHOD_LINK_ADD_MEMBER);
    vRequest(CORE_METHOD_LINK_REMOVE_MEMBER);
    vRequest(CORE_METHOD_LINK_ADD_MEMBER2);
    vRequest(CORE_METHOD_LINK_REMOVE_MEMBER2);
    EXPECT_EQ(m_cPanels.m_vecCalls,
              (std::vector<std::string>{"grid", "align", "zoom 3", "start", "tick 1", "add device",
                                        "remove device", "add channel", "remove channel"}));

    // The measurement program: connect then poll; a second request disconnects; a failed connect
    // does not poll. (Building the core disconnected the client once.)
    m_cObjects.m_vecSmaart.clear();
    vRequest(CORE_METHOD_SMAART_CONNECT);
    vRequest(CORE_METHOD_SMAART_CONNECT);
    m_cObjects.m_bConnectWorks = false;
    vRequest(CORE_METHOD_SMAART_CONNECT);
    // The last "poll" in the expected list comes from this request, not from the failed connect
    // before it, which adds "connect" alone.
    vRequest(CORE_METHOD_SMAART_POLL);
    EXPECT_EQ(m_cObjects.m_vecSmaart,
              (std::vector<std::string>{"connect", "poll", "disconnect", "connect", "poll"}));
}

TEST_F(CoreRequestsTest, SnapshotRequestsAskBeforeTheyReplaceDeleteOrRecall)
{
    m_core.m_vecSnapshots.push_back(new CSystemSnapshot(CXPString("Walk-in")));
    m_core.m_vecSnapshots.push_back(new CSystemSnapshot(CXPString("Show")));
    // Position 1 is "Show", the name the overwrite question has to quote.
    m_core.m_ulSelectedSnapshot = 1;

    // Store with snapshots present asks; Cancel changes nothing.
    m_cPlatform.vQueueAlertAnswers({2});
    vRequest(CORE_METHOD_STORE_SNAPSHOT);
    auto alerts = m_cPlatform.vecAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back().strTitle, "New Snapshot");
    EXPECT_EQ(alerts.back().strText, "Do you want to overwrite 'Show' or create a new snapshot?");
    EXPECT_EQ(alerts.back().vecButtons, (std::vector<std::string>{"Create New", "Overwrite", "Cancel"}));
    EXPECT_EQ(m_core.m_vecSnapshots.size(), 2u);

    // Rename takes the text.
    CParamValue rename = cValue({PARAMREF_CORE, 0, 0, CORE_METHOD_RENAME_SNAPSHOT, 0, 0}, PVT_INTEGER, 0);
    // Built by hand because the new name travels in the text, which vRequest leaves empty.
    rename.strValue = CXPString("Matinee");
    m_core.ulExecuteCommand(rename, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(m_core.m_vecSnapshots[1]->m_strName.sGetString(), "Matinee");

    // Recall and delete ask; Cancel keeps everything.
    m_cPlatform.vQueueAlertAnswers({1, 1});
    vRequest(CORE_METHOD_RECALL_SNAPSHOT);
    vRequest(CORE_METHOD_DELETE_SNAPSHOT);
    alerts = m_cPlatform.vecAlerts();
    // The store question is still in the list, so the two new ones are at positions 1 and 2.
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[1].strText,
              "This will overwrite current settings in all devices. Continue snapshot recall?");
    EXPECT_EQ(alerts[2].strText, "This will delete the currently selected snapshot permanently. Continue?");
    EXPECT_EQ(m_core.m_vecSnapshots.size(), 2u);

    // OK deletes the selected one.
    m_cPlatform.vQueueAlertAnswers({0});
    vRequest(CORE_METHOD_DELETE_SNAPSHOT);
    ASSERT_EQ(m_core.m_vecSnapshots.size(), 1u);
    EXPECT_EQ(m_core.m_vecSnapshots[0]->m_strName.sGetString(), "Walk-in");

    // Nothing selected: no question at all.
    m_core.m_ulSelectedSnapshot = 5;
    vRequest(CORE_METHOD_DELETE_SNAPSHOT);
    vRequest(CORE_METHOD_RECALL_SNAPSHOT);
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 4u);
}

// Snapshots are kept in the system file: every change to the list leaves the system changed, so
// that Save is offered and closing asks; an answer that changes nothing leaves it as it was.
TEST_F(CoreRequestsTest, SnapshotChangesLeaveTheSystemChanged)
{
    CParamValue rename = cValue({PARAMREF_CORE, 0, 0, CORE_METHOD_RENAME_SNAPSHOT, 0, 0}, PVT_INTEGER, 0);
    // Sends the one rename value again with another text, so a second call with the same name
    // differs from the first only in what the core already holds.
    const auto fnRename = [&](const char* pchName)
    {
        rename.strValue = CXPString(pchName);
        m_core.ulExecuteCommand(rename, nullptr, nullptr, EXECUTE_USER_CHANGE);
    };
    struct Case
    {
        const char* pchWhat;
        std::vector<int32_t> vecAnswers;
        std::function<void()> fn;
        size_t nSnapshots;
        bool bModified;
    };
    // The rows build on each other and cannot be reordered: the list goes from 0 to 1, then 2, and
    // back to 1. The first store queues no answer because with no snapshot there is nothing to
    // overwrite and so no question. Renaming to the same name succeeds but changes nothing, so the
    // system stays unmodified.
    const std::vector<Case> vecCases = {
        {"first store", {}, [&] { vRequest(CORE_METHOD_STORE_SNAPSHOT); }, 1, true},
        {"store cancelled", {2}, [&] { vRequest(CORE_METHOD_STORE_SNAPSHOT); }, 1, false},
        {"store as new", {0}, [&] { vRequest(CORE_METHOD_STORE_SNAPSHOT); }, 2, true},
        {"overwrite", {1}, [&] { vRequest(CORE_METHOD_STORE_SNAPSHOT); }, 2, true},
        {"rename", {}, [&] { fnRename("Matinee"); }, 2, true},
        {"rename to the same name", {}, [&] { fnRename("Matinee"); }, 2, false},
        {"delete cancelled", {1}, [&] { vRequest(CORE_METHOD_DELETE_SNAPSHOT); }, 2, false},
        {"delete", {0}, [&] { vRequest(CORE_METHOD_DELETE_SNAPSHOT); }, 1, true},
    };
    for (const Case& c : vecCases)
    {
        // Cleared for each row, so the flag shows what that row did and not what an earlier one
        // left behind.
        m_core.vClearModified();
        for (const int32_t nAnswer : c.vecAnswers)
            m_cPlatform.vQueueAlertAnswers({nAnswer});
        c.fn();
        EXPECT_EQ(m_core.m_vecSnapshots.size(), c.nSnapshots) << c.pchWhat;
        EXPECT_EQ(m_core.bIsModified(), c.bModified) << c.pchWhat;
    }
}

TEST_F(CoreRequestsTest, AddedLinksAreNamedByTheirCountAndTheFirstRefreshesTheToolbar)
{
    struct Case
    {
        int32_t lRequest;
        int32_t lKind;
        const char* pszName;
        uint32_t ulFlags; // device and channel links copy every linkable parameter
    };
    // The number is the count of links of every kind, the new one included: the first channel link
    // is "Channel Link 3" because two device links came before it.
    const Case cases[] = {
        {CORE_METHOD_ADD_DEVICE_LINK, 0, "Device Link 1", 1},
        {CORE_METHOD_ADD_DEVICE_LINK, 0, "Device Link 2", 1},
        {CORE_METHOD_ADD_CHANNEL_LINK, 1, "Channel Link 3", 1},
        {CORE_METHOD_ADD_OBJECT_LINK, 2, "Object Link 4", 0},
        {CORE_METHOD_ADD_PARAMETER_LINK, 3, "Parameter Link 5", 0},
    };
    for (const Case& c : cases)
        vRequest(c.lRequest);
    // Creation order is the same in the factory's list and in the table, so one index serves both
    // below.
    ASSERT_EQ(m_cObjects.m_vecLinks.size(), std::size(cases));
    ASSERT_EQ(m_core.m_vecLinks.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& link = *m_cObjects.m_vecLinks[i];
        EXPECT_EQ(link.lKind, cases[i].lKind);
        EXPECT_EQ(link.strName, cases[i].pszName);
        EXPECT_EQ(link.ulFlags, cases[i].ulFlags) << cases[i].pszName;
    }
    // Only the first link (a device link) refreshes the link manager and the toolbar.
    EXPECT_EQ(m_cPanels.m_nLinkingRefreshes, 1);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);
    // Each added link redraws the main view, unlike the toolbar, which changes only with the
    // first.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), std::size(cases));

    // A first link of another kind still refreshes the toolbar, not the link manager.
    m_core.m_vecLinks.clear();
    vRequest(CORE_METHOD_ADD_OBJECT_LINK);
    EXPECT_EQ(m_cObjects.m_vecLinks.back()->strName, "Object Link 1");
    EXPECT_EQ(m_cPanels.m_nLinkingRefreshes, 1);
    // One from the first device link and one from this object link; the link manager's count above
    // stays at 1.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 2u);
}

TEST_F(CoreRequestsTest, NetworkReceivingFromAPeerAndFromThisCopy)
{
    const uint8_t aucMAC[6] = {0x00, 0x1c, 0x22, 0x01, 0x02, 0x03};
    auto* pSent = new CPresetDevice(10, aucMAC); // the unit another copy sends settings to
    m_core.m_vecDevices.push_back(pSent);
    // The peer is on the stack and is gone before the fixture's destructor runs, which does not
    // touch the peer list, so the test takes it out itself at the end.
    CPresetDevice peer(50);
    peer.m_bConnected = true;
    peer.m_bFirmwareLoading = true;
    m_core.m_vecPeers.push_back(&peer);
    // Acts as a request arriving from another copy. It names the unit by its MAC, sent as raw
    // bytes in the text, because the device ids of the two copies need not agree. The returned
    // flag tells whether the request goes on to the peers.
    auto fromPeer = [&](int32_t lId, const std::string& strText, int32_t lExData2, uint32_t ulValue = 0)
    {
        CParamValue v = cValue({PARAMREF_CORE, 0, 0, lId, 0, lExData2}, PVT_TEXT, ulValue);
        // The length is passed explicitly because the MAC begins with a zero byte; read as a C
        // string it would be empty.
        v.strValue = CXPString(strText.data(), static_cast<unsigned>(strText.size()));
        std::vector<CXPRect> rects;
        return m_core.bExecuteCoreRequest(v, rects, nullptr, true, false);
    };
    // Acts as a request made in this copy. Here the first extra word names the unit by its device
    // id, and the last argument is true instead of false.
    auto local = [&](int32_t lId, int32_t lDevice, uint32_t ulValue)
    {
        CParamValue v = cValue({PARAMREF_CORE, 0, 0, lId, lDevice, 0}, PVT_INTEGER, ulValue);
        std::vector<CXPRect> rects;
        return m_core.bExecuteCoreRequest(v, rects, nullptr, true, true);
    };
    const std::string strMAC(reinterpret_cast<const char*>(aucMAC), 6);

    // From a peer: the unit is held and the window asked for once; a second start, a zero MAC or
    // a text of the wrong length add nothing. None goes back to the peers.
    EXPECT_FALSE(fromPeer(CORE_METHOD_NETWORK_RECEIVING_START, strMAC, 1));
    EXPECT_FALSE(fromPeer(CORE_METHOD_NETWORK_RECEIVING_START, strMAC, 1));
    EXPECT_FALSE(fromPeer(CORE_METHOD_NETWORK_RECEIVING_START, std::string(6, '\0'), 0));
    EXPECT_FALSE(fromPeer(CORE_METHOD_NETWORK_RECEIVING_START, strMAC.substr(0, 5), 0));
    // Four starts leave one entry: the repeated MAC is not added twice, and the zero and five-byte
    // ones match no unit.
    EXPECT_EQ(m_core.m_vecNetworkReceivingDevices, std::vector<CDevice*>{pSent});
    EXPECT_TRUE(pSent->m_bFirmwareLoading);
    EXPECT_EQ(m_core.m_bNetworkReceivingShown, 1);
    auto shows = m_cPlatform.vecMessages(UIMSG_NETWORK_RECEIVING_DIALOG);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].ullData1, NETWORK_RECEIVING_SHOW);

    // The peer's done closes the window and releases the unit and the connected peers.
    EXPECT_FALSE(fromPeer(CORE_METHOD_NETWORK_RECEIVING_DONE, "", 0, 1));
    EXPECT_EQ(m_core.m_bNetworkReceivingShown, 0);
    EXPECT_TRUE(m_core.m_vecNetworkReceivingDevices.empty());
    EXPECT_FALSE(pSent->m_bFirmwareLoading);
    EXPECT_FALSE(peer.m_bFirmwareLoading);
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_NETWORK_RECEIVING_DIALOG).back().ullData1,
              NETWORK_RECEIVING_CLOSE);

    // This copy sends to two units: it goes on to the peers at the start, and again only when the
    // last unit reports done, which also lets the peers talk to their units again.
    peer.m_bFirmwareLoading = true;
    EXPECT_TRUE(local(CORE_METHOD_NETWORK_RECEIVING_START, 7, 0));
    EXPECT_TRUE(local(CORE_METHOD_NETWORK_RECEIVING_START, 8, 0));
    EXPECT_FALSE(local(CORE_METHOD_NETWORK_RECEIVING_DONE, 99, 1)) << "no such device";
    EXPECT_FALSE(local(CORE_METHOD_NETWORK_RECEIVING_DONE, 7, 1));
    // Unit 7 is done but stays in the map until unit 8 is done as well; both are then removed
    // together. That is how the core can tell that it is still waiting for one.
    EXPECT_EQ(m_core.m_mapNetworkReceivingState.size(), 2u);
    EXPECT_TRUE(peer.m_bFirmwareLoading);
    EXPECT_TRUE(local(CORE_METHOD_NETWORK_RECEIVING_DONE, 8, 1));
    EXPECT_TRUE(m_core.m_mapNetworkReceivingState.empty());
    EXPECT_FALSE(peer.m_bFirmwareLoading);

    // A device deleted while held or waited for leaves both lists.
    EXPECT_FALSE(fromPeer(CORE_METHOD_NETWORK_RECEIVING_START, strMAC, 0));
    // Device 10 is now in both lists: held for a peer through its MAC and waited for here by its
    // id. One deletion has to clear both, or they would keep a pointer or an id of a device that
    // is gone.
    EXPECT_TRUE(local(CORE_METHOD_NETWORK_RECEIVING_START, 10, 0));
    m_core.vDeleteDevice(10, false);
    delete pSent; // a deletion without undo hands the device back
    EXPECT_TRUE(m_core.m_vecNetworkReceivingDevices.empty());
    EXPECT_TRUE(m_core.m_mapNetworkReceivingState.empty());
    m_core.m_vecPeers.clear();
}
