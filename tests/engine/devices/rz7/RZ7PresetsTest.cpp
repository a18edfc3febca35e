// The RZ7 presets as the unit reports them: stored (114), recalled (115), deleted (116, and the
// progress of a deletion run) and renamed (117), and the recall asked of the unit with its local
// part under each recall flag. A reply naming a preset the unit cannot hold, or a name longer than
// its field or than the bytes that came, changes nothing.

#include "core/CommsMessage.h"
#include "core/DeviceLink.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DevicePresets.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "support/DeviceTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

// Each test runs against a newly built device with no unit attached: replies go in through vReply,
// requests come out through vecTakeQueued, and the state is read straight from the device's
// members. Nothing waits for an answer, so a local change seen after a request was made by the
// request itself.
class RZ7Presets : public ::testing::Test
{
protected:
    RZ7Presets() : m_pcDevice(std::make_unique<CRZ7Device>(nullptr, 501, 5, CXPString("Zone Matrix"))) {}
    // Looks the device up through the pointer on each call, so it stays right after a test
    // replaces m_pcDevice. A reference kept from before such a replacement would dangle.
    CRZ7Device& d() { return *m_pcDevice; }

    void vReply(int32_t lMethod, const Bytes& payload)
    {
        // The length handed over is the payload's real size, so a test can announce more name
        // bytes than it delivers and have the handler notice.
        d().vHandleDeviceMessage(lMethod, static_cast<uint32_t>(payload.size()), payload.data());
    }
    // Preset 3 used, holding values unlike the current settings', its record named and flagged.
    void vPreparePreset3(uint32_t ulRecallFlags)
    {
        // Without this mark the recall does nothing, whatever the preset holds.
        d().m_abPresetUsed[3] = 1;
        CRZ7ProcObjSet& s = d().m_acPresetProcObjs[3];
        s.m_cChannelGain[2].m_lGain = -300;             // input 2
        // Inputs have two bands each in this array, so input 2, band 1 is index 2 * 2 + 1 = 5, the
        // element the recall test reads back.
        s.m_cInputDEQ[2 * 2 + 1].m_ulFrequency = 50000; // input 2, band 1
        s.m_cMatrixGain[9].m_lGain = -400;
        s.m_cNetworkMatrixGain[9].m_lGain = -500;
        // Gains share one array over 16 channels, inputs at 0 to 7 and outputs at 8 to 15, so
        // output 2 is index 10. The output EQ gain below has an array of its own and uses plain
        // index 2.
        s.m_cChannelGain[10].m_lGain = -600; // output 2
        s.m_cOutputEQGain[2].m_lGain = -700;
        RZ7DeviceMemoryInfo& r = d().m_acPresetMemInfo[3];
        r.vSetName(CXPString("Evening"));
        r.vSetChannelName(1, CXPString("Lectern"));
        r.vSetChannelName(9, CXPString("Bar"));
        // Differs from the default mask of channel 1, which is 1 << 1 = 0x02, so a taken mask can
        // be told from a kept one.
        r.aucLinkMask[1] = 0x03;
        r.ulRecallFlags = ulRecallFlags;
        r.ucRoutingMode = 4;
        r.aucReserved[10] = 0x5A;
    }

    // Held by pointer so that a test can swap in a new device halfway through.
    std::unique_ptr<CRZ7Device> m_pcDevice;
};

} // namespace

// Covers two refusals: preset 3 holds data but is not marked used, and 100 is one past the last
// index, 99. The gain is set so that a recall ignoring the used mark would show in the current
// settings.
TEST_F(RZ7Presets, RecallOfAnUnusedPresetSendsAndChangesNothing)
{
    d().m_acPresetProcObjs[3].m_cChannelGain[2].m_lGain = -300;
    d().vRecallPreset(3);
    d().vRecallPreset(100);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[2].m_lGain, 0);
    EXPECT_EQ(d().nGetActivePreset(), -1);
}

TEST_F(RZ7Presets, RecallTakesWhatItsFlagsDoNotKeep)
{
    struct Row
    {
        // A set bit holds something back: 0x02 keeps the current inputs, 0x04 the matrix, 0x08 the
        // outputs, and 0x01 leaves the outputs unmuted. The row 0x0E combines the three keep bits,
        // so nothing is taken from the preset's settings, yet the outputs are still muted.
        uint32_t ulFlags;
        bool bInputs, bMatrix, bOutputs, bMuted;
    };
    const Row rows[] = {
        {0x00, true, true, true, true},  {0x01, true, true, true, false}, {0x0E, false, false, false, true},
        {0x02, false, true, true, true}, {0x04, true, false, true, true}, {0x08, true, true, false, true},
    };
    for (const Row& r : rows)
    {
        // A new device for each row, since values recalled by the row before would otherwise
        // remain in the current settings and look as if this row had taken them.
        m_pcDevice = std::make_unique<CRZ7Device>(nullptr, 501, 5, CXPString("Zone Matrix"));
        vPreparePreset3(r.ulFlags);
        d().vRecallPreset(3);
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 1u) << r.ulFlags;
        EXPECT_EQ(q[0].lMethod, 115);
        // The preset index travels as a 32-bit integer, low byte first.
        EXPECT_EQ(q[0].payload, Bytes({3, 0, 0, 0}));
        EXPECT_EQ(q[0].lTimeout, 300);

        const CRZ7ProcObjSet& s = d().m_cCurrentProcObjs;
        const RZ7DeviceMemoryInfo& m = d().m_cCurrentMemInfo;
        EXPECT_EQ(s.m_cChannelGain[2].m_lGain, r.bInputs ? -300 : 0) << r.ulFlags;
        // The kept value is the default frequency of 100000, not zero as for the gains.
        EXPECT_EQ(s.m_cInputDEQ[5].m_ulFrequency, r.bInputs ? 50000u : 100000u) << r.ulFlags;
        EXPECT_EQ(s.m_cMatrixGain[9].m_lGain, r.bMatrix ? -400 : 0) << r.ulFlags;
        EXPECT_EQ(s.m_cNetworkMatrixGain[9].m_lGain, r.bMatrix ? -500 : 0) << r.ulFlags;
        EXPECT_EQ(s.m_cChannelGain[10].m_lGain, r.bOutputs ? -600 : 0) << r.ulFlags;
        EXPECT_EQ(s.m_cOutputEQGain[2].m_lGain, r.bOutputs ? -700 : 0) << r.ulFlags;
        // Bit 0 of the flags is the mute. It depends on 0x01 alone: the row 0x08 keeps the output
        // gains but still expects all eight outputs muted.
        for (uint32_t o = 8; o < 16; ++o)
            EXPECT_EQ(s.m_cChannelGain[o].m_ucFlags & 1, r.bMuted ? 1 : 0) << r.ulFlags << " channel " << o;
        // The record: name, words, bytes and reserved bytes always; names and links by side.
        EXPECT_EQ(m.strGetName().sGetString(), "Evening") << r.ulFlags;
        EXPECT_EQ(m.ulRecallFlags, r.ulFlags);
        EXPECT_EQ(m.ucRoutingMode, 4);
        EXPECT_EQ(m.aucReserved[10], 0x5A);
        EXPECT_EQ(m.strGetChannelName(1).sGetString(), r.bInputs ? "Lectern" : "Input 2") << r.ulFlags;
        EXPECT_EQ(m.aucLinkMask[1], r.bInputs ? 0x03 : 0x02) << r.ulFlags;
        EXPECT_EQ(m.strGetChannelName(9).sGetString(), r.bOutputs ? "Bar" : "Output 2") << r.ulFlags;
        EXPECT_EQ(d().nGetActivePreset(), 3);
    }
}

// A recall that arrives as message 115 changes the local settings as vRecallPreset does, but must
// queue nothing, because an echo would ask the unit for the recall it has just made.
TEST_F(RZ7Presets, UnitsOwnRecallIsAppliedHere)
{
    vPreparePreset3(0x01);
    Bytes v;
    vI32(v, 3);
    vReply(115, v);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[2].m_lGain, -300);
    EXPECT_EQ(d().nGetActivePreset(), 3);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

// The reply carries the preset, its recall flags, the name length and the name. The settings
// themselves are not in it, so they are copied from the current ones, as are the channel names.
TEST_F(RZ7Presets, StoredPresetTakesTheCurrentSettingsItsFlagsAndName)
{
    d().m_cCurrentProcObjs.m_cNetworkMatrixGain[20].m_lGain = -250;
    d().m_cCurrentMemInfo.vSetChannelName(0, CXPString("Choir"));
    Bytes v;
    vI32(v, 42);
    vU32(v, 0x11);
    vI32(v, 7);
    // The explicit length of 7 keeps the terminating zero, which the announced length counts but
    // the stored name does not show.
    for (char ch : std::string("Sunday\0", 7))
        vU8(v, static_cast<uint8_t>(ch));
    vReply(114, v);
    EXPECT_EQ(d().m_abPresetUsed[42], 1);
    EXPECT_EQ(d().m_acPresetProcObjs[42].m_cNetworkMatrixGain[20].m_lGain, -250);
    const RZ7DeviceMemoryInfo& r = d().m_acPresetMemInfo[42];
    EXPECT_EQ(r.ulRecallFlags, 0x11u);
    EXPECT_EQ(r.strGetName().sGetString(), "Sunday");
    EXPECT_EQ(r.strGetChannelName(0).sGetString(), "Choir");
    EXPECT_EQ(d().nGetActivePreset(), 42);
}

TEST_F(RZ7Presets, RepliesNamingWhatTheUnitCannotHoldAreRefused)
{
    // Takes the announced length and the delivered byte count separately, so that the two can
    // disagree.
    auto fnStore = [](int32_t lPreset, int32_t lNameLength, size_t nNameBytes)
    {
        Bytes v;
        vI32(v, lPreset);
        vI32(v, 0);
        vI32(v, lNameLength);
        v.resize(v.size() + nNameBytes, 'n');
        return v;
    };
    // Each reply breaks one rule: index one past the end, negative index, a name of 65 bytes for a
    // field of 64, 10 bytes announced with 9 delivered, and 8 bytes where the three leading
    // integers alone need 12.
    vReply(114, fnStore(100, 4, 4));
    vReply(114, fnStore(-1, 4, 4));
    vReply(114, fnStore(5, 65, 65));
    vReply(114, fnStore(5, 10, 9));
    vReply(114, Bytes(8, 0));
    // Checks every slot, so a bad index redirected to some other preset would be caught too.
    for (uint8_t b : d().m_abPresetUsed)
        EXPECT_EQ(b, 0);
    Bytes rename;
    vI32(rename, 5);
    vI32(rename, 70);
    // All 70 bytes are present, so only the field size can be the ground for refusal. The same
    // buffer is then patched to a length that fits and preset 100, leaving the index as the only
    // thing wrong.
    rename.resize(8 + 70, 'x');
    vReply(117, rename);
    vPutAt(rename, 0, 100);
    vPutAt(rename, 4, 3);
    vReply(117, rename);
    for (int32_t lMethod : {115, 116})
    {
        Bytes v;
        vI32(v, 100);
        vReply(lMethod, v);
    }
    EXPECT_EQ(d().m_acPresetMemInfo[5].strGetName().sGetString(), "Preset 6");
    // The last slot must still have its default name, which counts from one, showing that 100 was
    // not clamped to 99.
    EXPECT_EQ(d().m_acPresetMemInfo[99].strGetName().sGetString(), "Preset 100");
    EXPECT_EQ(d().nGetActivePreset(), -1);
}

TEST_F(RZ7Presets, DeletedPresetLosesItsNameFlagsAndActiveMark)
{
    // The low seven bits hold the active preset's index plus one, with zero for none, and the top
    // bit marks it modified. So 0x80 | 8 is preset 7, modified, and is cleared by the deletion,
    // while 9 is preset 8 and must survive it.
    for (uint8_t ucActive : {uint8_t(0x80 | 8), uint8_t(9)})
    {
        d().m_abPresetUsed[7] = 1;
        d().m_acPresetMemInfo[7].vSetName(CXPString("Gone"));
        d().m_acPresetMemInfo[7].ulRecallFlags = 0x1F;
        d().m_cDeviceInfo.ucActivePreset = ucActive;
        Bytes v;
        vI32(v, 7);
        vReply(116, v);
        EXPECT_EQ(d().m_abPresetUsed[7], 0);
        EXPECT_EQ(d().m_acPresetMemInfo[7].strGetName().sGetString(), "Preset 8");
        EXPECT_EQ(d().m_acPresetMemInfo[7].ulRecallFlags, 0u);
        // The active preset's mark goes with it, its modified bit too; another's stays.
        EXPECT_EQ(d().m_cDeviceInfo.ucActivePreset, (ucActive & 0x7F) == 8 ? 0 : ucActive);
    }
}

// A rename has no flags word: the length follows the preset index directly, and again counts the
// terminating zero.
TEST_F(RZ7Presets, RenamedPresetTakesTheNameBytes)
{
    Bytes v;
    vI32(v, 12);
    vI32(v, 5);
    for (char ch : std::string("Gala\0", 5))
        vU8(v, static_cast<uint8_t>(ch));
    vReply(117, v);
    EXPECT_EQ(d().m_acPresetMemInfo[12].strGetName().sGetString(), "Gala");
}

TEST_F(RZ7Presets, DeletionStepsCountOnlyWhileTheRunExpectsThem)
{
    // Opens a run of two steps, so of the four acknowledgements below the last two must leave the
    // counter at 2.
    d().cGetSync().cSettingsSync().vBeginSend(2);
    Bytes ack;
    vI32(ack, 2222);
    for (int n = 0; n < 4; ++n)
        vReply(116, ack);
    EXPECT_EQ(d().m_ulNetSectionsReceived, 2u);
}

// ---- Store, delete and reset from the program

TEST_F(RZ7Presets, StoreIntoAnEmptySlotKeepsItsNameAndSendsTheRecordBytes)
{
    // Leftover flags in the current record, which storing into an empty slot must clear to 0.
    d().m_cCurrentMemInfo.ulRecallFlags = 0x1F;
    d().m_cCurrentMemInfo.ucRoutingMode = 2;
    d().m_cCurrentMemInfo.aucLinkMask2[15] = 0xC0;
    d().m_cCurrentProcObjs.m_cDelay[4].m_ulDelay = 900;
    d().vStorePreset(4);
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 114);
    EXPECT_EQ(q[0].lTimeout, 300);
    Bytes expected;
    vI32(expected, 4);
    // The record's size: 64 for the name, 16 * 12 = 192 for the channel names, 3 * 16 = 48 for the
    // link masks and 1 for the routing mode, 305 in all. The recall flags are not among these
    // bytes.
    vI32(expected, 305);
    vText(expected, "Preset 5", 64);
    for (const char* psz :
         {"Input 1", "Input 2", "Input 3", "Input 4", "Input 5", "Input 6", "Input 7", "Input 8", "Output 1",
          "Output 2", "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"})
        vText(expected, psz, 12);
    // Three mask tables of 16 bytes, where a channel's default is its own bit within its group of
    // eight, so channel 9 gives 1 << 1 = 0x02. Only the last byte of the second table was changed
    // above.
    for (int n = 0; n < 3; ++n)
        for (uint32_t c = 0; c < 16; ++c)
            vU8(expected, (n == 1 && c == 15) ? 0xC0 : static_cast<uint8_t>(1u << (c % 8)));
    vU8(expected, 2);
    EXPECT_EQ(q[0].payload, expected);

    EXPECT_EQ(d().m_cCurrentMemInfo.ulRecallFlags, 0u) << "an empty slot has no recall options";
    EXPECT_EQ(d().m_abPresetUsed[4], 1);
    EXPECT_EQ(d().m_acPresetMemInfo[4].strGetName().sGetString(), "Preset 5");
    EXPECT_EQ(d().m_acPresetMemInfo[4].ucRoutingMode, 2);
    EXPECT_EQ(d().m_acPresetProcObjs[4].m_cDelay[4].m_ulDelay, 900u);
    EXPECT_EQ(d().nGetActivePreset(), 4);

    // A used slot gives the current record its recall options.
    d().m_acPresetMemInfo[4].ulRecallFlags = 0x05;
    d().vStorePreset(4);
    EXPECT_EQ(d().m_cCurrentMemInfo.ulRecallFlags, 0x05u);
}

TEST_F(RZ7Presets, StoreRestoresOnlyTheBandsABypassAllSwitchedOff)
{
    // Output 9 (channel 9) with bypass-all on: it switched bands 0 and 2 off; band 1 was off before
    // it, band 3 is on.
    CRZ7ProcObjSet& s = d().m_cCurrentProcObjs;
    for (uint32_t b : {0u, 1u, 2u})
        s.pcGetPEQ(9, b)->m_ucBypass = 1;
    d().m_abEQBypassed[9] = 1;
    // 0x5 has bits 0 and 2 set, the bands that bypass-all switched off. Band 1 is bypassed as well
    // but missing from the mask, so the stored copy must keep it bypassed.
    d().m_aulEQBypassMask[9] = 0x5;
    d().vStorePreset(6);
    CRZ7ProcObjSet& p = d().m_acPresetProcObjs[6];
    const uint8_t aucStored[4] = {0, 1, 0, 0};
    for (uint32_t b = 0; b < 4; ++b)
        EXPECT_EQ(p.pcGetPEQ(9, b)->m_ucBypass, aucStored[b]) << "band " << b;
    EXPECT_EQ(s.pcGetPEQ(9, 0)->m_ucBypass, 1) << "the current settings stay bypassed";
    // The selected preset's store keeps what the channel holds now.
    d().m_ulSelectedPreset = 7;
    d().vStoreSelectedPreset();
    EXPECT_EQ(d().m_acPresetProcObjs[7].pcGetPEQ(9, 0)->m_ucBypass, 1);
}

TEST_F(RZ7Presets, DeleteOfTheSelectedPresetAndResetOfTheCurrentSettings)
{
    d().m_abPresetUsed[2] = 1;
    d().m_acPresetMemInfo[2].vSetName(CXPString("Old"));
    d().m_acPresetMemInfo[2].ulRecallFlags = 3;
    // Preset 2 as active and modified: index plus one, with the top bit set.
    d().m_cDeviceInfo.ucActivePreset = 0x80 | 3;
    d().m_ulSelectedPreset = 2;
    d().vDeleteSelectedPreset();
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 116);
    EXPECT_EQ(q[0].payload, Bytes({2, 0, 0, 0}));
    EXPECT_EQ(q[0].lTimeout, 100);
    // No reply has been fed in, so the local slot is cleared along with the request and does not
    // wait for the unit.
    EXPECT_EQ(d().m_abPresetUsed[2], 0);
    EXPECT_EQ(d().m_acPresetMemInfo[2].strGetName().sGetString(), "Preset 3");
    EXPECT_EQ(d().m_acPresetMemInfo[2].ulRecallFlags, 0u);
    EXPECT_EQ(d().m_cDeviceInfo.ucActivePreset, 0);

    d().m_cCurrentProcObjs.m_cChannelGain[1].m_lGain = -900;
    d().m_abEQBypassed[3] = 1;
    d().m_cDeviceInfo.ucActivePreset = 5;
    d().vResetCurrentSettings();
    q = vecTakeQueued(d());
    std::vector<int32_t> methods;
    for (const CQueued& m : q)
        methods.push_back(m.lMethod);
    EXPECT_EQ(methods, (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 126, 126}));
    // Matches the seven 126 messages; the 125 ahead of them is not counted.
    EXPECT_EQ(d().m_ulNetSectionsExpected, 7u);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[1].m_lGain, 0);
    // A reset does not return to an all-open state: the eight outputs end up muted and the inputs
    // do not.
    for (uint32_t c = 0; c < 16; ++c)
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[c].m_ucFlags & 1, c >= 8 ? 1 : 0) << c;
    EXPECT_EQ(d().m_abEQBypassed[3], 0);
    EXPECT_EQ(d().nGetActivePreset(), -1);
}
