// The K37 command handler: each change's frame against bytes written out from the message tables,
// repetition on linked channels, the lock options, the limiter coupling, the EQ bypass and reset,
// the routing mode, the preset-modified mark, and the device commands with their confirmations,
// names, bounds and PIN dialogs.

#include "K37ProbeSupport.h"

#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

using namespace k37test;

namespace
{

// Drives the device's command handler with single parameter changes and compares what comes out on
// each side: the settings kept in the model, the frames waiting in the send queue, the messages
// posted to the user interface and the questions shown. Channels 0 to 3 are inputs A to D and 4 to
// 11 are outputs 1 to 8, while channel -1 addresses the device itself. Queue, messages and alerts
// pile up during a test, so a test clears them, or counts from a noted start, before it checks a
// new step.
class K37Commands : public K37ProbeFixture
{
protected:
    CK37ProcObjSet& cur() { return dev().m_cCurrentSettings; }
    // Reads a value back through the handler's own getter, addressed the same way as a change, so
    // a test can compare before and after without knowing which member of the settings holds the
    // value.
    CParamValue cGet(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1 = 0,
                     int32_t lExData2 = 0)
    {
        return dev().cGetParameter(ParamRef{id(), lChannel, lObject, lMethod, lExData1, lExData2});
    }
    // Marks a slot as used and gives it a name and recall options, but leaves its stored settings
    // alone. A test that cares what a recall brings must fill m_cPresetSettings itself.
    void vUsePreset(uint32_t p, const std::string& strName, uint32_t ulRecallFlags = 0)
    {
        dev().m_ucPresetUsed[p] = 1;
        dev().m_sPresetMemoryInfo[p].vSetName(CXPString(strName));
        dev().m_sPresetMemoryInfo[p].ulRecallFlags = ulRecallFlags;
    }
    size_t nMessages(uint32_t ulId) const { return m_cPlatform.nCount(ulId); }
};

// A layout-1 gain payload without the extra words: gain, flags, lock byte, two extra levels.
Bytes vecGain(int32_t lGain, uint8_t ucFlags, uint8_t ucLock = 0)
{
    // The result is 14 bytes: a 4-byte gain, two single bytes and two 4-byte levels. In the flags
    // byte 0x01 is the mute and 0x02 the inverted polarity.
    Bytes v;
    vI32(v, lGain);
    vU8(v, ucFlags);
    vU8(v, ucLock);
    vI32(v, 0);
    vI32(v, 0);
    return v;
}

// A filter band payload: gain, frequency, Q, type, band, bypass, lock byte.
Bytes vecBand(int32_t lGain, uint32_t ulFrequency, uint32_t ulQ, uint32_t ulType, int32_t lBand,
              uint8_t ucBypass, uint8_t ucLock = 0)
{
    // The result is 22 bytes, five 4-byte words and two single bytes. Any change to a band sends
    // the whole band, so the expected payload must also name the values the change did not touch.
    Bytes v;
    vI32(v, lGain);
    vLE32(v, ulFrequency);
    vLE32(v, ulQ);
    vLE32(v, ulType);
    vI32(v, lBand);
    vU8(v, ucBypass);
    vU8(v, ucLock);
    return v;
}

// A limiter payload: threshold - offset, attack, release, clip threshold, clip release, automatic, lock.
Bytes vecLimiter(int32_t lWireThreshold, uint32_t ulAttack, uint32_t ulAutomatic = 1)
{
    // The result is 25 bytes. The automatic word is the sixth, at byte offset 20, which is where
    // the test of the limiter automatic reads it.
    Bytes v;
    vI32(v, lWireThreshold);
    vLE32(v, ulAttack);
    vLE32(v, 16);
    vI32(v, 400);
    vLE32(v, 16);
    vLE32(v, ulAutomatic);
    vU8(v, 0);
    return v;
}

// In hundredths of a hertz, so 6350 is 63.5 Hz. These are the frequencies the input bands start
// with, by band index, and the EQ bypass test needs them to build the frames of bands it never
// tuned.
const uint32_t kInputBandHz[] = {6350, 12500, 25000, 50000, 100000, 200000};

} // namespace

// ---- Frames of channel changes ------------------------------------------------------------------

TEST_F(K37Commands, EachChannelChangeSendsItsObjectsFrame)
{
    struct Row
    {
        const char* pszWhat;
        CParamValue cValue;
        // The address expected in the frame, which can differ from that of the change. A band gain
        // is changed with method 1 and a band Q with method 3, but both leave as method 0 because
        // the frame carries the whole band. Gain, mute and polarity keep their own methods 0, 1
        // and 2.
        int32_t lChannel, lObject, lMethod;
        Bytes payload;
    };
    // The two words in front repeat the change's extra data, here 0 and input index 2 for input C.
    // The row for input A to output 1, whose extra data are both 0, is expected without them.
    Bytes matrixFromC;
    vI32(matrixFromC, 0);
    vI32(matrixFromC, 2);
    const Bytes g = vecGain(-600, 0x01); // input C to output 2 starts muted
    matrixFromC.insert(matrixFromC.end(), g.begin(), g.end());
    Bytes delay;
    vLE32(delay, 12345);
    vLE32(delay, 0);
    vU8(delay, 0);
    Bytes compressor; // threshold - offset, ratio, attack, release, knee, mode
    vI32(compressor, 0);
    vLE32(compressor, 4);
    vLE32(compressor, 45000);
    vLE32(compressor, 720000);
    vI32(compressor, 400);
    vU8(compressor, 0);
    // The band index comes first because a channel has more than one dynamic-EQ band. The change
    // sets only the ratio of band 1 to 4, and the other words are the values that band starts
    // with.
    Bytes deq; // band, gain, frequency, Q, type, threshold - offset, ratio, attack, release, knee, mode, 3
               // bytes
    vI32(deq, 1);
    vLE32(deq, 1200);
    vLE32(deq, 100000);
    vLE32(deq, 300);
    vLE32(deq, 0);
    vI32(deq, 0);
    vLE32(deq, 4);
    vLE32(deq, 45000);
    vLE32(deq, 720000);
    vI32(deq, 0);
    vLE32(deq, 0x80000002u);
    vU8(deq, 1);
    vU8(deq, 0);
    vU8(deq, 0);

    // All rows run on one device, and each touches a different object or band, so no expected
    // payload contains the effect of an earlier row. Two rows go past a limit: a gain of 5000 is
    // held at 1500 and a Q of 20000 at 12800. The limiter threshold travels relative to its
    // offset, so 1000 leaves as 1000 - 2200 = -1200.
    const Row rows[] = {
        {"input gain", cLevel(0, 0, 0, -1234), 0, 0, 0, vecGain(-1234, 0)},
        {"output mute", cWord(6, 0, 1, PVT_ONOFF, 1), 6, 0, 1, vecGain(0, 0x01)},
        {"input polarity", cWord(2, 0, 2, PVT_ONOFF, 1), 2, 0, 2, vecGain(0, 0x02)},
        {"matrix C to 2", cLevel(5, 1, 0, -600, 0, 2), 5, 1, 0, matrixFromC},
        {"matrix A to 1 mute", cWord(4, 1, 1, PVT_ONOFF, 1, 0, 0), 4, 1, 1, vecGain(0, 0x01)},
        {"delay", cWord(9, 2, 0, PVT_DELAY, 12345), 9, 2, 0, delay},
        {"output band gain", cLevel(4, 3, 1, 600, 2), 4, 3, 0, vecBand(600, 25000, 300, 0, 2, 0)},
        {"band gain clamped", cLevel(1, 3, 1, 5000, 0), 1, 3, 0, vecBand(1500, 6350, 300, 0, 0, 0)},
        {"band Q clamped", cWord(1, 3, 3, PVT_Q, 20000, 3), 1, 3, 0, vecBand(0, 50000, 12800, 0, 3, 0)},
        {"limiter threshold", cLevel(7, 4, 0, 1000), 7, 4, 0, vecLimiter(1000 - 2200, 45000)},
        {"compressor ratio", cWord(2, 5, 1, PVT_PLAIN, 4), 2, 5, 0, compressor},
        {"dynamic EQ ratio", cWord(9, 6, 6, PVT_PLAIN, 4, 1), 9, 6, 0, deq},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pszWhat);
        // Without this the count of one frame below would include the frames of earlier rows.
        vClearQueue();
        vRun(r.cValue);
        const std::vector<CQueued> q = vecQueue();
        ASSERT_EQ(q.size(), 1u);
        vExpectFrame(q[0], r.lChannel, r.lObject, r.lMethod, r.payload);
        // A plain change leaves the frame open to the queue's repeat check. Only a change run with
        // the third argument of vRun set, or one such as the EQ bypass, is expected to switch it
        // off.
        EXPECT_FALSE(q[0].bNoRepeatCheck);
    }
}

TEST_F(K37Commands, ObjectsAChannelDoesNotHaveChangeNothing)
{
    // A full copy taken before the refused changes, since an empty queue alone would not show that
    // the model was left alone too.
    const CK37ProcObjSet before = cur();
    vRun(cWord(5, 5, 1, PVT_PLAIN, 4)); // compressor on an output
    vRun(cLevel(0, 4, 0, 100));         // limiter on an input
    vRun(cLevel(2, 3, 1, 500, 7));      // band 7 of an input
    vRun(cLevel(8, 6, 1, 900, 2));      // dynamic-EQ band 2
    vRun(cLevel(5, 1, 0, -300, 0, 4));  // matrix from input E
    vRun(cLevel(0, 1, 0, -300, 0, 1));  // matrix into an input
    vRun(cLevel(3, 11, 0, -300));       // no object 11
    vRun(cLevel(12, 0, 0, -300));       // no channel 12
    EXPECT_TRUE(vecQueue().empty());
    EXPECT_TRUE(dev().m_vecPresetModified.empty());
    CK37ProcObjSet after = cur();
    for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
        EXPECT_TRUE(after.m_cChannelGain[c].bIsEqual(before.m_cChannelGain[c]));
    for (uint32_t m = 0; m < K37_MATRIX_GAINS; ++m)
        EXPECT_TRUE(after.m_cMatrixGain[m].bIsEqual(before.m_cMatrixGain[m]));
    // These are the slots a missing check of the channel's side would hit: output channel 5 has
    // index 5 - 4 = 1 among the outputs, and input channel 0 has index 0.
    EXPECT_EQ(after.m_cCompressor[1].m_ulRatio, before.m_cCompressor[1].m_ulRatio);
    EXPECT_EQ(after.m_cLimiter[0].m_lThreshold, before.m_cLimiter[0].m_lThreshold);
}

TEST_F(K37Commands, LinkedChannelsFollowButOnlyTheAddressedOneIsSent)
{
    // A link mask has one bit per channel of the same side, counted from that side's first
    // channel. 0x03 on channels 0 and 1 joins inputs A and B, while the same value on channel 4
    // would mean outputs 1 and 2.
    vLinkMask(0, 0x03);
    vLinkMask(1, 0x03);
    vRun(cLevel(0, 0, 0, -1234));
    const std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 1u);
    vExpectFrame(q[0], 0, 0, 0, vecGain(-1234, 0));
    EXPECT_EQ(cur().m_cChannelGain[1].m_lGain, -1234);
    EXPECT_EQ(cur().m_cChannelGain[2].m_lGain, 0);

    // From the other side of the link: input B sends, input A follows. Outputs are never linked
    // with inputs.
    vClearQueue();
    // 0xFF on output 1 also has the bits of inputs A and B if it were read across sides, so the
    // delay of output 1 staying at 0 shows that the two sides are kept apart.
    vLinkMask(4, 0xFF);
    vRun(cWord(1, 2, 0, PVT_DELAY, 777));
    ASSERT_EQ(vecQueue().size(), 1u);
    EXPECT_EQ(vecQueue()[0].lChannel, 1);
    EXPECT_EQ(cur().m_cDelay[0].m_ulDelay, 777u);
    EXPECT_EQ(cur().m_cDelay[4].m_ulDelay, 0u);

    // Output 1 linked with all outputs: a band change reaches every output's band.
    vClearQueue();
    vRun(cLevel(4, 3, 1, -900, 5));
    ASSERT_EQ(vecQueue().size(), 1u);
    // Output bands lie in one array with eight per output, so band 5 of output 3 is at 2 * 8 + 5 =
    // 21.
    for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
        EXPECT_EQ(cur().m_cOutputPEQ[o * 8 + 5].m_lGain, -900) << o;

    // A matrix change is never repeated.
    vClearQueue();
    // Output 1 is still linked with all outputs here. Matrix gains are stored as input * 8 +
    // output, so index 0 is A to 1 and index 1 is A to 2, the one that a repetition over the link
    // would have changed.
    vRun(cLevel(4, 1, 0, -1500, 0, 0));
    EXPECT_EQ(cur().m_cMatrixGain[0 * 8 + 0].m_lGain, -1500);
    EXPECT_EQ(cur().m_cMatrixGain[0 * 8 + 1].m_lGain, 0);
}

TEST_F(K37Commands, AChannelWhoseMaskLacksItselfStillChanges)
{
    // 0x08 is bit 3, input D. The addressed channel must be changed and sent whatever its mask
    // says, otherwise a mask without its own bit would make the control act on other channels
    // only.
    vLinkMask(2, 0x08); // input C's mask names only input D
    vRun(cLevel(2, 0, 0, -450));
    EXPECT_EQ(cur().m_cChannelGain[2].m_lGain, -450);
    EXPECT_EQ(cur().m_cChannelGain[3].m_lGain, -450);
    ASSERT_EQ(vecQueue().size(), 1u);
    EXPECT_EQ(vecQueue()[0].lChannel, 2);
}

TEST_F(K37Commands, NothingIsQueuedWithoutTheSendFlagOrWhileOffline)
{
    // The second argument of vRun is the send flag. The model takes the value either way, which is
    // how values reported by the device are stored without being sent back to it.
    vRun(cLevel(3, 0, 0, -800), false);
    EXPECT_EQ(cur().m_cChannelGain[3].m_lGain, -800);
    EXPECT_TRUE(vecQueue().empty());

    // Offline the model still follows the control and only the frame is dropped.
    m_pcCore->m_bOnline = false;
    vRun(cLevel(3, 0, 0, -900));
    EXPECT_EQ(cur().m_cChannelGain[3].m_lGain, -900);
    EXPECT_TRUE(vecQueue().empty());
    m_pcCore->m_bOnline = true;

    // The third argument is passed on to the queued frame as its mark to skip the repeat check.
    vRun(cLevel(3, 0, 0, -1000), true, true);
    ASSERT_EQ(vecQueue().size(), 1u);
    EXPECT_TRUE(vecQueue()[0].bNoRepeatCheck);
}

TEST_F(K37Commands, AChangeThroughTheCoreReachesTheHandlerOnlyWhenItDiffers)
{
    // vRun hands a change straight to the handler, while this road passes the core first, which
    // drops a change equal to the present value. The number of preset-modified marks is checked as
    // well, because it would grow to 2 if the handler ran again, even if the queue merged equal
    // frames.
    vRunThroughCore(cLevel(5, 0, 0, -300));
    ASSERT_EQ(vecQueue().size(), 1u);
    vRunThroughCore(cLevel(5, 0, 0, -300)); // the same value again
    EXPECT_EQ(vecQueue().size(), 1u);
    EXPECT_EQ(dev().m_vecPresetModified.size(), 1u);
}

// ---- Lock options -------------------------------------------------------------------------------

TEST_F(K37Commands, LockOptionsRefuseSentChangesAndLetReportedOnesThrough)
{
    struct Row
    {
        const char* pszWhat;
        CParamValue cValue;
        // Bit numbers in the lock options word, each of which refuses the change on its own. Gain
        // and mute of an input share bits 0 and 1, but an output has separate bits for them, and
        // polarity has a single bit on either side.
        std::vector<uint32_t> vecBits;
    };
    const Row rows[] = {
        {"input gain", cLevel(0, 0, 0, -500), {0, 1}},
        {"input mute", cWord(0, 0, 1, PVT_ONOFF, 1), {0, 1}},
        {"input polarity", cWord(0, 0, 2, PVT_ONOFF, 1), {22}},
        {"output gain", cLevel(4, 0, 0, -500), {12, 13}},
        {"output mute", cWord(4, 0, 1, PVT_ONOFF, 1), {24, 25}},
        {"output polarity", cWord(4, 0, 2, PVT_ONOFF, 1), {23}},
        {"input delay", cWord(1, 2, 0, PVT_DELAY, 1000), {6, 7}},
        {"output delay", cWord(8, 2, 0, PVT_DELAY, 1000), {18, 19}},
        {"input band", cLevel(2, 3, 1, 300, 0), {2, 3}},
        {"output band", cLevel(6, 3, 1, 300, 0), {14, 15}},
        {"input dynamic EQ", cWord(3, 6, 6, PVT_PLAIN, 5, 0), {4, 5}},
        {"output dynamic EQ", cWord(10, 6, 6, PVT_PLAIN, 5, 1), {16, 17}},
        {"compressor", cWord(0, 5, 1, PVT_PLAIN, 5), {8, 9}},
        {"limiter", cLevel(5, 4, 0, 1000), {20, 21}},
        {"matrix", cLevel(7, 1, 0, -700, 0, 1), {10, 11}},
    };
    for (const Row& r : rows)
    {
        for (uint32_t ulBit : r.vecBits)
        {
            SCOPED_TRACE(std::string(r.pszWhat) + " bit " + std::to_string(ulBit));
            const ParamRef& ref = r.cValue.m_cParamRef;
            // Kept both to prove that the refused change left the value alone and to put it back
            // at the end of the round.
            const CParamValue before = cGet(ref.ulChIdx, ref.ulObj, ref.ulMthd, ref.ulExData1, ref.ulExData2);
            vClearQueue();
            dev().m_vecPresetModified.clear();

            // The lock word needs both parts to have an effect: 0x20000 for the restricted mode
            // and a code other than 0, here 2468.
            vLock(0x20000 | 2468, 1u << ulBit);
            vRun(r.cValue);
            EXPECT_TRUE(vecQueue().empty());
            EXPECT_TRUE(dev().m_vecPresetModified.empty());
            const CParamValue refused =
                cGet(ref.ulChIdx, ref.ulObj, ref.ulMthd, ref.ulExData1, ref.ulExData2);
            EXPECT_EQ(refused.lValue, before.lValue);
            EXPECT_EQ(refused.ulValue, before.ulValue);

            // The other bits of the word refuse nothing here.
            vLock(0x20000 | 2468, ~(1u << ulBit) & ~0u);
            // The inverted word still holds the partner bit of a two-bit row, and that one refuses
            // the change too. The check that all other bits let the change through therefore runs
            // only for rows with one bit, the two polarities.
            bool bOtherBitRefuses = false;
            for (uint32_t b : r.vecBits)
                bOtherBitRefuses = bOtherBitRefuses || b != ulBit;
            if (!bOtherBitRefuses)
            {
                vRun(r.cValue);
                EXPECT_EQ(vecQueue().size(), 1u);
                vClearQueue();
            }

            // Reported by the device (no send flag): applied although locked.
            vLock(0x20000 | 2468, 1u << ulBit);
            // What the device reports has already happened there, so the lock must not keep the
            // model from following it. Only the missing send flag tells the two cases apart.
            vRun(r.cValue, false);
            EXPECT_TRUE(vecQueue().empty());
            const CParamValue applied =
                cGet(ref.ulChIdx, ref.ulObj, ref.ulMthd, ref.ulExData1, ref.ulExData2);
            EXPECT_EQ(applied.lValue, r.cValue.ulValueType == PVT_LEVEL ? r.cValue.lValue : applied.lValue);
            if (r.cValue.ulValueType != PVT_LEVEL)
            {
                EXPECT_EQ(applied.ulValue, r.cValue.ulValue);
            }

            // Back to the value before, unlocked, for the next bit.
            vLock(0, 0);
            // The same address with the old value. Without this step the next bit's round would
            // start from the changed value, and an unchanged reading would no longer prove a
            // refusal.
            CParamValue cUndo = r.cValue;
            cUndo.lValue = before.lValue;
            cUndo.ulValue = before.ulValue;
            vRun(cUndo, false);
        }
    }
}

TEST_F(K37Commands, LockOptionsNeedTheCodeAndTheRestrictedMode)
{
    // Every option bit is set here and below, so that only the incomplete lock word can be the
    // reason the change goes through.
    vLock(0x10000 | 2468, 0xFFFFFFFF); // code without the restricted mode
    vRun(cLevel(4, 0, 0, -500));
    EXPECT_EQ(vecQueue().size(), 1u);
    vClearQueue();
    vLock(0x20000, 0xFFFFFFFF); // mode without a code: not locked
    vRun(cLevel(4, 0, 0, -600));
    EXPECT_EQ(vecQueue().size(), 1u);
    EXPECT_EQ(cur().m_cChannelGain[4].m_lGain, -600);
}

// ---- Limiter coupling ---------------------------------------------------------------------------

TEST_F(K37Commands, LimiterAttackFollowsTheHighPassFrequencyNotItsType)
{
    // On channels 4 and 5 the mask counts outputs, so this joins outputs 1 and 2.
    vLinkMask(4, 0x03);
    vLinkMask(5, 0x03);
    // 200 Hz: below 250 Hz, so an attack of 4000 us. The type (108, LR-24) would have given 45000.
    vRun(cWord(4, 3, 2, PVT_FREQUENCY, 20000, 8));
    EXPECT_EQ(cur().m_cOutputHighPass[1].m_ulFrequency, 20000u);
    EXPECT_EQ(cur().m_cLimiter[0].m_ulAttack, 4000u);
    EXPECT_EQ(cur().m_cLimiter[1].m_ulAttack, 4000u);
    EXPECT_EQ(cur().m_cLimiter[2].m_ulAttack, 45000u);

    std::vector<CQueued> q = vecQueue();
    // One change makes three frames. The limiters of both linked outputs go first, each with its
    // own frame, and the high-pass frame of the addressed output comes last. This differs from a
    // plain linked change, where only the addressed channel is sent: the attack is a second value
    // derived from the first.
    ASSERT_EQ(q.size(), 3u);
    vExpectFrame(q[0], 4, 4, 0, vecLimiter(0, 4000));
    vExpectFrame(q[1], 5, 4, 0, vecLimiter(0, 4000));
    vExpectFrame(q[2], 4, 3, 0, vecBand(0, 20000, 100, 108, 8, 0));

    // Bypassing the high-pass: frequency 0, the slowest attack.
    vClearQueue();
    // Only the coupling treats a bypassed high-pass as frequency 0. The band frame below still
    // carries 20000, so ending the bypass finds the old frequency again.
    vRun(cWord(4, 3, 5, PVT_ONOFF, 1, 8));
    EXPECT_EQ(cur().m_cLimiter[0].m_ulAttack, 45000u);
    EXPECT_EQ(cur().m_cLimiter[1].m_ulAttack, 45000u);
    q = vecQueue();
    ASSERT_EQ(q.size(), 3u);
    vExpectFrame(q[0], 4, 4, 0, vecLimiter(0, 45000));
    vExpectFrame(q[2], 4, 3, 0, vecBand(0, 20000, 100, 108, 8, 1));

    // Other high-pass methods and other bands couple nothing.
    vClearQueue();
    vRun(cWord(4, 3, 5, PVT_ONOFF, 0, 8));
    vClearQueue();
    // Band 7 is the last ordinary band. Its frequency has nothing to do with the limiter, hence
    // one frame instead of three.
    vRun(cWord(4, 3, 2, PVT_FREQUENCY, 900000, 7));
    EXPECT_EQ(vecQueue().size(), 1u);
}

TEST_F(K37Commands, TurningTheLimiterAutomaticOnCouplesWithoutSending)
{
    // Written straight into the model, past the handler, so that no coupling runs yet and the
    // switch below is the first thing that can change the attack.
    cur().m_cLimiter[0].m_ulAutomatic = 0;
    cur().m_cOutputHighPass[0].m_ulFrequency = 6000; // below 63 Hz: 16000 us
    // The attack is worked out in the model from the present high-pass frequency: 6000 is 60 Hz,
    // which gives 16000. The frame for the automatic switch is the only one queued.
    vRun(cWord(4, 4, 5, PVT_ONOFF, 1));
    EXPECT_EQ(cur().m_cLimiter[0].m_ulAttack, 16000u);
    const std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 1u); // only the automatic change itself
    EXPECT_EQ(q[0].lObject, 4);
    EXPECT_EQ(ulAt(q[0].payload.data(), 20), 1u);

    // Turning it off couples nothing.
    cur().m_cOutputHighPass[0].m_ulFrequency = 60000;
    vClearQueue();
    vRun(cWord(4, 4, 5, PVT_ONOFF, 0));
    EXPECT_EQ(cur().m_cLimiter[0].m_ulAttack, 16000u);
}

// ---- EQ bypass and reset ------------------------------------------------------------------------

TEST_F(K37Commands, EQBypassBypassesActiveBandsAndRestoresOnlyThem)
{
    vLinkMask(0, 0x03);
    vLinkMask(1, 0x03);
    // These three bands must stay out of the record of bypassed bands for different reasons. In a
    // band's lock byte 0x10 locks the bypass alone and 0x80 the entire band.
    cur().m_cInputPEQ[0 * 6 + 1].m_ucBypass = 1;      // already bypassed
    cur().m_cInputPEQ[0 * 6 + 4].m_ucLockByte = 0x10; // bypass locked
    cur().m_cInputPEQ[1 * 6 + 2].m_ucLockByte = 0x80; // band locked whole

    vRun(cWord(0, -1, 33, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_bEQBypassed[0], 1);
    EXPECT_EQ(dev().m_bEQBypassed[1], 1);
    EXPECT_EQ(dev().m_bEQBypassed[2], 0);
    // One bit per band that the bypass itself switched off. For input A that is 1 + 4 + 8 + 32 =
    // 45 = 0x2D, without band 1, which was off already, and the locked band 4. Input B gives 1 + 2
    // + 8 + 16 + 32 = 59 = 0x3B, without its locked band 2.
    EXPECT_EQ(dev().m_ulBypassedBands[0], 0x2Du); // bands 0, 2, 3, 5
    EXPECT_EQ(dev().m_ulBypassedBands[1], 0x3Bu); // bands 0, 1, 3, 4, 5
    for (uint32_t b = 0; b < 6; ++b)
    {
        // Band 4 of input A and band 2 of input B are locked and keep playing. Band 1 of input A
        // reads as bypassed because it was so before.
        EXPECT_EQ(cur().m_cInputPEQ[b].m_ucBypass, b == 4 ? 0 : 1) << b;
        EXPECT_EQ(cur().m_cInputPEQ[6 + b].m_ucBypass, b == 2 ? 0 : 1) << b;
    }
    std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 4u); // the addressed channel's bands only
    const uint32_t aBands[] = {0, 2, 3, 5};
    for (size_t i = 0; i < 4; ++i)
    {
        // Each touched band is sent whole, with its start frequency and the bypass byte set to 1,
        // in rising band order.
        vExpectFrame(q[i], 0, 3, 0, vecBand(0, kInputBandHz[aBands[i]], 300, 0, aBands[i], 1));
        EXPECT_TRUE(q[i].bNoRepeatCheck);
    }
    EXPECT_EQ(cGet(1, -1, 33).ulValue, 1u);

    vClearQueue();
    // Ending the bypass goes by the recorded bits and then clears them. Band 1 of input A is not
    // among them, so it stays bypassed as the user had set it; switching every band back on would
    // lose that.
    vRun(cWord(0, -1, 33, PVT_ONOFF, 0));
    EXPECT_EQ(dev().m_bEQBypassed[0], 0);
    EXPECT_EQ(dev().m_ulBypassedBands[0], 0u);
    EXPECT_EQ(dev().m_ulBypassedBands[1], 0u);
    for (uint32_t b = 0; b < 6; ++b)
    {
        EXPECT_EQ(cur().m_cInputPEQ[b].m_ucBypass, b == 1 ? 1 : 0) << b;
        EXPECT_EQ(cur().m_cInputPEQ[6 + b].m_ucBypass, 0) << b;
    }
    q = vecQueue();
    ASSERT_EQ(q.size(), 4u);
    vExpectFrame(q[0], 0, 3, 0, vecBand(0, 6350, 300, 0, 0, 0));
}

TEST_F(K37Commands, EQResetAsksFirstThenResetsTheUnlockedBandsOfLinkedOutputs)
{
    vLinkMask(4, 0x03);
    vLinkMask(5, 0x03);
    // Outputs 1, 2 and 3 occupy indices 0 to 7, 8 to 15 and 16 to 23. The changed gains cover a
    // reset on the addressed output, a reset over the link, a locked band and an output outside
    // the link.
    cur().m_cOutputPEQ[0 * 8 + 0].m_lGain = 500;
    cur().m_cOutputPEQ[1 * 8 + 3].m_lGain = 700;
    cur().m_cOutputPEQ[1 * 8 + 2].m_lGain = 300;
    cur().m_cOutputPEQ[1 * 8 + 2].m_ucLockByte = 0x01;
    cur().m_cOutputPEQ[2 * 8 + 0].m_lGain = 400; // output 3 is not linked

    // An answer is the index of the pressed button, so 0 is OK and 1 is Cancel.
    m_cPlatform.vQueueAlertAnswers({1}); // Cancel
    // The reset is a device command, so the channel is -1 and the wanted channel travels as extra
    // data, here 4 for output 1.
    vRun(cWord(-1, 0, 34, PVT_ONOFF, 1, 4));
    EXPECT_EQ(cur().m_cOutputPEQ[0].m_lGain, 500);
    EXPECT_TRUE(vecQueue().empty());

    m_cPlatform.vQueueAlertAnswers({0}); // OK
    vRun(cWord(-1, 0, 34, PVT_ONOFF, 1, 4));
    const std::vector<CRecordedAlert> alerts = m_cPlatform.vecAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].strText,
              "This will reset all PEQ to default settings. Are you sure you want to continue?");
    EXPECT_EQ(alerts[0].vecButtons, (std::vector<std::string>{"OK", "Cancel"}));

    EXPECT_EQ(cur().m_cOutputPEQ[0].m_lGain, 0);
    EXPECT_EQ(cur().m_cOutputPEQ[0].m_ulFrequency, 6350u);
    EXPECT_EQ(cur().m_cOutputPEQ[8 + 3].m_lGain, 0);
    EXPECT_EQ(cur().m_cOutputPEQ[8 + 2].m_lGain, 300); // locked
    EXPECT_EQ(cur().m_cOutputPEQ[16].m_lGain, 400);    // not linked
    const std::vector<CQueued> q = vecQueue();
    // A reset goes out as whole sections of the settings, not as one frame per band. The inputs
    // share section 0 and output n has section n, so the linked outputs 1 and 2 make two frames.
    ASSERT_EQ(q.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(q[i].lChannel, -1);
        EXPECT_EQ(q[i].lMethod, 126);
        ASSERT_GE(q[i].payload.size(), 12u);
        EXPECT_EQ(ulAt(q[i].payload.data(), 0), 0u);     // current settings
        EXPECT_EQ(ulAt(q[i].payload.data(), 4), i + 1u); // sections 1 and 2
    }

    // An input sends section 0.
    vClearQueue();
    m_cPlatform.vQueueAlertAnswers({0});
    vRun(cWord(-1, 0, 34, PVT_ONOFF, 1, 2));
    ASSERT_EQ(vecQueue().size(), 1u);
    EXPECT_EQ(ulAt(vecQueue()[0].payload.data(), 4), 0u);
}

// ---- Routing mode -------------------------------------------------------------------------------

TEST_F(K37Commands, AMatrixChangeLeavesTheCrossoverRoutingModes)
{
    // Mode 3 is one of the crossover modes. Such a mode describes a fixed matrix, so changing a
    // matrix gain by hand moves the device to mode 1.
    dev().m_sCurrentMemoryInfo.ucRoutingMode = 3;
    panel().m_nView = 2;
    vRun(cLevel(6, 1, 0, -250, 0, 1));
    EXPECT_EQ(dev().m_sCurrentMemoryInfo.ucRoutingMode, 1);
    EXPECT_EQ(nMessages(UIMSG_REDRAW_PANEL_ALL_2), 1u);
    ASSERT_FALSE(panel().m_vecViewsSet.empty());
    EXPECT_EQ(panel().m_vecViewsSet.back(), 2);

    // The length word 145 covers twelve names of 12 bytes and one closing byte, 144 + 1. With the
    // word itself the payload is 149 bytes. The closing byte has the same value as the new routing
    // mode.
    Bytes names;
    vI32(names, 145);
    const char* apsz[] = {"Input A",  "Input B",  "Input C",  "Input D",  "Output 1", "Output 2",
                          "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"};
    for (const char* psz : apsz)
        vText(names, psz, 12);
    vU8(names, 1);
    // One link mask per channel, each naming just the channel itself. The bits start again at 0x01
    // with output 1, since inputs and outputs are counted separately.
    const Bytes links = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};

    const std::vector<CQueued> q = vecQueue();
    // The names with the mode and the link masks are queued ahead of the matrix change that caused
    // them.
    ASSERT_EQ(q.size(), 3u);
    vExpectFrame(q[0], -1, 0, 122, names, 50);
    EXPECT_EQ(q[0].payload.size(), 149u);
    vExpectFrame(q[1], -1, 0, 127, links, 50);
    EXPECT_EQ(q[2].lObject, 1);

    // While the routing wizard runs, or in the plain modes, the mode stays.
    vClearQueue();
    dev().m_sCurrentMemoryInfo.ucRoutingMode = 4;
    // With this flag set the crossover mode 4 survives, and the single frame checked below is the
    // matrix change alone.
    dev().m_bKeepRoutingMode = true;
    vRun(cLevel(6, 1, 0, -350, 0, 1));
    EXPECT_EQ(dev().m_sCurrentMemoryInfo.ucRoutingMode, 4);
    EXPECT_EQ(vecQueue().size(), 1u);
    dev().m_bKeepRoutingMode = false;
    vClearQueue();
    dev().m_sCurrentMemoryInfo.ucRoutingMode = 1;
    vRun(cLevel(6, 1, 0, -450, 0, 1));
    EXPECT_EQ(vecQueue().size(), 1u);
}

// ---- Preset-modified mark -----------------------------------------------------------------------

TEST_F(K37Commands, ChangesMarkTheActivePresetModifiedExceptMutesMetersAndReadBacks)
{
    vRun(cLevel(1, 0, 0, -100));
    EXPECT_EQ(dev().m_vecPresetModified, (std::vector<bool>{true}));
    vRun(cWord(1, 0, 1, PVT_ONOFF, 1)); // mute
    vRun(cLevel(1, 7, 0, -3000));       // meter
    EXPECT_EQ(dev().m_vecPresetModified.size(), 1u);
    EXPECT_EQ(cur().m_cChannelMeter[1].m_lLevel, -3000); // stored, never sent
    EXPECT_EQ(vecQueue().size(), 2u);                    // gain and mute
    // While a read-back is applied the values come from the device and already belong to its
    // current state, so storing them must not mark the preset as modified.
    dev().m_bApplyingReadBack = true;
    vRun(cLevel(1, 0, 0, -200), false);
    dev().m_bApplyingReadBack = false;
    EXPECT_EQ(dev().m_vecPresetModified.size(), 1u);
    // The EQ bypass changes bands of the current settings, so it counts as a modification although
    // it is addressed with object -1.
    vRun(cWord(2, -1, 33, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_vecPresetModified.size(), 2u);
}

// ---- Wall-remote gains table --------------------------------------------------------------------

TEST_F(K37Commands, RemoteGainsTableHoldsModelMACAndEveryGain)
{
    const uint8_t mac[6] = {0x00, 0x1D, 0xC1, 0x22, 0x33, 0x44};
    std::memcpy(dev().m_ucMAC, mac, 6);
    for (uint32_t c = 0; c < 12; ++c)
        cur().m_cChannelGain[c].m_lGain = -100 * static_cast<int32_t>(c);
    // Each matrix gain gets a value of its own, so a swapped order shows. The model stores input
    // first: D to 2 is at 3 * 8 + 1 = 25 and holds -(1 * 10 + 3) = -13.
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t o = 0; o < 8; ++o)
            cur().m_cMatrixGain[k * 8 + o].m_lGain = -static_cast<int32_t>(o * 10 + k);

    Bytes expected;
    vI32(expected, 201);
    expected.insert(expected.end(), {0x00, 0x1D, 0xC1, 0x22, 0x33, 0x44, 0x00, 0x00});
    // The number of gains that follow, 12 channels and 4 * 8 = 32 matrix points. The six MAC bytes
    // before it are padded to eight.
    vI32(expected, 44);
    for (int32_t c = 0; c < 12; ++c)
        vI32(expected, -100 * c);
    // The table runs output first, the other way round from the model, so D to 2 is matrix entry 1
    // * 4 + 3 = 7 here. The total is 4 + 8 + 4 + 48 + 128 = 192 bytes.
    for (int32_t o = 0; o < 8; ++o)
        for (int32_t k = 0; k < 4; ++k)
            vI32(expected, -(o * 10 + k));
    ASSERT_EQ(expected.size(), 192u);

    // Filled with a pattern beforehand so that a byte the builder leaves unwritten does not pass
    // as a zero.
    Bytes table(CK37Device::REMOTE_GAINS_SIZE, 0xEE);
    dev().vBuildRemoteGainsTable(table.data());
    EXPECT_EQ(table, expected);
}

// ---- Device commands: panel ---------------------------------------------------------------------

TEST_F(K37Commands, PanelViewsAndChannelSelection)
{
    // For these methods the number of the method is also the number of the view it opens.
    for (int32_t m : {0, 3, 4, 5})
    {
        vRun(cWord(-1, 0, m, PVT_ONOFF, 1));
        EXPECT_EQ(panel().m_nView, m);
    }
    EXPECT_EQ(nMessages(UIMSG_REDRAW_PANEL_ALL), 4u);
    EXPECT_TRUE(m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL)[0].bSent);

    // The first extra value says whether to select a channel at all and the second names it,
    // counted over all twelve channels, so 7 is output 4. With a first value of 0 the 3 in the
    // later call is ignored.
    vRun(cWord(-1, 0, 1, PVT_ONOFF, 1, 1, 7)); // select output 4
    EXPECT_EQ(panel().m_ulSelected, 7u);
    EXPECT_EQ(panel().m_nView, 1);
    vRun(cWord(-1, 0, 1, PVT_ONOFF, 1, 1, 12)); // no channel 12
    EXPECT_EQ(panel().m_ulSelected, 7u);
    vRun(cWord(-1, 0, 1, PVT_ONOFF, 1, 0, 3)); // keep the selection
    EXPECT_EQ(panel().m_ulSelected, 7u);
    vRun(cWord(-1, 0, 2, PVT_ONOFF, 1));
    EXPECT_EQ(panel().m_nView, 2);
    // This method takes the channel from the object field and selects it without leaving the open
    // view.
    vRun(cWord(-1, 9, 6, PVT_ONOFF, 1));
    EXPECT_EQ(panel().m_ulSelected, 9u);
    EXPECT_EQ(panel().m_nView, 2);
    // The method number itself is kept as the overview mode. The view is set to 3 before each call
    // so that the return to view 0 is visible every time.
    for (int32_t m : {8, 9, 29})
    {
        panel().m_nView = 3;
        vRun(cWord(-1, 0, m, PVT_ONOFF, 1));
        EXPECT_EQ(panel().m_ulOverviewMode, static_cast<uint32_t>(m));
        EXPECT_EQ(panel().m_nView, 0);
    }

    // A toggle: the value is 1 in both calls, yet the second one switches the curves off again.
    vRun(cWord(-1, 0, 32, PVT_ONOFF, 1));
    EXPECT_TRUE(dev().m_bShowBandCurves);
    vRun(cWord(-1, 0, 32, PVT_ONOFF, 1));
    EXPECT_FALSE(dev().m_bShowBandCurves);
    EXPECT_TRUE(vecQueue().empty());
}

// ---- Device commands: names ---------------------------------------------------------------------

TEST_F(K37Commands, DeviceNamesKeepFortyNineCharacters)
{
    struct Row
    {
        std::string strIn, strKept;
    };
    const Row rows[] = {
        {std::string(60, 'n'), std::string(49, 'n')},
        {std::string(50, 'f'), std::string(49, 'f')}, // the device cannot hold 50 and a zero
        {std::string(49, 'k'), std::string(49, 'k')},
        {"Front fill", "Front fill"},
        {std::string(48, 'u') + "\xC3\xA9", std::string(48, 'u')}, // no half character
    };
    for (const Row& r : rows)
    {
        vClearQueue();
        vRun(cText(7, r.strIn));
        EXPECT_EQ(dev().m_strName.m_strString, r.strKept);
        const std::vector<CQueued> q = vecQueue();
        ASSERT_EQ(q.size(), 1u);
        Bytes payload;
        // A length word of 50 and then the name in a field of 50 bytes, which leaves room for 49
        // and the closing zero.
        vI32(payload, 50);
        vText(payload, r.strKept, 50);
        vExpectFrame(q[0], -1, 0, 113, payload, 50);
    }
    // One message of each kind for each of the five rows, counted over the loop because the
    // messages are not cleared in between.
    EXPECT_EQ(nMessages(UIMSG_REDRAW_RACK), 5u);
    EXPECT_EQ(nMessages(UIMSG_REDRAW_MAIN_VIEW), 5u);
    EXPECT_EQ(nMessages(UIMSG_UPDATE_REMOTE_PANELS), 5u);

    vClearQueue();
    vRun(cText(7, "From the device"), false);
    EXPECT_EQ(dev().m_strName.m_strString, "From the device");
    EXPECT_TRUE(vecQueue().empty());
}

TEST_F(K37Commands, ChannelAndPresetRenames)
{
    // The name field has 12 bytes with its closing zero, so eleven characters remain: nine for the
    // word, the space and the L. The extra value 9 is the channel, output 6.
    vRun(cText(20, "Subwoofer Left", 9));
    EXPECT_EQ(dev().m_sCurrentMemoryInfo.strGetChannelName(9).m_strString, "Subwoofer L");
    std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 122);
    // After the 4-byte length word the names follow in steps of 12 bytes, so channel 9 starts at 4
    // + 9 * 12 = 112.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[0].payload.data()) + 4 + 9 * 12), "Subwoofer L");
    EXPECT_EQ(q[1].lMethod, 127);
    vClearQueue();
    vRun(cText(20, "Nowhere", 12));
    EXPECT_TRUE(vecQueue().empty());

    vUsePreset(4, "Old");
    // For a preset name the slot is the second extra value, while a channel name above uses the
    // first.
    vRun(cText(16, "Matinee", 0, 4));
    EXPECT_EQ(dev().m_sPresetMemoryInfo[4].strGetName().m_strString, "Matinee");
    q = vecQueue();
    ASSERT_EQ(q.size(), 1u);
    Bytes payload;
    vI32(payload, 4);
    vI32(payload, 64);
    vText(payload, "Matinee", 64);
    vExpectFrame(q[0], -1, 0, 117, payload);

    vClearQueue();
    vRun(cText(16, std::string(70, 'p'), 0, 4));
    EXPECT_EQ(dev().m_sPresetMemoryInfo[4].strGetName().m_strString, std::string(63, 'p'));
    // The payload begins with the slot and the length 64, two words or 8 bytes. Byte 8 + 63 = 71
    // is the last of the name field and must be the closing zero for a name cut to 63 characters.
    EXPECT_EQ(vecQueue()[0].payload[8 + 63], 0);

    vClearQueue();
    // The last valid slot is compared as a whole, since a name written to slot 30 or clamped to
    // the nearest slot would show up there.
    const K37DeviceMemoryInfo before = dev().m_sPresetMemoryInfo[29];
    vRun(cText(16, "Too far", 0, 30));
    vRun(cText(16, "Too far", 0, -1));
    EXPECT_TRUE(vecQueue().empty());
    EXPECT_TRUE(dev().m_sPresetMemoryInfo[29] == before);

    // A rename that comes from elsewhere (no send flag) redraws the preset list when it shows.
    m_cPlatform.vClearMessages();
    // The active preset is stored as its index plus one, so 5 means slot 4. Slots 4 and 8 are both
    // renamed to show that the redraw does not depend on the renamed preset being the active one.
    dev().m_sDeviceInfo.m_ucPresetFlags = 5;
    panel().m_nView = 3;
    vRun(cText(16, "Reported", 0, 4), false);
    vRun(cText(16, "Other", 0, 8), false);
    EXPECT_EQ(dev().m_sPresetMemoryInfo[8].strGetName().m_strString, "Other");
    EXPECT_TRUE(vecQueue().empty());
    EXPECT_EQ(nMessages(UIMSG_REDRAW_PANEL_ALL_2), 2u);
    EXPECT_EQ(nMessages(UIMSG_UPDATE_REMOTE_PANELS), 2u);
    // With another view open the preset list is not on screen, so the count of panel redraws stays
    // at 2 although the name is taken.
    panel().m_nView = 1;
    vRun(cText(16, "Unseen", 0, 8), false);
    EXPECT_EQ(nMessages(UIMSG_REDRAW_PANEL_ALL_2), 2u);
}

// ---- Device commands: presets -------------------------------------------------------------------

TEST_F(K37Commands, PresetSelectionIsBoundToThirtyPresets)
{
    // The extra value 30, one past the last slot, is what marks the change as the preset
    // selection. The value itself is the slot and must lie between 0 and 29; a bad one leaves the
    // selection where it was instead of being clamped.
    vRun(cWord(-1, 0, 17, PVT_INTEGER, 5, 30));
    EXPECT_EQ(dev().m_ulSelectedPreset, 5u);
    vRun(cWord(-1, 0, 17, PVT_INTEGER, 29, 30));
    EXPECT_EQ(dev().m_ulSelectedPreset, 29u);
    for (uint32_t ulBad : {30u, 99u, 0xFFFFFFFFu})
    {
        vRun(cWord(-1, 0, 17, PVT_INTEGER, ulBad, 30));
        EXPECT_EQ(dev().m_ulSelectedPreset, 29u) << ulBad;
    }
    vRun(cWord(-1, 0, 17, PVT_INTEGER, 3, 2)); // not the selection reference
    EXPECT_EQ(dev().m_ulSelectedPreset, 29u);
}

TEST_F(K37Commands, StoreAndDeleteAskBeforeTouchingAUsedSlot)
{
    dev().m_ulSelectedPreset = 6;
    vRun(cWord(-1, 0, 12, PVT_ONOFF, 1)); // empty slot: no question
    EXPECT_EQ(dev().m_nStores, 1);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    EXPECT_EQ(nMessages(UIMSG_UPDATE_REMOTE_PANELS), 1u);
    vRun(cWord(-1, 0, 14, PVT_ONOFF, 1)); // nothing to delete
    EXPECT_EQ(dev().m_nDeletes, 0);

    vUsePreset(6, "Used");
    // Answers are used in the order the questions come: store cancelled, store confirmed, delete
    // cancelled, delete confirmed.
    m_cPlatform.vQueueAlertAnswers({1, 0, 1, 0});
    vRun(cWord(-1, 0, 12, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_nStores, 1);
    vRun(cWord(-1, 0, 12, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_nStores, 2);
    vRun(cWord(-1, 0, 14, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_nDeletes, 0);
    vRun(cWord(-1, 0, 14, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_nDeletes, 1);
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{
                                   "This will overwrite the currently stored preset. Continue?",
                                   "This will overwrite the currently stored preset. Continue?",
                                   "This will permanently delete the currently selected preset. Continue?",
                                   "This will permanently delete the currently selected preset. Continue?"}));
    // One for the store into the empty slot, one for the confirmed overwrite and one for the
    // confirmed delete. Cancelled commands post none.
    EXPECT_EQ(nMessages(UIMSG_UPDATE_REMOTE_PANELS), 3u);
}

TEST_F(K37Commands, SampleRateAndResetAskFirst)
{
    // Cancel and then OK for each of the two commands, so each runs once out of two tries.
    m_cPlatform.vQueueAlertAnswers({1, 0, 1, 0});
    vRun(cWord(-1, 0, 19, PVT_ONOFF, 1));
    vRun(cWord(-1, 0, 19, PVT_ONOFF, 1));
    vRun(cWord(-1, 0, 25, PVT_ONOFF, 1));
    vRun(cWord(-1, 0, 25, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_nSampleRateToggles, 1);
    EXPECT_EQ(dev().m_nResets, 1);
    const std::vector<std::string> texts = vecAlertTexts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0],
              "This will halt the device and it will need rebooting for the sample rate change to take "
              "effect. Continue?");
    EXPECT_EQ(texts[2], "This will reset the current settings and mute the device. Continue?");
}

TEST_F(K37Commands, RecallMirrorsThePresetAndMutesOutputsThroughTheCore)
{
    vUsePreset(2, "Show", 0x00); // every option on, the mute included
    for (uint32_t c = 0; c < 12; ++c)
        dev().m_cPresetSettings[2].m_cChannelGain[c].m_lGain = -300;
    dev().m_ulSelectedPreset = 2;
    // Input D is put under an EQ bypass with all six bands recorded, 0x3F. The recall replaces
    // those bands, so flag and record must both be cleared, or ending the bypass later would act
    // on bands it did not switch off.
    dev().m_bEQBypassed[3] = 1;
    dev().m_ulBypassedBands[3] = 0x3F;

    vRun(cWord(-1, 0, 13, PVT_ONOFF, 1));
    const std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 1u); // the recall; the mutes are the device's own doing
    vExpectFrame(q[0], -1, 0, 115, vecWord(2), 200);

    // The model copies the preset's gains and sets the mute bit on outputs only, keeping in step
    // with what the device does on its own after the recall. Input A stays unmuted.
    for (uint32_t o = 0; o < 8; ++o)
    {
        EXPECT_EQ(cur().m_cChannelGain[4 + o].m_lGain, -300) << o;
        EXPECT_EQ(cur().m_cChannelGain[4 + o].m_ucFlags & 1, 1) << o;
    }
    EXPECT_EQ(cur().m_cChannelGain[0].m_ucFlags & 1, 0);
    // Index 2 plus one.
    EXPECT_EQ(dev().m_sDeviceInfo.m_ucPresetFlags, 3);
    EXPECT_EQ(dev().m_bEQBypassed[3], 0);
    EXPECT_EQ(dev().m_ulBypassedBands[3], 0u);
    EXPECT_EQ(dev().m_sPresetMemoryInfo[2].ulRecallFlags, 0u);
    EXPECT_EQ(dev().m_sCurrentMemoryInfo.ulRecallFlags, 0u);
    EXPECT_EQ(dev().m_sCurrentMemoryInfo.strGetName().m_strString, "Show");
    // The mirrored settings and mutes pass through the same handler as user changes, but a freshly
    // recalled preset must not appear as modified. The read-back flag has to be released again
    // afterwards, or later real changes would go unmarked.
    EXPECT_TRUE(dev().m_vecPresetModified.empty());
    EXPECT_FALSE(dev().m_bApplyingReadBack);
    EXPECT_GE(panel().m_nCurveRebuilds, 1);

    // Without the mute option the outputs keep the preset's mutes.
    vClearQueue();
    // For the lower recall options a set bit means off, so 0x01 turns off option 0, the muting of
    // the outputs.
    vUsePreset(3, "Quiet", 0x01);
    dev().m_ulSelectedPreset = 3;
    vRun(cWord(-1, 0, 13, PVT_ONOFF, 1));
    EXPECT_EQ(cur().m_cChannelGain[4].m_ucFlags & 1, 0);
    EXPECT_EQ(dev().m_sDeviceInfo.m_ucPresetFlags, 4);

    // An empty slot recalls nothing.
    vClearQueue();
    dev().m_ulSelectedPreset = 9;
    vRun(cWord(-1, 0, 13, PVT_ONOFF, 1));
    EXPECT_TRUE(vecQueue().empty());
    EXPECT_EQ(dev().m_sDeviceInfo.m_ucPresetFlags, 4);
}

// A recall that leaves the inputs leaves their EQ bypass running: ending it later gives the inputs
// back their bands (the bypass ended by the recall would leave them off with the bypass shown off).
TEST_F(K37Commands, ARecallKeepsTheEQBypassOfTheSideItLeaves)
{
    vRun(cWord(0, -1, 33, PVT_ONOFF, 1)); // input A: every band bypassed by the aid
    vRun(cWord(4, -1, 33, PVT_ONOFF, 1)); // output 1 likewise
    // 0x03 turns off option 0, the mute, and option 1, the inputs.
    vUsePreset(6, "Outputs only", 0x03);  // outputs (and the matrix) recalled, outputs not muted
    dev().m_ulSelectedPreset = 6;
    vRun(cWord(-1, 0, 13, PVT_ONOFF, 1));
    EXPECT_EQ(cGet(0, -1, 33).ulValue, 1u);
    EXPECT_EQ(cGet(4, -1, 33).ulValue, 0u);
    vRun(cWord(0, -1, 33, PVT_ONOFF, 0));
    for (uint32_t b = 0; b < 6; ++b)
        EXPECT_EQ(cur().m_cInputPEQ[b].m_ucBypass, 0) << b;
    for (uint32_t b = 0; b < 8; ++b)
        EXPECT_EQ(cur().m_cOutputPEQ[b].m_ucBypass, 0) << b; // the preset's bands
}

// Recalls queued while the link is busy: the model took each of them, so each preset's recall reaches
// the unit (one recalls the inputs, the other the outputs alone: without the first the unit's inputs
// would stay as they were); only a recall of the same preset replaces a queued one.
TEST_F(K37Commands, QueuedRecallsOfDifferentPresetsAllReachTheUnit)
{
    // The two presets cover different sides: 0x08 leaves out the outputs and 0x03 the inputs and
    // the mute. If the second recall replaced the first in the queue, the model would have both
    // sides and the unit just one.
    vUsePreset(2, "Inputs, outputs muted", 0x08);
    vUsePreset(5, "Outputs", 0x03);
    const struct
    {
        const char* pszRoad;
        std::function<void(uint32_t)> fnRecall;
    } aRoads[] = {
        {"the recall command",
         [this](uint32_t n)
         {
             dev().m_ulSelectedPreset = n;
             vRun(cWord(-1, 0, 13, PVT_ONOFF, 1));
         }},
        {"the global preset", [this](uint32_t n) { dev().vRecallPreset(n); }},
    };
    for (const auto& road : aRoads)
    {
        SCOPED_TRACE(road.pszRoad);
        vClearQueue();
        // Three recalls leave two frames. The second recall of preset 5 takes the place of the
        // first one, and preset 2 stays in front because the order decides what the unit ends up
        // with.
        for (uint32_t n : {2u, 5u, 5u})
            road.fnRecall(n);
        const std::vector<CQueued> q = vecQueue();
        ASSERT_EQ(q.size(), 2u);
        vExpectFrame(q[0], -1, 0, 115, vecWord(2), 200);
        vExpectFrame(q[1], -1, 0, 115, vecWord(5), 200);
    }
}

// A recall made on the unit, by a wall remote or by the global preset replaces the bands under an
// EQ bypass: the replaced channels come out of the bypass with the preset's own bands, so that ending
// a bypass or storing a preset later never switches on a band the recalled preset keeps bypassed.
TEST_F(K37Commands, ARecallMadeElsewhereEndsTheEQBypassOfTheChannelsItReplaces)
{
    const struct
    {
        const char* pszRoad;
        std::function<void(CProbeK37Device&)> fnRecall;
    } aRoads[] = {
        {"the unit's report", [](CProbeK37Device& d) { d.vHandleDeviceMessage(115, 4, vecWord(1).data()); }},
        {"a wall remote's preset page",
         [](CProbeK37Device& d)
         {
             // The page carries this unit's own MAC, so the entry is meant for this device.
             Bytes page;
             vI32(page, 0);
             vI32(page, 1);
             vText(page, "Presets", 60);
             vI32(page, 1);
             page.insert(page.end(), d.m_ucMAC, d.m_ucMAC + 6);
             vI32(page, 1);
             d.vHandleDeviceMessage(135, static_cast<uint32_t>(page.size()), page.data());
         }},
        {"the global preset", [](CProbeK37Device& d) { d.vRecallPreset(1); }},
    };
    for (const auto& road : aRoads)
    {
        SCOPED_TRACE(road.pszRoad);
        // All roads run on the same device, so the active preset, the band bypasses and the bypass
        // records are put back first. With no active preset left over, the later check for preset
        // 1 proves that this road really recalled it.
        dev().m_sDeviceInfo.m_ucPresetFlags = 0;
        for (uint32_t b = 0; b < 6; ++b)
            cur().m_cInputPEQ[b].m_ucBypass = 0;
        for (uint32_t b = 0; b < 8; ++b)
            cur().m_cOutputPEQ[b].m_ucBypass = 0;
        std::memset(dev().m_bEQBypassed, 0, sizeof dev().m_bEQBypassed);
        std::memset(dev().m_ulBypassedBands, 0, sizeof dev().m_ulBypassedBands);
        vRun(cWord(0, -1, 33, PVT_ONOFF, 1)); // input A: every band bypassed by the aid
        vRun(cWord(4, -1, 33, PVT_ONOFF, 1)); // output 1 likewise
        // Preset 2 recalls the inputs (and the matrix) only, its input A band 2 bypassed.
        vUsePreset(1, "Band 2 off", 0x09);
        dev().m_cPresetSettings[1].m_cInputPEQ[2].m_ucBypass = 1;

        road.fnRecall(dev());
        ASSERT_EQ(dev().nGetActivePreset(), 1);
        EXPECT_EQ(cGet(0, -1, 33).ulValue, 0u);
        EXPECT_EQ(dev().m_ulBypassedBands[0], 0u);
        EXPECT_EQ(cGet(4, -1, 33).ulValue, 1u); // outputs were not recalled: still under the bypass
        // All eight bands of output 1, so turning its bypass off later can still bring them back.
        EXPECT_EQ(dev().m_ulBypassedBands[4], 0xFFu);

        // The bypass turned on and off again gives back the preset's bands, band 2 still off.
        vRun(cWord(0, -1, 33, PVT_ONOFF, 1));
        vRun(cWord(0, -1, 33, PVT_ONOFF, 0));
        for (uint32_t b = 0; b < 6; ++b)
            EXPECT_EQ(cur().m_cInputPEQ[b].m_ucBypass, b == 2 ? 1 : 0) << b;
        vRun(cWord(4, -1, 33, PVT_ONOFF, 0));
        for (uint32_t b = 0; b < 8; ++b)
            EXPECT_EQ(cur().m_cOutputPEQ[b].m_ucBypass, 0) << b;
    }
}

TEST_F(K37Commands, RecallOptionsAreStoredAndSent)
{
    vUsePreset(4, "P5", 0x00);
    // The first extra value is the preset and the second the option. Option 2 has bit 1 << 2 =
    // 0x04, and switching it off sets that bit.
    vRun(cWord(-1, 0, 18, PVT_ONOFF, 0, 4, 2)); // option 2 off: stored as a set bit
    EXPECT_EQ(dev().m_sPresetMemoryInfo[4].ulRecallFlags, 0x04u);
    // Option 4 is stored the other way round, on means set, so 0x04 becomes 0x04 + 0x10 = 0x14.
    // Switching option 2 on again then clears 0x04 and leaves 0x10.
    vRun(cWord(-1, 0, 18, PVT_ONOFF, 1, 4, 4)); // option 4 on: stored plain
    EXPECT_EQ(dev().m_sPresetMemoryInfo[4].ulRecallFlags, 0x14u);
    vRun(cWord(-1, 0, 18, PVT_ONOFF, 1, 4, 2));
    EXPECT_EQ(dev().m_sPresetMemoryInfo[4].ulRecallFlags, 0x10u);
    // The newest word of a preset replaces a queued one of the same preset only.
    std::vector<CQueued> q = vecQueue();
    // Three changes to preset 4 but one frame, which holds the last word. This is enough because
    // each frame carries all options of the preset.
    ASSERT_EQ(q.size(), 1u);
    Bytes payload;
    vI32(payload, 4);
    vI32(payload, 0x10);
    vExpectFrame(q[0], -1, 0, 134, payload);
    vUsePreset(7, "P8", 0x00);
    vRun(cWord(-1, 0, 18, PVT_ONOFF, 0, 7, 0));
    q = vecQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 4u);
    EXPECT_EQ(ulAt(q[1].payload.data(), 0), 7u);
    EXPECT_EQ(ulAt(q[1].payload.data(), 4), 0x01u);

    vClearQueue();
    // Slots 30 and -3 lie outside the thirty presets and must be refused before they are used as
    // an index.
    vRun(cWord(-1, 0, 18, PVT_ONOFF, 1, 30, 2));
    vRun(cWord(-1, 0, 18, PVT_ONOFF, 1, -3, 2));
    EXPECT_TRUE(vecQueue().empty());
}

// ---- Device commands: AES, identify, files, firmware, wizard ------------------------------------

TEST_F(K37Commands, AESSetupBits)
{
    const struct
    {
        uint32_t ulValue;
        int32_t lBit;
        uint8_t ucByte;
    } steps[] = {{1, 3, 0x08}, {7, 0, 0x09} /* any value but 0 turns it on */, {0, 3, 0x01}};
    for (const auto& step : steps)
    {
        vClearQueue();
        vRun(cWord(-1, 0, 26, PVT_INTEGER, step.ulValue, step.lBit));
        EXPECT_EQ(dev().m_sDeviceInfo.m_ucAESSetup, step.ucByte);
        ASSERT_EQ(vecQueue().size(), 1u);
        vExpectFrame(vecQueue()[0], -1, 0, 130, vecWord(step.ucByte));
    }
    vClearQueue();
    // Bit 8 does not exist in a byte, so the setup stays at 0x01 and nothing is sent.
    vRun(cWord(-1, 0, 26, PVT_INTEGER, 1, 8));
    EXPECT_EQ(dev().m_sDeviceInfo.m_ucAESSetup, 0x01);
    EXPECT_TRUE(vecQueue().empty());
}

TEST_F(K37Commands, IdentifyFilesFirmwareAndWizard)
{
    vRun(cWord(-1, 0, 11, PVT_ONOFF, 1));
    ASSERT_EQ(vecQueue().size(), 1u);
    vExpectFrame(vecQueue()[0], -1, 0, 112, vecWord(0));

    vRun(cWord(-1, 0, 23, PVT_ONOFF, 1));
    vRun(cWord(-1, 0, 27, PVT_ONOFF, 1));
    vRun(cWord(-1, 0, 28, PVT_ONOFF, 1));
    vRun(cWord(-1, 0, 24, PVT_ONOFF, 1));
    // With Shift held, the save command offers to save a locked preset instead of a plain one.
    m_cUI.m_bShift = true;
    vRun(cWord(-1, 0, 24, PVT_ONOFF, 1));
    // One locked parameter anywhere is enough to refuse a locked save. The alert comes instead of
    // the dialog, which is why the three calls of this command leave two entries in the list.
    cur().m_cLimiter[3].m_ucLockByte = 0x80;
    vRun(cWord(-1, 0, 24, PVT_ONOFF, 1));
    EXPECT_EQ(m_cUI.m_vecFileDialogs, (std::vector<std::string>{"load preset", "save library", "load library",
                                                                "save preset", "save locked preset"}));
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"Cannot re-lock a preset with locked parameters"}));
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].vecButtons, (std::vector<std::string>{"OK"}));

    dev().m_nFirmwareDialogResult = 0;
    vRun(cWord(-1, 0, 10, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_nFirmwareUpdated, 0);
    dev().m_nFirmwareDialogResult = 1;
    vRun(cWord(-1, 0, 10, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_nFirmwareUpdated, 1);
    ASSERT_EQ(dev().m_vecFirmwareDialogs.size(), 2u);
    EXPECT_FALSE(dev().m_vecFirmwareDialogs[0].second);

    // The wizard must see the keep flag set while it runs, because its own matrix changes would
    // otherwise throw the device out of the crossover mode. The flag has to be down again when the
    // command returns.
    vRun(cWord(-1, 0, 21, PVT_ONOFF, 1));
    EXPECT_EQ(m_cUI.m_vecWizardKeepFlag, (std::vector<bool>{true}));
    EXPECT_FALSE(dev().m_bKeepRoutingMode);
}

TEST_F(K37Commands, UnusedDeviceMethodsDoNothing)
{
    const K37DeviceInfo infoBefore = dev().m_sDeviceInfo;
    // Method 33 is in the list because it is the EQ bypass only when addressed to a channel. On
    // the device itself it must do nothing.
    for (int32_t m : {22, 30, 33, 35, 36, 999, 1009, -4})
        vRun(cWord(-1, 0, m, PVT_ONOFF, 1));
    EXPECT_TRUE(vecQueue().empty());
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    EXPECT_EQ(std::memcmp(&infoBefore.m_ulLockCode, &dev().m_sDeviceInfo.m_ulLockCode, 4), 0);
    EXPECT_EQ(dev().m_ulSelectedPreset, 0u);
}

// ---- Device commands: lock and unlock -----------------------------------------------------------

TEST_F(K37Commands, LockingAsksTwiceAndSendsWordAndOptions)
{
    // The first dialog returns the PIN together with the access mode bit 0x20000, and the options
    // apart from it. The confirmation returns digits only, so just the digits, 1234, are compared.
    m_cUI.vQueuePin(0x20000 | 1234, 0x5);
    m_cUI.vQueuePin(1234);
    // Each box starts as the last lock word left it: 0x10000 ticks the recall box, and the missing
    // 0x20000 leaves the access box clear.
    dev().m_sDeviceInfo.m_ulLockCode = 0x10000; // recall box ticked last time
    vRun(cWord(-1, 0, 31, PVT_ONOFF, 1));

    ASSERT_EQ(m_cUI.m_vecPinDialogs.size(), 2u);
    const CPinDialog& first = m_cUI.m_vecPinDialogs[0];
    EXPECT_EQ(first.strLabel, "Enter PIN to lock device");
    EXPECT_TRUE(first.bShowRecallBox); // model 201
    EXPECT_TRUE(first.bShowAccessBox);
    EXPECT_TRUE(first.bRecallDefault);
    EXPECT_FALSE(first.bAccessDefault);
    EXPECT_EQ(m_cUI.m_vecPinDialogs[1].strLabel, "Confirm PIN to lock device");
    EXPECT_FALSE(m_cUI.m_vecPinDialogs[1].bShowAccessBox);

    const std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 2u);
    vExpectFrame(q[0], -1, 0, 131, vecWord(0x20000 | 1234));
    vExpectFrame(q[1], -1, 0, 133, vecWord(0x5));
    // The lock word comes from the new dialog as a whole. The recall bit 0x10000 from last time is
    // gone because the first dialog came back without it.
    EXPECT_EQ(dev().m_sDeviceInfo.m_ulLockCode, 0x20000u | 1234u);
    EXPECT_EQ(dev().m_sDeviceInfo.m_ulLockOptions, 0x5u);
    EXPECT_TRUE(dev().bIsLocked());
    EXPECT_EQ(nMessages(UIMSG_REDRAW_TOOLBAR), 1u);
    EXPECT_EQ(nMessages(UIMSG_REDRAW_PANEL_ALL_2), 1u);

    // Now locked with option bit 0: an input gain from a control is refused.
    vClearQueue();
    vRun(cLevel(0, 0, 0, -500));
    EXPECT_TRUE(vecQueue().empty());
}

TEST_F(K37Commands, LockingRefusals)
{
    struct Row
    {
        std::vector<std::pair<int32_t, uint32_t>> vecPins;
        std::vector<std::string> vecAlerts;
    };
    const Row rows[] = {
        {{{-1, 0}}, {}}, // cancelled
        {{{0x20000 | 0, 0}}, {"Cannot lock device with a PIN of 0000"}},
        {{{1234, 0}, {4321, 0}}, {"Confirmation PIN does not match"}},
        {{{1234, 0}, {-1, 0}}, {}}, // confirmation cancelled
    };
    for (const Row& r : rows)
    {
        for (const auto& p : r.vecPins)
            m_cUI.vQueuePin(p.first, p.second);
        m_cPlatform.vClearMessages();
        const size_t nAlertsBefore = m_cPlatform.vecAlerts().size();
        vRun(cWord(-1, 0, 31, PVT_ONOFF, 1));
        std::vector<std::string> texts = vecAlertTexts();
        // Alerts add up over the rows, so those of earlier rows are cut off before comparing.
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(nAlertsBefore));
        EXPECT_EQ(texts, r.vecAlerts);
        EXPECT_TRUE(vecQueue().empty());
        EXPECT_FALSE(dev().bIsLocked());
    }

    // Only the K37 itself offers the front-panel recall box.
    CProbeK37Device* p210 = pcAdd(210);
    m_cUI.m_vecPinDialogs.clear();
    // Called on the second device directly, since vRun works on the fixture's own device.
    p210->ulExecuteCommand(CParamValue(ParamRef{p210->m_ulDeviceId, -1, 0, 31, 0, 0}),
                           CExecuteFlags{.bSend = true, .bLinks = true});
    ASSERT_EQ(m_cUI.m_vecPinDialogs.size(), 1u);
    EXPECT_FALSE(m_cUI.m_vecPinDialogs[0].bShowRecallBox);
}

TEST_F(K37Commands, OnlyDevicesInAChannelLinkCannotBeLocked)
{
    // The core's channel links, made by the model's factory for a core of their own.
    m_pcCore.reset();
    CModelObjectFactory cObjects;
    ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&cObjects);
    SetUp();
    CProbeK37Device* pOther = pcAdd(201);
    struct Row
    {
        const char* pchName;
        int32_t lKind;
        int32_t lMemberDevice; // 0: this device
        bool bRefused;
    } rows[] = {
        {"a device link naming this device", LINK_KIND_DEVICE, 0, true},
        {"a channel link with a channel of this device", LINK_KIND_CHANNEL, 0, true},
        {"a link of another device only", LINK_KIND_DEVICE, -1, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        auto* pLink = new CLinkInfo(row.lKind);
        // A link with a member on this device refuses the lock whichever of the two link kinds it
        // has. The third row puts the member on the other device, and the lock goes on to the PIN.
        const int32_t lDevice = row.lMemberDevice == 0 ? dev().m_ulDeviceId : pOther->m_ulDeviceId;
        pLink->vAddMember(ParamRef{lDevice, 2, 0, 0, 0, 0});
        m_pcCore->m_vecLinks.push_back(pLink); // owned by the core
        m_cUI.m_vecPinDialogs.clear();
        const size_t nAlertsBefore = vecAlertTexts().size();
        vRun(cWord(-1, 0, 31, PVT_ONOFF, 1));
        std::vector<std::string> texts = vecAlertTexts();
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(nAlertsBefore));
        if (row.bRefused)
        {
            EXPECT_EQ(texts, (std::vector<std::string>{"Cannot lock devices in link groups"}));
            EXPECT_TRUE(m_cUI.m_vecPinDialogs.empty());
        }
        else
            EXPECT_EQ(m_cUI.m_vecPinDialogs.size(), 1u) << "the lock goes on to ask for the PIN";
        // The core owns its links, so the pointer is taken out of the list before it is deleted.
        // Left in, it would dangle and be freed a second time when the core goes.
        m_pcCore->m_vecLinks.pop_back();
        delete pLink;
    }
    // The core must be gone before the factory it was built with is replaced and leaves scope at
    // the end of the test.
    m_pcCore.reset();
    pcSetCoreObjectFactory(pcPrevious);
}

TEST_F(K37Commands, UnlockingNeedsTheRightPinAndKeepsTheMode)
{
    // Both mode bits are set along with the code, so the test can show that unlocking removes the
    // digits and nothing else.
    vLock(0x30000 | 2468, 0x1234);
    m_cUI.vQueuePin(1111);
    vRun(cWord(-1, 0, 31, PVT_ONOFF, 1));
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"Wrong PIN number"}));
    EXPECT_TRUE(dev().bIsLocked());
    EXPECT_TRUE(vecQueue().empty());
    ASSERT_EQ(m_cUI.m_vecPinDialogs.size(), 1u);
    EXPECT_EQ(m_cUI.m_vecPinDialogs[0].strLabel, "Enter PIN to unlock device");
    EXPECT_FALSE(m_cUI.m_vecPinDialogs[0].bShowAccessBox);
    EXPECT_FALSE(m_cUI.m_vecPinDialogs[0].bShowRecallBox);

    m_cUI.vQueuePin(2468);
    vRun(cWord(-1, 0, 31, PVT_ONOFF, 1));
    EXPECT_FALSE(dev().bIsLocked());
    // The digits are cleared and the mode bits and options stay, ready as defaults for the next
    // lock. A code of 0 alone makes the device count as unlocked.
    EXPECT_EQ(dev().m_sDeviceInfo.m_ulLockCode, 0x30000u);
    EXPECT_EQ(dev().m_sDeviceInfo.m_ulLockOptions, 0x1234u);
    const std::vector<CQueued> q = vecQueue();
    // The lock word is the only frame, since the options did not change.
    ASSERT_EQ(q.size(), 1u);
    vExpectFrame(q[0], -1, 0, 131, vecWord(0x30000));
    EXPECT_EQ(nMessages(UIMSG_REDRAW_MAIN_VIEW), 1u);
    EXPECT_EQ(nMessages(UIMSG_REDRAW_RACK), 1u);

    // Unlocked, the options refuse nothing.
    vClearQueue();
    vRun(cLevel(4, 0, 0, -500));
    EXPECT_EQ(vecQueue().size(), 1u);
}
