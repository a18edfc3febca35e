// A touch remote's pages end to end inside a private network namespace: panes of every kind, the
// page table, users and timed presets edited in the program reach an emulated remote page by page
// when the program sends its model, and a fetch of the remote reads them back equal, byte for byte
// in the messages they travel in.

#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6IPCommandItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "families/remotes/HB6FamilyHandler.h"
#include "model/RemoteFileUser.h"
#include "engine/devices/families/GoOnlineContract.h"
#include "support/FamilyNetRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// Sends a set of edited pages to an emulated remote, checks what the unit stored, then empties the
// model and fetches everything back. One function fills a device model with known content and
// another turns a model into named byte messages, so each comparison is between encoded bytes and
// not between objects. Each step must settle before the next begins, and the model is touched
// under the device's comms mutex once it is live. The same content also serves the go-online
// contract, where it is planted in the unit before the program reads it.
const std::array<uint8_t, 6> kHB6SyncNetMac = {0x00, 0x1D, 0xC1, 0x71, 0x00, 0x01};

// The last MAC byte tells the target devices apart and the words count up from the base, so a
// swapped or shifted word changes the encoded bytes: base 201 gives 201 to 205.
CRemoteParamTarget cHB6NetTarget(uint8_t ucDevice, int32_t lBase)
{
    CRemoteParamTarget t;
    const uint8_t aucMAC[6] = {0x00, 0x50, 0xC2, 0x10, 0x00, ucDevice};
    std::copy(aucMAC, aucMAC + 6, t.m_ucMAC);
    for (int w = 0; w < 5; ++w)
        t.m_alWords[w] = lBase + w;
    return t;
}

// One pane of each of the eight kinds, in slots out of their row order.
void vEditHB6Pages(CHB6Device& d)
{
    auto pcPresets = std::make_unique<CHB6PresetRecallItemData>("Scenes", 0xFF204060);
    // Gives MAC endings 1, 2, 3 with preset indexes 0, 2, 4, so the two numbers differ in the
    // first and last target and cannot stand in for each other there.
    for (int i = 0; i < 3; ++i)
    {
        CRemotePresetTarget t;
        t.m_ucMAC[5] = uint8_t(i + 1);
        t.m_lPresetIndex = i * 2;
        pcPresets->m_vecTargets.push_back(t);
    }
    auto pcGain = std::make_unique<CHB6GainChangeItemData>("Level", 0xFF00FF00);
    pcGain->m_lMaxGain = 600;
    pcGain->m_lMinGain = -4000;
    pcGain->m_lIncrement = 100;
    pcGain->m_lDisplayOffset = 200;
    pcGain->m_lFlags = 2;
    pcGain->m_vecTargets = {cHB6NetTarget(1, 201), cHB6NetTarget(2, 301)};
    auto pcRouting = std::make_unique<CHB6RoutingChangeItemData>("Mutes", 0xFF0000FF);
    pcRouting->m_vecTargets = {cHB6NetTarget(3, 401)};
    auto pcSources = std::make_unique<CHB6SourceSelectItemData>("Sources", 0xFFFFFF00);
    CRemoteParamTarget cOut = cHB6NetTarget(1, 501);
    cOut.m_alWords[4] = 0; // the 22-byte form carries words 1 to 4
    pcSources->m_vecOutputs = {cOut};
    CRemoteSourceState cState;
    cState.m_strName = "Mic";
    cState.m_vecTargets = {cOut};
    pcSources->m_vecStates = {cState, CRemoteSourceState{"Line", {}}};
    auto pcIP = std::make_unique<CHB6IPCommandItemData>("Blinds", 0xFF808080);
    // Only the second button is filled; the others keep their defaults, so a button stored at the
    // wrong position shows.
    pcIP->m_acButtons[1].m_ucEnabled = 1;
    pcIP->m_acButtons[1].m_lPort = 4001;
    // The length has to match the three data bytes set below.
    pcIP->m_acButtons[1].m_lDataLength = 3;
    pcIP->m_acButtons[1].m_ucData[0] = 'U';
    pcIP->m_acButtons[1].m_ucData[1] = 'P';
    pcIP->m_acButtons[1].m_ucData[2] = '\r';
    auto pcKVXGain = std::make_unique<CHB6KVXGainChangeItemData>("Amps", 0xFF112233);
    // The first target stays at its defaults and only the second gets a mask, 0x5 being bits 0 and
    // 2, so the order of targets is tested too.
    pcKVXGain->m_vecTargets.resize(2);
    pcKVXGain->m_vecTargets[1].m_ulChannelMask = 0x5;
    auto pcKVXSources = std::make_unique<CHB6KVXSourceSelectItemData>("Amp inputs", 0xFF445566);
    pcKVXSources->m_vecStates.resize(1);
    pcKVXSources->m_vecStates[0].m_strName = "Analogue";
    pcKVXSources->m_vecStates[0].m_vecTargets.resize(1);
    pcKVXSources->m_vecStates[0].m_vecTargets[0].m_lChannel = 2;
    auto pcGF = std::make_unique<CHB6GFSeriesSourceSelectItemData>("GF", 0xFF778899);
    CRemoteSourceState cGFState;
    cGFState.m_strName = "Bar";
    cGFState.m_vecTargets = {cHB6NetTarget(4, 601)};
    pcGF->m_vecStates = {cGFState};

    // Slots are neither ascending nor adjacent, and they include 0 and 99, the ends of the 100
    // slots. Code that confuses a row's number with its slot fails.
    const int32_t alSlots[8] = {12, 3, 40, 0, 99, 7, 55, 21};
    std::unique_ptr<CHB6ItemData> apcPanes[8] = {
        std::move(pcPresets), std::move(pcGain),    std::move(pcRouting),    std::move(pcSources),
        std::move(pcIP),      std::move(pcKVXGain), std::move(pcKVXSources), std::move(pcGF)};
    for (int i = 0; i < 8; ++i)
    {
        // Read before the pane is moved into the device below, after which this pointer is null.
        const uint32_t ulType = static_cast<uint32_t>(apcPanes[i]->nGetType());
        // A row holds the slot in its top byte, a two-bit pattern from bit 8 up, and the pane type
        // in the low bits. Row 0 is slot 12 with pattern 0x3, giving 0x0C000300 plus the type; row
        // 1 is slot 3 with the pattern shifted once, giving 0x03000600 plus the type. Row 3 names
        // slot 0, so only its lower bits tell it from a zeroed row.
        d.m_aulPageTable[static_cast<size_t>(i)] =
            (static_cast<uint32_t>(alSlots[i]) << 24) | ((0x3u << (i % 3)) << 8) | ulType;
        d.m_apcPanes[static_cast<size_t>(alSlots[i])] = std::move(apcPanes[i]);
    }
    d.m_apcUsers[0] = std::make_unique<CRemoteFileUser>("Ann", 123456, 0);
    d.m_apcUsers[1] = std::make_unique<CRemoteFileUser>("Bo", 654321, 0);
    d.m_acTimedPresets[2].m_strName = "Opening";
    d.m_acTimedPresets[2].m_ucSchedule[0] = 0x3F;
    d.m_acTimedPresets[2].m_ucSchedule[1] = 8;
    d.m_acTimedPresets[2].m_vecTargets.resize(1);
    d.m_acTimedPresets[2].m_vecTargets[0].m_lPresetIndex = 4;
}

// The messages the model's pages, users and timed presets travel in: what must read back equal.
std::map<std::string, std::vector<uint8_t>> mapHB6Messages(CHB6Device& d)
{
    // For a live device the caller holds its comms mutex, since this walks panes, users and
    // presets without locking.
    std::map<std::string, std::vector<uint8_t>> m;
    // One buffer serves all the encodings; only the first n bytes are copied out each time, so
    // leftovers of a longer message never get into a shorter one.
    std::vector<uint8_t> v(1500);
    for (int32_t s = 0; s < 100; ++s)
        if (d.m_apcPanes[static_cast<size_t>(s)])
        {
            const size_t n = d.m_apcPanes[static_cast<size_t>(s)]->nEncode(s, v.data(), v.size());
            m["pane " + std::to_string(s)] = std::vector<uint8_t>(v.begin(), v.begin() + long(n));
        }
    // All ten are encoded, empty ones too, so a preset that turns up in the wrong row changes two
    // entries.
    for (int32_t r = 0; r < 10; ++r)
    {
        const size_t n = d.m_acTimedPresets[static_cast<size_t>(r)].nEncode(r, v.data(), v.size());
        m["timed preset " + std::to_string(r)] = std::vector<uint8_t>(v.begin(), v.begin() + long(n));
    }
    std::vector<uint8_t> rows;
    for (uint32_t w : d.m_aulPageTable)
        vAppendUInt32(rows, w);
    m["page table"] = rows;
    // Users have no encoder here, so their names and PINs are strung together in slot order. Empty
    // slots are skipped and add nothing.
    std::vector<uint8_t> users;
    for (const auto& pc : d.m_apcUsers)
        if (pc)
        {
            users.insert(users.end(), pc->m_strName.begin(), pc->m_strName.end());
            vAppendInt32(users, pc->m_lPIN);
        }
    m["users"] = users;
    return m;
}

// All four conditions are read under one lock, so they describe the same moment. The mutex is
// recursive, so a caller already holding it may call this.
bool bHB6Idle(CHB6Device& d)
{
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    return d.bIsConnected() && !d.m_bBulkLoad && d.nGetQueueLength() == 0 && !d.bHasMessageInFlight();
}

// Returns false when the time runs out. Call it without holding the comms mutex, or the exchange
// it waits for may be unable to proceed.
bool bHB6WaitSettled(CFamilyNetRig& rig, CHB6Device& d, std::chrono::milliseconds timeout)
{
    return bWaitUntil(
        [&]
        {
            // Found devices join the system only when this is called, so the wait keeps doing it.
            rig.m_pCore->vAddPendingDevices();
            if (!bHB6Idle(d))
                return false;
            // The queue can be empty for an instant between an answer and the request that follows
            // from it, so one idle look is not enough. The sleep is outside the lock, which leaves
            // the link free to carry on.
            std::this_thread::sleep_for(300ms);
            return bHB6Idle(d);
        },
        timeout);
}

// The parameter is the share of frames lost, 0.0 to 1.0.
class HB6SyncEndToEnd : public ::testing::TestWithParam<double>
{
};

// The go-online contract: a remote that already holds pages (the panes and the page table written by
// a model edited as in the test below) is read in get mode to the same pages.
struct CHB6GoOnlineContract
{
    using CRig = CFamilyNetRig;
    using CDevice = CHB6Device;
    // The remote's read asks for the panes its page table names as the table arrives: no total.
    static constexpr bool bReadHasNoCount = true;
    // The loss is left at the default of the units' settings; only the model, MAC, seed and
    // handler are chosen here.
    static std::unique_ptr<CRig> pcMakeRig()
    {
        SFamilyNetUnits cUnits;
        cUnits.lModel = 405;
        cUnits.aucMacBase = kHB6SyncNetMac;
        cUnits.ulSeed = 31;
        cUnits.pcHandler = std::make_shared<CHB6FamilyHandler>();
        return std::make_unique<CFamilyNetRig>(DEVICE_FAMILY_HB6, &pcCreateHB6Device, cUnits);
    }
    // Fills the unit without any network traffic: a scratch model is edited and encoded, and the
    // resulting bytes are placed in the unit's state. Only panes and the page table are planted,
    // not the users or timed presets.
    static void vPrepareUnit(CRig& rig)
    {
        // Serves only as a source of encoded pages and ends with this function, so the unit is
        // given copies of the bytes.
        CHB6Device cScratch(rig.m_pCore.get(), 405, 99, CXPString("Pages"));
        vEditHB6Pages(cScratch);
        std::map<int32_t, std::vector<uint8_t>> mapPanes;
        std::vector<uint8_t> v(1500);
        for (int32_t s = 0; s < 100; ++s)
            if (cScratch.m_apcPanes[static_cast<size_t>(s)])
            {
                const size_t n = cScratch.m_apcPanes[static_cast<size_t>(s)]->nEncode(s, v.data(), v.size());
                mapPanes[s] = std::vector<uint8_t>(v.begin(), v.begin() + long(n));
            }
        rig.m_pEmulator->vModifyDevice(0,
                                       [&](CEmulatedDevice& d)
                                       {
                                           CHB6UnitState* s = CHB6FamilyHandler::pcGetState(d);
                                           // A fatal assertion inside a lambda returns from the
                                           // lambda only; here it keeps the null pointer from
                                           // being used.
                                           ASSERT_NE(s, nullptr);
                                           s->aulPageTable = cScratch.m_aulPageTable;
                                           s->mapPanes = mapPanes;
                                       });
    }
    // Compares just what the preparation planted: the eight panes and the page table.
    static void vExpectSameAsUnit(CRig& rig, CDevice& d)
    {
        std::map<std::string, std::vector<uint8_t>> mapRead;
        {
            // Released before the emulator is inspected, so the device's mutex and the emulator's
            // lock are not held together.
            std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
            mapRead = mapHB6Messages(d);
        }
        rig.m_pEmulator->vInspectDevice(0,
                                        [&](const CEmulatedDevice& e)
                                        {
                                            const CHB6UnitState* s = CHB6FamilyHandler::pcGetState(e);
                                            ASSERT_NE(s, nullptr);
                                            // Without this count an empty map would pass, as the
                                            // loop below would have nothing to compare.
                                            ASSERT_EQ(s->mapPanes.size(), 8u);
                                            // Indexing the map with a missing name yields an empty
                                            // message, so a pane that was not read fails the
                                            // comparison instead of throwing.
                                            for (const auto& [lSlot, vecPane] : s->mapPanes)
                                                EXPECT_EQ(mapRead["pane " + std::to_string(lSlot)], vecPane)
                                                    << lSlot;
                                            std::vector<uint8_t> rows;
                                            for (uint32_t w : s->aulPageTable)
                                                vAppendUInt32(rows, w);
                                            EXPECT_EQ(mapRead["page table"], rows);
                                        });
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(HB6, FamilyGoOnline, CHB6GoOnlineContract);

// Runs once per loss rate. The rate is copied into the lambda, and the whole rig lives and dies
// inside the namespace.
TEST_P(HB6SyncEndToEnd, PagesReachTheRemoteAndReadBackEqual)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            SFamilyNetUnits cUnits;
            cUnits.lModel = 405;
            cUnits.aucMacBase = kHB6SyncNetMac;
            cUnits.ulSeed = 29;
            cUnits.dLoss = dLoss;
            cUnits.pcHandler = std::make_shared<CHB6FamilyHandler>();
            CFamilyNetRig rig(DEVICE_FAMILY_HB6, &pcCreateHB6Device, cUnits);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // Lost frames have to be sent again, so the run at 0.3 gets 90 seconds for each wait
            // instead of 20.
            const auto cWait = dLoss > 0.2 ? 90s : 20s;

            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CHB6Device* p = rig.pcWaitForDevice<CHB6Device>(cWait);
            ASSERT_NE(p, nullptr) << "no touch remote came online";
            // The edits must wait for this: a read still in progress could write the unit's old
            // settings over them.
            ASSERT_TRUE(bHB6WaitSettled(rig, *p, cWait)) << "the first read did not end";

            std::map<std::string, std::vector<uint8_t>> mapSent;
            {
                // Edit, snapshot and send request happen under one lock, so no incoming answer can
                // change the model between them and the snapshot is what gets sent.
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                vEditHB6Pages(*p);
                mapSent = mapHB6Messages(*p);
                // The argument picks the direction: 1 sends the model to the remote, 0 further
                // down fetches from it.
                p->vSyncSettings(1);
            }
            ASSERT_TRUE(bHB6WaitSettled(rig, *p, cWait)) << "the send did not end";

            // The remote holds each pane as it was sent, in its slot, and the rows in their order.
            rig.m_pEmulator->vInspectDevice(
                0,
                [&](const CEmulatedDevice& d)
                {
                    const CHB6UnitState* s = CHB6FamilyHandler::pcGetState(d);
                    ASSERT_NE(s, nullptr);
                    // Catches panes that never arrived, which the loop over the stored panes would
                    // not visit.
                    EXPECT_EQ(s->mapPanes.size(), 8u);
                    for (const auto& [lSlot, vecPane] : s->mapPanes)
                        EXPECT_EQ(vecPane, mapSent["pane " + std::to_string(lSlot)]) << lSlot;
                    std::vector<uint8_t> rows;
                    for (uint32_t w : s->aulPageTable)
                        vAppendUInt32(rows, w);
                    EXPECT_EQ(rows, mapSent["page table"]);
                });

            // The model forgotten, then read from the remote: equal to what was sent.
            {
                // Emptying the model and asking for the fetch share one lock, so nothing is
                // refilled in between. Without the emptying, the last comparison would succeed on
                // the old content even if the fetch brought nothing.
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                for (auto& pc : p->m_apcPanes)
                    pc.reset();
                for (auto& pc : p->m_apcUsers)
                    pc.reset();
                p->m_aulPageTable.fill(0);
                // The preset objects stay in place, so the fields that were edited are cleared one
                // by one.
                for (auto& c : p->m_acTimedPresets)
                {
                    c.m_vecTargets.clear();
                    c.m_strName.clear();
                    std::fill(std::begin(c.m_ucSchedule), std::end(c.m_ucSchedule), uint8_t(0));
                }
                p->vSyncSettings(0);
            }
            ASSERT_TRUE(bHB6WaitSettled(rig, *p, cWait)) << "the fetch did not end";
            std::map<std::string, std::vector<uint8_t>> mapRead;
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                mapRead = mapHB6Messages(*p);
            }
            // Goes through what was sent, including users and timed presets, which the look into
            // the unit above did not cover. Anything that did not come back reads as empty and
            // fails under its own name.
            for (const auto& [strWhat, vecSent] : mapSent)
                EXPECT_EQ(mapRead[strWhat], vecSent) << strWhat;
        });
}

// The names are spelled out because a test name may hold only letters, digits and underscores,
// which rules out the dot of 0.3.
INSTANTIATE_TEST_SUITE_P(Loss, HB6SyncEndToEnd, ::testing::Values(0.0, 0.3),
                         [](const ::testing::TestParamInfo<double>& i)
                         { return std::string(i.param > 0 ? "ThirtyPercentLost" : "NoneLost"); });
