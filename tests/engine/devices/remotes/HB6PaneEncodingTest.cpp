// The messages the system sends a touch remote about its panes, users, page table and timed
// presets, against bytes written out by hand; every encoder refuses a buffer too small for it and
// writes nothing then.

#include "HB6PaneTestUtil.h"

#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6IPCommandItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6MessagePayloads.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "devices/remotes/HB6TimedPresetRecallItemData.h"
#include "model/RemoteFileUser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

// The 76-byte pane header: total length, slot, type, colour 0xAARRGGBB, 60-byte name.
CBytes& cPaneHeader(CBytes& b, int32_t lTotal, int32_t lSlot, int32_t lType, uint32_t ulColour,
                    const std::string& strName)
{
    // The total counts the whole message, these 76 bytes included. The colour goes through int32_t
    // because i32 takes signed words; 0xFF009CBE keeps its bit pattern.
    b.i32(lTotal).i32(lSlot).i32(lType).i32(int32_t(ulColour));
    // cField pads with 60 minus the text's size, unsigned, so a text longer than the field would
    // wrap to a huge count. Callers must therefore pass the name already cut.
    return cField(b, strName, 60);
}

// MAC, then the first words of the target.
CBytes& cWireTarget(CBytes& b, uint8_t ucMACLast, std::initializer_list<int32_t> words)
{
    cMacBytes(b, ucMACLast);
    // The caller decides how many words follow the MAC, because the messages differ: five words
    // make a 26-byte target, four make a 22-byte one.
    for (int32_t w : words)
        b.i32(w);
    return b;
}

// Encodes into a buffer of exactly the given size filled with 0xEE; what the buffer then holds.
Bytes vecEncodeInto(const std::function<size_t(uint8_t*, size_t)>& fnEncode, size_t nCapacity,
                    size_t& nWritten)
{
    // The filler differs from the zeros that pad names and empty fields, so a padding byte the
    // encoder forgot to write shows up as 0xEE instead of passing as a zero.
    Bytes buf(nCapacity, 0xEE);
    nWritten = fnEncode(buf.data(), buf.size());
    return buf;
}

// The payload written into a buffer of exactly its size, and nothing written into one byte less.
void vExpectEncodes(const std::function<size_t(uint8_t*, size_t)>& fnEncode, const Bytes& want)
{
    // n is shared by both calls. The first leaves it at want.size(), so the 0 expected afterwards
    // must come from the second call. The expected bytes must not be empty, or want.size() - 1
    // would wrap.
    size_t n = 0;
    const Bytes got = vecEncodeInto(fnEncode, want.size(), n);
    EXPECT_EQ(n, want.size());
    EXPECT_EQ(got, want);
    const Bytes small = vecEncodeInto(fnEncode, want.size() - 1, n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(small, Bytes(want.size() - 1, 0xEE));
}

// One row of the pane table: how to build the pane, and how to write by hand the bytes it must
// give. Keeping both as functions gives each case a fresh pane and a fresh byte writer.
struct SPaneMessage
{
    const char* pchName;
    std::function<std::unique_ptr<CHB6ItemData>()> fnMake;
    std::function<void(CBytes&)> fnBytes;
};

} // namespace

TEST(HB6PaneEncoding, EveryPaneTypeInItsMessageForm)
{
    const SPaneMessage aCases[] = {
        {"preset recall, a 70-character name cut to 59, 3 targets: 110 bytes",
         []
         {
             // The 99 is each target's device id. It appears nowhere in the expected bytes, so a
             // target takes 10 bytes, six of MAC and four of preset index: 76 + 4 + 3 * 10 = 110.
             auto p = std::make_unique<CHB6PresetRecallItemData>(std::string(70, 'n'), 0xFF009CBE);
             for (uint8_t k = 1; k <= 3; ++k)
                 p->m_vecTargets.push_back(cPresetTarget(k, 10 + k, 99));
             return p;
         },
         [](CBytes& b)
         {
             cPaneHeader(b, 110, 5, 1, 0xFF009CBE, std::string(59, 'n')).i32(3);
             for (uint8_t k = 1; k <= 3; ++k)
                 cMacBytes(b, k).i32(10 + k);
         }},
        {"gain change without targets: 100 bytes, the minimum first",
         [] { return std::make_unique<CHB6GainChangeItemData>("G", 0xFF000000); },
         [](CBytes& b)
         { cPaneHeader(b, 100, 5, 2, 0xFF000000, "G").i32(-1000).i32(1000).i32(50).i32(0).i32(0).i32(0); }},
        {"gain change with a target, offset and flags: 126 bytes, word 6 not sent",
         []
         {
             // Each value differs from the default seen in the case above, so a field that was
             // skipped or swapped with another cannot match by chance.
             auto p = std::make_unique<CHB6GainChangeItemData>("G", 0x80FF0000);
             p->m_lMaxGain = 600;
             p->m_lMinGain = -2000;
             p->m_lIncrement = 20;
             p->m_lDisplayOffset = 30;
             p->m_lFlags = 2;
             p->m_vecTargets.push_back(cParamTarget(1, 201, 2, 3, 4, 5, 6));
             return p;
         },
         [](CBytes& b)
         {
             // The target count stands in the middle, after the increment, and the offset and
             // flags follow the targets: 76 + 12 + 4 + 26 + 8 = 126.
             cPaneHeader(b, 126, 5, 2, 0x80FF0000, "G").i32(-2000).i32(600).i32(20).i32(1);
             cWireTarget(b, 1, {201, 2, 3, 4, 5}).i32(30).i32(2);
         }},
        {"routing change with a target: 106 bytes",
         []
         {
             auto p = std::make_unique<CHB6RoutingChangeItemData>("R", 0xFF000000);
             p->m_vecTargets.push_back(cParamTarget(2, 201, 7, 8, 9, 1, 6));
             return p;
         },
         [](CBytes& b)
         {
             // Here the count follows the header directly and nothing comes after the targets: 76
             // + 4 + 26 = 106.
             cPaneHeader(b, 106, 5, 3, 0xFF000000, "R").i32(1);
             cWireTarget(b, 2, {201, 7, 8, 9, 1});
         }},
        {"source select without outputs or states: 84 bytes",
         [] { return std::make_unique<CHB6SourceSelectItemData>("S", 0xFF000000); },
         [](CBytes& b) { cPaneHeader(b, 84, 5, 4, 0xFF000000, "S").i32(0).i32(0); }},
        {"source select, one output and one state of one source: 192 bytes, 22-byte targets",
         []
         {
             auto p = std::make_unique<CHB6SourceSelectItemData>("S", 0xFF000000);
             // Words 5 and 6 (14 and 15 here, 24 and 25 in the state's source) are set so that
             // their absence from the message is tested. This pane type sends four words of a
             // target.
             p->m_vecOutputs.push_back(cParamTarget(3, 201, 11, 12, 13, 14, 15));
             p->m_vecStates.push_back(
                 CRemoteSourceState{"State 1", {cParamTarget(4, 201, 21, 22, 23, 24, 25)}});
             return p;
         },
         [](CBytes& b)
         {
             // The two lists follow each other, each behind its own count: 4 + 22 for the output,
             // then 4 for the state count, 60 for the state's name, 4 for its source count and 22
             // for the source. With the header that is 192.
             cPaneHeader(b, 192, 5, 4, 0xFF000000, "S").i32(1);
             cWireTarget(b, 3, {201, 11, 12, 13}).i32(1);
             cField(b, "State 1", 60).i32(1);
             cWireTarget(b, 4, {201, 21, 22, 23});
         }},
        {"IP command: 1087 bytes, 337 a button",
         []
         {
             auto p = std::make_unique<CHB6IPCommandItemData>("IP", 0xFF000000);
             // Just the middle button is changed, so the first and third show the defaults, and a
             // button written at the wrong offset would break the comparison.
             p->m_acButtons[1].m_ucEnabled = 1;
             p->m_acButtons[1].m_lPort = 5000;
             p->m_acButtons[1].m_lFormat = 1;
             p->m_acButtons[1].m_lDataLength = 3;
             std::memcpy(p->m_acButtons[1].m_ucData, "abc", 3);
             return p;
         },
         [](CBytes& b)
         {
             cPaneHeader(b, 1087, 5, 5, 0xFF000000, "IP");
             for (int i = 0; i < 3; ++i)
             {
                 const bool bSecond = i == 1;
                 // The enable flag is a single byte with no padding after it, so the words behind
                 // it are not aligned. A button is 1 + 5 * 4 + 16 + 300 = 337 bytes, and 76 + 3 *
                 // 337 = 1087.
                 b.u8(bSecond ? 1 : 0)
                     .i32(bSecond ? 5000 : 1)
                     .i32(int32_t(0xC0A80064))
                     .i32(bSecond ? 1 : 0)
                     .i32(0);
                 b.i32(bSecond ? 3 : 0);
                 cField(b, "Button " + std::to_string(i + 1), 16);
                 // The data field is sent at its full 300 bytes whatever the length word says; the
                 // bytes after "abc" are zeros.
                 cField(b, bSecond ? "abc" : "", 300);
             }
         }},
        {"amplifier gain change with a target: 106 bytes",
         []
         {
             auto p = std::make_unique<CHB6KVXGainChangeItemData>("K", 0xFF000000);
             p->m_lIncrement = 100;
             p->m_lDisplayOffset = -50;
             p->m_lFlags = 4;
             p->m_vecTargets.push_back(cKVXGainTarget(5, {10, 0, 0, 7}, 0x0F));
             return p;
         },
         [](CBytes& b)
         {
             // Unlike the plain gain change, increment, offset and flags all come before the
             // count, so the targets end the message. A target is 6 + 4 + 4 = 14 bytes: 76 + 16 +
             // 14 = 106.
             cPaneHeader(b, 106, 5, 6, 0xFF000000, "K").i32(100).i32(-50).i32(4).i32(1);
             cMacBytes(b, 5).u8(10).u8(0).u8(0).u8(7).i32(0x0F);
         }},
        {"amplifier source select, one state of one channel: 162 bytes",
         []
         {
             auto p = std::make_unique<CHB6KVXSourceSelectItemData>("KS", 0xFF000000);
             p->m_vecStates.push_back(
                 CKVXChannelSourceData{"Amp A", {cKVXChannelTarget(6, {192, 168, 1, 2}, 2, 13)}});
             return p;
         },
         [](CBytes& b)
         {
             // The channel target is 6 + 4 + 4 + 4 = 18 bytes, which gives 76 + 4 + 60 + 4 + 18 =
             // 162.
             cPaneHeader(b, 162, 5, 7, 0xFF000000, "KS").i32(1);
             cField(b, "Amp A", 60).i32(1);
             cMacBytes(b, 6).u8(192).u8(168).u8(1).u8(2).i32(2).i32(13);
         }},
        {"GF-series source select without states: 80 bytes",
         [] { return std::make_unique<CHB6GFSeriesSourceSelectItemData>("GF", 0xFF000000); },
         [](CBytes& b) { cPaneHeader(b, 80, 5, 8, 0xFF000000, "GF").i32(0); }},
        {"GF-series source select, one state of one source: 170 bytes, 26-byte targets",
         []
         {
             auto p = std::make_unique<CHB6GFSeriesSourceSelectItemData>("GF", 0xFF000000);
             p->m_vecStates.push_back(CRemoteSourceState{"Zone", {cParamTarget(9, 1, 2, 3, 4, 5, 6)}});
             return p;
         },
         [](CBytes& b)
         {
             // There is no output list here, so the one count is that of the states. A source
             // carries five words against four in the plain source select: 76 + 4 + 60 + 4 + 26 =
             // 170.
             cPaneHeader(b, 170, 5, 8, 0xFF000000, "GF").i32(1);
             cField(b, "Zone", 60).i32(1);
             cWireTarget(b, 9, {1, 2, 3, 4, 5});
         }},
    };
    for (const SPaneMessage& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        std::unique_ptr<CHB6ItemData> p = c.fnMake();
        CBytes want;
        c.fnBytes(want);
        // The size is checked against the hand-written bytes on its own, since it is a separate
        // calculation from the encoding. The slot 5 passed below is the one each expected header
        // holds.
        EXPECT_EQ(p->llGetEncodedSize(), int64_t(want.size()));
        vExpectEncodes([&](uint8_t* pch, size_t n) { return p->nEncode(5, pch, n); }, want.v());
    }
}

TEST(HB6PaneEncoding, SizeLimitsAndTheMessageBuffer)
{
    // The editors refuse another preset once a pane is above 1400 bytes: 132 targets still take one more.
    CHB6PresetRecallItemData cPreset("P", 0xFF000000);
    // The size is 76 + 4 + 10 for each target: 80 + 1320 = 1400 here, and 1410 with one more.
    cPreset.m_vecTargets.resize(132);
    EXPECT_EQ(nGetPresetRecallItemSize(&cPreset), 1400);
    cPreset.m_vecTargets.resize(133);
    EXPECT_EQ(nGetPresetRecallItemSize(&cPreset), 1410);
    EXPECT_GT(nGetPresetRecallItemSize(&cPreset), HB6_PANE_SIZE_LIMIT);

    const CHB6GainChangeItemData cGain("", 0);
    const CHB6SourceSelectItemData cSource("", 0);
    const CHB6GFSeriesSourceSelectItemData cGF("", 0);
    const CHB6RoutingChangeItemData cRouting("", 0);
    CHB6TimedPresetRecallItemData cTimed;
    // The message for two targets would be 72 + 2 * 10 = 92 bytes, while the size function is
    // expected to give 104.
    cTimed.m_vecTargets.resize(2);
    const struct
    {
        const char* pchName;
        int32_t lSize;
        int32_t lWant;
    } aSizes[] = {
        {"null pane", nGetGainChangeItemSize(nullptr), 0},
        {"gain change", nGetGainChangeItemSize(&cGain), 100},
        {"source select without outputs or states", nGetSourceSelectItemSize(&cSource), 84},
        {"GF-series without states", nGetGFSeriesSourceSelectItemSize(&cGF), 80},
        {"routing change", nGetRoutingChangeItemSize(&cRouting), 80},
        {"timed preset with 2 targets (12 bytes above its message)", nGetTimedPresetItemSize(&cTimed), 104},
        {"null timed preset", nGetTimedPresetItemSize(nullptr), 0},
    };
    for (const auto& c : aSizes)
        EXPECT_EQ(c.lSize, c.lWant) << c.pchName;

    // Panes the editors never bounded (amplifier panes, or any pane loaded, pasted or read back)
    // can outgrow the 1500-byte message buffer: they are refused there, and nothing is written.
    CHB6KVXGainChangeItemData cAmps("K", 0xFF000000);
    cAmps.m_vecTargets.resize(100);
    std::vector<uint8_t> buf(HB6_MESSAGE_BUFFER_BYTES, 0xEE);
    // 92 + 100 * 14 = 1492 still fits in 1500; the next target makes 1506.
    EXPECT_EQ(cAmps.nEncode(0, buf.data(), buf.size()), 1492u);
    cAmps.m_vecTargets.resize(101);
    // The successful call above has overwritten the buffer. Without refilling it, the check that
    // the refused call wrote nothing would fail.
    std::fill(buf.begin(), buf.end(), 0xEE);
    EXPECT_EQ(cAmps.nEncode(0, buf.data(), buf.size()), 0u);
    EXPECT_EQ(buf, std::vector<uint8_t>(HB6_MESSAGE_BUFFER_BYTES, 0xEE));
    // 80 + 150 * 10 = 1580 is above the 1500 bytes of the buffer.
    cPreset.m_vecTargets.resize(150);
    EXPECT_EQ(cPreset.nEncode(0, buf.data(), buf.size()), 0u);
    // The stated capacity of 5000 would hold the 1580 bytes, so the refusal here comes from the
    // null pointer and not from the size.
    EXPECT_EQ(cPreset.nEncode(0, nullptr, 5000), 0u);
}

TEST(HB6PaneEncoding, NameUsersPageTableAndTimedPresets)
{
    // 113: a 70-character name arrives as 49 characters and a NUL.
    CBytes name;
    // The length word gives the 50 bytes of the field and leaves itself out, unlike a pane's
    // total. The message is 54 bytes.
    cField(name.i32(50), std::string(49, 'd'), 50);
    vExpectEncodes([](uint8_t* p, size_t n) { return nEncodeHB6DeviceName(std::string(70, 'd'), p, n); },
                   name.v());
    // Where the 49th byte falls inside a character ("\xC3\xA9", two bytes), the character is left
    // out whole: half of it was garbage on the remote's screen. One that ends at the 49th stays.
    CBytes cut;
    // The two-byte character would take bytes 49 and 50 and leave no room for the NUL, so the
    // field ends in two zeros after 48 letters.
    cField(cut.i32(50), std::string(48, 'd'), 50);
    vExpectEncodes([](uint8_t* p, size_t n)
                   { return nEncodeHB6DeviceName(std::string(48, 'd') + "\xC3\xA9", p, n); },
                   cut.v());
    CBytes whole;
    whole.i32(50).raw(std::string(47, 'd')).u8(0xC3).u8(0xA9).u8(0);
    vExpectEncodes([](uint8_t* p, size_t n)
                   { return nEncodeHB6DeviceName(std::string(47, 'd') + "\xC3\xA9", p, n); },
                   whole.v());

    // 165: a 40-character name arrives as 31 characters and a NUL; users 3 to 9 are zeros.
    CRemoteFileUser cLong(std::string(40, 'u'), 123456, 7), cBob("Bob", 42, 0), cAnn("Ann", 999999, 0);
    // The slots not named here are null, which the encoder takes as the end of the list.
    const CRemoteFileUser* apcUsers[HB6_USERS] = {&cLong, &cBob, &cAnn};
    CBytes users;
    // 364 is the count word plus ten rows of 36 bytes, a 32-byte name and a 4-byte number; the
    // length word itself is not counted. The 7 given to the first user is not sent.
    users.i32(364).i32(3);
    cField(users, std::string(31, 'u'), 32).i32(123456);
    cField(users, "Bob", 32).i32(42);
    cField(users, "Ann", 32).i32(999999);
    users.raw(std::string(7 * 36, '\0'));
    ASSERT_EQ(users.size(), 368u);
    vExpectEncodes([&](uint8_t* p, size_t n) { return nEncodeHB6UserTable(apcUsers, p, n); }, users.v());
    // Users are taken from the front: an empty slot ends them.
    const CRemoteFileUser* apcHoled[HB6_USERS] = {&cBob, nullptr, &cAnn};
    CBytes holed;
    // Ann, behind the empty slot, is neither counted nor moved up: the count is 1 and nine rows
    // are zeros.
    holed.i32(364).i32(1);
    cField(holed, "Bob", 32).i32(42).raw(std::string(9 * 36, '\0'));
    vExpectEncodes([&](uint8_t* p, size_t n) { return nEncodeHB6UserTable(apcHoled, p, n); }, holed.v());

    // 163: int32 400 and the rows as they are.
    uint32_t aulRows[HB6_PAGE_TABLE_ROWS] = {0x01000101, 0x00000302};
    CBytes table;
    // The 400 covers 100 rows of 4 bytes. The 98 rows not given a value are zero and are still
    // sent.
    table.i32(400).i32(0x01000101).i32(0x00000302).raw(std::string(98 * 4, '\0'));
    vExpectEncodes([&](uint8_t* p, size_t n) { return nEncodeHB6PageTable(aulRows, p, n); }, table.v());

    // 171: presets 0 and 4 enabled (flags 1 and 3).
    CHB6TimedPresetRecallItemData acPresets[HB6_TIMED_PRESETS];
    const CHB6TimedPresetRecallItemData* apcPresets[HB6_TIMED_PRESETS];
    for (int i = 0; i < HB6_TIMED_PRESETS; ++i)
        apcPresets[i] = &acPresets[i];
    acPresets[0].m_ucSchedule[0] = 1;
    // The flags byte is sent whole as a word, so 3 must arrive as 3 and not be reduced to 1.
    acPresets[4].m_ucSchedule[0] = 3;
    // The count of ten, then one word for each preset in order, 44 bytes in all.
    const Bytes header =
        CBytes().i32(10).i32(1).i32(0).i32(0).i32(0).i32(3).i32(0).i32(0).i32(0).i32(0).i32(0).v();
    vExpectEncodes([&](uint8_t* p, size_t n) { return nEncodeHB6TimedPresetHeader(apcPresets, p, n); },
                   header);

    // 173: row, the schedule bytes, the name, the preset targets without device id: 72 + 10n.
    CHB6TimedPresetRecallItemData& cMorning = acPresets[2];
    // Preset 2 is filled in after the header was checked. Set earlier, its flags would appear in
    // the header's third preset word, where 0 is expected.
    cMorning.m_strName = "Morning";
    cMorning.m_ucSchedule[0] = 0x83;
    cMorning.m_ucSchedule[1] = 7;
    cMorning.m_ucSchedule[2] = 30;
    cMorning.m_vecTargets.push_back(cPresetTarget(4, 2, 9));
    CBytes preset;
    // The message starts with the row and has no total length. The fourth schedule byte was never
    // set and is expected as zero.
    preset.i32(2).u8(0x83).u8(7).u8(30).u8(0);
    cField(preset, "Morning", 60).i32(1);
    cMacBytes(preset, 4).i32(2);
    // 4 + 4 + 60 + 4 + 10 = 82. This checks the hand-written bytes themselves before they are used
    // to judge the encoder.
    ASSERT_EQ(preset.size(), 82u);
    vExpectEncodes([&](uint8_t* p, size_t n) { return cMorning.nEncode(2, p, n); }, preset.v());
}
