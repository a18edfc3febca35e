// RZ6 presets: the store message against bytes written out from its table, what a store, delete and
// reset leave in the device and send, and what a recall takes from a preset under its recall flags.

#include "core/CommsMessage.h"
#include "core/DeviceLink.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6DevicePresets.h"
#include "foundation/ByteOrder.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// One queued message reduced to what the tests compare. The payload is a copy, because vecDrain
// deletes the message it came from.
struct SSent
{
    int32_t lMethod;
    Bytes payload;
    int32_t lWait;
};

class RZ6Presets : public ::testing::Test
{
protected:
    RZ6Presets() : m_pcDevice(std::make_unique<CRZ6Device>(nullptr, 301, 5, CXPString("Amp Rack"))) {}
    CRZ6Device& d() { return *m_pcDevice; }
    // Empties the link's queue and returns its messages in sending order. Since the queue is
    // cleared, a second call in the same test gives only what was queued after the first, which is
    // how a test separates one step's traffic from the next.
    std::vector<SSent> vecDrain()
    {
        std::vector<SSent> v;
        // The queue belongs to the link and is guarded by this mutex, so it is held from the first
        // read until the clear.
        std::lock_guard<std::mutex> lock(d().m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : d().m_pcLink->m_vecQueue)
        {
            // The payload has to be copied before the delete below frees the message that holds
            // it.
            v.push_back({p->m_ulMethod, Bytes(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength),
                         p->m_ulTimeout});
            delete p;
        }
        // The pointers are dangling by now. Left in the queue, they would be read and deleted
        // again by the next drain.
        d().m_pcLink->m_vecQueue.clear();
        return v;
    }

    // Declared before the device, so it is built first and destroyed last: the platform services
    // are there for the device's whole life.
    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CRZ6Device> m_pcDevice;
};

TEST_F(RZ6Presets, StoreSendsTheSlotsNameWithTheCurrentChannelNamesLinksAndRouting)
{
    RZ6DeviceMemoryInfo& cur = d().m_cCurrentMemoryInfo;
    cur.vSetName(CXPString("Live"));
    cur.vSetChannelName(0, CXPString("Vox"));
    cur.ucLinks[11] = 0x81;
    cur.ucRoutingMode = 2;
    // Set in the current settings only, so that the slot's flags of 0 further down show that a
    // first store does not copy them.
    cur.ulRecallFlags = 0x0F;
    d().vStorePreset(4);

    const std::vector<SSent> q = vecDrain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 114);
    EXPECT_EQ(q[0].lWait, 200);
    // The size follows from the parts: 8 leading bytes, 64 of preset name, 12 channel names of 12
    // bytes (up to byte 216), 12 link bytes (up to 228) and the routing mode, 229 together. The
    // 221 at byte 4 is 229 less the leading 8.
    Bytes expected(229, 0);
    expected[0] = 4;
    expected[4] = 221;
    std::memcpy(expected.data() + 8, "Preset 5", 8); // the slot's name as it was
    std::memcpy(expected.data() + 72, "Vox", 3);     // channel 0's name
    // Channels 1-11 keep their default names; only their bytes are compared below.
    expected[216 + 11] = 0x81;
    expected[228] = 2;
    ASSERT_EQ(q[0].payload.size(), 229u);
    // Stops at byte 76, which covers "Vox" at 72-74 and the zero that ends it.
    EXPECT_EQ(Bytes(q[0].payload.begin(), q[0].payload.begin() + 76),
              Bytes(expected.begin(), expected.begin() + 76));
    EXPECT_EQ(q[0].payload[216 + 11], 0x81);
    EXPECT_EQ(q[0].payload[228], 2);

    // A fresh slot keeps its name, takes every recall part (flags 0) and becomes active.
    const RZ6DeviceMemoryInfo& s = d().m_acPresetMemoryInfo[4];
    EXPECT_EQ(d().m_abPresetUsed[4], 1);
    EXPECT_EQ(s.strGetName().sGetString(), "Preset 5");
    EXPECT_EQ(s.ulRecallFlags, 0u);
    EXPECT_EQ(s.strGetChannelName(0).sGetString(), "Vox");
    // The active preset counts from one: slot 4 is reported as 5, and 0 stands for no active
    // preset.
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 5);

    // Stored again, a used slot keeps its recall options.
    d().m_acPresetMemoryInfo[4].ulRecallFlags = 6;
    // 6 differs both from a fresh slot's 0 and from the 0x0F in the current settings, so neither a
    // reset nor a copy of the flags could pass.
    d().vStorePreset(4);
    EXPECT_EQ(d().m_acPresetMemoryInfo[4].ulRecallFlags, 6u);
}

TEST_F(RZ6Presets, StoreFromTheCoreKeepsTheBandsABypassAllSwitchedOffUnbypassed)
{
    // The state a bypass-all leaves behind: the eight bands of input 0 bypassed, and a saved mask
    // naming those that were not bypassed before. Here the mask is 0x24, bands 2 and 5.
    for (uint32_t b = 0; b < 8; ++b)
        d().m_cCurrentProcObjs.m_cInputPEQ[b].m_ucBypass = 1;
    d().m_abEQBypassAll[0] = 1;
    d().m_aulEQBypassSaved[0] = (1u << 2) | (1u << 5);
    d().vStorePreset(0);
    for (uint32_t b = 0; b < 8; ++b)
    {
        // The preset gets the bands as they were before the bypass-all, while the current settings
        // stay bypassed. A store must not end the bypass-all the user still hears.
        EXPECT_EQ(d().m_acPresetProcObjs[0].m_cInputPEQ[b].m_ucBypass, (b == 2 || b == 5) ? 0 : 1) << b;
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cInputPEQ[b].m_ucBypass, 1) << b;
    }
    // The other way to store takes the bands as they stand, so bands 2 and 5 go into the preset
    // bypassed despite the saved mask.
    d().m_ulSelectedPreset = 1;
    d().vStoreSelectedPreset();
    for (uint32_t b = 0; b < 8; ++b)
        EXPECT_EQ(d().m_acPresetProcObjs[1].m_cInputPEQ[b].m_ucBypass, 1) << b;
}

TEST_F(RZ6Presets, StoresAndDeletesOfDifferentPresetsAllReachTheUnit)
{
    d().vStorePreset(2);
    d().vStorePreset(3); // active: 4
    // Both stores reach the unit, and both deletes below.
    EXPECT_EQ(vecDrain().size(), 2u);
    // Slot 2 is number 3 and the active preset is 4, so this delete leaves the active preset
    // alone. The next one removes slot 3, which is the active one, and the number falls back to 0.
    d().m_ulSelectedPreset = 2;
    d().vDeleteSelectedPreset();
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 4);
    d().m_ulSelectedPreset = 3;
    d().vDeleteSelectedPreset();
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 0);
    EXPECT_EQ(d().m_abPresetUsed[3], 0);
    EXPECT_EQ(d().m_acPresetMemoryInfo[3].strGetName().sGetString(), "Preset 4");
    const std::vector<SSent> q = vecDrain();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].lMethod, 116);
    // The payload is just the slot index as a 32-bit little-endian word, counted from zero unlike
    // the active preset.
    EXPECT_EQ(q[1].payload, (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(q[1].lWait, 100);
}

TEST_F(RZ6Presets, ResetMutesTheOutputsAndSendsTheBlocksMatrixFirstThenTheEmptyFIRConfiguration)
{
    d().m_cInfo.ulFirmwareVersion = 100170; // a unit with FIR
    d().m_cCurrentMemoryInfo.ucFIRMode = 1;
    d().m_cCurrentProcObjs.m_cChannelGain[1].m_lGain = -1200;
    d().m_cInfo.ucActivePreset = 9;
    d().vResetCurrentSettings();
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[1].m_lGain, 0);
    // Channels 4-11 are the outputs and bit 0 of the flags is the mute. Input 0 is checked after
    // them to show that the inputs stay open.
    for (uint32_t c = 4; c < 12; ++c)
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[c].m_ucFlags & 1, 1) << c;
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[0].m_ucFlags & 1, 0);
    EXPECT_EQ(d().m_cCurrentMemoryInfo.strGetName().sGetString(), "Current Settings");
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 0);
    const std::vector<SSent> q = vecDrain();
    std::vector<int32_t> vecOrder;
    // Methods 125 and 146 stand for themselves in the list. Other messages are told apart by
    // payload byte 4, the block number, so the list reads as one sending order with the matrix,
    // block 2, in front.
    for (const SSent& s : q)
        vecOrder.push_back(s.lMethod == 125 || s.lMethod == 146 ? s.lMethod : s.payload[4]);
    EXPECT_EQ(vecOrder, (std::vector<int32_t>{2, 125, 0, 1, 3, 4, 146}));
    ASSERT_EQ(q.size(), 7u);
    EXPECT_EQ(d().m_cCurrentMemoryInfo.ucFIRMode, 0);
    // FIR mode 0 for the current settings (preset 0).
    EXPECT_EQ(std::vector<uint8_t>(q[6].payload.begin(), q[6].payload.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RZ6Presets, RecallTakesWhatTheFlagsDoNotKeep)
{
    // A set flag bit keeps a part of the current settings and a clear one takes it from the
    // preset. Flags 2 keep the inputs only; flags 9, bits 0 and 3, take inputs and matrix but
    // leave the outputs and their mute as they were.
    struct Row
    {
        uint32_t ulFlags;
        bool bInputs, bMatrix, bOutputs, bMuted;
    };
    for (const Row& r : {Row{0x0F, false, false, false, false}, Row{0, true, true, true, true},
                         Row{2, false, true, true, true}, Row{9, true, true, false, false}})
    {
        // A new device for each row, so that nothing recalled under one set of flags can pass for
        // a result of the next.
        CRZ6Device e(nullptr, 301, 6, CXPString("x"));
        CRZ6ProcObjSet& p = e.m_acPresetProcObjs[7];
        p.m_cChannelGain[0].m_lGain = -100;
        p.m_cMatrixGain[3].m_lGain = -200;
        p.m_cChannelGain[6].m_lGain = -300;
        // Taps are held per output, so output 2 is channel 6, the same channel whose gain is set
        // above. Both have to follow the outputs' flag.
        p.m_alFIRTaps[2 * RZ6_FIR_TAPS] = 77;
        RZ6DeviceMemoryInfo& s = e.m_acPresetMemoryInfo[7];
        s.vSetName(CXPString("Band"));
        // Channel 1 is an input and channel 9 an output: the names go with their side's settings,
        // not with the preset's name.
        s.vSetChannelName(1, CXPString("in"));
        s.vSetChannelName(9, CXPString("out"));
        s.ucFIRMode = 1;
        s.ulRecallFlags = r.ulFlags;
        e.m_abPresetUsed[7] = 1;
        e.cGetPresets().vApplyRecall(7);

        const CRZ6ProcObjSet& c = e.m_cCurrentProcObjs;
        const std::string strRow = "flags " + std::to_string(r.ulFlags);
        EXPECT_EQ(c.m_cChannelGain[0].m_lGain == -100, r.bInputs) << strRow;
        EXPECT_EQ(e.m_cCurrentMemoryInfo.strGetChannelName(1).sGetString() == "in", r.bInputs) << strRow;
        EXPECT_EQ(c.m_cMatrixGain[3].m_lGain == -200, r.bMatrix) << strRow;
        EXPECT_EQ(c.m_cChannelGain[6].m_lGain == -300, r.bOutputs) << strRow;
        EXPECT_EQ(c.m_alFIRTaps[2 * RZ6_FIR_TAPS] == 77, r.bOutputs) << strRow;
        EXPECT_EQ(e.m_cCurrentMemoryInfo.strGetChannelName(9).sGetString() == "out", r.bOutputs) << strRow;
        EXPECT_EQ((c.m_cChannelGain[11].m_ucFlags & 1) == 1, r.bMuted) << strRow;
        // Always: the name, the FIR words, the active preset.
        EXPECT_EQ(e.m_cCurrentMemoryInfo.strGetName().sGetString(), "Band") << strRow;
        EXPECT_EQ(e.m_cCurrentMemoryInfo.ucFIRMode, 1) << strRow;
        EXPECT_EQ(e.m_cInfo.ucActivePreset, 8) << strRow;
    }
}

TEST_F(RZ6Presets, EveryRecallEndsTheBypassAll)
{
    // A bypass-all left on over a recalled preset would, when switched off, unbypass the bands it had
    // kept aside from the settings before: bands the preset may hold bypassed.
    struct Row
    {
        const char* pszPath;
        // A plain function pointer is enough, since the lambdas capture nothing and get the device
        // as an argument.
        void (*fnRecall)(CRZ6Device&);
    };
    const Row rows[] = {
        {"the core's recall", [](CRZ6Device& e) { e.vRecallPreset(7); }},
        {"a recall reported by the unit",
         [](CRZ6Device& e)
         {
             const uint8_t ach[4] = {7, 0, 0, 0};
             // 115 is also the method vRecallPreset sends, here arriving from the unit with slot 7
             // as a little-endian word.
             e.vHandleDeviceMessage(115, sizeof ach, ach);
         }},
    };
    for (const Row& r : rows)
    {
        CRZ6Device e(nullptr, 301, 6, CXPString("x"));
        e.m_abPresetUsed[7] = 1;
        // One output (channel 5, bands 0 and 1 saved) and one input (channel 1, band 7 saved), so
        // a recall that cleared only one side would fail.
        e.m_abEQBypassAll[5] = 1;
        e.m_aulEQBypassSaved[5] = 0x0003;
        e.m_abEQBypassAll[1] = 1;
        e.m_aulEQBypassSaved[1] = 0x0080;
        r.fnRecall(e);
        for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
        {
            EXPECT_EQ(e.m_abEQBypassAll[c], 0) << r.pszPath << ", channel " << c;
            EXPECT_EQ(e.m_aulEQBypassSaved[c], 0u) << r.pszPath << ", channel " << c;
        }
    }
}

TEST_F(RZ6Presets, RecallOfAnUnusedPresetSendsAndChangesNothing)
{
    d().m_acPresetProcObjs[3].m_cChannelGain[0].m_lGain = -500;
    d().vRecallPreset(3);
    // Slot 3 is unused and still holds a gain of -500, and 100 is a second number that must be
    // refused. The current gain staying at 0 shows that nothing was applied.
    d().vRecallPreset(100);
    EXPECT_TRUE(vecDrain().empty());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain, 0);
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 0);

    // The same slot, now marked as used, is both sent and applied: the -500 arrives in the current
    // settings without waiting for an answer from the unit.
    d().m_abPresetUsed[3] = 1;
    d().vRecallPreset(3);
    const std::vector<SSent> q = vecDrain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 115);
    EXPECT_EQ(q[0].payload, (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(q[0].lWait, 200);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain, -500);
}

} // namespace
