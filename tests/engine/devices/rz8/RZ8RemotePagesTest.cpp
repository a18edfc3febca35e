// Wall-remote page changes applied to an RZ8 device (135), from pages written by hand from their
// layouts, and the preset, gain and source targets and texts the remote editors ask for.

#include "RZ8ReplyTestSupport.h"

#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"

#include <array>
#include <atomic>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace rz8reply;

namespace
{

// The two addresses differ only in their last byte, so a handler that compared fewer than six
// bytes would also take the other unit's items. The first belongs to the device under test. The
// second marks the items in the hand-written pages that have to leave it untouched.
const uint8_t kRZ8PageMAC[6] = {0x00, 0x1D, 0xC1, 0x25, 0x01, 0x02};
const uint8_t kRZ8OtherMAC[6] = {0x00, 0x1D, 0xC1, 0x25, 0x01, 0x03};

// A device whose channel and module names are known, so that the texts can be checked whole.
class CRZ8PageDevice : public CRZ8ReplyDevice
{
public:
    CRZ8PageDevice(CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName, const uint8_t* ucMAC)
        : CRZ8ReplyDevice(pCore, lModel, lId, strName, ucMAC)
    {
    }
    // The module's way outputs as recorded here (the recording device answers no parameter truly).
    int32_t nGetModuleChannelOutput(int32_t nSlot, int32_t nWay) override
    {
        // Neither index is checked, so a caller must pass a slot and a way that exist.
        return m_cCurrentModules[size_t(nSlot)].m_ucWayOutputs[size_t(nWay)];
    }
    CXPString strGetChannelName(uint32_t ulChannel) override
    {
        // The number is the zero-based channel index with the outputs following the eight inputs,
        // so output 3 reads as "Ch11".
        return CXPString("Ch" + std::to_string(ulChannel));
    }
    CXPString strGetModuleName(int32_t nSlot) override { return CXPString("Mod" + std::to_string(nSlot)); }
};

// Exactly six bytes go in, with no padding to a word boundary. That is why the items measure 22
// bytes (6 + 4 * 4) or 26 bytes (6 + 5 * 4), and why the words after an address are unaligned.
void vMac(Bytes& v, const uint8_t* mac)
{
    v.insert(v.end(), mac, mac + 6);
}

// The page header: unused word, type, 60-byte name.
Bytes vecPage(int32_t lType)
{
    // Two words and the name field make 4 + 4 + 60 = 68 bytes, so whatever a test appends next
    // starts at offset 68.
    Bytes v = vecRZ8Words({0, lType});
    vText(v, "Page", 60);
    return v;
}

// Gain page: count at 80, 26-byte items from 84, then the gain and one more word at the end.
Bytes vecGainPage(int32_t lCount,
                  const std::vector<std::tuple<const uint8_t*, int32_t, int32_t, int32_t>>& items,
                  int32_t lGain)
{
    Bytes v = vecPage(2);
    vZeros(v, 12);
    // The count is written as given and not taken from the items, which lets a test announce more
    // items than it supplies.
    vI32(v, lCount);
    for (const auto& [mac, kind, channel, source] : items)
    {
        vMac(v, mac);
        vI32(v, 0);
        vI32(v, kind);
        vI32(v, channel);
        vI32(v, source);
        vI32(v, 0);
    }
    // The gain has no fixed offset: it is the last word but one. With one item the page is 84 + 26
    // + 8 = 118 bytes long and the gain sits at 110.
    vI32(v, lGain);
    vI32(v, 0);
    return v;
}

// An item of 22 bytes: MAC, two unused words, output channel, input.
void vSourceItem(Bytes& v, const uint8_t* mac, int32_t lOutput, int32_t lInput)
{
    vMac(v, mac);
    vI32(v, 0);
    vI32(v, 0);
    vI32(v, lOutput);
    vI32(v, lInput);
}

// An item of 26 bytes: MAC, unused word, then four words.
void vWideItem(Bytes& v, const uint8_t* mac, int32_t a, int32_t b, int32_t c, int32_t d)
{
    vMac(v, mac);
    vI32(v, 0);
    vI32(v, a);
    vI32(v, b);
    vI32(v, c);
    vI32(v, d);
}

// One executed value flattened to plain numbers: the five parts of its parameter reference, its
// value type and its value. Whole lists can then be compared in a single check.
struct SApplied
{
    // The expected rows fill these fields by position, so changing their order changes the meaning
    // of each row without a compile error.
    int32_t lChannel, lObject, lMethod, lExData1, lExData2, lKind, lValue;
    bool operator==(const SApplied&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and prints readable values when
// a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const SApplied& a)
{
    return os << "{" << a.lChannel << "," << a.lObject << "," << a.lMethod << "," << a.lExData1 << ","
              << a.lExData2 << " kind " << a.lKind << " = " << a.lValue << "}";
}

class RZ8RemotePagesTest : public RZ8ReplyFixture
{
protected:
    // The id is incremented before use, so the first device of a test gets 201. In the slots, a
    // GUID made from 0 stands for a fitted module and one made from 1 for an empty slot.
    CRZ8PageDevice* pcPageDevice(int32_t lModel = 600)
    {
        auto* p = new CRZ8PageDevice(m_pcCore.get(), lModel, ++m_lNextId, CXPString("Hall"), kRZ8PageMAC);
        m_pcCore->vAddDevice(p, 0, false);
        // Modules in slots 0 and 2 only.
        for (uint32_t s = 0; s < RZ8_MODULE_SLOTS; ++s)
            p->m_cCurrentModules[s].m_cGUID = CGUID(s == 0 || s == 2 ? 0 : 1);
        return p;
    }
    // Flattens the recorded values in the order they were executed. On the way it checks that each
    // one addresses this device and is not marked for sending, so every test that calls it covers
    // both rules.
    std::vector<SApplied> vecApplied(CRZ8ReplyDevice* d)
    {
        std::vector<SApplied> v;
        for (size_t i = 0; i < d->m_vecExecuted.size(); ++i)
        {
            const CParamValue& c = d->m_vecExecuted[i];
            const ParamRef& r = c.m_cParamRef;
            EXPECT_EQ(r.ulDeviceId, d->m_ulDeviceId);
            EXPECT_FALSE(d->m_vecFlags[i].bSend);
            // Levels are signed and are read from lValue, so -1250 stays negative. The other types
            // are read from ulValue.
            v.push_back({r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2, c.ulValueType,
                         c.ulValueType == PVT_LEVEL ? c.lValue : int32_t(c.ulValue)});
        }
        return v;
    }
};

} // namespace

// Each row pairs a page with the exact list of values it must produce, in order. Items for another
// address, an empty slot, an unknown kind or a channel that does not exist must add nothing, and
// no row may queue a message to the unit.
TEST_F(RZ8RemotePagesTest, PageChangesApplyTheItemsOfThisDevice)
{
    CRZ8PageDevice* d = pcPageDevice();
    const int32_t id = d->m_ulDeviceId;
    struct Row
    {
        const char* pszName;
        Bytes page;
        std::vector<SApplied> expected;
    };
    std::vector<Row> rows;
    // Three of the six items count. Kind 0 sets the gain of channel 9 itself, kind 1 sets object 1
    // of channel 2 with the device id and source 3 as extra data, and kind 22 addresses the module
    // in slot 0 through channel -2. All three get the page's one gain.
    rows.push_back({"gains",
                    vecGainPage(6,
                                {{kRZ8PageMAC, 0, 9, 0},
                                 {kRZ8PageMAC, 1, 2, 3},
                                 {kRZ8PageMAC, 22, 0, 0},
                                 {kRZ8PageMAC, 22, 5, 0}, // no module in slot 5
                                 {kRZ8OtherMAC, 0, 1, 0},
                                 {kRZ8PageMAC, 9, 1, 0}},
                                -1250),
                    {{9, 0, 0, 0, 0, PVT_LEVEL, -1250},
                     {2, 1, 0, id, 3, PVT_LEVEL, -1250},
                     {-2, 0, 0, 0, 0, PVT_LEVEL, -1250}}});
    {
        // 84 bytes, no items: the gain word falls on the unused bytes.
        Bytes v = vecPage(2);
        vZeros(v, 12);
        vI32(v, 0);
        // Guards the premise of the row, 68 + 12 + 4 bytes. The last word but one would then start
        // at 76, before the count.
        ASSERT_EQ(v.size(), 84u);
        rows.push_back({"a gain page without items", v, {}});
    }
    {
        // A count beyond the payload takes the items the payload holds.
        Bytes v = vecGainPage(1, {{kRZ8PageMAC, 0, 3, 0}}, 600);
        // The count is overwritten once the page is complete. From offset 84 there are 34 bytes
        // left, which hold one 26-byte item and the two closing words.
        vPutAt(v, 80, 100000);
        rows.push_back({"a gain count beyond the payload", v, {{3, 0, 0, 0, 0, PVT_LEVEL, 600}}});
    }
    {
        // Here the count follows the header directly at offset 68, without the gain page's 12
        // unused bytes. The four words of an item are kind, channel, source and the on/off value.
        Bytes v = vecPage(3);
        vI32(v, 4);
        vWideItem(v, kRZ8PageMAC, 0, 12, 0, 1);
        vWideItem(v, kRZ8PageMAC, 1, 10, 2, 0);
        vWideItem(v, kRZ8OtherMAC, 0, 12, 0, 0);
        vWideItem(v, kRZ8PageMAC, 0, 16, 0, 1); // no channel 16
        rows.push_back({"routing", v, {{12, 0, 1, 0, 0, PVT_ONOFF, 1}, {10, 1, 1, id, 2, PVT_ONOFF, 0}}});
    }
    {
        Bytes v = vecPage(4);
        vI32(v, 2);
        vSourceItem(v, kRZ8PageMAC, 9, 0);
        vSourceItem(v, kRZ8OtherMAC, 10, 0);
        // The second list's count is written even when it is zero, because the page holds two
        // lists one after the other: the outputs concerned, then the inputs that are on.
        vI32(v, 0);
        std::vector<SApplied> e;
        for (int ip = 0; ip < 8; ++ip)
            e.push_back({9, 1, 1, id, ip, PVT_ONOFF, 1});
        rows.push_back({"source select without on items mutes every input", v, e});
    }
    {
        Bytes v = vecPage(4);
        vI32(v, 1);
        vSourceItem(v, kRZ8PageMAC, 8, 0);
        // Only the first on item matches both the address and output 8, so input 3 gets mute 0 and
        // the other seven get mute 1. Inputs 5 and 6 must stay muted.
        vI32(v, 3);
        vSourceItem(v, kRZ8PageMAC, 8, 3);
        vSourceItem(v, kRZ8OtherMAC, 8, 5); // another unit's
        vSourceItem(v, kRZ8PageMAC, 9, 6);  // another output
        std::vector<SApplied> e;
        for (int ip = 0; ip < 8; ++ip)
            e.push_back({8, 1, 1, id, ip, PVT_ONOFF, ip == 3 ? 0 : 1});
        rows.push_back({"source select opens the one on input", v, e});
    }
    {
        Bytes v = vecPage(4);
        vI32(v, 1);
        vSourceItem(v, kRZ8PageMAC, 8, 0);
        // Unlike a gain page with too high a count, this page must be dropped whole. Applying the
        // part that arrived could mute inputs that the missing item would have opened.
        vI32(v, 2); // two on items announced, one there
        vSourceItem(v, kRZ8PageMAC, 8, 3);
        rows.push_back({"source select cut short", v, {}});
    }
    {
        Bytes v = vecPage(8);
        vI32(v, 2);
        // The words are channel, selector and two values. The third word is applied first, through
        // method 1, and the fourth after it through method 0, both with the selector as extra
        // data.
        vWideItem(v, kRZ8PageMAC, 4, 2, 3, 7);
        vWideItem(v, kRZ8PageMAC, 4, 4, 3, 7); // no selector 4
        rows.push_back({"touch remote source select",
                        v,
                        {{4, 17, 1, 2, 0, PVT_INTEGER, 3}, {4, 17, 0, 2, 0, PVT_INTEGER, 7}}});
    }
    {
        // The item itself is well formed and names this device, so the page type alone must keep
        // it from being applied.
        Bytes v = vecPage(6);
        vI32(v, 1);
        vWideItem(v, kRZ8PageMAC, 0, 1, 0, 0);
        rows.push_back({"another page type", v, {}});
    }
    // Six bytes end in the middle of the type word, so not even the header can be read.
    rows.push_back({"cut short", Bytes{0, 0, 0, 0, 2, 0}, {}});

    for (const Row& r : rows)
    {
        // Both lists are cleared together because vecApplied pairs them by index.
        d->m_vecExecuted.clear();
        d->m_vecFlags.clear();
        testing::internal::CaptureStdout();
        d->vReply(135, r.page);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(vecApplied(d), r.expected) << r.pszName;
        EXPECT_TRUE(vecRZ8Queued(*d).empty()) << r.pszName;
    }
}

// Looks for each line anywhere in the output, so other lines and their order are left free. The
// gain appears as the raw number from the page, and with no input on, even the last one, ip=7, is
// reported as muted.
TEST_F(RZ8RemotePagesTest, PageChangesPrintWhatTheyApply)
{
    CRZ8PageDevice* d = pcPageDevice();
    const std::string id = std::to_string(d->m_ulDeviceId);
    testing::internal::CaptureStdout();
    d->vReply(135, vecGainPage(2, {{kRZ8PageMAC, 0, 9, 0}, {kRZ8PageMAC, 1, 2, 3}}, -300));
    Bytes v = vecPage(4);
    vI32(v, 1);
    vSourceItem(v, kRZ8PageMAC, 8, 0);
    vI32(v, 0);
    d->vReply(135, v);
    const std::string strOut = testing::internal::GetCapturedStdout();
    // The elements without an id are wrapped in std::string because the list in a range-for needs
    // one common element type.
    for (const std::string& s :
         {"HB_PAGE_TYPE_GAIN DeviceID = " + id + ", gain = -300\n",
          "HB_PAGE_TYPE_GAIN DeviceID = " + id + ", matrix gain = -300\n",
          std::string("HB_PAGE_TYPE_SOURCE_SELECT numOutputs = 1\n"),
          std::string("PXR_SOURCE_SELECT_ITEM numOnStates = 0\n"),
          "PXR_SOURCE_SELECT_ITEM routing change DeviceID = " + id + ", op=8, ip=7, matrix mute = 1\n"})
        EXPECT_NE(strOut.find(s), std::string::npos) << s;
}

TEST_F(RZ8RemotePagesTest, PresetRecallItemsApplyThePresetToTheMirrorOnly)
{
    CRZ8PageDevice* d = pcPageDevice();
    // The in-use flags count presets from 0 while the preset infos count them from 1, so flag 6
    // and info 7 are the same preset.
    d->m_ucPresetInUse[6] = 1;
    d->pcGetPresetInfo(7)->vSetName("Late");
    Bytes v = vecPage(1);
    vI32(v, 3);
    for (const auto& [mac, preset] :
         {std::pair{kRZ8OtherMAC, 6}, std::pair{kRZ8PageMAC, 64}, std::pair{kRZ8PageMAC, 6}})
    {
        // These items are just an address and a preset index, 10 bytes each. The valid one comes
        // last, so the other unit's item and the out-of-range index 64 must be skipped and not end
        // the loop.
        vMac(v, mac);
        vI32(v, preset);
    }
    testing::internal::CaptureStdout();
    d->vReply(135, v);
    testing::internal::GetCapturedStdout();
    // Nothing goes back to the unit but the link and group records the recall adopts.
    for (const CRZ8Queued& q : vecRZ8Queued(*d))
        EXPECT_TRUE(q.lMethod == 198 || q.lMethod == 202) << q.lMethod;
    // Info 0 describes the current settings, so it carries the recalled preset's name afterwards.
    EXPECT_EQ(d->pcGetPresetInfo(0)->strGetName(), "Late");
}

TEST_F(RZ8RemotePagesTest, GainAndSourceTargetsFollowTheFilterAndTheModules)
{
    CRZ8PageDevice* d = pcPageDevice(600);
    // Slot 0's module has its first way on output 3, slot 2's on output 5.
    d->m_cCurrentModules[0].m_ucWayOutputs[0] = 3;
    d->m_cCurrentModules[2].m_ucWayOutputs[0] = 5;
    // Keeps words 1 to 3 of a target: kind, channel or slot, and source. Words 0 and 4 are checked
    // separately as the model and zero.
    const auto words = [](const std::vector<CRemoteParamTarget>& v)
    {
        std::vector<std::array<int32_t, 3>> w;
        for (const CRemoteParamTarget& t : v)
            w.push_back({t.m_alWords[1], t.m_alWords[2], t.m_alWords[3]});
        return w;
    };
    using W = std::vector<std::array<int32_t, 3>>;
    std::vector<CRemoteParamTarget> v;
    d->vGetGainTargets(v, 4);
    EXPECT_EQ(words(v), (W{{22, 0, 0}, {22, 2, 0}}));
    for (const CRemoteParamTarget& t : v)
    {
        EXPECT_EQ(0, std::memcmp(t.m_ucMAC, kRZ8PageMAC, 6));
        EXPECT_EQ(t.m_alWords[0], 600);
        EXPECT_EQ(t.m_alWords[4], 0);
        EXPECT_EQ(t.lGetDeviceId(), d->m_ulDeviceId);
    }
    v.clear();
    d->vGetGainTargets(v, 1);
    EXPECT_EQ(
        words(v),
        (W{{0, 8, 0}, {0, 9, 0}, {0, 10, 0}, {0, 11, 0}, {0, 12, 0}, {0, 13, 0}, {0, 14, 0}, {0, 15, 0}}));
    v.clear();
    d->vGetGainTargets(v, 2);
    // Four sources for each of the eight input channels come first, then four for each fitted
    // module. A module is listed under the channel of its first way: output 3 gives 8 + 3 = 11,
    // output 5 gives 13.
    ASSERT_EQ(v.size(), 8u * 4 + 2 * 4);
    EXPECT_EQ(words(v)[32], (std::array<int32_t, 3>{1, 11, 0}));
    EXPECT_EQ(words(v)[39], (std::array<int32_t, 3>{1, 13, 3}));
    v.clear();
    d->vGetGainTargets(v, 0);
    // Filter 0 includes the 2 modules, the 8 outputs and the 40 matrix entries counted above, plus
    // eight more. The kind 7 targets of filters 5 and 6 are not part of it.
    EXPECT_EQ(v.size(), 8u + 2 + 8 + 40);
    v.clear();
    d->vGetGainTargets(v, 5);
    const W sources = words(v);
    ASSERT_EQ(sources.size(), d->ulGetNumAnalogueInputs() + d->ulGetNumAESInputs() +
                                  d->ulGetNumDanteInputs() + d->ulGetNumFailoverSources());
    EXPECT_EQ(sources.front(), (std::array<int32_t, 3>{7, 0, 0}));
    // Failover sources start at index 32, so the last of n is 32 + n - 1.
    EXPECT_EQ(sources.back(), (std::array<int32_t, 3>{7, int32_t(31 + d->ulGetNumFailoverSources()), 0}));
    v.clear();
    d->vGetGainTargets(v, 6);
    EXPECT_EQ(words(v).front(), (std::array<int32_t, 3>{7, 65, 0}));
    // Dante outputs start at index 81, so the last of n is 81 + n - 1.
    EXPECT_EQ(words(v).back(), (std::array<int32_t, 3>{7, int32_t(80 + d->ulGetNumDanteOutputs()), 0}));

    v.clear();
    d->vGetSourceTargets(v);
    // The same 40 pairs as the matrix gains, but without a kind: the channel moves to the first
    // word and the source to the second.
    ASSERT_EQ(v.size(), 32u + 8);
    EXPECT_EQ(words(v)[0], (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(words(v)[31], (std::array<int32_t, 3>{7, 3, 0}));
    EXPECT_EQ(words(v)[32], (std::array<int32_t, 3>{11, 0, 0}));
    EXPECT_EQ(words(v)[39], (std::array<int32_t, 3>{13, 3, 0}));
    v.clear();
    d->vGetMuteTargets(v);
    EXPECT_TRUE(v.empty());
}

TEST_F(RZ8RemotePagesTest, ItemTexts)
{
    CRZ8PageDevice* d = pcPageDevice(600);
    d->m_ucPresetInUse[4] = 1;
    d->pcGetPresetInfo(5)->vSetName("Evening");
    d->m_astrNetworkInLabels[2] = "Stage L";
    d->m_astrNetworkOutLabels[15] = "Foyer";
    // Output channel 11 (output 3) is driven by the module in slot 2, wherever the module order
    // shows it (here first, behind places that name no module).
    d->m_cCurrentModules[2].m_ucWayOutputs[0] = 3;
    d->m_sCurrentPresetInfo.ucModuleOrder = {2, 200, 0, 255, 255, 255, 255, 255};
    std::vector<CRemotePresetTarget> presets;
    d->vGetPresetList(presets);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].m_lPresetIndex, 4);
    EXPECT_EQ(presets[0].m_lDeviceId, d->m_ulDeviceId);

    // This name is not overridden by the test device, so it is asked for and not spelled out.
    const std::string io0 = d->strGetInputName(0, false).sGetString();
    struct Row
    {
        std::string strText;
        std::string strExpected;
    };
    // The gain arguments are channel, source and kind, and sources are shown counted from 1. For
    // kind 7 the index picks the name: 18 is network input label 2 (16 + 2), 96 is output label 15
    // (81 + 15), and 50 belongs to no range and leaves the name empty.
    const Row aRows[] = {
        {d->strGetPresetItemText(4).sGetString(), "Hall - Evening"},
        {d->strGetPresetItemText(5).sGetString(), "Hall - Invalid Preset"},
        {d->strGetPresetItemText(64).sGetString(), "Hall - Invalid Preset"},
        {d->strGetGainItemText(3, 0, 0).sGetString(), "Hall - Ch3"},
        {d->strGetGainItemText(11, 0, 0).sGetString(), "Hall - Mod2 - Ch11"},
        {d->strGetGainItemText(2, 1, 1).sGetString(), "Hall - Ch2 - Source 2"},
        {d->strGetGainItemText(11, 3, 1).sGetString(), "Hall - Mod2 - Source 4"},
        {d->strGetGainItemText(35, 0, 7).sGetString(), "Hall - Failover 4"},
        {d->strGetGainItemText(0, 0, 7).sGetString(), "Hall - " + io0},
        {d->strGetGainItemText(18, 0, 7).sGetString(), "Hall - Stage L"},
        {d->strGetGainItemText(96, 0, 7).sGetString(), "Hall - Foyer"},
        {d->strGetGainItemText(50, 0, 7).sGetString(), "Hall - "},
        {d->strGetGainItemText(2, 0, 22).sGetString(), "Hall - Mod2"},
        {d->strGetGainItemText(3, 0, 22).sGetString(), "Hall - Module Unused"},
        {d->strGetGainItemText(3, 0, 9).sGetString(), "Hall - Device Unavailable"},
        {d->strGetSourceItemText(5, 2).sGetString(), "Hall - Ch5 - Source 3"},
        {d->strGetSourceItemText(11, 0).sGetString(), "Hall - Mod2 - Source 1"},
        {d->strGetMuteItemText(0, 0, 0).sGetString(), "Hall - "},
        {d->strGetMuteItemText(0, 0, 1).sGetString(), "Hall -  - Matrix Mute from "},
        {d->strGetMuteItemText(0, 0, 2).sGetString(), "Hall - Invalid Mute"},
    };
    for (const Row& r : aRows)
        EXPECT_EQ(r.strText, r.strExpected);
}

TEST_F(RZ8RemotePagesTest, ChannelMuteAndOwnBands)
{
    CRZ8PageDevice* d = pcPageDevice();
    d->m_cCurrentChannels.m_acInputs[2].m_cGain.m_ucFlags = 0x01;
    // Flags 0x01 and 0x03 must read as set and 0x02 as clear, so only the lowest bit counts.
    // Channels 9 and 10 are outputs 1 and 2.
    d->m_cCurrentChannels.m_acOutputs[1].m_cGain.m_ucFlags = 0x03;
    d->m_cCurrentChannels.m_acOutputs[2].m_cGain.m_ucFlags = 0x02;
    // Every band is first taken out of all groups, so default values cannot add to the count.
    for (auto& b : d->m_cCurrentChannels.m_acOutputs[4].m_acBands)
        b.vSetGroupId(-1);
    for (int i : {0, 7, 49})
        d->m_cCurrentChannels.m_acOutputs[4].m_acBands[size_t(i)].vSetGroupId(FILTER_GROUP_CHANNEL);
    d->m_cCurrentChannels.m_acOutputs[4].m_acBands[8].vSetGroupId(3); // a group's band
    EXPECT_TRUE(d->bGetChannelFlag(2));
    EXPECT_FALSE(d->bGetChannelFlag(3));
    EXPECT_TRUE(d->bGetChannelFlag(9));
    EXPECT_FALSE(d->bGetChannelFlag(10));
    EXPECT_FALSE(d->bGetChannelFlag(16));
    // Only bands 0, 7 and 49 carry the channel's own group. Band 8 in group 3 and the bands at -1
    // are not counted, and channel 16, past the last output, gives 0.
    EXPECT_EQ(d->ulGetNumFreeBands(12), 3u);
    EXPECT_EQ(d->ulGetNumFreeBands(16), 0u);
}

// The remote editors ask for the texts on the main thread while the comms thread renames the network
// labels (153, 154): the texts read the labels as the renaming leaves them, never half renamed (the
// address sanitizer sees a freed label read otherwise, the tsan phase the race).
TEST_F(RZ8RemotePagesTest, NetworkSourceTextsReadTheLabelsAsTheUnitRenamesThem)
{
    CRZ8PageDevice* d = pcPageDevice(600);
    // Long enough to be kept apart from the string itself: each rename lets the old text go.
    const std::string astrNames[2] = {"Stage Left Loudspeaker Array 1", "Balcony Delay Loudspeakers 22"};
    const auto fnLabel = [](int32_t lSelector, const std::string& strName)
    {
        Bytes b = vecRZ8Words({lSelector});
        vText(b, strName, 32);
        return b;
    };
    std::atomic<bool> bStop{false};
    std::thread cComms(
        [&]
        {
            for (int32_t n = 0; !bStop.load(); ++n)
            {
                // As the link's read handler runs it.
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                // Selector 2 is the input read below as index 18, and selector 0 the output read
                // as index 81. The two replies always use opposite names, and both labels change
                // on every pass.
                d->vReply(153, fnLabel(2, astrNames[n % 2]));
                d->vReply(154, fnLabel(0, astrNames[(n + 1) % 2]));
            }
        });
    for (int i = 0; i < 20000; ++i)
    {
        // The main thread takes no lock here, so any protection of the labels has to come from the
        // text call itself.
        const std::string strIn = d->strGetGainItemText(18, 0, 7).sGetString();
        const std::string strOut = d->strGetGainItemText(81, 0, 7).sGetString();
        // The default name is accepted too, because the first reads may come before the first
        // rename.
        const bool bInKnown = strIn == "Hall - " + astrNames[0] || strIn == "Hall - " + astrNames[1] ||
                              strIn == "Hall - Dante In 3";
        const bool bOutKnown = strOut == "Hall - " + astrNames[0] || strOut == "Hall - " + astrNames[1] ||
                               strOut == "Hall - Dante Out 1";
        if (!bInKnown || !bOutKnown)
        {
            // Breaks out instead of using a fatal assertion, which would return with the thread
            // still joinable, and destroying such a thread ends the whole process.
            ADD_FAILURE() << "torn texts: \"" << strIn << "\", \"" << strOut << "\"";
            break;
        }
    }
    bStop = true;
    // The thread uses the device, the names and the stop flag by reference, so it has to finish
    // before any of them goes away.
    cComms.join();
}
