// The channel menu of an RZ7: copy and paste through the core's copy buffers (an output also from an
// RZ6's), the whole-matrix commands of the matrix views, and replacement by another unit of the model
// with the settings pasted into it index by index.

#include "core/Core.h"
#include "core/CopyBuffer.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz6/RZ6CopyRecord.h"
#include "devices/rz7/RZ7CopyRecord.h"
#include "devices/rz7/RZ7Device.h"
#include "RZ7StubPanel.h"
#include "devices/tqn29/TQN29CopyRecord.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/UndoHistoryProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

// Counts what a menu command asks of the panel, the EQ, DEQ and compressor redraws and the full
// rebuild of the curves, without drawing anything. The fixture hands this panel to its device
// through m_fnPanel, and each test then drives the device by a command number and a channel.
// Results are read back from the device's current settings, its memory record and the messages
// queued for the unit. A copy has to come before its paste, since the two meet only in the core's
// copy buffers, and the queue is emptied before a command whose messages are checked.
class CRZ7MenuPanel : public CRZ7StubPanel
{
public:
    void vSetEQCurvesDirty() override { ++m_nEQ; }
    void vSetDEQCurvesDirty() override { ++m_nDEQ; }
    void vUpdateCompressorGraphs() override { ++m_nCompressors; }
    void vRebuildCurves() override { ++m_nRebuilds; }

    int m_nEQ = 0, m_nDEQ = 0, m_nCompressors = 0, m_nRebuilds = 0;
};

class RZ7Menu : public ::testing::Test
{
protected:
    // Starts over with a new core. The assignment destroys the previous core and the devices it
    // owned, so references from an earlier call are dead afterwards. The panel belongs to the
    // fixture and keeps its view and counters from one call to the next.
    CRZ7Device& dev(const std::string& strName = "Zone Matrix")
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ7Device(m_pcCore.get(), 501, 41, CXPString(strName));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcDevice->m_fnPanel = [this] { return &m_cPanel; };
        return *m_pcDevice;
    }
    // Another RZ7 of the model in the core, with a MAC address.
    CRZ7Device& other(int32_t lId = 42)
    {
        // Needs a dev() call first, which makes the core. The last MAC byte is the low byte of the
        // device id, so units with different ids below 256 also differ in address.
        const uint8_t aucMac[6] = {0x00, 0x1D, 0xC1, 0x70, 0x00, static_cast<uint8_t>(lId)};
        auto* p = new CRZ7Device(m_pcCore.get(), 501, lId, CXPString("Other"), aucMac);
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    // Ends the core and its devices while the panel that m_fnPanel points to still exists.
    void TearDown() override { m_pcCore.reset(); }

    CHeadlessPlatformServices m_cPlatform;
    CRZ7MenuPanel m_cPanel;
    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr; // owned by the core
};

} // namespace

TEST_F(RZ7Menu, AnInputPastesOntoTheInputsItsLinkByteNamesWithTheirNames)
{
    CRZ7Device& d = dev();
    CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
    S.m_cChannelGain[5].m_lGain = -300;
    // Filters lie in one flat array, eight PEQ bands and two DEQ bands to an input: 5 * 8 + 2 = 42
    // is the third band of input 6.
    S.m_cInputPEQ[5 * 8 + 2].m_lGain = 400;
    S.m_cInputDEQ[5 * 2 + 1].m_ulFrequency = 50000;
    S.m_cCompressor[5].m_ulRatio = 4;
    d.m_cCurrentMemInfo.vSetChannelName(5, CXPString("Lectern"));
    d.vHandleDeviceMenuCommand(3, 5);
    ASSERT_EQ(m_pcCore->m_cRZ7Copy.ulState, RZ7_COPY_INPUT_CHANNEL);

    // Input 2 (index 1) whose link byte names inputs 2 and 3 (bits 1 and 2).
    d.m_cCurrentMemInfo.aucLinkMask[1] = 0x06;
    // Empties the queue so that the list taken after the paste holds the paste's messages alone.
    vecTakeQueued(d);
    d.vHandleDeviceMenuCommand(6, 1);
    // Only input 2 carries the link byte, so it is the byte of the channel pasted onto that picks
    // the targets: 0x06 gives indexes 1 and 2.
    for (uint32_t i : {1u, 2u})
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(S.m_cChannelGain[i].m_lGain, -300);
        EXPECT_EQ(S.m_cInputPEQ[i * 8 + 2].m_lGain, 400);
        EXPECT_EQ(S.m_cInputDEQ[i * 2 + 1].m_ulFrequency, 50000u);
        EXPECT_EQ(S.m_cCompressor[i].m_ulRatio, 4u);
        EXPECT_EQ(d.m_cCurrentMemInfo.strGetChannelName(i).sGetString(), "Lectern");
    }
    // Input 4 is not in the mask and keeps its gain.
    EXPECT_EQ(S.m_cChannelGain[3].m_lGain, 0);
    const std::vector<CQueued> q = vecTakeQueued(d);
    // Guards the reads of q[0] to q[3] below.
    ASSERT_GE(q.size(), 4u);
    EXPECT_EQ(q[0].lMethod, CSectionTransfer::RECORD_BLOCK);
    for (uint32_t k = 1; k < 4; ++k)
        EXPECT_EQ(ulAt(q[k].payload.data(), 4), k - 1) << k; // blocks 0, 1, 2
    // One rebuild serves the whole paste, though two channels changed.
    EXPECT_EQ(m_cPanel.m_nRebuilds, 1);

    // The EQ-only and DEQ-only pastes take their parts alone; an output paste holds no input.
    S.m_cInputPEQ[5 * 8 + 2].m_lGain = -200;
    S.m_cInputDEQ[5 * 2 + 1].m_ulFrequency = 60000;
    S.m_cChannelGain[5].m_lGain = -900;
    // Copied again after the edits, so the buffer holds the new EQ, DEQ and gain values and each
    // partial paste has something it must leave out.
    d.vHandleDeviceMenuCommand(3, 5);
    d.vHandleDeviceMenuCommand(9, 6);
    EXPECT_EQ(S.m_cInputPEQ[6 * 8 + 2].m_lGain, -200);
    // Input 1 was never pasted onto, so it supplies the untouched DEQ frequency to compare with;
    // the EQ-only paste must not have brought the 60000.
    EXPECT_EQ(S.m_cInputDEQ[6 * 2 + 1].m_ulFrequency, S.m_cInputDEQ[0 * 2 + 1].m_ulFrequency);
    d.vHandleDeviceMenuCommand(10, 6);
    EXPECT_EQ(S.m_cInputDEQ[6 * 2 + 1].m_ulFrequency, 60000u);
    // The buffer's gain of -900 arrives by neither partial paste.
    EXPECT_EQ(S.m_cChannelGain[6].m_lGain, 0);
    d.vHandleDeviceMenuCommand(7, 9);
    EXPECT_EQ(S.m_cChannelGain[9].m_lGain, 0);
}

TEST_F(RZ7Menu, AnRZ6OutputPastesItsPartsAndNameButLeavesTheSecondGain)
{
    CRZ7Device& d = dev();
    auto pcRecord = std::make_shared<RZ6CopyRecord>();
    pcRecord->lOutputChannel = 6; // the RZ6's output 2
    // Gain, delay and name are indexed by channel, limiter and filters by output. Channel 6 of the
    // RZ6 is output index 6 - 4 = 2; the target, channel 11 of the RZ7, is output index 11 - 8 =
    // 3.
    pcRecord->cSettings.m_cChannelGain[6].m_lGain = -450;
    pcRecord->cSettings.m_cDelay[6].m_ulDelay = 1234;
    pcRecord->cSettings.m_cLimiter[2].m_ulAttack = 3000;
    pcRecord->cSettings.m_cOutputPEQ[2 * 16 + 15].m_ulFrequency = 300000;
    pcRecord->cSettings.m_cOutputLowPass[2].m_ulFrequency = 1500000;
    std::strcpy(pcRecord->sMemoryInfo.chChannelNames[6], "Fill");
    m_pcCore->vClearCopyBuffers();
    m_pcCore->m_cRZ6Copy.pcRecord = pcRecord;
    m_pcCore->m_cRZ6Copy.ulState = RZ6_COPY_OUTPUT_CHANNEL;

    // The RZ6 record brings no value for this gain. Setting it to -150 lets the check after the
    // paste tell a kept value from an overwritten one.
    d.m_cCurrentProcObjs.m_cOutputEQGain[3].m_lGain = -150;
    d.vHandleDeviceMenuCommand(7, 11);
    const CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
    EXPECT_EQ(S.m_cChannelGain[11].m_lGain, -450);
    EXPECT_EQ(S.m_cDelay[11].m_ulDelay, 1234u);
    EXPECT_EQ(S.m_cLimiter[3].m_ulAttack, 3000u);
    EXPECT_EQ(S.m_cOutputPEQ[3 * 16 + 15].m_ulFrequency, 300000u);
    EXPECT_EQ(S.m_cOutputLowPass[3].m_ulFrequency, 1500000u);
    EXPECT_EQ(S.m_cOutputEQGain[3].m_lGain, -150);
    EXPECT_EQ(d.m_cCurrentMemInfo.strGetChannelName(11).sGetString(), "Fill");
    const std::vector<CQueued> q = vecTakeQueued(d);
    ASSERT_GE(q.size(), 4u);
    EXPECT_EQ(q[0].lMethod, CSectionTransfer::RECORD_BLOCK);
    // The order is checked as well as the content: the record first, then blocks 5, 6 and 2, which
    // is not ascending.
    EXPECT_EQ(ulAt(q[1].payload.data(), 4), 5u);
    EXPECT_EQ(ulAt(q[2].payload.data(), 4), 6u);
    EXPECT_EQ(ulAt(q[3].payload.data(), 4), 2u);
}

TEST_F(RZ7Menu, ATQN29OutputPastesWithItsOffsetGainAsTheSecondGain)
{
    CRZ7Device& d = dev();
    auto pcRecord = std::make_shared<TQN29CopyRecord>();
    // Here one index serves all the arrays, names included: output 12 has its sixteen bands from
    // 12 * 16 = 192, and the last of them is 207.
    pcRecord->lChannel = 12;
    pcRecord->cSettings.m_cOutputGain[12].m_lGain = -350;
    pcRecord->cSettings.m_cOffsetGain[12].m_lGain = -120;
    pcRecord->cSettings.m_cDelay[12].m_ulDelay = 777;
    pcRecord->cSettings.m_cPEQ[12 * 16 + 15].m_ulFrequency = 250000;
    pcRecord->cSettings.m_cLPF[12].m_ulFrequency = 1800000;
    std::strcpy(pcRecord->sMemoryInfo.acOutputNames[12], "Balcony");
    m_pcCore->vClearCopyBuffers();
    m_pcCore->m_cTQN29Copy.pcRecord = pcRecord;
    m_pcCore->m_cTQN29Copy.ulState = TQN29_COPY_OUTPUT_CHANNEL;

    // Output 1 (channel 9) linked with output 2: both take it.
    d.m_cCurrentMemInfo.aucLinkMask[9] = 0x06;
    // Link bits count from the first output, channel 8, so 0x06 on channel 9 means channels 9 and
    // 10.
    d.vHandleDeviceMenuCommand(7, 9);
    const CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
    for (uint32_t o : {1u, 2u})
    {
        SCOPED_TRACE(o);
        EXPECT_EQ(S.m_cChannelGain[8 + o].m_lGain, -350);
        EXPECT_EQ(S.m_cOutputEQGain[o].m_lGain, -120);
        EXPECT_EQ(S.m_cDelay[8 + o].m_ulDelay, 777u);
        EXPECT_EQ(S.m_cOutputPEQ[o * 16 + 15].m_ulFrequency, 250000u);
        EXPECT_EQ(S.m_cOutputLowPass[o].m_ulFrequency, 1800000u);
        EXPECT_EQ(d.m_cCurrentMemInfo.strGetChannelName(8 + o).sGetString(), "Balcony");
    }
    // The EQ-only paste takes the filters alone.
    pcRecord->cSettings.m_cOutputGain[12].m_lGain = -900;
    // The buffer shares this record, so the edits reach the next paste without another copy.
    pcRecord->cSettings.m_cHPF[12].m_ulFrequency = 4000;
    // Channel 13 is output index 5. It takes the high-pass of 4000 but not the gain of -900.
    d.vHandleDeviceMenuCommand(11, 13);
    EXPECT_EQ(S.m_cOutputHighPass[5].m_ulFrequency, 4000u);
    EXPECT_EQ(S.m_cChannelGain[13].m_lGain, 0);
}

TEST_F(RZ7Menu, WholeMatrixCommandsActOnTheMatrixTheViewShows)
{
    // View 4 shows the local matrix, view 5 the network matrix and view 2 neither. Answer 0 goes
    // ahead and 1 declines. The last row shows that the question is asked even in a view without a
    // matrix, and that agreeing then changes nothing.
    const struct
    {
        uint32_t ulCommand;
        int32_t nView;
        int32_t lAnswer;
        const char* pszQuestion;
        bool bLocalChanged, bNetworkChanged;
    } rows[] = {
        {13, 4, 0, "Do you wish to continue muting the whole matrix?", true, false},
        {13, 4, 1, "Do you wish to continue muting the whole matrix?", false, false},
        {14, 5, 0, "Do you wish to continue unmuting the whole matrix?", false, true},
        {15, 4, 0, "Do you wish to continue resetting all the matrix gains?", true, false},
        {13, 2, 0, "Do you wish to continue muting the whole matrix?", false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.ulCommand) + " in view " + std::to_string(row.nView));
        CRZ7Device& d = dev();
        m_cPanel.m_nView = row.nView;
        for (auto* pa : {&d.m_cCurrentProcObjs.m_cMatrixGain, &d.m_cCurrentProcObjs.m_cNetworkMatrixGain})
            for (CGainObj& g : *pa)
            {
                g.m_lGain = -600;
                // Each gain starts in the state the command has to alter: muted for the unmute
                // (14), unmuted otherwise, and at -600 so that a reset to 0 shows.
                g.m_ucFlags = row.ulCommand == 14 ? 1 : 0;
            }
        vecTakeQueued(d);
        // Queued before the command, because the question is put and answered while the command
        // runs.
        m_cPlatform.vQueueAlertAnswers({row.lAnswer});
        d.vHandleDeviceMenuCommand(row.ulCommand, 9);
        EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), row.pszQuestion);
        // Command 15 is judged by the gain, the others by bit 0 of the flags, which must be 1
        // after a mute (13) and 0 after an unmute (14).
        const auto bChanged = [&](const CGainObj& g)
        { return row.ulCommand == 15 ? g.m_lGain == 0 : (g.m_ucFlags & 1) == (row.ulCommand == 13 ? 1 : 0); };
        // Both matrices are checked in all 64 places, so a command that also touched the matrix
        // not on view would fail.
        for (uint32_t k = 0; k < 64; ++k)
        {
            EXPECT_EQ(bChanged(d.m_cCurrentProcObjs.m_cMatrixGain[k]), row.bLocalChanged) << k;
            EXPECT_EQ(bChanged(d.m_cCurrentProcObjs.m_cNetworkMatrixGain[k]), row.bNetworkChanged) << k;
        }
        // The matrix's block is sent (3 local, 4 network); nothing for another view.
        const std::vector<CQueued> q = vecTakeQueued(d);
        // Looks for block 3 in view 4 and for block 4 in any other view. The declined row and the
        // view 2 row must find none.
        const bool bBlock = std::any_of(q.begin(), q.end(),
                                        [&](const CQueued& c) {
                                            return c.lMethod == 126 &&
                                                   ulAt(c.payload.data(), 4) == (row.nView == 4 ? 3u : 4u);
                                        });
        EXPECT_EQ(bBlock, row.bLocalChanged || row.bNetworkChanged);
    }
}

TEST_F(RZ7Menu, APastedDeviceReplacesSettingsAndRecordButKeepsTheSampleRateAndRoutingMode)
{
    CRZ7Device& d = dev();
    d.m_cCurrentProcObjs.m_cChannelGain[3].m_lGain = -800;
    d.m_cCurrentMemInfo.vSetName(CXPString("Copied"));
    d.m_cCurrentMemInfo.ucRoutingMode = 5;
    d.vHandleDeviceMenuCommand(5, 0);
    CRZ7Device& o = other();
    // Mode 2 differs from the copied 5, so a mode that was kept can be told from one that was
    // pasted.
    o.m_cCurrentMemInfo.ucRoutingMode = 2;
    o.m_cCurrentMemInfo.ulSampleRate = 48000;
    // Preset 4 with the top bit set, the mark for changed since its recall. The paste clears both,
    // leaving no active preset.
    o.m_cDeviceInfo.ucActivePreset = 0x84;
    // other() sets no panel, so the unit gets one before its command runs.
    o.m_fnPanel = [this] { return &m_cPanel; };
    o.vHandleDeviceMenuCommand(8, 9);
    EXPECT_EQ(o.m_cCurrentProcObjs.m_cChannelGain[3].m_lGain, -800);
    EXPECT_EQ(o.m_cCurrentMemInfo.strGetName().sGetString(), "Copied");
    EXPECT_EQ(o.m_cCurrentMemInfo.ucRoutingMode, 2);
    EXPECT_EQ(o.m_cCurrentMemInfo.ulSampleRate, 48000u);
    EXPECT_EQ(o.m_cDeviceInfo.ucActivePreset, 0);
    const std::vector<int32_t> m = vecMethodsOf(vecTakeQueued(o));
    EXPECT_EQ(std::count(m.begin(), m.end(), 126), 7);

    // A buffer holding a channel pastes no device.
    d.vHandleDeviceMenuCommand(4, 9);
    // Moved away from the pasted -800, so a device paste that wrongly went through would show.
    o.m_cCurrentProcObjs.m_cChannelGain[3].m_lGain = -100;
    o.vHandleDeviceMenuCommand(8, 9);
    EXPECT_EQ(o.m_cCurrentProcObjs.m_cChannelGain[3].m_lGain, -100);
}

// The first four outputs of a lettered model have a limiter ceiling of 14 dB, the others 22 dB.
TEST_F(RZ7Menu, APastedLimiterThresholdAboveTheOutputsCeilingArrivesAtTheCeiling)
{
    CRZ7Device& d = dev();
    d.m_cCurrentProcObjs.m_cLimiter[0].m_lThreshold = 2000; // 20 dB on output 1 of a 501
    d.vHandleDeviceMenuCommand(5, 8);                       // copy the device
    const uint8_t aucMac[6] = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x2B};
    // Made by hand because other() builds only model 501; id 43 is 0x2B, the last MAC byte.
    auto* pcLettered = new CRZ7Device(m_pcCore.get(), 511, 43, CXPString("Lettered"), aucMac);
    m_pcCore->vAddDevice(pcLettered, 0, false);
    CRZ7ProcObjSet& S = pcLettered->m_cCurrentProcObjs;
    // Without the 14 dB ceiling here, the clamping below would prove nothing.
    ASSERT_EQ(S.m_cLimiter[0].lGetThresholdOffset(), 1400);

    pcLettered->vHandleDeviceMenuCommand(8, 8);
    EXPECT_EQ(S.m_cLimiter[0].m_lThreshold, 1400);
    EXPECT_TRUE(S.bIsValid());

    // Output 5 (22 dB) copied and pasted onto output 2.
    S.m_cLimiter[4].m_lThreshold = 1900;
    // Channel 12 is output 5 and channel 9 is output 2. The 1900 fits under 2200 but not under
    // 1400, so only the pasted threshold is cut and the source keeps its own.
    pcLettered->vHandleDeviceMenuCommand(4, 12);
    pcLettered->vHandleDeviceMenuCommand(7, 9);
    EXPECT_EQ(S.m_cLimiter[1].m_lThreshold, 1400);
    EXPECT_EQ(S.m_cLimiter[4].m_lThreshold, 1900);
    EXPECT_TRUE(S.bIsValid());
}

TEST_F(RZ7Menu, ReplacementHandsSettingsPresetsLockGPIOAndNameToTheOtherUnit)
{
    // The two rows sit on either side of the length limit: 47 characters still take the "-2", 48
    // arrive unchanged.
    const struct
    {
        size_t nNameLength;
        bool bSuffix;
    } rows[] = {{47, true}, {48, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.nNameLength);
        CRZ7Device& d = dev(std::string(row.nNameLength, 'n'));
        CRZ7Device& o = other();
        d.m_cCurrentProcObjs.m_cChannelGain[2].m_lGain = -250;
        d.m_abPresetUsed[1] = 1;
        d.m_abPresetUsed[99] = 1; // preset 100: the last slot, not one past it
        d.m_acPresetProcObjs[99].m_cChannelGain[0].m_lGain = -700;
        d.m_cDeviceInfo.usLockCode = 1234;
        d.m_cDeviceInfo.usLockMode = 2;
        d.m_cDeviceInfo.ulRestrictionFlags = 0x8000;
        d.m_cDeviceInfo.aucGPIOConfig[2] = 0x1B;
        // Used only on the receiving unit. It must come out unused, since the replacement
        // overwrites the preset slots and does not merge them.
        o.m_abPresetUsed[4] = 1;
        vecTakeQueued(o);
        // Called on the unit that gives its settings, with the device id of the one that receives
        // them.
        d.vReplaceByDevice(42);
        EXPECT_EQ(o.m_cCurrentProcObjs.m_cChannelGain[2].m_lGain, -250);
        EXPECT_EQ(o.m_abPresetUsed[1], 1);
        EXPECT_EQ(o.m_abPresetUsed[99], 1);
        EXPECT_EQ(o.m_abPresetUsed[4], 0);
        EXPECT_EQ(o.m_acPresetProcObjs[99].m_cChannelGain[0].m_lGain, -700);
        EXPECT_EQ(o.m_cDeviceInfo.usLockCode, 1234);
        EXPECT_EQ(o.m_cDeviceInfo.aucGPIOConfig[2], 0x1B);
        EXPECT_EQ(o.m_strName.sGetString(), std::string(row.nNameLength, 'n') + (row.bSuffix ? "-2" : ""));
        // The GPIO bytes, the lock word and the restriction flags, each a word, before everything else.
        const std::vector<CQueued> q = vecTakeQueued(o);
        const auto it = std::find_if(q.begin(), q.end(), [](const CQueued& c) { return c.lMethod == 142; });
        ASSERT_NE(it, q.end());
        // The two messages after the match are read below, so they have to exist.
        ASSERT_LE(it + 3, q.end());
        // One byte for each GPIO: configuration index 2 lands in the third byte.
        EXPECT_EQ(it->payload, (Bytes{0, 0, 0x1B, 0}));
        EXPECT_EQ((it + 1)->lMethod, 131);
        // The lock code comes low byte first, 1234 = 0x04D2 as D2 04, and the lock mode 2 follows
        // as 02 00.
        EXPECT_EQ((it + 1)->payload, (Bytes{0xD2, 0x04, 2, 0}));
        EXPECT_EQ((it + 2)->lMethod, 133);
        // 0x8000 as a four-byte word, low byte first.
        EXPECT_EQ((it + 2)->payload, (Bytes{0, 0x80, 0, 0}));
        EXPECT_EQ(it->lTimeout, 30);
    }
}

// Each row pairs a copy with a paste that its buffer can serve. The set after the table copies an
// input and then asks for an output paste, the combination that leaves the target's gain alone in
// the first test.
TEST_F(RZ7Menu, EveryPasteLeavesTheSystemChangedAndEndsTheUndoHistory)
{
    // The system file no longer holds the settings; and a paste is no undo step, so an edit undone
    // after it would put one old value under the pasted settings.
    CRZ7Device& d = dev();
    CRZ7Device& o = other();
    // copy tag and channel on the unit copied from, paste tag and channel on the one pasted to
    vExpectEveryPasteEndsTheHistory(*m_pcCore, o, d,
                                    {
                                        {3, 1, 6, 2},   // Paste Input Channel
                                        {3, 1, 9, 2},   // Paste Input Channel EQ Only
                                        {3, 1, 10, 3},  // Paste Input Channel DEQ Only
                                        {4, 9, 7, 10},  // Paste Output Channel
                                        {4, 9, 11, 12}, // Paste Output Channel EQ + Xover Only
                                        {5, 0, 8, 0},   // Paste Device
                                    },
                                    {3, 0, 7, 9});
}
