// The touch remote's pane and timed preset records against bytes written out by hand: every pane
// type, the older versions the readers take, records of unknown versions, and the target walks.

#include "HB6PaneTestUtil.h"

#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6IPCommandItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "devices/remotes/HB6TimedPresetRecallItemData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

// Checks the binary records of panes and timed presets in both directions. Expected bytes are
// built by hand from a header, names, version words and target records, then compared with what
// bSerialize stores; the same method reads when its archive is made over existing bytes. Storing a
// loaded record again shows that it survived the trip or, for an older version, that it was
// brought up to the current form. The last test leaves archives aside and works on targets in
// memory: resolving a device's MAC, replacing one MAC by another and setting a model type.
CBytes& cTargetRecord(CBytes& b, uint8_t ucMACLast, std::initializer_list<int32_t> words)
{
    cMacRecord(b, ucMACLast);
    for (int32_t w : words)
        b.i32(w);
    return b;
}

// A failed read is reported, but the pane is still returned and the caller's checks go on. lType
// must be one the factory knows, because the new pane is used at once.
std::unique_ptr<CHB6ItemData> pcLoad(int32_t lType, const Bytes& b)
{
    std::unique_ptr<CHB6ItemData> p = pcCreateHB6Item(lType);
    CXPArchive ar(b.data(), int(b.size()));
    EXPECT_TRUE(p->bSerialize(ar));
    return p;
}

// fnBytes appends only what follows the header, which the loop has already written.
struct SPaneCase
{
    const char* pchName;
    std::function<std::unique_ptr<CHB6ItemData>()> fnMake;
    std::function<void(CBytes&)> fnBytes;
};

} // namespace

TEST(HB6PaneArchive, EveryPaneTypeInItsRecordForm)
{
    const SPaneCase aCases[] = {
        {"preset recall (version 2, device ids)",
         []
         {
             auto p = std::make_unique<CHB6PresetRecallItemData>("Scenes", 0xFF009CBE);
             p->m_vecTargets.push_back(cPresetTarget(7, 3, 12));
             return p;
         },
         [](CBytes& b)
         {
             // Version 2 and a count of 1, then for the target its MAC record, preset index 3 and
             // device id 12.
             cPaneBase(b, "Scenes", 0xFF009CBE).i32(2).i32(1);
             cMacRecord(b, 7).i32(3).i32(12);
         }},
        {"gain change (maximum before minimum)",
         []
         {
             auto p = std::make_unique<CHB6GainChangeItemData>("Gain", 0xFF112233);
             p->m_lMaxGain = 1200;
             p->m_lMinGain = -800;
             p->m_lIncrement = 100;
             p->m_lDisplayOffset = 50;
             p->m_lFlags = 3;
             p->m_vecTargets.push_back(cParamTarget(1, 201, 1, 2, 3, 4, 12));
             return p;
         },
         [](CBytes& b)
         {
             // The five settings differ from each other, so two of them stored in the wrong order
             // would change the bytes. The last 1 is the target count.
             cPaneBase(b, "Gain", 0xFF112233).i32(1).i32(1200).i32(-800).i32(100).i32(50).i32(3).i32(1);
             cTargetRecord(b, 1, {201, 1, 2, 3, 4, 12});
         }},
        {"routing change",
         []
         {
             auto p = std::make_unique<CHB6RoutingChangeItemData>("Mutes", 0xFF000000);
             p->m_vecTargets.push_back(cParamTarget(2, 201, 5, 6, 7, 1, 13));
             return p;
         },
         [](CBytes& b)
         {
             cPaneBase(b, "Mutes", 0xFF000000).i32(1).i32(1);
             cTargetRecord(b, 2, {201, 5, 6, 7, 1, 13});
         }},
        {"source select (version 2, words in order)",
         []
         {
             auto p = std::make_unique<CHB6SourceSelectItemData>("Source", 0xFF000000);
             p->m_vecOutputs.push_back(cParamTarget(3, 10, 11, 12, 13, 14, 15));
             p->m_vecStates.push_back(
                 CRemoteSourceState{"State 1", {cParamTarget(4, 20, 21, 22, 23, 24, 25)}});
             return p;
         },
         [](CBytes& b)
         {
             // The outputs come first with their count, then the states, each with a name and its
             // own counted targets.
             cPaneBase(b, "Source", 0xFF000000).i32(2).i32(1);
             cTargetRecord(b, 3, {10, 11, 12, 13, 14, 15}).i32(1).str("State 1").i32(1);
             cTargetRecord(b, 4, {20, 21, 22, 23, 24, 25});
         }},
        {"IP command (three buttons with their enabled byte)",
         []
         {
             auto p = std::make_unique<CHB6IPCommandItemData>();
             p->m_acButtons[0].m_ucEnabled = 1;
             p->m_acButtons[0].m_lDataLength = 2;
             p->m_acButtons[0].m_ucData[0] = 0xAB;
             p->m_acButtons[0].m_ucData[1] = 0xCD;
             p->m_acButtons[2].m_lProtocol = 1;
             return p;
         },
         [](CBytes& b)
         {
             cPaneBase(b, "", 0xFF000000).i32(1);
             for (int i = 0; i < 3; ++i)
             {
                 b.u8(i == 0 ? 1 : 0).i32(0);
                 cField(b, "Button " + std::to_string(i + 1), 16);
                 // The data field takes its full 300 bytes whatever the length in use: two set
                 // bytes and 298 zeros for the first button, 300 zeros for the others.
                 if (i == 0)
                     b.u8(0xAB).u8(0xCD).raw(std::string(298, '\0'));
                 else
                     b.raw(std::string(300, '\0'));
                 // The length in use follows the data instead of leading it, and the protocol
                 // closes the button's record; only the third button has protocol 1.
                 b.i32(i == 0 ? 2 : 0).i32(int32_t(0xC0A80064)).i32(1).i32(i == 2 ? 1 : 0);
             }
         }},
        {"amplifier gain change",
         []
         {
             auto p = std::make_unique<CHB6KVXGainChangeItemData>("Amps", 0xFF445566);
             p->m_lIncrement = 20;
             p->m_lFlags = 4;
             p->m_vecTargets.push_back(cKVXGainTarget(5, {10, 0, 0, 7}, 3));
             return p;
         },
         [](CBytes& b)
         {
             // The zero between increment 20 and flags 4 is a setting the case leaves at its
             // default.
             cPaneBase(b, "Amps", 0xFF445566).i32(1).i32(20).i32(0).i32(4).i32(1).i32(1);
             cMacRecord(b, 5).i32(1).u8(10).u8(0).u8(0).u8(7).i32(3);
         }},
        {"amplifier source select",
         []
         {
             auto p = std::make_unique<CHB6KVXSourceSelectItemData>("Inputs", 0xFF000000);
             p->m_vecStates.push_back(
                 CKVXChannelSourceData{"Amp A", {cKVXChannelTarget(6, {192, 168, 1, 2}, 2, 13)}});
             return p;
         },
         [](CBytes& b)
         {
             cPaneBase(b, "Inputs", 0xFF000000).i32(1).i32(1).i32(1).str("Amp A").i32(1).i32(1);
             cMacRecord(b, 6).i32(1).u8(192).u8(168).u8(1).u8(2).i32(2).i32(13);
         }},
        {"GF-series source select (words 2, 3, 4, 5, 1, 6)",
         []
         {
             auto p = std::make_unique<CHB6GFSeriesSourceSelectItemData>("GF", 0xFF000000);
             p->m_vecStates.push_back(CRemoteSourceState{"Zone", {cParamTarget(9, 1, 2, 3, 4, 5, 6)}});
             return p;
         },
         [](CBytes& b)
         {
             cPaneBase(b, "GF", 0xFF000000).i32(1).i32(1).str("Zone").i32(1);
             // Word 0 in memory, the one vSetTargetDeviceType writes, goes out fifth, and the
             // reader has to put it back in front.
             cTargetRecord(b, 9, {2, 3, 4, 5, 1, 6});
         }},
    };
    for (const SPaneCase& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        std::unique_ptr<CHB6ItemData> p = c.fnMake();
        CBytes want = cHeader();
        c.fnBytes(want);
        const Bytes got = vecStore([&](CXPArchive& ar) { EXPECT_TRUE(p->bSerialize(ar)); });
        EXPECT_EQ(got, want.v());
        // Read into a pane made by its type word, it stores the same bytes again.
        std::unique_ptr<CHB6ItemData> pLoaded = pcLoad(p->nGetType(), got);
        // Name and colour are compared directly, the other fields through the second store: one
        // the reader skipped would come out with its default and differ, unless the case uses that
        // same value.
        EXPECT_EQ(pLoaded->m_strName, p->m_strName);
        EXPECT_EQ(pLoaded->ulGetColour(), p->ulGetColour());
        EXPECT_EQ(vecStore([&](CXPArchive& ar) { pLoaded->bSerialize(ar); }), got);
    }
    // The factory answers null for the type words just below and just above the range 1 to 8.
    EXPECT_EQ(pcCreateHB6Item(0), nullptr);
    EXPECT_EQ(pcCreateHB6Item(9), nullptr);
}

TEST(HB6PaneArchive, OlderAndUnknownVersions)
{
    // A version 1 preset recall carries no device ids; it is written back as version 2.
    CBytes v1 = cHeader();
    cPaneBase(v1, "P", 0xFF000000).i32(1).i32(1);
    cMacRecord(v1, 7).i32(3);
    auto pPreset = pcLoad(HB6_PANE_PRESET_RECALL, v1.v());
    const auto& vecPresets = static_cast<CHB6PresetRecallItemData&>(*pPreset).m_vecTargets;
    ASSERT_EQ(vecPresets.size(), 1u);
    EXPECT_EQ(vecPresets[0].m_lPresetIndex, 3);
    EXPECT_EQ(vecPresets[0].m_lDeviceId, 0);
    CBytes v2 = cHeader();
    cPaneBase(v2, "P", 0xFF000000).i32(2).i32(1);
    // Stored again, the target gains a word: the device id, which stayed 0 because version 1 had
    // none to read.
    cMacRecord(v2, 7).i32(3).i32(0);
    EXPECT_EQ(vecStore([&](CXPArchive& ar) { pPreset->bSerialize(ar); }), v2.v());

    // A version 1 source select stores the words of every target as 2, 3, 4, 1, 5, 6.
    CBytes src1 = cHeader();
    cPaneBase(src1, "S", 0xFF000000).i32(1).i32(1);
    // The first word of a target stands fourth here, not fifth as in the GF-series record: the 10
    // in fourth place must load as m_alWords[0]. Outputs and states share this order.
    cTargetRecord(src1, 1, {11, 12, 13, 10, 14, 15}).i32(1).str("A").i32(1);
    cTargetRecord(src1, 2, {21, 22, 23, 20, 24, 25});
    auto pSource = pcLoad(HB6_PANE_SOURCE_SELECT, src1.v());
    const auto& cSource = static_cast<CHB6SourceSelectItemData&>(*pSource);
    ASSERT_EQ(cSource.m_vecOutputs.size(), 1u);
    EXPECT_EQ(cSource.m_vecOutputs[0], cParamTarget(1, 10, 11, 12, 13, 14, 15));
    ASSERT_EQ(cSource.m_vecStates.size(), 1u);
    EXPECT_EQ(cSource.m_vecStates[0].m_vecTargets.at(0), cParamTarget(2, 20, 21, 22, 23, 24, 25));
    CBytes src2 = cHeader();
    cPaneBase(src2, "S", 0xFF000000).i32(2).i32(1);
    cTargetRecord(src2, 1, {10, 11, 12, 13, 14, 15}).i32(1).str("A").i32(1);
    cTargetRecord(src2, 2, {20, 21, 22, 23, 24, 25});
    EXPECT_EQ(vecStore([&](CXPArchive& ar) { pSource->bSerialize(ar); }), src2.v());

    // A body of an unknown version reads nothing more: the pane keeps its defaults.
    CBytes gain = cHeader();
    // Version 0 is followed by 1 and 2, which would land in the maximum and minimum if the body
    // were read. Name and colour precede the version, so the colour still loads, and the read
    // counts as a success.
    cPaneBase(gain, "G", 0xFF010203).i32(0).i32(1).i32(2);
    auto pGain = pcLoad(HB6_PANE_GAIN_CHANGE, gain.v());
    const auto& cGain = static_cast<CHB6GainChangeItemData&>(*pGain);
    EXPECT_EQ(cGain.m_lMaxGain, 1000);
    EXPECT_EQ(cGain.m_lMinGain, -1000);
    EXPECT_EQ(cGain.m_lIncrement, 50);
    EXPECT_EQ(cGain.ulGetColour(), 0xFF010203u);
    // Here the unknown version is 3, after a base with an empty name; the button labels set when
    // the pane was made must remain.
    auto pIP = pcLoad(HB6_PANE_IP_COMMAND,
                      CBytes(cHeader()).i32(1).str("").i32(1).u8(255).u8(0).u8(0).u8(0).i32(3).v());
    EXPECT_STREQ(static_cast<CHB6IPCommandItemData&>(*pIP).m_acButtons[1].m_chLabel, "Button 2");

    // A target count the data cannot hold fails the read, whatever the pane.
    CBytes cut = cHeader();
    // The count says 1000 but one target follows. The read must fail and leave the list empty,
    // without keeping even the target that is whole.
    cPaneBase(cut, "R", 0xFF000000).i32(1).i32(1000);
    cTargetRecord(cut, 1, {1, 2, 3, 4, 5, 6});
    // The pane is made here and not through pcLoad, which expects the read to succeed.
    std::unique_ptr<CHB6ItemData> pCut = pcCreateHB6Item(HB6_PANE_ROUTING_CHANGE);
    CXPArchive ar(cut.v().data(), int(cut.size()));
    EXPECT_FALSE(pCut->bSerialize(ar));
    EXPECT_TRUE(static_cast<CHB6RoutingChangeItemData&>(*pCut).m_vecTargets.empty());
}

TEST(HB6PaneArchive, TimedPresetRecord)
{
    CHB6TimedPresetRecallItemData cPreset("Morning");
    EXPECT_EQ(cPreset.m_ucSchedule[1], 18); // 18:00 until set
    // 0x83 sets bits 0, 1 and 7. Bit 0 is the enabled flag: the version 1 record below has a first
    // schedule byte of 1 and loads as enabled.
    cPreset.m_ucSchedule[0] = 0x83;         // enabled, Monday and Sunday
    cPreset.m_ucSchedule[1] = 7;
    cPreset.m_ucSchedule[2] = 30;
    cPreset.m_vecTargets.push_back(cPresetTarget(4, 2, 9));
    CBytes want = cHeader();
    // The version stands ahead of the name, whereas a pane's base with its name comes before the
    // version. The four schedule bytes follow the name, then the target count.
    want.i32(2).str("Morning").u8(0x83).u8(7).u8(30).u8(0).i32(1);
    cMacRecord(want, 4).i32(2).i32(9);
    const Bytes got = vecStore([&](CXPArchive& ar) { EXPECT_TRUE(cPreset.bSerialize(ar)); });
    EXPECT_EQ(got, want.v());

    // Version 1 has no device ids; another version reads nothing more.
    CBytes v1 = cHeader();
    v1.i32(1).str("Old").u8(1).u8(6).u8(15).u8(0).i32(1);
    cMacRecord(v1, 4).i32(5);
    CHB6TimedPresetRecallItemData cOld;
    CXPArchive ar(v1.v().data(), int(v1.size()));
    EXPECT_TRUE(cOld.bSerialize(ar));
    EXPECT_EQ(cOld.m_strName, "Old");
    EXPECT_TRUE(cOld.bIsEnabled());
    ASSERT_EQ(cOld.m_vecTargets.size(), 1u);
    EXPECT_EQ(cOld.m_vecTargets[0].m_lPresetIndex, 5);
    EXPECT_EQ(cOld.m_vecTargets[0].m_lDeviceId, 0);
    CHB6TimedPresetRecallItemData cOther;
    // With the version in front, an unknown one leaves even the name unread, so "X" must not
    // arrive.
    const Bytes v3 = CBytes(cHeader()).i32(3).str("X").v();
    CXPArchive ar3(v3.data(), int(v3.size()));
    cOther.bSerialize(ar3);
    EXPECT_TRUE(cOther.m_strName.empty());
}

TEST(HB6PaneArchive, TargetWalksCoverEachTypesTargets)
{
    const uint8_t mac[6] = {0, 0x11, 0x22, 0x33, 0x44, 0x55};
    const uint8_t macA[6] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    // Resolving device 7 changes only the unresolved target of device 7.
    CHB6RoutingChangeItemData cRouting("R", 0xFF000000);
    // The last argument is the device id: two targets of device 7 with one of device 8 between
    // them. The third then gets macA, so it already counts as resolved when device 7 is looked up.
    cRouting.m_vecTargets = {cParamTarget(0, 1, 0, 0, 0, 0, 7), cParamTarget(0, 1, 0, 0, 0, 0, 8),
                             cParamTarget(0, 1, 0, 0, 0, 0, 7)};
    std::memcpy(cRouting.m_vecTargets[2].m_ucMAC, macA, 6);
    EXPECT_FALSE(cRouting.bIsResolved());
    cRouting.vResolveDeviceMAC(7, mac);
    EXPECT_EQ(cRouting.m_vecTargets[0].m_ucMAC[1], 0x11);
    EXPECT_EQ(cRouting.m_vecTargets[1].m_ucMAC[1], 0);
    // A target that has a MAC keeps it, even though its device id matches.
    EXPECT_EQ(cRouting.m_vecTargets[2].m_ucMAC[0], 0x0A);
    // The result tells whether a target was changed. The first call turns the third target's macA
    // into mac, so the second finds no macA left.
    EXPECT_TRUE(cRouting.bReplaceMAC(macA, mac));
    EXPECT_FALSE(cRouting.bReplaceMAC(macA, mac));

    // The source select is resolved by its outputs alone but resolves its states too.
    CHB6SourceSelectItemData cSource("S", 0xFF000000);
    cSource.m_vecOutputs = {cParamTarget(1, 0, 0, 0, 0, 0, 7)};
    cSource.m_vecStates = {CRemoteSourceState{"A", {cParamTarget(0, 0, 0, 0, 0, 0, 7)}}};
    // The state's target is still unresolved at this point, yet the pane reports resolved because
    // its one output has a MAC.
    EXPECT_TRUE(cSource.bIsResolved());
    cSource.vResolveDeviceMAC(7, mac);
    EXPECT_EQ(cSource.m_vecStates[0].m_vecTargets[0].m_ucMAC[5], 0x55);

    // The GF-series pane is resolved by its states; only it takes a model type, and only for
    // targets that carry the MAC.
    CHB6GFSeriesSourceSelectItemData cGF("GF", 0xFF000000);
    cGF.m_vecStates = {
        CRemoteSourceState{"Z", {cParamTarget(0, 1, 0, 0, 0, 0, 7), cParamTarget(0, 1, 0, 0, 0, 0, 8)}}};
    std::memcpy(cGF.m_vecStates[0].m_vecTargets[0].m_ucMAC, macA, 6);
    // The second target, of device 8, has no MAC yet, and one such target is enough.
    EXPECT_FALSE(cGF.bIsResolved());
    cGF.vSetTargetDeviceType(7, macA, 330);
    EXPECT_EQ(cGF.m_vecStates[0].m_vecTargets[0].m_alWords[0], 330);
    EXPECT_EQ(cGF.m_vecStates[0].m_vecTargets[1].m_alWords[0], 1);
    const uint8_t zero[6] = {};
    // Device id 8 and the zero MAC both match the second target, yet its word stays 1: an
    // unresolved target takes no model type.
    cGF.vSetTargetDeviceType(8, zero, 331);
    EXPECT_EQ(cGF.m_vecStates[0].m_vecTargets[1].m_alWords[0], 1);
    // The output is given the device id and MAC that the call names, so only the kind of pane can
    // explain why the 5 stays.
    cSource.m_vecOutputs[0].m_alWords[0] = 5;
    std::memcpy(cSource.m_vecOutputs[0].m_ucMAC, macA, 6);
    cSource.vSetTargetDeviceType(7, macA, 330);
    EXPECT_EQ(cSource.m_vecOutputs[0].m_alWords[0], 5);

    // The amplifier panes are always resolved; the preset panes and timed presets walk their presets.
    CHB6KVXGainChangeItemData cAmp("K", 0xFF000000);
    // Two targets left at their defaults do not make the pane unresolved, and replacing the zero
    // MAC reports no change.
    cAmp.m_vecTargets.resize(2);
    EXPECT_TRUE(cAmp.bIsResolved());
    EXPECT_FALSE(cAmp.bReplaceMAC(zero, mac));
    CHB6TimedPresetRecallItemData cTimed;
    cTimed.m_vecTargets = {cPresetTarget(0, 1, 7)};
    // One preset target without a MAC makes the timed preset unresolved; filling in device 7 is
    // enough to turn the answer round.
    EXPECT_FALSE(cTimed.bIsResolved());
    cTimed.vResolveDeviceMAC(7, mac);
    EXPECT_TRUE(cTimed.bIsResolved());
}
