// The RZ7 settings transfer: the block and record messages against bytes written out from the block
// table, the send queue's rules, the messages of a fetch and of a send, the settings snapshot and the
// device record in the system file.

#include "core/CommsMessage.h"
#include "core/DeviceLink.h"
#include "core/DeviceSettingsBlob.h"
#include "devices/rz7/RZ7CurrentSection.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7SettingsBlocks.h"
#include "foundation/XPArchive.h"
#include "support/DeviceTestBytes.h"
#include "support/NamePageKeepTable.h"
#include "support/PresetReportKeepTable.h"
#include "support/SectionChainKeepTable.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

using namespace devtest;

namespace
{

// Holds a device with no core. The tests read what it would send straight from its queue, or build
// single messages through cGetSync(). GoogleTest makes a new fixture for each test, so no settings
// carry over.
class RZ7Transfer : public ::testing::Test
{
protected:
    // The id 5 returns in the tests: pcCrossPoint writes it as the first payload word, and the
    // snapshot test expects it in the blob.
    RZ7Transfer() : m_pcDevice(std::make_unique<CRZ7Device>(nullptr, 501, 5, CXPString("Zone Matrix"))) {}

    CRZ7Device& d() { return *m_pcDevice; }

    // Reduces a queue to its method numbers, so that the order of a whole transfer can be compared
    // with one list.
    static std::vector<int32_t> vecRZ7Methods(const std::vector<CQueued>& v)
    {
        std::vector<int32_t> m;
        for (const CQueued& q : v)
            m.push_back(q.lMethod);
        return m;
    }
    // A local-matrix change as a parameter row sends it: output channel, object 1, the device id and
    // the input, then the gain.
    static CCommsMessage* pcCrossPoint(int32_t lOutputChannel, int32_t lObject, int32_t lInput, int32_t lGain)
    {
        // Three little-endian words: the device id at byte 0, the input at 4 and the gain at 8.
        // The queue tests read offsets 4 and 8 to tell which change survived.
        Bytes payload;
        vI32(payload, 5);
        vI32(payload, lInput);
        vI32(payload, lGain);
        auto* p = new CCommsMessage();
        p->vSetMessage(lOutputChannel, lObject, 0, static_cast<uint32_t>(payload.size()), payload.data(),
                       true);
        return p;
    }

    std::unique_ptr<CRZ7Device> m_pcDevice;
};

// Copies exactly m_ulLength bytes, so the result's size is also the message's length.
Bytes vecRZ7Payload(const CCommsMessage& c)
{
    return Bytes(c.pchGetPayload(), c.pchGetPayload() + c.m_ulLength);
}

} // namespace

// ---- Blocks and records, byte for byte

TEST_F(RZ7Transfer, BlockSizesFollowTheTable)
{
    // Blocks 0 and 1 hold four inputs of 264 bytes each (1056), block 2 sixteen delays of 12
    // (192), blocks 3 and 4 8 x 8 gains of 16 (1024), blocks 5 and 6 four outputs of 332 (1328).
    // Index 7 is past the table and gives 0.
    const uint32_t aulSizes[] = {1056, 1056, 192, 1024, 1024, 1328, 1328, 0};
    for (int32_t b = 0; b < 8; ++b)
        EXPECT_EQ(CRZ7SettingsBlocks::ulGetBlockSize(b), aulSizes[b]) << b;
    // The largest message fits the 1500-byte buffer.
    std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(0, 6));
    ASSERT_TRUE(pc);
    // The 12-byte head (preset, block, byte count) plus block 6's 1328 bytes.
    EXPECT_EQ(pc->m_ulLength, 1340u);
}

TEST_F(RZ7Transfer, BlocksHoldTheirObjectsInTableOrder)
{
    // Messages number the presets from 1, as 0 means the current settings: slot 9 here is preset
    // 10 in the message built below.
    CRZ7ProcObjSet& s = d().m_acPresetProcObjs[9];
    s.m_cDelay[15].m_ulDelay = 1000;
    s.m_cDelay[15].m_ulSecondDelay = 7;
    s.m_cDelay[15].m_ucLockByte = 1;
    // In memory the matrix runs by input, then output: 3 * 8 + 1 = 25. On the wire it runs by
    // output, then input: 1 * 8 + 3 = 11. Values with no symmetry between input and output make a
    // missing transposition show.
    s.m_cMatrixGain[3 * 8 + 1].m_lGain = -600; // input 3 to output 1
    s.m_cMatrixGain[3 * 8 + 1].m_ucFlags = 0;
    s.m_cMatrixGain[3 * 8 + 1].m_ucLockByte = 0x80;
    // Transposed like the local matrix: entry 7 in memory becomes entry 7 * 8 + 0 = 56 in block 4,
    // at payload byte 12 + 56 * 16 = 908.
    s.m_cNetworkMatrixGain[0 * 8 + 7].m_lGain = -1200; // network input 0 to output 7
    s.m_cNetworkMatrixGain[0 * 8 + 7].m_ucFlags = 1;
    s.m_cOutputEQGain[4].m_lGain = 300;
    // Indexed by output alone, whereas m_cChannelGain counts the eight inputs first: output 4 is
    // entry 4 here and entry 8 + 4 = 12 there.
    s.m_cChannelGain[12].m_lGain = -250; // output 4
    s.m_cChannelGain[12].m_ucFlags = 2;

    struct Row
    {
        int32_t lBlock;
        // Counted from the start of the payload, which is why each offset below begins with the 12
        // bytes of the head.
        size_t nAt; // in the payload
        Bytes expected;
    };
    // Words are little-endian and negative gains two's complement: -600 is 0xFFFFFDA8, sent as A8
    // FD FF FF. In a 16-byte gain the flags lie at byte 12 and the lock byte at 13. In a 12-byte
    // delay the lock byte is at 8.
    const Row rows[] = {
        // Block 2: the delays of channels 0-15; channel 15's is the last.
        {2, 12 + 15 * 12, {0xE8, 0x03, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}},
        // Block 3: output 1's gains from inputs 0-7 follow output 0's eight.
        {3, 12 + (1 * 8 + 3) * 16, {0xA8, 0xFD, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0}},
        // Block 4: the network gain of input 0 into output 7.
        {4, 12 + (7 * 8 + 0) * 16, {0x50, 0xFB, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        // Block 6, output 4: 16 PEQ bands and two crossover filters, then its EQ gain and its gain.
        {6, 12 + 16 * 16 + 2 * 8, {0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {6, 12 + 16 * 16 + 2 * 8 + 16, {0x06, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
    };
    for (const Row& r : rows)
    {
        // The caller owns the message built, so the unique_ptr frees it at the end of each round.
        std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(10, r.lBlock));
        ASSERT_TRUE(pc) << r.lBlock;
        EXPECT_EQ(pc->m_ulMethod, 126);
        EXPECT_EQ(pc->m_lChannel, -1);
        // A send queues seven of these in a row, all with method 126 and channel -1, told apart
        // only by their payload.
        EXPECT_TRUE(pc->m_bNoRepeatCheck);
        EXPECT_EQ(pc->m_ulTimeout, 100);
        const Bytes v = vecRZ7Payload(*pc);
        Bytes head;
        vI32(head, 10);
        vI32(head, r.lBlock);
        vU32(head, CRZ7SettingsBlocks::ulGetBlockSize(r.lBlock));
        EXPECT_EQ(Bytes(v.begin(), v.begin() + 12), head) << r.lBlock;
        EXPECT_EQ(Bytes(v.begin() + static_cast<std::ptrdiff_t>(r.nAt),
                        v.begin() + static_cast<std::ptrdiff_t>(r.nAt + r.expected.size())),
                  r.expected)
            << r.lBlock << " at " << r.nAt;
    }
}

TEST_F(RZ7Transfer, InputBlockHoldsGainBandsHighPassCompressorAndBothDynamicBands)
{
    CRZ7ProcObjSet& s = d().m_cCurrentProcObjs;
    // Block 1 holds inputs 4 to 7, so input 5 counted from 0 is its second.
    s.m_cChannelGain[5].m_lGain = -100; // input 5: the second of block 1
    s.m_cInputHighPass[5].m_ulFrequency = 4000;
    // Two dynamic bands per input: 5 * 2 + 1 = 11 is band 1 of input 5.
    s.m_cInputDEQ[5 * 2 + 1].m_ulFrequency = 250000;
    std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(0, 1));
    ASSERT_TRUE(pc);
    const Bytes v = vecRZ7Payload(*pc);
    // Skips the head and all of input 4, whose 264 bytes are gain 16, eight bands 128, high-pass
    // 8, compressor 24 and two dynamic bands of 44.
    const size_t nInput = 12 + 264;
    EXPECT_EQ(ulAt(v.data(), nInput), static_cast<uint32_t>(-100));
    // The high-pass in its crossover form: frequency, type, bypass, lock, spare.
    EXPECT_EQ(ulAt(v.data(), nInput + 16 + 8 * 16), 4000u);
    EXPECT_EQ(v[nInput + 16 + 8 * 16 + 4], 108);
    // DEQ band 1 after the compressor (24) and band 0 (44): its frequency at byte 24.
    EXPECT_EQ(ulAt(v.data(), nInput + 16 + 8 * 16 + 8 + 24 + 44 + 24), 250000u);
}

TEST_F(RZ7Transfer, RecordMessageCarriesTheWholeRecord)
{
    // Slot 99 is preset 100, the last one, so this also covers the upper end of the range
    // accepted.
    d().m_acPresetMemInfo[99].ucRoutingMode = 3;
    // 125 in place of a block number asks for the preset's record, and it is also the method the
    // message then carries.
    std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(100, 125));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->m_ulMethod, 125);
    // Two head words, the preset number and the byte count, and the 512 bytes of the record.
    EXPECT_EQ(pc->m_ulLength, 520u);
    EXPECT_TRUE(pc->m_bNoRepeatCheck);
    EXPECT_EQ(pc->m_ulTimeout, 100);
    const Bytes v = vecRZ7Payload(*pc);
    uint8_t record[512];
    d().m_acPresetMemInfo[99].vToBytes(record);
    Bytes expected;
    vI32(expected, 100);
    vI32(expected, 512);
    expected.insert(expected.end(), record, record + 512);
    EXPECT_EQ(v, expected);
    // The routing mode is byte 273 of the record, behind the 8 bytes of the head.
    EXPECT_EQ(v[8 + 273], 3);

    // Just past each range: preset 101 after the last, 100, and block 7 after the last, 6. 124 is
    // neither a block nor the record's number. Each gives null rather than an empty message, so
    // callers must test the result.
    EXPECT_EQ(d().cGetSync().pcBuildSectionMessage(101, 0), nullptr);
    EXPECT_EQ(d().cGetSync().pcBuildSectionMessage(0, 7), nullptr);
    EXPECT_EQ(d().cGetSync().pcBuildSectionMessage(0, 124), nullptr);
}

TEST_F(RZ7Transfer, DeviceNameMessageIsFiftyBytesWithATerminator)
{
    // Longer than the field: of the 60 letters 49 are sent, leaving the last of the 50 bytes for
    // the zero. The length word says 50 whatever the name's own length.
    d().m_strName = CXPString(std::string(60, 'n'));
    d().cGetSync().vSendDeviceName();
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 113);
    EXPECT_EQ(q[0].lTimeout, 50);
    Bytes expected;
    vU32(expected, 50);
    vText(expected, std::string(49, 'n'), 50);
    EXPECT_EQ(q[0].payload, expected);
}

// ---- The queue

TEST_F(RZ7Transfer, CrossPointsReplaceOnlyTheSameInputOfTheSameOutput)
{
    // Object 1 is the local matrix and 12 the network matrix. The same rule must hold within each.
    for (int32_t lObject : {1, 12})
    {
        d().vAddCommsMessage(pcCrossPoint(9, lObject, 2, -100));
        d().vAddCommsMessage(pcCrossPoint(9, lObject, 3, -200));
        d().vAddCommsMessage(pcCrossPoint(9, lObject, 2, -300));
        // Taking the messages also empties the queue, so the second object starts with none of the
        // first's.
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 2u) << lObject;
        // The older change for input 2 is gone and the newer one stands at the end, not in the old
        // one's place: input 3 now comes first.
        EXPECT_EQ(ulAt(q[0].payload.data(), 4), 3u);
        EXPECT_EQ(ulAt(q[1].payload.data(), 4), 2u);
        EXPECT_EQ(ulAt(q[1].payload.data(), 8), static_cast<uint32_t>(-300));
    }

    // Input 2 to output 1 of the local matrix and network input 2 to output 1 are two cross-points:
    // neither change replaces the other.
    d().vAddCommsMessage(pcCrossPoint(9, 1, 2, -100));
    d().vAddCommsMessage(pcCrossPoint(9, 12, 2, -200));
    d().vAddCommsMessage(pcCrossPoint(9, 1, 2, -300));
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 2u);
    // The object is part of what makes two changes the same. The last change removed only the -100
    // of object 1, so the network change, queued second, is now first.
    EXPECT_EQ(q[0].lObject, 12);
    EXPECT_EQ(ulAt(q[0].payload.data(), 8), static_cast<uint32_t>(-200));
    EXPECT_EQ(q[1].lObject, 1);
    EXPECT_EQ(ulAt(q[1].payload.data(), 8), static_cast<uint32_t>(-300));
}

TEST_F(RZ7Transfer, DuringABulkLoadAChangeGoesBehindTheHeadAndABlockReadToTheEnd)
{
    // Fills the queue with a fetch's requests, so that there is a head to go behind and a tail to
    // go after.
    d().cGetSync().vRequestAllSettings();
    const size_t nQueued = vecQueued(d()).size();
    d().m_bBulkLoad = true;
    d().vAddCommsMessage(pcCrossPoint(9, 1, 2, -100));
    d().vAddCommsMessage(CSectionTransfer::pcBuildRequest(120, {4, 6}, true, 30));
    const std::vector<CQueued> q = vecTakeQueued(d());
    // Both were added and no waiting request was replaced or dropped.
    ASSERT_EQ(q.size(), nQueued + 2);
    // Index 0 is still the old head. The change stands right behind it and so overtakes the rest
    // of the waiting transfer.
    EXPECT_EQ(q[1].lObject, 1);
    EXPECT_EQ(q.back().lMethod, 120);
}

// ---- Fetch and send

TEST_F(RZ7Transfer, FetchAsksWhatTheFirmwareAnswers)
{
    // One firmware version and the methods a fetch must queue for it, in order.
    struct Row
    {
        uint32_t ulFirmware;
        std::vector<int32_t> methods;
    };
    // Seven requests of method 140, one for each section of the current settings.
    const std::vector<int32_t> sections = {140, 140, 140, 140, 140, 140, 140};
    auto fnJoin = [](std::initializer_list<std::vector<int32_t>> parts)
    {
        std::vector<int32_t> v;
        for (const auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    // 200074 and 200075 are neighbours, so they pin the exact version from which 141 is asked. The
    // other rows show that 153 and 154 are asked at 200108, and 161, between 104 and 119, at
    // 200154.
    const Row rows[] = {
        {200074, fnJoin({{104, 119}, sections, {118}})},
        {200075, fnJoin({{104, 119}, sections, {141, 118}})},
        {200108, fnJoin({{104, 119}, sections, {141, 118, 153, 154}})},
        {200154, fnJoin({{104, 161, 119}, sections, {141, 118, 153, 154}})},
    };
    for (const Row& r : rows)
    {
        d().m_cDeviceInfo.ulFirmwareVersion = r.ulFirmware;
        // 0 fetches from the unit; 1, in the next test, sends to it.
        d().vSyncSettings(0);
        const std::vector<CQueued> q = vecTakeQueued(d());
        EXPECT_EQ(vecRZ7Methods(q), r.methods) << r.ulFirmware;
        // Counts the section requests as they come, so each payload must name the next section: 0
        // to 6, without gap or repeat.
        int32_t lSection = 0;
        for (const CQueued& m : q)
        {
            EXPECT_EQ(m.lChannel, -1);
            if (m.lMethod == 140)
            {
                EXPECT_EQ(m.payload, Bytes({static_cast<uint8_t>(lSection++), 0, 0, 0}));
                EXPECT_TRUE(m.bNoRepeatCheck);
            }
            else if (m.lMethod != 119)
            {
                // These requests carry a single zero word. The payload of 119 is not checked here.
                EXPECT_EQ(m.payload, Bytes(4, 0)) << m.lMethod;
            }
        }
        EXPECT_EQ(lSection, 7);
    }
}

TEST_F(RZ7Transfer, SendWritesTheCurrentSettingsThenEveryUsedPreset)
{
    // The oldest version of the fetch test, for which the send ends without 153, 154 and 161.
    d().m_cDeviceInfo.ulFirmwareVersion = 200074;
    d().vSyncSettings(1);
    std::vector<CQueued> q = vecTakeQueued(d());
    // Only the seven blocks count as sections. The name, the record and the two closing messages
    // do not.
    EXPECT_EQ(d().m_ulNetSectionsExpected, 7u);
    EXPECT_EQ(d().m_ulNetSectionsReceived, 0u);
    EXPECT_EQ(vecRZ7Methods(q),
              (std::vector<int32_t>{113, 125, 126, 126, 126, 126, 126, 126, 126, 104, 124}));

    // Slots 4 and 99 go out as presets 5 and 100.
    d().m_abPresetUsed[4] = 1;
    d().m_abPresetUsed[99] = 1;
    d().m_cDeviceInfo.ulFirmwareVersion = 200154;
    d().vSyncSettings(1);
    q = vecTakeQueued(d());
    // Seven blocks each for the current settings and the two used presets: 3 * 7.
    EXPECT_EQ(d().m_ulNetSectionsExpected, 21u);
    // The name, the current record with its seven blocks, 104 and 124, then a record and seven
    // blocks for each used preset, and the three messages of the newer firmware: 30 in all. Preset
    // 5 therefore starts at index 11, preset 100 at 19 and the last three at 27.
    ASSERT_EQ(q.size(), 1u + 8 + 2 + 8 + 8 + 3);
    EXPECT_EQ(q[11].lMethod, 125);
    EXPECT_EQ(ulAt(q[11].payload.data(), 0), 5u);
    EXPECT_EQ(ulAt(q[12].payload.data(), 0), 5u);
    EXPECT_EQ(ulAt(q[19].payload.data(), 0), 100u);
    EXPECT_EQ((std::vector<int32_t>{q[27].lMethod, q[28].lMethod, q[29].lMethod}),
              (std::vector<int32_t>{153, 154, 161}));
}

// ---- Snapshot

TEST_F(RZ7Transfer, SnapshotRoundTripsAndItsSizeIsItsBytes)
{
    d().m_cCurrentProcObjs.m_cNetworkMatrixGain[10].m_lGain = -900;
    d().m_cCurrentMemInfo.vSetName(CXPString("Before"));
    std::unique_ptr<CDeviceSettingsBlob> pBlob(d().pcGetSettingsBlob());
    ASSERT_TRUE(pBlob);
    EXPECT_EQ(pBlob->m_ucFlag, 1);
    EXPECT_EQ(pBlob->m_ulDeviceId, 5);
    // int32 1, the record's 516 bytes and the set's archive; no byte past them.
    CXPArchive ar;
    // Writes by hand what the snapshot should contain, to learn its length. Only the lengths are
    // compared here; the contents are proved by applying the blob below.
    ar.vWriteInt32(1);
    d().m_cCurrentMemInfo.vSerialize(ar);
    d().m_cCurrentProcObjs.vSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    EXPECT_EQ(pBlob->m_lLength, lLength);

    // Moves each stored value away from the snapshot, so that finding the old ones again can only
    // come from applying it.
    d().m_cCurrentProcObjs.m_cNetworkMatrixGain[10].m_lGain = 0;
    d().m_cCurrentMemInfo.vSetName(CXPString("After"));
    d().m_cDeviceInfo.ucActivePreset = 3;
    // Drops whatever is waiting, so the last check sees only what applying the snapshot sends.
    vecTakeQueued(d());
    d().vApplySettingsBlob(pBlob.get());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cNetworkMatrixGain[10].m_lGain, -900);
    EXPECT_EQ(d().m_cCurrentMemInfo.strGetName().sGetString(), "Before");
    // After a snapshot the settings no longer count as those of a preset, so the active preset 3
    // set above gives way to none.
    EXPECT_EQ(d().nGetActivePreset(), -1);
    EXPECT_EQ(vecRZ7Methods(vecTakeQueued(d())),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 126, 126}));
}

TEST_F(RZ7Transfer, SnapshotKeepsThresholdsBelowTheirHeadroom)
{
    // Thresholds are kept whole (headroom included): a recalled snapshot gives back each one as it
    // was, under its object's own headroom, and the unit is sent the same.
    CRZ7ProcObjSet& c = d().m_cCurrentProcObjs;
    // 2200 is the headroom and the second number the level below it: 2200 - 600 is kept as 1600
    // and must reach the unit as -600.
    c.m_cLimiter[0].m_lThreshold = 2200 - 600;
    c.m_cCompressor[1].m_lThreshold = 2200 - 1000;
    // Input 2, band 1. The limiter and the compressor above use other indices, so a mixed-up index
    // would show.
    c.m_cInputDEQ[2 * RZ7_DEQ_BANDS + 1].m_lThreshold = 2200 - 1500;
    std::unique_ptr<CDeviceSettingsBlob> pBlob(d().pcGetSettingsBlob());
    ASSERT_TRUE(pBlob);
    c.m_cLimiter[0].m_lThreshold = 2200;
    c.m_cCompressor[1].m_lThreshold = 2200;
    c.m_cInputDEQ[2 * RZ7_DEQ_BANDS + 1].m_lThreshold = 2200;
    vecTakeQueued(d());
    d().vApplySettingsBlob(pBlob.get());

    EXPECT_EQ(c.m_cLimiter[0].m_lThreshold, 2200 - 600);
    EXPECT_EQ(c.m_cLimiter[0].lGetThresholdOffset(), 2200);
    EXPECT_EQ(c.m_cCompressor[1].m_lThreshold, 2200 - 1000);
    EXPECT_EQ(c.m_cCompressor[1].m_lThresholdOffset, 2200);
    EXPECT_EQ(c.m_cInputDEQ[2 * RZ7_DEQ_BANDS + 1].m_lThreshold, 2200 - 1500);
    EXPECT_EQ(c.m_cInputDEQ[2 * RZ7_DEQ_BANDS + 1].lGetThresholdOffset(), 2200);
    // On the wire: the limiter of output 1 (block 5, first output, after 16 bands, both passes, the
    // two gains) and the compressor of the second input (block 0, after its gain, bands and
    // high-pass) carry their thresholds below the headroom.
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 8u);
    // The queue holds the record first and then blocks 0 to 6, so block n is q[n + 1]: q[6] is
    // block 5 and q[1] block 0. The offsets come to 316 for the limiter and 428 for the
    // compressor.
    EXPECT_EQ(static_cast<int32_t>(ulAt(q[6].payload.data(), 12 + 16 * 16 + 8 + 8 + 16 + 16)), -600);
    EXPECT_EQ(static_cast<int32_t>(ulAt(q[1].payload.data(), 12 + 264 + 16 + 8 * 16 + 8)), -1000);
}

TEST_F(RZ7Transfer, SnapshotOfAnotherVersionChangesAndSendsNothing)
{
    std::unique_ptr<CDeviceSettingsBlob> pBlob(d().pcGetSettingsBlob());
    ASSERT_TRUE(pBlob);
    // Changes the low byte of the little-endian version from 1 to 2 and leaves the rest of the
    // blob intact, so the version alone must cause the refusal.
    pBlob->m_pchData[4] = 2; // the snapshot's version word, after the archive's header
    // The active preset and the bypass flag are markers: both must outlive the refused snapshot.
    // The field counts from 1 and nGetActivePreset() from 0, hence 2 below.
    d().m_cDeviceInfo.ucActivePreset = 3;
    d().m_abEQBypassed[2] = 1;
    d().vApplySettingsBlob(pBlob.get());
    EXPECT_TRUE(vecQueued(d()).empty());
    EXPECT_EQ(d().nGetActivePreset(), 2);
    EXPECT_EQ(d().m_abEQBypassed[2], 1);
}

// ---- Device record

namespace
{
Bytes vecRZ7Record(CRZ7Device& d)
{
    return vecStoredBytes(d);
}
} // namespace

TEST_F(RZ7Transfer, DeviceRecordStoresUsedPresetsAndReadsBackWhole)
{
    d().m_cDeviceInfo.ulFirmwareVersion = 20015400;
    const uint8_t mac[6] = {0, 0x1B, 2, 3, 4, 5};
    std::memcpy(d().m_cDeviceInfo.aucMAC, mac, 6);
    d().m_cCurrentProcObjs.m_cNetworkMatrixGain[5].m_lGain = -500;
    // Two slots far apart: each stored preset must carry its index, or 77 would come back as the
    // slot after 3. Slot 4 is checked for that below.
    d().m_abPresetUsed[3] = 1;
    d().m_abPresetUsed[77] = 1;
    d().m_acPresetMemInfo[77].vSetName(CXPString("Late"));
    d().m_acPresetProcObjs[77].m_cOutputEQGain[2].m_lGain = 600;
    const Bytes stored = vecRZ7Record(d());

    // Built with the same model, id and name, so the final byte comparison depends on what was
    // stored and read.
    CRZ7Device cCopy(nullptr, 501, 5, CXPString("Zone Matrix"));
    CXPArchive ar(stored.data(), static_cast<int>(stored.size()));
    cCopy.vSerialize(ar);
    EXPECT_TRUE(ar.bIsGood());
    EXPECT_EQ(cCopy.m_cDeviceInfo.ulFirmwareVersion, 20015400u);
    // The address was set in the device information; reading the record must also fill the
    // device's own copy of it.
    EXPECT_EQ(cCopy.m_ucMAC[1], 0x1B);
    EXPECT_EQ(cCopy.m_abPresetUsed[3], 1);
    EXPECT_EQ(cCopy.m_abPresetUsed[77], 1);
    EXPECT_EQ(cCopy.m_abPresetUsed[4], 0);
    EXPECT_EQ(cCopy.m_acPresetMemInfo[77].strGetName().sGetString(), "Late");
    EXPECT_EQ(cCopy.m_acPresetProcObjs[77].m_cOutputEQGain[2].m_lGain, 600);
    // Storing the copy again covers the stored fields that the checks above do not name.
    EXPECT_EQ(vecRZ7Record(cCopy), stored);
}

TEST_F(RZ7Transfer, DamagedDeviceRecordsLeaveTheDeviceAsItWas)
{
    d().m_abPresetUsed[3] = 1;
    d().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain = -700;
    const Bytes stored = vecRZ7Record(d());
    // Where the count and the first index lie: after the base record, the version, the information,
    // the set and the record.
    CXPArchive cBase;
    // Stores the base class part alone, to learn where the RZ7's own part begins.
    d().CDevice::vSerialize(cBase);
    int32_t lBase = 0;
    std::unique_ptr<uint8_t[]> pchBase(cBase.pchCopyStreamData(lBase));
    // The sum of what precedes the preset count: the base record with the archive's header, 4
    // bytes of version, 132 of information, the settings set and the 516-byte record.
    const size_t nCount =
        static_cast<size_t>(lBase) + 4 + 132 +
        (vecStoredBody([&](CXPArchive& a) { d().m_cCurrentProcObjs.vSerialize(a); }).size()) + 516;
    // Proves the computed offset before anything is damaged: one preset is used, and its index is
    // 3. Should the layout change, the test stops here rather than damaging the wrong bytes.
    ASSERT_EQ(ulAt(stored.data(), nCount), 1u);
    ASSERT_EQ(ulAt(stored.data(), nCount + 4), 3u);

    Bytes tooMany = stored;
    // One more than the 100 presets there are.
    vPutAt(tooMany, nCount, 101);
    Bytes badIndex = stored;
    // One past the last index, 99. The -1 after it checks the lower end, which a test against the
    // upper bound alone would miss for a signed index.
    vPutAt(badIndex, nCount + 4, 100);
    Bytes negative = stored;
    vPutAt(negative, nCount + 4, static_cast<uint32_t>(-1));
    Bytes badVersion = stored;
    vPutAt(badVersion, static_cast<size_t>(lBase), 3);
    // Lacks only its last 10 bytes, so the fault appears after the settings and the preset have
    // been read.
    const Bytes cut(stored.begin(), stored.end() - 10);
    for (const Bytes& bad : {tooMany, badIndex, negative, badVersion, cut})
    {
        CRZ7Device cTarget(nullptr, 501, 5, CXPString("Zone Matrix"));
        CXPArchive ar(bad.data(), static_cast<int>(bad.size()));
        cTarget.vSerialize(ar);
        EXPECT_FALSE(ar.bIsGood()) << bad.size();
        // The stored gain is -700 and the set comes before the count in the record, yet the target
        // must still hold 0: nothing may be taken over until the whole record has been read and
        // accepted.
        EXPECT_EQ(cTarget.m_cCurrentProcObjs.m_cChannelGain[0].m_lGain, 0) << bad.size();
        for (uint8_t b : cTarget.m_abPresetUsed)
            EXPECT_EQ(b, 0);
    }
}

TEST_F(RZ7Transfer, VersionOneRecordHasNoRemoteFileAndKeepsTheDevices)
{
    Bytes stored = vecRZ7Record(d());
    CXPArchive cBase;
    d().CDevice::vSerialize(cBase);
    int32_t lBase = 0;
    std::unique_ptr<uint8_t[]> pchBase(cBase.pchCopyStreamData(lBase));
    // Version 1: the same record without the remote file's archive at its end.
    CXPArchive cRemote;
    d().m_cRemoteFile.bSerialize(cRemote);
    int32_t lRemote = 0;
    std::unique_ptr<uint8_t[]> pchRemote(cRemote.pchCopyStreamData(lRemote));
    // The separate archive starts with a 4-byte header that the record does not repeat at this
    // place, so 4 bytes fewer are cut off.
    Bytes v1(stored.begin(), stored.end() - (lRemote - 4));
    vPutAt(v1, static_cast<size_t>(lBase), 1);
    // Changed after storing: the record holds 0, so 0 at the end shows that the version 1 record
    // was really read.
    d().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain = -700;
    CXPArchive ar(v1.data(), static_cast<int>(v1.size()));
    d().vSerialize(ar);
    EXPECT_TRUE(ar.bIsGood());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain, 0);
}

TEST_F(RZ7Transfer, RecordsAndBlocksThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    // Block 2, the delays, is the sample; at 192 bytes it is the shortest block.
    matchedprobe::vExpectSectionChainKeeps(d(), RZ7_MEMORY_INFO_SIZE, 2,
                                           CRZ7SettingsBlocks::ulGetBlockSize(2), true);
}

// A current-settings section (section, byte count, the section) other than the one asked for, or cut
// short, leaves its request in flight; the unit's return code answers.
TEST_F(RZ7Transfer, CurrentSectionsThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    // The head states the section's full size however many bytes follow, so a short reply is short
    // only in its data and must be caught by its real length.
    const auto reply = [](int32_t lSection, uint32_t ulBytes)
    {
        return matchedprobe::vecWords(
                   {lSection, int32_t(CRZ7CurrentSection::ulSectionSize(uint32_t(lSection)))}) +
               Bytes(ulBytes, 0);
    };
    const uint32_t ulSize = CRZ7CurrentSection::ulSectionSize(2);
    const Bytes asked = matchedprobe::vecWords({2});
    // Each row gives the reply to one request and, last, whether the request must still be in
    // flight. One missing byte (ulSize - 1) is enough to keep it there.
    matchedprobe::vExpectKeeps(
        d(),
        {
            {"section 1 while 2 is asked for", RZ7_METHOD_GET_CURRENT_SECTION, asked,
             reply(1, CRZ7CurrentSection::ulSectionSize(1)), true},
            {"section cut short", RZ7_METHOD_GET_CURRENT_SECTION, asked, reply(2, ulSize - 1), true},
            {"section whole", RZ7_METHOD_GET_CURRENT_SECTION, asked, reply(2, ulSize), false},
            {"the return code", RZ7_METHOD_GET_CURRENT_SECTION, asked, matchedprobe::vecWords({2222}), false},
        });
}

// A page of network names cut short leaves its request in flight and changes no name. The request
// names no page (its word is 0): either whole page answers it and fills its eight names, and the
// unit's return code answers.
TEST_F(RZ7Transfer, NetworkNamePagesCutShortLeaveTheirRequestInFlight)
{
    using matchedprobe::vecNamePage;
    const Bytes asked = matchedprobe::vecWords({0});
    const auto fnInput = [this](size_t n) { return d().m_astrNetworkInputNames[n].sGetString(); };
    // The last two columns are a name's index and the text expected there afterwards. A refused
    // page leaves the default "Dante In 1". Page 1 fills from index 8, so B0 is its first name,
    // and C7 at index 7 is the last of page 0.
    matchedprobe::vExpectNamePageKeeps(
        d(), RZ7_METHOD_GET_NETWORK_INPUT_NAMES,
        {
            {"page 0 cut short", asked, vecNamePage(0, "A", 1), true, 0, "Dante In 1"},
            {"page 0 without its names", asked, matchedprobe::vecWords({0, 0}), true, 0, "Dante In 1"},
            {"the return code", asked, matchedprobe::vecWords({2222}), false, 0, "Dante In 1"},
            {"page 1 whole", asked, vecNamePage(1, "B"), false, 8, "B0"},
            {"page 0 whole", asked, vecNamePage(0, "C"), false, 7, "C7"},
        },
        fnInput);
    // The output names have their own request and their own array, so the rule is checked for them
    // too.
    matchedprobe::vExpectNamePageKeeps(
        d(), RZ7_METHOD_GET_NETWORK_OUTPUT_NAMES,
        {
            {"an output page cut short", asked, vecNamePage(0, "D", 64), true, 0, "Dante Out 1"},
            {"an output page whole", asked, vecNamePage(0, "E"), false, 0, "E0"},
        },
        [this](size_t n) { return d().m_astrNetworkOutputNames[n].sGetString(); });
}

TEST_F(RZ7Transfer, APresetTakenOnTheUnitLeavesOurPresetRequestInFlight)
{
    matchedprobe::vExpectPresetReportKeeps(d());
}
