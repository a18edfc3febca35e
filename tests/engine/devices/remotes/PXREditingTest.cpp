// The button remote's pages as its panel edits them: added, deleted and moved (each change sent at
// once), a fetch that keeps them packed, copy and paste of a whole remote, the devices its pages
// name, and its tile.

#include "PXRTestSupport.h"

#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "devices/remotes/PXRUIServices.h"
#include "graphics/RecordingContext.h"
#include "support/HeldWindow.h"
#include "support/UndoHistoryProbe.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace pxrtest;

namespace
{

// Adds nothing to PXRFixture; the derived name gives these tests a suite of their own, so a filter
// on PXREditing picks out just them.
class PXREditing : public PXRFixture
{
};

// Filters by method but keeps queue order and repeats, so an expected list such as {0, 1, 1}
// checks both the order of sending and that page 1 went out twice.
std::vector<int32_t> vecIndexesOf(const std::vector<CQueued>& q, int32_t lMethod)
{
    std::vector<int32_t> v;
    for (const CQueued& m : q)
        if (m.lMethod == lMethod)
            v.push_back(lIndexOf(m));
    return v;
}

// Compares whole drawn strings: a word drawn as part of a longer text does not count as found.
bool bHasText(const CRecordingContext& c, const std::string& str)
{
    const std::vector<std::string> v = c.vecGetTexts();
    return std::find(v.begin(), v.end(), str) != v.end();
}

} // namespace

// The cases build on one another: no page is removed between them, so the five adds fill slots 0
// to 4 and the later steps rely on that. The refusals at the end are an unknown tag and a full
// remote, and both must leave the queue empty.
TEST_F(PXREditing, AddedPagesTakeTheNextSlotUpToForty)
{
    struct SCase
    {
        // The tag passed to vAddPage and the type the page reports are separate numberings: tag 35
        // makes a page of type 4, and tag 3 makes type 1, not type 3.
        int32_t lTag;
        int32_t lType;
        const char* pszName;
    };
    const SCase aCases[] = {{3, 1, "Preset Recall"},
                            {4, 2, "Gain Change"},
                            {5, 3, "Routing Change"},
                            {35, 4, "Source Select"},
                            {58, 8, "GF Series Source Select"}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // The count before the add is the index the new page must get, because the pages are
        // packed from 0 without holes.
        const uint32_t n = m_pcDevice->ulGetPageCount();
        m_pcDevice->vAddPage(c.lTag);
        // An assertion rather than an expectation, since the lines after it dereference the page
        // and would crash on an empty slot.
        ASSERT_TRUE(m_pcDevice->m_apcPages[n]);
        EXPECT_EQ(m_pcDevice->m_apcPages[n]->nGetType(), c.lType);
        EXPECT_EQ(m_pcDevice->m_apcPages[n]->m_strName, c.pszName);
        EXPECT_EQ(m_pcDevice->m_nSelectedPage, static_cast<int32_t>(n));
        const std::vector<CQueued> q = vecTake();
        // One message and no more: adding a page sends that page alone, named by its index, and
        // does not resend the ones before it.
        ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{114}));
        EXPECT_EQ(lIndexOf(q[0]), static_cast<int32_t>(n));
    }
    // Slot 1 holds the page from the second case, whose type the loop has checked, so the downcast
    // is valid. A new gain page must start with the range 1000 down to -1000 and a step of 50.
    const auto& cGain = static_cast<const CPXRGainChangeItemData&>(*m_pcDevice->m_apcPages[1]);
    EXPECT_EQ(std::vector<int32_t>({cGain.m_lMaxGain, cGain.m_lMinGain, cGain.m_lIncrement,
                                    cGain.m_lDisplayOffset, cGain.m_lFlags}),
              std::vector<int32_t>({1000, -1000, 50, 0, 0}));

    m_pcDevice->vAddPage(6); // no such tag
    EXPECT_EQ(m_pcDevice->ulGetPageCount(), 5u);
    EXPECT_TRUE(vecTake().empty());

    // With 39 pages present, the next add takes index 39, the last of the 40 slots. The add after
    // that is the first one over the limit.
    vFillPages(39);
    m_pcDevice->vAddPage(3);
    EXPECT_EQ(m_pcDevice->ulGetPageCount(), 40u);
    EXPECT_EQ(m_pcDevice->m_nSelectedPage, 39);
    // Drops the message of the fortieth page, so that the empty queue checked below speaks for the
    // refused add alone.
    vecTake();
    m_pcDevice->vAddPage(3);
    EXPECT_EQ(m_pcDevice->ulGetPageCount(), 40u);
    EXPECT_TRUE(vecTake().empty());
    // Guards the back() that follows, which is undefined on an empty vector.
    ASSERT_FALSE(m_cPlatform.vecAlertTexts().empty());
    EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), "Maximum number of HB5 pages is 40");
}

// Because later pages move down, the slot that disappears on the remote is the last one, not the
// one the user deleted. The remote is therefore told to delete index count - 1, and the pages
// whose contents changed are sent again.
TEST_F(PXREditing, DeletingAPageMovesTheLaterOnesDownAndResendsThem)
{
    struct SCase
    {
        const char* pszName;
        uint32_t ulPages;
        int32_t lSelected;
        std::vector<std::string> vecLeft;
        int32_t lDeletedOnRemote; // -1: nothing sent
        int32_t lSelectedAfter;
        std::vector<int32_t> vecResent;
    };
    // Traced for page 2 of 5: P3 and P4 move to slots 2 and 3, the remote deletes slot 4, and
    // slots 2 and 3 are resent. Deleting the last of 5 moves nothing, but the selection drops from
    // 4 to 3 and page 3 is sent. A selection of 3 with 3 pages is one past the end, so nothing is
    // deleted and the selection stays as it was.
    const SCase aCases[] = {
        {"page 2 of 5", 5, 2, {"P0", "P1", "P3", "P4"}, 4, 2, {2, 3}},
        {"the only page", 1, 0, {}, 0, 0, {}},
        {"the last of 5", 5, 4, {"P0", "P1", "P2", "P3"}, 4, 3, {3}},
        {"no page", 0, 0, {}, -1, 0, {}},
        {"a selection beyond the pages", 3, 3, {"P0", "P1", "P2"}, -1, 3, {}},
        {"no selection", 3, -1, {"P0", "P1", "P2"}, -1, -1, {}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Removes what the previous case left, so that vFillPages starts from empty slots and the
        // names begin again at P0.
        for (auto& p : m_pcDevice->m_apcPages)
            p.reset();
        vFillPages(c.ulPages);
        m_pcDevice->m_nSelectedPage = c.lSelected;
        vCommand(PXR_PARAM_DELETE_PAGE);
        EXPECT_EQ(vecPageNames(), c.vecLeft);
        EXPECT_EQ(m_pcDevice->m_nSelectedPage, c.lSelectedAfter);
        const std::vector<CQueued> q = vecTake();
        if (c.lDeletedOnRemote < 0)
        {
            EXPECT_TRUE(q.empty());
            // The remaining checks read q[0], which does not exist when nothing was sent.
            continue;
        }
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q[0].lMethod, 116);
        EXPECT_EQ(lIndexOf(q[0]), c.lDeletedOnRemote);
        EXPECT_EQ(q[0].lTimeout, 200);
        EXPECT_TRUE(q[0].bNoRepeatCheck);
        EXPECT_EQ(vecIndexesOf(q, 114), c.vecResent);
    }
}

TEST_F(PXREditing, MoveExchangesTwoPagesAndOnlyPages)
{
    // The move is a swap, not an insertion: moving page 0 to 3 gives P3, P1, P2, P0, where
    // shifting would give P1, P2, P3, P0. The selection follows the moved page to 3, and since P1
    // and P2 kept their slots, pages 0 and 3 alone are sent.
    vFillPages(4);
    m_pcDevice->m_nSelectedPage = 0;
    vCommand(PXR_PARAM_MOVE_PAGE, 3);
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"P3", "P1", "P2", "P0"}));
    EXPECT_EQ(m_pcDevice->m_nSelectedPage, 3);
    EXPECT_EQ(vecIndexesOf(vecTake(), 114), (std::vector<int32_t>{0, 3}));

    // A target at or beyond the page count, or none selected, would open a hole: nothing moves.
    for (const auto& [lSelected, ulTo] :
         {std::pair{3, 4u}, std::pair{3, 39u}, std::pair{-1, 1u}, std::pair{3, 0xFFFFFFFFu}})
    {
        // The order left by the first move is the baseline for these cases, as none of them may
        // change it. 0xFFFFFFFF is included because read as a signed number it is -1, which would
        // pass a plain "less than the count" test.
        m_pcDevice->m_nSelectedPage = lSelected;
        vCommand(PXR_PARAM_MOVE_PAGE, ulTo);
        EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"P3", "P1", "P2", "P0"})) << ulTo;
        EXPECT_EQ(m_pcDevice->m_nSelectedPage, lSelected);
        EXPECT_TRUE(vecTake().empty());
    }
}

TEST_F(PXREditing, AFetchKeepsTheRemotesPagesPackedAndTheRemoteInStep)
{
    // Starts with more local pages than the remote reports, four against two, so the fetch has to
    // shrink the local list as well as fill it. The selection of 3 then points past the end and
    // must come down to 1, the last page left.
    vFillPages(4);
    m_pcDevice->m_ulSyncMode = 0;
    m_pcDevice->m_nSelectedPage = 3;
    // The remote holds pages 0 and 2.
    vReply(118, CBytes().i32(3).u8(1).u8(0).u8(1).v());
    std::vector<CQueued> q = vecTake();
    // One request 120 for each of the two pages the remote reports, then one delete 116, since
    // packing two pages leaves the remote's old slot 2 surplus.
    EXPECT_EQ(vecMethodsOf(q), (std::vector<int32_t>{120, 120, 116}));
    EXPECT_EQ(m_pcDevice->m_nSelectedPage, 1);
    // Builds the reply to a page request. The 76 is the byte count of what follows it: two 4-byte
    // integers, the 60-byte name field and two more integers, 4 + 4 + 60 + 4 + 4. Changing the
    // layout means changing that number too.
    const auto cPage = [](int32_t lPage, const std::string& strName)
    {
        CBytes b;
        b.i32(lPage).i32(76).i32(lPage).i32(3);
        return cField(b, strName, 60).i32(0).i32(0).v();
    };
    vReply(120, cPage(0, "First"));
    // The reply names the page by the index the remote used, 2, yet its contents must land in
    // local slot 1, because slot 1 was reported empty and the pages are kept packed.
    vReply(120, cPage(2, "Third"));
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"First", "Third"}));
    EXPECT_EQ(m_pcDevice->ulGetPageCount(), 2u);
    // The page the remote held at 2 is now page 1 there too.
    q = vecTake();
    EXPECT_EQ(vecIndexesOf(q, 114), (std::vector<int32_t>{1}));
    // The next page added goes after them, not over one of them.
    m_pcDevice->vAddPage(3);
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"First", "Third", "Preset Recall"}));
}

TEST_F(PXREditing, PasteSendsTheCopysPagesAndDeletesTheRemotesSurplus)
{
    // The source is handed to the core by raw pointer and the test never deletes it; pcSource is
    // used afterwards just to reach its pages and settings.
    auto* pcSource = new CPXRDevice(m_pcCore.get(), 401, 42, CXPString("Source"));
    m_pcCore->vAddDevice(pcSource, 0, false);
    auto pcGain = std::make_unique<CPXRGainChangeItemData>("G");
    pcGain->m_lMaxGain = 600;
    pcGain->m_lFlags = 2;
    // The first argument is the last MAC byte and the last argument the device id, which is why 9
    // is the id expected from the pasted page.
    pcGain->m_vecTargets.push_back(cParamTarget(7, 1, 2, 3, 4, 5, 9));
    pcSource->m_apcPages[0] = std::move(pcGain);
    auto pcSelect = std::make_unique<CPXRSourceSelectItemData>("S");
    pcSelect->m_vecOutputs.push_back(cParamTarget(8, 1, 2, 3, 4, 0, 0));
    pcSelect->m_vecStates.push_back(CRemoteSourceState{"Mic", {cParamTarget(9, 5, 6, 7, 8, 0, 0)}});
    pcSource->m_apcPages[1] = std::move(pcSelect);
    // Set to a value different from the target's 20, so that settings wrongly pasted along with
    // the pages would show.
    pcSource->m_cSettings.m_ulScreensaverTimeout = 77;
    // Menu command 1 copies the remote and command 2, used below, pastes it. A copy state of 1
    // means the buffer holds a remote.
    pcSource->vHandleDeviceMenuCommand(1, 0);
    EXPECT_EQ(m_pcCore->m_cPXRItemCopy.ulState, 1u);

    // Five pages receive two: slots 0 and 1 are overwritten, and slots 2, 3 and 4 have to be
    // deleted on the remote as well as here.
    vFillPages(5);
    m_pcDevice->m_cSettings.m_ulScreensaverTimeout = 20;
    m_pcDevice->vHandleDeviceMenuCommand(2, 0);
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"G", "S"}));
    EXPECT_EQ(m_pcDevice->m_nSelectedPage, 1);
    const std::vector<CQueued> q = vecTake();
    EXPECT_EQ(vecIndexesOf(q, 114), (std::vector<int32_t>{0, 1, 1})); // the selected one once more
    EXPECT_EQ(vecIndexesOf(q, 116), (std::vector<int32_t>{2, 3, 4}));
    // Deep copies: the pasted pages are the remote's own, equal to the copied ones.
    const auto& cGain = static_cast<const CPXRGainChangeItemData&>(*m_pcDevice->m_apcPages[0]);
    EXPECT_EQ(cGain.m_lMaxGain, 600);
    EXPECT_EQ(cGain.m_lFlags, 2);
    ASSERT_EQ(cGain.m_vecTargets.size(), 1u);
    EXPECT_EQ(cGain.m_vecTargets[0].lGetDeviceId(), 9);
    const auto& cSelect = static_cast<const CPXRSourceSelectItemData&>(*m_pcDevice->m_apcPages[1]);
    ASSERT_EQ(cSelect.m_vecStates.size(), 1u);
    EXPECT_EQ(cSelect.m_vecStates[0].m_strName, "Mic");
    // Compares addresses: equal contents in a shared object would pass the checks above, but a
    // later edit of one remote would then change the other.
    EXPECT_NE(m_pcDevice->m_apcPages[0].get(), pcSource->m_apcPages[0].get());
    // The settings stay this remote's.
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulScreensaverTimeout, 20);
    // The copy stays for the next paste.
    EXPECT_EQ(m_pcCore->m_cPXRItemCopy.ulState, 1u);
}

// The add-page menu stays open as long as the user likes: it is opened without the core's lock,
// which the comms thread takes meanwhile, and the page chosen in it is added all the same.
TEST_F(PXREditing, TheAddPageMenuOpensWithoutTheCoresLock)
{
    // Plays the part of the user interface: while its menu is "open" it finds out whether another
    // thread can get the core's lock, then picks Gain Change through tag 4. The other overrides
    // exist because the interface requires them.
    class CMenuUI : public IPXRUIServices
    {
    public:
        IWallRemotePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
        bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
        bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
        bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
        void vShowAddPageMenu(CPXRDevice& d, const CXPPoint&) override
        {
            bool bServed = false;
            // The attempt needs a thread of its own, because the core's mutex is recursive: the
            // thread that opened the menu could lock it again even while holding it. Joining at
            // once keeps the attempt within the time the menu is open.
            std::thread([&] { bServed = bCanTakeLockWhileHeld(m_pcCore->m_cMutex); }).join();
            m_vecServed.push_back(bServed);
            d.vAddPage(4);
        }
        CCore* m_pcCore = nullptr;
        std::vector<bool> m_vecServed;
    } cUI;
    cUI.m_pcCore = m_pcCore.get();
    // The previous services are kept and put back before cUI, a local object, goes out of scope;
    // otherwise the global pointer would dangle into later tests.
    IPXRUIServices* pcPrevious = pcSetPXRUIServices(&cUI);
    EXPECT_TRUE(m_pcDevice->bAsksUser(ParamRef{41, -1, 0, PXR_PARAM_ADD_PAGE, 0, 0}));
    // The command goes through the core's own entry point rather than straight to the device,
    // since what matters is whether that path still holds the lock when the menu appears.
    CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, PXR_PARAM_ADD_PAGE, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    std::vector<CXPRect> vecRects;
    m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    pcSetPXRUIServices(pcPrevious);
    // A single true entry proves two things: the menu was opened exactly once, and the other
    // thread got the lock during that time.
    EXPECT_EQ(cUI.m_vecServed, (std::vector<bool>{true}));
    EXPECT_EQ(vecPageNames(), (std::vector<std::string>{"Gain Change"}));
    EXPECT_EQ(vecMethodsOf(vecTake()), (std::vector<int32_t>{114}));
}

// Copy and paste wait for a reply being handled, which holds the core's lock (and then the link's)
// while it replaces the same pages: the copy reads nothing and the paste rebuilds nothing until the
// reply is done.
TEST_F(PXREditing, CopyAndPasteWaitForAReplyHoldingTheCoresLock)
{
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRRoutingChangeItemData>("R");
    auto* pcTarget = new CPXRDevice(m_pcCore.get(), 401, 42, CXPString("Target"));
    m_pcCore->vAddDevice(pcTarget, 0, false);
    struct SCase
    {
        const char* pszName;
        CPXRDevice* pcDevice;
        uint32_t ulCommand;
        std::function<bool()> fnDone;
    };
    // The order matters: the paste case uses the copy that the first case left in the core's
    // buffer.
    const SCase aCases[] = {
        {"copy", m_pcDevice, 1, [&] { return m_pcCore->m_cPXRItemCopy.ulState == 1; }},
        {"paste", pcTarget, 2, [&] { return pcTarget->m_apcPages[0] != nullptr; }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Two promises fix the order of events. cHeld makes sure the lock is taken before the
        // user's thread starts, and cRelease keeps it taken until the check in between has been
        // made.
        std::promise<void> cHeld;
        std::promise<void> cRelease;
        std::thread cReply(
            [&]
            {
                // Taken on a separate thread because the mutex is recursive and would not hold
                // back the thread that owns it.
                std::lock_guard<std::recursive_mutex> cLock(m_pcCore->m_cMutex);
                cHeld.set_value();
                cRelease.get_future().wait();
            });
        cHeld.get_future().wait();
        std::thread cUser([&] { c.pcDevice->vHandleDeviceMenuCommand(c.ulCommand, 0); });
        // Gives the user's thread time to finish if it did not wait for the lock; the check after
        // it would then see the work done too early.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(c.fnDone()) << "done while the reply held the core's lock";
        cRelease.set_value();
        cReply.join();
        // The user's thread must have ended before the final check, which would otherwise race
        // with the copy or paste still running.
        cUser.join();
        EXPECT_TRUE(c.fnDone());
    }
    ASSERT_TRUE(pcTarget->m_apcPages[0]);
    EXPECT_EQ(pcTarget->m_apcPages[0]->m_strName, "R");
}

TEST_F(PXREditing, PasteOfNewerPagesIsRefusedOntoOlderFirmware)
{
    auto* pcSource = new CPXRDevice(m_pcCore.get(), 401, 42, CXPString("Source"));
    m_pcCore->vAddDevice(pcSource, 0, false);
    pcSource->m_apcPages[0] = std::make_unique<CPXRRoutingChangeItemData>("R");
    struct SCase
    {
        uint32_t ulCopied;
        uint32_t ulOwn;
        bool bPasted;
    };
    // The copied version comes first, the receiving remote's second. Pages copied from 100200 are
    // refused by 100108 but accepted by 100109, so the boundary lies between those two. Equal
    // versions pass. A copied version of 0 is refused onto 100108 and even onto 1, while a
    // receiving version of 0 accepts the paste.
    const SCase aCases[] = {{100200, 100108, false}, {0, 100108, false},     {0, 1, false},
                            {100200, 0, true},       {100108, 100108, true}, {100200, 100109, true}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.ulCopied) + " onto " + std::to_string(c.ulOwn));
        // Starts each case without pages, so that a count of 1 afterwards can come from the paste
        // alone.
        for (auto& p : m_pcDevice->m_apcPages)
            p.reset();
        pcSource->m_cSettings.m_ulFirmwareVersion = c.ulCopied;
        m_pcDevice->m_cSettings.m_ulFirmwareVersion = c.ulOwn;
        // Copied again in each case, after the source's version is set, so that the copy is made
        // under the version the case names.
        pcSource->vCopyDevice();
        // Cleared after the copy and just before the paste, so a modified flag seen later was
        // raised by the paste. The undo probe is set up at this point for the same reason.
        m_pcCore->vClearModified();
        const CUndoHistoryProbe cHistory(*m_pcCore);
        EXPECT_EQ(m_pcDevice->bPasteDevice(), c.bPasted);
        EXPECT_EQ(m_pcDevice->ulGetPageCount(), c.bPasted ? 1u : 0u);
        // The pages pasted are saved with the system, and no older undo step is undone under them.
        EXPECT_EQ(m_pcCore->bIsModified(), c.bPasted);
        EXPECT_EQ(cHistory.bHistoryLeft(), !c.bPasted);
        if (!c.bPasted)
        {
            EXPECT_EQ(
                m_cPlatform.vecAlertTexts().back(),
                "Device firmware version is incompatible with the device you are trying to paste. Upgrade "
                "this device to the latest firmware and try again.");
        }
    }
    // An empty buffer pastes nothing.
    m_pcCore->vClearCopyBuffers();
    EXPECT_FALSE(m_pcDevice->bPasteDevice());
}

TEST_F(PXREditing, ThePagesDevicesAreThereByMACOrByDeviceId)
{
    // A device of the system with MAC ...:05 and id 7.
    auto* pcOther = new CPXRDevice(m_pcCore.get(), 401, 7, CXPString("Other"));
    pcOther->m_ucMAC[5] = 5;
    m_pcCore->vAddDevice(pcOther, 0, false);
    const auto fnPreset = [](uint8_t ucMAC, int32_t lId)
    {
        auto p = std::make_unique<CPXRPresetRecallItemData>("P");
        p->m_vecTargets.push_back(cPresetTarget(ucMAC, 0, lId));
        return p;
    };
    // Output and state get separate MACs, so the cases can show which of the two decides.
    const auto fnSource = [](uint8_t ucOutput, uint8_t ucState)
    {
        auto p = std::make_unique<CPXRSourceSelectItemData>("S");
        p->m_vecOutputs.push_back(cParamTarget(ucOutput, 0, 0, 0, 0, 0, 0));
        p->m_vecStates.push_back(CRemoteSourceState{"A", {cParamTarget(ucState, 0, 0, 0, 0, 0, 0)}});
        return p;
    };
    // Puts one source per given byte into a single state; a byte of 0 stands for a source without
    // a MAC.
    const auto fnGF = [](std::vector<uint8_t> vecMACs)
    {
        auto p = std::make_unique<CPXRGFSeriesSourceSelectItemData>("G");
        CRemoteSourceState s{"A", {}};
        for (uint8_t uc : vecMACs)
            s.m_vecTargets.push_back(cParamTarget(uc, 0, 0, 0, 0, 0, 0));
        p->m_vecStates.push_back(s);
        return p;
    };
    struct SCase
    {
        const char* pszName;
        std::unique_ptr<CPXRItemData> pcPage;
        bool bThere;
    };
    // A MAC takes precedence over an id: target (6, 7) is missing although device 7 exists,
    // because it carries a MAC that no device has. The id decides only when the MAC is empty. For
    // the GF series, {5, 6} fails on the unknown 6, but {6, 0} passes with the same unknown 6,
    // since the source without a MAC takes the whole state out of the check.
    SCase aCases[] = {
        {"preset target known by MAC", fnPreset(5, 0), true},
        {"preset target of a MAC no device has", fnPreset(6, 7), false},
        {"preset target without MAC, of a device id there", fnPreset(0, 7), true},
        {"preset target without MAC, of no device", fnPreset(0, 8), false},
        {"source select: the states are not looked at", fnSource(5, 6), true},
        {"source select: an output of an unknown MAC", fnSource(6, 5), false},
        {"source select: an output without MAC passes", fnSource(0, 6), true},
        {"GF series: a state all known by MAC and there", fnGF({5, 5}), true},
        {"GF series: a state all known by MAC, one missing", fnGF({5, 6}), false},
        {"GF series: a state with a source without MAC is skipped", fnGF({6, 0}), true},
    };
    // Iterated by non-const reference, because the page is moved out of the case into the remote.
    for (SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_pcDevice->m_apcPages[0] = std::move(c.pcPage);
        EXPECT_EQ(m_pcDevice->bPageItemDevicesAvailable(0), c.bThere);
        // The page in slot 0 is the remote's only one, so the answer for all pages must equal the
        // answer for that page.
        EXPECT_EQ(m_pcDevice->bAllPageDevicesAvailable(), c.bThere);
    }
    // Slot 1 is within the array but empty, and 40 is one past the last slot; both must answer
    // false rather than be read.
    EXPECT_FALSE(m_pcDevice->bPageItemDevicesAvailable(1)); // no page
    EXPECT_FALSE(m_pcDevice->bPageItemDevicesAvailable(40));
}

TEST_F(PXREditing, TargetsFollowTheMACsOfTheirDevices)
{
    auto pcRouting = std::make_unique<CPXRRoutingChangeItemData>("R");
    pcRouting->m_vecTargets.push_back(cParamTarget(0, 0, 0, 0, 0, 0, 7)); // device 7, no MAC yet
    pcRouting->m_vecTargets.push_back(cParamTarget(3, 0, 0, 0, 0, 0, 8));
    m_pcDevice->m_apcPages[0] = std::move(pcRouting);
    // The first target alone causes this: it has an id but no MAC, while the second already
    // carries one.
    EXPECT_FALSE(m_pcDevice->bAllRemoteTargetsResolved());
    const uint8_t ucMAC7[6] = {0, 0, 0, 0, 0, 0x17};
    m_pcDevice->vResolveTargetsOfDevice(7, ucMAC7);
    EXPECT_TRUE(m_pcDevice->bAllRemoteTargetsResolved());
    // Targets are picked by MAC here: the first target, which has just received this MAC, takes
    // 223 in its first word, and the second, with MAC 3, keeps 0.
    m_pcDevice->vResolveDeviceMAC(0, ucMAC7, 223);
    // Refers to the page object itself, which stays in slot 0 to the end of the test, so the later
    // checks through it see each change.
    const auto& cPage = static_cast<const CPXRRoutingChangeItemData&>(*m_pcDevice->m_apcPages[0]);
    EXPECT_EQ(cPage.m_vecTargets[0].m_ucMAC[5], 0x17);
    EXPECT_EQ(cPage.m_vecTargets[0].m_alWords[0], 223);
    EXPECT_EQ(cPage.m_vecTargets[1].m_alWords[0], 0);
    const uint8_t ucNew[6] = {0, 0, 0, 0, 0, 0x33};
    EXPECT_TRUE(m_pcDevice->bReplaceDeviceMAC(ucMAC7, ucNew));
    EXPECT_EQ(cPage.m_vecTargets[0].m_ucMAC[5], 0x33);
    // The second call finds no target left with the old MAC and must report that nothing was
    // replaced.
    EXPECT_FALSE(m_pcDevice->bReplaceDeviceMAC(ucMAC7, ucNew));
    // A replaced MAC sends the whole remote again.
    vecTake();
    m_pcDevice->vResendSettings();
    // The single 114 matches the one page the remote has at this point.
    EXPECT_EQ(vecMethodsOf(vecTake()), (std::vector<int32_t>{138, 113, 114, 118}));
    // A device without a MAC replaced: the targets of the devices not yet matched keep theirs (no
    // MAC, named by their ids), whichever device they name.
    auto pcUnmatched = std::make_unique<CPXRPresetRecallItemData>("U");
    pcUnmatched->m_vecTargets.push_back(cPresetTarget(0, 1, 9));
    m_pcDevice->m_apcPages[1] = std::move(pcUnmatched);
    // Strips the second target's MAC, so that two kinds of page now hold an unmatched target. If
    // an empty MAC were treated as a match, both would take 0x33.
    static_cast<CPXRRoutingChangeItemData&>(*m_pcDevice->m_apcPages[0]).m_vecTargets[1].m_ucMAC[5] = 0;
    const uint8_t ucNone[6] = {};
    EXPECT_FALSE(m_pcDevice->bReplaceDeviceMAC(ucNone, ucNew));
    EXPECT_EQ(cPage.m_vecTargets[1].m_ucMAC[5], 0);
    EXPECT_EQ(
        static_cast<const CPXRPresetRecallItemData&>(*m_pcDevice->m_apcPages[1]).m_vecTargets[0].m_ucMAC[5],
        0);
}

TEST_F(PXREditing, TheTileShowsNameAndModelButNeverTheLocksPIN)
{
    m_pcDevice->m_strName = CXPString("Foyer");
    // The low half holds the PIN, 0x002A = 42, which as four digits would read "0042"; the high
    // half is 3.
    m_pcDevice->m_cSettings.m_ulLockWord = 0x0003002A; // PIN 42
    CRecordingContext cContext;
    EXPECT_EQ(m_pcDevice->vDrawDeviceTile(&cContext, {0, 0, 300, 40}), 40);
    EXPECT_TRUE(bHasText(cContext, "Foyer"));
    EXPECT_TRUE(bHasText(cContext, "HB5"));
    EXPECT_FALSE(bHasText(cContext, "0042")) << "the PIN that opens the remote's panel";
    // A depth of 0 means each saved drawing state was restored, so the tile leaves no clip or
    // transform behind for whatever is drawn next.
    EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    EXPECT_EQ(cContext.vecGetCalls(EDrawOp::LinearGradient).size(), 1u);

    // Without a PIN in the low half, a zero formatted as four digits must not appear on the tile
    // either.
    m_pcDevice->m_cSettings.m_ulLockWord = 0x00030000; // high half only: not locked
    CRecordingContext cUnlocked;
    m_pcDevice->vDrawDeviceTile(&cUnlocked, {0, 0, 300, 40});
    EXPECT_FALSE(bHasText(cUnlocked, "0000"));
    // Without a context nothing can be drawn, but the same 40 must still be returned.
    EXPECT_EQ(m_pcDevice->vDrawDeviceTile(nullptr, {0, 0, 300, 40}), 40);
}

TEST_F(PXREditing, TheInformationTextSpellsOutFirmwareAndMAC)
{
    // The decimal digits split as 1, 00, 20 and 304: 10000000 + 20 x 1000 + 304 = 10020304, shown
    // without leading zeros.
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 10020304;
    // The bytes are chosen to show both notations: 0x1D is 29 in the plain decimal form, while 7
    // must be padded to 07 and 255 written as FF in the hexadecimal one. They go into the
    // settings' MAC, not the m_ucMAC member used to match devices above.
    const uint8_t ucMAC[6] = {0, 0x1D, 0xC1, 0x0A, 255, 7};
    std::copy(ucMAC, ucMAC + 6, m_pcDevice->m_cSettings.m_aucMAC);
    EXPECT_EQ(m_pcDevice->strGetDeviceInfoText(),
              "Firmware Version : 1.0.20.304\nMAC : 0:29:193:10:255:7 / 00:1D:C1:0A:FF:07\n");
}
