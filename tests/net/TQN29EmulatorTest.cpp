// The emulated TQN29 unit on 127.0.0.1, driven by a plain UDP client: device information, memory
// records, the ten settings sections, parameter frames and presets written out by hand from the
// family's tables, byte for byte; frames it cannot take are neither answered nor taken.

#include "DeviceEmulator.h"
#include "EmulatorLoopbackTest.h"
#include "K37Layouts.h"
#include "TestUdpClient.h"
#include "families/tqn29/TQN29DeviceState.h"
#include "families/tqn29/TQN29FamilyHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using k37::B;
using k37::BandBlock;
using k37::DelayBlock;
using k37::DelayMsg;
using k37::FilterMsg;
using k37::Frame;
using k37::GainBlock;
using k37::GainMsg;
using k37::LimiterBlock;
using k37::LimiterMsg;
using k37::MatrixMsg;
using k37::Text;
using k37::W;
using k37::XoverBlock;
using k37::Z;
using k37::operator+;

namespace
{
using Bytes = k37::Bytes;
// The reply payload expected after an accepted write. The file information write (176) is an
// exception and gets a zero word instead.
const Bytes kTQN29EmuAck = W(2222);
// The order matters: the default sections 6 to 9 lay out an output's sixteen band blocks in this
// order, so swapping two entries would break the byte comparison.
const uint32_t kTQN29EmuBands[16] = {3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
                                     50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// The reply to 104: the model word, the spare word and the 132-byte information block.
Bytes TQN29EmuInfo(int32_t model)
{
    // The fields add up to 140 bytes: two words, then 50 + 2 for the name, 6 + 2 for the hardware
    // address, 24 for six words, 4 + 4 + 1 + 4 + 1, and 32 + 2 of zeros, which makes 132. The
    // address must match the one vStart gives the unit, and the name is vStart's "Matrix M" with
    // the unit number appended.
    return W(model) + W(0) + Text("Matrix M 1", 50) + Z(2) + B({0x00, 0x1D, 0xC1, 0x29, 0x00, 0x01}) + Z(2) +
           W(10203004) + W(96000) + W(96000) + W(0) + W(0) + W(0) + B({0, 0, 64, 0}) + Z(4) + B({0}) + Z(4) +
           B({0}) + Z(32) + Z(2);
}

// The memory record of a reset unit.
Bytes TQN29EmuRecord(const std::string& name)
{
    // The record must come to 512 bytes, the size word the tests send with it: 64 for the name,
    // 192 for the output names, 16 + 4 for the settings words and bytes, 192 for the masks and 44
    // of zeros.
    Bytes b = Text(name, 64);
    for (int o = 0; o < 16; ++o)
        b = b + Text("Output " + std::to_string(o + 1), 12);
    // These words start at byte 256, so the third, at byte 264, holds the recall flags that the
    // tests below change.
    b = b + W(96000) + W(0) + W(0) + W(0) + B({0, 0, 0, 0});
    // Three tables of sixteen link masks. In a reset unit an output's mask has just its own bit,
    // for example 8 for output index 3, so no output is linked to another.
    for (int a = 0; a < 3; ++a)
        for (int o = 0; o < 16; ++o)
            b = b + W(int64_t(1) << o);
    return b + Z(44);
}

// The sections of a reset unit, from the section table.
Bytes TQN29EmuDefaultSection(int s)
{
    // Sections 0 and 1 cover all sixteen channels. Sections 2 to 5 hold the matrix and 6 to 9 the
    // output processing, four outputs apiece: section 3 starts at output index 4 * (3 - 2) = 4. In
    // the matrix the flag is 0 where input and output have the same index and 1 (muted) elsewhere,
    // so a reset unit passes input n to output n.
    Bytes b;
    if (s == 0)
        for (int o = 0; o < 16; ++o)
            b = b + DelayBlock();
    else if (s == 1)
        for (int k = 0; k < 16; ++k)
            b = b + GainBlock(0);
    else if (s <= 5)
        for (int o = 4 * (s - 2); o < 4 * (s - 2) + 4; ++o)
            for (int k = 0; k < 16; ++k)
                b = b + GainBlock(0, k == o ? 0 : 1);
    else
        for (int o = 0; o < 4; ++o)
        {
            for (uint32_t f : kTQN29EmuBands)
                b = b + BandBlock(f);
            // The blocks are compared as one run of bytes, so their order after the bands is part
            // of the layout. One output takes 332 bytes, a quarter of the section's 1328.
            b = b + XoverBlock(1000, 108) + XoverBlock(2000000, 208, 1) + GainBlock(0) + GainBlock(0) +
                LimiterBlock();
        }
    return b;
}

class TQN29EmuLoopback : public CEmulatorLoopbackTest
{
protected:
    // Hides the base's vStart and supplies this family's configuration. Tests call it again within
    // a loop and then expect default values, so a call has to give a freshly reset unit.
    void vStart(int32_t lModel = 502)
    {
        CEmulatorLoopbackTest::vStart(
            cLoopbackConfig(lModel, {0x00, 0x1D, 0xC1, 0x29, 0x00, 0x01}, "Matrix M"));
    }
    void vInspect(const std::function<void(const CEmulatedDevice&, const CTQN29DeviceState&)>& fn)
    {
        // Hands the callback the family's own state, so a test can check what the unit holds
        // without sending a frame that might change it.
        vInspectUnit<CTQN29DeviceState>(&CTQN29FamilyHandler::pcGetState, fn);
    }
};
} // namespace

TEST_F(TQN29EmuLoopback, InformationRecordsAndSectionsOfAResetUnitAsTheTablesLayThemOut)
{
    for (int32_t model : {502, 505, 507})
    {
        SCOPED_TRACE(model);
        vStart(model);
        // Device information is asked at the discovery endpoint, not at the one Ask uses, hence
        // the separate send and receive.
        vSendTo(m_pcEmu->cGetDiscoveryEndpoint(0), Frame(-1, 0, 104, W(0)));
        EXPECT_EQ(Receive(), Frame(-1, 0, 104, TQN29EmuInfo(model)));
    }
    // Record numbers count from 1 for presets, with 0 for the current settings. The section read
    // 120 counts presets from 0, so its 29 is the preset that is 30 here.
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))),
              Frame(-1, 0, 119, W(0) + W(512) + TQN29EmuRecord("Current Settings")));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(30))), Frame(-1, 0, 119, W(30) + W(512) + TQN29EmuRecord("Preset 30")));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + Z(30)));
    const size_t sizes[10] = {192, 256, 1024, 1024, 1024, 1024, 1328, 1328, 1328, 1328};
    for (int s = 0; s < 10; ++s)
    {
        SCOPED_TRACE(s);
        // Checks the expected bytes themselves first, so that a slip in the helper shows up as a
        // wrong size and not as a fault of the unit.
        ASSERT_EQ(TQN29EmuDefaultSection(s).size(), sizes[s]);
        EXPECT_EQ(Ask(Frame(-1, 0, 140, W(s))),
                  Frame(-1, 0, 140, W(s) + W(int64_t(sizes[s])) + TQN29EmuDefaultSection(s)));
        EXPECT_EQ(Ask(Frame(-1, 0, 120, W(29) + W(s))),
                  Frame(-1, 0, 120, W(29) + W(s) + W(int64_t(sizes[s])) + TQN29EmuDefaultSection(s)));
    }
    EXPECT_EQ(Ask(Frame(-1, 0, 141, W(1))), Frame(-1, 0, 141, Z(4)));
    // Asking for 1 gives the second half of the input names, 9 to 16: eight texts of 64 bytes
    // after two words.
    Bytes names = W(0) + W(1);
    for (int k = 9; k <= 16; ++k)
        names = names + Text("Dante In " + std::to_string(k), 64);
    EXPECT_EQ(Ask(Frame(-1, 0, 153, W(1))), Frame(-1, 0, 153, names));
}

TEST_F(TQN29EmuLoopback, SectionsRecordsAndFramesWrittenAreTakenAndWhatItCannotTakeIsNeitherAnsweredNorTaken)
{
    vStart();
    EXPECT_EQ(Ask(Frame(-1, 0, 124, W(0))), Frame(-1, 0, 124, kTQN29EmuAck));
    Bytes rec = TQN29EmuRecord("Stage left");
    // Byte 264 is 64 + 192 + 8: past the name, the output names and two words.
    rec[264] = 0x0D; // recall flags
    EXPECT_EQ(Ask(Frame(-1, 0, 125, W(7) + W(512) + rec)), Frame(-1, 0, 125, kTQN29EmuAck));
    Bytes b = TQN29EmuDefaultSection(3);
    // A gain block takes 16 bytes, so this is the first byte of block 17 = 16 + 1: the second
    // output of section 3 and its second input. The value 0x10 is 16 hundredths of a dB.
    b[16 * 17] = 0x10; // output 5, network input 2: 0.16 dB
    EXPECT_EQ(Ask(Frame(-1, 0, 126, W(7) + W(3) + W(1024) + b)), Frame(-1, 0, 126, kTQN29EmuAck));
    // The write above named the preset 7, and this read names the same one 6, because 126 counts
    // like the record numbers and 120 counts from 0.
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(6) + W(3))), Frame(-1, 0, 120, W(6) + W(3) + W(1024) + b));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(7))), Frame(-1, 0, 119, W(7) + W(512) + rec));
    Bytes used = Z(30);
    // One byte per preset, so preset 7 is at index 6.
    used[6] = 1;
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + used));

    // The network matrix, an offset gain and a network input's gain, as the program sends them.
    EXPECT_EQ(Ask(Frame(9, 12, 0, MatrixMsg(45, 3, -1200))), Frame(9, 12, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(14, 13, 0, GainMsg(-250))), Frame(14, 13, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(4, 14, 0, GainMsg(-300))), Frame(4, 14, 0, kTQN29EmuAck));

    // Not taken: a section one byte short, its size word wrong, section 10, preset 30 of 0-29, a
    // local cross-point (object 1, which the unit has not), a channel past 15, a network input past 15.
    const Bytes s0 = TQN29EmuDefaultSection(0);
    // Seven frames, and the refusal count below is exact: adding or removing one means changing
    // both sevens in the checks.
    const Bytes refused[] = {
        Frame(-1, 0, 126, W(0) + W(0) + W(192) + Bytes(s0.begin(), s0.end() - 1)),
        Frame(-1, 0, 126, W(0) + W(0) + W(190) + s0),
        Frame(-1, 0, 140, W(10)),
        Frame(-1, 0, 120, W(30) + W(0)),
        Frame(2, 1, 0, MatrixMsg(45, 3, -250)),
        Frame(16, 0, 0, GainMsg(-250)),
        Frame(3, 12, 0, MatrixMsg(45, 16, -250)),
    };
    for (const Bytes& f : refused)
        vExpectUnanswered(f);
    vInspect(
        [](const CEmulatedDevice&, const CTQN29DeviceState& s)
        {
            EXPECT_EQ(s.m_cCurrent.m_aMatrix[9][3].lGain, -1200);
            EXPECT_EQ(s.m_cCurrent.m_aOffsetGain[14].lGain, -250);
            EXPECT_EQ(s.m_cCurrent.m_aInputGain[4].lGain, -300);
            // The refused cross-point frame addressed channel 2 and input 3, so this zero shows
            // that it did not land in the network matrix instead.
            EXPECT_EQ(s.m_cCurrent.m_aMatrix[2][3].lGain, 0);
            EXPECT_EQ(s.m_ulRefused, 7u);
            // The status report counts them as message errors (its word at byte 128).
            const std::vector<uint8_t> v = s.vecBuildStatus();
            // 136 bytes are 4 groups of 8 words (128) and two more words, which puts the error
            // count at byte 128.
            ASSERT_EQ(v.size(), 136u);
            EXPECT_EQ(Bytes(v.begin() + 128, v.begin() + 132), W(7));
        });
}

TEST_F(TQN29EmuLoopback, TheStatusReportHasEveryOutputAtTheMeterLevelAndNoneLimiting)
{
    // Four groups of eight words: the limiter readings of four outputs (1.0, 2^24: no gain
    // reduction), then their levels; the message error count and the fire-alarm mute after them.
    vStart();
    vInspect(
        [](const CEmulatedDevice& d, const CTQN29DeviceState& s)
        {
            Bytes expected;
            for (int g = 0; g < 4; ++g)
                expected = expected + W(0x01000000) + W(0x01000000) + W(0x01000000) + W(0x01000000) +
                           W(d.m_ulMeterLevel) + W(d.m_ulMeterLevel) + W(d.m_ulMeterLevel) +
                           W(d.m_ulMeterLevel);
            EXPECT_EQ(s.vecBuildStatus(), expected + W(0) + W(0));
        });
}

TEST_F(TQN29EmuLoopback, APresetStoredWithItsNamesIsRecalledByItsFlagsAndDeleted)
{
    vStart();
    // Set before the store so that the preset captures -700, a level the recall can be told apart
    // by.
    EXPECT_EQ(Ask(Frame(10, 0, 0, GainMsg(-700))), Frame(10, 0, 0, kTQN29EmuAck));
    Bytes names;
    for (int o = 0; o < 16; ++o)
        names = names + Text("Zone " + std::to_string(o), 12);
    // Sixteen words for each of three tables. The 3 in the first mask differs from the reset value
    // 1, so the record read back shows that the masks sent were kept.
    Bytes masks = Z(192);
    masks[0] = 3;
    // The size word 449 is 64 + 192 + 192 + 1: name, output names, masks and the last byte, which
    // comes back as the second of the record's four single bytes. Preset 4 here is record 5 below.
    EXPECT_EQ(Ask(Frame(-1, 0, 114, W(4) + W(449) + Text("Evening", 64) + names + masks + B({2}))),
              Frame(-1, 0, 114, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 134, W(4) + W(0x04))), Frame(-1, 0, 134, kTQN29EmuAck)); // keep the matrix
    const Bytes rec =
        Text("Evening", 64) + names + W(96000) + W(0) + W(0x04) + W(0) + B({0, 2, 0, 0}) + masks + Z(44);
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(5))), Frame(-1, 0, 119, W(5) + W(512) + rec));

    // Changed afterwards, then recalled: the outputs come back and are muted (bit 0 clear), the
    // matrix keeps its change (bit 2).
    EXPECT_EQ(Ask(Frame(10, 0, 0, GainMsg(-100))), Frame(10, 0, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(1, 12, 0, MatrixMsg(45, 1, -900))), Frame(1, 12, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 115, W(4))), Frame(-1, 0, 115, kTQN29EmuAck));
    vInspect(
        [](const CEmulatedDevice& d, const CTQN29DeviceState& s)
        {
            EXPECT_EQ(s.m_cCurrent.m_aOutputGain[10].lGain, -700);
            EXPECT_EQ(s.m_cCurrent.m_aMatrix[1][1].lGain, -900);
            for (int o = 0; o < 16; ++o)
                EXPECT_EQ(s.m_cCurrent.m_aOutputGain[size_t(o)].ucFlags & 1, 1) << o;
            EXPECT_EQ(s.m_cCurrent.strGetName(), "Evening");
            // The active preset is numbered from 1, with 0 for none, so recalling preset 4 gives
            // 5.
            EXPECT_EQ(d.ucGetInfoByte(CTQN29FamilyHandler::INFO_ACTIVE_PRESET), 5);
        });
    EXPECT_EQ(Ask(Frame(-1, 0, 116, W(4))), Frame(-1, 0, 116, kTQN29EmuAck));
    // Once deleted, the preset can no longer be recalled, and the request goes unanswered.
    vExpectUnanswered(Frame(-1, 0, 115, W(4)));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + Z(30)));
    // Deleting the preset that was active also clears the active number.
    vInspect([](const CEmulatedDevice& d, const CTQN29DeviceState&)
             { EXPECT_EQ(d.ucGetInfoByte(CTQN29FamilyHandler::INFO_ACTIVE_PRESET), 0); });
}

// The program sends a change of linked outputs for the addressed output only (the unit holds the
// same masks, 127): the unit moves the linked outputs itself, or they would read back as they were.
TEST_F(TQN29EmuLoopback, LinkedOutputsFollowTheAddressedOneButNotInMuteOrTheNetworkMatrix)
{
    vStart();
    // Outputs 1 and 3 linked (masks of outputs 0 and 2: bits 0 and 2); every other output alone.
    Bytes masks;
    // 0x5 is bits 0 and 2, and both linked outputs carry it, so the link works from either one.
    for (int o = 0; o < 16; ++o)
        masks = masks + W(o == 0 || o == 2 ? 0x5 : int64_t(1) << o);
    EXPECT_EQ(Ask(Frame(-1, 0, 127, masks)), Frame(-1, 0, 127, kTQN29EmuAck));

    EXPECT_EQ(Ask(Frame(0, 0, 0, GainMsg(-450))), Frame(0, 0, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(0, 0, 1, GainMsg(-450, 1))), Frame(0, 0, 1, kTQN29EmuAck));
    // Sent to output index 2, unlike the gain above, to show that a change also travels back to
    // index 0. The filter frame below does the same.
    EXPECT_EQ(Ask(Frame(2, 13, 0, GainMsg(-150))), Frame(2, 13, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(0, 2, 0, DelayMsg(2500))), Frame(0, 2, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(2, 3, 0, FilterMsg(-300, 70000, 450, 2, 5))), Frame(2, 3, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(0, 4, 0, LimiterMsg(-600, 9000, 8, 300, 4, 0))), Frame(0, 4, 0, kTQN29EmuAck));
    EXPECT_EQ(Ask(Frame(0, 12, 0, MatrixMsg(45, 3, -800))), Frame(0, 12, 0, kTQN29EmuAck));
    // Output index 1 is not linked. Coming after the linked changes, this must leave index 2 at
    // -450.
    EXPECT_EQ(Ask(Frame(1, 0, 0, GainMsg(-900))), Frame(1, 0, 0, kTQN29EmuAck));
    vInspect(
        [](const CEmulatedDevice&, const CTQN29DeviceState& s)
        {
            const CTQN29EmulatedImage& c = s.m_cCurrent;
            EXPECT_EQ(c.m_aOutputGain[2].lGain, -450);
            EXPECT_EQ(c.m_aOutputGain[0].ucFlags & 1, 1);
            EXPECT_EQ(c.m_aOutputGain[2].ucFlags & 1, 0);
            EXPECT_EQ(c.m_aOffsetGain[0].lGain, -150);
            EXPECT_EQ(c.m_aDelay[2].ulDelay, 2500u);
            EXPECT_EQ(c.m_aBand[0][5], c.m_aBand[2][5]);
            // Equality alone would also hold if neither band had changed, so one value is checked
            // as well. The limiter gets the same pair of checks.
            EXPECT_EQ(c.m_aBand[0][5].lGain, -300);
            EXPECT_EQ(c.m_aLimiter[2], c.m_aLimiter[0]);
            EXPECT_EQ(c.m_aLimiter[2].lThreshold, -600);
            EXPECT_EQ(c.m_aMatrix[0][3].lGain, -800);
            EXPECT_EQ(c.m_aMatrix[2][3].lGain, 0);
            EXPECT_EQ(c.m_aOutputGain[1].lGain, -900);
            for (int o : {3, 4, 15})
                EXPECT_EQ(c.m_aOutputGain[size_t(o)].lGain, 0) << "output " << o;
            EXPECT_EQ(c.m_aDelay[1].ulDelay, 0u);
        });
}

TEST_F(TQN29EmuLoopback, AOneVolumeUnitsGainLevelMovesEveryOutputAndNothingElse)
{
    struct SCase
    {
        int32_t lModel;
        bool bOneVolume;
    };
    // Models 502 and 505 are the counter-cases: the same frames must leave their other outputs at
    // 0.
    for (const SCase& k : {SCase{507, true}, SCase{502, false}, SCase{505, false}})
    {
        SCOPED_TRACE(k.lModel);
        vStart(k.lModel);
        EXPECT_EQ(Ask(Frame(0, 0, 0, GainMsg(-450))), Frame(0, 0, 0, kTQN29EmuAck));
        // Mute, delay and the offset gain of the first output stay its own.
        EXPECT_EQ(Ask(Frame(0, 0, 1, GainMsg(-450, 1))), Frame(0, 0, 1, kTQN29EmuAck));
        EXPECT_EQ(Ask(Frame(0, 2, 0, DelayMsg(2500))), Frame(0, 2, 0, kTQN29EmuAck));
        EXPECT_EQ(Ask(Frame(0, 13, 0, GainMsg(-150))), Frame(0, 13, 0, kTQN29EmuAck));
        vInspect(
            [&k](const CEmulatedDevice&, const CTQN29DeviceState& s)
            {
                const CTQN29EmulatedImage& c = s.m_cCurrent;
                EXPECT_EQ(c.m_aOutputGain[0].lGain, -450);
                // Starts at 1 because output index 0 is the addressed one and does carry the mute,
                // delay and offset.
                for (size_t o = 1; o < 16; ++o)
                {
                    EXPECT_EQ(c.m_aOutputGain[o].lGain, k.bOneVolume ? -450 : 0) << "output " << o;
                    EXPECT_EQ(c.m_aOutputGain[o].ucFlags & 1, 0) << "output " << o;
                    EXPECT_EQ(c.m_aDelay[o].ulDelay, 0u) << "output " << o;
                    EXPECT_EQ(c.m_aOffsetGain[o].lGain, 0) << "output " << o;
                }
            });
    }
}

TEST_F(TQN29EmuLoopback, TheWallRemoteFileInformationIsAnsweredNotAcknowledged)
{
    vStart();
    // With no file information stored the answer is a single zero word, the length.
    EXPECT_EQ(Ask(Frame(-1, 0, 161, W(0))), Frame(-1, 0, 161, W(0)));
    // Text and word make 16 bytes, the length the unit puts before them when asked again.
    const Bytes info = Text("Hall", 12) + W(0);
    EXPECT_EQ(Ask(Frame(-1, 0, 176, info)), Frame(-1, 0, 176, W(0)));
    EXPECT_EQ(Ask(Frame(-1, 0, 161, W(0))), Frame(-1, 0, 161, W(16) + info));
}
