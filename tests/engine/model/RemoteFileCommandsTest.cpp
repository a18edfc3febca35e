// The core's wall-remote file requests: users and their page bits, PINs, item limits, pages, the
// add-control menu's items, store progress, and storing, loading and deleting a device's file under
// its lock code with the PIN lockout; plus the gains tables handed to wall remotes and the target
// descriptions.

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "model/ModelObjectFactory.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteFileCommands.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteGainMuteItemData.h"
#include "model/RemoteMetersItemData.h"
#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Drives the core's remote file requests the way a user's change does and checks the resulting
// file, selection, alerts and device calls. Each request is packed into one parameter value and
// executed by a core that the fixture builds on a headless platform. That platform records alerts,
// menus and lock code prompts, and hands out answers queued beforehand, so answers must be queued
// before the request that needs them. Test devices count the stores and deletes they are asked
// for. Most requests act on the core's current selection, so their order matters.
class RemoteFileCommandsTest : public ::testing::Test
{
protected:
    // The factory is installed before the core is built. This relies on the member order below:
    // factory, previous pointer, core.
    RemoteFileCommandsTest()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)), m_pcCore(std::make_unique<CCore>())
    {
    }
    ~RemoteFileCommandsTest() override
    {
        // The core goes first, while its object factory is still installed and the stored files
        // its devices point to still exist. Left to the member destructors, the stored files would
        // go before the core, as they are declared after it.
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    // Looks the file up at each call, so a test need not hold a reference across a load.
    CRemoteFile& file() { return *m_pcCore->m_pRemoteFile; }
    // Fills every field a request may read; each method picks its own. Limits travel in the signed
    // lValue2, counts, flags and indices in ulValue, names and PINs in the text.
    void vRequest(int32_t lMethod, uint32_t ulValue = 0, int32_t lValue2 = 0, const char* pchText = "",
                  int32_t lExData1 = 0, int32_t lExData2 = 0)
    {
        CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, lMethod, lExData1, lExData2});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulValue;
        v.lValue = lValue2;
        v.strValue = CXPString(pchText);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    // The cast is unchecked: n must be an existing page, and the page a basic one.
    CRemoteFileBasicPage& page(uint32_t n)
    {
        return *static_cast<CRemoteFileBasicPage*>(file().m_vecPages[n]);
    }
    // A device of the system with a MAC, holding a file with the lock code (none for -1).
    CTestFamilyDevice& device(int32_t lModel, uint8_t ucLastMACByte, int32_t lLockCode = -1)
    {
        // Ids are counted up before use, so the first device of a test gets 11.
        auto* p = new CTestFamilyDevice(m_pcCore.get(), lModel, ++m_lNextId, CXPString("Remote"), 7);
        // Only the last byte differs between devices, so each device in a test needs its own.
        const uint8_t ucMAC[6] = {2, 0, 0, 0, 0, ucLastMACByte};
        std::copy(ucMAC, ucMAC + 6, p->m_ucMAC);
        // A lock code of 0 still gives the device a stored file; only a negative one leaves it
        // without.
        if (lLockCode >= 0)
        {
            // The fixture owns the stored file and the device gets a plain pointer. A growing
            // vector moves the unique_ptrs, not the files, so earlier devices' pointers stay good.
            // The reference itself holds only until the next emplace_back.
            auto& pcStored = m_vecStored.emplace_back(std::make_unique<CRemoteFile>());
            pcStored->m_cInfo.m_strName = "Stored";
            pcStored->m_cInfo.m_lLockCode = lLockCode;
            pcStored->m_vecPages.push_back(new CRemoteFileBasicPage("Stored page"));
            p->m_pcRemoteFile = pcStored.get();
        }
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    // Returns every alert recorded so far, oldest first. Comparing the whole list therefore also
    // proves that no other alert was shown.
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> v;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            v.push_back(a.strText);
        return v;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    std::unique_ptr<CCore> m_pcCore;
    std::vector<std::unique_ptr<CRemoteFile>> m_vecStored;
    int32_t m_lNextId = 10;
};

} // namespace

TEST_F(RemoteFileCommandsTest, UsersAreCappedAtTenAndTakeTheirBitOnEveryPage)
{
    // The page is there before the users, so its access bits must be set by each added user and
    // not by the page's creation.
    vRequest(CORE_METHOD_ADD_PAGE);
    for (int i = 0; i < 9; ++i)
        vRequest(CORE_METHOD_ADD_USER);
    ASSERT_EQ(file().m_vecUsers.size(), 9u);
    vRequest(CORE_METHOD_ADD_USER);
    ASSERT_EQ(file().m_vecUsers.size(), 10u);
    EXPECT_EQ(file().m_vecUsers[9]->m_strName, "User 10");
    EXPECT_EQ(file().m_vecUsers[9]->m_lPIN, 0);
    // Ten users give ten low bits, 0x3FF: each new user may see the existing page.
    EXPECT_EQ(page(0).m_lUserAccess, 0x3FF);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    vRequest(CORE_METHOD_ADD_USER);
    EXPECT_EQ(file().m_vecUsers.size(), 10u);
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"Maximum number of remote file users = 10"}));
    // A new page is open to every user.
    vRequest(CORE_METHOD_ADD_PAGE);
    EXPECT_EQ(page(1).m_strName, "Page 2");
    EXPECT_EQ(page(1).m_lUserAccess, 0x3FF);
}

TEST_F(RemoteFileCommandsTest, DeletingAUserMovesTheHigherBitsDown)
{
    for (int i = 0; i < 4; ++i)
        vRequest(CORE_METHOD_ADD_USER);
    vRequest(CORE_METHOD_ADD_PAGE);
    // Users 0, 1 and 3 have access. Deleting user 1 drops bit 1 and moves bit 3 to bit 2, which
    // leaves 0b101.
    page(0).m_lUserAccess = 0b1011;
    vRequest(CORE_METHOD_SELECT_USER, 1);
    vRequest(CORE_METHOD_DELETE_USER);
    EXPECT_EQ(page(0).m_lUserAccess, 0b101);
    ASSERT_EQ(file().m_vecUsers.size(), 3u);
    // The users behind the deleted one move up a place but keep their names.
    EXPECT_EQ(file().m_vecUsers[1]->m_strName, "User 3");
    // Deleting the last user moves the selection onto the new last one.
    vRequest(CORE_METHOD_SELECT_USER, 2);
    vRequest(CORE_METHOD_DELETE_USER);
    EXPECT_EQ(m_pcCore->m_ulSelectedRemoteUser, 1u);
    // A selection past the users does nothing.
    vRequest(CORE_METHOD_SELECT_USER, 7);
    vRequest(CORE_METHOD_DELETE_USER);
    EXPECT_EQ(file().m_vecUsers.size(), 2u);
}

TEST_F(RemoteFileCommandsTest, PinTakesTheLeadingNumberOnlyAndLockCodesStopAtSixDigits)
{
    vRequest(CORE_METHOD_ADD_USER);
    const struct
    {
        const char* pchText;
        int32_t lPIN;
    } cases[] = {{"12ab", 12}, {"ab", 12}, {"", 12}, {"004711", 4711}, {"99999999999", 4711}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.pchText);
        vRequest(CORE_METHOD_USER_PIN, 0, 0, k.pchText);
        EXPECT_EQ(file().m_vecUsers[0]->m_lPIN, k.lPIN);
    }
    vRequest(CORE_METHOD_REMOTE_FILE_LOCK_CODE, 999999);
    EXPECT_EQ(file().m_cInfo.m_lLockCode, 999999);
    // One more than six digits can hold: the code is ignored, not cut down to 999999.
    vRequest(CORE_METHOD_REMOTE_FILE_LOCK_CODE, 1000000);
    EXPECT_EQ(file().m_cInfo.m_lLockCode, 999999);
}

TEST_F(RemoteFileCommandsTest, GainAndMeterLimitsKeepTheirOrderAndBounds)
{
    vRequest(CORE_METHOD_ADD_PAGE);
    auto* pGain = new CRemoteGainChangeItemData("Gain", 0xFF009CBE);
    auto* pMeters = new CRemoteMetersItemData("Meters", 0xFF009CBE);
    // Nothing selects an item at first, so the requests below act on item 0, the gain.
    page(0).m_vecItems = {pGain, pMeters};
    pGain->m_lMaxGain = 1000;
    pGain->m_lMinGain = -1000;

    vRequest(CORE_METHOD_GAIN_ITEM_MIN, 0, 1000); // equal to the maximum: nothing
    EXPECT_EQ(pGain->m_lMinGain, -1000);
    // A limit beyond the range is pulled to its end: -5000 becomes -3000 here, and a maximum of
    // 2500 becomes 1500 below.
    vRequest(CORE_METHOD_GAIN_ITEM_MIN, 0, -5000);
    EXPECT_EQ(pGain->m_lMinGain, -3000);
    vRequest(CORE_METHOD_GAIN_ITEM_MAX, 0, 2500);
    EXPECT_EQ(pGain->m_lMaxGain, 1500);
    CRemoteParamTarget t;
    t.m_alWords[1] = 1;
    // With this target on the item, the highest maximum allowed is 0, so 600 ends as 0 although
    // 1500 was accepted before.
    pGain->m_vecTargets.push_back(t);
    vRequest(CORE_METHOD_GAIN_ITEM_MAX, 0, 600);
    EXPECT_EQ(pGain->m_lMaxGain, 0);
    vRequest(CORE_METHOD_GAIN_ITEM_FLAG1, 0);
    EXPECT_EQ(pGain->m_lFlags & 1, 0);
    vRequest(CORE_METHOD_GAIN_ITEM_FLAG8, 1);
    // Comparing the whole word shows that switching this flag on sets bit 3 and leaves no other
    // bit set.
    EXPECT_EQ(pGain->m_lFlags, 8);

    vRequest(CORE_METHOD_SELECT_ITEM, 1);
    vRequest(CORE_METHOD_GAIN_ITEM_MIN, 0, -100); // not a gain item now: nothing
    EXPECT_EQ(pGain->m_lMinGain, -3000);
    // The meter's two ends are limited separately: a minimum of -9000 is raised to -6000, and a
    // maximum of 300 is lowered to 0.
    vRequest(CORE_METHOD_METERS_ITEM_VALUE2, 0, -9000);
    EXPECT_EQ(pMeters->m_lMeterMin, -6000);
    vRequest(CORE_METHOD_METERS_ITEM_VALUE1, 0, 300);
    EXPECT_EQ(pMeters->m_lMeterMax, 0);
    vRequest(CORE_METHOD_METERS_ITEM_VALUE1, 0, -7000); // below the floor: nothing
    EXPECT_EQ(pMeters->m_lMeterMax, 0);
}

TEST_F(RemoteFileCommandsTest, StoreProgressResetsOutsideOneToNinetyNinePercent)
{
    const struct
    {
        uint32_t ulTotal, ulDone;
        bool bKept;
    } cases[] = {{200, 200, false}, {200, 0, false}, {0, 5, false},
                 {200, 1, false},   {200, 2, true},  {200, 199, true}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.ulDone);
        // Each case starts from an active transfer with nothing done, as a reset by the case
        // before would otherwise carry over.
        m_pcCore->m_cRemoteFileLoadSaveInfo = CRemoteFileLoadSaveInfo{true, k.ulTotal, 0};
        vRequest(CORE_METHOD_STORE_PROGRESS, k.ulDone);
        const CRemoteFileLoadSaveInfo& c = m_pcCore->m_cRemoteFileLoadSaveInfo;
        EXPECT_EQ(c.bActive, k.bKept);
        // A reset clears the counts as well as the active flag.
        EXPECT_EQ(c.done, k.bKept ? k.ulDone : 0u);
        EXPECT_EQ(c.total, k.bKept ? k.ulTotal : 0u);
    }
}

TEST_F(RemoteFileCommandsTest, AddedControlsTakeTheirKindsNameAndColourUpToTwentyAPage)
{
    vRequest(CORE_METHOD_ADD_PAGE);
    // Kinds 65 and 67 add no control, so the page must still be empty after both.
    m_pcCore->vAddControlToSelectedPage(65);
    m_pcCore->vAddControlToSelectedPage(67);
    EXPECT_TRUE(page(0).m_vecItems.empty());
    m_pcCore->vAddControlToSelectedPage(128);
    m_pcCore->vAddControlToSelectedPage(68);
    ASSERT_EQ(page(0).m_vecItems.size(), 2u);
    EXPECT_NE(dynamic_cast<CRemoteGainMuteItemData*>(page(0).m_vecItems[0]), nullptr);
    EXPECT_EQ(page(0).m_vecItems[0]->m_strName, "Mute");
    EXPECT_EQ(page(0).m_vecItems[0]->ulGetColour(), 0xFFFF0000u);
    EXPECT_EQ(page(0).m_vecItems[1]->m_strName, "Meters");
    EXPECT_EQ(page(0).m_vecItems[1]->ulGetColour(), 0xFF009CBEu);
    // The loop ends only because kind 63 adds a control each time; if it stopped doing so, the
    // test would hang here.
    while (page(0).m_vecItems.size() < 20)
        m_pcCore->vAddControlToSelectedPage(63);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    m_pcCore->vAddControlToSelectedPage(64);
    EXPECT_EQ(page(0).m_vecItems.size(), 20u);
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"Maximum number of controls on a page is 20"}));

    // Moving from past the end changes nothing; a move selects the moved item.
    vRequest(CORE_METHOD_SELECT_ITEM, 25);
    vRequest(CORE_METHOD_MOVE_ITEM, 0);
    EXPECT_EQ(page(0).m_vecItems[0]->m_strName, "Mute");
    vRequest(CORE_METHOD_SELECT_ITEM, 0);
    vRequest(CORE_METHOD_MOVE_ITEM, 3);
    // Moving item 0 to place 3 puts it at index 3 of the new list, with the items between shifted
    // down by one.
    EXPECT_EQ(page(0).m_vecItems[3]->m_strName, "Mute");
    EXPECT_EQ(m_pcCore->m_ulSelectedPageItem, 3u);
    vRequest(CORE_METHOD_SELECT_ITEM, 19);
    vRequest(CORE_METHOD_DELETE_ITEM);
    EXPECT_EQ(page(0).m_vecItems.size(), 19u);
    // Item 19 was the last; with 19 items left, the selection falls back to 18.
    EXPECT_EQ(m_pcCore->m_ulSelectedPageItem, 18u);
}

TEST_F(RemoteFileCommandsTest, StoreRefusesUnresolvedTargetsAndLockedFilesBeforeAsking)
{
    // The device already holds a file locked with 4242, while the core's own file has not been
    // given that code yet.
    CTestFamilyDevice& d = device(401, 1, 4242);
    vRequest(CORE_METHOD_SELECT_TARGET_DEVICE, uint32_t(d.m_ulDeviceId));
    vRequest(CORE_METHOD_ADD_PAGE);
    auto* pGain = new CRemoteGainChangeItemData("Gain", 0xFF009CBE);
    CRemoteParamTarget t; // no MAC
    t.m_alWords[5] = 99;
    pGain->m_vecTargets.push_back(t);
    page(0).m_vecItems.push_back(pGain);

    vRequest(CORE_METHOD_STORE_REMOTE_FILE);
    // Both obstacles are present, the target without a MAC and the locked file, yet only the first
    // is reported: targets are checked before the lock.
    EXPECT_EQ(vecAlertTexts(),
              (std::vector<std::string>{"Unable To Store Remote File for devices without a MAC address"}));
    EXPECT_EQ(d.m_nRemoteFileStores, 0);

    // With the target gone, the store gets as far as the lock check.
    pGain->m_vecTargets.clear();
    m_cPlatform.vClearMessages();
    vRequest(CORE_METHOD_STORE_REMOTE_FILE);
    EXPECT_EQ(vecAlertTexts().back(), "Cannot overwrite a locked remote file");
    EXPECT_EQ(d.m_nRemoteFileStores, 0);

    // With the stored file's own code it asks, and Cancel stores nothing, OK stores.
    vRequest(CORE_METHOD_REMOTE_FILE_LOCK_CODE, 4242);
    // The answers are used in order: 1 is Cancel for the first store, 0 is OK for the second.
    m_cPlatform.vQueueAlertAnswers({1, 0});
    vRequest(CORE_METHOD_STORE_REMOTE_FILE);
    EXPECT_EQ(d.m_nRemoteFileStores, 0);
    vRequest(CORE_METHOD_STORE_REMOTE_FILE);
    EXPECT_EQ(d.m_nRemoteFileStores, 1);
    // The device is handed the core's own file object.
    EXPECT_EQ(d.m_pcLastStoredFile, &file());
    EXPECT_EQ(vecAlertTexts().back(),
              "This will overwrite current remote file stored on this devce. Continue file store?");

    // A device without a file stores at once.
    CTestFamilyDevice& e = device(405, 2);
    vRequest(CORE_METHOD_SELECT_TARGET_DEVICE, uint32_t(e.m_ulDeviceId));
    // The count is compared before and after, since the alerts of the first device are still in
    // the list.
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    vRequest(CORE_METHOD_STORE_REMOTE_FILE);
    EXPECT_EQ(e.m_nRemoteFileStores, 1);
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts);
}

TEST_F(RemoteFileCommandsTest, LockCodesGuardLoadAndDeleteAndLockOutAfterThreeWrongCodes)
{
    CTestFamilyDevice& d = device(401, 3, 1234);
    vRequest(CORE_METHOD_SELECT_TARGET_DEVICE, uint32_t(d.m_ulDeviceId));

    // Cancelled, then wrong: nothing loaded, the wrong one counted.
    m_cPlatform.vQueueLockCode(-1);
    m_cPlatform.vQueueLockCode(1111);
    vRequest(CORE_METHOD_LOAD_REMOTE_FILE);
    vRequest(CORE_METHOD_LOAD_REMOTE_FILE);
    EXPECT_TRUE(file().bIsEmpty());
    // Exactly one alert for two requests: cancelling says nothing, and only 1111 is reported as
    // wrong.
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"Wrong PIN number"}));
    EXPECT_EQ(m_cPlatform.vecLockCodeTitles(),
              (std::vector<std::string>{"Enter lock code to load remote file",
                                        "Enter lock code to load remote file"}));

    // Two more wrong codes on delete lock PIN entry out; then no code is asked at all.
    m_cPlatform.vQueueLockCode(2222);
    m_cPlatform.vQueueLockCode(3333);
    vRequest(CORE_METHOD_DELETE_REMOTE_FILE);
    vRequest(CORE_METHOD_DELETE_REMOTE_FILE);
    EXPECT_EQ(d.m_nRemoteFileDeletes, 0);
    EXPECT_TRUE(m_pcCore->m_cPINLockout.bIsLockedOut(d));
    vRequest(CORE_METHOD_LOAD_REMOTE_FILE);
    // Two prompts for load and two for delete make four. The fifth request came during the lockout
    // and added none.
    EXPECT_EQ(m_cPlatform.vecLockCodeTitles().size(), 4u);
    EXPECT_EQ(vecAlertTexts().back(),
              "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
    EXPECT_TRUE(file().bIsEmpty());

    // Another device's code is its own: the right one loads and clears its count.
    CTestFamilyDevice& e = device(406, 4, 777);
    vRequest(CORE_METHOD_SELECT_TARGET_DEVICE, uint32_t(e.m_ulDeviceId));
    m_cPlatform.vQueueLockCode(1);
    vRequest(CORE_METHOD_LOAD_REMOTE_FILE);
    EXPECT_TRUE(file().bIsEmpty());
    m_cPlatform.vQueueLockCode(777);
    vRequest(CORE_METHOD_LOAD_REMOTE_FILE);
    // The name comes from the file the device holds, so the core's empty file has really been
    // replaced.
    EXPECT_EQ(file().m_cInfo.m_strName, "Stored");
    ASSERT_EQ(file().m_vecPages.size(), 1u);
    m_cPlatform.vQueueLockCode(777);
    // Deleting needs both: the right lock code, then OK to the question.
    m_cPlatform.vQueueAlertAnswers({0});
    vRequest(CORE_METHOD_DELETE_REMOTE_FILE);
    EXPECT_EQ(e.m_nRemoteFileDeletes, 1);
    EXPECT_EQ(vecAlertTexts().back(),
              "This will delete remote file stored on this device. Continue remote file delete?");
}

TEST_F(RemoteFileCommandsTest, GainsTablesReachWallRemotesOnly)
{
    // The two devices differ in model number, 406 and 201, and only the first counts as a wall
    // remote.
    CTestFamilyDevice& remote = device(406, 5);
    CTestFamilyDevice& processor = device(201, 6);
    const uint8_t table[4] = {1, 2, 3, 4};
    m_pcCore->vNotifyWallRemotes(sizeof table, table);
    ASSERT_EQ(remote.m_vecGainTables.size(), 1u);
    EXPECT_EQ(remote.m_vecGainTables[0], (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(processor.m_vecGainTables.empty());
}

// Families build a gains table only while a wall remote is there to take it: the core's answer follows
// the device list through every change of it.
TEST_F(RemoteFileCommandsTest, TheCoreSaysWhetherAWallRemoteIsThere)
{
    EXPECT_FALSE(m_pcCore->bHasWallRemotes());
    // Only the id is kept, because the device itself is destroyed further down.
    const int32_t lProcessor = device(201, 1).m_ulDeviceId;
    EXPECT_FALSE(m_pcCore->bHasWallRemotes());
    const int32_t lFirst = device(406, 2).m_ulDeviceId;
    const int32_t lSecond = device(401, 3).m_ulDeviceId;
    EXPECT_TRUE(m_pcCore->bHasWallRemotes());
    // Without an undo step the caller keeps a deleted device.
    const auto vDelete = [&](int32_t lId)
    {
        // The device must be fetched before the delete, as its id no longer finds it afterwards.
        // The unique_ptr then frees it when the lambda ends.
        std::unique_ptr<CDevice> pcKept(m_pcCore->pcGetDevice(lId));
        m_pcCore->vDeleteDevice(lId, false);
    };
    vDelete(lFirst);
    // One wall remote is left, so the answer must not change with the first deletion.
    EXPECT_TRUE(m_pcCore->bHasWallRemotes());
    vDelete(lSecond);
    EXPECT_FALSE(m_pcCore->bHasWallRemotes());
    vDelete(lProcessor);
    device(405, 4);
    device(407, 5);
    EXPECT_TRUE(m_pcCore->bHasWallRemotes());
    // Resetting the system empties the device list by another path than deleting one device, and
    // the answer must follow that too.
    m_pcCore->vResetSystem(false);
    EXPECT_FALSE(m_pcCore->bHasWallRemotes());
}

TEST_F(RemoteFileCommandsTest, TargetDescriptionsFindTheDeviceByMACOrId)
{
    CTestFamilyDevice& d = device(201, 7);
    const uint8_t ucZero[6] = {};
    // This MAC belongs to no device. The calls using it also pass d's valid id, and still get
    // "Device Unavailable": a MAC that isn't found does not fall back on the id.
    const uint8_t ucGone[6] = {2, 0, 0, 0, 0, 99};
    // The base device answers an empty label; only the missing device gives the core's own text.
    EXPECT_NE(m_pcCore->strGetGainDescription(ucZero, 0, 4, 0, d.m_ulDeviceId).sGetString(),
              "Device Unavailable");
    EXPECT_EQ(m_pcCore->strGetGainDescription(ucZero, 0, 4, 0, 4000).sGetString(), "Device Unavailable");
    EXPECT_EQ(m_pcCore->strGetMuteDescription(ucGone, 0, 4, 0, d.m_ulDeviceId).sGetString(),
              "Device Unavailable");
    EXPECT_EQ(m_pcCore->strGetPresetDescription(ucGone, 1, d.m_ulDeviceId).sGetString(),
              "Device Unavailable");
    // The other way round: id 4000 matches nothing, but the MAC alone finds the device.
    EXPECT_EQ(m_pcCore->pcGetRemoteTargetDevice(d.m_ucMAC, 4000), &d);
}

TEST_F(RemoteFileCommandsTest, TheAddControlMenuAndTheLogoGoThroughThePlatform)
{
    vRequest(CORE_METHOD_ADD_PAGE);
    // Only one choice is queued for two requests; the second menu finds none and adds nothing.
    m_cPlatform.vQueueMenuChoice(64);
    vRequest(CORE_METHOD_ADD_ITEM);
    vRequest(CORE_METHOD_ADD_ITEM); // dismissed
    EXPECT_EQ(m_cPlatform.vecMenuTitles(), (std::vector<std::string>{"Contextual Menu", "Contextual Menu"}));
    ASSERT_EQ(page(0).m_vecItems.size(), 1u);
    EXPECT_EQ(page(0).m_vecItems[0]->m_strName, "Gain Change");

    // A logo over 50 kB is refused and the logo stays as it was.
    const std::filesystem::path cBig = m_cPlatform.cGetRoot() / "big.png";
    {
        std::FILE* f = std::fopen(cBig.string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // 50 kB is 50 × 1024 = 51200 bytes, so this file is one byte too large. Its content is no
        // image, but the size alone must get it refused.
        const std::vector<char> vecBytes(51201, 'x');
        std::fwrite(vecBytes.data(), 1, vecBytes.size(), f);
        std::fclose(f);
    }
    // The file is written and closed before the request, so its full size is on disk when the core
    // looks at it.
    m_cPlatform.vQueueFileToOpen(cBig.wstring());
    vRequest(CORE_METHOD_REMOTE_FILE_LOGO);
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"Logo file cannot exceed 50kB"}));
    EXPECT_EQ(file().m_cLogo.m_ulSize, 0u);
}

TEST_F(RemoteFileCommandsTest, TheQueryReadsBackWhatTheRequestsChanged)
{
    vRequest(CORE_METHOD_ADD_USER);
    vRequest(CORE_METHOD_ADD_PAGE);
    vRequest(CORE_METHOD_RENAME_PAGE, 0, 0, "Lobby");
    m_pcCore->vAddControlToSelectedPage(64);
    vRequest(CORE_METHOD_GAIN_ITEM_MIN, 0, -2500);
    // The extra data name the page and then the user; the value 0 takes the access away that a new
    // page gives.
    vRequest(CORE_METHOD_PAGE_USER_ACCESS, 0, 0, "", 0, 0);
    const auto cAsk = [&](int32_t lMethod, int32_t lExData1 = 0, int32_t lExData2 = 0) {
        return m_pcCore->cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, lMethod, lExData1, lExData2});
    };
    EXPECT_EQ(cAsk(CORE_METHOD_GET_PAGE_NAME).strValue.sGetString(), "Lobby");
    EXPECT_EQ(cAsk(CORE_METHOD_GET_ITEM_TEXT).strValue.sGetString(), "Gain Change");
    // The limit is negative, so it is read from the signed field, the same one the request wrote.
    EXPECT_EQ(cAsk(CORE_METHOD_GAIN_ITEM_MIN).lValue, -2500);
    EXPECT_EQ(cAsk(CORE_METHOD_PAGE_USER_ACCESS, 0, 0).ulValue, 0u);
    vRequest(CORE_METHOD_PAGE_USER_ACCESS, 1, 0, "", 0, 0);
    EXPECT_EQ(cAsk(CORE_METHOD_PAGE_USER_ACCESS, 0, 0).ulValue, 1u);
    // A user bit past the ten a file can hold, or of no page, is not set.
    for (int32_t lUser : {10, 16, 31, -1})
        vRequest(CORE_METHOD_PAGE_USER_ACCESS, 1, 0, "", 0, lUser);
    // Page 5 does not exist, so user 1's bit must not land on the selected page instead.
    vRequest(CORE_METHOD_PAGE_USER_ACCESS, 1, 0, "", 5, 1);
    // Only user 0's bit is left, which shows that none of the five requests above changed the
    // word.
    EXPECT_EQ(page(0).m_lUserAccess, 1);
}
