// What the touch remote reports of its panes and timed presets (replies 120, 170 and 172), read from
// bytes written out by hand, bounded by what arrived; and the panes' and timed presets' place in
// the system file's record.

#include "HB6TestSupport.h"

#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6PaneReader.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "model/RemoteFileUser.h"

#include <cstring>

using namespace hb6test;

namespace
{

// The tests feed hand-built replies to the device, or store and load its record, and then read the
// panes and timed presets straight from its tables. Reply 120 fills one pane and 172 one timed
// preset, while 170 says which timed presets are set and makes the device ask for those with 172.
// A refused reply must leave the old entry as it was; a bad record is reported by
// bValidateLoadedSettings, after vSerialize. The last tests cover MAC replacement and copying
// between remotes, which work on the same tables.
class HB6ReadBack : public HB6Fixture
{
};

// Reply 120: slot, then the pane message's header (total length, slot, type, colour, name).
Bytes vecPaneReply(int32_t lSlot, int32_t lType, uint32_t ulTotal, const std::string& strName = "Gains")
{
    // Five words and a 60-byte name make 80 bytes, and the caller appends the body. The slot goes
    // in twice, once for the reply and once in the pane's own header. ulTotal is written as given,
    // not computed: several tests pass 0, and such a pane is still read.
    Bytes v;
    vI32(v, lSlot);
    vU32(v, ulTotal);
    vI32(v, lSlot);
    vI32(v, lType);
    vU32(v, 0xFF112233);
    vText(v, strName, 60);
    return v;
}

// A parameter target takes 26 bytes: six of MAC, then five words, of which the last three are
// fixed at 3, 4 and 5 so that a shifted read shows.
void vParamTarget(Bytes& v, uint8_t ucMACLast, int32_t lWord1, int32_t lWord2)
{
    for (int b : {0x00, 0x50, 0xC2, 0x00, 0x00, int(ucMACLast)})
        vU8(v, uint8_t(b));
    for (int32_t w : {lWord1, lWord2, 3, 4, 5})
        vI32(v, w);
}

} // namespace

TEST_F(HB6ReadBack, GainPaneWithAndWithoutItsTail)
{
    // Both rounds write slot 3, the longer form first. The zeros expected in the second round
    // therefore also prove that offset 300 and flags 1 are not left over from the first.
    for (bool bNew : {true, false})
    {
        // Min -2000, max 600, increment 25, one target, then offset 300 and flags 1 (new firmware).
        Bytes v = vecPaneReply(3, 2, bNew ? 126 : 118);
        // The totals leave out the reply's leading slot word: 76 header bytes, 16 for these four
        // words and 26 for the target give 118, and the two tail words bring it to 126.
        vI32(v, -2000);
        vI32(v, 600);
        vI32(v, 25);
        vI32(v, 1);
        vParamTarget(v, 9, 201, 7);
        if (bNew)
        {
            vI32(v, 300);
            vI32(v, 1);
        }
        vReply(120, v);
        auto* pc = dynamic_cast<CHB6GainChangeItemData*>(m_pcDevice->m_apcPanes[3].get());
        ASSERT_TRUE(pc) << bNew;
        EXPECT_EQ(pc->m_strName, "Gains");
        EXPECT_EQ(pc->ulGetColour(), 0xFF112233u);
        EXPECT_EQ(pc->m_lMinGain, -2000);
        EXPECT_EQ(pc->m_lMaxGain, 600);
        EXPECT_EQ(pc->m_lIncrement, 25);
        ASSERT_EQ(pc->m_vecTargets.size(), 1u);
        EXPECT_EQ(pc->m_vecTargets[0].m_ucMAC[5], 9);
        EXPECT_EQ(pc->m_vecTargets[0].m_alWords[0], 201);
        EXPECT_EQ(pc->m_vecTargets[0].m_alWords[4], 5);
        EXPECT_EQ(pc->m_vecTargets[0].m_alWords[5], 0); // the device id is not carried
        EXPECT_EQ(pc->m_lDisplayOffset, bNew ? 300 : 0);
        EXPECT_EQ(pc->m_lFlags, bNew ? 1 : 0);
    }
}

TEST_F(HB6ReadBack, SourceSelectPaneWithStates)
{
    Bytes v = vecPaneReply(0, 4, 0, "Sources");
    vI32(v, 1); // one output, 22 bytes
    for (int i = 0; i < 6; ++i)
        vU8(v, uint8_t(i + 1));
    // An output has four words after its MAC, one fewer than a gain target, so m_alWords[4] must
    // stay 0 below.
    for (int32_t w : {11, 12, 13, 14})
        vI32(v, w);
    vI32(v, 2); // two states
    vText(v, "Mic", 60);
    vI32(v, 0);
    // The name fills its field, so the reader has to stop at 60 characters by itself; running on
    // would take in the target count that follows.
    vText(v, std::string(60, 'L'), 60); // no zero in the name field
    vI32(v, 1);
    vZeros(v, 6);
    for (int32_t w : {21, 22, 23, 24})
        vI32(v, w);
    vReply(120, v);
    auto* pc = dynamic_cast<CHB6SourceSelectItemData*>(m_pcDevice->m_apcPanes[0].get());
    ASSERT_TRUE(pc);
    ASSERT_EQ(pc->m_vecOutputs.size(), 1u);
    EXPECT_EQ(pc->m_vecOutputs[0].m_alWords[3], 14);
    EXPECT_EQ(pc->m_vecOutputs[0].m_alWords[4], 0);
    ASSERT_EQ(pc->m_vecStates.size(), 2u);
    EXPECT_EQ(pc->m_vecStates[0].m_strName, "Mic");
    EXPECT_EQ(pc->m_vecStates[1].m_strName, std::string(60, 'L'));
    ASSERT_EQ(pc->m_vecStates[1].m_vecTargets.size(), 1u);
    EXPECT_EQ(pc->m_vecStates[1].m_vecTargets[0].m_alWords[0], 21);
}

TEST_F(HB6ReadBack, RefusedPanesLeaveTheSlotAlone)
{
    // The slot starts with a named pane, so a refusal that cleared or replaced it would be seen.
    m_pcDevice->m_apcPanes[5] = pcCreateHB6Item(1);
    m_pcDevice->m_apcPanes[5]->m_strName = "Kept";
    struct Row
    {
        const char* pszCase;
        Bytes v;
    };
    Bytes countBeyond = vecPaneReply(5, 1, 0);
    // A preset target takes 10 bytes, so the 20 zero bytes hold two of the three announced.
    vI32(countBeyond, 3); // three preset targets, two arrive
    vZeros(countBeyond, 20);
    Bytes negative = vecPaneReply(5, 3, 0);
    // Taken as unsigned, -1 would be a count of 4294967295.
    vI32(negative, -1);
    Bytes shortHeader = vecPaneReply(5, 1, 0);
    // One byte less than the 80 of a whole header.
    shortHeader.resize(79);
    Bytes gainCut = vecPaneReply(5, 2, 0);
    // Only the first of the gain body's four fixed words arrives.
    vI32(gainCut, 0);
    const Row rows[] = {
        {"type 9", vecPaneReply(5, 9, 0)}, {"count beyond the payload", countBeyond},
        {"negative count", negative},      {"header cut short", shortHeader},
        {"gain body cut short", gainCut},
    };
    for (const Row& r : rows)
    {
        vReply(120, r.v);
        ASSERT_TRUE(m_pcDevice->m_apcPanes[5]) << r.pszCase;
        EXPECT_EQ(m_pcDevice->m_apcPanes[5]->m_strName, "Kept") << r.pszCase;
    }
    // A slot beyond the table is never stored.
    Bytes far = vecPaneReply(100, 1, 0);
    // Type 1 with no targets is otherwise a complete pane, so the slot alone is at fault. The
    // reader is called directly because the device has no slot 100 to look at.
    vI32(far, 0);
    EXPECT_FALSE(cReadHB6ReportedPane(far.data(), uint32_t(far.size())).pcPane);
}

TEST_F(HB6ReadBack, TimedPresetsReadBack)
{
    // Drops anything already queued, so that the count below is of this reply's requests alone.
    vecTake();
    Bytes status;
    vI32(status, 12); // more rows than the table: only ten are read, and only those that arrived
    // The words after the count are one per row: 1 and 5 make the device ask for rows 0 and 2,
    // while 0 sets row 1 back to its defaults. Rows from 3 on did not arrive and cause no request.
    vI32(status, 1);
    vI32(status, 0);
    vI32(status, 5);
    // Row 1 is filled first, or its reset could not be told from a row that was never touched.
    m_pcDevice->m_acTimedPresets[1].m_ucSchedule[0] = 3;
    m_pcDevice->m_acTimedPresets[1].m_vecTargets.resize(2);
    vReply(170, status);
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 172);
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(q[1].payload, (Bytes{2, 0, 0, 0}));
    // Both requests have the same method and length; without this flag the second could be taken
    // for a repeat of the first and replace it in the queue.
    EXPECT_TRUE(q[1].bNoRepeatCheck);
    EXPECT_EQ(m_pcDevice->m_acTimedPresets[1].m_ucSchedule[0], 0);
    EXPECT_TRUE(m_pcDevice->m_acTimedPresets[1].m_vecTargets.empty());
    // The default name counts from 1, so row 1 is "Timed Preset 2".
    EXPECT_EQ(m_pcDevice->m_acTimedPresets[1].m_strName, "Timed Preset 2");

    Bytes v;
    // Layout of reply 172: row, four schedule bytes, a 60-byte name, the target count, then 10
    // bytes for each target. With two targets that is 92 bytes.
    vI32(v, 4);
    for (uint8_t b : {0x0B, 7, 30, 0})
        vU8(v, b);
    vText(v, "Morning", 60);
    vI32(v, 2);
    for (int t = 0; t < 2; ++t)
    {
        for (int b : {1, 2, 3, 4, 5, 6 + t})
            vU8(v, uint8_t(b));
        vI32(v, 10 + t);
    }
    vReply(172, v);
    const CHB6TimedPresetRecallItemData& c = m_pcDevice->m_acTimedPresets[4];
    EXPECT_EQ(c.m_strName, "Morning");
    EXPECT_EQ(c.m_ucSchedule[0], 0x0B);
    EXPECT_EQ(c.m_ucSchedule[1], 7);
    EXPECT_EQ(c.m_ucSchedule[2], 30);
    ASSERT_EQ(c.m_vecTargets.size(), 2u);
    EXPECT_EQ(c.m_vecTargets[1].m_ucMAC[5], 7);
    EXPECT_EQ(c.m_vecTargets[1].m_lPresetIndex, 11);

    // Row 10, or more targets than arrived: refused whole.
    Bytes row10 = v;
    // The row word is little-endian, so its first byte is enough to make it 10, one past the last
    // row.
    row10[0] = 10;
    vReply(172, row10);
    Bytes cut = v;
    // The second target loses its last byte, so 91 bytes arrive where the count needs 92. Keeping
    // only the first target would leave a size of 1 below.
    cut.pop_back();
    cut[0] = 4;
    vReply(172, cut);
    EXPECT_EQ(m_pcDevice->m_acTimedPresets[4].m_vecTargets.size(), 2u);
}

TEST_F(HB6ReadBack, SystemFileRecordKeepsPanesAndTimedPresets)
{
    // The top byte, 5, is the slot of the pane stored below.
    m_pcDevice->m_aulPageTable[0] = 0x05000302;
    auto pcGain = std::make_unique<CHB6GainChangeItemData>("Level", 0xFF00FF00);
    pcGain->m_lMaxGain = 1200;
    pcGain->m_vecTargets.resize(1);
    pcGain->m_vecTargets[0].m_alWords[0] = 201;
    m_pcDevice->m_apcPanes[5] = std::move(pcGain);
    m_pcDevice->m_acTimedPresets[9].m_strName = "Night";
    m_pcDevice->m_acTimedPresets[9].m_ucSchedule[1] = 23;
    const Bytes stored = vecStoredBytes(*m_pcDevice);

    CHB6Device cLoaded(m_pcCore.get(), 405, 40, CXPString("Other"));
    CXPArchive ar(stored.data(), static_cast<int>(stored.size()));
    cLoaded.vSerialize(ar);
    CXPString strError;
    EXPECT_TRUE(cLoaded.bValidateLoadedSettings(strError)) << strError.sGetString();
    EXPECT_EQ(cLoaded.m_aulPageTable[0], 0x05000302u);
    auto* pc = dynamic_cast<CHB6GainChangeItemData*>(cLoaded.m_apcPanes[5].get());
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->m_strName, "Level");
    EXPECT_EQ(pc->m_lMaxGain, 1200);
    EXPECT_EQ(cLoaded.m_acTimedPresets[9].m_strName, "Night");
    EXPECT_EQ(cLoaded.m_acTimedPresets[9].m_ucSchedule[1], 23);
    // Storing the loaded device again must give the same bytes, so a changed field that is written
    // but not read back shows here even if no line above checks it.
    EXPECT_EQ(vecStoredBytes(cLoaded), stored);
}

TEST_F(HB6ReadBack, GainPanesAboveTheirCapFailValidation)
{
    struct Row
    {
        int32_t lMax, lWord2;
        bool bValid;
    };
    // The limit depends on the pane's maximum and the target's second word together: with word 0,
    // 1500 passes and 1600 fails, but with word 12 even 100 fails.
    for (const Row& r : {Row{1500, 0, true}, Row{1600, 0, false}, Row{100, 12, false}, Row{0, 1, true}})
    {
        CHB6Device c(m_pcCore.get(), 405, 41, CXPString("Gain"));
        auto pcGain = std::make_unique<CHB6GainChangeItemData>("G", 0xFF000000);
        pcGain->m_lMaxGain = r.lMax;
        pcGain->m_vecTargets.resize(1);
        pcGain->m_vecTargets[0].m_alWords[1] = r.lWord2;
        c.m_apcPanes[0] = std::move(pcGain);
        CXPString strError;
        EXPECT_EQ(c.bValidateLoadedSettings(strError), r.bValid) << r.lMax << " " << r.lWord2;
        if (!r.bValid)
        {
            EXPECT_EQ(strError.sGetString(),
                      "Error Loading HB6 Max Gain Value above the max possible value \n");
        }
    }
}

TEST_F(HB6ReadBack, SystemFileRecordWithABadPaneSlotOrTypeIsRefused)
{
    for (int32_t lBad : {0, 1})
    {
        m_pcDevice->m_apcPanes[5] = pcCreateHB6Item(1);
        // Stored afresh in each round, so only one of the two words is ever spoiled.
        Bytes stored = vecStoredBytes(*m_pcDevice);
        // The pane's slot and type words follow the pane count, which follows the 100 rows.
        // Find the slot word 5 followed by type word 1 after the page table and spoil one of them.
        bool bDone = false;
        // Looks for pane count 1, slot 5 and type 1 as three words in a row, at every byte offset
        // since the words need not be aligned. Round 0 turns the slot into 100, round 1 the type
        // into 9.
        for (size_t o = 0; o + 12 <= stored.size() && !bDone; ++o)
            if (ulAt(stored.data(), o) == 1 && ulAt(stored.data(), o + 4) == 5 &&
                ulAt(stored.data(), o + 8) == 1)
            {
                vPutAt(stored, lBad == 0 ? o + 4 : o + 8, lBad == 0 ? 100 : 9);
                bDone = true;
            }
        ASSERT_TRUE(bDone);
        CHB6Device cLoaded(m_pcCore.get(), 405, 42, CXPString("Other"));
        CXPArchive ar(stored.data(), static_cast<int>(stored.size()));
        cLoaded.vSerialize(ar);
        CXPString strError;
        EXPECT_FALSE(cLoaded.bValidateLoadedSettings(strError)) << lBad;
        EXPECT_NE(strError.sGetString().find("Pane slot or type out of range"), std::string::npos);
        // Nothing of the pane is kept, not even under its good slot when only the type was bad.
        for (const auto& pc : cLoaded.m_apcPanes)
            EXPECT_FALSE(pc);
    }
}

TEST_F(HB6ReadBack, TargetsByMAC)
{
    const uint8_t aucOld[6] = {0, 0x50, 0xC2, 0, 0, 1};
    const uint8_t aucNew[6] = {0, 0x50, 0xC2, 0, 0, 2};
    auto pcPresets = std::make_unique<CHB6PresetRecallItemData>("P", 0xFF000000);
    pcPresets->m_vecTargets.resize(1);
    pcPresets->m_vecTargets[0].m_lDeviceId = 17; // no MAC yet
    m_pcDevice->m_apcPanes[4] = std::move(pcPresets);
    m_pcDevice->m_aulPageTable[0] = 0x04000101;
    // A pane in a slot no row names is not the remote's: it is not looked at.
    m_pcDevice->m_apcPanes[9] = pcCreateHB6Item(1);
    // This target never gets a MAC, yet the remote counts as resolved further down, which shows
    // that slot 9 is skipped. The row above names slot 4 in its top byte.
    static_cast<CHB6PresetRecallItemData&>(*m_pcDevice->m_apcPanes[9]).m_vecTargets.resize(1);
    m_pcDevice->m_acTimedPresets[6].m_vecTargets.resize(1);
    std::copy(aucOld, aucOld + 6, m_pcDevice->m_acTimedPresets[6].m_vecTargets[0].m_ucMAC);

    EXPECT_FALSE(m_pcDevice->bAllRemoteTargetsResolved());
    // The all-zero MAC names no device: the target of device 17, not yet resolved, keeps it.
    const uint8_t aucZero[6] = {};
    EXPECT_FALSE(m_pcDevice->bReplaceDeviceMAC(aucZero, aucNew));
    // Targets are found by device id 17 and given this MAC; from then on bReplaceDeviceMAC can
    // find them by it.
    m_pcDevice->vResolveTargetsOfDevice(17, aucOld);
    EXPECT_TRUE(m_pcDevice->bAllRemoteTargetsResolved());
    auto& cPane = static_cast<CHB6PresetRecallItemData&>(*m_pcDevice->m_apcPanes[4]);
    EXPECT_EQ(cPane.m_vecTargets[0].m_ucMAC[5], 1);

    EXPECT_TRUE(m_pcDevice->bReplaceDeviceMAC(aucOld, aucNew));
    EXPECT_EQ(cPane.m_vecTargets[0].m_ucMAC[5], 2);
    EXPECT_EQ(m_pcDevice->m_acTimedPresets[6].m_vecTargets[0].m_ucMAC[5], 2);
    // Only a timed preset names the MAC: still a change.
    cPane.m_vecTargets.clear();
    EXPECT_TRUE(m_pcDevice->bReplaceDeviceMAC(aucNew, aucOld));
    // The call before moved the last target away from aucNew, so the same replacement now finds
    // nothing and reports no change.
    EXPECT_FALSE(m_pcDevice->bReplaceDeviceMAC(aucNew, aucOld));
    // One timed preset with no MAC: not resolved.
    m_pcDevice->m_acTimedPresets[0].m_vecTargets.resize(1);
    EXPECT_FALSE(m_pcDevice->bAllRemoteTargetsResolved());
}

TEST_F(HB6ReadBack, GainTableRelayedUnchanged)
{
    vecTake();
    const Bytes table = {1, 2, 3, 4, 5, 6, 7};
    m_pcDevice->vSendControlPanelGains(uint32_t(table.size()), table.data());
    // An empty table sends nothing, hence the single message below.
    m_pcDevice->vSendControlPanelGains(0, table.data());
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 136);
    EXPECT_EQ(q[0].payload, table);
    EXPECT_FALSE(q[0].bExpectingReply);
}

TEST_F(HB6ReadBack, CopyAndPasteBetweenRemotes)
{
    auto pcGain = std::make_unique<CHB6GainChangeItemData>("Level", 0xFF00FF00);
    pcGain->m_vecTargets.resize(2);
    pcGain->m_vecTargets[1].m_alWords[5] = 44; // the device id travels with a copy
    m_pcDevice->m_apcPanes[6] = std::move(pcGain);
    m_pcDevice->m_aulPageTable[0] = 0x06000102;
    m_pcDevice->m_apcUsers[0] = std::make_unique<CRemoteFileUser>("Ann", 123456, 0);
    m_pcDevice->m_acTimedPresets[3].m_strName = "Close";
    m_pcDevice->m_cSettings.m_ulOrientation = 2;
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 100500;
    // Menu command 1 copies this remote and command 2, further down, pastes into the one it is
    // called on.
    m_pcDevice->vHandleDeviceMenuCommand(1, 0);
    // The copy is deep: a later change of the source is not pasted.
    m_pcDevice->m_apcPanes[6]->m_strName = "Changed";

    auto* pcTarget = new CHB6Device(m_pcCore.get(), 405, 50, CXPString("Target"));
    m_pcCore->vAddDevice(pcTarget, 0, false);
    const uint8_t aucMAC[6] = {0, 0x1D, 0xC1, 0x70, 0, 9};
    std::memcpy(pcTarget->m_cSettings.m_aucMAC, aucMAC, 6);
    pcTarget->m_cSettings.m_ulFirmwareVersion = 100600;
    pcTarget->m_apcPanes[50] = pcCreateHB6Item(1); // replaced by the paste
    // Adding the device may queue messages of its own; only the paste's are to be compared.
    pcTarget->vClearQueue();
    pcTarget->vHandleDeviceMenuCommand(2, 0);

    auto* pc = dynamic_cast<CHB6GainChangeItemData*>(pcTarget->m_apcPanes[6].get());
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->m_strName, "Level");
    EXPECT_EQ(pc->m_vecTargets[1].m_alWords[5], 44);
    EXPECT_FALSE(pcTarget->m_apcPanes[50]);
    EXPECT_EQ(pcTarget->m_aulPageTable[0], 0x06000102u);
    EXPECT_EQ(pcTarget->m_apcUsers[0]->m_lPIN, 123456);
    EXPECT_EQ(pcTarget->m_acTimedPresets[3].m_strName, "Close");
    EXPECT_EQ(pcTarget->m_cSettings.m_ulOrientation, 2);
    EXPECT_EQ(pcTarget->m_cSettings.m_aucMAC[5], 9);               // its own MAC kept
    EXPECT_EQ(pcTarget->m_cSettings.m_ulFirmwareVersion, 100600u); // and its firmware version
    std::vector<int32_t> methods;
    for (const CQueued& q : vecQueued(*pcTarget))
        methods.push_back(q.lMethod);
    // The page table goes again at the end, and its repeat takes the place of the first one.
    std::vector<int32_t> expected = {138, 114, 165};
    // Ten messages of method 173, as many as there are timed presets.
    expected.insert(expected.end(), 10, 173);
    expected.push_back(171);
    expected.push_back(163);
    EXPECT_EQ(methods, expected);

    // A remote whose firmware cannot show what the copy may hold refuses it.
    auto* pcOld = new CHB6Device(m_pcCore.get(), 405, 51, CXPString("Old"));
    m_pcCore->vAddDevice(pcOld, 0, false);
    // Older than the 100500 of the copied remote, while the target above, at 100600, is newer. The
    // refusal must come before anything is changed or queued.
    pcOld->m_cSettings.m_ulFirmwareVersion = 100413;
    pcOld->vClearQueue();
    EXPECT_FALSE(pcOld->bPasteDevice());
    EXPECT_FALSE(pcOld->m_apcPanes[6]);
    EXPECT_TRUE(vecQueued(*pcOld).empty());
}
