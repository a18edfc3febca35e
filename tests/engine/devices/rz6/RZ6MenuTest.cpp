// The channel menu of an RZ6: copy and paste through the core's RZ6 copy buffer, the whole-matrix
// commands, replacement by an online unit and the preset-modified mark.

#include "RZ6TestSupport.h"

#include "core/CopyBuffer.h"
#include "devices/k37/K37CopyRecord.h"
#include "devices/rz7/RZ7CopyRecord.h"
#include "devices/common/SectionTransfer.h"
#include "support/HeadlessPlatformServices.h"
#include "support/UndoHistoryProbe.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using rz6test::vecDrainQueue;
using rz6test::vecMethods;

// Builds on the shared core fixture, whose core holds the copy buffers that the tests fill and
// paste from.
class RZ6Menu : public rz6test::CRZ6CoreFixture
{
protected:
    // Another RZ6 of model 301 in the core, with a MAC address (online-capable).
    CRZ6Device& other(int32_t lId = 42)
    {
        // The last byte is the device id, so units made with different ids get different
        // addresses.
        const uint8_t aucMac[6] = {0x00, 0x1D, 0xC1, 0x62, 0x00, uint8_t(lId)};
        auto* p = new CRZ6Device(m_pcCore.get(), 301, lId, CXPString("Other"), aucMac);
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    size_t nAlerts() const { return m_cPlatform.vecAlerts().size(); }
    // Needs at least one alert to have been shown, as back() on an empty list is undefined.
    std::string strLastAlert() const { return m_cPlatform.vecAlerts().back().strText; }

    CHeadlessPlatformServices m_cPlatform;
};

} // namespace

TEST_F(RZ6Menu, AnOutputCopiedPastesOntoTheOutputAndTheOutputsLinkedWithItButNotItsFIR)
{
    CRZ6Device& d = dev();
    CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
    RZ6DeviceMemoryInfo& r = d.m_cCurrentMemoryInfo;
    // The source is output 6: channel 9 in the arrays per channel, index 5 in those per output.
    S.m_cChannelGain[9].m_lGain = -300;
    S.m_cOutputPEQ[5 * 16 + 3].m_lGain = 400;
    S.m_cLimiter[5].m_ulAttack = 3000;
    S.plGetFIRTaps(5)[10] = 77;
    std::strcpy(r.chChannelNames[9], "Horn");
    // Command 4 copies an output channel and leaves the buffer in state 2; a device copy, further
    // down, leaves it in state 1.
    d.vHandleDeviceMenuCommand(4, 9);
    EXPECT_EQ(m_pcCore->m_cRZ6Copy.ulState, 2);

    // Both linked channels carry the same mask, bits 1 and 2. The paste is aimed at channel 5
    // alone, so channel 6 can change through the link and no other way.
    r.ucLinks[5] = r.ucLinks[6] = 0x06; // outputs 2 and 3 linked
    vecDrainQueue(d);
    const size_t n = nAlerts();
    d.vHandleDeviceMenuCommand(7, 5);
    for (uint32_t c : {5u, 6u})
    {
        SCOPED_TRACE(c);
        EXPECT_EQ(S.m_cChannelGain[c].m_lGain, -300);
        EXPECT_EQ(S.m_cOutputPEQ[(c - 4) * 16 + 3].m_lGain, 400);
        EXPECT_EQ(S.m_cLimiter[c - 4].m_ulAttack, 3000u);
        EXPECT_EQ(std::string(r.chChannelNames[c]), "Horn");
        // The source's tap is 77; the pasted outputs keep their own 0.
        EXPECT_EQ(S.plGetFIRTaps(c - 4)[10], 0);
    }
    EXPECT_EQ(S.m_cChannelGain[7].m_lGain, 0); // output 4 is not linked
    // A single notice, although two outputs were pasted.
    ASSERT_EQ(nAlerts(), n + 1);
    EXPECT_EQ(strLastAlert(), "FIR coefficients not copied from source channel");
    const std::vector<int32_t> vecSent = vecMethods(vecDrainQueue(d));
    // Guards the range below, which reads four messages. What may follow them is left open.
    ASSERT_GE(vecSent.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(vecSent.begin(), vecSent.begin() + 4),
              (std::vector<int32_t>{CSectionTransfer::RECORD_BLOCK, 126, 126, 126}));
}

TEST_F(RZ6Menu, InputPastesTakeOnlyTheirParts)
{
    // One row per paste command: the whole channel, EQ, DEQ and graphic EQ. The flags say which
    // parts arrive, and the last column how many messages are queued, from four for a whole
    // channel down to one for the graphic EQ.
    struct
    {
        uint32_t ulCommand;
        bool bGain, bEQ, bDEQ, bGEQ, bName;
        size_t nBlocks;
    } const aCases[] = {
        {6, true, true, true, true, true, 4},
        {9, false, true, false, false, false, 2},
        {10, false, false, true, false, false, 2},
        {12, false, false, false, true, false, 1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ulCommand);
        // The rows need a target without earlier pastes: the first one fills channel 3 completely,
        // and its values would spoil the rows that expect a part to stay away.
        CRZ6Device& d = dev();
        CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
        S.m_cChannelGain[1].m_lGain = -200;
        S.m_cInputPEQ[1 * 8 + 2].m_lGain = 300;
        S.m_cInputDEQ[1 * 3 + 0].m_lGain = -900;
        S.m_cInputGEQ[1].m_alBandGain[4] = -600;
        std::strcpy(d.m_cCurrentMemoryInfo.chChannelNames[1], "Vox");
        d.vHandleDeviceMenuCommand(3, 1);
        // Taken after the copy and before the paste, as the reference for the neighbouring channel
        // 2.
        const CRZ6ProcObjSet cBefore = S;
        vecDrainQueue(d);
        d.vHandleDeviceMenuCommand(c.ulCommand, 3);
        // Comparing the outcome with the flag tests both directions: a part that should arrive has
        // to, and one that should not must stay out.
        EXPECT_EQ(S.m_cChannelGain[3].m_lGain == -200, c.bGain);
        EXPECT_EQ(S.m_cInputPEQ[3 * 8 + 2].m_lGain == 300, c.bEQ);
        EXPECT_EQ(S.m_cInputDEQ[3 * 3 + 0].m_lGain == -900, c.bDEQ);
        EXPECT_EQ(S.m_cInputGEQ[3].m_alBandGain[4] == -600, c.bGEQ);
        EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chChannelNames[3]) == "Vox", c.bName);
        EXPECT_EQ(S.m_cChannelGain[2].m_lGain, cBefore.m_cChannelGain[2].m_lGain);
        EXPECT_EQ(vecDrainQueue(d).size(), c.nBlocks);
    }
}

TEST_F(RZ6Menu, APasteWithNothingCopiedOfItsKindChangesNothingButStillSendsTheBlocks)
{
    CRZ6Device& d = dev();
    d.vHandleDeviceMenuCommand(3, 0); // an input in the buffer
    // A value that is neither the default nor anything in the buffer, so even a paste of default
    // values would be noticed.
    d.m_cCurrentProcObjs.m_cChannelGain[5].m_lGain = -10;
    vecDrainQueue(d);
    d.vHandleDeviceMenuCommand(7, 5);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[5].m_lGain, -10);
    EXPECT_EQ(vecDrainQueue(d).size(), 4u);
}

TEST_F(RZ6Menu, APastedDeviceReplacesTheSettingsAndRecordButKeepsTheRoutingMode)
{
    CRZ6Device& d = dev();
    CRZ6Device& o = other();
    // Index 6 is the crosspoint from input A to output 7.
    o.m_cCurrentProcObjs.m_cMatrixGain[6].m_lGain = -450;
    o.m_cCurrentMemoryInfo.vSetName(CXPString("Source"));
    // The two units get different routing modes, 3 and 1, so that a copied mode could not pass for
    // a kept one.
    o.m_cCurrentMemoryInfo.ucRoutingMode = 3;
    o.vHandleDeviceMenuCommand(5, 0);
    EXPECT_EQ(m_pcCore->m_cRZ6Copy.ulState, 1);
    d.m_cCurrentMemoryInfo.ucRoutingMode = 1;
    vecDrainQueue(d);
    d.vHandleDeviceMenuCommand(8, 0);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cMatrixGain[6].m_lGain, -450);
    EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chName), "Source");
    EXPECT_EQ(d.m_cCurrentMemoryInfo.ucRoutingMode, 1);
    // The whole list is compared: the record, five settings blocks and nothing after them.
    EXPECT_EQ(vecMethods(vecDrainQueue(d)),
              (std::vector<int32_t>{CSectionTransfer::RECORD_BLOCK, 126, 126, 126, 126, 126}));
}

TEST_F(RZ6Menu, WholeMatrixCommandsAskFirstAndThenChangeEveryCrosspoint)
{
    // Commands 13, 14 and 15 mute, unmute and reset the gains. Answer 0 goes ahead and 1 declines,
    // which the second row uses to show that the question really holds the command back.
    struct
    {
        uint32_t ulCommand;
        int32_t lAnswer;
        const char* pchQuestion;
        bool bChanged;
    } const aCases[] = {
        {13, 0, "Do you wish to continue muting the whole matrix?", true},
        {13, 1, "Do you wish to continue muting the whole matrix?", false},
        {14, 0, "Do you wish to continue unmuting the whole matrix?", true},
        {15, 0, "Do you wish to continue resetting the whole matrix gains?", true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchQuestion);
        CRZ6Device& d = dev();
        for (CGainObj& g : d.m_cCurrentProcObjs.m_cMatrixGain)
        {
            g.m_lGain = -600;
            // The starting flag is the opposite of what the command sets: muted before the unmute,
            // unmuted before the mute.
            g.m_ucFlags = c.ulCommand == 14 ? 1 : 0;
        }
        vecDrainQueue(d);
        // The answer has to be queued beforehand, as the question comes up inside the command
        // call.
        m_cPlatform.vQueueAlertAnswers({c.lAnswer});
        d.vHandleDeviceMenuCommand(c.ulCommand, 4);
        EXPECT_EQ(strLastAlert(), c.pchQuestion);
        for (const CGainObj& g : d.m_cCurrentProcObjs.m_cMatrixGain)
        {
            // The mute expectation folds three outcomes into one comparison. Muting accepted is
            // true == true, giving 1; muting declined is true == false, giving 0; unmuting
            // accepted is false == true, giving 0.
            if (c.ulCommand == 15)
                EXPECT_EQ(g.m_lGain, c.bChanged ? 0 : -600);
            else
                EXPECT_EQ(g.m_ucFlags & 1, (c.ulCommand == 13) == c.bChanged ? 1 : 0);
        }
        // A declined question queues nothing for the unit.
        EXPECT_EQ(vecDrainQueue(d).empty(), !c.bChanged);
    }
}

TEST_F(RZ6Menu, ReplacementHandsSettingsUsedPresetsLockAndNameToTheOtherUnit)
{
    // The name passed on gets "-2" added while the old one has at most 47 characters in these
    // rows; at 48 it goes over unchanged.
    struct
    {
        size_t nNameLength;
        bool bSuffix;
    } const aCases[] = {{47, true}, {48, false}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nNameLength);
        CRZ6Device& d = dev(301, std::string(c.nNameLength, 'n').c_str());
        CRZ6Device& o = other();
        d.m_cCurrentProcObjs.m_cChannelGain[2].m_lGain = -250;
        d.m_abPresetUsed[1] = 1;
        d.pcGetSettings(2)->m_cChannelGain[0].m_lGain = -700;
        d.m_cInfo.ulLockCode = 0x1234;
        // A preset that the other unit alone has. Its flag must be 0 afterwards: the table of used
        // presets is replaced, not merged.
        o.m_abPresetUsed[4] = 1;
        vecDrainQueue(o);
        // The argument is the id that other() gives its unit by default.
        d.vReplaceByDevice(42);
        EXPECT_EQ(o.m_cCurrentProcObjs.m_cChannelGain[2].m_lGain, -250);
        EXPECT_EQ(o.m_abPresetUsed[1], 1);
        EXPECT_EQ(o.m_abPresetUsed[4], 0);
        EXPECT_EQ(o.pcGetSettings(2)->m_cChannelGain[0].m_lGain, -700);
        EXPECT_EQ(o.m_cInfo.ulLockCode, 0x1234u);
        EXPECT_EQ(o.m_strName.sGetString(), std::string(c.nNameLength, 'n') + (c.bSuffix ? "-2" : ""));
        const std::vector<int32_t> vecSent = vecMethods(vecDrainQueue(o));
        // Searched for anywhere in the queue, so neither the place of 131 and 133 nor the other
        // messages matter.
        EXPECT_NE(std::find(vecSent.begin(), vecSent.end(), 131), vecSent.end());
        EXPECT_NE(std::find(vecSent.begin(), vecSent.end(), 133), vecSent.end());
    }
}

TEST_F(RZ6Menu, ReplaceSaysWhyWhenNoUnitCanTakeThePlace)
{
    CRZ6Device& d = dev();
    // Answer 0 accepts the question that precedes the search. It is used up by the command, hence
    // the second one queued below.
    m_cPlatform.vQueueAlertAnswers({0});
    d.vHandleDeviceMenuCommand(16, 0);
    EXPECT_EQ(strLastAlert(), "No Viable Device Was Found To Replace With");
    CRZ6Device& o = other();
    // A lock code other than zero makes the sole candidate a locked one, which changes the reason
    // given.
    o.m_cInfo.ulLockCode = 0x0001;
    m_cPlatform.vQueueAlertAnswers({0});
    d.vHandleDeviceMenuCommand(16, 0);
    EXPECT_EQ(strLastAlert(), "All Possible Device(s) To Replace With Were Locked.");
}

TEST_F(RZ6Menu, ThePresetModifiedMarkFollowsOnlyAnActivePreset)
{
    // The mark is the top bit, 0x80, above the preset number: preset 3 goes from 0x03 to 0x83 and
    // back. With no active preset (0x00) there is nothing to mark, and while settings are being
    // applied a change does not count. The last row shows that marking twice does not toggle the
    // bit.
    struct
    {
        uint8_t ucActive;
        bool bApplying;
        bool bModified;
        uint8_t ucAfter;
    } const aCases[] = {
        {0x03, false, true, 0x83},  {0x00, false, true, 0x00}, {0x03, true, true, 0x03},
        {0x83, false, false, 0x03}, {0x83, false, true, 0x83},
    };
    for (const auto& c : aCases)
    {
        CRZ6Device& d = dev();
        d.m_cInfo.ucActivePreset = c.ucActive;
        d.m_bApplyingSettings = c.bApplying;
        d.vSetPresetModified(c.bModified);
        EXPECT_EQ(d.m_cInfo.ucActivePreset, c.ucAfter) << int(c.ucActive) << " " << c.bModified;
    }
}

TEST_F(RZ6Menu, LoadOutputChannelReadsTheChosenFileIntoTheChannel)
{
    CRZ6Device& d = dev();
    const std::filesystem::path cFile = m_cPlatform.cGetRoot() / "horn.rz6opc";
    d.m_cCurrentProcObjs.m_cChannelGain[6].m_lGain = -350;
    ASSERT_TRUE(d.bSaveOutputChannelFile(6, cFile.wstring()));
    // The target is set apart from the saved -350, so the value can only come from the file.
    d.m_cCurrentProcObjs.m_cChannelGain[9].m_lGain = 0;
    // Queued before the command, which asks for the file while it runs.
    m_cPlatform.vQueueFileToOpen(cFile.wstring());
    d.vHandleDeviceMenuCommand(1, 9);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[9].m_lGain, -350);
    // Cancelled: nothing read.
    d.m_cCurrentProcObjs.m_cChannelGain[9].m_lGain = 5;
    m_cPlatform.vQueueFileToOpen(L"");
    d.vHandleDeviceMenuCommand(1, 9);
    // The 5 set just before is neither the file's -350 nor the default 0.
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[9].m_lGain, 5);
}

// A channel copied on a K37 pastes onto an RZ6 channel: the bands the K37 has are taken, the RZ6's
// further bands go back to their defaults, the graphic EQ and the name stay, and no FIR notice shows.
TEST_F(RZ6Menu, AK37ChannelPastesItsBandsAndTheFurtherBandsTakeTheirDefaults)
{
    // Tags 6 and 7 paste a whole channel, 9 and 11 its filters alone. The target is a channel
    // number: 1 is input B, 9 is output 6.
    const struct
    {
        const char* pszCase;
        int32_t lState;
        uint32_t ulTag;
        uint32_t ulTarget;
    } cases[] = {
        {"input", K37_COPY_INPUT_CHANNEL, 6, 1},
        {"input EQ only", K37_COPY_INPUT_CHANNEL, 9, 1},
        {"output", K37_COPY_OUTPUT_CHANNEL, 7, 9},
        {"output EQ only", K37_COPY_OUTPUT_CHANNEL, 11, 9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        CRZ6Device& d = dev();
        const bool bInput = c.lState == K37_COPY_INPUT_CHANNEL;
        const bool bWhole = c.ulTag == 6 || c.ulTag == 7;
        const uint32_t ulBands = bInput ? RZ6_INPUT_PEQ_BANDS : RZ6_OUTPUT_PEQ_BANDS;
        const uint32_t ulK37Bands = bInput ? K37_INPUT_PEQ_BANDS : K37_OUTPUT_PEQ_BANDS;
        // Copied from the K37's input C or output 3 (channel 6).
        auto pcRecord = std::make_shared<K37CopyRecord>();
        // Both channel numbers are filled in for every case; the buffer's state decides which of
        // them counts.
        pcRecord->lInputChannel = 2;
        pcRecord->lOutputChannel = 6;
        CK37ProcObjSet& k = pcRecord->cSettings;
        k.m_cChannelGain[bInput ? 2 : 6].m_lGain = -700;
        // Index 2 serves both kinds, since input C is index 2 and channel 6 is output index 6 - 4
        // = 2. Each band gets a gain of its own, -300, -301 and so on, so bands pasted in the
        // wrong order would show.
        for (uint32_t b = 0; b < ulK37Bands; ++b)
            (bInput ? k.m_cInputPEQ[2 * ulK37Bands + b] : k.m_cOutputPEQ[2 * ulK37Bands + b]).m_lGain =
                -300 - int32_t(b);
        k.m_cInputDynEQ[2 * K37_DEQ_BANDS + 1].m_lThreshold = -1500;
        // The K37 buffer is filled by hand, record and state together, so no K37 device is needed.
        m_pcCore->m_cK37Copy.pcRecord = pcRecord;
        m_pcCore->m_cK37Copy.ulState = c.lState;

        // A separate set initialised by the same device gives the defaults to compare with.
        auto pcDefaults = std::make_unique<CRZ6ProcObjSet>();
        d.vInitSettingsSet(*pcDefaults);
        CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
        // Reaches band b of the target in either set: input index 1, or output index 5 for channel
        // 9.
        const auto fnPEQ = [&](CRZ6ProcObjSet& x, uint32_t b) -> CFilterObj&
        { return bInput ? x.m_cInputPEQ[1 * ulBands + b] : x.m_cOutputPEQ[5 * ulBands + b]; };
        // The target's last band moved away from its default; its name and graphic EQ set.
        fnPEQ(S, ulBands - 1).m_lGain = 900;
        std::strcpy(d.m_cCurrentMemoryInfo.chChannelNames[c.ulTarget], "Keep");
        S.m_cInputGEQ[1].m_alBandGain[0] = 300;

        const size_t n = nAlerts();
        d.vHandleDeviceMenuCommand(c.ulTag, c.ulTarget);
        // A K37 source brings no FIR, so the count of alerts must not move.
        EXPECT_EQ(nAlerts(), n);
        // An input takes -300 to -305 in its first six bands and defaults in the last two; an
        // output takes -300 to -307 in eight and defaults in the other eight.
        for (uint32_t b = 0; b < ulBands; ++b)
            EXPECT_EQ(fnPEQ(S, b).m_lGain, b < ulK37Bands ? -300 - int32_t(b) : fnPEQ(*pcDefaults, b).m_lGain)
                << b;
        EXPECT_EQ(S.m_cChannelGain[c.ulTarget].m_lGain, bWhole ? -700 : 0);
        if (bInput)
        {
            // The dynamic EQ belongs to the whole-channel paste; the EQ-only command leaves it at
            // its default.
            EXPECT_EQ(S.m_cInputDEQ[1 * RZ6_DEQ_BANDS + 1].m_lThreshold,
                      bWhole ? -1500 : pcDefaults->m_cInputDEQ[1 * RZ6_DEQ_BANDS + 1].m_lThreshold);
            EXPECT_EQ(S.m_cInputGEQ[1].m_alBandGain[0], 300);
        }
        EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chChannelNames[c.ulTarget]), "Keep");
    }
}

// A K37 device pastes its gains, EQ, matrix, names and links onto the RZ6; the RZ6's FIR goes off
// (record and unit); a device in a channel link refuses it whole.
TEST_F(RZ6Menu, AK37DevicePastesWithTheFIROff)
{
    CRZ6Device& d = dev();
    d.m_cInfo.ulFirmwareVersion = 100200;
    auto pcRecord = std::make_shared<K37CopyRecord>();
    pcRecord->cSettings.m_cChannelGain[10].m_lGain = -450;
    pcRecord->cSettings.m_cMatrixGain[1 * K37_NUM_OUTPUTS + 3].m_lGain = -600;
    // Output 8's last K37 band, index 7 x 8 + 7 = 63, has to arrive at 7 x 16 + 7 = 119 on the
    // RZ6.
    pcRecord->cSettings.m_cOutputPEQ[7 * K37_OUTPUT_PEQ_BANDS + 7].m_lGain = 250;
    std::strcpy(reinterpret_cast<char*>(pcRecord->sMemoryInfo.ucChannelNames[5]), "Fill");
    pcRecord->sMemoryInfo.ucLinks[5] = 0x06;
    m_pcCore->m_cK37Copy.pcRecord = pcRecord;
    m_pcCore->m_cK37Copy.ulState = K37_COPY_DEVICE;
    // Switched on first, so the zeros checked below are the work of the paste.
    d.m_cCurrentMemoryInfo.ucFIRMode = 1;
    d.m_cCurrentMemoryInfo.ucFIRChannelMask = 0x01;
    vecDrainQueue(d);

    d.vHandleDeviceMenuCommand(8, 9);
    const CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
    EXPECT_EQ(S.m_cChannelGain[10].m_lGain, -450);
    EXPECT_EQ(S.m_cMatrixGain[1 * RZ6_NUM_OUTPUTS + 3].m_lGain, -600);
    EXPECT_EQ(S.m_cOutputPEQ[7 * RZ6_OUTPUT_PEQ_BANDS + 7].m_lGain, 250);
    EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chChannelNames[5]), "Fill");
    EXPECT_EQ(d.m_cCurrentMemoryInfo.ucLinks[5], 0x06);
    EXPECT_EQ(d.m_cCurrentMemoryInfo.ucFIRMode, 0);
    EXPECT_EQ(d.m_cCurrentMemoryInfo.ucFIRChannelMask, 0);
    const std::vector<int32_t> vecSent = vecMethods(vecDrainQueue(d));
    // After the record and the five settings blocks comes the FIR configuration, so the unit is
    // told of the change as well.
    ASSERT_GE(vecSent.size(), 7u);
    EXPECT_EQ(std::vector<int32_t>(vecSent.begin(), vecSent.begin() + 7),
              (std::vector<int32_t>{CSectionTransfer::RECORD_BLOCK, 126, 126, 126, 126, 126,
                                    RZ6_METHOD_SET_FIR_CONFIG}));
}

// An output copied on an RZ7 pastes onto an RZ6 output and the outputs linked with it: its gain,
// delay, limiter, 16 PEQ bands, high-pass and low-pass with its name (Paste Output Channel), or its
// filters alone (EQ + Xover Only); an RZ7 input buffer pastes nothing.
TEST_F(RZ6Menu, AnRZ7OutputPastesOntoTheOutputAndItsLinkedOutputs)
{
    // The third row keeps the same output data in the record but marks the buffer as an input. The
    // state alone therefore has to stop the paste.
    const struct
    {
        const char* pszCase;
        int32_t lState;
        uint32_t ulTag;
        bool bWhole;
        bool bPasted;
    } cases[] = {
        {"output", RZ7_COPY_OUTPUT_CHANNEL, 7, true, true},
        {"EQ and crossover only", RZ7_COPY_OUTPUT_CHANNEL, 11, false, true},
        {"an input in the buffer", RZ7_COPY_INPUT_CHANNEL, 7, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        CRZ6Device& d = dev();
        auto pcRecord = std::make_shared<RZ7CopyRecord>();
        // RZ7 outputs start at channel 8, so channel 13 is index 5 in the arrays per output.
        pcRecord->lOutputChannel = 13; // the RZ7's output 6
        CRZ7ProcObjSet& r = pcRecord->cSettings;
        r.m_cChannelGain[13].m_lGain = -820;
        r.m_cOutputPEQ[5 * RZ7_OUTPUT_PEQ_BANDS + 15].m_lGain = 330;
        r.m_cOutputLowPass[5].m_ulFrequency = 1500000;
        std::strcpy(pcRecord->sMemoryInfo.acChannelNames[13], "Delay tower");
        m_pcCore->m_cRZ7Copy.pcRecord = pcRecord;
        m_pcCore->m_cRZ7Copy.ulState = c.lState;
        // Bits 2 and 3. The paste goes to channel 6, and channel 7 has to follow through the link.
        d.m_cCurrentMemoryInfo.ucLinks[6] = d.m_cCurrentMemoryInfo.ucLinks[7] = 0x0C; // outputs 3 and 4
        // Values from before the paste, for the rows or parts that must not change. Output 3's
        // low-pass stands for both outputs, which start out alike.
        const uint32_t ulLowPass = d.m_cCurrentProcObjs.m_cOutputLowPass[2].m_ulFrequency;
        const std::string astrNames[2] = {d.m_cCurrentMemoryInfo.chChannelNames[6],
                                          d.m_cCurrentMemoryInfo.chChannelNames[7]};

        d.vHandleDeviceMenuCommand(c.ulTag, 6);
        const CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
        for (uint32_t ch : {6u, 7u})
        {
            SCOPED_TRACE(ch);
            const uint32_t o = ch - 4;
            // Gain and name need a whole-channel paste; the last PEQ band and the low-pass arrive
            // with either command. After the input row both outputs still have their old values.
            EXPECT_EQ(S.m_cChannelGain[ch].m_lGain, c.bPasted && c.bWhole ? -820 : 0);
            EXPECT_EQ(S.m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + 15].m_lGain, c.bPasted ? 330 : 0);
            EXPECT_EQ(S.m_cOutputLowPass[o].m_ulFrequency, c.bPasted ? 1500000u : ulLowPass);
            EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chChannelNames[ch]),
                      c.bPasted && c.bWhole ? "Delay tower" : astrNames[ch - 6]);
        }
    }
}

TEST_F(RZ6Menu, EveryPasteLeavesTheSystemChangedAndEndsTheUndoHistory)
{
    // The system file no longer holds the settings; and a paste is no undo step, so an edit undone
    // after it would put one old value under the pasted settings.
    CRZ6Device& d = dev();
    // This unit is the source and the one above it the target. The separate last entry copies
    // input A and pastes it on output 2, a mismatch of kinds that an earlier test shows to change
    // no settings.
    CRZ6Device& o = other();
    // copy tag and channel on the unit copied from, paste tag and channel on the one pasted to
    vExpectEveryPasteEndsTheHistory(*m_pcCore, o, d,
                                    {
                                        {3, 1, 6, 2},  // Paste Input Channel
                                        {3, 1, 9, 2},  // Paste Input Channel EQ Only
                                        {3, 1, 10, 3}, // Paste Input Channel DEQ Only
                                        {3, 1, 12, 3}, // Paste Input Channel GEQ Only
                                        {4, 5, 7, 6},  // Paste Output Channel
                                        {4, 5, 11, 7}, // Paste Output Channel EQ + Xover Only
                                        {5, 0, 8, 0},  // Paste Device
                                    },
                                    {3, 0, 7, 5});
}
