// The RZ6 settings transfer: the block and record messages against bytes written out from the
// block table, the send queue of a send and of a fetch, the counts behind their progress, the
// device-level replies of the preset chain and of presets changed at the unit (each refused whole
// when it names too much or brings too little), and the device record in the system file.

#include "core/CommsMessage.h"
#include "core/DeviceLink.h"
#include "core/DeviceSettingsBlob.h"
#include "devices/common/DeviceInfoRecord.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6DevicePresets.h"
#include "devices/rz6/RZ6DeviceReplies.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "devices/rz6/RZ6SettingsBlocks.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"
#include "RZ6TestSupport.h"
#include "support/ByteConcat.h"
#include "support/HeadlessPlatformServices.h"
#include "support/PresetReportKeepTable.h"
#include "support/SectionChainKeepTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes vecWord(int32_t l)
{
    Bytes v(4);
    vPut32(v.data(), static_cast<uint32_t>(l));
    return v;
}
Bytes vecWords(std::initializer_list<int32_t> words)
{
    Bytes v;
    for (int32_t l : words)
        v = v + vecWord(l);
    return v;
}

struct SQueued
{
    int32_t lChannel;
    int32_t lObject;
    int32_t lMethod;
    Bytes payload;
    bool bNoRepeat;
    int32_t lWait;
};

class RZ6Transfer : public ::testing::Test
{
protected:
    RZ6Transfer() : m_pcDevice(std::make_unique<CRZ6Device>(nullptr, 301, 5, CXPString("Amp Rack"))) {}

    CRZ6Device& d() { return *m_pcDevice; }

    // Takes what is queued out of the queue.
    std::vector<SQueued> vecDrain()
    {
        std::vector<SQueued> v;
        std::lock_guard<std::mutex> lock(d().m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : d().m_pcLink->m_vecQueue)
        {
            const uint8_t* pch = p->pchGetPayload();
            v.push_back({p->m_lChannel, p->m_lObject, p->m_ulMethod, Bytes(pch, pch + p->m_ulLength),
                         p->m_bNoRepeatCheck, p->m_ulTimeout});
            delete p;
        }
        d().m_pcLink->m_vecQueue.clear();
        return v;
    }
    static std::vector<int32_t> vecMethods(const std::vector<SQueued>& v)
    {
        std::vector<int32_t> m;
        for (const SQueued& s : v)
            m.push_back(s.lMethod);
        return m;
    }
    void vReply(int32_t lMethod, const Bytes& payload)
    {
        d().vHandleDeviceMessage(lMethod, static_cast<uint32_t>(payload.size()), payload.data());
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CRZ6Device> m_pcDevice;
};

// ---- Blocks and records, byte for byte

TEST_F(RZ6Transfer, BlockSizesFollowTheTable)
{
    EXPECT_EQ(CRZ6SettingsBlocks::ulGetBlockSize(0), 4u * (16 + 24 + 3 * 44));
    EXPECT_EQ(CRZ6SettingsBlocks::ulGetBlockSize(1), 4u * (8 * 16 + 8 + 116));
    EXPECT_EQ(CRZ6SettingsBlocks::ulGetBlockSize(2), 32u * 16 + 12 * 12);
    EXPECT_EQ(CRZ6SettingsBlocks::ulGetBlockSize(3), 4u * (16 * 16 + 8 + 8 + 16 + 28));
    EXPECT_EQ(CRZ6SettingsBlocks::ulGetBlockSize(4), CRZ6SettingsBlocks::ulGetBlockSize(3));
    EXPECT_EQ(CRZ6SettingsBlocks::ulGetBlockSize(5), 0u);
}

TEST_F(RZ6Transfer, MatrixBlockHoldsTheGainsByOutputThenTheDelays)
{
    CRZ6ProcObjSet& s = d().m_cCurrentProcObjs;
    CGainObj& g = s.m_cMatrixGain[1 * RZ6_NUM_OUTPUTS + 0]; // input B into output 1
    g.m_lGain = -600;
    g.m_lExtraLevel1 = 0;
    g.m_lExtraLevel2 = 0;
    g.m_ucFlags = 1;
    g.m_ucLockByte = 0x80;
    s.m_cDelay[0].m_ulDelay = 1000;
    s.m_cDelay[0].m_ulSecondDelay = 0;
    s.m_cDelay[0].m_ucLockByte = 1;

    std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(0, 2));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->m_ulMethod, 126);
    EXPECT_EQ(pc->m_ulLength, 12 + 656);
    EXPECT_TRUE(pc->m_bNoRepeatCheck);
    EXPECT_EQ(pc->m_ulTimeout, 60);
    const uint8_t* p = pc->pchGetPayload();
    EXPECT_EQ(Bytes(p, p + 12), (Bytes{0, 0, 0, 0, 2, 0, 0, 0, 0x90, 0x02, 0, 0}));
    // Object 1 of the block: output 1's gain from input B.
    EXPECT_EQ(Bytes(p + 12 + 16, p + 12 + 32),
              (Bytes{0xA8, 0xFD, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x80, 0, 0}));
    // The delays follow the 32 gains: channel 0's.
    EXPECT_EQ(Bytes(p + 12 + 512, p + 12 + 524), (Bytes{0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0}));
}

TEST_F(RZ6Transfer, OutputBlockPutsEachOutputsCrossoversGainAndLimiterBehindItsBands)
{
    CRZ6ProcObjSet& s = d().m_acPresetProcObjs[6];
    s.m_cOutputHighPass[5].m_ulFrequency = 80000;
    s.m_cChannelGain[RZ6_NUM_INPUTS + 5].m_lGain = -300;
    d().m_abPresetUsed[6] = 1;
    std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(7, 4));
    ASSERT_TRUE(pc);
    const uint8_t* p = pc->pchGetPayload();
    EXPECT_EQ(Bytes(p, p + 8), (Bytes{7, 0, 0, 0, 4, 0, 0, 0}));
    // Output 6 is the second of block 4: 316 bytes per output; its high-pass after its 16 bands.
    const uint8_t* pcOut = p + 12 + 316;
    EXPECT_EQ(Bytes(pcOut + 256, pcOut + 260), (Bytes{0x80, 0x38, 0x01, 0x00}));
    EXPECT_EQ(Bytes(pcOut + 272, pcOut + 276), (Bytes{0xD4, 0xFE, 0xFF, 0xFF}));
    // Neither another block nor another image.
    EXPECT_EQ(std::unique_ptr<CCommsMessage>(d().cGetSync().pcBuildSectionMessage(101, 0)), nullptr);
    EXPECT_EQ(std::unique_ptr<CCommsMessage>(d().cGetSync().pcBuildSectionMessage(0, 5)), nullptr);
}

TEST_F(RZ6Transfer, RecordMessageCarriesVersionThreeForFirmwareThatTakesLocks)
{
    struct Row
    {
        uint32_t ulFirmware;
        uint8_t ucSent;
    };
    for (const Row& r : {Row{0, 3}, Row{100121, 3}, Row{100000, 1}})
    {
        d().m_cInfo.ulFirmwareVersion = r.ulFirmware;
        d().m_acPresetMemoryInfo[2].ucMemVersion = 1;
        std::unique_ptr<CCommsMessage> pc(
            d().cGetSync().pcBuildSectionMessage(3, CSectionTransfer::RECORD_BLOCK));
        ASSERT_TRUE(pc);
        EXPECT_EQ(pc->m_ulMethod, 125);
        EXPECT_EQ(pc->m_ulLength, 264);
        const uint8_t* p = pc->pchGetPayload();
        EXPECT_EQ(Bytes(p, p + 8), (Bytes{3, 0, 0, 0, 0, 1, 0, 0}));
        EXPECT_EQ(p[8 + 224], r.ucSent) << r.ulFirmware;
        // The device's own record changes with the message.
        EXPECT_EQ(d().m_acPresetMemoryInfo[2].ucMemVersion, r.ucSent) << r.ulFirmware;
    }
}

TEST_F(RZ6Transfer, DeviceNameIsCutToFortyNineCharacters)
{
    d().m_strName = CXPString(std::string(60, 'n'));
    d().cGetSync().vSendDeviceName();
    const std::vector<SQueued> q = vecDrain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 113);
    EXPECT_EQ(q[0].lWait, 50);
    EXPECT_EQ(q[0].payload, vecWord(50) + Bytes(49, 'n') + Bytes(1, 0));
}

TEST_F(RZ6Transfer, ADeviceWithALinkContextWaitsLongerForItsReplies)
{
    struct SRow
    {
        int32_t lMethod;
        int32_t lWait;
        int32_t lLinkedWait;
    };
    const SRow rows[] = {{113, 50, 100},  {122, 50, 100},  {127, 50, 100},
                         {114, 200, 300}, {115, 200, 400}, {116, 100, 250}};
    const int iContext = 0;
    for (const bool bLinked : {false, true})
    {
        SCOPED_TRACE(bLinked ? "with a link context" : "without one");
        d().m_pLinkContext = bLinked ? &iContext : nullptr;
        d().m_abPresetUsed[2] = 1;
        d().cGetSync().vSendDeviceName();
        d().vSendChannelNamesAndLinks();
        d().cGetPresets().vStore(2, false);
        d().cGetPresets().vRecall(2);
        d().cGetPresets().vDelete(2);
        const std::vector<SQueued> q = vecDrain();
        for (const SRow& r : rows)
        {
            const auto it =
                std::find_if(q.begin(), q.end(), [&](const SQueued& m) { return m.lMethod == r.lMethod; });
            ASSERT_NE(it, q.end()) << r.lMethod;
            EXPECT_EQ(it->lWait, bLinked ? r.lLinkedWait : r.lWait) << r.lMethod;
        }
    }
    d().m_pLinkContext = nullptr;
}

// ---- Going online

TEST_F(RZ6Transfer, SendQueuesTheCurrentSettingsThenEachUsedPreset)
{
    d().vSyncSettings(1);
    EXPECT_EQ(d().m_ulNetSectionsExpected, 5u);
    EXPECT_EQ(vecMethods(vecDrain()), (std::vector<int32_t>{113, 125, 126, 126, 126, 126, 126, 104, 124}));

    d().m_abPresetUsed[41] = 1;
    d().vSyncSettings(1);
    EXPECT_EQ(d().m_ulNetSectionsExpected, 10u);
    const std::vector<SQueued> q = vecDrain();
    ASSERT_EQ(q.size(), 15u);
    // The preset goes last, as preset number 42, blocks 0, 1, 3, 4, 2.
    EXPECT_EQ(q[9].lMethod, 125);
    EXPECT_EQ(q[9].payload[0], 42);
    std::vector<int32_t> vecBlocks;
    for (size_t k = 10; k < 15; ++k)
        vecBlocks.push_back(q[k].payload[4]);
    EXPECT_EQ(vecBlocks, (std::vector<int32_t>{0, 1, 3, 4, 2}));
}

TEST_F(RZ6Transfer, SendCarriesEachImagesFIRConfigurationAndCountsItsBlocksAndNames)
{
    // Firmware that takes FIR: the current settings in mode 3 on outputs 1 and 2 (2 x 4 blocks), a
    // preset without FIR (the empty configuration, not counted).
    d().m_cInfo.ulFirmwareVersion = 100170;
    d().m_cCurrentMemoryInfo.ucFIRMode = 3;
    d().m_cCurrentMemoryInfo.ucFIRChannelMask = 0x03;
    d().m_abPresetUsed[6] = 1;
    d().vSyncSettings(1);
    EXPECT_EQ(d().m_ulNetSectionsExpected, 1024u * 2 / 256 + 6 + 5);
    const std::vector<SQueued> q = vecDrain();
    std::vector<int32_t> vecExpected = {113, 125, 126, 126, 126, 126, 126};
    vecExpected.insert(vecExpected.end(), 8, 147);
    for (int32_t m : {150, 146, 104, 124, 125, 126, 126, 126, 126, 126, 146})
        vecExpected.push_back(m);
    EXPECT_EQ(vecMethods(q), vecExpected);
    ASSERT_EQ(q.size(), vecExpected.size());
    EXPECT_EQ(q.back().payload, vecWord(7) + Bytes(22, 0)) << "preset 7's empty configuration";

    // Firmware that takes no FIR is sent none, and the total leaves it out.
    d().m_cInfo.ulFirmwareVersion = 100169;
    d().vSyncSettings(1);
    EXPECT_EQ(d().m_ulNetSectionsExpected, 10u);
    for (const SQueued& m : vecDrain())
        EXPECT_TRUE(m.lMethod < 146 || m.lMethod > 150) << m.lMethod;
}

TEST_F(RZ6Transfer, LockedSettingsAreNotSentToOldFirmwareWhichIsReadInstead)
{
    d().m_cInfo.ulFirmwareVersion = 100120;
    d().m_cCurrentProcObjs.m_cLimiter[2].m_ucLockByte = 1;
    d().vSyncSettings(1);
    const std::vector<int32_t> m = vecMethods(vecDrain());
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.front(), 104);
    EXPECT_EQ(m.back(), 118);
    EXPECT_EQ(std::count(m.begin(), m.end(), 126), 0);
}

TEST_F(RZ6Transfer, FetchAsksInformationRecordChannelsThenTheUsedTable)
{
    d().m_cInfo.ulFirmwareVersion = 100234;
    d().vSyncSettings(0);
    std::vector<SQueued> q = vecDrain();
    ASSERT_EQ(q.size(), 15u);
    EXPECT_EQ(q[0].lMethod, 104);
    EXPECT_EQ(q[1].lMethod, 119);
    EXPECT_EQ(q[1].payload, vecWord(0));
    for (int32_t c = 0; c < 12; ++c)
    {
        EXPECT_EQ(q[2 + c].lChannel, c);
        EXPECT_EQ(q[2 + c].lObject, -1);
        EXPECT_EQ(q[2 + c].lMethod, 104);
    }
    EXPECT_EQ(q[14].lMethod, 118);

    d().m_cInfo.ulFirmwareVersion = 100235; // reports its network settings
    d().vSyncSettings(0);
    q = vecDrain();
    ASSERT_EQ(q.size(), 16u);
    EXPECT_EQ(q[1].lMethod, 241);
}

// ---- Replies of the preset chain

TEST_F(RZ6Transfer, UsedTableStartsTheLoadAndEachRecordAsksItsBlocks)
{
    Bytes table = vecWord(100) + Bytes(100, 0);
    table[4 + 6] = 1;
    table[4 + 60] = 1;
    vReply(118, table);
    EXPECT_TRUE(d().m_bBulkLoad);
    EXPECT_EQ(d().m_ulLoadExpected, 10u);
    std::vector<SQueued> q = vecDrain();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].payload, vecWord(7));
    EXPECT_EQ(q[1].payload, vecWord(61));

    vReply(119, vecWords({7, 256}) + Bytes(256, 0x41));
    EXPECT_EQ(d().m_acPresetMemoryInfo[6].chName[0], 0x41);
    q = vecDrain();
    ASSERT_EQ(q.size(), 5u);
    const int32_t alBlocks[] = {0, 1, 3, 4, 2};
    for (size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ(q[k].lMethod, 120);
        EXPECT_EQ(q[k].payload, vecWords({6, alBlocks[k]}));
        EXPECT_TRUE(q[k].bNoRepeat);
        EXPECT_EQ(q[k].lWait, 15);
    }
}

TEST_F(RZ6Transfer, BlockReadBackFillsThePresetAndEveryAnswerCountsTowardsTheLoad)
{
    // A block as the unit sends it: preset index, block, then the objects.
    d().m_cCurrentProcObjs.m_cDelay[3].m_ulDelay = 2500;
    Bytes data(CRZ6SettingsBlocks::ulGetBlockSize(2));
    ASSERT_EQ(CRZ6SettingsBlocks::ulPack(d().m_cCurrentProcObjs, 2, data.data(), data.size()), data.size());
    d().m_bBulkLoad = true;
    d().m_ulLoadExpected = 3;
    d().m_ulLoadReceived = 0;

    vReply(120, vecWords({9, 2}) + data);
    EXPECT_EQ(d().m_acPresetProcObjs[9].m_cDelay[3].m_ulDelay, 2500u);
    vReply(120, vecWords({100, 2}) + data); // no preset 101
    vReply(120, vecWord(2222));             // an acknowledgement names no block
    EXPECT_EQ(d().m_ulLoadReceived, 3u);
    EXPECT_FALSE(d().m_bBulkLoad);
}

TEST_F(RZ6Transfer, AcknowledgementsInPlaceOfDataChangeNothing)
{
    d().m_abPresetUsed[0] = 1;
    const RZ6DeviceMemoryInfo sBefore = d().m_cCurrentMemoryInfo;
    for (int32_t lMethod : {118, 119, 104, 111, 241, 128})
        vReply(lMethod, vecWord(2222));
    EXPECT_EQ(d().m_abPresetUsed[0], 1);
    EXPECT_TRUE(d().m_cCurrentMemoryInfo == sBefore);
    EXPECT_TRUE(vecDrain().empty());
    EXPECT_FALSE(d().m_bBulkLoad);
}

TEST_F(RZ6Transfer, APresetsFIRDataIsReadWithItsBlocksAndCounted)
{
    d().m_cInfo.ulFirmwareVersion = 100170;
    d().m_bBulkLoad = true;
    d().m_ulLoadExpected = 5;
    Bytes record(256, 0);
    record[226] = 2;    // 512 taps
    record[227] = 0x0F; // four outputs
    vReply(119, vecWords({3, 256}) + record);
    // During the load they go behind the head of the queue, in their order.
    std::vector<SQueued> q = vecDrain();
    ASSERT_EQ(q.size(), 5u + 8 + 1);
    std::erase_if(q, [](const SQueued& m) { return m.lMethod == 120; });
    ASSERT_EQ(q.size(), 9u);
    for (size_t k = 0; k < 8; ++k)
    {
        EXPECT_EQ(q[k].lMethod, 149);
        EXPECT_EQ(q[k].payload, vecWords({3, static_cast<int32_t>(k)}));
        EXPECT_TRUE(q[k].bNoRepeat);
    }
    EXPECT_EQ(q[8].lMethod, 151);
    EXPECT_EQ(q[8].payload, vecWord(3));
    EXPECT_EQ(d().m_ulLoadExpected, 14u);
}

TEST_F(RZ6Transfer, FIRBlockGoesToItsOutputAndPartAndBadOnesAreRefused)
{
    RZ6DeviceMemoryInfo& s = d().m_acPresetMemoryInfo[1];
    s.ucFIRMode = 3;           // 1024 taps
    s.ucFIRChannelMask = 0x0A; // outputs 1 and 3
    Bytes taps;
    for (int32_t k = 0; k < 256; ++k)
        taps = taps + vecWord(1000 + k);
    d().m_bBulkLoad = true;
    d().m_ulLoadExpected = 10;
    d().m_ulLoadReceived = 0;
    vReply(149, vecWords({2, 5, 1024}) + taps); // block 5: the second output (3), taps 256-511
    const int32_t* plOut3 = d().m_acPresetProcObjs[1].plGetFIRTaps(3);
    EXPECT_EQ(plOut3[255], 0);
    EXPECT_EQ(plOut3[256], 1000);
    EXPECT_EQ(plOut3[511], 1255);
    EXPECT_EQ(d().m_acPresetProcObjs[1].plGetFIRTaps(1)[256], 0);

    vReply(149, vecWords({101, 0, 1024}) + taps);                              // no image 101
    vReply(149, vecWords({2, 0, 1024}) + Bytes(taps.begin(), taps.end() - 1)); // one byte short
    vReply(151, vecWords({2}) + Bytes(8 * 64, 'n'));                           // names without a zero
    EXPECT_EQ(d().m_acPresetProcObjs[1].m_strFIRName[7].sGetString(), std::string(64, 'n'));
    EXPECT_EQ(d().m_ulLoadReceived, 4u);
}

// ---- Presets changed at the unit

TEST_F(RZ6Transfer, StoredPresetNamesNeverReachTheRecordsOtherFields)
{
    d().m_cCurrentMemoryInfo.ulSampleRate = 96000;
    d().m_cCurrentMemoryInfo.ucFIRMode = 2;
    // 300 bytes after the head: more than name, channel names, links and routing (221).
    Bytes names(300, 0x5A);
    vReply(114, vecWords({4, 0x0B, 300}) + names);
    const RZ6DeviceMemoryInfo& s = d().m_acPresetMemoryInfo[4];
    EXPECT_EQ(d().m_abPresetUsed[4], 1);
    EXPECT_EQ(s.ulRecallFlags, 0x0Bu);
    EXPECT_EQ(s.ulSampleRate, 96000u);
    EXPECT_EQ(s.ucFIRMode, 2);
    EXPECT_EQ(s.chName[0], 0x5A);
    EXPECT_EQ(s.chName[63], 0);
    EXPECT_EQ(s.ucLinks[11], 0x5A);
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 5);

    // A length beyond the bytes that came, or a preset that is not one, changes nothing.
    vReply(114, vecWords({5, 0, 64}) + Bytes(10, 1));
    vReply(114, vecWords({100, 0, 0}));
    vReply(117, vecWords({4, 80}) + Bytes(20, 1));
    EXPECT_EQ(d().m_abPresetUsed[5], 0);
    EXPECT_EQ(s.chName[0], 0x5A);
}

TEST_F(RZ6Transfer, DeletedPresetIsEmptiedAndItsActiveMarkCleared)
{
    d().m_abPresetUsed[2] = 1;
    d().m_acPresetMemoryInfo[2].ulRecallFlags = 7;
    d().m_cInfo.ucActivePreset = 3;
    vReply(116, vecWord(2));
    EXPECT_EQ(d().m_abPresetUsed[2], 0);
    EXPECT_EQ(d().m_acPresetMemoryInfo[2].strGetName().sGetString(), "Preset 3");
    EXPECT_EQ(d().m_acPresetMemoryInfo[2].ulRecallFlags, 0u);
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 0);
    vReply(116, vecWord(-1));
    vReply(116, Bytes{1, 0});
}

TEST_F(RZ6Transfer, AcknowledgementsAfterTheTransferEndedAreIgnored)
{
    d().m_ulNetSectionsExpected = 3;
    d().m_ulNetSectionsReceived = 1;
    vReply(116, vecWord(2222));
    EXPECT_EQ(d().m_ulNetSectionsReceived, 2u);
    // A block's acknowledgement counts (and names no block to print).
    vReply(126, vecWord(2222));
    EXPECT_EQ(d().m_ulNetSectionsReceived, 3u);
    // Late second answers to messages sent again, of either kind, leave the send at its total.
    vReply(116, vecWord(2222));
    vReply(126, vecWord(2222));
    EXPECT_EQ(d().m_ulNetSectionsReceived, 3u);
}

// ---- Wall-remote page changes

TEST_F(RZ6Transfer, PresetPageRecallsOnlyForThisUnitsRecordsThatArrived)
{
    const uint8_t ucMine[6] = {0x00, 0x1D, 0xC1, 0x26, 0x00, 0x09};
    CRZ6Device e(nullptr, 301, 9, CXPString("x"), ucMine);
    e.m_abPresetUsed[4] = 1;
    e.m_abPresetUsed[6] = 1;
    e.m_acPresetProcObjs[4].m_cChannelGain[0].m_lGain = -700;
    e.m_acPresetProcObjs[6].m_cChannelGain[0].m_lGain = -900;
    Bytes page = vecWords({0, 1}) + Bytes(60, 0) + vecWord(5);            // a count of 5, two records follow
    page = page + Bytes{0x00, 0x1D, 0xC1, 0x26, 0x00, 0x08} + vecWord(6); // another unit's
    page = page + Bytes(ucMine, ucMine + 6) + vecWord(4);
    e.vHandleDeviceMessage(135, static_cast<uint32_t>(page.size()), page.data());
    EXPECT_EQ(e.m_cCurrentProcObjs.m_cChannelGain[0].m_lGain, -700);
    EXPECT_EQ(e.m_cInfo.ucActivePreset, 5);
    // Cut inside the head: nothing.
    e.vHandleDeviceMessage(135, 40, page.data());
}

// ---- Device information

TEST_F(RZ6Transfer, InformationOfAnotherModelChangesNothing)
{
    Bytes info(84, 0);
    std::memcpy(info.data(), "Other", 5);
    vReply(104, vecWords({302, 0}) + info);
    EXPECT_EQ(d().m_strName.sGetString(), "Amp Rack");
}

TEST_F(RZ6Transfer, NetworkSettingsComeOnlyWithAWholeRecord)
{
    Bytes info(84, 0);
    std::memcpy(info.data(), "Stage Left", 10);
    vPut32(info.data() + 60, 100300);
    const Bytes head = vecWords({301, 0}) + info;
    vReply(104, head);
    EXPECT_EQ(d().m_strName.sGetString(), "Stage Left");
    EXPECT_EQ(d().m_cInfo.ulFirmwareVersion, 100300u);
    EXPECT_EQ(d().m_cNetworkSettings.ucPrefixLength, 0);

    vReply(104, head + Bytes{1, 10, 0, 0, 9}); // 97 bytes: the settings are cut
    EXPECT_EQ(d().m_cNetworkSettings.ucStatic, 0);
    vReply(104, head + Bytes{1, 10, 0, 0, 9, 24});
    EXPECT_EQ(d().m_cNetworkSettings.ucStatic, 1);
    EXPECT_EQ(d().m_cNetworkSettings.ucPrefixLength, 24);
    EXPECT_EQ(d().m_cNetworkSettingsEdit.ucIPAddress[3], 9);

    vReply(104, vecWords({301, 0}) + Bytes(83, 0)); // one byte short of the record
    EXPECT_EQ(d().m_strName.sGetString(), "Stage Left");
}

TEST_F(RZ6Transfer, InformationNamingAPresetBeyondTheHundredHasNoActivePreset)
{
    Bytes info(84, 0);
    info[83] = 0xE5; // preset 101, changed
    vReply(104, vecWords({301, 0}) + info);
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 0);
    EXPECT_EQ(d().nGetActivePreset(), -1);
    info[83] = 0x8A; // preset 10, changed
    vReply(104, vecWords({301, 0}) + info);
    EXPECT_EQ(d().nGetActivePreset(), 9);
}

// A unit that reports another sample rate has the panel's EQ graphs drawn for it, in the view the
// panel shows; the same rate reported again asks nothing of the panel.
TEST_F(RZ6Transfer, ANewSampleRateReachesThePanelInTheViewItShows)
{
    rz6test::CRecordingRZ6Panel* pcPanel = rz6test::CRecordingRZ6Panel::pcInstall(d());
    pcPanel->m_nView = 1;
    Bytes info(84, 0);
    std::memcpy(info.data(), "Stage Left", 10);
    info[64] = 0x80; // 48000 Hz at bytes 64-67
    info[65] = 0xBB;
    vReply(104, vecWords({301, 0}) + info);
    EXPECT_EQ(d().m_cInfo.ulSampleRate, 48000u);
    EXPECT_EQ(pcPanel->m_vecSampleRates, (std::vector<uint32_t>{48000}));
    EXPECT_EQ(pcPanel->vecTakeCalls(), (std::vector<std::string>{"view 1"}));

    vReply(104, vecWords({301, 0}) + info);
    EXPECT_EQ(pcPanel->m_vecSampleRates.size(), 1u);
    EXPECT_TRUE(pcPanel->vecTakeCalls().empty());
}

// ---- Device record in the system file

Bytes vecRecord(CRZ6Device& d)
{
    CXPArchive ar;
    d.cGetSync().vSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    return Bytes(pch.get(), pch.get() + lLength);
}

TEST_F(RZ6Transfer, DeviceRecordOpensAgainAsItWasSaved)
{
    d().m_abPresetUsed[3] = 1;
    d().m_abPresetUsed[99] = 1;
    d().m_acPresetProcObjs[99].m_cDelay[1].m_ulDelay = 777;
    d().m_acPresetMemoryInfo[3].vSetName(CXPString("Speech"));
    d().m_cNetworkSettings.ucStatic = 1;
    d().m_cNetworkSettings.ucPrefixLength = 20;
    d().m_cInfo.ucMAC[5] = 0x42;
    const Bytes record = vecRecord(d());

    CRZ6Device e(nullptr, 301, 6, CXPString("x"));
    CXPArchive ar(record.data(), static_cast<int>(record.size()));
    e.cGetSync().vSerialize(ar);
    EXPECT_TRUE(ar.bIsGood());
    EXPECT_EQ(e.m_abPresetUsed[3], 1);
    EXPECT_EQ(e.m_abPresetUsed[99], 1);
    EXPECT_EQ(e.m_abPresetUsed[4], 0);
    EXPECT_EQ(e.m_acPresetProcObjs[99].m_cDelay[1].m_ulDelay, 777u);
    EXPECT_EQ(e.m_acPresetMemoryInfo[3].strGetName().sGetString(), "Speech");
    EXPECT_EQ(e.m_cNetworkSettingsEdit.ucPrefixLength, 20);
    EXPECT_EQ(e.m_ucMAC[5], 0x42);
    EXPECT_EQ(vecRecord(e), record);
}

TEST_F(RZ6Transfer, DamagedDeviceRecordLeavesTheDeviceAsItWas)
{
    d().m_abPresetUsed[3] = 1;
    const Bytes record = vecRecord(d());
    // The preset count follows version, information, current set and record: find it as the
    // record of a device with one preset, then damage it.
    CRZ6Device e(nullptr, 301, 6, CXPString("x"));
    const Bytes empty = vecRecord(e);
    Bytes badCount = empty;
    badCount[empty.size() - 10 - 4] = 101; // before the network settings (int32 1 and 6 bytes)
    Bytes cut(record.begin(), record.end() - 40);
    for (const Bytes& b : {badCount, cut})
    {
        CRZ6Device f(nullptr, 301, 7, CXPString("x"));
        f.m_cNetworkSettings.ucPrefixLength = 9;
        f.m_cCurrentProcObjs.m_cDelay[0].m_ulDelay = 123;
        CXPArchive ar(b.data(), static_cast<int>(b.size()));
        f.cGetSync().vSerialize(ar);
        EXPECT_FALSE(ar.bIsGood());
        EXPECT_EQ(f.m_abPresetUsed[3], 0);
        EXPECT_EQ(f.m_cNetworkSettings.ucPrefixLength, 9);
        EXPECT_EQ(f.m_cCurrentProcObjs.m_cDelay[0].m_ulDelay, 123u);
    }
}

TEST_F(RZ6Transfer, SnapshotAppliesWholeAndQueuesTheCurrentSettings)
{
    d().m_cCurrentProcObjs.m_cDelay[2].m_ulDelay = 4321;
    std::unique_ptr<CDeviceSettingsBlob> pcBlob(d().pcGetSettingsBlob());
    ASSERT_TRUE(pcBlob);
    d().m_cCurrentProcObjs.m_cDelay[2].m_ulDelay = 0;
    d().m_cInfo.ucActivePreset = 4;
    d().vApplySettingsBlob(pcBlob.get());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cDelay[2].m_ulDelay, 4321u);
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 0);
    EXPECT_EQ(vecMethods(vecDrain()), (std::vector<int32_t>{125, 126, 126, 126, 126, 126}));

    // Firmware that takes FIR: the snapshot's FIR configuration follows its blocks (mode 1 on
    // output 3: one block, the names, the configuration).
    d().m_cInfo.ulFirmwareVersion = 100170;
    d().m_cCurrentMemoryInfo.ucFIRMode = 1;
    d().m_cCurrentMemoryInfo.ucFIRChannelMask = 0x08;
    std::unique_ptr<CDeviceSettingsBlob> pcFIRBlob(d().pcGetSettingsBlob());
    ASSERT_TRUE(pcFIRBlob);
    d().vApplySettingsBlob(pcFIRBlob.get());
    EXPECT_EQ(vecMethods(vecDrain()), (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 147, 150, 146}));

    // A cut snapshot changes nothing and sends nothing.
    pcBlob->m_lLength /= 2;
    d().m_cCurrentProcObjs.m_cDelay[2].m_ulDelay = 1;
    d().vApplySettingsBlob(pcBlob.get());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cDelay[2].m_ulDelay, 1u);
    EXPECT_TRUE(vecDrain().empty());
}

} // namespace

TEST_F(RZ6Transfer, RecordsAndBlocksThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    matchedprobe::vExpectSectionChainKeeps(d(), 256, 2, CRZ6SettingsBlocks::ulGetBlockSize(2), false);
}

TEST_F(RZ6Transfer, APresetTakenOnTheUnitLeavesOurPresetRequestInFlight)
{
    matchedprobe::vExpectPresetReportKeeps(d());
}

// FIR coefficient blocks (149: settings image, block, a word, the taps) and FIR names (151: settings
// image, eight 64-byte names) of another image or block than the one asked for, or cut short, leave
// their request in flight and count nothing; the unit's return code answers.
TEST_F(RZ6Transfer, FIRBlocksAndNamesThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    const Bytes taps(4 * RZ6_FIR_BLOCK_TAPS, 0);
    matchedprobe::vExpectKeeps(
        d(),
        {
            {"block 4 while block 5 is asked for", 149, vecWords({3, 5}), vecWords({3, 4, 0}) + taps, true},
            {"image 2 while image 3 is asked for", 149, vecWords({3, 5}), vecWords({2, 5, 0}) + taps, true},
            {"block cut short", 149, vecWords({3, 5}), vecWords({3, 5, 0}) + Bytes(taps.size() - 1, 0), true},
            {"block whole", 149, vecWords({3, 5}), vecWords({3, 5, 0}) + taps, false},
            {"the return code to a block", 149, vecWords({3, 5}), vecWord(-1), false},
            {"names of image 2 while 3 is asked for", 151, vecWord(3), vecWord(2) + Bytes(512, 0), true},
            {"names cut short", 151, vecWord(3), vecWord(3) + Bytes(511, 0), true},
            {"names whole", 151, vecWord(3), vecWord(3) + Bytes(512, 0), false},
        });
}

// ---- Network settings reported while the user edits them

TEST_F(RZ6Transfer, NetworkSettingsFromTheUnitLeaveTheCopyTheUserIsEditing)
{
    // The unit reports DHCP with no address; the user has typed a static address and prefix.
    const Bytes network = {0, 0, 0, 0, 0, 0};
    const Bytes info = vecWords({301, 0}) + Bytes(DEVICE_INFO_RECORD_SIZE, 0) + network;
    struct Row
    {
        const char* pszName;
        int32_t lMethod;
        Bytes payload;
    };
    for (const Row& r : {Row{"device information with its network bytes", 104, info},
                         Row{"network settings", RZ6_METHOD_NETWORK_SETTINGS, network}})
    {
        d().m_strIPAddress = CXPString("10.0.0.7");
        d().m_bNetworkEditorShown = true;
        d().m_cNetworkSettings = RZ6NetworkSettings{1, {10, 0, 0, 7}, 16};
        const RZ6NetworkSettings typed{1, {10, 0, 0, 40}, 24};
        d().m_cNetworkSettingsEdit = typed;
        testing::internal::CaptureStdout();
        vReply(r.lMethod, r.payload);
        EXPECT_EQ(d().m_cNetworkSettingsEdit, typed) << r.pszName;
        EXPECT_EQ(d().m_cNetworkSettings, RZ6NetworkSettings{}) << r.pszName; // the unit's own is taken

        // With the editor closed the copy follows the unit again.
        d().m_bNetworkEditorShown = false;
        vReply(r.lMethod, r.payload);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(d().m_cNetworkSettingsEdit.ucStatic, 0) << r.pszName;
        EXPECT_NE(d().m_cNetworkSettingsEdit.ucPrefixLength, 24) << r.pszName;
        vecDrain();
    }
}
