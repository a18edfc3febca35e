// The RZ8 device record in the system file: its sub-records against bytes written out by hand, a
// device with presets and groups stored and opened again whole, version 1 records, and damaged or
// hostile records refused with the device left as it was. Then the whole system file: an RZ8 entry
// opens as an RZ8 device.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScopedDeviceFamily.h"

#include "RZ8TestBytes.h"

#include <filesystem>
#include <memory>

namespace
{

// The device gets a null core, so the record tests work on the device alone; only the system file
// test at the end builds real cores.
std::unique_ptr<CRZ8Device> pcNewRecordRZ8(int32_t lModel = 600)
{
    return std::make_unique<CRZ8Device>(nullptr, lModel, 2, CXPString("Stage Left"));
}

// The device's record after the base record.
Bytes vecRZ8Record(CRZ8Device& d)
{
    // The qualified call below bypasses the override and yields the base part alone. Cutting off
    // that many leading bytes gives the RZ8 part, which holds only while the override writes the
    // base record first and unchanged.
    Bytes all = vecArchive([&](CXPArchive& ar) { d.vSerialize(ar); });
    Bytes base = vecArchive([&](CXPArchive& ar) { d.CDevice::vSerialize(ar); });
    return Bytes(all.begin() + static_cast<std::ptrdiff_t>(base.size()), all.end());
}

// Loads base record + the RZ8 record; whether the archive stayed good.
bool bLoadRZ8(CRZ8Device& d, const Bytes& record)
{
    // The base part is taken from the target itself, so loading it back alters nothing; whatever
    // changes in the device comes from the RZ8 record.
    Bytes base = vecArchive([&](CXPArchive& ar) { d.CDevice::vSerialize(ar); });
    // The word 2 in front belongs to the archive, not to the record, whose own version word comes
    // after the base bytes.
    Bytes blob = CLe().i32(2).raw(base).raw(record);
    CXPArchive ar(blob.data(), int(blob.size()));
    d.vSerialize(ar);
    // Only the good flag is looked at: bytes left over behind the record do not make this false,
    // unlike in bLoadSlot.
    return ar.bIsGood();
}

// ---- Group and link slots ----------------------------------------------------------------------------

namespace
{
// Loads one slot record; whether the archive stayed good and read all of it.
template <class Slot, class Fn> bool bLoadSlot(const Bytes& record, Slot& c, Fn fnSerialize)
{
    // As in bLoadRZ8, the archive takes the leading 2 for itself, and the slot's version is the
    // first word the serializer reads.
    Bytes blob = CLe().i32(2).raw(record);
    CXPArchive ar(blob.data(), int(blob.size()));
    fnSerialize(c, ar);
    // The check on the remaining bytes catches a reader that takes one layout for a shorter one
    // and still ends without an error.
    return ar.bIsGood() && ar.ullGetRemaining() == 0;
}

// All sixteen bytes differ, so a swapped or shifted byte shows up in the comparison.
const Bytes s_aucSlotGuid = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x46, 0x17,
                             0x98, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
const std::array<uint8_t, 6> s_aucMember0 = {0x00, 0x1D, 0xC1, 0x01, 0x02, 0x03};
const std::array<uint8_t, 6> s_aucMember1 = {0x00, 0x1D, 0xC1, 0x0A, 0x0B, 0x0C};

// Two members: device 5 by MAC 00:1D:C1:01:02:03 (member 3) and an unresolved one (member 6).
template <size_t N> void vFillSlotMembers(std::array<CRZ8GroupMember, N>& a)
{
    // Only the first two entries are filled. The others must still be in their default state,
    // because vecMembers writes them as all zeros.
    a[0] = CRZ8GroupMember{5, s_aucMember0, 3};
    // Device id 0 with a MAC and a key set: the entry has to survive storing although it points to
    // no device.
    a[1] = CRZ8GroupMember{0, s_aucMember1, 6};
}

// The members as each layout writes them: version 2 (device id, MAC record, key), the unit's
// version 1 (MAC record, key) and this program's first version 1 (device id, raw MAC, key).
enum class EMembers
{
    // 18 bytes a member: id 4, MAC record version 4, MAC 6, key 4.
    V2,
    // 14 bytes a member, just as in FIRST_V1, so the size of a member does not tell the two
    // version 1 layouts apart.
    UNIT_V1,
    FIRST_V1
};
Bytes vecMembers(EMembers e, size_t nCount)
{
    CLe c;
    const struct
    {
        int32_t lId;
        Bytes mac;
        int32_t lKey;
    } aMembers[2] = {{5, Bytes(s_aucMember0.begin(), s_aucMember0.end()), 3},
                     {0, Bytes(s_aucMember1.begin(), s_aucMember1.end()), 6}};
    for (size_t i = 0; i < nCount; ++i)
    {
        // Entries past the second are empty ones: id 0, a MAC of six zero bytes and key 0, still
        // written in full because the member table has a fixed length.
        const int32_t lId = i < 2 ? aMembers[i].lId : 0;
        const Bytes mac = i < 2 ? aMembers[i].mac : Bytes(6, 0);
        if (e != EMembers::UNIT_V1)
            c.i32(lId);
        // This is the version word of the MAC record; FIRST_V1 wrote the six bytes bare.
        if (e != EMembers::FIRST_V1)
            c.i32(1);
        c.raw(mac).i32(i < 2 ? aMembers[i].lKey : 0);
    }
    return c;
}
} // namespace

// One filled slot serves all three layouts. Each older layout is loaded and stored again, and the
// result must equal the version 2 bytes, which checks every stored field at once without comparing
// them one by one.
TEST(RZ8Record, LinkSlotIsVersion2AndBothVersion1LayoutsStillOpen)
{
    CRZ8LinkGroupSlot c;
    c.vSetName("Front Fills");
    std::copy(s_aucSlotGuid.begin(), s_aucSlotGuid.end(), c.cGuid.m_UUID.begin());
    c.lPosX = 120;
    c.lPosY = -40;
    c.ulKind = 2;
    c.ulReserved = 7;
    vFillSlotMembers(c.sMember);
    c.ulMessageCounter = 42;
    const auto fn = [](CRZ8LinkGroupSlot& s, CXPArchive& ar) { CRZ8Device::vSerializeLinkGroup(s, ar); };

    // Offsets in these bytes: version 0, name 4, identifier version 68, identifier 72, position 88
    // and 92, kind 96, reserved word 100, members 104, counter 392. The damaged copies further
    // down rely on them.
    const Bytes v2 = CLe()
                         .i32(2)
                         .str("Front Fills")
                         .zeros(64 - 11)
                         .i32(1)
                         .raw(s_aucSlotGuid)
                         .i32(120)
                         .i32(-40)
                         .i32(2)
                         .i32(7)
                         .raw(vecMembers(EMembers::V2, 16))
                         .i32(42);
    // 4 + 64 + 20 + 4 * 4 + 16 * 18 + 4 = 396. The length is asserted first so that a slip in the
    // handwritten bytes is not taken for a fault of the serializer.
    ASSERT_EQ(v2.size(), 396u);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeLinkGroup(c, ar); }), v2);
    CRZ8LinkGroupSlot back;
    ASSERT_TRUE(bLoadSlot(v2, back, fn));
    // Storing the loaded slot again shows that reading lost nothing that writing puts out.
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeLinkGroup(back, ar); }), v2);

    // What this program wrote before: version 1 with the raw identifier, every word of the slot.
    const Bytes first = CLe()
                            .i32(1)
                            .str("Front Fills")
                            .zeros(64 - 11)
                            .raw(s_aucSlotGuid)
                            .i32(120)
                            .i32(-40)
                            .i32(2)
                            .i32(7)
                            .raw(vecMembers(EMembers::FIRST_V1, 16))
                            .i32(42);
    // 68 bytes less than version 2: the identifier's version word (4) and the sixteen MAC version
    // words (64) are not there.
    ASSERT_EQ(first.size(), 328u);
    CRZ8LinkGroupSlot old;
    ASSERT_TRUE(bLoadSlot(first, old, fn));
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeLinkGroup(old, ar); }), v2);

    // The unit's version 1: no reserved word, members by MAC (their device ids stay), counter 1.
    const Bytes unit = CLe()
                           .i32(1)
                           .str("Front Fills")
                           .zeros(64 - 11)
                           .i32(1)
                           .raw(s_aucSlotGuid)
                           .i32(120)
                           .i32(-40)
                           .i32(2)
                           .raw(vecMembers(EMembers::UNIT_V1, 16));
    // 72 bytes less than version 2: the reserved word (4), sixteen device ids (64) and the counter
    // (4).
    ASSERT_EQ(unit.size(), 324u);
    CRZ8LinkGroupSlot fromUnit;
    // This layout carries neither device ids nor the reserved word, so both are set before the
    // load. They must come through it untouched for the comparison with v2 to hold.
    fromUnit.sMember[0].ulDeviceId = 5;
    fromUnit.ulReserved = 7;
    ASSERT_TRUE(bLoadSlot(unit, fromUnit, fn));
    EXPECT_EQ(fromUnit.ulMessageCounter, 1u);
    // The load has set the counter to 1; with 42 put back, the rest of the slot can be compared
    // with v2 as a whole.
    fromUnit.ulMessageCounter = 42;
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeLinkGroup(fromUnit, ar); }), v2);

    // Another slot version, or an identifier or MAC record of another version, fails the archive.
    Bytes v3 = v2, guid2 = v2, mac2 = v2;
    // Words are little-endian, so changing the lowest byte changes the whole version: 2 becomes 3.
    v3[0] = 3;
    // Byte 68, behind the version and the 64-byte name, is the identifier's version word.
    guid2[4 + 64] = 2;
    // Byte 108 starts the MAC version word of the first member: 4 + 64 + 20 + 16 reaches the
    // members at 104, and the member's device id takes 4 more.
    mac2[4 + 64 + 20 + 16 + 4] = 0;
    for (const Bytes* p : {&v3, &guid2, &mac2})
    {
        CRZ8LinkGroupSlot d;
        EXPECT_FALSE(bLoadSlot(*p, d, fn));
    }
    // One byte short cuts into the counter, the last word, so even a slot that is otherwise
    // complete must fail.
    EXPECT_FALSE(bLoadSlot(Bytes(v2.begin(), v2.end() - 1), back, fn));
}

// The same scheme as for the link slot, with gain and delay records between position and members,
// 50 members instead of 16, and no kind or reserved word.
TEST(RZ8Record, SystemGroupSlotIsVersion2AndBothVersion1LayoutsStillOpen)
{
    CRZ8SystemGroupSlot c;
    c.vSetName("Delays");
    std::copy(s_aucSlotGuid.begin(), s_aucSlotGuid.end(), c.cGuid.m_UUID.begin());
    c.lPosX = -3;
    c.lPosY = 900;
    c.cGain.m_lGain = -600;
    c.cDelay.m_ulDelay = 4800;
    vFillSlotMembers(c.sMember);
    c.ulMessageCounter = 9;
    const auto fn = [](CRZ8SystemGroupSlot& s, CXPArchive& ar) { CRZ8Device::vSerializeSystemGroup(s, ar); };
    // The gain and delay records are the objects' own.
    const Bytes gainDelay = vecArchive(
        [&](CXPArchive& ar)
        {
            // Gain before delay, as in the slot. Their bytes are taken from the objects and not
            // written by hand, so this test fixes where they stand and not how they look inside.
            c.cGain.vSerialize(ar);
            c.cDelay.vSerialize(ar);
        });

    const Bytes v2 = CLe()
                         .i32(2)
                         .str("Delays")
                         .zeros(64 - 6)
                         .i32(1)
                         .raw(s_aucSlotGuid)
                         .i32(-3)
                         .i32(900)
                         .raw(gainDelay)
                         .raw(vecMembers(EMembers::V2, 50))
                         .i32(9);
    // Version, name, identifier with its version word, position, gain and delay, then 50 members
    // of 18 bytes and the counter.
    ASSERT_EQ(v2.size(), 4 + 64 + 20 + 8 + gainDelay.size() + 50 * 18 + 4);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeSystemGroup(c, ar); }), v2);

    const Bytes first = CLe()
                            .i32(1)
                            .str("Delays")
                            .zeros(64 - 6)
                            .raw(s_aucSlotGuid)
                            .i32(-3)
                            .i32(900)
                            .raw(gainDelay)
                            .raw(vecMembers(EMembers::FIRST_V1, 50))
                            .i32(9);
    CRZ8SystemGroupSlot old;
    ASSERT_TRUE(bLoadSlot(first, old, fn));
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeSystemGroup(old, ar); }), v2);

    const Bytes unit = CLe()
                           .i32(1)
                           .str("Delays")
                           .zeros(64 - 6)
                           .i32(1)
                           .raw(s_aucSlotGuid)
                           .i32(-3)
                           .i32(900)
                           .raw(gainDelay)
                           .raw(vecMembers(EMembers::UNIT_V1, 50));
    CRZ8SystemGroupSlot fromUnit;
    // Only the device id needs setting beforehand here, since a system group slot has no reserved
    // word.
    fromUnit.sMember[0].ulDeviceId = 5;
    ASSERT_TRUE(bLoadSlot(unit, fromUnit, fn));
    EXPECT_EQ(fromUnit.ulMessageCounter, 1u);
    fromUnit.ulMessageCounter = 9;
    // Equal to v2 only if the id set beforehand survived and the members' MACs and keys were read
    // from their places.
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeSystemGroup(fromUnit, ar); }), v2);
}

TEST(RZ8Record, DeviceInfoSecurityAndNameRecordBytes)
{
    CRZ8DeviceInfo c;
    c.vSetName("Amp Rack");
    c.m_aucMAC = {0, 0x1D, 0xC1, 9, 8, 7};
    c.m_aucPad58 = {0xAA, 0xBB};
    c.m_ulFirmwareVersion = 3001000;
    c.m_ucStatus = 2;
    c.m_ucActivePresetFlags = 0x83;
    c.m_alDeviceValues88 = {1, 2, 3, 4};
    c.m_ucDeviceValue104 = 9;
    c.m_ucAddressMode = 1;
    c.m_aucIPAddress = {10, 0, 0, 7};
    c.m_ucPrefixLength = 8;
    // The values 96000, 8 and 10 and the bytes 0, 1 and 64 are not set above. They are what a
    // fresh record holds, so the comparison fixes these defaults too.
    const Bytes info = CLe()
                           .i32(3)
                           .str("Amp Rack")
                           .zeros(42)
                           .u8(0)
                           .u8(0x1D)
                           .u8(0xC1)
                           .u8(9)
                           .u8(8)
                           .u8(7)
                           .u8(0xAA)
                           .u8(0xBB)
                           .u32(3001000)
                           .u32(96000)
                           .u32(8)
                           .u8(2)
                           .u8(0x83)
                           .i32(10)
                           .u8(0)
                           .u8(1)
                           .u8(64)
                           .i32(1)
                           .i32(2)
                           .i32(3)
                           .i32(4)
                           .u8(9)
                           .u8(1)
                           .u8(10)
                           .u8(0)
                           .u8(0)
                           .u8(7)
                           .u8(8);
    // 4 version + 50 name + 8 MAC and pad + 12 + 2 + 4 + 3 + 16 for the four words + 1 + 1 + 4 + 1
    // = 106. The version 1 test further down uses the same figure to find the security record.
    ASSERT_EQ(info.size(), 106u);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeDeviceInfo(c, ar); }), info);
    CRZ8DeviceInfo back;
    vLoad(info, [&](CXPArchive& ar) { CRZ8Device::vSerializeDeviceInfo(back, ar); });
    EXPECT_EQ(back, c);

    // Version 1 stops after the four words at 88; what it lacks keeps its value.
    CRZ8DeviceInfo older;
    // A value that differs from the 9 in the full record, so it is clear whether the load left it
    // alone or read too far.
    older.m_ucDeviceValue104 = 77;
    // Takes 95 bytes from behind the version word up to the end of the four words; the next line
    // puts version 1 in front.
    Bytes v1(info.begin() + 4, info.begin() + 4 + 50 + 8 + 12 + 2 + 4 + 3 + 16);
    v1.insert(v1.begin(), {1, 0, 0, 0});
    vLoad(v1, [&](CXPArchive& ar) { CRZ8Device::vSerializeDeviceInfo(older, ar); });
    EXPECT_EQ(older.m_ulFirmwareVersion, 3001000u);
    EXPECT_EQ(older.m_ucDeviceValue104, 77);
    // 0 is the fresh record's own value; the full record holds 1, which the shorter one does not
    // reach.
    EXPECT_EQ(older.m_ucAddressMode, 0);

    CSecuritySettings s;
    s.vSetDefaults();
    // A single permission word in the last of the six profiles shows where that field stands:
    // right behind the PIN.
    s.m_sUserProfile[5].ulPermissionsDeviceCanView = 0x33;
    CLe e;
    e.i32(1);
    // Each profile takes 36 bytes: 16 zeros, the PIN, which defaults to 0xFFFFFFFF, and 16 more.
    // Six of them and the version word make 220 bytes.
    for (int i = 0; i < 5; ++i)
        e.zeros(16).u32(0xFFFFFFFFu).zeros(16);
    e.zeros(16).u32(0xFFFFFFFFu).u32(0x33).zeros(12);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializeSecuritySettings(s, ar); }), Bytes(e));

    RZ8PresetInfo r;
    r.vSetName("Show");
    r.ulRecallFlags = 3;
    r.ulMemVersion = 1;
    // Descending numbers, so that an order written backwards or left at an ascending sequence
    // would not match.
    r.ucModuleOrder = {7, 6, 5, 4, 3, 2, 1, 0};
    r.ulRoutingMask = 5;
    r.ucLinkGroupInUse[1] = 1;
    r.ulStoreFlags = 0x40;
    const Bytes record = CLe()
                             .i32(1)
                             .raw(CLe().str("Show").zeros(60))
                             .u32(3)
                             .i32(1)
                             .u8(7)
                             .u8(6)
                             .u8(5)
                             .u8(4)
                             .u8(3)
                             .u8(2)
                             .u8(1)
                             .u8(0)
                             .zeros(32)
                             .u32(0)
                             .u32(0)
                             .u32(5)
                             .zeros(20)
                             .u8(0)
                             .u8(1)
                             .zeros(14)
                             .zeros(256)
                             .u32(0x40);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { CRZ8Device::vSerializePresetInfo(r, ar); }), record);
    // The memory version in a file is dropped: the record keeps its own.
    Bytes other = record;
    // Byte 72 is the memory version: 4 for the record's version, 64 for the name and 4 for the
    // recall flags come before it.
    other[4 + 64 + 4] = 9;
    RZ8PresetInfo loaded;
    // Set before the load to the value r has; the comparison with r would fail if the 9 from the
    // bytes got through.
    loaded.ulMemVersion = 1;
    vLoad(other, [&](CXPArchive& ar) { CRZ8Device::vSerializePresetInfo(loaded, ar); });
    EXPECT_EQ(loaded, r);
}

// A device with two presets, groups and links, stored and opened into a fresh device.
class RZ8RecordRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests read this device or work on copies loaded from its record; none of them
        // changes it.
        m_pcFrom = pcNewRecordRZ8();
        CRZ8Device& d = *m_pcFrom;
        d.m_cDeviceInfo.m_aucMAC = {0, 0x1D, 0xC1, 0x60, 0, 9};
        d.m_cSecuritySettings.m_sUserProfile[0].ulPIN = 1111;
        d.m_cCurrentChannels.m_acInputs[4].m_cGain.m_lGain = -900;
        d.m_cCurrentModules[2].m_strName = "Sub";
        // Copies five letters without a terminator; the rest of the fixed array stays as it was.
        std::memcpy(d.m_szIONames[3].data(), "Spare", 5);
        std::memcpy(d.m_szCurrentDanteInputNames[2].data(), "Dante A", 7);
        // Whether a group slot is stored depends on this flag in the preset information, not on
        // the slot's contents. Slot 6 is marked, while slot 7 below gets a name but no mark and
        // must not appear after opening.
        d.m_sCurrentPresetInfo.ucSystemGroupInUse[6] = 1;
        d.m_cCurrentSystemGroups[6].vSetName("Flown");
        d.m_cCurrentSystemGroups[6].cGuid.m_UUID[0] = 0x42;
        d.m_cCurrentSystemGroups[6].sMember[1] = {2, {1, 2, 3, 4, 5, 6}, 2};
        d.m_cCurrentSystemGroups[7].vSetName("not in use");
        d.m_sCurrentPresetInfo.ucLinkGroupInUse[0] = 1;
        d.m_cCurrentLinkGroups[0].cGuid.m_UUID[3] = 0x99;
        d.m_cCurrentLinkGroups[0].ulKind = 1;
        // Presets 3 and 60.
        for (uint32_t p : {2u, 59u})
        {
            // The arrays count presets from 0, the pcGet functions from 1. So index 2 is preset 3,
            // reached with p + 1, and its delay becomes 1002; index 59 is preset 60 with 1059.
            d.m_ucPresetInUse[p] = 1;
            d.m_sPresetInfo[p].ulStoreFlags = 0x1FF;
            d.pcGetChannelSet(p + 1)->m_acOutputs[1].m_cDelay.m_ulDelay = 1000 + p;
        }
        // A link slot of a preset needs its own mark as well, in that preset's information and not
        // in the current one.
        d.m_sPresetInfo[59].ucLinkGroupInUse[4] = 1;
        (*d.pcGetLinkGroups(60))[4].cGuid.m_UUID[15] = 0x17;
        std::memcpy((*d.pcGetImage(60)).m_aszDanteInputNames[0].data(), "P60", 3);
    }

    std::unique_ptr<CRZ8Device> m_pcFrom;
};

TEST_F(RZ8RecordRoundTrip, StoredAndOpenedWhole)
{
    const Bytes record = vecRZ8Record(*m_pcFrom);
    // Version 2, then the device information block.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 8), Bytes(CLe().i32(2).i32(3)));

    // The target starts with defaults, so every value found below that differs from them came out
    // of the record.
    auto d = pcNewRecordRZ8();
    ASSERT_TRUE(bLoadRZ8(*d, record));
    EXPECT_EQ(d->m_cDeviceInfo, m_pcFrom->m_cDeviceInfo);
    // The device keeps its MAC a second time outside the information block. The base part loaded
    // here is the target's own, so this copy can only have been set from the RZ8 record.
    EXPECT_EQ(std::memcmp(d->m_ucMAC, m_pcFrom->m_cDeviceInfo.m_aucMAC.data(), 6), 0);
    EXPECT_EQ(d->m_cSecuritySettings, m_pcFrom->m_cSecuritySettings);
    EXPECT_EQ(d->m_cCurrentChannels.m_acInputs[4].m_cGain.m_lGain, -900);
    // Thresholds keep the offset they are kept against (a copied output once lost it).
    EXPECT_EQ(d->m_cCurrentChannels.m_acOutputs[0].m_cLimiter.m_lBand1Threshold, 2200);
    EXPECT_EQ(d->pcGetChannelSet(3)->m_acOutputs[7].m_cLimiter.m_lBand2Threshold, 2200);
    EXPECT_EQ(d->m_cCurrentModules[2].m_strName, "Sub");
    EXPECT_EQ(d->m_szIONames, m_pcFrom->m_szIONames);
    EXPECT_EQ(d->m_szCurrentDanteInputNames, m_pcFrom->m_szCurrentDanteInputNames);
    EXPECT_EQ(d->m_cCurrentSystemGroups[6].strGetName(), "Flown");
    EXPECT_EQ(d->m_cCurrentSystemGroups[6].sMember[1], m_pcFrom->m_cCurrentSystemGroups[6].sMember[1]);
    EXPECT_EQ(d->m_cCurrentSystemGroups[7].strGetName(), ""); // a slot not in use is neither written nor read
    EXPECT_EQ(d->m_cCurrentLinkGroups[0].cGuid, m_pcFrom->m_cCurrentLinkGroups[0].cGuid);
    EXPECT_EQ(d->m_sCurrentPresetInfo, m_pcFrom->m_sCurrentPresetInfo);
    for (uint32_t p = 0; p < 64; ++p)
        EXPECT_EQ(d->m_ucPresetInUse[p], (p == 2 || p == 59) ? 1 : 0) << p;
    EXPECT_EQ(d->pcGetChannelSet(3)->m_acOutputs[1].m_cDelay.m_ulDelay, 1002u);
    EXPECT_EQ(d->pcGetChannelSet(60)->m_acOutputs[1].m_cDelay.m_ulDelay, 1059u);
    EXPECT_EQ((*d->pcGetLinkGroups(60))[4].cGuid.m_UUID[15], 0x17);
    // The third letter of "P60", which shows that the name arrived to its end.
    EXPECT_EQ(d->pcGetImage(60)->m_aszDanteInputNames[0][2], '0');
    // The presets' limits are attached after the load.
    EXPECT_EQ(d->pcGetChannelSet(60)->m_acOutputs[1].m_cDelay.pcGetLimits(),
              &(*d->pcGetLimits(60))[1].m_cDelayLimit);
    // What opened stores to the same bytes.
    const Bytes again = vecRZ8Record(*d);
    // Sizes first: the loop below indexes both arrays and would run past the shorter one. Going
    // byte by byte then names the first place that differs.
    ASSERT_EQ(again.size(), record.size());
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_EQ(again[i], record[i]) << "byte " << i;
}

TEST_F(RZ8RecordRoundTrip, PresetsInAscendingOrderAndNoneWhenUnused)
{
    auto d = pcNewRecordRZ8();
    const Bytes empty = vecRZ8Record(*d);
    // Without presets the count is the last word of the record. The tests below use this to find
    // where the count stands.
    EXPECT_EQ(Bytes(empty.end() - 4, empty.end()), Bytes(CLe().i32(0))); // N = 0, no blocks
    auto e = pcNewRecordRZ8();
    ASSERT_TRUE(bLoadRZ8(*e, empty));
    for (uint8_t b : e->m_ucPresetInUse)
        EXPECT_EQ(b, 0);

    // The preset count sits right behind the current image's network input names; the blocks follow.
    const Bytes record = vecRZ8Record(*m_pcFrom);
    const Bytes currentOnly = [&]
    {
        // A copy is loaded and its preset marks are cleared, so storing it gives the same current
        // image followed by a count of 0.
        auto c = pcNewRecordRZ8();
        EXPECT_TRUE(bLoadRZ8(*c, record));
        c->m_ucPresetInUse.fill(0);
        return vecRZ8Record(*c);
    }();
    const size_t nCount = currentOnly.size() - 4;
    // The first 2 is the number of presets, the second the index of the first block, that is
    // preset 3. The lower index comes first.
    EXPECT_EQ(Bytes(record.begin() + nCount, record.begin() + nCount + 8), Bytes(CLe().i32(2).i32(2)));
}

TEST_F(RZ8RecordRoundTrip, HostileRecordsChangeNothing)
{
    const Bytes record = vecRZ8Record(*m_pcFrom);
    const Bytes currentOnly = [&]
    {
        auto c = pcNewRecordRZ8();
        EXPECT_TRUE(bLoadRZ8(*c, record));
        c->m_ucPresetInUse.fill(0);
        return vecRZ8Record(*c);
    }();
    const size_t nCount = currentOnly.size() - 4;
    // Everything in front of the count stays valid in the rows built from it, so only the preset
    // part can make them fail.
    const Bytes head(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(nCount));
    // Starts behind the count and the first index and runs to the end of the record, so each row
    // can put its own index in front of an intact preset body.
    const Bytes firstBlock(record.begin() + static_cast<std::ptrdiff_t>(nCount) + 8, record.end());

    struct Row
    {
        const char* pszWhat;
        Bytes bytes;
    };
    // Valid indices are 0 to 63, so 64 is the first one too high. The body behind it is complete:
    // the index itself must fail the load, not a lack of bytes.
    Bytes badIndex = CLe().raw(head).i32(1).i32(64).raw(firstBlock);
    Bytes negative = CLe().raw(head).i32(1).i32(-1).raw(firstBlock);
    // Preset 3 alone, its block given twice.
    auto one = pcNewRecordRZ8();
    ASSERT_TRUE(bLoadRZ8(*one, record));
    one->m_ucPresetInUse[59] = 0;
    const Bytes single = vecRZ8Record(*one);
    // Skips only the count, so this block includes its index; placed twice behind a count of 2, it
    // names index 2 both times.
    const Bytes block(single.begin() + static_cast<std::ptrdiff_t>(nCount) + 4, single.end());
    Bytes repeated = CLe().raw(head).i32(2).raw(block).raw(block);
    Bytes tooMany = CLe().raw(head).i32(65);
    Bytes version = record;
    version[0] = 3;
    Bytes infoVersion = record;
    // Byte 4 is the lowest byte of the information block's version, right behind the record's own:
    // 3 becomes 4.
    infoVersion[4] = 4;
    const Row aRows[] = {{"index 64", badIndex},
                         {"index -1", negative},
                         {"index given twice", repeated},
                         {"65 presets", tooMany},
                         {"record version 3", version},
                         {"information version 4", infoVersion},
                         {"cut short", Bytes(record.begin(), record.end() - 1)},
                         {"cut in the current image", Bytes(record.begin(), record.begin() + 3000)}};
    for (const Row& r : aRows)
    {
        auto d = pcNewRecordRZ8();
        // Settings that are neither the defaults nor those of the record, so a load that resets
        // the device is noticed as well as one that copies half of it.
        d->m_cCurrentChannels.m_acInputs[4].m_cGain.m_lGain = 55;
        d->m_ucPresetInUse[10] = 1;
        const Bytes before = vecRZ8Record(*d);
        EXPECT_FALSE(bLoadRZ8(*d, r.bytes)) << r.pszWhat;
        // Comparing the stored bytes covers all that the record holds, including the block of the
        // preset marked above, but not state the record does not write.
        EXPECT_EQ(vecRZ8Record(*d), before) << r.pszWhat;
    }
}

TEST(RZ8Record, VersionOneLacksSecurityAndNetworkNames)
{
    auto from = pcNewRecordRZ8();
    // This PIN lies in the part cut out below, so after opening it must not be found.
    from->m_cSecuritySettings.m_sUserProfile[2].ulPIN = 7;
    std::memcpy(from->m_szCurrentDanteInputNames[0].data(), "X", 1);
    from->m_ucPresetInUse[0] = 1;
    from->m_sPresetInfo[0].vSetName("Old");
    const Bytes v2 = vecRZ8Record(*from);
    // Version 2: version, information (106), security (220), the current image up to its I/O names
    // and slots, its network names (1024), the count, then the block ending in its network names.
    // Version 1 is the same without the security record and the network names.
    auto c = pcNewRecordRZ8();
    // A fresh device has no presets, so its record ends with 1024 bytes of network names and a
    // count of 0. This gives the offset for the other device too, since neither has a group slot
    // in use that would lengthen its image.
    const size_t nNames = vecRZ8Record(*c).size() - 4 - 1024;
    Bytes v1 = CLe().i32(1);
    v1.insert(v1.end(), v2.begin() + 4, v2.begin() + 110);
    // Resumes at byte 330, which is 110 + 220, leaving out the security record.
    v1.insert(v1.end(), v2.begin() + 330, v2.begin() + static_cast<std::ptrdiff_t>(nNames));
    // Resumes at the count and drops the last 1024 bytes, the network names of the block. This
    // works because there is just one preset; with more, each block would need its own cut.
    v1.insert(v1.end(), v2.begin() + static_cast<std::ptrdiff_t>(nNames + 1024), v2.end() - 1024);

    auto d = pcNewRecordRZ8();
    ASSERT_TRUE(bLoadRZ8(*d, v1));
    // The default PIN, neither the 7 of the source device nor a zero.
    EXPECT_EQ(d->m_cSecuritySettings.m_sUserProfile[2].ulPIN, 0xFFFFFFFFu);
    EXPECT_EQ(d->m_szCurrentDanteInputNames[0][0], '\0');
    EXPECT_EQ(d->m_ucPresetInUse[0], 1);
    EXPECT_EQ(d->m_sPresetInfo[0].strGetName(), "Old");
    EXPECT_EQ(d->m_sPresetInfo[0].ulMemVersion, 1);
}

TEST(RZ8SystemFile, AnRZ8EntryOpensAsAnRZ8Device)
{
    CHeadlessPlatformServices cPlatform;
    CModelObjectFactory cFactory;
    // The factory is shared by the whole program. The previous one is put back at the end, after
    // the inner block has ended the cores and the family registration that were used with it.
    ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&cFactory);
    {
        // Registers the creating function for this family while the block lasts; saving and
        // opening both happen within it.
        CScopedDeviceFamily cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device);
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "rz8dev-system-file.qvs";
        {
            // The saving core lives in a block of its own and is gone before the file is opened,
            // so the second core can take its device from the file alone.
            CCore core;
            CDevice* p = core.pcCreateDeviceOfModel(601, 0, std::string(), std::string());
            // This check must come first: the static_cast below is valid only when the object
            // really is a CRZ8Device.
            ASSERT_NE(dynamic_cast<CRZ8Device*>(p), nullptr);
            auto* d = static_cast<CRZ8Device*>(p);
            d->m_strName = CXPString("Balcony");
            d->m_cCurrentChannels.m_acInputs[0].m_cDelay.m_ulDelay = 4321;
            d->m_ucPresetInUse[5] = 1;
            core.vAddDevice(p, 0, false);
            ASSERT_TRUE(core.bSaveSystemFile(path.wstring()));
        }
        CCore core;
        ASSERT_TRUE(core.bOpenSystemFile(path.wstring()));
        ASSERT_EQ(core.m_vecDevices.size(), 1u);
        // The type is the point of the test: the second core was told nothing about the device, so
        // the entry in the file must lead to the registered family.
        auto* d = dynamic_cast<CRZ8Device*>(core.m_vecDevices[0]);
        ASSERT_NE(d, nullptr);
        // Model 601 and not the 600 used elsewhere, so a fixed default model would not pass.
        EXPECT_EQ(d->m_ulModelId, 601);
        EXPECT_EQ(d->m_strName.sGetString(), "Balcony");
        EXPECT_EQ(d->m_cCurrentChannels.m_acInputs[0].m_cDelay.m_ulDelay, 4321u);
        EXPECT_EQ(d->m_ucPresetInUse[5], 1);
        std::filesystem::remove(path);
    }
    pcSetCoreObjectFactory(pcPrevious);
}

} // namespace
