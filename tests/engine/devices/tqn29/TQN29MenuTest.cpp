// The TQN29 device's stored presets as the panel and the global store change them (store with its
// 114 message written out by hand, delete, reset), its wall-remote targets and labels, and the
// channel menu's commands: the whole-matrix commands, copy and paste of outputs (also an RZ7's) and
// devices, copies made by device and channel links, and the replacement of a device.

#include "TQN29DeviceFixture.h"

#include "devices/rz7/RZ7CopyRecord.h"
#include "devices/tqn29/TQN29CopyRecord.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"
#include "support/UndoHistoryProbe.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tqn29test;

namespace
{

using TQN29StoredPresets = TQN29DeviceFixture;
using TQN29Menu = TQN29DeviceFixture;

// The 114 payload: slot, 449, the slot's name, the current record's output names, its three mask
// arrays and its byte 273.
Bytes vecStorePayload(uint32_t ulSlot, const std::string& strSlotName, const TQN29DeviceMemoryInfo& sCurrent)
{
    Bytes v;
    vU32(v, ulSlot);
    vU32(v, 449);
    vText(v, strSlotName, 64);
    for (uint32_t o = 0; o < 16; ++o)
        vText(v, sCurrent.strGetOutputName(o).sGetString(), 12);
    for (const uint32_t* pul : {sCurrent.aulLinkMask, sCurrent.aulLinkMask2, sCurrent.aulLinkMask3})
        for (uint32_t o = 0; o < 16; ++o)
            vU32(v, pul[o]);
    vU8(v, sCurrent.ucLayout);
    return v;
}

} // namespace

// ---- Store, delete, reset -------------------------------------------------------------------------

// A used slot keeps its name and recall options when stored again; an unused slot keeps the name it
// has ("Preset 7" after slot 6 was deleted) and starts without recall options.
TEST_F(TQN29StoredPresets, StoreKeepsTheSlotsNameAndSendsTheRecordsParts)
{
    d().m_sCurrentMemoryInfo.vSetName(CXPString("Now"));
    d().m_sCurrentMemoryInfo.vSetOutputName(3, CXPString("Balcony"));
    d().m_sCurrentMemoryInfo.aulLinkMask[0] = 0x3;
    d().m_sCurrentMemoryInfo.aulLinkMask3[15] = 0x8000;
    d().m_sCurrentMemoryInfo.ucLayout = 7;
    d().m_sCurrentMemoryInfo.ulRecallFlags = 0x1D;
    s().m_cDelay[4].m_ulDelay = 1234;
    d().m_abPresetUsed[2] = 1;
    d().m_acPresetMemInfo[2].vSetName(CXPString("Evening"));
    d().m_acPresetMemInfo[2].ulRecallFlags = 0x05;
    d().m_nSelectedPreset = 6;
    d().vDeleteSelectedPreset();
    vecTakeSteps();

    struct
    {
        uint32_t ulSlot;
        const char* pszName;
        uint32_t ulRecallFlags;
    } const cases[] = {{2, "Evening", 0x05}, {6, "Preset 7", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ulSlot);
        const Bytes expected = vecStorePayload(c.ulSlot, c.pszName, d().m_sCurrentMemoryInfo);
        d().vStorePreset(c.ulSlot);
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 114);
        EXPECT_EQ(q[0].lTimeout, 300);
        EXPECT_EQ(q[0].payload, expected);
        const TQN29DeviceMemoryInfo& sSlot = d().m_acPresetMemInfo[c.ulSlot];
        EXPECT_EQ(sSlot.strGetName().sGetString(), c.pszName);
        EXPECT_EQ(sSlot.ulRecallFlags, c.ulRecallFlags);
        EXPECT_EQ(sSlot.strGetOutputName(3).sGetString(), "Balcony");
        EXPECT_EQ(d().m_acPresetProcObjs[c.ulSlot].m_cDelay[4].m_ulDelay, 1234u);
        EXPECT_EQ(d().m_abPresetUsed[c.ulSlot], 1);
        EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, c.ulSlot + 1);
    }
    d().vStorePreset(30);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    EXPECT_FALSE(d().bIsPresetUsed(30));
    EXPECT_EQ(d().strGetPresetName(30).sGetString(), "");
    EXPECT_EQ(d().strGetPresetName(2).sGetString(), "Evening");
}

// Output 2's EQ bypass switch is on with bands 1, 2 and 5 recorded: the global store keeps them
// active in the preset, a band bypassed by hand stays bypassed; the panel's store takes the bands as
// they are.
TEST_F(TQN29StoredPresets, GlobalStoreKeepsTheBandsTheBypassSwitchTurnedOff)
{
    for (uint32_t b = 0; b < 16; ++b)
        s().m_cPEQ[16 + b].m_ucBypass = 1;
    d().m_abEQBypassed[1] = 1;
    d().m_aulEQBypassBandMask[1] = 0x13;
    d().vStorePreset(0);
    d().m_nSelectedPreset = 1;
    d().vStoreSelectedPreset();
    for (uint32_t b = 0; b < 16; ++b)
    {
        const bool bActive = b == 0 || b == 1 || b == 4;
        EXPECT_EQ(d().m_acPresetProcObjs[0].m_cPEQ[16 + b].m_ucBypass, bActive ? 0 : 1) << b;
        EXPECT_EQ(d().m_acPresetProcObjs[1].m_cPEQ[16 + b].m_ucBypass, 1) << b;
    }
}

TEST_F(TQN29StoredPresets, DeleteClearsTheActivePresetOnlyWhenItIsTheOneDeleted)
{
    for (uint32_t p : {3u, 4u})
    {
        d().m_abPresetUsed[p] = 1;
        d().m_acPresetMemInfo[p].ulRecallFlags = 0x04;
    }
    d().m_sDeviceInfo.ucActivePreset = 0x85; // slot 4, modified
    d().m_nSelectedPreset = 3;
    d().vDeleteSelectedPreset();
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0x85);
    d().m_nSelectedPreset = 4;
    d().vDeleteSelectedPreset();
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0);
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(vecSteps(q), (std::vector<std::string>{"D3", "D4"}));
    EXPECT_EQ(q[1].payload, (Bytes{4, 0, 0, 0}));
    EXPECT_EQ(d().m_abPresetUsed[4], 0);
    EXPECT_EQ(d().m_acPresetMemInfo[4].strGetName().sGetString(), "Preset 5");
    EXPECT_EQ(d().m_acPresetMemInfo[4].ulRecallFlags, 0u);
    // A selection outside the thirty deletes nothing.
    d().m_nSelectedPreset = 30;
    d().vDeleteSelectedPreset();
    d().vStoreSelectedPreset();
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(TQN29StoredPresets, ResetMutesEveryOutputAndSendsTheDefaults)
{
    s().m_cOutputGain[5].m_lGain = -900;
    d().m_sCurrentMemoryInfo.vSetName(CXPString("Old"));
    d().m_abEQBypassed[2] = 1;
    d().m_sDeviceInfo.ucActivePreset = 2;
    d().vResetCurrentSettings();
    EXPECT_EQ(s().m_cOutputGain[5].m_lGain, 0);
    for (uint32_t o = 0; o < 16; ++o)
        EXPECT_EQ(s().m_cOutputGain[o].m_ucFlags & 1, 1) << o;
    EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetName().sGetString(), "Current Settings");
    EXPECT_EQ(d().m_abEQBypassed[2], 0);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0);
    EXPECT_EQ(d().m_ulNetSectionsExpected, 10u);
    EXPECT_EQ(vecTakeSteps(), vecImageSteps(0));
}

// ---- Wall-remote targets ---------------------------------------------------------------------------

TEST_F(TQN29StoredPresets, TargetsAndTheirLabels)
{
    struct
    {
        int32_t lKind;
        size_t nTargets;
    } const kinds[] = {{0, 16 + 256}, {1, 16}, {2, 256}, {3, 0}, {-1, 0}};
    for (const auto& k : kinds)
    {
        std::vector<CRemoteParamTarget> v;
        d().vGetGainTargets(v, k.lKind);
        EXPECT_EQ(v.size(), k.nTargets) << k.lKind;
    }
    std::vector<CRemoteParamTarget> v;
    d().vGetGainTargets(v, 0);
    // The first output target, then output 0 from input 1: {model, object, output, input, 0}.
    EXPECT_EQ(v[0].m_alWords[0], 505);
    EXPECT_EQ(v[0].m_alWords[1], 0);
    EXPECT_EQ(v[17].m_alWords[1], 12);
    EXPECT_EQ(v[17].m_alWords[2], 0);
    EXPECT_EQ(v[17].m_alWords[3], 1);
    EXPECT_EQ(v[17].m_alWords[5], 45);
    std::vector<CRemoteParamTarget> vMutes;
    d().vGetMuteTargets(vMutes);
    EXPECT_EQ(vMutes.size(), 272u);

    d().m_sCurrentMemoryInfo.vSetOutputName(2, CXPString("Stage L"));
    d().m_strNetworkInputNames[4] = CXPString("Mic 5");
    EXPECT_EQ(d().strGetGainItemText(2, 4, 12).sGetString(), "Matrix - Stage L - Network In Mic 5");
    EXPECT_EQ(d().strGetGainItemText(2, 0, 0).sGetString(), "Matrix - Stage L");
    EXPECT_EQ(d().strGetGainItemText(2, 0, 3).sGetString(), "Matrix - Invalid Gain");
    EXPECT_EQ(d().strGetMuteItemText(2, 0, 7).sGetString(), "Matrix - Invalid Mute");
    d().m_abPresetUsed[6] = 1;
    d().m_acPresetMemInfo[6].vSetName(CXPString("Lunch"));
    EXPECT_EQ(d().strGetPresetItemText(6).sGetString(), "Matrix - Lunch");
    EXPECT_EQ(d().strGetPresetItemText(7).sGetString(), "Matrix - Invalid Preset");
    std::vector<CRemotePresetTarget> vPresets;
    d().vGetPresetList(vPresets);
    ASSERT_EQ(vPresets.size(), 1u);
}

TEST(TQN29RemoteFile, SupportedByTypesAndFirmware)
{
    CCore cCore;
    struct
    {
        int32_t lModel;
        uint32_t ulFirmware;
        bool bSupported;
    } const cases[] = {{502, 0, true},  {505, 200080, true}, {505, 200079, false},
                       {502, 1, false}, {507, 0, false},     {507, 300000, false}};
    for (const auto& c : cases)
    {
        CTQN29Device d(&cCore, c.lModel, 1, CXPString("Unit"));
        d.m_sDeviceInfo.ulFirmwareVersion = c.ulFirmware;
        EXPECT_EQ(d.bSupportsRemoteFile(), c.bSupported) << c.lModel << " " << c.ulFirmware;
    }
}

// ---- Channel menu ----------------------------------------------------------------------------------

// 256 points changed here (links and peers told, no message of their own), then sections 2-5 once;
// a cancelled question changes nothing.
TEST_F(TQN29Menu, WholeMatrixCommandsChangeEveryPointThenSendTheMatrixSections)
{
    m_cPlatform.vQueueAlertAnswers({1});
    d().vHandleDeviceMenuCommand(8, 0);
    EXPECT_EQ(s().m_cMatrixGain[0].m_ucFlags & 1, 0);
    EXPECT_TRUE(vecTakeSteps().empty());

    struct
    {
        uint32_t ulTag;
        const char* pszQuestion;
    } const commands[] = {{8, "Do you wish to continue muting the whole matrix?"},
                          {9, "Do you wish to continue unmuting the whole matrix?"},
                          {10, "Do you wish to continue resetting all the matrix gains?"}};
    for (auto& g : s().m_cMatrixGain)
        g.m_lGain = -1000;
    for (const auto& c : commands)
    {
        SCOPED_TRACE(c.ulTag);
        d().vHandleDeviceMenuCommand(c.ulTag, 3);
        EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), c.pszQuestion);
        int nMuted = 0, nZero = 0;
        for (const auto& g : s().m_cMatrixGain)
        {
            nMuted += g.m_ucFlags & 1;
            nZero += g.m_lGain == 0 ? 1 : 0;
        }
        EXPECT_EQ(nMuted, c.ulTag == 8 ? 256 : 0);
        EXPECT_EQ(nZero, c.ulTag == 10 ? 256 : 0);
        EXPECT_EQ(vecTakeSteps(), (std::vector<std::string>{"S0.2", "S0.3", "S0.4", "S0.5"}));
    }
}

// An output copied from output 4 pasted into output 9, linked with outputs 10 and 11: all three take
// output 4's objects and name; the record and the output sections, then the delays, are sent.
TEST_F(TQN29Menu, PastedOutputFillsTheLinkGroup)
{
    s().m_cOutputGain[3].m_lGain = -321;
    s().m_cDelay[3].m_ulDelay = 777;
    s().m_cPEQ[3 * 16 + 2].m_lGain = 450;
    s().m_cLimiter[3].m_lThreshold = -800;
    d().m_sCurrentMemoryInfo.vSetOutputName(3, CXPString("Fill"));
    d().vHandleDeviceMenuCommand(3, 3);
    EXPECT_EQ(m_pcCore->m_cTQN29Copy.ulState, TQN29_COPY_OUTPUT_CHANNEL);
    vLink({8, 9, 10});
    s().m_cOutputGain[3].m_lGain = 0; // the buffer keeps the copy
    vecTakeSteps();
    d().vHandleDeviceMenuCommand(5, 8);
    for (uint32_t o = 0; o < 16; ++o)
    {
        const bool bGroup = o >= 8 && o <= 10;
        EXPECT_EQ(s().m_cOutputGain[o].m_lGain, bGroup ? -321 : 0) << o;
        EXPECT_EQ(s().m_cDelay[o].m_ulDelay, bGroup ? 777u : (o == 3 ? 777u : 0u)) << o;
        EXPECT_EQ(s().m_cPEQ[o * 16 + 2].m_lGain, bGroup || o == 3 ? 450 : s().m_cPEQ[2].m_lGain) << o;
        EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetOutputName(o).sGetString(),
                  bGroup || o == 3 ? "Fill" : "Output " + std::to_string(o + 1))
            << o;
    }
    EXPECT_EQ(vecTakeSteps(), (std::vector<std::string>{"R0", "S0.6", "S0.7", "S0.8", "S0.9", "S0.0"}));

    // The EQ-only paste takes the filters alone and sends the output sections.
    s().m_cPEQ[12 * 16 + 2].m_lGain = 0;
    s().m_cOutputGain[12].m_lGain = -50;
    d().vHandleDeviceMenuCommand(7, 12);
    EXPECT_EQ(s().m_cPEQ[12 * 16 + 2].m_lGain, 450);
    EXPECT_EQ(s().m_cOutputGain[12].m_lGain, -50);
    EXPECT_EQ(vecTakeSteps(), (std::vector<std::string>{"S0.6", "S0.7", "S0.8", "S0.9"}));
}

// An RZ7 output in the RZ7 buffer pastes too: channel s's gain and delay, output s - 8's filters,
// limiter and second gain, and the channel's name.
TEST_F(TQN29Menu, RZ7OutputPastesIntoAnOutput)
{
    auto pcRZ7 = std::make_shared<RZ7CopyRecord>();
    pcRZ7->lOutputChannel = 10;
    pcRZ7->cSettings.m_cChannelGain[10].m_lGain = -440;
    pcRZ7->cSettings.m_cDelay[10].m_ulDelay = 96;
    pcRZ7->cSettings.m_cOutputPEQ[2 * 16 + 15].m_lGain = 300;
    pcRZ7->cSettings.m_cOutputEQGain[2].m_lGain = -120;
    std::memcpy(pcRZ7->sMemoryInfo.acChannelNames[10], "Sub", 4);
    m_pcCore->vClearCopyBuffers();
    m_pcCore->m_cRZ7Copy.pcRecord = pcRZ7;
    m_pcCore->m_cRZ7Copy.ulState = RZ7_COPY_OUTPUT_CHANNEL;
    d().vHandleDeviceMenuCommand(5, 6);
    EXPECT_EQ(s().m_cOutputGain[6].m_lGain, -440);
    EXPECT_EQ(s().m_cDelay[6].m_ulDelay, 96u);
    EXPECT_EQ(s().m_cPEQ[6 * 16 + 15].m_lGain, 300);
    EXPECT_EQ(s().m_cOffsetGain[6].m_lGain, -120);
    EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetOutputName(6).sGetString(), "Sub");
    // Neither buffer holding an output: nothing is copied, the sections are still sent.
    m_pcCore->vClearCopyBuffers();
    s().m_cOutputGain[6].m_lGain = 0;
    vecTakeSteps();
    d().vHandleDeviceMenuCommand(5, 6);
    EXPECT_EQ(s().m_cOutputGain[6].m_lGain, 0);
    EXPECT_EQ(vecTakeSteps().size(), 6u);
}

// A pasted device: its image and the record's first 468 bytes (the last 44 stay); no preset active.
TEST_F(TQN29Menu, PastedDeviceTakesTheImageAndTheRecordsHead)
{
    s().m_cMatrixGain[40].m_lGain = -2000;
    d().m_sCurrentMemoryInfo.vSetName(CXPString("Source"));
    d().m_sCurrentMemoryInfo.aucReserved[0] = 0x11;
    d().vHandleDeviceMenuCommand(4, 0);
    EXPECT_EQ(m_pcCore->m_cTQN29Copy.ulState, TQN29_COPY_DEVICE);
    s().m_cMatrixGain[40].m_lGain = 0;
    d().m_sCurrentMemoryInfo.vSetName(CXPString("Target"));
    d().m_sCurrentMemoryInfo.aucReserved[0] = 0x22;
    d().m_sDeviceInfo.ucActivePreset = 3;
    vecTakeSteps();
    d().vHandleDeviceMenuCommand(6, 0);
    EXPECT_EQ(s().m_cMatrixGain[40].m_lGain, -2000);
    EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetName().sGetString(), "Source");
    EXPECT_EQ(d().m_sCurrentMemoryInfo.aucReserved[0], 0x22);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0);
    EXPECT_EQ(vecTakeSteps(), vecImageSteps(0));
}

// Output 1 of another TQN29 copied into output 9 of this one through a channel link: output 9's
// section (8) is sent; the link's flags leave parts out.
TEST_F(TQN29Menu, ChannelLinkCopiesOneOutputAndSendsItsSection)
{
    auto* pcOther = new CTQN29Device(m_pcCore.get(), 505, 46, CXPString("Other"));
    m_pcCore->vAddDevice(pcOther, 0, false);
    pcOther->m_cCurrentProcObjs.m_cOutputGain[0].m_lGain = -700;
    pcOther->m_cCurrentProcObjs.m_cDelay[0].m_ulDelay = 50;
    d().vCopyChannelFromDevice(pcOther, 0, 8, 0);
    EXPECT_EQ(s().m_cOutputGain[8].m_lGain, -700);
    EXPECT_EQ(s().m_cDelay[8].m_ulDelay, 50u);
    EXPECT_EQ(vecTakeSteps(), std::vector<std::string>{"S0.8"});
    // "Link All Except" with delays left out (0x0002 | 0x0800).
    pcOther->m_cCurrentProcObjs.m_cDelay[0].m_ulDelay = 70;
    pcOther->m_cCurrentProcObjs.m_cOutputGain[0].m_lGain = -100;
    d().vCopyChannelFromDevice(pcOther, 0, 15, 0x0802);
    EXPECT_EQ(s().m_cOutputGain[15].m_lGain, -100);
    EXPECT_EQ(s().m_cDelay[15].m_ulDelay, 0u);
    EXPECT_EQ(vecTakeSteps(), std::vector<std::string>{"S0.9"});
    d().vCopyChannelFromDevice(pcOther, 16, 0, 0);
    EXPECT_TRUE(vecTakeSteps().empty());
}

// The replacing device takes the settings, the used presets, the lock and contact inputs, and the
// name with "-2" while it stays within 49 characters.
TEST_F(TQN29Menu, ReplacementHandsEverythingToTheNewDevice)
{
    struct
    {
        size_t nLength;
        bool bSuffix;
    } const names[] = {{47, true}, {48, false}};
    int32_t lId = 60;
    for (const auto& n : names)
    {
        SCOPED_TRACE(n.nLength);
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x29, 0x01, static_cast<uint8_t>(lId)};
        auto* pcNew = new CTQN29Device(m_pcCore.get(), 505, lId, CXPString("Fresh"), ucMAC);
        m_pcCore->vAddDevice(pcNew, 0, false);
        const std::string strName(n.nLength, 'n');
        d().m_strName = CXPString(strName);
        d().m_sDeviceInfo.ulLockCode = 0x20000 | 1234;
        d().m_sDeviceInfo.ucGPIOConfig[2] = 0x0B;
        d().m_abPresetUsed[5] = 1;
        d().m_acPresetProcObjs[5].m_cDelay[1].m_ulDelay = 555;
        s().m_cOutputGain[2].m_lGain = -222;
        d().vReplaceByDevice(lId);
        EXPECT_EQ(pcNew->m_strName.sGetString(), n.bSuffix ? strName + "-2" : strName);
        EXPECT_EQ(pcNew->m_sDeviceInfo.ulLockCode, 0x20000u | 1234);
        EXPECT_EQ(pcNew->m_sDeviceInfo.ucGPIOConfig[2], 0x0B);
        EXPECT_EQ(pcNew->m_abPresetUsed[5], 1);
        EXPECT_EQ(pcNew->m_acPresetProcObjs[5].m_cDelay[1].m_ulDelay, 555u);
        EXPECT_EQ(pcNew->m_cCurrentProcObjs.m_cOutputGain[2].m_lGain, -222);
        const std::vector<int32_t> methods = vecMethodsOf(vecTakeQueued(*pcNew));
        EXPECT_NE(std::find(methods.begin(), methods.end(), 142), methods.end());
        EXPECT_NE(std::find(methods.begin(), methods.end(), 113), methods.end());
        ++lId;
    }
    // An id that names no TQN29 device does nothing.
    d().vReplaceByDevice(999);
}

// The shared device interface's linking window: the dialog-open flag is set while it runs.
TEST_F(TQN29Menu, RoutingDialogIsTheLinkingWindow)
{
    d().vRunRoutingDialog();
    EXPECT_EQ(m_cWindows.m_nLinkingWindows, 1);
    EXPECT_FALSE(d().m_bDialogOpen);
}

// The system file no longer holds the settings a paste changed; and a paste is no undo step, so an
// edit undone after it would put one old value under the pasted settings.
TEST_F(TQN29Menu, EveryPasteLeavesTheSystemChangedAndEndsTheUndoHistory)
{
    // The copy ahead of the paste: a tag and output of this unit's menu, or an RZ7 output (tag 0).
    const struct
    {
        uint32_t ulCopy, ulFrom, ulPaste, ulTo;
    } cases[] = {
        {3, 3, 5, 8},  // Paste Output Channel
        {3, 3, 7, 12}, // Paste Output Channel EQ
        {0, 0, 5, 6},  // Paste Output Channel, of an RZ7's output
        {0, 0, 7, 6},  // Paste Output Channel EQ, of an RZ7's output
        {4, 0, 6, 0},  // Paste Device
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ulCopy << " " << c.ulPaste);
        if (c.ulCopy)
            d().vHandleDeviceMenuCommand(c.ulCopy, c.ulFrom);
        else
        {
            auto pcRZ7 = std::make_shared<RZ7CopyRecord>();
            pcRZ7->lOutputChannel = 10;
            m_pcCore->vClearCopyBuffers();
            m_pcCore->m_cRZ7Copy.pcRecord = pcRZ7;
            m_pcCore->m_cRZ7Copy.ulState = RZ7_COPY_OUTPUT_CHANNEL;
        }
        m_pcCore->vClearModified();
        const CUndoHistoryProbe cHistory(*m_pcCore);
        d().vHandleDeviceMenuCommand(c.ulPaste, c.ulTo);
        EXPECT_TRUE(m_pcCore->bIsModified());
        EXPECT_FALSE(cHistory.bHistoryLeft());
    }
    // A paste with no output copied keeps the history.
    d().vHandleDeviceMenuCommand(4, 0);
    const CUndoHistoryProbe cHistory(*m_pcCore);
    d().vHandleDeviceMenuCommand(5, 6);
    EXPECT_TRUE(cHistory.bHistoryLeft());
}
