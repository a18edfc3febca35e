// The touch remote device: queue rule, lock, go-online sync in both directions, the replies that
// rebuild its model (bounded by their payloads and tables), the page-change relay and the system
// file's record.

#include "HB6TestSupport.h"
#include "MatchedReplyTestUtil.h"

#include "devices/remotes/HB6PresetRecallItemData.h"
#include "model/RemoteFileUser.h"
#include "support/LockWaitProbe.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

using namespace hb6test;

namespace
{

class HB6Device : public HB6Fixture
{
};

Bytes vecInfoReply(int32_t lModel, const std::string& strName, uint32_t ulFirmware)
{
    Bytes v;
    vI32(v, lModel);
    vI32(v, 0);
    vText(v, strName, 50);
    vZeros(v, 2);
    vZeros(v, 8); // MAC and its tail
    vU32(v, ulFirmware);
    vZeros(v, 116 + 8 - v.size());
    v[8 + 109] = 24; // prefix length
    return v;
}

} // namespace

TEST_F(HB6Device, RepeatsGoUnlessKept)
{
    vecTake();
    m_pcDevice->vSendUserInfoUpdateMessage();
    m_pcDevice->vSendDisplaySettingsMessage();
    m_pcDevice->vSendUserInfoUpdateMessage();
    m_pcDevice->m_cSettings.m_ulOrientation = 1;
    m_pcDevice->vSendDisplaySettingsMessage();
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].lMethod, 165);
    EXPECT_EQ(q[1].lMethod, 165);
    EXPECT_EQ(q[2].lMethod, 138);
    EXPECT_EQ(ulAt(q[2].payload.data(), 8), 1u);
}

TEST_F(HB6Device, UnlockKeepsTheHighHalf)
{
    vecTake();
    m_pcDevice->vLockDevice(0x00021234);
    EXPECT_TRUE(m_pcDevice->bIsLocked());
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 131);
    EXPECT_EQ(q[0].payload, (Bytes{0x34, 0x12, 0x02, 0x00}));
    m_pcDevice->vUnlockDevice();
    EXPECT_FALSE(m_pcDevice->bIsLocked());
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulLockWord, 0x00020000u);
    q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload, (Bytes{0x00, 0x00, 0x02, 0x00}));
}

TEST_F(HB6Device, SyncInBothDirections)
{
    vecTake();
    m_pcDevice->vSyncSettings(0);
    std::vector<CQueued> q = vecTake();
    std::vector<int32_t> methods;
    for (const CQueued& c : q)
        methods.push_back(c.lMethod);
    std::vector<int32_t> expected = {104, 166, 168, 164, 118, 170};
    expected.insert(expected.end(), 10, 172);
    EXPECT_EQ(methods, expected);
    for (size_t i = 0; i < q.size(); ++i)
        EXPECT_EQ(q[i].payload, (Bytes{uint8_t(i < 6 ? 0 : i - 6), 0, 0, 0})) << i;

    m_pcDevice->m_apcUsers[0] = std::make_unique<CRemoteFileUser>("Ann", 123456, 0);
    // Three used rows naming slots 7, 2 and 40, in that order.
    m_pcDevice->m_aulPageTable[0] = 0x07000101;
    m_pcDevice->m_aulPageTable[1] = 0x02000102;
    m_pcDevice->m_aulPageTable[2] = 0x28000103;
    m_pcDevice->m_apcPanes[7] = pcCreateHB6Item(1);
    m_pcDevice->m_apcPanes[2] = pcCreateHB6Item(2);
    m_pcDevice->m_apcPanes[40] = pcCreateHB6Item(3);
    m_pcDevice->vSyncSettings(1);
    q = vecTake();
    methods.clear();
    std::vector<uint32_t> paneSlots;
    for (const CQueued& c : q)
    {
        methods.push_back(c.lMethod);
        if (c.lMethod == 114)
            paneSlots.push_back(ulAt(c.payload.data(), 4));
    }
    expected = {138, 113, 165, 114, 114, 114, 163};
    expected.insert(expected.end(), 10, 173);
    expected.push_back(171);
    expected.push_back(166);
    EXPECT_EQ(methods, expected);
    EXPECT_EQ(paneSlots, (std::vector<uint32_t>{7, 2, 40}));
    // Three used rows: 18 replies expected; the clock request is not counted.
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsExpected, 18u);
    for (int32_t lMethod : expected)
        if (lMethod != 166)
            vReply(lMethod, Bytes(4, 0));
    vReply(138, Bytes(4, 0)); // beyond the count: nothing
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsReceived, 18u);

    // What is above the 1500-byte message (a file may hold it) is not sent and not waited for: a
    // pane of 150 presets (64 + 4 + 1500 bytes), a timed preset of 143 (72 + 1430 bytes), and a
    // row whose pane is missing. The answers to what went complete the send.
    auto* pcBig = static_cast<CHB6PresetRecallItemData*>(m_pcDevice->m_apcPanes[7].get());
    pcBig->m_vecTargets.resize(150);
    m_pcDevice->m_acTimedPresets[4].m_vecTargets.resize(143);
    m_pcDevice->m_aulPageTable[3] = 0x30000104; // slot 48 holds no pane
    m_pcDevice->vSyncSettings(1);
    q = vecTake();
    methods.clear();
    for (const CQueued& c : q)
        methods.push_back(c.lMethod);
    expected = {138, 113, 165, 114, 114, 163};
    expected.insert(expected.end(), 9, 173);
    expected.push_back(171);
    expected.push_back(166);
    EXPECT_EQ(methods, expected);
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsExpected, 16u);
    for (int32_t lMethod : expected)
        if (lMethod != 166)
            vReply(lMethod, Bytes(4, 0));
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsReceived, m_pcDevice->m_ulNetSectionsExpected);
}

TEST_F(HB6Device, NameAndUserMessagesCutTheirTexts)
{
    vecTake();
    m_pcDevice->m_strName = CXPString(std::string(60, 'N'));
    m_pcDevice->vSendDeviceNameMessage();
    m_pcDevice->m_apcUsers[0] = std::make_unique<CRemoteFileUser>(std::string(40, 'u'), 654321, 0);
    m_pcDevice->m_apcUsers[1] = std::make_unique<CRemoteFileUser>("Bo", 7, 0);
    m_pcDevice->vSendUserInfoUpdateMessage();
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 2u);
    Bytes name;
    vU32(name, 50);
    vText(name, std::string(49, 'N'), 50);
    EXPECT_EQ(q[0].payload, name);
    Bytes users;
    vU32(users, 364);
    vU32(users, 2);
    vText(users, std::string(31, 'u'), 32);
    vI32(users, 654321);
    vText(users, "Bo", 32);
    vI32(users, 7);
    vZeros(users, 8 * 36);
    EXPECT_EQ(q[1].payload, users);
    EXPECT_TRUE(q[1].bNoRepeatCheck);
    EXPECT_EQ(q[1].lTimeout, 200);
}

TEST_F(HB6Device, DeviceInfoReply)
{
    m_pcDevice->m_strIPAddress = CXPString("10.1.2.3");
    vReply(104, vecInfoReply(405, "Foyer", 10413002));
    EXPECT_EQ(m_pcDevice->m_strName.sGetString(), "Foyer");
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 10413002u);
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_aucIPAddress[3], 3);
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_ucPrefixLength, 16); // not static: 16

    // Cut short: refused whole. Another model: nothing copied.
    Bytes shortReply = vecInfoReply(405, "Short", 1);
    shortReply.pop_back();
    vReply(104, shortReply);
    vReply(104, vecInfoReply(406, "Other", 2));
    EXPECT_EQ(m_pcDevice->m_strName.sGetString(), "Foyer");
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 10413002u);
}

// A reply the link matched to the request in flight by its header. A reply cut short for what was
// asked, or one that names another pane or timed preset than the one asked for (a late second answer
// to an earlier request sent again), leaves the request in flight; the remote's return code, an empty
// slot and the whole answer end it.
TEST_F(HB6Device, RepliesThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    const auto vecSlot = [](int32_t lWord, size_t nAfter)
    {
        Bytes v;
        vI32(v, lWord);
        vZeros(v, nAfter);
        return v;
    };
    const Bytes info = vecInfoReply(405, "Foyer", 10413002);
    vExpectMatchedReplies(*m_pcDevice,
                          {
                              {"device information cut short", 104, 0, vecCutTo(info, info.size() - 1), true},
                              {"device information whole", 104, 0, info, false},
                              {"page table cut short", 118, 0, Bytes{1}, true},
                              {"page table rows beyond the payload", 118, 0, vecSlot(3, 4), true},
                              {"pane 2 while pane 3 is asked for", 120, 3, vecSlot(2, 76), true},
                              {"pane 3 cut short in its header", 120, 3, vecSlot(3, 30), true},
                              {"pane 3, an empty slot", 120, 3, vecSlot(3, 76), false},
                              {"the return code -1 to a pane", 120, 3, vecSlot(-1, 0), false},
                              {"timed preset 1 while 2 is asked for", 172, 2, vecSlot(1, 68), true},
                              {"timed preset 2", 172, 2, vecSlot(2, 68), false},
                          },
                          [this] { vecTake(); });
}

TEST_F(HB6Device, UsersReadBackBoundedByPayloadAndTable)
{
    Bytes v;
    vI32(v, 2);
    vText(v, std::string(32, 'x'), 32); // no zero in the field
    vI32(v, 111111);
    vText(v, "Cy", 32);
    vI32(v, 222222);
    m_pcDevice->m_apcUsers[5] = std::make_unique<CRemoteFileUser>("Old", 1, 0);
    vReply(164, v);
    ASSERT_TRUE(m_pcDevice->m_apcUsers[0]);
    EXPECT_EQ(m_pcDevice->m_apcUsers[0]->m_strName, std::string(32, 'x'));
    EXPECT_EQ(m_pcDevice->m_apcUsers[1]->m_lPIN, 222222);
    EXPECT_FALSE(m_pcDevice->m_apcUsers[5]);

    // A count beyond the entries that arrived, or beyond ten users: nothing changes.
    for (int32_t lCount : {3, 11, -1})
    {
        Bytes bad = v;
        bad[0] = uint8_t(lCount);
        bad[3] = lCount < 0 ? 0xFF : 0;
        vReply(164, bad);
        EXPECT_EQ(m_pcDevice->m_apcUsers[1]->m_strName, "Cy") << lCount;
    }
}

TEST_F(HB6Device, ClockOffsetAndUnreadableDates)
{
    std::tm sNow{};
    sNow.tm_year = 2026 - 1900;
    sNow.tm_mon = 2;
    sNow.tm_mday = 1;
    sNow.tm_hour = 12;
    sNow.tm_isdst = -1;
    const int64_t llNow = static_cast<int64_t>(std::mktime(&sNow));
    EXPECT_EQ(nHB6ClockOffset(2026, 3, 1, 11, 59, 30, llNow), 30);
    EXPECT_EQ(nHB6ClockOffset(2024, 2, 30, 0, 0, 0, llNow), HB6_CLOCK_UNREAD);
    EXPECT_EQ(nHB6ClockOffset(2024, 2, 29, 24, 0, 0, llNow), HB6_CLOCK_UNREAD);
    EXPECT_EQ(nHB6ClockOffset(2024, 13, 1, 0, 0, 0, llNow), HB6_CLOCK_UNREAD);

    Bytes v;
    vI32(v, 2024);
    for (uint8_t b : {2, 30, 1, 2, 3})
        vU8(v, b);
    vReply(166, v);
    EXPECT_EQ(m_pcDevice->m_nClockOffset, HB6_CLOCK_UNREAD);
}

TEST_F(HB6Device, PageTableReadBackReplacesTheRows)
{
    m_pcDevice->m_aulPageTable[0] = 0x02000102;
    m_pcDevice->m_aulPageTable[1] = 0x03000103;
    m_pcDevice->m_aulPageTable[2] = 0x04000104;
    m_pcDevice->m_nSelectedRow = 5;
    vecTake();
    Bytes v;
    vI32(v, 4);
    vU32(v, 0x01000101); // slot 1, type 1
    vU32(v, 0);          // unused
    vU32(v, 0x64000101); // slot 100: not taken
    vU32(v, 0x05000109); // type 9: not taken
    vReply(118, v);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[0], 0x01000101u);
    for (uint32_t r = 1; r < HB6_MAX_PANES; ++r)
        EXPECT_EQ(m_pcDevice->m_aulPageTable[r], 0u) << r; // the stale rows are gone
    EXPECT_EQ(m_pcDevice->ulGetUsedRowCount(), 1u);
    EXPECT_EQ(m_pcDevice->m_nSelectedRow, 0);
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 120);
    EXPECT_EQ(q[0].payload, (Bytes{1, 0, 0, 0}));
    EXPECT_TRUE(q[0].bNoRepeatCheck);

    // More rows than the table or than arrived: refused whole.
    Bytes tooMany;
    vI32(tooMany, 101);
    vZeros(tooMany, 404);
    vReply(118, tooMany);
    Bytes cut;
    vI32(cut, 2);
    vU32(cut, 0x07000101);
    vReply(118, cut);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[0], 0x01000101u);

    // A remote without pages: no row and no pane is left, nothing is asked, no page is selected.
    m_pcDevice->m_apcPanes[1] = pcCreateHB6Item(1);
    vecTake();
    vReply(118, Bytes(4, 0));
    EXPECT_EQ(m_pcDevice->m_nSelectedRow, -1);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[0], 0u);
    EXPECT_EQ(m_pcDevice->ulGetUsedRowCount(), 0u);
    EXPECT_FALSE(m_pcDevice->m_apcPanes[1]);
    EXPECT_TRUE(vecTake().empty());
    // A negative count is no table: nothing changes.
    m_pcDevice->m_aulPageTable[0] = 0x01000101;
    m_pcDevice->m_apcPanes[1] = pcCreateHB6Item(1);
    m_pcDevice->m_nSelectedRow = 0;
    Bytes negative;
    vI32(negative, -1);
    vReply(118, negative);
    EXPECT_EQ(m_pcDevice->m_aulPageTable[0], 0x01000101u);
    EXPECT_TRUE(m_pcDevice->m_apcPanes[1]);
    EXPECT_EQ(m_pcDevice->m_nSelectedRow, 0);
}

TEST_F(HB6Device, FirmwareCompatibilityFollowsTheGFPanes)
{
    EXPECT_TRUE(m_pcDevice->bSettingsCompatibleWithFirmware(0));
    m_pcDevice->m_aulPageTable[0] = 0x00000101;
    m_pcDevice->m_aulPageTable[1] = 0x01000108;
    EXPECT_FALSE(m_pcDevice->bSettingsCompatibleWithFirmware(100413));
    EXPECT_FALSE(m_pcDevice->bSettingsCompatibleWithFirmware(0));
    EXPECT_TRUE(m_pcDevice->bSettingsCompatibleWithFirmware(100414));
}

// The touch remote's images carry the bit-reversed header: the firmware window and the batch
// update check them that way, and refuse the image of a unit that answers otherwise.
TEST_F(HB6Device, FirmwareImagesAreBitReversedAndAnUpdateIsKept)
{
    EXPECT_TRUE(m_pcDevice->bFirmwareHeaderBitReversed());
    EXPECT_FALSE(m_pcDevice->bFirmwareHeaderPlain());

    m_pcCore->m_cLatestFirmware[HB6_FIRMWARE_SLOT].ulVersion = 10100000;
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 10000000;
    EXPECT_TRUE(m_pcDevice->bIsFirmwareUpdateAvailable());
    // The remote's settings reply writes the version on the comms thread under the link's lock.
    const CLockWaitResult r =
        cRunWhileLockHeld(m_pcDevice->m_cCommsMutex, [&] { m_pcDevice->vSetFirmwareUpdated(); });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 10100000u);
    EXPECT_FALSE(m_pcDevice->bIsFirmwareUpdateAvailable());
}

TEST_F(HB6Device, AnUnreadableFirmwareImageStartsNothing)
{
    vecTake();
    EXPECT_FALSE(m_pcDevice->bStartFirmwareUpgrade(L"/nonexistent/HB6_1.2.3.4.bin"));
    EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading);
    EXPECT_TRUE(vecTake().empty());
}

TEST_F(HB6Device, SystemFileRecordReadsBack)
{
    m_pcDevice->m_cSettings.vSetName("Hall");
    m_pcDevice->m_cSettings.m_ulBezelColour = 0xFF00FF00;
    m_pcDevice->m_apcUsers[0] = std::make_unique<CRemoteFileUser>("Ann", 123456, 3);
    m_pcDevice->m_apcUsers[1] = std::make_unique<CRemoteFileUser>("Bo", 42, 0);
    const Bytes stored = vecStoredBytes(*m_pcDevice);

    CHB6Device cLoaded(m_pcCore.get(), 405, 32, CXPString("Other"));
    cLoaded.m_apcUsers[7] = std::make_unique<CRemoteFileUser>("Stale", 1, 0);
    CXPArchive ar(stored.data(), static_cast<int>(stored.size()));
    cLoaded.vSerialize(ar);
    CXPString strError;
    EXPECT_TRUE(cLoaded.bValidateLoadedSettings(strError));
    EXPECT_EQ(cLoaded.m_cSettings.strGetName(), "Hall");
    EXPECT_EQ(cLoaded.m_cSettings.m_ulBezelColour, 0xFF00FF00u);
    ASSERT_TRUE(cLoaded.m_apcUsers[1]);
    EXPECT_EQ(cLoaded.m_apcUsers[1]->m_strName, "Bo");
    EXPECT_EQ(cLoaded.m_apcUsers[0]->m_lPermissions, 3);
    EXPECT_FALSE(cLoaded.m_apcUsers[2]);
    EXPECT_FALSE(cLoaded.m_apcUsers[7]);
    EXPECT_EQ(vecStoredBytes(cLoaded).size(), stored.size());
}

TEST_F(HB6Device, SystemFileRecordWithTooManyUsersIsRefused)
{
    // Base record, version, settings record, then a user count of 11.
    Bytes body;
    vI32(body, 1);
    vI32(body, 4);
    for (char c : std::string("Wall"))
        vU8(body, uint8_t(c));
    vI32(body, 405);
    vI32(body, 1);
    CHB6DeviceSettings s;
    const Bytes record = vecStoredBody([&](CXPArchive& ar) { s.bSerialize(ar); });
    body.insert(body.end(), record.begin(), record.end());
    vI32(body, 11);
    vZeros(body, 64);
    CHB6Device cLoaded(m_pcCore.get(), 405, 33, CXPString("Other"));
    cLoaded.m_apcUsers[0] = std::make_unique<CRemoteFileUser>("Kept", 1, 0);
    CArchiveOverBody cLoad(body);
    cLoaded.vSerialize(cLoad.ar());
    CXPString strError;
    EXPECT_FALSE(cLoaded.bValidateLoadedSettings(strError));
    EXPECT_NE(strError.sGetString().find("User count out of range"), std::string::npos);
    ASSERT_TRUE(cLoaded.m_apcUsers[0]);
    EXPECT_EQ(cLoaded.m_apcUsers[0]->m_strName, "Kept");
}

// The tile and the panel ask on the main thread, while they paint, whether the panes' devices are
// there; the comms thread meanwhile replaces panes from the remote's replies, holding the core's
// lock and then the link's as every reply handler does. The question takes the same locks, so it
// never walks a pane that a reply has just deleted.
TEST_F(HB6Device, AvailabilityIsAskedUnderTheLocksTheRepliesHold)
{
    const auto pcPane = []
    {
        auto pc = std::make_unique<CHB6PresetRecallItemData>("Stage", 0);
        for (uint8_t m = 1; m <= 3; ++m)
        {
            CRemotePresetTarget t;
            t.m_ucMAC[5] = m;
            t.m_lPresetIndex = m;
            pc->m_vecTargets.push_back(t);
        }
        return pc;
    };
    m_pcDevice->m_aulPageTable[0] = 0x00000101; // slot 0, a preset recall pane
    m_pcDevice->m_apcPanes[0] = pcPane();

    std::atomic<bool> bDone{false};
    std::thread cComms(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                std::lock_guard<std::recursive_mutex> cCore(m_pcCore->m_cMutex);
                std::lock_guard<std::recursive_mutex> cLink(m_pcDevice->m_cCommsMutex);
                m_pcDevice->m_apcPanes[0] = pcPane();
            }
            bDone = true;
        });
    uint32_t ulAsked = 0;
    while (!bDone)
    {
        m_pcDevice->bAllPaneDevicesAvailable();
        m_pcDevice->bPaneDevicesAvailable(0);
        ++ulAsked;
    }
    cComms.join();
    EXPECT_GT(ulAsked, 0u);
}
