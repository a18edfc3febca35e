// The core object: construction, reset, destruction, lookups, preferences and the device route of
// the command interface. The side panels and the objects of higher libraries are stood in for by
// fakes that count what the core makes and frees.

#include "TestDevice.h"

#include "core/CommsThreads.h"
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/SidePanelFactory.h"
#include "foundation/XPArchive.h"
#include "support/HeadlessPlatformServices.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace
{

// Stand-ins for objects whose classes the core only names: the fakes hand out these records
// under the core's pointer types and take them back.
struct CFakeObject
{
    // Set when the record is made and compared in vFree, so an object handed to the wrong delete
    // function fails the test.
    std::string strKind;
    std::string strName;
    bool bCollapsed = false;
};

// Relabels the address only. The result must never be dereferenced as a T, because a CFakeObject
// lies behind it; it may only be stored, compared and passed back through pcFake.
template <class T> T* pcAs(CFakeObject* p)
{
    return reinterpret_cast<T*>(p);
}

// The inverse of pcAs. It is valid only for pointers that came from pcAs; with a real T the fields
// read afterwards would be unrelated memory.
template <class T> CFakeObject* pcFake(T* p)
{
    return reinterpret_cast<CFakeObject*>(p);
}

// Keeps account of the objects the core asks for and gives back. It has to be declared before the
// CCore in a test: locals die in reverse order, so the core's destructor still finds this factory
// installed when it frees its objects.
class CFakeObjectFactory : public ICoreObjectFactory
{
public:
    // Installing returns the factory that was active before; the destructor puts that one back, so
    // a later test does not reach a dead fake.
    CFakeObjectFactory() { m_pcPrevious = pcSetCoreObjectFactory(this); }
    ~CFakeObjectFactory() override { pcSetCoreObjectFactory(m_pcPrevious); }

    // Used by the create overrides and also directly by tests that plant objects in the core's
    // lists. Both ways register the object, so the core can later free it through vFree.
    CFakeObject* pcMake(const std::string& kind, const std::string& name = "", bool bCollapsed = false)
    {
        auto* p = new CFakeObject{kind, name, bCollapsed};
        m_setLive.insert(p);
        ++m_mapMade[kind];
        return p;
    }
    // Takes the kind from the delete function that was called, not from the record, so the two can
    // be compared.
    void vFree(CFakeObject* p, const std::string& kind)
    {
        // The pointer is looked up before the record is read, since a record freed earlier must
        // not be touched. On failure ASSERT_TRUE returns from this function, so an unknown pointer
        // never reaches the delete below.
        ASSERT_TRUE(m_setLive.count(p)) << "freed twice or never made: " << kind;
        EXPECT_EQ(p->strKind, kind);
        m_setLive.erase(p);
        ++m_mapFreed[kind];
        delete p;
    }

    CRack* pcCreateRack(CCore&, const CXPString& name, bool bCollapsed) override
    {
        return pcAs<CRack>(pcMake("rack", name.sGetString(), bCollapsed));
    }
    void vDeleteRack(CRack* p) override { vFree(pcFake(p), "rack"); }
    void vDeleteLink(CLinkInfo* p) override { vFree(pcFake(p), "link"); }
    void vDeleteSystemGroup(CSystemGroup* p) override { vFree(pcFake(p), "system group"); }
    void vDeleteLinkGroup(CLinkGroup* p) override { vFree(pcFake(p), "link group"); }
    // Undo and redo entries share this one function and the one kind "undo", so a test with one
    // entry in each list expects a count of 2.
    void vDeleteUndoRedoObject(CUndoRedoObject* p) override { vFree(pcFake(p), "undo"); }
    CRemoteFile* pcCreateRemoteFile(CCore&) override { return pcAs<CRemoteFile>(pcMake("remote file")); }
    // Clearing only counts. The object stays in m_setLive until vDeleteRemoteFile, and the same
    // holds for disconnecting and deleting the measurement client.
    void vClearRemoteFile(CRemoteFile*) override { ++m_nRemoteFileClears; }
    void vDeleteRemoteFile(CRemoteFile* p) override { vFree(pcFake(p), "remote file"); }
    CSmaartClient* pcCreateSmaartClient(CCore&) override { return pcAs<CSmaartClient>(pcMake("smaart")); }
    void vDisconnectSmaartClient(CSmaartClient*) override { ++m_nSmaartDisconnects; }
    void vDeleteSmaartClient(CSmaartClient* p) override { vFree(pcFake(p), "smaart"); }

    // Objects made and not yet freed. If it is empty once the core is gone, nothing leaked.
    std::set<CFakeObject*> m_setLive;
    // Tests read both maps with operator[], which gives 0 for a kind that was never made or freed.
    std::map<std::string, int> m_mapMade;
    std::map<std::string, int> m_mapFreed;
    int m_nRemoteFileClears = 0;
    int m_nSmaartDisconnects = 0;

private:
    ICoreObjectFactory* m_pcPrevious = nullptr;
};

// Writes the panel calls as text into one log, so tests can check both their number and their
// order. Like the object factory, it must be declared before the core, whose destructor deletes
// the panels through it.
class CFakeSidePanelFactory : public ISidePanelFactory
{
public:
    CFakeSidePanelFactory() { m_pcPrevious = pcSetSidePanelFactory(this); }
    ~CFakeSidePanelFactory() override { pcSetSidePanelFactory(m_pcPrevious); }

    // Makes one record per panel and hands it out under the base pointer; nine of them are also
    // handed out under their own type. Both pointers lead back to the same record through pcFake.
    // The array holds a single set, so one factory serves one core at a time.
    CSidePanelSet cCreateSidePanels(CCore& core) override
    {
        // Sampled here because the moment matters: it tells whether the global pointer already
        // named this core while the panels were being built.
        m_bCoreWasSetWhenBuilt = g_pCore == &core;
        CSidePanelSet set;
        for (int i = 0; i < SIDE_PANEL_COUNT; ++i)
        {
            m_apcPanels[i] = new CFakeObject{"panel", std::to_string(i)};
            set.apcBase[i] = pcAs<CBaseControlPanel>(m_apcPanels[i]);
            m_vecLog.push_back("create " + std::to_string(i));
        }
        set.pLayoutPanel = pcAs<CLayoutPanel>(m_apcPanels[SIDE_PANEL_LAYOUT]);
        set.pSysMonPanel = pcAs<CSysMonPanel>(m_apcPanels[SIDE_PANEL_SYSMON]);
        set.pLinkingPanel = pcAs<CLinkingPanel>(m_apcPanels[SIDE_PANEL_LINKING]);
        set.pSnapshotPanel = pcAs<CSystemSnapshotPanel>(m_apcPanels[SIDE_PANEL_SNAPSHOT]);
        set.pRemoteFileConfigPanel = pcAs<CRemoteFileConfigPanel>(m_apcPanels[SIDE_PANEL_REMOTE_FILE]);
        set.pToolbarView = pcAs<CToolbarView>(m_apcPanels[SIDE_PANEL_TOOLBAR]);
        set.pSidebarView = pcAs<CSidebarView>(m_apcPanels[SIDE_PANEL_SIDEBAR]);
        set.pSystemView = pcAs<CSystemView>(m_apcPanels[SIDE_PANEL_SYSTEM_VIEW]);
        set.pBatchFirmwarePanel = pcAs<CBatchFirmwarePanel>(m_apcPanels[SIDE_PANEL_BATCH_FIRMWARE]);
        return set;
    }
    // Checks that the core returns the very set it was given, entry by entry, before deleting. The
    // log gets one entry per index, which lets a test check the order of deletion.
    void vDeleteSidePanels(const CSidePanelSet& set) override
    {
        for (int i = 0; i < SIDE_PANEL_COUNT; ++i)
        {
            EXPECT_EQ(pcFake(set.apcBase[i]), m_apcPanels[i]);
            delete m_apcPanels[i];
            m_apcPanels[i] = nullptr;
            m_vecLog.push_back("delete " + std::to_string(i));
        }
    }
    // Logs the name first, then runs the hook if a test has set one. The hook can change the
    // core's list of open panels in the middle of a reset. The panel itself is not deleted here.
    void vCloseHostWindow(CBaseControlPanel* p) override
    {
        m_vecLog.push_back("close " + pcFake(p)->strName);
        if (m_fnOnClose)
            m_fnOnClose(p);
    }
    void vRemoveAllObjects(CSystemView*) override { m_vecLog.push_back("remove objects"); }
    void vRefresh(CLinkingPanel*) override { m_vecLog.push_back("refresh linking"); }
    // Also records the calling thread, because the rebuild is allowed on the main thread only.
    void vRefresh(CRemoteFileConfigPanel*) override
    {
        m_vecLog.push_back("refresh remote file");
        m_vecRemoteFileRefreshThreads.push_back(std::this_thread::get_id());
    }
    void vRebuildDeviceList(CBatchFirmwarePanel*) override { m_vecLog.push_back("rebuild batch"); }
    void vUpdateButtonStates(CToolbarView*) override { m_vecLog.push_back("toolbar"); }
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return m_bBatchRunning; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t id) override { m_vecFailed.push_back(id); }

    // Compares whole entries, so "delete 1" does not count "delete 10".
    size_t nCount(const std::string& entry) const
    {
        return size_t(std::count(m_vecLog.begin(), m_vecLog.end(), entry));
    }

    CFakeObject* m_apcPanels[SIDE_PANEL_COUNT] = {};
    std::vector<std::string> m_vecLog;
    std::vector<std::thread::id> m_vecRemoteFileRefreshThreads;
    // Empty by default, and then closing a panel is only logged.
    std::function<void(CBaseControlPanel*)> m_fnOnClose;
    bool m_bBatchRunning = false;
    // Starts as true, the opposite of what the construction test expects, so that test also fails
    // if the factory is never called.
    bool m_bCoreWasSetWhenBuilt = true;
    std::vector<int32_t> m_vecFailed;

private:
    ISidePanelFactory* m_pcPrevious = nullptr;
};

// A device that counts its destruction.
class CCountedDevice : public CTestDevice
{
public:
    // The counter is held by pointer and written in the destructor. It must outlive the device, so
    // tests declare it before the core that deletes the device.
    CCountedDevice(int* pnDeleted, int32_t lModel, int32_t lId, const uint8_t* mac = nullptr)
        : CTestDevice(lModel, lId, mac), m_pnDeleted(pnDeleted)
    {
    }
    ~CCountedDevice() override { ++*m_pnDeleted; }

    // Records the call and keeps the value as the current one, so the same command sent again
    // finds an equal value.
    uint32_t ulExecuteCommand(const CParamValue& v, CExecuteFlags cFlags) override
    {
        // Only the number is recorded. For text parameters the tests therefore look at the size of
        // this list, not at its contents.
        m_vecExecuted.push_back(v.ulValue);
        m_bLastSend = cFlags.bSend;
        m_cCurrent = v;
        return 0;
    }
    // Gives the same answer whichever parameter is asked for. A test sets m_cCurrent to choose
    // what the core compares a new value with.
    CParamValue cGetParameter(const ParamRef&) override { return m_cCurrent; }

    std::vector<uint32_t> m_vecExecuted;
    bool m_bLastSend = false;
    CParamValue m_cCurrent;

private:
    int* m_pnDeleted;
};

// The platform is a fixture member, so it exists before the core in the test body and outlives it.
// Googletest builds a new fixture for each test, so recorded messages and alerts do not carry
// over.
class CoreTest : public ::testing::Test
{
protected:
    CHeadlessPlatformServices m_cPlatform;
};

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, which
// then fails the comparison with the expected bytes.
std::vector<uint8_t> vecFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

} // namespace

TEST_F(CoreTest, AfterConstructionTheCoreIsEmptyOfflineAndReachable)
{
    CCore core;
    EXPECT_EQ(g_pCore, &core);
    EXPECT_FALSE(core.m_bOnline);
    EXPECT_FALSE(core.bIsModified());
    EXPECT_TRUE(core.m_vecDevices.empty());
    EXPECT_TRUE(core.m_vecPeers.empty());
    EXPECT_TRUE(core.m_vecOpenPanels.empty());
    // The six fields are added up so that one check covers them; a single stray selection makes
    // the sum differ from 0.
    EXPECT_EQ(core.m_ulSelectedLink + core.m_ulSelectedSnapshot + core.m_ulSelectedRemoteUser +
                  core.m_ulSelectedRemotePage + core.m_ulSelectedPageItem + core.m_ulRemoteTargetDeviceId,
              0u);
    // The pointer leads into the core's own preferences object, so it sees whatever is stored
    // there later.
    EXPECT_EQ(core.m_pTarnGUID, &core.m_cAppPrefs.m_cTarnGUID);
    EXPECT_EQ(core.m_cEventLogFile.m_ulMaxSizeKB, 1024u);
    EXPECT_EQ(core.m_cLogFile.m_ulMaxSizeKB, 50u);
    const std::wstring appData = strGetAppDataFolder();
    EXPECT_EQ(core.m_cLogFile.m_strPath, appData + L"/Logfile.txt");
    EXPECT_EQ(core.m_cEventLogFile.m_strPath, appData + L"/EventLoggingFile.txt");
    EXPECT_EQ(core.m_cPINLockout.m_strPath, appData + L"/ErrorLog.bin");
    EXPECT_EQ(core.strGetAppPrefsFilename(), appData + L"/AppPrefs.dat");
    EXPECT_EQ(core.ulGetHighlightColour(), 0xFF009CBEu);
    for (const CCopyBuffer* b : {&core.m_cK37Copy, &core.m_cRZ8Copy, &core.m_cPXRItemCopy, &core.m_cJ9Copy})
        EXPECT_EQ(b->ulState, 0);
    // No side-panel factory installed: no panels, and nothing fails for it.
    EXPECT_EQ(core.m_pMainPanel, nullptr);
    EXPECT_FALSE(core.bIsBatchFirmwareUpdating());
}

TEST_F(CoreTest, TheCommsThreadRunsTheIOContextUntilTheCoreGoes)
{
    std::thread::id commsId;
    {
        CCore core;
        std::promise<std::thread::id> ran;
        boost::asio::post(core.cGetIOContext(), [&] { ran.set_value(std::this_thread::get_id()); });
        auto f = ran.get_future();
        // The wait has a limit and is asserted before get(), which would otherwise block for good
        // if no thread ran the context.
        ASSERT_EQ(f.wait_for(2s), std::future_status::ready);
        commsId = f.get();
        EXPECT_NE(commsId, std::this_thread::get_id());
        EXPECT_FALSE(core.bIsCommsThread());

        std::promise<bool> onComms;
        // The same question is asked from both sides: false on the test's thread above, true
        // inside a handler.
        boost::asio::post(core.cGetIOContext(), [&] { onComms.set_value(core.bIsCommsThread()); });
        EXPECT_TRUE(onComms.get_future().get());

        // A timer armed on the context keeps working while the core lives...
        boost::asio::steady_timer timer(core.cGetIOContext(), 20ms);
        // The timer and this promise are declared after the core and so go before it; the timer
        // needs its context alive when it is destroyed.
        std::promise<void> fired;
        timer.async_wait([&](const boost::system::error_code&) { fired.set_value(); });
        EXPECT_EQ(fired.get_future().wait_for(2s), std::future_status::ready);
    }
    // ...and the destructor joined the thread: the core is gone and nothing refers to it.
    EXPECT_EQ(g_pCore, nullptr);
}

// There is more than one comms thread where there are processors for it (the links of different units
// are handled side by side), each running a context of its own; links starting one after another take
// the contexts in turn. Tasks that wait for each other all finish only when every thread took one.
TEST_F(CoreTest, EveryCommsThreadRunsHandlersAtTheSameTime)
{
    CCore core;
    const size_t nThreads = corecomms::nCommsThreadCount();
    ASSERT_GE(nThreads, 1u);
    ASSERT_LE(nThreads, 2u);
    EXPECT_EQ(&core.cCommsThreadIOContext(0), &core.cGetIOContext());
    // Collects the contexts handed out. As many different ones as there are threads proves that
    // they are taken in turn, without relying on which one comes first.
    std::set<boost::asio::io_context*> setTaken;
    for (size_t i = 0; i < nThreads; ++i)
        setTaken.insert(&core.cNextLinkIOContext());
    EXPECT_EQ(setTaken.size(), nThreads);
    for (size_t i = 0; i < nThreads; ++i)
        EXPECT_TRUE(setTaken.count(&core.cCommsThreadIOContext(i)));
    // A meeting point: each handler signs in with its thread id and waits for the others. The
    // mutex guards both the set and the counter.
    struct CMeeting
    {
        std::mutex cMutex;
        std::condition_variable cArrived;
        std::set<std::thread::id> setThreads;
        size_t nOnComms = 0;
    };
    // Shared, because each handler holds its own copy. The meeting stays valid even if the test
    // gives up waiting and leaves while a handler is still inside.
    auto pcMeeting = std::make_shared<CMeeting>();
    for (size_t i = 0; i < nThreads; ++i)
        boost::asio::post(core.cCommsThreadIOContext(i),
                          [pcMeeting, nThreads, &core]
                          {
                              std::unique_lock<std::mutex> lock(pcMeeting->cMutex);
                              pcMeeting->setThreads.insert(std::this_thread::get_id());
                              // Counted under the same lock as the insertion above, so once the
                              // set is complete this number is complete too.
                              pcMeeting->nOnComms += core.bIsCommsThread() ? 1 : 0;
                              pcMeeting->cArrived.notify_all();
                              // Waiting releases the mutex, which lets the next handler in. With
                              // two threads the first waits at size 1 until the second makes it 2.
                              // If both contexts shared one thread, the second handler could not
                              // start while the first waited, and the size would stay 1 until the
                              // time limit.
                              pcMeeting->cArrived.wait_for(
                                  lock, 5s, [&] { return pcMeeting->setThreads.size() == nThreads; });
                          });
    // The predicate is tested before the wait begins, so it does no harm if all handlers arrived
    // before this thread took the lock.
    std::unique_lock<std::mutex> lock(pcMeeting->cMutex);
    EXPECT_TRUE(
        pcMeeting->cArrived.wait_for(lock, 5s, [&] { return pcMeeting->setThreads.size() == nThreads; }));
    EXPECT_EQ(pcMeeting->nOnComms, nThreads);
    EXPECT_FALSE(pcMeeting->setThreads.count(std::this_thread::get_id()));
}

// The core lives in an inner scope, so both factories are still there afterwards to be examined.
TEST_F(CoreTest, ConstructionBuildsSidePanelsAndTheTwoRacks)
{
    CFakeObjectFactory objects;
    CFakeSidePanelFactory panels;
    {
        CCore core;
        EXPECT_FALSE(panels.m_bCoreWasSetWhenBuilt); // panels are built before g_pCore is set
        EXPECT_EQ(core.m_pMainPanel, core.pcGetSidePanel(SIDE_PANEL_SYSMON));
        EXPECT_TRUE(core.bIsMainPanel(SIDE_PANEL_SYSMON));
        EXPECT_EQ(pcFake(core.m_pSystemView), panels.m_apcPanels[SIDE_PANEL_SYSTEM_VIEW]);
        EXPECT_EQ(pcFake(core.m_pBatchFirmwarePanel), panels.m_apcPanels[SIDE_PANEL_BATCH_FIRMWARE]);

        // The connections rack is held in its own pointer and not in the list, which is why two
        // racks are made and only one is listed.
        ASSERT_EQ(core.m_vecRacks.size(), 1u);
        EXPECT_EQ(pcFake(core.m_vecRacks[0])->strName, "Main Rack");
        EXPECT_FALSE(pcFake(core.m_vecRacks[0])->bCollapsed);
        ASSERT_NE(core.m_pConnectionsRack, nullptr);
        EXPECT_EQ(pcFake(core.m_pConnectionsRack)->strName, "Connections");
        EXPECT_TRUE(pcFake(core.m_pConnectionsRack)->bCollapsed);
        EXPECT_NE(core.m_pRemoteFile, nullptr);
        EXPECT_NE(core.m_pSmaartClient, nullptr);
    }
    // Everything made is freed, the panels in their order.
    EXPECT_TRUE(objects.m_setLive.empty());
    EXPECT_EQ(objects.m_mapMade["rack"], objects.m_mapFreed["rack"]);
    std::vector<std::string> deletes;
    // The log holds other entries too. A search with rfind from position 0 matches only at the
    // start, so this picks the deletions and keeps their order.
    for (const std::string& s : panels.m_vecLog)
        if (s.rfind("delete ", 0) == 0)
            deletes.push_back(s);
    ASSERT_EQ(deletes.size(), size_t(SIDE_PANEL_COUNT));
    for (int i = 0; i < SIDE_PANEL_COUNT; ++i)
        EXPECT_EQ(deletes[size_t(i)], "delete " + std::to_string(i));
}

TEST_F(CoreTest, ResetEmptiesTheSystemAndMakesFreshRacks)
{
    CFakeObjectFactory objects;
    CFakeSidePanelFactory panels;
    int nDeleted = 0;
    CCore core;
    core.m_vecDevices.push_back(new CCountedDevice(&nDeleted, 201, 1));
    core.m_vecDevices.push_back(new CCountedDevice(&nDeleted, 201, 2));
    // The peer list names a device that is also in the device list. The reset has to delete it
    // once, which the count of 2 below confirms.
    core.m_vecPeers.push_back(core.m_vecDevices[1]);
    core.m_vecNetworkReceivingDevices.push_back(core.m_vecDevices[0]);
    // Keyed by device pointer, so an entry left behind after the reset would refer to a deleted
    // device.
    core.m_mapNetworkReceivingState[core.m_vecDevices[0]] = 0;
    // Made through the fake factory, so that the core's later delete call finds them registered as
    // live.
    core.m_vecLinks.push_back(pcAs<CLinkInfo>(objects.pcMake("link")));
    core.m_vecSystemGroups.push_back(pcAs<CSystemGroup>(objects.pcMake("system group")));
    core.m_vecLinkGroups.push_back(pcAs<CLinkGroup>(objects.pcMake("link group")));
    core.m_vecUndo.push_back(pcAs<CUndoRedoObject>(objects.pcMake("undo")));
    core.m_vecRedo.push_back(pcAs<CUndoRedoObject>(objects.pcMake("undo")));
    core.m_vecRacks.push_back(pcAs<CRack>(objects.pcMake("rack", "Rack 2")));
    core.m_cK37Copy.ulState = 1;
    core.m_cHB6ItemCopy.ulState = 1;
    // Any record will do; the reset has to let go of it as well as clear the state.
    core.m_cHB6ItemCopy.pcRecord = std::make_shared<int>(5);
    core.m_strFileName = L"/tmp/x.qvl";
    core.vSetModified();
    core.m_ulSelectedSnapshot = 3;
    // Taken after "Rack 2" was made: two racks from construction plus that one give 3. The reset
    // adds two more, so 5 are made in all, 3 are freed and 2 remain.
    const int nRacksMade = objects.m_mapMade["rack"];
    // Construction has logged calls already; clearing makes the counts below cover this reset
    // alone.
    panels.m_vecLog.clear();

    core.vResetSystem(true);

    EXPECT_EQ(nDeleted, 2);
    EXPECT_TRUE(core.m_vecDevices.empty());
    EXPECT_TRUE(core.m_vecPeers.empty());
    EXPECT_TRUE(core.m_vecNetworkReceivingDevices.empty());
    EXPECT_TRUE(core.m_mapNetworkReceivingState.empty());
    EXPECT_TRUE(core.m_vecLinks.empty());
    EXPECT_TRUE(core.m_vecSystemGroups.empty());
    EXPECT_TRUE(core.m_vecLinkGroups.empty());
    EXPECT_TRUE(core.m_vecUndo.empty());
    EXPECT_TRUE(core.m_vecRedo.empty());
    EXPECT_EQ(objects.m_mapFreed["undo"], 2);
    ASSERT_EQ(core.m_vecRacks.size(), 1u);
    EXPECT_EQ(pcFake(core.m_vecRacks[0])->strName, "Main Rack");
    EXPECT_EQ(objects.m_mapFreed["rack"], 3);             // old main rack, "Rack 2", old connections
    EXPECT_EQ(objects.m_mapMade["rack"], nRacksMade + 2); // new main rack and connections
    EXPECT_EQ(pcFake(core.m_pConnectionsRack)->strName, "Connections");
    // Live: the two racks, the remote file and the measurement client.
    EXPECT_EQ(objects.m_setLive.size(), 4u);
    EXPECT_EQ(core.m_cK37Copy.ulState, 0);
    EXPECT_EQ(core.m_cHB6ItemCopy.ulState, 0);
    EXPECT_EQ(core.m_cHB6ItemCopy.pcRecord, nullptr);
    EXPECT_TRUE(core.m_strFileName.empty());
    EXPECT_FALSE(core.bIsModified());
    EXPECT_EQ(core.m_ulSelectedSnapshot, 0u);
    EXPECT_EQ(objects.m_nRemoteFileClears, 2); // at construction's reset and now
    EXPECT_EQ(objects.m_nSmaartDisconnects, 2);
    EXPECT_EQ(panels.nCount("remove objects"), 1u);
    EXPECT_EQ(panels.nCount("rebuild batch"), 1u);
    EXPECT_EQ(panels.nCount("refresh linking") + panels.nCount("refresh remote file"),
              0u); // the monitor is shown

    // The whole recording is compared, in order. It was not cleared before the reset, so the match
    // also shows that construction and the preparations above recorded no message.
    const std::vector<uint32_t> posted = {UIMSG_REDRAW_TOOLBAR, UIMSG_REDRAW_RACK,
                                          UIMSG_UPDATE_SYSMON_METER_LAYERS, UIMSG_UPDATE_SYSMON_METERS,
                                          UIMSG_REDRAW_MAIN_VIEW};
    std::vector<uint32_t> ids;
    for (const CRecordedUIMessage& m : m_cPlatform.vecMessages())
        ids.push_back(m.ulId);
    EXPECT_EQ(ids, posted);
}

TEST_F(CoreTest, ResetClosesEveryOpenPanelEvenWhenClosingTakesItOffTheList)
{
    CFakeObjectFactory objects;
    CFakeSidePanelFactory panels;
    CCore core;
    // These panels live on the stack. That works because the core only lists open panels; closing
    // them goes through the factory and deletes nothing.
    CFakeObject a{"panel", "A"};
    CFakeObject b{"panel", "B"};
    core.vAddOpenPanel(pcAs<CBaseControlPanel>(&a));
    core.vAddOpenPanel(pcAs<CBaseControlPanel>(&b));
    core.vAddOpenPanel(pcAs<CBaseControlPanel>(&a)); // listed once
    ASSERT_EQ(core.m_vecOpenPanels.size(), 2u);
    // The window of A, when closed, removes A from the list itself.
    panels.m_fnOnClose = [&core](CBaseControlPanel* p) { core.vRemoveOpenPanel(p); };

    // The list shrinks while the reset works through it. A walk by rising index would miss B: once
    // A at index 0 is removed, B moves to index 0 and index 1 is already past the end. The counts
    // below show that both were closed once.
    core.vResetSystem(false);
    EXPECT_TRUE(core.m_vecOpenPanels.empty());
    EXPECT_EQ(panels.nCount("close A"), 1u);
    EXPECT_EQ(panels.nCount("close B"), 1u);
}

TEST_F(CoreTest, ResetRefreshesTheEditorWhenItIsTheMainPanel)
{
    CFakeObjectFactory objects;
    CFakeSidePanelFactory panels;
    CCore core;
    // Set directly, since the reset chooses what to refresh by comparing this pointer. Only the
    // panel that is shown is refreshed.
    core.m_pMainPanel = core.pcGetSidePanel(SIDE_PANEL_REMOTE_FILE);
    panels.m_vecLog.clear();
    core.vResetSystem(false);
    EXPECT_EQ(panels.nCount("refresh remote file"), 1u);
    EXPECT_EQ(panels.nCount("refresh linking"), 0u);

    core.m_pMainPanel = core.pcGetSidePanel(SIDE_PANEL_LINKING);
    panels.m_vecLog.clear();
    core.vResetSystem(false);
    EXPECT_EQ(panels.nCount("refresh linking"), 1u);
    EXPECT_EQ(panels.nCount("refresh remote file"), 0u);
}

// A unit's store progress refreshes the wall-remote file editor from the comms thread: the editor
// rebuilds its lists there while the main thread paints them. The rebuild goes to the main thread.
TEST_F(CoreTest, TheRemoteFileEditorIsRebuiltOnTheMainThreadOnly)
{
    CFakeObjectFactory objects;
    CFakeSidePanelFactory panels;
    CCore core;
    panels.m_vecRemoteFileRefreshThreads.clear();
    std::promise<void> done;
    boost::asio::post(core.cGetIOContext(),
                      [&]
                      {
                          core.vRefreshRemoteFileEditor();
                          done.set_value();
                      });
    // Once this is ready the call on the comms thread has returned, so what it did or left undone
    // can be checked.
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(panels.m_vecRemoteFileRefreshThreads.empty()) << "the editor was rebuilt on the comms thread";
    // The recorded message carries the address of a std::function in ullData2. The test calls it
    // here itself, taking the part of the main thread's message loop.
    const auto calls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].bSent) << "the comms thread never waits for the main thread";
    (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(calls[0].ullData2)))();
    EXPECT_EQ(panels.m_vecRemoteFileRefreshThreads,
              (std::vector<std::thread::id>{std::this_thread::get_id()}));

    // On the main thread it is rebuilt at once.
    core.vRefreshRemoteFileEditor();
    // The first entry came from the delivered call, the second from this direct one, which ran
    // before returning.
    EXPECT_EQ(panels.m_vecRemoteFileRefreshThreads.size(), 2u);
}

TEST_F(CoreTest, DestructionFreesDevicesStillListedOrWaitingForAMatch)
{
    int nDeleted = 0;
    {
        CCore core;
        core.m_vecDevices.push_back(new CCountedDevice(&nDeleted, 201, 1));
        // The core owns the devices in the match list as well, though they are not in the device
        // list. Both must be freed, hence the 2 after the scope.
        core.m_vecMatchList.push_back(new CCountedDevice(&nDeleted, 201, 2));
    }
    EXPECT_EQ(nDeleted, 2);
}

TEST_F(CoreTest, DestructionStopsADeviceWhoseLinkIsUp)
{
    // A device connected to a loopback port: the core frees it while the comms thread runs.
    int nDeleted = 0;
    {
        CCore core;
        auto* d = new CCountedDevice(&nDeleted, 201, 1);
        d->vSetAddresses(CXPString("127.0.0.1"), CXPString("127.0.0.1"));
        d->m_ulPort = 9; // nothing answers; the link is up all the same
        d->m_lLocalPort = 0;
        core.m_vecDevices.push_back(d);
        d->vGoOnline(core.cGetIOContext(), 0);
        // Waits for the connection, so that the destructor really meets a link that is up and not
        // one still being set up.
        EXPECT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_CONNECTED, 2000ms));
        // Leaves the device something to do just before the scope ends, so it is destroyed with a
        // request freshly queued.
        d->vQueue(-1, 0, 150, {});
    }
    EXPECT_EQ(nDeleted, 1);
}

TEST_F(CoreTest, LookupsByIdMacAndModel)
{
    int nDeleted = 0;
    CCore core;
    const uint8_t mac1[6] = {0, 1, 2, 3, 4, 5};
    const uint8_t mac2[6] = {0, 1, 2, 3, 4, 6};
    core.m_vecDevices.push_back(new CCountedDevice(&nDeleted, 201, 10, mac1));
    // Made without a MAC, for the cases below that have to skip it.
    core.m_vecDevices.push_back(new CCountedDevice(&nDeleted, 201, 11));
    core.m_vecDevices.push_back(new CCountedDevice(&nDeleted, 202, 12, mac2));
    core.m_vecDevices.push_back(new CCountedDevice(&nDeleted, 201, 13, mac2));

    EXPECT_EQ(core.pcGetDevice(12), core.m_vecDevices[2]);
    EXPECT_EQ(core.pcGetDevice(99), nullptr);
    EXPECT_EQ(core.pcGetDeviceFromMAC(mac2), core.m_vecDevices[2]); // the first with that MAC
    const uint8_t unknown[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(core.pcGetDeviceFromMAC(unknown), nullptr);
    // A null MAC finds nothing; in particular it does not match device 11, which has no MAC.
    EXPECT_EQ(core.pcGetDeviceFromMAC(nullptr), nullptr);

    std::vector<CDevice*> out;
    // Without the MAC condition the devices 10, 11 and 13 match; 12 is of another model.
    core.vGetDevicesOfModel(out, 201, false, 0);
    EXPECT_EQ(out.size(), 3u);
    out.clear();
    core.vGetDevicesOfModel(out, 201, true, 0); // skips the one without MAC
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->m_ulDeviceId, 10);
    EXPECT_EQ(out[1]->m_ulDeviceId, 13);
    out.clear();
    // Of 10 and 13, the two with a MAC, the last argument takes out 13.
    core.vGetDevicesOfModel(out, 201, true, 13); // never the excepted id
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->m_ulDeviceId, 10);

    EXPECT_EQ(core.pcGetLink(0), nullptr);
}

TEST_F(CoreTest, ResolvingMacsVisitsEveryOrderedPairOfDifferentDevices)
{
    class CResolver : public CTestDevice
    {
    public:
        // The log is held by pointer and shared by the three devices, so the order of calls across
        // devices can be seen.
        CResolver(int32_t id, std::vector<std::pair<int32_t, int32_t>>* log)
            : CTestDevice(201, id), m_pLog(log)
        {
        }
        void vResolveDeviceMAC(int32_t id, const uint8_t*, int32_t) override
        {
            // The device that is asked comes first, the one it is asked about second.
            m_pLog->push_back({m_ulDeviceId, id});
        }
        std::vector<std::pair<int32_t, int32_t>>* m_pLog;
    };
    std::vector<std::pair<int32_t, int32_t>> log;
    CCore core;
    for (int32_t id = 1; id <= 3; ++id)
        core.m_vecDevices.push_back(new CResolver(id, &log));
    core.vResolveDeviceMACs();
    // Three devices give 3 x 2 = 6 pairs. Each device is asked about the others in list order
    // before the next one has its turn, and never about itself.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 2}, {1, 3}, {2, 1},
                                                               {2, 3}, {3, 1}, {3, 2}};
    EXPECT_EQ(log, expected);
}

TEST_F(CoreTest, OpenPanelsAndProcessingObjectPanels)
{
    CCore core;
    CFakeObject a{"panel", "A"};
    CBaseControlPanel* p = pcAs<CBaseControlPanel>(&a);
    // A null pointer is ignored: no message and no entry in the list.
    core.vShowProcObjPanel(nullptr);
    EXPECT_TRUE(m_cPlatform.vecMessages().empty());
    core.vShowProcObjPanel(p);
    // The second call finds the panel already listed, so it only brings it to the front; the list
    // stays at one entry.
    core.vShowProcObjPanel(p);
    const auto msgs = m_cPlatform.vecMessages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].ulId, uint32_t(UIMSG_SHOW_PROCOBJ_PANEL));
    EXPECT_EQ(msgs[1].ulId, uint32_t(UIMSG_BRING_PANEL_TO_FRONT));
    EXPECT_TRUE(msgs[0].bSent);
    EXPECT_EQ(core.m_vecOpenPanels.size(), 1u);
    core.vRemoveOpenPanel(p);
    EXPECT_TRUE(core.m_vecOpenPanels.empty());
    // Comes from the removal: the two messages checked above were all that existed before it.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);
}

TEST_F(CoreTest, TheBatchFirmwarePanelLearnsOfALostDevice)
{
    CFakeSidePanelFactory panels;
    int nDeleted = 0;
    CCore core;
    auto* d = new CCountedDevice(&nDeleted, 201, 7);
    core.m_vecDevices.push_back(d);
    // The device was put straight into the list, so the test sets its pointer to the core by hand.
    d->m_pCore = &core;
    d->vDisconnect(); // not during a batch run: the panel hears nothing
    EXPECT_TRUE(panels.m_vecFailed.empty());
    panels.m_bBatchRunning = true;
    EXPECT_TRUE(core.bIsBatchFirmwareUpdating());
    d->vDisconnect();
    EXPECT_EQ(panels.m_vecFailed, std::vector<int32_t>{7});
    // The offline message comes with both disconnects, while the panel is told only during a batch
    // run.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 2u);
}

TEST_F(CoreTest, ShowingTheBatchFirmwarePanelMakesItTheMainPanel)
{
    CFakeSidePanelFactory panels;
    CCore core;
    core.vShowBatchFirmwarePanel();
    EXPECT_TRUE(core.bIsMainPanel(SIDE_PANEL_BATCH_FIRMWARE));
    EXPECT_EQ(m_cPlatform.nCommandCount("vSetMainWindowPanel"), 1u);
    core.vUpdateToolbar();
    EXPECT_EQ(panels.nCount("toolbar"), 1u);
    // Updating the toolbar does two things, one call to the panel and one redraw message. A count
    // of 1 also shows that showing the batch panel sent no such message.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);
}

// ---- Command interface: the device route

TEST_F(CoreTest, ADeviceExecutesAChangeOnlyWhenTheValueDiffers)
{
    // Before the core: the core's destructor deletes the device, which counts into it.
    int nDeleted = 0;
    CCore core;
    auto* d = new CCountedDevice(&nDeleted, 201, 5);
    core.m_vecDevices.push_back(d);
    CParamValue v(ParamRef{5, 2, 0, 1, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 0; // equals the device's current all-zero value
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_TRUE(d->m_vecExecuted.empty());
    EXPECT_FALSE(core.bIsModified());

    v.ulValue = 1;
    // A report from the device differs from a user change in one way seen here: the command runs
    // with bSend off. The core counts as modified all the same.
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_DEVICE_REPORT);
    EXPECT_EQ(d->m_vecExecuted, std::vector<uint32_t>{1});
    EXPECT_FALSE(d->m_bLastSend);
    EXPECT_TRUE(core.bIsModified());

    // A device-level request 1000 runs even with an equal value.
    CParamValue always(ParamRef{5, -1, 0, 1000, 0, 0});
    always.ulValue = 1;
    d->m_cCurrent = always;
    core.ulExecuteCommand(always, nullptr, nullptr, EXECUTE_USER_CHANGE);
    // One execution from the report above plus this one.
    EXPECT_EQ(d->m_vecExecuted.size(), 2u);

    // An equal text is not executed; a different one is.
    CParamValue text(ParamRef{5, 0, 100, 101, 0, 0});
    text.ulValueType = PVT_TEXT;
    text.strValue = "Name";
    // The current value is a full copy, so the two agree in every field. When only the text is
    // changed below, the text alone decides that the command runs.
    d->m_cCurrent = text;
    core.ulExecuteCommand(text, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(d->m_vecExecuted.size(), 2u);
    text.strValue = "Other";
    core.ulExecuteCommand(text, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(d->m_vecExecuted.size(), 3u);

    // No device with that id, or id 0: nothing.
    CParamValue none(ParamRef{77, 0, 0, 1, 0, 0});
    // Not equal to the device's current value, so it is the missing id and not an equal value that
    // stops the command.
    none.ulValue = 9;
    core.ulExecuteCommand(none, nullptr, nullptr, EXECUTE_USER_CHANGE);
    none.m_cParamRef.ulDeviceId = 0;
    core.ulExecuteCommand(none, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(d->m_vecExecuted.size(), 3u);
}

TEST_F(CoreTest, AnOfflineMuteChangeUpdatesTheSystemMonitorMeters)
{
    int nDeleted = 0;
    CCore core;
    auto* d = new CCountedDevice(&nDeleted, 201, 5);
    core.m_vecDevices.push_back(d);
    CParamValue v(ParamRef{5, 4, 0, 1, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    // The core has not been set online, so the change is made offline, and the meters are told
    // through a message.
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_UPDATE_SYSMON_METERS), 1u);
    v.m_cParamRef.ulChIdx = 12; // beyond the device's channels
    // Differs from the 1 stored by the first command, so equality cannot be what stops the update;
    // the count stays at 1 because of the channel.
    v.ulValue = 0;
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_UPDATE_SYSMON_METERS), 1u);
}

// ---- Preferences

TEST_F(CoreTest, PreferencesAreLoadedFromTheApplicationDataFolder)
{
    {
        // Written and closed before the core is made, because the core reads the file during
        // construction.
        CAppPreferences prefs;
        prefs.m_ulAutosaveTime = 7;
        prefs.m_ulGoOnlineDefault = 1;
        ASSERT_TRUE(prefs.bSaveToFile(strGetAppDataFolder() + L"/AppPrefs.dat"));
    }
    CCore core;
    EXPECT_EQ(core.eGetPrefsFileState(), CCore::PREFS_FILE_LOADED);
    EXPECT_EQ(core.m_cAppPrefs.m_ulAutosaveTime, 7u);
    EXPECT_EQ(core.cGetAppPreferences().m_ulGoOnlineDefault, 1u);
}

TEST_F(CoreTest, OutOfRangePreferencesAndFutureLockoutsAreLoggedAtStart)
{
    {
        CAppPreferences prefs;
        prefs.m_ulDelayUnits = 16;
        ASSERT_TRUE(prefs.bSaveToFile(strGetAppDataFolder() + L"/AppPrefs.dat"));
        // One device locked out until the end of time.
        CPINLockoutTracker cLockout;
        // Only the last byte of the MAC is set; the log line searched for below ends in the same
        // 09.
        CPINLockoutEntry cEntry;
        cEntry.m_ucMAC[5] = 9;
        cEntry.m_ulFailures = 3;
        cEntry.m_llLockTime = INT64_MAX;
        cLockout.m_vecEntries.push_back(cEntry);
        cLockout.m_strPath = strGetAppDataFolder() + L"/ErrorLog.bin";
        cLockout.vSave();
    }
    // The clock is read before and after the start. The corrected time must lie between the two,
    // which holds even if a second passes meanwhile.
    const int64_t llBefore = CPINLockoutTracker().llGetSecondsNow();
    CCore core;
    const int64_t llAfter = core.m_cPINLockout.llGetSecondsNow();
    EXPECT_EQ(core.eGetPrefsFileState(), CCore::PREFS_FILE_LOADED);
    // The value from the file is replaced in memory, and the state is still "loaded": one bad
    // field does not reject the whole file.
    EXPECT_EQ(core.m_cAppPrefs.m_ulDelayUnits, 0u);
    ASSERT_EQ(core.m_cPINLockout.m_vecEntries.size(), 1u);
    // The lock time becomes the start's "now" (the clock may tick a second while the core starts).
    EXPECT_GE(core.m_cPINLockout.m_vecEntries[0].m_llLockTime, llBefore);
    EXPECT_LE(core.m_cPINLockout.m_vecEntries[0].m_llLockTime, llAfter);
    // The log is read from the object's own text, not from the log file.
    const std::string strLog = core.m_cLogFile.m_strText.sGetString();
    EXPECT_NE(strLog.find("Preference delay units 16 is out of range: 0 is used"), std::string::npos)
        << strLog;
    EXPECT_NE(strLog.find("PIN lockout of 00:00:00:00:00:09"), std::string::npos) << strLog;
}

TEST_F(CoreTest, AMissingPreferencesFileLeavesTheDefaultsAndMaySaveThem)
{
    CCore core;
    // Missing is kept apart from unreadable: nothing would be lost by writing, so saving is
    // allowed and the user sees no alert.
    EXPECT_EQ(core.eGetPrefsFileState(), CCore::PREFS_FILE_MISSING);
    EXPECT_EQ(core.m_cAppPrefs.m_ulGoOnlineDefault, 2u);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    core.m_cAppPrefs.m_ulGoOnlineDefault = 1;
    EXPECT_TRUE(core.bSaveAppPreferences(core.strGetAppPrefsFilename()));
    // A second object reads the file back, so the check covers what was written and not what the
    // core holds in memory.
    CAppPreferences reread;
    ASSERT_TRUE(reread.bLoadFromFile(core.strGetAppPrefsFilename()));
    EXPECT_EQ(reread.m_ulGoOnlineDefault, 1u);
}

TEST_F(CoreTest, AnUnreadablePreferencesFileIsNeverReplacedByAnAutomaticSave)
{
    // A file from a newer version: version 13.
    const std::filesystem::path path = m_cPlatform.cGetAppDataPath() / "AppPrefs.dat";
    // The folder may not exist yet, as no core has been made so far.
    std::filesystem::create_directories(path.parent_path());
    const std::vector<uint8_t> newer = {2, 0, 0, 0, 13, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(newer.data()), std::streamsize(newer.size()));
    }
    CCore core;
    EXPECT_EQ(core.eGetPrefsFileState(), CCore::PREFS_FILE_UNREADABLE);
    EXPECT_EQ(m_cPlatform.vecAlerts().size(),
              1u); // "Cannot open file (probably created in a more recent version)"

    // Automatic saves (go-online choice, version notice) leave the file as it is.
    core.m_cAppPrefs.m_strLastRunVersion = "3000";
    // The refusal comes from the state found at the start and is reported as false; the byte
    // comparison below shows the file was not touched.
    EXPECT_FALSE(core.bSaveAppPreferences(core.strGetAppPrefsFilename()));
    EXPECT_EQ(vecFile(path), newer);

    // The user's own choice in the preferences window replaces it.
    CAppPreferences chosen = core.cGetAppPreferences();
    chosen.m_ulAutosaveTime = 5;
    // This call writes in spite of the unreadable state and also ends it, which the last check of
    // this test relies on.
    EXPECT_TRUE(core.bSetAppPreferences(chosen, core.strGetAppPrefsFilename()));
    CAppPreferences reread;
    ASSERT_TRUE(reread.bLoadFromFile(core.strGetAppPrefsFilename()));
    EXPECT_EQ(reread.m_ulAutosaveTime, 5u);
    // From then on ordinary saves go through again.
    EXPECT_TRUE(core.bSaveAppPreferences(core.strGetAppPrefsFilename()));
}

TEST_F(CoreTest, SettingPreferencesStoresThemEvenWhenTheFileCannotBeWritten)
{
    CCore core;
    CAppPreferences chosen;
    chosen.m_ulAutosaveTime = 9;
    // The return value speaks of the file only. The preferences in memory are replaced either way,
    // so the choice holds for this run.
    EXPECT_FALSE(core.bSetAppPreferences(chosen, L"/nonexistent-folder/x/AppPrefs.dat"));
    EXPECT_EQ(core.m_cAppPrefs.m_ulAutosaveTime, 9u);
}

TEST_F(CoreTest, GoingOfflineStopsEveryDeviceAndFreesTheMatchList)
{
    int nDeleted = 0;
    CCore core;
    core.m_vecDevices.push_back(new CCountedDevice(&nDeleted, 201, 1));
    core.m_vecMatchList.push_back(new CCountedDevice(&nDeleted, 201, 2));
    core.m_vecMatchList.push_back(new CCountedDevice(&nDeleted, 201, 3));
    // Set directly, without connecting anything, just so there is an online state to leave.
    core.m_bOnline = true;
    core.vSetOnline(false);
    EXPECT_FALSE(core.m_bOnline);
    // Only the two devices of the match list are freed. The listed one stays and is deleted with
    // the core, after this test's checks.
    EXPECT_EQ(nDeleted, 2);
    EXPECT_TRUE(core.m_vecMatchList.empty());
    // One message, for the one listed device; the freed ones add none.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 1u);
    for (uint32_t id :
         {UIMSG_REDRAW_RACK, UIMSG_REDRAW_TOOLBAR, UIMSG_UPDATE_SYSMON_METERS, UIMSG_UPDATE_SYSVIEW_METERS})
        EXPECT_EQ(m_cPlatform.nCount(id), 1u) << id;
}

TEST_F(CoreTest, AFolderOrAPipeInPlaceOfItsOwnFilesStartsWithDefaults)
{
    // The preferences file a folder, the PIN lockout file a named pipe: neither may stop the start,
    // throw, or block it waiting for a writer.
    const std::filesystem::path cData = m_cPlatform.cGetAppDataPath();
    // Makes the folder AppPrefs.dat and its missing parents, so the data folder exists when the
    // pipe is created next.
    std::filesystem::create_directories(cData / "AppPrefs.dat");
    // Opening a named pipe for reading normally blocks until someone opens it for writing, and
    // nobody does here.
    ASSERT_EQ(mkfifo((cData / "ErrorLog.bin").c_str(), 0600), 0);
    // (A start that blocked would hang here until the test's time ran out.)
    auto pCore = std::make_unique<CCore>();
    EXPECT_EQ(pCore->eGetPrefsFileState(), CCore::PREFS_FILE_UNREADABLE);
    EXPECT_EQ(pCore->m_cAppPrefs.m_ulAutosaveTime, CAppPreferences().m_ulAutosaveTime);
    const auto alerts = m_cPlatform.vecAlerts();
    // The single alert is about the preferences; the pipe in place of the lockout file raises
    // none.
    ASSERT_EQ(alerts.size(), 1u);
    const std::string& strText = alerts[0].strText;
    // The match must be at position 0; the rest of the text is the path, whose beginning depends
    // on the machine.
    EXPECT_EQ(strText.rfind("Cannot open file (it is a folder, not a file): ", 0), 0u) << strText;
    // 13 is the length of "/AppPrefs.dat", so this compares the end of the path.
    EXPECT_EQ(strText.substr(strText.size() - 13), "/AppPrefs.dat") << strText;
    // Saving the lockout list never replaces the pipe; the folder stays too.
    pCore->m_cPINLockout.vSave();
    EXPECT_TRUE(std::filesystem::is_fifo(cData / "ErrorLog.bin"));
    EXPECT_TRUE(std::filesystem::is_directory(cData / "AppPrefs.dat"));
}
