// The TQN29 settings transfer: the section and record messages against bytes written out from the
// section table, the send queue's rules, the messages of a fetch and of a send, the settings snapshot
// and the recall of a preset.

#include "core/CommsMessage.h"
#include "core/DeviceLink.h"
#include "core/DeviceSettingsBlob.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29DevicePresets.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29SettingsBlocks.h"
#include "foundation/XPArchive.h"
#include "support/DeviceTestBytes.h"
#include "support/NamePageKeepTable.h"
#include "support/PresetReportKeepTable.h"
#include "support/SectionChainKeepTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace devtest;

namespace
{

class TQN29Transfer : public ::testing::Test
{
protected:
    TQN29Transfer() : m_pcDevice(std::make_unique<CTQN29Device>(nullptr, 502, 9, CXPString("Matrix"))) {}

    CTQN29Device& d() { return *m_pcDevice; }

    // A matrix-gain change as a command sends it: output channel, object 12, the device id and the
    // network input, then the gain.
    static CCommsMessage* pcCrossPoint(int32_t lOutput, int32_t lInput, int32_t lGain, bool bNoRepeat)
    {
        Bytes payload;
        vI32(payload, 9);
        vI32(payload, lInput);
        vI32(payload, lGain);
        auto* p = new CCommsMessage();
        p->vSetMessage(lOutput, 12, 0, static_cast<uint32_t>(payload.size()), payload.data(), true);
        p->m_bNoRepeatCheck = bNoRepeat;
        return p;
    }

    std::unique_ptr<CTQN29Device> m_pcDevice;
};

} // namespace

// ---- Sections and records, byte for byte

TEST_F(TQN29Transfer, SectionSizesFollowTheTable)
{
    const uint32_t aulSizes[] = {192, 256, 1024, 1024, 1024, 1024, 1328, 1328, 1328, 1328, 0};
    for (int32_t s = 0; s < 11; ++s)
        EXPECT_EQ(CTQN29SettingsBlocks::ulGetBlockSize(s), aulSizes[s]) << s;
    EXPECT_EQ(CTQN29SettingsBlocks::ulGetBlockSize(-1), 0u);
    // The largest message fits the 1500-byte buffer.
    std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(0, 9));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->m_ulLength, 1340u);
}

TEST_F(TQN29Transfer, SectionsHoldTheirObjectsInTableOrder)
{
    CTQN29ProcObjSet& s = d().m_acPresetProcObjs[6]; // preset slot 7
    s.m_cDelay[15].m_ulDelay = 1000;
    s.m_cDelay[15].m_ulSecondDelay = 7;
    s.m_cDelay[15].m_ucLockByte = 1;
    s.m_cInputGain[3].m_lGain = -300;
    s.m_cInputGain[3].m_ucFlags = 2;
    s.m_cMatrixGain[4 * 16 + 6].m_lGain = -600; // network input 4 to output 6
    s.m_cMatrixGain[4 * 16 + 6].m_ucFlags = 0;
    s.m_cMatrixGain[4 * 16 + 6].m_ucLockByte = 0x80;
    s.m_cHPF[5].m_ulFrequency = 4000;
    s.m_cOffsetGain[5].m_lGain = 300;
    s.m_cOutputGain[5].m_lGain = -250;
    s.m_cOutputGain[5].m_ucFlags = 1;

    struct Row
    {
        int32_t lSection;
        size_t nAt; // in the payload
        Bytes expected;
    };
    // Output 5 is the second of section 7: 332 bytes after the first.
    const size_t nOutput5 = 12 + 332;
    const Row rows[] = {
        // Section 0: the delays of outputs 0-15; output 15's is the last.
        {0, 12 + 15 * 12, {0xE8, 0x03, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}},
        // Section 1: the input gains; input 3 is the fourth.
        {1, 12 + 3 * 16, {0xD4, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        // Section 3: outputs 4-7, each with its sixteen inputs; output 6 from input 4.
        {3, 12 + (2 * 16 + 4) * 16, {0xA8, 0xFD, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0}},
        // Section 7, output 5: sixteen bands, the high-pass in its crossover form (frequency first),
        // the low-pass, then the offset gain and the output gain.
        {7, nOutput5 + 16 * 16, {0xA0, 0x0F, 0, 0}},
        {7, nOutput5 + 16 * 16 + 2 * 8, {0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {7, nOutput5 + 16 * 16 + 2 * 8 + 16, {0x06, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Row& r : rows)
    {
        std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(7, r.lSection));
        ASSERT_TRUE(pc) << r.lSection;
        EXPECT_EQ(pc->m_ulMethod, 126);
        EXPECT_EQ(pc->m_lChannel, -1);
        EXPECT_EQ(pc->m_lObject, 0);
        EXPECT_TRUE(pc->m_bExpectingReply);
        EXPECT_TRUE(pc->m_bNoRepeatCheck);
        EXPECT_EQ(pc->m_ulTimeout, 100);
        const Bytes v = vecPayloadOf(*pc);
        Bytes head;
        vI32(head, 7);
        vI32(head, r.lSection);
        vU32(head, CTQN29SettingsBlocks::ulGetBlockSize(r.lSection));
        ASSERT_EQ(v.size(), 12 + CTQN29SettingsBlocks::ulGetBlockSize(r.lSection));
        EXPECT_EQ(Bytes(v.begin(), v.begin() + 12), head) << r.lSection;
        EXPECT_EQ(Bytes(v.begin() + static_cast<std::ptrdiff_t>(r.nAt),
                        v.begin() + static_cast<std::ptrdiff_t>(r.nAt + r.expected.size())),
                  r.expected)
            << r.lSection << " at " << r.nAt;
    }
}

TEST_F(TQN29Transfer, SectionsReadBackWholeOrNotAtAll)
{
    CTQN29ProcObjSet& s = d().m_cCurrentProcObjs;
    s.m_cLimiter[9].m_ucLockByte = 3;
    s.m_cPEQ[9 * 16 + 15].m_ulFrequency = 800000;
    uint8_t ach[1500] = {};
    const uint32_t n = CTQN29SettingsBlocks::ulPack(s, 8, ach, sizeof ach);
    ASSERT_EQ(n, 1328u);
    CTQN29ProcObjSet& t = d().m_acPresetProcObjs[0];
    ASSERT_TRUE(CTQN29SettingsBlocks::bUnpack(t, 8, ach, n));
    EXPECT_EQ(t.m_cLimiter[9].m_ucLockByte, 3);
    EXPECT_EQ(t.m_cPEQ[9 * 16 + 15].m_ulFrequency, 800000u);
    // Too short, or a value out of range: the image keeps what it held.
    EXPECT_FALSE(CTQN29SettingsBlocks::bUnpack(t, 8, ach, n - 1));
    ach[(9 - 8) * 332 + 16 * 16 + 2 * 8 + 16] = 0xFF; // output 9's gain: far above its range
    ach[(9 - 8) * 332 + 16 * 16 + 2 * 8 + 16 + 3] = 0x7F;
    t.m_cOutputGain[9].m_lGain = -111;
    EXPECT_FALSE(CTQN29SettingsBlocks::bUnpack(t, 8, ach, n));
    EXPECT_EQ(t.m_cOutputGain[9].m_lGain, -111);
}

TEST_F(TQN29Transfer, RecordMessageCarriesTheWholeRecordAndOtherNumbersMakeNone)
{
    d().m_acPresetMemInfo[29].ucLayout = 3;
    std::unique_ptr<CCommsMessage> pc(d().cGetSync().pcBuildSectionMessage(30, 125));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->m_ulMethod, 125);
    EXPECT_EQ(pc->m_ulLength, 520u);
    EXPECT_TRUE(pc->m_bNoRepeatCheck);
    EXPECT_EQ(pc->m_ulTimeout, 100);
    const Bytes v = vecPayloadOf(*pc);
    uint8_t record[512];
    d().m_acPresetMemInfo[29].vToBytes(record);
    Bytes expected;
    vI32(expected, 30);
    vI32(expected, 512);
    expected.insert(expected.end(), record, record + 512);
    EXPECT_EQ(v, expected);
    EXPECT_EQ(v[8 + 273], 3);

    for (const auto& [ulImage, lSection] :
         std::vector<std::pair<uint32_t, int32_t>>{{31, 0}, {31, 125}, {0, 10}, {0, 124}, {0, -1}})
        EXPECT_EQ(d().cGetSync().pcBuildSectionMessage(ulImage, lSection), nullptr)
            << ulImage << " " << lSection;
}

// ---- The queue

TEST_F(TQN29Transfer, ACrossPointReplacesOnlyTheSameInputOfItsOutput)
{
    // Kept apart by the no-repeat flag, the cross-point rule still replaces the same input.
    d().vAddCommsMessage(pcCrossPoint(2, 4, -100, true));
    d().vAddCommsMessage(pcCrossPoint(2, 5, -200, true));
    d().vAddCommsMessage(pcCrossPoint(2, 4, -300, true));
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 4), 5u);
    EXPECT_EQ(ulAt(q[1].payload.data(), 4), 4u);
    EXPECT_EQ(ulAt(q[1].payload.data(), 8), static_cast<uint32_t>(-300));
    // Without the flag a change of another input of the output stays too (the common repeat rule
    // compares the input as well).
    d().vAddCommsMessage(pcCrossPoint(2, 4, -100, false));
    d().vAddCommsMessage(pcCrossPoint(2, 5, -200, false));
    q = vecTakeQueued(d());
    EXPECT_EQ(q.size(), 2u);
}

TEST_F(TQN29Transfer, DuringABulkLoadAChangeGoesBehindTheHeadAndASectionReadToTheEnd)
{
    d().cGetSync().vRequestCurrentSections();
    const size_t nQueued = vecQueued(d()).size();
    d().m_bBulkLoad = true;
    d().vAddCommsMessage(pcCrossPoint(3, 1, -100, false));
    d().vAddCommsMessage(CSectionTransfer::pcBuildRequest(120, {4, 6}, true, 30));
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), nQueued + 2);
    EXPECT_EQ(q[1].lObject, 12);
    EXPECT_EQ(q.back().lMethod, 120);
}

// ---- Fetch and send

TEST_F(TQN29Transfer, FetchAsksWhatTheFirmwareAnswers)
{
    struct Row
    {
        uint32_t ulFirmware;
        std::vector<int32_t> methods;
    };
    const std::vector<int32_t> sections(10, 140);
    auto fnJoin = [](std::initializer_list<std::vector<int32_t>> parts)
    {
        std::vector<int32_t> v;
        for (const auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const Row rows[] = {
        {200046, fnJoin({{104, 119}, sections, {141, 118}})},
        {200047, fnJoin({{104, 119}, sections, {141, 118, 153, 153}})},
        {200080, fnJoin({{104, 119, 161}, sections, {141, 118, 153, 153}})},
    };
    for (const Row& r : rows)
    {
        d().m_sDeviceInfo.ulFirmwareVersion = r.ulFirmware;
        d().vSyncSettings(0);
        const std::vector<CQueued> q = vecTakeQueued(d());
        EXPECT_EQ(vecMethodsOf(q), r.methods) << r.ulFirmware;
        int32_t lSection = 0;
        int32_t lPage = 0;
        for (const CQueued& m : q)
        {
            EXPECT_EQ(m.lChannel, -1);
            EXPECT_TRUE(m.bExpectingReply);
            if (m.lMethod == 140)
            {
                EXPECT_EQ(m.payload, Bytes({static_cast<uint8_t>(lSection++), 0, 0, 0}));
                EXPECT_TRUE(m.bNoRepeatCheck);
            }
            else if (m.lMethod == 153)
            {
                EXPECT_EQ(m.payload, Bytes({static_cast<uint8_t>(lPage++), 0, 0, 0}));
                EXPECT_TRUE(m.bNoRepeatCheck);
            }
            else if (m.lMethod == 141)
                EXPECT_EQ(m.payload, Bytes({1, 0, 0, 0}));
            else
                EXPECT_EQ(m.payload, Bytes(4, 0)) << m.lMethod;
        }
        EXPECT_EQ(lSection, 10);
    }
}

TEST_F(TQN29Transfer, SendWritesTheCurrentSettingsThenEveryUsedPreset)
{
    d().m_sDeviceInfo.ulFirmwareVersion = 200046;
    d().m_abPresetUsed[0] = 1;
    d().m_abPresetUsed[29] = 1;
    d().vSyncSettings(1);
    std::vector<CQueued> q = vecTakeQueued(d());
    EXPECT_EQ(d().m_ulNetSectionsExpected, 30u);
    EXPECT_EQ(d().m_ulNetSectionsReceived, 0u);
    const std::vector<int32_t> image = {125, 126, 126, 126, 126, 126, 126, 126, 126, 126, 126};
    std::vector<int32_t> expected = {113};
    expected.insert(expected.end(), image.begin(), image.end());
    expected.insert(expected.end(), {104, 124});
    expected.insert(expected.end(), image.begin(), image.end());
    expected.insert(expected.end(), image.begin(), image.end());
    EXPECT_EQ(vecMethodsOf(q), expected);
    EXPECT_EQ(ulAt(q[14].payload.data(), 0), 1u);  // preset slot 1's record
    EXPECT_EQ(ulAt(q[25].payload.data(), 0), 30u); // slot 30's
    EXPECT_EQ(ulAt(q[35].payload.data(), 4), 9u);  // its last section

    // Newer firmware: the network names, then the wall-remote file asked after it is held pending.
    d().m_sDeviceInfo.ulFirmwareVersion = 200080;
    d().m_abPresetUsed.fill(0);
    d().vSyncSettings(1);
    q = vecTakeQueued(d());
    EXPECT_EQ(d().m_ulNetSectionsExpected, 10u);
    ASSERT_EQ(q.size(), 1u + 11 + 2 + 3);
    EXPECT_EQ((std::vector<int32_t>{q[14].lMethod, q[15].lMethod, q[16].lMethod}),
              (std::vector<int32_t>{153, 153, 161}));
}

// ---- Snapshot

TEST_F(TQN29Transfer, SnapshotRoundTripsAndItsSizeIsItsBytes)
{
    d().m_cCurrentProcObjs.m_cMatrixGain[10].m_lGain = -900;
    d().m_sCurrentMemoryInfo.vSetName(CXPString("Before"));
    std::unique_ptr<CDeviceSettingsBlob> pBlob(d().pcGetSettingsBlob());
    ASSERT_TRUE(pBlob);
    EXPECT_EQ(pBlob->m_ucFlag, 1);
    EXPECT_EQ(pBlob->m_ulDeviceId, 9);
    // int32 1, the record's archive and the image's; no byte past them.
    CXPArchive ar;
    ar.vWriteInt32(1);
    d().m_sCurrentMemoryInfo.vSerialize(ar);
    d().m_cCurrentProcObjs.vSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    EXPECT_EQ(pBlob->m_lLength, lLength);

    d().m_cCurrentProcObjs.m_cMatrixGain[10].m_lGain = 0;
    d().m_sCurrentMemoryInfo.vSetName(CXPString("After"));
    d().m_sDeviceInfo.ucActivePreset = 3;
    d().m_abEQBypassed[2] = 1;
    d().vApplySettingsBlob(pBlob.get());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cMatrixGain[10].m_lGain, -900);
    EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetName().sGetString(), "Before");
    EXPECT_EQ(d().nGetActivePreset(), -1);
    EXPECT_EQ(d().m_abEQBypassed[2], 0);
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(d())),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 126, 126, 126, 126, 126}));
}

TEST_F(TQN29Transfer, SnapshotKeepsLimiterThresholdsBelowTheirHeadroom)
{
    // A limiter's threshold is kept whole (headroom included): the recalled snapshot gives it back
    // under its own headroom.
    CLimiterObj& c = d().m_cCurrentProcObjs.m_cLimiter[3];
    c.m_lThreshold = 2200 - 600;
    std::unique_ptr<CDeviceSettingsBlob> pBlob(d().pcGetSettingsBlob());
    ASSERT_TRUE(pBlob);
    c.m_lThreshold = 2200;
    d().vApplySettingsBlob(pBlob.get());
    EXPECT_EQ(c.m_lThreshold, 2200 - 600);
    EXPECT_EQ(c.lGetThresholdOffset(), 2200);
}

TEST_F(TQN29Transfer, SnapshotOfAnotherVersionKeepsTheSettingsButSendsThemAndClearsThePreset)
{
    std::unique_ptr<CDeviceSettingsBlob> pBlob(d().pcGetSettingsBlob());
    ASSERT_TRUE(pBlob);
    pBlob->m_pchData[4] = 2; // the snapshot's version word, after the archive's header
    d().m_cCurrentProcObjs.m_cDelay[4].m_ulDelay = 500;
    d().m_sDeviceInfo.ucActivePreset = 3;
    d().vApplySettingsBlob(pBlob.get());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cDelay[4].m_ulDelay, 500u);
    EXPECT_EQ(d().nGetActivePreset(), -1);
    EXPECT_EQ(vecQueued(d()).size(), 11u);
}

// ---- Recall

TEST_F(TQN29Transfer, RecallAsksTheUnitAndFollowsThePresetsRecallFlags)
{
    struct Row
    {
        uint32_t ulFlags;
        bool bMatrix;  // matrix and input gains taken
        bool bOutputs; // output objects, names and links taken
        bool bMuted;
    };
    const Row rows[] = {
        {0x00, true, true, true},
        {0x04, false, true, true},
        {0x0C, false, false, true},
        {0x0D, false, false, false},
    };
    for (const Row& r : rows)
    {
        auto pc = std::make_unique<CTQN29Device>(nullptr, 502, 9, CXPString("Matrix"));
        CTQN29Device& t = *pc;
        t.m_abPresetUsed[4] = 1;
        TQN29DeviceMemoryInfo& sPreset = t.m_acPresetMemInfo[4];
        sPreset.ulRecallFlags = r.ulFlags;
        sPreset.vSetName(CXPString("Evening"));
        sPreset.vSetOutputName(3, CXPString("Bar"));
        sPreset.aulLinkMask[0] = 3;
        sPreset.aucReserved[43] = 9;
        CTQN29ProcObjSet& s = t.m_acPresetProcObjs[4];
        s.m_cMatrixGain[17].m_lGain = -700;
        s.m_cInputGain[2].m_lGain = -800;
        s.m_cPEQ[40].m_lGain = 600;
        s.m_cDelay[1].m_ulDelay = 900;
        s.m_cOutputGain[6].m_lGain = -500;
        t.m_cCurrentProcObjs.m_cOutputGain[6].m_ucFlags = 0;

        t.vRecallPreset(4);
        const std::vector<CQueued> q = vecTakeQueued(t);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 115);
        EXPECT_EQ(q[0].payload, Bytes({4, 0, 0, 0}));
        EXPECT_EQ(q[0].lTimeout, 200);

        const CTQN29ProcObjSet& c = t.m_cCurrentProcObjs;
        EXPECT_EQ(c.m_cMatrixGain[17].m_lGain == -700, r.bMatrix) << r.ulFlags;
        EXPECT_EQ(c.m_cInputGain[2].m_lGain == -800, r.bMatrix) << r.ulFlags;
        EXPECT_EQ(c.m_cPEQ[40].m_lGain == 600, r.bOutputs) << r.ulFlags;
        EXPECT_EQ(c.m_cDelay[1].m_ulDelay == 900, r.bOutputs) << r.ulFlags;
        EXPECT_EQ(c.m_cOutputGain[6].m_lGain == -500, r.bOutputs) << r.ulFlags;
        EXPECT_EQ((c.m_cOutputGain[6].m_ucFlags & 1) != 0, r.bMuted) << r.ulFlags;
        const TQN29DeviceMemoryInfo& sCurrent = t.m_sCurrentMemoryInfo;
        EXPECT_EQ(sCurrent.strGetName().sGetString(), "Evening");
        EXPECT_EQ(sCurrent.strGetOutputName(3).sGetString() == "Bar", r.bOutputs) << r.ulFlags;
        EXPECT_EQ(sCurrent.aulLinkMask[0] == 3, r.bOutputs) << r.ulFlags;
        EXPECT_EQ(sCurrent.ulRecallFlags, r.ulFlags);
        EXPECT_EQ(sCurrent.aucReserved[43], 9);
        EXPECT_EQ(t.nGetActivePreset(), 4);
    }
}

TEST_F(TQN29Transfer, RecallOfAnUnusedOrUnknownSlotSendsAndChangesNothing)
{
    d().m_acPresetProcObjs[2].m_cDelay[0].m_ulDelay = 900;
    for (uint32_t ulSlot : {2u, 30u, 99u, 0xFFFFFFFFu})
    {
        d().vRecallPreset(ulSlot);
        d().cGetPresets().vRecallLocally(ulSlot);
    }
    EXPECT_TRUE(vecQueued(d()).empty());
    EXPECT_NE(d().m_cCurrentProcObjs.m_cDelay[0].m_ulDelay, 900u);
    EXPECT_EQ(d().nGetActivePreset(), -1);
}

TEST_F(TQN29Transfer, RecordsAndBlocksThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    matchedprobe::vExpectSectionChainKeeps(d(), TQN29_MEMORY_INFO_SIZE, 2,
                                           CTQN29SettingsBlocks::ulGetBlockSize(2), true);
}

// A current-settings section (section, byte count, the section) other than the one asked for, or cut
// short, leaves its request in flight; the unit's return code answers.
TEST_F(TQN29Transfer, CurrentSectionsThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    const auto reply = [](int32_t lSection, uint32_t ulBytes)
    {
        return matchedprobe::vecWords({lSection, int32_t(CTQN29SettingsBlocks::ulGetBlockSize(lSection))}) +
               Bytes(ulBytes, 0);
    };
    const uint32_t ulSize = CTQN29SettingsBlocks::ulGetBlockSize(2);
    matchedprobe::vExpectKeeps(
        d(), {
                 {"section 1 while 2 is asked for", TQN29_METHOD_GET_CURRENT_SECTION,
                  matchedprobe::vecWords({2}), reply(1, CTQN29SettingsBlocks::ulGetBlockSize(1)), true},
                 {"section cut short", TQN29_METHOD_GET_CURRENT_SECTION, matchedprobe::vecWords({2}),
                  reply(2, ulSize - 1), true},
                 {"section whole", TQN29_METHOD_GET_CURRENT_SECTION, matchedprobe::vecWords({2}),
                  reply(2, ulSize), false},
                 {"the return code", TQN29_METHOD_GET_CURRENT_SECTION, matchedprobe::vecWords({2}),
                  matchedprobe::vecWords({2222}), false},
             });
}

// A page of network names other than the one asked for (a late answer to the request for the other
// page), or one cut short, leaves its request in flight and changes no name; the page asked for fills
// its eight names, and the unit's return code answers.
TEST_F(TQN29Transfer, NetworkNamePagesThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    using matchedprobe::vecNamePage;
    const Bytes page1 = matchedprobe::vecWords({1});
    matchedprobe::vExpectNamePageKeeps(
        d(), TQN29_METHOD_GET_NETWORK_NAMES,
        {
            {"page 0 while 1 is asked for", page1, vecNamePage(0, "A"), true, 0, "Dante In 1"},
            {"page 1 cut short", page1, vecNamePage(1, "B", 1), true, 8, "Dante In 9"},
            {"page 1 without its names", page1, matchedprobe::vecWords({0, 1}), true, 8, "Dante In 9"},
            {"the return code", page1, matchedprobe::vecWords({2222}), false, 8, "Dante In 9"},
            {"page 1 whole", page1, vecNamePage(1, "C"), false, 15, "C7"},
            {"page 0 whole", matchedprobe::vecWords({0}), vecNamePage(0, "D"), false, 0, "D0"},
        },
        [this](size_t n) { return d().m_strNetworkInputNames[n].sGetString(); });
}

TEST_F(TQN29Transfer, APresetTakenOnTheUnitLeavesOurPresetRequestInFlight)
{
    matchedprobe::vExpectPresetReportKeeps(d());
}
