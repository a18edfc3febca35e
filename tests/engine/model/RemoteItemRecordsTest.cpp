// The wall-remote item records on their own: a source-select item's states against hand-written
// bytes (a state without targets kept in its place), a gain-change item of another version keeping
// its defaults, resolution by device id inside states, and which items compare their colour.
#include "../foundation/ArchiveTestUtil.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteGainMuteItemData.h"
#include "model/RemoteMetersItemData.h"
#include "model/RemoteSourceSelectItemData.h"

#include <gtest/gtest.h>

namespace
{
// Sets just the last MAC byte and words 0, 2 and 5. The tests rely on the remaining bytes and
// words being zero from construction, because cItemTargetBytes spells them out as zeros, so the
// two helpers must change together.
CRemoteParamTarget cItemTarget(uint8_t ucMACLast, int32_t lChannel, int32_t lDeviceId)
{
    CRemoteParamTarget t;
    t.m_ucMAC[5] = ucMACLast;
    t.m_alWords[0] = 601;
    t.m_alWords[2] = lChannel;
    t.m_alWords[5] = lDeviceId;
    return t;
}

// Appends the archived form of the target cItemTarget builds from the same arguments: a leading 1,
// six MAC bytes and six words, 4 + 6 + 24 = 34 bytes. It returns b itself, so the bytes land in
// the caller's buffer.
CBytes& cItemTargetBytes(CBytes& b, uint8_t ucMACLast, int32_t lChannel, int32_t lDeviceId)
{
    b.i32(1).u8(0).u8(0).u8(0).u8(0).u8(0).u8(ucMACLast);
    return b.i32(601).i32(0).i32(lChannel).i32(0).i32(0).i32(lDeviceId);
}
} // namespace

TEST(RemoteItemRecords, SourceSelectStatesKeepTheirOrderAndNames)
{
    CRemoteSourceSelectItemData cItem("Inputs", 0xFF009CBE);
    cItem.m_vecOutputs = {cItemTarget(1, 0, 3), cItemTarget(1, 1, 3)};
    // With "Off" in the middle, a store or load that skipped empty states would move "Both" to
    // index 1, and the size and name checks below would fail.
    cItem.m_vecStates = {CRemoteSourceState{"Mic", {cItemTarget(1, 0, 3)}}, CRemoteSourceState{"Off", {}},
                         CRemoteSourceState{"Both", {cItemTarget(1, 0, 3), cItemTarget(1, 1, 3)}}};
    CBytes want = cHeader(); // the memory archive's own word
    // The colour goes out from its highest byte down: 0xFF009CBE becomes FF, 00, 9C, BE, not the
    // reverse order of a little-endian word.
    want.i32(1).str("Inputs").i32(1).u8(0xFF).u8(0x00).u8(0x9C).u8(0xBE);
    want.i32(1).i32(2);
    cItemTargetBytes(want, 1, 0, 3);
    cItemTargetBytes(want, 1, 1, 3);
    want.i32(3).str("Mic").i32(1);
    cItemTargetBytes(want, 1, 0, 3);
    want.str("Off").i32(0);
    want.str("Both").i32(2);
    cItemTargetBytes(want, 1, 0, 3);
    cItemTargetBytes(want, 1, 1, 3);
    const Bytes got = vecStore([&](CXPArchive& ar) { EXPECT_TRUE(cItem.bSerialize(ar)); });
    ASSERT_EQ(got, want.v());

    // Starts with an empty name and colour 0, so the states and names checked below can come from
    // nowhere but the archive.
    CRemoteSourceSelectItemData cLoaded("", 0);
    CXPArchive ar(got.data(), static_cast<int>(got.size()));
    ASSERT_TRUE(cLoaded.bSerialize(ar));
    ASSERT_EQ(cLoaded.m_vecStates.size(), 3u);
    EXPECT_EQ(cLoaded.m_vecStates[1].m_strName, "Off");
    EXPECT_TRUE(cLoaded.m_vecStates[1].m_vecTargets.empty());
    EXPECT_EQ(cLoaded.m_vecStates[2].m_vecTargets.size(), 2u);
    EXPECT_TRUE(cLoaded.bIsEqual(cItem));
}

TEST(RemoteItemRecords, AGainChangeOfAnotherVersionKeepsItsDefaults)
{
    CBytes b = cHeader();
    b.i32(1).str("Gain").i32(1).u8(0xFF).u8(1).u8(2).u8(3);
    // The 2 is the differing version. The values after it, 600, -600, 10, 5 and 1, differ from the
    // defaults 1000, -1000, 50, 0 and 0, so a value read in spite of the version would show. The
    // name comes before this word and is therefore still taken over.
    b.i32(2).i32(600).i32(-600).i32(10).i32(5).i32(1).i32(0);
    CRemoteGainChangeItemData cItem("", 0);
    CXPArchive ar(b.v().data(), static_cast<int>(b.v().size()));
    cItem.bSerialize(ar);
    EXPECT_EQ(cItem.m_strName, "Gain");
    EXPECT_EQ(cItem.m_lMaxGain, 1000);
    EXPECT_EQ(cItem.m_lMinGain, -1000);
    EXPECT_EQ(cItem.m_lIncrement, 50);
    EXPECT_EQ(cItem.m_lDisplayOffset, 0);
    EXPECT_EQ(cItem.m_lFlags, 0);
    EXPECT_TRUE(cItem.m_vecTargets.empty());
    EXPECT_TRUE(cItem.bIsResolved()); // no target: resolved
    const CRemoteMetersItemData cMeters("Meters", 0xFF009CBE);
    EXPECT_EQ(cMeters.m_lMeterMin, -6000);
    EXPECT_EQ(cMeters.m_lMeterMax, 0);
}

TEST(RemoteItemRecords, ResolvingADeviceTouchesOnlyItsTargetsWithoutAMAC)
{
    const uint8_t mac[6] = {0, 0xA, 0xB, 0xC, 0xD, 0xE};
    CRemoteSourceSelectItemData cItem("S", 0xFF000000);
    // One output to fill in, one of another device, and one of device 7 that already has an
    // address ending in 9. The last must stay whole, which is why its byte 1 is checked as well as
    // its byte 5.
    cItem.m_vecOutputs = {cItemTarget(0, 0, 7), cItemTarget(0, 0, 8), cItemTarget(9, 1, 7)};
    cItem.m_vecStates = {CRemoteSourceState{"A", {cItemTarget(0, 2, 7)}}};
    cItem.vResolveDeviceMAC(7, mac);
    EXPECT_EQ(cItem.m_vecOutputs[0].m_ucMAC[5], 0xE);
    EXPECT_EQ(cItem.m_vecOutputs[1].m_ucMAC[5], 0); // device 8
    EXPECT_EQ(cItem.m_vecOutputs[2].m_ucMAC[5], 9); // already had its MAC
    EXPECT_EQ(cItem.m_vecOutputs[2].m_ucMAC[1], 0);
    EXPECT_EQ(cItem.m_vecStates[0].m_vecTargets[0].m_ucMAC[1], 0xA);

    CRemoteGainMuteItemData cMute("Mute", 0xFFFF0000);
    cMute.m_vecTargets = {cItemTarget(0, 0, 7), cItemTarget(5, 0, 7)};
    const uint8_t old[6] = {0, 0, 0, 0, 0, 5};
    // True means that a target held the old address. The first call leaves none with it, so the
    // same call returns false the second time.
    EXPECT_TRUE(cMute.bReplaceMAC(old, mac));
    EXPECT_EQ(cMute.m_vecTargets[1].m_ucMAC[5], 0xE);
    EXPECT_FALSE(cMute.bReplaceMAC(old, mac));
}

TEST(RemoteItemRecords, GainMuteItemsIgnoreTheirColourGainChangeItemsDoNot)
{
    CRemoteGainMuteItemData cRed("Mute", 0xFFFF0000), cBlue("Mute", 0xFF0000FF);
    EXPECT_TRUE(cRed.bIsEqual(cBlue));
    // A differing option still counts, so the equality above is not simply true for any two mute
    // items.
    cBlue.m_lOption = 1;
    EXPECT_FALSE(cRed.bIsEqual(cBlue));
    CRemoteGainChangeItemData cA("Gain", 0xFFFF0000), cB("Gain", 0xFF0000FF);
    EXPECT_FALSE(cA.bIsEqual(cB));
    cB.vSetColour(0xFFFF0000);
    EXPECT_TRUE(cA.bIsEqual(cB));
}
