// Presets and device-level operations of a K37 device: storing over a used slot, the EQ bypass in
// a stored copy, deleting the active preset, the preset bounds, the sample rate, the reset of the
// current settings and the firmware mark, against hand-written frames.

#include "K37ProbeSupport.h"

#include <cstdint>
#include <string>

using namespace k37test;

namespace
{

// The base fixture's probe device replaces storing, deleting, the rate toggle, the reset and the
// firmware mark with recorders, so their real bodies would never run on it. This fixture puts a
// second, plain CK37Device into the same core. The helpers with K37 in their name and cur() work
// on that device, while the inherited dev(), panel() and vecQueue() still reach the probe, so
// mixing the two sets checks the wrong device.
class K37Presets : public K37ProbeFixture
{
protected:
    void SetUp() override
    {
        // Must come first, because it creates the core that the new device is built with and added
        // to. It also uses id 301 for the probe, so the increment below gives this device 302.
        K37ProbeFixture::SetUp();
        m_pcK37 = new CK37Device(m_pcCore.get(), 201, ++m_lNextId, CXPString("Plain K37"));
        m_pcCore->vAddDevice(m_pcK37, 0, false);
        m_pcK37->vBuildControlPanel(); // as opening it does
        // Drops whatever adding the device and building its panel posted, so the redraw counts in
        // the tests start from zero.
        m_cPlatform.vClearMessages();
    }

    CK37Device& k37() { return *m_pcK37; }
    CK37ProcObjSet& cur() { return m_pcK37->m_cCurrentSettings; }
    // The cast is unchecked and relies on SetUp having built the panel.
    CFakeK37Panel& k37Panel() { return *static_cast<CFakeK37Panel*>(m_pcK37->pcGetPanel()); }
    std::vector<CQueued> vecK37Queue() { return vecQueued(*m_pcK37); }
    void vRunK37(const CParamValue& v, bool bSend = true)
    {
        m_pcK37->ulExecuteCommand(v, CExecuteFlags{.bSend = bSend, .bLinks = true});
    }
    CParamValue cK37(int32_t lChannel, int32_t lObject, int32_t lMethod, uint32_t ulValue,
                     int32_t lExData1 = 0)
    {
        CParamValue v(ParamRef{m_pcK37->m_ulDeviceId, lChannel, lObject, lMethod, lExData1, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ulValue;
        return v;
    }

    CK37Device* m_pcK37 = nullptr;
};

// Default channel names by channel index: 0 to 3 are the inputs, 4 to 11 the outputs.
const char* const kNames[] = {"Input A",  "Input B",  "Input C",  "Input D",  "Output 1", "Output 2",
                              "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"};

} // namespace

TEST_F(K37Presets, StoringOverAUsedSlotKeepsItsNameAndRecallOptions)
{
    k37().m_ucPresetUsed[3] = 1;
    k37().m_sPresetMemoryInfo[3].vSetName(CXPString("Kept name"));
    k37().m_sPresetMemoryInfo[3].ulRecallFlags = 0x12;
    k37().m_sCurrentMemoryInfo.vSetChannelName(5, CXPString("Fill L"));
    k37().m_sCurrentMemoryInfo.ucLinks[4] = 0x03;
    k37().m_sCurrentMemoryInfo.ucRoutingMode = 2;
    cur().m_cChannelGain[7].m_lGain = -1700;
    // The low bits hold the active preset counted from one and 0x80 marks it as modified, so 0x81
    // is preset 1 with changes. Storing to index 3 must replace both parts, leaving plain 4.
    k37().m_sDeviceInfo.m_ucPresetFlags = 0x81;

    k37().vStorePreset(3);

    const K37DeviceMemoryInfo& r = k37().m_sPresetMemoryInfo[3];
    EXPECT_EQ(r.strGetName().m_strString, "Kept name");
    EXPECT_EQ(r.ulRecallFlags, 0x12u);
    EXPECT_EQ(r.strGetChannelName(5).m_strString, "Fill L");
    EXPECT_EQ(r.ucLinks[4], 0x03);
    EXPECT_EQ(r.ucRoutingMode, 2);
    EXPECT_EQ(k37().m_cPresetSettings[3].m_cChannelGain[7].m_lGain, -1700);
    EXPECT_EQ(k37().m_ucPresetUsed[3], 1);
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 4); // preset 4 active, not modified
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);

    // The payload is the preset index, a byte count and the memory info. The count covers only
    // what follows it: 64 for the name, 12 * 12 for the channel names, 12 link masks and 1 routing
    // mode make 221, and the two leading words bring the total to 229.
    Bytes expected;
    vI32(expected, 3);
    vI32(expected, 221);
    vText(expected, "Kept name", 64);
    for (uint32_t c = 0; c < 12; ++c)
        vText(expected, c == 5 ? "Fill L" : kNames[c], 12);
    // Unlinked channels carry just their own bit, which restarts at 0x01 with the first output.
    // The fifth entry is the 0x03 set above, linking outputs 1 and 2.
    expected.insert(expected.end(), {0x01, 0x02, 0x04, 0x08, 0x03, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
    vU8(expected, 2);
    ASSERT_EQ(expected.size(), 229u);
    const std::vector<CQueued> q = vecK37Queue();
    ASSERT_EQ(q.size(), 1u);
    vExpectFrame(q[0], -1, 0, 114, expected, 100);
}

TEST_F(K37Presets, AStoredCopyGetsBackTheBandsTheEQBypassTurnedOff)
{
    // Input C: bands 0 and 3 active, the others bypassed already.
    for (uint32_t b = 0; b < 6; ++b)
        cur().m_cInputPEQ[2 * 6 + b].m_ucBypass = (b == 0 || b == 3) ? 0 : 1;
    vRunK37(cK37(2, -1, 33, 1));
    // One bit for each band that was active before the bypass: bands 0 and 3 give 0x01 + 0x08 =
    // 0x09. Bands already bypassed stay out of the mask, so restoring from it can't switch them
    // on.
    ASSERT_EQ(k37().m_ulBypassedBands[2], 0x09u);

    k37().vStorePreset(5);
    for (uint32_t b = 0; b < 6; ++b)
    {
        EXPECT_EQ(k37().m_cPresetSettings[5].m_cInputPEQ[2 * 6 + b].m_ucBypass, (b == 0 || b == 3) ? 0 : 1)
            << b;
        EXPECT_EQ(cur().m_cInputPEQ[2 * 6 + b].m_ucBypass, 1) << b; // the current settings keep the bypass
    }

    // The selected preset is stored as it is.
    k37().m_ulSelectedPreset = 6;
    // Unlike vStorePreset, this path doesn't apply the band mask, so all six bands arrive
    // bypassed, including 0 and 3.
    k37().vStoreSelectedPreset();
    for (uint32_t b = 0; b < 6; ++b)
        EXPECT_EQ(k37().m_cPresetSettings[6].m_cInputPEQ[2 * 6 + b].m_ucBypass, 1) << b;
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 7);
}

TEST_F(K37Presets, PresetIndexesOutsideThirtyAreRefused)
{
    k37().vStorePreset(30);
    k37().vStorePreset(99);
    k37().vStorePreset(0xFFFFFFFFu); // global preset 0, less one
    k37().m_ulSelectedPreset = 40;
    k37().vStoreSelectedPreset();
    k37().vDeleteSelectedPreset();
    // One check covers all five calls above: a refused index must neither queue a frame nor, as
    // checked below, touch a slot or the active mark.
    EXPECT_TRUE(vecK37Queue().empty());
    for (uint32_t p = 0; p < K37_PRESET_SLOTS; ++p)
        EXPECT_EQ(k37().m_ucPresetUsed[p], 0) << p;
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 0);

    // Index 29 is the last valid slot, and its mark is 30 because the mark counts from one.
    k37().vStorePreset(29);
    EXPECT_EQ(k37().m_ucPresetUsed[29], 1);
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 30);
}

TEST_F(K37Presets, DeletingTheActivePresetClearsTheMark)
{
    k37().m_ucPresetUsed[6] = 1;
    k37().m_sPresetMemoryInfo[6].vSetName(CXPString("Gone soon"));
    k37().m_sPresetMemoryInfo[6].ulRecallFlags = 0x1F;
    // 0x87 is preset 7 with the modified bit, the same slot as index 6 selected below. Deleting it
    // has to clear the number and the bit together.
    k37().m_sDeviceInfo.m_ucPresetFlags = 0x87;
    k37().m_ulSelectedPreset = 6;

    k37().vDeleteSelectedPreset();
    EXPECT_EQ(k37().m_ucPresetUsed[6], 0);
    EXPECT_EQ(k37().m_sPresetMemoryInfo[6].strGetName().m_strString, "Preset 7");
    EXPECT_EQ(k37().m_sPresetMemoryInfo[6].ulRecallFlags, 0u);
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 0);
    const std::vector<CQueued> q = vecK37Queue();
    ASSERT_EQ(q.size(), 1u);
    // The frame carries the index counted from zero, although the default name restored above says
    // 7.
    vExpectFrame(q[0], -1, 0, 116, vecWord(6), 100);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);

    // Another active preset stays active.
    k37().m_ucPresetUsed[1] = 1;
    // Preset 3 is active here while index 1, preset 2, is deleted, so the number and the modified
    // bit must both survive.
    k37().m_sDeviceInfo.m_ucPresetFlags = 0x83;
    k37().m_ulSelectedPreset = 1;
    k37().vDeleteSelectedPreset();
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 0x83);
}

TEST_F(K37Presets, SampleRateToggles)
{
    ASSERT_EQ(k37().m_sDeviceInfo.m_ulSampleRate, 96000u);
    k37().vToggleSampleRate();
    EXPECT_EQ(k37().m_sDeviceInfo.m_ulSampleRate, 48000u);
    k37().vToggleSampleRate();
    EXPECT_EQ(k37().m_sDeviceInfo.m_ulSampleRate, 96000u);
    const std::vector<CQueued> q = vecK37Queue();
    ASSERT_EQ(q.size(), 1u); // the newer rate replaces the queued one
    vExpectFrame(q[0], -1, 0, 121, vecWord(96000));
    const std::vector<uint32_t>& rates = k37Panel().m_vecRates;
    // Guards the size() - 2 index below, which would wrap around on a shorter list. Only the last
    // two entries are compared, so earlier rates reported to the panel don't matter.
    ASSERT_GE(rates.size(), 2u);
    EXPECT_EQ(rates[rates.size() - 2], 48000u);
    EXPECT_EQ(rates.back(), 96000u);
}

TEST_F(K37Presets, ResetMutesTheOutputsAndSendsEverySection)
{
    // Each value set here differs from what the reset must leave, so a field it skipped would show
    // up below.
    cur().m_cChannelGain[0].m_lGain = -900;
    cur().m_cOutputPEQ[3].m_lGain = 800;
    k37().m_sCurrentMemoryInfo.vSetName(CXPString("Old"));
    k37().m_bEQBypassed[4] = 1;
    k37().m_ulBypassedBands[4] = 0xFF;
    k37().m_sDeviceInfo.m_ucPresetFlags = 0x82;

    k37().vResetCurrentSettings();
    EXPECT_EQ(cur().m_cChannelGain[0].m_lGain, 0);
    EXPECT_EQ(cur().m_cOutputPEQ[3].m_lGain, 0);
    // Bit 0 of the flags is the mute: channel 3, the last input, must have it clear and channel 4,
    // the first output, must have it set.
    for (uint32_t c = 0; c < 12; ++c)
        EXPECT_EQ(cur().m_cChannelGain[c].m_ucFlags & 1, c >= 4 ? 1 : 0) << c;
    EXPECT_EQ(k37().m_sCurrentMemoryInfo.strGetName().m_strString, "Current Settings");
    EXPECT_EQ(k37().m_bEQBypassed[4], 0);
    EXPECT_EQ(k37().m_ulBypassedBands[4], 0u);
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 0);
    EXPECT_EQ(k37Panel().m_nCurveRebuilds, 1);

    const std::vector<CQueued> q = vecK37Queue();
    ASSERT_EQ(q.size(), 5u);
    // Expected send order as method and section number, with section 3 ahead of the others. The 0
    // beside method 125 is only a filler, since the loop compares the second word for method 126
    // alone.
    const std::pair<int32_t, uint32_t> order[] = {{126, 3}, {125, 0}, {126, 0}, {126, 1}, {126, 2}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(q[i].lMethod, order[i].first) << i;
        EXPECT_EQ(ulAt(q[i].payload.data(), 0), 0u) << i; // current settings
        if (order[i].first == 126)
        {
            EXPECT_EQ(ulAt(q[i].payload.data(), 4), order[i].second) << i;
        }
    }
}

TEST_F(K37Presets, RoutingWizardAndFirmwareMark)
{
    k37().vRunRoutingDialog();
    // The scripted wizard notes the flag at the moment it is called, which proves it was raised
    // before the wizard started and not afterwards.
    EXPECT_EQ(m_cUI.m_vecWizardKeepFlag, (std::vector<bool>{true}));
    EXPECT_TRUE(k37().m_bKeepRoutingMode); // until the window closes
    k37().vClearDialogOpenFlag();
    EXPECT_FALSE(k37().m_bKeepRoutingMode);

    m_pcCore->m_cLatestFirmware[3].ulVersion = 700123;
    k37Panel().m_nView = 4;
    // Emptied so that the single 4 expected below can only come from the firmware mark setting the
    // current view again.
    k37Panel().m_vecViewsSet.clear();
    k37().vSetFirmwareUpdated();
    EXPECT_EQ(k37().m_sDeviceInfo.m_ulFirmwareVersion, 700123u);
    EXPECT_FALSE(k37().bIsFirmwareUpdateAvailable());
    EXPECT_EQ(k37Panel().m_vecViewsSet, (std::vector<int32_t>{4}));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);
}

TEST_F(K37Presets, StoreAndDeleteCommandsReachTheRealOperations)
{
    k37().m_ulSelectedPreset = 8;
    vRunK37(cK37(-1, 0, 12, 1)); // empty slot: stored without a question
    EXPECT_EQ(k37().m_ucPresetUsed[8], 1);
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 9);
    // The answer must be queued before the command runs, because the delete command takes it while
    // executing. Answer 0 lets the deletion go ahead.
    m_cPlatform.vQueueAlertAnswers({0});
    vRunK37(cK37(-1, 0, 14, 1));
    EXPECT_EQ(k37().m_ucPresetUsed[8], 0);
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 0);
    const std::vector<CQueued> q = vecK37Queue();
    // Store and delete stay in the queue as separate frames in the order given, whereas a second
    // sample rate replaces the first.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 114);
    EXPECT_EQ(q[1].lMethod, 116);
}
