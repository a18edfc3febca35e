// The page message the system sends a button remote (method 114), against bytes written out by
// hand: each page type in its message form with the target forms of its type; the encoder refuses a
// buffer too small for the page and writes nothing then.

#include "HB6PaneTestUtil.h"

#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "model/RemoteSourceState.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The 72-byte record header: record length, page index, type, 60-byte name.
CBytes& cPageHeader(CBytes& b, int32_t lLength, int32_t lPage, int32_t lType, const std::string& strName)
{
    // The length is passed in by each case instead of being computed here, so the expected value
    // stays independent of the encoder's own arithmetic. It counts the 72 header bytes too, but
    // not the four zero bytes after the record.
    b.i32(lLength).i32(lPage).i32(lType);
    return cField(b, strName, 60);
}

// MAC, then the words given.
CBytes& cWire(CBytes& b, uint8_t ucMACLast, std::initializer_list<int32_t> words)
{
    // A target takes 6 bytes of MAC plus 4 per word: 26 bytes with five words, 22 with four.
    cMacBytes(b, ucMACLast);
    for (int32_t w : words)
        b.i32(w);
    return b;
}

CRemoteSourceState cState(const std::string& strName, std::vector<CRemoteParamTarget> vecTargets)
{
    CRemoteSourceState s;
    s.m_strName = strName;
    s.m_vecTargets = std::move(vecTargets);
    return s;
}

// One case: an item and the record it must encode to, written independently of each other.
struct SPageMessage
{
    const char* pchName;
    std::function<std::unique_ptr<CPXRItemData>()> fnMake;
    std::function<void(CBytes&)> fnBytes; // the record, without the 4 bytes after it
};

} // namespace

// Each case checks the size the item announces, the exact bytes it writes, and its refusal of a
// buffer one byte short.
TEST(PXRPageEncoding, EveryPageTypeInItsMessageForm)
{
    const SPageMessage aCases[] = {
        {"preset recall Stage with two targets: L 96, payload 100",
         []
         {
             auto p = std::make_unique<CPXRPresetRecallItemData>("Stage");
             // The third number of each target (99, 98) has no place in the message; only the MAC
             // and the second number travel.
             p->m_vecTargets.push_back(cPresetTarget(1, 11, 99));
             p->m_vecTargets.push_back(cPresetTarget(2, 12, 98));
             return p;
         },
         [](CBytes& b)
         {
             // 72 for the header, 4 for the count and 2 x (6 + 4) for the targets make 96.
             cPageHeader(b, 96, 7, 1, "Stage").i32(2);
             cMacBytes(b, 1).i32(11);
             cMacBytes(b, 2).i32(12);
         }},
        {"a 70-character name travels as its first 59",
         [] { return std::make_unique<CPXRPresetRecallItemData>(std::string(70, 'n')); },
         [](CBytes& b) { cPageHeader(b, 76, 7, 1, std::string(59, 'n')).i32(0); }},
        {"gain change without targets: L 96, the minimum first",
         [] { return std::make_unique<CPXRGainChangeItemData>("G"); },
         [](CBytes& b) { cPageHeader(b, 96, 7, 2, "G").i32(-1000).i32(1000).i32(50).i32(0).i32(0).i32(0); }},
        {"gain change with a target of words 1-6: words 1-5 travel, then offset and flags",
         []
         {
             auto p = std::make_unique<CPXRGainChangeItemData>("G");
             // Limits of different size, so that swapping them would show: the message puts the
             // minimum first, while the archive form stores the maximum first.
             p->m_lMaxGain = 600;
             p->m_lMinGain = -2000;
             p->m_lIncrement = 20;
             p->m_lDisplayOffset = 30;
             p->m_lFlags = 3;
             p->m_vecTargets.push_back(cParamTarget(1, 1, 2, 3, 4, 5, 6));
             return p;
         },
         [](CBytes& b)
         {
             // 72 + 4 x 4 + 26 for the target + 2 x 4 for offset and flags = 122. Offset and flags
             // come after the targets here, so their position depends on the target count.
             cPageHeader(b, 122, 7, 2, "G").i32(-2000).i32(600).i32(20).i32(1);
             cWire(b, 1, {1, 2, 3, 4, 5}).i32(30).i32(3);
         }},
        {"routing change with two full targets: L 128",
         []
         {
             auto p = std::make_unique<CPXRRoutingChangeItemData>("Mute");
             p->m_vecTargets.push_back(cParamTarget(1, 1, 2, 3, 4, 5, 6));
             p->m_vecTargets.push_back(cParamTarget(2, 7, 8, 9, 10, 11, 12));
             return p;
         },
         [](CBytes& b)
         {
             cPageHeader(b, 128, 7, 3, "Mute").i32(2);
             // The words go out in their stored order, not in the archive's 2, 3, 4, 5, 1, 6; the
             // sixth is dropped.
             cWire(b, 1, {1, 2, 3, 4, 5});
             cWire(b, 2, {7, 8, 9, 10, 11});
         }},
        {"source select without outputs or states: payload 84",
         [] { return std::make_unique<CPXRSourceSelectItemData>("S"); },
         [](CBytes& b) { cPageHeader(b, 80, 7, 4, "S").i32(0).i32(0); }},
        {"source select: short targets for the outputs and the states' targets",
         []
         {
             auto p = std::make_unique<CPXRSourceSelectItemData>("S");
             p->m_vecOutputs.push_back(cParamTarget(1, 1, 2, 3, 4, 5, 6));
             p->m_vecStates.push_back(cState("Mic", {cParamTarget(2, 7, 8, 9, 10, 11, 12)}));
             // A state without targets still takes its 64 bytes: the name field and a count of 0.
             p->m_vecStates.push_back(cState("Off", {}));
             return p;
         },
         [](CBytes& b)
         {
             // 80 is the header with the output and state counts; then come the output (22), Mic
             // (64) with its target (22), and Off (64), 252 in all.
             cPageHeader(b, 80 + 22 + 64 + 22 + 64, 7, 4, "S").i32(1);
             // Words 5 and 6 are left out of these targets. The state count follows the last
             // output, not the output count.
             cWire(b, 1, {1, 2, 3, 4}).i32(2);
             cField(b, "Mic", 60).i32(1);
             cWire(b, 2, {7, 8, 9, 10});
             cField(b, "Off", 60).i32(0);
         }},
        {"GF-series without states: payload 80",
         [] { return std::make_unique<CPXRGFSeriesSourceSelectItemData>("F"); },
         [](CBytes& b) { cPageHeader(b, 76, 7, 8, "F").i32(0); }},
        {"GF-series: each state with its full targets",
         []
         {
             auto p = std::make_unique<CPXRGFSeriesSourceSelectItemData>("F");
             // State names are cut as page names are: 61 characters go in, 59 travel in the
             // 60-byte field.
             p->m_vecStates.push_back(cState(std::string(61, 's'), {cParamTarget(3, 1, 2, 3, 4, 5, 6)}));
             return p;
         },
         [](CBytes& b)
         {
             // Unlike the plain source select there is no output count, so the base is 76, and the
             // state's target has five words (26 bytes).
             cPageHeader(b, 76 + 64 + 26, 7, 8, "F").i32(1);
             cField(b, std::string(59, 's'), 60).i32(1);
             cWire(b, 3, {1, 2, 3, 4, 5});
         }},
    };
    for (const SPageMessage& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        const std::unique_ptr<CPXRItemData> p = c.fnMake();
        CBytes b;
        c.fnBytes(b);
        Bytes want = b.v();
        // The four zero bytes belong to the payload but not to the record length, so a length of
        // 96 gives 100 bytes.
        want.insert(want.end(), 4, 0);
        EXPECT_EQ(p->llGetEncodedSize(), static_cast<int64_t>(want.size()));

        // Filled with 0xEE so that a byte the encoder skips, even one that should be zero, fails
        // the comparison.
        Bytes buf(want.size(), 0xEE);
        // The 7 is the page index that the expected headers carry as their second word.
        EXPECT_EQ(p->nEncode(7, buf.data(), buf.size()), want.size());
        EXPECT_EQ(buf, want);

        // One byte short is the tightest refusal: the result is 0 and the filler must be
        // untouched, so a partly written page fails too.
        Bytes small(want.size() - 1, 0xEE);
        EXPECT_EQ(p->nEncode(7, small.data(), small.size()), 0u);
        EXPECT_EQ(small, Bytes(want.size() - 1, 0xEE));
    }
}
